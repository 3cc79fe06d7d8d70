/*
 * Evaluates the base curves in closed form and tells how far a step along them may go. Each
 * Compose function writes the position and then the derivatives up to the order as x, y pairs into
 * out, and each NextParameter function answers where the piece that starts at t should end. Line
 * and spline are computed straight from stored coordinates, while circle and spiral are computed
 * about the origin and then pass through PlaceAroundCenter. The circle's two functions both take
 * their arc from EllipseArcRange, so that the stops lie on the same angle that is evaluated. The
 * code here keeps no state between calls.
 */
#include "elements/BaseFormulas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "elements/Composition.h"
#include "elements/CurveFunctions.h"
#include "elements/Element.h"
#include "foundation/Errors.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

// (cos(a + k pi/2), sin(a + k pi/2)) from cos a and sin a, exactly.
void QuarterTurns(double c, double s, int32_t k, double* x, double* y) {
  // Each derivative of (cos, sin) adds a quarter turn, so only k modulo 4 matters. For k = 5 the
  // answer is (-s, c), found without another call of cos or sin.
  switch (k & 3) {
    case 0:
      *x = c;
      *y = s;
      break;
    case 1:
      *x = -s;
      *y = c;
      break;
    case 2:
      *x = -c;
      *y = -s;
      break;
    default:
      *x = s;
      *y = -c;
      break;
  }
}

// alpha (alpha - 1) ... (alpha - k + 1): the k-th derivative factor of a power.
double FallingFactorial(double alpha, int32_t k) {
  double f = 1;
  // For k = 0 the empty product 1 remains, which leaves the power itself. With alpha 0.5 and k = 2
  // the result is 0.5 * -0.5 = -0.25; a whole alpha below k meets a factor 0, as the derivative of
  // a polynomial must.
  for (int32_t i = 0; i < k; ++i) f *= alpha - i;
  return f;
}

// The position through the element's rotation about its centre and its move
// to the centre; the derivatives through the rotation alone.
void PlaceAroundCenter(const XElement* element, int32_t order, double* out) {
  element->RotateAroundCenter(out);
  element->AddCenterOffset(out);
  // The move to the centre is constant and vanishes on differentiation; adding it here would bend
  // the tangents towards the centre point.
  for (int32_t k = 1; k <= order; ++k) element->RotateAroundCenter(out + 2 * k);
}

// The next stop on a grid of eighths of x (x = 8 e): the first grid point
// after x, where a point within 1e-7 below a grid point counts as on it.
double NextEighthIndex(double e) {
  // This is a floor with a small tolerance, plus one. 2.3 gives 3, but 2.99999995 gives 4, so a
  // step never ends a hair's breadth after it began. Below zero trunc rounds upwards, hence the
  // other offset: -0.5 gives 0.
  return (e >= 0 ? std::trunc(e + 1e-7) : std::trunc(e - 0.9999999)) + 1;
}

// Both tables must stay ascending, because the search takes the first entry after t. The second
// holds one minus the values of the first: a positive power is steep at x = 0, a negative one at x
// = 1.
constexpr double kSpiralStepsRising[] = {1e-6,  1e-5,  3e-5, 5e-5, 1e-4, 3e-4,  5e-4, 0.001,
                                         0.002, 0.005, 0.01, 0.03, 0.05, 0.125, 0.25, 0.5};
constexpr double kSpiralStepsFalling[] = {0.5,   0.75,   0.875,  0.95,   0.97,    0.99,    0.995,   0.998,
                                          0.999, 0.9995, 0.9997, 0.9999, 0.99995, 0.99997, 0.99999, 0.999999};

}  // namespace

// ---------------------------------------------------------------------------
// Base-Line

