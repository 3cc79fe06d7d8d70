// Speed of one scale step of the transform tool (21) on a square cut of 20 x
// 20 tiles over a rosette, through the real inspector: the step writes the
// global coordinates fields, 401 applies them to the working copy and
// recalculates it, and the region of the inspected element is drawn again
// into its cache (BM_ScaleStep). The mouse alternates between two points so
// that every step changes the scale.
//
// Anchor: cairo stroking the same region's paths (the cut's tile outlines
// and the rosette, taken once) into a surface of the region's size
// (BM_CairoStrokeRegion). BM_ScaleStepRatio times blocks of each side on
// its own, in turn, and reports the median ratio of our time per step to
// the anchor's (goal: 2); how, and why not single runs alternated, is said
// above it.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "element_kinds/Cut.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"
#include "inspector/ElemDialoging.h"
#include "platform/CachedGraphics.h"

namespace {

constexpr double kPage = 600;
constexpr int32_t kTiles = 20;
constexpr double kTileWidth = 20;
constexpr double kPenWidth = 1;

class BenchApp : public CApplication {
 public:
  void StartUp() override {}
};

class BenchRoot : public CView {
 public:
  BenchRoot() : CView(nullptr, nullptr) { itsActive = true; }
  bool IsVisible() override { return true; }
  bool IsShownOnScreen() override { return true; }
  void GetFrame(IntRect* r) override { SetIntRect(*r, 0, 0, 800, 600); }
  void GetAperture(IntRect* r) override { GetFrame(r); }
  CView* GetWindowView() override { return this; }
};

// Every segment run of the element's computed paths.
void CollectPaths(const XElement* e, std::vector<std::vector<PathSegment>>* out) {
  for (CompoundSplineObject* c = e->itsSplines.head; c != nullptr; c = c->itsNext)
    for (SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) {
      const CurveDataObject* curve = p->GetCurveDataObject(1);
      if (curve == nullptr || curve->GetSegmentCount() == 0) continue;
      out->emplace_back(curve->GetSegments(), curve->GetSegments() + curve->GetSegmentCount());
    }
}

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
    root = std::make_unique<BenchRoot>();
    canvas = std::make_unique<XGPane>(root.get(), nullptr, 800, 600, 0, 0, 0, 0, kPage, kPage, 0, 10, doc.get(),
                                      nullptr);
    doc->itsPanes.canvas = canvas.get();
    layer = new XGodFather();
    layer->SetDocument(doc.get());
    layer->itsCanvas = canvas.get();
    layer->SetLayerVisible(1);
    layer->SetLayerEnabled(1);
    doc->itsLayers->Append(layer);
    doc->itsCurrentLayer = layer;

    // Each element is attached once, as the document's own creation does:
    // attaching puts it into the drawing chain and gives it the layer's
    // canvas. The rosette on a hidden circle base.
    auto* base = new XBase();
    base->SetKindCode(kKindBaseCircle);
    base->Width = base->Height = 200;
    base->visible = 0;
    base->AttachToAncestor(layer, nullptr);
    rosette = new XCurve();
    rosette->SetKindCode(kKindCurveCycl);
    rosette->Freq = 48;
    rosette->RastX = rosette->RastY = 12;
    rosette->AttachToAncestor(base, nullptr);
    rosette->RecalcCurveItself(rosette, 1, false);

    // The cut: 20 x 20 square tiles over the rosette.
    cut = new XCut();
    cut->SetKindCode(kKindCutSquare);
    cut->Width = cut->Height = kTileWidth;
    cut->HorizontalTiles = cut->VerticalTiles = kTiles;
    cut->TilesActive = 1;
    cut->TilesActionTile = 1;
    cut->TilesActionClip = 1;
    cut->AttachToAncestor(layer, nullptr);
    cut->RecalcCurveItself(cut, 1, false);
    base->NeedsRecalc = base->NeedsRebuild = base->NeedsRedraw = 0;
    rosette->NeedsRecalc = rosette->NeedsRebuild = rosette->NeedsRedraw = 0;
    cut->NeedsRecalc = cut->NeedsRebuild = cut->NeedsRedraw = 0;

    inspector = std::make_unique<XElemDialoging>(nullptr);
    inspector->InspectElement(cut, 0);
    handle = canvas->GetHandle(5);
    // A corner of the tile set, 200 points out from the tile origin.
    handle->values[0] = cut->CenterX + 200;
    handle->values[1] = cut->CenterY + 200;
    handle->SetShown(1);
    // A cache of the kind the pane keeps for the inspected element
    // (transparent, premultiplied), as the anchor's surface is.
    cache = canvas->NewCache(canvas->GetCache(kCacheEdited)->GetKind());

