// Times what the base-line editor does per mouse move of a control point (the
// node's position change with its live flat-shape derivation) and per repaint of
// the view at a screen's size, on the shipped template.
// Prints the median and the slowest of the timed runs.

#include "shape/facewidget.h"
#include "benchreport.h"
#include "shape/frontviewdialog.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "geometry/ribairfoils.h"
#include "recompute/recompute.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gsl/gsl_errno.h>
#include <vector>

namespace {

void Time(const char *name, int runs, double targetMs, const std::function<void(int)> &work)
{
    double worst = 0;
    const double median = bench::Median_Thread_Ms(runs, work, &worst);
    char note[64];
    std::snprintf(note, sizeof note, "(cpu median; max %.3f ms)", worst);
    bench::At_Most(name, median, targetMs, "ms", note);
}

} // namespace

int main(int argc, char **argv)
{
    gsl_set_error_handler_off();
    QApplication app(argc, argv);

    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/template.ini");
    if (!QFile::exists(program) || Read_Design_File(program, Current_Design()) != DesignReadStatus::Loaded) {
        std::printf("no template at %s\n", qPrintable(program));
        return 1;
    }
    Resample_Rib_Airfoils(Current_Design());
    Recalculate_Design(Current_Design());

    FrontViewDialog dialog;
    dialog.resize(1280, 1000);
    dialog.show();
    FaceWidget *view = dialog.View();
    fNode *node = view->Node(2);
    const QPointF home = node->pos();

    // A drag step: the node's new position runs the handles, the curve and the
    // record's flat shape and base line (target: a mouse move every 16 ms).
    Time("drag step (node 2)", 400, 2.0, [&](int k) { node->setPos(home + QPointF(k % 40, -(k % 30))); });
    Time("drag step (node 0, pinned)", 400, 6.0, [&](int k) { view->Node(0)->setPos(QPointF(k % 40 + 1, 100)); });

    // A repaint of the whole view, figures and areas included.
    QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    Time("repaint (1280 x 1000)", 100, 16.0, [&](int) {
        QPainter p(&image);
        view->render(&p);
    });
    return bench::Exit_Code();
}
