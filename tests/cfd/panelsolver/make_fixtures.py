#!/usr/bin/env python3
"""Derives the bad-input fixtures of the panel solver from small.inp (a valid
three-section wing with two wake panels): each fixture changes one thing.
Run from this folder: python3 make_fixtures.py ../data/panelsolver"""
import re
import sys

folder = sys.argv[1]
base = open(f"{folder}/small.inp", encoding="ascii").read()
lines = base.split("\n")


def index_of(prefix):
    return next(i for i, l in enumerate(lines) if l.startswith(prefix))


def panel_line(k):
    return next(i for i, l in enumerate(lines) if l.endswith(f"panelID: {k} "))


def node_line(k):
    return next(i for i, l in enumerate(lines) if l.endswith(f"node ID: {k} "))


def with_line(i, text):
    out = list(lines)
    out[i] = text
    return "\n".join(out)


def without_line(i):
    out = list(lines)
    del out[i]
    return "\n".join(out)


def panel(k, numbers):
    return " " + "    ".join(str(n) for n in numbers) + f"  panelID: {k} "


def panel_numbers(line):
    return [int(t) for t in line.split("panelID")[0].split()]


def without_panel(k):
    """The mesh without panel k, the later panels renumbered as its count says."""
    out = []
    number = 0
    for i, l in enumerate(lines):
        if l.startswith("PANELS"):
            out.append(f"PANELS {int(l.split()[1]) - 1}   ")
        elif "panelID:" in l:
            if l.endswith(f"panelID: {k} "):
                continue
            values = panel_numbers(l)
            for c in range(5, 9):
                values[c] = 0 if values[c] == k else values[c] - (values[c] > k)
            number += 1
            out.append(panel(number, values))
        else:
            out.append(l)
    return "\n".join(out)


def twice(offset):
    """The mesh and a copy of it moved up by offset, written to 12 decimals."""
    first_node, first_panel = index_of("NODES"), index_of("PANELS")
    nodes = [l for l in lines if "node ID:" in l]
    panels = [l for l in lines if "panelID:" in l]
    out = lines[:first_node] + [f"NODES {2 * len(nodes)} "] + nodes
    for k, l in enumerate(nodes):
        x, y, z = (float(v) for v in l.split()[:3])
        out.append(f" {x:.12f}   {y:.12f}   {z + offset:.12f}      node ID: {len(nodes) + k + 1} ")
    out += lines[first_node + 1 + len(nodes):first_panel] + [f"PANELS {2 * len(panels)}   "] + panels
    for k, l in enumerate(panels):
        values = panel_numbers(l)
        shifted = [values[0]] + [v + len(nodes) if v else 0 for v in values[1:5]] + \
                  [v + len(panels) if v else 0 for v in values[5:9]]
        out.append(panel(len(panels) + k + 1, shifted))
    return "\n".join(out + lines[first_panel + 1 + len(panels):])


fixtures = {
    "empty": "",
    "nodes_short": without_line(node_line(21)),
    "panels_short": without_line(panel_line(14)),
    "panels_extra": with_line(index_of("PANELS"), "PANELS 13   "),
    "node_id_zero": with_line(panel_line(3), panel(3, [1, 3, 9, 0, 4, 2, 9, 4, 0])),
    "node_id_high": with_line(panel_line(3), panel(3, [1, 3, 9, 22, 4, 2, 9, 4, 0])),
    "neighbour_high": with_line(panel_line(3), panel(3, [1, 3, 9, 10, 4, 2, 9, 15, 0])),
    "repeated_node": with_line(panel_line(3), panel(3, [1, 3, 9, 9, 4, 2, 9, 4, 0])),
    "collinear_triangle": with_line(panel_line(3), panel(3, [2, 1, 7, 13, 0, 2, 9, 4, 0])),
    "flipped_panel": with_line(panel_line(3), panel(3, [1, 3, 4, 10, 9, 2, 9, 4, 0])),
    "unknown_type": with_line(panel_line(3), panel(3, [3, 3, 9, 10, 4, 2, 9, 4, 0])),
    "bad_number": with_line(node_line(5), " 0.25x0000   -1.500000   -0.074259      node ID: 5 "),
    "nan_coordinate": with_line(node_line(5), " nan   -1.500000   -0.074259      node ID: 5 "),
    "no_cases": "\n".join(l for i, l in enumerate(lines)
                          if not (index_of("CASE_NUM") <= i <= index_of("CASE_NUM") + 2)),
    "few_angles": with_line(index_of("CASE_NUM"), "CASE_NUM   3  "),
    "zero_surface": with_line(index_of("SURFACE"), "SURFACE 0.000000    "),
    "method_doublet": with_line(index_of("METHOD"), "METHOD 1 "),
    "wake_off_edge": with_line(panel_line(13), panel(13, [10, 7, 1, 19, 20, 2, 5, 0, 0])),
    "panel_missing": without_panel(3),
    "surface_twice": twice(1e-9),
    "node_far_away": with_line(node_line(5), " 0.250000   1e300   -0.074259      node ID: 5 "),
    "flat_surface": "\n".join(
        re.sub(r"^ (\S+)   (\S+)   \S+      node ID", r" \1   \2   0.000000      node ID", l)
        for l in lines),
}

for name, text in fixtures.items():
    assert text != base or name == "empty", name
    with open(f"{folder}/{name}.inp", "w", encoding="ascii", newline="\n") as f:
        f.write(text)
