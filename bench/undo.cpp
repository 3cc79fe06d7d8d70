// What an unlimited undo stack holds: 10,000 parameter edits recorded on a
// document of 1,000 curves (each edit keeps a parameters-only copy of the
// element it changes, its name and its record), beside the anchor, the same
// 10,000 edits kept as plain byte snapshots of the element object in
// standard-library vectors. The counters give the bytes held by each (the
// allocator's in-use bytes before and after, so that owned sub-objects
// count) and per edit; the time is that of recording all 10,000 (making and
// freeing the document lie outside it).
#include <malloc.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "document/Doc.h"
#include "document/GodFather.h"
#include "document/UndoObject.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"

namespace {

constexpr int32_t kElements = 1000;
constexpr int32_t kEdits = 10000;

class BenchApp : public CApplication {
 public:
  void StartUp() override {}
};

// A headless application for the document's timers and resources.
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

size_t BytesInUse() { return mallinfo2().uordblks; }

// A document with one layer of curves.
struct CurveDocument {
  CurveDocument() {
    doc = std::make_unique<XDoc>();
    layer = new XGodFather();
    layer->SetDocument(doc.get());
    doc->itsLayers->Append(layer);
    doc->SetCurrentLayer(layer);
    for (int32_t i = 0; i < kElements; ++i) {
      auto* curve = new XCurve();
      curve->SetKindCode(kKindCurveCycl);
      curve->Freq = 10 + i % 50;
      curve->AttachToAncestor(layer, nullptr);
      curves.push_back(curve);
    }
  }
  std::unique_ptr<XDoc> doc;
  XGodFather* layer = nullptr;
  std::vector<XCurve*> curves;
};

void BM_UndoParameterEdits(benchmark::State& state) {
  BenchWorld world;
  double held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<CurveDocument>();
    malloc_trim(0);
    const size_t before = BytesInUse();
    state.ResumeTiming();
    for (int32_t i = 0; i < kEdits; ++i) {
      XCurve* curve = document->curves[static_cast<size_t>(i % kElements)];
      document->doc->RecordUndoForElement(curve, kUndoParameters, kUndoStepNames, 2, curve, 0, 0, 0, 0);
      curve->Width += 1;
    }
    state.PauseTiming();
    held = static_cast<double>(BytesInUse() - before);
    if (document->doc->itsUndoStack->GetCount() != kEdits) state.SkipWithError("not every edit was recorded");
    document.reset();
    state.ResumeTiming();
  }
  state.counters["edits"] = kEdits;
  state.counters["bytes_held"] = held;
  state.counters["bytes_per_edit"] = held / kEdits;
}
BENCHMARK(BM_UndoParameterEdits)->Unit(benchmark::kMillisecond)->Iterations(5);

// The anchor: each edit keeps the element object's own bytes.
void BM_AnchorByteSnapshots(benchmark::State& state) {
  BenchWorld world;
  double held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<CurveDocument>();
    malloc_trim(0);
    const size_t before = BytesInUse();
    auto snapshots = std::make_unique<std::vector<std::vector<unsigned char>>>();
    state.ResumeTiming();
    for (int32_t i = 0; i < kEdits; ++i) {
      XCurve* curve = document->curves[static_cast<size_t>(i % kElements)];
      std::vector<unsigned char>& bytes = snapshots->emplace_back(sizeof(XCurve));
      std::memcpy(bytes.data(), static_cast<const void*>(curve), sizeof(XCurve));
      curve->Width += 1;
    }
    benchmark::DoNotOptimize(snapshots->data());
    state.PauseTiming();
    held = static_cast<double>(BytesInUse() - before);
    snapshots.reset();
    document.reset();
    state.ResumeTiming();
  }
  state.counters["edits"] = kEdits;
  state.counters["bytes_held"] = held;
  state.counters["bytes_per_edit"] = held / kEdits;
}
BENCHMARK(BM_AnchorByteSnapshots)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
