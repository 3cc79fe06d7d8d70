/*
 * Edits a gradient's stops on a horizontal ramp by mouse drags and by colours dropped on it. Two
 * gradients are kept: itsWorking holds the stops being edited with the real placement, and
 * itsShown is a copy forced to a plain left-to-right ramp for drawing. A change goes into
 * itsWorking first, then a command goes to the supervisor, which is expected to call
 * PublishGradient so that the stops are sorted and itsShown catches up. When a drag ends, the
 * stops are copied back from itsShown, so that publishing has to happen inside the command. Hit
 * testing and drawing repeat the same marker and triangle geometry and must be changed together.
 */
#include "colourui/GradientControl.h"

#include <algorithm>
#include <cmath>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PlatformColorBridge.h"
#include "colourui/ColorMixerDirector.h"
#include "foundation/StringHandler.h"
#include "framework/AppearanceServices.h"
#include "framework/Application.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "widgets/Appearance.h"
#include "widgets/FloatingHelper.h"

SPIRELLE_REGISTER_CLASS(XGradientControl, XThemeImageWell, CDragObject)

namespace {

// The framework's usual option bits of a pane that takes drops: kept,
// drops from itself, acceptance by position.
constexpr uint8_t kDropOptionBits = kDragOptionStored | kDragOptionDropsOnSelf | kDragOptionTracksPosition;
// The gradient mixer's texts and the separators' list.
constexpr int32_t kGradientStrings = 5002;
constexpr int32_t kTextMidpoint = 28;
constexpr int32_t kSeparatorStrings = 3002;
constexpr int32_t kTextOpen = 3;
constexpr int32_t kTextClose = 4;
constexpr int32_t kTextPercent = 7;

// Clamping comes before scaling, because a screen value outside 0 to 1 would wrap in the 16-bit
// cast. A channel of 0.5 becomes 32768.
RGBColor16 Colour16(const xColorObj& c) {
  double r = 0, g = 0, b = 0;
  c.GetScreenRGB(&r, &g, &b, false);
  auto channel = [](double v) { return uint16_t(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); };
  return RGBColor16{channel(r), channel(g), channel(b)};
}

host::RGBA RGBA16(const RGBColor16& c) { return host::RGBA{c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, 1}; }

bool IsDark(const RGBColor16& c) { return IsDarkRGBColor16(&c); }

// The shown gradient's placement: a plain left-to-right ramp.
void NormalisePlacement(xGradientObj* g) {
  g->itsType = kGradientLinear;
  g->itsAngle = 0;
  g->itsIsPageRelative = 0;
  g->itsObjectWidth = g->itsObjectHeight = 1;
  g->itsPageWidth = g->itsPageHeight = 100;
  g->itsPageCenterX = g->itsPageCenterY = 0;
}

// The command runs before this returns, so the supervisor may already have called back and
// replaced stops by then. Without a supervisor nothing is sent.
void SendUp(CBureaucrat* from, CommandNumber command) {
  if (CBureaucrat* supervisor = from->GetSupervisor()) supervisor->DoCommand(command);
}

}  // namespace

// Both gradients exist from the start. dropOption turns on the whole set of drop option bits or
// none of them.
XGradientControl::XGradientControl(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                                   int32_t v, int32_t horizontalSizing, int32_t verticalSizing, bool dropOption)
    : XThemeImageWell(enclosure, supervisor, width, height, h, v, 1, horizontalSizing, verticalSizing) {
  itsWorking = new xGradientObj();
  itsShown = new xGradientObj();
  SetMouseSensitive(true);
  SetClickTakesTarget(true);
  // The control only takes drops (of colours); it is never a drag source.
  SetDragRoles(false, true, dropOption ? kDropOptionBits : 0);
}

// The control owns both gradients, and the stops go with them. The tracking pointers merely refer
// to stops in itsWorking and are not deleted here.
XGradientControl::~XGradientControl() {
  ClearShadingCache(&itsShading);
  delete itsWorking;
  delete itsShown;
}

void XGradientControl::SetMeasureFormat(int32_t unit, int32_t decimals) {
  itsUnit = unit;
  itsDecimals = decimals;
}

// A value of 0 asks for lengths in the hover text, which still shows percent unless the gradient
// is also page relative.
void XGradientControl::SetShowsPercent(int32_t flag) { itsPercent = flag; }

