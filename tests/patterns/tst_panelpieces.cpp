// Panel pieces: flattening against closed forms, the chordwise cuts, design
// curves splitting real cells (no cloth lost), keys and the critical-slope check.
#include "korvane_test.h"

#include "designfixture.h"
#include "geometry/geom2d.h"
#include "geometry/core/numeric.h"
#include "patterns/allowances.h"
#include "patterns/panelpieces.h"
#include "record/designfile.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"
#include "geometry/ribairfoils.h"
#include "geometry/designcurve.h"

#include <cmath>

namespace {

double Area(const QPolygonF &p)
{
    double s = 0;
    for (int i = 0; i < p.size(); ++i) {
        const QPointF &a = p[i], &b = p[(i + 1) % p.size()];
        s += a.x() * b.y() - b.x() * a.y();
    }
    return std::fabs(s) / 2;
}

double Distance(const QVector3D &a, const QVector3D &b)
{
    const double dx = double(a.x()) - b.x(), dy = double(a.y()) - b.y(), dz = double(a.z()) - b.z();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double Distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

bool Near(double a, double b, double relative)
{
    return std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b));
}

// The whole flat cell as one polygon.
QPolygonF Cell_Polygon(const FlatCell &flat)
{
    QPolygonF p;
    for (const OutlinePoint &o : flat.left)
        p << o.pos;
    for (int k = flat.right.size() - 1; k >= 0; --k)
        p << flat.right[k].pos;
    return p;
}

// Distance from p to the polyline.
double Distance_To_Polyline(const QPointF &p, const QPolygonF &line)
{
    double best = 1e12;
    for (int i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line[i], b = line[i + 1];
        const QPointF ab = b - a;
        const double len2 = QPointF::dotProduct(ab, ab);
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0;
        best = std::min(best, Distance(p, a + t * ab));
    }
    return best;
}

double Pieces_Area(const QList<PanelPiece> &pieces)
{
    double s = 0;
    for (const PanelPiece &p : pieces)
        s += Area(Piece_Outline_Polygon(p));
    return s;
}

DesignPtr Recomputed(DesignPtr d)
{
    Recalculate_Design(d.get());
    return d;
}

DesignPtr Template_Design()
{
    DesignPtr d = DesignData::Create();
    QString why;
    if (Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d.get(), &why)
        != DesignReadStatus::Loaded)
        return nullptr;
    Resample_Rib_Airfoils(d.get());
    Recalculate_Design(d.get());
    return d;
}

// The point of a surface layout (side 0 upper, 1 lower) at span position x and
// station s: the inverse of the layout's mapping onto the surface.
QPointF Layout_Point(const DesignData *d, int side, double x, double s)
{
    int b = 0;
    while (b + 1 < d->lastRib && x >= d->ribPosition[b + 1])
        ++b;
    const double l = (x - d->ribPosition[b]) / d->cellWidth[b];
    const double den = (1 - l) * Side_Origin_Arc_Length(d, side, b) + l * Side_Origin_Arc_Length(d, side, b + 1);
    const double u = side == 0 ? (s + 0.5) / d->rowStations[0][b] : (999 - s - 0.5) / (999 - d->rowStations[1][b]);
    return QPointF(x, (1 - l) * d->ribLowerEdge[b] + l * d->ribLowerEdge[b + 1] - u * den);
}

// A design curve through (span position, station) points of one side.
DesignCurve Curve(const DesignData *d, int side, const QList<QPointF> &points)
{
    DesignCurve c;
    Init_Design_Curve(c, side);
    c.userPointCount = points.size();
    for (int i = 0; i < points.size(); ++i)
        c.userPoints[i] = Layout_Point(d, side, points[i].x(), points[i].y());
    Build_Design_Curve(d, c);
    return c;
}

// Span position at fraction f of cell c.
double Span(const DesignData *d, int c, double f)
{
    return d->ribPosition[c] + f * (d->ribPosition[c + 1] - d->ribPosition[c]);
}

int Count_Tag(const QList<PanelPiece> &pieces, char tag)
{
    int n = 0;
    for (const PanelPiece &p : pieces)
        for (const OutlinePoint &o : p.outline)
            n += o.tag == tag;
    return n;
}

} // namespace

