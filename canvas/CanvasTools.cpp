// The canvas's tools: the effective tool of a press, and the tracking of a
// press, its drags and its release for selecting, measuring, zooming,
// scrolling by hand, handle drags, path editing and element creation.
#include <cmath>
#include <cstdlib>

#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "foundation/Numbers.h"
#include "framework/Application.h"
#include "framework/EventModifiers.h"
#include "geometry/SplinePoints.h"
#include "host/Keyboard.h"

namespace {

// The handles each tool tries on a press, in order.
constexpr int32_t kTool5ParameterHandles[] = {11, 14, 15, 16, 17, 18, 19, 20, 21, 34, 35, 22, 23, 24, 25, 33};
// Tried in this order after handle 2, so where handles overlap the earlier kind takes the press.
constexpr int32_t kTransformHandles[] = {3, 4, 5, 6, 7, 8, 9, 10};
// The measuring line's invalidation margin: mark radius + cross + 2.
constexpr int32_t kMeasureRectGrowth = 10;
// A zoom marquee must be larger than this in both directions.
constexpr int32_t kMinimumMarquee = 10;
// The undo names of a creation (string list 2022).
constexpr int32_t kUndoNameList = 2022;
constexpr int32_t kUndoKindInserted = 5;

// Null modifiers count as no key held, which lets CancelTracking end a press without an event.
bool Held(const EventModifiers* m, uint8_t EventModifiers::*key) { return m != nullptr && m->*key != 0; }

// Tools 16 and 17 are left out here although CreationUndoItem names them. The range tests that
// pick the creation call and the member for the new element rely on these exact ranges.
bool IsRectCreationTool(int32_t t) {
  return (t >= 11 && t <= 15) || (t >= 31 && t <= 37) || (t >= 41 && t <= 43);
}

int32_t CreationUndoItem(int32_t tool) {
  if (tool >= 11 && tool <= 17) return 3;
  if (tool == 31) return 115;
  if (tool >= 32 && tool <= 37) return 59;
  if (tool == 41) return 109;
  if (tool == 42) return 112;
  if (tool == 43) return 119;
  return 0;
}

// Null for a null element as well as for one that is not a base path, so callers test the result
// once.
XBase* AsBase(XElement* e) { return e != nullptr && e->IsBasePath() ? dynamic_cast<XBase*>(e) : nullptr; }

// The points may come in either order: h 30, v 10 and h 5, v 40 give left 5, top 10, right 30,
// bottom 40.
IntRect RectSpanning(const IntPoint& a, const IntPoint& b) {
  IntRect r;
  SetIntRect(r, std::min(a.h, b.h), std::min(a.v, b.v), std::max(a.h, b.h), std::max(a.v, b.v));
  return r;
}

// The hit tests of paths take view coordinates (the segments are mapped to
// the view, so the tolerance is in pixels at every zoom): a frame point is
// taken to the document and from there to the view.
PathPoint ViewPointAt(XGPane* pane, const IntPoint& point) {
  double d[2];
  pane->FramePointToDocument(point, &d[0], &d[1]);
  PathPoint v{};
  pane->DocumentToView(&v.x, &v.y, d[0], d[1]);
  return v;
}

// The nearest place on the element's first path of kind 3 under the frame
// point: segment and position; false when none.
bool FindPlaceOnPath(XGPane* pane, XElement* e, const IntPoint& point, int32_t* segment, double* position) {
  CompoundSplineObject* compound = nullptr;
  SplinePoints* path = e->FindNextPathOfCategory(3, nullptr, &compound);
  if (path == nullptr) return false;
  return path->FindPointOnPathAt(ViewPointAt(pane, point), segment, position, e, pane);
}

bool HitsElement(XGPane* pane, XElement* e, const IntPoint& point) { return e->HitTest(ViewPointAt(pane, point), pane); }

}  // namespace

bool XGPane::IsCreationPending() const {
  return itsNewBase != nullptr || itsNewCut != nullptr || itsNewLineSet != nullptr || itsNewRefractionFont != nullptr ||
         itsNewScreenObject != nullptr;
}

// The inspector's working copy, or null when the edited element is not on this pane. Callers test
// for null before using it.
XElement* XGPane::GetWorkingCopyHere() const {
  if (!IsEditedElementHere()) return nullptr;
  return GetDocInspectorSide()->GetWorkingElement(0);
}

// Narrows the working copy to a base path that may be changed point by point: not inside artwork
// or a paths collection, and with neither layer nor document locked.
XElement* XGPane::GetEditablePath() const {
  XElement* w = GetWorkingCopyHere();
  if (w == nullptr || !w->IsBasePath() || w->IsInsideArtwork() || w->IsInsidePathsCollection() || w->IsLayerLocked() ||
      w->IsDocumentLocked())
    return nullptr;
  return w;
}

