// Variable-width offsets: the edges of a path drawn as a filled outline. The
// output builds the outline of a path with side widths from these: the
// side-1 edge forward, a cap, the side-2 edge backward, a cap, with joins.
#include <cmath>

#include "geometry/SplinePoints.h"

namespace {

inline PathPoint Scaled(const PathPoint& v, double f) {
  return PathPoint{v.x * f, v.y * f};
}
inline PathPoint Plus(const PathPoint& a, const PathPoint& b) {
  return PathPoint{a.x + b.x, a.y + b.y};
}
inline PathPoint Minus(const PathPoint& a, const PathPoint& b) {
  return PathPoint{a.x - b.x, a.y - b.y};
}
inline double Norm(const PathPoint& v) {
  return std::hypot(v.x, v.y);
}

// The handle vector leaned by the change of distance along the normal and
// brought back to its length (a zero handle stays zero).
PathPoint Leaned(const PathPoint& handle, double length, const PathPoint& normal, double change) {
  if (handle.x == 0 && handle.y == 0) return handle;
  const PathPoint v = Plus(handle, Scaled(normal, change));
  const double n = Norm(v);
  return n > 0 ? Scaled(v, length / n) : handle;
}

// Turn angles above this (degrees) lengthen the handles with the distance.
constexpr double kTurnThreshold = 0.01;
// Handle length of a quarter circle of radius 1, as a derivative (3 x 0.552285).
constexpr double kQuarterCircleHandle = 1.656855;

}  // namespace

void SplinePoints::MakeOffsetSegment(const XElement* element, PathSegment* out, const PathSegment* s,
                                     int32_t direction) const {
  if (!out || !s || direction == 0) return;
  const double half = GetPenThickness() / 2;
  PathPoint tangent0, normal0, tangent1, normal1, d0, d1;
  EvaluateTangent(s, &tangent0, &normal0, 0);
  EvaluateTangent(s, &tangent1, &normal1, 1);
  EvaluateDerivative(s, &d0, 0);
  EvaluateDerivative(s, &d1, 1);

  // The ends of the edge in its own direction of travel.
  PathPoint first, tF, nF, dF, last, tL, nL, dL;
  double wF, wL;
  if (direction == 1) {
    first = s->p0, tF = tangent0, nF = normal0, dF = d0, wF = half + s->startWidth1;
    last = s->p3, tL = tangent1, nL = normal1, dL = d1, wL = half + s->endWidth1;
  } else {
    first = s->p3, tF = Scaled(tangent1, -1), nF = Scaled(normal1, -1), dF = Scaled(d1, -1);
    wF = half + s->endWidth2;
    last = s->p0, tL = Scaled(tangent0, -1), nL = Scaled(normal0, -1), dL = Scaled(d0, -1);
    wL = half + s->startWidth2;
  }
  if (s->noWidth) wF = wL = 0;

  // The further the edge lies from a turning centre line, the longer its
  // handles must be.
  const double turn = AngleBetweenVectors(true, tF.x, tF.y, tL.x, tL.y);
  double hF = Norm(dF), hL = Norm(dL);
  if (turn > kTurnThreshold) {
    const double k = turn / 90 * kQuarterCircleHandle;
    hF = std::fmax(wF * k, hF);
    hL = std::fmax(wL * k, hL);
  }
  PathPoint handleF = Scaled(tF, hF), handleL = Scaled(tL, hL);
  const PathPoint fOffset = Plus(first, Scaled(nF, wF));
  const PathPoint lOffset = Plus(last, Scaled(nL, wL));
  if (wF != wL && s->polylineLength > 0) {
    // The handles lean towards the side on which the edge moves away.
    const double change = wL - wF;
    handleF = Leaned(handleF, hF, nF, change);
    handleL = Leaned(handleL, hL, nL, change);
  }

  PathSegment r{};
  r.p0 = fOffset;
  r.p1 = Plus(fOffset, Scaled(handleF, 1.0 / 3));
  r.p2 = Minus(lOffset, Scaled(handleL, 1.0 / 3));
  r.p3 = lOffset;
  r.noWidth = s->noWidth;
  PrepareSegment(&r, element, nullptr, nullptr, nullptr);
  *out = r;
}

void SplinePoints::GetOffsetEndPoint(PathPoint* point, const PathSegment* s, int32_t which) const {
  if (!point || !s) return;
  if (which == 0) {
    *point = s->p0;
    return;
  }
  const double half = GetPenThickness() / 2;
  PathPoint normal;
  if (which == 1) {
    EvaluateNormal(s, &normal, 0);
    const double w = s->noWidth ? 0 : half + s->startWidth1;
    *point = Plus(s->p0, Scaled(normal, w));
  } else {
    EvaluateNormal(s, &normal, 1);
    const double w = s->noWidth ? 0 : half + s->endWidth2;
    *point = Minus(s->p3, Scaled(normal, w));
  }
}
