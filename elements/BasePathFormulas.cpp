#include "elements/BasePathFormulas.h"

#include <algorithm>
#include <cmath>

#include "elements/Base.h"
#include "elements/CurveFunctions.h"
#include "foundation/Errors.h"
#include "foundation/Numbers.h"

namespace {

constexpr double kTolerance = kNearlyEqualTolerance;

bool Near(double a, double b) {
  return std::fabs(a - b) <= kTolerance;
}

bool IsReversedPath(const XElement* element) {
  return element->Reversed == 1;
}

// The base's points, or a -108 throw when there is none.
const XBase* BaseWithPoints(const XElement* element) {
  const XBase* base = CheckedCast<const XBase>(element);
  if (base == nullptr || !base->HasMoreBasePointsThan(0)) ThrowException(0, kOutOfMemoryError);
  return base;
}

// The raw position StartT/100 + DeltaT/100 t, mirrored when reversed.
double RawPosition(const XElement* element, double t) {
  const double u = element->StartT / 100 + (element->DeltaT / 100) * t;
  return IsReversedPath(element) ? 1 - u : u;
}

// The segment (its end point, 1 .. count - 1) at position u: with side 1 the
// segment that starts at the last point at or before u, otherwise the segment
// that ends at the first point at or after u.
// The running positions never decrease along the path, so both searches
// halve the range (a long path is read at every evaluation).
int32_t SegmentEndAt(const XBasePathPoint* points, int32_t count, int32_t side, double u) {
  int32_t end;
  if (side == kSideStart) {
    // The last point from 1 on at or before u; 0 when none is.
    const XBasePathPoint* first = count > 1 ? points + 1 : points;
    const XBasePathPoint* after = std::partition_point(
        first, points + std::max(count, 1), [u](const XBasePathPoint& p) { return p.T <= u || Near(p.T, u); });
    end = static_cast<int32_t>(after - points);
  } else {
    // The first point at or after u; count when none is.
    const XBasePathPoint* at = std::partition_point(
        points, points + std::max(count, 0), [u](const XBasePathPoint& p) { return !(p.T >= u || Near(p.T, u)); });
    end = static_cast<int32_t>(at - points);
  }
  return std::clamp(end, 1, count - 1);
}

// The side at which the path is read: a reversed range runs the path
// backwards, so the start of a piece lies at the end of a path segment.
int32_t ReadingSide(const XElement* element, int32_t side) {
  if (!IsReversedPath(element)) return side;
  return side == kSideStart ? kSideEnd : kSideStart;
}

PathPoint Bezier(const PathPoint* c, double x) {
  const double u = 1 - x;
  return {u * u * u * c[0].x + 3 * u * u * x * c[1].x + 3 * u * x * x * c[2].x + x * x * x * c[3].x,
          u * u * u * c[0].y + 3 * u * u * x * c[1].y + 3 * u * x * x * c[2].y + x * x * x * c[3].y};
}

}  // namespace

double BasePathPositionAt(const XElement* element, int32_t side, double t) {
  double u = RawPosition(element, t);
  if (Near(u, 0)) u = 0;
  if (Near(u, 1)) u = 1;
  // Whole turns at once, so that no value can keep the wrap going.
  if (u < 0) u += std::ceil(-u);
  if (u > 1) {
    u -= std::ceil(u) - 1;
    if (Near(u, 1)) u = 1;
  }
  const XBase* base = CheckedCast<const XBase>(element);
  if (base != nullptr && base->IsBasePathClosed()) {
    if (side == kSideStart && Near(u, 1)) u = 0;
    if (side != kSideStart && Near(u, 0)) u = 1;
  }
  return u;
}

