// Symmetry levels of a guilloche curve. The parameter range 0..1 is cut into
// equal segments, and every segment repeats, mirrors or sign-flips the curve of
// the first one. Up to three levels stack: level 3 folds first and level 1
// last, each on the parameter the previous level produced.
//
// Symmetry acts at two places: when a point is evaluated (ApplySymmetryToWave
// folds the parameter before the wave and flips signs afterwards) and when the
// sample points are chosen (NextParameterCurve folds, steps on the folded
// parameter and unfolds, so that no piece crosses a segment boundary).
#pragma once

#include <cstdint>

#include "elements/CurveFunctions.h"

class XElement;
class XElement_RecalcMemoryBuffers;

// Symmetry types.
enum : int32_t {
  kSymmetryMirror = 0,
  kSymmetryRepeat = 1,
  kSymmetryAlternateNormal = 2,      // negate the normal component on odd segments
  kSymmetryAlternateTangential = 3,  // negate the tangential component on odd segments
};

// The flip record: eight flags, all 0 at the start of an evaluation.
// 0..3 act after the wave, on the transformed wave (ApplySymmetryToWave);
// 4..7 act inside the wave formula, before its local transform.
// 0/4 negate x of the position, 1/5 x of the odd-order derivatives,
// 2/6 y of the position, 3/7 y of the odd-order derivatives.
struct SymmetryFlips {
  int32_t Flags[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

// One level as the folding reads it.
struct SymmetryLevel {
  int32_t Type = kSymmetryMirror;
  double Freq = 0;        // segments over the range 0..1; acts only above 1
  double PhasaTurns = 0;  // start of the segment grid, in turns
};

// Folds x through one level. With no level, or a frequency of 1 or less, the
// answer is x with segment length 1, index 0 and nothing changed. Direction
// (in/out) 1 means the parameter runs backward: boundary points then belong to
// the lower segment and the side is read swapped. Every out pointer may be
// null; the segment index is a whole number kept as a double, so that no
// frequency can overflow it.
double MapSymmetryParameter(int32_t side, const SymmetryLevel* level, SymmetryFlips* flips,
                            int32_t* direction, int32_t* mirrored, double* segmentLength, double x,
                            double* segmentIndex);

// Unfolds a stop u1 found on the folded parameter back through one level,
// given what folding v through that level gave (segment index and length,
// mirrored). The stop stays inside the segment that holds v; a stop that would
// not advance leaves the segment.
double UnfoldSymmetryStop(const SymmetryLevel& level, double segmentIndex, double segmentLength,
                          int32_t mirrored, double v, double u1);

// The element's three levels (index 0 = level 1) and which of them act:
// level 1 when its frequency is above 1, levels 2 and 3 when switched on with
// a frequency above 1. The answer is the number of acting levels.
int32_t GetSymmetryLevels(const XElement* element, SymmetryLevel levels[3], bool acting[3]);

// Folding of a parameter through the acting levels 3, 2, 1 (side 2), kept for
// unfolding a stop found on the folded parameter.
struct SymmetryFold {
  SymmetryLevel Levels[3];
  bool Acting[3] = {false, false, false};
  double Input[3] = {0, 0, 0};  // the value each level folded
  double Index[3] = {0, 0, 0};
  double Length[3] = {1, 1, 1};
  int32_t Mirrored[3] = {0, 0, 0};
  int32_t Direction = 0;  // 1 when an odd number of mirror folds reversed the parameter
  double Folded = 0;
};

// Folds t through the element's acting levels 3, 2 and 1, in that order.
void FoldForStepping(const XElement* element, double t, SymmetryFold* fold);
// Unfolds a stop through levels 1, 2 and 3, in that order.
double UnfoldForStepping(const SymmetryFold& fold, double u1);

// The body of XElement::ApplySymmetry: calls the wave at the folded parameter
// with the side swapped when the folding reversed the direction, then applies
// flags 2, 0, 3 and 1 to the order + 1 pairs of out. Without active symmetry
// the wave gets t, the side unchanged and no flip record.
void ApplySymmetryToWave(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                         WaveFormulaFunction wave, double* out, int32_t side, double t);

// Applies flags first..first+3 of a flip record to a derivative array: x of
// the position, x of the odd orders, y of the position, y of the odd orders.
// Even orders of 2 and more keep their sign.
void ApplyFlipFlags(const SymmetryFlips& flips, int32_t first, int32_t order, double* out);
