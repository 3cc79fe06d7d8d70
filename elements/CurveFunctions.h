// The curve function set of an element: four functions and three values that
// the element's kind chooses when its kind code is set. Together they say how
// the element's curve is sampled into cubic Bezier pieces and evaluated:
// where the next piece ends (NextParameter), how wide the kind's regular
// sample grid is (Period), the kind's basic wave (WaveFormula) and the
// position of the curve with its derivatives (ComposeDerivatives).
//
// Derivative arrays ("out") hold order + 1 consecutive pairs of doubles
// (x, y): the position first, then the derivatives of order 1, 2, ... with
// respect to the function's own parameter.
//
// Side flags: 0 = the end of a piece (limit from below), 1 = the start of a
// piece (limit from above), 2 = a plain point without a one-sided choice.
#pragma once

#include <cstdint>

class XElement;
class XElement_RecalcMemoryBuffers;
struct LineWidthRecord;
struct SymmetryFlips;

// Side flags of the curve functions.
enum : int32_t {
  kSideEnd = 0,    // the end of a piece: the limit from below
  kSideStart = 1,  // the start of a piece: the limit from above
  kSidePlain = 2,  // a plain point
};

// Step rules of a function set.
enum : int32_t {
  kStepRegularGrid = 0,  // regular grid of Period
  kStepCorners = 1,      // corner grid of the corner kinds
  kStepWhole = 2,        // one piece for the whole range
};

// The parameter in (t, 1] where the Bezier piece that starts at t ends; 1 ends
// the curve. The line-width record may be null.
using NextParameterFunction = double (*)(const XElement* element, XElement_RecalcMemoryBuffers* buffers,
                                         const LineWidthRecord* lineWidth, double t);
// Spacing of the kind's sample grid in radians of the full turn (2 pi stands
// for the whole parameter range 0..1).
using PeriodFunction = double (*)(const XElement* element);
// The kind's wave and its derivatives up to order n at the (already mapped and
// folded) parameter s; x runs along the base tangent, y along the base normal.
// The flip record may be null.
using WaveFormulaFunction = void (*)(const XElement* element, XElement_RecalcMemoryBuffers* buffers,
                                     int32_t order, double* out, int32_t side, SymmetryFlips* flips,
                                     double s);
// Position and derivatives up to order n of the element's curve at t, before
// the element's real transform. May set the element's scratch offset
// distance, nothing else of the element.
using ComposeDerivativesFunction = void (*)(XElement* element, XElement_RecalcMemoryBuffers* buffers,
                                            int32_t order, double* out, int32_t side, double t);

// ---------------------------------------------------------------------------
// Trivial members, shared by every kind without a curve.

// 1: the whole range is one piece.
double NextParameterWhole(const XElement* element, XElement_RecalcMemoryBuffers* buffers,
                          const LineWidthRecord* lineWidth, double t);
// Zeros in the order + 1 pairs of out (nothing for a negative order).
void EvaluateZero(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order, double* out,
                  int32_t side, double t);
// Does nothing.
void NoWaveFormula(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order, double* out,
                   int32_t side, SymmetryFlips* flips, double s);

// 1 when x >= 1 or within 1e-10 of 1, else x.
double SnapParameterToOne(double x);

// ---------------------------------------------------------------------------
// Period functions. F is the effective frequency: Freq + |FMpA| while the
// element's frequency modulation is active, else Freq; an F of exactly 0
// counts as 1.

double PeriodTwoPi(const XElement* element);
double PeriodTwoPiBaseLine(const XElement* element);
double PeriodQuarterPi(const XElement* element);
double PeriodTwoPiPerFreq(const XElement* element);
double PeriodPiPerFreq(const XElement* element);
double PeriodQuarterPiPerFreq(const XElement* element);
double PeriodEighthPiPerFreq(const XElement* element);
double PeriodTwelfthPiPerFreq(const XElement* element);
// (pi/4) / Freq when Freq > 1, else pi/4.
double PeriodBaseSpiral(const XElement* element);

// The effective frequency F of the period functions and of the sample grid.
double EffectiveGridFrequency(const XElement* element);

// ---------------------------------------------------------------------------
// The set itself.

