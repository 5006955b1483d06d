// Frames per second of the main 3D view on the template at 1280 x 1024 (ghost
// mode over the inflated canopy, the inflated and the smooth canopy), and the
// time of a rebuild after a design change; frames per second of the textured
// canopy view of the graphic design at the same size. Run under Xvfb (./dev bench).
#include "benchreport.h"
#include "ui/designfileservice.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "geometry/ribairfoils.h"
#include "view3d/glwidget.h"
#include "view3d/nurbswidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <cstdio>
#include <gsl/gsl_errno.h>

namespace {
// A view with one frame drawn into its framebuffer and finished, without reading it back.
template <class View>
class Framed : public View {
public:
    void Frame()
    {
        this->makeCurrent();
        this->paintGL();
        this->context()->functions()->glFinish();
        this->doneCurrent();
    }
};
using BenchView = Framed<glWidget>;      // the main view
using BenchNurbs = Framed<NurbsWidget>;  // the textured canopy

// Frame rate (wall clock) and CPU time per frame, best of several rounds: the
// machine is shared, and the best round is the one least disturbed. The CPU
// time of this thread is the part of a frame that no other thread can share
// (our code and the driver's vertex and set-up stages); the process's CPU
// time adds the renderer's own threads.
struct FrameFigures {
    double fps = 0;
    double threadMs = 1e9;    // CPU time of this thread per frame
    double processMs = 1e9;   // CPU time of all threads per frame
};

template <typename View>
FrameFigures Frames_Per_Second(View &view, int frames, int rounds = 3)
{
    view.Frame();   // lists compiled
    FrameFigures best;
    for (int r = 0; r < rounds; ++r) {
        const double thread0 = bench::Thread_Ms(), process0 = bench::Process_Ms();
        QElapsedTimer timer;
        timer.start();
        for (int k = 0; k < frames; ++k)
            view.Frame();
        const double wall = std::max(timer.nsecsElapsed() / 1e6, 1e-3);
        best.fps = std::max(best.fps, frames * 1000.0 / wall);
        best.threadMs = std::min(best.threadMs, (bench::Thread_Ms() - thread0) / frames);
        best.processMs = std::min(best.processMs, (bench::Process_Ms() - process0) / frames);
    }
    return best;
}

void Report_Frames(const char *name, const FrameFigures &f, double target, const char *note)
{
    bench::At_Least(name, f.fps, target, "fps", note);
    bench::Info("  CPU per frame, drawing thread", f.threadMs, "ms");
    bench::Info("  CPU per frame, all threads", f.processMs, "ms");
}

// The load of the machine beside the figures: other builds slow the renderer's threads.
void Print_Load()
{
    double load[3] = {0, 0, 0};
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
            load[0] = load[1] = load[2] = 0;
        std::fclose(f);
    }
    std::printf("load average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::fflush(stdout);
}
}

