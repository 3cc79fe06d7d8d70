// The pixel jobs of image elements, one band at a time: building a gray
// step from the source pixels, drawing a step into a 32-bit bitmap, and
// compositing a step into a grey world. Each job works on its own rows and
// only reads the element.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "elements/ElementServices.h"
#include "foundation/Errors.h"
#include "images/ImageCommon.h"
#include "images/ImageMergeComposite.h"
#include "images/PixelAccess.h"
#include "platform/OffscreenWorld.h"

namespace {

// Largest sampling window, in step pixels: a wider one (only a damaged
// record asks for it) is taken as this wide, so that every pixel costs a
// bounded amount of work and the integer sums cannot overflow.
constexpr double kMaxSampleSize = 255;

// Window weights are fixed-point numbers with this many fraction bits.
constexpr int kWeightBits = 15;
constexpr int64_t kWeightOne = int64_t(1) << kWeightBits;

int64_t FixedWeight(double w) {
  return std::llround(w * double(kWeightOne));
}

// The sampling window of one axis: the offsets from the step pixel and
// their fixed-point weights.
struct AxisWindow {
  int32_t from = 0;              // first offset
  std::vector<int64_t> weights;  // one per offset from `from` on
  int64_t sum = 0;
};

enum class WindowKind { kPoint, kAverage, kMaximum, kMinimum };

struct Window {
  WindowKind kind = WindowKind::kPoint;
  AxisWindow axis;  // the same for both axes
};

// Length of [a, b] inside [lo, hi].
double Overlap(double a, double b, double lo, double hi) {
  return std::max(0.0, std::min(b, hi) - std::max(a, lo));
}

Window MakeWindow(double sampleSize, int32_t sampleType) {
  Window window;
  const double s = std::min(sampleSize, kMaxSampleSize);
  if (!(s > 1)) return window;
  AxisWindow& axis = window.axis;
  if (sampleType == kSampleWeightedMax || sampleType == kSampleWeightedMinimum ||
      sampleType == kSampleWeightedMaximum) {
    // A ramp of weights from the centre cell (1) to the outermost cells.
    const double rho = (s - 1) / 2;
    const int32_t n = int32_t(std::ceil(rho));
    const double g = 1 / (rho + 1);
    double e0 = (rho - std::trunc(rho)) * g;
    if (e0 == 0) e0 = g;
    axis.from = -n;
    for (int32_t d = -n; d <= n; ++d) {
      const double w = d == 0 ? 1.0 : (n - std::abs(d)) * g + e0;
      axis.weights.push_back(FixedWeight(w));
    }
    window.kind = sampleType == kSampleWeightedMinimum ? WindowKind::kMinimum : WindowKind::kMaximum;
  } else {
    // The window [c - h, c + h] about the pixel centre c = 0.5 covers the
    // cells floor(0.5 - h) .. floor(0.5 + h); with the cone each cell's
    // coverage is also weighted by its distance from the centre cell 0.
    const double h = s / 2;
    const int32_t first = int32_t(std::floor(0.5 - h));
    const int32_t last = int32_t(std::floor(0.5 + h));
    const double radius = std::floor(h + 0.5) + 1;
    axis.from = first;
    for (int32_t k = first; k <= last; ++k) {
      double w = Overlap(k, k + 1, 0.5 - h, 0.5 + h);
      if (sampleType == kSampleCone) w *= (radius - std::abs(k)) / radius;
      axis.weights.push_back(FixedWeight(w));
    }
    window.kind = WindowKind::kAverage;
  }
  // Offsets of weight 0 at either end add nothing.
  while (!axis.weights.empty() && axis.weights.back() == 0) axis.weights.pop_back();
  while (!axis.weights.empty() && axis.weights.front() == 0) {
    axis.weights.erase(axis.weights.begin());
    ++axis.from;
  }
  for (int64_t w : axis.weights) axis.sum += w;
  if (axis.weights.empty() || axis.sum == 0) window.kind = WindowKind::kPoint;
  return window;
}

// The source pixels of an element as the sampling reads them.
struct Source {
  const uint8_t* pixels;
  int64_t pixelLength;
  int64_t rowBytes;
  int64_t columns;
  int64_t rows;
  bool wide;             // 16 bits
  const uint8_t* alpha;  // null: no transparency
  int64_t alphaRowBytes;

