// Seeding the dots of a screening pass: the candidate layouts, the dither
// context with its kernels and matrices, and the decision per candidate.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>

#include "foundation/Numbers.h"
#include "foundation/Threads.h"
#include "images/ScreenPass.h"

// Reads scan as decimal digits, units first: switchA and switchB are on when their digit is 1,
// switchC and switchD when theirs is 0. So 0 gives off, off, on, on, and 101 gives on, off, off,
// on. Widening to 64 bits before the negation keeps the smallest int32_t from overflowing.
void SetScanSwitches(ScreenSeedSettings* settings, int32_t scan) {
  if (settings == nullptr) return;
  const int64_t v = scan < 0 ? -static_cast<int64_t>(scan) : scan;
  settings->switchA = v % 10 == 1;
  settings->switchB = (v / 10) % 10 == 1;
  settings->switchC = (v / 100) % 10 == 0;
  settings->switchD = (v / 1000) % 10 == 0;
}

// Each entry is row, column, weight relative to the current candidate. The entries point further
// along the same line or to later lines, so error lands only on candidates still to be decided; a
// new kernel must keep to that. An unknown number gets the default kernel with divisor 16.
ErrorDiffusionKernel GetErrorDiffusionKernel(int32_t number) {
  switch (number) {
    case 2:
      return {48, {{0, 1, 7}, {0, 2, 5}, {1, -2, 3}, {1, -1, 5}, {1, 0, 7}, {1, 1, 5}, {1, 2, 3},
                   {2, -2, 1}, {2, -1, 3}, {2, 0, 5}, {2, 1, 3}, {2, 2, 1}}};
    case 3:
      // The weights sum to 6 over a divisor of 8, so a quarter of the error is dropped here.
      return {8, {{0, 1, 1}, {0, 2, 1}, {1, -1, 1}, {1, 0, 1}, {1, 1, 1}, {2, 0, 1}}};
    case 4:
      return {16, {{0, 1, 7}, {1, -2, 1}, {1, -1, 3}, {1, 0, 5}}};
    case 5:
      return {16, {{0, 1, 8}, {1, -3, 1}, {1, -2, 1}, {1, -1, 2}, {1, 0, 4}}};
    case 6:
      return {8, {{0, 1, 4}, {1, -2, 1}, {1, -1, 1}, {1, 0, 2}}};
    case 7:
      return {4, {{0, 1, 2}, {1, -1, 1}, {1, 0, 1}}};
    case 8:
      // The weights sum to 9 over a divisor of 8, as the kernel has always had.
      return {8, {{0, 1, 3}, {1, 0, 3}, {1, 1, 3}}};
    case 9:
      return {42, {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2},
                   {2, -2, 1}, {2, -1, 2}, {2, 0, 4}, {2, 1, 2}, {2, 2, 1}}};
    case 10:
      return {16, {{0, 1, 4}, {0, 2, 2}, {1, -2, 1}, {1, -1, 2}, {1, 0, 4}, {1, 1, 2}, {1, 2, 1}}};
    case 11:
      return {32, {{0, 1, 5}, {0, 2, 3}, {1, -2, 2}, {1, -1, 4}, {1, 0, 5}, {1, 1, 4}, {1, 2, 2},
                   {2, -1, 2}, {2, 0, 3}, {2, 1, 2}}};
    case 12:
      return {16, {{0, 1, 4}, {0, 2, 3}, {1, -2, 1}, {1, -1, 2}, {1, 0, 3}, {1, 1, 2}, {1, 2, 1}}};
    case 13:
      return {200, {{0, 1, 32}, {1, -2, 12}, {1, -1, 26}, {1, 0, 30}, {1, 1, 16}, {2, -1, 12},
                    {2, 0, 26}, {2, 1, 12}, {3, -2, 5}, {3, -1, 12}, {3, 0, 12}, {3, 1, 5}}};
    default:
      return {16, {{0, 1, 7}, {1, -1, 3}, {1, 0, 5}, {1, 1, 1}}};
  }
}

