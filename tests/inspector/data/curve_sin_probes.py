#!/usr/bin/env python3
"""Probe points of a sine wave laid on a circle, worked out from the wave's
own formula (not from the program).

A sine curve of frequency F and amplitude A on a base circle of radius R
about the origin, running counter-clockwise from angle 0: its wave value
y = sin(2 pi F s) at the circle's parameter s is laid along the circle's
normal, which points to the centre, so the curve point is

    (R - A sin(2 pi F s)) * (cos 2 pi s, sin 2 pi s).

usage: curve_sin_probes.py R A F [F_OLD]

Prints "on x y" for points of the curve at least 7 from the base circle
(where the wave is near its peaks and troughs), "off x y" for points of the
curve of frequency F_OLD that lie at least 5 from the curve of frequency F
and from the base circle, and "click x y" for one outer peak on the right
half (a place to click the curve)."""
import math
import sys


def point(r, a, f, s):
    rho = r - a * math.sin(2 * math.pi * f * s)
    return (rho * math.cos(2 * math.pi * s), rho * math.sin(2 * math.pi * s))


def dense(r, a, f, n=20000):
    return [point(r, a, f, k / n) for k in range(n)]


def nearest(curve, p):
    return min(math.hypot(p[0] - q[0], p[1] - q[1]) for q in curve)


def main():
    r, a, f = (float(v) for v in sys.argv[1:4])
    old = float(sys.argv[4]) if len(sys.argv) > 4 else None
    # Eight probes per wave, at the quarter waves either side of each peak.
    for k in range(int(round(8 * f))):
        s = (k + 0.5) / (8 * f)
        p = point(r, a, f, s)
        if abs(math.hypot(*p) - r) >= 7:
            print("on %.4f %.4f" % p)
    # The outer peak nearest to angle 0 on the right half: sin = -1.
    s = 0.75 / f
    print("click %.4f %.4f" % point(r, a, f, s))
    if old is None:
        return
    curve = dense(r, a, f)
    for k in range(int(round(8 * old))):
        s = (k + 0.5) / (8 * old)
        p = point(r, a, old, s)
        if abs(math.hypot(*p) - r) >= 5 and nearest(curve, p) >= 5:
            print("off %.4f %.4f" % p)


if __name__ == "__main__":
    main()
