// Numeric helpers: distances, transforms, ranges, integration, rounding of
// printed lengths, names, rotated text and the quintic blend.
#include "korvane_test.h"

#include "geometry/core/constants.h"
#include "geometry/core/numeric.h"

#include <QImage>
#include <QPainter>

#include <climits>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// A NaN makes this false, so a NaN result fails the check that uses it.
bool Near(double a, double b, double tol)
{
    return std::fabs(a - b) <= tol;
}

// Box of the pixels that are not white.
QRect Ink_Box(const QImage &img)
{
    // The minima start past the far edges and the maxima at -1, so the first ink pixel sets all
    // four. A pixel counts as ink when its grey value is below 128; light grey is passed over.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // x1 is still -1 when no pixel was dark, and also for a null image, whose loops do not run.
    // Both give a null rectangle.
    if (x1 < 0)
        return QRect();
    // Both corners belong to the box, so a single pixel has width and height 1.
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

QImage Blank()
{
    // The tests draw at (150, 150), which leaves 150 pixels on each side for text turned in any
    // direction. The fill is needed because a new QImage holds uninitialised pixels.
    QImage img(300, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

} // namespace

class TestNumeric : public QObject
{
    Q_OBJECT
private slots:
    void constants();
    void distances();
    void rotation_data();
    void rotation();
    void pointTransforms();
    void ranges_data();
    void ranges();
    void clamps_data();
    void clamps();
    void simpson_data();
    void simpson();
    void trapezoid_data();
    void trapezoid();
    void roundHalfHundredth_data();
    void roundHalfHundredth();
    void names();
    void quintic_data();
    void quintic();
    void rotatedText();
};

void TestNumeric::constants()
{
    // The program's own values, not the full-precision ones.
    QVERIFY(PI == 3.141592653);
    QVERIFY(HALF_PI == 1.5707963265);
    // The tolerance is tight enough to tell which pi was used: the full-precision one would shift
    // this value by about 3e-12.
    QVERIFY(Near(DEG_TO_RAD, PI / 180.0, 1e-18));
    QVERIFY(Near(RAD_TO_DEG, 180.0 / PI, 1e-13));
}

void TestNumeric::distances()
{
    // Whole-number triangles make the results exact: 3-4-5 here, 5-12-13 for the integer points,
    // and 1 + 4 + 4 = 9 for the 3D case. Negative differences must not change the length.
    QCOMPARE(Distance_2D(3, 4), 5.0);
    QCOMPARE(Distance_2D(-3, -4), 5.0);
    QCOMPARE(Distance_3D(1, -2, 2), 3.0);
    QCOMPARE(Point_Distance(QPointF(1, 1), QPointF(4, 5)), 5.0);
    QCOMPARE(Point_Distance(1, 1, 4, 5), 5.0);
    QCOMPARE(Int_Point_Distance(QPoint(-1, 2), QPoint(11, -3)), 13.0);
    // Far-apart integer points: the difference does not fit an int.
    QCOMPARE(Int_Point_Distance(INT_MIN, 0, INT_MAX, 0), 4294967295.0);
    // Single-precision length of the float difference.
    QVERIFY(Near(Point_Distance_3D(QVector3D(1, 2, 3), QVector3D(3, 5, 9)), 7.0, 7.0 * 2e-7));
    QCOMPARE(Point_Distance_3D(QVector3D(1, 2, 3), QVector3D(1, 2, 3)), 0.0);
}

void TestNumeric::rotation_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPointF>("expected");
    // A positive angle turns the x axis towards the y axis. In the half turn row the offset from
    // the centre is (2, 3); it becomes (-2, -3), which gives (5 - 2, -2 - 3) = (3, -5).
    QTest::newRow("quarter turn ccw") << HALF_PI << QPointF(0, 0) << QPointF(1, 0) << QPointF(0, 1);
    QTest::newRow("about centre") << HALF_PI << QPointF(1, 1) << QPointF(2, 1) << QPointF(1, 2);
    QTest::newRow("half turn") << PI << QPointF(5, -2) << QPointF(7, 1) << QPointF(3, -5);
    QTest::newRow("clockwise") << -HALF_PI << QPointF(0, 0) << QPointF(0, 2) << QPointF(2, 0);
    QTest::newRow("zero") << 0.0 << QPointF(3, 3) << QPointF(-1, 8) << QPointF(-1, 8);
}

void TestNumeric::rotation()
{
    QFETCH(double, angle);
    QFETCH(QPointF, centre);
    QFETCH(QPointF, point);
    QFETCH(QPointF, expected);
    // The program's pi is short by 5.9e-10: results follow it.
    const QPointF r = Rotate_Point(angle, centre.x(), centre.y(), point.x(), point.y());
    // The error grows with the distance from the centre. In the half turn row it is about 3.6 *
    // 5.9e-10 = 2.1e-9, which stays below 1e-8.
    QVERIFY2(Near(r.x(), expected.x(), 1e-8) && Near(r.y(), expected.y(), 1e-8),
             qPrintable(QString("(%1, %2)").arg(r.x()).arg(r.y())));
    QCOMPARE(Rotate_Point(angle, centre, point), r);
    // Distance to the centre is kept.
    QVERIFY(Near(Point_Distance(r, centre), Point_Distance(point, centre), 1e-12));
}

void TestNumeric::pointTransforms()
{
    const QPointF a(0, 0), b(4, 0), c(0, 2);
    // The cross product of b - a and c - a is 4 * 2 - 0 * 0 = 8, twice the area of the triangle.
    // Swapping two points flips the sign, and points on one line give 0.
    QCOMPARE(Cross_2D(a, b, c), 8.0);  // counter-clockwise
    QCOMPARE(Cross_2D(a, c, b), -8.0); // clockwise
    QCOMPARE(Cross_2D(a, b, QPointF(8, 0)), 0.0);

    QCOMPARE(Centroid_3(QPointF(0, 0), QPointF(3, 0), QPointF(0, 6)), QPointF(1, 2));
    QCOMPARE(Centroid_4(QPointF(0, 0), QPointF(4, 0), QPointF(4, 2), QPointF(0, 2)), QPointF(2, 1));
    // An empty polygon gives the origin; dividing by its zero vertices would give NaN.
    QCOMPARE(Vertex_Mean(QPolygonF()), QPointF(0, 0));
    QCOMPARE(Vertex_Mean(QPolygonF({QPointF(1, 1), QPointF(3, 5), QPointF(5, 0)})), QPointF(3, 2));

    QCOMPARE(Flip_Y_3D(QVector3D(1, 2, 3)), QVector3D(1, -2, 3));
    QCOMPARE(Flip_Y_Vertex(QVector3D(-1, -2, 3)), QVector3D(-1, 2, 3));
    // (x, y) becomes (-y, -x), a mirror in the line y = -x, so the signs change as well as the
    // order. The polygon version below does this for each vertex and keeps the vertex order.
    QCOMPARE(Reflect_Point_YX(QPointF(2, 5)), QPointF(-5, -2));
    const QPolygonF poly({QPointF(1, 2), QPointF(3, -4), QPointF(0, 7)});
    const QPolygonF refl = Reflect_Polygon_YX(poly);
    QCOMPARE(refl, QPolygonF({QPointF(-2, -1), QPointF(4, -3), QPointF(-7, 0)}));
    // A reflection twice is the identity.
    QCOMPARE(Reflect_Polygon_YX(refl), poly);

    // 3 * 10 / 4 = 7.5.
    QCOMPARE(Scale_By_Ratio(3, 10, 4), 7.5);
    // Zero counts as positive, so the result here is 1 and not 0. There is no dead band either:
    // even -1e-300 is negative.
    QCOMPARE(Sign_Of(0.0), 1.0);
    QCOMPARE(Sign_Of(2.5), 1.0);
    QCOMPARE(Sign_Of(-1e-300), -1.0);
}

void TestNumeric::ranges_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<bool>("inRange");     // In_Range on the int values
    QTest::addColumn<bool>("inIntRange");  // In_Int_Range on the doubles
    // The bounds may come in either order, and both ends belong to the range.
    QTest::newRow("inside, bounds swapped") << 5.0 << 1.0 << 3.0 << true << true;
    QTest::newRow("upper bound") << 1.0 << 5.0 << 5.0 << true << true;
    QTest::newRow("lower bound") << 1.0 << 5.0 << 1.0 << true << true;
    QTest::newRow("below") << 1.0 << 5.0 << 0.0 << false << false;
    QTest::newRow("above") << 5.0 << 1.0 << 6.0 << false << false;
    // In_Int_Range cuts the bounds first: 4.7 -> 4, so 4.5 is outside.
    QTest::newRow("truncated upper") << 1.9 << 4.7 << 4.5 << true << false;
    // -1.5 is cut toward zero to -1: -1.2 is outside.
    QTest::newRow("truncated toward zero") << -1.5 << 3.0 << -1.2 << true << false;
    // The lower bound 1.9 is cut to 1, so 1.5 is accepted although it lies below the bound as
    // given.
    QTest::newRow("truncated lower inside") << 1.9 << 4.7 << 1.5 << true << true;
}

