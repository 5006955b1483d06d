// The main 3D view on a virtual display: the template drawn and grabbed from
// the framebuffer, display modes, mirror symmetry, camera controls and the
// rebuild protocol.
#include "korvane_test.h"
#include "geometry/designgrid.h"

#include "ui/designfileservice.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "geometry/ribairfoils.h"
#include "view3d/displaycolors.h"
#include "view3d/glwidget.h"
#include "view3d/scenelists.h"

#include <QCheckBox>
#include <QDir>
#include <QSet>

namespace {
// Pure red and pure blue share no channel, so lit shades of the canopy stay red above all and can
// be told from the background, which is drawn unlit and compared exactly.
const QColor CANOPY(255, 0, 0);
const QColor BACKGROUND(0, 0, 255);

// Pixels that are neither background nor reddish, such as lines, text and rib faces, count in
// total and distinct only. So canopy and background together may stay below total.
struct PixelStats {
    int total = 0;
    int background = 0;
    int canopy = 0;   // shades of the pure red canopy
    int distinct = 0;   // colours told apart at 4 levels per channel
};

// Makes one pass over the image. The conversion to RGB32 is needed because each scan line is then
// read as an array of 32-bit QRgb values, whatever format the grab had.
PixelStats Stats(const QImage &image)
{
    PixelStats s;
    QSet<QRgb> colours;
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // The top byte is dropped here and from the background colour below, so that only red,
            // green and blue are compared.
            const QRgb p = line[x] & 0xffffff;
            ++s.total;
            // The mask keeps the top two bits of each channel, so 200 and 255 both become 192 and
            // count as one level. At most 64 colours can be told apart, which keeps smooth shading
            // from swelling the number.
            colours.insert(p & 0xc0c0c0);
            // The exact match comes first; the rest counts as canopy when red leads both other
            // channels by more than 40. For example (120, 60, 60) counts, while (120, 90, 60) does
            // not, as 120 is below 130.
            if (p == (BACKGROUND.rgb() & 0xffffff))
                ++s.background;
            else if (qRed(p) > qGreen(p) + 40 && qRed(p) > qBlue(p) + 40)
                ++s.canopy;
        }
    }
    s.distinct = int(colours.size());
    return s;
}

// Share of pixels whose left-right mirror differs in being background or not
// (the two lights shine from one side, so only the silhouette is symmetric).
double Asymmetry(const QImage &image)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    const QRgb bg = BACKGROUND.rgb();
    auto isBackground = [&](int x, int y) { return img.pixel(x, y) == bg; };
    int differ = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // The mirror axis may fall between pixels: a neighbour of the mirrored pixel may match.
            const bool a = isBackground(x, y);
            bool match = false;
            // In an 800 pixel wide image column 10 mirrors to 789, and columns 788 to 790 are
            // tried. The clamp keeps the neighbours of the outermost columns inside the image.
            for (int dx = -1; dx <= 1 && !match; ++dx)
                match = isBackground(std::clamp(img.width() - 1 - x + dx, 0, img.width() - 1), y) == a;
            if (!match)
                ++differ;
        }
    return double(differ) / (img.width() * img.height());
}

// A move has no button of its own, so it passes NoButton as button and the held one in buttons.
// sendEvent delivers at once, so the view has handled the event when this returns and its state
// can be checked.
void Send_Mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// The delta goes into the vertical angle, where 120 is one notch of a common wheel. The pixel
// delta stays empty.
void Send_Wheel(QWidget *w, int delta)
{
    const QPointF pos(10, 10);
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
}
}

// One view and one loaded design serve the whole run. A test changes the design's fields, the
// check boxes or the camera, lets the view rebuild through ReInit_GL or the rebuild3D flag, then
// grabs a picture and counts pixels by colour. init() resets modes, boxes and camera but not the
// design's content, so tests that alter ribs or bridle put a backup back at the end.
class TestGlWidget : public QObject {
    Q_OBJECT

    glWidget *view = nullptr;
    // Points at the program's current design, which is not deleted here; cleanupTestCase deletes
    // the view alone.
    DesignData *design = nullptr;

