#pragma once
// The colour legend of the pressure view: 30 bands of the pressure colour ramp
// with their pressure coefficients, 1.00 at the top down to -1.50 at the bottom.
// Each band has the colour the pressure view gives its value.

#include <QColor>
#include <QWidget>

class QPainter;

class LegendArea : public QWidget {
    Q_OBJECT
public:
    explicit LegendArea(QWidget *parent = nullptr);

    void Draw_Legend(QPainter &painter);
    // The ramp index of band k (0 at the top).
    static int Band_Color_Index(int band);
    // The colour of a label written on a band of the given colour.
    static QColor Label_Color(const QColor &band);
    // The baseline of the label of legend value j (0 for -1.50 at the bottom).
    int Label_Baseline(int j) const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
