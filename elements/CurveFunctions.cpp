/*
 * Chooses the functions that sample and evaluate an element's curve by its kind code, and holds
 * the stepping shared by the wave kinds. InstallCurveFunctionSet copies one constant table row
 * into the element's set, and the curve is then worked through the set's function pointers.
 * NextParameterCurve finds where a Bezier piece ends: it folds t through the symmetry, takes the
 * next corner or grid stop, unfolds it, and lets the bases and the line width shorten the piece.
 * Bases are asked through their own sets, so a curve laid on a curve recurses down the chain.
 */
#include "elements/CurveFunctions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "elements/Element.h"
#include "elements/Recalc.h"
#include "elements/Symmetry.h"
#include "elements/Waves.h"
#include "foundation/Numbers.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace

// ---------------------------------------------------------------------------
// Trivial members

double NextParameterWhole(const XElement*, XElement_RecalcMemoryBuffers*, const LineWidthRecord*, double) {
  // The answer does not depend on t, the bases or the line width, so a kind without a curve is
  // sampled as a single piece.
  return 1;
}

void EvaluateZero(XElement*, XElement_RecalcMemoryBuffers*, int32_t order, double* out, int32_t, double) {
  if (order < 0 || !out) return;
  // Each pair takes two doubles, so order 2 clears 6 values. The order is widened to 64 bits
  // first, so that adding 1 to the largest order cannot overflow.
  std::fill(out, out + 2 * (static_cast<int64_t>(order) + 1), 0.0);
}

void NoWaveFormula(const XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t, SymmetryFlips*,
                   double) {}

double SnapParameterToOne(double x) {
  // A stop that rounding left just under 1 becomes exactly 1; otherwise a sliver of a piece would
  // remain before the end of the curve. A grid stop past the end, such as 1.075, is cut back as
  // well.
  return IsGreaterOrNearlyEqual(x, 1) ? 1 : x;
}

// ---------------------------------------------------------------------------
// Period functions

double EffectiveGridFrequency(const XElement* element) {
  // Freq 3 with an active FMpA of -2 counts as 5, which makes the grid finer. The sign of Freq is
  // kept, so Freq -2 with an FMpA of 2 sums to 0; the last line turns that into 1 because the
  // period functions and the grid divide by the result.
  double f = element->Freq;
  if (element->HasActiveFrequencyModulation()) f += std::fabs(element->FMpA);
  return f == 0 ? 1 : f;
}

double PeriodTwoPi(const XElement*) {
  return kTwoPi;
}
double PeriodTwoPiBaseLine(const XElement*) {
  return kTwoPi;
}
double PeriodQuarterPi(const XElement*) {
  return kPi / 4;
}
double PeriodTwoPiPerFreq(const XElement* element) {
  return kTwoPi / EffectiveGridFrequency(element);
}
double PeriodPiPerFreq(const XElement* element) {
  return kPi / EffectiveGridFrequency(element);
}
// A full turn holds 8 F of these steps: at F = 4 the spacing is pi/16, or 1/32 of the parameter
// range. The eighth and twelfth variants below give 16 F and 24 F steps.
double PeriodQuarterPiPerFreq(const XElement* element) {
  return (kPi / 4) / EffectiveGridFrequency(element);
}
double PeriodEighthPiPerFreq(const XElement* element) {
  return (kPi / 8) / EffectiveGridFrequency(element);
}
double PeriodTwelfthPiPerFreq(const XElement* element) {
  return (kPi / 12) / EffectiveGridFrequency(element);
}
double PeriodBaseSpiral(const XElement* element) {
  // Freq is read directly, so frequency modulation does not refine this grid. Zero and negative
  // frequencies take the pi/4 branch, which keeps the division away from 0.
  return element->Freq > 1 ? (kPi / 4) / element->Freq : kPi / 4;
}

// ---------------------------------------------------------------------------
// The kind table

