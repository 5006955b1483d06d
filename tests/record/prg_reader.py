#!/usr/bin/env python3
"""Independent reader of a ".prg" design file.

Walks the file item by item in the documented order with plain `struct`
decoding (big-endian, version-12 encodings: a QVector3D is three doubles, a
text is a byte length then UTF-16BE, a polygon a point count then x, y
doubles). Prints one JSON object: the number of items by type, the bytes
walked, the file size and every item under a label such as "ribChord[3]".
"""
import json
import struct
import sys


class Walker:
    def __init__(self, data):
        self.data = data
        self.pos = 0
        self.counts = {}
        self.fields = {}
        self.order = []

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.data):
            raise EOFError("file ends at byte %d, item needs %d more" % (len(self.data), size))
        value = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += size
        return value

    def put(self, kind, label, value):
        self.counts[kind] = self.counts.get(kind, 0) + 1
        self.fields[label] = value
        self.order.append(label)

    def int(self, label):
        self.put("int", label, self.take(">i")[0])

    def double(self, label):
        self.put("double", label, self.take(">d")[0])

    def bool(self, label):
        self.put("bool", label, self.take(">B")[0])

    def point(self, label):
        self.put("QPoint", label, list(self.take(">ii")))

    def pointf(self, label):
        self.put("QPointF", label, list(self.take(">dd")))

    def vec3(self, label):
        self.put("QVector3D", label, list(self.take(">ddd")))

    def string(self, label):
        (n,) = self.take(">I")
        if n == 0xFFFFFFFF:
            value = None
        else:
            if n % 2:
                raise ValueError("odd text length at %s" % label)
            raw = self.take(">%ds" % n)[0]
            value = raw.decode("utf-16-be")
        self.put("QString", label, value)

    def polygon(self, label):
        (n,) = self.take(">I")
        pts = [list(self.take(">dd")) for _ in range(n)]
        self.put("QPolygonF", label, pts)