void ComposeBaseLine(XElement* element, XElement_RecalcMemoryBuffers*, int32_t order, double* out, int32_t,
                     double t) {
  if (order < 0 || !out) return;
  const bool reversed = element->Reversed != 0;
  const double x = reversed ? 1 - t : t;
  // The chain rule for x = 1 - t: the position only swaps its ends, but the first derivative
  // changes sign.
  const double sigma = reversed ? -1 : 1;
  double px, py, dx, dy;
  if (element->LineDefinedAs == 3) {
    const double ex = element->EndX - element->StartX;
    const double ey = element->EndY - element->StartY;
    px = element->StartX + x * ex;
    py = element->StartY + x * ey;
    dx = sigma * ex;
    dy = sigma * ey;
  } else {
    // u is the signed distance from the anchor (ax, ay) along the rotated direction. With Width
    // 100 and x = 0.25 it is 25 from the start point, -75 from the end point and -25 about the
    // centre.
    double u, ax, ay;
    if (element->LineDefinedAs == 0) {
      u = x * element->Width;
      ax = element->StartX;
      ay = element->StartY;
    } else if (element->LineDefinedAs == 1) {
      u = (x - 1) * element->Width;
      ax = element->EndX;
      ay = element->EndY;
    } else {
      u = (x - 0.5) * element->Width;
      ax = element->CenterX;
      ay = element->CenterY;
    }
    px = ax + u * element->RotationCos;
    py = ay + u * element->RotationSin;
    dx = sigma * element->Width * element->RotationCos;
    dy = sigma * element->Width * element->RotationSin;
  }
  // A line has no derivative above the first, so the higher slots of out must read zero.
  std::fill(out, out + 2 * (static_cast<int64_t>(order) + 1), 0.0);
  out[0] = px;
  out[1] = py;
  if (order >= 1) {
    out[2] = dx;
    out[3] = dy;
  }
}

double NextParameterBaseLine(const XElement* element, XElement_RecalcMemoryBuffers*,
                             const LineWidthRecord* lineWidth, double t) {
  if (lineWidth) return NextParameterForLineWidth(element, lineWidth, t, 1);
  return 1;
}

// ---------------------------------------------------------------------------
// Base-Circle

double EllipseParameterAt(const XElement* element, double theta) {
  const double w = std::max(0.0, element->Width);
  const double h = std::max(0.0, element->IsHeight ? element->Height : w);
  // Theta is seen in the placed figure, the arc is measured on the unrotated ellipse. A reversed
  // circle runs through negative angles, so there the rotation counts with the other sign.
  double f = element->Reversed ? theta + element->RotationGrad : theta - element->RotationGrad;
  if (!std::isfinite(f)) return 0;
  // Into -90 .. 90 by whole half turns, each counted as pi in the sum.
  double sum = 0;
  // atan answers within a quarter turn of zero only. Counting the half turns apart keeps the
  // result growing over several turns: f = 200 becomes 20 with pi in the sum, f = -100 becomes 80
  // with -pi.
  if (f > 90 || f < -90) {
    const double steps = std::ceil((f - 90) / 180);
    f -= steps * 180;
    sum += steps * kPi;
    if (f < -90) {
      f += 180;
      sum -= kPi;
    }
  }
  // The tangent of the ellipse's own angle is w/h times that of the polar angle. Width 200, height
  // 100 and f = 45 give atan(2), about 0.176 turns. Height 0 would divide by zero and counts as a
  // quarter turn.
  if (w > 0) sum += h > 0 ? std::atan((w / h) * std::tan(f * kPi / 180)) : kPi / 2;
  return sum / kTwoPi;
}

// Both ends keep their counted half turns, so a circle with DeltaArc 360 spans 1 turn and not 0.
void EllipseArcRange(const XElement* element, double* start, double* span) {
  *start = EllipseParameterAt(element, element->StartArc);
  *span =
      element->DeltaArc > 0 ? EllipseParameterAt(element, element->StartArc + element->DeltaArc) - *start : 0;
}