namespace {

// One row of the kind table. Rows are filled by position, and the two neighbouring integers have
// the same type, so swapping them in a row or in this struct would compile without a warning and
// change how the kind steps.
struct KindFunctions {
  NextParameterFunction next;
  PeriodFunction period;
  WaveFormulaFunction wave;
  ComposeDerivativesFunction compose;
  int32_t followsBaseSteps;
  int32_t stepRule;
  double gridPhase;
};

// Wave kinds laid on their bases.
constexpr ComposeDerivativesFunction kOnBases = &EvaluateOnBases;

constexpr KindFunctions kCurveQuarter = {
    &NextParameterCurve, &PeriodQuarterPiPerFreq, &WaveFormulaCurves, kOnBases, 1, kStepRegularGrid, 0};
constexpr KindFunctions kCurveEighth = {
    &NextParameterCurve, &PeriodEighthPiPerFreq, &WaveFormulaCurves, kOnBases, 1, kStepRegularGrid, 0};
constexpr KindFunctions kCurveTwelfth = {
    &NextParameterCurve, &PeriodTwelfthPiPerFreq, &WaveFormulaCurves, kOnBases, 1, kStepRegularGrid, 0};
constexpr KindFunctions kNoCurve = {
    &NextParameterWhole, &PeriodTwoPi, &NoWaveFormula, &EvaluateZero, 1, kStepRegularGrid, 0};

// The functions of a kind, or null for a kind the table does not know.
const KindFunctions* FindKindFunctions(int32_t kind) {
  static const KindFunctions kSup = {&NextParameterCurveSup,
                                     &PeriodTwoPi,
                                     &NoWaveFormula,
                                     &ComposeDerivativesSup,
                                     1,
                                     kStepRegularGrid,
                                     0};
  // With followsBaseSteps at 0, NextParameterCurve does not ask the bases, so the pieces of this
  // kind end only at corners and line-width stops.
  static const KindFunctions kPolygon = {&NextParameterCurve,
                                         &PeriodTwoPiPerFreq,
                                         &WaveFormulaPolygon,
                                         &ComposeDerivativesStar,
                                         0,
                                         kStepCorners,
                                         0};
  static const KindFunctions kStar = {
      &NextParameterCurve, &PeriodPiPerFreq, &WaveFormulaStar, &ComposeDerivativesStar, 0,
      kStepCorners,        kPi / 2};
  static const KindFunctions kTooth = {
      &NextParameterCurve, &PeriodPiPerFreq, &WaveFormulaTooth, kOnBases, 1, kStepCorners, 0};
  // The whole-range rule proposes the far end of the range at once, so the curve is divided only
  // where symmetry, a base or the line width demands it.
  static const KindFunctions kOffset = {
      &NextParameterCurve, &PeriodTwoPi, &WaveFormulaOffset, kOnBases, 1, kStepWhole, 0};
  // At the kind's own spacing of (pi/4) / F, a grid phase of pi/2 is exactly two steps, so the
  // stops fall where they would with phase 0.
  static const KindFunctions kSpade = {&NextParameterCurve,
                                       &PeriodQuarterPiPerFreq,
                                       &WaveFormulaSpade,
                                       kOnBases,
                                       1,
                                       kStepRegularGrid,
                                       kPi / 2};
  static const KindFunctions kZtar = {&NextParameterCurve,
                                      &PeriodTwoPiPerFreq,
                                      &WaveFormulaZtar,
                                      &ComposeDerivativesStar,
                                      0,
                                      kStepCorners,
                                      kPi};
  static const KindFunctions kTest = {
      &NextParameterCurve, &PeriodQuarterPiPerFreq, &WaveFormulaTest, kOnBases, 1, kStepRegularGrid, kPi / 2};
  static const KindFunctions kBaseLine = {&NextParameterBaseLine,
                                          &PeriodTwoPiBaseLine,
                                          &NoWaveFormula,
                                          &ComposeBaseLine,
                                          1,
                                          kStepRegularGrid,
                                          0};
  static const KindFunctions kBaseCircle = {&NextParameterBaseCircle,
                                            &PeriodQuarterPi,
                                            &NoWaveFormula,
                                            &ComposeBaseCircle,
                                            1,
                                            kStepRegularGrid,
                                            0};
  static const KindFunctions kBaseSpiral = {&NextParameterBaseSpiral,
                                            &PeriodBaseSpiral,
                                            &NoWaveFormula,
                                            &ComposeBaseSpiral,
                                            1,
                                            kStepRegularGrid,
                                            0};
  static const KindFunctions kBaseSquare = {&NextParameterBaseSquare,
                                            &PeriodBaseSquare,
                                            &NoWaveFormula,
                                            &ComposeBaseSquare,
                                            1,
                                            kStepRegularGrid,
                                            0};
  static const KindFunctions kBaseSpline = {&NextParameterBaseLine,
                                            &PeriodQuarterPi,
                                            &NoWaveFormula,
                                            &ComposeBaseSpline,
                                            1,
                                            kStepRegularGrid,
                                            0};
  static const KindFunctions kBasePath = {&NextParameterBasePath,
                                          &PeriodBasePath,
                                          &NoWaveFormula,
                                          &ComposeBasePath,
                                          1,
                                          kStepRegularGrid,
                                          0};

  switch (kind) {
    case 1:
    case 2:
    case 10:
      return &kCurveQuarter;
    case 3:
    case 6:
    case 13:
    case 14:
      return &kCurveEighth;
    case 11:
    case 12:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
      return &kCurveTwelfth;
    case 4:
      return &kSup;
    case 5:
      return &kPolygon;
    case 7:
      return &kStar;
    case 8:
      return &kTooth;
    case 9:
      return &kOffset;
    case 21:
      return &kSpade;
    case 22:
      return &kZtar;
    case 99:
      return &kTest;
    case 101:
      return &kBaseLine;
    case 102:
      return &kBaseCircle;
    case 103:
      return &kBaseSpiral;
    case 903:
      return &kBaseSquare;
    case 904:
      return &kBaseSpline;
    case 950:
      return &kBasePath;
    // These codes are known but have no curve: installing one replaces the earlier functions with
    // ones that yield zeros. The default branch differs, since its null leaves the earlier
    // functions in place.
    case 1000:
    case 1100:
    case 1101:
    case 1102:
    case 1103:
    case 2000:
    case 2001:
    case 2002:
    case 3001:
    case 3002:
    case 3010:
    case 3011:
    case 3020:
    case 3101:
    case 3201:
    case 3202:
    case 3203:
    case 3204:
    case 3205:
    case 3206:
    case 5000:
    case 5100:
    case 6000:
    case 6100:
    case 6200:
      return &kNoCurve;
    default:
      return nullptr;
  }
}

}  // namespace

