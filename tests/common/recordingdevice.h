#pragma once
// A paint device that records what a widget draws instead of rasterising it:
// texts with their position and pen, lines, polylines and ellipses, all in
// device coordinates. Tests render a widget onto it and check the figures
// drawn rather than pixels.

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QPolygonF>
#include <QStringList>
#include <QTextItem>
#include <QTransform>

#include <climits>
#include <cmath>

struct DrawnText {
    QString text;
    QPointF at;   // device coordinates of the text origin
    QPen pen;
    QFont font;
    double scale = 1;   // the transform's linear scale the text was drawn under
    QTransform transform;   // painter to device, for the text's box
    QPointF origin;         // the text's origin in painter coordinates
};

struct DrawnLine {
    QLineF line;
    QPen pen;
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QList<DrawnText> texts;
    QList<DrawnLine> lines;
    QList<QPolygonF> polylines;
    QList<QPen> polylinePens;
    QList<QRectF> ellipses;
    QList<QColor> ellipseBrushes;   // invalid where the ellipse was not filled
    QPen pen;
    QBrush brush;
    QTransform transform;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyPen)
            pen = state.pen();
        if (state.state() & DirtyBrush)
            brush = state.brush();
        if (state.state() & DirtyTransform)
            transform = state.transform();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        texts << DrawnText{item.text(), transform.map(p), pen, item.font(),
                           std::sqrt(std::fabs(transform.determinant())), transform, p};
    }
    void drawLines(const QLineF *l, int n) override
    {
        for (int i = 0; i < n; ++i)
            lines << DrawnLine{transform.map(l[i]), pen};
    }
    void drawRects(const QRectF *, int) override {}
    void drawEllipse(const QRectF &r) override
    {
        ellipses << transform.mapRect(r);
        ellipseBrushes << (brush.style() == Qt::NoBrush ? QColor() : brush.color());
    }
    void drawPolygon(const QPointF *points, int n, PolygonDrawMode mode) override
    {
        QPolygonF p;
        for (int i = 0; i < n; ++i)
            p << transform.map(points[i]);
        if (mode == PolylineMode) {
            polylines << p;
            polylinePens << pen;
        }
    }
};

class RecordingDevice : public QPaintDevice {
public:
    mutable RecordingEngine engine;
    QPaintEngine *paintEngine() const override { return &engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 2000;
        case PdmHeight: return 2000;
        case PdmWidthMM: return 529;
        case PdmHeightMM: return 529;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }
};

// Every recorded text, in drawing order.
inline QStringList All_Texts(const RecordingEngine &e)
{
    QStringList list;
    for (const DrawnText &t : e.texts)
        list << t.text;
    return list;
}

// The first text drawn exactly as given, or null.
inline const DrawnText *Find_Text(const RecordingEngine &e, const QString &text)
{
    for (const DrawnText &t : e.texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

// The box a recorded text covers on the device: its font's advance and height from
// the origin, in the scale it was drawn at.
inline QRectF Text_Box(const DrawnText &t)
{
    const QFontMetricsF m(t.font);
    return t.transform.mapRect(
        QRectF(t.origin.x(), t.origin.y() - m.ascent(), m.horizontalAdvance(t.text), m.ascent() + m.descent()));
}

// The height in device pixels of a recorded text's letters (ascent plus descent).
inline double Text_Height(const DrawnText &t)
{
    const QFontMetricsF m(t.font);
    return t.scale * (m.ascent() + m.descent());
}
