// The base element class and the base curve formulas: defaults, kind changes,
// global centres, direction markers, the line, ellipse, spiral and spline
// formulas with their stop lists and exact derivatives.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/Base.h"
#include "elements/BaseFormulas.h"
#include "elements/CurveElement.h"
#include "elements/Recalc.h"

namespace {

// Builds elements, sets their kind and geometry fields, and compares what the functions for that
// kind return with closed formulas or hand-worked numbers. The kind is set before evaluating,
// because it decides which formulas run, and leaving a line also rewrites geometry fields. The
// helpers prepare fresh buffers on each call, so only the element's own fields carry over from one
// check to the next. Derivatives are compared with differences of the order below, so they rest on
// a separate check of the point itself.
constexpr double kPi = 3.14159265358979323846;

std::vector<double> Stops(XElement* e) {
  XElement_RecalcMemoryBuffers buffers;
  buffers.PrepareFor(e, 1);
  std::vector<double> stops = {0};
  // The limit of 200 leaves room for the long spiral lists and still ends the loop if a step does
  // not advance. Steps past the end are clamped to 1.
  for (double t = 0; t < 1 && stops.size() < 200;) {
    t = e->itsCurveFunctionSet.NextParameter(e, &buffers, nullptr, t);
    stops.push_back(std::min(t, 1.0));
  }
  return stops;
}

std::vector<double> At(XElement* e, double t, int32_t order = 1, int32_t side = kSidePlain) {
  XElement_RecalcMemoryBuffers buffers;
  buffers.PrepareFor(e, order);
  std::vector<double> out(2 * (order + 1));
  e->EvaluateCurvePoint(&buffers, order, out.data(), side, nullptr, t);
  return out;
}

void ExpectStops(const std::vector<double>& got, const std::vector<double>& want, double tol,
                 const char* what) {
  // The fatal check leaves only this helper, which keeps the loop from reading beyond a shorter
  // list.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " stop " << i;
}

// Orders 1 .. order agree with central differences of the order below.
void ExpectExactDerivatives(XElement* e, double t, int32_t order, const char* what) {
  // The caller must pick t more than this far from a stop or an end of the range, or the two
  // samples could come from different pieces.
  const double h = 1e-6;
  auto mid = At(e, t, order);
  auto lo = At(e, t - h, order);
  auto hi = At(e, t + h, order);
  for (int k = 1; k <= order; ++k)
    for (int c = 0; c < 2; ++c) {
      const double diff = (hi[2 * (k - 1) + c] - lo[2 * (k - 1) + c]) / (2 * h);
      EXPECT_NEAR(mid[2 * k + c], diff, 1e-6 * (1 + std::fabs(diff)))
          << what << " order " << k << " at " << t;
    }
}

// The angle in degrees and its sine and cosine are three separate fields; changing one alone would
// leave the element inconsistent.
void SetRotation(XElement* e, double degrees) {
  e->RotationGrad = degrees;
  e->RotationSin = std::sin(degrees * kPi / 180);
  e->RotationCos = std::cos(degrees * kPi / 180);
}

}  // namespace

TEST(BaseTest, NewBaseIsACircleWithTheBaseDefaults) {
  XBase b;
  EXPECT_STREQ(b.GetClassInfo()->name, "XBase");
  EXPECT_EQ(b.TypeC, kKindBaseCircle);
  EXPECT_EQ(b.Width, 100);
  EXPECT_EQ(b.Height, 100);
  EXPECT_DOUBLE_EQ(b.Period, kPi / 4);
  EXPECT_EQ(b.itsCurveFunctionSet.ComposeDerivatives, &ComposeBaseCircle);
  EXPECT_EQ(b.EndX, 100);
  EXPECT_EQ(b.RastX, 100);
  EXPECT_EQ(b.RastY, 100);
  EXPECT_EQ(b.REnd, 100);
  EXPECT_EQ(b.RoundCorners_AllSame, 1);
  EXPECT_EQ(b.RoundCorners_BL_Comp, 100);
  EXPECT_EQ(b.RoundCorners_TR_Angle, 90);
  EXPECT_TRUE(b.IsBase());
  EXPECT_TRUE(b.IsCurveOrBase());
  EXPECT_FALSE(b.IsBasePath());
  EXPECT_FALSE(b.IsCurve());
  b.SetKindCode(kKindBasePath);
  EXPECT_TRUE(b.IsBasePath());
}

