// Times of the glide simulator: the computation of whole animations and the
// paint of one frame with a full trajectory.
#include "plumetta/wsuit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <gsl/gsl_errno.h>

#include <cstdio>

namespace {

double Animation_Ms(FlightModel &f, int &frames)
{
    frames = 0;
    f.frame_callback = [&frames] {
        ++frames;
        return true;
    };
    QElapsedTimer t;
    t.start();
    f.Animate_Flight();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    gsl_set_error_handler_off();
    QApplication app(argc, argv);

    {
        FlightModel f;
        int frames = 0;
        const double ms = Animation_Ms(f, frames);
        std::printf("default animation (no paint): %d frames, %zu states, %.1f ms\n", frames,
                    f.states.size(), ms);
    }
    {
        FlightModel f;
        f.area = 0; // free fall for the whole minute: the longest animation
        int frames = 0;
        const double ms = Animation_Ms(f, frames);
        std::printf("free-fall animation (no paint): %d frames, %zu states, %.1f ms\n", frames,
                    f.states.size(), ms);
    }
    {
        FlightModel f;
        f.x_range = 1e9;
        QElapsedTimer t;
        t.start();
        f.calculate_flight(300);
        std::printf("300 s glide from the start: %zu states, %.1f ms\n", f.states.size(),
                    t.nsecsElapsed() / 1e6);
    }
    {
        WSuit view;
        view.resize(1600, 1000);
        view.calculate_flight(60);
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&image); // first paint sets the plot size
        const int reps = 20;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < reps; ++i)
            view.render(&image);
        std::printf("one frame, 1600 x 1000, %zu states: %.2f ms\n", view.states.size(),
                    t.nsecsElapsed() / 1e6 / reps);
    }
    return 0;
}
