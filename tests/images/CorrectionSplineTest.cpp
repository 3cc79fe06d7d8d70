// The tone curve: evaluation by kind, the natural spline against an
// independent solve, editing, and the text record written and read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/ScaledNumbers.h"
#include "foundation/StringHandler.h"
#include "images/CorrectionSpline.h"
#include "tests/images/ImageTestSupport.h"

namespace {

using imagetest::MemoryReader;
using imagetest::MemoryWriter;

// The pairs alternate x and y, and SetPoints is given the number of doubles, not of points: {0,
// 0.2, 0.5, 0.7, 1, 1} passes 6 and makes three points.
XCorrectionSpline Curve(const std::vector<double>& pairs) {
  XCorrectionSpline curve;
  curve.SetPoints(pairs.data(), int32_t(pairs.size()));
  return curve;
}

// Second derivatives of the natural cubic spline by the usual system
//   h[i-1] M[i-1] + 2 (h[i-1] + h[i]) M[i] + h[i] M[i+1] = 6 (s[i] - s[i-1]),
// M[0] = M[n-1] = 0, solved as a dense system with partial pivoting.
std::vector<double> NaturalSecondDerivatives(const std::vector<double>& x, const std::vector<double>& y) {
  const size_t n = x.size();
  // Each row holds the coefficients of one equation and, in the extra column n, its right side.
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
  // The first and last rows say M = 0: a one on the diagonal and a right side left at zero. At
  // least one point is needed, since n - 1 would wrap around for an empty x.
  a[0][0] = 1;
  a[n - 1][n - 1] = 1;
  for (size_t i = 1; i + 1 < n; ++i) {
    const double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
    a[i][i - 1] = h0;
    a[i][i] = 2 * (h0 + h1);
    a[i][i + 1] = h1;
    a[i][n] = 6 * ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0);
  }
  // Gauss-Jordan elimination clears each column above and below the pivot, so the matrix ends up
  // diagonal and no back substitution is needed.
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < n; ++r) {
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    }
    std::swap(a[col], a[pivot]);
    for (size_t r = 0; r < n; ++r) {
      if (r == col) continue;
      // The factor is taken before the inner loop, because that loop's first pass sets a[r][col]
      // to about zero. Columns left of col are already cleared in the pivot row and can be
      // skipped.
      const double f = a[r][col] / a[col][col];
      for (size_t c = col; c <= n; ++c) a[r][c] -= f * a[col][c];
    }
  }
  std::vector<double> m(n);
  for (size_t i = 0; i < n; ++i) m[i] = a[i][n] / a[i][i];
  return m;
}

// The spline in power form on the interval of x.
double SplineAt(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& m,
                double t) {
  // A t on an inner knot belongs to the interval on its right. The search stops at the last
  // interval, so t = 1 is evaluated there and x[i + 1] stays in range.
  size_t i = 0;
  while (i + 2 < x.size() && t >= x[i + 1]) ++i;
  const double h = x[i + 1] - x[i], d = t - x[i];
  // The first derivative at the left knot: the chord's slope less the part the curvature adds.
  // With it the cubic meets y[i + 1] exactly at d = h.
  const double slope = (y[i + 1] - y[i]) / h - h * (2 * m[i] + m[i + 1]) / 6;
  return y[i] + slope * d + m[i] / 2 * d * d + (m[i + 1] - m[i]) / (6 * h) * d * d * d;
}

TEST(CorrectionSpline, NewCurveIsTheIdentityClampedAndNeverWritten) {
  XCorrectionSpline curve;
  // The argument 1 asks for the neutral curve y = x; the test of presets below covers the other
  // kind, 0.
  EXPECT_TRUE(curve.IsIdentity(1, false));
  for (double x : {0.0, 0.1, 0.37, 0.5, 0.99, 1.0}) EXPECT_NEAR(curve.Evaluate(x), x, 1e-15) << x;
  EXPECT_EQ(curve.Evaluate(-0.5), 0);
  EXPECT_EQ(curve.Evaluate(1.5), 1);
  MemoryWriter out;
  // A neutral curve leaves no trace in the text, not even its key. One changed setting is enough
  // to have the record written, as the forced minimum shows in the byte-for-byte test.
  WriteCorrectionSpline(&out.stream, "%Screen_CorrectionSpline:", &curve);
  EXPECT_EQ(out.Text(), "");
}

