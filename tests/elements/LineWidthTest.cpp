// Line-width stops: the grid of every width type, the points where a width
// reaches its limit, the partial range, top and bottom waves together, and
// the point-count estimate.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/CurveElement.h"
#include "elements/LineWidth.h"
#include "elements/Recalc.h"

namespace {

LineWidthRecord Top(int32_t type, double a, double f, double pen = 1, bool allowNegative = true) {
  LineWidthRecord r{};
  r.IsLW = 1;
  r.LWType = type;
  r.LWpA = a;
  r.LWpF = f;
  r.LWAllowNegativeStroke = allowNegative ? 1 : 0;
  r.LWAllowNegativeStroke_Bottom = 1;
  r.PenThickness = pen;
  r.ElementAllowsNegativeStroke = 1;
  return r;
}

std::vector<double> Stops(const XElement& e, const LineWidthRecord& r, double until = 1) {
  std::vector<double> stops;
  for (double t = 0; t < until && stops.size() < 1000;)
    stops.push_back(t = NextParameterForLineWidth(&e, &r, t, 1));
  return stops;
}

void ExpectEvery(const std::vector<double>& stops, double step, const char* what) {
  ASSERT_EQ(stops.size(), static_cast<size_t>(std::llround(1 / step))) << what;
  for (size_t i = 0; i < stops.size(); ++i) EXPECT_NEAR(stops[i], (i + 1) * step, 1e-12) << what << " " << i;
}

}  // namespace

TEST(LineWidthTest, GridOfEveryType) {
  XCurve e;
  const struct {
    int32_t type;
    double step;
  } cases[] = {{0, 1.0 / 16}, {1, 1.0 / 4}, {2, 1.0 / 8}, {3, 1.0 / 8},
               {4, 1.0 / 8},  {5, 1.0 / 2}, {6, 1.0 / 2}};
  for (const auto& c : cases) {
    const std::string what = "type " + std::to_string(c.type);
    ExpectEvery(Stops(e, Top(c.type, 0.5, 2)), c.step, what.c_str());
  }
  // The amplitude widens the grid: |A| 2 gives the factor 4.
  ExpectEvery(Stops(e, Top(0, -2, 2, 1, false)), 1.0 / 64, "type 0, A -2");
  EXPECT_EQ(LineWidthAmplitudeFactor(0.99), 1);
  EXPECT_EQ(LineWidthAmplitudeFactor(-1.5), 2);
  EXPECT_EQ(LineWidthAmplitudeFactor(4.9), 4);
  EXPECT_EQ(LineWidthAmplitudeFactor(9), 6);
  EXPECT_EQ(LineWidthAmplitudeFactor(19.9), 8);
  EXPECT_EQ(LineWidthAmplitudeFactor(-250), 10);
}

TEST(LineWidthTest, StopsWhereTheWidthReachesItsLimit) {
  XCurve e;
  // |sin| of amplitude -2 with a pen of 1 reaches -1 at 1/12 and 5/12 of the
  // first wave; those come between the grid stops of 1/32.
  std::vector<double> want;
  for (int i = 1; i <= 16; ++i) want.push_back(i / 32.0);
  want.push_back(1.0 / 12);
  want.push_back(5.0 / 12);
  std::sort(want.begin(), want.end());
  const std::vector<double> got = Stops(e, Top(2, -2, 2, 1, false), 0.5);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;

  // Every point where the width crosses its limit of minus the pen width is a
  // stop (found here by bisection of the width itself), for every type with a
  // crossing, over several waves and with a phase.
  for (int32_t type : {0, 1, 2, 3, 5, 6}) {
    LineWidthRecord r = Top(type, -3, 1.5, 1, false);
    r.LWpPhRad = 0.7;
    const std::vector<double> stops = Stops(e, r);
    auto excess = [&](double t) { return LineWidthWaveValue(type, -3, 1.5, 0.7, true, t) + 1; };
    int crossings = 0;
    const int n = 6000;
    for (int i = 0; i < n; ++i) {
      double a = double(i) / n, b = double(i + 1) / n;
      if ((excess(a) < 0) == (excess(b) < 0)) continue;
      for (int k = 0; k < 60; ++k) {
        const double m = (a + b) / 2;
        ((excess(a) < 0) == (excess(m) < 0) ? a : b) = m;
      }
      ++crossings;
      bool found = false;
      for (double t : stops) found = found || std::fabs(t - a) < 1e-7;
      EXPECT_TRUE(found) << "type " << type << " crossing at " << a;
    }
    EXPECT_GE(crossings, 2) << "type " << type;
  }

  // Negative widths allowed (by the wave and the element), or an amplitude
  // above -w/2: no crossings, only the grid.
  ExpectEvery(Stops(e, Top(2, -2, 2, 1, true)), 1.0 / 32, "allowed");
  LineWidthRecord r = Top(2, -2, 2, 1, false);
  r.LWAllowNegativeStroke = 1;
  r.ElementAllowsNegativeStroke = 0;
  EXPECT_NEAR(NextParameterForLineWidth(&e, &r, 2.0 / 32, 1), 1.0 / 12, 1e-12);
  ExpectEvery(Stops(e, Top(2, -0.4, 2, 1, false)), 1.0 / 8, "small amplitude");
}

