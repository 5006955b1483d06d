// The colour regions: the colour-region file read back by an independent reader,
// damaged files refused with the regions as they were, and the regions built
// from the cells of a real design with their published outlines.
#include "korvane_test.h"

#include "designfixture.h"
#include "designwidgetfixture.h"
#include "patterns/panelpieces.h"
#include "record/appstate.h"
#include "record/designfile.h"
#include "geometry/ribairfoils.h"
#include "recompute/recompute.h"
#include "view3d/colorregions.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QProcess>

using designwidgets::Template_Design;

namespace {

// Tests write under fixed names here, so the rows of a data-driven test use the same file one
// after another.
QString Work(const QString &name)
{
    return qEnvironmentVariable("KORVANE_WORK_DIR") + QLatin1Char('/') + name;
}

// The file as an independent reader sees it: one line per record,
// "n x0 y0 ... spec alpha c1 c2 c3 pad", after a first line "count size".
const char *const CNP_READER =
    "import struct,sys\n"
    "b=open(sys.argv[1],'rb').read()\n"
    "count,=struct.unpack_from('>i',b,0)\n"
    "print(count,len(b))\n"
    "o=4\n"
    "while o<len(b):\n"
    "  n,=struct.unpack_from('>I',b,o); o+=4\n"
    "  pts=struct.unpack_from('>%dd'%(2*n),b,o); o+=16*n\n"
    "  col=struct.unpack_from('>bHHHHH',b,o); o+=11\n"
    "  print(n,*['%g'%v for v in pts],*col)\n";

// Runs the script in a separate process with the path as its argument. A timeout of 30 seconds or
// a non-zero exit gives a single line with the error output, which then fails the caller's
// comparison and shows the cause.
QStringList Read_With_Python(const QString &path)
{
    QProcess py;
    py.start(qEnvironmentVariable("KORVANE_PYTHON"), {QStringLiteral("-c"), QString::fromLatin1(CNP_READER), path});
    if (!py.waitForFinished(30000) || py.exitCode() != 0)
        return {QStringLiteral("reader failed: ") + QString::fromLocal8Bit(py.readAllStandardError())};
    // Trimming removes the last newline, which would otherwise add an empty entry to the list.
    return QString::fromLatin1(py.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
}

// The same records as in a saved file, but in memory, so that tests can cut or alter them at known
// offsets before writing them out.
QByteArray Bytes_Of(const QList<ColorRegion> &regions)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream s(&buffer);
    Write_Color_Regions(s, regions);
    return bytes;
}

// A failed check here returns from this helper only; the calling test runs on, already marked as
// failed.
void Write_File(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// QDataStream is big-endian unless told otherwise: 10 becomes the bytes 00 00 00 0a.
QByteArray Big_Endian_32(quint32 v)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << v;
    return b;
}

// Four corners, the first not repeated at the end, so a square takes 4 * 16 = 64 bytes of points
// in the file.
QPolygonF Square(double x, double y, double side)
{
    return QPolygonF({QPointF(x, y), QPointF(x + side, y), QPointF(x + side, y + side), QPointF(x, y + side)});
}

// An alpha other than 255 shows whether transparency survives the file.
QColor Picked(int r, int g, int b)
{
    QColor c(r, g, b);
    c.setAlpha(200);
    return c;
}

DesignPtr Recomputed(DesignPtr d)
{
    Recalculate_Design(d.get());
    return d;
}

} // namespace

