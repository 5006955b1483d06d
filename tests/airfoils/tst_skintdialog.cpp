// The billow compensation dialog on the template design: the rib billow editor's
// markers, the reductions, "ok exit" with its log, Cancel/Escape/close, the nose
// line computed with the design, and the extension graphs.
#include "korvane_test.h"

#include "airfoils/skintdialog.h"
#include "airfoils/skintedit.h"
#include "airfoils/viewcross.h"
#include "geometry/billow.h"
#include "geometry/noseline.h"
#include "geometry/ribs3d.h"
#include "geometry/shapes.h"
#include "record/appstate.h"
#include "record/designdata.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "record/recordhelpers.h"
#include "geometry/ribairfoils.h"
#include "recompute/recompute.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <cstring>

namespace {

QByteArray Design_Bytes(const DesignData *d)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream s(&buffer);
    Prepare_Design_Stream(s);
    Write_Design(s, d);
    return bytes;
}

template <typename T, size_t N>
bool Same(const T (&a)[N], const T (&b)[N])
{
    return std::memcmp(a, b, sizeof(a)) == 0;
}

// The file bytes and the derived tables the dialog changes.
bool Same_Record(const DesignData *a, const DesignData *b)
{
    return Design_Bytes(a) == Design_Bytes(b) && Same(a->billowCompensationA, b->billowCompensationA)
        && Same(a->billowCompensationB, b->billowCompensationB)
        && Same(a->spanwiseBillowFactors, b->spanwiseBillowFactors) && Same(a->ribProfiles, b->ribProfiles)
        && Same(a->inflatedShape, b->inflatedShape) && Same(a->billowZonePoints, b->billowZonePoints)
        && a->noseLineStation == b->noseLineStation && a->noseLineBulge == b->noseLineBulge
        && a->billowRib == b->billowRib && a->rebuild3D == b->rebuild3D && a->riserChanged == b->riserChanged;
}

