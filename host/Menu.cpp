/*
 * Keeps the menu tree, reports its changes to observers, and runs items chosen by hand or by key.
 * Setters on an item pass through its owning menu, which tells observers either that one item
 * changed or that the structure did. PerformKeyEquivalent searches the tree, lets the delegate
 * refresh the owning menu, searches again and then goes through PerformMenuItem. The main menu and
 * its listeners are process-wide state held in function-local statics.
 */
#include "host/Menu.h"

#include <algorithm>

#include "host/App.h"
#include "host/Platform.h"
#include <glib.h>

namespace host {

namespace {
MenuPtr& MainMenuSlot() {
  static MenuPtr menu;
  return menu;
}

// The key's first character in lower case; 0 for an empty key.
uint32_t LowerFirstCharacter(const std::string& key) {
  // g_utf8_get_char needs valid UTF-8, so a malformed key counts as having none.
  if (key.empty() || !g_utf8_validate(key.data(), gssize(key.size()), nullptr)) return 0;
  return uint32_t(g_unichar_tolower(g_utf8_get_char(key.c_str())));
}

uint32_t LowerCharacter(uint32_t c) { return uint32_t(g_unichar_tolower(gunichar(c))); }

// Caps Lock is left out, so its state does not stop a key from matching.
constexpr uint32_t kMatchedModifiers = kModifierCommand | kModifierShift | kModifierOption | kModifierControl;
}  // namespace

// ---------------------------------------------------------------------------
// MenuItem

MenuItem::MenuItem(std::string title, bool separator) : title_(std::move(title)), separator_(separator) {
  // A separator starts without a title and disabled, whatever title was passed; SetTitle keeps it
  // untitled afterwards.
  if (separator_) {
    title_.clear();
    enabled_ = false;
  }
}

MenuItem::~MenuItem() = default;

// An item outside a menu has no observers to tell; its setters then only store the value.
void MenuItem::Changed() {
  if (menu_ != nullptr) menu_->ItemChanged(this);
}

void MenuItem::SetTitle(const std::string& title) {
  if (title_ == title || separator_) return;
  title_ = title;
  Changed();
}

void MenuItem::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Changed();
}

void MenuItem::SetState(int32_t state) {
  // Every non-zero state is folded to 1 before the comparison, so going from 1 to 5 sends no
  // notice.
  state = state != 0 ? 1 : 0;
  if (state_ == state) return;
  state_ = state;
  Changed();
}

void MenuItem::SetKeyEquivalent(const std::string& key) {
  if (key_ == key) return;
  key_ = key;
  Changed();
}

void MenuItem::SetKeyMask(uint32_t mask) {
  if (keyMask_ == mask) return;
  keyMask_ = mask;
  Changed();
}

void MenuItem::SetSecondKeyEquivalent(const std::string& key, uint32_t mask) {
  // Stored without a notice, since this key is not displayed.
  secondKey_ = key;
  secondKeyMask_ = mask;
}

void MenuItem::SetSubmenu(MenuPtr submenu) {
  if (submenu_ == submenu) return;
  submenu_ = std::move(submenu);
  // A gained or lost submenu is reported as a change of structure rather than of one item's look.
  if (menu_ != nullptr) menu_->StructureChanged();
}

void MenuItem::SetImage(const Image& image) {
  // Images are not compared, so setting the same one again still notifies.
  image_ = image;
  Changed();
}

void MenuItem::SetAlternate(bool alternate) {
  if (alternate_ == alternate) return;
  alternate_ = alternate;
  if (menu_ != nullptr) menu_->StructureChanged();
}

void MenuItem::SetIndentation(int32_t level) {
  level = std::clamp(level, 0, 15);
  if (indentation_ == level) return;
  indentation_ = level;
  Changed();
}

// ---------------------------------------------------------------------------
// Menu

Menu::Menu(std::string title) : title_(std::move(title)) {}

Menu::~Menu() {
  // Clears the back pointers before items_ is destroyed, so no item refers to a menu being torn
  // down.
  for (auto& item : items_) item->menu_ = nullptr;
}

void Menu::SetTitle(const std::string& title) {
  if (title_ == title) return;
  title_ = title;
  StructureChanged();
}