TEST(LineWidthTest, RangeLimitsAndTwoWaves) {
  XCurve e;
  LineWidthRecord r = Top(1, 0.5, 2);
  EXPECT_EQ(NextParameterForLineWidth(&e, &r, 0, 0.1), 0.1);  // an earlier t1 stands
  r.IsLW = 0;
  EXPECT_EQ(NextParameterForLineWidth(&e, &r, 0, 0.7), 0.7);
  EXPECT_EQ(NextParameterForLineWidth(&e, nullptr, 0, 0.7), 0.7);
  r = Top(1, 0.5, 0);
  EXPECT_EQ(NextParameterForLineWidth(&e, &r, 0, 0.7), 0.7);  // F 0 never limits

  e.StartT = 10;
  e.DeltaT = 50;
  r = Top(1, 0.5, 2);
  EXPECT_NEAR(NextParameterForLineWidth(&e, &r, 0, 1), 0.3, 1e-12);
  e.DeltaT = 0;
  EXPECT_EQ(NextParameterForLineWidth(&e, &r, 0, 1), 1);

  XCurve full;
  r = Top(1, 0.5, 2);
  r.IsLW_Bottom = 1;
  r.LWType_Bottom = 0;
  r.LWpA_Bottom = 0.5;
  r.LWpF_Bottom = 3;
  EXPECT_NEAR(NextParameterForLineWidth(&full, &r, 0, 1), 1.0 / 24, 1e-12);
  r.IsLW_Bottom = 0;  // the bottom wave needs its own switch
  EXPECT_NEAR(NextParameterForLineWidth(&full, &r, 0, 1), 0.25, 1e-12);

  // A phase moves the grid.
  r.LWpPhRad = 3.14159265358979323846 / 2;  // a quarter wave: 1/8 with F 2
  EXPECT_NEAR(NextParameterForLineWidth(&full, &r, 0, 1), 1.0 / 8, 1e-12);
}

TEST(LineWidthTest, PointEstimate) {
  EXPECT_EQ(EstimateLineWidthPoints(nullptr), 0);
  LineWidthRecord r = Top(0, 0.5, 2);
  EXPECT_EQ(EstimateLineWidthPoints(&r), 16);
  r = Top(2, -2, 2, 1, false);
  EXPECT_EQ(EstimateLineWidthPoints(&r), 4 * 2 * 4 + 2 * 2);
  r = Top(5, -2, 2.5, 1, false);
  EXPECT_EQ(EstimateLineWidthPoints(&r), 5);  // 2.5 + 2.5, rounded down
  // Equal waves count once, different ones add up.
  r = Top(1, 0.5, 3);
  r.IsLW_Bottom = 1;
  r.LWType_Bottom = 1;
  r.LWpA_Bottom = 0.5;
  r.LWpF_Bottom = 3;
  EXPECT_EQ(EstimateLineWidthPoints(&r), 6);
  r.LWpF_Bottom = 4;
  EXPECT_EQ(EstimateLineWidthPoints(&r), 14);
  r = Top(0, 1, 1e300);
  EXPECT_GT(EstimateLineWidthPoints(&r), 0);  // bounded, not overflowed
}
