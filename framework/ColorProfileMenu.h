#pragma once
// What the application's profile menus need of the pop-up pane that shows
// them, which the widget toolkit (above the framework) makes: its menu, its
// current item and fitting its width to the menu. The toolkit installs the
// hooks; without them FillColorProfileMenu leaves the pane alone.
#include <cstdint>

class CPane;
class CPopupMenu;

struct ColorProfileMenuPaneHooks {
  // The pane's pop-up menu, or null when the pane is not a pop-up pane.
  CPopupMenu* (*getMenu)(CPane* pane) = nullptr;
  void (*setCurrentItem)(CPane* pane, int32_t index) = nullptr;
  void (*fitWidthToMenu)(CPane* pane) = nullptr;
};

void SetColorProfileMenuPaneHooks(const ColorProfileMenuPaneHooks& hooks);
const ColorProfileMenuPaneHooks& GetColorProfileMenuPaneHooks();
