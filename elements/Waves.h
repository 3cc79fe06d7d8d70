// The waves of the classic guilloche kinds: a point (x, y) in the moving frame
// of the base (x along the base tangent, y along its normal), built from sines
// and cosines of one phase angle theta(s) = 2 pi Freq s + PhasaRad, optionally
// frequency-modulated. Derivatives are with respect to s: exact up to order 4
// under modulation (the chain rule for composed functions), and exact for
// every order without it; above order 4 under modulation only the leading
// term f^(k) (K theta')^k is kept.
//
// Each formula follows the WaveFormula contract of CurveFunctions.h; no
// allocation takes place.
#pragma once

#include <cstdint>

#include "elements/CurveFunctions.h"

// Kinds 1, 2, 3, 6 and 10 to 20 (any other kind code is read as kind 1).
void WaveFormulaCurves(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                       double* out, int32_t side, SymmetryFlips* flips, double s);
// Kind 21: x = cos theta, y = the triangle wave of theta.
void WaveFormulaSpade(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                      double* out, int32_t side, SymmetryFlips* flips, double s);
// Kind 99: x = -sin 2 theta, y = the triangle wave of theta.
void WaveFormulaTest(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                     double* out, int32_t side, SymmetryFlips* flips, double s);

// The phase theta(s) and its derivatives of orders 0 to min(order, 4) into
// theta[0..4] (the rest 0).
void ComputeWavePhase(const XElement* element, double s, int32_t order, double theta[5]);

// The last steps every wave formula shares: flags 4 to 7 of the flip record
// (when given), then the local transform. On a curve between two bases x of
// every order is scaled by RastX and y stays in -1..1 to choose the place
// between the bases; otherwise the position goes through the element's
// TransformPointLocal and every derivative through TransformVectorLocal.
void FinishWave(const XElement* element, int32_t order, double* out, const SymmetryFlips* flips);
