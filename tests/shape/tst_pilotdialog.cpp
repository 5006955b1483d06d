// The pilot position: the percentage and the displacement in metres converted
// both ways, and the "Pilot position" window driven by typing, exit and close.

#include "korvane_test.h"

#include "shape/pilotdialog.h"
#include "record/designdata.h"
#include "record/designdefaults.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"
#include "geometry/ribairfoils.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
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

// The stored record and the derived values the window's view refreshes.
QByteArray Whole_Record(const DesignData *d)
{
    QByteArray out = Record_Bytes(d);
    Append_Raw(out, d->calagePercent);
    Append_Raw(out, d->pilotDisplacement);
    Append_Raw(out, d->pilotPoint);
    Append_Raw(out, d->liftCentre);
    Append_Raw(out, d->rowStations);
    Append_Raw(out, d->rebuild3D);
    Append_Raw(out, d->riserChanged);
    Append_Raw(out, d->flatArea);
    out.append(reinterpret_cast<const char *>(d->ribProfiles), sizeof(d->ribProfiles));
    return out;
}

DesignPtr Template_Design(int cells)
{
    DesignPtr d = DesignData::Create();
    if (Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d.get())
        != DesignReadStatus::Loaded)
        return nullptr;
    Resample_Rib_Airfoils(d.get());
    if (cells != d->cellCount) {
        d->cellCount = cells;
        Set_Cell_Count_Layout(d.get());
        Reset_Row_Stations(d.get());
        Default_Transition_Ribs(d.get());
    }
    Recalculate_Design(d.get());
    // The pilot point as the 3D view leaves it at its every paint.
    Pilot_Point(d.get());
    return d;
}

enum class Way { Exit, Close, Escape };

} // namespace

Q_DECLARE_METATYPE(Way)

class TestPilotDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<PilotDialog> dialog;

    QLineEdit *Edit() { return dialog->findChild<QLineEdit *>(QStringLiteral("pilotdisplacementEdit")); }
    MidLineView *View() { return dialog->findChild<MidLineView *>(QStringLiteral("pilotwidget")); }

    void Show_Dialog()
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

