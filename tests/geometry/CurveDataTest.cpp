/*
 * Exercises CurveDataObject, a chain of PathSegment pieces with side widths, a closed flag and
 * cached bounds. Tests fill a curve with Line and Cubic segments, run operations such as closing,
 * joining, reversing or bridging, and read the segments back. Two rules recur: operations that
 * change the geometry drop the cached bounds, and widths travel with the segment ends they belong
 * to. The last test sends points through a fake element and therefore installs the fake services
 * first.
 */
#include <gtest/gtest.h>

#include "foundation/Errors.h"
#include "geometry/CurveData.h"
#include "FakeServices.h"
#include "GeometryTestSupport.h"

using namespace geometry_test;

TEST(CurveDataTest, NewAndClearedCurvesAreEmpty) {
  CurveDataObject curve;
  EXPECT_FALSE(curve.HasSegments());
  EXPECT_GT(curve.GetCurveData()->pathBounds.top, curve.GetCurveData()->pathBounds.bottom);
  EXPECT_STREQ(curve.GetClassInfo()->name, "CurveDataObject");
  // Segments, a closed flag and valid bounds are set up first, so that Clear has each of them to
  // reset.
  Fill(curve, {Line({0, 0}, {1, 0})});
  curve.SetClosed(1);
  curve.ComputeBounds(nullptr, nullptr);
  EXPECT_TRUE(curve.AreBoundsValid());
  curve.Clear();
  EXPECT_EQ(curve.GetSegments(), nullptr);
  EXPECT_EQ(curve.GetSegmentCount(), 0);
  EXPECT_FALSE(curve.AreBoundsValid());
  EXPECT_EQ(curve.IsClosed(), 0);
  // An empty curve has no ends to connect, so closing it is refused.
  EXPECT_FALSE(curve.CloseCurve(1, 0));
}

TEST(CurveDataTest, BoundsAreCachedUntilTheFlagIsCleared) {
  CurveDataObject curve;
  Fill(curve, {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 5})});
  curve.ComputeBounds(nullptr, nullptr);
  EXPECT_EQ(curve.GetCurveData()->pathBounds.bottom, 5);
  // Writing to a segment directly does not touch the valid flag, so the next ComputeBounds returns
  // the old bottom of 5. Whoever edits points in place has to clear the flag.
  curve.GetSegments()[1].p3.y = 8;
  curve.ComputeBounds(nullptr, nullptr);
  EXPECT_EQ(curve.GetCurveData()->pathBounds.bottom, 5);
  curve.SetBoundsValid(false);
  curve.ComputeBounds(nullptr, nullptr);
  EXPECT_NEAR(curve.GetCurveData()->pathBounds.bottom, 8, 1e-12);
  // Control bounds take the path bounds while those are valid.
  xBoundsRect control;
  curve.ComputeControlBounds(&control);
  EXPECT_NEAR(control.bottom, 8, 1e-12);
}

TEST(CurveDataTest, ControlBoundsSkipUndefinedSegments) {
  CurveDataObject curve;
  PathSegment undefined = Line({0, 0}, {100, 100});
  // This value in p0.x alone marks the whole segment as undefined, so its far end at (100, 100)
  // must not widen the bounds.
  undefined.p0.x = -2147483647.0;
  Fill(curve, {Cubic({0, 0}, {5, 9}, {7, -2}, {3, 1}), undefined});
  xBoundsRect control;
  // Control bounds enclose the handles, not just the curve: 9 and -2 are the y values of p1 and
  // p2, and 7 is the x of p2.
  curve.ComputeControlBounds(&control);
  EXPECT_EQ(control.left, 0);
  EXPECT_EQ(control.right, 7);
  EXPECT_EQ(control.top, -2);
  EXPECT_EQ(control.bottom, 9);
}

TEST(CurveDataTest, CopyDuplicatesTheSegmentsAndBlock) {
  CurveDataObject curve;
  Fill(curve, {Line({0, 0}, {1, 0}), Line({1, 0}, {1, 1})});
  // A flag of 3 rather than 1 shows that the number itself is copied, not merely whether it is
  // set.
  curve.SetClosed(3);
  curve.ComputeBounds(nullptr, nullptr);
  CurveDataObject copy;
  copy.CopyFrom(&curve);
  // Separate arrays are what allow a copy to be edited or cleared without changing the source.
  ASSERT_NE(copy.GetSegments(), curve.GetSegments());
  EXPECT_EQ(copy.GetSegmentCount(), 2);
  EXPECT_EQ(copy.IsClosed(), 3);
  EXPECT_TRUE(copy.AreBoundsValid());
  EXPECT_EQ(copy.GetSegments()[1].p3.y, 1);
  copy.CopyFrom(nullptr);
  EXPECT_FALSE(copy.HasSegments());
}

