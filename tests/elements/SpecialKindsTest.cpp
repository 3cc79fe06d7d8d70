// The corner kinds: their corner grids with and without frequency modulation
// (walked forwards, backwards and found afresh), the corner waves with their
// side rules, the chords between corner points, and Curve-Offset.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/Recalc.h"
#include "elements/SpecialKinds.h"
#include "elements/Symmetry.h"
#include "foundation/Errors.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::unique_ptr<XCurve> Corner(ElementTypeCode kind, double freq) {
  auto c = std::make_unique<XCurve>();
  c->SetKindCode(kind);
  c->Freq = freq;
  c->RastY = 1;
  return c;
}

void Modulate(XElement* e, double a, double f, double phaseRad, int32_t relativeTo, double wavePhaseRad) {
  e->IsFM = 1;
  e->FMpA = a;
  e->FMpF = f;
  e->FMpPhRad = phaseRad;
  e->FMpPhGrad = phaseRad * 180 / kPi;
  e->FMpPhRelativeTo = relativeTo;
  e->PhasaRad = wavePhaseRad;
  e->PhasaGrad = wavePhaseRad * 180 / kPi;
}

// The corners met walking from 0 to 1 (forward) or from 1 to 0 (backward),
// with the cache of one evaluation.
std::vector<double> WalkCorners(XElement* e, bool backward) {
  XElement_RecalcMemoryBuffers buffers;
  buffers.PrepareFor(e, 1);
  std::vector<double> corners;
  double t = backward ? 1 : 0;
  for (int i = 0; i < 100; ++i) {
    t = NextCornerParameter(e, &buffers, backward ? 1 : 0, t);
    if (backward ? t <= 0 : t >= 1) break;
    corners.push_back(t);
  }
  if (backward) std::reverse(corners.begin(), corners.end());
  return corners;
}

double WaveY(XElement* e, int32_t side, double s) {
  double out[4];
  e->itsCurveFunctionSet.WaveFormula(e, nullptr, 1, out, side, nullptr, s);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[3], 0);
  return out[1];
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, double tol,
                const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " corner " << i;
}

}  // namespace

TEST(SpecialKindsTest, ToothStarAndZtarValuesWithTheirSideRules) {
  auto tooth = Corner(kKindCurveTooth, 1);
  ExpectNear(WalkCorners(tooth.get(), false), {0.5}, 1e-12, "tooth");
  EXPECT_EQ(WaveY(tooth.get(), kSidePlain, 0.25), 1);
  EXPECT_EQ(WaveY(tooth.get(), kSidePlain, 0.75), -1);
  EXPECT_EQ(WaveY(tooth.get(), kSideEnd, 0.5), 1);
  EXPECT_EQ(WaveY(tooth.get(), kSideStart, 0.5), -1);
  EXPECT_EQ(WaveY(tooth.get(), kSideStart, 0), 1);

  auto star = Corner(kKindCurveStar, 1);
  ExpectNear(WalkCorners(star.get(), false), {0.25, 0.75}, 1e-12, "star");
  for (int32_t side : {kSideEnd, kSideStart, kSidePlain}) {
    EXPECT_EQ(WaveY(star.get(), side, 0.25), 1) << side;
    EXPECT_EQ(WaveY(star.get(), side, 0.75), -1) << side;
  }

  auto ztar = Corner(kKindCurveZtar, 2);
  EXPECT_EQ(WaveY(ztar.get(), kSideEnd, 0.3), 1);
  EXPECT_EQ(WaveY(ztar.get(), kSideStart, 0.3), -1);
  EXPECT_EQ(WaveY(ztar.get(), kSidePlain, 0.3), -1);

  // The local transform places the corner RastY from the base.
  tooth->RastY = 4;
  tooth->SdvY = 1;
  EXPECT_EQ(WaveY(tooth.get(), kSidePlain, 0.75), -3);
}

