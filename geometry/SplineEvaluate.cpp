// Evaluation of one segment: point, derivative, tangent, widths, arc length,
// the parameter at a distance and the parameter nearest to a point.
#include <algorithm>
#include <cmath>

#include "foundation/Numbers.h"
#include "geometry/SplinePoints.h"

namespace {

// Evaluates single segments (point, derivative, tangent, widths, length) and searches for the
// parameter at a distance or nearest to a point. The formulas branch on the segment's kind and the
// lengths rest on polylineLength, both set by PrepareSegment, so a segment must be prepared before
// it is used here. The length of part of a cubic is found by cutting that part out as a cubic of
// its own and preparing it. The searches narrow an interval of the parameter with these helpers
// and leave the segment unchanged.
struct Cubic {
  double ax, ay, bx, by, cx, cy;
};

// Power form of the curve: p0 + c t + b t^2 + a t^3. With x at 0, 1, 2 and 3, c is 3 while b and a
// are 0, so x is 3t.
inline Cubic CoefficientsOf(const PathSegment* s) {
  Cubic k;
  k.cx = 3 * (s->p1.x - s->p0.x);
  k.cy = 3 * (s->p1.y - s->p0.y);
  k.bx = 3 * (s->p2.x - 2 * s->p1.x + s->p0.x);
  k.by = 3 * (s->p2.y - 2 * s->p1.y + s->p0.y);
  k.ax = s->p3.x - s->p0.x + 3 * (s->p1.x - s->p2.x);
  k.ay = s->p3.y - s->p0.y + 3 * (s->p1.y - s->p2.y);
  return k;
}

// The parameter is not clamped, so values outside 0 to 1 run on past the ends. A segment of
// undefined kind gives p0 for every t.
inline PathPoint PointAt(const PathSegment* s, double t) {
  switch (s->kind) {
    case kSegmentCubic: {
      const Cubic k = CoefficientsOf(s);
      return PathPoint{((k.ax * t + k.bx) * t + k.cx) * t + s->p0.x, ((k.ay * t + k.by) * t + k.cy) * t + s->p0.y};
    }
    case kSegmentLine:
      return PathPoint{s->p0.x + t * (s->p3.x - s->p0.x), s->p0.y + t * (s->p3.y - s->p0.y)};
    default:
      return s->p0;
  }
}

inline PathPoint DerivativeAt(const PathSegment* s, double t) {
  switch (s->kind) {
    case kSegmentCubic: {
      const Cubic k = CoefficientsOf(s);
      return PathPoint{(3 * k.ax * t + 2 * k.bx) * t + k.cx, (3 * k.ay * t + 2 * k.by) * t + k.cy};
    }
    case kSegmentLine:
      return PathPoint{s->p3.x - s->p0.x, s->p3.y - s->p0.y};
    default:
      return PathPoint{0, 0};
  }
}

// The cubic piece from point s (derivative ds, parameter u) to parameter v of
// the parent, prepared for its polyline length.
double SubSegmentLength(const PathSegment* parent, const PathPoint& s, const PathPoint& ds, double u, double v) {
  const PathPoint e = PointAt(parent, v);
  const PathPoint de = DerivativeAt(parent, v);
  // A Bezier handle lies a third of the end derivative away, scaled by the width of the interval;
  // this makes the piece trace the parent exactly between u and v. For 0 to 0.5 the factor is 1/6.
  const double f = (v - u) / 3;
  PathSegment sub{};
  sub.p0 = s;
  sub.p1 = PathPoint{s.x + ds.x * f, s.y + ds.y * f};
  sub.p2 = PathPoint{e.x - de.x * f, e.y - de.y * f};
  sub.p3 = e;
  PrepareSegment(&sub, nullptr, nullptr, nullptr, nullptr);
  return sub.polylineLength;
}

inline bool NearPoint(const PathPoint& a, const PathPoint& b) {
  return IsNearlyEqual(a.x, b.x) && IsNearlyEqual(a.y, b.y);
}

// Every search below halves or narrows an interval; this cap only ends those
// whose interval stops shrinking in floating point (huge coordinates, NaN).
constexpr int kMaxSearchSteps = 200;

}  // namespace

int32_t SplinePoints::EvaluatePoint(const PathSegment* segment, PathPoint* point, double t) const {
  if (point) *point = PointAt(segment, t);
  // The kind is returned so that a caller can tell a real point from the p0 given for an undefined
  // segment.
  return segment->kind;
}

void SplinePoints::EvaluateDerivative(const PathSegment* segment, PathPoint* vector, double t) const {
  if (vector) *vector = DerivativeAt(segment, t);
}

