#include "geometry/LineCrossings.h"

#include <algorithm>
#include <cmath>

#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "geometry/BoundsRect.h"
#include "geometry/CurveData.h"
#include "geometry/KernelServices.h"
#include "geometry/SplinePoints.h"

namespace {

constexpr double kZero = kNearlyEqualTolerance;  // a value this close to 0 lies on the line
constexpr double kSnap = 1e-5;   // a root this close to a segment end is that end

// y(t) = a t^3 + b t^2 + c t + d of an aligned segment.
struct Cubic {
  double a, b, c, d;
  double operator()(double t) const { return ((a * t + b) * t + c) * t + d; }
};

inline double OnLine(double v) {
  return std::fabs(v) <= kZero ? 0 : v;
}

inline int Sign(double v) {
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// The root of one monotone piece [lo, hi] with its end values (0 meaning on
// the line): by bisection when the ends lie on opposite sides, else an end on
// the line, when that end may give the root (an end at an extremum belongs to
// the touch at the extremum). -1 when none.
double PieceRoot(const Cubic& y, double lo, double yLo, double hi, double yHi, bool loCounts, bool hiCounts) {
  if (Sign(yLo) * Sign(yHi) < 0) return BisectCubicRoot(y.a, y.b, y.c, y.d, lo, yLo, hi, yHi);
  if (yLo == 0 && loCounts) return lo;
  if (yHi == 0 && hiCounts) return hi;
  return -1;
}

// x(t) of the aligned segment (Bernstein form).
double XAt(const PathPoint p[4], double t) {
  const double s = 1 - t;
  return s * s * s * p[0].x + 3 * s * s * t * p[1].x + 3 * s * t * t * p[2].x + t * t * t * p[3].x;
}

// The roots before snapping, limits and sorting: up to three.
int CollectRoots(const Cubic& y, double y0, double y1, CubicCrossing out[3]) {
  int n = 0;
  auto add = [&](double t, int32_t kind) {
    if (t != -1 && n < 3) out[n++] = CubicCrossing{t, kind};
  };
  const double a = y.a, b = y.b, c = y.c;

  if (std::fabs(a) <= kZero) {
    if (std::fabs(b) > kZero) {
      // A parabola. The start value on the line counts as exactly 0.
      const double disc = c * c - 4 * b * y0;
      if (disc == 0) {
        add(-c / (2 * b), b > 0 ? kTouchFromPositive : kTouchFromNegative);
      } else if (disc > 0) {
        const double root = std::sqrt(disc);
        // y' there is -root (falling) and +root (rising).
        add((-root - c) / (2 * b), kCrossingDown);
        add((root - c) / (2 * b), kCrossingUp);
      }
    } else if (std::fabs(c) > kZero) {
      add(-y0 / c, c > 0 ? kCrossingUp : kCrossingDown);
    }
    return n;
  }

  const int32_t outer = a > 0 ? kCrossingUp : kCrossingDown;  // first and last pieces
  if (b * b <= 3 * a * c) {
    // No two distinct extrema: monotone over the whole segment.
    add(PieceRoot(y, 0, y0, 1, y1, true, true), outer);
    return n;
  }

  // Extrema e1 < e2 (roots of 3a t^2 + 2b t + c, in the form that does not
  // cancel) and the inflection between them.
  const double root = std::sqrt(b * b - 3 * a * c);
  const double q = -(b + std::copysign(root, b));
  double e1 = q / (3 * a), e2 = c / q;
  if (e1 > e2) std::swap(e1, e2);
  const double inflection = -b / (3 * a);
  const double ye1 = OnLine(y(e1)), ye2 = OnLine(y(e2)), yi = OnLine(y(inflection));
  const bool e1Inside = e1 >= 0 && e1 <= 1, e2Inside = e2 >= 0 && e2 <= 1;
  const int32_t middle = -outer;

  // [.., e1] clipped to [0, 1].
  if (e1 > 0) add(PieceRoot(y, 0, y0, std::min(e1, 1.0), e1 <= 1 ? ye1 : y1, true, e1 > 1), outer);

  // [e1, e2] clipped.
  const double lo = std::max(e1, 0.0), hi = std::min(e2, 1.0);
  if (lo <= hi) {
    const double yLo = e1Inside ? ye1 : y0, yHi = e2Inside ? ye2 : y1;
    if (e1Inside && ye1 == 0) {
      // e1 is a maximum when the curve rises into it.
      add(e1, a > 0 ? kTouchFromNegative : kTouchFromPositive);
    } else if (inflection >= lo && inflection <= hi && yi == 0) {
      add(inflection, middle);
    } else {
      double t = -1;
      if (inflection > lo && inflection < hi) {
        t = PieceRoot(y, lo, yLo, inflection, yi, !e1Inside, false);
        if (t == -1) t = PieceRoot(y, inflection, yi, hi, yHi, false, !e2Inside);
      } else {
        t = PieceRoot(y, lo, yLo, hi, yHi, !e1Inside, !e2Inside);
      }
      if (t != -1) {
        add(t, middle);
      } else if (e2Inside && ye2 == 0) {
        add(e2, a > 0 ? kTouchFromPositive : kTouchFromNegative);
      }
    }
  }

  // [e2, ..] clipped.
  if (e2 < 1) add(PieceRoot(y, std::max(e2, 0.0), e2 >= 0 ? ye2 : y0, 1, y1, e2 < 0, true), outer);
  return n;
}

void GrowRecords(IntersectionRecord** records, int32_t* room) {
  SizedBlock block = *records;
  const int32_t grown = *room + 50;
  if (!ResizeBlock(&block, int64_t(grown) * int64_t(sizeof(IntersectionRecord)), 0)) {
    DisposeBlock(*records);
    *records = nullptr;
    ThrowIfNull(nullptr);
  }
  *records = static_cast<IntersectionRecord*>(block);
  *room = grown;
}

}  // namespace

double AlignSegmentToAxis(PathPoint points[4], const PathPoint& origin, const PathPoint& direction) {
  const double dx = direction.x - origin.x, dy = direction.y - origin.y;
  const double length = std::hypot(dx, dy);
  double cosine = 1, sine = 0;
  if (length > 0 && std::isfinite(length)) {
    cosine = dx / length;
    sine = dy / length;
  }
  for (int i = 0; i < 4; ++i) {
    const double x = points[i].x - origin.x, y = points[i].y - origin.y;
    points[i] = PathPoint{x * cosine + y * sine, y * cosine - x * sine};
  }
  return length;
}

void FindCubicCrossings(const PathPoint p[4], bool limitStart, bool limitEnd, double lineLength,
                        CubicCrossing results[3]) {
  for (int i = 0; i < 3; ++i) results[i] = CubicCrossing{-1, -1};
  const double y0v = p[0].y, y1v = p[1].y, y2v = p[2].y, y3v = p[3].y;
  const Cubic y{y3v - y0v + 3 * (y1v - y2v), 3 * (y0v - 2 * y1v + y2v), 3 * (y1v - y0v), y0v};
  if (!std::isfinite(y.a) || !std::isfinite(y.b) || !std::isfinite(y.c) || !std::isfinite(y.d)) return;
  const double f0 = OnLine(y.d), f1 = OnLine(y.a + y.b + y.c + y.d);

  CubicCrossing found[3];
  const int n = CollectRoots(y, f0, f1, found);
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    double t = found[i].t;
    if (!std::isfinite(t)) continue;
    if (std::fabs(t) <= kSnap)
      t = 0;
    else if (std::fabs(t - 1) <= kSnap)
      t = 1;
    if (t < 0 || t > 1) continue;
    int32_t kind = found[i].kind;
    if (limitStart || limitEnd) {
      const double x = XAt(p, t);
      if ((limitStart && x < -kZero) || (limitEnd && x > lineLength + kZero)) {
        t = -1;
        kind = 0;
      }
    }
    results[kept++] = CubicCrossing{t, kind};
  }
  std::sort(results, results + 3, [](const CubicCrossing& l, const CubicCrossing& r) { return l.t < r.t; });
}

