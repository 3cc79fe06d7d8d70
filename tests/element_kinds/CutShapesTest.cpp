// Cut shapes: sides, shape outlines, corner cells, borders and the
// recalculation that puts them in the element's spline list.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "colour/PaintStyle.h"
#include "element_kinds/Cut.h"
#include "elements/ElementAngles.h"
#include "elements/Recalc.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "tests/element_kinds/CutTestHelpers.h"

namespace {

using cut_test::CutSetup;
using cut_test::Point;
using cut_test::Polygon;

// The sine of 60 degrees, which is the height of an equilateral triangle of side 1.
constexpr double kS = 0.8660254037844387;

// What one GetSide call gives back. In these tests result 0 means the side does not exist, 1 that
// it cuts and 3 that it does not.
struct Side {
  int32_t result;
  Point start, end;
  int32_t startFlag, endFlag;
};

Side GetSide(const XCut& cut, int32_t n) {
  Side s{};
  double a[2] = {0, 0}, b[2] = {0, 0};
  // Neither flag takes the value -1 in the expectations, so a flag that GetSide leaves unset shows
  // up as a mismatch.
  s.startFlag = s.endFlag = -1;
  s.result = cut.GetSide(n, a, b, &s.startFlag, &s.endFlag);
  s.start = {a[0], a[1]};
  s.end = {b[0], b[1]};
  return s;
}

void ExpectPoint(Point actual, Point expected, const std::string& what) {
  EXPECT_NEAR(actual[0], expected[0], 1e-9) << what;
  EXPECT_NEAR(actual[1], expected[1], 1e-9) << what;
}

// ---------------------------------------------------------------------------
// Sides

TEST(CutShapes, SidesByKind) {
  // The distance from the centre to a corner for side 12, about 6.93. The apex lies at r and the
  // base at -r/2, which together give the height 12 * kS, about 10.39.
  const double r = 12 / (2 * kS);
  struct Case {
    CutSetup setup;
    int32_t count;
    std::vector<std::pair<Point, Point>> sides;
  };
  // Sides run counterclockwise and each begins where the one before ended; a rectangle starts with
  // its right side. In the frame bars the inner edge is shortened by the thickness at a mitred
  // end: 10 - 4 = 6. The second line case sets the horizontal direction, which swaps the start and
  // the end.
  const Case cases[] = {
      {{kKindCutSquare, 10, 4},
       4,
       {{{5, -2}, {5, 2}}, {{5, 2}, {-5, 2}}, {{-5, 2}, {-5, -2}}, {{-5, -2}, {5, -2}}}},
      {{kKindCutFrame5, 10, 4},
       4,
       {{{5, -2}, {5, 2}}, {{5, 2}, {-5, 2}}, {{-5, 2}, {-5, -2}}, {{-5, -2}, {5, -2}}}},
      {{kKindCutTriangle60, 12},
       3,
       {{{6, -r / 2}, {0, r}}, {{0, r}, {-6, -r / 2}}, {{-6, -r / 2}, {6, -r / 2}}}},
      {{kKindCutTriangle90, 12}, 3, {{{6, -6}, {-6, 6}}, {{-6, 6}, {-6, -6}}, {{-6, -6}, {6, -6}}}},
      {{kKindCutHex, 12, 8},
       6,
       {{{6, 0}, {3, 4}},
        {{3, 4}, {-3, 4}},
        {{-3, 4}, {-6, 0}},
        {{-6, 0}, {-3, -4}},
        {{-3, -4}, {3, -4}},
        {{3, -4}, {6, 0}}}},
      // Frame1, W 20, E 4: the top bar of a frame, 4 thick, mitred at both ends.
      {{kKindCutFrame1, 20, 4},
       4,
       {{{6, -2}, {10, 2}}, {{10, 2}, {-10, 2}}, {{-10, 2}, {-6, -2}}, {{-6, -2}, {6, -2}}}},
      // Frame2, W 20, E 4: mitred at the left end only.
      {{kKindCutFrame2, 20, 4},
       4,
       {{{10, -2}, {10, 2}}, {{10, 2}, {-10, 2}}, {{-10, 2}, {-6, -2}}, {{-6, -2}, {10, -2}}}},
      {{kKindCutLine, 10}, 1, {{{5, 0}, {-5, 0}}}},
      {{kKindCutLine, 10, 0, 1, 1, 1}, 1, {{{-5, 0}, {5, 0}}}},
  };
  for (const Case& c : cases) {
    XCut cut;
    cut_test::Apply(&cut, c.setup);
    // With the clip action on, the sides of these kinds report 1, so one expected result serves
    // the whole table.
    cut.TilesActionClip = 1;
    EXPECT_EQ(cut.GetSideCount(), c.count) << c.setup.kind;
    for (size_t n = 0; n < c.sides.size(); ++n) {
      const Side s = GetSide(cut, int32_t(n));
      const std::string what = std::to_string(c.setup.kind) + " side " + std::to_string(n);
      EXPECT_EQ(s.result, 1) << what;
      ExpectPoint(s.start, c.sides[n].first, what);
      ExpectPoint(s.end, c.sides[n].second, what);
      const int32_t flag = c.setup.kind == kKindCutLine ? 0 : 1;  // the line runs on past its ends
      EXPECT_EQ(s.startFlag, flag) << what;
      EXPECT_EQ(s.endFlag, flag) << what;
    }
  }
}

TEST(CutShapes, SidesAreDrawnOnlyWithoutTheClipActionAndSitInTheDocument) {
  XCut cut;
  cut_test::Apply(&cut, {kKindCutSquare, 10, 4});
  cut.CenterX = 100;
  cut.CenterY = 50;
  // A quarter turn counterclockwise about the centre (100, 50) takes the corner (5, -2) to (-2
  // negated, 5) = (2, 5), hence (102, 55) in the document.
  SetElementAngle(&cut, ElementAngle::kRotation, 90);
  cut.RealSdvX = 1000;  // the tile transform does not move the sides
  Side s = GetSide(cut, 0);
  EXPECT_EQ(s.result, 3);
  ExpectPoint(s.start, {102, 55}, "start of side 0");
  ExpectPoint(s.end, {98, 55}, "end of side 0");
  cut.TilesActionClip = 1;
  EXPECT_EQ(GetSide(cut, 0).result, 1);

  XCut none;
  // A kind that is not a cut has no sides, so even side 0 is refused.
  none.SetKindCode(kKindCurveSin);
  EXPECT_EQ(GetSide(none, 0).result, 0);
}

TEST(CutShapes, FramesBecomeTrianglesWhenTheBandIsThick) {
  // Frame1 with E >= W/2: three sides meeting in the middle below.
  XCut f1;
  cut_test::Apply(&f1, {kKindCutFrame1, 20, 10});
  f1.TilesActionClip = 1;
  // The inner edge has shrunk to nothing: 20 - 2 * 10 = 0. Side 3 is therefore missing, and side 0
  // starts at the point where side 2 ends.
  EXPECT_EQ(GetSide(f1, 3).result, 0);
  ExpectPoint(GetSide(f1, 0).start, {0, -5}, "Frame1 side 0");
  ExpectPoint(GetSide(f1, 2).end, {0, -5}, "Frame1 side 2");
  std::unique_ptr<SplinePoints> outline(f1.CreateShapeOutline());
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->GetSegmentCount(1), 3);
  EXPECT_NE(outline->IsClosed(1), 0);
  EXPECT_EQ(f1.PointCount, 3);

