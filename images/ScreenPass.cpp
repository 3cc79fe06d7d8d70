// Row jobs, tone maps, the cell grid and the growth of the dots' regions.
#include "images/ScreenPass.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/Numbers.h"
#include "foundation/Prefetch.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "foundation/WorkerPool.h"

// ---------------------------------------------------------------------------
// Row jobs

namespace {

// The rows of one RunScreenRowJobs, handed out in chunks in row order to
// whichever of its jobs asks next: a job slowed by another process takes
// fewer chunks instead of holding up the end.
struct RowChunks {
  const std::function<void(int64_t, int64_t, int32_t)>* body = nullptr;
  int64_t rows = 0;
  int64_t chunk = 1;
  std::atomic<int64_t> next{0};
};

// Runs chunks as slot until none is left; false when a chunk threw (the
// others still run).
bool RunRowChunks(RowChunks* chunks, int32_t slot) {
  bool ok = true;
  for (;;) {
    const int64_t first = chunks->next.fetch_add(chunks->chunk, std::memory_order_relaxed);
    if (first >= chunks->rows) break;
    try {
      (*chunks->body)(first, std::min(chunks->rows, first + chunks->chunk), slot);
    } catch (...) {
      ok = false;
    }
  }
  return ok;
}

struct RowJob {
  RowChunks* chunks;
  int32_t slot;
  XThreadStatus* status;
};

void* RowJobMain(void* argument) {
  auto* job = static_cast<RowJob*>(argument);
  const int32_t result = RunRowChunks(job->chunks, job->slot) ? XThreadStatus::kFinished : XThreadStatus::kFailed;
  XThreadStatus* status = job->status;
  delete job;
  status->SetStatus(result);
  return nullptr;
}

// The chunks a job takes in the mean: enough that the chunks of a slowed
// job are taken over by the others with little left at the end.
constexpr int64_t kRowChunksPerJob = 16;

// Queues a job on the pool for each slot from firstSlot to end - 1, each
// status into *statuses (one that cannot be queued counts as finished: its
// chunks go to the others).
void QueueRowJobs(RowChunks* chunks, int32_t firstSlot, int32_t end, CPtrArray<XThreadStatus>* statuses) {
  for (int32_t slot = firstSlot; slot < end; ++slot) {
    auto* status = new XThreadStatus();
    status->SetStatus(XThreadStatus::kRunning);
    auto* job = new RowJob{chunks, slot, status};
    if (QueueWorkerTask(&RowJobMain, job) != 0) {
      delete job;
      status->SetStatus(XThreadStatus::kFinished);
    }
    statuses->Append(status);
  }
}

}  // namespace

int64_t ScreenMinRowsPerJob(int64_t perJob, int64_t columns) {
  if (columns <= 0) return 1;
  const int64_t m = RoundToInt(static_cast<double>(perJob / columns));
  return std::max<int64_t>(1, m);
}

size_t ScreenRowJobSlotCount() { return static_cast<size_t>(std::max(2, GetProcessorCount()) + 1); }

int32_t RunScreenRowJobs(int64_t rows, int64_t minRows, const std::function<void(int64_t, int64_t, int32_t)>& body,
                         bool* failed) {
  if (failed != nullptr) *failed = false;
  if (rows <= 0) return 0;
  int64_t n = GetProcessorCount();
  int64_t q = rows;
  const int64_t m = std::max<int64_t>(1, minRows);
  if (n >= 2) {
    q = rows / n;
    if (q < m) {
      n = std::max<int64_t>(1, RoundToInt(static_cast<double>(rows) / static_cast<double>(m)));
      q = rows / n;
    }
  }
  if (n < 2 || q < 1) {
    try {
      body(0, rows, 0);
    } catch (...) {
      if (failed != nullptr) *failed = true;
    }
    return 1;
  }
  // n jobs on the pool (slots 0 .. n-1) while the calling thread waits as
  // for any job. A task that cannot be queued leaves its chunks to the
  // others; rows that no task took (none could be queued) are run here
  // after the wait, when no slot is in use.
  RowChunks chunks;
  chunks.body = &body;
  chunks.rows = rows;
  chunks.chunk = std::max(m, (rows + n * kRowChunksPerJob - 1) / (n * kRowChunksPerJob));
  CPtrArray<XThreadStatus> statuses(10);
  QueueRowJobs(&chunks, 0, static_cast<int32_t>(n), &statuses);
  bool anyFailed = WaitForWorkerThreads(&statuses);
  if (!RunRowChunks(&chunks, 0)) anyFailed = true;
  if (failed != nullptr) *failed = anyFailed;
  return static_cast<int32_t>(n);
}

// ---------------------------------------------------------------------------
// Tone maps

ScreenToneMap MakeScreenToneMap(double whitePercent, double blackPercent, double step) {
  if (!std::isfinite(whitePercent)) whitePercent = 0;
  if (!std::isfinite(blackPercent)) blackPercent = 0;
  ScreenToneMap m;
  double w = std::clamp(whitePercent * 0.01, -1.0, 1.0);
  double b = std::clamp(blackPercent * 0.01, -1.0, 1.0);
  if (w > 1 - b) {
    b = 1 - w;
  } else if (w < -1 - b) {
    b = -1 - w;
  }
  constexpr double kSeparation = 0.0001;
  if (std::fabs(b - (1 - w)) <= kSeparation) {
    if (w + kSeparation < 1) {
      b = 1 - (w + kSeparation);
    } else {
      w = w - kSeparation;
    }
  } else if (std::fabs(b - (-1 - w)) <= kSeparation) {
    if (w - kSeparation > -1) {
      b = -1 - (w - kSeparation);
    } else {
      w = w + kSeparation;
    }
  }
  m.white = w;
  m.black = b;
  m.range = std::max(0.0, 1 - (b > 0 ? b : 0) - (w > 0 ? w : 0));
  m.step = step;
  return m;
}

namespace {

// The form of a tone map, chosen once for all its tones: four formulas, and
// the maps at a black of -1 (or below -1 - w), which stretch every tone
// above 0 to full weight.
enum class ToneForm { kWhiteAndBlack, kWhite, kBlack, kNeither, kGeneral };

struct ToneFormula {
  ToneForm form = ToneForm::kGeneral;
  double k = 1;  // the factor of the tone
  double d = 1;  // the divisor
  double w = 0;  // the white
};

ToneFormula GetToneFormula(const ScreenToneMap& map) {
  const double w = map.white;
  const double b = map.black;
  ToneFormula f;
  f.w = w;
  if (w > 0) {
    if (b > 0) {
      f.form = ToneForm::kWhiteAndBlack;  // (1 - b - w)·a + w
      f.k = 1 - b - w;
    } else if (b + 1 > 0) {
      f.form = ToneForm::kWhite;  // (1 - w)·a / (b + 1) + w
      f.k = 1 - w;
      f.d = b + 1;
    }
  } else if (b > 0) {
    f.form = ToneForm::kBlack;  // (1 - b)·(a + w) / (w + 1)
    f.k = 1 - b;
    f.d = w + 1;
  } else if (b + 1 + w > 0) {
    f.form = ToneForm::kNeither;  // (a + w) / (b + 1 + w)
    f.d = b + 1 + w;
  }
  return f;
}

}  // namespace

double MapToneToWeight(const ScreenToneMap& map, double a) {
  const ToneFormula f = GetToneFormula(map);
  double v;
  switch (f.form) {
    case ToneForm::kWhiteAndBlack:
      v = f.k * a + f.w;
      break;
    case ToneForm::kWhite:
      v = f.k * a / f.d + f.w;
      break;
    case ToneForm::kBlack:
      v = f.k * (a + f.w) / f.d;
      break;
    case ToneForm::kNeither:
      v = (a + f.w) / f.d;
      break;
    case ToneForm::kGeneral:
    default:
      // A black of -1 stretches every tone above 0 to full weight.
      v = f.w > 0 ? (a > 0 ? 1 : f.w) : (a + f.w > 0 ? 1 : 0);
      break;
  }
  if (!(v > 0)) return 0;  // NaN included
  return std::min(v, 1.0);
}

double MapDotTone(const ScreenToneMap& map, double x) {
  const double w = map.white;
  const double b = map.black;
  if (!(map.range > 0)) return x <= w ? 0 : 1;
  double v;
  if (b > 0 && w > 0) {
    v = (x - w) / (1 - b - w);
  } else if (b > 0) {
    v = (w + 1) * x / (1 - b) - w;
  } else if (w > 0) {
    v = (b + 1) * (x - w) / (1 - w);
  } else {
    v = (b + 1 + w) * x - w;
  }
  if (!(v > 0)) return 0;
  return std::min(v, 1.0);
}

// ---------------------------------------------------------------------------
// The cell grid

namespace {

#if defined(__SSE2__)
template <ToneForm kForm>
inline __m128d MapTwoTones(__m128d a, __m128d k, __m128d d, __m128d w) {
  if constexpr (kForm == ToneForm::kWhiteAndBlack) return _mm_add_pd(_mm_mul_pd(k, a), w);
  if constexpr (kForm == ToneForm::kWhite) return _mm_add_pd(_mm_div_pd(_mm_mul_pd(k, a), d), w);
  if constexpr (kForm == ToneForm::kBlack) return _mm_div_pd(_mm_mul_pd(k, _mm_add_pd(a, w)), d);
  return _mm_div_pd(_mm_add_pd(a, w), d);
}

// Two weights a step: the clamp as MapToneToWeight's (not above 0, NaN
// included, gives 0; the minimum takes 1 for anything not below it), the
// truncation as the integer conversion's (the values lie in 0..100000).
// The sums in 64-bit lanes, the weights being non-negative.
template <ToneForm kForm>
int64_t MapTonesByForm(const ScreenToneMap& map, const ToneFormula& f, const double* tones, int64_t count,
                       int32_t* out) {
  const __m128d k = _mm_set1_pd(f.k), d = _mm_set1_pd(f.d), w = _mm_set1_pd(f.w);
  const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0), full = _mm_set1_pd(double(kScreenFullWeight));
  const __m128i none = _mm_setzero_si128();
  __m128i sums = none;
  int64_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128d v0 = MapTwoTones<kForm>(_mm_loadu_pd(tones + i), k, d, w);
    const __m128d v1 = MapTwoTones<kForm>(_mm_loadu_pd(tones + i + 2), k, d, w);
    const __m128d c0 = _mm_and_pd(_mm_cmpgt_pd(v0, zero), _mm_min_pd(v0, one));
    const __m128d c1 = _mm_and_pd(_mm_cmpgt_pd(v1, zero), _mm_min_pd(v1, one));
    const __m128i w0 = _mm_cvttpd_epi32(_mm_mul_pd(c0, full));
    const __m128i w1 = _mm_cvttpd_epi32(_mm_mul_pd(c1, full));
    const __m128i four = _mm_unpacklo_epi64(w0, w1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four);
    sums = _mm_add_epi64(sums, _mm_unpacklo_epi32(four, none));
    sums = _mm_add_epi64(sums, _mm_unpackhi_epi32(four, none));
  }
  int64_t lanes[2];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sums);
  int64_t sum = lanes[0] + lanes[1];
  for (; i < count; ++i) {
    out[i] = static_cast<int32_t>(MapToneToWeight(map, tones[i]) * kScreenFullWeight);
    sum += out[i];
  }
  return sum;
}
#endif

}  // namespace

int64_t MapTonesToWeights(const ScreenToneMap& map, const double* tones, int64_t count, int32_t* out) {
  if (count <= 0) return 0;
#if defined(__SSE2__)
  const ToneFormula f = GetToneFormula(map);
  switch (f.form) {
    case ToneForm::kWhiteAndBlack:
      return MapTonesByForm<ToneForm::kWhiteAndBlack>(map, f, tones, count, out);
    case ToneForm::kWhite:
      return MapTonesByForm<ToneForm::kWhite>(map, f, tones, count, out);
    case ToneForm::kBlack:
      return MapTonesByForm<ToneForm::kBlack>(map, f, tones, count, out);
    case ToneForm::kNeither:
      return MapTonesByForm<ToneForm::kNeither>(map, f, tones, count, out);
    case ToneForm::kGeneral:
      break;
  }
#endif
  int64_t sum = 0;
  for (int64_t i = 0; i < count; ++i) {
    out[i] = static_cast<int32_t>(MapToneToWeight(map, tones[i]) * kScreenFullWeight);
    sum += out[i];
  }
  return sum;
}

bool BuildCellGrid(ScreenCellGrid* grid, const double* samples, int64_t sampleColumns, int64_t sampleRows,
                   double stepX, double stepY, double originX, double originY, const ScreenToneMap& map, double s) {
  if (grid == nullptr) return false;
  grid->size = s;
  grid->columns = 0;
  grid->rows = 0;
  grid->pitchX = s * stepX;
  grid->pitchY = s * stepY;
  grid->originX = originX;
  grid->originY = originY;
  grid->totalWeight = 0;
  grid->meanWeight = 0;
  const bool usable = s > 0 && samples != nullptr && sampleColumns > 0 && sampleRows > 0;
  const int64_t columns = usable ? static_cast<int64_t>(static_cast<double>(sampleColumns) / s) : 0;
  const int64_t rows = usable ? static_cast<int64_t>(static_cast<double>(sampleRows) / s) : 0;
  if (columns <= 0 || rows <= 0) {
    grid->weights.clear();
    grid->owners.clear();
    return false;
  }
  // Every weight is written below and the growth clears the owners, so the
  // arrays are left unwritten here (see ScreenGridAllocator): a grid of the
  // same size is reused as it stands, and one of another size drops its
  // old contents first instead of copying them into a larger block.
  try {
    const size_t cells = static_cast<size_t>(columns * rows);
    if (grid->weights.size() != cells) {
      grid->weights.clear();
      grid->weights.resize(cells);
    }
    if (grid->owners.size() != cells) {
      grid->owners.clear();
      grid->owners.resize(cells);
    }
  } catch (const std::bad_alloc&) {
    grid->weights.clear();
    grid->owners.clear();
    return false;
  }
  grid->columns = columns;
  grid->rows = rows;
  // One sum slot per possible job; integer sums, so the split does not
  // change the total.
  std::vector<int64_t> sums(ScreenRowJobSlotCount(), 0);
  int32_t* weights = grid->weights.data();
  // The sample column of every cell column, worked out once.
  std::vector<int64_t> sampleColumn;
  try {
    sampleColumn.resize(static_cast<size_t>(columns));
  } catch (const std::bad_alloc&) {
    grid->weights.clear();
    grid->owners.clear();
    grid->columns = grid->rows = 0;
    return false;
  }
  for (int64_t c = 0; c < columns; ++c) {
    sampleColumn[static_cast<size_t>(c)] =
        std::min(sampleColumns - 1, static_cast<int64_t>(static_cast<double>(c) * s));
  }
  const int64_t* sc = sampleColumn.data();
  // At cell size 1 a row of cells is a row of samples; otherwise the row's
  // tones are gathered first.
  const bool sameColumns = s == 1;
  auto body = [&, sc](int64_t first, int64_t end, int32_t slot) {
    std::vector<double> gathered(sameColumns ? 0 : static_cast<size_t>(columns));
    int64_t sum = 0;
    for (int64_t r = first; r < end; ++r) {
      const int64_t sr = std::min(sampleRows - 1, static_cast<int64_t>(static_cast<double>(r) * s));
      const double* row = samples + sr * sampleColumns;
      if (!sameColumns) {
        for (int64_t c = 0; c < columns; ++c) gathered[static_cast<size_t>(c)] = row[sc[c]];
        row = gathered.data();
      }
      sum += MapTonesToWeights(map, row, columns, weights + r * columns);
    }
    sums[static_cast<size_t>(slot)] += sum;  // a slot's chunks run one after another
  };
  bool failed = false;
  const int32_t jobs = RunScreenRowJobs(rows, ScreenMinRowsPerJob(1000, columns), body, &failed);
  int64_t total = 0;
  for (int32_t i = 0; i < jobs && i < static_cast<int32_t>(sums.size()); ++i) total += sums[static_cast<size_t>(i)];
  grid->totalWeight = static_cast<double>(total);
  grid->meanWeight = grid->totalWeight / static_cast<double>(columns * rows);
  return failed;
}

// ---------------------------------------------------------------------------
// Growth

void ResetSeedFlags(ScreenDotSeed* seed) {
  seed->done = 0;
  seed->nextDone = 0;
  seed->freeGrowth = 1;
  for (int i = 0; i < 8; ++i) {
    seed->closed[i] = 0;
    seed->nextClosed[i] = 0;
    seed->octantFree[i] = 1;
  }
}

void OctantToCell(int32_t octant, int64_t x, int64_t y, int64_t* dx, int64_t* dy) {
  switch (octant & 7) {
    case 0: *dx = x; *dy = y; break;
    case 1: *dx = -x; *dy = y; break;
    case 2: *dx = x; *dy = -y; break;
    case 3: *dx = -x; *dy = -y; break;
    case 4: *dx = y; *dy = x; break;
    case 5: *dx = -y; *dy = x; break;
    case 6: *dx = y; *dy = -x; break;
    default: *dx = -y; *dy = -x; break;
  }
}

std::vector<std::pair<int64_t, int64_t>> RingWalk(int64_t r) {
  std::vector<std::pair<int64_t, int64_t>> walk;
  if (r < 1) return walk;
  walk.emplace_back(0, r);
  int64_t d = 3 - 2 * r;
  int64_t y = r;
  for (int64_t x = 0; y > x; ++x) {
    if (d > 0) {
      --y;
      d += 4 * (x - y) + 10;
      walk.emplace_back(x, y);
    } else {
      d += 4 * x + 6;
    }
    walk.emplace_back(x + 1, y);
  }
  return walk;
}

