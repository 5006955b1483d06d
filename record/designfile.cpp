/*
 * Saves a design record as a binary stream and loads it back, refusing files that are short,
 * garbled or inconsistent. One templated item list runs with either StreamWriter or StreamReader,
 * after a version text that decides whether the rest is read. Loading goes through a temporary
 * record, which must pass the stream status, version, trailing byte and Validate_Design checks
 * before it replaces the caller's. Both directions need Prepare_Design_Stream before the first
 * item. The last two functions only work on path names.
 */
#include "record/designfile.h"
#include "record/savefile.h"
#include "record/designdata.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

namespace {

// A polygon never holds more points than this; a larger count is a damaged file.
constexpr quint32 MAX_POLYGON_POINTS = 100000;

// The writer and the reader walk the record through one item list (Transfer_Body),
// so their orders cannot drift apart.
struct StreamWriter {
    // Held by reference, so an error met by any item shows in the status of the caller's stream.
    QDataStream &s;

    void Int(const qint32 &v) { s << v; }
    void Real(const double &v) { s << v; }
    void Flag(const bool &v) { s << v; }
    // A byte used as a flag is reduced to a bool first, so any non-zero value is stored as 1 and
    // shares the one-byte form of the overload above.
    void Flag(const quint8 &v) { s << bool(v != 0); }
    void Point(const QPoint &p) { s << qint32(p.x()) << qint32(p.y()); }
    void PointF(const QPointF &p) { s << double(p.x()) << double(p.y()); }
    // The vector holds floats; they are widened to doubles here and narrowed again on reading,
    // which loses nothing.
    void Vec3(const QVector3D &v) { s << double(v.x()) << double(v.y()) << double(v.z()); }
    void Text(const QString &t) { s << t; }
    // The count goes first, then two doubles for each point. The reader relies on those 16 bytes
    // per point to judge whether a count is believable.
    void Polygon(const QPolygonF &poly)
    {
        s << quint32(poly.size());
        for (const QPointF &p : poly)
            PointF(p);
    }
};

// After the first error each method returns without touching its target, so the item list can run
// to its end without checks of its own. The item on which the error occurs may already have been
// overwritten, so a failed read leaves a partly filled record.
struct StreamReader {
    QDataStream &s;

    // QDataStream keeps its first error until it is reset, so one failure stays visible to all
    // later items.
    bool Failed() const { return s.status() != QDataStream::Ok; }

