// A picture for a person to look at: the rosette cut by a tiled square cut
// (the pieces inside the square, in each of its tiles) and by a tiled third
// frame kind (the pieces inside its rectangle, along the four sides of the
// frame, the corner cells cut at their mitres and joined). The cut's own
// outlines are drawn in grey, the cut pieces in blue, the uncut rosette in
// tile (0,0) faintly. Drawing needs cairo, which only the test build links;
// what is asserted is only that pieces were made and stay inside the tiles.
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
#include "geometry/Cutting.h"
#include "geometry/SplinePoints.h"
#include "tests/element_kinds/CutTestHelpers.h"
#include "tests/support/TempDir.h"

#if defined(SPIRELLE_TEST_CAIRO)
#include <cairo.h>
#endif

namespace {

// The rosette of the curve tests (Curve-Cycl on a Base-Circle).
std::unique_ptr<CurveDataObject> Rosette(double baseWidth, double wave, double frequency) {
  auto* base = new XBase();
  base->SetKindCode(kKindBaseCircle);
  base->Width = base->Height = baseWidth;
  auto* curve = new XCurve();
  curve->SetKindCode(kKindCurveCycl);
  curve->itsAncestor = base;
  base->itsDependants->Append(curve);
  curve->Freq = frequency;
  curve->RastX = curve->RastY = wave;
  auto copy = std::make_unique<CurveDataObject>();
  if (curve->RecalcCurveItself(curve, 1, false) == kRecalcDone && curve->itsSplines.head != nullptr) {
    copy->CopyFrom(curve->itsSplines.head->itsFirstPath->GetCurveDataObject(1));
  }
  curve->DeleteSplines(false);
  delete base;
  copy->ComputeBounds(nullptr, nullptr);
  copy->ComputeControlBounds(nullptr);
  return copy;
}

struct Pieces {
  CPtrArray<CurveDataObject> list{10, false};
  ~Pieces() { list.DeleteAll(); }
};

void CutRosette(XCut* cut, CurveDataObject* rosette, Pieces* out) {
  XCurve member;
  SplinePoints path(nullptr, 0, 0, nullptr);
  CutRequest request;
  request.curve = rosette;
  request.element = &member;
  request.cut = cut;
  request.output = &out->list;
  ASSERT_EQ(path.SplitAtLineCrossings(&request), 0);
}

#if defined(SPIRELLE_TEST_CAIRO)

void AddPath(cairo_t* cr, const CurveDataObject* c) {
  const PathSegment* s = c->GetSegments();
  if (c->GetSegmentCount() <= 0) return;
  cairo_new_path(cr);
  cairo_move_to(cr, s[0].p0.x, s[0].p0.y);
  for (int32_t k = 0; k < c->GetSegmentCount(); ++k)
    cairo_curve_to(cr, s[k].p1.x, s[k].p1.y, s[k].p2.x, s[k].p2.y, s[k].p3.x, s[k].p3.y);
  if (c->IsClosed()) cairo_close_path(cr);
}

void Stroke(cairo_t* cr, double r, double g, double b, double width) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void Paint(cairo_t* cr, XCut* cut, const CurveDataObject& rosette, const Pieces& pieces, double left,
           double size) {
  cut->RecalcCurveItself(cut, 1, false);
  double lowX = INFINITY, highX = -INFINITY, lowY = INFINITY, highY = -INFINITY;
  for (const auto& entry : cut_test::Paths(*cut)) {
    const xBoundsRect* r = const_cast<SplinePoints*>(entry.path)->GetPathBounds(1);
    lowX = std::min(lowX, r->left), highX = std::max(highX, r->right);
    lowY = std::min(lowY, r->top), highY = std::max(highY, r->bottom);
  }
  const double scale = 0.92 * size / std::max(highX - lowX, highY - lowY);
  cairo_save(cr);
  cairo_translate(cr, left + size / 2, size / 2);
  cairo_scale(cr, scale, -scale);
  cairo_translate(cr, -(lowX + highX) / 2, -(lowY + highY) / 2);
  AddPath(cr, &rosette);
  Stroke(cr, 0.85, 0.85, 0.92, 0.6);
  for (const auto& entry : cut_test::Paths(*cut)) {
    AddPath(cr, entry.path->GetCurveDataObject(1));
    if (entry.kind == 11)
      Stroke(cr, 0.85, 0.2, 0.1, 1.2);
    else
      Stroke(cr, 0.6, 0.6, 0.6, entry.kind == 12 ? 0.6 : 1.5);
  }
  for (int32_t i = 1; i <= pieces.list.GetCount(); ++i) {
    AddPath(cr, pieces.list.GetItem(i));
    Stroke(cr, 0.1, 0.25, 0.6, 0.9);
  }
  cairo_restore(cr);
}

#endif

// Every point of every piece lies within the box of the cut's own outlines.
void ExpectInsideTheCut(XCut* cut, const Pieces& pieces) {
  cut->RecalcCurveItself(cut, 1, false);
  double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
  for (const auto& entry : cut_test::Paths(*cut)) {
    const xBoundsRect* r = const_cast<SplinePoints*>(entry.path)->GetPathBounds(1);
    left = std::min(left, r->left), right = std::max(right, r->right);
    top = std::min(top, r->top), bottom = std::max(bottom, r->bottom);
  }
  for (int32_t i = 1; i <= pieces.list.GetCount(); ++i) {
    const CurveDataObject* c = pieces.list.GetItem(i);
    for (int32_t k = 0; k < c->GetSegmentCount(); ++k) {
      const PathPoint& p = c->GetSegments()[k].p0;
      EXPECT_GE(p.x, left - 1e-6);
      EXPECT_LE(p.x, right + 1e-6);
      EXPECT_GE(p.y, top - 1e-6);
      EXPECT_LE(p.y, bottom + 1e-6);
    }
  }
  cut->DeleteSplines(false);
}

TEST(CutPictures, TheRosetteCutByATiledSquareAndByAFrameToPNG) {
  // A square 60 wide in 3 by 3 tiles, and a frame of 60 by 24 tiles, four
  // by four; the rosette overhangs tile (0,0) of both.
  XCut square;
  cut_test::Apply(&square, {kKindCutSquare, 60, 60, 3, 3, 0, 0, true, true});
  XCut frame;
  cut_test::Apply(&frame, {kKindCutFrame3, 60, 24, 4, 4, 0, 0, true, true});
  const std::unique_ptr<CurveDataObject> big = Rosette(56, 8, 9);
  const std::unique_ptr<CurveDataObject> small = Rosette(26, 5, 7);
  ASSERT_GT(big->GetSegmentCount(), 0);
  Pieces squarePieces, framePieces;
  CutRosette(&square, big.get(), &squarePieces);
  CutRosette(&frame, small.get(), &framePieces);
  EXPECT_GT(squarePieces.list.GetCount(), 9);
  EXPECT_GT(framePieces.list.GetCount(), 12);
  ExpectInsideTheCut(&square, squarePieces);
  ExpectInsideTheCut(&frame, framePieces);

#if defined(SPIRELLE_TEST_CAIRO)
  constexpr int kPanel = 640;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2 * kPanel, kPanel);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  Paint(cr, &square, *big, squarePieces, 0, kPanel);
  Paint(cr, &frame, *small, framePieces, kPanel, kPanel);
  const std::string file = (testsupport::OutputDir() / "cut-rosettes.png").string();
  EXPECT_EQ(cairo_surface_write_to_png(surface, file.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
#endif
}

}  // namespace