TEST(BaseTest, LeavingABaseLineNormalisesIt) {
  XBase b;
  b.SetKindCode(kKindBaseLine);
  // In this mode the end points define the line. From (0, 0) to (30, 40) the length is 50, which
  // becomes both width and height, the angle is atan2(40, 30) = 53.13 degrees and the centre is
  // the midpoint (15, 20).
  b.LineDefinedAs = 3;
  b.StartX = 0;
  b.StartY = 0;
  b.EndX = 30;
  b.EndY = 40;
  b.IsHeight = 1;
  b.SetKindCode(kKindBaseCircle);
  EXPECT_DOUBLE_EQ(b.Width, 50);
  EXPECT_DOUBLE_EQ(b.Height, 50);
  EXPECT_EQ(b.IsHeight, 0);
  EXPECT_NEAR(b.RotationGrad, 53.130102, 1e-6);
  EXPECT_NEAR(b.RotationCos, 0.6, 1e-12);
  EXPECT_NEAR(b.RotationSin, 0.8, 1e-12);
  EXPECT_DOUBLE_EQ(b.CenterX, 15);
  EXPECT_DOUBLE_EQ(b.CenterY, 20);

  // A line from its start point: the centre lies half a width along it.
  XBase from;
  from.SetKindCode(kKindBaseLine);
  from.LineDefinedAs = 0;
  from.StartX = 10;
  from.Width = 20;
  // Turned by 90 degrees, the half width of 10 points straight up, so the start (10, 0) leads to
  // the centre (10, 10).
  SetRotation(&from, 90);
  from.SetKindCode(kKindBaseSpiral);
  EXPECT_NEAR(from.CenterX, 10, 1e-12);
  EXPECT_NEAR(from.CenterY, 10, 1e-12);
}

TEST(BaseTest, GlobalCentreByKind) {
  struct Case {
    ElementTypeCode kind;
    int32_t definedAs;
    double x, y;
  };
  // With start (1, 2), end (3, 4) and centre (7, 8), each result shows its source: (2, 3) is the
  // midpoint, the others are the start, the end or the stored centre. A circle uses its centre
  // whatever the line mode says.
  const Case cases[] = {
      {kKindBaseSpline, 2, 2, 3}, {kKindBaseLine, 3, 2, 3}, {kKindBaseLine, 0, 1, 2},
      {kKindBaseLine, 1, 3, 4},   {kKindBaseLine, 2, 7, 8}, {kKindBaseCircle, 0, 7, 8},
      {kKindBaseLine, 9, -1, -1},  // left as it was
  };
  for (const Case& c : cases) {
    XBase b;
    b.SetKindCode(c.kind);
    b.LineDefinedAs = c.definedAs;
    b.StartX = 1, b.StartY = 2, b.EndX = 3, b.EndY = 4, b.CenterX = 7, b.CenterY = 8;
    // These values differ from each possible source, so a call that writes nothing can be
    // recognised.
    double p[2] = {-1, -1};
    b.GetGlobalCenter(p);
    EXPECT_EQ(p[0], c.x) << c.kind << " " << c.definedAs;
    EXPECT_EQ(p[1], c.y) << c.kind << " " << c.definedAs;
    // An explicit global centre wins over the kind and the line mode, even for the mode that
    // otherwise leaves the output alone.
    b.GlobCenterType = 1;
    b.GlobCenterX = 11;
    b.GlobCenterY = 12;
    b.GetGlobalCenter(p);
    EXPECT_EQ(p[0], 11);
    EXPECT_EQ(p[1], 12);
  }
}

