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

#if defined(__SSE2__)
#include <emmintrin.h>

// A rectangle that grows point by point in two registers, (left, top) and
// (right, bottom), for code that extends one rectangle by many points: a
// value below a minimum replaces it and one above a maximum replaces it, lane
// by lane with the comparisons of ExtendBoundsByPoint (a NaN replaces
// nothing), and an empty rectangle becomes the first point, so the rectangle
// is the same to the bit.
struct PackedBounds {
  explicit PackedBounds(const xBoundsRect& r)
      : mins(_mm_set_pd(r.top, r.left)), maxs(_mm_set_pd(r.bottom, r.right)), empty(r.top > r.bottom) {}
  void Add(double x, double y) {
    const __m128d p = _mm_set_pd(y, x);
    if (empty) {
      mins = maxs = p;
      empty = false;
      return;
    }
    mins = _mm_min_pd(p, mins);
    maxs = _mm_max_pd(p, maxs);
  }
  // The point as one register, (x, y).
  void Add(__m128d p) {
    if (empty) {
      mins = maxs = p;
      empty = false;
      return;
    }
    mins = _mm_min_pd(p, mins);
    maxs = _mm_max_pd(p, maxs);
  }
  void Store(xBoundsRect* r) const {
    double lo[2], hi[2];
    _mm_storeu_pd(lo, mins);
    _mm_storeu_pd(hi, maxs);
    *r = xBoundsRect{lo[1], lo[0], hi[1], hi[0]};
  }
  __m128d mins, maxs;
  bool empty;
};
#endif
