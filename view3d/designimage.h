#pragma once
// The texture image of the panel design: the coloured regions painted into a
// 2048 x 2048 image, x along the chord (station), y along the span (surface
// code), mirrored top to bottom and written as "texture_image.png" into the
// output folder, where the textured canopy view reads it.

#include <QImage>
#include <QList>
#include <QPolygon>
#include <QPolygonF>
#include <QString>

struct AppState;

constexpr int DESIGN_IMAGE_SIZE = 2048;

// The outline in image order: points beyond station 998 left out, every other
// (code, station) turned into (station, code).
QPolygon Texture_Polygon(const QPolygonF &outline);
// The painting, already mirrored as the file holds it: transparent where no
// coloured region lies. Without extents (no outlines) it stays fully transparent.
QImage Paint_Design_Image(const QList<QPolygonF> &outlines, const QList<QColor> &colors, qint32 layoutWidth,
                          qint32 layoutHeight);
// The path of the image in the output folder.
QString Design_Image_Path(const AppState &state);
// Paints the regions published in the state and writes the image. False with the
// reason when no design is open (empty output folder) or the file was not written
// (an older file then stays in place).
bool Create_DesignImage(const AppState &state, QString *reason = nullptr);