// Both stop pointers are borrowed from itsWorking's list, so this has to run whenever those stops
// are replaced.
void XGradientControl::EndTrackingState() {
  itsTrackedStop = nullptr;
  itsCopiedFrom = nullptr;
  itsMidpointDrag = 0;
  itsTrackingActive = false;
}

void XGradientControl::SetGradient(const xGradientObj* gradient, int32_t) {
  if (gradient == nullptr) return;
  if (itsWorking == nullptr) itsWorking = new xGradientObj();
  // An equal gradient returns before the tracking state is cleared, so a supervisor that hands the
  // same gradient back during a drag does not break the drag off.
  if (itsWorking->IsEqual(gradient, true)) return;
  // The stops the drag refers to are about to go.
  EndTrackingState();
  itsWorking->CopyFrom(gradient, true);
  UpdateShownGradient();
  Refresh();
}

// Sorts the working stops in place, hands out a copy and brings itsShown up to date. With a null
// out it still sorts and updates.
void XGradientControl::PublishGradient(xGradientObj* out) {
  if (itsWorking == nullptr) return;
  // Sorting matters beyond tidiness: a midpoint lies between a stop and the next one in the list,
  // so list order has to follow position.
  itsWorking->SortStops();
  if (out != nullptr) out->CopyFrom(itsWorking, true);
  UpdateShownGradient();
}

void XGradientControl::UpdateShownGradient() {
  if (itsWorking == nullptr) return;
  if (itsShown == nullptr) itsShown = new xGradientObj();
  // The copy comes first and the placement second, since copying brings the real type and angle
  // along.
  itsShown->CopyFrom(itsWorking, true);
  NormalisePlacement(itsShown);
}

// Takes the stops from itsShown but keeps the working gradient's own placement. Without the saved
// values a radial gradient, or one at 45 degrees, would come back as linear at angle 0. The
// working stops are replaced, so pointers to them must not be used afterwards.
void XGradientControl::RestoreFromShown() {
  if (itsShown == nullptr || itsWorking == nullptr) return;
  const xGradientObj& w = *itsWorking;
  const GradientType type = w.itsType;
  const double angle = w.itsAngle;
  const int32_t same = w.itsHeightSameAsWidth;
  const double objectWidth = w.itsObjectWidth, objectHeight = w.itsObjectHeight;
  const int32_t page = w.itsIsPageRelative;
  const double pageWidth = w.itsPageWidth, pageHeight = w.itsPageHeight;
  const double centreX = w.itsPageCenterX, centreY = w.itsPageCenterY;
  itsWorking->CopyFrom(itsShown, true);
  itsWorking->itsType = type;
  itsWorking->itsAngle = angle;
  itsWorking->itsHeightSameAsWidth = same;
  itsWorking->itsObjectWidth = objectWidth;
  itsWorking->itsObjectHeight = objectHeight;
  itsWorking->itsIsPageRelative = page;
  itsWorking->itsPageWidth = pageWidth;
  itsWorking->itsPageHeight = pageHeight;
  itsWorking->itsPageCenterX = centreX;
  itsWorking->itsPageCenterY = centreY;
}

// ---------------------------------------------------------------------------
// Geometry and hits

void XGradientControl::GetRampRect(host::Rect* out) const {
  if (out == nullptr) return;
  IntRect frame{0, 0, 0, 0};
  const_cast<XGradientControl*>(this)->GetFrame(&frame);
  out->x = frame.left + kSideInset;
  out->y = frame.top + kTopInset;
  // A frame narrower than the two side insets gives a width of zero or less, which is why
  // PositionAt and ContinueTracking test the width before dividing by it.
  out->width = double(frame.right - frame.left) - 2 * kSideInset;
  out->height = double(frame.bottom - frame.top) - kTopInset - kBottomInset;
}

bool XGradientControl::IsInRampArea(const host::Point& p, const host::Rect& ramp) const {
  // The sides count as inside, the upper and lower limits do not, and 8 units above the ramp are
  // included. A ramp at y 20 with height 30 takes y between 12 and 50.
  return p.x >= ramp.x && p.x <= ramp.x + ramp.width && p.y > ramp.y - 8 && p.y < ramp.y + ramp.height;
}

