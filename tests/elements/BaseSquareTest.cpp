// Base-Square: corner parameters in polar and linear mode, the stops of every
// corner shape, arc and bevel corners, partial ranges and exact derivatives.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/Base.h"
#include "elements/BaseSquare.h"
#include "elements/Recalc.h"

namespace {

// Checks a rectangular base curve against hand-worked stops, points and derivatives. A small
// fixture pairs one base element with its recalculation buffers; a test sets fields on the base,
// then asks for the whole stop list or for one evaluated point. Both requests prepare the buffers
// first, so fields may change between calls. The stops cut the range 0 to 1 into pieces, and
// because speed or even position can differ on the two sides of a stop, evaluation takes a side
// argument. An 80 by 60 rectangle appears in each test, so its numbers recur.
constexpr double kPi = 3.14159265358979323846;

// Element and buffers stay together because stepping and evaluation both receive the buffers that
// were prepared for this same element.
struct Square {
  XBase base;
  XElement_RecalcMemoryBuffers buffers;

  Square(double width, double height, bool linear = false) {
    base.SetKindCode(kKindBaseSquare);
    base.Width = width;
    base.Height = height;
    // The explicit height counts only while this flag is set; a test that wants the height to
    // follow the width resets it to 0.
    base.IsHeight = 1;
    base.SquareCorners_Linear = linear ? 1 : 0;
  }
  // One corner shape on the top-right corner.
  void RoundTopRight(int32_t type, double size, double angle, double comp = 100) {
    base.RoundCorners_Has = 1;
    base.RoundCorners_TR_Type = type;
    // Equal width and height make both cuts of the corner equal. The other three corners keep
    // their defaults, which the stop lists below expect to be sharp.
    base.RoundCorners_TR_Width = size;
    base.RoundCorners_TR_Height = size;
    base.RoundCorners_TR_Angle = angle;
    base.RoundCorners_TR_Comp = comp;
  }
  void Prepare() { buffers.PrepareFor(&base, 3); }
  std::vector<double> Stops() {
    Prepare();
    std::vector<double> stops = {0};
    // The last step may land beyond 1 and is clamped, so a complete list ends in exactly 1. The
    // cap of 100 entries ends the loop if a step fails to advance.
    for (double t = 0; t < 1 && stops.size() < 100;) {
      t = base.itsCurveFunctionSet.NextParameter(&base, &buffers, nullptr, t);
      stops.push_back(std::min(t, 1.0));
    }
    return stops;
  }
  // Orders 0 .. order at t (order + 1 pairs).
  std::vector<double> At(double t, int32_t side = kSidePlain, int32_t order = 1) {
    Prepare();
    // Pairs lie in order: out[0], out[1] are the point, out[2], out[3] the first derivative, and
    // out[2k], out[2k+1] order k.
    std::vector<double> out(2 * (order + 1));
    base.EvaluateCurvePoint(&buffers, order, out.data(), side, nullptr, t);
    return out;
  }
};

void ExpectStops(const std::vector<double>& got, const std::vector<double>& want, double tol,
                 const char* what) {
  // A size mismatch returns from this helper before the loop could index past the shorter list;
  // the calling test itself carries on.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " stop " << i;
}

}  // namespace

TEST(BaseSquareTest, PolarRectangleCornersPointsAndSpeeds) {
  Square sq(80, 60);
  // The corner (40, 30) is seen under atan(30/40) = 36.87 degrees, and 36.87/360 = 0.10242. The
  // other corners mirror it: 0.5 - 0.10242 = 0.39758.
  ExpectStops(sq.Stops(), {0, 0.10242, 0.39758, 0.60242, 0.89758, 1}, 5e-6, "plain polar");
  auto p = sq.At(0.1);
  EXPECT_NEAR(p[0], 40, 1e-9);
  // Within a piece the point moves at constant speed, not constant angle: 30/0.10242 gives 292.92
  // on the side, so y = 0.1 * 292.92 = 29.292, whereas 40 tan 36 degrees would be 29.06.
  EXPECT_NEAR(p[1], 29.2922, 1e-4);
  EXPECT_NEAR(p[2], 0, 1e-9);
  EXPECT_NEAR(p[3], 292.9219, 1e-4);
  p = sq.At(0.2);
  EXPECT_NEAR(p[0], 13.5516, 1e-4);
  EXPECT_NEAR(p[1], 30, 1e-9);
  EXPECT_NEAR(p[2], -271.0328, 1e-4);
  EXPECT_NEAR(p[3], 0, 1e-9);
  // A polar angle reaches the point seen under that angle: 60 degrees.
  SquareGeometry g;
  BuildSquareGeometry(&sq.base, &g);
  // So the parameter is not simply 60/360 = 0.1667. The point is (17.32, 30), 22.68 along the top
  // from the corner, hence u = 0.10242 + 22.68/271.03 = 0.1861.
  const double u = SquareParameterAt(&sq.base, g, 60);
  p = sq.At(u);
  EXPECT_NEAR(std::atan2(p[1], p[0]) * 180 / kPi, 60, 1e-9);

  // At a corner the start of a piece runs along the next side, its end along
  // the previous one.
  p = sq.At(g.C[0], kSideStart);
  EXPECT_NEAR(p[2], -g.SpeedTop, 1e-9);
  p = sq.At(g.C[0], kSideEnd);
  EXPECT_NEAR(p[3], g.SpeedSide, 1e-9);

  Square square(80, 0);
  square.base.IsHeight = 0;  // the height is the width
  ExpectStops(square.Stops(), {0, 0.125, 0.375, 0.625, 0.875, 1}, 1e-12, "80 by 80");
}