    // The non-const reference binds only to a field of exactly this type, so a field whose type
    // does not match its item fails to compile instead of being read at the wrong width.
    void Int(qint32 &v)
    {
        if (!Failed())
            s >> v;
    }
    void Real(double &v)
    {
        if (!Failed())
            s >> v;
    }
    void Flag(bool &v)
    {
        if (!Failed())
            s >> v;
    }
    // Reads the stored bool through a local, because the field is a byte and takes only 0 or 1
    // from the file.
    void Flag(quint8 &v)
    {
        bool b = false;
        if (!Failed()) {
            s >> b;
            v = b ? 1 : 0;
        }
    }
    void Point(QPoint &p)
    {
        qint32 x = 0, y = 0;
        if (Failed())
            return;
        s >> x >> y;
        p = QPoint(x, y);
    }
    void PointF(QPointF &p)
    {
        double x = 0, y = 0;
        if (Failed())
            return;
        s >> x >> y;
        p = QPointF(x, y);
    }
    void Vec3(QVector3D &v)
    {
        double x = 0, y = 0, z = 0;
        if (Failed())
            return;
        s >> x >> y >> z;
        // Undoes the widening done by the writer.
        v = QVector3D(float(x), float(y), float(z));
    }
    void Text(QString &t)
    {
        if (!Failed())
            s >> t;   // read in bounded chunks by the stream itself
    }
    void Polygon(QPolygonF &poly)
    {
        if (Failed())
            return;
        // The count is checked for a read error before it is used, as a stream ending here gives
        // no usable number.
        quint32 n = 0;
        s >> n;
        if (Failed())
            return;
        // Every point takes 16 bytes: a count the rest of the file cannot hold is damage,
        // not a reason to reserve gigabytes.
        const QIODevice *dev = s.device();
        // With 1000 bytes left, 62 points need 992 and pass, while 63 need 1008 and are refused. A
        // sequential device reports only what has arrived so far, so there the fixed limit alone
        // applies.
        const qint64 left = dev ? dev->bytesAvailable() : 0;
        if (n > MAX_POLYGON_POINTS || (dev && !dev->isSequential() && qint64(n) * 16 > left)) {
            // Setting the status makes every later item a no-op and lets the caller report the
            // file as corrupt.
            s.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        // Points collect in a local polygon, so the record's own polygon is replaced only once all
        // of them have been read.
        QPolygonF read;
        read.reserve(int(n));
        for (quint32 k = 0; k < n && !Failed(); ++k) {
            QPointF p;
            PointF(p);
            read.append(p);
        }
        if (!Failed())
            poly = read;
    }
};

// Line entry of a line group: the ten items of one entry.
template <class IO, class Group>
void Transfer_Line_Entry(IO &io, Group &g, int e)
{
    // The node id and editor points sit in arrays beside lines; the shared index e ties them to
    // one entry.
    io.Int(g.nodeIds[e]);
    io.Point(g.editorPointsA[e]);
    io.Point(g.editorPointsB[e]);
    // The reference takes its constness from the group: read-only under the writer, writable under
    // the reader.
    auto &line = g.lines[e];
    io.Point(line.parentPos);
    io.Point(line.childPos);
    io.Vec3(line.parent3D);
    io.Vec3(line.child3D);
    io.Real(line.length);
    io.Real(line.diameter);
    io.Real(line.load);
}

// The item type is a template parameter as well as the stream, so one body accepts the const
// record being written and the mutable one being read.
template <class IO, class Item>
void Transfer_Draw_Item(IO &io, Item &item)
{
    io.Flag(item.active);
    io.Int(item.rib);
    io.Int(item.row);
    io.Int(item.side);
    io.Int(item.childNode);
}

template <class IO, class Block>
void Transfer_Block_Points(IO &io, Block &b)
{
    // The values table is indexed by series first, but the file interleaves it: each of the 24
    // steps stores a point, five values and a second point.
    for (int j = 0; j < 24; ++j) {
        io.PointF(b.pointsA[j]);
        for (int m = 0; m < 5; ++m)
            io.Real(b.values[m][j]);
        io.PointF(b.pointsB[j]);
    }
}

template <class IO, class Entry>
void Transfer_Plan_Entry(IO &io, Entry &e)
{
    // The entry's type is not among these items; Transfer_Body stores the types of the first plan
    // in a run of their own.
    io.Int(e.rib);
    io.Flag(e.connect);
    io.Int(e.height);
    for (int k = 0; k < 8; ++k)
        io.Int(e.stations[k]);
}

template <class IO, class Hole>
void Transfer_Hole_Settings(IO &io, Hole &h)
{
    // Shared by triangle and quad holes. The corners are left to the caller because their number
    // differs, three against four.
    io.Flag(h.valid);
    io.Int(h.divisions);
    io.Int(h.rounding);
    io.Int(h.offsetMm);
    io.Real(h.roundingFactor);
    io.Real(h.offset);
}

// Every item after the version text, in file order.
template <class IO, class D>
void Transfer_Body(IO &io, D &d)
{
    // The stream carries no tags or lengths between items, so position alone tells what a value
    // is. Moving, inserting or dropping a line here makes existing files read wrongly from that
    // point on.
    io.Text(d.fileName);
    io.Real(d.span);
    io.Int(d.cellCount);
    io.Real(d.hangHeight);
    io.Real(d.billowFactorA);
    io.Real(d.ribOrientation);
    io.Real(d.twistAt90);
    io.Real(d.carabinerDistance);
    io.Real(d.rearMiniRibPercent);
    // Only block 0 has its value stored; its ints and points follow further down.
    io.Real(d.reservedBlocks[0].value);
    io.Int(d.cellWidthPercent);
    io.Real(d.pilotDisplacement);
    io.Vec3(d.pilotPoint);
    io.Real(d.sideSeamAllowance);
    io.Real(d.frontSeamAllowance);
    io.Real(d.trailingEdgeSeamAllowance);
    io.Real(d.diagonalSeamAllowance);
    io.Int(d.reservedIntsB[0]);
    io.Int(d.reservedIntsB[1]);
    io.Int(d.transitionRib1);
    io.Int(d.transitionRib2);
    io.Real(d.middleRelaxation);
    io.Real(d.edgeRelaxation);
    io.Real(d.portFactorA);
    io.Real(d.portFactorB);
    io.Real(d.rearRibCavity);
    io.Real(d.edgeTipFactor);
    io.Real(d.reservedReals[2]);
    io.Int(d.brakeCentreRib);
    io.Real(d.oswaldFactor);
    io.Int(d.cfdStationCount);
    io.Real(d.billowFactorB);
    io.Real(d.reservedReals[0]);
    io.Real(d.reservedReals[1]);
    io.Real(d.polarValue);
    io.Real(d.polarValues[0]);
    io.Real(d.polarValues[1]);
    io.Real(d.pilotArea);
    io.Real(d.pilotDrag);
    io.Real(d.ropesDrag);
    io.Real(d.pilotWeight);
    io.Flag(d.cfdWithBridle);
    // The layout is stored although it follows from the cell count; Validate_Design compares the
    // two after loading.
    io.Int(d.cellsPerHalf);
    io.Int(d.firstRib);
    io.Int(d.lastRib);
    io.Int(d.lastCellIndex);
    io.Flag(d.centreRib);
    io.Flag(d.centreCell);
    io.Real(d.noseLineBulge);
    io.Int(d.noseLineStation);
    for (int k = 0; k < 6; ++k)
        io.Int(d.reservedBlocks[0].ints[k]);
    io.Real(d.reservedReal2);
    io.Int(d.frontMiniRibBefore);
    io.Int(d.frontMiniRibAfter);
    io.Flag(d.noseLineOn);
    io.Int(d.mylarBefore);
    io.Int(d.mylarAfter);
    io.Real(d.alignmentPercent);
    io.Real(d.reservedPair[0]);
    io.Real(d.reservedPair[1]);
    io.Real(d.reservedReal3);
    io.Real(d.pullingForce);
    io.Real(d.calagePercent);
    io.Real(d.controlPointDiameter);
    io.Int(d.activeLineGroups);
    for (int k = 0; k < 8; ++k)
        io.Int(d.reservedAngles[k]);
    // Only the first three master airfoils belong here; the fourth comes after the bridle, among
    // the later items.
    for (int k = 0; k < 3; ++k) {
        io.Text(d.masterAirfoilNames[k]);
        io.Polygon(d.masterAirfoils[k]);
    }

    // Per-rib tables, 51 items per rib.
    for (int i = 0; i < MAX_RIBS; ++i) {
        io.Real(d.ribUpperEdge[i]);
        io.Real(d.ribLowerEdge[i]);
        io.Real(d.ribPosition[i]);
        io.Real(d.cellWidth[i]);
        io.Real(d.ribChord[i]);
        io.Real(d.baseLineY[i]);
        io.Real(d.baseLineZ[i]);
        io.Real(d.baseLineOffset[i]);
        io.Real(d.baseLineAngle[i]);
        io.Int(d.leStation[i]);
        io.Int(d.highStation[i]);
        io.Int(d.lowStation[i]);
        for (int m = 0; m < 6; ++m)
            io.Real(d.reservedRibValues[m][i]);
        for (int r = 0; r < ROWS; ++r)
            io.Int(d.rowStations[r][i]);
        io.Real(d.ribShift[i]);
        io.Polygon(d.ribAirfoils[i]);
        Transfer_Plan_Entry(io, d.diagonalPlan1[i]);
        // Pairs each of the first four tables with the one four places on: 0 with 4, 1 with 5, and
        // so on. The order is part of the format and cannot be sorted.
        for (int k : {0, 4, 1, 5, 2, 6, 3, 7})
            io.Int(d.reservedRibInts[k][i]);
        io.Flag(d.frontMiniRibFlags[i]);
        io.Flag(d.rearMiniRibFlags[i]);
        io.Flag(d.reservedRibFlags[i]);
    }

    for (int k = 0; k < 8; ++k) {
        io.PointF(d.markPoints[k]);
        io.Int(d.markStations[k]);
    }
    for (int k = 0; k < 6; ++k) {
        io.PointF(d.billowZonePoints[k]);
        io.Int(d.billowZoneValues[k]);
    }
    for (int k = 0; k < 390; ++k) {
        io.PointF(d.reservedPointsA[k]);
        io.Flag(d.reservedPointFlagsA[k]);
        io.PointF(d.reservedPointsB[k]);
        io.Flag(d.reservedPointFlagsB[k]);
    }
    for (int k = 0; k < 8; ++k) {
        io.Int(d.strapWidth[k]);
        io.Flag(d.reservedRowBytes[k]);
        io.Flag(d.reservedStrapBytesB[k]);
        io.Flag(d.reservedStrapBytesA[k]);
        for (int m = 0; m < 5; ++m) {
            io.Real(d.reservedValues[k][m]);
            io.Text(d.reservedTexts[k][m]);
        }
    }
    for (int r = 0; r < ROWS; ++r) {
        io.Real(d.rowPercent[r]);
        io.PointF(d.rowPoints[r]);
        io.Int(d.defaultRowStations[r]);
    }
    for (int k = 0; k < 4; ++k)
        io.Real(d.loadingDistribution[k]);
    for (int k = 0; k < 5; ++k) {
        io.Real(d.mylarBlendX[k]);
        io.Real(d.mylarBlendY[k]);
    }
    Transfer_Block_Points(io, d.reservedBlocks[0]);
    // Each pass puts an extent between points k and k + 2, so the first stores points 0 and 2, the
    // second 1 and 3.
    for (int k = 0; k < 2; ++k) {
        io.PointF(d.upperReinforcementPoints[k]);
        io.Int(d.upperReinforcementExtent[k]);
        io.PointF(d.upperReinforcementPoints[k + 2]);
        io.PointF(d.lowerReinforcementPoints[k]);
        io.Int(d.lowerReinforcementExtent[k]);
        io.PointF(d.lowerReinforcementPoints[k + 2]);
    }
    for (int k = 0; k < 8; ++k)
        io.PointF(d.planformPoints[k]);
    for (int k = 0; k < 4; ++k)
        io.PointF(d.baseLinePoints[k]);
    for (int r = 0; r < ROWS; ++r)
        io.Real(d.rowMorphPercent[r]);
    for (int k = 0; k < 8; ++k)
        io.Flag(d.strapWidthFixed[k]);
    // The remaining blocks store ints and points but no value, so after a load their values are
    // those the record had before it.
    for (int b = 1; b < 5; ++b) {
        for (int k = 0; k < 6; ++k)
            io.Int(d.reservedBlocks[b].ints[k]);
        Transfer_Block_Points(io, d.reservedBlocks[b]);
    }
    // Completes the first plan's entries, whose other items were stored with the per-rib tables.
    for (int i = 0; i < MAX_RIBS; ++i)
        io.Int(d.diagonalPlan1[i].type);
    for (int k = 0; k < 13; ++k)
        io.Int(d.trianglePortIndices[k]);
    // Triangles are stored in this pass; the setting and quads of the same groups follow in a
    // second pass after the second plan.
    for (int g = 0; g < PORT_GROUPS; ++g) {
        auto &group = d.crossPortGroups[g];
        for (int k = 0; k < 13; ++k)
            io.Real(group.params[k]);
        for (int t = 0; t < PORT_TRIANGLES; ++t) {
            auto &hole = group.triangles[t];
            Transfer_Hole_Settings(io, hole);
            for (int c = 0; c < 3; ++c)
                io.PointF(hole.corners[c]);
        }
    }
    io.Int(d.diagonalRange[0]);
    io.Int(d.diagonalRange[1]);
    for (int k = 0; k < 8; ++k) {
        io.Int(d.diagonalTabStations[0][k]);
        io.Int(d.diagonalTabStations[1][k]);
    }
    io.Int(d.diagonalSelection[0]);
    io.Int(d.diagonalSelection[1]);
    for (int i = 0; i < MAX_RIBS; ++i)
        Transfer_Plan_Entry(io, d.diagonalPlan2[i]);
    for (int r = 0; r < ROWS; ++r) {
        io.Int(d.quadPortUpperIndices[r]);
        io.Int(d.quadPortLowerIndices[r]);
    }
    for (int g = 0; g < PORT_GROUPS; ++g) {
        auto &group = d.crossPortGroups[g];
        io.Int(group.setting);
        for (int q = 0; q < PORT_QUADS; ++q) {
            auto &hole = group.quads[q];
            Transfer_Hole_Settings(io, hole);
            for (int c = 0; c < 4; ++c)
                io.PointF(hole.corners[c]);
        }
    }
    for (int k = 0; k < 12; ++k)
        io.PointF(d.diagonalPortPoints[k]);
    for (int k = 0; k < 4; ++k)
        io.Flag(d.diagonalPortFlags[k]);
    // Here the offset comes before the rounding and there are no flag or factor items, so
    // Transfer_Hole_Settings would not fit.
    io.Int(d.diagonalPort.divisions);
    io.Int(d.diagonalPort.offsetMm);
    io.Int(d.diagonalPort.rounding);
    for (int c = 0; c < 3; ++c)
        io.PointF(d.diagonalPort.corners[c]);
    io.Real(d.diagonalTabWidth);
    for (int i = 0; i < MAX_RIBS; ++i)
        for (int r = 0; r < 8; ++r) {
            io.Int(d.diagonalTabRangesA[r][i]);
            io.Int(d.diagonalTabRangesB[r][i]);
        }

    // Bridle: the first 600 entries of every group, then the attachment grid.
    auto &bridle = d.bridle;
    // The heads go in the order A, B, D, C. Each group's headE and draw items wait for a separate
    // pass after the riser points.
    for (int g = 0; g < 6; ++g) {
        auto &group = bridle.lineGroups[g];
        io.Int(group.headA);
        io.Int(group.headB);
        io.Int(group.headD);
        io.Int(group.headC);
        for (int e = 0; e < 600; ++e)
            Transfer_Line_Entry(io, group, e);
    }
    // Rows are the outer loop although the grid is indexed by rib first. Rows 6 and 7 are stored
    // among the later items.
    for (int r = 0; r < 6; ++r)
        for (int i = 0; i < MAX_RIBS; ++i)
            for (int s = 0; s < 2; ++s) {
                io.Point(bridle.attachGrid[i][r][s].gridPos);
                io.Vec3(bridle.attachGrid[i][r][s].pos3D);
            }
    for (int k = 0; k < 7; ++k)
        io.Int(d.lineWeights[k]);
    {
        // The riser group uses the same entry layout as the line groups, but only these four heads
        // and 600 entries are stored for it.
        auto &riser = bridle.riserGroup;
        io.Int(riser.headA);
        io.Int(riser.headB);
        io.Int(riser.headD);
        io.Int(riser.headC);
        for (int e = 0; e < 600; ++e)
            Transfer_Line_Entry(io, riser, e);
    }
    for (int k = 0; k < 5; ++k) {
        io.Point(bridle.riserPoints[k].gridPos);
        io.Vec3(bridle.riserPoints[k].pos3D);
        io.Vec3(d.riserPoints3D[k]);
    }
    // Third part of each group: the draw items for the same 600 entries whose lines were stored
    // above.
    for (int g = 0; g < 6; ++g) {
        auto &group = bridle.lineGroups[g];
        io.Int(group.headE);
        for (int e = 0; e < 600; ++e)
            Transfer_Draw_Item(io, group.drawItems[e]);
    }

    // Items added by later versions of the format.
    io.Text(d.masterAirfoilNames[3]);
    // Read without a further version test, so a file that stops before these items is reported as
    // ending early.
    io.Polygon(d.masterAirfoils[3]);
    for (int k = 0; k < 4; ++k)
        io.Int(d.masterAirfoilIndex[k]);
    for (int r = 6; r < 8; ++r)
        for (int i = 0; i < MAX_RIBS; ++i)
            for (int s = 0; s < 2; ++s) {
                io.Point(bridle.attachGrid[i][r][s].gridPos);
                io.Vec3(bridle.attachGrid[i][r][s].pos3D);
            }
    io.Int(d.lineWeights[7]);
    io.Int(d.lineWeights[8]);
    // From entry 600 on, each line is followed directly by its draw item, unlike the first 600,
    // where the two are stored in separate passes.
    for (int g = 0; g < 6; ++g) {
        auto &group = bridle.lineGroups[g];
        for (int e = 600; e < LINE_ENTRIES; ++e) {
            Transfer_Line_Entry(io, group, e);
            Transfer_Draw_Item(io, group.drawItems[e]);
        }
    }
    io.Int(d.reservedInt);
    io.Flag(d.strapWidthFixed[8]);
    for (int r = 0; r < ROWS; ++r)
        for (int i = 0; i < MAX_RIBS; ++i)
            io.Flag(d.strapFlags[r][i]);
}

// Both limits are included.
bool In_Range(qint64 v, qint64 lo, qint64 hi)
{
    return v >= lo && v <= hi;
}

} // namespace

// Pins every setting that affects the bytes, so a newer Qt with other defaults still produces and
// understands the same files. Writer and reader must both call it before the first item.
void Prepare_Design_Stream(QDataStream &s)
{
    s.setVersion(QDataStream::Qt_4_6);
    s.setByteOrder(QDataStream::BigEndian);
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

// Writes the version text as the record holds it, without checking it; a text that
// Is_Current_Design_Version does not accept makes the file load as an old version. Errors stay in
// the stream's status.
QDataStream &Write_Design(QDataStream &s, const DesignData *d)
{
    StreamWriter w{s};
    w.Text(d->version);
    Transfer_Body(w, *d);
    return s;
}

// For another version this stops after the text with the stream still in good state and the rest
// of the record unchanged. Callers therefore have to test the version as well as the status.
QDataStream &Read_Design(QDataStream &s, DesignData *d)
{
    StreamReader r{s};
    r.Text(d->version);
    if (!r.Failed() && Is_Current_Design_Version(d->version))
        Transfer_Body(r, *d);
    return s;
}

bool Is_Current_Design_Version(const QString &version)
{
    // A substring match: the stored text may have other words around the version.
    return version.contains(QLatin1String(DESIGN_FILE_VERSION), Qt::CaseSensitive);
}

// Checks the values that later serve as indices or loop limits, and stops at the first bad one. It
// also rewrites a few derived fields, so the record can change even when the result is false.
bool Validate_Design(DesignData *d, QString *reason)
{
    // Returns false so that a check can store its message and leave in one statement; the reason
    // pointer may be null.
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };

    // Cell layout: every per-rib loop runs to lastRib + 1, so the tip rib is at most 63.
    if (!In_Range(d->lastRib, 1, 63))
        return fail(QStringLiteral("last rib %1 outside 1..63").arg(d->lastRib));
    // Has to follow the same arithmetic as Set_Cell_Count_Layout. For 35 cells, odd is 1, so 17
    // per half, first rib 1 and last rib 18 are required. As lastRib is at most 63, agreement also
    // limits the count to 126.
    const qint32 n = d->cellCount;
    if (n < 1)
        return fail(QStringLiteral("cell count %1").arg(n));
    const qint32 odd = n % 2;
    if (d->firstRib != odd || d->cellsPerHalf != (n - odd) / 2 || d->lastRib != d->cellsPerHalf + d->firstRib)
        return fail(QStringLiteral("cell layout (%1 cells, %2 per half, first rib %3, last rib %4) is inconsistent")
                        .arg(n).arg(d->cellsPerHalf).arg(d->firstRib).arg(d->lastRib));
    // Derived from the layout above: repaired rather than refused.
    d->lastCellIndex = d->lastRib - 1;
    d->centreCell = odd == 1;
    d->centreRib = odd == 0;

    // Slots past lastRib are checked too, so even unused ribs must hold valid stations.
    for (int i = 0; i < MAX_RIBS; ++i) {
        if (!In_Range(d->leStation[i], 0, 999) || !In_Range(d->highStation[i], 0, 999)
            || !In_Range(d->lowStation[i], 0, 999))
            return fail(QStringLiteral("airfoil station of rib %1 outside 0..999").arg(i));
        for (int r = 0; r < ROWS; ++r)
            if (!In_Range(d->rowStations[r][i], 0, 999))
                return fail(QStringLiteral("row station %1 of rib %2 outside 0..999").arg(r).arg(i));
        // An entry at -1 is unset, the state Set_Default_Design gives both plans.
        if (!In_Range(d->diagonalPlan1[i].rib, -1, 64) || !In_Range(d->diagonalPlan2[i].rib, -1, 64))
            return fail(QStringLiteral("diagonal plan entry %1 names no rib").arg(i));
    }
    // The spare row is never stored: it always reads "no station".
    for (int i = 0; i < MAX_RIBS; ++i)
        d->rowStations[ROWS][i] = NO_STATION;
    for (int r = 0; r < ROWS; ++r)
        if (!In_Range(d->defaultRowStations[r], 0, 999))
            return fail(QStringLiteral("default row station %1 outside 0..999").arg(r));
    // Only the upper end is tested, so negative stations pass here and in the next loop.
    for (int k = 0; k < 8; ++k)
        if (d->markStations[k] > 999)
            return fail(QStringLiteral("mark station %1 beyond 999").arg(k));
    for (int k = 0; k < 13; ++k)
        if (d->trianglePortIndices[k] > 999)
            return fail(QStringLiteral("cross-port station %1 beyond 999").arg(k));
    if (!In_Range(d->noseLineStation, 0, 999))
        return fail(QStringLiteral("nose line station outside 0..999"));
    // Each index picks one of the four master airfoils.
    for (int k = 0; k < 4; ++k)
        if (!In_Range(d->masterAirfoilIndex[k], 0, 3))
            return fail(QStringLiteral("airfoil slot %1 outside 0..3").arg(d->masterAirfoilIndex[k]));
    if (!In_Range(d->transitionRib1, 0, MAX_RIBS - 1) || !In_Range(d->transitionRib2, 0, MAX_RIBS - 1))
        return fail(QStringLiteral("transition ribs %1, %2 outside 0..64").arg(d->transitionRib1).arg(d->transitionRib2));
    if (!In_Range(d->activeLineGroups, 0, 4))
        return fail(QStringLiteral("active line groups %1 outside 0..4").arg(d->activeLineGroups));
    if (!In_Range(d->cfdStationCount, 0, 70))
        return fail(QStringLiteral("CFD station count %1 outside 0..70").arg(d->cfdStationCount));
    return true;
}

// Leaves the target record untouched unless the result is Loaded. The reason text is filled for
// the other results except Missing, and may be null if the caller has no use for it.
DesignReadStatus Read_Design_File(const QString &path, DesignData *into, QString *reason)
{
    if (path.isEmpty() || !QFile::exists(path))
        return DesignReadStatus::Missing;
    QFile file(path);
    // A directory also passes the existence test, so it is turned away here.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = file.errorString();
        return DesignReadStatus::Unreadable;
    }

