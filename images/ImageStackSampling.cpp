#include "images/ImageStackSampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "colour/PaintStyle.h"
#include "elements/ElementWalks.h"
#include "foundation/PtrArray.h"
#include "geometry/BoundsRect.h"
#include "images/ImageCommon.h"
#include "images/PixelAccess.h"

namespace {

const XImageCommon* AsImage(const XElement* element) {
  return element && element->IsRasterImage() ? static_cast<const XImageCommon*>(element) : nullptr;
}

// A value on the grid of q, halves rounded down (as RoundToInt rounds);
// anything that is not a finite number counts as 0.
double Quantise(double v, double q) {
  if (!(q > 0)) return std::isfinite(v) ? v : 0;
  const double r = std::ceil(v / q - 0.5) * q;
  return std::isfinite(r) ? r : 0;
}

// Within q of an end, that end.
double SnapEnds(double v, double q) {
  if (v < q) return 0;
  if (v > 1 - q) return 1;
  return v;
}

uint32_t GrayAt(const XImage_GraySRStep* step, int64_t column, int64_t row) {
  const uint8_t* p = static_cast<const uint8_t*>(step->gray) + row * step->grayRowBytes;
  return step->depth == 2 ? ReadLE16(p + 2 * column) : p[column];
}

// The step's transparency buffer holds its rows and columns.
bool HasAlpha(const XImage_GraySRStep* step) {
  return step->alpha != nullptr && step->alphaRowBytes >= step->columns &&
         int64_t(step->alphaLength) >= int64_t(step->alphaRowBytes) * step->rows;
}

bool HasGray(const XImage_GraySRStep* step) {
  if (step->gray == nullptr || step->columns < 1 || step->rows < 1) return false;
  return step->grayRowBytes >= step->columns * step->depth &&
         int64_t(step->grayLength) >= int64_t(step->grayRowBytes) * step->rows;
}

uint8_t AlphaAt(const XImage_GraySRStep* step, int64_t column, int64_t row) {
  return static_cast<const uint8_t*>(step->alpha)[row * step->alphaRowBytes + column];
}

// Whether every pixel of the block has the grey and the transparency (clear
// or not) of the pixel the block was grown from.
bool BlockIsEven(const XImage_GraySRStep* step, bool alpha, uint32_t gray, bool clear, int64_t left, int64_t top,
                 int64_t right, int64_t bottom) {
  const int64_t count = right - left + 1;
  for (int64_t y = top; y <= bottom; ++y) {
    // Whole rows at a time, differences gathered without a branch.
    const uint8_t* p = static_cast<const uint8_t*>(step->gray) + y * step->grayRowBytes;
    uint32_t differs = 0;
    if (step->depth == 2) {
      const uint8_t lo = uint8_t(gray & 0xFF), hi = uint8_t(gray >> 8);
      for (int64_t x = left; x <= right; ++x) differs |= uint32_t(p[2 * x] ^ lo) | uint32_t(p[2 * x + 1] ^ hi);
    } else {
      const uint8_t* q = p + left;
      for (int64_t i = 0; i < count; ++i) differs |= uint32_t(q[i] ^ uint8_t(gray));
    }
    if (alpha) {
      const uint8_t* a = static_cast<const uint8_t*>(step->alpha) + y * step->alphaRowBytes + left;
      for (int64_t i = 0; i < count; ++i) differs |= uint32_t((a[i] == 255) != clear);
    }
    if (differs != 0) return false;
  }
  return true;
}

// The square of pixels reaching kEvenReach pixels each way from (column,
// row), cut to the step, when every pixel in it has the grey and the
// transparency of that one (a point anywhere in it samples alike); the
// bounds are left as they are otherwise.
constexpr int64_t kEvenReach = 16;

void EvenBlockAround(const XImage_GraySRStep* step, bool alpha, int64_t column, int64_t row, int64_t* c0,
                     int64_t* c1, int64_t* r0, int64_t* r1) {
  const uint32_t gray = GrayAt(step, column, row);
  const bool clear = alpha && AlphaAt(step, column, row) == 255;
  const int64_t left = std::max<int64_t>(0, column - kEvenReach), top = std::max<int64_t>(0, row - kEvenReach);
  const int64_t right = std::min<int64_t>(step->columns - 1, column + kEvenReach);
  const int64_t bottom = std::min<int64_t>(step->rows - 1, row + kEvenReach);
  if (!BlockIsEven(step, alpha, gray, clear, left, top, right, bottom)) return;
  *c0 = left;
  *c1 = right;
  *r0 = top;
  *r1 = bottom;
}

std::recursive_mutex& ImageUpdateMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// Curves sample from worker threads: one thread at a time checks and brings
// an image up to date (its flag read under its update lock), so that a
// second sampler finds it current instead of updating it again, and nothing
// of the image is read before that.
void BringUpToDate(XElement* element) {
  std::lock_guard<std::recursive_mutex> once(ImageUpdateMutex());
  bool stale;
  {
    XThreadLockerScope lock(element->itsUpdateLock);
    stale = element->NeedsRecalc != 0;
  }
  if (stale) element->UpdateIfNeeded(false);
}

const bool sSamplingServicesInstalled = [] {
  ImageSamplingServices s;
  s.CollectImagesBelowElement = &CollectImagesBelowElement;
  s.SampleImageStack = &SampleImageStack;
  s.ImageStackHitsRect = &ImageStackHitsRect;
  s.GetGrayStepValue = [](const XElement* e) {
    const XImageCommon* image = AsImage(e);
    if (image == nullptr) return 0.0;
    BringUpToDate(const_cast<XElement*>(e));
    return image->GetGrayStepValue(nullptr);
  };
  InstallImageSamplingServices(s);
  return true;
}();

// The side of a step's sampling window in step pixels, for a step of
// scale m: negative sizes count in step pixels, positive ones in document
// units; 0 takes the element's own sample size. *point: a one-pixel window.
inline double StepWindow(double stepValue, double m, double sampleSize, bool* point) {
  double w = stepValue;
  *point = false;
  if (!std::isfinite(w)) w = 0;
  if (w < 0) {
    w = -w;
    *point = w == 1;
  } else if (w > 0 && m > 0) {
    w *= m;
  }
  if (w == 0) {
    w = sampleSize > 1 ? sampleSize : 1;
    *point = w == 1;
  }
  return w;
}

// One row of an 8-bit step without transparency into a window's sums: each
// pixel's overlap weight (its column's times the row's), the terms in column
// order, as the general walk adds them.
inline void AddPlainRow(const uint8_t* p, int64_t c0, int64_t c1, const double* wx, double wy, double* valueSum,
                        double* coverageSum) {
  for (int64_t col = c0; col < c1; ++col) {
    const double w = wx[col - c0];
    if (!(w > 0)) continue;
    const double weight = w * wy;
    *valueSum += p[col] * weight;
    *coverageSum += 255 * weight;
  }
}

}  // namespace