TEST(CurveDataTest, CloseCurveModes) {
  CurveDataObject curve;
  Fill(curve, {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10})});
  curve.GetSegments()[1].endWidth1 = 2;
  curve.GetSegments()[0].startWidth2 = 3;
  // -1 only tests the ends, and never adds a segment.
  EXPECT_FALSE(curve.CloseCurve(-1, 1));
  // The ends lie 10 apart on each axis but about 14.1 in a straight line. A tolerance of 10
  // accepts them, so the axes are compared one by one and an equal distance passes.
  EXPECT_TRUE(curve.CloseCurve(-1, 10));
  EXPECT_EQ(curve.GetSegmentCount(), 2);
  EXPECT_FALSE(curve.CloseCurve(0, 0));
  // Any other mode appends a closing line from the last end to the first start.
  EXPECT_TRUE(curve.CloseCurve(2, 0));
  ASSERT_EQ(curve.GetSegmentCount(), 3);
  EXPECT_EQ(curve.IsClosed(), 2);
  // The bridge runs from (10, 10) to (0, 0). Its start width 2 comes from the end of the last
  // segment and its end width 3 from the start of the first, so the outline stays continuous
  // across the join.
  const PathSegment& bridge = curve.GetSegments()[2];
  EXPECT_EQ(bridge.p0.y, 10);
  EXPECT_EQ(bridge.p1.y, 10);
  EXPECT_EQ(bridge.p3.x, 0);
  EXPECT_EQ(bridge.startWidth1, 2);
  EXPECT_EQ(bridge.endWidth2, 3);
  // Ends that already meet within 1e-10 get no segment but the flag.
  CurveDataObject square;
  // The gap of 5e-11 is below 1e-10, so the ends count as meeting and the count stays at two.
  Fill(square, {Line({0, 0}, {1, 0}), Line({1, 0}, {0, 5e-11})});
  EXPECT_TRUE(square.CloseCurve(1, 0));
  EXPECT_EQ(square.GetSegmentCount(), 2);
  // The answer is the low byte of the flag.
  EXPECT_FALSE(square.CloseCurve(256, 0));
}

TEST(CurveDataTest, AppendCurveRetriesOnceOnlyFromTheDefaultTolerance) {
  struct Case {
    double gap;
    double tolerance;
    bool joined;
  } cases[] = {
      {0.0005, 1e-10, true}, {0.002, 1e-10, false}, {0.0005, 1e-4, false}, {0.0005, 0.01, true},
      {0.002, 0.01, true},   {0.0, 1e-10, true},
  };
  // From the default 1e-10 a gap of 0.0005 is still joined by the wider second try, but 0.002 is
  // not. A caller's own tolerance of 1e-4 gets no second try, so the same 0.0005 gap fails there.
  for (const Case& c : cases) {
    CurveDataObject a, b;
    Fill(a, {Line({0, 0}, {10, 0})});
    Fill(b, {Line({10 + c.gap, 0}, {20, 0})});
    EXPECT_EQ(a.AppendCurve(&b, c.tolerance), c.joined) << c.gap << " " << c.tolerance;
    EXPECT_EQ(a.GetSegmentCount(), c.joined ? 2 : 1);
    // The other curve keeps its segment whether or not the join succeeds; its segments are copied,
    // not moved.
    EXPECT_EQ(b.GetSegmentCount(), 1);
  }
}

