// The bridle cascade against statics: every node in equilibrium, closed-form
// fans, lengths kept in 3D, and trees that are not trees computed without
// hanging and with a warning.
#include "korvane_test.h"

#include "designfixture.h"

#include "bridle/bridlecascade.h"
#include "bridle/bridledata.h"
#include "geometry/core/numeric.h"
#include "record/designdefaults.h"
#include "record/designfile.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"
#include "geometry/stations.h"
#include "geometry/ribairfoils.h"

#include <cmath>
#include <map>

namespace {

constexpr double DEG = M_PI / 180;

QVector3D Dir(double angleDeg)   // in the x-z plane, angle from -z (upward toward the canopy)
{
    return QVector3D(float(std::sin(angleDeg * DEG)), 0.f, float(-std::cos(angleDeg * DEG)));
}

// Unit vector from a to b, in double precision.
Vec3 Unit_Of(const QVector3D &a, const QVector3D &b)
{
    const double v[3] = {double(b.x()) - a.x(), double(b.y()) - a.y(), double(b.z()) - a.z()};
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return l > 0 ? Vec3{v[0] / l, v[1] / l, v[2] / l} : Vec3{0, 0, 0};
}

// |sum of T_j d_j over the lines leaving `node` - incoming|, all in double precision.
double Imbalance(const LineGroup &g, int node, const double incoming[3])
{
    double r[3] = {-incoming[0], -incoming[1], -incoming[2]};
    for (int k = 0; k < g.LineNode_List.size(); ++k) {
        if (g.LineNode_List[k].x() != node)
            continue;
        const LineProp &l = g.LineProp_List[k];
        const double v[3] = {double(l.child3D.x()) - l.parent3D.x(), double(l.child3D.y()) - l.parent3D.y(),
                             double(l.child3D.z()) - l.parent3D.z()};
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i)
            r[i] += l.load * v[i] / len;
    }
    return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
}

// Imbalance at the free node `node`, loaded by the line that ends at it.
double Node_Imbalance(const LineGroup &g, int node)
{
    for (int k = 0; k < g.LineNode_List.size(); ++k)
        if (g.LineNode_List[k].y() == node) {
            const LineProp &l = g.LineProp_List[k];
            const double v[3] = {double(l.child3D.x()) - l.parent3D.x(), double(l.child3D.y()) - l.parent3D.y(),
                                 double(l.child3D.z()) - l.parent3D.z()};
            const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            const double in[3] = {l.load * v[0] / len, l.load * v[1] / len, l.load * v[2] / len};
            return Imbalance(g, node, in);
        }
    return -1;
}

bool All_Finite(const LineGroup &g)
{
    for (const LineProp &l : g.LineProp_List)
        for (float c : {l.parent3D.x(), l.parent3D.y(), l.parent3D.z(), l.child3D.x(), l.child3D.y(), l.child3D.z()})
            if (!std::isfinite(c) || !std::isfinite(l.load))
                return false;
    return true;
}

// A line group under construction, as the line-group editor builds it: the
// attachment nodes first (row, rib, side order), then free nodes and lines.
struct Builder {
    DesignData *d;
    LineGroup &g;
    std::map<std::tuple<int, int, int>, int> leafOf;

    Builder(DesignData *design, LineGroup &group) : d(design), g(group)
    {
        Clear_Line_Group(g);
        for (int row = 0; row < 8; ++row)
            for (int rib = d->firstRib; rib <= d->lastRib; ++rib)
                for (int side = 0; side < (rib == 0 ? 1 : 2); ++side) {
                    leafOf[{rib, row, side}] = int(g.PointList.size());
                    g.id_PointList.append(Next_Node_Id(g.id_PointList));
                    g.PointList.append(d->bridle.attachGrid[rib][row][side].gridPos);
                }
    }
    int Free(QPoint at)
    {
        g.id_PointList.append(Next_Node_Id(g.id_PointList));
        g.PointList.append(at);
        return int(g.PointList.size()) - 1;
    }
    int Line(int parent, int child, double length, QVector3D child3D = QVector3D())
    {
        g.LineNode_List.append(QPoint(parent, child));
        LineProp p;
        p.id = int(g.LineProp_List.size());
        p.parentPos = g.PointList[parent];
        p.childPos = g.PointList[child];
        p.child3D = child3D;
        p.length = length;
        p.diameter = 0.0005;
        g.LineProp_List.append(p);
        GraphixItem item;
        Make_Graphix_Item(item, -1, -1, -1, -1, 0);
        g.graphixList.append(item);
        return int(g.LineProp_List.size()) - 1;
    }
    int Leaf_Line(int parent, int rib, int row, int side = 0)
    {
        return Line(parent, leafOf.at({rib, row, side}), 0.1, d->bridle.attachGrid[rib][row][side].pos3D);
    }
};