namespace {

// The octants as OctantToCell maps them: dx = xx * x + xy * y and
// dy = yx * x + yy * y.
struct OctantMap {
  int64_t xx, xy, yx, yy;
};
constexpr OctantMap kOctants[8] = {
    {1, 0, 0, 1}, {-1, 0, 0, 1}, {1, 0, 0, -1}, {-1, 0, 0, -1},
    {0, 1, 1, 0}, {0, -1, 1, 0}, {0, 1, -1, 0}, {0, -1, -1, 0},
};

// One try of a ring, in the walk's order: the octant's bit, the cell as an
// offset from the dot's cell, and flat offsets into the owner grid of the
// cell and of the two cells nearer the centre that connect it. On an axis
// (x = 0) there is no diagonal cell: its offset repeats the parent's, which
// only asks the same question twice.
struct RingTry {
  int32_t off, parentOff, diagonalOff;
  int16_t dx, dy;
  uint8_t bit;
};

// Rings up to this radius walk from tables (about 1.8 MB for all of them);
// wider rings, met only by sparse dots, walk cell by cell.
constexpr int64_t kTabledRings = 128;
// The widest grid whose tabled offsets fit in 32 bits.
constexpr int64_t kTabledColumns = INT32_MAX / (kTabledRings + 2) - 1;

// The tries of ring r exactly as the midpoint walk and the eight symmetric
// claims make them, one after another.
std::vector<RingTry> MakeRingTries(int64_t r, int64_t columns) {
  std::vector<RingTry> tries;
  for (const auto& [x, y] : RingWalk(r)) {
    for (int32_t o = 0; o < 8; ++o) {
      if (x == 0 && (o == 1 || o == 3 || o == 7)) continue;
      const OctantMap& m = kOctants[o];
      const int64_t dx = m.xx * x + m.xy * y, dy = m.yx * x + m.yy * y;
      const int64_t parent = (m.yx * x + m.yy * (y - 1)) * columns + (m.xx * x + m.xy * (y - 1));
      const int64_t diagonal =
          x == 0 ? parent : (m.yx * (x - 1) + m.yy * (y - 1)) * columns + (m.xx * (x - 1) + m.xy * (y - 1));
      RingTry t{};
      t.off = static_cast<int32_t>(dy * columns + dx);
      t.parentOff = static_cast<int32_t>(parent);
      t.diagonalOff = static_cast<int32_t>(diagonal);
      t.dx = static_cast<int16_t>(dx);
      t.dy = static_cast<int16_t>(dy);
      t.bit = static_cast<uint8_t>(1u << o);
      tries.push_back(t);
    }
  }
  return tries;
}

// What the growth reads at every visit of a dot, packed so that a ring over
// two million dots streams 16 bytes a dot, four to a line. Flags are bit
// sets, bit o for octant o. What only a few passes read of a dot (its entry
// of the sums, its ring 1 cells) lies beside it in DotTallies.
struct GrowthDot {
  // The cell, within kFarCell of 0 (see PackedCell).
  int32_t ix, iy;
  int32_t id;
  uint8_t closed;
  uint8_t nextClosed;
  uint8_t octantFree;
  uint8_t state;  // kFreeGrowth | kDone | kNextDone | kDormant | kCentre
};
static_assert(sizeof(GrowthDot) == 16);
// A packed cell coordinate lies within kFarCell of 0: one farther (outside
// any grid the growth takes, whose sides are below it) is packed as the
// nearest of -kFarCell and kFarCell, still outside.
constexpr int64_t kFarCell = int64_t{1} << 30;
inline int32_t PackedCell(int64_t v) {
  return static_cast<int32_t>(std::clamp(v, -kFarCell, kFarCell));
}
inline bool IsFarCell(int32_t v) {
  return v <= -kFarCell || v >= kFarCell;
}
constexpr uint8_t kFreeGrowth = 1, kDone = 2, kNextDone = 4;
// Set aside before ring 4 with nothing left to do (see Grow): done at ring 4.
constexpr uint8_t kDormant = 8;
// Ring 0 claimed the dot's own cell: its sums are added at the fold, not
// written for two million dots at ring 0.
constexpr uint8_t kCentre = 16;

// Claims summed: the weighted coordinates, the weight and the box of the
// cells. A box edge below 0 counts as none (claimed cells are never below
// 0); Add and Merge are the one place that rule lives, for the walk's
// claims, the round's entries and the seeds alike.
struct GrowthSums {
  int64_t sumX = 0, sumY = 0, sumW = 0;
  int64_t minX = -1, maxX = -1, minY = -1, maxY = -1;

  // A claim of cell (x, y), x and y >= 0, weighing w.
  void Add(int64_t x, int64_t y, int64_t w) {
    sumX += x * w;
    sumY += y * w;
    sumW += w;
    minX = minX < 0 ? x : std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = minY < 0 ? y : std::min(minY, y);
    maxY = std::max(maxY, y);
  }

  // Claims summed elsewhere, as if added one by one after these.
  void Merge(const GrowthSums& g) {
    sumX += g.sumX;
    sumY += g.sumY;
    sumW += g.sumW;
    if (g.maxX < 0) return;  // no claim
    if (minX < 0 || g.minX < minX) minX = g.minX;
    if (maxX < 0 || g.maxX > maxX) maxX = g.maxX;
    if (minY < 0 || g.minY < minY) minY = g.minY;
    if (maxY < 0 || g.maxY > maxY) maxY = g.maxY;
  }
};

// A dot's claims of the round are folded into its seed once after the
// round. Only dots with claims past the centre and the table's ring 1 have
// an entry of GrowthSums, made at their first such claim: a fresh scratch
// faults in pages for those alone.
constexpr uint32_t kNoEntry = UINT32_MAX;

// Per dot, beside the dots (the same index): its entry in the round's sums,
// kNoEntry until its first claim that goes there, and the cells ring 1
// claimed from the table, as cells of the 3 x 3 block (see RingOneTable),
// summed at the fold, not written at the claim.
struct DotTallies {
  uint32_t* entry;
  uint16_t* near;
  // As a round starts a dot: no entry, no cell of ring 1.
  void Rest(size_t k) const {
    entry[k] = kNoEntry;
    near[k] = 0;
  }
};

// Adds a round's claims to the seed as claim by claim would.
inline void FoldSums(ScreenDotSeed* s, const GrowthSums& g) {
  GrowthSums t{s->sumX, s->sumY, s->sumW, s->minX, s->maxX, s->minY, s->maxY};
  t.Merge(g);
  s->sumX = t.sumX;
  s->sumY = t.sumY;
  s->sumW = t.sumW;
  s->minX = t.minX;
  s->maxX = t.maxX;
  s->minY = t.minY;
  s->maxY = t.maxY;
}

// A dot's claims of the round: its entry of the sums, its own cell and the
// cells of ring 1 from the table.
// (weights null: every cell weighs 1.)
inline __attribute__((always_inline)) GrowthSums RoundSums(const GrowthDot& d, uint32_t entry, uint32_t near,
                                                           const GrowthSums* entries, const int32_t* weights,
                                                           int64_t columns) {
  GrowthSums t = entry != kNoEntry ? entries[entry] : GrowthSums{};
  uint32_t cells = near;
  if (d.state & kCentre) cells |= 1u << 4;
  while (cells != 0) {
    const int32_t c = std::countr_zero(cells);
    cells &= cells - 1;
    const int64_t x = d.ix + c % 3 - 1, y = d.iy + c / 3 - 1;
    t.Add(x, y, weights == nullptr ? 1 : weights[y * columns + x]);
  }
  return t;
}

GrowthSums RoundSums(const GrowthDot& d, uint32_t entry, uint32_t near, const GrowthSums* entries,
                     const ScreenCellGrid& grid) {
  return RoundSums(d, entry, near, entries, grid.weights.empty() ? nullptr : grid.weights.data(),
                   grid.columns);
}

// (Defined below, with what they mean.)
uint64_t BytesSetToOne(uint64_t v);
uint8_t PackFlags(const uint8_t (&flags)[8]);
void UnpackFlags(uint8_t bits, uint8_t (&flags)[8]);

// A seed's dot as a round starts it (its tallies rested apart).
GrowthDot PackedDot(const ScreenDotSeed& s) {
  GrowthDot d;
  d.ix = PackedCell(s.ix);
  d.iy = PackedCell(s.iy);
  d.id = s.id;
  d.closed = PackFlags(s.closed);
  d.nextClosed = PackFlags(s.nextClosed);
  d.octantFree = PackFlags(s.octantFree);
  d.state = static_cast<uint8_t>((s.freeGrowth ? kFreeGrowth : 0) | (s.done ? kDone : 0) |
                                 (s.nextDone ? kNextDone : 0));
  return d;
}

// The flags of a dot as ResetSeedFlags leaves a seed's, ready for a round.
void RestDot(GrowthDot* d) {
  d->closed = 0;
  d->nextClosed = 0;
  d->octantFree = 0xFF;
  d->state = kFreeGrowth;
}

// The dot's flags into the seed.
void UnpackDotFlags(const GrowthDot& d, ScreenDotSeed* s) {
  UnpackFlags(d.closed, s->closed);
  UnpackFlags(d.nextClosed, s->nextClosed);
  UnpackFlags(d.octantFree, s->octantFree);
  s->freeGrowth = (d.state & kFreeGrowth) ? 1 : 0;
  s->done = (d.state & kDone) ? 1 : 0;
  s->nextDone = (d.state & kNextDone) ? 1 : 0;
}

// Each byte of v that is not 0 becomes 1, every other 0.
uint64_t BytesSetToOne(uint64_t v) {
  constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL, kHigh = 0x8080808080808080ULL;
  return ((((v & kLow7) + kLow7) | v) & kHigh) >> 7;
}

// The eight flag bytes as a bit set (bit o set when byte o is not 0), eight
// bytes at once on a little-endian machine.
uint8_t PackFlags(const uint8_t (&flags)[8]) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t v;
    std::memcpy(&v, flags, 8);
    return uint8_t((BytesSetToOne(v) * 0x0102040810204080ULL) >> 56);
  }
  uint8_t bits = 0;
  for (int o = 0; o < 8; ++o)
    if (flags[o]) bits = static_cast<uint8_t>(bits | (1u << o));
  return bits;
}

void UnpackFlags(uint8_t bits, uint8_t (&flags)[8]) {
  if constexpr (std::endian::native == std::endian::little) {
    const uint64_t v = BytesSetToOne((bits * 0x0101010101010101ULL) & 0x8040201008040201ULL);
    std::memcpy(flags, &v, 8);
    return;
  }
  for (int o = 0; o < 8; ++o) flags[o] = (bits >> o) & 1u;
}

// The pool's threads kept through one round of growth. A round is a few
// dozen passes of a millisecond or two, each with its barrier; queueing a
// pass's jobs and waking the threads for it, then waking the caller at each
// job's end, cost about a quarter of a millisecond of every thread's time a
// pass. A team's members are queued once: they take the chunks of each pass
// the caller publishes, and between passes wait for the next, spinning a
// little before they sleep. A pass is over when every one of its chunks has
// run, whoever ran it: the caller takes chunks too, so a member the pool
// cannot start (or starts late) only leaves its share to the others. The
// state is shared with the members, so one that starts after the team is
// gone finds it over and returns.
class GrowthTeam {
 public:
  GrowthTeam();
  ~GrowthTeam();
  GrowthTeam(const GrowthTeam&) = delete;
  GrowthTeam& operator=(const GrowthTeam&) = delete;

  // Runs body over [0, count) in chunks of `chunk` on the members and the
  // calling thread; false when a chunk threw (the others still ran).
  bool Run(int64_t count, int64_t chunk, const std::function<void(int64_t, int64_t, int32_t)>& body);

  // The team of the calling thread's round, null outside one.
  static GrowthTeam* Current() { return tCurrent; }

 private:
  struct State {
    // The pass's number, its chunk count and its next chunk in one word: a
    // chunk is taken by changing the word of its own pass, so a member late
    // from the pass before can take none of this one's.
    std::atomic<uint64_t> ticket{0};
    // Written before the pass's word and read only after a chunk of it is
    // taken; not changed until all its chunks are done.
    const std::function<void(int64_t, int64_t, int32_t)>* body = nullptr;
    int64_t count = 0, chunk = 1;
    std::atomic<uint64_t> done{0};
    std::atomic<bool> failed{false};
    std::atomic<bool> over{false};
    // Bumped at each pass and at the end, for the members asleep.
    std::atomic<uint32_t> wake{0};
    std::atomic<int32_t> sleepers{0};
  };
  struct Member {
    std::shared_ptr<State> state;
    int32_t slot;
  };
  static constexpr int kPassShift = 40, kChunksShift = 20;
  static constexpr uint64_t kMostChunks = (uint64_t{1} << kChunksShift) - 1;
  static uint64_t PassOf(uint64_t ticket) { return ticket >> kPassShift; }
  static uint64_t ChunksOf(uint64_t ticket) { return (ticket >> kChunksShift) & kMostChunks; }
  static uint64_t TakenOf(uint64_t ticket) { return ticket & kMostChunks; }
  static void* MemberMain(void* argument);
  // Takes and runs the chunks of the pass in `ticket` until none is left.
  static void RunChunks(State* state, uint64_t ticket, int32_t slot);

  std::shared_ptr<State> itsState;
  GrowthTeam* itsOuter;
  static thread_local GrowthTeam* tCurrent;
};

thread_local GrowthTeam* GrowthTeam::tCurrent = nullptr;

// How long a team's threads spin for the next pass, or the caller for a
// pass's last chunks, before they sleep.
constexpr auto kTeamSpin = std::chrono::microseconds(200);

inline void SpinPause() {
#if defined(__SSE2__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// Spins until ready() holds or kTeamSpin has passed; answers ready().
template <class Ready>
bool SpinAWhileFor(const Ready& ready) {
  const auto spinStart = std::chrono::steady_clock::now();
  do {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
      SpinPause();
    }
  } while (std::chrono::steady_clock::now() - spinStart < kTeamSpin);
  return ready();
}

GrowthTeam::GrowthTeam() : itsState(std::make_shared<State>()), itsOuter(tCurrent) {
  tCurrent = this;
  for (int32_t slot = 1; slot < GetProcessorCount(); ++slot) {
    auto* member = new Member{itsState, slot};
    if (QueueWorkerTask(&MemberMain, member) != 0) {
      delete member;
      break;
    }
  }
}

GrowthTeam::~GrowthTeam() {
  tCurrent = itsOuter;
  State& s = *itsState;
  s.over.store(true);
  s.wake.fetch_add(1);
  if (s.sleepers.load() > 0) s.wake.notify_all();
}

void GrowthTeam::RunChunks(State* state, uint64_t ticket, int32_t slot) {
  const uint64_t pass = PassOf(ticket);
  for (;;) {
    const uint64_t taken = TakenOf(ticket);
    if (PassOf(ticket) != pass || taken >= ChunksOf(ticket)) return;
    if (!state->ticket.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel,
                                             std::memory_order_acquire))
      continue;
    const int64_t first = static_cast<int64_t>(taken) * state->chunk;
    try {
      (*state->body)(first, std::min(state->count, first + state->chunk), slot);
    } catch (...) {
      state->failed.store(true, std::memory_order_relaxed);
    }
    // The pass's last chunk wakes a caller gone to sleep waiting for it.
    if (state->done.fetch_add(1, std::memory_order_acq_rel) + 1 == ChunksOf(ticket)) state->done.notify_all();
    ticket = state->ticket.load(std::memory_order_acquire);
  }
}

void* GrowthTeam::MemberMain(void* argument) {
  std::unique_ptr<Member> member(static_cast<Member*>(argument));
  State* s = member->state.get();
  uint64_t seenPass = UINT64_MAX;
  while (!s->over.load(std::memory_order_acquire)) {
    uint64_t ticket = s->ticket.load(std::memory_order_acquire);
    if (PassOf(ticket) != seenPass) {
      seenPass = PassOf(ticket);
      RunChunks(s, ticket, member->slot);
      continue;
    }
    // Spinning a while between passes covers the caller's short stretches
    // alone; past it the member sleeps until the next pass.
    if (SpinAWhileFor([&] {
          return PassOf(s->ticket.load(std::memory_order_acquire)) != seenPass ||
                 s->over.load(std::memory_order_acquire);
        }))
      continue;
    const uint32_t w = s->wake.load();
    s->sleepers.fetch_add(1);
    if (PassOf(s->ticket.load()) == seenPass && !s->over.load()) s->wake.wait(w);
    s->sleepers.fetch_sub(1);
  }
  return nullptr;
}

