/*
 * Exercises a path object that keeps up to two segment buffers, main (1) and work (2), along with
 * its own pen, a width mode and stored bounds. SetMain and SetWork fill the buffers, after which
 * the tests copy, join, close, transform or measure the path. Buffer number 0 stands for the
 * buffer that is drawn, which is the work buffer when there is one. Path bounds are computed
 * before stroke bounds wherever a test asks for both. Tests that go through an element or a
 * drawing context install the fake services first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "colour/PaintStyle.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "geometry/SplinePoints.h"
#include "FakeServices.h"
#include "GeometryTestSupport.h"

using namespace geometry_test;

namespace {

xPaintStyleObject Pen(double thickness, int32_t paintType = kPaintStroke) {
  xPaintStyleObject pen;
  pen.itsThickness = thickness;
  pen.itsPaintType = paintType;
  return pen;
}

// A path whose main buffer holds the segments.
void SetMain(SplinePoints& path, std::initializer_list<PathSegment> segments) {
  path.ClearBuffer(1);  // AllocateBuffer lets go of the old array without freeing it
  path.AllocateBuffer(1, static_cast<int32_t>(segments.size()));
  int32_t i = 0;
  for (const PathSegment& s : segments) path.GetSegments(1)[i++] = s;
  // Allocating only reserves room and leaves the count at 0, so the count is set once the segments
  // are in. It takes the count first and the buffer second, the reverse of AllocateBuffer.
  path.SetSegmentCount(i, 1);
}

// Unlike SetMain, this builds the array outside the path and hands it over together with its
// count, so no SetSegmentCount call follows.
void SetWork(SplinePoints& path, std::initializer_list<PathSegment> segments) {
  auto* array = static_cast<PathSegment*>(NewBlock(int64_t(segments.size() * sizeof(PathSegment))));
  int32_t i = 0;
  for (const PathSegment& s : segments) array[i++] = s;
  path.AttachSegments(2, array, i);
}

}  // namespace

TEST(SplinePointsTest, ConstructionSetsDefaultsAndCopiesThePen) {
  const xPaintStyleObject pen = Pen(2.5);
  // The 4 is room for segments in the main buffer, not a count: the buffer object exists
  // afterwards but holds 0 segments. The 7 is the path kind.
  SplinePoints path(nullptr, 4, 7, &pen);
  EXPECT_STREQ(path.GetClassInfo()->name, "SplinePoints");
  EXPECT_EQ(path.GetPathKind(), 7);
  EXPECT_EQ(path.GetWidthMode(), kWidthModeUniform);
  EXPECT_EQ(path.GetPenThickness(), 2.5);
  // The path keeps a pen of its own, so later changes to the caller's pen do not reach it.
  ASSERT_NE(path.GetPen(), &pen);
  EXPECT_EQ(path.GetPen()->itsThickness, 2.5);
  ASSERT_NE(path.GetCurveDataObject(1), nullptr);
  EXPECT_EQ(path.GetSegmentCount(1), 0);
  EXPECT_EQ(path.GetCurveDataObject(2), nullptr);
  EXPECT_EQ(path.GetNumismaticParams().NumAngleGrad, 60);
  const ZRangeRecord& r = path.GetRangeRecord();
  EXPECT_EQ(r.from, 0);
  EXPECT_EQ(r.to, 1.1);
  EXPECT_EQ(r.step, 0.1);
  EXPECT_EQ(r.rangeCount, 0);
  // No pen given: a default one.
  SplinePoints plain(nullptr, 0, 0, nullptr);
  EXPECT_EQ(plain.GetPenThickness(), 1);
  // With a capacity of 0 not even the main buffer object is made, so callers must expect null
  // here.
  EXPECT_EQ(plain.GetCurveDataObject(1), nullptr);
}

TEST(SplinePointsTest, CopiesTakeBuffersPenAndRanges) {
  const xPaintStyleObject pen = Pen(3);
  SplinePoints source(nullptr, 0, 5, &pen);
  SetMain(source, {Line({0, 0}, {1, 0})});
  SetWork(source, {Line({0, 0}, {2, 0}), Line({2, 0}, {3, 0})});
  source.SetWidthMode(kWidthModeSides);
  ZRangeRecord& r = source.GetRangeRecord();
  r.ranges = new CPtrArray<ZRangeElement>(10);
  r.ranges->Append(new ZRangeElement(0.2, 0.4));
  r.ranges->Append(new ZRangeElement(0.6, 0.9));
  r.rangeCount = 2;
  r.step = 0.25;

  SplinePoints copy(&source, nullptr, false, nullptr);
  EXPECT_EQ(copy.GetPathKind(), 5);
  EXPECT_EQ(copy.GetWidthMode(), kWidthModeSides);
  EXPECT_EQ(copy.GetPenThickness(), 3);
  EXPECT_EQ(copy.GetSegmentCount(1), 1);
  EXPECT_EQ(copy.GetSegmentCount(2), 2);
  // Different addresses show that the segments were duplicated. Sharing them would let edits to
  // the copy change the source.
  EXPECT_NE(copy.GetSegments(2), source.GetSegments(2));
  const ZRangeRecord& cr = copy.GetRangeRecord();
  ASSERT_NE(cr.ranges, nullptr);
  ASSERT_EQ(cr.ranges->GetCount(), 2);
  // The range elements are duplicated as well, not just the array that points to them.
  EXPECT_NE(cr.ranges->GetItem(1), r.ranges->GetItem(1));
  // GetItem counts from 1, so item 2 is the second range, 0.6 to 0.9.
  EXPECT_EQ(cr.ranges->GetItem(2)->itsTo, 0.9);
  EXPECT_EQ(cr.rangeCount, 2);
  EXPECT_EQ(cr.step, 0.25);
  EXPECT_EQ(cr.cachedAnswer, -1);

  // A replacement curve becomes the main buffer and drops the work buffer.
  CurveDataObject curve;
  Fill(curve, {Line({0, 0}, {5, 5}), Line({5, 5}, {6, 5}), Line({6, 5}, {7, 5})});
  const xPaintStyleObject other = Pen(0.5);
  SplinePoints replaced(&source, &curve, true, &other);
  EXPECT_EQ(replaced.GetSegmentCount(1), 3);
  EXPECT_EQ(replaced.GetCurveDataObject(2), nullptr);
  EXPECT_EQ(replaced.GetPenThickness(), 0.5);
  // With the work buffer gone, number 0 falls back to the main buffer.
  EXPECT_EQ(replaced.ResolveBuffer(0), 1);
}

TEST(SplinePointsTest, VisibleAndPaintedWidth) {
  SplinePoints path(nullptr, 0, 0, nullptr);
  // The default pen has thickness 1, yet a path without segments shows no width.
  EXPECT_FALSE(path.HasVisibleWidth());
  const xPaintStyleObject hairline = Pen(0);
  path.SetPaintStyle(&hairline);
  SetMain(path, {Line({0, 0}, {1, 0})});
  EXPECT_FALSE(path.HasVisibleWidth());
  path.SetWidthMode(kWidthModeSides);
  EXPECT_FALSE(path.HasVisibleWidth());
  // A side width counts even under a pen of zero thickness, provided the width mode uses the
  // sides.
  path.GetSegments(1)[0].startWidth1 = 0.5;
  EXPECT_TRUE(path.HasVisibleWidth());

  // Takes the side width away again so that the results below depend on the paint type and
  // thickness alone.
  path.GetSegments(1)[0].startWidth1 = 0;
  const xPaintStyleObject fillOnly = Pen(0, kPaintFill);
  const xPaintStyleObject strokeOnly = Pen(0, kPaintStroke);
  const xPaintStyleObject nothing = Pen(1, kPaintNothing);
  const xPaintStyleObject beyond = Pen(1, 6);
  // A fill needs no thickness to be painted, whereas a stroke of thickness 0 is not. Paint type 6
  // is refused although its pen is 1 thick.
  EXPECT_TRUE(path.IsPaintedWithWidth(&fillOnly));
  EXPECT_FALSE(path.IsPaintedWithWidth(&strokeOnly));
  EXPECT_FALSE(path.IsPaintedWithWidth(&nothing));
  EXPECT_FALSE(path.IsPaintedWithWidth(&beyond));
  // Without a pen: width mode 2 asks for a segment that carries width.
  EXPECT_TRUE(path.IsPaintedWithWidth(nullptr));
  path.SetWidthMode(kWidthModeSidesGaps);
  path.GetSegments(1)[0].noWidth = 1;
  EXPECT_FALSE(path.IsPaintedWithWidth(nullptr));
}

// Number 0 resolves to 0 with no buffers and to 2 once a work buffer exists. Numbers out of range,
// like 3, pass through ResolveBuffer unchanged, and the lookup then gives null.
TEST(SplinePointsTest, BufferNumbersResolveToTheDrawnBuffer) {
  SplinePoints path(nullptr, 0, 0, nullptr);
  EXPECT_EQ(path.ResolveBuffer(0), 0);
  EXPECT_EQ(path.GetCurveData(0), nullptr);
  EXPECT_EQ(path.GetSegmentCount(0), 0);
  SetWork(path, {Line({0, 0}, {1, 0})});
  EXPECT_EQ(path.ResolveBuffer(0), 2);
  EXPECT_EQ(path.GetCurveDataObject(1), nullptr);
  EXPECT_EQ(path.ResolveBuffer(3), 3);
  EXPECT_EQ(path.GetCurveData(3), nullptr);
  // Setters take only 1 and 2.
  path.SetClosed(1, 0);
  EXPECT_EQ(path.IsClosed(2), 0);
  path.SetClosed(1, 2);
  // Reading through 0 does resolve to the work buffer, although setting through 0 had no effect
  // above.
  EXPECT_EQ(path.IsClosed(0), 1);
  path.ClearBuffer(2);
  EXPECT_EQ(path.ResolveBuffer(0), 0);
}

TEST(SplinePointsTest, PaintBoundsFollowThePaintType) {
  xPaintStyleObject pen = Pen(2, kPaintFill);
  SplinePoints path(nullptr, 0, 0, &pen);
  SetMain(path, {Line({0, 0}, {10, 0})});
  // Stroke bounds build on the path bounds, so these come first.
  path.GetCurveDataObject(1)->ComputeBounds(nullptr, nullptr);
  path.ComputeStrokeBounds(0);
  EXPECT_EQ(path.GetPaintBounds()->top, 0);
  pen.itsPaintType = kPaintFillAndStroke;
  // The path holds a copy of the pen, so the changed paint type must be handed over again.
  path.SetPaintStyle(&pen);
  // Half the thickness of 2 lies on either side of the line at y = 0, which puts the top at -1.
  EXPECT_EQ(path.GetPaintBounds()->top, -1);
  EXPECT_EQ(path.GetPaintBounds(), path.GetStrokeBounds(1));
}

TEST(SplinePointsTest, JoinOpenPathBridgesOnlyBeyondATenthOfAMillimetre) {
  struct Case {
    double otherStartX;
    int32_t segments;
  } cases[] = {{10.0005, 2}, {10.002, 3}};
  // A gap of 0.0005 is taken as touching and leaves the two given segments. A gap of 0.002 gets a
  // segment of its own, making three. The other path keeps its segment either way.
  for (const Case& c : cases) {
    SplinePoints a(nullptr, 0, 0, nullptr), b(nullptr, 0, 0, nullptr);
    SetMain(a, {Line({0, 0}, {10, 0})});
    SetMain(b, {Line({c.otherStartX, 0}, {20, 0})});
    a.JoinOpenPath(&b, 0);
    ASSERT_EQ(a.GetSegmentCount(1), c.segments) << c.otherStartX;
    EXPECT_EQ(a.GetSegments(1)[c.segments - 1].p3.x, 20);
    EXPECT_EQ(b.GetSegmentCount(1), 1);
  }
}

TEST(SplinePointsTest, JoinOpenPathOfTwoPathsFromTheOrigin) {
  SplinePoints a(nullptr, 0, 0, nullptr), b(nullptr, 0, 0, nullptr);
  SetMain(a, {Line({0, 0}, {5, 0}), Line({5, 0}, {10, 0})});
  SetMain(b, {Line({0, 0}, {0, 7})});
  a.GetSegments(1)[0].startWidth1 = 1;  // side 1 at the origin
  // The two starts touch, so a has to be turned round before b can follow it: (10,0) to (5,0),
  // (5,0) to (0,0), then b up to (0,7). That makes 2 + 1 segments with no bridge.
  a.JoinOpenPath(&b, 0);
  ASSERT_EQ(a.GetSegmentCount(1), 3);
  const PathSegment* s = a.GetSegments(1);
  EXPECT_EQ(s[0].p0.x, 10);
  EXPECT_EQ(s[1].p3.x, 0);
  EXPECT_EQ(s[2].p0.y, 0);
  EXPECT_EQ(s[2].p3.y, 7);
  // Reversed as a whole path: the width moves to the other end and side.
  EXPECT_EQ(s[1].endWidth2, 1);
  EXPECT_EQ(s[1].endWidth1, 0);
  EXPECT_EQ(a.IsClosed(1), 0);
}

TEST(SplinePointsTest, JoinOpenPathClosesWhenTheEndsMeet) {
  SplinePoints a(nullptr, 0, 0, nullptr), b(nullptr, 0, 0, nullptr);
  SetMain(a, {Line({0, 0}, {10, 0})});
  SetMain(b, {Line({10, 0}, {5, 5}), Line({5, 5}, {0, 0})});
  // The paths touch at (10, 0), and b ends where a starts, so the result closes without any extra
  // segment: 1 + 2 = 3.
  a.JoinOpenPath(&b, 1);
  EXPECT_EQ(a.GetSegmentCount(1), 3);
  EXPECT_EQ(a.IsClosed(1), 1);
}

TEST(SplinePointsTest, ChordOffsetAndAngle) {
  SplinePoints a(nullptr, 0, 0, nullptr), b(nullptr, 0, 0, nullptr);
  SetMain(a, {Line({0, 0}, {10, 0})});
  SetMain(b, {Line({2, 3}, {4, -5})});
  // The chord of a lies on the x axis, and the ends of b are 3 and -5 away from it. The expected
  // offset is the signed -5.
  EXPECT_NEAR(a.GetOtherPathChordOffset(&b), -5, 1e-12);
  EXPECT_NEAR(a.GetOtherPathChordOffset_2(&b), -5, 1e-12);
  // The chord of b is (4 - 2, -5 - 3) = (2, -8).
  EXPECT_NEAR(a.GetChordAngleTo(&b), AngleBetweenVectors(false, 10, 0, 2, -8), 1e-12);
  SplinePoints loop(nullptr, 0, 0, nullptr);
  // Start and end coincide, so the chord has no direction. Both functions answer 0 instead of
  // dividing by a zero length.
  SetMain(loop, {Line({0, 0}, {3, 0}), Line({3, 0}, {0, 0})});
  EXPECT_EQ(loop.GetOtherPathChordOffset(&b), 0);
  EXPECT_EQ(loop.GetChordAngleTo(&b), 0);
}

TEST(SplinePointsTest, ElementServicesReachBoundsAndTransforms) {
  // The services must be in place before the path is built, because the constructor already reads
  // the numismatic values from the element.
  InstallFakeServices();
  FakeElement element;
  // Points are scaled first and moved afterwards: (1, 0) becomes (2, 0), then (102, 10), while (0,
  // 0) lands on (100, 10).
  element.shift = PathPoint{100, 0};
  element.offset = PathPoint{0, 10};
  element.scale = 2;
  element.numismatics.NumAngleGrad = 90;
  element.numismatics.NumAngleRad = std::numbers::pi / 2;

  SplinePoints path(AsElement(&element), 0, 0, nullptr);
  EXPECT_EQ(path.GetNumismaticParams().NumAngleGrad, 90);
  // Only a work buffer: it is transformed and, with recompute, bounded.
  SetWork(path, {Line({0, 0}, {1, 0})});
  path.TransformPoints(AsElement(&element), true, true, nullptr, true);
  EXPECT_TRUE(path.AreBoundsValid(2));
  const xBoundsRect* bounds = path.GetPathBounds(2);
  EXPECT_DOUBLE_EQ(bounds->left, 100);
  EXPECT_DOUBLE_EQ(bounds->right, 102);
  EXPECT_DOUBLE_EQ(bounds->top, 10);
  // The local bounds map back through the global transform.
  const xBoundsRect* local = path.GetTransformedBounds(2);
  // Mapping back removes the shift of 100 but keeps the scale, so the width stays 2.
  EXPECT_DOUBLE_EQ(local->left, 0);
  EXPECT_DOUBLE_EQ(local->right, 2);
  EXPECT_TRUE(path.AreStrokeBoundsValid(2));

  // Rotated bounds by the numismatic angle: rotating by -90 degrees.
  const xBoundsRect* rotated = path.GetRotatedPathBounds(2);
  // This turn takes (x, y) to (y, -x), so (102, 10) becomes (10, -102) and (100, 10) becomes (10,
  // -100).
  EXPECT_NEAR(rotated->top, -102, 1e-9);
  EXPECT_NEAR(rotated->bottom, -100, 1e-9);
  EXPECT_NEAR(rotated->left, 10, 1e-9);
}

TEST(SplinePointsTest, CanvasServicesDrawMarkersAndTestAreas) {
  InstallFakeServices();
  FakeContext context;
  SplinePoints path(nullptr, 0, 0, nullptr);
  SetMain(path, {Line({0, 0}, {1, 0}), Line({1, 0}, {2, 0}), Line({2, 0}, {3, 0})});
  // The marker list is shared by all calls, so it is emptied before each drawing that is counted.
  DrawnMarkers().clear();
  path.DrawPointMarks(AsContext(&context), reinterpret_cast<XGPane*>(&context), 3);
  // Three open segments have four points, and the last argument is the index of the point to
  // highlight.
  ASSERT_EQ(DrawnMarkers().size(), 4u);
  EXPECT_EQ(DrawnMarkers()[3].at.x, 3);
  EXPECT_TRUE(DrawnMarkers()[3].highlighted);
  EXPECT_FALSE(DrawnMarkers()[0].highlighted);
  DrawnMarkers().clear();
  path.SetClosed(1, 1);
  path.DrawPointMarks(AsContext(&context), reinterpret_cast<XGPane*>(&context), 0);
  // A closed path has no separate end point, so one marker fewer is drawn. The closed flag decides
  // this, even though the ends here lie apart.
  ASSERT_EQ(DrawnMarkers().size(), 3u);
  EXPECT_TRUE(DrawnMarkers()[0].highlighted);

  // The intersection test below needs bounds to work with, and the stroke bounds in turn need the
  // path bounds.
  path.UpdateCurveBounds(1, nullptr, nullptr);
  path.ComputeStrokeBounds(1);
  EXPECT_TRUE(path.IntersectsRect(AsContext(&context)));
  context.documentArea = xBoundsRect{50, 50, 60, 60};
  EXPECT_FALSE(path.IntersectsRect(AsContext(&context)));
  EXPECT_FALSE(path.IntersectsRect(nullptr));
  // The point is tested against the context's area of 50 to 60, not the path's own bounds. A
  // tolerance of 0.5 widens it to 49.5 and 60.5 with the edges included, so 49.4 is outside.
  EXPECT_TRUE(path.PointInBounds(AsContext(&context), 49.5, 60.5, 0.5));
  EXPECT_FALSE(path.PointInBounds(AsContext(&context), 49.4, 55, 0.5));

  // Only the call with 0 resets the context; 1 leaves it alone.
  ResetScreenPath(AsContext(&context), 1);
  EXPECT_EQ(context.resets, 0);
  ResetScreenPath(AsContext(&context), 0);
  EXPECT_EQ(context.resets, 1);
}

TEST(SplinePointsTest, BreaksOfTheMainBuffer) {
  SplinePoints path(nullptr, 0, 0, nullptr);
  EXPECT_EQ(path.CheckAddSegmentsForBreaks(), 0);
  SetMain(path, {Line({0, 0}, {1, 0}), Line({2, 0}, {3, 0}), Line({4, 0}, {5, 0})});
  path.SetClosed(1, 1);
  // The gaps from x = 1 to 2 and from 3 to 4 get one segment each, so 3 + 2 = 5. The way from the
  // last end back to the start is not filled, and the closed flag is dropped. A second call finds
  // nothing left to bridge.
  EXPECT_EQ(path.CheckAddSegmentsForBreaks(), 5);
  EXPECT_EQ(path.GetSegmentCount(1), 5);
  EXPECT_EQ(path.IsClosed(1), 0);
  EXPECT_EQ(path.CheckAddSegmentsForBreaks(), 5);
}

TEST(SplinePointsTest, MaxStrokeWidthAndStraightLines) {
  const xPaintStyleObject pen = Pen(1);
  SplinePoints path(nullptr, 0, 0, &pen);
  EXPECT_EQ(path.GetMaxStrokeWidth(0), 1);
  SetMain(path, {Line({0, 0}, {1, 0})});
  path.GetSegments(1)[0].endWidth1 = 2;
  SetWork(path, {Line({0, 0}, {1, 0})});
  path.GetSegments(2)[0].startWidth2 = 4;
  // The main buffer gives 1 + 2 = 3 and the work buffer 1 + 4 = 5. An unknown buffer number such
  // as 7 leaves just the pen's 1.
  EXPECT_EQ(path.GetMaxStrokeWidth(1), 3);
  EXPECT_EQ(path.GetMaxStrokeWidth(0), 5);
  EXPECT_EQ(path.GetMaxStrokeWidth(2), 5);
  EXPECT_EQ(path.GetMaxStrokeWidth(7), 1);

  // The answer relies on the segment kind, which is set while bounds are computed. Without this
  // call even a straight segment gives false, as the last case shows. Two segments in line are not
  // a straight line either.
  path.UpdateCurveBounds(1, nullptr, nullptr);
  EXPECT_TRUE(path.IsStraightLine(1));
  SplinePoints two(nullptr, 0, 0, nullptr);
  SetMain(two, {Line({0, 0}, {1, 0}), Line({1, 0}, {2, 0})});
  two.UpdateCurveBounds(1, nullptr, nullptr);
  EXPECT_FALSE(two.IsStraightLine(1));
  SplinePoints unprepared(nullptr, 0, 0, nullptr);
  SetMain(unprepared, {Line({0, 0}, {1, 0})});
  EXPECT_FALSE(unprepared.IsStraightLine(1));
}

TEST(SplinePointsTest, SamePathComparesControlPoints) {
  SplinePoints a(nullptr, 0, 0, nullptr), b(nullptr, 0, 0, nullptr);
  EXPECT_TRUE(SplinePoints::IsSamePath(&a, nullptr));
  EXPECT_TRUE(SplinePoints::IsSamePath(&a, &b));
  SetMain(a, {Line({0, 0}, {1, 0})});
  EXPECT_FALSE(SplinePoints::IsSamePath(&a, &b));
  SetMain(b, {Line({0, 0}, {1, 0})});
  // Coordinates may differ slightly: 5e-11 still counts as equal, 2e-10 does not. A changed handle
  // is enough to tell two paths apart.
  b.GetSegments(1)[0].p2.y = 5e-11;
  EXPECT_TRUE(SplinePoints::IsSamePath(&a, &b));
  b.GetSegments(1)[0].p2.y = 2e-10;
  EXPECT_FALSE(SplinePoints::IsSamePath(&a, &b));
}

TEST(SplinePointsTest, CloseCurveOnABuffer) {
  SplinePoints path(nullptr, 4, 0, nullptr);
  // An array without segments only takes the flag.
  EXPECT_TRUE(path.CloseCurve(1, 1, 0));
  EXPECT_EQ(path.IsClosed(1), 1);
  SplinePoints none(nullptr, 0, 0, nullptr);
  // Without a buffer object there is nothing to hold the flag, so closing fails.
  EXPECT_FALSE(none.CloseCurve(1, 1, 0));
  SetMain(path, {Line({0, 0}, {1, 0}), Line({1, 0}, {1, 1})});
  EXPECT_TRUE(path.CloseCurve(1, 1, 0));
  // The path ends at (1, 1) and starts at (0, 0), so closing adds a third segment to cover the
  // gap.
  EXPECT_EQ(path.GetSegmentCount(1), 3);
}
