#pragma once
// The billow extension graphs: over the chord of rib 1, leading edge left and
// trailing edge right, the theoretical billow extension of the cells, the
// extension of the inflated upper and lower surfaces and the billow
// compensation relative to the cell width, all in percent. Edits nothing; it
// shows the design as it was at its last repaint.

#include <QDialog>
#include <QPolygonF>

class QPainter;

class DesignData;

class ViewCross : public QDialog {
    Q_OBJECT
public:
    explicit ViewCross(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(1024, 768); }
    QSize minimumSizeHint() const override { return QSize(400, 400); }

    void layoutView();
    // Where a percentage and a station are plotted.
    double yOfPercent(double percent) const;
    double xOfStation(int station) const;
    void paintView(QPainter &p);

    DesignData *design;
    double x0 = 0, x1 = 0, y0 = 0;
    int gw = 0, gh = 0;
    // The points of the last paint: theory, upper and lower surface, compensation.
    QPolygonF theory, upper, lower, compensation;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
