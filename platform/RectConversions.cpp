#include "platform/RectConversions.h"

#include <cmath>
#include <limits>

namespace {

int32_t ClampToInt(double v) {
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  if (!(v == v)) return 0;
  if (v <= kLow) return std::numeric_limits<int32_t>::min();
  if (v >= kHigh) return std::numeric_limits<int32_t>::max();
  return int32_t(v);
}

}  // namespace

void BoundsRectToIntRect(IntRect* out, bool outward, const xBoundsRect& rect) {
  if (out == nullptr) return;
  if (outward) {
    *out = IntRect{ClampToInt(std::floor(rect.top)), ClampToInt(std::floor(rect.left)),
                   ClampToInt(std::ceil(rect.bottom)), ClampToInt(std::ceil(rect.right))};
  } else {
    *out = IntRect{ClampToInt(std::trunc(rect.top)), ClampToInt(std::trunc(rect.left)),
                   ClampToInt(std::trunc(rect.bottom)), ClampToInt(std::trunc(rect.right))};
  }
}

void IntRectToBoundsRect(const IntRect& rect, xBoundsRect* out) {
  if (out == nullptr) return;
  *out = xBoundsRect{double(rect.top), double(rect.left), double(rect.bottom), double(rect.right)};
}

void ScaleRect(xBoundsRect* rect, double factor) {
  if (rect == nullptr) return;
  rect->top *= factor;
  rect->left *= factor;
  rect->bottom *= factor;
  rect->right *= factor;
}
