#pragma once
// The graphic design dialog: the design curves of the top and the bottom
// surface, the colour regions of the panels and the textured preview of the
// canopy, one tab each. It keeps no backup: curves and colours are stored by
// their own editors as the user works.

#include <QColor>
#include <QDialog>

class DesignData;
class EditSplineUP;
class NurbsWidget;
class PattSpline;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

class DesignDialog : public QDialog {
    Q_OBJECT
public:
    explicit DesignDialog(QWidget *parent = nullptr);

    QColor Current_Color() const { return current_color; }

signals:
    // Asks the canopy view to write the design texture image.
    void set_texture();

public slots:
    void on_exitButton_clicked();
    void on_colorButton_pressed();
    void on_coloring_checkBox_clicked();
    void on_saveButton_pressed();
    void on_pushButton_clicked();
    void on_tabWidget_currentChanged(int index);
    void on_checkBillowLine_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Setup_Form();
    void Set_Color_Button(bool on);
    void Show_Current_Canopy();

    // The form.
    QTabWidget *tabWidget = nullptr;
    QWidget *tab_0 = nullptr;
    EditSplineUP *design_widget_up = nullptr;
    QLabel *label_3 = nullptr;
    QCheckBox *checkBillowLine = nullptr;
    QWidget *tab_1 = nullptr;
    EditSplineUP *design_widget_down = nullptr;
    QLabel *label_4 = nullptr;
    QWidget *tab_2 = nullptr;
    PattSpline *patt_widget = nullptr;
    QLabel *label_2 = nullptr;
    QPushButton *pushButton = nullptr;
    QCheckBox *coloring_checkBox = nullptr;
    QToolButton *colorButton = nullptr;
    QPushButton *saveButton = nullptr;
    QWidget *tab = nullptr;
    NurbsWidget *nurbswidget = nullptr;
    QPushButton *exitButton = nullptr;

    DesignData *design = nullptr;
    QColor current_color;
    bool texture_connected = false;
};
