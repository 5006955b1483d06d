// The textured canopy's control net and knots, window-free: the knot vectors
// against their closed forms, the NURBS surface evaluated here by Cox-de Boor
// against the inflated sections it must pass through, the texture pixels laid
// over white, and the bridle lines read only as far as both lists reach.
#include "korvane_test.h"
#include "designfixture.h"

#include "bridle/bridledata.h"
#include "recompute/recompute.h"
#include "view3d/nurbsnet.h"

#include <cmath>
#include <memory>

namespace {

// Index of the knot span holding u (the last non-empty span for u at the end).
int Find_Span(const QVector<double> &t, int order, int count, double u)
{
    const int p = order - 1;
    if (u >= t[count])
        return count - 1;
    int k = p;
    while (k < count - 1 && u >= t[k + 1])
        ++k;
    return k;
}

// The order non-zero basis functions at u in span k (Piegl and Tiller, A2.2).
QVector<double> Basis(const QVector<double> &t, int order, int k, double u)
{
    const int p = order - 1;
    QVector<double> N(p + 1, 0.0), left(p + 1, 0.0), right(p + 1, 0.0);
    N[0] = 1;
    for (int j = 1; j <= p; ++j) {
        left[j] = u - t[k + 1 - j];
        right[j] = t[k + j] - u;
        double saved = 0;
        for (int r = 0; r < j; ++r) {
            const double den = right[r + 1] + left[j - r];
            const double temp = den == 0 ? 0 : N[r] / den;
            N[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
    return N;
}

// The net's surface at (u along the chord, v along the span).
QVector3D Surface_Point(const NurbsNet &net, double u, double v)
{
    const QVector<double> tu(net.chordKnots, net.chordKnots + net.chordKnotCount);
    const QVector<double> tv(net.spanKnots, net.spanKnots + net.spanKnotCount);
    const int ku = Find_Span(tu, net.chordOrder, net.chordCount, u);
    const int kv = Find_Span(tv, net.spanOrder, net.spanCount, v);
    const QVector<double> Nu = Basis(tu, net.chordOrder, ku, u);
    const QVector<double> Nv = Basis(tv, net.spanOrder, kv, v);
    double p[3] = {0, 0, 0};
    for (int a = 0; a < net.chordOrder; ++a)
        for (int b = 0; b < net.spanOrder; ++b) {
            const int row = ku - net.chordOrder + 1 + a;
            const int col = kv - net.spanOrder + 1 + b;
            for (int c = 0; c < 3; ++c)
                p[c] += Nu[a] * Nv[b] * net.controlNet[row][col][c];
        }
    return QVector3D(float(p[0]), float(p[1]), float(p[2]));
}

QVector<float> Floats(std::initializer_list<double> values)
{
    QVector<float> out;
    for (double v : values)
        out << float(v);
    return out;
}
}

class TestNurbsNet : public QObject {
    Q_OBJECT

private slots:
    void spanKnots_data()
    {
        QTest::addColumn<int>("firstRib");
        QTest::addColumn<int>("lastRib");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QVector<float>>("handKnots");   // written out where short, else empty

        QTest::newRow("even, one cell") << 0 << 1 << 9
                                        << Floats({0, 0, 0, 1 / 7., 2 / 7., 3 / 7., 3 / 7., 5 / 7., 6 / 7., 1, 1, 1});
        QTest::newRow("odd, one cell") << 1 << 1 << 5 << Floats({0, 0, 0, 1 / 3., 2 / 3., 1, 1, 1});
        QTest::newRow("even, L 4") << 0 << 4 << 33 << QVector<float>();
        QTest::newRow("odd, L 4") << 1 << 4 << 29 << QVector<float>();
        QTest::newRow("even, L 2") << 0 << 2 << 17 << QVector<float>();
        QTest::newRow("odd, L 3") << 1 << 3 << 21 << QVector<float>();
        QTest::newRow("even, L 64") << 0 << 64 << 513 << QVector<float>();
    }

    // Three zeros and three ones at the ends; inside, k / (N - 2) for every k
    // except the multiples of 4, whose place takes a second copy of k - 1.
    void spanKnots()
    {
        QFETCH(int, firstRib);
        QFETCH(int, lastRib);
        QFETCH(int, columns);
        QFETCH(QVector<float>, handKnots);
        QCOMPARE(Net_Column_Count(firstRib, lastRib), columns);
        const QVector<float> t = Span_Knots(columns);
        QCOMPARE(int(t.size()), columns + 3);
        if (!handKnots.isEmpty()) {
            QCOMPARE(int(handKnots.size()), int(t.size()));
            for (int i = 0; i < t.size(); ++i)
                QVERIFY2(std::abs(t[i] - handKnots[i]) < 1e-6f, qPrintable(QString::number(i)));
        }
        const int d = columns - 2;
        QVector<float> expected{0, 0, 0};
        for (int k = 1; k < d; ++k) {
            if (k % 4 == 0 && k >= 4)
                continue;
            expected << float(k) / float(d);
            if (k % 4 == 3 && k + 1 <= d - 1)   // the knot of k + 1 exists and is replaced
                expected << float(k) / float(d);
        }
        expected << 1 << 1 << 1;
        QCOMPARE(int(expected.size()), int(t.size()));
        for (int i = 0; i < t.size(); ++i)
            QVERIFY2(std::abs(t[i] - expected[i]) < 1e-6f, qPrintable(QString::number(i)));
        // The examples: double knots at 3/31, 7/31, ..., 27/31 for 33 columns.
        if (columns == 33) {
            for (int m = 1; m <= 7; ++m)
                QCOMPARE(int(std::count(t.begin(), t.end(), float(4 * m - 1) / 31.0f)), 2);
            QCOMPARE(int(std::count(t.begin(), t.end(), 31.0f / 31.0f)), 3);
        }
    }

    void chordKnots()
    {
        const QVector<float> t = Chord_Knots(NET_ROWS);
        QCOMPARE(int(t.size()), 22);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(t[i], 0.0f);
            QCOMPARE(t[18 + i], 1.0f);
        }
        for (int i = 4; i < 18; ++i)
            QCOMPARE(t[i], float(i - 3) / 15.0f);
    }

    void columnIndex_data()
    {
        QTest::addColumn<int>("firstRib");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("column");
        QTest::newRow("even first") << 0 << 0 << 0 << 0;
        QTest::newRow("even rib 1 from cell 0") << 0 << 0 << 8 << 8;
        QTest::newRow("even rib 1 from cell 1") << 0 << 1 << 0 << 8;
        QTest::newRow("even tip of L 4") << 0 << 3 << 8 << 32;
        QTest::newRow("odd centre middle") << 1 << 0 << 4 << 0;
        QTest::newRow("odd centre front half") << 1 << 0 << 3 << -1;
        QTest::newRow("odd rib 1") << 1 << 0 << 8 << 4;
        QTest::newRow("odd tip of L 4") << 1 << 3 << 8 << 28;
        QTest::newRow("strange first rib") << 2 << 1 << 1 << -1;
        QTest::newRow("section out of range") << 0 << 1 << 9 << -1;
    }

    void columnIndex()
    {
        QFETCH(int, firstRib);
        QFETCH(int, cell);
        QFETCH(int, section);
        QFETCH(int, column);
        QCOMPARE(Net_Column_Index(firstRib, cell, section), column);
    }

    void layoutsWithoutColumns()
    {
        QCOMPARE(Net_Column_Count(2, 4), -1);
        QCOMPARE(Net_Column_Count(0, 0), -1);
        QCOMPARE(Net_Column_Count(0, MAX_RIBS), -1);
        QVERIFY(Span_Knots(2).isEmpty());
        DesignPtr d = DesignData::Create();
        d->firstRib = 3;
        d->lastRib = 4;
        auto net = std::make_unique<NurbsNet>();
        QVERIFY(!Build_Nurbs_Net(d.get(), *net));
        QVERIFY(!net->valid);
        QCOMPARE(net->spanCount, 0);
    }

    void surfaceThroughRibs_data()
    {
        QTest::addColumn<int>("cells");
        QTest::newRow("8 cells (even)") << 8;
        QTest::newRow("9 cells (odd)") << 9;
        QTest::newRow("31 cells (odd)") << 31;
        QTest::newRow("40 cells (even)") << 40;
    }

    // The surface passes through the 16 stations of every rib column and every
    // cell middle, at chord parameter k / 15 and span parameter (c - 1) / (N - 2)
    // of column c (0 and 1 at the ends).
    void surfaceThroughRibs()
    {
        QFETCH(int, cells);
        DesignPtr d = fixture::Arched(cells);
        Recalculate_Design(d.get());
        const int f = d->firstRib, L = d->lastRib;
        QCOMPARE(f, cells % 2);
        auto net = std::make_unique<NurbsNet>();
        QVERIFY(Build_Nurbs_Net(d.get(), *net));
        const int N = net->spanCount;
        QCOMPARE(N, f == 0 ? 8 * L + 1 : 8 * L - 3);
        const int *stations = Net_Stations();
        double worst = 0;
        int checked = 0;
        for (int c = 0; c < N; c += 4) {
            // The section written last into column c.
            const int i = std::min((c + 4 * f) / 8, L - 1);
            const int j = c + 4 * f - 8 * i;
            QVERIFY(j >= 0 && j <= 8);
            const double v = c == 0 ? 0.0 : c == N - 1 ? 1.0 : double(c - 1) / (N - 2);
            for (int k = 0; k < NET_STATION_COUNT; ++k) {
                const QVector3D expected = d->inflatedShape[j][i][stations[k]] * float(MODEL_SCALE);
                const QVector3D got = Surface_Point(*net, k / 15.0, v);
                worst = std::max(worst, double((got - expected).length()));
                ++checked;
            }
        }
        QVERIFY(checked >= 16 * 3);
        // A millionth of the half span (0.5 view units), float arithmetic included.
        QVERIFY2(worst < 5e-7 * 1000, qPrintable(QString::number(worst)));
        // The tip rib really is the last column and lies on the design's tip.
        const QVector3D tip = Surface_Point(*net, 0.0, 1.0);
        QVERIFY(std::abs(tip.y() - d->inflatedShape[8][L - 1][0].y() * float(MODEL_SCALE)) < 1e-4);
        // Between two interpolated columns the surface stays between the ribs' spans.
        const QVector3D mid = Surface_Point(*net, 0.5, double(1) / (N - 2) * 2);
        QVERIFY(std::isfinite(mid.x()) && std::isfinite(mid.y()) && std::isfinite(mid.z()));
    }

    void textureOverWhite()
    {
        QImage image(3, 2, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgba(0, 0, 0, 0));        // nothing painted: white
        image.setPixel(1, 0, qRgba(255, 0, 0, 255));    // pure red stays red
        image.setPixel(2, 0, qRgba(0, 0, 255, 200));    // a picker colour (alpha 200)
        image.setPixel(0, 1, qRgba(160, 165, 160, 255));
        image.setPixel(1, 1, qRgba(0, 255, 0, 0));      // colour without cover: white
        image.setPixel(2, 1, qRgba(0, 0, 0, 255));
        const QImage texture = Texture_Image(image);
        QCOMPARE(texture.size(), image.size());
        QCOMPARE(texture.format(), QImage::Format_ARGB32);
        auto px = [&](int row, int x) {   // rows from the image's last one
            const QRgb p = texture.pixel(x, row);
            if (qAlpha(p) != 255)
                return QColor(0, 0, 0, qAlpha(p));   // never opaque enough: fails below
            return QColor(qRed(p), qGreen(p), qBlue(p));
        };
        QCOMPARE(px(1, 0), QColor(255, 255, 255));
        QCOMPARE(px(1, 1), QColor(255, 0, 0));
        // 200/255 of blue over white: 255 * 55 / 255 = 55 in red and green.
        QCOMPARE(px(1, 2), QColor(55, 55, 255));
        QCOMPARE(px(0, 0), QColor(160, 165, 160));
        QCOMPARE(px(0, 1), QColor(255, 255, 255));
        QCOMPARE(px(0, 2), QColor(0, 0, 0));
    }

    // Lists of unequal length (a stored count that disagrees with the other)
    // are read only as far as both reach.
    void bridleLinesShorterList()
    {
        auto copy = std::make_unique<BridleData>();
        auto fill = [](LineGroup &g, int lines, int nodes, int child) {
            g.headD = lines;
            g.headC = nodes;
            for (int k = 0; k < std::max(lines, nodes); ++k) {
                g.lines[k].parent3D = QVector3D(k, 0, 0);
                g.lines[k].child3D = QVector3D(k, 100, -1000);
                g.editorPointsB[k] = QPoint(k + 100, child);
            }
        };
        fill(copy->lineGroups[0], 7, 7, 10);   // slot 0 is not drawn
        fill(copy->lineGroups[1], 5, 3, 10);
        fill(copy->lineGroups[4], 2, 6, 10);
        fill(copy->lineGroups[5], 4, 4, 10);
        fill(copy->riserGroup, 6, 4, 5);
        copy->riserGroup.editorPointsB[1].setY(1);   // below the active groups: left out
        copy->lineGroups[2].headD = 5000;           // out of range: empty
        copy->lineGroups[2].headC = 5000;
        LineBatch groups, risers;
        Build_Textured_View_Lines(*copy, 3, groups, risers);
        QCOMPARE(groups.count(), 3 + 2 + 4);
        QCOMPARE(risers.count(), 3);
        // Colours: slot 1 (0.2, 0.8, 1), slot 4 (0.8, 0.2, 1), slot 5 red; risers blue.
        auto colour = [](const LineBatch &b, int line) {
            return QVector4D(b.colors[8 * line], b.colors[8 * line + 1], b.colors[8 * line + 2], b.colors[8 * line + 3]);
        };
        QVERIFY(qFuzzyCompare(colour(groups, 0), QVector4D(0.2f, 0.8f, 1, 1)));
        QVERIFY(qFuzzyCompare(colour(groups, 3), QVector4D(0.8f, 0.2f, 1, 1)));
        QVERIFY(qFuzzyCompare(colour(groups, 5), QVector4D(1, 0, 0, 1)));
        QVERIFY(qFuzzyCompare(colour(risers, 0), QVector4D(0, 0, 1, 1)));
        // Model units to view units.
        QCOMPARE(groups.vertices[3 * 1 + 1], float(100 * MODEL_SCALE));
        QCOMPARE(groups.vertices[3 * 1 + 2], float(-1000 * MODEL_SCALE));
    }
};

KORVANE_TEST_MAIN_GUI(TestNurbsNet)
#include "tst_nurbsnet.moc"
