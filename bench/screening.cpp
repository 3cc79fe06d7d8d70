// The screening pass on an 8000 x 8000 grid, one sample per pixel.
//
// - Weights: the integer cell grid filled in row jobs with one worker and with
//   every processor of the machine, beside a plain single-threaded loop over
//   the same samples (the anchor; goal: the pool ahead by 0.6 x the
//   processor count, read from the "ratio" and "goal" counters), into a
//   fresh grid as a pass's rebuilds fill one, and a memory-bandwidth pass
//   reading the samples and writing the weights with one worker and with
//   every processor (the ceiling).
// - Sampling and weights: the screen object's sampling of an 8000 x 8000
//   image below it and the weights of those samples, with one worker and
//   every processor, beside a plain single-threaded box-window sampler of the
//   same pixels making the same tones and weights (the anchor; goal: ahead
//   by 0.6 x the processor count, "ratio" against "goal").
// - Relaxation: one round (growth and the move to the centres) at cell size 4,
//   as the pass runs its rounds after the first (the seeds kept packed, the
//   growth's scratch kept) and as its first (packed on the way, a fresh
//   scratch), beside one plain pass over the weight and owner grids on one
//   thread and in row jobs on every processor, as the round runs (goal: at
//   most 10x), and the same taken in turn, round by round, for the ratios;
//   and RelaxSeeds's one round over the seeds themselves.
// - The whole pass with spread 2 and error diffusion, and EmitDots of its dots.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "colour/PaintStyle.h"
#include "elements/Element.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "geometry/BoundsRect.h"
#include "images/GraySteps.h"
#include "images/ImageCommon.h"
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

// The anchor's work: the weights of the samples and their sum by a plain
// loop on one thread, the cell grid's output at cell size 1.
int64_t PlainLoopWeights(const std::vector<double>& samples, const ScreenToneMap& map, int32_t* weights) {
  int64_t sum = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const int32_t w = static_cast<int32_t>(MapToneToWeight(map, samples[i]) * 100000);
    weights[i] = w;
    sum += w;
  }
  return sum;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One worker and every processor of the machine running the bench.
void OneAndEveryProcessor(benchmark::internal::Benchmark* b) {
  b->Arg(1);
  if (GetMachineProcessorCount() > 1) b->Arg(GetMachineProcessorCount());
}

// Times `ours` (with the workers set) once per bench iteration, then the
// anchor as many times (at least 3) in the same process after the workers
// are put back, so that "ratio" (the anchor's median time over ours) is read
// beside "goal" (0.6 x the workers).
template <typename Ours, typename Anchor>
void TimeBesideAnchor(benchmark::State& state, int32_t workers, Ours ours, Anchor anchorPass) {
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ours();
    times.push_back(Seconds(start));
  }
  SetProcessorCountOverride(0);
  std::vector<double> anchor;
  for (size_t i = 0; i < std::max<size_t>(3, times.size()); ++i) {
    const auto start = std::chrono::steady_clock::now();
    anchorPass();
    anchor.push_back(Seconds(start));
  }
  state.counters["processors"] = workers;
  state.counters["anchor_ms"] = Median(anchor) * 1000;
  state.counters["ratio"] = Median(anchor) / Median(times);
  state.counters["goal"] = 0.6 * workers;
}