bool GrowthTeam::Run(int64_t count, int64_t chunk,
                     const std::function<void(int64_t, int64_t, int32_t)>& body) {
  State& s = *itsState;
  // (Chunks of any size give the same passes.)
  if (static_cast<uint64_t>((count + chunk - 1) / chunk) > kMostChunks)
    chunk = static_cast<int64_t>((static_cast<uint64_t>(count) + kMostChunks - 1) / kMostChunks);
  s.body = &body;
  s.count = count;
  s.chunk = chunk;
  const uint64_t chunks = static_cast<uint64_t>((count + chunk - 1) / chunk);
  s.done.store(0, std::memory_order_relaxed);
  s.failed.store(false, std::memory_order_relaxed);
  const uint64_t pass =
      (PassOf(s.ticket.load(std::memory_order_relaxed)) + 1) & ((uint64_t{1} << (64 - kPassShift)) - 1);
  const uint64_t ticket = (pass << kPassShift) | (chunks << kChunksShift);
  s.ticket.store(ticket, std::memory_order_release);
  s.wake.fetch_add(1);
  if (s.sleepers.load() > 0) s.wake.notify_all();
  RunChunks(&s, ticket, 0);
  // The chunks still running elsewhere are waited for, spinning as long as
  // they usually take and then asleep (a member taken off its processor
  // mid-chunk would otherwise keep the caller spinning for it).
  uint64_t done = 0;
  SpinAWhileFor([&] {
    done = s.done.load(std::memory_order_acquire);
    return done == chunks;
  });
  while (done != chunks) {
    s.done.wait(done, std::memory_order_acquire);
    done = s.done.load(std::memory_order_acquire);
  }
  return !s.failed.load(std::memory_order_relaxed);
}

// Runs body over [0, count) in chunks of at least minimum, in order, on the
// pool's threads and on the calling thread at once: the growth's passes are
// a few milliseconds each, about what waking the workers takes, so the
// caller does not wait idle for them to start. Answers false when a chunk
// threw (the others still ran).
bool RunGrowthJobs(int64_t count, int64_t minimum, const std::function<void(int64_t, int64_t, int32_t)>& body) {
  if (count <= 0) return true;
  const int64_t m = std::max<int64_t>(1, minimum);
  const int64_t n = std::min<int64_t>(GetProcessorCount(), count / m);
  if (n < 2) {
    try {
      body(0, count, 0);
    } catch (...) {
      return false;
    }
    return true;
  }
  const int64_t chunk = std::max(m, (count + n * kRowChunksPerJob - 1) / (n * kRowChunksPerJob));
  if (GrowthTeam* team = GrowthTeam::Current()) return team->Run(count, chunk, body);
  RowChunks chunks;
  chunks.body = &body;
  chunks.rows = count;
  chunks.chunk = chunk;
  CPtrArray<XThreadStatus> statuses(10);
  QueueRowJobs(&chunks, 1, static_cast<int32_t>(n), &statuses);
  bool ok = RunRowChunks(&chunks, 0);
  if (WaitForWorkerThreads(&statuses)) ok = false;
  return ok;
}

// Runs body over [0, count) in row jobs on the pool; a job that could not run
// is made up for on the calling thread (the bodies touch each item alone, so
// running one again changes nothing).
void ForEachSeedRange(size_t count, const std::function<void(int64_t, int64_t, int32_t)>& body) {
  if (!RunGrowthJobs(static_cast<int64_t>(count), int64_t{1} << 16, body)) body(0, static_cast<int64_t>(count), 0);
}

// The fewest dots whose first rings grow on the pool (see PooledRings), and
// the fewest of a ring past ring 1 (a quarter of them).
constexpr size_t kPooledGrowthMinDots = size_t{1} << 16;
std::atomic<size_t> gPooledGrowthMinDots{kPooledGrowthMinDots};

// Runs body over [0, count) in row jobs of at least a sixteenth of the pooled
// minimum. The bodies write what they write however often they run, so a
// job that could not run is made up for by running them all again here.
void ForEachDotRange(size_t count, const std::function<void(int64_t, int64_t, int32_t)>& body) {
  const int64_t minimum = static_cast<int64_t>(gPooledGrowthMinDots.load(std::memory_order_relaxed) / 16);
  if (!RunGrowthJobs(static_cast<int64_t>(count), minimum, body)) body(0, static_cast<int64_t>(count), 0);
}

// Runs body over the rows [0, rows) of a grid of the given width as
// ForEachDotRange runs dots, a job's least share counted in cells, not rows
// (a grid of a few thousand rows would otherwise go whole to one job).
void ForEachGridRowRange(int64_t rows, int64_t columns,
                         const std::function<void(int64_t, int64_t, int32_t)>& body) {
  const int64_t cells = static_cast<int64_t>(gPooledGrowthMinDots.load(std::memory_order_relaxed) / 16);
  const int64_t minimum = std::max<int64_t>(1, cells / std::max<int64_t>(1, columns));
  if (!RunGrowthJobs(rows, minimum, body)) body(0, rows, 0);
}

// A team for a round over count dots when its passes would run on the pool
// (and no team of an enclosing round runs them already).
void StartTeamFor(size_t count, std::optional<GrowthTeam>* team) {
  const size_t minimum = gPooledGrowthMinDots.load(std::memory_order_relaxed) / 16;
  if (GrowthTeam::Current() == nullptr && GetProcessorCount() >= 2 &&
      count >= 2 * std::max<size_t>(1, minimum))
    team->emplace();
}

// A list of dots by index. Its growth leaves the new entries unwritten
// (ScreenGridAllocator): every list is written whole by the jobs that make it,
// and a serial zeroing of two million entries first cost as much as they.
using DotList = std::vector<uint32_t, ScreenGridAllocator<uint32_t>>;
// What a keep answered for each position (KeepInOrder), left unwritten alike.
using KeptFlags = std::vector<uint8_t, ScreenGridAllocator<uint8_t>>;

// value(i) for the positions i in [0, n) with keep(i), in order, into *out:
// counted in fixed pieces on the pool, then written at each piece's start.
// With `kept`, keep is asked once a position and its answers kept there for
// the writing (for a keep that reads the dots themselves).
template <class Keep, class Value>
void KeepInOrder(size_t n, const Keep& keep, const Value& value, DotList* out, KeptFlags* kept = nullptr) {
  constexpr int64_t kPieces = 128;
  const int64_t total = static_cast<int64_t>(n);
  std::vector<size_t> starts(kPieces + 1, 0);
  uint8_t* flags = nullptr;
  if (kept != nullptr) {
    kept->resize(n);
    flags = kept->data();
  }
  // Pieces one by one to the jobs, however few the positions.
  const auto forEachPiece = [](const std::function<void(int64_t, int64_t, int32_t)>& body) {
    if (!RunGrowthJobs(kPieces, 1, body)) body(0, kPieces, 0);
  };
  // Each piece's loops run on copies of what they read (the bounds, the
  // pointers, the keep and value themselves): a byte written through flags
  // may alias anything in memory, which would have every one of them read
  // again at each position.
  size_t* const counts = starts.data();
  forEachPiece([&](int64_t first, int64_t end, int32_t) {
    const auto keepHere = keep;
    uint8_t* const flagsHere = flags;
    for (int64_t p = first; p < end; ++p) {
      const int64_t from = total * p / kPieces, to = total * (p + 1) / kPieces;
      size_t count = 0;
      if (flagsHere != nullptr) {
        for (int64_t i = from; i < to; ++i) {
          const bool k = keepHere(static_cast<size_t>(i));
          flagsHere[i] = k ? 1 : 0;
          count += k ? 1 : 0;
        }
      } else {
        for (int64_t i = from; i < to; ++i) count += keepHere(static_cast<size_t>(i)) ? 1 : 0;
      }
      counts[p + 1] = count;
    }
  });
  for (size_t p = 0; p < kPieces; ++p) starts[p + 1] += starts[p];
  out->resize(starts[kPieces]);
  uint32_t* const written = out->data();
  forEachPiece([&](int64_t first, int64_t end, int32_t) {
    const auto keepHere = keep;
    const auto valueHere = value;
    const uint8_t* const flagsHere = flags;
    for (int64_t p = first; p < end; ++p) {
      const int64_t from = total * p / kPieces, to = total * (p + 1) / kPieces;
      uint32_t* at = written + counts[p];
      if (flagsHere != nullptr) {
        for (int64_t i = from; i < to; ++i)
          if (flagsHere[i] != 0) *at++ = valueHere(static_cast<size_t>(i));
      } else {
        for (int64_t i = from; i < to; ++i)
          if (keepHere(static_cast<size_t>(i))) *at++ = valueHere(static_cast<size_t>(i));
      }
    }
  });
}

// The n entries of list but those at the positions in gone (ascending, a
// few among many), in order, into *out: the runs between them copied whole,
// pieces of the list on the pool (each finds the gaps within it).
void KeepAllBut(const uint32_t* list, size_t n, const DotList& gone, DotList* out) {
  constexpr int64_t kPieces = 128;
  const int64_t total = static_cast<int64_t>(n);
  assert(std::is_sorted(gone.begin(), gone.end()) && (gone.empty() || gone.back() < n));
  out->resize(n - gone.size());
  uint32_t* const written = out->data();
  const uint32_t* const gaps = gone.data();
  const size_t gapCount = gone.size();
  const auto body = [&](int64_t first, int64_t end, int32_t) {
    for (int64_t p = first; p < end; ++p) {
      const size_t from = static_cast<size_t>(total * p / kPieces),
                   to = static_cast<size_t>(total * (p + 1) / kPieces);
      size_t g = static_cast<size_t>(std::lower_bound(gaps, gaps + gapCount, from) - gaps);
      uint32_t* at = written + (from - g);
      for (size_t i = from; i < to;) {
        const size_t runEnd = g < gapCount && gaps[g] < to ? gaps[g] : to;
        std::memcpy(at, list + i, (runEnd - i) * sizeof(uint32_t));
        at += runEnd - i;
        i = runEnd;
        if (i < to) ++i, ++g;  // the gap itself
      }
    }
  };
  if (!RunGrowthJobs(kPieces, 1, body)) body(0, kPieces, 0);
}

}  // namespace

struct ScreenGrowthScratch::Parts {
  // (Left unfilled when made: every field is written by the packing, whose
  // row jobs then take the pages' first touches apart.)
  std::vector<GrowthDot, ScreenGridAllocator<GrowthDot>> dots;
  // The dots' tallies (DotTallies), left unfilled alike.
  std::vector<uint32_t, ScreenGridAllocator<uint32_t>> dotEntries;
  std::vector<uint16_t, ScreenGridAllocator<uint16_t>> dotNear;
  std::vector<GrowthSums> sums;  // by a dot's entry
  // The dots and their tallies made count long (their contents unwritten).
  void ResizeDots(size_t count) {
    dots.resize(count);
    dotEntries.resize(count);
    dotNear.resize(count);
  }
  DotTallies Tallies() { return {dotEntries.data(), dotNear.data()}; }
  DotList active, still;
  // One bit per cell, set while the cell is free: a ring that cannot claim
  // and whose failures can no longer change a flag is known from it alone.
  std::vector<uint64_t> freeBits;
  // The free bits widened by 4 cells every way (see Grower::MarkNearFree),
  // and the rows widened across alone on the way there.
  std::vector<uint64_t> nearFree, freeAcross;
  // The tries of each ring walked so far, as flat offsets for a grid of
  // ringColumns columns (made again for another width).
  std::vector<std::vector<RingTry>> rings;
  int64_t ringColumns = -1;
  // Rings grown on the pool (see PooledRings): for each cell the first dot
  // in the seeds' order that wants it in the ring, kNobody when none does.
  std::vector<uint32_t, ScreenGridAllocator<uint32_t>> wanted;
  // Positions in the active list, and what each visit came to.
  DotList positions;
  std::vector<uint8_t> stays;
  std::vector<uint64_t> freeAtStart;
  std::vector<GrowthSums> walkSums;
  DotList fresh;
  KeptFlags kept;
};

ScreenGrowthScratch::ScreenGrowthScratch() : parts(std::make_unique<Parts>()) {}
ScreenGrowthScratch::~ScreenGrowthScratch() = default;

namespace {

// A dot's flags and its claims while one ring of it is walked, in locals.
// free is the set of octants still in free growth: all of them while the dot
// is (freeGrowth), else octantFree.
struct DotWalk {
  int32_t id;
  int64_t ix, iy;
  uint32_t closed, nextClosed, octantFree;
  uint32_t freeGrowth;  // 0xFF while the dot grows freely, else 0
  bool nextDone;
  bool claimed = false;  // claims to add to the sums
  GrowthSums sums;

  explicit DotWalk(const GrowthDot& d)
      : id(d.id),
        ix(d.ix),
        iy(d.iy),
        closed(d.closed),
        nextClosed(d.nextClosed),
        octantFree(d.octantFree),
        freeGrowth((d.state & kFreeGrowth) ? 0xFFu : 0u),
        nextDone((d.state & kNextDone) != 0) {}

  void StoreFlags(GrowthDot* d) const {
    d->nextClosed = static_cast<uint8_t>(nextClosed);
    d->octantFree = static_cast<uint8_t>(octantFree);
    d->state = static_cast<uint8_t>((d->state & ~(kFreeGrowth | kNextDone)) | (freeGrowth ? kFreeGrowth : 0) |
                                    (nextDone ? kNextDone : 0));
  }

  // The claims into the dot's entry of the sums, made by the first.
  void AddTo(uint32_t* entry, std::vector<GrowthSums>* entries) const {
    if (!claimed) return;
    if (*entry == kNoEntry) {
      *entry = static_cast<uint32_t>(entries->size());
      entries->push_back(sums);
      return;
    }
    (*entries)[*entry].Merge(sums);
  }