CPtrArray<XElement>* CollectImagesBelowElement(const XElement* element) {
  if (element == nullptr) return nullptr;
  (void)sSamplingServicesInstalled;
  CPtrArray<XElement>* list = nullptr;
  WalkLink(element->GetFirstDrawn(), &XElement::itsNextDrawn, [&](XElement* x) {
    if (x == element) return false;
    if (x->IsRasterImage() && !x->IsInsideImageMerge() && !element->HasImageException(x)) {
      if (list == nullptr) list = new CPtrArray<XElement>(10);
      list->Append(x);
    }
    return true;
  });
  return list;
}

bool XImageCommon::SampleStepAt(const XImage_GraySRStep* step, ImageSampleStack* stack, ImageSample* result,
                                double x, double y) const {
  if (step == nullptr || stack == nullptr || result == nullptr || !HasGray(step)) return false;
  const double m = step->scale;
  const double c = m * (x - step->originX), d = m * (y - step->originY);
  if (!std::isfinite(c) || !std::isfinite(d)) return false;

  bool point = false;
  const double w = StepWindow(stack->stepValue, m, SampleSize, &point);
  const double full = step->GetFullScale();
  const bool alpha = HasAlpha(step);

  if (point) {
    const double fc = std::floor(c), fd = std::floor(d);
    if (fc < 0 || fd < 0 || fc >= step->columns || fd >= step->rows) return false;
    const int64_t col = int64_t(fc), row = int64_t(fd);
    // The document points that fall into this pixel too, or into the whole
    // block of pixels around it when they all sample alike, kept a
    // millionth of a pixel inside its edges (far beyond the rounding of c
    // and d).
    if (m > 0 && std::isfinite(1 / m)) {
      int64_t c0 = col, c1 = col, r0 = row, r1 = row;
      EvenBlockAround(step, alpha, col, row, &c0, &c1, &r0, &r1);
      const double e = 1e-6 * std::max(1.0, double(std::max(c1, r1)));
      const double l = step->originX + (double(c0) + e) / m, r = step->originX + (double(c1) + 1 - e) / m;
      const double t = step->originY + (double(r0) + e) / m, b = step->originY + (double(r1) + 1 - e) / m;
      result->sameLeft = l;
      result->sameRight = r;
      result->sameTop = t;
      result->sameBottom = b;
    }
    result->value = GrayAt(step, col, row) / full;
    if (alpha) {
      const bool clear = AlphaAt(step, col, row) == 255;
      result->coverage = clear ? 0 : 1;
      result->allTransparent = result->allTransparent && clear;
    } else {
      result->coverage = 1;
      result->allTransparent = 0;
    }
    result->topValue = result->value;
    return true;
  }

  const double left = c - w / 2, right = c + w / 2, top = d - w / 2, bottom = d + w / 2;
  if (!(right > 0 && bottom > 0 && left < step->columns && top < step->rows)) return false;
  const int64_t c0 = int64_t(std::max(0.0, std::floor(left)));
  const int64_t c1 = int64_t(std::min(double(step->columns), std::ceil(right)));
  const int64_t r0 = int64_t(std::max(0.0, std::floor(top)));
  const int64_t r1 = int64_t(std::min(double(step->rows), std::ceil(bottom)));
  double valueSum = 0, coverageSum = 0;
  bool allClear = result->allTransparent != 0 && alpha;
  // The columns' overlaps are the same on every row: for a window of a few
  // pixels (the screening's two) they are worked out once, and an 8-bit
  // step without transparency reads its row straight; the sums take the
  // same terms in the same order.
  constexpr int64_t kHeldOverlaps = 8;
  double overlaps[kHeldOverlaps];
  const bool plainRows = c1 - c0 <= kHeldOverlaps && step->depth != 2 && !alpha;
  if (plainRows) {
    for (int64_t col = c0; col < c1; ++col)
      overlaps[col - c0] = std::min(double(col + 1), right) - std::max(double(col), left);
  }
  for (int64_t row = r0; row < r1; ++row) {
    const double wy = std::min(double(row + 1), bottom) - std::max(double(row), top);
    if (!(wy > 0)) continue;
    if (plainRows) {
      // No pixel is clear: allClear, false from the start, stays so.
      AddPlainRow(static_cast<const uint8_t*>(step->gray) + row * step->grayRowBytes, c0, c1, overlaps, wy, &valueSum,
                  &coverageSum);
      continue;
    }
    for (int64_t col = c0; col < c1; ++col) {
      const double wx = std::min(double(col + 1), right) - std::max(double(col), left);
      if (!(wx > 0)) continue;
      const double weight = wx * wy;
      valueSum += GrayAt(step, col, row) * weight;
      const bool clear = alpha && AlphaAt(step, col, row) == 255;
      if (!clear) coverageSum += 255 * weight;
      allClear = allClear && clear;
    }
  }
  const double area = w * w;
  result->value = std::clamp(valueSum / area, 0.0, full) / full;
  result->coverage = std::clamp(coverageSum / area, 0.0, 255.0) / 255;
  result->allTransparent = allClear ? 1 : 0;
  result->topValue = result->value;
  return true;
}

