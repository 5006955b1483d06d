#pragma once
// The bridle tables page: the attachment grid of both wing halves with the
// current line group drawn on it, each line labelled with its length and load
// (the brakes: length and brake relaxation), ready to print. Nodes can be
// dragged apart and the page panned and zoomed before printing; nothing of
// that reaches the design.

#include "bridle/bridlecascade.h"
#include "record/designdata.h"

#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <memory>

// One line of the current group on the page.
struct BridleTableLine {
    int parentNode = -1;   // index into the page's node points
    int childNode = -1;
    double length = 0;       // m
    double load = 0;         // kg
    double relaxation = 0;   // m; 0 when none
};

class BridleView : public QWidget {
    Q_OBJECT
public:
    explicit BridleView(QWidget *parent = nullptr);
    ~BridleView() override;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // Run when the tables tab becomes current: reload, lay the page out.
    void Enter_Tables_Page();

    int Current_Slot() const { return currentSlot; }
    const QList<BridleTableLine> &Table() const { return tableLines; }
    const QList<QPoint> &Node_Points() const { return nodePoints; }
    const AttachGrid &Page_Grid() const { return pageGrid; }
    double View_Scale() const { return viewScale; }
    QPointF Translation() const { return QPointF(xTrans, yTrans); }
    int Picked_Node() const { return pickedNode; }
    // The line under the page title: what the labels hold, and in which units.
    QString Subtitle() const;
    // The label a line of the table carries on the page.
    QString Line_Label(const BridleTableLine &line) const;
    // Where the last paint put the labels of the table's lines (widget coordinates).
    const QList<QRectF> &Label_Boxes() const { return labelBoxes; }
    // What the page says instead of a table (no group chosen, no airfoils); empty
    // when it shows one.
    QString Note() const;

signals:
    void to_set_enable_linegrups();

public slots:
    void getLineGrupData();
    void setXTrans();
    void setYTrans();
    void ShowContextMenu(const QPoint &pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Lay_Out_Page();
    void Build_Table();
    void Fit_Page();
    void Measure_Letters();
    bool Near_Grid_Point(const QPoint &pagePoint) const;
    void Paint_Header(QPainter &p);
    void Paint_Grid(QPainter &p);
    void Paint_Lines(QPainter &p);

    QRect pageRect;
    DesignData *design = nullptr;
    QFont viewFont;
    std::unique_ptr<BridleData> bridle;
    double xTrans = 0;
    double yTrans = 0;
    double viewScale = 1.0;
    QPoint lastMouse;
    QRect extentX;
    QRect extentY;
    int letterWidth = 0;
    int letterHeight = 0;
    int rowPitch = 17;
    double xLeft = 0, yTop = 0, xRight = 0, yBottom = 0, xCentre = 0;
    int currentSlot = -1;
    int pickedNode = -1;
    QList<QRectF> labelBoxes;
    int attachmentNodeCount = 0;
    AttachGrid pageGrid{};
    // The current group's lists, taken from the bridle copy.
    QList<qint32> ids;
    QVector<QPoint> points;
    QVector<QPoint> lineNodes;
    QList<LineProp> lineProps;
    QList<GraphixItem> graphix;
    QList<QPoint> nodePoints;
    QList<BridleTableLine> tableLines;
    int firstRib = 0;
    int lastRib = 0;
    QRect frame;
    bool viewTouched = false;   // the user panned or zoomed
};
