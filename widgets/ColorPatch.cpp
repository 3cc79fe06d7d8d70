/*
 * Draws a framed swatch of one paint and lets that paint be dragged out, replaced by a dropped
 * colour or double-clicked. The setters change the paint in place and ask for a redraw, and
 * DrawContent picks the look from the enabled, active and highlighted states. A drag registers the
 * paint in itsDragRecord, which stays registered until the next drag or the destructor. Drops and
 * double clicks depend on their commands: while a command is 0, that behaviour is switched off.
 */
#include "widgets/ColorPatch.h"

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/PlatformColorBridge.h"
#include "framework/AppearanceServices.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "host/Graphics.h"
#include "platform/RectConversions.h"
#include "widgets/Appearance.h"
#include "widgets/ColorWell.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(XColorPatch, XPane, CDragObject)

namespace {

// Theme colours of the frame: black (light look) and white (dark look).
constexpr ThemeColorId kFrameBlack = 400;
constexpr ThemeColorId kFrameWhite = 401;
// A dragged swatch is this much larger in the dark look (its second ring).
constexpr int32_t kDarkDragSwatchSize = 12;

host::RGBA ToRGBA(const ThemeRGBA& c) { return host::RGBA{c.red, c.green, c.blue, c.alpha}; }

host::Rect Inset(const host::Rect& r, double d) { return host::Rect{r.x + d, r.y + d, r.width - 2 * d, r.height - 2 * d}; }

}  // namespace

XColorPatch::XColorPatch(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                         int32_t v, int32_t horizontalSizing, int32_t verticalSizing, bool dragEnabled,
                         bool mouseSensitive)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  // Made once and kept until the destructor; the setters alter its contents, so the pointer from
  // GetPaintObject stays valid for the patch's life.
  itsPaint = new xGradient_or_xColor;
  itsPaint->SetStandardColor(kPresetCMYKPaperWhite);
  // The record has to be in a defined state from the start, because the destructor and the first
  // drag both pass it to ForgetDraggedPaint.
  InitPaintDragRecord(&itsDragRecord);
  // A patch takes drops of its own paint as well: a drop on itself is told
  // like any other (and changes nothing, the colour being equal).
  if (dragEnabled) SetDragRoles(true, true, kDragOptionDropsOnSelf);
  SetMouseSensitive(mouseSensitive);
}

XColorPatch::~XColorPatch() {
  // The last drag's paint is still registered here, as nothing withdraws it when a drag ends.
  ForgetDraggedPaint(&itsDragRecord);
  delete itsPaint;
}

// ---------------------------------------------------------------------------
// The paint

void XColorPatch::SetStandardColor(PresetColor index) {
  xColorObj colour;
  colour.SetStandardColor(index);
  SetColor(&colour);
}

void XColorPatch::SetColor(const xColorObj* colour) {
  if (colour == nullptr) return;
  // Only a held colour can match; a patch showing a gradient or nothing takes the new colour
  // without a comparison.
  if (itsPaint->itsColor != nullptr && itsPaint->itsColor->IsEqual(colour, true)) return;
  itsPaint->SetColor(colour);
  Refresh();
}

void XColorPatch::CopyColorTo(xColorObj* out) const {
  if (out != nullptr) itsPaint->CopyColorTo(out);
}

void XColorPatch::SetStyleValue(int32_t value) {
  if (value == itsStyleValue) return;
  itsStyleValue = value;
  Refresh();
}

void XColorPatch::SetPaint(const xGradient_or_xColor* paint) {
  if (paint == nullptr || paint->IsEqual(itsPaint, true)) return;
  // An empty paint is taken too and empties the patch, unlike XColorWell::SetPaint, which ignores
  // one.
  itsPaint->CopyFrom(paint, false);
  Refresh();
}

