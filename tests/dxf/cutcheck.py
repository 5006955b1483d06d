"""Reads one pattern drawing back with ezdxf and checks what a cutter relies on.

Usage: cutcheck.py <file.dxf> [<nets.json>]

A piece is a layer; its cut outline is the largest loop of the layer's LINE
entities of the cut colour (2 in "diagon.dxf", 1 elsewhere; smaller loops of that
colour are holes). nets.json, when given, maps layers to their net outline and
the seam allowance at each net vertex, both in millimetres:
    {"<layer>": {"net": [[x, y], ...], "allowance": [a, ...], "alongRib": [0/1, ...]}, ...}
("alongRib" marks the vertices of edges sewn to a rib, where the allowance is an
upper bound as well; without it every vertex counts as such; "sewnFloor", when
given, is the least allowance any of those vertices may have, in millimetres,
whatever the allowances listed say).

Prints one JSON object:
  errors        audit errors of the strict reader
  pieces        number of cut outlines
  open          layers with a cut chain whose ends do not meet
  overlaps      number of pairs of cut outlines that overlap; "overlapPairs" names a few
  texts         number of TEXT entities
  textOverlaps  number of pairs of texts whose boxes overlap; "textPairs" names a few
  textTooBig    texts on their piece longer than it along the text, or taller
                across it (a text without room there stands beside it)
  upsideDown    texts turned more than 90 degrees from reading left to right
  allowance     net vertices closer to the cut outline than the smallest allowance
                of the vertex and its two neighbours (near a corner: of the net
                within twice the vertex's allowance), by more than 0.05 mm
  allowanceLayers  the layers of those vertices
  overAllowance net vertices along a rib farther from the cut outline than the
                largest allowance of the vertex and its neighbours, by more than
                0.05 mm, but where the net bends back on itself within the
                allowance (a hook tighter than the allowance: no cut line keeps
                it there); and cut vertices farther from the net than any mitre
                reaches
  belowFloor    net vertices along a rib nearer to the cut outline than their
                entry's sewnFloor, by more than 0.05 mm
  largestAllowance  the largest distance of a net vertex along a rib to its cut outline
  notInside     net vertices that lie outside their cut outline
  rodLayers     number of reinforcement-line layers
  rods          reinforcement lines ("RIB.i.rod_1/2", "RIB.i.rod.saw") reaching out
                of the rib's net outline (the rib's cut outline drawn in by the
                allowance given by the rib's nets.json entry)
  rodsOverHoles reinforcement lines with points inside a hole of their rib
  textStray     texts whose box is not wholly inside the net outline of their own
                layer's piece, or that meet a cut line of any piece (holes
                included: in "diagon.dxf" the holes are colour 3)
  textOnCut     texts whose box meets a cut line of any piece (holes included)
                or stands over another piece, wherever they are
  textHeights   the smallest and the largest text height
  textSmall     texts lower than 3 mm
  notSimple     cut loops that cross themselves or step back on themselves (two
                following lines turning by more than 175 degrees)
  closePairs    pairs of cut outlines less than 2 mm apart; "closest" the least
                distance between two cut outlines
  zeroLength    LINE entities that start where they end (any layer, any colour)
  sharedLayers  layers holding more than one piece: more than one cut loop that
                no other loop of the layer holds, or more than one text that
                reads the layer's name
An entry with "sample": 1 is checked along its edges too, not only at its
vertices: every edge is cut into steps of at most 1 mm, each step point taking
the allowance and "alongRib" of the edge's first vertex (for pieces with few
vertices, or long straight edges).
"""
import json
import math
import sys

import numpy as np
import ezdxf
from ezdxf.tools import text_size

TOL = 1e-3