// Editor positions of the grid: distinct points well apart.
void Lay_Out_Grid_Positions(DesignData *d)
{
    for (int rib = 0; rib < MAX_RIBS; ++rib)
        for (int row = 0; row < ROWS; ++row)
            for (int side = 0; side < 2; ++side)
                d->bridle.attachGrid[rib][row][side].gridPos =
                    QPoint((side ? -1 : 1) * (40 + 30 * rib), 40 + 30 * row);
}

// A design whose canopy attachment points all lie in the plane y = 0.
DesignPtr Planar_Design()
{
    DesignPtr d = DesignData::Create();
    d->cellCount = 16;
    Set_Cell_Count_Layout(d.get());
    Reset_Row_Stations(d.get());
    d->span = 12;
    d->hangHeight = 7;
    d->pilotWeight = 100;
    for (int i = 0; i < MAX_RIBS; ++i) {
        d->ribChord[i] = 200 - 10 * i;
        d->cellWidth[i] = 60 + i;
    }
    d->lineWeights[0] = 60;
    d->lineWeights[1] = 35;
    Lay_Out_Grid_Positions(d.get());
    for (int rib = 0; rib < MAX_RIBS; ++rib)
        for (int row = 0; row < ROWS; ++row)
            for (int side = 0; side < 2; ++side)
                d->bridle.attachGrid[rib][row][side].pos3D =
                    QVector3D(float(150 * rib - 300 + 40 * row), 0.f, float(20 * row + 3 * rib * rib));
    return d;
}

double Leaf_Weight(const DesignData *d, int rib, int row)
{
    return d->ribChord[rib] * d->cellWidth[rib] * d->lineWeights[row] / (d->ribChord[1] * d->cellWidth[1] * 100);
}

// The riser line that carries group slot 1: from `at` up to the top of L1 (riser node 0).
void Hang_Slot_1(DesignData *d, const QVector3D &at, double load)
{
    LineGroup &r = d->bridle.riserGroup;
    Clear_Line_Group(r);
    r.LineNode_List = {QPoint(5, 0)};
    LineProp p;
    p.parent3D = at;
    p.child3D = at - QVector3D(0, 0, 100);
    p.load = load;
    r.LineProp_List = {p};
}

} // namespace

class TstBridleCascade : public QObject {
    Q_OBJECT
private slots:
    void splitClosedForms_data();
    void splitClosedForms();
    void splitDegenerateFans();
    void symmetricRootFan();
    void threeLevelCascade();
    void riserCascade();
    void brakeGroup();
    void oneLineGroup();
    void loopsAndZeroLengths();
    void weights_data();
    void weights();
    void centroids();
    void carabinerBelowTheWing();
    void cascadeOnWing_data();
    void cascadeOnWing();
    void fanOuterAngle_data();
    void fanOuterAngle();
};

void TstBridleCascade::splitClosedForms_data()
{
    QTest::addColumn<QVector<double>>("angles");   // of the fan lines from n, degrees
    QTest::addColumn<QVector<double>>("expected"); // loads as fractions of F
    const double s30 = 1 / (2 * std::cos(30 * DEG));
    QTest::addRow("single along n") << QVector<double>{0} << QVector<double>{1};
    QTest::addRow("two at 10") << QVector<double>{-10, 10} << QVector<double>{1 / (2 * std::cos(10 * DEG)), 1 / (2 * std::cos(10 * DEG))};
    QTest::addRow("two at 30") << QVector<double>{30, -30} << QVector<double>{s30, s30};
    QTest::addRow("two at 60") << QVector<double>{-60, 60} << QVector<double>{1, 1};
    // Statics: T1 sin 30 = T2 sin 60, T1 cos 30 + T2 cos 60 = F.
    QTest::addRow("30 and 60") << QVector<double>{30, -60} << QVector<double>{std::cos(30 * DEG), 0.5};
    QTest::addRow("60 and 30") << QVector<double>{-60, 30} << QVector<double>{0.5, std::cos(30 * DEG)};
    // Along n and perpendicular: the perpendicular line cannot help.
    QTest::addRow("along and across") << QVector<double>{0, 90} << QVector<double>{1, 0};
    // Pointing back: a line cannot push.
    QTest::addRow("one pointing back") << QVector<double>{20, -20, 180} << QVector<double>{1 / (2 * std::cos(20 * DEG)), 1 / (2 * std::cos(20 * DEG)), 0};
}

void TstBridleCascade::splitClosedForms()
{
    QFETCH(QVector<double>, angles);
    QFETCH(QVector<double>, expected);
    const double F = 37.5;
    QVector<QVector3D> d;
    for (double a : angles)
        d << Dir(a);
    QVector<double> loads(angles.size());
    const double imbalance = Split_Load(int(d.size()), Dir(0), F, d.data(), loads.data());
    QVERIFY(imbalance < 1e-9);
    for (int j = 0; j < loads.size(); ++j)
        // The directions are single-precision unit vectors.
        QVERIFY2(std::fabs(loads[j] - expected[j] * F) < 1e-6 * F,
                 qPrintable(QString("line %1: %2 against %3").arg(j).arg(loads[j]).arg(expected[j] * F)));
}

