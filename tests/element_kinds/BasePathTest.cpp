// The free path of a Base-Path: records, measuring, bounds, the edits and
// the arc-length search.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "element_kinds/BasePath.h"
#include "foundation/MemBlock.h"

namespace {

// An aggregate, so a braced pair such as {3, 4} converts to it inside argument lists. It holds
// absolute anchors in some places and handle offsets in others, depending on the parameter it
// fills.
struct P {
  double x, y;
};

// A record with its handles given as offsets from the anchor.
XBasePathPoint Rec(P p, P in = {0, 0}, P out = {0, 0}, double width = 0, int32_t corner = 0) {
  // Value-initialising zeroes the fields that are not set below, T and S among them, so a fresh
  // record starts without leftovers from measuring.
  XBasePathPoint r{};
  r.p = {p.x, p.y};
  r.in = {p.x + in.x, p.y + in.y};
  r.out = {p.x + out.x, p.y + out.y};
  r.width = width;
  r.C = corner;
  return r;
}

// Copies the records into a block from NewBlock, sized in bytes. The tests hand the block to a
// path and never free it themselves.
XBasePathPoint* Block(const std::vector<XBasePathPoint>& records) {
  auto* block =
      static_cast<XBasePathPoint*>(NewBlock(static_cast<int64_t>(records.size() * sizeof(XBasePathPoint))));
  for (size_t i = 0; i < records.size(); ++i) block[i] = records[i];
  return block;
}

// The claimed count always equals the number of records here. Passing closed only sets the flag:
// no closing record is added, so the caller must list the first anchor again at the end. Lengths
// are not measured either; tests that read them call UpdateLengths first.
XCustomBasePath MakePath(const std::vector<XBasePathPoint>& records, bool closed = false) {
  return XCustomBasePath(Block(records), static_cast<int32_t>(records.size()), closed ? 1 : 0);
}

// Records at the given anchors, straight segments with retracted handles.
std::vector<XBasePathPoint> Polyline(std::initializer_list<P> anchors) {
  // With both handles on the anchors each segment is still a cubic. It runs straight, but slowly
  // near its ends, so its parameter is not the share of the length covered.
  std::vector<XBasePathPoint> out;
  for (P p : anchors) out.push_back(Rec(p));
  return out;
}

// The closed square of side 10 with its closing record (five records).
XCustomBasePath Square() {
  return MakePath(Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), true);
}

// Evaluates one segment in Bernstein form, independently of the path class, so it can serve as the
// reference for the edits. Only the out-handle of a and the in-handle of b matter. At t = 0.5 the
// weights are 1/8, 3/8, 3/8 and 1/8.
PathPoint Cubic(const XBasePathPoint& a, const XBasePathPoint& b, double t) {
  const double u = 1 - t;
  return {u * u * u * a.p.x + 3 * u * u * t * a.out.x + 3 * u * t * t * b.in.x + t * t * t * b.p.x,
          u * u * u * a.p.y + 3 * u * u * t * a.out.y + 3 * u * t * t * b.in.y + t * t * t * b.p.y};
}

// A tolerance of 0 demands exactly equal coordinates. The callers use it where values are copied
// and a small tolerance where they are computed.
void ExpectPoint(const PathPoint& got, double x, double y, double tolerance, const char* what) {
  EXPECT_NEAR(got.x, x, tolerance) << what;
  EXPECT_NEAR(got.y, y, tolerance) << what;
}

}  // namespace

TEST(CustomBasePath, ConstructionCopyAndClassRecord) {
  XCustomBasePath empty;
  EXPECT_EQ(empty.GetCount(), 0);
  EXPECT_FALSE(empty.IsClosed());
  EXPECT_EQ(empty.GetTotalLength(), 0);
  EXPECT_STREQ(empty.GetClassInfo()->name, "XCustomBasePath");

  XCustomBasePath square = Square();
  // Measured before copying, so the 40 expected of the copy must have been carried over: the copy
  // is never measured itself.
  square.UpdateLengths();
  XCustomBasePath copy(square);
  EXPECT_EQ(copy.GetCount(), 5);
  EXPECT_TRUE(copy.IsClosed());
  EXPECT_EQ(copy.GetTotalLength(), 40);
  // The copy needs its own block; with a shared one, an edit of either path would show in the
  // other.
  EXPECT_NE(copy.itsPoints, square.itsPoints);
  EXPECT_TRUE(copy.IsEqual(&square));

  // Copying an empty path (or none) empties, opens and zeroes.
  copy.CopyFrom(&empty);
  EXPECT_EQ(copy.GetCount(), 0);
  EXPECT_FALSE(copy.IsClosed());
  EXPECT_EQ(copy.GetTotalLength(), 0);
  square.CopyFrom(nullptr);
  EXPECT_EQ(square.GetCount(), 0);
}

