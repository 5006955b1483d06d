// Bilinear cells and the small curve helpers: the inverse against the forward
// bilinear map, affine coordinates, edge points, corner snapping, line
// parameters, the quadratic through a middle point and polyline lengths.
#include "korvane_test.h"

#include "geometry/bilinear.h"

#include <cmath>

namespace {

QPointF Forward(const Quad2D &q, double u, double v)
{
    return (1 - u) * (1 - v) * q[0] + u * (1 - v) * q[1] + u * v * q[2] + (1 - u) * v * q[3];
}

// A skewed, non-parallelogram quad and a parallelogram.
const Quad2D kSkewed{QPointF(0, 0), QPointF(10, 1), QPointF(12, 9), QPointF(-1, 6)};
const Quad2D kParallelogram{QPointF(1, 1), QPointF(7, 3), QPointF(9, 8), QPointF(3, 6)};

} // namespace

Q_DECLARE_METATYPE(Quad2D)

class TestBilinear : public QObject
{
    Q_OBJECT
private slots:
    void inverseAgainstForwardMap_data();
    void inverseAgainstForwardMap();
    void parallelogramAffineCoordinates();
    void pointOutsideGivesZero();
    void mapBetweenQuads();
    void cornersSnap();
    void map3D();
    void lineParameters();
    void quadraticThroughMiddle();
    void polylineLength();
};

void TestBilinear::inverseAgainstForwardMap_data()
{
    QTest::addColumn<Quad2D>("quad");
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("v");
    for (const auto &[name, q] : {std::pair<const char *, Quad2D>{"skewed", kSkewed},
                                  std::pair<const char *, Quad2D>{"parallelogram", kParallelogram}}) {
        // Interior points.
        for (double u : {0.13, 0.5, 0.871})
            for (double v : {0.07, 0.42, 0.93})
                QTest::addRow("%s interior %.3f %.3f", name, u, v) << q << u << v;
        // Points exactly on the four edges: outline points lie there.
        QTest::addRow("%s edge v=0", name) << q << 0.3 << 0.0;
        QTest::addRow("%s edge u=1", name) << q << 1.0 << 0.6;
        QTest::addRow("%s edge v=1", name) << q << 0.7 << 1.0;
        QTest::addRow("%s edge u=0", name) << q << 0.0 << 0.4;
        QTest::addRow("%s corner 2", name) << q << 1.0 << 1.0;
    }
}

void TestBilinear::inverseAgainstForwardMap()
{
    QFETCH(Quad2D, quad);
    QFETCH(double, u);
    QFETCH(double, v);
    const QPointF p = Forward(quad, u, v);
    const double iu = Inverse_Bilinear_U(quad, p);
    const double iv = Inverse_Bilinear_V(quad, p);
    QVERIFY2(std::fabs(iu - u) < 1e-5, qPrintable(QString::number(iu, 'g', 12)));
    QVERIFY2(std::fabs(iv - v) < 1e-5, qPrintable(QString::number(iv, 'g', 12)));
}

void TestBilinear::parallelogramAffineCoordinates()
{
    // For a parallelogram the cell parameters are the affine coordinates along
    // the two side vectors, solved here by Cramer's rule.
    const QPointF a = kParallelogram[1] - kParallelogram[0];
    const QPointF b = kParallelogram[3] - kParallelogram[0];
    const double det = a.x() * b.y() - a.y() * b.x();
    for (const QPointF &p : {QPointF(4, 4), QPointF(6.5, 6.1), QPointF(2.2, 2.9)}) {
        const QPointF r = p - kParallelogram[0];
        const double u = (r.x() * b.y() - r.y() * b.x()) / det;
        const double v = (a.x() * r.y() - a.y() * r.x()) / det;
        QVERIFY(std::fabs(Inverse_Bilinear_U(kParallelogram, p) - u) < 1e-5);
        QVERIFY(std::fabs(Inverse_Bilinear_V(kParallelogram, p) - v) < 1e-5);
    }
}

void TestBilinear::pointOutsideGivesZero()
{
    QCOMPARE(Inverse_Bilinear_U(kSkewed, QPointF(50, 50)), 0.0);
    QCOMPARE(Inverse_Bilinear_V(kSkewed, QPointF(-50, 3)), 0.0);
    // A quad without extent gives 0 rather than a division by zero.
    const Quad2D flat{QPointF(1, 1), QPointF(1, 1), QPointF(1, 1), QPointF(1, 1)};
    QCOMPARE(Inverse_Bilinear_U(flat, QPointF(1, 1)), 0.0);
}

