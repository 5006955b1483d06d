#include "korvane_test.h"

#include "airfoildlg_fixture.h"

#include "airfoils/airfoilops.h"
#include "airfoils/editairfoilarea.h"
#include "airfoils/editairfoildialog.h"

#include <QRegularExpression>

#include <cmath>
#include <memory>

using namespace dlgtest;

// The morphing dialog: its controls, the result it leaves in the design's
// working airfoil, and its view.
class TestMorphAirfoil : public QObject {
    Q_OBJECT

    std::unique_ptr<EditAirFoilDialog> dialog;
    QPolygonF cambered;   // a 1000-point four-digit section with camber

    void Open(const QPolygonF &work)
    {
        dialog.reset(new EditAirFoilDialog());
        if (!work.isEmpty())
            dialog->Set_Work_Airfoil(work);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->morphwidget->repaint();
    }

    // The section's height: its highest point less its lowest.
    static double Height(const QPolygonF &p)
    {
        double lo = 1e9, hi = -1e9;
        for (const QPointF &q : p) {
            lo = std::min(lo, q.y());
            hi = std::max(hi, q.y());
        }
        return hi - lo;
    }

    // The thickness figure of the " Thickness = T  at  X %" text.
    static double Thickness_Figure(const QPolygonF &p)
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Thickness = ([-0-9.]+)")).match(Airfoil_Thickness_Text(p));
        return m.hasMatch() ? m.captured(1).toDouble() : -1;
    }