  XCut f2;
  // With a single mitre the inner edge vanishes at E = W, not at W/2. The expected point has y -10
  // although half of E is 15, so the thickness counts as no more than the width, 20.
  cut_test::Apply(&f2, {kKindCutFrame2, 20, 30});
  f2.TilesActionClip = 1;
  EXPECT_EQ(GetSide(f2, 3).result, 0);
  ExpectPoint(GetSide(f2, 0).start, {10, -10}, "Frame2 side 0");
  ExpectPoint(GetSide(f2, 2).end, {10, -10}, "Frame2 side 2");
}

TEST(CutShapes, Frame3CutsOpenEndsAndStopCutting) {
  struct Case {
    int32_t cuts;
    int32_t results[4];  // with the clip action
    int32_t flags[4][2];
  };
  // Side 1 is the top and side 3 the bottom. Value 1 opens the right and left sides at their top
  // ends and stops the top from cutting; value 10 does the same at the bottom; 11 does both. A
  // flag of 0 marks an open end, and a side with an open end reports 3 as well.
  const Case cases[] = {
      {0, {1, 1, 1, 1}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
      {1, {3, 3, 3, 1}, {{1, 0}, {1, 1}, {0, 1}, {1, 1}}},
      {10, {3, 1, 3, 3}, {{0, 1}, {1, 1}, {1, 0}, {1, 1}}},
      {11, {3, 3, 3, 3}, {{0, 0}, {1, 1}, {0, 0}, {1, 1}}},
      {5, {1, 1, 1, 1}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},  // an unknown value counts as 0
  };
  XCut square;
  cut_test::Apply(&square, {kKindCutSquare, 10, 4});
  for (const Case& c : cases) {
    XCut cut;
    cut_test::Apply(&cut, {kKindCutFrame3, 10, 4});
    cut.TilesFrame3Cuts = c.cuts;
    for (int32_t clip : {0, 1}) {
      cut.TilesActionClip = clip;
      for (int32_t n = 0; n < 4; ++n) {
        const Side s = GetSide(cut, n);
        const std::string what =
            "cuts " + std::to_string(c.cuts) + " clip " + std::to_string(clip) + " side " + std::to_string(n);
        // Without the clip action the four sides report 3 whatever the cuts say. The flags checked
        // next do not depend on the clip action.
        EXPECT_EQ(s.result, clip != 0 ? c.results[n] : 3) << what;
        EXPECT_EQ(s.startFlag, c.flags[n][0]) << what;
        EXPECT_EQ(s.endFlag, c.flags[n][1]) << what;
        ExpectPoint(s.start, GetSide(square, n).start, what);  // the square's rectangle
      }
    }
  }
}

TEST(CutShapes, ShapeOutlinesFollowTheSides) {
  for (ElementTypeCode kind : {kKindCutSquare, kKindCutLine, kKindCutTriangle60, kKindCutTriangle90,
                               kKindCutHex, kKindCutFrame1, kKindCutFrame2, kKindCutFrame3, kKindCutFrame6}) {
    XCut cut;
    // W 20 with E 6 keeps Frame1 and Frame2 below the thickness at which they lose a side, so the
    // segment count can be compared with GetSideCount.
    cut_test::Apply(&cut, {kind, 20, 6});
    // Off the origin, so an outline built without the cut's position would fail against the sides.
    cut.CenterX = 3;
    std::unique_ptr<SplinePoints> outline(cut.CreateShapeOutline());
    ASSERT_NE(outline, nullptr) << kind;
    EXPECT_EQ(outline->GetPathKind(), 11);
    const int32_t count = outline->GetSegmentCount(1);
    ASSERT_EQ(count, cut.GetSideCount()) << kind;
    const PathSegment* s = outline->GetSegments(1);
    for (int32_t n = 0; n < count; ++n) {
      // Segment n must be side n in the same direction, not merely part of the same figure.
      const Side side = GetSide(cut, n);
      ExpectPoint({s[n].p0.x, s[n].p0.y}, side.start, std::to_string(kind));
      ExpectPoint({s[n].p3.x, s[n].p3.y}, side.end, std::to_string(kind));
      EXPECT_EQ(s[n].p1.x, s[n].p0.x);  // straight: the handles lie on the ends
      EXPECT_EQ(s[n].p2.y, s[n].p3.y);
    }
    // Closed when the sides go round; the line stays open.
    EXPECT_EQ(outline->IsClosed(1) != 0, kind != kKindCutLine) << kind;
  }
}

// ---------------------------------------------------------------------------
// Borders

// The paths of a border built alone.
struct Border {
  // Builds the border without the shape and tile outlines a recalculation would add. The cut keeps
  // the compounds, so a Border must not be used after DeleteSplines; the tests close its scope
  // first.
  explicit Border(XCut* cut) : cut(cut) {
    EXPECT_EQ(cut->CreateBorderSpline(13), 0);
    for (CompoundSplineObject* c = cut->itsSplines.head; c; c = c->itsNext) {
      // The border is found by its mode, not its place in the list, since a shortened border adds
      // another compound.
      if (c->itsMode == kCompoundCutBorder) compound = c;
      ++compounds;
    }
  }
  // Counts from 0 and gives null past the last path or when there is no border compound.
  const SplinePoints* Path(int32_t k) const {
    const SplinePoints* p = compound != nullptr ? compound->itsFirstPath : nullptr;
    for (int32_t i = 0; p != nullptr && i < k; ++i) p = p->itsNext;
    return p;
  }
  Polygon Outline(int32_t k = 0) const { return cut_test::Corners(Path(k)); }

  XCut* cut;
  CompoundSplineObject* compound = nullptr;
  // Counts the whole spline list, so it tells about this border alone only if the list was empty
  // before.
  int32_t compounds = 0;
};

// Compares corner by corner, so the starting corner and the direction must match too, not just the
// figure. A size mismatch returns from this helper without ending the calling test.
void ExpectCorners(const Polygon& actual, const Polygon& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i)
    ExpectPoint(actual[i], expected[i], what + " corner " + std::to_string(i));
}

