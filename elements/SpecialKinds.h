// The corner kinds: Curve-Polygon (5), Curve-Star (7), Curve-Tooth (8) and
// Curve-Ztar (22) are figures with corners, not smooth waves. Their corners
// sit on a grid of the curve parameter t (the corner grid), sampling stops
// exactly at the corners, and the wave value switches from corner to corner.
// Polygon, Star and Ztar join their corner points with straight chords.
// Curve-Offset (9) is here too: a constant or linearly moving offset from the
// base.
//
// Under frequency modulation the corners follow a walk whose spacing swings
// up and down once per modulation cycle; the walk state is kept in the corner
// cache of the evaluation's buffers so that stepping along the curve only
// walks one corner at a time.
#pragma once

#include <cstdint>

#include "elements/CurveFunctions.h"

// The last corner interval found for one element, and the state of the
// modulated walk. One per recalculation buffers of a corner kind, created with
// Valid 0; all interval values are in the curve parameter t.
struct CornerCache {
  double Lo = 0;
  double Hi = 0;
  int32_t Index = 0;   // corners counted from the grid origin; may be negative
  int32_t Parity = 0;  // Index & 1
  int32_t Valid = 0;
  // The modulated walk (relative to the modulation's phase origin).
  double Phase = 0;       // G: grid phase in corner units, 0 <= G < 1
  int32_t Wrapped = 0;    // G was raised by 1 to become non-negative
  int32_t Steps = 0;      // w: spacing steps per half modulation cycle
  double Spacing = 0;     // E: the current corner spacing
  double Increment = 0;   // C: the current change of the spacing
  double Previous = 0;    // F: the previous walk position
  double Position = 0;    // D: the current walk position
  int32_t WalkIndex = 0;  // m
};

// Corners per wave: 2 for Star and Tooth, 1 for Polygon and Ztar.
int32_t CornerGridFactor(const XElement* element);

// Fills the cache (or, with none, a throw-away record) with the corner
// interval [Lo, Hi] that holds t. A corner belongs to the interval that starts
// there, except for side 0 (the end of a piece), which takes the interval that
// ends there. Throws -50 when a modulated walk cannot reach t.
void FindCornerInterval(const XElement* element, int32_t side, CornerCache* cache, double t);

// The corner interval of t as the wave formulas read it: the cache when it is
// valid and t lies in it (within 1e-10), else FindCornerInterval with side 2.
// Works on a local record when cache is null.
const CornerCache& CornerIntervalOf(const XElement* element, CornerCache* cache, double t,
                                    CornerCache* local);

// Wave members of the corner kinds and of Curve-Offset (signature of
// WaveFormulaFunction; x is 0 and every derivative 0 for the corner kinds).
// Declared in CurveFunctions.h: WaveFormulaPolygon, WaveFormulaStar,
// WaveFormulaTooth, WaveFormulaZtar, WaveFormulaOffset, ComposeDerivativesStar
// (the chord composition, also installed for Curve-Polygon) and
// NextCornerParameter (direction 0 forward, 1 backward).