TEST(SpecialKindsTest, PolygonIsTheFigureOfItsBasePoints) {
  XBase circle;
  circle.Width = 80;
  auto polygon = Corner(kKindCurvePolygon, 3);
  polygon->itsAncestor = &circle;
  XElement_RecalcMemoryBuffers buffers;
  buffers.PrepareFor(polygon.get(), 1);
  std::vector<double> stops = {0};
  for (double t = 0; t < 1;)
    stops.push_back(t = polygon->itsCurveFunctionSet.NextParameter(polygon.get(), &buffers, nullptr, t));
  ExpectNear(stops, {0, 1.0 / 3, 2.0 / 3, 1}, 1e-12, "polygon stops");

  double corner[3][2];
  for (int i = 0; i < 3; ++i) {
    double out[4];
    polygon->EvaluateCurvePoint(&buffers, 1, out, kSideStart, nullptr, i / 3.0);
    EXPECT_NEAR(out[0], 40 * std::cos(2 * kPi * i / 3), 1e-9);
    EXPECT_NEAR(out[1], 40 * std::sin(2 * kPi * i / 3), 1e-9);
    EXPECT_EQ(out[2], 0);  // straight chords: no handles
    corner[i][0] = out[0];
    corner[i][1] = out[1];
  }
  double out[4];
  polygon->EvaluateCurvePoint(&buffers, 1, out, kSidePlain, nullptr, 0.5);
  EXPECT_NEAR(out[0], (corner[1][0] + corner[2][0]) / 2, 1e-9);
  EXPECT_NEAR(out[1], (corner[1][1] + corner[2][1]) / 2, 1e-9);
  EXPECT_NEAR(out[2], (corner[2][0] - corner[1][0]) * 3, 1e-9);
  polygon->EvaluateCurvePoint(&buffers, 1, out, kSideEnd, nullptr, 1);
  EXPECT_NEAR(out[0], corner[0][0], 1e-9);
  EXPECT_NEAR(out[1], corner[0][1], 1e-9);

  // A star's chords zigzag between the two circles of its corners.
  auto star = Corner(kKindCurveStar, 2);
  star->itsAncestor = &circle;
  star->RastY = 10;
  XElement_RecalcMemoryBuffers starBuffers;
  starBuffers.PrepareFor(star.get(), 1);
  const double radii[2] = {30, 50};
  for (int i = 0; i < 4; ++i) {
    star->EvaluateCurvePoint(&starBuffers, 1, out, kSideStart, nullptr, 0.125 + i * 0.25);
    EXPECT_NEAR(std::hypot(out[0], out[1]), radii[i % 2], 1e-9) << i;
  }
}

