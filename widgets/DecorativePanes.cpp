/*
 * Draws the small passive panes of the interface: gradients, single and shadowed lines, dashed
 * boxes, separators, list-box frames, placards and pictures. Setters store colours and options in
 * fields, some also asking for a refresh, and DrawContent later turns those fields into strokes,
 * fills or calls to the appearance module. Each DrawContent gives up if BeginDrawing returns null
 * and otherwise ends with EndDrawing. Settings such as clip, dash, shadow and line width are made
 * between SaveGState and RestoreGState, so they don't reach later drawing. Only the picture pane
 * handles clicks, passing a double click to its supervisor as a command.
 */
#include "widgets/DecorativePanes.h"

#include <algorithm>
#include <cmath>

#include "foundation/AppCore.h"
#include "framework/EventModifiers.h"
#include "framework/Application.h"
#include "framework/ImageWrappers.h"
#include "platform/DrawingPrimitives.h"
#include "platform/RectConversions.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(XGradientPane, XPane)
SPIRELLE_REGISTER_CLASS(XSimpleCGLine, XPane)
SPIRELLE_REGISTER_CLASS(XShadowedLine, XPane)
SPIRELLE_REGISTER_CLASS(XDottedLineBox, XPane)
SPIRELLE_REGISTER_CLASS(XThemeSeparator, XPane)
SPIRELLE_REGISTER_CLASS(XThemeListBox, XPane)
SPIRELLE_REGISTER_CLASS(XThemePlacard, XPane)
SPIRELLE_REGISTER_CLASS(XPNGPlainPicture, XPane)

namespace {

// Strokes with whatever width, colour, dash and shadow the context has at the time, so callers set
// these first. BeginPath drops any path left over, which would otherwise be stroked again.
void StrokeSegment(host::GraphicsContext* c, double x0, double y0, double x1, double y1) {
  c->BeginPath();
  c->MoveTo(x0, y0);
  c->LineTo(x1, y1);
  c->StrokePath();
}

void SetStroke(host::GraphicsContext* c, const ThemeRGBA& colour) { SetCGStrokeColorRGBA(c, &colour); }

// Maps 0..65535 to 0..1, so 65535 gives exactly 1.0 and 13107 gives 0.2. The result is fully
// opaque, as the 16-bit colour has no alpha.
ThemeRGBA From16(const RGBColor16& c) { return ThemeRGBA{c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, 1}; }

// A null colour clears only its has-flag and leaves the old colour value in place. The flags must
// therefore be tested before a colour is used, as DrawLine does.
void StoreLine(XGradientPane::Line* line, const ThemeRGBA* light, const ThemeRGBA* dark, bool on) {
  line->on = on;
  line->hasLight = light != nullptr;
  if (light != nullptr) line->light = *light;
  line->hasDark = dark != nullptr;
  if (dark != nullptr) line->dark = *dark;
}

}  // namespace

// ---------------------------------------------------------------------------
// Gradient pane

XGradientPane::XGradientPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                             int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {}
XGradientPane::~XGradientPane() = default;

