#pragma once
// Command numbers the framework's directors, documents and dialogs handle
// themselves (menu items and buttons send them through the chain of
// command).
#include <cstdint>

enum FrameworkCommand : int32_t {
  kCmdQuit = 1,
  kCmdNew = 2,
  kCmdOpen = 3,
  kCmdClose = 4,
  kCmdSave = 5,
  kCmdSaveAs = 6,
  kCmdRevert = 7,
  kCmdDuplicate = 11,
  kCmdRename = 12,
  kCmdMove = 13,
  kCmdUndo = 16,
  kCmdRedo = 17,
  kCmdAbsorbed22 = 22,  // absorbed by the application; its item is removed at start-up
  kCmdOK = 100,
  kCmdCancel = 101,
  kCmdAbout = 256,
  kCmdWebPage = 257,         // string 4001/2
  kCmdSupportPage = 258,     // string 4001/4
  kCmdAboutLinkPage = 259,   // string 2002/6
  kCmdHelp = 260,
  kCmdServices = 261,
  kCmdCheckForUpdates = 270,
  kCmdUpdateAnswerManual = 271,
  kCmdUpdateAnswerAutomatic = 272,
  kCmdPreferences = 300,
  kCmdMinimize = 301,
  kCmdMinimizeAll = 302,
  kCmdZoom = 303,
  kCmdBringAllToFront = 304,
  kCmdArrangeWindows = 305,
  kCmdCloseAll = 306,
  kCmdRecentFilesMenu = 307,  // the id of the recent-files menu as well
  kCmdClearRecentFiles = 308,
  kCmdHideApp = 310,
  kCmdHideOthers = 311,
  kCmdShowAll = 312,
  kCmdFullScreen = 320,
  kCmdNextTab = 340,
  kCmdPreviousTab = 341,
  kCmdMoveTabToNewWindow = 342,
  kCmdMergeAllWindows = 343,
  kCmdToggleTabBar = 344,
  kCmdNewTab = 345,
  kCmdShowAllTabs = 346,
};

// Results a dialog ends with.
enum DialogResult : int32_t {
  kDialogRunning = 0,
  kDialogQuit = 1,
  kDialogClosedByBox = 4,
  kDialogOK = 100,
  kDialogCancel = 101,
};
