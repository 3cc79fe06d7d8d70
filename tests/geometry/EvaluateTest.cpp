/*
 * Checks the evaluation queries of SplinePoints against results worked out independently:
 * Bernstein polynomials, central differences, the arc of a true circle and straight lines with
 * round numbers. Tests of a single segment pass it to a path that holds no segments, so everything
 * the query needs comes from the segment itself. Such a segment goes through Prepared first,
 * because kind, diff1, stepCount and polylineLength are read afterwards. Tests of LocateAtDistance
 * instead fill buffer 1 through SetMain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/MemBlock.h"
#include "geometry/SplinePoints.h"
#include "GeometryTestSupport.h"

using namespace geometry_test;

namespace {

constexpr double kKappa = 0.5522847498307936;  // handle length of a quarter circle

// Works on its own copy, so the caller's segment stays unprepared.
PathSegment Prepared(PathSegment s) {
  PrepareSegment(&s, nullptr, nullptr, nullptr, nullptr);
  return s;
}

// Runs from (r, 0) to (0, r) about the origin. For r = 10 the handles are (10, 5.52) and (5.52,
// 10).
PathSegment QuarterCircle(double r) {
  return Prepared(Cubic({r, 0}, {r, kKappa * r}, {kKappa * r, r}, {0, r}));
}

// Reference value from the Bernstein form, independent of the prepared fields. It also accepts t
// just outside 0..1, which the central differences need at both ends.
PathPoint Bezier(const PathSegment& s, double t) {
  const double u = 1 - t;
  return PathPoint{u * u * u * s.p0.x + 3 * u * u * t * s.p1.x + 3 * u * t * t * s.p2.x + t * t * t * s.p3.x,
                   u * u * u * s.p0.y + 3 * u * u * t * s.p1.y + 3 * u * t * t * s.p2.y + t * t * t * s.p3.y};
}

// A path with prepared segments in its main buffer.
void SetMain(SplinePoints& path, std::initializer_list<PathSegment> segments) {
  path.AllocateBuffer(1, static_cast<int32_t>(segments.size()));
  int32_t i = 0;
  for (const PathSegment& s : segments) path.GetSegments(1)[i++] = s;
  // The count follows the copied segments, and the bounds update comes last so that it sees both.
  path.SetSegmentCount(i, 1);
  path.UpdateCurveBounds(1, nullptr, nullptr);
}

}  // namespace

TEST(EvaluateTest, PointsAndDerivativesByKind) {
  const SplinePoints path(nullptr, 0, 0, nullptr);
  const PathSegment cubic = Prepared(Cubic({0, 0}, {1, 3}, {4, 3}, {6, -1}));
  ASSERT_EQ(cubic.kind, kSegmentCubic);
  for (double t : {0.0, 0.25, 0.5, 0.9, 1.0}) {
    PathPoint p, d;
    EXPECT_EQ(path.EvaluatePoint(&cubic, &p, t), kSegmentCubic);
    const PathPoint expected = Bezier(cubic, t);
    EXPECT_NEAR(p.x, expected.x, 1e-12);
    EXPECT_NEAR(p.y, expected.y, 1e-12);
    path.EvaluateDerivative(&cubic, &d, t);
    // The central difference is off by h squared times a sixth of the third derivative, here about
    // 3e-12, so the 1e-6 tolerance leaves ample room for rounding.
    const double h = 1e-6;
    const PathPoint a = Bezier(cubic, t - h), b = Bezier(cubic, t + h);
    EXPECT_NEAR(d.x, (b.x - a.x) / (2 * h), 1e-6);
    EXPECT_NEAR(d.y, (b.y - a.y) / (2 * h), 1e-6);
  }
  const PathSegment line = Prepared(Line({1, 1}, {5, 4}));
  PathPoint p, d;
  EXPECT_EQ(path.EvaluatePoint(&line, &p, 0.5), kSegmentLine);
  EXPECT_DOUBLE_EQ(p.x, 3);
  // With handles at the thirds the derivative is the same at every t and equals the whole chord,
  // (4, 3). It is measured per unit of t, not per unit of length.
  path.EvaluateDerivative(&line, &d, 0.3);
  EXPECT_DOUBLE_EQ(d.y, 3);
  // Without preparation the kind is reported as undefined; the point falls back to p0 and the
  // derivative to zero, whatever t is asked for.
  const PathSegment unprepared = Cubic({7, 8}, {1, 1}, {2, 2}, {3, 3});
  EXPECT_EQ(path.EvaluatePoint(&unprepared, &p, 0.5), kSegmentUndefined);
  EXPECT_EQ(p.x, 7);
  path.EvaluateDerivative(&unprepared, &d, 0.5);
  EXPECT_EQ(d.x, 0);
}

TEST(EvaluateTest, TangentAtAnEndWithAHandleOnItsAnchor) {
  const SplinePoints path(nullptr, 0, 0, nullptr);
  // The first handle lies on p0, so the derivative at t = 0 vanishes and cannot be normalised. The
  // tangent must then come from another direction, which the checks below take to be diff1.
  const PathSegment s = Prepared(Cubic({0, 0}, {0, 0}, {10, 10}, {10, 0}));
  PathPoint tangent, normal;
  path.EvaluateTangent(&s, &tangent, &normal, 0);
  // Rules out a zero vector before the direction is compared.
  ASSERT_GT(std::hypot(tangent.x, tangent.y), 0.99);
  const double stepLength = std::hypot(s.diff1.x, s.diff1.y);
  EXPECT_NEAR(tangent.x, s.diff1.x / stepLength, 1e-12);
  EXPECT_NEAR(tangent.y, s.diff1.y / stepLength, 1e-12);
  // The normal is the tangent turned by a quarter: (x, y) becomes (-y, x).
  EXPECT_DOUBLE_EQ(normal.x, -tangent.y);
  EXPECT_DOUBLE_EQ(normal.y, tangent.x);
  // At the far end p3 - p2 is (0, -10), so the ordinary derivative gives (0, -1) and the normal
  // (1, 0). The normal output may be null.
  path.EvaluateTangent(&s, &tangent, nullptr, 1);
  EXPECT_NEAR(tangent.x, 0, 1e-12);
  EXPECT_NEAR(tangent.y, -1, 1e-12);
  path.EvaluateNormal(&s, &normal, 1);
  EXPECT_NEAR(normal.x, 1, 1e-12);
}

TEST(EvaluateTest, WidthsAlongASegment) {
  const SplinePoints path(nullptr, 0, 0, nullptr);
  PathSegment s = Prepared(Line({0, 0}, {10, 0}));
  s.startWidth1 = 1;
  s.startWidth2 = 2;
  s.endWidth1 = 3;
  s.endWidth2 = 2;
  double w1, w2;
  // A quarter of the way along, side one is 1 + 0.25 * (3 - 1) = 1.5, while side two is 2 at both
  // ends.
  path.EvaluateWidth(nullptr, &s, &w1, &w2, 0.25);
  EXPECT_DOUBLE_EQ(w1, 1.5);
  EXPECT_DOUBLE_EQ(w2, 2);
  path.EvaluateWidth(nullptr, &s, &w1, &w2, 1);
  EXPECT_EQ(w1, 3);
  s.endWidth1 = 1;
  s.polylineLength = NAN;  // equal widths: no length is measured
  // A NaN length would spread into any width computed from it and fail the exact comparisons.
  path.EvaluateWidth(nullptr, &s, &w1, &w2, 0.5);
  EXPECT_EQ(w1, 1);
  EXPECT_EQ(w2, 2);
  // The flag overrides the stored widths, which are still nonzero here.
  s.noWidth = 1;
  path.EvaluateWidth(nullptr, &s, &w1, &w2, 0);
  EXPECT_EQ(w1, 0);
  EXPECT_EQ(w2, 0);
}

TEST(EvaluateTest, ArcLengthsAgainstTheCircle) {
  const SplinePoints path(nullptr, 0, 0, nullptr);
  const double r = 10;
  const PathSegment q = QuarterCircle(r);
  // The cubic stays within 3e-4 r of the circle; flattening loses a little more.
  EXPECT_NEAR(q.polylineLength, r * std::numbers::pi / 2, 2e-3 * r);
  // Chords cut inside the arc, so the polyline may not exceed the true 15.708.
  EXPECT_LE(q.polylineLength, r * std::numbers::pi / 2);
  // A quarter turn takes 16 steps: the polyline is then, within the cubic's
  // own 3e-4 r, the 16 chords of the inscribed polygon (8 or 32 steps would
  // miss it by more than 5e-4 r).
  EXPECT_EQ(q.stepCount, 16);
  // Each of the 16 chords spans pi/32 and is 2r sin(pi/64) long, together about 15.702 for r = 10.
  EXPECT_NEAR(q.polylineLength, 32 * r * std::sin(std::numbers::pi / 64), 3e-4 * r);
  EXPECT_NEAR(path.ArcLengthAt(&q, nullptr, 0.5), r * std::numbers::pi / 4, 2e-3 * r);
  // Parameters outside 0..1 are clamped: below gives zero, above gives exactly the stored length.
  EXPECT_EQ(path.ArcLengthAt(&q, nullptr, -1), 0);
  EXPECT_EQ(path.ArcLengthAt(&q, nullptr, 2), q.polylineLength);
  const PathSegment line = Prepared(Line({0, 0}, {10, 0}));
  EXPECT_DOUBLE_EQ(path.ArcLengthAt(&line, nullptr, 0.5), 5);
  // An S-shaped cubic: half its length, never above the whole.
  const PathSegment s = Prepared(Cubic({0, 0}, {10, 10}, {0, 10}, {10, 0}));
  const double half = path.ArcLengthAt(&s, nullptr, 0.5);
  EXPECT_GT(half, 0.3 * s.polylineLength);
  EXPECT_LE(half, s.polylineLength);
  // Just before the end, rounding must not push the partial length past the whole.
  EXPECT_LE(path.ArcLengthAt(&s, nullptr, 0.999999), s.polylineLength);
}

TEST(EvaluateTest, ParameterAtAChordDistance) {
  const SplinePoints path(nullptr, 0, 0, nullptr);
  const PathSegment line = Prepared(Line({0, 0}, {10, 0}));
  // Parameter 0.2 is x = 2; a distance of 3 leads to x = 5, which is 0.5. Asking for 20 overshoots
  // the remaining 8 and stops at 1.
  EXPECT_DOUBLE_EQ(path.ParameterAtLength(&line, 0.2, 3), 0.5);
  EXPECT_EQ(path.ParameterAtLength(&line, 0.2, 20), 1);
  const PathSegment q = QuarterCircle(10);
  const double t = path.ParameterAtLength(&q, 0.1, 4);
  PathPoint a, b;
  path.EvaluatePoint(&q, &a, 0.1);
  path.EvaluatePoint(&q, &b, t);
  const double chord = std::hypot(b.x - a.x, b.y - a.y);
  // The distance is met only approximately: a chord between 3.2 and 4.8 passes for a request of 4.
  EXPECT_GE(chord, 0.8 * 4);
  EXPECT_LE(chord, 1.2 * 4);
  // Adversarial inputs end: a negative distance, huge coordinates.
  EXPECT_EQ(path.ParameterAtLength(&q, 0.3, -5), 0.3);
  const PathSegment huge = Prepared(Cubic({0, 0}, {1e15, 3e15}, {4e15, 3e15}, {6e15, -1e15}));
  const double th = path.ParameterAtLength(&huge, 0, 1e14);
  EXPECT_GE(th, 0);
  EXPECT_LE(th, 1);
}

TEST(EvaluateTest, LocateAtDistanceAlongABuffer) {
  SplinePoints path(nullptr, 0, 0, nullptr);
  double t = -1, length = -1;
  int32_t index = -1;
  // The result is 0 for a path without segments, 1 for a place found and 2 for a distance beyond
  // the end.
  EXPECT_EQ(path.LocateAtDistance(nullptr, &t, &index, &length, 0, 1), 0);
  SetMain(path, {Line({0, 0}, {10, 0}), Cubic({10, 0}, {10, 5.522847498307936}, {14.477152501692064, 10}, {20, 10}),
                 Line({20, 10}, {30, 10})});
  const double lengths[3] = {path.GetSegments(1)[0].polylineLength, path.GetSegments(1)[1].polylineLength,
                             path.GetSegments(1)[2].polylineLength};
  const double total = lengths[0] + lengths[1] + lengths[2];

  // Past the end, the answer is the last segment at t = 1, with the total length rather than the
  // requested distance.
  EXPECT_EQ(path.LocateAtDistance(nullptr, &t, &index, &length, 0, total + 5), 2);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(t, 1);
  EXPECT_DOUBLE_EQ(length, total);

  // A negative distance still counts as found and is pulled to the very start.
  EXPECT_EQ(path.LocateAtDistance(nullptr, &t, &index, &length, 0, -3), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(length, 0);

  EXPECT_EQ(path.LocateAtDistance(nullptr, &t, &index, &length, 0, 4), 1);
  EXPECT_EQ(index, 0);
  EXPECT_DOUBLE_EQ(t, 0.4);

  // Inside the cubic: the parameter's arc length matches within the 0.1 tolerance.
  const double target = lengths[0] + lengths[1] / 2;
  // The cubic is a quarter circle of radius 10, about 15.7 long, so the target lies near 10 + 7.85
  // = 17.85.
  EXPECT_EQ(path.LocateAtDistance(nullptr, &t, &index, &length, 0, target), 1);
  EXPECT_EQ(index, 1);
  EXPECT_NEAR(lengths[0] + path.ArcLengthAt(&path.GetSegments(1)[1], nullptr, t), target, 0.15);
  EXPECT_NEAR(length, target, 0.15);
}

TEST(EvaluateTest, LocateAtDistanceEndsOnHugeCoordinates) {
  SplinePoints path(nullptr, 0, 0, nullptr);
  SetMain(path, {Cubic({0, 0}, {1e12, 3e12}, {4e12, 3e12}, {6e12, -1e12})});
  double t = -1, length = -1;
  int32_t index = -1;
  EXPECT_EQ(path.LocateAtDistance(nullptr, &t, &index, &length, 1, 3e12), 1);
  EXPECT_GE(t, 0);
  EXPECT_LE(t, 1);
  // A NaN distance must neither loop nor leak into t; it is answered as the start.
  EXPECT_EQ(path.LocateAtDistance(nullptr, &t, &index, &length, 1, NAN), 1);
  EXPECT_EQ(t, 0);
}

TEST(EvaluateTest, NearestParameterOnASegment) {
  const SplinePoints path(nullptr, 0, 0, nullptr);
  const PathSegment s = Prepared(Cubic({0, 0}, {2, 6}, {8, 6}, {10, 0}));
  for (double t : {0.0, 0.137, 0.5, 0.81, 1.0}) {
    PathPoint p;
    path.EvaluatePoint(&s, &p, t);
    // The last round samples a grid of about 5e-10.
    EXPECT_NEAR(path.NearestParameterOnSegment(&s, p, 0, 1), t, 3e-10) << t;
  }
  // Both points lie far beyond an end of the curve, so the search must return the interval's limit
  // exactly.
  EXPECT_EQ(path.NearestParameterOnSegment(&s, PathPoint{50, -20}, 0, 1), 1);
  EXPECT_EQ(path.NearestParameterOnSegment(&s, PathPoint{-50, -20}, 0, 1), 0);
  // Restricted to an interval.
  PathPoint mid;
  path.EvaluatePoint(&s, &mid, 0.5);
  // The curve is symmetric about 0.5 and moves away from mid on either side, so the nearest
  // allowed parameter is the lower limit.
  EXPECT_NEAR(path.NearestParameterOnSegment(&s, mid, 0.6, 0.9), 0.6, 1e-9);
  // Non-finite input ends.
  const double r = path.NearestParameterOnSegment(&s, PathPoint{NAN, 0}, 0, 1);
  (void)r;
}
