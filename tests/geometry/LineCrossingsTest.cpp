// Crossings of paths with a line: roots per monotone piece, the kinds of
// crossings and touches, the joint and seam rules, the limits, merging of
// records, and answers (not hangs or NaN) for degenerate and huge input.
// Expected roots are worked out by hand from the cubic's coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/MemBlock.h"
#include "geometry/CurveData.h"
#include "geometry/KernelServices.h"
#include "geometry/LineCrossings.h"
#include "geometry/SplinePoints.h"
#include "tests/geometry/FakeServices.h"
#include "tests/geometry/GeometryTestSupport.h"

namespace {

using geometry_test::Cubic;
using geometry_test::Fill;
using geometry_test::FillPolyline;
using geometry_test::Line;

struct Found {
  int32_t segment;
  double t;
  int32_t kind;
  int32_t line;
};

// The records of the curve with the line, as a vector (bounds computed as
// callers do).
std::vector<Found> Crossings(CurveDataObject& curve, PathPoint a, PathPoint b, bool limitStart = false,
                             bool limitEnd = false, int32_t* stopped = nullptr,
                             const CDocument* document = nullptr) {
  curve.ComputeControlBounds(nullptr);
  IntersectionRecord* records = nullptr;
  int32_t count = -1;
  const int32_t answer =
      curve.FindIntersections(&records, &count, a, b, 7, limitStart, limitEnd, document != nullptr, document);
  if (stopped) *stopped = answer;
  std::vector<Found> out;
  for (int32_t i = 0; i < count; ++i) {
    EXPECT_EQ(records[i].count, 1);
    out.push_back({records[i].segment, records[i].t, records[i].kind, records[i].line});
  }
  DisposeBlock(records);
  return out;
}

const PathPoint kLeft{-10, 0}, kRight{10, 0};  // the x axis, positive side above

class LineCrossingsTest : public ::testing::Test {
 protected:
  void SetUp() override { geometry_test::InstallFakeServices(); }
};

TEST_F(LineCrossingsTest, TouchesCountOnlyAtSegmentEnds) {
  struct Case {
    const char* what;
    PathSegment segment;
    std::vector<Found> expected;
  };
  const Case cases[] = {
      // y = 3 (2t - 1)^2: a parabola touching from above at t = 0.5.
      {"parabola touch inside", Cubic({0, 3}, {1, -1}, {2, -1}, {3, 3}), {}},
      // y = 4t^3 - 3t + 1 = (2t - 1)^2 (t + 1): a cubic touching at t = 0.5.
      {"cubic touch inside", Cubic({0, 1}, {1, 0}, {2, -1}, {3, 2}), {}},
      // y = 3 (1 - t)^2 arrives at the line tangentially at its end.
      {"touch at the end", Cubic({0, 3}, {1, 1}, {2, 0}, {3, 0}), {{0, 1, kTouchFromPositive, 7}}},
      // The mirror image touches from below.
      {"touch at the start", Cubic({0, 0}, {1, 0}, {2, -1}, {3, -3}), {{0, 0, kTouchFromNegative, 7}}},
      // y = 20t^3 - 30t^2 + 12t - 1 = (t - 0.5)(20t^2 - 20t + 2): three
      // crossings, handles collinear with the ends.
      {"collinear handles, three roots",
       Cubic({0, -1}, {0, 3}, {0, -3}, {0, 1}),
       {{0, 0.5 - std::sqrt(240.0) / 40, kCrossingUp, 7},
        {0, 0.5, kCrossingDown, 7},
        {0, 0.5 + std::sqrt(240.0) / 40, kCrossingUp, 7}}},
      {"all four points equal on the line", Cubic({1, 0}, {1, 0}, {1, 0}, {1, 0}), {}},
      {"all four points equal off the line", Cubic({1, 2}, {1, 2}, {1, 2}, {1, 2}), {}},
      {"lying along the line", Line({-1, 0}, {4, 0}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurveDataObject curve;
    Fill(curve, {c.segment});
    const std::vector<Found> found = Crossings(curve, kLeft, kRight);
    ASSERT_EQ(found.size(), c.expected.size());
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].segment, c.expected[i].segment);
      EXPECT_NEAR(found[i].t, c.expected[i].t, 1e-9);
      EXPECT_EQ(found[i].kind, c.expected[i].kind);
      EXPECT_EQ(found[i].line, 7);
    }
  }
}

