// From parameters to a computed path: the rosette, every guilloche kind on a
// circle and on a line, and pictures of a few of them for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "element_kinds/BasePath.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/CurveFunctions.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "elements/Recalc.h"
#include "elements/SplineList.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "tests/support/TempDir.h"

#if defined(SPIRELLE_TEST_CAIRO)
#include <cairo.h>
#endif

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A base with one curve built on it; the base owns the curve.
struct CurveOnBase {
  CurveOnBase(ElementTypeCode baseKind, ElementTypeCode curveKind) {
    base = new XBase();
    base->SetKindCode(baseKind);
    base->Width = 80;
    base->Height = 80;
    base->CenterX = 0;
    base->CenterY = 0;
    curve = new XCurve();
    curve->SetKindCode(curveKind);
    curve->itsAncestor = base;
    base->itsDependants->Append(curve);
  }
  ~CurveOnBase() {
    curve->DeleteSplines(false);
    base->DeleteSplines(false);
    delete base;
  }
  CurveOnBase(const CurveOnBase&) = delete;
  CurveOnBase& operator=(const CurveOnBase&) = delete;

  SplinePoints* OnlyPath() const {
    CompoundSplineObject* compound = curve->itsSplines.head;
    return compound != nullptr ? compound->itsFirstPath : nullptr;
  }

  XBase* base;
  XCurve* curve;
};

void MakeRosette(XCurve* curve) {
  curve->Freq = 4;
  curve->RastX = 10;
  curve->RastY = 10;
  curve->PhasaGrad = 0;
  curve->PhasaRad = 0;
  curve->StartT = 0;
  curve->DeltaT = 100;
}

TEST(Rosette, FourWavesOnACircle) {
  CurveOnBase r(kKindBaseCircle, kKindCurveCycl);
  MakeRosette(r.curve);
  ASSERT_EQ(r.curve->RecalcCurveItself(r.curve, 1, false), kRecalcDone);
  EXPECT_EQ(r.curve->PointCount, 32);
  ASSERT_EQ(r.curve->GetSplineCount(), 1);
  ASSERT_EQ(r.curve->itsSplines.head->GetPathCount(), 1);
  SplinePoints* path = r.OnlyPath();
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->GetSegmentCount(1), 32);
  EXPECT_TRUE(path->IsClosed(1));

  const PathSegment* s = path->GetSegments(1);
  EXPECT_NEAR(s[0].p0.x, 40, 1e-6);
  EXPECT_NEAR(s[0].p0.y, 10, 1e-6);
  EXPECT_NEAR(s[0].p1.x, 36.727508, 1e-6);
  EXPECT_NEAR(s[0].p1.y, 12.617994, 1e-6);
  EXPECT_NEAR(s[0].p2.x, 33.245560, 1e-6);
  EXPECT_NEAR(s[0].p2.y, 13.512603, 1e-6);
  EXPECT_NEAR(s[0].p3.x, 30.916715, 1e-6);
  EXPECT_NEAR(s[0].p3.y, 13.359315, 1e-6);
  for (int32_t i = 0; i < 32; ++i) {
    const double radius = std::hypot(s[i].p0.x, s[i].p0.y);
    EXPECT_GE(radius, 30 - 1e-9) << i;
    EXPECT_LE(radius, 50 + 1e-9) << i;
  }
}

