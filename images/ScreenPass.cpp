// Row jobs, tone maps, the cell grid and the growth of the dots' regions.
#include "images/ScreenPass.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "foundation/WorkerPool.h"

// ---------------------------------------------------------------------------
// Row jobs

namespace {

struct RowJob {
  const std::function<void(int64_t, int64_t, int32_t)>* body;
  int64_t first;
  int64_t end;
  int32_t slot;
  XThreadStatus* status;
};

void* RowJobMain(void* argument) {
  auto* job = static_cast<RowJob*>(argument);
  int32_t result = XThreadStatus::kFinished;
  try {
    (*job->body)(job->first, job->end, job->slot);
  } catch (...) {
    result = XThreadStatus::kFailed;
  }
  XThreadStatus* status = job->status;
  delete job;
  status->SetStatus(result);
  return nullptr;
}

}  // namespace

int64_t ScreenMinRowsPerJob(int64_t perJob, int64_t columns) {
  if (columns <= 0) return 1;
  const int64_t m = RoundToInt(static_cast<double>(perJob / columns));
  return std::max<int64_t>(1, m);
}

int32_t RunScreenRowJobs(int64_t rows, int64_t minRows, const std::function<void(int64_t, int64_t, int32_t)>& body,
                         bool* failed) {
  if (failed != nullptr) *failed = false;
  if (rows <= 0) return 0;
  int64_t n = GetProcessorCount();
  int64_t q = rows;
  if (n >= 2) {
    const int64_t m = std::max<int64_t>(1, minRows);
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
  CPtrArray<XThreadStatus> statuses(10);
  bool anyFailed = false;
  int32_t slot = 0;
  for (int64_t first = 0; first < rows; first += q, ++slot) {
    const int64_t end = (slot == n - 1) ? rows : std::min(rows, first + q);
    auto* status = new XThreadStatus();
    status->SetStatus(XThreadStatus::kRunning);
    auto* job = new RowJob{&body, first, end, slot, status};
    if (QueueWorkerTask(&RowJobMain, job) != 0) {
      delete job;
      status->SetStatus(XThreadStatus::kFailed);
    }
    statuses.Append(status);
    if (end == rows) {
      ++slot;
      break;
    }
  }
  anyFailed = WaitForWorkerThreads(&statuses);
  if (failed != nullptr) *failed = anyFailed;
  return slot;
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

double MapToneToWeight(const ScreenToneMap& map, double a) {
  const double w = map.white;
  const double b = map.black;
  double v;
  if (w > 0) {
    if (b > 0) {
      v = (1 - b - w) * a + w;
    } else if (b + 1 > 0) {
      v = (1 - w) * a / (b + 1) + w;
    } else {
      // A black of -1 stretches every tone above 0 to full weight.
      v = a > 0 ? 1 : w;
    }
  } else if (b > 0) {
    v = (1 - b) * (a + w) / (w + 1);
  } else if (b + 1 + w > 0) {
    v = (a + w) / (b + 1 + w);
  } else {
    v = a + w > 0 ? 1 : 0;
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
  // Every weight is written below and the growth clears the owners, so a
  // grid of the same size is reused as it stands.
  try {
    grid->weights.resize(static_cast<size_t>(columns * rows));
    grid->owners.resize(static_cast<size_t>(columns * rows));
  } catch (const std::bad_alloc&) {
    grid->weights.clear();
    grid->owners.clear();
    return false;
  }
  grid->columns = columns;
  grid->rows = rows;
  // One sum slot per possible job; integer sums, so the split does not
  // change the total.
  std::vector<int64_t> sums(static_cast<size_t>(std::max(2, GetProcessorCount()) + 1), 0);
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
  auto body = [&, sc](int64_t first, int64_t end, int32_t slot) {
    int64_t sum = 0;
    for (int64_t r = first; r < end; ++r) {
      const int64_t sr = std::min(sampleRows - 1, static_cast<int64_t>(static_cast<double>(r) * s));
      const double* row = samples + sr * sampleColumns;
      int32_t* out = weights + r * columns;
      for (int64_t c = 0; c < columns; ++c) {
        const int32_t weight = static_cast<int32_t>(MapToneToWeight(map, row[sc[c]]) * kScreenFullWeight);
        out[c] = weight;
        sum += weight;
      }
    }
    sums[static_cast<size_t>(slot)] = sum;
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

// One try of a ring, in the walk's order: the octant, the cell and the two
// cells nearer the centre that connect it, as offsets from the dot's cell
// (dx, dy) and as flat offsets into the owner grid.
struct RingTry {
  int64_t off, parentOff, diagonalOff;
  int32_t dx, dy;
  uint8_t octant;
  uint8_t hasDiagonal;  // x != 0
};

// The tries of ring r exactly as the midpoint walk and the eight symmetric
// claims make them, one after another.
std::vector<RingTry> MakeRingTries(int64_t r, int64_t columns) {
  std::vector<RingTry> tries;
  for (const auto& [x, y] : RingWalk(r)) {
    for (int32_t o = 0; o < 8; ++o) {
      if (x == 0 && (o == 1 || o == 3 || o == 7)) continue;
      const OctantMap& m = kOctants[o];
      RingTry t{};
      t.dx = static_cast<int32_t>(m.xx * x + m.xy * y);
      t.dy = static_cast<int32_t>(m.yx * x + m.yy * y);
      t.off = t.dy * columns + t.dx;
      t.parentOff = (m.yx * x + m.yy * (y - 1)) * columns + (m.xx * x + m.xy * (y - 1));
      t.diagonalOff = (m.yx * (x - 1) + m.yy * (y - 1)) * columns + (m.xx * (x - 1) + m.xy * (y - 1));
      t.octant = static_cast<uint8_t>(o);
      t.hasDiagonal = x != 0 ? 1 : 0;
      tries.push_back(t);
    }
  }
  return tries;
}

// Rings up to this radius walk from tables (about 3.5 MB for all of them);
// wider rings, met only by sparse dots, walk cell by cell.
constexpr int64_t kTabledRings = 128;

// What the growth reads at every try of a dot, packed so that a ring over
// two million dots streams 24 bytes a dot; the sums and the box, touched
// only by a claim, stay in the seed. Flags are bit sets, bit o for octant o.
struct GrowthDot {
  int64_t ix, iy;
  int32_t id;
  uint8_t closed;
  uint8_t nextClosed;
  uint8_t octantFree;
  uint8_t state;  // kFreeGrowth | kDone | kNextDone
};
constexpr uint8_t kFreeGrowth = 1, kDone = 2, kNextDone = 4;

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

// Runs body over [0, count) in row jobs on the pool; a job that could not run
// is made up for on the calling thread (the bodies touch each item alone, so
// running one again changes nothing).
void ForEachSeedRange(size_t count, const std::function<void(int64_t, int64_t, int32_t)>& body) {
  bool failed = false;
  RunScreenRowJobs(static_cast<int64_t>(count), int64_t{1} << 16, body, &failed);
  if (failed) body(0, static_cast<int64_t>(count), 0);
}

}  // namespace

struct ScreenGrowthScratch::Parts {
  std::vector<GrowthDot> dots;
  std::vector<uint32_t> active, still;
  // One bit per cell, set while the cell is free: a ring that cannot claim
  // and whose failures can no longer change a flag is known from it alone.
  std::vector<uint64_t> freeBits;
  // The tries of each ring walked so far, as flat offsets for a grid of
  // ringColumns columns (made again for another width).
  std::vector<std::vector<RingTry>> rings;
  int64_t ringColumns = -1;
};

ScreenGrowthScratch::ScreenGrowthScratch() : parts(std::make_unique<Parts>()) {}
ScreenGrowthScratch::~ScreenGrowthScratch() = default;

namespace {

struct Grower {
  int64_t claims = 0;
  int32_t* owners = nullptr;
  const int32_t* weights = nullptr;  // null: every cell weighs 1
  int64_t columns = 0, rows = 0;
  ScreenDotSeed* seeds = nullptr;  // indexed like the dots
  std::vector<uint64_t>& freeBits;
  int64_t wordsPerRow = 0;
  std::vector<std::vector<RingTry>>& rings;

  Grower(ScreenCellGrid* g, ScreenGrowthScratch::Parts* scratch)
      : owners(g->owners.data()),
        weights(g->weights.empty() ? nullptr : g->weights.data()),
        columns(g->columns),
        rows(g->rows),
        freeBits(scratch->freeBits),
        rings(scratch->rings) {
    wordsPerRow = (columns + 63) / 64;
    // Same size: written in place, no fresh pages.
    freeBits.assign(static_cast<size_t>(wordsPerRow * rows), ~uint64_t{0});
    if (scratch->ringColumns != columns) {
      rings.clear();
      scratch->ringColumns = columns;
    }
  }

  const std::vector<RingTry>& RingTries(int64_t r) {
    while (static_cast<int64_t>(rings.size()) <= r)
      rings.push_back(MakeRingTries(static_cast<int64_t>(rings.size()), columns));
    return rings[static_cast<size_t>(r)];
  }

  // Unsigned comparisons take the negative side too.
  bool Inside(int64_t x, int64_t y) const { return uint64_t(x) < uint64_t(columns) && uint64_t(y) < uint64_t(rows); }

  bool IsOwnCellAt(const GrowthDot& dot, int64_t x, int64_t y) const {
    return Inside(x, y) && owners[y * columns + x] == dot.id;
  }

  // Whether any cell of the square of radius r about (cx, cy) is free.
  bool AnyFreeWithin(int64_t cx, int64_t cy, int64_t r) const {
    const int64_t x0 = std::max<int64_t>(0, cx - r), x1 = std::min(columns - 1, cx + r);
    const int64_t y0 = std::max<int64_t>(0, cy - r), y1 = std::min(rows - 1, cy + r);
    if (x0 > x1 || y0 > y1) return false;
    const int64_t w0 = x0 >> 6, w1 = x1 >> 6;
    const uint64_t first = ~uint64_t{0} << (x0 & 63);
    const uint64_t last = ~uint64_t{0} >> (63 - (x1 & 63));
    for (int64_t y = y0; y <= y1; ++y) {
      const uint64_t* row = freeBits.data() + y * wordsPerRow;
      if (w0 == w1) {
        if (row[w0] & first & last) return true;
        continue;
      }
      if (row[w0] & first) return true;
      for (int64_t w = w0 + 1; w < w1; ++w)
        if (row[w]) return true;
      if (row[w1] & last) return true;
    }
    return false;
  }

  void Claim(GrowthDot* dot, size_t index, uint8_t octantBit, int64_t x, int64_t y, int64_t at) {
    owners[at] = dot->id;
    freeBits[static_cast<size_t>(y * wordsPerRow + (x >> 6))] &= ~(uint64_t{1} << (x & 63));
    const int64_t w = weights == nullptr ? 1 : weights[at];
    ScreenDotSeed& s = seeds[index];
    s.sumX += x * w;
    s.sumY += y * w;
    s.sumW += w;
    if (s.minX < 0 || x < s.minX) s.minX = x;
    if (s.maxX < 0 || x > s.maxX) s.maxX = x;
    if (s.minY < 0 || y < s.minY) s.minY = y;
    if (s.maxY < 0 || y > s.maxY) s.maxY = y;
    dot->state = static_cast<uint8_t>(dot->state & ~kNextDone);
    dot->nextClosed = static_cast<uint8_t>(dot->nextClosed & ~octantBit);
    ++claims;
  }

  // A cell outside or held by another dot ends free growth.
  static void Blocked(GrowthDot* dot, uint8_t octantBit) {
    dot->state = static_cast<uint8_t>(dot->state & ~kFreeGrowth);
    dot->octantFree = static_cast<uint8_t>(dot->octantFree & ~octantBit);
  }

  // Claims a free cell.
  void TryClaimCellAt(GrowthDot* dot, size_t index, int32_t octant, int64_t x, int64_t y) {
    const uint8_t bit = static_cast<uint8_t>(1u << octant);
    if (!Inside(x, y)) {
      Blocked(dot, bit);
      return;
    }
    const int64_t at = y * columns + x;
    const int32_t owner = owners[at];
    if (owner == dot->id) return;
    if (owner != 0) {
      Blocked(dot, bit);
      return;
    }
    Claim(dot, index, bit, x, y, at);
  }

  // The eight symmetric cells of (x, y) in the ring walk, four when x is 0.
  void SpreadCells(GrowthDot* dot, size_t index, int64_t x, int64_t y) {
    const int64_t ix = dot->ix, iy = dot->iy;
    for (int32_t o = 0; o < 8; ++o) {
      // On the axes -0 repeats +0: octants 1, 3 and 7 repeat 0, 2 and 5.
      if (x == 0 && (o == 1 || o == 3 || o == 7)) continue;
      const uint8_t bit = static_cast<uint8_t>(1u << o);
      if (dot->closed & bit) continue;
      const OctantMap& m = kOctants[o];
      if (!((dot->state & kFreeGrowth) || (dot->octantFree & bit))) {
        // The cell one step nearer the centre, then the diagonal one.
        bool connected = IsOwnCellAt(*dot, ix + m.xx * x + m.xy * (y - 1), iy + m.yx * x + m.yy * (y - 1));
        if (!connected && x != 0)
          connected = IsOwnCellAt(*dot, ix + m.xx * (x - 1) + m.xy * (y - 1), iy + m.yx * (x - 1) + m.yy * (y - 1));
        if (!connected) continue;
      }
      TryClaimCellAt(dot, index, o, ix + m.xx * x + m.xy * y, iy + m.yx * x + m.yy * y);
    }
  }

  // The ring walked cell by cell with the grid's bounds checked at each try
  // (a dot near the edge, or a ring wider than the tables).
  void WalkRingChecked(GrowthDot* dot, size_t index, int64_t r) {
    SpreadCells(dot, index, 0, r);
    int64_t d = 3 - 2 * r;
    int64_t y = r;
    for (int64_t x = 0; y > x; ++x) {
      if (d > 0) {
        --y;
        d += 4 * (x - y) + 10;
        SpreadCells(dot, index, x, y);
      } else {
        d += 4 * x + 6;
      }
      SpreadCells(dot, index, x + 1, y);
    }
  }

  // The same tries from the ring's table when the whole square of radius r
  // lies inside the grid: no bounds to check, flat offsets.
  void WalkRingInside(GrowthDot* dot, size_t index, const std::vector<RingTry>& tries) {
    const int64_t ix = dot->ix, iy = dot->iy;
    const int64_t centre = iy * columns + ix;
    const int32_t id = dot->id;
    const int32_t* at = owners + centre;
    for (const RingTry& t : tries) {
      const uint8_t bit = static_cast<uint8_t>(1u << t.octant);
      if (dot->closed & bit) continue;
      if (!((dot->state & kFreeGrowth) || (dot->octantFree & bit))) {
        if (at[t.parentOff] != id && !(t.hasDiagonal && at[t.diagonalOff] == id)) continue;
      }
      const int32_t owner = at[t.off];
      if (owner == id) continue;
      if (owner != 0) {
        Blocked(dot, bit);
        continue;
      }
      Claim(dot, index, bit, ix + t.dx, iy + t.dy, centre + t.off);
    }
  }

  void FillCellFrom(GrowthDot* dot, size_t index, int64_t r) {
    if (r == 0) {
      TryClaimCellAt(dot, index, 0, dot->ix, dot->iy);  // MarkCell
      return;
    }
    // Once the dot and every open octant have lost free growth, a try can
    // only claim a free cell and a failed one changes nothing: with no free
    // cell within the ring's square the ring does nothing at all.
    if (!(dot->state & kFreeGrowth) && (dot->octantFree & ~dot->closed & 0xFF) == 0 &&
        !AnyFreeWithin(dot->ix, dot->iy, r))
      return;
    const int64_t ix = dot->ix, iy = dot->iy;
    if (r <= kTabledRings && ix - r >= 0 && iy - r >= 0 && ix + r < columns && iy + r < rows) {
      WalkRingInside(dot, index, RingTries(r));
    } else {
      WalkRingChecked(dot, index, r);
    }
  }
};

}  // namespace

namespace {

// One round of growth in the scratch's memory. The flags go back to the seeds
// only when writeFlags is set: a move to the centres right after resets them.
int64_t Grow(ScreenCellGrid* grid, std::vector<ScreenDotSeed>* seeds, ScreenGrowthScratch::Parts* scratch,
             bool writeFlags) {
  if (grid == nullptr || seeds == nullptr) return 0;
  std::fill(grid->owners.begin(), grid->owners.end(), 0);
  if (grid->columns <= 0 || grid->rows <= 0) return 0;
  const size_t count = seeds->size();
  if (count > UINT32_MAX) return 0;  // the active list holds 32-bit indices
  Grower grower(grid, scratch);
  // Every field of every dot is written by the packing below.
  std::vector<GrowthDot>& dots = scratch->dots;
  dots.resize(count);
  ScreenDotSeed* all = seeds->data();
  // Packing and unpacking touch each dot alone: row jobs on the pool.
  ForEachSeedRange(
      count,
      [&](int64_t first, int64_t end, int32_t) {
        for (int64_t k = first; k < end; ++k) {
          const ScreenDotSeed& s = all[k];
          GrowthDot& d = dots[static_cast<size_t>(k)];
          d.ix = s.ix;
          d.iy = s.iy;
          d.id = s.id;
          d.closed = PackFlags(s.closed);
          d.nextClosed = PackFlags(s.nextClosed);
          d.octantFree = PackFlags(s.octantFree);
          d.state = static_cast<uint8_t>((s.freeGrowth ? kFreeGrowth : 0) | (s.done ? kDone : 0) |
                                         (s.nextDone ? kNextDone : 0));
        }
      });
  grower.seeds = all;
  std::vector<uint32_t>& active = scratch->active;
  std::vector<uint32_t>& still = scratch->still;
  active.clear();
  still.clear();
  active.reserve(count);
  still.reserve(count);
  for (size_t k = 0; k < count; ++k) active.push_back(static_cast<uint32_t>(k));
  int64_t r = 0;
  // A ring can never reach past the grid's diagonal; the bound only guards
  // against a round that keeps claiming through some fault.
  const int64_t limit = grid->columns + grid->rows + 2;
  for (; r <= limit && !active.empty(); ++r) {
    grower.claims = 0;
    still.clear();
    for (uint32_t k : active) {
      GrowthDot* dot = &dots[k];
      if (dot->state & kDone) continue;
      if (r >= 4) {
        dot->state |= kNextDone;
        dot->nextClosed = 0xFF;
      }
      grower.FillCellFrom(dot, k, r);
      if (r >= 4) {
        dot->state = static_cast<uint8_t>((dot->state & ~kDone) | ((dot->state & kNextDone) ? kDone : 0));
        dot->closed = dot->nextClosed;
      }
      if (!(dot->state & kDone)) still.push_back(k);
    }
    active.swap(still);
    if (grower.claims == 0) {
      ++r;
      break;
    }
  }
  if (!writeFlags) return r;
  ForEachSeedRange(
      count,
      [&](int64_t first, int64_t end, int32_t) {
        for (int64_t k = first; k < end; ++k) {
          ScreenDotSeed& s = all[k];
          const GrowthDot& d = dots[static_cast<size_t>(k)];
          UnpackFlags(d.closed, s.closed);
          UnpackFlags(d.nextClosed, s.nextClosed);
          UnpackFlags(d.octantFree, s.octantFree);
          s.freeGrowth = (d.state & kFreeGrowth) ? 1 : 0;
          s.done = (d.state & kDone) ? 1 : 0;
          s.nextDone = (d.state & kNextDone) ? 1 : 0;
        }
      });
  return r;
}

}  // namespace

int64_t GrowRegions(ScreenCellGrid* grid, std::vector<ScreenDotSeed>* seeds) {
  ScreenGrowthScratch scratch;
  return Grow(grid, seeds, scratch.parts.get(), true);
}

int64_t GrowRegions(ScreenCellGrid* grid, std::vector<ScreenDotSeed>* seeds, ScreenGrowthScratch* scratch) {
  if (scratch == nullptr) return GrowRegions(grid, seeds);
  return Grow(grid, seeds, scratch->parts.get(), true);
}

int64_t RelaxSeeds(ScreenCellGrid* grid, std::vector<ScreenDotSeed>* seeds, ScreenGrowthScratch* scratch) {
  if (scratch == nullptr) {
    ScreenGrowthScratch fresh;
    return RelaxSeeds(grid, seeds, &fresh);
  }
  const int64_t rings = Grow(grid, seeds, scratch->parts.get(), false);
  MoveSeedsToCentres(seeds);
  return rings;
}

namespace {

// RoundToLong inline for the centres, which lie on the grid: from 0 below
// 2^53 the truncation is the floor and x - floor is exact, so an exact half
// goes down as there. Anything else takes RoundToLong itself.
inline int64_t RoundCentre(double x) {
  if (x >= 0 && x < 9007199254740992.0) {
    const int64_t f = static_cast<int64_t>(x);
    return x - static_cast<double>(f) > 0.5 ? f + 1 : f;
  }
  return RoundToLong(x);
}

void MoveSeedToCentre(ScreenDotSeed* s) {
  if (s->sumW > 0) {
    s->x = static_cast<double>(s->sumX) / static_cast<double>(s->sumW);
    s->y = static_cast<double>(s->sumY) / static_cast<double>(s->sumW);
    s->ix = RoundCentre(s->x);
    s->iy = RoundCentre(s->y);
  }
  s->sumX = s->sumY = s->sumW = 0;
  s->width = s->maxX - s->minX;
  s->height = s->maxY - s->minY;
  s->minX = s->maxX = s->minY = s->maxY = -1;
  ResetSeedFlags(s);
}

}  // namespace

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
