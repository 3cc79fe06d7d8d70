#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "elements/Element.h"
#include "elements/Symmetry.h"
#include "elements/Waves.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * kPi;

// A wave kind with an identity local transform (RastX 1; the default 0 would
// flatten x).
void MakeWave(XElement* e, int32_t kind, double freq, double phaseRad = 0) {
  e->SetKindCode(kind);
  e->Freq = freq;
  e->PhasaRad = phaseRad;
  e->RastX = 1;
  e->RastY = 1;
}

void Modulate(XElement* e, double a, double f, double phaseRad, int32_t relativeTo) {
  e->IsFM = 1;
  e->FMpA = a;
  e->FMpF = f;
  e->FMpPhRad = phaseRad;
  e->FMpPhRelativeTo = relativeTo;
}

// Orders 0..n at s.
void Wave(const XElement& e, int32_t n, double s, double* out, int32_t side = kSidePlain,
          SymmetryFlips* flips = nullptr) {
  e.itsCurveFunctionSet.WaveFormula(&e, nullptr, n, out, side, flips, s);
}

TEST(Waves, CyclAtZero) {
  XElement e;
  MakeWave(&e, 2, 1);
  double out[6];
  Wave(e, 2, 0, out);
  EXPECT_NEAR(out[0], 1, 1e-15);
  EXPECT_NEAR(out[1], 0, 1e-15);
  EXPECT_NEAR(out[2], 0, 1e-12);
  EXPECT_NEAR(out[3], kTwoPi, 1e-12);
  EXPECT_NEAR(out[4], -4 * kPi * kPi, 1e-10);
  EXPECT_NEAR(out[5], 0, 1e-10);
}

// The component table: sign * f(K theta) for x and y, f = sin (false) or cos.
struct Expected {
  int32_t kind;
  double xSign;
  int32_t xK;
  bool xCos;
  double ySign;
  int32_t yK;
  bool yCos;
};
const Expected kComponentTable[] = {
    {1, 0, 0, false, 1, 1, false},  {2, 1, 1, true, 1, 1, false},    {3, -1, 2, false, 1, 1, false},
    {6, 1, 2, true, 1, 1, false},   {10, 1, 1, false, 1, 1, false},  {11, 1, 3, false, 1, 1, false},
    {12, 1, 3, true, 1, 1, false},  {13, 1, 1, false, 1, 2, false},  {14, 1, 1, true, 1, 2, false},
    {15, 1, 3, false, 1, 2, false}, {16, 1, 3, true, 1, 2, false},   {17, 1, 1, false, 1, 3, false},
    {18, 1, 1, true, 1, 3, false},  {19, 1, 2, false, -1, 3, false}, {20, 1, 2, true, 1, 3, false},
    {42, 0, 0, false, 1, 1, false},  // any other kind code reads as Curve-Sin
};

// The k-th derivative of sign * f(K (w s + phase)) without modulation.
double Closed(double sign, int32_t K, bool cosine, double w, double phase, double s, int32_t k) {
  const double angle = K * (w * s + phase) + (k + (cosine ? 1 : 0)) * kPi / 2;
  return sign * std::pow(K * w, k) * std::sin(angle);
}

TEST(Waves, EveryKindMatchesItsFormulaInOrdersZeroToFour) {
  const double freq = 2, phase = 0.3;
  for (const Expected& x : kComponentTable) {
    XElement e;
    MakeWave(&e, 1, freq, phase);
    e.TypeC = x.kind;  // kind 42 has no function set of its own
    for (double s : {0.0, 0.13, 0.5, 0.77}) {
      double out[10];
      WaveFormulaCurves(&e, nullptr, 4, out, kSidePlain, nullptr, s);
      for (int32_t k = 0; k <= 4; ++k) {
        const double scale = std::pow(3 * kTwoPi * freq, k);
        SCOPED_TRACE(testing::Message() << "kind " << x.kind << " s " << s << " order " << k);
        EXPECT_NEAR(out[2 * k], Closed(x.xSign, x.xK, x.xCos, kTwoPi * freq, phase, s, k), 1e-12 * scale);
        EXPECT_NEAR(out[2 * k + 1], Closed(x.ySign, x.yK, x.yCos, kTwoPi * freq, phase, s, k), 1e-12 * scale);
      }
    }
  }
}

