// Tone levels of raster images: the levels an image prints with, the
// distinct values found in its pixels, their sorting and merging, and the
// integer lookup tables through which a pixel value becomes a level value.
//
// A level has an output tone, a nominal input position and the upper end of
// its input range (-1: just below the next level's position). Lists own
// their entries (CPtrArray, 1-based); deleting a list deletes them.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/ClassInfo.h"
#include "foundation/PtrArray.h"

// Neighbouring levels closer than this merge into one.
inline constexpr double kLevelMergeDistance = 1.0 / 1023.0;

class xImageLevel {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  xImageLevel() = default;
  xImageLevel(const xImageLevel&) = default;
  xImageLevel& operator=(const xImageLevel&) = default;
  virtual ~xImageLevel();
  // output = position = value, upper = -1.
  virtual void Set(int32_t keepFlag, double value);

  double output = 0;
  double position = 0;
  double upper = -1;
  // When two levels merge, a level with keep set absorbs the next one; one
  // without it gives way.
  int32_t keep = 0;
};

class xDetectedLevel {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  xDetectedLevel() = default;
  explicit xDetectedLevel(double v) : value(v) {}
  virtual ~xDetectedLevel();
  virtual void SetValue(double v);

  double value = 0;
};

using ImageLevelList = CPtrArray<xImageLevel>;
using DetectedLevelList = CPtrArray<xDetectedLevel>;

// Deletes the list with its entries and sets the variable to null.
void DeleteImageLevels(ImageLevelList** list);
void DeleteDetectedLevels(DetectedLevelList** list);
// A new list (block 10, not thread-safe) with copies of the entries; null
// for null.
ImageLevelList* CopyImageLevelList(const ImageLevelList* list);
DetectedLevelList* CopyDetectedLevelList(const DetectedLevelList* list);

// Ascending by output (detected levels: by value), by passes of adjacent
// swaps until one swaps nothing; lists of fewer than two entries stay.
void SortImageLevels(ImageLevelList* list);
void SortImageLevels(DetectedLevelList* list);
// On a sorted list: neighbours whose outputs differ by less than
// kLevelMergeDistance merge (a kept level absorbs the next, else it gives
// way; an output of exactly 1 survives the merge).
void MergeCloseImageLevels(ImageLevelList* list);
// The detected form: the later value goes; when it was exactly 1 and the
// earlier one is not, the earlier one becomes 1.
void MergeCloseDetectedLevels(DetectedLevelList* list);
// upper = half-way to the next position; the last level's upper is 1.
void SetImageLevelUpperBounds(ImageLevelList* list);
// Appends a copy of every entry of the source; nothing when either is null.
void AppendImageLevelCopies(ImageLevelList* destination, const ImageLevelList* source);

// The level lookup of full scale F (255 or 65535): F + 1 entries, each the
// level value (int(output x F)) of that pixel value. All 0 without levels.
void BuildLevelLookup(const ImageLevelList* levels, int32_t fullScale, std::vector<uint16_t>* table);

// Interpolates a 256-entry table at a 16-bit value x = v x 65535 (v in
// 0..1): between entries k >> 8 and (k >> 8) + 1 for k = int(x) < 65280,
// the last entry above.
double Interpolate16(const double* table, double x);
