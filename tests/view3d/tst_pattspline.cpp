// The colour-region painter on a real design: regions built and published,
// colours taken from the colour-region file by position and stored back (read by
// an independent reader), damaged files and failed stores reported, dropping
// colours, zoom and pan with real events, and the widget as it shows on screen.
#include "korvane_test.h"

#include "designfixture.h"
#include "designwidgetfixture.h"
#include "record/globals.h"
#include "view3d/colorregions.h"
#include "view3d/designimage.h"
#include "view3d/nurbswidget.h"
#include "view3d/pattspline.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>

using namespace designwidgets;

namespace {

QString Work(const QString &name)
{
    return qEnvironmentVariable("KORVANE_WORK_DIR") + QLatin1Char('/') + name;
}

// "count size", then per record "n spec alpha c1 c2 c3 pad".
const char *const CNP_COLOURS =
    "import struct,sys\n"
    "b=open(sys.argv[1],'rb').read()\n"
    "print(struct.unpack_from('>i',b,0)[0],len(b))\n"
    "o=4\n"
    "while o<len(b):\n"
    "  n,=struct.unpack_from('>I',b,o); o+=4+16*n\n"
    "  print(n,*struct.unpack_from('>bHHHHH',b,o)); o+=11\n";

QStringList Read_With_Python(const QString &path)
{
    QProcess py;
    py.start(qEnvironmentVariable("KORVANE_PYTHON"), {QStringLiteral("-c"), QString::fromLatin1(CNP_COLOURS), path});
    if (!py.waitForFinished(30000) || py.exitCode() != 0)
        return {QStringLiteral("reader failed: ") + QString::fromLocal8Bit(py.readAllStandardError())};
    return QString::fromLatin1(py.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
}

// A point inside the polygon (odd-even rule), searched on a grid over its bounds.
QPointF Inside(const QPolygonF &polygon)
{
    const QRectF box = polygon.boundingRect();
    for (int j = 1; j < 40; ++j)
        for (int i = 1; i < 40; ++i) {
            const QPointF p(box.left() + box.width() * ((i * 7) % 40) / 40.0, box.top() + box.height() * j / 40.0);
            if (polygon.containsPoint(p, Qt::OddEvenFill))
                return p;
        }
    return box.center();
}

} // namespace

class TestPattSpline : public QObject {
    Q_OBJECT

    DesignPtr design;
    PattSpline *painter = nullptr;

    QString Regions_Path() const { return Work(QStringLiteral("wing.cnp")); }

    // A fresh painter on the design, shown (which builds and fits).
    void Fresh_Painter()
    {
        delete painter;
        painter = new PattSpline;
        painter->Set_Design(design.get());
        painter->resize(painter->sizeHint());
        painter->show();
        QVERIFY(QTest::qWaitForWindowExposed(painter));
        QVERIFY(painter->Region_Count() > 0);
    }

    // A widget point inside region i as it is drawn now.
    QPointF Region_Point(int i) const { return painter->To_Widget(Inside(painter->Screen_Regions()[i])); }

    QList<QColor> Colours() const { return painter->Region_Colors().mid(0, painter->Region_Count()); }

private slots:
    void initTestCase()
    {
        design = fixture::Rectangular(12, 250);
        Recalculate_Design(design.get());
        App_State()->regionsPath = Regions_Path();
        App_State()->outputFolder = Work(QStringLiteral("output"));
        QDir().mkpath(App_State()->outputFolder);
    }

    void init()
    {
        App_State()->regionsPath = Regions_Path();
        QFile::remove(Regions_Path());
    }

    void cleanupTestCase()
    {
        delete painter;
        painter = nullptr;
    }