bool XImageCommon::SamplePixel(ImageSampleStack* stack, ImageSample* result, double x, double y) const {
  if (stack == nullptr || result == nullptr) return false;
  *result = ImageSample{};
  result->allTransparent = stack->rangeFlag != 0 ? 1 : 0;
  if (graySteps == nullptr) return false;
  bool any = false;
  // Where every step keeps its pixel: only when each step was point-sampled.
  bool same = true;
  double sameLeft = -HUGE_VAL, sameRight = HUGE_VAL, sameTop = -HUGE_VAL, sameBottom = HUGE_VAL;
  for (int32_t i = 1; i <= graySteps->GetCount(); ++i) {
    ImageSample one;
    one.allTransparent = stack->rangeFlag != 0 ? 1 : 0;
    if (!SampleStepAt(graySteps->GetItem(i), stack, &one, x, y)) {
      same = false;
      continue;
    }
    if (one.sameLeft > one.sameRight) {
      same = false;
    } else {
      sameLeft = std::max(sameLeft, one.sameLeft);
      sameRight = std::min(sameRight, one.sameRight);
      sameTop = std::max(sameTop, one.sameTop);
      sameBottom = std::min(sameBottom, one.sameBottom);
    }
    any = true;
    result->coverage = result->coverage * (1 - one.coverage) + one.coverage;
    result->topValue = result->topValue * (1 - one.coverage) + one.value;
    result->value += one.value;
    result->allTransparent = result->allTransparent && one.allTransparent;
  }
  if (any && same && sameLeft <= sameRight && sameTop <= sameBottom) {
    result->sameLeft = sameLeft;
    result->sameRight = sameRight;
    result->sameTop = sameTop;
    result->sameBottom = sameBottom;
  }
  return any;
}

double SampleImageStack(ImageSampleStack* stack, ImageSample* result, double x, double y, double q) {
  ImageSample out;
  if (stack == nullptr) {
    if (result) *result = out;
    return 0;
  }
  if (stack->stepCount > 1) PrepareMultiStepSampling();
  out.allTransparent = stack->rangeFlag != 0 ? 1 : 0;
  double e = 0, d = 0, a = 0;
  // The value stays while every image keeps the pixels it sampled.
  bool same = true, sampled = false;
  double sameLeft = -HUGE_VAL, sameRight = HUGE_VAL, sameTop = -HUGE_VAL, sameBottom = HUGE_VAL;
  for (int32_t i = 1; stack->images != nullptr && i <= stack->images->GetCount(); ++i) {
    const XImageCommon* image = AsImage(stack->images->GetItem(i));
    if (image == nullptr) continue;
    ImageSample one;
    if (!image->SamplePixel(stack, &one, x, y)) {
      same = false;
      continue;
    }
    sampled = true;
    if (one.sameLeft > one.sameRight) {
      same = false;
    } else {
      sameLeft = std::max(sameLeft, one.sameLeft);
      sameRight = std::min(sameRight, one.sameRight);
      sameTop = std::max(sameTop, one.sameTop);
      sameBottom = std::min(sameBottom, one.sameBottom);
    }
    e = SnapEnds(e + Quantise(one.value, q), q);
    d = SnapEnds(d * (1 - one.coverage) + Quantise(one.topValue, q), q);
    a = one.coverage + a * (1 - one.coverage);
    out.allTransparent = out.allTransparent && one.allTransparent;
  }
  out.value = out.allTransparent ? -1 : e;
  out.coverage = a;
  out.topValue = d;
  if (sampled && same && sameLeft <= sameRight && sameTop <= sameBottom) {
    out.sameLeft = sameLeft;
    out.sameRight = sameRight;
    out.sameTop = sameTop;
    out.sameBottom = sameBottom;
  }
  stack->result = out;
  if (result) *result = out;
  return d;
}