void TstBridleCascade::splitDegenerateFans()
{
    const double F = 20;
    // Symmetric three- and four-line fans in 3D: F / (m cos a) each.
    for (int m : {3, 4}) {
        QVector<QVector3D> d;
        const double a = 25 * DEG;
        for (int j = 0; j < m; ++j) {
            const double phi = 2 * M_PI * j / m;
            d << QVector3D(float(std::sin(a) * std::cos(phi)), float(std::sin(a) * std::sin(phi)), float(-std::cos(a)));
        }
        QVector<double> loads(m);
        QVERIFY(Split_Load(m, Dir(0), F, d.data(), loads.data()) < 1e-6);
        for (double t : loads)
            QVERIFY(std::fabs(t - F / (m * std::cos(a))) < 1e-5);
    }
    // A line of zero length carries nothing and the others still balance F.
    {
        const QVector3D d[3] = {Dir(30), QVector3D(), Dir(-30)};
        double loads[3];
        QVERIFY(Split_Load(3, Dir(0), F, d, loads) < 1e-9);
        QCOMPARE(loads[1], 0.0);
        QVERIFY(std::fabs(loads[0] - F / (2 * std::cos(30 * DEG))) < 1e-6 * F);
    }
    // Every line across the load: nothing is carried, the imbalance is the whole load, no infinity.
    {
        const QVector3D d[2] = {Dir(90), Dir(-90)};
        double loads[2];
        const double imbalance = Split_Load(2, Dir(0), F, d, loads);
        QVERIFY(std::isfinite(loads[0]) && std::isfinite(loads[1]));
        QVERIFY(loads[0] >= 0 && loads[1] >= 0);
        QVERIFY(std::fabs(imbalance - F) < 1e-6);
    }
}

void TstBridleCascade::symmetricRootFan()
{
    // The group root with two lines straight to two attachment points at +-a:
    // each carries F / (2 cos a).
    DesignPtr d = Planar_Design();
    const double a = 35 * DEG, h = 700;
    d->bridle.attachGrid[2][0][0].pos3D = QVector3D(float(h * std::tan(a)), 0, 0);
    d->bridle.attachGrid[2][0][1].pos3D = QVector3D(float(-h * std::tan(a)), 0, 0);
    const double F = 42;
    Hang_Slot_1(d.get(), QVector3D(0, 0, float(h)), F);
    LineGroup g;
    Builder b(d.get(), g);
    const int root = b.Free(QPoint(0, 800));
    const int l1 = b.Leaf_Line(root, 2, 0, 0);
    const int l2 = b.Leaf_Line(root, 2, 0, 1);
    NodeSets sets;
    BridleWarnings warnings;
    QCOMPARE(Run_Group_Cascade(d.get(), 1, g, d->bridle.attachGrid, sets, &warnings), root);
    QVERIFY(warnings.isEmpty());
    QVERIFY(std::fabs(g.LineProp_List[l1].load - F / (2 * std::cos(a))) < 1e-4);
    QVERIFY(std::fabs(g.LineProp_List[l2].load - F / (2 * std::cos(a))) < 1e-4);
    QCOMPARE(g.LineProp_List[l1].parent3D, QVector3D(0, 0, float(h)));
}