// Off silences the whole pane: DrawContent returns before the fills and also before the frame, top
// and bottom lines.
void XGradientPane::SetDrawsBackground(bool on) { itsDrawsBackground = on ? 1 : 0; }
// Mode 0 puts the band at the smallest y, 1 at the largest y and 2 at both. Without useDark the
// dark mode is stored but the light one serves both appearances.
void XGradientPane::SetBandMode(int32_t light, int32_t dark, bool useDark) {
  itsBandMode[0] = light;
  itsBandMode[1] = dark;
  itsBandModeUseDark = useDark;
}
void XGradientPane::SetShadeStart(bool useDark, double light, double dark) {
  itsShadeStartUseDark = useDark;
  itsShadeStart[0] = light;
  itsShadeStart[1] = dark;
}
void XGradientPane::SetShadeEnd(bool useDark, double light, double dark) {
  itsShadeEndUseDark = useDark;
  itsShadeEnd[0] = light;
  itsShadeEnd[1] = dark;
}
// A null light colour keeps the previous one. A null dark colour also keeps the stored value but
// switches it off, so the light base is then used in dark too.
void XGradientPane::SetBaseColors(const ThemeRGBA* light, const ThemeRGBA* dark) {
  if (light != nullptr) itsBase[0] = *light;
  if (dark != nullptr) itsBase[1] = *dark;
  itsBaseUseDark = dark != nullptr;
  Refresh();
}
// Replaces both colours at once: passing null for one appearance removes the line there, with no
// fallback to the other colour.
void XGradientPane::SetFrameLine(const ThemeRGBA* light, const ThemeRGBA* dark, bool on) {
  StoreLine(&itsFrameLine, light, dark, on);
  Refresh();
}
void XGradientPane::SetBottomLine(const ThemeRGBA* light, const ThemeRGBA* dark, bool on) {
  StoreLine(&itsBottomLine, light, dark, on);
  Refresh();
}
void XGradientPane::SetTopLine(const ThemeRGBA* light, const ThemeRGBA* dark, bool on) {
  StoreLine(&itsTopLine, light, dark, on);
  Refresh();
}
// The value goes to the shaded bar only for fills of direction 0 or 1; DrawContent passes 0 for
// direction 2.
void XGradientPane::SetShadeFlag(int32_t edges) {
  itsEdges = edges;
  Refresh();
}
// A height of -1 means one band over the whole pane. Other heights split the pane into bands and a
// flat rest when it is tall enough.
void XGradientPane::SetBandHeight(int32_t height) {
  itsBandHeight = height;
  Refresh();
}

// Returns how many entries of out are filled, 0 to 3. Mode, start and end each have their own
// use-dark flag, so a dark pane can mix dark and light settings. The fills of one call never
// overlap.
int XGradientPane::CollectFills(bool dark, Fill out[3]) {
  const int32_t mode = itsBandMode[(dark && itsBandModeUseDark) ? 1 : 0];
  const double start = itsShadeStart[(dark && itsShadeStartUseDark) ? 1 : 0];
  const double end = itsShadeEnd[(dark && itsShadeEndUseDark) ? 1 : 0];
  const host::Rect f = GetFrameCGRect();
  const double b = itsBandHeight, h = f.height;
  auto band = [&](int direction, double y, double height) {
    return Fill{direction, start, end, host::Rect{f.x, y, f.width, height}};
  };
  // A flat area carries the start shade at both ends, so the end shade has no part in it.
  auto flat = [&](double y, double height) { return Fill{2, start, start, host::Rect{f.x, y, f.width, height}}; };
  // Here the mode becomes the direction without a check, so an unknown mode still yields one fill.
  // With a real band height the same mode ends in the default case and yields none.
  if (itsBandHeight == -1) {
    out[0] = band(mode, f.y, h);
    return 1;
  }
  switch (mode) {
    case 0:
      // With y 0, height 100 and band height 20, the band covers 0 to 20 and the flat fill 20 to
      // 100. A pane of height 20 or less gets the band alone, squeezed to its height.
      if (h > b) {
        out[0] = band(0, f.y, b);
        out[1] = flat(f.y + b, h - b);
        return 2;
      }
      out[0] = band(0, f.y, h);
      return 1;
    case 1:
      if (h > b) {
        out[0] = band(1, f.y + h - b, b);
        out[1] = flat(f.y, h - b);
        return 2;
      }
      out[0] = band(1, f.y, h);
      return 1;
    case 2:
      // Both bands must fit with space between them. With y 0 and band height 20, a pane 100 high
      // gets bands at 80 to 100 and 0 to 20 and a flat fill from 20 to 80. At height 40 or less, a
      // single direction 2 fill covers everything.
      if (h > 2 * b) {
        out[0] = band(1, f.y + h - b, b);
        out[1] = band(0, f.y, b);
        out[2] = flat(f.y + b, h - 2 * b);
        return 3;
      }
      out[0] = band(2, f.y, h);
      return 1;
    default:
      return 0;
  }
}

