/*
 * Draws one frame of an eight-spoke ring in a rectangle and gives a pane that steps through the
 * frames. The rectangle and size mode choose a ring, the ring is centred on whole units, and eight
 * strokes fade backwards from the leading spoke. The kept painter reuses a picture when the ring,
 * frame and colour are equal. The pane holds a frame number and a colour choice: Advance moves the
 * number and may ask for a refresh, and DrawContent reads both.
 */
#include "widgets/ChasingArrows.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/DrawingPrimitives.h"
#include "widgets/ControlMetrics.h"
#include "widgets/KeptPicture.h"

SPIRELLE_REGISTER_CLASS(XChasingArrows, XPane)

namespace {

// On a scale of 255, leading spoke first: even that one is partly transparent, 148 / 255 or about
// 0.58.
constexpr double kSpokeOpacity[8] = {148, 122, 113, 85, 75, 56, 36, 16};

}  // namespace

double ChasingArrowsSpokeOpacity(int32_t k) { return (k >= 0 && k < 8) ? kSpokeOpacity[k] / 255.0 : 0; }

// A named size wins even when the rectangle is smaller than it; other modes take the largest fixed
// ring that fits both ways, then a scaled one.
ChasingArrowsRing ChooseChasingArrowsRing(const host::Rect& rect, int32_t sizeMode) {
  const double large = GetChasingArrowsSize(0);
  const double small = GetChasingArrowsSize(1);
  const ChasingArrowsRing largeRing{large, 8.0, 14.0, 3.9};
  const ChasingArrowsRing smallRing{small, 3.5, 6.5, 1.9};
  if (sizeMode == kArrowsSmall) return smallRing;
  if (sizeMode == kArrowsLarge) return largeRing;
  if (large <= rect.width && large <= rect.height) return largeRing;
  if (small <= rect.width && small <= rect.height) return smallRing;
  // A scaled ring of side 8 gets radii 2 and 3 and line width 8 * 0.03125 * 3.9 = 0.975; the width
  // is never below 0.5.
  const double s = std::min(std::trunc(rect.width), std::trunc(rect.height));
  return ChasingArrowsRing{s, s * 0.25, s / 2 - 1, std::max(0.5, s * 0.03125 * 3.9)};
}

void DrawChasingArrows(host::GraphicsContext* context, const host::Rect* rect, int32_t frame, int32_t sizeMode) {
  if (context == nullptr || rect == nullptr) return;
  const ChasingArrowsRing ring = ChooseChasingArrowsRing(*rect, sizeMode);
  const double s = ring.side;
  // Truncation keeps the ring from shifting by part of a unit: side 16 in a rectangle at 10, width
  // 21, gives 12.5 and starts at 12.
  const double ox = std::trunc(rect->x + (rect->width - s) / 2);
  const double oy = std::trunc(rect->y + (rect->height - s) / 2);
  const double cx = ox + s / 2, cy = oy + s / 2;
  context->SaveGState();
  context->SetLineWidth(ring.lineWidth);
  context->SetLineCap(host::LineCap::kRound);
  const double step = 45.0;
  // Frame 0 leads at 90 degrees, the top; frame 1 at 45, one step clockwise. Higher k adds
  // degrees, so the fading spokes trail behind the lead.
  const double lead = 90.0 - double(frame) * step;
  for (int k = 0; k < 8; ++k) {
    const double angle = (lead + k * step) * std::numbers::pi / 180.0;
    // Each spoke is stroked as a path of its own because the alpha applies to a whole stroke.
    context->SetAlpha(ChasingArrowsSpokeOpacity(k));
    context->BeginPath();
    context->MoveTo(cx + ring.inner * std::cos(angle), cy + ring.inner * std::sin(angle));
    context->LineTo(cx + ring.outer * std::cos(angle), cy + ring.outer * std::sin(angle));
    context->StrokePath();
  }
  context->RestoreGState();
}

void DrawChasingArrowsKept(host::GraphicsContext* context, const host::Rect* rect, int32_t frame, int32_t sizeMode,
                           const host::RGBA& colour) {
  if (context == nullptr || rect == nullptr) return;
  // One store serves all callers, so equal keys share a picture whichever rectangle they came
  // from.
  static KeptPictures frames(256);
  context->SetStrokeColor(colour);
  // Spokes of a translucent colour land a picture's pixels a level off
  // where their edges' partial pixels meet; those are drawn each time.
  if (colour.alpha != 1) {
    DrawChasingArrows(context, rect, frame, sizeMode);
    return;
  }
  const ChasingArrowsRing ring = ChooseChasingArrowsRing(*rect, sizeMode);
  // The ring's square starts at whole user units; its picture depends on the
  // ring, the frame (of eight) and the colour only.
  const double ox = std::trunc(rect->x + (rect->width - ring.side) / 2);
  const double oy = std::trunc(rect->y + (rect->height - ring.side) / 2);
  // The margin of line width plus 2 on each side leaves room for round caps and soft edges; at
  // width 3.9 the area is 11.8 larger than the ring.
  const host::Rect area{ox - ring.lineWidth - 2, oy - ring.lineWidth - 2, ring.side + 2 * ring.lineWidth + 4,
                        ring.side + 2 * ring.lineWidth + 4};
  PictureKey key;
  // The size mode is left out because its whole effect is in the four ring measures. Anything new
  // that changes the pixels must join the key.
  key.Add(ring.side).Add(ring.inner).Add(ring.outer).Add(ring.lineWidth).Add(frame);
  key.Add(colour.red).Add(colour.green).Add(colour.blue).Add(colour.alpha);
  frames.Draw(context, area, key, [&](host::GraphicsContext* c) {
    // DrawChasingArrows takes its colour from the context it is given, so it is set on this one
    // too.
    c->SetStrokeColor(colour);
    DrawChasingArrows(c, rect, frame, sizeMode);
  });
}

XChasingArrows::XChasingArrows(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                               int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {}

XChasingArrows::~XChasingArrows() = default;

// Asks for no refresh; the new colour shows at the next drawing.
void XChasingArrows::SetDrawKind(int32_t kind, const ThemeRGBA& colour) {
  itsDrawKind = kind;
  itsCustomColor = colour;
}

void XChasingArrows::Advance(int32_t frame, bool redraw) {
  if (!IsVisible()) return;
  // The number is not wrapped at eight, since the angles repeat by themselves: frame 9 draws as
  // frame 1.
  itsFrameNumber = frame == -1 ? itsFrameNumber + 1 : frame;
  if (redraw) Refresh();
}

ThemeRGBA XChasingArrows::GetSpokeColor() {
  if (itsDrawKind == kArrowsCustom) return itsCustomColor;
  if (itsDrawKind == kArrowsByAppearance && IsDarkAppearance()) return ThemeRGBA{1, 1, 1, 1};
  return ThemeRGBA{0, 0, 0, 1};
}

void XChasingArrows::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  const ThemeRGBA colour = GetSpokeColor();
  SetCGStrokeColorRGBA(c, &colour);
  const host::Rect frame = GetFrameCGRect();
  DrawChasingArrows(c, &frame, itsFrameNumber, kArrowsFit);
  EndDrawing(c);
}