    // Grabbing renders the view anew, so a rebuild that is waiting takes place inside this call.
    // Tests also use it just for that effect.
    QImage Grab()
    {
        return view->grabFramebuffer();
    }

private slots:
    void initTestCase()
    {
        // Set before the design file is loaded, so a message box raised on the way is answered
        // with Ok and cannot stop the run waiting for a user.
        Set_Message_Box_Hook([](QMessageBox &) { return int(QMessageBox::Ok); });
        const QString folder = qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/glwidget");
        QDir().mkpath(folder);
        App_State()->programFolder = folder;
        Display_Colors()->canopy = CANOPY;
        Display_Colors()->background = BACKGROUND;
        // Stored as well as set in memory, so that reading the colour file would give the same red
        // and blue the pixel counts rely on.
        Save_Colors();

        myOpenFile files;
        QVERIFY(files.Load_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini")));
        design = Current_Design();
        // The airfoils are resampled and the design recalculated before the view exists, so its
        // first paint already finds finished geometry.
        Resample_Rib_Airfoils(design);
        Recalculate_Design(design);
        QVERIFY(design->lastRib > 10 && design->lastRib <= MAX_RIBS);

        view = new glWidget;
        view->resize(800, 600);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }

    void cleanupTestCase()
    {
        delete view;
    }

    // Every test starts from the view as it first shows: smooth, every box checked, the
    // first picture's camera (from the front, scale 0.5, not panned) at 800 x 600.
    void init()
    {
        // The modes are written straight into the design, past the labels and keys that normally
        // switch them. The view learns of them only through the ReInit_GL at the end, which
        // therefore has to stay last.
        design->ghostView = false;
        design->inflatedView = false;
        design->wireFrame = false;
        for (QCheckBox *box : view->findChildren<QCheckBox *>())
            box->setChecked(true);
        view->resize(800, 600);
        view->Restore_View();
        // Set after Restore_View so that 0.5 stands whatever scale the restore leaves; a left
        // click, for one, brings back 0.45.
        view->setScale(0.5);
        view->setXRotation(4320);
        view->setYRotation(2880);
        view->setZRotation(1440);
        view->ReInit_GL();
    }

    void constructionState()
    {
        // This second view is neither shown nor grabbed, so the values checked are those its
        // constructor sets.
        glWidget fresh;
        QCOMPARE(fresh.xRotation(), 4320);
        QCOMPARE(fresh.zRotation(), 1440);
        QCOMPARE(fresh.yRotation(), 2880);
        QCOMPARE(fresh.viewScale(), 0.5);
        QVERIFY(design->rebuild3D);   // the first paint builds all lists
        QVERIFY(!design->wireFrame);
        QCOMPARE(fresh.objectName(), QString());
        QStringList texts;
        for (QCheckBox *box : fresh.findChildren<QCheckBox *>()) {
            QVERIFY(box->isChecked());
            texts << box->text();
        }
        // Both the order and the trailing blanks of the labels are compared, so adding, moving or
        // retyping a box changes this list.
        QCOMPARE(texts, QStringList({"L1  ", "L2  ", "L3  ", "L4  ", "Br  ", "Diags", "Strap", "Front", "Rear ",
                                     "Risers", "Top surf.", "Bott.surf.", "Ribs "}));
        auto *inflate = fresh.findChild<QLabel *>(QStringLiteral("inflateLabel"));
        QVERIFY(inflate && !inflate->pixmap().isNull());
        QCOMPARE(inflate->frameShape(), QFrame::NoFrame);
        // The flag sits in the design both views share. As the fresh view is never painted it
        // would stay set, so it is cleared by hand.
        design->rebuild3D = false;
    }

    // The template in the smooth view: canopy and background share the picture.
    void templateRenders()
    {
        const QImage image = Grab();
        // The picture is saved for looking at only when KORVANE_VIEW_DUMP names a folder; the
        // checks do not depend on it. The other tests do the same.
        if (qEnvironmentVariableIsSet("KORVANE_VIEW_DUMP"))
            image.save(qEnvironmentVariable("KORVANE_VIEW_DUMP") + QStringLiteral("/smooth.png"));
        // The grab is in device pixels, so the widget size is multiplied by the pixel ratio before
        // comparing.
        QCOMPARE(image.size(), QSize(800, 600) * view->devicePixelRatio());
        const PixelStats s = Stats(image);
        const double canopy = double(s.canopy) / s.total;
        const double background = double(s.background) / s.total;
        // The bounds are wide on purpose of the picture's content, not its exact shape: of 480000
        // pixels at ratio 1 the canopy needs more than 9600 and the background more than 72000.
        // Lines and other colours may take less than a tenth of the whole.
        QVERIFY2(canopy > 0.02 && canopy < 0.8, qPrintable(QString::number(canopy)));
        QVERIFY2(background > 0.15, qPrintable(QString::number(background)));
        QVERIFY(s.canopy + s.background > 0.9 * s.total);
        QVERIFY(view->Smooth_Facets().size() > 0);

        // The outline of the cell openings is in every paint, not only in the one that rebuilds.
        auto openingPixels = [](const QImage &image) {
            int n = 0;
            const QImage img = image.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QRgb p = img.pixel(x, y);
                    // Strong red and blue with a middling green single out the outline: the
                    // background has no red, and the canopy shades have little blue.
                    if (qRed(p) > 200 && qGreen(p) > 90 && qGreen(p) < 170 && qBlue(p) > 200)
                        ++n;
                }
            return n;
        };
        // The count is taken after the first grab has built the lists. It must be the same after
        // two more paints, which shows the outline is drawn from the stored lists each time.
        const int rebuilds = view->Rebuild_Count();
        QVERIFY(view->Opening_Lines().count() > 0);
        QVERIFY(openingPixels(Grab()) > 20);
        QVERIFY(openingPixels(Grab()) > 20);
        QCOMPARE(view->Rebuild_Count(), rebuilds);
    }

