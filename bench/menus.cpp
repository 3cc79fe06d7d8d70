// The document's menu update on a layer of 10,000 curves with two of them
// selected (a pair, so that the link and join questions are asked too),
// beside the anchor: one plain walk over the layer's drawing chain. Menus
// update at every opening and at every 0.5 s tick, so the update should cost
// at most a few such walks.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/BenchSupport.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"

namespace {

constexpr int32_t kElements = 10000;

class BenchApp : public CApplication {
 public:
  void StartUp() override {}
};

struct BenchWorld {
  BenchWorld() {
    host::BundleInfo info;
    info.name = "Spirelle Bench";
    info.identifier = "org.example.spirelle-bench";
    host::SetBundleInfo(info);
    host::InstallPlatform(&platform);
    app = std::make_unique<BenchApp>();
    app->FinishStartUp();
  }
  ~BenchWorld() {
    app.reset();
    host::InstallPlatform(nullptr);
  }
  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
};

struct MenuDocument {
  MenuDocument() {
    doc = std::make_unique<XDoc>();
    layer = new XGodFather();
    layer->SetDocument(doc.get());
    doc->itsLayers->Append(layer);
    doc->SetCurrentLayer(layer);
    for (int32_t i = 0; i < kElements; ++i) {
      auto* curve = new XCurve();
      curve->AttachToAncestor(layer, nullptr);
      if (i == kElements / 2) first = curve;
      if (i == kElements / 2 + 10) second = curve;
    }
    doc->SelectOnly(first);
    doc->AddToSelection(second);
  }
  std::unique_ptr<XDoc> doc;
  XGodFather* layer = nullptr;
  XElement* first = nullptr;
  XElement* second = nullptr;
};

// The walk every layer-wide question makes at least once.
int64_t PlainWalk(const XGodFather* layer) {
  int64_t sum = 0;
  for (const XElement* e = layer->itsNextDrawn; e != nullptr; e = e->itsNextDrawn) sum += e->TypeC + e->Mark;
  return sum;
}

void BM_UpdateMenusOverAPlainWalk(benchmark::State& state) {
  BenchWorld world;
  MenuDocument document;
  int64_t sink = 0;
  const double ratio = benchsupport::MedianRatio(
      state, [&] { document.doc->UpdateMenus(); }, [&] { sink += PlainWalk(document.layer); });
  benchmark::DoNotOptimize(sink);
  state.counters["ratio"] = ratio;
  state.counters["elements"] = kElements;
}
BENCHMARK(BM_UpdateMenusOverAPlainWalk)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
