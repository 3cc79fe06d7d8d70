#pragma once
// The delegates of the desktop's shared colour and font panels: the
// framework view that opened a panel (a colour picker button, a font well)
// receives a command on every change the user makes there, and another when
// the panel gives it up (closed by the user).
//
// The program hides the panels with its floating windows and shows them
// again when those come back, unless the user closed one in between: the
// hidden-by-application flags remember which were hidden so.
#include <cstdint>

#include "framework/Bureaucrat.h"
#include "host/Panels.h"

extern bool gColorPanelHiddenByApp;
extern bool gFontPanelHiddenByApp;

class XNSMyColorPanelDelegate : public host::SharedPanelClient {
 public:
  void SetCViewCommandObj(CBureaucrat* receiver) { xNS_CViewCommandObj = receiver; }
  // Also clears the in-progress flag.
  void SetCViewCmd(int32_t command);
  void SetCViewClosedCmd(int32_t command) { xNS_CViewClosedCmd = command; }
  // The panel's action: the change command goes to the receiver (the
  // delegate passed along), unless one is being handled already: a change
  // caused while it runs is not sent again.
  void SetNSColorFromPanel();
  bool IsCViewCmdInProgress() const { return xNS_CViewCmdInProgress != 0; }
  // The close command goes to the receiver.
  void ResignNSPanelCommand();
  // The user closed the panel: no longer hidden by the program, then the
  // close command.
  void WindowWillClose();

  void SharedPanelChanged(host::SharedPanel panel) override;
  void SharedPanelClosedByUser(host::SharedPanel panel) override;

 private:
  CBureaucrat* xNS_CViewCommandObj = nullptr;  // not owned
  int32_t xNS_CViewCmd = 0;
  int32_t xNS_CViewClosedCmd = 0;
  int32_t xNS_CViewCmdInProgress = 0;
};

// The colour panel's delegate while the program has hidden it: a close by
// the user only clears the flag.
class XNSClosableColorPanelDelegate : public host::SharedPanelClient {
 public:
  void WindowWillClose() { gColorPanelHiddenByApp = false; }
  void SharedPanelChanged(host::SharedPanel) override {}
  void SharedPanelClosedByUser(host::SharedPanel) override { WindowWillClose(); }
};

class XNSClosableFontPanelDelegate {
 public:
  void SetCViewCommandObj(CBureaucrat* receiver) { xNS_CViewCommandObj = receiver; }
  CBureaucrat* GetCViewCommandObj() const { return xNS_CViewCommandObj; }
  void SetCViewClosedCmd(int32_t command) { xNS_CViewClosedCmd = command; }
  void ResignNSPanelCommand();
  // No longer hidden by the program, then the close command.
  void WindowWillClose();

 private:
  CBureaucrat* xNS_CViewCommandObj = nullptr;
  int32_t xNS_CViewClosedCmd = 0;
};

// The font panel's change receiver; its closes go to the closable font
// delegate set with it (or only clear the flag without one).
class XNSMyFontPanelDelegate : public host::SharedPanelClient {
 public:
  void SetCViewCommandObj(CBureaucrat* receiver) { xNS_CViewCommandObj = receiver; }
  void SetCViewCmd(int32_t command) { xNS_CViewCmd = command; }
  void SetClosableDelegate(XNSClosableFontPanelDelegate* closable) { itsClosable = closable; }
  // The change command goes to the receiver (the sender passed along).
  void SetNSFontFromPanel(void* sender);
  void ChangeFont(void* sender) { SetNSFontFromPanel(sender); }

  void SharedPanelChanged(host::SharedPanel panel) override;
  void SharedPanelClosedByUser(host::SharedPanel panel) override;

 private:
  CBureaucrat* xNS_CViewCommandObj = nullptr;
  int32_t xNS_CViewCmd = 0;
  XNSClosableFontPanelDelegate* itsClosable = nullptr;
};

// The shared closable colour delegate.
XNSClosableColorPanelDelegate* GetClosableColorPanelDelegate();

// With the floating windows: a visible panel is hidden and its flag set
// (the colour panel then answers to the closable delegate); on their return
// a panel whose flag is still set is shown again and the flag cleared.
void HideSharedPanelsWithFloatingWindows();
void ShowSharedPanelsWithFloatingWindows();
