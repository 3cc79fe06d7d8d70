#include "geometry/StrokeBounds.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "colour/PaintStyle.h"
#include "foundation/Numbers.h"
#include "geometry/BoundsRect.h"
#include "geometry/CurveData.h"
#include "geometry/KernelServices.h"
#include "geometry/SplinePoints.h"

namespace {

// Length of a vector. Plain sqrt: document coordinates are far from the
// range where the squares overflow, and this runs for every flattened step.
inline double Length(double x, double y) { return std::sqrt(x * x + y * y); }

#if defined(__SSE2__)
// A point as one register, (x, y), and back.
inline __m128d LoadPoint(const PathPoint& p) {
  return _mm_set_pd(p.y, p.x);
}
inline void StorePoint(PathPoint* p, __m128d v) {
  p->x = _mm_cvtsd_f64(v);
  p->y = _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
}
// |x| and |y|.
inline __m128d Magnitudes(__m128d v) {
  return _mm_andnot_pd(_mm_set1_pd(-0.0), v);
}
// Length of the vector (x, y): Length's operations.
inline double LengthOf(__m128d v) {
  const __m128d squares = _mm_mul_pd(v, v);
  return std::sqrt(_mm_cvtsd_f64(squares) + _mm_cvtsd_f64(_mm_unpackhi_pd(squares, squares)));
}
#endif

// Where the stroke operations put their points: straight into a rectangle,
// or rotated by -angle first (the frame of the numismatic angle). To() gives
// the same sink over another rectangle: the operations grow a copy of theirs
// that lives in registers and put it back at the end, which gives the very
// rectangle growing it point by point in place would.
struct PlainSink {
  xBoundsRect* bounds;
  void Add(double x, double y) const { ExtendBoundsByPoint(bounds, x, y); }
  PlainSink To(xBoundsRect* r) const { return PlainSink{r}; }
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
  RotatedSink To(xBoundsRect* r) const {
    RotatedSink other = *this;
    other.bounds = r;
    return other;
  }
};


// Runs work(sink) on a copy of the sink's rectangle and puts it back.
template <class Sink, class Work>
inline void OnLocalRect(Sink& sink, Work work) {
#if defined(__SSE2__)
  constexpr bool kPacked = std::is_same_v<Sink, PlainSink>;
#else
  constexpr bool kPacked = false;
#endif
  if constexpr (kPacked) {
#if defined(__SSE2__)
    PackedBounds packed(*sink.bounds);
    work(packed);
    packed.Store(sink.bounds);
#endif
  } else {
    xBoundsRect r = *sink.bounds;
    Sink local = sink.To(&r);
    work(local);
    *sink.bounds = r;
  }
}

using StrokePen = StrokeBoundsPen;

// (Every stroke rectangle reads its pen through this one function.)
StrokePen PenOf(const xPaintStyleObject* pen) { return StrokeBoundsPenOf(pen); }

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

// The side outside a corner from the square of |h|, h = (p + q) / 2 + e
// (see JoinCornerVector): +1 when |h| is below 1, -1 above, 0 when it is 1.
// A square below 1 has its root below 1 and one clearly above 1 has it above;
// only just above 1 can the root round to 1 itself, and there it is taken.
inline int32_t CornerSide(double square) {
  if (square < 1) return 1;
  if (square > 1.000001) return -1;
  const double m = std::sqrt(square);
  if (m == 1) return 0;
  return m < 1 ? 1 : -1;
}

// The corner at C between the unit directions p (from C back to A) and q
// (from C on to B): the second half of JoinCornerVector.
int32_t CornerFromDirections(int32_t join, PathPoint* vector, const PathPoint& p, const PathPoint& q,
                             double miterLimit) {
  *vector = PathPoint{0, 0};
  const PathPoint d{p.x - q.x, p.y - q.y};
  const double dl = Length(d.x, d.y);
  if (dl == 0) return 0;
  const PathPoint e{-d.y / dl, d.x / dl};
  const double hx = (p.x + q.x) / 2 + e.x, hy = (p.y + q.y) / 2 + e.y;
  const int32_t side = CornerSide(hx * hx + hy * hy);
  if (side == 0) return 0;
  const PathPoint dir = side > 0 ? e : PathPoint{-e.x, -e.y};
  if (join == kJoinRound) {
    *vector = dir;
  } else if (join == kJoinMiter) {
    const double ratio = 2 / dl;
    if (miterLimit > ratio) *vector = PathPoint{dir.x * ratio, dir.y * ratio};
  }
  return side;
}

// (i + 1) / n for i = 0 .. n - 1, the share of the way along a segment of n
// flattening steps (1 to 32) at which a step's widths are taken: the very
// quotients, worked out once for every n.
const double* StepFractions(int32_t n) {
  struct Table {
    double fractions[33][32];
    Table() {
      for (int32_t k = 1; k <= 32; ++k)
        for (int32_t i = 0; i < k; ++i) fractions[k][i] = double(i + 1) / k;
    }
  };
  static const Table table;
  return table.fractions[n];
}

// The unit directions of the steps between up to 33 points and the corner
// quantities between each two steps, as JoinCornerVector works them out:
// length and (ux, uy) of step i = D(i+1) - Di; for the corner at Di (i >= 1),
// with p = -(direction of step i - 1) and q = direction of step i, turn =
// |p - q|, e = (-(p - q).y, (p - q).x) / turn and square = |(p + q) / 2 + e|^2.
// Values of steps and corners without a direction are left as they come out.
struct StepDirections {
  double length[32], ux[32], uy[32];
  double turn[32], ex[32], ey[32], square[32];

  void Compute(const PathPoint* points, int32_t n) {
    int32_t i = 0;
#if defined(__SSE2__)
    // (Vectors are built from single values: the points and the results
    // were just stored one double at a time, and a wide load of two such
    // stores would wait for them to reach the cache.)
    for (; i + 1 < n; i += 2) {
      const __m128d dx = _mm_sub_pd(_mm_set_pd(points[i + 2].x, points[i + 1].x), _mm_set_pd(points[i + 1].x, points[i].x));
      const __m128d dy = _mm_sub_pd(_mm_set_pd(points[i + 2].y, points[i + 1].y), _mm_set_pd(points[i + 1].y, points[i].y));
      const __m128d len = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)));
      _mm_storeu_pd(length + i, len);
      _mm_storeu_pd(ux + i, _mm_div_pd(dx, len));
      _mm_storeu_pd(uy + i, _mm_div_pd(dy, len));
    }
