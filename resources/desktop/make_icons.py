#!/usr/bin/env python3
"""Draws the program's desktop icon (a rosette of fine lines on a light
rounded square) at the sizes of the desktop's icon theme, and writes them as
icons/<size>.png beside this script. Run from anywhere:

    python3 resources/desktop/make_icons.py

Only the Python standard library is used (the PNG writer of
resources/images/make_images.py).
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "images"))
import make_images  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256)
BACKGROUND = (246, 244, 236)
EDGE = (120, 128, 140)
INKS = ((40, 90, 170), (30, 140, 110), (180, 80, 50))


def rounded_square(x, y, radius=0.2, margin=0.04):
    """Distance-like test: inside the rounded square of the unit cell."""
    lo, hi = margin + radius, 1 - margin - radius
    dx = max(lo - x, 0, x - hi)
    dy = max(lo - y, 0, y - hi)
    return math.hypot(dx, dy) <= radius


def rosette_cover(size, samples):
    """How much each pixel is covered by the curves, per curve family."""
    n = size * samples
    cover = [[[0.0] * 3 for _ in range(n)] for _ in range(n)]
    line = max(0.8, n / 150.0)  # the lines' half width in samples
    for family, (big, small, arm, scale) in enumerate(((7, 2, 1.6, 0.40), (9, 2, 1.2, 0.30), (5, 1, 0.8, 0.18))):
        steps = 6000
        for i in range(steps):
            t = 2 * math.pi * small * i / steps * 2
            r = big + small
            x = r * math.cos(t) - arm * small * math.cos(r / small * t)
            y = r * math.sin(t) - arm * small * math.sin(r / small * t)
            extent = r + arm * small
            px = (0.5 + scale * x / extent) * n
            py = (0.5 + scale * y / extent) * n
            for yy in range(int(py - line), int(py + line) + 1):
                for xx in range(int(px - line), int(px + line) + 1):
                    if 0 <= xx < n and 0 <= yy < n and math.hypot(xx + 0.5 - px, yy + 0.5 - py) <= line:
                        cover[yy][xx][family] = 1.0
    return cover


def icon(size):
    samples = 4 if size <= 64 else 2
    n = size * samples
    cover = rosette_cover(size, samples)
    pixels = []
    for j in range(size):
        for i in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(samples):
                for si in range(samples):
                    x = (i * samples + si + 0.5) / n
                    y = (j * samples + sj + 0.5) / n
                    if not rounded_square(x, y):
                        continue
                    colour = list(BACKGROUND)
                    if not rounded_square(x, y, 0.2 - 0.02, 0.06):
                        colour = list(EDGE)
                    for family in range(3):
                        if cover[j * samples + sj][i * samples + si][family] > 0:
                            colour = list(INKS[family])
                    for k in range(3):
                        acc[k] += colour[k]
                    acc[3] += 255
            count = samples * samples
            if acc[3] == 0:
                pixels.append((0, 0, 0, 0))
            else:
                covered = acc[3] / 255
                pixels.append((acc[0] / covered, acc[1] / covered, acc[2] / covered, acc[3] / count))
    return pixels


def main():
    out = os.path.join(HERE, "icons")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        make_images.write_buffer(os.path.join(out, "%d.png" % size), size, size, icon(size))


if __name__ == "__main__":
    main()
