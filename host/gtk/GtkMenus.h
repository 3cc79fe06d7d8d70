#pragma once
// The menu model (host/Menu.h) shown with GTK: a GtkMenuBar of the main menu
// on each document window, GtkMenus for submenus and pop-ups. The widgets
// follow the model through its observers; a menu about to show runs the
// model's update first; a chosen item goes back to the model.
//
// Items are GtkMenuItems holding a check column, the picture and a label
// that shows the key equivalent (Ctrl for the command modifier, Alt for
// option, Super for control). An item marked as the option-alternate of the
// one before it is shown in its place while Alt is held.
//
// Key equivalents: the backend's event handler offers key presses with Ctrl
// or Super held in a window with a menu bar to HandleMenuKeyPress before
// GTK sees them; the model runs the item's menu update first, so a disabled
// command's key does nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "host/Menu.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkEventKey GdkEventKey;

namespace host::gtk {

// A new GtkMenuBar (floating reference) that shows the main menu, following
// it when another is installed.
GtkWidget* NewMainMenuBar();
// The natural height of a menu bar (measured once).
double MenuBarNaturalHeight();

// The titles shown by the menu bar of a toplevel (its Handle()), in order;
// empty when it shows none. For tests.
std::vector<std::string> MenuBarTitles(void* gtkWindow);
// The texts of the items of a submenu of the menu bar: the item titled
// itemTitle in the bar menu titled barTitle (underscores of mnemonics
// removed); empty when either is missing. For tests.
std::vector<std::string> SubmenuItemTitles(void* gtkWindow, const std::string& barTitle,
                                           const std::string& itemTitle);
// The texts of the items of the bar menu titled barTitle ("-" for a
// separator); empty when it is missing. For tests.
std::vector<std::string> MenuItemTitles(void* gtkWindow, const std::string& barTitle);

// True when the key press was a key equivalent of the main menu (and has
// been handled: GTK must not see it).
bool HandleMenuKeyPress(const GdkEventKey* key);

// Shows the request's menu as a pop-up and runs a nested loop until it
// closes: the chosen 0-based index, -1 when dismissed.
int32_t RunPopUpMenu(const PopUpRequest& request);
// Cancels every pop-up RunPopUpMenu shows now, the innermost first: each
// answers -1.
void CancelPopUpMenus();
// How many pop-ups RunPopUpMenu shows now. For tests.
int32_t PopUpMenusShown();

// Where the picture of an item of a menu on screen lies (the item whose
// label is the title, in a menu of the menu bar or a pop-up that is mapped
// now), in screen pixels: false when no such item is shown. For tests.
struct ScreenBox {
  int x = 0, y = 0, width = 0, height = 0;
};
bool ShownMenuItemPicture(const std::string& title, ScreenBox* box);
// Where such an item itself lies on screen. For tests.
bool ShownMenuItem(const std::string& title, ScreenBox* box);

// What the last pop-up showed on screen, for tests: how many pop-ups have
// been shown so far and the shown item titles of the last ("-" for a
// separator, "" for an item without a label) with whether each can be
// chosen.
struct PopUpShown {
  int32_t count = 0;
  std::vector<std::string> titles;
  std::vector<bool> sensitive;
};
PopUpShown LastPopUpShown();

}  // namespace host::gtk
