#include "images/ImageStackSampling.h"

#include <algorithm>
#include <cmath>
#include <mutex>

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

  // The window: negative sizes count in step pixels, positive ones in
  // document units; 0 takes the element's own sample size.
  double w = stack->stepValue;
  bool point = false;
  if (!std::isfinite(w)) w = 0;
  if (w < 0) {
    w = -w;
    point = w == 1;
  } else if (w > 0 && m > 0) {
    w *= m;
  }
  if (w == 0) {
    w = SampleSize > 1 ? SampleSize : 1;
    point = w == 1;
  }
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
      const uint8_t* p = static_cast<const uint8_t*>(step->gray) + row * step->grayRowBytes;
      for (int64_t col = c0; col < c1; ++col) {
        const double wx = overlaps[col - c0];
        if (!(wx > 0)) continue;
        const double weight = wx * wy;
        valueSum += p[col] * weight;
        coverageSum += 255 * weight;
      }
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
