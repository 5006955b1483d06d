// The drawings of the tool windows as the main window opens them on the template:
// everything a view draws lies inside the view, its texts are of a readable size
// and do not sit on the markers it draws. With KORVANE_SHOT_DIR set, each window
// is kept as a picture there for a look by eye.

#include "korvane_test.h"
#include "recordingdevice.h"

#include "airfoils/airfoilviews.h"
#include "airfoils/importairfoildialog.h"
#include "airfoils/skintedit.h"
#include "airfoils/skintdialog.h"
#include "app/mainwindow.h"
#include "view3d/glwidget.h"
#include "bridle/bridledialog.h"
#include "bridle/graphixwidget.h"
#include "bridle/raiserwidget.h"
#include "bridle/ropeswidget.h"
#include "record/designdata.h"
#include "record/globals.h"
#include "shape/flatwing.h"
#include "shape/flatwingdialog.h"
#include "shape/linemorph.h"
#include "shape/linemorphdialog.h"
#include "shape/pilotdialog.h"
#include "structure/crossedit.h"
#include "structure/miscportdialog.h"
#include "ui/dialogseam.h"

#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QScreen>
#include <QFile>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace {

struct Opened {
    QWidget *window = nullptr;   // what is kept as a picture
    QWidget *view = nullptr;     // the drawing checked
};

using Opener = std::function<Opened(MainWindow *)>;

// The smallest readable text: 8 pt at the screen's 96 dots per inch.
constexpr double MIN_TEXT_PX = 10.5;

double Pixel_Size(const QFont &f, double scale)
{
    const double px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
    return px * scale;
}

QString Describe(const QRectF &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What the view draws that is not inside it or not readable, one line each.
QStringList Faults(const RecordingEngine &e, const QRectF &frame)
{
    QStringList faults;
    const QRectF inside = frame.adjusted(-1, -1, 1, 1);
    // Edges compared one by one: a figure of no width is still a place on the page.
    auto within = [&inside](const QRectF &r) {
        return r.left() >= inside.left() && r.right() <= inside.right() && r.top() >= inside.top()
               && r.bottom() <= inside.bottom();
    };
    for (const DrawnText &t : e.texts) {
        if (t.text.trimmed().isEmpty())
            continue;
        const QRectF box = Text_Box(t);
        if (!within(box))
            faults << QStringLiteral("text \"%1\" at %2 outside").arg(t.text, Describe(box));
        if (Pixel_Size(t.font, t.scale) < MIN_TEXT_PX)
            faults << QStringLiteral("text \"%1\" %2 px").arg(t.text).arg(Pixel_Size(t.font, t.scale));
        // Markers: small round figures a text must leave free. Judged in the text's
        // own frame, so that a text drawn slanting along a line is seen as it is.
        const QFontMetricsF metrics(t.font);
        const QRectF own(t.origin.x(), t.origin.y() - metrics.ascent(), metrics.horizontalAdvance(t.text),
                         metrics.ascent() + metrics.descent());
        bool invertible = false;
        const QTransform back = t.transform.inverted(&invertible);
        for (const QRectF &m : e.ellipses) {
            if (m.width() > 24 || m.height() > 24 || !invertible)
                continue;
            const QPointF centre = back.map(m.center());
            const double r = m.width() / 2 / t.scale;
            // The nearest point of the text's box to the marker's centre, inside by a pixel.
            const QRectF inner = own.adjusted(1, 1, -1, -1);
            const QPointF near(qBound(inner.left(), centre.x(), inner.right()),
                               qBound(inner.top(), centre.y(), inner.bottom()));
            if (QLineF(near, centre).length() < r)
                faults << QStringLiteral("text \"%1\" %2 on marker %3").arg(t.text, Describe(box), Describe(m));
        }
    }
    for (const QRectF &m : e.ellipses)
        if (!within(m))
            faults << QStringLiteral("marker %1 outside").arg(Describe(m));
    for (const QPolygonF &p : e.polylines)
        if (!within(p.boundingRect()))
            faults << QStringLiteral("line %1 outside").arg(Describe(p.boundingRect()));
    return faults;
}

QString Template_Path()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/template.ini");
}

} // namespace

Q_DECLARE_METATYPE(Opener)

class TestDrawings : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> w;

