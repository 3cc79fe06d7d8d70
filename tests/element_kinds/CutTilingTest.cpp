// Cut tiling: tile counts, the mappings into tiles, which tiles run reversed,
// the tile set's size and centre, the tile transform and the corner lines of
// the tiled third frame kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <climits>
#include <cmath>
#include <random>
#include <string>

#include "element_kinds/Cut.h"
#include "elements/ElementAngles.h"
#include "geometry/CurveData.h"
#include "geometry/PathSegment.h"
#include "tests/element_kinds/CutTestHelpers.h"

namespace {

using cut_test::CutSetup;
using cut_test::Map;
using cut_test::Point;
using cut_test::Polygon;

constexpr double kS = 0.8660254037844387;

void ExpectPoint(Point actual, Point expected, const std::string& what, double tolerance = 1e-9) {
  EXPECT_NEAR(actual[0], expected[0], tolerance) << what;
  EXPECT_NEAR(actual[1], expected[1], tolerance) << what;
}

// ---------------------------------------------------------------------------
// Counts

TEST(CutTiling, TileCountsByKindAndTileAction) {
  struct Case {
    ElementTypeCode kind;
    bool tile;
    int32_t sides;
    // columns and rows for sides -1, 0, 1, 2, 3
    int32_t columns[5];
    int32_t rows[5];
    int32_t parts;
  };
  // HorizontalTiles 5, VerticalTiles 7.
  const Case cases[] = {
      {kKindCutSquare, true, 1, {5, 5, 5, 5, 5}, {7, 7, 7, 7, 7}, 0},
      {kKindCutSquare, false, 1, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, 0},
      {kKindCutSquare2, true, 1, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, 0},
      {kKindCutTriangle60, true, 1, {5, 5, 5, 5, 5}, {7, 7, 7, 7, 7}, 0},
      {kKindCutTriangle90, false, 1, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, 0},
      {kKindCutLine, true, 1, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, 0},
      {kKindCutLine, false, 1, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, 0},
      {kKindCutHex, false, 1, {5, 5, 5, 5, 5}, {7, 7, 7, 7, 7}, 0},
      {kKindCutHex, true, 1, {5, 5, 5, 5, 5}, {7, 7, 7, 7, 7}, 0},
      {kKindCutFrame1, false, 1, {4, 4, 4, 4, 4}, {1, 1, 1, 1, 1}, 0},
      {kKindCutFrame2, true, 1, {8, 8, 8, 8, 8}, {1, 1, 1, 1, 1}, 0},
      {kKindCutFrame3, false, 1, {1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, 2},
      {kKindCutFrame3, true, 4, {5, 5, 1, 5, 1}, {7, 1, 7, 1, 7}, 2},
      {kKindCutFrame5, true, 1, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, 0},
  };
  for (const Case& c : cases) {
    XCut cut;
    cut.SetKindCode(c.kind);
    cut.HorizontalTiles = 5;
    cut.VerticalTiles = 7;
    cut.TilesActionTile = c.tile ? 1 : 0;
    const std::string what = std::to_string(c.kind) + (c.tile ? " tiled" : " one tile");
    EXPECT_EQ(cut.GetTiledSideCount(), c.sides) << what;
    for (int32_t side = -1; side <= 3; ++side) {
      EXPECT_EQ(cut.GetTileCountOnSide(side), c.columns[side + 1]) << what << " side " << side;
      EXPECT_EQ(cut.GetTileCountAcrossSide(side), c.rows[side + 1]) << what << " side " << side;
      EXPECT_EQ(cut.GetTiledPartCount(side), c.parts) << what;
    }
  }
  XCut none;
  none.SetKindCode(kKindCurveSin);  // not a cut kind: the dispatchers do nothing
  EXPECT_EQ(none.GetTiledSideCount(), 0);
  EXPECT_EQ(none.GetTileCountOnSide(-1), 0);
  EXPECT_EQ(CountCutTiles(&none), 0);
}

// ---------------------------------------------------------------------------
// Mappings: the figures of the design

TEST(CutTiling, SquareMappingMirrorsNeighbours) {
  XCut cut;
  cut_test::Apply(&cut, {kKindCutSquare, 10, 4, 3, 2});
  ExpectPoint(Map(cut, {1, 1}, 0, 1, 0), {9, 1}, "column 1");
  ExpectPoint(Map(cut, {1, 1}, 0, 0, 1), {1, 3}, "row 1");
  ExpectPoint(Map(cut, {1, 1}, 0, 2, 1), {21, 3}, "column 2, row 1");
  cut.HorizontalTilesDirection = 1;
  ExpectPoint(Map(cut, {1, 1}, 0, 1, 0), {-11, 1}, "column 1 towards negative x");
  cut.VerticalTilesDirection = 1;
  ExpectPoint(Map(cut, {1, 1}, 0, 1, 1), {-11, -5}, "column 1, row 1, both reversed");

  // Without an own height the rows lie at the pitch Width, whatever Height
  // holds.
  cut.HorizontalTilesDirection = cut.VerticalTilesDirection = 0;
  cut.IsHeight = 0;
  cut.Height = 4;
  ExpectPoint(Map(cut, {1, 1}, 0, 0, 1), {1, 9}, "row 1 at the pitch W");

  // In the document: the cut's centre and rotation carry the tile.
  cut.IsHeight = 1;
  cut.CenterX = 100;
  cut.CenterY = 50;
  SetElementAngle(&cut, ElementAngle::kRotation, 90);
  // Local (1, 1) is the document point (99, 51); column 1 takes it to local
  // (9, 1), the document point (99, 59).
  ExpectPoint(Map(cut, {99, 51}, 0, 1, 0), {99, 59}, "rotated and moved");
}

TEST(CutTiling, Triangle60Rows) {
  XCut cut;
  cut_test::Apply(&cut, {kKindCutTriangle60, 12, 0, 13, 3});
  const double w = 12, mu = w / (4 * kS);
  for (Point p : {Point{0, 0}, Point{1.5, -2}, Point{-3, 1}}) {
    for (int32_t row : {0, 1, 2}) {
      const Point a = Map(cut, p, 0, 0, row);
      const Point b = Map(cut, p, 0, 6, row);
      ExpectPoint(b, {a[0] + 3 * w, a[1]}, "column 6 is column 0 moved by 3W");
      const Point c = Map(cut, p, 0, 7, row);
      const Point d = Map(cut, p, 0, 13, row);
      ExpectPoint(d, {c[0] + 3 * w, c[1]}, "column 13 is column 7 moved by 3W");
    }
    ExpectPoint(Map(cut, p, 0, 0, 1), {p[0], mu - p[1] + kS * w}, "row 1, column 0");
  }
}

TEST(CutTiling, Triangle90ColumnsMinusOneAndOneAgree) {
  XCut cut;
  cut_test::Apply(&cut, {kKindCutTriangle90, 8, 0, 4, 2});
  for (Point p : {Point{1, 2}, Point{-3, 0.5}}) {
    for (int32_t row : {0, 1}) {
      const Point one = Map(cut, p, 0, 1, row);
      cut.HorizontalTilesDirection = 1;
      const Point minusOne = Map(cut, p, 0, 1, row);
      cut.HorizontalTilesDirection = 0;
      ExpectPoint(minusOne, one, "columns -1 and 1");
    }
  }
}

TEST(CutTiling, LineRowOneMirrorsAcrossTheLine) {
  XCut cut;
  cut_test::Apply(&cut, {kKindCutLine, 20});
  ExpectPoint(Map(cut, {3, 4}, 0, 0, 1), {3, -4}, "row 1");
  ExpectPoint(Map(cut, {3, 4}, 0, 0, 0), {3, 4}, "row 0");
  ExpectPoint(Map(cut, {3, 4}, 0, 5, 2), {3, 4}, "any other tile");
  EXPECT_TRUE(cut.NeedsPathInvertion(0, 0, 1));
  EXPECT_FALSE(cut.NeedsPathInvertion(0, 0, 0));
}

TEST(CutTiling, HexIgnoresTheDirectionsAndUsesItsHeight) {
  XCut cut;
  cut_test::Apply(&cut, {kKindCutHex, 10, 0, 3, 3, 1, 1});
  cut.Height = 6;  // the effective height would be the width: the hexagon uses Height itself
  ExpectPoint(Map(cut, {1, 1}, 0, 1, 1), {9, 5}, "column 1, row 1");
  EXPECT_FALSE(cut.NeedsPathInvertion(0, 1, 0));  // not known for the hexagon
}

TEST(CutTiling, FramesOneAndTwoBuildTheirFrames) {
  // Frame1 with W 20, E 4: the four bars of a square frame of outer size 20
  // from y = 2 - 20 to 2. The top bar's outer corners go round the frame.
  XCut f1;
  cut_test::Apply(&f1, {kKindCutFrame1, 20, 4});
  ExpectPoint(Map(f1, {10, 2}, 0, 1, 0), {10, 2}, "top right corner stays for the right bar");
  ExpectPoint(Map(f1, {-10, 2}, 0, 1, 0), {10, -18}, "the right bar's far end");
  ExpectPoint(Map(f1, {-10, 2}, 0, 2, 0), {10, -18}, "the bottom bar starts there");
  ExpectPoint(Map(f1, {10, 2}, 0, 2, 0), {-10, -18}, "the bottom bar's far end");
  ExpectPoint(Map(f1, {10, 2}, 0, 3, 0), {-10, -18}, "the left bar starts there");
  ExpectPoint(Map(f1, {-10, 2}, 0, 3, 0), {-10, 2}, "and ends where the top bar starts");
  ExpectPoint(Map(f1, {1, 1}, 0, 4, 0), {1, 1}, "column 4 is column 0");

  // Frame2 with W 10, E 2: eight bars of a frame of outer size 20.
  XCut f2;
  cut_test::Apply(&f2, {kKindCutFrame2, 10, 2});
  ExpectPoint(Map(f2, {1, 1}, 0, 1, 0), {9, 1}, "column 1 mirrors column 0");
  ExpectPoint(Map(f2, {1, 1}, 0, 5, 0), {1, -19}, "column 5 mirrors it across the frame");
  ExpectPoint(Map(f2, {1, 1}, 0, 8, 0), {1, 1}, "column 8 is column 0");
}

TEST(CutTiling, Frame3SidesGoRoundTheFrame) {
  // W 10, E 2, 3 columns and 2 rows: the outer rectangle runs from x = -5 to
  // 25 and from y = -1 to 19.
  XCut cut;
  cut_test::Apply(&cut, {kKindCutFrame3, 10, 2, 3, 2});
  ExpectPoint(Map(cut, {1, 0.5}, 0, 2, 0), {21, 0.5}, "bottom band, column 2");
  ExpectPoint(Map(cut, {1, 0.5}, 1, 0, 0), {23.5, 3}, "right band, row 0");
  ExpectPoint(Map(cut, {1, 0.5}, 1, 0, 1), {23.5, 15}, "right band, row 1");
  ExpectPoint(Map(cut, {1, 0.5}, 2, 0, 0), {1, 17.5}, "top band, column 0");
  ExpectPoint(Map(cut, {1, 0.5}, 3, 0, 1), {-3.5, 13}, "left band, row 1");
  ExpectPoint(Map(cut, {1, 0.5}, 7, 4, 4), {1, 0.5}, "no such side");
  // Reversed columns mirror the layout in x; for the bottom and top bands
  // that is the same as negated columns.
  for (int32_t side = 0; side < 4; ++side) {
    for (int32_t k = 0; k < 3; ++k) {
      cut.HorizontalTilesDirection = 0;
      const Point plain = Map(cut, {-1, 0.5}, side, k, k % 2);
      cut.HorizontalTilesDirection = 1;
      const Point mirrored = Map(cut, {1, 0.5}, side, k, k % 2);
      ExpectPoint(mirrored, {-plain[0], plain[1]}, "x mirror, side " + std::to_string(side));
    }
  }
  cut.HorizontalTilesDirection = 0;
  for (int32_t side = 0; side < 4; ++side) {
    cut.VerticalTilesDirection = 0;
    const Point plain = Map(cut, {1, -0.5}, side, 1, 1);
    cut.VerticalTilesDirection = 1;
    const Point mirrored = Map(cut, {1, 0.5}, side, 1, 1);
    ExpectPoint(mirrored, {plain[0], -plain[1]}, "y mirror, side " + std::to_string(side));
  }
}

// ---------------------------------------------------------------------------
// Mappings: the tilings themselves, checked against plane geometry

// The corners of tile (0,0) of a simple cut (local frame, centre 0).
Polygon ShapeCorners(const XCut& cut) {
  const double w = cut.Width, e = cut.EffectiveHeight();
  if (cut.TypeC == kKindCutTriangle60) {
    const double r = w / (2 * kS);
    return {{w / 2, -r / 2}, {0, r}, {-w / 2, -r / 2}};
  }
  if (cut.TypeC == kKindCutTriangle90) return {{w / 2, -w / 2}, {-w / 2, w / 2}, {-w / 2, -w / 2}};
  return {{w / 2, -e / 2}, {w / 2, e / 2}, {-w / 2, e / 2}, {-w / 2, -e / 2}};
}

Polygon Tile(const XCut& cut, int32_t column, int32_t row) {
  Polygon out;
  for (const Point& p : ShapeCorners(cut)) out.push_back(Map(cut, p, 0, column, row));
  return out;
}

bool Near(Point a, Point b) {
  return std::fabs(a[0] - b[0]) < 1e-9 && std::fabs(a[1] - b[1]) < 1e-9;
}

bool ContainsPoint(const Polygon& poly, Point p) {
  return std::any_of(poly.begin(), poly.end(), [&](const Point& q) { return Near(p, q); });
}

Point Reflect(Point p, Point a, Point b) {
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  const double t = ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy);
  const Point foot{a[0] + t * dx, a[1] + t * dy};
  return {2 * foot[0] - p[0], 2 * foot[1] - p[1]};
}

// Two tiles that share an edge are mirror images across it.
void ExpectMirroredIfNeighbours(const Polygon& a, const Polygon& b, const std::string& what) {
  Polygon shared;
  for (const Point& p : a) {
    if (ContainsPoint(b, p)) shared.push_back(p);
  }
  if (shared.size() < 2) return;
  ASSERT_EQ(shared.size(), 2u) << what << ": tiles overlap";
  for (const Point& p : a) EXPECT_TRUE(ContainsPoint(b, Reflect(p, shared[0], shared[1]))) << what;
}

TEST(CutTiling, NeighbouringTilesAreMirrorImagesAcrossTheirSharedEdge) {
  for (ElementTypeCode kind : {kKindCutSquare, kKindCutTriangle60, kKindCutTriangle90}) {
    for (int32_t hd : {0, 1}) {
      for (int32_t vd : {0, 1}) {
        XCut cut;
        cut_test::Apply(&cut, {kind, 10, kind == kKindCutSquare ? 6.0 : 0.0, 9, 4, hd, vd});
        int32_t sharedEdges = 0;
        for (int32_t i = 0; i < 4; ++i) {
          for (int32_t j = 0; j < 9; ++j) {
            const std::string what = std::to_string(kind) + " hd " + std::to_string(hd) + " vd " +
                                     std::to_string(vd) + " tile " + std::to_string(j) + "," +
                                     std::to_string(i);
            const Polygon here = Tile(cut, j, i);
            if (j + 1 < 9) {
              const Polygon right = Tile(cut, j + 1, i);
              ExpectMirroredIfNeighbours(here, right, what + " and the next column");
              int shared = 0;
              for (const Point& p : here) shared += ContainsPoint(right, p) ? 1 : 0;
              sharedEdges += shared == 2 ? 1 : 0;
            }
            if (i + 1 < 4) ExpectMirroredIfNeighbours(here, Tile(cut, j, i + 1), what + " and the next row");
          }
        }
        // Every tile of a row shares an edge with the next one; only the
        // right triangles run towards negative x in another order (column -1
        // is column 1, so columns 1 and 2 meet at a corner).
        if (kind != kKindCutTriangle90 || hd == 0) {
          EXPECT_EQ(sharedEdges, 8 * 4) << kind;
        }
      }
    }
  }
}

TEST(CutTiling, ReversedTilesAreExactlyTheMirroredOnes) {
  struct Case {
    ElementTypeCode kind;
    int32_t sides;
  };
  for (const Case c : {Case{kKindCutSquare, 1}, Case{kKindCutSquare2, 1}, Case{kKindCutTriangle60, 1},
                       Case{kKindCutTriangle90, 1}, Case{kKindCutLine, 1}, Case{kKindCutFrame3, 4}}) {
    for (int32_t n : {1, 2, 3}) {
      for (int32_t m : {1, 2, 3}) {
        for (int32_t hd : {0, 1}) {
          for (int32_t vd : {0, 1}) {
            XCut cut;
            cut_test::Apply(&cut, {c.kind, 10, 3, n, m, hd, vd});
            for (int32_t side = 0; side < c.sides; ++side) {
              for (int32_t i = 0; i < cut.GetTileCountAcrossSide(side); ++i) {
                for (int32_t j = 0; j < cut.GetTileCountOnSide(side); ++j) {
                  const bool mirrored = cut_test::MappingDeterminant(cut, side, j, i) < 0;
                  EXPECT_EQ(cut.NeedsPathInvertion(side, j, i), mirrored)
                      << c.kind << " n " << n << " m " << m << " hd " << hd << " vd " << vd << " tile "
                      << side << "," << j << "," << i;
                }
              }
            }
          }
        }
      }
    }
  }
}

TEST(CutTiling, TheKernelReversesTheMirroredCopies) {
  // The kernel's copy of a curve into a tile goes through the cut's mapping
  // and inversion: the copy keeps the curve's turning direction.
  XCut cut;
  cut_test::Apply(&cut, {kKindCutSquare, 10, 6, 2, 2});
  for (int32_t j = 0; j < 2; ++j) {
    for (int32_t i = 0; i < 2; ++i) {
      CurveDataObject curve;
      curve.AllocateSegments(3);
      PathSegment* s = curve.GetSegments();
      const PathPoint corners[3] = {{-2, -1}, {3, -1}, {0, 2}};  // counterclockwise
      for (int32_t k = 0; k < 3; ++k) {
        s[k] = PathSegment{};
        s[k].p0 = s[k].p1 = corners[k];
        s[k].p2 = s[k].p3 = corners[(k + 1) % 3];
      }
      curve.SetSegmentCount(3);
      curve.ApplyCutTransform(&cut, 0, j, i);
      Polygon poly;
      for (int32_t k = 0; k < 3; ++k) poly.push_back({s[k].p0.x, s[k].p0.y});
      EXPECT_GT(cut_test::SignedArea(poly), 0) << j << "," << i;
      EXPECT_TRUE(ContainsPoint(poly, Map(cut, {0, 2}, 0, j, i))) << j << "," << i;
    }
  }
}

// ---------------------------------------------------------------------------
// The tile set

TEST(CutTiling, SetSizeByKind) {
  struct Case {
    CutSetup setup;
    double width;
    double height;
  };
  const Case cases[] = {
      {{kKindCutSquare, 10, 4, 3, 2}, 30, 8},
      {{kKindCutSquare, 10, 4, 3, 2, 0, 0, false}, 10, 4},
      {{kKindCutLine, 10}, 10, 0},
      {{kKindCutTriangle60, 10, 0, 3, 2}, 20, 2 * kS * 10},
      {{kKindCutTriangle90, 10, 0, 3, 2}, 20, 20},
      {{kKindCutTriangle90, 10, 0, 4, 1}, 20, 10},
      {{kKindCutFrame1, 10, 2}, 10, 10},
      {{kKindCutFrame2, 10, 2}, 20, 20},
      {{kKindCutFrame3, 10, 2, 3, 2}, 30, 20},
      {{kKindCutFrame3, 10, 2, 3, 2, 0, 0, false}, 10, 2},
      {{kKindCutHex, 10, 6, 3, 2}, 0, 0},
      {{kKindCutFrame4, 10, 6, 3, 2}, 0, 0},
  };
  for (const Case& c : cases) {
    XCut cut;
    cut_test::Apply(&cut, c.setup);
    EXPECT_NEAR(cut.GetXCutSetWidth(), c.width, 1e-12) << c.setup.kind;
    EXPECT_NEAR(cut.GetXCutSetHeight(), c.height, 1e-12) << c.setup.kind;
  }
}

TEST(CutTiling, SetCentreAnchorsMoveByHalfTheSet) {
  // Square 3 by 2, W 10, E 4: the set runs from (-5, -2) to (25, 6).
  XCut cut;
  cut_test::Apply(&cut, {kKindCutSquare, 10, 4, 3, 2});
  const Point expected[10] = {{10, 2}, {-5, 6}, {25, 6},  {25, -2}, {-5, -2},
                              {10, 6}, {25, 2}, {10, -2}, {-5, 2},  {0, 0}};
  for (int32_t anchor = 0; anchor <= 9; ++anchor) {
    double p[2] = {0, 0};
    cut.GetXCutSetCenter(p, anchor);
    ExpectPoint({p[0], p[1]}, expected[anchor], "anchor " + std::to_string(anchor));
  }
  double p[2] = {0, 0};
  cut.GetXCutSetCenter(p, 10);  // anchors above 9 leave the centre
  ExpectPoint({p[0], p[1]}, {10, 2}, "anchor 10");

  // Reversed columns: the set runs from x = -25 to 5.
  cut.HorizontalTilesDirection = 1;
  cut.GetXCutSetCenter(p, 2);
  ExpectPoint({p[0], p[1]}, {5, 6}, "anchor 2, columns reversed");

  // The centre goes through the cut's rotation and centre; anchor 9 is the
  // pivot: the tile origin on the axes of centre type 0.
  cut.HorizontalTilesDirection = 0;
  cut.CenterX = 100;
  cut.CenterY = 200;
  SetElementAngle(&cut, ElementAngle::kRotation, 90);
  cut.GetXCutSetCenter(p, 0);
  ExpectPoint({p[0], p[1]}, {98, 210}, "turned a quarter and moved");
  cut.TilesCenterTypeY = 1;
  cut.GetXCutSetCenter(p, 9);
  ExpectPoint({p[0], p[1]}, {100, 210}, "pivot: x from the origin, y the set centre");

  XCut hex;
  cut_test::Apply(&hex, {kKindCutHex, 10, 6, 3, 2});
  hex.CenterX = 7;
  double q[2] = {1, 2};
  hex.GetXCutSetCenter(q, 0);  // the hexagon writes no centre: the point is carried as it is
  ExpectPoint({q[0], q[1]}, {8, 2}, "hexagon");
}

TEST(CutTiling, Triangle60SetCentreFollowsTheRows) {
  const double w = 10;
  XCut cut;
  cut_test::Apply(&cut, {kKindCutTriangle60, w, 0, 3, 2});
  double p[2] = {0, 0};
  cut.GetXCutSetCenter(p, 0);
  ExpectPoint({p[0], p[1]}, {w / 2, 2 * kS * w / 3}, "rows up");
  cut.VerticalTilesDirection = 1;
  cut.GetXCutSetCenter(p, 0);
  // Rows down from the top of row 0 (at r = 2 s W / 3): centre one set
  // height (2 s W) below half of it.
  ExpectPoint({p[0], p[1]}, {w / 2, 2 * kS * w / 3 - kS * w}, "rows down");
}

// ---------------------------------------------------------------------------
// The tile transform

TEST(CutTiling, TransformStepsAtTheirLimits) {
  XCut cut;
  double p[2] = {6, 8};
  cut.RealRastX = 0;
  cut.RealRastY = 50;
  cut.TileUnscale(p);
  EXPECT_EQ(p[0], 0);
  EXPECT_DOUBLE_EQ(p[1], 16);

  cut.RealSkewX = 45;
  cut.RealSkewY = 45;
  double q[2] = {1, 0};
  cut.TileUnskew(q);  // 1 - tan 45 tan 45 is within 1e-10 of 0
  EXPECT_NEAR(q[0], 99999, 1e-6);
  EXPECT_NEAR(q[1], -99999, 1e-6);
}

TEST(CutTiling, CentreTypesChooseThePivot) {
  // A square of W 10 (one tile) about (50, 20), the set scaled by 2.
  struct Case {
    int32_t type;
    double x;  // where x = 60 goes
  };
  for (const Case c : {Case{0, 70}, Case{1, 20}, Case{2, 120}}) {
    XCut cut;
    cut.CenterX = 50;
    cut.CenterY = 20;
    cut.RealRastX = 200;
    cut.TilesCenterTypeX = c.type;
    double p[2] = {60, 20};
    cut.ApplyTileTransform(p);
    EXPECT_DOUBLE_EQ(p[0], c.x) << "type " << c.type;
    EXPECT_DOUBLE_EQ(p[1], 20) << "type " << c.type;
  }
}

TEST(CutTiling, RemovingTheTileTransformUndoesApplyingIt) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> unit(0, 1);
  auto in = [&](double a, double b) { return a + (b - a) * unit(random); };
  const ElementTypeCode kinds[] = {kKindCutSquare, kKindCutTriangle60, kKindCutTriangle90, kKindCutFrame3,
                                   kKindCutLine};
  int32_t tried = 0;
  while (tried < 500) {
    XCut cut;
    cut_test::Apply(&cut, {kinds[tried % 5], in(1, 50), in(1, 20), 1 + tried % 4, 1 + tried % 3, tried % 2,
                           (tried / 2) % 2});
    cut.CenterX = in(-100, 100);
    cut.CenterY = in(-100, 100);
    SetElementAngle(&cut, ElementAngle::kRotation, in(-180, 180));
    SetElementAngle(&cut, ElementAngle::kRealPovorot, in(-180, 180));
    cut.RealRastX = in(20, 300) * (unit(random) < 0.2 ? -1 : 1);
    cut.RealRastY = in(20, 300);
    cut.RealSdvX = in(-50, 50);
    cut.RealSdvY = in(-50, 50);
    cut.RealSkewX = in(-50, 50);
    cut.RealSkewY = in(-50, 50);
    cut.TilesCenterTypeX = tried % 3;
    cut.TilesCenterTypeY = (tried / 3) % 3;
    const double tx = std::tan(cut.RealSkewX * kDegToRad), ty = std::tan(cut.RealSkewY * kDegToRad);
    if (std::fabs(1 - tx * ty) < 0.1) continue;  // keep the skew well away from singular
    ++tried;
    const double x = in(-200, 200), y = in(-200, 200);
    double p[2] = {x, y};
    cut.ApplyTileTransform(p);
    cut.RemoveTileTransform(p);
    EXPECT_NEAR(p[0], x, 1e-9) << tried;
    EXPECT_NEAR(p[1], y, 1e-9) << tried;
    // The linear part is the transform's derivative.
    double a[2] = {x, y}, b[2] = {x + 1, y}, v[2] = {1, 0};
    cut.ApplyTileTransform(a);
    cut.ApplyTileTransform(b);
    cut.ApplyTileLinearPart(v);
    EXPECT_NEAR(b[0] - a[0], v[0], 1e-9) << tried;
    EXPECT_NEAR(b[1] - a[1], v[1], 1e-9) << tried;
  }
}

