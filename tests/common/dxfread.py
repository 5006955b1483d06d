"""Reads a DXF drawing back with ezdxf and prints what it holds as JSON.

Usage: dxfread.py <file.dxf>
Output: {"errors": <audit errors>, "fixes": <audit fixes>,
         "entities": [{"type", "layer", "color", "start", "end"} | {"type", "layer", "insert",
                       "height", "text", "rotation"}]}
"""
import json
import sys

import ezdxf
from ezdxf import recover


def main():
    doc, auditor = recover.readfile(sys.argv[1])
    out = {"errors": len(auditor.errors), "fixes": len(auditor.fixes), "entities": []}
    for e in doc.modelspace():
        t = e.dxftype()
        item = {"type": t, "layer": e.dxf.layer, "color": e.dxf.get("color", 256)}
        if t == "LINE":
            item["start"] = list(e.dxf.start)
            item["end"] = list(e.dxf.end)
        elif t == "TEXT":
            item["insert"] = list(e.dxf.insert)
            item["height"] = e.dxf.height
            item["text"] = e.dxf.text
            item["rotation"] = e.dxf.rotation
        out["entities"].append(item)
    print(json.dumps(out))


if __name__ == "__main__":
    main()
