// The textured canopy view on a virtual display: the template's canopy with a
// texture painted here, its pixels read back where the NURBS surface
// (evaluated independently from the view's net) projects; the view without a
// texture file; the file left as it was; camera, mouse, wheel and keys.
#include "korvane_test.h"

#include "record/globals.h"
#include "geometry/ribairfoils.h"
#include "recompute/recompute.h"
#include "ui/designfileservice.h"
#include "ui/dialogseam.h"
#include "view3d/displaycolors.h"
#include "view3d/nurbsnet.h"
#include "view3d/nurbswidget.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <QRandomGenerator>

#include <QCryptographicHash>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QDir>
#include <QPainter>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <random>

namespace {
const QColor BACKGROUND(0, 0, 255);

// --- The surface, evaluated by Cox-de Boor from the net's control points and knots.
double Basis(const float *t, int i, int order, double u, int count, int knots)
{
    if (order == 1) {
        if (t[i] <= u && u < t[i + 1])
            return 1;
        // The closed right end belongs to the last non-empty span.
        if (u == t[knots - 1] && t[i] < t[i + 1] && t[i + 1] == t[knots - 1] && i + 1 >= count)
            return 1;
        return 0;
    }
    double a = 0, b = 0;
    if (t[i + order - 1] > t[i])
        a = (u - t[i]) / (t[i + order - 1] - t[i]) * Basis(t, i, order - 1, u, count, knots);
    if (t[i + order] > t[i + 1])
        b = (t[i + order] - u) / (t[i + order] - t[i + 1]) * Basis(t, i + 1, order - 1, u, count, knots);
    return a + b;
}

QVector3D Surface_Point(const NurbsNet &net, double u, double v)
{
    QVector3D p;
    for (int r = 0; r < net.chordCount; ++r) {
        const double bu = Basis(net.chordKnots, r, net.chordOrder, u, net.chordCount, net.chordKnotCount);
        if (bu == 0)
            continue;
        for (int c = 0; c < net.spanCount; ++c) {
            const double bv = Basis(net.spanKnots, c, net.spanOrder, v, net.spanCount, net.spanKnotCount);
            if (bv == 0)
                continue;
            p += float(bu * bv) * QVector3D(net.controlNet[r][c][0], net.controlNet[r][c][1], net.controlNet[r][c][2]);
        }
    }
    return p;
}

void Send_Mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

bool Is_Red(QRgb p)
{
    return qRed(p) > 90 && qRed(p) > 3 * qGreen(p) + 20 && qRed(p) > 3 * qBlue(p) + 20;
}

// Lit white: every channel well above black, no channel far below the others.
bool Is_Whitish(QRgb p)
{
    const int lo = std::min({qRed(p), qGreen(p), qBlue(p)});
    const int hi = std::max({qRed(p), qGreen(p), qBlue(p)});
    return lo > 60 && hi - lo < hi / 2;
}

QByteArray File_Hash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
}

class TestNurbsWidget : public QObject {
    Q_OBJECT

    NurbsWidget *view = nullptr;
    DesignData *design = nullptr;
    QString texturePath;

    // Shows the view again: every show rebuilds the net and reloads the texture file.
    void Reshow()
    {
        view->hide();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }

    // A texture whose painting holds red in the rows of span parameter below
    // 0.5 (the half of the span nearest the centre) and nothing elsewhere.
    void Write_Red_Half_Texture()
    {
        QImage painting(2048, 2048, QImage::Format_ARGB32);
        painting.fill(Qt::transparent);
        {
            QPainter p(&painting);
            p.fillRect(QRect(0, 0, 2048, 1024), QColor(255, 0, 0));
        }
        // The file holds the painting mirrored top to bottom.
        QVERIFY(painting.mirrored(false, true).save(texturePath));
    }

