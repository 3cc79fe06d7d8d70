/*
 * Evaluates curves that run on one or two base curves, giving points and derivatives as x, y pairs
 * from order 0 upward, as well as step parameters and a cubic segment. The curve's own t is first
 * mapped to the base parameter s, bases and wave are taken at s, and derivatives are converted to
 * t last. With one base the wave is laid into a moving frame; with two, EvaluateBetweenBases
 * supplies the boundaries Q and S and the result is placed between them. Offset boundaries hand
 * their distance to the wave through the element's OffsetDistance, so it must be written before
 * that wave is evaluated.
 */
#include "elements/Composition.h"

#include <algorithm>
#include <cmath>

#include "elements/Element.h"
#include "elements/Recalc.h"
#include "foundation/Errors.h"
#include "foundation/Numbers.h"
#include "geometry/PathSegment.h"

namespace {

// Room of the local derivative arrays, in pairs: a result of order n needs
// n + 1 pairs, its frame n + 2, and the frame of an offset boundary between
// two bases n + 3.
constexpr int32_t kPairs = kMaxComposeOrder + 3;
constexpr int32_t kBinomialRows = kPairs + 1;

// Pascal's triangle, built at compile time. Row 0 sets only its first entry, so row i - 1 is read
// only from i = 1 on; entries right of the diagonal stay 0.
struct BinomialTable {
  double c[kBinomialRows][kBinomialRows] = {};
  constexpr BinomialTable() {
    for (int32_t i = 0; i < kBinomialRows; ++i) {
      c[i][0] = 1;
      for (int32_t j = 1; j <= i; ++j) c[i][j] = c[i - 1][j - 1] + (j < i ? c[i - 1][j] : 0);
    }
  }
};
constexpr BinomialTable kBinomials;

// Guards the fixed local arrays: a higher order would write past kPairs. Negative orders pass
// here, so the callers return on them first.
void CheckOrder(int32_t order) {
  if (order > kMaxComposeOrder) {
    DebugMessage("BWAHAHAHA!!! Derivative order too high in EvaluateOnBases()", order, kMaxComposeOrder);
    ThrowErrorCode(kParameterError);
  }
}

[[noreturn]] void MissingBase(const char* message) {
  DebugMessage(message, 0, 0);
  ThrowErrorCode(kMissingObjectError);
}

// Orders 0 .. order of a base at s, with its own sub-buffer (or none). The
// base ends with its own real transform about its own centre.
void EvaluateBase(XElement* base, XElement_RecalcMemoryBuffers* buffers, int32_t order, double* out,
                  int32_t side, double s) {
  base->EvaluateCurvePoint(buffers, order, out, side, nullptr, s);
}

// Picks a nested buffer set through a pointer to member. Null buffers give null at every depth, so
// an evaluation without buffers needs no separate path.
XElement_RecalcMemoryBuffers* Sub(XElement_RecalcMemoryBuffers* buffers,
                                  XElement_RecalcMemoryBuffers* XElement_RecalcMemoryBuffers::*which) {
  return buffers ? buffers->*which : nullptr;
}

// The order is inclusive: order 2 copies three pairs, that is six doubles.
void CopyPairs(int32_t order, const double* from, double* to) {
  std::copy(from, from + 2 * (order + 1), to);
}

// The wave of the element at s through its symmetry levels (zeros first, so
// that a formula that leaves an order alone gives 0 there).
void EvaluateWave(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                  WaveFormulaFunction wave, double* out, int32_t side, double s) {
  std::fill(out, out + 2 * (order + 1), 0.0);
  element->ApplySymmetry(buffers, order, wave, out, side, s);
}

}  // namespace

// Gives 0 outside the triangle, and also for rows beyond the table, where the true coefficient is
// not 0.
double BinomialCoefficient(int32_t i, int32_t j) {
  if (i < 0 || j < 0 || j > i || i >= kBinomialRows) return 0;
  return kBinomials.c[i][j];
}

