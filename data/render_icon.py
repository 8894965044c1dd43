#!/usr/bin/env python3
"""Draws markstow.png (64 x 64) from the shapes of markstow.svg; with a size
(render_icon.py OUT SIZE), the icon at that size, as desktops want one per size.

Qt here has no SVG module, so the program and the 64x64 icon use this PNG. Only
the standard library is used: each shape is a distance function, sampled 4 x 4
times per pixel for smooth edges. Run it again after changing markstow.svg.
"""
import math
import struct
import sys
import zlib

SIZE = 64
SAMPLES = 4


def rounded_rect(px, py, cx, cy, hx, hy, r):
    qx = abs(px - cx) - (hx - r)
    qy = abs(py - cy) - (hy - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def rotated(px, py, degrees, cx=32.0, cy=32.0):
    # Into the frame of an SVG rotate(degrees cx cy) group.
    a = math.radians(-degrees)
    dx, dy = px - cx, py - cy
    return cx + dx * math.cos(a) - dy * math.sin(a), cy + dx * math.sin(a) + dy * math.cos(a)


def inside_polygon(px, py, points):
    inside = False
    for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def segment_distance(px, py, a, b):
    (ax, ay), (bx, by) = a, b
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - ax - t * vx, py - ay - t * vy)


RIBBON = [(39.0, 4.0), (53.0, 4.0), (53.0, 29.0), (46.0, 22.5), (39.0, 29.0)]


def layers(px, py):
    """The colours covering one sample point, bottom first, as (r, g, b)."""
    if rounded_rect(px, py, 32, 32, 28, 28, 10) <= 0:
        yield (0x2F, 0x6D, 0xB5)
    lx, ly = rotated(px, py, -45)
    for cx in (22.5, 41.5):
        if abs(rounded_rect(lx, ly, cx, 32, 12.5, 7, 7)) <= 2.5:
            yield (0xFF, 0xFF, 0xFF)
    edge = min(segment_distance(px, py, a, b) for a, b in zip(RIBBON, RIBBON[1:] + RIBBON[:1]))
    if inside_polygon(px, py, RIBBON) or edge <= 0.75:
        yield (0x8F, 0x1F, 0x1A) if edge <= 0.75 else (0xE0, 0x40, 0x3A)


def pixel(x, y):
    # The shapes are drawn on a 64-unit grid, whatever the icon's size.
    scale = 64.0 / SIZE
    r = g = b = a = 0.0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            colour = None
            for colour in layers((x + (sx + 0.5) / SAMPLES) * scale, (y + (sy + 0.5) / SAMPLES) * scale):
                pass
            if colour is not None:
                r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
    n = SAMPLES * SAMPLES
    if a == 0:
        return bytes(4)
    return bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    global SIZE
    out = sys.argv[1] if len(sys.argv) > 1 else "markstow.png"
    if len(sys.argv) > 2:
        SIZE = int(sys.argv[2])
    rows = [b"".join(pixel(x, y) for x in range(SIZE)) for y in range(SIZE)]
    with open(out, "wb") as f:
        f.write(png(rows))


if __name__ == "__main__":
    main()
