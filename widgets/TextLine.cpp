#include "widgets/TextLine.h"

TextLineSize MeasureTextLine(const host::UnicodeString& text, const TextLineStyle& style) {
  host::TextMetrics m;
  if (text.IsEmpty() || !host::MeasureText(text, style.font, 0, host::kTruncateNone, 1, &m)) return {};
  return {m.width, m.height};
}

host::Rect TextLineBox(const host::UnicodeString& text, const TextLineStyle& style, double x, double y, double width) {
  const TextLineSize size = MeasureTextLine(text, style);
  const double w = width > 0 ? width : size.width;
  // Without line-fragment layout the line is drawn from a baseline origin
  // that the font size lifts: its top ends up one size above the point.
  const double top = style.lineFragment ? y + size.height : y + style.font.GetSize();
  return host::Rect{x, top - size.height, w, size.height};
}

void DrawTextLine(host::GraphicsContext* context, const host::UnicodeString& text, const TextLineStyle& style, double x,
                  double y, double width) {
  if (context == nullptr || text.IsEmpty() || !style.font) return;
  // The text hangs from the box's top; its height matters only to a line
  // box resting on the point, its width only to a text aligned in its own
  // width. The labels of the rulers need neither: no measuring pass.
  host::Rect box;
  if (!style.lineFragment && (width > 0 || style.alignment == 0)) {
    const double top = y + style.font.GetSize();
    box = host::Rect{x, top - 1, width > 0 ? width : 0, 1};
  } else {
    box = TextLineBox(text, style, x, y, width);
  }
  const int32_t flush = style.alignment == 1   ? host::kTextFlushCentre
                        : style.alignment == 2 ? host::kTextFlushRight
                                               : host::kTextFlushLeft;
  const int32_t truncation = style.truncation == 1 ? host::kTruncateMiddle : host::kTruncateNone;
  host::DrawText(*context, text, style.font, width > 0 ? width : 0, truncation, 1, box, flush, host::kTextFlushTop,
                 style.colour);
}
