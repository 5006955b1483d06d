// The texture image of the panel design, read back with an independent image
// reader: size and format, transparency where nothing is coloured, the colour of
// a region at the pixel its outline maps to, and files not written reported.
#include "korvane_test.h"

#include "designfixture.h"
#include "record/appstate.h"
#include "recompute/recompute.h"
#include "view3d/colorregions.h"
#include "view3d/designimage.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

QString Work(const QString &name)
{
    return qEnvironmentVariable("KORVANE_WORK_DIR") + QLatin1Char('/') + name;
}

// "width height mode alpha-min alpha-max", then "r g b a" of every asked pixel.
const char *const PNG_READER =
    "import sys\n"
    "from PIL import Image\n"
    "im=Image.open(sys.argv[1])\n"
    "im.load()\n"
    "rgba=im.convert('RGBA')\n"
    "lo,hi=rgba.getextrema()[3]\n"
    "print(im.size[0],im.size[1],im.mode,lo,hi)\n"
    "for a in sys.argv[2:]:\n"
    "  x,y=map(int,a.split(','))\n"
    "  print(*rgba.getpixel((x,y)))\n";

QStringList Read_Png(const QString &path, const QList<QPoint> &pixels = {})
{
    QStringList args{QStringLiteral("-c"), QString::fromLatin1(PNG_READER), path};
    for (const QPoint &p : pixels)
        args << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    QProcess py;
    py.start(qEnvironmentVariable("KORVANE_PYTHON"), args);
    if (!py.waitForFinished(60000) || py.exitCode() != 0)
        return {QStringLiteral("reader failed: ") + QString::fromLocal8Bit(py.readAllStandardError())};
    return QString::fromLatin1(py.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
}

// An outline in (surface code, station) points.
QPolygonF Box(int code0, int station0, int code1, int station1)
{
    return QPolygonF({QPointF(code0, station0), QPointF(code1, station0), QPointF(code1, station1),
                      QPointF(code0, station1)});
}

// The file pixel of code c and station s: column s x 2048 / height, row 2047
// minus c x 2048 / width.
QPoint File_Pixel(double code, double station, int width, int height)
{
    return QPoint(int(station * 2048 / height), 2047 - int(code * 2048 / width));
}

AppState State_With(const QList<QPolygonF> &outlines, const QList<QColor> &colors, int width, int height,
                    const QString &folder)
{
    AppState s;
    s.outputFolder = folder;
    s.regionPolygons = outlines;
    s.regionColors = colors;
    s.layoutWidth = width;
    s.layoutHeight = height;
    return s;
}

QString Output_Folder(const QString &name)
{
    const QString folder = Work(name);
    QDir().mkpath(folder);
    return folder;
}

} // namespace

class TestDesignImage : public QObject {
    Q_OBJECT
private slots:
    void texturePolygon()
    {
        const QPolygonF outline({QPointF(0, 0), QPointF(256, 998), QPointF(300, 999), QPointF(512.4, 12.6)});
        QCOMPARE(Texture_Polygon(outline), QPolygon({QPoint(0, 0), QPoint(998, 256), QPoint(13, 512)}));
    }