#endif
    for (; i < n; ++i) {
      const double dx = points[i + 1].x - points[i].x, dy = points[i + 1].y - points[i].y;
      length[i] = Length(dx, dy);
      ux[i] = dx / length[i];
      uy[i] = dy / length[i];
    }
    i = 1;
#if defined(__SSE2__)
    // Halving is exact, as a product or as a quotient; the sign bit flips a
    // value exactly as a minus does (0 - x would lose the sign of a zero).
    const __m128d half = _mm_set1_pd(0.5), sign = _mm_set1_pd(-0.0);
    for (; i + 1 < n; i += 2) {
      const __m128d px = _mm_xor_pd(_mm_set_pd(ux[i], ux[i - 1]), sign);
      const __m128d py = _mm_xor_pd(_mm_set_pd(uy[i], uy[i - 1]), sign);
      const __m128d qx = _mm_set_pd(ux[i + 1], ux[i]), qy = _mm_set_pd(uy[i + 1], uy[i]);
      const __m128d dx = _mm_sub_pd(px, qx), dy = _mm_sub_pd(py, qy);
      const __m128d dl = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)));
      const __m128d x = _mm_div_pd(_mm_xor_pd(dy, sign), dl), y = _mm_div_pd(dx, dl);
      const __m128d hx = _mm_add_pd(_mm_mul_pd(_mm_add_pd(px, qx), half), x);
      const __m128d hy = _mm_add_pd(_mm_mul_pd(_mm_add_pd(py, qy), half), y);
      _mm_storeu_pd(turn + i, dl);
      _mm_storeu_pd(ex + i, x);
      _mm_storeu_pd(ey + i, y);
      _mm_storeu_pd(square + i, _mm_add_pd(_mm_mul_pd(hx, hx), _mm_mul_pd(hy, hy)));
    }
#endif
    for (; i < n; ++i) {
      const PathPoint p{-ux[i - 1], -uy[i - 1]};
      const PathPoint q{ux[i], uy[i]};
      const PathPoint d{p.x - q.x, p.y - q.y};
      turn[i] = Length(d.x, d.y);
      ex[i] = -d.y / turn[i];
      ey[i] = d.x / turn[i];
      const double hx = (p.x + q.x) / 2 + ex[i], hy = (p.y + q.y) / 2 + ey[i];
      square[i] = hx * hx + hy * hy;
    }
  }
};

