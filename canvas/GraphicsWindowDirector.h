#pragma once
// The director of the window that shows a document's canvas apart from its
// document window. It accepts colour drops for the canvas and keeps the
// document window's activation in step with its own, so that commands keep
// reaching the document while the user works in the canvas's window.
#include <cstdint>

#include "framework/Director.h"
#include "framework/EventTimer.h"

class XDoc;

class XGrWindDirector : public CDirector {
  SPIRELLE_CLASS_INFO
 public:
  // Supervised by the document, not floating.
  explicit XGrWindDirector(XDoc* document);
  ~XGrWindDirector() override;

  // The new window accepts paints and the desktop's colours.
  void PrepareWindow(CWindow* window) override;
  // The document window is activated too when it is not active.
  void WindowActivated() override;
  // Nothing (0) when the document window has become key; otherwise the
  // director's own resignation, then the document window is deactivated.
  int32_t WindowDeactivated() override;

  XDoc* GetDocument() const;

 private:
  static void CheckMainWindow(void* director, int32_t tag, XEventTimer* timer);

  // The document window's deactivation deactivates this window in turn
  // while both still count as active: the second round only resigns.
  bool itsDeactivating = false;
  // This window resigns before another takes the keyboard, while the
  // document window still refuses to resign for it: the document window is
  // asked again at the next turn of the loop.
  XEventTimer itsMainCheck{false};
  int32_t itsMainChecks = 0;
  static constexpr int32_t kMainChecks = 40;
  static constexpr double kMainCheckInterval = 0.05;
};