void TstBridleCascade::threeLevelCascade()
{
    DesignPtr d = Planar_Design();
    const QVector3D R3(0, 0, 1100);
    const double F = 40;
    Hang_Slot_1(d.get(), R3, F);
    LineGroup g;
    Builder b(d.get(), g);
    const int R = b.Free(QPoint(0, 900));
    const int A1 = b.Free(QPoint(-100, 700)), A2 = b.Free(QPoint(100, 700));
    const int B[4] = {b.Free(QPoint(-150, 500)), b.Free(QPoint(-50, 500)), b.Free(QPoint(50, 500)),
                      b.Free(QPoint(150, 500))};
    b.Line(R, A1, 0.3);
    b.Line(R, A2, 0.25);
    b.Line(A1, B[0], 0.2);
    b.Line(A1, B[1], 0.15);
    b.Line(A2, B[2], 0.2);
    b.Line(A2, B[3], 0.18);
    const int cells[8][2] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}};
    QList<int> leafLines;
    for (int k = 0; k < 8; ++k)
        leafLines << b.Leaf_Line(B[k / 2], cells[k][0], cells[k][1]);

    NodeSets sets;
    BridleWarnings warnings;
    QCOMPARE(Run_Group_Cascade(d.get(), 1, g, d->bridle.attachGrid, sets, &warnings), R);
    QVERIFY(warnings.isEmpty());
    QVERIFY(All_Finite(g));

    // The weighted centre of the attachments, worked out here.
    double c[3] = {0, 0, 0}, W = 0;
    for (const auto &cell : cells) {
        const double w = Leaf_Weight(d.get(), cell[0], cell[1]);
        const QVector3D p = d->bridle.attachGrid[cell[0]][cell[1]][0].pos3D;
        c[0] += w * p.x();
        c[1] += w * p.y();
        c[2] += w * p.z();
        W += w;
    }
    const QVector3D centre(float(c[0] / W), float(c[1] / W), float(c[2] / W));
    QVERIFY((d->riserPoints3D[0] - centre).length() < 1e-3f);
    QCOMPARE(d->groupWeightedPoints[1].size(), 8);

    // Equilibrium at the root (F toward the centre) and at every free node.
    const Vec3 n = Unit_Of(R3, d->riserPoints3D[0]);
    const double in[3] = {F * n[0], F * n[1], F * n[2]};
    QVERIFY2(Imbalance(g, R, in) < 1e-9, qPrintable(QString::number(Imbalance(g, R, in))));
    for (int node : {A1, A2, B[0], B[1], B[2], B[3]})
        QVERIFY2(Node_Imbalance(g, node) < 1e-9, qPrintable(QString::number(Node_Imbalance(g, node))));
    // So the attachment loads add up to the riser load.
    double s[3] = {0, 0, 0};
    for (int k : leafLines) {
        const LineProp &l = g.LineProp_List[k];
        QVERIFY(l.load > 0);
        const Vec3 u = Unit_Of(l.parent3D, l.child3D);
        for (int i = 0; i < 3; ++i)
            s[i] += l.load * u[i];
    }
    QVERIFY(std::fabs(s[0] - in[0]) < 1e-9 && std::fabs(s[1] - in[1]) < 1e-9 && std::fabs(s[2] - in[2]) < 1e-9);

    // Free nodes at their line lengths, in 3D and (within rounding) in the editor.
    const double s3 = From_Metres(d.get(), d->hangHeight), s2 = 0.5 * Hang_Height_Model(d.get());
    for (int k = 0; k < 6; ++k) {
        const LineProp &l = g.LineProp_List[k];
        QVERIFY(std::fabs(Point_Distance_3D(l.parent3D, l.child3D) - l.length * s3) < 1e-3);
        QVERIFY(std::fabs(QLineF(l.parentPos, l.childPos).length() - l.length * s2) < 1.5);
        QCOMPARE(l.childPos, g.PointList[g.LineNode_List[k].y()]);
    }
    // Lines to the canopy end at their attachment points.
    for (int k = 0; k < 8; ++k)
        QCOMPARE(g.LineProp_List[leafLines[k]].child3D, d->bridle.attachGrid[cells[k][0]][cells[k][1]][0].pos3D);
}

void TstBridleCascade::riserCascade()
{
    DesignPtr d = Planar_Design();
    d->activeLineGroups = 4;
    const QVector3D C = Carabiner_Point(d.get());
    QCOMPARE(C, QVector3D(0.f, float(0.35 * 1000 / 6), float(7 * 1000 / 6.0)));
    AttachPoint tops[5];
    for (int k = 0; k < 4; ++k) {
        tops[k].gridPos = QPoint(-150 + 100 * k, 0);
        tops[k].pos3D = QVector3D(float(-200 + 150 * k), C.y(), float(300 + 20 * k));
    }
    LineGroup r;
    Clear_Line_Group(r);
    for (int k = 0; k < 4; ++k) {
        r.id_PointList.append(k);
        r.PointList.append(tops[k].gridPos);
    }
    auto free = [&](QPoint at) { r.id_PointList.append(int(r.PointList.size())); r.PointList.append(at); return int(r.PointList.size()) - 1; };
    auto line = [&](int p, int c, double length) {
        r.LineNode_List.append(QPoint(p, c));
        LineProp l;
        l.length = length;
        l.parentPos = r.PointList[p];
        l.childPos = r.PointList[c];
        if (c < 4)
            l.child3D = tops[c].pos3D;
        r.LineProp_List.append(l);
        return int(r.LineProp_List.size()) - 1;
    };
    const int root = free(QPoint(0, 800)), front = free(QPoint(-50, 600)), rear = free(QPoint(60, 600));
    const int rootLine = line(root, front, 0.05);
    line(front, 0, 0.1);
    line(front, rear, 0.04);
    line(rear, 1, 0.1);
    line(rear, 2, 0.1);
    line(rear, 3, 0.1);
    NodeSets sets;
    BridleWarnings warnings;
    QCOMPARE(Run_Riser_Cascade(d.get(), r, tops, sets, &warnings), root);
    QVERIFY(warnings.isEmpty());
    QVERIFY(All_Finite(r));
    QCOMPARE(r.LineProp_List[rootLine].load, 0.5 * d->pilotWeight);
    QCOMPARE(r.LineProp_List[rootLine].parent3D, C);
    for (int node : {front, rear})
        QVERIFY2(Node_Imbalance(r, node) < 1e-9, qPrintable(QString::number(Node_Imbalance(r, node))));
    for (int k = 1; k < r.LineProp_List.size(); ++k)
        QVERIFY(r.LineProp_List[k].load >= 0);
    // Each group hangs from the riser node below its top and carries that line's load.
    QCOMPARE(Riser_Point_For_Group(1, r), r.LineProp_List[1].parent3D);
    QCOMPARE(Riser_Load_For_Group(1, r), r.LineProp_List[1].load);
    QCOMPARE(Riser_Point_For_Group(4, r), r.LineProp_List[5].parent3D);
    QCOMPARE(Riser_Load_For_Group(6, r), 0.0);
}

