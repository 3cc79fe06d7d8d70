/*
 * Rules ticks and labels along the edges of a scroll pane and keeps rulers, corner boxes and
 * panorama in step as sides, bars and scrolling change. Unit factor times zoom gives pixels per
 * unit, from which a step and then a tick list are computed, and DrawContent paints that list. Two
 * levels of state decide what is visible: the pane's itsRulersOn, and each ruler's own enabled
 * flag, which survives switching the whole set off. While rulers are on, showing or hiding a side
 * sets flags and visibility first, then sizes, then calls AdjustScrollBars and Calibrate, which
 * passes the scroll position to the rulers.
 */
#include "widgets/Rulers.h"

#include <cmath>
#include <numbers>

#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "platform/DrawingPrimitives.h"
#include "widgets/Appearance.h"
#include "widgets/TextLine.h"

SPIRELLE_REGISTER_CLASS(XRuler, CPane)

namespace {

// The ruler's own millimetre, kept as the program has always ruled it.
constexpr double kRulerMillimetre = 2.8347014705;
constexpr double kLabelFontSize = 7.5;
// Index rounding slack: a tick that lies exactly on an end of the ruled
// range must survive the division that finds it.
constexpr double kIndexSlack = 1e-9;

}  // namespace

// Pixels per unit at a zoom of 1. An unknown code yields 1, so the ruler then counts plain pixels.
double RulerUnitFactor(int32_t unitCode) {
  switch (unitCode) {
    case kLengthMillimetre:
      return kRulerMillimetre;
    case kLengthInch:
      return 72.0;
    case kLengthCentimetre:
      return kRulerMillimetre * 10;
    default:
      return 1.0;
  }
}

// Picks the tick spacing for v pixels per unit, aiming at about 3 pixels between ticks. Since
// every tenth tick is labelled, this also sets the spacing of the labels.
RulerTickStep ComputeRulerTickStep(double v) {
  RulerTickStep step;
  if (v > 3) {
    // c is how many 3-pixel gaps fit in one unit, and n is c rounded down to a step that divides a
    // unit neatly. For v = 72, c is 24 and n is 20, so ticks stand 3.6 pixels apart. For v = 28.3,
    // c is 9 and n is 5.
    const auto c = static_cast<int64_t>(v / 3);
    step.perUnit = true;
    step.n = c > 100  ? 100
             : c > 50 ? 50
             : c > 20 ? 20
             : c > 10 ? 10
             : c > 5  ? 5
             : c >= 2 ? 2
                      : int32_t(c);
    if (step.n < 1) step.n = 1;
  } else {
    // Units are too narrow for a tick each, so n now counts units per tick instead of ticks per
    // unit. For v = 0.7, 3 / 0.7 is 4.28, so there is a tick every 4 units, 2.8 pixels apart.
    step.perUnit = false;
    const double n = v > 0 ? std::trunc(3 / v) : 0;
    // A zoom that makes a unit vanishingly small still rules something.
    step.n = (n >= 1 && n < 1e9) ? int32_t(n) : (n >= 1e9 ? 1000000000 : 1);
  }
  return step;
}

