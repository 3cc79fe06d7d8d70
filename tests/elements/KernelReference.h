/*
 * Computes the rectangle that a stroked cubic path covers, as a yardstick for tests.
 * PrepareSegment picks a step count, fills a segment's derived fields and grows the path and local
 * bounds. StrokeBounds later reads those fields to add caps, body and joins, so the segments must
 * be prepared first. Regrouping a sum here would change its rounding, and with it the reference
 * itself.
 */
#pragma once
// The independent reference for the bounds of computed paths: a plain copy of
// the kernel's flattening, path and local bounds and stroke bounds as they
// were first written, point by point (the step count from the angle itself,
// every local point through the element's RemoveRealTransform, every normal
// and corner vector worked out on its own). Faster forms of the kernel must
// give the same derived fields and rectangles to the last bit.
#include <cmath>
#include <limits>
#include <numbers>

#include "colour/PaintStyle.h"
#include "elements/Element.h"
#include "geometry/BoundsRect.h"
#include "geometry/PathSegment.h"
#include "geometry/StrokeBounds.h"

namespace kernel_reference {

inline double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// The negated test makes a zero-length vector or a NaN count as parallel, which keeps callers from
// intersecting lines without a direction. Otherwise the limit is a sine of 1e-10.
inline bool NearlyParallel(const PathPoint& a, const PathPoint& b, const PathPoint& c, const PathPoint& d) {
  const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - c.x, vy = d.y - c.y;
  const double lengths = Length(ux, uy) * Length(vx, vy);
  return !(std::fabs(ux * vy - uy * vx) > 1e-10 * lengths);
}

// Returns 1 to 32 steps, fewer the closer the end tangents come to opposing each other.
// StrokeBody's array relies on 32 being the most.
inline int32_t FlatteningSteps(const PathPoint& p0, const PathPoint& p1, const PathPoint& p2,
                                     const PathPoint& p3) {
  const bool startOnHandle = p0.x == p1.x && p0.y == p1.y;
  const bool endOnHandle = p3.x == p2.x && p3.y == p2.y;
  if (startOnHandle && endOnHandle) return 1;
  PathPoint a = p1, b = p2;
  // A handle lying on its end point gives no direction, so the other handle serves both ends.
  if (startOnHandle)
    a = p2;
  else if (endOnHandle)
    b = p1;
  const double angle = AngleBetweenVectors(true, p0.x - a.x, p0.y - a.y, p3.x - b.x, p3.y - b.y);
  if (angle > 60) {
    // NaN stands for a parameter that was not set: comparisons with it are false, so it decides
    // nothing. u is reset before the second test so that no value from the first is taken for it.
    double s = std::numeric_limits<double>::quiet_NaN(), u = s;
    if (!NearlyParallel(p0, a, p3, b)) {
      if (SegmentIntersection(p0, a, p3, b, &s, &u, nullptr)) return 32;
      if ((std::isfinite(s) && s < 0) || (std::isfinite(u) && u < 0)) return 32;
    }
    if (!NearlyParallel(p0, p3, a, b)) {
      u = std::numeric_limits<double>::quiet_NaN();
      if (SegmentIntersection(p0, p3, a, b, nullptr, &u, nullptr)) return 20;
      if ((u > -0.5 && u < 0) || (u > 1 && u < 1.5)) return 20;
    }
  }
  // The vectors run from the handles to the ends, so a flat curve gives 180: x controls 0, 1, 2, 3
  // give -1 and 1, and one step will do. Keep the falling order. Exactly 60 skips the tests above
  // and gets 16.
  if (angle >= 178) return 1;
  if (angle >= 170) return 2;
  if (angle >= 160) return 4;
  if (angle >= 145) return 8;
  if (angle >= 135) return 12;
  if (angle >= 60) return 16;
  if (angle >= 30) return 20;
  return 32;
}

// PrepareSegment with the local bounds through the element, point by point.
inline void PrepareSegment(PathSegment* s, const XElement* element, xBoundsRect* pathBounds,
                           xBoundsRect* localBounds, const double centre[2]) {
  if (!IsSegmentDefined(s)) {
    s->diff1 = s->diff2 = s->diff3 = s->endStep = PathPoint{0, 0};
    s->polylineLength = 0;
    s->stepCount = 0;
    s->kind = kSegmentUndefined;
    return;
  }
  auto add = [&](double x, double y) {
    ExtendBoundsByPoint(pathBounds, x, y);
    double p[2] = {x, y};
    element->RemoveRealTransform(p, centre);
    ExtendBoundsByPoint(localBounds, p[0], p[1]);
  };
  const int32_t n = FlatteningSteps(s->p0, s->p1, s->p2, s->p3);
  // One step alone does not make a line: if the handles are not at the thirds, the segment stays a
  // cubic of one step.
  if (n == 1 && HandlesAtThirds(s)) {
    s->kind = kSegmentLine;
    s->stepCount = 1;
    s->diff1 = s->endStep = PathPoint{s->p3.x - s->p0.x, s->p3.y - s->p0.y};
    s->diff2 = s->diff3 = PathPoint{0, 0};
    s->polylineLength = Length(s->diff1.x, s->diff1.y);
    add(s->p0.x, s->p0.y);
    add(s->p3.x, s->p3.y);
    return;
  }
  s->kind = kSegmentCubic;
  s->stepCount = n;
  // Forward differences let the loop reach each point by additions alone. For x controls 0, 0, 0,
  // 8 and n = 2, ax is 8 and the differences are 1, 6 and 6: x goes 0, 1, then 1 + 7 = 8.
  const double h = 1.0 / n, h2 = h * h, h3 = h2 * h;
  const double cx = 3 * (s->p1.x - s->p0.x), cy = 3 * (s->p1.y - s->p0.y);
  const double bx = 3 * (s->p2.x - 2 * s->p1.x + s->p0.x), by = 3 * (s->p2.y - 2 * s->p1.y + s->p0.y);
  const double ax = s->p3.x - s->p0.x + 3 * (s->p1.x - s->p2.x), ay = s->p3.y - s->p0.y + 3 * (s->p1.y - s->p2.y);
  s->diff1 = PathPoint{ax * h3 + bx * h2 + cx * h, ay * h3 + by * h2 + cy * h};
  s->diff2 = PathPoint{6 * ax * h3 + 2 * bx * h2, 6 * ay * h3 + 2 * by * h2};
  s->diff3 = PathPoint{6 * ax * h3, 6 * ay * h3};
  double x = s->p0.x, y = s->p0.y;
  double d1x = s->diff1.x, d1y = s->diff1.y, d2x = s->diff2.x, d2y = s->diff2.y;
  const double d3x = s->diff3.x, d3y = s->diff3.y;
  double length = 0, lastX = x, lastY = y;
  add(x, y);
  for (int32_t i = 0; i < n; ++i) {
    lastX = x;
    lastY = y;
    x += d1x;
    y += d1y;
    add(x, y);
    length += Length(x - lastX, y - lastY);
    d1x += d2x;
    d1y += d2y;
    d2x += d3x;
    d2y += d3y;
  }
  s->polylineLength = length;
  // lastX and lastY hold the point before the final step, which LastStepPoint recovers as p3 -
  // endStep.
  s->endStep = PathPoint{s->p3.x - lastX, s->p3.y - lastY};
}

struct Pen {
  double thickness;
  int32_t join;
  int32_t cap;
  double miterLimit;
};

// w1 is the half width on the side LeftNormal points to, w2 the one opposite. noWidth drops the
// side widths but keeps half the pen.
inline void HalfWidths(const PathSegment* s, double pen, double side1, double side2, double* w1, double* w2) {
  if (s->noWidth) side1 = side2 = 0;
  *w1 = pen / 2 + side1;
  *w2 = pen / 2 + side2;
}

inline bool Same(const PathPoint& a, const PathPoint& b) { return a.x == b.x && a.y == b.y; }

inline PathPoint LeftNormal(double dx, double dy) {
  const double length = Length(dx, dy);
  if (length == 0) return PathPoint{0, 0};
  return PathPoint{-dy / length, dx / length};
}

// Zero gives -1, so a round cap or join that points along one axis still adds a point on the
// other.
inline double SignOf(double v) { return v > 0 ? 1 : -1; }

// a and b are the path's neighbours of corner c. Returns 1 if the outside of the bend is on w2's
// side, -1 if on w1's, and 0 for a straight run, a full reversal or a neighbour on the corner. The
// vector is in half widths.
inline int32_t CornerVector(int32_t join, PathPoint* vector, const PathPoint& a, const PathPoint& c,
                                const PathPoint& b, double miterLimit) {
  PathPoint out{0, 0};
  int32_t side = 0;
  if (!Same(a, c) && !Same(b, c)) {
    const double la = Length(a.x - c.x, a.y - c.y), lb = Length(b.x - c.x, b.y - c.y);
    const PathPoint p{(a.x - c.x) / la, (a.y - c.y) / la};
    const PathPoint q{(b.x - c.x) / lb, (b.y - c.y) / lb};
    const PathPoint d{p.x - q.x, p.y - q.y};
    const double dl = Length(d.x, d.y);
    if (dl != 0) {
      // e lies along the bisector, and m is below 1 when e points out of the bend. For a = (-1,
      // 0), c = (0, 0), b = (0, 1), e is about (0.71, -0.71), m about 0.29 and side 1.
      const PathPoint e{-d.y / dl, d.x / dl};
      const double m = Length((p.x + q.x) / 2 + e.x, (p.y + q.y) / 2 + e.y);
      if (m != 1) {
        side = m < 1 ? 1 : -1;
        const PathPoint dir = side > 0 ? e : PathPoint{-e.x, -e.y};
        if (join == kJoinRound) {
          out = dir;
        } else if (join == kJoinMiter) {
          // dl is twice the sine of half the corner angle, so a right angle gives a ratio of about
          // 1.41. A limit equal to the ratio leaves the vector zero, as for a bevel.
          const double ratio = 2 / dl;
          if (miterLimit > ratio) out = PathPoint{dir.x * ratio, dir.y * ratio};
        }
      }
    }
  }
  if (vector) *vector = out;
  return side;
}

// The flattened points of a prepared, defined segment.
template <class Visit>
void ForEachFlattenedPoint(const PathSegment* s, Visit visit) {
  if (s->kind == kSegmentLine) {
    visit(s->p0);
    visit(s->p3);
    return;
  }
  // Repeats PrepareSegment's sums, giving stepCount + 1 points; d1 must take d2 before d2 takes
  // d3.
  PathPoint p = s->p0, d1 = s->diff1, d2 = s->diff2;
  const PathPoint d3 = s->diff3;
  visit(p);
  for (int32_t i = 0; i < s->stepCount; ++i) {
    p = PathPoint{p.x + d1.x, p.y + d1.y};
    visit(p);
    d1 = PathPoint{d1.x + d2.x, d1.y + d2.y};
    d2 = PathPoint{d2.x + d3.x, d2.y + d3.y};
  }
}

// These two replace a handle that coincides with its end point and so gives no tangent.
inline PathPoint FirstStepPoint(const PathSegment* s) { return PathPoint{s->p0.x + s->diff1.x, s->p0.y + s->diff1.y}; }
inline PathPoint LastStepPoint(const PathSegment* s) { return PathPoint{s->p3.x - s->endStep.x, s->p3.y - s->endStep.y}; }

inline void StrokeEnd(xBoundsRect* r, const PathSegment* s, bool atStart, const Pen& pen) {
  double w1, w2;
  PathPoint e, u;
  if (atStart) {
    HalfWidths(s, pen.thickness, s->startWidth1, s->startWidth2, &w1, &w2);
    e = s->p0;
    const PathPoint from = Same(s->p1, s->p0) ? FirstStepPoint(s) : s->p1;
    u = PathPoint{e.x - from.x, e.y - from.y};
  } else {
    HalfWidths(s, pen.thickness, s->endWidth1, s->endWidth2, &w1, &w2);
    e = s->p3;
    const PathPoint from = Same(s->p2, s->p3) ? LastStepPoint(s) : s->p2;
    u = PathPoint{e.x - from.x, e.y - from.y};
  }
  const double length = Length(u.x, u.y);
  // Without a direction the end gets a cross, w2 on its positive arms and w1 on its negative ones,
  // and no cap.
  if (length == 0) {
    ExtendBoundsByPoint(r, e.x + w2, e.y);
    ExtendBoundsByPoint(r, e.x - w1, e.y);
    ExtendBoundsByPoint(r, e.x, e.y + w2);
    ExtendBoundsByPoint(r, e.x, e.y - w1);
    return;
  }
  u = PathPoint{u.x / length, u.y / length};
  // u points out of the path at both ends, so it is turned opposite ways to keep n on w1's side.
  const PathPoint n = atStart ? PathPoint{u.y, -u.x} : PathPoint{-u.y, u.x};
  const PathPoint e1{e.x + w1 * n.x, e.y + w1 * n.y};
  const PathPoint e2{e.x - w2 * n.x, e.y - w2 * n.y};
  ExtendBoundsByPoint(r, e1.x, e1.y);
  ExtendBoundsByPoint(r, e2.x, e2.y);
  // Unequal widths shift the cap's centre off the end point. For an end at (10, 0) with u = (1,
  // 0), w1 = 3 and w2 = 1, m is (10, 1), a is 2, and a square cap adds (12, 3) and (12, -1).
  const PathPoint m{(e1.x + e2.x) / 2, (e1.y + e2.y) / 2};
  const double a = (w1 + w2) / 2;
  if (pen.cap == kCapSquare) {
    ExtendBoundsByPoint(r, m.x + a * (u.x + n.x), m.y + a * (u.y + n.y));
    ExtendBoundsByPoint(r, m.x + a * (u.x - n.x), m.y + a * (u.y - n.y));
  } else if (pen.cap == kCapRound) {
    ExtendBoundsByPoint(r, m.x + a * SignOf(u.x), m.y);
    ExtendBoundsByPoint(r, m.x, m.y + a * SignOf(u.y));
  }
}

inline void StrokeBody(xBoundsRect* r, const PathSegment* s, const Pen& pen) {
  PathPoint points[33];
  int32_t count = 0;
  ForEachFlattenedPoint(s, [&](const PathPoint& p) {
    if (count < 33) points[count++] = p;
  });
  const int32_t n = count - 1;
  if (n <= 0) return;
  // The walked end is a rounded sum, so the stored end point replaces it.
  points[n] = s->p3;
  for (int32_t i = 0; i < n; ++i) {
    // Point i takes the widths at the far end of its step: of 4 steps, point 0 uses a quarter of
    // the change. Offsets at p3 are left to StrokeJoin and StrokeEnd.
    const double f = double(i + 1) / n;
    double w1, w2;
    HalfWidths(s, pen.thickness, s->startWidth1 + f * (s->endWidth1 - s->startWidth1),
               s->startWidth2 + f * (s->endWidth2 - s->startWidth2), &w1, &w2);
    const PathPoint& d = points[i];
    const PathPoint& next = points[i + 1];
    if (!Same(d, next)) {
      const PathPoint nl = LeftNormal(next.x - d.x, next.y - d.y);
      ExtendBoundsByPoint(r, d.x + w1 * nl.x, d.y + w1 * nl.y);
      ExtendBoundsByPoint(r, d.x - w2 * nl.x, d.y - w2 * nl.y);
    }
    if (i >= 1) {
      PathPoint v;
      // Bends between steps count as round, whatever pen.join says.
      const int32_t side = CornerVector(kJoinRound, &v, points[i - 1], d, next, 0);
      if (side != 0) {
        const double w = side < 0 ? w1 : w2;
        ExtendBoundsByPoint(r, d.x + w * v.x, d.y + w * v.y);
      }
    }
  }
}

inline void StrokeJoin(xBoundsRect* r, const PathSegment* s, const PathSegment* next, const Pen& pen) {
  const PathPoint c = s->p3;
  const PathPoint a = Same(s->p2, c) ? LastStepPoint(s) : s->p2;
  const PathPoint b = Same(next->p1, next->p0) ? FirstStepPoint(next) : next->p1;
  double w1, w2;
  HalfWidths(s, pen.thickness, s->endWidth1, s->endWidth2, &w1, &w2);
  if (!Same(a, c)) {
    const PathPoint n = LeftNormal(c.x - a.x, c.y - a.y);
    ExtendBoundsByPoint(r, c.x + w1 * n.x, c.y + w1 * n.y);
    ExtendBoundsByPoint(r, c.x - w2 * n.x, c.y - w2 * n.y);
  }
  if (!Same(b, c)) {
    const PathPoint n = LeftNormal(b.x - c.x, b.y - c.y);
    ExtendBoundsByPoint(r, c.x + w1 * n.x, c.y + w1 * n.y);
    ExtendBoundsByPoint(r, c.x - w2 * n.x, c.y - w2 * n.y);
  }
  PathPoint v{0, 0};
  const int32_t side = CornerVector(pen.join, &v, a, c, b, pen.miterLimit);
  const double w = side < 0 ? w1 : side > 0 ? w2 : 0;
  // A round join adds two axis points of its circle on the outer side, whether or not the arc
  // reaches them. Other joins add the tip, which is c itself when v is zero.
  if (pen.join == kJoinRound) {
    if (side == 0) return;
    ExtendBoundsByPoint(r, c.x + w * SignOf(v.x), c.y);
    ExtendBoundsByPoint(r, c.x, c.y + w * SignOf(v.y));
  } else {
    ExtendBoundsByPoint(r, c.x + w * v.x, c.y + w * v.y);
  }
}

// The stroke bounds of prepared segments.
inline xBoundsRect StrokeBounds(const PathSegment* segs, int32_t n, bool closed, const Pen& pen) {
  // n must be at least 1, as the first and last segments are read unchecked. An undefined segment
  // leaves a gap whose neighbours get neither join nor cap there.
  xBoundsRect r;
  SetBoundsRectEmpty(&r);
  if (!closed && IsSegmentDefined(&segs[0])) StrokeEnd(&r, &segs[0], true, pen);
  for (int32_t i = 0; i < n; ++i) {
    if (!IsSegmentDefined(&segs[i])) continue;
    StrokeBody(&r, &segs[i], pen);
    if (i + 1 < n && IsSegmentDefined(&segs[i + 1])) StrokeJoin(&r, &segs[i], &segs[i + 1], pen);
  }
  const PathSegment* last = &segs[n - 1];
  if (!IsSegmentDefined(last)) return r;
  if (closed) {
    if (IsSegmentDefined(&segs[0])) StrokeJoin(&r, last, &segs[0], pen);
  } else {
    StrokeEnd(&r, last, false, pen);
  }
  return r;
}

}  // namespace kernel_reference