private slots:
    void initTestCase()
    {
        Arched_Design(30);
        cambered = Naca_Section(0.04, 0.4, 0.12, 500).mid(0, 1000);
        QCOMPARE(cambered.size(), 1000);
    }

    void cleanup() { dialog.reset(); }

    // Scale slider: thickness factor 1 + v/100 on every y; the text follows.
    void scaleSliderScalesTheThickness_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("x1.2") << 20;
        QTest::newRow("doubled") << 100;
        QTest::newRow("flat") << -100;
        QTest::newRow("mirrored") << -200;
    }
    void scaleSliderScalesTheThickness()
    {
        QFETCH(int, value);
        Open(cambered);
        DesignData *d = Current_Design();
        dialog->verticalSlider->setValue(value);
        QCOMPARE(dialog->FactorLabel->text(), QString::number(value));
        const QPolygonF &m = d->importAirfoil;
        QCOMPARE(m.size(), 1000);
        const double f = 1 + value / 100.0;
        for (int i = 0; i < 1000; ++i) {
            QCOMPARE(m[i].x(), cambered[i].x());
            QVERIFY(std::abs(m[i].y() - f * cambered[i].y()) < 1e-12);
        }
        QVERIFY(std::abs(Height(m) - std::abs(f) * Height(cambered)) < 1e-9);
        if (value == 20) {
            const double w = Thickness_Figure(cambered), t = Thickness_Figure(m);
            // A NACA 4412 measured across the chord: 12.019 % at 29.7 % of the chord
            // (its 12 % stand across the camber line), not its 12.79 % height.
            QVERIFY2(std::abs(w - 12.02) < 0.015, qPrintable(QString::number(w)));
            QVERIFY2(std::abs(t - 1.2 * w) < 0.011, qPrintable(QStringLiteral("%1 vs %2").arg(t).arg(w)));
        }
    }

    // A morph is the working airfoil at once, whether or not the view has painted it.
    void morphReachesTheRecordWithoutAPaint()
    {
        dialog.reset(new EditAirFoilDialog());   // never shown
        dialog->Set_Work_Airfoil(cambered);
        dialog->verticalSlider->setValue(20);
        const QPolygonF &m = Current_Design()->importAirfoil;
        QCOMPARE(m.size(), cambered.size());
        for (int i = 0; i < m.size(); i += 50)
            QVERIFY(std::abs(m[i].y() - 1.2 * cambered[i].y()) < 1e-12);
    }

    // Stretching the upper surface moves its highest point forward, the lower
    // surface and the thickness stay.
    void stretchMovesTheHighestPoint()
    {
        Open(cambered);
        DesignData *d = Current_Design();
        auto crest = [](const QPolygonF &p) {
            int top = 0;
            for (int i = 0; i < 500; ++i)
                if (p[i].y() > p[top].y())
                    top = i;
            return p[top].x();
        };
        dialog->topupSlider->setValue(40);
        QCOMPARE(dialog->topupLabel->text(), QStringLiteral("40"));
        const QPolygonF m = d->importAirfoil;
        // x -> x^1.4 on the upper surface: the crest moves to x^1.4.
        QVERIFY(std::abs(crest(m) - std::pow(crest(cambered), 1.4)) < 5e-3);
        QVERIFY(crest(m) < crest(cambered));
        for (int i = 600; i < 1000; i += 37)
            QCOMPARE(m[i], cambered[i]);
    }

    // "morph to symetric": y at station 1000 - i is -y at station i; pressing
    // again gives the same airfoil.
    void symmetricButtonGivesASymmetricSection()
    {
        Open(cambered);
        DesignData *d = Current_Design();
        QTest::mouseClick(dialog->symetricButton, Qt::LeftButton);
        const QPolygonF s = d->importAirfoil;
        QCOMPARE(s.size(), 1000);
        double worst = 0;
        for (int i = 1; i < 500; ++i)
            worst = std::max(worst, std::abs(s[1000 - i].y() + s[i].y()));
        QVERIFY2(worst < 1e-9, qPrintable(QString::number(worst)));
        QVERIFY(std::abs(s[0].y()) < 1e-9 && std::abs(s[500].y()) < 1e-9);
        // Camber is gone (a symmetric section's height is its thickness), the 12 % kept to a fraction of a percent.
        QVERIFY2(std::abs(Height(s) - 0.12) < 3e-3, qPrintable(QString::number(Height(s))));
        QVERIFY(std::abs(s[0].x() - 1) < 5e-3 && std::abs(s[500].x()) < 5e-3);

        QTest::mouseClick(dialog->symetricButton, Qt::LeftButton);
        QCOMPARE(d->importAirfoil, s);
        // The sliders then act on the symmetric section.
        dialog->verticalSlider->setValue(50);
        QVERIFY(std::abs(d->importAirfoil[250].y() - 1.5 * s[250].y()) < 1e-12);
    }

    // Ticking "has flap" alone changes nothing; the next change applies it.
    void flapAppliesAtTheNextChange()
    {
        Open(cambered);
        DesignData *d = Current_Design();
        QCOMPARE(dialog->Flap_Position(), 25);
        QCOMPARE(dialog->flapspinBox->value(), 25);
        const QPolygonF plain = d->importAirfoil;
        QTest::mouseClick(dialog->hasflapcheckBox, Qt::LeftButton);
        QVERIFY(dialog->hasflapcheckBox->isChecked());
        dialog->morphwidget->repaint();
        QCOMPARE(d->importAirfoil, plain);

        dialog->flapSlider->setValue(60);
        QCOMPARE(dialog->flapsliderLabel->text(), QStringLiteral("60"));
        const QPolygonF f = d->importAirfoil;
        // The trailing edge goes down by 60/1000/sqrt(2) chord, the nose stays.
        QVERIFY(std::abs((f[0].y() - plain[0].y()) - 0.06 / std::sqrt(2.0)) < 1e-12);
        QCOMPARE(f[500], plain[500]);
        // The hinge sits where the upper surface crosses x = 0.75.
        int k = 0;
        while (!(plain[k].x() >= 0.75 && plain[k + 1].x() <= 0.75))
            ++k;
        for (int i = k; i < 500; i += 7)
            QCOMPARE(f[i], plain[i]);
        QVERIFY(f[k - 5].y() != plain[k - 5].y());

        // A new hinge with the same deflection.
        dialog->flapspinBox->setValue(10);
        int k10 = 0;
        while (!(plain[k10].x() >= 0.9 && plain[k10 + 1].x() <= 0.9))
            ++k10;
        QCOMPARE(d->importAirfoil[k10 + 3], plain[k10 + 3]);
        QVERIFY(std::abs((d->importAirfoil[0].y() - plain[0].y()) - 0.06 / std::sqrt(2.0)) < 1e-12);
    }

    // Showing again resets every control; the flap position is the spin box's.
    void showResetsTheControls()
    {
        Open(cambered);
        dialog->verticalSlider->setValue(30);
        dialog->topupSlider->setValue(-20);
        dialog->flapspinBox->setValue(40);
        dialog->flapSlider->setValue(-50);
        dialog->hide();
        dialog->show();
        QCOMPARE(dialog->verticalSlider->value(), 0);
        QCOMPARE(dialog->topupSlider->value(), 0);
        QCOMPARE(dialog->flapspinBox->value(), 25);
        QCOMPARE(dialog->flapSlider->value(), 0);
        QCOMPARE(dialog->Flap_Position(), 25);
        QCOMPARE(dialog->Flap_Deflection(), 0);
        QCOMPARE(dialog->morphwidget->thicknessFactor, 1.0);
        QCOMPARE(dialog->morphwidget->upperStretch, 0.0);
    }

    // Without a working airfoil no control does anything.
    void withoutWorkingAirfoilNothingMoves()
    {
        Current_Design()->importAirfoil.clear();
        Open(QPolygonF());
        dialog->verticalSlider->setValue(40);
        dialog->topdownSlider->setValue(40);
        dialog->flapSlider->setValue(40);
        QTest::mouseClick(dialog->symetricButton, Qt::LeftButton);
        QCOMPARE(dialog->FactorLabel->text(), QStringLiteral("0"));
        QCOMPARE(dialog->topdownLabel->text(), QStringLiteral("0"));
        QCOMPARE(dialog->flapsliderLabel->text(), QStringLiteral("0"));
        QCOMPARE(dialog->morphwidget->thicknessFactor, 1.0);
        QVERIFY(dialog->morphwidget->Morphed_Airfoil().isEmpty());
        QVERIFY(Current_Design()->importAirfoil.isEmpty());
    }

    // Wheel zoom stays within 0.5..8; a right click restores the view.
    void wheelZoomAndRightClickReset()
    {
        Open(cambered);
        EditAirFoilArea *view = dialog->morphwidget;
        const QPointF at(view->width() / 2.0, view->height() / 2.0);
        auto wheel = [&](int delta) {
            QWheelEvent e(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &e);
        };
        wheel(120);
        QVERIFY(std::abs(view->Zoom() - std::pow(2.0, 1.0 / 8)) < 1e-12);
        for (int i = 0; i < 40; ++i)
            wheel(120);
        QCOMPARE(view->Zoom(), 8.0);
        for (int i = 0; i < 80; ++i)
            wheel(-120);
        QCOMPARE(view->Zoom(), 0.5);
        // Pan with the middle button, then restore with the right button.
        QTest::mousePress(view, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
        QMouseEvent move(QEvent::MouseMove, QPointF(130, 90), view->mapToGlobal(QPointF(130, 90)), Qt::NoButton,
                         Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::MiddleButton, Qt::NoModifier, QPoint(130, 90));
        QCOMPARE(view->Pan(), QPointF(30, -10));
        QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
        QCOMPARE(view->Zoom(), 1.0);
        QCOMPARE(view->Pan(), QPointF(0, 0));
    }

    // "exit" recomputes the design, raises both flags and hides.
    void exitRecomputes()
    {
        Open(cambered);
        DesignData *d = Current_Design();
        d->rebuild3D = d->riserChanged = false;
        d->ribChord[3] = -1;
        QTest::mouseClick(dialog->exitButton, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QVERIFY(d->rebuild3D && d->riserChanged);
        QVERIFY(d->ribChord[3] > 0);
    }
};

KORVANE_TEST_MAIN(TestMorphAirfoil)
#include "tst_morphairfoil.moc"