// Lists the ticks for a ruler of the given extent, in rising order, with offsets in pixels from
// the start of its frame. The range reaches kRulerOverhang past both ends, matching the background
// that DrawContent fills. The list is emptied first, so it comes back empty whenever nothing can
// be ruled.
void ComputeRulerTicks(double v, int32_t scrollOffset, double zeroPoint, double extent,
                       std::vector<RulerTick>* ticks) {
  ticks->clear();
  // Written as a negation so that a NaN scale is turned away along with zero and negative ones,
  // before v is used as a divisor.
  if (!(v > 0)) return;
  const RulerTickStep step = ComputeRulerTickStep(v);
  // s is the pixel distance from the zero point to the start of the frame. The zero point is in
  // pixels and is not multiplied by v. With a scroll offset of 30 and a zero point of 100, s is
  // -70, and the tick for 0 lands at offset 70.
  const double s = scrollOffset - zeroPoint;
  const double low = (s - kRulerOverhang) / v;
  const double high = (extent + kRulerOverhang + s) / v;
  // Turns the ends of the range from units into tick indexes: multiplied by n when a unit holds n
  // ticks, divided by n when a tick spans n units.
  const double lowIndex = step.perUnit ? low * step.n : low / step.n;
  const double highIndex = step.perUnit ? high * step.n : high / step.n;
  const double first = std::ceil(lowIndex - kIndexSlack);
  const double last = std::floor(highIndex + kIndexSlack);
  // An empty or NaN range leaves no ticks, and neither does one of over a million steps, which
  // keeps the reserve and the loop below bounded.
  if (!(first <= last) || last - first > 1e6) return;
  ticks->reserve(size_t(last - first) + 1);
  for (auto i = int64_t(first); i <= int64_t(last); ++i) {
    RulerTick t;
    t.index = int32_t(i);
    // Multiplying before dividing keeps whole-pixel positions whole.
    const double pixels = step.perUnit ? v * double(i) / step.n : v * double(i) * step.n;
    // At v = 72 with n = 20, index 10 has the value 0.5 and, with s at 0, the offset 36.
    t.value = step.perUnit ? double(i) / step.n : double(i) * step.n;
    // Truncation goes toward zero, so a position of -3.6 becomes -3 and not -4.
    t.offset = int32_t(std::trunc(pixels - s));
    // Lengths follow the index, not the value: every tenth tick crosses the whole ruler and every
    // other fifth one is 7 long. The remainder test also works for negative indexes, left of or
    // below the zero point.
    t.length = (i % 10 == 0) ? kRulerThickness : (i % 5 == 0) ? 7 : 4;
    ticks->push_back(t);
  }
}