  // A cell outside or held by another dot ends free growth.
  void Blocked(uint32_t bit) {
    freeGrowth = 0;
    octantFree &= ~bit;
  }
};

// What one visit of a dot came to.
// kDormantAfter: walked, with nothing left for the rings after this one.
enum class Visit { kWalked, kDormant, kDormantAfter };

// Ring 1 of a dot as a table. The ring's tries reach only the dot's 3 x 3
// block, so for the two flag states a dot has after ring 0 (its own cell
// claimed: every octant free; taken by another: octant 0 blocked) what the
// ring does follows from what each of the nine cells is: the dot's own,
// free or another's (or outside). The table is made by running the ring's
// tries over every such block, so it is the walk itself.
//
// Cell c of the block is (c % 3 - 1, c / 3 - 1) from the dot's cell; a
// block's index is the sum of class(c) 3^c, class 0 own, 1 free, 2 other;
// state 1 (octant 0 blocked) adds kRingOneBlocks.
constexpr int32_t kRingOneBlocks = 19683;  // 3^9
// An entry: bits 0-8 the cells claimed, 9-16 the free octants after the
// ring, 17 free growth after it, 18-25 the octants that claimed.
struct RingOneTable {
  std::vector<uint32_t> entries;
  RingOneTable() : entries(2 * kRingOneBlocks) {
    struct Try {
      int32_t cell, parent, diagonal;
      uint32_t bit;
    };
    std::vector<Try> tries;
    auto cellOf = [](int64_t dx, int64_t dy) { return static_cast<int32_t>((dy + 1) * 3 + (dx + 1)); };
    for (const auto& [x, y] : RingWalk(1)) {
      for (int32_t o = 0; o < 8; ++o) {
        if (x == 0 && (o == 1 || o == 3 || o == 7)) continue;
        const OctantMap& m = kOctants[o];
        Try t{};
        t.cell = cellOf(m.xx * x + m.xy * y, m.yx * x + m.yy * y);
        t.parent = cellOf(m.xx * x + m.xy * (y - 1), m.yx * x + m.yy * (y - 1));
        t.diagonal = x == 0 ? t.parent : cellOf(m.xx * (x - 1) + m.xy * (y - 1), m.yx * (x - 1) + m.yy * (y - 1));
        t.bit = 1u << o;
        tries.push_back(t);
      }
    }
    for (int32_t state = 0; state < 2; ++state) {
      for (int32_t block = 0; block < kRingOneBlocks; ++block) {
        int32_t cls[9];
        for (int32_t c = 0, b = block; c < 9; ++c, b /= 3) cls[c] = b % 3;
        uint32_t freeGrowth = state == 0 ? 1u : 0u, octantFree = state == 0 ? 0xFFu : 0xFEu;
        uint32_t claimed = 0, claimedOctants = 0;
        for (const Try& t : tries) {
          if (cls[t.cell] == 2) {
            freeGrowth = 0;
            octantFree &= ~t.bit;
            continue;
          }
          if (cls[t.cell] == 0) continue;
          if (!freeGrowth && !(octantFree & t.bit) && cls[t.parent] != 0 && cls[t.diagonal] != 0) continue;
          cls[t.cell] = 0;
          claimed |= 1u << t.cell;
          claimedOctants |= t.bit;
        }
        entries[static_cast<size_t>(state * kRingOneBlocks + block)] =
            claimed | (octantFree << 9) | (freeGrowth << 17) | (claimedOctants << 18);
      }
    }
  }
};

const RingOneTable& GetRingOneTable() {
  static const RingOneTable table;
  return table;
}

// Which tries of a ring can do anything. A try in an octant that has lost
// free growth (the dot too) changes nothing unless its cell is free: a cell
// of the dot's is passed over and one of another's would block what is
// blocked already. Cells only go from free to taken within a ring, so the
// tries worth taking are those of the open octants and those whose cell was
// free when the ring began, in their order; the rest are skipped unseen.
// Kept for rings 2 to 5 (at most 64 tries each).
constexpr int64_t kFirstMaskedRing = 2, kLastMaskedRing = 5;
struct RingMasks {
  int64_t side = 0;               // 2 r + 1
  uint64_t octantTries[256] = {};  // the tries of any octant in the set
  std::vector<uint64_t> cellTries;  // by cell (dy + r) side + dx + r
};

struct RingMaskTable {
  RingMasks rings[kLastMaskedRing + 1];
  RingMaskTable() {
    for (int64_t r = kFirstMaskedRing; r <= kLastMaskedRing; ++r) {
      RingMasks& m = rings[r];
      m.side = 2 * r + 1;
      m.cellTries.assign(static_cast<size_t>(m.side * m.side), 0);
      const std::vector<RingTry> tries = MakeRingTries(r, m.side);
      uint64_t byOctant[8] = {};
      for (size_t i = 0; i < tries.size(); ++i) {
        const uint64_t bit = uint64_t{1} << i;
        byOctant[std::countr_zero(static_cast<uint32_t>(tries[i].bit))] |= bit;
        m.cellTries[static_cast<size_t>((tries[i].dy + r) * m.side + tries[i].dx + r)] |= bit;
      }
      for (uint32_t set = 0; set < 256; ++set)
        for (int32_t o = 0; o < 8; ++o)
          if (set & (1u << o)) m.octantTries[set] |= byOctant[o];
    }
  }
};

const RingMaskTable& GetRingMaskTable() {
  static const RingMaskTable table;
  return table;
}

// The index of a dot's 3 x 3 block in the ring 1 table (see RingOneTable)
// from four cells of each of its rows, the fourth weighing 0: a cell not
// the dot's adds its power of 3 once, and once more when not free. Every
// row must have its four cells inside the grid.
using Lanes4 = int32_t __attribute__((vector_size(16)));
inline int32_t RingOneBlockByRows(const int32_t* top, int64_t columns, int32_t id) {
  const Lanes4 ids = {id, id, id, id}, none = {0, 0, 0, 0};
  Lanes4 sum = none;
  const auto addRow = [&](const int32_t* row, Lanes4 scale) {
    Lanes4 cells;
    std::memcpy(&cells, row, sizeof cells);
    const Lanes4 notOwn = (cells != ids) & scale;
    sum += notOwn + (notOwn & (cells != none));
  };
  addRow(top, Lanes4{1, 3, 9, 0});
  addRow(top + columns, Lanes4{27, 81, 243, 0});
  addRow(top + 2 * columns, Lanes4{729, 2187, 6561, 0});
  return sum[0] + sum[1] + sum[2] + sum[3];
}

// Whether any bit of a grid's bits, a row of wordsPerRow words for each of
// its rows, is set in the square of radius r about (cx, cy) inside the grid.
bool AnyBitWithin(const uint64_t* bits, int64_t wordsPerRow, int64_t columns, int64_t rows, int64_t cx,
                  int64_t cy, int64_t r) {
  const int64_t x0 = std::max<int64_t>(0, cx - r), x1 = std::min(columns - 1, cx + r);
  const int64_t y0 = std::max<int64_t>(0, cy - r), y1 = std::min(rows - 1, cy + r);
  if (x0 > x1 || y0 > y1) return false;
  const int64_t w0 = x0 >> 6, w1 = x1 >> 6;
  const uint64_t first = ~uint64_t{0} << (x0 & 63);
  const uint64_t last = ~uint64_t{0} >> (63 - (x1 & 63));
  const uint64_t* row = bits + y0 * wordsPerRow;
  if (w0 == w1) {
    const uint64_t mask = first & last;
    for (int64_t y = y0; y <= y1; ++y, row += wordsPerRow)
      if (row[w0] & mask) return true;
    return false;
  }
  for (int64_t y = y0; y <= y1; ++y, row += wordsPerRow) {
    if (row[w0] & first) return true;
    for (int64_t w = w0 + 1; w < w1; ++w)
      if (row[w]) return true;
    if (row[w1] & last) return true;
  }
  return false;
}

// Whether (x, y) is a cell of a grid of the given size (unsigned
// comparisons take the negative side too).
inline bool InsideGrid(int64_t x, int64_t y, int64_t columns, int64_t rows) {
  return uint64_t(x) < uint64_t(columns) && uint64_t(y) < uint64_t(rows);
}

// The cells within 4 of a free one, one bit each (Grower::MarkNearFree), as
// a value a job can copy: a dot inside the grid and not on one of them is
// far from every free cell.
struct NearFreeMap {
  const uint64_t* bits;
  int64_t wordsPerRow, columns, rows;
  bool FarFromFree(const GrowthDot& d) const {
    return InsideGrid(d.ix, d.iy, columns, rows) && !((bits[d.iy * wordsPerRow + (d.ix >> 6)] >> (d.ix & 63)) & 1);
  }
};

struct Grower {
  int64_t claims = 0;
  int32_t* owners = nullptr;
  const int32_t* weights = nullptr;  // null: every cell weighs 1
  int64_t columns = 0, rows = 0;
  std::vector<uint64_t>& freeBits;
  int64_t wordsPerRow = 0;
  std::vector<std::vector<RingTry>>& rings;
  bool tabled = false;
  const uint32_t* ringOne = GetRingOneTable().entries.data();

  Grower(ScreenCellGrid* g, ScreenGrowthScratch::Parts* scratch)
      : owners(g->owners.data()),
        weights(g->weights.empty() ? nullptr : g->weights.data()),
        columns(g->columns),
        rows(g->rows),
        freeBits(scratch->freeBits),
        rings(scratch->rings) {
    wordsPerRow = (columns + 63) / 64;
    tabled = columns <= kTabledColumns;
    // Same size: written in place, no fresh pages.
    freeBits.assign(static_cast<size_t>(wordsPerRow * rows), ~uint64_t{0});
    if (scratch->ringColumns != columns) {
      rings.clear();
      scratch->ringColumns = columns;
    }
  }

  // Marks every cell with a free cell in its square of radius 4, as the
  // cells are now: nearFree holds the free bits widened by 4 across, then
  // down and up. Cells are only ever taken within a round, so a cell not
  // marked has no free cell within 4 from now on to the round's end (the
  // bits past the last column, never taken, are not counted as free).
  // Rows on the pool when `pooled` (each row is made alone in each pass).
  void MarkNearFree(std::vector<uint64_t>* across, std::vector<uint64_t>* nearFree, bool pooled) const {
    const size_t words = static_cast<size_t>(wordsPerRow);
    across->resize(freeBits.size());
    nearFree->resize(freeBits.size());
    const uint64_t lastWord = (columns & 63) == 0 ? ~uint64_t{0} : (uint64_t{1} << (columns & 63)) - 1;
    const auto forRows = [&](const std::function<void(int64_t, int64_t, int32_t)>& body) {
      if (pooled) {
        ForEachGridRowRange(rows, columns, body);
      } else {
        body(0, rows, 0);
      }
    };
    forRows([&](int64_t firstRow, int64_t endRow, int32_t) {
      for (int64_t y = firstRow; y < endRow; ++y) {
        const uint64_t* in = freeBits.data() + static_cast<size_t>(y) * words;
        uint64_t* out = across->data() + static_cast<size_t>(y) * words;
        uint64_t before = 0;
        uint64_t here = words == 1 ? in[0] & lastWord : in[0];
        for (size_t w = 0; w < words; ++w) {
          const uint64_t after = w + 1 >= words ? 0 : (w + 2 == words ? in[w + 1] & lastWord : in[w + 1]);
          uint64_t m = here;
          // Bit i of a word is column 64 w + i: a free cell k columns to the
          // left lifts bit i - k up to i, one to the right brings i + k down.
          for (int k = 1; k <= 4; ++k)
            m |= (here << k) | (before >> (64 - k)) | (here >> k) | (after << (64 - k));
          out[w] = m;
          before = here;
          here = after;
        }
      }
    });
    forRows([&](int64_t firstRow, int64_t endRow, int32_t) {
      for (int64_t y = firstRow; y < endRow; ++y) {
        const int64_t y0 = std::max<int64_t>(0, y - 4), y1 = std::min(rows - 1, y + 4);
        uint64_t* out = nearFree->data() + static_cast<size_t>(y) * words;
        const uint64_t* first = across->data() + static_cast<size_t>(y0) * words;
        std::copy(first, first + words, out);
        for (int64_t yy = y0 + 1; yy <= y1; ++yy) {
          const uint64_t* row = across->data() + static_cast<size_t>(yy) * words;
          for (size_t w = 0; w < words; ++w) out[w] |= row[w];
        }
      }
    });
  }

  const std::vector<RingTry>& RingTries(int64_t r) {
    while (static_cast<int64_t>(rings.size()) <= r)
      rings.push_back(MakeRingTries(static_cast<int64_t>(rings.size()), columns));
    return rings[static_cast<size_t>(r)];
  }

  bool Inside(int64_t x, int64_t y) const { return InsideGrid(x, y, columns, rows); }

  bool IsOwnCellAt(int32_t id, int64_t x, int64_t y) const {
    return Inside(x, y) && owners[y * columns + x] == id;
  }

  // Whether any cell of the square of radius r about (cx, cy) is free.
  bool AnyFreeWithin(int64_t cx, int64_t cy, int64_t r) const {
    return AnyBitWithin(freeBits.data(), wordsPerRow, columns, rows, cx, cy, r);
  }

  void Claim(DotWalk* d, uint32_t octantBit, int64_t x, int64_t y, int64_t at) {
    owners[at] = d->id;
    freeBits[static_cast<size_t>(y * wordsPerRow + (x >> 6))] &= ~(uint64_t{1} << (x & 63));
    d->sums.Add(x, y, weights == nullptr ? 1 : weights[at]);
    d->claimed = true;
    d->nextDone = false;
    d->nextClosed &= ~octantBit;
    ++claims;
  }

  // Claims a free cell.
  void TryClaimCellAt(DotWalk* d, uint32_t bit, int64_t x, int64_t y) {
    if (!Inside(x, y)) {
      d->Blocked(bit);
      return;
    }
    const int64_t at = y * columns + x;
    const int32_t owner = owners[at];
    if (owner == d->id) return;
    if (owner != 0) {
      d->Blocked(bit);
      return;
    }
    Claim(d, bit, x, y, at);
  }

  // The eight symmetric cells of (x, y) in the ring walk, four when x is 0.
  void SpreadCells(DotWalk* d, int64_t x, int64_t y) {
    for (int32_t o = 0; o < 8; ++o) {
      // On the axes -0 repeats +0: octants 1, 3 and 7 repeat 0, 2 and 5.
      if (x == 0 && (o == 1 || o == 3 || o == 7)) continue;
      const uint32_t bit = 1u << o;
      if (d->closed & bit) continue;
      const OctantMap& m = kOctants[o];
      if (!((d->freeGrowth | d->octantFree) & bit)) {
        // The cell one step nearer the centre, then the diagonal one.
        bool connected = IsOwnCellAt(d->id, d->ix + m.xx * x + m.xy * (y - 1), d->iy + m.yx * x + m.yy * (y - 1));
        if (!connected && x != 0)
          connected = IsOwnCellAt(d->id, d->ix + m.xx * (x - 1) + m.xy * (y - 1),
                                  d->iy + m.yx * (x - 1) + m.yy * (y - 1));
        if (!connected) continue;
      }
      TryClaimCellAt(d, bit, d->ix + m.xx * x + m.xy * y, d->iy + m.yx * x + m.yy * y);
    }
  }

  // The ring walked cell by cell with the grid's bounds checked at each try
  // (a dot near the edge, a ring wider than the tables, a dot of id 0).
  void WalkRingChecked(DotWalk* d, int64_t r) {
    SpreadCells(d, 0, r);
    int64_t e = 3 - 2 * r;
    int64_t y = r;
    for (int64_t x = 0; y > x; ++x) {
      if (e > 0) {
        --y;
        e += 4 * (x - y) + 10;
        SpreadCells(d, x, y);
      } else {
        e += 4 * x + 6;
      }
      SpreadCells(d, x + 1, y);
    }
  }

  // The same tries from the ring's table when the whole square of radius r
  // lies inside the grid: no bounds to check, flat offsets. The tries are
  // taken in another order of tests with the same outcome: a cell held by
  // the dot changes nothing; one held by another blocks its octant, which
  // changes nothing either once the octant has lost free growth (so the
  // connection need not be known); only a free cell needs the connection.
  // The one branch left that the data decides is "free", rare after ring 1.
  // A free cell is owner 0, which is why a dot of id 0 walks checked.
  // The tries worth taking of ring r for the dot (see RingMasks).
  uint64_t TriesToTake(const DotWalk& d, int64_t r, const RingMasks& m) const {
    const uint32_t open = (d.freeGrowth | d.octantFree) & ~d.closed & 0xFF;
    uint64_t take = m.octantTries[open];
    // Free cells of the square, row by row.
    const int64_t x0 = d.ix - r;
    const int64_t w0 = x0 >> 6, shift = x0 & 63;
    const uint64_t rowMask = (uint64_t{1} << m.side) - 1;
    const uint64_t* row = freeBits.data() + (d.iy - r) * wordsPerRow + w0;
    for (int64_t y = 0; y < m.side; ++y, row += wordsPerRow) {
      uint64_t bits = row[0] >> shift;
      if (shift + m.side > 64) bits |= row[1] << (64 - shift);
      bits &= rowMask;
      while (bits != 0) {
        take |= m.cellTries[static_cast<size_t>(y * m.side + std::countr_zero(bits))];
        bits &= bits - 1;
      }
    }
    return take & ~m.octantTries[d.closed & 0xFF];
  }

  template <bool kWeighted>
  void WalkRingInside(DotWalk* d, const std::vector<RingTry>& tries, uint64_t take) {
    const int64_t ix = d->ix, iy = d->iy;
    const int64_t centre = iy * columns + ix;
    const int32_t id = d->id;
    int32_t* const at = owners + centre;
    const int32_t* const weightAt = kWeighted ? weights + centre : nullptr;
    uint64_t* const freeRows = freeBits.data();
    const int64_t words = wordsPerRow;
    // Everything the tries change stays in locals.
    uint32_t octantFree = d->octantFree, freeGrowth = d->freeGrowth, nextClosed = d->nextClosed;
    const uint32_t closed = d->closed;
    GrowthSums sums;
    int64_t n = 0;
    const bool all = tries.size() > 64;
    for (size_t i = 0; all ? i < tries.size() : take != 0; ++i) {
      if (!all) {
        i = static_cast<size_t>(std::countr_zero(take));
        take &= take - 1;
      }
      const RingTry& t = tries[i];
      const uint32_t bit = t.bit;
      if (closed & bit) continue;
      const int32_t owner = at[t.off];
      if (owner != 0) {
        const uint32_t keep = owner == id ? 0xFFu : 0u;
        freeGrowth &= keep;
        octantFree &= ~bit | keep;
        continue;
      }
      if (!((freeGrowth | octantFree) & bit) && at[t.parentOff] != id && at[t.diagonalOff] != id) continue;
      at[t.off] = id;
      const int64_t x = ix + t.dx, y = iy + t.dy;
      freeRows[y * words + (x >> 6)] &= ~(uint64_t{1} << (x & 63));
      sums.Add(x, y, kWeighted ? weightAt[t.off] : 1);
      nextClosed &= ~bit;
      ++n;
    }
    d->octantFree = octantFree;
    d->freeGrowth = freeGrowth;
    if (n == 0) return;
    claims += n;
    d->claimed = true;
    d->nextDone = false;
    d->nextClosed = nextClosed;
    d->sums.Merge(sums);
  }

  // Ring 1 from the table (see RingOneTable), straight on the packed dot;
  // false when the table does not cover the dot (its flags not one of the
  // table's two states, its block not wholly inside, id 0): it walks then.
  bool RingOneFromTable(GrowthDot* d, uint16_t* near) {
    int32_t base;
    if (d->closed != 0 || !tabled || d->id == 0) return false;
    const bool freeGrowth = (d->state & kFreeGrowth) != 0;
    if (freeGrowth && d->octantFree == 0xFF) {
      base = 0;
    } else if (!freeGrowth && d->octantFree == 0xFE) {
      base = kRingOneBlocks;
    } else {
      return false;
    }
    const int64_t ix = d->ix, iy = d->iy;
    if (ix < 1 || iy < 1 || ix + 1 >= columns || iy + 1 >= rows) return false;
    const int32_t id = d->id;
    int32_t* const centre = owners + iy * columns + ix;
    int32_t block = 0;
    if (ix + 2 < columns) {
      // Four cells a row at once (the fourth, inside the grid, weighs 0).
      block = RingOneBlockByRows(centre - columns - 1, columns, id);
    } else {
      const int32_t* rows3[3] = {centre - columns - 1, centre - 1, centre + columns - 1};
      int32_t scale = 1;
      for (int32_t ry = 0; ry < 3; ++ry) {
        for (int32_t rx = 0; rx < 3; ++rx, scale *= 3) {
          const int32_t owner = rows3[ry][rx];
          const int32_t cls = owner == id ? 0 : (owner == 0 ? 1 : 2);
          block += cls * scale;
        }
      }
    }
    const uint32_t e = ringOne[static_cast<size_t>(base + block)];
    d->octantFree = static_cast<uint8_t>(e >> 9);
    d->state = static_cast<uint8_t>((d->state & ~kFreeGrowth) | ((e >> 17) & 1 ? kFreeGrowth : 0));
    uint32_t claimed = e & 0x1FF;
    if (claimed == 0) return true;
    d->nextClosed = static_cast<uint8_t>(d->nextClosed & ~(e >> 18));
    d->state = static_cast<uint8_t>(d->state & ~kNextDone);
    *near = static_cast<uint16_t>(*near | claimed);  // summed at the fold
    // Cell c of the block is c % 3 - 1 across and c / 3 - 1 down.
    static constexpr int8_t kAcross[9] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
    static constexpr int8_t kDown[9] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
    uint64_t* const freeRow = freeBits.data() + iy * wordsPerRow;
    while (claimed != 0) {
      const int32_t c = std::countr_zero(claimed);
      claimed &= claimed - 1;
      const int64_t x = ix + kAcross[c], down = kDown[c];
      centre[down * columns + kAcross[c]] = id;
      freeRow[down * wordsPerRow + (x >> 6)] &= ~(uint64_t{1} << (x & 63));
      ++claims;
    }
    return true;
  }

