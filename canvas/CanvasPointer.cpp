// Pointer feedback between presses: the position readout, the coordinate
// box while measuring, the cursor by effective tool and what lies under the
// pointer; the magnify gesture and the wheel with the command key zooming
// about the pointer; scrolling by a pixel delta for the hand tool.
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "foundation/Numbers.h"
#include "framework/Application.h"
#include "framework/EventModifiers.h"
#include "geometry/SplinePoints.h"
#include "widgets/CursorInfoPanes.h"

namespace {

// The order of the kinds has no effect: the hover loop in DoMouseMoved only asks whether one of
// them is hit.
constexpr int32_t kTool5CursorHandles[] = {11, 14, 15, 16, 17, 18, 19, 20, 21, 34, 35, 22, 23, 24, 25};

// Null modifiers count as no key held, so callers need no check of their own.
bool Held(const EventModifiers* m, uint8_t EventModifiers::*key) { return m != nullptr && m->*key != 0; }

bool IsRectCreationTool(int32_t t) {
  return (t >= 11 && t <= 15) || (t >= 31 && t <= 37) || (t >= 41 && t <= 43);
}

}  // namespace

// The cursor is remembered even when there is no application to show it. Values below 100 go to
// AdjustCursor, those from 100 up to SetCursorById.
void XGPane::SetCanvasCursor(int32_t cursor) {
  itsLastCursor = cursor;
  if (gApplication == nullptr) return;
  if (cursor < 100)
    gApplication->AdjustCursor(cursor);
  else
    gApplication->SetCursorById(cursor);
}

