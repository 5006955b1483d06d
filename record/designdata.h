#pragma once
// The design record: one canopy design with its derived geometry and the
// working state the tools share. The record is large (about 18 MB of fixed
// tables), so it only ever lives on the heap: make one with DesignData::Create()
// and move whole records with the copy assignment.

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QVector3D>
#include <QVector4D>

#include <memory>

// Capacity of the record (not settings).
constexpr int MAX_RIBS = 65;          // rib slots of a half wing, 0..64
constexpr int STATIONS = 1000;        // points of an airfoil or rib profile
constexpr int ROWS = 9;               // O1, O2, A, B, C, D, E, F, G
constexpr int SECTIONS = 9;           // smooth/inflated sections per cell
constexpr int PORT_GROUPS = 5;
constexpr int PORT_TRIANGLES = 12;
constexpr int PORT_QUADS = 16;
constexpr int LINE_ENTRIES = 1170;    // fixed entries of a line group
constexpr int NO_STATION = 999;       // a row-station value meaning "no station"

// One triangular cross-port hole.
struct CrossPortTriangle {
    QPointF corners[3];
    QPolygonF outline;
    qint32 divisions = 0;
    qint32 rounding = 0;
    qint32 offsetMm = 0;
    double offset = 0;
    double roundingFactor = 0;
    bool valid = false;

    // offset from offsetMm, for a design of this span.
    void Update_Model_Offset(double span);
};

// One four-corner cross-port hole.
struct CrossPortQuad {
    QPointF corners[4];
    QPolygonF outline;
    qint32 divisions = 0;
    qint32 rounding = 0;
    qint32 offsetMm = 0;
    double offset = 0;
    double roundingFactor = 0;
    bool valid = false;

    // offset from offsetMm, for a design of this span.
    void Update_Model_Offset(double span);
};

// One group of holes: 0 loaded ribs, 1 intermediate ribs, 2 front mini ribs,
// 3 rear mini ribs, 4 stored only.
struct CrossPortGroup {
    qint32 setting = 0;
    double params[13]{};
    CrossPortTriangle triangles[PORT_TRIANGLES];
    CrossPortQuad quads[PORT_QUADS];
};

// One rib's entry of a diagonal plan table.
struct DiagonalPlanEntry {
    qint32 rib = 0;        // -1 unset
    qint32 height = 0;     // 0 bottom end, 100 top end
    bool connect = false;
    qint32 type = 0;       // 0 loaded rib
    qint32 stations[8]{};
};

// A canopy attachment point of the bridle grid (index rib x 18 + row x 2 + side).
struct AttachPoint {
    QPoint gridPos;        // editor position
    QVector3D pos3D;       // model units
    quint8 active = 0;
};

// One line of a line group.
struct LineProp {
    qint32 id = 0;
    QPoint parentPos;
    QPoint childPos;
    QVector3D parent3D;
    QVector3D child3D;
    double length = 0;     // relative to the hang height
    double load = 0;       // kg
    double diameter = 0;   // m
};

// One line as drawn by the line-group editor.
struct GraphixItem {
    quint8 active = 0;
    qint32 rib = 0;
    qint32 row = 0;
    qint32 side = 0;
    qint32 childNode = 0;
};

// One bridle line group: a tree of lines from canopy attachment points down to
// one root. The lists are the editors' working form; the fixed arrays mirror
// them and are what the design file keeps.
struct LineGroup {
    QList<qint32> id_PointList;
    qint32 headA = 0;                   // stored count of nodeIds
    QVector<QPoint> PointList;          // editor position of each node
    qint32 headB = 0;                   // stored count of editorPointsA
    QVector<QPoint> LineNode_List;      // (parent id, child id) of each line
    qint32 headC = 0;                   // stored count of editorPointsB
    QList<LineProp> LineProp_List;
    qint32 headD = 0;                   // stored count of lines
    QList<GraphixItem> graphixList;
    qint32 headE = 0;                   // stored count of drawItems
    qint32 nodeIds[LINE_ENTRIES]{};
    QPoint editorPointsA[LINE_ENTRIES];
    QPoint editorPointsB[LINE_ENTRIES];
    LineProp lines[LINE_ENTRIES];
    GraphixItem drawItems[LINE_ENTRIES];
};