// Answers the first stop in list order whose marker or midpoint triangle is under the point. For a
// triangle, midpoint becomes 1 and the stop is the one before it, which owns the midpoint. A null
// midpoint leaves triangles out, and checkHeight false tests the marker by its column alone.
xGradientColorPoint* XGradientControl::FindStopAt(const host::Point& p, int32_t* midpoint, bool checkHeight) const {
  if (midpoint != nullptr) *midpoint = 0;
  if (itsWorking == nullptr) return nullptr;
  host::Rect ramp;
  GetRampRect(&ramp);
  // Same centre as markerY in DrawRamp, but in pane coordinates with y growing downwards.
  const double markerY = ramp.y - (kMarkerRadius - kMarkerDrop);
  // The apex lies kBottomGap above the ramp's lower edge and the base one triangle height below
  // the apex; this is halfway between them.
  const double triangleY = ramp.y + ramp.height - kBottomGap + kTriangleHeight * 0.5;
  const int32_t count = itsWorking->GetStopCount();
  for (int32_t i = 1; i <= count; ++i) {
    xGradientColorPoint* stop = itsWorking->GetStop(i);
    if (stop == nullptr) continue;
    // A square about the marker, not a circle.
    if (std::fabs(XOf(ramp, stop->itsPosition) - p.x) < kMarkerRadius &&
        (!checkHeight || std::fabs(markerY - p.y) < kMarkerRadius))
      return stop;
    if (midpoint == nullptr || i == count) continue;
    const xGradientColorPoint* next = itsWorking->GetStop(i + 1);
    // DrawRamp shows no triangle between equal neighbours, so there must be none to grab either.
    if (next == nullptr || stop->IsEqual(next, false)) continue;
    // With stops at 0.2 and 0.6 and a midpoint of 0.25 the triangle sits at 0.2 + 0.4 * 0.25 =
    // 0.3.
    const double xm = XOf(ramp, stop->itsPosition + (next->itsPosition - stop->itsPosition) * stop->itsMidpoint);
    if (std::fabs(xm - p.x) < kTriangleHalfWidth && std::fabs(triangleY - p.y) < kMarkerRadius) {
      *midpoint = 1;
      return stop;
    }
  }
  return nullptr;
}

// Stop indices count from 1, so 0 means no stop. Callers that pass a null midpoint get marker hits
// alone.
int32_t XGradientControl::FindStopIndexAt(const host::Point& p, int32_t* midpoint) const {
  const xGradientColorPoint* stop = FindStopAt(p, midpoint, true);
  if (stop == nullptr || itsWorking == nullptr || itsWorking->itsStops == nullptr) return 0;
  return itsWorking->itsStops->GetIndexOf(stop);
}

// Answers where a new stop could go, or -1 when the point is off the ramp area, in the column of a
// marker, or within kPositionTolerance of a stop. The hover cursor, the drop mark and AddStop all
// ask here, so they agree.
double XGradientControl::PositionAt(const host::Point& p) const {
  if (itsWorking == nullptr) return -1;
  host::Rect ramp;
  GetRampRect(&ramp);
  if (!IsInRampArea(p, ramp) || ramp.width <= 0) return -1;
  if (FindStopAt(p, nullptr, false) != nullptr) return -1;
  // On a ramp starting at 10 and 200 wide, a point at 60 gives 0.25.
  const double t = std::clamp((p.x - ramp.x) / ramp.width, 0.0, 1.0);
  if (itsWorking->FindStopAt(t, kPositionTolerance) != nullptr) return -1;
  return t;
}

// Adds a stop at the point, or answers null when PositionAt finds no room. A null colour takes the
// gradient's own colour at that place. The list owns the new stop; the caller just borrows the
// pointer.
xGradientColorPoint* XGradientControl::AddStop(const xColorObj* colour, bool duringDrag, const host::Point& p) {
  const double t = PositionAt(p);
  if (t < 0) return nullptr;
  xColorObj c;
  if (colour != nullptr) {
    c.CopyFrom(colour);
    // A swatch name would otherwise turn up in the new stop's hover label.
    c.SetSwatchName(nullptr);
  } else {
    itsWorking->GetColorAt(&c, false, t);
  }
  auto* stop = new xGradientColorPoint(1, &c, t, 0.5);
  if (itsWorking->itsStops == nullptr) itsWorking->itsStops = new CPtrArray<xGradientColorPoint>();
  // The stop goes to the end whatever its position: added at 0.4 between stops at 0 and 1 it is
  // third until PublishGradient sorts the list.
  itsWorking->itsStops->Append(stop);
  SendUp(this, duringDrag ? kGradientRampDragging : kGradientRampEdited);
  UpdateShownGradient();
  Refresh();
  return stop;
}

