#pragma once
// CWindow: the top view of every window. It creates and owns the native
// window (through the installed window bridge), keeps the view tree of the
// window below it, and gives the rest of the system one vocabulary for
// windows: a kind chosen at creation, showing, hiding, selecting and
// activating, dialog keys, the close request, the title, the Window-menu
// entry, the geometry over the screens (global coordinates: h = screen x,
// v measured downward from the top of the union of all screens), sheets,
// full screen and miniaturising.
//
// A new window is hidden until it is shown. Its director (the supervisor)
// owns it and deletes it; the close button only asks (DoCloseBox).
#include <cstdint>

#include "colour/PlatformColorBridge.h"
#include "foundation/PtrArray.h"
#include "framework/View.h"
#include "framework/WindowBridge.h"

class CDirector;
class CFileSystemObject;
class CPane;

using CWindowKind = int32_t;
using WindowStyleFlags = uint32_t;

// Window kinds.
enum : int32_t {
  kWindowKindDocument = 1,
  kWindowKindDialogLike = 2,
  kWindowKindPlain = 3,
  kWindowKindFloatingPanel = 4,
  kWindowKindHUDPanel = 5,
  kWindowKindHelper = 6,
  kWindowKindModal = 7,
  kWindowKindSplash = 8,
  kWindowKindSheet = 9,
};

// Style flags of the constructor.
enum : uint32_t {
  kWindowFlagCloseBox = 1u << 0,
  kWindowFlagCollapseBox = 1u << 3,
  kWindowFlagResizable = 1u << 4,
  kWindowFlagNoTitleBar = 1u << 9,
};

// Size-limit kinds of the constructor.
enum : int32_t {
  kSizeLimitsNone = 0,
  kSizeLimitsAll50 = 1,
  kSizeLimitsMin50 = 2,
  kSizeLimitsMax50 = 3,
};

// Background kinds of the windows' content.
inline constexpr int32_t kBackgroundWindow = -101;
inline constexpr int32_t kBackgroundSheet = -102;
inline constexpr int32_t kBackgroundPanelActive = -103;
inline constexpr int32_t kBackgroundPanelInactive = -104;
inline constexpr int32_t kBackgroundDialogActive = -105;
inline constexpr int32_t kBackgroundDialogInactive = -106;

// The first automatic Window-menu command; the counter lives with the
// application (gNextWindowMenuCommand).
inline constexpr int32_t kFirstWindowMenuCommand = 200000;
// The pane id of a dialog's cancel button.
inline constexpr int32_t kCancelButtonId = 101;
inline constexpr int32_t kDefaultButtonId = 100;
// The command a new tab sends through the window.
inline constexpr int32_t kCommandNewWindowForTab = 345;

// The window tabbing flag of the framework: the desktop offers no automatic
// window tabbing here, so it stays 0 and the tab operations are inert.
void SetAllowsWindowTabbing(bool allow);
int32_t IsWindowTabbingOn();

// Screens (y-up native rectangles) and their conversions.
void GetScreensBounds(host::Rect* bounds);
// The index of the screen at the global point, or -1.
int32_t FindScreenAtGlobalPoint(const IntPoint& point);
// The first screen whose frame holds the point (edges included), or -1.
int32_t FindScreenAtCocoaPoint(const host::Point& point);
IntRect CocoaScreenRectToGlobal(const host::Rect& rect);
// The first screen's index (0), or -1 without screens.
int32_t GetFirstScreen();

class CWindow : public CView {
  SPIRELLE_CLASS_INFO
 public:
  CWindow(const IntRect& contentRect, CWindowKind kind, bool inWindowMenu, int32_t sizeLimitKind,
          bool checkBeforeClose, CDirector* director, WindowStyleFlags styleFlags);
  ~CWindow() override;

  // ---- Native objects.
  NativeWindowBridge* GetNSWindowBridge() const { return itsNSWindow; }
  // The controller is the window itself once asked for (the document bridge
  // attaches windows by their CWindow).
  virtual CWindow* GetWindowController();
  virtual CWindow* MakeWindowController();
  virtual void SetCompanionWindow(CWindow* window);
  CWindow* GetCompanionWindow() const { return itsCompanion; }

  // ---- Closing.
  virtual void DoCloseBox();
  virtual bool CanClose();

