#include "framework/Director.h"

#include "framework/Application.h"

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
  // The window, once windows exist, is deleted here when this director
  // supervises it.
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

bool CDirector::HasSheet() { return false; }

void CDirector::HideWindow() { itsTemporarilyHidden = 0; }
void CDirector::ShowWindow() { itsTemporarilyHidden = 0; }