XRuler::XRuler(CView* enclosure, CBureaucrat* supervisor, int32_t unitCode, int32_t scrollOffset, int32_t side,
               int32_t width, int32_t height, int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : CPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsBackgroundColor(LightenRGBColor(RGBColor16{0, 0, 0}, 0.95)),
      itsUnit(unitCode),
      itsScrollOffset(scrollOffset),
      itsSide(side) {}

XRuler::~XRuler() = default;

// The code and its factor must change together, because DrawContent scales by the factor alone.
void XRuler::SetUnit(int32_t unitCode) {
  if (unitCode == itsUnit) return;
  itsUnit = unitCode;
  itsUnitFactor = RulerUnitFactor(unitCode);
  Refresh();
}

void XRuler::SetZeroPoint(double zeroPoint) {
  if (zeroPoint == itsZeroPoint) return;
  itsZeroPoint = zeroPoint;
  Refresh();
}

double XRuler::GetZeroPoint() { return itsZeroPoint; }

// Returns early on an unchanged offset, so SyncRulersToScroll can call this at each Calibrate
// without causing needless redraws.
void XRuler::SetScrollOffset(int32_t offset) {
  if (offset == itsScrollOffset) return;
  itsScrollOffset = offset;
  Refresh();
}

void XRuler::SetScale(double zoom) {
  if (zoom == itsZoom) return;
  itsZoom = zoom;
  Refresh();
}

void XRuler::SetRulerStyle(int32_t style) {
  if (style == itsStyle) return;
  itsStyle = style;
  Refresh();
}

// Reports whether this side is enabled, not whether it can be seen: with the pane's rulers
// switched off, a hidden ruler still returns its flag here.
int32_t XRuler::IsRulerShown() { return itsEnabled; }

// Changes the flag without touching visibility. The scroll pane uses it to enable or disable a
// side while all its rulers are off.
void XRuler::SetRulerShownFlag(int32_t shown) { itsEnabled = shown; }

// Clears the flag as well as hiding the view, so a later ShowRulers will not bring this side back.
// Call Hide alone to keep the side enabled.
void XRuler::HideRuler() {
  if (itsEnabled == 0) return;
  SetRulerShownFlag(0);
  Hide();
}

void XRuler::ShowRuler() {
  if (itsEnabled == 1) return;
  SetRulerShownFlag(1);
  Show();
}

// Fills all three colours on either path: the ruler's own set when custom colours are on,
// otherwise shades derived from the theme for the pane's present state.
void XRuler::ChooseColors(ThemeRGBA* background, ThemeRGBA* line, ThemeRGBA* label) {
  if (itsCustomColors != 0) {
    RGBColor16ToRGBA(&itsBackgroundColor, background);
    RGBColor16ToRGBA(&itsLineColor, line);
    RGBColor16ToRGBA(&itsLabelColor, label);
    return;
  }
  AppearanceState state;
  FillAppearanceStateForPane(&state, this);
  ThemeRGBA colour;
  GetThemeColor(kThemeColorTextBackground, &colour, &state);
  FadeColor(background, colour, 0.25);
  GetThemeColor(kThemeColorText, &colour, &state);
  // The disabled or inactive test comes first, so its stronger fade wins over the dark one. The
  // baseline and ticks then share the label's colour.
  const double fade = (!IsEnabled() || !IsActive()) ? 0.75 : IsDarkAppearance() ? 0.5 : 0.25;
  FadeColor(label, colour, fade);
  *line = *label;
}

// Paints background, baseline, ticks and labels in that order, so labels lie on top. The frame is
// y-up here: the bottom ruler touches the ruled area at f.y + f.height, and offsets on the side
// rulers grow upward.
void XRuler::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  const host::Rect f = GetFrameCGRect();
  const bool horizontal = IsHorizontal();
  const double o = kRulerOverhang;
  // The fill runs past both ends along the ruled direction only, so ticks in the overhang still
  // have a background beneath them.
  const host::Rect background = horizontal ? host::Rect{f.x - o, f.y, f.width + 2 * o, f.height}
                                           : host::Rect{f.x, f.y - o, f.width, f.height + 2 * o};
  ThemeRGBA backgroundColour, lineColour, labelColour;
  ChooseColors(&backgroundColour, &lineColour, &labelColour);

  c->SaveGState();
  SetCGFillColorRGBA(c, &backgroundColour);
  c->FillRect(background);
  SetCGStrokeColorRGBA(c, &lineColour);
  c->SetLineWidth(1);
  TextLineStyle labelStyle;
  labelStyle.font = host::Font::System(kLabelFontSize);
  labelStyle.colour = host::RGBA{labelColour.red, labelColour.green, labelColour.blue, labelColour.alpha};

  // The baseline, one pixel inside the edge that touches the ruled area.
  c->BeginPath();
  // The half-pixel shift centres a line of width 1 on a single pixel row or column. Each of the
  // three switches on itsSide leaves a different side to its default: top here, left for the
  // ticks, right for the labels.
  switch (itsSide) {
    case kRulerRight:
      c->MoveTo(f.x + 0.5, f.y - o);
      c->LineTo(f.x + 0.5, f.y + f.height + o);
      break;
    case kRulerLeft:
      c->MoveTo(f.x + f.width - 0.5, f.y - o);
      c->LineTo(f.x + f.width - 0.5, f.y + f.height + o);
      break;
    case kRulerBottom:
      c->MoveTo(f.x - o, f.y + f.height - 0.5);
      c->LineTo(f.x + f.width + o, f.y + f.height - 0.5);
      break;
    default:
      c->MoveTo(f.x - o, f.y + 0.5);
      c->LineTo(f.x + f.width + o, f.y + 0.5);
      break;
  }
  c->StrokePath();

  std::vector<RulerTick> ticks;
  // Vertical rulers are measured by their height, horizontal ones by their width.
  ComputeRulerTicks(itsUnitFactor * itsZoom, itsScrollOffset, itsZeroPoint, horizontal ? f.width : f.height, &ticks);
  // All ticks are gathered into one path and stroked once. They start at the baseline and grow
  // away from the ruled area.
  c->BeginPath();
  for (const RulerTick& t : ticks) {
    const double len = t.length;
    switch (itsSide) {
      case kRulerBottom:
        c->MoveTo(f.x + t.offset + 0.5, f.y + f.height - 0.5);
        c->LineTo(f.x + t.offset + 0.5, f.y + f.height - 0.5 - len);
        break;
      case kRulerTop:
        c->MoveTo(f.x + t.offset + 0.5, f.y + 0.5);
        c->LineTo(f.x + t.offset + 0.5, f.y + 0.5 + len);
        break;
      case kRulerRight:
        c->MoveTo(f.x + 0.5, f.y + t.offset - 0.5);
        c->LineTo(f.x + 0.5 + len, f.y + t.offset - 0.5);
        break;
      default:
        c->MoveTo(f.x + f.width - 0.5, f.y + t.offset - 0.5);
        c->LineTo(f.x + f.width - 0.5 - len, f.y + t.offset - 0.5);
        break;
    }
  }
  c->StrokePath();

  for (const RulerTick& t : ticks) {
    // Must match the tenth-tick rule in ComputeRulerTicks, so that a label stands beside a
    // full-length tick.
    if (t.index % 10 != 0) continue;
    xCFStringHandler text;
    // The sign is dropped, so numbers count upward in both directions from the zero point.
    text.AppendNumber(2, true, std::fabs(t.value));
    // Saved and restored for each label, since the translation and rotation would otherwise add up
    // from one label to the next.
    c->SaveGState();
    switch (itsSide) {
      case kRulerBottom:
        c->TranslateCTM(f.x + t.offset + 2.5, f.y + 6);
        break;
      case kRulerTop:
        c->TranslateCTM(f.x + t.offset + 2.5, f.y + f.height - 6);
        break;
      case kRulerLeft:
        c->TranslateCTM(f.x + 6, f.y + t.offset + 1.5);
        // A quarter turn makes the text read upward along the side rulers.
        c->RotateCTM(std::numbers::pi / 2);
        break;
      default:
        c->TranslateCTM(f.x + f.width - 6, f.y + t.offset + 1.5);
        c->RotateCTM(std::numbers::pi / 2);
        break;
    }
    DrawTextLine(c, text.GetCFString(), labelStyle, 0, 0, 0);
    c->RestoreGState();
  }
  c->RestoreGState();
  EndDrawing(c);
}

