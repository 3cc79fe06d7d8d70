// Tone tables, histogram and levels of image elements.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/MemBlock.h"
#include "images/CorrectionSpline.h"
#include "images/ImageCommon.h"
#include "images/PixelAccess.h"
#include "images/PixelCounts.h"

namespace {

// More levels than this cannot be told apart even in 16-bit pixels; a
// larger count (a damaged record) is taken as this many.
constexpr int32_t kMaxLevelCount = 65536;

// n evenly spaced levels: i / (n - 1), or i / 1 for fewer than three.
void AppendEvenLevels(ImageLevelList* list, int32_t n, int32_t keep) {
  // The cap applies before the list grows, so a damaged count cannot ask for a huge allocation. A
  // count of 5 gives 0, 0.25, 0.5, 0.75 and 1; a count of 2 gives 0 and 1, and a count of 1 gives
  // just 0, without dividing by zero.
  n = std::min(n, kMaxLevelCount);
  list->SetCapacity(list->GetCount() + n);  // one allocation for the whole run
  for (int32_t i = 0; i < n; ++i) {
    auto* level = new xImageLevel();
    level->Set(keep, n < 3 ? double(i) : double(i) / double(n - 1));
    list->Append(level);
  }
}

// The caller owns the table and frees it with DisposeBlock. A failed allocation throws instead of
// returning null.
double* NewTable() {
  auto* table = static_cast<double*>(NewClearedBlock(256 * sizeof(double)));
  ThrowIfNull(table);
  return table;
}

// A ramp value as a table index: truncated, kept in 0..255.
int32_t TableIndex(double v) {
  // The test is written as !(x > 0) so that a non-number also lands on 0, and the upper bound is
  // checked before the cast, which is undefined for values too large for int32_t. For example 0.5
  // gives 127.5 and so index 127.
  const double x = v * 255;
  if (!(x > 0)) return 0;
  return x >= 255 ? 255 : int32_t(x);
}

}  // namespace

// ---------------------------------------------------------------------------
// Statistics and histogram

void XImageCommon::DetectLevelsFromPixels() {
  ::DeleteDetectedLevels(&detectedLevels);
  // Clearing comes before the early return, so unreadable pixels leave a histogram of zeros and a
  // minimum above the maximum, not the figures of an earlier picture.
  std::fill(std::begin(histogram), std::end(histogram), 0.0);
  if (!ArePixelsReadable()) {
    minimum = 1;
    maximum = 0;
    mean = 0;
    return;
  }
  const int32_t fullScale = GetFullScale();
  const int32_t columns = GetColumns();
  const int32_t rows = GetRows();
  uint64_t sum = 0;
  // fullScale + 1 counts, one per value.
  std::vector<uint64_t> counts;
  CountPixelValues(static_cast<const uint8_t*>(pixels), rows, columns, pixelRowBytes, depth == 2 ? 2 : 1, &counts);
  // The extremes start at the opposite ends, so the first value found replaces both.
  int32_t smallest = fullScale;
  int32_t largest = 0;
  int32_t distinct = 0;
  for (int32_t k = 0; k <= fullScale; ++k) {
    if (counts[size_t(k)] == 0) continue;
    ++distinct;
    sum += counts[size_t(k)] * uint64_t(k);
    smallest = std::min(smallest, k);
    largest = std::max(largest, k);
  }
  const double pixelCount = double(columns) * double(rows);
  minimum = double(smallest) / fullScale;
  maximum = double(largest) / fullScale;
  mean = double(sum) / pixelCount / fullScale;
  if (distinct > 0) {
    detectedLevels = new DetectedLevelList(10, false);
    for (int32_t k = 0; k <= fullScale; ++k) {
      if (counts[size_t(k)] != 0) detectedLevels->Append(new xDetectedLevel(double(k) / fullScale));
    }
  }
  // Each of the 256 bins gathers 256 neighbouring 16-bit values: value 300 falls into bin 1, which
  // covers 256 to 511. Bins hold fractions of the pixel count, not counts.
  if (depth == 2) {
    for (int32_t i = 0; i < 256; ++i) {
      uint64_t bin = 0;
      for (int32_t k = 256 * i; k < 256 * i + 256; ++k) bin += counts[size_t(k)];
      histogram[i] = double(bin) / pixelCount;
    }
  } else {
    for (int32_t i = 0; i < 256; ++i) histogram[i] = double(counts[size_t(i)]) / pixelCount;
  }
}

// ---------------------------------------------------------------------------
// Tone tables

bool XImageCommon::HasToneCorrection() const {
  // CorrectionSpline_Original is left out on purpose of this test: it acts through curveTable, not
  // toneTable. The same condition decides in BuildToneTableAndHistogram whether toneTable exists,
  // so the two must change together.
  return Brightness != 0 || Contrast != 0 || AutoContrast == 1 || CorrectionSpline_PostLevels != nullptr;
}