// Builds the threshold ranks 0 to size² - 1, each once, by repeated doubling from a 2 x 2 matrix.
// The side is the first power of two not below n, so n = 3 gives a 4 x 4 matrix; below 2 the
// result is empty.
std::vector<double> MakeBayerMatrix(int32_t n) {
  if (n < 2) return {};
  std::vector<double> m = {0, 2, 3, 1};
  int32_t size = 2;
  while (size < n) {
    const int32_t next = size * 2;
    std::vector<double> b(static_cast<size_t>(next * next));
    for (int32_t r = 0; r < size; ++r) {
      for (int32_t c = 0; c < size; ++c) {
        // Each old value v spawns 4v to 4v + 3, one in each quadrant, which keeps the ranks
        // distinct. From 0, 2, 3, 1 the first row of the 4 x 4 matrix becomes 0, 8, 2, 10.
        const double v = 4 * m[static_cast<size_t>(r * size + c)];
        b[static_cast<size_t>(r * next + c)] = v;
        b[static_cast<size_t>(r * next + c + size)] = v + 2;
        b[static_cast<size_t>((r + size) * next + c)] = v + 3;
        b[static_cast<size_t>((r + size) * next + c + size)] = v + 1;
      }
    }
    m.swap(b);
    size = next;
  }
  return m;
}

uint64_t GetDateTimeNumber() {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  GetCurrentDateParts(&year, &month, &day, &hour, &minute, &second);
  // Two decimal digits for each part after the year, so a time of 14:07:09 ends the number in
  // 140709. The 64-bit factors are needed because the year's term alone exceeds 32 bits.
  return static_cast<uint64_t>(year) * 10000000000ULL + static_cast<uint64_t>(month) * 100000000ULL +
         static_cast<uint64_t>(day) * 1000000ULL + static_cast<uint64_t>(hour) * 10000ULL +
         static_cast<uint64_t>(minute) * 100ULL + static_cast<uint64_t>(second);
}

void SetupDitherContext(DitherContext* context, const ScreenSeedSettings* settings) {
  if (context == nullptr) return;
  *context = DitherContext();
  if (settings == nullptr) return;
  context->kernel = GetErrorDiffusionKernel(settings->kernel);
  // Only ditherType 3 builds a matrix; otherwise it stays empty, which Decide takes as no ordered
  // dither.
  if (settings->ditherType == 3) {
    switch (settings->orderedMatrix) {
      case 4: context->matrixSize = 16; break;
      case 3: context->matrixSize = 8; break;
      case 1: context->matrixSize = 2; break;
      default: context->matrixSize = 4; break;
    }
    context->matrix = MakeBayerMatrix(context->matrixSize);
  }
  context->random = settings->random;
  context->systemSource = settings->seedType == 0;
  // A seed that is negative or not a number comes from the clock; a seed
  // beyond the 64-bit range is held at its top.
  uint64_t seed;
  // These tests must come before the cast, since converting a NaN, a negative or a too large
  // double to uint64_t is undefined.
  if (std::isnan(settings->seed) || settings->seed < 0) {
    seed = GetDateTimeNumber();
  } else if (settings->seed >= 18446744073709551615.0) {
    seed = UINT64_MAX;
  } else {
    seed = static_cast<uint64_t>(settings->seed);
  }
  // erand48 takes its state as three 16-bit words, lowest first, so only the low 48 bits of the
  // seed count. A seed of 65537 gives 1, 1, 0.
  context->state[0] = static_cast<unsigned short>(seed & 0xFFFF);
  context->state[1] = static_cast<unsigned short>((seed >> 16) & 0xFFFF);
  context->state[2] = static_cast<unsigned short>((seed >> 32) & 0xFFFF);
}