// ---------------------------------------------------------------------------
// The ruler scroll pane

SPIRELLE_REGISTER_CLASS(XRulerScrollPane, CScrollPane)

namespace {

// Starts out empty, which means panes are built without corner boxes.
RulerCornerServices gCornerServices;

// The corners at the two ends of each side (top, bottom, left, right) and
// the side whose ruler meets that side there.
struct SideEnds {
  int32_t corner[2];
  int32_t otherSide[2];
};
// Indexed by side code, and otherSide holds side codes too, so the row order and these numbers
// must agree with kTop, kBottom, kLeft and kRight.
constexpr SideEnds kSideEnds[4] = {
    {{kCornerTopLeft, kCornerTopRight}, {2, 3}},
    {{kCornerBottomLeft, kCornerBottomRight}, {2, 3}},
    {{kCornerTopLeft, kCornerBottomLeft}, {0, 1}},
    {{kCornerTopRight, kCornerBottomRight}, {0, 1}},
};

}  // namespace

// Keeps a copy of the struct; null clears the services. Install them before building a pane, since
// corners are made only in its constructor.
void InstallRulerCornerServices(const RulerCornerServices* services) {
  gCornerServices = services != nullptr ? *services : RulerCornerServices{};
}

// Lays out four rulers inside the scroll bars, leaving a t by t square free at each corner. With a
// width of 400, a vertical bar of 15 and t of 20, the horizontal rulers start 20 in and are 345
// wide.
XRulerScrollPane::XRulerScrollPane(CView* enclosure, CBureaucrat* supervisor, int32_t rulersOn, int32_t width,
                                   int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                                   int32_t verticalSizing, bool horizontalBar, bool verticalBar, int32_t barKind,
                                   bool autoHide)
    : CScrollPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing, horizontalBar,
                  verticalBar, kCornerBoxNone, barKind, autoHide),
      itsRulersOn(rulersOn) {
  const int32_t t = kRulerThickness;
  const IntRect f = itsFrame;
  const int32_t w = f.right - f.left, ht = f.bottom - f.top;
  const int32_t hb = GetHorizontalBarThickness(), vb = GetVerticalBarThickness();
  // Rulers and corners are subviews: a failure part way deletes them with
  // the pane.
  itsBottomRuler = new XRuler(this, this, 1, 0, kRulerBottom, w - vb - 2 * t, t, f.left + t, f.bottom - hb - t,
                              kSizeStretches, kSizeFollowsBottom);
  itsTopRuler = new XRuler(this, this, 1, 0, kRulerTop, w - vb - 2 * t, t, f.left + t, f.top, kSizeStretches,
                           kSizeFollowsTop);
  itsRightRuler = new XRuler(this, this, 1, 0, kRulerRight, t, ht - hb - 2 * t, f.right - vb - t, f.top + t,
                             kSizeFollowsRight, kSizeStretches);
  itsLeftRuler = new XRuler(this, this, 1, 0, kRulerLeft, t, ht - hb - 2 * t, f.left, f.top + t, kSizeFollowsLeft,
                            kSizeStretches);
  if (gCornerServices.makeCorner != nullptr) {
    struct Place {
      int32_t h, v, hs, vs;
    };
    // Listed in the order of the corner codes, because the loop below uses its index both as the
    // code and as the place.
    const Place places[4] = {
        {f.left, f.top, kSizeFollowsLeft, kSizeFollowsTop},
        {f.right - vb - t, f.top, kSizeFollowsRight, kSizeFollowsTop},
        {f.left, f.bottom - hb - t, kSizeFollowsLeft, kSizeFollowsBottom},
        {f.right - vb - t, f.bottom - hb - t, kSizeFollowsRight, kSizeFollowsBottom},
    };
    for (int32_t code = 0; code < 4; ++code)
      itsCorners[code] =
          gCornerServices.makeCorner(this, this, code, t, t, places[code].h, places[code].v, places[code].hs,
                                     places[code].vs);
    CopyRulerColorsToCorners();
  }
  if (rulersOn == 0) {
    // Uses Hide and not HideRuler, so the enabled flags stay set and ShowRulers knows which sides
    // to bring back.
    for (XRuler* r : {itsTopRuler, itsBottomRuler, itsLeftRuler, itsRightRuler}) r->Hide();
    // A corner shows only while the rulers are on: left as made, the boxes
    // would cover the panorama's corners until the rulers were first
    // switched on and off again.
    for (int32_t code = 0; code < 4; ++code) HideCorner(code);
  }
}

