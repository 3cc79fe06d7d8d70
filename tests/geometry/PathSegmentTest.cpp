/*
 * Pins down the numeric behaviour of one cubic path segment. PrepareSegment is run on small
 * hand-made segments, and the tests read back what it stored in them (kind, step count, length,
 * end step) and what it added to a bounds rectangle. The free functions for step choice, angles,
 * intersections, root finding and width tests are called directly with values that can be worked
 * out by hand. Bezier serves as an independent reference for the flattened points, and Arch yields
 * control polygons of a known turn. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/BoundsRect.h"
#include "geometry/PathSegment.h"
#include "GeometryTestSupport.h"

using namespace geometry_test;

namespace {

// Evaluates the Bernstein form directly at t, so errors that build up in stepwise differences
// cannot hide in the expected values.
PathPoint Bezier(const PathSegment& s, double t) {
  const double u = 1 - t;
  return PathPoint{u * u * u * s.p0.x + 3 * u * u * t * s.p1.x + 3 * u * t * t * s.p2.x + t * t * t * s.p3.x,
                   u * u * u * s.p0.y + 3 * u * u * t * s.p1.y + 3 * u * t * t * s.p2.y + t * t * t * s.p3.y};
}

// A symmetric arch over (0,0)-(10,0) whose legs leave at alpha degrees: the
// turn of its control polygon is 180 - 2 alpha.
PathSegment Arch(double alphaDegrees) {
  const double a = alphaDegrees * std::numbers::pi / 180;
  // Both handles are one unit long on a chord of 10, so alpha changes their direction alone. The
  // handles mirror each other about x = 5.
  return Cubic({0, 0}, {std::cos(a), std::sin(a)}, {10 - std::cos(a), std::sin(a)}, {10, 0});
}

}  // namespace

TEST(PathSegmentTest, UndefinedMarkerIsTruncatedToThirtyTwoBits) {
  struct Case {
    double value;
    bool defined;
  } cases[] = {
      {2147483647.0, false}, {-2147483647.0, false}, {2147483647.9, false}, {-2147483647.5, false},
      {3.0e9, true},         {-3.0e9, true},         {2147483646.9, true},  {-2147483648.0, true},
      {NAN, true},           {1e300, true},
  };
  for (const Case& c : cases) {
    // Walks the four points as eight consecutive doubles, so a marker in a single coordinate has
    // to be enough to make the segment undefined.
    for (int coordinate = 0; coordinate < 8; ++coordinate) {
      PathSegment s = Line({0, 0}, {10, 5});
      (&s.p0.x)[coordinate] = c.value;
      EXPECT_EQ(IsSegmentDefined(&s), c.defined) << c.value << " at coordinate " << coordinate;
    }
  }
}

TEST(PathSegmentTest, UndefinedSegmentIsZeroedAndAddsNoBounds) {
  PathSegment s = Line({0, 0}, {10, 0});
  s.p2.x = 2147483647.0;
  // Non-zero leftovers go into the fields first; otherwise the zeros expected below would prove
  // nothing.
  s.stepCount = 7;
  s.kind = kSegmentCubic;
  s.polylineLength = 3;
  s.diff1 = {1, 1};
  xBoundsRect bounds;
  SetBoundsRectEmpty(&bounds);
  PrepareSegment(&s, nullptr, &bounds, nullptr, nullptr);
  EXPECT_EQ(s.kind, kSegmentUndefined);
  EXPECT_EQ(s.stepCount, 0);
  EXPECT_EQ(s.polylineLength, 0);
  EXPECT_EQ(s.diff1.x, 0);
  // An empty rectangle has top above bottom, so this still holds only if the segment added no
  // point.
  EXPECT_GT(bounds.top, bounds.bottom);
}

TEST(PathSegmentTest, HandlesAtThirdsMakeALineWithTheChordLength) {
  // The chord is (3, 4), hence length 5. With a single step, the end step is the whole chord.
  PathSegment s = Line({1, 2}, {4, 6});
  xBoundsRect bounds;
  SetBoundsRectEmpty(&bounds);
  PrepareSegment(&s, nullptr, &bounds, nullptr, nullptr);
  EXPECT_EQ(s.kind, kSegmentLine);
  EXPECT_EQ(s.stepCount, 1);
  EXPECT_DOUBLE_EQ(s.polylineLength, 5);
  EXPECT_DOUBLE_EQ(s.endStep.x, 3);
  EXPECT_DOUBLE_EQ(s.endStep.y, 4);
  EXPECT_EQ(s.diff2.x, 0);
  EXPECT_DOUBLE_EQ(bounds.left, 1);
  EXPECT_DOUBLE_EQ(bounds.top, 2);
  EXPECT_DOUBLE_EQ(bounds.right, 4);
  EXPECT_DOUBLE_EQ(bounds.bottom, 6);
}

TEST(PathSegmentTest, EveryStraightSegmentWithThirdsIsALine) {
  // Handles at thirds that doubles cannot hold exactly: collinear legs must
  // not pass for lines that meet behind an end.
  int lines = 0, cases = 0;
  for (int i = 0; i < 40; ++i) {
    for (int j = 0; j < 40; ++j) {
      const PathPoint a{0.1 * i - 1.7, 0.37 * j + 0.05 * i};
      // Sine and cosine spread the chords over many directions and lengths, so the rounding of the
      // thirds differs from case to case.
      const PathPoint b{a.x + 3.3 * std::sin(i * 0.7 + j), a.y + 2.9 * std::cos(j * 1.3 - i)};
      PathSegment s = Line(a, b);
      PrepareSegment(&s, nullptr, nullptr, nullptr, nullptr);
      ++cases;
      if (s.kind == kSegmentLine && s.stepCount == 1) ++lines;
      else ADD_FAILURE() << "(" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ") steps " << s.stepCount;
      // Ends the test after six failures to keep the output short. The final comparison is skipped
      // then, but ADD_FAILURE has already marked the test as failed.
      if (cases - lines > 5) return;
    }
  }
  EXPECT_EQ(lines, cases);
}

TEST(PathSegmentTest, HandlesOnTheirAnchorsTakeOneStepButStayCubic) {
  // Here x(t) = 10 (3t² - 2t³): the shape is straight but the speed along it is not constant, so
  // it must not be classed as a line.
  PathSegment s = Cubic({0, 0}, {0, 0}, {10, 0}, {10, 0});
  PrepareSegment(&s, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(s.stepCount, 1);
  EXPECT_EQ(s.kind, kSegmentCubic);
  EXPECT_NEAR(s.polylineLength, 10, 1e-12);
}

TEST(PathSegmentTest, ForwardDifferencesFollowThePolynomial) {
  PathSegment s = Cubic({0, 0}, {2, 8}, {9, -3}, {12, 4});
  xBoundsRect bounds;
  SetBoundsRectEmpty(&bounds);
  PrepareSegment(&s, nullptr, &bounds, nullptr, nullptr);
  ASSERT_EQ(s.kind, kSegmentCubic);
  const int n = s.stepCount;
  // With a single step the length and end step would reduce to the chord, and the comparison would
  // say little about the differences.
  ASSERT_GT(n, 1);
  // Zero is a valid start for top and bottom because p0 lies at y = 0. The extremes are those of
  // the flattened points, not of the exact curve.
  double length = 0, top = 0, bottom = 0;
  PathPoint previous = s.p0;
  for (int i = 1; i <= n; ++i) {
    const PathPoint p = Bezier(s, double(i) / n);
    length += std::hypot(p.x - previous.x, p.y - previous.y);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
    previous = p;
  }
  EXPECT_NEAR(s.polylineLength, length, 1e-9);
  const PathPoint beforeEnd = Bezier(s, double(n - 1) / n);
  EXPECT_NEAR(s.endStep.x, s.p3.x - beforeEnd.x, 1e-9);
  EXPECT_NEAR(s.endStep.y, s.p3.y - beforeEnd.y, 1e-9);
  EXPECT_NEAR(bounds.top, top, 1e-9);
  EXPECT_NEAR(bounds.bottom, bottom, 1e-9);
  // The control points' x values 0, 2, 9, 12 only rise, so the end point is the rightmost one.
  EXPECT_NEAR(bounds.right, 12, 1e-9);
}

// The smaller the turn, the more steps: an almost flat arch of 179 degrees takes 1, a steep one of
// 20 degrees takes 32.
TEST(PathSegmentTest, FlatteningStepsFollowTheTurnOfTheControlPolygon) {
  struct Case {
    double alpha;  // turn = 180 - 2 alpha
    int steps;
  } cases[] = {
      {0.5, 1},   // 179
      {0.9, 1},   // 178.2
      {3, 2},     // 174
      {8, 4},     // 164
      {15, 8},    // 150
      {20, 12},   // 140
      {40, 16},   // 100
      {67.5, 20},  // 45
      {80, 32},   // 20
  };
  for (const Case& c : cases) {
    const PathSegment s = Arch(c.alpha);
    EXPECT_EQ(ChooseFlatteningSteps(s.p0, s.p1, s.p2, s.p3), c.steps) << "alpha " << c.alpha;
  }
}

TEST(PathSegmentTest, FlatteningStepsOfCrossingAndSShapedPolygons) {
  // Handles on both anchors.
  EXPECT_EQ(ChooseFlatteningSteps({0, 0}, {0, 0}, {5, 5}, {5, 5}), 1);
  // Legs crossing each other.
  EXPECT_EQ(ChooseFlatteningSteps({0, 0}, {10, 5}, {0, 5}, {10, 0}), 32);
  // Lines of the legs meeting behind the start.
  EXPECT_EQ(ChooseFlatteningSteps({0, 0}, {-1, 1}, {9, 2}, {10, 0}), 32);
  // An S: the chord crosses the handle line.
  EXPECT_EQ(ChooseFlatteningSteps({0, 0}, {3, 1}, {7, -1}, {10, 0}), 20);
  // A straight segment with handles on the chord.
  EXPECT_EQ(ChooseFlatteningSteps({0, 0}, {1, 0}, {2, 0}, {10, 0}), 1);
}

// The angle runs counterclockwise from the first vector to the second, with y up. Passing true
// folds it to at most 180, so 270 becomes 90.
TEST(PathSegmentTest, AngleBetweenVectors) {
  EXPECT_DOUBLE_EQ(AngleBetweenVectors(false, 1, 0, 0, 1), 90);
  EXPECT_DOUBLE_EQ(AngleBetweenVectors(false, 0, 1, 1, 0), 270);
  EXPECT_DOUBLE_EQ(AngleBetweenVectors(true, 0, 1, 1, 0), 90);
  EXPECT_DOUBLE_EQ(AngleBetweenVectors(false, 1, 1, 1, 1), 0);
  EXPECT_DOUBLE_EQ(AngleBetweenVectors(true, -1, 0, 1, 0), 180);
  // The true angle is about -6e-16 degrees. Adding 360 to it rounds to exactly 360 in a double,
  // which would fall outside the half-open range.
  const double a = AngleBetweenVectors(false, 1, 1e-17, 1, 0);
  EXPECT_GE(a, 0);
  EXPECT_LT(a, 360);
}

TEST(PathSegmentTest, SegmentIntersection) {
  double s = -1, u = -1;
  PathPoint p{};
  EXPECT_TRUE(SegmentIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0}, &s, &u, &p));
  EXPECT_DOUBLE_EQ(s, 0.5);
  EXPECT_DOUBLE_EQ(u, 0.5);
  EXPECT_DOUBLE_EQ(p.x, 1);
  // Shared end point: parameters are not strictly inside.
  EXPECT_FALSE(SegmentIntersection({0, 0}, {1, 1}, {1, 1}, {2, 0}, nullptr, nullptr, nullptr));
  // Vertical second segment.
  EXPECT_TRUE(SegmentIntersection({0, 1}, {4, 1}, {1, 0}, {1, 4}, &s, &u, nullptr));
  // The crossing is at (1, 1): a quarter of the way along the first segment in x and along the
  // second in y.
  EXPECT_DOUBLE_EQ(s, 0.25);
  EXPECT_DOUBLE_EQ(u, 0.25);
  // Both vertical: same line and overlapping, or apart.
  EXPECT_TRUE(SegmentIntersection({1, 0}, {1, 4}, {1, 2}, {1, 6}, &s, &u, nullptr));
  EXPECT_FALSE(SegmentIntersection({1, 0}, {1, 4}, {1, 5}, {1, 6}, nullptr, nullptr, nullptr));
  EXPECT_FALSE(SegmentIntersection({1, 0}, {1, 4}, {2, 0}, {2, 6}, nullptr, nullptr, nullptr));
  // Parallel.
  EXPECT_FALSE(SegmentIntersection({0, 0}, {4, 0}, {0, 1}, {4, 1}, nullptr, nullptr, nullptr));
}

// Arguments are the four coefficients from the cubic one down, then each end of the interval
// followed by the value there. For the first call f(0) = -0.3 and f(1) = 1.4.
TEST(PathSegmentTest, BisectCubicRootEndsOnEveryInput) {
  // (t - 0.3)(t^2 + 1) = t^3 - 0.3 t^2 + t - 0.3
  const double r = BisectCubicRoot(1, -0.3, 1, -0.3, 0, -0.3, 1, 1.4);
  EXPECT_NEAR(r, 0.3, 1e-9);
  // Coefficients of scale 1e6: no double comes within 1e-10 of the root.
  const double root = BisectCubicRoot(0, 0, 1e6, -3e5, 0, -3e5, 1, 7e5);
  EXPECT_NEAR(root, 0.3, 1e-9);
  // 1e6 (t - 1)^3 - 1e-3, whose root 1.001 lies where the cubic is flat.
  const double flat = BisectCubicRoot(1e6, -3e6, 3e6, -1e6 - 1e-3, 0, -1e6 - 1e-3, 2, 1e6 - 1e-3);
  EXPECT_NEAR(flat, 1.001, 1e-6);
  // Scale 1e12 with an irrational root: the interval stops shrinking first.
  const double steep = BisectCubicRoot(0, 1e12, 0, -2e12, 0, -2e12, 2, 2e12);
  EXPECT_NEAR(steep, std::sqrt(2.0), 1e-12);
  // The value at the midpoint with the sign of neither end.
  EXPECT_EQ(BisectCubicRoot(0, 1, 0, 1, -1, -1, 1, -1), -1);
  // Non-finite input ends too.
  EXPECT_EQ(BisectCubicRoot(NAN, 0, 0, 0, 0, -1, 1, 1), -1);
}

TEST(PathSegmentTest, WidthlessTests) {
  PathSegment s = Line({0, 0}, {1, 0});
  // Side widths add to half the pen. With thickness 1 that is 0.5 - 0.5 = 0 on both sides, while
  // endWidth1 = 0.2 leaves 0.7 at the end.
  s.startWidth1 = -0.5;
  s.startWidth2 = -0.5;
  s.endWidth1 = 0.2;
  EXPECT_TRUE(HasZeroStartWidth(&s, 1));
  EXPECT_FALSE(HasZeroEndWidth(&s, 1));
  EXPECT_FALSE(IsSegmentWidthless(&s, 1));
  s.endWidth1 = -0.5;
  s.endWidth2 = -0.5;
  EXPECT_TRUE(IsSegmentWidthless(&s, 1));
  PathSegment t = Line({0, 0}, {1, 0});
  t.startWidth1 = 4;
  // The flag outweighs both the pen of 2 and the side width of 4.
  t.noWidth = 1;
  EXPECT_TRUE(IsSegmentWidthless(&t, 2));
  EXPECT_TRUE(HasZeroEndWidth(&t, 2));
}
