// Offsets of variable-width strokes: the edge of each side as one cubic,
// against the offset curve evaluated directly (the centre line moved along
// its normal by half the pen plus the width, the width running linearly
// with arc length), and the figures of the handles.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "colour/PaintStyle.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"
#include "tests/geometry/GeometryTestSupport.h"

namespace {

using geometry_test::Cubic;
using geometry_test::Line;

PathPoint Bezier(const PathSegment& s, double t) {
  const double u = 1 - t;
  return PathPoint{u * u * u * s.p0.x + 3 * u * u * t * s.p1.x + 3 * u * t * t * s.p2.x + t * t * t * s.p3.x,
                   u * u * u * s.p0.y + 3 * u * u * t * s.p1.y + 3 * u * t * t * s.p2.y + t * t * t * s.p3.y};
}

PathPoint BezierDerivative(const PathSegment& s, double t) {
  const double u = 1 - t;
  return PathPoint{
      3 * u * u * (s.p1.x - s.p0.x) + 6 * u * t * (s.p2.x - s.p1.x) + 3 * t * t * (s.p3.x - s.p2.x),
      3 * u * u * (s.p1.y - s.p0.y) + 6 * u * t * (s.p2.y - s.p1.y) + 3 * t * t * (s.p3.y - s.p2.y)};
}

// The offset curve of one side, sampled densely: side 1 to the left of
// travel, side 2 to the right; the width runs linearly with arc length.
std::vector<PathPoint> TrueOffset(const PathSegment& s, double half, int side) {
  constexpr int kSamples = 4000;
  std::vector<double> length(kSamples + 1, 0);
  PathPoint previous = Bezier(s, 0);
  for (int i = 1; i <= kSamples; ++i) {
    const PathPoint p = Bezier(s, double(i) / kSamples);
    length[i] = length[i - 1] + std::hypot(p.x - previous.x, p.y - previous.y);
    previous = p;
  }
  const double w0 = side == 1 ? s.startWidth1 : s.startWidth2;
  const double w1 = side == 1 ? s.endWidth1 : s.endWidth2;
  std::vector<PathPoint> out;
  for (int i = 0; i <= kSamples; ++i) {
    const double t = double(i) / kSamples;
    const PathPoint p = Bezier(s, t), d = BezierDerivative(s, t);
    const double n = std::hypot(d.x, d.y);
    const double w = half + w0 + (w1 - w0) * length[i] / length[kSamples];
    const double sign = side == 1 ? 1 : -1;
    out.push_back(PathPoint{p.x - sign * w * d.y / n, p.y + sign * w * d.x / n});
  }
  return out;
}

double DistanceToPolyline(const std::vector<PathPoint>& poly, const PathPoint& p) {
  double best = INFINITY;
  for (size_t i = 1; i < poly.size(); ++i) {
    const PathPoint a = poly[i - 1], b = poly[i];
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    t = std::fmax(0, std::fmin(1, t));
    best = std::fmin(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
  }
  return best;
}

SplinePoints PathWithPen(double thickness) {
  xPaintStyleObject pen;
  pen.itsThickness = thickness;
  return SplinePoints(nullptr, 0, 0, &pen);
}

PathSegment Prepared(PathSegment s) {
  PrepareSegment(&s, nullptr, nullptr, nullptr, nullptr);
  return s;
}

// An arc of the circle of radius r about the origin from angle a to b
// (degrees), as one cubic with the usual handle length.
PathSegment Arc(double r, double a, double b) {
  const double ra = a * std::numbers::pi / 180, rb = b * std::numbers::pi / 180;
  const double h = 4.0 / 3 * std::tan((rb - ra) / 4) * r;
  const PathPoint p0{r * std::cos(ra), r * std::sin(ra)}, p3{r * std::cos(rb), r * std::sin(rb)};
  return Cubic(p0, {p0.x - h * std::sin(ra), p0.y + h * std::cos(ra)},
               {p3.x + h * std::sin(rb), p3.y - h * std::cos(rb)}, p3);
}

// The smallest radius of curvature of the centre line.
double SmallestRadius(const PathSegment& s) {
  double smallest = INFINITY;
  for (int i = 0; i <= 1000; ++i) {
    const double t = i / 1000.0, u = 1 - t;
    const PathPoint d = BezierDerivative(s, t);
    const double ddx = 6 * u * (s.p2.x - 2 * s.p1.x + s.p0.x) + 6 * t * (s.p3.x - 2 * s.p2.x + s.p1.x);
    const double ddy = 6 * u * (s.p2.y - 2 * s.p1.y + s.p0.y) + 6 * t * (s.p3.y - 2 * s.p2.y + s.p1.y);
    const double cross = std::fabs(d.x * ddy - d.y * ddx);
    if (cross > 0) smallest = std::fmin(smallest, std::pow(std::hypot(d.x, d.y), 3) / cross);
  }
  return smallest;
}

TEST(OffsetsTest, EdgesAgreeWithTheOffsetCurveAtSamplePoints) {
  // One cubic per edge: the ends and their directions are exact, the
  // handles keep (or, on a turn, lengthen to) the centre line's lengths. So
  // a straight edge is exact, and a curved one is off by less than w^2 / R
  // (w the largest distance, R the smallest radius of curvature): the change
  // of length that curvature gives an offset, which one cubic does not take.
  struct Case {
    const char* what;
    PathSegment segment;
    double pen;
  };
  auto widths = [](PathSegment s, double a1, double a2, double b1, double b2) {
    s.startWidth1 = a1, s.startWidth2 = a2, s.endWidth1 = b1, s.endWidth2 = b2;
    return Prepared(s);
  };
  const Case cases[] = {
      {"straight, widening", widths(Line({0, 0}, {10, 0}), 1, 0.5, 3, 2), 0.4},
      {"straight, slanted", widths(Line({1, 2}, {7, -4}), 0.2, 0.6, 0.8, 0.1), 0.3},
      {"arc of 5 degrees", widths(Arc(40, 10, 15), 0.2, 0.4, 0.6, 0.3), 0.3},
      {"arc of 20 degrees, clockwise", widths(Arc(25, 80, 60), 1, 0.5, 0.5, 1.5), 0.5},
      {"gentle S", widths(Cubic({0, 0}, {4, 1}, {8, -1}, {12, 0}), 0.3, 0.3, 0.6, 0.2), 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SplinePoints path = PathWithPen(c.pen);
    const PathSegment& seg = c.segment;
    const double w = c.pen / 2 + std::fmax(std::fmax(seg.startWidth1, seg.startWidth2),
                                           std::fmax(seg.endWidth1, seg.endWidth2));
    const double radius = SmallestRadius(seg);
    const double tolerance = std::isfinite(radius) ? w * w / radius : 1e-9;
    for (int direction : {1, 2}) {
      PathSegment edge{};
      path.MakeOffsetSegment(nullptr, &edge, &c.segment, direction);
      const std::vector<PathPoint> truth = TrueOffset(c.segment, c.pen / 2, direction);
      // The ends exactly; the edge of side 2 runs backwards.
      const PathPoint& first = direction == 1 ? truth.front() : truth.back();
      const PathPoint& last = direction == 1 ? truth.back() : truth.front();
      EXPECT_NEAR(edge.p0.x, first.x, 1e-9);
      EXPECT_NEAR(edge.p0.y, first.y, 1e-9);
      EXPECT_NEAR(edge.p3.x, last.x, 1e-9);
      EXPECT_NEAR(edge.p3.y, last.y, 1e-9);
      for (int i = 0; i <= 20; ++i) {
        EXPECT_LT(DistanceToPolyline(truth, Bezier(edge, i / 20.0)), tolerance) << "direction " << direction;
      }
      EXPECT_EQ(edge.startWidth1, 0);
      EXPECT_EQ(edge.endWidth2, 0);
      EXPECT_NE(edge.kind, kSegmentUndefined);  // prepared
    }
  }
}

TEST(OffsetsTest, HandleLengthsFollowTheTurn) {
  // A straight segment with equal widths: parallel, with its own handles.
  const SplinePoints path = PathWithPen(2);
  PathSegment line = Line({0, 0}, {9, 0});
  line.startWidth1 = line.endWidth1 = 2;
  line = Prepared(line);
  PathSegment edge{};
  path.MakeOffsetSegment(nullptr, &edge, &line, 1);
  EXPECT_NEAR(edge.p0.y, 3, 1e-12);
  EXPECT_NEAR(edge.p1.x, 3, 1e-12);
  EXPECT_NEAR(edge.p1.y, 3, 1e-12);
  EXPECT_NEAR(edge.p2.x, 6, 1e-12);
  EXPECT_NEAR(edge.p3.y, 3, 1e-12);

  // A quarter turn at distance 10 (no pen): handles of at least
  // 10 x 1.656855 / 3 at both ends.
  const SplinePoints thin = PathWithPen(0);
  PathSegment quarter = Cubic({0, 0}, {1, 0}, {2, 0}, {2, 1});  // short handles, 90 degrees
  quarter.startWidth1 = quarter.endWidth1 = 10;
  quarter = Prepared(quarter);
  thin.MakeOffsetSegment(nullptr, &edge, &quarter, 1);
  const double h = 10 * 1.656855 / 3;
  EXPECT_NEAR(std::hypot(edge.p1.x - edge.p0.x, edge.p1.y - edge.p0.y), h, 1e-9);
  EXPECT_NEAR(std::hypot(edge.p3.x - edge.p2.x, edge.p3.y - edge.p2.y), h, 1e-9);

  // A U-turn: twice the quarter turn's factor.
  PathSegment u = Cubic({0, 0}, {1, 0}, {1, 1}, {0, 1});
  u.startWidth1 = u.endWidth1 = 10;
  u = Prepared(u);
  thin.MakeOffsetSegment(nullptr, &edge, &u, 1);
  EXPECT_NEAR(std::hypot(edge.p1.x - edge.p0.x, edge.p1.y - edge.p0.y), 2 * h, 1e-9);

  // Direction 2 starts at p3 moved to side 2; direction 0 writes nothing.
  PathSegment wide = Line({0, 0}, {6, 0});
  wide.endWidth2 = 4;
  wide = Prepared(wide);
  path.MakeOffsetSegment(nullptr, &edge, &wide, 2);
  EXPECT_NEAR(edge.p0.x, 6, 1e-12);
  EXPECT_NEAR(edge.p0.y, -5, 1e-12);
  EXPECT_NEAR(edge.p3.x, 0, 1e-12);
  EXPECT_NEAR(edge.p3.y, -1, 1e-12);
  PathSegment untouched = Cubic({9, 9}, {9, 9}, {9, 9}, {9, 9});
  path.MakeOffsetSegment(nullptr, &untouched, &wide, 0);
  EXPECT_EQ(untouched.p0.x, 9);

  // No width: the centre line itself, in the direction asked for.
  wide.noWidth = 1;
  path.MakeOffsetSegment(nullptr, &edge, &wide, 2);
  EXPECT_NEAR(edge.p0.x, 6, 1e-12);
  EXPECT_NEAR(edge.p0.y, 0, 1e-12);
  EXPECT_NEAR(edge.p1.x, 4, 1e-12);
  EXPECT_EQ(edge.noWidth, 1);
}

TEST(OffsetsTest, OffsetEndPoints) {
  const SplinePoints path = PathWithPen(2);
  PathSegment s = Line({0, 0}, {0, 5});  // travel upwards: side 1 to the left (-x)
  s.startWidth1 = 3;
  s.endWidth2 = 1;
  s = Prepared(s);
  PathPoint p;
  path.GetOffsetEndPoint(&p, &s, 0);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  path.GetOffsetEndPoint(&p, &s, 1);
  EXPECT_NEAR(p.x, -4, 1e-12);
  EXPECT_NEAR(p.y, 0, 1e-12);
  path.GetOffsetEndPoint(&p, &s, 2);
  EXPECT_NEAR(p.x, 2, 1e-12);
  EXPECT_NEAR(p.y, 5, 1e-12);
  s.noWidth = 1;
  path.GetOffsetEndPoint(&p, &s, 2);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 5);
}

}  // namespace
