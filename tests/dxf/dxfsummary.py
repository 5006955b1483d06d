"""Reads a DXF drawing back with ezdxf and prints a summary as JSON.

Usage: dxfsummary.py <file.dxf> <layer whose entities are listed>...
       dxfsummary.py --serve   one drawing per line of standard input, a JSON array
                               [<file.dxf>, <listed layer>...]; one line of JSON out
                               each, {"error": <why>} for one that cannot be read
                               (ezdxf is loaded once)
Output: {"errors", "layers": {layer: {"lines", "texts", "colors"}},
         "mirror": {layer: number of entities that are not the mirror (y negated) of
                    the entity 'group' places before them, see below},
         "entities": [entities of the listed layers]}
The mesh layer "Equilines" is written in groups of eight lines, the second four the
first four mirrored; every other layer in pairs.
The drawing is loaded by ezdxf's strict reader (a broken structure is an error, not
something to recover from) and then audited.
"""
import json
import math
import sys

import ezdxf


def mirrored(a, b):
    sa, ea = a.dxf.start, a.dxf.end
    sb, eb = b.dxf.start, b.dxf.end
    def same(p, q):
        return abs(p[0] - q[0]) < 1e-4 and abs(p[1] + q[1]) < 1e-4 and abs(p[2] - q[2]) < 1e-4
    return same(sa, sb) and same(ea, eb)


def summary(path, listed):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    listed = set(listed)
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
    return {"errors": len(auditor.errors), "finite": finite, "layers": layers, "mirror": mirror,
            "entities": entities}


def main():
    if sys.argv[1:] == ["--serve"]:
        for line in sys.stdin:
            try:
                request = json.loads(line)
                out = summary(request[0], request[1:])
            except Exception as exc:  # an unreadable drawing: said, and the next one read
                out = {"error": "%s: %s" % (type(exc).__name__, exc)}
            sys.stdout.write(json.dumps(out) + "\n")
            sys.stdout.flush()
        return
    print(json.dumps(summary(sys.argv[1], sys.argv[2:])))


if __name__ == "__main__":
    main()