// Works from the statistics and histogram that DetectLevelsFromPixels stored, so that must run
// first; the histogram is only read here. DetectLevels, CountGraySteps and PrepareStepTones use
// the results.
void XImageCommon::BuildToneTableAndHistogram() {
  const XCorrectionSpline* first = CorrectionSpline_Original;
  const XCorrectionSpline* second = CorrectionSpline_PostLevels;
  if (first != nullptr) {
    if (curveTable == nullptr) curveTable = NewTable();
    for (int32_t i = 0; i < 256; ++i) curveTable[i] = first->Evaluate(i / 255.0);
  } else {
    // A null curveTable is how the later steps know that there is no first curve.
    DisposeBlock(curveTable);
    curveTable = nullptr;
  }

  if (Brightness == 0 && Contrast == 0 && AutoContrast != 1 && second == nullptr) {
    DisposeBlock(toneTable);
    toneTable = nullptr;
  } else {
    const double F = GetFullScale();
    const double D = depth == 2 ? 255 : 1;
    double smallest = minimum;
    double largest = maximum;
    double average = mean;
    // The stored statistics describe uncorrected pixels, while the ramp is indexed by values that
    // have passed the curves. So they are worked out again from the histogram bins, each weighted
    // by its share of the pixels; empty bins must not widen the range.
    if (first != nullptr || second != nullptr) {
      smallest = 1;
      largest = 0;
      average = 0;
      for (int32_t i = 0; i < 256; ++i) {
        if (!(histogram[i] > 0)) continue;
        double y = i / 255.0;
        if (first != nullptr) y = first->Evaluate(y);
        if (second != nullptr) y = second->Evaluate(y);
        smallest = std::min(smallest, y);
        largest = std::max(largest, y);
        average += histogram[i] * y;
      }
    }
    // Brightness is subtracted, so a positive setting lowers the ramp; at 100 it takes off the
    // whole full scale.
    const double B = Brightness / 100 * F;
    double ramp[256];
    // Auto contrast stretches smallest..largest over the full scale. In 8 bits with 0.2 and 0.6,
    // index 51 gives 0 and index 153 gives 102 / 0.4 = 255. A picture of one single value would
    // divide by zero and gets the middle value instead.
    if (AutoContrast != 0) {
      for (int32_t i = 0; i < 256; ++i) {
        ramp[i] =
            largest == smallest ? std::trunc(F / 2) - B : (i * D - smallest * F) / (largest - smallest) - B;
      }
    } else if (Contrast == 100) {
      // At 100 the slope formula below would divide by zero, so the ramp becomes a threshold at
      // the average.
      for (int32_t i = 0; i < 256; ++i) ramp[i] = average * F > i * D ? -B : F - B;
    } else {
      // The line turns about the average, which keeps its value at any slope before brightness is
      // applied. Contrast -100 gives f = 0, a flat ramp at the average; 0 gives f = 1 and leaves
      // the values alone.
      const double f = Contrast <= 0 ? 1 + Contrast / 100 : 1 / (1 - Contrast / 100);
      for (int32_t i = 0; i < 256; ++i) ramp[i] = F * average * (1 - f) - B + i * D * f;
    }
    for (double& value : ramp) value = value > 0 ? (value < F ? value : F) : 0;  // a non-number counts as 0
    if (toneTable == nullptr) toneTable = NewTable();
    for (int32_t i = 0; i < 256; ++i) {
      // The second curve is applied first and its result picks the ramp entry: if it maps entry
      // 100 to 0.5, toneTable[100] takes ramp[127]. Entries end up in 0..1.
      const int32_t j = second != nullptr ? TableIndex(second->Evaluate(i / 255.0)) : i;
      toneTable[i] = ramp[j] / F;
    }
  }

  // The detected values through the first curve, sorted and merged.
  ::DeleteDetectedLevels(&correctedLevels);
  if (detectedLevels == nullptr) return;
  correctedLevels = new DetectedLevelList(10, false);
  for (int32_t i = 1; i <= detectedLevels->GetCount(); ++i) {
    const double v = detectedLevels->GetItem(i)->value;
    double corrected = v;
    if (curveTable != nullptr) {
      // 16-bit values fall between the 256 table entries and are interpolated; 8-bit values pick
      // an entry directly.
      corrected = depth == 2 ? Interpolate16(curveTable, v * 65535) : curveTable[TableIndex(v)];
    }
    correctedLevels->Append(new xDetectedLevel(corrected));
  }
  // A falling curve reverses the order of the values, so they are sorted before close ones are
  // merged.
  SortImageLevels(correctedLevels);
  MergeCloseDetectedLevels(correctedLevels);
}

// ---------------------------------------------------------------------------
// Levels

void XImageCommon::DeleteLevels() {
  DeleteImageLevels(&explicitLevels);
}