// Most tests here work on one of two things. The file tests build bytes with Write_Color_Regions
// or Save_Color_Regions and read them back; the layout tests build regions from a design's cell
// pieces and compare them with values worked out from the same pieces.
class TestColorRegions : public QObject {
    Q_OBJECT
private slots:
    // Light grey, the no-fill colour and a picked colour, byte for byte.
    void fileLayoutReadByPython()
    {
        const QString path = Work(QStringLiteral("layout.cnp"));
        const QList<ColorRegion> regions{{QPolygonF({QPointF(1.5, -2), QPointF(300, 0.25)}), Light_Grey_Region_Color()},
                                         {Square(0, 0, 1), QColor()},
                                         {QPolygonF(), Picked(255, 0, 10)}};
        QString why;
        QVERIFY2(Save_Color_Regions(path, regions, &why), qPrintable(why));
        const QStringList lines = Read_With_Python(path);
        // Each record is a 4-byte point count, 16 bytes a point and 11 bytes of colour, after the
        // 4-byte head: 4 + 47 + 79 + 15 = 145.
        const int size = 4 + (4 + 32 + 11) + (4 + 64 + 11) + (4 + 11);
        // QColor is streamed with 16 bits a channel, an 8-bit value times 257: alpha 200 gives
        // 51400 and blue 10 gives 2570. The invalid colour has model 0, full alpha and zero
        // channels. A region without points still has its count and colour.
        QCOMPARE(lines, QStringList({QStringLiteral("3 %1").arg(size),
                                     QStringLiteral("2 1.5 -2 300 0.25 1 65535 41120 42405 41120 0"),
                                     QStringLiteral("4 0 0 1 0 1 1 0 1 0 65535 0 0 0 0"),
                                     QStringLiteral("0 1 51400 65535 0 2570 0")}));

        QList<ColorRegion> back;
        QVERIFY(Load_Color_Regions(path, back, &why));
        QCOMPARE(back.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(back[i].polygon, regions[i].polygon);
            QCOMPARE(back[i].color, regions[i].color);
        }
        QVERIFY(!back[1].color.isValid());
        QCOMPARE(back[2].color.alpha(), 200);
    }

