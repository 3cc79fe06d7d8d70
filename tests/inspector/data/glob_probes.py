#!/usr/bin/env python3
"""Probe points of the global-coordinates sketch, worked out from the
sketch's own coordinates (not from the program): for each kind, points on
its figure (colour A) and its mark (colour B) that no other stroke
crosses, and points on the arc's other way round that must stay empty.

The rectangle is x0 = y0 = 8.5, w = h = 51, y growing downward. Prints the
C++ rows of GlobPictureTest.cpp's probe table: kind, x, y, expected
(0 empty, 1 figure, 2 mark), pixel column and row."""
import math

x0 = y0 = 8.5
w = h = 51.0
Q = lambda v: math.floor(v / 4)
E = lambda v: math.floor(3 * v / 8)
T = lambda v: math.floor(5 * v / 12)
U = lambda v: math.floor(v / 12)
F = lambda v: math.floor(v / 3)
cx, cy = x0 + w / 2, y0 + h / 2
L, R, TOP, B = x0 + Q(w), x0 + w - Q(w), y0 + Q(h), y0 + h - Q(h)
square = [(L, B), (L, TOP), (R, TOP), (R, B)]


def along(p, q, t):
    return (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)


def outline(pts, t=0.6):
    return [along(pts[i], pts[(i + 1) % 4], t) for i in range(4)]


def arc(c, r, a):
    return (c[0] + r * math.cos(a), c[1] + r * math.sin(a))


rows = []


def add(kind, pts, expected):
    for x, y in pts:
        rows.append((kind, x, y, expected))


for k in (1, 2, 8, 9):
    add(k, outline(square), 1)
add(1, [along((L, y0 + h - E(h)), (R, y0 + h - E(h)), 0.3)], 2)
add(2, [along((x0 + w - E(w), TOP), (x0 + w - E(w), B), 0.3)], 2)
p3 = [(x0 + T(w), B), (x0 + U(w), TOP), (x0 + w - T(w), TOP), (x0 + w - U(w), B)]
add(3, outline(p3), 1)
add(3, [along((R, B), (R, TOP), 0.15)], 2)
r3 = h / 2 - F(h)
add(3, [arc((R, cy), r3, 5 * math.pi / 12)], 2)
add(3, [arc((R, cy), r3, 7 * math.pi / 6)], 0)
p4 = [(L, y0 + h - T(h)), (L, y0 + U(h)), (R, y0 + T(h)), (R, y0 + h - U(h))]
add(4, outline(p4), 1)
add(4, [along((L, B), (R, B), 0.15)], 2)
r4 = w / 2 - F(w)
add(4, [arc((cx, B), r4, math.pi / 12)], 2)
add(4, [arc((cx, B), r4, 2 * math.pi / 3)], 0)
p5 = [(x0 + w / 5, cy), (cx, y0 + h / 5), (x0 + w - w / 5, cy), (cx, y0 + h - h / 5)]
add(5, outline(p5), 1)
add(5, [along((cx, cy), (x0 + w - w / 5, y0 + h - h / 5), 0.3)], 2)
r5 = w / 2 - w / 5
add(5, [arc((cx, cy), r5, math.pi / 8)], 2)
add(5, [arc((cx, cy), r5, 5 * math.pi / 4)], 0)
p6 = [(x0 + T(w), y0 + 3 * h / 4), (x0 + T(w), y0 + h / 4), (x0 + w - U(w), y0 + h / 4), (x0 + w - U(w), y0 + 3 * h / 4)]
add(6, outline(p6, 0.2), 1)
p7 = [(x0 + w / 4, y0 + h - U(h)), (x0 + w / 4, y0 + T(h)), (x0 + 3 * w / 4, y0 + T(h)), (x0 + 3 * w / 4, y0 + h - U(h))]
add(7, outline(p7, 0.2), 1)
# Kind 0 and 10: the square's places stay empty.
for k in (0, 10):
    add(k, outline(square), 0)

for kind, x, y, e in rows:
    print("    {%d, %.3f, %.3f, %d, %d, %d}," % (kind, x, y, e, math.floor(x), math.floor(y)))
