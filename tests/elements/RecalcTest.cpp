// The sampling loop of the curve recalculation, driven by small curve
// function sets of the test's own, and the width profile along a curve.
#include <gtest/gtest.h>

#include <cmath>

#include "colour/PaintStyle.h"
#include "elements/BaseSquare.h"
#include "elements/CurveElement.h"
#include "elements/Element.h"
#include "elements/Recalc.h"
#include "elements/SpecialKinds.h"
#include "elements/SplineList.h"
#include "foundation/Errors.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A unit circle sampled in Freq equal steps. Knobs of the test steer where
// the steps stall, where a point throws and where the curve jumps.
struct CircleKnobs {
  double stallAt = 2;      // NextParameter answers t itself from here on
  double throwAt = 2;      // ComposeDerivatives throws from here on
  double jumpAt = 2;       // the curve moves by (0, 5) from here on
  double seenStartT = -1;  // StartT as the last evaluation saw it
};
CircleKnobs gKnobs;

double CircleNext(const XElement* element, XElement_RecalcMemoryBuffers*, const LineWidthRecord*, double t) {
  if (t >= gKnobs.stallAt) return t;
  const double n = element->Freq;
  return (std::floor(t * n + 1e-9) + 1) / n;
}

double CirclePeriod(const XElement* element) {
  return kTwoPi / element->Freq;
}

void CircleCompose(XElement* element, XElement_RecalcMemoryBuffers*, int32_t order, double* out, int32_t side,
                   double t) {
  gKnobs.seenStartT = element->StartT;
  if (t >= gKnobs.throwAt) ThrowException(0, kParameterError);
  const double a = kTwoPi * t;
  double scale = 1;
  for (int32_t k = 0; k <= order; ++k) {
    // The k-th derivative of (cos a, sin a) is (2 pi)^k (cos, sin)(a + k pi/2).
    out[2 * k] = scale * std::cos(a + k * kTwoPi / 4);
    out[2 * k + 1] = scale * std::sin(a + k * kTwoPi / 4);
    scale *= kTwoPi;
  }
  // From the jump on (and at it, for the piece that starts there) the curve
  // is shifted.
  if (t > gKnobs.jumpAt || (t == gKnobs.jumpAt && side == kSideStart)) out[1] += 5;
}

class RecalcLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gKnobs = CircleKnobs{};
    element.itsCurveFunctionSet.NextParameter = &CircleNext;
    element.itsCurveFunctionSet.Period = &CirclePeriod;
    element.itsCurveFunctionSet.ComposeDerivatives = &CircleCompose;
    element.Freq = 4;
    element.StartT = 0;
    element.DeltaT = 100;
  }
  void TearDown() override { element.DeleteSplines(false); }

  SplinePoints* OnlyPath() {
    EXPECT_EQ(element.GetSplineCount(), 1);
    CompoundSplineObject* compound = element.itsSplines.head;
    if (compound == nullptr) return nullptr;
    EXPECT_EQ(compound->GetPathCount(), 1);
    return compound->itsFirstPath;
  }

  XElement element;
};

TEST_F(RecalcLoopTest, SegmentsTakeTheirHandlesFromTheDerivatives) {
  element.Closed = 1;
  ASSERT_EQ(element.RecalcCurveItself(&element, 1, false), kRecalcDone);
  EXPECT_EQ(GetRecalcError(&element), kRecalcDone);
  EXPECT_EQ(element.PointCount, 4);
  SplinePoints* path = OnlyPath();
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->GetSegmentCount(1), 4);
  EXPECT_TRUE(path->IsClosed(1));
  EXPECT_EQ(path->GetPathKind(), 1);
  const PathSegment& s = path->GetSegments(1)[0];
  const double h = 0.25 / 3;
  EXPECT_NEAR(s.p0.x, 1, 1e-12);
  EXPECT_NEAR(s.p0.y, 0, 1e-12);
  EXPECT_NEAR(s.p1.x, 1, 1e-12);
  EXPECT_NEAR(s.p1.y, h * kTwoPi, 1e-12);
  EXPECT_NEAR(s.p2.x, h * kTwoPi, 1e-12);
  EXPECT_NEAR(s.p2.y, 1, 1e-12);
  EXPECT_NEAR(s.p3.x, 0, 1e-12);
  EXPECT_NEAR(s.p3.y, 1, 1e-12);
  EXPECT_EQ(s.startWidth1, 0);
  EXPECT_EQ(s.endWidth2, 0);
}

TEST_F(RecalcLoopTest, ANextParameterOfOneGivesOneSegment) {
  element.itsCurveFunctionSet.NextParameter = &NextParameterWhole;
  ASSERT_EQ(element.RecalcCurveItself(&element, 1, false), kRecalcDone);
  EXPECT_EQ(element.PointCount, 1);
  SplinePoints* path = OnlyPath();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetSegmentCount(1), 1);
}