void XGradientPane::DrawLine(host::GraphicsContext* c, const Line& line, bool dark, double x0, double y0, double x1,
                             double y1) {
  // The line is skipped when it is off or has no colour for the current appearance.
  if (!line.on) return;
  if (dark ? !line.hasDark : !line.hasLight) return;
  SetStroke(c, dark ? line.dark : line.light);
  StrokeSegment(c, x0, y0, x1, y1);
}

// Paints the background first and the lines after it, since the fills would otherwise cover them.
// The clip to rect limits the painting to the part asked for.
void XGradientPane::DrawContent(const IntRect& rect) {
  if (itsDrawsBackground == 0) return;
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  c->SaveGState();
  c->SetLineWidth(1);
  c->ClipToRect(PaneToCocoaRect(rect));
  const bool dark = IsDarkAppearance();
  const host::Rect frame = GetFrameCGRect();
  // The window background look needs both the style and own control drawing. If either is missing,
  // the pane falls through to the gradient fills.
  if (itsLookStyle == kGradientWindowBackgroundLook && UseOwnControlDrawing()) {
    AppearanceState state{};
    FillAppearanceState(&state, nullptr);
    // Set after FillAppearanceState, so the theme colour follows the same dark test as the lines
    // below.
    state.dark = dark ? 1 : 0;
    ThemeRGBA background;
    GetThemeColor(kThemePaneBackground, &background, &state);
    c->SetFillColor(host::RGBA{background.red, background.green, background.blue, background.alpha});
    c->FillRect(frame);
  } else {
    // The dark base counts only once SetBaseColors has been given one; until then dark panes shade
    // the light base.
    const ThemeRGBA& base = itsBase[(dark && itsBaseUseDark) ? 1 : 0];
    Fill fills[3];
    const int n = CollectFills(dark, fills);
    for (int i = 0; i < n; ++i)
      DrawShadedBar(c, &base, fills[i].direction, fills[i].direction == 2 ? 0 : itsEdges, fills[i].start,
                    fills[i].end, fills[i].rect);
  }
  if (itsFrameLine.on && (dark ? itsFrameLine.hasDark : itsFrameLine.hasLight)) {
    host::Rect r = frame;
    SnapCGRectToPixelCentres(&r, false, false, true);
    SetStroke(c, dark ? itsFrameLine.dark : itsFrameLine.light);
    c->StrokeRect(r);
  }
  // Truncating first and then adding or taking half a unit centres a line of width 1 between whole
  // coordinates. A frame with y 10.7 and height 20.6 becomes 10 and 20, giving lines at 29.5 and
  // 10.5. The ends reach half a unit past the sides, where the clip may cut them.
  const double x0 = std::trunc(frame.x), y0 = std::trunc(frame.y);
  const double w0 = std::trunc(frame.width), h0 = std::trunc(frame.height);
  DrawLine(c, itsBottomLine, dark, x0 - 0.5, y0 + h0 - 0.5, x0 + w0 + 0.5, y0 + h0 - 0.5);
  DrawLine(c, itsTopLine, dark, x0 - 0.5, y0 + 0.5, x0 + w0 + 0.5, y0 + 0.5);
  c->RestoreGState();
  EndDrawing(c);
}

namespace {
// Start and end are the same grey, so band and flat areas share one shade. The dark values of 0
// are stored but unused because the flags are false. SetShadeFlag must come last: it is the only
// call here that refreshes, and the other three merely store. The base colours, lines and band
// height stay as they were.
void ApplyGradientLook(XGradientPane* pane, double grey) {
  if (pane == nullptr) return;
  pane->SetShadeStart(false, grey, 0);
  pane->SetShadeEnd(false, grey, 0);
  pane->SetBandMode(0, 0, false);
  pane->SetShadeFlag(0);
}
}  // namespace

void ApplyGradientPaneLook(XGradientPane* pane) { ApplyGradientLook(pane, GetLightModeGray93()); }
void ApplyGradientPaneLookAlt(XGradientPane* pane) { ApplyGradientLook(pane, GetLightModeGray90()); }