TEST(CurveDataTest, AppendCurveTriesTheFourEndPairsInOrder) {
  // Each case: the other curve's start and end; the expected chain start and end.
  struct Case {
    PathPoint otherStart, otherEnd, chainStart, chainEnd;
  } cases[] = {
      {{10, 0}, {10, 5}, {0, 0}, {10, 5}},    // this end = other start
      {{0, 5}, {0, 0}, {0, 5}, {10, 0}},      // this start = other end
      {{0, 0}, {0, 5}, {0, 5}, {10, 0}},      // starts meet: other reversed first
      {{10, 5}, {10, 0}, {0, 0}, {10, 5}},    // ends meet: other reversed last
  };
  for (const Case& c : cases) {
    CurveDataObject a, b;
    Fill(a, {Line({0, 0}, {10, 0})});
    Fill(b, {Line(c.otherStart, c.otherEnd)});
    b.GetSegments()[0].startWidth1 = 1;
    b.GetSegments()[0].endWidth2 = 2;
    // ASSERT guards the reads of s[1] below, which exist only after a successful join.
    ASSERT_TRUE(a.AppendCurve(&b, 1e-10));
    const PathSegment* s = a.GetSegments();
    EXPECT_EQ(s[0].p0.x, c.chainStart.x);
    EXPECT_EQ(s[0].p0.y, c.chainStart.y);
    EXPECT_EQ(s[1].p3.x, c.chainEnd.x);
    EXPECT_EQ(s[1].p3.y, c.chainEnd.y);
    EXPECT_EQ(s[0].p3.x, s[1].p0.x);
    EXPECT_FALSE(a.AreBoundsValid());
  }
  // The reversal of a join moves width pairs between ends but keeps their sides.
  CurveDataObject a, b;
  Fill(a, {Line({0, 0}, {10, 0})});
  Fill(b, {Line({0, 0}, {0, 5})});
  b.GetSegments()[0].startWidth1 = 1;
  b.GetSegments()[0].endWidth2 = 2;
  ASSERT_TRUE(a.AppendCurve(&b, 1e-10));
  // The starts meet, so the other curve is turned and placed first. Width 1 moves from start to
  // end and 2 from end to start, both on their old side; Reverse, by contrast, also swaps the
  // sides.
  const PathSegment& turned = a.GetSegments()[0];
  EXPECT_EQ(turned.endWidth1, 1);
  EXPECT_EQ(turned.startWidth2, 2);
}

TEST(CurveDataTest, AppendCurveMarksTheJoinedChainClosedWhenItsEndsMeet) {
  CurveDataObject a, b;
  Fill(a, {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10})});
  // The chain ends at (0, 0.04) and starts at (0, 0). It is marked closed although 0.04 is far
  // beyond the join tolerance, so the closing check uses a wider one.
  Fill(b, {Line({10, 10}, {0, 0.04})});
  ASSERT_TRUE(a.AppendCurve(&b, 1e-10));
  EXPECT_EQ(a.IsClosed(), 1);
}

TEST(CurveDataTest, ReverseExchangesSidesAndKeepsTheMiddleInPlace) {
  CurveDataObject curve;
  Fill(curve, {Line({0, 0}, {1, 0}), Cubic({1, 0}, {2, 1}, {3, 1}, {4, 0}), Line({4, 0}, {5, 0})});
  PathSegment& middle = curve.GetSegments()[1];
  middle.startWidth1 = 1;
  middle.startWidth2 = 2;
  middle.endWidth1 = 3;
  middle.endWidth2 = 4;
  middle.noWidth = 7;
  // Ends and sides change places together: widths 1, 2 at the start and 3, 4 at the end become 4,
  // 3 and 2, 1. noWidth belongs to the segment as a whole and stays. The middle of three keeps
  // index 1, though its points are turned.
  curve.Reverse();
  const PathSegment* s = curve.GetSegments();
  EXPECT_EQ(s[0].p0.x, 5);
  EXPECT_EQ(s[2].p3.x, 0);
  const PathSegment& m = s[1];
  EXPECT_EQ(m.p0.x, 4);
  EXPECT_EQ(m.p1.x, 3);
  EXPECT_EQ(m.p2.x, 2);
  EXPECT_EQ(m.p3.x, 1);
  EXPECT_EQ(m.startWidth1, 4);
  EXPECT_EQ(m.startWidth2, 3);
  EXPECT_EQ(m.endWidth1, 2);
  EXPECT_EQ(m.endWidth2, 1);
  EXPECT_EQ(m.noWidth, 7);
}

