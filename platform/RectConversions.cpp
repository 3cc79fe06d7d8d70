/*
 * Converts between the integer, bounds and origin-and-size rectangles, snaps the latter to whole
 * or fractional positions, and answers emptiness, intersection, union and containment questions.
 * Results go through pointers, and a null output is ignored. The bounds operations in the drawing
 * namespace all rest on IsBoundsRectEmpty and its mode, while the origin-and-size ones treat a
 * non-positive width or height as empty. Both snapping functions go through SnapBy, which first
 * makes the rectangle integral.
 */
#include "platform/RectConversions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Converting a double outside the int32_t range is undefined in C++, so the limits are tested
// before the cast. NaN fails the comparison with itself and becomes 0.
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
  // Outward, top 1.2 and bottom 3.1 become 1 and 4, and a left of -1.2 becomes -2. Truncation
  // would give 1, 3 and -1.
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

// The origin is scaled along with the size: {10, 20, 30, 40} by 2 gives {20, 40, 60, 80}.
void ScaleRect(host::Rect* rect, double factor) {
  if (rect == nullptr) return;
  rect->x *= factor;
  rect->y *= factor;
  rect->width *= factor;
  rect->height *= factor;
}

// The edges become doubles before the subtraction, so widely separated integers cannot overflow.
// Top 10, left 20, bottom 50, right 100 gives {20, 50, 80, -40}.
void IntRectToCGRect(const IntRect& rect, host::Rect* out) {
  if (out == nullptr) return;
  *out = host::Rect{double(rect.left), double(rect.bottom), double(rect.right) - rect.left,
                    double(rect.top) - rect.bottom};
}

void MakeCGRectFromEdges(host::Rect* out, double left, double top, double right, double bottom) {
  if (out == nullptr) return;
  *out = host::Rect{left, bottom, right - left, top - bottom};
}

// The arguments come left first but xBoundsRect stores top first; the exchange within each pair
// happens here.
void SetRectFromSwappedPairs(xBoundsRect* out, double left, double top, double right, double bottom) {
  if (out == nullptr) return;
  *out = xBoundsRect{top, left, bottom, right};
}

// Nothing stops the size from going negative: a width of 10 with dx 6 becomes -2, which
// IsCGRectEmpty reports as empty.
void InsetCGRect(host::Rect* rect, double dx, double dy) {
  if (rect == nullptr) return;
  rect->x += dx;
  rect->y += dy;
  rect->width -= 2 * dx;
  rect->height -= 2 * dy;
}

void OutsetCGRect(host::Rect* rect, double d) {
  if (rect == nullptr) return;
  rect->x -= d;
  rect->y -= d;
  rect->width += 2 * d;
  rect->height += 2 * d;
}

void HalveThreeValues(double* a, double* b, double* c) {
  if (a == nullptr || b == nullptr || c == nullptr) return;
  *a /= 2;
  *b /= 2;
  *c /= 2;
}

namespace {

// Rounds the magnitude up whatever the sign, 2.1 to 3 and -2.1 to -3, so a negative height still
// grows in its own direction.
double AwayFromZero(double v) {
  return v < 0 ? std::floor(v) : std::ceil(v);
}

// The size changes by twice the offset because the origin moves by one offset and the far edge
// must move by one the other way. With 0.5, {10, 20, 30, 40} becomes {9.5, 19.5, 31, 41} toward
// the outside and {10.5, 20.5, 29, 39} toward the inside. Without adjustSize the rectangle is only
// shifted.
void SnapBy(host::Rect* rect, bool outward, bool towardOutside, bool adjustSize, double offset) {
  if (rect == nullptr) return;
  MakeCGRectIntegral(rect, outward);
  const double move = towardOutside ? -offset : offset;
  rect->x += move;
  rect->y += move;
  if (adjustSize) {
    const double grow = towardOutside ? 2 * offset : -2 * offset;
    rect->width += grow;
    rect->height += grow;
  }
}

}  // namespace

void MakeCGRectIntegral(host::Rect* rect, bool outward) {
  if (rect == nullptr) return;
  if (outward) {
    // The floored origin is kept apart until the size is done, since the size needs the distance
    // the origin moved. For x 1.3 and width 2, x becomes 1 and the width 2.3, rounded to 3, so 1
    // to 4 covers the old 1.3 to 3.3.
    const double x = std::floor(rect->x), y = std::floor(rect->y);
    rect->width = AwayFromZero(rect->width + (rect->x - x));
    rect->height = AwayFromZero(rect->height + (rect->y - y));
    rect->x = x;
    rect->y = y;
  } else {
    // Position and size are cut separately, so the far edge is not rounded itself: x 1.6 with
    // width 2.6 ends at 3, not at 4.
    rect->x = std::trunc(rect->x);
    rect->y = std::trunc(rect->y);
    rect->width = std::trunc(rect->width);
    rect->height = std::trunc(rect->height);
  }
}

void SnapCGRectToPixelCentres(host::Rect* rect, bool outward, bool towardOutside, bool adjustSize) {
  SnapBy(rect, outward, towardOutside, adjustSize, 0.5);
}

void SnapCGRectToHalfPixelCentres(host::Rect* rect, bool outward, bool towardOutside, bool adjustSize) {
  SnapBy(rect, outward, towardOutside, adjustSize, 0.25);
}

