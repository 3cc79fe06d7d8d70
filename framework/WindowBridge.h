#pragma once
// What the framework's windows ask of the platform bridge: the native window
// of a CWindow and the screens. Rectangles here are the native y-up screen
// space (host::Rect: x, y at the lower-left corner, width, height), the one
// the window operations convert to and from global coordinates. The bridge
// installs WindowBridgeServices at start-up; without them a CWindow has no
// native window and stays inert.
#include <cstdint>
#include <string>
#include <vector>

#include "host/Graphics.h"

class CWindow;
class NativeViewBridge;

// Native style mask bits.
enum : uint32_t {
  kWindowStyleTitled = 1u << 0,
  kWindowStyleClosable = 1u << 1,
  kWindowStyleMiniaturizable = 1u << 2,
  kWindowStyleResizable = 1u << 3,
  kWindowStyleUtility = 1u << 4,
  kWindowStyleDocModal = 1u << 6,
  kWindowStyleHUD = 1u << 13,
  kWindowStyleFullScreen = 1u << 14,
};

// Native collection behaviour bits.
enum : uint32_t {
  kCollectionFullScreenPrimary = 1u << 7,
  kCollectionFullScreenNone = 1u << 9,
};

// Native window levels.
enum : int32_t {
  kWindowLevelNormal = 0,
  kWindowLevelFloating = 3,
  kWindowLevelModalPanel = 8,
  kWindowLevelStatus = 25,
};

struct NativeScreen {
  host::Rect frame;         // y-up
  host::Rect visibleFrame;  // y-up, less the desktop's panels
};

class NativeWindowBridge {
 public:
  virtual ~NativeWindowBridge();
  // The framework window (null detaches: nothing is forwarded any more).
  virtual void SetCWindow(CWindow* window) = 0;
  virtual CWindow* GetCWindow() const = 0;
  // A panel (the native object of kinds 4, 5 and 9).
  virtual bool IsPanel() const = 0;
  // The window's content: the framework window's own native view.
  virtual void SetContentView(NativeViewBridge* view) = 0;

  // ---- Order, key and main.
  virtual bool IsVisible() = 0;
  virtual void OrderFront() = 0;
  virtual void OrderOut() = 0;
  virtual void MakeKeyAndOrderFront() = 0;
  virtual void MakeKeyWindow() = 0;
  virtual void MakeMainWindow() = 0;
  virtual bool IsKeyWindow() = 0;
  virtual bool IsMainWindow() = 0;
  virtual bool CanBecomeKeyWindow() = 0;
  virtual bool CanBecomeMainWindow() = 0;
  // Orders this window directly below the other.
  virtual void OrderBelow(NativeWindowBridge* other) = 0;
  // 0 or more once the window is on the screen list, else -1.
  virtual int32_t GetWindowNumber() = 0;
  virtual void Display(bool onlyIfNeeded) = 0;

  // ---- Look and state.
  virtual void SetTitle(const std::string& title) = 0;
  virtual std::string GetTitle() = 0;
  virtual void SetLevel(int32_t level) = 0;
  virtual int32_t GetLevel() = 0;
  virtual void SetOpaque(bool opaque) = 0;
  virtual bool IsOpaque() = 0;
  virtual void SetAlpha(double alpha) = 0;
  virtual double GetAlpha() = 0;
  virtual void SetHasShadow(bool shadow) = 0;
  virtual void SetMovableByBackground(bool movable) = 0;
  // use false clears it.
  virtual void SetBackgroundColor(double red, double green, double blue, bool use) = 0;
  virtual void SetDocumentEdited(bool edited) = 0;
  virtual bool IsDocumentEdited() = 0;
  virtual void SetRepresentedFilename(const std::string& path) = 0;
  virtual uint32_t GetStyleMask() = 0;
  virtual void SetStyleMask(uint32_t mask) = 0;
  virtual uint32_t GetCollectionBehavior() = 0;
  virtual void SetCollectionBehavior(uint32_t behavior) = 0;

  // ---- Geometry (y-up).
  virtual host::Rect GetFrame() = 0;
  virtual host::Rect ContentRectForFrameRect(const host::Rect& frame) = 0;
  virtual host::Rect FrameRectForContentRect(const host::Rect& content) = 0;
  // The content's width and height as ContentRectForFrameRect(GetFrame())
  // computes them, without asking where the screens lie; false when the
  // bridge cannot tell them alone (the caller then takes the whole rect).
  virtual bool GetContentSize(double* width, double* height) {
    (void)width, (void)height;
    return false;
  }
  virtual void SetFrameTopLeftPoint(double x, double y) = 0;
  virtual void SetFrame(const host::Rect& frame, bool display, bool animate) = 0;
  virtual void SetContentMinSize(double width, double height) = 0;
  virtual void SetContentMaxSize(double width, double height) = 0;
  virtual void GetContentMaxSize(double* width, double* height) = 0;
  // The index of the screen the window lies on most (-1 when none).
  virtual int32_t GetScreenIndex() = 0;
  virtual void PerformZoom() = 0;

  // ---- Sheets, full screen, miniaturising.
  // Attaches this window to the parent as its sheet (transient and modal).
  virtual void BeginSheetOn(NativeWindowBridge* parent) = 0;
  // Detaches this window from its parent.
  virtual void EndSheet() = 0;
  // The window attached to this one as a sheet, or null.
  virtual NativeWindowBridge* GetAttachedSheet() = 0;
  virtual bool RespondsToToggleFullScreen() = 0;
  virtual void ToggleFullScreen() = 0;
  virtual bool IsMiniaturized() = 0;
  virtual void Miniaturize() = 0;
  virtual void Deminiaturize() = 0;
};

struct WindowBridgeServices {
  // A new native window for the window (owned by it): a panel when asked,
  // with the style mask and the content rectangle (y-up).
  NativeWindowBridge* (*createWindow)(CWindow* window, bool panel, uint32_t styleMask, const host::Rect& content) =
      nullptr;
  // The screens, the first one first (y-up).
  std::vector<NativeScreen> (*getScreens)() = nullptr;

  // ---- The program's windows, as the desktop walks them.
  // The windows on screen (visible and not miniaturised), front to back.
  std::vector<NativeWindowBridge*> (*frontToBack)() = nullptr;
  // Every native window of the program, in the order they were made (the
  // application's window list), visible or not.
  std::vector<NativeWindowBridge*> (*windowList)() = nullptr;
  NativeWindowBridge* (*keyWindow)() = nullptr;
  NativeWindowBridge* (*mainWindow)() = nullptr;

  // ---- The modal loop.
  // Runs a nested main loop with the window application-modal until
  // stopModal; timers and redraws go on meanwhile.
  void (*runModal)(NativeWindowBridge* window) = nullptr;
  // Ends the innermost modal loop.
  void (*stopModal)() = nullptr;
  // The window of the running modal loop, or null.
  NativeWindowBridge* (*modalWindow)() = nullptr;
};

// Installs the services (copied); null uninstalls.
void InstallWindowBridgeServices(const WindowBridgeServices* services);
const WindowBridgeServices& GetWindowBridgeServices();