void TstBridleCascade::brakeGroup()
{
    DesignPtr d = Planar_Design();
    d->riserPoints3D[0] = QVector3D(1, 2, 3);
    LineGroup g;
    Builder b(d.get(), g);
    const int root = b.Free(QPoint(0, 900)), k = b.Free(QPoint(0, 600));
    b.Line(root, k, 0.3);
    const int l = b.Leaf_Line(k, 3, 7);
    g.LineProp_List[l].load = 7.5;
    NodeSets sets;
    QCOMPARE(Run_Group_Cascade(d.get(), 5, g, d->bridle.attachGrid, sets), root);
    QCOMPARE(g.LineProp_List[0].parent3D, Carabiner_Point(d.get()));
    QCOMPARE(g.LineProp_List[l].load, 7.5);
    QCOMPARE(d->riserPoints3D[0], QVector3D(1, 2, 3));
    QVERIFY(d->groupWeightedPoints[5].isEmpty());
}

void TstBridleCascade::oneLineGroup()
{
    DesignPtr d = Planar_Design();
    LineGroup g;
    Builder b(d.get(), g);
    const int k = b.Free(QPoint(7, 900));
    b.Leaf_Line(k, 1, 0);
    const QVector<QPoint> before = g.PointList;
    NodeSets sets;
    QCOMPARE(Run_Group_Cascade(d.get(), 1, g, d->bridle.attachGrid, sets), -1);
    QCOMPARE(g.PointList, before);
    QCOMPARE(g.LineProp_List[0].parent3D, QVector3D());
}

void TstBridleCascade::loopsAndZeroLengths()
{
    auto run = [](DesignData *d, LineGroup &g, BridleWarnings &warnings) {
        NodeSets sets;
        Hang_Slot_1(d, QVector3D(0, 0, 1100), 40);
        return Run_Group_Cascade(d, 1, g, d->bridle.attachGrid, sets, &warnings);
    };
    const QString text = QString::fromLatin1(GROUP_DATA_WARNING);
    // A loop hanging below the root: node A has a second parent above it.
    {
        DesignPtr d = Planar_Design();
        LineGroup g;
        Builder b(d.get(), g);
        const int R = b.Free(QPoint(0, 900)), A = b.Free(QPoint(0, 700)), B = b.Free(QPoint(0, 500));
        b.Line(R, A, 0.3);
        b.Line(A, B, 0.2);
        b.Line(B, A, 0.1);
        b.Leaf_Line(B, 1, 0);
        b.Leaf_Line(B, 2, 0);
        BridleWarnings warnings;
        QCOMPARE(run(d.get(), g, warnings), R);
        QVERIFY(All_Finite(g));
        QVERIFY(!warnings.isEmpty());
        QCOMPARE(warnings.first().text, text);
        QVERIFY(d->warnings.contains(text));
    }
    // Lines that only run in a loop: no root, nothing computed, a warning.
    {
        DesignPtr d = Planar_Design();
        LineGroup g;
        Builder b(d.get(), g);
        const int A = b.Free(QPoint(0, 700)), B = b.Free(QPoint(0, 500));
        b.Line(A, B, 0.2);
        b.Line(B, A, 0.2);
        BridleWarnings warnings;
        QCOMPARE(run(d.get(), g, warnings), -1);
        QVERIFY(!warnings.isEmpty());
    }
    // A line of zero length: the child comes to lie on its parent's point.
    {
        DesignPtr d = Planar_Design();
        LineGroup g;
        Builder b(d.get(), g);
        const int R = b.Free(QPoint(0, 900)), A = b.Free(QPoint(0, 700)), B = b.Free(QPoint(40, 500));
        b.Line(R, A, 0.0);
        b.Line(A, B, 0.2);
        b.Line(A, b.leafOf.at({1, 0, 0}), 0.1, d->bridle.attachGrid[1][0][0].pos3D);
        b.Leaf_Line(B, 2, 0);
        b.Leaf_Line(B, 3, 0);
        BridleWarnings warnings;
        QCOMPARE(run(d.get(), g, warnings), R);
        QVERIFY(All_Finite(g));
        QVERIFY(!warnings.isEmpty());
        for (const LineProp &l : g.LineProp_List)
            QVERIFY(l.load >= 0 && l.load < 1e6);
    }
}

void TstBridleCascade::weights_data()
{
    QTest::addColumn<int>("rib");
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("weight");
    QTest::addRow("rib 1 row A at 50") << 1 << 0 << 0.5;
    QTest::addRow("last rib uses the cell inside it") << 8 << 0 << 0.5 * (200 - 70) * (60 + 7) / (190.0 * 61);
    QTest::addRow("brake row") << 3 << 7 << 100 / (100 * 0.2 + 1);
    QTest::addRow("no grid point") << -1 << 0 << 0.0;
    // A relaxation below 0 would divide by zero at -0.01: it counts as none.
    QTest::addRow("negative relaxation") << 4 << 7 << 100.0;
}

