// The screening pass without its element: row jobs, tone maps, the cell
// grid, the ring walk and growth, seeding and dithering.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "foundation/Numbers.h"
#include "foundation/Threads.h"
#include "foundation/WorkerPool.h"
#include "host/PageMemory.h"
#include "images/ScreenPass.h"

namespace {

// A processor count for the test's span. With three or more, the growth's
// first rings go on the pool however few the dots, so that every test grown
// on that many workers takes the pooled rings, against the plain walk or the
// rings in turn on fewer.
struct ProcessorCount {
  explicit ProcessorCount(int32_t n) {
    SetProcessorCountOverride(n);
    SetScreenGrowthPoolMinimum(1);
  }
  ~ProcessorCount() {
    SetProcessorCountOverride(0);
    SetScreenGrowthPoolMinimum(0);
  }
};

ScreenCellGrid UniformGrid(int64_t columns, int64_t rows, int32_t weight) {
  ScreenCellGrid g;
  g.size = 1;
  g.columns = columns;
  g.rows = rows;
  g.pitchX = g.pitchY = 1;
  g.weights.assign(static_cast<size_t>(columns * rows), weight);
  g.owners.assign(static_cast<size_t>(columns * rows), 0);
  return g;
}

// ---------------------------------------------------------------------------
// Row jobs and the cell grid

TEST(ScreenRowJobs, OneProcessorRunsOneJobOnTheCallingThread) {
  ProcessorCount one(1);
  const auto caller = std::this_thread::get_id();
  std::thread::id ran;
  int64_t first = -1, end = -1;
  const int32_t jobs = RunScreenRowJobs(
      500, 1,
      [&](int64_t f, int64_t e, int32_t) {
        ran = std::this_thread::get_id();
        first = f;
        end = e;
      },
      nullptr);
  EXPECT_EQ(jobs, 1);
  EXPECT_EQ(ran, caller);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(end, 500);
}

TEST(ScreenRowJobs, TooFewRowsForTheMinimumRunInline) {
  ProcessorCount four(4);
  // 250 / 100 columns -> at least 2 rows a job; 3 rows make one job.
  EXPECT_EQ(ScreenMinRowsPerJob(250, 100), 2);
  const auto caller = std::this_thread::get_id();
  std::thread::id ran;
  EXPECT_EQ(RunScreenRowJobs(3, 2, [&](int64_t, int64_t, int32_t) { ran = std::this_thread::get_id(); }, nullptr), 1);
  EXPECT_EQ(ran, caller);
}

TEST(ScreenRowJobs, RangesCoverEveryRowOnce) {
  ProcessorCount four(4);
  std::vector<int32_t> hits(103, 0);
  bool failed = true;
  const int32_t jobs = RunScreenRowJobs(
      103, 1,
      [&](int64_t f, int64_t e, int32_t) {
        for (int64_t r = f; r < e; ++r) hits[static_cast<size_t>(r)]++;
      },
      &failed);
  EXPECT_EQ(jobs, 4);
  EXPECT_FALSE(failed);
  for (int32_t h : hits) EXPECT_EQ(h, 1);
}

TEST(ScreenRowJobs, AThrowingJobReportsFailure) {
  ProcessorCount four(4);
  bool failed = false;
  RunScreenRowJobs(
      40, 1, [&](int64_t f, int64_t, int32_t) { if (f == 0) throw 1; }, &failed);
  EXPECT_TRUE(failed);
}

// The rows go out in chunks, several to a job: each slot's calls come on one
// thread at increasing rows, and every row comes once. A chunk that throws
// reports failure and leaves the others to run.
TEST(ScreenRowJobs, ChunksGoInRowOrderToOneThreadPerSlot) {
  ProcessorCount four(4);
  struct Call {
    int64_t first, end;
    int32_t slot;
    std::thread::id thread;
  };
  for (const bool throwing : {false, true}) {
    SCOPED_TRACE(throwing ? "a chunk throws" : "no chunk throws");
    std::mutex lock;
    std::vector<Call> calls;
    bool failed = !throwing;
    const int32_t jobs = RunScreenRowJobs(
        1000, 1,
        [&](int64_t f, int64_t e, int32_t slot) {
          {
            std::lock_guard<std::mutex> hold(lock);
            calls.push_back({f, e, slot, std::this_thread::get_id()});
          }
          if (throwing && f <= 500 && 500 < e) throw 1;
        },
        &failed);
    EXPECT_EQ(jobs, 4);
    EXPECT_EQ(failed, throwing);
    EXPECT_GT(calls.size(), size_t(4 * 8));  // far more chunks than jobs
    std::vector<int32_t> hits(1000, 0);
    std::map<int32_t, std::thread::id> threadOf;
    std::map<int32_t, int64_t> lastFirst;
    for (const Call& c : calls) {
      ASSERT_GE(c.slot, 0);
      ASSERT_LT(c.slot, jobs);
      ASSERT_LT(c.first, c.end);
      for (int64_t r = c.first; r < c.end; ++r) hits[static_cast<size_t>(r)]++;
      if (threadOf.count(c.slot) != 0) {
        EXPECT_EQ(threadOf[c.slot], c.thread) << "slot " << c.slot;
        EXPECT_GT(c.first, lastFirst[c.slot]) << "slot " << c.slot;
      }
      threadOf[c.slot] = c.thread;
      lastFirst[c.slot] = c.first;
    }
    for (size_t r = 0; r < hits.size(); ++r) ASSERT_EQ(hits[r], 1) << "row " << r;
  }
}

// Grid blocks from kScreenGridPagedBytes up are mappings of their own,
// aligned to a large page: grown into, copied and shrunk across that size
// they hold what a plain vector holds.
TEST(ScreenGridAllocator, PagedBlocksHoldWhatAPlainVectorHolds) {
  const size_t paged = kScreenGridPagedBytes / sizeof(double);
  ScreenSampleGrid grid;
  std::vector<double> plain;
  for (const size_t n : {size_t{1000}, paged - 1, paged, paged + 12345, size_t{1000}, 3 * paged + 7}) {
    SCOPED_TRACE(n);
    const size_t kept = std::min(n, grid.size());
    grid.resize(n);
    plain.resize(n);
    for (size_t i = kept; i < n; ++i) grid[i] = plain[i] = std::sin(0.001 * static_cast<double>(i));
    if (n >= paged) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(grid.data()) % host::kLargePageBytes, 0u);
    }
    ASSERT_TRUE(std::equal(grid.begin(), grid.end(), plain.begin(), plain.end()));
    const ScreenSampleGrid copy = grid;
    ASSERT_TRUE(std::equal(copy.begin(), copy.end(), plain.begin(), plain.end()));
    grid.shrink_to_fit();
    ASSERT_TRUE(std::equal(grid.begin(), grid.end(), plain.begin(), plain.end()));
  }
  // The page blocks themselves, with large pages asked for and not: zeroed,
  // aligned, writable to the last byte asked for.
  for (const bool large : {true, false})
    for (const size_t bytes : {size_t{1}, host::kLargePageBytes, host::kLargePageBytes + 1, size_t{9} << 20}) {
      SCOPED_TRACE(testing::Message() << bytes << (large ? " large" : " small"));
      auto* block = static_cast<uint8_t*>(host::AllocatePageBlock(bytes, large));
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % host::kLargePageBytes, 0u);
      EXPECT_EQ(block[0], 0);
      EXPECT_EQ(block[bytes - 1], 0);
      block[0] = block[bytes - 1] = 7;
      EXPECT_EQ(block[bytes - 1], 7);
      host::FreePageBlock(block, bytes);
    }
  EXPECT_EQ(host::AllocatePageBlock(0, true), nullptr);
}