void ComposeBasePath(XElement* element, XElement_RecalcMemoryBuffers*, int32_t order, double* out,
                     int32_t side, double t) {
  if (order < 0 || out == nullptr) return;
  const XBase* base = BaseWithPoints(element);
  std::fill(out, out + 2 * (static_cast<int64_t>(order) + 1), 0.0);
  const XBasePathPoint* points = base->GetBasePoints();
  const int32_t count = base->GetBasePointCount();
  if (count < 2) {
    // A single point: the curve stays there.
    out[0] = points[0].p.x;
    out[1] = points[0].p.y;
    element->ElementToParent(out);
    return;
  }
  const int32_t readSide = ReadingSide(element, side);
  const double u = BasePathPositionAt(element, readSide, t);
  const int32_t end = SegmentEndAt(points, count, readSide, u);
  const XBasePathPoint& a = points[end - 1];
  const XBasePathPoint& b = points[end];
  const PathPoint c[4] = {a.p, a.out, b.in, b.p};
  const double span = b.T - a.T;

  // Derivatives with respect to u. A segment that spans no position (a path
  // of no length on one side of it) has no speed: its point is its start
  // (side 1) or its end, and the tangent comes from its chord below.
  double tau, d1x = 0, d1y = 0, d2x = 0, d2y = 0, d3x = 0, d3y = 0;
  if (span > 0) {
    tau = (u - a.T) / span;
    const double v = 1 - tau;
    d1x = 3 * (v * v * (c[1].x - c[0].x) + 2 * v * tau * (c[2].x - c[1].x) + tau * tau * (c[3].x - c[2].x)) /
          span;
    d1y = 3 * (v * v * (c[1].y - c[0].y) + 2 * v * tau * (c[2].y - c[1].y) + tau * tau * (c[3].y - c[2].y)) /
          span;
    const double s2 = span * span;
    d2x = 6 * (v * (c[2].x - 2 * c[1].x + c[0].x) + tau * (c[3].x - 2 * c[2].x + c[1].x)) / s2;
    d2y = 6 * (v * (c[2].y - 2 * c[1].y + c[0].y) + tau * (c[3].y - 2 * c[2].y + c[1].y)) / s2;
    d3x = 6 * (c[3].x - 3 * c[2].x + 3 * c[1].x - c[0].x) / (s2 * span);
    d3y = 6 * (c[3].y - 3 * c[2].y + 3 * c[1].y - c[0].y) / (s2 * span);
  } else {
    tau = readSide == kSideStart ? 0 : 1;
  }
  const PathPoint at = Bezier(c, tau);
  if (Near(d1x, 0) && Near(d1y, 0)) {
    // A handle on its anchor stops the curve there; the chord of the first
    // flattening step (into the segment from its start, or out of it towards
    // its end) gives the direction instead.
    const double step = 1.0 / std::max(b.S, 1);
    if (tau <= 0.5) {
      const PathPoint q = Bezier(c, step);
      d1x = q.x - c[0].x;
      d1y = q.y - c[0].y;
    } else {
      const PathPoint q = Bezier(c, 1 - step);
      d1x = c[3].x - q.x;
      d1y = c[3].y - q.y;
    }
  }

  out[0] = at.x;
  out[1] = at.y;
  element->ElementToParent(out);
  const double derivatives[3][2] = {{d1x, d1y}, {d2x, d2y}, {d3x, d3y}};
  const double m = IsReversedPath(element) ? -element->DeltaT / 100 : element->DeltaT / 100;
  double factor = 1;
  for (int32_t k = 1; k <= std::min(order, 3); ++k) {
    factor *= m;
    double* v = out + 2 * k;
    v[0] = derivatives[k - 1][0];
    v[1] = derivatives[k - 1][1];
    element->ScaleAndRotateVector(v, true);
    v[0] *= factor;
    v[1] *= factor;
  }
}

double NextParameterBasePath(const XElement* element, XElement_RecalcMemoryBuffers*,
                             const LineWidthRecord* lineWidth, double t) {
  const XBase* base = CheckedCast<const XBase>(element);
  const double m = element->DeltaT / 100;
  // One piece for a path of at most one point, and for an empty range (which
  // nothing can be divided by).
  if (base == nullptr || !base->HasMoreBasePointsThan(1) || m == 0 || !std::isfinite(m)) return 1;
  const XBasePathPoint* points = base->GetBasePoints();
  const int32_t count = base->GetBasePointCount();
  const bool reversed = IsReversedPath(element);

  double u = RawPosition(element, t);
  double wraps = 0;
  if (u < 0) {
    const double k = std::ceil(-u);
    u += k;
    wraps -= k;
  }
  if (u >= 1 || Near(u, 1)) {
    const double k = std::floor(u + kTolerance);
    u -= k;
    wraps += k;
  }
  if (Near(u, 0)) u = 0;
  if (reversed && u == 0) {
    u = 1;
    wraps -= 1;
  }

  double d;
  if (!reversed) {
    // The point just after u.
    int32_t i = count - 1;
    while (i > 0 && !(points[i].T <= u || Near(points[i].T, u))) --i;
    d = wraps + points[std::min(i + 1, count - 1)].T;
  } else {
    // The point just before u.
    int32_t i = 0;
    while (i < count && !(points[i].T >= u || Near(points[i].T, u))) ++i;
    d = wraps + points[std::clamp(i - 1, 0, count - 1)].T;
  }
  double next = SnapParameterToOne(((reversed ? 1 - d : d) - element->StartT / 100) / m);
  if (lineWidth) next = NextParameterForLineWidth(element, lineWidth, t, next);
  return next;
}

double PeriodBasePath(const XElement* element) {
  const XBase* base = BaseWithPoints(element);
  return 1.0 / (8.0 * base->GetBasePointCount());
}

double BasePathWidthAt(const XElement* element, int32_t side, double t) {
  const XBase* base = BaseWithPoints(element);
  const XBasePathPoint* points = base->GetBasePoints();
  const int32_t count = base->GetBasePointCount();
  if (count < 2) return points[0].width;
  const int32_t readSide = ReadingSide(element, side);
  const double u = BasePathPositionAt(element, readSide, t);
  const int32_t end = SegmentEndAt(points, count, readSide, u);
  const XBasePathPoint& a = points[end - 1];
  const XBasePathPoint& b = points[end];
  const double span = b.T - a.T;
  if (!(span > 0)) return readSide == kSideStart ? a.width : b.width;
  return a.width + (u - a.T) / span * (b.width - a.width);
}
