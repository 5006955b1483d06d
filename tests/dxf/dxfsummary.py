"""Reads a DXF drawing back with ezdxf and prints a summary as JSON.

Usage: dxfsummary.py <file.dxf> <layer whose entities are listed>...
Output: {"errors", "layers": {layer: {"lines", "texts", "colors"}},
         "mirror": {layer: number of entities that are not the mirror (y negated) of
                    the entity 'group' places before them, see below},
         "entities": [entities of the listed layers]}
The mesh layer "Equilines" is written in groups of eight lines, the second four the
first four mirrored; every other layer in pairs.
"""
import json
import math
import sys

from ezdxf import recover


def mirrored(a, b):
    sa, ea = a.dxf.start, a.dxf.end
    sb, eb = b.dxf.start, b.dxf.end
    def same(p, q):
        return abs(p[0] - q[0]) < 1e-4 and abs(p[1] + q[1]) < 1e-4 and abs(p[2] - q[2]) < 1e-4
    return same(sa, sb) and same(ea, eb)


def main():
    doc, auditor = recover.readfile(sys.argv[1])
    listed = set(sys.argv[2:])
    layers = {}
    per_layer = {}
    entities = []
    finite = True
    for e in doc.modelspace():
        t = e.dxftype()
        name = e.dxf.layer
        info = layers.setdefault(name, {"lines": 0, "texts": 0, "colors": []})
        color = e.dxf.get("color", 256)
        if color not in info["colors"]:
            info["colors"].append(color)
        if t == "LINE":
            info["lines"] += 1
            per_layer.setdefault(name, []).append(e)
            for v in list(e.dxf.start) + list(e.dxf.end):
                finite = finite and math.isfinite(v)
        elif t == "TEXT":
            info["texts"] += 1
        if name in listed:
            item = {"type": t, "layer": name, "color": color}
            if t == "LINE":
                item["start"] = list(e.dxf.start)
                item["end"] = list(e.dxf.end)
            elif t == "TEXT":
                item["insert"] = list(e.dxf.insert)
                item["text"] = e.dxf.text
                item["rotation"] = e.dxf.rotation
            entities.append(item)
    mirror = {}
    for name, lines in per_layer.items():
        bad = 0
        half = 4 if name == "Equilines" else 1
        group = 2 * half
        if len(lines) % group:
            bad += 1
        for g in range(0, len(lines) - group + 1, group):
            for k in range(half):
                if not mirrored(lines[g + k], lines[g + half + k]):
                    bad += 1
        mirror[name] = bad
    print(json.dumps({"errors": len(auditor.errors), "finite": finite, "layers": layers, "mirror": mirror,
                      "entities": entities}))


if __name__ == "__main__":
    main()
