// The application's commands and their menu state: the swatch-palette and
// window-menu items, the document view commands that reach it, bringing the
// floating windows forward, hiding, showing and collapsing them, and the
// help menu's items.
#include <cstring>

#include "app/AppCommands.h"
#include "app/XApp.h"
#include "canvas/Canvas.h"
#include "colourui/ColorMixerDirector.h"
#include "colourui/GradientMixerDirector.h"
#include "widgets/ArrowPopupPane.h"
#include "canvas/GraphicsWindowDirector.h"
#include "document/AppSettings.h"
#include "document/AppStateSettings.h"
#include "document/Doc.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/ApplicationCommands.h"
#include "framework/Bartender.h"
#include "framework/FolderInfo.h"
#include "framework/FrameworkCommands.h"
#include "framework/MacMenu.h"
#include "framework/Window.h"
#include "inspector/ElemDialoging.h"
#include "inspector/InspectorShell.h"
#include "inspector/LiveWindow.h"
#include "inspector/PathPane.h"
#include "platform/PanelDelegates.h"
#include "tools/ImageKorrector.h"
#include "tools/RefractionFontDirector.h"
#include "tools/ScreeningExpertDirector.h"

namespace {

// The application's open-chooser request for documents, and its texts
// (items of the panel text list).
constexpr int32_t kRequestOpenDocument = 2;
constexpr int32_t kOpenTitle = 2, kOpenMessage = 3, kOpenPrompt = 4;

// The document view commands on which every document's canvas redraws its
// edited element's layer.
constexpr struct {
  int32_t first, last;
} kRedrawingViewCommands[] = {{9001, 9004}, {9006, 9007}, {9011, 9017}, {9021, 9025}, {9031, 9034}, {9041, 9043}};
constexpr int32_t kFirstViewCommand = 9001, kLastViewCommand = 9043;

bool IsRedrawingViewCommand(CommandNumber command) {
  for (const auto& range : kRedrawingViewCommands)
    if (command >= range.first && command <= range.last) return true;
  return false;
}

// The director's run-time class is the one named (directors are found by
// their class's name).
bool IsClassNamed(const CBureaucrat* object, const char* name) {
  return object != nullptr && std::strcmp(object->GetClassInfo()->name, name) == 0;
}

// (The floating windows' rows, FloatingRow, are in XApp.h.) A row whose
// window does not exist yet answers none.
CDirector* FloatingDirector(int32_t row) {
  switch (row) {
    case kRowInspector:
      return gElementInspector;
    case kRowLiveWindow:
      return gLiveDirector;
    case kRowPathWindow:
      return gPathDirector;
    case kRowColorMixer:
      return gColorMixer;
    case kRowGradientMixer:
      return gGradientMixer;
    case kRowImageKorrector:
      return gImageKorrector;
    case kRowRefractionFont:
      return gRefractionFontDirector;
    case kRowScreeningExpert:
      return gScreeningExpert;
    default:
      // The loupe never exists.
      return nullptr;
  }
}

// The windows whose own collapsed state the placement's "Collapsed" flag
// carries (the inspector and the two mixers).
bool IsCollapsed(int32_t row, CDirector*) {
  if (row == kRowColorMixer) return gColorMixer != nullptr && gColorMixer->GetPane()->IsCollapsed();
  if (row == kRowGradientMixer) return gGradientMixer != nullptr && gGradientMixer->GetPane()->IsCollapsed();
  return row == kRowInspector && gElementInspector != nullptr && gElementInspector->IsCollapsed();
}
bool HasCollapsedState(int32_t row) {
  return row == kRowInspector || row == kRowColorMixer || row == kRowGradientMixer;
}
bool CanCollapse(int32_t row, CDirector*) {
  return (row == kRowInspector && gElementInspector != nullptr) || (row == kRowColorMixer && gColorMixer != nullptr) ||
         (row == kRowGradientMixer && gGradientMixer != nullptr);
}
void Collapse(int32_t row, CDirector*) {
  if (row == kRowInspector && gElementInspector != nullptr) gElementInspector->Collapse(false);
  if (row == kRowColorMixer && gColorMixer != nullptr) gColorMixer->GetPane()->Collapse(false);
  if (row == kRowGradientMixer && gGradientMixer != nullptr) gGradientMixer->GetPane()->Collapse(false);
}

bool IsShown(int32_t row) {
  CDirector* director = FloatingDirector(row);
  CWindow* window = director != nullptr ? director->GetWindow() : nullptr;
  return window != nullptr && window->IsNSWindowVisible();
}

void BringToFront(int32_t row) {
  if (CDirector* director = FloatingDirector(row)) director->SelectWindow();
}

// The rows the commands bring forward (5351, 5352 and 5355 are the
// inspector's own, inspector::DoWindowCommand).
constexpr struct {
  CommandNumber command;
  int32_t row;
} kBringForward[] = {
    {kCmdLiveWindowFromToolMenu, kRowLiveWindow},
    {kCmdShowColorMixer, kRowColorMixer},
    {kCmdShowPathWindow, kRowPathWindow},
    {kCmdShowPathWindowToo, kRowPathWindow},
    {kCmdShowGradientMixer, kRowGradientMixer},
    {kCmdShowLoupe, kRowLoupe},
    {kCmdShowRefractionFontWindow, kRowRefractionFont},
    {kCmdShowRefractionFontWindowToo, kRowRefractionFont},
    {kCmdShowImageKorrector, kRowImageKorrector},
    {kCmdShowImageKorrectorToo, kRowImageKorrector},
    {kCmdShowScreeningExpert, kRowScreeningExpert},
    {kCmdShowScreeningExpertToo, kRowScreeningExpert},
};

// The items checked while their windows show.
constexpr struct {
  CommandNumber command;
  int32_t row;
} kCheckedWhileShown[] = {
    {kCmdShowInspector, kRowInspector},       {kCmdShowLiveWindow, kRowLiveWindow},
    {kCmdShowPathWindow, kRowPathWindow},     {kCmdShowRefractionFontWindow, kRowRefractionFont},
    {kCmdShowImageKorrector, kRowImageKorrector}, {kCmdShowScreeningExpert, kRowScreeningExpert},
    {kCmdShowColorMixer, kRowColorMixer},     {kCmdShowGradientMixer, kRowGradientMixer},
    {kCmdShowLoupe, kRowLoupe},
};

// The titles the menus start each update from (the document re-titles
// them by its state afterwards).
struct MenuTitle {
  CommandNumber command;
  int32_t list;
  int32_t item;
};
constexpr MenuTitle kTitles[] = {
    {4104, 2005, 8},  {4105, 2005, 32}, {4106, 2005, 34}, {4103, 2005, 25},
    {4201, 2005, 23}, {4107, 2005, 35}, {1004, 2022, 6},  {1003, 2022, 7},
    {1504, 2005, 13}, {1503, 2005, 15}, {1505, 2005, 11}, {5003, 2200, 43},
};
constexpr CommandNumber kUncheckedAtUpdate = 4205;

// Enabled while the program is free (no modal dialog, active).
constexpr CommandNumber kFloatingWindowCommands[] = {
    kCmdFloatingWindowsMenu, kCmdShowInspector,          kCmdShowLiveWindow,           kCmdShowColorMixer,
    kCmdShowGradientMixer,   kCmdShowLoupe,              kCmdShowPathWindow,           kCmdShowRefractionFontWindow,
    kCmdShowImageKorrector,  kCmdShowScreeningExpert,    kCmdArrangeFloatingWindows,   kCmdToggleFloatingWindows,
    kCmdCollapseFloatingWindows,
};

// The titles of 5361 (list 2005).
constexpr int32_t kShowFloatingWindowsTitle = 37, kHideFloatingWindowsTitle = 38;

// The help menu's items and their titles (list 4001).
constexpr int32_t kWebSiteTitle = 1, kUpdateCheckTitle = 11, kSupportTitle = 3;

}  // namespace

