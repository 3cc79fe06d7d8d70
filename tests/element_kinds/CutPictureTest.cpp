// A picture for a person to look at: a tiled square cut, a hexagon cut and a
// tiled third-kind frame, each with the rosette in tile (0,0) copied into
// every tile through the kernel's cut transform. Nothing is asserted on the
// picture itself; drawing needs cairo, which only the test build links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "element_kinds/Cut.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/Recalc.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "tests/element_kinds/CutTestHelpers.h"
#include "tests/support/TempDir.h"

#if defined(SPIRELLE_TEST_CAIRO)
#include <cairo.h>
#endif

namespace {

#if defined(SPIRELLE_TEST_CAIRO)

// The rosette of the curve tests (Curve-Cycl, frequency 4, on a circle),
// sized to sit inside one tile.
std::unique_ptr<CurveDataObject> Rosette(double baseWidth, double wave) {
  // The curve hangs under the base through itsAncestor and the base's dependants list, so both are
  // set before the recalculation that follows.
  auto* base = new XBase();
  base->SetKindCode(kKindBaseCircle);
  base->Width = base->Height = baseWidth;
  auto* curve = new XCurve();
  curve->SetKindCode(kKindCurveCycl);
  curve->itsAncestor = base;
  base->itsDependants->Append(curve);
  curve->Freq = 7;
  curve->RastX = curve->RastY = wave;
  auto copy = std::make_unique<CurveDataObject>();
  // A failed or empty recalculation leaves the result without segments instead of returning null;
  // the test stops on that with its segment count assertion.
  if (curve->RecalcCurveItself(curve, 1, false) == kRecalcDone && curve->itsSplines.head != nullptr) {
    copy->CopyFrom(curve->itsSplines.head->itsFirstPath->GetCurveDataObject(1));
  }
  // The splines go after the copy is taken, because the copied curve is read from their first
  // path.
  curve->DeleteSplines(false);
  delete base;
  return copy;
}

// curves and styles run in parallel: entry n of one belongs to entry n of the other, and Add keeps
// them the same length.
struct Drawing {
  std::vector<std::unique_ptr<CurveDataObject>> curves;
  std::vector<int> styles;  // 0 member copy, 1 tile outline, 2 shape, 3 border
};

// The drawing gets its own copy, so a caller may pass a local curve or a path still held by the
// cut.
void Add(Drawing* d, const CurveDataObject* curve, int style) {
  auto copy = std::make_unique<CurveDataObject>();
  copy->CopyFrom(curve);
  d->curves.push_back(std::move(copy));
  d->styles.push_back(style);
}

// Tiles are walked side by side: the 3 by 3 square gives 9 rosettes, the 4 by 4 frame 4 cells on
// each of 4 sides, so 16. The cut's own outlines follow, sorted into styles by path kind.
Drawing Draw(XCut* cut, const CurveDataObject& rosette) {
  Drawing d;
  for (int32_t side = 0; side < cut->GetTiledSideCount(); ++side) {
    for (int32_t i = 0; i < cut->GetTileCountAcrossSide(side); ++i) {
      for (int32_t j = 0; j < cut->GetTileCountOnSide(side); ++j) {
        // A fresh copy for each tile: the transform works in place, so reusing one curve would
        // pile the transforms up.
        CurveDataObject copy;
        copy.CopyFrom(&rosette);
        copy.ApplyCutTransform(cut, side, j, i);
        Add(&d, &copy, 0);
      }
    }
  }
  // The outlines exist in the cut's spline list after this call, so it must come before Paths.
  cut->RecalcCurveItself(cut, 1, false);
  for (const auto& entry : cut_test::Paths(*cut)) {
    const int style = entry.kind == 11 ? 2 : entry.kind == 12 ? 1 : 3;
    Add(&d, entry.path->GetCurveDataObject(1), style);
  }
  return d;
}

// Fits the drawing into a square panel and strokes it in four passes. The bounds use segment ends,
// not handles, so a curve may bulge slightly past them into the margin.
void Paint(cairo_t* cr, const Drawing& d, double left, double top, double size) {
  double lowX = INFINITY, highX = -INFINITY, lowY = INFINITY, highY = -INFINITY;
  for (const auto& c : d.curves) {
    const PathSegment* s = c->GetSegments();
    for (int32_t k = 0; k < c->GetSegmentCount(); ++k) {
      for (const PathPoint& p : {s[k].p0, s[k].p3}) {
        lowX = std::min(lowX, p.x);
        highX = std::max(highX, p.x);
        lowY = std::min(lowY, p.y);
        highY = std::max(highY, p.y);
      }
    }
  }
  // The longer span takes 90 percent of the panel, 468 of 520 pixels, and one scale for both axes
  // keeps the proportions.
  const double scale = 0.9 * size / std::max(highX - lowX, highY - lowY);
  cairo_save(cr);
  // Cairo applies the last transform to points first: the drawing's centre moves to the origin, is
  // scaled and flipped because cairo's y grows downwards, then lands in the panel's centre.
  cairo_translate(cr, left + size / 2, top + size / 2);
  cairo_scale(cr, scale, -scale);
  cairo_translate(cr, -(lowX + highX) / 2, -(lowY + highY) / 2);
  // The pass number is the style number, so later styles cover earlier ones: rosettes lie lowest
  // and the border on top.
  for (int pass = 0; pass < 4; ++pass) {
    for (size_t n = 0; n < d.curves.size(); ++n) {
      if (d.styles[n] != pass) continue;
      const CurveDataObject& c = *d.curves[n];
      const PathSegment* s = c.GetSegments();
      if (c.GetSegmentCount() <= 0) continue;
      cairo_new_path(cr);
      cairo_move_to(cr, s[0].p0.x, s[0].p0.y);
      for (int32_t k = 0; k < c.GetSegmentCount(); ++k) {
        cairo_curve_to(cr, s[k].p1.x, s[k].p1.y, s[k].p2.x, s[k].p2.y, s[k].p3.x, s[k].p3.y);
      }
      if (c.IsClosed()) cairo_close_path(cr);
      cairo_save(cr);
      // The path is already fixed in device space; dropping the scale here makes the line widths
      // pixels. The restore after the stroke brings the scale back for the next curve.
      cairo_identity_matrix(cr);
      switch (pass) {
        case 0:
          cairo_set_source_rgb(cr, 0.1, 0.25, 0.6);
          cairo_set_line_width(cr, 0.8);
          break;
        case 1:
          cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
          cairo_set_line_width(cr, 0.6);
          break;
        case 2:
          cairo_set_source_rgb(cr, 0.85, 0.2, 0.1);
          cairo_set_line_width(cr, 1.5);
          break;
        default:
          cairo_set_source_rgb(cr, 0, 0, 0);
          cairo_set_line_width(cr, 2);
          break;
      }
      cairo_stroke(cr);
      cairo_restore(cr);
    }
  }
  cairo_restore(cr);
}

#endif

TEST(CutPictures, TiledSquareHexagonAndFrameWithTheRosetteToPNG) {
#if defined(SPIRELLE_TEST_CAIRO)
  // A 3 by 3 square; a hexagon 3 by 3; a frame of
  // tiles 4 by 4 with its corner cells.
  XCut square;
  cut_test::Apply(&square, {kKindCutSquare, 60, 60, 3, 3});
  XCut hexagon;
  cut_test::Apply(&hexagon, {kKindCutHex, 70, 60, 3, 3});
  XCut frame;
  cut_test::Apply(&frame, {kKindCutFrame3, 60, 54, 4, 4});
  const std::unique_ptr<CurveDataObject> rosette = Rosette(30, 6);
  ASSERT_GT(rosette->GetSegmentCount(), 0);

  constexpr int kPanel = 520;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 3 * kPanel, kPanel);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  int panel = 0;
  for (XCut* cut : {&square, &hexagon, &frame}) {
    const Drawing d = Draw(cut, *rosette);
    EXPECT_GT(d.curves.size(), 9u);
    Paint(cr, d, panel * kPanel, 0, kPanel);
    ++panel;
  }
  const std::string file = (testsupport::OutputDir() / "cut-tiles.png").string();
  EXPECT_EQ(cairo_surface_write_to_png(surface, file.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
#else
  GTEST_SKIP() << "built without cairo";
#endif
}

}  // namespace
