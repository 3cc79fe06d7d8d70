/*
 * Passes each request up the supervisor chain by recursion: an object that overrides nothing hands
 * the call on, and the walk ends where the supervisor is null. There questions and commands are
 * answered false, except that ValidatesEntries is answered true, and void calls other than
 * UpdateMenu do nothing. gCommandTarget is the shared state: BecomeTarget moves it, and the
 * destructor gives it up.
 */
#include "framework/Bureaucrat.h"

#include "framework/Application.h"

SPIRELLE_REGISTER_CLASS(CBureaucrat)

CBureaucrat* gCommandTarget = nullptr;

CBureaucrat::CBureaucrat(CBureaucrat* supervisor) : itsSupervisor(supervisor) {}

CBureaucrat::~CBureaucrat() {
  // Inside this destructor the object's own overrides no longer apply, so the
  // supervisor's BecomeTarget meets the base resignation: the supervisor is
  // told 'BUR1' and the change is allowed.
  if (gCommandTarget == this && itsSupervisor != nullptr) itsSupervisor->BecomeTarget();
  // Still the target when there is no supervisor or it did not take over; clearing here keeps the
  // global from pointing at a dead object.
  if (gCommandTarget == this) gCommandTarget = nullptr;
  if (gApplication != nullptr) gApplication->ForgetCommandTargetIf(this);
}

bool CBureaucrat::IsInCommandChain() {
  return gCommandTarget != nullptr && gCommandTarget->ChainContains(this);
}

bool CBureaucrat::ChainContains(CBureaucrat* other) {
  if (other == nullptr) return false;
  if (other == this) return true;
  return itsSupervisor != nullptr && itsSupervisor->ChainContains(other);
}

// Searches upward from this object for the target, the reverse of IsInCommandChain, which starts
// at the target. With a pane under a window and the window as target, the pane answers true here
// and false there.
bool CBureaucrat::IsBelowCommandTarget() {
  if (gCommandTarget == this) return true;
  return itsSupervisor != nullptr && itsSupervisor->IsBelowCommandTarget();
}

bool CBureaucrat::IsFrontmost() { return itsSupervisor != nullptr && itsSupervisor->IsFrontmost(); }

bool CBureaucrat::ValidatesEntries() {
  return itsSupervisor == nullptr || itsSupervisor->ValidatesEntries();
}

void CBureaucrat::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  if (itsSupervisor != nullptr) itsSupervisor->DoKeyDown(key, modifiers);
}

bool CBureaucrat::WantsKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  return itsSupervisor != nullptr && itsSupervisor->WantsKeyDown(key, modifiers);
}

bool CBureaucrat::DoCommand(CommandNumber command, void* argument) {
  return itsSupervisor != nullptr && itsSupervisor->DoCommand(command, argument);
}

void CBureaucrat::UpdateMenus() {
  if (itsSupervisor != nullptr) itsSupervisor->UpdateMenus();
}

void CBureaucrat::UpdateMenu(XMacMenu* menu, CPane* popupPane) {
  if (itsSupervisor != nullptr)
    itsSupervisor->UpdateMenu(menu, popupPane);
  else if (gCommandTarget != nullptr)
    gCommandTarget->UpdateMenus();
}

// The old target is asked while it still holds the role, so a refusal leaves everything as it was.
// 'BUR0' goes out after the global has moved, so its receiver already sees the new target.
bool CBureaucrat::BecomeTarget() {
  if (gCommandTarget == this) return true;
  if (gCommandTarget != nullptr && !gCommandTarget->ResignTarget()) return false;
  gCommandTarget = this;
  if (itsSupervisor != nullptr) itsSupervisor->Notify(this, kNoticeBecameTarget);
  return true;
}

bool CBureaucrat::ResignTarget() {
  if (itsSupervisor != nullptr) itsSupervisor->Notify(this, kNoticeResignedTarget);
  return true;
}

void CBureaucrat::Notify(CBureaucrat* sender, NoticeCode code, intptr_t value1, intptr_t value2,
                         intptr_t value3) {
  if (itsSupervisor != nullptr) itsSupervisor->Notify(sender, code, value1, value2, value3);
}

void CBureaucrat::ViewClicked(CView* view, uint8_t contextual) {
  if (itsSupervisor != nullptr) itsSupervisor->ViewClicked(view, contextual);
}

void CBureaucrat::SelectFirstTarget() {
  if (itsSupervisor != nullptr) itsSupervisor->SelectFirstTarget();
}
