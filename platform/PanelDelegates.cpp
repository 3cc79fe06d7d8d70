/*
 * Turns user actions in the shared colour and font panels into commands for a receiver, and tracks
 * which panels were hidden together with the floating windows. Change and close events enter
 * through the SharedPanel callbacks and end in DoCommand, provided that a receiver and a non-zero
 * command are set. The two global flags link both halves: hiding sets them, while showing again or
 * a close by the user clears them.
 */
#include "platform/PanelDelegates.h"

bool gColorPanelHiddenByApp = false;
bool gFontPanelHiddenByApp = false;

void XNSMyColorPanelDelegate::SetCViewCmd(int32_t command) {
  xNS_CViewCmd = command;
  xNS_CViewCmdInProgress = 0;
}

void XNSMyColorPanelDelegate::SetNSColorFromPanel() {
  if (xNS_CViewCommandObj == nullptr || xNS_CViewCmd == 0 || xNS_CViewCmdInProgress != 0) return;
  xNS_CViewCmdInProgress = 1;
  // The destructor resets the flag even if DoCommand throws; otherwise every later change would be
  // dropped at the check above. It writes into this delegate, which must therefore outlive the
  // command.
  struct Clear {
    int32_t* flag;
    ~Clear() { *flag = 0; }
  } clear{&xNS_CViewCmdInProgress};
  xNS_CViewCommandObj->DoCommand(xNS_CViewCmd, this);
}

void XNSMyColorPanelDelegate::ResignNSPanelCommand() {
  if (xNS_CViewCommandObj != nullptr && xNS_CViewClosedCmd != 0)
    xNS_CViewCommandObj->DoCommand(xNS_CViewClosedCmd, this);
}

void XNSMyColorPanelDelegate::WindowWillClose() {
  // Cleared before the command goes out, so a receiver that brings the floating windows back while
  // handling it does not reopen the panel.
  gColorPanelHiddenByApp = false;
  ResignNSPanelCommand();
}

void XNSMyColorPanelDelegate::SharedPanelChanged(host::SharedPanel) { SetNSColorFromPanel(); }

void XNSMyColorPanelDelegate::SharedPanelClosedByUser(host::SharedPanel) { WindowWillClose(); }

void XNSClosableFontPanelDelegate::ResignNSPanelCommand() {
  if (xNS_CViewCommandObj != nullptr && xNS_CViewClosedCmd != 0)
    xNS_CViewCommandObj->DoCommand(xNS_CViewClosedCmd, this);
}

void XNSClosableFontPanelDelegate::WindowWillClose() {
  gFontPanelHiddenByApp = false;
  ResignNSPanelCommand();
}

void XNSMyFontPanelDelegate::SetNSFontFromPanel(void* sender) {
  if (xNS_CViewCommandObj != nullptr && xNS_CViewCmd != 0) xNS_CViewCommandObj->DoCommand(xNS_CViewCmd, sender);
}

void XNSMyFontPanelDelegate::SharedPanelChanged(host::SharedPanel) { SetNSFontFromPanel(this); }

void XNSMyFontPanelDelegate::SharedPanelClosedByUser(host::SharedPanel) {
  if (itsClosable != nullptr)
    itsClosable->WindowWillClose();
  else
    gFontPanelHiddenByApp = false;
}

XNSClosableColorPanelDelegate* GetClosableColorPanelDelegate() {
  static XNSClosableColorPanelDelegate delegate;
  return &delegate;
}

void HideSharedPanelsWithFloatingWindows() {
  // A panel that is already hidden leaves its flag alone, so a second hide in a row keeps the mark
  // of the first.
  if (host::IsSharedPanelVisible(host::SharedPanel::kColor)) {
    gColorPanelHiddenByApp = true;
    host::HideSharedPanel(host::SharedPanel::kColor);
    host::SetSharedPanelClient(host::SharedPanel::kColor, GetClosableColorPanelDelegate());
  }
  if (host::IsSharedPanelVisible(host::SharedPanel::kFont)) {
    gFontPanelHiddenByApp = true;
    host::HideSharedPanel(host::SharedPanel::kFont);
  }
}

void ShowSharedPanelsWithFloatingWindows() {
  if (gColorPanelHiddenByApp) {
    gColorPanelHiddenByApp = false;
    host::ShowSharedPanel(host::SharedPanel::kColor);
  }
  if (gFontPanelHiddenByApp) {
    gFontPanelHiddenByApp = false;
    host::ShowSharedPanel(host::SharedPanel::kFont);
  }
}
