#pragma once
// The analysis program's one window: the control panel across the top (file
// name, incidence slider and edit, thickness, zero-lift angle, circulation,
// iteration texts, grid density, "Save dCp polar"), seven result pages in a
// tab widget below it, and the menus "Files", "About" and "Save".

#include "veltrane/flowpages.h"
#include "veltrane/forcepages.h"
#include "veltrane/mappages.h"

#include <QMainWindow>
#include <QPolygonF>

class QAction;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTextEdit;

namespace veltrane {

// The widgets of the window, built by setupUi with their object names, so
// that the slots named on_<object>_<signal> connect by name.
struct MainWindowForm
{
    QAction *actionOpen = nullptr;
    QAction *actionExit = nullptr;
    QAction *actionAbout_program = nullptr;
    QAction *actionSave = nullptr;
    QAction *actionSave_as = nullptr;
    QAction *actionPrint_table = nullptr;
    QAction *actionSave_aifroil_table = nullptr;
    QAction *actionPrinttable = nullptr;
    QWidget *centralwidget = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QFrame *frame = nullptr;
    QLabel *currentFileLabel = nullptr;
    QLabel *label_4 = nullptr;
    QLineEdit *attangleEdit = nullptr;
    QSlider *angleSlider = nullptr;
    QLabel *label = nullptr;
    QLineEdit *thicknessEdit = nullptr;
    QLabel *label_3 = nullptr;
    QLineEdit *nonliftangleEdit = nullptr;
    QLabel *label_5 = nullptr;
    QLineEdit *circulationEdit = nullptr;
    QLabel *label_2 = nullptr;
    QLineEdit *iterEdit = nullptr;
    QLineEdit *resultEdit = nullptr;
    QLabel *label_6 = nullptr;
    QSpinBox *precisionspinBox = nullptr;
    QSpinBox *densBox = nullptr;
    QPushButton *conmapButton = nullptr;
    QPushButton *dcpButton = nullptr;
    QTabWidget *tabWidget = nullptr;
    fft2Widget *fftwidget = nullptr;
    Wpotential *potwidget = nullptr;
    Wstream *streamwidget = nullptr;
    velocity *velocitywidget = nullptr;
    cpCoef *cpwidget = nullptr;
    Clift *cliftwidget_2 = nullptr;
    Momentum *momentumwidget = nullptr;
    xxtWidget *widget = nullptr;
    QMenuBar *menuBar = nullptr;
    QMenu *menuMenu = nullptr;
    QMenu *menuAbout = nullptr;
    QMenu *menuPrint = nullptr;

    void setupUi(QMainWindow *window);
};

class MainWindow : public QMainWindow, public MainWindowForm
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    QString Current_Name() const { return currentName; }
    double Incidence() const { return incidence; }
    int Open_Count() const { return openCount; }
    // Opens and analyses the airfoil file at path (what Files > Open does
    // after its dialog); false, with a message, when it cannot be analysed.
    bool Open_Airfoil(const QString &path);
    // Prints result page 0..3 (conformal map, stream lines, V polar, Cp polar).
    void Print_Tab_Page(int page);

signals:
    void statusEvent(QString);
    void fileStillOpened();
    void refreshOpengl();

public slots:
    void InfoBarText(QString);
    void ShowContextMenu(const QPoint &pos);
    void Create_airfoil_table();
    void Print_airfoil_table();
    void Quit();
    void About();
    void on_tabWidget_currentChanged(int index);
    void OpenAirfoilFile();
    void Save_Changes();
    void on_conmapButton_pressed();
    void on_angleSlider_sliderReleased();
    void on_dcpButton_pressed();
    void on_attangleEdit_editingFinished();
    void on_angleSlider_valueChanged(int value);
    void on_densBox_valueChanged(int value);

private:
    void Show_Incidence();
    void Show_Iteration(double lastChange);
    void Repaint_Result_Pages();

    QString currentName;
    QString airfoilName;
    QPolygonF readContour;
    QPolygonF workContour;
    double incidence = 0.0;
    QTextEdit *infoEdit = nullptr;
    qint32 openCount = 0;
};

} // namespace veltrane
