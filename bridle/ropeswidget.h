#pragma once
// The ropes window: the current line group seen from the front of the wing, one
// half in solid blue with each line's length along it and its diameter beside
// its mirror image, the other half mirrored in dotted black. It only reads the design.

#include "record/designdata.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QVector>

#include <memory>

class RopesWidget : public QDialog {
    Q_OBJECT
public:
    explicit RopesWidget(QWidget *parent = nullptr);
    ~RopesWidget() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    double Zoom_Exponent() const { return zoomExponent; }
    double Zoom() const { return zoom; }
    QPointF Origin() const { return QPointF(xTrans, yTrans); }
    // The lines drawn: the current group's line records.
    const QList<LineProp> &Lines() const { return lines; }

public slots:
    void refreshRopes();
    void transformPainter(QPainter &p, double xscale);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Draw_Pass(QPainter &p, int pass);

    DesignData *design = nullptr;
    std::unique_ptr<BridleData> bridle;
    QPoint lastMouse;
    double zoomExponent = 8.5;
    double zoom = 0;
    double xTrans = 0;
    double yTrans = 0;
    QRect pageRect;
    // The current group: kept when the current group index has no slot.
    QList<qint32> ids;
    QVector<QPoint> points;
    QVector<QPoint> lineNodes;
    QList<LineProp> lines;
};