void XColorPatch::SetFrameColor(const RGBColor16& colour, bool on) {
  if (on) {
    // Channels are scaled from 0..65535 to 0..1, so 65535 gives 1 and 13107 gives 0.2; the frame
    // is opaque. With on false the colour argument is not read and the frame returns to the
    // theme's colour.
    itsFrameColour = ThemeRGBA{colour.red / 65535.0, colour.green / 65535.0, colour.blue / 65535.0, 1};
    itsCustomFrame = 1;
  } else {
    itsFrameColour = ThemeRGBA{0, 0, 0, 1};
    itsCustomFrame = 0;
  }
  Refresh();
}

// ---------------------------------------------------------------------------
// Drawing

void XColorPatch::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  ThemeColorTable table{};
  BuildThemeColors(&table, &look);
  const bool live = IsEnabled() && IsActive();
  host::Rect frame = Inset(GetFrameCGRect(), GetColorPatchInset());
  // Snapped before the fill is derived from it, so the fill keeps its distance of one unit from
  // the frame.
  SnapCGRectToPixelCentres(&frame, false, false, false);
  ThemeRGBA stroke = itsFrameColour;
  // A custom colour is drawn as it is, live or not; the theme's colour is looked up for the state.
  // The state is set on a copy, leaving look as it was filled.
  if (itsCustomFrame == 0) {
    AppearanceState state = look;
    state.controlState = live ? 1 : 0;
    GetThemeColor(table.dark != 0 ? kFrameWhite : kFrameBlack, &stroke, &state);
  }
  c->SetLineWidth(1);
  c->SetStrokeColor(ToRGBA(stroke));
  c->StrokeRect(frame);
  const host::Rect fill = Inset(frame, 1);
  if (live && itsPaint->itsColor == nullptr) {
    // A gradient draws itself; an empty paint leaves the inside as it is.
    if (itsPaint->itsGradient != nullptr) FillPaintSwatch(c, itsPaint, fill, 0);
  } else if (live) {
    // A colour is darkened by half while highlighted. The gradient branch above passes 0, so a
    // gradient looks the same during a drop highlight.
    FillPaintSwatch(c, itsPaint, fill, IsHighlighted() ? 0.5 : 0);
  } else {
    // 57054 / 65535 is about 0.87. The grey covers the inside whatever the paint, so even an empty
    // patch is filled when it isn't live.
    const double grey = kDisabledGrey16 / 65535.0;
    c->SetFillColor(host::RGBA{grey, grey, grey, 1});
    c->FillRect(fill);
  }
  EndDrawing(c);
}

// ---------------------------------------------------------------------------
// The mouse

bool XColorPatch::CanTrackMouse(const IntPoint&, const EventModifiers*) {
  // Without a double-click command there is nothing a click could do, so the patch declines to
  // track it.
  return itsDoubleClickCommand != 0 && IsActive() && IsEnabled();
}

void XColorPatch::DoPaneAction(const EventModifiers* modifiers) {
  if (itsDoubleClickCommand != 0 && modifiers != nullptr && modifiers->clickCount >= 2)
    DoCommand(itsDoubleClickCommand, nullptr);
}

void XColorPatch::DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) {
  XPane::DoMouseMoved(point, flag, modifiers);
  // A plain move (no button down) over a live patch describes its paint.
  if (flag == 0 && IsEnabled() && IsActive()) ShowFloatingPaintTag(itsPaint, PaneToGlobalPoint(point), this);
}

// ---------------------------------------------------------------------------
// Dragging the paint

bool XColorPatch::CanStartDrag(const IntPoint&, const EventModifiers*) {
  // The role comes from the constructor's dragEnabled; a patch made without it does not request
  // one.
  return HasDragObjectRole(true) && IsEnabled() && IsActive();
}

bool XColorPatch::ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers* modifiers) {
  return BeginPaintDrag(session, point, modifiers);
}