TEST(CurveDataTest, BreaksGetBridgesCarryingTheNeighbouringWidths) {
  CurveDataObject curve;
  Fill(curve, {Line({0, 0}, {1, 0}), Line({2, 0}, {3, 0}), Line({3, 0}, {4, 0}), Line({5, 1}, {6, 1})});
  curve.GetSegments()[0].endWidth1 = 1;
  curve.GetSegments()[0].endWidth2 = 2;
  curve.GetSegments()[0].noWidth = 1;
  curve.GetSegments()[1].startWidth1 = 3;
  curve.GetSegments()[1].startWidth2 = 4;
  curve.SetClosed(1);
  curve.ComputeBounds(nullptr, nullptr);
  // The chain jumps twice, from x 1 to 2 and from (4, 0) to (5, 1), so four segments become 4 + 2
  // = 6.
  EXPECT_EQ(curve.CheckAddSegmentsForBreaks(), 6);
  ASSERT_EQ(curve.GetSegmentCount(), 6);
  const PathSegment& bridge = curve.GetSegments()[1];
  EXPECT_EQ(bridge.p0.x, 1);
  EXPECT_EQ(bridge.p1.x, 1);
  EXPECT_EQ(bridge.p2.x, 2);
  EXPECT_EQ(bridge.p3.x, 2);
  EXPECT_EQ(bridge.startWidth1, 1);
  EXPECT_EQ(bridge.startWidth2, 2);
  EXPECT_EQ(bridge.endWidth1, 3);
  EXPECT_EQ(bridge.endWidth2, 4);
  EXPECT_EQ(bridge.noWidth, 1);  // the flag of the segment before the jump
  EXPECT_EQ(bridge.kind, kSegmentUndefined);
  // The second bridge sits at index 4, shifted by the one inserted before it, and spans (4, 0) to
  // (5, 1).
  EXPECT_EQ(curve.GetSegments()[4].p0.x, 4);
  EXPECT_EQ(curve.GetSegments()[4].p3.y, 1);
  EXPECT_FALSE(curve.AreBoundsValid());
  EXPECT_EQ(curve.IsClosed(), 0);
}

TEST(CurveDataTest, ContinuousPathsKeepTheirSegments) {
  CurveDataObject curve;
  // A jump of exactly 1e-10 is no break.
  Fill(curve, {Line({0, 0}, {1, 0}), Line({1, 1e-10}, {2, 0})});
  // 1 + 1e-10 - 1 is not exactly 1e-10 in double arithmetic, so the ends are moved to 0 and 1e-10.
  // Both axes now differ by exactly the limit, which still counts as continuous.
  curve.GetSegments()[0].p3.x = 0;
  curve.GetSegments()[1].p0.x = 1e-10;
  curve.ComputeBounds(nullptr, nullptr);
  const PathSegment* before = curve.GetSegments();
  EXPECT_EQ(curve.CheckAddSegmentsForBreaks(), 2);
  // The same pointer shows that an unbroken chain is not reallocated, which is also why its bounds
  // may stay valid.
  EXPECT_EQ(curve.GetSegments(), before);
  EXPECT_TRUE(curve.AreBoundsValid());
  CurveDataObject single;
  Fill(single, {Line({0, 0}, {1, 0})});
  EXPECT_EQ(single.CheckAddSegmentsForBreaks(), 1);
}

TEST(CurveDataTest, BreaksThrowInsteadOfGrowingPastTheLimit) {
  // 9000 disjoint segments need 17999: growth is refused beyond 16000.
  CurveDataObject curve;
  const int32_t n = 9000;
  curve.AllocateSegments(n);
  for (int32_t i = 0; i < n; ++i) curve.GetSegments()[i] = Line({double(2 * i), 0}, {double(2 * i + 1), 0});
  // The count is set separately from the allocation, once the segments have been filled in.
  curve.SetSegmentCount(n);
  const PathSegment* before = curve.GetSegments();
  try {
    curve.CheckAddSegmentsForBreaks();
    FAIL() << "no throw";
  } catch (const CException& e) {
    EXPECT_EQ(e.GetCode(), -108);
  }
  // The limit is checked before anything is changed, so after the throw the curve still has its
  // old array and count.
  EXPECT_EQ(curve.GetSegments(), before);
  EXPECT_EQ(curve.GetSegmentCount(), n);
  // 8000 disjoint segments make 15999 and pass.
  CurveDataObject smaller;
  smaller.AllocateSegments(8000);
  for (int32_t i = 0; i < 8000; ++i) smaller.GetSegments()[i] = Line({double(2 * i), 0}, {double(2 * i + 1), 0});
  smaller.SetSegmentCount(8000);
  // 8000 segments with 7999 gaps between them make 15999, just under the limit.
  EXPECT_EQ(smaller.CheckAddSegmentsForBreaks(), 15999);
}