// ---------------------------------------------------------------------------
// Commands

bool XApp::DoSwatchPaletteCommand(CommandNumber command) {
  // Only an item of the palettes menu counts, at its position in the menu.
  int32_t position = 0;
  XMacMenu* menu = gBartender != nullptr ? gBartender->FindCommand(command, &position) : nullptr;
  if (menu == nullptr || menu->GetMenuId() != kCmdSwatchPalettesMenu) return true;
  XFolderInfo* file = itsSwatchPaletteFiles->GetItem(position);
  if (file != nullptr && file->Exists()) OpenSwatchPalette(file, 1, nullptr, nullptr);
  return true;
}

bool XApp::DoWindowMenuCommand(CommandNumber command) {
  CWindow* window = gDesktop != nullptr ? gDesktop->FindWindowByMenuCommand(command) : nullptr;
  if (window == nullptr) return CApplication::DoCommand(command);
  CDirector* director = window->GetDirector();
  XDoc* document = dynamic_cast<XDoc*>(director);
  if (auto* canvasDirector = dynamic_cast<XGrWindDirector*>(director)) document = canvasDirector->GetDocument();
  if (document != nullptr) {
    // A document's two windows come back together.
    if (CWindow* own = document->GetWindow()) own->SetMiniaturized(false);
    if (CWindow* canvasWindow = document->itsPanes.canvasWindow) canvasWindow->SetMiniaturized(false);
    window->Select();
    return true;
  }
  if (IsClassNamed(director, "XColorPalleteDirector")) {
    window->SetMiniaturized(false);
    window->Select();
    return true;
  }
  window->Select();
  return CApplication::DoCommand(command);
}

