#pragma once
// Menus as the program describes them: a tree of menus and items that the
// backend shows (the gtk backend as a menu bar on every document window and
// as pop-up menus; the headless backend not at all, the tests driving the
// model directly). The model is the one truth: a backend renders it and
// follows its changes through the observers, and a chosen item comes back
// to the model (PerformMenuItem), never straight to the program.
//
// An item's key equivalent is a character and a mask of the host modifier
// bits (Keyboard.h); typing it runs the menu's update first and then the
// item, only when the update left it enabled (PerformKeyEquivalent).
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/Graphics.h"

namespace host {

class Menu;
class MenuItem;
class NativeView;
using MenuPtr = std::shared_ptr<Menu>;

// What an item does when chosen when it has no target: actions of the
// application itself.
enum class MenuAppAction { kNone, kHide, kHideOthers, kUnhideAll, kTerminate };

// The receiver of chosen items (the program's one menu target).
class MenuTarget {
 public:
  virtual ~MenuTarget() = default;
  virtual void MenuItemChosen(MenuItem* item) = 0;
};

// Told around a menu's showing.
class MenuDelegate {
 public:
  virtual ~MenuDelegate() = default;
  virtual void MenuWillOpen(Menu* menu) = 0;
  virtual void MenuDidClose(Menu* menu) = 0;
  // The items are about to be shown or matched against a key: enable and
  // check them now.
  virtual void MenuNeedsUpdate(Menu* menu) = 0;
};

// Told of every change of a menu (the backend's renderers).
class MenuObserver {
 public:
  virtual ~MenuObserver() = default;
  // Items were added or removed, or the title changed.
  virtual void MenuStructureChanged(Menu* menu) = 0;
  // One item's look or state changed.
  virtual void MenuItemChanged(Menu* menu, MenuItem* item) = 0;
};

class MenuItem {
 public:
  // A titled item, or a separator.
  explicit MenuItem(std::string title, bool separator = false);
  ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  bool IsSeparator() const { return separator_; }
  Menu* GetMenu() const { return menu_; }

  const std::string& GetTitle() const { return title_; }
  void SetTitle(const std::string& title);
  int32_t GetTag() const { return tag_; }
  void SetTag(int32_t tag) { tag_ = tag; }
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // 0 off, 1 on.
  int32_t GetState() const { return state_; }
  void SetState(int32_t state);
  // UTF-8, usually one character; empty for none.
  const std::string& GetKeyEquivalent() const { return key_; }
  void SetKeyEquivalent(const std::string& key);
  // Host modifier bits (kModifierCommand, ...).
  uint32_t GetKeyMask() const { return keyMask_; }
  void SetKeyMask(uint32_t mask);
  // A second key that runs the item too, never shown (Ctrl+= beside Ctrl++,
  // as the desktop's programs take both); empty for none.
  const std::string& GetSecondKeyEquivalent() const { return secondKey_; }
  uint32_t GetSecondKeyMask() const { return secondKeyMask_; }
  void SetSecondKeyEquivalent(const std::string& key, uint32_t mask);
  const MenuPtr& GetSubmenu() const { return submenu_; }
  void SetSubmenu(MenuPtr submenu);
  const Image& GetImage() const { return image_; }
  void SetImage(const Image& image);
  // Shown in place of the item before it while the option key is held.
  bool IsAlternate() const { return alternate_; }
  void SetAlternate(bool alternate);
  int32_t GetIndentation() const { return indentation_; }
  void SetIndentation(int32_t level);

  MenuTarget* GetTarget() const { return target_; }
  // With a target the item is actionable; null takes the action away.
  void SetTarget(MenuTarget* target) { target_ = target; }
  MenuAppAction GetAppAction() const { return appAction_; }
  void SetAppAction(MenuAppAction action) { appAction_ = action; }
  bool HasAction() const { return target_ != nullptr || appAction_ != MenuAppAction::kNone; }

 private:
  friend class Menu;
  void Changed();