// The flattened points of a segment known to be defined (the forward
// differences of the preparation), handed one by one to visit(point); an
// unprepared segment is prepared on a copy. Returns the step count.
template <class Visit>
int32_t ForEachFlattenedPointOfDefined(const PathSegment* segment, Visit visit) {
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

// The same for any segment: nothing visited (0) for an undefined one.
template <class Visit>
int32_t ForEachFlattenedPoint(const PathSegment* segment, Visit visit) {
  if (!IsSegmentDefined(segment)) return 0;
  return ForEachFlattenedPointOfDefined(segment, visit);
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

// The end of a stroke at e with the half-widths w1 and w2, u pointing out of
// the stroke (e minus the point before it), length its length and unit its
// direction (u over length; unused when length is 0).
template <class Sink>
[[gnu::always_inline]] inline void StrokeEndWith(Sink& sink, const PathPoint& e, bool atStart, double w1, double w2, double length,
                          PathPoint u, const StrokePen& pen) {
  if (length == 0) {
    sink.Add(e.x + w2, e.y);
    sink.Add(e.x - w1, e.y);
    sink.Add(e.x, e.y + w2);
    sink.Add(e.x, e.y - w1);
    return;
  }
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

// The same with u = e - from, its length and direction worked out here.
template <class Sink>
inline void StrokeEndFrom(Sink& sink, const PathPoint& e, const PathPoint& from, bool atStart, double w1,
                          double w2, const StrokePen& pen) {
  const PathPoint u{e.x - from.x, e.y - from.y};
  const double length = Length(u.x, u.y);
  const PathPoint unit = length == 0 ? u : PathPoint{u.x / length, u.y / length};
  StrokeEndWith(sink, e, atStart, w1, w2, length, unit, pen);
}

template <class Sink>
void StrokeEnd(Sink& sink, const PathSegment* s, bool atStart, const StrokePen& pen) {
  double w1, w2;
  if (atStart) {
    HalfWidths(s, pen.thickness, s->startWidth1, s->startWidth2, &w1, &w2);
    const PathPoint from = Same(s->p1, s->p0) ? FirstStepPoint(s) : s->p1;
    StrokeEndFrom(sink, s->p0, from, true, w1, w2, pen);
  } else {
    HalfWidths(s, pen.thickness, s->endWidth1, s->endWidth2, &w1, &w2);
    const PathPoint from = Same(s->p2, s->p3) ? LastStepPoint(s) : s->p2;
    StrokeEndFrom(sink, s->p3, from, false, w1, w2, pen);
  }
}

// The body of a defined segment from its count flattened points (as the
// preparation walks them); the last of them is overwritten by P3.
template <class Sink>
void StrokeBodyFromPoints(Sink& sink, const PathSegment* s, const StrokePen& pen, PathPoint* points,
                          int32_t count) {
  const int32_t n = count - 1;
  if (n <= 0) return;
  points[n] = s->p3;
  // Each step's unit direction serves the normal at its start and the
  // corners at both its ends: the corner vector of D(i-1), Di, D(i+1) is made
  // of the directions of steps i - 1 (turned back) and i. The directions, and
  // then the corners, are worked out for all steps first (two at a time where
  // the machine offers it), so that the roots and divisions of one step need
  // not wait for those of the step before; the operations are the same. A
  // step whose length is 0 though its ends differ (an underflow) keeps the
  // plain operations, as does a corner next to it.
  StepDirections steps;
  steps.Compute(points, n);
  const double* fractions = StepFractions(n);
  for (int32_t i = 0; i < n; ++i) {
    const double f = fractions[i];
    double w1, w2;
    HalfWidths(s, pen.thickness, s->startWidth1 + f * (s->endWidth1 - s->startWidth1),
               s->startWidth2 + f * (s->endWidth2 - s->startWidth2), &w1, &w2);
    const PathPoint& d = points[i];
    const PathPoint& next = points[i + 1];
    const bool same = Same(d, next);
    const bool usable = !same && steps.length[i] != 0;
    if (!same) {
      const PathPoint nl = usable ? PathPoint{-steps.uy[i], steps.ux[i]} : LeftNormal(next.x - d.x, next.y - d.y);
      sink.Add(d.x + w1 * nl.x, d.y + w1 * nl.y);
      sink.Add(d.x - w2 * nl.x, d.y - w2 * nl.y);
    }
    if (i >= 1) {
      PathPoint v;
      int32_t side;
      if (usable && !Same(points[i - 1], d) && steps.length[i - 1] != 0) {
        // CornerFromDirections: no corner where p - q has no length.
        side = steps.turn[i] == 0 ? 0 : CornerSide(steps.square[i]);
        v = side > 0 ? PathPoint{steps.ex[i], steps.ey[i]} : PathPoint{-steps.ex[i], -steps.ey[i]};
      } else {
        side = JoinCornerVector(kJoinRound, &v, points[i - 1], d, next, 0);
      }
      if (side != 0) {
        const double w = side < 0 ? w1 : w2;
        sink.Add(d.x + w * v.x, d.y + w * v.y);
      }
    }
  }
}

// The body of a segment known to be defined.
template <class Sink>
void StrokeBodyInPlace(Sink& sink, const PathSegment* s, const StrokePen& pen) {
  // Collect the visited points D0 .. D(n-1) followed by P3.
  PathPoint points[33];
  int32_t count = 0;
  ForEachFlattenedPointOfDefined(s, [&](const PathPoint& p) {
    if (count < 33) points[count++] = p;
  });
  StrokeBodyFromPoints(sink, s, pen, points, count);
}

template <class Sink>
void StrokeBodyOfDefined(Sink& sink, const PathSegment* s, const StrokePen& pen) {
#if defined(__SSE2__)
  constexpr bool kInRegisters = std::is_same_v<Sink, PackedBounds>;
#else
  constexpr bool kInRegisters = false;
#endif
  if constexpr (kInRegisters)
    StrokeBodyInPlace(sink, s, pen);
  else
    OnLocalRect(sink, [&](auto& local) { StrokeBodyInPlace(local, s, pen); });
}

template <class Sink>
void StrokeBody(Sink& sink, const PathSegment* s, const StrokePen& pen) {
  if (IsSegmentDefined(s)) StrokeBodyOfDefined(sink, s, pen);
}

template <class Sink>
void StrokeJoin(Sink& sink, const PathSegment* s, const PathSegment* next, const StrokePen& pen) {
  const PathPoint c = s->p3;
  const PathPoint a = Same(s->p2, c) ? LastStepPoint(s) : s->p2;
  const PathPoint b = Same(next->p1, next->p0) ? FirstStepPoint(next) : next->p1;
  double w1, w2;
  HalfWidths(s, pen.thickness, s->endWidth1, s->endWidth2, &w1, &w2);
  // The unit directions of arrival and departure serve the two normals and
  // the corner (JoinCornerVector turns the arriving one back); a direction
  // of length 0 though its ends differ keeps the plain operations.
  const bool arrives = !Same(a, c), departs = !Same(b, c);
  const double ax = c.x - a.x, ay = c.y - a.y, bx = b.x - c.x, by = b.y - c.y;
  const double la = Length(ax, ay), lb = Length(bx, by);
  const PathPoint in{ax / la, ay / la}, out{bx / lb, by / lb};
  if (arrives) {
    const PathPoint n = la != 0 ? PathPoint{-in.y, in.x} : PathPoint{0, 0};
    sink.Add(c.x + w1 * n.x, c.y + w1 * n.y);
    sink.Add(c.x - w2 * n.x, c.y - w2 * n.y);
  }
  if (departs) {
    const PathPoint n = lb != 0 ? PathPoint{-out.y, out.x} : PathPoint{0, 0};
    sink.Add(c.x + w1 * n.x, c.y + w1 * n.y);
    sink.Add(c.x - w2 * n.x, c.y - w2 * n.y);
  }
  PathPoint v{0, 0};
  const int32_t side = arrives && departs && la != 0 && lb != 0
                           ? CornerFromDirections(pen.join, &v, PathPoint{-in.x, -in.y}, out, pen.miterLimit)
                           : JoinCornerVector(pen.join, &v, a, c, b, pen.miterLimit);
  const double w = side < 0 ? w1 : side > 0 ? w2 : 0;
  if (pen.join == kJoinRound) {
    if (side == 0) return;
    sink.Add(c.x + w * SignOf(v.x), c.y);
    sink.Add(c.x, c.y + w * SignOf(v.y));
  } else {
    sink.Add(c.x + w * v.x, c.y + w * v.y);
  }
}

#if defined(__SSE2__)
// The rectangle of p3 and a segment's flattened points, grown from p3
// through them in order: (least x, least y) and (greatest x, greatest y).
template <class ForEachPoint>
void BoxOfPoints(const PathSegment* s, ForEachPoint forEachPoint, double lo[2], double hi[2]) {
  __m128d boxMin = _mm_set_pd(s->p3.y, s->p3.x), boxMax = boxMin;
  int32_t count = 0;
  forEachPoint([&](const PathPoint& p) {
    if (count++ >= 33) return;
    const __m128d q = _mm_set_pd(p.y, p.x);
    boxMin = _mm_min_pd(q, boxMin);
    boxMax = _mm_max_pd(q, boxMax);
  });
  _mm_storeu_pd(lo, boxMin);
  _mm_storeu_pd(hi, boxMax);
}
#endif

// Whether every point the body of a defined segment would add lies strictly
// inside the rectangle grown so far: then none of them can move an edge, and
// the body may be passed over (the rectangle is the same to the bit). Each
// point of the body is a flattened point moved along a unit vector by a
// half-width; the test takes the flattened points themselves and a
// half-width and margin above any that rounding could give. False for an
// empty rectangle, and wherever a NaN takes part.
// The flattened points are those forEachPoint(visit) hands to visit, or
// those kept of the segment's preparation (with their rectangle, when it
// came along).
template <class Sink, class ForEachPoint>
bool BodyInsideBoundsOf(const Sink& sink, const PathSegment* s, const StrokePen& pen, ForEachPoint forEachPoint) {
#if defined(__SSE2__)
  if constexpr (std::is_same_v<Sink, PackedBounds>) {
    if (sink.empty) return false;
    double lo[2], hi[2];
    _mm_storeu_pd(lo, sink.mins);
    _mm_storeu_pd(hi, sink.maxs);
    // (A NaN point is passed over here as the rectangle passes over it.)
    double bl[2], bh[2];
    if constexpr (std::is_same_v<ForEachPoint, const FlattenedPoints*>) {
      if (forEachPoint->hasBox) {
        // Grown as the points were made, the same way.
        bl[0] = forEachPoint->box[0];
        bl[1] = forEachPoint->box[1];
        bh[0] = forEachPoint->box[2];
        bh[1] = forEachPoint->box[3];
      } else {
        BoxOfPoints(s, [forEachPoint](auto visit) {
          for (int32_t k = 0; k < forEachPoint->count; ++k) visit(forEachPoint->points[k]);
        }, bl, bh);
      }
    } else {
      BoxOfPoints(s, forEachPoint, bl, bh);
    }
    const double minX = bl[0], minY = bl[1], maxX = bh[0], maxY = bh[1];
    auto larger = [](double a, double b) { return a > b ? a : b; };
    const double sides = larger(larger(std::fabs(s->startWidth1), std::fabs(s->endWidth1)),
                                larger(std::fabs(s->startWidth2), std::fabs(s->endWidth2)));
    const double reach = (std::fabs(pen.thickness) / 2 + 2 * sides) * 1.000001;
    const double magnitude =
        larger(larger(std::fabs(minX), std::fabs(maxX)), larger(std::fabs(minY), std::fabs(maxY)));
    const double d = reach + 1e-9 * (magnitude + reach);
    // (Written so that a NaN in the reach or the rectangle answers false.)
    return minX - d > lo[0] && maxX + d < hi[0] && minY - d > lo[1] && maxY + d < hi[1];
  }
#endif
  (void)sink;
  (void)s;
  (void)pen;
  (void)forEachPoint;
  return false;
}

template <class Sink>
bool BodyInsideBounds(const Sink& sink, const PathSegment* s, const StrokePen& pen) {
  return BodyInsideBoundsOf(sink, s, pen, [s](auto visit) { ForEachFlattenedPointOfDefined(s, visit); });
}

// The same for the join at the end of a segment: every point it adds lies
// within the end half-widths times the larger of 1 and the miter limit of
// the segment's end, on either axis.
template <class Sink>
bool JoinInsideBounds(const Sink& sink, const PathSegment* s, const StrokePen& pen) {
#if defined(__SSE2__)
  if constexpr (std::is_same_v<Sink, PackedBounds>) {
    if (sink.empty) return false;
    double lo[2], hi[2];
    _mm_storeu_pd(lo, sink.mins);
    _mm_storeu_pd(hi, sink.maxs);
    auto larger = [](double a, double b) { return a > b ? a : b; };
    const double sides = larger(std::fabs(s->endWidth1), std::fabs(s->endWidth2));
    const double reach = (std::fabs(pen.thickness) / 2 + sides) * larger(1.0, pen.miterLimit) * 1.000001;
    const double x = s->p3.x, y = s->p3.y;
    const double d = reach + 1e-9 * (larger(std::fabs(x), std::fabs(y)) + reach);
    return x - d > lo[0] && x + d < hi[0] && y - d > lo[1] && y + d < hi[1];
  }
#endif
  (void)sink;
  (void)s;
  (void)pen;
  return false;
}

template <class Sink>
void StrokeWholeBuffer(Sink& sink, const PathSegment* segs, int32_t n, bool closed, const StrokePen& pen) {
  const bool firstDefined = IsSegmentDefined(&segs[0]);
  if (!closed && firstDefined) StrokeEnd(sink, &segs[0], true, pen);
  // Each segment is looked at for the undefined marker once.
  bool defined = firstDefined;
  for (int32_t i = 0; i < n; ++i) {
    const bool nextDefined = i + 1 < n && IsSegmentDefined(&segs[i + 1]);
    if (defined) {
      if (!BodyInsideBounds(sink, &segs[i], pen)) StrokeBodyOfDefined(sink, &segs[i], pen);
      if (nextDefined && !JoinInsideBounds(sink, &segs[i], pen)) StrokeJoin(sink, &segs[i], &segs[i + 1], pen);
    }
    if (i + 1 < n) defined = nextDefined;
  }
  const PathSegment* last = &segs[n - 1];
  if (!defined) return;  // the last segment's
  if (closed) {
    if (firstDefined) StrokeJoin(sink, last, &segs[0], pen);
  } else {
    StrokeEnd(sink, last, false, pen);
  }
}

}  // namespace

StrokeBoundsPen StrokeBoundsPenOf(const xPaintStyleObject* pen) {
  if (!pen) return StrokeBoundsPen{0, kJoinMiter, kCapButt, kDefaultMiterLimit};
  return StrokeBoundsPen{pen->itsThickness, pen->itsLineJoin, pen->itsLineCap, pen->itsMiterLimit};
}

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
    side = CornerFromDirections(join, &out, p, q, miterLimit);
  }
  if (vector) *vector = out;
  return side;
}