TEST(CutTiling, MappedTilesTakeTheTileTransform) {
  // Tile (0,0) of a transformed set is the local point through the rotation,
  // the centre and the tile transform.
  XCut cut;
  cut_test::Apply(&cut, {kKindCutSquare, 10, 4, 2, 2});
  cut.CenterX = 30;
  cut.CenterY = -10;
  SetElementAngle(&cut, ElementAngle::kRealPovorot, 90);
  cut.RealSdvX = 5;
  // (31, -9) is local (1, 1); column 1 takes it to local (9, 1), which is
  // (39, -9) before the set turns a quarter about the cut's centre and moves
  // by 5: (30 - 1, -10 + 9) + (5, 0).
  ExpectPoint(Map(cut, {31, -9}, 0, 1, 0), {34, -1}, "column 1 of the turned set");
}

TEST(CutTiling, RunsOfSegmentsMapExactlyAsPointByPointThroughTheSteps) {
  // The tile's constants are taken once for a run; every point must come out
  // to the bit as the steps give it one at a time: into the local frame, the
  // kind's mapping, the element and tile transforms.
  for (ElementTypeCode kind : {kKindCutTriangle60, kKindCutSquare, kKindCutHex, kKindCutFrame3}) {
    XCut cut;
    const int32_t reversed = kind == kKindCutTriangle60 || kind == kKindCutSquare ? 1 : 0;
    cut_test::Apply(&cut, {kind, 10, 4, 3, 3, reversed, reversed});
    cut.CenterX = 30;
    cut.CenterY = -10;
    cut.TilesCenterTypeX = 1;
    cut.TilesCenterTypeY = 0;
    SetElementAngle(&cut, ElementAngle::kRotation, 17);
    SetElementAngle(&cut, ElementAngle::kRealPovorot, 33);
    cut.RealSkewX = 12.5;
    cut.RealSkewY = -7;
    cut.RealRastX = 80;
    cut.RealSdvY = 3;
    const int32_t side = kind == kKindCutFrame3 ? 1 : 0;
    for (int32_t column = -7; column <= 7; ++column) {
      const int32_t row = (column + 9) % 3;  // rows 0, 1 and 2 in turn
      PathSegment run[3];
      for (int i = 0; i < 3; ++i) {
        run[i] = PathSegment{};
        run[i].p0 = {1.0 + i, 2.5};
        run[i].p1 = {-3.25, 0.5 * i};
        run[i].p2 = {7.0, -1.0 - i};
        run[i].p3 = {0.1 * i, 4.0};
      }
      PathSegment expected[3];
      std::copy(run, run + 3, expected);
      for (PathSegment& s : expected) {
        for (PathPoint* q : {&s.p0, &s.p1, &s.p2, &s.p3}) {
          double p[2] = {q->x, q->y};
          cut.SubtractCenter(p);
          cut.UnrotateAroundCenter(p);
          if (kind == kKindCutTriangle60) cut.MapPointToTileInternal_Triangle_60(p, side, column, row);
          if (kind == kKindCutSquare) cut.MapPointToTileInternal_Square(p, side, column, row);
          if (kind == kKindCutHex) cut.MapPointToTileInternal_Hex(p, side, column, row);
          if (kind == kKindCutFrame3) cut.MapPointToTileInternal_Frame3(p, side, column, row);
          cut.ElementToTileSpace(p);
          *q = PathPoint{p[0], p[1]};
        }
      }
      cut.MapSegmentsToTile(run, 3, side, column, row);
      for (int i = 0; i < 3; ++i) {
        const PathPoint got[4] = {run[i].p0, run[i].p1, run[i].p2, run[i].p3};
        const PathPoint want[4] = {expected[i].p0, expected[i].p1, expected[i].p2, expected[i].p3};
        for (int j = 0; j < 4; ++j) {
          EXPECT_EQ(got[j].x, want[j].x) << kind << " column " << column << " segment " << i << " point " << j;
          EXPECT_EQ(got[j].y, want[j].y) << kind << " column " << column << " segment " << i << " point " << j;
        }
      }
    }
  }
}

