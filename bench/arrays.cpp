// List walks as the whole program does them: for i from 1 to GetCount,
// FetchItem of item i, over a 100,000-item array, plain and thread-safe.
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/PtrArray.h"

namespace {

constexpr int32_t kItems = 100000;

std::vector<int>& Storage() {
  static std::vector<int> storage(kItems);
  return storage;
}

void FillArray(CVoidPtrArray& array) {
  for (int32_t i = 0; i < kItems; ++i) array.Append(&Storage()[size_t(i)]);
}

void BM_FetchItemWalk(benchmark::State& state) {
  CVoidPtrArray array(10, state.range(0) != 0);
  FillArray(array);
  for (auto _ : state) {
    void* item = nullptr;
    for (int32_t i = 1; i <= array.GetCount(); ++i) {
      array.FetchItem(&item, i);
      benchmark::DoNotOptimize(item);
    }
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_FetchItemWalk)->ArgName("threadSafe")->Arg(0)->Arg(1);

void BM_GetCount(benchmark::State& state) {
  CVoidPtrArray array(10, state.range(0) != 0);
  FillArray(array);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 0; i < kItems; ++i) {
      sum += array.GetCount();
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_GetCount)->ArgName("threadSafe")->Arg(0)->Arg(1);

}  // namespace