// StartT and DeltaT are percentages. With 25 and 50, t = 0..1 runs over s = 0.25..0.75 with m =
// 0.5; reversed, it runs from 0.75 down to 0.25 with m = -0.5. The factor m is ds/dt, which the
// callers need for the chain rule.
void MapCurveParameter(const XElement* element, double t, double* s, double* m) {
  const double c = element->DeltaT / 100;
  if (element->Reversed != 0) {
    *s = element->StartT / 100 + c * (1 - t);
    *m = -c;
  } else {
    *s = element->StartT / 100 + c * t;
    *m = c;
  }
}

// Chain rule for a linear parameter map: order k is multiplied by m to the power k, and the point
// itself is left alone. With m = -0.5 the first derivative is multiplied by -0.5 and the second by
// 0.25.
void ScaleDerivativeOrders(int32_t order, double* out, double m) {
  double f = 1;
  for (int32_t k = 1; k <= order; ++k) {
    f *= m;
    out[2 * k] *= f;
    out[2 * k + 1] *= f;
  }
}

// Adds the wave to the pairs already in out, with wave x along the frame's unit tangent and y
// along its left normal. The frame must hold order + 2 pairs, because its first derivative gives
// the direction. For F' = (3, 4) and wave (0, 10), a = (-40, 30) and L = 5, so (-8, 6) is added:
// length 10, at right angles to F'.
void ComposeInBaseFrame(int32_t order, double* out, const double* wave, const double* frame) {
  if (order < 0) return;
  CheckOrder(order);
  const double* fp = frame + 2;  // F' and its derivatives: orders 1 .. n + 1 of F
  double a[2 * kPairs];
  double q[kPairs];
  // Product rule for two products at once: a is wave times F', multiplied as complex numbers,
  // which turns the wave into the direction of F' but scales it by |F'|; q is F'.F', needed to
  // take that scale out again.
  for (int32_t i = 0; i <= order; ++i) {
    double ax = 0, ay = 0, qi = 0;
    for (int32_t j = 0; j <= i; ++j) {
      const double c = kBinomials.c[i][j];
      const double wx = wave[2 * j], wy = wave[2 * j + 1];
      const double fx = fp[2 * (i - j)], fy = fp[2 * (i - j) + 1];
      ax += c * (wx * fx - wy * fy);
      ay += c * (wx * fy + wy * fx);
      qi += c * (fp[2 * j] * fx + fp[2 * j + 1] * fy);
    }
    a[2 * i] = ax;
    a[2 * i + 1] = ay;
    q[i] = qi;
  }
  // An undefined frame leaves the point on the base.
  if (IsNearlyEqual(q[0], 0)) return;
  // L = |F'| from L^2 = F'.F', then U = a / L from U L = a (Leibniz rule).
  double l[kPairs];
  l[0] = std::sqrt(q[0]);
  for (int32_t i = 1; i <= order; ++i) {
    double sum = q[i];
    // The terms with j = 0 and j = i both contain the unknown l[i], which gives the divisor 2
    // l[0]; the known products between them are subtracted first.
    for (int32_t j = 1; j < i; ++j) sum -= kBinomials.c[i][j] * l[j] * l[i - j];
    l[i] = sum / (2 * l[0]);
  }
  double u[2 * kPairs];
  for (int32_t i = 0; i <= order; ++i) {
    double ux = a[2 * i], uy = a[2 * i + 1];
    // Solves for order i from the lower orders of u, so the orders must be computed upwards.
    for (int32_t j = 1; j <= i; ++j) {
      const double c = kBinomials.c[i][j] * l[j];
      ux -= c * u[2 * (i - j)];
      uy -= c * u[2 * (i - j) + 1];
    }
    u[2 * i] = ux / l[0];
    u[2 * i + 1] = uy / l[0];
    out[2 * i] += u[2 * i];
    out[2 * i + 1] += u[2 * i + 1];
  }
}

// ---------------------------------------------------------------------------