MenuItem* Menu::ItemAt(int32_t index) const {
  return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

int32_t Menu::IndexOf(const MenuItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return int32_t(i);
  return -1;
}

MenuItem* Menu::ItemWithTitle(const std::string& title) const {
  for (auto& item : items_)
    if (!item->IsSeparator() && item->GetTitle() == title) return item.get();
  return nullptr;
}

MenuItem* Menu::ItemWithSubmenu(const Menu* submenu) const {
  if (submenu == nullptr) return nullptr;
  for (auto& item : items_)
    if (item->GetSubmenu().get() == submenu) return item.get();
  return nullptr;
}

MenuItem* Menu::Insert(std::unique_ptr<MenuItem> item, int32_t index) {
  if (!item) return nullptr;
  // Out-of-range positions are clamped, not refused: in a menu of 3, index 9 appends and -1 puts
  // the item first.
  index = std::clamp(index, 0, Count());
  item->menu_ = this;
  // The address is taken before the move and stays valid while the menu owns the item, even when
  // the vector reallocates.
  MenuItem* raw = item.get();
  items_.insert(items_.begin() + index, std::move(item));
  StructureChanged();
  return raw;
}

void Menu::RemoveAt(int32_t index) {
  // Also covers Remove with a foreign item, for which IndexOf gives -1.
  if (index < 0 || index >= Count()) return;
  // The item goes after the observers were told, so that they may still
  // look it up by address.
  std::unique_ptr<MenuItem> gone = std::move(items_[size_t(index)]);
  items_.erase(items_.begin() + index);
  gone->menu_ = nullptr;
  StructureChanged();
}

void Menu::RemoveAll() {
  if (items_.empty()) return;
  // The swap empties the menu first, so observers see a count of 0 while the removed items live on
  // until this function returns.
  std::vector<std::unique_ptr<MenuItem>> gone;
  gone.swap(items_);
  for (auto& item : gone) item->menu_ = nullptr;
  StructureChanged();
}

void Menu::AddObserver(MenuObserver* observer) {
  // Registering twice has no effect, so an observer is told once per change.
  if (observer != nullptr && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void Menu::RemoveObserver(MenuObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Menu::Update() {
  if (delegate_ != nullptr) delegate_->MenuNeedsUpdate(this);
}

void Menu::NotifyWillOpen() {
  if (delegate_ != nullptr) delegate_->MenuWillOpen(this);
}

void Menu::NotifyDidClose() {
  if (delegate_ != nullptr) delegate_->MenuDidClose(this);
}

void Menu::StructureChanged() {
  // An observer may remove itself while told.
  std::vector<MenuObserver*> observers = observers_;
  for (MenuObserver* o : observers) o->MenuStructureChanged(this);
}

void Menu::ItemChanged(MenuItem* item) {
  std::vector<MenuObserver*> observers = observers_;
  for (MenuObserver* o : observers) o->MenuItemChanged(this, item);
}

// ---------------------------------------------------------------------------
// The program's menus

namespace {
std::vector<std::pair<MainMenuListener, void*>>& MainMenuListeners() {
  static std::vector<std::pair<MainMenuListener, void*>> listeners;
  return listeners;
}
}  // namespace

void ClosePopUpMenus() {
  if (Platform* platform = GetPlatform()) platform->ClosePopUpMenus();
}

void SetMainMenu(MenuPtr menu) {
  if (MainMenuSlot() == menu) return;
  // The new menu is in place before listeners run, so GetMainMenu already returns it to them.
  MainMenuSlot() = std::move(menu);
  // Works on a copy, so a listener may add or remove listeners without disturbing the loop.
  auto listeners = MainMenuListeners();
  for (auto& [listener, data] : listeners) listener(data);
}

const MenuPtr& GetMainMenu() { return MainMenuSlot(); }

void AddMainMenuListener(MainMenuListener listener, void* data) {
  if (listener != nullptr) MainMenuListeners().emplace_back(listener, data);
}

void RemoveMainMenuListener(MainMenuListener listener, void* data) {
  auto& list = MainMenuListeners();
  // An entry goes only when both function and data match; since adding does not check for
  // duplicates, this takes out all equal entries.
  list.erase(std::remove(list.begin(), list.end(), std::make_pair(listener, data)), list.end());
}

void PerformMenuItem(MenuItem* item) {
  if (item == nullptr || item->IsSeparator() || !item->IsEnabled()) return;
  // A target takes precedence: with one set, the application action is not looked at.
  if (MenuTarget* target = item->GetTarget()) {
    target->MenuItemChosen(item);
    return;
  }
  switch (item->GetAppAction()) {
    case MenuAppAction::kTerminate:
      RequestTermination();
      break;
    case MenuAppAction::kHide:
      if (Platform* p = GetPlatform()) p->HideApplication();
      break;
    case MenuAppAction::kHideOthers:
    case MenuAppAction::kUnhideAll:
    case MenuAppAction::kNone:
      // The desktop offers no counterpart.
      break;
  }
}

// Searches depth first in item order and returns the first match, whether enabled or not.
MenuItem* FindKeyEquivalent(Menu* menu, uint32_t character, uint32_t modifiers) {
  if (menu == nullptr || character == 0) return nullptr;
  const uint32_t wanted = LowerCharacter(character);
  // With Command, Shift and Caps Lock down, 0x0700 becomes 0x0300, which equals the mask of an
  // item set to Command and Shift.
  modifiers &= kMatchedModifiers;
  for (int32_t i = 0; i < menu->Count(); ++i) {
    MenuItem* item = menu->ItemAt(i);
    if (item->IsSeparator()) continue;
    if (const MenuPtr& sub = item->GetSubmenu()) {
      if (MenuItem* found = FindKeyEquivalent(sub.get(), character, modifiers)) return found;
      // An item with a submenu is searched through but never matched by its own key.
      continue;
    }
    // The masks must be equal, not merely overlap: Command+Shift does not trigger an item that
    // asks for Command alone.
    auto matches = [&](const std::string& key, uint32_t mask) {
      return !key.empty() && (mask & kMatchedModifiers) == modifiers && LowerFirstCharacter(key) == wanted;
    };
    if (matches(item->GetKeyEquivalent(), item->GetKeyMask()) ||
        matches(item->GetSecondKeyEquivalent(), item->GetSecondKeyMask()))
      return item;
  }
  return nullptr;
}

bool PerformKeyEquivalent(Menu* menu, uint32_t character, uint32_t modifiers) {
  // This first search only finds which menu must be updated; the item it returns is not the one
  // run.
  MenuItem* item = FindKeyEquivalent(menu, character, modifiers);
  if (item == nullptr) return false;
  Menu* owner = item->GetMenu();
  if (owner != nullptr) {
    // The delegate sees the same calls as for a menu shown on screen: will open, update, did
    // close. The item runs after the close.
    owner->NotifyWillOpen();
    owner->Update();
  }
  // The update may have rebuilt the menu: find the item again.
  item = FindKeyEquivalent(menu, character, modifiers);
  const bool run = item != nullptr && item->IsEnabled();
  if (owner != nullptr) owner->NotifyDidClose();
  if (run) PerformMenuItem(item);
  // The key counts as used once the first search matched, even if the update disabled or removed
  // the item.
  return true;
}

}  // namespace host
