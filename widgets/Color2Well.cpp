/*
 * Draws a well with two paints and sends presses, double clicks, drags and drops to one of them,
 * chosen by the mode and by where the point falls. A press runs through BeginTracking,
 * ContinueTracking and EndTracking, and drag updates run through TrackDropHighlight; both store a
 * part code with SetCode, which DrawWellContent turns into darkening and rings. For a drop,
 * CanAcceptPaintDrop answers for the whole well before AcceptPaintDrop settles on the part under
 * the point. The first paint and its shading cache belong to the base class, the second paint and
 * its cache to this one.
 */
#include "widgets/Color2Well.h"

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "framework/AppearanceServices.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "host/Graphics.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(XColor2Well, XColorWell)

namespace {

enum : int32_t { kModeNone = 0, kModeFirst = 1, kModeSecond = 2, kModeBoth = 3 };
// The first three values are also what PartAt returns, so a hit result can be stored as the
// pressed state without translation.
enum : int32_t { kNoPart = 0, kFirstPart = 1, kSecondPart = 2, kDropOnFirst = 3, kDropOnSecond = 4 };

host::RGBA ToRGBA(const ThemeRGBA& c) { return host::RGBA{c.red, c.green, c.blue, c.alpha}; }

host::Rect Inset(const host::Rect& r, double dx, double dy) {
  return host::Rect{r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy};
}

// Right and bottom edges are excluded, so two rectangles that share an edge never both claim a
// point on it.
bool Inside(const IntPoint& p, const IntRect& r) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

// The saved state keeps the dash pattern from leaking into later strokes, such as the drop rings.
void StrokeBorder(host::GraphicsContext* c, const ThemeRGBA& colour, const host::Rect& rect, bool dashed) {
  static const double kDash[2] = {3, 3};
  c->SaveGState();
  if (dashed) c->SetLineDash(0, kDash, 2);
  c->SetLineWidth(1);
  c->SetStrokeColor(ToRGBA(colour));
  c->StrokeRect(rect);
  c->RestoreGState();
}

// A two-unit line centred half a unit inside rect reaches 1.5 units inwards and 0.5 outwards.
// There is no state save here, so the width is put back to 1 by hand.
void Ring(host::GraphicsContext* c, const ThemeRGBA& colour, const host::Rect& rect) {
  c->SetLineWidth(2);
  c->SetStrokeColor(ToRGBA(colour));
  c->StrokeRect(Inset(rect, 0.5, 0.5));
  c->SetLineWidth(1);
}

}  // namespace

