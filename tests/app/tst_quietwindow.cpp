// The main window with every tool window opened from it in turn and closed again,
// as a designer works through an afternoon: each modal window belongs to the main
// window and stands above it, and once everything has settled the main window
// paints nothing more while nobody touches it. A window that keeps painting
// itself (a paint, resize or show handler asking for the next paint) holds the
// program in an endless repaint through the GL compositor.
#include "korvane_test.h"

#include "airfoils/editairfoildialog.h"
#include "airfoils/importairfoildialog.h"
#include "cfd/apamedialog.h"
#include "cfd/apamerun.h"
#include "cfd/wpolar.h"
#include "record/globals.h"
#include "ui/dialogseam.h"
#include "view3d/glwidget.h"
#include "app/mainwindow.h"
#include "app/termsdialog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include <memory>

namespace {

// Counts the paints of one window: the window itself and the widgets inside it
// (not the dialogs it owns, which are windows of their own).
class Paint_Counter : public QObject {
public:
    explicit Paint_Counter(QWidget *window) : window_(window) { qApp->installEventFilter(this); }
    ~Paint_Counter() override { qApp->removeEventFilter(this); }

    void Reset() { counts_.clear(); }
    int Total() const
    {
        int n = 0;
        for (int c : counts_)
            n += c;
        return n;
    }
    QString Report() const
    {
        QStringList parts;
        for (auto it = counts_.begin(); it != counts_.end(); ++it)
            parts << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
        return parts.join(QStringLiteral(", "));
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *w = qobject_cast<QWidget *>(object);
            if (w && (w == window_ || window_->isAncestorOf(w)))
                ++counts_[QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName()];
        }
        return false;
    }

private:
    QWidget *window_;
    QMap<QString, int> counts_;
};

// Waits until a whole second passes without a paint of the window; false when
// none has passed within the time given (the window paints without end).
bool Settles(Paint_Counter &counter, int withinSeconds, QString *lastSecond)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < withinSeconds * 1000) {
        counter.Reset();
        QTest::qWait(1000);
        if (counter.Total() == 0)
            return true;
        *lastSecond = counter.Report();
    }
    return false;
}

} // namespace

class TestQuietWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<MainWindow> w;
    QStringList questions;

    static QString Template_Path()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/template.ini");
    }

    // The window a modal tool window must belong to and stand above.
    void Check_Belongs_Above(QWidget *dialog, const char *name)
    {
        // Owned by the main window, directly or through the window that opened it.
        QWidget *owner = dialog->parentWidget();
        while (owner && owner != w.get())
            owner = owner->parentWidget();
        QVERIFY2(owner == w.get(), name);
        QVERIFY2(dialog->windowHandle(), name);
        // Kept above the window that opened it, minimised and restored with it.
        QWindow *above = dialog->windowHandle()->transientParent();
        QVERIFY2(above == dialog->parentWidget()->window()->windowHandle(), name);
        if (dialog->isModal() || dialog->windowModality() != Qt::NonModal)
            QVERIFY2(QApplication::activeModalWidget() == dialog, name);
    }

    void Escape(QWidget *dialog)
    {
        QTest::keyClick(dialog, Qt::Key_Escape);
        if (dialog->isVisible())
            dialog->close();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 10000);
    }