TEST(CutShapes, SquareBorderAroundAllTiles) {
  XCut cut;
  // Tile (0,0) is centred on the origin and the others extend from it: x runs from -5 to -5 + 3 *
  // 10 = 25, y from -2 to -2 + 2 * 4 = 6.
  cut_test::Apply(&cut, {kKindCutSquare, 10, 4, 3, 2});
  {
    Border b(&cut);
    ASSERT_NE(b.compound, nullptr);
    EXPECT_EQ(b.compound->GetPathCount(), 1);
    EXPECT_EQ(b.Path(0)->GetPathKind(), 13);
    EXPECT_NE(b.Path(0)->IsClosed(1), 0);
    ExpectCorners(b.Outline(), {{-5, -2}, {25, -2}, {25, 6}, {-5, 6}}, "3 by 2");
  }
  cut.DeleteSplines(false);
  // The set now grows left and down from tile (0,0): x from 5 to 5 - 30 = -25, y from 2 to 2 - 8 =
  // -6. The corners still start at the smaller x on row 0's outer edge, so the direction of
  // turning flips.
  cut.HorizontalTilesDirection = 1;
  cut.VerticalTilesDirection = 1;
  {
    Border b(&cut);
    ExpectCorners(b.Outline(), {{-25, 2}, {5, 2}, {5, -6}, {-25, -6}}, "both reversed");
  }
  cut.DeleteSplines(false);
  cut.HorizontalTilesDirection = cut.VerticalTilesDirection = 0;
  cut.TilesActionTile = 0;  // one tile, whatever the counts say
  {
    Border b(&cut);
    ExpectCorners(b.Outline(), {{-5, -2}, {5, -2}, {5, 2}, {-5, 2}}, "tile action off");
  }
  cut.DeleteSplines(false);
  // The border takes the tile transform: the set scaled by 2 about the
  // cut's centre.
  cut.TilesActionTile = 1;
  // These are percentages, so 200 doubles each coordinate: 25 becomes 50 and 6 becomes 12.
  cut.RealRastX = cut.RealRastY = 200;
  {
    Border b(&cut);
    ExpectCorners(b.Outline(), {{-10, -4}, {50, -4}, {50, 12}, {-10, 12}}, "scaled set");
  }
}

