// The application's own commands, its menus at start-up and their enabling:
// quitting, help and web pages, the window commands of the Window menu,
// hiding, and the menu bar built from the "Menus" description.
#include "framework/ApplicationCommands.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/AppServices.h"
#include "foundation/StringHandler.h"
#include "framework/AboutBoxHook.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/Desktop.h"
#include "framework/MacMenu.h"
#include "framework/Window.h"
#include "framework/WindowBridge.h"
#include "host/App.h"
#include "host/Bundle.h"
#include "host/Launch.h"
#include "host/OpenURL.h"
#include "host/Platform.h"

namespace {

// Removes an item and a separator it would leave doubled or trailing.
constexpr int32_t kTidySeparators = 3;

// Opens the web page of a resource string; only absolute https addresses
// are opened.
void OpenSecurePage(int32_t listId, int32_t index) {
  xCFStringHandler address;
  address.SetResString(listId, index);
  const std::string text = address.GetCFString().ToUTF8();
  if (text.rfind("https://", 0) != 0 || !host::IsOpenableWebAddress(text)) return;
  OpenURLString(&address);
}

// The help document's full path when it is a plain name of a regular file
// in the documentation folder; empty otherwise.
std::string HelpDocumentPath() {
  xCFStringHandler name;
  name.SetResString(kStrListHelp, 7);
  const std::string file = name.GetCFString().ToUTF8();
  // The name is joined to the folder with a plain "/" below, so a slash in it would lead into
  // another folder. A NUL would end the string handed to lstat early, and the file tested would
  // not be the one the returned path names.
  if (file.empty() || file == "." || file == ".." || file.find('/') != std::string::npos ||
      file.find('\0') != std::string::npos)
    return std::string();
  const std::string folder = CApplication::GetDocumentationFolder();
  if (folder.empty()) return std::string();
  const std::string path = folder + "/" + file;
  struct stat st {};
  // The file itself, never what a link points at.
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
  return path;
}

}  // namespace

// ---------------------------------------------------------------------------
// Menus at start-up

void CApplication::MakeMenuBar() {
  // Each call starts over with a new object, so the alternates, titles, locks and removals below
  // have to be applied again after every build.
  delete gBartender;
  gBartender = new CBartender;
  CBartender* bar = gBartender;
  bar->BuildMenuBar(0);

  bar->SetCommandAlternate(kCmdMinimize, kCmdMinimizeAll);
  bar->SetCommandAlternate(kCmdBringAllToFront, kCmdArrangeWindows);
  bar->SetCommandAlternate(kCmdClose, kCmdCloseAll);
  bar->SetCommandModifiers(kCmdArrangeWindows, 2);

  // Quitting and hiding go straight to the platform's application; menu
  // updates leave these items alone.
  const struct {
    int32_t command;
    host::MenuAppAction action;
  } direct[] = {{kCmdShowAll, host::MenuAppAction::kUnhideAll},
                {kCmdHideOthers, host::MenuAppAction::kHideOthers},
                {kCmdHideApp, host::MenuAppAction::kHide},
                {kCmdQuit, host::MenuAppAction::kTerminate}};
  // FindCommand fills in both the menu and the item's position in it. A command the description
  // leaves out is skipped, so these items are optional.
  for (const auto& d : direct) {
    int32_t index = 0;
    XMacMenu* menu = bar->FindCommand(d.command, &index);
    if (menu == nullptr) continue;
    host::MenuItem* item = menu->GetNSMenuItem(index);
    item->SetTag(0);
    item->SetTarget(nullptr);
    item->SetAppAction(d.action);
    // Enabled here by hand and then locked, because UpdateMenus never enables these four commands.
    item->SetEnabled(true);
    menu->SetItemStateLocked(index, true);
    // The setting belongs to the whole menu that holds the item, not to the item, so it reaches
    // the neighbours of these two commands as well.
    if (d.command == kCmdShowAll || d.command == kCmdQuit) menu->GetNSMenu()->SetAutoenablesItems(true);
  }

  if (!gSystemInfoRead) {
    bar->SetCommandTitleFromResource(kCmdMinimize, kStrListMenuTitles, 9);
    bar->SetCommandTitleFromResource(kCmdMinimizeAll, kStrListMenuTitles, 11);
    bar->SetCommandTitleFromResource(kCmdArrangeWindows, kStrListMenuTitles, 11);
    bar->SetCommandTitleFromResource(kCmdBringAllToFront, kStrListMenuTitles, 11);
  }
  // Full screen exists on every supported desktop (the version is fixed).
  if (IsWindowTabbingOn() == 0) {
    // The tab items go one at a time, and separators are tidied at each removal, so the emptied
    // group leaves no doubled line behind.
    for (int32_t c : {kCmdNextTab, kCmdPreviousTab, kCmdMoveTabToNewWindow, kCmdMergeAllWindows, kCmdToggleTabBar,
                      kCmdShowAllTabs})
      bar->RemoveCommandItem(c, kTidySeparators);
  }
  bar->SetMenuOptionA(kCmdRecentFilesMenu, 0);
  bar->RemoveCommandItem(kCmdAbsorbed22, kTidySeparators);

  int32_t helpIndex = 0;
  if (XMacMenu* helpMenu = bar->FindCommand(kCmdHelp, &helpIndex)) {
    xCFStringHandler title;
    // The title is chosen from what is on disk while the bar is built. A documentation folder set
    // later changes what OpenHelp opens, but the title stays until MakeMenuBar runs again. An
    // empty title takes away the whole menu that holds the help item.
    title.SetResString(kStrListHelp, HasHelpDocument() ? 5 : 8);
    if (title.IsEmpty())
      bar->RemoveMenu(helpMenu);
    else
      helpMenu->SetItemTitle(helpIndex, &title);
  }
  // The desktop has no Services menu (261): its item, when described, stays
  // an item without a submenu of the platform's.
  MakeDockMenu();
}