// Every form of the tone map (white and black each above 0 or not, and a
// black of -1), at cell size 1 (a row of cells is a row of samples) and 1.5
// (gathered): one worker and eight give the same grid, and every weight is
// the one of MapToneToWeight at the cell's sample, tones outside 0..1, ones
// mapping to exactly 0 or 1, NaN and infinities included, and row lengths
// that leave a tail after the pairs of tones.
TEST(ScreenCellGrid, SameWeightsOnOneAndManyWorkers) {
  struct Map {
    double white, black;
  };
  const Map maps[] = {{10, 5}, {5, 5}, {20, -10}, {-20, 10}, {-20, -10}, {0, 0}, {50, -100}, {-50, -60}};
  const double special[] = {-0.5, -0.0, 0.0, 1.0, 1.5, 0.05, -0.05, 0.95, std::nan(""), INFINITY, -INFINITY};
  for (const int64_t columns : {int64_t{301}, int64_t{300}}) {
    const int64_t rows = 257;
    std::vector<double> samples(static_cast<size_t>(columns * rows));
    for (int64_t i = 0; i < rows; ++i)
      for (int64_t j = 0; j < columns; ++j)
        samples[static_cast<size_t>(i * columns + j)] = std::fmod(0.013 * i + 0.007 * j, 1.0);
    for (size_t k = 0; k < std::size(special); ++k) samples[k * 37] = special[k];
    for (const Map& m : maps) {
      const ScreenToneMap map = MakeScreenToneMap(m.white, m.black, 1);
      for (const double s : {1.0, 1.5}) {
        SCOPED_TRACE(testing::Message() << columns << " columns, map " << m.white << "/" << m.black << ", size " << s);
        ScreenCellGrid a, b;
        {
          ProcessorCount one(1);
          EXPECT_FALSE(BuildCellGrid(&a, samples.data(), columns, rows, 1, 1, 0, 0, map, s));
        }
        {
          ProcessorCount eight(8);
          EXPECT_FALSE(BuildCellGrid(&b, samples.data(), columns, rows, 1, 1, 0, 0, map, s));
        }
        const int64_t cellColumns = static_cast<int64_t>(static_cast<double>(columns) / s);
        const int64_t cellRows = static_cast<int64_t>(static_cast<double>(rows) / s);
        ASSERT_EQ(a.columns, cellColumns);
        ASSERT_EQ(a.rows, cellRows);
        EXPECT_EQ(a.weights, b.weights);
        EXPECT_EQ(a.totalWeight, b.totalWeight);
        // Cell (r, c) samples (truncate(r s), truncate(c s)).
        int64_t total = 0;
        for (int64_t r = 0; r < cellRows; ++r) {
          for (int64_t c = 0; c < cellColumns; ++c) {
            const double tone = samples[static_cast<size_t>(static_cast<int64_t>(r * s) * columns +
                                                            static_cast<int64_t>(c * s))];
            const int32_t weight = static_cast<int32_t>(MapToneToWeight(map, tone) * 100000);
            ASSERT_EQ(a.weights[static_cast<size_t>(r * cellColumns + c)], weight) << r << " " << c << " " << tone;
            total += weight;
          }
        }
        EXPECT_EQ(a.totalWeight, static_cast<double>(total));
      }
    }
  }
}

TEST(ScreenCellGrid, CellLargerThanTheSamplesHasNoCells) {
  std::vector<double> samples(4, 0.5);
  ScreenCellGrid g;
  BuildCellGrid(&g, samples.data(), 2, 2, 1, 1, 0, 0, MakeScreenToneMap(0, 0, 1), 4);
  EXPECT_EQ(g.columns, 0);
  ScreenSeedSettings s;
  EXPECT_TRUE(SeedScreenDots(&g, &s).empty());
  EXPECT_EQ(s.count, 0);
}

// ---------------------------------------------------------------------------
// Tone maps

TEST(ScreenToneMap, WhiteAndBlackSixtyAreSeparated) {
  const ScreenToneMap m = MakeScreenToneMap(60, 60, 1);
  EXPECT_DOUBLE_EQ(m.white, 0.6);
  EXPECT_NEAR(m.black, 0.4 - 0.0001, 1e-12);
  EXPECT_NEAR(m.range, 1 - 0.6 - 0.3999, 1e-12);
}

TEST(ScreenToneMap, FormulasOfEachSignCase) {
  struct Case {
    double white, black, a, weight;
  };
  // Weights by hand from the four formulas.
  const Case cases[] = {
      {20, 10, 0.5, (1 - 0.1 - 0.2) * 0.5 + 0.2},
      {20, -10, 0.5, (1 - 0.2) * 0.5 / 0.9 + 0.2},
      {-20, 10, 0.5, (1 - 0.1) * (0.5 - 0.2) / 0.8},
      {-20, -10, 0.5, (0.5 - 0.2) / (1 - 0.1 - 0.2)},
      {0, 0, 0.37, 0.37},
      {0, 0, 1.5, 1},
  };
  for (const Case& c : cases) {
    const ScreenToneMap m = MakeScreenToneMap(c.white, c.black, 1);
    EXPECT_NEAR(MapToneToWeight(m, c.a), c.weight, 1e-12) << c.white << " " << c.black;
  }
  // The dot tone undoes the weight map inside the range.
  const ScreenToneMap m = MakeScreenToneMap(20, 10, 1);
  EXPECT_NEAR(MapDotTone(m, MapToneToWeight(m, 0.4)), 0.4, 1e-12);
}

TEST(ScreenToneMap, BlackOfMinusOneAndNonFiniteValuesStayFinite) {
  const ScreenToneMap m = MakeScreenToneMap(50, -100, 1);
  EXPECT_DOUBLE_EQ(m.black, -1);
  for (double a : {0.0, 0.3, 1.0}) {
    const double v = MapToneToWeight(m, a);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 1);
  }
  const ScreenToneMap n = MakeScreenToneMap(std::nan(""), INFINITY, 1);
  EXPECT_EQ(n.white, 0);
  EXPECT_EQ(n.black, 0);
  EXPECT_EQ(MapToneToWeight(n, std::nan("")), 0);
}

// ---------------------------------------------------------------------------
// Matrices and kernels

int32_t IndependentBayer(int32_t n, int32_t i, int32_t j) {
  static const int32_t d[2][2] = {{0, 2}, {3, 1}};
  int32_t bits = 0;
  while ((1 << bits) < n) ++bits;
  int32_t value = 0, scale = 1;
  for (int32_t l = 0; l < bits; ++l) {
    const int32_t bi = (i >> (bits - 1 - l)) & 1;
    const int32_t bj = (j >> (bits - 1 - l)) & 1;
    value += d[bi][bj] * scale;
    scale *= 4;
  }
  return value;
}

TEST(ScreenDither, BayerMatrices) {
  const double m4[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
  const std::vector<double> four = MakeBayerMatrix(4);
  ASSERT_EQ(four.size(), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(four[static_cast<size_t>(i)], m4[i]);
  const std::vector<double> sixteen = MakeBayerMatrix(16);
  ASSERT_EQ(sixteen.size(), 256u);
  std::set<double> seen;
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j) {
      EXPECT_EQ(sixteen[static_cast<size_t>(i * 16 + j)], IndependentBayer(16, i, j)) << i << "," << j;
      seen.insert(sixteen[static_cast<size_t>(i * 16 + j)]);
    }
  EXPECT_EQ(seen.size(), 256u);
}

TEST(ScreenDither, KernelTwelveAndKernelEight) {
  std::vector<int32_t> errors(3 * 10, 0);
  ErrorDiffusionKernel k12 = GetErrorDiffusionKernel(12);
  ErrorDiffusionState state{10, 3, &errors, &k12};
  DiffuseError(1600, 5, 0, false, &state);
  EXPECT_EQ(errors[1 * 10 + 4], 200);  // 2/16 one line on, one back
  EXPECT_EQ(errors[0 * 10 + 6], 400);
  ErrorDiffusionKernel k8 = GetErrorDiffusionKernel(8);
  std::fill(errors.begin(), errors.end(), 0);
  state.kernel = &k8;
  DiffuseError(800, 5, 0, false, &state);
  int64_t total = 0;
  for (int32_t e : errors) total += e;
  EXPECT_EQ(total, 900);  // 9/8 of the error
  // Numbers outside 2..13 take the first kernel.
  EXPECT_EQ(GetErrorDiffusionKernel(0).divisor, 16);
  EXPECT_EQ(GetErrorDiffusionKernel(14).entries.size(), 4u);
  EXPECT_EQ(GetErrorDiffusionKernel(13).divisor, 200);
}

TEST(ScreenDither, EntriesLeavingTheLineOrPastTheLastAreDropped) {
  ErrorDiffusionKernel k = GetErrorDiffusionKernel(1);
  std::vector<int32_t> errors(2 * 4, 0);
  ErrorDiffusionState state{4, 2, &errors, &k};
  // At the line's first point (1,-1) leaves the line.
  DiffuseError(1600, 0, 0, false, &state);
  EXPECT_EQ(errors, (std::vector<int32_t>{0, 700, 0, 0, 500, 100, 0, 0}));
  // At its last point (0,+1) and (1,+1) leave it.
  std::fill(errors.begin(), errors.end(), 0);
  DiffuseError(1600, 3, 0, false, &state);
  EXPECT_EQ(errors, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 300, 500}));
  // On the last line nothing goes down; a reversed line mirrors.
  std::fill(errors.begin(), errors.end(), 0);
  DiffuseError(1600, 2, 1, true, &state);
  EXPECT_EQ(errors, (std::vector<int32_t>{0, 0, 0, 0, 0, 700, 0, 0}));
  // No kernel entries or no error values: nothing.
  ErrorDiffusionKernel empty;
  empty.entries.clear();
  state.kernel = &empty;
  DiffuseError(1600, 1, 0, false, &state);
}

