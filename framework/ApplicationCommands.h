#pragma once
// Command numbers the application object itself handles (menu items of the
// application, File, Window and Help menus). The directors' and documents'
// own numbers (close, save, minimise, zoom, full screen, tabs) are named
// with them.
#include <cstdint>

enum ApplicationCommand : int32_t {
  kCmdAppQuit = 1,
  kCmdNew = 2,
  kCmdOpen = 3,
  kCmdUndo = 16,
  kCmdRedo = 17,
  kCmdAbsorbed22 = 22,  // absorbed; its item is removed at start-up
  kCmdAbout = 256,
  kCmdWebPage = 257,      // string 4001/2
  kCmdSupportPage = 258,  // string 4001/4
  kCmdAboutLinkPage = 259,  // string 2002/6
  kCmdHelp = 260,
  kCmdServices = 261,
  kCmdCheckForUpdates = 270,
  kCmdUpdateAnswerManual = 271,
  kCmdUpdateAnswerAutomatic = 272,
  kCmdPreferences = 300,
  kCmdMinimizeAll = 302,
  kCmdBringAllToFront = 304,
  kCmdArrangeWindows = 305,
  kCmdCloseAll = 306,
  kCmdRecentFilesMenu = 307,
  kCmdClearRecentFiles = 308,
  kCmdHideApp = 310,
  kCmdHideOthers = 311,
  kCmdShowAll = 312,
};

// The first recent-file item's command (the counter is
// gNextRecentFileCommand).
inline constexpr int32_t kFirstRecentFileCommand = 205000;

// String lists of the application's menus and pages.
enum : int32_t {
  kStrListUndoTitles = 128,   // 3 undo, 4 redo
  kStrListAbout = 2002,       // 6 the about box's link page
  kStrListMenuTitles = 3001,  // 9, 11 window commands, 15 full screen
  kStrListHelp = 4001,        // 2 web page, 4 support page, 5 help title, 7 help file, 8 online help title, 9 help page
};