bool ImageStackHitsRect(ImageSampleStack* stack, const xBoundsRect* rect) {
  if (stack == nullptr || stack->images == nullptr || rect == nullptr) return false;
  // The sampling window read as a pen width; one pen per thread, made once.
  thread_local xPaintStyleObject window;
  window.itsThickness = stack->stepValue;
  // The images are brought up to date once per stack: nothing makes them
  // stale while a path is sampled.
  if (stack->imagesCurrent == 0) {
    for (int32_t i = 1; i <= stack->images->GetCount(); ++i)
      if (AsImage(stack->images->GetItem(i)) != nullptr) BringUpToDate(stack->images->GetItem(i));
    stack->imagesCurrent = 1;
  }
  for (int32_t i = 1; i <= stack->images->GetCount(); ++i) {
    const XImageCommon* image = AsImage(stack->images->GetItem(i));
    if (image == nullptr) continue;
    xBoundsRect steps;
    image->GetClipRect(&steps);
    if (IsBoundsRectEmpty(&steps, 0)) continue;
    xBoundsRect bounds;
    image->GetClipBoundsFor(&bounds, &window);
    xBoundsRect common;
    if (IntersectBoundsRects(&bounds, rect, &common, 0)) return true;
  }
  return false;
}

// --- The row sampler.

namespace {

// Whether dividing by v gives the same double as multiplying by 1 / v for
// every dividend: so when v is a power of two whose reciprocal is a finite
// double (both then round the same exact quotient).
bool DividesAsReciprocal(double v) {
  if (!(v > 0) || !std::isfinite(v)) return false;
  int exponent = 0;
  return std::frexp(v, &exponent) == 0.5 && std::isfinite(1 / v);
}

// The most columns and rows of a window the sampler works out itself; a
// wider window goes through SampleStepAt.
constexpr int64_t kRowWindow = 8;

// Overlaps with at most this many fractional bits (a window at half-pixel
// or quarter-pixel places has one or two) make every term of a window's
// sums a whole multiple of 2^-2k no larger than 255 x 64 in magnitude, so
// each sum and partial sum is exact in a double: it is the same in any order
// and equals its integer sum scaled.
constexpr int kExactOverlapBits = 8;
constexpr double kExactOverlapScale = 1 << kExactOverlapBits;

// The overlaps w[0 .. n) as whole multiples of 2^-kExactOverlapBits, and
// their sum; false when one is not such a multiple in 0..1.
bool ExactOverlaps(const double* w, int64_t n, int32_t* units, int32_t* sum) {
  int32_t total = 0;
  for (int64_t i = 0; i < n; ++i) {
    const double scaled = w[i] * kExactOverlapScale;  // exact: a power of two
    if (!(scaled >= 0 && scaled <= kExactOverlapScale)) return false;
    const int32_t u = int32_t(scaled);
    if (double(u) != scaled) return false;
    units[i] = u;
    total += u;
  }
  *sum = total;
  return true;
}

}  // namespace

struct ImageStackRowSampler::Plan {
  // One gray step sampled through a window: what SampleStepAt works out at
  // every point that does not change from point to point.
  struct Step {
    const XImageCommon* image = nullptr;
    const XImage_GraySRStep* step = nullptr;
    bool plain = false;  // 8 bits without transparency: read here
    double m = 0, originX = 0, originY = 0, w = 0, area = 0, full = 0;
    bool areaByReciprocal = false;
    double areaReciprocal = 0;
    double columns = 0, rows = 0;
    int64_t lastColumn = 0, lastRow = 0;  // columns, rows as integers
    const uint8_t* gray = nullptr;
    int64_t rowBytes = 0;
    // The window's rows for the step row d last seen (they depend on d only).
    bool rowsKnown = false;
    uint64_t rowKey = 0;
    double top = 0, bottom = 0;
    int64_t r0 = 0, r1 = 0;
    double wy[kRowWindow] = {};
    // The row overlaps as exact units (rowsExact), for the integer sums.
    bool rowsExact = false;
    int32_t wyUnits[kRowWindow] = {};
    int32_t wyUnitSum = 0;
    // The coverage of the last window's overlaps (it depends on them only).
    bool coverageKnown = false;
    int64_t coverageColumns = 0, coverageRows = 0;
    double coverageWx[kRowWindow] = {}, coverageWy[kRowWindow] = {};
    double coverage = 0;
    uint64_t coverageSumKey = 0;  // the one-step row's key instead: the sum's bits
    // The window's columns at each point of the row, kept for the next row
    // (they depend on the step column c only, the same from row to row of
    // a grid that is not turned). What every point reads fills one cache
    // line, so that a long row's columns stay in the core's own cache from
    // one row to the next; the overlaps as doubles, which only windows with
    // overlaps that are not exact read, lie apart.
    struct alignas(64) Columns {
      uint64_t key = 0;
      int64_t c0 = 0, c1 = 0;
      int32_t wxUnits[kRowWindow] = {};  // the overlaps as exact units
      int32_t wxUnitSum = 0;
      bool known = false;
      bool three = false;   // exact, three pixels wide
      bool inside = false;  // right > 0 and left < columns
      bool exact = false;   // the overlaps as exact units
    };
    struct Overlaps {
      double wx[kRowWindow] = {};
    };
    std::vector<Columns> columnsAt;
    std::vector<Overlaps> overlapsAt;
  };
  struct Image {
    size_t first = 0, end = 0;  // its steps
  };

