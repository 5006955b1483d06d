// Design-grid lookups, diagonal tab ranges, panel-piece helpers, strap indexing,
// drawing conveniences and the shared outline utilities.
#include "korvane_test.h"

#include "geometry/designgrid.h"
#include "geometry/geom2d.h"
#include "patterns/outlineutils.h"
#include "record/designdata.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// Row stations 100, 200, .. 900 on every rib, chord 200 everywhere.
DesignPtr Grid_Design()
{
    DesignPtr d = DesignData::Create();
    d->span = 2;   // one model unit is one millimetre
    d->firstRib = 0;
    d->lastRib = 4;
    for (int i = 0; i < MAX_RIBS; ++i) {
        d->ribChord[i] = 200;
        d->leStation[i] = 500;
        for (int r = 0; r < ROWS; ++r)
            d->rowStations[r][i] = 100 * (r + 1);
        d->rowStations[ROWS][i] = NO_STATION;
    }
    return d;
}

} // namespace

class TestDesignGrid : public QObject
{
    Q_OBJECT
private slots:
    void rowOfAttachment();
    void matchPointsToRows();
    void rowStationOffsets();
    void diagonalTabWidths();
    void diagonalTabRanges();
    void seamAllowance_data();
    void seamAllowance();
    void piecePrefix_data();
    void piecePrefix();
    void labelPlacement();
    void straps_data();
    void straps();
    void fitScale_data();
    void fitScale();
    void flips();
    void painterFont();

    void stationFilters();
    void insideAndExtremes();
    void parameterOfPoint();
    void halfWidth();
    void cellGuideLines();
    void ribProfilePoints();
};

void TestDesignGrid::rowOfAttachment()
{
    auto d = Grid_Design();
    QCOMPARE(Row_Of_Attachment(d.get(), 300, 2), 2);
    QCOMPARE(Row_Of_Attachment(d.get(), 301, 2), -1);
    d->rowStations[5][2] = 300;   // two rows on one station: the first
    QCOMPARE(Row_Of_Attachment(d.get(), 300, 2), 2);
    d->rowStations[0][2] = 0;
    QCOMPARE(Row_Of_Attachment(d.get(), 0, 2), -1);
    QCOMPARE(Row_Of_Attachment(d.get(), 999, 2), -1);   // the spare row is not a row
    QCOMPARE(Row_Of_Attachment(d.get(), 300, 65), -1);
}

void TestDesignGrid::matchPointsToRows()
{
    const int stations[8] = {100, 200, 300, 400, 500, 600, 700, 800};
    QList<DiagonalEdgePoint> pts;
    auto add = [&](double x, int s) { DiagonalEdgePoint p; p.x = x; p.y = -x; p.station = s; pts << p; };
    add(1, 99);    // within 1 of 100
    add(2, 201);
    add(3, 202);   // no row
    add(4, 100);   // overwrites row 0
    add(5, 800);
    QPointF out[8];
    Match_Points_To_Rows(pts, stations, out);
    QCOMPARE(out[0], QPointF(4, -4));
    QCOMPARE(out[1], QPointF(2, -2));
    QCOMPARE(out[2], QPointF());
    QCOMPARE(out[7], QPointF(5, -5));

    QList<StationPoint3D> p3{{1, 2, 3, 299}, {4, 5, 6, 401}};
    QVector3D out3[8];
    Match_3D_Points_To_Rows(p3, stations, out3);
    QCOMPARE(out3[2], QVector3D(1, 2, 3));
    QCOMPARE(out3[3], QVector3D(4, 5, 6));
}

void TestDesignGrid::rowStationOffsets()
{
    auto d = Grid_Design();
    for (int r = 0; r < ROWS; ++r)
        d->defaultRowStations[r] = 100 * (r + 1) - 10;   // every row 10 after its default
    const int in[4][2] = {{10, 20}, {30, 40}, {50, 60}, {70, 80}};
    int out[4][2];
    Row_Station_Offsets(d.get(), 3, in, out);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(out[k][0], in[k][0] - 10);
        QCOMPARE(out[k][1], in[k][1] - 10);
    }
}

