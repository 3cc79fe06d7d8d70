/*
 * Hands host menu events on: a chosen item's tag goes to gCommandTarget as a command, and the
 * open, close and update callbacks go to gBartender, with nothing done while the receiving global
 * is null.
 */
#include "framework/MenuTarget.h"

#include "foundation/Errors.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/Bureaucrat.h"

void XNSMenuTarget::MenuItemChosen(host::MenuItem* item) {
  if (item != nullptr) DoTheMenuAction(item->GetTag());
}

void XNSMenuTarget::DoTheMenuAction(int32_t tag) {
  if (tag == 0 || gCommandTarget == nullptr) return;
  try {
    if (gApplication != nullptr && gAppInactive) gApplication->ActivateApp();
    // The floating helpers are reset here once the widgets install them.
    gCommandTarget->DoCommand(tag);
  } catch (const CException& e) {
    // Without an application to report to, a CException is dropped as well.
    if (gApplication != nullptr) gApplication->ReportError(&e);
  } catch (...) {
    // Anything else a command throws is dropped.
  }
}

void XNSMenuTarget::MenuWillOpen(host::Menu*) {
  if (gBartender != nullptr) gBartender->BeginUpdate();
}

void XNSMenuTarget::MenuDidClose(host::Menu*) {
  if (gBartender != nullptr) gBartender->EndUpdate();
}

void XNSMenuTarget::MenuNeedsUpdate(host::Menu*) {
  if (gBartender != nullptr) gBartender->UpdateNow();
}
