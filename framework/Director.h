#pragma once
// The owner of one window in the chain of command. This is the part of the
// director that the application object relies on: registration with the
// application, the close protocol and its result codes, the dirty mark and
// the hooks the application calls on activation and re-targeting. The
// window side (window commands, activation, placement) joins it with the
// window layer.
#include <cstdint>

#include "framework/Bureaucrat.h"

class CWindow;
struct IntPoint;

// A window's placement as the settings keep it ("%WindowLocation"): the
// global top-left corner of the content, its size (0 = not recorded) and
// the flags of the record.
struct CWindowPlacement {
  int32_t top = 0;
  int32_t left = 0;
  int32_t height = 0;
  int32_t width = 0;
  bool hidden = false;
  bool anchored = false;
  bool positionInitialized = false;
  bool collapsed = false;
};

// Results of CDirector::Close, as the quit and close-all procedures read
// them.
enum CloseResult : int32_t {
  kCloseRefused = 0,         // stays open; a running quit is cancelled
  kCloseClosed = 1,          // closed
  kCloseDocumentClosed = 2,  // a document closed
  kCloseQuestionShown = 3,   // a question is up and its answer awaited
  kCloseBusyWithSheet = 4,   // busy with a question sheet
};

class CDirector : public CBureaucrat {
  SPIRELLE_CLASS_INFO
 public:
  // Registers with the application when a supervisor is given: as a floating
  // director (windows that follow the active document) or in the director
  // list.
  CDirector(CBureaucrat* supervisor, bool floating);
  // Unregisters from the application; the directors it still supervises
  // get the application as their supervisor.
  ~CDirector() override;

  // Notices stop at a director.
  void Notify(CBureaucrat* sender, NoticeCode code, intptr_t value1, intptr_t value2,
              intptr_t value3) override;
  // The window is the main or the key window.
  bool IsFrontmost() override;
  // Escape (key code 53) in a full-screen window leaves full screen; every
  // other key goes up the chain.
  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  // The Escape rule alone: true when the key left full screen.
  bool LeaveFullScreenOnEscape(int32_t keyCode);
  // The window commands (close, minimise, zoom, full screen, tabs) when
  // their condition holds; everything else goes up the chain.
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  // Enables the window commands (after the chain above), unless a modal
  // window runs, the application is inactive, or the window floats, is
  // missing or hidden.
  void UpdateMenus() override;
  // The window's first tab target becomes the command target.
  void SelectFirstTarget() override;

  virtual void AppDeactivated();
  virtual void AppActivated();
  // Deletes the director through DeleteSelf and answers its result; the
  // overrides of documents ask about unsaved changes and answer the other
  // close results.
  virtual int32_t Close(bool quitting, bool closeWithoutAsking);
  // Deletes the object once: 0 when a deletion is already under way, else 1
  // (the object is gone afterwards). The dialogs it supervises are closed
  // first (CApplication::CloseSupervisedDialogs).
  virtual bool DeleteSelf();
  // Stores the mark; with updateWindow the window shows it. New changes
  // while a document window shows a sheet cancel a pending quit.
  virtual void SetDirty(bool dirty, bool updateWindow);
  virtual bool IsDirty() const;
  // The window agrees to close (an entry field may refuse to give up the
  // target); true without a window.
  virtual bool CanCloseWindow();
  virtual void SupervisorWillChange(CBureaucrat* newSupervisor);
  virtual void SupervisorChanged();
  // Whether the window shows a visible sheet; false without a window.
  virtual bool HasSheet();
  virtual void HideWindow();
  virtual void ShowWindow();
  // A visible window is hidden, an invisible one shown.
  virtual void ToggleWindowShown();
  // Hides a visible window and remembers it (temporarily hidden); brings a
  // temporarily hidden one back; leaves a window hidden by other means.
  virtual void HideOrRestore();
  virtual int32_t IsTemporarilyHidden() const;
  // Brings the window forward (shown, main and key where it can be).
  virtual void SelectWindow();
  // The content's top-left corner goes to the global point, then the window
  // is selected.
  virtual void MoveWindowTo(const IntPoint& point);
  // Fills the record from the window (a non-resizable window records no
  // size); without a window: hidden, all 0.
  virtual void GetWindowPlacement(CWindowPlacement* placement);
  // Moves and sizes the window as recorded (only a resizable window is
  // sized, only a recorded position moves it), keeps it on its screen, then
  // hides or selects it.
  virtual void SetWindowPlacement(CWindowPlacement* placement);
  // How far each new window moves from the last: the frame's top and left
  // insets (20, 20 without a window), plus the menu bar's height.
  virtual void GetStaggerOffset(IntPoint* offset);
  // Whether an open, save or alert sheet of this director is pending.
  virtual bool IsNavigationBusy();

  // ---- The window's hooks.
  // Called by the window's constructor before its native view exists: the
  // director builds the content panes here. Empty here.
  virtual void PrepareWindow(CWindow* window);
  // The window was shown or hidden. Empty here.
  virtual void WindowShownChanged();
  // The window became active: the director becomes the command target
  // (unless the window floats, the director is already in the chain or
  // shows a sheet).
  virtual void WindowActivated();
  // The window resigned: a director holding the target hands it to its
  // supervisor and answers that result (non-zero = the window may turn
  // inactive); otherwise non-zero.
  virtual int32_t WindowDeactivated();
  // The close box of one of the director's windows: a floating director of
  // a running application only hides it; another window than the own one
  // is deleted; the own window closes the director.
  virtual void CloseWindow(CWindow* window);
  // The window is non-null and supervised by this director.
  virtual bool OwnsWindow(CWindow* window);
  virtual bool IsWindowActive();
  // The window leaves (its destructor): the director forgets it.
  void ForgetWindow(CWindow* window) {
    if (itsWindow == window) itsWindow = nullptr;
  }
  // The window's constructor registers a director's first window.
  void AdoptWindow(CWindow* window) {
    if (itsWindow == nullptr) itsWindow = window;
  }

  CWindow* GetWindow() const { return itsWindow; }
  bool IsFloating() const { return itsFloating; }
  bool IsClosing() const { return itsClosing; }

 protected:
  CWindow* itsWindow = nullptr;
  bool itsClosing = false;
  bool itsFloating;
  int32_t itsTemporarilyHidden = 0;
  bool itsDirty = false;

  friend class CApplication;
};
