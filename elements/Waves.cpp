#include "elements/Waves.h"

#include <cmath>
#include <numbers>

#include "elements/Element.h"
#include "elements/Symmetry.h"
#include "foundation/Numbers.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kTriangleSlope = 2 / std::numbers::pi;  // |d tri / d theta|

// One component of a wave: sign * f(K theta) with f = sin or cos; K = 0 is a
// component that is 0 in every order.
struct Component {
  int32_t K;
  bool cosine;
  double sign;
};

struct WaveComponents {
  Component x;
  Component y;
};

constexpr Component kZero = {0, false, 0};
constexpr Component S(int32_t k) {
  return {k, false, 1};
}
constexpr Component C(int32_t k) {
  return {k, true, 1};
}
constexpr Component NegS(int32_t k) {
  return {k, false, -1};
}

const WaveComponents& ComponentsOf(int32_t kind) {
  static constexpr WaveComponents kSin = {kZero, S(1)};
  static constexpr WaveComponents kTable[] = {
      /* 2 Curve-Cycl */ {C(1), S(1)},
      /* 3 Curve-Vos */ {NegS(2), S(1)},
      /* 6 Curve-Saw */ {C(2), S(1)},
      /* 10 Curve-A-C */ {S(1), S(1)},
      /* 11 */ {S(3), S(1)},
      /* 12 */ {C(3), S(1)},
      /* 13 */ {S(1), S(2)},
      /* 14 */ {C(1), S(2)},
      /* 15 */ {S(3), S(2)},
      /* 16 */ {C(3), S(2)},
      /* 17 */ {S(1), S(3)},
      /* 18 */ {C(1), S(3)},
      /* 19 */ {S(2), NegS(3)},
      /* 20 */ {C(2), S(3)},
  };
  switch (kind) {
    case 2:
      return kTable[0];
    case 3:
      return kTable[1];
    case 6:
      return kTable[2];
    default:
      if (kind >= 10 && kind <= 20) return kTable[kind - 10 + 3];
      return kSin;
  }
}

// The m-th derivative of sin (or cos) at an angle whose sine and cosine are
// given: the derivatives cycle with period 4.
inline double TrigDerivative(bool cosine, int32_t m, double sine, double cosineValue) {
  switch ((m + (cosine ? 1 : 0)) & 3) {
    case 0:
      return sine;
    case 1:
      return cosineValue;
    case 2:
      return -sine;
    default:
      return -cosineValue;
  }
}

// Orders 0..order of sign * f(K theta(s)) into out[2k + offset], given theta
// and its derivatives of orders 0..4 and the sine and cosine of K theta.
void EvaluateComponent(const Component& c, const double theta[5], double sine, double cosineValue,
                       int32_t order, double* out, int32_t offset) {
  if (c.K == 0) {
    for (int32_t k = 0; k <= order; ++k) out[2 * k + offset] = 0;
    return;
  }
  const double K = c.K;
  auto f = [&](int32_t m) { return TrigDerivative(c.cosine, m, sine, cosineValue); };
  const double p1 = K * theta[1], p2 = K * theta[2], p3 = K * theta[3], p4 = K * theta[4];
  out[offset] = c.sign * f(0);
  if (order >= 1) out[2 + offset] = c.sign * f(1) * p1;
  if (order >= 2) out[4 + offset] = c.sign * (f(2) * p1 * p1 + f(1) * p2);
  if (order >= 3) out[6 + offset] = c.sign * (f(3) * p1 * p1 * p1 + 3 * f(2) * p1 * p2 + f(1) * p3);
  if (order >= 4) {
    const double p1s = p1 * p1;
    out[8 + offset] = c.sign * (f(4) * p1s * p1s + 6 * f(3) * p1s * p2 + 3 * f(2) * p2 * p2 +
                                4 * f(2) * p1 * p3 + f(1) * p4);
  }
  if (order >= 5) {
    // Only the leading term; exact without modulation.
    double power = p1 * p1 * p1 * p1;
    for (int32_t k = 5; k <= order; ++k) {
      power *= p1;
      out[2 * k + offset] = c.sign * f(k) * power;
    }
  }
}

double ModulationPhaseOffset(const XElement* e) {
  switch (e->FMpPhRelativeTo) {
    case 1:
      return e->FMpPhRad / e->FMpF;  // FMpF > 0 whenever the modulation is active
    case 2:
      // A frequency of 0 counts as 1, as in the sample grid.
      return e->FMpPhRad / (e->Freq == 0 ? 1 : e->Freq);
    default:
      return e->FMpPhRad;
  }
}

// The k-th derivative of theta for any k >= 1 (exact also above order 4).
double PhaseDerivative(const XElement* e, bool modulated, double q, int32_t k) {
  if (!modulated) return k == 1 ? kTwoPi * e->Freq : 0;
  // theta' = 2 pi (Freq + A cos q), q' = 2 pi Fm.
  double sinq, cosq;
  sincos(q, &sinq, &cosq);
  if (k == 1) return kTwoPi * (e->Freq + e->FMpA * cosq);
  double factor = kTwoPi * e->FMpA;
  for (int32_t j = 1; j < k; ++j) factor *= kTwoPi * e->FMpF;
  return factor * TrigDerivative(true, k - 1, sinq, cosq);
}