def walk(w):
    w.string("version")
    w.string("fileName")
    w.double("span")
    w.int("cellCount")
    for name in ("hangHeight", "billowFactorA", "ribOrientation", "twistAt90",
                 "carabinerDistance", "rearMiniRibPercent", "reservedBlocks[0].value"):
        w.double(name)
    w.int("cellWidthPercent")
    w.double("pilotDisplacement")
    w.vec3("pilotPoint")
    for name in ("sideSeamAllowance", "frontSeamAllowance", "trailingEdgeSeamAllowance",
                 "diagonalSeamAllowance"):
        w.double(name)
    for name in ("reservedIntsB[0]", "reservedIntsB[1]", "transitionRib1", "transitionRib2"):
        w.int(name)
    for name in ("middleRelaxation", "edgeRelaxation", "portFactorA", "portFactorB",
                 "rearRibCavity", "edgeTipFactor", "reservedReals[2]"):
        w.double(name)
    w.int("brakeCentreRib")
    w.double("oswaldFactor")
    w.int("cfdStationCount")
    for name in ("billowFactorB", "reservedReals[0]", "reservedReals[1]", "polarValue",
                 "polarValues[0]", "polarValues[1]", "pilotArea", "pilotDrag", "ropesDrag",
                 "pilotWeight"):
        w.double(name)
    w.bool("cfdWithBridle")
    for name in ("cellsPerHalf", "firstRib", "lastRib", "lastCellIndex"):
        w.int(name)
    w.bool("centreRib")
    w.bool("centreCell")
    w.double("noseLineBulge")
    w.int("noseLineStation")
    for k in range(6):
        w.int("reservedBlocks[0].ints[%d]" % k)
    w.double("reservedReal2")
    w.int("frontMiniRibBefore")
    w.int("frontMiniRibAfter")
    w.bool("noseLineOn")
    w.int("mylarBefore")
    w.int("mylarAfter")
    for name in ("alignmentPercent", "reservedPair[0]", "reservedPair[1]", "reservedReal3",
                 "pullingForce", "calagePercent", "controlPointDiameter"):
        w.double(name)
    w.int("activeLineGroups")
    for k in range(8):
        w.int("reservedAngles[%d]" % k)
    for k in range(3):
        w.string("masterAirfoilNames[%d]" % k)
        w.polygon("masterAirfoils[%d]" % k)
    for i in range(65):
        for name in ("ribUpperEdge", "ribLowerEdge", "ribPosition", "cellWidth", "ribChord",
                     "baseLineY", "baseLineZ", "baseLineOffset", "baseLineAngle"):
            w.double("%s[%d]" % (name, i))
        for name in ("leStation", "highStation", "lowStation"):
            w.int("%s[%d]" % (name, i))
        for m in range(6):
            w.double("reservedRibValues[%d][%d]" % (m, i))
        for r in range(9):
            w.int("rowStations[%d][%d]" % (r, i))
        w.double("ribShift[%d]" % i)
        w.polygon("ribAirfoils[%d]" % i)
        w.int("diagonalPlan1[%d].rib" % i)
        w.bool("diagonalPlan1[%d].connect" % i)
        w.int("diagonalPlan1[%d].height" % i)
        for k in range(8):
            w.int("diagonalPlan1[%d].stations[%d]" % (i, k))
        for k in (0, 4, 1, 5, 2, 6, 3, 7):
            w.int("reservedRibInts[%d][%d]" % (k, i))
        w.bool("frontMiniRibFlags[%d]" % i)
        w.bool("rearMiniRibFlags[%d]" % i)
        w.bool("reservedRibFlags[%d]" % i)
    for k in range(8):
        w.pointf("markPoints[%d]" % k)
        w.int("markStations[%d]" % k)
    for k in range(6):
        w.pointf("billowZonePoints[%d]" % k)
        w.int("billowZoneValues[%d]" % k)
    for k in range(390):
        w.pointf("reservedPointsA[%d]" % k)
        w.bool("reservedPointFlagsA[%d]" % k)
        w.pointf("reservedPointsB[%d]" % k)
        w.bool("reservedPointFlagsB[%d]" % k)
    for k in range(8):
        w.int("strapWidth[%d]" % k)
        w.bool("reservedRowBytes[%d]" % k)
        w.bool("reservedStrapBytesB[%d]" % k)
        w.bool("reservedStrapBytesA[%d]" % k)
        for m in range(5):
            w.double("reservedValues[%d][%d]" % (k, m))
            w.string("reservedTexts[%d][%d]" % (k, m))
    for r in range(9):
        w.double("rowPercent[%d]" % r)
        w.pointf("rowPoints[%d]" % r)
        w.int("defaultRowStations[%d]" % r)
    for k in range(4):
        w.double("loadingDistribution[%d]" % k)
    for k in range(5):
        w.double("mylarBlendX[%d]" % k)
        w.double("mylarBlendY[%d]" % k)

    def block_points(b):
        for j in range(24):
            w.pointf("reservedBlocks[%d].pointsA[%d]" % (b, j))
            for m in range(5):
                w.double("reservedBlocks[%d].values[%d][%d]" % (b, m, j))
            w.pointf("reservedBlocks[%d].pointsB[%d]" % (b, j))

    block_points(0)
    for k in range(2):
        w.pointf("upperReinforcementPoints[%d]" % k)
        w.int("upperReinforcementExtent[%d]" % k)
        w.pointf("upperReinforcementPoints[%d]" % (k + 2))
        w.pointf("lowerReinforcementPoints[%d]" % k)
        w.int("lowerReinforcementExtent[%d]" % k)
        w.pointf("lowerReinforcementPoints[%d]" % (k + 2))
    for k in range(8):
        w.pointf("planformPoints[%d]" % k)
    for k in range(4):
        w.pointf("baseLinePoints[%d]" % k)
    for r in range(9):
        w.double("rowMorphPercent[%d]" % r)
    for k in range(8):
        w.bool("strapWidthFixed[%d]" % k)
    for b in range(1, 5):
        for k in range(6):
            w.int("reservedBlocks[%d].ints[%d]" % (b, k))
        block_points(b)
    for i in range(65):
        w.int("diagonalPlan1[%d].type" % i)
    for k in range(13):
        w.int("trianglePortIndices[%d]" % k)

    def hole(prefix):
        w.bool(prefix + ".valid")
        w.int(prefix + ".divisions")
        w.int(prefix + ".rounding")
        w.int(prefix + ".offsetMm")
        w.double(prefix + ".roundingFactor")
        w.double(prefix + ".offset")

    for g in range(5):
        for k in range(13):
            w.double("crossPortGroups[%d].params[%d]" % (g, k))
        for t in range(12):
            p = "crossPortGroups[%d].triangles[%d]" % (g, t)
            hole(p)
            for c in range(3):
                w.pointf("%s.corners[%d]" % (p, c))
    w.int("diagonalRange[0]")
    w.int("diagonalRange[1]")
    for k in range(8):
        w.int("diagonalTabStations[0][%d]" % k)
        w.int("diagonalTabStations[1][%d]" % k)
    w.int("diagonalSelection[0]")
    w.int("diagonalSelection[1]")
    for i in range(65):
        w.int("diagonalPlan2[%d].rib" % i)
        w.bool("diagonalPlan2[%d].connect" % i)
        w.int("diagonalPlan2[%d].height" % i)
        for k in range(8):
            w.int("diagonalPlan2[%d].stations[%d]" % (i, k))
    for r in range(9):
        w.int("quadPortUpperIndices[%d]" % r)
        w.int("quadPortLowerIndices[%d]" % r)
    for g in range(5):
        w.int("crossPortGroups[%d].setting" % g)
        for q in range(16):
            p = "crossPortGroups[%d].quads[%d]" % (g, q)
            hole(p)
            for c in range(4):
                w.pointf("%s.corners[%d]" % (p, c))
    for k in range(12):
        w.pointf("diagonalPortPoints[%d]" % k)
    for k in range(4):
        w.bool("diagonalPortFlags[%d]" % k)
    w.int("diagonalPort.divisions")
    w.int("diagonalPort.offsetMm")
    w.int("diagonalPort.rounding")
    for c in range(3):
        w.pointf("diagonalPort.corners[%d]" % c)
    w.double("diagonalTabWidth")
    for i in range(65):
        for r in range(8):
            w.int("diagonalTabRangesA[%d][%d]" % (r, i))
            w.int("diagonalTabRangesB[%d][%d]" % (r, i))

    def line_entry(prefix, e):
        w.int("%s.nodeIds[%d]" % (prefix, e))
        w.point("%s.editorPointsA[%d]" % (prefix, e))
        w.point("%s.editorPointsB[%d]" % (prefix, e))
        lp = "%s.lines[%d]" % (prefix, e)
        w.point(lp + ".parentPos")
        w.point(lp + ".childPos")
        w.vec3(lp + ".parent3D")
        w.vec3(lp + ".child3D")
        w.double(lp + ".length")
        w.double(lp + ".diameter")
        w.double(lp + ".load")

    def draw_item(prefix, e):
        dp = "%s.drawItems[%d]" % (prefix, e)
        w.bool(dp + ".active")
        for name in ("rib", "row", "side", "childNode"):
            w.int(dp + "." + name)

    def grid(rows):
        for r in rows:
            for i in range(65):
                for s in range(2):
                    p = "attachGrid[%d][%d][%d]" % (i, r, s)
                    w.point(p + ".gridPos")
                    w.vec3(p + ".pos3D")

    for g in range(6):
        p = "lineGroups[%d]" % g
        for h in ("headA", "headB", "headD", "headC"):
            w.int(p + "." + h)
        for e in range(600):
            line_entry(p, e)
    grid(range(6))
    for k in range(7):
        w.int("lineWeights[%d]" % k)
    for h in ("headA", "headB", "headD", "headC"):
        w.int("riserGroup." + h)
    for e in range(600):
        line_entry("riserGroup", e)
    for k in range(5):
        w.point("riserPoints[%d].gridPos" % k)
        w.vec3("riserPoints[%d].pos3D" % k)
        w.vec3("riserPoints3D[%d]" % k)
    for g in range(6):
        p = "lineGroups[%d]" % g
        w.int(p + ".headE")
        for e in range(600):
            draw_item(p, e)
    w.string("masterAirfoilNames[3]")
    w.polygon("masterAirfoils[3]")
    for k in range(4):
        w.int("masterAirfoilIndex[%d]" % k)
    grid(range(6, 8))
    w.int("lineWeights[7]")
    w.int("lineWeights[8]")
    for g in range(6):
        p = "lineGroups[%d]" % g
        for e in range(600, 1170):
            line_entry(p, e)
            draw_item(p, e)
    w.int("reservedInt")
    w.bool("strapWidthFixed[8]")
    for r in range(9):
        for i in range(65):
            w.bool("strapFlags[%d][%d]" % (r, i))


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = f.read()
    w = Walker(data)
    result = {"size": len(data)}
    try:
        walk(w)
        result["complete"] = True
    except (EOFError, ValueError) as e:
        result["complete"] = False
        result["error"] = str(e)
    result["bytes"] = w.pos
    result["items"] = len(w.order)
    result["counts"] = w.counts
    result["tail"] = w.order[-600:]
    result["fields"] = w.fields
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main()