void InstallCurveFunctionSet(CurveFunctionSet* set, int32_t kind) {
  if (!set) return;
  // The reset comes before the lookup because an unknown kind returns early. A known kind goes on
  // to overwrite all seven members, so nothing of the previous kind survives.
  set->FollowsBaseSteps = 1;
  set->StepRule = kStepRegularGrid;
  set->GridPhase = 0;
  const KindFunctions* f = FindKindFunctions(kind);
  if (!f) return;
  set->NextParameter = f->next;
  set->Period = f->period;
  set->WaveFormula = f->wave;
  set->ComposeDerivatives = f->compose;
  set->FollowsBaseSteps = f->followsBaseSteps;
  set->StepRule = f->stepRule;
  set->GridPhase = f->gridPhase;
}

// ---------------------------------------------------------------------------
// Sampling of the guilloche curves

double NextRegularGridStop(const XElement* element, double u, bool backward) {
  double period = element->Period;
  // The stored period is refreshed before every recalculation; an element
  // that was never refreshed gets the value the refresh would store.
  if (!(period > 0 || period < 0) || !std::isfinite(period))
    period = element->itsCurveFunctionSet.Period(element);
  // A negative frequency gives a negative period: the grid points are the
  // same with the positive spacing, and the curve still has to move forward.
  const double p = std::fabs(period) / kTwoPi;
  // Without a usable spacing there is no grid to divide by, so the rest of the range becomes one
  // piece.
  if (!(p > 0) || !std::isfinite(p)) return backward ? 0 : 1;
  const double f = EffectiveGridFrequency(element);
  // The phase becomes a shift of the parameter, so that stops stay at fixed phases of the wave.
  // With f = 4 and a total phase of pi/2, d is 1/16 and the stops lie at k p - 1/16.
  const double d = (element->PhasaRad + element->itsCurveFunctionSet.GridPhase) / (f * kTwoPi);
  const double w = (u + d) / p;
  double k;
  // Adding or subtracting nearly 1 makes truncation toward zero act as rounding down or up for
  // either sign of w. With p = 1/8 and d = 0, u = 0.3 gives w = 2.4: forward k = 3 (stop 0.375),
  // backward k = 2 (stop 0.25). The 1e-7 keeps a stop that rounding put just short of its grid
  // point from being returned again as a piece of no length.
  if (!backward)
    k = (w >= 0 ? std::trunc(w + 1e-7) : std::trunc(w - 0.9999999)) + 1;
  else
    k = (w >= 0 ? std::trunc(w + 0.9999999) : std::trunc(w - 1e-7)) - 1;
  // The stop is not limited to 0..1: with p = 0.125, d = 0.05 and u = 0.97, k is 9 and the result
  // 1.075. NextParameterCurve cuts such a value back to 1.
  return k * p - d;
}