// ---------------------------------------------------------------------------
// Seeding

TEST(ScreenSeeding, SeededRandomRepeatsSystemRandomDoesNot) {
  const ScreenCellGrid g = UniformGrid(30, 30, 50000);
  auto run = [&](int32_t seedType, double seed) {
    ScreenSeedSettings s;
    s.ditherType = 2;
    s.random = true;
    s.seed = seed;
    s.seedType = seedType;
    std::vector<std::pair<int64_t, int64_t>> cells;
    for (const ScreenDotSeed& d : SeedScreenDots(&g, &s)) cells.emplace_back(d.ix, d.iy);
    return cells;
  };
  const auto a = run(1, 42), b = run(1, 42), c = run(1, 43);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_GT(a.size(), 300u);
  EXPECT_LT(a.size(), 600u);
  EXPECT_NE(run(0, 42), run(0, 42));
}

TEST(ScreenSeeding, ThresholdZeroWithAndWithoutRemoveWhite) {
  ScreenCellGrid g = UniformGrid(6, 4, 0);
  g.weights[3] = 10;
  g.weights[7] = 100000;
  ScreenSeedSettings s;
  EXPECT_EQ(SeedScreenDots(&g, &s).size(), 24u);
  EXPECT_EQ(s.count, 24);
  s.dropEmpty = true;
  EXPECT_EQ(SeedScreenDots(&g, &s).size(), 2u);
}

TEST(ScreenSeeding, SquareLatticeSeedsAtCellCentresAndLineDirection) {
  const ScreenCellGrid g = UniformGrid(5, 3, 100000);
  ScreenSeedSettings s;
  const auto seeds = SeedScreenDots(&g, &s);
  ASSERT_EQ(seeds.size(), 15u);
  for (const ScreenDotSeed& d : seeds) {
    EXPECT_DOUBLE_EQ(d.x, d.ix + 0.5);
    EXPECT_DOUBLE_EQ(d.y, d.iy + 0.5);
    EXPECT_EQ(d.column, d.ix);  // lines along X
    EXPECT_EQ(d.line, d.iy);
  }
  // Switch C on (hundreds digit 0): the last line is visited first.
  EXPECT_EQ(seeds.front().iy, 2);
  EXPECT_EQ(seeds.front().id, 1);
  // Thousands digit set: lines run along Y, the point index counts rows.
  SetScanSwitches(&s, 1000);
  EXPECT_FALSE(s.switchD);
  for (const ScreenDotSeed& d : SeedScreenDots(&g, &s)) {
    EXPECT_EQ(d.column, d.iy);
    EXPECT_EQ(d.line, d.ix);
  }
  // Units digit 1, tens 0: even lines reversed.
  SetScanSwitches(&s, 100);  // C off: lines in order
  s.switchA = true;
  const auto r = SeedScreenDots(&g, &s);
  EXPECT_EQ(r[0].ix, 4);
  EXPECT_EQ(r[5].ix, 0);
}

TEST(ScreenSeeding, CapCutsToWholeLines) {
  const ScreenCellGrid g = UniformGrid(4, 5, 100000);
  ScreenSeedSettings s;
  s.candidateCap = 10;  // 10 / 4 points per line -> 2 lines
  const auto seeds = SeedScreenDots(&g, &s);
  ASSERT_EQ(seeds.size(), 8u);
  std::map<int64_t, int> perLine;
  for (const ScreenDotSeed& d : seeds) perLine[d.line]++;
  EXPECT_EQ(perLine.size(), 2u);
  for (const auto& [line, n] : perLine) EXPECT_EQ(n, 4);
}

TEST(ScreenSeeding, CirclesAndSpiralsSkipTheFirstTwoPositions) {
  const ScreenCellGrid g = UniformGrid(21, 21, 100000);
  for (int32_t type : {3, 4}) {
    ScreenSeedSettings s;
    s.gridType = type;
    const auto seeds = SeedScreenDots(&g, &s);
    ASSERT_FALSE(seeds.empty());
    for (const ScreenDotSeed& d : seeds) {
      EXPECT_GE(d.column, 2);
      if (type == 3) {
        EXPECT_NE(d.line, 0);  // ring 0 has a single position
      }
    }
  }
  // Ring k of the circles holds trunc(2 pi k) positions: ring 3 offers 18 - 2.
  ScreenSeedSettings s;
  s.gridType = 3;
  int ring3 = 0;
  for (const ScreenDotSeed& d : SeedScreenDots(&g, &s)) {
    if (d.line == 3) {
      ++ring3;
      EXPECT_NEAR(d.radius, 3, 1e-12);
    }
  }
  EXPECT_EQ(ring3, 16);
}

TEST(ScreenSeeding, OrderedMatrixThresholds) {
  // Weight 50% against the 2x2 matrix: thresholds 20000, 60000, 80000, 40000.
  const ScreenCellGrid g = UniformGrid(2, 2, 50000);
  ScreenSeedSettings s;
  s.ditherType = 3;
  s.orderedMatrix = 1;
  s.threshold = 50;
  s.switchC = false;
  const auto seeds = SeedScreenDots(&g, &s);
  ASSERT_EQ(seeds.size(), 2u);
  EXPECT_EQ(seeds[0].ix, 0);
  EXPECT_EQ(seeds[0].iy, 0);
  EXPECT_EQ(seeds[1].ix, 1);
  EXPECT_EQ(seeds[1].iy, 1);
}

TEST(ScreenSeeding, ErrorDiffusionPlacesTheAverage) {
  const ScreenCellGrid g = UniformGrid(40, 40, 25000);
  ScreenSeedSettings s;
  s.errorDiffusion = 1;
  s.threshold = 50;
  const auto seeds = SeedScreenDots(&g, &s);
  EXPECT_NEAR(static_cast<double>(seeds.size()), 400, 25);
}

// ---------------------------------------------------------------------------
// The ring walk and growth

TEST(ScreenGrowth, RingWalkAgainstMidpointCircle) {
  using W = std::vector<std::pair<int64_t, int64_t>>;
  EXPECT_EQ(RingWalk(1), (W{{0, 1}, {0, 0}, {1, 0}}));
  EXPECT_EQ(RingWalk(2), (W{{0, 2}, {1, 2}, {1, 1}, {2, 1}}));
  EXPECT_EQ(RingWalk(3), (W{{0, 3}, {1, 3}, {1, 2}, {2, 2}}));
  EXPECT_EQ(RingWalk(4), (W{{0, 4}, {1, 4}, {1, 3}, {2, 3}, {2, 2}, {3, 2}}));
  EXPECT_EQ(RingWalk(5), (W{{0, 5}, {1, 5}, {2, 5}, {2, 4}, {3, 4}, {3, 3}, {4, 3}}));
}

TEST(ScreenGrowth, OneSeedTakesTheWholeGrid) {
  ScreenCellGrid g = UniformGrid(9, 7, 1000);
  std::vector<ScreenDotSeed> seeds(1);
  seeds[0].id = 1;
  seeds[0].x = 4.2;
  seeds[0].y = 3;
  seeds[0].ix = 4;
  seeds[0].iy = 3;
  GrowRegions(&g, &seeds);
  for (int32_t o : g.owners) EXPECT_EQ(o, 1);
  EXPECT_EQ(seeds[0].sumW, 63 * 1000);
}

