#pragma once
// What the output benches share: a square page that draws nothing on screen
// and the rosette curves they write.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "geometry/CurveData.h"
#include "geometry/PathSegment.h"
#include "output/PathOutput.h"

namespace benchsupport {

// A side x side page; the screen drawing calls do nothing.
class SquarePage : public OutputPane {
 public:
  explicit SquarePage(double side) : side_(side) {}
  void GetPageSize(double* w, double* h) const override { *w = side_, *h = side_; }
  void PathMoveTo(const PathPoint&) override {}
  void PathLineTo(const PathPoint&) override {}
  void PathCurveTo(const PathPoint&, const PathPoint&, const PathPoint&) override {}
  void CloseSubpath() override {}
  void ResetPath() override {}
  void SaveState() override {}
  void RestoreState() override {}
  void DrawContextPath(XElement*, int32_t, PathPaintKind, const xPaintStyleObject*) override {}
  int32_t GetDrawMode() const override { return 0; }
  int32_t GetPointMarkFlags() const override { return 0; }
  void GetDocumentArea(xBoundsRect*) const override {}
  double GetZoomPercent() const override { return 100; }
  double GetBackingScale() const override { return 1; }
  void DrawHandleMarker(const PathPoint&, int32_t) override {}

 private:
  double side_;
};

// Curve k of `count`: r = radius + depth sin(lobes t), turned by k / count of
// one lobe, as `segments` closed cubics whose handles follow the derivative.
inline CurveDataObject* RosetteCurveData(int32_t k, int32_t count, int32_t segments, double radius, double depth,
                                         int lobes) {
  auto* curve = new CurveDataObject();
  curve->AllocateSegments(segments);
  const double h = 2 * std::numbers::pi / segments;
  const double phase = k * (2 * std::numbers::pi / lobes) / count;
  auto at = [&](int i, PathPoint* p, PathPoint* d) {
    const double t = i * h, a = t + phase, r = radius + depth * std::sin(lobes * t),
                 dr = depth * lobes * std::cos(lobes * t);
    *p = PathPoint{r * std::cos(a), r * std::sin(a)};
    *d = PathPoint{dr * std::cos(a) - r * std::sin(a), dr * std::sin(a) + r * std::cos(a)};
  };
  for (int32_t i = 0; i < segments; ++i) {
    PathPoint p0, d0, p3, d1;
    at(i, &p0, &d0);
    at(i + 1 == segments ? 0 : i + 1, &p3, &d1);
    PathSegment& s = curve->GetSegments()[i];
    s = PathSegment{};
    s.p0 = p0;
    s.p1 = PathPoint{p0.x + d0.x * h / 3, p0.y + d0.y * h / 3};
    s.p2 = PathPoint{p3.x - d1.x * h / 3, p3.y - d1.y * h / 3};
    s.p3 = p3;
    PrepareSegment(&s, nullptr, nullptr, nullptr, nullptr);
  }
  curve->SetSegmentCount(segments);
  curve->SetClosed(1);
  return curve;
}

}  // namespace benchsupport
