/*
 * Keeps one list of menu objects, each paired with a native menu, and uses it to build the menu
 * bar, change items by command number and refresh the menus. Building reads menu ids from a string
 * table, creates a menu object for each and walks its items so that nested submenus join the same
 * list. Per-command calls search that list from the front and act on the first menu holding the
 * command. An update runs over the whole list twice, with the command target setting its marks in
 * between. A small set of callbacks lets the desktop take part without being called directly.
 */
#include "framework/Bartender.h"

#include <functional>

#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Bureaucrat.h"
#include "framework/MenuTarget.h"
#include "host/App.h"
#include "host/Platform.h"
#include "host/ResourcesDir.h"

SPIRELLE_REGISTER_CLASS(CBartender)

namespace {

// Reads a whole number from the menus table. An answer equal to the key counts as a missing entry.
// On false, *value is left untouched, so callers set their own default first.
bool LookUpMenus(const std::string& key, long* value) {
  xCFStringHandler text;
  host::UnicodeString k = host::UnicodeString::FromUTF8(key);
  text.SetBundleString(host::MainBundle(), kMenusTable, k, host::UnicodeString());
  if (text.GetCFString().Equals(k)) return false;
  std::string digits = text.GetCFString().ToUTF8();
  if (digits.empty()) return false;
  long v = 0;
  size_t i = 0;
  bool negative = false;
  if (digits[0] == '-') {
    negative = true;
    i = 1;
  }
  // A lone "-" has no digits after the sign and is rejected.
  if (i >= digits.size()) return false;
  for (; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
    v = v * 10 + (digits[i] - '0');
    // Tested after each digit, so a long run of digits ends here early; 1000000000 itself still
    // passes.
    if (v > 1000000000L) return false;
  }
  *value = negative ? -v : v;
  return true;
}

DesktopMenuServices& Services() {
  // Built on the first call, so the set exists whichever caller comes first.
  static DesktopMenuServices services;
  return services;
}

}  // namespace

// The callbacks are copied, so the caller's structure need not outlive this call. Null puts back a
// default-constructed set.
void InstallDesktopMenuServices(const DesktopMenuServices* services) {
  Services() = services != nullptr ? *services : DesktopMenuServices();
}

const DesktopMenuServices& GetDesktopMenuServices() { return Services(); }

// An installed callback decides alone; the application flag and the host are asked only when there
// is none.
bool DesktopSaysActive() {
  if (Services().isAppActive != nullptr) return Services().isAppActive();
  return !gAppInactive && host::IsAppActive();
}

CBartender::CBartender() : itsMenus(new CPtrArray<XMacMenu>(10, false)), itsMenuTarget(new XNSMenuTarget) {}

CBartender::~CBartender() {
  // The native menus may outlive their objects (the main menu holds its
  // submenus): nothing may reach the target once it is gone.
  XNSMenuTarget* target = itsMenuTarget.get();
  // A std::function rather than a plain lambda, because the walk calls itself by name for nested
  // submenus.
  std::function<void(host::Menu*)> detach = [&](host::Menu* menu) {
    if (menu == nullptr) return;
    if (menu->GetDelegate() == target) menu->SetDelegate(nullptr);
    for (int32_t i = 0; i < menu->Count(); ++i) {
      host::MenuItem* item = menu->ItemAt(i);
      if (item->GetTarget() == target) item->SetTarget(nullptr);
      if (item->GetSubmenu()) detach(item->GetSubmenu().get());
    }
  };
  if (itsMenus != nullptr) {
    // The list is walked as well as the main menu, since a menu that was never put in the bar
    // cannot be reached from there.
    for (int32_t i = 1; i <= itsMenus->GetCount(); ++i) detach(itsMenus->GetItem(i)->GetNSMenu().get());
  }
  if (host::GetMainMenu()) detach(host::GetMainMenu().get());
  // The main menu is the bar this manager built.
  host::SetMainMenu(nullptr);
  // Cleared only if it still points here, so another manager installed meanwhile keeps its place.
  if (gBartender == this) gBartender = nullptr;
  if (itsMenus != nullptr) {
    itsMenus->DeleteAll();
    delete itsMenus;
  }
}

host::MenuTarget* CBartender::GetMenuTarget() const { return itsMenuTarget.get(); }

CPtrArray<XMacMenu>* CBartender::GetMenus() {
  if (itsMenus == nullptr) itsMenus = new CPtrArray<XMacMenu>(10, false);
  return itsMenus;
}