TEST_F(LineCrossingsTest, AJointOnTheLineGivesOneRecordOrNone) {
  // Rising through the joint: the record at t = 1 of the first segment goes,
  // one is made at t = 0 of the second.
  CurveDataObject through;
  FillPolyline(through, {{0, -2}, {1, 0}, {2, 2}});
  const std::vector<Found> one = Crossings(through, kLeft, kRight);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].segment, 1);
  EXPECT_EQ(one[0].t, 0);
  EXPECT_EQ(one[0].kind, kCrossingUp);

  // A V on the line: falling in, rising out.
  CurveDataObject vee;
  FillPolyline(vee, {{0, 2}, {1, 0}, {2, 2}});
  EXPECT_TRUE(Crossings(vee, kLeft, kRight).empty());

  // A tangential arrival from below and a rising departure cross once.
  CurveDataObject tangent;
  Fill(tangent, {Cubic({-3, -3}, {-2, -1}, {-1, 0}, {0, 0}), Line({0, 0}, {2, 2})});
  const std::vector<Found> t = Crossings(tangent, kLeft, kRight);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].segment, 1);
  EXPECT_EQ(t[0].kind, kCrossingUp);

  // Each joint rule by hand: earlier, later, combined.
  const int32_t table[][3] = {{-1, 1, 0},  {1, -1, 0},  {-2, 2, 1}, {-2, 1, 1},  {-2, -2, 0},  {-2, -1, 0},
                              {2, -2, -1}, {2, -1, -1}, {2, 2, 0},  {2, 1, 0},   {-1, -2, -1}, {1, -2, 0},
                              {1, 2, 1},   {-1, 2, 0},  {1, 1, 1},  {-1, -1, -1}};
  for (const auto& row : table) {
    EXPECT_EQ(CombineJointCrossings(row[0], row[1]), row[2]) << row[0] << " then " << row[1];
  }
}

TEST_F(LineCrossingsTest, TheSeamOfAClosedPathIsAJoint) {
  // A closed square; the diagonal y = x passes through its corners (2,2)
  // (rising through, at a joint) and (0,0) (falling through, at the seam).
  CurveDataObject square;
  FillPolyline(square, {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
  square.SetClosed(1);
  const std::vector<Found> corners = Crossings(square, {-5, -5}, {5, 5});
  ASSERT_EQ(corners.size(), 2u);
  EXPECT_EQ(corners[0].segment, 0);
  EXPECT_EQ(corners[0].t, 0);
  EXPECT_EQ(corners[0].kind, kCrossingDown);
  EXPECT_EQ(corners[1].segment, 2);
  EXPECT_EQ(corners[1].t, 0);
  EXPECT_EQ(corners[1].kind, kCrossingUp);

  // The line y = -x touches the square only at its start corner.
  EXPECT_TRUE(Crossings(square, {-5, 5}, {5, -5}).empty());

  // Open, the same square keeps both ends.
  square.SetClosed(0);
  EXPECT_EQ(Crossings(square, {-5, -5}, {5, 5}).size(), 3u);

  // A closed path arriving at its seam tangentially from below, turning
  // back there and leaving tangentially upwards, crosses at the seam; it
  // crosses once more where it comes down, so the count stays even.
  CurveDataObject cusp;
  Fill(cusp, {Cubic({0, 0}, {1, 0}, {2, 3}, {3, 3}), Line({3, 3}, {3, -3}),
              Cubic({3, -3}, {2, -3}, {1, 0}, {0, 0})});
  cusp.SetClosed(1);
  const std::vector<Found> seam = Crossings(cusp, kLeft, kRight);
  ASSERT_EQ(seam.size(), 2u);
  EXPECT_EQ(seam[0].segment, 0);
  EXPECT_EQ(seam[0].t, 0);
  EXPECT_EQ(seam[0].kind, kCrossingUp);
  EXPECT_EQ(seam[1].segment, 1);
  EXPECT_NEAR(seam[1].t, 0.5, 1e-12);
  EXPECT_EQ(seam[1].kind, kCrossingDown);
}

TEST_F(LineCrossingsTest, LimitsDropRootsBeyondTheLineEnds) {
  const PathPoint a{0, 0}, b{10, 0};
  struct Case {
    double x;
    bool limitStart, limitEnd;
    size_t expected;
  };
  const Case cases[] = {
      {10 + 1e-11, false, true, 1}, {10.5, false, true, 0}, {10.5, false, false, 1},
      {-1e-11, true, false, 1},     {-0.5, true, false, 0}, {-0.5, false, true, 1},
  };
  for (const Case& c : cases) {
    CurveDataObject vertical;
    Fill(vertical, {Line({c.x, -1}, {c.x, 1})});
    EXPECT_EQ(Crossings(vertical, a, b, c.limitStart, c.limitEnd).size(), c.expected) << c.x;
  }
}

TEST_F(LineCrossingsTest, HugeAndBrokenCoordinatesGiveAnswers) {
  // Near 1e15 the doubles are 0.125 apart: no value comes within 1e-10 of 0
  // and the bisection ends when its interval stops shrinking.
  CurveDataObject far;
  Fill(far, {Line({1e15, 1e15 - 1}, {1e15, 1e15 + 1})});
  std::vector<Found> found = Crossings(far, {1e15 - 10, 1e15}, {1e15 + 10, 1e15});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0].t, 0.5, 1e-6);

  CurveDataObject wild;
  Fill(wild, {Cubic({0, -1e15}, {1, 3e15}, {2, -3e15}, {3, 1e15})});
  found = Crossings(wild, kLeft, kRight);
  ASSERT_EQ(found.size(), 3u);
  for (const Found& f : found) {
    EXPECT_TRUE(std::isfinite(f.t));
    EXPECT_GE(f.t, 0);
    EXPECT_LE(f.t, 1);
  }
  EXPECT_LT(found[0].t, found[1].t);
  EXPECT_LT(found[1].t, found[2].t);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  CurveDataObject broken;
  Fill(broken, {Cubic({0, -1}, {nan, 0}, {1, 0}, {1, 1}), Line({1, 1}, {2, -1})});
  found = Crossings(broken, kLeft, kRight);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].segment, 1);

  // A line of no length has no direction: nothing crosses it.
  CurveDataObject plain;
  Fill(plain, {Line({0, -1}, {0, 1})});
  EXPECT_TRUE(Crossings(plain, {0, 0}, {0, 0}).empty());
}