// Central differences of order n - 1 against order n, orders 1 to 4, with
// and without modulation.
TEST(Waves, DerivativesAgreeWithCentralDifferences) {
  const double h = 1e-5;
  for (bool modulated : {false, true}) {
    for (const Expected& x : kComponentTable) {
      XElement e;
      MakeWave(&e, x.kind == 42 ? 1 : x.kind, 1.5, 0.4);
      if (modulated) Modulate(&e, 0.6, 2, 0.3, 1);
      for (double s : {0.07, 0.41, 0.9}) {
        double lo[10], hi[10], mid[10];
        Wave(e, 4, s - h, lo);
        Wave(e, 4, s + h, hi);
        Wave(e, 4, s, mid);
        for (int32_t k = 1; k <= 4; ++k) {
          for (int32_t c = 0; c < 2; ++c) {
            const double diff = (hi[2 * (k - 1) + c] - lo[2 * (k - 1) + c]) / (2 * h);
            const double scale = std::pow(3 * kTwoPi * 3, k);
            EXPECT_NEAR(mid[2 * k + c], diff, 1e-6 * scale)
                << "kind " << x.kind << " fm " << modulated << " s " << s << " order " << k << " comp " << c;
          }
        }
      }
    }
  }
}

TEST(Waves, ModulatedPhase) {
  XElement e;
  MakeWave(&e, 1, 3, 0.2);
  Modulate(&e, 0.25, 2, 0.8, 1);  // relative to the modulation: psi = 0.8 / 2
  const double s = 0.3;
  double theta[5];
  ComputeWavePhase(&e, s, 4, theta);
  const double q = 2 * (kTwoPi * s - 0.4);
  EXPECT_NEAR(theta[0], kTwoPi * 3 * s + 0.2 + (0.25 / 2) * std::sin(q), 1e-14);
  EXPECT_NEAR(theta[1], kTwoPi * (3 + 0.25 * std::cos(q)), 1e-13);
  EXPECT_NEAR(theta[4], std::pow(kTwoPi, 4) * 0.25 * 8 * std::sin(q), 1e-9);

  e.FMpPhRelativeTo = 2;  // relative to the wave: psi = 0.8 / 3
  ComputeWavePhase(&e, s, 1, theta);
  EXPECT_NEAR(theta[1], kTwoPi * (3 + 0.25 * std::cos(2 * (kTwoPi * s - 0.8 / 3))), 1e-13);
  e.Freq = 0;  // counts as 1 here, never a division by 0
  ComputeWavePhase(&e, s, 1, theta);
  EXPECT_NEAR(theta[1], kTwoPi * 0.25 * std::cos(2 * (kTwoPi * s - 0.8)), 1e-13);
  e.FMpPhRelativeTo = 7;  // any other value: psi = FMpPhRad
  e.Freq = 3;
  ComputeWavePhase(&e, s, 1, theta);
  EXPECT_NEAR(theta[1], kTwoPi * (3 + 0.25 * std::cos(2 * (kTwoPi * s - 0.8))), 1e-13);
}

TEST(Waves, FifthOrderUnderModulationKeepsTheLeadingTerm) {
  XElement e;
  MakeWave(&e, 2, 1);
  Modulate(&e, 0.5, 2, 0, 0);
  const double s = 0.21;
  double out[12], theta[5];
  Wave(e, 5, s, out);
  ComputeWavePhase(&e, s, 1, theta);
  const double p5 = std::pow(theta[1], 5);
  EXPECT_NEAR(out[10], -std::sin(theta[0]) * p5, 1e-9 * p5);  // cos''''' = -sin
  EXPECT_NEAR(out[11], std::cos(theta[0]) * p5, 1e-9 * p5);   // sin''''' = cos
  // Without modulation every order is exact.
  e.IsFM = 0;
  Wave(e, 5, s, out);
  EXPECT_NEAR(out[11], Closed(1, 1, false, kTwoPi, 0, s, 5), 1e-9 * std::pow(kTwoPi, 5));
}

TEST(Waves, TriangleSideRule) {
  struct Row {
    int32_t kind;
    double s;
    int32_t side;
    double y;
    double slope;
  };
  const Row rows[] = {
      {21, 0.25, kSideEnd, 1, 4},   {21, 0.25, kSidePlain, 1, 4},   {21, 0.25, kSideStart, 1, -4},
      {21, 0.75, kSideEnd, -1, -4}, {21, 0.75, kSideStart, -1, 4},  {21, 0.75, kSidePlain, -1, -4},
      {21, 0.5, kSidePlain, 0, -4}, {21, 0.0, kSidePlain, 0, 4},    {99, 0.25, kSideStart, 1, -4},
      {99, 1.25, kSideEnd, 1, 4},   {21, -0.25, kSideStart, -1, 4},
  };
  for (const Row& r : rows) {
    XElement e;
    MakeWave(&e, r.kind, 1);
    double out[4];
    Wave(e, 1, r.s, out, r.side);
    EXPECT_NEAR(out[1], r.y, 1e-12) << r.kind << " " << r.s << " " << r.side;
    EXPECT_NEAR(out[3], r.slope, 1e-12) << r.kind << " " << r.s << " " << r.side;
  }

  // Just before a peak (less than 1e-7 of a turn) the point is already on the
  // falling piece, whose line lies slightly above 1.
  XElement e;
  MakeWave(&e, 21, 1);
  double out[6];
  Wave(e, 2, 0.25 - 5e-8, out, kSideEnd);
  EXPECT_GT(out[1], 1);
  EXPECT_NEAR(out[3], -4, 1e-12);
  EXPECT_EQ(out[5], 0);
  // x of Spade is cos theta, of Test -sin 2 theta.
  EXPECT_NEAR(out[0], std::cos(kTwoPi * (0.25 - 5e-8)), 1e-15);
  e.SetKindCode(99);
  Wave(e, 0, 0.1, out);
  EXPECT_NEAR(out[0], -std::sin(2 * kTwoPi * 0.1), 1e-15);
  EXPECT_NEAR(out[1], (2 / kPi) * std::asin(std::sin(kTwoPi * 0.1)), 1e-15);
}