// A curve that inherits its global centre from a circle away from the
// origin turns and scales about the circle's centre (carried through the
// circle's own real transform): every control point of the transformed curve
// is the untransformed one mapped by the affine step worked out here.
TEST(Rosette, ARealTransformTurnsAboutTheBaseCentre) {
  for (bool baseTransformed : {false, true}) {
    SCOPED_TRACE(baseTransformed ? "base with a real transform" : "base without a real transform");
    CurveOnBase r(kKindBaseCircle, kKindCurveCycl);
    MakeRosette(r.curve);
    r.base->CenterX = 50;
    r.base->CenterY = 30;
    double cx = 50, cy = 30;
    if (baseTransformed) {
      r.base->RealPovorotGrad = 20;
      r.base->RealPovorotSin = std::sin(20 * kTwoPi / 360);
      r.base->RealPovorotCos = std::cos(20 * kTwoPi / 360);
      r.base->RealRastX = 120;
      r.base->RealSdvX = 4;
      r.base->RealSdvY = -2;
      cx = 54;
      cy = 28;
    }
    ASSERT_EQ(r.curve->RecalcCurveItself(r.curve, 1, false), kRecalcDone);
    ASSERT_NE(r.OnlyPath(), nullptr);
    const int32_t n = r.OnlyPath()->GetSegmentCount(1);
    const std::vector<PathSegment> plain(r.OnlyPath()->GetSegments(1), r.OnlyPath()->GetSegments(1) + n);

    // Scale (150 %, 80 %), skew 10 degrees along x, turn 30 degrees, shift.
    const double sx = 1.5, sy = 0.8, a = std::tan(10 * kTwoPi / 360);
    const double c = std::cos(30 * kTwoPi / 360), sn = std::sin(30 * kTwoPi / 360);
    const double shiftX = 3, shiftY = 7;
    r.curve->RealRastX = 150;
    r.curve->RealRastY = 80;
    r.curve->RealSkewX = 10;
    r.curve->RealPovorotGrad = 30;
    r.curve->RealPovorotSin = sn;
    r.curve->RealPovorotCos = c;
    r.curve->RealSdvX = shiftX;
    r.curve->RealSdvY = shiftY;
    r.curve->DeleteSplines(false);
    ASSERT_EQ(r.curve->RecalcCurveItself(r.curve, 1, false), kRecalcDone);
    ASSERT_NE(r.OnlyPath(), nullptr);
    ASSERT_EQ(r.OnlyPath()->GetSegmentCount(1), n);
    const PathSegment* moved = r.OnlyPath()->GetSegments(1);
    auto expect = [&](const PathPoint& from, const PathPoint& to, int32_t i) {
      const double x = (from.x - cx) * sx, y = (from.y - cy) * sy;
      const double kx = x + a * y, ky = y;
      EXPECT_NEAR(to.x, cx + c * kx - sn * ky + shiftX, 1e-9) << "segment " << i;
      EXPECT_NEAR(to.y, cy + sn * kx + c * ky + shiftY, 1e-9) << "segment " << i;
    };
    for (int32_t i = 0; i < n; ++i) {
      expect(plain[i].p0, moved[i].p0, i);
      expect(plain[i].p1, moved[i].p1, i);
      expect(plain[i].p2, moved[i].p2, i);
      expect(plain[i].p3, moved[i].p3, i);
    }
  }
}

}  // namespace