void TestNumeric::ranges()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(bool, inRange);
    QFETCH(bool, inIntRange);
    // The casts cut c as well as the bounds, while In_Int_Range gets c uncut. That is why the rows
    // can differ: with 1.9, 4.7 and 4.5 this call sees 1, 4 and 4 and accepts, but 4.5 is above 4.
    QCOMPARE(In_Range(int(a), int(b), int(c)), inRange);
    QCOMPARE(In_Int_Range(a, b, c), inIntRange);
}

void TestNumeric::clamps_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<double>("expected");
    // As with the ranges, the bounds may be swapped. In "negative range" the upper bound is -2, so
    // -1 is pulled down to it.
    QTest::newRow("below, bounds swapped") << 10.0 << 0.0 << -3.0 << 0.0;
    QTest::newRow("above") << 0.0 << 10.0 << 12.0 << 10.0;
    QTest::newRow("inside") << 10.0 << 0.0 << 4.0 << 4.0;
    QTest::newRow("negative range") << -2.0 << -8.0 << -1.0 << -2.0;
}

void TestNumeric::clamps()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(double, expected);
    QCOMPARE(Clamp_Int(int(a), int(b), int(c)), int(expected));
    QCOMPARE(Clamp_Double(a, b, c), expected);
    // Shifting everything by a half shows that nothing is cut to an int on the way: bounds 10.5
    // and 0.5 with -2.5 must give 0.5. Halves are exact in binary, so the shift adds no rounding.
    QCOMPARE(Clamp_Double(a + 0.5, b + 0.5, c + 0.5), expected + 0.5);
}