void TestDesignGrid::diagonalTabWidths()
{
    // A flat-plate airfoil: x = 0.002 |k - 500|, so neighbouring stations lie
    // 0.002 chord apart on both surfaces. Chord 200 mm: 0.4 mm per station; rib 3
    // (chord ratio 0.5) 0.2 mm per station.
    auto d = Grid_Design();
    QPolygonF plate;
    for (int k = 0; k < STATIONS; ++k)
        plate << QPointF(0.002 * std::abs(k - 500), 0);
    for (int i = 0; i < MAX_RIBS; ++i)
        d->ribAirfoils[i] = plate;
    d->ribChord[3] = 100;
    // W = 4: the tab is 0.04 m x chord ratio wide, so half of it is 50 stations on
    // every rib (20 mm on rib 0, 10 mm on rib 3); the table holds that divided by the
    // chord ratio, and the ranges (which multiply by it) span the 50 stations again.
    d->diagonalTabWidth = 4;
    for (int row = 0; row < 4; ++row)
        d->diagonalTabHalfWidths[row][4] = -7;
    Set_Diagonal_Tab_Widths(d.get());
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(d->diagonalTabHalfWidths[row][0], 50);
        QCOMPARE(d->diagonalTabHalfWidths[row][3], 100);
        QCOMPARE(d->diagonalTabHalfWidths[row][4], -7);   // the tip rib is not written
    }
    Compute_Diagonal_Bottom_Widths(d.get());
    for (int i : {0, 1, 2, 3})
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(d->diagonalTabRangesA[2 * k][i], 100 * (k + 3) - 50);
            QCOMPARE(d->diagonalTabRangesA[2 * k + 1][i], 100 * (k + 3) + 50);
        }
    // A width of about a centimetre still gives zones (5.5 mm: 13.75 stations,
    // rounded), and a width of a fraction of a station at least one station.
    d->diagonalTabWidth = 1.1;
    Set_Diagonal_Tab_Widths(d.get());
    QCOMPARE(d->diagonalTabHalfWidths[0][0], 14);
    d->diagonalTabWidth = 0.01;
    Set_Diagonal_Tab_Widths(d.get());
    QCOMPARE(d->diagonalTabHalfWidths[0][0], 1);
    // A rib without an airfoil keeps its value.
    d->ribAirfoils[2].clear();
    d->diagonalTabHalfWidths[1][2] = 33;
    Set_Diagonal_Tab_Widths(d.get());
    QCOMPARE(d->diagonalTabHalfWidths[1][2], 33);
    Reset_Diagonal_Range(d.get());
    QCOMPARE(d->diagonalRange[0], 10);
    QCOMPARE(d->diagonalRange[1], 490);
}

void TestDesignGrid::diagonalTabRanges()
{
    auto d = Grid_Design();
    d->ribChord[2] = 100;   // chord ratio 0.5
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 66; ++i)
            d->diagonalTabHalfWidths[row][i] = 6;
    // The field after the half-width table: slots 4..7 must not read it.
    d->diagonalSelection[0] = 12345;
    const int bottom[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int top[8] = {11, 12, 13, 14, 15, 16, 17, 18};
    Compute_Diagonal_Tab_Ranges(d.get(), bottom, top);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(d->diagonalTabStations[0][i], bottom[i]);
        QCOMPARE(d->diagonalTabStations[1][i], top[i]);
    }
    QCOMPARE(d->diagonalRange[1], 490);
    for (int j = 0; j < 4; ++j) {
        const int w = j == 2 ? 3 : 6;
        for (int k = 0; k < 4; ++k) {
            // Rows A..D: station of row k + 2 is 100 (k + 3).
            QCOMPARE(d->diagonalTabRangesA[2 * k][j], 100 * (k + 3) - w);
            QCOMPARE(d->diagonalTabRangesA[2 * k + 1][j], 100 * (k + 3) + w);
        }
        // Rows E, F, G and the spare row (999) with row D's width.
        for (int k = 0; k < 4; ++k) {
            const int s = k == 3 ? NO_STATION : 100 * (k + 7);
            QCOMPARE(d->diagonalTabRangesB[2 * k][j], s - w);
            QCOMPARE(d->diagonalTabRangesB[2 * k + 1][j], s + w);
        }
    }
    QCOMPARE(d->diagonalTabRangesA[0][4], 0);   // the tip rib is not written
}