namespace {

struct KindCase {
  ElementTypeCode kind;
  bool composedOnBase;  // ComposeDerivatives is the plain composition on the base
};

const KindCase kKinds[] = {
    {1, true},  {2, true},  {3, true},  {4, false}, {5, false}, {6, true},   {7, false}, {8, true},
    {9, true},  {10, true}, {11, true}, {12, true}, {13, true}, {14, true},  {15, true}, {16, true},
    {17, true}, {18, true}, {19, true}, {20, true}, {21, true}, {22, false}, {99, true},
};

// The node of a curve at t composed by hand: the wave of the kind placed in
// the moving frame of the base (x along the unit tangent, y along the normal
// turned +90 degrees from it).
PathPoint NodeFromWave(XCurve* curve, XElement_RecalcMemoryBuffers* buffers, int32_t side, double t) {
  double wave[2] = {0, 0};
  curve->itsCurveFunctionSet.WaveFormula(curve, buffers, 0, wave, side, nullptr, t);
  double base[4];
  curve->itsAncestor->EvaluateCurve(base, side, nullptr, t);
  const double speed = std::hypot(base[2], base[3]);
  const double tx = base[2] / speed;
  const double ty = base[3] / speed;
  return {base[0] + wave[0] * tx - wave[1] * ty, base[1] + wave[0] * ty + wave[1] * tx};
}

// With modulated set, frequency modulation and two symmetry levels act
// where the kind supports them; the nodes are then only checked against the
// curve's own evaluation.
void CheckKindOnBase(ElementTypeCode baseKind, const KindCase& c, bool modulated = false) {
  SCOPED_TRACE("kind " + std::to_string(c.kind) + " on base " + std::to_string(baseKind) +
               (modulated ? " modulated" : ""));
  CurveOnBase r(baseKind, c.kind);
  r.curve->Freq = 5;
  r.curve->RastX = 6;
  r.curve->RastY = 8;
  if (modulated) {
    r.curve->IsFM = 1;
    r.curve->FMpA = 1.5;
    r.curve->FMpF = 2;
    XSymmetryParams& sym = r.curve->SymmetryParams;
    sym.IsSym = 1;
    sym.SymType = 0;
    sym.SymFreq = 4;
    sym.SymHas_2 = 1;
    sym.SymType_2 = 2;
    sym.SymFreq_2 = 2;
  }
  const bool composedOnBase = c.composedOnBase && !modulated;
  XBase* second = nullptr;
  if (c.kind == kKindCurveSup) {
    // Curve-Sup blends two bases.
    second = new XBase();
    second->SetKindCode(baseKind);
    second->Width = 60;
    second->Height = 60;
    second->CenterX = 0;
    second->CenterY = baseKind == kKindBaseLine ? 20 : 0;
    r.base->itsDependants->Append(second);
    r.curve->itsAncestor2 = second;
  }
  ASSERT_EQ(r.curve->RecalcCurveItself(r.curve, 1, false), kRecalcDone);
  SplinePoints* path = r.OnlyPath();
  ASSERT_NE(path, nullptr);
  const int32_t n = path->GetSegmentCount(1);
  ASSERT_GE(n, 1);  // a line on a line is a single segment
  EXPECT_EQ(n, r.curve->PointCount);
  const PathSegment* s = path->GetSegments(1);
  for (int32_t i = 1; i < n; ++i) {
    ASSERT_NEAR(s[i].p0.x, s[i - 1].p3.x, 1e-9) << "segment " << i;
    ASSERT_NEAR(s[i].p0.y, s[i - 1].p3.y, 1e-9) << "segment " << i;
  }
  // Every node lies on the curve at the parameter the sampling chose; for
  // the kinds composed on their base, the curve is the wave in the base's
  // frame, evaluated here without the composition code.
  XElement_RecalcMemoryBuffers buffers;
  buffers.PrepareFor(r.curve, 1);
  std::vector<double> nodes{0};
  while (nodes.back() < 1 && nodes.size() < 10000) {
    nodes.push_back(r.curve->itsCurveFunctionSet.NextParameter(r.curve, &buffers, nullptr, nodes.back()));
  }
  // Where the curve jumps (the flanks of a tooth), a straight bridge segment
  // joins the pieces; every other segment is one step of the sampling.
  const int32_t steps = static_cast<int32_t>(nodes.size()) - 1;
  ASSERT_LE(steps, n);
  int32_t j = 0;
  for (int32_t i = 0; i < steps; ++i, ++j) {
    double direct[4];
    r.curve->EvaluateCurve(direct, kSideStart, nullptr, nodes[i]);
    while (j < n && (std::fabs(s[j].p0.x - direct[0]) > 1e-9 || std::fabs(s[j].p0.y - direct[1]) > 1e-9)) ++j;
    ASSERT_LT(j, n) << "no segment starts at node " << i;
    if (!composedOnBase) continue;
    const PathPoint start = NodeFromWave(r.curve, &buffers, kSideStart, nodes[i]);
    EXPECT_NEAR(s[j].p0.x, start.x, 1e-9) << "node " << i;
    EXPECT_NEAR(s[j].p0.y, start.y, 1e-9) << "node " << i;
    const PathPoint end = NodeFromWave(r.curve, &buffers, kSideEnd, nodes[i + 1]);
    EXPECT_NEAR(s[j].p3.x, end.x, 1e-9) << "node " << i + 1;
    EXPECT_NEAR(s[j].p3.y, end.y, 1e-9) << "node " << i + 1;
  }
  EXPECT_EQ(j, n) << "segments after the last step";
}

TEST(CurveKinds, EveryKindOnACircle) {
  for (const KindCase& c : kKinds) CheckKindOnBase(kKindBaseCircle, c);
}

TEST(CurveKinds, EveryKindOnALine) {
  for (const KindCase& c : kKinds) CheckKindOnBase(kKindBaseLine, c);
}

TEST(CurveKinds, EveryKindModulatedAndFoldedOnACircle) {
  for (const KindCase& c : kKinds) {
    CheckKindOnBase(kKindBaseCircle, c, true);
  }
}

}  // namespace

