/*
 * Turns mouse and wheel input into part codes for the supervisor, and draws the bar either through
 * the appearance painter or from the button's colour sets. A press copies the bar's state into
 * itsTrackRecord, and hit tests and thumb arithmetic during the drag work on that copy. A thumb
 * drag sets the bar's own value first and then reports the thumb part; a page press only reports,
 * and leaves the scrolling to the receiver. BeginTracking must succeed before ContinueTracking or
 * EndTracking does anything, because both check itsTracking.
 */
#include "widgets/ThemeScrollBar.h"

#include <algorithm>
#include <cmath>

#include "platform/DrawingPrimitives.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(XThemeScrollBar, XButton)

namespace {

bool InRect(const host::Rect& r, const host::Point& p) {
  // All four edges count as inside, so a point on the border between thumb and page area belongs
  // to both; HitTestScrollBar settles that by testing the thumb first.
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

int32_t PressStateOf(int32_t part) {
  switch (part) {
    case kPartLineUp: return 1;
    case kPartLineDown: return 64;
    case kPartPageUp: return 4;
    case kPartPageDown: return 16;
    case kPartThumb: return 8;
    // No part pressed, or a part without a code, reads as no press.
    default: return 0;
  }
}

// A negative distance grows the rectangle, which the drawing code below uses for its outer edges.
host::Rect Inset(const host::Rect& r, double d) { return host::Rect{r.x + d, r.y + d, r.width - 2 * d, r.height - 2 * d}; }

void StrokeRing(host::GraphicsContext* c, const RGBColor16& colour, const host::Rect& r) {
  const ThemeRGBA t = ThemeRGBAFrom16(colour);
  c->SetStrokeColor(host::RGBA{t.red, t.green, t.blue, 1});
  c->StrokeRect(r);
}

}  // namespace

XThemeScrollBar::XThemeScrollBar(CView* enclosure, CBureaucrat* supervisor, bool horizontal, int32_t barKind,
                                 int32_t length, int32_t h, int32_t v)
    : XButton(enclosure, supervisor, kButtonPush, 0, 0, 0, h, v, kSizeScrollsWithContent, kSizeScrollsWithContent),
      itsBarKind(barKind),
      itsHorizontal(horizontal) {
  SetHoverTracking(true);
  SetHoverTimer(true);
  // The base class was given a size of zero, because which side is the length depends on the
  // orientation. The real size is set here, and the frame, origin and aperture have to be worked
  // out again after it.
  if (horizontal) {
    itsWidth = length;
    itsHeight = GetScrollBarWidth(barKind);
    SetSizing(kSizeStretches, kSizeFollowsBottom);
  } else {
    itsWidth = GetScrollBarWidth(barKind);
    itsHeight = length;
    SetSizing(kSizeFollowsRight, kSizeStretches);
  }
  SetIntRect(itsFrame, 0, 0, itsWidth, itsHeight);
  CalcOrigin();
  CalcAperture();
}

XThemeScrollBar::~XThemeScrollBar() = default;

void XThemeScrollBar::SetValue(int32_t value) {
  // The upper limit is raised to at least the minimum because std::clamp is undefined when its
  // limits are reversed. With minimum 10 and maximum 0 the value becomes 10.
  const double v = std::clamp(double(value), itsMinimum, std::max(itsMinimum, itsMaximum));
  if (v != itsBarValue) itsBarValue = v;
  Refresh();
}

int32_t XThemeScrollBar::GetValue() { return static_cast<int32_t>(itsBarValue); }

bool XThemeScrollBar::CanTrackMouse(const IntPoint&, const EventModifiers*) {
  // An empty range refuses the press, so a drag starts only when there is a distance to scroll.
  return IsActive() && IsEnabled() && itsMaximum - itsMinimum > 0;
}

int32_t XThemeScrollBar::GetBarWidth() {
  return GetScrollBarWidth(itsBarKind) + ((!itsThemeLook && itsBarKind != 0) ? 1 : 0);
}

void XThemeScrollBar::SetMaximum(int32_t maximum) {
  if (double(maximum) == itsMaximum) return;
  // The current value is not clamped to the new limit here; that happens at the next SetValue.
  itsMaximum = maximum;
  Refresh();
}
int32_t XThemeScrollBar::GetMaximum() { return static_cast<int32_t>(itsMaximum); }
void XThemeScrollBar::SetMinimum(int32_t minimum) {
  if (double(minimum) == itsMinimum) return;
  itsMinimum = minimum;
  Refresh();
}
int32_t XThemeScrollBar::GetMinimum() { return static_cast<int32_t>(itsMinimum); }
void XThemeScrollBar::SetViewSize(int32_t viewSize) {
  if (double(viewSize) == itsViewSize) return;
  itsViewSize = viewSize;
  Refresh();
}

void XThemeScrollBar::GetTrackDrawInfo(PlatformTrackRecord* record) {
  if (record == nullptr) return;
  *record = PlatformTrackRecord{};
  record->kind = itsBarKind == 0 ? 0 : 1;
  record->bounds = GetFrameCGRect();
  record->minimum = static_cast<int32_t>(itsMinimum);
  record->maximum = static_cast<int32_t>(itsMaximum);
  record->value = static_cast<int32_t>(itsBarValue);
  record->attributes = itsHorizontal ? 5 : 4;
  record->enableState = (!IsEnabled() || !IsActive()) ? kTrackInactive : kTrackActive;
  // Comes after the active test so that an empty range wins over both other states; DrawContent
  // then leaves out the thumb in the colour-set look.
  if (itsMinimum == itsMaximum) record->enableState = kTrackNothingToScroll;
  record->viewSize = static_cast<int32_t>(itsViewSize);
  record->pressState = PressStateOf(itsPressedPart);
}

void XThemeScrollBar::GetTrackDragRect(const PlatformTrackRecord* record, host::Rect* rect) {
  if (record != nullptr && rect != nullptr) *rect = record->bounds;
}

void XThemeScrollBar::GetThumbBounds(const PlatformTrackRecord* record, host::Rect* rect) {
  if (record == nullptr || rect == nullptr) return;
  const host::Rect& b = record->bounds;
  *rect = b;
  // The content's whole extent is the scroll range plus one view. With a track of 200, a range of
  // 0 to 300 and a view of 100, one unit is 200 / 400 = 0.5, the thumb is 50 long, and at value
  // 300 it starts at 150 and ends exactly at 200.
  const double n = double(record->maximum - record->minimum) + record->viewSize;
  // With no extent to divide by, the thumb stays the whole bounds that were stored just above.
  if (b.width <= 0 || n <= 0) return;
  const double offset = double(record->value - record->minimum);
  if (itsHorizontal) {
    const double unit = b.width / n;
    const double length = record->viewSize * unit;
    // The thumb is never shorter than the bar is thick. Its offset is scaled down to make up for
    // the added length: with a view of 0, a track of 200 and a thickness of 15, the maximum lies
    // at 200 * 185 / 200 = 185, and the thumb still ends at 200.
    if (b.height > length) {
      rect->width = b.height;
      rect->x = b.x + unit * offset * ((b.width - (b.height - length)) / b.width);
    } else {
      rect->width = length;
      rect->x = b.x + unit * offset;
    }
  } else {
    if (b.height <= 0) return;
    const double unit = b.height / n;
    const double length = record->viewSize * unit;
    if (b.width > length) {
      rect->height = b.width;
      rect->y = b.y + unit * offset * ((b.height - (b.width - length)) / b.height);
    } else {
      rect->height = length;
      rect->y = b.y + unit * offset;
    }
  }
}

bool XThemeScrollBar::HitTestScrollBar(const PlatformTrackRecord* record, const host::Point& point, int16_t* part) {
  if (part != nullptr) *part = kPartNone;
  if (record == nullptr) return false;
  host::Rect thumb;
  GetThumbBounds(record, &thumb);
  int16_t found = kPartNone;
  if (InRect(thumb, point)) {
    found = kPartThumb;
  } else if (InRect(record->bounds, point)) {
    const double before = itsHorizontal ? thumb.x : thumb.y;
    // The point must come from TrackPoint, so that on a vertical bar a smaller coordinate means
    // nearer the top and therefore page up. Line parts are not reported, as the bar has no arrows.
    found = AlongBar(point) < before ? kPartPageUp : kPartPageDown;
  }
  if (part != nullptr) *part = found;
  return found != kPartNone;
}

host::Point XThemeScrollBar::TrackPoint(const IntPoint& panePoint) {
  host::Point p = PaneToCocoaPoint(panePoint);
  if (!itsHorizontal) {
    const host::Rect b = GetFrameCGRect();
    // Mirrors the point about the middle of the bounds. With the bar at y 10 and 100 high, its top
    // edge at 110 becomes 10 and its bottom edge becomes 110.
    p.y = 2 * b.y + b.height - p.y;
  }
  return p;
}

host::Rect XThemeScrollBar::DrawnThumbRect(const PlatformTrackRecord& record) {
  host::Rect thumb;
  GetThumbBounds(&record, &thumb);
  // The thumb's height is subtracted as well because mirroring swaps its two ends and y must again
  // name the lower one. In a bar 200 high at y 0, a 50 high thumb at 0 is drawn at 150, which is
  // the top.
  if (!itsHorizontal) thumb.y = 2 * record.bounds.y + record.bounds.height - thumb.y - thumb.height;
  return thumb;
}

void XThemeScrollBar::SendPart(int16_t part) {
  // A supervisor that is not a ScrollBarReceiver gets no message, and the press is still tracked.
  auto* receiver = dynamic_cast<ScrollBarReceiver*>(GetSupervisor());
  if (receiver == nullptr) return;
  if (itsHorizontal)
    receiver->DoHorizontalScroll(part);
  else
    receiver->DoVerticalScroll(part);
}

bool XThemeScrollBar::BeginTracking(const IntPoint& panePoint, const EventModifiers* modifiers) {
  itsTracking = 0;
  if (!CanTrackMouse(panePoint, modifiers)) return false;
  itsPressedPart = 0;
  // Taken after itsPressedPart is cleared, so the record describes the bar before this press.
  GetTrackDrawInfo(&itsTrackRecord);
  const host::Point point = TrackPoint(panePoint);
  HitTestScrollBar(&itsTrackRecord, point, &itsHitPart);
  if (itsHitPart == kPartThumb) {
    // The anchor is the last whole coordinate the thumb followed; ContinueTracking measures each
    // step from it.
    itsThumbAnchor = static_cast<int32_t>(AlongBar(point));
    if (auto* receiver = dynamic_cast<ScrollBarReceiver*>(GetSupervisor())) receiver->ThumbPressed(itsHorizontal);
  } else if (itsHitPart != kPartNone)
    SendPart(itsHitPart);  // a click scrolls one page at once
  if (itsHitPart != kPartNone) {
    itsPressedPart = itsHitPart;
    Refresh();
    itsTracking = 1;
  }
  return itsTracking != 0;
}

void XThemeScrollBar::ContinueTracking(const IntPoint& panePoint, const EventModifiers*) {
  if (itsTracking == 0) return;
  host::Point point = TrackPoint(panePoint);
  if (itsHitPart == kPartThumb) {
    const host::Rect& b = itsTrackRecord.bounds;
    // Holding the mouse within the track keeps the anchor there too, so the thumb follows again as
    // soon as the pointer comes back from beyond the end.
    const double along = itsHorizontal ? std::clamp(point.x, b.x, b.x + b.width)
                                       : std::clamp(point.y, b.y, b.y + b.height);
    const int32_t coordinate = static_cast<int32_t>(along);
    if (coordinate == itsThumbAnchor) return;
    const int32_t delta = coordinate - itsThumbAnchor;
    itsThumbAnchor = coordinate;
    // Asks GetThumbBounds where the thumb would lie for a value, so the drag uses the same minimum
    // length and scaling as the drawing.
    auto positionAt = [&](int32_t value) {
      PlatformTrackRecord r = itsTrackRecord;
      r.value = value;
      host::Rect thumb;
      GetThumbBounds(&r, &thumb);
      return itsHorizontal ? thumb.x : thumb.y;
    };
    const double atMin = positionAt(itsTrackRecord.minimum);
    const double atMax = positionAt(itsTrackRecord.maximum);
    const double atValue = positionAt(static_cast<int32_t>(itsBarValue));
    const double range = atMax - atMin;
    // A thumb that cannot travel gives no scale, and the division below would be by zero.
    if (range <= 0) return;
    // Turns the pixel step into a value through the thumb's travel. With a travel of 150 for the
    // range 0 to 300, a thumb at 50 moved by 10 gives 300 * 60 / 150 = 120.
    double value = itsMinimum + (itsMaximum - itsMinimum) * (atValue - atMin + delta) / range;
    value = std::clamp(value, itsMinimum, itsMaximum);
    if (value != itsBarValue) {
      // The value is stored before the receiver is called, so a receiver that reads the bar finds
      // the new position.
      SetValue(static_cast<int32_t>(value));
      SendPart(kPartThumb);
      itsPressedPart = kPartThumb;
      Refresh();
    }
    return;
  }
  int16_t part = kPartNone;
  HitTestScrollBar(&itsTrackRecord, point, &part);
  const auto pairOf = [](int16_t p) { return (p == kPartPageUp || p == kPartPageDown) ? 1 : (p == kPartLineUp || p == kPartLineDown) ? 2 : 0; };
  // A drag may cross from one page area to the other and reverse the direction, but it cannot turn
  // into a thumb drag: over the thumb, itsHitPart stays the page part and that part is sent again.
  // The areas are those of the record taken at the press.
  if (part != kPartNone && pairOf(part) != 0 && pairOf(part) == pairOf(itsHitPart)) itsHitPart = part;
  if (part != kPartNone) {
    itsPressedPart = itsHitPart;
    SendPart(itsHitPart);  // one more page per drag event over the area
    Refresh();
  } else if (itsPressedPart != 0) {
    // Off the bar the press is only shown as released; tracking goes on, and coming back over the
    // bar resumes the paging.
    itsPressedPart = 0;
    Refresh();
  }
}

void XThemeScrollBar::EndTracking(const IntPoint&, const EventModifiers*, bool) {
  if (itsTracking == 0) return;
  // An abandoned drag ends like a finished one, and the scrolled value is kept.
  itsPressedPart = 0;
  Refresh();
  itsTracking = 0;
}

void XThemeScrollBar::DoScrollWheel(const IntPoint&, const EventModifiers*, double deltaX, double deltaY) {
  if (itsHorizontal)
    SendPart(deltaX < 0 ? kPartLineDown : kPartLineUp);
  else
    SendPart(deltaY < 0 ? kPartLineDown : kPartLineUp);
}

bool XThemeScrollBar::GetDrawBounds(IntRect* bounds) {
  if (bounds == nullptr) return false;
  IntRect r = itsFrame;
  if (!itsThemeLook) {
    // The colour-set look paints its track one pixel larger than the frame, so the area to redraw
    // grows with it.
    r.top -= 1;
    r.left -= 1;
    r.bottom += 1;
    r.right += 1;
    if (itsBarKind == 0) {
      if (itsHorizontal)
        r.top += 1;
      else
        r.left += 1;
    }
  }
  ClipToEnclosure(r, bounds);
  return true;
}

void XThemeScrollBar::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  PlatformTrackRecord record;
  GetTrackDrawInfo(&record);
  const bool disabled = !IsEnabled() || !IsActive();
  if (itsThemeLook) {
    int32_t look = 1, thumbState = 1;
    if (disabled) {
      // Hover is tested before the press, so a hovered bar keeps the hovered look even while it is
      // being pressed.
      look = thumbState = 0;
    } else if (IsHoverTracking() && IsHovered()) {
      look = thumbState = kStateHovered;
    } else if (itsPressedPart == kPartThumb) {
      look = thumbState = kStatePressed;
    } else if (itsPressedPart != 0) {
      // A press in a page area shows on the track only; the thumb keeps its normal state.
      look = kStatePressed;
      thumbState = 1;
    }
    TrackDrawInfo info;
    ClearTrackDrawInfo(&info);
    info.horizontal = itsHorizontal ? 1 : 0;
    info.small = record.kind;
    info.enabled = thumbState;
    info.thumbKind = record.enableState;
    info.track = record.bounds;
    // The appearance painter mirrors a vertical bar's thumb itself.
    GetThumbBounds(&record, &info.thumb);
    AppearanceState state{};
    FillAppearanceStateForPane(&state, this);
    // Set after the general fill, so that the look chosen above is the one that reaches the
    // painter.
    state.controlState = look;
    itsBarPicture.Draw(c, &info, &state);
    EndDrawing(c);
    return;
  }
  // Drawn from the colour sets.
  host::Rect track = record.bounds;
  host::Rect thumb = DrawnThumbRect(record);
  auto grow = [](host::Rect& r) { r = Inset(r, -1); };
  grow(track);
  grow(thumb);
  if (itsBarKind == 0 || itsBarKind == 3) {
    for (host::Rect* r : {&track, &thumb}) {
      if (itsHorizontal) {
        r->height -= 1;
        r->y += 1;  // y up: losing height at the top edge of the pane
      } else {
        // A vertical bar of these kinds returns to its frame on the left and stays one pixel out
        // on the right: a width of 15 is grown to 17 and ends at 16.
        r->x += 1;
        r->width -= 1;
      }
    }
  }
  if (itsHorizontal) {
    // GetThumbBounds already keeps this minimum unless it returned the whole bounds. A bar shorter
    // than it is thick then gets a square thumb, grown about its centre.
    if (thumb.width < thumb.height) {
      thumb.x -= (thumb.height - thumb.width) / 2;
      thumb.width = thumb.height;
    }
    // The scaled offset of a minimum-length thumb can end a fraction past the track: a length of
    // 10 raised to 15 on a track of 200 starts at 190 * 195 / 200 = 185.25. The clamp pulls it
    // back.
    thumb.x = std::clamp(thumb.x, track.x, std::max(track.x, track.x + track.width - thumb.width));
  } else {
    if (thumb.height < thumb.width) {
      thumb.y -= (thumb.width - thumb.height) / 2;
      thumb.height = thumb.width;
    }
    thumb.y = std::clamp(thumb.y, track.y, std::max(track.y, track.y + track.height - thumb.height));
  }
  const int style = itsHorizontal ? 0 : 3;
  const ButtonFillSet& fillSet = (disabled && itsDisabledFill.on)            ? itsDisabledFill
                                 : (itsPressedPart != 0 && itsPressedFill.on) ? itsPressedFill
                                                                              : itsNormalFill;
  // Frame colours are read at twice the row, so normal, pressed and disabled use entries 0, 2 and
  // 4.
  const int row = disabled ? 2 : (itsPressedPart != 0 ? 1 : 0);
  c->SaveGState();
  c->SetLineWidth(1);
  // The half-pixel inset centres a line of width 1 on the outermost pixels instead of straddling
  // the edge.
  const host::Rect body = Inset(track, 0.5);
  if (fillSet.on) DrawBevelFrame(c, fillSet.unchecked, style, 0, fillSet.uncheckedA, fillSet.uncheckedB, body);
  if (itsOuterFrame.on) StrokeRing(c, itsOuterFrame.colours[row * 2], body);
  if (itsOutsetFrame.on) StrokeRing(c, itsOutsetFrame.colours[row * 2], Inset(body, -1));
  if (itsInsetFrame.on) StrokeRing(c, itsInsetFrame.colours[row * 2], Inset(body, 1));
  if (record.enableState == kTrackActive || record.enableState == kTrackInactive) {
    const host::Rect knob = Inset(thumb, 0.5);
    // Unlike the track's row, this one turns to pressed only for a press on the thumb itself.
    const int thumbRow = disabled ? 2 : (itsPressedPart == kPartThumb ? 1 : 0);
    // The normal face switches the whole thumb fill on or off; the disabled and pressed faces are
    // looked at only when it is on.
    if (itsNormalFace.on) {
      const ButtonFaceColor& face = (disabled && itsDisabledFace.on)                         ? itsDisabledFace
                                    : (itsPressedPart == kPartThumb && itsPressedFace.on) ? itsPressedFace
                                                                                          : itsNormalFace;
      DrawBevelFrame(c, face.colour, style, 0, face.a, face.b, knob);
    }
    if (itsOuterFrame.on) StrokeRing(c, itsOuterFrame.colours[thumbRow * 2], knob);
    if (itsInsetFrame.on) {
      const ThemeRGBA t = ThemeRGBAFrom16(itsInsetFrame.colours[thumbRow * 2]);
      c->SetStrokeColor(host::RGBA{t.red, t.green, t.blue, 1});
      c->BeginPath();
      // The thumb gets only the two inner lines along its long sides, not a closed ring as the
      // track does.
      if (itsHorizontal) {
        c->MoveTo(knob.x, knob.y + 1);
        c->LineTo(knob.x + knob.width, knob.y + 1);
        c->MoveTo(knob.x, knob.y + knob.height - 1);
        c->LineTo(knob.x + knob.width, knob.y + knob.height - 1);
      } else {
        c->MoveTo(knob.x + 1, knob.y);
        c->LineTo(knob.x + 1, knob.y + knob.height);
        c->MoveTo(knob.x + knob.width - 1, knob.y);
        c->LineTo(knob.x + knob.width - 1, knob.y + knob.height);
      }
      c->StrokePath();
    }
  }
  c->RestoreGState();
  EndDrawing(c);
}