TEST(CutShapes, LineBorderIsOneOpenSegment) {
  XCut cut;
  cut_test::Apply(&cut, {kKindCutLine, 10});
  Border b(&cut);
  ASSERT_NE(b.Path(0), nullptr);
  EXPECT_EQ(b.Path(0)->GetSegmentCount(1), 1);
  EXPECT_EQ(b.Path(0)->IsClosed(1), 0);
}

TEST(CutShapes, KindsWithoutABorderGetAnEmptyOne) {
  for (ElementTypeCode kind : {kKindCutHex, kKindCutFrame2, kKindCutFrame4, kKindCutFrame5, kKindCutFrame6}) {
    XCut cut;
    cut_test::Apply(&cut, {kind, 10, 4, 2, 2});
    Border b(&cut);
    // Having no border is not an error: the call still returns 0 and leaves one compound in border
    // mode, with no path in it.
    ASSERT_NE(b.compound, nullptr) << kind;
    EXPECT_TRUE(b.compound->IsEmpty()) << kind;
    EXPECT_EQ(b.compounds, 1) << kind;
  }
  XCut none;
  none.SetKindCode(kKindCurveSin);
  Border b(&none);
  ASSERT_NE(b.compound, nullptr);
  EXPECT_TRUE(b.compound->IsEmpty());
}

TEST(CutShapes, Frame1BorderEnclosesItsFourBars) {
  // 3 gives four-sided bars; 12 is past W/2 = 10 and gives triangles.
  for (double e : {3.0, 12.0}) {
    for (int32_t vd : {0, 1}) {
      XCut cut;
      cut_test::Apply(&cut, {kKindCutFrame1, 20, e, 1, 1, 0, vd});
      Border b(&cut);
      const Polygon border = b.Outline();
      ASSERT_EQ(border.size(), 4u);
      EXPECT_NEAR(std::fabs(cut_test::SignedArea(border)), 400, 1e-9);
      std::unique_ptr<SplinePoints> bar(cut.CreateShapeOutline());
      double bars = 0;
      for (int32_t j = 0; j < 4; ++j) {
        Polygon mapped;
        // The four bars are reached as tiles 0 to 3 along side 0, although the setup asks for a
        // single tile.
        for (const Point& p : cut_test::Corners(bar.get())) mapped.push_back(cut_test::Map(cut, p, 0, j, 0));
        bars += std::fabs(cut_test::SignedArea(mapped));
        for (const Point& p : mapped) {
          // Outer bar corners lie on the border itself, where an inside test can go either way, so
          // a point on an edge is accepted.
          EXPECT_TRUE(cut_test::Inside(border, p) || cut_test::DistanceToEdges(border, p) < 1e-9)
              << "E " << e << " vd " << vd << " bar " << j;
        }
      }
      // The bars fill the frame's band exactly when they are thin; thick
      // bars (triangles) fill the whole square.
      const double t = std::fmin(e, 10);
      // For E 3 the band is 400 - 14 * 14 = 204, four trapezoids of (20 + 14) / 2 * 3 = 51. For E
      // 12 t is held at 10, the hole vanishes and the sum is 400. A larger sum would mean that
      // bars overlap.
      EXPECT_NEAR(bars, 400 - (20 - 2 * t) * (20 - 2 * t), 1e-9) << e;
    }
  }
}

