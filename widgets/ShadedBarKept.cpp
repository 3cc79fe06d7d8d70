#include "widgets/ShadedBarKept.h"

#include <cmath>
#include <string>

#include "platform/DrawingPrimitives.h"

namespace {

bool OnWholeUnits(const host::Rect& rect) {
  return rect.x == std::floor(rect.x) && rect.y == std::floor(rect.y) && rect.width == std::floor(rect.width) &&
         rect.height == std::floor(rect.height) && rect.width > 0 && rect.height > 0;
}


void AddColourToKey(PictureKey* key, const ThemeRGBA* colour) {
  if (colour == nullptr) {
    key->Add(-1.0);
    return;
  }
  key->Add(colour->red).Add(colour->green).Add(colour->blue).Add(colour->alpha);
}

KeptPictures& Bars() {
  static KeptPictures bars(256);
  return bars;
}

}  // namespace

// The rows are laid from whole units (truncated toward zero) at the far end
// and the middle: their offsets from the bar's start, which differ on either
// side of zero, make the bar's place part of the key (the picture itself is
// kept per fraction of a device pixel).
void AddShadedBarToKey(PictureKey* key, const ThemeRGBA* base, int direction, double startAmount, double endAmount,
                       const host::Rect& rect) {
  key->Add(base->red).Add(base->green).Add(base->blue).Add(base->alpha).Add(direction);
  key->Add(startAmount).Add(endAmount).Add(rect.width).Add(rect.height);
  key->Add(std::trunc(rect.x + rect.width) - rect.x).Add(std::trunc(rect.x + rect.width / 2) - rect.x);
  key->Add(std::trunc(rect.y + rect.height) - rect.y).Add(std::trunc(rect.y + rect.height / 2) - rect.y);
}

void DrawShadedBarKept(host::GraphicsContext* context, const ThemeRGBA* base, int direction, int edges,
                       double startAmount, double endAmount, const host::Rect& rect) {
  if (context == nullptr || base == nullptr) return;
  // A plain fill is one operation already; the edges' strokes are left to
  // the direct drawing.
  // So is a bar off whole units: its rows would share device pixels.
  if (edges != 0 || (startAmount == 0 && endAmount == 0) || !OnWholeUnits(rect)) {
    DrawShadedBar(context, base, direction, edges, startAmount, endAmount, rect);
    return;
  }
  PictureKey key;
  key.Add(0);  // a bar alone
  AddShadedBarToKey(&key, base, direction, startAmount, endAmount, rect);
  Bars().Draw(context, rect, key, [&](host::GraphicsContext* c) {
    DrawShadedBar(c, base, direction, edges, startAmount, endAmount, rect);
  });
}

void DrawShadedBarWithEdgesKept(host::GraphicsContext* context, const ThemeRGBA* base, int direction,
                                double startAmount, double endAmount, const host::Rect& rect, const ThemeRGBA* left,
                                const ThemeRGBA* top, const ThemeRGBA* bottom, const ThemeRGBA* right) {
  DrawShadedBarWithEdgesKept(context, base, direction, startAmount, endAmount, rect, left, top, bottom, right,
                             PictureKey(), nullptr);
}

bool DrawShadedBarWithEdgesKept(host::GraphicsContext* context, const ThemeRGBA* base, int direction,
                                double startAmount, double endAmount, const host::Rect& rect, const ThemeRGBA* left,
                                const ThemeRGBA* top, const ThemeRGBA* bottom, const ThemeRGBA* right,
                                const PictureKey& overKey, const std::function<void(host::GraphicsContext*)>& over) {
  if (context == nullptr || base == nullptr) return false;
  if (base->alpha != 1 || !OnWholeUnits(rect)) {
    DrawShadedBar(context, base, direction, 0, startAmount, endAmount, rect);
    StrokeCellEdges(left, top, bottom, right, context, false, rect, nullptr);
    if (over) over(context);
    return over != nullptr;
  }
  PictureKey key;
  key.Add(over ? 2 : 1);  // a bar with edges, and more
  AddShadedBarToKey(&key, base, direction, startAmount, endAmount, rect);
  for (const ThemeRGBA* colour : {left, top, bottom, right}) AddColourToKey(&key, colour);
  key.Add(overKey.Bytes().size());
  const std::string& more = overKey.Bytes();
  for (char byte : more) key.Add(byte);
  bool direct = false;
  Bars().Draw(context, rect, key, [&](host::GraphicsContext* c) {
    DrawShadedBar(c, base, direction, 0, startAmount, endAmount, rect);
    StrokeCellEdges(left, top, bottom, right, c, false, rect, nullptr);
    if (over) over(c);
    direct = c == context;
  });
  if (direct && over) return true;
  // The context left as the edges' strokes leave it: a pen of 1 in the last
  // edge's colour.
  context->SetLineWidth(1);
  for (const ThemeRGBA* colour : {right, bottom, top, left}) {
    if (colour == nullptr) continue;
    SetCGStrokeColorRGBA(context, colour);
    break;
  }
  return false;
}