  // Ring r (r >= 1) of one dot.
  Visit FillCellFrom(DotWalk* d, int64_t r) {
    // Once the dot and every open octant have lost free growth, a try can
    // only claim a free cell and a failed one changes nothing: with no free
    // cell within the ring's square the ring does nothing at all. Before
    // ring 4 the same holds out to ring 4 (cells only ever get taken and the
    // flags only cleared until then), so such a dot has nothing left to do
    // but be done at ring 4.
    if (!d->freeGrowth && (d->octantFree & ~d->closed & 0xFF) == 0) {
      if (r < 4 && !AnyFreeWithin(d->ix, d->iy, 4)) return Visit::kDormant;
      if (!AnyFreeWithin(d->ix, d->iy, r)) return Visit::kWalked;
    }
    const int64_t ix = d->ix, iy = d->iy;
    if (tabled && d->id != 0 && r <= kTabledRings && ix - r >= 0 && iy - r >= 0 && ix + r < columns &&
        iy + r < rows) {
      const std::vector<RingTry>& tries = RingTries(r);
      // Every try, unless the ring has masks (and the dot has lost free
      // growth: with it every try is worth taking).
      uint64_t take = tries.size() >= 64 ? ~uint64_t{0} : (uint64_t{1} << tries.size()) - 1;
      if (r >= kFirstMaskedRing && r <= kLastMaskedRing && !d->freeGrowth)
        take = TriesToTake(*d, r, GetRingMaskTable().rings[r]);
      if (weights != nullptr) {
        WalkRingInside<true>(d, tries, take);
      } else {
        WalkRingInside<false>(d, tries, take);
      }
    } else {
      WalkRingChecked(d, r);
    }
    // The same test for the rings to come, after this one: saves a visit
    // (not after ring 1, which leaves most dots with free cells near).
    if (r >= 2 && r < 4 && !d->freeGrowth && (d->octantFree & ~d->closed & 0xFF) == 0 && !AnyFreeWithin(ix, iy, 4))
      return Visit::kDormantAfter;
    return Visit::kWalked;
  }
};

// The first rings of a round on the pool's threads, with the claims, flags
// and active lists the rings make in turn. A cell goes to the first dot in
// the seeds' order that tries it while it is free, so where each dot's tries
// do not hang on what the dots before it took, the cell's first wanter can
// be found for all dots at once (`wanted`, lowered atomically) and each dot
// then knows its outcome alone:
// - Ring 0: a dot tries its own cell only, so each cell goes to its first
//   wanter of nonzero id (a dot of id 0 never claims: a free cell is owner 0
//   and looks its own), and every other dot there finds that one's id.
// - Ring 1: a dot that still grows freely in every octant with its own cell
//   held tries its four neighbours, each first in an octant not yet blocked,
//   so it claims each that is free when its turn comes and nothing else,
//   whatever blocks it meets (a greedy dot). Its outcome follows from which
//   neighbours it is the first wanter of, through the ring 1 table (a
//   neighbour outside the grid counting as another's, so the grid's edges
//   too). Every other dot (a shared centre, kept flags) walks in turn in the
//   seeds' order between the two passes over the greedy ones: before its
//   visit the cells within its reach that an earlier greedy dot wants are
//   given to that dot (they are its when this one's turn comes), and every
//   cell it took names it as first wanter (no greedy dot after it has it).
// - Rings 2 to kWidestPooledRing go as ring 1, with a wider test of which
//   dots are greedy (RingOnPool); rings 2 and 3 as the pass runs them (flags
//   not kept) first set most dots aside by position alone (see Grow).
// Every pass writes only its own dots' fields and the cells its dots are
// first wanters of, so a pass that runs again writes the same. Where a ring
// does not pay on the pool (few dots) it runs in turn as before.
constexpr uint32_t kNobody = UINT32_MAX;
// What a ring's visit of a dot came to (ring 1 keeps kGreedy and kStays);
// kNothingToTry marks a greedy dot whose wants found it had nothing to try
// (see NothingToTry), for its claims.
constexpr uint8_t kGreedy = 1, kStays = 2, kSetAside = 4, kClaimed = 8, kNothingToTry = 16;

// Ring 1's wants are marked apart from ring 0's, which stay in the cells
// ring 0 gave (see RingZero): a marked want is above every dot's index, so a
// mark lowers no ring 0 wanter, and RingOneWanter reads a cell's ring 1
// first wanter back (kNobody for a cell with none, or with ring 0's).
constexpr uint32_t kRingOneMark = 0x80000000u;
inline uint32_t RingOneWant(uint32_t k) {
  return k | kRingOneMark;
}
inline uint32_t RingOneWanter(uint32_t w) {
  return w >= kRingOneMark && w != kNobody ? w - kRingOneMark : kNobody;
}

inline void LowerTo(uint32_t* cell, uint32_t k) {
  std::atomic_ref<uint32_t> a(*cell);
  uint32_t now = a.load(std::memory_order_relaxed);
  while (now > k && !a.compare_exchange_weak(now, k, std::memory_order_relaxed)) {
  }
}

// The widest ring grown on the pool: its square's cells, one bit each, fit
// in SquareBits.
constexpr int64_t kWidestPooledRing = 31;
// At least the tries of any such ring (8 (r + 2) holds for every r to 63).
constexpr size_t kMostPooledTries = 8 * (kWidestPooledRing + 2);
// The side cells of row y from column x0 on (inside the grid) that are set
// in bits (one bit per cell, wordsPerRow a row), from bit 0 on: out of one
// word or two at once (side < 64).
inline uint64_t SquareRowBits(const uint64_t* bits, int64_t wordsPerRow, int64_t x0, int64_t y,
                              int64_t side) {
  const uint64_t* row = bits + y * wordsPerRow + (x0 >> 6);
  const int64_t shift = x0 & 63;
  uint64_t v = row[0] >> shift;
  if (shift + side > 64) v |= row[1] << (64 - shift);
  return v & ((uint64_t{1} << side) - 1);
}

// A set of the cells of a ring's square, cleared for as many words as the
// ring's square needs.
struct SquareBits {
  uint64_t words[(2 * kWidestPooledRing + 1) * (2 * kWidestPooledRing + 1) / 64 + 1];
  explicit SquareBits(size_t used) { std::fill_n(words, used, uint64_t{0}); }
  bool Has(int32_t place) const { return (words[place >> 6] >> (place & 63)) & 1; }
  void Add(int32_t place) { words[place >> 6] |= uint64_t{1} << (place & 63); }
  // The cells of the square of radius r about (cx, cy), which lies inside
  // the grid, that are set in bits (one bit per cell, wordsPerRow a row)
  // added: a row's cells come out of one or two words at once.
  void AddFromRows(const uint64_t* bits, int64_t wordsPerRow, int64_t cx, int64_t cy, int64_t r) {
    const int64_t side = 2 * r + 1;
    for (int64_t j = 0; j < side; ++j) {
      const uint64_t v = SquareRowBits(bits, wordsPerRow, cx - r, cy - r + j, side);
      const int64_t at = j * side, bit = at & 63;
      words[at >> 6] |= v << bit;
      if (bit + side > 64) words[(at >> 6) + 1] |= v >> (64 - bit);
    }
  }
};
static_assert(2 * kWidestPooledRing + 1 < 64, "a row of a pooled ring's square fits in one word");

// The same for a ring whose square's cells fit in one word, which then stays
// in a register through a dot's tries rather than being stored and read
// back at each of them.
constexpr int64_t kWidestOneWordRing = 3;
static_assert((2 * kWidestOneWordRing + 1) * (2 * kWidestOneWordRing + 1) <= 64);
struct SquareWord {
  uint64_t word = 0;
  explicit SquareWord(size_t) {}
  bool Has(int32_t place) const { return (word >> place) & 1; }
  void Add(int32_t place) { word |= uint64_t{1} << place; }
  void AddFromRows(const uint64_t* bits, int64_t wordsPerRow, int64_t cx, int64_t cy, int64_t r) {
    const int64_t side = 2 * r + 1;
    for (int64_t j = 0; j < side; ++j)
      word |= SquareRowBits(bits, wordsPerRow, cx - r, cy - r + j, side) << (j * side);
  }
};

struct PooledRings {
  Grower& grower;
  GrowthDot* dots;
  size_t count;
  ScreenGrowthScratch::Parts& scratch;
  uint32_t* wanted = nullptr;

  // Whether the round's first rings go on the pool: three processors or
  // more, many dots, a grid the tables cover, and indices below the mark of
  // ring 1's wants (RingOneWant). The pooled rings do about twice the plain
  // walk's work (each cell's first wanter is found for all dots, then each
  // dot's outcome read back): on two processors a round took a third longer
  // than with the walk in turn, on three about as long, on four and more
  // less.
  static constexpr int32_t kFewestProcessors = 3;
  static bool Pays(const Grower& g, size_t count) {
    return GetProcessorCount() >= kFewestProcessors &&
           count >= gPooledGrowthMinDots.load(std::memory_order_relaxed) && count < kRingOneMark - 1 &&
           g.tabled && g.columns >= 3 && g.rows >= 3;
  }

  // The owners cleared and no cell wanted, row jobs on the pool.
  // False, with nothing done, when the cell grid of first wanters cannot be
  // had: the round then grows in turn, as it would without the pool.
  bool ClearGrid(ScreenCellGrid* grid) {
    const size_t cells = grid->owners.size();
    try {
      scratch.wanted.resize(cells);
    } catch (const std::bad_alloc&) {
      return false;
    }
    wanted = scratch.wanted.data();
    int32_t* owners = grid->owners.data();
    ForEachDotRange(cells, [&](int64_t first, int64_t end, int32_t) {
      std::fill(owners + first, owners + end, 0);
      std::fill(wanted + first, wanted + end, kNobody);
    });
    return true;
  }

  // The free bits made again from the owners, a cell free when it has none
  // (no dot of id 0 claims), rows on the pool; the bits past the last
  // column stay as they were made.
  void FreeBitsFromOwners() {
    const int64_t columns = grower.columns, words = grower.wordsPerRow;
    const int32_t* owners = grower.owners;
    uint64_t* bits = grower.freeBits.data();
    ForEachGridRowRange(grower.rows, columns, [&](int64_t first, int64_t end, int32_t) {
      for (int64_t y = first; y < end; ++y) {
        const int32_t* row = owners + y * columns;
        for (int64_t w = 0; w < words; ++w) {
          const int64_t x0 = w * 64, n = std::min<int64_t>(64, columns - x0);
          uint64_t word = n == 64 ? 0 : bits[y * words + w] & (~uint64_t{0} << n);
          for (int64_t i = 0; i < n; ++i) word |= uint64_t{row[x0 + i] == 0} << i;
          bits[y * words + w] = word;
        }
      }
    });
  }

  static void Block(GrowthDot* d, uint32_t bit) {
    d->state = static_cast<uint8_t>(d->state & ~kFreeGrowth);
    d->octantFree = static_cast<uint8_t>(d->octantFree & ~bit);
  }

  // Ring 0's want of a packed dot: its own cell (made with the packing).
  void WantOwnCell(const GrowthDot& d, uint32_t k) {
    if ((d.state & kDone) || d.id == 0 || !grower.Inside(d.ix, d.iy)) return;
    LowerTo(wanted + d.iy * grower.columns + d.ix, k);
  }

  // Ring 0 of every dot, its wants made (WantOwnCell), and with it ring 1's
  // wants: the dots not done into *active, in order, and for each the kind
  // RingOne starts from (kGreedy or 0) into the scratch's kinds at its
  // place there. Answers whether any dot claimed.
  //
  // A dot's ring 0 reads only the first wanter of its own cell, which it
  // wants itself, so ring 1's wants are made in the same pass: a greedy
  // dot (as ring 0 leaves it) wants its four neighbours marked as ring 1's
  // (RingOneWant), and a mark never lowers a cell's ring 0 wanter. A cell
  // with one is just the cell ring 0 gives its first wanter, so the marks
  // lower exactly the cells free after ring 0, which ring 1 wants.
  bool RingZero(DotList* active) {
    std::atomic<bool> claimed{false}, anyDone{false};
    active->resize(count);
    std::vector<uint8_t>& kind = scratch.stays;
    kind.resize(count);
    uint32_t* const placed = active->data();
    uint8_t* const kinds = kind.data();
    ForEachDotRange(count, [&](int64_t first, int64_t end, int32_t) {
      const Here h = Local();
      uint32_t* const list = placed;
      uint8_t* const kindOf = kinds;
      bool any = false, done = false;
      for (int64_t k = first; k < end; ++k) {
        list[k] = static_cast<uint32_t>(k);
        kindOf[k] = 0;
        GrowthDot& d = h.dots[k];
        if (d.state & kDone) {
          done = true;
          continue;
        }
        if (!h.Inside(d.ix, d.iy)) {
          Block(&d, 1u);
          continue;
        }
        const int64_t at = d.iy * h.columns + d.ix;
        // (Read as the atomic it is: an id 0 dot's cell may have no ring 0
        // wanter, and so take ring 1's wants meanwhile.)
        const uint32_t firstWanter = std::atomic_ref<uint32_t>(h.wanted[at]).load(std::memory_order_relaxed);
        if (d.id == 0) {
          // Its cell looks its own while free; held by an earlier dot, it blocks.
          if (firstWanter < static_cast<uint32_t>(k)) Block(&d, 1u);
          continue;
        }
        if (firstWanter == static_cast<uint32_t>(k)) {
          h.owners[at] = d.id;
          h.ClearFreeBit(d.ix, d.iy);
          d.state = static_cast<uint8_t>((d.state | kCentre) & ~kNextDone);
          d.nextClosed = static_cast<uint8_t>(d.nextClosed & ~1u);
          any = true;
        } else if (h.dots[firstWanter].id != d.id) {
          Block(&d, 1u);
          continue;
        }
        if (!h.Greedy(d)) continue;
        kindOf[k] = kGreedy;
        const uint32_t want = RingOneWant(static_cast<uint32_t>(k));
        for (int c : kNeighbours) {
          if (h.Inside(d.ix + kAcross[c], d.iy + kDown[c]))
            LowerTo(h.wanted + at + kDown[c] * h.columns + kAcross[c], want);
        }
      }
      if (done) anyDone.store(true, std::memory_order_relaxed);
      if (any) claimed.store(true, std::memory_order_relaxed);
    });
    // The dots not done, in order, and their kinds by place (a dot is done
    // only by its seed's own flags: a move rests every dot).
    if (anyDone.load(std::memory_order_relaxed)) {
      KeepInOrder(
          count, [all = dots](size_t k) { return (all[k].state & kDone) == 0; },
          [](size_t k) { return static_cast<uint32_t>(k); }, active);
      std::vector<uint8_t> byPlace(active->size());
      for (size_t i = 0; i < byPlace.size(); ++i) byPlace[i] = kind[(*active)[i]];
      kind.swap(byPlace);
    }
    return claimed.load(std::memory_order_relaxed);
  }

  // What a pass reads of the dots and the grid, as a job copies it into
  // its own locals before its loop: the dots' flags and the kinds are bytes,
  // and a byte written may alias anything in memory, so every field reached
  // through this object or the grower would be read again after each.
  struct Here {
    GrowthDot* dots;
    int32_t* owners;
    uint32_t* wanted;
    uint64_t* freeBits;
    int64_t columns, rows, wordsPerRow;
    const int32_t* weights;
    bool Inside(int64_t x, int64_t y) const { return InsideGrid(x, y, columns, rows); }
    // Whether the square of radius r about the dot lies inside the grid.
    bool SquareInside(const GrowthDot& d, int64_t r) const {
      return d.ix - r >= 0 && d.iy - r >= 0 && d.ix + r < columns && d.iy + r < rows;
    }
    void ClearFreeBit(int64_t x, int64_t y) const {
      std::atomic_ref<uint64_t>(freeBits[y * wordsPerRow + (x >> 6)])
          .fetch_and(~(uint64_t{1} << (x & 63)), std::memory_order_relaxed);
    }
    // (A dot on the grid's edge too: a neighbour outside blocks its octants
    // as one held by another dot does, in the walk as in the table.)
    bool Greedy(const GrowthDot& d) const {
      return d.closed == 0 && d.id != 0 && (d.state & kFreeGrowth) != 0 && d.octantFree == 0xFF &&
             Inside(d.ix, d.iy);
    }

    // Whether a walk of ring r can neither claim nor change a flag: the dot
    // has no free growth in an open octant, and no cell of the ring's square
    // was free when the ring began.
    bool NothingToTry(const GrowthDot& d, int64_t r, const uint64_t* freeBefore) const {
      return (d.state & kFreeGrowth) == 0 && (d.octantFree & ~d.closed & 0xFF) == 0 &&
             !AnyBitWithin(freeBefore, wordsPerRow, columns, rows, d.ix, d.iy, r);
    }

