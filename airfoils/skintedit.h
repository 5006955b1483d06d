#pragma once
// The rib billow editor of the billow compensation dialog: the billow quantities
// of one rib along its stations, unrolled from the upper trailing edge (right)
// over the leading edge to the lower trailing edge (left); the five zone markers
// dragged with the mouse or moved with the arrow keys; a tool tip with the cell
// width, the thickness and the compensation under the cursor (right button); and
// the first rib's profile with its billowed outline.
//
// A marker move writes the marker into the design and rebuilds the 3D ribs and
// the billow tables (not the whole design); releasing the mouse recomputes the
// design.

#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QWidget>

class DesignData;
class QPainter;

class SkintEdit : public QWidget {
    Q_OBJECT
public:
    explicit SkintEdit(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(912, 680); }
    QSize minimumSizeHint() const override { return QSize(571, 380); }

    // The geometry of the view from the widget's size (at each show and paint).
    void layoutView();
    // x of station s, and the station under the pixel x.
    double xOfStation(double s) const;
    int stationAtX(double x) const;
    // The stations marker a may take (from rib 1); false for no marker.
    bool markerBounds(int a, int *lo, int *hi) const;
    void clampMarker(int a);
    void moveMarker(int a, double x);
    void showBillowInfo(const QPoint &pos);
    // Draws the whole view (paint steps 1-7) into the painter.
    void paintView(QPainter &p);

    DesignData *design;
    QPoint mousePos{0, 0};
    int shownRib = 1;
    int cursorStation = 200;
    int selectedMarker = 0;
    double exaggeration = 7;
    bool infoMode = false;
    QString infoText;   // the last tool-tip text
    bool markerMoved = false;   // a marker moved since the last left press

    // Layout values.
    double e = 0, f = 0;
    double xLeft = 0, xRight = 0;
    double xW = 0;
    int profileWidth = 0;

public slots:
    void set_curr_rib();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    double stationLineTop(int marker) const;
    void drawStationLine(QPainter &p, double x, int marker);
    // The chord position (per cent of rib 1's chord) at the top of a marker's line.
    void drawStationLabel(QPainter &p, double x, int marker);
    void drawFrame(QPainter &p);
    void drawBillowCurves(QPainter &p);
    void drawMarkers(QPainter &p);
    void drawProfile(QPainter &p);
    // Where the rib is drawn: clear of the controls over the view and of the markers.
    QRectF profileRoom() const;
};