private slots:
    void initTestCase()
    {
        QFile::remove(Template_Path());
        QVERIFY(QFile::copy(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"),
                            Template_Path()));
        Set_Message_Box_Hook([](QMessageBox &) { return int(QMessageBox::Ok); });
        Set_File_Dialog_Hook([](const FileDialogRequest &) { return QString(); });
        w = std::make_unique<MainWindow>();
        w->resize(1920, 1040);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void cleanupTestCase() { w.reset(); }

    void viewsFitTheirWidgets_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::newRow("pilot position") << Opener([](MainWindow *m) {
            m->actionView_pilot_s_position->trigger();
            return Opened{m->pilotDialog, m->pilotDialog->findChild<QWidget *>(QStringLiteral("pilotwidget"))};
        });
        QTest::newRow("lines morphing") << Opener([](MainWindow *m) {
            m->actionLine_s_morfing_closed_cells->trigger();
            return Opened{m->lineMorphDialog, m->lineMorphDialog->findChild<LineMorph *>()};
        });
        QTest::newRow("flat shape") << Opener([](MainWindow *m) {
            m->action_flat_shape->trigger();
            return Opened{m->flatWingDialog, m->flatWingDialog->findChild<FlatWing *>()};
        });
        QTest::newRow("airfoil selection") << Opener([](MainWindow *m) {
            m->actionAirfoils_import_morph->trigger();
            return Opened{m->importAirFoilDialog, m->importAirFoilDialog->findChild<Wcompozer *>()};
        });
        QTest::newRow("billow editor") << Opener([](MainWindow *m) {
            m->actionBillow_compensation_2->trigger();
            return Opened{m->skintDialog, m->skintDialog->findChild<SkintEdit *>()};
        });
        QTest::newRow("reinforcements") << Opener([](MainWindow *m) {
            m->miscPortDialog->showMaximized();
            return Opened{m->miscPortDialog, m->miscPortDialog->findChild<CrossEdit *>()};
        });
        QTest::newRow("bridle model") << Opener([](MainWindow *m) {
            m->actionBridle_2->trigger();
            m->bridleDialog->findChild<QTabWidget *>()->setCurrentIndex(1);
            for (QRadioButton *r : m->bridleDialog->findChildren<QRadioButton *>())
                if (r->text() == QStringLiteral(" L1"))
                    r->click();
            return Opened{m->bridleDialog, m->bridleDialog->findChild<GraphixWidget *>()};
        });
        QTest::newRow("riser") << Opener([](MainWindow *m) {
            m->actionBridle_2->trigger();
            m->bridleDialog->findChild<QTabWidget *>()->setCurrentIndex(2);
            return Opened{m->bridleDialog, m->bridleDialog->findChild<RaiserWidget *>()};
        });
        QTest::newRow("ropes") << Opener([](MainWindow *m) {
            m->actionBridle_2->trigger();
            m->bridleDialog->findChild<QTabWidget *>()->setCurrentIndex(1);
            // The first line group chosen, as a designer does before asking for the 2D view.
            for (QRadioButton *r : m->bridleDialog->findChildren<QRadioButton *>())
                if (r->text() == QStringLiteral(" L1"))
                    r->click();
            QCheckBox *box = m->bridleDialog->findChild<QCheckBox *>(QStringLiteral("ropeswindow_checkBox"));
            if (!box->isChecked())
                box->click();
            RopesWidget *ropes = m->bridleDialog->Ropes_Window();
            if (ropes)
                ropes->refreshRopes();
            return Opened{ropes, ropes};
        });
    }
    // The main view on a new design from the template: the whole wing inside it.
    void mainViewShowsTheWholeWing()
    {
        // A new design from the template, as a designer starts.
        const QString name = qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/drawings.ini");
        Set_File_Dialog_Hook([name](const FileDialogRequest &) { return name; });
        w->actionNew->trigger();
        Set_File_Dialog_Hook([](const FileDialogRequest &) { return QString(); });
        QTest::qWait(300);
        const QString keep = qEnvironmentVariable("KORVANE_SHOT_DIR");
        glWidget *view = w->findChild<glWidget *>();
        QVERIFY(view);
        const QImage picture = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        if (!keep.isEmpty()) {
            w->grab().save(keep + QStringLiteral("/main_window.png"));
            picture.save(keep + QStringLiteral("/main_view.png"));
        }
        // The canopy, its lines and the risers all inside: the view's edges show only
        // the background, the middle shows the wing.
        QVERIFY(!picture.isNull());
        const QRgb ground = picture.pixel(0, picture.height() / 2);
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const bool edge = y >= picture.height() - 4 || x < 4 || x >= picture.width() - 4;
                if (picture.pixel(x, y) != ground) {
                    QVERIFY2(!edge, qPrintable(QStringLiteral("drawn at the edge: %1, %2").arg(x).arg(y)));
                    ++drawn;
                }
            }
        QVERIFY(drawn > 1000);
    }

    void viewsFitTheirWidgets()
    {
        QFETCH(Opener, open);
        const Opened o = open(w.get());
        QVERIFY(o.window && o.view);
        QVERIFY(QTest::qWaitForWindowExposed(o.window));
        // Without a window manager a maximised window keeps its size: give it the
        // screen's, as the designer sees it.
        if (o.window->windowState() & Qt::WindowMaximized)
            o.window->setGeometry(o.window->screen()->availableGeometry());
        QTest::qWait(100);
        const QString keep = qEnvironmentVariable("KORVANE_SHOT_DIR");
        if (!keep.isEmpty()) {
            QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
            o.window->grab().save(keep + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
        RecordingDevice device;
        o.view->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
        const QStringList faults = Faults(device.engine, QRectF(QPointF(0, 0), QSizeF(o.view->size())));
        if (o.window != w.get())
            o.window->hide();
        QVERIFY2(device.engine.texts.size() > 2 || !device.engine.polylines.isEmpty() || !device.engine.lines.isEmpty(),
                 "nothing drawn");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

// The window's program folder is the test's own: a copy of the test runs from a temporary folder.
KORVANE_TEST_MAIN_OWN_PROGRAM_FOLDER(TestDrawings)
#include "tst_drawings.moc"