// The final 1 asks the base class for its extra drag options. The mode starts at 0 and both parts
// start switched off, so an owner has to call SetTwoPaintMode and SetPartsEnabled before the well
// shows a paint and takes drops.
XColor2Well::XColor2Well(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                         int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XColorWell(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing, 1) {
  itsSecondPaint = new xGradient_or_xColor;
  itsSecondPaint->SetStandardColor(kPresetCMYKPaperWhite);
}

XColor2Well::~XColor2Well() {
  // The base destructor clears the first paint's cache and deletes that paint; only the second
  // pair is released here.
  ClearShadingCache(&itsSecondShading);
  delete itsSecondPaint;
}

// ---------------------------------------------------------------------------
// Settings and the second paint

void XColor2Well::SetPartsEnabled(int32_t first, int32_t second) {
  itsFirstEnabled = first;
  itsSecondEnabled = second;
  Refresh();
}

// The enabled state follows the mode: a change to any mode but 0 enables the well, even if a
// caller had disabled it. Setting the current mode again returns early and leaves the enabled
// state alone.
void XColor2Well::SetTwoPaintMode(int32_t mode) {
  if (mode == itsMode) return;
  itsMode = mode;
  SetEnabled(mode != kModeNone);
  Refresh();
}

bool XColor2Well::IsSecondColor() const { return itsSecondPaint->itsColor != nullptr; }

// Unlike the first paint's SetColor, this makes no comparison with the held colour, so an equal
// colour also causes a redraw. In gradient mode the colour goes in through ResetGradient instead
// of replacing the paint with a plain colour.
void XColor2Well::SetSecondColor(const xColorObj* colour) {
  if (colour == nullptr) return;
  if (itsGradientMode != 0)
    itsSecondPaint->ResetGradient(colour, false);
  else
    itsSecondPaint->SetColor(colour);
  Refresh();
}

void XColor2Well::GetSecondColor(xColorObj* out) const {
  if (out != nullptr) itsSecondPaint->CopyColorTo(out);
}

bool XColor2Well::IsSecondGradient() const { return itsSecondPaint->itsGradient != nullptr; }

void XColor2Well::SetSecondGradient(const xGradientObj* gradient) {
  itsSecondPaint->SetGradient(gradient);
  Refresh();
}

void XColor2Well::GetSecondGradient(xGradientObj* out) const {
  if (out != nullptr) itsSecondPaint->CopyGradientTo(out);
}

// A colour wins over a gradient, and a paint with neither leaves the second paint as it was.
void XColor2Well::SetSecondPaint(const xGradient_or_xColor* paint) {
  if (paint == nullptr) return;
  if (paint->itsColor != nullptr)
    SetSecondColor(paint->itsColor);
  else if (paint->itsGradient != nullptr)
    SetSecondGradient(paint->itsGradient);
}

// False means that out is null or already equals the second paint; in both cases nothing is
// written.
bool XColor2Well::GetSecondPaint(xGradient_or_xColor* out) const {
  if (out == nullptr || out->IsEqual(itsSecondPaint, false)) return false;
  out->CopyFrom(itsSecondPaint, false);
  return true;
}

// ---------------------------------------------------------------------------
// Parts

IntRect XColor2Well::SecondPartRect(const IntRect& well) const {
  // Callers check the mode first: in mode 2 the whole well is the second part, yet this would
  // still return the inner rectangle.
  IntRect s = well;
  if (itsMode == kModeBoth && itsStacked != 0) {
    // Only the top edge moves, without an inset, so the two halves cover the whole well. For a
    // well from 0 to 21 the split is at 10: v = 9 is the first part and v = 10 the second.
    s.top = (well.top + well.bottom) / 2;
    return s;
  }
  const int32_t inset = GetWellContentInset();
  s.top += inset;
  s.left += inset;
  s.bottom -= inset;
  s.right -= inset;
  // A quarter is cut from each side, leaving the middle half. A content area of 40 by 20 gives dx
  // = 10 and dy = 5, so a centred part of 20 by 10.
  const int32_t dx = (s.right - s.left) / 4, dy = (s.bottom - s.top) / 4;
  s.left += dx;
  s.right -= dx;
  s.top += dy;
  s.bottom -= dy;
  return s;
}

// The second part lies within the well, so it has to be tested before the first is assumed. In
// mode 0 a point inside still yields the first part; CanTrackMouse keeps presses out of that case.
int32_t XColor2Well::PartAt(const IntPoint& point, const IntRect& well) const {
  if (!Inside(point, well)) return kNoPart;
  if (itsMode == kModeSecond) return kSecondPart;
  if (itsMode == kModeBoth && Inside(point, SecondPartRect(well))) return kSecondPart;
  return kFirstPart;
}

// Tracking and drag updates call this on each move, so the redraw is limited to real changes of
// the code.
void XColor2Well::SetCode(int32_t code) {
  if (itsHighlighted == code) return;
  itsHighlighted = code;
  Refresh();
}

// ---------------------------------------------------------------------------
// Drawing

void XColor2Well::DrawWellContent() {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  ThemeColorTable table{};
  BuildThemeColors(&table, &look);
  const bool dark = table.dark != 0;
  const bool live = IsEnabled() && IsActive();
  // Used by the single-paint modes, where a press and a drop highlight darken the swatch alike.
  const bool pressedOrHighlighted = itsHighlighted != 0 || IsWellHighlighted();
  bool darkenA = false, ringA = false, darkenB = false, ringB = false;
  switch (itsMode) {
    case kModeFirst:
    case kModeSecond:
      darkenA = pressedOrHighlighted;
      // The ring marks a drop, so a press alone darkens without it.
      ringA = IsWellHighlighted() && itsHighlighted == 0;
      break;
    case kModeBoth:
      // With both paints shown the part code alone decides; the well-wide highlight is not
      // consulted, and ShowDropHighlight does not set it in this mode.
      darkenA = itsHighlighted == kFirstPart || itsHighlighted == kDropOnFirst;
      ringA = itsHighlighted == kDropOnFirst;
      darkenB = itsHighlighted == kSecondPart || itsHighlighted == kDropOnSecond;
      ringB = itsHighlighted == kDropOnSecond;
      break;
    default:
      break;
  }
  const host::Rect r = Inset(GetFrameCGRect(), GetWellContentInset() - 0.5, GetWellContentInset() - 0.5);
  const ThemeRGBA border = SwatchBorderColour(look, dark, live);
  // This describes the outer border, which belongs to the second part when that is the one shown;
  // hence the test of the second flag in mode 2.
  itsFirstDashed = ((itsMode == kModeFirst || itsMode == kModeBoth) && itsFirstEnabled == 0) ||
                   (itsMode == kModeSecond && itsSecondEnabled == 0);
  StrokeBorder(c, border, r, itsFirstDashed);
  host::Rect a = r;
  host::Rect b = r;
  const bool stacked = itsMode == kModeBoth && itsStacked != 0;
  if (stacked) {
    // y grows upward here: the upper half has the larger y.
    a = host::Rect{r.x, r.y + r.height / 2, r.width, r.height / 2};
    // The second part takes the lower half, matching SecondPartRect, where the lower half has the
    // larger v.
    b = host::Rect{r.x, r.y, r.width, r.height / 2};
  }
  a = Inset(a, 1, 1);
  const ThemeRGBA empty = GetEmptySwatchColor(dark);
  // Each paint is drawn with its own shading cache, picked by comparing pointers, so two gradients
  // do not share samples. A well that isn't live gets the empty swatch colour whatever its paints
  // hold.
  auto swatch = [&](const xGradient_or_xColor* paint, const host::Rect& rect, bool darken) {
    if (live) return FillPaintSwatch(c, paint, rect, darken ? 0.5 : 0, paint == itsPaint ? &itsShading : &itsSecondShading);
    c->SetFillColor(ToRGBA(empty));
    c->FillRect(rect);
    return empty;
  };
  // Both are cleared first, so a part the mode does not show reports zeros instead of an earlier
  // drawing's fill. A gradient also reports zeros, since FillPaintSwatch has no single colour to
  // return for it.
  itsLastFill = ThemeRGBA{0, 0, 0, 0};
  itsLastSecondFill = ThemeRGBA{0, 0, 0, 0};
  if (itsMode == kModeFirst || itsMode == kModeBoth) {
    // In the centred layout this fills the whole well, and the second part is painted over its
    // middle further down; the order can't be swapped.
    itsLastFill = swatch(itsPaint, a, darkenA);
  } else if (itsMode == kModeSecond) {
    itsLastSecondFill = swatch(itsSecondPaint, a, darkenA);
  }
  if (ringA) Ring(c, table.theme535, a);
  itsSecondDashed = false;
  if (itsMode == kModeBoth) {
    if (!stacked) {
      // The drawn inner square uses the width's quarter on both axes.
      const double q = double(int32_t(r.width / 4)) + 1;
      // With a frame 46 wide and an inset of 3, r is 41 wide, q is 11 and b is 19 wide, starting
      // 13.5 from the frame's left edge. SecondPartRect puts its left edge at 13 with a width of
      // 20, so the one-unit border runs just along the inside of the hit area.
      b = Inset(r, q, q);
    }
    itsSecondDashed = itsSecondEnabled == 0;
    StrokeBorder(c, border, b, itsSecondDashed);
    b = Inset(b, 1, 1);
    itsLastSecondFill = swatch(itsSecondPaint, b, darkenB);
    if (ringB) Ring(c, table.theme535, b);
  }
  EndDrawing(c);
}

// ---------------------------------------------------------------------------
// The mouse

bool XColor2Well::CanTrackMouse(const IntPoint&, const EventModifiers*) {
  return IsEnabled() && IsActive() && itsMode != kModeNone;
}

// Both tracking flags are reset before any test, so a refused press leaves ContinueTracking and
// EndTracking with nothing to do.
bool XColor2Well::BeginTracking(const IntPoint& point, const EventModifiers* modifiers) {
  itsTracking = 0;
  itsTwoTracking = false;
  if (!CanTrackMouse(point, modifiers)) return false;
  IntRect hit;
  GetHitRect(point, &hit);
  const int32_t part = PartAt(point, hit);
  // A part whose code is already set is refused as well as a point outside the well.
  if (part == kNoPart || part == itsHighlighted) return false;
  SetCode(part);
  itsTwoTracking = true;
  return true;
}

// The code follows the pointer: leaving the well clears it, coming back sets it again, and sliding
// onto the other part moves the press there. The release therefore acts on the last part tracked,
// not on the one first pressed.
void XColor2Well::ContinueTracking(const IntPoint& point, const EventModifiers*) {
  if (!itsTwoTracking) return;
  IntRect hit;
  GetHitRect(point, &hit);
  SetCode(PartAt(point, hit));
}

void XColor2Well::EndTracking(const IntPoint&, const EventModifiers* modifiers, bool cancelled) {
  if (itsTwoTracking && itsHighlighted != 0) {
    // The action must run before the code is cleared, because DoPaneAction reads it to choose the
    // command.
    if (!cancelled) DoPaneAction(modifiers);
    SetCode(0);
  }
  itsTwoTracking = false;
  itsTracking = 0;
}

void XColor2Well::DoPaneAction(const EventModifiers* modifiers) {
  if (modifiers == nullptr || modifiers->clickCount < 2) return;
  // The whole "or" is the condition of the choice: the second command serves a pressed second part
  // or mode 2, the first paint's command everything else. A command of 0 sends nothing.
  const CommandNumber command = itsHighlighted == kSecondPart || itsMode == kModeSecond
                                    ? itsSecondDoubleClickCommand
                                    : GetDoubleClickCommand();
  if (command != 0) DoCommand(command, nullptr);
}

void XColor2Well::DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) {
  // Calls XPane directly and skips XColorWell's version, which would show the tag for the first
  // paint wherever the pointer is.
  XPane::DoMouseMoved(point, flag, modifiers);
  if (flag != 0 || !IsActive() || itsMode == kModeNone) return;
  IntRect frame;
  GetFrame(&frame);
  const bool second = itsMode == kModeSecond || (itsMode == kModeBoth && Inside(point, SecondPartRect(frame)));
  ShowFloatingPaintTag(second ? itsSecondPaint : itsPaint, PaneToGlobalPoint(point), this);
}