    // The reader may stop halfway and validation may alter fields, so both work on this temporary
    // record and the caller's is assigned only at the end.
    const DesignPtr temp = DesignData::Create();
    QDataStream s(&file);
    Prepare_Design_Stream(s);
    Read_Design(s, temp.get());
    const bool streamOk = s.status() == QDataStream::Ok;
    // Tested only on a good stream: if the version text itself could not be read, the file counts
    // as corrupt, not old.
    if (streamOk && !Is_Current_Design_Version(temp->version)) {
        if (reason)
            *reason = QStringLiteral("version \"%1\"").arg(temp->version);
        return DesignReadStatus::OldVersion;
    }
    if (!streamOk) {
        if (reason)
            *reason = s.status() == QDataStream::ReadPastEnd ? QStringLiteral("the file ends early")
                                                             : QStringLiteral("the file is garbled");
        return DesignReadStatus::Corrupt;
    }
    // Leftover bytes mean the file and the item list disagree, even though every item could be
    // read.
    if (!file.atEnd()) {
        if (reason)
            *reason = QStringLiteral("%1 bytes after the design").arg(file.bytesAvailable());
        return DesignReadStatus::Corrupt;
    }
    // Validate_Design has already written the reason.
    if (!Validate_Design(temp.get(), reason))
        return DesignReadStatus::Corrupt;

