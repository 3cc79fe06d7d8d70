#include "framework/Director.h"

#include "framework/Application.h"
#include "framework/Window.h"

SPIRELLE_REGISTER_CLASS(CDirector, CBureaucrat)

CDirector::CDirector(CBureaucrat* supervisor, bool floating)
    : CBureaucrat(supervisor), itsFloating(floating) {
  if (supervisor != nullptr && gApplication != nullptr) {
    if (floating)
      gApplication->AddFloatingDirector(this);
    else
      gApplication->AddDirector(this);
  }
}

CDirector::~CDirector() {
  if (itsWindow != nullptr && OwnsWindow(itsWindow)) {
    CWindow* window = itsWindow;
    itsWindow = nullptr;
    delete window;
  }
  if (gApplication != nullptr) gApplication->UnregisterDirector(this);
}

void CDirector::Notify(CBureaucrat*, NoticeCode, intptr_t, intptr_t, intptr_t) {}

void CDirector::AppDeactivated() {}
void CDirector::AppActivated() {}

int32_t CDirector::Close(bool /*quitting*/, bool /*closeWithoutAsking*/) {
  return DeleteSelf() ? kCloseClosed : kCloseRefused;
}

bool CDirector::DeleteSelf() {
  if (itsClosing) return false;
  itsClosing = true;
  delete this;
  return true;
}

void CDirector::SetDirty(bool dirty, bool /*updateWindow*/) {
  // The window's edited mark and the cancelling of a quit while a document
  // window shows a sheet join with the window layer.
  itsDirty = dirty;
}

bool CDirector::IsDirty() const { return itsDirty; }

void CDirector::SupervisorWillChange(CBureaucrat*) {}
void CDirector::SupervisorChanged() {}

bool CDirector::HasSheet() { return itsWindow != nullptr && itsWindow->HasSheet(true); }

void CDirector::HideWindow() { itsTemporarilyHidden = 0; }
void CDirector::ShowWindow() { itsTemporarilyHidden = 0; }

void CDirector::PrepareWindow(CWindow*) {}
void CDirector::WindowShownChanged() {}

void CDirector::WindowActivated() {
  if (itsWindow == nullptr || itsWindow->IsFloating() || IsInCommandChain() || HasSheet()) return;
  BecomeTarget();
}

int32_t CDirector::WindowDeactivated() {
  if (gCommandTarget == this) return GetSupervisor() != nullptr ? int32_t(GetSupervisor()->BecomeTarget()) : 1;
  return 1;
}

void CDirector::CloseWindow(CWindow* window) {
  if (window == nullptr) return;
  if (itsFloating && gApplication != nullptr && gApplication->IsRunning()) {
    window->HideWindow(0);
    return;
  }
  if (window != itsWindow) {
    delete window;
    if (itsWindow != nullptr) return;
  }
  if (Close(false, false) == 0) itsTemporarilyHidden = 0;
}

bool CDirector::OwnsWindow(CWindow* window) { return window != nullptr && window->GetSupervisor() == this; }

bool CDirector::IsWindowActive() { return OwnsWindow(itsWindow) && itsWindow->IsActive(); }
