#include "platform/XNSView.h"

#include <cmath>

#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Pane.h"
#include "framework/Window.h"
#include "host/Keyboard.h"
#include "host/Platform.h"

XNSView::XNSView(CView* view, int width, int height) : itsView(view) {
  host::Platform* platform = host::GetPlatform();
  if (platform != nullptr) itsHostView.reset(platform->CreateNativeView(this, width, height));
}

XNSView::~XNSView() {
  if (itsHostView) itsHostView->SetClient(nullptr);
}

void XNSView::SetNeedsDisplayInRect(double x, double y, double width, double height) {
  if (itsHostView) itsHostView->Invalidate(host::Rect{x, y, width, height});
}

void XNSView::Display(bool onlyIfNeeded) {
  if (itsHostView) itsHostView->Display(onlyIfNeeded);
}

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
  itsHostView->Invalidate(host::Rect{0, 0, double(itsHostView->GetWidth()), double(itsHostView->GetHeight())});
}

void XNSView::NativeViewAppearanceChanged() {
  if (itsView != nullptr) itsView->AppearanceDidChange(true);
}

void XNSView::NativeViewResized(int oldWidth, int oldHeight) {
  if (itsView == nullptr || !itsHostView) return;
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

void ResetFloatingHelpers() {
  if (auto reset = GetViewEventHooks().resetFloatingHelpers) reset();
}

// Ends the tracking of the pane being tracked, if any.
void EndPaneTracking(const EventModifiers& modifiers, bool cancelled) {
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
  ResetFloatingHelpers();
  gClickedPane = nullptr;
  if (itsView == nullptr) return;
  CWindow* window = itsView->GetWindow();
  if (window != nullptr && !window->ActivateForClick()) return;
  // The host's points are already in this y-down view's coordinates.
  const IntPoint windowPoint = itsView->ConvertFromCocoaPoint(host::Point{event.x, event.y}, false);
  EventModifiers modifiers = MakeEventModifiers(event.modifiers, event.clickCount);
  CPane* pane = itsView->HitTest(windowPoint, kHitMouseDown);
  if (pane == nullptr) {
    if (window != nullptr && window->ClickTakesTarget()) window->BecomeTarget();
    return;
  }
  gClickedPane = pane;
  const IntPoint point = pane->WindowToPanePoint(windowPoint);
  if (pane->ClickTakesTarget() && pane != gCommandTarget && !pane->BecomeTarget()) return;
  if (modifiers.control != 0) {
    pane->ViewClicked(pane, 1);
    pane->DoContextClick(point, modifiers);
    return;
  }
  pane->ViewClicked(pane, 0);
  if (pane->CanTrackMouse(point, &modifiers)) {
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
  if (!StartDragIfAsked(event, windowPoint, modifiers)) return;
  if (CPane* pane = gTrackingPane) pane->ContinueTracking(pane->WindowToPanePoint(windowPoint), &modifiers);
}

bool XNSView::StartDragIfAsked(const host::PointerEvent&, const IntPoint&, const EventModifiers&) { return true; }

void XNSView::MouseUp(const host::PointerEvent& event) {
  gClickedPane = nullptr;
  if (gTrackingPane == nullptr) return;
  EndPaneTracking(MakeEventModifiers(event.modifiers, event.clickCount), false);
}

void XNSView::RightMouseDown(const host::PointerEvent& event) {
  ResetFloatingHelpers();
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
  const ViewEventHooks& hooks = GetViewEventHooks();
  if (hooks.noteMouseMoved != nullptr) hooks.noteMouseMoved();
  if (hooks.beginMouseMovedHover != nullptr) hooks.beginMouseMovedHover();
  CPane* pane = nullptr;
  IntPoint windowPoint{0, 0};
  EventModifiers modifiers = MakeEventModifiers(event.modifiers, event.clickCount);
  if (itsView != nullptr) {
    // The desktop delivers motion without a pressed button to the window
    // under the pointer, so this view's tree is the one to ask.
    windowPoint = itsView->ConvertFromCocoaPoint(host::Point{event.x, event.y}, false);
    pane = itsView->HitTest(windowPoint, kHitMouseMoved);
  }
  if (pane != nullptr)
    pane->DoMouseMoved(pane->WindowToPanePoint(windowPoint), 0, &modifiers);
  else if (gApplication != nullptr)
    gApplication->AdjustCursor(0);
  if (hooks.checkMouseMoved != nullptr) hooks.checkMouseMoved();
  if (hooks.endMouseMovedHover != nullptr) hooks.endMouseMovedHover();
}

void XNSView::ScrollWheel(const host::PointerEvent& event) {
  ResetFloatingHelpers();
  if (itsView == nullptr) return;
  if (event.deltaX == 0 && event.deltaY == 0) return;
  const IntPoint windowPoint = itsView->ConvertFromCocoaPoint(host::Point{event.x, event.y}, false);
  EventModifiers modifiers = MakeEventModifiers(event.modifiers, 0);
  if (CPane* pane = itsView->HitTest(windowPoint, kHitScrollWheel))
    pane->DoScrollWheel(pane->WindowToPanePoint(windowPoint), &modifiers, event.deltaX, event.deltaY);
}

void XNSView::Magnify(const host::PointerEvent& event) {
  ResetFloatingHelpers();
  if (itsView == nullptr) return;
  if (!(std::fabs(event.magnification) > kMagnifyThreshold)) return;
  const IntPoint windowPoint = itsView->ConvertFromCocoaPoint(host::Point{event.x, event.y}, false);
  EventModifiers modifiers = MakeEventModifiers(event.modifiers, 0);
  if (CPane* pane = itsView->HitTest(windowPoint, kHitMagnify))
    pane->DoMagnify(pane->WindowToPanePoint(windowPoint), &modifiers, event.magnification);
}

void XNSView::KeyDown(const host::KeyEvent& event) {
  ResetFloatingHelpers();
  EventModifiers modifiers = MakeEventModifiers(event.modifiers, 0);
  xCFStringHandler characters;
  KeyEventRecord record;
  record.keyCode = uint16_t(event.keyCode < 0 ? 0xFFFF : event.keyCode);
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
  return new XNSView(view, width > 0 ? width : 1, height > 0 ? height : 1);
}

}  // namespace

void InstallViewBridge() {
  ViewBridgeServices services;
  services.createNativeView = &CreateNativeView;
  InstallViewBridgeServices(&services);
}
