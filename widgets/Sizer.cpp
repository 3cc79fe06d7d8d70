/*
 * Turns a drag on the bar into steps for the supervisor and draws the bar from a light and a dark
 * table of colours and amounts. A press fixes the drag range in the sizer's own coordinates; each
 * later mouse point is held inside it, and the difference from the last point goes out in itsStep
 * with the move command. Because those coordinates travel with the sizer, the range and the last
 * point are shifted back after each step. SetLookStyle fills the tables and DrawContent only reads
 * them, adjusting the colours as it draws.
 */
#include "widgets/Sizer.h"

#include <algorithm>
#include <cmath>

#include "framework/Application.h"
#include "platform/DrawingPrimitives.h"
#include "widgets/Appearance.h"

SPIRELLE_REGISTER_CLASS(XSizer, XPane)

namespace {

// Indices of the fourteen amounts.
constexpr int kBarStart = 0, kBarEnd = 1, kFirstEdge = 2, kSecondEdge = 5, kFirstGrip = 8, kSecondGrip = 11;
// Offsets inside a triple, added to its first index: kSecondEdge + kFade is 5 + 2 = 7. The four
// triples fill indices 2 to 13.
constexpr int kLighten = 0, kDarken = 1, kFade = 2;
// The colours.
constexpr int kBar = 0, kFirstEdgeColour = 1, kSecondEdgeColour = 2, kGripColour = 3;

constexpr double kGripLength = 16;
// How far the drag range reaches past the limits, and how far inside it the
// mouse is kept.
constexpr int32_t kRangeWidening = 6;
// Together the two let the mouse go 6 - 3 = 3 units past a limit.
constexpr int32_t kRangeInset = 3;

ThemeRGBA Faded(const ThemeRGBA& colour, double amount) {
  ThemeRGBA out;
  FadeColor(&out, colour, amount);
  return out;
}

// The colour adjusted by the line's (lighten, darken, fade) triple, each
// only when above 0 and capped at 1.
ThemeRGBA Adjusted(const ThemeRGBA& colour, const double* triple) {
  // Each adjustment works on the result of the one before, so their order matters when a triple
  // has more than one amount set.
  ThemeRGBA c = colour;
  if (triple[kLighten] > 0) LightenColor(&c, c, std::min(triple[kLighten], 1.0));
  if (triple[kDarken] > 0) DarkenColor(&c, c, std::min(triple[kDarken], 1.0));
  if (triple[kFade] > 0) FadeColor(&c, c, std::min(triple[kFade], 1.0));
  return c;
}

void Line(host::GraphicsContext* c, const ThemeRGBA& colour, double x0, double y0, double x1, double y1) {
  SetCGStrokeColorRGBA(c, &colour);
  c->BeginPath();
  c->MoveTo(x0, y0);
  c->LineTo(x1, y1);
  c->StrokePath();
}

}  // namespace

XSizer::XSizer(bool vertical, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
               int32_t v, int32_t horizontalSizing, int32_t verticalSizing, int32_t extra)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsVertical(vertical ? 1 : 0),
      itsExtra(extra) {
  SetMouseSensitive(true);
  SetClickTakesTarget(true);
  // Also gives the amount arrays their first values, as they have no initialisers of their own.
  XSizer::SetLookStyle(0);
}

void XSizer::ResetColors() {
  itsLookOn = 0;
  // An owner's choice of the light look is cleared here too, so it has to be set after
  // SetLookStyle, not before.
  itsLightLookOnly = 0;
  itsGripOn = 0;
  itsShadedBarOn = 0;
  itsEdgeLinesOn = 0;
  for (int i = 0; i < 4; ++i) {
    itsLightColours[i] = ThemeRGBA{0, 0, 0, 1};
    itsDarkColours[i] = ThemeRGBA{1, 1, 1, 1};
  }
  std::fill(std::begin(itsLightAmounts), std::end(itsLightAmounts), 0.0);
  std::fill(std::begin(itsDarkAmounts), std::end(itsDarkAmounts), 0.0);
}

