#pragma once
// Menus built from the program's menu descriptions: XMacMenu owns one host
// menu (host/Menu.h) and keeps, for each item, a record (XMacMenuItem) with
// the item's command number and its enabling and picture state. Items are
// addressed by 1-based index; an index outside 1..count makes an operation
// do nothing (or answer 0 / null). The variants for a command find the index
// first (IndexOfCommand).
//
// Descriptions are the string tables "Menus" (the menu bar's menus and their
// submenus) and "PopUpMenus" (pop-up menus), keyed {N-items}, {N-title},
// {N-k}, {N-k-key} and {N-k-submenu} for menu N and item k; a title "-" is a
// separator, and a title ending in "#c" (c > 0) gives the item command c.
//
// The menu-bar manager (CBartender) and pop-up menus (CPopupMenu) are the
// owners. Main thread only.
#include <cstdint>
#include <string>

#include "foundation/ClassInfo.h"
#include "foundation/PtrArray.h"
#include "host/Menu.h"

class xCFStringHandler;
class CFileSystemObject;
class NativeViewBridge;

// The string tables of the descriptions.
inline constexpr const char* kMenusTable = "Menus";
inline constexpr const char* kPopUpMenusTable = "PopUpMenus";

// What one description may build: the items of one menu, the items of one
// menu with all its submenus, and how deep submenus nest. A menu beyond
// either count is not built (the item naming it as a submenu has none).
inline constexpr int32_t kMaxMenuItems = 1000;
inline constexpr int32_t kMaxMenuBuildItems = 4000;
inline constexpr int32_t kMaxSubmenuDepth = 8;

// Application images of the item marks (styles 0 to 4) and of a missing
// file's item.
inline constexpr int32_t kMenuMarkImageBase = 90;
inline constexpr int32_t kMissingFileImage = 815;

// A key equivalent as the description writes it ("S-opt-shift"): the key
// (0 for none), the modifier mask in host modifier bits, and whether the
// mask is the explicit empty one ("-nocmd" alone).
struct MenuKeyEquivalent {
  uint32_t character = 0;
  uint32_t mask = 0;
  bool explicitEmptyMask = false;
};
MenuKeyEquivalent ParseMenuKeyEquivalent(const std::string& value);

// Splits a command suffix "#c" (c a positive decimal number after the last
// "#") off a title: answers c and cuts the title at that "#"; 0 and the
// title unchanged otherwise.
int32_t SplitMenuCommand(std::string* title);

class XMacMenuItem {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  explicit XMacMenuItem(int32_t command = 0) : itsCommand(command) {}
  virtual ~XMacMenuItem() = default;

  virtual int32_t GetCommand() const { return itsCommand; }
  virtual void SetCommand(int32_t command) { itsCommand = command; }
  virtual bool IsStateLocked() const { return itsStateLocked != 0; }
  virtual void SetStateLocked(bool locked) { itsStateLocked = locked ? 1 : 0; }
  virtual bool IsMarkedEnabled() const { return itsEnabledMark != 0; }
  virtual void SetMarkedEnabled(bool enabled) { itsEnabledMark = enabled ? 1 : 0; }
  virtual int32_t GetImageId() const { return itsImageId; }
  virtual void SetImageId(int32_t id) { itsImageId = id; }

 private:
  int32_t itsCommand = 0;
  int32_t itsStateLocked = 0;
  int32_t itsEnabledMark = 0;
  int32_t itsImageId = 0;
};

class XMacMenu {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // Adopts the native menu when given; otherwise builds menu `id` (when
  // positive) from its description. Then binds the items to records.
  XMacMenu(int16_t id, bool popUp, host::MenuPtr nativeMenu = nullptr);
  virtual ~XMacMenu();
  XMacMenu(const XMacMenu&) = delete;
  XMacMenu& operator=(const XMacMenu&) = delete;

  // ---- Building.
  // Menu `id` with its submenus from the description, within the bounds
  // above; null when the description has no usable count.
  virtual host::MenuPtr BuildNSMenu(int16_t id, bool popUp);
  virtual void BindItems();
  virtual void InsertResourceItem(int32_t command, int32_t listId, int32_t index, int32_t position, int32_t kind,
                                  const CFileSystemObject* file);
  // Kind 2 makes a separator. The title, or the submenu's title when null;
  // an empty title inserts nothing. Position 0-based, clamped.
  virtual void InsertItem(int32_t command, const xCFStringHandler* title, int32_t position, int32_t kind,
                          const CFileSystemObject* file, XMacMenu* submenu);
  virtual void AppendSeparator(int32_t position);
  // Separator rules: 1 the one before, 2 the one after, 3 the one before
  // when it would be doubled or trailing.
  virtual void RemoveCommand(int32_t command, int32_t separatorRule);
  virtual void RemoveItem(int32_t index, int32_t separatorRule);
  virtual void RemoveItems(int32_t first, int32_t last);
  virtual int32_t IndexOfCommand(int32_t command) const;
  virtual int32_t CommandAt(int32_t index) const;
  virtual bool ReplaceInItemTitles(const xCFStringHandler* text, const xCFStringHandler* replacement);
  virtual bool IsItemStateLocked(int32_t index) const;
  virtual void SetItemStateLocked(int32_t index, bool locked);
  virtual int32_t CountItems() const;