TEST(CutShapes, Frame3Borders) {
  // Without the tile action: the mitred bar, which is also its one cell.
  XCut bar;
  // The false at the end of the setup switches the tile action off, so the 3 by 2 counts have no
  // effect on the bar.
  cut_test::Apply(&bar, {kKindCutFrame3, 10, 2, 3, 2, 0, 0, false});
  {
    Border b(&bar);
    ExpectCorners(b.Outline(), {{-5, -1}, {5, -1}, {3, 1}, {-3, 1}}, "bar");
    std::unique_ptr<SplinePoints> cell(bar.CreateTiledOutline(0, 0, 0));
    ASSERT_EQ(cell->GetSegmentCount(1), 4);
    // Areas are compared without sign because the cell and the border may start and turn
    // differently: (10 + 6) / 2 * 2 = 16 for both.
    EXPECT_NEAR(std::fabs(cut_test::SignedArea(cut_test::Corners(cell.get()))),
                std::fabs(cut_test::SignedArea(b.Outline())), 1e-9);
  }
  bar.DeleteSplines(false);
  bar.VerticalTilesDirection = 1;
  {
    Border b(&bar);
    ExpectCorners(b.Outline(), {{-5, 1}, {5, 1}, {3, -1}, {-3, -1}}, "bar, rows down");
  }

  // With it: the outer rectangle and, reversed, the inner one.
  XCut frame;
  cut_test::Apply(&frame, {kKindCutFrame3, 10, 2, 3, 2});
  Border b(&frame);
  ASSERT_EQ(b.compound->GetPathCount(), 2);
  ExpectCorners(b.Outline(0), {{-5, -1}, {25, -1}, {25, 19}, {-5, 19}}, "outer");
  const double outer = cut_test::SignedArea(b.Outline(0));
  const double inner = cut_test::SignedArea(b.Outline(1));
  // The long sides hold 3 cells of 10 and the short ones 2, measured along the outer edge. The
  // hole is smaller by the thickness 2 at both ends: 30 - 4 = 26 by 20 - 4 = 16.
  EXPECT_NEAR(outer, 30 * 20, 1e-9);
  EXPECT_NEAR(inner, -26 * 16, 1e-9);  // reversed: the frame has a hole
  EXPECT_NE(b.Path(1)->IsClosed(1), 0);
}

// The segment count of a triangle border: the room the design gives it.
int32_t TriangleCapacity(bool sixty, int32_t n, int32_t m, bool rowsDown) {
  // From two triangles on, a row gives two slanted edges that do not line up with the next row's,
  // plus one bottom and one top edge for the set. With one triangle per row, neighbours meet at an
  // apex or share a base: two rows upwards touch at the apex and need 6 edges, two rows downwards
  // share the base and need 4.
  if (sixty) {
    if (n >= 2) return 2 * m + 2;
    if (rowsDown) return m % 2 != 0 ? 2 * m + 1 : 2 * m;
    return m % 2 == 0 ? 2 * m + 2 : 2 * m + 1;
  }
  // An even row is a full rectangle, so the set has 4 edges. An odd row ends in one slanted edge:
  // with three or more triangles that makes m of them plus bottom, top and the straight left edge.
  // With one per row, the top or bottom can shrink to a point: a single triangle has 3 edges, two
  // rows upwards 5, two rows downwards 3.
  if (n % 2 == 0) return 4;
  if (n >= 3) return m + 3;
  if (rowsDown) return m % 2 == 0 ? m + 1 : m + 2;
  return m % 2 == 0 ? m + 3 : m + 2;
}

// Each sample point well inside the border lies in exactly one tile, and each
// sample point well inside a tile lies inside the border.
void ExpectBorderIsTheUnionOfTiles(XCut& cut, const Polygon& border, const std::string& what) {
  std::vector<Polygon> tiles;
  // The tiles are placed with the tests' own Map from the shape outline, so they do not depend on
  // the border tracing they are compared with.
  std::unique_ptr<SplinePoints> shape(cut.CreateShapeOutline());
  const Polygon corners = cut_test::Corners(shape.get());
  double lowX = INFINITY, highX = -INFINITY, lowY = INFINITY, highY = -INFINITY;
  for (int32_t i = 0; i < cut.GetTileCountAcrossSide(0); ++i) {
    for (int32_t j = 0; j < cut.GetTileCountOnSide(0); ++j) {
      Polygon tile;
      for (const Point& p : corners) {
        tile.push_back(cut_test::Map(cut, p, 0, j, i));
        lowX = std::fmin(lowX, tile.back()[0]);
        highX = std::fmax(highX, tile.back()[0]);
        lowY = std::fmin(lowY, tile.back()[1]);
        highY = std::fmax(highY, tile.back()[1]);
      }
      tiles.push_back(tile);
    }
  }
  int32_t failures = 0;
  for (int32_t a = 0; a <= 60 && failures < 3; ++a) {
    for (int32_t b = 0; b <= 60 && failures < 3; ++b) {
      // The grid of 61 by 61 points reaches 1 beyond the tiles on each side, so points outside the
      // border are tried as well.
      const Point p{lowX - 1 + (highX - lowX + 2) * a / 60.0, lowY - 1 + (highY - lowY + 2) * b / 60.0};
      if (cut_test::DistanceToEdges(border, p) < 1e-6) continue;
      bool nearTileEdge = false;
      int32_t in = 0;
      for (const Polygon& t : tiles) {
        // Edges shared by two tiles lie inside the border and pass the check above, yet the tile
        // count there is ambiguous, so such points are skipped too.
        if (cut_test::DistanceToEdges(t, p) < 1e-6) nearTileEdge = true;
        in += cut_test::Inside(t, p) ? 1 : 0;
      }
      if (nearTileEdge) continue;
      const int32_t expected = cut_test::Inside(border, p) ? 1 : 0;
      // A gap gives 0 where 1 is expected and an overlap gives 2, so both fail.
      if (in != expected) {
        ++failures;
        ADD_FAILURE() << what << ": (" << p[0] << ", " << p[1] << ") lies in " << in << " tiles, " << expected
                      << " expected";
      }
    }
  }
}