bool XColorPatch::BeginPaintDrag(DragSession* session, const IntPoint& point, const EventModifiers*) {
  if (session == nullptr) return false;
  ThemeColorTable table{};
  GetThemeColors(&table);
  // The earlier drag's paint must be withdrawn before the record is overwritten, or its
  // registration could no longer be reached through it.
  ForgetDraggedPaint(&itsDragRecord);
  SetPaintDragRecord(&itsDragRecord, itsPaint);
  // A result of 0 means that the entry was not added; the new registration is then undone and the
  // record reset, ready for another drag.
  if (AddDragEntry(&session->entries, 0, nullptr, kPaintDragType, &itsDragRecord, sizeof itsDragRecord) == 0) {
    ForgetDraggedPaint(&itsDragRecord);
    InitPaintDragRecord(&itsDragRecord);
    return false;
  }
  const bool dark = table.dark != 0;
  const int32_t s = dark ? kDarkDragSwatchSize : GetColorDragSwatchSize();
  // The order is top, left, bottom, right. The far edges are the near ones plus s, so an odd size
  // is kept: with s = 11 and v = 30 the image runs from 25 to 36.
  const IntRect image{point.v - s / 2, point.h - s / 2, point.v - s / 2 + s, point.h - s / 2 + s};
  host::GraphicsContext* c = BeginDragImage(image);
  // The paint is already in the session, so a drag without a picture still counts as started.
  if (c == nullptr) return true;
  host::Rect q{0, 0, double(s), double(s)};
  SnapCGRectToPixelCentres(&q, false, false, false);
  c->SetLineWidth(1);
  c->SetStrokeColor(dark ? host::RGBA{1, 1, 1, 0.5} : host::RGBA{0, 0, 0, 0.7});
  c->StrokeRect(q);
  q = Inset(q, 1);
  // The dark look has a second ring inside the first, in the text background colour, which takes
  // one more unit off each side of the swatch.
  if (dark) {
    c->SetStrokeColor(ToRGBA(table.textBackground));
    c->StrokeRect(q);
    q = Inset(q, 1);
  }
  FillPaintSwatch(c, itsPaint, q, 0);
  // Division truncates towards zero, so -s / 2 matches the s / 2 used for the image rectangle for
  // odd sizes as well: both give 5 when s is 11.
  EndDragImage(session, true, -s / 2, -s / 2);
  return true;
}

// ---------------------------------------------------------------------------
// Drops

bool XColorPatch::CanAcceptDrop(const DragEntryList* entries) {
  if (itsDropCommand == 0 || GetDragItemCount(entries) != 1) return false;
  // Null is passed because only the result code matters at this stage; AcceptPaintDrop reads the
  // colour itself.
  return GetDraggedPaint(entries, 1, nullptr) == 0;
}

int16_t XColorPatch::AcceptPaintDrop(const DragEntryList* entries, int32_t item) {
  if (itsDropCommand == 0) return -1;
  xColorObj colour;
  // An item without a readable colour leaves the patch alone and sends no command, yet the result
  // is still 0.
  if (GetDraggedPaint(entries, item, &colour) == 0) {
    // The colour is set before the command goes out, so its handler already sees the new paint.
    SetColor(&colour);
    DoCommand(itsDropCommand, nullptr);
  }
  return 0;
}

int16_t XColorPatch::ReceiveDropItem(const DragEntryList* entries, int32_t item, bool, const IntPoint&) {
  return AcceptPaintDrop(entries, item);
}

// This and the two methods after it pass the drag callbacks to the patch's own virtual methods, so
// a subclass can change the behaviour by overriding those.
bool XColorPatch::AcceptsDragEntries(const DragEntryList* entries) { return CanAcceptDrop(entries); }

bool XColorPatch::DragEntered(const DragEntryList*) { return ShowDropHighlight(); }

void XColorPatch::DragExited(bool) { HideDropHighlight(); }

bool XColorPatch::ShowDropHighlight() {
  // DrawContent reads this flag and darkens a colour swatch while it is set.
  SetHighlighted(true);
  Refresh();
  PassFlagToWindow(true);
  return true;
}

// Undoes ShowDropHighlight step by step, including the flag passed to the window. DragExited calls
// it whether or not the item was dropped.
void XColorPatch::HideDropHighlight() {
  SetHighlighted(false);
  Refresh();
  PassFlagToWindow(false);
}
