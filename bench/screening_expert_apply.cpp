// One parameter change of the screening expert on a 2000 x 2000 image, from
// the expert's 9600 to the synced dot count: the expert's core forwards the
// change, the stand-in inspector applies the core into its working copy and
// commits it into the element, the element's recalculation runs the
// screening pass (sampling on every processor), the working copy takes the
// element's dots and count back and the expert shows the count. Beside it
// RunScreeningPass called directly with the same grid, cell factor and
// threads on the same element (the anchor; the same dots). Goal: the change
// within 1.1 x the anchor, read from the "ratio" counter against "goal".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "elements/Element.h"
#include "foundation/PtrArray.h"
#include "geometry/BoundsRect.h"
#include "images/GraySteps.h"
#include "images/ImageCommon.h"
#include "images/ScreenObject.h"
#include "inspector/InspectorCommands.h"
#include "tools/ScreeningExpertCore.h"
#include "tools/ScreeningExpertModel.h"

namespace {

constexpr int64_t kSide = 2000;
constexpr double kCellSize = 8;  // 2000 / 8 x 4 = 1000 samples a side

class BenchLayer : public XElement {
 public:
  bool IsLayer() const override { return true; }
  bool IsLayerLocked() const override { return false; }
};

uint8_t PixelDensity(int64_t row, int64_t column) {
  return static_cast<uint8_t>(std::lround(255 * (0.5 + 0.45 * std::sin(0.004 * static_cast<double>(row)) *
                                                          std::cos(0.006 * static_cast<double>(column)))));
}

struct World {
  BenchLayer layer;
  XScreenObject* screen = nullptr;
  XScreenObject working;
  World() {
    auto* image = new XImageCommon();
    image->AttachToAncestor(&layer, nullptr);
    auto* gray = new XImage_GraySRStep(kSide, kSide, 1, false, 0, 0, 1);
    for (int64_t r = 0; r < kSide; ++r)
      for (int64_t c = 0; c < kSide; ++c) static_cast<uint8_t*>(gray->gray)[r * gray->grayRowBytes + c] = PixelDensity(r, c);
    image->graySteps = new CPtrArray<XImage_GraySRStep>(10, false);
    image->graySteps->Append(gray);
    image->stepRect = xBoundsRect{0, 0, kSide, kSide};
    image->clipRect = image->stepRect;
    screen = new XScreenObject();
    screen->AttachToAncestor(&layer, nullptr);
    screen->Width = screen->originalWidth = kSide;
    screen->Height = screen->originalHeight = kSide;
    screen->CenterX = screen->CenterY = kSide / 2.0;
    screen->Screen_CellSize = kCellSize;
    screen->ScreenSpread = 2;
    screen->Screen_DitherType = 4;
    screen->itsDotTypes[0]->Size_Start = 0;
    screen->itsDotTypes[0]->Size_End = kCellSize;
    working.CopyParametersFrom(screen, 0);
  }
};

World& TheWorld() {
  static World world;
  return world;
}

double gAnchorSeconds = 0;

void BM_DirectPass(benchmark::State& state) {
  World& w = TheWorld();
  int64_t columns = 0, rows = 0;
  ChooseScreenPassGrid(w.screen->Width, w.screen->Height, w.screen->Screen_CellSize, &columns, &rows);
  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.screen->DeleteSplines(false);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(
        w.screen->RunScreeningPass(columns, rows, kScreenSamplesPerCell, nullptr, kScreenDotPathMode));
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++n;
  }
  gAnchorSeconds = n > 0 ? total / double(n) : 0;
  state.counters["dots"] = static_cast<double>(w.screen->itsDots.size());
}
BENCHMARK(BM_DirectPass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ExpertChangeToSyncedCount(benchmark::State& state) {
  World& w = TheWorld();
  bool flip = false;
  screening::ScreeningExpertCore* core = nullptr;
  // The stand-in inspector: the apply into the working copy, the commit
  // into the element with its recalculation, the sync of the copy.
  screening::ScreeningExpertCore expert(
      [&](CommandNumber) {
        core->ApplyToScreenObject(&w.working);
        w.screen->CopyParametersFrom(&w.working, 0);
        w.screen->MarkForRecalc();
        w.screen->UpdateIfNeeded(false);
        w.working.CopyScreenParametersFrom(w.screen);
        return true;
      },
      nullptr);
  core = &expert;
  expert.EnableControls();
  expert.ShowScreenObject(&w.working);
  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    // The one change: the first dot type's end size, a hair either way
    // (the same grid, a fresh pass).
    flip = !flip;
    expert.Rows()[0].endSize = kCellSize + (flip ? 1e-6 : 0);
    const auto t0 = std::chrono::steady_clock::now();
    expert.DoCommand(screening::kCmdDotTypesChanged);
    expert.ShowDotCount(&w.working);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++n;
  }
  const double mean = n > 0 ? total / double(n) : 0;
  state.counters["dots"] = static_cast<double>(w.screen->itsDots.size());
  state.counters["emitted"] = static_cast<double>(expert.GetShownDotCount());
  state.counters["ratio"] = gAnchorSeconds > 0 ? mean / gAnchorSeconds : 0;
  state.counters["goal"] = 1.1;
}
BENCHMARK(BM_ExpertChangeToSyncedCount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