void OffsetWave(const XElement* element, XElement_RecalcMemoryBuffers*, int32_t order, double* out, int32_t,
                SymmetryFlips*, double) {
  // A constant wave: the distance sits in y, across the frame, and all its derivatives are 0.
  if (order < 0) return;
  std::fill(out, out + 2 * (order + 1), 0.0);
  out[1] = element->OffsetDistance;
}

// Writes orders 0 .. count of one base shifted along a normal. A which of 1 selects itsAncestor,
// any other value itsAncestor2. The second base's distance is negated, so equal positive offsets
// go to opposite sides of two bases that run alike, before symmetry is applied.
void EvaluateOffsetBoundary(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t which,
                            int32_t count, int32_t side, double s, double* boundary) {
  if (count < 0) return;
  CheckOrder(count);
  const bool first = which == 1;
  XElement* x = first ? element->itsAncestor : element->itsAncestor2;
  if (!x) MissingBase("BWAHAHAHA!!! Missing base in EvaluateOffsetBoundary()");
  XElement_RecalcMemoryBuffers* xBuffers =
      Sub(buffers, first ? &XElement_RecalcMemoryBuffers::itsAncestorBuffers
                         : &XElement_RecalcMemoryBuffers::itsAncestor2Buffers);
  double delta;
  int32_t rule;
  if (first) {
    delta = element->OffsetBase1;
    rule = element->OffsetBase1Type;
  } else if (element->IsOffsetBase2 != 0) {
    delta = -element->OffsetBase2;
    rule = element->OffsetBase2Type;
  } else {
    delta = -element->OffsetBase1;
    rule = element->OffsetBase1Type;
  }
  // OffsetWave reads this field when ApplySymmetry calls it, so it must be set before EvaluateWave
  // below. Each boundary overwrites it, and it keeps the last value after the call.
  element->OffsetDistance = delta;

  // The normal of a curve used as a base comes from the curve's own frame.
  XElement* frame = x;
  XElement_RecalcMemoryBuffers* frameBuffers = xBuffers;
  if (rule == 1 && x->IsCurve()) {
    if (x->itsDirective) {
      frame = x->itsDirective;
      // The buffer set must belong to the object being evaluated: a directive that is the ancestor
      // itself uses the ancestor's set.
      frameBuffers = Sub(xBuffers, x->itsDirective != x->itsAncestor
                                       ? &XElement_RecalcMemoryBuffers::itsDirectiveBuffers
                                       : &XElement_RecalcMemoryBuffers::itsAncestorBuffers);
    } else if (x->itsAncestor) {
      frame = x->itsAncestor;
      frameBuffers = Sub(xBuffers, &XElement_RecalcMemoryBuffers::itsAncestorBuffers);
    }
  }

  double w[2 * kPairs];
  EvaluateWave(element, buffers, count, &OffsetWave, w, side, s);
  double f[2 * kPairs];
  if (frame != x) {
    // The frame needs one order more than the points. When the frame is another curve, its
    // position is not used, only its derivatives; the points still come from x.
    EvaluateBase(frame, frameBuffers, count + 1, f, side, s);
    EvaluateBase(x, xBuffers, count, boundary, side, s);
  } else {
    EvaluateBase(x, xBuffers, count + 1, f, side, s);
    CopyPairs(count, f, boundary);
  }
  // The boundary must already hold the base's points, since the offset is added to them.
  ComposeInBaseFrame(count, boundary, w, f);
}