  Menu* menu_ = nullptr;
  std::string title_;
  bool separator_;
  int32_t tag_ = 0;
  bool enabled_ = true;
  int32_t state_ = 0;
  std::string key_;
  uint32_t keyMask_ = 0;
  std::string secondKey_;
  uint32_t secondKeyMask_ = 0;
  MenuPtr submenu_;
  Image image_;
  bool alternate_ = false;
  int32_t indentation_ = 0;
  MenuTarget* target_ = nullptr;
  MenuAppAction appAction_ = MenuAppAction::kNone;
};

class Menu {
 public:
  explicit Menu(std::string title = std::string());
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  static MenuPtr Make(std::string title = std::string()) { return std::make_shared<Menu>(std::move(title)); }

  const std::string& GetTitle() const { return title_; }
  void SetTitle(const std::string& title);
  // Kept for the program's bookkeeping: the items' states are always the
  // program's to set here.
  bool AutoenablesItems() const { return autoenables_; }
  void SetAutoenablesItems(bool on) { autoenables_ = on; }

  int32_t Count() const { return int32_t(items_.size()); }
  // 0-based; null outside.
  MenuItem* ItemAt(int32_t index) const;
  // 0-based; -1 when the item is not in this menu.
  int32_t IndexOf(const MenuItem* item) const;
  MenuItem* ItemWithTitle(const std::string& title) const;
  // The item whose submenu is `submenu`, or null.
  MenuItem* ItemWithSubmenu(const Menu* submenu) const;

  // Takes the item; the index is clamped to 0 .. Count().
  MenuItem* Insert(std::unique_ptr<MenuItem> item, int32_t index);
  MenuItem* Add(std::unique_ptr<MenuItem> item) { return Insert(std::move(item), Count()); }
  void RemoveAt(int32_t index);
  void Remove(MenuItem* item) { RemoveAt(IndexOf(item)); }
  void RemoveAll();

  MenuDelegate* GetDelegate() const { return delegate_; }
  void SetDelegate(MenuDelegate* delegate) { delegate_ = delegate; }

  void AddObserver(MenuObserver* observer);
  void RemoveObserver(MenuObserver* observer);

  // Asks the delegate (when there is one) to bring the items up to date.
  void Update();
  void NotifyWillOpen();
  void NotifyDidClose();

 private:
  friend class MenuItem;
  void StructureChanged();
  void ItemChanged(MenuItem* item);

  std::string title_;
  bool autoenables_ = false;
  std::vector<std::unique_ptr<MenuItem>> items_;
  MenuDelegate* delegate_ = nullptr;
  std::vector<MenuObserver*> observers_;
};

// The menu of the menu bar (null at first).
void SetMainMenu(MenuPtr menu);
const MenuPtr& GetMainMenu();
// Told when SetMainMenu installs another menu (the backend's menu bars).
using MainMenuListener = void (*)(void* data);
void AddMainMenuListener(MainMenuListener listener, void* data);
void RemoveMainMenuListener(MainMenuListener listener, void* data);

// Runs a chosen item: nothing for a disabled item or one without an action;
// its target's MenuItemChosen, else its application action (hiding
// iconifies the program's windows; terminating asks for termination as the
// desktop does; the rest do nothing here).
void PerformMenuItem(MenuItem* item);

// The item of the menu tree (submenus included) whose key equivalent is the
// character (compared in lower case) with exactly those modifiers (command,
// shift, option, control); its menu's update runs first, then the item when
// it is enabled. True when an item matched, even a disabled one, so that the
// key goes no further.
bool PerformKeyEquivalent(Menu* menu, uint32_t character, uint32_t modifiers);
// The matching item without any update; null when none.
MenuItem* FindKeyEquivalent(Menu* menu, uint32_t character, uint32_t modifiers);

// Closes the pop-up menus the platform shows now (each answers as
// dismissed): the application does so when it stops being the active one.
void ClosePopUpMenus();

// A pop-up menu request for the backend.
struct PopUpRequest {
  Menu* menu = nullptr;
  NativeView* view = nullptr;
  // The cell's rectangle in the view's y-down coordinates.
  Rect frame;
  // 0-based item shown under the pointer; -1 none.
  int32_t selected = -1;
  bool pullsDown = false;
  double fontSize = 13;
};

}  // namespace host