void XGPane::DoMouseMoved(const IntPoint& point, int32_t buttonDown, const EventModifiers* modifiers) {
  // Set again below only when a pending creation takes this move, so the flag always speaks of the
  // latest move.
  itsMovedWithoutButton = 0;
  const bool usable = itsDocument != nullptr && IsActive() && IsEnabled();
  if (!usable) SetCanvasCursor(kCursorArrow);
  // A pending creation follows the pointer even when the pane is inactive or disabled, which is
  // why this comes before the usable test. It skips the readout and the cursor choice below.
  if (IsCreationPending()) {
    itsMovedWithoutButton = 1;
    ContinueTracking(point, modifiers);
    return;
  }
  if (!usable) return;

  double d[2];
  FramePointToDocument(point, &d[0], &d[1]);
  const int32_t unit = GetCanvasSettings().displayUnit;
  // Only the readouts use the converted values; d keeps the document coordinates that the hit
  // tests below map back to the view.
  const double ux = ConvertLength(1, unit, d[0]), uy = ConvertLength(1, unit, d[1]);
  itsDocument->ShowPositionReadout(ux, uy);

  const int32_t t = GetEffectiveTool(itsDocument->GetTool(), modifiers);
  if (t == kToolMeasure && itsCursorInfoXY != nullptr) {
    // The path values of the selected path under the pointer come with the
    // document's search of them; until then the box shows none.
    itsCursorInfoXY->ShowCoordinates(ux, uy, -1, -1);
    itsCursorInfoXY->PlaceNear(point.h, point.v, this);
  }
  // Over the gradient guides their own cursor shows.
  if (GradientHover(point, modifiers)) return;

  // Until the handles are placed, hit answers false for every kind, so a stale handle position
  // cannot change the cursor.
  const bool placed = itsHandleState[0] != 0;
  auto hit = [&](int32_t kind) { return placed && HitTestHandle(GetHandle(kind), point); };
  // Stays -1 when no branch chooses, and then the cursor already showing is left alone.
  int32_t cursor = -1;
  if (t == kToolSelect) {
    cursor = kCursorArrow;
  } else if (t == kToolMeasure || IsRectCreationTool(t)) {
    cursor = kCursorCrosshair;
  } else if (t == kToolZoom) {
    // The limits are compared exactly; this works after a pinch because DoMagnify clamps to these
    // same two values.
    if (Held(modifiers, &EventModifiers::option))
      cursor = itsZoom == itsDocument->itsMinZoom ? kCursorZoomLimit : kCursorZoomOut;
    else
      cursor = itsZoom == itsDocument->itsMaxZoom ? kCursorZoomLimit : kCursorZoomIn;
  } else if (t == kToolHand) {
    cursor = buttonDown != 0 ? kCursorClosedHand : kCursorOpenHand;
  } else if (t == kToolParameterHandles) {
    cursor = kCursorArrow;
    bool found = false;
    for (int32_t kind : kTool5CursorHandles)
      if (hit(kind)) found = true;
    if (found) {
      cursor = kCursorCrosshair;
    } else if (XElement* w = placed ? GetWorkingCopyHere() : nullptr; w != nullptr && w->IsBasePath()) {
      if (hit(29) || HitTestSplinePoint(w, point) >= 0 || hit(27) || hit(28) || hit(30) || hit(31))
        cursor = kCursorCrosshair;
    }
  } else if (t == kToolPathHandles) {
    cursor = kCursorArrow;
    if (hit(12) || hit(13)) {
      cursor = kCursorCrosshair;
    } else if (XElement* w = placed ? GetWorkingCopyHere() : nullptr;
               w != nullptr && !w->IsInsideArtwork() && !w->IsInsidePathsCollection() && !w->IsLayerLocked() &&
               !w->IsDocumentLocked() &&
               (w->IsBasePath() || w->TypeC == kKindBaseSquare || w->TypeC == kKindBaseCircle)) {
      // HitTest is given view coordinates, which include the scroll position, so the frame point
      // itself would not do.
      PathPoint p{};
      DocumentToView(&p.x, &p.y, d[0], d[1]);
      if (w->HitTest(p, this)) cursor = kCursorCrosshair;
    }
  } else if (t == kToolNewPath || t == kToolEditPath) {
    XElement* path = GetEditablePath();
    XBase* base = path != nullptr ? dynamic_cast<XBase*>(path) : nullptr;
    if (Held(modifiers, &EventModifiers::command) && base != nullptr) {
      if (HitTestSplinePoint(path, point) >= 0) {
        // A closed path must keep three points and an open one two. On a closed path with four
        // points the removal cursor shows; with three, the new path tool shows the adding cursor,
        // while the edit tool goes on to the test for inserting.
        if (base->HasMoreBasePointsThan(base->IsBasePathClosed() ? 3 : 2))
          cursor = kCursorRemovePoint;
        else if (t == kToolNewPath)
          cursor = kCursorAddPoints;
      }
      if (cursor < 0) {
        PathPoint p{};
        DocumentToView(&p.x, &p.y, d[0], d[1]);
        if (path->HitTest(p, this)) cursor = kCursorInsertPoint;
      }
    }
    if (cursor < 0) cursor = t == kToolNewPath ? kCursorAddPoints : kCursorArrow;
  } else if (t == kToolSplitPath) {
    cursor = kCursorArrow;
    XElement* path = GetEditablePath();
    if (XBase* base = path != nullptr ? dynamic_cast<XBase*>(path) : nullptr; base != nullptr) {
      const int32_t j = HitTestSplinePoint(path, point);
      const int32_t n = base->GetBasePointCount();
      // Only inner points can split: with five points, j from 1 to 3 qualifies. On an end point, 0
      // or 4, the arrow stays, since the search along the path runs only when no point is hit.
      if (j > 0 && j < n - 1) {
        cursor = kCursorSplitAtPoint;
      } else if (j < 0) {
        PathPoint p{};
        DocumentToView(&p.x, &p.y, d[0], d[1]);
        CompoundSplineObject* compound = nullptr;
        SplinePoints* spline = path->FindNextPathOfCategory(3, nullptr, &compound);
        int32_t segment = 0;
        double position = 0;
        // The segment and position found are not used here; only whether a point on the path was
        // found counts.
        if (path->HitTest(p, this) && spline != nullptr &&
            spline->FindPointOnPathAt(p, &segment, &position, path, this))
          cursor = kCursorSplitOnPath;
      }
    }
  } else if (IsBoundsTransformTool(t)) {
    bool found = hit(2);
    for (int32_t kind = 3; kind <= 10 && !found; ++kind) found = hit(kind);
    cursor = found ? kCursorCrosshair : kCursorArrow;
  } else if (t == kToolTransformCentre) {
    cursor = hit(1) || Held(modifiers, &EventModifiers::option) ? kCursorCrosshair : kCursorArrow;
  }
  if (cursor >= 0) SetCanvasCursor(cursor);
}

void XGPane::DoMagnify(const IntPoint& point, const EventModifiers*, double magnification) {
  if (itsDocument == nullptr) return;
  const double z0 = itsZoom;
  // One event's step, never a running total of the gesture.
  double z = std::trunc(magnification * 100 + z0);
  // Clamping comes before the comparison, so a pinch past a limit already reached ends without any
  // zooming or scrolling.
  z = std::clamp(z, itsDocument->itsMinZoom, itsDocument->itsMaxZoom);
  if (z == z0) return;
  ZoomAboutFramePoint(z, point);
}

