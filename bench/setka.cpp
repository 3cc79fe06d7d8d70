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
// 1: the anchor, every state on the calling thread; 2 and 4 workers; 0: one
// worker per processor.
BENCHMARK(BM_SetkaSeries)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
