/*
 * Builds native menus from keyed string tables and keeps one XMacMenuItem record beside each
 * native item for its command, marks, lock and image id. BuildMenuWithin makes the native items,
 * with the command still in the title as "#n"; BindItems then splits it off, creates the records
 * and ties the items to the bartender's target. Record i and native item i - 1 belong together, so
 * insertions and removals must change both lists at the same place. Methods that take a command
 * turn it into a 1-based index with IndexOfCommand, where 0 means none, and pass that to the
 * index-based method. TrackPopUpSelecting hands the finished menu to the platform and returns the
 * chosen index.
 */
#include "framework/MacMenu.h"

#include <algorithm>
#include <cmath>

#include "foundation/AppCore.h"
#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/ImageWrappers.h"
#include "framework/MenuTarget.h"
#include "framework/ViewBridge.h"
#include "host/Keyboard.h"
#include "host/Platform.h"
#include "host/ResourcesDir.h"
#include "host/Text.h"

SPIRELLE_REGISTER_CLASS(XMacMenuItem)
SPIRELLE_REGISTER_CLASS(XMacMenu)

namespace {

std::string ToUTF8(const xCFStringHandler* s) {
  return s != nullptr ? s->GetCFString().ToUTF8() : std::string();
}

void SetFromUTF8(xCFStringHandler* s, const std::string& text) {
  if (s != nullptr) s->SetCFString(host::UnicodeString::FromUTF8(text));
}

// The value of key in the table; false when the key is absent (the lookup
// then answers the key itself).
bool LookUp(const char* table, const std::string& key, xCFStringHandler* out) {
  // An entry whose text is the same as its key also counts as absent, since the two cases cannot
  // be told apart here.
  host::UnicodeString k = host::UnicodeString::FromUTF8(key);
  out->SetBundleString(host::MainBundle(), table, k, host::UnicodeString());
  return !out->GetCFString().Equals(k);
}

// Accepts an optional sign and then digits only; an empty text, a lone sign or a trailing blank
// fails. On failure *value is left as it was, so callers set it beforehand.
bool ParseDecimal(const std::string& text, long* value) {
  if (text.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i >= text.size()) return false;
  long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // Tested after each digit, so a long run of digits is refused early instead of growing on.
    // 1000000000 still passes, 1000000001 does not.
    if (v > 1000000000L) return false;
  }
  *value = negative ? -v : v;
  return true;
}


// Table keys: Key(12, "items") is "{12-items}", ItemKey(12, 3) is "{12-3}" and ItemKey(12, 3,
// "key") is "{12-3-key}". Item numbers in them count from 1.
std::string Key(int32_t id, const char* part) { return "{" + std::to_string(id) + "-" + part + "}"; }
std::string ItemKey(int32_t id, int32_t k, const char* part = nullptr) {
  std::string key = "{" + std::to_string(id) + "-" + std::to_string(k);
  if (part != nullptr) key += std::string("-") + part;
  return key + "}";
}