TEST(BaseSquareTest, StopListsOfCornerShapes) {
  struct Case {
    const char* what;
    bool linear;
    int32_t type;
    double angle;
    double comp;
    std::vector<double> stops;
  };
  // An arc is cut into pieces of 45 degrees: 135 gives three, 90 two, 45 one. In polar mode a cut
  // of 10 starts at 20/292.92 = 0.06828 and ends at 0.10242 + 10/271.03 = 0.13931. In linear mode
  // with comp 0 the arc keeps the share of the sides it replaces, 20/280 to 40/280; with comp 100
  // it runs from 20/275.708 to 35.708/275.708.
  const std::vector<Case> cases = {
      {"arc 90", false, 0, 90, 100, {0, 0.06828, 0.10379, 0.13931, 0.39758, 0.60242, 0.89758, 1}},
      {"arc 135", false, 0, 135, 100, {0, 0.05781, 0.08875, 0.11969, 0.15062, 0.39758, 0.60242, 0.89758, 1}},
      {"arc 45", false, 0, 45, 100, {0, 0.08394, 0.12238, 0.39758, 0.60242, 0.89758, 1}},
      {"bevel", false, 1, 30, 100, {0, 0.06828, 0.10379, 0.13931, 0.39758, 0.60242, 0.89758, 1}},
      {"bevel angle 0", false, 1, 0, 100, {0, 0.10242, 0.39758, 0.60242, 0.89758, 1}},
      {"linear comp 100", true, 0, 90, 100, {0, 0.07254, 0.10103, 0.12951, 0.38341, 0.60103, 0.89119, 1}},
      {"linear comp 0", true, 0, 90, 0, {0, 0.07143, 0.10714, 0.14286, 0.39286, 0.60714, 0.89286, 1}},
  };
  for (const Case& c : cases) {
    Square sq(80, 60, c.linear);
    sq.RoundTopRight(c.type, 10, c.angle, c.comp);
    ExpectStops(sq.Stops(), c.stops, 1e-5, c.what);
  }
  Square plain(80, 60, true);
  ExpectStops(plain.Stops(), {0, 0.10714, 0.39286, 0.60714, 0.89286, 1}, 1e-5, "linear plain");

  // With comp 100 the arc takes its own length of the perimeter.
  Square sq(80, 60, true);
  sq.RoundTopRight(0, 10, 90, 100);
  SquareGeometry g;
  BuildSquareGeometry(&sq.base, &g);
  // The quarter arc of radius 10 is 5 pi = 15.708 long and replaces 20 of straight side, so the
  // perimeter shrinks by 4.292.
  EXPECT_NEAR(g.SpeedSide, 280 + 2 * (2.5 * kPi - 10), 1e-9);
  EXPECT_NEAR(g.SpeedSide, 275.708, 1e-3);
  EXPECT_DOUBLE_EQ(PeriodBaseSquare(&sq.base), kPi / 6);
  EXPECT_DOUBLE_EQ(PeriodBaseSquare(&plain.base), kPi / 2);
}

