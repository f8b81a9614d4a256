#!/usr/bin/env python3
"""Writes scaletool's icon: a blade on a blue tile with an enlarging arrow.

Usage: make_icon.py OUTPUT.ico
The picture is drawn from shapes at each size, so no image file is kept.
"""
import struct
import sys


def inside_rounded(x, y, n, r):
    cx = min(max(x, r), n - 1 - r)
    cy = min(max(y, r), n - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def dist_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    qx, qy = ax + t * dx, ay + t * dy
    return ((px - qx) ** 2 + (py - qy) ** 2) ** 0.5


def pixel(x, y, n):
    """Colour (r, g, b, a) of pixel x, y (top-down) of an n x n icon."""
    s = n / 32.0
    fx, fy = x + 0.5, y + 0.5
    if not inside_rounded(x, y, n, max(2, int(5 * s))):
        return (0, 0, 0, 0)
    # blade from the lower left to the upper right, with a guard and a grip
    if dist_to_segment(fx, fy, 9 * s, 23 * s, 25 * s, 7 * s) < 2.2 * s:
        return (236, 240, 248, 255)
    if dist_to_segment(fx, fy, 6 * s, 17 * s, 15 * s, 26 * s) < 1.6 * s:
        return (214, 170, 40, 255)
    if dist_to_segment(fx, fy, 4 * s, 28 * s, 9 * s, 23 * s) < 1.8 * s:
        return (120, 70, 30, 255)
    # enlarging arrow in the upper left corner
    if dist_to_segment(fx, fy, 5 * s, 12 * s, 12 * s, 5 * s) < 1.2 * s:
        return (255, 210, 60, 255)
    if dist_to_segment(fx, fy, 12 * s, 5 * s, 7 * s, 5 * s) < 1.2 * s or \
       dist_to_segment(fx, fy, 12 * s, 5 * s, 12 * s, 10 * s) < 1.2 * s:
        return (255, 210, 60, 255)
    shade = int(60 + 80 * (y / float(n)))
    return (30, 60 + shade // 3, 120 + shade // 2, 255)


def image(n):
    rows = []
    for y in range(n - 1, -1, -1):  # bottom-up rows
        row = b""
        for x in range(n):
            r, g, b, a = pixel(x, y, n)
            row += bytes((b, g, r, a))
        rows.append(row)
    xor = b"".join(rows)
    mask_stride = ((n + 31) // 32) * 4
    mask = b""
    for y in range(n - 1, -1, -1):
        bits = bytearray(mask_stride)
        for x in range(n):
            if pixel(x, y, n)[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def main():
    sizes = [16, 32, 48]
    images = [image(n) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
