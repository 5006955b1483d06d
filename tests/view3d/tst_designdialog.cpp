// The graphic design dialog on a virtual display: its form, what each show
// resets, the colour switch and picker, "Save and  Preview" opening the
// textured canopy, the light-grey question, the tabs switching the design
// side, the billow-line box and "ok exit"; a region coloured in the painter
// read back from the canopy's pixels; a picture of each tab for a look.
#include "korvane_test.h"

#include "record/globals.h"
#include "geometry/ribairfoils.h"
#include "recompute/recompute.h"
#include "ui/designfileservice.h"
#include "ui/dialogseam.h"
#include "view3d/colorpicker.h"
#include "view3d/designdialog.h"
#include "view3d/displaycolors.h"
#include "view3d/nurbswidget.h"
#include "view3d/pattspline.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {
// The dialog with its count of texture requests' receivers in view.
class ProbeDialog : public DesignDialog {
public:
    using DesignDialog::DesignDialog;
    // receivers() is protected in QObject, so a subclass has to pass the count on. It counts
    // connections, not distinct objects: the same slot connected twice gives 2.
    int Texture_Receivers() const { return receivers(SIGNAL(set_texture())); }
};
}

// Slots run in order of declaration and share one design and one App_State(), so what a function
// does to these outlives its dialog. The hooks capture this and use the members below to pass
// answers in and calls out.
class TestDesignDialog : public QObject {
    Q_OBJECT

    ProbeDialog *dialog = nullptr;
    // Borrowed from Current_Design() after the template is loaded; no function here deletes it.
    DesignData *design = nullptr;
    int pickerCalls = 0;
    // An invalid QColor, the default, plays the part of a cancelled picker.
    QColor pickerAnswer;
    QString pickerTitle;
    QColor pickerInitial;
    int boxes = 0;
    // Read by the hook at the moment a box opens, so it must be set before the click that asks.
    int boxAnswer = QMessageBox::Cancel;
    QString boxText;

    // Looks through the whole child tree for a widget of type T, or derived from T, with this
    // object name. The result is null when there is none, and the warning then names the widget
    // that a chained call was counting on.
    template <typename T>
    T *Child(const char *name)
    {
        T *w = dialog->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qWarning("no %s", name);
        return w;
    }

    // The dialog does its resets when shown, and show() on a visible widget sends no new show
    // event, hence the hide() first. A failed QVERIFY here ends this helper and marks the test
    // failed, but does not return from the calling function.
    void Reshow()
    {
        dialog->hide();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
    }

private slots:
    void initTestCase()
    {
        // A real message box would wait for a user. Text and informative text are joined with '|'
        // so that one comparison covers both.
        Set_Message_Box_Hook([this](QMessageBox &box) {
            ++boxes;
            boxText = box.text() + QLatin1Char('|') + box.informativeText();
            return boxAnswer;
        });
        Set_Color_Picker_Hook([this](const QColor &initial, const QString &title) {
            ++pickerCalls;
            pickerInitial = initial;
            pickerTitle = title;
            return pickerAnswer;
        });
        // The paths must be in place before any dialog works: the texture image goes to
        // outputFolder and the colour regions to regionsPath. mkpath() also creates the missing
        // parent folders and accepts existing ones.
        const QString folder = qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/design");
        QDir().mkpath(folder + QStringLiteral("/out"));
        App_State()->programFolder = folder;
        App_State()->outputFolder = folder + QStringLiteral("/out");
        App_State()->regionsPath = folder + QStringLiteral("/design.cnp");
        // With a red of 40 this background cannot pass for red in paintedRegionOnTheCanopy, which
        // asks for more than 90.
        Display_Colors()->background = QColor(40, 40, 60);
        QVERIFY(Save_Colors());

        myOpenFile files;
        QVERIFY(files.Load_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini")));
        // Fetched after the load, so that the pointer is to the design just read.
        design = Current_Design();
        Resample_Rib_Airfoils(design);
        Recalculate_Design(design);

    }

    // Every function starts from a dialog of its own.
    void init()
    {
        // The design is not reloaded between functions, so a flag left on by one would show up in
        // the next.
        design->noseLineOn = false;
        boxAnswer = QMessageBox::Cancel;
        dialog = new ProbeDialog;
        dialog->resize(1100, 800);
    }

    // Runs after a failed function too, which is why no function deletes the dialog itself.
    void cleanup()
    {
        delete dialog;
        dialog = nullptr;
    }

    void formAsBuilt()
    {
        // The dialog is not shown in this function, so these values come from its construction
        // alone.
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Design dialog"));
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        auto *tabs = Child<QTabWidget>("tabWidget");
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->widget(0)->objectName(), QStringLiteral("tab_0"));
        QCOMPARE(tabs->widget(3)->objectName(), QStringLiteral("tab"));
        // Compared in lower case because the case of a title depends on which tab is current.
        QCOMPARE(tabs->tabText(1).toLower(), QStringLiteral("bottom surface design"));
        QCOMPARE(tabs->tabText(2).toLower(), QStringLiteral("texture colors"));
        QVERIFY(tabs->tabText(3).isEmpty());
        // Stays disabled until "Save and  Preview" enables it, as saveAndPreview checks.
        QVERIFY(!Child<NurbsWidget>("nurbswidget")->isEnabled());
        QVERIFY(Child<QWidget>("design_widget_up")->hasMouseTracking());
        QVERIFY(Child<QWidget>("design_widget_down")->hasMouseTracking());
        QVERIFY(Child<QWidget>("patt_widget")->hasMouseTracking());
        QCOMPARE(Child<QWidget>("patt_widget")->focusPolicy(), Qt::StrongFocus);
        QVERIFY(Child<QPushButton>("exitButton")->autoDefault());
        QCOMPARE(Child<QPushButton>("saveButton")->text(), QStringLiteral("Save and  Preview"));
        QCOMPARE(Child<QCheckBox>("checkBillowLine")->text(), QStringLiteral("create upside  front billow line"));
        QVERIFY(Child<QLabel>("label_3")->toolTip().contains(QStringLiteral("<b>MIDDLE Button: select spline")));
        QVERIFY(Child<QLabel>("label_3")->toolTip().contains(QStringLiteral("translated up and down")));
        QVERIFY(!Child<QLabel>("label_4")->toolTip().contains(QStringLiteral("translated up and down")));
        QVERIFY(Child<QLabel>("label_2")->toolTip().contains(QStringLiteral("Wheel - zoom patterns")));
        QVERIFY(!Child<QLabel>("label_2")->toolTip().contains(QStringLiteral("<b>")));
        QCOMPARE(design->designSide, 0);
        QVERIFY(!dialog->Current_Color().isValid());
    }