TEST(Waves, TriangleDerivativesFollowThePhase) {
  XElement e;
  MakeWave(&e, 99, 2);
  Modulate(&e, 0.3, 1, 0, 0);
  const double s = 0.1;
  double out[12], theta[5];
  Wave(e, 5, s, out);
  ComputeWavePhase(&e, s, 4, theta);
  const double sign = out[3] > 0 ? 1 : -1;
  for (int32_t k = 1; k <= 4; ++k)
    EXPECT_NEAR(out[2 * k + 1], sign * (2 / kPi) * theta[k], 1e-9 * std::abs(theta[k]));
  // The fifth order against a central difference of the fourth.
  const double h = 1e-5;
  double lo[10], hi[10];
  Wave(e, 4, s - h, lo);
  Wave(e, 4, s + h, hi);
  EXPECT_NEAR(out[11], (hi[9] - lo[9]) / (2 * h), 1e-6 * std::abs(out[11]));
}

TEST(Waves, FlipsActBeforeTheLocalTransform) {
  XElement e;
  MakeWave(&e, 2, 1);
  e.SdvX = 10;
  e.SdvY = 20;
  e.RastY = 2;
  double plain[6], flipped[6];
  Wave(e, 2, 0.1, plain);
  SymmetryFlips flips;
  for (int32_t f = 4; f < 8; ++f) flips.Flags[f] = 1;
  Wave(e, 2, 0.1, flipped, kSidePlain, &flips);
  // Position negated in the wave's own frame, then shifted.
  EXPECT_NEAR(flipped[0], -(plain[0] - 10) + 10, 1e-12);
  EXPECT_NEAR(flipped[1], -(plain[1] - 20) + 20, 1e-12);
  EXPECT_NEAR(flipped[2], -plain[2], 1e-12);
  EXPECT_NEAR(flipped[3], -plain[3], 1e-12);
  // Even orders keep their sign.
  EXPECT_EQ(flipped[4], plain[4]);
  EXPECT_EQ(flipped[5], plain[5]);
}

TEST(Waves, LocalTransform) {
  XElement e;
  MakeWave(&e, 2, 1);
  e.RastX = 2;
  e.RastY = 3;
  e.PovorotGrad = 90;
  e.PovorotSin = 1;
  e.PovorotCos = 0;
  e.SdvX = 5;
  e.SdvY = 7;
  double out[4];
  Wave(e, 1, 0, out);
  // (1, 0) scaled to (2, 0), turned to (0, 2), shifted; (0, 2 pi) scaled to
  // (0, 6 pi), turned to (-6 pi, 0), not shifted.
  EXPECT_NEAR(out[0], 5, 1e-12);
  EXPECT_NEAR(out[1], 9, 1e-12);
  EXPECT_NEAR(out[2], -6 * kPi, 1e-12);
  EXPECT_NEAR(out[3], 0, 1e-12);

  // With the default RastX 0 the tangential part vanishes for every kind.
  XElement plain;
  plain.SetKindCode(19);
  Wave(plain, 1, 0.3, out);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[2], 0);

  // Between two bases: x scaled by RastX, y left in -1..1 whatever RastY,
  // rotation and shifts are.
  XElement second;
  e.itsAncestor2 = &second;
  Wave(e, 1, 0, out);
  EXPECT_NEAR(out[0], 2, 1e-12);
  EXPECT_NEAR(out[1], 0, 1e-12);
  EXPECT_NEAR(out[2], 0, 1e-12);
  EXPECT_NEAR(out[3], kTwoPi, 1e-12);
}

TEST(Waves, NegativeOrderWritesNothing) {
  XElement e;
  MakeWave(&e, 2, 1);
  double out[2] = {7, 7};
  Wave(e, -1, 0.2, out);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[1], 7);
}

}  // namespace
