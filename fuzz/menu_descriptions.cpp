// Menu descriptions as the program reads them from its string tables (a
// translation is outside text too): any text as the "Menus" and "PopUpMenus"
// tables, menus built from it by number as the menu bar and pop-up menus
// build them, then edited. A build ends within its bounds: no menu of more
// than kMaxMenuItems items, no more than kMaxMenuBuildItems with all
// submenus, no deeper nesting than kMaxSubmenuDepth; the records match the
// native items, one to one, through removals and insertions.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "foundation/StringHandler.h"
#include "framework/MacMenu.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/Menu.h"
#include "host/ResourcesDir.h"

namespace {

// The items of the menu and of its submenus, and how deep they go (the menu
// itself is level 0).
void Measure(const host::MenuPtr& menu, int32_t level, int64_t* items, int32_t* deepest) {
  if (!menu) return;
  *deepest = std::max(*deepest, level);
  FUZZ_CHECK(menu->Count() <= kMaxMenuItems);
  *items += menu->Count();
  for (int32_t i = 0; i < menu->Count(); ++i) Measure(menu->ItemAt(i)->GetSubmenu(), level + 1, items, deepest);
}

void CheckRecords(const XMacMenu& menu) {
  const host::MenuPtr& native = menu.GetNSMenu();
  FUZZ_CHECK(menu.CountItems() == (native ? native->Count() : 0));
  for (int32_t i = 1; i <= menu.CountItems(); ++i) {
    FUZZ_CHECK(menu.GetItemRecord(i) != nullptr);
    FUZZ_CHECK(menu.CommandAt(i) >= 0);
  }
  FUZZ_CHECK(menu.GetItemRecord(menu.CountItems() + 1) == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string bundle = [] {
    const std::string dir = fuzzsupport::ScratchDir() + "/menus";
    std::filesystem::create_directories(dir + "/strings");
    host::SetMainBundleDir(dir);
    return dir;
  }();
  fuzzsupport::FuzzInput in(data, size);
  const uint8_t selector = in.Byte();
  const int16_t first = int16_t(1 + in.Byte() % 32);
  const int16_t second = int16_t(in.U32() % 0x8000);
  const std::string_view text = in.Rest();
  for (const char* table : {kMenusTable, kPopUpMenusTable}) {
    const std::string path = bundle + "/strings/" + table + ".strings";
    if (!fuzzsupport::WriteWholeFile(path, text.data(), text.size()))
      fuzzsupport::CheckFailed("cannot write the tables", __FILE__, __LINE__);
  }
  host::ForgetMainBundleTables();

  for (const int16_t id : {first, second}) {
    for (const bool popUp : {false, true}) {
      XMacMenu menu(id, popUp);
      int64_t items = 0;
      int32_t deepest = 0;
      Measure(menu.GetNSMenu(), 0, &items, &deepest);
      FUZZ_CHECK(items <= kMaxMenuBuildItems);
      FUZZ_CHECK(deepest <= kMaxSubmenuDepth);
      FUZZ_CHECK(!popUp || deepest == 0);
      CheckRecords(menu);
      // Edited as the owners edit menus: an item put in and taken out again
      // by command, a separator, a removal by each rule.
      xCFStringHandler title;
      title.AppendCString("Added");
      const int32_t count = menu.CountItems();
      menu.InsertItem(9999, &title, selector % (count + 2), 0, nullptr, nullptr);
      menu.AppendSeparator(count + 1);
      CheckRecords(menu);
      menu.RemoveCommand(9999, 1 + selector % 3);
      menu.RemoveItem(1 + (selector >> 2) % (count + 2), 1 + (selector >> 4) % 3);
      CheckRecords(menu);
    }
  }
  // Menu 1 takes over the last submenu of the main menu: none is left for
  // the next input.
  host::SetMainMenu(nullptr);
  return 0;
}
