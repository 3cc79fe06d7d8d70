/*
 * Ties the activation of a canvas window to that of its document's window. Activation reaches the
 * document window first, while deactivation resigns here before asking the document window to
 * follow. If that window stays active, a timer runs CheckMainWindow, which looks at both windows
 * afresh before asking again.
 */
#include "canvas/GraphicsWindowDirector.h"

#include "colour/Paint.h"
#include "document/Doc.h"
#include "document/DocWindowSide.h"
#include "framework/Window.h"

SPIRELLE_REGISTER_CLASS(XGrWindDirector, CDirector)

XGrWindDirector::XGrWindDirector(XDoc* document) : CDirector(document, false) {}

XGrWindDirector::~XGrWindDirector() = default;

XDoc* XGrWindDirector::GetDocument() const { return dynamic_cast<XDoc*>(GetSupervisor()); }

void XGrWindDirector::PrepareWindow(CWindow* window) {
  if (window == nullptr) return;
  window->AddDragType(kPaintDragType);
  window->AddDragType(kDragTypeColor);
}

void XGrWindDirector::WindowActivated() {
  XDoc* document = GetDocument();
  CWindow* main = document != nullptr ? document->GetWindow() : nullptr;
  if (main != nullptr && !main->IsActive()) main->Activate();
  CDirector::WindowActivated();
}

int32_t XGrWindDirector::WindowDeactivated() {
  XDoc* document = GetDocument();
  CWindow* main = document != nullptr ? document->GetWindow() : nullptr;
  if (main == nullptr || main->IsKeyWindow()) return 0;
  const int32_t result = CDirector::WindowDeactivated();
  // A nested call has already resigned through the base class; the outer call clears the flag.
  if (itsDeactivating) return result;
  itsDeactivating = true;
  try {
    if (main->IsActive()) main->Deactivate();
  } catch (...) {
    // Left set, the flag would stop every later deactivation at the guard above.
    itsDeactivating = false;
    throw;
  }
  itsDeactivating = false;
  if (main->IsActive()) {
    itsMainChecks = 0;
    itsMainCheck.SetCallback(this, &XGrWindDirector::CheckMainWindow, 0);
    itsMainCheck.Install(0, 0, -1);
  }
  return result;
}

void XGrWindDirector::CheckMainWindow(void* data, int32_t, XEventTimer* timer) {
  auto* self = static_cast<XGrWindDirector*>(data);
  XDoc* document = self->GetDocument();
  CWindow* main = document != nullptr ? document->GetWindow() : nullptr;
  CWindow* own = self->GetWindow();
  if (main == nullptr || !main->IsActive() || main->IsKeyWindow()) return;
  // This window became active again, so the document window stays active with it.
  if (own != nullptr && own->IsActive()) return;
  // With kMainChecks at 40, the timer is set again at most 39 times; the fortieth check gives up.
  if (own != nullptr && own->IsKeyWindow()) {
    // The keyboard has not moved on yet: asked again shortly, for a while.
    if (++self->itsMainChecks < kMainChecks) timer->SetNextFireTime(kMainCheckInterval);
    return;
  }
  main->Deactivate();
}
