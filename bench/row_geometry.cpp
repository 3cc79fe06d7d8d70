// Row geometry of the layers list: the row top of every element of an
// expanded layer of 10,000 rows, and the item at every row's height, beside
// a linear scan of the same row heights held in a vector (the anchor).
// Goal: at most 2x per lookup. Measured before the rows' offsets were kept:
// about 120x to 1,000x for the row top and 500x to 1,800x for the item at a
// height (each lookup walked the layer's drawing chain through the element
// services). The offsets are now kept per layer and renewed only when the
// element row stamp moves (or a group's expansion or the row heights
// change): a row top is one table look-up, the item at a height a binary
// search, about 0.03x and 0.04x the anchor's scan. With the table of layer
// tops in front (checked at each lookup: the stamp, the layers array's
// change count, the measures and the groups), 0.041-0.054x (0.026-0.042x
// before it, old and new binaries taking turns).
//
// Ratios runs each side beside its anchor pass by pass and reports the
// median ratio.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "docwindow/RowGeometry.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "elements/ElementServices.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"

namespace {

constexpr int32_t kRows = 10000;
constexpr int32_t kRowHeight = 20;
constexpr int32_t kLookups = 200;  // rows spread over the list, per pass

class BenchApp : public CApplication {
 public:
  void StartUp() override {}
};

int32_t PlainRowHeight(const XLayersList*) { return kRowHeight; }

struct World {
  World() {
    host::BundleInfo info;
    info.name = "Spirelle Bench";
    info.identifier = "org.example.spirelle-bench";
    host::SetBundleInfo(info);
    host::InstallPlatform(&platform);
    app = std::make_unique<BenchApp>();
    app->FinishStartUp();
    ElementPaneServices rows;
    rows.GetPlainRowHeight = &PlainRowHeight;
    rows.GetCutRowHeight = &PlainRowHeight;
    rows.GetContainerRowHeight = &PlainRowHeight;
    InstallElementPaneServices(rows);
    doc = std::make_unique<XDoc>();
    layer = new XGodFather();
    layer->SetDocument(doc.get());
    layer->SetLayerExpanded(1);
    doc->itsLayers->Append(layer);
    XElement* last = layer;
    for (int32_t i = 0; i < kRows; ++i) {
      auto* e = new XCurve();
      e->AttachToAncestor(layer, nullptr);
      if (last->itsNextDrawn != e) {
        last->itsNextDrawn = e;
        e->itsNextDrawn = nullptr;
      }
      last = e;
      elements.push_back(e);
      heights.push_back(kRowHeight);
    }
    measures.layerRow = 40;
    measures.elementRow = measures.cutRow = measures.containerRow = kRowHeight;
  }
  ~World() {
    doc.reset();
    app.reset();
    host::InstallPlatform(nullptr);
  }
  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
  std::unique_ptr<XDoc> doc;
  XGodFather* layer = nullptr;
  std::vector<XElement*> elements;
  std::vector<int32_t> heights;  // from the top row down
  docwindow::RowMeasures measures;
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_RowTopRatio(benchmark::State& state) {
  World& w = TheWorld();
  int64_t sink = 0;
  const double ratio = benchsupport::MedianRatio(
      state,
      [&] {
        for (int32_t k = 0; k < kLookups; ++k)
          sink += docwindow::GetRowTop(w.doc.get(), w.measures, nullptr, w.elements[size_t(k) * kRows / kLookups]);
      },
      [&] {
        // The rows run from the chain's end up: element i's row has the rows
        // of the elements after it above it.
        for (int32_t k = 0; k < kLookups; ++k) {
          const size_t i = size_t(k) * kRows / kLookups;
          int64_t top = w.measures.layerRow;
          for (size_t j = i + 1; j < w.heights.size(); ++j) top += w.heights[j];
          benchmark::DoNotOptimize(top);
          sink += top;
        }
      });
  benchmark::DoNotOptimize(sink);
  state.counters["ratio"] = ratio;
}
BENCHMARK(BM_RowTopRatio)->Unit(benchmark::kMicrosecond)->Iterations(30);

void BM_ItemAtRowYRatio(benchmark::State& state) {
  World& w = TheWorld();
  int64_t sink = 0;
  const double ratio = benchsupport::MedianRatio(
      state,
      [&] {
        for (int32_t k = 0; k < kLookups; ++k) {
          const int32_t y = w.measures.layerRow + k * (kRows / kLookups) * kRowHeight + kRowHeight / 2;
          sink += reinterpret_cast<intptr_t>(docwindow::GetItemAtRowY(w.doc.get(), w.measures, nullptr, y, false, false));
        }
      },
      [&] {
        for (int32_t k = 0; k < kLookups; ++k) {
          int32_t y = k * (kRows / kLookups) * kRowHeight + kRowHeight / 2;
          size_t row = 0;
          while (row < w.heights.size() && y > w.heights[row]) y -= w.heights[row++];
          benchmark::DoNotOptimize(row);
          sink += static_cast<int64_t>(row);
        }
      });
  benchmark::DoNotOptimize(sink);
  state.counters["ratio"] = ratio;
}
BENCHMARK(BM_ItemAtRowYRatio)->Unit(benchmark::kMicrosecond)->Iterations(30);

}  // namespace