void AddStrokeEndToBounds(const PathSegment* segment, bool atStart, xBoundsRect* bounds,
                          const xPaintStyleObject* pen) {
  if (!bounds || !segment) return;
  PlainSink sink{bounds};
  StrokeEnd(sink, segment, atStart, PenOf(pen));
}

void AddStrokeSegmentToBounds(const PathSegment* segment, xBoundsRect* bounds, const xPaintStyleObject* pen) {
  if (!bounds || !segment) return;
  PlainSink sink{bounds};
  StrokeBody(sink, segment, PenOf(pen));
}

void AddStrokeJoinToBounds(const PathSegment* segment, const PathSegment* next, xBoundsRect* bounds,
                           const xPaintStyleObject* pen) {
  if (!bounds || !segment || !next) return;
  PlainSink sink{bounds};
  StrokeJoin(sink, segment, next, PenOf(pen));
}

namespace {

#if defined(__SSE2__)
// A rectangle of points that the stroke of the path surely adds: the joins
// at the segments whose ends lie farthest out on each axis (worked out on
// prepared copies, so the very points the walk adds there). Tested against
// together with the rectangle grown so far, it lets the walk pass over the
// pieces far inside the outline from the start instead of only behind the
// first extremes. The rectangle is never larger than the final one: an edge
// of it is a point of a join that the walk cannot pass over (a point on the
// edge is not strictly inside), so the walk adds that point itself; and
// passing over pieces strictly inside the final rectangle leaves every edge
// to the same first point that reaches it. Empty when no such join exists.
PackedBounds SeedStrokeRect(const PathSegment* segs, int32_t n, bool closed, const StrokePen& pen) {
  PackedBounds seed(xBoundsRect{1, 1, -1, -1});
  if (n < 3) return seed;
  int32_t extremes[4] = {0, 0, 0, 0};  // least x, greatest x, least y, greatest y
  for (int32_t i = 1; i < n; ++i) {
    const PathPoint& p = segs[i].p3;
    if (p.x < segs[extremes[0]].p3.x) extremes[0] = i;
    if (p.x > segs[extremes[1]].p3.x) extremes[1] = i;
    if (p.y < segs[extremes[2]].p3.y) extremes[2] = i;
    if (p.y > segs[extremes[3]].p3.y) extremes[3] = i;
  }
  for (int32_t i : extremes) {
    const int32_t next = i + 1 < n ? i + 1 : 0;
    if (next == 0 && !closed) continue;  // no join after the last segment
    if (!IsSegmentDefined(&segs[i]) || !IsSegmentDefined(&segs[next])) continue;
    PathSegment a = segs[i], b = segs[next];
    PrepareSegment(&a, nullptr, nullptr, nullptr, nullptr);
    PrepareSegment(&b, nullptr, nullptr, nullptr, nullptr);
    StrokeJoin(seed, &a, &b, pen);
  }
  return seed;
}

// A path of one open segment that runs straight from p0 to p3 with both
// handles on their anchors (as a line written from its two ends is) and
// numbers of ordinary size (below the undefined marker, so defined, and none
// of them NaN or infinite, nor its widths and the pen's thickness): the
// general walk takes it as a cubic of one flattening step, since its handles
// do not lie at the thirds. Answers whether the path is one. (Every test is
// made on both axes at once; a NaN fails each of them.)
bool IsOneStraightStep(const CurveDataBlock* d, const StrokePen& pen) {
  if (d->count != 1 || d->closed != 0) return false;
  const PathSegment* s = d->segments;
  const __m128d p0 = LoadPoint(s->p0), p1 = LoadPoint(s->p1), p2 = LoadPoint(s->p2), p3 = LoadPoint(s->p3);
  const __m128d limit = _mm_set1_pd(2147483647.0);
  // A handle equal to its anchor has the anchor's magnitudes (zeros of
  // either sign alike), so the anchors' sizes stand for the handles'.
  const __m128d onAnchors = _mm_and_pd(_mm_cmpeq_pd(p1, p0), _mm_cmpeq_pd(p2, p3));
  const __m128d small = _mm_and_pd(_mm_cmplt_pd(Magnitudes(p0), limit), _mm_cmplt_pd(Magnitudes(p3), limit));
  const __m128d infinity = _mm_set1_pd(HUGE_VAL);
  const __m128d finite =
      _mm_and_pd(_mm_and_pd(_mm_cmplt_pd(Magnitudes(_mm_set_pd(s->startWidth2, s->startWidth1)), infinity),
                            _mm_cmplt_pd(Magnitudes(_mm_set_pd(s->endWidth2, s->endWidth1)), infinity)),
                 _mm_cmplt_pd(Magnitudes(_mm_set1_pd(pen.thickness)), infinity));
  if (_mm_movemask_pd(_mm_and_pd(_mm_and_pd(small, onAnchors), finite)) != 3) return false;
  // Within 1e-10 of no length the handles count as at the thirds: a line.
  // (HandlesAtThirds, with each handle's offset from its anchor a zero: the
  // chord's own coordinates against the tolerance.)
  const __m128d near = _mm_cmple_pd(Magnitudes(_mm_sub_pd(p3, p0)), _mm_set1_pd(kNearlyEqualTolerance));
  return _mm_movemask_pd(near) != 3;
}

// The stroke rectangle of the one straight step, grown point by point as
// PackedBounds grows an empty rectangle: the first point starts it.
struct GrownFromFirst {
  void Start(__m128d p) { mins = maxs = p; }
  void Add(__m128d p) {
    mins = _mm_min_pd(p, mins);
    maxs = _mm_max_pd(p, maxs);
  }
  __m128d mins = _mm_setzero_pd(), maxs = _mm_setzero_pd();
};

// The rectangle of the lanes' least and greatest points into r.
inline void StoreRect(xBoundsRect* r, __m128d mins, __m128d maxs) {
  static_assert(offsetof(xBoundsRect, left) == sizeof(double) &&
                offsetof(xBoundsRect, bottom) == 2 * sizeof(double) &&
                offsetof(xBoundsRect, right) == 3 * sizeof(double));
  double* out = &r->top;  // top, left, bottom, right: (y, x) of each corner
  _mm_storeu_pd(out, _mm_shuffle_pd(mins, mins, 1));
  _mm_storeu_pd(out + 2, _mm_shuffle_pd(maxs, maxs, 1));
}

// StrokeEndWith's points for the end e, its half-widths (w1, w2) as the
// lanes of w, u its direction out of the stroke and length u's length (its
// unit vector unit): the same operations, both axes at once. The start's
// first point starts the rectangle.
template <bool kAtStart>
inline void StrokeEndPacked(GrownFromFirst* grown, __m128d e, __m128d w, double length, __m128d unit,
                            const StrokePen& pen) {
  const double w1 = _mm_cvtsd_f64(w), w2 = _mm_cvtsd_f64(_mm_unpackhi_pd(w, w));
  bool first = kAtStart;
  auto add = [grown, &first](__m128d p) {
    if (first)
      grown->Start(p);
    else
      grown->Add(p);
    first = false;
  };
  if (length == 0) {
    // (e.x + w2, e.y), (e.x - w1, e.y), (e.x, e.y + w2), (e.x, e.y - w1).
    const __m128d plus = _mm_add_pd(e, _mm_set1_pd(w2)), minus = _mm_sub_pd(e, _mm_set1_pd(w1));
    add(_mm_move_sd(e, plus));
    add(_mm_move_sd(e, minus));
    add(_mm_move_sd(plus, e));
    add(_mm_move_sd(minus, e));
    return;
  }
  // n = (u.y, -u.x) at the start, (-u.y, u.x) at the end.
  const __m128d swapped = _mm_shuffle_pd(unit, unit, 1);
  const __m128d n = _mm_xor_pd(swapped, kAtStart ? _mm_set_pd(-0.0, 0.0) : _mm_set_pd(0.0, -0.0));
  const __m128d e1 = _mm_add_pd(e, _mm_mul_pd(_mm_set1_pd(w1), n));
  const __m128d e2 = _mm_sub_pd(e, _mm_mul_pd(_mm_set1_pd(w2), n));
  add(e1);
  add(e2);
  if (pen.cap != kCapSquare && pen.cap != kCapRound) return;
  // (A halving is exact: the product by a half is the quotient by 2.)
  const __m128d m = _mm_mul_pd(_mm_add_pd(e1, e2), _mm_set1_pd(0.5));
  const __m128d a = _mm_set1_pd((w1 + w2) / 2);
  if (pen.cap == kCapSquare) {
    add(_mm_add_pd(m, _mm_mul_pd(a, _mm_add_pd(unit, n))));
    add(_mm_add_pd(m, _mm_mul_pd(a, _mm_sub_pd(unit, n))));
  } else {
    // SignOf on each axis: 1 above 0, else -1.
    const __m128d one = _mm_set1_pd(1);
    const __m128d above = _mm_cmpgt_pd(unit, _mm_setzero_pd());
    const __m128d sign = _mm_or_pd(_mm_and_pd(above, one), _mm_andnot_pd(above, _mm_set1_pd(-1)));
    const __m128d reach = _mm_add_pd(m, _mm_mul_pd(a, sign));
    add(_mm_move_sd(m, reach));  // (m.x + a SignOf(u.x), m.y)
    add(_mm_move_sd(reach, m));  // (m.x, m.y + a SignOf(u.y))
  }
}

// The walk of ComputeBoundsAndStrokeBounds over such a path through a map
// with steps, its operations written out for the one step, with the path's
// rectangles empty (as the walk starts): the segment's flattening fields
// (ChooseFlatteningSteps answers one step for handles on their anchors;
// SetCubicDifferences' products by the step, 1, leave their factors as they
// are), the path and local rectangles of p0 and the step's point
// q = p0 + diff1, and the stroke: the start cap from q, the body from p0 to
// p3 (the walk's last point is p3 itself) and the end cap from p3 - endStep.
// The body is added without the test whether it lies inside what the start
// cap added: a point strictly inside moves no edge, so the rectangle is the
// same either way. The three directions are p0 - q, p3 - p0 and
// p3 - (p3 - (p3 - p0)); where a cap's vector (or the step's chord q - p0,
// whose length is the polyline length) has the body's magnitudes on both
// axes (as most do) its length is the body's and its unit vector the body's
// with the cap's signs, to the bit (a square and a root see no sign; a
// quotient's sign is the numerator's), so one root and two quotients serve
// all of them. Each operation works on both axes at once (a point's x and
// y, or two points' x and their y, in the two lanes), which gives each
// coordinate the very operation of the plain walk.
void OneStraightStepBounds(CurveDataBlock* d, const LocalBoundsMap& map, const StrokePen& pen) {
  PathSegment* s = d->segments;
  const __m128d p0 = LoadPoint(s->p0), p1 = LoadPoint(s->p1), p2 = LoadPoint(s->p2), p3 = LoadPoint(s->p3);
  // SetCubicDifferences(s, 1).
  {
    const __m128d three = _mm_set1_pd(3);
    const __m128d c = _mm_mul_pd(three, _mm_sub_pd(p1, p0));
    const __m128d b = _mm_mul_pd(three, _mm_add_pd(_mm_sub_pd(p2, _mm_mul_pd(_mm_set1_pd(2), p1)), p0));
    const __m128d a = _mm_add_pd(_mm_sub_pd(p3, p0), _mm_mul_pd(three, _mm_sub_pd(p1, p2)));
    const __m128d a6 = _mm_mul_pd(_mm_set1_pd(6), a);
    s->kind = kSegmentCubic;
    s->stepCount = 1;
    StorePoint(&s->diff1, _mm_add_pd(_mm_add_pd(a, b), c));
    StorePoint(&s->diff2, _mm_add_pd(a6, _mm_mul_pd(_mm_set1_pd(2), b)));
    StorePoint(&s->diff3, a6);
  }
  const __m128d q = _mm_add_pd(p0, LoadPoint(s->diff1));
  // The body's direction, as StepDirections works it out.
  const __m128d body = _mm_sub_pd(p3, p0);
  const double bodyLength = LengthOf(body);
  const __m128d bodyUnit = _mm_div_pd(body, _mm_set1_pd(bodyLength));
  const __m128d bodyMagnitudes = Magnitudes(body);
  auto likeBody = [&](__m128d v) {
    return _mm_movemask_pd(_mm_cmpeq_pd(Magnitudes(v), bodyMagnitudes)) == 3;
  };
  // The step's chord, q - p0, mostly has the body's magnitudes too.
  const __m128d chord = _mm_sub_pd(q, p0);
  double length = 0;
  length += likeBody(chord) ? bodyLength : LengthOf(chord);
  s->polylineLength = length;
  StorePoint(&s->endStep, body);

  // The path rectangle of p0 and q; the local one of their images, both
  // points through the map at once.
  StoreRect(&d->pathBounds, _mm_min_pd(q, p0), _mm_max_pd(q, p0));
  __m128d xs = _mm_unpacklo_pd(p0, q), ys = _mm_unpackhi_pd(p0, q);
  map.RemoveTwo(&xs, &ys);
  const __m128d image0 = _mm_unpacklo_pd(xs, ys), imageQ = _mm_unpackhi_pd(xs, ys);
  StoreRect(&d->localBounds, _mm_min_pd(imageQ, image0), _mm_max_pd(imageQ, image0));

  auto capDirection = [&](__m128d u, double* capLength, __m128d* unit) {
    if (likeBody(u)) {
      *capLength = bodyLength;
      // copysign on each axis.
      const __m128d sign = _mm_set1_pd(-0.0);
      *unit = _mm_or_pd(_mm_andnot_pd(sign, bodyUnit), _mm_and_pd(sign, u));
    } else {
      *capLength = LengthOf(u);
      *unit = *capLength == 0 ? u : _mm_div_pd(u, _mm_set1_pd(*capLength));
    }
  };
  // HalfWidths: (w1, w2) from the sides (side1, side2).
  const __m128d halfPen = _mm_set1_pd(pen.thickness / 2);
  auto halfWidths = [&](__m128d sides) { return _mm_add_pd(halfPen, s->noWidth ? _mm_setzero_pd() : sides); };

  GrownFromFirst grown;
  double capLength;
  __m128d unit;
  capDirection(_mm_sub_pd(p0, q), &capLength, &unit);
  StrokeEndPacked<true>(&grown, p0, halfWidths(_mm_set_pd(s->startWidth2, s->startWidth1)), capLength, unit,
                        pen);

  // StrokeBodyFromPoints over p0 and p3: one step, its widths at f = 1 (the
  // product by 1 leaves the difference as it is).
  if (_mm_movemask_pd(_mm_cmpeq_pd(p0, p3)) != 3) {
    const __m128d starts = _mm_set_pd(s->startWidth2, s->startWidth1);
    const __m128d w =
        halfWidths(_mm_add_pd(starts, _mm_sub_pd(_mm_set_pd(s->endWidth2, s->endWidth1), starts)));
    __m128d nl;
    if (bodyLength != 0) {
      const __m128d swapped = _mm_shuffle_pd(bodyUnit, bodyUnit, 1);  // (uy, ux)
      nl = _mm_xor_pd(swapped, _mm_set_pd(0.0, -0.0));                // (-uy, ux)
    } else {
      const PathPoint left = LeftNormal(_mm_cvtsd_f64(body), _mm_cvtsd_f64(_mm_unpackhi_pd(body, body)));
      nl = LoadPoint(left);
    }
    const __m128d b1 = _mm_unpacklo_pd(w, w), b2 = _mm_unpackhi_pd(w, w);
    grown.Add(_mm_add_pd(p0, _mm_mul_pd(b1, nl)));
    grown.Add(_mm_sub_pd(p0, _mm_mul_pd(b2, nl)));
  }

  const __m128d before = _mm_sub_pd(p3, body);  // p3 - endStep
  capDirection(_mm_sub_pd(p3, before), &capLength, &unit);
  StrokeEndPacked<false>(&grown, p3, halfWidths(_mm_set_pd(s->endWidth2, s->endWidth1)), capLength, unit,
                         pen);
  StoreRect(&d->strokeBounds, grown.mins, grown.maxs);
}

// The rectangle the pieces are tested against: the one grown so far with
// the seed's points, only once the walk has added a point (so that the
// first point of the walk stays the first of the two passes). A lane where
// the seed holds no number is the grown rectangle's alone.
PackedBounds TestRect(const PackedBounds& grown, const PackedBounds& seed) {
  if (grown.empty || seed.empty) return grown;
  PackedBounds both = grown;
  both.mins = _mm_min_pd(seed.mins, grown.mins);
  both.maxs = _mm_max_pd(seed.maxs, grown.maxs);
  return both;
}
#endif

}  // namespace

