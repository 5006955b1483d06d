#include "ui/printwidget.h"

#include "ui/dialogseam.h"

#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QWidget>

bool Print_Widget(QWidget *widget)
{
    // A widget without an area has nothing to scale onto the page.
    if (!widget || widget->width() <= 0 || widget->height() <= 0)
        return false;

    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setColorMode(QPrinter::GrayScale);

    if (!Ask_Print(widget, printer, QStringLiteral("Print this page ?  ")))
        return false;

    QPainter painter;
    if (!painter.begin(&printer)) {
        QMessageBox box(widget);
        box.setIcon(QMessageBox::Warning);
        box.setText(QObject::tr("The page could not be printed."));
        if (printer.outputFormat() == QPrinter::PdfFormat)
            box.setInformativeText(QObject::tr("The file %1 cannot be written.").arg(printer.outputFileName()));
        box.setStandardButtons(QMessageBox::Ok);
        Exec_Message_Box(box);
        return false;
    }
    // The widget paints into a picture that is played back on the printer, so
    // that its lines and texts reach the page as vectors. Rendered straight onto a
    // printer, the toolkit would first paint it into an image of the page at the
    // printer's resolution (seconds a page, and a large file).
    QPicture picture;
    {
        QPainter recorder(&picture);
        widget->render(&recorder, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const double scale = qMin(page.width() / widget->width(), page.height() / widget->height());
    painter.translate(int(paper.x()) + int(page.width() / 2), int(paper.y()) + int(page.height() / 2));
    painter.scale(scale, scale);
    painter.translate(-(widget->width() / 2), -(widget->height() / 2));
    // A picture plays back scaled from its own resolution to the printer's.
    painter.scale(double(picture.logicalDpiX()) / printer.logicalDpiX(),
                  double(picture.logicalDpiY()) / printer.logicalDpiY());
    painter.drawPicture(0, 0, picture);
    return painter.end();
}