def chains_of(lines):
    """LINE entities in file order -> list of point lists (a new chain where one
    line does not start at the previous line's end)."""
    chains = []
    cur = None
    for s, e in lines:
        if cur is not None and abs(cur[-1][0] - s[0]) <= TOL and abs(cur[-1][1] - s[1]) <= TOL:
            cur.append(e)
        else:
            cur = [s, e]
            chains.append(cur)
    return chains


def area(p):
    a = np.asarray(p)
    x, y = a[:, 0], a[:, 1]
    return 0.5 * abs(np.dot(x, np.roll(y, -1)) - np.dot(y, np.roll(x, -1)))


def closed(p):
    return len(p) > 2 and abs(p[0][0] - p[-1][0]) <= TOL and abs(p[0][1] - p[-1][1]) <= TOL


def segments(p):
    a = np.asarray(p, dtype=float)
    if not closed(p):
        a = np.vstack([a, a[:1]])
    return a[:-1], a[1:]


def bbox(p):
    a = np.asarray(p)
    return a[:, 0].min(), a[:, 1].min(), a[:, 0].max(), a[:, 1].max()


def boxes_meet(a, b, pad=0.0):
    return a[0] <= b[2] + pad and b[0] <= a[2] + pad and a[1] <= b[3] + pad and b[1] <= a[3] + pad


def inside(points, poly):
    """Even-odd test of many points against one polygon."""
    pts = np.asarray(points, dtype=float)
    s0, s1 = segments(poly)
    x, y = pts[:, 0][:, None], pts[:, 1][:, None]
    x0, y0, x1, y1 = s0[:, 0][None, :], s0[:, 1][None, :], s1[:, 0][None, :], s1[:, 1][None, :]
    cond = (y0 > y) != (y1 > y)
    with np.errstate(divide="ignore", invalid="ignore"):
        xc = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
    hits = cond & (x < xc)
    return hits.sum(axis=1) % 2 == 1


def distances(points, poly, cap=math.inf):
    """Distance of each point to the nearest segment of a polygon; exact up to
    cap, above it (only segments within cap of the points are looked at)."""
    pts = np.asarray(points, dtype=float)
    s0, s1 = segments(poly)
    lo, hi = np.minimum(s0, s1), np.maximum(s0, s1)
    out = np.empty(len(pts))
    for k in range(0, len(pts), 256):
        chunk = pts[k:k + 256]
        a, b = s0, s1
        if math.isfinite(cap):
            c0, c1 = chunk.min(axis=0) - cap, chunk.max(axis=0) + cap
            keep = (hi[:, 0] >= c0[0]) & (lo[:, 0] <= c1[0]) & (hi[:, 1] >= c0[1]) & (lo[:, 1] <= c1[1])
            a, b = s0[keep], s1[keep]
            if len(a) == 0:
                out[k:k + 256] = math.inf
                continue
        d = b - a
        ll = (d * d).sum(axis=1)
        ll[ll == 0] = 1e-30
        p = chunk[:, None, :]
        t = (((p - a[None]) * d[None]).sum(axis=2) / ll[None]).clip(0, 1)
        q = a[None] + t[..., None] * d[None]
        out[k:k + 256] = np.sqrt(((p - q) ** 2).sum(axis=2)).min(axis=1)
    return out