  // ---- Sheets and full screen.
  virtual bool HasSheet(bool visibleOnly);
  virtual CWindow* GetSheet(bool visibleOnly);
  virtual bool CanFullScreen();
  virtual bool IsFullScreen();
  virtual void SetFullScreenBehavior(int32_t mode);
  virtual void ToggleFullScreen();

  virtual void SetUserFlag(bool flag);
  virtual bool GetUserFlag();
  virtual void SetSharedWindowValue(int32_t value);
  virtual int32_t GetSharedWindowValue();
  virtual void SetDefaultButtonId(int32_t id);
  int32_t GetDefaultButtonId() const { return itsDefaultButtonId; }
  virtual CPane* FindPaneById(int32_t id);
  // The dialog keys while the window is frontmost: Tab and Shift-Tab move
  // between tab targets, Return and Enter press the default button, Escape
  // and command-period the cancel button (101); everything else goes up.
  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  virtual void GetContentBounds(IntRect* rect);
  virtual bool IsMainWindow();
  virtual bool IsKeyWindow();
  virtual bool IsFloating();
  virtual bool IsRaisedLevel();
  virtual bool AllowsTabbing();
  virtual bool IsSheet();
  virtual void SetFloatingFlag(bool floating);

  // ---- Title.
  virtual void SetTitleFrom(CFileSystemObject* file, bool alsoRepresentedFile);
  virtual void SetTitle(const xCFStringHandler* title);
  virtual void SetTitleFromResource(int32_t listId, int32_t item);
  virtual int32_t GetTitle(xCFStringHandler* title);

  virtual bool IsPointInWindow(const IntPoint& globalPoint, bool useFrame);
  virtual bool IsNSWindowVisible();
  virtual void ShowWindow();
  virtual void ShowAsSheet(CWindow* parent);
  virtual void HideWindow(int32_t force = 0);
  virtual void Activate();
  virtual void Deactivate();
  virtual void Select();