// The order of tests sets the precedence. The new-path tool ignores all keys here because
// BeginTracking reads Command itself to remove or insert points. Tool 5 looks at Shift alone. For
// the rest, Command with Space zooms, Command alone selects and Space alone scrolls.
int32_t XGPane::GetEffectiveTool(int32_t tool, const EventModifiers* modifiers) {
  if (tool == kToolNewPath) return tool;
  if (tool == 5) {
    if (!Held(modifiers, &EventModifiers::shift)) return 5;
    // Shift turns tool 5 into path editing if the working copy is a path that is not edit-locked;
    // otherwise the tool stays 5.
    XElement* w = GetWorkingCopyHere();
    return w != nullptr && w->IsBasePath() && !w->IsEditLocked() ? kToolEditPath : 5;
  }
  // The space bar comes from the keyboard's state, not from key repeats.
  const bool space = IsKeyDown(host::kKeySpace);
  if (Held(modifiers, &EventModifiers::command)) return space ? kToolZoom : kToolSelect;
  return space ? kToolHand : tool;
}

// Size, length and angle are set to 0 so that values from an earlier drag do not stay beside the
// new position.
void XGPane::ShowPointReadout(double x, double y) {
  if (itsDocument == nullptr) return;
  const int32_t unit = GetCanvasSettings().displayUnit;
  itsDocument->ShowPositionReadout(ConvertLength(1, unit, x), ConvertLength(1, unit, y));
  itsDocument->ShowSizeReadout(0, 0);
  itsDocument->ShowLengthReadout(0);
  itsDocument->ShowAngleReadout(0);
}

// The position shown is that of the second point. Width and height lose their sign, while the
// angle keeps the direction from the first point to the second and is passed in radians.
void XGPane::ShowDragReadout(double x1, double y1, double x2, double y2) {
  if (itsDocument == nullptr) return;
  const int32_t unit = GetCanvasSettings().displayUnit;
  const double dx = x2 - x1, dy = y2 - y1;
  itsDocument->ShowPositionReadout(ConvertLength(1, unit, x2), ConvertLength(1, unit, y2));
  itsDocument->ShowSizeReadout(ConvertLength(1, unit, std::fabs(dx)), ConvertLength(1, unit, std::fabs(dy)));
  itsDocument->ShowLengthReadout(ConvertLength(1, unit, std::hypot(dx, dy)));
  itsDocument->ShowAngleReadout(std::atan2(dy, dx));
}

// A drag on a handle starts with one step that the rules treat as the
// press (initial); a drag that starts off a handle applies its first step at
// once.
void XGPane::StartHandleDrag(int32_t tool, xBooper* handle, const IntPoint& point, const EventModifiers* modifiers,
                             int32_t startsOffHandle) {
  // The anchor and the handle's values are kept as they were at the press, and each later step is
  // worked out from them, so rounding in one step does not add up over the drag.
  itsTrackAnchor = point;
  itsDraggedHandle = handle;
  if (handle != nullptr) {
    itsHandleStartValues[0] = handle->values[0];
    itsHandleStartValues[1] = handle->values[1];
  }
  double d[2];
  FramePointToDocument(point, &d[0], &d[1]);
  SnapToGrid(&d[0], &d[1]);
  ShowPointReadout(d[0], d[1]);
  // The same snapped point serves as current and as start, so this step has no movement. A change
  // is noted in itsHandleDragChanged, which decides at the end whether the inspector applies
  // anything.
  if (ApplyHandleDrag(d, d, itsHandleStartValues, tool, handle, Held(modifiers, &EventModifiers::option),
                      Held(modifiers, &EventModifiers::shift), Held(modifiers, &EventModifiers::command),
                      Held(modifiers, &EventModifiers::control), startsOffHandle == 0 ? 1 : 0))
    itsHandleDragChanged = 1;
}

// Besides answering, this fixes itsTrackTool for the whole press: later steps read that member, so
// pressing or letting go of Space or Command during a drag does not change the tool. After a
// refusal it is 0.
bool XGPane::CanTrackMouse(const IntPoint&, const EventModifiers* modifiers) {
  itsTrackTool = 0;
  if (itsDocument == nullptr || !IsActive() || !IsEnabled()) return false;
  itsTrackTool = GetEffectiveTool(itsDocument->GetTool(), modifiers);
  return true;
}