void ComposeBaseCircle(XElement* element, XElement_RecalcMemoryBuffers*, int32_t order, double* out, int32_t,
                       double t) {
  if (order < 0 || !out) return;
  const double a = element->Width / 2;
  const double b = (element->IsHeight ? element->Height : element->Width) / 2;
  double a0, span;
  EllipseArcRange(element, &a0, &span);
  double d = kTwoPi * (t * span + a0);
  double omega = kTwoPi * span;
  // Reversing mirrors the arc in the x axis before the rotation; omega changes sign with it, or
  // the derivatives would point backwards.
  if (element->Reversed == 1) {
    d = kTwoPi - d;
    omega = -omega;
  }
  const double c = std::cos(d);
  const double s = std::sin(d);
  double factor = 1;
  for (int32_t k = 0; k <= order; ++k) {
    double x, y;
    QuarterTurns(c, s, k, &x, &y);
    out[2 * k] = factor * a * x;
    out[2 * k + 1] = factor * b * y;
    // Factor is omega to the power k: each derivative with respect to t brings one more omega.
    factor *= omega;
  }
  PlaceAroundCenter(element, order, out);
}

double NextParameterBaseCircle(const XElement* element, XElement_RecalcMemoryBuffers*,
                               const LineWidthRecord* lineWidth, double t) {
  double next = 1;
  if (element->DeltaArc > 0) {
    double a0, span;
    EllipseArcRange(element, &a0, &span);
    // An arc of no extent (a circle of width 0) is one piece.
    if (span > 0) next = (NextEighthIndex(8 * (span * t + a0)) * 0.125 - a0) / span;
  }
  if (lineWidth) next = NextParameterForLineWidth(element, lineWidth, t, next);
  return next;
}

// ---------------------------------------------------------------------------
// Base-Spiral

void SpiralRadiusLaw(const XElement* element, double x, int32_t order, double* out) {
  if (order < 0) return;
  const double d = element->REnd - element->RBegin;
  const double rp = element->RPower;
  // Only the derivatives use the clamped value. The radius itself takes x as it is, so that g is
  // exactly 0 at x = 0 and D at x = 1.
  const double xc = std::clamp(x, 1e-7, 0.9999999);
  if (rp == 0) {
    out[0] = d * x;
    if (order >= 1) out[1] = d;
    for (int32_t k = 2; k <= order; ++k) out[k] = 0;
    return;
  }
  // g = D (x^alpha + 1 - (1 - x)^beta) / 2, with alpha = 1/p and beta = p for
  // a positive power, the other way round for a negative one.
  const double p = rp > 0 ? 1 + rp / 100 : 1 - rp / 100;
  const double alpha = rp > 0 ? 1 / p : p;
  const double beta = rp > 0 ? p : 1 / p;
  // With RPower 100, alpha is 0.5 and beta is 2, so x = 0.25 gives D (0.5 + 1 - 0.5625) / 2, about
  // 0.469 D: the radius grows fast at first.
  out[0] = d * (std::pow(x, alpha) + 1 - std::pow(1 - x, beta)) / 2;
  for (int32_t k = 1; k <= order; ++k) {
    const double sign = (k & 1) ? -1 : 1;  // d^k/dx^k (1 - x)^beta = (-1)^k ff(beta, k) (1 - x)^(beta - k)
    out[k] = d *
             (FallingFactorial(alpha, k) * std::pow(xc, alpha - k) -
              sign * FallingFactorial(beta, k) * std::pow(1 - xc, beta - k)) /
             2;
  }
}