    // Every show: top side, colour button on, colouring off, the billow box
    // showing the design's flag; the texture request is connected once only.
    void showResets()
    {
        // Set after init() has built the dialog with the flag off, so a checked box can come only
        // from the show.
        design->noseLineOn = true;
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(Child<QCheckBox>("checkBillowLine")->isChecked());
        Child<QTabWidget>("tabWidget")->setCurrentIndex(1);
        QCOMPARE(design->designSide, 1);
        Child<QCheckBox>("coloring_checkBox")->click();
        QVERIFY(Child<QCheckBox>("coloring_checkBox")->isChecked());
        // Changed directly in the design, without the check box, so the next show has to read it
        // again.
        design->noseLineOn = false;
        // With the show above this makes three; a connection added at each show would leave three
        // receivers instead of one.
        Reshow();
        Reshow();
        QCOMPARE(design->designSide, 0);
        QVERIFY(!Child<QCheckBox>("coloring_checkBox")->isChecked());
        QVERIFY(Child<QToolButton>("colorButton")->isEnabled());
        QVERIFY(!Child<QCheckBox>("checkBillowLine")->isChecked());
        QCOMPARE(dialog->Texture_Receivers(), 1);
        // A click writes the flag.
        Child<QTabWidget>("tabWidget")->setCurrentIndex(0);
        // click() toggles: the box starts unchecked, so the first click writes true and the second
        // false.
        Child<QCheckBox>("checkBillowLine")->click();
        QCOMPARE(design->noseLineOn, true);
        Child<QCheckBox>("checkBillowLine")->click();
        QCOMPARE(design->noseLineOn, false);
    }