// Fills q and sOut with the two boundaries, both through order + 1, so each array needs order + 2
// pairs. Derivatives are with respect to s. Under rule 2 the value is a percentage of the way to
// the opposite base; under other rules it is an offset distance.
void EvaluateBetweenBases(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                          int32_t side, double s, double* q, double* sOut) {
  if (order < 0) return;
  CheckOrder(order);
  XElement* a = element->itsAncestor;
  XElement* a2 = element->itsAncestor2;
  if (!a || !a2) MissingBase("BWAHAHAHA!!! Missing base in EvaluateBetweenBases()");
  // The extra order lets EvaluateOnBases use the mid curve of the boundaries as a frame.
  const int32_t count = order + 1;

  // Each base is evaluated once, when a rule needs it.
  double baseA[2 * kPairs], baseA2[2 * kPairs];
  // These flags cover only the copies and blends below; EvaluateOffsetBoundary evaluates its base
  // itself.
  bool haveA = false, haveA2 = false;
  auto needA = [&]() -> const double* {
    if (!haveA)
      EvaluateBase(a, Sub(buffers, &XElement_RecalcMemoryBuffers::itsAncestorBuffers), count, baseA, side, s);
    haveA = true;
    return baseA;
  };
  auto needA2 = [&]() -> const double* {
    if (!haveA2)
      EvaluateBase(a2, Sub(buffers, &XElement_RecalcMemoryBuffers::itsAncestor2Buffers), count, baseA2, side,
                   s);
    haveA2 = true;
    return baseA2;
  };
  // The share v (percent) of the way from one base to the other.
  auto blend = [&](const double* from, const double* to, double v, double* out) {
    const double k = v / 100;
    for (int32_t i = 0; i < 2 * (count + 1); ++i) out[i] = from[i] + (to[i] - from[i]) * k;
  };

  // First boundary.
  if (element->OffsetBase1Type == 2) {
    // At exactly 0 or 100 the boundary is one of the bases, so the other one is not evaluated for
    // it.
    if (element->OffsetBase1 == 0)
      CopyPairs(count, needA(), q);
    else if (element->OffsetBase1 == 100)
      CopyPairs(count, needA2(), q);
    else
      blend(needA(), needA2(), element->OffsetBase1, q);
  } else if (element->OffsetBase1 == 0) {
    CopyPairs(count, needA(), q);
  } else {
    EvaluateOffsetBoundary(element, buffers, 1, count, side, s, q);
  }

  // Second boundary: the first boundary's rule, or its own.
  if (element->IsOffsetBase2 != 0 && element->IsOffsetBase2 != 1) {
    // Here OffsetBase2 is used as a distance even if its type is 2, because EvaluateOffsetBoundary
    // knows no percentages.
    EvaluateOffsetBoundary(element, buffers, 2, count, side, s, sOut);
    return;
  }
  const double value = element->IsOffsetBase2 == 1 ? element->OffsetBase2 : element->OffsetBase1;
  const int32_t rule = element->IsOffsetBase2 == 1 ? element->OffsetBase2Type : element->OffsetBase1Type;
  // The percentage now counts from the second base. With a shared value of 25, Q lies a quarter of
  // the way from the first base and S a quarter from the second, leaving the middle half between
  // them.
  if (rule == 2) {
    if (value == 0)
      CopyPairs(count, needA2(), sOut);
    else if (value == 100)
      CopyPairs(count, needA(), sOut);
    else
      blend(needA2(), needA(), value, sOut);
  } else if (value == 0) {
    CopyPairs(count, needA2(), sOut);
  } else {
    EvaluateOffsetBoundary(element, buffers, 2, count, side, s, sOut);
  }
}

// ---------------------------------------------------------------------------

