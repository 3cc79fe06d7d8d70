/*
 * Carries a curve parameter through up to three symmetry levels and brings stops found on the
 * folded parameter back. MapSymmetryParameter handles one level; evaluation and stepping both run
 * it from index 2 down to 0, passing on the value and the running direction. Evaluation gathers
 * sign flips for the wave's output, while stepping records each level's input, segment and
 * mirroring, which UnfoldForStepping needs to undo the levels in reverse order.
 */
#include "elements/Symmetry.h"

#include <algorithm>
#include <cmath>

#include "elements/Element.h"
#include "foundation/Numbers.h"

namespace {

// Measured in parameter units, unlike the 1e-7 in SegmentIndex, which is a fraction of a segment.
constexpr double kBoundaryTolerance = kNearlyEqualTolerance;

// Segment index of e: forward, a point within 1e-7 of a segment below a
// boundary already belongs to the upper segment; backward, a boundary point
// belongs to the lower segment.
double SegmentIndex(double e, bool backward) {
  // Truncation goes toward zero, so each sign needs its own offset: forward, -0.5 gives -1 and 2
  // gives 2; backward, 2 gives 1 and 0 gives -1.
  if (!backward) return e >= 0 ? std::trunc(e + 1e-7) : std::trunc(e - 0.9999999);
  return e >= 0 ? std::trunc(e + 0.9999999) - 1 : std::trunc(e - 1e-7) - 1;
}

// Works for negative indexes too: fmod(-1, 2) is -1, which is not 0.
bool IsOdd(double wholeNumber) {
  return std::fmod(wholeNumber, 2.0) != 0;
}

// Toggling rather than setting lets flips from two levels cancel.
void Toggle(SymmetryFlips* flips, int32_t a, int32_t b) {
  if (!flips) return;
  flips->Flags[a] ^= 1;
  flips->Flags[b] ^= 1;
}

}  // namespace

double MapSymmetryParameter(int32_t side, const SymmetryLevel* level, SymmetryFlips* flips,
                            int32_t* direction, int32_t* mirrored, double* segmentLength, double x,
                            double* segmentIndex) {
  if (mirrored) *mirrored = 0;
  // Written as a negation so that a NaN frequency also leaves x unfolded.
  if (!level || !(level->Freq > 1)) {
    if (segmentLength) *segmentLength = 1;
    if (segmentIndex) *segmentIndex = 0;
    return x;
  }
  const double b = 1 / level->Freq;
  const double d = level->PhasaTurns;
  const double e = (x - d) / b;
  const bool backward = direction && *direction == 1;
  const double a = SegmentIndex(e, backward);
  if (backward) {
    if (side == kSideEnd)
      side = kSideStart;
    else if (side == kSideStart)
      side = kSideEnd;
  }
  // Offset within the segment. With Freq 4, phase 0 and x 0.3, b is 0.25, a is 1 and g is 0.05; a
  // mirror level then gives 0.25 - 0.05 = 0.2.
  const double g = x - d - a * b;
  const double h = d + g;
  const bool atBoundary = (side == kSideStart && std::fabs(g - b) <= kBoundaryTolerance) ||
                          (side == kSideEnd && std::fabs(g) <= kBoundaryTolerance);
  // Odd segments change the curve; the boundary test hands a point on a
  // boundary to the segment its piece lies in.
  const bool odd = IsOdd(a) != atBoundary;

  double result = x;
  int32_t didMirror = 0;
  switch (level->Type) {
    case kSymmetryMirror:
      // Uses the parity of a, not odd: on a boundary both neighbouring segments mirror to the same
      // value, so only the flips depend on the side.
      result = IsOdd(a) ? d + (b - g) : h;
      if (odd) {
        didMirror = 1;
        // Reflecting x while reversing the parameter negates the first derivative of x twice and
        // that of y once, hence flag 3 and not flag 1.
        Toggle(flips, 0, 3);
        if (direction) *direction ^= 1;
      }
      break;
    case kSymmetryRepeat:
      result = h;
      // A repeat jumps at boundaries, so the side picks the end: x 0.5 with b 0.25 and phase 0
      // folds to 0, but to 0.25 for a piece ending there.
      if (atBoundary) result = side == kSideStart ? h - b : h + b;
      break;
    case kSymmetryAlternateNormal:
      if (odd) Toggle(flips, 6, 7);
      break;
    case kSymmetryAlternateTangential:
      if (odd) Toggle(flips, 4, 5);
      break;
    default:
      break;
  }
  if (mirrored) *mirrored = didMirror;
  if (segmentLength) *segmentLength = b;
  if (segmentIndex) *segmentIndex = a;
  return result;
}

