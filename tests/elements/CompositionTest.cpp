// Composition of waves on their bases: exact derivatives of curves laid on
// curves, partial ranges, the side of the normal, curves between two bases
// with their boundary rules, Curve-Sup and the steps of its bases.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "elements/Base.h"
#include "elements/Composition.h"
#include "elements/CurveElement.h"
#include "elements/Recalc.h"
#include "geometry/PathSegment.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<double> At(XElement* e, double t, int32_t order = 1, int32_t side = kSidePlain) {
  XElement_RecalcMemoryBuffers buffers;
  buffers.PrepareFor(e, order);
  std::vector<double> out(2 * (order + 1));
  e->EvaluateCurvePoint(&buffers, order, out.data(), side, nullptr, t);
  return out;
}

// Orders 1 .. order agree with central differences of the order below, to
// 1e-6 relative.
void ExpectExactDerivatives(XElement* e, double t, int32_t order, const char* what) {
  const double h = 1e-6;
  auto mid = At(e, t, order);
  auto lo = At(e, t - h, order);
  auto hi = At(e, t + h, order);
  for (int k = 1; k <= order; ++k) {
    const double scale = std::hypot(mid[2 * k], mid[2 * k + 1]);
    for (int c = 0; c < 2; ++c) {
      const double diff = (hi[2 * (k - 1) + c] - lo[2 * (k - 1) + c]) / (2 * h);
      EXPECT_NEAR(mid[2 * k + c], diff, 1e-6 * scale + 1e-9) << what << " order " << k << " at " << t;
    }
  }
}

std::unique_ptr<XBase> Circle(double width) {
  auto b = std::make_unique<XBase>();
  b->Width = width;
  return b;
}

std::unique_ptr<XCurve> CurveOn(XElement* base, ElementTypeCode kind, double freq, double rastX,
                                double rastY) {
  auto c = std::make_unique<XCurve>();
  c->SetKindCode(kind);
  c->itsAncestor = base;
  c->Freq = freq;
  c->RastX = rastX;
  c->RastY = rastY;
  return c;
}

void SetPhase(XElement* e, double degrees, double* grad, double* rad) {
  (void)e;
  *grad = degrees;
  *rad = degrees * kPi / 180;
}

}  // namespace

TEST(CompositionTest, CurveOnACurveOnACircleHasExactDerivatives) {
  auto circle = Circle(80);
  auto a = CurveOn(circle.get(), kKindCurveCycl, 3, 2, 5);
  auto b = CurveOn(a.get(), kKindCurveSin, 7, 0.5, 1.5);
  for (double t : {0.05, 0.31, 0.77}) ExpectExactDerivatives(b.get(), t, 3, "on a curve");

  // With modulation, a local rotation, a partial reversed range and a real
  // transform on every level.
  a->IsFM = 1;
  a->FMpA = 0.4;
  a->FMpF = 2;
  SetPhase(a.get(), 30, &a->PhasaGrad, &a->PhasaRad);
  b->PovorotGrad = 20;
  b->PovorotSin = std::sin(20 * kPi / 180);
  b->PovorotCos = std::cos(20 * kPi / 180);
  b->StartT = 10;
  b->DeltaT = 70;
  b->Reversed = 1;
  a->RealRastX = 120;
  a->RealSkewX = 10;
  circle->RealPovorotGrad = 30;
  circle->RealPovorotSin = 0.5;
  circle->RealPovorotCos = std::sqrt(3.0) / 2;
  for (double t : {0.12, 0.5, 0.9}) ExpectExactDerivatives(b.get(), t, 3, "modulated, reversed, transformed");

  // The wave's frame from a directive while the points follow the ancestor.
  auto directive = std::make_unique<XBase>();
  directive->SetKindCode(kKindBaseSpiral);
  directive->RBegin = 20;
  directive->REnd = 60;
  directive->RPower = 40;
  b->itsDirective = directive.get();
  directive->AddDirectedElement(b.get());
  for (double t : {0.2, 0.6}) ExpectExactDerivatives(b.get(), t, 3, "with directive");
}

TEST(CompositionTest, PartialRangeAndReversal) {
  auto circle = Circle(80);
  auto full = CurveOn(circle.get(), kKindCurveCycl, 2, 3, 4);
  auto part = CurveOn(circle.get(), kKindCurveCycl, 2, 3, 4);
  part->StartT = 10;
  part->DeltaT = 50;
  auto f0 = At(full.get(), 0.1, 2);
  auto p0 = At(part.get(), 0, 2);
  EXPECT_NEAR(p0[0], f0[0], 1e-12);
  EXPECT_NEAR(p0[2], f0[2] / 2, 1e-9);
  EXPECT_NEAR(p0[4], f0[4] / 4, 1e-9);
  auto f1 = At(full.get(), 0.6);
  EXPECT_NEAR(At(part.get(), 1)[1], f1[1], 1e-12);
  part->Reversed = 1;
  auto r0 = At(part.get(), 0);
  EXPECT_NEAR(r0[0], f1[0], 1e-12);
  EXPECT_NEAR(r0[2], -f1[2] / 2, 1e-9);
  EXPECT_NEAR(r0[3], -f1[3] / 2, 1e-9);
}