    void modesDifferAsExpected()
    {
        // The side view is taken for the smooth picture and again for the ghost one further down,
        // so their counts differ by mode and not by camera.
        QTest::keyClick(view, Qt::Key_S);   // from the side the ribs show their face
        const PixelStats smooth = Stats(Grab());

        auto *inflate = view->findChild<ClickableLabel *>(QStringLiteral("inflateLabel"));
        QTest::mouseClick(inflate, Qt::LeftButton);
        QVERIFY(design->inflatedView);
        // The label doubles as the state display: 30 pixels and sunken while the mode is on, 20
        // and raised when it is off, as checked at the end.
        QCOMPARE(inflate->maximumSize(), QSize(30, 30));
        QCOMPARE(inflate->frameStyle(), int(QFrame::Panel | QFrame::Sunken));
        const PixelStats inflated = Stats(Grab());
        QVERIFY(view->Inflated_Facets().size() > 0);
        QVERIFY(double(inflated.canopy) / inflated.total > 0.02);

        QTest::keyClick(view, Qt::Key_W);   // wire frame: thin blue lines, hardly any red
        QVERIFY(design->wireFrame);
        auto *brakes = view->findChild<QCheckBox *>(QStringLiteral("brBox"));
        brakes->click();   // the template's brake lines are red too
        QVERIFY(!brakes->isChecked());
        const PixelStats wire = Stats(Grab());
        // Compared with the inflated picture, since that mode is still on here. Both are from the
        // side, so a tenth of the red leaves room for stray line pixels only.
        QVERIFY(wire.canopy < inflated.canopy / 10);
        brakes->click();
        QTest::keyClick(view, Qt::Key_W);
        QVERIFY(!design->wireFrame);

        auto *ghost = view->findChild<ClickableLabel *>(QStringLiteral("ghostLabel"));
        QTest::mouseClick(ghost, Qt::LeftButton);
        QVERIFY(design->ghostView);
        QTest::keyClick(view, Qt::Key_S);
        const QImage ghostImage = Grab();
        if (qEnvironmentVariableIsSet("KORVANE_VIEW_DUMP"))
            ghostImage.save(qEnvironmentVariable("KORVANE_VIEW_DUMP") + QStringLiteral("/ghost_side.png"));
        const PixelStats ghosted = Stats(ghostImage);
        QVERIFY2(ghosted.distinct > smooth.distinct, qPrintable(QStringLiteral("%1 %2").arg(ghosted.distinct).arg(smooth.distinct)));
        QVERIFY(ghosted.canopy < smooth.canopy / 10);   // no canopy surface
        QVERIFY(!view->Rib_Patches().isEmpty());
        // There are 1000 points for each rib from the first up to, but not including, the last,
        // and a negative firstRib counts as 0. With firstRib 0 and lastRib 12 that makes 12000.
        QCOMPARE(view->Rib_Point_Count(), 1000 * (design->lastRib - std::max(design->firstRib, 0)));

        // A second click on each label switches its mode off again.
        QTest::mouseClick(inflate, Qt::LeftButton);
        QTest::mouseClick(ghost, Qt::LeftButton);
        QVERIFY(!design->inflatedView && !design->ghostView);
        QCOMPARE(inflate->maximumSize(), QSize(20, 20));
        QCOMPARE(inflate->frameStyle(), int(QFrame::Panel | QFrame::Raised));
    }

    void mirroredHalfIsSymmetric_data()
    {
        QTest::addColumn<bool>("inflated");
        QTest::addColumn<bool>("ghost");
        QTest::newRow("smooth") << false << false;
        QTest::newRow("inflated") << true << false;
        QTest::newRow("ghost") << false << true;
    }