// The triangle wave tri(theta) = (2/pi) asin(sin theta) and the sign of the
// linear piece the point is placed on (side rule at peaks and troughs).
double Triangle(double theta, int32_t side, double* slopeSign) {
  const double v = theta / kTwoPi - 0.25;  // turns since a peak
  // A point within 1e-7 of a turn before a peak is already on the falling
  // piece after it.
  const double n = v >= 0 ? std::trunc(v + 1e-7) : std::trunc(v - 0.9999999);
  const double f = v - n;
  if (IsNearlyEqual(f, 0)) {
    // Peak: side 1 takes the falling piece that follows, the others the
    // rising piece before.
    if (side == kSideStart) {
      *slopeSign = -1;
      return 1 - 4 * f;
    }
    *slopeSign = 1;
    return 1 + 4 * f;
  }
  if (IsNearlyEqual(f, 0.5)) {
    // Trough: side 1 takes the rising piece, the others the falling one.
    if (side == kSideStart) {
      *slopeSign = 1;
      return 4 * f - 3;
    }
    *slopeSign = -1;
    return 1 - 4 * f;
  }
  if (f < 0.5) {
    *slopeSign = -1;
    return 1 - 4 * f;
  }
  *slopeSign = 1;
  return 4 * f - 3;
}

void TriangleWave(const XElement* element, const Component& x, int32_t order, double* out, int32_t side,
                  double s) {
  double theta[5];
  ComputeWavePhase(element, s, order, theta);
  double sine, cosineValue;
  sincos(x.K * theta[0], &sine, &cosineValue);
  EvaluateComponent(x, theta, sine, cosineValue, order, out, 0);
  double sign;
  out[1] = Triangle(theta[0], side, &sign);
  const double slope = sign * kTriangleSlope;
  for (int32_t k = 1; k <= order && k <= 4; ++k) out[2 * k + 1] = slope * theta[k];
  if (order >= 5) {
    const bool modulated = element->HasActiveFrequencyModulation();
    const double q = element->FMpF * (kTwoPi * s - ModulationPhaseOffset(element));
    for (int32_t k = 5; k <= order; ++k) out[2 * k + 1] = slope * PhaseDerivative(element, modulated, q, k);
  }
}

}  // namespace

void ComputeWavePhase(const XElement* e, double s, int32_t order, double theta[5]) {
  theta[0] = kTwoPi * e->Freq * s + e->PhasaRad;
  theta[1] = kTwoPi * e->Freq;
  theta[2] = theta[3] = theta[4] = 0;
  if (!e->HasActiveFrequencyModulation()) return;
  const double A = e->FMpA;
  const double Fm = e->FMpF;
  const double q = Fm * (kTwoPi * s - ModulationPhaseOffset(e));
  double sinq, cosq;
  sincos(q, &sinq, &cosq);
  theta[0] += (A / Fm) * sinq;
  theta[1] = kTwoPi * (e->Freq + A * cosq);
  if (order < 2) return;
  const double w2 = kTwoPi * kTwoPi;
  theta[2] = w2 * (-A * Fm * sinq);
  theta[3] = w2 * kTwoPi * (-A * Fm * Fm * cosq);
  theta[4] = w2 * w2 * (A * Fm * Fm * Fm * sinq);
}

void FinishWave(const XElement* element, int32_t order, double* out, const SymmetryFlips* flips) {
  if (flips) ApplyFlipFlags(*flips, 4, order, out);
  if (element->itsAncestor2) {
    for (int32_t k = 0; k <= order; ++k) out[2 * k] *= element->RastX;
    return;
  }
  element->TransformPointLocal(out);
  for (int32_t k = 1; k <= order; ++k) element->TransformVectorLocal(out + 2 * k);
}

void WaveFormulaCurves(const XElement* element, XElement_RecalcMemoryBuffers*, int32_t order, double* out,
                       int32_t, SymmetryFlips* flips, double s) {
  if (order < 0 || !out) return;
  const WaveComponents& c = ComponentsOf(element->TypeC);
  double theta[5];
  ComputeWavePhase(element, s, order, theta);
  // One sine and cosine pair per harmonic.
  double sx = 0, cx = 1, sy, cy;
  sincos(c.y.K * theta[0], &sy, &cy);
  if (c.x.K == c.y.K) {
    sx = sy;
    cx = cy;
  } else if (c.x.K != 0) {
    sincos(c.x.K * theta[0], &sx, &cx);
  }
  EvaluateComponent(c.x, theta, sx, cx, order, out, 0);
  EvaluateComponent(c.y, theta, sy, cy, order, out, 1);
  FinishWave(element, order, out, flips);
}

void WaveFormulaSpade(const XElement* element, XElement_RecalcMemoryBuffers*, int32_t order, double* out,
                      int32_t side, SymmetryFlips* flips, double s) {
  if (order < 0 || !out) return;
  TriangleWave(element, C(1), order, out, side, s);
  FinishWave(element, order, out, flips);
}

void WaveFormulaTest(const XElement* element, XElement_RecalcMemoryBuffers*, int32_t order, double* out,
                     int32_t side, SymmetryFlips* flips, double s) {
  if (order < 0 || !out) return;
  TriangleWave(element, NegS(2), order, out, side, s);
  FinishWave(element, order, out, flips);
}
