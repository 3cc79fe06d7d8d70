// Rectangle arithmetic of the drawing layer: conversions between the
// framework's integer rectangle, the four-double bounds rectangle and the
// drawing rectangle (host::Rect, origin and size), pixel snapping for crisp
// one-pixel strokes, and the tests and set operations every pane uses.
//
// Emptiness modes of the bounds-rectangle tests: 0 = a rectangle of zero
// width or height still counts as present; 1 = it needs a non-zero width
// and a non-zero height; 2 = a non-zero width or a non-zero height; any
// other value acts as 0. Four -999 values mean no rectangle in every mode.
// The geometry kernel keeps its own emptiness test under the same names
// (mode 0 only, which agrees); the drawing layer's, with all three modes,
// are in the namespace drawing.
#pragma once

#include <cstdint>

#include "foundation/Toolbox.h"
#include "host/Graphics.h"

// With outward, top and left are rounded down and bottom and right up
// (whole values stay); without it all four are truncated toward zero.
// Values beyond the int range are clamped to it.
void BoundsRectToIntRect(IntRect* out, bool outward, const xBoundsRect& rect);
// The four integers as doubles, in the same order.
void IntRectToBoundsRect(const IntRect& rect, xBoundsRect* out);
// Multiplies all four values; nothing for null.
void ScaleRect(xBoundsRect* rect, double factor);
void ScaleRect(host::Rect* rect, double factor);

// {left, bottom, right - left, top - bottom}: an ordinary integer rectangle
// (top < bottom) gives a negative height, which covers the same area.
void IntRectToCGRect(const IntRect& rect, host::Rect* out);
// {x = left, y = bottom, width = right - left, height = top - bottom}.
void MakeCGRectFromEdges(host::Rect* out, double left, double top, double right, double bottom);
// Stores {top, left, bottom, right}.
void SetRectFromSwappedPairs(xBoundsRect* out, double left, double top, double right, double bottom);
// Origin += (dx, dy), size -= (2 dx, 2 dy).
void InsetCGRect(host::Rect* rect, double dx, double dy);
// Origin -= (d, d), size += (2 d, 2 d).
void OutsetCGRect(host::Rect* rect, double d);
// Halves the three values; nothing unless all three are given.
void HalveThreeValues(double* a, double* b, double* c);

// Outward: the origin rounded down, the size grown by what the origin moved
// and rounded away from zero (the result encloses the rectangle); otherwise
// all four values truncated toward zero.
void MakeCGRectIntegral(host::Rect* rect, bool outward);
// MakeCGRectIntegral, then the origin moved by -0.5 (towardOutside) or +0.5,
// and with adjustSize the size grown or shrunk by 1: a one-pixel stroke of
// the result lies on pixel centres just outside (or inside).
void SnapCGRectToPixelCentres(host::Rect* rect, bool outward, bool towardOutside, bool adjustSize);
// The same with 0.25 and 0.5, for half-pixel lines at double resolution.
void SnapCGRectToHalfPixelCentres(host::Rect* rect, bool outward, bool towardOutside, bool adjustSize);

namespace drawing {

bool IsBoundsRectEmpty(const xBoundsRect* rect, int mode);
// When a (then b) is empty, result receives it and the answer is false;
// otherwise the intersection, and whether it is not empty.
bool IntersectBoundsRects(const xBoundsRect* a, const xBoundsRect* b, xBoundsRect* result, int mode);
// An empty a gives b, an empty b gives a; nothing unless all three are given.
void UnionBoundsRects(const xBoundsRect* a, const xBoundsRect* b, xBoundsRect* result, int mode);
// Inside on all four sides (touching allowed); with mode 0 a rectangle equal
// to the outer one does not count. False when either is missing or empty.
bool IsBoundsRectInside(const xBoundsRect* inner, const xBoundsRect* outer, int mode);

}  // namespace drawing

// Exact equality of the four values; both must be given.
bool AreRectsEqual(const xBoundsRect* a, const xBoundsRect* b);
bool AreRectsEqual(const host::Rect* a, const host::Rect* b);
// A rectangle of non-positive width or height (a, then b) is the result and
// the answer false; otherwise the intersection and whether it has area.
bool IntersectCGRects(const host::Rect* a, const host::Rect* b, host::Rect* result);
// True for null, width <= 0 or height <= 0.
bool IsCGRectEmpty(const host::Rect* rect);
// Exact equality; true when either is null.
bool AreCGRectsEqual(const host::Rect* a, const host::Rect* b);
// Edges included; false when either is null.
bool IsPointInCGRect(const host::Point* point, const host::Rect* rect);

// Writes the font id into the slot when the slot is given and store is set.
void SetThemeFontNumber(int16_t* slot, int fontId, bool store);