// Handles one press: first a creation still open from an earlier click, then gradient editing,
// then the tool. The return value and itsTracking agree: true means that drags and a release are
// to follow, false that the press is already dealt with.
bool XGPane::BeginTracking(const IntPoint& pressed, const EventModifiers* modifiers) {
  itsMovedWithoutButton = 0;
  // A creation begun with a click and no drag stays open after the release. The next press then
  // belongs to it: on a path it goes through ContinueTracking to add a point, elsewhere it ends
  // the sizing. This must come before the reset below, which forgets the new element.
  if (itsTracking != 0 && IsCreationPending()) {
    if (itsTrackTool == kToolNewPath || itsTrackTool == kToolEditPath)
      ContinueTracking(pressed, modifiers);
    else
      EndTrackingWithCode(&pressed, modifiers, 0);
    return itsTracking != 0;
  }
  itsTracking = 0;
  itsDragged = 0;
  itsDraggedHandle = nullptr;
  itsHandleDragChanged = 0;
  ClearGradientPress();
  itsHoveredHandle = itsPressedHandle = nullptr;
  itsNewBase = itsNewCut = itsNewLineSet = itsNewRefractionFont = itsNewScreenObject = nullptr;

  if (!CanTrackMouse(pressed, modifiers)) return false;
  IntRect hit;
  GetHitRect(pressed, &hit);
  if (!IsIntPointInRect(pressed, hit)) return false;
  // While its guides are shown, gradient editing has the first say.
  const int32_t gradientAnswer = BeginGradientPress(pressed, modifiers);
  // A negative answer means that gradient editing does not want the press and the tools go on.
  // Zero means the press is used up without a drag; a positive answer starts tracking.
  if (gradientAnswer >= 0) {
    itsTracking = gradientAnswer;
    return gradientAnswer != 0;
  }

  IntPoint point = pressed;
  bool answer = true;
  DocInspectorSide* inspector = GetDocInspectorSide();
  // Selecting is finished with the press itself, so it answers false and no tracking follows. It
  // takes point by reference and uses its value at the time of the call.
  auto clickSelect = [&] {
    itsDocument->ClickSelect(HitTestElementAt(point), modifiers);
    answer = false;
  };
  // The handle tools hit the handles as they stand now: the element may
  // have changed since they were drawn.
  if (itsTrackTool == 5 || itsTrackTool == 6 || IsTransformTool(itsTrackTool)) PlaceHandles();
  // Read after PlaceHandles, which can change it.
  const bool placed = itsHandleState[0] != 0;
  const int32_t tool = itsTrackTool;

  if (tool == kToolSelect) {
    clickSelect();
  } else if (tool == kToolMeasure) {
    // A line whose two ends are equal counts as no line at all.
    const bool existed = itsMeasureStart[0] != itsMeasureEnd[0] || itsMeasureStart[1] != itsMeasureEnd[1];
    double d[2];
    FramePointToDocument(point, &d[0], &d[1]);
    // Distances are scaled to pixels before they are compared, so the marks are equally easy to
    // hit at every zoom: at 200 percent an offset of 1.5 counts as 3 pixels.
    const double scale = itsZoom / 100;
    const double nearLimit = itsMeasureMarkRadius + 1;
    auto nearTo = [&](const double* m) { return std::hypot(d[0] - m[0], d[1] - m[1]) * scale < nearLimit; };
    auto startInFrame = [&] {
      double vx = 0, vy = 0;
      DocumentToView(&vx, &vy, itsMeasureStart[0], itsMeasureStart[1]);
      int32_t h = static_cast<int32_t>(vx), v = static_cast<int32_t>(vy);
      PanoramaToFramePoint(&h, &v);
      // IntPoint takes v before h, the reverse of the order used in the conversions above.
      return IntPoint{v, h};
    };
    if (!existed) {
      itsMeasureStart[0] = itsMeasureEnd[0] = d[0];
      itsMeasureStart[1] = itsMeasureEnd[1] = d[1];
      itsTrackAnchor = point;
    } else if (nearTo(itsMeasureStart)) {
      // Pressing the start mark swaps the ends, so the end being moved is itsMeasureEnd in every
      // case and ContinueTracking has a single end to update.
      itsMeasureStart[0] = itsMeasureEnd[0];
      itsMeasureStart[1] = itsMeasureEnd[1];
      itsMeasureEnd[0] = d[0];
      itsMeasureEnd[1] = d[1];
      itsTrackAnchor = startInFrame();
    } else if (nearTo(itsMeasureEnd)) {
      itsMeasureEnd[0] = d[0];
      itsMeasureEnd[1] = d[1];
      itsTrackAnchor = startInFrame();
    } else {
      itsMeasureStart[0] = itsMeasureEnd[0] = d[0];
      itsMeasureStart[1] = itsMeasureEnd[1] = d[1];
      itsTrackAnchor = point;
    }
    itsTrackLast = point;
    itsTrackRect = RectSpanning(itsTrackAnchor, point);
    InsetIntRect(itsTrackRect, -kMeasureRectGrowth, -kMeasureRectGrowth);
    itsMeasureState = 1;
    // The former line may lie anywhere, outside the rectangle just computed, so the whole view is
    // redrawn to remove it.
    if (existed) InvalidateWholeView();
    ShowPointReadout(itsMeasureStart[0], itsMeasureStart[1]);
    UpdateMeasureReadout(itsMeasureStart[0], itsMeasureStart[1], itsMeasureEnd[0], itsMeasureEnd[1]);
  } else if (tool == kToolZoom) {
    // An inverted rectangle stands for no marquee.
    itsZoomMarquee = IntRect{1, 1, -1, -1};
    itsTrackAnchor = itsTrackLast = point;
    itsZoomOutMode = Held(modifiers, &EventModifiers::option) ? 1 : 0;
    SetIntRect(itsTrackRect, point.h, point.v, point.h, point.v);
  } else if (tool == kToolHand) {
    itsTrackLast = point;
    SetCanvasCursor(kCursorClosedHand);
  } else if (tool == 5) {
    XElement* w = placed ? GetWorkingCopyHere() : nullptr;
    bool done = false;
    if (placed) {
      for (int32_t kind : kTool5ParameterHandles) {
        xBooper* h = GetHandle(kind);
        if (HitTestHandle(h, point)) {
          StartHandleDrag(5, h, point, modifiers, 0);
          done = true;
          break;
        }
      }
    }
    // Points are tried when no parameter handle took the press. Without placed handles w is null
    // and so is the path, and the press ends as a selection.
    XBase* path = done ? nullptr : AsBase(w);
    if (!done && path != nullptr) {
      const int32_t i = inspector->GetCurrentPathPoint();
      const int32_t n = path->GetBasePointCount();
      const bool closed = path->IsBasePathClosed();
      auto select = [&](int32_t j) { inspector->SelectParameterRow(j, 0, 0, 0); };
      auto dragIfUnder = [&](int32_t kind) {
        xBooper* h = GetHandle(kind);
        if (HitTestHandle(h, point)) StartHandleDrag(5, h, point, modifiers, 0);
      };
      // A closed path repeats its first point at the end. With 5 points, 4 is 0 again, so the
      // point before 0 is 3 and the one after 3 is 0. On an open path nothing precedes point 0,
      // shown by -1.
      auto previous = [&]() -> int32_t { return i > 0 ? i - 1 : (closed ? n - 2 : -1); };
      // The next point exists only before an open path's last point; the
      // index past it would name no point.
      const bool hasNext = i < n - 1 || closed;
      auto next = [&]() -> int32_t { return closed && i == n - 2 ? 0 : i + 1; };
      done = true;
      int32_t j = -1;
      // The current point's own handle comes before its neighbours and before other points, so
      // where points coincide the press drags the current one and does not change the selection.
      if (HitTestHandle(GetHandle(29), point)) {
        StartHandleDrag(5, GetHandle(29), point, modifiers, 0);
      } else if (HitTestHandle(GetHandle(26), point) && previous() >= 0) {
        // The neighbour becomes the current point first, and dragIfUnder then asks for handle 29
        // afresh, since it now has to stand for that point. If it is not under the pointer, the
        // press has just selected.
        select(previous());
        dragIfUnder(29);
      } else if (HitTestHandle(GetHandle(32), point) && hasNext) {
        select(next());
        dragIfUnder(29);
      } else if ((j = HitTestSplinePoint(w, point)) >= 0) {
        select(j);
        dragIfUnder(29);
      } else if (HitTestHandle(GetHandle(28), point)) {
        StartHandleDrag(5, GetHandle(28), point, modifiers, 0);
      } else if (HitTestHandle(GetHandle(30), point)) {
        StartHandleDrag(5, GetHandle(30), point, modifiers, 0);
      } else if (HitTestHandle(GetHandle(27), point) && previous() >= 0) {
        // Handle 27 belongs to the previous point: once that point is selected, the same place is
        // dragged as its handle 30. Handle 31 and the next point's 28 work the same way in the
        // other direction.
        select(previous());
        dragIfUnder(30);
      } else if (HitTestHandle(GetHandle(31), point) && hasNext) {
        select(next());
        dragIfUnder(28);
      } else {
        done = false;
      }
    }
    if (!done) clickSelect();
  } else if (tool == 6) {
    bool done = false;
    if (placed) {
      for (int32_t kind : {13, 12}) {
        xBooper* h = GetHandle(kind);
        if (HitTestHandle(h, point)) {
          StartHandleDrag(6, h, point, modifiers, 0);
          done = true;
          break;
        }
      }
      XElement* w = done ? nullptr : GetWorkingCopyHere();
      if (w != nullptr && !w->IsInsideArtwork() && !w->IsInsidePathsCollection() && !w->IsLayerLocked() &&
          !w->IsDocumentLocked() && HitsElement(this, w, point)) {
        // A press on the element counts as handled even if its kind cannot be dragged this way, so
        // it does not fall through to a new selection.
        done = true;
        if (w->IsBasePath() || w->TypeC == kKindBaseSquare || w->TypeC == kKindBaseCircle)
          StartHandleDrag(6, GetHandle(12), point, modifiers, 1);
      }
    }
    if (!done) clickSelect();
  } else if (IsRectCreationTool(tool)) {
    XElement* layer = itsDocument->itsCurrentLayer;
    // Nothing can be made without a current layer, on a locked layer or in a locked document; the
    // press then ends without tracking.
    if (layer == nullptr || layer->IsLayerLocked() || itsDocument->SyncLockState()) {
      answer = false;
    } else {
      double d[2];
      FramePointToDocument(point, &d[0], &d[1]);
      const double raw[2] = {d[0], d[1]};
      SnapToGrid(&d[0], &d[1]);
      // The frame point has whole-pixel coordinates, so it is recomputed just when snapping moved
      // the position; otherwise the pressed pixel stays exact.
      if (d[0] != raw[0] || d[1] != raw[1]) DocumentToFramePoint(&point, d[0], d[1]);
      ShowPointReadout(d[0], d[1]);
      if (tool <= 15)
        itsNewBase = itsDocument->CreateBaseInRect(tool, d[0], d[1]);
      else if (tool <= 37)
        itsNewCut = itsDocument->CreateCutInRect(tool, d[0], d[1]);
      else if (tool == 41)
        itsNewLineSet = itsDocument->CreateLineSetInRect(tool, d[0], d[1]);
      else if (tool == 42)
        itsNewRefractionFont = itsDocument->CreateRefractionFontInRect(tool, d[0], d[1]);
      else if (tool == 43)
        itsNewScreenObject = itsDocument->CreateScreenObjectInRect(tool, d[0], d[1]);
      // The inspection flag is switched off and itsHandleState[1] set for as long as the element
      // is being made; EndTrackingWithCode reverses both.
      if (inspector != nullptr) inspector->SetInspectionFlag(0);
      itsHandleState[1] = 1;
      itsTrackAnchor = point;
    }
  } else if (tool == kToolNewPath || tool == kToolEditPath) {
    XElement* path = GetEditablePath();
    XBase* base = AsBase(path);
    const bool command = Held(modifiers, &EventModifiers::command);
    int32_t j = -1;
    if (command && base != nullptr && (j = HitTestSplinePoint(path, point)) >= 0) {
      const bool closed = base->IsBasePathClosed();
      // A point goes only if enough remain: an open path must have more than 2, a closed one more
      // than 3. The press is used up either way.
      if (base->HasMoreBasePointsThan(closed ? 3 : 2)) inspector->RemovePathPoint(j);
      answer = false;
    } else if (command && base != nullptr && HitsElement(this, path, point)) {
      int32_t segment = 0;
      double position = 0;
      // The place found on segment 0 is passed on as 1, so the new point comes after the point
      // that begins the segment.
      if (FindPlaceOnPath(this, path, point, &segment, &position)) inspector->InsertPathPoint(position, segment + 1, 2);
      answer = false;
    } else if (tool == kToolNewPath && itsDocument->itsCurrentLayer != nullptr &&
               !itsDocument->itsCurrentLayer->IsLayerLocked() && !itsDocument->SyncLockState()) {
      double d[2];
      FramePointToDocument(point, &d[0], &d[1]);
      const double raw[2] = {d[0], d[1]};
      SnapToGrid(&d[0], &d[1]);
      if (d[0] != raw[0] || d[1] != raw[1]) DocumentToFramePoint(&point, d[0], d[1]);
      ShowPointReadout(d[0], d[1]);
      itsNewBase = itsDocument->CreateBaseInRect(kToolNewPath, d[0], d[1]);
      if (inspector != nullptr) inspector->SetInspectionFlag(0);
      itsHandleState[1] = 1;
      itsPathJustStarted = 1;
      // The button is held on the path's first point.
      itsPathClickState = 1;
      // The last point follows the mouse and the one before it is the point just placed, so that
      // one is selected: with 2 points, row 0.
      if (XBase* made = AsBase(itsNewBase); made != nullptr && inspector != nullptr)
        inspector->SelectParameterRow(made->GetBasePointCount() - 2, 0, 1, 0);
      itsTrackAnchor = point;
    } else {
      answer = false;
    }
  } else if (tool == kToolSplitPath) {
    XElement* path = GetEditablePath();
    XElement* shown = GetEditedElementHere();
    XBase* base = AsBase(path);
    // Hits are tested on the working copy, but the split is made on the document's own element, so
    // both are needed.
    if (base == nullptr || shown == nullptr) {
      clickSelect();
    } else {
      const int32_t j = HitTestSplinePoint(path, point);
      const int32_t n = base->GetBasePointCount();
      int32_t segment = 0;
      double position = 0;
      if (j < 0) {
        // No point under the pointer: the path is cut inside a segment, at the position found
        // there.
        if (HitsElement(this, path, point) && FindPlaceOnPath(this, path, point, &segment, &position))
          itsDocument->SplitElement(shown, segment + 1, 1, 2, position);
      } else if (j != 0 && j != n - 1) {
        // The first and last points are passed over, since an open path cut there would have
        // nothing on one side.
        itsDocument->SplitElement(shown, j, 1, 0, 0);
      }
      answer = false;
    }
  } else if (IsBoundsTransformTool(tool)) {
    bool done = false;
    if (placed) {
      if (HitTestHandle(GetHandle(2), point)) {
        StartHandleDrag(kToolMove, GetHandle(2), point, modifiers, 0);
        done = true;
      }
      for (int32_t kind : kTransformHandles) {
        if (done) break;
        if (HitTestHandle(GetHandle(kind), point)) {
          StartHandleDrag(tool, GetHandle(kind), point, modifiers, 0);
          done = true;
        }
      }
    }
    if (!done) clickSelect();
  } else if (tool == kToolTransformCentre) {
    // Option lets the press land away from the centre handle: the drag then starts off the handle,
    // and the first step applies at once. Without Option such a press selects.
    if (placed && HitTestHandle(GetHandle(1), point))
      StartHandleDrag(kToolTransformCentre, GetHandle(1), point, modifiers, 0);
    else if (placed && Held(modifiers, &EventModifiers::option) && GetHandle(1) != nullptr)
      StartHandleDrag(kToolTransformCentre, GetHandle(1), point, modifiers, 1);
    else
      clickSelect();
  } else {
    answer = false;
  }
  itsTracking = answer ? 1 : 0;
  return answer;
}

