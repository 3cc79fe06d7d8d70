// Speed of the canvas's redraw in a window of 800 x 600 over a document of
// 20 layers of 50 rosette curves of 1,000 cubic segments (a million
// segments), on the headless platform:
// - the whole redraw at fit zoom: the document picture invalidated in full,
//   the pass that starts the canvas job, the job on its worker, and the pass
//   that composes the finished picture;
// - the same at each zoom step from fit to 1600 %;
// - an expose that changes nothing (composition of the caches only).
//
// Anchors: cairo stroking the same segments (a move, the curves, a close and
// a stroke per curve) into an image surface of the window's size at the same
// scale and line width (goal: at most 2x); for the expose, cairo painting
// four image surfaces of the view's size into one (goal: at most 1.2x). The
// *Ratio benchmarks alternate ours and the anchor and report the median
// ratio of our time to the anchor's.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <vector>

#include "bench/support/BenchOutput.h"
#include "bench/support/BenchSupport.h"
#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "framework/Application.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "host/Bundle.h"
#include "host/Graphics.h"
#include "host/headless/HeadlessPlatform.h"

namespace {

constexpr int32_t kLayers = 20;
constexpr int32_t kCurves = 50;
constexpr int32_t kSegments = 1000;
constexpr double kPage = 600;
constexpr double kMargin = 20;
constexpr double kPenWidth = 0.3;
constexpr int kWindowW = 800, kWindowH = 600;
constexpr double kFitZoom = 75;  // the canvas of 640 points in a 600-pixel view
const double kZooms[] = {75, 100, 150, 200, 300, 400, 600, 800, 1200, 1600};

class BenchApp : public CApplication {
 public:
  void StartUp() override {}
};

class BenchRoot : public CView {
 public:
  BenchRoot() : CView(nullptr, nullptr) { itsActive = true; }
  bool IsVisible() override { return true; }
  bool IsShownOnScreen() override { return true; }
  void GetFrame(IntRect* r) override { SetIntRect(*r, 0, 0, kWindowW, kWindowH); }
  void GetAperture(IntRect* r) override { GetFrame(r); }
  CView* GetWindowView() override { return this; }
};

struct World {
  World() {
    host::BundleInfo info;
    info.name = "Spirelle Bench";
    info.identifier = "org.example.spirelle-bench";
    host::SetBundleInfo(info);
    host::InstallPlatform(&platform);
    app = std::make_unique<BenchApp>();
    app->FinishStartUp();
    InstallCanvasServices();

    doc = std::make_unique<XDoc>();
    doc->itsDocSetup->itsWidth = doc->itsDocSetup->itsHeight = kPage;
    doc->itsDocSetup->itsPreviewMargins = kMargin;
    root = std::make_unique<BenchRoot>();
    canvas = std::make_unique<XGPane>(root.get(), nullptr, kWindowW, kWindowH, 0, 0, 0, 0, kPage, kPage, kMargin, 10,
                                      doc.get(), nullptr);
    doc->itsPanes.canvas = canvas.get();
    canvas->SetZoom(kFitZoom, false, nullptr, nullptr);

    pen.itsThickness = kPenWidth;
    pen.itsPaintType = kPaintStroke;
    pen.itsOverprintStroke = 0;
    pen.itsLineJoin = 1;
    pen.itsLineCap = 1;
    xColorObj black;
    black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
    pen.itsStrokePaint->SetColor(&black);
    for (int32_t l = 0; l < kLayers; ++l) {
      auto* layer = new XGodFather();
      layer->SetDocument(doc.get());
      layer->SetLayerVisible(1);
      layer->SetLayerEnabled(1);
      layer->SetLayerPreview(1);
      doc->itsLayers->Append(layer);
      XElement* last = layer;
      for (int32_t k = 0; k < kCurves; ++k) {
        auto* e = new XCurve();
        e->AttachToAncestor(layer, nullptr);
        *e->itsPaintStyle = pen;
        auto* path = new SplinePoints(e, 0, 1, &pen);
        path->SetMainCurve(benchsupport::RosetteCurveData(l * kCurves + k, kLayers * kCurves, kSegments,
                                                          150 + 5 * l, 40, 13),
                           false);
        path->UpdateBounds(e, nullptr);
        e->NewSplineFromPoints(path);
        curves.push_back(e);
        last->itsNextDrawn = e;
        last = e;
      }
      last->itsNextDrawn = nullptr;
      for (XElement* e = layer; e != nullptr; e = e->itsNextDrawn) {
        e->itsCanvas = canvas.get();
        e->NeedsRecalc = e->NeedsRebuild = e->NeedsRedraw = 0;
      }
    }
    bitmap = host::Bitmap::Create(kWindowW, kWindowH, host::PixelLayout::kOpaqueRGB);
  }
  ~World() {
    doc->WaitUntilIdle();
    doc->itsPanes.canvas = nullptr;
    doc.reset();
    canvas.reset();
    root.reset();
    app.reset();
    host::InstallPlatform(nullptr);
  }

