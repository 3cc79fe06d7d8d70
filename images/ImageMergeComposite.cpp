#include "images/ImageMergeComposite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "images/GraySteps.h"
#include "images/PixelAccess.h"

namespace {

// The value written for backdrop b and source u (1 - value / M each), the
// pixel's opacity factor f, mask factor ab and joint factor F.
template <int Mode, bool CompositeWide>
[[gnu::always_inline]] inline uint32_t PixelResult(double b, double u, double f, double ab, double F) {
  constexpr double M = CompositeWide ? 65535 : 255;
  double e = 0;
  if (F != 0) {
    const double B = BlendLightnessInline(Mode, b, u);
    // x / x is exactly 1.
    const double q = f == F ? 1.0 : f / F;
    e = (1 - q) * b + q * ((1 - ab) * u + ab * B);
  }
  // A value that is whole up to rounding noise stays whole. The value is
  // small and finite: its integer part is trunc's (a zero's sign does not
  // survive the clamp).
  return uint32_t(std::clamp<int64_t>(int64_t((1 - e) * F * M + 1e-7), 0, int64_t(M)));
}

// Results of covered pixels by backdrop and source value (see
// CompositeColumns); one per thread and kind of row.
struct PairCache {
  static constexpr uint32_t kSlotBits = 12;
  uint64_t keys[1u << kSlotBits];
  uint16_t results[1u << kSlotBits];
  uint64_t factorBits = 0;
  bool valid = false;
};

template <int Mode, bool CompositeWide, bool StepWide, bool Masked>
[[gnu::always_inline]] inline void CompositeColumns(const MergeCompositeRow& a, int64_t from, int64_t to) {
  constexpr int32_t bytesPerValue = CompositeWide ? 2 : 1;
  // Everything the loop reads of the row in locals: the bytes written
  // could alias the record, which would make every field a reload.
  uint8_t* const out = a.out;
  uint8_t* const maskRow = a.maskRow;
  const int32_t* const stepColumns = a.stepColumns + (from - a.stepColumnOffset);
  const int32_t stepColumnCount = a.stepColumnCount;
  const uint8_t* const grayRow = a.grayRow;
  const uint8_t* const alphaRow = a.alphaRow;
  const double* const fOf = a.fOf;
  const double* const abOf = a.abOf;
  const double fOpaque = a.fOpaque;
  const double* const oneMinus = a.oneMinus;
  // Where the pixel is opaque (no transparency, or a transparency byte of 0
  // whose factor is fOpaque itself) and no mask covers it yet (mask factor
  // 0), the result is the source value's own: one table lookup.
  const uint16_t* const uncovered = a.uncovered;
  const uint8_t uncoveredMask = a.uncoveredMask;
  // Where such a pixel lies under a mask byte of 0 (mask factor exactly 1),
  // f is fOpaque and F = f + 1 - f * 1; when that F is f itself (full
  // opacity) and not 0, the formula runs with those constants, its mask
  // byte the same for every such pixel.
  const double abCovered = abOf[0];
  const double coveredF = fOpaque + abCovered - fOpaque * abCovered;
  const bool covered = Masked && abCovered == 1.0 && std::isfinite(fOpaque) && coveredF == fOpaque && coveredF != 0;
  const uint8_t coveredMask = int64_t((1 - coveredF) * 255) == 255 ? 255 : 0;
  // A covered pixel's result depends on its backdrop and source values
  // alone (with this mode, depth and factor); merged steps hold few levels,
  // so most pairs repeat. The results are kept by pair in a direct-mapped
  // cache of the thread, valid for one factor: the formula's own value,
  // computed once per pair that lands in a slot.
  PairCache* cache = nullptr;
  if constexpr (Masked) {
    if (covered) {
      thread_local PairCache pairs;
      cache = &pairs;
      uint64_t factorBits;
      std::memcpy(&factorBits, &coveredF, sizeof factorBits);
      if (!cache->valid || cache->factorBits != factorBits) {
        std::fill(std::begin(cache->keys), std::end(cache->keys), ~uint64_t(0));
        cache->factorBits = factorBits;
        cache->valid = true;
      }
    }
  }
  for (int64_t memoryColumn = from; memoryColumn < to; ++memoryColumn) {
    const int32_t sc = stepColumns[memoryColumn - from];
    uint8_t* cp = out + memoryColumn * bytesPerValue;
    uint32_t value = 0;
    double f = 0;
    if (grayRow != nullptr && sc >= 0 && sc < stepColumnCount) {
      const uint32_t v = StepWide ? ReadLE16(grayRow + 2 * int64_t(sc)) : grayRow[sc];
      if (uncovered != nullptr && (alphaRow == nullptr || alphaRow[sc] == 0) &&
          (!Masked || maskRow[memoryColumn] == 255)) {
        if constexpr (Masked) maskRow[memoryColumn] = uncoveredMask;
        if constexpr (CompositeWide) {
          WriteLE16(cp, uncovered[v]);
        } else {
          *cp = uint8_t(uncovered[v]);
        }
        continue;
      }
      // The step's value in the world's depth.
      value = StepWide == CompositeWide ? v : (StepWide ? v >> 8 : v * 257);
      if constexpr (Masked) {
        if (covered && maskRow[memoryColumn] == 0 && (alphaRow == nullptr || alphaRow[sc] == 0)) {
          maskRow[memoryColumn] = coveredMask;
          const uint32_t current = CompositeWide ? ReadLE16(cp) : *cp;
          const uint64_t key = uint64_t(current) << 32 | value;
          const uint32_t slot = (current * 0x9E3779B1u ^ value * 0x85EBCA77u) >> (32 - PairCache::kSlotBits);
          uint32_t result;
          if (cache->keys[slot] == key) {
            result = cache->results[slot];
          } else {
            result = PixelResult<Mode, CompositeWide>(oneMinus[current], oneMinus[value], coveredF, 1.0, coveredF);
            cache->keys[slot] = key;
            cache->results[slot] = uint16_t(result);
          }
          if constexpr (CompositeWide) {
            WriteLE16(cp, result);
          } else {
            *cp = uint8_t(result);
          }
          continue;
        }
      }
      f = alphaRow != nullptr ? fOf[alphaRow[sc]] : fOpaque;
    }
    double ab = 0;
    double F = f;
    if constexpr (Masked) {
      uint8_t* maskByte = maskRow + memoryColumn;
      ab = abOf[*maskByte];
      F = f + ab - f * ab;
      // (1 - F) * 255 lies in 0..255: its integer part is trunc's.
      *maskByte = int64_t((1 - F) * 255) == 255 ? 255 : 0;
    }
    const uint32_t current = CompositeWide ? ReadLE16(cp) : *cp;
    const uint32_t result = PixelResult<Mode, CompositeWide>(oneMinus[current], oneMinus[value], f, ab, F);
    if constexpr (CompositeWide) {
      WriteLE16(cp, result);
    } else {
      *cp = uint8_t(result);
    }
  }
}

template <int Mode, bool CompositeWide, bool StepWide>
void CompositeRow(const MergeCompositeRow& a) {
  if (a.toColumn <= a.fromColumn) return;
  // The columns with a mask byte come first in memory.
  const int64_t maskedEnd =
      a.maskRow != nullptr ? std::clamp(a.maskColumns, a.fromColumn, a.toColumn) : a.fromColumn;
  CompositeColumns<Mode, CompositeWide, StepWide, true>(a, a.fromColumn, maskedEnd);
  CompositeColumns<Mode, CompositeWide, StepWide, false>(a, maskedEnd, a.toColumn);
}

// With mask factor ab = 0 the joint factor F is f itself (f + 0 - f * 0),
// q is 1 and e = 0 * b + 1 * (1 * u + 0 * B) = u for every backdrop b and
// finite blend B: the result depends on the source value alone. The table
// holds PixelResult itself (at backdrop b = 1) for every step value.
template <int Mode, bool CompositeWide, bool StepWide>
void FillUncovered(const double* oneMinus, double f, uint16_t* table) {
  const uint32_t count = StepWide ? 65536 : 256;
  for (uint32_t v = 0; v < count; ++v) {
    const uint32_t value = StepWide == CompositeWide ? v : (StepWide ? v >> 8 : v * 257);
    table[v] = uint16_t(PixelResult<Mode, CompositeWide>(oneMinus[0], oneMinus[value], f, 0.0, f));
  }
}

constexpr int kModes = 20;

template <size_t... I>
constexpr auto MakeTable(std::index_sequence<I...>) {
  // Index: mode * 4 + compositeWide * 2 + stepWide.
  return std::array<MergeCompositeRowFunction, sizeof...(I)>{
      &CompositeRow<int(I / 4), ((I / 2) % 2) != 0, (I % 2) != 0>...};
}

template <size_t... I>
constexpr auto MakeFillTable(std::index_sequence<I...>) {
  using Fill = void (*)(const double*, double, uint16_t*);
  return std::array<Fill, sizeof...(I)>{&FillUncovered<int(I / 4), ((I / 2) % 2) != 0, (I % 2) != 0>...};
}

constexpr auto kTable = MakeTable(std::make_index_sequence<kModes * 4>{});
constexpr auto kFillTable = MakeFillTable(std::make_index_sequence<kModes * 4>{});

size_t Index(int32_t blendMode, bool compositeWide, bool stepWide) {
  const int32_t mode = blendMode >= 1 && blendMode < kModes ? blendMode : 0;
  return size_t(mode * 4 + (compositeWide ? 2 : 0) + (stepWide ? 1 : 0));
}

}  // namespace

MergeCompositeRowFunction ChooseMergeCompositeRow(int32_t blendMode, bool compositeWide, bool stepWide) {
  return kTable[Index(blendMode, compositeWide, stepWide)];
}

void FillUncoveredResults(int32_t blendMode, bool compositeWide, bool stepWide, const double* oneMinus,
                          double fOpaque, std::vector<uint16_t>* table, uint8_t* maskByte) {
  table->resize(stepWide ? 65536 : 256);
  kFillTable[Index(blendMode, compositeWide, stepWide)](oneMinus, fOpaque, table->data());
  // The mask byte written over an uncovered pixel: F = f.
  *maskByte = int64_t((1 - fOpaque) * 255) == 255 ? 255 : 0;
}