def crossing(a, b):
    """True when two polygons' edges cross or one holds a vertex of the other."""
    ba, bb = bbox(a), bbox(b)
    a0, a1 = segments(a)
    b0, b1 = segments(b)
    # Only the edges within the other's box can cross.
    def within(s0, s1, box):
        lo = np.minimum(s0, s1)
        hi = np.maximum(s0, s1)
        return (hi[:, 0] >= box[0]) & (lo[:, 0] <= box[2]) & (hi[:, 1] >= box[1]) & (lo[:, 1] <= box[3])
    ka = within(a0, a1, bb)
    kb = within(b0, b1, ba)
    a0, a1, b0, b1 = a0[ka], a1[ka], b0[kb], b1[kb]
    if len(a0) and len(b0):
        for k in range(0, len(a0), 512):
            p, r = a0[k:k + 512][:, None, :], (a1 - a0)[k:k + 512][:, None, :]
            q, s = b0[None], (b1 - b0)[None]
            den = r[..., 0] * s[..., 1] - r[..., 1] * s[..., 0]
            qp = q - p
            with np.errstate(divide="ignore", invalid="ignore"):
                t = (qp[..., 0] * s[..., 1] - qp[..., 1] * s[..., 0]) / den
                u = (qp[..., 0] * r[..., 1] - qp[..., 1] * r[..., 0]) / den
            if np.any((den != 0) & (t > 1e-9) & (t < 1 - 1e-9) & (u > 1e-9) & (u < 1 - 1e-9)):
                return True
    # No crossing edges: one inside the other?
    if boxes_meet(ba, bb):
        if inside([a[0]], b)[0] or inside([b[0]], a)[0]:
            return True
    return False


def hemmed_vertices(pts, al):
    """Per net vertex: whether the sewing line bends back on itself within its
    allowance there, so that no cut line keeps the allowance exactly: the point at
    the allowance out along the vertex's normal lies nearer than the allowance to
    another part of the net (a hook tighter than the allowance)."""
    a2 = pts[:, 0] * np.roll(pts[:, 1], -1) - pts[:, 1] * np.roll(pts[:, 0], -1)
    outward = 1.0 if a2.sum() > 0 else -1.0     # right of the direction of travel on a counter-clockwise net
    t = np.roll(pts, -1, axis=0) - np.roll(pts, 1, axis=0)
    ln = np.hypot(t[:, 0], t[:, 1])
    ln[ln == 0] = 1
    normal = outward * np.stack([t[:, 1], -t[:, 0]], axis=1) / ln[:, None]
    out = pts + normal * al[:, None]
    d = distances(out, pts, float(al.max()) + 1.0)
    return d < al - ALLOWANCE_TOL


def sampled(net, allow, along, step):
    """The net outline with points put into every edge longer than step, each
    taking its edge's allowance and alongRib flag."""
    out, al, ar = [], [], []
    n = len(net)
    for k in range(n):
        a, b = np.asarray(net[k], dtype=float), np.asarray(net[(k + 1) % n], dtype=float)
        m = max(1, int(math.ceil(float(np.hypot(*(b - a))) / step)))
        for j in range(m):
            out.append(list(a + (b - a) * (j / m)))
            al.append(allow[k])
            ar.append(along[k])
    return out, al, ar


GAP = 2.0            # mm between two cut outlines
ALLOWANCE_TOL = 0.05  # mm: every allowance to this, short or over
READABLE = 3.0       # mm, the least readable text height
BACK_STEP = math.cos(math.radians(175))


def loop_segments(chain):
    """The segments of a chain without its repeated points."""
    a = np.asarray(chain, dtype=float)
    if len(a) > 1:
        keep = np.ones(len(a), dtype=bool)
        keep[1:] = np.any(np.abs(np.diff(a, axis=0)) > 1e-9, axis=1)
        a = a[keep]
    return a[:-1], a[1:]