// ---------------------------------------------------------------------------
// Building

void CBartender::BuildMenuBar(int16_t barId) {
  // For bar 128, the key "{128-items}" gives the count; if that is 3, the ids come from "{128-1}",
  // "{128-2}" and "{128-3}". An entry that cannot be read is skipped and the rest are still built.
  // Without a positive count only the hook runs.
  long count = 0;
  if (LookUpMenus("{" + std::to_string(barId) + "-items}", &count) && count > 0) {
    for (long i = 1; i <= count; ++i) {
      long id = 0;
      if (!LookUpMenus("{" + std::to_string(barId) + "-" + std::to_string(i) + "}", &id)) continue;
      MakeMenu(int16_t(id), true, 0, 0);
    }
  }
  BartenderHook();
}

// Asking again for a known id returns the same object with its use count raised by one, to be
// balanced by a RemoveMenu call. The options value matters only when the menu is first created.
XMacMenu* CBartender::MakeMenu(int16_t menuId, bool inMenuBar, int32_t, int32_t options) {
  XMacMenu* menu = GetMenuById(menuId);
  if (menu != nullptr) {
    menu->SetUseCount(int16_t(menu->GetUseCount() + 1));
  } else {
    menu = new XMacMenu(menuId, options == 1);
    // Appended before its submenus are added, so a parent stands ahead of newly bound submenus in
    // the list and FindCommand meets it first.
    GetMenus()->Append(menu);
    AddSubmenus(menu);
  }
  // The flag keeps a menu requested twice from getting a second bar item.
  if (inMenuBar && !menu->IsInMenuBar() && menu->GetNSMenu() != nullptr) {
    menu->SetInMenuBar(true);
    host::MenuPtr main = host::GetMainMenu();
    if (!main) {
      main = host::Menu::Make();
      host::SetMainMenu(main);
    }
    xCFStringHandler title;
    menu->GetMenuTitle(&title);
    auto item = std::make_unique<host::MenuItem>(title.GetCFString().ToUTF8());
    item->SetSubmenu(menu->GetNSMenu());
    main->Add(std::move(item));
  }
  return menu;
}

// Binds a native menu to a menu object, or returns the one already bound to it. Unlike MakeMenu,
// finding an existing object does not raise its use count.
XMacMenu* CBartender::FindMacMenu(const host::MenuPtr& nativeMenu, int16_t menuId, int32_t options) {
  if (!nativeMenu) return nullptr;
  if (XMacMenu* existing = GetMenuByNSMenu(nativeMenu.get())) return existing;
  // A submenu of the bar's menus is bound as a menu of the bar, whatever the
  // options say, so that its items reach the command target and its update
  // runs before it shows.
  (void)options;
  auto* menu = new XMacMenu(menuId, false, nativeMenu);
  GetMenus()->Append(menu);
  AddSubmenus(menu);
  return menu;
}

// Gives up one use of the menu and destroys it only when none is left: a count of 2 drops to 1 and
// the menu stays, the next call removes it.
void CBartender::RemoveMenu(XMacMenu* menu) {
  if (menu == nullptr) return;
  menu->SetUseCount(int16_t(menu->GetUseCount() - 1));
  if (menu->GetUseCount() >= 1) return;
  if (menu->IsInMenuBar()) {
    if (const host::MenuPtr& main = host::GetMainMenu()) {
      // The bar item of this menu (by its submenu, which is what the title
      // names there).
      if (host::MenuItem* item = main->ItemWithSubmenu(menu->GetNSMenu().get())) main->Remove(item);
    }
    menu->SetInMenuBar(false);
  }
  // Submenus are released while the parent still exists, because they are found through its items.
  // Each loses one use, so one that is also used elsewhere survives.
  for (int32_t i = menu->CountItems(); i >= 1; --i) {
    if (!menu->HasSubmenu(i)) continue;
    host::MenuPtr sub = menu->GetSubmenu(i);
    if (XMacMenu* subMenu = GetMenuByNSMenu(sub.get()); subMenu != nullptr && subMenu != menu) RemoveMenu(subMenu);
  }
  // Taken off the list before deletion, so no later search can return a dangling pointer.
  if (itsMenus != nullptr) itsMenus->Remove(menu);
  delete menu;
}