bool XApp::DoCommand(CommandNumber command, void* argument) {
  // 1. The palettes menu's items.
  if (command >= kFirstSwatchPaletteCommand &&
      command < kFirstSwatchPaletteCommand + itsSwatchPaletteFiles->GetCount())
    return DoSwatchPaletteCommand(command);
  // 2. Document view commands: every document's canvas redraws its edited
  // element's layer; the others of the range go to the framework.
  if (command >= kFirstViewCommand && command <= kLastViewCommand) {
    if (!IsRedrawingViewCommand(command)) return CApplication::DoCommand(command, argument);
    CPtrArray<CDirector>* directors = GetDirectorList();
    for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
      if (auto* document = dynamic_cast<XDoc*>(directors->GetItem(i)); document != nullptr)
        if (XGPane* canvas = document->itsPanes.canvas) canvas->InvalidateEditedElementLayer();
    return true;
  }
  // 3. The application's own commands. The inspector's and the live value
  // window's items are the inspector's (forward, never a toggle).
  if (inspector::DoWindowCommand(command)) return true;
  for (const auto& entry : kBringForward) {
    if (entry.command != command) continue;
    BringToFront(entry.row);
    // The live window asked for from the gradient mixer's options menu
    // leaves no check mark there; the gradient mixer brought forward
    // announces its gradient.
    if (command == kCmdLiveWindowFromToolMenu && gGradientMixer != nullptr && gGradientMixer->GetPane() != nullptr)
      if (XArrowPopupPane* options = gGradientMixer->GetPane()->GetOptionsPopup())
        options->UncheckMenuCommand(kCmdLiveWindowFromToolMenu);
    if (command == kCmdShowGradientMixer && gGradientMixer != nullptr && gGradientMixer->GetPane() != nullptr)
      gGradientMixer->GetPane()->NotifyGradientChanged();
    return true;
  }
  switch (command) {
    case kCmdOpen: {
      // Not a sheet: the chooser runs on its own, whatever window is in
      // front.
      NavSheetRequest request;
      InitNavSheetRequest(&request, kRequestOpenDocument, 0, 0, kOpenTitle, kOpenMessage, kOpenPrompt, nullptr,
                          nullptr);
      request.multipleSelection = 1;
      RunOpenFilesSheet(this, &request, itsDocumentFileTypes, false);
      return true;
    }
    case kCmdArrangeFloatingWindows:
      ArrangeFloatingWindows(1);
      return true;
    case kCmdToggleFloatingWindows:
      ToggleFloatingWindows();
      return true;
    case kCmdCollapseFloatingWindows:
      UpdateInspectors();
      return true;
    case kCmdSwatchPalettePreferences:
      OpenPreferences(kPreferencesTabSwatches);
      return true;
    // 4. The stroke presets' edit item.
    case kCmdStrokePreferences:
      OpenPreferences(kPreferencesTabStrokes);
      return true;
    // 5.
    case kCmdIgnored4108:
    case kCmdIgnored4109:
      return true;
    default:
      break;
  }
  // 6. The Window menu's windows.
  if (command >= kFirstWindowMenuCommand && command < gNextWindowMenuCommand) return DoWindowMenuCommand(command);
  // 7. The framework's.
  return CApplication::DoCommand(command, argument);
}

