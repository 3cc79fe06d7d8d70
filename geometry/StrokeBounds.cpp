#include "geometry/StrokeBounds.h"

#include <cmath>
#include <numbers>

#include "colour/PaintStyle.h"
#include "geometry/BoundsRect.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"

namespace {

// Length of a vector. Plain sqrt: document coordinates are far from the
// range where the squares overflow, and this runs for every flattened step.
inline double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// Where the stroke operations put their points: straight into a rectangle,
// or rotated by -angle first (the frame of the numismatic angle).
struct PlainSink {
  xBoundsRect* bounds;
  void Add(double x, double y) const { ExtendBoundsByPoint(bounds, x, y); }
};

struct RotatedSink {
  xBoundsRect* bounds;
  double cosine;
  double sine;
  RotatedSink(xBoundsRect* r, double angle) : bounds(r) {
    const double theta = -angle * (std::numbers::pi / 180.0);
    cosine = std::cos(theta);
    sine = std::sin(theta);
  }
  void Add(double x, double y) const {
    ExtendBoundsByPoint(bounds, x * cosine - y * sine, x * sine + y * cosine);
  }
};

struct StrokePen {
  double thickness;
  int32_t join;
  int32_t cap;
  double miterLimit;
};

StrokePen PenOf(const xPaintStyleObject* pen) {
  if (!pen) return StrokePen{0, kJoinMiter, kCapButt, kDefaultMiterLimit};
  return StrokePen{pen->itsThickness, pen->itsLineJoin, pen->itsLineCap, pen->itsMiterLimit};
}

// Half-widths on side 1 and side 2 from a segment's side widths.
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

inline double SignOf(double v) { return v > 0 ? 1 : -1; }

// The flattened points of a segment (the forward differences of the
// preparation), handed one by one to visit(point); an unprepared segment is
// prepared on a copy. Returns the step count (0 for nothing visited).
template <class Visit>
int32_t ForEachFlattenedPoint(const PathSegment* segment, Visit visit) {
  if (!IsSegmentDefined(segment)) return 0;
  PathSegment prepared;
  const PathSegment* s = segment;
  if (s->kind == kSegmentUndefined) {
    prepared = *segment;
    PrepareSegment(&prepared, nullptr, nullptr, nullptr, nullptr);
    s = &prepared;
  }
  if (s->kind == kSegmentLine) {
    visit(s->p0);
    visit(s->p3);
    return 1;
  }
  PathPoint p = s->p0, d1 = s->diff1, d2 = s->diff2;
  const PathPoint d3 = s->diff3;
  visit(p);
  for (int32_t i = 0; i < s->stepCount; ++i) {
    p = PathPoint{p.x + d1.x, p.y + d1.y};
    visit(p);
    d1 = PathPoint{d1.x + d2.x, d1.y + d2.y};
    d2 = PathPoint{d2.x + d3.x, d2.y + d3.y};
  }
  return s->stepCount;
}

// The first flattened step of a segment (p0 + first difference).
PathPoint FirstStepPoint(const PathSegment* s) {
  if (s->kind != kSegmentUndefined) return PathPoint{s->p0.x + s->diff1.x, s->p0.y + s->diff1.y};
  PathSegment prepared = *s;
  PrepareSegment(&prepared, nullptr, nullptr, nullptr, nullptr);
  return PathPoint{prepared.p0.x + prepared.diff1.x, prepared.p0.y + prepared.diff1.y};
}

// P3 minus the end step: the last flattened point before the end.
PathPoint LastStepPoint(const PathSegment* s) {
  PathPoint step = s->endStep;
  if (s->kind == kSegmentUndefined) {
    PathSegment prepared = *s;
    PrepareSegment(&prepared, nullptr, nullptr, nullptr, nullptr);
    step = prepared.endStep;
  }
  return PathPoint{s->p3.x - step.x, s->p3.y - step.y};
}

template <class Sink>
void StrokeEnd(const Sink& sink, const PathSegment* s, bool atStart, const StrokePen& pen) {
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
  if (length == 0) {
    sink.Add(e.x + w2, e.y);
    sink.Add(e.x - w1, e.y);
    sink.Add(e.x, e.y + w2);
    sink.Add(e.x, e.y - w1);
    return;
  }
  u = PathPoint{u.x / length, u.y / length};
  // Side 1 lies to the left of the direction of travel, which runs against u
  // at the start and along it at the end.
  const PathPoint n = atStart ? PathPoint{u.y, -u.x} : PathPoint{-u.y, u.x};
  const PathPoint e1{e.x + w1 * n.x, e.y + w1 * n.y};
  const PathPoint e2{e.x - w2 * n.x, e.y - w2 * n.y};
  sink.Add(e1.x, e1.y);
  sink.Add(e2.x, e2.y);
  const PathPoint m{(e1.x + e2.x) / 2, (e1.y + e2.y) / 2};
  const double a = (w1 + w2) / 2;
  if (pen.cap == kCapSquare) {
    sink.Add(m.x + a * (u.x + n.x), m.y + a * (u.y + n.y));
    sink.Add(m.x + a * (u.x - n.x), m.y + a * (u.y - n.y));
  } else if (pen.cap == kCapRound) {
    sink.Add(m.x + a * SignOf(u.x), m.y);
    sink.Add(m.x, m.y + a * SignOf(u.y));
  }
}

template <class Sink>
void StrokeBody(const Sink& sink, const PathSegment* s, const StrokePen& pen) {
  if (!IsSegmentDefined(s)) return;
  // Collect the visited points D0 .. D(n-1) followed by P3.
  PathPoint points[33];
  int32_t count = 0;
  ForEachFlattenedPoint(s, [&](const PathPoint& p) {
    if (count < 33) points[count++] = p;
  });
  const int32_t n = count - 1;
  if (n <= 0) return;
  points[n] = s->p3;
  for (int32_t i = 0; i < n; ++i) {
    const double f = double(i + 1) / n;
    double w1, w2;
    HalfWidths(s, pen.thickness, s->startWidth1 + f * (s->endWidth1 - s->startWidth1),
               s->startWidth2 + f * (s->endWidth2 - s->startWidth2), &w1, &w2);
    const PathPoint& d = points[i];
    const PathPoint& next = points[i + 1];
    if (!Same(d, next)) {
      const PathPoint nl = LeftNormal(next.x - d.x, next.y - d.y);
      sink.Add(d.x + w1 * nl.x, d.y + w1 * nl.y);
      sink.Add(d.x - w2 * nl.x, d.y - w2 * nl.y);
    }
    if (i >= 1) {
      PathPoint v;
      const int32_t side = JoinCornerVector(kJoinRound, &v, points[i - 1], d, next, 0);
      if (side != 0) {
        const double w = side < 0 ? w1 : w2;
        sink.Add(d.x + w * v.x, d.y + w * v.y);
      }
    }
  }
}

template <class Sink>
void StrokeJoin(const Sink& sink, const PathSegment* s, const PathSegment* next, const StrokePen& pen) {
  const PathPoint c = s->p3;
  const PathPoint a = Same(s->p2, c) ? LastStepPoint(s) : s->p2;
  const PathPoint b = Same(next->p1, next->p0) ? FirstStepPoint(next) : next->p1;
  double w1, w2;
  HalfWidths(s, pen.thickness, s->endWidth1, s->endWidth2, &w1, &w2);
  if (!Same(a, c)) {
    const PathPoint n = LeftNormal(c.x - a.x, c.y - a.y);
    sink.Add(c.x + w1 * n.x, c.y + w1 * n.y);
    sink.Add(c.x - w2 * n.x, c.y - w2 * n.y);
  }
  if (!Same(b, c)) {
    const PathPoint n = LeftNormal(b.x - c.x, b.y - c.y);
    sink.Add(c.x + w1 * n.x, c.y + w1 * n.y);
    sink.Add(c.x - w2 * n.x, c.y - w2 * n.y);
  }
  PathPoint v{0, 0};
  const int32_t side = JoinCornerVector(pen.join, &v, a, c, b, pen.miterLimit);
  const double w = side < 0 ? w1 : side > 0 ? w2 : 0;
  if (pen.join == kJoinRound) {
    if (side == 0) return;
    sink.Add(c.x + w * SignOf(v.x), c.y);
    sink.Add(c.x, c.y + w * SignOf(v.y));
  } else {
    sink.Add(c.x + w * v.x, c.y + w * v.y);
  }
}

template <class Sink>
void StrokeWholeBuffer(const Sink& sink, const PathSegment* segs, int32_t n, bool closed, const StrokePen& pen) {
  if (!closed && IsSegmentDefined(&segs[0])) StrokeEnd(sink, &segs[0], true, pen);
  for (int32_t i = 0; i < n; ++i) {
    if (!IsSegmentDefined(&segs[i])) continue;
    StrokeBody(sink, &segs[i], pen);
    if (i + 1 < n && IsSegmentDefined(&segs[i + 1])) StrokeJoin(sink, &segs[i], &segs[i + 1], pen);
  }
  const PathSegment* last = &segs[n - 1];
  if (!IsSegmentDefined(last)) return;
  if (closed) {
    if (IsSegmentDefined(&segs[0])) StrokeJoin(sink, last, &segs[0], pen);
  } else {
    StrokeEnd(sink, last, false, pen);
  }
}

}  // namespace

