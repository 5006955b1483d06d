// The attachment grid of the line-group editor and of the tables page: on the
// template, on an odd cell count and on a degenerate rib range.
#include "korvane_test.h"

#include "designfixture.h"

#include "bridle/attachgrid.h"
#include "bridle/bridledata.h"
#include "record/designfile.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"
#include "geometry/stations.h"

#include <QSet>

namespace {

DesignPtr Template_Design()
{
    DesignPtr d = DesignData::Create();
    QString why;
    if (Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d.get(), &why)
        != DesignReadStatus::Loaded)
        return nullptr;
    Recalculate_Design(d.get());
    return d;
}

// Every laid-out grid point once, in the order of the editor's attachment nodes.
QList<QPoint> Laid_Out_Points(const DesignData *d, const AttachGrid &grid)
{
    QList<QPoint> out;
    for (int r = 0; r < GRID_LAID_OUT_ROWS; ++r)
        for (int j = d->firstRib; j <= d->lastRib; ++j)
            for (int s = 0; s < (j == 0 ? 1 : 2); ++s)
                out << grid[j][r][s].gridPos;
    return out;
}

} // namespace

class TstAttachGrid : public QObject {
    Q_OBJECT
private slots:
    void templateGrid();
    void tablePageLayout();
    void oddCellCount();
    void degenerateRange();
};

void TstAttachGrid::templateGrid()
{
    DesignPtr d = Template_Design();
    QVERIFY(d);
    QCOMPARE(d->cellCount, 34);
    AttachGrid grid;
    Layout_Attach_Grid(d.get(), grid);

    const QList<QPoint> points = Laid_Out_Points(d.get(), grid);
    QCOMPARE(int(points.size()), 280);
    QCOMPARE(Attachment_Node_Count(d.get()), 280);
    // Every node stands apart from the others (the editor picks them by position).
    QCOMPARE(int(QSet<QPoint>(points.begin(), points.end()).size()), 280);

    const int last = d->lastRib;
    // The tips: 512 + 614.4 and 512 - 614.4, truncated toward zero.
    QCOMPARE(grid[last][0][0].gridPos, QPoint(1126, 93));
    QCOMPARE(grid[last][0][1].gridPos, QPoint(-102, 93));
    // The centre rib on the centre line; rows 17.07 apart, the brake row at 93.87 + 7 x 17.07.
    QCOMPARE(grid[0][0][0].gridPos, QPoint(512, 93));
    QCOMPARE(grid[0][1][0].gridPos.y(), 110);
    QCOMPARE(grid[0][7][0].gridPos.y(), 213);
    // Rib 1: 614.4 / 17 = 36.14 from the centre.
    QCOMPARE(grid[1][0][0].gridPos.x(), 548);
    QCOMPARE(grid[1][0][1].gridPos.x(), 475);

    // 3D points: the rib profile at the row's station, the left half mirrored.
    for (int j = d->firstRib; j <= last; ++j)
        for (int r = 0; r < GRID_LAID_OUT_ROWS; ++r) {
            const int station = d->rowStations[r + 2][j];
            const QVector3D p = d->ribProfiles[j][r == 7 ? NO_STATION : station];
            QCOMPARE(grid[j][r][0].pos3D, p);
            if (j > 0)
                QCOMPARE(grid[j][r][1].pos3D, QVector3D(p.x(), -p.y(), p.z()));
            // Rows A..G lie on the canopy where the row runs (within the station spacing).
            if (r < 7 && j > 0)
                QVERIFY2((grid[j][r][0].pos3D - Row_Point_3D(d.get(), j, r + 2)).length() < 0.02 * d->ribChord[j] + 1,
                         qPrintable(QString("rib %1 row %2").arg(j).arg(r)));
        }
    // The brake row is the trailing edge.
    QVERIFY((grid[5][7][0].pos3D - d->ribProfiles[5][0]).length() < 0.01 * d->ribChord[5] + 1);
}

void TstAttachGrid::tablePageLayout()
{
    DesignPtr d = Template_Design();
    QVERIFY(d);
    AttachGrid editor;
    AttachGrid page;
    Layout_Attach_Grid(d.get(), editor, EDITOR_GRID_LAYOUT);
    Layout_Attach_Grid(d.get(), page, TABLE_GRID_LAYOUT);
    // The page truncates the offset first: its left half stands one unit right
    // wherever the offset has a fraction; the right half is the same.
    QCOMPARE(page[1][0][1].gridPos.x(), 476);
    QCOMPARE(page[2][0][1].gridPos.x(), 440);
    QCOMPARE(editor[2][0][1].gridPos.x(), 439);
    for (int j = d->firstRib; j <= d->lastRib; ++j)
        for (int r = 0; r < GRID_LAID_OUT_ROWS; ++r) {
            QCOMPARE(page[j][r][0].gridPos.x(), editor[j][r][0].gridPos.x());
            QCOMPARE(page[j][r][0].gridPos.y(), int(93.8 + 17 * r));
            QCOMPARE(page[j][r][0].pos3D, editor[j][r][0].pos3D);
        }
}

void TstAttachGrid::oddCellCount()
{
    DesignPtr d = fixture::Arched(15);
    Recalculate_Design(d.get());
    QCOMPARE(d->firstRib, 1);
    AttachGrid grid;
    Layout_Attach_Grid(d.get(), grid);
    const QList<QPoint> points = Laid_Out_Points(d.get(), grid);
    QCOMPARE(int(points.size()), Attachment_Node_Count(d.get()));
    QCOMPARE(int(QSet<QPoint>(points.begin(), points.end()).size()), int(points.size()) - 8);   // rib 1's two sides meet at x 512
    QCOMPARE(grid[1][0][0].gridPos, QPoint(512, 93));
    QCOMPARE(grid[d->lastRib][3][0].gridPos.x(), 1126);
    QCOMPARE(grid[d->lastRib][3][1].gridPos.x(), -102);
}

void TstAttachGrid::degenerateRange()
{
    DesignPtr d = DesignData::Create();
    d->firstRib = 3;
    d->lastRib = 3;
    AttachGrid grid;
    Layout_Attach_Grid(d.get(), grid);
    QCOMPARE(grid[3][7][1].gridPos, QPoint(512, 213));
    d->firstRib = -4;
    d->lastRib = 400;
    d->rowStations[2][10] = 5000;
    Layout_Attach_Grid(d.get(), grid);   // clamped: no access outside the arrays
    QCOMPARE(grid[MAX_RIBS - 1][0][0].gridPos.x(), 1126);
    QCOMPARE(Attach_Point_3D(d.get(), 10, 0, 0), d->ribProfiles[10][STATIONS - 1]);
    QCOMPARE(Attach_Point_3D(d.get(), 10, 8, 0), QVector3D());
}

KORVANE_TEST_MAIN_CORE(TstAttachGrid)
#include "tst_attachgrid.moc"