struct BridleData {
    AttachPoint attachGrid[MAX_RIBS][ROWS][2];
    LineGroup lineGroups[6];
    AttachPoint riserPoints[5];
    LineGroup riserGroup;
};

// One entry of a rib's station-pair list.
struct StationPair {
    qint32 upper = 0;
    qint32 lower = 0;
    double thickness = 0;
};

// A design curve of the graphic design, drawn on the unrolled upper or lower surface.
struct DesignCurve {
    qint32 userPointCount = 0;
    qint32 controlPointCount = 0;
    qint32 knotCount = 0;
    qint32 degree = 0;
    qint32 order = 0;
    double knots[60]{};
    QPointF userPoints[30];
    QPointF controlPoints[30];
    QPolygonF samples;                         // layout coordinates
    QVector<QPair<qint32, qint32>> pairs;      // (surface code, surface station)
    qint32 reserved = 0;
    qint32 side = 0;                           // 0 upper, 1 lower
};

// A flat diagonal-rib edge point.
struct DiagonalEdgePoint {
    double x = 0;
    double y = 0;
    qint32 station = 0;
    double allowance = 0;   // model units
    qint32 rib = 0;
    bool marked = false;
};

// A point of a 3D rib profile with its station.
struct StationPoint3D {
    float x = 0;
    float y = 0;
    float z = 0;
    qint32 station = 0;
};

// One end of a diagonal rib.
struct DiagonalEnd {
    qint32 rib = 0;
    qint32 height = 0;
    qint32 stations[8]{};
    QPointF tabPoints[8];
    QPointF attachPoints[4];
    QVector3D tabPoints3D[8];
    QVector3D attachPoints3D[4];
};

// A diagonal rib joining two neighbouring ribs.
struct DiagonalRib {
    DiagonalEnd first;
    DiagonalEnd second;
    QList<DiagonalEdgePoint> firstEdge;
    QList<DiagonalEdgePoint> secondEdge;
    QList<StationPoint3D> firstEdge3D;
    QList<StationPoint3D> secondEdge3D;
    QList<QVector3D> bottomSpan3D;
    QList<QVector3D> topSpan3D;
    QPolygonF cutOutline;
    QList<QVector3D> outline3D;
    QList<QPolygonF> holes;
    QList<QList<QVector3D>> holes3D;
    QPolygonF marks;
};

// Stored blocks of the design file that no operation reads.
struct ReservedBlock {
    double value = 0;
    qint32 ints[6]{};
    QPointF pointsA[24];
    double values[5][24]{};
    QPointF pointsB[24];
};

class DesignData {
public:
    // The only way to make a record: on the heap, with the new-design defaults.
    static std::unique_ptr<DesignData> Create();

    DesignData(const DesignData &) = delete;
    DesignData &operator=(const DesignData &) = default;
    ~DesignData() = default;

    // --- Identity and change flags
    QString version;
    QString fileName;
    bool rebuild3D = false;
    bool riserChanged = false;

    // --- Planform, base line and line rows
    QPointF planformPoints[8];
    QPointF baseLinePoints[4];
    QPointF rowPoints[ROWS];
    qint32 defaultRowStations[ROWS]{};
    // Ten rows: 0..8 the line rows, 9 the spare row that always reads "no station".
    // Lookups of row 9 (diagonal tab slots, bridle code) stay inside the table.
    qint32 rowStations[ROWS + 1][MAX_RIBS]{};
    double morphedRowStations[ROWS][MAX_RIBS]{};
    qint32 baseRowStations[ROWS][MAX_RIBS]{};
    double rowPercent[ROWS]{};

    // --- Marks, reinforcements and billow zones
    QPointF markPoints[8];
    qint32 markStations[8]{};
    QPointF upperReinforcementPoints[4];
    qint32 upperReinforcementExtent[2]{};
    QPointF lowerReinforcementPoints[4];
    qint32 lowerReinforcementExtent[2]{};
    QPointF billowZonePoints[6];
    qint32 billowZoneValues[6]{};

    // --- General data
    double span = 0;
    qint32 cellCount = 0;
    double hangHeight = 0;
    double carabinerDistance = 0;
    double pilotDisplacement = 0;
    QVector3D pilotPoint;
    double averageChord = 0;
    double billowFactorA = 0;
    double billowFactorB = 0;
    double reservedReals[3]{};
    double arcHeightPercent = 0;
    double flatProjectedPercent = 0;
    double rowMorphPercent[ROWS]{};
    double twistAt90 = 0;
    double alignmentPercent = 0;
    double ribOrientation = 0;
    qint32 cellWidthPercent = 0;

