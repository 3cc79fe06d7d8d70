// Speed of a setka series on worker copies: a rosette of Freq 200 (1,600
// segments per state) with one setka of Num 200 (201 states, the phase moving
// 1.8 degrees per state), brought up to date by the update pass with one
// worker thread (the anchor: every state on the calling thread) and with one
// worker per processor. Wall-clock time; the ratio of the two is the speed-up.
#include "elements/Setka.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "bench/support/BenchSupport.h"

namespace {

constexpr int32_t kStates = 201;

struct SetkaRosette {
  SetkaRosette() {
    base.reset(new XBase());
    base->SetKindCode(kKindBaseCircle);
    base->Width = 80;
    base->Height = 80;
    curve = new XCurve();
    curve->SetKindCode(kKindCurveCycl);
    curve->Freq = 200;
    curve->RastX = 3;
    curve->RastY = 4;
    curve->itsAncestor = base.get();
    base->itsDependants->Append(curve);
    auto* setka = new GSetka(curve);
    setka->Num = kStates - 1;
    setka->Laws[kSetkaLawPhasaGrad].T = kSetkaLawConstant;
    setka->Laws[kSetkaLawPhasaGrad].Value = 1.8;
    curve->itsSetkas->Append(setka);
  }

  std::unique_ptr<XBase> base;
  XCurve* curve = nullptr;
};

void BM_SetkaSeries(benchmark::State& state) {
  const int32_t machine = GetProcessorCount();
  const int32_t threads = state.range(0) == 0 ? machine : static_cast<int32_t>(state.range(0));
  SetProcessorCountOverride(threads);
  SetkaRosette rosette;
  int64_t segments = 0;
  for (auto _ : state) {
    rosette.curve->MarkForRecalc();
    if (rosette.curve->UpdateIfNeeded(false) != 0 || rosette.curve->GetSplineCount() != kStates) {
      state.SkipWithError("the series did not complete");
      break;
    }
    segments += static_cast<int64_t>(kStates) * 1600;
  }
  SetProcessorCountOverride(0);
  rosette.curve->DeleteSplines(false);
  state.counters["threads"] = threads;
  state.counters["processors"] = machine;
  state.counters["segments"] = benchmark::Counter(static_cast<double>(segments), benchmark::Counter::kIsRate);
}
// 1: the anchor, every state on the calling thread; 2, 4 and 8 workers; 0:
// one worker per processor.
BENCHMARK(BM_SetkaSeries)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The speed-up on n workers: the series on n workers and on one in turn on
// every pass, so that a machine whose load changes weighs on both alike; the
// median of the time on one over the time on n, and that per worker.
void BM_SetkaSpeedUp(benchmark::State& state) {
  const int32_t threads = static_cast<int32_t>(state.range(0));
  SetkaRosette rosette;
  bool complete = true;
  auto series = [&](int32_t workers) {
    SetProcessorCountOverride(workers);
    rosette.curve->MarkForRecalc();
    if (rosette.curve->UpdateIfNeeded(false) != 0 || rosette.curve->GetSplineCount() != kStates) complete = false;
  };
  const double ratio = benchsupport::MedianRatio(state, [&] { series(threads); }, [&] { series(1); });
  SetProcessorCountOverride(0);
  rosette.curve->DeleteSplines(false);
  if (!complete || ratio <= 0) {
    state.SkipWithError("the series did not complete");
    return;
  }
  state.counters["threads"] = threads;
  state.counters["speed-up"] = 1 / ratio;
  state.counters["per-worker"] = 1 / ratio / threads;
}
BENCHMARK(BM_SetkaSpeedUp)->Arg(2)->Arg(4)->Arg(8)->Iterations(21)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
