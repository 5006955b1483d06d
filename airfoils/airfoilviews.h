#pragma once
// The small views of the airfoil selection dialog: one master airfoil slot
// (Airfarea, a click selects the slot), the working airfoil (WorkArea) and the
// strip of the half wing's ribs with the transition stations (Wcompozer).
// They only read the design record, except for the slot a click selects.

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QWidget>

class DesignData;
class QPainter;

// Fill colour of a slot: 0 red, 1 blue, 2 green, 3 magenta, 9 cyan, else white.
void Slot_Brush(int slotIndex, QPainter *painter);

// What Airfarea and WorkArea share: the airfoil shown, its caption and slot.
class FoilView : public QWidget {
    Q_OBJECT
public:
    explicit FoilView(QWidget *parent = nullptr);

    // Stores the three values and repaints at once.
    void Set_Foil(int slot, const QString &caption, const QPolygonF &airfoil);

    int Slot_Index() const { return slotIndex; }
    QString Caption() const { return caption; }
    const QPolygonF &Airfoil() const { return airfoil; }

protected:
    // Draws the airfoil over its frame; `label` is written beside it.
    void Paint_Foil(QPainter *painter, const QString &label);
    // The work view takes a morphing result from the design record.
    void Take_Morphing_Result();

    DesignData *design;
    QRectF frame;
    double originX = 0, baseline = 0, scale = 0;
    QPolygonF airfoil;
    QString caption;
    int slotIndex = -1;
};

// One master airfoil slot, P0..P3.
class Airfarea : public FoilView {
    Q_OBJECT
public:
    explicit Airfarea(QWidget *parent = nullptr);

signals:
    void to_selectfoil();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// The working airfoil ("W").
class WorkArea : public FoilView {
    Q_OBJECT
public:
    explicit WorkArea(QWidget *parent = nullptr);

signals:
    void to_selectfoil();   // never emitted: the work view selects nothing

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The ribs of the half wing as a strip, with the stations Tr0..Tr3 and the
// master airfoil used at each.
class Wcompozer : public QWidget {
    Q_OBJECT
public:
    explicit Wcompozer(QWidget *parent = nullptr);

    // Rib index of the stations Tr0..Tr3 as of the last paint.
    int Station_Rib(int k) const { return k >= 0 && k < 4 ? stationRibs[k] : -1; }
    QPointF Rib_Top(int rib) const { return rib >= 0 && rib < 66 ? ribTop[rib] : QPointF(); }
    QPointF Rib_Bottom(int rib) const { return rib >= 0 && rib < 66 ? ribBottom[rib] : QPointF(); }
    // The labels of the station marks drawn at the last paint ("Tr:k" and
    // "P:m" per marked rib), in drawing order.
    const QStringList &Mark_Labels() const { return markLabels; }
    const QList<int> &Marked_Ribs() const { return markedRibs; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Paint_Station_Mark(QPainter *painter, int rib);

    int stationRibs[4] = {0, 0, 0, 0};
    QPointF ribTop[66];
    QPointF ribBottom[66];
    DesignData *design;
    QStringList markLabels;
    QList<int> markedRibs;
};