// ---------------------------------------------------------------------------
// Drags and drops

bool XColor2Well::BeginPaintDrag(DragSession* session, const IntPoint& point, const EventModifiers*) {
  if (itsMode == kModeNone) return false;
  IntRect frame;
  GetFrame(&frame);
  // The paint is chosen by the point passed in. The part's enabled flag is not tested, so a part
  // that refuses drops can still be dragged from.
  const bool second = itsMode == kModeSecond || (itsMode == kModeBoth && Inside(point, SecondPartRect(frame)));
  return BeginDragOfPaint(session, point, second ? itsSecondPaint : itsPaint);
}

int32_t XColor2Well::DraggedPaint(const DragEntryList* entries, int32_t item, xGradient_or_xColor* out) {
  xColorObj colour;
  // The colour reading is tried first; only if it fails, and gradients are allowed, is the item
  // read as a paint record.
  const int32_t colourError = GetDraggedPaint(entries, item, &colour);
  if (colourError == 0) {
    out->SetColor(&colour);
    return 0;
  }
  if (itsColorsOnly != 0) return colourError;
  int32_t error = 0;
  const xGradient_or_xColor* held = RecordPaint(entries, item, &error);
  if (error != 0) return error;
  if (held == nullptr) return -1;
  // Copied at once, since held belongs to the drag registry and not to the caller.
  out->CopyFrom(held, false);
  return 0;
}