TEST(SpecialKindsTest, ModulatedCornerWalk) {
  struct Case {
    const char* what;
    ElementTypeCode kind;
    int32_t relativeTo;
    std::vector<double> corners;
  };
  const Case cases[] = {
      {"tooth", kKindCurveTooth, 0, {0.0667, 0.2018, 0.3186, 0.4335, 0.5667, 0.7018, 0.8186, 0.9335}},
      {"tooth relative to FMpF", kKindCurveTooth, 1, {0.0269, 0.1620, 0.2788, 0.3937, 0.5269}},
      {"polygon", kKindCurvePolygon, 0, {0.0667, 0.3369, 0.5667, 0.8369}},
  };
  for (const Case& c : cases) {
    auto e = Corner(c.kind, 3);
    Modulate(e.get(), 0.7, 2, 0.5, c.relativeTo, 0.3);
    std::vector<double> forward = WalkCorners(e.get(), false);
    ASSERT_GE(forward.size(), c.corners.size()) << c.what;
    forward.resize(c.corners.size());
    ExpectNear(forward, c.corners, 5e-5, c.what);

    // A fresh search from any point finds the interval between two of the
    // corners met walking forward. (Walking back meets the same corners as
    // long as the spacing stays positive: it does for the tooth, while the
    // polygon's spacing swings below zero and hides two corners per cycle.)
    const std::vector<double> all = WalkCorners(e.get(), false);
    if (c.kind == kKindCurveTooth) ExpectNear(WalkCorners(e.get(), true), all, 1e-9, c.what);
    for (size_t i = 0; i + 1 < all.size(); ++i) {
      CornerCache cache;
      FindCornerInterval(e.get(), kSidePlain, &cache, (all[i] + all[i + 1]) / 2);
      EXPECT_NEAR(cache.Lo, all[i], 1e-9) << c.what << " " << i;
      EXPECT_NEAR(cache.Hi, all[i + 1], 1e-9) << c.what << " " << i;
      // At a corner, the end of a piece belongs to the interval that ends there.
      FindCornerInterval(e.get(), kSideEnd, &cache, all[i + 1]);
      EXPECT_NEAR(cache.Hi, all[i + 1], 1e-9) << c.what << " " << i;
      FindCornerInterval(e.get(), kSideStart, &cache, all[i + 1]);
      EXPECT_NEAR(cache.Lo, all[i + 1], 1e-9) << c.what << " " << i;
    }
  }
  // The chords of a modulated polygon join at every corner of its sampling.
  XBase circle;
  circle.Width = 80;
  auto polygon = Corner(kKindCurvePolygon, 3);
  Modulate(polygon.get(), 0.7, 2, 0.5, 0, 0.3);
  polygon->itsAncestor = &circle;
  XElement_RecalcMemoryBuffers buffers;
  buffers.PrepareFor(polygon.get(), 1);
  double t0 = 0;
  for (int i = 0; i < 6 && t0 < 1; ++i) {
    const double t1 = polygon->itsCurveFunctionSet.NextParameter(polygon.get(), &buffers, nullptr, t0);
    double start[4], end[4];
    polygon->EvaluateCurvePoint(&buffers, 1, start, kSideStart, nullptr, t0);
    polygon->EvaluateCurvePoint(&buffers, 1, end, kSideEnd, nullptr, t1);
    if (i > 0) {
      polygon->EvaluateCurvePoint(&buffers, 1, end, kSideEnd, nullptr, t0);
      EXPECT_NEAR(start[0], end[0], 1e-9) << t0;
      EXPECT_NEAR(start[1], end[1], 1e-9) << t0;
      EXPECT_NEAR(std::hypot(start[0], start[1]), 40, 1e-9) << t0;  // a corner lies on the base
    }
    t0 = t1;
  }

  // The tooth alternates on the modulated grid too.
  auto tooth = Corner(kKindCurveTooth, 3);
  Modulate(tooth.get(), 0.7, 2, 0.5, 0, 0.3);
  EXPECT_EQ(WaveY(tooth.get(), kSidePlain, 0.1), -WaveY(tooth.get(), kSidePlain, 0.25));
}

TEST(SpecialKindsTest, DamagedModulationEndsWithAnErrorInsteadOfHanging) {
  auto tooth = Corner(kKindCurveTooth, 1e9);
  Modulate(tooth.get(), 0.7, 2, 0, 0, 0);
  CornerCache cache;
  EXPECT_ANY_THROW(FindCornerInterval(tooth.get(), kSidePlain, &cache, 0.9));
  // Values that are not numbers give no interval to step on, and no undefined
  // conversions on the way.
  tooth->Freq = INFINITY;
  EXPECT_ANY_THROW(FindCornerInterval(tooth.get(), kSidePlain, &cache, 0.5));
  auto star = Corner(kKindCurveStar, 2);
  star->PhasaRad = NAN;
  FindCornerInterval(star.get(), kSidePlain, &cache, 0.5);
  EXPECT_EQ(cache.Index, 0);
  EXPECT_FALSE(std::isfinite(NextCornerParameter(star.get(), nullptr, 0, 0.5)));
}

