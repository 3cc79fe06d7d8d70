// Speed of the guilloche wave formulas: orders 0 to 3 of a frequency-modulated
// Curve-A-D kind, a million evaluations per iteration. The formulas run twice
// for every Bezier piece of every curve, so they must not allocate: every
// allocation of the process is counted and reported per iteration.
#include "elements/Waves.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "elements/Element.h"
#include "elements/Symmetry.h"

namespace {
std::atomic<int64_t> gAllocations{0};
}  // namespace

// Replacing the global allocation functions: the compiler would take the
// free() below for a mismatch with new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr int32_t kEvaluations = 1000000;

void MakeModulatedWave(XElement* e, int32_t kind) {
  e->SetKindCode(kind);
  e->Freq = 7;
  e->PhasaRad = 0.3;
  e->RastX = 0.5;
  e->RastY = 2;
  e->IsFM = 1;
  e->FMpA = 0.8;
  e->FMpF = 3;
  e->FMpPhRad = 0.2;
  e->FMpPhRelativeTo = 1;
}

void BM_WaveOrders0To3(benchmark::State& state) {
  XElement e;
  MakeModulatedWave(&e, static_cast<int32_t>(state.range(0)));
  double out[8];
  double sum = 0;
  const int64_t before = gAllocations.load();
  for (auto _ : state) {
    for (int32_t i = 0; i < kEvaluations; ++i) {
      WaveFormulaCurves(&e, nullptr, 3, out, kSidePlain, nullptr, i * (1.0 / kEvaluations));
      sum += out[7];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(BM_WaveOrders0To3)->Arg(16)->Arg(19)->Unit(benchmark::kMillisecond);

// The same through a mirror and a repeat level, as the curve composition
// calls it.
void BM_WaveWithSymmetry(benchmark::State& state) {
  XElement e;
  MakeModulatedWave(&e, 16);
  e.SymmetryParams.IsSym = 1;
  e.SymmetryParams.SymType = kSymmetryMirror;
  e.SymmetryParams.SymFreq = 6;
  e.SymmetryParams.SymHas_2 = 1;
  e.SymmetryParams.SymType_2 = kSymmetryRepeat;
  e.SymmetryParams.SymFreq_2 = 2;
  double out[8];
  double sum = 0;
  const int64_t before = gAllocations.load();
  for (auto _ : state) {
    for (int32_t i = 0; i < kEvaluations; ++i) {
      e.ApplySymmetry(nullptr, 3, &WaveFormulaCurves, out, kSideStart, i * (1.0 / kEvaluations));
      sum += out[7];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(BM_WaveWithSymmetry)->Unit(benchmark::kMillisecond);

}  // namespace