TEST(CorrectionSpline, NaturalSplineMatchesAnIndependentSolve) {
  const std::vector<double> x = {0, 0.2, 0.45, 0.7, 0.85, 1};
  const std::vector<double> y = {0, 0.5, 0.3, 0.9, 0.6, 1};
  std::vector<double> pairs;
  for (size_t i = 0; i < x.size(); ++i) pairs.insert(pairs.end(), {x[i], y[i]});
  const XCorrectionSpline curve = Curve(pairs);
  const std::vector<double> m = NaturalSecondDerivatives(x, y);
  ASSERT_EQ(curve.GetPointCount(), 6);
  for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(curve.GetPoints()[i].secondDerivative, m[i], 1e-12) << i;
  // The ends are compared exactly, not within a tolerance: a natural spline has no curvature there
  // by definition.
  EXPECT_EQ(curve.GetPoints().front().secondDerivative, 0);
  EXPECT_EQ(curve.GetPoints().back().secondDerivative, 0);
  // The step is 1/32, exact in binary, so the sum gathers no error and the 33rd sample is exactly
  // t = 1.
  for (double t = 0; t <= 1; t += 0.03125) {
    // A cubic may swing past its points, so the reference is clamped to 0..1 as Evaluate clamps
    // its result.
    const double expected = std::clamp(SplineAt(x, y, m, t), 0.0, 1.0);
    EXPECT_NEAR(curve.Evaluate(t), expected, 1e-12) << t;
  }
}

TEST(CorrectionSpline, StepPolylineCutOffScaleAndMinimum) {
  // A step holds the y of the last point at or before x: 0.3 still gives 0.2, while 0.5 itself
  // already gives 0.7.
  XCorrectionSpline step = Curve({0, 0.2, 0.5, 0.7, 1, 1});
  step.CurveType = kCurveStep;
  EXPECT_DOUBLE_EQ(step.Evaluate(0.3), 0.2);
  EXPECT_DOUBLE_EQ(step.Evaluate(0.5), 0.7);
  EXPECT_DOUBLE_EQ(step.Evaluate(1), 1);

  // Straight lines between points: 0.25 is halfway from 0.2 to 0.7, hence 0.45, and 0.75 is
  // halfway from 0.7 to 1, hence 0.85.
  XCorrectionSpline line = Curve({0, 0.2, 0.5, 0.7, 1, 1});
  line.CurveType = kCurvePolyline;
  EXPECT_DOUBLE_EQ(line.Evaluate(0.25), 0.45);
  EXPECT_DOUBLE_EQ(line.Evaluate(0.75), 0.85);

  // The cut-off includes its own value: x = 0.1 gives 0, and just above it the curve is back at
  // its normal height without a ramp.
  XCorrectionSpline cut;
  cut.ZeroToZero = 1;
  cut.ZeroToZeroValue = 0.1;
  EXPECT_EQ(cut.Evaluate(0.1), 0);
  EXPECT_NEAR(cut.Evaluate(0.11), 0.11, 1e-15);

  // The scale multiplies the evaluated result. Baking moves it into the points (0.7 x 0.5 = 0.35)
  // and sets it back to 1. The results stay the same because a natural spline is linear in its y
  // values.
  XCorrectionSpline scaled = Curve({0, 0, 0.4, 0.7, 1, 1});
  const double at[3] = {0.2, 0.4, 0.9};
  double before[3];
  for (int i = 0; i < 3; ++i) before[i] = scaled.Evaluate(at[i]);
  scaled.AxisYScale = 0.5;
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(scaled.Evaluate(at[i]), before[i] / 2, 1e-15);
  scaled.BakeAxisYScale();
  EXPECT_EQ(scaled.AxisYScale, 1);
  EXPECT_DOUBLE_EQ(scaled.GetPoints()[1].y, 0.35);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(scaled.Evaluate(at[i]), before[i] / 2, 1e-15);

  // The minimum lifts lower results and leaves higher ones alone: 0.1 becomes 0.25, 0.6 stays.
  XCorrectionSpline floor;
  floor.DoForceMinVal = 1;
  floor.ForcedMinValue = 0.25;
  EXPECT_DOUBLE_EQ(floor.Evaluate(0.1), 0.25);
  EXPECT_DOUBLE_EQ(floor.Evaluate(0.6), 0.6);
}