    void mirroredHalfIsSymmetric()
    {
        QFETCH(bool, inflated);
        QFETCH(bool, ghost);
        design->inflatedView = inflated;
        design->ghostView = ghost;
        view->ReInit_GL();
        // Only the views along the middle of the canopy are used, since from the side the two
        // halves do not lie left and right in the picture.
        for (int key : {Qt::Key_F, Qt::Key_B}) {
            QTest::keyClick(view, Qt::Key(key));
            const QImage image = Grab();
            if (qEnvironmentVariableIsSet("KORVANE_VIEW_DUMP"))
                image.save(qEnvironmentVariable("KORVANE_VIEW_DUMP") + QStringLiteral("/%1_%2.png").arg(QTest::currentDataTag()).arg(key));
            const double asymmetry = Asymmetry(image);
            // At 800 x 600 and ratio 1 this allows fewer than 4800 differing pixels, enough for
            // ragged edges but not for a shifted or missing half.
            QVERIFY2(asymmetry < 0.01, qPrintable(QString::number(asymmetry)));
        }
    }

    // Ghost mode shows the inner parts: holes cut the rib patches, straps and
    // mini ribs in their colours; their boxes hide them.
    void ghostInnerParts()
    {
        // The design is changed heavily from here on and other tests share it, so a full copy is
        // kept and put back at the end.
        auto backup = DesignData::Create();
        *backup = *design;
        // The second parameter is generic, so each colour test below can be handed in as its own
        // lambda.
        auto colourCount = [](const QImage &image, auto test) {
            int n = 0;
            const QImage img = image.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (test(img.pixel(x, y)))
                        ++n;
            return n;
        };
        auto cyan = [](QRgb p) { return qGreen(p) > 150 && qBlue(p) > 200 && qRed(p) < 120; };
        design->ghostView = true;
        QTest::keyClick(view, Qt::Key_S);
        view->ReInit_GL();
        // The baseline for the holes: the loop after it makes sure that no patch is cut yet,
        // otherwise the later comparison of cyan areas would mean nothing.
        const int uncut = colourCount(Grab(), cyan);
        for (const RibPatch &patch : view->Rib_Patches())
            QVERIFY(patch.holeLoops.isEmpty());

        for (int g = 0; g < 2; ++g)
            for (CrossPortTriangle &t : design->crossPortGroups[g].triangles) {
                t.divisions = 1;
                t.offsetMm = 3;
                t.rounding = 3;
            }
        view->ReInit_GL();
        const QImage cut = Grab();
        if (qEnvironmentVariableIsSet("KORVANE_VIEW_DUMP"))
            cut.save(qEnvironmentVariable("KORVANE_VIEW_DUMP") + QStringLiteral("/ghost_holes.png"));
        int loops = 0;
        for (const RibPatch &patch : view->Rib_Patches())
            loops += int(patch.holeLoops.size());
        // Asks for 11 loops on at least half of the ribs. With firstRib 0 and lastRib 12 that is
        // 11 * 12 / 2 = 66.
        QVERIFY(loops >= 11 * (design->lastRib - std::max(design->firstRib, 0)) / 2);
        const int holed = colourCount(cut, cyan);
        // The holes must take away more than 3 percent of the cyan seen before, so loops that are
        // computed but not cut out of the drawn faces would be noticed.
        QVERIFY2(holed < uncut * 0.97, qPrintable(QStringLiteral("%1 %2").arg(holed).arg(uncut)));

        // The diagonal ribs: rebuilt from the plan with the lists, outlined in white; "Diags" hides them.
        auto white = [](QRgb p) { return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240; };
        // Tab ranges and top stations as the diagonal view sets them: the top end of
        // each tab above its lower station on rib 1.
        Compute_Diagonal_Bottom_Widths(design);
        // Must follow the call above, because the second entry of each tab range is used here as
        // the index into rib 1's station pairs, whose upper value becomes the top end.
        for (int k = 0; k < 8; ++k)
            design->diagonalTabStations[1][k] = design->stationPairs[1][design->diagonalTabRangesA[k][1]].upper;
        // The height alternates, 0 at even and 100 at odd entries, so the connected plan runs in a
        // zigzag from rib 2 to rib 12.
        for (int i = 2; i <= 12; ++i) {
            design->diagonalPlan1[i].rib = i;
            design->diagonalPlan1[i].height = i % 2 ? 100 : 0;
            design->diagonalPlan1[i].connect = true;
        }
        view->ReInit_GL();
        QVERIFY(!design->diagonals.isEmpty());
        QVERIFY(!design->diagonals.first().outline3D.isEmpty());
        QTest::keyClick(view, Qt::Key_B);
        const QImage diagonals = Grab();
        if (qEnvironmentVariableIsSet("KORVANE_VIEW_DUMP"))
            diagonals.save(qEnvironmentVariable("KORVANE_VIEW_DUMP") + QStringLiteral("/ghost_diagonals.png"));
        // White also appears elsewhere, in the rib points for one. Both counts are therefore taken
        // from the same camera with only the "Diags" box changed, and the difference is what the
        // diagonals add.
        const int shown = colourCount(diagonals, white);
        view->findChild<QCheckBox *>(QStringLiteral("diagsBox"))->setChecked(false);
        const int hidden = colourCount(Grab(), white);
        QVERIFY2(shown > hidden + 500, qPrintable(QStringLiteral("%1 %2").arg(shown).arg(hidden)));
        view->findChild<QCheckBox *>(QStringLiteral("diagsBox"))->setChecked(true);
        QTest::keyClick(view, Qt::Key_S);

        // A rib typed neither loaded nor intermediate keeps an uncut patch.
        design->diagonalPlan1[5].type = 7;
        // The cross port settings made above are still in force, so it is the type alone that
        // leaves rib 5 without holes.
        view->ReInit_GL();
        for (const RibPatch &patch : view->Rib_Patches())
            if (patch.rib == 5)
                QVERIFY(patch.holeLoops.isEmpty());

        // Matches a dull yellow: red and green nearly equal, blue below three quarters of red.
        // (100, 95, 60) passes, while a grey of (100, 100, 100) fails, so dimmed white points are
        // not taken for straps.
        auto strapColour = [](QRgb p) {
            return qRed(p) > 60 && std::abs(qRed(p) - qGreen(p)) < 12 && qBlue(p) < qRed(p) * 0.75;
        };
        for (int i = 0; i < MAX_RIBS; ++i)
            design->strapFlags[3][i] = true;
        view->ReInit_GL();
        QTest::keyClick(view, Qt::Key_T);   // from above
        const QImage straps = Grab();
        if (qEnvironmentVariableIsSet("KORVANE_VIEW_DUMP"))
            straps.save(qEnvironmentVariable("KORVANE_VIEW_DUMP") + QStringLiteral("/ghost_straps.png"));
        QVERIFY(colourCount(straps, strapColour) > 50);
        view->findChild<QCheckBox *>(QStringLiteral("strapBox"))->setChecked(false);
        // No ReInit_GL stands between the box and the grab: hiding takes effect at the next paint.
        QCOMPARE(colourCount(Grab(), strapColour), 0);

        // With every box off only the white rib points remain.
        for (QCheckBox *box : view->findChildren<QCheckBox *>())
            box->setChecked(false);
        view->ReInit_GL();
        const QImage bare = Grab();
        QCOMPARE(colourCount(bare, cyan), 0);
        QVERIFY(colourCount(bare, [](QRgb p) { return qRed(p) > 60 && qGreen(p) > 60; }) > 100);

        *design = *backup;
        // The lists still hold the altered ribs, so they are rebuilt from the restored design.
        view->ReInit_GL();
    }

