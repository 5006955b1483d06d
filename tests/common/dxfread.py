"""Reads DXF drawings back with ezdxf and prints what they hold as JSON.

Usage: dxfread.py <file.dxf>      one drawing
       dxfread.py --serve         one drawing per path read from standard input,
                                  one line of JSON each (ezdxf is loaded once)
Output: {"errors": <audit errors>, "fixes": <audit fixes>,
         "entities": [{"type", "layer", "color", "start", "end"} | {"type", "layer", "insert",
                       "height", "text", "rotation"}]}
        or, in --serve mode, {"error": <why>} for a drawing that cannot be read.

The drawing is loaded by ezdxf's strict reader (a broken structure is an error, not
something to recover from) and then audited.
"""
import json
import sys

import ezdxf


def read(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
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
    return out


def main():
    if sys.argv[1:] == ["--serve"]:
        for line in sys.stdin:
            path = line.rstrip("\n")
            try:
                out = read(path)
            except Exception as exc:  # an unreadable drawing: said, and the next one read
                out = {"error": "%s: %s" % (type(exc).__name__, exc)}
            sys.stdout.write(json.dumps(out) + "\n")
            sys.stdout.flush()
        return
    print(json.dumps(read(sys.argv[1])))


if __name__ == "__main__":
    main()