void CurveDataObject::ComputeBoundsAndStrokeBounds(const XElement* element, const PathPoint* centre,
                                                   const xPaintStyleObject* pen) {
#if defined(__SSE2__)
  CurveDataBlock* d = GetCurveData();
  if (!d->pathBoundsValid && !d->strokeBoundsValid && HasSegments()) {
    PathPoint globalCentre{0, 0};
    if (!centre && element) {
      double c[2] = {0, 0};
      RequireKernelService(GetKernelServices().GetGlobalCenter)(element, c);
      globalCentre = PathPoint{c[0], c[1]};
      centre = &globalCentre;
    }
    ComputeBoundsAndStrokeBounds(LocalBoundsMap(element, centre), pen);
    return;
  }
#endif
  ComputeBounds(element, centre);
  ComputeStrokeBounds(pen);
}

#if defined(__SSE2__)
namespace {

// The general walk of ComputeBoundsAndStrokeBounds over a path with segments
// into its emptied rectangles: each segment is prepared (its flattened
// points growing the path and local bounds, and kept) one segment ahead of
// the stroke, which then takes the body from the kept points instead of
// flattening again. The stroke reads a segment and the next one only, each
// prepared by then: the rectangles are those of the two passes one after the
// other. (Out of line: the one straight step is answered without its frame.)
[[gnu::noinline]] void OneWalkBounds(CurveDataBlock* d, const LocalBoundsMap& map,
                                     const StrokePen& strokePen) {
  PathSegment* segs = d->segments;
  const int32_t n = d->count;
  const bool closed = d->closed != 0;
  PackedBounds sink(d->strokeBounds);
  const PackedBounds seed = SeedStrokeRect(segs, n, closed, strokePen);
  xBoundsRect localSeedRect;
  const xBoundsRect* localSeed = SeedLocalBounds(segs, n, map, &localSeedRect) ? &localSeedRect : nullptr;
  FlattenedPoints kept[2];
  int32_t current = 0;
  PrepareSegment(&segs[0], &d->pathBounds, &d->localBounds, map, &kept[current], localSeed);
  const bool firstDefined = IsSegmentDefined(&segs[0]);
  if (!closed && firstDefined) StrokeEnd(sink, &segs[0], true, strokePen);
  bool defined = firstDefined;
  for (int32_t i = 0; i < n; ++i) {
    if (i + 1 < n)
      PrepareSegment(&segs[i + 1], &d->pathBounds, &d->localBounds, map, &kept[1 - current], localSeed);
    const bool nextDefined = i + 1 < n && IsSegmentDefined(&segs[i + 1]);
    if (defined) {
      FlattenedPoints& points = kept[current];
      const FlattenedPoints* kept = &points;
      const bool inside = BodyInsideBoundsOf(TestRect(sink, seed), &segs[i], strokePen, kept);
      if (!inside) StrokeBodyFromPoints(sink, &segs[i], strokePen, points.points, points.count);
      if (nextDefined && !JoinInsideBounds(TestRect(sink, seed), &segs[i], strokePen))
        StrokeJoin(sink, &segs[i], &segs[i + 1], strokePen);
    }
    if (i + 1 < n) defined = nextDefined;
    current = 1 - current;
  }
  if (defined) {
    const PathSegment* last = &segs[n - 1];
    if (closed) {
      if (firstDefined) StrokeJoin(sink, last, &segs[0], strokePen);
    } else {
      StrokeEnd(sink, last, false, strokePen);
    }
  }
  sink.Store(&d->strokeBounds);
}

}  // namespace
#endif