TEST(CompositionTest, WaveStaysInItsBandAndPositiveYPointsInward) {
  auto circle = Circle(80);  // radius 40, counter-clockwise
  auto c = CurveOn(circle.get(), kKindCurveSin, 5, 0, 6);
  double lo = 1e9, hi = 0;
  for (int i = 0; i <= 400; ++i) {
    auto p = At(c.get(), i / 400.0, 0);
    const double r = std::hypot(p[0], p[1]);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  EXPECT_NEAR(lo, 34, 1e-9);
  EXPECT_NEAR(hi, 46, 1e-9);
  // sin is +1 at s = 1/20: there the curve lies towards the centre.
  auto p = At(c.get(), 0.05, 0);
  EXPECT_NEAR(std::hypot(p[0], p[1]), 34, 1e-9);
}

TEST(CompositionTest, BaseWithoutDirectionLeavesThePointOnIt) {
  XBase line;
  line.SetKindCode(kKindBaseLine);
  line.Width = 0;  // no extent: the first derivative is zero
  line.CenterX = 3;
  line.CenterY = 4;
  auto c = CurveOn(&line, kKindCurveCycl, 1, 5, 5);
  auto p = At(c.get(), 0.3);
  EXPECT_EQ(p[0], 3);
  EXPECT_EQ(p[1], 4);
  EXPECT_EQ(p[2], 0);

  double out[4] = {1, 2, 3, 4};
  const double wave[4] = {1, 1, 0, 0};
  const double frame[6] = {0, 0, 1e-6, 0, 5, 5};
  ComposeInBaseFrame(1, out, wave, frame);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[3], 4);
}

TEST(CompositionTest, BoundariesBetweenTwoBases) {
  auto inner = Circle(80);
  auto outer = Circle(160);
  auto c = CurveOn(inner.get(), kKindCurveSin, 4, 0, 1);
  c->itsAncestor2 = outer.get();
  c->OffsetBase1Type = 2;
  c->OffsetBase1 = 25;
  XElement_RecalcMemoryBuffers buffers;
  buffers.PrepareFor(c.get(), 1);
  double q[6], s[6];
  EvaluateBetweenBases(c.get(), &buffers, 1, kSidePlain, 0.1, q, s);
  auto a = At(inner.get(), 0.1, 2);
  auto a2 = At(outer.get(), 0.1, 2);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(q[i], a[i] + 0.25 * (a2[i] - a[i]), 1e-9) << i;
    EXPECT_NEAR(s[i], a2[i] + 0.25 * (a[i] - a2[i]), 1e-9) << i;
  }
  // The wave sweeps the middle half of the band: radii 50 to 70.
  double lo = 1e9, hi = 0;
  for (int i = 0; i <= 320; ++i) {
    auto p = At(c.get(), i / 320.0, 0);
    lo = std::min(lo, std::hypot(p[0], p[1]));
    hi = std::max(hi, std::hypot(p[0], p[1]));
  }
  EXPECT_NEAR(lo, 50, 1e-9);
  EXPECT_NEAR(hi, 70, 1e-9);

  // Offsets along the normals: type 0 moves the first base by +value along its
  // normal (inward on a counter-clockwise circle), the second by -value.
  c->OffsetBase1Type = 0;
  c->OffsetBase1 = 5;
  EvaluateBetweenBases(c.get(), &buffers, 1, kSidePlain, 0.1, q, s);
  EXPECT_NEAR(std::hypot(q[0], q[1]), 35, 1e-9);
  EXPECT_NEAR(std::hypot(s[0], s[1]), 85, 1e-9);
  EXPECT_DOUBLE_EQ(c->OffsetDistance, -5);
  c->IsOffsetBase2 = 1;
  c->OffsetBase2Type = 2;
  c->OffsetBase2 = 100;
  EvaluateBetweenBases(c.get(), &buffers, 1, kSidePlain, 0.1, q, s);
  EXPECT_NEAR(std::hypot(s[0], s[1]), 40, 1e-9);
  c->IsOffsetBase2 = 5;  // any other value: always an offset by OffsetBase2
  EvaluateBetweenBases(c.get(), &buffers, 1, kSidePlain, 0.1, q, s);
  EXPECT_NEAR(std::hypot(s[0], s[1]), 180, 1e-9);

  // Between two bases every order is exact too, with and without a
  // tangential part.
  c->IsOffsetBase2 = 0;
  c->OffsetBase1Type = 1;
  c->OffsetBase1 = 3;
  c->SetKindCode(kKindCurveCycl);
  c->RastX = 4;
  c->Freq = 3;
  for (double t : {0.1, 0.45}) ExpectExactDerivatives(c.get(), t, 3, "between two bases");
  // A curve as the second base with an offset along its own base's normal.
  auto wavy = CurveOn(outer.get(), kKindCurveSin, 6, 0, 3);
  c->itsAncestor2 = wavy.get();
  for (double t : {0.2, 0.7}) ExpectExactDerivatives(c.get(), t, 3, "curve as second base");
}

