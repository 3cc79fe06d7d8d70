#pragma once
// The native windows of the framework's windows: XNSWindow (and XNSPanel,
// the same over a panel: no main state, a utility or sheet toplevel) over a
// host toplevel whose content is the window's own native view.
//
// Key and main are kept here, over the program's toplevels: the key window
// is the toplevel the desktop reports focused; the main window is the last
// key window able to be main, so a floating panel takes key without taking
// main. The program keeps its own front-to-back list of its toplevels
// (presenting, focusing and showing move a window to the front; hiding takes
// it out), and the desktop's walks read that list, never the X stacking.
//
// The close button never closes a window: the desktop's close request goes
// to CWindow::DoCloseBox and is stopped there; the director decides.
//
// Screen space: the host's y-down desktop coordinates flip into the native
// y-up space at the bottom edge of the first screen (y_up = B - y_down), so
// the first screen's lower-left corner is the origin.
#include <memory>
#include <string>
#include <vector>

#include "framework/WindowBridge.h"
#include "host/Window.h"

class XNSWindow : public NativeWindowBridge, public host::WindowClient {
 public:
  XNSWindow(CWindow* window, bool panel, uint32_t styleMask, const host::Rect& content);
  ~XNSWindow() override;

  void SetCWindow(CWindow* window) override { itsCWindow = window; }
  CWindow* GetCWindow() const override { return itsCWindow; }
  bool IsPanel() const override { return itsPanel; }
  void SetContentView(NativeViewBridge* view) override;

  bool IsVisible() override;
  void OrderFront() override;
  void OrderOut() override;
  void MakeKeyAndOrderFront() override;
  void MakeKeyWindow() override;
  void MakeMainWindow() override;
  bool IsKeyWindow() override;
  bool IsMainWindow() override;
  bool CanBecomeKeyWindow() override;
  bool CanBecomeMainWindow() override;
  void OrderBelow(NativeWindowBridge* other) override;
  int32_t GetWindowNumber() override;
  void Display(bool onlyIfNeeded) override;

  void SetTitle(const std::string& title) override;
  std::string GetTitle() override;
  void SetLevel(int32_t level) override;
  int32_t GetLevel() override { return itsLevel; }
  void SetOpaque(bool opaque) override { itsOpaque = opaque; }
  bool IsOpaque() override { return itsOpaque; }
  void SetAlpha(double alpha) override;
  double GetAlpha() override { return itsAlpha; }
  void SetHasShadow(bool shadow) override { itsShadow = shadow; }
  void SetMovableByBackground(bool movable) override { itsMovableByBackground = movable; }
  void SetBackgroundColor(double red, double green, double blue, bool use) override;
  void SetDocumentEdited(bool edited) override { itsEdited = edited; }
  bool IsDocumentEdited() override { return itsEdited; }
  void SetRepresentedFilename(const std::string& path) override { itsRepresentedFile = path; }
  uint32_t GetStyleMask() override;
  void SetStyleMask(uint32_t mask) override;
  uint32_t GetCollectionBehavior() override { return itsCollection; }
  void SetCollectionBehavior(uint32_t behavior) override { itsCollection = behavior; }

  host::Rect GetFrame() override;
  host::Rect ContentRectForFrameRect(const host::Rect& frame) override;
  bool GetContentSize(double* width, double* height) override;
  host::Rect FrameRectForContentRect(const host::Rect& content) override;
  void SetFrameTopLeftPoint(double x, double y) override;
  void SetFrame(const host::Rect& frame, bool display, bool animate) override;
  void SetContentMinSize(double width, double height) override;
  void SetContentMaxSize(double width, double height) override;
  void GetContentMaxSize(double* width, double* height) override;
  int32_t GetScreenIndex() override;
  void PerformZoom() override;

  void BeginSheetOn(NativeWindowBridge* parent) override;
  void EndSheet() override;
  NativeWindowBridge* GetAttachedSheet() override { return itsSheet; }
  bool RespondsToToggleFullScreen() override { return !itsPanel; }
  void ToggleFullScreen() override;
  bool IsMiniaturized() override;
  void Miniaturize() override;
  void Deminiaturize() override;

  // ---- host::WindowClient.
  void WindowCloseRequested() override;
  void WindowFocusChanged(bool focused) override;
  void WindowStateChanged(bool fullscreen, bool iconified) override;

  // The platform's answer to a resize animation of the platform's time, by
  // the window's kind: kinds 2 and 4 three quarters, kind 3 at most 0.2 s.
  double AnimationResizeTime(double platformTime);
  // What the zoom asks the window for: the standard frame within the area.
  host::Rect StandardFrame(const host::Rect& defaultFrame);

  host::HostWindow* GetHostWindow() const { return itsHost.get(); }
  std::string GetRepresentedFilename() const { return itsRepresentedFile; }
  double GetBackgroundColor(int channel) const { return itsBackground[channel]; }
  bool UsesBackgroundColor() const { return itsUsesBackground; }

  // The program's visible toplevels, front to back.
  static std::vector<XNSWindow*> FrontToBack();
  static XNSWindow* GetKeyWindow();
  static XNSWindow* GetMainWindow();

 private:
  void BecomeKey();
  void ResignKey();
  void BecomeMain();
  void ResignMain();
  void ToFront();
  void ApplySizeLimits();

  CWindow* itsCWindow;
  bool itsPanel;
  uint32_t itsStyleMask;
  uint32_t itsCollection = 0;
  int32_t itsLevel = 0;
  bool itsOpaque = true;
  double itsAlpha = 1.0;
  bool itsShadow = true;
  bool itsMovableByBackground = false;
  bool itsEdited = false;
  bool itsUsesBackground = false;
  double itsBackground[3] = {0, 0, 0};
  std::string itsRepresentedFile;
  double itsMinWidth = 0, itsMinHeight = 0;
  double itsMaxWidth, itsMaxHeight;
  bool itsFullscreen = false;
  bool itsIconified = false;
  XNSWindow* itsSheet = nullptr;        // attached to this window
  XNSWindow* itsSheetParent = nullptr;  // this window's parent as a sheet
  std::unique_ptr<host::HostWindow> itsHost;
};

using XNSPanel = XNSWindow;

// Installs the window bridge services and the screens' top for the views.
void InstallWindowBridge();
// The host's screens in the native y-up space.
std::vector<NativeScreen> GetNativeScreens();
