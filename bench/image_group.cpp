// Speed of rendering an image group: a 200-curve rosette (each curve a
// closed line of 96 cubics, radius 100 with lobes of depth 20) auto-filled at
// 288 dpi through the real screen output over the offscreen worlds (the
// canvas's stand-in of the tests), grey and transparency pictures, the level
// detection included. The anchor is cairo filling the same 200 paths, each
// with its grey and without anti-aliasing, into a surface of the same size.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/BenchOutput.h"
#include "bench/support/BenchSupport.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "elements/CurveElement.h"
#include "elements/Element.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "images/ImageGroup.h"
#include "tests/output/OffscreenCanvas.h"

namespace {

constexpr int32_t kCurves = 200;
constexpr int32_t kSegments = 96;
constexpr double kRadius = 100;
constexpr double kDepth = 20;
constexpr int kLobes = 7;
constexpr double kResolution = 288;

class Layer : public XElement {
 public:
  bool IsLayer() const override { return true; }
};

struct Scene {
  Layer layer;
  XImageGroup* group = nullptr;
  std::vector<CurveDataObject*> curves;  // the anchor's copies

  Scene() {
    offscreen_canvas::Install();
    group = new XImageGroup();
    group->AttachToAncestor(&layer, nullptr);
    group->itsCanvas = offscreen_canvas::kCanvas;
    group->Resolution = kResolution;
    xPaintStyleObject pen;
    pen.itsPaintType = kPaintStroke;
    pen.itsThickness = 0.25;
    xColorObj black;
    black.SetGray(0, nullptr, nullptr, 0);
    pen.itsStrokePaint->SetColor(&black);
    for (int32_t k = 0; k < kCurves; ++k) {
      auto* e = new XCurve();
      e->AttachToAncestor(&layer, nullptr);
      e->UnlinkFromDrawingChain(nullptr);
      e->InsertBeforeElement(group, nullptr, true);
      e->itsPaintStyle->CopyFrom(&pen);
      CurveDataObject* curve = benchsupport::RosetteCurveData(k, kCurves, kSegments, kRadius, kDepth, kLobes);
      curves.push_back(benchsupport::RosetteCurveData(k, kCurves, kSegments, kRadius, kDepth, kLobes));
      auto* path = new SplinePoints(e, 0, 1, &pen);
      path->SetMainCurve(curve, false);
      path->UpdateBounds(e, nullptr);
      path->ComputeStrokeBounds(0);
      auto* compound = new CompoundSplineObject(&pen);
      compound->AppendPath(path);
      e->AppendSpline(compound);
      e->itsCanvas = offscreen_canvas::kCanvas;
      e->NeedsRecalc = e->NeedsRebuild = e->NeedsRedraw = 0;
    }
    group->NeedsRecalc = group->NeedsRebuild = group->NeedsRedraw = 0;
  }
};

Scene& TheScene() {
  static Scene* scene = new Scene();
  return *scene;
}

void Render() {
  Scene& s = TheScene();
  s.group->MarkForRecalc();
  s.group->RenderGroup(false);
  benchmark::DoNotOptimize(s.group->pixels);
}

// cairo filling the same paths with the greys of the group's levels, into a
// grey-sized surface like the group's world.
void CairoFill() {
  Scene& s = TheScene();
  const int32_t w = s.group->GetColumns(), h = s.group->GetRows();
  const double scale = kResolution / 72;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, w / 2.0, h / 2.0);
  cairo_scale(cr, scale, scale);
  for (int32_t k = 0; k < kCurves; ++k) {
    const CurveDataObject* c = s.curves[size_t(k)];
    const PathSegment* seg = c->GetSegments();
    cairo_new_path(cr);
    cairo_move_to(cr, seg[0].p0.x, seg[0].p0.y);
    for (int32_t i = 0; i < c->GetSegmentCount(); ++i)
      cairo_curve_to(cr, seg[i].p1.x, seg[i].p1.y, seg[i].p2.x, seg[i].p2.y, seg[i].p3.x, seg[i].p3.y);
    cairo_close_path(cr);
    const double grey = 1 - double(k % (kCurves)) / kCurves;
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_fill(cr);
  }
  cairo_surface_flush(surface);
  benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void BM_RenderImageGroup(benchmark::State& state) {
  for (auto _ : state) Render();
  state.counters["columns"] = TheScene().group->GetColumns();
  state.counters["levels"] = TheScene().group->Levels;
}
BENCHMARK(BM_RenderImageGroup)->Unit(benchmark::kMillisecond);

void BM_CairoFillSamePaths(benchmark::State& state) {
  Render();
  for (auto _ : state) CairoFill();
}
BENCHMARK(BM_CairoFillSamePaths)->Unit(benchmark::kMillisecond);

void BM_ImageGroupRatio(benchmark::State& state) {
  Render();
  state.counters["median_ratio"] = benchsupport::MedianRatio(state, &Render, &CairoFill);
}
BENCHMARK(BM_ImageGroupRatio)->Unit(benchmark::kMillisecond)->Iterations(11);

}  // namespace
