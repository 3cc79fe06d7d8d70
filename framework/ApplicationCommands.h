#pragma once
// What the application's own commands use besides their numbers (named with
// the framework's in FrameworkCommands.h): the recent-file items' first
// number and the string lists of the menus and pages.
#include <cstdint>

#include "framework/FrameworkCommands.h"

// The first recent-file item's command (the counter is
// gNextRecentFileCommand).
inline constexpr int32_t kFirstRecentFileCommand = 205000;

// String lists of the application's menus and pages.
enum : int32_t {
  kStrListUndoTitles = 128,   // 3 undo, 4 redo
  kStrListAbout = 2002,       // 6 the about box's link page
  kStrListMenuTitles = 3001,  // 9, 11 window commands, 15 and 16 full screen
  kStrListHelp = 4001,        // 2 web page, 4 support page, 5 help title, 7 help file, 8 online help title, 9 help page
};
