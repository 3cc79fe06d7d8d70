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
// CompositeColumns); one per thread and kind of row. Each slot holds the
// pair (backdrop << 16 | source) above its 16-bit result, one load per
// lookup; an empty slot holds all ones, which no pair matches.
struct PairCache {
  static constexpr uint32_t kSlotBits = 12;
  static constexpr uint64_t kEmpty = ~uint64_t(0);
  uint64_t slots[1u << kSlotBits];
  uint64_t factorBits = 0;
  bool valid = false;
};

inline uint64_t Load8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store8(uint8_t* p, uint64_t v) { std::memcpy(p, &v, sizeof v); }

// Eight pixels at a time within the run of consecutive step columns: when
// all eight are opaque and uncovered (or all opaque and covered) they take
// the shortcut of that case together, with one test of their eight
// transparency and eight mask bytes; any other group goes pixel by pixel.
inline constexpr int64_t kGroup = 8;
inline constexpr uint64_t kAllOnes = ~uint64_t(0);

template <int Mode, bool CompositeWide, bool StepWide, bool Masked>
[[gnu::always_inline]] inline void CompositeColumns(const MergeCompositeRow& a, int64_t from, int64_t to) {
  constexpr int32_t bytesPerValue = CompositeWide ? 2 : 1;
  // Everything the loop reads of the row in locals: the bytes written
  // could alias the record, which would make every field a reload.
  uint8_t* const out = a.out;
  uint8_t* const maskRow = a.maskRow;
  const int32_t* const stepColumns = a.stepColumns;
  const int64_t stepColumnOffset = a.stepColumnOffset;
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
        std::fill(std::begin(cache->slots), std::end(cache->slots), PairCache::kEmpty);
        cache->factorBits = factorBits;
        cache->valid = true;
      }
    }
  }
  // The step's value in the world's depth.
  auto worldValue = [](uint32_t v) -> uint32_t {
    return StepWide == CompositeWide ? v : (StepWide ? v >> 8 : v * 257);
  };
  auto readStep = [grayRow](int64_t sc) -> uint32_t {
    return StepWide ? ReadLE16(grayRow + 2 * sc) : grayRow[sc];
  };
  auto write = [out](int64_t memoryColumn, uint32_t result) {
    uint8_t* cp = out + memoryColumn * bytesPerValue;
    if constexpr (CompositeWide) {
      WriteLE16(cp, result);
    } else {
      *cp = uint8_t(result);
    }
  };
  // The covered result of backdrop current and source value.
  auto coveredResult = [cache, oneMinus, coveredF](uint32_t current, uint32_t value) -> uint32_t {
    const uint64_t key = uint64_t(current) << 16 | value;
    const uint32_t slot = (current * 0x9E3779B1u ^ value * 0x85EBCA77u) >> (32 - PairCache::kSlotBits);
    const uint64_t entry = cache->slots[slot];
    if (entry >> 16 == key) return uint32_t(entry & 0xFFFF);
    const uint32_t result =
        PixelResult<Mode, CompositeWide>(oneMinus[current], oneMinus[value], coveredF, 1.0, coveredF);
    cache->slots[slot] = key << 16 | result;
    return result;
  };
  // Every capture by value: a byte written through the rows could otherwise
  // alias the captured locals, and each would be read again after it.
  auto onePixel = [=](int64_t memoryColumn) {
    const int32_t sc = stepColumns[memoryColumn - stepColumnOffset];
    uint8_t* cp = out + memoryColumn * bytesPerValue;
    uint32_t value = 0;
    double f = 0;
    if (grayRow != nullptr && sc >= 0 && sc < stepColumnCount) {
      const uint32_t v = readStep(sc);
      if (uncovered != nullptr && (alphaRow == nullptr || alphaRow[sc] == 0) &&
          (!Masked || maskRow[memoryColumn] == 255)) {
        if constexpr (Masked) maskRow[memoryColumn] = uncoveredMask;
        write(memoryColumn, uncovered[v]);
        return;
      }
      value = worldValue(v);
      if constexpr (Masked) {
        if (covered && maskRow[memoryColumn] == 0 && (alphaRow == nullptr || alphaRow[sc] == 0)) {
          maskRow[memoryColumn] = coveredMask;
          write(memoryColumn, coveredResult(CompositeWide ? ReadLE16(cp) : *cp, value));
          return;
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
    write(memoryColumn, PixelResult<Mode, CompositeWide>(oneMinus[current], oneMinus[value], f, ab, F));
  };

  int64_t memoryColumn = from;
  // The run of consecutive step columns inside the step, within [from, to).
  const int64_t runFrom = std::max(from, a.runFrom);
  const int64_t runTo = std::min(to, a.runTo);
  if (grayRow != nullptr && runTo - runFrom >= kGroup) {
    for (; memoryColumn < runFrom; ++memoryColumn) onePixel(memoryColumn);
    // Step column of memory column m: m + shift.
    const int64_t shift = int64_t(stepColumns[runFrom - stepColumnOffset]) - runFrom;
    const uint64_t uncoveredMask8 = uint64_t(uncoveredMask) * 0x0101010101010101u;
    const uint64_t coveredMask8 = uint64_t(coveredMask) * 0x0101010101010101u;
    for (; memoryColumn + kGroup <= runTo; memoryColumn += kGroup) {
      const int64_t sc = memoryColumn + shift;
      const uint64_t alpha8 = alphaRow != nullptr ? Load8(alphaRow + sc) : 0;
      const uint64_t mask8 = Masked ? Load8(maskRow + memoryColumn) : kAllOnes;
      if (uncovered != nullptr && alpha8 == 0 && mask8 == kAllOnes) {
        if constexpr (Masked) Store8(maskRow + memoryColumn, uncoveredMask8);
        for (int64_t k = 0; k < kGroup; ++k) write(memoryColumn + k, uncovered[readStep(sc + k)]);
        continue;
      }
      if constexpr (Masked) {
        if (covered && alpha8 == 0 && mask8 == 0) {
          Store8(maskRow + memoryColumn, coveredMask8);
          for (int64_t k = 0; k < kGroup; ++k) {
            const uint8_t* cp = out + (memoryColumn + k) * bytesPerValue;
            write(memoryColumn + k,
                  coveredResult(CompositeWide ? ReadLE16(cp) : *cp, worldValue(readStep(sc + k))));
          }
          continue;
        }
      }
      for (int64_t k = 0; k < kGroup; ++k) onePixel(memoryColumn + k);
    }
  }
  for (; memoryColumn < to; ++memoryColumn) onePixel(memoryColumn);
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