// Spreads the error of one decided candidate over its undecided neighbours. Targets outside the
// line or the array are dropped, never wrapped into the next line, and their share is lost.
void DiffuseError(int32_t error, int64_t position, int64_t line, bool reversed, ErrorDiffusionState* state) {
  if (state == nullptr || state->errors == nullptr || state->errors->empty() || state->kernel == nullptr ||
      state->kernel->entries.empty() || state->kernel->divisor == 0) {
    return;
  }
  // Dividing before the weights are applied truncates towards zero. With divisor 16 an error of
  // 30000 gives a share of 1875 and weight 7 passes on 13125; an error of 100 gives 6, so 96 is
  // spread and 4 is lost.
  const int32_t share = error / state->kernel->divisor;
  for (const ErrorDiffusionEntry& e : state->kernel->entries) {
    const int64_t row = line + e.row;
    // On a line walked backwards the kernel is mirrored, so that its forward entries still reach
    // candidates not yet visited.
    const int64_t column = position + (reversed ? -e.column : e.column);
    if (row >= state->lines || row < 0) continue;
    if (column < 0 || column >= state->pointsPerLine) continue;
    const size_t index = static_cast<size_t>(row * state->pointsPerLine + column);
    if (index >= state->errors->size()) continue;
    (*state->errors)[index] += share * e.weight;
  }
}

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The state of one seeding run. Lattice or Rings sets the capacity, calls PrepareErrors and then
// walks the candidates through Inside, Weight, Decide and Place, in that order. Since diffusion
// points into this same object, a Seeder must not be copied or moved once PrepareErrors has run.
struct Seeder {
  const ScreenCellGrid* grid;
  ScreenSeedSettings* settings;
  DitherContext context;
  // Error carried to each candidate, line after line in visiting order; empty when diffusion is
  // off or memory ran out.
  std::vector<int32_t> errors;
  ErrorDiffusionState diffusion;
  std::vector<ScreenDotSeed> seeds;
  int64_t capacity = 0;

  // Does no bounds check: the caller must have passed Inside first.
  int32_t Weight(int64_t ix, int64_t iy) const {
    return grid->weights[static_cast<size_t>(iy * grid->columns + ix)];
  }

  // The threshold percentage in thousandths, so 12.5 becomes 12500.
  int32_t BaseThreshold() const {
    double t = settings->threshold;
    // Clamping would let a NaN through to the integer cast. An infinite threshold also becomes 0,
    // not 100.
    if (!std::isfinite(t)) t = 0;
    t = std::clamp(t, 0.0, 100.0);
    return static_cast<int32_t>(t * 1000);
  }

  // The decision for one candidate; k and i are the visit numbers, errLine
  // and errPos its place in the error values.
  bool Decide(int32_t v, int64_t k, int64_t i, int64_t errLine, int64_t errPos, bool reversed) {
    int32_t t = BaseThreshold();
    // A random draw replaces the fixed threshold and takes precedence over the matrix.
    if (context.random) {
      double u;
      if (context.systemSource) {
        u = static_cast<double>(arc4random_uniform(100001));
      } else {
        // erand48 stays below 1, so the floor gives 0 to 100000 inclusive, the same range as the
        // system source.
        u = std::floor(erand48(context.state) * 100001);
      }
      t = static_cast<int32_t>(std::clamp(u, 0.0, 100000.0));
    } else if (!context.matrix.empty()) {
      const int32_t n = context.matrixSize;
      // The matrix is tiled over the visit numbers, not over the grid's cells.
      const double m = context.matrix[static_cast<size_t>((k % n) * n + (i % n))];
      // Adding 1 above and below the line keeps thresholds strictly between 0 and 100000. For n =
      // 2 the ranks 0 to 3 give 20000, 40000, 60000 and 80000.
      t = static_cast<int32_t>((m + 1) / (n * n + 1) * 100000);
    }
    if (settings->errorDiffusion != 0) {
      // Without room for the errors the decision falls back to a fixed cut at 50000, ignoring t.
      if (errors.empty()) return v >= 50000;
      const size_t index = static_cast<size_t>(errLine * diffusion.pointsPerLine + errPos);
      if (errPos >= 0 && errPos < diffusion.pointsPerLine && index < errors.size()) v += errors[index];
      // Without a dot the whole value is passed on; with one, what exceeds or falls short of a
      // full dot. At t = 50000 a value of 30000 gives no dot and an error of 30000.
      const int32_t error = v < t ? v : v - kScreenFullWeight;
      DiffuseError(error, errPos, errLine, reversed, &diffusion);
      return v >= t;
    }
    // A threshold of 0 would otherwise turn a cell of weight 0 into a dot. This holds only without
    // error diffusion.
    if (t == 0 && settings->dropEmpty) return v > 0;
    return v >= t;
  }

