/*
 * Draws an image well: a framed pane whose look comes either from the appearance module or from
 * colours the owner has set. The setters only store fills and rings; DrawContent reads them on the
 * next draw, so they do not request a redraw themselves. Each draw derives the well rectangle and
 * state first, then picks one of the two looks. DrawWellContent runs last, as the hook for a
 * subclass's picture.
 */
#include "widgets/ImageWell.h"

#include "framework/AppearanceServices.h"
#include "host/Graphics.h"
#include "platform/DrawingPrimitives.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(XThemeImageWell, XPane)

namespace {

// Turning a fill off resets the whole record, so its old colour and amounts are gone and must be
// passed again to turn it back on.
void SetFill(WellFill* fill, const RGBColor16& colour, int32_t on, double startAmount, double endAmount) {
  if (on != 0) {
    fill->on = 1;
    fill->colour = colour;
    fill->startAmount = startAmount;
    fill->endAmount = endAmount;
  } else {
    *fill = WellFill();
  }
}

int32_t SetRing(WellRingColors* ring, const RGBColor16& normal, const RGBColor16& highlighted,
                const RGBColor16& disabled, int32_t on) {
  if (on != 0) {
    *ring = WellRingColors{1, normal, highlighted, disabled};
    return 1;
  }
  *ring = WellRingColors();
  return 0;
}

host::Rect Grown(const host::Rect& r, double d) { return host::Rect{r.x - d, r.y - d, r.width + 2 * d, r.height + 2 * d}; }

// Disabled wins over pressed, and a press shares the highlighted colour.
const RGBColor16& RingColour(const WellRingColors& ring, int32_t state, bool pressed) {
  if (state == kWellDisabled) return ring.disabled;
  if (state == kWellHighlighted || pressed) return ring.highlighted;
  return ring.normal;
}

// The line width is the caller's to set beforehand. Components are scaled so that 65535 becomes
// 1.0, at full opacity.
void StrokeRing(host::GraphicsContext* c, const RGBColor16& colour, const host::Rect& rect) {
  c->SetStrokeColor(host::RGBA{colour.red / 65535.0, colour.green / 65535.0, colour.blue / 65535.0, 1});
  c->StrokeRect(rect);
}

}  // namespace

XThemeImageWell::XThemeImageWell(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                                 int32_t v, int32_t kindFlag, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing), itsKindFlag(kindFlag) {}

XThemeImageWell::~XThemeImageWell() = default;

void XThemeImageWell::SetNormalFillColor(const RGBColor16& colour, int32_t on, double startAmount, double endAmount) {
  SetFill(&itsNormalFill, colour, on, startAmount, endAmount);
}

void XThemeImageWell::SetSelectedFillColor(const RGBColor16& colour, int32_t on, double startAmount,
                                           double endAmount) {
  SetFill(&itsSelectedFill, colour, on, startAmount, endAmount);
}

void XThemeImageWell::SetDisabledFillColor(const RGBColor16& colour, int32_t on, double startAmount,
                                           double endAmount) {
  SetFill(&itsDisabledFill, colour, on, startAmount, endAmount);
}

int32_t XThemeImageWell::SetOuterFrameColors(const RGBColor16& normal, const RGBColor16& highlighted,
                                             const RGBColor16& disabled, int32_t on) {
  return SetRing(&itsOuterRing, normal, highlighted, disabled, on);
}

int32_t XThemeImageWell::SetOutsetFrameColors(const RGBColor16& normal, const RGBColor16& highlighted,
                                              const RGBColor16& disabled, int32_t on) {
  return SetRing(&itsOutsetRing, normal, highlighted, disabled, on);
}

int32_t XThemeImageWell::SetInsetFrameColors(const RGBColor16& normal, const RGBColor16& highlighted,
                                             const RGBColor16& disabled, int32_t on) {
  return SetRing(&itsInsetRing, normal, highlighted, disabled, on);
}

int32_t XThemeImageWell::SetContentColors(const RGBColor16& normal, const RGBColor16& highlighted,
                                          const RGBColor16& disabled, int32_t on) {
  return SetRing(&itsContentColors, normal, highlighted, disabled, on);
}

void XThemeImageWell::DrawWellContent() {}

// The well's own highlight flag is tested first, so a highlighted well reports highlighted even
// when disabled or inactive.
int32_t XThemeImageWell::GetWellState() {
  if (itsWellHighlighted != 0) return kWellHighlighted;
  return IsEnabled() && IsActive() ? kWellNormal : kWellDisabled;
}

// A negative growth insets: with a thickness of 2, a frame 32 wide gives a well 28 wide, starting
// 2 further in.
host::Rect XThemeImageWell::GetWellRect() {
  const double t = GetImageWellThickness();
  return Grown(GetFrameCGRect(), -t);
}

bool XThemeImageWell::GetDrawBounds(IntRect* bounds) {
  if (bounds == nullptr) return false;
  IntRect frame;
  GetFrame(&frame);
  const int32_t t = GetImageWellThickness();
  const IntRect grown{frame.top - t, frame.left - t, frame.bottom + t, frame.right + t};
  ClipToEnclosure(grown, bounds);
  return true;
}

void XThemeImageWell::DrawContent(const IntRect& rect) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  c->SaveGState();
  // An empty rectangle sets no clip, so the whole well is drawn.
  if (rect.bottom > rect.top && rect.right > rect.left) c->ClipToRect(PaneToCocoaRect(rect));
  const host::Rect well = GetWellRect();
  const int32_t state = GetWellState();
  // A press counts only in the normal state, so a disabled well never shows it.
  const bool pressed = state == kWellNormal && IsHighlighted();
  // The normal fill and the outer ring select the custom look. The other fills and rings have no
  // effect while both are off.
  if (itsNormalFill.on == 0 && itsOuterRing.on == 0) {
    AppearanceState look{};
    FillAppearanceStateForPane(&look, this);
    // Set after the general fill-in, so that the well's own state replaces whatever that call
    // stored.
    look.controlState = state;
    DrawImageWellFrame(c, well, &look, &itsFramePicture);
  } else {
    c->SetLineWidth(1);
    // Half a unit in, a line of width 1 lies wholly inside the well's edge. For a well starting at
    // 10 the outer ring covers 10 to 11, the outset ring 9 to 10 and the inset ring 11 to 12.
    const host::Rect d = Grown(well, -0.5);
    if (itsNormalFill.on != 0) {
      // The normal fill stands in when the fill for the current state is off.
      const WellFill* fill = &itsNormalFill;
      if (state == kWellDisabled) {
        if (itsDisabledFill.on != 0) fill = &itsDisabledFill;
      } else if ((state == kWellHighlighted || pressed) && itsSelectedFill.on != 0) {
        fill = &itsSelectedFill;
      }
      DrawBevelFrame(c, fill->colour, 0, 0, fill->startAmount, fill->endAmount, d);
    }
    if (itsOuterRing.on != 0) StrokeRing(c, RingColour(itsOuterRing, state, pressed), d);
    if (itsOutsetRing.on != 0) StrokeRing(c, RingColour(itsOutsetRing, state, pressed), Grown(d, 1));
    if (itsInsetRing.on != 0) StrokeRing(c, RingColour(itsInsetRing, state, pressed), Grown(d, -1));
  }
  c->RestoreGState();
  EndDrawing(c);
  // Called after the drawing has ended and the clip is restored, so an override gets no context
  // from here. It is skipped when no context could be obtained.
  DrawWellContent();
}