void XApp::OpenPreferences(int32_t) {
  // The preferences dialog (a director of the class "XAppSettingsDirector",
  // brought forward on the tab when one is open) comes with its issue.
}

// ---------------------------------------------------------------------------
// Menus

void XApp::UpdateMenus() {
  CApplication::UpdateMenus();
  CBartender* bar = gBartender;
  if (bar == nullptr) return;
  const bool free = gDesktop != nullptr && !gDesktop->IsModalRunning() && gDesktop->IsAppActive();
  for (const MenuTitle& t : kTitles) bar->SetCommandTitleFromResource(t.command, t.list, t.item);
  bar->SetCommandChecked(kUncheckedAtUpdate, false);
  if (free) {
    bar->EnableCommand(kCmdSwatchPalettesMenu);
    bar->EnableCommand(kCmdSwatchPalettePreferences);
  }
  // The framework enables the preferences (300), whose dialog comes with
  // its issue: until then the item stays off.
  bar->DisableCommand(kCmdPreferences);
  bar->SetCommandTitleFromResource(kCmdToggleFloatingWindows, kStrListAppMenuTitles,
                                   AnyFloatingWindowHidden() ? kShowFloatingWindowsTitle : kHideFloatingWindowsTitle);
  if (free)
    for (CommandNumber c : kFloatingWindowCommands) bar->EnableCommand(c);
  for (const auto& entry : kCheckedWhileShown) bar->SetCommandChecked(entry.command, IsShown(entry.row));
  inspector::UpdateWindowCommands(bar, free);
  if (free) bar->EnableCommand(kCmdFloatingRelated4300);
  UpdateHelpMenuItems(free);
}

void XApp::UpdateHelpMenuItems(bool free) {
  CBartender* bar = gBartender;
  int32_t helpAt = 0, aboutAt = 0;
  XMacMenu* help = bar->FindCommand(kCmdHelp, &helpAt);
  // Without a help menu the about item's menu takes the items.
  XMacMenu* about = bar->FindCommand(kCmdAbout, &aboutAt);
  XMacMenu* menu = help != nullptr ? help : about;
  if (menu == nullptr) return;
  int32_t at = help != nullptr ? helpAt : aboutAt;
  auto title = [](int32_t item, xCFStringHandler* text) {
    text->SetResString(kStrListHelpItems, item);
    return !text->IsEmpty();
  };
  // One separator right after the current place, unless one is there.
  auto ensureSeparator = [&] {
    if (!(at < menu->CountItems() && menu->IsSeparator(at + 1))) menu->AppendSeparator(at);
    ++at;
  };
  // The item right after the current place, unless it is there already.
  auto place = [&](CommandNumber command, const xCFStringHandler& text) {
    if (!(at < menu->CountItems() && menu->CommandAt(at + 1) == command))
      menu->InsertItem(command, &text, at, 0, nullptr, nullptr);
    ++at;
    if (free) bar->EnableCommand(command);
  };
  xCFStringHandler text;
  if (title(kWebSiteTitle, &text)) {
    if (help != nullptr) ensureSeparator();
    place(kCmdWebPage, text);
  }
  if (title(kUpdateCheckTitle, &text)) place(kCmdCheckForUpdates, text);
  if (title(kSupportTitle, &text)) {
    ensureSeparator();
    place(kCmdSupportPage, text);
    if (help == nullptr) ensureSeparator();
  }
}