  void Place(int64_t column, int64_t line, double x, double y, int64_t ix, int64_t iy, double angle, double radius) {
    if (static_cast<int64_t>(seeds.size()) >= capacity) return;
    ScreenDotSeed s;
    s.column = column;
    s.line = line;
    s.x = x;
    s.y = y;
    s.ix = ix;
    s.iy = iy;
    s.angle = angle;
    s.radius = radius;
    // Ids count from 1 in the order of placing, so seed number id sits at index id - 1.
    s.id = static_cast<int32_t>(seeds.size() + 1);
    ResetSeedFlags(&s);
    seeds.push_back(s);
  }

  bool Inside(int64_t ix, int64_t iy) const { return ix >= 0 && iy >= 0 && ix < grid->columns && iy < grid->rows; }

  // Must run before the first Decide, with the line length and line count that the walk will use
  // for its error positions.
  void PrepareErrors(int64_t pointsPerLine, int64_t lines) {
    diffusion.pointsPerLine = pointsPerLine;
    diffusion.lines = lines;
    diffusion.kernel = &context.kernel;
    if (settings->errorDiffusion == 0) return;
    try {
      errors.assign(static_cast<size_t>(std::max<int64_t>(0, pointsPerLine * lines)), 0);
    } catch (const std::bad_alloc&) {
      // Leaves errors empty, which Decide recognises; seeding goes on without diffusion.
      errors.clear();
    }
    diffusion.errors = &errors;
  }

  // With switchB alone every line runs backwards, with switchA alone the even lines, with both the
  // odd lines, with neither none.
  bool Reversed(int64_t lineIndex) const {
    const bool even = lineIndex % 2 == 0;
    const bool a = settings->switchA;
    const bool b = settings->switchB;
    return (!a && b) || (a && even && !b) || (a && !even && b);
  }

