#!/usr/bin/env python3
"""The lines a document of refraction fonts and line sets must show, worked
out from the stripes' heights, angles and distances alone, for the program's
window test.

  stripe_lines.py probes SPEC        ink and paper probe points, one a line:
                                     "ink x y" or "paper x y" (document points)
  stripe_lines.py pdf SPEC FILE      checks the stroked straight lines of a
                                     PDF decompressed by qpdf --qdf against
                                     the lines predicted: per direction the
                                     count, and the offsets across the lines
                                     up to one shift (the page's origin);
                                     exit status 0 when they agree

SPEC is a JSON file:
  {"fonts": [{"cx", "cy", "w", "h", "crop", "pen",
              "stripes": [{"h", "a", "d"}, ...]}],
   "sets":  [{"cx", "cy", "w", "h", "angles": [...], "d", "pen"}]}

A font's stripes stack from its top in order, each its height below the
last. Cropped, a stripe's lines are cut to its band inside the element
(edges excluded); not cropped, they cover the element grown by half the pen.
A line set's lines cover its element grown by half the pen, one set per
distinct angle below 180 degrees. Lines pass through k * d * (-sin a, cos a)
about the element's centre, along (cos a, sin a).
"""
import json
import math
import re
import sys


def snap(v):
    for u in (-1.0, 0.0, 1.0):
        if abs(v - u) < 1e-10:
            return u
    return v


def clip(px, py, dx, dy, x0, x1, y0, y1):
    """The part of p + t d inside the open box, as (t0, t1), or None."""
    lo, hi = -math.inf, math.inf
    for p, d, a, b in ((px, dx, x0, x1), (py, dy, y0, y1)):
        if d == 0:
            if not (a < p < b):
                return None
            continue
        t0, t1 = sorted(((a - p) / d, (b - p) / d))
        lo, hi = max(lo, t0), min(hi, t1)
    if hi <= lo:
        return None
    return lo, hi


def lines_of(angle, distance, box):
    """Every line of the angle and distance through the box: (k, point,
    direction, t0, t1) in element coordinates."""
    a = math.radians(angle)
    dx, dy = snap(math.cos(a)), snap(math.sin(a))
    sx, sy = -distance * dy, distance * dx
    x0, x1, y0, y1 = box
    reach = max(abs(x0), abs(x1)) * abs(dy) + max(abs(y0), abs(y1)) * abs(dx)
    kmax = int(reach / abs(distance)) + 2
    out = []
    for k in range(-kmax, kmax + 1):
        px, py = k * sx, k * sy
        met = clip(px, py, dx, dy, x0, x1, y0, y1)
        if met is not None:
            out.append((k, (px, py), (dx, dy), met[0], met[1]))
    return out


def groups(spec):
    """Per element side: (element centre, angle, distance, box, lines)."""
    out = []
    for f in spec.get("fonts", []):
        hx, hy, g = f["w"] / 2, f["h"] / 2, f["pen"] / 2
        top = hy
        for s in f["stripes"]:
            bottom = top - s["h"]
            if f["crop"]:
                box = (-hx, hx, max(-hy, bottom), min(hy, top))
            else:
                box = (-hx - g, hx + g, -hy - g, hy + g)
            if box[3] > box[2]:
                out.append(((f["cx"], f["cy"]), s["a"], s["d"], box, lines_of(s["a"], s["d"], box)))
            top = bottom
    for e in spec.get("sets", []):
        hx, hy, g = e["w"] / 2, e["h"] / 2, e["pen"] / 2
        box = (-hx - g, hx + g, -hy - g, hy + g)
        seen = []
        for a in e["angles"]:
            a = math.fmod(a, 180.0)
            if a < 0:
                a += 180
            if a in seen:
                continue
            seen.append(a)
            out.append(((e["cx"], e["cy"]), a, e["d"], box, lines_of(a, e["d"], box)))
    return out


def inside(box, x, y, margin):
    x0, x1, y0, y1 = box
    return x0 + margin <= x <= x1 - margin and y0 + margin <= y <= y1 - margin