TEST(ScreenGrowth, EachRoundMovesDotsToTheCentroidOfTheirCells) {
  ScreenCellGrid g = UniformGrid(40, 30, 0);
  for (int64_t i = 0; i < 30; ++i)
    for (int64_t j = 0; j < 40; ++j) g.weights[static_cast<size_t>(i * 40 + j)] = static_cast<int32_t>(1000 + 97 * j + 13 * i * i);
  ScreenSeedSettings s;
  s.threshold = 0;
  std::vector<ScreenDotSeed> seeds;
  // A sparse set of seeds.
  for (const ScreenDotSeed& d : SeedScreenDots(&g, &s)) {
    if (d.ix % 7 == 3 && d.iy % 6 == 2) seeds.push_back(d);
  }
  for (size_t k = 0; k < seeds.size(); ++k) seeds[k].id = static_cast<int32_t>(k + 1);
  ASSERT_GT(seeds.size(), 10u);
  for (int round = 0; round < 3; ++round) {
    GrowRegions(&g, &seeds);
    std::map<int32_t, std::array<int64_t, 3>> sums;
    for (int64_t i = 0; i < 30; ++i)
      for (int64_t j = 0; j < 40; ++j) {
        const int32_t o = g.owners[static_cast<size_t>(i * 40 + j)];
        if (o == 0) continue;
        const int64_t w = g.weights[static_cast<size_t>(i * 40 + j)];
        auto& s3 = sums[o];
        s3[0] += j * w;
        s3[1] += i * w;
        s3[2] += w;
      }
    MoveSeedsToCentres(&seeds);
    for (const ScreenDotSeed& d : seeds) {
      const auto& s3 = sums[d.id];
      ASSERT_GT(s3[2], 0);
      EXPECT_NEAR(d.x, double(s3[0]) / double(s3[2]), 1e-9);
      EXPECT_NEAR(d.y, double(s3[1]) / double(s3[2]), 1e-9);
    }
  }
}

// The growth written out plainly from its rules, cell by cell: every ring
// walks the midpoint circle and claims the symmetric cells in octant order,
// checking the grid's bounds at every cell. The pass may find the same
// claims faster, but never different ones.
int64_t ReferenceGrowth(ScreenCellGrid* g, std::vector<ScreenDotSeed>* seeds) {
  std::fill(g->owners.begin(), g->owners.end(), 0);
  int64_t claims = 0;
  auto ownerAt = [&](int64_t x, int64_t y) -> int32_t {
    if (x < 0 || y < 0 || x >= g->columns || y >= g->rows) return -1;
    return g->owners[static_cast<size_t>(y * g->columns + x)];
  };
  auto tryClaim = [&](ScreenDotSeed& d, int32_t o, int64_t x, int64_t y) {
    const int32_t owner = ownerAt(x, y);
    if (owner == d.id) return;
    if (owner != 0) {
      d.freeGrowth = 0;
      d.octantFree[o] = 0;
      return;
    }
    const size_t at = static_cast<size_t>(y * g->columns + x);
    g->owners[at] = d.id;
    const int64_t w = g->weights[at];
    d.sumX += x * w;
    d.sumY += y * w;
    d.sumW += w;
    d.minX = d.minX < 0 ? x : std::min(d.minX, x);
    d.maxX = d.maxX < 0 ? x : std::max(d.maxX, x);
    d.minY = d.minY < 0 ? y : std::min(d.minY, y);
    d.maxY = d.maxY < 0 ? y : std::max(d.maxY, y);
    d.nextDone = 0;
    d.nextClosed[o] = 0;
    ++claims;
  };
  auto spread = [&](ScreenDotSeed& d, int64_t x, int64_t y) {
    for (int32_t o = 0; o < 8; ++o) {
      if (x == 0 && (o == 1 || o == 3 || o == 7)) continue;
      if (d.closed[o]) continue;
      int64_t dx, dy;
      if (!d.freeGrowth && !d.octantFree[o]) {
        OctantToCell(o, x, y - 1, &dx, &dy);
        bool connected = ownerAt(d.ix + dx, d.iy + dy) == d.id;
        if (!connected && x != 0) {
          OctantToCell(o, x - 1, y - 1, &dx, &dy);
          connected = ownerAt(d.ix + dx, d.iy + dy) == d.id;
        }
        if (!connected) continue;
      }
      OctantToCell(o, x, y, &dx, &dy);
      tryClaim(d, o, d.ix + dx, d.iy + dy);
    }
  };
  std::vector<ScreenDotSeed*> active;
  for (ScreenDotSeed& d : *seeds) active.push_back(&d);
  int64_t r = 0;
  for (; !active.empty(); ++r) {
    claims = 0;
    std::vector<ScreenDotSeed*> still;
    for (ScreenDotSeed* d : active) {
      if (d->done) continue;
      if (r >= 4) {
        d->nextDone = 1;
        for (uint8_t& c : d->nextClosed) c = 1;
      }
      if (r == 0) {
        tryClaim(*d, 0, d->ix, d->iy);
      } else {
        spread(*d, 0, r);
        int64_t dd = 3 - 2 * r, y = r;
        for (int64_t x = 0; y > x; ++x) {
          if (dd > 0) {
            --y;
            dd += 4 * (x - y) + 10;
            spread(*d, x, y);
          } else {
            dd += 4 * x + 6;
          }
          spread(*d, x + 1, y);
        }
      }
      if (r >= 4) {
        d->done = d->nextDone;
        for (int i = 0; i < 8; ++i) d->closed[i] = d->nextClosed[i];
      }
      if (!d->done) still.push_back(d);
    }
    active.swap(still);
    if (claims == 0) {
      ++r;
      break;
    }
  }
  return r;
}

void ExpectSameSeeds(const std::vector<ScreenDotSeed>& a, const std::vector<ScreenDotSeed>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(a[k].sumX, b[k].sumX);
    EXPECT_EQ(a[k].sumY, b[k].sumY);
    EXPECT_EQ(a[k].sumW, b[k].sumW);
    const std::array<int64_t, 4> boxA{a[k].minX, a[k].maxX, a[k].minY, a[k].maxY};
    const std::array<int64_t, 4> boxB{b[k].minX, b[k].maxX, b[k].minY, b[k].maxY};
    EXPECT_EQ(boxA, boxB);
    EXPECT_EQ(a[k].done, b[k].done);
    EXPECT_EQ(a[k].freeGrowth, b[k].freeGrowth);
    for (int o = 0; o < 8; ++o) {
      EXPECT_EQ(a[k].closed[o], b[k].closed[o]);
      EXPECT_EQ(a[k].nextClosed[o], b[k].nextClosed[o]);
      EXPECT_EQ(a[k].octantFree[o], b[k].octantFree[o]);
    }
  }
}

// Dense and sparse dots, dots on the edges, rings wider than any table and
// rounds after the dots have moved: the same owners, sums, boxes and flags
// as the plain growth, and the same number of rings.
TEST(ScreenGrowth, SameClaimsAsThePlainRingWalk) {
  struct Case {
    const char* name;
    int64_t columns, rows;
    int32_t keepEvery;  // keep one seed in this many
    double threshold;
  };
  const Case cases[] = {
      {"dense error diffusion", 70, 53, 1, 50},
      {"dense dark", 90, 64, 1, 80},
      {"every 9th", 180, 150, 9, 50},
      {"every 97th", 260, 230, 97, 50},
      {"three dots, rings past the tables", 420, 300, 0, 50},
  };
  for (const auto& [c, workers] : [&] {
         std::vector<std::pair<Case, int32_t>> runs;
         for (const Case& c : cases)
           for (int32_t w : {1, 4}) runs.emplace_back(c, w);
         return runs;
       }()) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(workers);
    ProcessorCount n(workers);
    ScreenCellGrid g = UniformGrid(c.columns, c.rows, 0);
    for (int64_t i = 0; i < c.rows; ++i)
      for (int64_t j = 0; j < c.columns; ++j) {
        // Tones in bands with a few empty cells.
        const int64_t v = (1000 + 37 * j * j + 211 * i + 7 * i * j) % 100001;
        g.weights[static_cast<size_t>(i * c.columns + j)] = (i * 13 + j * 7) % 23 == 0 ? 0 : static_cast<int32_t>(v);
      }
    ScreenSeedSettings s;
    s.errorDiffusion = 1;
    s.threshold = c.threshold;
    std::vector<ScreenDotSeed> seeds;
    const auto all = SeedScreenDots(&g, &s);
    for (size_t k = 0; k < all.size(); ++k) {
      const bool keep = c.keepEvery > 0 ? k % static_cast<size_t>(c.keepEvery) == 0
                                        : (k == 0 || k == all.size() / 2 || k + 1 == all.size());
      if (keep) seeds.push_back(all[k]);
    }
    for (size_t k = 0; k < seeds.size(); ++k) seeds[k].id = static_cast<int32_t>(k + 1);
    ASSERT_GE(seeds.size(), 3u);
    ScreenCellGrid h = g;
    std::vector<ScreenDotSeed> expected = seeds;
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      const int64_t rings = GrowRegions(&g, &seeds);
      EXPECT_EQ(rings, ReferenceGrowth(&h, &expected));
      EXPECT_EQ(g.owners, h.owners);
      ExpectSameSeeds(seeds, expected);
      MoveSeedsToCentres(&seeds);
      MoveSeedsToCentres(&expected);
    }
  }
}