// ---------------------------------------------------------------------------
// Tracking

bool XGradientControl::CanTrackMouse(const IntPoint&, const EventModifiers*) { return IsEnabled() && IsActive(); }

// Reports a change made during a drag. It does not touch itsShown, so the drawn ramp follows when
// the supervisor updates it, as PublishGradient does.
void XGradientControl::Notify674() {
  SendUp(this, kGradientRampDragging);
  Refresh();
}

// Grabs the marker or triangle under the point; failing that, it adds a stop and grabs it, so one
// press can both add and drag. If there is no room either, tracking still starts, but with no
// stop, and the later calls change nothing.
bool XGradientControl::BeginTracking(const IntPoint& point, const EventModifiers* modifiers) {
  EndTrackingState();
  if (!CanTrackMouse(point, modifiers)) return false;
  IntRect hit{0, 0, 0, 0};
  GetHitRect(point, &hit);
  if (!IsIntPointInRect(point, hit)) return false;
  const host::Point p{double(point.h), double(point.v)};
  itsTrackedStop = FindStopAt(p, &itsMidpointDrag, true);
  if (itsTrackedStop == nullptr) itsTrackedStop = AddStop(nullptr, true, p);
  Refresh();
  itsTrackingActive = true;
  return true;
}

// Takes one of four ways: moving a midpoint, marking a stop as taken out when the pointer leaves
// the band, moving a stop, or pulling off a copy while the option key is down. Each notifies the
// supervisor when something has changed.
void XGradientControl::ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) {
  if (itsTrackedStop == nullptr || !itsTrackingActive || itsWorking == nullptr || itsWorking->itsStops == nullptr)
    return;
  host::Rect ramp;
  GetRampRect(&ramp);
  if (ramp.width <= 0) return;
  CPtrArray<xGradientColorPoint>* stops = itsWorking->itsStops;
  if (itsMidpointDrag != 0) {
    // The index is looked up on every move instead of being kept, because publishing may have
    // sorted the list since the last one.
    const int32_t index = stops->GetIndexOf(itsTrackedStop);
    const xGradientColorPoint* next = stops->GetItem(index + 1);
    if (next == nullptr) return;
    const double span = next->itsPosition - itsTrackedStop->itsPosition;
    // Stops that coincide or are out of order leave no span to divide by.
    if (!(span > 0)) return;
    // For stops at 0.2 and 0.6 and the pointer at 0.5 of the ramp, this is 0.3 / 0.4 = 0.75, then
    // held between the two midpoint limits.
    const double m = std::clamp(((point.h - ramp.x) / ramp.width - itsTrackedStop->itsPosition) / span,
                                kMidpointMinimum, kMidpointMaximum);
    if (m != itsTrackedStop->itsMidpoint) {
      itsTrackedStop->itsMidpoint = m;
      Notify674();
    }
    return;
  }
  // A pointer beyond either end pins the stop to position 0 or 1 and does not take it out; leaving
  // the band is judged by height alone.
  const double x = std::clamp(double(point.h), ramp.x, ramp.x + ramp.width);
  const bool inBand = point.v >= ramp.y - kRemovalBand && point.v <= ramp.y + ramp.height + kRemovalBand;
  if (!inBand) {
    // Never below two stops by dragging.
    if (stops->GetCount() >= 3 && itsTrackedStop->itsInUse == 1) {
      // The stop is marked, not deleted, so moving back into the band during the same drag brings
      // it back.
      itsTrackedStop->itsInUse = 0;
      Notify674();
    }
    return;
  }
  // Makes sure the return of a taken-out stop is reported even if its position has not changed.
  bool restored = false;
  if (itsTrackedStop->itsInUse == 0) {
    itsTrackedStop->itsInUse = 1;
    restored = true;
  }
  const double t = std::clamp((x - ramp.x) / ramp.width, 0.0, 1.0);
  const bool option = modifiers != nullptr && modifiers->option != 0;
  if (!option) {
    if (itsCopiedFrom != nullptr) {
      // The option key was let go: the copy goes, the source moves.
      stops->Remove(itsTrackedStop);
      // The copy is freed after it has left the list and before the pointer moves on to the
      // source. Clearing itsCopiedFrom lets a later press of the option key make a new copy.
      delete itsTrackedStop;
      itsTrackedStop = itsCopiedFrom;
      itsCopiedFrom = nullptr;
      itsTrackedStop->itsPosition = t;
      Notify674();
      return;
    }
    if (t != itsTrackedStop->itsPosition || restored) {
      itsTrackedStop->itsPosition = t;
      Notify674();
    }
    return;
  }
  // The copy already exists, so it moves like any other stop, while the source stays where it was.
  if (itsCopiedFrom != nullptr) {
    if (t != itsTrackedStop->itsPosition || restored) {
      itsTrackedStop->itsPosition = t;
      Notify674();
    }
    return;
  }
  xColorObj colour;
  colour.CopyFrom(itsTrackedStop);
  // No copy can be made while the pointer is still in the column of a marker, the source's own
  // included. Each further move tries again, and until one succeeds the source stays put.
  if (xGradientColorPoint* copy = AddStop(&colour, true, host::Point{x, double(point.v)})) {
    itsCopiedFrom = itsTrackedStop;
    itsTrackedStop = copy;
    Notify674();
  } else if (restored) {
    Notify674();
  }
}