bool XColor2Well::CanAcceptPaintDrop(const DragEntryList* entries) {
  if (itsMode == kModeNone || GetDragItemCount(entries) != 1) return false;
  xGradient_or_xColor paint;
  if (DraggedPaint(entries, 1, &paint) != 0) return false;
  // A part counts as a taker if it is switched on and the paint would change it. No point is known
  // here, so with both parts shown one taker is enough.
  const bool first = itsFirstEnabled != 0 && !paint.IsEqual(itsPaint, true);
  const bool second = itsSecondEnabled != 0 && !paint.IsEqual(itsSecondPaint, true);
  switch (itsMode) {
    case kModeFirst:
      return first;
    case kModeSecond:
      return second;
    default:
      return first || second;
  }
}

int16_t XColor2Well::AcceptPaintDrop(const DragEntryList* entries, int32_t item, bool, const IntPoint& point) {
  if (itsMode == kModeNone) return 0;
  IntRect frame;
  GetFrame(&frame);
  const bool second = itsMode == kModeSecond || (itsMode == kModeBoth && Inside(point, SecondPartRect(frame)));
  // In mode 3 the well may have accepted the drag on behalf of the other part, so the part under
  // the point is checked again; a switched-off one ends the drop without a change or a command.
  if ((second ? itsSecondEnabled : itsFirstEnabled) == 0) return 0;
  xGradient_or_xColor paint;
  const int32_t error = DraggedPaint(entries, item, &paint);
  if (error != 0) return int16_t(error);
  if (second) {
    SetSecondPaint(&paint);
    // Sent after the paint is set, so that the command's handler finds the new paint. It goes out
    // even when the dropped paint equals the old one.
    if (itsSecondDropCommand != 0) DoCommand(itsSecondDropCommand, nullptr);
  } else {
    SetPaint(&paint, 0);
    if (GetDropCommand() != 0) DoCommand(GetDropCommand(), nullptr);
  }
  return 0;
}