  // ---- Geometry.
  virtual bool IsResizable();
  virtual void SetResizable(bool resizable);
  virtual void Zoom();
  virtual bool CanZoom();
  virtual void GetStandardFrame(IntRect* result, const IntRect* area);
  // Sizes as (v = height, h = width).
  virtual void GetMaxContentSize(IntPoint* maxSize, IntPoint* minSize);
  virtual void SetSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight);
  virtual void SetStandardSize(int32_t width, int32_t height);
  virtual void NotifyShown(bool shown);
  virtual void MoveWindowTo(int32_t h, int32_t v);
  virtual void SizeWindow(int32_t width, int32_t height, bool fitOnScreen, int32_t animation, int32_t minMode,
                          int32_t maxMode);
  virtual void FitOnScreen(bool shrink);
  virtual void DisplayWindow(bool onlyIfNeeded);
  virtual bool ActivateForClick();

  // ---- Document state and look.
  virtual void SetDocumentEdited(bool edited);
  virtual bool IsDocumentEdited();
  virtual int32_t SetRepresentedFile(CFileSystemObject* file);
  virtual void SetOpaque(bool opaque);
  virtual void SetAlpha(double alpha);
  virtual void SetHasShadow(bool shadow);
  virtual void SetMovableByBackground(bool movable);
  // 16-bit channels; use false clears the colour.
  virtual void SetBackgroundColor(const RGBColor16& colour, bool use);

  virtual void GetContentOrigin(IntPoint* origin);
  virtual void GetContentRect(IntRect* rect);
  virtual void GetFrameInsets(IntRect* insets);
  virtual void GetFrameInsetSize(IntPoint* size);
  virtual void GlobalToContent(IntPoint* point);
  virtual void ContentToGlobal(IntPoint* point);
  virtual void ConstrainToScreen();

  // ---- Window menu.
  virtual void AddToWindowMenu(int32_t command);
  virtual int32_t GetWindowMenuCommand();
  virtual void UpdateWindowMenuItem();
  virtual void MarkWindowMenuItemCurrent();

  virtual void GetScreenRect(IntRect* rect);
  virtual void GetScreenContentRect(IntRect* rect);
  virtual void SetMiniaturized(bool miniaturized);
  virtual bool CanMiniaturize();
  virtual void FlagHook();
  virtual CView* FindDropTarget(void* dragEntries, const IntPoint& windowPoint);
  virtual bool IsClosable();

  // ---- Tabs (inert while the framework's tabbing flag is 0).
  virtual bool CanUseTabs();
  virtual int32_t GetTabCount();
  virtual CPtrArray<CWindow>* CopyTabbedWindows();
  virtual bool HasTabs();
  virtual bool HasSeveralTabs();
  virtual void SelectNextTab();
  virtual void SelectPreviousTab();
  virtual void MoveTabToNewWindow();
  virtual bool CanMergeAllWindows();
  virtual void MergeAllWindows();
  virtual void SetTabBarVisible(bool show);
  virtual void ToggleTabBar();
  virtual void ToggleTabOverview();
  virtual void NewWindowForTab();
  virtual void AddTabbedWindow(CWindow* other);
  virtual CWindow* FindTabbedWindow();

  // ---- Overrides.
  bool IsVisible() override;
  bool IsActive() override;
  bool IsShownOnScreen() override;
  CWindow* GetWindow() override { return this; }
  CView* GetWindowView() override { return this; }
  void Refresh() override;
  void GetFrame(IntRect* frame) override;
  void GetInterior(IntRect* interior) override;
  void GetAperture(IntRect* aperture) override;
  bool ContainsPoint(const IntPoint& windowPoint) override;
  bool AcceptsFirstMouse(void* event) override;
  bool IsMiniaturized() override;
  void GetWindowContentRect(IntRect* rect) override;
  void GetWindowContentSize(int32_t* width, int32_t* height) override;
  void GetWindowFrame(IntRect* rect) override;

  // ---- State read by the bridge.
  CWindowKind GetKind() const { return itsKind; }
  int32_t GetCanBecomeKey() const { return itsCanBecomeKey; }
  int32_t GetCanBecomeMain() const { return itsCanBecomeMain; }
  void SetCanBecomeKey(int32_t answer) { itsCanBecomeKey = answer; }
  void SetCanBecomeMain(int32_t answer) { itsCanBecomeMain = answer; }
  int32_t GetResizeAnimationMode() const { return itsResizeAnimationMode; }
  bool IsAlwaysActive() const { return itsAlwaysActive; }
  bool ChecksBeforeClose() const { return itsCheckBeforeClose; }
  int32_t GetFloatingBehavior() const { return itsFloatingBehavior; }
  CDirector* GetDirector() const;
  // The bridge forgets itself (its native object is gone).
  void NativeWindowGone() { itsNSWindow = nullptr; }
  // Limits as stored (-1 for none): min height, min width, max height, max width.
  void GetSizeLimits(int32_t limits[4]) const;

 private:
  CWindowKind itsKind;
  int32_t itsMinHeight = -1, itsMinWidth = -1, itsMaxHeight = -1, itsMaxWidth = -1;
  double itsDefaultMaxWidth = 0, itsDefaultMaxHeight = 0;
  bool itsFloating = false;
  bool itsRaised = false;
  bool itsCheckBeforeClose = false;
  bool itsInWindowMenu = false;
  bool itsAlwaysActive = false;
  int32_t itsCanBecomeKey = -1;
  int32_t itsCanBecomeMain = -1;
  bool itsUserFlag = false;
  int32_t itsWindowMenuCommand = 0;
  bool itsAutomaticCommand = false;
  // Takes the window's item out of the Window and dock menus.
  void RemoveWindowMenuItems();
  int32_t itsDefaultButtonId = kDefaultButtonId;
  int32_t itsStandardWidth = 0, itsStandardHeight = 0;
  int32_t itsFloatingBehavior = 0;
  int32_t itsResizeAnimationMode = 1;
  NativeWindowBridge* itsNSWindow = nullptr;
  bool itsHasController = false;
  CWindow* itsCompanion = nullptr;
};

// The view-title operations over the windows: a view's title is its window's.
void InstallWindowTitleHooks();

// What the dialog keys ask of the buttons, which live above the framework;
// the widgets install it. Without it no pane is found by id.
struct DialogButtonHooks {
  // The first button, depth first under the root, whose command is the id.
  CPane* (*findButton)(CView* root, int32_t command) = nullptr;
  void (*performClick)(CPane* button) = nullptr;
};
// Copied; null uninstalls.
void InstallDialogButtonHooks(const DialogButtonHooks* hooks);

// The validation of the dialog text fields when a window is asked to close
// (the widgets install it): the first field under the root whose entry
// fails is selected and made the command target, and the answer is false;
// true when every field validates. Without it every window validates.
using EntryValidationHook = bool (*)(CView* root);
void InstallEntryValidationHook(EntryValidationHook hook);

// The CWindow behind a native window, or null.
CWindow* GetCWindowOfNSWindow(NativeWindowBridge* window);
