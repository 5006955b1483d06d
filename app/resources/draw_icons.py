#!/usr/bin/env python3
"""Draws the tool-bar icons and the terms-of-use picture of the main program.

Standard library only: shapes are filled on a 4x supersampled grid and averaged
down, then written as RGBA PNG files next to this script (images/).
Run it again after changing a drawing; the PNG files are kept in the repository.
"""
import math
import os
import struct
import zlib

SS = 4  # supersampling factor per axis


class Canvas:
    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.W, self.H = w * SS, h * SS
        # premultiplied RGBA floats on the fine grid
        r, g, b, a = [c / 255.0 for c in bg]
        self.px = [[r * a, g * a, b * a, a] for _ in range(self.W * self.H)]

    def _blend(self, i, col):
        r, g, b, a = col
        p = self.px[i]
        k = 1.0 - a
        p[0] = r * a + p[0] * k
        p[1] = g * a + p[1] * k
        p[2] = b * a + p[2] * k
        p[3] = a + p[3] * k

    def polygon(self, pts, color, shade=None):
        """Fills a polygon given in image pixels (even-odd rule).
        shade(x, y) may return a colour per fine pixel instead of color."""
        col = tuple(c / 255.0 for c in color) if color else None
        fpts = [(x * SS, y * SS) for x, y in pts]
        ys = [p[1] for p in fpts]
        y0 = max(0, int(math.floor(min(ys))))
        y1 = min(self.H - 1, int(math.ceil(max(ys))))
        n = len(fpts)
        for yi in range(y0, y1 + 1):
            yc = yi + 0.5
            xs = []
            for k in range(n):
                xa, ya = fpts[k]
                xb, yb = fpts[(k + 1) % n]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for k in range(0, len(xs) - 1, 2):
                xa = max(0, int(math.ceil(xs[k] - 0.5)))
                xb = min(self.W - 1, int(math.floor(xs[k + 1] - 0.5)))
                for xi in range(xa, xb + 1):
                    c = col
                    if shade:
                        c = tuple(v / 255.0 for v in shade(xi / SS, yi / SS))
                    self._blend(yi * self.W + xi, c)

    def line(self, pts, width, color, closed=False):
        """Strokes a polyline with round joins and caps."""
        r = width / 2.0
        segs = list(zip(pts, pts[1:] + (pts[:1] if closed else [])))
        for (xa, ya), (xb, yb) in segs:
            dx, dy = xb - xa, yb - ya
            ln = math.hypot(dx, dy)
            if ln == 0:
                continue
            nx, ny = -dy / ln * r, dx / ln * r
            self.polygon([(xa + nx, ya + ny), (xb + nx, yb + ny),
                          (xb - nx, yb - ny), (xa - nx, ya - ny)], color)
        for p in pts:
            self.disc(p[0], p[1], r, color)

    def disc(self, cx, cy, r, color, steps=24):
        self.polygon([(cx + r * math.cos(2 * math.pi * k / steps),
                       cy + r * math.sin(2 * math.pi * k / steps)) for k in range(steps)], color)

    def rect(self, x, y, w, h, color):
        self.polygon([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], color)

    def save(self, path):
        rows = []
        for y in range(self.h):
            row = bytearray([0])
            for x in range(self.w):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SS):
                    base = (y * SS + sy) * self.W + x * SS
                    for sx in range(SS):
                        p = self.px[base + sx]
                        for c in range(4):
                            acc[c] += p[c]
                acc = [v / (SS * SS) for v in acc]
                a = acc[3]
                if a > 0:
                    rgb = [min(255, int(round(acc[c] / a * 255))) for c in range(3)]
                else:
                    rgb = [0, 0, 0]
                row += bytes(rgb + [min(255, int(round(a * 255)))])
            rows.append(bytes(row))
        raw = b"".join(rows)

        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


# ---------------------------------------------------------------- shapes