void XColor2Well::TrackDropHighlight(const DragEntryList* entries, const IntPoint& point) {
  if (itsMode != kModeBoth) return;
  xGradient_or_xColor paint;
  if (GetDragItemCount(entries) != 1 || DraggedPaint(entries, 1, &paint) != 0) return;
  IntRect frame;
  GetFrame(&frame);
  if (Inside(point, SecondPartRect(frame))) {
    // A paint equal to the part's own gives code 0, so a part that the drop would not change is
    // not lit.
    if (itsSecondEnabled != 0) SetCode(paint.IsEqual(itsSecondPaint, true) ? 0 : kDropOnSecond);
  } else if (itsFirstEnabled != 0) {
    SetCode(paint.IsEqual(itsPaint, true) ? 0 : kDropOnFirst);
  }
}

int32_t XColor2Well::CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) {
  // Called for its effect on the highlight; the answer is 1 for any drag, and whether the paint is
  // taken is decided by CanAcceptPaintDrop.
  TrackDropHighlight(entries, point);
  return 1;
}

bool XColor2Well::ShowDropHighlight() {
  // With both parts shown, TrackDropHighlight lights the part under the pointer instead of the
  // whole well.
  if (itsMode != kModeBoth) {
    SetWellHighlighted(true);
    Refresh();
  }
  PassFlagToWindow(1);
  return true;
}

void XColor2Well::HideDropHighlight() {
  SetWellHighlighted(false);
  // Both kinds of highlight are cleared, so the mode need not be tested. The code is set directly
  // because a redraw follows in any case.
  itsHighlighted = 0;
  Refresh();
  PassFlagToWindow(0);
}