TEST(CutShapes, TriangleBordersTraceTheUnionOfTheTiles) {
  for (bool sixty : {true, false}) {
    for (int32_t n = 1; n <= 8; ++n) {
      for (int32_t m = 1; m <= 8; ++m) {
        for (int32_t hd : {0, 1}) {
          for (int32_t vd : {0, 1}) {
            XCut cut;
            cut_test::Apply(&cut, {sixty ? kKindCutTriangle60 : kKindCutTriangle90, 10, 0, n, m, hd, vd});
            const std::string what = std::string(sixty ? "Triangle60" : "Triangle90") + " n " +
                                     std::to_string(n) + " m " + std::to_string(m) + " hd " +
                                     std::to_string(hd) + " vd " + std::to_string(vd);
            Border b(&cut);
            // Never cut short: no path was added beside the border compound.
            EXPECT_EQ(b.compounds, 1) << what;
            ASSERT_NE(b.compound, nullptr) << what;
            ASSERT_EQ(b.compound->GetPathCount(), 1) << what;
            const SplinePoints* path = b.Path(0);
            const int32_t count = path->GetSegmentCount(1);
            // Equality shows that the tracing fills its room exactly, with no edge left out and
            // none to spare.
            EXPECT_EQ(count, TriangleCapacity(sixty, n, m, vd == 1)) << what;
            EXPECT_NE(path->IsClosed(1), 0) << what;
            const PathSegment* s = path->GetSegments(1);
            // The closed flag alone would hide a gap, so the last end is also compared with the
            // first start.
            EXPECT_NEAR(s[count - 1].p3.x, s[0].p0.x, 1e-10) << what;
            EXPECT_NEAR(s[count - 1].p3.y, s[0].p0.y, 1e-10) << what;
            const Polygon border = b.Outline();
            // For side 10 this is about 43.3 for the equilateral triangle and 50 for the
            // right-angled one; a 3 by 2 set of the latter must enclose 300.
            const double tile = sixty ? kS * 100 / 2 : 50;  // the area of one triangle
            EXPECT_NEAR(std::fabs(cut_test::SignedArea(border)), n * m * tile, 1e-7) << what;
            // Traced counterclockwise from the corner of row 0; each
            // reversed direction mirrors the tracing.
            EXPECT_EQ(cut_test::SignedArea(border) > 0, hd == vd) << what;
            // The grid check tries a point against each tile of the set; larger sets rest on the
            // edge count, closure, area and direction above.
            if (n <= 5 && m <= 5) ExpectBorderIsTheUnionOfTiles(cut, border, what);
          }
        }
      }
    }
  }
}

TEST(CutShapes, TriangleBorderStartsAtTheFirstRowsLeftCorner) {
  XCut t60;
  cut_test::Apply(&t60, {kKindCutTriangle60, 10, 0, 4, 2});
  Border b60(&t60);
  const double r = 10 / (2 * kS);
  ExpectPoint(b60.Outline()[0], {-5, -r / 2}, "Triangle60 start");
  // Four alternating triangles in the row have two bases on the bottom edge, from -5 to 5 and from
  // 5 to 15.
  ExpectPoint(b60.Outline()[1], {15, -r / 2}, "Triangle60 bottom edge: ceil(n/2) - 1/2 pitches");

  XCut t90;
  cut_test::Apply(&t90, {kKindCutTriangle90, 10, 0, 3, 3});
  Border b90(&t90);
  ExpectPoint(b90.Outline()[0], {-5, -5}, "Triangle90 start");
}

TEST(CutShapes, ATriangleBorderBeyondItsRoomIsCutShort) {
  // Rows from a damaged file: far more than a path can hold. The border is
  // cut at the path limit, closed and added beside the (empty) border
  // compound.
  XCut cut;
  cut_test::Apply(&cut, {kKindCutTriangle60, 10, 0, 3, INT_MAX});
  // Building the Border also checks that the call returns 0, so a shortened border is not reported
  // as a failure.
  Border b(&cut);
  EXPECT_EQ(b.compounds, 2);
  ASSERT_NE(b.compound, nullptr);
  EXPECT_TRUE(b.compound->IsEmpty());
  // The shortened path comes first in the list, ahead of the empty border compound that b.compound
  // points at.
  const SplinePoints* shortened = cut.itsSplines.head->itsFirstPath;
  ASSERT_NE(shortened, nullptr);
  EXPECT_EQ(shortened->GetPathKind(), 13);
  EXPECT_GE(shortened->GetSegmentCount(1), kMaxPathSegments);
  EXPECT_NE(shortened->IsClosed(1), 0);
}

TEST(CutShapes, TilesWithoutRoomOrCountGiveNoTriangleBorder) {
  for (int32_t columns : {0, -4}) {
    XCut cut;
    // Neither a zero nor a negative column count may be taken as a size; the border compound is
    // still made, but without a path.
    cut_test::Apply(&cut, {kKindCutTriangle90, 10, 0, columns, 3});
    Border b(&cut);
    EXPECT_TRUE(b.compound->IsEmpty()) << columns;
  }
}

