// Speed of painting one element path on the canvas: a closed rosette of
// 100,000 cubic segments, filled with a linear gradient and stroked (paint
// type 3: the gradient fill, then the path taken again for the stroke),
// through the canvas's path callbacks and XGPane::DrawContextPath into a
// 1000 x 1000 draw context over an offscreen world.
//
// Anchor: cairo building the same path in an image surface of the same
// size, filling it with a linear pattern across the path's bounds and
// stroking it at the same width. BM_DrawContextPathRatio alternates the two
// and reports the median ratio of our time to cairo's.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>

#include "bench/support/BenchOutput.h"
#include "bench/support/BenchSupport.h"
#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "framework/Application.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "host/Bundle.h"
#include "host/Graphics.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/OffscreenWorld.h"

namespace {

// Compares two renderings of one prepared curve. A single World, built on first use and shared by
// the three benchmarks, holds the application, document, canvas and element, and both OursOnce and
// AnchorOnce read their segments from its path. Each call makes its own drawing target, feeds in
// the whole path, fills and strokes it, and tears the target down again, so those costs are part
// of both timings while the set-up of World is not.
constexpr int32_t kSegments = 100000;
constexpr int kSide = 1000;
constexpr double kPenWidth = 0.5;

class BenchApp : public CApplication {
 public:
  void StartUp() override {}
};

// Stands in for a window around the canvas: it has no parent, reports itself visible with a fixed
// frame, and names itself as the window view, so a search upwards ends here.
class BenchRoot : public CView {
 public:
  BenchRoot() : CView(nullptr, nullptr) { itsActive = true; }
  bool IsVisible() override { return true; }
  bool IsShownOnScreen() override { return true; }
  void GetFrame(IntRect* r) override { SetIntRect(*r, 0, 0, kSide, kSide); }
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
    root = std::make_unique<BenchRoot>();
    // A page of 1000 points without a margin: the document's origin in the
    // middle of the 1000-pixel area at 100 %.
    canvas = std::make_unique<XGPane>(root.get(), nullptr, kSide, kSide, 0, 0, 0, 0, kSide, kSide, 0, 10, doc.get(),
                                      nullptr);
    doc->itsPanes.canvas = canvas.get();
    // World keeps layer, element and path as plain pointers and deletes none of them itself.
    layer = new XGodFather();
    layer->SetDocument(doc.get());
    doc->itsLayers->Append(layer);

    pen.itsThickness = kPenWidth;
    pen.itsPaintType = kPaintFillAndStroke;
    pen.itsOverprintStroke = pen.itsOverprintFill = 0;
    pen.itsLineJoin = pen.itsLineCap = 1;
    xColorObj black, white;
    black.SetRGB(0, nullptr, nullptr, 0, 0, 0);
    white.SetRGB(0, nullptr, nullptr, 1, 1, 1);
    pen.itsStrokePaint->SetColor(&black);
    // The fill paint gives up its plain colour and carries a gradient instead; the stroke paint
    // stays black.
    pen.itsFillPaint->DisposeColor();
    pen.itsFillPaint->itsGradient = new xGradientObj();
    pen.itsFillPaint->itsGradient->SetDefaultFromColor(&black, false);
    pen.itsFillPaint->itsGradient->itsType = kGradientLinear;

    element = new XCurve();
    element->AttachToAncestor(layer, nullptr);
    *element->itsPaintStyle = pen;
    path = new SplinePoints(element, 0, 1, &pen);
    path->SetMainCurve(benchsupport::RosetteCurveData(0, 1, kSegments, 380, 60, 97), false);
    path->UpdateBounds(element, nullptr);
    element->NewSplineFromPoints(path);
    element->itsCanvas = canvas.get();
    // Starts inverted, with 1 before -1, as the empty value for a union, so that only the
    // element's own extent ends up in the bounds.
    xBoundsRect b{1, 1, -1, -1};
    element->UnionSplineBounds(&b);
    bounds = b;
  }
  // Resets by hand because members would otherwise go in reverse order of declaration, the canvas
  // before the document. The document's link to the canvas is cleared first, and the platform is
  // uninstalled last, while the member object still exists.
  ~World() {
    doc->itsPanes.canvas = nullptr;
    doc.reset();
    canvas.reset();
    root.reset();
    app.reset();
    host::InstallPlatform(nullptr);
  }

