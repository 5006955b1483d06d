// Times of the glide simulator: the computation of whole animations and the
// paint of one frame with a full trajectory.
#include "benchreport.h"
#include "plumetta/wsuit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <gsl/gsl_errno.h>

#include <cstdio>

namespace {

// Counts frames through the model's own callback and returns the CPU time of the animation run
// alone. The callback holds a reference to the caller's counter and stays installed on the model
// afterwards, so that counter must outlive any later animation of the same model.
double Animation_Ms(FlightModel &f, int &frames)
{
    frames = 0;
    f.frame_callback = [&frames] {
        ++frames;
        return true;
    };
    const double t0 = bench::Thread_Ms();
    f.Animate_Flight();
    return bench::Thread_Ms() - t0;
}

} // namespace

int main(int argc, char **argv)
{
    // GSL's default handler aborts the process on a numeric error; with it off, GSL functions
    // return their error codes instead.
    gsl_set_error_handler_off();
    QApplication app(argc, argv);

    {
        // Each case builds its own model in its own block, so states and settings of one run can't
        // leak into the next.
        FlightModel f;
        int frames = 0;
        const double ms = Animation_Ms(f, frames);
        char note[64];
        std::snprintf(note, sizeof note, "(%d frames, %zu states)", frames, f.states.size());
        bench::At_Most("default animation (no paint)", ms, 250, "ms", note);
    }
    {
        FlightModel f;
        f.area = 0; // free fall for the whole minute: the longest animation
        int frames = 0;
        const double ms = Animation_Ms(f, frames);
        char note[64];
        std::snprintf(note, sizeof note, "(%d frames, %zu states)", frames, f.states.size());
        bench::At_Most("free-fall animation (no paint)", ms, 250, "ms", note);
    }
    {
        FlightModel f;
        f.x_range = 1e9;
        const double t0 = bench::Thread_Ms();
        // Called directly, without the animation around it, so there is no frame count to report
        // here.
        f.calculate_flight(300);
        const double ms = bench::Thread_Ms() - t0;
        char note[64];
        std::snprintf(note, sizeof note, "(%zu states)", f.states.size());
        bench::At_Most("300 s glide from the start", ms, 250, "ms", note);
    }
    {
        WSuit view;
        view.resize(1600, 1000);
        view.calculate_flight(60);
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&image); // first paint sets the plot size
        const int reps = 20;
        const double t0 = bench::Thread_Ms();
        for (int i = 0; i < reps; ++i)
            view.render(&image);
        char note[64];
        std::snprintf(note, sizeof note, "(%zu states)", view.states.size());
        // The mean over the 20 repaints, without the first one: 200 ms in total would report 10 ms
        // per frame.
        bench::At_Most("one frame, 1600 x 1000", (bench::Thread_Ms() - t0) / reps, 16, "ms", note);
    }
    return bench::Exit_Code();
}