// ---------------------------------------------------------------------------
// Simple line

XSimpleCGLine::XSimpleCGLine(int32_t vertical, CView* enclosure, CBureaucrat* supervisor, int32_t width,
                             int32_t height, int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing), itsVertical(vertical) {}
XSimpleCGLine::~XSimpleCGLine() = default;

// The result differs from a newly built line, whose light colour is lightened by 0.5159; here it
// is plain black. Dash and direction are kept, and the caller has to refresh.
void XSimpleCGLine::ResetLine() {
  itsIgnoreDark = 0;
  itsLightColor = ThemeRGBA{0, 0, 0, 1};
  itsDarkColor = ThemeRGBA{1, 1, 1, 1};
  itsLightLighten = itsLightDarken = itsLightFade = 0;
  itsDarkLighten = itsDarkDarken = itsDarkFade = 0;
}

void XSimpleCGLine::SetGreyLine() {
  // Needed first, because any lightening or darkening left from before would still be applied
  // ahead of the fade.
  ResetLine();
  itsLightFade = 0.75;
  itsDarkFade = 0.9;
}

// Lighten, darken and fade run in that order, each on the result of the one before. An amount of 0
// or less is skipped and one above 1 counts as 1. A nonzero itsIgnoreDark selects the light set in
// both appearances.
ThemeRGBA XSimpleCGLine::LineColor() {
  const bool dark = itsIgnoreDark == 0 && IsDarkAppearance();
  ThemeRGBA colour = dark ? itsDarkColor : itsLightColor;
  const double lighten = dark ? itsDarkLighten : itsLightLighten;
  const double darken = dark ? itsDarkDarken : itsLightDarken;
  const double fade = dark ? itsDarkFade : itsLightFade;
  if (lighten > 0) LightenColor(&colour, colour, std::min(lighten, 1.0));
  if (darken > 0) DarkenColor(&colour, colour, std::min(darken, 1.0));
  if (fade > 0) FadeColor(&colour, colour, std::min(fade, 1.0));
  return colour;
}

void XSimpleCGLine::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  const ThemeRGBA colour = LineColor();
  c->SaveGState();
  c->SetLineWidth(1);
  SetStroke(c, colour);
  // Only the value 1 gives dashes; other nonzero values draw a solid line.
  if (itsDashed == 1) {
    const double dash[2] = {2, 2};
    c->SetLineDash(0.5, dash, 2);
  }
  const host::Rect f = GetFrameCGRect();
  // A vertical line runs along the left edge and a horizontal one along the largest y, whatever
  // the pane's thickness. The half unit keeps the stroke of width 1 inside the frame: with y 0 and
  // height 5, the horizontal line is centred at 4.5 and covers 4 to 5.
  if (itsVertical != 0)
    StrokeSegment(c, f.x + 0.5, f.y + f.height - 0.5, f.x + 0.5, f.y + 0.5);
  else
    StrokeSegment(c, f.x + 0.5, f.y + f.height - 0.5, f.x + f.width - 0.5, f.y + f.height - 0.5);
  c->RestoreGState();
  EndDrawing(c);
}

// ---------------------------------------------------------------------------
// Shadowed line

XShadowedLine::XShadowedLine(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                             int32_t offset, int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing), itsOffset(offset) {}
XShadowedLine::~XShadowedLine() = default;

void XShadowedLine::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  c->SaveGState();
  // A real blurred shadow below the thick line, which mostly lies above the
  // pane and is clipped away.
  c->SetShadow(0, -1, 3);
  c->SetLineWidth(6);
  c->SetStrokeColor(host::RGBA{0.5, 0.5, 0.5, IsDarkAppearance() ? 0.5 : 0.6});
  const host::Rect f = GetFrameCGRect();
  // The stroke is 6 thick, so it reaches 3 below this centre. With y 0, height 10 and offset 0,
  // the centre is 12 and the stroke covers 9 to 15, leaving only its lowest unit within the frame.
  // A larger offset moves the line down into the pane.
  const double y = f.y + f.height + 2 - itsOffset;
  StrokeSegment(c, f.x, y, f.x + f.width, y);
  c->RestoreGState();
  EndDrawing(c);
}