double UnfoldSymmetryStop(const SymmetryLevel& level, double segmentIndex, double segmentLength,
                          int32_t mirrored, double v, double u1) {
  const double a = segmentIndex;
  const double b = segmentLength;
  const double d = level.PhasaTurns;
  if (level.Type == kSymmetryAlternateNormal || level.Type == kSymmetryAlternateTangential) {
    // These types never moved the parameter, so the stop is only cut at the segment's upper end,
    // unless v already sits there.
    const double f = d + (a + 1) * b;
    return (f < u1 && std::fabs(f - v) > kBoundaryTolerance) ? f : u1;
  }
  // Offset of the stop in its segment, undoing the mirror: with b 0.25, phase 0, index 1 and u1
  // 0.1, w is 0.15 and the stop 0.4.
  const double w = mirrored ? d + b - u1 : u1 - d;
  const double c = d + std::min(std::max(w, 0.0), b) + a * b;
  if (std::fabs(c - v) <= kBoundaryTolerance) return d + w + a * b;
  return c;
}

void ApplyFlipFlags(const SymmetryFlips& flips, int32_t first, int32_t order, double* out) {
  if (order < 0 || !out) return;
  const int32_t* f = flips.Flags + first;
  if (f[0]) out[0] = -out[0];
  if (f[2]) out[1] = -out[1];
  // Pairs are x, y per order, so out must hold 2 * (order + 1) values.
  for (int32_t k = 1; k <= order; k += 2) {
    if (f[1]) out[2 * k] = -out[2 * k];
    if (f[3]) out[2 * k + 1] = -out[2 * k + 1];
  }
}

int32_t GetSymmetryLevels(const XElement* element, SymmetryLevel levels[3], bool acting[3]) {
  const XSymmetryParams& p = element->SymmetryParams;
  levels[0] = {p.SymType, p.SymFreq, p.SymPhasaTurns};
  levels[1] = {p.SymType_2, p.SymFreq_2, p.SymPhasaTurns_2};
  levels[2] = {p.SymType_3, p.SymFreq_3, p.SymPhasaTurns_3};
  // Callers must test acting before folding, since MapSymmetryParameter checks the frequency but
  // not the switches of levels 2 and 3.
  acting[0] = p.SymFreq > 1;
  acting[1] = p.SymHas_2 != 0 && p.SymFreq_2 > 1;
  acting[2] = p.SymHas_3 != 0 && p.SymFreq_3 > 1;
  return int32_t{acting[0]} + int32_t{acting[1]} + int32_t{acting[2]};
}

void FoldForStepping(const XElement* element, double t, SymmetryFold* fold) {
  *fold = SymmetryFold();
  GetSymmetryLevels(element, fold->Levels, fold->Acting);
  double x = t;
  for (int32_t i = 2; i >= 0; --i) {
    if (!fold->Acting[i]) continue;
    // Saved before x is overwritten; unfolding compares the stop with this value to see whether it
    // advances.
    fold->Input[i] = x;
    x = MapSymmetryParameter(kSidePlain, &fold->Levels[i], nullptr, &fold->Direction, &fold->Mirrored[i],
                             &fold->Length[i], x, &fold->Index[i]);
  }
  fold->Folded = x;
}

double UnfoldForStepping(const SymmetryFold& fold, double u1) {
  double u = u1;
  for (int32_t i = 0; i < 3; ++i) {
    if (!fold.Acting[i]) continue;
    u = UnfoldSymmetryStop(fold.Levels[i], fold.Index[i], fold.Length[i], fold.Mirrored[i], fold.Input[i], u);
  }
  return u;
}

void ApplySymmetryToWave(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                         WaveFormulaFunction wave, double* out, int32_t side, double t) {
  if (!element->HasActiveSymmetry()) {
    wave(element, buffers, order, out, side, nullptr, t);
    return;
  }
  SymmetryLevel levels[3];
  bool acting[3];
  GetSymmetryLevels(element, levels, acting);
  int32_t direction = 0;
  SymmetryFlips flips;
  double x = t;
  // The original side goes to every level, because MapSymmetryParameter swaps it itself from the
  // direction so far; swapping here as well would undo that.
  for (int32_t i = 2; i >= 0; --i)
    if (acting[i])
      x = MapSymmetryParameter(side, &levels[i], &flips, &direction, nullptr, nullptr, x, nullptr);
  if (direction == 1) {
    if (side == kSideEnd)
      side = kSideStart;
    else if (side == kSideStart)
      side = kSideEnd;
  }
  wave(element, buffers, order, out, side, &flips, x);
  ApplyFlipFlags(flips, 0, order, out);
}

void XElement::ApplySymmetry(XElement_RecalcMemoryBuffers* buffers, int32_t order, WaveFormulaFunction wave,
                             double* out, int32_t side, double t) const {
  ApplySymmetryToWave(this, buffers, order, wave, out, side, t);
}
