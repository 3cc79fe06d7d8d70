// Number texts: formatting and parsing a million values, as a document or
// settings file of that many numbers does.
#include "foundation/Numbers.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kValues = 1'000'000;

std::vector<double> Values() {
  std::vector<double> v(kValues);
  uint64_t s = 88172645463325252ull;
  for (double& x : v) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    // Magnitudes from 1e-4 to 1e4 and both signs, like coordinates and angles.
    const double unit = static_cast<double>(s >> 11) / 9007199254740992.0;
    x = (unit - 0.5) * 20000.0 * unit * unit;
  }
  return v;
}

void BM_FormatNumberPStr(benchmark::State& state) {
  const std::vector<double> values = Values();
  const int32_t decimals = static_cast<int32_t>(state.range(0));
  unsigned char out[256];
  for (auto _ : state) {
    for (double x : values) {
      FormatNumberPStr(out, decimals, false, x);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_FormatNumberPStr)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_CStrToNumber(benchmark::State& state) {
  const std::vector<double> values = Values();
  // Each text fits a 32-byte slot (at most 5 digits, a sign and 10 decimals).
  constexpr size_t kSlot = 32;
  std::vector<char> texts(kValues * kSlot);
  char text[kNumberTextSize];
  for (int i = 0; i < kValues; ++i) {
    FormatNumberCStr(text, 10, false, values[i]);
    std::memcpy(&texts[i * kSlot], text, std::strlen(text) + 1);
  }
  std::vector<char> work(texts.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(work.data(), texts.data(), texts.size());  // parsing rewrites its buffer
    state.ResumeTiming();
    double sum = 0;
    for (int i = 0; i < kValues; ++i) {
      double v = 0;
      if (CStrToNumber(&work[i * kSlot], &v)) sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_CStrToNumber)->Unit(benchmark::kMillisecond);

}  // namespace