// ---------------------------------------------------------------------------
// Dotted line box

XDottedLineBox::XDottedLineBox(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                               int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {}
XDottedLineBox::~XDottedLineBox() = default;

void XDottedLineBox::SetSides(bool top, bool bottom, bool left, bool right) {
  // Compared before the fields are overwritten, so that setting the same sides again causes no
  // repaint.
  const bool changed = int32_t(top) != itsTop || int32_t(bottom) != itsBottom || int32_t(left) != itsLeft ||
                       int32_t(right) != itsRight;
  itsTop = top;
  itsBottom = bottom;
  itsLeft = left;
  itsRight = right;
  if (changed) Refresh();
}

void XDottedLineBox::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  host::Rect r = GetFrameCGRect();
  SnapCGRectToPixelCentres(&r, false, false, false);
  // The upper side is drawn at r.y + r.height, so this brings it one unit inwards. A snapped rect
  // with y 0.5 and height 10 gives sides at 9.5 and 0.5. The right side subtracts its own 1
  // further down.
  r.height -= 1;
  const bool dark = IsDarkAppearance();
  const double alpha = dark ? 0.3 : 0.87;
  c->SaveGState();
  if (itsDashed != 0) {
    const double dash[2] = {6, 4};
    c->SetLineDash(1, dash, 2);
  }
  c->SetLineWidth(1);
  // Draws one side if its flag is set, choosing the grey by appearance. The alpha is shared by all
  // four sides.
  auto side = [&](int32_t on, const double grey[2], double x0, double y0, double x1, double y1) {
    if (on == 0) return;
    const double level = grey[dark ? 1 : 0];
    c->SetStrokeColor(host::RGBA{level, level, level, alpha});
    StrokeSegment(c, x0, y0, x1, y1);
  };
  // The horizontal sides stop short of the vertical ones. With x 0.5 and width 20 they run from 1
  // to 19, while the vertical strokes cover 0 to 1 and 19 to 20. The strokes are translucent, so
  // an overlap would show as a denser corner.
  side(itsTop, itsTopGrey, r.x + 0.5, r.y + r.height, r.x + r.width - 1.5, r.y + r.height);
  side(itsLeft, itsLeftGrey, r.x, r.y + r.height, r.x, r.y);
  side(itsBottom, itsBottomGrey, r.x + 0.5, r.y, r.x + r.width - 1.5, r.y);
  side(itsRight, itsRightGrey, r.x + r.width - 1, r.y + r.height, r.x + r.width - 1, r.y);
  c->RestoreGState();
  EndDrawing(c);
}

// ---------------------------------------------------------------------------
// Theme separator