def probes(spec, margin=3.0, most=8):
    out = []
    for (cx, cy), angle, distance, box, lines in groups(spec):
        ks = {k for k, *_ in lines}
        ink, paper = [], []
        for k, (px, py), (dx, dy), t0, t1 in lines:
            for f in (0.25, 0.5, 0.75):
                t = t0 + (t1 - t0) * f
                x, y = px + t * dx, py + t * dy
                if inside(box, x, y, margin):
                    ink.append((x + cx, y + cy))
                # Half way to the next line, when there is one.
                if k + 1 in ks:
                    a = math.radians(angle)
                    hx, hy = x - distance / 2 * snap(math.sin(a)), y + distance / 2 * snap(math.cos(a))
                    if inside(box, hx, hy, margin):
                        paper.append((hx + cx, hy + cy))
        for name, points in (("ink", ink), ("paper", paper)):
            step = max(1, len(points) // most)
            for x, y in points[::step][:most]:
                out.append("%s %.4f %.4f" % (name, x, y))
    return out


# ---- the PDF


def tokens(text):
    for m in re.finditer(r"\((?:\\.|[^\\)])*\)|<[^>]*>|\[|\]|/[^\s/\[\]()<>]+|[^\s/\[\]()<>]+", text):
        yield m.group(0)


def mul(m, n):
    a, b, c, d, e, f = m
    A, B, C, D, E, F = n
    return (a * A + b * C, a * B + b * D, c * A + d * C, c * B + d * D, e * A + f * C + E, e * B + f * D + F)


def apply(m, x, y):
    a, b, c, d, e, f = m
    return a * x + c * y + e, b * x + d * y + f


def stroked_lines(qdf):
    """The stroked straight subpaths of every content stream: (start, end)
    in page space."""
    text = qdf.decode("latin-1")
    found = []
    for body in re.findall(r"stream\r?\n(.*?)endstream", text, re.S):
        if " m" not in body and "\nm" not in body:
            continue
        ctm = (1, 0, 0, 1, 0, 0)
        stack, nums, path, sub = [], [], [], None
        for tok in tokens(body):
            try:
                nums.append(float(tok))
                continue
            except ValueError:
                pass
            op = tok
            if op == "q":
                stack.append(ctm)
            elif op == "Q":
                ctm = stack.pop() if stack else (1, 0, 0, 1, 0, 0)
            elif op == "cm" and len(nums) >= 6:
                ctm = mul(tuple(nums[-6:]), ctm)
            elif op == "m" and len(nums) >= 2:
                sub = {"pts": [apply(ctm, *nums[-2:])], "straight": True, "closed": False}
                path.append(sub)
            elif op == "l" and sub is not None and len(nums) >= 2:
                sub["pts"].append(apply(ctm, *nums[-2:]))
            elif op in ("c", "v", "y") and sub is not None and len(nums) >= 4:
                pts = [apply(ctm, nums[i], nums[i + 1]) for i in range(len(nums) - (6 if op == "c" else 4), len(nums), 2)]
                p0, p3 = sub["pts"][-1], pts[-1]
                for q in pts[:-1]:
                    cross = (p3[0] - p0[0]) * (q[1] - p0[1]) - (p3[1] - p0[1]) * (q[0] - p0[0])
                    if abs(cross) > 1e-3 * max(1.0, math.hypot(p3[0] - p0[0], p3[1] - p0[1])):
                        sub["straight"] = False
                sub["pts"].append(p3)
            elif op == "h" and sub is not None:
                sub["closed"] = True
            elif op == "re":
                path.append({"pts": [], "straight": False, "closed": True})
                sub = None
            elif op in ("S", "s", "B", "B*", "b", "b*"):
                for p in path:
                    if p["straight"] and not p["closed"] and op in ("S", "B", "B*") and len(p["pts"]) >= 2:
                        found.append((p["pts"][0], p["pts"][-1]))
                path, sub = [], None
            elif op in ("f", "F", "f*", "n"):
                path, sub = [], None
            nums = []
    return found


def check_pdf(spec, qdf):
    lines = stroked_lines(qdf)
    ok = True
    byangle = {}
    for (x0, y0), (x1, y1) in lines:
        a = math.degrees(math.atan2(y1 - y0, x1 - x0)) % 180
        if a > 179.995:
            a = 0.0
        byangle.setdefault(round(a, 1), []).append(((x0 + x1) / 2, (y0 + y1) / 2))
    want = {}
    for (cx, cy), angle, distance, box, ls in groups(spec):
        a = round(angle % 180, 1)
        r = math.radians(angle)
        n = (-snap(math.sin(r)), snap(math.cos(r)))
        want.setdefault(a, []).extend(n[0] * (px + cx) + n[1] * (py + cy) for k, (px, py), *_ in ls)
    for a in sorted(set(want) | set(byangle)):
        got = byangle.get(a, [])
        exp = sorted(want.get(a, []))
        if len(got) != len(exp):
            print("direction %.1f: %d lines, %d predicted" % (a, len(got), len(exp)))
            ok = False
            continue
        r = math.radians(a)
        n = (-math.sin(r), math.cos(r))
        offs = sorted(n[0] * x + n[1] * y for x, y in got)
        shifts = [o - e for o, e in zip(offs, exp)]
        if shifts and max(shifts) - min(shifts) > 0.02:
            print("direction %.1f: offsets off by %.3f to %.3f" % (a, min(shifts), max(shifts)))
            ok = False
        else:
            print("direction %.1f: %d lines at their offsets" % (a, len(got)))
    return ok


def main(argv):
    spec = json.load(open(argv[2]))
    if argv[1] == "probes":
        print("\n".join(probes(spec)))
        return 0
    if argv[1] == "pdf":
        return 0 if check_pdf(spec, open(argv[3], "rb").read()) else 1
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