    // Asks memory for what a walker's visit reads, ahead of it (hints only):
    // the dot kFar places on in the list and, about the one kNear places on
    // (its dot asked for before), up to radius 4 the rows of the square of
    // radius r, and wider the lines the ring's tries read: each try's owner,
    // first wanter and free bit and, with claimsToo, its weight and the owner
    // of its cell nearer the centre. A line is asked for once while the tries
    // of its octant stay on it.
    void PrefetchWalker(const uint32_t* list, size_t n, size_t i, int64_t r, const uint64_t* freeBefore,
                        const RingTry* tries, size_t tryCount, bool claimsToo) const {
      constexpr size_t kNear = 4, kFar = 8;
      if (i + kFar < n) PrefetchLine(dots + list[i + kFar]);
      if (i + kNear >= n) return;
      const GrowthDot& d = dots[list[i + kNear]];
      if (r > 4) {
        if (!SquareInside(d, r)) return;
        const int64_t centre = d.iy * columns + d.ix;
        const int32_t* const claimWeights = claimsToo ? weights : nullptr;
        // The last line asked for of each array, by octant.
        std::uintptr_t last[8][5] = {};
        const auto ask = [&](std::uintptr_t* lastLine, const void* at) {
          const std::uintptr_t line = reinterpret_cast<std::uintptr_t>(at) >> 6;
          if (line == *lastLine) return;
          *lastLine = line;
          PrefetchLine(at);
        };
        for (const RingTry* t = tries; t != tries + tryCount; ++t) {
          if (d.closed & t->bit) continue;
          std::uintptr_t* seen = last[std::countr_zero(static_cast<unsigned>(t->bit))];
          const int64_t at = centre + t->off;
          ask(seen + 0, owners + at);
          ask(seen + 1, wanted + at);
          ask(seen + 2, freeBefore + (d.iy + t->dy) * wordsPerRow + ((d.ix + t->dx) >> 6));
          if (!claimsToo) continue;
          ask(seen + 3, owners + centre + t->parentOff);
          if (claimWeights != nullptr) ask(seen + 4, claimWeights + at);
        }
        return;
      }
      PrefetchSquare(d, r, freeBefore);
    }

    // Asks memory for the rows of the square of radius r about a dot (hints
    // only): its owners, first wanters and bits.
    void PrefetchSquare(const GrowthDot& d, int64_t r, const uint64_t* bits) const {
      const int64_t y0 = std::max<int64_t>(0, d.iy - r), y1 = std::min(rows - 1, d.iy + r);
      const int64_t x0 = std::max<int64_t>(0, d.ix - r), x1 = std::min(columns - 1, d.ix + r);
      for (int64_t y = y0; y <= y1; ++y) {
        const int64_t row = y * columns;
        PrefetchLine(owners + row + x0);
        PrefetchLine(owners + row + x1);
        PrefetchLine(wanted + row + x0);
        PrefetchLine(wanted + row + x1);
        PrefetchLine(bits + y * wordsPerRow + (x0 >> 6));
      }
    }

    // f(at, x, y) for each cell of the square of the given radius about
    // (cx, cy), inside the grid, that was free when the ring began.
    template <class F>
    void ForFreeAtStartWithin(int64_t cx, int64_t cy, int64_t radius, const uint64_t* bits,
                              const F& f) const {
      const int64_t x0 = std::max<int64_t>(0, cx - radius), x1 = std::min(columns - 1, cx + radius);
      const int64_t y0 = std::max<int64_t>(0, cy - radius), y1 = std::min(rows - 1, cy + radius);
      if (x0 > x1 || y0 > y1) return;
      const int64_t words = wordsPerRow;
      for (int64_t y = y0; y <= y1; ++y) {
        for (int64_t w = x0 >> 6; w <= (x1 >> 6); ++w) {
          uint64_t b = bits[y * words + w];
          const int64_t lo = std::max(x0, w * 64), hi = std::min(x1, w * 64 + 63);
          b &= (~uint64_t{0} << (lo & 63)) & (~uint64_t{0} >> (63 - (hi & 63)));
          while (b != 0) {
            const int64_t x = w * 64 + std::countr_zero(b);
            b &= b - 1;
            f(y * columns + x, x, y);
          }
        }
      }
    }
  };
  Here Local() const {
    return {dots,        grower.owners,      wanted,        grower.freeBits.data(), grower.columns,
            grower.rows, grower.wordsPerRow, grower.weights};
  }

  // The cells of a dot's 3 x 3 block, as the ring 1 table numbers them.
  static constexpr int8_t kAcross[9] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
  static constexpr int8_t kDown[9] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
  static constexpr int kNeighbours[4] = {1, 3, 5, 7};
  static constexpr int32_t kPowersOfThree[9] = {1, 3, 9, 27, 81, 243, 729, 2187, 6561};

  // Ring 1 of the active dots; those that stay into *still, in order.
  // `visit` is the ring's visit in turn of one dot (what Grow does with it,
  // counting the dots it sets aside), answering whether it stays. Answers
  // whether any dot claimed.
  template <class Visit>
  bool RingOne(const DotList& active, DotList* still, const Visit& visit) {
    const int64_t columns = grower.columns, rows = grower.rows;
    int32_t* const owners = grower.owners;
    const uint32_t* list = active.data();
    // The greedy dots and their wants, made with ring 0 (kGreedy; the others
    // 0, kStays once they have walked and stay).
    std::vector<uint8_t>& kind = scratch.stays;
    assert(kind.size() == active.size());
    DotList& others = scratch.positions;
    KeepInOrder(
        active.size(), [kinds = kind.data()](size_t i) { return kinds[i] == 0; },
        [](size_t i) { return static_cast<uint32_t>(i); }, &others);
    grower.claims = 0;
    // The others in turn.
    const uint32_t* otherAt = others.data();
    ForEachWalkInTurn(
        others.size(), [&](size_t j) { return list[otherAt[j]]; }, 4, grower.freeBits.data(),
        [&](size_t j) {
          const uint32_t i = otherAt[j];
          const uint32_t k = list[i];
          const GrowthDot& d = dots[k];
          // (The free cells are those of the free bits: a cell taken here
          // leaves them at once.)
          ForFreeAtStartWithin(d.ix, d.iy, 4, grower.freeBits.data(), [&](int64_t at, int64_t x, int64_t y) {
            const uint32_t w = RingOneWanter(wanted[at]);
            if (w < k) {
              owners[at] = dots[w].id;
              grower.freeBits[static_cast<size_t>(y * grower.wordsPerRow + (x >> 6))] &=
                  ~(uint64_t{1} << (x & 63));
            }
          });
          if (visit(k)) kind[i] = kStays;
          const int64_t bx0 = std::max<int64_t>(0, d.ix - 1), bx1 = std::min<int64_t>(columns - 1, d.ix + 1);
          const int64_t by0 = std::max<int64_t>(0, d.iy - 1), by1 = std::min<int64_t>(rows - 1, d.iy + 1);
          for (int64_t y = by0; y <= by1; ++y)
            for (int64_t x = bx0; x <= bx1; ++x) {
              const int64_t at = y * columns + x;
              const uint32_t w = RingOneWanter(wanted[at]);
              if (w != kNobody && w > k && owners[at] != 0) wanted[at] = RingOneWant(k);
            }
        });
    // The greedy dots, each from the cells it is first wanter of.
    const uint32_t* table = GetRingOneTable().entries.data();
    std::atomic<bool> claimed{false};
    ForEachDotRange(active.size(), [&](int64_t first, int64_t end, int32_t) {
      const Here h = Local();
      const uint32_t* const at0 = list;
      const uint8_t* const kinds = kind.data();
      const uint32_t* const entries = table;
      uint16_t* const nearOf = scratch.dotNear.data();
      bool any = false;
      for (int64_t i = first; i < end; ++i) {
        if (kinds[i] != kGreedy) continue;
        const uint32_t k = at0[i];
        GrowthDot& d = h.dots[k];
        const int64_t centre = d.iy * h.columns + d.ix;
        // Ring 1 tries the centre and the four neighbours alone, and a
        // greedy dot finds no free cell left when a try would ask for a
        // connection, so the corners weigh nothing: they count as its own,
        // as does its centre. A neighbour outside the grid is another's.
        int32_t block = 0;
        uint32_t mine = 0;
        for (int c : kNeighbours) {
          if (!h.Inside(d.ix + kAcross[c], d.iy + kDown[c])) {
            block += 2 * kPowersOfThree[c];
            continue;
          }
          const int64_t at = centre + kDown[c] * h.columns + kAcross[c];
          const uint32_t w = RingOneWanter(h.wanted[at]);
          int32_t cls;
          if (w == k) {
            cls = 1;
            mine |= 1u << c;
          } else if (w != kNobody) {
            cls = 2;
          } else {
            cls = h.owners[at] == d.id ? 0 : 2;  // not free: every free one is wanted
          }
          block += cls * kPowersOfThree[c];
        }
        const uint32_t e = entries[block];
        const uint32_t took = e & 0x1FF;
        assert(took == mine);
        d.octantFree = static_cast<uint8_t>(e >> 9);
        d.state = static_cast<uint8_t>((d.state & ~kFreeGrowth) | ((e >> 17) & 1 ? kFreeGrowth : 0));
        if (took == 0) continue;
        any = true;
        d.nextClosed = static_cast<uint8_t>(d.nextClosed & ~(e >> 18));
        d.state = static_cast<uint8_t>(d.state & ~kNextDone);
        nearOf[k] = static_cast<uint16_t>(nearOf[k] | took);
        for (uint32_t cells = took; cells != 0; cells &= cells - 1) {
          const int c = std::countr_zero(cells);
          h.owners[centre + kDown[c] * h.columns + kAcross[c]] = d.id;
          h.ClearFreeBit(d.ix + kAcross[c], d.iy + kDown[c]);
        }
      }
      if (any) claimed.store(true, std::memory_order_relaxed);
    });
    const bool any = claimed.load(std::memory_order_relaxed) || grower.claims != 0;
    // Every greedy dot stays (its kind is left as it was), and of the
    // others those whose walk said so: the active dots less the few others
    // that left.
    DotList& gone = scratch.fresh;
    gone.clear();
    for (const uint32_t i : others)
      if (kind[i] == 0) gone.push_back(i);
    KeepAllBut(list, active.size(), gone, still);
#ifndef NDEBUG
    // The same as keeping every position whose kind is not 0 (debug builds).
    DotList kept;
    KeepInOrder(
        active.size(), [kinds = kind.data()](size_t i) { return kinds[i] != 0; },
        [list](size_t i) { return list[i]; }, &kept);
    assert(kept == *still);
#endif
    return any;
  }

  // The dots that walk in turn between a ring's passes, one by one, with
  // what their visits read asked for ahead: a few thousand dots spread over
  // the whole grid, each of whose visits would otherwise wait on memory
  // alone. The dots themselves are asked for kAhead walks ahead, the rows of
  // their squares half as far, and a quarter as far, read from those rows,
  // the earlier dots that want the free cells near (whose ids the visit
  // gives them). f(i) for the positions i in [0, n), in order; dotOf(i) the
  // index of the dot at i.
  template <class DotOf, class F>
  void ForEachWalkInTurn(size_t n, const DotOf& dotOf, int64_t reach, const uint64_t* bits,
                         const F& f) const {
    constexpr int kAhead = 8;
    size_t far = 0, near = 0, nearest = 0;
    const auto askWanters = [&](size_t at) {
      const uint32_t k = dotOf(at);
      const GrowthDot& d = dots[k];
      uint32_t last = kNobody;
      ForFreeAtStartWithin(d.ix, d.iy, reach, bits, [&](int64_t cell, int64_t, int64_t) {
        const uint32_t w = wanted[cell];
        if (w < k && w != last) PrefetchLine(dots + w);
        last = w;
      });
    };
    for (int t = 0; t < kAhead && far < n; ++t, ++far) PrefetchLine(dots + dotOf(far));
    for (int t = 0; t < kAhead / 2 && near < n; ++t, ++near) PrefetchSquare(dots[dotOf(near)], reach, bits);
    for (int t = 0; t < kAhead / 4 && nearest < n; ++t, ++nearest) askWanters(nearest);
    for (size_t i = 0; i < n; ++i) {
      if (far < n) PrefetchLine(dots + dotOf(far++));
      if (near < n) PrefetchSquare(dots[dotOf(near++)], reach, bits);
      if (nearest < n) askWanters(nearest++);
      f(i);
    }
  }

