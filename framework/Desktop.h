#pragma once
// CDesktop: the application's view of its windows. It keeps no list of its
// own: every query walks the platform's windows afresh (the bridge's
// front-to-back list of the windows on screen, or its window list in the
// order the windows were made), keeps those that belong to a framework
// window and sorts them into categories. On top of the walks it answers the
// front, key, main, top and modal windows, counts and indexes windows, finds
// them by title, Window-menu command, point or director class, makes titles
// unique, miniaturises, constrains and restacks windows, and follows the
// application's activation. The one desktop is gDesktop, made by
// CApplication::MakeDesktop.
#include <cstdint>

#include "framework/Bureaucrat.h"

class CDirector;
class CWindow;
class NativeWindowBridge;
class xCFStringHandler;
struct IntPoint;

// Window categories of the walks.
enum WindowCategory : int32_t {
  kWindowsDocument = 1,  // 1, 2 and 3 alike: normal level, not floating, raised or a sheet
  kWindowsDocument2 = 2,
  kWindowsDocument3 = 3,
  kWindowsFloating = 4,  // floating level or a utility panel, and floating
  kWindowsNone5 = 5,     // 5 and 6 match nothing
  kWindowsNone6 = 6,
  kWindowsModal = 7,  // 7 and 8: modal-panel level or raised, not a sheet nor document-modal
  kWindowsModal8 = 8,
  kWindowsSheet = 9,
  kWindowsAny = 10,
};

class CDesktop : public CBureaucrat {
  SPIRELLE_CLASS_INFO
 public:
  // Supervised by the application; the application counts as active.
  CDesktop();
  ~CDesktop() override;

  // ---- Activation.
  // Once per change: the front document window (or its sheet) is activated.
  virtual void AppActivated();
  // Once per change: every document window is deactivated.
  virtual void AppDeactivated();
  virtual bool IsAppActive() const;
  // Deactivates every visible document window but the kept one (floating
  // windows stay when a window is kept); nothing when the kept window
  // floats.
  virtual void DeactivateOtherWindows(CWindow* keep);

  virtual void UpdateWindowMenuItems();
  virtual bool CanMiniaturizeAny();
  // Miniaturises (or restores) every visible document window that can.
  virtual void MiniaturizeAll(bool miniaturize);
  // Places the tabbable document windows again with the decorator, from the
  // backmost to the frontmost.
  virtual void StaggerWindows();

  // ---- Point lookups (global coordinates). The walk stops at the stop
  // window (false / null when it is reached without a hit).
  virtual bool FindWindowAtPoint(const IntPoint& point, CWindow* stop, CWindow** out);
  virtual NativeWindowBridge* FindNSWindowAtPoint(const IntPoint& point, NativeWindowBridge* stop);

  // ---- Special windows (null when none).
  // The front modal window; else (when asked) the front floating window;
  // else the front document window. A window's visible sheet is answered in
  // its place.
  virtual CWindow* GetTopWindow(bool includeFloating);
  virtual CWindow* GetFrontDocumentWindow();
  virtual CWindow* GetSecondDocumentWindow();
  virtual CWindow* GetFrontFloatingWindow();
  virtual CWindow* GetFrontModalWindow();
  virtual CWindow* GetKeyWindow();
  virtual CWindow* GetMainWindow();
  virtual CWindow* FindDocumentWindowWithSheet();
  // The first visible window whose director shows a sheet that is not one
  // of its open, save or alert sheets.
  virtual CWindow* FindVisibleDirectorWindow();
  virtual CWindow* FindWindowByMenuCommand(int32_t command);
  virtual CWindow* FindWindowByTitle(const xCFStringHandler* title);
  // The first director (of any window) of the class (by its exact name; any
  // director for a null or empty name), dirty when asked.
  virtual CDirector* FindDirectorByClass(const char* className, bool mustBeDirty, bool frontToBack);
  virtual bool HasDocumentWithSheet();
  // A modal loop runs, or a visible modal window exists.
  virtual bool IsModalRunning();
  // The base (resource 3001/1 for none) when no document window has it as
  // its title, else the base, the word separator and 2, 3, ...
  virtual void MakeUniqueWindowTitle(xCFStringHandler* out, const xCFStringHandler* base);
  virtual void ConstrainAllWindows();

  // ---- Counting and indexing (n from 1).
  virtual CWindow* GetWindowAt(int32_t n, bool frontToBack, bool onlyTabbable, int32_t category);
  virtual int32_t CountWindows(bool frontToBack, bool onlyTabbable, int32_t category);
  // The program's windows on screen, front to back, framework or not.
  virtual NativeWindowBridge* GetNSWindowAt(int32_t n);
  virtual int32_t CountNSWindows();

  // ---- Walks.
  // The first window after the given one (null: from the front) among the
  // windows on screen, front to back, that matches the category.
  virtual CWindow* FindNextWindow(int32_t category, CWindow* after);
  virtual NativeWindowBridge* FindNextNSWindow(NativeWindowBridge* after);
  // The same over the window list (every window, in the order they were
  // made), invisible ones skipped only when asked.
  virtual CWindow* FindPreviousWindow(int32_t category, bool visibleOnly, CWindow* after);

  // Whether the window belongs to the category.
  static bool MatchesCategory(CWindow* window, int32_t category);

 private:
  bool itsAppActive = true;
};

// Resets the floating help of panes before mouse, key and menu events: the
// help window stops its timer and hides, the hovered pane leaves its hovered
// state (both once the shell's floating helper and the hovered pane exist).
void ResetFloatingHelpers();

// Installs DeactivateWindowOrDesktop / ActivateWindowOrDesktop over the
// windows and the desktop.
void InstallFrameworkDesktopActivation();