    // --- Airfoils
    QString masterAirfoilNames[4];
    QPolygonF masterAirfoils[4];
    qint32 transitionRib1 = 0;
    qint32 transitionRib2 = 0;
    qint32 masterAirfoilIndex[4]{};
    QPolygonF ribAirfoils[67];

    // --- Seam allowances and rib shifts
    double sideSeamAllowance = 0;
    double frontSeamAllowance = 0;
    double trailingEdgeSeamAllowance = 0;
    double diagonalSeamAllowance = 0;
    double ribShift[MAX_RIBS]{};
    double reservedValues[8][5]{};
    QString reservedTexts[8][5];

    // --- Bridle
    qint32 brakeCentreRib = 0;
    double middleRelaxation = 0;
    double edgeRelaxation = 0;
    BridleData bridle;

    // --- Mini ribs, mylar, design seams and DXF options
    double reservedReal2 = 0;
    double rearMiniRibPercent = 0;
    qint32 frontMiniRibBefore = 0;
    qint32 frontMiniRibAfter = 0;
    qint32 rearMiniRibCount = 0;
    qint32 rearMiniRibEndStation = 0;
    double rearRibCavity = 0;
    qint32 rearMiniRibMarkStations[6]{};
    QPolygonF miniRibOutlines[6];
    qint32 mylarBefore = 0;
    qint32 mylarAfter = 0;
    double mylarBlendX[5]{};
    double mylarBlendY[5]{};
    double noseLineBulge = 0;
    qint32 noseLineStation = 0;
    bool noseLineOn = false;
    double reservedReal3 = 0;
    bool dxfWideSpacing = false;
    bool dxfLineSegments = false;

    // --- Cell layout
    qint32 cellsPerHalf = 0;
    qint32 firstRib = 0;
    qint32 lastRib = 0;
    qint32 lastCellIndex = 0;
    bool centreCell = false;
    bool centreRib = false;

    // --- Per-rib planform and base-line tables
    double ribPosition[MAX_RIBS]{};
    double cellWidth[MAX_RIBS]{};
    double ribChord[MAX_RIBS]{};
    double ribUpperEdge[MAX_RIBS]{};
    double ribLowerEdge[MAX_RIBS]{};
    double baseLineY[MAX_RIBS]{};
    double baseLineZ[MAX_RIBS]{};
    double baseLineOffset[MAX_RIBS]{};
    double baseLineAngle[MAX_RIBS]{};

    double baseLineLength = 0;
    qint32 leStation[67]{};
    qint32 highStation[67]{};
    qint32 lowStation[67]{};
    double reservedRibValues[6][MAX_RIBS]{};
    double flatArea = 0;
    double flatAspectRatio = 0;
    double projectedArea = 0;
    double projectedAspectRatio = 0;
    double liftCentre = 0;
    double ribArcLengths[STATIONS][66]{};

    // --- 3D geometry
    QVector3D ribProfiles[MAX_RIBS][STATIONS];
    QVector3D smoothShape[SECTIONS][MAX_RIBS][STATIONS];
    QVector3D inflatedShape[SECTIONS][MAX_RIBS][STATIONS];
    QVector3D cfdSections[650][50];
    QList<StationPair> stationPairs[67];

    // --- Stations, flags and straps
    bool ghostView = false;
    bool inflatedView = false;
    qint32 strapWidth[8]{};
    qint32 reservedInt = 0;
    bool strapWidthFixed[ROWS]{};
    bool strapFlags[ROWS][MAX_RIBS]{};
    bool reservedRowBytes[8]{};
    bool reservedRibFlags[66]{};
    bool rearMiniRibFlags[66]{};
    bool frontMiniRibFlags[66]{};
    double dxfScale = 0;
    qint32 reservedIntsB[2]{};
    bool cfdWithBridle = false;