TEST(CorrectionSpline, PresetsAndNeutralCurves) {
  XCorrectionSpline curve;
  curve.Reset(0);
  EXPECT_EQ(curve.CurveType, kCurveStep);
  EXPECT_EQ(curve.ZeroToZero, 1);
  EXPECT_DOUBLE_EQ(curve.GetPoints()[0].y, 0.5);
  EXPECT_DOUBLE_EQ(curve.GetPoints()[1].y, 0.5);
  curve.Reset(1);
  EXPECT_TRUE(curve.IsIdentity(1, false));

  // The first argument of IsIdentity chooses which neutral curve is meant. This step curve with
  // its cut-off on is neutral for kind 0 but not for kind 1.
  XCorrectionSpline step = Curve({0.5, 0.5, 1, 1});
  step.CurveType = kCurveStep;
  step.ZeroToZero = 1;
  EXPECT_TRUE(step.IsIdentity(0, false));
  EXPECT_FALSE(step.IsIdentity(1, false));
  // A spot search makes a curve count as changed unless the second argument says to ignore it.
  step.SpotColorSearch = 1;
  EXPECT_FALSE(step.IsIdentity(0, false));
  EXPECT_TRUE(step.IsIdentity(0, true));
}

TEST(CorrectionSpline, EditingKeepsTheEnds) {
  // The two end points can't be removed, and no point can be inserted at x = 0 or x = 1; -1
  // reports the refusal. InsertPoint takes y first, then x.
  XCorrectionSpline two;
  EXPECT_FALSE(two.RemovePoint(0));
  EXPECT_FALSE(two.RemovePoint(1));
  EXPECT_EQ(two.InsertPoint(0.3, 0), -1);
  EXPECT_EQ(two.InsertPoint(0.3, 1), -1);

  XCorrectionSpline curve;
  EXPECT_EQ(curve.InsertPoint(0.6, 0.5), 1);
  EXPECT_EQ(curve.GetPointCount(), 3);
  EXPECT_EQ(curve.InsertPoint(0.7, 0.5), 1);  // the point at 0.5 moves
  EXPECT_EQ(curve.GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(curve.GetPoints()[1].y, 0.7);
  // The answer is the index of the point to the left of x, here 0 for 0.25, or -1 where a point
  // already stands.
  EXPECT_EQ(curve.FindInsertIndex(0.25), 0);
  EXPECT_EQ(curve.FindInsertIndex(0.5), -1);
  EXPECT_EQ(curve.FindInsertIndex(0), -1);
  double y = 0;
  EXPECT_EQ(curve.FindPointAtX(0.5, &y), 1);
  EXPECT_DOUBLE_EQ(y, 0.7);
  EXPECT_FALSE(curve.RemovePoint(0));
  EXPECT_FALSE(curve.RemovePoint(2));
  EXPECT_TRUE(curve.RemovePoint(1));
  EXPECT_EQ(curve.GetPointCount(), 2);

  // A scaled curve stores y divided by the scale and shows it multiplied.
  XCorrectionSpline scaled;
  scaled.AxisYScale = 0.5;
  // The y given is the one shown: 0.4 / 0.5 is stored as 0.8, and GetPoint multiplies it back to
  // 0.4.
  EXPECT_EQ(scaled.InsertPoint(0.4, 0.5), 1);
  EXPECT_DOUBLE_EQ(scaled.GetPoints()[1].y, 0.8);
  ASSERT_TRUE(scaled.GetPoint(1, &y, nullptr));
  EXPECT_DOUBLE_EQ(y, 0.4);
  // MovePoint takes the index, the shown y and then x. Both match what the point already has, so
  // it answers false.
  EXPECT_FALSE(scaled.MovePoint(1, 0.4, 0.5));  // nothing changes

  // In a step curve the last two points move together.
  XCorrectionSpline step = Curve({0, 0.1, 0.5, 0.5, 1, 0.9});
  step.CurveType = kCurveStep;
  // Giving the last point y = 0.3 pulls point 1 down from 0.5 as well.
  EXPECT_TRUE(step.MovePoint(2, 0.3, 1));
  EXPECT_DOUBLE_EQ(step.GetPoints()[1].y, 0.3);
}

TEST(CorrectionSpline, PointLimitsFollowTheNumberFormat) {
  XCorrectionSpline curve = Curve({0, 0, 0.2, 0.3, 0.6, 0.5, 1, 1});
  NumberFormat tenths;
  tenths.decimalsKind = 3;
  double low = 0, high = 0;
  // The two indices name the neighbours whose x values bound the move, here points 0 and 2 at 0
  // and 0.6.
  EXPECT_TRUE(curve.GetPointLimits(0, 2, &low, &high, false, nullptr));
  EXPECT_DOUBLE_EQ(low, 0);
  EXPECT_DOUBLE_EQ(high, 0.6);
  // Rounded and stepped one tenth of a percent inward.
  EXPECT_TRUE(curve.GetPointLimits(1, 3, &low, &high, true, &tenths));
  EXPECT_NEAR(low, 0.201, 1e-12);
  EXPECT_NEAR(high, 0.999, 1e-12);
  // 0.2004 rounds to 20.0 %, the same as the neighbour at 0.2, so the two would look equal at this
  // format.
  EXPECT_FALSE(curve.CanMovePointTo(2, true, &tenths, 0.2004));  // shows as 20.0 %
  EXPECT_TRUE(curve.CanMovePointTo(2, true, &tenths, 0.5));
  // The end points are pinned: index 0 accepts x = 0 and index 3 accepts x = 1. Index 4 is past
  // the last point and is refused.
  EXPECT_TRUE(curve.CanMovePointTo(0, false, nullptr, 0));
  EXPECT_FALSE(curve.CanMovePointTo(0, false, nullptr, 0.1));
  EXPECT_TRUE(curve.CanMovePointTo(3, false, nullptr, 1));
  EXPECT_FALSE(curve.CanMovePointTo(4, false, nullptr, 1));
  // x = 0.2 shows exactly; y = 0.3333 does not at tenths of a percent.
  XCorrectionSpline odd = Curve({0, 0, 0.2, 1.0 / 3, 1, 1});
  // With the flag set, the y that can't be shown exactly answers 3. The same point with the flag
  // off answers 1, and so does index 9, which doesn't exist.
  EXPECT_EQ(odd.CheckPointRounding(1, true, &tenths, &tenths), 3);
  EXPECT_EQ(odd.CheckPointRounding(1, false, &tenths, &tenths), 1);
  EXPECT_EQ(odd.CheckPointRounding(9, true, &tenths, &tenths), 1);
}

TEST(CorrectionSpline, RecordTextByteForByte) {
  XCorrectionSpline curve = Curve({0, 0, 1.0 / 3, 0.25, 1, 1});
  curve.CurveType = kCurvePolyline;
  curve.ZeroToZero = 1;
  curve.ZeroToZeroValue = 0.05;
  curve.AxisYScale = 0.5;
  curve.SpotColorSearch = 1;
  curve.SpotColorName->AppendCString("Ab");
  MemoryWriter out;
  WriteCorrectionSpline(&out.stream, "%Screen_CorrectionSpline:", &curve);
  // Each key follows a carriage return and the record ends without one. The y values are the
  // stored ones, not multiplied by the scale, and 1/3 is cut to ten decimals. Settings left at
  // their defaults, such as DoForceMinVal, are not written. The name is its length and four hex
  // digits per character: A is 0041, b is 0062.
  EXPECT_EQ(out.Text(),
            "\r%Screen_CorrectionSpline: 3 [0 0 ] [0.3333333333 0.25 ] [1 1 ]\r%CurvePointsEnd"
            "\r%CurveType: 1\r%ZeroToZero: 1\r%ZeroToZeroValue: 0.05\r%AxisYScale: 0.5"
            "\r%SpotColorSearch: 1\r%SpotColorNameUnicode: 2 <00410062>");

  XCorrectionSpline floor;
  floor.DoForceMinVal = 1;
  floor.ForcedMinValue = 0.125;
  MemoryWriter out2;
  WriteCorrectionSpline(&out2.stream, "%K:", &floor);
  EXPECT_EQ(out2.Text(), "\r%K: 2 [0 0 ] [1 1 ]\r%CurvePointsEnd\r%DoForceMinVal: 1\r%ForcedMinValue: 0.125");
}

// The owner reads its key and the count, then the curve.
void ReadAfterKey(MemoryReader& in, XCorrectionSpline* curve) {
  // The key's token is dropped here and the count is read as an argument, so ReadCorrectionSpline
  // starts at the first bracket. Anything it throws passes through to the caller.
  in.NextToken();
  ReadCorrectionSpline(&in.stream, curve, in.stream.ReadInt(0));
}

TEST(CorrectionSpline, RecordReadsBackAndLeavesKeysOutOfOrderToTheOwner) {
  XCorrectionSpline curve = Curve({0, 0.1, 0.3, 0.45, 0.8, 0.7, 1, 1});
  curve.CurveType = kCurveStep;
  curve.DoForceMinVal = 1;
  curve.ForcedMinValue = 0.05;
  curve.SpotColorSearch = 2;
  curve.SpotColorName->AppendCString("Spot 1");
  MemoryWriter out;
  WriteCorrectionSpline(&out.stream, "%Owner:", &curve);
  MemoryReader in(out.Text() + "\r%Next: 1\r");
  XCorrectionSpline read;
  ReadAfterKey(in, &read);
  EXPECT_FALSE(read.IsDifferent(&curve));
  EXPECT_EQ(in.NextToken(), "%Next:");

  // "%AxisYScale:" then "%CurveType:": the scale is taken, the kind is left.
  MemoryReader swapped("%Owner: 2 [0 0 ] [1 1 ]\r%CurvePointsEnd\r%AxisYScale: 0.5\r%CurveType: 2\r");
  XCorrectionSpline other;
  ReadAfterKey(swapped, &other);
  EXPECT_DOUBLE_EQ(other.AxisYScale, 0.5);
  // The optional keys are tried in the order they are written, kind before scale. Once the scale
  // has been taken, a kind that follows is no longer looked for, and its token must still be there
  // for the owner.
  EXPECT_EQ(other.CurveType, kCurveCubic);
  EXPECT_EQ(swapped.NextToken(), "%CurveType:");

  // Without a curve everything up to the optional keys is read past.
  MemoryReader skipped("%Owner: 2 [0 0 ] [1 1 ]\r%CurvePointsEnd\r%CurveType: 2\r%ZeroToZero: 1\r%Next:\r");
  // The optional keys are consumed too, although there is no curve to store them in; otherwise the
  // owner would meet %CurveType: instead of its own next key.
  ReadAfterKey(skipped, nullptr);
  EXPECT_EQ(skipped.NextToken(), "%Next:");
}

TEST(CorrectionSpline, GoingBackOverAKeyCrossesTheBufferEdge) {
  // Enough points that the optional key tried last starts just before the
  // stream's 4096-byte buffer ends.
  std::string text = "%Owner: 200";
  // Eight characters keep six decimals. Neighbours lie about 0.005 apart, so x still increases
  // strictly after the cut.
  for (int i = 0; i < 200; ++i) text += " [" + std::to_string(i / 199.0).substr(0, 8) + " 0.5 ]";
  text += "\r%CurvePointsEnd\r";
  // The points take 3228 characters, and spaces fill up to 4093. The unknown key then has three
  // characters before the buffer's edge and the rest behind it. The text must stay shorter than
  // 4093 here, because the subtraction is unsigned.
  text += std::string(4093 - text.size(), ' ');
  text += "%Unknown: 3\r";
  MemoryReader in(text);
  XCorrectionSpline curve;
  ReadAfterKey(in, &curve);
  EXPECT_EQ(curve.GetPointCount(), 200);
  EXPECT_EQ(in.NextToken(), "%Unknown:");
}

TEST(CorrectionSpline, DamagedRecordsAreRefused) {
  // Gives the error code thrown while reading, or 0 when the record is accepted. The curve is the
  // caller's, so its state after a failure can be checked.
  auto code = [](const std::string& text, XCorrectionSpline* curve) {
    MemoryReader in(text);
    try {
      ReadAfterKey(in, curve);
    } catch (int thrown) {
      return thrown;
    }
    return 0;
  };
  XCorrectionSpline curve;
  // A negative count is refused with or without a curve, and so is a count far beyond what the
  // text holds.
  EXPECT_EQ(code("%O: -1 [0 0 ]\r%CurvePointsEnd\r", &curve), kMalformedDataError);
  EXPECT_EQ(code("%O: 99999999 [0 0 ]\r%CurvePointsEnd\r", &curve), kMalformedDataError);
  EXPECT_EQ(code("%O: -1\r%CurvePointsEnd\r", nullptr), kMalformedDataError);
  // x must increase strictly: the curve is left neutral.
  EXPECT_EQ(code("%O: 3 [0 0 ] [0.5 0.2 ] [0.5 0.9 ]\r%CurvePointsEnd\r", &curve), kMalformedDataError);
  EXPECT_TRUE(curve.IsIdentity(1, false));
  EXPECT_EQ(code("%O: 3 [0 0 ] [0.7 0.2 ] [0.4 0.9 ]\r%CurvePointsEnd\r", &curve), kMalformedDataError);
  // The end key missing: the points read stay.
  EXPECT_EQ(code("%O: 2 [0 0.25 ] [1 0.75 ]\r%CurveType: 1\r", &curve), kMalformedDataError);
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.5), 0.5);
  // Fewer than two points leave the neutral curve, the keys still read.
  EXPECT_EQ(code("%O: 1 [0.5 0.5 ]\r%CurvePointsEnd\r%CurveType: 2\r", &curve), 0);
  EXPECT_EQ(curve.GetPointCount(), 2);
  EXPECT_EQ(curve.CurveType, kCurveStep);
}