void TstBridleCascade::weights()
{
    QFETCH(int, rib);
    QFETCH(int, row);
    QFETCH(double, weight);
    DesignPtr d = Planar_Design();
    d->lineWeights[0] = 50;
    d->brakeRelaxation[3] = 0.2;
    d->brakeRelaxation[4] = -0.01;
    d->lastRib = 8;
    const QVector<QPoint> points{QPoint(5, 5)};
    const int cell[3] = {rib, row, 0};
    const CascadeContext ctx{d.get(), nullptr, false};
    const QVector4D w = Attach_Point_Weight(d.get(), QPoint(5, 5), 1, points, QVector3D(1, 2, 3), cell, ctx);
    QVERIFY2(std::fabs(w.w() - weight) < 1e-6, qPrintable(QString::number(w.w())));
    QCOMPARE(w.toVector3D(), QVector3D(1, 2, 3));

    // A leaf with no grid point within reach: the point (0, 0, 0), no cell, a warning.
    BridleWarnings warnings;
    const CascadeContext report{d.get(), &warnings, false};
    int found[3];
    QCOMPARE(Pick_Attach_Point(d.get(), QPoint(5, 5), 1, points, d->bridle.attachGrid, found, report), QVector3D());
    QCOMPARE(found[0], -1);
    QCOMPARE(warnings.size(), 1);

    // A riser top out of reach: no top, weight 0 rather than an unset index.
    d->activeLineGroups = 4;
    AttachPoint tops[5];
    int top = 7;
    QCOMPARE(Pick_Riser_Top(d.get(), QPoint(5, 5), 1, points, tops, &top, report), QVector3D());
    QCOMPARE(top, -1);
    QCOMPARE(Riser_Top_Weight(d.get(), QPoint(5, 5), 1, points, QVector3D(), top, report).w(), 0.f);
    tops[2].gridPos = QPoint(8, 8);
    QCOMPARE(Pick_Riser_Top(d.get(), QPoint(5, 5), 1, points, tops, &top, report), tops[2].pos3D);
    QCOMPARE(top, 2);
    d->pilotWeight = 80;
    d->loadingDistribution[2] = 0.25;
    QCOMPARE(Riser_Top_Weight(d.get(), QPoint(5, 5), 1, points, QVector3D(), top, report).w(), 0.2f);
    // Ribs of the reference cell without size: no weight rather than an infinite one.
    d->ribChord[1] = 0;
    const int cellA[3] = {2, 0, 0};
    QCOMPARE(Attach_Point_Weight(d.get(), QPoint(5, 5), 1, points, QVector3D(), cellA, ctx).w(), 0.f);
}

void TstBridleCascade::centroids()
{
    QCOMPARE(Weighted_Centroid({}), QVector3D());
    // All weights 0 (or below): one of the points, not the origin.
    const PointSet3D zero{QVector4D(10, 0, 0, 0), QVector4D(0, 20, 0, -1)};
    const QVector3D c = Weighted_Centroid(zero);
    QVERIFY(c == QVector3D(10, 0, 0) || c == QVector3D(0, 20, 0));
    QCOMPARE(Weighted_Centroid({QVector4D(0, 0, 0, 1), QVector4D(30, 0, 0, 2), QVector4D(99, 9, 9, -5)}),
             QVector3D(20, 0, 0));
    QCOMPARE(Centroid_2D({QPoint(0, 0), QPoint(1, 1)}), QPoint(1, 1));   // halves upward
    QCOMPARE(Centroid_2D({QPoint(-1, -1), QPoint(0, 0)}), QPoint(0, 0));
    QCOMPARE(Point_Toward(5, QVector3D(0, 0, 0), QVector3D(0, 0, 0)), QVector3D());
    QCOMPARE(Point_Toward(5, QVector3D(1, 0, 0), QVector3D(1, 0, 10)), QVector3D(1, 0, 5));
    QCOMPARE(Point_Toward(-5, QVector3D(1, 0, 0), QVector3D(1, 0, 10)), QVector3D(1, 0, 5));
}

void TstBridleCascade::carabinerBelowTheWing()
{
    // In the 3D frame of the ribs z grows downward: the upper surface has the
    // smaller z and the arched tips hang lower than the centre. The carabiner,
    // below the wing, therefore sits at z = +hang height.
    DesignPtr d = fixture::Arched(16);
    Recalculate_Design(d.get());
    const int centre = d->firstRib, tip = d->lastRib;
    QVERIFY(d->ribProfiles[centre][250].z() < d->ribProfiles[centre][750].z());
    QVERIFY(d->ribProfiles[tip][d->leStation[tip]].z() > d->ribProfiles[centre][d->leStation[centre]].z() + 100);
    const QVector3D C = Carabiner_Point(d.get());
    for (int rib = d->firstRib; rib <= d->lastRib; ++rib)
        for (int s = 0; s < STATIONS; s += 50)
            QVERIFY(d->ribProfiles[rib][s].z() < C.z());
}