  ImageSampleStack stack;  // a private copy: the fallbacks' own
  double q = 0;
  bool quantumByReciprocal = false;
  double quantumReciprocal = 0;
  double rangeTransparent = 0;
  bool general = false;  // every point through SampleImageStack
  std::vector<Step> steps;
  std::vector<Image> images;
  // The one-step row's answers by their value sum in quarters (up to a full
  // 2 x 2 window of 8-bit pixels) and the coverage sum's bits.
  struct Answer {
    bool known = false;
    uint64_t coverageSumKey = 0;
    double answer = 0;
  };
  static constexpr int64_t kKeptAnswers = 4 * 255 * 4 + 1;
  std::vector<Answer> answers;

  double Quantised(double v) const {
    if (!(q > 0)) return std::isfinite(v) ? v : 0;
    const double r = std::ceil((quantumByReciprocal ? v * quantumReciprocal : v / q) - 0.5) * q;
    return std::isfinite(r) ? r : 0;
  }

  // SampleStepAt's window sample of step s at (x, y), its value and
  // coverage; false where it misses the step.
  bool SampleStep(Step& s, double x, double y, double* value, double* coverage);
  // SampleRow for a stack of one image of one plain step: the step's
  // columns kept from row to row.
  void SampleRowOfOneStep(Step& s, const double* x, const double* y, int64_t count, double* out);
};