    // The regions are built at show: every one without colour, the outlines and
    // extents published for the texture, the warnings cleared.
    void buildPublishes()
    {
        design->warnings << QStringLiteral("stale\n");
        design->dxfLineSegments = true;
        Fresh_Painter();
        QVERIFY(design->warnings.isEmpty());
        QVERIFY(!design->dxfLineSegments);
        const int n = painter->Region_Count();
        QCOMPARE(painter->Region_Outlines().size(), n);
        QCOMPARE(App_State()->regionPolygons, painter->Region_Outlines());
        QCOMPARE(App_State()->layoutWidth, 12 / 2 * 256);
        QVERIFY(App_State()->layoutHeight > 900);
        QCOMPARE(painter->Region_Colors().size(), n);
        for (const QColor &c : painter->Region_Colors())
            QVERIFY(!c.isValid());
        // Fitted: every region inside the widget, the margin of a twentieth of its
        // height reached on the left or at the top.
        QRectF all;
        for (const QPolygonF &r : painter->Screen_Regions())
            all |= QRectF(painter->To_Widget(r.boundingRect().topLeft()),
                          painter->To_Widget(r.boundingRect().bottomRight()));
        const double m = painter->height() / 20;
        QVERIFY(all.left() >= m - 1e-6 && all.top() >= m - 1e-6);
        QVERIFY(std::abs(all.left() - m) < 1e-6 || std::abs(all.top() - m) < 1e-6);
        QVERIFY(all.right() <= painter->width() - 1 - m + 1e-6 && all.bottom() <= painter->height() - 1 - m + 1e-6);
    }

    // Colours come from the file by position: three records colour regions 0 to 2;
    // storing writes one record per region, the others without colour.
    void colorsByPosition()
    {
        QVERIFY(Save_Color_Regions(Regions_Path(), {{QPolygonF(), Qt::red}, {QPolygonF(), Qt::green},
                                                    {QPolygonF(), Qt::blue}}));
        Fresh_Painter();
        const QList<QColor> colours = Colours();
        QCOMPARE(colours.mid(0, 3), QList<QColor>({Qt::red, Qt::green, Qt::blue}));
        for (int i = 3; i < colours.size(); ++i)
            QVERIFY(!colours[i].isValid());

        QVERIFY(painter->Store_Color_Regions());
        const QStringList lines = Read_With_Python(Regions_Path());
        QCOMPARE(lines.size(), painter->Region_Count() + 1);
        QCOMPARE(lines[0].section(QLatin1Char(' '), 0, 0).toInt(), painter->Region_Count());
        QCOMPARE(lines[1].section(QLatin1Char(' '), 1), QStringLiteral("1 65535 65535 0 0 0"));
        QCOMPARE(lines[3].section(QLatin1Char(' '), 1), QStringLiteral("1 65535 0 0 65535 0"));
        for (int k = 4; k < lines.size(); ++k) {
            QCOMPARE(lines[k].section(QLatin1Char(' '), 1), QStringLiteral("0 65535 0 0 0 0"));
            QCOMPARE(lines[k].section(QLatin1Char(' '), 0, 0).toInt(), int(painter->Screen_Regions()[k - 1].size()));
        }
    }

    // "set light gray color" and a store: every record spec 1 with 160, 165, 160;
    // the texture painted from what the painter published is grey there too.
    void lightGreyStoredAndPainted()
    {
        Fresh_Painter();
        painter->Reset_Region_Colors();
        for (const QColor &c : Colours())
            QCOMPARE(c, QColor(160, 165, 160));
        QVERIFY(painter->Store_Color_Regions());
        const QStringList lines = Read_With_Python(Regions_Path());
        QCOMPARE(lines.size(), painter->Region_Count() + 1);
        for (int k = 1; k < lines.size(); ++k)
            QCOMPARE(lines[k].section(QLatin1Char(' '), 1), QStringLiteral("1 65535 41120 42405 41120 0"));

        painter->grab();
        QString why;
        QVERIFY2(Create_DesignImage(*App_State(), &why), qPrintable(why));
        QImage image(Design_Image_Path(*App_State()));
        QCOMPARE(image.size(), QSize(2048, 2048));
        const QPolygonF outline = painter->Region_Outlines()[0];
        const QPointF mid = Inside(outline);   // (code, station)
        const int x = int(mid.y() * 2048 / App_State()->layoutHeight);
        const int y = 2047 - int(mid.x() * 2048 / App_State()->layoutWidth);
        QCOMPARE(image.pixel(x, y), qRgba(160, 165, 160, 255));
    }