void CApplication::MakeDockMenu() {
  // MakeMenuBar comes through here at every build; the dock menu is made once and outlives the
  // menu bars.
  if (itsDockMenu != nullptr) return;
  itsDockMenu = new XMacMenu(0, false, host::Menu::Make());
}

// The platform application's arrangeInFront: the document windows on
// screen come to the front in their order, the front one last.
static void BringAllWindowsToFront() {
  if (gDesktop == nullptr) return;
  const int32_t n = gDesktop->CountWindows(true, false, kWindowsDocument3);
  // The windows are collected before any of them moves, because GetWindowAt goes by position and
  // bringing one forward can shift the positions. Positions count from 1.
  std::vector<CWindow*> windows;
  for (int32_t i = 1; i <= n; ++i)
    if (CWindow* w = gDesktop->GetWindowAt(i, true, false, kWindowsDocument3)) windows.push_back(w);
  // Walking backwards keeps the order: with A, B, C from front to back, C is raised first, then B,
  // then A, which ends up in front again.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (NativeWindowBridge* native = (*it)->GetNSWindowBridge()) native->OrderFront();
}

// ---------------------------------------------------------------------------
// Commands

void CApplication::DoKeyDown(KeyEventRecord*, EventModifiers*) {}

// True means the command is taken, even where nothing could be done, such as without a desktop.
// False comes from an unknown number, or from the recent-file and update-answer methods whose
// result is passed on.
bool CApplication::DoCommand(CommandNumber command, void*) {
  // The window items hold a half-open range of numbers ending before gNextWindowMenuCommand. A
  // number whose window is no longer found still counts as taken, so it does not reach the switch.
  if (command >= kFirstWindowMenuCommand && command < gNextWindowMenuCommand) {
    CWindow* window = gDesktop != nullptr ? gDesktop->FindWindowByMenuCommand(command) : nullptr;
    if (window != nullptr) {
      // The window is brought back from its minimized state before it is selected.
      window->SetMiniaturized(false);
      window->Select();
    }
    return true;
  }
  // Also half-open: with the counter at 205003, the numbers 205000 to 205002 are recent files.
  if (command >= kFirstRecentFileCommand && command < gNextRecentFileCommand) return OpenRecentFileCommand(command);
  switch (command) {
    case kCmdQuit:
      host::RequestTermination();
      return true;
    case kCmdNew:
      DoNew(0);
      return true;
    // These are taken without any action at this level.
    case kCmdOpen:
    case kCmdUndo:
    case kCmdRedo:
    case kCmdAbsorbed22:
      return true;
    case kCmdAbout:
      // The widgets install the about box; without it nothing shows.
      RunAboutBoxCommand();
      return true;
    case kCmdWebPage:
      OpenSecurePage(kStrListHelp, 2);
      return true;
    case kCmdSupportPage:
      OpenSecurePage(kStrListHelp, 4);
      return true;
    case kCmdAboutLinkPage:
      OpenSecurePage(kStrListAbout, 6);
      return true;
    case kCmdHelp:
      OpenHelp();
      return true;
    case kCmdCheckForUpdates:
      // The check is given the number of the manual answer. That number and its automatic twin are
      // handled just below, where FinishUpdateCheck decides whether the command was taken.
      StartUpdateCheck(kCmdUpdateAnswerManual);
      return true;
    case kCmdUpdateAnswerManual:
    case kCmdUpdateAnswerAutomatic:
      return FinishUpdateCheck(command);
    case kCmdPreferences:
      OpenPreferences(-999);
      return true;
    case kCmdMinimizeAll:
      // The same condition enables the item in UpdateMenus; it is tested again because a command
      // may arrive after the windows have changed.
      if (gDesktop != nullptr && gDesktop->CanMiniaturizeAny()) gDesktop->MiniaturizeAll(true);
      return true;
    case kCmdBringAllToFront:
      BringAllWindowsToFront();
      return true;
    case kCmdArrangeWindows:
      if (gDesktop != nullptr) gDesktop->StaggerWindows();
      return true;
    case kCmdCloseAll:
      CloseAllWindows(false, true);
      return true;
    case kCmdClearRecentFiles:
      ClearRecentFiles();
      return true;
    case kCmdHideApp:
      if (host::Platform* platform = host::GetPlatform()) platform->HideApplication();
      return true;
    case kCmdHideOthers:
    case kCmdShowAll:
      // The desktop offers no counterpart.
      return true;
    default:
      return false;
  }
}

