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

template <typename View>
double Frames_Per_Second(View &view, int frames)
{
    view.Frame();   // lists compiled
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < frames; ++k)
        view.Frame();
    return frames * 1000.0 / std::max<qint64>(timer.elapsed(), 1);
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
        const double fps = Frames_Per_Second(view, 40);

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
        bench::At_Least(name.constData(), fps, m.ghost ? 30 : 60, "fps", note);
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
        const double fps = Frames_Per_Second(nurbs, 40);
        const QString frames = qEnvironmentVariable("KORVANE_FRAME_DIR");
        if (!frames.isEmpty())
            nurbs.grabFramebuffer().save(frames + QStringLiteral("/textured.png"));
        char note[64];
        std::snprintf(note, sizeof note, "(%d columns)", nurbs.Net().spanCount);
        bench::At_Least("textured canopy, 1280 x 1024", fps, 60, "fps", note);
        bench::At_Most("  show with texture and first frame", first, 150, "ms");
        QFile::remove(texture);
    }
    return bench::Exit_Code();
}