void ComposeBaseSpiral(XElement* element, XElement_RecalcMemoryBuffers*, int32_t order, double* out, int32_t,
                       double t) {
  if (order < 0 || !out) return;
  // The arrays r and w below end at index kMaxComposeOrder + 2; a higher order would write past
  // them.
  if (order > kMaxComposeOrder + 2) ThrowErrorCode(kParameterError);
  const double x = t;
  const double omega = kTwoPi * element->Freq;
  const double angle = omega * x;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  double r[kMaxComposeOrder + 3];
  SpiralRadiusLaw(element, x, order, r);
  // The law starts at 0. RBegin is a constant and belongs to the value alone, not to the
  // derivatives.
  r[0] += element->RBegin;
  // Powers of omega.
  double w[kMaxComposeOrder + 3];
  w[0] = 1;
  for (int32_t k = 1; k <= order; ++k) w[k] = w[k - 1] * omega;
  // Leibniz rule for r(x) (cos a, sin a).
  for (int32_t k = 0; k <= order; ++k) {
    double px = 0, py = 0;
    for (int32_t j = 0; j <= k; ++j) {
      if (r[j] == 0) continue;
      double ux, uy;
      QuarterTurns(c, s, k - j, &ux, &uy);
      const double f = BinomialCoefficient(k, j) * r[j] * w[k - j];
      px += f * ux;
      py += f * uy;
    }
    out[2 * k] = px;
    // The mirror in the x axis turns y over in every derivative, while t still runs from RBegin to
    // REnd.
    out[2 * k + 1] = element->Reversed == 1 ? -py : py;
  }
  PlaceAroundCenter(element, order, out);
}

double NextParameterBaseSpiral(const XElement* element, XElement_RecalcMemoryBuffers*,
                               const LineWidthRecord* lineWidth, double t) {
  double next = 1;
  // Eight pieces to a turn: with Freq 2 and t = 0 the first stop is 1/8/2 = 0.0625.
  if (element->Freq > 0) next = NextEighthIndex(8 * element->Freq * t) * 0.125 / element->Freq;
  if (lineWidth) next = NextParameterForLineWidth(element, lineWidth, t, next);
  // Follow the steep ends of the power laws.
  if (element->RPower > 0) {
    // The table can only shorten a step, since an entry must lie before next. From t = 0 the first
    // piece therefore ends at 1e-6 unless next is nearer still.
    for (double step : kSpiralStepsRising)
      if (step > t && step < next) return step;
  } else if (element->RPower < 0) {
    for (double step : kSpiralStepsFalling)
      if (step > t && step < next) return step;
  }
  return next;
}

// ---------------------------------------------------------------------------
// Base-Spline

void ComposeBaseSpline(XElement* element, XElement_RecalcMemoryBuffers*, int32_t order, double* out, int32_t,
                       double t) {
  if (order < 0 || !out) return;
  const double p0[2] = {element->StartX, element->StartY};
  const double p1[2] = {element->SdvX, element->SdvY};
  const double p2[2] = {element->RastX, element->RastY};
  const double p3[2] = {element->EndX, element->EndY};
  const bool reversed = element->Reversed != 0;
  const double x = reversed ? 1 - t : t;
  const double u = 1 - x;
  std::fill(out, out + 2 * (static_cast<int64_t>(order) + 1), 0.0);
  for (int32_t i = 0; i < 2; ++i) {
    out[i] = u * u * u * p0[i] + 3 * u * u * x * p1[i] + 3 * u * x * x * p2[i] + x * x * x * p3[i];
    if (order >= 1)
      out[2 + i] = 3 * (u * u * (p1[i] - p0[i]) + 2 * u * x * (p2[i] - p1[i]) + x * x * (p3[i] - p2[i]));
    if (order >= 2) out[4 + i] = 6 * (u * (p2[i] - 2 * p1[i] + p0[i]) + x * (p3[i] - 2 * p2[i] + p1[i]));
    if (order >= 3) out[6 + i] = 6 * (p3[i] - 3 * p2[i] + 3 * p1[i] - p0[i]);
  }
  // With x = 1 - t the k-th derivative gains (-1)^k, so only the odd ones turn over. The limit by
  // order keeps the loop within out, and those above the third are zero anyway.
  if (reversed)
    for (int32_t k = 1; k <= std::min(order, 3); k += 2) {
      out[2 * k] = -out[2 * k];
      out[2 * k + 1] = -out[2 * k + 1];
    }
}