    *into = *temp;
    return DesignReadStatus::Loaded;
}

// The record is written as it stands, without Validate_Design. Save_Stream_File supplies the
// stream and the result; the lambda sets the format before the first item, as the reader does.
bool Write_Design_File(const QString &path, const DesignData *d, QString *reason)
{
    return Save_Stream_File(path, [&](QDataStream &s) {
        Prepare_Design_Stream(s);
        Write_Design(s, d);
    }, reason);
}

// Replaces a .prg ending in any letter case, otherwise appends: with "txt", "wing.PRG" becomes
// "wing.txt" and "wing.v2" becomes "wing.v2.txt". The extension may come with or without its dot.
QString Design_Companion_Path(const QString &designPath, const QString &extension)
{
    if (designPath.isEmpty())
        return QString();
    const QString ext = extension.startsWith(QLatin1Char('.')) ? extension : QLatin1Char('.') + extension;
    if (designPath.endsWith(QLatin1String(".prg"), Qt::CaseInsensitive))
        return designPath.left(designPath.size() - 4) + ext;
    return designPath + ext;
}

QString With_Design_Suffix(const QString &path)
{
    // An empty path stays empty instead of turning into a bare ".prg". Another ending is kept, so
    // "wing.txt" becomes "wing.txt.prg".
    if (path.isEmpty() || path.endsWith(QLatin1String(".prg"), Qt::CaseInsensitive))
        return path;
    return path + QLatin1String(".prg");
}