def crossing_pairs(s0, s1, closed_loop):
    """Number of pairs of segments of one chain, not neighbours, that cross."""
    n = len(s0)
    if n < 4:
        return 0
    axis = 0 if np.ptp(np.vstack([s0, s1])[:, 0]) >= np.ptp(np.vstack([s0, s1])[:, 1]) else 1
    lo = np.minimum(s0[:, axis], s1[:, axis])
    hi = np.maximum(s0[:, axis], s1[:, axis])
    olo = 1 - axis
    lo2 = np.minimum(s0[:, olo], s1[:, olo])
    hi2 = np.maximum(s0[:, olo], s1[:, olo])
    order = np.argsort(lo, kind="stable")
    lo_sorted = lo[order]
    count = 0
    for k in range(0, n, 256):
        block = order[k:k + 256]
        top = np.searchsorted(lo_sorted, hi[block].max(), side="right")
        cand = order[:top]
        cand = cand[hi[cand] >= lo[block].min()]
        if len(cand) == 0:
            continue
        i = block[:, None]
        j = cand[None, :]
        near = (lo[j] <= hi[i]) & (lo[i] <= hi[j]) & (lo2[j] <= hi2[i]) & (lo2[i] <= hi2[j]) & (j > i + 1)
        if closed_loop:
            near &= ~((i == 0) & (j == n - 1))
        ii, jj = np.nonzero(near)
        if len(ii) == 0:
            continue
        a, b = block[ii], cand[jj]
        p, r = s0[a], s1[a] - s0[a]
        q, t = s0[b], s1[b] - s0[b]
        den = r[:, 0] * t[:, 1] - r[:, 1] * t[:, 0]
        qp = q - p
        with np.errstate(divide="ignore", invalid="ignore"):
            u = (qp[:, 0] * t[:, 1] - qp[:, 1] * t[:, 0]) / den
            v = (qp[:, 0] * r[:, 1] - qp[:, 1] * r[:, 0]) / den
        e = 1e-9
        count += int(np.count_nonzero((den != 0) & (u > e) & (u < 1 - e) & (v > e) & (v < 1 - e)))
    return count


def simple_faults(chain):
    """(back-steps, self-crossings) of a cut chain."""
    s0, s1 = loop_segments(chain)
    if len(s0) < 2:
        return 0, 0
    loop = closed(chain)
    d = s1 - s0
    d2 = np.roll(d, -1, axis=0) if loop else d[1:]
    d1 = d if loop else d[:-1]
    ln = np.hypot(d1[:, 0], d1[:, 1]) * np.hypot(d2[:, 0], d2[:, 1])
    cos = (d1 * d2).sum(axis=1) / np.where(ln > 0, ln, 1)
    back = int(np.count_nonzero((ln > 0) & (cos < BACK_STEP)))
    return back, crossing_pairs(s0, s1, loop)


def segment_distance(points, s0, s1):
    """Least distance of the points to the segments."""
    if len(points) == 0 or len(s0) == 0:
        return math.inf
    pts = np.asarray(points, dtype=float)
    d = s1 - s0
    ll = (d * d).sum(axis=1)
    ll[ll == 0] = 1e-30
    best = math.inf
    for k in range(0, len(pts), 256):
        p = pts[k:k + 256][:, None, :]
        t = (((p - s0[None]) * d[None]).sum(axis=2) / ll[None]).clip(0, 1)
        q = s0[None] + t[..., None] * d[None]
        best = min(best, float(np.sqrt(((p - q) ** 2).sum(axis=2)).min()))
    return best


def outline_distance(a, b, pad):
    """Least distance between two non-crossing outlines, looked for only within
    pad of the other's box."""
    best = math.inf
    for p, q in ((a, b), (b, a)):
        pa = np.asarray(p, dtype=float)
        box = bbox(q)
        sel = pa[(pa[:, 0] >= box[0] - pad) & (pa[:, 0] <= box[2] + pad) & (pa[:, 1] >= box[1] - pad)
                 & (pa[:, 1] <= box[3] + pad)]
        if len(sel) == 0:
            continue
        s0, s1 = segments(q)
        pb = bbox(sel)
        lo, hi = np.minimum(s0, s1), np.maximum(s0, s1)
        k = (hi[:, 0] >= pb[0] - pad) & (lo[:, 0] <= pb[2] + pad) & (hi[:, 1] >= pb[1] - pad) & (lo[:, 1] <= pb[3] + pad)
        best = min(best, segment_distance(sel, s0[k], s1[k]))
    return best