void XSizer::SetLookStyle(int32_t style) {
  // Every style starts from the reset tables and sets only what differs: an amount left out stays
  // 0 and adjusts nothing, and a colour left out stays black in the light look and white in the
  // dark.
  ResetColors();
  itsLookOn = 1;
  double* light = itsLightAmounts;
  double* dark = itsDarkAmounts;
  const ThemeRGBA black{0, 0, 0, 1}, white{1, 1, 1, 1};
  switch (style) {
    case 1:
      itsEdgeLinesOn = itsGripOn = itsShadedBarOn = 1;
      // This fade is worked into the stored colour once, while the fades in the amounts are
      // applied at each drawing.
      itsLightColours[kBar] = Faded(black, 0.92);
      light[kFirstEdge + kFade] = 0.82;
      if (itsVertical)
        light[kSecondEdge + kFade] = 0.85;
      else
        itsLightColours[kSecondEdgeColour] = Faded(white, 0.15);
      light[kFirstGrip + kFade] = light[kSecondGrip + kFade] = 0.7;
      itsDarkColours[kBar] = Faded(black, 0.75);
      itsDarkColours[kFirstEdgeColour] = Faded(black, 0.5);
      dark[kSecondEdge + kFade] = 0.9;
      dark[kFirstGrip + kFade] = dark[kSecondGrip + kFade] = 0.87;
      break;
    case 2:
      itsGripOn = 1;
      light[kFirstGrip + kFade] = light[kSecondGrip + kFade] = 0.7;
      dark[kFirstGrip + kFade] = dark[kSecondGrip + kFade] = 0.85;
      break;
    case 3:
      itsEdgeLinesOn = 1;
      light[kFirstEdge + kFade] = light[kSecondEdge + kFade] = 0.75;
      dark[kFirstEdge + kFade] = dark[kSecondEdge + kFade] = 0.9;
      break;
    // Style 0 and any unknown number end here; both looks share the amounts and differ only in
    // their base colours.
    default:
      itsEdgeLinesOn = itsGripOn = itsShadedBarOn = 1;
      for (double* a : {light, dark}) {
        a[kBarStart] = a[kBarEnd] = 0.9;
        a[kFirstEdge + kLighten] = a[kSecondEdge + kLighten] = 0.675;
        a[kFirstGrip + kLighten] = 0.57;
        a[kSecondGrip + kLighten] = 0.6;
      }
      break;
  }
}

bool XSizer::CanTrackMouse(const IntPoint&, const EventModifiers*) {
  return IsActive() && IsEnabled() && itsMoveCommand != 0;
}

void XSizer::ShowCursor(int32_t cursor) {
  itsCursorShown = cursor;
  if (gApplication != nullptr) gApplication->AdjustCursor(cursor);
}

void XSizer::DoMouseMoved(const IntPoint&, int32_t, const EventModifiers*) {
  if (IsActive() && IsEnabled() && itsMoveCommand != 0)
    ShowCursor(itsVertical ? kCursorResizeLeftRight : kCursorResizeUpDown);
}

bool XSizer::BeginTracking(const IntPoint& point, const EventModifiers* modifiers) {
  // Cleared first, so that after a refused press ContinueTracking and EndTracking do nothing.
  itsTracking = 0;
  if (!CanTrackMouse(point, modifiers)) return false;
  // A start command of 0 is none.
  if (itsStartCommand != 0 && GetSupervisor() != nullptr) GetSupervisor()->DoCommand(itsStartCommand);
  // The mode and limits are read only after the start command, so the supervisor can still set
  // them while handling it.
  IntRect range{};
  if (CView* enclosure = GetEnclosure()) enclosure->GetFrame(&range);
  IntRect own = itsFrame;
  // The sizer's rectangle goes to enclosure coordinates, where the range is worked out.
  PaneToEnclosureRect(&own);
  if (itsVertical) {
    switch (itsMode) {
      // The limits are the least sizes on either side: in an enclosure from 0 to 500, limits of
      // 100 and 150 give 100 to 350.
      case kSizerMinimumSizes:
        range.left = std::max(range.left, itsFirstLimit);
        if (itsSecondLimit > 0) range.right -= itsSecondLimit;
        break;
      case kSizerFromFarEdge: {
        // Both limits count back from the far edge, so it is saved before range.right changes:
        // with 500, limits of 100 and 300 give 200 to 400.
        const int32_t right = range.right;
        range.left = std::max(range.left, right - itsSecondLimit);
        if (itsFirstLimit > 0) range.right = right - itsFirstLimit;
        break;
      }
      case kSizerAbsoluteLimits:
        range.left = std::max(range.left, itsFirstLimit);
        range.right = std::min(range.right, itsSecondLimit);
        break;
      default:
        break;
    }
    // Across the drag the range is just the bar's own extent.
    range.top = own.top;
    range.bottom = own.bottom;
  } else {
    switch (itsMode) {
      case kSizerMinimumSizes:
        range.top = std::max(range.top, itsFirstLimit);
        if (itsSecondLimit > 0) range.bottom -= itsSecondLimit;
        break;
      case kSizerFromFarEdge:  // as absolute limits for a horizontal bar
      case kSizerAbsoluteLimits:
        range.top = std::max(range.top, itsFirstLimit);
        range.bottom = std::min(range.bottom, itsSecondLimit);
        break;
      default:
        break;
    }
    range.left = own.left;
    range.right = own.right;
  }
  // Back to the sizer's coordinates, in which the tracking points are compared with it.
  EnclosureToPaneRect(&range);
  if (itsVertical) {
    range.left -= kRangeWidening;
    range.right += kRangeWidening;
  } else {
    range.top -= kRangeWidening;
    range.bottom += kRangeWidening;
  }
  itsDragRange = range;
  SetHighlighted(true);
  itsLastPoint = point;
  itsTracking = 1;
  return true;
}

