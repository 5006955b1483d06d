/*
 * Paints the coloured regions of the application state into a square ARGB image and saves it as a
 * PNG. Create_DesignImage stops at an empty output folder; otherwise it passes the polygons,
 * colours and extents to Paint_Design_Image and the result to the image writer. Texture_Polygon
 * swaps the axes of each outline on the way.
 */
#include "view3d/designimage.h"

#include "record/appstate.h"

#include <QImageWriter>
#include <QPainter>

#include <algorithm>

QPolygon Texture_Polygon(const QPolygonF &outline)
{
    QPolygon out;
    out.reserve(outline.size());
    for (const QPointF &p : outline) {
        const int code = qRound(p.x()), station = qRound(p.y());
        // Dropping a point joins its neighbours directly: (10,997), (10,999), (20,999), (20,997)
        // becomes (997,10), (997,20).
        if (station > 998)
            continue;
        out << QPoint(station, code);
    }
    return out;
}

QImage Paint_Design_Image(const QList<QPolygonF> &outlines, const QList<QColor> &colors, qint32 layoutWidth,
                          qint32 layoutHeight)
{
    QImage image(DESIGN_IMAGE_SIZE, DESIGN_IMAGE_SIZE, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Without extents there is nothing to scale onto the image: it stays transparent.
    if (layoutWidth <= 0 || layoutHeight <= 0)
        return image;
    {
        QPainter painter(&image);
        // The axes are swapped, so x is scaled by the layout height and y by the width: with a
        // height of 1000, station 500 lands at x 1024.
        painter.scale(float(DESIGN_IMAGE_SIZE) / float(layoutHeight), float(DESIGN_IMAGE_SIZE) / float(layoutWidth));
        painter.setPen(Qt::NoPen);
        // Outlines and colours pair by index; surplus entries of the longer list are not painted.
        const int n = int(std::min(colors.size(), outlines.size()));
        for (int i = 0; i < n; ++i) {
            if (!colors[i].isValid())
                continue;
            painter.setBrush(QBrush(colors[i], Qt::SolidPattern));
            painter.drawPolygon(Texture_Polygon(outlines[i]), Qt::OddEvenFill);
        }
    }
    return image.mirrored(false, true);
}

QString Design_Image_Path(const AppState &state)
{
    return state.outputFolder + QStringLiteral("/texture_image.png");
}

bool Create_DesignImage(const AppState &state, QString *reason)
{
    if (state.outputFolder.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("no design is open, so there is no output folder for the texture image");
        return false;
    }
    const QImage image =
        Paint_Design_Image(state.regionPolygons, state.regionColors, state.layoutWidth, state.layoutHeight);
    const QString path = Design_Image_Path(state);
    QImageWriter writer(path);
    if (!writer.write(image)) {
        if (reason)
            *reason = QStringLiteral("\"%1\" was not written: %2").arg(path, writer.errorString());
        return false;
    }
    return true;
}