// Finishes a drag in a fixed order: show the colour on a double click, send the final command,
// take the stops back from itsShown, then drop the pointers.
void XGradientControl::EndTracking(const IntPoint&, const EventModifiers* modifiers, bool) {
  if (!itsTrackingActive) return;
  Refresh();
  if (itsTrackedStop != nullptr) {
    // A double click on a marker opens its colour in the mixer; one on a midpoint triangle does
    // not. This precedes the command because the stop may be gone afterwards.
    if (modifiers != nullptr && modifiers->clickCount >= 2 && itsMidpointDrag == 0 && gColorMixer != nullptr) {
      gColorMixer->ShowColor(itsTrackedStop);
      gColorMixer->SelectWindow();
    }
    // The supervisor publishes the list with the taken-out stops left out;
    // then they go from the working list too.
    SendUp(this, kGradientRampEdited);
    // Relies on the command above having updated itsShown. If it had not, this would put older
    // stops back and lose the drag's last changes.
    RestoreFromShown();
  }
  EndTrackingState();
}

// ---------------------------------------------------------------------------
// Hover

void XGradientControl::DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) {
  XThemeImageWell::DoMouseMoved(point, flag, modifiers);
  const host::Point p{double(point.h), double(point.v)};
  const double addAt = PositionAt(p);
  if (gApplication != nullptr) {
    if (addAt >= 0)
      gApplication->SetCursorById(kCursorAddStop);
    else
      gApplication->AdjustCursor(0);
  }
  if (gFloatingHelper == nullptr || itsWorking == nullptr) return;
  int32_t midpoint = 0;
  const xGradientColorPoint* stop = FindStopAt(p, &midpoint, true);
  const IntPoint global = PaneToGlobalPoint(point);
  const bool lengths = itsWorking->itsIsPageRelative != 0 && itsPercent == 0;
  // In a radial gradient position 1 is half the page width away. With a width of 200, position 0.5
  // reads 50 when radial and 100 otherwise.
  const double scale = itsWorking->itsPageWidth * (itsWorking->itsType == kGradientRadial ? 0.5 : 1.0);
  auto appendPlace = [&](xCFStringHandler* text, double t) {
    if (lengths)
      text->AppendMeasure(itsUnit, itsDecimals, true, true, t * scale);
    else {
      text->AppendNumber(itsDecimals, true, t * 100);
      text->AppendResString(kSeparatorStrings, kTextPercent);
    }
  };
  if (stop != nullptr && midpoint != 0) {
    const int32_t index = itsWorking->itsStops->GetIndexOf(stop);
    // A midpoint hit implies a following stop; the fallback to the stop's own position just guards
    // against null.
    const xGradientColorPoint* next = itsWorking->GetStop(index + 1);
    const double nextPosition = next != nullptr ? next->itsPosition : stop->itsPosition;
    xCFStringHandler text;
    text.AppendResString(kGradientStrings, kTextMidpoint);
    text.AppendSpace();
    // The two modes show different things: a length gives the place on the whole gradient, a
    // percentage the share of the gap between the stops. With stops at 0.2 and 0.6, midpoint 0.25
    // and a linear width of 200 they read 60 and 25.
    if (lengths)
      text.AppendMeasure(itsUnit, itsDecimals, true, true,
                         ((nextPosition - stop->itsPosition) * stop->itsMidpoint + stop->itsPosition) * scale);
    else {
      text.AppendNumber(itsDecimals, true, stop->itsMidpoint * 100);
      text.AppendResString(kSeparatorStrings, kTextPercent);
    }
    gFloatingHelper->ShowText(&text, global, this, nullptr);
  } else if (stop != nullptr) {
    xCFStringHandler label;
    // A swatch name wins over a spot name; with neither, the label has just the position in its
    // brackets.
    if (stop->itsSwatchName != nullptr)
      label.Append(stop->itsSwatchName);
    else if (stop->itsSpotName != nullptr)
      label.Append(stop->itsSpotName);
    label.AppendSpace();
    label.AppendResString(kSeparatorStrings, kTextOpen);
    appendPlace(&label, stop->itsPosition);
    label.AppendResString(kSeparatorStrings, kTextClose);
    // The label travels as the swatch name of a temporary copy, so the stop keeps its own name.
    xColorObj colour;
    colour.CopyFrom(stop);
    colour.SetSwatchName(&label);
    xGradient_or_xColor paint;
    paint.SetColor(&colour);
    gFloatingHelper->ShowPaint(&paint, global, this);
  } else if (addAt >= 0) {
    xCFStringHandler text;
    appendPlace(&text, addAt);
    gFloatingHelper->ShowText(&text, global, this, nullptr);
  }
}

