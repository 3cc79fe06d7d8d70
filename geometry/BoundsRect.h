// Rectangles of document units in the framework's order (top, left, bottom,
// right: smallest y, smallest x, largest y, largest x).
#pragma once

#include "foundation/Toolbox.h"  // xBoundsRect itself

// The kernel's empty form: (1, 1, -1, -1). Any rectangle whose top is greater
// than its bottom counts as empty.
inline void SetBoundsRectEmpty(xBoundsRect* r) {
  if (r) *r = xBoundsRect{1, 1, -1, -1};
}

// True for a rectangle of four -999 values (none), or one whose right is less
// than its left or whose top is greater than its bottom. Mode 0 (the only mode
// the kernel uses) accepts zero width and height.
bool IsBoundsRectEmpty(const xBoundsRect* r, int mode);

// Intersection (larger top and left, smaller bottom and right) into out when
// given; answers whether it is non-empty under the mode.
bool IntersectBoundsRects(const xBoundsRect* a, const xBoundsRect* b, xBoundsRect* out, int mode);

// Union of two rectangles; an empty one yields the other.
void UnionBoundsRects(const xBoundsRect* a, const xBoundsRect* b, xBoundsRect* result);

// An empty rectangle (top > bottom) becomes the point; otherwise it grows to
// include it. Nothing when the rectangle is absent.
inline void ExtendBoundsByPoint(xBoundsRect* r, double x, double y) {
  if (!r) return;
  if (r->top > r->bottom) {
    *r = xBoundsRect{y, x, y, x};
    return;
  }
  if (y < r->top) r->top = y;
  if (x < r->left) r->left = x;
  if (y > r->bottom) r->bottom = y;
  if (x > r->right) r->right = x;
}