int main(int argc, char **argv)
{
    gsl_set_error_handler_off();
    QApplication app(argc, argv);
    Set_Message_Box_Hook([](QMessageBox &) { return int(QMessageBox::Ok); });
    App_State()->programFolder = QDir::tempPath();

    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/template.ini");
    myOpenFile files;
    if (!files.Load_Design_File(bin)) {
        std::fprintf(stderr, "bench_view3d: cannot read %s\n", qPrintable(bin));
        return 1;
    }
    DesignData *design = Current_Design();
    Resample_Rib_Airfoils(design);
    Recalculate_Design(design);

    BenchView view;
    view.resize(1280, 1024);
    view.show();
    for (int k = 0; k < 20 && !view.context(); ++k)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!view.context() || !view.context()->isValid()) {
        std::fprintf(stderr, "bench_view3d: no GL context\n");
        return 1;
    }
    Print_Load();
    std::printf("GL: %s\n", reinterpret_cast<const char *>(view.context()->functions()->glGetString(GL_RENDERER)));

    struct Mode {
        const char *name;
        bool inflated;
        bool ghost;
    };
    const Mode modes[] = {{"ghost mode (inflated)", true, true}, {"inflated canopy", true, false},
                          {"smooth canopy", false, false}};
    for (const Mode &m : modes) {
        design->inflatedView = m.inflated;
        design->ghostView = m.ghost;
        view.ReInit_GL();
        const FrameFigures fps = Frames_Per_Second(view, 40);

        // A design change: the flag is found at the next paint, which rebuilds and draws.
        double rebuild = 1e9, build = 1e9;
        for (int k = 0; k < 5; ++k) {
            QElapsedTimer timer;
            timer.start();
            view.Create_All_Lists();
            build = std::min(build, timer.nsecsElapsed() / 1e6);
            design->rebuild3D = true;
            timer.restart();
            view.Frame();
            rebuild = std::min(rebuild, timer.nsecsElapsed() / 1e6);
        }
        char note[64];
        std::snprintf(note, sizeof note, "(%d facets)",
                      int(m.inflated ? view.Inflated_Facets().size() : view.Smooth_Facets().size()));
        const QByteArray name = QByteArray(m.name) + ", 1280 x 1024";
        Report_Frames(name.constData(), fps, m.ghost ? 30 : 60, note);
        bench::At_Most("  rebuild and first frame", rebuild, 20, "ms");
        bench::Info("  lists alone", build, "ms");
        // KORVANE_FRAME_DIR keeps a frame of each mode, to compare two builds.
        const QString frames = qEnvironmentVariable("KORVANE_FRAME_DIR");
        if (!frames.isEmpty())
            view.grabFramebuffer().save(frames + QLatin1Char('/') + QString::fromLatin1(m.name).replace(' ', '_') + ".png");
    }

    // The textured canopy with a texture of two colours over half of it.
    {
        view.hide();
        App_State()->outputFolder = QDir::tempPath();
        QImage painting(2048, 2048, QImage::Format_ARGB32);
        painting.fill(Qt::transparent);
        {
            QPainter p(&painting);
            p.fillRect(QRect(0, 0, 2048, 700), QColor(255, 0, 0));
            p.fillRect(QRect(0, 700, 1024, 500), QColor(0, 0, 255, 200));
        }
        const QString texture = QDir::tempPath() + QStringLiteral("/texture_image.png");
        painting.mirrored(false, true).save(texture);
        BenchNurbs nurbs;
        nurbs.resize(1280, 1024);
        QElapsedTimer timer;
        timer.start();
        nurbs.show();
        for (int k = 0; k < 20 && !nurbs.isValid(); ++k)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        nurbs.Frame();
        const double first = timer.nsecsElapsed() / 1e6;
        if (!nurbs.Texture_Ok()) {
            std::fprintf(stderr, "bench_view3d: texture not loaded\n");
            return 1;
        }
        const FrameFigures fps = Frames_Per_Second(nurbs, 40);
        const QString frames = qEnvironmentVariable("KORVANE_FRAME_DIR");
        if (!frames.isEmpty())
            nurbs.grabFramebuffer().save(frames + QStringLiteral("/textured.png"));
        char note[64];
        std::snprintf(note, sizeof note, "(%d columns)", nurbs.Net().spanCount);
        Report_Frames("textured canopy, 1280 x 1024", fps, 60, note);
        bench::At_Most("  show with texture and first frame", first, 300, "ms");
        // Shown again (the design dialog's canopy tab chosen again): the file is read anew.
        double again = 1e9;
        for (int k = 0; k < 3; ++k) {
            nurbs.hide();
            QCoreApplication::processEvents();
            timer.restart();
            nurbs.show();
            nurbs.Frame();
            again = std::min(again, timer.nsecsElapsed() / 1e6);
        }
        bench::At_Most("  shown again, best of 3", again, 100, "ms");
        QFile::remove(texture);
    }
    Print_Load();
    return bench::Exit_Code();
}