// The point itself, worked out without the composition code, between a
// circle of radius 40 (Q) and an ellipse of semi-axes 80 and 50 (S): y =
// sin(theta) blends from Q (+1) to S (-1) about the mid curve M = (Q + S) / 2,
// and x = RastX cos(theta) runs along the unit tangent of M (not that of
// either base).
TEST(CompositionTest, AWaveBetweenTwoBasesLiesOnItsBlendAndItsMidCurve) {
  auto inner = Circle(80);
  auto outer = Circle(160);
  outer->Height = 100;
  outer->IsHeight = 1;
  auto c = CurveOn(inner.get(), kKindCurveCycl, 3, 4, 1);
  c->itsAncestor2 = outer.get();
  for (double t : {0.0, 0.07, 0.3, 0.61}) {
    const double theta = 2 * kPi * 3 * t;
    const double co = std::cos(2 * kPi * t), si = std::sin(2 * kPi * t);
    const double q[2] = {40 * co, 40 * si}, s[2] = {80 * co, 50 * si};
    const double m[2] = {(q[0] + s[0]) / 2, (q[1] + s[1]) / 2};
    const double tangent[2] = {-60 * si, 45 * co};
    const double length = std::hypot(tangent[0], tangent[1]);
    const double y = std::sin(theta), x = 4 * std::cos(theta);
    auto p = At(c.get(), t, 0);
    for (int i = 0; i < 2; ++i)
      EXPECT_NEAR(p[i], m[i] + y * (q[i] - s[i]) / 2 + x * tangent[i] / length, 1e-9) << t << " " << i;
  }
}

TEST(CompositionTest, CurveSupBlendsItsBoundariesAndFollowsTheirSteps) {
  auto inner = Circle(80);
  auto outer = Circle(120);
  auto sup = std::make_unique<XCurve>();
  sup->SetKindCode(kKindCurveSup);
  sup->itsAncestor = inner.get();
  sup->itsAncestor2 = outer.get();
  sup->Ratio = 50;
  auto p = At(sup.get(), 0.3, 2);
  auto a = At(inner.get(), 0.3, 2);
  auto a2 = At(outer.get(), 0.3, 2);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(p[i], (a[i] + a2[i]) / 2, 1e-9);

  // The steps of the bases, mapped through the partial range.
  sup->StartT = 10;
  sup->DeltaT = 50;
  EXPECT_NEAR(NextParameterCurveSup(sup.get(), nullptr, nullptr, 0), (0.125 - 0.1) / 0.5, 1e-12);
  EXPECT_NEAR(NextParameterCurveSup(sup.get(), nullptr, nullptr, 0.05), (0.25 - 0.1) / 0.5, 1e-12);
  ExpectExactDerivatives(sup.get(), 0.4, 3, "Curve-Sup");
}

TEST(CompositionTest, BaselineSegmentBetweenTwoBases) {
  XBase lower, upper;
  for (XBase* b : {&lower, &upper}) {
    b->SetKindCode(kKindBaseLine);
    b->LineDefinedAs = 3;
    b->StartX = 0;
    b->EndX = 90;
  }
  lower.StartY = lower.EndY = 0;
  upper.StartY = upper.EndY = 20;
  XCurve text;
  text.itsAncestor = &lower;
  text.itsAncestor2 = &upper;
  text.Ratio = 25;
  PathSegment segment;
  ComputeBaselineSegment(&text, nullptr, &segment, 0, 1);
  EXPECT_NEAR(segment.p0.x, 0, 1e-12);
  EXPECT_NEAR(segment.p0.y, 5, 1e-12);
  EXPECT_NEAR(segment.p1.x, 30, 1e-12);
  EXPECT_NEAR(segment.p2.x, 60, 1e-12);
  EXPECT_NEAR(segment.p3.x, 90, 1e-12);
  EXPECT_NEAR(segment.startWidth1, 10, 1e-12);
  EXPECT_NEAR(segment.endWidth2, 10, 1e-12);
  EXPECT_EQ(segment.noWidth, 0);
}

TEST(CompositionTest, MissingBasesAndExcessiveOrdersThrow) {
  XCurve lonely;
  double out[4];
  EXPECT_ANY_THROW(EvaluateOnBases(&lonely, nullptr, 1, out, kSidePlain, 0.5));
  auto circle = Circle(80);
  auto c = CurveOn(circle.get(), kKindCurveSin, 1, 0, 1);
  std::vector<double> big(2 * (kMaxComposeOrder + 2));
  EXPECT_ANY_THROW(EvaluateOnBases(c.get(), nullptr, kMaxComposeOrder + 1, big.data(), kSidePlain, 0.5));
}
