/*
 * Joins a host native view to a framework view: drawing, scale and appearance requests go out to
 * the host, and its pointer, key and drag events come back in. Pointer events are converted to
 * view coordinates and go to the pane a hit test finds, while keys go to the command target. A
 * press records the clicked pane and perhaps a tracking pane, which later drag and release events
 * rely on. A drag from this program keeps a copy of its entries until the session ends, and the
 * current drop target is remembered between updates. This press, tracking and drop state is
 * global, so views share it.
 */
#include "platform/XNSView.h"

#include <cmath>

#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Desktop.h"
#include "framework/ImageWrappers.h"
#include "framework/Pane.h"
#include "framework/Panorama.h"
#include "framework/Window.h"
#include "host/Keyboard.h"
#include "host/Platform.h"

// Without a platform the host view stays empty, which is why the other methods test it before use.
// The drop types are sent last because they need the host view.
XNSView::XNSView(CView* view, int width, int height) : itsView(view) {
  host::Platform* platform = host::GetPlatform();
  if (platform != nullptr) itsHostView.reset(platform->CreateNativeView(this, width, height));
  DragTypesChanged();
}

// Ending an unfinished drag first releases its global entries and switches mouse tracking off.
// Clearing the client then keeps the host view from calling back into an object that is being
// destroyed.
XNSView::~XNSView() {
  NativeViewDragSessionEnded();
  if (itsHostView) itsHostView->SetClient(nullptr);
}

void XNSView::SetNeedsDisplayInRect(double x, double y, double width, double height) {
  if (itsHostView) itsHostView->Invalidate(host::Rect{x, y, width, height});
}

void XNSView::Display(bool onlyIfNeeded) {
  if (itsHostView) itsHostView->Display(onlyIfNeeded);
}

// Zero means there is no host view; StartDragIfAsked replaces it with 1.0.
double XNSView::GetBackingScaleFactor() { return itsHostView ? itsHostView->GetScaleFactor() : 0; }

bool XNSView::IsDarkAppearance() { return itsHostView && itsHostView->IsDarkAppearance(); }

void XNSView::SetAppearance(int32_t kind) {
  if (itsHostView) itsHostView->SetAppearance(kind == 1 ? 1 : 0);
}

bool XNSView::GetWindowContentRect(IntRect* rect) {
  if (rect == nullptr || !itsHostView) return false;
  host::Rect r;
  itsHostView->GetScreenRect(&r);
  // Whole units: the view lies on the screen's pixel grid.
  rect->left = int32_t(std::lround(r.x));
  rect->top = int32_t(std::lround(r.y));
  // The width is rounded by itself and added to the rounded left edge, so the size does not vary
  // with the position. With x 10.4 and width 20.4, left is 10 and right is 30, whereas rounding
  // the sum 30.8 would give 31.
  rect->right = rect->left + int32_t(std::lround(r.width));
  rect->bottom = rect->top + int32_t(std::lround(r.height));
  return true;
}

bool XNSView::GetWindowFrame(IntRect* rect) {
  // The window's decorations belong to the desktop; its frame as the program
  // sees it is its content.
  return GetWindowContentRect(rect);
}

void XNSView::DrawNativeView(host::GraphicsContext& context, const host::Rect& dirty) {
  if (itsView == nullptr || itsHoldsDrawing) return;
  const IntRect rect = itsView->ConvertFromCocoaRect(dirty, false);
  itsView->Draw(rect, &context);
}

void XNSView::NativeViewScaleChanged(double) {
  if (!itsHostView) return;
  // The whole view is redrawn, since what it shows was drawn for the old scale.
  itsHostView->Invalidate(host::Rect{0, 0, double(itsHostView->GetWidth()), double(itsHostView->GetHeight())});
}

void XNSView::NativeViewAppearanceChanged() {
  if (itsView != nullptr) itsView->AppearanceDidChange(true);
}

void XNSView::NativeViewResized(int oldWidth, int oldHeight) {
  if (itsView == nullptr || !itsHostView) return;
  // This rectangle carries differences, not a place: going from 300 to 340 wide sets right to 40,
  // and shrinking gives negative values.
  IntRect change;
  change.right = itsHostView->GetWidth() - oldWidth;
  change.bottom = itsHostView->GetHeight() - oldHeight;
  CPtrArray<CView>* subviews = itsView->GetSubviews();
  if (subviews == nullptr) return;
  subviews->ForEach([&change](void* item) {
    if (auto* pane = CheckedCast<CPane>(static_cast<CView*>(item))) pane->AdjustToEnclosure(change, true);
  });
}

