#pragma once
// The colour-region painter: the panel pieces of every cell laid out side by side
// as outlined regions; with colouring on, a left click drops the current colour on
// the region under the mouse. The wheel zooms about the cursor, the middle button
// pans, "+" and "-" zoom, the right button shows the design's warnings. The
// colours are stored in the design's colour-region file and published with the
// region outlines for the texture image.

#include "record/designdata.h"
#include "view3d/colorregions.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QWidget>

class DesignData;
struct DesignCurve;

class PattSpline : public QWidget {
    Q_OBJECT
public:
    explicit PattSpline(QWidget *parent = nullptr);
    ~PattSpline() override;

    // The design record painted (the program's current design by default); rebuilds.
    void Set_Design(DesignData *d);
    DesignData *Design() const { return design; }

    // The colour a click drops: the colour with alpha 200. An invalid colour (a
    // cancelled picker) changes nothing.
    void Set_Current_Color(const QColor &color);
    QColor Current_Color() const { return current_color; }
    // Colouring mode: clicks drop the current colour; pointing-hand cursor when on.
    void Set_Coloring(bool on);
    bool Coloring() const { return coloring; }
    // Every region light grey RGB(160, 165, 160); the file is not written.
    void Reset_Region_Colors();
    // Writes one record per region into the colour-region file; on failure the user
    // is told why (through the dialog seam) and false returned.
    bool Store_Color_Regions();
    // The colours of the file, by position; a refused file is reported and leaves
    // the colours as they were.
    bool Restore_Region_Colors();
    // Rebuilds the regions from a fresh copy of the design curves and fits them.
    void Build_Color_Regions();
    void Fit_Regions_View();

    // For the holder and tests.
    int Region_Count() const { return int(regions.screenRegions.size()); }
    const QList<QPolygonF> &Screen_Regions() const { return regions.screenRegions; }
    const QList<QPolygonF> &Region_Outlines() const { return regions.outlines; }
    const QList<QColor> &Region_Colors() const { return region_colors; }
    double Zoom() const { return zoom; }
    QPointF Anchor() const { return anchor; }
    // Widget position at which a stored region point shows.
    QPointF To_Widget(const QPointF &stored) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Rebuild();
    void Re_Anchor(const QPointF &cursor);
    void Drop_Color(const QPointF &p);
    void Show_Warnings();

    DesignData *design = nullptr;
    QPoint last_mouse;
    double zoom_step = 0.1;
    double previous_zoom = 0.5;
    double zoom = 0.5;
    QRectF fit_rect;
    QRect view_rect{0, 0, -1, -1};
    QPointF anchor;
    QPointF previous_anchor;
    bool pressed_once = false;
    QList<DesignCurve> curves;
    ColorRegionSet regions;
    QList<QColor> region_colors;
    QColor current_color;
    QList<ColorRegion> file_regions;
    bool coloring = false;
};