// The seeds of error diffusion at threshold 50 over the grid.
std::vector<ScreenDotSeed> HalfToneSeeds(ScreenCellGrid* g) {
  ScreenSeedSettings s;
  s.errorDiffusion = 1;
  s.threshold = 50;
  return SeedScreenDots(g, &s);
}

// Enough dots for the packing and the move to split into row jobs: one
// worker and four give the same rounds.
TEST(ScreenGrowth, OneWorkerAndFourGiveTheSameRounds) {
  ScreenCellGrid g = UniformGrid(620, 500, 0);
  for (int64_t i = 0; i < 500; ++i)
    for (int64_t j = 0; j < 620; ++j)
      g.weights[static_cast<size_t>(i * 620 + j)] = static_cast<int32_t>((40000 + 90 * j + 50 * i) % 100001);
  const std::vector<ScreenDotSeed> start = HalfToneSeeds(&g);
  ASSERT_GT(start.size(), size_t{2} << 16);
  std::vector<ScreenDotSeed> one = start, four = start;
  ScreenCellGrid h = g;
  for (int round = 0; round < 2; ++round) {
    {
      ProcessorCount n(1);
      GrowRegions(&g, &one);
      MoveSeedsToCentres(&one);
    }
    {
      ProcessorCount n(4);
      GrowRegions(&h, &four);
      MoveSeedsToCentres(&four);
    }
    EXPECT_EQ(g.owners, h.owners);
    ASSERT_EQ(one.size(), four.size());
    for (size_t k = 0; k < one.size(); ++k) {
      ASSERT_EQ(one[k].x, four[k].x) << k;
      ASSERT_EQ(one[k].y, four[k].y) << k;
      ASSERT_EQ(one[k].width, four[k].width) << k;
      ASSERT_EQ(one[k].height, four[k].height) << k;
    }
  }
}

// Every field of a seed as integers, the doubles by their bits.
std::array<int64_t, 45> SeedFields(const ScreenDotSeed& s) {
  std::array<int64_t, 45> f{};
  size_t n = 0;
  for (double v : {s.x, s.y, s.angle, s.radius}) f[n++] = std::bit_cast<int64_t>(v);
  for (int64_t v : {s.column, s.line, s.ix, s.iy, int64_t{s.id}, s.sumX, s.sumY, s.sumW, s.width, s.height, s.minX,
                    s.maxX, s.minY, s.maxY})
    f[n++] = v;
  for (uint8_t v : {s.done, s.nextDone, s.freeGrowth}) f[n++] = v;
  for (int o = 0; o < 8; ++o) {
    f[n++] = s.closed[o];
    f[n++] = s.nextClosed[o];
    f[n++] = s.octantFree[o];
  }
  return f;
}

// Two seed lists field by field; the first seed that differs is reported.
void ExpectSameSeedFields(const std::vector<ScreenDotSeed>& a, const std::vector<ScreenDotSeed>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) {
    const auto fa = SeedFields(a[k]), fb = SeedFields(b[k]);
    if (fa != fb) {
      EXPECT_EQ(fa, fb) << "seed " << k;
      return;
    }
  }
}

// Weights in bands with a few empty cells, for a grid of any size.
ScreenCellGrid BandedGrid(int64_t columns, int64_t rows) {
  ScreenCellGrid g = UniformGrid(columns, rows, 0);
  for (int64_t i = 0; i < rows; ++i)
    for (int64_t j = 0; j < columns; ++j)
      g.weights[static_cast<size_t>(i * columns + j)] =
          (i * 7 + j * 3) % 29 == 0 ? 0
                                    : static_cast<int32_t>((30000 + 70 * j + 90 * i + 13 * i * j) % 100001);
  return g;
}

// Rounds as the pass runs them (the growth and the move in one, its scratch
// kept), over enough dots for every pooled ring to run on the pool's own
// minimum: four workers give every field, owner and ring count of one.
TEST(ScreenGrowth, PassRoundsOnOneWorkerAndFourAreTheSame) {
  ScreenCellGrid g = BandedGrid(620, 500);
  const std::vector<ScreenDotSeed> start = HalfToneSeeds(&g);
  ASSERT_GT(start.size(), size_t{2} << 16);
  std::vector<ScreenDotSeed> one = start, four = start;
  ScreenCellGrid h = g;
  ScreenGrowthScratch oneScratch, fourScratch;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    int64_t ringsOne = 0, ringsFour = 0;
    {
      ProcessorCount n(1);
      ringsOne = RelaxSeeds(&g, &one, &oneScratch);
    }
    {
      ProcessorCount n(4);
      SetScreenGrowthPoolMinimum(0);
      ringsFour = RelaxSeeds(&h, &four, &fourScratch);
    }
    EXPECT_EQ(ringsOne, ringsFour);
    EXPECT_EQ(g.owners, h.owners);
    ExpectSameSeedFields(one, four);
  }
}

// Holds every thread of the worker pool in a task of its own until released,
// so that tasks queued meanwhile wait for one to end. The tasks share their
// state with the holder, so that one the pool starts late (after a wait
// here has given up) finds it released and ends.
class PoolHeld {
 public:
  PoolHeld() {
    // (A first task makes the pool: its size is known from then on.)
    Hold(1);
    Hold(GetWorkerPoolStatistics().threadsCreated - 1);
  }
  ~PoolHeld() { Release(); }
  void Release() {
    itsShared->released.store(true);
    if (!WaitFor([&] { return itsShared->running.load() == 0; })) ADD_FAILURE() << "a held task did not end";
  }

 private:
  struct Shared {
    std::atomic<int64_t> started{0}, running{0};
    std::atomic<bool> released{false};
  };
  // Waits for the condition, ten seconds at most; answers it.
  template <class Condition>
  static bool WaitFor(const Condition& holds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!holds() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return holds();
  }
  void Hold(int64_t tasks) {
    for (int64_t i = 0; i < tasks; ++i) {
      auto* shared = new std::shared_ptr<Shared>(itsShared);
      if (QueueWorkerTask(&HoldMain, shared) == 0)
        ++itsHeld;
      else
        delete shared;
    }
    if (!WaitFor([&] { return itsShared->started.load() >= itsHeld; }))
      ADD_FAILURE() << "the pool did not start every held task";
  }
  static void* HoldMain(void* argument) {
    const std::unique_ptr<std::shared_ptr<Shared>> owned(static_cast<std::shared_ptr<Shared>*>(argument));
    Shared& s = **owned;
    ++s.running;
    ++s.started;
    while (!s.released.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    --s.running;
    return nullptr;
  }
  std::shared_ptr<Shared> itsShared = std::make_shared<Shared>();
  int64_t itsHeld = 0;
};

// The pass's rounds through a relaxation on several workers, each pass of a
// round run by the pool's threads kept for the round: the same seeds, owners
// and ring counts as one worker, with fewer workers than the processors and
// more, and with every thread of the pool busy elsewhere through the rounds
// (the calling thread then runs every chunk, the members starting only
// after the rounds are over).
TEST(ScreenGrowth, RelaxationRoundsOnAnyWorkersAsOnOne) {
  ScreenCellGrid g = BandedGrid(400, 300);
  const std::vector<ScreenDotSeed> start = HalfToneSeeds(&g);
  ASSERT_GT(start.size(), 20000u);
  struct Case {
    int32_t workers;
    bool poolBusy;
  };
  const Case cases[] = {{2, false}, {3, false}, {4, true}, {16, false}, {24, true}};
  std::vector<ScreenDotSeed> one = start;
  ScreenCellGrid plain = g;
  std::vector<int64_t> ringsOne;
  {
    ProcessorCount n(1);
    ScreenRelaxation relaxation(&one);
    for (int round = 0; round < 3; ++round) ringsOne.push_back(relaxation.Round(&plain));
    relaxation.Finish();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.workers << " workers" << (c.poolBusy ? ", the pool busy" : ""));
    std::vector<ScreenDotSeed> many = start;
    ScreenCellGrid h = g;
    std::vector<int64_t> rings;
    {
      ProcessorCount n(c.workers);
      ScreenRelaxation relaxation(&many);
      {
        std::optional<PoolHeld> held;
        if (c.poolBusy) held.emplace();
        for (int round = 0; round < 3; ++round) rings.push_back(relaxation.Round(&h));
      }
      // (Its row jobs wait for the pool's threads.)
      relaxation.Finish();
    }
    EXPECT_EQ(ringsOne, rings);
    EXPECT_EQ(plain.owners, h.owners);
    ExpectSameSeedFields(one, many);
  }
}