void TestBilinear::mapBetweenQuads()
{
    const Quad2D target{QPointF(100, 100), QPointF(140, 100), QPointF(150, 130), QPointF(95, 120)};
    for (double u : {0.0, 0.25, 0.6, 1.0}) {
        for (double v : {0.0, 0.3, 0.75, 1.0}) {
            const QPointF m = Map_Quad_Point_2D(Forward(kSkewed, u, v), kSkewed, target);
            const QPointF e = Forward(target, u, v);
            QVERIFY2(std::hypot(m.x() - e.x(), m.y() - e.y()) < 1e-3,
                     qPrintable(QStringLiteral("u %1 v %2").arg(u).arg(v)));
        }
    }
}

void TestBilinear::cornersSnap()
{
    const Quad2D target{QPointF(100, 100), QPointF(140, 100), QPointF(150, 130), QPointF(95, 120)};
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(Map_Quad_Point_2D(kSkewed[k] + QPointF(0.00005, 0), kSkewed, target), target[k]);
    }
}

void TestBilinear::map3D()
{
    const Quad3D b{QVector3D(0, 0, 0), QVector3D(2, 0, 1), QVector3D(2, 3, 1), QVector3D(0, 3, 0)};
    const QVector3D m = Map_Quad_Point_3D(Forward(kSkewed, 0.5, 0.25), kSkewed, b);
    QVERIFY(std::fabs(m.x() - 1) < 1e-4 && std::fabs(m.y() - 0.75) < 1e-4 && std::fabs(m.z() - 0.5) < 1e-4);
    QCOMPARE(Map_Quad_Point_3D(kSkewed[2], kSkewed, b), b[2]);
}

void TestBilinear::lineParameters()
{
    // The line through (0,0) and (4,0) crosses x = 1 at a quarter.
    QCOMPARE(Line_Crossing_Param(QPointF(0, 0), QPointF(4, 0), QLineF(1, -5, 1, -4)), 0.25);
    // Vertical P0 P1: the parameter comes from y.
    QCOMPARE(Line_Crossing_Param(QPointF(2, 0), QPointF(2, 8), QLineF(0, 6, 1, 6)), 0.75);
    QCOMPARE(Line_Crossing_Param(QPointF(0, 0), QPointF(4, 0), QLineF(0, 1, 1, 1)), 0.0);

    QCOMPARE(Blend_Three_Points(QPointF(0, 0), QPointF(10, 10), QPointF(4, 0), 0.5, 0.5), QPointF(6, 5));
    // q = 0.5 x 6 + 0.5 x 2 - 1 = 3 in x: (7 - 1) / 3.
    QCOMPARE(Line_Ratio_Param(QPointF(2, 0), QPointF(1, 0), QPointF(6, 0), QPointF(7, 0), 0.5), 2.0);
    // x gives no divisor: y is used.
    QCOMPARE(Line_Ratio_Param(QPointF(1, 0), QPointF(1, 1), QPointF(1, 4), QPointF(5, 3), 0.5), 2.0);
    QCOMPARE(Line_Ratio_Param(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1), QPointF(5, 3), 0.5), 1.0);
}

void TestBilinear::quadraticThroughMiddle()
{
    const QPointF p0(0, 0), m(5, 4), p2(10, 0);
    const QPolygonF three = Quad_Bezier_Through(p0, m, p2, 3);
    QCOMPARE(three.size(), 2);
    QCOMPARE(three[0], p0);
    QVERIFY(std::hypot(three[1].x() - m.x(), three[1].y() - m.y()) < 1e-12);
    // 50 points: t in steps of 1/49; the curve is the parabola y = 16 t (1 - t) here.
    const QPolygonF fifty = Quad_Bezier_Through(p0, m, p2, 50);
    QVERIFY(fifty.size() == 49 || fifty.size() == 50);
    for (const QPointF &p : fifty) {
        const double t = p.x() / 10;
        QVERIFY(std::fabs(p.y() - 16 * t * (1 - t)) < 1e-9);
    }
    // Step counts that could never reach the end give the start alone.
    QCOMPARE(Quad_Bezier_Through(p0, m, p2, 1), QPolygonF({p0}));
    QCOMPARE(Quad_Bezier_Through(p0, m, p2, 0.5), QPolygonF({p0}));
    QCOMPARE(Quad_Bezier_Through(p0, m, p2, -3), QPolygonF({p0}));
}

void TestBilinear::polylineLength()
{
    const QPolygonF p({QPointF(0, 0), QPointF(3, 4), QPointF(3, 10), QPointF(0, 10)});
    QCOMPARE(Polyline_Length(0, 3, p), 14.0);
    QCOMPARE(Polyline_Length(1, 2, p), 6.0);
    QCOMPARE(Polyline_Length(2, 2, p), 0.0);
    QCOMPARE(Polyline_Length(3, 1, p), 0.0);
    // A range beyond the polygon is held to it.
    QCOMPARE(Polyline_Length(-4, 40, p), 14.0);
}

KORVANE_TEST_MAIN_CORE(TestBilinear)
#include "tst_bilinear.moc"