    // --- CFD and glide polar
    qint32 cfdStations[70]{};
    qint32 cfdStationCount = 0;
    qint32 cfdCaseIndex = 0;
    double ropesLength = 0;
    double ropesArea = 0;
    double polarValue = 0;
    double edgeTipFactor = 0;
    double portFactorA = 0;
    double portFactorB = 0;
    double pilotWeight = 0;
    double pullingForce = 0;
    double pilotArea = 0;
    double pilotDrag = 0;
    double ropesDrag = 0;
    double polarValues[2]{};
    double oswaldFactor = 0;
    double calagePercent = 0;
    double caseCoefficients[11][13]{};
    qint32 polarPointCount = 0;
    double polarTables[2][100]{};
    double caseResults[6][13]{};

    // --- Working state shared by the dialogs
    QPolygonF importAirfoil;
    qint32 currentGroup = 0;
    qint32 currentCell = 0;
    double billowCompensationA[MAX_RIBS][STATIONS]{};
    double billowCompensationB[MAX_RIBS][STATIONS]{};
    qint32 colorRampControls[3][30]{};   // red, green, blue of the pressure ramp
    qint32 reservedAngles[8]{};
    double colorRampValues[30]{};
    double brakeRelaxation[66]{};
    qint32 diagonalRange[2]{};
    qint32 diagonalTabStations[2][8]{};
    qint32 diagonalTabRangesA[8][MAX_RIBS]{};
    qint32 diagonalTabRangesB[8][MAX_RIBS]{};
    double diagonalTabWidth = 0;
    qint32 diagonalTabHalfWidths[4][66]{};
    qint32 diagonalSelection[2]{};
    DiagonalPlanEntry diagonalPlan1[66];
    DiagonalPlanEntry diagonalPlan2[66];
    QList<DiagonalRib> diagonals;
    qint32 diagonalPortRib = 0;
    qint32 billowRib = 0;
    bool exportAllActive = false;
    QList<DesignCurve> designCurves;
    QPolygonF cellPanelOutlines[132];
    double controlPointDiameter = 0;
    qint32 lineWeights[ROWS]{};
    double loadingDistribution[4]{};
    qint32 activeLineGroups = 0;
    double groupFractions[4]{};
    QVector<QVector4D> groupWeightedPoints[5];   // per group slot 1..4: (x, y, z, weight) of its attachment points, last cascade run
    qint32 selectedMasterSlot = 0;   // master airfoil slot 0..3 last clicked in the airfoil selection dialog

    // --- Cross-ports and the diagonal hole
    qint32 crossPortRib = 0;
    CrossPortGroup crossPortGroups[PORT_GROUPS];
    qint32 portBoxDivisions = 0;
    qint32 portBoxOffsetMm = 0;
    double portBoxRounding = 0;
    qint32 trianglePortIndices[13]{};
    CrossPortTriangle workTriangles[PORT_TRIANGLES];
    CrossPortTriangle currentTriangle;
    qint32 portUpperStations[7]{};
    QPointF portAttachmentPoints[13];
    qint32 quadPortUpperIndices[ROWS]{};
    qint32 quadPortLowerIndices[ROWS]{};
    QPointF quadUpperPoints[ROWS];
    QPointF quadMiddlePoints[ROWS];
    QPointF quadLowerPoints[ROWS];
    CrossPortQuad workQuads[PORT_QUADS];
    CrossPortQuad currentQuad;
    QPointF diagonalPortPoints[12];
    bool diagonalPortFlags[4]{};
    CrossPortTriangle diagonalPort;
    QList<QPolygonF> diagonalPortModel;
    QPointF diagonalReferenceCell[4];
    QList<QPolygonF> diagonalRowCurves;
    QList<QPolygonF> diagonalFlatPieces;
    QList<QList<QVector3D>> diagonalPieces3D;
    double reservedPair[2]{};
    qint32 reservedRibInts[8][66]{};
    bool reservedStrapBytesA[8]{};
    bool reservedStrapBytesB[8]{};
    QPointF reservedPointsA[390];
    QPointF reservedPointsB[390];
    bool reservedPointFlagsA[390]{};
    bool reservedPointFlagsB[390]{};
    ReservedBlock reservedBlocks[5];
    QVector3D riserPoints3D[5];
    qint32 designSide = 0;
    QStringList warnings;
    bool wireFrame = false;
    double spanwiseBillowFactors[MAX_RIBS]{};
    quint8 cfdModelKind = 1;   // CFD mesh model of the analysis: 1 smooth, 0 inflated

private:
    DesignData();   // zero fill, then the new-design defaults
};

using DesignPtr = std::unique_ptr<DesignData>;
