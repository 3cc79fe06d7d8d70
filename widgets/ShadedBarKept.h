#pragma once
// Shaded bars (DrawShadedBar) drawn from kept pictures: a bar's ramp is a
// run of one-pixel rows, each filled once, so a picture of it made at the
// device's own pixels and laid one to one gives the bar's pixels. Lists
// draw the same few bars (one per colour set and size) row after row.
#include <functional>

#include "host/Graphics.h"
#include "widgets/KeptPicture.h"
#include "widgets/Appearance.h"

// As DrawShadedBar; bars with edges and plain fills are drawn directly.
void DrawShadedBarKept(host::GraphicsContext* context, const ThemeRGBA* base, int direction, int edges,
                       double startAmount, double endAmount, const host::Rect& rect);

// A row's or cell's background: the bar (edges 0) and then the four cell
// edges StrokeCellEdges strokes inside it (left, top, bottom, right; null
// for none). From a kept picture where the bar is opaque (the edges' partial
// corner pixels then end opaque over it) and on whole units; else drawn.
void DrawShadedBarWithEdgesKept(host::GraphicsContext* context, const ThemeRGBA* base, int direction,
                                double startAmount, double endAmount, const host::Rect& rect, const ThemeRGBA* left,
                                const ThemeRGBA* top, const ThemeRGBA* bottom, const ThemeRGBA* right);

// What a kept picture of DrawShadedBar(base, direction, 0, start, end, rect)
// depends on, added to its key: the colour, direction, amounts and size,
// and the offsets of its whole-unit rows from the bar's start.
void AddShadedBarToKey(PictureKey* key, const ThemeRGBA* base, int direction, double startAmount, double endAmount,
                       const host::Rect& rect);

// The same with more drawn over the bar and its edges by `over`, inside the
// rectangle, depending on nothing but `overKey` and the rectangle's place:
// all from one picture where every pixel of it ends opaque over the opaque
// bar. True when `over` drew on the context itself (its state then as
// `over` leaves it); false when the context keeps the state the edges
// leave.
bool DrawShadedBarWithEdgesKept(host::GraphicsContext* context, const ThemeRGBA* base, int direction,
                                double startAmount, double endAmount, const host::Rect& rect, const ThemeRGBA* left,
                                const ThemeRGBA* top, const ThemeRGBA* bottom, const ThemeRGBA* right,
                                const PictureKey& overKey, const std::function<void(host::GraphicsContext*)>& over);