  // One expose of the whole window.
  void Expose() {
    host::GraphicsContext g(*bitmap);
    const IntRect window{0, 0, kWindowH, kWindowW};
    root->DrawInContext(&window, &g, false);
    g.Flush();
  }
  // The document picture drawn again in full and shown.
  void Redraw() {
    canvas->InvalidateDocumentLayer(3, -1);
    Expose();
    while (doc->IsCanvasJobBusy()) PumpEventsAndYield();
    Expose();
  }
  void ZoomAndRedraw(double zoom) {
    canvas->SetZoom(zoom, false, nullptr, nullptr);
    Redraw();
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
  std::unique_ptr<XDoc> doc;
  std::unique_ptr<BenchRoot> root;
  std::unique_ptr<XGPane> canvas;
  std::vector<XElement*> curves;
  xPaintStyleObject pen;
  std::unique_ptr<host::Bitmap> bitmap;
};

World& TheWorld() {
  static World world;
  return world;
}

// cairo stroking every curve into a white window-sized surface at the zoom,
// the document's centre in the middle.
int64_t StrokeAnchor(World& w, double zoom) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWindowW, kWindowH);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_translate(cr, kWindowW / 2.0, kWindowH / 2.0);
  cairo_scale(cr, zoom / 100, -zoom / 100);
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

// cairo painting four view-sized surfaces into one.
struct ComposeAnchor {
  ComposeAnchor() {
    target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWindowW, kWindowH);
    for (auto*& s : layers) {
      s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWindowW, kWindowH);
      cairo_t* cr = cairo_create(s);
      cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.5);
      cairo_paint(cr);
      cairo_destroy(cr);
    }
  }
  ~ComposeAnchor() {
    for (auto* s : layers) cairo_surface_destroy(s);
    cairo_surface_destroy(target);
  }
  void Once() {
    cairo_t* cr = cairo_create(target);
    for (auto* s : layers) {
      cairo_set_source_surface(cr, s, 0, 0);
      cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target);
  }
  cairo_surface_t* target;
  cairo_surface_t* layers[4];
};

void BM_WholeRedrawFit(benchmark::State& state) {
  World& w = TheWorld();
  w.canvas->SetZoom(kFitZoom, false, nullptr, nullptr);
  for (auto _ : state) w.Redraw();
  state.counters["segments"] = double(kLayers) * kCurves * kSegments;
}
BENCHMARK(BM_WholeRedrawFit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CairoStrokeFit(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) benchmark::DoNotOptimize(StrokeAnchor(w, kFitZoom));
}
BENCHMARK(BM_CairoStrokeFit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WholeRedrawRatio(benchmark::State& state) {
  World& w = TheWorld();
  w.canvas->SetZoom(kFitZoom, false, nullptr, nullptr);
  state.counters["median_ratio"] = benchsupport::MedianRatio(
      state, [&] { w.Redraw(); }, [&] { benchmark::DoNotOptimize(StrokeAnchor(w, kFitZoom)); });
}
BENCHMARK(BM_WholeRedrawRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each zoom step from fit to 1600 %: the step, then the redraw it causes.
void BM_ZoomStepRatio(benchmark::State& state) {
  World& w = TheWorld();
  const double zoom = kZooms[state.range(0)];
  state.SetLabel(std::to_string(int(zoom)) + " %");
  state.counters["median_ratio"] = benchsupport::MedianRatio(
      state, [&] { w.ZoomAndRedraw(zoom); }, [&] { benchmark::DoNotOptimize(StrokeAnchor(w, zoom)); });
  w.canvas->SetZoom(kFitZoom, false, nullptr, nullptr);
}
BENCHMARK(BM_ZoomStepRatio)->Unit(benchmark::kMillisecond)->DenseRange(0, 9)->Iterations(3);

// An expose that changes nothing: the caches composed again.
void BM_ExposeRatio(benchmark::State& state) {
  World& w = TheWorld();
  w.canvas->SetZoom(kFitZoom, false, nullptr, nullptr);
  w.Redraw();
  w.Expose();
  ComposeAnchor anchor;
  state.counters["median_ratio"] =
      benchsupport::MedianRatio(state, [&] { w.Expose(); }, [&] { anchor.Once(); });
}
BENCHMARK(BM_ExposeRatio)->Unit(benchmark::kMillisecond)->Iterations(41);

}  // namespace