void XGPane::ContinueTracking(const IntPoint& pressed, const EventModifiers* modifiers) {
  if (itsTracking == 0) return;
  // Tells the release that this was a drag and not a click, which decides whether a creation ends
  // or stays open.
  itsDragged = 1;
  if (ContinueGradientDrag(pressed, modifiers)) return;
  IntPoint point = pressed;
  const bool option = Held(modifiers, &EventModifiers::option);
  const bool shift = Held(modifiers, &EventModifiers::shift);
  // The anchor is held in frame coordinates and converted again at each step, then snapped just
  // like the current point, so a drag on the grid runs from one grid position to another.
  auto snappedPair = [&](double a[2], double p[2]) {
    FramePointToDocument(itsTrackAnchor, &a[0], &a[1]);
    FramePointToDocument(point, &p[0], &p[1]);
    SnapToGrid(&a[0], &a[1]);
    SnapToGrid(&p[0], &p[1]);
  };
  // A dragged handle comes before the tool's own rules. The step gets the anchor and the values
  // from the press, so it describes the whole movement so far and not the part since the last
  // step.
  if (itsDraggedHandle != nullptr) {
    double a[2], p[2];
    snappedPair(a, p);
    ShowDragReadout(a[0], a[1], p[0], p[1]);
    if (ApplyHandleDrag(p, a, itsHandleStartValues, itsTrackTool, itsDraggedHandle, option, shift,
                        Held(modifiers, &EventModifiers::command), Held(modifiers, &EventModifiers::control), 0)) {
      itsHandleDragChanged = 1;
      PlaceHandles();
    }
    return;
  }
  const int32_t tool = itsTrackTool;
  if (tool == kToolMeasure) {
    // Constrained before the comparison, so mouse movement that ends on the same constrained point
    // causes no redraw.
    if (shift) ConstrainPointTo45(itsTrackAnchor, &point);
    if (IntPointsEqual(point, itsTrackLast)) return;
    itsTrackLast = point;
    IntRect old = itsTrackRect;
    itsTrackRect = RectSpanning(itsTrackAnchor, point);
    InsetIntRect(itsTrackRect, -kMeasureRectGrowth, -kMeasureRectGrowth);
    IntRect both;
    // The old rectangle is included so that the line drawn by the last step is erased.
    UnionIntRects(old, itsTrackRect, both);
    InvalidatePaneRect(both);
    FramePointToDocument(point, &itsMeasureEnd[0], &itsMeasureEnd[1]);
    ShowDragReadout(itsMeasureStart[0], itsMeasureStart[1], itsMeasureEnd[0], itsMeasureEnd[1]);
    UpdateMeasureReadout(itsMeasureStart[0], itsMeasureStart[1], itsMeasureEnd[0], itsMeasureEnd[1]);
  } else if (tool == kToolZoom) {
    IntRect r{1, 1, -1, -1};
    const bool atMax = itsDocument != nullptr && itsZoom >= itsDocument->itsMaxZoom;
    const bool atMin = itsDocument != nullptr && itsZoom <= itsDocument->itsMinZoom;
    if (option) {
      // Option pressed during the drag drops the marquee. The tracked rectangle is invalidated
      // once, to erase what was drawn there.
      if (itsZoomOutMode == 0) {
        itsZoomOutMode = 1;
        itsZoomMarquee = IntRect{1, 1, -1, -1};
        r = itsTrackRect;
        SetCanvasCursor(atMin ? kCursorZoomLimit : kCursorZoomOut);
      }
    } else if (itsZoomOutMode != 0) {
      itsZoomOutMode = 0;
      itsZoomMarquee = IntRect{1, 1, -1, -1};
      // Letting go of Option starts afresh: the rectangle shrinks to the current point, which
      // becomes the new anchor.
      SetIntRect(itsTrackRect, point.h, point.v, point.h, point.v);
      itsTrackAnchor = itsTrackLast = point;
      SetCanvasCursor(atMax ? kCursorZoomLimit : kCursorZoomIn);
    } else if (!IntPointsEqual(point, itsTrackLast) && itsDocument != nullptr && itsZoom < itsDocument->itsMaxZoom) {
      itsTrackLast = point;
      r = itsTrackRect;
      itsTrackRect = RectSpanning(itsTrackAnchor, point);
      // The marquee is kept in panorama coordinates, while itsTrackRect stays in frame coordinates
      // for invalidation and for the zoom at the end.
      itsZoomMarquee = FrameToPanoramaRect(itsTrackRect);
      UnionIntRects(r, itsTrackRect, r);
    }
    if (!IsIntRectEmpty(r)) {
      InsetIntRect(r, -1, -1);
      InvalidatePaneRect(r);
    }
  } else if (tool == kToolHand) {
    if (IntPointsEqual(point, itsTrackLast)) return;
    const IntPoint delta{point.v - itsTrackLast.v, point.h - itsTrackLast.h};
    ScrollByDelta(delta);
    // Taking the delta off again restores the former value: with 100 stored and the mouse at 130
    // the delta is 30 and 100 is stored again. Each step thus measures from the place pressed,
    // which the scrolling brings back under the pointer.
    itsTrackLast = IntPoint{point.v - delta.v, point.h - delta.h};
  } else if (IsRectCreationTool(tool)) {
    XElement* e = tool <= 15 ? itsNewBase
                  : tool <= 37 ? itsNewCut
                  : tool == 41 ? itsNewLineSet
                  : tool == 42 ? itsNewRefractionFont
                               : itsNewScreenObject;
    if (e == nullptr) return;
    const int32_t k = e->TypeC;
    // For the kinds listed Shift turns the point onto a 45-degree direction before snapping. The
    // other kinds keep the mouse point, and for them Shift acts through the flag given to
    // SizeNewElement.
    if (shift && (k == kKindBaseLine || k == kKindBaseSpiral || k == kKindCutTriangle90 || k == kKindCutLine ||
                  k == kKindLinesSet || k == kKindRefractionFont || k == kKindScreenObject))
      ConstrainPointTo45(itsTrackAnchor, &point);
    double a[2], p[2];
    snappedPair(a, p);
    ShowDragReadout(a[0], a[1], p[0], p[1]);
    SizeNewElement(tool, p, a, e, option, shift);
  } else if (tool == kToolNewPath || tool == kToolEditPath) {
    if (itsNewBase == nullptr) return;
    if (shift) ConstrainPointTo45(itsTrackAnchor, &point);
    double a[2], p[2];
    snappedPair(a, p);
    // The point test must see the position that will be stored, so the frame point follows the
    // snapped one. With the grid off it is left alone, which avoids rounding.
    if (itsSnapToGrid != 0) DocumentToFramePoint(&point, p[0], p[1]);
    ShowDragReadout(a[0], a[1], p[0], p[1]);
    // Zero goes on with the path. One finishes it with end code 1, which takes off the last point
    // that was still following the mouse; another value ends it with code 2, which keeps that
    // point.
    const int32_t r = AddPointToEditedPath(p, itsNewBase, point, modifiers);
    if (r == 1)
      EndTrackingWithCode(&point, modifiers, 1);
    else if (r != 0)
      EndTrackingWithCode(&point, modifiers, 2);
  }
}