void XSizer::ContinueTracking(const IntPoint& point, const EventModifiers*) {
  if (!itsTracking) return;
  // References, so the shifts below write straight into the range for either direction.
  int32_t& low = itsVertical ? itsDragRange.left : itsDragRange.top;
  int32_t& high = itsVertical ? itsDragRange.right : itsDragRange.bottom;
  int32_t& last = itsVertical ? itsLastPoint.h : itsLastPoint.v;
  int32_t p = itsVertical ? point.h : point.v;
  // At an end of the range the cursor shows only the way still open. The high end is tested first
  // and so wins in a range too narrow for both insets.
  if (p > high - kRangeInset) {
    p = high - kRangeInset;
    ShowCursor(itsVertical ? kCursorResizeLeft : kCursorResizeUp);
  } else if (p < low + kRangeInset) {
    p = low + kRangeInset;
    ShowCursor(itsVertical ? kCursorResizeRight : kCursorResizeDown);
  } else {
    ShowCursor(itsVertical ? kCursorResizeLeftRight : kCursorResizeUpDown);
  }
  const int32_t step = p - last;
  if (step == 0) return;
  // Stored before the command goes out, because the supervisor reads the step from here and may
  // overwrite it.
  itsStep = step;
  if (GetSupervisor() != nullptr) GetSupervisor()->DoCommand(itsMoveCommand);
  // The supervisor may have taken another step; the range follows the
  // sizer's own move so that it stays put in the enclosure.
  const int32_t d = itsStep;
  low -= d;
  high -= d;
  // The point is shifted by the step really taken. With the last point at 5 and the mouse at 12
  // the step is 7; if the supervisor takes 4, the last point becomes 8, which is where the resting
  // mouse now lies in the moved sizer, so the next step is 0.
  if (itsVertical) {
    itsLastPoint.h = p - d;
    itsLastPoint.v = point.v;
  } else {
    itsLastPoint.v = p - d;
    itsLastPoint.h = point.h;
  }
}

void XSizer::EndTracking(const IntPoint&, const EventModifiers*, bool) {
  // A cancelled drag ends the same way: steps already handed out are not undone.
  if (itsTracking) SetHighlighted(false);
  itsTracking = 0;
}

void XSizer::DrawContent(const IntRect&) {
  if (!itsLookOn) return;
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  const bool dark = !itsLightLookOnly && IsDarkAppearance();
  const ThemeRGBA* colours = dark ? itsDarkColours : itsLightColours;
  const double* amounts = dark ? itsDarkAmounts : itsLightAmounts;
  c->SaveGState();
  c->SetLineWidth(1);
  const host::Rect f = GetFrameCGRect();
  const double x = f.x, y = f.y, w = f.width, h = f.height;
  // The bar goes down first, as the edges and grip are drawn over it.
  if (itsShadedBarOn) DrawShadedBar(c, &colours[kBar], 2, 0, amounts[kBarStart], amounts[kBarEnd], f);
  if (itsEdgeLinesOn) {
    const ThemeRGBA first = Adjusted(colours[kFirstEdgeColour], amounts + kFirstEdge);
    const ThemeRGBA second = Adjusted(colours[kSecondEdgeColour], amounts + kSecondEdge);
    if (itsVertical) {
      Line(c, first, x + 0.5, y + h - 0.5, x + 0.5, y + 0.5);
      Line(c, second, x + w - 0.5, y + 0.5, x + w - 0.5, y + h - 0.5);
    } else {
      Line(c, first, x + 0.5, y + h - 0.5, x + w - 0.5, y + h - 0.5);
      Line(c, second, x + w - 0.5, y + 0.5, x + 0.5, y + 0.5);
    }
  }
  // Without a move command the bar cannot be dragged, so it shows no grip.
  if (itsGripOn && itsMoveCommand != 0) {
    const ThemeRGBA first = Adjusted(colours[kGripColour], amounts + kFirstGrip);
    const ThemeRGBA second = Adjusted(colours[kGripColour], amounts + kSecondGrip);
    if (itsVertical) {
      // Centred, with the halves truncated to whole units: a height of 100 gives 42 - 0.5 and 58 +
      // 0.5, a line from 41.5 to 58.5.
      const double y0 = y + std::trunc((h - kGripLength) / 2) - 0.5;
      const double y1 = y + std::trunc((h + kGripLength) / 2) + 0.5;
      Line(c, first, x + 2.5, y0, x + 2.5, y1);
      Line(c, second, x + w - 2.5, y0, x + w - 2.5, y1);
    } else {
      // Here both ends step back by half a unit: a width of 100 gives 41.5 to 57.5.
      const double x0 = x + std::trunc((w - kGripLength) / 2) - 0.5;
      const double x1 = x + std::trunc((w + kGripLength) / 2) - 0.5;
      Line(c, first, x0, y + h - 2.5, x1, y + h - 2.5);
      Line(c, second, x0, y + 2.5, x1, y + 2.5);
    }
  }
  c->RestoreGState();
  EndDrawing(c);
}