// The weights at cell size 1 with n workers. The grid is built once before
// the timing, as the anchor's array is made before its timing, so both
// write memory already in place; a first build checks that both give the
// same weights and sum.
void BM_Weights(benchmark::State& state) {
  const int32_t workers = static_cast<int32_t>(state.range(0));
  const auto& samples = Samples();
  const ScreenToneMap map = MakeScreenToneMap(5, 5, 1);
  std::vector<int32_t> plain(samples.size());
  const int64_t plainSum = PlainLoopWeights(samples, map, plain.data());
  SetProcessorCountOverride(workers);
  ScreenCellGrid grid;
  BuildCellGrid(&grid, samples.data(), kSide, kSide, 1, 1, 0, 0, map, 1);
  if (grid.totalWeight != static_cast<double>(plainSum) || grid.weights.size() != plain.size() ||
      !std::equal(plain.begin(), plain.end(), grid.weights.begin())) {
    SetProcessorCountOverride(0);
    state.SkipWithError("the cell grid and the plain loop differ");
    return;
  }
  TimeBesideAnchor(
      state, workers,
      [&] {
        BuildCellGrid(&grid, samples.data(), kSide, kSide, 1, 1, 0, 0, map, 1);
        benchmark::DoNotOptimize(grid.totalWeight);
      },
      [&] { benchmark::DoNotOptimize(PlainLoopWeights(samples, map, plain.data())); });
}
BENCHMARK(BM_Weights)->Apply(OneAndEveryProcessor)->Unit(benchmark::kMillisecond)->UseRealTime();