void TestDesignGrid::seamAllowance_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("expected");
    // side 10, front 20, trailing edge 15 (mm; one unit per mm here)
    QTest::newRow("first edge with front key") << 5 << 0 << 7 << 20.0;
    QTest::newRow("second key") << 5 << 2 << 9 << 20.0;
    QTest::newRow("first edge") << 5 << 0 << 0 << 15.0;
    QTest::newRow("last edge") << 5 << 4 << 0 << 15.0;
    QTest::newRow("side edge") << 5 << 2 << 0 << 10.0;
}

void TestDesignGrid::seamAllowance()
{
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(int, key);
    QFETCH(double, expected);
    auto d = Grid_Design();
    d->sideSeamAllowance = 10;
    d->frontSeamAllowance = 20;
    d->trailingEdgeSeamAllowance = 15;
    QVERIFY(std::fabs(Piece_Seam_Allowance(d.get(), n, k, key, 7, 9) - expected) < 1e-9);
}

void TestDesignGrid::piecePrefix_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("s");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("dd");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("no nose cut, first") << 0 << 0 << true << 1 << 2 << "Up";
    QTest::newRow("no nose cut, vent") << 1 << 0 << true << 1 << 2 << "VN";
    QTest::newRow("no nose cut, closed vent") << 1 << 0 << true << 2 << 2 << "Lw";
    QTest::newRow("no nose cut, lower") << 2 << 0 << true << 1 << 2 << "Lw";
    QTest::newRow("switched off") << 1 << 300 << false << 1 << 2 << "VN";
    QTest::newRow("nose cut, second upper") << 1 << 300 << true << 1 << 2 << "Up";
    QTest::newRow("nose cut, vent") << 2 << 300 << true << 1 << 2 << "VN";
    QTest::newRow("nose cut, lower") << 3 << 300 << true << 1 << 2 << "Lw";
}

void TestDesignGrid::piecePrefix()
{
    QFETCH(int, k);
    QFETCH(int, s);
    QFETCH(bool, flag);
    QFETCH(int, c);
    QFETCH(int, dd);
    QFETCH(QString, prefix);
    QCOMPARE(Piece_Prefix(k, s, flag, c, dd), prefix);
}

void TestDesignGrid::labelPlacement()
{
    auto d = Grid_Design();
    const QPolygonF square({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10), QPointF(0, 0),
                            QPointF(0, 0)});
    int angle = 999;
    QPointF point(-1, -1);
    // No stored label points: the vertex nearest the mean. The mean (3.33, 3.33)
    // is nearest to (0, 0), whose last copy is vertex 5: A = vertex 5, B = vertex 2.
    Piece_Label_Placement(d.get(), 3, square, angle, point);
    QCOMPARE(point, QPointF(0, 0));
    QCOMPARE(angle, -45);
    // A stored label point inside the piece wins over the mean.
    d->cellPanelOutlines[3] = QPolygonF({QPointF(50, 50), QPointF(9, 9)});
    Piece_Label_Placement(d.get(), 3, square, angle, point);
    QCOMPARE(point, QPointF(10, 10));
    QCOMPARE(angle, Segment_Angle_Degrees(QPointF(10, 10), QPointF(0, 0)));   // vertex 2 and vertex 0
    // An empty polygon writes nothing.
    angle = 7;
    point = QPointF(1, 2);
    Piece_Label_Placement(d.get(), 3, QPolygonF(), angle, point);
    QCOMPARE(angle, 7);
    QCOMPARE(point, QPointF(1, 2));
    // A cell outside the table uses the mean.
    Piece_Label_Placement(d.get(), 500, square, angle, point);
    QCOMPARE(point, QPointF(0, 0));
}

void TestDesignGrid::straps_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rib");
    QTest::newRow("130") << 130 << 2 << 0;
    QTest::newRow("-5") << -5 << -1 << -1;
    QTest::newRow("64") << 64 << 0 << 64;
    QTest::newRow("row 8 rib 33") << 8 * 65 + 33 << 8 << 33;
}

void TestDesignGrid::straps()
{
    QFETCH(int, index);
    QFETCH(int, row);
    QFETCH(int, rib);
    QCOMPARE(Strap_Row(index), row);
    QCOMPARE(Strap_Rib(index), rib);
    if (index >= 0)
        QCOMPARE(Strap_Index(row, rib), index);
}