def box_meets_segments(corners, s0, s1):
    """True when a text box (four corners, a rectangle) meets any of the segments."""
    if len(s0) == 0:
        return False
    (x0, y0), (x1, y1), _, (x3, y3) = corners
    ux, uy = x1 - x0, y1 - y0
    vx, vy = x3 - x0, y3 - y0
    w = math.hypot(ux, uy)
    h = math.hypot(vx, vy)
    if w == 0 or h == 0:
        return False
    ux, uy, vx, vy = ux / w, uy / w, vx / h, vy / h
    def local(p):
        return np.stack([(p[:, 0] - x0) * ux + (p[:, 1] - y0) * uy, (p[:, 0] - x0) * vx + (p[:, 1] - y0) * vy], axis=1)
    a, b = local(s0), local(s1)
    # Liang-Barsky clipping of every segment against [0, w] x [0, h].
    d = b - a
    t0 = np.zeros(len(a))
    t1 = np.ones(len(a))
    ok = np.ones(len(a), dtype=bool)
    for pk, qk in ((-d[:, 0], a[:, 0]), (d[:, 0], w - a[:, 0]), (-d[:, 1], a[:, 1]), (d[:, 1], h - a[:, 1])):
        zero = pk == 0
        ok &= ~(zero & (qk < 0))
        with np.errstate(divide="ignore", invalid="ignore"):
            r = np.where(zero, 0.0, qk / np.where(zero, 1.0, pk))
        t0 = np.where(~zero & (pk < 0), np.maximum(t0, r), t0)
        t1 = np.where(~zero & (pk > 0), np.minimum(t1, r), t1)
    return bool(np.any(ok & (t0 <= t1)))


def text_box(t):
    """The corners of a TEXT's box as ezdxf sizes it: from the descender to the
    cap height, as long as the text, turned about the insertion point."""
    size = text_size.text_size(t)
    h = t.dxf.height
    w = size.width
    below = size.total_height - size.cap_height
    r = math.radians(t.dxf.get("rotation", 0.0))
    c, s = math.cos(r), math.sin(r)
    x, y = t.dxf.insert[0], t.dxf.insert[1]
    local = [(0, -below), (w, -below), (w, h), (0, h)]
    return [(x + c * u - s * v, y + s * u + c * v) for u, v in local], w, h, (c, s)


def convex_overlap(p, q):
    for poly in (p, q):
        for i in range(len(poly)):
            x0, y0 = poly[i]
            x1, y1 = poly[(i + 1) % len(poly)]
            nx, ny = y0 - y1, x1 - x0
            pa = [nx * x + ny * y for x, y in p]
            qa = [nx * x + ny * y for x, y in q]
            if max(pa) <= min(qa) + 1e-9 or max(qa) <= min(pa) + 1e-9:
                return False
    return True