  bool Inside(int64_t c, int64_t r) const { return c >= 0 && c < columns && r >= 0 && r < rows; }
  // Value and transparency at a source pixel; outside, 0 and 255.
  void At(int64_t c, int64_t r, uint32_t* v, uint32_t* t) const {
    if (!Inside(c, r)) {
      *v = 0;
      *t = 255;
      return;
    }
    const uint8_t* p = pixels + r * rowBytes;
    *v = wide ? ReadLE16(p + 2 * c) : p[c];
    *t = alpha != nullptr ? alpha[r * alphaRowBytes + c] : 0;
  }
};

// The affine map from step cells to source pixel positions (the document
// point of a cell's centre through MapPointToPixels).
struct CellMap {
  double column0, row0;  // cell (0, 0)
  double columnA, rowA;  // one cell to the right
  double columnB, rowB;  // one cell down
  bool separable;        // columns follow cell columns alone, rows cell rows alone

  void Map(int64_t a, int64_t b, int64_t* column, int64_t* row) const {
    *column = TruncatePosition(column0 + double(a) * columnA + double(b) * columnB);
    *row = TruncatePosition(row0 + double(a) * rowA + double(b) * rowB);
  }
};

inline void AddSaturated8(uint8_t* p, uint32_t v) {
  const uint32_t sum = *p + v;
  *p = uint8_t(sum > 255 ? 255 : sum);
}

inline void AddSaturated16(uint8_t* p, uint32_t v) {
  const uint32_t sum = ReadLE16(p) + v;
  WriteLE16(p, sum > 65535 ? 65535 : sum);
}

// A value of one depth in another.
inline uint32_t ConvertDepth(uint32_t v, bool fromWide, bool toWide) {
  if (fromWide == toWide) return v;
  return fromWide ? v >> 8 : v * 257;
}

// Little-endian words of one buffer, fetched 32 bits at a time and kept
// while consecutive pixels fall in the same word (the state lives in the
// caller's registers).
struct RowWords {
  const uint8_t* data;
  int64_t length;
  int64_t word = -1;
  uint32_t value = 0;

  inline uint32_t Fetch(int64_t index) {
    if (index != word) {
      word = index;
      const int64_t at = index * 4;
      if (at + 4 <= length) {
        uint32_t v;
        std::memcpy(&v, data + at, 4);
        if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
        value = v;
      } else {
        value = 0;
        for (int64_t k = 0; k < 4 && at + k < length; ++k) value |= uint32_t(data[at + k]) << (8 * k);
      }
    }
    return value;
  }
  inline uint32_t Byte(int64_t i) { return (Fetch(i >> 2) >> ((i & 3) * 8)) & 255; }
  inline uint32_t Short(int64_t i) { return (Fetch(i >> 1) >> ((i & 1) * 16)) & 0xFFFF; }
};

// Point sampling of one step row from one source row, the step and the
// source of one depth: the hot loop of building steps, kept apart so that
// its state stays in registers.
template <bool kWide>
void PointSampleRow(const uint8_t* sourceRow, int64_t sourceLength, const uint8_t* alphaRow, int64_t columns,
                    const int64_t* sourceColumns, int32_t count, const uint16_t* tone, const uint16_t* levels,
                    uint8_t* out, uint8_t* alphaOut) {
  RowWords values{sourceRow, sourceRow != nullptr ? sourceLength : 0};
  RowWords alphas{alphaRow, alphaRow != nullptr ? columns : 0};
  constexpr uint32_t kLimit = kWide ? 65535 : 255;
  for (int32_t i = 0; i < count; ++i) {
    const int64_t c = sourceColumns[i];
    uint32_t v = 0;
    uint32_t t = 255;
    if (sourceRow != nullptr && uint64_t(c) < uint64_t(columns)) {
      v = kWide ? values.Short(c) : values.Byte(c);
      t = alphaRow != nullptr ? alphas.Byte(c) : 0;
    }
    if (tone != nullptr) v = tone[v];
    const uint32_t level = levels[v];
    if (level != 0) {
      if constexpr (kWide) {
        uint8_t* p = out + 2 * int64_t(i);
        const uint32_t sum = ReadLE16(p) + level;
        WriteLE16(p, sum > kLimit ? kLimit : sum);
      } else {
        const uint32_t sum = out[i] + level;
        out[i] = uint8_t(sum > kLimit ? kLimit : sum);
      }
    }
    if (alphaOut != nullptr && t != 0) AddSaturated8(alphaOut + i, t);
  }
}

// Point sampling of one step row whose cells read consecutive source
// columns first .. first + count - 1, all inside the row's readable bytes:
// each value straight from the row, through one table of the tone and level
// lookups together. The same values as PointSampleRow.
template <bool kWide>
void PointSampleRun(const uint8_t* sourceRow, const uint8_t* alphaRow, int64_t first, int32_t count,
                    const uint16_t* toneLevels, uint8_t* out, uint8_t* alphaOut) {
  constexpr uint32_t kLimit = kWide ? 65535 : 255;
  for (int32_t i = 0; i < count; ++i) {
    const int64_t c = first + i;
    const uint32_t level = toneLevels[kWide ? ReadLE16(sourceRow + 2 * c) : sourceRow[c]];
    if (level != 0) {
      if constexpr (kWide) {
        uint8_t* p = out + 2 * int64_t(i);
        const uint32_t sum = ReadLE16(p) + level;
        WriteLE16(p, sum > kLimit ? kLimit : sum);
      } else {
        const uint32_t sum = out[i] + level;
        out[i] = uint8_t(sum > kLimit ? kLimit : sum);
      }
    }
  }
  if (alphaOut != nullptr && alphaRow != nullptr) {
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t t = alphaRow[first + i];
      if (t != 0) AddSaturated8(alphaOut + i, t);
    }
  }
}