TEST(BaseSquareTest, ArcCornersOfNinetyAndOneHundredThirtyFiveDegrees) {
  Square sq(80, 60);
  sq.RoundTopRight(0, 10, 135);
  SquareGeometry g;
  BuildSquareGeometry(&sq.base, &g);
  const SquareCorner& c = g.Corners[kSquareTR];
  // The chord of a 135 degree arc of radius 10 is 20 sin 67.5 degrees = 18.478; divided by the
  // square root of 2 it gives equal cuts of 13.066 on both sides.
  EXPECT_NEAR(c.CutIn, 13.066, 1e-3);
  EXPECT_NEAR(c.CutOut, 13.066, 1e-3);
  EXPECT_NEAR(c.CenterX, 30.761, 1e-3);
  EXPECT_NEAR(c.CenterY, 20.761, 1e-3);
  const std::vector<double> stops = sq.Stops();
  // The arc runs from -22.5 to 112.5 degrees about its centre, so its inner stops lie at 22.5 and
  // 67.5 degrees. Both fall on the lines of the original sides, x = 40 and y = 30.
  auto p = sq.At(stops[2]);
  EXPECT_NEAR(p[0], 40.000, 1e-3);
  EXPECT_NEAR(p[1], 24.588, 1e-3);
  p = sq.At(stops[3]);
  EXPECT_NEAR(p[0], 34.587, 2e-3);  // 30.7612 + 10 cos 67.5 degrees = 34.5880
  EXPECT_NEAR(p[1], 30.000, 1e-3);
  // The arc bulges past the side.
  double maxX = 0;
  // The extreme is at 0 degrees, 30.761 + 10 = 40.761, inside the first arc piece, so it has to be
  // sampled rather than read at a stop.
  for (int i = 0; i <= 200; ++i) maxX = std::max(maxX, sq.At(stops[1] + (stops[4] - stops[1]) * i / 200)[0]);
  EXPECT_NEAR(maxX, 40.761, 1e-3);

  Square q(80, 60);
  q.RoundTopRight(0, 10, 90);
  const std::vector<double> s = q.Stops();
  EXPECT_NEAR(s[1], 0.06828, 1e-5);
  p = q.At(s[1], kSideStart);
  EXPECT_NEAR(p[0], 40, 1e-9);
  EXPECT_NEAR(p[1], 20, 1e-9);
  EXPECT_NEAR(p[2], 0, 1e-9);
  // The arc has its own speed: 15.708 of length over 0.13931 - 0.06828 = 0.07103 of parameter. The
  // side before it runs at 292.92, which is why the side must be named here.
  EXPECT_NEAR(p[3], 221.13, 1e-2);
  p = q.At(s[3], kSideEnd);
  EXPECT_NEAR(p[0], 30, 1e-9);
  EXPECT_NEAR(p[1], 30, 1e-9);
  EXPECT_NEAR(s[3], 0.13931, 1e-5);
}

TEST(BaseSquareTest, BevelJumpsAcrossItsCut) {
  Square sq(80, 60);
  sq.RoundTopRight(1, 10, 90);
  // The point rests at the start of the cut, with zero derivative, for the whole span of the bevel
  // and moves to the far end only at this stop. The two sides therefore give different points.
  const double end = sq.Stops()[3];
  auto before = sq.At(end, kSideEnd);
  auto after = sq.At(end, kSideStart);
  EXPECT_NEAR(before[0], 40, 1e-9);
  EXPECT_NEAR(before[1], 20, 1e-9);
  EXPECT_NEAR(before[2], 0, 0);
  EXPECT_NEAR(after[0], 30, 1e-9);
  EXPECT_NEAR(after[1], 30, 1e-9);
}

TEST(BaseSquareTest, ArcRangeAndLinearMode) {
  Square sq(80, 80);
  sq.base.StartArc = 45;
  sq.base.DeltaArc = 180;
  // The range 45 to 225 degrees of an 80 by 80 square starts, halves and ends exactly on corners.
  const double want[3][2] = {{40, 40}, {-40, 40}, {-40, -40}};
  for (int i = 0; i < 3; ++i) {
    auto p = sq.At(i * 0.5);
    EXPECT_NEAR(p[0], want[i][0], 1e-9) << i;
    EXPECT_NEAR(p[1], want[i][1], 1e-9) << i;
  }

  Square lin(80, 60, true);
  auto p = lin.At(0.125);
  // 0.125 * 280 = 35 along the perimeter: 30 up the right side, then 5 back along the top.
  EXPECT_NEAR(p[0], 35, 1e-9);
  EXPECT_NEAR(p[1], 30, 1e-9);
  for (double t : {0.05, 0.2, 0.45, 0.7, 0.95})
    EXPECT_NEAR(std::hypot(lin.At(t)[2], lin.At(t)[3]), 280, 1e-9) << t;
  // In linear mode the range is StartT and DeltaT, not the arc fields.
  lin.base.StartArc = 90;
  lin.base.StartT = 25;
  lin.base.DeltaT = 50;
  p = lin.At(0);
  EXPECT_NEAR(p[0], 40 - 0.25 * 280 + 30, 1e-9);  // 70 along: 30 up the right side, 40 along the top
  EXPECT_NEAR(p[1], 30, 1e-9);
}

