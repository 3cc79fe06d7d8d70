#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "colour/PaintStyle.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "geometry/StrokeBounds.h"
#include "GeometryTestSupport.h"

using namespace geometry_test;

namespace {

xPaintStyleObject Pen(double thickness, int32_t cap = kCapButt, int32_t join = kJoinMiter,
                      double miterLimit = kDefaultMiterLimit) {
  xPaintStyleObject pen;
  pen.itsThickness = thickness;
  pen.itsLineCap = cap;
  pen.itsLineJoin = join;
  pen.itsMiterLimit = miterLimit;
  return pen;
}

xBoundsRect StrokeBoundsOf(CurveDataObject& curve, const xPaintStyleObject& pen) {
  curve.ComputeBounds(nullptr, nullptr);
  curve.ComputeStrokeBounds(&pen);
  EXPECT_TRUE(curve.GetCurveData()->strokeBoundsValid);
  return curve.GetCurveData()->strokeBounds;
}

void ExpectRect(const xBoundsRect& r, double left, double top, double right, double bottom) {
  EXPECT_NEAR(r.left, left, 1e-12);
  EXPECT_NEAR(r.top, top, 1e-12);
  EXPECT_NEAR(r.right, right, 1e-12);
  EXPECT_NEAR(r.bottom, bottom, 1e-12);
}

}  // namespace

TEST(StrokeBoundsTest, CapsOfAStraightSegment) {
  struct Case {
    int32_t cap;
    double left, right;
  } cases[] = {{kCapButt, 0, 10}, {kCapSquare, -1, 11}, {kCapRound, -1, 11}};
  for (const Case& c : cases) {
    CurveDataObject curve;
    Fill(curve, {Line({0, 0}, {10, 0})});
    ExpectRect(StrokeBoundsOf(curve, Pen(2, c.cap)), c.left, -1, c.right, 1);
  }
}

TEST(StrokeBoundsTest, CapsWithoutADirection) {
  // A segment of no length: the cap falls back to the axis points.
  CurveDataObject curve;
  Fill(curve, {Cubic({5, 5}, {5, 5}, {5, 5}, {5, 5})});
  ExpectRect(StrokeBoundsOf(curve, Pen(2)), 4, 4, 6, 6);
}

TEST(StrokeBoundsTest, MiterPointOfARightAngle) {
  // Travel (0,0) -> (10,0) -> (10,10): the turn is to the left, its outside
  // at the lower right.
  CurveDataObject curve;
  Fill(curve, {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10})});
  const xBoundsRect withMiter = StrokeBoundsOf(curve, Pen(2, kCapButt, kJoinMiter));
  ExpectRect(withMiter, 0, -1, 11, 10);

  // Find the miter point itself through the join alone.
  xBoundsRect join;
  SetBoundsRectEmpty(&join);
  const PathSegment* s = curve.GetSegments();
  xPaintStyleObject pen = Pen(2, kCapButt, kJoinMiter);
  AddStrokeJoinToBounds(&s[0], &s[1], &join, &pen);
  ExpectRect(join, 9, -1, 11, 1);  // offsets of both directions and the miter point (11, -1)
  PathPoint v;
  EXPECT_EQ(JoinCornerVector(kJoinMiter, &v, {0, 0}, {10, 0}, {10, 10}, kDefaultMiterLimit), 1);
  EXPECT_NEAR(std::hypot(v.x, v.y), std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(v.x, 1, 1e-12);
  EXPECT_NEAR(v.y, -1, 1e-12);
  // Under a limit of 1.2 only the offset points: (9, -1) ... (11, 1) by the
  // edges, and the corner itself; no point beyond.
  EXPECT_EQ(JoinCornerVector(kJoinMiter, &v, {0, 0}, {10, 0}, {10, 10}, 1.2), 1);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.y, 0);
  // Turning right puts the outside on side 1.
  EXPECT_EQ(JoinCornerVector(kJoinRound, &v, {0, 0}, {10, 0}, {10, -10}, 0), -1);
  EXPECT_NEAR(v.x, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(v.y, std::sqrt(0.5), 1e-12);
  // Straight on: no corner.
  EXPECT_EQ(JoinCornerVector(kJoinMiter, &v, {0, 0}, {10, 0}, {20, 0}, 4), 0);
  EXPECT_EQ(JoinCornerVector(kJoinMiter, &v, {10, 0}, {10, 0}, {20, 0}, 4), 0);
}

