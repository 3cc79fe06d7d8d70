#pragma once
// The menu-bar manager. Builds the main menu from the "Menus" description
// (bar 0 at start-up), keeps one XMacMenu per menu and submenu, and gives the
// program one vocabulary for menu items: everything is addressed by command
// number (the item's tag). The menu of a command is the first menu, in the
// order made, holding an item with that command; every per-command operation
// does nothing when no menu holds it.
//
// Before a menu opens (and from the program's menu-update tick) the menus
// reset their enabled marks by their update modes, the chain of command
// marks what it can handle (EnableCommand, titles, checks) and the marks are
// applied (UpdateMenuBar).
//
// Made once by CApplication::MakeMenuBar and reached through gBartender.
// Main thread only.
#include <cstdint>
#include <memory>

#include "foundation/PtrArray.h"
#include "framework/MacMenu.h"

class XNSMenuTarget;
class xCFStringHandler;
class CFileSystemObject;

class CBartender {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  CBartender();
  // Releases the menu target; the menus last until the program ends (they
  // are deleted with the bartender here, where nothing else owns them).
  virtual ~CBartender();
  CBartender(const CBartender&) = delete;
  CBartender& operator=(const CBartender&) = delete;

  virtual void BuildMenuBar(int16_t barId);
  // A menu of the id: the existing one with its use count raised, or a new
  // one built from "Menus" (options 1: a pop-up description). With inMenuBar
  // it is placed in the main menu when not there yet.
  virtual XMacMenu* MakeMenu(int16_t menuId, bool inMenuBar, int32_t unused, int32_t options);
  // The menu object of a native menu, made when missing.
  virtual XMacMenu* FindMacMenu(const host::MenuPtr& nativeMenu, int16_t menuId, int32_t options);
  // Lowers the use count; at 0 the menu leaves the bar, its submenus are
  // removed and it is deleted.
  virtual void RemoveMenu(XMacMenu* menu);
  virtual void AddMenuRecord(XMacMenu* parent, int16_t submenuId, int32_t command, int32_t index);

  virtual void EnableCommandItem(int32_t command);
  virtual void DisableCommandItem(int32_t command);
  // Marks for the running update.
  virtual void EnableCommand(int32_t command);
  virtual void DisableCommand(int32_t command);
  virtual void SetCommandTitleFromResource(int32_t command, int32_t listId, int32_t index);
  virtual void SetCommandTitleFrom(int32_t command, const xCFStringHandler* title);
  virtual void GetCommandTitle(int32_t command, xCFStringHandler* title);
  virtual void SetCommandChecked(int32_t command, bool on);
  virtual void SetCommandKeyEquivalent(int32_t command, char16_t character);
  virtual void GetCommandKeyEquivalent(int32_t command, xCFStringHandler* key);
  // Bits 1 shift, 2 option, 4 control, 8 no command.
  virtual void SetCommandModifiers(int32_t command, int32_t flags);
  virtual void SetCommandMark(int32_t command, int16_t style);
  virtual void SetCommandImage(int32_t command, const CFileSystemObject* image);
  // Title "-" makes a separator. Index 0-based.
  virtual void InsertCommandItem(int32_t command, const xCFStringHandler* title, int16_t menuId, int32_t index,
                                 int32_t flag, const CFileSystemObject* data);
  virtual void InsertItemFromResource(int32_t command, int32_t listId, int32_t index, int16_t menuId,
                                      int32_t position, int32_t flag, const CFileSystemObject* data);
  virtual void RemoveCommandItem(int32_t command, int32_t separatorRule);
  // b becomes the option-alternate of a when both are in the same menu.
  virtual void SetCommandAlternate(int32_t commandA, int32_t commandB);
  virtual XMacMenu* GetMenuById(int16_t menuId) const;
  virtual XMacMenu* GetMenuByNSMenu(const host::Menu* nativeMenu) const;
  virtual XMacMenu* FindCommand(int32_t command, int32_t* index) const;
  virtual void AddSubmenus(XMacMenu* menu);
  virtual void SetMenuOptionA(int16_t menuId, int32_t mode);
  virtual void SetMenuOptionB(int16_t menuId, bool uncheck);
  virtual void UpdateMenuBar();
  virtual int32_t GetMenuBarHeight() const;
  virtual void BartenderHook();
  virtual bool IsUpdateDeferred() const { return itsUpdateNesting > 0; }
  virtual void BeginUpdate() { ++itsUpdateNesting; }
  virtual void EndUpdate() { --itsUpdateNesting; }
  virtual void UpdateNow() { UpdateMenuBar(); }

  // The one target and delegate of the menus.
  host::MenuTarget* GetMenuTarget() const;
  XNSMenuTarget* GetMenuTargetObject() const { return itsMenuTarget.get(); }
  CPtrArray<XMacMenu>* GetMenus();

 private:
  CPtrArray<XMacMenu>* itsMenus = nullptr;
  std::unique_ptr<XNSMenuTarget> itsMenuTarget;
  int32_t itsUpdateNesting = 0;
};

// What the menus ask of the desktop (the windows' walks); the desktop
// installs it. Without it there are no Window-menu items to renew, the
// application is active when the platform says so, no modal window runs and
// no document window exists.
class CWindow;
struct DesktopMenuServices {
  void (*updateWindowMenuItems)() = nullptr;      // CDesktop::UpdateWindowMenuItems
  bool (*isAppActive)() = nullptr;                // CDesktop::IsAppActive
  bool (*isModalRunning)() = nullptr;             // CDesktop::IsModalRunning
  CWindow* (*getFrontDocumentWindow)() = nullptr; // CDesktop::GetFrontDocumentWindow
  int32_t (*countDocumentWindows)() = nullptr;    // CDesktop::CountWindows, document windows
  bool (*anyWindowAllowsTabbing)() = nullptr;
  bool (*canMiniaturizeAny)() = nullptr;          // CDesktop::CanMiniaturizeAny
  void (*miniaturizeAll)(bool) = nullptr;         // CDesktop::MiniaturizeAll
  void (*staggerWindows)() = nullptr;             // CDesktop::StaggerWindows
  void (*arrangeInFront)() = nullptr;             // the platform application's arrangeInFront:
  CWindow* (*findWindowByMenuCommand)(int32_t) = nullptr;  // CDesktop::FindWindowByMenuCommand
};
// Copied; null uninstalls.
void InstallDesktopMenuServices(const DesktopMenuServices* services);
const DesktopMenuServices& GetDesktopMenuServices();
// The desktop's answer, else not inactive and the platform's application
// active.
bool DesktopSaysActive();

// The Window menu's id and the recent-files menu's id in "Menus".
inline constexpr int16_t kWindowMenuId = 20;
inline constexpr int16_t kRecentFilesMenuId = 307;