void ExtendBoundsByOffsetPoint(xBoundsRect* bounds, double x, double y, double dx, double dy, double distance) {
  ExtendBoundsByPoint(bounds, x + dx * distance, y + dy * distance);
}

int32_t JoinCornerVector(int32_t join, PathPoint* vector, const PathPoint& a, const PathPoint& c,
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
      const PathPoint e{-d.y / dl, d.x / dl};
      const double m = Length((p.x + q.x) / 2 + e.x, (p.y + q.y) / 2 + e.y);
      if (m != 1) {
        side = m < 1 ? 1 : -1;
        const PathPoint dir = side > 0 ? e : PathPoint{-e.x, -e.y};
        if (join == kJoinRound) {
          out = dir;
        } else if (join == kJoinMiter) {
          const double ratio = 2 / dl;
          if (miterLimit > ratio) out = PathPoint{dir.x * ratio, dir.y * ratio};
        }
      }
    }
  }
  if (vector) *vector = out;
  return side;
}

void AddStrokeEndToBounds(const PathSegment* segment, bool atStart, xBoundsRect* bounds,
                          const xPaintStyleObject* pen) {
  if (!bounds || !segment) return;
  StrokeEnd(PlainSink{bounds}, segment, atStart, PenOf(pen));
}

void AddStrokeSegmentToBounds(const PathSegment* segment, xBoundsRect* bounds, const xPaintStyleObject* pen) {
  if (!bounds || !segment) return;
  StrokeBody(PlainSink{bounds}, segment, PenOf(pen));
}

