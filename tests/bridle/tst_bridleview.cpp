// The bridle tables page: the table of a computed group checked against the
// 3D points it was built from, the labels of line groups and brakes, the
// printed page, dragging, panning, zooming.
#include "korvane_test.h"
#include "recordingdevice.h"

#include "bridle/attachgrid.h"
#include "bridle/bridlecascade.h"
#include "bridle/bridledata.h"
#include "bridle/bridleview.h"
#include "geometry/billow.h"
#include "geometry/core/numeric.h"
#include "record/designfile.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "ui/printwidget.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"

#include <QDir>
#include <QMouseEvent>
#include <QPrinter>
#include <QStandardPaths>
#include <QWheelEvent>

#include <map>

namespace {

QString Work_File(const QString &name)
{
    const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

void Send_Mouse(QWidget *w, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Drag(QWidget *w, const QPoint &from, const QPoint &to, Qt::MouseButton button = Qt::LeftButton)
{
    Send_Mouse(w, QEvent::MouseButtonPress, from, button, button);
    Send_Mouse(w, QEvent::MouseMove, to, Qt::NoButton, button);
    Send_Mouse(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

void Wheel(QWidget *w, int delta)
{
    QWheelEvent e(QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// A line group as the line-group editor builds it: the attachment nodes first
// (row, rib, side order) at their grid positions, then free nodes and lines.
struct Builder {
    DesignData *d;
    LineGroup g;
    std::map<std::tuple<int, int, int>, int> leafOf;

    explicit Builder(DesignData *design) : d(design)
    {
        Clear_Line_Group(g);
        for (int row = 0; row < 8; ++row)
            for (int rib = d->firstRib; rib <= d->lastRib; ++rib)
                for (int side = 0; side < (rib == 0 ? 1 : 2); ++side) {
                    leafOf[{rib, row, side}] = int(g.PointList.size());
                    g.id_PointList.append(Next_Node_Id(g.id_PointList));
                    g.PointList.append(d->bridle.attachGrid[rib][row][side].gridPos);
                }
    }
    int Free(QPoint at)
    {
        g.id_PointList.append(Next_Node_Id(g.id_PointList));
        g.PointList.append(at);
        return int(g.PointList.size()) - 1;
    }
    void Line(int parent, int child, double length, QVector3D child3D = QVector3D(), int rib = -1, int row = -1,
              int side = -1)
    {
        g.LineNode_List.append(QPoint(parent, child));
        LineProp p;
        p.id = int(g.LineProp_List.size());
        p.parentPos = g.PointList[parent];
        p.childPos = g.PointList[child];
        p.child3D = child3D;
        p.length = length;
        p.diameter = 0.0012;
        g.LineProp_List.append(p);
        GraphixItem item;
        Make_Graphix_Item(item, rib, row, side, rib < 0 ? -1 : child, rib < 0 ? 0 : 1);
        g.graphixList.append(item);
    }
    void Leaf(int parent, int rib, int row, int side = 0)
    {
        Line(parent, leafOf.at({rib, row, side}), 0.1, d->bridle.attachGrid[rib][row][side].pos3D, rib, row, side);
    }
};

// The 3D point of the canopy attachment at rib and grid row (side 0), straight
// from the rib profile: the row's station, the trailing edge for the brake row.
QVector3D Canopy_Point(const DesignData *d, int rib, int row)
{
    const int station = row < 7 ? d->rowStations[row + 2][rib] : 999;
    return d->ribProfiles[rib][station];
}

// What the page draws, one text per line: a printer gets the page as a
// picture, so the texts are checked where they are drawn.
QString Page_Text(QWidget &page)
{
    RecordingDevice device;
    page.render(&device);
    return All_Texts(device.engine).join(QLatin1Char('\n'));
}

// The labels of the page's lines as a reader meets them: each upright, at least
// 10 pixels high, inside the page, over none of the group's lines (taken from the
// node points and the page's pan and zoom, not from the page's own drawing) and
// over no other label.
void Check_Labels_Readable(BridleView &view)
{
    RecordingDevice device;
    view.render(&device);
    const double s = view.View_Scale();
    const QPointF t = view.Translation();
    QList<QLineF> lines;
    for (const BridleTableLine &line : view.Table())
        lines << QLineF(t + s * QPointF(view.Node_Points()[line.parentNode]),
                        t + s * QPointF(view.Node_Points()[line.childNode]));
    QList<QRectF> boxes;
    for (const BridleTableLine &line : view.Table()) {
        const QString label = view.Line_Label(line);
        const DrawnText *text = Find_Text(device.engine, label);
        QVERIFY2(text, qPrintable(label));
        const QTransform &m = text->transform;
        QVERIFY2(m.m12() == 0 && m.m21() == 0 && m.m11() > 0 && m.m22() > 0, qPrintable(label + " is not upright"));
        QVERIFY2(Text_Height(*text) >= 10, qPrintable(label));
        const QRectF box = Text_Box(*text);
        QVERIFY2(QRectF(view.rect()).contains(box), qPrintable(label));
        // Off every line: no point of a line, taken every half pixel, inside the box.
        const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
        for (const QLineF &l : lines) {
            const int steps = int(l.length() * 2) + 1;
            for (int k = 0; k <= steps; ++k)
                QVERIFY2(!inner.contains(l.pointAt(double(k) / steps)), qPrintable(label + " lies on a line"));
        }
        for (const QRectF &other : boxes)
            QVERIFY2(!other.intersects(inner), qPrintable(label + " covers another label"));
        boxes << box;
    }
}

// The printout: a PDF with the page on it.
bool Printed(const QString &pdf)
{
    QFile f(pdf);
    return f.open(QIODevice::ReadOnly) && f.size() > 1000 && f.read(5) == "%PDF-";
}

} // namespace

class TstBridleView : public QObject {
    Q_OBJECT
    DesignData *d = nullptr;
    QString pdf;
    QStringList boxes;

    // The riser line that carries L1 (its child is riser node 0, the top of slot 1).
    QVector3D Hang_Group(int slot, double load)
    {
        LineGroup &r = d->bridle.riserGroup;
        Clear_Line_Group(r);
        const QVector3D at(float(From_Metres(d, d->pilotDisplacement)), 120.f, float(From_Metres(d, 6.2)));
        r.LineNode_List = {QPoint(9, slot - 1)};
        LineProp p;
        p.parent3D = at;
        p.child3D = at - QVector3D(0, 0, 60);
        p.load = load;
        r.LineProp_List = {p};
        return at;
    }

    // The 3D point of every node of a computed group, gathered independently:
    // attachment nodes from the rib profiles, free nodes from the line that ends
    // at them, the root from the riser.
    QVector<QVector3D> Node_Points_3D(const Builder &b, const QVector3D &root)
    {
        QVector<QVector3D> at(b.g.PointList.size(), root);
        for (const auto &[cell, node] : b.leafOf) {
            const auto [rib, row, side] = cell;
            const QVector3D p = Canopy_Point(d, rib, row);
            at[node] = side ? QVector3D(p.x(), -p.y(), p.z()) : p;
        }
        for (int k = 0; k < b.g.LineNode_List.size(); ++k)
            if (b.g.LineNode_List[k].y() >= int(b.leafOf.size()))
                at[b.g.LineNode_List[k].y()] = b.g.LineProp_List[k].child3D;
        return at;
    }

private slots:
    void initTestCase()
    {
        d = Current_Design();
        QString why;
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d, &why),
                 DesignReadStatus::Loaded);
        d->fileName = QStringLiteral("tablewing.prg");
        d->pilotWeight = 90;
        Recalculate_Design(d);
        Layout_Attach_Grid(d, d->bridle.attachGrid);
        Set_Message_Box_Hook([this](QMessageBox &box) {
            boxes << box.text();
            return int(QMessageBox::Ok);
        });
        Set_Print_Dialog_Hook([this](QPrinter &printer, const QString &) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    }

    void tablesOfAKnownCascade()
    {
        // L1: a root below the wing, two branches, five lines up to rows A and B.
        Builder b(d);
        const int root = b.Free(QPoint(512, 650)), a = b.Free(QPoint(440, 450)), c = b.Free(QPoint(600, 450));
        b.Line(root, a, 0.52);
        b.Line(root, c, 0.48);
        b.Leaf(a, 2, 0);
        b.Leaf(a, 5, 0);
        b.Leaf(a, 5, 1, 1);
        b.Leaf(c, 9, 0);
        b.Leaf(c, 12, 1);
        const QVector3D rootPoint = Hang_Group(1, 31.5);
        NodeSets sets;
        BridleWarnings warnings;
        QCOMPARE(Run_Group_Cascade(d, 1, b.g, d->bridle.attachGrid, sets, &warnings), root);
        QVERIFY(warnings.isEmpty());
        QVERIFY(Store_Line_Group(b.g));
        d->bridle.lineGroups[1] = b.g;
        d->currentGroup = 2;

        BridleView view;
        view.resize(1200, 800);
        view.Enter_Tables_Page();
        QCOMPARE(view.Current_Slot(), 1);
        const QList<BridleTableLine> &table = view.Table();
        QCOMPARE(table.size(), b.g.LineNode_List.size());

        const QVector<QVector3D> at = Node_Points_3D(b, rootPoint);
        const double metresPerUnit = d->span / 2000;
        QStringList labels;
        for (int i = 0; i < table.size(); ++i) {
            const BridleTableLine &line = table[i];
            const QPoint ends = b.g.LineNode_List[i];
            QCOMPARE(view.Node_Points()[line.parentNode], b.g.PointList[ends.x()]);
            QCOMPARE(view.Node_Points()[line.childNode], b.g.PointList[ends.y()]);
            const double expected = (at[ends.x()] - at[ends.y()]).length() * metresPerUnit;
            QVERIFY2(qAbs(line.length - expected) < 1e-5,
                     qPrintable(QStringLiteral("line %1: %2 m, expected %3 m").arg(i).arg(line.length).arg(expected)));
            QCOMPARE(line.load, b.g.LineProp_List[i].load);
            QVERIFY(line.load > 0);
            QCOMPARE(line.relaxation, 0.0);
            labels << QStringLiteral("[%1] <%2>")
                          .arg(Round_To_Half_Hundredth(expected), 0, 'f', 3)
                          .arg(b.g.LineProp_List[i].load, 0, 'f', 1);
            QCOMPARE(view.Line_Label(line), labels.last());
        }
        // The lines between free nodes keep their stored lengths (x hang height).
        QVERIFY(qAbs(table[0].length - 0.52 * d->hangHeight) < 1e-4);
        QVERIFY(qAbs(table[1].length - 0.48 * d->hangHeight) < 1e-4);
        // The two root lines carry the riser's load between them.
        QVERIFY(table[0].load + table[1].load >= 31.5 - 1e-9);

        // The page printed: every label and the header stand in the PDF.
        pdf = Work_File(QStringLiteral("l1table.pdf"));
        QFile::remove(pdf);
        QVERIFY(Print_Widget(&view));
        QVERIFY(Printed(pdf));
        const QString text = Page_Text(view);
        QString flat = text;
        flat.remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
        for (QString label : labels)
            QVERIFY2(flat.contains(label.remove(QLatin1Char(' '))), qPrintable(label + QStringLiteral(" in ") + text));
        QVERIFY2(flat.contains(QStringLiteral("BRIDLETABLEgroupline:L1")), qPrintable(text));
        QVERIFY2(flat.contains(QStringLiteral("[tablewing.prg]")), qPrintable(text));
        QVERIFY(boxes.isEmpty());

        const QImage image = view.grab().toImage();
        image.save(Work_File(QStringLiteral("l1table.png")));
        // At the fitted zoom, zoomed out and zoomed in: every label stays readable.
        Check_Labels_Readable(view);
        Wheel(&view, -960);
        Check_Labels_Readable(view);
        Wheel(&view, 1920);
        Check_Labels_Readable(view);
    }

    void brakesTable()
    {
        d->middleRelaxation = 0.2;
        d->edgeRelaxation = 0.1;
        d->brakeCentreRib = 8;
        Builder b(d);
        const int root = b.Free(QPoint(512, 700)), a = b.Free(QPoint(700, 500));
        b.Line(root, a, 0.6);
        b.Leaf(a, 0, 7);
        b.Leaf(a, 8, 7);
        b.Leaf(a, d->lastRib, 7);
        b.Leaf(a, 12, 7);
        // The last line's drawing record is missing (a damaged file).
        b.g.graphixList.removeLast();
        NodeSets sets;
        QCOMPARE(Run_Group_Cascade(d, 5, b.g, d->bridle.attachGrid, sets), root);
        QVERIFY(Store_Line_Group(b.g));
        d->bridle.lineGroups[5] = b.g;
        d->currentGroup = 7;

        BridleView view;
        view.resize(1200, 800);
        view.Enter_Tables_Page();
        const QList<BridleTableLine> &table = view.Table();
        QCOMPARE(table.size(), 5);
        // Relaxation: the middle value at rib 0, none at the centre rib, the edge value at the tip.
        const double expectedRelaxation[5] = {0, 0.2, 0, 0.1, 0};
        for (int i = 0; i < 5; ++i)
            QVERIFY2(qAbs(table[i].relaxation - expectedRelaxation[i]) < 1e-12,
                     qPrintable(QStringLiteral("line %1: %2").arg(i).arg(table[i].relaxation)));
        QCOMPARE(view.Line_Label(table[0]),
                 QStringLiteral("[%1]").arg(Round_To_Half_Hundredth(table[0].length), 0, 'f', 3));
        QCOMPARE(view.Line_Label(table[1]), QStringLiteral("%1 + %2= [%3] ")
                                                .arg(table[1].length, 0, 'f', 3)
                                                .arg(0.2, 0, 'f', 3)
                                                .arg(Round_To_Half_Hundredth(table[1].length + 0.2), 0, 'f', 3));
        QVERIFY(view.Line_Label(table[4]).startsWith(QLatin1Char('[')));

        QString flat = Page_Text(view);
        flat.remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
        QVERIFY2(flat.contains(QStringLiteral("BRAKESTABLE:L-brakes")), qPrintable(flat));
        QVERIFY2(flat.contains(QStringLiteral("lastlevel+relaxationlengthdim=[m]")), qPrintable(flat));
        QString label = view.Line_Label(table[1]);
        QVERIFY2(flat.contains(label.remove(QLatin1Char(' '))), qPrintable(flat));
        view.grab().toImage().save(Work_File(QStringLiteral("brakes.png")));
        Check_Labels_Readable(view);
    }

    // A hand-made group: lengths of 3 m and 1.2341 m, two nodes at one position.
    void handMadeGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::addRow("L2") << 3;
        QTest::addRow("L4") << 5;
    }
    void handMadeGroup()
    {
        QFETCH(int, group);
        const int slot = Group_Slot(group);
        const double unitsPerMetre = 2000 / d->span;
        LineGroup &g = d->bridle.lineGroups[slot];
        Clear_Line_Group(g);
        g.id_PointList = {0, 1, 2, 3};
        g.PointList = {QPoint(100, 100), QPoint(200, 300), QPoint(200, 300), QPoint(300, 500)};
        g.LineNode_List = {QPoint(3, 1), QPoint(2, 0), QPoint(3, 7)};   // the last names no node
        LineProp l;
        l.child3D = QVector3D(float(1.8 * unitsPerMetre), float(2.4 * unitsPerMetre), 0.f);
        l.load = 12.34;
        g.LineProp_List << l;
        l.parent3D = QVector3D(10, 20, 30);
        l.child3D = QVector3D(10, 20, float(30 + 1.2341 * unitsPerMetre));
        l.load = 0.5;
        g.LineProp_List << l << l;
        QVERIFY(Store_Line_Group(g));
        d->currentGroup = group;

        BridleView view;
        view.resize(900, 600);
        Wheel(&view, 960);   // zoom 2, the page not fitted
        QCOMPARE(view.View_Scale(), 2.0);
        view.Enter_Tables_Page();
        QCOMPARE(view.Translation(), QPointF(0, 0));
        QCOMPARE(view.Table().size(), 2);
        QCOMPARE(view.Node_Points(), (QList<QPoint>{QPoint(300, 500), QPoint(200, 300), QPoint(100, 100)}));
        QCOMPARE(view.Line_Label(view.Table()[0]), QStringLiteral("[3.000] <12.3>"));
        QCOMPARE(view.Line_Label(view.Table()[1]), QStringLiteral("[1.235] <0.5>"));

        // A drag at zoom 2 moves the node by the mouse movement taken as page units;
        // both lines that meet there follow.
        Drag(&view, QPoint(400, 600), QPoint(410, 606));
        QCOMPARE(view.Node_Points()[1], QPoint(210, 306));
        QCOMPARE(view.Table()[0].childNode, view.Table()[1].parentNode);
        QCOMPARE(view.Picked_Node(), -1);
        // A press on an attachment point picks nothing.
        const QPoint grid = view.Page_Grid()[d->lastRib][0][0].gridPos * 2;
        const QList<QPoint> before = view.Node_Points();
        Drag(&view, grid, grid + QPoint(30, 30));
        QCOMPARE(view.Node_Points(), before);
        // Panning with the middle button; a reload drops the dragged positions, not the view.
        Drag(&view, QPoint(50, 50), QPoint(80, 40), Qt::MiddleButton);
        QCOMPARE(view.Translation(), QPointF(30, -10));
        view.getLineGrupData();
        QCOMPARE(view.Node_Points()[1], QPoint(200, 300));
        QCOMPARE(view.Translation(), QPointF(30, -10));
        QCOMPARE(view.View_Scale(), 2.0);

        QString flat = Page_Text(view);
        flat.remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
        QVERIFY2(flat.contains(QStringLiteral("BRIDLETABLEgroupline:") + Group_Name(group)), qPrintable(flat));
    }

    void wheelLimits()
    {
        BridleView view;
        for (int k = 0; k < 10; ++k)
            Wheel(&view, 960);
        QCOMPARE(view.View_Scale(), 20.0);
        for (int k = 0; k < 20; ++k)
            Wheel(&view, -960);
        QCOMPARE(view.View_Scale(), 0.1);
    }

    // No group chosen (the bridle manager opens with none): the page says which to
    // choose instead of standing empty, and shows no table.
    void noGroupSaysWhichToChoose_data()
    {
        QTest::addColumn<int>("group");
        QTest::newRow("none chosen") << -1;
        QTest::newRow("an index without a slot") << 6;
    }
    void noGroupSaysWhichToChoose()
    {
        QFETCH(int, group);
        d->currentGroup = group;
        BridleView view;
        view.resize(600, 400);
        view.Enter_Tables_Page();
        QCOMPARE(view.Current_Slot(), -1);
        QVERIFY(view.Table().isEmpty());
        QVERIFY(view.Note().contains(QStringLiteral("bridle model")));
        const QString text = Page_Text(view);
        QVERIFY2(text.contains(QStringLiteral("choose L1 to L4 or BR")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("BRIDLE TABLE")));
        view.grab().save(Work_File(QStringLiteral("nogroup.png")));
    }

    void fittedPageShowsTheWholeGrid()
    {
        d->currentGroup = 2;
        BridleView view;
        view.resize(840, 560);
        view.Enter_Tables_Page();
        const double s = view.View_Scale();
        QVERIFY(s > 0.1 && s < 1);
        const QPointF t = view.Translation();
        const AttachGrid &g = view.Page_Grid();
        for (int side = 0; side < 2; ++side) {
            const QPoint p = g[d->lastRib][7][side].gridPos;
            const double x = t.x() + s * p.x(), y = t.y() + s * p.y();
            QVERIFY2(x >= 0 && x < 840 && y > 60 && y < 560, qPrintable(QStringLiteral("%1 %2").arg(x).arg(y)));
        }
        view.grab().toImage().save(Work_File(QStringLiteral("fitted.png")));
    }
};

KORVANE_TEST_MAIN(TstBridleView)
#include "tst_bridleview.moc"