def airfoil(x0, y0, chord, t=0.14, m=0.04, p=0.4, n=40, flip=False):
    """A cambered four-digit-family section, as an outline in image pixels."""
    def yt(x):
        return 5 * t * (0.2969 * math.sqrt(x) - 0.1260 * x - 0.3516 * x * x
                        + 0.2843 * x ** 3 - 0.1036 * x ** 4)

    def yc(x):
        return m / (p * p) * (2 * p * x - x * x) if x < p else \
            m / ((1 - p) ** 2) * ((1 - 2 * p) + 2 * p * x - x * x)

    xs = [(1 - math.cos(math.pi * k / n)) / 2 for k in range(n + 1)]
    upper = [(x, yc(x) + yt(x)) for x in xs]
    lower = [(x, yc(x) - yt(x)) for x in xs]
    pts = upper[::-1] + lower[1:]
    s = -1 if not flip else 1
    return [(x0 + x * chord, y0 + s * y * chord) for x, y in pts]


def arc(cx, cy, rx, ry, a0, a1, n=30):
    return [(cx + rx * math.cos(a0 + (a1 - a0) * k / n), cy + ry * math.sin(a0 + (a1 - a0) * k / n))
            for k in range(n + 1)]


BLUE = (36, 92, 170, 255)
LIGHT = (120, 170, 230, 255)
RED = (200, 50, 40, 255)
GREEN = (40, 150, 60, 255)
ORANGE = (240, 150, 30, 255)
DARK = (40, 40, 48, 255)
WHITE = (250, 250, 250, 255)
YELLOW = (250, 210, 40, 255)


def canopy_band(c, cx, cy, rx, ry, thick, color, n=30):
    outer = arc(cx, cy, rx, ry, math.pi * 1.08, math.pi * 1.92, n)
    inner = arc(cx, cy, rx - thick, ry - thick, math.pi * 1.92, math.pi * 1.08, n)
    c.polygon(outer + inner, color)
    return outer, inner


def icon_general_data():
    c = Canvas(48, 48)
    c.polygon([(8, 4), (40, 4), (40, 44), (8, 44)], WHITE)
    c.line([(8, 4), (40, 4), (40, 44), (8, 44)], 2, DARK, closed=True)
    c.rect(8, 4, 32, 8, BLUE)
    for k in range(4):
        y = 18 + k * 7
        c.line([(13, y), (22, y)], 2, DARK)
        c.line([(26, y), (35, y)], 2, RED)
    return c


def icon_airfoil():
    c = Canvas(48, 48)
    c.polygon(airfoil(3, 27, 42, t=0.16), BLUE)
    c.line(airfoil(3, 27, 42, t=0.16), 1.2, DARK, closed=True)
    return c


def planform(cx, cy, span, chord):
    # Half-ellipse leading edge and a straighter trailing edge, whole wing seen from above.
    le = arc(cx, cy, span / 2, chord * 0.55, math.pi, 2 * math.pi, 30)
    te = arc(cx, cy, span / 2, chord * 0.45, 0, math.pi, 30)
    return le + te


def icon_top_view():
    c = Canvas(48, 48)
    shape = planform(24, 24, 44, 24)
    c.polygon(shape, LIGHT)
    for k in range(1, 8):
        x = 2 + 44 * k / 8
        h = math.sqrt(max(0.0, 1 - ((x - 24) / 22) ** 2))
        c.line([(x, 24 - 13.2 * h), (x, 24 + 10.8 * h)], 1, BLUE)
    c.line(shape, 1.5, DARK, closed=True)
    return c


def icon_front_view():
    c = Canvas(48, 48)
    outer, inner = canopy_band(c, 24, 30, 22, 22, 6, BLUE)
    for k in (3, 10, 20, 30, 38, 45):
        p = inner[int(k * (len(inner) - 1) / 48)]
        c.line([p, (24, 44)], 0.8, DARK)
    c.disc(24, 44, 2.5, RED)
    return c


def icon_abc_lines():
    c = Canvas(48, 48)
    foil = airfoil(3, 14, 42, t=0.15)
    c.polygon(foil, LIGHT)
    c.line(foil, 1.2, DARK, closed=True)
    for x, col in ((9, RED), (18, GREEN), (28, BLUE)):
        c.line([(x, 18), (22, 45)], 2, col)
    return c


def icon_lines_morphing():
    c = Canvas(48, 48)
    outer, inner = canopy_band(c, 24, 26, 22, 20, 5, LIGHT)
    pts = []
    for k in range(7):
        x = 4 + k * 40 / 6
        y = 30 - 12 * math.sin(math.pi * k / 6)
        pts.append((x, y))
    c.line(pts, 2.5, ORANGE)
    for p in pts:
        c.line([p, (24, 45)], 0.8, DARK)
    return c


