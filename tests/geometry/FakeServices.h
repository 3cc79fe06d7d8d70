// Stand-ins for the element engine and canvas, installed as the kernel's
// services: a test "element" is a FakeElement passed as an XElement pointer.
#pragma once

#include <initializer_list>
#include <vector>

#include "geometry/BoundsRect.h"
#include "geometry/KernelServices.h"
#include "geometry/NumismaticParams.h"
#include "geometry/PathSegment.h"

namespace geometry_test {

// The defaults leave points unchanged. Shift and offset are kept apart because ApplyRealTransform
// adds only the shift while ElementToGlobal adds both: offset (1, 0) and shift (10, 0) take the
// origin to (11, 0).
struct FakeElement {
  PathPoint shift{0, 0};        // the global transform: a shift
  PathPoint offset{0, 0};       // the local step: added by AddCenterOffset
  double scale = 1;             // the local step: ApplySizeScale
  PathPoint globalCentre{0, 0};
  XNumismaticParams numismatics{};
};

// ResetPath only counts its calls in resets, so a test can tell how often a path was started over.
struct FakeContext {
  xBoundsRect documentArea{0, 0, 100, 100};
  int resets = 0;
};

struct Marker {
  PathPoint at;
  bool highlighted;
};

// One list serves the whole test program and InstallFakeServices does not empty it, so a test that
// counts markers must clear it first.
inline std::vector<Marker>& DrawnMarkers() {
  static std::vector<Marker> markers;
  return markers;
}

// Valid only for pointers that AsElement made from a FakeElement; the cast checks nothing.
inline const FakeElement* AsFake(const XElement* e) { return reinterpret_cast<const FakeElement*>(e); }
inline const XElement* AsElement(const FakeElement* e) { return reinterpret_cast<const XElement*>(e); }
inline XGDrawContext* AsContext(FakeContext* c) { return reinterpret_cast<XGDrawContext*>(c); }

// The lambdas capture nothing, so per-test state reaches them through the element or context
// pointer, or through DrawnMarkers.
inline void InstallFakeServices() {
  KernelServices s;
  s.GetGlobalCenter = [](const XElement* e, double p[2]) {
    p[0] = AsFake(e)->globalCentre.x;
    p[1] = AsFake(e)->globalCentre.y;
  };
  // Exact inverse of ApplyRealTransform below, so a round trip returns the same point up to
  // rounding.
  s.RemoveRealTransform = [](const XElement* e, double p[2], const double*) {
    p[0] -= AsFake(e)->shift.x;
    p[1] -= AsFake(e)->shift.y;
  };
  s.ApplyRealTransform = [](const XElement* e, double p[2], const double*) {
    p[0] += AsFake(e)->shift.x;
    p[1] += AsFake(e)->shift.y;
  };
  s.ApplySizeScale = [](const XElement* e, double p[2]) {
    p[0] *= AsFake(e)->scale;
    p[1] *= AsFake(e)->scale;
  };
  // Rotation is left out, so expected positions follow from shifts and scale alone.
  s.RotateAroundCenter = [](const XElement*, double*) {};
  s.AddCenterOffset = [](const XElement* e, double p[2]) {
    p[0] += AsFake(e)->offset.x;
    p[1] += AsFake(e)->offset.y;
  };
  s.ElementToGlobal = [](const XElement* e, double p[2]) {
    p[0] += AsFake(e)->offset.x + AsFake(e)->shift.x;
    p[1] += AsFake(e)->offset.y + AsFake(e)->shift.y;
  };
  s.GetNumismaticParams = [](const XElement* e, XNumismaticParams* out) { *out = AsFake(e)->numismatics; };
  s.GetDocumentArea = [](const XGDrawContext* c, xBoundsRect* out) {
    *out = reinterpret_cast<const FakeContext*>(c)->documentArea;
  };
  s.DrawHandleMarker = [](XGPane*, XGDrawContext*, const double p[2], bool highlighted) {
    DrawnMarkers().push_back(Marker{PathPoint{p[0], p[1]}, highlighted});
  };
  s.ResetPath = [](XGDrawContext* c) { ++reinterpret_cast<FakeContext*>(c)->resets; };
  // A cut whose tiles lie 100 apart; odd tiles along a side run mirrored.
  s.MapSegmentToTile = [](const XCut*, PathSegment* seg, int32_t, int32_t along, int32_t across) {
    // All four points move together, which keeps the shape: tile (2, 1) lies at (+200, +100).
    // Mirroring is not applied here, only reported by NeedsPathInvertion.
    for (PathPoint* p : {&seg->p0, &seg->p1, &seg->p2, &seg->p3}) {
      p->x += 100 * along;
      p->y += 100 * across;
    }
  };
  s.NeedsPathInvertion = [](const XCut*, int32_t, int32_t along, int32_t) { return along % 2 == 1; };
  InstallKernelServices(s);
}

}  // namespace geometry_test
