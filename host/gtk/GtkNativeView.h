#pragma once
// The gtk native view: a GtkDrawingArea. Its "draw" wraps GTK's cairo
// context, takes the clip extents as the dirty rectangle and flips the
// context to y-up before the client draws; invalidation queues a redraw of
// the area; the widget's scale factor and the desktop's dark preference
// (the GTK settings' dark-theme preference, or a theme named dark) are
// reported when they change.
//
// NativeViewWindow is a plain toplevel holding one native view, for the
// program's windows until they have their own and for the window tests.
#include <cstdint>
#include <string>
#include <vector>

#include "host/NativeView.h"

namespace host::gtk {

class GtkNativeView : public NativeView {
 public:
  // Needs an open display.
  GtkNativeView(NativeViewClient* client, int width, int height);
  ~GtkNativeView() override;

  void SetClient(NativeViewClient* client) override { client_ = client; }
  int GetWidth() const override;
  int GetHeight() const override;
  void SetSize(int width, int height) override;
  void Invalidate(const Rect& rect) override;
  void Display(bool onlyIfNeeded) override;
  double GetScaleFactor() const override;
  bool IsDarkAppearance() const override;
  void SetAppearance(int kind) override;
  bool GetScreenRect(Rect* rect) const override;
  void* Handle() const override { return widget_; }
  // A GtkOverlay holding the drawing area; the text entries over the view
  // are its overlay children.
  void* ContainerHandle() const override { return overlay_; }
  // Drops from other programs of these types (the program's own types only
  // from the program itself).
  void SetDropTypes(const std::vector<std::string>& types) override;
  // A desktop drag from the press in progress; the program's own types
  // only reach the program's own windows.
  bool BeginDrag(const DragPayload& payload, const Image& image, double imageX, double imageY) override;

  // Automation for tests and scripted runs: sets the GTK settings' dark-theme
  // preference of the desktop (every native view following the desktop
  // reports the change).
  static void SetDesktopPrefersDark(bool dark);

  // How many times the widget's "draw" ran.
  int GetDrawCount() const { return drawCount_; }

  // Called from the signal handlers.
  void HandleDraw(void* cairoContext);
  void HandleScaleChange();
  void HandleSettingsChange();
  void HandleSizeAllocate(int width, int height);
  // A GdkEvent of the widget (button, motion, scroll, key): translated into
  // the client's pointer and key events. Answers whether it was taken.
  bool HandleGdkEvent(const void* gdkEvent);
  // A step of the zoom gesture (the gesture's scale since it began).
  void HandleZoomScale(double scale);
  void HandleZoomBegin() { lastZoomScale_ = 1.0; }
  // The drag destination's and source's signals.
  bool HandleDragMotion(void* context, int x, int y, unsigned time);
  void HandleDragLeave(void* context);
  bool HandleDragDrop(void* context, int x, int y, unsigned time);
  void HandleDragDataReceived(void* context, void* selection, unsigned time);
  void HandleDragBegin(void* context);
  void HandleDragDataGet(void* selection);
  void HandleDragEnd();
  void HandleDeferredLeave();

 private:
  NativeViewClient* client_;
  void* widget_;   // GtkWidget*, referenced
  void* overlay_;  // GtkWidget*, referenced
  int width_, height_;
  int allocatedWidth_ = -1, allocatedHeight_ = -1;  // none yet
  int forced_ = -1;
  bool lastDark_ = false;
  int lastScale_ = 1;
  unsigned long settingsHandlers_[2] = {0, 0};
  int drawCount_ = 0;
  // What was queued for drawing since the view last drew (drawCount_ was
  // queuedAtDraw_ then): the last rectangle, how many were queued, their
  // bounds and whether those bounds were queued whole. A rectangle inside
  // what is queued already waits for that draw.
  struct QueuedRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Contains(int a0, int b0, int a1, int b1) const { return a0 >= x0 && b0 >= y0 && a1 <= x1 && b1 <= y1; }
  };
  QueuedRect queuedLast_, queuedBounds_;
  int queuedCount_ = 0;
  bool queuedBoundsWhole_ = false;
  int queuedAtDraw_ = -1;
  // Pointer state of the events.
  double lastX_ = 0, lastY_ = 0;
  uint32_t lastPressTime_ = 0;
  double lastPressX_ = -1e9, lastPressY_ = -1e9;
  int clickCount_ = 0;
  double lastZoomScale_ = 1.0;
  void* zoomGesture_ = nullptr;   // GtkGesture*
  unsigned heldKeys_[8] = {};   // hardware key codes held down (repeats)
  // Drag destination: the drag over the view, its entries (fetched once per
  // drag), the requests still out, the last position, a drop waiting for
  // its data, a leave waiting to see whether a drop follows.
  void* dropContext_ = nullptr;  // GdkDragContext*, referenced
  DragPayload dropPayload_;
  int dropPending_ = 0;
  int dropX_ = 0, dropY_ = 0;
  bool dropWaiting_ = false;
  unsigned leaveSource_ = 0;
  std::vector<std::string> dropTypes_;
  // Drag source: the press that may start a drag, the drag's payload and
  // image.
  // Whether a button-1 press came (a drag starts from it, at
  // lastPressX_, lastPressY_), and the GdkEvent being handled now (a drag
  // begins while a motion is handled, and GTK takes that event's device
  // and time).
  bool pressed_ = false;
  const void* handlingEvent_ = nullptr;
  DragPayload sourcePayload_;
  Image sourceImage_;
  double sourceHotX_ = 0, sourceHotY_ = 0;
  bool sourceRunning_ = false;

  void ForgetDrop();
  void AnswerDrop(unsigned time);
  void FinishDrop(unsigned time);
};

class NativeViewWindow {
 public:
  // A toplevel of the view's size whose content is the view's widget
  // (which must not have a parent yet), with the title.
  NativeViewWindow(NativeView* view, const char* title);
  ~NativeViewWindow();
  NativeViewWindow(const NativeViewWindow&) = delete;
  NativeViewWindow& operator=(const NativeViewWindow&) = delete;

  void Show();
  // Mapped on the screen and drawn at least once by the toolkit.
  bool IsMapped() const;
  // The X window id of the toplevel (0 when not realised or not on X).
  uint64_t GetXWindowId() const;
  void* Handle() const { return window_; }

 private:
  void* window_;  // GtkWidget*
};

}  // namespace host::gtk
