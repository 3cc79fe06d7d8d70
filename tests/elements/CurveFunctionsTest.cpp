#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "elements/CurveFunctions.h"
#include "elements/Element.h"
#include "elements/Waves.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A curve of the given kind with its period refreshed, as before a
// recalculation.
void MakeCurve(XElement* e, int32_t kind, double freq) {
  e->SetKindCode(kind);
  e->Freq = freq;
  e->ComputePeriod();
}

// The nodes NextParameter places from 0 to 1 (bounded, so that a fault cannot
// hang the test).
std::vector<double> Nodes(const XElement& e) {
  std::vector<double> nodes{0};
  double t = 0;
  while (t < 1 && nodes.size() < 1000) {
    t = e.itsCurveFunctionSet.NextParameter(&e, nullptr, nullptr, t);
    nodes.push_back(t);
  }
  return nodes;
}

TEST(CurveFunctionSet, KindTableInstallsFunctionsAndValues) {
  struct Row {
    int32_t kind;
    PeriodFunction period;
    WaveFormulaFunction wave;  // null: defined with the special kinds
    int32_t follows;
    int32_t stepRule;
    double gridPhase;
  };
  const Row rows[] = {
      {1, &PeriodQuarterPiPerFreq, &WaveFormulaCurves, 1, 0, 0},
      {2, &PeriodQuarterPiPerFreq, &WaveFormulaCurves, 1, 0, 0},
      {3, &PeriodEighthPiPerFreq, &WaveFormulaCurves, 1, 0, 0},
      {14, &PeriodEighthPiPerFreq, &WaveFormulaCurves, 1, 0, 0},
      {15, &PeriodTwelfthPiPerFreq, &WaveFormulaCurves, 1, 0, 0},
      {5, &PeriodTwoPiPerFreq, nullptr, 0, 1, 0},
      {7, &PeriodPiPerFreq, nullptr, 0, 1, kPi / 2},
      {8, &PeriodPiPerFreq, nullptr, 1, 1, 0},
      {9, &PeriodTwoPi, nullptr, 1, 2, 0},
      {21, &PeriodQuarterPiPerFreq, &WaveFormulaSpade, 1, 0, kPi / 2},
      {22, &PeriodTwoPiPerFreq, nullptr, 0, 1, kPi},
      {99, &PeriodQuarterPiPerFreq, &WaveFormulaTest, 1, 0, kPi / 2},
      {101, &PeriodTwoPiBaseLine, &NoWaveFormula, 1, 0, 0},
      {103, &PeriodBaseSpiral, &NoWaveFormula, 1, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    CurveFunctionSet set;
    set.GridPhase = 7;
    InstallCurveFunctionSet(&set, r.kind);
    EXPECT_EQ(set.Period, r.period);
    if (r.wave) {
      EXPECT_EQ(set.WaveFormula, r.wave);
    }
    EXPECT_EQ(set.FollowsBaseSteps, r.follows);
    EXPECT_EQ(set.StepRule, r.stepRule);
    EXPECT_EQ(set.GridPhase, r.gridPhase);
    if (r.kind < 100) {
      EXPECT_EQ(set.NextParameter, &NextParameterCurve);
    }
  }

  // Kinds without a curve: one piece, all zeros; an unknown kind keeps the
  // functions but resets the three values.
  for (int32_t kind : {1000, 1103, 2001, 3206, 5100, 6200}) {
    CurveFunctionSet set;
    InstallCurveFunctionSet(&set, 1);
    InstallCurveFunctionSet(&set, kind);
    EXPECT_EQ(set.NextParameter, &NextParameterWhole) << kind;
    EXPECT_EQ(set.ComposeDerivatives, &EvaluateZero) << kind;
  }
  CurveFunctionSet set;
  InstallCurveFunctionSet(&set, 21);
  InstallCurveFunctionSet(&set, 42);
  EXPECT_EQ(set.WaveFormula, &WaveFormulaSpade);
  EXPECT_EQ(set.GridPhase, 0);
}

TEST(CurveFunctionSet, TrivialMembers) {
  XElement layer;
  layer.SetKindCode(1000);
  EXPECT_EQ(layer.itsCurveFunctionSet.NextParameter(&layer, nullptr, nullptr, 0), 1);
  double out[6] = {1, 2, 3, 4, 5, 6};
  layer.itsCurveFunctionSet.ComposeDerivatives(&layer, nullptr, 2, out, kSideStart, 0.3);
  for (double v : out) EXPECT_EQ(v, 0);
  double untouched = 9;
  EvaluateZero(nullptr, nullptr, -1, &untouched, kSidePlain, 0);
  EXPECT_EQ(untouched, 9);

  EXPECT_EQ(SnapParameterToOne(1 - 5e-11), 1);
  EXPECT_EQ(SnapParameterToOne(1.25), 1);
  EXPECT_EQ(SnapParameterToOne(1 - 1e-9), 1 - 1e-9);
}

TEST(CurveFunctionSet, PeriodsUseTheEffectiveFrequency) {
  XElement e;
  MakeCurve(&e, 1, 3);
  EXPECT_DOUBLE_EQ(e.Period, (kPi / 4) / 3);
  e.Freq = 0;  // counts as 1, never a division by 0
  EXPECT_EQ(PeriodQuarterPiPerFreq(&e), kPi / 4);
  EXPECT_EQ(PeriodTwelfthPiPerFreq(&e), kPi / 12);
  // Active modulation widens F by |FMpA|.
  e.Freq = 2;
  e.IsFM = 1;
  e.FMpA = -0.5;
  e.FMpF = 3;
  EXPECT_DOUBLE_EQ(PeriodEighthPiPerFreq(&e), (kPi / 8) / 2.5);
  e.FMpF = 0;  // modulation not active
  EXPECT_DOUBLE_EQ(PeriodEighthPiPerFreq(&e), (kPi / 8) / 2);
  // Spade does not take modulation.
  e.SetKindCode(21);
  e.FMpF = 3;
  EXPECT_DOUBLE_EQ(PeriodPiPerFreq(&e), kPi / 2);

  e.Freq = 4;
  EXPECT_DOUBLE_EQ(PeriodBaseSpiral(&e), kPi / 16);
  e.Freq = 0.5;
  EXPECT_DOUBLE_EQ(PeriodBaseSpiral(&e), kPi / 4);
}

TEST(NextParameterCurve, RegularGridNodes) {
  XElement e;
  MakeCurve(&e, 1, 2);
  const std::vector<double> nodes = Nodes(e);
  ASSERT_EQ(nodes.size(), 17u);
  for (size_t i = 0; i < nodes.size(); ++i) EXPECT_NEAR(nodes[i], i / 16.0, 1e-15) << i;
  EXPECT_EQ(nodes.back(), 1);

  // A point within 1e-7 of a step below a grid point lies on it.
  MakeCurve(&e, 1, 3);
  EXPECT_NEAR(NextParameterCurve(&e, nullptr, nullptr, 0.0416666), 1.0 / 24, 1e-15);
  EXPECT_NEAR(NextParameterCurve(&e, nullptr, nullptr, 1.0 / 24 - 1e-12), 2.0 / 24, 1e-15);
  EXPECT_NEAR(NextParameterCurve(&e, nullptr, nullptr, -0.01), 0, 1e-15);

  // The phase and the kind's grid phase shift the grid.
  MakeCurve(&e, 1, 1);
  e.PhasaRad = kPi / 8;  // 1/16 of a turn at Freq 1
  EXPECT_NEAR(NextParameterCurve(&e, nullptr, nullptr, 0), 1.0 / 16, 1e-15);
  EXPECT_NEAR(NextParameterCurve(&e, nullptr, nullptr, 1.0 / 16), 3.0 / 16, 1e-15);
  e.PhasaRad = 0;
  MakeCurve(&e, 21, 1);  // grid phase pi/2: a quarter turn, a whole number of steps
  EXPECT_NEAR(NextParameterCurve(&e, nullptr, nullptr, 0), 1.0 / 8, 1e-15);

  // The whole-range rule gives one piece.
  MakeCurve(&e, 9, 5);
  EXPECT_EQ(NextParameterCurve(&e, nullptr, nullptr, 0), 1);
}

TEST(NextParameterCurve, NegativeFrequencyStillAdvances) {
  XElement e;
  MakeCurve(&e, 1, -2);
  const std::vector<double> nodes = Nodes(e);
  ASSERT_EQ(nodes.size(), 17u);
  EXPECT_NEAR(nodes[1], 1.0 / 16, 1e-15);
}

TEST(NextParameterCurve, StaleOrMissingPeriodIsRefreshed) {
  XElement e;
  e.SetKindCode(1);
  e.Freq = 2;
  e.Period = 0;  // never refreshed
  EXPECT_NEAR(NextParameterCurve(&e, nullptr, nullptr, 0), 1.0 / 16, 1e-15);
}

// A base whose own pieces end at every tenth.
double TenthSteps(const XElement*, XElement_RecalcMemoryBuffers*, const LineWidthRecord*, double t) {
  return (std::floor(t * 10 + 1e-9) + 1) / 10;
}

TEST(NextParameterCurve, FollowsTheStepsOfItsBases) {
  XElement base, base2, curve;
  base.itsCurveFunctionSet.NextParameter = &TenthSteps;
  base2.itsCurveFunctionSet.NextParameter = [](const XElement*, XElement_RecalcMemoryBuffers*,
                                               const LineWidthRecord*, double t) { return t + 0.03; };
  MakeCurve(&curve, 1, 1);  // grid of 1/8
  curve.itsAncestor = &base;
  EXPECT_NEAR(NextParameterCurve(&curve, nullptr, nullptr, 0), 0.1, 1e-15);
  EXPECT_NEAR(NextParameterCurve(&curve, nullptr, nullptr, 0.1), 0.125, 1e-15);
  // The second base limits too; a directive is then not asked.
  curve.itsAncestor2 = &base2;
  curve.itsDirective = &base;
  EXPECT_NEAR(NextParameterCurve(&curve, nullptr, nullptr, 0.2), 0.23, 1e-15);
  // Without a second base the directive is asked.
  curve.itsAncestor2 = nullptr;
  curve.itsDirective = &base2;
  curve.itsAncestor = nullptr;
  EXPECT_NEAR(NextParameterCurve(&curve, nullptr, nullptr, 0.2), 0.23, 1e-15);
  // Kinds that ignore their bases' steps.
  curve.itsAncestor = &base;
  curve.itsCurveFunctionSet.FollowsBaseSteps = 0;
  EXPECT_NEAR(NextParameterCurve(&curve, nullptr, nullptr, 0), 0.125, 1e-15);
}

TEST(NextParameterCurve, CurveOnACircleAlsoStopsAtTheCircleNodes) {
  XElement circle, curve;
  circle.SetKindCode(102);
  circle.Width = 80;
  MakeCurve(&curve, 1, 0.3);  // own grid every 1 / 2.4
  curve.itsAncestor = &circle;
  const std::vector<double> nodes = Nodes(curve);
  const double expected[] = {0, 0.125, 0.25, 0.375, 1 / 2.4, 0.5, 0.625, 0.75, 0.8333333333, 0.875, 1};
  ASSERT_EQ(nodes.size(), std::size(expected));
  for (size_t i = 0; i < nodes.size(); ++i) EXPECT_NEAR(nodes[i], expected[i], 1e-9) << i;
}

}  // namespace