// ---------------------------------------------------------------------------
// Drawing

void XGradientControl::DrawWellContent() {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  ThemeColorTable table{};
  BuildThemeColors(&table, &look);
  // The root's content height is what DrawRamp needs to turn y over. A disabled or inactive
  // control is drawn in grey.
  DrawRamp(c, double(GetRootContentHeight()), IsEnabled() && IsActive(), table.theme535);
  EndDrawing(c);
}

// The current path filled over one shadow, then stroked without one (the
// drawing's fill and stroke would otherwise each cast a shadow, doubling it).
void XGradientControl::ShadowedFillAndStroke(host::GraphicsContext* c) {
  // The path is kept so that the stroke can be given the same outline again after the fill.
  const host::Path path = c->CopyPath();
  c->SaveGState();
  c->SetShadow(kShadowOffset, -kShadowOffset, kShadowBlur);
  c->FillPath();
  c->RestoreGState();
  c->BeginPath();
  c->AddPath(path);
  c->StrokePath();
}

// Paints from back to front: outline, ramp, drop line, then for each stop its line, marker and
// following triangle. When not live, the ramp and the stops' colours are replaced by one grey.
void XGradientControl::DrawRamp(host::GraphicsContext* c, double H, bool live, const ThemeRGBA& drop) {
  if (c == nullptr) return;
  host::Rect ramp;
  GetRampRect(&ramp);
  // Pane coordinates (y down) into the drawing space (y up).
  auto Y = [H](double v) { return H - v; };
  const host::RGBA black{0, 0, 0, 1}, white{1, 1, 1, 1};
  // A theme colour with zero alpha is taken as opaque, or the drop mark would be invisible.
  const host::RGBA dropColour{drop.red, drop.green, drop.blue, drop.alpha > 0 ? drop.alpha : 1};
  const RGBColor16 grey{kDisabledGrey, kDisabledGrey, kDisabledGrey};
  const double left = ramp.x;
  const double top = ramp.y, bottom = ramp.y + ramp.height;
  c->SaveGState();
  // 2. The outline, half a pixel outside the ramp.
  c->SetLineWidth(1);
  c->SetStrokeColor(black);
  // The rectangle's origin is its lower edge, since y grows upwards here. With left at 10 the
  // one-unit line is centred on 9.5 and covers 9 to 10, clear of the ramp.
  c->StrokeRect(host::Rect{left - 0.5, Y(bottom + 0.5), ramp.width + 1, ramp.height + 1});
  // 3. The ramp itself, half a pixel inside.
  const host::Rect fill{left + 0.5, Y(bottom - 0.5), ramp.width - 1, ramp.height - 1};
  if (live && itsShown != nullptr) {
    c->SaveGState();
    c->BeginPath();
    c->AddRect(fill);
    itsShown->Draw(fill, false, c, 0, &itsShading);
    c->RestoreGState();
  } else {
    c->SetFillColor(RGBA16(grey));
    c->FillRect(fill);
  }
  c->SetLineWidth(0.5);
  c->SetStrokeColor(black);
  auto vertical = [&](double x, const host::RGBA& colour, double width) {
    c->SetLineWidth(width);
    c->SetStrokeColor(colour);
    c->BeginPath();
    c->MoveTo(x, fill.y);
    c->LineTo(x, fill.y + fill.height);
    c->StrokePath();
  };
  // 5. Where a dragged colour would add a stop.
  if (itsDropPosition != -1) vertical(XOf(ramp, itsDropPosition), dropColour, 1);
  if (itsShown == nullptr) {
    c->RestoreGState();
    return;
  }
  // FindStopAt works out the same centre for its hit test; moving one without the other would put
  // the grab area beside the marker.
  const double markerY = Y(top + kMarkerDrop - kMarkerRadius);
  const int32_t count = itsShown->GetStopCount();
  for (int32_t i = 1; i <= count; ++i) {
    const xGradientColorPoint* stop = itsShown->GetStop(i);
    const double x = XOf(ramp, stop->itsPosition);
    const RGBColor16 colour = live ? Colour16(*stop) : grey;
    // The hairline is white over a dark colour and black over a light one, so that it stands out
    // from the ramp.
    vertical(x, IsDark(colour) ? white : black, 0.5);
    c->SetLineWidth(0.5);
    c->SetStrokeColor(black);
    // The outer disc with its shadow, the inner one in the stop's colour.
    c->SetFillColor(i == itsDropStopIndex ? dropColour : white);
    c->BeginPath();
    c->AddEllipseInRect(host::Rect{x - kMarkerRadius, markerY - kMarkerRadius, 2 * kMarkerRadius, 2 * kMarkerRadius});
    ShadowedFillAndStroke(c);
    const double inner = kMarkerRadius - kRingWidth;
    c->SetFillColor(RGBA16(colour));
    c->BeginPath();
    c->AddEllipseInRect(host::Rect{x - inner, markerY - inner, 2 * inner, 2 * inner});
    c->FillAndStrokePath();
    if (i == count) continue;
    const xGradientColorPoint* next = itsShown->GetStop(i + 1);
    if (stop->IsEqual(next, false)) continue;
    const double xm = XOf(ramp, stop->itsPosition + (next->itsPosition - stop->itsPosition) * stop->itsMidpoint);
    const double apex = bottom - kBottomGap;
    RGBColor16 mean = grey;
    if (live) {
      const RGBColor16 a = Colour16(*stop), b = Colour16(*next);
      // Halving before adding keeps the sum within 16 bits: two channels of 65535 give 65534.
      mean = RGBColor16{uint16_t(a.red / 2 + b.red / 2), uint16_t(a.green / 2 + b.green / 2),
                        uint16_t(a.blue / 2 + b.blue / 2)};
    }
    vertical(xm, IsDark(mean) ? white : black, 0.5);
    c->SetLineWidth(0.5);
    c->SetStrokeColor(black);
    c->SetFillColor(white);
    c->BeginPath();
    c->MoveTo(xm, Y(apex));
    c->LineTo(xm - kTriangleHalfWidth, Y(apex + kTriangleHeight));
    c->LineTo(xm + kTriangleHalfWidth, Y(apex + kTriangleHeight));
    c->ClosePath();
    ShadowedFillAndStroke(c);
    const double innerHalf = kTriangleHalfWidth - kInnerTriangleInsetH;
    c->SetFillColor(RGBA16(mean));
    c->BeginPath();
    // The tip moves in by two vertical insets and the base by one, so the inner triangle is three
    // insets shorter than the outer.
    c->MoveTo(xm, Y(apex + 2 * kInnerTriangleInsetV));
    c->LineTo(xm - innerHalf, Y(apex + kTriangleHeight - kInnerTriangleInsetV));
    c->LineTo(xm + innerHalf, Y(apex + kTriangleHeight - kInnerTriangleInsetV));
    c->ClosePath();
    c->FillAndStrokePath();
  }
  c->RestoreGState();
}

