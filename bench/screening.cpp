// The screening pass on an 8000 x 8000 grid, one sample per pixel.
//
// - Weights: the integer cell grid filled in row jobs with one worker and with
//   every processor, beside a plain single-threaded loop over the same
//   samples (the anchor; goal: the pool ahead by 0.6 x the processor count)
//   and a memory-bandwidth pass reading the samples and writing the weights.
// - Relaxation: one round (growth and the move to the centres) at cell size 4,
//   with the growth's scratch kept as the pass keeps it and fresh as in a
//   pass's first round, beside one plain pass over the weight and owner grids
//   (goal: at most 10x).
// - The whole pass with spread 2 and error diffusion, and EmitDots of its dots.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "colour/PaintStyle.h"
#include "foundation/Threads.h"
#include "images/ScreenObject.h"
#include "images/ScreenPass.h"

namespace {

constexpr int64_t kSide = 8000;

const std::vector<double>& Samples() {
  static const std::vector<double> samples = [] {
    std::vector<double> s(static_cast<size_t>(kSide * kSide));
    for (int64_t i = 0; i < kSide; ++i)
      for (int64_t j = 0; j < kSide; ++j)
        s[static_cast<size_t>(i * kSide + j)] =
            0.5 + 0.45 * std::sin(0.002 * static_cast<double>(i)) * std::cos(0.003 * static_cast<double>(j));
    return s;
  }();
  return samples;
}

void BM_Weights(benchmark::State& state) {
  SetProcessorCountOverride(static_cast<int32_t>(state.range(0)));
  const auto& samples = Samples();
  const ScreenToneMap map = MakeScreenToneMap(5, 5, 1);
  ScreenCellGrid grid;
  for (auto _ : state) {
    BuildCellGrid(&grid, samples.data(), kSide, kSide, 1, 1, 0, 0, map, 1);
    benchmark::DoNotOptimize(grid.totalWeight);
  }
  SetProcessorCountOverride(0);
  state.counters["processors"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Weights)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: the same weights by a plain loop on one thread.
void BM_WeightsPlainLoop(benchmark::State& state) {
  const auto& samples = Samples();
  const ScreenToneMap map = MakeScreenToneMap(5, 5, 1);
  std::vector<int32_t> weights(static_cast<size_t>(kSide * kSide));
  for (auto _ : state) {
    int64_t sum = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
      const int32_t w = static_cast<int32_t>(MapToneToWeight(map, samples[i]) * 100000);
      weights[i] = w;
      sum += w;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_WeightsPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Memory bandwidth: read the samples, write an int32 each.
void BM_WeightsBandwidth(benchmark::State& state) {
  const auto& samples = Samples();
  std::vector<int32_t> out(static_cast<size_t>(kSide * kSide));
  for (auto _ : state) {
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int32_t>(samples[i]);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_WeightsBandwidth)->Unit(benchmark::kMillisecond)->UseRealTime();

struct RoundFixture {
  ScreenCellGrid grid;
  std::vector<ScreenDotSeed> seeds;
  RoundFixture() {
    BuildCellGrid(&grid, Samples().data(), kSide, kSide, 1, 1, 0, 0, MakeScreenToneMap(0, 0, 1), 4);
    ScreenSeedSettings s;
    s.threshold = 50;
    s.errorDiffusion = 1;
    seeds = SeedScreenDots(&grid, &s);
  }
};

// A round as the pass runs it after the first of a cell size: the growth's
// scratch kept from the round before.
void BM_RelaxationRound(benchmark::State& state) {
  static RoundFixture fixture;
  std::vector<ScreenDotSeed> seeds;
  ScreenGrowthScratch scratch;
  for (auto _ : state) {
    state.PauseTiming();
    seeds = fixture.seeds;
    state.ResumeTiming();
    RelaxSeeds(&fixture.grid, &seeds, &scratch);
    benchmark::DoNotOptimize(seeds.data());
  }
  state.counters["dots"] = static_cast<double>(fixture.seeds.size());
}
BENCHMARK(BM_RelaxationRound)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first round of a pass: a fresh scratch, its pages faulted in.
void BM_RelaxationFirstRound(benchmark::State& state) {
  static RoundFixture fixture;
  std::vector<ScreenDotSeed> seeds;
  for (auto _ : state) {
    state.PauseTiming();
    seeds = fixture.seeds;
    state.ResumeTiming();
    RelaxSeeds(&fixture.grid, &seeds, nullptr);
    benchmark::DoNotOptimize(seeds.data());
  }
  state.counters["dots"] = static_cast<double>(fixture.seeds.size());
}
BENCHMARK(BM_RelaxationFirstRound)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: one pass over the weight and owner grids.
void BM_RelaxationGridPass(benchmark::State& state) {
  static RoundFixture fixture;
  for (auto _ : state) {
    int64_t sum = 0;
    for (size_t i = 0; i < fixture.grid.weights.size(); ++i) {
      fixture.grid.owners[i] = static_cast<int32_t>(i & 1023);
      sum += fixture.grid.weights[i];
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RelaxationGridPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholePassAndEmission(benchmark::State& state) {
  XScreenObject screen;
  screen.itsSampleGrid = Samples();
  screen.itsGridInfo.columns = kSide;
  screen.itsGridInfo.rows = kSide;
  screen.itsGridInfo.cellFactor = 16;
  screen.itsGridInfo.stepX = screen.itsGridInfo.stepY = 0.1;
  screen.itsGridInfo.originX = screen.itsGridInfo.originY = 0;
  screen.ScreenSpread = 2;
  screen.Screen_DitherType = 4;
  for (auto _ : state) {
    screen.ComputeScreen(0, false);
    screen.EmitDots(screen.itsDots.data(), static_cast<int64_t>(screen.itsDots.size()), nullptr,
                    screen.itsPaintStyle, 5);
    state.PauseTiming();
    screen.DeleteSplines(false);
    state.ResumeTiming();
  }
  state.counters["dots"] = static_cast<double>(screen.itsDots.size());
}
BENCHMARK(BM_WholePassAndEmission)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