void CurveDataObject::ComputeBoundsAndStrokeBounds(const LocalBoundsMap& map, const xPaintStyleObject* pen) {
#if defined(__SSE2__)
  CurveDataBlock* d = GetCurveData();
  if (!d->pathBoundsValid && !d->strokeBoundsValid && HasSegments()) {
    const StrokePen strokePen = PenOf(pen);
    if (map.HasSteps() && IsOneStraightStep(d, strokePen)) {
      // (Writes all three rectangles, as from empty ones.)
      OneStraightStepBounds(d, map, strokePen);
    } else {
      SetBoundsRectEmpty(&d->pathBounds);
      SetBoundsRectEmpty(&d->localBounds);
      SetBoundsRectEmpty(&d->strokeBounds);
      OneWalkBounds(d, map, strokePen);
    }
    d->pathBoundsValid = 1;
    d->strokeBoundsValid = 1;
    return;
  }
#endif
  ComputeBounds(map);
  ComputeStrokeBounds(pen);
}

void CurveDataObject::ComputeStrokeBounds(const xPaintStyleObject* pen) {
  CurveDataBlock* d = GetCurveData();
  if (d->strokeBoundsValid || !HasSegments()) return;
  SetBoundsRectEmpty(&d->strokeBounds);
#if defined(__SSE2__)
  PackedBounds sink(d->strokeBounds);
  StrokeWholeBuffer(sink, d->segments, d->count, d->closed != 0, PenOf(pen));
  sink.Store(&d->strokeBounds);
#else
  PlainSink sink{&d->strokeBounds};
  StrokeWholeBuffer(sink, d->segments, d->count, d->closed != 0, PenOf(pen));
#endif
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
  RotatedSink sink(bounds, angle);
  StrokeBody(sink, segment, PenOf(itsPen));
}