TEST(SpecialKindsTest, OffsetRunsFromItsStartToItsEndShift) {
  XBase line;
  line.SetKindCode(kKindBaseLine);
  line.LineDefinedAs = 3;
  line.StartX = line.StartY = line.EndY = 0;
  line.EndX = 100;
  auto offset = Corner(kKindCurveOffset, 1);
  offset->itsAncestor = &line;
  offset->SdvY = 2;
  offset->SdvYEnd = 7;
  offset->IsSdvYEnd = 0;
  XElement_RecalcMemoryBuffers buffers;
  buffers.PrepareFor(offset.get(), 1);
  EXPECT_EQ(offset->itsCurveFunctionSet.NextParameter(offset.get(), &buffers, nullptr, 0), 1);
  double out[4];
  offset->EvaluateCurvePoint(&buffers, 1, out, kSideStart, nullptr, 0);
  EXPECT_NEAR(out[1], 2, 1e-12);
  EXPECT_NEAR(out[3], 5, 1e-12);
  offset->EvaluateCurvePoint(&buffers, 1, out, kSideEnd, nullptr, 1);
  EXPECT_NEAR(out[0], 100, 1e-12);
  EXPECT_NEAR(out[1], 7, 1e-12);
  offset->IsSdvYEnd = 1;
  offset->EvaluateCurvePoint(&buffers, 1, out, kSideEnd, nullptr, 1);
  EXPECT_NEAR(out[1], 2, 1e-12);
  EXPECT_NEAR(out[3], 0, 1e-12);
}

TEST(SpecialKindsTest, MirroredToothStepsBackwardOnItsCornerGrid) {
  struct Case {
    const char* what;
    double freq;
    double fmAmplitude;  // 0: no modulation; else at 2 cycles with the phases below
    double fmPhase;
    double wavePhase;
    double mirrors;             // mirror segments of level 1
    bool alternateHalves;       // level 2: the normal component flips on the second half
    std::vector<double> stops;  // when known by hand; else only the mirroring is checked
  };
  // The last case walks a corner grid of spacing 1/13, 9/52, ... (amplitude
  // 1.5, modulation 2 cycles): the folded parameter of 15/26 comes back from
  // the mirror as 1/13 give or take rounding, the corner reached just before,
  // and must step on from there.
  const Case cases[] = {
      {"plain", 3, 0, 0, 0, 2, false, {}},
      {"modulated", 3, 0.7, 0.5, 0.3, 2, false, {}},
      {"modulated, four mirrors, alternating halves",
       5,
       1.5,
       0,
       0,
       4,
       true,
       {0, 1. / 13, 0.125, 0.25, 0.375, 11. / 26, 0.5, 15. / 26, 0.625, 0.75, 0.875, 12. / 13, 1}},
  };
  XBase circle;
  circle.Width = 80;
  for (const Case& c : cases) {
    auto tooth = Corner(kKindCurveTooth, c.freq);
    tooth->itsAncestor = &circle;
    XSymmetryParams& sym = tooth->SymmetryParams;
    sym.IsSym = 1;
    sym.SymType = 0;  // mirror
    sym.SymFreq = c.mirrors;
    if (c.alternateHalves) {
      sym.SymHas_2 = 1;
      sym.SymType_2 = 2;
      sym.SymFreq_2 = 2;
    }
    if (c.fmAmplitude != 0) Modulate(tooth.get(), c.fmAmplitude, 2, c.fmPhase, 0, c.wavePhase);
    XElement_RecalcMemoryBuffers buffers;
    buffers.PrepareFor(tooth.get(), 1);
    tooth->ComputePeriod();
    std::vector<double> stops = {0};
    for (double t = 0; t < 1 && stops.size() < 200;) {
      const double next = tooth->itsCurveFunctionSet.NextParameter(tooth.get(), &buffers, nullptr, t);
      ASSERT_GT(next, t) << c.what;
      stops.push_back(t = std::min(next, 1.0));
    }
    if (!c.stops.empty()) ExpectNear(stops, c.stops, 1e-12, c.what);
    // The mirrored segments repeat their neighbours backwards, and the circle's
    // own stops are symmetric too: the stops are 1 minus one another.
    for (double s : stops) {
      bool mirrored = false;
      for (double r : stops) mirrored = mirrored || std::fabs(r - (1 - s)) < 1e-9;
      EXPECT_TRUE(mirrored) << c.what << " stop " << s;
    }
  }
}

