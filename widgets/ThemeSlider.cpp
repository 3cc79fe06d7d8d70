/*
 * Lets the mouse pick a value along a horizontal track, reports it through two callbacks, and
 * draws the track and a fixed-size thumb. BeginTrackingClicks sorts a press into a thumb press, a
 * track press that jumps to the point, or a miss, and stores the press point and a track record.
 * ContinueTracking derives the value from those two stored items, so each step is measured from
 * the press and rounding does not build up. The highlight doubles as state: it gives the pressed
 * look and also tells whether the drag is currently followed. EndTracking makes the final report
 * and acts only after a press that was accepted.
 */
#include "widgets/ThemeSlider.h"

#include <algorithm>
#include <cmath>

#include "foundation/AppCore.h"
#include "framework/EventModifiers.h"
#include "platform/DrawingPrimitives.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(XThemeSlider, XButton)

namespace {

bool InRect(const host::Rect& r, const host::Point& p) {
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}
// A negative distance shrinks the rectangle, which the drawing code uses for its half-pixel
// insets.
host::Rect Grown(const host::Rect& r, double d) { return host::Rect{r.x - d, r.y - d, r.width + 2 * d, r.height + 2 * d}; }
IntRect GrownInt(const IntRect& r, int32_t d) {
  IntRect out = r;
  out.top -= d;
  out.left -= d;
  out.bottom += d;
  out.right += d;
  return out;
}

}  // namespace

XThemeSlider::XThemeSlider(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t h, int32_t v,
                           int32_t horizontalSizing, int32_t verticalSizing)
    : XButton(enclosure, supervisor, kButtonPush, 0, width, GetSliderHeight(), h, v, horizontalSizing,
              verticalSizing) {
  SetClickTakesTarget(false);
}

XThemeSlider::~XThemeSlider() = default;

// The range must be positive, so a press cannot start on a slider that has only one value.
bool XThemeSlider::CanTrackMouse(const IntPoint&, const EventModifiers*) { return IsActive() && IsEnabled() && itsMaximum - itsMinimum > 0; }

void XThemeSlider::SetTrackCallbacks(void* userData, SliderCallback live, SliderCallback end) {
  // The pointer is handed back unchanged to both callbacks and is not freed here, so it must stay
  // valid as long as they are set. Either callback may be null.
  itsUserData = userData;
  itsLiveCallback = live;
  itsEndCallback = end;
}

void XThemeSlider::SetAlignment(int32_t alignment) {
  if (alignment == itsAlignment) return;
  itsAlignment = alignment;
  Refresh();
}

void XThemeSlider::SetThumbDirection(int32_t direction) {
  if (direction == itsThumbDirection) return;
  itsThumbDirection = direction;
  Refresh();
}

int32_t XThemeSlider::FitTrackWidth(int32_t width) {
  PlatformTrackRecord record;
  GetTrackDrawInfo(&record, false);
  host::Rect drag;
  GetTrackDragRect(&record, &drag);
  // Positive when the track is too wide: a track of 200 fitted to 150 gives 50, which left
  // alignment takes off the right edge and right alignment off the left edge.
  const int32_t difference = static_cast<int32_t>(drag.width - width);
  IntRect change;
  switch (itsAlignment) {
    case kAlignLeft:
      change.right = -difference;
      break;
    case kAlignRight:
      change.left = difference;
      break;
    case kAlignCentre:
      change.left = difference / 2;
      // The right side takes the remainder, so an odd difference is still used up in full: 51
      // splits into 25 on the left and 26 on the right.
      change.right = -(difference - difference / 2);
      break;
    default:
      // Any other alignment changes nothing and only reports the difference.
      return difference;
  }
  ChangeSize(change, true);
  return difference;
}

void XThemeSlider::SetRange(double minimum, double maximum) {
  if (minimum == itsMinimum && maximum == itsMaximum) return;
  // The current value is left alone, even if it now lies outside the range; SetValue clamps the
  // next one that is set.
  itsMinimum = minimum;
  itsMaximum = maximum;
  Refresh();
}

void XThemeSlider::SetValue(bool pressed, bool redraw, double value) {
  // Truncation comes before clamping, so the limits have the last word: with a minimum of 0.5, a
  // value of 0.7 is cut to 0 and then raised to 0.5.
  if (itsWholeNumbers) value = std::trunc(value);
  value = std::clamp(value, itsMinimum, std::max(itsMinimum, itsMaximum));
  // An unchanged value returns before the highlight is touched, so callers that need the pressed
  // look set it themselves.
  if (value == itsSliderValue) return;
  itsSliderValue = value;
  if (redraw) {
    SetHighlighted(pressed);
    Refresh();
  }
}

double XThemeSlider::GetSliderValue() { return itsSliderValue; }