    // Writes a texture of the given size whose painting holds red in the rows of
    // span parameter above 0.5 and nothing elsewhere, shows it (the view shown
    // again or set up again as the design dialog does) and checks it from above.
    void Outer_Half_Red_Shows(int width, int height, bool setUpAgain)
    {
        QImage painting(width, height, QImage::Format_ARGB32);
        painting.fill(Qt::transparent);
        {
            QPainter p(&painting);
            p.fillRect(QRect(0, height / 2, width, height - height / 2), QColor(255, 0, 0));
        }
        QVERIFY(painting.mirrored(false, true).save(texturePath));
        if (setUpAgain)
            view->reinitialize();
        else
            Reshow();
        QVERIFY(view->Texture_Ok());
        Red_Half_Seen(false);
    }

    // Seen from above, the canopy is red on the half of span parameter below 0.5
    // (redBelow) or above it, and white on the other half.
    void Red_Half_Seen(bool redBelow)
    {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_T);
        const QImage img = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        int right = 0, seen = 0;
        for (double u : {0.15, 0.25, 0.75, 0.85})
            for (double v : {0.1, 0.2, 0.3, 0.4, 0.6, 0.7, 0.8, 0.9}) {
                const QPoint q = Pixel_Of(u, v);
                if (!img.rect().contains(q))
                    continue;
                ++seen;
                right += (v < 0.5) == redBelow ? Is_Red(img.pixel(q)) : Is_Whitish(img.pixel(q));
            }
        QVERIFY(seen >= 16);
        QVERIFY2(right >= seen - 2, qPrintable(QStringLiteral("%1 of %2").arg(right).arg(seen)));
    }

    QPoint Pixel_Of(double u, double v)
    {
        const QVector3D p = Surface_Point(view->Net(), u, v);
        const SceneCamera c = view->Camera();
        const QPointF q = Scene_Project_Turned(c, view->width(), view->height(), Scene_Turn(c).map(p));
        return q.toPoint();
    }