void AddStrokeJoinToBounds(const PathSegment* segment, const PathSegment* next, xBoundsRect* bounds,
                           const xPaintStyleObject* pen) {
  if (!bounds || !segment || !next) return;
  StrokeJoin(PlainSink{bounds}, segment, next, PenOf(pen));
}

void CurveDataObject::ComputeStrokeBounds(const xPaintStyleObject* pen) {
  CurveDataBlock* d = GetCurveData();
  if (d->strokeBoundsValid || !HasSegments()) return;
  SetBoundsRectEmpty(&d->strokeBounds);
  StrokeWholeBuffer(PlainSink{&d->strokeBounds}, d->segments, d->count, d->closed != 0, PenOf(pen));
  d->strokeBoundsValid = 1;
}

// ---------------------------------------------------------------------------
// SplinePoints: plain and rotated frames

void SplinePoints::ComputeStrokeBounds(int32_t k) {
  if (CurveDataObject* buffer = BufferFor(k)) buffer->ComputeStrokeBounds(itsPen);
}

void SplinePoints::AddRotatedPointToBounds(xBoundsRect* bounds, double x, double y, double angle) const {
  RotatedSink(bounds, angle).Add(x, y);
}

void SplinePoints::AddRotatedOffsetPointToBounds(xBoundsRect* bounds, double x, double y, double dx, double dy,
                                                 double scale, double angle) const {
  RotatedSink(bounds, angle).Add(x + dx * scale, y + dy * scale);
}

void SplinePoints::AddRotatedSegmentToBounds(const PathSegment* segment, xBoundsRect* bounds, double angle) const {
  if (!bounds || !segment) return;
  const RotatedSink sink(bounds, angle);
  ForEachFlattenedPoint(segment, [&](const PathPoint& p) { sink.Add(p.x, p.y); });
}

void SplinePoints::AddRotatedOffsetSegmentToBounds(const PathSegment* segment, xBoundsRect* bounds,
                                                   double angle) const {
  if (!bounds || !segment) return;
  StrokeBody(RotatedSink(bounds, angle), segment, PenOf(itsPen));
}

void SplinePoints::AddRotatedCapToBounds(const PathSegment* segment, bool atStart, xBoundsRect* bounds,
                                         double angle) const {
  if (!bounds || !segment) return;
  StrokeEnd(RotatedSink(bounds, angle), segment, atStart, PenOf(itsPen));
}

void SplinePoints::AddRotatedJoinToBounds(const PathSegment* segment, const PathSegment* next, xBoundsRect* bounds,
                                          double angle) const {
  if (!bounds || !segment || !next) return;
  StrokeJoin(RotatedSink(bounds, angle), segment, next, PenOf(itsPen));
}

void SplinePoints::ComputeRotatedPathBounds(int32_t k, double angle) {
  CurveDataObject* buffer = BufferFor(k);
  if (!buffer) return;
  CurveDataBlock* d = buffer->GetCurveData();
  SetBoundsRectEmpty(&d->rotatedPathBounds);
  if (!d->segments) return;
  for (int32_t i = 0; i < d->count; ++i)
    if (IsSegmentDefined(&d->segments[i])) AddRotatedSegmentToBounds(&d->segments[i], &d->rotatedPathBounds, angle);
}

void SplinePoints::ComputeRotatedStrokeBounds(int32_t k, double angle) {
  CurveDataObject* buffer = BufferFor(k);
  if (!buffer) return;
  CurveDataBlock* d = buffer->GetCurveData();
  SetBoundsRectEmpty(&d->rotatedOutlineBounds);
  if (!d->segments || d->count <= 0) return;
  StrokeWholeBuffer(RotatedSink(&d->rotatedOutlineBounds, angle), d->segments, d->count, d->closed != 0,
                    PenOf(itsPen));
}
