#pragma once
// The view of the morphing dialog: holds the morph parameters, morphs its base
// airfoil and draws the result over it. Every morph leaves its result in the
// design record's working airfoil, where the selection dialog picks it up.

#include <QPolygonF>
#include <QString>
#include <QWidget>

class DesignData;

class EditAirFoilArea : public QWidget {
    Q_OBJECT
public:
    explicit EditAirFoilArea(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void Set_Morph_Airfoil(const QString &name, const QPolygonF &airfoil);
    // Morphs the base airfoil afresh with the current parameters and repaints.
    void applyMorph(bool flapOn);

    const QPolygonF &Base_Airfoil() const { return baseAirfoil; }
    const QPolygonF &Morphed_Airfoil() const { return morphedAirfoil; }
    QString Airfoil_Name() const { return airfoilName; }
    double Zoom() const { return zoom; }
    QPointF Pan() const { return QPointF(panX, panY); }

    double thicknessFactor = 1;
    double upperStretch = 0;
    double lowerStretch = 0;
    int flapHinge = 25;
    int flapBend = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class EditAirFoilDialog;
    void Set_Base_Airfoil(const QPolygonF &airfoil);

    QPolygonF baseAirfoil;
    QString airfoilName;
    QPolygonF morphedAirfoil;
    // The thickness texts of the base and the morphed airfoil, kept with them.
    QString baseThicknessText;
    QString morphedThicknessText;
    double x0 = 0, y0 = 0, k = 0, right = 0;
    DesignData *design;
    double zoom = 1;
    double panX = 0, panY = 0;
    bool pressed = false;
    int lastX = 0, lastY = 0;
};