void TestNumeric::simpson_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    // Even counts use the composite rule; odd ones close with the 3/8 rule.
    for (int n : {2, 4, 10, 100, 3, 5, 7, 101})
        QTest::addRow("n=%d", n) << n << -0.5 << 1.75;
}

void TestNumeric::simpson()
{
    QFETCH(int, n);
    QFETCH(double, a);
    QFETCH(double, b);
    // Exact for every cubic: 2 - 3x + 0.5x^2 + 4x^3.
    auto f = [](double x) { return 2 - 3 * x + 0.5 * x * x + 4 * x * x * x; };
    // F is the antiderivative of f, so F(b) - F(a) is the true integral.
    auto F = [](double x) { return 2 * x - 1.5 * x * x + x * x * x / 6 + x * x * x * x; };
    const double h = (b - a) / n;
    // n intervals have n + 1 end points, and the array must hold them all.
    std::vector<double> y(size_t(n) + 1);
    for (int i = 0; i <= n; ++i)
        y[size_t(i)] = f(a + i * h);
    // Both rules integrate cubics without error, so even n = 2 or n = 3 leaves only rounding, and
    // the same small tolerance serves every count.
    QVERIFY(Near(Simpson_Integral(n, h, y.data()), F(b) - F(a), 1e-12));

    // With all ordinates 1 the result is h times the sum of the weights, so that sum must be n.
    // For n = 2: h / 3 * (1 + 4 + 1) = 2h = 2.25.
    const std::vector<double> ones(size_t(n) + 1, 1.0);
    QVERIFY(Near(Simpson_Integral(n, h, ones.data()), b - a, 1e-12));
}

void TestNumeric::trapezoid_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::newRow("one interval") << 1 << 0.0 << 2.0;
    QTest::newRow("seven") << 7 << -1.0 << 3.0;
    QTest::newRow("many") << 500 << 0.25 << 0.75;
    // With b below a the step is negative and so is the width. The integral changes sign against
    // the forward one and comes to -12.
    QTest::newRow("reversed bounds") << 4 << 2.0 << -2.0;
}

