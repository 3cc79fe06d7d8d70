#!/usr/bin/env python3
"""Writes LineLayoutTable.inc: the automatic rotations of a line set worked out
here, independently of the C++ code, over every group type G in {0, 1, 2, 3},
set type S in {-1, 0, 1}, automatic flags RA, NSA, NSI in {0, 1} and set count
N in 0..6, for a few base rotations. Run it from this folder and commit the
output beside it.

Row: G, S, RA, NSA, NSI, N, R given, then the expected LinesRotation,
LinesRotation_NextSet and LinesRotation_NextGroup afterwards. LinesNum is 5,
the next-set value given is 160, the next-group flag is on.
"""
import math

L = 5
NS_GIVEN = 160.0
TOL = 1e-10


def norm360(x):
    r = math.fmod(x, 360.0)
    if r < 0:
        r += 360.0
    if r >= 360.0:
        r = 0.0
    return r


def norm180(x):
    r = math.fmod(x, 360.0)
    if r > 180.0:
        r -= 360.0
    if r < -180.0:
        r += 360.0
    return r


def layout(G, S, RA, NSA, NSI, N, R):
    NS = NS_GIVEN
    c = N - 1
    # step 1
    if S == -1:
        k, d = 1, NS
    else:
        if S == 0 and G == 1:
            k = N - 1
        elif S == 0:
            k = N
        elif G == 2:
            k = N
        else:
            k = L
        d = NS / (k - 1) if (NSI == 1 and k > 1) else NS
    # step 2
    wrapped = False
    if RA == 1:
        a, cls, t = 0.0, None, -1
    else:
        a = norm360(R)
        while a > 180:
            a -= 180
            wrapped = True
        if abs(a) <= TOL or abs(a - 180) <= TOL:
            cls, t = "zero", 0
        elif abs(a - 90) <= TOL:
            cls, t = "right", 0
        else:
            cls, t = "free", 1
    r = a
    g = 0.0
    # step 3
    if G == 0 and k > 1:
        if RA == 1:
            if NSA == 1:
                r = (180 / k) / 2
                d = 180 / k
            else:
                r = (180 - (k - 1) * d) / 2
            g = 2 * r
        elif cls == "zero":
            g = d = 180 / k
        elif cls == "free":
            g = 2 * a
            d = (180 - 2 * a) / (k - t)
        else:
            g = d = 180 / k
            if wrapped:
                g, d = -g, -d
    elif G == 0:
        if N > 2:
            if RA == 1:
                g = 180 / c
                d = 0
                r = g / 2
            else:
                g = (180 - 2 * a) / (c - t)
                d = 0
        else:
            g = d = 0
    elif G == 2:
        r = 0 if RA == 1 else a
        if NSA == 1:
            d = 90 / (k - 1) if k > 1 else 0
        g = -d * (k - 1) if k > 1 else -d
    elif G == 1 and k > 1:
        q = c / k
        if q <= 0:
            g = d = 0
        else:
            u = 360 / q
            if RA == 1:
                if c <= k:
                    if NSA == 1:
                        d = 360 / k
                        r = d / 2 + 90
                    else:
                        r = (u + 180 - (k - 1) * d) / 2
                else:
                    if NSA == 1:
                        d = (u + 180) / k
                        r = d / 2
                    else:
                        r = (u + 180 - (k - 1) * d) / 2
            else:
                d = (u + 180 - 2 * a) / (k - t)
            g = u - (k - 1) * d
    elif G == 1:
        if S == -1:
            g = d = 0
            if RA == 1:
                r = 0
        elif N > 2:
            if RA == 1:
                g = 360 / c
                d = 0
                r = 180 / c + 90
            else:
                g = (540 - 2 * a) / (c - t)
                d = 0
        else:
            g = d = 0
    elif k <= 1:
        if N < 3:
            g = d = 0
        elif RA == 1:
            g, d, r = 90 / c, 0, 0
        else:
            g, d = (90 - a) / (c - t), 0
    else:
        if RA == 1 and NSA == 1:
            d, g, r = 90 / (k + 1), 0, 0
        elif RA == 1:
            g = r = 90 - (k - 1) * d
        elif cls == "zero":
            g = d = 90 / (k + 1)
        elif cls == "free":
            g = a
            d = (90 - a) / (k - t)
        else:
            g = d = 90 / (k + 1)
            if wrapped:
                g, d = -g, -d
    # step 4
    out_r = r if RA == 1 else R
    out_ns = ((k - 1) * d if (NSI == 1 and k > 1) else d) if NSA == 1 else NS
    out_ng = norm180(g)
    return out_r, out_ns, out_ng


def main():
    rows = []
    for G in (0, 1, 2, 3):
        for S in (-1, 0, 1):
            for RA in (0, 1):
                for NSA in (0, 1):
                    for NSI in (0, 1):
                        for N in range(7):
                            for R in ((30.0,) if RA == 1 else (30.0, 200.0, 90.0, 270.0, 0.0, 180.0)):
                                e = layout(G, S, RA, NSA, NSI, N, R)
                                rows.append((G, S, RA, NSA, NSI, N, R) + e)
    with open("LineLayoutTable.inc", "w") as f:
        f.write("// Written by line_layout_table.py; do not edit.\n")
        for row in rows:
            ints = ", ".join(str(v) for v in row[:6])
            dbls = ", ".join(repr(float(v)) for v in row[6:])
            f.write("{%s, %s},\n" % (ints, dbls))


if __name__ == "__main__":
    main()