// ---------------------------------------------------------------------------
// Events

EventModifiers MakeEventModifiers(uint32_t hostModifiers, int32_t clickCount) {
  EventModifiers m;
  m.option = (hostModifiers & host::kModifierOption) != 0 ? 1 : 0;
  m.shift = (hostModifiers & host::kModifierShift) != 0 ? 1 : 0;
  m.command = (hostModifiers & host::kModifierCommand) != 0 ? 1 : 0;
  m.control = (hostModifiers & host::kModifierControl) != 0 ? 1 : 0;
  m.clickCount = clickCount;
  return m;
}

namespace {

// The desktop's settling of the floating helpers, and the helper's own.
void SettleFloatingHelpers() {
  ResetFloatingHelpers();
  if (auto reset = GetViewEventHooks().resetFloatingHelpers) reset();
}

// Ends the tracking of the pane being tracked, if any.
void EndPaneTracking(const EventModifiers& modifiers, bool cancelled) {
  // The global still names the pane while EndTracking runs and is cleared afterwards. The pane
  // gets the point 0,0 and not the release position, so it has to rely on what it saw while
  // tracking.
  CPane* pane = gTrackingPane;
  if (pane == nullptr) return;
  pane->EndTracking(IntPoint{0, 0}, &modifiers, cancelled);
  if (gApplication != nullptr) gApplication->SetMouseTracking(false);
  gTrackingPane = nullptr;
}

}  // namespace

void XNSView::NativeViewPointerEvent(const host::PointerEvent& event) {
  switch (event.kind) {
    case host::PointerEventKind::kDown:
      MouseDown(event);
      break;
    case host::PointerEventKind::kUp:
      MouseUp(event);
      break;
    case host::PointerEventKind::kDragged:
      MouseDragged(event);
      break;
    case host::PointerEventKind::kRightDown:
      RightMouseDown(event);
      break;
    case host::PointerEventKind::kMoved:
      MouseMoved(event);
      break;
    case host::PointerEventKind::kScroll:
      ScrollWheel(event);
      break;
    case host::PointerEventKind::kMagnify:
      Magnify(event);
      break;
  }
}

void XNSView::NativeViewKeyEvent(const host::KeyEvent& event) { KeyDown(event); }

void XNSView::MouseDown(const host::PointerEvent& event) {
  SettleFloatingHelpers();
  // Cleared before the early returns, so a press that reaches no pane cannot leave an older one
  // behind as a drag source.
  gClickedPane = nullptr;
  if (itsView == nullptr) return;
  CWindow* window = itsView->GetWindow();
  // A window that declines activation swallows the press.
  if (window != nullptr && !window->ActivateForClick()) return;
  // The host's points are already in this y-down view's coordinates.
  const IntPoint windowPoint = itsView->ConvertFromCocoaPoint(host::Point{event.x, event.y}, false);
  EventModifiers modifiers = MakeEventModifiers(event.modifiers, event.clickCount);
  CPane* pane = itsView->HitTest(windowPoint, kHitMouseDown);
  if (pane == nullptr) {
    if (window != nullptr && window->ClickTakesTarget()) window->BecomeTarget();
    return;
  }
  // Until the release or the next press, StartDragIfAsked takes this pane as the pressed one.
  gClickedPane = pane;
  const IntPoint point = pane->WindowToPanePoint(windowPoint);
  // A pane that should become the command target but fails to do so gets no click, tracking or
  // context menu from this press.
  if (pane->ClickTakesTarget() && pane != gCommandTarget && !pane->BecomeTarget()) return;
  // A press with control held is handled as a context click, as in RightMouseDown, and starts no
  // tracking.
  if (modifiers.control != 0) {
    pane->ViewClicked(pane, 1);
    pane->DoContextClick(point, modifiers);
    return;
  }
  pane->ViewClicked(pane, 0);
  if (pane->CanTrackMouse(point, &modifiers)) {
    // Switched on before BeginTracking so that the application is already in tracking mode while
    // the pane starts, and taken back if the pane declines. The tracking pane is recorded only
    // after it agreed, so a refused start gets no ContinueTracking.
    if (gApplication != nullptr) gApplication->SetMouseTracking(true);
    if (pane->BeginTracking(point, &modifiers))
      gTrackingPane = pane;
    else if (gApplication != nullptr)
      gApplication->SetMouseTracking(false);
  } else {
    pane->DoClick(point, &modifiers);
  }
}

