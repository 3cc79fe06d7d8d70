#pragma once
// The director of the window that shows a document's canvas apart from its
// document window. It accepts colour drops for the canvas and keeps the
// document window's activation in step with its own, so that commands keep
// reaching the document while the user works in the canvas's window.
#include <cstdint>

#include "framework/Director.h"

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
};