  // ---- Enabling.
  virtual void EnableCommand(int32_t command);
  virtual void DisableCommand(int32_t command);
  virtual void EnableItem(int32_t index);
  virtual void DisableItem(int32_t index);
  virtual void EnableAllItems();
  virtual void DisableAllItems();
  virtual void MarkCommandEnabled(int32_t command);
  virtual void MarkCommandDisabled(int32_t command);
  virtual void MarkItemEnabled(int32_t index);
  virtual void MarkItemDisabled(int32_t index);
  virtual void MarkAllItemsEnabled();
  virtual void MarkAllItemsDisabled();
  virtual void ApplyEnabledMarks();
  virtual void SetUpdateMode(int32_t mode);
  virtual void SetUncheckOnUpdate(bool uncheck);
  virtual void BeginMenuUpdate();
  virtual void EndMenuUpdate();

  // ---- Titles, keys, checks.
  virtual void GetMenuTitle(xCFStringHandler* title) const;
  virtual host::MenuItem* GetNSMenuItemOfCommand(int32_t command) const;
  virtual host::MenuItem* GetNSMenuItem(int32_t index) const;
  virtual bool IsSeparator(int32_t index) const;
  virtual bool HasSubmenu(int32_t index) const;
  virtual host::MenuPtr GetSubmenu(int32_t index) const;
  virtual void GetItemTitle(int32_t index, xCFStringHandler* title) const;
  virtual void SetItemTitle(int32_t index, const xCFStringHandler* title);
  virtual void GetCommandTitle(int32_t command, xCFStringHandler* title) const;
  virtual void SetCommandTitle(int32_t command, const xCFStringHandler* title);
  virtual int32_t IndexOfTitle(const xCFStringHandler* title) const;
  virtual bool GetKeyEquivalent(int32_t command, char16_t* character) const;
  virtual void SetCommandKeyEquivalent(int32_t command, char16_t character);
  // Bits 1 shift, 2 option, 4 control; command unless 8.
  virtual void SetCommandKeyModifiers(int32_t command, int32_t flags);
  virtual void SetItemIndentation(int32_t index, int32_t level);
  virtual void SetCommandIndentation(int32_t command, int32_t level);
  virtual bool IsCommandChecked(int32_t command) const;
  virtual bool IsItemChecked(int32_t index) const;
  // The n-th checked item (n < 2: the first); 0 when none.
  virtual int32_t FindCheckedItem(int32_t n) const;
  virtual void SetCommandChecked(int32_t command, bool on);
  virtual void SetItemChecked(int32_t index, bool on);
  virtual void UncheckAll();

  // ---- Pictures.
  virtual void SetCommandMark(int32_t command, int32_t style);
  virtual void SetItemMark(int32_t index, int32_t style);
  virtual void SetCommandImage(int32_t command, const CFileSystemObject* file);
  virtual void SetItemImage(int32_t index, const CFileSystemObject* file);
  virtual void SetAlternateCommands(int32_t commandA, int32_t commandB);
  virtual void SetControlSize(int16_t size);
  virtual void MakePopUpButtonCell(int32_t* width, int32_t* height) const;
  // Pops the menu up over the frame (x, y, width, height in the view's
  // y-down coordinates) and waits until it closes: the chosen index, 0 when
  // nothing was chosen.
  virtual int32_t TrackPopUp(bool markChecked, NativeViewBridge* view, bool pullsDown, const double frame[4]);
  // The same with the item shown under the pointer given (1-based; 0 none).
  int32_t TrackPopUpSelecting(int32_t preselected, NativeViewBridge* view, bool pullsDown, const double frame[4]);
  virtual void SetCommandImageId(int32_t command, int32_t imageId);
  virtual void SetItemImageId(int32_t index, int32_t imageId);
  virtual int32_t GetItemImageId(int32_t index) const;
  virtual host::Image GetItemImage(int32_t index) const;
  virtual void SetCurrentItem(int32_t index);
  virtual bool HasCurrentItemMarking() const { return itsCurrentItemMarking != 0; }

  // ---- Fields the owners read and write.
  int16_t GetMenuId() const { return itsMenuId; }
  const host::MenuPtr& GetNSMenu() const { return itsMenu; }
  int32_t GetUpdateMode() const { return itsUpdateMode; }
  bool UnchecksOnUpdate() const { return itsUncheckOnUpdate != 0; }
  bool IsInMenuBar() const { return itsInMenuBar != 0; }
  void SetInMenuBar(bool in) { itsInMenuBar = in ? 1 : 0; }
  int16_t GetUseCount() const { return itsUseCount; }
  void SetUseCount(int16_t count) { itsUseCount = count; }
  bool IsPopUp() const { return itsPopUp != 0; }
  int16_t GetControlSize() const { return itsControlSize; }
  int32_t GetCurrentItem() const { return itsCurrentItem; }
  XMacMenuItem* GetItemRecord(int32_t index) const;

 private:
  // What is left to one build of a menu and its submenus.
  struct MenuBuildBudget {
    int32_t itemsLeft = kMaxMenuBuildItems;
    int32_t depth = 0;
  };
  host::MenuPtr BuildMenuWithin(int16_t id, bool popUp, MenuBuildBudget* budget);
  bool ValidIndex(int32_t index) const { return itsMenu != nullptr && index >= 1 && index <= CountItems(); }
  void BindNativeItem(host::MenuItem* item, int32_t command);
  void ShowApplicationImage(int32_t index, int32_t imageId, int32_t kind);
  double CellFontSize() const;

  int16_t itsMenuId;
  host::MenuPtr itsMenu;
  int32_t itsUpdateMode = 1;
  uint8_t itsUncheckOnUpdate = 1;
  uint8_t itsInMenuBar = 0;
  int16_t itsUseCount = 1;
  CPtrArray<XMacMenuItem>* itsItems = nullptr;
  uint8_t itsPopUp = 0;
  int16_t itsControlSize = 1;
  int32_t itsCurrentItemMarking = 0;
  int32_t itsCurrentItem = -1;
};
