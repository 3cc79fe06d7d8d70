// The screening pass without its element: the tone maps, the integer cell
// grid filled in row jobs on the worker pool, the seeding of dots by a
// dithering rule on a lattice, circles or a spiral, and the growth of the
// dots' regions ring by ring with the move of every dot to the weighted
// centre of what it won. XScreenObject (images/ScreenObject.h) drives these
// over its own sample grid; tests and benches drive them directly.
//
// Growth and seeding run on the calling thread: which dot claims a cell
// depends on the order of the claims. Only the weight filling (and the
// element's sampling) use the pool, each job writing its own row range and
// its own sum slot, so one worker and many give the same grid.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "host/PageMemory.h"

// ---------------------------------------------------------------------------
// Row jobs on the pool

// Runs body(firstRow, endRow, slot) over rows [0, rows), every row once. The
// job count follows the processor count: with n >= 2 processors, n jobs
// (fewer when rows / n would be below minRows, at least 1: then about
// rows / minRows); with fewer processors, or when a job would have no row,
// one job runs on the calling thread as body(0, rows, 0). The jobs are
// tasks of the pool (slots 0 .. n-1; the calling thread waits, and runs
// whatever rows no task could take); each takes the next chunk of rows in
// row order (at least minRows, about 16 a job) until none is left, so a
// slot's calls never overlap and come at increasing rows. Answers the
// number of jobs (slots 0 .. jobs-1); *failed becomes true when a call
// threw (the other chunks still run).
int32_t RunScreenRowJobs(int64_t rows, int64_t minRows, const std::function<void(int64_t, int64_t, int32_t)>& body,
                         bool* failed);

// The minimum rows per job: RoundToInt(perJob integer-divided by columns),
// at least 1 (250 for sampling, 1000 for the cell grid).
int64_t ScreenMinRowsPerJob(int64_t perJob, int64_t columns);

// How many slots state kept per slot needs, sized before a RunScreenRowJobs
// (more than the jobs it runs on the processors there are now).
size_t ScreenRowJobSlotCount();

// ---------------------------------------------------------------------------
// Tone maps

struct ScreenToneMap {
  double white = 0;  // w
  double black = 0;  // b
  double range = 1;  // r
  double step = 0;   // the X sample step of the grid
};

// The white and black percents limited as the pass needs them (a percent
// that is not finite counts as 0).
ScreenToneMap MakeScreenToneMap(double whitePercent, double blackPercent, double step);
// A sampled tone (0..1) to the weight scale 0..1.
double MapToneToWeight(const ScreenToneMap& map, double a);
// A weight tone back to the tone of a dot, 0..1.
double MapDotTone(const ScreenToneMap& map, double x);

// ---------------------------------------------------------------------------
// The cell grid

// Grid blocks from this size up are taken from the system's pages.
inline constexpr size_t kScreenGridPagedBytes = size_t(4) << 20;

