#!/usr/bin/env python3
"""Draws the program's icon (olvenix.png, 64x64): a coin on the menu bar's blue.

Run from this folder to make the file again; it needs nothing beyond Python itself."""
import math
import struct
import zlib

SIZE = 64
BLUE = (128, 128, 255)
DARK = (64, 64, 160)
ORANGE = (255, 128, 0)
LIGHT = (255, 192, 128)
WHITE = (255, 255, 255)


def pixel(x, y):
    cx = cy = (SIZE - 1) / 2
    # Rounded square background.
    r = 12
    dx = max(abs(x - cx) - (SIZE / 2 - r), 0)
    dy = max(abs(y - cy) - (SIZE / 2 - r), 0)
    if math.hypot(dx, dy) > r:
        return (0, 0, 0, 0)
    d = math.hypot(x - cx, y - cy)
    if d <= 22:
        if d >= 19:
            return ORANGE + (255,)
        if 10 <= d <= 14:  # the ring of the "O"
            return ORANGE + (255,)
        return LIGHT + (255,)
    if math.hypot(dx, dy) > r - 2:
        return DARK + (255,)
    return BLUE + (255,)


def png(path):
    rows = b""
    for y in range(SIZE):
        rows += b"\x00" + b"".join(struct.pack("BBBB", *pixel(x, y)) for x in range(SIZE))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    png("olvenix.png")