  // Walks P points on each of L parallel lines, spaced as gridType asks: a square grid by default,
  // a triangular one for 1, a honeycomb for 2. switchD chooses whether lines run along x or along
  // y.
  void Lattice() {
    const int64_t C = grid->columns;
    const int64_t R = grid->rows;
    const bool alongX = settings->switchD;
    int64_t P = alongX ? C : R;
    int64_t L = alongX ? R : C;
    double pointStep = 1, lineStep = 1;
    double lineOffsets[2] = {0.5, 0.5};
    double pointOffsets[4] = {0.5, 0.5, 0.5, 0.5};
    if (settings->gridType == 1) {
      pointOffsets[0] = pointOffsets[2] = 0.5;
      pointOffsets[1] = pointOffsets[3] = 1.0;
      lineStep = 0.8660254037844386;
      const int64_t lines = L < 1 ? 0 : static_cast<int64_t>((L - 1) / 0.866025405) + 1;
      // Centres the lines in the grid: for L = 10 there are 11 lines, the first at about 0.67 and
      // the last at about 9.33.
      lineOffsets[0] = lineOffsets[1] = (static_cast<double>(L) - static_cast<double>(lines - 1) * 0.866025405) * 0.5;
      L = lines;
    } else if (settings->gridType == 2) {
      pointStep = 1.7320508075688772;
      const int64_t points = P < 1 ? 0 : static_cast<int64_t>((P - 1) / 1.73205081) + 1;
      double m = (static_cast<double>(P) - static_cast<double>(points - 1) * 1.73205081) * 0.5;
      const int64_t lines = L < 1 ? 0 : static_cast<int64_t>((L - 1) / 0.75) + 1;
      // Half the shift of the staggered lines is taken off, so that both kinds of line together
      // are centred. For P = 4, m goes from 1.134 to 0.701, and the shifted lines end at 3.299,
      // equally far from the other edge.
      if (lines > 1 && m > 0.9330127025) m -= 0.4330127025;
      pointOffsets[0] = m;
      pointOffsets[1] = m + 0.866025405;
      pointOffsets[2] = m + 0.866025405;
      pointOffsets[3] = m;
      lineStep = 0.75;
      const int64_t S = lines % 4;
      if (settings->switchC) {
        if (S == 1 || S == 2) {
          lineOffsets[0] = 0.5, lineOffsets[1] = 0.75;
        } else if (S == 3) {
          lineOffsets[0] = 0.75, lineOffsets[1] = 1.0;
        } else {
          lineOffsets[0] = 0.25, lineOffsets[1] = 0.5;
        }
      } else if (S == 2 || S == 3) {
        lineOffsets[0] = 0.75, lineOffsets[1] = 0.5;
      } else {
        // Here the lines fall at 0.5, 1.0, 2.0, 2.5 and so on. Gaps of 0.5 go with a sideways
        // shift of 0.866 and gaps of 1 with none, which puts neighbours at distance 1.
        lineOffsets[0] = 0.5, lineOffsets[1] = 0.25;
      }
      P = points;
      L = lines;
    }
    if (P <= 0 || L <= 0) return;
    // Whole lines are cut to respect the cap: 400 points on 300 lines under a cap of 100000 leave
    // 250 lines. A single line longer than the cap leaves none.
    if (P * L > settings->candidateCap) L = settings->candidateCap / P;
    capacity = P * L;
    PrepareErrors(P, L);
    for (int64_t k = 0; k < L; ++k) {
      const int64_t line = settings->switchC ? L - 1 - k : k;
      const double lineCoord = static_cast<double>(line) * lineStep + lineOffsets[line % 2];
      const int64_t lineCell = RoundToLong(lineCoord);
      if (lineCell < 0 || lineCell >= (alongX ? R : C)) continue;
      const bool reversed = Reversed(line);
      for (int64_t i = 0; i < P; ++i) {
        const int64_t index = reversed ? P - 1 - i : i;
        const double along = static_cast<double>(index) * pointStep + pointOffsets[line % 4];
        const double x = alongX ? along : lineCoord;
        const double y = alongX ? lineCoord : along;
        const int64_t ix = RoundToLong(x);
        const int64_t iy = RoundToLong(y);
        if (!Inside(ix, iy)) continue;
        // The error line is the visit number k, not line, so error flows to the next visited line
        // even when switchC walks from the last to the first. Along the line it is index, paired
        // with reversed: for P = 5 the first visit is index 4 and passes error to 3.
        if (Decide(Weight(ix, iy), k, i, k, index, reversed)) Place(index, line, x, y, ix, iy, 0, 0);
      }
    }
  }