  // Ring r (2 to kWidestPooledRing) of the walkers (the active dots, less
  // those set aside by position in rings 2 and 3 as the pass runs them), in
  // the same way as ring 1: a dot whose every try of a cell free when the
  // ring began is let through even were every such cell before it taken by
  // another (by a cell of its own next to it nearer the centre, or by flags
  // no such block could clear) claims exactly those cells that are still
  // free at its turn, and the cells free at its turn near it are those free
  // at the ring's start that no earlier dot is first wanter of. Such dots
  // grow on the pool; the others walk in turn between the passes, as in
  // ring 1, and every cell one of them takes names it as its first wanter.
  // Answers whether any dot claimed; the dots that stay into *still.
  // With nextSetsAside the next ring sets aside by position every dot with
  // no free cell within 4 (see Grow), so a greedy dot here is not looked at
  // for that: it stays, and its next ring sets it aside at a look at the
  // map (cells are only ever taken, so one with none free within 4 at its
  // turn here has none then), claiming nothing meanwhile either way.
  // (Square: SquareWord for the rings to kWidestOneWordRing, else
  // SquareBits.)
  template <class Square, class Visit>
  bool RingOnPool(int64_t r, const DotList& walkers, DotList* still, size_t* dormant,
                  std::vector<GrowthSums>* sums, bool nextSetsAside, const Visit& visit) {
    // From ring 4 on a ring makes its dots done unless they claim, and closes
    // the octants that do not (Grow); before it, a dot may be set aside.
    const bool late = r >= 4;
    const int64_t columns = grower.columns, rows = grower.rows;
    int32_t* const owners = grower.owners;
    const std::vector<RingTry>& tries = grower.RingTries(r);
    assert(tries.size() <= kMostPooledTries);
    // Cells of the ring's square by place (SquareBits): for each try its
    // cell's, and where its nearer cells lie.
    const int64_t side = 2 * r + 1;
    const size_t squareWords = static_cast<size_t>(side * side / 64 + 1);
    struct TryPlaces {
      int32_t cell, parent, diagonal;
      int32_t parentX, parentY, diagonalX, diagonalY;
    };
    std::vector<TryPlaces> places(tries.size());
    for (size_t n = 0; n < tries.size(); ++n) {
      const auto across = [&](int32_t off, int32_t* dx, int32_t* dy) {
        // off = dy columns + dx with |dx|, |dy| <= r
        *dy = static_cast<int32_t>((off + r * columns + r) / columns - r);
        *dx = static_cast<int32_t>(off - *dy * columns);
        return static_cast<int32_t>((*dy + r) * side + *dx + r);
      };
      TryPlaces& p = places[n];
      int32_t dx, dy;
      p.cell = across(tries[n].off, &dx, &dy);
      p.parent = across(tries[n].parentOff, &p.parentX, &p.parentY);
      p.diagonal = across(tries[n].diagonalOff, &p.diagonalX, &p.diagonalY);
    }
    std::vector<uint64_t>& atStart = scratch.freeAtStart;
    atStart.assign(grower.freeBits.begin(), grower.freeBits.end());
    const uint64_t* freeBefore = atStart.data();
    const int64_t words = grower.wordsPerRow;
    const uint32_t* list = walkers.data();
    std::vector<uint8_t>& kind = scratch.stays;
    kind.assign(walkers.size(), 0);
    std::vector<GrowthSums>& walkSums = scratch.walkSums;
    walkSums.resize(walkers.size());
    // What the wants' and the claims' jobs read, each job copying it into
    // its own locals before its loop, as the first rings' jobs copy Here
    // (the flags and kinds written are bytes).
    struct WalkLocals {
      Here h;
      const uint32_t* walking;
      uint8_t* kinds;
      const RingTry* tryAt;
      size_t tryCount;
      const TryPlaces* placeAt;
      const uint64_t* before;
      int64_t radius;
      size_t squareSize;
      bool lateRing;
    };
    const WalkLocals walkLocals{Local(),       list,       kind.data(), tries.data(), tries.size(),
                                places.data(), freeBefore, r,           squareWords,  late};
    // Greedy dots and their wants.
    std::atomic<size_t> wantsMade{0};
    ForEachDotRange(walkers.size(), [&](int64_t first, int64_t end, int32_t) {
      const auto [h, walking, kinds, tryAt, tryCount, placeAt, before, radius, squareSize, lateRing] =
          walkLocals;
      const int64_t across = h.columns, rowWords = h.wordsPerRow;
      size_t made = 0;
      for (int64_t i = first; i < end; ++i) {
        h.PrefetchWalker(walking, static_cast<size_t>(end), static_cast<size_t>(i), radius, before, tryAt,
                         tryCount, false);
        const uint32_t k = walking[i];
        GrowthDot& d = h.dots[k];
        if (lateRing) {
          d.state |= kNextDone;
          d.nextClosed = 0xFF;
        }
        if (d.id == 0 || !h.SquareInside(d, radius)) continue;
        // Without free growth in any open octant a try can only take a cell
        // that was free when the ring began: with none in the ring's square
        // the dot wants nothing and meets nothing, at worst as at best.
        if (h.NothingToTry(d, radius, before)) {
          kinds[i] = kGreedy | kNothingToTry;
          continue;
        }
        const int64_t centre = d.iy * across + d.ix;
        // The walk at worst (every cell free now taken by this dot's turn)
        // and at best (none): a try of a free cell let through in both
        // claims it when it is still free, one let through in neither never
        // claims; a try let through in one alone makes the dot walk in turn.
        bool worstGrowth = (d.state & kFreeGrowth) != 0, bestGrowth = worstGrowth;
        uint32_t worstOctants = d.octantFree, bestOctants = worstOctants;
        Square bestTaken(squareSize);
        uint16_t wants[kMostPooledTries];
        size_t wanting = 0;
        bool greedy = true;
        for (size_t n = 0; n < tryCount; ++n) {
          const RingTry& t = tryAt[n];
          if (d.closed & t.bit) continue;
          // A cell that was not free when the ring began, in an octant whose
          // free growth is gone at worst and at best, changes nothing whoever
          // holds it: its owner need not be read (no claim is made before
          // this pass ends, so the free bits are the owners').
          if (!bestGrowth && !worstGrowth && ((worstOctants | bestOctants) & t.bit) == 0) {
            const int64_t x = d.ix + t.dx, y = d.iy + t.dy;
            if (((before[y * rowWords + (x >> 6)] >> (x & 63)) & 1) == 0) continue;
          }
          const int32_t owner = h.owners[centre + t.off];
          if (owner == d.id) continue;
          if (owner != 0) {
            worstGrowth = bestGrowth = false;
            worstOctants &= ~uint32_t{t.bit};
            bestOctants &= ~uint32_t{t.bit};
            continue;
          }
          const int32_t here = placeAt[n].cell;
          const bool ownNearer =
              h.owners[centre + t.parentOff] == d.id || h.owners[centre + t.diagonalOff] == d.id;
          if (bestTaken.Has(here)) {
            worstGrowth = false;
            worstOctants &= ~uint32_t{t.bit};
            continue;
          }
          const bool worst = worstGrowth || (worstOctants & t.bit) != 0 || ownNearer;
          const bool best = bestGrowth || (bestOctants & t.bit) != 0 || ownNearer ||
                            bestTaken.Has(placeAt[n].parent) || bestTaken.Has(placeAt[n].diagonal);
          if (worst != best) {
            greedy = false;
            break;
          }
          worstGrowth = false;
          worstOctants &= ~uint32_t{t.bit};
          if (best) {
            bestTaken.Add(here);
            wants[wanting++] = static_cast<uint16_t>(n);
          }
        }
        if (!greedy) continue;
        kinds[i] = kGreedy;
        for (size_t w = 0; w < wanting; ++w) LowerTo(h.wanted + centre + tryAt[wants[w]].off, k);
        made += wanting;
      }
      wantsMade.fetch_add(made, std::memory_order_relaxed);
    });
    // Many claims to come (dots growing freely): the free bits are made
    // again from the owners after the claims rather than cleared one by one
    // (each an atomic change of a word other threads change too).
    const bool remakeFreeBits =
        wantsMade.load(std::memory_order_relaxed) * 8 > static_cast<size_t>(columns * rows);
    // The others in turn: first the free cells near that an earlier greedy
    // dot is first wanter of go to it, and every cell this one takes names
    // it as their first wanter.
    // Their positions are listed on the pool first: they are a few hundred
    // among hundreds of thousands, which the walk in turn would otherwise
    // look through one by one. (The list of fresh entries made below is
    // free until then.)
    DotList& inTurn = scratch.fresh;
    KeepInOrder(
        walkers.size(), [kinds = kind.data()](size_t i) { return (kinds[i] & kGreedy) == 0; },
        [](size_t i) { return static_cast<uint32_t>(i); }, &inTurn);
    const uint32_t* const turnAt = inTurn.data();
    const int64_t reach = std::max<int64_t>(4, r);
    grower.claims = 0;
    ForEachWalkInTurn(
        inTurn.size(), [list, turnAt](size_t j) { return list[turnAt[j]]; }, reach, freeBefore,
        [&](size_t j) {
          const size_t i = turnAt[j];
          const uint32_t k = list[i];
          const GrowthDot& d = dots[k];
          ForFreeAtStartWithin(d.ix, d.iy, reach, freeBefore, [&](int64_t at, int64_t x, int64_t y) {
            const uint32_t w = wanted[at];
            if (w < k && owners[at] == 0) {
              owners[at] = dots[w].id;
              grower.freeBits[static_cast<size_t>(y * words + (x >> 6))] &= ~(uint64_t{1} << (x & 63));
            }
          });
          if (visit(k)) kind[i] = kStays;
          ForFreeAtStartWithin(d.ix, d.iy, r, freeBefore, [&](int64_t at, int64_t, int64_t) {
            if (owners[at] != 0 && (wanted[at] == kNobody || wanted[at] > k)) wanted[at] = k;
          });
        });
    const bool claimedInTurn = grower.claims != 0;
    // The greedy dots, each from the cells it is first wanter of.
    std::atomic<bool> claimed{false};
    ForEachDotRange(walkers.size(), [&](int64_t first, int64_t end, int32_t) {
      const auto [h, walking, kinds, tryAt, tryCount, placeAt, before, radius, squareSize, lateRing] =
          walkLocals;
      const int64_t across = h.columns, rowWords = h.wordsPerRow;
      const bool clearBits = !remakeFreeBits;
      const bool asideNext = nextSetsAside;
      GrowthSums* const claimSums = walkSums.data();
      bool any = false;
      for (int64_t i = first; i < end; ++i) {
        h.PrefetchWalker(walking, static_cast<size_t>(end), static_cast<size_t>(i),
                         std::max<int64_t>(4, radius), before, tryAt, tryCount, true);
        if ((kinds[i] & kGreedy) == 0) continue;
        const uint32_t k = walking[i];
        GrowthDot& d = h.dots[k];
        // Whether a cell within 4 is free at this dot's turn, before its
        // walk and after it (the cells it is first wanter of are free
        // before and its own after): one look answers both.
        bool looked = false, freeBeforeWalk = false, freeAfterWalk = false;
        // (The job's locals go into its lambdas by name: a structured
        // binding cannot be captured under every compiler the project takes.)
        const auto anyFreeWithin = [&, &h = h, before = before](int64_t within, bool after) {
          if (!looked) {
            looked = true;
            h.ForFreeAtStartWithin(d.ix, d.iy, within, before, [&](int64_t at, int64_t, int64_t) {
              const uint32_t w = h.wanted[at];
              freeBeforeWalk |= w >= k;  // kNobody too
              freeAfterWalk |= w > k;
            });
          }
          return after ? freeAfterWalk : freeBeforeWalk;
        };
        uint32_t freeGrowth = (d.state & kFreeGrowth) ? 0xFFu : 0u, octantFree = d.octantFree;
        uint32_t nextClosed = d.nextClosed;
        const uint32_t closed = d.closed;
        uint8_t outcome = kGreedy;
        if (!lateRing && !asideNext && !freeGrowth && (octantFree & ~closed & 0xFF) == 0) {
          if (!anyFreeWithin(4, false)) {
            kinds[i] = kGreedy | kSetAside;  // the flags stay as they are
            continue;
          }
        }
        const int64_t centre = d.iy * across + d.ix;
        GrowthSums s;
        bool took = false;
        // The cells taken in this walk, by place in the ring's square (a
        // cell may already hold this dot's id from a dot that walked in
        // turn, given it ahead of this one's turn).
        Square taken(squareSize);
        // (A dot the wants found with nothing to try takes nothing and its
        // flags stay: nothing between the passes changes its flags or the
        // free bits at the ring's start.)
        const size_t triesToWalk = (kinds[i] & kNothingToTry) ? 0 : tryCount;
        // The cells of the ring's square free when the ring began, by place,
        // read from the bits a row at a time rather than a try at a time (a
        // greedy dot's square lies inside the grid).
        Square freeAtStart(triesToWalk > 0 ? squareSize : 0);
        if (triesToWalk > 0) freeAtStart.AddFromRows(before, rowWords, d.ix, d.iy, radius);
        // A cell nearer the centre, at (dx, dy) from it with this place.
        const auto own = [&, &h = h](int32_t dx, int32_t dy, int32_t place) {
          return freeAtStart.Has(place) ? taken.Has(place) : h.owners[centre + dy * across + dx] == d.id;
        };
        for (size_t n = 0; n < triesToWalk; ++n) {
          const RingTry& t = tryAt[n];
          const TryPlaces& p = placeAt[n];
          const uint32_t bit = t.bit;
          if (closed & bit) continue;
          const int64_t at = centre + t.off;
          const int64_t x = d.ix + t.dx, y = d.iy + t.dy;
          if (!freeAtStart.Has(p.cell)) {
            // (Owned or not, a cell of an octant without free growth changes
            // nothing.)
            if (((freeGrowth | octantFree) & bit) == 0 || h.owners[at] == d.id) continue;
            freeGrowth = 0;
            octantFree &= ~bit;
            continue;
          }
          if (taken.Has(p.cell)) continue;
          if (h.wanted[at] < k) {  // taken by an earlier dot
            freeGrowth = 0;
            octantFree &= ~bit;
            continue;
          }
          if (!((freeGrowth | octantFree) & bit) && !own(p.parentX, p.parentY, p.parent) &&
              !own(p.diagonalX, p.diagonalY, p.diagonal))
            continue;
          assert(h.wanted[at] == k);
          taken.Add(p.cell);
          h.owners[at] = d.id;
          if (clearBits) h.ClearFreeBit(x, y);
          s.Add(x, y, h.weights == nullptr ? 1 : h.weights[at]);
          nextClosed &= ~bit;
          took = true;
        }
        d.octantFree = static_cast<uint8_t>(octantFree);
        d.state = static_cast<uint8_t>((d.state & ~kFreeGrowth) | (freeGrowth ? kFreeGrowth : 0));
        if (took) {
          any = true;
          d.nextClosed = static_cast<uint8_t>(nextClosed);
          d.state = static_cast<uint8_t>(d.state & ~kNextDone);
          claimSums[i] = s;
          outcome |= kClaimed;
        }
        if (lateRing) {
          // Done unless it claimed; the octants that did not claim close.
          d.state = static_cast<uint8_t>((d.state & ~kDone) | ((d.state & kNextDone) ? kDone : 0));
          d.closed = d.nextClosed;
          if (!(d.state & kDone)) outcome |= kStays;
        } else if (!asideNext && !freeGrowth && (octantFree & ~closed & 0xFF) == 0 &&
                   !anyFreeWithin(4, true)) {
          outcome |= kSetAside;
        } else {
          outcome |= kStays;
        }
        kinds[i] = outcome;
      }
      if (any) claimed.store(true, std::memory_order_relaxed);
    });
    if (remakeFreeBits) FreeBitsFromOwners();
    // The greedy dots' claims into the round's sums: into a dot's entry when
    // it has one, else into a new one at the end, made in the walkers' order.
    std::atomic<size_t> setAside{0};
    uint32_t* const entryOf = scratch.dotEntries.data();
    ForEachDotRange(walkers.size(), [&](int64_t first, int64_t end, int32_t) {
      size_t n = 0;
      for (int64_t i = first; i < end; ++i) {
        if ((kind[i] & kGreedy) == 0) continue;
        GrowthDot& dot = dots[list[i]];
        if (kind[i] & kSetAside) {
          dot.state |= kDormant;
          ++n;
        }
        if ((kind[i] & kClaimed) != 0 && entryOf[list[i]] != kNoEntry)
          (*sums)[entryOf[list[i]]].Merge(walkSums[static_cast<size_t>(i)]);
      }
      setAside.fetch_add(n, std::memory_order_relaxed);
    });
    *dormant += setAside.load(std::memory_order_relaxed);
    DotList& fresh = scratch.fresh;
    KeepInOrder(
        walkers.size(),
        [kinds = kind.data(), entries = entryOf, list](size_t i) {
          return (kinds[i] & kClaimed) != 0 && entries[list[i]] == kNoEntry;
        },
        [](size_t i) { return static_cast<uint32_t>(i); }, &fresh, &scratch.kept);
    const size_t base = sums->size();
    sums->resize(base + fresh.size());
    GrowthSums* entries = sums->data();
    ForEachDotRange(fresh.size(), [&](int64_t first, int64_t end, int32_t) {
      for (int64_t j = first; j < end; ++j) {
        const uint32_t i = fresh[static_cast<size_t>(j)];
        entries[base + static_cast<size_t>(j)] = walkSums[i];
        entryOf[list[i]] = static_cast<uint32_t>(base + static_cast<size_t>(j));
      }
    });
    KeepInOrder(
        walkers.size(), [kinds = kind.data()](size_t i) { return (kinds[i] & kStays) != 0; },
        [list](size_t i) { return list[i]; }, still);
    return claimedInTurn || claimed.load(std::memory_order_relaxed);
  }

