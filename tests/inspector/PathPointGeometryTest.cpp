// The path point editor's arithmetic: fields from a point, handles from
// fields, smooth points kept smooth, the canvas's previews and the
// conversion between the element's and the display's coordinates.
#include <gtest/gtest.h>

#include <cmath>

#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "inspector/PathPointGeometry.h"

namespace {

using namespace path_point;

XBasePathPoint Record(PathPoint p, PathPoint in, PathPoint out, int32_t corner) {
  XBasePathPoint r{};
  r.p = p;
  r.in = in;
  r.out = out;
  r.C = corner;
  r.T = 0.25;
  r.S = 7;
  return r;
}

TEST(PathPointGeometry, PolarAndCartesianFieldsComeFromTheSameOffsets) {
  const XBasePathPoint r = Record({10, 20}, {13, 24}, {10, 15}, 1);
  const PathPointFields f = FieldsOf(r);
  EXPECT_DOUBLE_EQ(f.aDx, 3);
  EXPECT_DOUBLE_EQ(f.aDy, 4);
  EXPECT_DOUBLE_EQ(f.aLength, 5);
  EXPECT_NEAR(f.aAngle, 53.13010235415598, 1e-12);
  EXPECT_DOUBLE_EQ(f.bLength, 5);
  EXPECT_DOUBLE_EQ(f.bAngle, -90);
  EXPECT_EQ(f.x, 10);
  EXPECT_EQ(f.y, 20);
  EXPECT_EQ(f.corner, 1);
  // Both entries give the handle back.
  const PathPoint c = HandleFrom(r.p, kHandleCartesian, f.aDx, f.aDy, 0, 0);
  const PathPoint q = HandleFrom(r.p, kHandlePolar, 0, 0, f.aLength, f.aAngle);
  EXPECT_EQ(c.x, 13);
  EXPECT_EQ(c.y, 24);
  EXPECT_NEAR(q.x, 13, kSamePoint);
  EXPECT_NEAR(q.y, 24, kSamePoint);
}

TEST(PathPointGeometry, ASmoothPointsOtherHandleTurnsOppositeKeepingItsLength) {
  const PathPoint p{0, 0};
  const PathPoint b = Opposite(p, {0, 10}, {3, 4});
  EXPECT_NEAR(b.x, 0, 1e-12);
  EXPECT_NEAR(b.y, -5, 1e-12);
  // A handle on its point: the other stays where it is, no NaN.
  const PathPoint same = Opposite(p, {0, 0}, {3, 4});
  EXPECT_EQ(same.x, 3);
  EXPECT_EQ(same.y, 4);
  const PathPoint almost = Opposite(p, {1e-11, 0}, {3, 4});
  EXPECT_EQ(almost.x, 3);
  EXPECT_EQ(almost.y, 4);
}

TEST(PathPointGeometry, UntickingTheCornerAlignsBothHandlesOnTheirMeanDirection) {
  // In at 0 degrees, out at -90 degrees (reverse 90): mean 45 degrees.
  const XBasePathPoint r = AlignedOnMeanDirection(Record({0, 0}, {10, 0}, {0, -4}, 1));
  const double c = std::sqrt(0.5);
  EXPECT_NEAR(r.in.x, 10 * c, 1e-12);
  EXPECT_NEAR(r.in.y, 10 * c, 1e-12);
  EXPECT_NEAR(r.out.x, -4 * c, 1e-12);
  EXPECT_NEAR(r.out.y, -4 * c, 1e-12);
  EXPECT_EQ(r.C, 0);
  // Either side of the half turn the mean is the half turn.
  const double a = 179 * kDegToRad, b = -179 * kDegToRad;
  const XBasePathPoint w =
      AlignedOnMeanDirection(Record({0, 0}, {std::cos(a), std::sin(a)}, {-2 * std::cos(b), -2 * std::sin(b)}, 1));
  EXPECT_NEAR(w.in.x, -1, 1e-12);
  EXPECT_NEAR(w.in.y, 0, 1e-12);
  EXPECT_NEAR(w.out.x, 2, 1e-12);
  EXPECT_NEAR(w.out.y, 0, 1e-12);
}

TEST(PathPointGeometry, PreviewsMoveHandlesAndPoints) {
  const XBasePathPoint smooth = Record({0, 0}, {-5, 0}, {5, 0}, 0);
  // Moving the first handle turns the second opposite.
  XBasePathPoint r = PreviewHandleAMove(smooth, false, true, 0, 3);
  EXPECT_NEAR(r.out.x, 0, 1e-12);
  EXPECT_NEAR(r.out.y, -5, 1e-12);
  // With the flag the point becomes a corner and the second stays.
  r = PreviewHandleAMove(smooth, true, true, 0, 3);
  EXPECT_EQ(r.C, 1);
  EXPECT_EQ(r.out.x, 5);
  // Without a second handle nothing else moves.
  r = PreviewHandleAMove(smooth, false, false, 0, 3);
  EXPECT_EQ(r.out.x, 5);
  r = PreviewHandleBMove(smooth, false, true, 0, 2);
  EXPECT_NEAR(r.in.y, -5, 1e-12);
  // The pull: the second handle to the mouse, the first mirrored.
  r = PreviewHandleAPull(Record({1, 1}, {1, 1}, {1, 1}, 1), false, 4, 5);
  EXPECT_EQ(r.out.x, 4);
  EXPECT_EQ(r.out.y, 5);
  EXPECT_EQ(r.in.x, -2);
  EXPECT_EQ(r.in.y, -3);
  EXPECT_EQ(r.C, 0);
  r = PreviewHandleAPull(smooth, true, 4, 5);
  EXPECT_EQ(r.in.x, 0);
  EXPECT_EQ(r.out.x, 0);
  // Moves carry both handles along.
  r = PreviewPointMoveAlt(smooth, 10, 10);
  EXPECT_EQ(r.p.x, 10);
  EXPECT_EQ(r.in.x, 5);
  EXPECT_EQ(r.out.y, 10);
  r = PreviewPointMove(smooth, 10, 10);
  EXPECT_EQ(r.out.x, 10);
  EXPECT_EQ(r.p.x, 5);
  // The carried values stay.
  EXPECT_EQ(r.T, 0.25);
  EXPECT_EQ(r.S, 7);
}

TEST(PathPointGeometry, DisplayCoordinatesFollowTheElementsTransformsAndComeBack) {
  XBase base;
  base.SetKindCode(kKindBasePath);
  base.CenterX = 40;
  base.CenterY = -10;
  base.RotationGrad = 90;
  base.RotationCos = 0;
  base.RotationSin = 1;
  base.RealSdvX = 5;
  XBasePathPoint r = Record({1, 0}, {1, 2}, {3, 0}, 0);
  const XBasePathPoint original = r;
  ToDisplay(&base, &r);
  // Turned a quarter about the path's reference centre, moved by the
  // centre and the real shift.
  double expect[2] = {1, 0};
  base.ApplySizeScale(expect);
  base.RotateAroundCenter(expect);
  base.AddCenterOffset(expect);
  expect[0] += 5;
  EXPECT_NEAR(r.p.x, expect[0], 1e-12);
  EXPECT_NEAR(r.p.y, expect[1], 1e-12);
  FromDisplay(&base, &r);
  EXPECT_TRUE(SamePoint(r, original));
  XBasePathPoint moved = original;
  moved.in.x += 2e-9;
  EXPECT_FALSE(SamePoint(moved, original));
}

}  // namespace