void EvaluateOnBases(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order, double* out,
                     int32_t side, double t) {
  // Gives orders 0 .. order of the curve at t. A single base carries the wave in its own frame or
  // the directive's; a second base turns wave y into a relative position between the boundaries.
  if (order < 0 || !out) return;
  CheckOrder(order);
  double s, m;
  MapCurveParameter(element, t, &s, &m);
  double w[2 * kPairs];
  double f[2 * kPairs];

  if (!element->itsAncestor2) {
    XElement* ancestor = element->itsAncestor;
    if (!ancestor) MissingBase("BWAHAHAHA!!! Curve without base in EvaluateOnBases()");
    EvaluateWave(element, buffers, order, element->itsCurveFunctionSet.WaveFormula, w, side, s);
    XElement* directive = element->itsDirective;
    if (directive && directive != ancestor) {
      // The wave's frame is the directive, while the points follow the ancestor.
      EvaluateBase(directive, Sub(buffers, &XElement_RecalcMemoryBuffers::itsDirectiveBuffers), order + 1, f,
                   side, s);
      EvaluateBase(ancestor, Sub(buffers, &XElement_RecalcMemoryBuffers::itsAncestorBuffers), order, out,
                   side, s);
    } else {
      EvaluateBase(ancestor, Sub(buffers, &XElement_RecalcMemoryBuffers::itsAncestorBuffers), order + 1, f,
                   side, s);
      // One evaluation serves both purposes: f keeps the extra order for the frame, out takes the
      // points.
      CopyPairs(order, f, out);
    }
    ComposeInBaseFrame(order, out, w, f);
    // Must come last: wave, base and frame are all differentiated by s, and the composition mixes
    // their orders.
    ScaleDerivativeOrders(order, out, m);
    return;
  }

  // Between two bases: y in -1..1 chooses the place between the boundaries
  // (+1 on Q, -1 on S), and the tangential part runs along the mid curve.
  double q[2 * kPairs], sb[2 * kPairs];
  EvaluateBetweenBases(element, buffers, order, side, s, q, sb);
  EvaluateWave(element, buffers, order, element->itsCurveFunctionSet.WaveFormula, w, side, s);
  for (int32_t i = 0; i <= order; ++i) {
    double x = (q[2 * i] + sb[2 * i]) / 2, y = (q[2 * i + 1] + sb[2 * i + 1]) / 2;
    for (int32_t j = 0; j <= i; ++j) {
      // Product rule for wave y times half the gap Q - S. At order 0, with Q at height 10, S at 2
      // and y = 0.5, the mid height 6 gains 0.25 * 8 and becomes 8.
      const double c = kBinomials.c[i][j] * w[2 * j + 1] / 2;
      x += c * (q[2 * (i - j)] - sb[2 * (i - j)]);
      y += c * (q[2 * (i - j) + 1] - sb[2 * (i - j) + 1]);
    }
    out[2 * i] = x;
    out[2 * i + 1] = y;
  }
  // Wave y has been used up by the blend; left in place, it would be added a second time as a
  // distance along the normal. Only wave x remains, as a length along the mid curve.
  for (int32_t i = 0; i <= order; ++i) w[2 * i + 1] = 0;
  for (int32_t i = 0; i < 2 * (order + 2); ++i) f[i] = (q[i] + sb[i]) / 2;
  ComposeInBaseFrame(order, out, w, f);
  ScaleDerivativeOrders(order, out, m);
}

// Follows the line at Ratio percent of the way from Q to S, without a wave: 0 lies on Q, 100 on S.
// The extra order that EvaluateBetweenBases delivers is not used.
void ComposeDerivativesSup(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                           double* out, int32_t side, double t) {
  if (order < 0 || !out) return;
  CheckOrder(order);
  double s, m;
  MapCurveParameter(element, t, &s, &m);
  double q[2 * kPairs], sb[2 * kPairs];
  EvaluateBetweenBases(element, buffers, order, side, s, q, sb);
  const double k = element->Ratio / 100;
  for (int32_t i = 0; i < 2 * (order + 1); ++i) out[i] = q[i] + (sb[i] - q[i]) * k;
  ScaleDerivativeOrders(order, out, m);
}

