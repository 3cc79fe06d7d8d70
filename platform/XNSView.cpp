#include "platform/XNSView.h"

#include <cmath>

#include "framework/Pane.h"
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