    void surfaceBoxes()
    {
        auto *top = view->findChild<QCheckBox *>(QStringLiteral("topBox"));
        auto *bottom = view->findChild<QCheckBox *>(QStringLiteral("bottomBox"));
        const int both = view->Smooth_Facets().size();
        QTest::mouseClick(top, Qt::LeftButton);
        // Read directly after the click, without a grab between, so the box has to rebuild the
        // facets at once. With the top off, what remains belongs to the bottom surface.
        const int lower = view->Smooth_Facets().size();
        QTest::mouseClick(bottom, Qt::LeftButton);
        QCOMPARE(view->Smooth_Facets().size(), 0);
        // Without the surfaces the template's bridle stands alone: its red brake
        // lines, and nothing red once they are off too.
        QVERIFY(Stats(Grab()).canopy > 100);
        auto *brakes = view->findChild<QCheckBox *>(QStringLiteral("brBox"));
        brakes->click();
        const PixelStats none = Stats(Grab());
        QCOMPARE(none.canopy, 0);
        brakes->click();
        // Checked last but about the first click: both surfaces must contribute facets, or one of
        // the boxes would have nothing to hide.
        QVERIFY(lower > 0 && lower < both);
    }

    void keysPresetViews_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("z");
        QTest::newRow("F") << int(Qt::Key_F) << 4320 << 2880 << 1440;
        QTest::newRow("S") << int(Qt::Key_S) << 4320 << 2880 << 2880;
        QTest::newRow("T") << int(Qt::Key_T) << 0 << 2880 << 1440;
        QTest::newRow("B") << int(Qt::Key_B) << 2880 << 2880 << 1440;
    }

    void keysPresetViews()
    {
        QFETCH(int, key);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, z);
        // Turns the camera away first. Without it the "F" row would pass even if the key did
        // nothing, as init() already sets those angles.
        view->setXZ_Rotation(QPoint(100, 200));
        QTest::keyClick(view, Qt::Key(key));
        QCOMPARE(view->xRotation(), x);
        QCOMPARE(view->yRotation(), y);
        QCOMPARE(view->zRotation(), z);
        QTest::keyClick(view, Qt::Key_Q);   // unknown: nothing changes
        QCOMPARE(view->xRotation(), x);
    }

    void mouseAndWheel()
    {
        QTest::keyClick(view, Qt::Key_F);
        // Right drag turns the view.
        Send_Mouse(view, QEvent::MouseButtonPress, QPoint(400, 300), Qt::RightButton, Qt::RightButton);
        // The mouse goes 10 pixels right and 20 down from the press, and the angles checked below
        // are x up by 60 and z down by 20.
        Send_Mouse(view, QEvent::MouseMove, QPoint(410, 320), Qt::NoButton, Qt::RightButton);
        Send_Mouse(view, QEvent::MouseButtonRelease, QPoint(410, 320), Qt::RightButton, Qt::NoButton);
        QCOMPARE(view->xRotation(), 4320 + 60);
        QCOMPARE(view->zRotation(), 1440 - 20);
        // No move without a held button.
        Send_Mouse(view, QEvent::MouseMove, QPoint(500, 500), Qt::NoButton, Qt::RightButton);
        // The event still names the right button as held, so it is the earlier release that ended
        // the drag, not the state carried by the move.
        QCOMPARE(view->xRotation(), 4320 + 60);

        // A middle drag across the whole width pans by about 1.
        const double x0 = view->xTranslation();
        Send_Mouse(view, QEvent::MouseButtonPress, QPoint(0, 300), Qt::MiddleButton, Qt::MiddleButton);
        Send_Mouse(view, QEvent::MouseMove, QPoint(800, 300), Qt::NoButton, Qt::MiddleButton);
        Send_Mouse(view, QEvent::MouseButtonRelease, QPoint(800, 300), Qt::MiddleButton, Qt::NoButton);
        // The pan is measured against the width: 800 of 800 pixels give 1. A small tolerance
        // absorbs floating-point error.
        QVERIFY(std::abs(view->xTranslation() - x0 - 1) < 1e-9);

        // Wheel: camera only, no rebuild.
        const int rebuilds = view->Rebuild_Count();
        const double s0 = view->viewScale();
        Send_Wheel(view, 120);
        // One notch multiplies the scale by 1.15, here from 0.5 to 0.575. The expected factor is
        // written in float, hence the tolerance instead of an exact comparison.
        QVERIFY(std::abs(view->viewScale() - s0 * (1 + 0.15f)) < 1e-6);
        Send_Wheel(view, 0);   // sideways scroll
        QVERIFY(std::abs(view->viewScale() - s0 * (1 + 0.15f)) < 1e-6);
        Grab();
        QCOMPARE(view->Rebuild_Count(), rebuilds);

        // A left click restores pan and scale, keeps the rotation, rebuilds everything.
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
        QCOMPARE(view->viewScale(), 0.45);
        QCOMPARE(view->xTranslation(), 0.0);
        QCOMPARE(view->yTranslation(), 0.5);
        QCOMPARE(view->xRotation(), 4320 + 60);
        // Exactly one rebuild for the click, and it is already counted here, before the next grab.
        QCOMPARE(view->Rebuild_Count(), rebuilds + 1);

        // A resize restores the pan and keeps scale and rotation.
        Send_Wheel(view, 120);
        const double s1 = view->viewScale();
        Send_Mouse(view, QEvent::MouseButtonPress, QPoint(0, 300), Qt::MiddleButton, Qt::MiddleButton);
        Send_Mouse(view, QEvent::MouseMove, QPoint(80, 300), Qt::NoButton, Qt::MiddleButton);
        Send_Mouse(view, QEvent::MouseButtonRelease, QPoint(80, 300), Qt::MiddleButton, Qt::NoButton);
        // The drag just before panned by about a tenth of the width, so there is a pan for the
        // resize to undo. The grab that follows makes sure the new size has reached the picture
        // before the checks.
        view->resize(780, 600);
        Grab();
        QCOMPARE(view->xTranslation(), 0.0);
        QCOMPARE(view->yTranslation(), 0.5);
        QCOMPARE(view->viewScale(), s1);
        view->resize(800, 600);
        Grab();
    }

    // The view from above ("T") shows the whole canopy below the strip of
    // check boxes, which stands over the top of the picture.
    void topViewClearOfTheToolRow()
    {
        // Brings back the restored scale of 0.45, since init() sets 0.5 and this test is about the
        // picture the user gets after a restore.
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
        QTest::keyClick(view, Qt::Key_T);
        const QImage image = Grab().convertToFormat(QImage::Format_RGB32);
        if (qEnvironmentVariableIsSet("KORVANE_VIEW_DUMP"))
            image.save(qEnvironmentVariable("KORVANE_VIEW_DUMP") + QStringLiteral("/top.png"));
        const QRgb bg = BACKGROUND.rgb();
        QRect drawn;
        // Grows a rectangle around every pixel that is not background. It starts null, so the
        // first such pixel sets it.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != bg)
                    drawn |= QRect(x, y, 1, 1);
        const qreal ratio = view->devicePixelRatio();
        const QWidget *row = view->findChild<QWidget *>(QStringLiteral("tool_row"));
        QVERIFY(row);
        // The tool row's geometry is in widget units and the image in device pixels, so the row is
        // scaled by the pixel ratio. The check after it wants a free border on the other three
        // sides, which a canopy cut off by the picture's edge would not leave.
        QVERIFY2(drawn.top() > row->geometry().bottom() * ratio,
                 qPrintable(QStringLiteral("canopy from y %1, tool row to %2").arg(drawn.top()).arg(row->geometry().bottom())));
        QVERIFY2(drawn.bottom() < image.height() - 1 && drawn.left() > 0 && drawn.right() < image.width() - 1,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(drawn.left()).arg(drawn.top()).arg(drawn.right()).arg(drawn.bottom())));
    }

    // The keys the view's help names: "+" and "-" zoom as one wheel step does,
    // "R" brings back the view a left click brings back.
    void keysZoomAndRestore()
    {
        QTest::keyClick(view, Qt::Key_F);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
        // Taken with the front rotation and the restored pan and scale, to be compared pixel by
        // pixel at the end. "R" must therefore bring back pan and scale without turning the view.
        const QImage restored = Grab();
        const double s0 = view->viewScale();
        QTest::keyClick(view, Qt::Key_Plus);
        QVERIFY(std::abs(view->viewScale() - s0 * (1 + 0.15f)) < 1e-6);
        QVERIFY(Grab() != restored);
        QTest::keyClick(view, Qt::Key_Minus);
        // The expected value goes through the same two steps as the keys and is not simply s0,
        // because a step in and a step out need not cancel exactly.
        QCOMPARE(view->viewScale(), Wheel_Scale(Wheel_Scale(s0, 120), -120));
        QTest::keyClick(view, Qt::Key_Minus);
        QVERIFY(view->viewScale() < s0);

        // Panned and zoomed, then R: the picture of the restored view again.
        Send_Mouse(view, QEvent::MouseButtonPress, QPoint(0, 300), Qt::MiddleButton, Qt::MiddleButton);
        // The drag runs both sideways and upwards, so that both pan directions have something to
        // restore.
        Send_Mouse(view, QEvent::MouseMove, QPoint(200, 250), Qt::NoButton, Qt::MiddleButton);
        Send_Mouse(view, QEvent::MouseButtonRelease, QPoint(200, 250), Qt::MiddleButton, Qt::NoButton);
        QTest::keyClick(view, Qt::Key_Plus);
        QTest::keyClick(view, Qt::Key_R);
        QCOMPARE(view->viewScale(), 0.45);
        QCOMPARE(view->xTranslation(), 0.0);
        QCOMPARE(view->yTranslation(), 0.5);
        QCOMPARE(view->xRotation(), 4320);
        QCOMPARE(Grab(), restored);
    }

    // A design change is picked up at the next paint; a design the view cannot
    // hold keeps the lists of the previous one.
    void rebuildProtocol()
    {
        // Settles the rebuild that init() asked for, so the count read next is a steady starting
        // point.
        Grab();
        const int rebuilds = view->Rebuild_Count();
        design->rebuild3D = true;
        Grab();
        QVERIFY(!design->rebuild3D);
        QCOMPARE(view->Rebuild_Count(), rebuilds + 1);
        Grab();
        // The paint before cleared the flag, so this one draws from the existing lists and the
        // count stays.
        QCOMPARE(view->Rebuild_Count(), rebuilds + 1);

        const int facets = view->Smooth_Facets().size();
        const int lastRib = design->lastRib;
        // A rib count past what the view can hold. The rebuild has to turn it down as a whole, so
        // the facets of the last good build stay. The real count goes back in before the next
        // ReInit_GL.
        design->lastRib = 70;
        view->ReInit_GL();
        Grab();
        QCOMPARE(view->Smooth_Facets().size(), facets);
        design->lastRib = lastRib;
        view->ReInit_GL();
    }

    // Lines of the design's bridle show in their group colours, riser lines in
    // magenta; unchecked boxes hide them. Surfaces are off so nothing hides a line.
    void bridleShowsAndHides()
    {
        auto backup = DesignData::Create();
        *backup = *design;
        LineGroup &l2 = design->bridle.lineGroups[2];
        LineGroup &risers = design->bridle.riserGroup;
        const QVector3D a = design->ribProfiles[3][450], b = design->ribProfiles[12][450];
        // Five parallel lines from rib 3 to rib 12, each 20 lower than the one before, so the last
        // hangs 80 down. The riser lines lie a further 150 below, from 150 to 230, so the two sets
        // do not cover each other and can be counted apart.
        for (int k = 0; k < 5; ++k) {
            const QVector3D shift(0, 0, -20.0f * k);
            l2.lines[k].parent3D = a + shift;
            l2.lines[k].child3D = b + shift;
            risers.lines[k].parent3D = a + shift + QVector3D(0, 0, -150);
            risers.lines[k].child3D = b + shift + QVector3D(0, 0, -150);
            // The second coordinate runs from 10 to 14, which is above the 4 that activeLineGroups
            // gets below and under the 15 it takes later, when the riser lines vanish.
            risers.editorPointsB[k] = QPoint(0, 10 + k);
        }
        // The head fields act as line counts, so they must match the five entries just filled.
        l2.headD = 5;
        risers.headD = risers.headC = 5;
        design->activeLineGroups = 4;

        auto count = [](const QImage &image, bool magenta) {
            int n = 0;
            const QImage img = image.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QRgb p = img.pixel(x, y);
                    const bool isMagenta = qRed(p) > 200 && qGreen(p) < 40 && qBlue(p) > 200;
                    // The group colour is about (102, 153, 255) in 8 bits; the windows of 70 to
                    // 140 for red and 120 to 190 for green leave room for blended line edges.
                    const bool isL2 = qRed(p) > 70 && qRed(p) < 140 && qGreen(p) > 120 && qGreen(p) < 190
                                      && qBlue(p) > 200;   // (0.4, 0.6, 1)
                    if (magenta ? isMagenta : isL2)
                        ++n;
                }
            return n;
        };
        QTest::keyClick(view, Qt::Key_F);
        view->findChild<QCheckBox *>(QStringLiteral("topBox"))->setChecked(false);
        view->findChild<QCheckBox *>(QStringLiteral("bottomBox"))->setChecked(false);
        view->ReInit_GL();
        const QImage all = Grab();
        QVERIFY(count(all, false) > 100);
        QVERIFY(count(all, true) > 100);

        view->findChild<QCheckBox *>(QStringLiteral("l2Box"))->setChecked(false);
        view->findChild<QCheckBox *>(QStringLiteral("risersBox"))->setChecked(false);
        const QImage none = Grab();
        QCOMPARE(count(none, false), 0);
        QCOMPARE(count(none, true), 0);

        // Riser lines hanging from a line-group node are not drawn.
        view->findChild<QCheckBox *>(QStringLiteral("risersBox"))->setChecked(true);
        // The lines themselves are unchanged and the box is on. The new number of groups alone
        // hides them, and it does so at the next paint without a ReInit_GL.
        design->activeLineGroups = 15;
        QCOMPARE(count(Grab(), true), 0);

        // The view draws from its copy: a damaged count in the design shows after the next rebuild.
        design->activeLineGroups = 4;
        view->findChild<QCheckBox *>(QStringLiteral("l2Box"))->setChecked(true);
        l2.headD = 2000;
        // The count of 2000 is already in the design, yet this paint still shows the five lines,
        // because the group was copied at the last rebuild.
        QVERIFY(count(Grab(), false) > 100);
        view->ReInit_GL();
        // After the rebuild a group with an impossible count draws nothing at all. The design
        // keeps its 2000, so the view corrects at most its own copy and never writes back.
        QCOMPARE(count(Grab(), false), 0);
        QCOMPARE(design->bridle.lineGroups[2].headD, 2000);
        *design = *backup;
        // Needed after the restore, since the view's copy still comes from the damaged bridle.
        view->ReInit_GL();
    }
};

KORVANE_TEST_MAIN(TestGlWidget)
#include "tst_glwidget.moc"
