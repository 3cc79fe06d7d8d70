// The colour-management block of the preferences text (the chosen profile
// names), and the pop-up menus that offer the profiles of a model.
#include <cstring>

#include "colour/ColorManagement.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/ColorProfileMenu.h"
#include "framework/FolderInfo.h"
#include "framework/MacMenu.h"
#include "framework/PopupMenu.h"

namespace {

constexpr char kCR = 13;
constexpr char kBegin[] = "%ColorSyncPreferencesBegin";
constexpr char kEnd[] = "%ColorSyncPreferencesEnd";
constexpr char kGrayKey[] = "%GrayProfileNameUnicode:";
constexpr char kRGBKey[] = "%RGBProfileNameUnicode:";
constexpr char kCMYKKey[] = "%CMYKProfileNameUnicode:";
constexpr int32_t kModelCMYK = 1, kModelRGB = 2, kModelGray = 3;

// The function pointers start out null, and FillColorProfileMenu tests each one before calling it.
ColorProfileMenuPaneHooks gPaneHooks;

bool Is(const char* token, const char* key) { return std::strcmp(token, key) == 0; }

}  // namespace

void SetColorProfileMenuPaneHooks(const ColorProfileMenuPaneHooks& hooks) { gPaneHooks = hooks; }
const ColorProfileMenuPaneHooks& GetColorProfileMenuPaneHooks() { return gPaneHooks; }

// Returns 0 when the end mark is reached, 1 without a reader or when the text runs out first, -1
// after an exception, or the error of a folder record. The names are emptied before anything is
// read, so a missing block or key leaves an empty name, while names read before a failure stay.
ErrorCode CApplication::ReadColorSyncPrefs(XFileReader* reader, bool startsHere) {
  for (xCFStringHandler** name : {&itsChosenGrayName, &itsChosenRGBName, &itsChosenCMYKName}) {
    delete *name;
    *name = new xCFStringHandler;
  }
  if (reader == nullptr) return 1;
  char token[XFileReader::kTokenLimit + 1];
  try {
    // With startsHere the caller has already consumed the begin mark; otherwise tokens are skipped
    // up to it.
    if (!startsHere) {
      for (;;) {
        if (!ReadSettingsToken(reader, token) || Is(token, "%%EOF")) return 1;
        if (Is(token, kBegin)) break;
      }
    }
    // The keys may come in any order, each followed by its value.
    for (;;) {
      if (!ReadSettingsToken(reader, token) || Is(token, "%%EOF")) return 1;
      if (Is(token, kEnd)) return 0;
      if (Is(token, kGrayKey)) {
        reader->ReadUnicodeValue(itsChosenGrayName, 0);
      } else if (Is(token, kRGBKey)) {
        reader->ReadUnicodeValue(itsChosenRGBName, 0);
      } else if (Is(token, kCMYKKey)) {
        reader->ReadUnicodeValue(itsChosenCMYKName, 0);
      } else if (Is(token, "%FolderInfoBegin")) {
        // Older settings kept the profiles as files: read and dropped.
        XFolderInfo dropped;
        const ErrorCode result = ReadFolderInfoRecord(reader, &dropped, true);
        if (result != 0) return result;
      }
      // "%GrayProfileBegin", "%RGBProfileBegin", "%CMYKProfileBegin" and
      // everything else are skipped.
    }
  } catch (...) {
    // Malformed data (a count beyond the bytes present) ends the block.
    return -1;
  }
}

// Writes the keys between the same two marks that ReadColorSyncPrefs looks for, so the constants
// serve both directions.
void CApplication::WriteColorSyncPrefs(XFileReader* writer) {
  if (writer == nullptr) return;
  writer->WriteText(kBegin, kCR, 0);
  writer->WriteUnicodeKey(kGrayKey, itsChosenGrayName);
  writer->WriteUnicodeKey(kRGBKey, itsChosenRGBName);
  writer->WriteUnicodeKey(kCMYKKey, itsChosenCMYKName);
  writer->WriteText(kEnd, kCR, 0);
}

// Edits the existing menu instead of refilling it: surplus items go from the end, differing titles
// are changed, and missing items are appended. With 5 items and 3 profiles, items 5 and 4 are
// removed and 1 to 3 compared. The lists are rebuilt first, so profile pointers obtained before
// the call are invalid.
void CApplication::FillColorProfileMenu(CPane* pane, int32_t model, int32_t command) {
  BuildColorSpaceList();
  CPtrArray<XColorSyncProfile>* list = nullptr;
  // Another model code leaves the list null and the menu untouched, though the two hooks at the
  // end still run.
  if (model == kModelCMYK || model == kModelRGB || model == kModelGray) list = GetColorProfileList(model);
  CPopupMenu* popup = gPaneHooks.getMenu != nullptr && pane != nullptr ? gPaneHooks.getMenu(pane) : nullptr;
  XMacMenu* menu = popup != nullptr ? popup->GetMacMenu() : nullptr;
  if (list != nullptr && menu != nullptr) {
    const int32_t count = list->GetCount();
    while (menu->CountItems() > count) menu->RemoveItem(menu->CountItems(), 0);
    for (int32_t i = 1; i <= count; ++i) {
      xCFStringHandler name;
      list->GetItem(i)->GetName(&name);
      // At this point the menu holds exactly i - 1 items, so inserting after item i - 1 puts the
      // new one at the end.
      if (menu->CountItems() < i) {
        menu->InsertItem(command, &name, i - 1, 0, nullptr, nullptr);
        continue;
      }
      xCFStringHandler title;
      menu->GetItemTitle(i, &title);
      if (!title.IsEqualTo(&name)) menu->SetItemTitle(i, &name);
    }
  }
  // Resets the current item to 0 whatever it was, so the caller has to select the chosen profile
  // afterwards. The width is fitted last, when the titles are final.
  if (pane != nullptr && gPaneHooks.setCurrentItem != nullptr) gPaneHooks.setCurrentItem(pane, 0);
  if (pane != nullptr && gPaneHooks.fitWidthToMenu != nullptr) gPaneHooks.fitWidthToMenu(pane);
}