  // (The walk in turn and the rings that ask from outside a pass's job.)
  void PrefetchSquare(const GrowthDot& d, int64_t r, const uint64_t* bits) const {
    Local().PrefetchSquare(d, r, bits);
  }
  template <class F>
  void ForFreeAtStartWithin(int64_t cx, int64_t cy, int64_t radius, const uint64_t* bits, const F& f) const {
    Local().ForFreeAtStartWithin(cx, cy, radius, bits, f);
  }
};

// One round of growth in the scratch's memory: the owners, the claims' sums
// in the scratch (not yet in the seeds) and, when writeFlags is set, the
// flags back in the seeds (a move to the centres right after resets them).
//
// The rings go out in order, every dot once a ring in the seeds' order, as
// the claims depend on that order. A dot whose visit shows that every ring
// up to 4 will do nothing for it (see FillCellFrom) is set aside instead of
// being visited again: it claims nothing, so the round runs the same, and at
// ring 4 it would have become done and left. Until ring 4 has run the set
// aside count as still growing, so the round ends after the same ring.
//
// With seeds null the dots are those already packed in the scratch (a
// relaxation's, as its last move left them), and the flags are not written.
int64_t Grow(ScreenCellGrid* grid, std::vector<ScreenDotSeed>* seeds, ScreenGrowthScratch::Parts* scratch,
             bool writeFlags, bool* summed) {
  *summed = false;
  if (grid == nullptr) return 0;
  const size_t count = seeds != nullptr ? seeds->size() : scratch->dots.size();
  writeFlags = writeFlags && seeds != nullptr;
  // (The active list holds 32-bit indices, and a packed dot's cell 32-bit
  // coordinates.)
  if (grid->columns <= 0 || grid->rows <= 0 || count > UINT32_MAX || grid->columns >= kFarCell ||
      grid->rows >= kFarCell) {
    std::fill(grid->owners.begin(), grid->owners.end(), 0);
    return 0;
  }
  Grower grower(grid, scratch);
  PooledRings pool{grower, nullptr, count, *scratch};
  const bool pooled = PooledRings::Pays(grower, count) && pool.ClearGrid(grid);
  if (!pooled) std::fill(grid->owners.begin(), grid->owners.end(), 0);
  // Every field of every dot is written by the packing below, and every
  // dot's sums by ring 0.
  auto& dots = scratch->dots;
  std::vector<GrowthSums>& sums = scratch->sums;
  scratch->ResizeDots(count);
  const DotTallies tallies = scratch->Tallies();
  sums.clear();
  ScreenDotSeed* all = seeds != nullptr ? seeds->data() : nullptr;
  if (all == nullptr) {
    // Packed already: ring 0's wants alone.
    if (pooled) {
      ForEachDotRange(count, [&](int64_t first, int64_t end, int32_t) {
        for (int64_t k = first; k < end; ++k)
          pool.WantOwnCell(dots[static_cast<size_t>(k)], static_cast<uint32_t>(k));
      });
    }
  } else {
    // Packing and unpacking touch each dot alone: row jobs on the pool.
    ForEachSeedRange(count, [&](int64_t first, int64_t end, int32_t) {
      for (int64_t k = first; k < end; ++k) {
        GrowthDot& d = dots[static_cast<size_t>(k)];
        d = PackedDot(all[k]);
        tallies.Rest(static_cast<size_t>(k));
        if (pooled) pool.WantOwnCell(d, static_cast<uint32_t>(k));
      }
    });
  }
  DotList& active = scratch->active;
  DotList& still = scratch->still;
  active.clear();
  still.clear();
  active.reserve(count);
  still.reserve(count);
  std::vector<uint64_t>& nearFree = scratch->nearFree;
  int64_t r = 0;
  if (count == 0) return r;
  *summed = true;
  pool.dots = dots.data();
  // Ring 0 over every dot in order: the cell of the dot itself.
  bool ringZeroClaimed = false;
  if (pooled) {
    ringZeroClaimed = pool.RingZero(&active);
  } else {
    for (size_t k = 0; k < count; ++k) {
      GrowthDot& dot = dots[k];
      if (dot.state & kDone) continue;
      DotWalk d(dot);
      grower.TryClaimCellAt(&d, 1u, d.ix, d.iy);
      d.StoreFlags(&dot);
      if (d.claimed) dot.state |= kCentre;
      active.push_back(static_cast<uint32_t>(k));
    }
    ringZeroClaimed = grower.claims != 0;
  }
  ++r;
  size_t dormant = 0;
  bool ringFourRan = false;
  // A ring can never reach past the grid's diagonal; the bound only guards
  // against a round that keeps claiming through some fault.
  const int64_t limit = grid->columns + grid->rows + 2;
  const size_t ringMinimum = gPooledGrowthMinDots.load(std::memory_order_relaxed) / 4;
  // The rings that first set aside by position (see below).
  const auto setsAsideByPosition = [writeFlags](int64_t ring) {
    return !writeFlags && ring >= 2 && ring < 4;
  };
  // A ring 0 without claims ends the round.
  for (; ringZeroClaimed && r <= limit && (!active.empty() || (dormant > 0 && r <= 4)); ++r) {
    grower.claims = 0;
    still.clear();
    const bool late = r >= 4;
    // When the flags are not kept, what a dot does until ring 4 (where it
    // would be done) matters only through its claims: one with no free cell
    // within 4 is set aside whatever its flags. From ring 2 on most dots
    // have none, and a map of the cells near a free one, made once a ring,
    // tells them apart at a look.
    const bool byPosition = setsAsideByPosition(r), nextByPosition = setsAsideByPosition(r + 1);
    if (byPosition) grower.MarkNearFree(&scratch->freeAcross, &nearFree, pooled);
    const NearFreeMap nearMap{nearFree.data(), grower.wordsPerRow, grower.columns, grower.rows};
    const auto farFromFree = [&](const GrowthDot& dot) { return byPosition && nearMap.FarFromFree(dot); };
    // One dot's visit of the ring, past the test by position; whether it
    // stays for the next ring.
    const auto visit = [&](uint32_t k) {
      GrowthDot& dot = dots[k];
      // Ring 1 of most dots from the table, with no walk to set up (a dot
      // in the list is not done before ring 4).
      if (r == 1 && grower.RingOneFromTable(&dot, tallies.near + k)) return true;
      DotWalk d(dot);
      const Visit visited = grower.FillCellFrom(&d, r);
      if (visited == Visit::kDormant) {
        dot.state |= kDormant;
        ++dormant;
        return false;
      }
      d.StoreFlags(&dot);
      d.AddTo(tallies.entry + k, &sums);
      if (visited == Visit::kDormantAfter) {
        dot.state |= kDormant;
        ++dormant;
        return false;
      }
      if (late) {
        dot.state = static_cast<uint8_t>((dot.state & ~kDone) | ((dot.state & kNextDone) ? kDone : 0));
        dot.closed = dot.nextClosed;
      }
      return (dot.state & kDone) == 0;
    };
    bool claimed = false;
    if (pooled && r == 1) {
      claimed = pool.RingOne(active, &still, visit);
    } else if (pooled && r <= kWidestPooledRing && active.size() >= ringMinimum) {
      // Rings 2 and 3 as the pass runs them set dots aside by position on
      // the pool first (the test reads the map and the dots alone).
      DotList& walkers = scratch->positions;
      if (byPosition) {
        // (By value: the test's reads stay in registers while the kept
        // answers, bytes, are written.)
        const uint32_t* list = active.data();
        const GrowthDot* all = dots.data();
        KeepInOrder(
            active.size(), [list, all, nearMap](size_t i) { return !nearMap.FarFromFree(all[list[i]]); },
            [list](size_t i) { return list[i]; }, &walkers, &scratch->kept);
        dormant += active.size() - walkers.size();
      } else {
        walkers = active;
      }
      if (walkers.size() >= ringMinimum) {
        claimed =
            r <= kWidestOneWordRing
                ? pool.RingOnPool<SquareWord>(r, walkers, &still, &dormant, &sums, nextByPosition, visit)
                : pool.RingOnPool<SquareBits>(r, walkers, &still, &dormant, &sums, nextByPosition, visit);
      } else {
        // (Before ring 4, where no dot is made ready to be done.) A few
        // thousand dots over the whole grid: what each visit reads is asked
        // for a few visits ahead.
        const size_t n = walkers.size();
        const int64_t reach = std::max<int64_t>(4, r);
        for (size_t i = 0; i < n; ++i) {
          if (i + 8 < n) PrefetchLine(&dots[walkers[i + 8]]);
          if (i + 4 < n) pool.PrefetchSquare(dots[walkers[i + 4]], reach, grower.freeBits.data());
          if (visit(walkers[i])) still.push_back(walkers[i]);
        }
        claimed = grower.claims != 0;
      }
    } else {
      for (uint32_t k : active) {
        GrowthDot& dot = dots[k];
        if (late) {
          dot.state |= kNextDone;
          dot.nextClosed = 0xFF;
        }
        // (Its state is left as it is: only the kept flags read kDormant.)
        if (farFromFree(dot)) {
          ++dormant;
          continue;
        }
        if (visit(k)) still.push_back(k);
      }
      claimed = grower.claims != 0;
    }
    if (r == 4) ringFourRan = true;
    active.swap(still);
    if (!claimed) {
      ++r;
      break;
    }
  }
  if (!writeFlags) return r;
  ForEachSeedRange(count, [&](int64_t first, int64_t end, int32_t) {
    for (int64_t k = first; k < end; ++k) {
      ScreenDotSeed& s = all[k];
      GrowthDot d = dots[static_cast<size_t>(k)];
      if ((d.state & kDormant) && ringFourRan) {
        d.state |= kDone | kNextDone;
        d.closed = d.nextClosed = 0xFF;
      }
      FoldSums(&s, RoundSums(d, tallies.entry[k], tallies.near[k], sums.data(), *grid));
      UnpackDotFlags(d, &s);
    }
  });
  return r;
}

void MoveSeedToCentre(ScreenDotSeed* s) {
  if (s->sumW > 0) {
    s->x = static_cast<double>(s->sumX) / static_cast<double>(s->sumW);
    s->y = static_cast<double>(s->sumY) / static_cast<double>(s->sumW);
    s->ix = RoundToLong(s->x);
    s->iy = RoundToLong(s->y);
  }
  s->sumX = s->sumY = s->sumW = 0;
  s->width = s->maxX - s->minX;
  s->height = s->maxY - s->minY;
  s->minX = s->maxX = s->minY = s->maxY = -1;
  ResetSeedFlags(s);
}

}  // namespace

void SetScreenGrowthPoolMinimum(size_t dots) {
  gPooledGrowthMinDots.store(dots == 0 ? kPooledGrowthMinDots : dots, std::memory_order_relaxed);
}

int64_t GrowRegions(ScreenCellGrid* grid, std::vector<ScreenDotSeed>* seeds) {
  ScreenGrowthScratch scratch;
  return GrowRegions(grid, seeds, &scratch);
}

int64_t GrowRegions(ScreenCellGrid* grid, std::vector<ScreenDotSeed>* seeds, ScreenGrowthScratch* scratch) {
  if (scratch == nullptr) return GrowRegions(grid, seeds);
  if (seeds == nullptr) return 0;
  std::optional<GrowthTeam> team;
  StartTeamFor(seeds->size(), &team);
  bool summed = false;
  return Grow(grid, seeds, scratch->parts.get(), true, &summed);
}

int64_t RelaxSeeds(ScreenCellGrid* grid, std::vector<ScreenDotSeed>* seeds, ScreenGrowthScratch* scratch) {
  if (scratch == nullptr) {
    ScreenGrowthScratch fresh;
    return RelaxSeeds(grid, seeds, &fresh);
  }
  if (seeds == nullptr) return 0;
  std::optional<GrowthTeam> team;
  StartTeamFor(seeds->size(), &team);
  ScreenGrowthScratch::Parts* parts = scratch->parts.get();
  bool summed = false;
  const int64_t rings = Grow(grid, seeds, parts, false, &summed);
  // The round's sums go into the seeds on the way to the centres: each seed
  // alone, row jobs on the pool.
  ScreenDotSeed* all = seeds->data();
  const GrowthDot* dots = parts->dots.data();
  const DotTallies tallies = parts->Tallies();
  const GrowthSums* sums = parts->sums.data();
  ForEachSeedRange(seeds->size(), [&](int64_t first, int64_t end, int32_t) {
    for (int64_t k = first; k < end; ++k) {
      if (summed) FoldSums(&all[k], RoundSums(dots[k], tallies.entry[k], tallies.near[k], sums, *grid));
      MoveSeedToCentre(&all[k]);
    }
  });
  return rings;
}

void MoveSeedsToCentres(std::vector<ScreenDotSeed>* seeds) {
  if (seeds == nullptr) return;
  // Each seed moves alone: row jobs on the pool.
  ScreenDotSeed* all = seeds->data();
  ForEachSeedRange(seeds->size(), [all](int64_t first, int64_t end, int32_t) {
    for (int64_t k = first; k < end; ++k) MoveSeedToCentre(&all[k]);
  });
}

void ScaleDotSeeds(std::vector<ScreenDotSeed>* seeds, double factor) {
  if (seeds == nullptr) return;
  for (ScreenDotSeed& s : *seeds) {
    s.x *= factor;
    s.y *= factor;
    s.width = static_cast<int64_t>(static_cast<double>(s.width) * factor);
    s.height = static_cast<int64_t>(static_cast<double>(s.height) * factor);
    if (s.minX >= 0) s.minX = static_cast<int64_t>(static_cast<double>(s.minX) * factor);
    if (s.maxX >= 0) s.maxX = static_cast<int64_t>(static_cast<double>(s.maxX) * factor);
    if (s.minY >= 0) s.minY = static_cast<int64_t>(static_cast<double>(s.minY) * factor);
    if (s.maxY >= 0) s.maxY = static_cast<int64_t>(static_cast<double>(s.maxY) * factor);
    s.sumX = s.sumY = s.sumW = 0;
    s.ix = RoundToLong(s.x);
    s.iy = RoundToLong(s.y);
  }
}

// A seed's position and extent while its relaxation keeps it packed (its
// cell, id and flags are its dot's; its sums are 0 and its box none, as a
// move leaves them).
struct ScreenRelaxation::Packed {
  // (Two 16-byte halves, for the move's stores past the caches.)
  struct alignas(16) Place {
    double x, y;
    int64_t width, height;
  };
  // (Unfilled when made, as the dots: the packing writes every place.)
  std::vector<Place, ScreenGridAllocator<Place>> places;
  // Whether a scaling has run: a dot's cell is then its place rounded (see
  // Finish).
  bool scaled = false;
};

namespace {

void WritePlacePastCaches(ScreenRelaxation::Packed::Place* p, double x, double y, int64_t width,
                          int64_t height) {
#if defined(__SSE2__)
  _mm_stream_pd(&p->x, _mm_set_pd(y, x));
  _mm_stream_si128(reinterpret_cast<__m128i*>(&p->width), _mm_set_epi64x(height, width));
#else
  *p = {x, y, width, height};
#endif
}

void FencePlaceWrites() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace

ScreenRelaxation::ScreenRelaxation(std::vector<ScreenDotSeed>* seeds) : itsSeeds(seeds) {}
ScreenRelaxation::~ScreenRelaxation() = default;

int64_t ScreenRelaxation::Round(ScreenCellGrid* grid) {
  if (itsSeeds == nullptr) return 0;
  auto& dots = itsScratch.parts->dots;
  const size_t count = itsSeeds->size();
  std::optional<GrowthTeam> team;
  StartTeamFor(count, &team);
  if (!itsPacked) {
    // Packed on the way: the dots as a round's packing makes them. Seeds
    // with sums or a box of their own (which the fold would add to) take
    // this round as they are.
    auto packed = std::make_unique<Packed>();
    itsScratch.parts->ResizeDots(count);
    const DotTallies tallies = itsScratch.parts->Tallies();
    packed->places.resize(count);
    const ScreenDotSeed* all = itsSeeds->data();
    Packed::Place* places = packed->places.data();
    std::atomic<bool> atRest{true};
    ForEachSeedRange(count, [&](int64_t first, int64_t end, int32_t) {
      bool rest = true;
      for (int64_t k = first; k < end; ++k) {
        const ScreenDotSeed& s = all[k];
        rest = rest && s.sumX == 0 && s.sumY == 0 && s.sumW == 0 && s.minX == -1 && s.maxX == -1 &&
               s.minY == -1 && s.maxY == -1;
        dots[static_cast<size_t>(k)] = PackedDot(s);
        tallies.Rest(static_cast<size_t>(k));
        places[k] = Packed::Place{s.x, s.y, s.width, s.height};
      }
      if (!rest) atRest.store(false, std::memory_order_relaxed);
    });
    if (!atRest.load(std::memory_order_relaxed)) return RelaxSeeds(grid, itsSeeds, &itsScratch);
    itsPacked = std::move(packed);
  }
  ScreenGrowthScratch::Parts* parts = itsScratch.parts.get();
  bool summed = false;
  const int64_t rings = Grow(grid, nullptr, parts, false, &summed);
  // The move to the centres of MoveSeedToCentre, of a seed whose only sums
  // and box are the round's, and the dots at rest for the next round.
  GrowthDot* d = dots.data();
  const DotTallies tallies = parts->Tallies();
  const GrowthSums* sums = parts->sums.data();
  Packed::Place* places = itsPacked->places.data();
  // (The dots packed, which the list kept as it was also has.)
  assert(itsPacked->places.size() == count && dots.size() == count);
  const int32_t* const weights = grid->weights.empty() ? nullptr : grid->weights.data();
  const int64_t columns = grid->columns;
  ForEachDotRange(itsPacked->places.size(), [&](int64_t first, int64_t end, int32_t) {
    // (Copies: the dots' flags written below are bytes, which may alias
    // anything the job would otherwise read through its captures.)
    GrowthDot* const all = d;
    const DotTallies tally = tallies;
    Packed::Place* const at = places;
    const GrowthSums* const entries = sums;
    const int32_t* const cellWeights = weights;
    const int64_t across = columns;
    const bool any = summed;
    for (int64_t k = first; k < end; ++k) {
      GrowthDot& dot = all[k];
      Packed::Place& p = at[k];
      const GrowthSums g =
          any ? RoundSums(dot, tally.entry[k], tally.near[k], entries, cellWeights, across) : GrowthSums{};
      tally.Rest(static_cast<size_t>(k));
      if (g.sumW > 0) {
        const double x = static_cast<double>(g.sumX) / static_cast<double>(g.sumW);
        const double y = static_cast<double>(g.sumY) / static_cast<double>(g.sumW);
        dot.ix = PackedCell(RoundToLong(x));
        dot.iy = PackedCell(RoundToLong(y));
        // A moved dot's place is written whole and not read on the way: its
        // lines go to memory without being fetched first (two million places
        // are twice the caches).
        WritePlacePastCaches(&p, x, y, g.maxX - g.minX, g.maxY - g.minY);
      } else {
        p.width = g.maxX - g.minX;
        p.height = g.maxY - g.minY;
      }
      RestDot(&dot);
    }
    // (Stores past the caches are ordered before the job says it is done.)
    FencePlaceWrites();
  });
  return rings;
}

void ScreenRelaxation::Scale(double factor) {
  if (!itsPacked) {
    ScaleDotSeeds(itsSeeds, factor);
    return;
  }
  // As ScaleDotSeeds: the sums are 0 and the box none already.
  itsPacked->scaled = true;
  GrowthDot* dots = itsScratch.parts->dots.data();
  Packed::Place* places = itsPacked->places.data();
  ForEachSeedRange(itsPacked->places.size(), [&](int64_t first, int64_t end, int32_t) {
    for (int64_t k = first; k < end; ++k) {
      Packed::Place& p = places[k];
      p.x *= factor;
      p.y *= factor;
      p.width = static_cast<int64_t>(static_cast<double>(p.width) * factor);
      p.height = static_cast<int64_t>(static_cast<double>(p.height) * factor);
      dots[k].ix = PackedCell(RoundToLong(p.x));
      dots[k].iy = PackedCell(RoundToLong(p.y));
    }
  });
}

void ScreenRelaxation::Finish() {
  if (!itsPacked) return;
  ScreenDotSeed* all = itsSeeds->data();
  const GrowthDot* dots = itsScratch.parts->dots.data();
  const Packed::Place* places = itsPacked->places.data();
  const bool scaled = itsPacked->scaled;
  assert(itsPacked->places.size() == itsSeeds->size());
  // A cell packed far is the seed's own until a scaling, its place rounded
  // after (a far dot claims nothing, so it never moves).
  const auto cell = [scaled](int32_t packed, int64_t own, double place) {
    return !IsFarCell(packed) ? int64_t{packed} : scaled ? RoundToLong(place) : own;
  };
  ForEachSeedRange(std::min(itsSeeds->size(), itsPacked->places.size()),
                   [&](int64_t first, int64_t end, int32_t) {
                     for (int64_t k = first; k < end; ++k) {
                       ScreenDotSeed& s = all[k];
                       const GrowthDot& d = dots[k];
                       const Packed::Place& p = places[k];
                       s.x = p.x;
                       s.y = p.y;
                       s.ix = cell(d.ix, s.ix, p.x);
                       s.iy = cell(d.iy, s.iy, p.y);
                       s.width = p.width;
                       s.height = p.height;
                       s.sumX = s.sumY = s.sumW = 0;
                       s.minX = s.maxX = s.minY = s.maxY = -1;
                       UnpackDotFlags(d, &s);
                     }
                   });
  itsPacked.reset();
}

std::vector<double> ScreenRoundSchedule(int32_t spread, double s0, bool firstStageOnly) {
  std::vector<double> rounds;
  if (spread != 1 && spread != 2) return rounds;
  const double a = std::max(1.0, s0 / 4);
  const double b = std::max(1.0, s0 / 8);
  const double c = std::max(1.0, s0 / 16);
  for (int i = 0; i < 3; ++i) rounds.push_back(a);
  if (firstStageOnly) return rounds;
  for (int i = 0; i < 3; ++i) rounds.push_back(b);
  if (spread == 2) {
    for (int i = 0; i < 5; ++i) rounds.push_back(c);
  }
  return rounds;
}