void TestNumeric::trapezoid()
{
    QFETCH(int, n);
    QFETCH(double, a);
    QFETCH(double, b);
    // Exact for lines: 3 - 2x.
    std::vector<double> y(size_t(n) + 1);
    for (int i = 0; i <= n; ++i)
        y[size_t(i)] = 3 - 2 * (a + i * (b - a) / n);
    // The antiderivative is 3x - x^2. For "one interval" the ordinates are 3 and -1, so the rule
    // gives 2 * (3 - 1) / 2 = 2, and the formula gives 6 - 4 = 2.
    const double exact = (3 * b - b * b) - (3 * a - a * a);
    QVERIFY(Near(Trapezoid_Integral(n, a, b, y.data()), exact, 1e-12));
    // A count of zero or less gives 0 for any bounds.
    QCOMPARE(Trapezoid_Integral(0, a, b, y.data()), 0.0);
    QCOMPARE(Trapezoid_Integral(-3, a, b, y.data()), 0.0);
}

void TestNumeric::roundHalfHundredth_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    // The thousandth digit alone decides: 0 to 2 goes down, 3 to 7 to the half, 8 and 9 up. Later
    // digits are ignored, so this is not rounding to the nearest: 1.2379 gives 1.235 although 1.24
    // is closer, and 1.2329 gives 1.23 although 1.235 is closer.
    QTest::newRow("thousandth 4 to half") << 1.2349 << 1.235;
    QTest::newRow("thousandth 8 up") << 1.2381 << 1.24;
    QTest::newRow("thousandth 2 down") << 1.2329 << 1.23;
    QTest::newRow("thousandth 3 to half") << 1.2331 << 1.235;
    QTest::newRow("thousandth 7 to half") << 1.2379 << 1.235;
    QTest::newRow("thousandth 9 up") << 1.2391 << 1.24;
    QTest::newRow("whole number") << 7.0 << 7.0;
    QTest::newRow("up across the unit") << 2.9991 << 3.0;
    // Decimal values like this one are not exact in binary. Should 1.23 be read as 1.2299..., its
    // digit 9 still rounds it up to 1.23.
    QTest::newRow("exact hundredth") << 1.23 << 1.23;
    QTest::newRow("exact half hundredth") << 0.455 << 0.455;
    QTest::newRow("large") << 1234.5678 << 1234.565;
}

void TestNumeric::roundHalfHundredth()
{
    QFETCH(double, x);
    QFETCH(double, expected);
    const double r = Round_To_Half_Hundredth(x);
    // Seventeen digits are enough to identify a double in the failure message.
    QVERIFY2(Near(r, expected, 1e-9), qPrintable(QString::number(r, 'g', 17)));
}

void TestNumeric::names()
{
    // The position in the list is the row index. Indexes outside it, on either side, give "br".
    const QStringList rows = {"O1", "O2", "A", "B", "C", "D", "E", "F", "G"};
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(Row_Name(i), rows.at(i));
    QCOMPARE(Row_Name(9), QString("br"));
    QCOMPARE(Row_Name(-1), QString("br"));

    // Indexes without a name give a question mark with a space on each side. The spaces are part
    // of the expected text.
    const QStringList groups = {" ? ", " ? ", "L1", "L2", "L3", "L4", " ? ", "L-brakes", " ? "};
    for (int i = 0; i < groups.size(); ++i)
        QCOMPARE(Group_Name(i), groups.at(i));
    QCOMPARE(Group_Name(-2), QString(" ? "));
}

void TestNumeric::quintic_data()
{
    QTest::addColumn<double>("v");
    for (double v : {1.0, -2.5, 0.0, 1e-6, 123.456, 3.0e5})
        QTest::addRow("v=%g", v) << v;
}

void TestNumeric::quintic()
{
    QFETCH(double, v);
    // Relative for large v and absolute for small: 3e-8 at v = 3e5, but 1e-13 at v = 0, where a
    // relative tolerance would be zero.
    const double tol = 1e-13 * std::max(1.0, std::fabs(v));
    const auto k = Quintic_Coefficients(v);
    // The order is t^5, t^4, t^3, as the derivative sums below show. For v = 1: 6 - 15 + 10 = 1,
    // 30 - 60 + 30 = 0 and 120 - 180 + 60 = 0. With no lower powers, the value and both
    // derivatives are also 0 at t = 0.
    QVERIFY(Near(k[0], 6 * v, tol));
    QVERIFY(Near(k[1], -15 * v, tol));
    QVERIFY(Near(k[2], 10 * v, tol));
    // Value v at t = 1 with flat first and second derivatives.
    QVERIFY(Near(k[0] + k[1] + k[2], v, tol));
    QVERIFY(Near(5 * k[0] + 4 * k[1] + 3 * k[2], 0.0, 10 * tol));
    QVERIFY(Near(20 * k[0] + 12 * k[1] + 6 * k[2], 0.0, 40 * tol));

    const auto n = Quintic_Coefficients_Neg(v);
    QVERIFY(Near(n[0], -6 * v, tol));
    QVERIFY(Near(n[1], 15 * v, tol));
    QVERIFY(Near(n[2], -10 * v, tol));
}