void XGPane::EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool cancelled) {
  // A cancelled path ends like a finished one: the points already placed stay, and the trailing
  // one is removed.
  EndTrackingWithCode(&point, modifiers, cancelled ? 1 : 0);
}

// Ends a press according to its tool. Code 0 is a plain release, which can leave a creation open;
// 1 finishes or cancels, and 2 ends a path without removing its last point. The point argument is
// unused and may be null.
void XGPane::EndTrackingWithCode(const IntPoint*, const EventModifiers* modifiers, int32_t endCode) {
  if (itsTracking == 0) return;
  const int32_t tool = itsTrackTool;
  // A click without a drag leaves the new element open, so it can be sized by moving with the
  // button up and clicking again.
  if (endCode == 0 && itsDragged == 0 && IsCreationPending()) return;
  // A path outlives each release, dragged or not; it ends through AddPointToEditedPath or a
  // cancel.
  if (endCode == 0 && (tool == kToolNewPath || tool == kToolEditPath) && itsNewBase != nullptr) return;
  // Cleared before the work below, so a call that comes in meanwhile returns at the first test.
  itsTracking = 0;
  if (EndGradientPress()) return;
  const bool measured = itsMeasureStart[0] != itsMeasureEnd[0] || itsMeasureStart[1] != itsMeasureEnd[1];
  DocInspectorSide* inspector = GetDocInspectorSide();
  if (itsDraggedHandle != nullptr) {
    // The drag has overwritten the readout, so the measuring line's values are shown again if
    // there is one.
    if (measured) ShowDragReadout(itsMeasureStart[0], itsMeasureStart[1], itsMeasureEnd[0], itsMeasureEnd[1]);
    // The steps changed the inspector's values as they went; the change is applied once, here, and
    // skipped if no step changed anything.
    if (itsHandleDragChanged != 0 && inspector != nullptr) inspector->DoInspectorCommand(kInspectorApply);
    itsDraggedHandle = nullptr;
    return;
  }
  if (tool == kToolMeasure) {
    itsMeasureState = 0;
    if (measured) InvalidateWholeView();
  } else if (tool == kToolZoom) {
    const double z0 = itsZoom;
    int32_t w = 0, h = 0;
    GetFrameSize(&w, &h);
    itsZoomMarquee = IntRect{1, 1, -1, -1};
    if (!IsIntRectEmpty(itsTrackRect)) {
      IntRect r = itsTrackRect;
      InsetIntRect(r, -1, -1);
      InvalidatePaneRect(r);
    }
    if (IsIntRectEmpty(itsTrackRect) || itsZoomOutMode != 0) {
      // A click steps the zoom about the point clicked, which stays under
      // the pointer.
      ZoomAboutFramePoint(SteppedZoom(itsZoomOutMode == 0), itsTrackLast);
    } else {
      const int32_t mw = itsTrackRect.right - itsTrackRect.left;
      const int32_t mh = itsTrackRect.bottom - itsTrackRect.top;
      // Both sides must exceed the minimum: a marquee of 10 by 50 neither zooms to its area nor
      // counts as a click.
      if (mw > kMinimumMarquee && mh > kMinimumMarquee && itsDocument != nullptr) {
        // The smaller ratio keeps the whole marquee in view. A marquee of 200 by 100 in a frame of
        // 800 by 600 gives 4 and 6, so 100 percent becomes 400. The result is cut to a whole
        // percentage and then held to the document's limits.
        const double s = std::min(static_cast<double>(h) / mh, static_cast<double>(w) / mw);
        double z = std::trunc(s * z0);
        z = std::clamp(z, itsDocument->itsMinZoom, itsDocument->itsMaxZoom);
        if (z != z0) {
          const IntPoint centre{(itsTrackRect.top + itsTrackRect.bottom) / 2,
                                (itsTrackRect.left + itsTrackRect.right) / 2};
          double d[2];
          FramePointToDocument(centre, &d[0], &d[1]);
          const IntRect marquee = itsTrackRect;
          SetZoom(z, true, d, &marquee);
        }
      }
    }
  } else if (tool == kToolHand) {
    DoMouseMoved(itsTrackLast, 0, modifiers);
  } else if (IsRectCreationTool(tool) || tool == kToolNewPath || tool == kToolEditPath) {
    if (measured) ShowDragReadout(itsMeasureStart[0], itsMeasureStart[1], itsMeasureEnd[0], itsMeasureEnd[1]);
    itsHandleState[1] = 0;
    if ((tool == kToolNewPath || tool == kToolEditPath) && endCode == 1 && inspector != nullptr &&
        GetWorkingCopyHere() != nullptr && itsNewBase != nullptr && GetEditedElementHere() == itsNewBase) {
      XBase* path = AsBase(GetWorkingCopyHere());
      if (path != nullptr && path->HasMoreBasePointsThan(2)) {
        // The count is asked for again after the removal: of 5 points number 4 goes, and number 3
        // becomes the selected last point.
        inspector->RemovePathPoint(path->GetBasePointCount() - 1);
        inspector->SelectParameterRow(path->GetBasePointCount() - 1, 0, 0, 0);
      }
    }
    if (inspector != nullptr) {
      // The values are applied while inspection is still off, and it is switched on again
      // afterwards.
      inspector->DoInspectorCommand(kInspectorApply);
      inspector->SetInspectionFlag(1);
    }
    // Picks the member that BeginTracking filled, by the same tool ranges, except that the first
    // one runs to 17. Clearing it after the undo record makes IsCreationPending false again.
    XElement** field = tool <= 17 ? &itsNewBase
                       : tool <= 37 ? &itsNewCut
                       : tool == 41 ? &itsNewLineSet
                       : tool == 42 ? &itsNewRefractionFont
                                    : &itsNewScreenObject;
    if (*field != nullptr && itsDocument != nullptr) {
      // The record copies the new element: the recalculation its sizing
      // started is still writing it, so the copy waits inside the change
      // bracket (which restarts the recalculation after it).
      const int32_t state = itsDocument->BeginChange();
      itsDocument->RecordUndoForElement(*field, kUndoKindInserted, kUndoNameList, CreationUndoItem(tool), *field, 0,
                                        0, 0, 0);
      itsDocument->EndChange(kChangeRefreshNone, state);
      *field = nullptr;
    }
  }
  itsTracking = 0;
}

void XGPane::CancelTracking() {
  // Zoom and hand are left out because their endings act whatever the code says: ending a zoom
  // would change the zoom even when cancelled. For them tracking goes on until the release.
  if (itsTracking != 0 && itsTrackTool != kToolZoom && itsTrackTool != kToolHand)
    EndTrackingWithCode(nullptr, nullptr, 1);
}
