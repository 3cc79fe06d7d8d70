#!/usr/bin/python3
"""Expected values of the canvas's transform and creation drags, worked out
with plain 2x2 matrices (not the program's code). Run it and paste the
printed constants into CanvasTransformDragTest.cpp."""
import math

D = 180 / math.pi


def mat_rot(deg):
    c, s = math.cos(deg / D), math.sin(deg / D)
    return ((c, -s), (s, c))


def mat_skew(kx, ky):
    return ((1, math.tan(kx / D)), (math.tan(ky / D), 1))


def mat_scale(sx, sy):
    return ((sx / 100, 0), (0, sy / 100))


def mul(m, v):
    return (m[0][0] * v[0] + m[0][1] * v[1], m[1][0] * v[0] + m[1][1] * v[1])


def inv(m):
    det = m[0][0] * m[1][1] - m[0][1] * m[1][0]
    return ((m[1][1] / det, -m[0][1] / det), (-m[1][0] / det, m[0][0] / det))


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def ang(v):
    return math.atan2(v[1], v[0]) * D


def fold(a):
    while a > 90:
        a -= 180
    while a < -90:
        a += 180
    return a


def constrain(p, a):
    # The 45-degree rule of the drag constraint, table form.
    px, py = p
    ax, ay = a
    dx, dy = px - ax, py - ay
    t = math.atan2(ay - py, px - ax) * D
    if -22.5 < t < 22.5 or t > 157.5 or t < -157.5:
        py = ay
    elif 22.5 < t < 45:
        py = ay - dx
    elif 45 < t < 67.5:
        px = ax - dy
    elif 67.5 < t < 112.5 or -112.5 < t < -67.5:
        px = ax
    elif 112.5 < t < 135:
        px = ax + dy
    elif 135 < t < 157.5:
        py = ay + dx
    elif -157.5 < t < -135:
        py = ay - dx
    elif -135 < t < -112.5:
        px = ax - dy
    elif -67.5 < t < -45:
        px = ax + dy
    elif -45 < t < -22.5:
        py = ay + dx
    return (px, py)


def snap(a, shift):
    while a <= -180:
        a += 360
    while a > 180:
        a -= 360
    if not shift:
        return a
    return round(a / 45) * 45


def out(name, *values):
    print("constexpr double %s[] = {%s};" % (name, ", ".join("%.12g" % v for v in values)))


# Element E1: global centre (20, 10), rotation 30, skew (10, -5), scale
# (150, 80) per cent, shift (7, -3).
C = (20, 10)
R, K, Sc = mat_rot(30), mat_skew(10, -5), mat_scale(150, 80)
Sh = (7, -3)


def e_ms(c):
    return mul(inv(K), mul(inv(R), sub(sub(c, C), Sh)))


def e_full(v):
    return mul(R, mul(K, mul(Sc, v)))


# Scale, corner handle at (60, 40), mouse (130, -20).
H = (60, 40)
c = (130, -20)
ms, ds = e_ms(c), sub(H, C)
sx, sy = 100 * ms[0] / ds[0], 100 * ms[1] / ds[1]
out("kScaleCorner", sx, sy)
out("kScaleCornerShift", max(abs(sx), abs(sy)))
# Scale, left handle at (-20, 10): only x.
H7 = (-20, 10)
ms, ds = e_ms(c), sub(H7, C)
out("kScaleLeft", 100 * ms[0] / ds[0])

# Skew: mk = R^-1(c - C - Sh), hk = Sc(H - C).
def e_skew(H, c, shift):
    mk = mul(inv(R), sub(sub(c, C), Sh))
    ak = hk = mul(Sc, sub(H, C))
    p = constrain(mk, ak) if shift else mk
    return fold(math.atan2(p[0] - hk[0], hk[1]) * D), fold(math.atan2(p[1] - hk[1], hk[0]) * D)

out("kSkewCorner", *e_skew(H, c, False))
out("kSkewLeft", e_skew(H7, (-60, 50), False)[1])
# Bottom handle: the raw angle lies beyond 90 and is folded.
H10 = (20, -30)
mk = mul(inv(R), sub(sub((45, -60), C), Sh))
hk = mul(Sc, sub(H10, C))
raw = math.atan2(mk[0] - hk[0], hk[1]) * D
out("kSkewBottomRawAndFolded", raw, fold(raw))

# Move with shift: tool 24 on a handle at (35, 22), mouse (100, 57).
Hm = (35, 22)
m = sub((100, 57), C)
a = h = e_full(sub(Hm, C))
p = constrain(m, a)
out("kMoveShift", p[0] - h[0], p[1] - h[1])
out("kMovePlain", m[0] - h[0], m[1] - h[1])

# Rotate: handle (60, 40), mouse (0, 80).
mr = sub(sub((0, 80), C), Sh)
hr = mul(K, mul(Sc, sub(H, C)))
angle = ang(mr) - ang(hr)
out("kRotate", snap(angle, False), snap(angle, True))

# Transform centre: the handle at the centre (20, 10), mouse (50, 60).
e = sub((50, 60), add(e_full(sub((20, 10), C)), Sh))
out("kCentre", *e)

# Cut X1: square cut of one tile, centre (30, -10) as the tile origin (centre
# types 0), rotation 25, scale (120, 90), skew (8, 12), shift (5, 6), its
# own rotation 20 included in the angle field; width 80, height 40.
O = (30, -10)
Rt, St, Kt = mat_rot(25), mat_scale(120, 90), mat_skew(8, 12)
T = (5, 6)
Hc = (70, 10)
cc = (140, 60)
msc = mul(inv(Kt), sub(sub(cc, O), T))
dsc = mul(Rt, sub(Hc, O))
sxc, syc = 100 * msc[0] / dsc[0], 100 * msc[1] / dsc[1]
out("kCutScale", sxc, syc, sxc * 80 / 100, syc * 40 / 100)
mkc = sub(sub(cc, O), T)
hkc = mul(St, mul(Rt, sub(Hc, O)))
out("kCutSkew", fold(math.atan2(mkc[0] - hkc[0], hkc[1]) * D), fold(math.atan2(mkc[1] - hkc[1], hkc[0]) * D))
mrc = mul(inv(St), mul(inv(Kt), sub(sub(cc, O), T)))
hrc = sub(Hc, O)
out("kCutRotate", snap(ang(mrc) - ang(hrc) + 20, False))
mc = sub(cc, O)
hc = mul(Kt, mul(St, mul(Rt, sub(Hc, O))))
out("kCutMove", mc[0] - hc[0], mc[1] - hc[1])

# Creation: triangles.
d = (100, 0)
l = math.hypot(*d)
t = ang(d) + 60
r = 0.5 * l / (math.sqrt(3) / 2)
out("kTriangle60FromVertex", l, t, r * math.sin(t / D), -r * math.cos(t / D))
d = (30, 40)
l = math.hypot(*d)
out("kTriangle60FromCentre", 2 * l * math.sqrt(3) / 2, ang(d) + 30)
out("kTriangle90FromCentre", math.sqrt(2) * l, ang(d) + 45)
out("kTriangle90FromCorner", l / math.sqrt(2), ang(d) + 45, d[0] / 2, d[1] / 2)