void TestDesignGrid::fitScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRectF>("extent");
    QTest::addColumn<double>("expected");
    // View 0,0 .. 800,600: a 400 x 200 extent fits at min(2, 3) = 2.
    QTest::newRow("below the fit") << 1.0 << QRectF(0, 0, 400, 200) << 1.8;
    QTest::newRow("at the fit grows by 1.08") << 2.0 << QRectF(0, 0, 400, 200) << 2.16;
    QTest::newRow("above the fit grows by 1.08") << 5.0 << QRectF(0, 0, 400, 200) << 5.4;
    QTest::newRow("no height: width alone") << 1.0 << QRectF(0, 0, 400, 0) << 1.8;
    QTest::newRow("no extent: unchanged") << 1.5 << QRectF(3, 3, 0, 0) << 1.5;
}

void TestDesignGrid::fitScale()
{
    QFETCH(double, scale);
    QFETCH(QRectF, extent);
    QFETCH(double, expected);
    const double s = Fit_Scale(scale, 0, 0, 800, 600, extent);
    QVERIFY2(std::isfinite(s) && std::fabs(s - expected) < 1e-12, qPrintable(QString::number(s)));
}

void TestDesignGrid::flips()
{
    QCOMPARE(Flip_Screen_Y(QPointF(3, 0)), QPointF(3, 500));
    QCOMPARE(Flip_Screen_Y(QPointF(3, 500)), QPointF(3, 0));
    const QPolygonF p({QPointF(1, 2), QPointF(-3, 700.5)});
    QCOMPARE(Flip_Screen_Y_Polygon(p), QPolygonF({QPointF(1, 498), QPointF(-3, -200.5)}));
    QCOMPARE(Flip_Screen_Y_Polygon(Flip_Screen_Y_Polygon(p)), p);
    QCOMPARE(Flip_Int_Polygon_Y(QPolygon({QPoint(4, 100)})), QPolygon({QPoint(4, 900)}));
}

void TestDesignGrid::painterFont()
{
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    Set_Painter_Font(14, true, QFont::StyleItalic, &painter);
    QCOMPARE(painter.font().weight(), QFont::Bold);
    QCOMPARE(painter.font().pointSize(), 14);
    QCOMPARE(painter.font().style(), QFont::StyleItalic);
    Set_Painter_Font(9, false, QFont::StyleNormal, &painter);
    QCOMPARE(painter.font().weight(), QFont::Normal);
    Set_Painter_Font(9, false, QFont::StyleNormal, nullptr);
}

void TestDesignGrid::stationFilters()
{
    QList<DiagonalEdgePoint> edge;
    for (int s : {5, 10, 15, 20, 25}) {
        DiagonalEdgePoint p;
        p.station = s;
        edge << p;
    }
    const QList<DiagonalEdgePoint> e = Edge_Points_In_Station_Range(edge, 20, 10);
    QCOMPARE(e.size(), 3);
    QCOMPARE(e.first().station, 10);
    QCOMPARE(e.last().station, 20);
    const QList<StationPoint3D> s =
        Station_Points_In_Range({{0, 0, 0, 1}, {0, 0, 0, 7}, {0, 0, 0, 3}}, 2, 7);
    QCOMPARE(s.size(), 2);
    QCOMPARE(s[0].station, 7);
    QCOMPARE(s[1].station, 3);
}

void TestDesignGrid::insideAndExtremes()
{
    // A pentagram: its centre is inside by the winding rule only.
    QPolygonF star;
    for (int k = 0; k < 5; ++k) {
        const double a = M_PI / 2 + k * 4 * M_PI / 5;
        star << QPointF(std::cos(a), std::sin(a));
    }
    const QList<QPointF> in = Points_Inside_Polygon({QPointF(0, 0), QPointF(3, 3), QPointF(0, 0.9)}, star);
    QCOMPARE(in, (QList<QPointF>{QPointF(0, 0), QPointF(0, 0.9)}));
    QCOMPARE(Point_List_To_Polygon({QPointF(1, 2), QPointF(3, 4)}), QPolygonF({QPointF(1, 2), QPointF(3, 4)}));

    const QPolygonF p({QPointF(5, 1), QPointF(-2, 3), QPointF(9, 4), QPointF(-2, 7), QPointF(9, 0)});
    QCOMPARE(Leftmost_Point(p), QPointF(-2, 3));
    QCOMPARE(Rightmost_Point_Inset(p), QPointF(-1, 4));
    QCOMPARE(Leftmost_Point(QPolygonF({QPointF(2e6, 1), QPointF(3e6, 2)})), QPointF(2e6, 1));
    QCOMPARE(Rightmost_Point_Inset(QPolygonF({QPointF(-2e6, 1), QPointF(-3e6, 2)})), QPointF(-2e6, 1));
    QCOMPARE(Rightmost_Point_Inset(QPolygonF({QPointF(4, 4)})), QPointF(4, 4));
    QCOMPARE(Leftmost_Point(QPolygonF()), QPointF());
    QCOMPARE(Polyline_Mean_Point(QPolygonF({QPointF(0, 0), QPointF(4, 2)})), QPointF(2, 1));
    const QPolygonF r = Rotate_Polyline(M_PI / 2, QPointF(1, 1), QPolygonF({QPointF(2, 1)}));
    QVERIFY(std::fabs(r[0].x() - 1) < 1e-12 && std::fabs(r[0].y() - 2) < 1e-12);
}

