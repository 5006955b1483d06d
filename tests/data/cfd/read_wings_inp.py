#!/usr/bin/env python3
"""Independent reader of a solver input file "wings.inp" for the CFD tests.

Usage: read_wings_inp.py <wings.inp> <wings_inp_lines.tsv>

Checks the file against the line table (fixed lines exactly, filled lines by
their pattern) and prints a JSON summary: the filled-in values, the nodes and
the panels as the file states them, and every fault found.
"""
import json
import re
import sys

NUMBER = {"real": r"(-?\d+\.\d{6})", "int": r"(-?\d+)"}


def load_table(path):
    table = {}
    with open(path, encoding="ascii") as f:
        for row in f:
            if row.startswith("#") or not row.strip():
                continue
            number, length, text = row.rstrip("\n").split("\t", 2)
            assert text[0] == '"' and text[-1] == '"', row
            table[int(number)] = (int(length), text[1:-1])
    return table


def pattern(template, kinds):
    """A regular expression of a table line whose %N are filled in."""
    parts = re.split(r"%(\d+)", template)
    out = ""
    for k, part in enumerate(parts):
        if k % 2 == 0:
            out += re.escape(part)
        else:
            out += NUMBER[kinds[int(part) - 1]]
    return re.compile("^" + out + "$")


def main():
    data = open(sys.argv[1], "rb").read()
    table = load_table(sys.argv[2])
    faults = []
    if b"\r" in data:
        faults.append("carriage return in the file")
    if data.endswith(b"\n"):
        faults.append("line feed after the last line")
    lines = data.decode("ascii").split("\n")

    filled = {6: ("AIRSPEED", "real"), 25: ("WINGSPAN", "real"), 27: ("MAC", "real"),
              30: ("SURFACE", "real"), 56: ("VELORDER", "int"), 83: ("NODES", "int")}
    values = {}
    for number in range(1, 84):
        length, text = table[number]
        if len(text) != length:
            faults.append("table line %d has length %d, not %d" % (number, len(text), length))
        line = lines[number - 1] if number - 1 < len(lines) else None
        if number in filled:
            name, kind = filled[number]
            m = pattern(text, [kind]).match(line or "")
            if not m:
                faults.append("line %d %r does not match %r" % (number, line, text))
                continue
            values[name] = float(m.group(1)) if kind == "real" else int(m.group(1))
        elif line != text:
            faults.append("line %d is %r, not %r" % (number, line, text))

    node_re = pattern(table[84][1], ["real", "real", "real", "int"])
    panel_re = pattern(table[87][1], ["int"] * 10)
    count = values.get("NODES", 0)
    at = 83
    nodes = []
    for k in range(count):
        m = node_re.match(lines[at + k]) if at + k < len(lines) else None
        if not m:
            faults.append("node line %d malformed" % (at + k + 1))
            break
        nodes.append([int(m.group(4)), float(m.group(1)), float(m.group(2)), float(m.group(3))])
    at += count
    if lines[at] != table[85][1]:
        faults.append("line %d is %r, not the panel header" % (at + 1, lines[at]))
    m = pattern(table[86][1], ["int"]).match(lines[at + 1])
    panel_count = int(m.group(1)) if m else 0
    if not m:
        faults.append("panel count line %r malformed" % lines[at + 1])
    at += 2
    panels = []
    for k in range(panel_count):
        m = panel_re.match(lines[at + k]) if at + k < len(lines) else None
        if not m:
            faults.append("panel line %d malformed: %r" % (at + k + 1, lines[at + k]))
            break
        panels.append([int(g) for g in m.groups()])
    at += panel_count
    if at != len(lines) - 1 or lines[at] != table[88][1]:
        faults.append("the file does not end with the end line right after the panels")
    print(json.dumps({"values": values, "nodes": nodes, "panels": panels, "faults": faults}))


if __name__ == "__main__":
    main()
