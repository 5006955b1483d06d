#include "cfd/legendarea.h"

#include "cfd/colorramp.h"
#include "record/designdata.h"
#include "record/globals.h"

#include <QPainter>

LegendArea::LegendArea(QWidget *parent)
    : QWidget(parent)
{
}

int LegendArea::Band_Color_Index(int band)
{
    // Band k carries the label of legend value 29 - k, whose panels the view draws
    // with index 30 - (29 - k).
    return band + 1;
}

QColor LegendArea::Label_Color(const QColor &band)
{
    // Dark text on a light band, white on a dark one.
    const double luma = 0.299 * band.red() + 0.587 * band.green() + 0.114 * band.blue();
    return luma > 128 ? QColor(Qt::black) : QColor(Qt::white);
}

int LegendArea::Label_Baseline(int j) const
{
    // Inside the band of value j, whatever the height left below the last band.
    const int a = height() / RAMP_COUNT;
    return RAMP_COUNT * a - 3 - j * a;
}

void LegendArea::Draw_Legend(QPainter &p)
{
    DesignData *d = Current_Design();
    Fill_Color_Ramp(d, RAMP_COUNT, RAMP_FIRST, RAMP_LAST);
    const int a = height() / RAMP_COUNT;
    for (int i = 0; i < RAMP_COUNT; ++i) {
        const int n = Band_Color_Index(i);
        p.setBrush(QColor(Ramp_Red(RAMP_COUNT, n), Ramp_Green(RAMP_COUNT, n), Ramp_Blue(RAMP_COUNT, n)));
        p.setPen(QPen());
        p.drawRect(QRect(0, (i + 1) * a, width(), -a));
    }
    QFont f = p.font();
    f.setWeight(QFont::Normal);
    f.setPointSize(7);
    p.setFont(f);
    for (int j = 0; j < RAMP_COUNT; ++j) {
        const int n = Band_Color_Index(RAMP_COUNT - 1 - j);
        const QColor band(Ramp_Red(RAMP_COUNT, n), Ramp_Green(RAMP_COUNT, n), Ramp_Blue(RAMP_COUNT, n));
        p.setPen(QPen(Label_Color(band), 1));
        p.drawText(QPointF(0, Label_Baseline(j)), QStringLiteral(" %1").arg(d->colorRampValues[j], 0, 'f', 2));
    }
}

void LegendArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Draw_Legend(p);
}