XRulerScrollPane::~XRulerScrollPane() = default;

// The top ruler serves as the colour source for every corner. Does nothing without an installed
// copier, and skips corners that were not made.
void XRulerScrollPane::CopyRulerColorsToCorners() {
  if (gCornerServices.copyColors == nullptr || itsTopRuler == nullptr) return;
  for (CPane* corner : itsCorners)
    if (corner != nullptr) gCornerServices.copyColors(corner, itsTopRuler);
}

// Any code other than top, bottom or left gives the right ruler.
XRuler* XRulerScrollPane::RulerOf(int32_t side) const {
  switch (side) {
    case kTop: return itsTopRuler;
    case kBottom: return itsBottomRuler;
    case kLeft: return itsLeftRuler;
    default: return itsRightRuler;
  }
}

int32_t XRulerScrollPane::IsSideShown(int32_t side) {
  XRuler* r = RulerOf(side);
  return r != nullptr ? r->IsRulerShown() : 0;
}

// The room a side would take with the rulers on: zero if the side is disabled or has no ruler. It
// does not look at itsRulersOn, so ShowRulers and HideRulers get the same answer whichever way
// that flag stands.
int32_t XRulerScrollPane::SideThickness(int32_t side) {
  XRuler* r = RulerOf(side);
  if (r == nullptr || r->IsRulerShown() == 0) return 0;
  return side == kTop || side == kBottom ? r->GetHeight() : r->GetWidth();
}

// Builds a change that moves one edge inward by amount, or outward if it is negative. An amount of
// 16 gives top = 16 for the top side but bottom = -16 for the bottom, as coordinates run downward
// here.
IntRect XRulerScrollPane::EdgeChange(int32_t side, int32_t amount) {
  IntRect c;
  switch (side) {
    case kTop: c.top = amount; break;
    case kBottom: c.bottom = -amount; break;
    case kLeft: c.left = amount; break;
    default: c.right = -amount; break;
  }
  return c;
}

