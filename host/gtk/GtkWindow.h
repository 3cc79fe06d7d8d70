#pragma once
// The gtk toplevel: a GtkWindow whose child is the native view's drawing
// area. Positions asked for are the content's: the frame is placed at them
// less the window manager's decorations (again once they are known, at
// mapping); the content rectangle read back is the one the server reports
// (gdk origin at each configure). The frame extents are the window
// manager's _NET_FRAME_EXTENTS (zero without one); before the window is
// mapped, the window manager's estimate of them. "delete-event"
// asks the client and is always stopped, focus changes and window-state
// events (full screen, iconified) are reported as they arrive.
#include <cstdint>
#include <string>

#include "host/Window.h"

namespace host::gtk {

class GtkHostWindow : public HostWindow {
 public:
  GtkHostWindow(const WindowSpec& spec, WindowClient* client);
  ~GtkHostWindow() override;
  // Whether the window holds the program's input grab now (for tests).
  bool HoldsInputGrab() const;

  void SetClient(WindowClient* client) override { client_ = client; }
  void SetContent(NativeView* view) override;
  void Show() override;
  void Present() override;
  void Hide() override;
  bool IsVisible() const override;
  bool IsFocused() const override { return focused_; }
  void SetTitle(const std::string& title) override;
  std::string GetTitle() const override;
  void SetOpacity(double opacity) override;
  void SetResizable(bool resizable) override;
  bool IsResizable() const override;
  void SetSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight) override;
  Rect GetContentRect() const override;
  void GetFrameExtents(double* left, double* top, double* right, double* bottom) const override;
  void MoveContentTo(double x, double y) override;
  void ResizeContent(double width, double height) override;
  void SetTransientFor(HostWindow* parent, bool modal) override;
  HostWindow* GetTransientFor() const override { return parent_; }
  void SetAppModal(bool modal) override;
  bool IsAppModal() const override;
  void SetFullscreen(bool fullscreen) override;
  bool IsFullscreen() const override { return fullscreen_; }
  void SetIconified(bool iconified) override;
  bool IsIconified() const override { return iconified_; }
  void* Handle() const override { return window_; }
  // The X window id of the toplevel (0 when not realised or not on X).
  uint64_t GetXWindowId() const;
  bool IsMapped() const;
  // The height of the menu bar above the content (0 without one).
  double GetMenuBarHeight() const { return barHeight_; }

  // Called from the signal handlers.
  bool HandleDelete();
  void HandleFocus(bool in);
  void HandleState(unsigned changed, unsigned state);
  void HandleConfigure(int x, int y, int width, int height);
  void HandleMap();

 private:
  void* window_;  // GtkWidget*, referenced
  void* child_ = nullptr;
  void* box_ = nullptr;  // the box of the menu bar and the content, when a menu bar is shown
  double barHeight_ = 0;
  WindowClient* client_;
  HostWindow* parent_ = nullptr;
  void PlaceFrame();

  Rect content_;
  double wanted_x_, wanted_y_;
  bool focused_ = false;
  bool presentAtMap_ = false;
  mutable bool extentsValid_ = false;
  bool movePending_ = false;
  mutable double extents_[4] = {0, 0, 0, 0};
  // The window manager's estimate of the frame while the window is hidden
  // (left, right, top, bottom), asked once until it is hidden again.
  mutable bool estimateAsked_ = false;
  mutable bool estimated_ = false;
  mutable double estimate_[4] = {0, 0, 0, 0};
  bool fullscreen_ = false;
  bool iconified_ = false;
  bool appModal_ = false;
  // The grab outlives a modal run until the loop turns again (a source of
  // high priority lets it go before any event is handled), so that modal
  // runs one after another keep one grab.
  bool grabHeld_ = false;
  unsigned releaseGrab_ = 0;
  static int ReleaseGrab(void* self);
};

}  // namespace host::gtk
