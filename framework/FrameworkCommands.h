#pragma once
// Command numbers the framework's directors, documents and dialogs handle
// themselves (menu items and buttons send them through the chain of
// command).
#include <cstdint>

enum FrameworkCommand : int32_t {
  kCmdQuit = 1,
  kCmdClose = 4,
  kCmdSave = 5,
  kCmdSaveAs = 6,
  kCmdRevert = 7,
  kCmdDuplicate = 11,
  kCmdRename = 12,
  kCmdMove = 13,
  kCmdOK = 100,
  kCmdCancel = 101,
  kCmdMinimize = 301,
  kCmdZoom = 303,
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