def main():
    path = sys.argv[1]
    nets = {}
    if len(sys.argv) > 2:
        with open(sys.argv[2]) as f:
            nets = json.load(f)
    doc = ezdxf.readfile(path)   # strict: a broken structure is an error
    auditor = doc.audit()
    cut_colour = 2 if path.endswith("diagon.dxf") else 1
    lines = {}
    rod_lines = {}
    texts = []
    holes3 = []          # the holes of diagonal ribs, cut as well
    zero_length = 0
    for e in doc.modelspace():
        t = e.dxftype()
        if t == "LINE":
            layer = e.dxf.layer
            if tuple(e.dxf.start) == tuple(e.dxf.end):
                zero_length += 1
            s = (e.dxf.start[0], e.dxf.start[1])
            en = (e.dxf.end[0], e.dxf.end[1])
            colour = e.dxf.get("color", 256)
            if ".rod_" in layer or layer.endswith(".rod.saw"):
                if colour == 2:
                    rod_lines.setdefault(layer, []).append(s)
                    rod_lines[layer].append(en)
            elif colour == cut_colour:
                lines.setdefault(layer, []).append((s, en))
            elif cut_colour == 2 and colour == 3:
                holes3.append((s, en))
        elif t == "TEXT":
            texts.append(e)

    outlines = {}
    loops = {}
    open_layers = []
    for layer, ls in lines.items():
        chains = chains_of(ls)
        if any(not closed(c) for c in chains):
            open_layers.append(layer)
        loops[layer] = chains
        outlines[layer] = max(chains, key=lambda c: area(c) if len(c) > 2 else 0)

    # Every cut loop simple: no crossing, no step back.
    not_simple = []
    for layer, chains in loops.items():
        for c in chains:
            back, cross = simple_faults(c)
            if back or cross:
                not_simple.append({"layer": layer, "backSteps": back, "crossings": cross})

    # One piece per layer: one outer cut loop, one text of the layer's name.
    shared = set()
    for layer, chains in loops.items():
        real = [c for c in chains if closed(c) and len(c) > 3]
        outer = [c for c in real if not any(o is not c and area(o) > area(c) and inside([c[0]], o)[0] for o in real)]
        if len(outer) > 1:
            shared.add(layer)
    named = {}
    for t in texts:
        if t.dxf.text == t.dxf.layer:
            named[t.dxf.layer] = named.get(t.dxf.layer, 0) + 1
    shared |= {layer for layer, n in named.items() if n > 1}

    # Every cut segment of the drawing, for the texts.
    cut0, cut1 = [], []
    for ls in lines.values():
        for a, b in ls:
            cut0.append(a)
            cut1.append(b)
    for a, b in holes3:
        cut0.append(a)
        cut1.append(b)
    cut0 = np.asarray(cut0, dtype=float).reshape(-1, 2)
    cut1 = np.asarray(cut1, dtype=float).reshape(-1, 2)
    cut_lo, cut_hi = np.minimum(cut0, cut1), np.maximum(cut0, cut1)

    names = sorted(outlines)
    boxes = {n: bbox(outlines[n]) for n in names}
    overlaps = []
    close_pairs = []
    closest = math.inf
    order = sorted(names, key=lambda n: boxes[n][0])
    for i, a in enumerate(order):
        for b in order[i + 1:]:
            if boxes[b][0] > boxes[a][2] + GAP:
                break
            if not boxes_meet(boxes[a], boxes[b], GAP):
                continue
            if boxes_meet(boxes[a], boxes[b]) and crossing(outlines[a], outlines[b]):
                overlaps.append([a, b])
                closest = 0.0
                continue
            dist = outline_distance(outlines[a], outlines[b], GAP)
            closest = min(closest, dist)
            if dist < GAP - 1e-3:
                close_pairs.append([a, b, round(dist, 3)])

    tboxes = []
    on_cut = []
    bbox_of = {name: bbox(outline) for name, outline in outlines.items()}
    too_big = []
    upside = []
    stray = []
    heights = [t.dxf.height for t in texts]
    small = [{"text": t.dxf.text, "layer": t.dxf.layer, "height": t.dxf.height} for t in texts
             if t.dxf.height < READABLE]
    for t in texts:
        corners, w, h, (c, s) = text_box(t)
        tboxes.append((corners, bbox(corners), t.dxf.text))
        # Inside the net outline of its own piece, on no cut line.
        entry = nets.get(t.dxf.layer)
        why = None
        if entry is None or len(entry["net"]) < 3:
            why = "no piece"
        else:
            net = entry["net"]
            n0 = np.asarray(net, dtype=float)
            n1 = np.roll(n0, -1, axis=0)
            if not inside(corners, net).all() or box_meets_segments(corners, n0, n1):
                why = "outside its piece"
        # On no cut line and over no other piece, whether inside its own piece or
        # (without room there) beside it.
        over_cut = None
        if len(cut0):
            tb = bbox(corners)
            k = (cut_hi[:, 0] >= tb[0]) & (cut_lo[:, 0] <= tb[2]) & (cut_hi[:, 1] >= tb[1]) & (cut_lo[:, 1] <= tb[3])
            if box_meets_segments(corners, cut0[k], cut1[k]):
                over_cut = "on a cut line"
        if over_cut is None:
            cx = sum(c[0] for c in corners) / 4
            cy = sum(c[1] for c in corners) / 4
            for name, outline in outlines.items():
                if name != t.dxf.layer and boxes_meet(bbox_of[name], (cx, cy, cx, cy)) and inside([(cx, cy)], outline)[0]:
                    over_cut = "over " + name
                    break
        if over_cut is not None:
            on_cut.append({"text": t.dxf.text, "layer": t.dxf.layer, "why": over_cut})
        if why is None and over_cut is not None:
            why = over_cut
        if why is not None:
            stray.append({"text": t.dxf.text, "layer": t.dxf.layer, "why": why, "height": t.dxf.height})
        rot = t.dxf.get("rotation", 0.0) % 360
        if 90 + 1e-6 < rot < 270 - 1e-6:
            upside.append(t.dxf.text)
        piece = outlines.get(t.dxf.layer)
        cx = sum(q[0] for q in corners) / 4
        cy = sum(q[1] for q in corners) / 4
        if piece is not None and inside([(cx, cy)], piece)[0]:
            a = np.asarray(piece)
            along = a[:, 0] * c + a[:, 1] * s
            across = -a[:, 0] * s + a[:, 1] * c
            if w > along.max() - along.min() + 1e-6 or h > across.max() - across.min() + 1e-6:
                too_big.append(t.dxf.text)
    text_pairs = []
    torder = sorted(range(len(tboxes)), key=lambda k: tboxes[k][1][0])
    for i, a in enumerate(torder):
        for b in torder[i + 1:]:
            if tboxes[b][1][0] > tboxes[a][1][2]:
                break
            if boxes_meet(tboxes[a][1], tboxes[b][1]) and convex_overlap(tboxes[a][0], tboxes[b][0]):
                text_pairs.append([tboxes[a][2], tboxes[b][2]])

    allowance = []
    over = []
    not_inside = []
    below_floor = []
    largest = 0.0
    for layer, entry in nets.items():
        cut = outlines.get(layer)
        net = entry["net"]
        allow = entry["allowance"]
        if cut is None or len(net) < 3:
            allowance.append({"layer": layer, "missing": True})
            continue
        n = len(net)
        along = entry.get("alongRib", [1] * n)
        floor = entry.get("sewnFloor")
        if entry.get("sample"):
            net, allow, along = sampled(net, allow, along, 1.0)
            n = len(net)
        pts = np.asarray(net, dtype=float)
        al = np.asarray(allow, dtype=float)
        reach = 20.0 * max(allow) + 1.0
        dist = np.minimum(distances(net, cut, reach), reach)
        hemmed = hemmed_vertices(pts, al)
        for k in range(n):
            near = (allow[k - 1], allow[k], allow[(k + 1) % n])
            lo, hi = min(near), max(near)
            if dist[k] < lo - ALLOWANCE_TOL:
                # Near a corner the neighbouring edge's own allowance holds: the
                # least allowance of the net within this vertex's allowance.
                reach = np.sqrt(((pts - pts[k]) ** 2).sum(axis=1)) <= 2 * allow[k] + 1e-9
                lo = float(al[reach].min())
            if dist[k] < lo - ALLOWANCE_TOL:
                allowance.append({"layer": layer, "vertex": k, "distance": round(float(dist[k]), 3),
                                  "want": round(lo, 3)})
            if along[k] and not hemmed[k] and dist[k] > hi + ALLOWANCE_TOL:
                over.append({"layer": layer, "vertex": k, "distance": round(float(dist[k]), 3),
                             "want": round(hi, 3)})
            if along[k] and floor is not None and dist[k] < floor - ALLOWANCE_TOL:
                below_floor.append({"layer": layer, "vertex": k, "distance": round(float(dist[k]), 3),
                                    "floor": floor})
        largest = max(largest, float(max((dist[k] for k in range(n) if along[k]), default=0.0)))
        # The cut line keeps to the allowance: no spike off the piece.
        limit = 5.0 * max(allow) + 0.05
        far = np.minimum(distances(cut, net, limit + 1.0), limit + 1.0)
        worst = int(np.argmax(far))
        if far[worst] > limit:
            allowance.append({"layer": layer, "cutVertex": worst, "distance": round(float(far[worst]), 3),
                              "limit": limit})
        positive = [k for k in range(n) if min(allow[k - 1], allow[k], allow[(k + 1) % n]) > 0.05]
        if positive:
            ins = inside([net[k] for k in positive], cut)
            bad = [positive[k] for k in range(len(positive)) if not ins[k]]
            if bad:
                not_inside.append({"layer": layer, "vertices": len(bad), "first": bad[0]})

    rods = []
    rods_over_holes = []
    for layer, pts in rod_lines.items():
        rib = layer.split(".rod")[0]
        cut = outlines.get(rib)
        entry = nets.get(rib)
        if cut is None or entry is None:
            rods.append({"layer": layer, "missing": True})
            continue
        net = entry["net"]
        ins = inside(pts, net)
        d = np.minimum(distances(pts, net, 1e4), 1e4)
        bad = [(k, float(d[k])) for k in range(len(pts)) if not ins[k] and d[k] > 0.05]
        if bad:
            rods.append({"layer": layer, "outside": len(bad), "farthest": round(max(b[1] for b in bad), 2)})
        # Nor over a hole of the rib.
        over_holes = 0
        for hole in loops.get(rib, []):
            if hole is cut or not closed(hole):
                continue
            hb = bbox(hole)
            near = [p for p in pts if hb[0] <= p[0] <= hb[2] and hb[1] <= p[1] <= hb[3]]
            if near:
                over_holes += int(inside(near, hole).sum())
        if over_holes:
            rods_over_holes.append({"layer": layer, "points": over_holes})

    print(json.dumps({
        "errors": len(auditor.errors),
        "pieces": len(outlines),
        "open": open_layers,
        "overlaps": len(overlaps),
        "overlapPairs": overlaps[:10],
        "texts": len(texts),
        "textOverlaps": len(text_pairs),
        "textPairs": text_pairs[:10],
        "textTooBig": too_big[:20],
        "textTooBigCount": len(too_big),
        "upsideDown": upside[:20],
        "upsideDownCount": len(upside),
        "allowance": allowance[:20],
        "allowanceCount": len(allowance),
        "allowanceLayers": sorted({a["layer"] for a in allowance}),
        "largestAllowance": round(largest, 3),
        "overAllowance": over[:20],
        "overAllowanceCount": len(over),
        "notInside": not_inside[:20],
        "belowFloor": below_floor[:20],
        "belowFloorCount": len(below_floor),
        "textStray": stray[:400],
        "textStrayCount": len(stray),
        "textOnCut": on_cut[:20],
        "textOnCutCount": len(on_cut),
        "textHeights": [min(heights, default=0), max(heights, default=0)],
        "textSmall": small[:400],
        "notSimple": not_simple[:20],
        "notSimpleCount": len(not_simple),
        "backSteps": sum(f["backSteps"] for f in not_simple),
        "closePairs": close_pairs[:20],
        "closePairCount": len(close_pairs),
        "closest": round(closest, 3) if math.isfinite(closest) else -1,
        "zeroLength": zero_length,
        "sharedLayers": sorted(shared)[:20],
        "sharedLayerCount": len(shared),
        "rods": rods[:20],
        "rodCount": len(rods),
        "rodLayers": len(rod_lines),
        "rodsOverHoles": rods_over_holes[:20],
        "rodsOverHoleCount": len(rods_over_holes),
    }))


if __name__ == "__main__":
    main()