def icon_bridle():
    c = Canvas(48, 48)
    c.line([(3, 6), (45, 6)], 4, BLUE)
    tops = [4 + k * 40 / 7 for k in range(8)]
    mids = [(10, 22), (24, 22), (38, 22)]
    for i, x in enumerate(tops):
        m = mids[min(2, i * 3 // 8)]
        c.line([(x, 7), m], 1, DARK)
    for m in mids:
        c.line([m, (24, 36)], 1.5, DARK)
    c.line([(24, 36), (24, 44)], 3, RED)
    return c


def icon_billow():
    c = Canvas(48, 48)
    c.line([(8, 8), (8, 40)], 3, DARK)
    c.line([(40, 8), (40, 40)], 3, DARK)
    bulge = arc(24, 24, 16, 10, math.pi, 2 * math.pi, 30)
    bottom = [(40, 24), (8, 24)]
    c.polygon(bulge + bottom, LIGHT)
    c.line(bulge, 2, BLUE)
    c.line([(8, 24), (40, 24)], 1, RED)
    return c


def icon_diagonals():
    c = Canvas(48, 48)
    c.rect(4, 10, 40, 28, WHITE)
    for x in (4, 17, 30, 43):
        c.line([(x, 10), (x, 38)], 2, DARK)
    for x in (4, 30):
        c.polygon([(x, 38), (x + 13, 10), (x + 13, 20)], ORANGE)
    c.polygon([(30, 38), (17, 10), (17, 20)], ORANGE)
    return c


def icon_graphic_design():
    c = Canvas(48, 48)
    colours = [RED, WHITE, BLUE, YELLOW, BLUE, WHITE, RED]
    n = len(colours)
    for k, col in enumerate(colours):
        a0 = math.pi * (1.08 + 0.84 * k / n)
        a1 = math.pi * (1.08 + 0.84 * (k + 1) / n)
        outer = arc(24, 36, 22, 28, a0, a1, 6)
        inner = arc(24, 36, 12, 16, a1, a0, 6)
        c.polygon(outer + inner, col)
    outer = arc(24, 36, 22, 28, math.pi * 1.08, math.pi * 1.92, 30)
    inner = arc(24, 36, 12, 16, math.pi * 1.92, math.pi * 1.08, 30)
    c.line(outer + inner, 1.2, DARK, closed=True)
    return c


def icon_cfd():
    c = Canvas(48, 48)

    def pressure(x, y):
        t = max(0.0, min(1.0, (x - 4) / 40))
        return (int(230 - 180 * t), int(60 + 80 * t), int(40 + 190 * t), 255)

    foil = airfoil(5, 26, 38, t=0.15)
    c.polygon(foil, None, shade=pressure)
    c.line(foil, 1, DARK, closed=True)
    for k, y in enumerate((10, 16, 38, 44)):
        bump = -4 if y < 26 else 2
        pts = [(x, y + bump * math.exp(-((x - 18) / 10) ** 2)) for x in range(1, 48, 3)]
        c.line(pts, 1, BLUE)
    return c


def icon_side_view():
    c = Canvas(48, 48)
    foil = airfoil(4, 9, 40, t=0.14)
    c.polygon(foil, LIGHT)
    c.line(foil, 1, DARK, closed=True)
    for x in (8, 16, 26, 36):
        c.line([(x, 12), (20, 38)], 0.8, DARK)
    c.disc(20, 41, 4, RED)
    return c


def icon_cross_ports():
    c = Canvas(48, 48)
    foil = airfoil(2, 26, 44, t=0.2)
    c.polygon(foil, LIGHT)
    c.line(foil, 1, DARK, closed=True)
    for x in (12, 21, 30):
        c.polygon([(x, 30), (x + 6, 30), (x + 3, 22)], WHITE)
        c.line([(x, 30), (x + 6, 30), (x + 3, 22)], 1, BLUE, closed=True)
    return c


def icon_dxf():
    c = Canvas(48, 48)
    c.rect(4, 4, 40, 40, (20, 24, 30, 255))
    panel = [(9, 36), (12, 12), (36, 10), (39, 34)]
    c.line(panel, 1.5, (60, 220, 90, 255), closed=True)
    inner = [(12, 33), (14.5, 15), (33.5, 13.5), (36, 31.5)]
    c.line(inner, 1, YELLOW, closed=True)
    for p in panel:
        c.disc(p[0], p[1], 1.6, (0, 200, 230, 255))
    return c


def icon_misc():
    c = Canvas(48, 48)
    foil = airfoil(2, 24, 44, t=0.2)
    c.polygon(foil, LIGHT)
    c.line(foil, 1, DARK, closed=True)
    c.line([(4, 21), (10, 17), (18, 16)], 2.5, RED)
    c.line([(4, 26), (10, 29), (18, 29.5)], 2.5, RED)
    c.polygon([(30, 24), (44, 24), (44, 25), (30, 27)], ORANGE)
    return c


def icon_addits():
    c = Canvas(48, 48)
    for x in (6, 24, 42):
        c.line([(x, 6), (x, 42)], 2, DARK)
    for y in (16, 32):
        c.rect(6, y - 3, 36, 6, ORANGE)
        for x in (6, 24, 42):
            c.disc(x, y, 2.2, RED)
    return c


def picture_korvane():
    w, h = 360, 170
    c = Canvas(w, h)

    def sky(x, y):
        t = y / h
        return (int(90 + 120 * t), int(150 + 80 * t), int(230 + 20 * t), 255)

    c.polygon([(0, 0), (w, 0), (w, h), (0, h)], None, shade=sky)
    # hills
    hill = [(0, h)] + [(x, 138 - 14 * math.sin(x / 55.0) - 8 * math.sin(x / 23.0)) for x in range(0, w + 1, 6)] + [(w, h)]
    c.polygon(hill, (70, 140, 70, 255))
    # canopy: cells in alternating colours
    cx, cy = 180, 118
    n = 14
    for k in range(n):
        a0 = math.pi * (1.12 + 0.76 * k / n)
        a1 = math.pi * (1.12 + 0.76 * (k + 1) / n)
        outer = arc(cx, cy, 130, 95, a0, a1, 4)
        inner = arc(cx, cy, 112, 80, a1, a0, 4)
        c.polygon(outer + inner, (220, 60, 40, 255) if k % 2 else (250, 200, 40, 255))
    outer = arc(cx, cy, 130, 95, math.pi * 1.12, math.pi * 1.88, 40)
    inner = arc(cx, cy, 112, 80, math.pi * 1.88, math.pi * 1.12, 40)
    c.line(outer + inner, 1.2, DARK, closed=True)
    # lines to the pilot
    pilot = (cx, 150)
    inner_pts = arc(cx, cy, 112, 80, math.pi * 1.12, math.pi * 1.88, 14)
    for p in inner_pts:
        c.line([p, pilot], 0.6, DARK)
    c.disc(pilot[0], pilot[1] - 3, 3, DARK)
    c.polygon([(pilot[0] - 5, pilot[1]), (pilot[0] + 5, pilot[1]), (pilot[0] + 3, pilot[1] + 9), (pilot[0] - 3, pilot[1] + 9)], BLUE)
    return c


ICONS = {
    "general_data_2.png": icon_general_data,
    "airfoil_2.png": icon_airfoil,
    "top_view_2.png": icon_top_view,
    "front_view_2.png": icon_front_view,
    "abc_lines_2.png": icon_abc_lines,
    "lines_morphing_2.png": icon_lines_morphing,
    "bridle_2.png": icon_bridle,
    "billow_2.png": icon_billow,
    "diagonals_2.png": icon_diagonals,
    "graphic_design_2.png": icon_graphic_design,
    "cfd_2.png": icon_cfd,
    "side_view_2.png": icon_side_view,
    "cross_ports_2.png": icon_cross_ports,
    "dxf_2.png": icon_dxf,
    "misc_2.png": icon_misc,
    "addits.png": icon_addits,
    "korvane.png": picture_korvane,
}

if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")
    os.makedirs(out, exist_ok=True)
    for name, draw in ICONS.items():
        draw().save(os.path.join(out, name))
        print(name)