TEST(CurveDataTest, MaxWidthSumIgnoresWidthlessSegments) {
  CurveDataObject curve;
  EXPECT_EQ(curve.GetMaxWidthSum(), 0);
  Fill(curve, {Line({0, 0}, {1, 0}), Line({1, 0}, {2, 0}), Line({2, 0}, {3, 0})});
  PathSegment* s = curve.GetSegments();
  s[0].startWidth1 = 1;
  s[0].startWidth2 = 0.5;
  s[1].endWidth1 = 2;
  s[1].endWidth2 = 1;
  s[2].startWidth1 = 10;
  s[2].noWidth = 1;
  // The two sides are added per segment end: 1 + 0.5 = 1.5 and 2 + 1 = 3. The 10 on the third
  // segment is ignored because of its noWidth flag.
  EXPECT_EQ(curve.GetMaxWidthSum(), 3);
}

TEST(CurveDataTest, PointMappingGoesThroughTheElementAndCut) {
  InstallFakeServices();
  FakeElement element;
  element.offset = PathPoint{1, 2};
  element.shift = PathPoint{10, 0};
  element.scale = 3;
  CurveDataObject curve;
  Fill(curve, {Line({0, 0}, {3, 0}), Line({3, 0}, {3, 3})});
  // All three kinds of bounds are made valid first, so the checks below can show that mapping
  // clears each of them.
  curve.ComputeBounds(nullptr, nullptr);
  curve.ComputeControlBounds(nullptr);
  curve.ComputeStrokeBounds(nullptr);

  // Offset and shift are added without the scale: x becomes 3 + 1 + 10 = 14. The handle p2 lies
  // two thirds along the line at y = 2 and becomes 2 + 2 = 4.
  curve.MapControlPoints(AsElement(&element));
  EXPECT_EQ(curve.GetSegments()[1].p3.x, 14);
  EXPECT_EQ(curve.GetSegments()[1].p2.y, 4);
  EXPECT_FALSE(curve.AreBoundsValid());
  EXPECT_FALSE(curve.GetCurveData()->strokeBoundsValid);
  EXPECT_FALSE(curve.GetCurveData()->controlBoundsValid);

  // Local steps (scale, then offset) and the global one, separately.
  CurveDataObject local;
  Fill(local, {Line({1, 1}, {2, 1})});
  // Scale comes before offset: (1, 1) becomes (3 + 1, 3 + 2) = (4, 5). The other order would give
  // (6, 9).
  local.TransformPoints(AsElement(&element), true, false, nullptr);
  EXPECT_EQ(local.GetSegments()[0].p0.x, 4);
  EXPECT_EQ(local.GetSegments()[0].p0.y, 5);
  // The global step adds the shift to the already transformed end: 2 * 3 + 1 = 7, then 7 + 10 =
  // 17.
  local.TransformPoints(AsElement(&element), false, true, nullptr);
  EXPECT_EQ(local.GetSegments()[0].p3.x, 17);

  // Tile 1 along a side runs reversed, tile 2 does not.
  CurveDataObject tile;
  Fill(tile, {Line({0, 0}, {1, 0}), Line({1, 0}, {1, 1})});
  tile.GetSegments()[0].startWidth1 = 5;
  // The last two arguments move the tile by 100 * 1 and 100 * 2. Reversed, the chain starts at its
  // old end (1, 1), which lands on (101, 201), and width 5 goes from the first side at the start
  // to the second side at the end.
  tile.ApplyCutTransform(reinterpret_cast<const XCut*>(&element), 1, 1, 2);
  EXPECT_EQ(tile.GetSegments()[0].p0.x, 101);
  EXPECT_EQ(tile.GetSegments()[0].p0.y, 201);
  EXPECT_EQ(tile.GetSegments()[1].p3.x, 100);
  EXPECT_EQ(tile.GetSegments()[1].endWidth2, 5);
  // Works on the points already moved: with no reversal the start goes from 101 to 101 + 200 =
  // 301.
  tile.ApplyCutTransform(reinterpret_cast<const XCut*>(&element), 1, 2, 0);
  EXPECT_EQ(tile.GetSegments()[0].p0.x, 301);
}