    // A damaged file is reported and leaves the colours as they were.
    void damagedFileKeepsColours()
    {
        Fresh_Painter();
        painter->Reset_Region_Colors();
        QFile f(Regions_Path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromHex("00000001" "7fffffff" "0000"));
        f.close();
        Message_Log log;
        QVERIFY(!painter->Restore_Region_Colors());
        QCOMPARE(log.texts.size(), 1);
        QVERIFY(log.texts[0].contains(Regions_Path()));
        for (const QColor &c : Colours())
            QCOMPARE(c, QColor(160, 165, 160));
        // Shown again with the file still damaged: reported again, colours kept, the list not grown.
        painter->hide();
        painter->show();
        QCOMPARE(log.texts.size(), 2);
        QCOMPARE(painter->Region_Colors().size(), painter->Region_Count());
        for (const QColor &c : Colours())
            QCOMPARE(c, QColor(160, 165, 160));
    }

    // A store that cannot write is reported and returns false.
    void storeFailureReported()
    {
        Fresh_Painter();
        App_State()->regionsPath = Work(QStringLiteral("no-such-folder/wing.cnp"));
        Message_Log log;
        QVERIFY(!painter->Store_Color_Regions());
        QCOMPARE(log.texts.size(), 1);
        QVERIFY(log.texts[0].contains(QStringLiteral("no-such-folder")));
    }

    // With colouring on a left click drops the current colour (alpha 200) on the
    // region under the mouse; outside every region, with colouring off or after a
    // cancelled picker nothing changes colour.
    void dropColours()
    {
        Fresh_Painter();
        painter->Set_Current_Color(QColor(10, 200, 30));
        QCOMPARE(painter->Current_Color().alpha(), 200);
        const QPointF inside3 = Region_Point(3);
        Click(painter, Qt::LeftButton, inside3);
        QVERIFY(!Colours()[3].isValid());

        painter->Set_Coloring(true);
        QCOMPARE(painter->cursor().shape(), Qt::PointingHandCursor);
        const QPointF before = painter->To_Widget(painter->Screen_Regions()[0][0]);
        Click(painter, Qt::LeftButton, inside3.toPoint());
        QColor expected(10, 200, 30);
        expected.setAlpha(200);
        QCOMPARE(Colours()[3], expected);
        // The drop re-anchors the zoom but the picture stays in place.
        QVERIFY(std::abs(painter->To_Widget(painter->Screen_Regions()[0][0]).x() - before.x()) < 1e-9);
        QVERIFY(std::abs(painter->To_Widget(painter->Screen_Regions()[0][0]).y() - before.y()) < 1e-9);

        const QList<QColor> now = Colours();
        Click(painter, Qt::LeftButton, QPointF(painter->width() - 3, painter->height() - 3));
        QCOMPARE(Colours(), now);

        painter->Set_Current_Color(QColor());   // the picker was cancelled
        QCOMPARE(painter->Current_Color(), expected);
        Click(painter, Qt::LeftButton, Region_Point(4).toPoint());
        QCOMPARE(Colours()[4], expected);

        painter->Set_Coloring(false);
        Click(painter, Qt::LeftButton, Region_Point(5).toPoint());
        QVERIFY(!Colours()[5].isValid());
        QCOMPARE(painter->cursor().shape(), Qt::ArrowCursor);
    }

    // The wheel zooms about the cursor and never below 0.1; "-" does.
    void wheelAndKeys()
    {
        Fresh_Painter();
        const double fitted = painter->Zoom();
        const QPointF vertex = painter->Screen_Regions()[2][0];
        const QPointF cursor = painter->To_Widget(vertex);
        for (int k = 0; k < 3; ++k) {
            Send_Wheel(painter, cursor, 120);
            const QPointF shown = painter->To_Widget(painter->Screen_Regions()[2][0]);
            QVERIFY2(std::abs(shown.x() - cursor.x()) < 1e-9 && std::abs(shown.y() - cursor.y()) < 1e-9,
                     qPrintable(QStringLiteral("%1,%2 moved to %3,%4").arg(cursor.x()).arg(cursor.y())
                                    .arg(shown.x()).arg(shown.y())));
        }
        QVERIFY(std::abs(painter->Zoom() - (fitted + 0.3)) < 1e-12);
        for (int k = 0; k < 30; ++k)
            Send_Wheel(painter, QPointF(100 + 10 * k, 200), -120);
        QCOMPARE(painter->Zoom(), 0.1);
        QTest::keyClick(painter, Qt::Key_Minus);
        QVERIFY(std::abs(painter->Zoom() - 0.09) < 1e-12);
        QTest::keyClick(painter, Qt::Key_Plus);
        QVERIFY(std::abs(painter->Zoom() - 0.099) < 1e-12);
    }