TEST(StrokeBoundsTest, MiterPointOfATiltedRightAngleReachesTheBounds) {
  // Up to the corner (10, 10) and down again: the outside of the turn points
  // straight up, where the miter point lies sqrt 2 above the corner while the
  // offset points reach only sqrt 0.5 above it.
  struct Case {
    double miterLimit;
    double lowest;  // the largest y of the stroke bounds
  } cases[] = {{kDefaultMiterLimit, 10 + std::sqrt(2.0)}, {1.2, 10 + std::sqrt(0.5)}};
  for (const Case& c : cases) {
    CurveDataObject curve;
    Fill(curve, {Line({0, 0}, {10, 10}), Line({10, 10}, {20, 0})});
    const xBoundsRect r = StrokeBoundsOf(curve, Pen(2, kCapButt, kJoinMiter, c.miterLimit));
    EXPECT_NEAR(r.bottom, c.lowest, 1e-12) << "miter limit " << c.miterLimit;
    EXPECT_NEAR(r.left, -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(r.right, 20 + std::sqrt(0.5), 1e-12);
  }
}

TEST(StrokeBoundsTest, SharpMiterIsCutByTheLimit) {
  // A hairpin: the miter would reach far beyond the corner.
  CurveDataObject curve;
  Fill(curve, {Line({0, 0}, {10, 0}), Line({10, 0}, {0, 1})});
  const xBoundsRect unlimited = StrokeBoundsOf(curve, Pen(2, kCapButt, kJoinMiter, 100));
  EXPECT_GT(unlimited.right, 25);
  curve.SetStrokeBoundsValid(false);
  const xBoundsRect limited = StrokeBoundsOf(curve, Pen(2, kCapButt, kJoinMiter, 4));
  EXPECT_LT(limited.right, 11.5);
}

TEST(StrokeBoundsTest, AsymmetricWidthsWidenEachSide) {
  CurveDataObject curve;
  Fill(curve, {Line({0, 0}, {10, 0})});
  PathSegment& s = curve.GetSegments()[0];
  s.startWidth1 = s.endWidth1 = 3;  // left of travel: +y
  s.startWidth2 = s.endWidth2 = 1;
  ExpectRect(StrokeBoundsOf(curve, Pen(2)), 0, -2, 10, 4);
  // The no-width flag drops the side widths; a hairline leaves the points.
  s.noWidth = 1;
  curve.SetStrokeBoundsValid(false);
  ExpectRect(StrokeBoundsOf(curve, Pen(2)), 0, -1, 10, 1);
  curve.SetStrokeBoundsValid(false);
  ExpectRect(StrokeBoundsOf(curve, Pen(0, kCapSquare)), 0, 0, 10, 0);
}

TEST(StrokeBoundsTest, NoWidthHairlineCurveGivesItsFlattenedPoints) {
  CurveDataObject curve;
  Fill(curve, {Cubic({0, 0}, {0, 10}, {10, 10}, {10, 0})});
  curve.GetSegments()[0].noWidth = 1;
  const xBoundsRect stroke = StrokeBoundsOf(curve, Pen(0, kCapRound, kJoinRound));
  const xBoundsRect& path = curve.GetCurveData()->pathBounds;
  ExpectRect(stroke, path.left, path.top, path.right, path.bottom);
}

TEST(StrokeBoundsTest, ClosedBufferHasNoCapsButAClosingJoin) {
  CurveDataObject curve;
  Fill(curve, {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 0})});
  const xBoundsRect open = StrokeBoundsOf(curve, Pen(2, kCapSquare, kJoinBevel));
  ExpectRect(open, -1, -1, 11, 11);
  curve.SetClosed(1);
  curve.SetStrokeBoundsValid(false);
  const xBoundsRect closed = StrokeBoundsOf(curve, Pen(2, kCapSquare, kJoinMiter));
  // Four mitered corners at distance sqrt 2 from each corner.
  ExpectRect(closed, -1, -1, 11, 11);
  // A closed triangle with a miter join: the closing corner gets its miter.
  CurveDataObject triangle;
  Fill(triangle, {Line({0, 0}, {10, 0}), Line({10, 0}, {5, 10}), Line({5, 10}, {0, 0})});
  triangle.SetClosed(1);
  const xBoundsRect t = StrokeBoundsOf(triangle, Pen(2, kCapButt, kJoinMiter));
  triangle.SetClosed(0);
  triangle.SetStrokeBoundsValid(false);
  const xBoundsRect u = StrokeBoundsOf(triangle, Pen(2, kCapButt, kJoinMiter));
  EXPECT_LT(t.left, u.left);  // the miter at (0, 0) only when closed
}