namespace drawing {

bool IsBoundsRectEmpty(const xBoundsRect* rect, int mode) {
  if (rect == nullptr) return true;
  // Tested before the modes, because four equal values look like a single point, which mode 0
  // would count as present.
  if (rect->top == -999 && rect->left == -999 && rect->bottom == -999 && rect->right == -999) return true;
  if (rect->top > rect->bottom || rect->left > rect->right) return true;
  // A rectangle 10 wide and 0 high is empty in mode 1 but present in modes 0 and 2; a single point
  // is empty in modes 1 and 2.
  const bool flatV = rect->top == rect->bottom, flatH = rect->left == rect->right;
  if (mode == 1) return flatV || flatH;
  if (mode == 2) return flatV && flatH;
  return false;
}

bool IntersectBoundsRects(const xBoundsRect* a, const xBoundsRect* b, xBoundsRect* result, int mode) {
  if (a == nullptr || b == nullptr) return false;
  if (IsBoundsRectEmpty(a, mode)) {
    if (result != nullptr) *result = *a;
    return false;
  }
  if (IsBoundsRectEmpty(b, mode)) {
    if (result != nullptr) *result = *b;
    return false;
  }
  // Rectangles that lie apart give an inverted r, for example top 20 over bottom 10, which is
  // empty in every mode yet still stored in result. Rectangles sharing just an edge give a flat r,
  // so the answer is true in modes 0 and 2 and false in mode 1. Building r first lets result point
  // to a or b.
  const xBoundsRect r{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
                      std::min(a->right, b->right)};
  if (result != nullptr) *result = r;
  return !IsBoundsRectEmpty(&r, mode);
}

void UnionBoundsRects(const xBoundsRect* a, const xBoundsRect* b, xBoundsRect* result, int mode) {
  if (a == nullptr || b == nullptr || result == nullptr) return;
  // Empty inputs are left out of the minimum and maximum, or a -999 marker would stretch the union
  // out to -999. If both are empty, result receives b.
  if (IsBoundsRectEmpty(a, mode)) {
    *result = *b;
  } else if (IsBoundsRectEmpty(b, mode)) {
    *result = *a;
  } else {
    *result = xBoundsRect{std::min(a->top, b->top), std::min(a->left, b->left), std::max(a->bottom, b->bottom),
                          std::max(a->right, b->right)};
  }
}

bool IsBoundsRectInside(const xBoundsRect* inner, const xBoundsRect* outer, int mode) {
  if (inner == nullptr || outer == nullptr) return false;
  if (IsBoundsRectEmpty(inner, mode) || IsBoundsRectEmpty(outer, mode)) return false;
  if (!(inner->top >= outer->top && inner->left >= outer->left && inner->bottom <= outer->bottom &&
        inner->right <= outer->right))
    return false;
  // Any mode other than 1 and 2 counts as zero here, matching the fall-through in
  // IsBoundsRectEmpty.
  const bool modeZero = mode != 1 && mode != 2;
  return !(modeZero && AreRectsEqual(inner, outer));
}

}  // namespace drawing

bool AreRectsEqual(const xBoundsRect* a, const xBoundsRect* b) {
  return a != nullptr && b != nullptr && a->top == b->top && a->left == b->left && a->bottom == b->bottom &&
         a->right == b->right;
}

bool AreRectsEqual(const host::Rect* a, const host::Rect* b) {
  return a != nullptr && b != nullptr && a->x == b->x && a->y == b->y && a->width == b->width &&
         a->height == b->height;
}

bool IntersectCGRects(const host::Rect* a, const host::Rect* b, host::Rect* result) {
  if (a == nullptr || b == nullptr) return false;
  // A negative height, as IntRectToCGRect produces when top < bottom, counts as empty here, and
  // the rectangle is handed back unchanged.
  if (a->width <= 0 || a->height <= 0) {
    if (result != nullptr) *result = *a;
    return false;
  }
  if (b->width <= 0 || b->height <= 0) {
    if (result != nullptr) *result = *b;
    return false;
  }
  // The far edges are compared as origin plus size: {0, 0, 10, 10} and {5, 5, 10, 10} meet in {5,
  // 5, 5, 5}. Rectangles that only touch yield the zero rectangle and false, unlike
  // IntersectBoundsRects in mode 0.
  const double x0 = std::max(a->x, b->x), y0 = std::max(a->y, b->y);
  const double x1 = std::min(a->x + a->width, b->x + b->width), y1 = std::min(a->y + a->height, b->y + b->height);
  // The drawing layer's intersection of disjoint rectangles is the null
  // rectangle: no area.
  const host::Rect r = x1 > x0 && y1 > y0 ? host::Rect{x0, y0, x1 - x0, y1 - y0} : host::Rect{0, 0, 0, 0};
  if (result != nullptr) *result = r;
  return r.width > 0 && r.height > 0;
}

bool IsCGRectEmpty(const host::Rect* rect) {
  return rect == nullptr || rect->width <= 0 || rect->height <= 0;
}

// A missing rectangle makes this true, whereas AreRectsEqual answers false, so the two are not
// interchangeable.
bool AreCGRectsEqual(const host::Rect* a, const host::Rect* b) {
  if (a == nullptr || b == nullptr) return true;
  return a->width == b->width && a->height == b->height && a->x == b->x && a->y == b->y;
}

// A point on an edge shared by two neighbours is inside both. With a negative width or height no
// point is inside, as the lower and upper limits cross.
bool IsPointInCGRect(const host::Point* point, const host::Rect* rect) {
  if (point == nullptr || rect == nullptr) return false;
  return point->x >= rect->x && point->x <= rect->x + rect->width && point->y >= rect->y &&
         point->y <= rect->y + rect->height;
}

void SetThemeFontNumber(int16_t* slot, int fontId, bool store) {
  if (slot != nullptr && store) *slot = int16_t(fontId);
}