TEST_F(RecalcLoopTest, TheSegmentLimitKeepsAnOpenCurveAndFlagsIt) {
  // A small estimate: the room grows in steps of 50 from 12 segments, and the
  // first growth point after index 16000 is 16011.
  element.itsCurveFunctionSet.Period = &PeriodTwoPi;
  element.Freq = 40000;
  element.Closed = 1;
  EXPECT_EQ(element.RecalcCurveItself(&element, 1, false), kRecalcPointLimit);
  EXPECT_EQ(GetRecalcError(&element), kRecalcPointLimit);
  EXPECT_EQ(element.PointCount, 16011);
  SplinePoints* path = OnlyPath();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetSegmentCount(1), 16011);
  EXPECT_FALSE(path->IsClosed(1));
}

TEST_F(RecalcLoopTest, ALargeEstimateDoesNotSkipTheSegmentLimit) {
  // The estimate alone would reserve 40011 segments and never reach a growth
  // point below that; the reservation is bounded so the limit still holds.
  element.Freq = 40000;
  EXPECT_EQ(element.RecalcCurveItself(&element, 1, false), kRecalcPointLimit);
  EXPECT_LE(element.PointCount, 16051);
  EXPECT_GT(element.PointCount, 16000);
}

TEST_F(RecalcLoopTest, AStalledStepEndsTheCurveAsIncomplete) {
  gKnobs.stallAt = 0.5;
  EXPECT_EQ(element.RecalcCurveItself(&element, 1, false), kRecalcSamplingError);
  EXPECT_EQ(GetRecalcError(&element), kRecalcSamplingError);
  SplinePoints* path = OnlyPath();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetSegmentCount(1), 2);
  EXPECT_EQ(element.PointCount, 2);
}

TEST_F(RecalcLoopTest, AnErrorWhileSamplingKeepsTheFinishedSegments) {
  gKnobs.throwAt = 0.6;
  EXPECT_EQ(element.RecalcCurveItself(&element, 1, false), kRecalcSamplingError);
  SplinePoints* path = OnlyPath();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetSegmentCount(1), 2);

  // Nothing finished: no path at all, still reported.
  element.DeleteSplines(false);
  gKnobs.throwAt = 0;
  EXPECT_EQ(element.RecalcCurveItself(&element, 1, false), kRecalcSamplingError);
  EXPECT_EQ(element.GetSplineCount(), 0);
  EXPECT_EQ(element.PointCount, 0);

  // A good recalculation clears the record.
  gKnobs.throwAt = 2;
  EXPECT_EQ(element.RecalcCurveItself(&element, 1, false), kRecalcDone);
  EXPECT_EQ(GetRecalcError(&element), kRecalcDone);
}

TEST_F(RecalcLoopTest, AJumpIsBridgedByABreakSegment) {
  gKnobs.jumpAt = 0.5;
  ASSERT_EQ(element.RecalcCurveItself(&element, 1, false), kRecalcDone);
  SplinePoints* path = OnlyPath();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(element.PointCount, 5);
  ASSERT_EQ(path->GetSegmentCount(1), 5);
  const PathSegment* s = path->GetSegments(1);
  for (int32_t i = 1; i < 5; ++i) {
    EXPECT_NEAR(s[i].p0.x, s[i - 1].p3.x, 1e-10) << i;
    EXPECT_NEAR(s[i].p0.y, s[i - 1].p3.y, 1e-10) << i;
  }
}

TEST_F(RecalcLoopTest, ModeThreeCoversTheFullRangeAndRestoresIt) {
  element.StartT = 10;
  element.DeltaT = 50;
  element.StartArc = 5;
  element.DeltaArc = 90;
  element.LineWidthModParams.IsLW = 1;
  element.LineWidthModParams.LWpA = 2;
  element.LineWidthModParams.LWpF = 1;
  ASSERT_EQ(element.RecalcCurveItself(&element, 3, false), kRecalcDone);
  EXPECT_EQ(gKnobs.seenStartT, 0);
  EXPECT_EQ(element.StartT, 10);
  EXPECT_EQ(element.DeltaT, 50);
  EXPECT_EQ(element.StartArc, 5);
  EXPECT_EQ(element.DeltaArc, 90);
  SplinePoints* path = OnlyPath();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetPathKind(), 3);
  EXPECT_EQ(path->GetPen()->itsPaintType, kPaintStroke);
  // No widths in mode 3.
  EXPECT_EQ(path->GetSegments(1)[1].endWidth1, 0);
}

