// The "Flat shape" window driven as a designer drives it: dragging control points
// with the mouse, the sliders, Ok, Cancel, Escape and close, and the planform
// drawing read back by an independent DXF reader.

#include "korvane_test.h"
#include "recordingdevice.h"

#include "shape/flatshapeexport.h"
#include "shape/flatwing.h"
#include "shape/flatwingdialog.h"
#include "record/appstate.h"
#include "record/designdata.h"
#include "record/designfile.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"
#include "geometry/ribairfoils.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

QByteArray Record_Bytes(const DesignData *d)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    Prepare_Design_Stream(s);
    Write_Design(s, d);
    return bytes;
}

template <typename T> void Append_Raw(QByteArray &out, const T &value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof(value));
}

// The stored record and every derived table the planform steps and recompute-all
// write, as raw bytes.
QByteArray Whole_Record(const DesignData *d)
{
    QByteArray out = Record_Bytes(d);
    Append_Raw(out, d->ribPosition);
    Append_Raw(out, d->cellWidth);
    Append_Raw(out, d->ribChord);
    Append_Raw(out, d->ribUpperEdge);
    Append_Raw(out, d->ribLowerEdge);
    Append_Raw(out, d->baseLineY);
    Append_Raw(out, d->baseLineZ);
    Append_Raw(out, d->baseLineAngle);
    Append_Raw(out, d->rowStations);
    Append_Raw(out, d->flatArea);
    Append_Raw(out, d->projectedArea);
    Append_Raw(out, d->averageChord);
    Append_Raw(out, d->liftCentre);
    Append_Raw(out, d->dxfScale);
    Append_Raw(out, d->rebuild3D);
    Append_Raw(out, d->riserChanged);
    out.append(reinterpret_cast<const char *>(d->ribProfiles), sizeof(d->ribProfiles));
    return out;
}

enum class Way { Cancel, Escape, Close };

} // namespace

Q_DECLARE_METATYPE(Way)

class TestFlatWingDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<FlatWingDialog> dialog;
    QStringList boxTexts;
    bool exportAnswer = true;
    QTemporaryDir work;

    template <class T> T *Child(const char *name) { return dialog->findChild<T *>(QString::fromLatin1(name)); }
    FlatWing *Editor() { return dialog->Editor(); }

    void Show_Dialog()
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    void Mouse(QEvent::Type type, const QPointF &at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, Editor()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(Editor(), &event);
    }

    // A left drag from a control point in `steps` moves of (dx, dy) pixels each.
    void Drag_Point(int point, double dx, double dy, int steps = 3)
    {
        const QPointF start = Editor()->Screen_Point(point);
        Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        for (int k = 1; k <= steps; ++k)
            Mouse(QEvent::MouseMove, start + QPointF(k * dx, k * dy), Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, start + QPointF(steps * dx, steps * dy), Qt::LeftButton, Qt::NoButton);
    }

    QPushButton *Button(QDialogButtonBox::StandardButton which)
    {
        return Child<QDialogButtonBox>("buttonBox")->button(which);
    }

    QJsonObject Read_Back(const QString &path)
    {
        QProcess py;
        py.start(qEnvironmentVariable("KORVANE_PYTHON"), {QStringLiteral(FLAT_SHAPE_CHECK_SCRIPT), path});
        if (!py.waitForFinished(120000))
            return {};
        return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        Set_Message_Box_Hook([this](QMessageBox &box) {
            boxTexts << box.text() + QLatin1Char('\n') + box.informativeText();
            if (box.text().contains(QStringLiteral("Export to DXF")))
                return int(exportAnswer ? QMessageBox::Ok : QMessageBox::Cancel);
            return int(QMessageBox::Ok);
        });
        // Printing is declined: the page itself is the print helper's business.
        Set_Print_Dialog_Hook([](QPrinter &, const QString &) { return false; });
    }

    void init()
    {
        DesignPtr d = DesignData::Create();
        QString why;
        QVERIFY2(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"),
                                  d.get(), &why) == DesignReadStatus::Loaded,
                 qPrintable(why));
        Resample_Rib_Airfoils(d.get());
        Recalculate_Design(d.get());
        d->fileName = QStringLiteral("template.prg");
        *Current_Design() = *d;
        App_State()->outputFolder = work.path();
        App_State()->dxfMode = false;
        boxTexts.clear();
        exportAnswer = true;
        dialog = std::make_unique<FlatWingDialog>();
        dialog->Set_Screen_Rect(QRect(0, 0, 1920, 1080));
        dialog->resize(1400, 950);
    }
    void cleanup() { dialog.reset(); }

    // Showing pins the root trailing-edge point at (60, 0.65 x the screen's bottom)
    // and fills the controls without storing anything else.
    void showPinsThePlanform()
    {
        DesignData *d = Current_Design();
        d->ribShift[5] = 12;
        const QPointF before[8] = {d->planformPoints[0], d->planformPoints[1], d->planformPoints[2],
                                   d->planformPoints[3], d->planformPoints[4], d->planformPoints[5],
                                   d->planformPoints[6], d->planformPoints[7]};
        Show_Dialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Flat shape"));
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        const QPointF pin(60, 0.65 * 1079);
        QCOMPARE(dialog->Pin_Position(), pin);
        QVERIFY(Editor()->Positioned());
        QCOMPARE(d->planformPoints[4], pin);
        // Every point moved by the same vector.
        for (int k = 0; k < 8; ++k)
            QCOMPARE(d->planformPoints[k] - before[k], pin - before[4]);
        QCOMPARE(d->ribShift[5], 12.0);
        QCOMPARE(d->cellWidthPercent, 0);
        QCOMPARE(Child<QSpinBox>("ribspinBox")->maximum(), int(d->lastRib));
        QCOMPARE(Child<QLabel>("proportLabel")->text(), QStringLiteral(" 0"));
    }

    // A drag moves the point by the pixel distance in model units (at any zoom);
    // the root and tip points of the leading edge and the tip of the trailing edge
    // keep their x; point 4 stays pinned. The figures follow the new planform.
    void dragMovesPoint_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("expected");
        // Three moves of (4, 6) pixels: only the third is handled, with the whole step.
        QTest::newRow("trailing edge handle 6") << 6 << 1.0 << QPointF(12, 18);
        QTest::newRow("leading edge handle 1") << 1 << 1.0 << QPointF(12, 18);
        QTest::newRow("root leading edge 0: no x") << 0 << 1.0 << QPointF(0, 18);
        QTest::newRow("tip leading edge 3: no x") << 3 << 1.0 << QPointF(0, 18);
        QTest::newRow("tip trailing edge 7: no x") << 7 << 1.0 << QPointF(0, 18);
        QTest::newRow("root trailing edge 4 pinned") << 4 << 1.0 << QPointF(0, 0);
        QTest::newRow("zoom 2: model step = pixel step") << 6 << 2.0 << QPointF(12, 18);
    }
    void dragMovesPoint()
    {
        QFETCH(int, point);
        QFETCH(double, zoom);
        QFETCH(QPointF, expected);
        Show_Dialog();
        DesignData *d = Current_Design();
        if (zoom != 1) {
            // Wheel notches of 120: 2^(1/8) each, so eight of them double the zoom.
            for (int k = 0; k < 8; ++k) {
                QWheelEvent wheel(QPointF(200, 200), Editor()->mapToGlobal(QPointF(200, 200)), QPoint(),
                                  QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(Editor(), &wheel);
            }
            QVERIFY(std::fabs(Editor()->Zoom() - zoom) < 1e-9);
        }
        const QPointF before = Editor()->Point(point);
        const double areaBefore = d->flatArea;
        Drag_Point(point, 4, 6);
        QCOMPARE(Editor()->Selected(), point);
        QCOMPARE(Editor()->Point(point) - before, expected);
        QCOMPARE(d->planformPoints[point], Editor()->Point(point));
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        Editor()->repaint();
        if (expected != QPointF(0, 0)) {
            // Handles and trailing-edge points change the chords, so the area.
            QVERIFY2(std::fabs(d->flatArea - areaBefore) > 1e-6, qPrintable(QString::number(d->flatArea)));
        } else {
            QCOMPARE(d->flatArea, areaBefore);
        }
    }

    // The figures and ribs a paint shows belong to the curves of that paint.
    void figuresFollowTheDrag()
    {
        Show_Dialog();
        DesignData *d = Current_Design();
        // Six moves of 10 pixels (two handled steps of 30) lower the tip trailing
        // edge by 60 units: the tip chord goes from 80 to 140 units.
        const double tipChord = d->ribChord[d->lastRib];
        Drag_Point(7, 0, 10, 6);
        QCOMPARE(Editor()->Point(7).y() - d->planformPoints[3].y(), 140.0);
        Editor()->repaint();
        QVERIFY2(d->ribChord[d->lastRib] > tipChord + 30, qPrintable(QString::number(d->ribChord[d->lastRib])));
        DesignPtr fresh = DesignData::Create();
        *fresh = *d;
        Recalculate_Design(fresh.get());
        QCOMPARE(d->ribChord[d->lastRib], fresh->ribChord[d->lastRib]);
        QCOMPARE(d->flatArea, fresh->flatArea);
        QCOMPARE(d->averageChord, fresh->averageChord);
    }

    // A press away from every point clears the selection; the drag then moves nothing.
    void pressOnNothingSelectsNothing()
    {
        Show_Dialog();
        const QByteArray before = Record_Bytes(Current_Design());
        Drag_Point(6, 0, 0, 0);
        QCOMPARE(Editor()->Selected(), 6);
        const QPointF empty(5, 5);
        Mouse(QEvent::MouseButtonPress, empty, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(Editor()->Selected(), -1);
        for (int k = 1; k <= 6; ++k)
            Mouse(QEvent::MouseMove, empty + QPointF(3 * k, 3 * k), Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, empty, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(Record_Bytes(Current_Design()), before);
    }

    // Arrow keys move the selected point by one unit; Escape still reaches the dialog.
    void arrowKeys()
    {
        Show_Dialog();
        Drag_Point(5, 0, 0, 0);
        Editor()->setFocus();
        const QPointF before = Editor()->Point(5);
        QTest::keyClick(Editor(), Qt::Key_Right);
        QTest::keyClick(Editor(), Qt::Key_Right);
        QTest::keyClick(Editor(), Qt::Key_Up);
        QCOMPARE(Editor()->Point(5) - before, QPointF(2, -1));
        QCOMPARE(Current_Design()->planformPoints[5], Editor()->Point(5));
    }

    // The wheel keeps the zoom within 0.25 .. 2; a right click resets the view;
    // panning is vertical only.
    void viewLimits()
    {
        Show_Dialog();
        auto wheel = [this](int delta, int times) {
            for (int k = 0; k < times; ++k) {
                QWheelEvent e(QPointF(200, 200), Editor()->mapToGlobal(QPointF(200, 200)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(Editor(), &e);
            }
        };
        wheel(120, 40);
        QCOMPARE(Editor()->Zoom(), 2.0);
        wheel(-120, 80);
        QCOMPARE(Editor()->Zoom(), 0.25);
        const QPointF start(300, 300);
        Mouse(QEvent::MouseButtonPress, start, Qt::MiddleButton, Qt::MiddleButton);
        for (int k = 1; k <= 3; ++k)
            Mouse(QEvent::MouseMove, start + QPointF(10 * k, 5 * k), Qt::NoButton, Qt::MiddleButton);
        Mouse(QEvent::MouseButtonRelease, start, Qt::MiddleButton, Qt::NoButton);
        QCOMPARE(Editor()->View_Offset(), QPointF(50, 15));
        Mouse(QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, start, Qt::RightButton, Qt::NoButton);
        QCOMPARE(Editor()->Zoom(), 1.0);
        QCOMPARE(Editor()->View_Offset(), QPointF(50, 0));
    }

    // The editor pops only the override cursor it pushed itself.
    void overrideCursorIsItsOwn()
    {
        Show_Dialog();
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        const QPointF at(300, 300);
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        Mouse(QEvent::MouseButtonPress, at, Qt::MiddleButton, Qt::MiddleButton);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
        Mouse(QEvent::MouseButtonRelease, at, Qt::MiddleButton, Qt::NoButton);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QApplication::restoreOverrideCursor();
        QVERIFY(!QApplication::overrideCursor());
    }

    // Whatever was edited, Cancel, Escape and the close button bring back the
    // record exactly as it was before the show, the pinning included.
    void leavingRestores_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("Cancel") << Way::Cancel;
        QTest::newRow("Escape") << Way::Escape;
        QTest::newRow("close") << Way::Close;
    }
    void leavingRestores()
    {
        QFETCH(Way, way);
        DesignData *d = Current_Design();
        const QByteArray before = Whole_Record(d);
        Show_Dialog();
        Drag_Point(6, 5, -7);
        Drag_Point(2, -3, 4);
        Child<QSlider>("cellwidthSlider")->setValue(40);
        Child<QSpinBox>("ribspinBox")->setValue(6);
        Child<QSlider>("ribshiftSlider")->setValue(-30);
        Editor()->repaint();
        QVERIFY(Whole_Record(d) != before);
        switch (way) {
        case Way::Cancel: QTest::mouseClick(Button(QDialogButtonBox::Cancel), Qt::LeftButton); break;
        case Way::Escape: QTest::keyClick(dialog.get(), Qt::Key_Escape); break;
        case Way::Close: dialog->close(); break;
        }
        QVERIFY(!dialog->isVisible());
        QVERIFY(Whole_Record(d) == before);
    }

    // Ok keeps the edits, recomputes everything from them and raises both flags.
    void okKeepsAndRecomputes()
    {
        DesignData *d = Current_Design();
        Show_Dialog();
        Drag_Point(6, 5, 8);
        Child<QSlider>("cellwidthSlider")->setValue(30);
        const QPointF moved = Editor()->Point(6);
        d->rebuild3D = d->riserChanged = false;
        QTest::mouseClick(Button(QDialogButtonBox::Ok), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(d->planformPoints[6], moved);
        QCOMPARE(d->cellWidthPercent, 30);
        QVERIFY(d->rebuild3D);
        QVERIFY(d->riserChanged);
        // Recomputing again changes nothing: Ok left every derived table up to date.
        DesignPtr fresh = DesignData::Create();
        *fresh = *d;
        Recalculate_Design(fresh.get());
        QVERIFY(Whole_Record(fresh.get()) == Whole_Record(d));
    }

    // The cell-width slider and the rib-shift slider store on every change of
    // value, from the mouse, the keys or code; the rib shift only for ribs 2 up to
    // the one before the last.
    void slidersStore()
    {
        DesignData *d = Current_Design();
        Show_Dialog();
        auto *cells = Child<QSlider>("cellwidthSlider");
        cells->setFocus();
        QTest::keyClick(cells, Qt::Key_Right);
        QCOMPARE(d->cellWidthPercent, 1);
        QCOMPARE(Child<QLabel>("proportLabel")->text(), QStringLiteral(" 1"));
        QCOMPARE(cells->maximum(), 99);

        auto *rib = Child<QSpinBox>("ribspinBox");
        auto *shift = Child<QSlider>("ribshiftSlider");
        rib->setValue(5);
        const double cell5 = d->cellWidth[5];
        shift->setFocus();
        QTest::keyClick(shift, Qt::Key_Right);
        QTest::keyClick(shift, Qt::Key_Right);
        QCOMPARE(d->ribShift[5], 2.0);
        QCOMPARE(Child<QLabel>("ribshiftlabel")->text(), QStringLiteral("2"));
        Editor()->repaint();
        QVERIFY(d->cellWidth[5] != cell5);

        // Rib 1 and the last rib cannot be shifted.
        for (int r : {1, int(d->lastRib)}) {
            rib->setValue(r);
            QVERIFY(!shift->isEnabled());
            shift->setValue(50);
            QCOMPARE(d->ribShift[r], 0.0);
        }
        // Back on rib 5 the slider shows its shift.
        rib->setValue(5);
        QCOMPARE(shift->value(), 2);
    }

    // Reset asks first; confirmed, it sets the blend to 0 and recomputes, leaving
    // the rib shifts and the planform as they are.
    void resetBlend()
    {
        DesignData *d = Current_Design();
        Show_Dialog();
        Child<QSlider>("cellwidthSlider")->setValue(60);
        Child<QSpinBox>("ribspinBox")->setValue(4);
        Child<QSlider>("ribshiftSlider")->setValue(10);
        QTest::mouseClick(Child<QPushButton>("resetButton"), Qt::LeftButton);
        QVERIFY(boxTexts.last().startsWith(QStringLiteral("resetting value\nOK to do this ?")));
        QCOMPARE(d->cellWidthPercent, 0);
        QCOMPARE(Child<QSlider>("cellwidthSlider")->value(), 0);
        QCOMPARE(d->ribShift[4], 10.0);
        QCOMPARE(d->planformPoints[4], dialog->Pin_Position());
    }

    // The drawing read back by ezdxf: the planform spans the half span in
    // millimetres, the leading edge above the trailing edge; every rib a line with
    // its label; nine rows through the ribs' stations with their names and nine
    // through the default stations; the eight figures.
    void exportDrawing()
    {
        DesignData *d = Current_Design();
        Show_Dialog();
        Drag_Point(6, 4, 6);
        const QString path = work.path() + QStringLiteral("/flatwingshape.dxf");
        QFile::remove(path);
        QTest::mouseClick(Child<QToolButton>("printButton"), Qt::LeftButton);
        QVERIFY(boxTexts.first().startsWith(QStringLiteral(" Export to DXF ?\nOK/Cancel")));
        QCOMPARE(boxTexts.size(), 1);   // no failure reported
        QVERIFY(QFile::exists(path));
        QVERIFY(Editor()->show_depth);
        QVERIFY(!App_State()->dxfMode);

        const QJsonObject drawing = Read_Back(path);
        QVERIFY2(!drawing.isEmpty(), "the drawing could not be read back");
        QCOMPARE(drawing.value(QStringLiteral("errors")).toInt(), 0);
        QCOMPARE(drawing.value(QStringLiteral("other")).toInt(), 0);
        const QJsonObject layers = drawing.value(QStringLiteral("layers")).toObject();
        auto lines = [&](const QString &layer) {
            return layers.value(layer).toObject().value(QStringLiteral("lines")).toArray();
        };
        auto texts = [&](const QString &layer) {
            return layers.value(layer).toObject().value(QStringLiteral("texts")).toArray();
        };

        const int first = d->firstRib, last = d->lastRib, ribs = last - first + 1;
        const double halfSpanMm = d->span / 2 * 1000;
        const double mm = d->span * 500 / 1000;   // millimetres per model unit

        // Leading and trailing edges: open chains over every rib, spanning the half span.
        for (const QString &edge : {QStringLiteral("Uy"), QStringLiteral("Dy")}) {
            const QJsonArray chain = lines(edge);
            QCOMPARE(chain.size(), ribs - 1);
            const double x0 = chain.first().toArray()[0].toDouble();
            const double x1 = chain.last().toArray()[2].toDouble();
            QVERIFY2(std::fabs((x1 - x0) - halfSpanMm) < 1e-3,
                     qPrintable(QStringLiteral("%1 spans %2 mm, half span %3 mm").arg(edge).arg(x1 - x0).arg(halfSpanMm)));
            QCOMPARE(chain.first().toArray()[4].toInt(), 4);
        }
        // Flipped: the leading edge lies above the trailing edge, a chord apart.
        const QJsonArray le = lines(QStringLiteral("Uy")), te = lines(QStringLiteral("Dy"));
        for (int k = 0; k < le.size(); ++k) {
            const double chord = le[k].toArray()[1].toDouble() - te[k].toArray()[1].toDouble();
            QVERIFY(std::fabs(chord - d->ribChord[first + k] * mm) < 1e-3);
        }

        // One vertical line per rib at its whole-number position, labels from rib 1 on.
        const QJsonArray ribLines = lines(QStringLiteral("Flatwing"));
        QCOMPARE(ribLines.size(), ribs);
        for (int k = 0; k < ribs; ++k) {
            const QJsonArray l = ribLines[k].toArray();
            const int i = first + k;
            QCOMPARE(l[0].toDouble(), l[2].toDouble());
            QVERIFY(std::fabs(l[0].toDouble() - std::round(d->ribPosition[i]) * mm) < 1e-3);
            QVERIFY(std::fabs((l[3].toDouble() - l[1].toDouble()) - d->ribChord[i] * mm) < 1e-3);
            QCOMPARE(l[4].toInt(), 5);
        }
        QStringList labels;
        for (const QJsonValue &t : texts(QStringLiteral("Flatwing")))
            labels << t.toArray()[0].toString();
        for (int i = qMax(1, first); i <= last; ++i)
            QVERIFY2(labels.contains(QStringLiteral("r:%1").arg(i)), qPrintable(QString::number(i)));
        QVERIFY(!labels.contains(QStringLiteral("r:0")));
        for (const char *name : {"O1", "O2", "A", "B", "C", "D", "E", "F", "G"})
            QVERIFY2(labels.contains(QString::fromLatin1(name)), name);

        // Row polylines: one point per rib, the per-rib rows green, the default rows red,
        // each inside the chord.
        for (int r = 0; r < ROWS; ++r) {
            for (const QString &layer : {QStringLiteral("dyn-line-%1").arg(r), QStringLiteral("line-%1").arg(r)}) {
                const QJsonArray chain = lines(layer);
                QCOMPARE(chain.size(), ribs - 1);
                QCOMPARE(chain.first().toArray()[4].toInt(), layer.startsWith(QLatin1String("dyn")) ? 3 : 1);
                for (int k = 0; k < chain.size(); ++k) {
                    const double y = chain[k].toArray()[1].toDouble();
                    QVERIFY(y <= le[k].toArray()[1].toDouble() + 1e-6);
                    QVERIFY(y >= te[k].toArray()[1].toDouble() - 1e-6);
                }
            }
        }

        // The figures: eight lines, 30 units apart, starting at the tip's x level
        // with the root's leading edge.
        const QJsonArray head = texts(QStringLiteral("head_text"));
        QCOMPARE(head.size(), 8);
        QCOMPARE(head[0].toArray()[0].toString(),
                 QStringLiteral("Flat area [m2]: %1 ").arg(d->flatArea, 5, 'f', 2));
        QCOMPARE(head[4].toArray()[0].toString(), QStringLiteral("Total number of cells: %1 ").arg(d->cellCount));
        QCOMPARE(head[0].toArray()[3].toDouble(), 60.0);
        for (int k = 1; k < 8; ++k)
            QVERIFY(std::fabs(head[k - 1].toArray()[2].toDouble() - head[k].toArray()[2].toDouble() - 30 * mm) < 1e-3);
    }

    // A drawing that cannot be written is reported by name; declining the export
    // writes nothing and still goes on to printing.
    void exportFailureReported()
    {
        Show_Dialog();
        App_State()->outputFolder = work.path() + QStringLiteral("/missing");
        QTest::mouseClick(Child<QToolButton>("printButton"), Qt::LeftButton);
        QCOMPARE(boxTexts.size(), 2);
        QVERIFY2(boxTexts[1].contains(QStringLiteral("flatwingshape.dxf")), qPrintable(boxTexts[1]));
        QVERIFY(!App_State()->dxfMode);

        boxTexts.clear();
        exportAnswer = false;
        App_State()->outputFolder = work.path();
        QFile::remove(work.path() + QStringLiteral("/flatwingshape.dxf"));
        QTest::mouseClick(Child<QToolButton>("printButton"), Qt::LeftButton);
        QCOMPARE(boxTexts.size(), 1);
        QVERIFY(!QFile::exists(work.path() + QStringLiteral("/flatwingshape.dxf")));
    }

    // The window shows the planform with its curves at once; the picture is kept
    // for a look by eye.
    void windowShowsContent()
    {
        Show_Dialog();
        const QImage shot = dialog->grab().toImage();
        shot.save(work.path() + QStringLiteral("/flatwingdialog.png"));
        const QString keep = qEnvironmentVariable("KORVANE_SHOT_DIR");
        if (!keep.isEmpty())
            shot.save(keep + QStringLiteral("/flatwingdialog.png"));
        const QImage editor = Editor()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int red = 0, green = 0;
        for (int y = 0; y < editor.height(); ++y)
            for (int x = 0; x < editor.width(); ++x) {
                const QRgb c = editor.pixel(x, y);
                red += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
                green += qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60;
            }
        QVERIFY2(red > 500, qPrintable(QString::number(red)));     // the two edges
        QVERIFY2(green > 500, qPrintable(QString::number(green))); // the control points

        // The summary counts the cells of the whole wing, and says so: 2 x 17 for
        // the template's centre rib and 17 ribs a side (a centre cell would make
        // one less).
        RecordingDevice device;
        Editor()->render(&device);
        const DesignData *d = Current_Design();
        const int cells = 2 * d->lastRib - d->firstRib;
        const QStringList texts = All_Texts(device.engine);
        QVERIFY2(texts.contains(QStringLiteral("Total number of cells: %1 ").arg(cells)), qPrintable(texts.join('|')));
        QVERIFY(!texts.join('|').contains(QStringLiteral("number of ribs")));
    }
};

KORVANE_TEST_MAIN(TestFlatWingDialog)
#include "tst_flatwingdialog.moc"
