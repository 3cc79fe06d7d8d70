// Speed of the canvas's pointer feedback: a mouse move with the parameter
// handle tool (5) over the inspector's custom base path of 10,000 points,
// its handles placed: the handle tests, the path-point test over every
// point and the cursor choice (BM_MouseMovedTool5).
//
// Anchor: a plain loop measuring the same 10,000 distances (the points'
// document positions, taken once, to view pixels and against the pointer)
// (BM_PlainDistances). BM_MouseMovedRatio alternates the two and reports
// the median ratio of our time per move to the anchor's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/BenchInspector.h"
#include "bench/support/BenchSupport.h"
#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/BasePathServices.h"
#include "elements/ElementKinds.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/EventModifiers.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"

namespace {

constexpr int32_t kPoints = 10000;
constexpr double kPage = 600;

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

// The inspector showing the path, its own working copy.
using BenchInspector = benchsupport::ShownElementInspector;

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
    canvas = std::make_unique<XGPane>(root.get(), nullptr, 400, 300, 0, 0, 0, 0, kPage, kPage, 0, 10, doc.get(),
                                      nullptr);
    doc->itsPanes.canvas = canvas.get();
    layer = new XGodFather();
    layer->SetDocument(doc.get());
    layer->itsCanvas = canvas.get();
    layer->SetLayerVisible(1);
    layer->SetLayerEnabled(1);
    doc->itsLayers->Append(layer);
    doc->itsCurrentLayer = layer;
    path = new XBase();
    path->AttachToAncestor(layer, nullptr);
    path->SetKindCode(kKindBasePath);
    path->itsCanvas = canvas.get();
    layer->itsNextDrawn = path;
    // A spiral of points, none under the pointer: every point is tested.
    for (int32_t i = 0; i < kPoints; ++i) {
      const double a = i * 0.01, r = 50 + i * 0.02;
      const double p[2] = {r * std::cos(a), r * std::sin(a)};
      path->AppendBasePoint(p);
    }
    inspector.shown = path;
    InstallDocInspectorSide(&inspector);
    doc->SetTool(5);
    canvas->itsHandleState[0] = 1;
    for (int32_t kind = 1; kind <= kCanvasHandleCount; ++kind)
      if (xBooper* h = canvas->GetHandle(kind)) {
        h->shown = h->enabled = 1;
        h->x = -1000 - kind;
        h->y = -1000;
      }
    IntRect f;
    canvas->GetFrame(&f);
    pointer = IntPoint{f.top + 7, f.left + 9};
    // The anchor's points: the same document positions, taken once.
    for (int32_t i = 0; i < path->GetBasePointCount(); ++i) {
      XBasePathPoint bp{};
      path->GetBasePoint(i, &bp);
      double q[2] = {bp.p.x, bp.p.y};
      path->ElementToGlobal(q);
      points.push_back(q[0]);
      points.push_back(q[1]);
    }
  }
  ~World() {
    InstallDocInspectorSide(nullptr);
    doc->itsPanes.canvas = nullptr;
    canvas.reset();
    doc.reset();
    root.reset();
    app.reset();
    host::InstallPlatform(nullptr);
  }

  int32_t PlainDistances() const {
    const double scale = canvas->itsZoom / 100;
    int32_t h = pointer.h, v = pointer.v;
    canvas->FrameToPanoramaPoint(&h, &v);
    int32_t hits = 0;
    for (size_t i = 0; i < points.size(); i += 2) {
      const double vx = (points[i] + canvas->itsOriginX) * scale, vy = (canvas->itsOriginY - points[i + 1]) * scale;
      if (std::fabs(vx - h) <= 3 && std::fabs(vy - v) <= 3) ++hits;
    }
    return hits;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
  std::unique_ptr<XDoc> doc;
  std::unique_ptr<BenchRoot> root;
  std::unique_ptr<XGPane> canvas;
  XGodFather* layer = nullptr;
  XBase* path = nullptr;
  BenchInspector inspector;
  IntPoint pointer;
  std::vector<double> points;
};

World& GetWorld() {
  static World world;
  return world;
}

void BM_MouseMovedTool5(benchmark::State& state) {
  World& w = GetWorld();
  for (auto _ : state) {
    w.canvas->DoMouseMoved(w.pointer, 0, nullptr);
    benchmark::DoNotOptimize(w.canvas->GetLastCursor());
  }
}
BENCHMARK(BM_MouseMovedTool5)->Unit(benchmark::kMicrosecond);

void BM_PlainDistances(benchmark::State& state) {
  World& w = GetWorld();
  for (auto _ : state) benchmark::DoNotOptimize(w.PlainDistances());
}
BENCHMARK(BM_PlainDistances)->Unit(benchmark::kMicrosecond);

void BM_MouseMovedRatio(benchmark::State& state) {
  World& w = GetWorld();
  state.counters["median_ratio"] = benchsupport::MedianRatio(
      state,
      [&] {
        for (int i = 0; i < 20; ++i) w.canvas->DoMouseMoved(w.pointer, 0, nullptr);
      },
      [&] {
        for (int i = 0; i < 20; ++i) benchmark::DoNotOptimize(w.PlainDistances());
      });
}
BENCHMARK(BM_MouseMovedRatio)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