TEST_F(RecalcLoopTest, TheWidthProfileIsSampledAtTheNodes) {
  element.itsPaintStyle->itsThickness = 0.5;
  XLineWidthModParams& lw = element.LineWidthModParams;
  lw.IsLW = 1;
  lw.LWType = 0;
  lw.LWpA = 2;
  lw.LWpF = 1;
  ASSERT_EQ(element.RecalcCurveItself(&element, 1, false), kRecalcDone);
  SplinePoints* path = OnlyPath();
  ASSERT_NE(path, nullptr);
  const PathSegment* s = path->GetSegments(1);
  EXPECT_NEAR(s[0].startWidth1, 0, 1e-12);
  EXPECT_NEAR(s[1].endWidth1, 1, 1e-12);  // t = 0.5
  EXPECT_NEAR(s[1].endWidth2, 1, 1e-12);  // no bottom wave: the same
  EXPECT_NEAR(s[0].endWidth1, 0.5, 1e-12);
}

TEST(RecalcDamaged, ACurveWithoutItsBaseIsReportedIncomplete) {
  XCurve curve;
  curve.SetKindCode(kKindCurveCycl);
  EXPECT_EQ(curve.RecalcCurveItself(&curve, 1, false), kRecalcSamplingError);
  EXPECT_EQ(GetRecalcError(&curve), kRecalcSamplingError);
  EXPECT_EQ(curve.GetSplineCount(), 0);
  EXPECT_EQ(curve.PointCount, 0);
}

// ---------------------------------------------------------------------------

struct WidthCase {
  const char* name;
  int32_t type;
  double amplitude;
  double frequency;
  bool start;
  double t;
  double expected;  // the wave value before limiting and halving
};

TEST(LineWidthWave, ValuesOfEveryType) {
  const WidthCase cases[] = {
      {"smooth at 0", 0, 2, 1, true, 0, 0},
      {"smooth at the crest", 0, 2, 1, true, 0.5, 2},
      {"triangle at a quarter", 1, 2, 1, true, 0.25, 1},
      {"triangle at the crest", 1, 2, 1, true, 0.5, 2},
      {"abs sine at the crest", 2, 2, 1, true, 0.5, 2},
      {"abs sine between", 2, 2, 1, true, 0.25, std::sqrt(2.0)},
      {"one minus abs cosine at 0", 3, 2, 1, true, 0, 0},
      {"one minus abs cosine at the crest", 3, 2, 1, true, 0.5, 2},
      {"square, low half", 4, 2, 1, true, 0.1, 0},
      {"square, high half", 4, 2, 1, true, 0.3, 2},
      {"square, boundary ends the high half", 4, 2, 1, false, 0.75, 2},
      {"square, boundary starts the low half", 4, 2, 1, true, 0.75, 0},
      {"square below half a wave", 4, 2, 0.5, true, 0.5, 0},
      {"rising saw", 5, 2, 1, true, 0.25, 0.5},
      {"rising saw at a tooth start", 5, 2, 1, true, 0.5 + 0.5, 0},
      {"rising saw at a tooth end", 5, 2, 1, false, 1, 2},
      {"falling saw", 6, 2, 1, true, 0.25, 1.5},
      {"falling saw at a tooth end", 6, 2, 1, false, 1, 0},
      {"saw without frequency", 5, 2, 0, true, 0.25, 0},
      {"unknown type", 9, 2, 1, true, 0.25, 0},
  };
  for (const WidthCase& c : cases) {
    EXPECT_NEAR(LineWidthWaveValue(c.type, c.amplitude, c.frequency, 0, c.start, c.t), c.expected, 1e-12)
        << c.name;
  }
}

TEST(LineWidthWave, HalfWidthsLimitNegativeStrokesUnlessAllowed) {
  LineWidthRecord record{};
  record.IsLW = 1;
  record.LWType = 0;
  record.LWpA = -4;  // the crest at t = 0.5 is -4
  record.LWpF = 1;
  record.PenThickness = 0.5;
  record.LWAllowNegativeStroke = 0;
  record.ElementAllowsNegativeStroke = 1;
  double top = 0;
  double bottom = 0;
  ModulatedHalfWidths(&record, true, 0.5, &top, &bottom);
  EXPECT_NEAR(top, -0.25, 1e-12);
  EXPECT_NEAR(bottom, -0.25, 1e-12);

  record.LWAllowNegativeStroke = 1;
  ModulatedHalfWidths(&record, true, 0.5, &top, &bottom);
  EXPECT_NEAR(top, -2, 1e-12);

  // Both permissions are needed.
  record.ElementAllowsNegativeStroke = 0;
  ModulatedHalfWidths(&record, true, 0.5, &top, &bottom);
  EXPECT_NEAR(top, -0.25, 1e-12);

  // The bottom wave is its own when switched on.
  record.ElementAllowsNegativeStroke = 1;
  record.IsLW_Bottom = 1;
  record.LWType_Bottom = 2;
  record.LWpA_Bottom = 3;
  record.LWpF_Bottom = 1;
  ModulatedHalfWidths(&record, true, 0.5, &top, &bottom);
  EXPECT_NEAR(top, -2, 1e-12);
  EXPECT_NEAR(bottom, 1.5, 1e-12);

  // An inactive record gives nothing.
  record.IsLW = 0;
  ModulatedHalfWidths(&record, true, 0.5, &top, &bottom);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(bottom, 0);
  EXPECT_FALSE(IsLineWidthRecordActive(&record));
  EXPECT_FALSE(IsLineWidthRecordActive(nullptr));
}