// A relaxation's rounds and scalings in a pass's order, across two cell
// sizes and a Finish in the middle (packed again after it), against
// RelaxSeeds and ScaleDotSeeds on the seeds themselves: every field of every
// seed, the owners and the ring counts, on one worker and on four. The seeds
// come from the seeding, some with flags of their own (packed as they are),
// some with sums and boxes (their first round goes through RelaxSeeds), and
// some with cells far outside the grid.
TEST(ScreenRelaxation, RoundsAndScalingsAreThoseOfTheSeedsThemselves) {
  const ScreenCellGrid coarse = BandedGrid(160, 120), fine = BandedGrid(320, 240);
  ScreenCellGrid seeding = coarse;
  const std::vector<ScreenDotSeed> fresh = HalfToneSeeds(&seeding);
  ASSERT_GT(fresh.size(), 5000u);
  std::vector<ScreenDotSeed> flagged = fresh, summed = fresh;
  for (size_t k = 0; k < fresh.size(); k += 7) {
    flagged[k].freeGrowth = 0;
    for (int o = 0; o < 8; ++o) flagged[k].octantFree[o] = (k >> o) & 1;
    flagged[k].closed[k % 8] = 1;
  }
  // Sums that pull a dot far off, and a box edge past a dot's region.
  ScreenDotSeed& pulled = summed[summed.size() / 2];
  pulled.sumW = int64_t{1} << 40;
  pulled.sumX = 5 * pulled.sumW;
  pulled.sumY = 7 * pulled.sumW;
  summed[1].maxY = 40;
  // Cells beyond 32 bits, and at 2^30 and 2^31 (a cell a dot keeps, as
  // nothing moves it, until a scaling rounds its place): one far cell with a
  // place inside the grid, which the first scaling brings in to grow.
  std::vector<ScreenDotSeed> far = fresh;
  const int64_t farCells[][2] = {{int64_t{3} << 32, 7},
                                 {-(int64_t{5} << 32), 9},
                                 {11, int64_t{1} << 30},
                                 {int64_t{1} << 31, 13},
                                 {-(int64_t{1} << 30), -3}};
  for (size_t i = 0; i < std::size(farCells); ++i) {
    ScreenDotSeed& s = far[100 * i + 3];
    s.ix = farCells[i][0];
    s.iy = farCells[i][1];
    s.x = static_cast<double>(s.ix);
    s.y = static_cast<double>(s.iy);
  }
  far[700].ix = int64_t{1} << 33;
  far[700].x = 5;
  far[700].y = 6;
  struct Case {
    const char* name;
    const std::vector<ScreenDotSeed>* seeds;
  };
  for (const Case& c :
       {Case{"fresh", &fresh}, Case{"flagged", &flagged}, Case{"summed", &summed}, Case{"far", &far}}) {
    for (int32_t workers : {1, 4}) {
      SCOPED_TRACE(testing::Message() << c.name << " on " << workers);
      ProcessorCount n(workers);
      std::vector<ScreenDotSeed> packed = *c.seeds, plain = *c.seeds;
      ScreenCellGrid a = coarse, b = coarse;
      ScreenGrowthScratch scratch;
      ScreenRelaxation relaxation(&packed);
      // (step, what): 'r' a round, 's' a scaling to the other size, 'f' Finish.
      const char steps[] = "rfrsrrfrsrf";
      bool onFine = false;
      for (size_t i = 0; steps[i] != 0; ++i) {
        SCOPED_TRACE(i);
        switch (steps[i]) {
          case 'r':
            EXPECT_EQ(relaxation.Round(&a), RelaxSeeds(&b, &plain, &scratch));
            EXPECT_EQ(a.owners, b.owners);
            break;
          case 's':
            onFine = !onFine;
            a = b = onFine ? fine : coarse;
            relaxation.Scale(onFine ? 2 : 0.5);
            ScaleDotSeeds(&plain, onFine ? 2 : 0.5);
            break;
          default:
            relaxation.Finish();
            ExpectSameSeedFields(packed, plain);
            break;
        }
      }
    }
  }
}

// A small repeatable random source for the tests' layouts: 15 bits a draw
// from a linear congruential state.
struct SmallRandom {
  uint32_t state;
  uint32_t operator()() { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7FFF; }
};

// A dot about to grow for the first time at cell (x, y): its centre on the
// cell, no sums yet (box edges -1, none), every flag as a new seed has it.
ScreenDotSeed FreshSeedAt(int64_t x, int64_t y, int32_t id) {
  ScreenDotSeed d{};
  d.ix = x;
  d.iy = y;
  d.x = static_cast<double>(x);
  d.y = static_cast<double>(y);
  d.id = id;
  d.minX = d.maxX = d.minY = d.maxY = -1;
  ResetSeedFlags(&d);
  return d;
}

// One round three ways from the same seeds, each on its own grid: the plain
// ring walk (expected, on b), the growth with the kept scratch (grown, on a)
// and the fused round (fused, on c). The same rings, owners, sums, boxes and
// every seed field; the walk's seeds are then moved to their centres, as the
// fused round moves its own.
void ExpectRoundAsTheRingWalk(ScreenCellGrid* a, ScreenCellGrid* b, ScreenCellGrid* c,
                              std::vector<ScreenDotSeed>* grown, std::vector<ScreenDotSeed>* expected,
                              std::vector<ScreenDotSeed>* fused, ScreenGrowthScratch* scratch) {
  const int64_t rings = ReferenceGrowth(b, expected);
  EXPECT_EQ(GrowRegions(a, grown, scratch), rings);
  EXPECT_EQ(a->owners, b->owners);
  ExpectSameSeeds(*grown, *expected);
  ExpectSameSeedFields(*grown, *expected);
  MoveSeedsToCentres(expected);
  EXPECT_EQ(RelaxSeeds(c, fused, scratch), rings);
  EXPECT_EQ(c->owners, b->owners);
  ExpectSameSeedFields(*fused, *expected);
}

// Rounds three ways as above from the seeds, on copies of the grid, with one
// scratch kept through them: after each round the growth's seeds are moved
// to their centres and then `between` (where given) changes the three lists
// alike.
void ExpectRoundsAsTheRingWalk(const ScreenCellGrid& g, const std::vector<ScreenDotSeed>& seeds, int32_t rounds,
                               const std::function<void(std::vector<ScreenDotSeed>*)>& between = nullptr) {
  ScreenGrowthScratch scratch;
  ScreenCellGrid a = g, b = g, c = g;
  std::vector<ScreenDotSeed> grown = seeds, expected = seeds, fused = seeds;
  for (int32_t round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    ExpectRoundAsTheRingWalk(&a, &b, &c, &grown, &expected, &fused, &scratch);
    MoveSeedsToCentres(&grown);
    if (between)
      for (auto* list : {&grown, &expected, &fused}) between(list);
  }
}