    // A middle drag of (dx, dy) moves the picture by exactly (dx, dy) at any zoom.
    void middleDragPans_data()
    {
        QTest::addColumn<int>("wheelSteps");
        QTest::newRow("fitted") << 0;
        QTest::newRow("zoomed in") << 4;
        QTest::newRow("zoomed out") << -1;
    }

    void middleDragPans()
    {
        QFETCH(int, wheelSteps);
        Fresh_Painter();
        for (int k = 0; k < std::abs(wheelSteps); ++k)
            Send_Wheel(painter, QPointF(300 + 7 * k, 250), wheelSteps > 0 ? 120 : -120);
        const QPointF before = painter->To_Widget(painter->Screen_Regions()[1][3]);
        Drag(painter, Qt::MiddleButton, QPointF(400, 300), QPointF(437, 281), 5);
        const QPointF after = painter->To_Widget(painter->Screen_Regions()[1][3]);
        QVERIFY(std::abs(after.x() - before.x() - 37) < 1e-9);
        QVERIFY(std::abs(after.y() - before.y() + 19) < 1e-9);
    }

    // The canopy view writes the texture quietly when it is made (at start-up the
    // output folder may not exist yet); asked later, a texture not written is
    // reported; without a design nothing is tried.
    void textureNotWrittenReported()
    {
        Fresh_Painter();
        const QString folder = App_State()->outputFolder;
        Message_Log log;
        App_State()->outputFolder = Work(QStringLiteral("no-such-folder"));
        {
            NurbsWidget view;
            QVERIFY(log.texts.isEmpty());
            view.Create_DesignImage();
            QCOMPARE(log.texts.size(), 1);
            QVERIFY(log.texts[0].contains(QStringLiteral("texture_image.png")));
            App_State()->outputFolder.clear();
            view.Create_DesignImage();
            QCOMPARE(log.texts.size(), 1);
            App_State()->outputFolder = folder;
            QFile::remove(Design_Image_Path(*App_State()));
            view.Create_DesignImage();
            QCOMPARE(log.texts.size(), 1);
            QVERIFY(QFile::exists(Design_Image_Path(*App_State())));
        }
        App_State()->outputFolder = folder;
    }

    // On screen: the regions fill the view with their colours, all inside it.
    void onScreen_data()
    {
        QTest::addColumn<bool>("useTemplate");
        QTest::newRow("rectangular") << false;
        QTest::newRow("template") << true;
    }

    void onScreen()
    {
        QFETCH(bool, useTemplate);
        DesignPtr own;
        if (useTemplate) {
            own = Template_Design();
            QVERIFY(own);
            std::swap(own, design);
        }
        QVERIFY(Save_Color_Regions(Regions_Path(), {{QPolygonF(), QColor(200, 40, 40)},
                                                    {QPolygonF(), QColor(40, 40, 200)},
                                                    {QPolygonF(), QColor(40, 200, 40)}}));
        Fresh_Painter();
        const QImage image = painter->grab().toImage();
        image.save(Work(useTemplate ? QStringLiteral("pattspline_template.png") : QStringLiteral("pattspline.png")));
        if (useTemplate)
            std::swap(own, design);
        QRectF all;
        for (const QPolygonF &r : painter->Screen_Regions())
            all |= QPolygonF(QList<QPointF>{painter->To_Widget(r.boundingRect().topLeft()),
                                            painter->To_Widget(r.boundingRect().bottomRight())})
                       .boundingRect();
        QVERIFY2(QRectF(painter->rect()).contains(all),
                 qPrintable(QStringLiteral("regions %1,%2 .. %3,%4 in %5 x %6")
                                .arg(all.left()).arg(all.top()).arg(all.right()).arg(all.bottom())
                                .arg(painter->width()).arg(painter->height())));
        QVERIFY(all.width() > painter->width() / 3.0 || all.height() > painter->height() / 3.0);
        QVERIFY(Distinct_Colours(image) >= 4);
    }
};

KORVANE_TEST_MAIN(TestPattSpline)
#include "tst_pattspline.moc"