// The weighted sums across one cell row for every pixel of a band: pixel x
// covers the cells x .. x + count - 1 of the row, whose source columns are
// given.
template <bool kWide>
void SumCellRow(const uint8_t* row, const uint8_t* alphaRow, int64_t columns, const int64_t* sourceColumns,
                int32_t width, const int64_t* weights, int32_t count, uint64_t* values, uint64_t* alphas) {
  for (int32_t x = 0; x < width; ++x) {
    const int64_t* cells = sourceColumns + x;
    uint64_t value = 0;
    uint64_t alpha = 0;
    for (int32_t dx = 0; dx < count; ++dx) {
      const int64_t c = cells[dx];
      const uint64_t w = uint64_t(weights[dx]);
      if (uint64_t(c) < uint64_t(columns)) {
        value += w * (kWide ? ReadLE16(row + 2 * c) : row[c]);
        if (alphaRow != nullptr) alpha += w * alphaRow[c];
      } else {
        alpha += w * 255;
      }
    }
    values[x] = value;
    alphas[x] = alpha;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Building a gray step

int32_t XImageCommon::RenderPiece(XImage_GraySRStep* step, int64_t first, int64_t end) const {
  if (!ArePixelsReadable() || step == nullptr || step->gray == nullptr) return kOutOfMemoryError;
  const bool stepWide = step->depth == 2;
  const uint32_t fullScale = uint32_t(step->GetFullScale());
  std::vector<uint16_t> levelLookup;
  BuildLevelLookup(step->levels != nullptr ? step->levels : levels, int32_t(fullScale), &levelLookup);
  const uint16_t* tone = step->toneLookup != nullptr && step->toneLookup->size() == fullScale + 1
                             ? step->toneLookup->data()
                             : nullptr;

  const int32_t rowFirst = std::max(0, GetBandRow(first));
  const int32_t rowEnd = std::min(step->rows, GetBandRow(end));
  const int32_t columnFirst = std::max(0, GetBandColumn(first));
  const int32_t columnEnd = std::min(step->columns, GetBandColumn(end));
  if (rowFirst >= rowEnd || columnFirst >= columnEnd) return 0;

  const Source source{static_cast<const uint8_t*>(pixels),
                      std::min<int64_t>(pixelLength, GetBlockSize(pixels)),
                      pixelRowBytes,
                      GetColumns(),
                      GetRows(),
                      depth == 2,
                      IsTransparencyReadable() ? static_cast<const uint8_t*>(transparency) : nullptr,
                      transparencyRowBytes};

  CellMap map;
  {
    double c0, r0, c1, r1, c2, r2;
    const double x0 = step->originX + 0.5 / step->scale;
    const double y0 = step->originY + 0.5 / step->scale;
    MapPointToPixels(x0, y0, &c0, &r0);
    MapPointToPixels(step->originX + 1.5 / step->scale, y0, &c1, &r1);
    MapPointToPixels(x0, step->originY + 1.5 / step->scale, &c2, &r2);
    map = CellMap{c0, r0, c1 - c0, r1 - r0, c2 - c0, r2 - r0, false};
    map.separable = map.rowA == 0 && map.columnB == 0;
  }

  const Window window = MakeWindow(SampleSize, SampleType);
  const int32_t reachFrom = window.kind == WindowKind::kPoint ? 0 : window.axis.from;
  const int32_t reachCount = window.kind == WindowKind::kPoint ? 1 : int32_t(window.axis.weights.size());
  const int64_t* weights = window.axis.weights.data();

  // Source columns of the cells of the band (and of its window), and
  // source rows of its rows, when each depends on one cell axis alone.
  std::vector<int64_t> sourceColumns;
  std::vector<int64_t> sourceRows;
  const int32_t cellColumnFrom = columnFirst + reachFrom;
  const int32_t cellRowFrom = rowFirst + reachFrom;
  if (map.separable) {
    sourceColumns.resize(size_t(columnEnd - columnFirst + reachCount - 1));
    for (size_t k = 0; k < sourceColumns.size(); ++k) {
      int64_t row;
      map.Map(cellColumnFrom + int64_t(k), 0, &sourceColumns[k], &row);
    }
    sourceRows.resize(size_t(rowEnd - rowFirst + reachCount - 1));
    for (size_t k = 0; k < sourceRows.size(); ++k) {
      int64_t column;
      map.Map(0, cellRowFrom + int64_t(k), &column, &sourceRows[k]);
    }
  }
  auto cellToSource = [&](int64_t a, int64_t b, int64_t* column, int64_t* row) {
    if (map.separable) {
      *column = sourceColumns[size_t(a - cellColumnFrom)];
      *row = sourceRows[size_t(b - cellRowFrom)];
    } else {
      map.Map(a, b, column, row);
    }
  };

  auto* gray = static_cast<uint8_t*>(step->gray);
  auto* stepAlpha = static_cast<uint8_t*>(step->alpha);
  const uint32_t valueLimit = source.wide ? 65535 : 255;

  // A sampled value through the tone and level lookups into the step, and
  // its transparency.
  auto emit = [&](uint8_t* out, uint8_t* alphaOut, int32_t i, uint32_t v, uint32_t t) {
    v = ConvertDepth(v, source.wide, stepWide);
    if (tone != nullptr) v = tone[v];
    const uint32_t level = levelLookup[v];
    if (level != 0) {
      if (stepWide) {
        AddSaturated16(out + 2 * int64_t(i), level);
      } else {
        AddSaturated8(out + i, level);
      }
    }
    if (alphaOut != nullptr && t != 0) AddSaturated8(alphaOut + i, t);
  };

  // Averaging windows over a separable map: the weighted sums along each
  // cell row are made once and kept for the rows of the window, so that a
  // pixel costs one pass across and one down.
  if (window.kind == WindowKind::kAverage && map.separable) {
    const int32_t width = columnEnd - columnFirst;
    std::vector<uint64_t> valueRows(size_t(reachCount) * size_t(width));
    std::vector<uint64_t> alphaRows(size_t(reachCount) * size_t(width));
    const uint64_t outsideAlpha = 255 * uint64_t(window.axis.sum);
    auto sumRow = [&](int32_t b) {
      const size_t slot = size_t(b - cellRowFrom) % size_t(reachCount);
      uint64_t* values = valueRows.data() + slot * size_t(width);
      uint64_t* alphas = alphaRows.data() + slot * size_t(width);
      const int64_t sourceRow = sourceRows[size_t(b - cellRowFrom)];
      if (sourceRow < 0 || sourceRow >= source.rows) {
        std::fill(values, values + width, 0);
        std::fill(alphas, alphas + width, outsideAlpha);
        return;
      }
      const uint8_t* row = source.pixels + sourceRow * source.rowBytes;
      const uint8_t* alphaRow =
          source.alpha != nullptr ? source.alpha + sourceRow * source.alphaRowBytes : nullptr;
      if (source.wide) {
        SumCellRow<true>(row, alphaRow, source.columns, sourceColumns.data(), width, weights, reachCount,
                         values, alphas);
      } else {
        SumCellRow<false>(row, alphaRow, source.columns, sourceColumns.data(), width, weights, reachCount,
                          values, alphas);
      }
    };
    const uint64_t norm = uint64_t(window.axis.sum) * uint64_t(window.axis.sum);
    // sum / norm rounded down, by a multiplication and a correction of the
    // estimate (a division per pixel costs more than the rest of its work).
    const double reciprocal = 1.0 / double(norm);
    auto divide = [norm, reciprocal](uint64_t sum) {
      uint64_t q = uint64_t(double(sum) * reciprocal);
      while (q > 0 && q * norm > sum) --q;
      while ((q + 1) * norm <= sum) ++q;
      return q;
    };
    int32_t summedUpTo = cellRowFrom - 1;
    std::vector<const uint64_t*> valueWindow(static_cast<size_t>(reachCount));
    std::vector<const uint64_t*> alphaWindow(static_cast<size_t>(reachCount));
    for (int32_t j = rowFirst; j < rowEnd; ++j) {
      const int32_t lastRow = j + reachFrom + reachCount - 1;
      for (int32_t b = std::max(summedUpTo + 1, j + reachFrom); b <= lastRow; ++b) sumRow(b);
      summedUpTo = lastRow;
      for (int32_t dy = 0; dy < reachCount; ++dy) {
        const size_t slot = size_t(j + reachFrom + dy - cellRowFrom) % size_t(reachCount);
        valueWindow[size_t(dy)] = valueRows.data() + slot * size_t(width);
        alphaWindow[size_t(dy)] = alphaRows.data() + slot * size_t(width);
      }
      uint8_t* out = gray + int64_t(j) * step->grayRowBytes;
      uint8_t* alphaOut = stepAlpha != nullptr ? stepAlpha + int64_t(j) * step->alphaRowBytes : nullptr;
      for (int32_t x = 0; x < width; ++x) {
        uint64_t valueSum = 0;
        uint64_t alphaSum = 0;
        for (int32_t dy = 0; dy < reachCount; ++dy)
          valueSum += uint64_t(weights[dy]) * valueWindow[size_t(dy)][x];
        if (alphaOut != nullptr) {
          for (int32_t dy = 0; dy < reachCount; ++dy)
            alphaSum += uint64_t(weights[dy]) * alphaWindow[size_t(dy)][x];
        }
        emit(out, alphaOut, columnFirst + x, uint32_t(std::min<uint64_t>(divide(valueSum), valueLimit)),
             uint32_t(std::min<uint64_t>(divide(alphaSum), 255)));
      }
    }
    return 0;
  }

  // Point sampling at the source's own spacing: the band's cells read one
  // run of consecutive source columns inside the image, and the tone and
  // level lookups become one table.
  const bool pointRows = window.kind == WindowKind::kPoint && map.separable && stepWide == source.wide;
  bool consecutive = false;
  std::vector<uint16_t> toneLevels;
  if (pointRows) {
    const int64_t* columns = sourceColumns.data() + (columnFirst - cellColumnFrom);
    const int32_t count = columnEnd - columnFirst;
    consecutive = columns[0] >= 0 && columns[count - 1] < source.columns &&
                  columns[count - 1] - columns[0] == count - 1;
    for (int32_t i = 1; consecutive && i < count; ++i) consecutive = columns[i] == columns[i - 1] + 1;
    if (consecutive) {
      toneLevels.resize(size_t(fullScale) + 1);
      for (uint32_t v = 0; v <= fullScale; ++v) toneLevels[v] = levelLookup[tone != nullptr ? tone[v] : v];
    }
  }

  for (int32_t j = rowFirst; j < rowEnd; ++j) {
    uint8_t* out = gray + int64_t(j) * step->grayRowBytes;
    uint8_t* alphaOut = stepAlpha != nullptr ? stepAlpha + int64_t(j) * step->alphaRowBytes : nullptr;
    // Point sampling along a row of one source row, in the step's own depth.
    if (pointRows) {
      const int64_t sourceRow = sourceRows[size_t(j - cellRowFrom)];
      const bool rowInside = sourceRow >= 0 && sourceRow < source.rows;
      const uint8_t* row = rowInside ? source.pixels + sourceRow * source.rowBytes : nullptr;
      const int64_t rowLength =
          rowInside ? std::min(source.rowBytes, source.pixelLength - sourceRow * source.rowBytes) : 0;
      const uint8_t* alphaRow =
          rowInside && source.alpha != nullptr ? source.alpha + sourceRow * source.alphaRowBytes : nullptr;
      const int64_t* columns = sourceColumns.data() + (columnFirst - cellColumnFrom);
      const int32_t count = columnEnd - columnFirst;
      uint8_t* first = out + int64_t(columnFirst) * (stepWide ? 2 : 1);
      uint8_t* alphaFirst = alphaOut != nullptr ? alphaOut + columnFirst : nullptr;
      const int64_t bytesNeeded = (columns[count - 1] + 1) * (stepWide ? 2 : 1);
      if (consecutive && row != nullptr && bytesNeeded <= rowLength) {
        if (stepWide) {
          PointSampleRun<true>(row, alphaRow, columns[0], count, toneLevels.data(), first, alphaFirst);
        } else {
          PointSampleRun<false>(row, alphaRow, columns[0], count, toneLevels.data(), first, alphaFirst);
        }
        continue;
      }
      if (stepWide) {
        PointSampleRow<true>(row, rowLength, alphaRow, source.columns, columns, count, tone,
                             levelLookup.data(), first, alphaFirst);
      } else {
        PointSampleRow<false>(row, rowLength, alphaRow, source.columns, columns, count, tone,
                              levelLookup.data(), first, alphaFirst);
      }
      continue;
    }
    for (int32_t i = columnFirst; i < columnEnd; ++i) {
      uint32_t v = 0;
      uint32_t t = 0;
      if (window.kind == WindowKind::kPoint) {
        int64_t c, r;
        cellToSource(i, j, &c, &r);
        source.At(c, r, &v, &t);
      } else if (window.kind == WindowKind::kAverage) {
        uint64_t valueSum = 0;
        uint64_t alphaSum = 0;
        for (int32_t dy = 0; dy < reachCount; ++dy) {
          uint64_t valueRow = 0;
          uint64_t alphaRow = 0;
          for (int32_t dx = 0; dx < reachCount; ++dx) {
            int64_t c, r;
            cellToSource(i + reachFrom + dx, j + reachFrom + dy, &c, &r);
            uint32_t sv, st;
            source.At(c, r, &sv, &st);
            valueRow += uint64_t(sv) * uint64_t(weights[dx]);
            alphaRow += uint64_t(st) * uint64_t(weights[dx]);
          }
          valueSum += valueRow * uint64_t(weights[dy]);
          alphaSum += alphaRow * uint64_t(weights[dy]);
        }
        const uint64_t norm = uint64_t(window.axis.sum) * uint64_t(window.axis.sum);
        v = uint32_t(std::min<uint64_t>(valueSum / norm, valueLimit));
        t = uint32_t(std::min<uint64_t>(alphaSum / norm, 255));
      } else {
        // Weighted maximum, or weighted minimum pulling weak cells toward
        // the far end of the scale.
        const bool minimum = window.kind == WindowKind::kMinimum;
        const uint64_t one = uint64_t(kWeightOne) * uint64_t(kWeightOne);
        uint64_t bestValue = minimum ? uint64_t(valueLimit) * one : 0;
        uint64_t bestAlpha = minimum ? 255 * one : 0;
        for (int32_t dy = 0; dy < reachCount; ++dy) {
          for (int32_t dx = 0; dx < reachCount; ++dx) {
            int64_t c, r;
            cellToSource(i + reachFrom + dx, j + reachFrom + dy, &c, &r);
            uint32_t sv, st;
            source.At(c, r, &sv, &st);
            const uint64_t w = uint64_t(weights[dx]) * uint64_t(weights[dy]);
            if (minimum) {
              bestValue = std::min(bestValue, uint64_t(valueLimit) * one - w * (valueLimit - sv));
              bestAlpha = std::min(bestAlpha, 255 * one - w * (255 - st));
            } else {
              bestValue = std::max(bestValue, w * sv);
              bestAlpha = std::max(bestAlpha, w * st);
            }
          }
        }
        v = uint32_t(std::min<uint64_t>(bestValue >> (2 * kWeightBits), valueLimit));
        t = uint32_t(std::min<uint64_t>(bestAlpha >> (2 * kWeightBits), 255));
      }

      emit(out, alphaOut, i, v, t);
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Drawing a step into a 32-bit bitmap

int32_t XImageCommon::DrawStepPiece(const XImage_GraySRStep* step, const xPixelBufferInfo* bitmap,
                                    int64_t first, int64_t end, int32_t mode, double w1, double w2, double w3,
                                    const ImageViewMapping* mapping, bool cancel) const {
  if (bitmap == nullptr || bitmap->data == nullptr || bitmap->bitsPerPixel != 32 || step == nullptr ||
      step->gray == nullptr || mapping == nullptr) {
    return 2;
  }
  const double o = mode == 1 ? 0.85 : 1.0;
  const bool premultiplied = mode == 1 && bitmap->format == kPixelARGBPremultiplied;
  const bool opaque = bitmap->format == kPixelRGBSkipFirst || bitmap->format == kPixelRGBSkipFirstZero;
  const int32_t width = bitmap->bounds.right - bitmap->bounds.left;
  const int32_t rowFirst = std::max(0, GetBandRow(first));
  const int32_t rowEnd = std::min(bitmap->rows, GetBandRow(end));
  const int32_t columnFirst = std::max(0, GetBandColumn(first));
  const int32_t columnEnd = std::min(width, GetBandColumn(end));
  const bool wide = step->depth == 2;
  const auto* gray = static_cast<const uint8_t*>(step->gray);
  const auto* alpha = static_cast<const uint8_t*>(step->alpha);
  const double ink[3] = {w1, w2, w3};
  const CDocument* document = cancel ? GetDocument() : nullptr;

  for (int32_t r = rowFirst; r < rowEnd; ++r) {
    if (cancel && IsDocumentStopRequested(document)) return 1;
    uint8_t* row = static_cast<uint8_t*>(bitmap->data) + int64_t(r) * bitmap->rowBytes;
    for (int32_t c = columnFirst; c < columnEnd; ++c) {
      const double x = mapping->originX + c * mapping->columnStepX + r * mapping->rowStepX;
      const double y = mapping->originY + c * mapping->columnStepY + r * mapping->rowStepY;
      int32_t sc, sr;
      step->DocumentToStep(x, y, &sc, &sr);
      double D = 0;
      double k = 0;
      if (sc >= 0 && sc < step->columns && sr >= 0 && sr < step->rows) {
        const uint8_t* p = gray + int64_t(sr) * step->grayRowBytes;
        D = wide ? double(ReadLE16(p + 2 * int64_t(sc)) >> 8) : double(p[sc]);
        if (alpha != nullptr) k = alpha[int64_t(sr) * step->alphaRowBytes + sc] != 255 ? 255 : 0;
      }
      uint8_t* px = row + 4 * int64_t(c);
      double A = px[0];
      double C[3] = {double(px[1]), double(px[2]), double(px[3])};
      if (premultiplied && A > 0) {
        for (double& channel : C) channel /= A / 255;
      }
      const bool blend = alpha != nullptr || D != 0;
      if (alpha != nullptr && mode == 0) {
        for (int n = 0; n < 3; ++n) C[n] = C[n] * (1 - k / 255) + k - D * ink[n];
        A = A * (1 - k / 255) + k;
      } else if (blend && mode == 0) {
        for (int n = 0; n < 3; ++n) C[n] -= D * ink[n];
        A = D;
      } else if (blend) {
        for (int n = 0; n < 3; ++n) C[n] = C[n] * (1 - o) + (255 - D * ink[n]) * o;
        A = D;
      }
      if (!blend) continue;
      A = std::clamp(A, 0.0, 255.0);
      if (opaque) A = 255;
      for (double& channel : C) {
        channel = std::clamp(channel, 0.0, 255.0);
        if (premultiplied) channel = channel * A / 255;
      }
      px[0] = uint8_t(A);
      px[1] = uint8_t(C[0]);
      px[2] = uint8_t(C[1]);
      px[3] = uint8_t(C[2]);
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Compositing a step into a grey world

namespace {

// 1 - k / M for k = 0 .. M (M = 255 or 65535), made once.
const double* OneMinusFractionTable(bool wide) {
  static const std::vector<double> narrowTable = [] {
    std::vector<double> t(256);
    for (size_t k = 0; k < t.size(); ++k) t[k] = 1 - double(k) / 255;
    return t;
  }();
  static const std::vector<double> wideTable = [] {
    std::vector<double> t(65536);
    for (size_t k = 0; k < t.size(); ++k) t[k] = 1 - double(k) / 65535;
    return t;
  }();
  return wide ? wideTable.data() : narrowTable.data();
}

}  // namespace

int32_t XImageCommon::RenderToWorld(const XImage_GraySRStep* step, int64_t first, int64_t end,
                                    const ImageMergeTarget* target, bool cancel) const {
  if (target == nullptr || target->composite == nullptr) return 0;
  if (step == nullptr || step->gray == nullptr || !target->composite->HasPixels()) return 2;
  u_XGWorld* composite = target->composite;
  const bool compositeWide = GetPixelFormatBits(composite->GetFormat()) == 16;
  if (GetPixelFormatBits(composite->GetFormat()) > 16) return 2;
  u_XGWorld* mask = target->mask != nullptr && target->mask->HasPixels() &&
                            GetPixelFormatBits(target->mask->GetFormat()) == 8
                        ? target->mask
                        : nullptr;
  const double S = target->scale;
  const IntRect& bounds = target->bounds;
  const int32_t rowFirst = std::max(bounds.top, GetBandRow(first));
  const int32_t rowEnd = std::min(bounds.bottom, GetBandRow(end));
  const int32_t columnFirst = std::max(bounds.left, GetBandColumn(first));
  const int32_t columnEnd = std::min(bounds.right, GetBandColumn(end));
  const bool stepWide = step->depth == 2;
  const auto* gray = static_cast<const uint8_t*>(step->gray);
  const auto* alpha = static_cast<const uint8_t*>(step->alpha);
  const CDocument* document = cancel ? GetDocument() : nullptr;
  const int64_t compositeBytes = GetBlockSize(composite->GetPixels());
  const int64_t maskBytes = mask != nullptr ? GetBlockSize(mask->GetPixels()) : 0;
  const int32_t bytesPerValue = compositeWide ? 2 : 1;

  // Step columns of the target columns of the band.
  std::vector<int32_t> stepColumns;
  for (int32_t c = columnFirst; c < columnEnd; ++c) {
    int32_t sc, sr;
    step->DocumentToStep(c / S, 0, &sc, &sr);
    stepColumns.push_back(sc);
  }

  // Per-byte factors, each the very expression of the pixel formula, so
  // that the values (and so the bytes written) are those of the formula
  // evaluated pixel by pixel.
  double fOf[256];
  double abOf[256];
  for (int32_t k = 0; k < 256; ++k) {
    fOf[k] = (255 - double(k)) / 255 * TransparencyValue;
    abOf[k] = (255 - k) / 255.0;
  }
  const double fOpaque = fOf[0];
  // 1 - k / M for every value k of the world's depth.
  const double* oneMinus = OneMinusFractionTable(compositeWide);
  // The pixel loop for this blend mode and these depths.
  const MergeCompositeRowFunction compositeRow = ChooseMergeCompositeRow(BlendMode, compositeWide, stepWide);
  // Opaque pixels not yet covered take their result from one table by step
  // value (made when the band is worth it: 256 entries, or 65536 for a
  // 16-bit step).
  std::vector<uint16_t> uncovered;
  uint8_t uncoveredMask = 0;
  if (std::isfinite(fOpaque) &&
      (!stepWide || int64_t(rowEnd - rowFirst) * int64_t(columnEnd - columnFirst) >= kUncoveredTableMinimum)) {
    FillUncoveredResults(BlendMode, compositeWide, stepWide, oneMinus, fOpaque, &uncovered, &uncoveredMask);
  }
  const int64_t width = composite->GetWidth();
  const int64_t rowBytes = composite->GetRowBytes();
  // The step column of memory column m is stepColumns[m - stepColumnOffset].
  const int64_t stepColumnOffset = int64_t(columnFirst) - bounds.left;
  // The longest run of band columns on consecutive step columns inside the
  // step (at one step pixel per world pixel, the whole band but its edges).
  int64_t runFrom = 0, runTo = 0;
  for (size_t i = 0; i < stepColumns.size();) {
    if (stepColumns[i] < 0 || stepColumns[i] >= step->columns) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < stepColumns.size() && stepColumns[j] == stepColumns[j - 1] + 1 &&
           stepColumns[j] < step->columns)
      ++j;
    if (int64_t(j - i) > runTo - runFrom) {
      runFrom = int64_t(i) + stepColumnOffset;
      runTo = int64_t(j) + stepColumnOffset;
    }
    i = j;
  }

  for (int32_t r = rowFirst; r < rowEnd; ++r) {
    if (cancel && IsDocumentStopRequested(document)) return 1;
    const int64_t memoryRow = int64_t(bounds.bottom) - 1 - r;
    if (memoryRow < 0 || memoryRow >= composite->GetRows()) continue;
    int32_t unused, sr;
    step->DocumentToStep(0, r / S, &unused, &sr);
    const bool rowInside = sr >= 0 && sr < step->rows;
    uint8_t* out = composite->GetPixels() + memoryRow * rowBytes;
    uint8_t* maskRow = mask != nullptr && memoryRow < mask->GetRows()
                           ? mask->GetPixels() + memoryRow * mask->GetRowBytes()
                           : nullptr;
    // The memory columns written: inside the world and its block.
    const int64_t blockColumns = (compositeBytes - memoryRow * rowBytes) / bytesPerValue;
    const int64_t fromColumn = std::max<int64_t>(int64_t(columnFirst) - bounds.left, 0);
    const int64_t toColumn = std::min({int64_t(columnEnd) - bounds.left, width, blockColumns});
    // The memory columns that also have a mask byte.
    int64_t maskColumns = 0;
    if (maskRow != nullptr) {
      maskColumns = std::min<int64_t>(mask->GetWidth(), maskBytes - memoryRow * mask->GetRowBytes());
    }
    const uint8_t* grayRow = rowInside ? gray + int64_t(sr) * step->grayRowBytes : nullptr;
    const uint8_t* alphaRow = rowInside && alpha != nullptr ? alpha + int64_t(sr) * step->alphaRowBytes : nullptr;
    MergeCompositeRow row;
    row.out = out;
    row.maskRow = maskRow;
    row.maskColumns = maskColumns;
    row.fromColumn = fromColumn;
    row.toColumn = toColumn;
    row.grayRow = grayRow;
    row.alphaRow = alphaRow;
    row.stepColumns = stepColumns.data();
    row.stepColumnOffset = stepColumnOffset;
    row.stepColumnCount = step->columns;
    row.runFrom = runFrom;
    row.runTo = runTo;
    row.fOf = fOf;
    row.abOf = abOf;
    row.fOpaque = fOpaque;
    row.oneMinus = oneMinus;
    row.uncovered = uncovered.empty() ? nullptr : uncovered.data();
    row.uncoveredMask = uncoveredMask;
    if (fromColumn < toColumn) compositeRow(row);
  }
  return 0;
}
