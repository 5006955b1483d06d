#!/usr/bin/env python3
"""Draws the three image buttons of the 3D view's tool row (32 x 32 RGBA PNG).

Standard library only; run it again after changing a drawing. The PNG files are
kept in the repository (images/).
"""
import math
import os
import struct
import zlib

N = 32
SS = 4


def write_png(path, px):
    raw = b"".join(b"\x00" + bytes(px[y * N * 4:(y + 1) * N * 4]) for y in range(N))
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(shader):
    """shader(x, y) in 0..1 -> (r, g, b, a) or None, supersampled."""
    px = []
    for y in range(N):
        for x in range(N):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    c = shader((x + (sx + 0.5) / SS) / N, (y + (sy + 0.5) / SS) / N)
                    if c:
                        a = c[3] / 255.0
                        for i in range(3):
                            acc[i] += c[i] * a
                        acc[3] += a
            n = SS * SS
            a = acc[3] / n
            if a > 0:
                px += [int(acc[i] / acc[3] + 0.5) for i in range(3)] + [int(a * 255 + 0.5)]
            else:
                px += [0, 0, 0, 0]
    return px


def colours(x, y):
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    if r > 0.46:
        return None
    h = (math.atan2(dy, dx) / (2 * math.pi)) % 1.0
    seg = int(h * 6)
    wheel = [(230, 40, 40), (240, 200, 30), (60, 190, 60), (40, 190, 220), (50, 70, 220), (200, 50, 200)]
    c = wheel[seg]
    if r < 0.16:
        c = (250, 250, 250)
    return c + (255,)


def inflate(x, y):
    # a canopy arc, billowed between ribs
    cx, cy = 0.5, 1.05
    r = math.hypot(x - cx, y - cy)
    ang = math.atan2(x - cx, cy - y)
    bulge = 0.035 * abs(math.sin(ang * 14))
    if 0.62 - bulge < r < 0.80 + bulge * 0.3 and abs(ang) < 0.95:
        return (40, 110, 220, 255)
    return None


def ghost(x, y):
    # a see-through wing with its ribs
    cx, cy = 0.5, 1.05
    r = math.hypot(x - cx, y - cy)
    ang = math.atan2(x - cx, cy - y)
    if abs(ang) < 0.95 and 0.60 < r < 0.82:
        k = (ang + 0.95) / (1.9 / 8)
        if abs(k - round(k)) < 0.09:
            return (40, 230, 230, 255)
        if r < 0.63 or r > 0.79:
            return (230, 230, 230, 255)
        return (200, 200, 255, 90)
    return None


here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")
os.makedirs(here, exist_ok=True)
write_png(os.path.join(here, "color_settings.png"), render(colours))
write_png(os.path.join(here, "inflate.png"), render(inflate))
write_png(os.path.join(here, "Ghost_view.png"), render(ghost))
