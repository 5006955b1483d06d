"""Reads a planform drawing back with ezdxf and prints what it holds as JSON.

Usage: flatshapecheck.py <file.dxf>
Output: {"errors": <audit errors>, "other": <entities besides LINE and TEXT>,
         "layers": {<layer>: {"lines": [[x1, y1, x2, y2, colour], ...],
                              "texts": [[text, x, y, height], ...]}}}
"""
import json
import sys

import ezdxf


def main():
    doc = ezdxf.readfile(sys.argv[1])   # strict: a broken structure is an error
    auditor = doc.audit()
    layers = {}
    other = 0
    for e in doc.modelspace():
        layer = layers.setdefault(e.dxf.layer, {"lines": [], "texts": []})
        if e.dxftype() == "LINE":
            s, t = e.dxf.start, e.dxf.end
            layer["lines"].append([s.x, s.y, t.x, t.y, e.dxf.color])
        elif e.dxftype() == "TEXT":
            p = e.dxf.insert
            layer["texts"].append([e.dxf.text, p.x, p.y, e.dxf.height])
        else:
            other += 1
    print(json.dumps({"errors": len(auditor.errors), "other": other, "layers": layers}))


if __name__ == "__main__":
    main()
