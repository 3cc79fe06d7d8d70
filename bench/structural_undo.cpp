// Structural undo: deleting a layer of elements in three levels (a layer,
// elements on it, up to 9 on each of those, 10 on each of these: every
// element record names the next in the drawing chain) taken back and done
// again, beside building the same layer from its records with
// CreateElementsFromRecords (the anchor: the work no re-creation can avoid).
// Goal: each of undo and redo at most 2 times the anchor with 10,000
// elements. The records are re-targeted in one walk per pass, the
// recalculation marks propagate once per tree, and a layer taken back whole
// has its drawing chain dissolved before its elements are deleted.
//
// Ratios runs each side beside its anchor pass by pass and reports the
// median ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "document/Doc.h"
#include "document/ElementFactory.h"
#include "document/GodFather.h"
#include "document/UndoObject.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "elements/ElementRecord.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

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

constexpr int kRecords = 10000;

std::vector<ElementTransferRecord> MakeRecords() {
  std::vector<ElementTransferRecord> out(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    ElementTransferRecord& r = out[static_cast<size_t>(i)];
    InitElementTransferRecord(&r);
    if (i == 0) {
      r.TypeC = kKindLayer;
      r.itsNextDrawn.number = 1;
      continue;
    }
    const int k = i - 1;
    const bool top = k % 100 == 0;
    const bool middle = !top && k % 10 == 0;
    r.TypeC = top || middle ? kKindBaseCircle : 1 + i % 22;
    r.itsAncestor.number = top ? 0 : middle ? 1 + k / 100 * 100 : 1 + k / 10 * 10;
    if (i + 1 < kRecords) r.itsNextDrawn.number = i + 1;
    r.Width = 10 + i % 50;
    r.Freq = 3 + i % 7;
  }
  return out;
}

const std::vector<ElementTransferRecord>& Records() {
  static const std::vector<ElementTransferRecord> records = MakeRecords();
  return records;
}

double BuildAlone() {
  const Clock::time_point t0 = Clock::now();
  std::unique_ptr<XElement> layer(
      CreateElementsFromRecords(nullptr, Records(), {}, {}, false, false, kResultFirstElement, nullptr, nullptr));
  const Clock::time_point t1 = Clock::now();
  benchmark::DoNotOptimize(layer.get());
  return Seconds(t0, t1);
}

// A document with a small layer and the big one, the big one deleted; the
// seconds of taking the deletion back and of doing it again.
void UndoRedo(double* undo, double* redo) {
  auto doc = std::make_unique<XDoc>();
  auto* small = new XGodFather();
  small->SetDocument(doc.get());
  doc->itsLayers->Append(small);
  auto* big = static_cast<XGodFather*>(
      CreateElementsFromRecords(doc.get(), Records(), {}, {}, false, false, kResultFirstElement, nullptr, nullptr));
  doc->itsLayers->Append(big);
  doc->SetCurrentLayer(big);
  doc->DeleteCurrentLayer();
  const Clock::time_point t0 = Clock::now();
  doc->Undo();
  const Clock::time_point t1 = Clock::now();
  doc->Redo();
  const Clock::time_point t2 = Clock::now();
  *undo = Seconds(t0, t1);
  *redo = Seconds(t1, t2);
  if (doc->itsLayers->GetCount() != 1) *undo = *redo = -1;
}

void StructuralUndoRatios(benchmark::State& state) {
  BenchWorld world;
  Records();
  std::vector<double> undoRatio, redoRatio, undoMs, redoMs, buildMs;
  for (auto _ : state) {
    double undo = 0, redo = 0;
    UndoRedo(&undo, &redo);
    if (undo < 0) {
      state.SkipWithError("the layer did not come and go");
      return;
    }
    const double build = BuildAlone();
    undoMs.push_back(undo * 1e3);
    redoMs.push_back(redo * 1e3);
    buildMs.push_back(build * 1e3);
    undoRatio.push_back(undo / build);
    redoRatio.push_back(redo / build);
  }
  state.counters["undo_ms"] = benchsupport::Median(undoMs);
  state.counters["redo_ms"] = benchsupport::Median(redoMs);
  state.counters["build_ms"] = benchsupport::Median(buildMs);
  state.counters["undo_over_build"] = benchsupport::Median(undoRatio);
  state.counters["redo_over_build"] = benchsupport::Median(redoRatio);
}

}  // namespace

BENCHMARK(StructuralUndoRatios)->Iterations(5)->Unit(benchmark::kMillisecond);
