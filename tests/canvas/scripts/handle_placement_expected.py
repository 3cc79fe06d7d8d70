#!/usr/bin/python3
# Expected handle placements for tests/canvas/CanvasHandlePlacementTest.cpp,
# computed from the written rules of handle placement and of the element
# transforms (not from a run of the program). Prints the C++ table rows.
import math

ORIGIN = (170.0, 120.0)  # the test canvas: page 300 x 200, margin 20, zoom 100
NONE = -100.0

def sincos(deg):
    r = deg * math.pi / 180
    s, c = math.sin(r), math.cos(r)
    snap = lambda v: next((u for u in (-1.0, 0.0, 1.0) if abs(v - u) <= 1e-10), v)
    return snap(s), snap(c)

def safe_atan2(y, x):
    if abs(y) <= 1e-10 and abs(x) <= 1e-10:
        return NONE
    return math.atan2(y, x)

# The global transform: about the centre g: scale, skew, rotate, shift.
IDENTITY = dict(rx=100.0, ry=100.0, kx=0.0, ky=0.0, rot=0.0, sx=0.0, sy=0.0, g=(0.0, 0.0))
REAL = dict(rx=80.0, ry=125.0, kx=10.0, ky=-5.0, rot=30.0, sx=7.0, sy=-3.0, g=(5.0, 8.0))

def make_T(t):
    s, c = sincos(t['rot'])
    a = math.tan(t['kx'] * math.pi / 180) if t['kx'] else 0.0
    b = math.tan(t['ky'] * math.pi / 180) if t['ky'] else 0.0
    gx, gy = t['g']
    def T(p):
        x, y = p[0] - gx, p[1] - gy
        x, y = x * t['rx'] * 0.01, y * t['ry'] * 0.01
        x, y = x + a * y, y + b * x
        x, y = c * x - s * y, s * x + c * y
        x, y = x + t['sx'], y + t['sy']
        return (x + gx, y + gy)
    def Tinv(p):
        x, y = p[0] - gx, p[1] - gy
        x, y = x - t['sx'], y - t['sy']
        x, y = c * x + s * y, c * y - s * x
        d = 1 - a * b
        f = 99999 if abs(d) <= 1e-10 else 1 / d
        x, y = f * (x - a * y), f * (y - b * x)
        x, y = (x / t['rx'] * 100 if t['rx'] else 0), (y / t['ry'] * 100 if t['ry'] else 0)
        return (x + gx, y + gy)
    return T, Tinv

def view(p):
    return ((p[0] + ORIGIN[0]), (ORIGIN[1] - p[1]))

rows = []

def emit(case, number, kind, P, T, d1, d2=NONE, shown=1, enabled=None, pos=None):
    v = view(T(P)) if pos is None else pos
    if enabled is None:
        enabled = shown
    rows.append((case, number, kind, v[0], v[1], P[0], P[1], d1, d2, shown, enabled))

def helpers(T, rot):
    s, c = sincos(rot)
    R = lambda x, y: (c * x - s * y, s * x + c * y)
    add = lambda p, q: (p[0] + q[0], p[1] + q[1])
    sub = lambda p, q: (p[0] - q[0], p[1] - q[1])
    def dir_at(q, d):
        a, b = T(q), T(add(q, (10 * d[0], 10 * d[1])))
        return safe_atan2(b[1] - a[1], b[0] - a[0])
    def angle(a, b):
        ta, tb = T(a), T(b)
        return safe_atan2(tb[1] - ta[1], tb[0] - ta[0])
    return R, add, sub, dir_at, angle

