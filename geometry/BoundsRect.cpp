/*
 * Tests, intersects and unites rectangles, with the empty test deciding what the other two answer.
 */
#include "geometry/BoundsRect.h"

bool IsBoundsRectEmpty(const xBoundsRect* r, int mode) {
  if (!r) return true;
  // Four equal values would pass as a point in mode 0, so this form needs its own test.
  if (r->top == -999 && r->left == -999 && r->bottom == -999 && r->right == -999) return true;
  if (mode == 0) return r->right < r->left || r->top > r->bottom;
  // Other modes also refuse zero width or height.
  return r->right <= r->left || r->top >= r->bottom;
}

bool IntersectBoundsRects(const xBoundsRect* a, const xBoundsRect* b, xBoundsRect* out, int mode) {
  if (!a || !b) return false;
  xBoundsRect r{a->top > b->top ? a->top : b->top, a->left > b->left ? a->left : b->left,
                a->bottom < b->bottom ? a->bottom : b->bottom, a->right < b->right ? a->right : b->right};
  // Written before the empty tests, so out may hold an inverted rectangle when the answer is
  // false.
  if (out) *out = r;
  if (IsBoundsRectEmpty(a, mode) || IsBoundsRectEmpty(b, mode)) return false;
  return !IsBoundsRectEmpty(&r, mode);
}

void UnionBoundsRects(const xBoundsRect* a, const xBoundsRect* b, xBoundsRect* result) {
  if (!result) return;
  bool aEmpty = IsBoundsRectEmpty(a, 0);
  bool bEmpty = IsBoundsRectEmpty(b, 0);
  // When both are empty, the first one present passes on its own empty form.
  if (aEmpty && bEmpty) {
    if (a) *result = *a;
    else if (b) *result = *b;
    else SetBoundsRectEmpty(result);
    return;
  }
  // A null rectangle counts as empty, so the one copied here is present.
  if (aEmpty) { *result = *b; return; }
  if (bEmpty) { *result = *a; return; }
  xBoundsRect r{a->top < b->top ? a->top : b->top, a->left < b->left ? a->left : b->left,
                a->bottom > b->bottom ? a->bottom : b->bottom, a->right > b->right ? a->right : b->right};
  *result = r;
}