private slots:
    void initTestCase()
    {
        QFile::remove(Template_Path());
        QVERIFY(QFile::copy(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"),
                            Template_Path()));
        qputenv(APAME_SOLVER_VARIABLE,
                QFile::encodeName(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/panelsolver")));
        const QString designs = qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/Paragliders");
        QVERIFY(QDir().mkpath(designs));
        Set_Message_Box_Hook([this](QMessageBox &box) {
            questions << box.text();
            return int(QMessageBox::Ok);
        });
        Set_File_Dialog_Hook([designs](const FileDialogRequest &) { return designs + QStringLiteral("/quiet.prg"); });

        w = std::make_unique<MainWindow>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->termsDialog->hide();
        App_State()->termsAccepted = true;
        w->actionNew->trigger();
        QVERIFY(w->File_Open());
    }

    void cleanupTestCase()
    {
        Set_File_Dialog_Hook(nullptr);
        Set_Message_Box_Hook(nullptr);
        w.reset();
        QFile::remove(Template_Path());
    }

    // Every tool-bar entry, then the scaled model and the terms of use: the window
    // it opens is the main window's and stands above it; Escape closes it again.
    void everyToolWindowBelongsToTheMainWindow_data()
    {
        QTest::addColumn<QString>("action");
        for (const char *name :
             {"actionGeneral_data", "actionBase_line", "actionFlat_shape", "actionVent_and_lines",
              "actionLines_morphing", "actionAirfoils", "actionDiagonal_ribs", "actionReinforcements",
              "actionCross_ports", "actionPilot_position", "actionBillow_compensation", "actionBridle",
              "actionCFD_analysis", "actionGraphics", "actionManage_stripes_2", "actionPreview_and_export",
              "actionGenerate_scaled_model", "actionTerm_of_use"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyToolWindowBelongsToTheMainWindow()
    {
        QFETCH(QString, action);
        QAction *a = w->findChild<QAction *>(action);
        QVERIFY(a);
        a->trigger();
        QWidget *shown = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t != w.get() && t->isVisible() && qobject_cast<QDialog *>(t) && !qobject_cast<QMessageBox *>(t))
                shown = t;
        QVERIFY2(shown, qPrintable(action));
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        Check_Belongs_Above(shown, qPrintable(action));
        Escape(shown);
    }

    // The airfoil dialog's morphing window, opened from the airfoil dialog, stands
    // above that one.
    void morphingWindowStandsAboveTheAirfoilDialog()
    {
        w->actionAirfoils->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(w->importAirFoilDialog));
        QCOMPARE(w->editAirFoilDialog->parentWidget(), static_cast<QWidget *>(w->importAirFoilDialog));
        Escape(w->importAirFoilDialog);
    }

    // A CFD run and its polar preview closed with Escape: the CFD dialog, still
    // open, stands above the main window it blocks, not somewhere behind it.
    void cfdDialogLeftOpenStaysAbove()
    {
        w->actionCFD_analysis->trigger();
        ApameDialog *cfd = w->apameDialog;
        QVERIFY(QTest::qWaitForWindowExposed(cfd));
        QTest::mouseClick(cfd->apameButton, Qt::LeftButton);
        QVERIFY2(cfd->Run_Failure().isEmpty(), qPrintable(cfd->Run_Failure()));
        QTest::mouseClick(cfd->polarButton, Qt::LeftButton);
        QPointer<WPolar> polar = cfd->Polar_Window();
        QVERIFY(polar);
        QVERIFY(QTest::qWaitForWindowExposed(polar));
        Check_Belongs_Above(polar, "polar preview");
        QTest::keyClick(polar, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(polar.isNull() || !polar->isVisible(), 10000);
        QVERIFY(cfd->isVisible());
        Check_Belongs_Above(cfd, "CFD dialog after the polar");
        Escape(cfd);
    }

    // Everything closed: the main window settles and then paints nothing over an
    // idle second; shown again (as when restored from its icon) it paints the
    // design it has, without building its drawing again, and settles again.
    void mainWindowFallsQuiet()
    {
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        Paint_Counter counter(w.get());
        QString lastSecond;
        QVERIFY2(Settles(counter, 60, &lastSecond), qPrintable(QStringLiteral("still painting: ") + lastSecond));

        const int rebuilds = w->openglwidget->Rebuild_Count();
        w->hide();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY2(Settles(counter, 60, &lastSecond), qPrintable(QStringLiteral("still painting: ") + lastSecond));
        QCOMPARE(w->openglwidget->Rebuild_Count(), rebuilds);
    }
};

KORVANE_TEST_MAIN_OWN_PROGRAM_FOLDER(TestQuietWindow)
#include "tst_quietwindow.moc"