void XRulerScrollPane::ShowCorner(int32_t code) {
  if (itsCorners[code] != nullptr) itsCorners[code]->Show();
}

void XRulerScrollPane::HideCorner(int32_t code) {
  if (itsCorners[code] != nullptr) itsCorners[code]->Hide();
}

// Takes the enabled rulers off the area left by the base class. It depends on itsRulersOn and the
// side flags, so both must be up to date before anything asks for the interior.
void XRulerScrollPane::GetInterior(IntRect* interior) {
  CScrollPane::GetInterior(interior);
  if (interior == nullptr || itsRulersOn == 0) return;
  if (IsSideShown(kBottom) != 0) interior->bottom -= kRulerThickness;
  if (IsSideShown(kTop) != 0) interior->top += kRulerThickness;
  if (IsSideShown(kLeft) != 0) interior->left += kRulerThickness;
  if (IsSideShown(kRight) != 0) interior->right -= kRulerThickness;
}

void XRulerScrollPane::ChangeSize(const IntRect& change, bool refresh) { CScrollPane::ChangeSize(change, refresh); }

// The base class calibrates first, and then the rulers read the resulting scroll position.
void XRulerScrollPane::Calibrate() {
  if (GetPanorama() == nullptr) return;
  CScrollPane::Calibrate();
  SyncRulersToScroll(0);
}

// Top and bottom rulers follow the horizontal scroll, left and right the vertical one. Disabled
// and hidden rulers are updated too, so they are right when next shown.
void XRulerScrollPane::SyncRulersToScroll(int32_t) {
  CPanorama* panorama = GetPanorama();
  if (panorama == nullptr) return;
  int32_t h = 0, below = 0;
  panorama->GetScrollExtent(&h, &below);
  for (XRuler* r : {itsTopRuler, itsBottomRuler})
    if (r != nullptr) r->SetScrollOffset(h);
  for (XRuler* r : {itsLeftRuler, itsRightRuler})
    if (r != nullptr) r->SetScrollOffset(below);
}

void XRulerScrollPane::SetRulersScale(double zoom) {
  for (XRuler* r : {itsTopRuler, itsBottomRuler, itsLeftRuler, itsRightRuler})
    if (r != nullptr) r->SetScale(zoom);
}

void XRulerScrollPane::SetRulersUnit(int32_t unitCode) {
  for (XRuler* r : {itsTopRuler, itsBottomRuler, itsLeftRuler, itsRightRuler})
    if (r != nullptr) r->SetUnit(unitCode);
}

void XRulerScrollPane::SetRulersZeroPoint(double horizontal, double vertical) {
  for (XRuler* r : {itsTopRuler, itsBottomRuler})
    if (r != nullptr) r->SetZeroPoint(horizontal);
  for (XRuler* r : {itsLeftRuler, itsRightRuler})
    if (r != nullptr) r->SetZeroPoint(vertical);
}

// Either ruler of a pair will do, because SetRulersZeroPoint gives both the same value. An output
// is left untouched if its pair has no ruler.
void XRulerScrollPane::GetRulersZeroPoint(double* horizontal, double* vertical) {
  if (horizontal != nullptr) {
    XRuler* r = itsTopRuler != nullptr ? itsTopRuler : itsBottomRuler;
    if (r != nullptr) *horizontal = r->GetZeroPoint();
  }
  if (vertical != nullptr) {
    XRuler* r = itsLeftRuler != nullptr ? itsLeftRuler : itsRightRuler;
    if (r != nullptr) *vertical = r->GetZeroPoint();
  }
}

void XRulerScrollPane::SetRulersStyle(int32_t horizontal, int32_t vertical) {
  for (XRuler* r : {itsTopRuler, itsBottomRuler})
    if (r != nullptr) r->SetRulerStyle(horizontal);
  for (XRuler* r : {itsLeftRuler, itsRightRuler})
    if (r != nullptr) r->SetRulerStyle(vertical);
}

int32_t XRulerScrollPane::AreRulersShown() { return itsRulersOn; }

