#pragma once
// The 2D toolbox of the flat patterns: nearest-vertex searches, left-normal
// offsets (the basis of every seam allowance), line intersections, triangulation
// from three distances, polyline parameters, resampling, untangling and
// smoothing, sub-polylines, polygon area and inside tests, and the placement of
// points in a rib's own plane and the rib's nose reinforcement zones.
//
// Coordinates are model units in a y-up plane: the left of the direction P -> Q
// is the counter-clockwise side. Nearest searches keep the best distance so far
// and take a later vertex on ties.

#include <QLineF>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QPolygonF>
#include <QVector3D>
#include <QVector>

class DesignData;
struct StationPoint3D;

// ---- Nearest points and fractions -----------------------------------------

// Index of the nearest vertex (start distance 1e8); 0 when none is nearer.
int Nearest_Vertex(const QPolygonF &polygon, const QPointF &p);
// Index of the nearest vertex (start distance 1e9); -1 when none is nearer.
int Nearest_Vertex_Or_None(const QPolygonF &polygon, const QPointF &p);
// The nearest vertex itself (start distance 1e8); p when none is nearer.
QPointF Nearest_Vertex_Point(const QPolygonF &polygon, const QPointF &p);
// Index of the nearest point (start distance 1e12); 0 when none is nearer.
int Nearest_Vertex_Of_Points(const QVector<QPointF> &points, const QPointF &p);
int Nearest_3D_Point(const QVector<QVector3D> &points, const QVector3D &p);
// |P - A| / |B - A| held to [0, 1]; 0 when A = B.
double Distance_Fraction_Along(const QPointF &a, const QPointF &b, const QPointF &p);
// b / a; 0 when a = 0.
double Safe_Ratio(double a, double b);
// Index of the vertex whose x is the mean x of vertices i and j, by bisection over
// the indexes 10 .. hi - 5 of a polygon whose x decreases with the index; 0 when i
// or j is not a vertex index.
int Find_Vertex_At_Mean_X(const QPolygonF &polygon, int hi, int i, int j);

// ---- Segments and lines ---------------------------------------------------

// The point at distance d on the left normal of P -> Q, at P.
QPointF Offset_Start_Point(double d, const QPointF &p, const QPointF &q);
// The same normal at Q.
QPointF Offset_End_Point(double d, const QPointF &p, const QPointF &q);
// Intersection of the two unbounded lines; the first line's start for parallel lines.
QPointF Line_Intersection(const QLineF &a, const QLineF &b);
// True only when the lines cross outside at least one of the two segments; the
// meeting point is written to out whenever the lines are not parallel.
bool Lines_Meet_Outside(const QLineF &a, const QLineF &b, QPointF *out);
// -floor of the direction P -> Q in degrees (screen drawing with y down).
int Segment_Angle_Degrees(const QPointF &p, const QPointF &q);
// The point C at distance ac from A, on the left of A -> B, with bc the distance
// from B (law of cosines; an impossible triangle is flattened to the nearest
// possible one). ac = 0 gives A, bc = 0 gives B.
QPointF Triangulate_Point(const QPointF &a, const QPointF &b, double ab, double bc, double ac);

// ---- Polylines ------------------------------------------------------------

// The point at parameter t, x = t (n - 2) along the vertices: t = 1 gives the
// second-last vertex; t outside [0, 1] extrapolates. (0, 0) for fewer than 2 vertices.
QPointF Point_At_Parameter(const QPolygonF &polyline, double t);
// i / (n - 2) held to [0, 1]; 1 for i >= n - 1, 0 for n <= 2.
double Index_To_Parameter(const QPolygonF &polyline, int i);
// Per vertex round(999 s_i / L), s_i the arc length up to vertex i and L the total;
// all 0 for a polyline of zero length.
QVector<qint32> Arc_Length_Stations(const QPolygonF &polyline);
// First k in 1 .. m-2 with s[k] <= x < s[k+1]; else m - 1 when x > s[m-2], else 0.
int Find_Segment(double x, const double *s, int m);
// n points equally spaced by arc length from the first vertex to the last.
QPolygonF Resample_Polyline(int n, const QPolygonF &polyline);
// Where the vertex after next is nearer than the next one, both are pulled to
// midpoints; the first three and last three vertices stay.
QPolygonF Untangle_Polyline(const QPolygonF &polyline);
// x and y each replaced by their least-squares polynomial of m terms in the vertex
// index; unchanged when m >= n or the fit cannot be made.
QPolygonF Smooth_Polyline(const QPolygonF &polyline, int m);
// Vertices from max(a, b) down to min(a, b), both held to the polyline.
QPolygonF Sub_Polyline_Reversed(const QPolygonF &polyline, int a, int b);
QList<StationPoint3D> Sub_List_3D_Reversed(const QList<StationPoint3D> &list, int a, int b);
// The same for code pairs; the input unchanged when it is empty or a = b.
QVector<QPair<qint32, qint32>> Sub_Codes_Reversed(const QVector<QPair<qint32, qint32>> &codes, int a, int b);

// ---- Polygons -------------------------------------------------------------

// The odd-even inside test of QPolygonF::containsPoint with the same answer
// for every point (the same edge crossings, computed the same way), for a
// polygon asked about many points: its edges are sorted once into bands of y,
// so a point meets only the edges of its band.
class PolygonInsideTest {
public:
    explicit PolygonInsideTest(const QPolygonF &polygon);
    bool Contains(const QPointF &p) const;

private:
    struct Edge {
        double x1, y1, y2, slope;
        int dir;
    };
    QVector<Edge> edges;
    QVector<int> bandStart;   // edges of band k: bandEdges[bandStart[k] .. bandStart[k + 1])
    QVector<int> bandEdges;
    double y0 = 0, perBand = 0;
    int bands = 1;
    int Band(double y) const;
};

// |sum of x_i y_(i+1) - x_(i+1) y_i| over the open vertex chain (the closing pair
// is not added), in single precision; 0 for fewer than 2 vertices.
double Twice_Polygon_Area(const QPolygonF &polygon);
// Inside by the winding rule or by the odd-even rule.
bool Contains_Point_Any_Rule(const QPolygonF &polygon, const QPointF &p);

// ---- Rib plane -------------------------------------------------------------

// pi/2 for rib 0; otherwise pi/2 - arc angle - tilt of the rib.
double Rib_Plane_Angle(const DesignData *d, int rib);
// (p.x, signed distance from r in the y-z plane), positive when p is not below r.
QPointF Rib_Point_To_Plane(const QVector3D &p, const QVector3D &r);
// The 3D point of (u, v) in the plane of the rib, referred to its station-0 point.
QVector3D Rib_Plane_Point_To_3D(const DesignData *d, int rib, const QPointF &uv);
QVector3D Rib_Plane_Point_To_3D_At(const DesignData *d, int rib, const QPointF &uv, double y0, double z0);

// ---- Nose reinforcement zones ---------------------------------------------

bool Has_Upper_Reinforcement(const DesignData *d);
bool Has_Lower_Reinforcement(const DesignData *d);
bool In_Upper_Reinforcement_Zone(const DesignData *d, int station, int rib);
bool In_Lower_Reinforcement_Zone(const DesignData *d, int station, int rib);
