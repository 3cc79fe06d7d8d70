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