void TestNumeric::rotatedText()
{
    const QString text = QStringLiteral("MMMMMMMM");
    const QPointF at(150, 150);
    QFont font;
    // A size in pixels does not depend on the screen's resolution.
    font.setPixelSize(20);

    auto draw = [&](const std::function<void(QPainter *)> &paint) {
        QImage img = Blank();
        QPainter p(&img);
        p.setFont(font);
        p.setPen(Qt::black);
        // Without antialiasing the glyph edges are hard, so the grey threshold in Ink_Box does not
        // blur the boxes.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        paint(&p);
        // The helpers leave the painter as they found it.
        if (!p.worldTransform().isIdentity())
            return QImage();
        // The painter must let go of the image before it is returned. On the early return above,
        // the null image yields an empty box, which fails the later size or position checks.
        p.end();
        return img;
    };

    // This box is the reference for all the rotated ones.
    const QRect plain = Ink_Box(draw([&](QPainter *p) { p->drawText(at, text); }));
    if (plain.isNull())
        QSKIP("no font available to render text");
    // The later checks tell directions apart by width against height, so the text must be clearly
    // wider than tall.
    QVERIFY(plain.width() > plain.height());

    // Vertical text reads upward: above the point and to its left.
    const QImage vimg = draw([&](QPainter *p) { Draw_Text_Vertical(p, text, at); });
    QVERIFY(!vimg.isNull());
    const QRect vertical = Ink_Box(vimg);
    QVERIFY(vertical.height() > vertical.width());
    // y grows downwards on the image, so a box above the point has a bottom no larger than the
    // point's y. One pixel of slack allows for rounding.
    QVERIFY(vertical.bottom() <= at.y() + 1);
    QVERIFY(vertical.right() <= at.x() + 1);
    // A quarter turn swaps width and height. Two pixels are allowed because turned glyphs may be
    // rasterised a little differently.
    QVERIFY(std::abs(vertical.height() - plain.width()) <= 2);

    // Rotating by 0 degrees is plain drawing; by 180 it lies left of the point.
    const QRect zero = Ink_Box(draw([&](QPainter *p) { Draw_Text_Rotated(p, text, at, 0.0); }));
    QCOMPARE(zero, plain);
    const QRect half = Ink_Box(draw([&](QPainter *p) { Draw_Text_Rotated(p, text, at, 180.0); }));
    // At a half turn the text runs from the point to the left and keeps its length.
    QVERIFY(half.right() <= at.x() + 1);
    QVERIFY(std::abs(half.width() - plain.width()) <= 2);

    // Along a segment pointing up the screen: vertical text at the midpoint.
    const QRect along = Ink_Box(draw([&](QPainter *p) {
        Draw_Text_Along(p, text, QPointF(150, 200), QPointF(150, 100));
    }));
    // The midpoint of (150, 200) and (150, 100) is the point used above, so the box must match
    // that of Draw_Text_Vertical.
    QVERIFY2(std::abs(along.left() - vertical.left()) <= 1 && std::abs(along.top() - vertical.top()) <= 1
                 && std::abs(along.bottom() - vertical.bottom()) <= 1,
             qPrintable(QString("along %1,%2 %3x%4").arg(along.x()).arg(along.y()).arg(along.width()).arg(along.height())));
    // Along a horizontal segment: plain text at the midpoint.
    const QRect flat = Ink_Box(draw([&](QPainter *p) {
        Draw_Text_Along(p, text, QPointF(100, 150), QPointF(200, 150));
    }));
    // The midpoint is again (150, 150) and the direction is 0 degrees, so the box must equal the
    // plain one exactly.
    QCOMPARE(flat, plain);

    // A null painter is ignored.
    Draw_Text_Vertical(nullptr, text, at);
}

KORVANE_TEST_MAIN(TestNumeric)
#include "tst_numeric.moc"
