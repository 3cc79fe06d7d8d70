#pragma once
// The one target and delegate of every menu of the menu bar: a chosen item
// sends its tag, as a command number, to the current command target; a menu
// about to show asks the menu-bar manager to enable and check its items.
// Made by the CBartender constructor. Main thread only.
#include "host/Menu.h"

class XNSMenuTarget : public host::MenuTarget, public host::MenuDelegate {
 public:
  XNSMenuTarget() = default;

  // doTheMenuAction: nothing for tag 0 or without a command target; else the
  // application is activated when inactive and the command target's
  // DoCommand gets the tag. A CException is reported through the
  // application; any other exception is dropped.
  void MenuItemChosen(host::MenuItem* item) override;
  void DoTheMenuAction(int32_t tag);

  void MenuWillOpen(host::Menu* menu) override;
  void MenuDidClose(host::Menu* menu) override;
  void MenuNeedsUpdate(host::Menu* menu) override;
};