namespace {

// The steps of the bases, taken at the mapped parameter s and mapped back.
double NextParameterOfBases(const XElement* element, XElement_RecalcMemoryBuffers* buffers,
                            const LineWidthRecord* lineWidth, double t, bool withSecond) {
  const double start = element->StartT / 100;
  const double c = element->DeltaT / 100;
  // An empty range is one piece (and nothing to divide by).
  if (c == 0 || !std::isfinite(c)) return 1;
  const double s = start + c * t;
  // HUGE_VAL marks that no base was asked; the result is then 1, the end of the range. With two
  // bases the nearer step wins, so a step does not run past a stop of either.
  double next = HUGE_VAL;
  if (withSecond && element->itsAncestor2) {
    const XElement* b = element->itsAncestor2;
    next = std::min(next,
                    b->itsCurveFunctionSet.NextParameter(
                        b, Sub(buffers, &XElement_RecalcMemoryBuffers::itsAncestor2Buffers), lineWidth, s));
  }
  if (element->itsAncestor) {
    const XElement* b = element->itsAncestor;
    next =
        std::min(next, b->itsCurveFunctionSet.NextParameter(
                           b, Sub(buffers, &XElement_RecalcMemoryBuffers::itsAncestorBuffers), lineWidth, s));
  }
  // Inverse of the map to s. With StartT 25 and DeltaT 50, a base step ending at s = 0.5 gives t =
  // 0.5. The value is not clamped to 1 here.
  double result = next == HUGE_VAL ? 1 : (next - start) / c;
  if (lineWidth) result = NextParameterForLineWidth(element, lineWidth, t, result);
  return result;
}

}  // namespace

double NextParameterCurveSup(const XElement* element, XElement_RecalcMemoryBuffers* buffers,
                             const LineWidthRecord* lineWidth, double t) {
  return NextParameterOfBases(element, buffers, lineWidth, t, true);
}

// Asks only itsAncestor, so the steps of a second base do not shorten the result.
double NextParameterOnBase(const XElement* element, XElement_RecalcMemoryBuffers* buffers,
                           const LineWidthRecord* lineWidth, double t) {
  return NextParameterOfBases(element, buffers, lineWidth, t, false);
}

// Builds one cubic from the points and tangents at t0 and t1 of the line that
// ComposeDerivativesSup follows. Only the two ends are evaluated, so the shape between them is an
// approximation.
void ComputeBaselineSegment(XElement* element, XElement_RecalcMemoryBuffers* buffers, PathSegment* segment,
                            double t0, double t1) {
  double p[2][2], d[2][2], half[2];
  double m = 0;
  const double ts[2] = {t0, t1};
  // Each end is evaluated for its own side, since a base may have different tangents on the two
  // sides of a break.
  const int32_t sides[2] = {kSideStart, kSideEnd};
  const double k = element->Ratio / 100;
  for (int32_t e = 0; e < 2; ++e) {
    double s;
    MapCurveParameter(element, ts[e], &s, &m);
    double q[2 * kPairs], sb[2 * kPairs];
    EvaluateBetweenBases(element, buffers, 1, sides[e], s, q, sb);
    for (int32_t i = 0; i < 2; ++i) {
      p[e][i] = q[i] + (sb[i] - q[i]) * k;
      d[e][i] = q[2 + i] + (sb[2 + i] - q[2 + i]) * k;
    }
    // Half the distance between the boundaries at this end, used below as the width on both sides.
    half[e] = std::hypot(q[0] - sb[0], q[1] - sb[1]) / 2;
  }
  // A cubic's inner control points lie a third of the end derivatives away from its ends. The
  // factor m turns the derivatives by s into derivatives by t: for t0 = 0, t1 = 0.5 and m = 0.6, h
  // is 0.1.
  const double h = (t1 - t0) * m / 3;
  double pts[4][2] = {{p[0][0], p[0][1]},
                      {p[0][0] + h * d[0][0], p[0][1] + h * d[0][1]},
                      {p[1][0] - h * d[1][0], p[1][1] - h * d[1][1]},
                      {p[1][0], p[1][1]}};
  for (auto& pt : pts) element->ApplyRealTransform(pt, nullptr);
  *segment = PathSegment{};
  segment->p0 = {pts[0][0], pts[0][1]};
  segment->p1 = {pts[1][0], pts[1][1]};
  segment->p2 = {pts[2][0], pts[2][1]};
  segment->p3 = {pts[3][0], pts[3][1]};
  segment->startWidth1 = segment->startWidth2 = half[0];
  segment->endWidth1 = segment->endWidth2 = half[1];
  segment->noWidth = 0;
}
