#pragma once
// The "Pilot position" window: the pilot's hanging position along the chord (the
// calage, in percent of the first rib's chord from the leading edge), shown on the
// centre profile with the line-row points and the aerodynamic centre.
//
// The window keeps no backup: each change of the typed percentage goes straight
// into the design, which is recomputed at once. "exit" tells the 3D and riser
// views to update; the window's close button only hides.

#include <QDialog>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QWidget>

#include <memory>

class DesignData;

// The centre profile in the line-position drawing's frame: a point (x, z) of a
// chord-1 airfoil lies at (40 + 560 x, -560 z); the view shows a drawing point P
// at zoom x (P + pan). It opens (and a left click puts it back) with the profile and
// the pilot the hang height below it in view.
class MidLineView : public QWidget {
    Q_OBJECT
public:
    explicit MidLineView(QWidget *parent = nullptr);

    double Zoom() const { return zoom; }
    QPointF Pan() const { return pan; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The whole drawing in view: the profile and the pilot, to scale.
    void Fit_View();

    void Paint_Rib_Outline(QPainter *painter);
    void Paint_Row_Points(QPainter *painter);

    DesignData *design = nullptr;
    QPoint last_mouse;
    double zoom = 0.5;
    QPointF pan{0, 192};
    bool fitted = true;   // until the user zooms or moves the view
    QRect x_box;
    QRect y_box;
};

namespace Ui {
class PilotDialog;
}

class PilotDialog : public QDialog {
    Q_OBJECT
public:
    explicit PilotDialog(QWidget *parent = nullptr);
    ~PilotDialog() override;

    // The percentage as the edit shows it: two decimals, at least four characters;
    // empty when the chord gives no finite value.
    static QString Percent_Text(const DesignData *d);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_pilotdisplacementEdit_textChanged(const QString &text);
    void on_exitButton_pressed();

private:
    std::unique_ptr<Ui::PilotDialog> ui;
    DesignData *design = nullptr;
};