// ---------------------------------------------------------------------------
// Floating windows

bool XApp::AnyFloatingWindowHidden() {
  for (int32_t row = 0; row < kFloatingWindowCount; ++row)
    if (CDirector* director = FloatingDirector(row); director != nullptr && director->IsTemporarilyHidden() != 0)
      return true;
  // (The palette windows open here count too once they exist.)
  return false;
}

CDirector* XApp::KeepFloatingPlacement(int32_t row) {
  CDirector* director = FloatingDirector(row);
  if (director == nullptr || director->IsTemporarilyHidden() != 0) return nullptr;
  CWindowPlacement& placement = itsPlacements[row];
  director->GetWindowPlacement(&placement);
  if (HasCollapsedState(row)) placement.collapsed = IsCollapsed(row, director);
  if (row == kRowLoupe) placement.collapsed = false;
  return director;
}

void XApp::HideFloatingWindows() {
  for (int32_t row = 0; row < kFloatingWindowCount; ++row)
    if (CDirector* director = KeepFloatingPlacement(row)) director->HideOrRestore();
  HideSharedPanelsWithFloatingWindows();
}

void XApp::GatherFloatingWindows() {
  // 1, 2. The colour mixer's colour and the gradient mixer's gradient with
  // their panes' flags join here with the mixers.
  // 3. The inspector; its setka-list option is kept even while it is
  // hidden for the moment.
  KeepFloatingPlacement(kRowInspector);
  if (gElementInspector != nullptr && gAppStateSettings != nullptr)
    gAppStateSettings->SpirelleControlDoResize = gElementInspector->GetAutoHideSetkaList() ? 1 : 0;
  // 4, 5. The live value window, the path window with its settings; the
  // refraction-font window, the image corrector and the screening expert
  // (and their settings) once they exist.
  KeepFloatingPlacement(kRowLiveWindow);
  KeepFloatingPlacement(kRowPathWindow);
  if (gPathDirector != nullptr) gPathDirector->GetPathSettings(&itsPathInspectorSettings);
  for (int32_t row : {int32_t(kRowRefractionFont), int32_t(kRowImageKorrector), int32_t(kRowScreeningExpert)})
    KeepFloatingPlacement(row);
  if (gRefractionFontDirector != nullptr) gRefractionFontDirector->GetSavedState(nullptr);
  if (gScreeningExpert != nullptr) gScreeningExpert->GetSectionStates(&itsStoredScreeningSettings);
  // 6, 7. The two mixers with their collapsed state, the loupe without.
  for (int32_t row : {int32_t(kRowColorMixer), int32_t(kRowGradientMixer), int32_t(kRowLoupe)})
    KeepFloatingPlacement(row);
  // 8.
  if (gAppSettings != nullptr) gAppSettings->TabBarToggleOn = IsTabBarShown() ? 1 : 0;
}

void XApp::ShowFloatingWindows() {
  for (int32_t row = 0; row < kFloatingWindowCount; ++row) {
    CDirector* director = FloatingDirector(row);
    if (director != nullptr && director->IsTemporarilyHidden() != 0) director->HideOrRestore();
  }
  ShowSharedPanelsWithFloatingWindows();
}

void XApp::ToggleFloatingWindows() {
  if (AnyFloatingWindowHidden())
    ShowFloatingWindows();
  else
    HideFloatingWindows();
}

void XApp::UpdateInspectors() {
  // The inspector and the two mixers collapse (and the palette windows,
  // once they exist); until their collapse operations exist none can.
  for (int32_t row : {int32_t(kRowInspector), int32_t(kRowColorMixer), int32_t(kRowGradientMixer)}) {
    CDirector* director = FloatingDirector(row);
    if (director == nullptr || !CanCollapse(row, director) || !IsShown(row)) continue;
    CWindowPlacement& placement = itsPlacements[row];
    director->GetWindowPlacement(&placement);
    placement.collapsed = IsCollapsed(row, director);
    if (!placement.collapsed) Collapse(row, director);
    placement.collapsed = true;
  }
}