void ImageStackRowSampler::Plan::SampleRowOfOneStep(Step& s, const double* x, const double* y, int64_t count,
                                                    double* out) {
  if (int64_t(s.columnsAt.size()) != count) {
    s.columnsAt.assign(static_cast<size_t>(count), Step::Columns{});
    s.overlapsAt.assign(static_cast<size_t>(count), Step::Overlaps{});
  }
  if (answers.empty()) answers.resize(static_cast<size_t>(kKeptAnswers));
  const double m = s.m, originX = s.originX, originY = s.originY, half = s.w / 2;
  const double columns = s.columns, rows = s.rows, full = s.full;
  const bool byReciprocal = s.areaByReciprocal;
  const double area = s.area, reciprocal = s.areaReciprocal;
  Step::Columns* const columnsAt = s.columnsAt.data();
  const Answer* const keptAnswers = answers.data();
  // The common point: the row's window and the column's as points before
  // left them, both exact and three pixels wide, and the answer of its
  // sums kept. It takes the same answer as the walk below in fewer steps:
  // keys that match were made from finite c and d, a window with exact
  // overlaps meets the step, and the value sum is a whole number of
  // quarters exactly when its units are a multiple of 2^14. The row's part
  // is held here for the row key it was taken for (it depends on that
  // alone), so that the loop need not read it back from the step.
  constexpr int64_t kQuarterUnits = int64_t(1) << (2 * kExactOverlapBits - 2);
  constexpr double kUnit = 1.0 / (kExactOverlapScale * kExactOverlapScale);
  bool fastRow = false;
  uint64_t fastKey = 0;
  const uint8_t *p0 = nullptr, *p1 = nullptr, *p2 = nullptr;
  int64_t wy0 = 0, wy1 = 0, wy2 = 0, rowCoverage = 0;
  for (int64_t k = 0; k < count; ++k) {
    const double c = m * (x[k] - originX), d = m * (y[k] - originY);
    uint64_t key;
    std::memcpy(&key, &d, sizeof key);
    if (!fastRow || key != fastKey) {
      fastRow = s.rowsKnown && key == s.rowKey && s.rowsExact && s.r1 - s.r0 == 3;
      if (fastRow) {
        fastKey = key;
        p0 = s.gray + s.r0 * s.rowBytes;
        p1 = p0 + s.rowBytes;
        p2 = p1 + s.rowBytes;
        wy0 = s.wyUnits[0];
        wy1 = s.wyUnits[1];
        wy2 = s.wyUnits[2];
        rowCoverage = 255 * int64_t(s.wyUnitSum);
      }
    }
    if (fastRow) {
      const Step::Columns& w = columnsAt[k];
      uint64_t columnKey;
      std::memcpy(&columnKey, &c, sizeof columnKey);
      if (w.three && columnKey == w.key) {
        const int64_t c0 = w.c0;
        const int32_t a = w.wxUnits[0], b = w.wxUnits[1], e = w.wxUnits[2];
        const int64_t units = int64_t(p0[c0] * a + p0[c0 + 1] * b + p0[c0 + 2] * e) * wy0 +
                              int64_t(p1[c0] * a + p1[c0 + 1] * b + p1[c0 + 2] * e) * wy1 +
                              int64_t(p2[c0] * a + p2[c0 + 1] * b + p2[c0 + 2] * e) * wy2;
        if ((units & (kQuarterUnits - 1)) == 0 && units < kKeptAnswers * kQuarterUnits) {
          const Answer& known = keptAnswers[units / kQuarterUnits];
          const double coverageSum = double(rowCoverage * w.wxUnitSum) * kUnit;
          uint64_t sumKey;
          std::memcpy(&sumKey, &coverageSum, sizeof sumKey);
          if (known.known && known.coverageSumKey == sumKey) {
            out[k] = known.answer;
            continue;
          }
        }
      }
    }
    out[k] = 0;
    if (!std::isfinite(c) || !std::isfinite(d)) continue;
    if (!s.rowsKnown || key != s.rowKey) {
      s.top = d - half;
      s.bottom = d + half;
      // Only a window that meets the step's rows has them.
      const bool meets = s.bottom > 0 && s.top < rows;
      s.r0 = meets ? int64_t(std::max(0.0, std::floor(s.top))) : 0;
      s.r1 = meets ? int64_t(std::min(rows, std::ceil(s.bottom))) : 0;
      s.rowsExact = false;
      if (meets && s.r1 - s.r0 <= kRowWindow) {
        for (int64_t row = s.r0; row < s.r1; ++row)
          s.wy[row - s.r0] = std::min(double(row + 1), s.bottom) - std::max(double(row), s.top);
        s.rowsExact = ExactOverlaps(s.wy, s.r1 - s.r0, s.wyUnits, &s.wyUnitSum);
      }
      s.rowKey = key;
      s.rowsKnown = true;
    }
    if (!(s.bottom > 0 && s.top < rows)) continue;
    Step::Columns& w = columnsAt[k];
    std::memcpy(&key, &c, sizeof key);
    if (!w.known || key != w.key) {
      const double left = c - half, right = c + half;
      double* const wx = s.overlapsAt[static_cast<size_t>(k)].wx;
      w.inside = right > 0 && left < columns;
      w.c0 = w.inside ? int64_t(std::max(0.0, std::floor(left))) : 0;
      w.c1 = w.inside ? int64_t(std::min(columns, std::ceil(right))) : 0;
      w.exact = false;
      if (w.inside && w.c1 - w.c0 <= kRowWindow) {
        for (int64_t col = w.c0; col < w.c1; ++col)
          wx[col - w.c0] = std::min(double(col + 1), right) - std::max(double(col), left);
        w.exact = ExactOverlaps(wx, w.c1 - w.c0, w.wxUnits, &w.wxUnitSum);
      }
      w.three = w.exact && w.c1 - w.c0 == 3;
      w.key = key;
      w.known = true;
    }
    if (!w.inside) continue;
    double value, stepCoverage;
    uint64_t sumKey = 0;
    Answer* kept = nullptr;
    const int64_t c0 = w.c0, c1 = w.c1, r0 = s.r0, r1 = s.r1;
    if (c1 - c0 > kRowWindow || r1 - r0 > kRowWindow) {
      ImageSample one;
      one.allTransparent = stack.rangeFlag != 0 ? 1 : 0;
      if (!s.image->SampleStepAt(s.step, &stack, &one, x[k], y[k])) continue;
      value = one.value;
      stepCoverage = one.coverage;
    } else {
      double valueSum = 0, coverageSum = 0;
      if (w.exact && s.rowsExact) {
        // Exact sums (see kExactOverlapBits): SampleStepAt's to the bit,
        // in whole numbers.
        int64_t units = 0;
        if (c1 - c0 == 3 && r1 - r0 == 3) {
          // The window of two step pixels at a pixel's centre, unrolled.
          const uint8_t* p = s.gray + r0 * s.rowBytes + c0;
          const int64_t rb = s.rowBytes;
          const int32_t a = w.wxUnits[0], b = w.wxUnits[1], c = w.wxUnits[2];
          units = int64_t(p[0] * a + p[1] * b + p[2] * c) * s.wyUnits[0] +
                  int64_t(p[rb] * a + p[rb + 1] * b + p[rb + 2] * c) * s.wyUnits[1] +
                  int64_t(p[2 * rb] * a + p[2 * rb + 1] * b + p[2 * rb + 2] * c) * s.wyUnits[2];
        } else {
          for (int64_t row = r0; row < r1; ++row) {
            const uint8_t* p = s.gray + row * s.rowBytes;
            int32_t rowUnits = 0;
            for (int64_t col = c0; col < c1; ++col) rowUnits += int32_t(p[col]) * w.wxUnits[col - c0];
            units += int64_t(rowUnits) * s.wyUnits[row - r0];
          }
        }
        constexpr double kUnit = 1.0 / (kExactOverlapScale * kExactOverlapScale);
        valueSum = double(units) * kUnit;
        coverageSum = double(255 * int64_t(w.wxUnitSum) * s.wyUnitSum) * kUnit;
      } else {
        // The terms and their order are SampleStepAt's.
        for (int64_t row = r0; row < r1; ++row) {
          const double wyRow = s.wy[row - r0];
          if (!(wyRow > 0)) continue;
          const uint8_t* p = s.gray + row * s.rowBytes;
          for (int64_t col = c0; col < c1; ++col) {
            const double wxCol = s.overlapsAt[static_cast<size_t>(k)].wx[col - c0];
            if (!(wxCol > 0)) continue;
            const double weight = wxCol * wyRow;
            valueSum += p[col] * weight;
            coverageSum += 255 * weight;
          }
        }
      }
      // The answer depends on the two sums only. A window at half-pixel
      // places weighs by quarters: those sums' answers are kept by the
      // value sum in quarters, with the coverage sum they came with.
      std::memcpy(&sumKey, &coverageSum, sizeof sumKey);
      const double quarters = valueSum * 4;
      if (quarters >= 0 && !std::signbit(quarters) && quarters < double(kKeptAnswers)) {
        const int64_t index = int64_t(quarters);
        if (double(index) == quarters) {
          kept = &answers[static_cast<size_t>(index)];
          if (kept->known && kept->coverageSumKey == sumKey) {
            out[k] = kept->answer;
            continue;
          }
        }
      }
      value = std::clamp(byReciprocal ? valueSum * reciprocal : valueSum / area, 0.0, full) / full;
      // The coverage depends on its sum only: kept while that stays.
      if (!s.coverageKnown || sumKey != s.coverageSumKey) {
        s.coverageSumKey = sumKey;
        s.coverage = std::clamp(byReciprocal ? coverageSum * reciprocal : coverageSum / area, 0.0, 255.0) / 255;
        s.coverageKnown = true;
      }
      stepCoverage = s.coverage;
    }
    // SamplePixel's and SampleImageStack's laying over, from nothing.
    const double coverage = 0 * (1 - stepCoverage) + stepCoverage;
    const double topValue = 0 * (1 - stepCoverage) + value;
    out[k] = SnapEnds(0 * (1 - coverage) + Quantised(topValue), q);
    if (kept != nullptr) {
      kept->known = true;
      kept->coverageSumKey = sumKey;
      kept->answer = out[k];
    }
  }
}

