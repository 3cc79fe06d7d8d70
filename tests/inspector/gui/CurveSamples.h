// Samples of an element's computed curve, for the window tests that look for
// ink along it or keep their probes clear of it.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "elements/Element.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"

namespace testsupport {

// The element's computed curve, eight points along each segment.
inline std::vector<std::pair<double, double>> DenseCurve(XElement* element) {
  std::vector<std::pair<double, double>> points;
  const CurveDataObject* curve = element->itsSplines.head->itsFirstPath->GetCurveDataObject(1);
  for (int32_t k = 0; k < curve->GetSegmentCount(); ++k) {
    const PathSegment& s = curve->GetSegments()[k];
    for (int i = 0; i < 8; ++i) {
      const double t = i / 8.0, u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      points.emplace_back(a * s.p0.x + b * s.p1.x + c * s.p2.x + d * s.p3.x,
                          a * s.p0.y + b * s.p1.y + c * s.p2.y + d * s.p3.y);
    }
  }
  return points;
}

// The distance from the point to the nearest sample.
inline double Nearest(const std::vector<std::pair<double, double>>& curve, std::pair<double, double> p) {
  double best = 1e9;
  for (auto [x, y] : curve) best = std::min(best, std::hypot(x - p.first, y - p.second));
  return best;
}

}  // namespace testsupport