// The allocator of the pass's grids: a resize leaves new elements
// unwritten. Every weight (and every sample) is written by the row jobs that
// fill the grid and the growth clears the owners before it reads them, so
// the zeros a plain resize writes would be a pass over the memory of its
// own, and for a fresh block its first touch on the calling thread instead
// of on the workers that fill it.
//
// A large block (kScreenGridPagedBytes and up) is its own mapping of large
// pages: a grid of hundreds of megabytes first touched in small pages
// spends more time in the faults than its fill takes, and giving it back
// page by page is a serial pass of its own.
template <class T>
struct ScreenGridAllocator : std::allocator<T> {
  using value_type = T;
  ScreenGridAllocator() = default;
  template <class U>
  ScreenGridAllocator(const ScreenGridAllocator<U>&) noexcept {}
  template <class U>
  struct rebind {
    using other = ScreenGridAllocator<U>;
  };
  static bool IsPaged(size_t n) noexcept { return n >= kScreenGridPagedBytes / sizeof(T); }
  T* allocate(size_t n) {
    if (!IsPaged(n)) return std::allocator<T>::allocate(n);
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    void* block = host::AllocatePageBlock(n * sizeof(T), true);
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (!IsPaged(n)) {
      std::allocator<T>::deallocate(p, n);
      return;
    }
    host::FreePageBlock(p, n * sizeof(T));
  }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
template <class T, class U>
bool operator==(const ScreenGridAllocator<T>&, const ScreenGridAllocator<U>&) noexcept {
  return true;
}

using ScreenGridCells = std::vector<int32_t, ScreenGridAllocator<int32_t>>;
// The sample grid: every sample is written by the sampling's row jobs, each
// on the pages of its own rows.
using ScreenSampleGrid = std::vector<double, ScreenGridAllocator<double>>;

struct ScreenCellGrid {
  double size = 0;  // cell size in samples
  int64_t columns = 0;
  int64_t rows = 0;
  double pitchX = 0;
  double pitchY = 0;
  double originX = 0;
  double originY = 0;
  double totalWeight = 0;
  double meanWeight = 0;
  ScreenGridCells weights;  // 0..100000, row-major
  ScreenGridCells owners;   // 0 free, else a dot id
};

inline constexpr int32_t kScreenFullWeight = 100000;

// The weights of count tones: out[i] = MapToneToWeight(tones[i]) times
// kScreenFullWeight, truncated, the same to the bit (a row of the grid at
// cell size 1). Answers their sum.
int64_t MapTonesToWeights(const ScreenToneMap& map, const double* tones, int64_t count, int32_t* out);

// Fills the grid at cell size s over a sample grid of columns x rows tones;
// the weights in row jobs. True when a job failed.
bool BuildCellGrid(ScreenCellGrid* grid, const double* samples, int64_t sampleColumns, int64_t sampleRows,
                   double stepX, double stepY, double originX, double originY, const ScreenToneMap& map, double s);

// ---------------------------------------------------------------------------
// Seeds

struct ScreenDotSeed {
  int64_t column = 0;  // lattice index along the line
  int64_t line = 0;    // lattice line (or ring)
  double x = 0;        // position in cells
  double y = 0;
  int64_t ix = 0;  // rounded cell
  int64_t iy = 0;
  double angle = 0;
  double radius = 0;
  int32_t id = 0;
  int64_t sumX = 0;
  int64_t sumY = 0;
  int64_t sumW = 0;
  int64_t width = 0;
  int64_t height = 0;
  int64_t minX = -1, maxX = -1, minY = -1, maxY = -1;
  uint8_t done = 0;
  uint8_t closed[8] = {};
  uint8_t nextDone = 0;
  uint8_t nextClosed[8] = {};
  uint8_t freeGrowth = 1;
  uint8_t octantFree[8] = {1, 1, 1, 1, 1, 1, 1, 1};
};

// Flags as for a new seed: all cleared, the free-growth ones set.
void ResetSeedFlags(ScreenDotSeed* seed);

struct ScreenSeedSettings {
  int32_t ditherType = 0;
  int32_t kernel = 1;
  int32_t orderedMatrix = 2;
  int32_t gridType = 0;
  double centerX = 0;
  double centerY = 0;
  int32_t centerIsAbsolute = 0;
  double angle = 0;  // degrees
  int32_t spiralClockwise = 0;
  bool switchA = false;  // units digit of the scan value is 1
  bool switchB = false;  // tens digit is 1
  bool switchC = true;   // hundreds digit is 0
  bool switchD = true;   // thousands digit is 0
  double errorDiffusion = 0;
  double threshold = 0;  // percent
  bool random = false;
  double seed = -1;
  int32_t seedType = 0;
  int32_t dotLimit = -1;
  int32_t dotLimitOn = 0;
  bool dropEmpty = false;
  int64_t count = 0;  // out: the number of seeds
  // The candidate cap; the pass always uses kScreenCandidateCap (tests
  // lower it to reach the cut without a huge grid).
  int64_t candidateCap = 25000000;
};

inline constexpr int64_t kScreenCandidateCap = 25000000;

// Sets the four switches from the packed scan value.
void SetScanSwitches(ScreenSeedSettings* settings, int32_t scan);

struct ErrorDiffusionEntry {
  int32_t row;
  int32_t column;
  int32_t weight;
};
struct ErrorDiffusionKernel {
  int32_t divisor = 16;
  std::vector<ErrorDiffusionEntry> entries;
};
// Kernel numbers 2..13 their own rows, every other number the first.
ErrorDiffusionKernel GetErrorDiffusionKernel(int32_t number);

// The Bayer index matrix of size n (2, 4, 8 or 16), row by row.
std::vector<double> MakeBayerMatrix(int32_t n);

struct DitherContext {
  ErrorDiffusionKernel kernel;
  std::vector<double> matrix;  // empty unless ordered dithering
  int32_t matrixSize = 0;
  bool random = false;
  bool systemSource = true;
  unsigned short state[3] = {0, 0, 0};  // the 48-bit generator state
};

// The clock seed: local date and time as the decimal yyyyMMddHHmmss.
uint64_t GetDateTimeNumber();

void SetupDitherContext(DitherContext* context, const ScreenSeedSettings* settings);

struct ErrorDiffusionState {
  int64_t pointsPerLine = 0;
  int64_t lines = 0;
  std::vector<int32_t>* errors = nullptr;
  const ErrorDiffusionKernel* kernel = nullptr;
};
// Spreads error e of the candidate at (position, line): each entry gets
// e / divisor (integer division) times its weight; column offsets mirrored on
// a reversed line; entries leaving the line or past the last line dropped.
void DiffuseError(int32_t error, int64_t position, int64_t line, bool reversed, ErrorDiffusionState* state);

// Seeds the dots over the cell grid. Empty (count 0) when the grid has no
// weights.
std::vector<ScreenDotSeed> SeedScreenDots(const ScreenCellGrid* grid, ScreenSeedSettings* settings);

// ---------------------------------------------------------------------------
// Growth

// The octant frames: cell (x, y) of the ring walk in octant o.
void OctantToCell(int32_t octant, int64_t x, int64_t y, int64_t* dx, int64_t* dy);
// The claim order of ring r (r >= 1) as the walk produces it: (x, y) pairs
// of the first octant, each standing for its symmetric cells.
std::vector<std::pair<int64_t, int64_t>> RingWalk(int64_t r);

// The working memory of the growth: the packed dots, the claims' sums, the
// active lists, the free-cell bits and the ring tables. A pass keeps one
// across its rounds so that a round writes memory already in place instead
// of fresh pages (about a hundred bytes a dot). Nothing in it carries from
// one round to the next except the ring tables, and those only for a grid of
// the same width: a kept scratch and a fresh one give the same rounds,
// whatever grids come between.
class ScreenGrowthScratch {
 public:
  ScreenGrowthScratch();
  ~ScreenGrowthScratch();
  ScreenGrowthScratch(const ScreenGrowthScratch&) = delete;
  ScreenGrowthScratch& operator=(const ScreenGrowthScratch&) = delete;