bool ImageStackRowSampler::Plan::SampleStep(Step& s, double x, double y, double* value, double* coverage) {
  if (!s.plain) {
    ImageSample one;
    one.allTransparent = stack.rangeFlag != 0 ? 1 : 0;
    if (!s.image->SampleStepAt(s.step, &stack, &one, x, y)) return false;
    *value = one.value;
    *coverage = one.coverage;
    return true;
  }
  const double c = s.m * (x - s.originX), d = s.m * (y - s.originY);
  if (!std::isfinite(c) || !std::isfinite(d)) return false;
  const double left = c - s.w / 2, right = c + s.w / 2;
  uint64_t key;
  std::memcpy(&key, &d, sizeof key);
  if (!s.rowsKnown || key != s.rowKey) {
    s.top = d - s.w / 2;
    s.bottom = d + s.w / 2;
    // Only a window that meets the step's rows has them.
    const bool meets = s.bottom > 0 && s.top < s.rows;
    s.r0 = meets ? int64_t(std::max(0.0, std::floor(s.top))) : 0;
    s.r1 = meets ? int64_t(std::min(s.rows, std::ceil(s.bottom))) : 0;
    if (meets && s.r1 - s.r0 <= kRowWindow) {
      for (int64_t row = s.r0; row < s.r1; ++row)
        s.wy[row - s.r0] = std::min(double(row + 1), s.bottom) - std::max(double(row), s.top);
    }
    s.rowKey = key;
    s.rowsKnown = true;
  }
  if (!(right > 0 && s.bottom > 0 && left < s.columns && s.top < s.rows)) return false;
  const int64_t c0 = int64_t(std::max(0.0, std::floor(left)));
  const int64_t c1 = int64_t(std::min(s.columns, std::ceil(right)));
  const int64_t r0 = s.r0, r1 = s.r1;
  if (c1 - c0 > kRowWindow || r1 - r0 > kRowWindow) {
    ImageSample one;
    one.allTransparent = stack.rangeFlag != 0 ? 1 : 0;
    if (!s.image->SampleStepAt(s.step, &stack, &one, x, y)) return false;
    *value = one.value;
    *coverage = one.coverage;
    return true;
  }
  double wx[kRowWindow];
  for (int64_t col = c0; col < c1; ++col) wx[col - c0] = std::min(double(col + 1), right) - std::max(double(col), left);
  const int64_t nc = c1 - c0, nr = r1 - r0;
  bool sameCoverage = s.coverageKnown && s.coverageColumns == nc && s.coverageRows == nr;
  for (int64_t k = 0; sameCoverage && k < nc; ++k) sameCoverage = wx[k] == s.coverageWx[k];
  for (int64_t k = 0; sameCoverage && k < nr; ++k) sameCoverage = s.wy[k] == s.coverageWy[k];
  // The terms and their order are SampleStepAt's.
  double valueSum = 0, coverageSum = 0;
  for (int64_t row = r0; row < r1; ++row) {
    const double wyRow = s.wy[row - r0];
    if (!(wyRow > 0)) continue;
    AddPlainRow(s.gray + row * s.rowBytes, c0, c1, wx, wyRow, &valueSum, &coverageSum);
  }
  const double v = s.areaByReciprocal ? valueSum * s.areaReciprocal : valueSum / s.area;
  *value = std::clamp(v, 0.0, s.full) / s.full;
  if (!sameCoverage) {
    const double a = s.areaByReciprocal ? coverageSum * s.areaReciprocal : coverageSum / s.area;
    s.coverage = std::clamp(a, 0.0, 255.0) / 255;
    s.coverageColumns = nc;
    s.coverageRows = nr;
    std::copy(wx, wx + nc, s.coverageWx);
    std::copy(s.wy, s.wy + nr, s.coverageWy);
    s.coverageKnown = true;
  }
  *coverage = s.coverage;
  return true;
}