private slots:
    void init()
    {
        DesignPtr d = Template_Design(34);
        QVERIFY(d);
        *Current_Design() = *d;
        dialog = std::make_unique<PilotDialog>();
    }
    void cleanup() { dialog.reset(); }

    // Set_Pilot_Displacement then Pilot_Displacement_Percent gives the percentage
    // back; the stored displacement is that share of the first rib's chord in metres.
    void roundTrip_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<double>("percent");
        for (int cells : {34, 33}) {
            for (double p : {0.0, 25.0, 25.5, 33.3333333, 100.0, -7.25, 140.0})
                QTest::addRow("%d cells, %g %%", cells, p) << cells << p;
        }
    }
    void roundTrip()
    {
        QFETCH(int, cells);
        QFETCH(double, percent);
        DesignPtr d = Template_Design(cells);
        QVERIFY(d);
        QCOMPARE(int(d->firstRib), cells % 2 == 1 ? 1 : 0);
        Set_Pilot_Displacement(d.get(), percent);
        // The first rib's chord in metres, by hand: model units of a 1000-unit half span.
        const double chord = d->ribChord[d->firstRib] * (d->span / 2) / 1000;
        QVERIFY(chord > 1);
        QVERIFY(std::fabs(d->pilotDisplacement - chord * percent / 100) < 1e-12);
        QVERIFY(std::fabs(Pilot_Displacement_Percent(d.get()) - percent) < 1e-12);
    }

    // A first rib outside the rib slots leaves the displacement as it was.
    void setWithBadFirstRib()
    {
        DesignPtr d = Template_Design(34);
        d->pilotDisplacement = 0.7;
        d->firstRib = -1;
        Set_Pilot_Displacement(d.get(), 30);
        QCOMPARE(d->pilotDisplacement, 0.7);
    }

    // Showing the window and leaving it without typing changes nothing, even when
    // the percentage does not fit two decimals.
    void showAndLeaveChangesNothing_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("close") << Way::Close;
        QTest::newRow("Escape") << Way::Escape;
    }
    void showAndLeaveChangesNothing()
    {
        QFETCH(Way, way);
        DesignData *d = Current_Design();
        d->calagePercent = 27.3456;
        Set_Pilot_Displacement(d, 27.3456);
        Pilot_Point(d);
        const QByteArray before = Whole_Record(d);
        Show_Dialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Pilot position"));
        QCOMPARE(dialog->size(), QSize(610, 700));
        QCOMPARE(Edit()->text(), QStringLiteral("27.35"));
        View()->repaint();
        if (way == Way::Close)
            dialog->close();
        else
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(Whole_Record(d) == before);
    }

    // What is typed is stored at once (a decimal point only; anything else is 0);
    // "exit" raises both change flags, the close button none.
    void typing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::newRow("25.5") << QStringLiteral("25.5") << 25.5;
        QTest::newRow("decimal comma") << QStringLiteral("25,5") << 0.0;
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("letters") << QStringLiteral("abc") << 0.0;
        QTest::newRow("inf") << QStringLiteral("inf") << 0.0;
        QTest::newRow("nan") << QStringLiteral("nan") << 0.0;
        QTest::newRow("negative") << QStringLiteral("-3") << -3.0;
    }
    void typing()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        DesignData *d = Current_Design();
        Show_Dialog();
        d->rebuild3D = d->riserChanged = false;
        Edit()->clear();
        Edit()->setText(QStringLiteral("31"));
        QCOMPARE(d->calagePercent, 31.0);
        Edit()->selectAll();
        if (typed.isEmpty())
            QTest::keyClick(Edit(), Qt::Key_Backspace);
        else
            QTest::keyClicks(Edit(), typed);
        QCOMPARE(d->calagePercent, stored);
        QVERIFY(std::fabs(Pilot_Displacement_Percent(d) - stored) < 1e-9);
        QVERIFY(!d->rebuild3D && !d->riserChanged);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("exitButton")), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QVERIFY(d->rebuild3D && d->riserChanged);
    }

    // A first rib of no chord has no percentage: the edit shows nothing, not "inf".
    void zeroChordShowsNothing()
    {
        DesignData *d = Current_Design();
        d->ribChord[d->firstRib] = 0;
        d->pilotDisplacement = 0.5;
        Show_Dialog();
        QCOMPARE(Edit()->text(), QString());
        QCOMPARE(d->pilotDisplacement, 0.5);
    }

    // The wheel keeps the zoom within 0.25 .. 8, a left click brings back the view
    // the window opened with, the middle button pans.
    void viewControls()
    {
        Show_Dialog();
        View()->repaint();
        const double fittedZoom = View()->Zoom();
        const QPointF fittedPan = View()->Pan();
        auto wheel = [this](int delta, int times) {
            for (int k = 0; k < times; ++k) {
                QWheelEvent e(QPointF(100, 100), View()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(View(), &e);
            }
        };
        wheel(120, 100);
        QCOMPARE(View()->Zoom(), 8.0);
        wheel(-120, 200);
        QCOMPARE(View()->Zoom(), 0.25);
        auto mouse = [this](QEvent::Type type, QPointF at, Qt::MouseButton b, Qt::MouseButtons held) {
            QMouseEvent e(type, at, View()->mapToGlobal(at), b, held, Qt::NoModifier);
            QApplication::sendEvent(View(), &e);
        };
        mouse(QEvent::MouseButtonPress, QPointF(50, 50), Qt::MiddleButton, Qt::MiddleButton);
        mouse(QEvent::MouseMove, QPointF(60, 45), Qt::NoButton, Qt::MiddleButton);
        mouse(QEvent::MouseButtonRelease, QPointF(60, 45), Qt::MiddleButton, Qt::NoButton);
        QCOMPARE(View()->Pan(), fittedPan + QPointF(10, -5));
        // A left click puts back the view the window opened with.
        mouse(QEvent::MouseButtonPress, QPointF(50, 50), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(View()->Zoom(), fittedZoom);
        QCOMPARE(View()->Pan(), fittedPan);
    }

    // The window shows the profile at once; the picture is kept for a look by eye.
    void windowShowsContent()
    {
        Show_Dialog();
        const QImage shot = dialog->grab().toImage();
        const QString keep = qEnvironmentVariable("KORVANE_SHOT_DIR");
        if (!keep.isEmpty())
            shot.save(keep + QStringLiteral("/pilotdialog.png"));
        const QImage view = View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int grey = 0;
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x)
                grey += view.pixel(x, y) == qRgb(128, 128, 128) || view.pixel(x, y) == qRgb(160, 160, 164);
        QVERIFY2(grey > 1000, qPrintable(QString::number(grey)));   // the profile
    }
};

KORVANE_TEST_MAIN(TestPilotDialog)
#include "tst_pilotdialog.moc"