void TestDesignGrid::parameterOfPoint()
{
    const QPolygonF p({QPointF(0, 0), QPointF(1, 0), QPointF(2, 0), QPointF(3, 0), QPointF(4, 0)});
    QCOMPARE(Parameter_Of_Point(p, QPointF(4, 0)), 1.0);      // index 4 of 5 clamps to 1
    QCOMPARE(Parameter_Of_Point(p, QPointF(3, 0)), 1.0);      // n - 1: 1
    QCOMPARE(Parameter_Of_Point(p, QPointF(1, 0)), 1.0 / 3);
    QCOMPARE(Parameter_Of_Point(p, QPointF(2.1, 5)), 2.0 / 3);   // nearest vertex
    QCOMPARE(Parameter_Of_Point(QPolygonF({QPointF(0, 0), QPointF(1, 1)}), QPointF(0, 0)), 0.0);
}

void TestDesignGrid::halfWidth()
{
    auto d = Grid_Design();   // one unit is 1 mm
    const QPolygonF p({QPointF(0, 0), QPointF(100, 0), QPointF(200, 0)});
    // Parameter 0.5 is (50, 0); the point is 10 mm off it: width 0.02 m just reaches.
    QVERIFY(Point_Within_Half_Width(d.get(), p, QPointF(50, 10), 0.02, 0.5));
    QVERIFY(!Point_Within_Half_Width(d.get(), p, QPointF(50, 10), 0.0199, 0.5));
}

void TestDesignGrid::cellGuideLines()
{
    auto d = Grid_Design();
    QList<OutlinePoint> left, right;
    for (int i = 0; i < 4; ++i) {
        OutlinePoint a, b;
        a.pos = QPointF(0, i);
        b.pos = QPointF(10, 2 * i);
        left << a;
        right << b;
    }
    OutlinePoint extra;
    right << extra;   // the right list may be longer
    Store_Cell_Guide_Lines(d.get(), 5, left, right);
    QCOMPARE(d->cellPanelOutlines[5], QPolygonF({QPointF(5, 0), QPointF(5, 1.5), QPointF(5, 3), QPointF(5, 4.5)}));
    QCOMPARE(d->cellPanelOutlines[71], QPolygonF({QPointF(1, 0), QPointF(1, 1.1), QPointF(1, 2.2), QPointF(1, 3.3)}));
    // A shorter right list is not read past its end; a cell outside the table is ignored.
    Store_Cell_Guide_Lines(d.get(), 6, left, right.mid(0, 2));
    QCOMPARE(d->cellPanelOutlines[6].size(), 2);
    Store_Cell_Guide_Lines(d.get(), 66, left, right);
    Store_Cell_Guide_Lines(d.get(), -1, left, right);
}

void TestDesignGrid::ribProfilePoints()
{
    auto d = Grid_Design();
    for (int s = 0; s < STATIONS; ++s)
        d->ribProfiles[2][s] = QVector3D(s, 2, 3);
    const QVector<QVector3D> p = Rib_Profile_Points_3D(d.get(), 2);
    QCOMPARE(p.size(), 999);
    QCOMPARE(p.first(), QVector3D(0, 2, 3));
    QCOMPARE(p.last(), QVector3D(998, 2, 3));
    QVERIFY(Rib_Profile_Points_3D(d.get(), 65).isEmpty());
}

KORVANE_TEST_MAIN_CORE(TestDesignGrid)
#include "tst_designgrid.moc"
