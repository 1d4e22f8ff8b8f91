#!/usr/bin/env python3
"""Draws the drone pictures of the garage thumbnails and the new-drone offer.

content/ui/drones/drone_N.png: a 128x128 top view of drone N (body in the drone's colour,
crossed arms, four rotors), on a transparent background. The colours match the showcase models
of the main menu (content/scenes/parts/60_main_menu.json).

Usage: tools/make_drone_icons.py
"""
import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "ui" / "drones"
SIZE = 128
COLOURS = [
    (0.55, 0.58, 0.62), (0.25, 0.45, 0.75), (0.30, 0.62, 0.32),
    (0.78, 0.45, 0.18), (0.62, 0.25, 0.65), (0.80, 0.20, 0.20),
]


def png(pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def draw(colour):
    c = SIZE / 2
    body = tuple(int(255 * v) for v in colour)
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            px, py = x + 0.5 - c, y + 0.5 - c
            rgba = (0, 0, 0, 0)
            # arms along the diagonals
            if min(abs(px - py), abs(px + py)) < 5 and max(abs(px), abs(py)) < 44:
                rgba = (30, 30, 34, 255)
            for sx in (-1, 1):
                for sy in (-1, 1):
                    d = math.hypot(px - sx * 38, py - sy * 38)
                    if d < 20:
                        rgba = (20, 20, 22, 255) if d > 17 else (60, 62, 68, 200)
            if math.hypot(px, py) < 22:
                shade = 1.0 - 0.35 * (math.hypot(px + 8, py + 8) / 30)
                rgba = tuple(max(0, min(255, int(v * shade))) for v in body) + (255,)
            row.extend(rgba)
        rows.append(row)
    return png(rows)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for i, colour in enumerate(COLOURS):
        (OUT / f"drone_{i}.png").write_bytes(draw(colour))


if __name__ == "__main__":
    main()
