#pragma once
// One line of user-interface text drawn at a point, placed the way the
// rulers' labels and the placeholder pane expect: without line-fragment
// layout the point is the text's baseline origin lifted so that the line's
// top lies one font size above it; with line-fragment layout the line's box
// rests on the point. A positive width lays the text out in that width
// (aligned, and shortened in the middle with truncation 1); otherwise the
// text takes its own width.
#include <cstdint>

#include "host/Graphics.h"
#include "host/Text.h"

struct TextLineStyle {
  host::Font font;
  host::RGBA colour{0, 0, 0, 1};
  int32_t alignment = 0;   // 0 left, 1 centre, 2 right
  int32_t truncation = 0;  // 1 in the middle; any other value clips
  bool lineFragment = false;
};

struct TextLineSize {
  double width = 0;
  double height = 0;
};

// Width and height of the text on one line; (0, 0) for an empty text.
TextLineSize MeasureTextLine(const host::UnicodeString& text, const TextLineStyle& style);
// The rectangle (y-up) the text occupies when drawn at (x, y).
host::Rect TextLineBox(const host::UnicodeString& text, const TextLineStyle& style, double x, double y, double width);
void DrawTextLine(host::GraphicsContext* context, const host::UnicodeString& text, const TextLineStyle& style, double x,
                  double y, double width);