// One scratch kept through rounds over grids of other sizes one after
// another (the ring tables hold flat offsets for one width; the dot list
// shrinks and grows), on one worker and on four, against the plain calls
// with a fresh scratch each round: the same rings, owners and seeds after
// the growth and after the move, and the same again from RelaxSeeds. The
// moved cells are checked against RoundToLong of the centres (uniform
// weights put many on exact halves).
TEST(ScreenGrowth, KeptScratchGivesTheSameRoundsAsFresh) {
  struct Size {
    int64_t columns, rows;
    bool uniform;
  };
  const Size sizes[] = {{620, 400, false}, {97, 41, true}, {300, 220, false}, {41, 97, false}, {300, 220, true}};
  for (int32_t workers : {1, 4}) {
    SCOPED_TRACE(workers);
    ProcessorCount n(workers);
    ScreenGrowthScratch scratch;
    for (const Size& z : sizes) {
      // The large grid splits the packing and the move into jobs; on one
      // worker it adds nothing the small ones do not.
      if (workers == 1 && z.columns * z.rows > 100000) continue;
      SCOPED_TRACE(z.columns * 1000 + z.rows);
      ScreenCellGrid g = UniformGrid(z.columns, z.rows, 60000);
      if (!z.uniform) {
        for (int64_t i = 0; i < z.rows; ++i)
          for (int64_t j = 0; j < z.columns; ++j)
            g.weights[static_cast<size_t>(i * z.columns + j)] =
                (i * 13 + j * 7) % 23 == 0 ? 0 : static_cast<int32_t>((1000 + 37 * j * j + 211 * i + 7 * i * j) % 100001);
      }
      ScreenSeedSettings s;
      s.errorDiffusion = 1;
      s.threshold = 50;
      const std::vector<ScreenDotSeed> start = SeedScreenDots(&g, &s);
      ASSERT_GE(start.size(), 3u);
      std::vector<ScreenDotSeed> kept = start, fresh = start, fused = start;
      ScreenCellGrid h = g, f = g;
      for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int64_t rings = GrowRegions(&h, &fresh);
        EXPECT_EQ(GrowRegions(&g, &kept, &scratch), rings);
        EXPECT_EQ(g.owners, h.owners);
        ExpectSameSeedFields(kept, fresh);
        MoveSeedsToCentres(&kept);
        MoveSeedsToCentres(&fresh);
        ExpectSameSeedFields(kept, fresh);
        for (const ScreenDotSeed& d : fresh) {
          ASSERT_EQ(d.ix, RoundToLong(d.x));
          ASSERT_EQ(d.iy, RoundToLong(d.y));
        }
        EXPECT_EQ(RelaxSeeds(&f, &fused, &scratch), rings);
        EXPECT_EQ(f.owners, h.owners);
        ExpectSameSeedFields(fused, fresh);
      }
    }
  }
}

// Seeds as a caller may hand them over: flags left by an earlier growth
// (free growth lost in some octants, octants closed, done, next-ring flags),
// sums and boxes already there (a box edge below 0 counts as none), dots
// sharing a cell (the later one finds its own cell taken at ring 0), dots of
// id 0 (whose claims leave their cells looking free) and of a repeated id,
// dots near the edges and off the grid. The growth must do exactly what the
// plain rules do with them, and the fused round exactly the growth and the
// move.
TEST(ScreenGrowth, SeedsWithAnyFlagsGrowAsThePlainRingWalk) {
  ScreenCellGrid g = UniformGrid(90, 70, 0);
  for (int64_t i = 0; i < 70; ++i)
    for (int64_t j = 0; j < 90; ++j)
      g.weights[static_cast<size_t>(i * 90 + j)] =
          (i * 5 + j * 3) % 19 == 0 ? 0 : static_cast<int32_t>((700 + 53 * j * j + 97 * i + 11 * i * j) % 100001);
  ScreenSeedSettings s;
  s.errorDiffusion = 1;
  s.threshold = 45;
  std::vector<ScreenDotSeed> seeds = SeedScreenDots(&g, &s);
  ASSERT_GT(seeds.size(), 1000u);
  for (size_t k = 0; k < seeds.size(); ++k) {
    ScreenDotSeed& d = seeds[k];
    const uint32_t bits = static_cast<uint32_t>((k * 2654435761u) >> 7);
    if (k % 5 == 1) {
      d.freeGrowth = 0;
      for (int o = 0; o < 8; ++o) d.octantFree[o] = (bits >> o) & 1;
    }
    if (k % 7 == 2)
      for (int o = 0; o < 8; ++o) d.closed[o] = (bits >> (o + 8)) & (bits >> (o + 16)) & 1;
    if (k % 11 == 3) d.done = 1;
    if (k % 13 == 4) {
      d.nextDone = 1;
      for (int o = 0; o < 8; ++o) d.nextClosed[o] = (bits >> (o + 3)) & 1;
    }
    if (k % 17 == 5) {
      d.sumX = 1234;
      d.sumY = 567;
      d.sumW = 89;
      d.minX = k % 2 == 0 ? 40 : -7;
      d.maxX = 3;
      d.minY = 60;
      d.maxY = k % 2 == 0 ? 2 : -1;
    }
    if (k % 19 == 6) {
      d.ix = seeds[k - 1].ix;
      d.iy = seeds[k - 1].iy;
    }
    if (k % 23 == 7) d.id = 0;
    if (k % 29 == 8) d.id = seeds[k - 3].id;
  }
  seeds[10].ix = -40;  // rings reach the grid only from afar
  seeds[20].iy = 75;
  seeds[30].ix = 89;
  seeds[30].iy = 0;
  // Ring 1's 3 x 3 block just inside each edge and just past it, and two
  // dots sharing a cell there (the table's second state).
  const std::pair<int64_t, int64_t> edges[] = {{1, 1}, {88, 68}, {0, 35}, {45, 69}, {45, 69}, {1, 1}};
  for (size_t e = 0; e < std::size(edges); ++e) {
    const size_t k = size_t{40} + 6 * e;
    seeds[k].ix = edges[e].first;
    seeds[k].iy = edges[e].second;
  }
  for (int32_t workers : {1, 4}) {
    SCOPED_TRACE(workers);
    ProcessorCount n(workers);
    ExpectRoundsAsTheRingWalk(g, seeds, 1);
  }
}

// Ring 1 reads a dot's 3 x 3 block four cells a row where the fourth cell is
// still inside the grid, and cell by cell where it is not. Small grids with
// random dots, one always first at the block that ends on the grid's last
// cell and others along the last columns and rows (some sharing a cell, so
// the table's second state): the same claims as the plain growth.
TEST(ScreenGrowth, RingOneBlocksByTheLastColumnsAndRows) {
  const std::pair<int64_t, int64_t> sizes[] = {{3, 3}, {4, 3}, {5, 6}, {7, 7}, {9, 4}, {66, 5}, {130, 6}};
  SmallRandom next{777};
  for (const auto& [columns, rows] : sizes) {
    for (int32_t trial = 0; trial < 12; ++trial) {
      SCOPED_TRACE(testing::Message() << columns << " x " << rows << " trial " << trial);
      ScreenCellGrid g = UniformGrid(columns, rows, 0);
      for (size_t i = 0; i < g.weights.size(); ++i) g.weights[i] = static_cast<int32_t>(next() * 3);
      std::vector<ScreenDotSeed> seeds;
      auto add = [&seeds](int64_t x, int64_t y) {
        seeds.push_back(FreshSeedAt(x, y, static_cast<int32_t>(seeds.size() + 1)));
      };
      add(columns - 2, rows - 2);
      const int64_t count = 1 + static_cast<int64_t>(next()) % (columns * rows / 2 + 1);
      for (int64_t k = 0; k < count; ++k) {
        const uint32_t where = next() % 4;
        const int64_t x = where == 0 ? columns - 1 - next() % 3 : next() % columns;
        const int64_t y = where == 1 ? rows - 1 - next() % 3 : next() % rows;
        add(x, y);
      }
      ExpectRoundsAsTheRingWalk(g, seeds, 1);
    }
  }
}