void XGPane::ZoomAboutFramePoint(double zoom, const IntPoint& point) {
  if (zoom == itsZoom) return;
  // The position, the document point and the panorama point must all be read before SetZoom, which
  // changes the mapping they depend on.
  const IntPoint p = GetPosition();
  double d[2];
  FramePointToDocument(point, &d[0], &d[1]);
  // The pointer's offset from the visible area's corner stays.
  int32_t ph = point.h, pv = point.v;
  FrameToPanoramaPoint(&ph, &pv);
  // No point is kept here, because centring would undo the placement worked out below.
  SetZoom(zoom, false, nullptr, nullptr);
  double vx = 0, vy = 0;
  DocumentToView(&vx, &vy, d[0], d[1]);
  // With the position at 200 and the pointer at panorama 300, the offset is 100. Doubling the zoom
  // moves the point to 600, so the new origin is 500 and the pointer stays over the same spot.
  const int32_t h = static_cast<int32_t>(std::lround(vx - (ph - p.h)));
  const int32_t v = static_cast<int32_t>(std::lround(vy - (pv - p.v)));
  IntPoint origin;
  GetScrollOriginForPoint(&origin, h, v, false);
  ScrollByAndCalibrate(origin, true, false);
}

double XGPane::SteppedZoom(bool in) const {
  const double minimum = itsDocument != nullptr ? itsDocument->itsMinZoom : kMinimumZoom;
  const double maximum = itsDocument != nullptr ? itsDocument->itsMaxZoom : kMaximumZoom;
  return in ? NextZoomIn(itsZoom, minimum, maximum) : NextZoomOut(itsZoom, minimum, maximum);
}

void XGPane::DoScrollWheel(const IntPoint& point, const EventModifiers* modifiers, double deltaX, double deltaY) {
  if (!Held(modifiers, &EventModifiers::command) || itsDocument == nullptr) {
    // A part of a notch left from earlier zooming is dropped, so it cannot count towards the next
    // turn with the key held.
    itsWheelZoomTurn = 0;
    CPanorama::DoScrollWheel(point, modifiers, deltaX, deltaY);
    return;
  }
  // With the command key the wheel zooms about the pointer, one step a
  // notch: a wheel turned away (positive) zooms in. Fine-grained wheels add
  // up to whole notches.
  itsWheelZoomTurn += deltaY;
  // A delta of 2.5 from zero zooms two steps and keeps 0.5 for the next event.
  while (std::fabs(itsWheelZoomTurn) >= 1) {
    const bool in = itsWheelZoomTurn > 0;
    itsWheelZoomTurn += in ? -1 : 1;
    const double z = SteppedZoom(in);
    // No further step is possible, so the remaining turn is dropped; otherwise it would have to be
    // unwound before turning back took effect.
    if (z == itsZoom) {
      itsWheelZoomTurn = 0;
      break;
    }
    ZoomAboutFramePoint(z, point);
  }
}

void XGPane::ScrollByDelta(const IntPoint& delta) {
  // A fit still waiting for the pane's size would otherwise replace the position the user scrolled
  // to.
  itsFitPageWhenSized = false;
  const IntRect b = GetBounds();
  int32_t fw = 0, fh = 0;
  GetFrameSize(&fw, &fh);
  IntPoint p = GetPosition();
  // Subtracting makes the canvas follow the drag: a drag to the right lowers the scroll position.
  p.h -= delta.h;
  p.v -= delta.v;
  // The far edge is limited first, so that the near edge below has the last word when the bounds
  // are smaller than the frame.
  if (p.h > b.right - fw) p.h = b.right - fw;
  if (p.v > b.bottom - fh) p.v = b.bottom - fh;
  // Bounds from 0 to 600 in a frame of 800 first limit the position to at most -200, then give
  // -100, which centres the canvas. Bounds from 0 to 1000 allow 0 to 200.
  if (p.h < b.left) p.h = b.right - b.left < fw ? (b.right - b.left - fw) / 2 : b.left;
  if (p.v < b.top) p.v = b.bottom - b.top < fh ? (b.bottom - b.top - fh) / 2 : b.top;
  ScrollByAndCalibrate(p, true, true);
}
