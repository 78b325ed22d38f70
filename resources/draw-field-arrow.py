#!/usr/bin/env python3
"""Draws images/field-arrow.png, the gateways' arrow icon: a red arrow pointing down with a dark
outline, 16 x 16 pixels, antialiased by 8 x 8 supersampling. Only the standard library is used."""
import os
import struct
import zlib

SIZE = 16
SAMPLES = 8

# The arrow as a polygon in pixel units: a shaft and a head pointing down.
ARROW = [(5.5, 1.5), (10.5, 1.5), (10.5, 7.5), (14.0, 7.5), (8.0, 14.5), (2.0, 7.5), (5.5, 7.5)]
FILL = (224, 40, 32)
OUTLINE = (90, 12, 10)


def inside(poly, x, y):
    hit = False
    j = len(poly) - 1
    for i, (xi, yi) in enumerate(poly):
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def distance_to_edge(poly, x, y):
    best = float("inf")
    for i, (x1, y1) in enumerate(poly):
        x2, y2 = poly[(i + 1) % len(poly)]
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        px, py = x1 + t * dx, y1 + t * dy
        best = min(best, ((x - px) ** 2 + (y - py) ** 2) ** 0.5)
    return best


def pixel(x, y):
    covered = outlined = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            px = x + (sx + 0.5) / SAMPLES
            py = y + (sy + 0.5) / SAMPLES
            if inside(ARROW, px, py):
                covered += 1
                if distance_to_edge(ARROW, px, py) < 1.0:
                    outlined += 1
    if covered == 0:
        return (0, 0, 0, 0)
    share = outlined / covered
    colour = [round(f * (1 - share) + o * share) for f, o in zip(FILL, OUTLINE)]
    return (*colour, round(255 * covered / (SAMPLES * SAMPLES)))


def png(rows):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images", "field-arrow.png")
    with open(target, "wb") as out:
        out.write(png(rows))