TEST(CustomBasePath, ACountFromOutsideIsLimitedToTheRecordsPresent) {
  // Two records in the block, five claimed.
  XCustomBasePath path(Block(Polyline({{0, 0}, {3, 4}})), 5, 0);
  // The path is given only a pointer, a count and a flag, so the two records present can be known
  // only from the block itself. This is why test records must come from NewBlock.
  EXPECT_EQ(path.GetCount(), 2);
  path.AdoptPoints(Block(Polyline({{0, 0}, {1, 0}, {2, 0}})), 40);
  EXPECT_EQ(path.GetCount(), 3);
  // A negative count gives an empty path even though the block holds a record.
  path.AdoptPoints(Block(Polyline({{0, 0}})), -1);
  EXPECT_EQ(path.GetCount(), 0);
  path.UpdateLengths();  // nothing to measure
  path.AdoptPoints(nullptr, 7);
  EXPECT_EQ(path.GetCount(), 0);
}

TEST(CustomBasePath, AppendPointRefusesTheSecondToLastAnchor) {
  XCustomBasePath path;
  // The first append to an empty path makes two equal records, so the path has a segment at once.
  // Later appends add one record each.
  ASSERT_TRUE(path.AppendPoint(5, 6));
  ASSERT_EQ(path.GetCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    const XBasePathPoint& r = path.itsPoints[i];
    ExpectPoint(r.p, 5, 6, 0, "anchor");
    ExpectPoint(r.in, 5, 6, 0, "in");
    ExpectPoint(r.out, 5, 6, 0, "out");
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.C, 0);
  }
  EXPECT_FALSE(path.IsClosed());
  // The first anchor is the second-to-last one.
  EXPECT_FALSE(path.AppendPoint(5, 6));
  EXPECT_EQ(path.GetCount(), 2);

  // Set on the last record to show that the next appended record takes over its width.
  path.itsPoints[1].width = 2.5;
  ASSERT_TRUE(path.AppendPoint(9, 9));
  EXPECT_EQ(path.GetCount(), 3);
  EXPECT_EQ(path.itsPoints[2].width, 2.5);
  EXPECT_FALSE(path.AppendPoint(5, 6));  // the second-to-last anchor again
  EXPECT_TRUE(path.AppendPoint(1, 1));
  EXPECT_EQ(path.GetCount(), 4);
}

TEST(CustomBasePath, LengthsOfAStraightTwoRecordPath) {
  XCustomBasePath path = MakePath(Polyline({{0, 0}, {3, 4}}));
  path.UpdateLengths();
  // Positions run from 0 at the first record to 1 at the last, whatever the length. The distance
  // itself, 5 for the 3-4-5 triangle, comes from GetTotalLength.
  EXPECT_EQ(path.GetPointPosition(0), 0);
  EXPECT_EQ(path.GetPointPosition(1), 1);
  EXPECT_DOUBLE_EQ(path.GetTotalLength(), 5);
  EXPECT_EQ(path.itsPoints[1].S, 1);
  EXPECT_DOUBLE_EQ(path.GetMaxSegmentLength(), 5);

  // Running positions are shares of the length.
  XCustomBasePath three = MakePath(Polyline({{0, 0}, {40, 0}, {100, 0}}));
  three.UpdateLengths();
  // The segments measure 40 and 60, so the middle record lies at 40 / 100 = 0.4 and the longest
  // segment is 60.
  EXPECT_DOUBLE_EQ(three.GetPointPosition(1), 0.4);
  EXPECT_DOUBLE_EQ(three.GetTotalLength(), 100);
  EXPECT_DOUBLE_EQ(three.GetMaxSegmentLength(), 60);
  // An index past the last record answers 0 instead of reading outside the block.
  EXPECT_EQ(three.GetPointPosition(7), 0);
}

