// Conversions between the framework's integer rectangle and the rectangle of
// document units, and scaling of a rectangle (the rectangle part of the
// drawing primitives that image code uses).
#pragma once

#include "foundation/Toolbox.h"

// With outward, top and left are rounded down and bottom and right up
// (whole values stay); without it all four are truncated toward zero.
// Values beyond the int range are clamped to it.
void BoundsRectToIntRect(IntRect* out, bool outward, const xBoundsRect& rect);
// The four integers as doubles, in the same order.
void IntRectToBoundsRect(const IntRect& rect, xBoundsRect* out);
// Multiplies all four values; nothing for null.
void ScaleRect(xBoundsRect* rect, double factor);