// ---------------------------------------------------------------------------
// Corner cells

TEST(CutShapes, Frame3CornerCells) {
  XCut cut;
  cut_test::Apply(&cut, {kKindCutFrame3, 10, 2, 3, 2});
  struct Case {
    int32_t side, column, row;
    Polygon corners;
  };
  // The first two corners of a cell are its mitre, running between the outer and the inner corner
  // of the frame. On sides 1 and 3 the row counts along the side and the column stays 0.
  const Case cases[] = {
      {0, 0, 0, {{-3, 1}, {-5, -1}, {5, -1}, {5, 1}}},   {0, 2, 0, {{25, -1}, {23, 1}, {15, 1}, {15, -1}}},
      {1, 0, 0, {{23, 1}, {25, -1}, {25, 9}, {23, 9}}},  {1, 0, 1, {{25, 19}, {23, 17}, {23, 9}, {25, 9}}},
      {3, 0, 1, {{-3, 17}, {-5, 19}, {-5, 9}, {-3, 9}}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<SplinePoints> cell(cut.CreateTiledOutline(c.side, c.column, c.row));
    const std::string what =
        "cell " + std::to_string(c.side) + "," + std::to_string(c.column) + "," + std::to_string(c.row);
    EXPECT_EQ(cell->GetPathKind(), 12) << what;
    EXPECT_NE(cell->IsClosed(1), 0) << what;
    ExpectCorners(cut_test::Corners(cell.get()), c.corners, what);
  }
  // A side of one cell has mitres at both ends.
  XCut single;
  cut_test::Apply(&single, {kKindCutFrame3, 10, 2, 1, 1});
  std::unique_ptr<SplinePoints> cell(single.CreateTiledOutline(0, 0, 0));
  ExpectCorners(cut_test::Corners(cell.get()), {{-3, 1}, {-5, -1}, {5, -1}, {3, 1}}, "single cell");
}

// ---------------------------------------------------------------------------
// Recalculation

TEST(CutShapes, RecalculationOrdersShapeTilesAndBorder) {
  XCut cut;
  cut_test::Apply(&cut, {kKindCutSquare, 10, 4, 3, 2});
  // A stroke pen that differs from the guide pen in type and thickness, so the checks below can
  // tell which pen a path received.
  cut.itsPaintStyle->itsPaintType = kPaintStroke;
  cut.itsPaintStyle->itsThickness = 0.5;
  ASSERT_EQ(cut.RecalcCurveItself(&cut, 1, false), kRecalcDone);
  EXPECT_EQ(cut.RecalcError, kRecalcDone);
  const auto paths = cut_test::Paths(cut);
  ASSERT_EQ(paths.size(), 1u + 6u + 1u);
  EXPECT_EQ(paths[0].kind, 11);
  EXPECT_EQ(paths[0].mode, kCompoundPlain);
  const double shapeArea = cut_test::SignedArea(cut_test::Corners(paths[0].path));
  // Tiles by row, then column: tile k is (column k % 3, row k / 3).
  for (int32_t k = 0; k < 6; ++k) {
    const auto& entry = paths[1 + k];
    EXPECT_EQ(entry.kind, 12) << k;
    EXPECT_EQ(entry.mode, kCompoundPlain) << k;
    const Polygon corners = cut_test::Corners(entry.path);
    Point centre{0, 0};
    // The mean of the four corners; for tile 4, column 1 and row 1, it must be (10, 4).
    for (const Point& p : corners) centre = {centre[0] + p[0] / 4, centre[1] + p[1] / 4};
    ExpectPoint(centre, {10.0 * (k % 3), 4.0 * (k / 3)}, "tile " + std::to_string(k));
    // Mirrored tiles are reversed: every outline turns the shape's way.
    EXPECT_NEAR(cut_test::SignedArea(corners), shapeArea, 1e-9) << k;
    EXPECT_NE(entry.path->IsClosed(1), 0) << k;
    // Guide outlines are never painted.
    EXPECT_EQ(entry.path->GetPen()->itsPaintType, kPaintNothing);
    EXPECT_EQ(entry.path->GetPen()->itsThickness, 0.001);
  }
  // Tile (0,0) coincides with the shape outline while the tile transform is
  // neutral.
  EXPECT_TRUE(SplinePoints::IsSamePath(paths[0].path, paths[1].path));
  const auto& border = paths.back();
  EXPECT_EQ(border.kind, 13);
  EXPECT_EQ(border.mode, kCompoundCutBorder);
  // The border is painted with the cut's own pen.
  EXPECT_EQ(border.path->GetPen()->itsPaintType, kPaintStroke);
  EXPECT_EQ(border.path->GetPen()->itsThickness, 0.5);
  EXPECT_EQ(paths[0].path->GetPen()->itsPaintType, kPaintNothing);
}

TEST(CutShapes, TheSetsTransformMovesTilesAndBorderButNotTheShape) {
  XCut plain, moved;
  cut_test::Apply(&plain, {kKindCutSquare, 10, 4, 2, 2});
  cut_test::Apply(&moved, {kKindCutSquare, 10, 4, 2, 2});
  // The set is turned by 30 degrees, stretched to 150 percent in x and shifted by 8 in y, while
  // the cut's own centre and angle stay as in the plain one.
  SetElementAngle(&moved, ElementAngle::kRealPovorot, 30);
  moved.RealRastX = 150;
  moved.RealSdvY = 8;
  ASSERT_EQ(plain.RecalcCurveItself(&plain, 1, false), kRecalcDone);
  ASSERT_EQ(moved.RecalcCurveItself(&moved, 1, false), kRecalcDone);
  const auto a = cut_test::Paths(plain);
  const auto b = cut_test::Paths(moved);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_TRUE(SplinePoints::IsSamePath(a[0].path, b[0].path));           // the shape outline
  EXPECT_FALSE(SplinePoints::IsSamePath(a[1].path, b[1].path));          // tile (0,0)
  EXPECT_FALSE(SplinePoints::IsSamePath(a.back().path, b.back().path));  // the border
}

TEST(CutShapes, RecalculationOfTheTiledFrameUsesCornerCells) {
  XCut cut;
  cut_test::Apply(&cut, {kKindCutFrame3, 10, 2, 3, 2});
  ASSERT_EQ(cut.RecalcCurveItself(&cut, 1, false), kRecalcDone);
  const auto paths = cut_test::Paths(cut);
  // Shape, then side 0 (3 cells), side 1 (2), side 2 (3), side 3 (2), then
  // the border's two paths.
  ASSERT_EQ(paths.size(), 1u + 10u + 2u);
  int32_t cells = 0;
  for (size_t k = 1; k <= 10; ++k) {
    EXPECT_EQ(paths[k].kind, 12);
    const Polygon corners = cut_test::Corners(paths[k].path);
    // Corner cells are the four-cornered trapezoids with a mitre; the middle
    // cells of the long sides are copies of the rectangle.
    const double area = std::fabs(cut_test::SignedArea(corners));
    if (std::fabs(area - 20) < 1e-9) continue;  // a whole 10 by 2 tile
    ++cells;
    // A whole cell is 10 * 2 = 20 and a mitre cuts off a triangle of 2 * 2 / 2 = 2. Sides 0 and 2
    // have one whole middle cell each, which leaves 10 - 2 = 8 cells with a mitre.
    EXPECT_NEAR(area, 18, 1e-9) << k;  // one pitch long, a mitre's triangle short
  }
  EXPECT_EQ(cells, 8);
  // The first cell of side 0 is the lower left corner.
  ExpectCorners(cut_test::Corners(paths[1].path), {{-3, 1}, {-5, -1}, {5, -1}, {5, 1}}, "first cell");
  EXPECT_EQ(paths[11].mode, kCompoundCutBorder);
  EXPECT_EQ(paths[12].mode, kCompoundCutBorder);
}

TEST(CutShapes, TooManyTilesDrawShapeAndBorderOnly) {
  XCut cut;
  // The product is 10,000,000,000, more than a 32-bit count can hold.
  cut_test::Apply(&cut, {kKindCutSquare, 10, 4, 100000, 100000});
  EXPECT_GT(CountCutTiles(&cut), kMaxCutTiles);
  // The limit is reported, but the list is still usable: the shape and the border stay in it and
  // just the tiles are left out.
  EXPECT_EQ(cut.RecalcCurveItself(&cut, 1, false), kRecalcPointLimit);
  EXPECT_EQ(cut.RecalcError, kRecalcPointLimit);
  auto paths = cut_test::Paths(cut);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].kind, 11);
  EXPECT_EQ(paths[1].kind, 13);

  // Counts that are never tiles: nothing to walk, and a good recalculation
  // clears the error again.
  cut.DeleteSplines(false);
  // Two negative counts multiply to a large positive number, so each has to be checked by itself
  // before the product is trusted.
  cut.HorizontalTiles = -5;
  cut.VerticalTiles = INT_MIN;
  EXPECT_EQ(CountCutTiles(&cut), 0);
  EXPECT_EQ(cut.RecalcCurveItself(&cut, 1, false), kRecalcDone);
  EXPECT_EQ(cut.RecalcError, kRecalcDone);
  paths = cut_test::Paths(cut);
  ASSERT_EQ(paths.size(), 2u);

  // The largest counts of every tiled side stay bounded too.
  XCut frame;
  // Here the cells of four sides are added up, so the total must not wrap round into a small
  // number that passes the limit.
  cut_test::Apply(&frame, {kKindCutFrame3, 10, 2, INT_MAX, INT_MAX});
  EXPECT_EQ(frame.RecalcCurveItself(&frame, 1, false), kRecalcPointLimit);
  XCut triangles;
  cut_test::Apply(&triangles, {kKindCutTriangle60, 10, 0, INT_MAX, INT_MAX});
  EXPECT_EQ(triangles.RecalcCurveItself(&triangles, 1, false), kRecalcPointLimit);
}

}  // namespace