void XNSView::MouseDragged(const host::PointerEvent& event) {
  if (itsView == nullptr) return;
  const IntPoint windowPoint = itsView->ConvertFromCocoaPoint(host::Point{event.x, event.y}, false);
  EventModifiers modifiers = MakeEventModifiers(event.modifiers, event.clickCount);
  if (event.deltaX == 0 && event.deltaY == 0) return;
  // False means a source was asked for its data and provided none; the move is then dropped. True
  // covers both no drag and a provided one. In the latter case the source's tracking has already
  // been ended, so there is normally no tracking pane left to continue.
  if (!StartDragIfAsked(event, windowPoint, modifiers)) return;
  if (CPane* pane = gTrackingPane) pane->ContinueTracking(pane->WindowToPanePoint(windowPoint), &modifiers);
}

// ---------------------------------------------------------------------------
// Drag and drop

namespace {

// The entries of the drag this program runs, read by its own drop targets.
DragEntryList* gSessionEntries = nullptr;

// DragExited goes only to a target that was entered, but both globals are reset either way, so a
// repeated call does no harm.
void ExitDropTarget(bool dropped) {
  if (gDropTargetEntered && gDropTarget != nullptr) gDropTarget->DragExited(dropped);
  gDropTargetEntered = false;
  gDropTarget = nullptr;
}

}  // namespace

bool XNSView::StartDragIfAsked(const host::PointerEvent& event, const IntPoint& windowPoint,
                               const EventModifiers& modifiers) {
  // One session at a time: while it runs, further moves neither start another nor count as a
  // refusal.
  if (itsDragSessionStarted || itsView == nullptr) return true;
  // Only the pressed pane, or the enclosure it hands its drags to, can be
  // the source: without a source among them the search below cannot find
  // one that passes, and is skipped.
  CPane* pressed = gClickedPane;
  if (pressed == nullptr) return true;
  CView* pressedEnclosure = pressed->GetEnclosure();
  if (!pressed->HasDragRole(true) &&
      !(pressed->KeepsDragSource() && pressedEnclosure != nullptr && pressedEnclosure->HasDragRole(true)))
    return true;
  CView* found = itsView->FindDragObjectAt(windowPoint, true, 1);
  auto* pane = CheckedCast<CPane>(found);
  CDragObject* drag = DragObjectOf(found);
  if (pane == nullptr || drag == nullptr) return true;
  // The press was on the pane itself or on a subview that hands its drags
  // to it.
  CPane* clicked = gClickedPane;
  if (clicked == nullptr) return true;
  if (clicked != pane && !(clicked->KeepsDragSource() && clicked->GetEnclosure() == pane)) return true;
  // A tracking pane blocks the drag unless it is the source itself and allows dragging while it
  // tracks.
  if (gTrackingPane != nullptr && (gTrackingPane != pane || !pane->DragsWhileTracking())) return true;
  const IntPoint point = pane->WindowToPanePoint(windowPoint);
  if (!drag->CanStartDrag(point, &modifiers)) return true;
  // Ended as cancelled before the data is asked for, so the pane is not left tracking while the
  // desktop runs the drag.
  if (gTrackingPane == pane) EndPaneTracking(EventModifiers{}, true);

  // Names the source while its data and image are gathered; it is reset to null at the end of this
  // method.
  gDragObject = drag;
  DragSession session;
  InitDragSession(&session);
  const bool provided = drag->ProvideDragData(&session, point, &modifiers);
  if (provided) {
    std::shared_ptr<XNSImage> image = drag->GetDragImage(&session);
    host::DragPayload payload = WriteDragEntries(session.entries);
    host::Image pixels;
    if (image) pixels = image->BestRepresentation(GetBackingScaleFactor() > 0 ? GetBackingScaleFactor() : 1.0);
    // With nothing to hand over or no host view no session starts, yet the method still returns
    // true because data was provided.
    if (!payload.entries.empty() && itsHostView) {
      // The session's entries stay with the program's own targets until
      // the desktop ends the drag.
      DeleteDragEntryList(gSessionEntries);
      // A copy is needed because the session is freed at the end of this method while the drag may
      // go on.
      gSessionEntries = CopyDragEntryList(session.entries);
      gDragSessionSource = drag;
      // Set before BeginDrag because NativeViewDragSessionEnded does nothing without it. Both the
      // failure path below and a host that ends the drag during the call depend on that.
      itsDragSessionStarted = true;
      if (gApplication != nullptr) gApplication->SetMouseTracking(true);
      // The offsets shift the start position given to the host: a pointer at x 50 with a
      // horizontal offset of -8 passes 42.
      if (!itsHostView->BeginDrag(payload, pixels, event.x + session.horizontalOffset,
                                  event.y + session.verticalOffset)) {
        NativeViewDragSessionEnded();
      }
    }
  }
  FreeDragSession(&session);
  drag->ReleaseDragImage();
  gDragObject = nullptr;
  return provided;
}

