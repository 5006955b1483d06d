// Drag speed of the graphic design widgets on the template: one mouse move of a
// point of a 27-point design curve with the repaint it asks for, one middle-drag
// step and one wheel step of the colour-region painter with their repaints; and
// the region build and the texture image. Run under Xvfb (./dev bench).
#include "benchreport.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "geometry/ribairfoils.h"
#include "recompute/recompute.h"
#include "ui/dialogseam.h"
#include "geometry/surfacemap.h"
#include "view3d/colorregions.h"
#include "geometry/designcurve.h"
#include "view3d/designimage.h"
#include "view3d/editsplineup.h"
#include "view3d/pattspline.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cstdio>
#include <functional>
#include <gsl/gsl_errno.h>

namespace {

// sendEvent delivers the event synchronously, so the widget's handler has finished when this
// returns and the time of the step includes it. The global position is derived from the local one,
// so the two agree.
void Send_Mouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// Best time in ms of one step (the event and the repaint it asks for) over several rounds.
double Step_Time(QWidget *w, int steps, const std::function<void(int)> &step)
{
    // Each round yields the mean of its steps and the lowest mean is kept. repaint() paints at
    // once, where update() would only queue a paint that falls outside the timed span.
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int k = 0; k < steps; ++k) {
            step(k);
            w->repaint();
        }
        best = std::min(best, timer.nsecsElapsed() / 1e6 / steps);
    }
    return best;
}

void Report(const char *what, double ms, double target)
{
    bench::At_Most(what, ms, target, "ms", "(wall, best of 5 rounds)");
}

} // namespace

int main(int argc, char **argv)
{
    // GSL's default error handler aborts the process; switched off, a failing routine returns a
    // status to its caller instead.
    gsl_set_error_handler_off();
    QApplication app(argc, argv);
    // Nobody sits at the bench to click, so the hook answers with Ok.
    Set_Message_Box_Hook([](QMessageBox &) { return int(QMessageBox::Ok); });
    // The regions file and the output folder point into a temporary directory that is removed with
    // `work` at the end of main.
    QTemporaryDir work;
    App_State()->regionsPath = work.path() + QStringLiteral("/wing.cnp");
    App_State()->outputFolder = work.path();

    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/template.ini");
    DesignData *d = Current_Design();
    QString why;
    if (Read_Design_File(bin, d, &why) != DesignReadStatus::Loaded) {
        std::fprintf(stderr, "bench_designwidgets: cannot read %s: %s\n", qPrintable(bin), qPrintable(why));
        return 1;
    }
    // The curve points below are computed from the rib positions and lower edges of the design, so
    // both steps come before them.
    Resample_Rib_Airfoils(d);
    Recalculate_Design(d);

    // A curve of 27 points across the upper layout.
    DesignCurve curve;
    Init_Design_Curve(curve, 0);
    curve.userPointCount = 27;
    for (int i = 0; i < 27; ++i) {
        // 27 points make 26 equal intervals: i = 0 falls on the position of rib 0 and i = 26 on
        // that of lastRib.
        const double x = d->ribPosition[0] + (d->ribPosition[d->lastRib] - d->ribPosition[0]) * i / 26.0;
        // The offset alternates between 0.40 and 0.45 of the arc length, so the points zigzag and
        // the curve is not a straight line.
        curve.userPoints[i] = QPointF(x, d->ribLowerEdge[0] - (0.4 + 0.05 * (i % 2)) * Side_Origin_Arc_Length(d, 0, 0));
    }
    Build_Design_Curve(d, curve);
    // The design holds its own copy of the curve, so the curve has to be built before this
    // assignment.
    d->designCurves = {curve};
    d->designSide = 0;

    EditSplineUP editor;
    editor.resize(1280, 900);
    // Shown and painted once ahead of the timing, so the cost of the first paint stays out of the
    // drag figure.
    editor.show();
    QCoreApplication::processEvents();
    editor.repaint();
    editor.Set_Current_Spline(0);
    // Index 13 is the middle of points 0..26. The press must land on its widget position for the
    // moves to drag it.
    const QPointF start = editor.To_Widget(editor.Edit_Curve().userPoints[13]);
    Send_Mouse(&editor, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Offsets run from -5 to 4 pixels around the press point, so the point never drifts away. Each
    // move differs from the one before, also between rounds, where k = 39 gives 4 and k = 0 gives
    // -5. A move carries no button of its own, just the held left one.
    const double drag = Step_Time(&editor, 40, [&](int k) {
        Send_Mouse(&editor, QEvent::MouseMove, start + QPointF(0, (k % 10) - 5), Qt::NoButton, Qt::LeftButton);
    });
    Send_Mouse(&editor, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    Report("curve editor: point drag step, 27 points", drag, 16);

    QElapsedTimer timer;
    // The region build is timed once, without rounds, and apart from any painting.
    timer.start();
    ColorRegionSet set;
    Build_Color_Regions(d, d->designCurves, set);
    const double build = timer.nsecsElapsed() / 1e6;

    PattSpline painter;
    painter.resize(1280, 900);
    painter.show();
    QCoreApplication::processEvents();
    painter.Reset_Region_Colors();
    const QPointF middle(600, 400);
    Send_Mouse(&painter, QEvent::MouseButtonPress, middle, Qt::MiddleButton, Qt::MiddleButton);
    const double pan = Step_Time(&painter, 40, [&](int k) {
        Send_Mouse(&painter, QEvent::MouseMove, middle + QPointF((k % 10) - 5, 0), Qt::NoButton, Qt::MiddleButton);
    });
    Send_Mouse(&painter, QEvent::MouseButtonRelease, middle, Qt::MiddleButton, Qt::NoButton);
    // Even steps turn the wheel by -120 and odd ones by 120. With 20 steps a round has ten of
    // each, so the turns cancel and the zoom has no net wheel travel to build up.
    const double wheel = Step_Time(&painter, 20, [&](int k) {
        QWheelEvent e(middle, painter.mapToGlobal(middle), QPoint(), QPoint(0, k % 2 ? 120 : -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&painter, &e);
    });
    Report("colour regions: middle-drag step", pan, 16);
    Report("colour regions: wheel step", wheel, 16);
    char regions[32];
    std::snprintf(regions, sizeof regions, "(%d regions)", int(set.screenRegions.size()));
    bench::At_Most("colour regions: build of all cells", build, 250, "ms", regions);

    timer.restart();
    // The call stands inside the condition, so the timer restarted above covers the whole of it,
    // and a failure ends the bench before a figure is reported.
    if (!Create_DesignImage(*App_State(), &why)) {
        std::fprintf(stderr, "bench_designwidgets: %s\n", qPrintable(why));
        return 1;
    }
    bench::At_Most("texture image painted and written", timer.nsecsElapsed() / 1e6, 1000, "ms");
    return bench::Exit_Code();
}