// Encodes one code point as one to four UTF-8 bytes. The arrow key value 0xF700, for example,
// falls in the three-byte range and becomes EF 9C 80.
std::string CharacterToUTF8(uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

// Cuts the suffix off and answers true, or leaves the text alone and answers false. A text equal
// to the suffix becomes empty.
bool RemoveSuffix(std::string* text, const char* suffix) {
  const std::string s(suffix);
  if (text->size() >= s.size() && text->compare(text->size() - s.size(), s.size(), s) == 0) {
    text->resize(text->size() - s.size());
    return true;
  }
  return false;
}

XCachedCGImage* CachedImage(int32_t id) {
  return gApplication != nullptr && id != 0 ? gApplication->GetCachedImage(id) : nullptr;
}

// An id of 0, an image the application does not have and a variant that is absent all give an
// empty image, so callers can pass the result straight to SetImage, which then shows no picture.
host::Image VariantImage(int32_t id, int32_t kind) {
  XCachedCGImage* cached = CachedImage(id);
  if (cached == nullptr) return host::Image();
  XNSImageRef variant = cached->GetVariant(kind);
  return variant ? variant->BestRepresentation(1.0) : host::Image();
}

host::MenuTarget* BartenderTarget() {
  return gBartender != nullptr ? gBartender->GetMenuTarget() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The description's grammar

MenuKeyEquivalent ParseMenuKeyEquivalent(const std::string& value) {
  // The value is a key followed by optional modifier suffixes. "S-shift" gives the character s
  // with Shift and Command; "S-nocmd" gives s with an empty mask, which explicitEmptyMask records.
  MenuKeyEquivalent result;
  std::string text = value;
  bool shift = false, option = false, control = false, noCommand = false;
  if (text.size() >= 2) {
    // Suffixes are taken from the end in this fixed order, so they must be written as -nocmd,
    // -ctrl, -opt, -shift. With "S-shift-opt" only "-opt" comes off; the rest, "S-shift", is no
    // known key, and the result has Option and Command but character 0.
    shift = RemoveSuffix(&text, "-shift");
    option = RemoveSuffix(&text, "-opt");
    control = RemoveSuffix(&text, "-ctrl");
    noCommand = RemoveSuffix(&text, "-nocmd");
  }
  uint32_t mask = 0;
  if (shift) mask |= host::kModifierShift;
  if (option) mask |= host::kModifierOption;
  if (control) mask |= host::kModifierControl;
  // Command is part of the mask unless the text says otherwise, so a plain "S" means Command-S.
  if (!noCommand) mask |= host::kModifierCommand;
  result.mask = mask;
  result.explicitEmptyMask = mask == 0;

  host::UnicodeString key = host::UnicodeString::FromUTF8(text);
  // One character is either a single UTF-16 unit or a high surrogate with its partner. Longer
  // texts must be one of the key names below; others leave the character as the result was
  // constructed.
  if (key.Length() == 1 || (key.Length() == 2 && key.At(0) >= 0xD800 && key.At(0) < 0xDC00)) {
    // The key is lowered so that Shift is expressed by the mask alone.
    std::string lower = key.ChangeCase(false).ToUTF8();
    uint32_t c = 0;
    // Decode the one character.
    const auto* p = reinterpret_cast<const unsigned char*>(lower.data());
    // The lead byte tells how many bytes follow. Just the first code point is used, even if
    // lowering made the text longer.
    if (p[0] < 0x80) c = p[0];
    else if ((p[0] & 0xE0) == 0xC0) c = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    else if ((p[0] & 0xF0) == 0xE0) c = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    else c = ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
    result.character = c;
  } else if (text == "Tab") {
    result.character = 9;
  } else if (text == "Up") {
    result.character = 0xF700;
  } else if (text == "Down") {
    result.character = 0xF701;
  } else if (text == "Backspace") {
    result.character = 8;
  }
  return result;
}

// Splits "Open#42" into the title "Open" and the command 42. The last # counts, and digits alone
// may follow it: "Track #1a" and "Item#0" keep their whole title and give 0, the value for no
// command.
int32_t SplitMenuCommand(std::string* title) {
  if (title == nullptr) return 0;
  size_t hash = title->rfind('#');
  if (hash == std::string::npos) return 0;
  std::string tail = title->substr(hash + 1);
  if (tail.empty() || !std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  long value = 0;
  if (!ParseDecimal(tail, &value) || value <= 0 || value > INT32_MAX) return 0;
  title->resize(hash);
  return int32_t(value);
}

// ---------------------------------------------------------------------------
// Construction

XMacMenu::XMacMenu(int16_t id, bool popUp, host::MenuPtr nativeMenu) : itsMenuId(id) {
  // Must be set before BindItems, which reaches BindNativeItem, and that decides by it whether
  // items get a target.
  itsPopUp = popUp ? 1 : 0;
  // A native menu passed in wins over the tables. With neither that nor a positive id, itsMenu
  // stays null and the object has no items.
  if (nativeMenu)
    itsMenu = std::move(nativeMenu);
  else if (id > 0)
    itsMenu = BuildNSMenu(id, popUp);
  // The record list has to exist before BindItems appends to it.
  itsItems = new CPtrArray<XMacMenuItem>(10, false);
  BindItems();
  if (!popUp && itsMenu != nullptr && gBartender != nullptr && gBartender->GetMenuTargetObject() != nullptr)
    itsMenu->SetDelegate(gBartender->GetMenuTargetObject());
}

XMacMenu::~XMacMenu() {
  if (itsItems != nullptr) {
    itsItems->DeleteAll();
    delete itsItems;
  }
  // The delegate is cleared only if it is the bartender's and nobody else holds the native menu. A
  // menu that lives on elsewhere, as another item's submenu for instance, keeps its delegate.
  if (itsMenu != nullptr && gBartender != nullptr && itsMenu->GetDelegate() == gBartender->GetMenuTargetObject() &&
      itsMenu.use_count() == 1)
    itsMenu->SetDelegate(nullptr);
}

// Each top-level build starts with a fresh budget, which its nested submenus then share.
host::MenuPtr XMacMenu::BuildNSMenu(int16_t id, bool popUp) {
  MenuBuildBudget budget;
  return BuildMenuWithin(id, popUp, &budget);
}

host::MenuPtr XMacMenu::BuildMenuWithin(int16_t id, bool popUp, MenuBuildBudget* budget) {
  const char* table = popUp ? kPopUpMenusTable : kMenusTable;
  xCFStringHandler value;
  // The "items" entry decides whether the menu exists at all: without it, or with a count that is
  // not a number of 0 or more, there is no menu.
  if (!LookUp(table, Key(id, "items"), &value)) return nullptr;
  long count = 0;
  if (!ParseDecimal(ToUTF8(&value), &count) || count < 0) return nullptr;
  // A count no menu reaches is a damaged description, and so is a menu
  // whose items would take the build past its bound (submenus that name
  // each other fan out: four items each naming their own menu again make
  // hundreds of thousands of items eight levels down).
  if (count > kMaxMenuItems || count > budget->itemsLeft) return nullptr;
  // Charged before the items are made, so that submenus built in the loop see what is really left.
  // With 10 left, a menu of 4 leaves 6; a submenu of 7 is then refused, and its parent item is
  // added without a submenu.
  budget->itemsLeft -= int32_t(count);

  xCFStringHandler title;
  // The result is not needed: a missing entry is no reason to refuse the menu.
  LookUp(table, Key(id, "title"), &title);
  title.ExpandTokens();

  host::MenuPtr menu;
  if (id == 1) {
    // Menu 1 takes over the last submenu of the main menu when there is one.
    host::MenuPtr main = host::GetMainMenu();
    if (!main) {
      main = host::Menu::Make();
      host::SetMainMenu(main);
    }
    if (main->Count() > 0) {
      host::MenuItem* last = main->ItemAt(main->Count() - 1);
      if (last != nullptr && last->GetSubmenu()) {
        // The described items are added behind those already in this submenu, and its own title
        // stays. BindItems later makes records for the old items as well, because it counts the
        // native ones.
        menu = last->GetSubmenu();
        itsInMenuBar = 1;
      }
    }
  }
  if (!menu) menu = host::Menu::Make(ToUTF8(&title));

  for (int32_t k = 1; k <= count; ++k) {
    xCFStringHandler itemTitle;
    LookUp(table, ItemKey(id, k), &itemTitle);
    std::string text = ToUTF8(&itemTitle);
    if (text == "-") {
      // A separator takes up its number k like other items, but its key and submenu entries are
      // not looked up.
      menu->Add(std::make_unique<host::MenuItem>(std::string(), true));
      continue;
    }
    auto item = std::make_unique<host::MenuItem>(text);
    // Pop-up menus have neither key equivalents nor submenus from the tables.
    if (!popUp) {
      xCFStringHandler keyValue;
      if (LookUp(table, ItemKey(id, k, "key"), &keyValue)) {
        MenuKeyEquivalent key = ParseMenuKeyEquivalent(ToUTF8(&keyValue));
        // A key text that names no key still sets the modifier mask but leaves the key equivalent
        // alone.
        if (key.character != 0) item->SetKeyEquivalent(CharacterToUTF8(key.character));
        item->SetKeyMask(key.mask);
      }
      if (LookUp(table, ItemKey(id, k, "key2"), &keyValue)) {
        MenuKeyEquivalent key = ParseMenuKeyEquivalent(ToUTF8(&keyValue));
        if (key.character != 0) item->SetSecondKeyEquivalent(CharacterToUTF8(key.character), key.mask);
      }
      xCFStringHandler subValue;
      if (LookUp(table, ItemKey(id, k, "submenu"), &subValue)) {
        long sub = 0;
        // Submenus that name each other in a ring would never end: the
        // nesting is bounded.
        if (ParseDecimal(ToUTF8(&subValue), &sub) && sub > 0 && sub <= INT16_MAX &&
            budget->depth < kMaxSubmenuDepth) {
          // Depth counts the levels open at the moment, not the submenus built so far: it is
          // raised around the nested call and lowered after it, so siblings do not add up.
          ++budget->depth;
          host::MenuPtr submenu = BuildMenuWithin(int16_t(sub), false, budget);
          --budget->depth;
          if (submenu) item->SetSubmenu(std::move(submenu));
        }
      }
    }
    menu->Add(std::move(item));
  }
  return menu;
}

// The tag carries the command. Items of a pop-up get the tag but no target, since their choice
// comes back as the result of TrackPopUpSelecting. Without a command or a bartender the item is
// left untouched.
void XMacMenu::BindNativeItem(host::MenuItem* item, int32_t command) {
  if (item == nullptr || command == 0) return;
  host::MenuTarget* target = BartenderTarget();
  if (target == nullptr) return;
  item->SetTag(command);
  if (!itsPopUp) item->SetTarget(target);
}

// Makes a record for each native item in order, separators included (command 0), which is what
// lines up the two lists. It covers this level alone; a submenu gets its records when an XMacMenu
// is constructed over its native menu.
void XMacMenu::BindItems() {
  if (itsMenu == nullptr) return;
  const int32_t count = CountItems();
  for (int32_t i = 1; i <= count; ++i) {
    host::MenuItem* item = itsMenu->ItemAt(i - 1);
    std::string title = item->GetTitle();
    // The command is split off before tokens are expanded, so a # that an expansion brings in is
    // not read as a command.
    int32_t command = SplitMenuCommand(&title);
    itsItems->Append(new XMacMenuItem(command));
    xCFStringHandler expanded;
    SetFromUTF8(&expanded, title);
    expanded.ExpandTokens();
    SetItemTitle(i, &expanded);
    BindNativeItem(item, command);
  }
}

void XMacMenu::InsertResourceItem(int32_t command, int32_t listId, int32_t index, int32_t position, int32_t kind,
                                  const CFileSystemObject* file) {
  xCFStringHandler title;
  // With a list or index of 0 the title stays empty, and InsertItem then adds nothing.
  if (listId != 0 && index != 0) title.SetResString(listId, index);
  InsertItem(command, &title, position, kind, file, nullptr);
}

// The position is the number of items that will stand before the new one. An explicit title is
// preferred to the submenu's own; if the text ends up empty, nothing is inserted. Kind 2 makes a
// separator.
void XMacMenu::InsertItem(int32_t command, const xCFStringHandler* title, int32_t position, int32_t kind,
                          const CFileSystemObject* file, XMacMenu* submenu) {
  if (itsMenu == nullptr) return;
  xCFStringHandler text;
  if (title != nullptr)
    text.Assign(title);
  else if (submenu != nullptr)
    submenu->GetMenuTitle(&text);
  if (text.IsEmpty()) return;
  // Out-of-range positions go to the nearest end, so a very large one appends.
  position = std::clamp(position, 0, itsItems->GetCount());
  std::unique_ptr<host::MenuItem> item;
  const std::string utf8 = ToUTF8(&text);
  if (kind == 2)
    item = std::make_unique<host::MenuItem>(std::string(), true);
  else
    item = std::make_unique<host::MenuItem>(utf8);
  // Records count from 1 and native items from 0: position 2 puts the record at 3 and the native
  // item at 2.
  itsItems->InsertAt(new XMacMenuItem(command), position + 1);
  if (submenu != nullptr && submenu->GetNSMenu()) item->SetSubmenu(submenu->GetNSMenu());
  host::MenuItem* raw = itsMenu->Insert(std::move(item), position);
  BindNativeItem(raw, command);
  // Goes by index, so it has to wait until both the record and the native item are in place.
  if (file != nullptr) SetItemImage(position + 1, file);
  // Forgets the current item, so that the next SetCurrentItem sets the pictures again for the
  // changed list.
  itsCurrentItem = -1;
}

void XMacMenu::AppendSeparator(int32_t position) {
  xCFStringHandler dash;
  // The dash is not shown; it only gets the call past InsertItem's check for an empty title.
  dash.AppendCString("-");
  InsertItem(0, &dash, position, 2, nullptr, nullptr);
}

void XMacMenu::RemoveCommand(int32_t command, int32_t separatorRule) {
  RemoveItem(IndexOfCommand(command), separatorRule);
}

// Removes an item and, by rule, a separator beside it: 1 the one before, 2 the one after, 3 the
// one before if it would otherwise end the menu or meet another separator. Other rules remove the
// item alone. With New, separator, Quit, removing item 3 by rule 3 also takes the separator and
// leaves New.
void XMacMenu::RemoveItem(int32_t i, int32_t rule) {
  if (!ValidIndex(i)) return;
  itsMenu->RemoveAt(i - 1);
  int32_t separatorRecord = 0;
  // Counted after the native removal, so from here on i names the item that followed the removed
  // one, and i > n means the removed one was last.
  const int32_t n = CountItems();
  switch (rule) {
    case 1:
      if (i > 1 && IsSeparator(i - 1)) separatorRecord = i - 1;
      break;
    case 2:
      if (i <= n && IsSeparator(i)) separatorRecord = i;
      break;
    case 3:
      if (i > 1 && IsSeparator(i - 1) && (i > n || IsSeparator(i))) separatorRecord = i - 1;
      break;
    default:
      break;
  }
  if (separatorRecord != 0) itsMenu->RemoveAt(separatorRecord - 1);
  // Record i goes first. After that the records are numbered like the native list at the time
  // separatorRecord was found, so the same number fits. Taking a record out of the list does not
  // free it, hence the delete.
  if (XMacMenuItem* record = itsItems->GetItem(i)) {
    itsItems->RemoveAt(i);
    delete record;
  }
  if (separatorRecord != 0) {
    if (XMacMenuItem* record = itsItems->GetItem(separatorRecord)) {
      itsItems->RemoveAt(separatorRecord);
      delete record;
    }
  }
  itsCurrentItem = -1;
}

void XMacMenu::RemoveItems(int32_t first, int32_t last) {
  if (last == -1) last = CountItems();
  // From the end backwards, because each removal renumbers the items behind it. A last of -1 means
  // up to the end.
  for (int32_t i = last; i >= first; --i) RemoveItem(i, 0);
}

// Gives the first match, or 0 if there is none. Records without a command hold 0, so asking for
// command 0 finds the first of those, a separator perhaps.
int32_t XMacMenu::IndexOfCommand(int32_t command) const {
  if (itsItems == nullptr) return 0;
  for (int32_t i = 1; i <= itsItems->GetCount(); ++i)
    if (itsItems->GetItem(i)->GetCommand() == command) return i;
  return 0;
}

int32_t XMacMenu::CommandAt(int32_t index) const {
  XMacMenuItem* record = GetItemRecord(index);
  return record != nullptr ? record->GetCommand() : 0;
}

XMacMenuItem* XMacMenu::GetItemRecord(int32_t index) const {
  return itsItems != nullptr ? itsItems->GetItem(index) : nullptr;
}

bool XMacMenu::ReplaceInItemTitles(const xCFStringHandler* text, const xCFStringHandler* replacement) {
  if (itsMenu == nullptr || text == nullptr || text->IsEmpty()) return false;
  bool changed = false;
  for (int32_t i = 1; i <= CountItems(); ++i) {
    xCFStringHandler title;
    GetItemTitle(i, &title);
    if (title.IsEmpty()) continue;
    // Without a replacement the text is deleted from the titles.
    host::UnicodeString with = replacement != nullptr ? replacement->GetCFString() : host::UnicodeString::Empty();
    if (title.ReplaceAll(text->GetCFString(), with, false)) {
      SetItemTitle(i, &title);
      changed = true;
    }
  }
  return changed;
}

bool XMacMenu::IsItemStateLocked(int32_t index) const {
  XMacMenuItem* record = GetItemRecord(index);
  return record != nullptr && record->IsStateLocked();
}

// The lock is respected by ApplyEnabledMarks and by update modes 1 and 3. EnableItem, DisableItem
// and modes 0 and 2 act on locked items too.
void XMacMenu::SetItemStateLocked(int32_t index, bool locked) {
  if (XMacMenuItem* record = GetItemRecord(index)) record->SetStateLocked(locked);
}

int32_t XMacMenu::CountItems() const { return itsMenu != nullptr ? itsMenu->Count() : 0; }

// ---------------------------------------------------------------------------
// Enabling

void XMacMenu::EnableCommand(int32_t command) { EnableItem(IndexOfCommand(command)); }
void XMacMenu::DisableCommand(int32_t command) { DisableItem(IndexOfCommand(command)); }

void XMacMenu::EnableItem(int32_t index) {
  if (host::MenuItem* item = GetNSMenuItem(index)) item->SetEnabled(true);
}

void XMacMenu::DisableItem(int32_t index) {
  if (host::MenuItem* item = GetNSMenuItem(index)) item->SetEnabled(false);
}

void XMacMenu::EnableAllItems() {
  for (int32_t i = 1; i <= CountItems(); ++i) EnableItem(i);
}

void XMacMenu::DisableAllItems() {
  for (int32_t i = 1; i <= CountItems(); ++i) DisableItem(i);
}

void XMacMenu::MarkCommandEnabled(int32_t command) { MarkItemEnabled(IndexOfCommand(command)); }
void XMacMenu::MarkCommandDisabled(int32_t command) { MarkItemDisabled(IndexOfCommand(command)); }

// Marks change the record only; the native item follows when ApplyEnabledMarks runs.
void XMacMenu::MarkItemEnabled(int32_t index) {
  if (XMacMenuItem* record = GetItemRecord(index)) record->SetMarkedEnabled(true);
}

void XMacMenu::MarkItemDisabled(int32_t index) {
  if (XMacMenuItem* record = GetItemRecord(index)) record->SetMarkedEnabled(false);
}

void XMacMenu::MarkAllItemsEnabled() {
  for (int32_t i = 1; i <= itsItems->GetCount(); ++i) itsItems->GetItem(i)->SetMarkedEnabled(true);
}

void XMacMenu::MarkAllItemsDisabled() {
  for (int32_t i = 1; i <= itsItems->GetCount(); ++i) itsItems->GetItem(i)->SetMarkedEnabled(false);
}

void XMacMenu::ApplyEnabledMarks() {
  // The shorter of the two lists sets the bound, so that each index has both a record and a native
  // item.
  const int32_t n = std::min(itsItems->GetCount(), CountItems());
  for (int32_t i = 1; i <= n; ++i) {
    XMacMenuItem* record = itsItems->GetItem(i);
    if (record->IsStateLocked()) continue;
    if (record->IsMarkedEnabled())
      EnableItem(i);
    else
      DisableItem(i);
  }
}

void XMacMenu::SetUpdateMode(int32_t mode) { itsUpdateMode = mode; }
void XMacMenu::SetUncheckOnUpdate(bool uncheck) { itsUncheckOnUpdate = uncheck ? 1 : 0; }

// Presets the native items by update mode: 0 enables all, 1 disables unlocked items with a
// command, 2 disables all, 3 disables unlocked items without a command, and other modes leave them
// alone. In mode 1 an unlocked item with command 42 is disabled while a separator stays as it was.
void XMacMenu::BeginMenuUpdate() {
  const int32_t n = CountItems();
  for (int32_t i = 1; i <= n; ++i) {
    XMacMenuItem* record = GetItemRecord(i);
    const bool locked = record != nullptr && record->IsStateLocked();
    const bool hasCommand = record != nullptr && record->GetCommand() != 0;
    switch (itsUpdateMode) {
      case 0:
        EnableItem(i);
        break;
      case 1:
        if (hasCommand && !locked) DisableItem(i);
        break;
      case 2:
        DisableItem(i);
        break;
      case 3:
        if (!hasCommand && !locked) DisableItem(i);
        break;
      default:
        break;
    }
  }
  if (itsUncheckOnUpdate) UncheckAll();
}

// Applies the same choice by mode to the marks in the records instead of the native items, so a
// later ApplyEnabledMarks starts from that state. Keep the two switches in step when a mode
// changes.
void XMacMenu::EndMenuUpdate() {
  for (int32_t i = 1; i <= itsItems->GetCount(); ++i) {
    XMacMenuItem* record = itsItems->GetItem(i);
    const bool locked = record->IsStateLocked();
    const bool hasCommand = record->GetCommand() != 0;
    switch (itsUpdateMode) {
      case 0:
        record->SetMarkedEnabled(true);
        break;
      case 1:
        if (hasCommand && !locked) record->SetMarkedEnabled(false);
        break;
      case 2:
        record->SetMarkedEnabled(false);
        break;
      case 3:
        if (!hasCommand && !locked) record->SetMarkedEnabled(false);
        break;
      default:
        break;
    }
  }
  if (itsUncheckOnUpdate) UncheckAll();
}

// ---------------------------------------------------------------------------
// Titles, keys, checks

void XMacMenu::GetMenuTitle(xCFStringHandler* title) const {
  if (title == nullptr) return;
  title->SetEmptyString();
  if (itsMenu != nullptr && !itsMenu->GetTitle().empty()) SetFromUTF8(title, itsMenu->GetTitle());
}

host::MenuItem* XMacMenu::GetNSMenuItemOfCommand(int32_t command) const {
  return GetNSMenuItem(IndexOfCommand(command));
}

// The one place where the 1-based index becomes the native 0-based one. The menu keeps ownership
// of the item, so the pointer must not be used after the item is removed.
host::MenuItem* XMacMenu::GetNSMenuItem(int32_t index) const {
  return ValidIndex(index) ? itsMenu->ItemAt(index - 1) : nullptr;
}

bool XMacMenu::IsSeparator(int32_t index) const {
  host::MenuItem* item = GetNSMenuItem(index);
  return item != nullptr && item->IsSeparator();
}

bool XMacMenu::HasSubmenu(int32_t index) const {
  host::MenuItem* item = GetNSMenuItem(index);
  return item != nullptr && item->GetSubmenu() != nullptr;
}

host::MenuPtr XMacMenu::GetSubmenu(int32_t index) const {
  host::MenuItem* item = GetNSMenuItem(index);
  return item != nullptr ? item->GetSubmenu() : nullptr;
}

void XMacMenu::GetItemTitle(int32_t index, xCFStringHandler* title) const {
  if (title == nullptr) return;
  title->Clear();
  if (host::MenuItem* item = GetNSMenuItem(index)) {
    if (!item->GetTitle().empty()) SetFromUTF8(title, item->GetTitle());
  }
}

void XMacMenu::SetItemTitle(int32_t index, const xCFStringHandler* title) {
  host::MenuItem* item = GetNSMenuItem(index);
  if (item == nullptr) return;
  if (title == nullptr || title->IsEmpty()) {
    if (!item->GetTitle().empty()) item->SetTitle(std::string());
    return;
  }
  std::string text = ToUTF8(title);
  // A title that is already right is not written again.
  if (item->GetTitle() != text) item->SetTitle(text);
}

void XMacMenu::GetCommandTitle(int32_t command, xCFStringHandler* title) const {
  GetItemTitle(IndexOfCommand(command), title);
}

void XMacMenu::SetCommandTitle(int32_t command, const xCFStringHandler* title) {
  SetItemTitle(IndexOfCommand(command), title);
}

// Compares whole titles exactly. Untitled items are passed over, so an empty text finds nothing
// and gives 0.
int32_t XMacMenu::IndexOfTitle(const xCFStringHandler* title) const {
  if (title == nullptr || itsMenu == nullptr) return 0;
  const std::string text = ToUTF8(title);
  for (int32_t i = 1; i <= CountItems(); ++i) {
    const std::string& t = itsMenu->ItemAt(i - 1)->GetTitle();
    if (!t.empty() && t == text) return i;
  }
  return 0;
}

bool XMacMenu::GetKeyEquivalent(int32_t command, char16_t* character) const {
  host::MenuItem* item = GetNSMenuItemOfCommand(command);
  if (item == nullptr || character == nullptr) return false;
  host::UnicodeString key = host::UnicodeString::FromUTF8(item->GetKeyEquivalent());
  // The answer has room for one UTF-16 unit, so a missing key and one that needs a surrogate pair
  // both give false, with *character unchanged.
  if (key.Length() != 1) return false;
  *character = key.At(0);
  return true;
}

void XMacMenu::SetCommandKeyEquivalent(int32_t command, char16_t character) {
  host::MenuItem* item = GetNSMenuItemOfCommand(command);
  if (item == nullptr) return;
  // Character 0 takes the key away; the modifier mask stays as it is.
  if (character == 0) {
    item->SetKeyEquivalent(std::string());
    return;
  }
  host::UnicodeString key = host::UnicodeString::FromUnit(character).ChangeCase(false);
  item->SetKeyEquivalent(key.ToUTF8());
}

// Bits 1, 2 and 4 add Shift, Option and Control, while bit 8 takes Command away. Flags 0 therefore
// mean Command alone, and 9 means Shift alone.
void XMacMenu::SetCommandKeyModifiers(int32_t command, int32_t flags) {
  host::MenuItem* item = GetNSMenuItemOfCommand(command);
  if (item == nullptr) return;
  uint32_t mask = 0;
  if (flags & 1) mask |= host::kModifierShift;
  if (flags & 2) mask |= host::kModifierOption;
  if (flags & 4) mask |= host::kModifierControl;
  if (!(flags & 8)) mask |= host::kModifierCommand;
  item->SetKeyMask(mask);
}

void XMacMenu::SetItemIndentation(int32_t index, int32_t level) {
  if (host::MenuItem* item = GetNSMenuItem(index)) item->SetIndentation(level);
}

void XMacMenu::SetCommandIndentation(int32_t command, int32_t level) {
  SetItemIndentation(IndexOfCommand(command), level);
}

bool XMacMenu::IsCommandChecked(int32_t command) const { return IsItemChecked(IndexOfCommand(command)); }

bool XMacMenu::IsItemChecked(int32_t index) const {
  host::MenuItem* item = GetNSMenuItem(index);
  return item != nullptr && item->GetState() != 0;
}

// Finds the n-th checked item, with any n below 2 taken as 1. If items 2 and 5 are checked, n = 2
// gives 5 and n = 3 gives 0.
int32_t XMacMenu::FindCheckedItem(int32_t n) const {
  if (n < 2) n = 1;
  int32_t seen = 0;
  for (int32_t i = 1; i <= CountItems(); ++i) {
    if (IsItemChecked(i) && ++seen == n) return i;
  }
  return 0;
}

void XMacMenu::SetCommandChecked(int32_t command, bool on) { SetItemChecked(IndexOfCommand(command), on); }

void XMacMenu::SetItemChecked(int32_t index, bool on) {
  if (host::MenuItem* item = GetNSMenuItem(index)) item->SetState(on ? 1 : 0);
}

void XMacMenu::UncheckAll() {
  for (int32_t i = 1; i <= CountItems(); ++i) {
    host::MenuItem* item = itsMenu->ItemAt(i - 1);
    // Items that open a submenu keep their state.
    if (!item->GetSubmenu()) item->SetState(0);
  }
}

// ---------------------------------------------------------------------------
// Pictures

void XMacMenu::ShowApplicationImage(int32_t index, int32_t imageId, int32_t kind) {
  if (host::MenuItem* item = GetNSMenuItem(index)) item->SetImage(VariantImage(imageId, kind));
}

void XMacMenu::SetCommandMark(int32_t command, int32_t style) { SetItemMark(IndexOfCommand(command), style); }

void XMacMenu::SetItemMark(int32_t index, int32_t style) {
  host::MenuItem* item = GetNSMenuItem(index);
  if (item == nullptr) return;
  // Styles 0 to 4 pick consecutive images from kMenuMarkImageBase on, and 3 and 4 also check the
  // item. Any other style removes both the picture and the check.
  if (style >= 0 && style <= 4) {
    item->SetImage(VariantImage(kMenuMarkImageBase + style, XCGNSImage::kBestKind));
    item->SetState(style >= 3 ? 1 : 0);
  } else {
    item->SetImage(host::Image());
    item->SetState(0);
  }
}

void XMacMenu::SetCommandImage(int32_t command, const CFileSystemObject* file) {
  SetItemImage(IndexOfCommand(command), file);
}

void XMacMenu::SetItemImage(int32_t index, const CFileSystemObject* file) {
  host::MenuItem* item = GetNSMenuItem(index);
  if (item == nullptr) return;
  item->SetImage(host::Image());
  if (file != nullptr && file->Exists()) {
    host::Image icon;
    file->GetIcon(&icon);
    item->SetImage(icon);
  } else {
    SetItemImageId(index, kMissingFileImage);
  }
}

void XMacMenu::SetAlternateCommands(int32_t commandA, int32_t commandB) {
  const int32_t a = IndexOfCommand(commandA);
  const int32_t b = IndexOfCommand(commandB);
  // An alternate has to directly follow the item it replaces, so commands that are absent or not
  // neighbours change nothing. With the items at 4 and 3, number 4 becomes the alternate whichever
  // command was named first.
  if (a == 0 || b == 0 || std::abs(a - b) != 1) return;
  if (host::MenuItem* later = GetNSMenuItem(std::max(a, b))) later->SetAlternate(true);
}

void XMacMenu::SetControlSize(int16_t size) { itsControlSize = size; }

double XMacMenu::CellFontSize() const {
  // The system font's size for regular controls, the small one for the rest.
  return itsControlSize == 0 ? 13.0 : 11.0;
}

// Gives 0 by 0 without a menu or items. Either result pointer may be null.
void XMacMenu::MakePopUpButtonCell(int32_t* width, int32_t* height) const {
  int32_t w = 0, h = 0;
  if (itsMenu != nullptr && CountItems() > 0) {
    // The cell of a pop-up button: the widest title in the cell's font,
    // the check column before it and the arrows after it, one line high.
    host::Font font = host::Font::System(CellFontSize());
    double widest = 0, lineHeight = 0;
    for (int32_t i = 1; i <= CountItems(); ++i) {
      host::MenuItem* item = itsMenu->ItemAt(i - 1);
      // Separators and untitled items do not count towards the width; if there are no others, the
      // cell is only as wide as the check column and arrows.
      if (item->IsSeparator() || item->GetTitle().empty()) continue;
      host::TextMetrics metrics;
      if (host::MeasureText(host::UnicodeString::FromUTF8(item->GetTitle()), font, 0, 0, 1, &metrics)) {
        widest = std::max(widest, metrics.width);
        lineHeight = std::max(lineHeight, metrics.height);
      }
    }
    const double kLeading = 11, kArrows = 31;
    // For a widest title of 80.4 and a line height of 16, a regular control has a cell of 81 + 11
    // + 31 = 123 by 26; the width handed out is 123 - 20 = 103. A smaller control with the same
    // measurements gives 98 by 22.
    const double cellWidth = std::ceil(widest) + kLeading + kArrows;
    const double cellHeight = std::max(std::ceil(lineHeight) + 6, itsControlSize == 0 ? 26.0 : 22.0);
    w = int32_t(cellWidth - (itsControlSize == 0 ? 20 : 25));
    h = int32_t(cellHeight);
  }
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

int32_t XMacMenu::TrackPopUp(bool markChecked, NativeViewBridge* view, bool pullsDown, const double frame[4]) {
  // Opens with the first checked item selected, or with none when markChecked is false or nothing
  // is checked.
  return TrackPopUpSelecting(markChecked ? FindCheckedItem(1) : 0, view, pullsDown, frame);
}

int32_t XMacMenu::TrackPopUpSelecting(int32_t checked, NativeViewBridge* view, bool pullsDown,
                                      const double frame[4]) {
  if (itsMenu == nullptr || view == nullptr || frame == nullptr) return 0;
  host::PopUpRequest request;
  request.menu = itsMenu.get();
  request.view = view->GetHostView();
  request.frame = host::Rect{frame[0], frame[1], frame[2], frame[3]};
  // The platform counts from 0 and takes -1 for no selection; an index outside the menu becomes -1
  // as well.
  request.selected = checked > 0 && checked <= CountItems() ? checked - 1 : -1;
  request.pullsDown = pullsDown;
  request.fontSize = CellFontSize();
  host::Platform* platform = host::GetPlatform();
  // Has to come before the busy flag is set, since this return does not restore it.
  if (platform == nullptr) return 0;
  // Timers that skip while the application is busy stay quiet while the
  // menu is up.
  const bool wasBusy = gApplication != nullptr && gApplication->IsBusy();
  if (gApplication != nullptr) gApplication->SetBusy(true);
  int32_t chosen = -1;
  try {
    chosen = platform->PopUpMenu(request);
  } catch (...) {
    // The former value is put back, not simply false, so a caller that was already busy stays so.
    // An exception must not leave the application marked busy either.
    if (gApplication != nullptr) gApplication->SetBusy(wasBusy);
    throw;
  }
  if (gApplication != nullptr) gApplication->SetBusy(wasBusy);
  // The count is taken afresh after the menu closes, so a choice beyond the present items gives 0,
  // as does a dismissed menu.
  return chosen >= 0 && chosen < CountItems() ? chosen + 1 : 0;
}

void XMacMenu::SetCommandImageId(int32_t command, int32_t imageId) {
  SetItemImageId(IndexOfCommand(command), imageId);
}

// Shows the image and stores its id in the record, from where SetCurrentItem can draw it again in
// another variant. An id of 0 removes the picture.
void XMacMenu::SetItemImageId(int32_t index, int32_t imageId) {
  host::MenuItem* item = GetNSMenuItem(index);
  if (item == nullptr) return;
  item->SetImage(host::Image());
  if (imageId != 0) item->SetImage(VariantImage(imageId, XCGNSImage::kBestKind));
  if (XMacMenuItem* record = GetItemRecord(index)) record->SetImageId(imageId);
  // Switches on the picture changes in SetCurrentItem, which does nothing until an image id has
  // been set this way.
  itsCurrentItemMarking = 1;
  // No real index equals -1, so the next SetCurrentItem is not skipped as a repeat.
  itsCurrentItem = -1;
}

int32_t XMacMenu::GetItemImageId(int32_t index) const {
  XMacMenuItem* record = GetItemRecord(index);
  return record != nullptr ? record->GetImageId() : 0;
}

host::Image XMacMenu::GetItemImage(int32_t index) const {
  host::MenuItem* item = GetNSMenuItem(index);
  return item != nullptr ? item->GetImage() : host::Image();
}

void XMacMenu::SetCurrentItem(int32_t index) {
  // Repeated calls for the same item return here, so pictures are set again only when the item
  // changes or itsCurrentItem was reset to -1.
  if (itsCurrentItemMarking == 0 || index == itsCurrentItem) return;
  itsCurrentItem = index;
  const int32_t kind = index != 0 ? XCGNSImage::kDarkNormalKind : XCGNSImage::kLightNormalKind;
  for (int32_t i = 1; i <= itsItems->GetCount(); ++i) {
    const int32_t id = itsItems->GetItem(i)->GetImageId();
    if (id != 0) ShowApplicationImage(i, id, kind);
  }
}