TEST(BaseTest, DirectionMarker) {
  XBase circle;
  circle.Width = 80;
  double p[2], d[2];
  ASSERT_TRUE(circle.GetDirectionMarker(p, d));
  // The marker sits an eighth of a turn along the circle of radius 40, and the derivative there
  // has length 2 pi * 40 = 80 pi.
  EXPECT_NEAR(p[0], 40 * std::cos(kPi / 4), 1e-9);
  EXPECT_NEAR(p[1], 40 * std::sin(kPi / 4), 1e-9);
  EXPECT_NEAR(d[0], -80 * kPi * std::sin(kPi / 4), 1e-9);
  EXPECT_NEAR(d[1], 80 * kPi * std::cos(kPi / 4), 1e-9);

  XBase line;
  line.SetKindCode(kKindBaseLine);
  ASSERT_TRUE(line.GetDirectionMarker(p, d));
  EXPECT_NEAR(p[0], -40, 1e-12);  // 0.1 along a line of 100 about its centre
  EXPECT_NEAR(d[0], 100, 1e-12);

  XBase other;
  other.SetKindCode(kKindCurveSin);
  // A value set beforehand shows that a refused kind leaves the output point untouched.
  p[0] = 5;
  EXPECT_FALSE(other.GetDirectionMarker(p, d));
  EXPECT_EQ(p[0], 5);
}

TEST(BaseTest, BaseLine) {
  XBase b;
  b.SetKindCode(kKindBaseLine);
  b.Width = 100;
  auto p = At(&b, 0);
  // By default the line lies symmetrically about its centre, so a width of 100 runs from -50 to 50
  // with a derivative of 100.
  EXPECT_EQ(p[0], -50);
  EXPECT_EQ(p[2], 100);
  p = At(&b, 1);
  EXPECT_EQ(p[0], 50);
  b.Reversed = 1;
  p = At(&b, 0);
  EXPECT_EQ(p[0], 50);
  EXPECT_EQ(p[2], -100);
  EXPECT_EQ(Stops(&b), (std::vector<double>{0, 1}));
  b.Reversed = 0;
  b.LineDefinedAs = 3;
  b.StartX = 1, b.StartY = 2, b.EndX = 5, b.EndY = -6;
  // A quarter of the way from (1, 2) to (5, -6) is (2, 0). The first derivative is the whole
  // difference (4, -8) and the second is zero.
  p = At(&b, 0.25, 2);
  EXPECT_EQ(p[0], 2);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[3], -8);
  EXPECT_EQ(p[4], 0);
}

TEST(BaseTest, CircleAndEllipse) {
  XBase b;
  b.Width = 80;
  ExpectStops(Stops(&b), {0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1}, 1e-12, "circle");
  for (int i = 0; i < 8; ++i) {
    auto p = At(&b, i * 0.125);
    // The remainder folds the expected angle into the range of atan2; for i = 5, 5 pi / 4 becomes
    // -3 pi / 4.
    EXPECT_NEAR(std::atan2(p[1], p[0]), std::remainder(i * kPi / 4, 2 * kPi), 1e-12) << i;
  }
  // An ellipse starts at the point seen under its start angle, and a partial
  // arc is cut at the eighths of the ellipse's own turn.
  b.Height = 60;
  b.IsHeight = 1;
  b.StartArc = 30;
  b.DeltaArc = 100;
  // The rotation does not add to the arc angles: the ellipse turned by 20 degrees still starts at
  // the point seen under 30, not 50, and ends under 130.
  SetRotation(&b, 20);
  auto p = At(&b, 0);
  EXPECT_NEAR(std::atan2(p[1], p[0]) * 180 / kPi, 30, 1e-9);
  p = At(&b, 1);
  EXPECT_NEAR(std::atan2(p[1], p[0]) * 180 / kPi, 130, 1e-9);
  const std::vector<double> stops = Stops(&b);
  double a0, span;
  EllipseArcRange(&b, &a0, &span);
  // Start and span are in turns, so eight times the position must be a whole number at each inner
  // stop. The first and last stops are the ends of the arc and need not fall on an eighth.
  for (size_t i = 1; i + 1 < stops.size(); ++i) {
    const double e = 8 * (span * stops[i] + a0);
    EXPECT_NEAR(e, std::round(e), 1e-9);
  }
  ExpectExactDerivatives(&b, 0.4, 4, "ellipse");
  b.Reversed = 1;
  ExpectExactDerivatives(&b, 0.7, 3, "reversed ellipse");
}