ImageStackRowSampler::ImageStackRowSampler(const ImageSampleStack* stack, double q) : itsPlan(new Plan) {
  Plan& plan = *itsPlan;
  plan.q = q;
  plan.quantumByReciprocal = q > 0 && DividesAsReciprocal(q);
  plan.quantumReciprocal = plan.quantumByReciprocal ? 1 / q : 0;
  if (stack == nullptr) return;  // no stack: every answer 0
  plan.stack = *stack;
  if (stack->images == nullptr) return;
  for (int32_t i = 1; i <= stack->images->GetCount(); ++i) {
    const XImageCommon* image = AsImage(stack->images->GetItem(i));
    if (image == nullptr || image->graySteps == nullptr) continue;
    Plan::Image entry;
    entry.first = plan.steps.size();
    for (int32_t k = 1; k <= image->graySteps->GetCount(); ++k) {
      const XImage_GraySRStep* step = image->graySteps->GetItem(k);
      if (step == nullptr || !HasGray(step)) continue;  // SampleStepAt's "misses"
      Plan::Step s;
      s.image = image;
      s.step = step;
      s.m = step->scale;
      bool point = false;
      const double w = StepWindow(stack->stepValue, s.m, image->SampleSize, &point);
      // Point samples are left to SampleImageStack whole.
      if (point) plan.general = true;
      s.w = w;
      s.area = w * w;
      s.areaByReciprocal = DividesAsReciprocal(s.area);
      s.areaReciprocal = s.areaByReciprocal ? 1 / s.area : 0;
      s.full = step->GetFullScale();
      s.plain = step->depth != 2 && !HasAlpha(step);
      s.originX = step->originX;
      s.originY = step->originY;
      s.columns = double(step->columns);
      s.rows = double(step->rows);
      s.gray = static_cast<const uint8_t*>(step->gray);
      s.rowBytes = step->grayRowBytes;
      plan.steps.push_back(s);
    }
    entry.end = plan.steps.size();
    if (entry.end > entry.first) plan.images.push_back(entry);
  }
}

ImageStackRowSampler::~ImageStackRowSampler() { delete itsPlan; }

void ImageStackRowSampler::SampleRow(const double* x, const double* y, int64_t count, double* out) {
  Plan& plan = *itsPlan;
  if (count <= 0) return;
  if (plan.general) {
    for (int64_t k = 0; k < count; ++k) out[k] = SampleImageStack(&plan.stack, nullptr, x[k], y[k], plan.q);
    return;
  }
  if (plan.stack.stepCount > 1) PrepareMultiStepSampling();
  if (plan.images.size() == 1 && plan.images[0].end - plan.images[0].first == 1 && plan.steps[0].plain) {
    plan.SampleRowOfOneStep(plan.steps[0], x, y, count, out);
    return;
  }
  for (int64_t k = 0; k < count; ++k) {
    double d = 0;
    for (const Plan::Image& image : plan.images) {
      // SamplePixel: the steps laid over each other in list order.
      bool any = false;
      double coverage = 0, topValue = 0;
      for (size_t i = image.first; i < image.end; ++i) {
        double value, stepCoverage;
        if (!plan.SampleStep(plan.steps[i], x[k], y[k], &value, &stepCoverage)) continue;
        any = true;
        coverage = coverage * (1 - stepCoverage) + stepCoverage;
        topValue = topValue * (1 - stepCoverage) + value;
      }
      if (!any) continue;
      d = SnapEnds(d * (1 - coverage) + plan.Quantised(topValue), plan.q);
    }
    out[k] = d;
  }
}