void TstBridleCascade::cascadeOnWing_data()
{
    QTest::addColumn<bool>("useTemplate");
    QTest::addRow("arched wing") << false;
    QTest::addRow("template") << true;
}

void TstBridleCascade::cascadeOnWing()
{
    QFETCH(bool, useTemplate);
    DesignPtr d = fixture::Arched(16);
    if (useTemplate) {
        QString why;
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d.get(), &why),
                 DesignReadStatus::Loaded);
        d->pilotWeight = 95;
        // The template's own bridle set aside: this test builds its own.
        for (LineGroup &g : d->bridle.lineGroups)
            Empty_Line_Group(g);
        Empty_Line_Group(d->bridle.riserGroup);
    }
    Recalculate_Design(d.get());
    for (int row = 0; row < 7; ++row)
        d->lineWeights[row] = 50;
    Lay_Out_Grid_Positions(d.get());
    for (int rib = d->firstRib; rib <= d->lastRib; ++rib)
        for (int row = 0; row < 8; ++row) {
            const QVector3D p = row < 7 ? Row_Point_3D(d.get(), rib, row) : d->ribProfiles[rib][0];
            d->bridle.attachGrid[rib][row][0].pos3D = p;
            d->bridle.attachGrid[rib][row][1].pos3D = QVector3D(p.x(), -p.y(), p.z());
        }
    // Riser tops: L1 over row A, L2..L4 over rows B..D.
    AttachPoint *tops = d->bridle.riserPoints;
    for (int k = 0; k < 4; ++k) {
        QVector3D m;
        for (int rib = 1; rib <= 8; ++rib)
            m += d->bridle.attachGrid[rib][k][0].pos3D / 8;
        tops[k].gridPos = QPoint(-150 + 100 * k, 0);
        tops[k].pos3D = m;
    }
    d->activeLineGroups = 4;
    LineGroup &r = d->bridle.riserGroup;
    Clear_Line_Group(r);
    for (int k = 0; k < 4; ++k) {
        r.id_PointList.append(k);
        r.PointList.append(tops[k].gridPos);
    }
    r.PointList << QPoint(0, 800) << QPoint(-50, 600);
    r.id_PointList << 4 << 5;
    const QVector<QPoint> riserLines{{4, 5}, {5, 0}, {5, 1}, {5, 2}, {5, 3}};
    for (const QPoint &l : riserLines) {
        r.LineNode_List.append(l);
        LineProp p;
        p.length = 0.06;
        p.parentPos = r.PointList[l.x()];
        p.childPos = r.PointList[l.y()];
        if (l.y() < 4)
            p.child3D = tops[l.y()].pos3D;
        r.LineProp_List.append(p);
    }
    NodeSets sets;
    BridleWarnings warnings;
    QCOMPARE(Run_Riser_Cascade(d.get(), r, tops, sets, &warnings), 4);
    QVERIFY(All_Finite(r));
    QVERIFY(Node_Imbalance(r, 5) < 1e-5 * d->pilotWeight);

    // L1: eight row-A attachments, two levels of free nodes.
    LineGroup g;
    Builder b(d.get(), g);
    const int R = b.Free(QPoint(0, 900));
    const int A[2] = {b.Free(QPoint(100, 700)), b.Free(QPoint(300, 700))};
    const int B[4] = {b.Free(QPoint(60, 500)), b.Free(QPoint(140, 500)), b.Free(QPoint(260, 500)),
                      b.Free(QPoint(340, 500))};
    b.Line(R, A[0], 0.45);
    b.Line(R, A[1], 0.45);
    for (int k = 0; k < 4; ++k)
        b.Line(A[k / 2], B[k], 0.2);
    QList<int> leafLines;
    for (int rib = 1; rib <= 8; ++rib)
        leafLines << b.Leaf_Line(B[(rib - 1) / 2], rib, 0);
    QCOMPARE(Run_Group_Cascade(d.get(), 1, g, d->bridle.attachGrid, sets, &warnings), R);
    QVERIFY2(warnings.isEmpty(), warnings.isEmpty() ? "" : qPrintable(warnings.first().text));
    QVERIFY(All_Finite(g));
    const double F = Riser_Load_For_Group(1, r);
    QVERIFY(F > 0 && F < d->pilotWeight);
    QCOMPARE(g.LineProp_List[0].parent3D, Riser_Point_For_Group(1, r));

    // Every free-node line is its stored length long, in metres of the hang height.
    for (int k = 0; k < 6; ++k) {
        const LineProp &l = g.LineProp_List[k];
        const double metres = To_Metres(d.get(), Point_Distance_3D(l.parent3D, l.child3D));
        QVERIFY2(std::fabs(metres - l.length * d->hangHeight) < 1e-5 * d->hangHeight, qPrintable(QString::number(metres)));
    }
    // Lines to the canopy reach it; the bridle hangs between canopy and carabiner.
    for (int k = 0; k < 8; ++k) {
        const LineProp &l = g.LineProp_List[leafLines[k]];
        QCOMPARE(l.child3D, d->bridle.attachGrid[k + 1][0][0].pos3D);
        QVERIFY(l.parent3D.z() > l.child3D.z());
        QVERIFY(l.load > 0);
    }
    // Equilibrium at every free node, floats allowing.
    for (int node : {A[0], A[1], B[0], B[1], B[2], B[3]})
        QVERIFY2(Node_Imbalance(g, node) < 1e-5 * F, qPrintable(QString::number(Node_Imbalance(g, node))));
    const Vec3 n = Unit_Of(g.LineProp_List[0].parent3D, d->riserPoints3D[0]);
    const double in[3] = {F * n[0], F * n[1], F * n[2]};
    QVERIFY(Imbalance(g, R, in) < 1e-5 * F);

    // Stored and rebuilt, the group gives the same lines; the ropes totals count them.
    g.headA = g.headB = g.headC = g.headD = g.headE = 0;
    QVERIFY(Store_Line_Group(g));
    d->bridle.lineGroups[1] = g;
    Rebuild_Line_Group(d->bridle.lineGroups[1]);
    QCOMPARE(d->bridle.lineGroups[1].LineProp_List.size(), g.LineProp_List.size());
    QCOMPARE(d->bridle.lineGroups[1].LineProp_List[3].child3D, g.LineProp_List[3].child3D);
    d->cfdWithBridle = true;
    Compute_Ropes_Totals(d.get());
    double total = 0;
    for (const LineProp &l : g.LineProp_List)
        total += To_Metres(d.get(), Point_Distance_3D(l.parent3D, l.child3D));
    QVERIFY(std::fabs(d->ropesLength - 2 * total) < 1e-9);
    QVERIFY(std::fabs(d->ropesArea - 2 * total * 0.0005) < 1e-12);
}