void XThemeSlider::SetDoubleClickValue(bool on, double value) {
  itsDoubleClickReset = on;
  itsDoubleClickValue = value;
}

void XThemeSlider::ValueDidChange() {}

void XThemeSlider::GetTrackDrawInfo(PlatformTrackRecord* record, bool pressed) {
  if (record == nullptr) return;
  *record = PlatformTrackRecord{};
  record->kind = gSystemVersion > 0 ? 10 : 2;
  record->bounds = GetFrameCGRect();
  // The record holds whole numbers, so limits and value lose their fractions here and the thumb is
  // placed by whole steps.
  record->minimum = static_cast<int32_t>(itsMinimum);
  record->maximum = static_cast<int32_t>(itsMaximum);
  record->value = static_cast<int32_t>(itsSliderValue);
  record->attributes = 5;
  record->enableState = (!IsEnabled() || !IsActive()) ? kTrackInactive : kTrackActive;
  if (itsMinimum == itsMaximum) record->enableState = kTrackNothingToScroll;
  // The thumb direction travels in the record's filler: 2 downward.
  record->viewSize = itsThumbDirection == 1 ? 2 : 0;
  // DrawContent compares against this same 8 to pick the pressed thumb.
  record->pressState = pressed ? 8 : 0;
}

void XThemeSlider::GetTrackDragRect(const PlatformTrackRecord* record, host::Rect* rect) {
  if (record != nullptr && rect != nullptr) *rect = record->bounds;
}

void XThemeSlider::GetThumbBounds(const PlatformTrackRecord* record, host::Rect* rect, double growth) {
  if (record == nullptr || rect == nullptr) return;
  const host::Rect& b = record->bounds;
  host::Rect thumb{b.x, b.y, kSliderThumbSize, kSliderThumbSize};
  // The thumb's left edge travels the track's width less the thumb's own. With 100 of free travel
  // and a range of 0 to 50, value 20 puts it at 20 * 100 / 50 = 40. An empty range centres it, and
  // a track with no free travel leaves it at the left.
  const double free = b.width - kSliderThumbSize;
  if (free > 0) {
    if (record->minimum < record->maximum)
      thumb.x += double(record->value - record->minimum) * free / double(record->maximum - record->minimum);
    else
      thumb.x += free / 2;
  }
  *rect = Grown(thumb, growth);
}

bool XThemeSlider::HitTestTrack(const PlatformTrackRecord* record, const host::Point& point, int16_t* part) {
  if (part != nullptr) *part = kPartNone;
  if (record == nullptr) return false;
  host::Rect thumb;
  // The thumb is tested one pixel larger than drawn and before the track, so a press on its rim
  // grabs it and does not jump the value.
  GetThumbBounds(record, &thumb, 1);
  int16_t found = kPartNone;
  if (InRect(thumb, point))
    found = kPartThumb;
  else if (InRect(record->bounds, point))
    found = point.x < thumb.x ? kPartPageUp : kPartPageDown;
  if (part != nullptr) *part = found;
  return found != kPartNone;
}

double XThemeSlider::GetThumbPositionFromOffset(const PlatformTrackRecord* record, double offset) {
  if (record == nullptr) return 0;
  host::Rect thumb;
  GetThumbBounds(record, &thumb, 0);
  // The limit is the full track width, which is more than the thumb can travel; GetTrackLiveValue
  // caps the surplus at the maximum.
  return std::clamp(thumb.x + offset - record->bounds.x, 0.0, std::max(0.0, record->bounds.width));
}

double XThemeSlider::GetTrackLiveValue(const PlatformTrackRecord* record, double offset) {
  if (record == nullptr) return itsMinimum;
  const double free = record->bounds.width - kSliderThumbSize;
  if (free <= 0 || itsMinimum >= itsMaximum) return itsMinimum;
  // Whole-number part of the value, as the live value has always been.
  const double value = std::trunc(itsMinimum + offset * (itsMaximum - itsMinimum) / free);
  return std::min(value, itsMaximum);
}

bool XThemeSlider::BeginTracking(const IntPoint& point, const EventModifiers* modifiers) {
  // Without modifiers, or with a count of zero, the press counts as a single click.
  return BeginTrackingClicks(point, modifiers != nullptr && modifiers->clickCount > 0 ? modifiers->clickCount : 1);
}