TEST(CorrectionSpline, AZeroIntervalNeverBecomesANumberThatIsNot) {
  XCorrectionSpline curve = Curve({0, 0, 0.3, 0.2, 0.6, 0.8, 1, 1});
  // MovePoint allows x to land on a neighbour's, unlike the reader, which refuses equal x. That
  // leaves an interval of width 0, which a plain spline solve would divide by.
  ASSERT_TRUE(curve.MovePoint(2, 0.9, 0.3));  // two points at x = 0.3
  for (const XCorrectionPoint& p : curve.GetPoints()) EXPECT_TRUE(std::isfinite(p.secondDerivative));
  for (double x = 0; x <= 1; x += 0.05) {
    const double v = curve.Evaluate(x);
    // Both comparisons are false for NaN, so this range check catches it too.
    EXPECT_TRUE(v >= 0 && v <= 1) << x;
  }
  // Here all three points share one x, so no interval has any width.
  XCorrectionSpline all = Curve({0.5, 0.2, 0.5, 0.4, 0.5, 0.9});
  for (const XCorrectionPoint& p : all.GetPoints()) EXPECT_TRUE(std::isfinite(p.secondDerivative));
  EXPECT_TRUE(std::isfinite(all.Evaluate(0.5)));
}

TEST(CorrectionSpline, CopiesAndDifferences) {
  XCorrectionSpline a = Curve({0, 0, 0.5, 0.6, 1, 1});
  a.SpotColorName->AppendCString("Blue");
  XCorrectionSpline b(a);
  EXPECT_FALSE(b.IsDifferent(&a));
  // A change of 2e-10 in y already counts as a difference.
  b.MovePoint(1, 0.6 + 2e-10, 0.5);
  EXPECT_TRUE(b.IsDifferent(&a));
  XCorrectionSpline c;
  c.CopyFrom(&a, 1);  // mode 1: without the spot search
  EXPECT_TRUE(c.SpotColorName->IsEmpty());
  EXPECT_TRUE(c.IsDifferent(&a));
  EXPECT_TRUE(a.IsDifferent(&c));
  // The name is a raw pointer held by the curve, so it is set to null right after the delete and
  // doesn't dangle.
  delete c.SpotColorName;
  c.SpotColorName = nullptr;
  EXPECT_FALSE(c.IsDifferent(&a));  // an absent own name counts as equal
  EXPECT_TRUE(a.IsDifferent(nullptr));
  // Copying from no curve resets to the neutral one.
  c.CopyFrom(nullptr, 0);
  EXPECT_TRUE(c.IsIdentity(1, false));
  // Inverting replaces y by 1 - y: 0.6 becomes 0.4.
  a.InvertValues();
  EXPECT_DOUBLE_EQ(a.GetPoints()[1].y, 0.4);
}

}  // namespace
