// Speed of the canvas's bitmaps: the page bitmap at 300 dpi of a document
// whose one layer holds 200 rosette curves of 500 cubic segments each
// (100,000 segments), drawn through the layer walk, the draw context and
// the elements' own path output; and the 640-pixel preview of the same
// document.
//
// Anchors: cairo stroking the same segments (a move, the curves, a close and
// a stroke per curve) into an image surface of the same size, cleared to
// white, at the same scale and line width. BM_PageBitmapRatio and
// BM_PreviewRatio alternate the two and report the median ratio of our time
// to cairo's.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <vector>

#include "bench/support/BenchOutput.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/RosetteCanvasWorld.h"
#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "host/Bundle.h"
#include "host/Graphics.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/OffscreenWorld.h"

namespace {

constexpr int32_t kCurves = 200;
constexpr int32_t kSegments = 500;
constexpr double kPage = 600;
constexpr double kDpi = 300;
constexpr double kPenWidth = 0.3;
constexpr int32_t kPreviewSize = 640;

struct World : benchsupport::RosetteCanvasWorld {
  World() : RosetteCanvasWorld(benchsupport::RosetteCanvasSpec{kCurves, kSegments, kPage, kPenWidth, 250, 40, 13}) {}

  int64_t PageOnce() {
    std::unique_ptr<u_XGWorld> page(canvas->RenderPageBitmap(kDpi));
    return page != nullptr ? int64_t(page->GetWidth()) * page->GetRows() : 0;
  }
  int64_t PreviewOnce() {
    host::Image image;
    double zoom = 0;
    return canvas->RenderPreviewBitmap(kPreviewSize, &zoom, true, 1, &image) ? image.GetWidth() : 0;
  }
};

World& TheWorld() {
  static World world;
  return world;
}

// cairo stroking the same segments into a white image surface of side
// pixels, at the scale, the document's centre in the middle.
int64_t AnchorOnce(World& w, int side, double scale) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_translate(cr, side / 2.0, side / 2.0);
  cairo_scale(cr, scale, -scale);
  cairo_set_line_width(cr, kPenWidth);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (XElement* e : w.curves) {
    const SplinePoints* path = e->itsSplines.head->itsFirstPath;
    const PathSegment* seg = path->GetSegments(0);
    cairo_move_to(cr, seg[0].p0.x, seg[0].p0.y);
    for (int32_t i = 0; i < path->GetSegmentCount(0); ++i)
      cairo_curve_to(cr, seg[i].p1.x, seg[i].p1.y, seg[i].p2.x, seg[i].p2.y, seg[i].p3.x, seg[i].p3.y);
    cairo_close_path(cr);
    cairo_stroke(cr);
  }
  cairo_surface_flush(surface);
  const int64_t pixels = int64_t(cairo_image_surface_get_width(surface)) * cairo_image_surface_get_height(surface);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return pixels;
}

int PageSide() { return static_cast<int>(kPage * kDpi / 72); }
double PreviewScale() { return (kPreviewSize - 2) / kPage; }

void BM_PageBitmap300(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) benchmark::DoNotOptimize(w.PageOnce());
  state.counters["segments"] = double(kCurves) * kSegments;
}
BENCHMARK(BM_PageBitmap300)->Unit(benchmark::kMillisecond);

void BM_CairoImageStroke300(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) benchmark::DoNotOptimize(AnchorOnce(w, PageSide(), kDpi / 72));
}
BENCHMARK(BM_CairoImageStroke300)->Unit(benchmark::kMillisecond);

void BM_PageBitmapRatio(benchmark::State& state) {
  World& w = TheWorld();
  state.counters["median_ratio"] = benchsupport::MedianRatio(
      state, [&] { benchmark::DoNotOptimize(w.PageOnce()); },
      [&] { benchmark::DoNotOptimize(AnchorOnce(w, PageSide(), kDpi / 72)); });
}
BENCHMARK(BM_PageBitmapRatio)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_Preview640(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) benchmark::DoNotOptimize(w.PreviewOnce());
}
BENCHMARK(BM_Preview640)->Unit(benchmark::kMillisecond);

void BM_PreviewRatio(benchmark::State& state) {
  World& w = TheWorld();
  state.counters["median_ratio"] = benchsupport::MedianRatio(
      state, [&] { benchmark::DoNotOptimize(w.PreviewOnce()); },
      [&] { benchmark::DoNotOptimize(AnchorOnce(w, kPreviewSize, PreviewScale())); });
}
BENCHMARK(BM_PreviewRatio)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
