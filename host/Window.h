#pragma once
// A toplevel window of the desktop whose content is one native view, and the
// screens the desktop offers. Everything here is in the desktop's y-down
// coordinates (origin at the top-left of the desktop, units of the toolkit,
// not device pixels); the platform bridge turns them into the y-up screen
// space the framework's windows assume.
//
// The close button never closes a host window: it asks the client
// (WindowCloseRequested), and the window stays until its owner deletes it.
// Focus and the window state (full screen, iconified) are reported as the
// desktop tells them, which may be later than the request or never (without
// a window manager nothing iconifies).
#include <string>
#include <vector>

#include "host/Graphics.h"

namespace host {

class NativeView;

struct ScreenInfo {
  Rect frame;     // the monitor's whole geometry
  Rect workArea;  // less the desktop's panels and docks
};

enum class WindowTypeHint { kNormal, kUtility, kDialog, kSplash, kTooltip };

struct WindowSpec {
  // Content rectangle (y-down); the frame adds the decorations round it.
  Rect content;
  bool decorated = true;
  bool closable = true;
  bool miniaturizable = true;
  bool resizable = true;
  WindowTypeHint hint = WindowTypeHint::kNormal;
  bool keepAbove = false;
  // A window that shows beside the pointer (the program's tooltip): it
  // never takes the keyboard, and the pointer passes through it to the
  // window under it.
  bool passive = false;
  double opacity = 1.0;
  // The program's menu bar (the main menu) shown above the content, as part
  // of the frame: the content rectangle stays the native view's.
  bool menuBar = false;
};

class WindowClient {
 public:
  virtual ~WindowClient() = default;
  // The close button or the window manager asked the window to close.
  virtual void WindowCloseRequested() {}
  // The window became (true) or stopped being (false) the focused toplevel.
  virtual void WindowFocusChanged(bool focused) { (void)focused; }
  // The desktop reported a new state.
  virtual void WindowStateChanged(bool fullscreen, bool iconified) { (void)fullscreen, (void)iconified; }
};

class HostWindow {
 public:
  virtual ~HostWindow() = default;
  virtual void SetClient(WindowClient* client) = 0;
  // The content (not owned; it must outlive the window or be replaced).
  virtual void SetContent(NativeView* view) = 0;

  virtual void Show() = 0;     // maps it (without taking focus)
  virtual void Present() = 0;  // maps, raises and asks for focus
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
  // Whether the desktop reports it focused.
  virtual bool IsFocused() const = 0;

  virtual void SetTitle(const std::string& title) = 0;
  virtual std::string GetTitle() const = 0;
  virtual void SetOpacity(double opacity) = 0;
  virtual void SetResizable(bool resizable) = 0;
  virtual bool IsResizable() const = 0;
  // Content size limits; 0 or less for none.
  virtual void SetSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight) = 0;

  // The content rectangle on the desktop.
  virtual Rect GetContentRect() const = 0;
  // The decorations round the content (left, top, right, bottom), as the
  // window manager reports them; zero without one.
  virtual void GetFrameExtents(double* left, double* top, double* right, double* bottom) const = 0;
  // Moves the content's top-left corner.
  virtual void MoveContentTo(double x, double y) = 0;
  virtual void ResizeContent(double width, double height) = 0;

  // Kept above the parent and modal for it (a sheet); null detaches.
  virtual void SetTransientFor(HostWindow* parent, bool modal) = 0;
  virtual HostWindow* GetTransientFor() const = 0;
  // Application-modal: while set, the other toplevels of the program take
  // no input (the modal loop of RunModalLoop sets and clears it).
  virtual void SetAppModal(bool modal) = 0;
  virtual bool IsAppModal() const = 0;

  virtual void SetFullscreen(bool fullscreen) = 0;
  virtual bool IsFullscreen() const = 0;
  virtual void SetIconified(bool iconified) = 0;
  virtual bool IsIconified() const = 0;

  // Host code only: the toolkit object (the GtkWindow), or null.
  virtual void* Handle() const = 0;
};

}  // namespace host