// Lines given as parent end and child end; the expected angles are worked out
// by hand from the points (right angles, 45 degree diagonals, 2 atan(0.1 / 10)
// for the narrow fan, the law of cosines for the wing fan).
void TstBridleCascade::fanOuterAngle_data()
{
    QTest::addColumn<QList<QVector3D>>("ends");   // parent, child, parent, child, ...
    QTest::addColumn<double>("degrees");
    QTest::addColumn<int>("outerA");
    QTest::addColumn<int>("outerB");
    const QVector3D O(0, 0, 0);
    QTest::newRow("right angle") << QList<QVector3D>{O, {1, 0, 0}, O, {0, 1, 0}} << 90.0 << 0 << 1;
    QTest::newRow("three in a plane: the two diagonals are outer")
        << QList<QVector3D>{O, {0, 0, -1}, O, {1, 0, -1}, O, {-1, 0, -1}} << 90.0 << 1 << 2;
    QTest::newRow("opposite lines") << QList<QVector3D>{O, {1, 0, 0}, O, {-2, 0, 0}} << 180.0 << 0 << 1;
    QTest::newRow("narrow fan") << QList<QVector3D>{O, {0.1f, 0, -10}, O, {-0.1f, 0, -10}} << 1.1458773953669719
                                << 0 << 1;
    QTest::newRow("each line from its own parent end")
        << QList<QVector3D>{{5, 5, 5}, {5, 5, 4}, O, {1, 0, 0}} << 90.0 << 0 << 1;
    QTest::newRow("a line of no length is left out")
        << QList<QVector3D>{O, O, O, {1, 0, 0}, O, {0.5f, 0.8660254f, 0}} << 60.0 << 1 << 2;
    QTest::newRow("one line has no spread") << QList<QVector3D>{O, {1, 0, 0}} << 0.0 << -1 << -1;
    QTest::newRow("wing fan, outer lines first and second")
        << QList<QVector3D>{{0.2f, 1, 5}, {0, 0.5f, 0}, {0.2f, 1, 5}, {0, 1.5f, 0}, {0.2f, 1, 5}, {0.3f, 1, 0}}
        << 11.412120521534288 << 0 << 1;
}

void TstBridleCascade::fanOuterAngle()
{
    QFETCH(QList<QVector3D>, ends);
    QFETCH(double, degrees);
    QFETCH(int, outerA);
    QFETCH(int, outerB);
    QList<LineProp> fan;
    for (int i = 0; i + 1 < ends.size(); i += 2) {
        LineProp l;
        l.parent3D = ends[i];
        l.child3D = ends[i + 1];
        fan.append(l);
    }
    int a = -2, b = -2;
    const double got = Fan_Outer_Angle(fan, &a, &b);
    QVERIFY2(std::fabs(got - degrees) < 1e-5, qPrintable(QString::number(got, 'g', 17)));
    QVERIFY(got >= 0 && got <= 180);
    QCOMPARE(a, outerA);
    QCOMPARE(b, outerB);
}

KORVANE_TEST_MAIN_CORE(TstBridleCascade)
#include "tst_bridlecascade.moc"
