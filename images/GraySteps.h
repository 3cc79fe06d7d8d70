// Gray steps and the records of drawing in pieces.
//
// An image element never draws its source pixels directly: each
// recalculation resamples them into a gray step, a grey buffer at the
// element's current pixel scale and place on the page, already split into
// tone levels. The canvas draws steps into 32-bit bitmaps, image merging
// composites them into grey worlds, and screening samples them.
//
// The three pixel jobs (building a step, drawing steps into a bitmap,
// compositing steps into a world) are cut into horizontal bands that run on
// detached worker threads, one band per processor and at least five rows per
// band; small spans run on the calling thread. Each band has a status word
// that its worker stores once at its end (release) and the waiting thread
// polls (acquire). Bands write disjoint rows and only read the element,
// which must not change until the wait returns.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/ClassInfo.h"
#include "foundation/MemBlock.h"
#include "foundation/Toolbox.h"
#include "images/ImageLevels.h"

class u_XGWorld;

// A resampled copy of an image element's pixels.
class XImage_GraySRStep {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // An empty step (sizes -1, scale 1).
  XImage_GraySRStep() = default;
  // With columns or rows below 1 the step stays empty; otherwise its grey
  // buffer (and with withAlpha its transparency buffer) is allocated
  // cleared. Throws -108 when memory runs out.
  XImage_GraySRStep(int32_t columns, int32_t rows, int32_t depth, bool withAlpha, double originX,
                    double originY, double scale);
  // Duplicates every field, the buffers, the level list and the tone lookup.
  XImage_GraySRStep(const XImage_GraySRStep& other);
  XImage_GraySRStep& operator=(const XImage_GraySRStep&) = delete;
  virtual ~XImage_GraySRStep();

  // Full scale of the step's values (255 or 65535).
  int32_t GetFullScale() const { return depth == 2 ? 65535 : 255; }
  // Step pixel (column, row) of a document point, truncated toward zero.
  void DocumentToStep(double x, double y, int32_t* column, int32_t* row) const;

  int32_t columns = -1;
  int32_t rows = -1;
  double originX = 0;  // document position of the top-left corner
  double originY = 0;
  double scale = 1;           // step pixels per document unit
  SizedBlock gray = nullptr;  // owned; ink densities after the level split
  int32_t grayLength = 0;
  int32_t grayRowBytes = 0;
  int32_t depth = 1;           // 1: 8 bits, 2: 16 bits (little-endian)
  SizedBlock alpha = nullptr;  // owned, optional; 0 opaque to 255 transparent
  int32_t alphaLength = 0;
  int32_t alphaRowBytes = 0;
  ImageLevelList* levels = nullptr;  // owned, optional: the step's own levels
  // The step tone lookup, present only while the step is being built.
  std::vector<uint16_t>* toneLookup = nullptr;  // owned
};

// The status of one band: 0 running, 1 failed, 2 done.
class XImage_DrawPieceStatus {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  static constexpr int32_t kRunning = 0;
  static constexpr int32_t kFailed = 1;
  static constexpr int32_t kDone = 2;

  XImage_DrawPieceStatus() = default;
  XImage_DrawPieceStatus(const XImage_DrawPieceStatus&) = delete;
  XImage_DrawPieceStatus& operator=(const XImage_DrawPieceStatus&) = delete;
  virtual ~XImage_DrawPieceStatus();

  int32_t Get() const { return itsStatus.load(std::memory_order_acquire); }
  void Set(int32_t status) { itsStatus.store(status, std::memory_order_release); }

 private:
  std::atomic<int32_t> itsStatus{kRunning};
};

using PieceStatusList = CPtrArray<XImage_DrawPieceStatus>;

// The record through which steps are composited into grey worlds.
struct ImageMergeTarget {
  double scale = 1;                // target pixels per document unit
  IntRect bounds;                  // the target's pixel rectangle
  u_XGWorld* composite = nullptr;  // 8- or 16-bit ink density, 0 paper (little-endian)
  u_XGWorld* mask = nullptr;       // 8-bit transparency, 255 nothing drawn yet
};

