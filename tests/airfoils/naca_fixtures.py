#!/usr/bin/env python3
"""Writes NACA 4-digit sections in the airfoil file layouts the importer reads.

Usage: naca_fixtures.py OUTDIR

For every fixture FILE it writes FILE and FILE.expected (the points the reader
must return, one "x y" per line, in the reader's order) and appends a line
"FILE LAYOUT" to OUTDIR/manifest.txt (LAYOUT: points, half, columns).
The expected points are built here from the closed-form section, independently
of the C++ reader, from the numbers exactly as they are written to the file.
"""
import math
import os
import sys


def naca4(code, n):
    """Upper and lower surface of a NACA 4-digit section, each from the leading
    edge to the trailing edge (n points, cosine spacing, closed trailing edge)."""
    m = int(code[0]) / 100.0
    p = int(code[1]) / 10.0
    t = int(code[2:]) / 100.0
    upper, lower = [], []
    for i in range(n):
        beta = math.pi * i / (n - 1)
        x = 0.5 * (1.0 - math.cos(beta))
        yt = 5.0 * t * (0.2969 * math.sqrt(x) - 0.1260 * x - 0.3516 * x ** 2
                        + 0.2843 * x ** 3 - 0.1036 * x ** 4)
        if m == 0.0:
            yc, dyc = 0.0, 0.0
        elif x < p:
            yc = m / p ** 2 * (2 * p * x - x * x)
            dyc = 2 * m / p ** 2 * (p - x)
        else:
            yc = m / (1 - p) ** 2 * ((1 - 2 * p) + 2 * p * x - x * x)
            dyc = 2 * m / (1 - p) ** 2 * (p - x)
        th = math.atan(dyc)
        upper.append((x - yt * math.sin(th), yc + yt * math.cos(th)))
        lower.append((x + yt * math.sin(th), yc - yt * math.cos(th)))
    return upper, lower


def naca4_vertical(code, n):
    """x, upper and lower ordinate at common x (thickness added vertically)."""
    m = int(code[0]) / 100.0
    p = int(code[1]) / 10.0
    t = int(code[2:]) / 100.0
    rows = []
    for i in range(n):
        x = 0.5 * (1.0 - math.cos(math.pi * i / (n - 1)))
        yt = 5.0 * t * (0.2969 * math.sqrt(x) - 0.1260 * x - 0.3516 * x ** 2
                        + 0.2843 * x ** 3 - 0.1036 * x ** 4)
        if m == 0.0:
            yc = 0.0
        elif x < p:
            yc = m / p ** 2 * (2 * p * x - x * x)
        else:
            yc = m / (1 - p) ** 2 * ((1 - 2 * p) + 2 * p * x - x * x)
        rows.append((x, yc + yt, yc - yt))
    return rows


def fmt(v, scale=1.0, decimals=6):
    s = "%.*f" % (decimals, v * scale)
    if s.startswith("-0.") and float(s) == 0.0:
        s = s[1:]
    return s


class Writer:
    def __init__(self, outdir):
        self.outdir = outdir
        self.manifest = []

    def write(self, name, text, expected, layout):
        with open(os.path.join(self.outdir, name), "w", newline="") as f:
            f.write(text)
        with open(os.path.join(self.outdir, name + ".expected"), "w") as f:
            for x, y in expected:
                f.write("%r %r\n" % (x, y))
        self.manifest.append("%s %s" % (name, layout))

    def close(self):
        with open(os.path.join(self.outdir, "manifest.txt"), "w") as f:
            f.write("\n".join(self.manifest) + "\n")


def selig(w, name, code, scale=1.0, header=True, sep=" ", comma=False, eol="\n"):
    upper, lower = naca4(code, 31)
    contour = list(reversed(upper)) + lower[1:]          # TE, upper, LE, lower, TE
    lines, expected = [], []
    if header:
        lines.append("NACA %s" % code)
    for x, y in contour:
        sx, sy = fmt(x, scale), fmt(y, scale)
        expected.append((float(sx), float(sy)))
        if comma:
            sx, sy = sx.replace(".", ","), sy.replace(".", ",")
        lines.append(sx + sep + sy)
    w.write(name, eol.join(lines) + eol, expected, "points")


def half(w, name, code, scale=1.0, headers=1):
    upper, _ = naca4(code, 31)
    lines = ["NACA %s half profile" % code] * headers
    lines.append(str(len(upper)))
    rows = []
    for x, y in upper:
        sx, sy = fmt(x, scale), fmt(y, scale)
        rows.append((float(sx), float(sy)))
        lines.append("  %s  %s" % (sx, sy))
    # The count line is no point; the surface is given from the leading edge
    # and mirrored: from the trailing edge to the leading edge, then back.
    expected = list(reversed(rows)) + [(x, -y) for x, y in rows[1:]]
    w.write(name, "\n".join(lines) + "\n", expected, "half")


def lednicer(w, name, code):
    upper, lower = naca4(code, 31)
    lines = ["NACA %s" % code, "%d. %d." % (len(upper), len(lower)), ""]
    up = [(float(fmt(x)), float(fmt(y))) for x, y in upper]
    lo = [(float(fmt(x)), float(fmt(y))) for x, y in lower]
    lines += ["%s %s" % (fmt(x), fmt(y)) for x, y in upper]
    lines.append("")
    lines += ["%s %s" % (fmt(x), fmt(y)) for x, y in lower]
    expected = list(reversed(up)) + lo[1:]
    w.write(name, "\n".join(lines) + "\n", expected, "half")


def columns(w, name, code, scale=1.0):
    rows = naca4_vertical(code, 31)
    lines = ["x  y-upper  y-lower"]
    vals = []
    for x, yu, yl in rows:
        sx, su, sl = fmt(x, scale), fmt(yu, scale), fmt(yl, scale)
        vals.append((float(sx), float(su), float(sl)))
        lines.append("%s\t%s\t%s" % (sx, su, sl))
    # From the last x back over the third column, then forward over the second.
    expected = [(x, yl) for x, _, yl in reversed(vals)] + [(x, yu) for x, yu, _ in vals]
    w.write(name, "\n".join(lines) + "\n", expected, "columns")


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    w = Writer(outdir)
    for code in ("0012", "2412"):
        selig(w, "naca%s_selig.dat" % code, code)
        selig(w, "naca%s_percent.txt" % code, code, scale=100.0)
        selig(w, "naca%s_comma_tab.dat" % code, code, sep="\t", comma=True, eol="\r\n")
        selig(w, "naca%s_noheader.dat" % code, code, header=False)
        columns(w, "naca%s_columns.dat" % code, code)
        columns(w, "naca%s_columns_percent.dat" % code, code, scale=100.0)
    half(w, "naca0012_half.dat", "0012")
    half(w, "naca0012_half_top.dat", "0012", headers=0)
    half(w, "naca0012_half_percent.dat", "0012", scale=100.0)
    half(w, "naca0015_half_3titles.dat", "0015", headers=3)
    lednicer(w, "naca2412_lednicer.dat", "2412")
    lednicer(w, "naca0012_lednicer.dat", "0012")
    w.close()


if __name__ == "__main__":
    main()