  int64_t OursOnce() {
    const IntRect area{0, 0, kSide, kSide};
    u_XGWorld world(area, kWorldOpaqueRGB, false);
    XGDrawContext ctx;
    XGDrawContext::Init(&ctx, nullptr, &area, &world, 0, canvas.get());
    XGDrawContext::SetParams(&ctx, kDrawModePaint, 1, 0, 0, kDrawPassPlain, 100, canvas.get());
    const PathSegment* s = path->GetSegments(0);
    canvas->PathMoveTo(&ctx, s[0].p0);
    // Only the first segment's p0 is used: each curve starts at the current point, so every
    // segment must begin where the one before it ended.
    for (int32_t i = 0; i < kSegments; ++i) canvas->PathCurveTo(&ctx, s[i].p1, s[i].p2, s[i].p3);
    canvas->DrawContextPath(&ctx, element, 1, 0, &pen);
    // The context was set up with the address of world, so it is released while that local still
    // exists.
    XGDrawContext::Release(&ctx);
    return world.GetWidth();
  }

  int64_t AnchorOnce() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    // A new cairo image surface starts zeroed, which is black in RGB24, so the white ground has to
    // be painted.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Puts the origin in the middle and turns y upwards: the point (0, 100) lands on pixel
    // position (500, 400).
    cairo_translate(cr, kSide / 2.0, kSide / 2.0);
    cairo_scale(cr, 1, -1);
    const PathSegment* s = path->GetSegments(0);
    cairo_move_to(cr, s[0].p0.x, s[0].p0.y);
    for (int32_t i = 0; i < kSegments; ++i) cairo_curve_to(cr, s[i].p1.x, s[i].p1.y, s[i].p2.x, s[i].p2.y, s[i].p3.x, s[i].p3.y);
    cairo_close_path(cr);
    // Both ends have y 0, so the colour changes with x alone, from black at the left bound to
    // white at the right.
    cairo_pattern_t* linear = cairo_pattern_create_linear(bounds.left, 0, bounds.right, 0);
    cairo_pattern_add_color_stop_rgb(linear, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgb(linear, 1, 1, 1, 1);
    cairo_set_source(cr, linear);
    // cairo's default is the winding rule; where the rosette crosses itself, even-odd leaves
    // alternate regions unfilled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // Keeps the current path for the stroke below; a plain cairo_fill would clear it and leave
    // nothing to stroke.
    cairo_fill_preserve(cr);
    // Drops only this function's reference; the context holds its own for as long as the pattern
    // is its source.
    cairo_pattern_destroy(linear);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // The width is in user units, and the scale of 1 and -1 keeps its size, so the line is half a
    // pixel wide.
    cairo_set_line_width(cr, kPenWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_surface_flush(surface);
    const int64_t width = cairo_image_surface_get_width(surface);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return width;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
  std::unique_ptr<XDoc> doc;
  std::unique_ptr<BenchRoot> root;
  std::unique_ptr<XGPane> canvas;
  XGodFather* layer = nullptr;
  XCurve* element = nullptr;
  SplinePoints* path = nullptr;
  xPaintStyleObject pen;
  xBoundsRect bounds{};
};

// The static is built on the first call and destroyed at program exit. Benchmarks call this before
// their timing loop, which keeps the building of 100,000 segments out of the result.
World& TheWorld() {
  static World world;
  return world;
}

void BM_DrawContextPath(benchmark::State& state) {
  World& w = TheWorld();
  // Handing the returned width to DoNotOptimize keeps the compiler from treating the call's result
  // as unused.
  for (auto _ : state) benchmark::DoNotOptimize(w.OursOnce());
  state.counters["segments"] = kSegments;
}
BENCHMARK(BM_DrawContextPath)->Unit(benchmark::kMillisecond);

void BM_CairoGradientFillAndStroke(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) benchmark::DoNotOptimize(w.AnchorOnce());
}
BENCHMARK(BM_CairoGradientFillAndStroke)->Unit(benchmark::kMillisecond);

void BM_DrawContextPathRatio(benchmark::State& state) {
  World& w = TheWorld();
  state.counters["median_ratio"] = benchsupport::MedianRatio(
      state, [&] { benchmark::DoNotOptimize(w.OursOnce()); }, [&] { benchmark::DoNotOptimize(w.AnchorOnce()); });
}
// The count is fixed at seven, where the two benchmarks above let the library choose theirs from
// the running time.
BENCHMARK(BM_DrawContextPathRatio)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