void Send_Mouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A left-button drag from the handle of marker a through the given x positions.
void Drag_Marker(SkintEdit *v, int a, const QList<double> &xs)
{
    v->layoutView();
    const QPointF from = Current_Design()->billowZonePoints[a];
    Send_Mouse(v, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    QPointF at = from;
    for (double x : xs) {
        at = QPointF(x, from.y());
        Send_Mouse(v, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    }
    Send_Mouse(v, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

void Wheel(QWidget *w, int delta)
{
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

int Colour_Count(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

}  // namespace

class TestSkintDialog : public QObject {
    Q_OBJECT

    DesignPtr pristine = DesignData::Create();

    static void Show(SkintDialog &dialog)
    {
        dialog.resize(1200, 800);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }

private slots:
    void initTestCase()
    {
        QString why;
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"),
                                  pristine.get(), &why),
                 DesignReadStatus::Loaded);
        Resample_Rib_Airfoils(pristine.get(), [](const QString &, const QString &) {});
        pristine->noseLineOn = true;
        // The cut a little behind the leading edge on the upper surface.
        pristine->billowZoneValues[3] = 420;
        Recalculate_Design(pristine.get());
        const QString work = qEnvironmentVariable("KORVANE_WORK_DIR");
        QVERIFY(!work.isEmpty());
        QVERIFY(QDir().mkpath(work));
        App_State()->outputFolder = work;
    }

    void init()
    {
        *Current_Design() = *pristine;
    }

    // Moving marker 2 changes the billow tables of the shown rib at once and the
    // inflated shape on release; the marker stays within its range.
    void markerTwoMovesTheCompensation()
    {
        DesignData *d = Current_Design();
        SkintDialog dialog;
        Show(dialog);
        SkintEdit *v = dialog.skintedit_widget;
        QCOMPARE(v->shownRib, 1);
        const DesignPtr before = DesignData::Create();
        *before = *d;
        const int r = v->shownRib;
        int lo = 0, hi = 0;
        QVERIFY(v->markerBounds(2, &lo, &hi));
        QVERIFY(d->billowZoneValues[2] > lo + 20);

        // Press on the handle and move it toward the opening: one move, no release.
        v->layoutView();
        const QPointF from = d->billowZonePoints[2];
        Send_Mouse(v, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(v->selectedMarker, 2);
        const double x = v->xOfStation(lo + 10);
        Send_Mouse(v, QEvent::MouseMove, QPointF(x, from.y()), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(d->billowZoneValues[2], v->stationAtX(x));
        QVERIFY(!Same(d->billowCompensationB[r], before->billowCompensationB[r]));
        QVERIFY(!Same(d->billowCompensationA[r], before->billowCompensationA[r]));
        // The tables are what a rebuild of the new markers gives.
        const DesignPtr rebuilt = DesignData::Create();
        *rebuilt = *before;
        rebuilt->billowZoneValues[2] = d->billowZoneValues[2];
        Build_3D_Ribs(rebuilt.get());
        QVERIFY(Same(d->billowCompensationA, rebuilt->billowCompensationA));
        // The inflated shape waits for the release.
        QVERIFY(Same(d->inflatedShape, before->inflatedShape));
        Send_Mouse(v, QEvent::MouseButtonRelease, QPointF(x, from.y()), Qt::LeftButton, Qt::NoButton);
        QVERIFY(!Same(d->inflatedShape, before->inflatedShape));
        Recalculate_Design(rebuilt.get());
        QVERIFY(Same(d->inflatedShape, rebuilt->inflatedShape));

        // Dragged far past its range, the marker stops at its bound.
        Drag_Marker(v, 2, {v->xOfStation(lo - 50), v->xOfStation(100)});
        QCOMPARE(d->billowZoneValues[2], lo);
        v->layoutView();
        QCOMPARE(d->billowZonePoints[2].x(), v->xOfStation(lo));
    }

    // Marker 4 dragged past the highest point stops at HI - 3; a press far from
    // every handle selects nothing; the arrow keys move the picked marker by 2 px.
    void markerRangesAndKeys()
    {
        DesignData *d = Current_Design();
        SkintDialog dialog;
        Show(dialog);
        SkintEdit *v = dialog.skintedit_widget;
        const int high = d->highStation[1];
        Drag_Marker(v, 4, {v->xOfStation(high), v->xOfStation(high + 100)});
        QCOMPARE(v->selectedMarker, 4);
        QCOMPARE(d->billowZoneValues[4], high - 3);

        v->layoutView();
        const QPointF far(v->xOfStation(d->leStation[1]), 0.85 * v->f);
        Send_Mouse(v, QEvent::MouseButtonPress, far, Qt::LeftButton, Qt::LeftButton);
        Send_Mouse(v, QEvent::MouseButtonRelease, far, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(v->selectedMarker, 0);
        const int m2 = d->billowZoneValues[2];
        QTest::keyClick(v, Qt::Key_Left);
        QCOMPARE(d->billowZoneValues[2], m2);

        Drag_Marker(v, 2, {});
        QCOMPARE(v->selectedMarker, 2);
        v->layoutView();
        const double x = d->billowZonePoints[2].x();
        QTest::keyClick(v, Qt::Key_Left);
        QCOMPARE(d->billowZoneValues[2], v->stationAtX(x - 2));
        QVERIFY(d->billowZoneValues[2] > m2);   // left is toward the lower trailing edge
        QCOMPARE(d->billowZonePoints[2].x(), x - 2);
    }

    // Three wheel steps down from 7 give 3.5, 1.75 and then 1, never less.
    void wheelExaggeration()
    {
        SkintDialog dialog;
        Show(dialog);
        SkintEdit *v = dialog.skintedit_widget;
        QCOMPARE(v->exaggeration, 7.0);
        for (double expected : {3.5, 1.75, 1.0}) {
            Wheel(v, -120);
            QCOMPARE(v->exaggeration, expected);
        }
        Wheel(v, 120);
        QCOMPARE(v->exaggeration, 1.5);
    }

    // The right button's tool tip: cell width, thickness and compensation in mm.
    void infoToolTip()
    {
        DesignData *d = Current_Design();
        SkintDialog dialog;
        Show(dialog);
        SkintEdit *v = dialog.skintedit_widget;
        const int s = 300;
        const QPointF at(v->xOfStation(s), 0.85 * v->f);
        Send_Mouse(v, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        QVERIFY(v->infoMode);
        QCOMPARE(v->cursorStation, s);
        const double mm = d->span * 0.5;   // model units to millimetres
        const QString expected = QStringLiteral(" W: %1 [mm] \n  H-Thick:%2 [mm] \n  B.C.: %3 [mm]")
                                     .arg(d->cellWidth[1] * mm, 4, 'f', 0)
                                     .arg(Profile_Thickness_At(d, 1, s) * mm, 4, 'f', 0)
                                     .arg(Billow_Compensation_At(d, 1, s) * mm, 3, 'f', 1);
        QCOMPARE(v->infoText, expected);
        Send_Mouse(v, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
        QVERIFY(!v->infoMode);
    }

    // Reductions out of range are brought into 0..99 at show; a slider step by
    // keyboard stores its value and rebuilds the tables.
    void reductions()
    {
        DesignData *d = Current_Design();
        d->billowFactorA = 150;
        d->billowFactorB = -3;
        SkintDialog dialog;
        Show(dialog);
        QCOMPARE(d->billowFactorA, 99.0);
        QCOMPARE(d->billowFactorB, 0.0);
        QCOMPARE(dialog.reduct_slider_up_Box->value(), 99);
        QCOMPARE(dialog.reduct_slider_dw_Box->value(), 0);
        QCOMPARE(dialog.up_pos->text(), QStringLiteral("99"));
        QCOMPARE(dialog.dw_pos->text(), QStringLiteral("0"));

        const DesignPtr before = DesignData::Create();
        *before = *d;
        dialog.reduct_slider_dw_Box->setFocus();
        QTest::keyClick(dialog.reduct_slider_dw_Box, Qt::Key_PageUp);
        const double stored = dialog.reduct_slider_dw_Box->value();
        QVERIFY(stored > 0);
        QCOMPARE(d->billowFactorB, stored);
        QCOMPARE(dialog.dw_pos->text(), QString::number(stored));
        QVERIFY(!Same(d->billowCompensationB, before->billowCompensationB));
        // Showing again fills the sliders without storing anything.
        dialog.reject();
        d->billowFactorA = 40;
        d->billowFactorB = 60;
        const DesignPtr expected = DesignData::Create();
        *expected = *d;
        Recalculate_Design(expected.get());
        Show(dialog);
        QCOMPARE(dialog.reduct_slider_up_Box->value(), 40);
        QCOMPARE(dialog.reduct_slider_dw_Box->value(), 60);
        QCOMPARE(d->billowFactorA, 40.0);
        QCOMPARE(d->billowFactorB, 60.0);
        QVERIFY(Same(d->billowCompensationB, expected->billowCompensationB));
    }

    // "ok exit": one log line per rib from the first to the last, flags set, the
    // edits kept.
    void okExitLogsEveryRib()
    {
        DesignData *d = Current_Design();
        const QString log = App_State()->outputFolder + QStringLiteral("/korvane.log");
        QFile::remove(log);
        SkintDialog dialog;
        Show(dialog);
        Drag_Marker(dialog.skintedit_widget, 2, {dialog.skintedit_widget->xOfStation(d->billowZoneValues[2] - 40)});
        const int marker = d->billowZoneValues[2];
        QVERIFY(marker != pristine->billowZoneValues[2]);
        QTest::mouseClick(dialog.acceptButton, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY(d->rebuild3D);
        QVERIFY(d->riserChanged);
        QCOMPARE(d->billowZoneValues[2], marker);

        QString expected;
        for (int i = d->firstRib; i <= d->lastRib; ++i)
            expected += QStringLiteral(" \n f_BCR:%1       rib:%2").arg(d->spanwiseBillowFactors[i], 0, 'f', 3).arg(i);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(f.readAll()), expected);
        QCOMPARE(expected.count(QStringLiteral("rib:")), d->lastRib - d->firstRib + 1);
    }

    // Cancel, Escape and the close button put back the record as it was before
    // the show, bit for bit, after markers, sliders and the switch were changed.
    void cancelRestores_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close button") << 2;
    }
    void cancelRestores()
    {
        QFETCH(int, how);
        DesignData *d = Current_Design();
        // Stale derived values: the show's recompute changes them.
        d->noseLineStation = 0;
        d->noseLineBulge = 0;
        const DesignPtr start = DesignData::Create();
        *start = *d;
        SkintDialog dialog;
        Show(dialog);
        SkintEdit *v = dialog.skintedit_widget;
        Drag_Marker(v, 2, {v->xOfStation(d->billowZoneValues[2] - 30)});
        Drag_Marker(v, 3, {v->xOfStation(d->billowZoneValues[3] + 30)});
        dialog.reduct_slider_up_Box->setValue(20);
        dialog.reduct_slider_dw_Box->setValue(70);
        QTest::mouseClick(dialog.billowcompBox, Qt::LeftButton, {}, QPoint(6, dialog.billowcompBox->height() / 2));
        QVERIFY(!d->noseLineOn);
        dialog.ribspinBox->setValue(5);
        QCOMPARE(d->billowRib, 5);
        QCOMPARE(v->shownRib, 5);
        QTest::mouseClick(dialog.crossviewcheckBox, Qt::LeftButton, {}, QPoint(6, dialog.crossviewcheckBox->height() / 2));
        QVERIFY(dialog.crossView && dialog.crossView->isVisible());
        QVERIFY(!Same_Record(d, start.get()));

        if (how == 0)
            QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.crossView->isVisible());
        QVERIFY(Same_Record(d, start.get()));
    }

    // The nose line is computed with the design: a plain recompute gives what the
    // dialog leaves after showing and after the cut marker was dragged; it is 0
    // with the nose line switched off.
    void noseLineComputedWithTheDesign()
    {
        DesignData *d = Current_Design();
        QVERIFY(d->noseLineOn);
        const int cut = d->billowZoneValues[3];
        QVERIFY(cut >= d->highStation[1] && cut <= d->leStation[1] - 3);
        QCOMPARE(d->noseLineStation, cut);
        QVERIFY(d->noseLineBulge > 0);
        QVERIFY(std::isfinite(d->noseLineBulge));
        // Within reason: a few per cent of the bulge height of rib 1's cell.
        QVERIFY(d->noseLineBulge < d->cellWidth[1] * 0.5);

        SkintDialog dialog;
        Show(dialog);
        (void)dialog.grab();
        QCOMPARE(d->noseLineStation, pristine->noseLineStation);
        QCOMPARE(d->noseLineBulge, pristine->noseLineBulge);

        SkintEdit *v = dialog.skintedit_widget;
        Drag_Marker(v, 3, {v->xOfStation(cut + 40)});
        QCOMPARE(d->noseLineStation, d->billowZoneValues[3]);
        const DesignPtr plain = DesignData::Create();
        *plain = *d;
        Recalculate_Design(plain.get());
        QCOMPARE(d->noseLineStation, plain->noseLineStation);
        QCOMPARE(d->noseLineBulge, plain->noseLineBulge);

        d->noseLineOn = false;
        Recalculate_Design(d);
        QCOMPARE(d->noseLineStation, 0);
        QCOMPARE(d->noseLineBulge, 0.0);
    }

    // A cut marker outside the walked stations (from a file), or an airfoil too
    // short for the walk, gives a nose line within the airfoil or none.
    void noseLineGuards_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("points");
        QTest::newRow("cut behind the leading edge") << 990 << 1000;
        QTest::newRow("cut at the trailing edge") << 0 << 1000;
        QTest::newRow("cut negative") << -500 << 1000;
        QTest::newRow("short airfoil") << 300 << 12;
    }
    void noseLineGuards()
    {
        QFETCH(int, cut);
        QFETCH(int, points);
        DesignData *d = Current_Design();
        d->billowZoneValues[3] = cut;
        if (points < STATIONS)
            d->ribAirfoils[1].resize(points);
        computeNoseLine(d);
        const int L = d->leStation[d->firstRib];
        QVERIFY(std::isfinite(d->noseLineBulge));
        if (points < STATIONS) {
            QCOMPARE(d->noseLineStation, 0);
            QCOMPARE(d->noseLineBulge, 0.0);
        } else {
            QVERIFY(d->noseLineStation > L / 2 && d->noseLineStation <= L);
            const int allowed = qBound(int(d->highStation[1]), cut, d->leStation[1] - 3);
            QCOMPARE(d->noseLineStation, qBound(L / 2 + 1, allowed, L));
        }
        // The outline check reads only points that exist.
        const QPolygonF outline = exaggeratedOffsetCurve(d, 1, 'D', 1, d->ribAirfoils[1]);
        QCOMPARE(outline.size(), d->ribAirfoils[1].size());
        QVERIFY(noseIsClean(outline, 3));
        QVERIFY(noseIsClean(outline, int(outline.size()) + 4));
        QVERIFY(noseIsClean(QPolygonF(), 500));
        // The dialog paints it all.
        SkintDialog dialog;
        Show(dialog);
        (void)dialog.grab();
    }

    // The offset curve: 2.5 x the quantity along the left normal, the last point
    // only scaled.
    void offsetCurve()
    {
        DesignData *d = Current_Design();
        QPolygonF axis;
        for (int i = 0; i < STATIONS; ++i)
            axis << QPointF(1000 - i, 0);
        const QPolygonF r = exaggeratedOffsetCurve(d, 3, 'R', 1, axis);
        QCOMPARE(r.size(), STATIONS);
        for (int s : {100, 300, 700}) {
            QCOMPARE(r[s].x(), axis[s].x());
            // Going toward -x the left normal points to -y.
            QVERIFY(qAbs(r[s].y() + 2.5 * Billow_Compensation_At(d, 3, s)) < 1e-12);
        }
        QCOMPARE(r.last(), axis.last());
        const QPolygonF empty = exaggeratedOffsetCurve(d, 3, 'H', 7, QPolygonF());
        QCOMPARE(empty, QPolygonF() << QPointF(0, 0));
    }

    // The extension graphs: 10-station steps on each side of rib 1's leading edge,
    // the compensation in per cent of the cell width.
    void extensionGraphs()
    {
        DesignData *d = Current_Design();
        SkintDialog dialog;
        Show(dialog);
        QTest::mouseClick(dialog.crossviewcheckBox, Qt::LeftButton, {}, QPoint(6, dialog.crossviewcheckBox->height() / 2));
        ViewCross *g = dialog.crossView;
        QVERIFY(g && g->isVisible());
        g->resize(1024, 768);
        const QImage image = g->grab().toImage();
        const int L = d->leStation[1];
        QCOMPARE(g->theory.size(), (L + 9) / 10);
        QCOMPARE(g->upper.size(), (L + 9) / 10);
        QCOMPARE(g->lower.size(), (STATIONS - L + 9) / 10);
        QCOMPARE(g->compensation.size(), L);
        const int s = 250;
        const double percent = 2 * Billow_Compensation_At(d, 1, s) / d->cellWidth[1] * 100;
        QVERIFY(percent > 1 && percent < 15);
        QVERIFY(qAbs(g->compensation[s].y() - g->yOfPercent(percent)) < 1e-9);
        QVERIFY(qAbs(g->upper[25].y() - g->yOfPercent(Surface_Extension_Percent(250, d))) < 1e-9);
        QVERIFY(Colour_Count(image) > 5);
        image.save(qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/viewcross.png"));
        QTest::mouseClick(dialog.crossviewcheckBox, Qt::LeftButton, {}, QPoint(6, dialog.crossviewcheckBox->height() / 2));
        QVERIFY(!g->isVisible());
    }

    // The dialog at its start size and larger: every control shows, the view
    // draws, and the picture is kept for a look.
    void screenshot_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("start size") << QSize(912, 740);
        QTest::newRow("large") << QSize(1600, 1000);
    }
    void screenshot()
    {
        QFETCH(QSize, size);
        SkintDialog dialog;
        dialog.resize(size);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Billow compensation"));
        const QImage image = dialog.grab().toImage();
        QVERIFY(Colour_Count(image) > 10);
        image.save(qEnvironmentVariable("KORVANE_WORK_DIR")
                   + QStringLiteral("/skintdialog-%1x%2.png").arg(size.width()).arg(size.height()));
        // The labels hold their texts.
        for (QWidget *w : std::initializer_list<QWidget *>{dialog.label, dialog.label_2, dialog.label_3,
                                                           dialog.billowcompBox, dialog.crossviewcheckBox}) {
            QVERIFY2(w->sizeHint().width() <= w->width(),
                     qPrintable(QStringLiteral("%1: %2 > %3").arg(w->objectName()).arg(w->sizeHint().width()).arg(w->width())));
            QVERIFY2(w->geometry().right() < dialog.skintedit_widget->width(), qPrintable(w->objectName()));
        }
        // With no design airfoil the view stays blank.
        Current_Design()->ribAirfoils[0].clear();
        (void)dialog.grab();
    }
};

KORVANE_TEST_MAIN(TestSkintDialog)
#include "tst_skintdialog.moc"