TEST(BaseTest, SpiralRadiusAndStops) {
  XBase b;
  b.SetKindCode(kKindBaseSpiral);
  b.RBegin = 10;
  b.REnd = 20;
  b.RPower = 50;
  b.Freq = 2;
  auto p = At(&b, 0.37);
  // The radius averages two power laws with exponents 1/1.5 and 1.5, where 1.5 = 1 + 50/100. At
  // 0.37 the average is about 0.508, so the radius is about 15.08. The distance from the origin is
  // independent of the angle, so Freq plays no part.
  const double r = 10 + 10 * (std::pow(0.37, 2.0 / 3) + 1 - std::pow(0.63, 1.5)) / 2;
  EXPECT_NEAR(std::hypot(p[0], p[1]), r, 1e-12);

  b.Freq = 1;
  // The power 2/3 makes the radius infinitely steep at 0, hence the dense stops there; from 0.125
  // on, eighths of a turn are enough.
  ExpectStops(Stops(&b), {0,    1e-6, 1e-5, 3e-5,  5e-5, 1e-4,  3e-4, 5e-4,  0.001, 0.002, 0.005,
                          0.01, 0.03, 0.05, 0.125, 0.25, 0.375, 0.5,  0.625, 0.75,  0.875, 1},
              1e-15, "RPower 50");
  // With 0.3 turns in all, the eighths fall at 0.125/0.3 = 0.416667 and 0.25/0.3 = 0.833333.
  b.Freq = 0.3;
  const std::vector<double> stops = Stops(&b);
  const std::vector<double> tail(stops.end() - 4, stops.end());
  ExpectStops(tail, {0.416667, 0.5, 0.833333, 1}, 1e-6, "Freq 0.3");
  // The step itself is not clamped: the next eighth lies at 0.375/0.3 = 1.25, past the end.
  EXPECT_NEAR(NextParameterBaseSpiral(&b, nullptr, nullptr, 0.833334), 1.25, 1e-12);
  b.Freq = 1;
  // A negative power moves the dense stops to the end of the range.
  b.RPower = -50;
  ExpectStops(Stops(&b),
              {0,     0.125, 0.25,  0.375,  0.5,    0.625,  0.75,    0.875,   0.95,    0.97,     0.99,
               0.995, 0.998, 0.999, 0.9995, 0.9997, 0.9999, 0.99995, 0.99997, 0.99999, 0.999999, 1},
              1e-15, "RPower -50");

  // Every order is exact, also above the second and with a power law.
  for (double power : {0.0, 50.0, -30.0}) {
    b.RPower = power;
    b.Freq = 1.5;
    SetRotation(&b, 15);
    ExpectExactDerivatives(&b, 0.3, 4, "spiral");
    b.Reversed = 1;
    ExpectExactDerivatives(&b, 0.6, 4, "reversed spiral");
    // Restored so that the next power starts from the forward direction again.
    b.Reversed = 0;
  }
}

TEST(BaseTest, SplineIsItsCubic) {
  XBase b;
  b.SetKindCode(kKindBaseSpline);
  // The Sdv and Rast fields serve as the two inner control points of the cubic. At 0.3 this gives
  // x = 4.41 + 7.56 + 1.35 = 13.32.
  b.StartX = 0, b.StartY = 0, b.SdvX = 10, b.SdvY = 30, b.RastX = 40, b.RastY = -20, b.EndX = 50, b.EndY = 10;
  auto bezier = [&](double x, int c) {
    const double p[4][2] = {{0, 0}, {10, 30}, {40, -20}, {50, 10}};
    const double u = 1 - x;
    return u * u * u * p[0][c] + 3 * u * u * x * p[1][c] + 3 * u * x * x * p[2][c] + x * x * x * p[3][c];
  };
  auto p = At(&b, 0.3);
  EXPECT_NEAR(p[0], bezier(0.3, 0), 1e-12);
  EXPECT_NEAR(p[1], bezier(0.3, 1), 1e-12);
  ExpectExactDerivatives(&b, 0.3, 3, "spline");
  // Taken before the direction changes: reversed 0.3 must meet forward 0.7 with the first
  // derivative negated.
  auto fwd = At(&b, 0.7);
  b.Reversed = 1;
  p = At(&b, 0.3);
  EXPECT_NEAR(p[0], fwd[0], 1e-12);
  EXPECT_NEAR(p[2], -fwd[2], 1e-12);
  ExpectExactDerivatives(&b, 0.3, 3, "reversed spline");
}