TEST(StrokeBoundsTest, RotatedOutlineMatchesThePlainOneAtZeroAndTurnsWithTheAngle) {
  const xPaintStyleObject pen = Pen(2, kCapSquare);
  SplinePoints path(nullptr, 0, 0, &pen);
  path.AllocateBuffer(1, 1);
  path.GetSegments(1)[0] = Line({0, 0}, {10, 0});
  path.SetSegmentCount(1, 1);
  path.UpdateCurveBounds(1, nullptr, nullptr);
  path.ComputeStrokeBounds(1);
  path.ComputeRotatedStrokeBounds(1, 0);
  const xBoundsRect plain = *path.GetStrokeBounds(1);
  const xBoundsRect rotated0 = path.GetCurveData(1)->rotatedOutlineBounds;
  ExpectRect(rotated0, plain.left, plain.top, plain.right, plain.bottom);
  path.ComputeRotatedStrokeBounds(1, 90);
  // Rotating by -90 degrees maps (x, y) to (y, -x).
  ExpectRect(path.GetCurveData(1)->rotatedOutlineBounds, -1, -11, 1, 1);
  path.ComputeRotatedPathBounds(1, 90);
  ExpectRect(path.GetCurveData(1)->rotatedPathBounds, 0, -10, 0, 0);
}

// A long rosette-like loop (most pieces well inside the outline grown so far,
// a few reaching out) with widths that vary along it: the buffer's stroke
// bounds are exactly the rectangle of every end, body and join added piece
// by piece, for each join and cap, open and closed.
TEST(StrokeBoundsTest, ALongBufferGivesTheRectangleOfAllItsPiecesToTheBit) {
  constexpr int32_t kSegments = 600;
  CurveDataObject curve;
  curve.AllocateSegments(kSegments);
  auto at = [](double t) {
    const double r = 40 + 6 * std::sin(37 * t) + 0.3 * std::sin(501 * t);
    return PathPoint{r * std::cos(t) + 0.125, r * std::sin(t) - 3.75};
  };
  for (int32_t i = 0; i < kSegments; ++i) {
    const double t0 = 2 * M_PI * i / kSegments, t1 = 2 * M_PI * (i + 1) / kSegments, h = (t1 - t0) / 3;
    const PathPoint a = at(t0), b = at(t1), da = at(t0 + 1e-6), db = at(t1 - 1e-6);
    PathSegment s = Cubic(a, {a.x + (da.x - a.x) * h * 1e6, a.y + (da.y - a.y) * h * 1e6},
                          {b.x + (db.x - b.x) * h * 1e6, b.y + (db.y - b.y) * h * 1e6}, b);
    s.startWidth1 = 0.05 * (i % 7);
    s.endWidth1 = 0.05 * ((i + 1) % 7);
    s.startWidth2 = 0.5 * std::sin(0.1 * i);
    s.endWidth2 = 0.5 * std::sin(0.1 * (i + 1));
    s.noWidth = i % 50 == 0 ? 1 : 0;
    curve.GetSegments()[i] = s;
  }
  curve.SetSegmentCount(kSegments);
  curve.ComputeBounds(nullptr, nullptr);
  const PathSegment* s = curve.GetSegments();
  for (int32_t closed : {0, 1}) {
    for (int32_t join : {kJoinMiter, kJoinRound, kJoinBevel}) {
      for (int32_t cap : {kCapButt, kCapRound, kCapSquare}) {
        const xPaintStyleObject pen = Pen(0.7, cap, join, join == kJoinMiter ? 30 : kDefaultMiterLimit);
        curve.SetClosed(closed);
        curve.SetStrokeBoundsValid(false);
        const xBoundsRect whole = StrokeBoundsOf(curve, pen);
        xBoundsRect pieces{1, 1, -1, -1};
        if (!closed) AddStrokeEndToBounds(&s[0], true, &pieces, &pen);
        for (int32_t i = 0; i < kSegments; ++i) {
          AddStrokeSegmentToBounds(&s[i], &pieces, &pen);
          if (i + 1 < kSegments) AddStrokeJoinToBounds(&s[i], &s[i + 1], &pieces, &pen);
        }
        if (closed)
          AddStrokeJoinToBounds(&s[kSegments - 1], &s[0], &pieces, &pen);
        else
          AddStrokeEndToBounds(&s[kSegments - 1], false, &pieces, &pen);
        EXPECT_EQ(std::memcmp(&whole, &pieces, sizeof whole), 0)
            << closed << " " << join << " " << cap << ": " << whole.left << " " << pieces.left;
      }
    }
  }
}