namespace {

// A free path for a Base-Path: 1 a closed, smooth blob; 2 an open S.
void LayFreePath(XBase* base, int32_t which) {
  struct R {
    double x, y, inX, inY, outX, outY;
  };
  const std::vector<R> blob = {{0, -36, -24, 0, 24, 0},   {48, 0, 0, -24, 0, 30}, {0, 42, 30, 0, -30, 0},
                               {-54, 0, 0, 24, 0, -24}, {0, -36, -24, 0, 0, 0}};
  const std::vector<R> s = {{-50, -20, 0, 0, 0, 40}, {0, 0, -30, 0, 30, 0}, {50, 20, 0, -40, 0, 0}};
  const std::vector<R>& records = which == 1 ? blob : s;
  auto* block = static_cast<XBasePathPoint*>(NewBlock(static_cast<int64_t>(records.size() * sizeof(XBasePathPoint))));
  for (size_t i = 0; i < records.size(); ++i) {
    const R& r = records[i];
    block[i] = XBasePathPoint{};
    block[i].p = {r.x, r.y};
    block[i].in = {r.x + r.inX, r.y + r.inY};
    block[i].out = {r.x + r.outX, r.y + r.outY};
  }
  base->itsBasePath = new XCustomBasePath(block, static_cast<int32_t>(records.size()), which == 1 ? 1 : 0);
  base->UpdateBasePathLengths();
  base->UpdateBasePathBounds();
}

#if defined(SPIRELLE_TEST_CAIRO)
void AddPathToCairo(cairo_t* cr, const SplinePoints* path) {
  const PathSegment* s = path->GetSegments(1);
  cairo_move_to(cr, s[0].p0.x, s[0].p0.y);
  for (int32_t i = 0; i < path->GetSegmentCount(1); ++i) {
    cairo_curve_to(cr, s[i].p1.x, s[i].p1.y, s[i].p2.x, s[i].p2.y, s[i].p3.x, s[i].p3.y);
  }
  if (path->IsClosed(1)) cairo_close_path(cr);
}
#endif

// Pictures for a person to look at; nothing is asserted on them. Drawing
// needs cairo, which only the test build links.
TEST(CurvePictures, RosetteAndSomeKindsToPNG) {
#if defined(SPIRELLE_TEST_CAIRO)
  struct Picture {
    ElementTypeCode base;
    ElementTypeCode kind;
    double freq;
    bool modulated;
    int32_t freePath;  // for a Base-Path: LayFreePath's path
  };
  const Picture pictures[] = {
      {kKindBaseCircle, kKindCurveCycl, 4, false, 0},  {kKindBaseCircle, kKindCurveCycl, 24, true, 0},
      {kKindBaseCircle, kKindCurveSin, 12, false, 0},  {kKindBaseCircle, kKindCurveStar, 7, false, 0},
      {kKindBaseCircle, kKindCurveTooth, 9, false, 0}, {kKindBaseCircle, kKindCurveSpade, 6, false, 0},
      {kKindBaseLine, kKindCurveVos, 5, false, 0},     {kKindBaseLine, kKindCurveAD20, 4, false, 0},
      {kKindBasePath, kKindCurveCycl, 36, false, 1},   {kKindBasePath, kKindCurveSin, 11, false, 2},
  };
  constexpr int kCell = 320;
  constexpr int kColumns = 4;
  const int rows = (static_cast<int>(std::size(pictures)) + kColumns - 1) / kColumns;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCell * kColumns, kCell * rows);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  for (size_t p = 0; p < std::size(pictures); ++p) {
    const Picture& picture = pictures[p];
    CurveOnBase r(picture.base, picture.kind);
    MakeRosette(r.curve);
    r.curve->Freq = picture.freq;
    if (picture.freePath != 0) {
      LayFreePath(r.base, picture.freePath);
      r.curve->RastX = r.curve->RastY = 5;
    }
    if (picture.modulated) {
      r.curve->IsFM = 1;
      r.curve->FMpA = 3;
      r.curve->FMpF = 4;
    }
    // A tooth of whole frequency starts inside the circle (+1) and ends outside
    // (-1) at the same point of the circle: its flank at the seam is a jump
    // between the two ends. Left at the default closing (close only when the
    // ends meet) the path stays open and that flank is not drawn; closing it
    // draws the flank as the bridge segment.
    if (picture.kind == kKindCurveTooth) r.curve->Closed = 1;
    ASSERT_EQ(r.curve->RecalcCurveItself(r.curve, 1, false), kRecalcDone);
    SplinePoints* path = r.OnlyPath();
    ASSERT_NE(path, nullptr);
    cairo_save(cr);
    cairo_translate(cr, kCell * (p % kColumns) + kCell / 2.0, kCell * (p / kColumns) + kCell / 2.0);
    cairo_scale(cr, 2.5, -2.5);
    if (picture.freePath != 0) {
      // The free path itself, faint, under its guilloche.
      ASSERT_EQ(r.base->RecalcCurveItself(r.base, 1, false), kRecalcDone);
      AddPathToCairo(cr, r.base->itsSplines.head->itsFirstPath);
      cairo_restore(cr);
      cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      cairo_save(cr);
      cairo_translate(cr, kCell * (p % kColumns) + kCell / 2.0, kCell * (p / kColumns) + kCell / 2.0);
      cairo_scale(cr, 2.5, -2.5);
    }
    AddPathToCairo(cr, path);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.1, 0.2, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  const std::string file = (testsupport::OutputDir() / "curve-kinds.png").string();
  EXPECT_EQ(cairo_surface_write_to_png(surface, file.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
#else
  GTEST_SKIP() << "built without cairo";
#endif
}

}  // namespace