// Brings back only the sides whose own flag is set, then shrinks the panorama to make room for
// them.
void XRulerScrollPane::ShowRulers() {
  if (itsRulersOn != 0) return;
  itsRulersOn = 1;
  int32_t thickness[4];
  for (int32_t side = 0; side < 4; ++side) thickness[side] = SideThickness(side);
  for (int32_t side = 0; side < 4; ++side)
    if (IsSideShown(side) != 0) RulerOf(side)->Show();
  // A corner shows where both of its rulers are enabled.
  for (int32_t side : {kTop, kBottom}) {
    if (IsSideShown(side) == 0) continue;
    for (int32_t end = 0; end < 2; ++end)
      if (IsSideShown(kSideEnds[side].otherSide[end]) != 0) ShowCorner(kSideEnds[side].corner[end]);
  }
  if (CPanorama* panorama = GetPanorama(); panorama != nullptr) {
    IntRect change;
    // Left and top move by a positive amount, right and bottom by a negative one, all inward. With
    // only top and left enabled at 16 each, the change is 16, 16, 0, 0.
    SetIntRect(change, thickness[kLeft], thickness[kTop], -thickness[kRight], -thickness[kBottom]);
    panorama->ChangeSize(change, true);
  }
  AdjustScrollBars();
  Calibrate();
}

// The mirror of ShowRulers: the panorama grows by the same thicknesses. The side flags are kept,
// so the next ShowRulers restores the same set.
void XRulerScrollPane::HideRulers() {
  if (itsRulersOn == 0) return;
  itsRulersOn = 0;
  int32_t thickness[4];
  for (int32_t side = 0; side < 4; ++side) thickness[side] = SideThickness(side);
  for (int32_t side = 0; side < 4; ++side)
    if (XRuler* r = RulerOf(side); r != nullptr) r->Hide();
  for (int32_t code = 0; code < 4; ++code) HideCorner(code);
  if (CPanorama* panorama = GetPanorama(); panorama != nullptr) {
    IntRect change;
    SetIntRect(change, -thickness[kLeft], -thickness[kTop], thickness[kRight], thickness[kBottom]);
    panorama->ChangeSize(change, true);
  }
  AdjustScrollBars();
  Calibrate();
}

// Enables one side. The early return matters, because a second call would shrink the crossing
// rulers and the panorama again.
void XRulerScrollPane::ShowSide(int32_t side) {
  XRuler* ruler = RulerOf(side);
  if (ruler == nullptr || ruler->IsRulerShown() == 1) return;
  // Read from the ruler itself, since SideThickness still returns 0 while the side is disabled.
  const int32_t thickness = side == kTop || side == kBottom ? ruler->GetHeight() : ruler->GetWidth();
  const IntRect delta = EdgeChange(side, thickness);
  const SideEnds& ends = kSideEnds[side];
  if (itsRulersOn != 0) {
    ruler->ShowRuler();
    for (int32_t end = 0; end < 2; ++end)
      if (IsSideShown(ends.otherSide[end]) != 0) ShowCorner(ends.corner[end]);
    // The crossing rulers give way by the same edge as the panorama: for the top side, left and
    // right now start lower. They are resized even if disabled, so they fit whenever they are
    // shown.
    for (int32_t end = 0; end < 2; ++end)
      if (XRuler* crossing = RulerOf(ends.otherSide[end]); crossing != nullptr) crossing->ChangeSize(delta, true);
    if (CPanorama* panorama = GetPanorama(); panorama != nullptr) panorama->ChangeSize(delta, true);
    AdjustScrollBars();
    Calibrate();
  } else {
    // With the rulers off, only the flag and the hidden crossing rulers change, without a redraw.
    // The panorama is left alone, because ShowRulers will take this side's thickness from it
    // later.
    ruler->SetRulerShownFlag(1);
    for (int32_t end = 0; end < 2; ++end)
      if (XRuler* crossing = RulerOf(ends.otherSide[end]); crossing != nullptr) crossing->ChangeSize(delta, false);
  }
}