TEST(BaseSquareTest, ContinuousWithExactDerivativesAroundEveryCornerShape) {
  for (bool linear : {false, true}) {
    Square sq(80, 60, linear);
    XBase& b = sq.base;
    b.RoundCorners_Has = 1;
    b.RoundCorners_TR_Width = b.RoundCorners_TR_Height = 10;
    b.RoundCorners_TR_Angle = 135;
    b.RoundCorners_TL_Width = b.RoundCorners_TL_Height = 12;
    b.RoundCorners_TL_Angle = -90;  // concave
    b.RoundCorners_BL_Width = b.RoundCorners_BL_Height = 8;
    b.RoundCorners_BL_Angle = -45;
    b.RoundCorners_BR_Width = b.RoundCorners_BR_Height = 50;  // limited by the sides
    b.RoundCorners_BR_Angle = 60;
    b.RotationGrad = 30;
    // Sine and cosine are fields of their own and must be kept in step with the angle by hand.
    b.RotationSin = 0.5;
    b.RotationCos = std::sqrt(3.0) / 2;
    b.CenterX = 5;
    b.CenterY = -7;
    for (int reversed = 0; reversed < 2; ++reversed) {
      b.Reversed = reversed;
      const std::vector<double> stops = sq.Stops();
      // The two ends of the range are skipped, as they have no neighbouring piece. Agreement on
      // both sides holds because no corner here is set to the bevel type, which jumps.
      for (size_t i = 1; i + 1 < stops.size(); ++i) {
        auto end = sq.At(stops[i], kSideEnd);
        auto start = sq.At(stops[i], kSideStart);
        EXPECT_NEAR(end[0], start[0], 1e-9) << linear << reversed << " at " << stops[i];
        EXPECT_NEAR(end[1], start[1], 1e-9) << linear << reversed << " at " << stops[i];
      }
      // Inside each piece, orders 1 and 2 are the central differences of the
      // order below.
      const double h = 1e-6;
      for (size_t i = 0; i + 1 < stops.size(); ++i) {
        // The middle of a piece keeps t - h and t + h within the same formula; a difference taken
        // across a stop would mix two speeds.
        const double t = (stops[i] + stops[i + 1]) / 2;
        auto mid = sq.At(t, kSidePlain, 2);
        auto lo = sq.At(t - h, kSidePlain, 2);
        auto hi = sq.At(t + h, kSidePlain, 2);
        for (int k = 1; k <= 2; ++k)
          for (int c = 0; c < 2; ++c) {
            const double diff = (hi[2 * (k - 1) + c] - lo[2 * (k - 1) + c]) / (2 * h);
            EXPECT_NEAR(mid[2 * k + c], diff, 1e-5 * (1 + std::fabs(diff)))
                << linear << reversed << " t " << t;
          }
      }
    }
  }
}

TEST(BaseSquareTest, ReversedRunsBackwards) {
  Square fwd(80, 60);
  fwd.RoundTopRight(0, 10, 90);
  Square rev(80, 60);
  rev.RoundTopRight(0, 10, 90);
  rev.base.Reversed = 1;
  // None of these values or their mirrors is a stop, so the plain side is unambiguous; 1 - 0.9 =
  // 0.1 falls on the arc.
  for (double t : {0.05, 0.3, 0.62, 0.9}) {
    auto a = fwd.At(1 - t);
    auto b = rev.At(t);
    EXPECT_NEAR(a[0], b[0], 1e-9);
    EXPECT_NEAR(a[1], b[1], 1e-9);
    EXPECT_NEAR(a[2], -b[2], 1e-9);
    EXPECT_NEAR(a[3], -b[3], 1e-9);
  }
  std::vector<double> mirrored;
  // Inserting at the front keeps the list ascending: the forward stop 0.89758 becomes 0.10242.
  for (double s : fwd.Stops()) mirrored.insert(mirrored.begin(), 1 - s);
  ExpectStops(rev.Stops(), mirrored, 1e-12, "reversed stops");
}

TEST(BaseSquareTest, DegenerateAndDamagedSquares) {
  Square flat(0, 60);
  auto p = flat.At(0.3);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[3], 0);
  EXPECT_EQ(flat.Stops(), (std::vector<double>{0, 1}));

  // A sweep of far more than a turn leaves the corner sharp instead of
  // building thousands of stops.
  Square wild(80, 60);
  wild.RoundTopRight(0, 10, 1e9);
  ExpectStops(wild.Stops(), {0, 0.10242, 0.39758, 0.60242, 0.89758, 1}, 5e-6, "huge angle");

  // Without buffers, or with no arc, the square is one piece.
  Square none(80, 60);
  // With buffers the first step of this rectangle would be 0.10242; a null pointer must give the
  // end of the range at once.
  EXPECT_EQ(NextParameterBaseSquare(&none.base, nullptr, nullptr, 0), 1);
  none.base.DeltaArc = 0;
  EXPECT_EQ(none.Stops(), (std::vector<double>{0, 1}));
}