for variant, tr in (('0', IDENTITY), ('1', REAL)):
    T, Tinv = make_T(tr)
    # Line defined by its start: width 100, no rotation.
    R, add, sub, dir_at, angle = helpers(T, 0)
    start = (10.0, 20.0)
    a = dir_at(start, R(1, 0))
    emit('line' + variant, 11, 11, start, T, a)
    emit('line' + variant, 35, 35, add(start, R(100, 0)), T, a)
    # Spirals: centre (20, -10), rotation 30, RBegin 5, REnd 40.
    for name, freq in (('spiralA', 2.25), ('spiralB', -0.25)):
        R, add, sub, dir_at, angle = helpers(T, 30)
        C = (20.0, -10.0)
        emit(name + variant, 11, 11, C, T, dir_at(C, R(-1, 0)), dir_at(C, R(0, -1)))
        inner = add(C, R(5, 0))
        emit(name + variant, 34, 34, inner, T, dir_at(inner, R(0, -1)))
        b = 2 * math.pi * (freq - math.trunc(freq))
        E = add(C, R(40 * math.cos(b), 40 * math.sin(b)))
        A = add(C, R(40 * math.cos(b) - 10 * math.sin(b), 40 * math.sin(b) + 10 * math.cos(b)))
        tE, tA = T(E), T(A)
        emit(name + variant, 35, 35, E, T, safe_atan2(tA[1] - tE[1], tA[0] - tE[0]))
    # Free paths: rotation 20 about the reference centre (0, 0), centre
    # (10, 5), no size scale.
    R, add, sub, dir_at, angle = helpers(T, 20)
    pts = [((0, 0), (-5, 0), (10, 5)), ((40, 10), (30, 10), (50, 10)), ((60, -20), (60, -10), (60, -30)),
           ((20, -40), (30, -40), (10, -40))]
    def m(p):
        q = R(p[0], p[1])
        return (q[0] + 10, q[1] + 5)
    for name, closed in (('pathOpen', False), ('pathClosed', True)):
        P = pts + ([pts[0]] if closed else [])
        n = len(P)
        i = 0
        a_i = m(P[i][0])
        emit(name + variant, 29, 29, a_i, T, NONE)
        if closed:
            p, q = n - 2, n - 1
            ap, op, iq = m(P[p][0]), m(P[p][2]), m(P[q][1])
            emit(name + variant, 26, 26, ap, T, NONE)
            emit(name + variant, 27, 27, op, T, angle(ap, op))
            emit(name + variant, 28, 28, iq, T, angle(a_i, iq))
        k = 0
        ok, an, inn = m(P[k][2]), m(P[k + 1][0]), m(P[k + 1][1])
        emit(name + variant, 30, 30, ok, T, angle(a_i, ok))
        emit(name + variant, 32, 32, an, T, NONE)
        emit(name + variant, 31, 31, inn, T, angle(an, inn))
    # Cuts have no global transform of their own: T is the identity.
    I, _ = make_T(IDENTITY)
    R, add, sub, dir_at, angle = helpers(I, 15)
    C, W = (30.0, 40.0), 60.0
    t = W / (4 * 0.8660254037844387)
    emit('triSixty' + variant, 11, 11, C, I, 0.0)
    for num, kind, rx, ry in ((14, 16, W / 2, -t), (16, 20, 0, 2 * t), (17, 17, -W / 2, -t), (18, 18, W / 4, t / 2),
                              (20, 21, 0, -t), (21, 19, -W / 4, t / 2)):
        P = add(C, R(rx, ry))
        emit('triSixty' + variant, num, kind, P, I, angle(C, P))
    R, add, sub, dir_at, angle = helpers(I, -40)
    C, h = (-20.0, 10.0), 25.0
    emit('triRight' + variant, 11, 11, C, I, 0.0)
    for num, kind, rx, ry in ((14, 15, -h, h), (15, 14, h, h), (16, 16, h, -h), (17, 17, -h, -h), (18, 20, 0, h),
                              (19, 18, h, 0), (20, 21, 0, -h), (21, 19, -h, 0)):
        P = add(C, R(rx, ry))
        emit('triRight' + variant, num, kind, P, I, angle(C, P), shown=0 if num in (15, 18, 19) else 1)
    # Boxes: a circle base, centre (15, 25), 80 x 40, rotation 10. Tool 5,
    # then a creation tool without a drag (corners without direction) and
    # with one (handle 16 moving, handle 14 fixed and kept where it was).
    R, add, sub, dir_at, angle = helpers(T, 10)
    C, W, H = (15.0, 25.0), 80.0, 40.0
    corners = ((14, 15, -W / 2, H / 2), (15, 14, W / 2, H / 2), (16, 16, W / 2, -H / 2), (17, 17, -W / 2, -H / 2))
    sides = ((18, 20, (0, H / 2), (0, 1)), (19, 18, (W / 2, 0), (1, 0)), (20, 21, (0, -H / 2), (0, -1)),
             (21, 19, (-W / 2, 0), (-1, 0)))
    for name in ('box', 'boxNew', 'boxDrag'):
        emit(name + variant, 11, 11, C, T, dir_at(C, R(-1, 0)), dir_at(C, R(0, -1)))
        for num, kind, rx, ry in corners:
            P = add(C, R(rx, ry))
            d = angle(C, P)
            pos = None
            if name == 'boxNew':
                d = NONE
            elif name == 'boxDrag':
                if num == 16:
                    pass
                elif num == 14:
                    d = 0.0
                    v = view(T(P))
                    pos = (v[0] + 0.6, v[1] - 0.4)
                else:
                    d = NONE
            emit(name + variant, num, kind, P, T, d, pos=pos)
        for num, kind, (rx, ry), (dx, dy) in sides:
            emit(name + variant, num, kind, add(C, R(rx, ry)), T, dir_at(C, R(dx, dy)))