    // The count at the head is not used: the records run to the end of the file.
    void countAtHeadIgnored()
    {
        QByteArray bytes = Bytes_Of({{Square(0, 0, 2), Qt::red}, {Square(5, 5, 1), Qt::blue}});
        // The head now claims ten records where two follow.
        bytes.replace(0, 4, Big_Endian_32(10));
        const QString path = Work(QStringLiteral("count.cnp"));
        Write_File(path, bytes);
        QList<ColorRegion> back;
        QVERIFY(Load_Color_Regions(path, back));
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[1].color, QColor(Qt::blue));
    }

    void noFile()
    {
        QList<ColorRegion> regions{{Square(0, 0, 1), Qt::red}};
        QVERIFY(Load_Color_Regions(QString(), regions));
        QVERIFY(regions.isEmpty());
        // Filled again, so that the empty list after the second call is that call's own doing.
        regions = {{Square(0, 0, 1), Qt::red}};
        QVERIFY(Load_Color_Regions(Work(QStringLiteral("missing.cnp")), regions));
        QVERIFY(regions.isEmpty());
    }

    // Damaged files are refused as a whole; the caller's list stays as it was.
    void damagedFilesRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = Bytes_Of({{Square(0, 0, 2), Qt::red}, {Square(5, 5, 1), Qt::blue}});
        // Offset of the second record, 83: the head, then the first square's count, points and
        // colour. The damage below goes into the second record, so a reader has already taken in
        // one good region when it fails.
        const int first = 4 + 4 + 64 + 11;
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("inside the count") << good.left(3);
        QTest::newRow("inside a point count") << good.left(first + 2);
        // 20 bytes of points are one whole point and half of the next x.
        QTest::newRow("inside the points") << good.left(first + 4 + 20);
        QTest::newRow("inside the colour") << good.left(good.size() - 3);
        // So many points would need about 34 GB, while 100 bytes follow.
        QByteArray huge = good.left(first) + Big_Endian_32(0x7fffffff) + QByteArray(100, '\0');
        QTest::newRow("point count beyond the file") << huge;
        QByteArray oneTooMany = good;
        // Five points need 80 bytes, but only 64 + 11 = 75 are left after the count: the colour
        // bytes alone cannot make up the missing point.
        oneTooMany.replace(first, 4, Big_Endian_32(4 + 1));
        QTest::newRow("point count one too many") << oneTooMany;
        QByteArray spec = good;
        // The first colour byte names the colour model, and 9 is none that QColor has.
        spec[first + 4 + 64] = char(9);
        QTest::newRow("unknown colour model") << spec;
    }

    void damagedFilesRefused()
    {
        QFETCH(QByteArray, bytes);
        const QString path = Work(QStringLiteral("damaged.cnp"));
        Write_File(path, bytes);
        // Differs from both regions in the damaged bytes, so a partly loaded list cannot pass for
        // the old one.
        const QList<ColorRegion> before{{Square(1, 1, 1), Qt::green}};
        QList<ColorRegion> regions = before;
        QString why;
        QVERIFY(!Load_Color_Regions(path, regions, &why));
        QVERIFY(why.contains(path));
        QCOMPARE(regions.size(), 1);
        QCOMPARE(regions[0].polygon, before[0].polygon);
        QCOMPARE(regions[0].color, before[0].color);
    }

    // A file that cannot be written is reported, and an older file stays as it was.
    void saveFailureReported()
    {
        QString why;
        // An empty path is an error when saving, though loading from one succeeds with no regions.
        QVERIFY(!Save_Color_Regions(QString(), {}, &why));
        QVERIFY(!why.isEmpty());
        const QString path = Work(QStringLiteral("no-such-folder/wing.cnp"));
        QVERIFY(!Save_Color_Regions(path, {{Square(0, 0, 1), Qt::red}}, &why));
        // The reason still holds the text of the first failure before this call; finding the path
        // in it shows that it was written anew.
        QVERIFY(why.contains(path));
        QVERIFY(!QFile::exists(path));
    }

    // Every piece of every cell becomes one region; the outlines are the pieces'
    // (surface code, station) points and their extents.
    void regionsOfEvenDesign()
    {
        DesignPtr d = Recomputed(fixture::Rectangular(12, 250));
        // A stale warning and a set flag are planted so that the checks after the build can see
        // both cleared.
        d->warnings << QStringLiteral("old\n");
        d->dxfLineSegments = true;
        ColorRegionSet set;
        Build_Color_Regions(d.get(), {}, set);
        QVERIFY(d->warnings.isEmpty());
        QVERIFY(!d->dxfLineSegments);

        // The pieces are built a second time, apart from the set, to give the expected number of
        // regions.
        QList<QList<PanelPiece>> cells;
        Build_All_Cell_Pieces(d.get(), {}, cells, true);
        int pieces = 0;
        for (const auto &c : cells)
            pieces += c.size();
        QCOMPARE(cells.size(), d->lastRib);
        QVERIFY(pieces >= 2 * d->lastRib);
        QCOMPARE(set.screenRegions.size(), pieces);
        QCOMPARE(set.outlines.size(), pieces);
        QCOMPARE(set.allPieces.size(), pieces);

        // Start values beyond any code or station expected, so the first point replaces all four.
        int minCode = 1 << 30, maxCode = -1, minStation = 1 << 30, maxStation = -1;
        for (int i = 0; i < pieces; ++i) {
            const PanelPiece &p = set.allPieces[i];
            QCOMPARE(set.outlines[i].size(), p.outline.size());
            QCOMPARE(set.screenRegions[i].size(), p.outline.size());
            for (int k = 0; k < p.outline.size(); ++k) {
                QCOMPARE(set.outlines[i][k], QPointF(p.outline[k].surfaceCode, p.outline[k].surfaceStation));
                minCode = std::min(minCode, p.outline[k].surfaceCode);
                maxCode = std::max(maxCode, p.outline[k].surfaceCode);
                minStation = std::min(minStation, p.outline[k].surfaceStation);
                maxStation = std::max(maxStation, p.outline[k].surfaceStation);
            }
        }
        // Width and height are differences between the extremes, not counts of codes or stations.
        QCOMPARE(set.layoutWidth, maxCode - minCode);
        QCOMPARE(set.layoutHeight, maxStation - minStation);
        // Each cell takes 256 surface codes, so 12 cells would span 3072.
        QCOMPARE(set.layoutWidth, d->lastRib * 256);

        AppState state;
        Publish_Region_Outlines(&state, set);
        QCOMPARE(state.regionPolygons, set.outlines);
        QCOMPARE(state.layoutWidth, set.layoutWidth);
        QCOMPARE(state.layoutHeight, set.layoutHeight);
    }

    // Cells are laid out side by side: cell c moved right by 1.5 cell widths per
    // cell and down, each further piece of a cell lifted by 0.1.
    void cellOffsets()
    {
        DesignPtr d = Recomputed(fixture::Rectangular(12, 250));
        QList<PanelPiece> pieces;
        Build_Cell_Pieces(d.get(), 3, {}, pieces, false);
        QVERIFY(pieces.size() >= 2);
        QList<QPolygonF> regions;
        QCOMPARE(Build_Cell_Regions(d.get(), 3, pieces, regions), int(pieces.size()));
        // For example, a cell width of 250 gives k2 = 375; in a design of 12 cells, cell 3 then
        // moves right by 1125 and down by 375 * 5.1 * 3 / 6 = 956.25.
        const double k2 = (d->ribPosition[2] - d->ribPosition[1]) * 1.5;
        const double down = k2 * 5.1 * 3 / (d->cellCount * 0.5);
        for (int j = 0; j < pieces.size(); ++j) {
            const QPointF p = pieces[j].outline[0].pos;
            // The piece's y is turned over about 500, so moving down adds to y and lifting
            // subtracts. The first piece is already lifted by 0.1.
            const QPointF expected(p.x() + 3 * k2, 500 - p.y() + down - 0.1 * (j + 1));
            QVERIFY(std::abs(regions[j][0].x() - expected.x()) < 1e-9);
            QVERIFY(std::abs(regions[j][0].y() - expected.y()) < 1e-9);
        }
        // A piece without outline makes no region, but still counts for the lift.
        pieces[0].outline.clear();
        regions.clear();
        QCOMPARE(Build_Cell_Regions(d.get(), 3, pieces, regions), int(pieces.size()) - 1);
        // The first region now comes from the second piece and keeps that piece's lift of 0.2.
        QVERIFY(std::abs(regions[0][0].y() - (500 - pieces[1].outline[0].pos.y() + down - 0.2)) < 1e-9);
    }

    void emptyDesign()
    {
        DesignPtr d = DesignData::Create();
        ColorRegionSet set;
        Build_Color_Regions(d.get(), {}, set);
        QVERIFY(set.screenRegions.isEmpty());
        // Without any point there is no smallest or largest code, and the extents have to come out
        // as 0.
        QCOMPARE(set.layoutWidth, 0);
        QCOMPARE(set.layoutHeight, 0);
    }

    void templateRegions()
    {
        DesignPtr d = Template_Design();
        // Template_Design gives null when the template cannot be loaded, so this has to come
        // before the design is used.
        QVERIFY(d);
        ColorRegionSet set;
        Build_Color_Regions(d.get(), {}, set);
        QVERIFY(set.screenRegions.size() >= d->lastRib);
        QCOMPARE(set.outlines.size(), set.screenRegions.size());
        QVERIFY(set.layoutWidth > 0 && set.layoutHeight > 0);
    }

    void regionAt()
    {
        const QList<QPolygonF> regions{Square(0, 0, 10), Square(5, 5, 10)};
        QCOMPARE(Region_At(regions, QPointF(1, 1)), 0);
        // (7, 7) lies in both squares, which overlap from 5 to 10: the region earlier in the list
        // wins. A point in neither gives -1.
        QCOMPARE(Region_At(regions, QPointF(7, 7)), 0);
        QCOMPARE(Region_At(regions, QPointF(12, 12)), 1);
        QCOMPARE(Region_At(regions, QPointF(-1, 3)), -1);
    }
};

KORVANE_TEST_MAIN(TestColorRegions)
#include "tst_colorregions.moc"