TEST(CutTiling, RunsMapToTheBitAsThePlainStepsOverAwkwardFrames) {
  // Every kind, with turned, mirrored, skewed and scaled sets, each centre
  // type, huge, tiny and signed-zero coordinates: a run of segments must
  // give every point bit for bit as the plain steps one point at a time (a
  // lost -0 or a step taken in another order shows here, not in a picture).
  struct Frame {
    double rotation, tileRotation, skewX, skewY, scaleX, scaleY, centreX, centreY;
    int32_t centreTypeX, centreTypeY;
  };
  const Frame frames[] = {
      {0, 0, 0, 0, 100, 100, 0, 0, 0, 0},
      {17, 33, 12.5, -7, 80, 130, 30, -10, 1, 0},
      {-90, 180, 0, 45, -100, 100, -1e-300, 5e-324, 0, 1},
      {180, -45, -30, 0, 100, -250, 1e15, -3e14, 1, 1},
      {0.001, 90, 89, -89, 1e-3, 1e5, -0.0, 0.0, 2, 0},
  };
  const PathPoint points[] = {{-0.0, 0.0}, {0.0, -0.0}, {1e-310, -5e-324}, {1e150, -3e149},
                              {-7.25, 1e-12}, {4.999999999999999, -5.000000000000001}};
  struct Kind {
    ElementTypeCode kind;
    int32_t sides;
  };
  const Kind kinds[] = {{kKindCutSquare, 1}, {kKindCutSquare2, 1},    {kKindCutLine, 1},
                        {kKindCutTriangle60, 1}, {kKindCutTriangle90, 1}, {kKindCutHex, 1},
                        {kKindCutFrame1, 1}, {kKindCutFrame2, 1},     {kKindCutFrame3, 4}};
  auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  for (const Kind& kind : kinds) {
    for (int32_t reversed = 0; reversed <= 1; ++reversed) {
      for (const Frame& f : frames) {
        XCut cut;
        cut_test::Apply(&cut, {kind.kind, 10, 4, 3, 3, reversed, 1 - reversed});
        cut.CenterX = f.centreX;
        cut.CenterY = f.centreY;
        cut.TilesCenterTypeX = f.centreTypeX;
        cut.TilesCenterTypeY = f.centreTypeY;
        SetElementAngle(&cut, ElementAngle::kRotation, f.rotation);
        SetElementAngle(&cut, ElementAngle::kRealPovorot, f.tileRotation);
        cut.RealSkewX = f.skewX;
        cut.RealSkewY = f.skewY;
        cut.RealRastX = f.scaleX;
        cut.RealRastY = f.scaleY;
        cut.RealSdvX = -2.5;
        cut.RealSdvY = 1e-9;
        // The plain steps: into the local frame, the kind's own mapping,
        // out through the element's and the tile transform.
        auto plain = [&](PathPoint q, int32_t side, int32_t column, int32_t row) {
          double p[2] = {q.x, q.y};
          cut.SubtractCenter(p);
          cut.UnrotateAroundCenter(p);
          switch (kind.kind) {
            case kKindCutSquare:
            case kKindCutSquare2:
              cut.MapPointToTileInternal_Square(p, side, column, row);
              break;
            case kKindCutLine:
              cut.MapPointToTileInternal_Line(p, side, column, row);
              break;
            case kKindCutTriangle60:
              cut.MapPointToTileInternal_Triangle_60(p, side, column, row);
              break;
            case kKindCutTriangle90:
              cut.MapPointToTileInternal_Triangle_90(p, side, column, row);
              break;
            case kKindCutHex:
              cut.MapPointToTileInternal_Hex(p, side, column, row);
              break;
            case kKindCutFrame1:
              cut.MapPointToTileInternal_Frame1(p, side, column, row);
              break;
            case kKindCutFrame2:
              cut.MapPointToTileInternal_Frame2(p, side, column, row);
              break;
            default:
              cut.MapPointToTileInternal_Frame3(p, side, column, row);
              break;
          }
          cut.ElementToTileSpace(p);
          return PathPoint{p[0], p[1]};
        };
        for (int32_t side = 0; side < kind.sides; ++side) {
          for (int32_t column : {-1001, -7, -6, -5, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 1000}) {
            for (int32_t row : {-3, -1, 0, 1, 2}) {
              // Each point of the table in each of the four places of a
              // segment, the run three segments long.
              PathSegment run[3];
              for (int i = 0; i < 3; ++i) {
                run[i] = PathSegment{};
                PathPoint* q[4] = {&run[i].p0, &run[i].p1, &run[i].p2, &run[i].p3};
                for (int j = 0; j < 4; ++j) *q[j] = points[(i * 4 + j + size_t(column + 2000)) % std::size(points)];
              }
              PathSegment expected[3];
              std::copy(run, run + 3, expected);
              cut.MapSegmentsToTile(run, 3, side, column, row);
              for (int i = 0; i < 3; ++i) {
                const PathPoint got[4] = {run[i].p0, run[i].p1, run[i].p2, run[i].p3};
                const PathPoint from[4] = {expected[i].p0, expected[i].p1, expected[i].p2, expected[i].p3};
                for (int j = 0; j < 4; ++j) {
                  const PathPoint want = plain(from[j], side, column, row);
                  ASSERT_EQ(bits(got[j].x), bits(want.x))
                      << kind.kind << " frame " << (&f - frames) << " reversed " << reversed << " tile " << side
                      << "," << column << "," << row << " point " << from[j].x << "," << from[j].y;
                  ASSERT_EQ(bits(got[j].y), bits(want.y))
                      << kind.kind << " frame " << (&f - frames) << " reversed " << reversed << " tile " << side
                      << "," << column << "," << row << " point " << from[j].x << "," << from[j].y;
                }
              }
            }
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Corner lines of the tiled third frame kind

struct Segment {
  Point a, b;
};

Segment CornerLine(const XCut& cut, int32_t side, int32_t part, bool extent) {
  double a[2] = {0, 0}, b[2] = {0, 0};
  if (extent)
    cut.GetTiledSideExtent(side, part, a, b);
  else
    cut.GetTiledSide(side, part, a, b, nullptr, nullptr);
  return {{a[0], a[1]}, {b[0], b[1]}};
}

TEST(CutTiling, Frame3CornerLines) {
  // W 10, E 2, 3 columns, 2 rows: outer corners (-5, -1), (25, -1), (25, 19),
  // (-5, 19); inner corners E in.
  XCut cut;
  cut_test::Apply(&cut, {kKindCutFrame3, 10, 2, 3, 2});
  struct Case {
    int32_t side, part;
    bool extent;
    Segment expected;
  };
  const Case cases[] = {
      {0, 0, false, {{-3, 1}, {-5, -1}}},  {0, 1, false, {{25, -1}, {23, 1}}},
      {1, 0, false, {{23, 1}, {25, -1}}},  {1, 1, false, {{25, 19}, {23, 17}}},
      {2, 0, false, {{-5, 19}, {-3, 17}}}, {2, 1, false, {{23, 17}, {25, 19}}},
      {3, 0, false, {{-5, -1}, {-3, 1}}},  {3, 1, false, {{-3, 17}, {-5, 19}}},
      {0, 0, true, {{5, -1}, {5, 1}}},     {0, 1, true, {{15, 1}, {15, -1}}},
      {1, 0, true, {{25, 9}, {23, 9}}},    {1, 1, true, {{23, 9}, {25, 9}}},
      {2, 0, true, {{5, 17}, {5, 19}}},    {2, 1, true, {{15, 19}, {15, 17}}},
      {3, 0, true, {{-3, 9}, {-5, 9}}},    {3, 1, true, {{-5, 9}, {-3, 9}}},
      {0, 5, false, {{25, -1}, {23, 1}}},  // any part but 0 is part 1
  };
  for (const Case& c : cases) {
    const Segment s = CornerLine(cut, c.side, c.part, c.extent);
    const std::string what =
        (c.extent ? "extent " : "mitre ") + std::to_string(c.side) + "/" + std::to_string(c.part);
    ExpectPoint(s.a, c.expected.a, what);
    ExpectPoint(s.b, c.expected.b, what);
  }

  // Answers: 3 (drawn, does not cut) without the clip action, 1 with it;
  // the flags open when TilesFrame3Cuts is set.
  double a[2], b[2];
  int32_t f1 = -1, f2 = -1;
  EXPECT_EQ(cut.GetTiledSide(0, 0, a, b, &f1, &f2), 3);
  EXPECT_EQ(f1, 1);
  EXPECT_EQ(f2, 1);
  cut.TilesActionClip = 1;
  cut.TilesFrame3Cuts = 11;
  EXPECT_EQ(cut.GetTiledSide(0, 0, a, b, &f1, &f2), 1);
  EXPECT_EQ(f1, 0);
  EXPECT_EQ(f2, 0);
  EXPECT_EQ(cut.GetTiledSideExtent(2, 1, a, b), 1);

  // Other kinds of the table have no corner lines.
  XCut square;
  EXPECT_EQ(square.GetTiledSide(0, 0, a, b, nullptr, nullptr), 0);
  EXPECT_EQ(square.GetTiledSideExtent(0, 0, a, b), 0);
}

// The unordered segment (either direction).
bool SameSegment(const Segment& s, const Segment& t) {
  return (Near(s.a, t.a) && Near(s.b, t.b)) || (Near(s.a, t.b) && Near(s.b, t.a));
}

TEST(CutTiling, Frame3CornerLinesMirrorWithTheDirections) {
  for (int32_t hd : {0, 1}) {
    for (int32_t vd : {0, 1}) {
      XCut plain, mirrored;
      cut_test::Apply(&plain, {kKindCutFrame3, 10, 2, 3, 2});
      cut_test::Apply(&mirrored, {kKindCutFrame3, 10, 2, 3, 2, hd, vd});
      for (bool extent : {false, true}) {
        for (int32_t side = 0; side < 4; ++side) {
          // The lines of a side, as a set, are the mirror images of the plain
          // ones; and every mirrored line keeps its direction along the
          // frame (the ends swap with each mirror).
          for (int32_t part = 0; part < 2; ++part) {
            const Segment m = CornerLine(mirrored, side, part, extent);
            bool found = false;
            for (int32_t other = 0; other < 2; ++other) {
              Segment p = CornerLine(plain, side, other, extent);
              if (hd == 1) p = {{-p.b[0], p.b[1]}, {-p.a[0], p.a[1]}};
              if (vd == 1) p = {{p.b[0], -p.b[1]}, {p.a[0], -p.a[1]}};
              if (Near(p.a, m.a) && Near(p.b, m.b)) found = true;
            }
            EXPECT_TRUE(found) << "hd " << hd << " vd " << vd << " side " << side << " part " << part
                               << (extent ? " extent" : " mitre");
          }
        }
      }
      // The mitre lines of neighbouring sides meet at the frame's corners:
      // each corner line of a side is also one of the next side's.
      for (int32_t side = 0; side < 4; ++side) {
        int32_t matches = 0;
        for (int32_t p = 0; p < 2; ++p) {
          for (int32_t q = 0; q < 2; ++q) {
            if (SameSegment(CornerLine(mirrored, side, p, false),
                            CornerLine(mirrored, (side + 1) % 4, q, false)))
              ++matches;
          }
        }
        EXPECT_EQ(matches, 1) << "hd " << hd << " vd " << vd << " side " << side;
      }
    }
  }
}

}  // namespace
