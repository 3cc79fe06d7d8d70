/*
 * Allocates, copies and frees the buffers of a gray step, maps document points to its pixels, and
 * cuts spans of rows into bands. A step frees its own buffers, level list and tone lookup, so the
 * copy constructor duplicates them instead of sharing pointers. The band split only computes
 * ranges and starts no work; its callers queue the bands or, on an empty list, run the span
 * themselves.
 */
#include "images/GraySteps.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/Errors.h"
#include "images/PixelAccess.h"

SPIRELLE_REGISTER_CLASS(XImage_GraySRStep)
SPIRELLE_REGISTER_CLASS(XImage_DrawPieceStatus)

XImage_GraySRStep::XImage_GraySRStep(int32_t columnCount, int32_t rowCount, int32_t pixelDepth,
                                     bool withAlpha, double x, double y, double stepScale) {
  if (columnCount < 1 || rowCount < 1) return;
  const int64_t rowBytes = int64_t(columnCount) * (pixelDepth == 2 ? 2 : 1);
  const int64_t length = rowBytes * rowCount;
  // The length fields are 32 bits wide, so the size is worked out in 64 bits first: 40000 by 30000
  // at depth 2 needs 2400000000 bytes and throws here.
  if (length > INT32_MAX) ThrowException(0, kOutOfMemoryError);
  columns = columnCount;
  rows = rowCount;
  originX = x;
  originY = y;
  scale = stepScale;
  depth = pixelDepth == 2 ? 2 : 1;
  gray = NewClearedBlock(length);
  ThrowIfNull(gray);
  grayLength = int32_t(length);
  grayRowBytes = int32_t(rowBytes);
  if (withAlpha) {
    alpha = NewClearedBlock(int64_t(columns) * rows);
    if (alpha == nullptr) {
      DisposeBlock(gray);
      gray = nullptr;
      ThrowIfNull(nullptr);
    }
    alphaLength = columns * rows;
    alphaRowBytes = columns;
  }
}

XImage_GraySRStep::XImage_GraySRStep(const XImage_GraySRStep& other)
    : columns(other.columns),
      rows(other.rows),
      originX(other.originX),
      originY(other.originY),
      scale(other.scale),
      grayLength(other.grayLength),
      grayRowBytes(other.grayRowBytes),
      depth(other.depth),
      alphaLength(other.alphaLength),
      alphaRowBytes(other.alphaRowBytes) {
  // A constructor that throws gets no destructor call, so whatever was duplicated so far is freed
  // here. The tone lookup comes last and needs no cleanup.
  try {
    if (other.gray != nullptr) {
      gray = DuplicateBlock(other.gray);
      ThrowIfNull(gray);
    }
    if (other.alpha != nullptr) {
      alpha = DuplicateBlock(other.alpha);
      ThrowIfNull(alpha);
    }
    levels = CopyImageLevelList(other.levels);
    if (other.toneLookup != nullptr) toneLookup = new std::vector<uint16_t>(*other.toneLookup);
  } catch (...) {
    DisposeBlock(gray);
    DisposeBlock(alpha);
    DeleteImageLevels(&levels);
    throw;
  }
}

XImage_GraySRStep::~XImage_GraySRStep() {
  DisposeBlock(gray);
  DisposeBlock(alpha);
  DeleteImageLevels(&levels);
  delete toneLookup;
}

void XImage_GraySRStep::DocumentToStep(double x, double y, int32_t* column, int32_t* row) const {
  const int64_t c = TruncatePosition((x - originX) * scale);
  const int64_t r = TruncatePosition((y - originY) * scale);
  if (column != nullptr) *column = c >= INT32_MIN && c <= INT32_MAX ? int32_t(c) : INT32_MIN;
  if (row != nullptr) *row = r >= INT32_MIN && r <= INT32_MAX ? int32_t(r) : INT32_MIN;
}

XImage_DrawPieceStatus::~XImage_DrawPieceStatus() = default;

std::vector<ImageBand> SplitImageBands(int32_t first, int32_t end, int32_t processors) {
  std::vector<ImageBand> bands;
  const int64_t span = int64_t(end) - first;
  int64_t n = std::max(processors, 1);
  int64_t q = span / n;
  // With 33 rows on 8 processors q is 4, so n becomes 6 and q 5: five bands of 5 rows, and the
  // last takes 25 to 33.
  if (q <= 4) {
    n = std::max<int64_t>(1, span / 5);
    q = span / n;
  }
  if (n < 2 || q < 1) return bands;
  for (int64_t k = 0; k < n; ++k) {
    const int32_t from = int32_t(first + k * q);
    const int32_t to = k == n - 1 ? end : int32_t(first + (k + 1) * q);
    bands.push_back(ImageBand{from, to});
  }
  return bands;
}

double BlendLightness(int32_t mode, double b, double u) { return BlendLightnessInline(mode, b, u); }