// Where the pixels of a 32-bit bitmap lie in the document, as the canvas's
// draw context and view conversion give it: bitmap pixel (c, r) shows the
// document point origin + c x columnStep + r x rowStep.
struct ImageViewMapping {
  double originX = 0;
  double originY = 0;
  double columnStepX = 1;
  double columnStepY = 0;
  double rowStepX = 0;
  double rowStepY = 1;
};

// A band position packs a row (low 32 bits) and a column (high 32 bits).
inline int64_t MakeBandPosition(int32_t row, int32_t column) {
  return int64_t(uint64_t(uint32_t(column)) << 32 | uint32_t(row));
}
inline int32_t GetBandRow(int64_t position) {
  return int32_t(uint32_t(uint64_t(position)));
}
inline int32_t GetBandColumn(int64_t position) {
  return int32_t(uint32_t(uint64_t(position) >> 32));
}

// The split of a span of rows over processors: n = processors, q = span / n;
// when q <= 4, n = max(1, span / 5) and q = span / n. Bands only when n >= 2
// and q >= 1; band k covers [first + k q, first + (k + 1) q) and the last
// reaches the end. An empty answer means one run over the whole span on the
// calling thread.
struct ImageBand {
  int32_t first;
  int32_t end;
};
std::vector<ImageBand> SplitImageBands(int32_t first, int32_t end, int32_t processors);

// The blend of backdrop lightness b and source lightness u (both 0..1) by
// blend mode: 0 normal and 1 to 19 as listed with the modes; any other mode
// is normal.
double BlendLightness(int32_t mode, double b, double u);
// Vivid light, shared by vivid light and hard mix.
inline double BlendVividLight(double b, double u) {
  if (u <= 0.5) return u <= 0 ? 0 : 1 - std::min(1.0, (1 - b) / (2 * u));
  return u >= 1 ? 1 : std::min(1.0, b / (2 - 2 * u));
}
// The same, for loops over pixels that want it inline.
[[gnu::always_inline]] inline double BlendLightnessInline(int32_t mode, double b, double u) {
  switch (mode) {
    case 1:  // darken
      return std::min(u, b);
    case 2:  // multiply
      return u * b;
    case 3:  // colour burn
      return u <= 0 ? 0 : 1 - std::min(1.0, (1 - b) / u);
    case 4:  // linear burn
      return std::max(0.0, u + b - 1);
    case 5:  // lighten
      return std::max(u, b);
    case 6:  // screen
      return u + b - u * b;
    case 7:  // colour dodge
      return u >= 1 ? 1 : std::min(1.0, b / (1 - u));
    case 8:  // linear dodge
      return std::min(1.0, u + b);
    case 9:  // overlay
      return b <= 0.5 ? 2 * b * u : 2 * (u + b - u * b) - 1;
    case 10: {  // soft light
      if (u <= 0.5) return b - (1 - 2 * u) * b * (1 - b);
      const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
      return b + (2 * u - 1) * (d - b);
    }
    case 11:  // hard light
      return u <= 0.5 ? 2 * b * u : b + (2 * u - 1) - (2 * u - 1) * b;
    case 12:  // vivid light
      return BlendVividLight(b, u);
    case 13:  // linear light
      return u <= 0.5 ? std::max(0.0, 2 * u + b - 1) : std::min(1.0, 2 * u - 1 + b);
    case 14:  // pin light
      return u <= 0.5 ? std::min(2 * u, b) : std::max(b, 2 * u - 1);
    case 15:  // hard mix
      return BlendVividLight(b, u) >= 0.5 ? 1 : 0;
    case 16:  // difference
      return std::fabs(u - b);
    case 17:  // exclusion
      return u + b - 2 * u * b;
    case 18:  // subtract
      return std::max(0.0, b - u);
    case 19:  // divide
      return u <= 0 ? 0 : std::min(1.0, b / u);
    default:  // normal
      return u;
  }
}