  // Walks circles one cell apart, or a spiral that widens by about one cell a turn, around a
  // centre that may lie outside the grid.
  void Rings(bool spiral) {
    const double C = static_cast<double>(grid->columns);
    const double R = static_cast<double>(grid->rows);
    double cx = C / 2, cy = R / 2;
    int64_t rings;
    if (grid->pitchX > 0 && grid->pitchY > 0) {
      const double ox = std::isfinite(settings->centerX) ? settings->centerX / grid->pitchX : 0;
      const double oy = std::isfinite(settings->centerY) ? settings->centerY / grid->pitchY : 0;
      // The limit keeps a far-off centre from producing an unbounded number of rings; for 100
      // columns the offset stays within 404 cells.
      cx += std::clamp(ox, -4 * C - 4, 4 * C + 4);
      cy += std::clamp(oy, -4 * R - 4, 4 * R + 4);
      double far = 0;
      for (double px : {0.0, C}) {
        // The farthest corner decides the number of rings, so that they reach across the whole
        // grid.
        for (double py : {0.0, R}) far = std::max(far, std::hypot(px - cx, py - cy));
      }
      rings = static_cast<int64_t>(far);
    } else {
      rings = static_cast<int64_t>(std::hypot(C, R) / 2);
    }
    // Points on the largest ring at a spacing of about one cell: 10 rings give 62.
    const int64_t P = static_cast<int64_t>(kTwoPi * static_cast<double>(rings));
    int64_t L = rings + 1;
    if (P > 0 && P * L > settings->candidateCap) L = settings->candidateCap / P;
    if (P <= 0) L = std::min<int64_t>(L, 1);
    capacity = std::max<int64_t>(1, P) * L;
    // Spiral turns hold a few points more than their circle.
    PrepareErrors(P + 6, L);
    // The start angle within one turn: a huge angle would overflow in
    // radians and stand still under the steps of a turn.
    double angle = std::isfinite(settings->angle) ? std::fmod(settings->angle, 360.0) * std::numbers::pi / 180 : 0;
    const double sign = spiral && settings->spiralClockwise ? -1 : 1;
    const double px = cx + 0.5, py = cy + 0.5;
    double radius = 0;
    for (int64_t ring = 0; ring < L; ++ring) {
      const double start = angle;
      int64_t count;
      if (spiral) {
        count = static_cast<int64_t>(kTwoPi * radius) + 5;
      } else {
        count = std::max<int64_t>(1, static_cast<int64_t>(kTwoPi * static_cast<double>(ring)));
      }
      for (int64_t j = 0; j < count; ++j) {
        const double r = spiral ? radius : static_cast<double>(ring);
        // The first two positions of each turn only advance the angle and radius, so ring 0 of the
        // circles, with its single step, seeds nothing.
        if (j >= 2) {
          const double x = px + r * std::cos(angle);
          const double y = py + r * std::sin(angle);
          const int64_t ix = RoundToLong(x);
          const int64_t iy = RoundToLong(y);
          if (Inside(ix, iy) && Decide(Weight(ix, iy), ring, j, ring, j, false)) {
            Place(j, ring, x, y, ix, iy, angle, r);
          }
        }
        bool turned;
        if (spiral) {
          const int64_t perTurn = static_cast<int64_t>(kTwoPi * radius);
          // At the centre the radius jumps to 1 first, since the step below divides by it.
          if (perTurn < 1) {
            radius += 1;
          } else {
            // An arc of one cell per step, while the radius grows by one over the steps in a turn:
            // at radius 10 the angle moves 0.1 and the radius 1/62.
            angle += sign / radius;
            radius += 1.0 / static_cast<double>(perTurn);
          }
          turned = sign > 0 ? angle > start + kTwoPi : angle < start - kTwoPi;
          if (turned) angle -= sign * kTwoPi;
        } else {
          angle += kTwoPi / static_cast<double>(count);
          turned = angle > start + kTwoPi;
          if (turned) angle -= kTwoPi;
        }
        if (turned) break;
      }
      if (spiral && radius > static_cast<double>(rings) + 1) break;
    }
  }
};

}  // namespace

// The count is reset before the grid is checked, so each early return below that point leaves it
// at 0.
std::vector<ScreenDotSeed> SeedScreenDots(const ScreenCellGrid* grid, ScreenSeedSettings* settings) {
  if (settings == nullptr) return {};
  settings->count = 0;
  if (grid == nullptr || grid->weights.empty() || grid->columns <= 0 || grid->rows <= 0) return {};
  Seeder seeder{grid, settings, {}, {}, {}, {}, 0};
  SetupDitherContext(&seeder.context, settings);
  try {
    if (settings->gridType == 3 || settings->gridType == 4) {
      seeder.Rings(settings->gridType == 4);
    } else {
      seeder.Lattice();
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory gives an empty list and a count of 0, never a partial list.
    seeder.seeds.clear();
  }
  settings->count = static_cast<int64_t>(seeder.seeds.size());
  // seeds is a member, not a local variable, so without the move the return would copy it.
  return std::move(seeder.seeds);
}