  struct Parts;
  std::unique_ptr<Parts> parts;
};

// Grows every seed's region over the grid (owners cleared first). Answers
// the number of rounds. Without a scratch the round makes its own.
int64_t GrowRegions(ScreenCellGrid* grid, std::vector<ScreenDotSeed>* seeds);
int64_t GrowRegions(ScreenCellGrid* grid, std::vector<ScreenDotSeed>* seeds, ScreenGrowthScratch* scratch);
// Moves every seed with a positive weight sum to its weighted centre and
// resets it for the next round.
void MoveSeedsToCentres(std::vector<ScreenDotSeed>* seeds);
// GrowRegions then MoveSeedsToCentres in one: the growth's flags are not
// written back to the seeds, as the move resets them all anyway. The seeds
// and owners come out as from the two calls.
int64_t RelaxSeeds(ScreenCellGrid* grid, std::vector<ScreenDotSeed>* seeds, ScreenGrowthScratch* scratch);
// Rounds one after another over one list of seeds, as a pass runs them
// through its cell sizes. A seed is 176 bytes, of which a round reads a few
// and a move writes a few more; read and written whole each round, the seeds
// alone would cost a round several times its work on the grid. So from the
// first round on the seeds are kept packed (a dot's cell, id and flags; its
// position and extent) in the relaxation's own memory, each round and each
// scaling works on that, and Finish writes the seeds back: the same seeds,
// owners and ring counts as RelaxSeeds and ScaleDotSeeds called in the same
// order on the seeds themselves. Seeds that hold sums or a box (not as a
// move leaves them) take their first round through RelaxSeeds, and are
// packed from the next. Until Finish the list must not change or move.
class ScreenRelaxation {
 public:
  explicit ScreenRelaxation(std::vector<ScreenDotSeed>* seeds);
  ~ScreenRelaxation();
  ScreenRelaxation(const ScreenRelaxation&) = delete;
  ScreenRelaxation& operator=(const ScreenRelaxation&) = delete;

  // RelaxSeeds over the seeds; answers its ring count.
  int64_t Round(ScreenCellGrid* grid);
  // ScaleDotSeeds over the seeds.
  void Scale(double factor);
  // The seeds as the rounds and scalings so far leave them.
  void Finish();

  struct Packed;

 private:
  std::vector<ScreenDotSeed>* itsSeeds;
  ScreenGrowthScratch itsScratch;
  std::unique_ptr<Packed> itsPacked;  // null while the seeds hold it all
};

// The fewest dots for which the growth's first rings run on the pool (with
// more than one processor; the same claims as in turn); 0 goes back to the
// usual minimum. Lets tests reach the pooled rings on small grids.
void SetScreenGrowthPoolMinimum(size_t dots);
// Scales seeds from one cell size to another (factor current/new).
void ScaleDotSeeds(std::vector<ScreenDotSeed>* seeds, double factor);

// The cell sizes of the rounds for a spread and the first cell size s0.
std::vector<double> ScreenRoundSchedule(int32_t spread, double s0, bool firstStageOnly);
