// Shared by the cut tests: cuts set up in a line, points mapped into tiles,
// and plane geometry computed here, apart from the code under test.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "element_kinds/Cut.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"

namespace cut_test {

using Point = std::array<double, 2>;
using Polygon = std::vector<Point>;

struct CutSetup {
  ElementTypeCode kind = kKindCutSquare;
  double width = 10;
  double height = 0;  // 0: no own height (the effective height is the width)
  int32_t columns = 1;
  int32_t rows = 1;
  int32_t hd = 0;
  int32_t vd = 0;
  bool tile = true;
  bool clip = false;
};

inline void Apply(XCut* cut, const CutSetup& s) {
  cut->SetKindCode(s.kind);
  cut->Width = s.width;
  cut->Height = s.height;
  cut->IsHeight = s.height != 0 ? 1 : 0;
  cut->HorizontalTiles = s.columns;
  cut->VerticalTiles = s.rows;
  cut->HorizontalTilesDirection = s.hd;
  cut->VerticalTilesDirection = s.vd;
  cut->TilesActionTile = s.tile ? 1 : 0;
  cut->TilesActionClip = s.clip ? 1 : 0;
  cut->TilesActive = 1;
}

// A point of tile (0,0) in tile (side, column, row), through the cut's own
// mapping (document space).
inline Point Map(const XCut& cut, Point p, int32_t side, int32_t column, int32_t row) {
  double q[2] = {p[0], p[1]};
  cut.MapPointToTile(q, side, column, row);
  return {q[0], q[1]};
}

// The sign of the determinant of the (affine) mapping into the tile.
inline double MappingDeterminant(const XCut& cut, int32_t side, int32_t column, int32_t row) {
  const Point o = Map(cut, {0.3, 0.2}, side, column, row);
  const Point a = Map(cut, {1.3, 0.2}, side, column, row);
  const Point b = Map(cut, {0.3, 1.2}, side, column, row);
  return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// Shoelace area, positive counterclockwise.
inline double SignedArea(const Polygon& poly) {
  double sum = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Point& a = poly[i];
    const Point& b = poly[(i + 1) % poly.size()];
    sum += a[0] * b[1] - b[0] * a[1];
  }
  return sum / 2;
}

// Whether the point lies inside the polygon (even-odd rule); points on an
// edge may go either way.
inline bool Inside(const Polygon& poly, Point p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point& a = poly[i];
    const Point& b = poly[j];
    if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0])
      in = !in;
  }
  return in;
}

// The distance from the point to the nearest edge of the polygon.
inline double DistanceToEdges(const Polygon& poly, Point p) {
  double best = INFINITY;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Point& a = poly[i];
    const Point& b = poly[(i + 1) % poly.size()];
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2 : 0;
    t = std::fmax(0, std::fmin(1, t));
    best = std::fmin(best, std::hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy));
  }
  return best;
}

// The start points of a path's segments (a closed straight path's corners).
inline Polygon Corners(const SplinePoints* path) {
  Polygon poly;
  const PathSegment* s = path->GetSegments(1);
  for (int32_t i = 0; i < path->GetSegmentCount(1); ++i) poly.push_back({s[i].p0.x, s[i].p0.y});
  return poly;
}

// Every path of the element's compounds in order, with the compound's mode.
struct PathEntry {
  const SplinePoints* path;
  int32_t mode;
  int32_t kind;
};

inline std::vector<PathEntry> Paths(const XElement& element) {
  std::vector<PathEntry> out;
  for (CompoundSplineObject* c = element.itsSplines.head; c; c = c->itsNext) {
    for (SplinePoints* p = c->itsFirstPath; p; p = p->itsNext)
      out.push_back({p, c->itsMode, p->GetPathKind()});
  }
  return out;
}

}  // namespace cut_test