XThemeSeparator::XThemeSeparator(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                                 int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {}
XThemeSeparator::~XThemeSeparator() = default;

// Turning this off zeroes the three colours and returns the first line to the theme colour.
// Nothing is refreshed here.
void XThemeSeparator::SetFirstLineColors(const RGBColor16& normal, const RGBColor16& pressed,
                                         const RGBColor16& inactive, bool on) {
  itsFirstCustom = on ? 1 : 0;
  const RGBColor16 zero{0, 0, 0};
  itsFirst[0] = on ? normal : zero;
  itsFirst[1] = on ? pressed : zero;
  itsFirst[2] = on ? inactive : zero;
}

// The second line appears only while the first has custom colours, because DrawContent looks at
// itsSecondOn in that branch alone.
void XThemeSeparator::SetSecondLineColors(const RGBColor16& normal, const RGBColor16& pressed,
                                          const RGBColor16& inactive, bool on) {
  itsSecondOn = on ? 1 : 0;
  const RGBColor16 zero{0, 0, 0};
  itsSecond[0] = on ? normal : zero;
  itsSecond[1] = on ? pressed : zero;
  itsSecond[2] = on ? inactive : zero;
}

int32_t XThemeSeparator::SeparatorState() {
  // Tested before the highlight, so a disabled or inactive separator never reports itself as
  // pressed.
  if (!IsEnabled() || !IsActive()) return 0;
  return IsHighlighted() ? 2 : 1;
}

void XThemeSeparator::DrawContent(const IntRect& rect) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  const int32_t state = SeparatorState();
  c->SaveGState();
  c->ClipToRect(PaneToCocoaRect(rect));
  const host::Rect f = GetFrameCGRect();
  // The direction comes from the shape of the frame; a square counts as vertical.
  const bool vertical = f.width <= f.height;
  // The inset is measured from the largest x for a vertical line and from the largest y for a
  // horizontal one.
  auto line = [&](double inset) {
    if (vertical)
      StrokeSegment(c, f.x + f.width - inset, f.y, f.x + f.width - inset, f.y + f.height);
    else
      StrokeSegment(c, f.x, f.y + f.height - inset, f.x + f.width, f.y + f.height - inset);
  };
  // The colour arrays are ordered normal, pressed, inactive, unlike the state numbers: state 0
  // reads entry 2, state 1 entry 0 and state 2 entry 1.
  const int index = state == 0 ? 2 : (state == 2 ? 1 : 0);
  if (itsFirstCustom == 0) {
    AppearanceState look{};
    FillAppearanceStateForPane(&look, this);
    // Must follow the fill call so that the separator's own state is the one used to look up the
    // colour.
    look.controlState = state;
    ThemeRGBA colour;
    GetThemeColor(500, &colour, &look);
    c->SetLineWidth(1);
    SetStroke(c, colour);
    line(1.5);
  } else {
    // A custom first line standing alone is drawn at half the width.
    c->SetLineWidth(itsSecondOn != 0 ? 1 : 0.5);
    SetStroke(c, From16(itsFirst[index]));
    line(1.5);
    if (itsSecondOn != 0) {
      c->SetLineWidth(1);
      SetStroke(c, From16(itsSecond[index]));
      // The second line lies right beside the first, on the side of larger x when vertical and of
      // smaller y when horizontal. In a frame at 0 that is 10 across, the first line is at 8.5 and
      // the second at 9.5 when vertical, or at 7.5 when horizontal.
      if (vertical)
        line(0.5);
      else
        line(2.5);
    }
  }
  c->RestoreGState();
  EndDrawing(c);
}

// ---------------------------------------------------------------------------
// Theme list box

XThemeListBox::XThemeListBox(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                             int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {}
XThemeListBox::~XThemeListBox() = default;

void XThemeListBox::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  host::Rect r = GetFrameCGRect();
  OutsetCGRect(&r, -1);
  AppearanceState state{};
  FillAppearanceStateForPane(&state, this);
  c->SaveGState();
  // The box is drawn one unit inside the frame, and the clip reaches 5 beyond the box, thus 4
  // beyond the frame. A clip at the frame itself would cut off the focus ring.
  host::Rect clip = r;
  OutsetCGRect(&clip, 5);
  c->ClipToRect(clip);
  const bool active = IsEnabled() && IsActive();
  state.controlState = active ? 1 : 0;
  // Both settings draw the list-box frame of the appearance module: there
  // is no other platform frame here.
  DrawListBoxFrame(c, r, &state);
  // The ring needs an enabled, active pane in the command chain with the ring switched on. It is
  // drawn after the box frame, and itsFocusRingDrawn records the outcome of the latest drawing.
  if (active && IsInCommandChain() && itsFocusRingEnabled != 0) {
    DrawFocusRing(c, r, &state);
    itsFocusRingDrawn = 1;
  } else {
    itsFocusRingDrawn = 0;
  }
  c->RestoreGState();
  EndDrawing(c);
}

