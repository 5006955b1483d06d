#pragma once
// The flat shape editor: the planform of one half wing as two cubic Bezier
// curves (leading edge through control points 0..3, trailing edge through 4..7;
// 0 and 4 at the root, 3 and 7 at the tip), with the ribs, the line rows, the
// lift centre, the root and tip chords, the chord distribution and the design's
// main figures around them.
//
// Model units: half span 1000 units, x along the span, y along the chord growing
// downward as on the screen. A model point p is drawn at view_offset + zoom * p.
//
// The editor changes the global design record directly: every change of a control
// point goes into the record's planform points at once, and each paint brings the
// flat shape, the row stations, the lift centre and the areas up to date from them
// (the cheap planform steps, never the whole recompute). The dialog around it
// keeps the backup that Cancel restores.

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QWidget>

class DesignData;

class FlatWing : public QWidget {
    Q_OBJECT
public:
    explicit FlatWing(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

    // Moves the whole planform so that its root trailing-edge point (4) lies at
    // `position`, writes it into the design and starts drawing.
    void Position_Planform(const QPointF &position);
    // Moves control point i by (dx, dy) model units; points 0, 3 and 7 keep their x.
    // Point 4 is never moved here: it stays where Position_Planform pinned it.
    void Move_Point(int i, double dx, double dy);
    // The first control point within 10 pixels of the widget position, or -1.
    int Pick_Control_Point(const QPointF &at) const;

    // The drawing: "flatwingshape.dxf" in the design's output folder. False, with a
    // reason, when it was not written.
    bool Write_Flat_Shape_Dxf(QString *reason = nullptr);

    // The smallest cell width in centimetres, the centre cell left out; 1000 when
    // there is no other cell.
    static double Minimum_Cell_Width(const DesignData *d);

    // Whether the chord distribution ("wing depth") is drawn; cleared while printing.
    bool show_depth = true;

    // State a test or the dialog may look at.
    int Selected() const { return selected; }
    double Zoom() const { return zoom; }
    QPointF View_Offset() const { return view_offset; }
    bool Positioned() const { return positioned; }
    QPointF Point(int i) const { return i >= 0 && i < 8 ? points[i] : QPointF(); }
    // The widget position of a control point.
    QPointF Screen_Point(int i) const;

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Reset_View();
    void Store_Points();
    bool Design_Loaded() const;

    QPointF points[8];
    DesignData *design = nullptr;
    bool positioned = false;
    QPoint last_mouse;
    int selected = -1;
    double zoom = 1;
    QPointF view_offset{50, 0};
    QPointF pin_position;
    QRect widget_rect;
    bool pressed = false;
    int move_count = 0;
    // The override cursor this editor pushed for a middle-button pan, so that the
    // release pops only its own.
    bool cursor_pushed = false;
};