// As above, into a fresh grid each time, as every rebuild of a pass at a new
// cell size fills one: its pages are touched first by the fill (no goal).
void BM_WeightsFreshGrid(benchmark::State& state) {
  const int32_t workers = static_cast<int32_t>(state.range(0));
  const auto& samples = Samples();
  const ScreenToneMap map = MakeScreenToneMap(5, 5, 1);
  SetProcessorCountOverride(workers);
  for (auto _ : state) {
    auto grid = std::make_unique<ScreenCellGrid>();
    BuildCellGrid(grid.get(), samples.data(), kSide, kSide, 1, 1, 0, 0, map, 1);
    benchmark::DoNotOptimize(grid->totalWeight);
    state.PauseTiming();
    grid.reset();
    state.ResumeTiming();
  }
  SetProcessorCountOverride(0);
  state.counters["processors"] = workers;
}
BENCHMARK(BM_WeightsFreshGrid)->Apply(OneAndEveryProcessor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: the same weights by a plain loop on one thread.
void BM_WeightsPlainLoop(benchmark::State& state) {
  const auto& samples = Samples();
  const ScreenToneMap map = MakeScreenToneMap(5, 5, 1);
  std::vector<int32_t> weights(samples.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlainLoopWeights(samples, map, weights.data()));
  }
}
BENCHMARK(BM_WeightsPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Memory bandwidth: read the samples, write an int32 each, in the row jobs
// of the cell grid (one job on the calling thread with one worker): the
// ceiling of the weights with as many workers.
void BM_WeightsBandwidth(benchmark::State& state) {
  const int32_t workers = static_cast<int32_t>(state.range(0));
  const auto& samples = Samples();
  std::vector<int32_t> out(samples.size());
  SetProcessorCountOverride(workers);
  const std::function<void(int64_t, int64_t, int32_t)> body = [&](int64_t first, int64_t end, int32_t) {
    for (size_t i = static_cast<size_t>(first * kSide); i < static_cast<size_t>(end * kSide); ++i)
      out[i] = static_cast<int32_t>(samples[i]);
  };
  for (auto _ : state) {
    RunScreenRowJobs(kSide, 1, body, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  SetProcessorCountOverride(0);
  state.counters["processors"] = workers;
}
BENCHMARK(BM_WeightsBandwidth)->Apply(OneAndEveryProcessor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sampling and weights: the screen object's sampling of an 8000 x 8000
// 8-bit image below it, one sample per pixel, and the cell grid at cell
// size 1 from those samples, with one worker and every processor, beside a
// plain single-threaded box-window sampler of the same pixels that makes the
// same tones and weights (the anchor; goal: ahead by 0.6 x the processor
// count, read from "ratio" and "goal").
class BenchLayer : public XElement {
 public:
  bool IsLayer() const override { return true; }
  bool IsLayerLocked() const override { return false; }
};

uint8_t PixelDensity(int64_t row, int64_t column) {
  return static_cast<uint8_t>(std::lround(255 * (0.5 + 0.45 * std::sin(0.002 * static_cast<double>(row)) *
                                                          std::cos(0.003 * static_cast<double>(column)))));
}

struct SamplingFixture {
  BenchLayer layer;
  XImageCommon* image = nullptr;
  XScreenObject* screen = nullptr;
  const XImage_GraySRStep* step = nullptr;
  SamplingFixture() {
    image = new XImageCommon();
    image->AttachToAncestor(&layer, nullptr);
    auto* gray = new XImage_GraySRStep(kSide, kSide, 1, false, 0, 0, 1);
    for (int64_t r = 0; r < kSide; ++r)
      for (int64_t c = 0; c < kSide; ++c) static_cast<uint8_t*>(gray->gray)[r * gray->grayRowBytes + c] = PixelDensity(r, c);
    image->graySteps = new CPtrArray<XImage_GraySRStep>(10, false);
    image->graySteps->Append(gray);
    image->stepRect = xBoundsRect{0, 0, kSide, kSide};
    image->clipRect = image->stepRect;
    step = gray;
    // The screen over the image, one sample per pixel: sample (i, j) at the
    // document point (j + 0.5, i + 0.5).
    screen = new XScreenObject();
    screen->AttachToAncestor(&layer, nullptr);
    screen->Width = screen->originalWidth = kSide;
    screen->Height = screen->originalHeight = kSide;
    screen->CenterX = screen->CenterY = kSide / 2.0;
  }
  ScreenSampleGrid Sample() const { return screen->SampleImageGrid(kSide, kSide, 1, 1, -kSide / 2.0, -kSide / 2.0); }
};

SamplingFixture& Sampling() {
  static SamplingFixture fixture;
  return fixture;
}

// The anchor: each sample the mean of the 2 x 2 pixel window centred on the
// pixel's centre (its 3 x 3 pixels weighted 1/4, 1/2 and 1 by their
// overlap, as far as they lie in the image), quantised to 1/256 with the
// ends snapped and put through the tone table; then the weight of each.
int64_t PlainBoxWindowSamplesAndWeights(const SamplingFixture& f, const ScreenToneMap& map, double* tones,
                                        int32_t* weights) {
  const uint8_t* pixels = static_cast<const uint8_t*>(f.step->gray);
  const int64_t rowBytes = f.step->grayRowBytes;
  constexpr double q = 1.0 / 256;
  int64_t sum = 0;
  for (int64_t i = 0; i < kSide; ++i) {
    for (int64_t j = 0; j < kSide; ++j) {
      double valueSum = 0;
      for (int64_t r = std::max<int64_t>(0, i - 1); r <= std::min(kSide - 1, i + 1); ++r) {
        const double wy = r == i ? 1 : 0.5;
        for (int64_t c = std::max<int64_t>(0, j - 1); c <= std::min(kSide - 1, j + 1); ++c) {
          const double wx = c == j ? 1 : 0.5;
          valueSum += pixels[r * rowBytes + c] * (wx * wy);
        }
      }
      double v = std::clamp(valueSum / 4, 0.0, 255.0) / 255;
      v = std::ceil(v / q - 0.5) * q;
      if (v < q) v = 0;
      if (v > 1 - q) v = 1;
      const double tone = f.screen->LookupTone(v);
      tones[i * kSide + j] = tone;
      const int32_t w = static_cast<int32_t>(MapToneToWeight(map, tone) * 100000);
      weights[i * kSide + j] = w;
      sum += w;
    }
  }
  return sum;
}

void BM_SamplingAndWeights(benchmark::State& state) {
  const int32_t workers = static_cast<int32_t>(state.range(0));
  const SamplingFixture& f = Sampling();
  const ScreenToneMap map = MakeScreenToneMap(5, 5, 1);
  std::vector<double> plainTones(static_cast<size_t>(kSide * kSide));
  std::vector<int32_t> plainWeights(plainTones.size());
  const int64_t plainSum = PlainBoxWindowSamplesAndWeights(f, map, plainTones.data(), plainWeights.data());
  SetProcessorCountOverride(workers);
  ScreenCellGrid grid;
  {
    const ScreenSampleGrid tones = f.Sample();
    BuildCellGrid(&grid, tones.data(), kSide, kSide, 1, 1, 0, 0, map, 1);
    if (!std::equal(plainTones.begin(), plainTones.end(), tones.begin(), tones.end()) || grid.totalWeight != static_cast<double>(plainSum) ||
        !std::equal(plainWeights.begin(), plainWeights.end(), grid.weights.begin())) {
      SetProcessorCountOverride(0);
      state.SkipWithError("the sampling and the plain box window differ");
      return;
    }
  }
  TimeBesideAnchor(
      state, workers,
      [&] {
        const ScreenSampleGrid tones = f.Sample();
        BuildCellGrid(&grid, tones.data(), kSide, kSide, 1, 1, 0, 0, map, 1);
        benchmark::DoNotOptimize(grid.totalWeight);
      },
      [&] {
        benchmark::DoNotOptimize(PlainBoxWindowSamplesAndWeights(f, map, plainTones.data(), plainWeights.data()));
      });
}
BENCHMARK(BM_SamplingAndWeights)->Apply(OneAndEveryProcessor)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// A round as the pass runs it after its first: the seeds kept packed and the
// growth's scratch kept from the round before (the first round, from the
// seeding, runs untimed before each).
void BM_RelaxationRound(benchmark::State& state) {
  static RoundFixture fixture;
  std::vector<ScreenDotSeed> seeds;
  std::optional<ScreenRelaxation> relaxation;
  for (auto _ : state) {
    state.PauseTiming();
    relaxation.reset();
    seeds = fixture.seeds;
    relaxation.emplace(&seeds);
    relaxation->Round(&fixture.grid);
    state.ResumeTiming();
    relaxation->Round(&fixture.grid);
    benchmark::DoNotOptimize(seeds.data());
  }
  state.counters["dots"] = static_cast<double>(fixture.seeds.size());
}
BENCHMARK(BM_RelaxationRound)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first round of a pass: the seeds packed on the way, a fresh scratch,
// its pages faulted in.
void BM_RelaxationFirstRound(benchmark::State& state) {
  static RoundFixture fixture;
  std::vector<ScreenDotSeed> seeds;
  for (auto _ : state) {
    state.PauseTiming();
    seeds = fixture.seeds;
    state.ResumeTiming();
    ScreenRelaxation relaxation(&seeds);
    relaxation.Round(&fixture.grid);
    benchmark::DoNotOptimize(seeds.data());
  }
  state.counters["dots"] = static_cast<double>(fixture.seeds.size());
}
BENCHMARK(BM_RelaxationFirstRound)->Unit(benchmark::kMillisecond)->UseRealTime();

// One round on its own over seeds from the seeding (RelaxSeeds: the seeds
// read and written whole), the growth's scratch kept.
void BM_RelaxSeedsRound(benchmark::State& state) {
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
BENCHMARK(BM_RelaxSeedsRound)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: one pass over the weight and owner grids, the cells [from, to)
// of it; the sum of their weights.
int64_t GridPassOver(ScreenCellGrid* grid, size_t from, size_t to) {
  int64_t sum = 0;
  for (size_t i = from; i < to; ++i) {
    grid->owners[i] = static_cast<int32_t>(i & 1023);
    sum += grid->weights[i];
  }
  return sum;
}

// The whole pass on every processor: the grid's rows in row jobs, as many as
// a round's passes use, each job's sums into its slot.
struct GridPassOnEveryProcessor {
  ScreenCellGrid* grid;
  std::vector<int64_t> sums = std::vector<int64_t>(ScreenRowJobSlotCount());
  std::function<void(int64_t, int64_t, int32_t)> body = [this](int64_t first, int64_t end, int32_t slot) {
    sums[static_cast<size_t>(slot)] += GridPassOver(grid, static_cast<size_t>(first * grid->columns),
                                                    static_cast<size_t>(end * grid->columns));
  };
  void Run() {
    RunScreenRowJobs(grid->rows, 1, body, nullptr);
    benchmark::DoNotOptimize(sums.data());
  }
};

void BM_RelaxationGridPass(benchmark::State& state) {
  static RoundFixture fixture;
  for (auto _ : state) benchmark::DoNotOptimize(GridPassOver(&fixture.grid, 0, fixture.grid.weights.size()));
}
BENCHMARK(BM_RelaxationGridPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same pass on every processor: the anchor at the round's thread count.
void BM_RelaxationGridPassEveryProcessor(benchmark::State& state) {
  static RoundFixture fixture;
  GridPassOnEveryProcessor pass{&fixture.grid};
  for (auto _ : state) pass.Run();
  state.counters["processors"] = GetProcessorCount();
}
BENCHMARK(BM_RelaxationGridPassEveryProcessor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The round and its anchors taken in turn, each round between one pass on
// one thread just before and one just after (each of those between the
// round and a pass on every processor), so that a stretch of a busy host
// weighs on both sides of a ratio alike: "ratio" is the median over the
// iterations of the round's time over the single-threaded pass's beside it
// (goal: at most 10), "ratio_every_processor" the same over the pass on
// every processor (the round's thread count).
void BM_RelaxationRoundInTurn(benchmark::State& state) {
  static RoundFixture fixture;
  ScreenCellGrid& grid = fixture.grid;
  GridPassOnEveryProcessor onEvery{&grid};
  const auto plainPass = [&] {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(GridPassOver(&grid, 0, grid.weights.size()));
    return Seconds(start);
  };
  const auto everyProcessorPass = [&] {
    const auto start = std::chrono::steady_clock::now();
    onEvery.Run();
    return Seconds(start);
  };
  std::vector<ScreenDotSeed> seeds;
  std::optional<ScreenRelaxation> relaxation;
  std::vector<double> ratios, everyRatios, rounds, passes, passesBefore, passesAfter;
  for (auto _ : state) {
    relaxation.reset();
    seeds = fixture.seeds;
    relaxation.emplace(&seeds);
    relaxation->Round(&grid);
    const double everyBefore = everyProcessorPass();
    const double before = plainPass();
    const auto start = std::chrono::steady_clock::now();
    relaxation->Round(&grid);
    const double round = Seconds(start);
    benchmark::DoNotOptimize(seeds.data());
    const double after = plainPass();
    const double everyAfter = everyProcessorPass();
    state.SetIterationTime(round);
    rounds.push_back(round);
    passes.push_back((before + after) / 2);
    passesBefore.push_back(before);
    passesAfter.push_back(after);
    ratios.push_back(round * 2 / (before + after));
    everyRatios.push_back(round * 2 / (everyBefore + everyAfter));
  }
  state.counters["round_ms"] = Median(rounds) * 1000;
  state.counters["pass_ms"] = Median(passes) * 1000;
  state.counters["round_min_ms"] = *std::min_element(rounds.begin(), rounds.end()) * 1000;
  state.counters["pass_before_ms"] = Median(passesBefore) * 1000;
  state.counters["pass_after_ms"] = Median(passesAfter) * 1000;
  state.counters["pass_min_ms"] = *std::min_element(passes.begin(), passes.end()) * 1000;
  state.counters["ratio"] = Median(ratios);
  state.counters["ratio_every_processor"] = Median(everyRatios);
  state.counters["goal"] = 10;
}
BENCHMARK(BM_RelaxationRoundInTurn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

void BM_WholePassAndEmission(benchmark::State& state) {
  XScreenObject screen;
  screen.itsSampleGrid.assign(Samples().begin(), Samples().end());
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