struct CurveFunctionSet {
  // 1: a piece may not pass the next parameter of the element's bases.
  int32_t FollowsBaseSteps = 1;
  // kStepRegularGrid, kStepCorners or kStepWhole.
  int32_t StepRule = kStepRegularGrid;
  // Extra phase of the sample grid and of the corner grid, radians.
  double GridPhase = 0;
  NextParameterFunction NextParameter = &NextParameterWhole;
  PeriodFunction Period = &PeriodTwoPi;
  WaveFormulaFunction WaveFormula = &NoWaveFormula;
  ComposeDerivativesFunction ComposeDerivatives = &EvaluateZero;
};

// What XElement::SetType does to the set: the three values go back to their
// defaults, then the functions of the kind are installed. A kind code that the
// table does not know keeps the functions the set had.
void InstallCurveFunctionSet(CurveFunctionSet* set, int32_t kind);

// ---------------------------------------------------------------------------
// NextParameter of the guilloche curves: the regular sample grid (or the
// corner rule, or the whole range), folded through the element's active
// symmetry levels, limited by its bases' own steps and by the line-width
// stops.
double NextParameterCurve(const XElement* element, XElement_RecalcMemoryBuffers* buffers,
                          const LineWidthRecord* lineWidth, double t);

// The next stop after (or, backward, before) u on the regular grid of the
// element; the grid lives on the curve parameter itself. A point within 1e-7
// of a grid step from a grid point counts as lying on it.
double NextRegularGridStop(const XElement* element, double u, bool backward);

// ---------------------------------------------------------------------------
// Members of the kind table that other parts of the element engine define:
// composition on bases, the special (corner) kinds, the base curves (the
// Base-Path members in BasePathFormulas.cpp) and the line-width stops.

// Composition on bases.
void EvaluateOnBases(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order, double* out,
                     int32_t side, double t);
void ComposeDerivativesSup(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                           double* out, int32_t side, double t);
double NextParameterCurveSup(const XElement* element, XElement_RecalcMemoryBuffers* buffers,
                             const LineWidthRecord* lineWidth, double t);

// Special kinds (corner grid, chords).
void WaveFormulaPolygon(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                        double* out, int32_t side, SymmetryFlips* flips, double s);
void WaveFormulaStar(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                     double* out, int32_t side, SymmetryFlips* flips, double s);
void WaveFormulaTooth(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                      double* out, int32_t side, SymmetryFlips* flips, double s);
void WaveFormulaOffset(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                       double* out, int32_t side, SymmetryFlips* flips, double s);
void WaveFormulaZtar(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                     double* out, int32_t side, SymmetryFlips* flips, double s);
void ComposeDerivativesStar(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                            double* out, int32_t side, double t);
// Step rule 1: the end (direction 0, forward) or start (direction 1,
// backward) of the corner interval that holds t.
double NextCornerParameter(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t direction,
                           double t);

// Base curves.
double NextParameterBaseLine(const XElement* element, XElement_RecalcMemoryBuffers* buffers,
                             const LineWidthRecord* lineWidth, double t);
void ComposeBaseLine(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order, double* out,
                     int32_t side, double t);
double NextParameterBaseCircle(const XElement* element, XElement_RecalcMemoryBuffers* buffers,
                               const LineWidthRecord* lineWidth, double t);
void ComposeBaseCircle(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order, double* out,
                       int32_t side, double t);
double NextParameterBaseSpiral(const XElement* element, XElement_RecalcMemoryBuffers* buffers,
                               const LineWidthRecord* lineWidth, double t);
void ComposeBaseSpiral(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order, double* out,
                       int32_t side, double t);
void ComposeBaseSpline(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order, double* out,
                       int32_t side, double t);
double NextParameterBaseSquare(const XElement* element, XElement_RecalcMemoryBuffers* buffers,
                               const LineWidthRecord* lineWidth, double t);
double PeriodBaseSquare(const XElement* element);
void ComposeBaseSquare(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order, double* out,
                       int32_t side, double t);
double NextParameterBasePath(const XElement* element, XElement_RecalcMemoryBuffers* buffers,
                             const LineWidthRecord* lineWidth, double t);
double PeriodBasePath(const XElement* element);
void ComposeBasePath(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order, double* out,
                     int32_t side, double t);

// Line-width stops: the end of the piece from t, no later than t1.
double NextParameterForLineWidth(const XElement* element, const LineWidthRecord* lineWidth, double t,
                                 double t1);