void SplinePoints::EvaluateTangent(const PathSegment* s, PathPoint* tangent, PathPoint* normal, double t) const {
  PathPoint v;
  if (t == 0) {
    // A handle lying on its end point makes the derivative vanish there, so the first flattening
    // difference supplies the direction; at t = 1 the last flattened step does the same.
    v = NearPoint(s->p1, s->p0) ? s->diff1 : PathPoint{s->p1.x - s->p0.x, s->p1.y - s->p0.y};
  } else if (t == 1) {
    v = NearPoint(s->p2, s->p3) ? s->endStep : PathPoint{s->p3.x - s->p2.x, s->p3.y - s->p2.y};
  } else {
    v = DerivativeAt(s, t);
  }
  const double length = std::hypot(v.x, v.y);
  // A zero vector stays zero instead of being divided by its length, so the results are not always
  // unit vectors.
  if (length > 0) v = PathPoint{v.x / length, v.y / length};
  if (tangent) *tangent = v;
  // A tangent of (1, 0) gives the normal (0, 1), which points to side 1.
  if (normal) *normal = PathPoint{-v.y, v.x};
}

void SplinePoints::EvaluateNormal(const PathSegment* segment, PathPoint* normal, double t) const {
  EvaluateTangent(segment, nullptr, normal, t);
}

void SplinePoints::EvaluateWidth(const XElement* element, const PathSegment* s, double* side1, double* side2,
                                 double t) const {
  double w1, w2;
  if (s->noWidth) {
    w1 = w2 = 0;
  } else if (t == 0) {
    w1 = s->startWidth1;
    w2 = s->startWidth2;
  } else if (t == 1) {
    w1 = s->endWidth1;
    w2 = s->endWidth2;
  } else if (s->polylineLength != 0 && (s->startWidth1 != s->endWidth1 || s->startWidth2 != s->endWidth2)) {
    // Widths blend by distance travelled, not by t. With widths 2 and 6, a length of 100 and 25
    // covered, f is 0.25 and the width 3.
    const double f = ArcLengthAt(s, element, t) / s->polylineLength;
    w1 = s->startWidth1 + f * (s->endWidth1 - s->startWidth1);
    w2 = s->startWidth2 + f * (s->endWidth2 - s->startWidth2);
  } else {
    w1 = s->startWidth1;
    w2 = s->startWidth2;
  }
  if (side1) *side1 = w1;
  if (side2) *side2 = w2;
}

double SplinePoints::ArcLengthAt(const PathSegment* s, const XElement*, double t) const {
  if (t <= 0) return 0;
  if (t >= 1) return s->polylineLength;
  switch (s->kind) {
    case kSegmentLine:
      return t * s->polylineLength;
    case kSegmentCubic:
      // The piece is flattened with its own step count and can come out slightly longer than the
      // whole; the cap keeps the fraction in EvaluateWidth from passing 1.
      return std::min(SubSegmentLength(s, s->p0, DerivativeAt(s, 0), 0, t), s->polylineLength);
    default:
      return 0;
  }
}

double SplinePoints::ParameterAtLength(const PathSegment* s, double t0, double d) const {
  // Written as a negation so that NaN also becomes 0.
  if (!(d > 0)) d = 0;
  if (!IsSegmentDefined(s) || !(s->polylineLength > d)) return 1;
  if (s->kind == kSegmentLine) return std::clamp(t0 + d / s->polylineLength, 0.0, 1.0);
  if (s->kind != kSegmentCubic) return 1;

  const PathPoint from = PointAt(s, t0);
  // These are offsets from t0, not parameters. The first guess assumes even speed along the curve.
  double low = 0, high = 1 - t0, step = d / s->polylineLength;
  double t = t0, best = t0, bestError = -1;
  for (int i = 0; i < kMaxSearchSteps; ++i) {
    if (t0 + step > 1) {
      step = 1 - t0;
      t = 1;
    } else {
      t = t0 + step;
    }
    const PathPoint at = PointAt(s, t);
    // On a cubic the straight distance from the starting point is compared with d, not the length
    // along the curve.
    const double distance = std::hypot(at.x - from.x, at.y - from.y);
    const double error = std::fabs(distance - d);
    if (bestError < 0 || error < bestError) {
      bestError = error;
      best = t;
    }
    // Anything within 20 percent is accepted: for d = 10, a distance of 7 moves low up, 13 moves
    // high down, and 8 to 12 ends the search.
    if (distance < 0.8 * d) {
      if (IsNearlyEqual(t, 1)) return t;
      low = step;
    } else if (distance > 1.2 * d) {
      high = step;
    } else {
      return t;
    }
    const double next = (low + high) / 2;
    if (next == step) break;  // the bracket no longer shrinks
    step = next;
  }
  return best;
}