bool XThemeSlider::BeginTrackingClicks(const IntPoint& panePoint, int32_t clickCount) {
  itsTracking = 0;
  if (!CanTrackMouse(panePoint, nullptr)) return false;
  itsTrackStart = panePoint;
  GetTrackDrawInfo(&itsTrackRecord, false);
  host::Rect thumbA, drag;
  GetThumbBounds(&itsTrackRecord, &thumbA, 1);
  GetTrackDragRect(&itsTrackRecord, &drag);
  const IntRect a = CocoaToPaneRect(thumbA);
  const IntRect dragPane = CocoaToPaneRect(drag);
  // The zone takes its height from the thumb and its length from the track, then 5 pixels on each
  // side, so a press slightly beside the track still counts.
  IntRect zone;
  zone.top = a.top;
  zone.bottom = a.bottom;
  zone.left = dragPane.left;
  zone.right = dragPane.right;
  zone = GrownInt(zone, 5);

  const host::Point point = PaneToCocoaPoint(panePoint);
  int16_t part = kPartNone;
  const bool hit = HitTestTrack(&itsTrackRecord, point, &part);
  bool thumbPress = false;
  // The second test catches points that miss the exact thumb but fall inside its rectangle in pane
  // coordinates.
  if (part == kPartThumb || (!hit && IsIntPointInRect(panePoint, a))) {
    thumbPress = true;
  } else if (!hit && !IsIntPointInRect(panePoint, zone)) {
    return false;
  }
  if (thumbPress) {
    if (clickCount >= 2 && itsDoubleClickReset) {
      double reset = itsDoubleClickValue;
      if (itsWholeNumbers) reset = std::trunc(reset);
      // A slider already at its reset value falls through, and the double click acts as an
      // ordinary thumb press.
      if (reset != itsSliderValue) {
        SetValue(true, true, itsDoubleClickValue);
        // Returning false leaves itsTracking at 0, so EndTracking would do nothing; the end
        // callback therefore has to be called here.
        if (itsEndCallback != nullptr) itsEndCallback(itsUserData, this, itsSliderValue);
        Refresh();
        return false;
      }
    }
  } else {
    // The value that puts the thumb's centre under the mouse.
    PlatformTrackRecord atMin = itsTrackRecord;
    atMin.value = atMin.minimum;
    PlatformTrackRecord atMax = itsTrackRecord;
    atMax.value = atMax.maximum;
    host::Rect thumbMin, thumbMax;
    GetThumbBounds(&atMin, &thumbMin, 0);
    GetThumbBounds(&atMax, &thumbMax, 0);
    double value;
    // A press within one thumb width of the left end, or past the thumb's leftmost edge at the
    // maximum, goes straight to that limit. In between, the offset counts from the thumb's centre
    // at the minimum: for a thumb 10 wide with 100 free and a range of 0 to 50, a press at 45
    // gives (45 - 5) * 50 / 100 = 20.
    if (point.x < thumbMin.x + thumbMin.width)
      value = itsMinimum;
    else if (point.x > thumbMax.x)
      value = itsMaximum;
    else
      value = GetTrackLiveValue(&itsTrackRecord, point.x - (thumbMin.x + thumbMin.width / 2));
    if (value != itsSliderValue) {
      SetValue(true, true, value);
      if (itsLiveCallback != nullptr) itsLiveCallback(itsUserData, this, itsSliderValue);
      // The record is taken again so that the drag starts from the value just set; otherwise the
      // first movement would measure from the old thumb position.
      GetTrackDrawInfo(&itsTrackRecord, false);
    }
  }
  // Must be set even when the value did not change, because ContinueTracking ignores movement
  // while the slider is not highlighted.
  SetHighlighted(true);
  Refresh();
  itsTracking = 1;
  return true;
}

void XThemeSlider::ContinueTracking(const IntPoint& panePoint, const EventModifiers*) {
  if (itsTracking == 0) return;
  host::Rect drag;
  GetTrackDragRect(&itsTrackRecord, &drag);
  const IntRect follow = GrownInt(CocoaToPaneRect(drag), kSliderFollowZone);
  // Outside this zone the highlight drops and the value holds where it was; coming back in picks
  // the drag up again.
  const bool inside = IsIntPointInRect(panePoint, follow);
  if (inside != IsHighlighted()) {
    SetHighlighted(inside);
    Refresh();
  }
  if (!IsHighlighted()) return;
  // The distance is from the press, not from the previous event, to match the thumb position kept
  // in itsTrackRecord.
  const int32_t dx = panePoint.h - itsTrackStart.h;
  if (dx == 0) return;
  const double position = GetThumbPositionFromOffset(&itsTrackRecord, dx);
  const double value = GetTrackLiveValue(&itsTrackRecord, position);
  if (value != itsSliderValue) {
    SetValue(true, true, value);
    if (itsLiveCallback != nullptr) itsLiveCallback(itsUserData, this, itsSliderValue);
  }
}

void XThemeSlider::EndTracking(const IntPoint&, const EventModifiers*, bool) {
  if (itsTracking == 0) return;
  // Called for every accepted press, including one that changed nothing or was abandoned, and
  // before the highlight is cleared. The value reached is kept.
  if (itsEndCallback != nullptr) itsEndCallback(itsUserData, this, itsSliderValue);
  SetHighlighted(false);
  Refresh();
  itsTracking = 0;
}

