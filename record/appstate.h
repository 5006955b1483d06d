#pragma once
// Application state: folders and paths of the current design, the DXF-or-preview
// switch with the preview outlines, the panel colour regions and run-time flags.
// Not stored in any file and never copied by dialogs.

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

struct AppState {
    QPainterPath previewPath;
    QPainterPath previewPath2;
    bool dxfMode = false;
    QList<QColor> regionColors;
    QString programFolder;
    QString workFolder;
    QString designsFolder;
    QString outputFolder;
    QString airfoilsFolder;
    QString parentFolder;
    bool cellCountChanged = false;
    QString designPath;
    QString curvesPath;
    QString regionsPath;
    QList<QPolygonF> regionPolygons;
    qint32 layoutWidth = 0;
    qint32 layoutHeight = 0;
    bool termsAccepted = false;
};

// Canopy and background colours of the 3D views; both start invalid.
struct DisplayColors {
    QColor canopy;
    QColor background;
};