TEST(CustomBasePath, APathOfNoLengthHasRisingPositions) {
  XCustomBasePath path = MakePath(Polyline({{2, 2}, {2, 2}, {2, 2}, {2, 2}}));
  path.UpdateLengths();
  EXPECT_EQ(path.GetTotalLength(), 0);
  // With a total of 0, shares of the length would be 0 / 0. The positions are spread evenly by
  // index instead, i / (count - 1), so they still rise from 0 to 1.
  const double expected[] = {0, 1.0 / 3, 2.0 / 3, 1};
  for (int32_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(path.GetPointPosition(i), expected[i]) << i;
}

TEST(CustomBasePath, BoundsOfTheFlattenedCurve) {
  // A hump from (0, 0) to (10, 0): its top is 7.5 at the middle, which the
  // polyline of an even step count meets.
  XCustomBasePath path = MakePath({Rec({0, 0}, {0, 0}, {0, 10}), Rec({10, 0}, {0, 10}, {0, 0})});
  double centre[2] = {-1, -1}, size[2] = {-1, -1};
  // GetBounds does not measure by itself: until UpdateLengths has run, the result covers no more
  // than the start anchor and the size is 0.
  path.GetBounds(centre, size);  // before measuring: no steps, only the start anchor
  EXPECT_EQ(size[0], 0);
  path.UpdateLengths();
  // Guards the exact numbers below. The height at t is 30t(1 - t), which reaches 7.5 only at t =
  // 0.5. An odd number of even steps would miss that point: three steps would see no more than
  // 20/3.
  ASSERT_EQ(path.itsPoints[1].S % 2, 0);
  path.GetBounds(centre, size);
  EXPECT_NEAR(centre[0], 5, 1e-12);
  // The results are a centre and full extents, not two corners: y runs from 0 to 7.5, which gives
  // centre 3.75 and size 7.5.
  EXPECT_NEAR(centre[1], 3.75, 1e-12);
  EXPECT_NEAR(size[0], 10, 1e-12);
  EXPECT_NEAR(size[1], 7.5, 1e-12);
  double again[2], againSize[2];
  path.GetBounds(again, againSize);
  EXPECT_EQ(again[0], centre[0]);
  EXPECT_EQ(againSize[1], size[1]);

  XCustomBasePath single = MakePath(Polyline({{4, 4}}));
  // Preset to 9 to prove that the call writes its results. A lone record gives zeros, not its own
  // anchor at (4, 4).
  centre[0] = size[0] = 9;
  single.GetBounds(centre, size);
  EXPECT_EQ(centre[0], 0);
  EXPECT_EQ(size[0], 0);
}

TEST(CustomBasePath, DeletePointRefusalsAndTheClosingPoint) {
  // A closed path of three records has only two distinct anchors, so each deletion is refused. An
  // open path is refused at two records.
  XCustomBasePath triangle = MakePath(Polyline({{0, 0}, {10, 0}, {0, 0}}), true);
  for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(triangle.DeletePoint(i)) << i;
  XCustomBasePath two = MakePath(Polyline({{0, 0}, {10, 0}}));
  EXPECT_FALSE(two.DeletePoint(0));
  EXPECT_FALSE(two.DeletePoint(1));
  XCustomBasePath open = MakePath(Polyline({{0, 0}, {10, 0}, {20, 0}}));
  EXPECT_FALSE(open.DeletePoint(-1));
  EXPECT_FALSE(open.DeletePoint(3));
  EXPECT_TRUE(open.DeletePoint(0));
  EXPECT_EQ(open.GetCount(), 2);
  EXPECT_EQ(open.itsPoints[0].p.x, 10);

  // Deleting the closing point of a square closes it again on its second
  // point.
  XCustomBasePath square = Square();
  // Gives the second record a recognisable in-handle, which must turn up on the new closing
  // record.
  square.itsPoints[1].in = {7, -1};
  ASSERT_TRUE(square.DeletePoint(0));
  // Both records at the seam go, leaving three. A copy of the new first anchor is then appended,
  // which makes four.
  ASSERT_EQ(square.GetCount(), 4);
  EXPECT_TRUE(square.IsClosed());
  const XBasePathPoint* r = square.itsPoints;
  ExpectPoint(r[0].p, 10, 0, 0, "first");
  ExpectPoint(r[2].p, 0, 10, 0, "third");
  ExpectPoint(r[3].p, 10, 0, 0, "closing anchor");
  ExpectPoint(r[3].in, 7, -1, 0, "closing in-handle copied");
  ExpectPoint(r[3].out, 10, 0, 0, "closing out-handle retracted");
  // The closing out-handle is retracted, and a retracted handle counts as a corner, so both ends
  // get 1.
  EXPECT_EQ(r[3].C, 1);
  EXPECT_EQ(r[0].C, 1);

  // When the remaining ends already meet, the path stays closed on them.
  XCustomBasePath loop = MakePath(Polyline({{0, 0}, {5, 5}, {10, 0}, {5, 5}, {0, 0}}), true);
  // This record becomes the first one after the deletion, and its 1 must also appear on the last
  // record, which shares its anchor.
  loop.itsPoints[1].C = 1;
  // Deleting the last record of a closed path removes the first as well, just as index 0 does. Of
  // five records, (5, 5), (10, 0) and (5, 5) remain, and nothing needs appending.
  ASSERT_TRUE(loop.DeletePoint(4));
  EXPECT_EQ(loop.GetCount(), 3);
  EXPECT_TRUE(loop.IsClosed());
  EXPECT_EQ(loop.itsPoints[2].C, 1);
}

TEST(CustomBasePath, InsertPointAtTheSeamAndAtTheStart) {
  XCustomBasePath square = Square();
  // An index names the segment that ends at that record, and the result is the index of the new
  // point. On a closed path index 0 stands for the segment ending at the last record, here from
  // (0, 10) to (0, 0).
  EXPECT_EQ(square.InsertPoint(0, 0.5), 4);  // the closing segment
  ASSERT_EQ(square.GetCount(), 6);
  ExpectPoint(square.itsPoints[4].p, 0, 5, 1e-12, "middle of the closing side");

  XCustomBasePath open = MakePath(Polyline({{0, 0}, {10, 0}, {20, 0}}));
  // An open path has no segment ending at record 0, so index 0 falls to the first segment.
  EXPECT_EQ(open.InsertPoint(0, 0.5), 1);
  ExpectPoint(open.itsPoints[1].p, 5, 0, 1e-12, "middle of the first segment");
  XCustomBasePath closedEnd = Square();
  EXPECT_EQ(closedEnd.InsertPoint(5, 0.5), 1);  // index = count: the first segment of a closed path
  XCustomBasePath openEnd = MakePath(Polyline({{0, 0}, {10, 0}, {20, 0}}));
  EXPECT_EQ(openEnd.InsertPoint(3, 0.5), 2);  // index = count: the last segment of an open path

  EXPECT_EQ(open.InsertPoint(-1, 0.5), -1);
  // The path has four records after the insertion above, so 4 would still be accepted as the count
  // and 5 is the first index refused.
  EXPECT_EQ(open.InsertPoint(5, 0.5), -1);
  // The split parameter has to lie between 0 and 1. A refused call returns -1.
  EXPECT_EQ(open.InsertPoint(1, 1.5), -1);
  XCustomBasePath lone = MakePath(Polyline({{0, 0}}));
  EXPECT_EQ(lone.InsertPoint(0, 0.5), -1);
  XCustomBasePath none;
  EXPECT_EQ(none.InsertPoint(0, 0.5), -1);
}

TEST(CustomBasePath, InsertAndSubdivideKeepTheCurve) {
  // Pseudo-random smooth and cornered paths; every sample of the old curve
  // lies on the new one at the split parameter.
  uint32_t seed = 12345;
  auto next = [&]() {
    // Unsigned arithmetic wraps modulo 2^32 by definition, and the seed is fixed, so a failing
    // trial can be repeated.
    seed = seed * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, so the quotient lies in [0, 1) and the result in [-100,
    // 100).
    return (seed >> 8) / double(1 << 24) * 200 - 100;
  };
  for (int32_t trial = 0; trial < 20; ++trial) {
    std::vector<XBasePathPoint> records;
    const int32_t n = 2 + trial % 5;
    // The width is the index i, so neighbouring records differ and the interpolation of widths can
    // be checked.
    for (int32_t i = 0; i < n; ++i)
      records.push_back(Rec({next(), next()}, {next() / 4, next() / 4}, {next() / 4, next() / 4}, i));
    const bool closed = trial % 2 == 1;
    // The closing record repeats the first anchor exactly but has an in-handle of its own, so the
    // closing segment is curved too.
    if (closed) records.push_back(Rec({records[0].p.x, records[0].p.y}, {next() / 4, next() / 4}));

    const std::vector<XBasePathPoint> old = records;
    const int32_t count = static_cast<int32_t>(old.size());
    // Ranges from 1 to count - 1, so it always names an existing segment. In trial 1 there are
    // four records, which gives 1 + 1 % 3 = 2.
    const int32_t segment = 1 + trial % (count - 1);
    // Runs from 0.15 to 0.78. Staying clear of 0 and 1 keeps the divisions by t0 and 1 - t0 below
    // valid.
    const double t0 = 0.15 + 0.07 * (trial % 10);
    XCustomBasePath inserted = MakePath(records, closed);
    ASSERT_EQ(inserted.InsertPoint(segment, t0), segment);
    ASSERT_EQ(inserted.GetCount(), count + 1);
    XCustomBasePath halved = MakePath(records, closed);
    ASSERT_TRUE(halved.SubdivideAll());
    // Each of the count - 1 segments gains one middle record: count + (count - 1).
    ASSERT_EQ(halved.GetCount(), 2 * count - 1);

    for (int32_t s = 1; s < count; ++s) {
      for (int32_t k = 0; k <= 20; ++k) {
        const double t = k / 20.0;
        // Splitting a cubic leaves the same curve with its parameter rescaled linearly, so old and
        // new can be compared point by point and not just as shapes.
        const PathPoint want = Cubic(old[s - 1], old[s], t);
        PathPoint got;
        if (s < segment) {
          got = Cubic(inserted.itsPoints[s - 1], inserted.itsPoints[s], t);
        } else if (s > segment) {
          // Records behind the split have moved up by one, so old segment s now ends at record s +
          // 1.
          got = Cubic(inserted.itsPoints[s], inserted.itsPoints[s + 1], t);
        } else if (t <= t0) {
          // The first part covers 0 to t0 of the old segment, stretched to 0 to 1: with t0 = 0.3,
          // the old t = 0.15 becomes 0.5.
          got = Cubic(inserted.itsPoints[s - 1], inserted.itsPoints[s], t / t0);
        } else {
          got = Cubic(inserted.itsPoints[s], inserted.itsPoints[s + 1], (t - t0) / (1 - t0));
        }
        ExpectPoint(got, want.x, want.y, 1e-9, "insert");
        // Old segment s became the halves starting at records 2(s - 1) and 2(s - 1) + 1. For s = 2
        // and t = 0.75, h is 3 and the parameter within that half is 0.5.
        const int32_t h = 2 * (s - 1) + (t <= 0.5 ? 0 : 1);
        got = Cubic(halved.itsPoints[h], halved.itsPoints[h + 1], t <= 0.5 ? 2 * t : 2 * t - 1);
        ExpectPoint(got, want.x, want.y, 1e-9, "subdivide");
      }
    }
    // Widths: interpolated at the split, averaged in the middles.
    EXPECT_NEAR(inserted.itsPoints[segment].width,
                old[segment - 1].width + t0 * (old[segment].width - old[segment - 1].width), 1e-12);
    EXPECT_DOUBLE_EQ(halved.itsPoints[1].width, (old[0].width + old[1].width) / 2);
    // The two handles at a split point lie on one line in opposite directions, so the new record
    // is smooth.
    EXPECT_EQ(halved.itsPoints[1].C, 0);
  }
}

TEST(CustomBasePath, FindPointAtPositionNeverReportsTheFirst) {
  XCustomBasePath path = MakePath(Polyline({{0, 0}, {40, 0}, {100, 0}}));
  path.UpdateLengths();
  EXPECT_EQ(path.GetPointPosition(0), 0);
  // Record 0 does lie at position 0, yet it is not reported; -1 means that no record was found.
  EXPECT_EQ(path.FindPointAtPosition(0), -1);
  // Together with the next check this brackets the tolerance: a distance of 0.00005 from 0.4 still
  // matches, 0.0002 does not.
  EXPECT_EQ(path.FindPointAtPosition(0.40005), 1);
  EXPECT_EQ(path.FindPointAtPosition(0.4002), -1);
  EXPECT_EQ(path.FindPointAtPosition(1), 2);
  XCustomBasePath lone = MakePath(Polyline({{0, 0}}));
  EXPECT_EQ(lone.FindPointAtPosition(0), -1);
}

TEST(CustomBasePath, TheFirstAndLastRecordsOfAClosedPathAreOne) {
  XCustomBasePath square = Square();
  // Four different values written straight into the records, so the checks can tell which of the
  // two stored ends each handle is read from.
  square.itsPoints[0].in = {1, 1};
  square.itsPoints[4].in = {2, 2};
  square.itsPoints[0].out = {3, 3};
  square.itsPoints[4].out = {4, 4};
  XBasePathPoint r{};
  square.GetPoint(0, &r);
  ExpectPoint(r.in, 2, 2, 0, "point 0 reports the closing in-handle");
  ExpectPoint(r.out, 3, 3, 0, "and its own out-handle");
  square.GetPoint(4, &r);
  ExpectPoint(r.out, 3, 3, 0, "the closing point reports the first out-handle");

  // Setting either end must keep both seam records on one anchor, or the closed path would come
  // apart. The width is copied along too.
  XBasePathPoint moved = Rec({-1, -1}, {0, 1}, {1, 0}, 4);
  square.SetPoint(0, &moved);
  ExpectPoint(square.itsPoints[4].p, -1, -1, 0, "closing record moved along");
  EXPECT_EQ(square.itsPoints[4].width, 4);
  square.SetPoint(9, &moved);  // out of range: nothing

  XCustomBasePath open = MakePath(Polyline({{0, 0}, {1, 0}, {2, 0}}));
  open.SetPoint(0, &moved);
  // An open path has no seam, so its last record must stay where it was.
  EXPECT_EQ(open.itsPoints[2].p.x, 2);
}

TEST(CustomBasePath, KeepRange) {
  XCustomBasePath square = Square();
  square.itsPoints[1].in = {8, 1};
  square.itsPoints[3].out = {1, 8};
  // Both limits are included: records 1, 2 and 3 stay.
  ASSERT_TRUE(square.KeepRange(1, 3));
  EXPECT_EQ(square.GetCount(), 3);
  // The flag survives although the remaining ends, (10, 0) and (0, 10), do not meet. The outer
  // handles belonged to segments that are gone, so they are retracted.
  EXPECT_TRUE(square.IsClosed());
  ExpectPoint(square.itsPoints[0].in, 10, 0, 0, "first in-handle retracted");
  ExpectPoint(square.itsPoints[2].out, 0, 10, 0, "last out-handle retracted");

  XCustomBasePath open = MakePath(Polyline({{0, 0}, {1, 0}, {2, 0}}));
  // Refused are a negative start, a range of one record and an end past the last index 2. A
  // refusal leaves the path as it was.
  EXPECT_FALSE(open.KeepRange(-1, 1));
  EXPECT_FALSE(open.KeepRange(1, 1));
  EXPECT_FALSE(open.KeepRange(0, 3));
  EXPECT_EQ(open.GetCount(), 3);
}

TEST(CustomBasePath, RemoveDuplicatePointsMergesAndClosesOnMeetingEnds) {
  // An open path whose ends meet, with a doubled corner on the way.
  XCustomBasePath path = MakePath({Rec({0, 0}, {0, 0}, {2, 0}), Rec({10, 0}, {-2, 0}, {0, 0}),
                                   Rec({10, 1e-11}, {0, 0}, {0, 3}, 7), Rec({0, 0}, {0, 1}, {0, 0})});
  // Records 1 and 2 lie 1e-11 apart and become one. It keeps the earlier in-handle and takes
  // anchor, out-handle and width from the later record, so the curve on both sides is preserved.
  path.RemoveDuplicatePoints();
  ASSERT_EQ(path.GetCount(), 3);
  EXPECT_TRUE(path.IsClosed());
  const XBasePathPoint& merged = path.itsPoints[1];
  ExpectPoint(merged.p, 10, 1e-11, 0, "later anchor");
  ExpectPoint(merged.in, 8, 0, 0, "own in-handle");
  ExpectPoint(merged.out, 10, 3 + 1e-11, 0, "later out-handle");
  EXPECT_EQ(merged.width, 7);
  EXPECT_EQ(merged.C, 1);  // its handles are not opposite
  // At the seam the path arrives from (0, 1) and leaves towards (2, 0), a bend, so both ends are
  // marked.
  EXPECT_EQ(path.itsPoints[0].C, 1);
  EXPECT_EQ(path.itsPoints[2].C, 1);

  // Ends apart: open, even when it was closed.
  XCustomBasePath apart = MakePath(Polyline({{0, 0}, {1, 0}, {2, 0}}), true);
  // The closed flag is decided anew from the ends, so the flag passed in does not survive here.
  apart.RemoveDuplicatePoints();
  EXPECT_FALSE(apart.IsClosed());
}

TEST(CustomBasePath, CornerRule) {
  struct Case {
    P in, out;
    int32_t corner;
  };
  // Smooth requires two handles of real length pointing in opposite directions. The bend of 1e-3
  // over a length of 2, about 0.0005 radians, is already too much. The 5e-11 handle points the
  // right way but is treated as retracted.
  const Case cases[] = {
      {{-1, 0}, {2, 0}, 0},      // opposite handles: smooth
      {{-1, 0}, {2, 1e-3}, 1},   // a bend
      {{0, 0}, {2, 0}, 1},       // a retracted handle
      {{-1, 0}, {5e-11, 0}, 1},  // shorter than 1e-10
      {{1, 0}, {-1, 0}, 0},      // the other way round
  };
  for (const Case& c : cases) {
    // Starts from 7, which is neither result, so a call that left the value alone would fail.
    XBasePathPoint r = Rec({3, 4}, c.in, c.out, 0, 7);
    // For an inner point both arguments are the same record. For the seam of a closed path they
    // are the last and the first, as in the pair below.
    UpdatePointSmoothness(&r, &r);
    EXPECT_EQ(r.C, c.corner) << c.in.x << "," << c.in.y << " / " << c.out.x << "," << c.out.y;
  }
  // A pair: the in-handle of the first against the out-handle of the second.
  XBasePathPoint last = Rec({0, 0}, {-1, 0}), first = Rec({0, 0}, {}, {3, 0});
  UpdatePointSmoothness(&last, &first);
  EXPECT_EQ(last.C, 0);
  EXPECT_EQ(first.C, 0);
  XBasePathPoint a = Rec({0, 0}, {}, {}, 0, 1), b = Rec({0, 0});
  EXPECT_TRUE(MergeCoincidentPointFlags(&a, &b));
  EXPECT_EQ(b.C, 1);
  XBasePathPoint c = Rec({0, 1e-12});
  // An anchor 1e-12 away does not count as coincident here, although RemoveDuplicatePoints merges
  // records that are 1e-11 apart.
  EXPECT_FALSE(MergeCoincidentPointFlags(&a, &c));
}

TEST(CustomBasePath, IsEqualComparesShapeAndCornersOnly) {
  XCustomBasePath a = Square();
  XCustomBasePath b = Square();
  b.itsPoints[2].width = 9;
  b.itsPoints[2].T = 0.3;
  b.itsPoints[2].S = 17;
  EXPECT_TRUE(a.IsEqual(&b));
  b.itsPoints[2].C = 1;
  EXPECT_FALSE(a.IsEqual(&b));
  // Restored so that the next mismatch can come only from the in-handle.
  b.itsPoints[2].C = 0;
  b.itsPoints[4].in.x = 1e-9;
  EXPECT_FALSE(a.IsEqual(&b));
  EXPECT_FALSE(a.IsEqual(nullptr));
  // The same five records as in a; only the closed flag differs.
  XCustomBasePath open = MakePath(Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
  EXPECT_FALSE(a.IsEqual(&open));
  XCustomBasePath e1, e2;
  EXPECT_TRUE(e1.IsEqual(&e2));
}

TEST(CustomBasePath, TheTwoClosings) {
  XCustomBasePath open = MakePath({Rec({0, 0}, {}, {}, 3, 1), Rec({10, 0}), Rec({10, 10}, {0, -2}, {1, 1})});
  ASSERT_TRUE(open.CloseByAppending());
  // The closing record takes anchor, width and C from the first record. The last out-handle, which
  // stood at (11, 11), is retracted so that the new segment runs straight.
  ASSERT_EQ(open.GetCount(), 4);
  EXPECT_TRUE(open.IsClosed());
  ExpectPoint(open.itsPoints[3].p, 0, 0, 0, "closing record on the first anchor");
  EXPECT_EQ(open.itsPoints[3].width, 3);
  EXPECT_EQ(open.itsPoints[3].C, 1);
  ExpectPoint(open.itsPoints[2].out, 10, 10, 0, "straight closing segment");
  // Ends that meet: closed, nothing appended.
  EXPECT_FALSE(open.CloseByAppending());
  EXPECT_EQ(open.GetCount(), 4);
  XCustomBasePath meeting = MakePath(Polyline({{0, 0}, {10, 0}, {0, 0}}));
  // The result tells whether a record was appended, not whether the path is closed: here it is
  // false and the path is closed all the same.
  EXPECT_FALSE(meeting.CloseByAppending());
  EXPECT_TRUE(meeting.IsClosed());
  XCustomBasePath none;
  EXPECT_FALSE(none.CloseByAppending());

  XCustomBasePath snapped =
      MakePath({Rec({0, 0}, {}, {2, 0}, 5), Rec({10, 0}), Rec({1, 1}, {-1, 0}, {1, 0})});
  snapped.CloseBySnapping();
  EXPECT_TRUE(snapped.IsClosed());
  EXPECT_EQ(snapped.GetCount(), 3);
  // The handle stood at (0, 1). It does not keep its offset when the last record is snapped but is
  // retracted onto the first anchor, which is why both ends then count as corners.
  ExpectPoint(snapped.itsPoints[2].in, 0, 0, 0, "snapped in-handle");
  EXPECT_EQ(snapped.itsPoints[2].width, 5);
  EXPECT_EQ(snapped.itsPoints[2].C, 1);
  EXPECT_EQ(snapped.itsPoints[0].C, 1);
  XCustomBasePath two = MakePath(Polyline({{0, 0}, {1, 0}}));
  // With only two records the call does nothing.
  two.CloseBySnapping();
  EXPECT_FALSE(two.IsClosed());
}

TEST(CustomBasePath, CopyPointOffsetAndWidths) {
  XCustomBasePath path = MakePath({Rec({0, 0}, {1, 1}, {2, 2}, 1), Rec({5, 5}, {1, 0}, {0, 1}, 4)});
  // The target comes first and the source second: record 0 takes the anchor and width of record 1,
  // but not its handles, which stood at (6, 5) and (5, 6).
  path.CopyPoint(0, 1);
  ExpectPoint(path.itsPoints[0].in, 5, 5, 0, "handles retracted on the copied anchor");
  EXPECT_EQ(path.itsPoints[0].width, 4);
  path.CopyPoint(-1, 1);  // ignored
  path.CopyPoint(0, 2);   // ignored
  EXPECT_EQ(path.GetMaxPointWidth(), 4);
  // Handles are stored as absolute points, so they must move with their anchors: (5, 6) becomes
  // (6, 5).
  path.Offset(1, -1);
  ExpectPoint(path.itsPoints[1].out, 6, 5, 0, "offset out-handle");
  XCustomBasePath none;
  EXPECT_EQ(none.GetMaxPointWidth(), 0);
}

TEST(CustomBasePath, SegmentParameterForAnArcLengthFraction) {
  // Handles at the thirds: the parameter is the fraction.
  XCustomBasePath even = MakePath({Rec({0, 0}, {}, {10, 0}), Rec({30, 0}, {-10, 0}, {})});
  EXPECT_NEAR(even.GetSegmentParameterAt(1, 0.3), 0.3, 1e-9);
  // Retracted handles: the curve runs 3t^2 - 2t^3 of the way at t.
  XCustomBasePath line = MakePath(Polyline({{0, 0}, {10, 0}}));
  // The inverse of 3t^2 - 2t^3, traced at t = 0.2: 0.12 - 0.016 = 0.104.
  EXPECT_NEAR(line.GetSegmentParameterAt(1, 0.104), 0.2, 1e-9);
  EXPECT_NEAR(line.GetSegmentParameterAt(1, 0.5), 0.5, 1e-9);
  // UpdateLengths was never called on this path, so the search must have measured it by itself,
  // unlike GetBounds.
  EXPECT_EQ(line.itsPoints[1].S, 1);  // measured
  EXPECT_EQ(line.GetSegmentParameterAt(5, 0.5), 0);
  XCustomBasePath flat = MakePath(Polyline({{1, 1}, {1, 1}}));
  // A segment without length has no fraction to search for, so the answer is 0, the same as for an
  // index out of range.
  EXPECT_EQ(flat.GetSegmentParameterAt(1, 0.5), 0);
}