class TestPanelPieces : public QObject {
    Q_OBJECT
private slots:
    void flattenDevelopable_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("cone: right rib a scaled copy of a twisted left rib") << 0;
        QTest::newRow("cylinder: right rib a translated copy") << 1;
    }
    void flattenDevelopable()
    {
        // Both strips are developable with plane quads, so every flattened
        // triangle keeps all its 3D edge lengths.
        QFETCH(int, kind);
        DesignPtr d = DesignData::Create();
        d->centreCell = false;
        const int c = 4;
        const QVector3D apex(0, -300, 0);
        for (int k = 0; k < STATIONS; ++k) {
            const double t = M_PI * k / 999;
            if (kind == 0) {
                d->ribProfiles[c][k] = QVector3D(200 + 150 * std::cos(t), 30 + 10 * std::sin(2 * t), 40 * std::sin(t));
                d->ribProfiles[c + 1][k] = apex + 1.2f * (d->ribProfiles[c][k] - apex);
            } else {
                d->ribProfiles[c][k] = QVector3D(100 * std::cos(t), 0, 100 * std::sin(t));
                d->ribProfiles[c + 1][k] = d->ribProfiles[c][k] + QVector3D(0, 50, 0);
            }
            d->billowCompensationA[c][k] = 1 + k * 0.001;
            d->billowCompensationA[c + 1][k] = 2 + k * 0.001;
        }
        FlatCell flat;
        QVERIFY(Flatten_Cell(d.get(), c, flat));
        QCOMPARE(flat.left.size(), STATIONS);
        QCOMPARE(flat.right.size(), STATIONS);
        QVERIFY(flat.centre.isEmpty());
        const QVector3D *A = d->ribProfiles[c], *B = d->ribProfiles[c + 1];
        for (int k = 1; k < STATIONS; ++k) {
            const QPointF a0 = flat.left[k - 1].pos, b0 = flat.right[k - 1].pos;
            const QPointF a1 = flat.left[k].pos, b1 = flat.right[k].pos;
            QVERIFY(Near(Distance(a0, b0), Distance(A[k - 1], B[k - 1]), 1e-6));
            QVERIFY(Near(Distance(a0, a1), Distance(A[k - 1], A[k]), 1e-6));
            QVERIFY(Near(Distance(b0, a1), Distance(B[k - 1], A[k]), 1e-6));
            QVERIFY(Near(Distance(a0, b1), Distance(A[k - 1], B[k]), 1e-6));
            QVERIFY(Near(Distance(b0, b1), Distance(B[k - 1], B[k]), 1e-6));
            QVERIFY(Near(Distance(a1, b1), Distance(A[k], B[k]), 1e-6));
        }
        for (int k = 0; k < STATIONS; ++k) {
            QCOMPARE(flat.left[k].station, k);
            QCOMPARE(flat.left[k].rib, c);
            QCOMPARE(flat.right[k].rib, c + 1);
            QCOMPARE(flat.left[k].tag, 'L');
            QCOMPARE(flat.right[k].tag, 'R');
            QCOMPARE(flat.left[k].allowance, d->billowCompensationA[c][k]);
            QCOMPARE(flat.right[k].allowance, d->billowCompensationA[c + 1][k]);
        }
        if (kind == 1) {
            // The unrolled cylinder: two parallel straight edges 50 apart, each as
            // long as the half circle's arc, 100 pi.
            double s = 0;
            for (int k = 0; k < STATIONS; ++k) {
                if (k > 0)
                    s += Distance(A[k - 1], A[k]);
                QVERIFY(std::fabs(flat.left[k].pos.x()) < 1e-6);
                QVERIFY(std::fabs(flat.right[k].pos.x() - 50) < 1e-6);
                QVERIFY(std::fabs(flat.right[k].pos.y() - flat.left[k].pos.y()) < 1e-6);
                QVERIFY(std::fabs(flat.left[k].pos.y() - s) < 1e-6);
                QVERIFY(std::fabs(flat.left[k].pos.y() - 100 * M_PI * k / 999) < 1e-5 * 100 * M_PI);
            }
        }
        // The guide lines of the cell.
        QCOMPARE(d->cellPanelOutlines[c].size(), STATIONS);
        QCOMPARE(d->cellPanelOutlines[c][500], (flat.left[500].pos + flat.right[500].pos) / 2);
        QCOMPARE(d->cellPanelOutlines[66 + c][500], 0.9 * flat.left[500].pos + 0.1 * flat.right[500].pos);
    }

    void flattenWing()
    {
        // A real cell is not developable: the distances from the previous left
        // point are kept exactly, the others closely.
        const DesignPtr d = Recomputed(fixture::Arched(16));
        for (int c = 0; c < d->lastRib; ++c) {
            FlatCell flat;
            QVERIFY(Flatten_Cell(d.get(), c, flat));
            const QVector3D *A = d->ribProfiles[c], *B = d->ribProfiles[c + 1];
            for (int k = 1; k < STATIONS; ++k) {
                const QPointF a0 = flat.left[k - 1].pos, b0 = flat.right[k - 1].pos;
                const QPointF a1 = flat.left[k].pos, b1 = flat.right[k].pos;
                QVERIFY(Near(Distance(a0, a1), Distance(A[k - 1], A[k]), 1e-6));
                QVERIFY(Near(Distance(a0, b1), Distance(A[k - 1], B[k]), 1e-6));
                QVERIFY(Near(Distance(b0, b1), Distance(B[k - 1], B[k]), 1e-3));
                QVERIFY(Near(Distance(a1, b1), Distance(A[k], B[k]), 1e-3));
            }
        }
    }

    void pointsAsConstructed()
    {
        // Every edge and seam point carries what the record says of it: its rib and
        // station, the rib's surface code, the allowance of its rib at that station, a
        // mark at the rib's marked stations (attachment rows, the mark stations, the
        // leading edge) or at a seam's quarter points, and the identifiers of its kind.
        const DesignPtr d = Recomputed(fixture::Arched(15));
        d->noseLineOn = true;
        d->noseLineStation = 300;
        d->noseLineBulge = 5;
        QVERIFY(d->centreCell);
        auto markedAt = [&d](int rib, int k) {
            bool m = k == d->leStation[rib];
            for (int j = 0; j < 8; ++j)
                m = m || d->markStations[j] == k;
            for (int r = 0; r < ROWS; ++r)
                m = m || d->rowStations[r][rib] == k;
            return m;
        };
        auto edge = [&](const OutlinePoint &p, int rib, int allowanceRib, int k, char tag) {
            return p.rib == rib && p.station == k && p.surfaceStation == k && p.surfaceCode == rib * 256
                   && p.marked == markedAt(rib, k) && p.allowance == d->billowCompensationA[allowanceRib][k]
                   && p.tag == tag && p.teFlag == 0 && p.firstId == -1 && p.lastId == -1
                   && p.label == QStringLiteral("%1 -1 -1").arg(QLatin1Char(tag));
        };
        for (int c : {0, 4}) {
            FlatCell flat;
            Flatten_Cell(d.get(), c, flat);
            // The centre cell's left edge is rib 1 mirrored: rib 0, with rib 1's allowance.
            const int leftRib = c == 0 ? 0 : c, leftAllowanceRib = c == 0 ? 1 : c;
            int marked = 0;
            for (int k = 0; k < STATIONS; ++k) {
                const OutlinePoint &l = flat.left[k], &r = flat.right[k];
                QVERIFY2(edge(l, leftRib, leftAllowanceRib, k, 'L'), qPrintable(QStringLiteral("left %1").arg(k)));
                QVERIFY2(edge(r, c + 1, c + 1, k, 'R'), qPrintable(QStringLiteral("right %1").arg(k)));
                if (c == 0) {
                    QVERIFY(edge(flat.centre[k], 0, 0, k, 'L'));
                    QCOMPARE(flat.centre[k].pos, l.pos);
                }
                marked += r.marked;
            }
            QVERIFY(marked > 2);
            QList<PanelPiece> pieces;
            Cut_Cell_Pieces(d.get(), c, flat, pieces);
            QCOMPARE(pieces.size(), 4);
            for (const PanelPiece &p : pieces) {
                int seamMarks = 0;
                for (int j = 0; j < p.outline.size(); ++j) {
                    const OutlinePoint &o = p.outline[j];
                    if (o.tag != 'S')
                        continue;
                    const int i = o.surfaceCode - c * 256;
                    QVERIFY(i >= 0 && i <= 256);
                    QCOMPARE(o.rib, c);
                    QCOMPARE(o.surfaceStation, o.station);
                    QCOMPARE(o.marked, i == 64 || i == 128 || i == 192);
                    QVERIFY(o.firstId == 0 && o.lastId == 255);
                    QCOMPARE(o.label, QStringLiteral("S 0 255"));
                    seamMarks += o.marked;
                }
                QCOMPARE(seamMarks, 6);   // the quarter points of both seams
            }
        }
    }

    void flattenCentreCell()
    {
        // An odd cell count: the centre cell is rib 1 and its mirror image, flat
        // and symmetric about its middle.
        const DesignPtr d = Recomputed(fixture::Arched(15));
        QVERIFY(d->centreCell);
        FlatCell flat;
        QVERIFY(Flatten_Cell(d.get(), 0, flat));
        QCOMPARE(flat.centre.size(), STATIONS);
        const double w = flat.right[0].pos.x();
        QVERIFY(std::fabs(w - 2 * std::fabs(d->ribProfiles[1][0].y())) < 1e-3);
        for (int k = 0; k < STATIONS; ++k) {
            QVERIFY(std::fabs(flat.left[k].pos.x() + flat.right[k].pos.x() - w) < 1e-6 * w);
            QVERIFY(std::fabs(flat.left[k].pos.y() - flat.right[k].pos.y()) < 1e-6 * w);
            QCOMPARE(flat.left[k].rib, 0);
            QCOMPARE(flat.left[k].allowance, d->billowCompensationA[1][k]);
            QCOMPARE(flat.centre[k].pos, flat.left[k].pos);
            QCOMPARE(flat.centre[k].allowance, d->billowCompensationA[0][k]);
            QCOMPARE(flat.centre[k].tag, 'L');
        }
    }

    void chordwiseCuts_data()
    {
        QTest::addColumn<int>("noseStation");   // 0: none
        QTest::addColumn<bool>("noseOn");
        QTest::addColumn<int>("o2Shift");       // O2 - O1 on both ribs, 0 = rows as designed
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("opening") << 0 << false << 0 << QStringList{"Up", "VN", "Lw"};
        QTest::newRow("no opening") << 0 << false << -10 << QStringList{"Up", "Lw"};
        QTest::newRow("closed opening") << 0 << false << -1000 << QStringList{"Up", "Lw"};
        QTest::newRow("nose line") << 300 << true << 0 << QStringList{"Up", "Up", "VN", "Lw"};
        QTest::newRow("nose line switched off") << 300 << false << 0 << QStringList{"Up", "VN", "Lw"};
        // A switched-off nose line whose station is O1 leaves the O1 seam alone.
        QTest::newRow("nose line off at O1") << -1 << false << 0 << QStringList{"Up", "VN", "Lw"};
    }
    void chordwiseCuts()
    {
        QFETCH(int, noseStation);
        QFETCH(bool, noseOn);
        QFETCH(int, o2Shift);
        QFETCH(QStringList, labels);
        const DesignPtr d = Recomputed(fixture::Arched(16));
        const int c = 3;
        if (noseStation < 0)
            noseStation = d->rowStations[0][c];
        d->noseLineStation = noseStation;
        d->noseLineOn = noseOn;
        d->noseLineBulge = 0;
        if (o2Shift != 0)
            for (int r = c; r <= c + 1; ++r)
                d->rowStations[1][r] = std::max(d->rowStations[0][r] + o2Shift, 0);
        const int O1 = d->rowStations[0][c], O2 = d->rowStations[1][c];
        QVector<int> L{0};
        if (noseStation > 0 && noseOn)
            L << noseStation;
        L << O1;
        if (O1 < O2)
            L << O2;
        L << 999;

        FlatCell flat;
        Flatten_Cell(d.get(), c, flat);
        QList<PanelPiece> pieces;
        Cut_Cell_Pieces(d.get(), c, flat, pieces);
        QCOMPARE(pieces.size(), labels.size());
        const double front = From_Metres(d.get(), d->frontSeamAllowance * 0.001);
        const double te = From_Metres(d.get(), d->trailingEdgeSeamAllowance * 0.001);
        const double side = From_Metres(d.get(), d->sideSeamAllowance * 0.001);
        for (int k = 0; k < pieces.size(); ++k) {
            const PanelPiece &p = pieces[k];
            QCOMPARE(p.cell, c);
            QCOMPARE(int(p.number), k);
            QCOMPARE(p.label, labels[k]);
            // Left run L[k]..L[k+1], end seam, right run, start seam: round the piece.
            const int leftCount = L[k + 1] - L[k] + 1;
            QCOMPARE(p.outline[0].pos, flat.left[L[k]].pos);
            QCOMPARE(p.outline[leftCount - 1].pos, flat.left[L[k + 1]].pos);
            const OutlinePoint &endSeam = p.outline[leftCount];
            const OutlinePoint &startSeam = p.outline.last();
            QCOMPARE(endSeam.tag, 'S');
            QCOMPARE(startSeam.tag, 'S');
            QCOMPARE(startSeam.pos, flat.left[L[k]].pos);
            // Allowances: trailing edge at stations 0 and 999, front at the opening,
            // side at the nose line.
            auto allowance = [&](int station) {
                if (station == noseStation && noseOn)
                    return side;
                if (station == O1 || station == O2)
                    return front;
                return (k == 0 || k == pieces.size() - 1) ? te : side;
            };
            QCOMPARE(startSeam.allowance, allowance(L[k]));
            QCOMPARE(endSeam.allowance, allowance(L[k + 1]));
            // Straight seams have 257 points, bulged nose-line seams 256.
            auto seamCount = [&](int station) { return station == noseStation && noseOn ? 256 : 257; };
            QCOMPARE(int(std::count_if(p.outline.begin(), p.outline.end(),
                                       [](const OutlinePoint &o) { return o.tag == 'S'; })),
                     seamCount(L[k]) + seamCount(L[k + 1]));
            QCOMPARE(int(startSeam.teFlag), L[k] == 0 ? 1 : 0);
            QCOMPARE(int(endSeam.teFlag), L[k + 1] == 999 ? 1 : 0);
        }
        // The pieces tile the cell.
        QVERIFY(Near(Pieces_Area(pieces), Area(Cell_Polygon(flat)), 1e-9));
    }

    void repeatedCuts_data()
    {
        QTest::addColumn<int>("O1");       // -1: as designed
        QTest::addColumn<int>("O2");       // -1: as designed
        QTest::addColumn<bool>("noseAtO1");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("rows at station 0") << 0 << 0 << false << QStringList{"Lw"};
        QTest::newRow("no row stations") << 999 << 999 << false << QStringList{"Up"};
        QTest::newRow("nose line at O1") << -1 << -1 << true << QStringList{"Up", "VN", "Lw"};
    }
    void repeatedCuts()
    {
        // Cuts that fall on one station leave no sliver piece behind, and the
        // rest of the cell is whole.
        QFETCH(int, O1);
        QFETCH(int, O2);
        QFETCH(bool, noseAtO1);
        QFETCH(QStringList, labels);
        const DesignPtr d = Recomputed(fixture::Arched(16));
        const int c = 3;
        for (int r = c; r <= c + 1; ++r) {
            if (O1 >= 0)
                d->rowStations[0][r] = O1;
            if (O2 >= 0)
                d->rowStations[1][r] = O2;
        }
        if (noseAtO1) {
            d->rowStations[0][c + 1] = d->rowStations[0][c];
            d->noseLineOn = true;
            d->noseLineStation = d->rowStations[0][c];
            d->noseLineBulge = 0;
        }
        QList<PanelPiece> pieces;
        Build_Cell_Pieces(d.get(), c, {}, pieces, false);
        FlatCell flat;
        Flatten_Cell(d.get(), c, flat);
        QStringList got;
        for (const PanelPiece &p : pieces)
            got << p.label;
        got.sort();
        labels.sort();
        QCOMPARE(got, labels);
        QVERIFY(Near(Pieces_Area(pieces), Area(Cell_Polygon(flat)), 1e-9));
    }

    void noseLineBulge()
    {
        // The seam at the nose line bulges out of both pieces it bounds, by the
        // bulge scaled with the chord ratio to rib 1.
        const DesignPtr d = Recomputed(fixture::Arched(16));
        const int c = 5;
        d->noseLineOn = true;
        d->noseLineStation = 300;
        d->noseLineBulge = 12;
        FlatCell flat;
        Flatten_Cell(d.get(), c, flat);
        QList<PanelPiece> pieces;
        Cut_Cell_Pieces(d.get(), c, flat, pieces);
        QCOMPARE(pieces.size(), 4);
        const double m = 12 * d->ribChord[c] / d->ribChord[1];
        const QPointF P1 = flat.left[300].pos, P2 = flat.right[300].pos;
        const QPointF u = (P2 - P1) / Distance(P1, P2);
        auto height = [&](const QPointF &p) { return u.x() * (p.y() - P1.y()) - u.y() * (p.x() - P1.x()); };
        // The end seam of piece 0 (+: toward the later stations) and the start
        // seam of piece 1 (-).
        const int leftCount = 301;
        double before = 0, after = 0;
        for (int i = 0; i < 256; ++i) {
            const OutlinePoint &e = pieces[0].outline[leftCount + i];
            QCOMPARE(e.tag, 'S');
            before = std::max(before, height(e.pos));
            after = std::min(after, height(pieces[1].outline[pieces[1].outline.size() - 1 - i].pos));
        }
        QVERIFY(std::fabs(before - m) < 0.02 * m);
        QVERIFY(std::fabs(after + m) < 0.02 * m);
        QCOMPARE(pieces[0].outline[leftCount].pos, P1);
        QCOMPARE(pieces[0].outline[leftCount + 255].pos, P2);
    }

    void closeCuts()
    {
        // A nose line one station before O1: the piece between them runs on to
        // 8 stations past O1.
        const DesignPtr d = Recomputed(fixture::Arched(16));
        const int c = 2;
        const int O1 = d->rowStations[0][c];
        d->rowStations[0][c + 1] = O1;
        d->noseLineOn = true;
        d->noseLineStation = O1 - 1;
        FlatCell flat;
        Flatten_Cell(d.get(), c, flat);
        QList<PanelPiece> pieces;
        Cut_Cell_Pieces(d.get(), c, flat, pieces);
        const PanelPiece &p = pieces[1];
        QCOMPARE(p.outline[0].station, O1 - 1);
        QCOMPARE(p.outline[9].station, O1 + 8);
        QCOMPARE(p.outline[9].tag, 'L');
        QCOMPARE(p.outline[10].tag, 'S');
    }

    void templateCells()
    {
        // Every cell of the template: pieces that tile the flat cell, both rib
        // edges whole, labelled, keyed in descending order.
        const DesignPtr d = Template_Design();
        QVERIFY(d);
        QVERIFY(d->lastRib > 1);
        d->noseLineOn = false;   // bulged nose seams overlap by design
        for (int c = 0; c < d->lastRib; ++c) {
            QList<PanelPiece> pieces;
            Build_Cell_Pieces(d.get(), c, {}, pieces, false);
            FlatCell flat;
            Flatten_Cell(d.get(), c, flat);
            QVERIFY2(pieces.size() >= 2, qPrintable(QString::number(c)));
            QVERIFY2(Near(Pieces_Area(pieces), Area(Cell_Polygon(flat)), 1e-9), qPrintable(QString::number(c)));
            QCOMPARE(Count_Tag(pieces, 'L'), STATIONS + pieces.size() - 1);
            QCOMPARE(Count_Tag(pieces, 'R'), STATIONS + pieces.size() - 1);
            QCOMPARE(Count_Tag(pieces, 'S'), 2 * 257 * pieces.size());
            for (int i = 0; i < pieces.size(); ++i) {
                QVERIFY(QStringList({"Up", "VN", "Lw"}).contains(pieces[i].label));
                const QPointF mean = Vertex_Mean(Piece_Outline_Polygon(pieces[i]));
                QCOMPARE(pieces[i].key, int(std::lround(500 - mean.y())));
                if (i > 0)
                    QVERIFY(pieces[i - 1].key >= pieces[i].key);
                PieceCutOutline out;
                Build_Piece_Cut_Outline(d.get(), i, pieces[i], out);
                QVERIFY2(Area(out.cutOutline) > Area(out.outline),
                         qPrintable(QStringLiteral("cell %1 piece %2: %3 %4").arg(c).arg(i).arg(Area(out.cutOutline))
                                        .arg(Area(out.outline))));
            }
        }
        // Every corner of every cut outline was found.
        QVERIFY2(d->warnings.isEmpty(), qPrintable(d->warnings.join(QString())));
    }

    void designCurvesSplitCells_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("pieceCount");
        QTest::addColumn<int>("seamPieces");   // pieces that carry design seam points
        // Spanwise at station 200 from the middle of cell 2 to the middle of cell 5.
        QTest::newRow("across cell 3, drawn outward") << 0 << 3 << 4 << 2;
        QTest::newRow("across cell 3, drawn inward") << 1 << 3 << 4 << 2;
        // A curve ending inside cell 2 leaves it where it came in: a lens.
        QTest::newRow("into cell 2 and back out") << 0 << 2 << 4 << 2;
        // A bump from rib 3 into cell 3 and back.
        QTest::newRow("bump from the low rib") << 2 << 3 << 4 << 2;
        // Out of cell 3 through rib 4 and back in: two seams.
        QTest::newRow("leaves and re-enters") << 3 << 3 << 5 << 3;
        // On the lower surface across cell 4.
        QTest::newRow("lower surface") << 4 << 4 << 4 << 2;
        QTest::newRow("untouched cell") << 0 << 6 << 3 << 0;
    }
    void designCurvesSplitCells()
    {
        QFETCH(int, kind);
        QFETCH(int, cell);
        QFETCH(int, pieceCount);
        QFETCH(int, seamPieces);
        const DesignPtr d = Recomputed(fixture::Arched(16));
        const DesignData *r = d.get();
        QList<DesignCurve> curves;
        switch (kind) {
        case 0:
            curves << Curve(r, 0, {QPointF(Span(r, 2, 0.5), 200), QPointF(Span(r, 5, 0.5), 200)});
            break;
        case 1:
            curves << Curve(r, 0, {QPointF(Span(r, 5, 0.5), 200), QPointF(Span(r, 2, 0.5), 200)});
            break;
        case 2:
            curves << Curve(r, 0, {QPointF(Span(r, 2, 0.8), 120), QPointF(Span(r, 3, 0.6), 200),
                                   QPointF(Span(r, 2, 0.8), 280)});
            break;
        case 3:
            curves << Curve(r, 0, {QPointF(Span(r, 2, 0.5), 100), QPointF(Span(r, 3, 0.5), 150),
                                   QPointF(Span(r, 4, 0.5), 200), QPointF(Span(r, 3, 0.5), 250),
                                   QPointF(Span(r, 2, 0.5), 300)});
            break;
        case 4:
            curves << Curve(r, 1, {QPointF(Span(r, 3, 0.5), 850), QPointF(Span(r, 5, 0.5), 850)});
            break;
        }
        QVERIFY(!curves[0].pairs.isEmpty());
        QList<PanelPiece> pieces;
        Build_Cell_Pieces(d.get(), cell, curves, pieces, false);
        FlatCell flat;
        Flatten_Cell(d.get(), cell, flat);
        QCOMPARE(pieces.size(), pieceCount);
        // No cloth lost or doubled.
        QVERIFY(Near(Pieces_Area(pieces), Area(Cell_Polygon(flat)), 1e-6));
        int withSeam = 0;
        for (const PanelPiece &p : pieces) {
            QCOMPARE(p.cell, cell);
            bool seam = false;
            for (const OutlinePoint &o : p.outline)
                if (o.tag == 'S' && o.firstId != 0) {
                    seam = true;
                    QVERIFY(o.surfaceCode >= cell * 256 && o.surfaceCode <= (cell + 1) * 256);
                    QVERIFY(o.surfaceStation >= 1 && o.surfaceStation <= 999);
                }
            withSeam += seam;
        }
        QCOMPARE(withSeam, seamPieces);
        for (int i = 1; i < pieces.size(); ++i)
            QVERIFY(pieces[i - 1].key >= pieces[i].key);
    }

    void wholeWingWithCurves_data()
    {
        QTest::addColumn<int>("cells");
        QTest::newRow("centre rib") << 16;
        QTest::newRow("centre cell") << 15;
    }
    void wholeWingWithCurves()
    {
        // Curves across the whole half wing on both surfaces: every cell keeps its
        // cloth, with seams.
        QFETCH(int, cells);
        const DesignPtr d = Recomputed(fixture::Arched(cells));
        const DesignData *r = d.get();
        const double tip = d->ribPosition[d->lastRib];
        const QList<DesignCurve> curves{
            Curve(r, 0, {QPointF(-tip * 0.01, 150), QPointF(tip * 0.5, 250), QPointF(tip * 1.01, 180)}),
            Curve(r, 1, {QPointF(-tip * 0.01, 900), QPointF(tip * 1.01, 850)})};
        QList<QList<PanelPiece>> all;
        Build_All_Cell_Pieces(d.get(), curves, all, true);
        QCOMPARE(all.size(), d->lastRib);
        for (int c = 0; c < all.size(); ++c) {
            FlatCell flat;
            Flatten_Cell(d.get(), c, flat);
            // (The surface layout of a centre cell is checked with its own seam below.)
            if (c >= d->firstRib)
                QVERIFY2(all[c].size() >= 4, qPrintable(QString::number(c)));
            QVERIFY2(Near(Pieces_Area(all[c]), Area(Cell_Polygon(flat)), 1e-4), qPrintable(QString::number(c)));
        }
    }

    void centreCellSeam()
    {
        // A spanwise seam over the centre cell of an odd cell count: mirrored into
        // a seam symmetric about the cell's middle that splits the upper piece.
        const DesignPtr d = Recomputed(fixture::Arched(15));
        QVERIFY(d->centreCell);
        DesignCurve curve;
        Init_Design_Curve(curve, 0);
        for (int code = 10; code <= 600; code += 5)
            curve.pairs << SurfacePair(code, 200);
        QList<PanelPiece> pieces;
        Build_Cell_Pieces(d.get(), 0, {curve}, pieces, true);
        FlatCell flat;
        Flatten_Cell(d.get(), 0, flat);
        QCOMPARE(pieces.size(), 4);
        QVERIFY(Near(Pieces_Area(pieces), Area(Cell_Polygon(flat)), 1e-6));
        QVERIFY(d->warnings.isEmpty());   // the centre cell lies before the first rib
        const double w = flat.right[0].pos.x();
        QPolygonF seam;
        for (const OutlinePoint &o : pieces[0].outline)
            if (o.firstId > 0)
                seam << o.pos;
        QVERIFY(seam.size() > 20);
        // Symmetric about x = w / 2: every seam point has a mirror point on the seam.
        for (const QPointF &p : seam) {
            double best = 1e9;
            for (const QPointF &q : seam)
                best = std::min(best, Distance(QPointF(w - p.x(), p.y()), q));
            QVERIFY(best < 0.02 * w);
        }
        // Centre-cell seam points carry no marks.
        for (const PanelPiece &p : pieces)
            for (const OutlinePoint &o : p.outline)
                if (o.firstId > 0)
                    QVERIFY(!o.marked);
    }

    void cutOutlines()
    {
        // Each edge's cut line stands off the net outline by that edge's own
        // allowance (the trailing edge by the trailing-edge allowance).
        const DesignPtr d = Recomputed(fixture::Arched(16));
        const DesignData *r = d.get();
        const int c = 3;
        const QList<DesignCurve> curves{
            Curve(r, 0, {QPointF(Span(r, 2, 0.5), 200), QPointF(Span(r, 5, 0.5), 200)})};
        QList<PanelPiece> pieces;
        Build_Cell_Pieces(d.get(), c, curves, pieces, false);
        QCOMPARE(pieces.size(), 4);
        int designSeams = 0;
        for (int i = 0; i < pieces.size(); ++i) {
            const PanelPiece &piece = pieces[i];
            PieceCutOutline out;
            out.cutOutline << QPointF(1, 2);   // emptied first
            Build_Piece_Cut_Outline(d.get(), i + 10, piece, out);
            QCOMPARE(out.index, i + 10);
            QCOMPARE(out.outline, Piece_Outline_Polygon(piece));
            QVERIFY(out.cutOutline.size() > 20);
            QVERIFY(!out.cutOutline.contains(QPointF(1, 2)));
            QVERIFY(Area(out.cutOutline) > Area(out.outline));
            // The middle point of every edge (the points between label changes).
            const QList<OutlinePoint> &o = piece.outline;
            int start = 0;
            for (int k = 1; k <= o.size(); ++k) {
                if (k < o.size() && o[k].label == o[start].label)
                    continue;
                const int mid = (start + k - 1) / 2;
                const OutlinePoint &m = o[mid];
                const double dist = Distance_To_Polyline(m.pos, out.cutOutline);
                // Where the billow compensation changes fast along a rib, the
                // nearest cut line belongs to a neighbouring point: the allowances
                // of the five points each side bound it.
                double lo = m.allowance, hi = m.allowance;
                for (int j = std::max(start, mid - 5); j <= std::min(k - 1, mid + 5); ++j) {
                    lo = std::min(lo, o[j].allowance);
                    hi = std::max(hi, o[j].allowance);
                }
                // Edges of 7 points or fewer are cut on a straight line between their ends.
                if (k - start > 7)
                    QVERIFY2(dist > 0.95 * lo && dist < 1.05 * hi,
                             qPrintable(QStringLiteral("%1 %2 %3").arg(m.label).arg(dist).arg(m.allowance)));
                designSeams += m.tag == 'S' && m.firstId > 0;
                start = k;
            }
        }
        QCOMPARE(designSeams, 2);   // the design seam bounds both parts of the upper piece

        // A piece without outline leaves the cut outline as it was.
        PieceCutOutline out;
        out.index = 7;
        out.cutOutline << QPointF(1, 2);
        Build_Piece_Cut_Outline(d.get(), 3, PanelPiece(), out);
        QCOMPARE(out.index, 7);
        QCOMPARE(out.cutOutline.size(), 1);
    }

    void criticalSlope_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<int>("pairs");
        QTest::addColumn<bool>("check");
        QTest::addColumn<int>("warnings");
        QTest::newRow("86 degrees") << 4 << 86.0 << 31 << true << 2;
        QTest::newRow("84.9 degrees") << 4 << 84.9 << 31 << true << 0;
        QTest::newRow("30 pairs") << 4 << 86.0 << 30 << true << 0;
        QTest::newRow("check off") << 4 << 86.0 << 31 << false << 0;
        QTest::newRow("before the first rib") << 0 << 86.0 << 31 << true << 0;
    }
    void criticalSlope()
    {
        QFETCH(int, cell);
        QFETCH(double, degrees);
        QFETCH(int, pairs);
        QFETCH(bool, check);
        QFETCH(int, warnings);
        DesignPtr d = DesignData::Create();
        d->firstRib = 1;
        // A straight seam: 20 code steps of 10 and the station steps that make the angle.
        SeamCodes W;
        const double dy = 10 * std::tan(degrees * M_PI / 180);
        for (int i = 0; i < pairs; ++i)
            W << SurfacePair(cell * 256 + 10 * i, int(std::lround(100 + i * dy)));
        Check_Critical_Slope(d.get(), cell, W, check);
        QCOMPARE(d->warnings.size(), warnings);
        for (const QString &w : d->warnings)
            QCOMPARE(w, QStringLiteral(" critical slope in rib:4    angle:86 \n"));
    }

    void steepSeamWarns()
    {
        // A seam running chordwise along a cell raises the warning when the check
        // is on; a spanwise one does not. Each build of all pieces starts afresh.
        const DesignPtr d = Recomputed(fixture::Arched(16));
        const DesignData *r = d.get();
        const QList<DesignCurve> steep{Curve(r, 0, {QPointF(Span(r, 3, 0.4), 50), QPointF(Span(r, 3, 0.45), 400)})};
        const QList<DesignCurve> gentle{Curve(r, 0, {QPointF(Span(r, 1, 0.5), 200), QPointF(Span(r, 6, 0.5), 220)})};
        QList<QList<PanelPiece>> all;
        Build_All_Cell_Pieces(d.get(), steep, all, true);
        QVERIFY(!d->warnings.isEmpty());
        for (const QString &w : d->warnings)
            QVERIFY(w.startsWith(QStringLiteral(" critical slope in rib:3    angle:")));
        const QStringList first = d->warnings;
        Build_All_Cell_Pieces(d.get(), steep, all, true);
        QCOMPARE(d->warnings, first);
        Build_All_Cell_Pieces(d.get(), steep, all, false);
        QVERIFY(d->warnings.isEmpty());
        Build_All_Cell_Pieces(d.get(), gentle, all, true);
        QVERIFY(d->warnings.isEmpty());
    }

    void badCell()
    {
        const DesignPtr d = Recomputed(fixture::Arched(16));
        for (int c : {-1, d->lastRib, 200}) {
            d->warnings.clear();
            QList<PanelPiece> pieces{PanelPiece()};
            Build_Cell_Pieces(d.get(), c, {}, pieces, true);
            QVERIFY(pieces.isEmpty());
            QCOMPARE(d->warnings.size(), 1);
        }
        // A design whose 3D ribs were never built: nothing to cut, and no crash.
        const DesignPtr blank = DesignData::Create();
        DesignCurve curve;
        curve.pairs << SurfacePair(10, 100) << SurfacePair(300, 120) << SurfacePair(-5, 2000);
        QList<QList<PanelPiece>> all;
        Build_All_Cell_Pieces(blank.get(), {curve}, all, true);
        QCOMPARE(all.size(), blank->lastRib);
        for (const QList<PanelPiece> &cell : all)
            QVERIFY(cell.isEmpty());
    }
};

KORVANE_TEST_MAIN_CORE(TestPanelPieces)
#include "tst_panelpieces.moc"