// This method only switches items on. It relies on them having been disabled beforehand; a command
// it does not reach keeps the state it had.
void CApplication::UpdateMenus() {
  if (gBartender == nullptr) return;
  CBartender* bar = gBartender;
  UpdateRecentMenu();
  const bool modal = gDesktop != nullptr && gDesktop->IsModalRunning();
  // The desktop's answer is preferred; gAppInactive stands in while there is no desktop.
  const bool active = gDesktop != nullptr ? gDesktop->IsAppActive() : !gAppInactive;
  if (modal || !active) {
    bar->EnableCommand(kCmdServices);
  } else {
    for (int32_t c : {kCmdWebPage, kCmdSupportPage, kCmdHelp, kCmdServices}) bar->EnableCommand(c);
    const bool frontDocument = gDesktop != nullptr && gDesktop->GetFrontDocumentWindow() != nullptr;
    const QuitFlags& quit = GetQuitFlags();
    // Any one of these four flags marks a quit under way, and "close all" then stays off so that
    // it cannot cut into the quit's own handling of the windows.
    const bool quitting = quit.waitingForAnswer || quit.windowNeedsAttention || quit.finalHookPending || quit.resumed;
    if (frontDocument && IsRunning() && !quitting) bar->EnableCommand(kCmdCloseAll);
    // Bringing windows to the front needs at least two to make a difference, while arranging is
    // offered from one.
    if (gDesktop != nullptr && gDesktop->CountWindows(true, false, kWindowsDocument3) >= 2)
      bar->EnableCommand(kCmdBringAllToFront);
    if (gDesktop != nullptr && gDesktop->CountWindows(true, true, kWindowsDocument3) >= 1)
      bar->EnableCommand(kCmdArrangeWindows);
    bar->EnableCommand(kCmdPreferences);
    // With a desktop, the active state above came from the desktop and not from this flag, so the
    // flag still has to be tested here.
    if (!gAppInactive) {
      if (gDesktop != nullptr && gDesktop->CanMiniaturizeAny()) bar->EnableCommand(kCmdMinimizeAll);
      bar->EnableCommand(kCmdAbsorbed22);
    }
    bar->EnableCommand(kCmdCheckForUpdates);
    for (int32_t c : {kCmdNew, kCmdOpen, kCmdRecentFilesMenu, kCmdClearRecentFiles}) bar->EnableCommand(c);
    if (HasAboutBoxCommand()) bar->EnableCommand(kCmdAbout);
  }
  // The titles are set in the modal and inactive cases too, as is the recent menu above.
  bar->SetCommandTitleFromResource(kCmdUndo, kStrListUndoTitles, 3);
  bar->SetCommandTitleFromResource(kCmdRedo, kStrListUndoTitles, 4);
  bar->SetCommandTitleFromResource(kCmdFullScreen, kStrListMenuTitles, 15);
}

// ---------------------------------------------------------------------------
// Help and the shell's hooks

namespace {
// Empty means no folder was set, and GetDocumentationFolder then derives one.
std::string gDocumentationFolder;
}  // namespace

void CApplication::SetDocumentationFolder(const std::string& folder) {
  gDocumentationFolder = folder;
}

std::string CApplication::GetDocumentationFolder() {
  if (!gDocumentationFolder.empty()) return gDocumentationFolder;
  const std::string bin = host::BundlePath();
  if (bin.empty()) return std::string();
  // The folder lies beside the bundle path: "/opt/app/bin" gives "/opt/app" and from there its
  // "share/doc". A trailing slash would spoil this, since parent_path would then drop just the
  // slash. Whether the folder exists is not tested here.
  std::filesystem::path prefix = std::filesystem::path(bin).parent_path();
  return (prefix / "share" / "doc" / "spirelle").string();
}

// Looks at the disk at every call; nothing is remembered.
bool CApplication::HasHelpDocument() { return !HelpDocumentPath().empty(); }

void CApplication::OpenHelp() {
  const std::string path = HelpDocumentPath();
  // Zero means the file was opened. A missing document and a failed opening both fall through to
  // the web page.
  if (!path.empty() && host::OpenFileWithDefaultApplication(path) == 0) return;
  OpenSecurePage(kStrListHelp, 9);
}

// Empty, so kCmdNew counts as taken while this version creates nothing.
void CApplication::DoNew(int32_t) {}

void CApplication::OpenPreferences(int32_t) {}