// ---------------------------------------------------------------------------
// Colour drops

bool XGradientControl::CanAcceptColourDrag(const DragEntryList* entries) {
  // Takes a drag of exactly one item, and only if a colour can be read from it; GetDraggedPaint
  // answers 0 on success.
  if (GetDragItemCount(entries) != 1) return false;
  xColorObj colour;
  return GetDraggedPaint(entries, 1, &colour) == 0;
}

// Index 0 and position -1 mean no mark. Nothing is redrawn here; ResetDropMarkAndRefresh does that
// as well.
bool XGradientControl::ResetDropMark() {
  itsDropStopIndex = 0;
  itsDropPosition = -1;
  return true;
}

bool XGradientControl::ResetDropMarkAndRefresh() {
  ResetDropMark();
  Refresh();
  return true;
}

// Shows what a drop would do: either the marker to be recoloured or the line where a stop would be
// added, never both.
bool XGradientControl::TrackColourDrag(const DragEntryList* entries, const host::Point& p) {
  xColorObj colour;
  const bool haveColour = GetDraggedPaint(entries, 1, &colour) == 0;
  const int32_t index = FindStopIndexAt(p, nullptr);
  int32_t newIndex = 0;
  double newPosition = -1;
  if (index > 0) {
    const xGradientColorPoint* stop = itsWorking->GetStop(index);
    // A stop that already has this colour gets no mark, as AcceptColourDrop would refuse the drop.
    if (haveColour && !stop->IsEqual(&colour, false)) newIndex = index;
  } else {
    newPosition = PositionAt(p);
  }
  // Redraws just when the mark changes, since this runs again as the drag moves.
  if (newIndex != itsDropStopIndex || newPosition != itsDropPosition) {
    itsDropStopIndex = newIndex;
    itsDropPosition = newPosition;
    Refresh();
  }
  return true;
}