int32_t CombineJointCrossings(int32_t earlier, int32_t later) {
  switch (earlier) {
    case kTouchFromNegative:
      return later > 0 ? kCrossingUp : 0;
    case kTouchFromPositive:
      return later < 0 ? kCrossingDown : 0;
    case kCrossingUp:
    case kCrossingDown:
      if (later == kTouchFromNegative) return earlier == kCrossingDown ? kCrossingDown : 0;
      if (later == kTouchFromPositive) return earlier == kCrossingUp ? kCrossingUp : 0;
      return later == earlier ? later : 0;
    default:
      return 0;
  }
}

int32_t CurveDataObject::FindIntersections(IntersectionRecord** recordsOut, int32_t* countOut,
                                           const PathPoint& lineStart, const PathPoint& lineEnd,
                                           int32_t lineNumber, bool limitStart, bool limitEnd, bool checkStop,
                                           const CDocument* document) const {
  const CurveDataBlock& data = *GetCurveData();
  if (!HasSegments() || data.controlBounds.top > data.controlBounds.bottom) return 0;
  auto stopRequested = GetKernelServices().IsStopRequested;
  const bool pollStop = checkStop && document && stopRequested;

  int32_t room = 100;
  auto* records =
      static_cast<IntersectionRecord*>(NewBlock(int64_t(room) * int64_t(sizeof(IntersectionRecord))));
  ThrowIfNull(records);
  int32_t count = 0;
  auto add = [&](int32_t segment, double t, int32_t kind) {
    if (count == room) GrowRecords(&records, &room);
    records[count++] = IntersectionRecord{lineNumber, kind, 1, segment, t};
  };

  int32_t stopped = 0;
  const PathSegment* segs = data.segments;
  const int32_t n = data.count;
  for (int32_t i = 0; i < n; ++i) {
    const PathSegment& s = segs[i];
    xBoundsRect box;
    SetBoundsRectEmpty(&box);
    ExtendBoundsBySegmentControlPoints(&s, &box);
    if (IsSegmentDefined(&s) && !(box.top > box.bottom)) {
      PathPoint p[4] = {s.p0, s.p1, s.p2, s.p3};
      const double length = AlignSegmentToAxis(p, lineStart, lineEnd);
      // Every point of the segment lies within the hull of its control
      // points: all of them strictly on one side means no root.
      const bool above = p[0].y > kZero && p[1].y > kZero && p[2].y > kZero && p[3].y > kZero;
      const bool below = p[0].y < -kZero && p[1].y < -kZero && p[2].y < -kZero && p[3].y < -kZero;
      if (length > 0 && !above && !below) {
        CubicCrossing roots[3];
        FindCubicCrossings(p, limitStart, limitEnd, length, roots);
        for (const CubicCrossing& r : roots) {
          if (r.t == -1 || r.kind == 0) continue;
          // A touch inside a segment crosses nothing.
          if (r.t > 0 && r.t < 1 && (r.kind == kTouchFromPositive || r.kind == kTouchFromNegative)) continue;
          if (r.t == 0 && count > 0 && records[count - 1].segment == i - 1 && records[count - 1].t == 1) {
            // One crossing at the joint, seen from both segments.
            const int32_t kind = CombineJointCrossings(records[count - 1].kind, r.kind);
            --count;
            if (kind != 0) add(i, 0, kind);
          } else {
            add(i, r.t, r.kind);
          }
        }
      }
    }
    if (pollStop && stopRequested(document)) stopped = 1;
  }

  // The seam of a closed chain is a joint too: the end of the last segment
  // comes before the start of the first.
  if (IsClosed() && !stopped && count >= 2) {
    IntersectionRecord& first = records[0];
    const IntersectionRecord& last = records[count - 1];
    if (first.segment == 0 && first.t == 0 && last.segment == n - 1 && last.t == 1) {
      const int32_t kind = CombineJointCrossings(last.kind, first.kind);
      --count;
      if (kind == 0) {
        MoveBytes(records + 1, records, int64_t(count - 1) * int64_t(sizeof(IntersectionRecord)));
        --count;
      } else {
        first.kind = kind;
      }
    }
  }

  if (recordsOut && countOut) {
    *recordsOut = records;
    *countOut = count;
  } else {
    DisposeBlock(records);
  }
  return stopped;
}