void SplinePoints::AddRotatedCapToBounds(const PathSegment* segment, bool atStart, xBoundsRect* bounds,
                                         double angle) const {
  if (!bounds || !segment) return;
  RotatedSink sink(bounds, angle);
  StrokeEnd(sink, segment, atStart, PenOf(itsPen));
}

void SplinePoints::AddRotatedJoinToBounds(const PathSegment* segment, const PathSegment* next, xBoundsRect* bounds,
                                          double angle) const {
  if (!bounds || !segment || !next) return;
  RotatedSink sink(bounds, angle);
  StrokeJoin(sink, segment, next, PenOf(itsPen));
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

void SplinePoints::MeasureRotatedPathBounds(int32_t k, double angle, xBoundsRect* out) const {
  if (!out) return;
  SetBoundsRectEmpty(out);
  CurveDataObject* buffer = BufferFor(k);
  if (!buffer) return;
  const CurveDataBlock* d = buffer->GetCurveData();
  if (!d->segments) return;
  for (int32_t i = 0; i < d->count; ++i)
    if (IsSegmentDefined(&d->segments[i])) AddRotatedSegmentToBounds(&d->segments[i], out, angle);
}

void SplinePoints::MeasureRotatedStrokeBounds(int32_t k, double angle, xBoundsRect* out) const {
  if (!out) return;
  SetBoundsRectEmpty(out);
  CurveDataObject* buffer = BufferFor(k);
  if (!buffer) return;
  const CurveDataBlock* d = buffer->GetCurveData();
  if (!d->segments || d->count <= 0) return;
  RotatedSink sink(out, angle);
  StrokeWholeBuffer(sink, d->segments, d->count, d->closed != 0, PenOf(itsPen));
}

void SplinePoints::ComputeRotatedStrokeBounds(int32_t k, double angle) {
  CurveDataObject* buffer = BufferFor(k);
  if (!buffer) return;
  CurveDataBlock* d = buffer->GetCurveData();
  SetBoundsRectEmpty(&d->rotatedOutlineBounds);
  if (!d->segments || d->count <= 0) return;
  RotatedSink sink(&d->rotatedOutlineBounds, angle);
  StrokeWholeBuffer(sink, d->segments, d->count, d->closed != 0, PenOf(itsPen));
}
