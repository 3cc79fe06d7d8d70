// Small builders of segments and paths shared by the geometry tests.
#pragma once

#include <initializer_list>
#include <vector>

#include "geometry/CurveData.h"
#include "geometry/PathSegment.h"

namespace geometry_test {

inline PathSegment Cubic(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3) {
  PathSegment s{};
  s.p0 = p0;
  s.p1 = p1;
  s.p2 = p2;
  s.p3 = p3;
  return s;
}

// A straight segment with its handles at the thirds of the chord.
inline PathSegment Line(PathPoint a, PathPoint b) {
  return Cubic(a, PathPoint{a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3},
               PathPoint{a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3}, b);
}

inline void Fill(CurveDataObject& curve, std::initializer_list<PathSegment> segments) {
  curve.AllocateSegments(static_cast<int32_t>(segments.size()));
  int32_t i = 0;
  for (const PathSegment& s : segments) curve.GetSegments()[i++] = s;
  curve.SetSegmentCount(i);
}

// A polyline through the points, one straight segment per step.
inline void FillPolyline(CurveDataObject& curve, const std::vector<PathPoint>& points) {
  const int32_t n = static_cast<int32_t>(points.size()) - 1;
  curve.AllocateSegments(n);
  for (int32_t i = 0; i < n; ++i) curve.GetSegments()[i] = Line(points[i], points[i + 1]);
  curve.SetSegmentCount(n);
}

}  // namespace geometry_test