// Reached from the host, from a failed start and from the destructor. The flag makes a second call
// harmless and keeps a view that started no drag from clearing another view's session.
void XNSView::NativeViewDragSessionEnded() {
  if (!itsDragSessionStarted) return;
  itsDragSessionStarted = false;
  if (gApplication != nullptr) gApplication->SetMouseTracking(false);
  gDragSessionSource = nullptr;
  DeleteDragEntryList(gSessionEntries);
  gSessionEntries = nullptr;
}

// The caller owns the returned list and frees it with DeleteDragEntryList. For a drag of this
// program the kept entries are copied, so the payload need not be read back.
DragEntryList* XNSView::EntriesOfDrag(const host::DragPayload& payload) {
  if (payload.fromThisProgram && gSessionEntries != nullptr) return CopyDragEntryList(gSessionEntries);
  return ReadDragEntries(payload);
}

CDragObject* XNSView::FindDropTargetAt(const DragEntryList* entries, double x, double y, IntPoint* panePoint,
                                       CView** targetView) {
  *targetView = nullptr;
  CWindow* window = itsView != nullptr ? itsView->GetWindow() : nullptr;
  if (window == nullptr) return nullptr;
  const IntPoint windowPoint = itsView->ConvertFromCocoaPoint(host::Point{x, y}, false);
  // The target view is handed out even when the answer below is null, whereas the pane point is
  // written only on success.
  CView* target = window->FindDropTarget(const_cast<DragEntryList*>(entries), windowPoint);
  *targetView = target;
  CDragObject* drag = DragObjectOf(target);
  auto* pane = CheckedCast<CPane>(target);
  // The object that is the source of the running drag is refused here, so it cannot drop on
  // itself.
  if (drag == nullptr || pane == nullptr || drag->IsCurrentDragSource()) return nullptr;
  *panePoint = pane->WindowToPanePoint(windowPoint);
  return drag;
}

// Called repeatedly as the drag moves. Passing straight from target A to target B takes two
// updates: the first exits A and answers none, the second enters B and asks it.
int XNSView::NativeViewDragUpdated(const host::DragPayload& payload, double x, double y) {
  if (itsView == nullptr) return host::kDragOperationNone;
  DragEntryList* entries = EntriesOfDrag(payload);
  IntPoint point{0, 0};
  CView* targetView = nullptr;
  CDragObject* target = FindDropTargetAt(entries, x, y, &point, &targetView);
  int answer = host::kDragOperationNone;
  if (target == nullptr) {
    ExitDropTarget(false);
  } else if (gDropTargetEntered && gDropTarget != target) {
    // Leaving one target for another: this update answers nothing.
    ExitDropTarget(false);
  } else {
    // A target hears DragEntered once, on its first update; later updates over it only ask whether
    // it accepts.
    if (!gDropTargetEntered) {
      gDropTarget = target;
      gDropTargetEntered = true;
      target->DragEntered(entries);
    }
    int32_t code;
    // A target that tracks positions is asked about the exact point, and a panorama among these
    // also gets the chance to scroll. Others are asked once for their whole area.
    if (target->TracksDropPosition()) {
      code = target->CanAcceptDrag(entries, point);
      if (auto* panorama = CheckedCast<CPanorama>(targetView)) panorama->AutoScrollTimed(point);
    } else {
      code = target->CanAcceptDragAnywhere(entries);
    }
    // Codes other than these two are reported to the host as no operation.
    answer = code == kDragAcceptGeneric ? host::kDragOperationGeneric
             : code == kDragAcceptCopy  ? host::kDragOperationCopy
                                        : host::kDragOperationNone;
  }
  DeleteDragEntryList(entries);
  return answer;
}

void XNSView::NativeViewDragExited() { ExitDropTarget(false); }

