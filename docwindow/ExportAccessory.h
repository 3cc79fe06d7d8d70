#pragma once
// The export chooser's accessory: the "Format:" label and a pop-up of the
// export formats in a view of its own that the save chooser shows under its
// file list. The pop-up's items send their commands to the supervisor (the
// document), which changes its format and the chooser's file type.
#include <cstdint>

class CBureaucrat;
class CView;
class XNoTitlePopupPane;
class xCFStringHandler;

namespace docwindow {

// The pop-up menu of the export formats (PopUpMenus.strings).
inline constexpr int16_t kExportFormatsMenuId = 94;
inline constexpr int32_t kExportAccessoryWidth = 360;
inline constexpr int32_t kExportAccessoryHeight = 40;

// Keeps only the items whose commands are given, in the menu's order, and
// chooses the one of commands[chosenIndex] (the first when out of range).
CView* MakeExportFormatsAccessory(CBureaucrat* supervisor, const xCFStringHandler* title, const int32_t* commands,
                                  int32_t count, int32_t chosenIndex);
// The accessory's pop-up (null for another view).
XNoTitlePopupPane* GetExportFormatsPopup(CView* accessory);

}  // namespace docwindow