TEST_F(LineCrossingsTest, NothingWithoutControlBoundsAndTheStopFlagIsReported) {
  CurveDataObject curve;
  FillPolyline(curve, {{0, -1}, {0, 1}, {1, -1}});
  IntersectionRecord* records = nullptr;
  int32_t count = -1;
  // The control bounds were never computed: nothing, outputs untouched.
  EXPECT_EQ(curve.FindIntersections(&records, &count, kLeft, kRight, 0, false, false, false, nullptr), 0);
  EXPECT_EQ(records, nullptr);
  EXPECT_EQ(count, -1);

  static char stopping;
  const CDocument* document = reinterpret_cast<const CDocument*>(&stopping);
  KernelServices s;
  s.IsStopRequested = [](const CDocument* d) { return d == reinterpret_cast<const CDocument*>(&stopping); };
  InstallKernelServices(s);
  int32_t stopped = 0;
  // The search runs to its end even so.
  EXPECT_EQ(Crossings(curve, kLeft, kRight, false, false, &stopped, document).size(), 2u);
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(Crossings(curve, kLeft, kRight, false, false, &stopped, nullptr).size(), 2u);
  EXPECT_EQ(stopped, 0);
}

TEST_F(LineCrossingsTest, RecordsMergeByPlaceAndCancelWhenTheirKindsDiffer) {
  auto make = [](std::vector<IntersectionRecord> v) {
    auto* block =
        static_cast<IntersectionRecord*>(NewBlock(int64_t(v.size()) * int64_t(sizeof(IntersectionRecord))));
    for (size_t i = 0; i < v.size(); ++i) block[i] = v[i];
    return block;
  };
  IntersectionRecord* array = nullptr;
  int32_t count = 0;
  IntersectionRecord* first = make({{0, 1, 1, 0, 0.25}, {0, -1, 1, 2, 0.5}, {0, 1, 1, 3, 0.1}});
  SplinePoints::AddIntersections(&array, &count, first, 3);
  IntersectionRecord* second =
      make({{1, 1, 1, 0, 0.25}, {1, 1, 1, 0, 0.75}, {1, -1, 1, 1, 0.0}, {1, 1, 1, 2, 0.5}});
  SplinePoints::AddIntersections(&array, &count, second, 4);
  SplinePoints::AddIntersections(&array, &count, nullptr, 2);
  SplinePoints::AddIntersections(&array, &count, second, 0);
  ASSERT_EQ(count, 4);
  // (0, 0.25) merged with multiplicity 2; (2, 0.5) cancelled.
  EXPECT_EQ(array[0].segment, 0);
  EXPECT_EQ(array[0].t, 0.25);
  EXPECT_EQ(array[0].count, 2);
  EXPECT_EQ(array[1].segment, 0);
  EXPECT_EQ(array[1].t, 0.75);
  EXPECT_EQ(array[2].segment, 1);
  EXPECT_EQ(array[3].segment, 3);
  DisposeBlock(array);
  DisposeBlock(first);
  DisposeBlock(second);
}

TEST_F(LineCrossingsTest, LineCrossingOnASegmentAndOrientation) {
  SplinePoints path(nullptr, 0, 0, nullptr);
  PathSegment s = Line({0, 0}, {10, 10});
  PrepareSegment(&s, nullptr, nullptr, nullptr, nullptr);
  const double t = path.FindLineCrossingOnSegment(&s, {0, 8}, {8, 0}, 0, 1);
  EXPECT_NEAR(t, 0.4, 1e-3);
  EXPECT_EQ(path.FindLineCrossingOnSegment(&s, {20, 0}, {30, 10}, 0, 1), -1);

  EXPECT_EQ(SplinePoints::Orientation({0, 0}, {1, 0}, {0, 1}), 1);
  EXPECT_EQ(SplinePoints::Orientation({0, 0}, {1, 0}, {0, -1}), -1);
  EXPECT_EQ(SplinePoints::Orientation({0, 0}, {1, 0}, {5, 0}), 0);
  // A rotation of the arguments keeps the sign; a swap turns it.
  EXPECT_EQ(SplinePoints::Orientation({1, 0}, {0, 1}, {0, 0}), 1);
  EXPECT_EQ(SplinePoints::Orientation({1, 0}, {0, 0}, {0, 1}), -1);
}

}  // namespace
