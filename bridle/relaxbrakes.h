#pragma once
// The brake relaxation plot: rib by rib across the half wing, the slack the
// brake lines get, from the middle value at the centre down to zero at the
// brakes centre rib and up to the edge value at the last rib.

#include "record/designdata.h"

#include <QWidget>

class RelaxBrakes : public QWidget {
    Q_OBJECT
public:
    explicit RelaxBrakes(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Copies the settings, recomputes the design's relaxation and asks for a paint.
    void Update_Relaxation();

    double Middle() const { return middle; }
    double Edge() const { return edge; }
    const double *Relaxation() const { return relaxation; }
    int Rib_Count() const { return ribCount; }
    int Centre_Rib() const { return centreRib; }

public slots:
    void PaintRelaxBrakes(QPainter *p, int w, int h);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double zoom = 1.0;
    double yOffset = 0;
    double xOffset = 0;
    DesignData *design = nullptr;
    double middle = 0;
    double edge = 0;
    double relaxation[66]{};
    int ribCount = 0;   // ribs copied: 0..lastRib
    int centreRib = 0;
};
