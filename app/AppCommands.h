#pragma once
// The command numbers the application object handles itself, and the menus
// and string lists its commands and menus use (named once, here).
#include <cstdint>

#include "inspector/InspectorCommands.h"

enum AppCommand : int32_t {
  // The floating windows and their menu items.
  kCmdFloatingWindowsMenu = 5350,
  // (the inspector's and the live value window's items are the inspector's
  // numbers)
  kCmdShowInspector = inspector_commands::kShowInspector,
  kCmdShowLiveWindow = inspector_commands::kShowLiveWindow,
  kCmdShowColorMixer = 5354,
  kCmdShowLiveWindowToo = inspector_commands::kShowLiveWindowAlt,
  kCmdArrangeFloatingWindows = 5356,
  kCmdShowPathWindow = 5357,
  kCmdShowPathWindowToo = 5358,
  kCmdShowGradientMixer = 5359,
  kCmdShowLoupe = 5360,
  kCmdToggleFloatingWindows = 5361,
  kCmdCollapseFloatingWindows = 5362,
  kCmdShowRefractionFontWindow = 5363,
  kCmdShowRefractionFontWindowToo = 5364,
  kCmdShowImageKorrector = 5365,
  kCmdShowImageKorrectorToo = 5366,
  kCmdShowScreeningExpert = 5367,
  kCmdShowScreeningExpertToo = 5368,
  // The swatch-palettes menu (its item in the menu bar and the menu's id)
  // and its palette items, 300001 and up.
  kCmdSwatchPalettesMenu = 5380,
  kCmdSwatchPalettePreferences = 5382,
  kFirstSwatchPaletteCommand = 300001,
  // The live value window's item in the tool windows' menus.
  kCmdLiveWindowFromToolMenu = 664,
  // Consumed without effect.
  kCmdIgnored4108 = 4108,
  kCmdIgnored4109 = 4109,
  // The stroke presets' edit item: the preferences on their strokes tab.
  kCmdStrokePreferences = 12028,
  // Enabled with the floating windows (no handler here).
  kCmdFloatingRelated4300 = 4300,
};

// The tabs OpenPreferences is asked for.
inline constexpr int32_t kPreferencesTabSwatches = 1;
inline constexpr int32_t kPreferencesTabStrokes = 4;

// The menu bar's adjustments at start-up.
inline constexpr int32_t kCmdDuplicateElement = 1004;
inline constexpr int32_t kCmdDuplicateElementAlone = 1005;
inline constexpr int32_t kCmdDeleteElement = 1003;
inline constexpr int32_t kCmdReleaseElement = 1006;
inline constexpr int32_t kModifierFlagOption = 2;

// String lists of the application's menus and panels.
enum : int32_t {
  kStrListAppMenuTitles = 2005,  // 37 show the floating windows, 38 hide them
  kStrListAppNames = 2006,       // 8 the palette, 9 the templates folder, 10 a status, 13 the inspector's item, 14 and 16 the file types
  kStrListUndoNames = 2022,      // 6 and 7: the element items' titles
  kStrListPageSetupHelp = 2200,  // 43: the page set-up item's title
  kStrListSplash = 2002,         // 11 to 14 and 19: the splash's status texts
  kStrListHelpItems = 4001,      // 1 web site, 3 support, 11 the update check, 12 the update service
};