    // The anchor's paths: the tile outlines after one step, and the rosette.
    Step();
    CollectPaths(inspector->GetWorkingElement(0), &paths);
    CollectPaths(rosette, &paths);
    canvas->GetEditedElementPixelBounds(&region);
  }
  ~World() {
    inspector.reset();
    delete cache;
    doc->DetachWindowPanes();
    canvas.reset();
    doc.reset();
    root.reset();
    app.reset();
    host::InstallPlatform(nullptr);
  }

  // One drag step with the mouse at the next of its two points, then the
  // inspected element's region drawn again.
  void Step() {
    const double out = (++steps % 2 == 0) ? 200 : 230;
    const double p[2] = {cut->CenterX + out, cut->CenterY + out};
    const double a[2] = {handle->values[0], handle->values[1]};
    canvas->ApplyHandleDrag(p, a, handle->values, 21, handle, false, false, false, false, 0);
    IntRect r;
    canvas->GetEditedElementPixelBounds(&r);
    canvas->SetupLayerCache(true, &r, cache, nullptr, false, false);
    canvas->RenderEditedElementLayer(cache);
  }

  // cairo stroking the same paths into a surface of the region's size.
  int64_t CairoStroke() const {
    const int w = std::max(1, region.right - region.left), h = std::max(1, region.bottom - region.top);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    const double zoom = canvas->itsZoom / 100;
    cairo_translate(cr, -region.left, -region.top);
    cairo_translate(cr, canvas->itsOriginX * zoom, canvas->itsOriginY * zoom);
    cairo_scale(cr, zoom, -zoom);
    cairo_set_line_width(cr, kPenWidth);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const auto& run : paths) {
      cairo_move_to(cr, run[0].p0.x, run[0].p0.y);
      for (const PathSegment& s : run) cairo_curve_to(cr, s.p1.x, s.p1.y, s.p2.x, s.p2.y, s.p3.x, s.p3.y);
      cairo_stroke(cr);
    }
    cairo_surface_flush(surface);
    const int64_t first = cairo_image_surface_get_data(surface)[0];
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return first;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
  std::unique_ptr<XDoc> doc;
  std::unique_ptr<BenchRoot> root;
  std::unique_ptr<XGPane> canvas;
  XGodFather* layer = nullptr;
  XCurve* rosette = nullptr;
  XCut* cut = nullptr;
  std::unique_ptr<XElemDialoging> inspector;
  xBooper* handle = nullptr;
  XCachedGraphics* cache = nullptr;
  std::vector<std::vector<PathSegment>> paths;
  IntRect region{0, 0, 0, 0};
  int64_t steps = 0;
};

World& GetWorld() {
  static World world;
  return world;
}

void BM_ScaleStep(benchmark::State& state) {
  World& w = GetWorld();
  for (auto _ : state) w.Step();
  state.counters["tiles"] = kTiles * kTiles;
  // The step changed the scale: the working copy shows one of the two.
  state.counters["scale"] = w.inspector->GetWorkingElement(0)->RealRastX;
}
BENCHMARK(BM_ScaleStep)->Unit(benchmark::kMillisecond);

void BM_CairoStrokeRegion(benchmark::State& state) {
  World& w = GetWorld();
  for (auto _ : state) benchmark::DoNotOptimize(w.CairoStroke());
  state.counters["paths"] = static_cast<double>(w.paths.size());
}
BENCHMARK(BM_CairoStrokeRegion)->Unit(benchmark::kMillisecond);

// How the ratio is measured. Run one after the other, each side pays for
// what the other left behind (memory handed back to the system by one is
// taken again with fresh pages by the other), so a ratio of single runs
// alternated moves cost from one side to the other. Each pass therefore
// times a block of kBlock runs of each side on its own, each block after one
// untimed run of the same side, and takes the ratio of the two blocks' sums
// (the same number of runs of both); the figure is the median over the
// passes, beside each side's median time per run.
constexpr int kBlock = 10;

void BM_ScaleStepRatio(benchmark::State& state) {
  World& w = GetWorld();
  using Clock = std::chrono::steady_clock;
  auto block = [](const auto& work) {
    work();
    const auto start = Clock::now();
    for (int i = 0; i < kBlock; ++i) work();
    return std::chrono::duration<double>(Clock::now() - start).count() / kBlock;
  };
  std::vector<double> ratios, ours, anchor;
  for (auto _ : state) {
    ours.push_back(block([&] { w.Step(); }));
    anchor.push_back(block([&] { benchmark::DoNotOptimize(w.CairoStroke()); }));
    ratios.push_back(ours.back() / anchor.back());
  }
  state.counters["median_ratio"] = benchsupport::Median(ratios);
  state.counters["ours_ms"] = 1000 * benchsupport::Median(ours);
  state.counters["anchor_ms"] = 1000 * benchsupport::Median(anchor);
}
BENCHMARK(BM_ScaleStepRatio)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
