#pragma once
// What the framework's views ask of the platform bridge: the native view of
// a view (the drawing surface of its window, through which drawing and
// events arrive) and the screens. The bridge installs ViewBridgeServices at
// start-up; without it no view has a native view, and the views draw only
// when something calls CView::Draw or CView::DrawInContext itself.
#include <cstdint>

#include "foundation/Toolbox.h"

class CView;
namespace host {
class NativeView;
}

class NativeViewBridge {
 public:
  virtual ~NativeViewBridge();
  // The framework view this one draws and reports to; null detaches it (the
  // view's destructor does so before it deletes the native view).
  virtual void SetCViewObj(CView* view) = 0;
  virtual CView* GetCViewObj() const = 0;
  // Asks for the window rectangle (x = left, y = top, width, height, in the
  // view's y-down coordinates) to be drawn.
  virtual void SetNeedsDisplayInRect(double x, double y, double width, double height) = 0;
  // displayIfNeeded (onlyIfNeeded) or display.
  virtual void Display(bool onlyIfNeeded) = 0;
  // The device scale of the window (0 when it has none).
  virtual double GetBackingScaleFactor() = 0;
  // The effective appearance.
  virtual bool IsDarkAppearance() = 0;
  // 1 dark, other kinds light.
  virtual void SetAppearance(int32_t kind) = 0;
  // The window's content rectangle in global coordinates; false (and the
  // output untouched) without a window.
  virtual bool GetWindowContentRect(IntRect* rect) = 0;
  // The window's frame in global coordinates; false without a window.
  virtual bool GetWindowFrame(IntRect* rect) = 0;
  virtual bool IsMiniaturized() = 0;
  // The host's drawing surface (pop-up menus open over it); null when the
  // backend has none.
  virtual host::NativeView* GetHostView() const { return nullptr; }
  // The view's accepted drop types changed (CView::AddDragType).
  virtual void DragTypesChanged() {}
};

struct ViewBridgeServices {
  // A new native view for the view (owned by the view). addFiller asks for a
  // filler subview of one unit (the native side may ignore it).
  NativeViewBridge* (*createNativeView)(CView* view, bool addFiller) = nullptr;
  // The top of the union of all screens in the native side's y-up screen
  // coordinates (its y plus its height).
  double (*getScreensTop)() = nullptr;
};

// Installs the services (copied); null uninstalls.
void InstallViewBridgeServices(const ViewBridgeServices* services);
const ViewBridgeServices& GetViewBridgeServices();

// What the event bridge calls of the layers above the framework: the
// widgets' hover protocol around each mouse-moved event and the floating
// helper window. Missing hooks are skipped.
struct ViewEventHooks {
  // Before the pane under the mouse gets its mouse-moved call, and after it
  // (a hovered pane that nobody claimed leaves the hovered state).
  void (*beginMouseMovedHover)() = nullptr;
  void (*endMouseMovedHover)() = nullptr;
  // The floating helper settles before a click, wheel or key.
  void (*resetFloatingHelpers)() = nullptr;
  // The floating helper hears of every mouse move, before and after it is
  // dispatched.
  void (*noteMouseMoved)() = nullptr;
  void (*checkMouseMoved)() = nullptr;
};
// Each non-null member of the hooks replaces the installed one.
void InstallViewEventHooks(const ViewEventHooks* hooks);
const ViewEventHooks& GetViewEventHooks();