# Transform handles of an outlined element: a 64-gon of radius 50 about
# (0, 0) in the document, its bounds taken back into the parameter space.
for variant, tr in (('0', IDENTITY), ('1', REAL)):
    T, Tinv = make_T(tr)
    verts = [Tinv((50 * math.cos(2 * math.pi * i / 64), 50 * math.sin(2 * math.pi * i / 64))) for i in range(64)]
    xmin, xmax = min(v[0] for v in verts), max(v[0] for v in verts)
    ymin, ymax = min(v[1] for v in verts), max(v[1] for v in verts)
    tl, tr_, br, bl = (xmin, ymax), (xmax, ymax), (xmax, ymin), (xmin, ymin)
    centre = ((xmin + xmax) / 2, (ymin + ymax) / 2)
    # The transform centre Q: shifted, it lies on the top side's line,
    # beyond its right end.
    a, b = T(tl), T(tr_)
    Z = (a[0] + 2 * (b[0] - a[0]), a[1] + 2 * (b[1] - a[1]))
    Q = (Z[0] - tr['sx'], Z[1] - tr['sy'])
    print('// bounds%s: Q = (%.17g, %.17g)' % (variant, Q[0], Q[1]))
    cT = T(centre)
    def from_z(P):
        t = T(P)
        return safe_atan2(t[1] - Z[1], t[0] - Z[0])
    def from_c(P):
        t = T(P)
        return safe_atan2(t[1] - cT[1], t[0] - cT[0])
    def on_line(P1, P2):
        p1, p2 = T(P1), T(P2)
        x1, y1, x2, y2, x3, y3 = p1[0], p1[1], p2[0], p2[1], Z[0], Z[1]
        same = lambda ax, ay, bx, by: abs(ax - bx) <= 1e-10 and abs(ay - by) <= 1e-10
        if same(x1, y1, x2, y2) or same(x3, y3, x1, y1) or same(x3, y3, x2, y2):
            return True
        d = math.atan2(y2 - y1, x2 - x1) - math.atan2(y3 - y1, x3 - x1)
        d = math.fmod(d, math.pi)
        if d < 0:
            d += math.pi
        return d < 1e-4 or math.pi - d < 1e-4
    corners = ((3, 5, tl, tr_, bl), (4, 6, tr_, tl, br), (5, 4, br, bl, tr_), (6, 3, bl, br, tl))
    sides = ((7, 10, (centre[0], ymax), tl, math.pi), (8, 8, (xmax, centre[1]), br, -math.pi / 2),
             (9, 9, (centre[0], ymin), bl, 0.0), (10, 7, (xmin, centre[1]), bl, math.pi / 2))
    for tool in (21, 22, 23, 24):
        case = 'bounds%s_%d' % (variant, tool)
        emit(case, 2, 2, centre, T, 0.0)
        emit(case, 1, 1, Q, T, NONE, pos=view(Z))
        for num, kind, P, n1, n2 in corners:
            if tool == 24:
                d = math.pi
            elif tool == 22 and (on_line(P, n1) or on_line(P, n2)):
                d = NONE
            else:
                d = from_z(P)
            emit(case, num, kind, P, T, d, enabled=1 if d != NONE else 0)
        for num, kind, P, end, turn in sides:
            if tool == 24:
                d = math.pi
            elif tool in (21, 22) and on_line(P, end):
                d = NONE
            elif tool == 22:
                d = tr['rot'] * math.pi / 180 + turn
            elif tool == 21:
                d = from_c(P)
            else:
                d = from_z(P)
            emit(case, num, kind, P, T, d, enabled=1 if d != NONE else 0)

for r in rows:
    print('    {"%s", %d, %d, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %d, %d},' % r)