// ---------------------------------------------------------------------------

TEST(RecalcBuffers, PrepareForBuildsTheTreeOfTheCurveAndItsBases) {
  XCurve curve;
  XElement base1;
  XElement base2;
  XCurve frame;
  curve.itsAncestor = &base1;
  curve.itsAncestor2 = &base2;
  curve.itsDirective = &frame;
  frame.itsAncestor = &base1;

  XElement_RecalcMemoryBuffers buffers;
  buffers.PrepareFor(&curve, 1);
  // Order 1 on two bases: b = 2, c = 3.
  ASSERT_NE(buffers.itsDirectiveBuffers, nullptr);
  ASSERT_NE(buffers.itsAncestorBuffers, nullptr);
  ASSERT_NE(buffers.itsAncestor2Buffers, nullptr);
  EXPECT_GE(buffers.GetArrayLength(kRecalcFrame), 2 * 4);
  EXPECT_GE(buffers.GetArrayLength(kRecalcWave), 2 * 3);
  EXPECT_GE(buffers.GetArrayLength(kRecalcSpeed), 3);
  EXPECT_GE(buffers.GetArrayLength(kRecalcScratchA), 2);
  EXPECT_GE(buffers.GetArrayLength(kRecalcBoundary1), 2 * 4);
  EXPECT_GE(buffers.GetArrayLength(kRecalcMidCurve), 2 * 4);
  // The directive, a curve itself, is prepared one order higher.
  EXPECT_GE(buffers.itsDirectiveBuffers->GetArrayLength(kRecalcFrame), 2 * 5);
  EXPECT_EQ(buffers.itsDirectiveBuffers->itsAncestorBuffers != nullptr, true);
  // A base is no curve: it gets no arrays.
  EXPECT_EQ(buffers.itsAncestorBuffers->GetArrayLength(kRecalcFrame), 0);
  EXPECT_EQ(buffers.itsCornerCache, nullptr);

  // Arrays only grow.
  const int64_t before = buffers.GetArrayLength(kRecalcFrame);
  buffers.PrepareFor(&curve, 0);
  EXPECT_EQ(buffers.GetArrayLength(kRecalcFrame), before);
  // The links were set by hand, without their back-links.
  curve.ClearLinks();
  frame.ClearLinks();
}

TEST(RecalcBuffers, CachesOfTheCornerKindsAndTheSquareStartInvalid) {
  XCurve star;
  star.SetKindCode(kKindCurveStar);
  XElement_RecalcMemoryBuffers buffers;
  buffers.PrepareFor(&star, 1);
  ASSERT_NE(buffers.itsCornerCache, nullptr);
  buffers.itsCornerCache->Valid = 1;
  buffers.PrepareFor(&star, 1);
  EXPECT_EQ(buffers.itsCornerCache->Valid, 0);
  EXPECT_EQ(buffers.itsSquareGeometry, nullptr);
}

TEST(RecalcEstimate, SumsTheGridTheBasesAndTheSymmetryLevels) {
  XElement element;
  element.itsCurveFunctionSet.Period = &CirclePeriod;
  element.Freq = 8;
  EXPECT_EQ(element.EstimatePointCount(nullptr), 9);
  EXPECT_NEAR(element.Period, kTwoPi / 8, 1e-15);

  XElement base;
  base.PointCount = 32;
  element.itsAncestor = &base;
  EXPECT_EQ(element.EstimatePointCount(nullptr), 41);

  element.TypeC = kKindCurveCycl;  // a kind with symmetry
  element.SymmetryParams.IsSym = 1;
  element.SymmetryParams.SymFreq = 3;
  element.SymmetryParams.SymHas_2 = 0;
  element.SymmetryParams.SymFreq_2 = 5;  // level 2 switched off: not counted
  EXPECT_EQ(element.EstimatePointCount(nullptr), 41 + 8);
  element.itsAncestor = nullptr;
}

}  // namespace
