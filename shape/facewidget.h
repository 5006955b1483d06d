#pragma once
// The front-view editor: a graphics view over the base line with four draggable
// control points (fNode), two handle lines (fEdge) and the curve with the wing's
// figures (BezierFace). Every move of a control point is written into the design
// record at once and the record's flat shape and base line are re-derived, so the
// figures always show the current shape.

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QList>

class DesignData;
class FaceWidget;
class fEdge;
class BezierFace;

// One control point of the base line.
class fNode : public QGraphicsItem {
public:
    enum { Type = UserType + 1 };

    explicit fNode(FaceWidget *view);

    void Add_Edge(fEdge *edge);
    void Add_Curve(BezierFace *curve);
    QList<fEdge *> Edges() const { return edges; }

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    int index = -1;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QList<fEdge *> edges;
    QList<BezierFace *> curves;
    FaceWidget *view;
};

// A dashed handle line from one control point to another, with an arrow head at
// the destination.
class fEdge : public QGraphicsItem {
public:
    enum { Type = UserType + 2 };

    fEdge(fNode *source, fNode *dest);

    void Update_Geometry();
    fNode *Source() const { return source; }
    fNode *Dest() const { return dest; }
    QPointF Source_Point() const { return source_point; }
    QPointF Dest_Point() const { return dest_point; }

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    fNode *source, *dest;
    QPointF source_point, dest_point;
    double arrow_size = 10;
};

// The base-line curve, its mirror image and the wing's figures.
class BezierFace : public QGraphicsItem {
public:
    BezierFace(fNode *n0, fNode *n1, fNode *n2, fNode *n3);

    void Update_Curve();
    QPointF Control_Point(int i) const { return control_points[i]; }
    double Length() const { return length; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QPointF control_points[4];
    double length = 0;
    fNode *nodes[4];
    QRectF bounds;
};

class FaceWidget : public QGraphicsView {
    Q_OBJECT
public:
    explicit FaceWidget(QWidget *parent = nullptr);

    // Puts the control points where the record keeps them.
    void Place_Nodes();
    void Scale_View(double factor);

    fNode *Node(int i) const { return nodes[i]; }
    fEdge *Edge(int i) const { return edges[i]; }
    BezierFace *Curve() const { return curve; }

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    void Draw_Grid(QPainter *painter);

    DesignData *design;
    fNode *nodes[4];
    fEdge *edges[2];
    BezierFace *curve;
};