IntRect XThemeListBox::UnclippedDrawBounds() {
  IntRect r;
  GetFrame(&r);
  // The margins make room for what is drawn outside the frame. A frame with left 10, top 10, right
  // 110 and bottom 60 becomes 4, 5, 116, 66 in this branch and 5, 5, 115, 65 in the other. Only
  // the top margin is 5 in both.
  if (gSystemVersion > 0) {
    r.left -= 6;
    r.right += 6;
    r.bottom += 6;
    r.top -= 5;
  } else {
    r.left -= 5;
    r.right += 5;
    r.bottom += 5;
    r.top -= 5;
  }
  return r;
}

// Fails only for a null pointer; the caller otherwise gets true along with whatever
// ClipToEnclosure stored.
bool XThemeListBox::GetDrawBounds(IntRect* bounds) {
  if (bounds == nullptr) return false;
  ClipToEnclosure(UnclippedDrawBounds(), bounds);
  return true;
}

// Every notice repaints a pane that is on screen, whatever its code, after the base class has
// handled it.
void XThemeListBox::Notify(CBureaucrat* sender, NoticeCode code, intptr_t value1, intptr_t value2,
                           intptr_t value3) {
  XPane::Notify(sender, code, value1, value2, value3);
  if (IsShownOnScreen()) Refresh();
}

// ---------------------------------------------------------------------------
// Placard

XThemePlacard::XThemePlacard(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                             int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {}
XThemePlacard::~XThemePlacard() = default;

void XThemePlacard::DrawContent(const IntRect& rect) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  c->SaveGState();
  c->ClipToRect(PaneToCocoaRect(rect));
  AppearanceState state{};
  FillAppearanceStateForPane(&state, this);
  // Overrides the control state from the fill call, leaving the placard just two states: 1 when
  // enabled and active, 0 otherwise.
  state.controlState = IsEnabledAndActive() ? 1 : 0;
  DrawPlacard(c, GetFrameCGRect(), &state);
  c->RestoreGState();
  EndDrawing(c);
}

// ---------------------------------------------------------------------------
// Plain picture

XPNGPlainPicture::XPNGPlainPicture(XCGNSImage* image, CView* enclosure, CBureaucrat* supervisor, int32_t width,
                                   int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                                   int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing), itsImage(image) {}
XPNGPlainPicture::~XPNGPlainPicture() = default;

// The pane keeps a bare pointer and never deletes it, neither here nor in the destructor. The
// image must stay alive while the pane may draw it. A new image shows at the next drawing, as no
// refresh is requested.
void XPNGPlainPicture::SetImage(XCGNSImage* image) { itsImage = image; }

void XPNGPlainPicture::DrawContent(const IntRect&) {
  if (itsImage == nullptr) return;
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  ThemeColorTable table;
  BuildThemeColors(&table, nullptr);
  xImageAppearance appearance;
  // A backing scale of 0 or less is replaced by 1, so the image is never asked to draw at a zero
  // or negative scale.
  appearance.scale = table.backingScale > 0 ? table.backingScale : 1;
  appearance.dark = table.dark != 0;
  itsImage->DrawWithOptions(&appearance, c, 3, 0, 1, GetFrameCGRect());
  EndDrawing(c);
}

// Missing modifiers count as a single click, which never sends the command.
void XPNGPlainPicture::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  DoClick(point, modifiers != nullptr ? modifiers->clickCount : 1);
}

void XPNGPlainPicture::DoClick(const IntPoint&, int32_t clickCount) {
  // A command number of 0 means that no double-click command is set, and the click is then
  // ignored.
  if (itsDoubleClickCommand == 0 || !IsActive() || !IsEnabled()) return;
  if (gApplication != nullptr) gApplication->SetMouseTracking(true);
  // Counts above 2 qualify too, so a call with click count 3 sends the command again. The command
  // runs while mouse tracking is set, and tracking is cleared only after DoCommand returns.
  if (clickCount >= 2) {
    if (CBureaucrat* supervisor = GetSupervisor(); supervisor != nullptr) supervisor->DoCommand(itsDoubleClickCommand);
  }
  if (gApplication != nullptr) gApplication->SetMouseTracking(false);
}