// Undoes ShowSide with a negative amount, so the crossing rulers and the panorama grow back over
// the freed strip.
void XRulerScrollPane::HideSide(int32_t side) {
  XRuler* ruler = RulerOf(side);
  if (ruler == nullptr || ruler->IsRulerShown() == 0) return;
  const int32_t thickness = side == kTop || side == kBottom ? ruler->GetHeight() : ruler->GetWidth();
  const IntRect delta = EdgeChange(side, -thickness);
  const SideEnds& ends = kSideEnds[side];
  if (itsRulersOn != 0) {
    ruler->HideRuler();
    // Both corners go whatever the crossing sides are, as a corner needs both of its rulers.
    for (int32_t end = 0; end < 2; ++end) HideCorner(ends.corner[end]);
    for (int32_t end = 0; end < 2; ++end)
      if (XRuler* crossing = RulerOf(ends.otherSide[end]); crossing != nullptr) crossing->ChangeSize(delta, true);
    if (CPanorama* panorama = GetPanorama(); panorama != nullptr) panorama->ChangeSize(delta, true);
    AdjustScrollBars();
    Calibrate();
  } else {
    ruler->SetRulerShownFlag(0);
    for (int32_t end = 0; end < 2; ++end)
      if (XRuler* crossing = RulerOf(ends.otherSide[end]); crossing != nullptr) crossing->ChangeSize(delta, false);
  }
}

int32_t XRulerScrollPane::IsTopRulerShown() { return IsSideShown(kTop); }
void XRulerScrollPane::ShowTopRuler() { ShowSide(kTop); }
void XRulerScrollPane::HideTopRuler() { HideSide(kTop); }
int32_t XRulerScrollPane::IsBottomRulerShown() { return IsSideShown(kBottom); }
void XRulerScrollPane::ShowBottomRuler() { ShowSide(kBottom); }
void XRulerScrollPane::HideBottomRuler() { HideSide(kBottom); }
int32_t XRulerScrollPane::IsLeftRulerShown() { return IsSideShown(kLeft); }
void XRulerScrollPane::ShowLeftRuler() { ShowSide(kLeft); }
void XRulerScrollPane::HideLeftRuler() { HideSide(kLeft); }
int32_t XRulerScrollPane::IsRightRulerShown() { return IsSideShown(kRight); }
void XRulerScrollPane::ShowRightRuler() { ShowSide(kRight); }
void XRulerScrollPane::HideRightRuler() { HideSide(kRight); }

// True hides the bar. The base class reports whether anything changed, and the rulers move only
// then, since a repeated call would shift them twice.
bool XRulerScrollPane::SetHorizontalBarShown(bool hide) {
  const bool changed = CScrollPane::SetHorizontalBarShown(hide);
  if (!changed) return changed;
  // Positive when hiding: with a bar 15 thick, the bottom ruler and its corners move down 15 and
  // the side rulers lengthen by 15. Showing the bar reverses this.
  const int32_t t = (hide ? 1 : -1) * GetHorizontalBarThickness();
  if (itsBottomRuler != nullptr) itsBottomRuler->Offset(0, t, true);
  for (int32_t code : {kCornerBottomLeft, kCornerBottomRight})
    if (itsCorners[code] != nullptr) itsCorners[code]->Offset(0, t, true);
  IntRect grow;
  grow.bottom = t;
  for (XRuler* r : {itsLeftRuler, itsRightRuler})
    if (r != nullptr) r->ChangeSize(grow, true);
  return changed;
}

// The same scheme sideways: the right ruler and the right-hand corners move, while the top and
// bottom rulers change width at their right edge.
bool XRulerScrollPane::SetVerticalBarShown(bool hide) {
  const bool changed = CScrollPane::SetVerticalBarShown(hide);
  if (!changed) return changed;
  const int32_t t = (hide ? 1 : -1) * GetVerticalBarThickness();
  if (itsRightRuler != nullptr) itsRightRuler->Offset(t, 0, true);
  for (int32_t code : {kCornerTopRight, kCornerBottomRight})
    if (itsCorners[code] != nullptr) itsCorners[code]->Offset(t, 0, true);
  IntRect grow;
  grow.right = t;
  for (XRuler* r : {itsTopRuler, itsBottomRuler})
    if (r != nullptr) r->ChangeSize(grow, true);
  return changed;
}
