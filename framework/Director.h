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
  // Unregisters from the application.
  ~CDirector() override;

  // Notices stop at a director.
  void Notify(CBureaucrat* sender, NoticeCode code, intptr_t value1, intptr_t value2,
              intptr_t value3) override;

  virtual void AppDeactivated();
  virtual void AppActivated();
  // Deletes the director through DeleteSelf and answers its result; the
  // overrides of documents ask about unsaved changes and answer the other
  // close results.
  virtual int32_t Close(bool quitting, bool closeWithoutAsking);
  // Deletes the object once: 0 when a deletion is already under way, else 1
  // (the object is gone afterwards).
  virtual bool DeleteSelf();
  virtual void SetDirty(bool dirty, bool updateWindow);
  virtual bool IsDirty() const;
  virtual void SupervisorWillChange(CBureaucrat* newSupervisor);
  virtual void SupervisorChanged();
  // Whether the window shows a visible sheet; false without a window.
  virtual bool HasSheet();
  virtual void HideWindow();
  virtual void ShowWindow();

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