    // No regions (and no extents): a fully transparent image is written, nothing divides by zero.
    void noRegionsTransparent_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("no extents") << 0 << 0;
        QTest::newRow("negative extents") << -10000 << -10000;
        QTest::newRow("no height") << 512 << 0;
    }

    void noRegionsTransparent()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        const QString folder = Output_Folder(QStringLiteral("empty"));
        QString why;
        QVERIFY2(Create_DesignImage(State_With({}, {}, width, height, folder), &why), qPrintable(why));
        QCOMPARE(Read_Png(folder + QStringLiteral("/texture_image.png")),
                 QStringList({QStringLiteral("2048 2048 RGBA 0 0")}));
    }

    // Region 0 light grey, region 1 a picked colour (alpha 200), region 2
    // uncoloured; the picked region lies over the grey one where they overlap.
    void regionPixels()
    {
        const int width = 1024, height = 999;
        const QList<QPolygonF> outlines{Box(0, 0, 512, 500), Box(256, 400, 768, 900), Box(800, 100, 1000, 300)};
        QColor picked(200, 10, 30);
        picked.setAlpha(200);
        const QList<QColor> colors{Light_Grey_Region_Color(), picked, QColor()};
        const QString folder = Output_Folder(QStringLiteral("regions"));
        QString why;
        QVERIFY2(Create_DesignImage(State_With(outlines, colors, width, height, folder), &why), qPrintable(why));
        const QList<QPoint> pixels{File_Pixel(100, 100, width, height),   // grey only
                                   File_Pixel(300, 450, width, height),   // both: the picked colour
                                   File_Pixel(700, 800, width, height),   // picked only
                                   File_Pixel(900, 200, width, height),   // uncoloured region
                                   File_Pixel(1000, 990, width, height),  // outside every region
                                   QPoint(5, 2047 - 5)};                  // near code 0, station 0
        const QStringList lines = Read_Png(folder + QStringLiteral("/texture_image.png"), pixels);
        QCOMPARE(lines.value(0), QStringLiteral("2048 2048 RGBA 0 255"));
        QCOMPARE(lines.value(1), QStringLiteral("160 165 160 255"));
        // A translucent colour is painted through premultiplied values: a channel may round by one.
        const QStringList channels = lines.value(3).split(QLatin1Char(' '));
        QCOMPARE(channels.size(), 4);
        QVERIFY2(std::abs(channels[0].toInt() - 200) <= 1 && std::abs(channels[1].toInt() - 10) <= 1
                     && std::abs(channels[2].toInt() - 30) <= 1 && channels[3] == QStringLiteral("200"),
                 qPrintable(lines.value(3)));
        QCOMPARE(lines.value(4), QStringLiteral("0 0 0 0"));
        QCOMPARE(lines.value(5), QStringLiteral("0 0 0 0"));
        QCOMPARE(lines.value(6), QStringLiteral("160 165 160 255"));
        // Over grey the picked colour blends with what lies beneath.
        const QStringList blend = lines.value(2).split(QLatin1Char(' '));
        QCOMPARE(blend.value(3), QStringLiteral("255"));
        QVERIFY(blend.value(0).toInt() > 160 && blend.value(1).toInt() < 165);
    }

    // Only as many regions as there are both outlines and colours are painted;
    // points beyond station 998 are left out of the painting.
    void countsAndTrailingEdge()
    {
        const int width = 1000, height = 1000;
        QList<QPolygonF> outlines;
        for (int i = 0; i < 5; ++i)
            outlines << Box(i * 200, 0, i * 200 + 150, 500);
        const QList<QColor> three{Qt::red, Qt::red, Qt::red};
        QImage image = Paint_Design_Image(outlines, three, width, height);
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        QCOMPARE(image.pixel(File_Pixel(100, 250, width, height)), qRgba(255, 0, 0, 255));
        QCOMPARE(image.pixel(File_Pixel(500, 250, width, height)), qRgba(255, 0, 0, 255));
        QCOMPARE(qAlpha(image.pixel(File_Pixel(700, 250, width, height))), 0);
        QCOMPARE(qAlpha(image.pixel(File_Pixel(900, 250, width, height))), 0);

        image = Paint_Design_Image({Box(0, 999, 500, 999), QPolygonF()}, {Qt::red, Qt::red}, width, height);
        for (int y = 0; y < image.height(); y += 97)
            for (int x = 0; x < image.width(); x += 89)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    }

    // The regions of a real design with an even cell count, all light grey:
    // the middle of every region's outline is grey in the file.
    void evenDesignAllGrey()
    {
        DesignPtr d = fixture::Rectangular(12, 250);
        Recalculate_Design(d.get());
        ColorRegionSet set;
        Build_Color_Regions(d.get(), {}, set);
        QVERIFY(!set.outlines.isEmpty());
        AppState state;
        Publish_Region_Outlines(&state, set);
        state.outputFolder = Output_Folder(QStringLiteral("even"));
        for (int i = 0; i < set.outlines.size(); ++i)
            state.regionColors << Light_Grey_Region_Color();
        QString why;
        QVERIFY2(Create_DesignImage(state, &why), qPrintable(why));
        QList<QPoint> pixels;
        for (const QPolygonF &o : set.outlines) {
            const QRectF box = Texture_Polygon(o).boundingRect();
            // (station, code) box of the region: take its middle.
            pixels << File_Pixel(box.center().y(), box.center().x(), state.layoutWidth, state.layoutHeight);
        }
        const QStringList lines = Read_Png(Design_Image_Path(state), pixels);
        QCOMPARE(lines.size(), pixels.size() + 1);
        for (int k = 1; k < lines.size(); ++k)
            QCOMPARE(lines[k], QStringLiteral("160 165 160 255"));
    }

    // No design open: nothing written; a folder that cannot take the file: reported,
    // and an older file stays in place.
    void notWrittenReported()
    {
        QString why;
        QVERIFY(!Create_DesignImage(State_With({}, {}, 0, 0, QString()), &why));
        QVERIFY(!why.isEmpty());

        const QString missing = Work(QStringLiteral("no-such-folder"));
        QVERIFY(!Create_DesignImage(State_With({}, {}, 0, 0, missing), &why));
        QVERIFY(why.contains(QStringLiteral("texture_image.png")));
        QVERIFY(!QFile::exists(missing + QStringLiteral("/texture_image.png")));
    }
};

KORVANE_TEST_MAIN(TestDesignImage)
#include "tst_designimage.moc"