// ---------------------------------------------------------------------------
// Predicates of cutting

int32_t SplinePoints::Orientation(const PathPoint& p, const PathPoint& q, const PathPoint& r) {
  const double v = (r.x - q.x) * (p.y - q.y) - (r.y - q.y) * (p.x - q.x);
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

namespace {

// Whether the line segment crosses an edge of the axis-aligned box spanned
// by two points (strictly inside both, as SegmentIntersection asks).
bool CrossesBox(const PathPoint& a, const PathPoint& b, const PathPoint& lineStart,
                const PathPoint& lineEnd) {
  const PathPoint c1{a.x, a.y}, c2{b.x, a.y}, c3{b.x, b.y}, c4{a.x, b.y};
  return SegmentIntersection(lineStart, lineEnd, c1, c2, nullptr, nullptr, nullptr) ||
         SegmentIntersection(lineStart, lineEnd, c2, c3, nullptr, nullptr, nullptr) ||
         SegmentIntersection(lineStart, lineEnd, c3, c4, nullptr, nullptr, nullptr) ||
         SegmentIntersection(lineStart, lineEnd, c4, c1, nullptr, nullptr, nullptr);
}

// Halving ends when the points come within 0.001 of each other; the depth
// cap only ends it where they never can (coordinates so large that no two
// doubles there are that close).
constexpr int kMaxHalvings = 64;

}  // namespace

double SplinePoints::FindLineCrossingOnSegment(const PathSegment* segment, const PathPoint& lineStart,
                                               const PathPoint& lineEnd, double t0, double t1) const {
  if (!segment) return -1;
  for (int depth = 0; depth < kMaxHalvings; ++depth) {
    const double m = (t0 + t1) / 2;
    PathPoint a, b, mid;
    EvaluatePoint(segment, &a, t0);
    EvaluatePoint(segment, &b, t1);
    EvaluatePoint(segment, &mid, m);
    if (CrossesBox(a, mid, lineStart, lineEnd)) {
      if (std::hypot(mid.x - a.x, mid.y - a.y) < 0.001) return m;
      t1 = m;
    } else if (CrossesBox(mid, b, lineStart, lineEnd)) {
      if (std::hypot(b.x - mid.x, b.y - mid.y) < 0.001) return m;
      t0 = m;
    } else {
      return -1;
    }
  }
  return (t0 + t1) / 2;
}

void SplinePoints::AddIntersections(IntersectionRecord** array, int32_t* count,
                                    const IntersectionRecord* records, int32_t newCount) {
  if (!array || !count || !records || newCount <= 0) return;
  const IntersectionRecord* old = *array;
  const int32_t oldCount = old ? *count : 0;
  const int64_t room = int64_t(oldCount) + newCount;
  auto* merged = static_cast<IntersectionRecord*>(NewBlock(room * int64_t(sizeof(IntersectionRecord))));
  ThrowIfNull(merged);
  auto before = [](const IntersectionRecord& l, const IntersectionRecord& r) {
    return l.segment < r.segment || (l.segment == r.segment && l.t < r.t);
  };
  int32_t i = 0, j = 0, n = 0;
  while (i < oldCount || j < newCount) {
    if (j == newCount || (i < oldCount && before(old[i], records[j]))) {
      merged[n++] = old[i++];
    } else if (i == oldCount || before(records[j], old[i])) {
      merged[n++] = records[j++];
    } else {
      // One place: a crossing seen by two lines.
      if (old[i].kind == records[j].kind) {
        merged[n] = old[i];
        merged[n++].count += records[j].count;
      }
      ++i;
      ++j;
    }
  }
  DisposeBlock(*array);
  *array = merged;
  *count = n;
}
