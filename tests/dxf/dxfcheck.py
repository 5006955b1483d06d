"""Reads DXF drawings back with ezdxf and prints, per file, what they hold as JSON.

Usage: dxfcheck.py <file.dxf>...
Output: {<file>: {"errors": <audit errors>, "lines": <LINE count>, "texts": <TEXT count>,
                  "other": <other entities>, "finite": <every coordinate finite>}}
"""
import json
import math
import sys

from ezdxf import recover


def check(path):
    doc, auditor = recover.readfile(path)
    out = {"errors": len(auditor.errors), "lines": 0, "texts": 0, "other": 0, "finite": True}
    for e in doc.modelspace():
        t = e.dxftype()
        if t == "LINE":
            out["lines"] += 1
            points = [e.dxf.start, e.dxf.end]
        elif t == "TEXT":
            out["texts"] += 1
            points = [e.dxf.insert]
        else:
            out["other"] += 1
            points = []
        for p in points:
            if not all(math.isfinite(c) for c in p):
                out["finite"] = False
    return out


def main():
    result = {}
    for path in sys.argv[1:]:
        try:
            result[path] = check(path)
        except Exception as exc:  # unreadable drawing
            result[path] = {"error": str(exc)}
    print(json.dumps(result))


if __name__ == "__main__":
    main()