// Frees levels, the list in effect, and not detectedLevels; that one goes through the free
// function of the same name, which needs the :: here because this member hides it.
void XImageCommon::DeleteDetectedLevels() {
  DeleteImageLevels(&levels);
}

// Only explicitLevels changes; levels follows when DetectLevels runs next.
void XImageCommon::BuildLevels(int32_t keep) {
  DeleteLevels();
  if (Levels <= 0) return;
  explicitLevels = new ImageLevelList(10, false);
  AppendEvenLevels(explicitLevels, Levels, keep);
  SetImageLevelUpperBounds(explicitLevels);
}

// Chooses the levels in effect: explicit ones first, then the corrected detected values if
// AutoLevels asks for them and some exist, else an even spread. With none of these, levels stays
// empty.
void XImageCommon::DetectLevels(int32_t keep) {
  DeleteDetectedLevels();
  const bool haveExplicit = explicitLevels != nullptr && explicitLevels->GetCount() > 0;
  const bool haveCorrected = correctedLevels != nullptr && correctedLevels->GetCount() > 0;
  const bool detected = AutoLevels == kAutoLevelsDetected && haveCorrected;
  if (!haveExplicit && !detected && Levels <= 0) return;
  levels = new ImageLevelList(10, false);
  if (haveExplicit) {
    AppendImageLevelCopies(levels, explicitLevels);
    return;
  }
  if (detected) {
    for (int32_t i = 1; i <= correctedLevels->GetCount(); ++i) {
      auto* level = new xImageLevel();
      level->Set(keep, correctedLevels->GetItem(i)->value);
      levels->Append(level);
    }
  } else {
    AppendEvenLevels(levels, Levels, keep);
  }
  SetImageLevelUpperBounds(levels);
}

// Appends to the list without clearing it. Steps without levels of their own share the image's,
// which go in once however many such steps there are.
void XImageCommon::CopyLevelsTo(ImageLevelList* list) const {
  if (list == nullptr) return;
  if (graySteps == nullptr || graySteps->GetCount() == 0) {
    AppendImageLevelCopies(list, levels);
    return;
  }
  bool usedOwn = false;
  for (int32_t i = 1; i <= graySteps->GetCount(); ++i) {
    const XImage_GraySRStep* step = graySteps->GetItem(i);
    if (step->levels != nullptr) {
      AppendImageLevelCopies(list, step->levels);
    } else if (!usedOwn) {
      AppendImageLevelCopies(list, levels);
      usedOwn = true;
    }
  }
}

int32_t XImageCommon::GetAutoFillKind() const {
  return DoAutoFill == 1 ? 1 : 0;
}

// Without auto fill the count comes from correctedLevels, so it is 0 until
// BuildToneTableAndHistogram has found values.
int32_t XImageCommon::CountGraySteps() const {
  if (DoAutoFill == 1) return autoFillStepCount;
  return correctedLevels != nullptr ? correctedLevels->GetCount() : 0;
}

// ---------------------------------------------------------------------------
// The tones of one gray step

void XImageCommon::PrepareStepTones(XImage_GraySRStep* step) const {
  // Both tables must be up to date before this runs. When no tone correction applies, step->levels
  // stays null, which CopyLevelsTo reads as a sign to use the image's own levels.
  if (step == nullptr) return;
  DeleteImageLevels(&step->levels);
  if (HasToneCorrection() && toneTable != nullptr && levels != nullptr) {
    step->levels = new ImageLevelList(10, false);
    for (int32_t i = 1; i <= levels->GetCount(); ++i) {
      auto* level = new xImageLevel(*levels->GetItem(i));
      level->output = step->depth == 2 ? Interpolate16(toneTable, level->position * 65535)
                                       : toneTable[TableIndex(level->position)];
      step->levels->Append(level);
    }
    MergeCloseImageLevels(step->levels);
  }
  delete step->toneLookup;
  step->toneLookup = nullptr;
  if (curveTable != nullptr) {
    const int32_t F = step->GetFullScale();
    // Holds one entry per pixel value of the step, whose own depth counts here, not the image's.
    // In 8 bits a curve value of 0.25 is 63.75 and is stored as 63. The step takes ownership once
    // the table is full; an exception before that leaves its pointer null.
    auto lookup = std::make_unique<std::vector<uint16_t>>(size_t(F) + 1);
    for (int32_t k = 0; k <= F; ++k) {
      const double value = step->depth == 2 ? Interpolate16(curveTable, k) : curveTable[k];
      const double scaled = value * F;
      (*lookup)[size_t(k)] = uint16_t(scaled > 0 ? (scaled < F ? scaled : F) : 0);
    }
    step->toneLookup = lookup.release();
  }
}

void XImageCommon::ReleaseStepTones(XImage_GraySRStep* step) {
  if (step == nullptr) return;
  // step->levels is kept, so CopyLevelsTo can still read it.
  delete step->toneLookup;
  step->toneLookup = nullptr;
}