private slots:
    void initTestCase()
    {
        Set_Message_Box_Hook([](QMessageBox &) { return int(QMessageBox::Ok); });
        const QString folder = qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/nurbs");
        QDir().mkpath(folder + QStringLiteral("/out"));
        App_State()->programFolder = folder;
        App_State()->outputFolder = folder + QStringLiteral("/out");
        texturePath = App_State()->outputFolder + QStringLiteral("/texture_image.png");
        Display_Colors()->canopy = QColor(255, 0, 0);
        Display_Colors()->background = BACKGROUND;
        QVERIFY(Save_Colors());

        myOpenFile files;
        QVERIFY(files.Load_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini")));
        design = Current_Design();
        Resample_Rib_Airfoils(design);
        Recalculate_Design(design);
        QVERIFY(design->lastRib > 10 && design->lastRib <= MAX_RIBS);

        QFile::remove(texturePath);
        view = new NurbsWidget;
        view->resize(800, 600);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }

    void cleanupTestCase()
    {
        delete view;
    }

    void constructionState()
    {
        NurbsWidget fresh;
        QCOMPARE(fresh.xRotation(), 4320);
        QCOMPARE(fresh.zRotation(), 1440);
        QCOMPARE(fresh.yRotation(), 2880);
        QCOMPARE(fresh.viewScale(), 0.45);
        QCOMPARE(fresh.objectName(), QStringLiteral("nurbswidget"));
        QVERIFY(!fresh.Texture_Ok());   // never shown
    }

    // The texture's smaller levels are the ones the GL utility library builds from
    // the same pixels, byte for byte, read back from GL level by level.
    void textureLevelsAsTheLibraryBuildsThem_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("square") << 64 << 64;
        QTest::newRow("wide") << 32 << 4;
        QTest::newRow("tall") << 2 << 16;
        QTest::newRow("one row") << 8 << 1;
    }

    void textureLevelsAsTheLibraryBuildsThem()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QImage image(width, height, QImage::Format_ARGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int a = (x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 255 : int(random.bounded(256));
                image.setPixel(x, y, qRgba(random.bounded(256), random.bounded(256), random.bounded(256), a));
            }
        // The library's input: the texture's colours as packed red-green-blue bytes.
        const QImage texture = Texture_Image(image);
        QByteArray bytes;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QRgb p = texture.pixel(x, y);
                QCOMPARE(qAlpha(p), 255);
                bytes.append(char(qRed(p))).append(char(qGreen(p))).append(char(qBlue(p)));
            }
        const QList<QImage> levels = Texture_Mipmaps(texture);
        int count = 0;
        for (int w = width, h = height; w > 1 || h > 1; w = std::max(w / 2, 1), h = std::max(h / 2, 1))
            ++count;
        QCOMPARE(int(levels.size()), count);

        view->makeCurrent();
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        QCOMPARE(gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, bytes.constData()), 0);
        for (int k = 0; k < count; ++k) {
            const QImage &level = levels[k];
            QByteArray library(3 * level.width() * level.height(), 0);
            glGetTexImage(GL_TEXTURE_2D, k + 1, GL_RGB, GL_UNSIGNED_BYTE, library.data());
            for (int y = 0; y < level.height(); ++y)
                for (int x = 0; x < level.width(); ++x) {
                    const QRgb p = level.pixel(x, y);
                    const char *b = library.constData() + 3 * (y * level.width() + x);
                    QCOMPARE(QColor(qRed(p), qGreen(p), qBlue(p)), QColor(quint8(b[0]), quint8(b[1]), quint8(b[2])));
                    QCOMPARE(qAlpha(p), 255);
                }
        }
        glDeleteTextures(1, &id);
        view->doneCurrent();
        // No power of two: no levels here (GL makes them).
        QVERIFY(Texture_Mipmaps(Texture_Image(QImage(6, 4, QImage::Format_ARGB32))).isEmpty());
    }

    // Without a texture file only the bridle shows.
    void withoutTextureOnlyLines()
    {
        QFile::remove(texturePath);
        Reshow();
        QVERIFY(!view->Texture_Ok());
        QVERIFY(view->Net().valid);
        QVERIFY(view->Group_Lines().count() > 0);
        const QImage img = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        int other = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xffffff) != (BACKGROUND.rgb() & 0xffffff))
                    ++other;
        QVERIFY(other > 0);                                     // lines
        QVERIFY2(other < img.width() * img.height() / 20, qPrintable(QString::number(other)));   // no canopy
    }

    // A new texture file of the same size shows in place of the last, whether the
    // view is shown again or set up again as the design dialog does.
    void newTextureOfTheSameSizeShows_data()
    {
        QTest::addColumn<bool>("setUpAgain");
        QTest::newRow("shown again") << false;
        QTest::newRow("set up again") << true;
    }

    void newTextureOfTheSameSizeShows()
    {
        QFETCH(bool, setUpAgain);
        Write_Red_Half_Texture();
        Reshow();
        QVERIFY(view->Texture_Ok());
        Outer_Half_Red_Shows(2048, 2048, setUpAgain);
    }

    // A new texture file of another size shows too, sides powers of two or not.
    void newTextureOfAnotherSizeShows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("setUpAgain");
        QTest::newRow("1024 x 1024, shown again") << 1024 << 1024 << false;
        QTest::newRow("1024 x 1024, set up again") << 1024 << 1024 << true;
        QTest::newRow("2048 x 512, shown again") << 2048 << 512 << false;
        QTest::newRow("1000 x 600, shown again") << 1000 << 600 << false;
        QTest::newRow("1000 x 600, set up again") << 1000 << 600 << true;
    }

    void newTextureOfAnotherSizeShows()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, setUpAgain);
        Write_Red_Half_Texture();
        Reshow();
        QVERIFY(view->Texture_Ok());
        Outer_Half_Red_Shows(width, height, setUpAgain);
        if (QTest::currentTestFailed())
            return;
        // And back to the design image's size.
        Write_Red_Half_Texture();
        Reshow();
        QVERIFY(view->Texture_Ok());
        Red_Half_Seen(true);
    }

    // A new window tessellates its canopy once for its first paints, and shows it.
    void newWindowTessellatesOnce()
    {
        NurbsWidget fresh;   // writes the design's texture image
        Write_Red_Half_Texture();
        fresh.resize(640, 480);
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        QVERIFY(fresh.Texture_Ok());
        QCOMPARE(fresh.Canopy_Tessellations(), 1);
        NurbsWidget *const kept = view;
        view = &fresh;
        Red_Half_Seen(true);
        view = kept;
    }

    // A region painted red shows red where it lies on the canopy; where nothing
    // is painted the canopy shows white (lit). The file itself is not touched.
    void paintedRegionShowsTrueColour()
    {
        Write_Red_Half_Texture();
        const QByteArray before = File_Hash(texturePath);
        Reshow();
        QVERIFY(view->Texture_Ok());
        QCOMPARE(File_Hash(texturePath), before);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F);
        {
            // From the front the two halves meet in the middle: red through the seam,
            // the far end of the texture (the tip's white) does not bleed into it.
            const QImage front = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
            front.save(qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/textured_front.png"));
            const QPoint seam = Pixel_Of(0.4, 0.0);
            QVERIFY(front.rect().contains(seam));
            for (int dx = -2; dx <= 2; ++dx)
                QVERIFY2(Is_Red(front.pixel(seam + QPoint(dx, 0))),
                         qPrintable(QColor(front.pixel(seam + QPoint(dx, 0))).name()));
        }
        QTest::keyClick(view, Qt::Key_T);   // from above
        const QImage img = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        img.save(qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/textured_top.png"));
        int red = 0, white = 0, redSeen = 0, whiteSeen = 0;
        for (double u : {0.15, 0.25, 0.75, 0.85})
            for (double v : {0.1, 0.2, 0.3, 0.4, 0.6, 0.7, 0.8, 0.9}) {
                const QPoint q = Pixel_Of(u, v);
                if (!img.rect().contains(q))
                    continue;
                const QRgb p = img.pixel(q);
                if (v < 0.5) {
                    ++redSeen;
                    red += Is_Red(p);
                } else {
                    ++whiteSeen;
                    white += Is_Whitish(p);
                }
            }
        QVERIFY(redSeen >= 8 && whiteSeen >= 8);
        // Edges of the surface may fall a pixel off; nearly all must be right.
        QVERIFY2(red >= redSeen - 1, qPrintable(QStringLiteral("%1 of %2").arg(red).arg(redSeen)));
        QVERIFY2(white >= whiteSeen - 1, qPrintable(QStringLiteral("%1 of %2").arg(white).arg(whiteSeen)));
        // Nowhere the inverse (cyan) of the painted red.
        int cyan = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                cyan += qGreen(p) > 100 && qBlue(p) > 100 && qRed(p) < 40;
            }
        QCOMPARE(cyan, 0);
    }

    void rotationWrap_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("stored");
        QTest::newRow("-1") << -1 << 5759;
        QTest::newRow("5760 stays") << 5760 << 5760;
        QTest::newRow("5761") << 5761 << 1;
        QTest::newRow("-11520") << -11520 << 0;
    }

    void rotationWrap()
    {
        QFETCH(int, angle);
        QFETCH(int, stored);
        view->setXRotation(angle);
        QCOMPARE(view->xRotation(), stored);
        view->setZRotation(angle);
        QCOMPARE(view->zRotation(), stored);
    }

    void keysPresetViews_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("z");
        QTest::newRow("F") << int(Qt::Key_F) << 4320 << 1440;
        QTest::newRow("S") << int(Qt::Key_S) << 4320 << 2880;
        QTest::newRow("B") << int(Qt::Key_B) << 2880 << 1440;
        QTest::newRow("T") << int(Qt::Key_T) << 0 << 1440;
    }

    void keysPresetViews()
    {
        QFETCH(int, key);
        QFETCH(int, x);
        QFETCH(int, z);
        view->setXRotation(100);
        view->setYRotation(100);
        view->setZRotation(100);
        QTest::keyClick(view, Qt::Key(key));
        QCOMPARE(view->xRotation(), x);
        QCOMPARE(view->zRotation(), z);
        QCOMPARE(view->yRotation(), 2880);
    }

    void keysPanAndZoom()
    {
        view->resize(800, 600);
        QTest::qWait(20);
        const double pan = 0.1 * view->width() / view->height();
        const double y0 = view->yTranslation(), x0 = view->xTranslation();
        QTest::keyClick(view, Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_8);
        QVERIFY(qFuzzyCompare(view->yTranslation(), y0 + 2 * pan));
        QTest::keyClick(view, Qt::Key_2);
        QVERIFY(qFuzzyCompare(view->yTranslation(), y0 + pan));
        QTest::keyClick(view, Qt::Key_Left);
        QVERIFY(qFuzzyCompare(1 + view->xTranslation(), 1 + x0 - pan));
        view->setScale(0.4);
        QTest::keyClick(view, Qt::Key_Plus);
        QVERIFY(qFuzzyCompare(view->viewScale(), 0.5));
        QTest::keyClick(view, Qt::Key_Minus);
        QVERIFY(qFuzzyCompare(view->viewScale(), 0.375));
    }

    // A left click resets pan and scale, keeps the turn; a right drag of 10 px
    // down adds 30 to the x turn; a middle drag pans; release ends the drag.
    void mouseAndWheel()
    {
        view->setXRotation(1000);
        view->setZRotation(2000);
        view->setScale(0.9);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Right);
        Send_Mouse(view, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
        Send_Mouse(view, QEvent::MouseButtonRelease, QPoint(100, 100), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(view->xTranslation(), 0.0);
        QCOMPARE(view->yTranslation(), 0.5);
        QCOMPARE(view->viewScale(), 0.45);
        QCOMPARE(view->xRotation(), 1000);

        Send_Mouse(view, QEvent::MouseButtonPress, QPoint(100, 100), Qt::RightButton, Qt::RightButton);
        Send_Mouse(view, QEvent::MouseMove, QPoint(104, 110), Qt::NoButton, Qt::RightButton);
        Send_Mouse(view, QEvent::MouseButtonRelease, QPoint(104, 110), Qt::RightButton, Qt::NoButton);
        QCOMPARE(view->xRotation(), 1030);
        QCOMPARE(view->zRotation(), 1992);
        // Without a button down a move does nothing.
        Send_Mouse(view, QEvent::MouseMove, QPoint(150, 150), Qt::NoButton, Qt::RightButton);
        QCOMPARE(view->xRotation(), 1030);

        Send_Mouse(view, QEvent::MouseButtonPress, QPoint(100, 100), Qt::MiddleButton, Qt::MiddleButton);
        Send_Mouse(view, QEvent::MouseMove, QPoint(140, 130), Qt::NoButton, Qt::MiddleButton);
        Send_Mouse(view, QEvent::MouseButtonRelease, QPoint(140, 130), Qt::MiddleButton, Qt::NoButton);
        QVERIFY(qFuzzyCompare(1 + view->xTranslation(), 1 + 40.0 / view->width()));
        QVERIFY(qFuzzyCompare(view->yTranslation(), 0.5 - 30.0 / view->height()));

        const double s = view->viewScale();
        QWheelEvent up(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &up);
        QVERIFY(std::abs(view->viewScale() - s * 1.15) < 1e-6);
    }

    void resizeResetsPan()
    {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Right);
        QVERIFY(view->xTranslation() != 0);
        view->resize(700, 500);
        QTRY_COMPARE(view->xTranslation(), 0.0);
        QCOMPARE(view->yTranslation(), 0.5);
    }
};

KORVANE_TEST_MAIN(TestNurbsWidget)
#include "tst_nurbswidget.moc"