bool XNSView::NativeViewDragDropped(const host::DragPayload& payload, double x, double y) {
  if (itsView == nullptr) return false;
  DragEntryList* entries = EntriesOfDrag(payload);
  IntPoint point{0, 0};
  CView* targetView = nullptr;
  CDragObject* target = FindDropTargetAt(entries, x, y, &point, &targetView);
  bool taken = false;
  if (target != nullptr) {
    const bool option = IsModifierDown(kOptionKeyMask);
    // The target hears of the drop even when it was not entered yet.
    if (gDropTarget != target) ExitDropTarget(false);
    gDropTarget = target;
    gDropTargetEntered = true;
    // The target learns that the drop happened before it receives items, and the globals are
    // already reset when ReceiveDropItem runs. The local pointer carries the target on from here.
    ExitDropTarget(true);
    if (target->DropsItemByItem()) {
      const int32_t count = GetDragItemCount(entries);
      for (int32_t i = 1; i <= count; ++i) {
        // Items count from 1. With three items, reverse order gives 3, 2, 1.
        const int32_t item = target->DropsInReverseOrder() ? count + 1 - i : i;
        // Zero means the item was received. One success makes the whole drop count as taken, and a
        // refused item does not stop the ones after it.
        if (target->ReceiveDropItem(entries, item, option, point) == 0) taken = true;
      }
    } else {
      taken = target->ReceiveDropItem(entries, 1, option, point) == 0;
    }
  } else {
    ExitDropTarget(false);
  }
  DeleteDragEntryList(entries);
  return taken;
}

// Null and empty names are left out. A view without types still sends an empty list.
void XNSView::DragTypesChanged() {
  if (!itsHostView || itsView == nullptr) return;
  std::vector<std::string> types;
  if (CPtrArray<xCFStringHandler>* list = itsView->GetDragTypes()) {
    for (int32_t i = 1; i <= list->GetCount(); ++i)
      if (const xCFStringHandler* type = list->GetItem(i); type != nullptr && !type->IsEmpty())
        types.push_back(type->GetCFString().ToUTF8());
  }
  itsHostView->SetDropTypes(types);
}

void XNSView::MouseUp(const host::PointerEvent& event) {
  gClickedPane = nullptr;
  // With no pane tracking there is nothing to finish: a plain click was already delivered in
  // MouseDown.
  if (gTrackingPane == nullptr) return;
  EndPaneTracking(MakeEventModifiers(event.modifiers, event.clickCount), false);
}

// Follows the press path of MouseDown but leaves the clicked pane alone and starts no tracking.
void XNSView::RightMouseDown(const host::PointerEvent& event) {
  SettleFloatingHelpers();
  if (itsView == nullptr) return;
  CWindow* window = itsView->GetWindow();
  if (window != nullptr && !window->ActivateForClick()) return;
  const IntPoint windowPoint = itsView->ConvertFromCocoaPoint(host::Point{event.x, event.y}, false);
  EventModifiers modifiers = MakeEventModifiers(event.modifiers, event.clickCount);
  CPane* pane = itsView->HitTest(windowPoint, kHitRightMouseDown);
  if (pane == nullptr) return;
  if (pane->ClickTakesTarget() && pane != gCommandTarget && !pane->BecomeTarget()) return;
  pane->ViewClicked(pane, 1);
  pane->DoContextClick(pane->WindowToPanePoint(windowPoint), modifiers);
}

void XNSView::MouseMoved(const host::PointerEvent& event) {
  // The hooks bracket the delivery: note and begin run before the pane is looked up, check and end
  // after it was told. Any of them may be null.
  const ViewEventHooks& hooks = GetViewEventHooks();
  if (hooks.noteMouseMoved != nullptr) hooks.noteMouseMoved();
  if (hooks.beginMouseMovedHover != nullptr) hooks.beginMouseMovedHover();
  CPane* pane = nullptr;
  IntPoint windowPoint{0, 0};
  EventModifiers modifiers = MakeEventModifiers(event.modifiers, event.clickCount);
  if (itsView != nullptr) {
    windowPoint = itsView->ConvertFromCocoaPoint(host::Point{event.x, event.y}, false);
    // The pane under the mouse gets the move even when the event came to
    // another of the program's windows (one holding the mouse).
    CWindow* window = itsView->GetWindow();
    NativeWindowBridge* under = nullptr;
    IntPoint global = windowPoint;
    if (window != nullptr && gDesktop != nullptr) {
      // Converts in place, from this window's content coordinates to global ones; GlobalToContent
      // below turns the same point into the other window's.
      window->ContentToGlobal(&global);
      under = gDesktop->FindNSWindowAtPoint(global, nullptr);
    }
    // A window found here implies that this view's own window is not null, since the search runs
    // only then. If the found window has no framework window, no pane gets the move and the
    // application adjusts the cursor.
    if (under != nullptr && under != window->GetNSWindowBridge()) {
      if (CWindow* other = GetCWindowOfNSWindow(under)) {
        other->GlobalToContent(&global);
        windowPoint = global;
        pane = other->HitTest(windowPoint, kHitMouseMoved);
      }
    } else {
      pane = itsView->HitTest(windowPoint, kHitMouseMoved);
    }
  }
  if (pane != nullptr)
    pane->DoMouseMoved(pane->WindowToPanePoint(windowPoint), 0, &modifiers);
  else if (gApplication != nullptr)
    gApplication->AdjustCursor(0);
  if (hooks.checkMouseMoved != nullptr) hooks.checkMouseMoved();
  if (hooks.endMouseMovedHover != nullptr) hooks.endMouseMovedHover();
}