// Ring 1 on the pool takes the dots on the grid's edges with the others: a
// neighbour outside blocks as one held by another dot. Dots along all four
// edges at several spacings, on the corners twice (a shared centre), with a
// few inside and the edges taken in turn, so that edge dots meet free cells,
// each other and the inner dots: the same claims and flags as the plain ring
// walk, round after round, on four workers.
TEST(ScreenGrowth, DotsOnTheEdgesGrowOnThePoolAsTheRingWalk) {
  struct Case {
    int64_t columns, rows, spacing;
  };
  const Case cases[] = {{3, 3, 1}, {12, 9, 3}, {40, 7, 2}, {7, 40, 5}, {66, 66, 4}, {130, 12, 7}};
  SmallRandom next{4242};
  ProcessorCount n(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << " every " << c.spacing);
    ScreenCellGrid g = UniformGrid(c.columns, c.rows, 0);
    for (size_t i = 0; i < g.weights.size(); ++i) g.weights[i] = static_cast<int32_t>(1 + next() * 3);
    std::vector<ScreenDotSeed> seeds;
    auto add = [&seeds](int64_t x, int64_t y) {
      seeds.push_back(FreshSeedAt(x, y, static_cast<int32_t>(seeds.size() + 1)));
    };
    const int64_t right = c.columns - 1, bottom = c.rows - 1;
    for (int64_t t = 0; t < std::max(c.columns, c.rows); t += c.spacing) {
      if (t < c.columns) add(t, 0);
      if (t < c.rows) add(right, t);
      if (t < c.columns) add(right - t, bottom);
      if (t < c.rows) add(0, bottom - t);
      if (t % (3 * c.spacing) == 0)
        add(static_cast<int64_t>(next()) % c.columns, static_cast<int64_t>(next()) % c.rows);
    }
    for (const auto& [x, y] : {std::pair{int64_t{0}, int64_t{0}}, {right, 0}, {0, bottom}, {right, bottom}})
      add(x, y);
    ExpectRoundsAsTheRingWalk(g, seeds, 3);
  }
}

// Dots without free growth are set aside or take only some tries from the
// free bits about them. Dots scattered at uneven spacings about the grid's
// edges (their squares just inside and just past them) and about the
// 64-cell words of the free bits (a square within one word or across two),
// many of them without free growth from the start, leave free cells just
// inside and just past radius 4 and 2 or 3 of one another: the same claims
// as the plain growth, round after round, on one worker and four.
TEST(ScreenGrowth, FreeCellsNearRadiusFourAcrossWordsAndEdges) {
  const int64_t columns = 140, rows = 40;
  ScreenCellGrid g = UniformGrid(columns, rows, 0);
  for (int64_t i = 0; i < rows; ++i)
    for (int64_t j = 0; j < columns; ++j)
      g.weights[static_cast<size_t>(i * columns + j)] = static_cast<int32_t>((300 + 71 * j + 157 * i * i) % 100001);
  // Columns by the left and right edges and by the words' edges at 64 and 128.
  std::vector<int64_t> near;
  for (int64_t x = 0; x < columns; ++x)
    if (x < 10 || (x >= 54 && x < 74) || x >= 118) near.push_back(x);
  std::vector<ScreenDotSeed> seeds;
  SmallRandom next{12345};
  for (int64_t y = 0; y < rows; ++y)
    for (int64_t x : near) {
      if (next() % 11 != 0) continue;
      ScreenDotSeed d = FreshSeedAt(x, y, static_cast<int32_t>(seeds.size() + 1));
      const uint32_t bits = next();
      if (bits % 3 == 0) {
        d.freeGrowth = 0;
        for (int o = 0; o < 8; ++o) d.octantFree[o] = bits % 2 == 0 ? 0 : (bits >> (o + 2)) & 1;
      }
      seeds.push_back(d);
    }
  ASSERT_GT(seeds.size(), 150u);
  for (int32_t workers : {1, 4}) {
    SCOPED_TRACE(workers);
    ProcessorCount n(workers);
    // Free growth lost again for some, so later rounds test free bits too.
    ExpectRoundsAsTheRingWalk(g, seeds, 3, [](std::vector<ScreenDotSeed>* list) {
      for (size_t k = 0; k < list->size(); k += 3) {
        (*list)[k].freeGrowth = 0;
        for (int o = 0; o < 8; ++o) (*list)[k].octantFree[o] = 0;
      }
    });
  }
}

// A fused round does not keep the growth's flags, so from ring 2 it sets
// aside every dot with no free cell within 4, whatever its flags say, by a
// map of the cells near a free one (free cells widened by 4 each way across
// the free bits' words, down and up). Dense dots with empty holes of many
// sizes, some across the words' edges at 64 and 128, some at the grid's
// edges, on widths that end inside a word and on one: free cells outlive
// ring 1 at every distance from dots keeping free growth, open octants or
// neither (and dots sharing an id, which reach farther through each
// other's cells), and the rounds claim as the plain ring walk.
TEST(ScreenGrowth, FusedRoundsSetAsideDotsFarFromFreeCells) {
  const std::pair<int64_t, int64_t> sizes[] = {{64, 19}, {65, 12}, {100, 23}, {128, 15}, {131, 21}, {197, 9}};
  SmallRandom next{2024};
  for (const auto& [columns, rows] : sizes) {
    for (int32_t trial = 0; trial < 4; ++trial) {
      SCOPED_TRACE(testing::Message() << columns << " x " << rows << " trial " << trial);
      ScreenCellGrid g = UniformGrid(columns, rows, 0);
      for (size_t i = 0; i < g.weights.size(); ++i) g.weights[i] = static_cast<int32_t>(next() * 3);
      // Holes: rectangles 3 to 9 cells a side with no dot, placed anywhere
      // and about the words' edges.
      std::vector<uint8_t> hole(static_cast<size_t>(columns * rows), 0);
      for (int32_t h = 0; h < 6; ++h) {
        const int64_t w = 3 + next() % 7, d = 3 + next() % 7;
        int64_t x0 = static_cast<int64_t>(next() % columns) - 2;
        if (h % 3 == 0 && columns > 64) x0 = 64 - w / 2 - 1 + static_cast<int64_t>(next() % 3);
        if (h % 3 == 1 && columns > 128) x0 = 128 - w / 2 - 1 + static_cast<int64_t>(next() % 3);
        const int64_t y0 = static_cast<int64_t>(next() % rows) - 2;
        for (int64_t y = std::max<int64_t>(0, y0); y < std::min(rows, y0 + d); ++y)
          for (int64_t x = std::max<int64_t>(0, x0); x < std::min(columns, x0 + w); ++x)
            hole[static_cast<size_t>(y * columns + x)] = 1;
      }
      std::vector<ScreenDotSeed> seeds;
      for (int64_t y = 0; y < rows; ++y)
        for (int64_t x = 0; x < columns; ++x) {
          if (hole[static_cast<size_t>(y * columns + x)] || next() % 5 < 2) continue;
          ScreenDotSeed d = FreshSeedAt(x, y, static_cast<int32_t>(seeds.size() + 1));
          const uint32_t bits = next();
          // Some share the id of a dot two or three before: cells won by one
          // connect the other to cells farther out than its own region.
          if (bits % 7 == 3 && seeds.size() > 3) d.id = seeds[seeds.size() - 2 - (bits >> 5) % 2].id;
          if (bits % 4 == 1) {
            d.freeGrowth = 0;
            for (int o = 0; o < 8; ++o) d.octantFree[o] = (bits >> (o + 2)) & 1;
          } else if (bits % 4 == 2) {
            d.freeGrowth = 0;
            for (int o = 0; o < 8; ++o) d.octantFree[o] = 0;
          }
          seeds.push_back(d);
        }
      ASSERT_GT(seeds.size(), 50u);
      for (int32_t workers : {1, 4}) {
        SCOPED_TRACE(workers);
        ProcessorCount n(workers);
        ExpectRoundsAsTheRingWalk(g, seeds, 3);
      }
    }
  }
}

TEST(ScreenGrowth, Schedule) {
  EXPECT_TRUE(ScreenRoundSchedule(0, 16, false).empty());
  EXPECT_EQ(ScreenRoundSchedule(1, 16, false), (std::vector<double>{4, 4, 4, 2, 2, 2}));
  EXPECT_EQ(ScreenRoundSchedule(2, 16, false).size(), 11u);
  EXPECT_EQ(ScreenRoundSchedule(2, 16, false).back(), 1);
  EXPECT_EQ(ScreenRoundSchedule(2, 16, true).size(), 3u);
  EXPECT_EQ(ScreenRoundSchedule(1, 2, false).front(), 1);
}

}  // namespace