// Recolours the stop under the point or else adds a new one. Answers 0 when done, the error from
// reading the paint, or -1 when the colour is the same or there is no room.
int16_t XGradientControl::AcceptColourDrop(const DragEntryList* entries, int32_t item, bool, const host::Point& p) {
  xColorObj colour;
  const int32_t error = GetDraggedPaint(entries, item, &colour);
  if (error != 0) return int16_t(error);
  const int32_t index = FindStopIndexAt(p, nullptr);
  if (index > 0) {
    xGradientColorPoint* stop = itsWorking->GetStop(index);
    if (stop->IsEqual(&colour, false)) return -1;
    // Only the colour: position and midpoint stay.
    stop->xColorObj::CopyFrom(&colour);
    stop->SetSwatchName(nullptr);
    // The stop is not used after this, because the supervisor may replace the list while handling
    // the command.
    SendUp(this, kGradientRampEdited);
    UpdateShownGradient();
    Refresh();
    return 0;
  }
  return AddStop(&colour, false, p) != nullptr ? 0 : -1;
}

bool XGradientControl::DragEntered(const DragEntryList*) { return ResetDropMark(); }

void XGradientControl::DragExited(bool) { ResetDropMarkAndRefresh(); }

int16_t XGradientControl::ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey,
                                          const IntPoint& point) {
  // The answer is held while the mark is cleared, so the mark goes whether or not the drop was
  // taken.
  const int16_t answer = AcceptColourDrop(entries, item, optionKey, host::Point{double(point.h), double(point.v)});
  ResetDropMarkAndRefresh();
  return answer;
}

// Besides answering, this moves the drop mark. The answer depends on what is dragged and not on
// the point, so a drop may still be refused later.
int32_t XGradientControl::CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) {
  if (!CanAcceptColourDrag(entries)) return 0;
  TrackColourDrag(entries, host::Point{double(point.h), double(point.v)});
  return kDragAcceptCopy;
}

int32_t XGradientControl::CanAcceptDragAnywhere(const DragEntryList* entries) {
  return CanAcceptColourDrag(entries) ? kDragAcceptCopy : 0;
}

bool XGradientControl::AcceptsDragEntries(const DragEntryList* entries) { return CanAcceptColourDrag(entries); }
