#!/usr/bin/env python3
"""Independent reader of the spline editor's ".spl" files (big-endian data
stream). Prints the fields as JSON; exits 1 when the size does not fit."""
import json
import struct
import sys

data = open(sys.argv[1], "rb").read()
(length,) = struct.unpack_from(">I", data, 0)
pos = 4
if length == 0xFFFFFFFF:
    name, null = "", True
else:
    name, null = data[pos:pos + length].decode("utf-16-be"), False
    pos += length
count, knot_count, degree, order = struct.unpack_from(">4i", data, pos)
pos += 16
knots = list(struct.unpack_from(">300d", data, pos))
pos += 2400
pairs = list(struct.unpack_from(">120d", data, pos))
pos += 960
o1, o2, reserved = struct.unpack_from(">3d", data, pos)
pos += 24
name_bytes = 0 if null else length
json.dump({
    "size": len(data), "expected": 3404 + name_bytes, "end": pos,
    "name": name, "null": null, "count": count, "knot_count": knot_count,
    "degree": degree, "order": order, "knots": knots,
    "points": [pairs[4 * i:4 * i + 2] for i in range(30)],
    "second": [pairs[4 * i + 2:4 * i + 4] for i in range(30)],
    "o1": o1, "o2": o2, "reserved": reserved}, sys.stdout)
sys.exit(0 if len(data) == 3404 + name_bytes == pos else 1)