void XNSView::ScrollWheel(const host::PointerEvent& event) {
  SettleFloatingHelpers();
  if (itsView == nullptr) return;
  if (event.deltaX == 0 && event.deltaY == 0) return;
  const IntPoint windowPoint = itsView->ConvertFromCocoaPoint(host::Point{event.x, event.y}, false);
  EventModifiers modifiers = MakeEventModifiers(event.modifiers, 0);
  if (CPane* pane = itsView->HitTest(windowPoint, kHitScrollWheel))
    pane->DoScrollWheel(pane->WindowToPanePoint(windowPoint), &modifiers, event.deltaX, event.deltaY);
}

void XNSView::Magnify(const host::PointerEvent& event) {
  SettleFloatingHelpers();
  if (itsView == nullptr) return;
  // The negated test also turns away a magnification that is not a number, for which a plain "less
  // or equal" check would be false. A value exactly at the threshold is ignored too.
  if (!(std::fabs(event.magnification) > kMagnifyThreshold)) return;
  const IntPoint windowPoint = itsView->ConvertFromCocoaPoint(host::Point{event.x, event.y}, false);
  EventModifiers modifiers = MakeEventModifiers(event.modifiers, 0);
  if (CPane* pane = itsView->HitTest(windowPoint, kHitMagnify))
    pane->DoMagnify(pane->WindowToPanePoint(windowPoint), &modifiers, event.magnification);
}

// Keys go to the command target, whichever view the event came to. The record points to the local
// string and to the host's event, so it is valid only during DoKeyDown and a target must copy what
// it wants to keep.
void XNSView::KeyDown(const host::KeyEvent& event) {
  SettleFloatingHelpers();
  EventModifiers modifiers = MakeEventModifiers(event.modifiers, 0);
  xCFStringHandler characters;
  KeyEventRecord record;
  // A negative host code becomes 0xFFFF. Larger codes keep their low 16 bits, so 0x10041 would
  // arrive as 0x0041.
  record.keyCode = uint16_t(event.keyCode < 0 ? 0xFFFF : event.keyCode);
  // This is one UTF-16 unit: for a character outside the basic plane it holds just the high
  // surrogate, while the full text is in the characters string.
  record.firstCharacter = event.characters.empty() ? 0 : uint16_t(event.characters[0]);
  record.isRepeat = event.isRepeat ? 1 : 0;
  if (!event.characters.empty()) {
    characters.SetCFString(host::UnicodeString::FromUTF16(event.characters.data(), event.characters.size()));
    record.characters = &characters;
  }
  record.event = &event;
  if (gCommandTarget != nullptr) gCommandTarget->DoKeyDown(&record, &modifiers);
}

namespace {

NativeViewBridge* CreateNativeView(CView* view, bool) {
  int32_t width = 0, height = 0;
  if (view != nullptr) {
    IntRect frame;
    view->GetFrame(&frame);
    width = frame.right - frame.left;
    height = frame.bottom - frame.top;
  }
  // A missing view or an empty frame still gives a native view of at least 1 by 1; a frame 200
  // wide and 0 high becomes 200 by 1.
  return new XNSView(view, width > 0 ? width : 1, height > 0 ? height : 1);
}

}  // namespace

void InstallViewBridge() {
  ViewBridgeServices services;
  services.createNativeView = &CreateNativeView;
  InstallViewBridgeServices(&services);
}