// Makes or reuses the submenu outside the bar, taking one use of it, and hangs it under a new item
// of the parent.
void CBartender::AddMenuRecord(XMacMenu* parent, int16_t submenuId, int32_t command, int32_t index) {
  if (parent == nullptr) return;
  XMacMenu* sub = MakeMenu(submenuId, false, 0, 1);
  if (sub == nullptr) return;
  parent->InsertItem(command, nullptr, index, 0, nullptr, sub);
}

// ---------------------------------------------------------------------------
// Per command

void CBartender::EnableCommandItem(int32_t command) {
  if (XMacMenu* menu = FindCommand(command, nullptr)) menu->EnableCommand(command);
}

void CBartender::DisableCommandItem(int32_t command) {
  if (XMacMenu* menu = FindCommand(command, nullptr)) menu->DisableCommand(command);
}

void CBartender::EnableCommand(int32_t command) {
  // Only marks the command; the marks are applied in the last loop of UpdateMenuBar.
  // EnableCommandItem goes to the item directly instead.
  if (XMacMenu* menu = FindCommand(command, nullptr)) menu->MarkCommandEnabled(command);
}

void CBartender::DisableCommand(int32_t command) {
  if (XMacMenu* menu = FindCommand(command, nullptr)) menu->MarkCommandDisabled(command);
}

void CBartender::SetCommandTitleFromResource(int32_t command, int32_t listId, int32_t index) {
  xCFStringHandler title;
  title.SetEmptyString();
  // With a zero list or index the title stays empty, and that empty title is still passed on.
  if (listId != 0 && index != 0) title.SetResString(listId, index);
  SetCommandTitleFrom(command, &title);
}

void CBartender::SetCommandTitleFrom(int32_t command, const xCFStringHandler* title) {
  if (title == nullptr) return;
  if (XMacMenu* menu = FindCommand(command, nullptr)) menu->SetCommandTitle(command, title);
}

void CBartender::GetCommandTitle(int32_t command, xCFStringHandler* title) {
  if (title == nullptr) return;
  // Cleared before the search, so an unknown command yields an empty title and not the caller's
  // old text.
  title->Clear();
  if (XMacMenu* menu = FindCommand(command, nullptr)) menu->GetCommandTitle(command, title);
}

void CBartender::SetCommandChecked(int32_t command, bool on) {
  if (XMacMenu* menu = FindCommand(command, nullptr)) menu->SetCommandChecked(command, on);
}

void CBartender::SetCommandKeyEquivalent(int32_t command, char16_t character) {
  if (XMacMenu* menu = FindCommand(command, nullptr)) menu->SetCommandKeyEquivalent(command, character);
}

void CBartender::GetCommandKeyEquivalent(int32_t command, xCFStringHandler* key) {
  if (key == nullptr) return;
  XMacMenu* menu = FindCommand(command, nullptr);
  char16_t c = 0;
  // When the command or its key is not found, the caller's string keeps its previous content.
  if (menu != nullptr && menu->GetKeyEquivalent(command, &c)) key->SetUniChars(1, &c);
}

void CBartender::SetCommandModifiers(int32_t command, int32_t flags) {
  if (XMacMenu* menu = FindCommand(command, nullptr)) menu->SetCommandKeyModifiers(command, flags);
}

void CBartender::SetCommandMark(int32_t command, int16_t style) {
  if (XMacMenu* menu = FindCommand(command, nullptr)) menu->SetCommandMark(command, style);
}

void CBartender::SetCommandImage(int32_t command, const CFileSystemObject* image) {
  if (XMacMenu* menu = FindCommand(command, nullptr)) menu->SetCommandImage(command, image);
}

void CBartender::InsertCommandItem(int32_t command, const xCFStringHandler* title, int16_t menuId, int32_t index,
                                   int32_t, const CFileSystemObject* data) {
  XMacMenu* menu = GetMenuById(menuId);
  if (menu == nullptr) return;
  // A title of exactly "-" asks for a separator, passed to InsertItem as kind 2; other titles, and
  // null, use 0.
  const bool separator = title != nullptr && title->GetCFString().ToUTF8() == "-";
  menu->InsertItem(command, title, index, separator ? 2 : 0, data, nullptr);
}

void CBartender::InsertItemFromResource(int32_t command, int32_t listId, int32_t index, int16_t menuId,
                                        int32_t position, int32_t flag, const CFileSystemObject* data) {
  xCFStringHandler title;
  title.SetEmptyString();
  if (listId != 0 && index != 0) title.SetResString(listId, index);
  InsertCommandItem(command, &title, menuId, position, flag, data);
}