bool XThemeSlider::GetDrawBounds(IntRect* bounds) {
  if (bounds == nullptr) return false;
  PlatformTrackRecord record;
  GetTrackDrawInfo(&record, false);
  host::Rect drag;
  GetTrackDragRect(&record, &drag);
  // Uses the same margin of 5 that BeginTrackingClicks allows around the track, which leaves room
  // for what is painted past the frame.
  ClipToEnclosure(GrownInt(CocoaToPaneRect(drag), 5), bounds);
  return true;
}

void XThemeSlider::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  PlatformTrackRecord record;
  GetTrackDrawInfo(&record, IsHighlighted());
  const bool disabled = !IsEnabled() || !IsActive();
  const bool pressed = IsHighlighted();
  host::Rect thumb;
  GetThumbBounds(&record, &thumb, 0);
  if (itsThemeLook) {
    const int32_t look = disabled ? kStateDisabled : (pressed ? kStatePressed : kStateEnabled);
    // An inactive or empty slider gets 0 whatever the press state says; only an active one
    // separates pressed from normal.
    const int32_t thumbState = record.enableState != kTrackActive ? 0 : (record.pressState == 8 ? 2 : 1);
    TrackDrawInfo info;
    ClearTrackDrawInfo(&info);
    info.horizontal = 1;
    info.small = record.kind;
    info.enabled = thumbState;
    info.thumbKind = record.enableState;
    info.track = record.bounds;
    info.thumb = thumb;
    AppearanceState state{};
    FillAppearanceStateForPane(&state, this);
    state.controlState = look;
    DrawSliderTrack(c, &info, &state);
    EndDrawing(c);
    return;
  }
  host::Rect bar = Grown(record.bounds, 1);
  bar.y += 4;  // raised by 4 (y up) and 9 shorter
  bar.height -= 9;
  // For bounds at y 0 and 20 high, the steps give y -1 and height 22, then 3 and 13, then 3.5 and
  // 12. The last half pixel centres the one-pixel outline on whole pixels.
  bar = Grown(bar, -0.5);
  c->SaveGState();
  c->SetLineWidth(1);
  // Selects the colour entry at twice the row, giving 0, 2 or 4; the thumb outline below uses the
  // same row, so track and thumb change together.
  const int row = disabled ? 2 : (pressed ? 1 : 0);
  if (itsNormalFill.on) {
    const ButtonFillSet& set = (disabled && itsDisabledFill.on) ? itsDisabledFill
                               : (pressed && itsPressedFill.on) ? itsPressedFill
                                                                : itsNormalFill;
    DrawBevelFrame(c, set.unchecked, 0, 0, set.uncheckedA, set.uncheckedB, bar);
  }
  // The three frames share one bar rectangle: the outer one lies on it, the outset one a pixel
  // outside, the inset one a pixel inside. A set that is off draws nothing.
  auto ring = [&](const ButtonFrameSet& set, double grow) {
    if (!set.on) return;
    const ThemeRGBA t = ThemeRGBAFrom16(set.colours[row * 2]);
    c->SetStrokeColor(host::RGBA{t.red, t.green, t.blue, 1});
    c->StrokeRect(Grown(bar, grow));
  };
  ring(itsOuterFrame, 0);
  ring(itsOutsetFrame, 1);
  ring(itsInsetFrame, -1);
  // With an empty range only the track is drawn.
  if (record.enableState == kTrackActive || record.enableState == kTrackInactive) {
    const host::Rect knob = Grown(thumb, -0.5);
    if (itsNormalFace.on) {
      const ButtonFaceColor& face = (disabled && itsDisabledFace.on) ? itsDisabledFace
                                    : (pressed && itsPressedFace.on) ? itsPressedFace
                                                                     : itsNormalFace;
      // The round clip has its own saved state, so it is gone before the outline is stroked; left
      // in place, it would cut away the outer half of that line.
      c->SaveGState();
      c->BeginPath();
      c->AddEllipseInRect(knob);
      c->Clip();
      DrawBevelFrame(c, face.colour, 0, 0, face.a, face.b, knob);
      c->RestoreGState();
    }
    // The thumb is always outlined, in black when no outer frame colour is set.
    host::RGBA outline{0, 0, 0, 1};
    if (itsOuterFrame.on) {
      const ThemeRGBA t = ThemeRGBAFrom16(itsOuterFrame.colours[row * 2]);
      outline = host::RGBA{t.red, t.green, t.blue, 1};
    }
    c->SetStrokeColor(outline);
    c->BeginPath();
    c->AddEllipseInRect(knob);
    c->StrokePath();
  }
  c->RestoreGState();
  EndDrawing(c);
}