TEST(SpecialKindsTest, CornerStepFromJustBesideACornerMovesOn) {
  // A corner reached before may come back a rounding error below (walking
  // forward) or above (walking back) the end of the cached interval; it is
  // that corner, and the step goes on to the next one.
  for (bool modulated : {false, true}) {
    auto tooth = Corner(kKindCurveTooth, 3);
    if (modulated) Modulate(tooth.get(), 0.7, 2, 0.5, 0, 0.3);
    const std::vector<double> corners = WalkCorners(tooth.get(), false);
    ASSERT_GE(corners.size(), 3u);
    XElement_RecalcMemoryBuffers buffers;
    buffers.PrepareFor(tooth.get(), 1);
    EXPECT_NEAR(NextCornerParameter(tooth.get(), &buffers, 0, corners[0]), corners[1], 1e-12) << modulated;
    EXPECT_NEAR(NextCornerParameter(tooth.get(), &buffers, 0, corners[1] - 1e-13), corners[2], 1e-12)
        << modulated;
    // Backward, with the cache on the interval that starts at the corner.
    EXPECT_NEAR(NextCornerParameter(tooth.get(), &buffers, 0, (corners[1] + corners[2]) / 2), corners[2],
                1e-12)
        << modulated;
    EXPECT_NEAR(NextCornerParameter(tooth.get(), &buffers, 1, corners[1] + 1e-13), corners[0], 1e-12)
        << modulated;
  }
}

TEST(SpecialKindsTest, FoldedToothWalkAlwaysAdvances) {
  // Across symmetry types, segment counts and grid phases, with and without
  // modulation, every step of a tooth's sampling moves on and the walk ends
  // at 1.
  XBase circle;
  circle.Width = 80;
  for (double freq : {1.0, 2.5, 5.0})
    for (bool modulated : {false, true})
      for (int32_t type = 0; type < 4; ++type)
        for (double segments : {3.0, 4.0, 5.0})
          for (double phase : {0.0, 1.0 / 3})
            for (bool second : {false, true}) {
              auto tooth = Corner(kKindCurveTooth, freq);
              tooth->itsAncestor = &circle;
              if (modulated) Modulate(tooth.get(), 1.5, 2, 0.2, 0, 0.1);
              XSymmetryParams& sym = tooth->SymmetryParams;
              sym.IsSym = 1;
              sym.SymType = type;
              sym.SymFreq = segments;
              sym.SymPhasaTurns = phase;
              sym.SymPhasaGrad = phase * 360;
              if (second) {
                sym.SymHas_2 = 1;
                sym.SymType_2 = kSymmetryAlternateNormal;
                sym.SymFreq_2 = 3;
              }
              tooth->ComputePeriod();
              XElement_RecalcMemoryBuffers buffers;
              buffers.PrepareFor(tooth.get(), 1);
              double t = 0;
              for (int32_t n = 0; t < 1 && n < 1000; ++n) {
                const double next =
                    tooth->itsCurveFunctionSet.NextParameter(tooth.get(), &buffers, nullptr, t);
                ASSERT_GT(next, t) << "freq " << freq << " modulated " << modulated << " type " << type
                                   << " segments " << segments << " phase " << phase << " second " << second;
                t = next;
              }
              EXPECT_EQ(t, 1);
            }
}
