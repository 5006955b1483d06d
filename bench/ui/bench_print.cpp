// Times the printing of one page: the planform editor of the shipped template at
// a maximised window's size printed on A4 landscape into a PDF file (the print
// dialog answered by a hook), from the dialog's answer to the closed file.
#include "benchreport.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "geometry/ribairfoils.h"
#include "recompute/recompute.h"
#include "shape/flatwing.h"
#include "ui/dialogseam.h"
#include "ui/printwidget.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <gsl/gsl_errno.h>

int main(int argc, char **argv)
{
    gsl_set_error_handler_off();
    QApplication app(argc, argv);
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/template.ini");
    if (Read_Design_File(path, Current_Design()) != DesignReadStatus::Loaded) {
        std::printf("no template at %s\n", qPrintable(path));
        return 1;
    }
    Resample_Rib_Airfoils(Current_Design());
    Recalculate_Design(Current_Design());

    FlatWing editor;
    editor.resize(1900, 950);
    editor.Position_Planform(QPointF(60, 701));

    QTemporaryDir dir;
    // KORVANE_PRINT_PDF keeps the printed page, to compare two builds.
    const QString kept = qEnvironmentVariable("KORVANE_PRINT_PDF");
    const QString pdf = kept.isEmpty() ? dir.filePath(QStringLiteral("page.pdf")) : kept;
    double start = 0;
    Set_Print_Dialog_Hook([&](QPrinter &printer, const QString &) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        start = bench::Thread_Ms();
        return true;
    });
    double best = 1e9;
    for (int k = 0; k < 3; ++k) {
        const double w0 = bench::Wall_Ms();
        if (!Print_Widget(&editor)) {
            bench::Failed("print a page (planform editor)", "(nothing printed)");
            return bench::Exit_Code();
        }
        best = std::min(best, bench::Thread_Ms() - start);
        std::printf("  round %d: cpu %.1f ms, wall %.1f ms, %lld bytes\n", k + 1, bench::Thread_Ms() - start,
                    bench::Wall_Ms() - w0, QFileInfo(pdf).size());
    }
    bench::At_Most("print a page (planform editor, A4)", best, 1000, "ms", "(cpu, best of 3)");
    return bench::Exit_Code();
}
