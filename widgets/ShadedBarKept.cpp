#include "widgets/ShadedBarKept.h"

#include <cmath>

#include "widgets/KeptPicture.h"

void DrawShadedBarKept(host::GraphicsContext* context, const ThemeRGBA* base, int direction, int edges,
                       double startAmount, double endAmount, const host::Rect& rect) {
  if (context == nullptr || base == nullptr) return;
  // A plain fill is one operation already; the edges' strokes are left to
  // the direct drawing.
  // So is a bar off whole units: its rows would share device pixels.
  const bool whole = rect.x == std::floor(rect.x) && rect.y == std::floor(rect.y) &&
                     rect.width == std::floor(rect.width) && rect.height == std::floor(rect.height);
  if (edges != 0 || (startAmount == 0 && endAmount == 0) || !whole || rect.width <= 0 || rect.height <= 0) {
    DrawShadedBar(context, base, direction, edges, startAmount, endAmount, rect);
    return;
  }
  static KeptPictures bars(256);
  PictureKey key;
  key.Add(base->red).Add(base->green).Add(base->blue).Add(base->alpha).Add(direction);
  key.Add(startAmount).Add(endAmount).Add(rect.width).Add(rect.height);
  // The rows are laid from whole units (truncated toward zero) at the far
  // end and the middle: their offsets from the bar's start, which differ
  // on either side of zero, make the picture's place part of the key (the
  // picture itself is kept per fraction of a device pixel).
  key.Add(std::trunc(rect.x + rect.width) - rect.x).Add(std::trunc(rect.x + rect.width / 2) - rect.x);
  key.Add(std::trunc(rect.y + rect.height) - rect.y).Add(std::trunc(rect.y + rect.height / 2) - rect.y);
  bars.Draw(context, rect, key, [&](host::GraphicsContext* c) {
    DrawShadedBar(c, base, direction, edges, startAmount, endAmount, rect);
  });
}