double NextParameterCurve(const XElement* element, XElement_RecalcMemoryBuffers* buffers,
                          const LineWidthRecord* lineWidth, double t) {
  const CurveFunctionSet& set = element->itsCurveFunctionSet;

  // 1. Fold through the active symmetry levels.
  SymmetryFold fold;
  const bool symmetric = element->HasActiveSymmetry();
  double u = t;
  if (symmetric) {
    FoldForStepping(element, t, &fold);
    u = fold.Folded;
  }
  // On a mirrored segment the folded parameter falls while t rises, so the next stop for t is the
  // previous one on the folded grid.
  const bool backward = symmetric && fold.Direction == 1;

  // 2. The next stop on the folded parameter.
  double u1;
  switch (set.StepRule) {
    case kStepCorners:
      u1 = NextCornerParameter(element, buffers, backward ? 1 : 0, u);
      break;
    case kStepWhole:
      // The far end of the folded range is 0 when it is run through backward.
      u1 = backward ? 0 : 1;
      break;
    default:
      u1 = NextRegularGridStop(element, u, backward);
      break;
  }

  // 3. Back to the curve parameter, inside the segments that hold t.
  if (symmetric) u1 = UnfoldForStepping(fold, u1);

  // 4.
  double t1 = SnapParameterToOne(u1);

  // 5. No piece passes a node of the bases.
  if (set.FollowsBaseSteps == 1) {
    // Each base steps with its own sub-buffer of the evaluation's buffers.
    auto limitBy = [&](const XElement* base,
                       XElement_RecalcMemoryBuffers* XElement_RecalcMemoryBuffers::*sub) {
      XElement_RecalcMemoryBuffers* own = buffers ? buffers->*sub : nullptr;
      // The base gets the unfolded t, since the symmetry folded above belongs to this element
      // alone. The minimum can only shorten the piece: a grid stop of 0.375 and a base stop of
      // 0.35 give 0.35.
      t1 = std::min(t1, base->itsCurveFunctionSet.NextParameter(base, own, lineWidth, t));
    };
    if (element->itsAncestor)
      limitBy(element->itsAncestor, &XElement_RecalcMemoryBuffers::itsAncestorBuffers);
    // The directive counts only when there is no second base, and it is skipped when it is also
    // the first base, whose stop has already been applied.
    if (element->itsAncestor2)
      limitBy(element->itsAncestor2, &XElement_RecalcMemoryBuffers::itsAncestor2Buffers);
    else if (element->itsDirective && element->itsDirective != element->itsAncestor)
      limitBy(element->itsDirective, &XElement_RecalcMemoryBuffers::itsDirectiveBuffers);
  }

  // 6. Line-width stops.
  if (lineWidth) t1 = NextParameterForLineWidth(element, lineWidth, t, t1);
  return t1;
}