int32_t SplinePoints::LocateAtDistance(const XElement* element, double* tOut, int32_t* indexOut, double* lengthOut,
                                       int32_t k, double distance) const {
  (void)element;
  const CurveDataObject* buffer = BufferFor(k);
  // Returns 0 without segments, 1 when the place is found and 2 when the distance lies beyond the
  // path, which then reports its end and full length.
  if (!buffer || !buffer->HasSegments()) return 0;
  const PathSegment* segs = buffer->GetSegments();
  const int32_t n = buffer->GetSegmentCount();
  double e = distance > 0 ? distance : 0;  // negative (and NaN) distances start at the start
  double before = 0;
  int32_t i = 0;
  // Afterwards e is the distance left inside segment i. Lengths 10 and 20 with distance 25 leave
  // 15 in segment 1. A distance falling exactly on a joint stays with the earlier segment.
  while (i < n && e > segs[i].polylineLength) {
    e -= segs[i].polylineLength;
    before += segs[i].polylineLength;
    ++i;
  }
  if (i == n) {
    if (tOut) *tOut = 1;
    if (indexOut) *indexOut = n - 1;
    if (lengthOut) *lengthOut = before;
    return 2;
  }
  const PathSegment* s = &segs[i];
  const double length = s->polylineLength;
  double t = 0;
  double measured = e;
  if (s->kind == kSegmentLine) {
    t = length > 0 ? e / length : 0;
  } else if (s->kind == kSegmentCubic && length > 0) {
    t = e / length;
    double low = 0, high = 1;
    PathPoint start = s->p0, startDerivative = DerivativeAt(s, 0);
    measured = SubSegmentLength(s, start, startDerivative, low, t);
    // The search stops once the measured length is within 0.1 of the rest.
    for (int step = 0; step < kMaxSearchSteps && std::fabs(measured - e) > 0.1; ++step) {
      if (high - low <= kNearlyEqualTolerance) break;
      if (measured > e) {
        high = t;
      } else {
        // Too short: the measured piece is booked as covered and the search restarts from its end,
        // so measured always runs from low to t. With 10 left and 6 measured, 4 remain.
        e -= measured;
        before += measured;
        start = PointAt(s, t);
        startDerivative = DerivativeAt(s, t);
        low = t;
      }
      const double next = (low + high) / 2;
      if (next == t) break;  // the bracket no longer shrinks
      t = next;
      measured = SubSegmentLength(s, start, startDerivative, low, t);
    }
  } else {
    // Not prepared, undefined, or of no length: its start.
    t = 0;
    measured = 0;
    e = 0;
  }
  if (tOut) *tOut = t;
  if (indexOut) *indexOut = i;
  // The smaller value is taken because the measured piece may overshoot the rest by up to the
  // tolerance.
  if (lengthOut) *lengthOut = before + std::min(e, measured);
  return 1;
}

bool SplinePoints::IsStraightLine(int32_t k) const {
  const CurveDataObject* buffer = BufferFor(k);
  if (!buffer || buffer->GetSegmentCount() != 1 || !buffer->GetSegments()) return false;
  const PathSegment* s = buffer->GetSegments();
  // Handles at the thirds make a cubic run evenly along its chord. Other cubics count as not
  // straight, even if their points lie on one line.
  return s->kind == kSegmentLine || (s->kind == kSegmentCubic && HandlesAtThirds(s));
}

double SplinePoints::NearestParameterOnSegment(const PathSegment* s, const PathPoint& p, double low,
                                               double high) const {
  if (low > high) std::swap(low, high);
  double best = low;
  for (int round = 0; round < kMaxSearchSteps; ++round) {
    // Each round takes up to eleven samples and keeps one step on either side of the best. From 0
    // to 1 with the best at 0.3, the next round covers 0.2 to 0.4 in steps of 0.02.
    const double h = (high - low) / 10;
    double bestDistance = 0, limit = 0, t = low;
    for (int i = 0; i < 11; ++i) {
      const PathPoint at = PointAt(s, t);
      const double distance = std::hypot(at.x - p.x, at.y - p.y);
      if (i == 0 || distance < bestDistance) {
        best = t;
        bestDistance = distance;
        limit = 2 * distance;
      } else if (distance > limit) {
        // A sample more than twice as far as the best so far ends the round, so later samples are
        // not looked at.
        break;
      }
      // The eleventh sample is high itself, not a sum of rounded steps.
      t = i == 9 ? high : std::min(high, t + h);
    }
    const double newLow = std::max(low, best - h), newHigh = std::min(high, best + h);
    if (IsNearlyEqual((newHigh - newLow) / 10, 0)) return best;
    if (newLow == low && newHigh == high) return best;  // no longer narrowing
    low = newLow;
    high = newHigh;
  }
  return best;
}