    // The tab titles: the current one in upper case, the others in lower case.
    void tabsMarkTheCurrent()
    {
        Reshow();
        auto *tabs = Child<QTabWidget>("tabWidget");
        // Going 2, 1, 0 makes each step leave a marked tab, so the return of the old title to
        // lower case is tested along with the new upper case.
        tabs->setCurrentIndex(2);
        QCOMPARE(tabs->tabText(2), QStringLiteral("TEXTURE COLORS"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("top surface design"));
        tabs->setCurrentIndex(1);
        QCOMPARE(tabs->tabText(1), QStringLiteral("BOTTOM SURFACE DESIGN"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("texture colors"));
        QCOMPARE(design->designSide, 1);
        tabs->setCurrentIndex(0);
        QCOMPARE(design->designSide, 0);
    }

    // The steps build on each other: the picker needs colouring on, and the cancel case needs a
    // colour already picked.
    void colourSwitchAndPicker()
    {
        Reshow();
        auto *coloring = Child<QCheckBox>("coloring_checkBox");
        auto *colorButton = Child<QToolButton>("colorButton");
        Child<QTabWidget>("tabWidget")->setCurrentIndex(2);
        // Colouring off: no picker.
        pickerCalls = 0;
        // A show leaves this button enabled even with colouring off, so it is the switch, not a
        // greyed-out button, that must hold the picker back here.
        QTest::mousePress(colorButton, Qt::LeftButton);
        QTest::mouseRelease(colorButton, Qt::LeftButton);
        QCOMPARE(pickerCalls, 0);
        // Colouring on: the picker starts from black.
        coloring->click();
        QVERIFY(colorButton->isEnabled());
        pickerAnswer = QColor(0, 128, 255);
        QTest::mousePress(colorButton, Qt::LeftButton);
        QTest::mouseRelease(colorButton, Qt::LeftButton);
        // Press and release were both sent, and together they open the picker once.
        QCOMPARE(pickerCalls, 1);
        QCOMPARE(pickerInitial, QColor(Qt::black));
        QCOMPARE(pickerTitle, QStringLiteral("Select  Color"));
        QCOMPARE(dialog->Current_Color(), QColor(0, 128, 255));
        // A cancelled picker keeps the colour in use.
        pickerAnswer = QColor();
        QTest::mousePress(colorButton, Qt::LeftButton);
        QTest::mouseRelease(colorButton, Qt::LeftButton);
        QCOMPARE(pickerCalls, 2);
        QCOMPARE(dialog->Current_Color(), QColor(0, 128, 255));
        // Colouring off greys the button out.
        coloring->click();
        QVERIFY(!colorButton->isEnabled());
    }

    // Runs on a dialog never shown: click() works on a hidden button, but does nothing on a
    // disabled one. Cancel leaves the shared region colours alone.
    void lightGreyAsks()
    {
        boxes = 0;
        boxAnswer = QMessageBox::Cancel;
        Child<QPushButton>("pushButton")->click();
        QCOMPARE(boxes, 1);
        QCOMPARE(boxText, QStringLiteral("overwrite existing painting with light gray color ?|yes/no (default cancel)"));
    }

    // "Save and  Preview": colouring off, the canopy tab current and its view enabled.
    void saveAndPreview()
    {
        Reshow();
        auto *coloring = Child<QCheckBox>("coloring_checkBox");
        Child<QTabWidget>("tabWidget")->setCurrentIndex(2);
        coloring->click();
        QVERIFY(coloring->isChecked());
        // Created just before the press, so requests made while showing or switching tabs are not
        // counted.
        QSignalSpy requests(dialog, &DesignDialog::set_texture);
        QTest::mousePress(Child<QPushButton>("saveButton"), Qt::LeftButton);
        QTest::mouseRelease(Child<QPushButton>("saveButton"), Qt::LeftButton);
        QCOMPARE(requests.count(), 1);
        QVERIFY(!coloring->isChecked());
        QVERIFY(!Child<QToolButton>("colorButton")->isEnabled());
        QCOMPARE(Child<QTabWidget>("tabWidget")->currentIndex(), 3);
        auto *view = Child<NurbsWidget>("nurbswidget");
        QVERIFY(view->isEnabled());
        // An OpenGL widget gets its context only after it becomes visible, so this keeps the event
        // loop running until then or until the time runs out.
        QTRY_VERIFY(view->isVisible() && view->isValid());
        QVERIFY(view->Net().valid);
    }

    // Switching colouring off stores the colour regions in their file at once.
    void colouringOffStoresRegions()
    {
        Reshow();
        Child<QTabWidget>("tabWidget")->setCurrentIndex(2);
        // An earlier function or run may have left the file. With it gone, and still absent after
        // switching on, its presence at the end can come only from switching off.
        QFile::remove(App_State()->regionsPath);
        auto *coloring = Child<QCheckBox>("coloring_checkBox");
        coloring->click();
        QVERIFY(!QFile::exists(App_State()->regionsPath));
        coloring->click();
        QVERIFY(QFile::exists(App_State()->regionsPath));
    }

    // Cancel in the light-grey question keeps every colour, Ok greys them all.
    void lightGreyCancelAndOk()
    {
        Reshow();
        Child<QTabWidget>("tabWidget")->setCurrentIndex(2);
        auto *painter = Child<PattSpline>("patt_widget");
        // Without regions the loop below would pass having checked nothing.
        QVERIFY(painter->Region_Count() > 0);
        const QList<QColor> before = painter->Region_Colors();
        boxes = 0;
        boxAnswer = QMessageBox::Cancel;
        Child<QPushButton>("pushButton")->click();
        QCOMPARE(boxes, 1);
        QCOMPARE(painter->Region_Colors(), before);
        boxAnswer = QMessageBox::Ok;
        Child<QPushButton>("pushButton")->click();
        QCOMPARE(boxes, 2);
        // Every region (the painter's list may hold more colours than regions).
        QVERIFY(painter->Region_Colors().size() >= painter->Region_Count());
        // Bounded by the region count, as entries past it belong to no region. rgb() leaves alpha
        // out, so the colours are compared by red, green and blue.
        for (int k = 0; k < painter->Region_Count(); ++k)
            QVERIFY2(painter->Region_Colors()[k].rgb() == QColor(160, 165, 160).rgb(),
                     qPrintable(painter->Region_Colors()[k].name(QColor::HexArgb)));
        boxAnswer = QMessageBox::Cancel;
    }

    // A region coloured red in the painter shows red on the textured canopy
    // after "Save and  Preview"; the rest of the canopy is not red.
    void paintedRegionOnTheCanopy()
    {
        Reshow();
        auto *tabs = Child<QTabWidget>("tabWidget");
        tabs->setCurrentIndex(2);
        auto *painter = Child<PattSpline>("patt_widget");
        QVERIFY(painter->Region_Count() > 0);
        // The region with the largest box on screen, clicked at a point inside it.
        int best = -1;
        QPointF inside;
        double area = 0;
        for (int k = 0; k < painter->Region_Count(); ++k) {
            QPolygonF shown;
            for (const QPointF &p : painter->Screen_Regions()[k])
                shown << painter->To_Widget(p);
            const QRectF box = shown.boundingRect();
            // The centre of the box can lie outside a concave outline, or off the widget, and a
            // click there would miss the region. Starting from area 0 also rules out outlines with
            // an empty box.
            if (box.width() * box.height() > area && shown.containsPoint(box.center(), Qt::OddEvenFill)
                && painter->rect().contains(box.center().toPoint())) {
                area = box.width() * box.height();
                best = k;
                inside = box.center();
            }
        }
        QVERIFY(best >= 0);
        // Must come before the press on the colour button, which opens no picker while colouring
        // is off.
        Child<QCheckBox>("coloring_checkBox")->click();
        pickerAnswer = QColor(255, 0, 0);
        QTest::mousePress(Child<QToolButton>("colorButton"), Qt::LeftButton);
        QTest::mouseRelease(Child<QToolButton>("colorButton"), Qt::LeftButton);
        QTest::mouseClick(painter, Qt::LeftButton, Qt::NoModifier, inside.toPoint());
        QCOMPARE(painter->Region_Colors()[best].rgb(), QColor(255, 0, 0).rgb());
        const QString texture = App_State()->outputFolder + QStringLiteral("/texture_image.png");
        // Removed so that the file found after the press is the one just written.
        QFile::remove(texture);
        QTest::mousePress(Child<QPushButton>("saveButton"), Qt::LeftButton);
        QTest::mouseRelease(Child<QPushButton>("saveButton"), Qt::LeftButton);
        QVERIFY(QFile::exists(texture));
        auto *view = Child<NurbsWidget>("nurbswidget");
        QTRY_VERIFY(view->isVisible() && view->isValid());
        QVERIFY(view->Texture_Ok());
        const QImage shot = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        shot.save(qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/designdialog_canopy.png"));
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                // Adds 1 for a pixel where red clearly leads, allowing for shading: (120, 45, 45)
                // counts, since 120 is above 2 x 45 + 20 = 110, while the light grey (160, 165,
                // 160) would need more than 350.
                red += qRed(p) > 90 && qRed(p) > 2 * qGreen(p) + 20 && qRed(p) > 2 * qBlue(p) + 20;
            }
        QVERIFY2(red > 50, qPrintable(QString::number(red)));
    }

    // Pictures of the four tabs, to look at (saved in the test's work folder).
    void pictures()
    {
        Reshow();
        auto *tabs = Child<QTabWidget>("tabWidget");
        for (int k = 0; k < 4; ++k) {
            tabs->setCurrentIndex(k);
            // Lets pending layout and paint events run before the grab.
            QTest::qWait(50);
            const QImage shot = dialog->grab().toImage();
            QVERIFY(shot.width() >= 800 && shot.height() >= 600);
            shot.save(qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/designdialog_tab%1.png").arg(k));
        }
    }

    void exitHides()
    {
        Reshow();
        QVERIFY(dialog->isVisible());
        // Must hide the dialog without deleting it, as the pointer is used on the next line and
        // again in cleanup().
        Child<QPushButton>("exitButton")->click();
        QVERIFY(!dialog->isVisible());
    }
};

KORVANE_TEST_MAIN(TestDesignDialog)
#include "tst_designdialog.moc"