void CBartender::RemoveCommandItem(int32_t command, int32_t separatorRule) {
  int32_t index = 0;
  // The index filled in by FindCommand is the item's position in the menu that was found, so both
  // must come from the same search.
  if (XMacMenu* menu = FindCommand(command, &index)) menu->RemoveItem(index, separatorRule);
}

void CBartender::SetCommandAlternate(int32_t commandA, int32_t commandB) {
  XMacMenu* a = FindCommand(commandA, nullptr);
  XMacMenu* b = FindCommand(commandB, nullptr);
  // Both commands must be found in the same menu; otherwise nothing changes.
  if (a != nullptr && a == b) a->SetAlternateCommands(commandA, commandB);
}

XMacMenu* CBartender::GetMenuById(int16_t menuId) const {
  if (itsMenus == nullptr) return nullptr;
  for (int32_t i = 1; i <= itsMenus->GetCount(); ++i)
    if (itsMenus->GetItem(i)->GetMenuId() == menuId) return itsMenus->GetItem(i);
  return nullptr;
}

XMacMenu* CBartender::GetMenuByNSMenu(const host::Menu* nativeMenu) const {
  if (itsMenus == nullptr || nativeMenu == nullptr) return nullptr;
  for (int32_t i = 1; i <= itsMenus->GetCount(); ++i)
    if (itsMenus->GetItem(i)->GetNSMenu().get() == nativeMenu) return itsMenus->GetItem(i);
  return nullptr;
}

// Positions count from 1, so 0 in *index means not found. If several menus hold the command, the
// earliest in the list wins.
XMacMenu* CBartender::FindCommand(int32_t command, int32_t* index) const {
  if (index != nullptr) *index = 0;
  if (itsMenus == nullptr) return nullptr;
  for (int32_t i = 1; i <= itsMenus->GetCount(); ++i) {
    XMacMenu* menu = itsMenus->GetItem(i);
    if (int32_t at = menu->IndexOfCommand(command); at != 0) {
      if (index != nullptr) *index = at;
      return menu;
    }
  }
  return nullptr;
}

void CBartender::AddSubmenus(XMacMenu* menu) {
  if (menu == nullptr) return;
  for (int32_t i = menu->CountItems(); i >= 1; --i) {
    if (!menu->HasSubmenu(i)) continue;
    // The submenu takes its id from the command of the item carrying it, narrowed to 16 bits:
    // command 300 gives menu id 300. FindMacMenu calls back here, which covers deeper levels.
    FindMacMenu(menu->GetSubmenu(i), int16_t(menu->CommandAt(i)), 1);
  }
}

void CBartender::SetMenuOptionA(int16_t menuId, int32_t mode) {
  if (XMacMenu* menu = GetMenuById(menuId)) menu->SetUpdateMode(mode);
}

void CBartender::SetMenuOptionB(int16_t menuId, bool uncheck) {
  if (XMacMenu* menu = GetMenuById(menuId)) menu->SetUncheckOnUpdate(uncheck);
}

// ---------------------------------------------------------------------------
// Menu update

void CBartender::UpdateMenuBar() {
  if (itsMenus == nullptr) return;
  // This pass finishes for the whole list before the command target is asked, so new marks are set
  // only after it.
  for (int32_t i = 1; i <= itsMenus->GetCount(); ++i) itsMenus->GetItem(i)->EndMenuUpdate();
  // The desktop renews the Window-menu items here (CDesktop::UpdateWindowMenuItems).
  if (GetDesktopMenuServices().updateWindowMenuItems != nullptr) GetDesktopMenuServices().updateWindowMenuItems();
  // While inactive the command target is not consulted, but the final pass below still runs.
  const bool active = DesktopSaysActive();
  if (active && gCommandTarget != nullptr) {
    try {
      gCommandTarget->UpdateMenus();
    } catch (...) {
      // The marks set so far are still applied.
    }
  }
  // The count is read again on each turn, so menus added or removed during the update are
  // accounted for.
  for (int32_t i = 1; i <= itsMenus->GetCount(); ++i) itsMenus->GetItem(i)->ApplyEnabledMarks();
}

int32_t CBartender::GetMenuBarHeight() const {
  if (!host::GetMainMenu()) return 0;
  host::Platform* platform = host::GetPlatform();
  return platform != nullptr ? int32_t(platform->MenuBarHeight()) : 0;
}

// Does nothing here; BuildMenuBar calls it last, after the table's menus have been made.
void CBartender::BartenderHook() {}
