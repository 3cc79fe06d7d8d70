#pragma once
// The native view of a framework view: a host native view (a drawing area
// on the gtk backend, a bitmap on the headless one) that draws its view
// through CView::Draw with the dirty rectangle in window coordinates and the
// context flipped to y-up, asks the host to redraw invalidated rectangles,
// and hands scale and appearance changes to the view.
//
// InstallViewBridge makes every CView::CreateNSView build one of these on
// the installed host backend (its size the root content size of the view,
// when known, else 1 by 1).
#include <memory>

#include "framework/DragObject.h"
#include "framework/EventModifiers.h"
#include "framework/ViewBridge.h"
#include "host/NativeView.h"

class XNSView : public NativeViewBridge, public host::NativeViewClient {
 public:
  // Over a new host native view of the backend (none without one).
  XNSView(CView* view, int width, int height);
  ~XNSView() override;

  // ---- NativeViewBridge.
  void SetCViewObj(CView* view) override { itsView = view; }
  CView* GetCViewObj() const override { return itsView; }
  void SetNeedsDisplayInRect(double x, double y, double width, double height) override;
  void Display(bool onlyIfNeeded) override;
  double GetBackingScaleFactor() override;
  bool IsDarkAppearance() override;
  void SetAppearance(int32_t kind) override;
  bool GetWindowContentRect(IntRect* rect) override;
  bool GetWindowFrame(IntRect* rect) override;
  bool IsMiniaturized() override { return false; }

  // ---- host::NativeViewClient.
  void DrawNativeView(host::GraphicsContext& context, const host::Rect& dirty) override;
  void NativeViewScaleChanged(double scale) override;
  void NativeViewAppearanceChanged() override;
  // Every subpane of the view follows the change of size by its sizing codes.
  void NativeViewResized(int oldWidth, int oldHeight) override;
  // Mouse, wheel, magnify and key events, translated into calls on the pane
  // under the mouse, the pane tracking the mouse and the command target.
  void NativeViewPointerEvent(const host::PointerEvent& event) override;
  void NativeViewKeyEvent(const host::KeyEvent& event) override;
  // The view as drag source and drop destination of its window.
  int NativeViewDragUpdated(const host::DragPayload& payload, double x, double y) override;
  void NativeViewDragExited() override;
  bool NativeViewDragDropped(const host::DragPayload& payload, double x, double y) override;
  void NativeViewDragSessionEnded() override;
  void DragTypesChanged() override;
  bool IsDragSessionStarted() const { return itsDragSessionStarted; }

  // The bridge's event operations (public for the host and the tests).
  void MouseDown(const host::PointerEvent& event);
  void MouseDragged(const host::PointerEvent& event);
  void MouseUp(const host::PointerEvent& event);
  void RightMouseDown(const host::PointerEvent& event);
  void MouseMoved(const host::PointerEvent& event);
  void ScrollWheel(const host::PointerEvent& event);
  void Magnify(const host::PointerEvent& event);
  void KeyDown(const host::KeyEvent& event);

  // The host view (null when the backend has none).
  host::NativeView* GetHostView() const override { return itsHostView.get(); }
  // Whether the window holds its drawing back (drawing is then skipped).
  void SetHoldsDrawing(bool holds) { itsHoldsDrawing = holds; }

 private:
  // The drag start test of a mouse drag; false when the event ends there.
  bool StartDragIfAsked(const host::PointerEvent& event, const IntPoint& windowPoint, const EventModifiers& modifiers);
  // The entries of a drag over the view (the source's own list for a drag
  // of this program), owned by the caller.
  DragEntryList* EntriesOfDrag(const host::DragPayload& payload);
  // The drop target at the view point and its pane point, or null (none,
  // not a drag object, or the drag's own source).
  CDragObject* FindDropTargetAt(const DragEntryList* entries, double x, double y, IntPoint* panePoint,
                                CView** targetView);

  CView* itsView;
  std::unique_ptr<host::NativeView> itsHostView;
  bool itsHoldsDrawing = false;
  bool itsDragSessionStarted = false;
};

// Magnify steps of this size or less are ignored.
inline constexpr double kMagnifyThreshold = 0.005;

// The modifier record of a host event's modifier bits and click count.
EventModifiers MakeEventModifiers(uint32_t hostModifiers, int32_t clickCount);

// Installs the view bridge services of the framework.
void InstallViewBridge();
