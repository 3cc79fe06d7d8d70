/*
 * Wraps one menu object for the chain of command and adds rules for check marks and preselection.
 * PopUp lets the supervisor update the items, picks the item to preselect, runs the tracking,
 * applies the check to the chosen item and answers its command. CheckCommand and CheckItem both
 * end in SetItemChecked, where the shows-checks flag has the last word. Many of the other calls
 * only test for the menu object and pass the request on.
 */
#include "framework/PopupMenu.h"

#include <algorithm>

#include "foundation/Errors.h"
#include "foundation/StringHandler.h"
#include "framework/MacMenu.h"

SPIRELLE_REGISTER_CLASS(CPopupMenu, CBureaucrat)

CPopupMenu::CPopupMenu(int16_t menuId, CBureaucrat* supervisor, bool multiCheck)
    : CBureaucrat(supervisor), itsMultiCheck(multiCheck) {
  itsMenu = new XMacMenu(menuId, true);
  // A wrapper without a platform menu counts as failure. It has to be deleted here, because the
  // destructor does not run for an object whose constructor throws.
  if (itsMenu->GetNSMenu() == nullptr) {
    delete itsMenu;
    itsMenu = nullptr;
  }
  ThrowIfNull(itsMenu);
  itsMenu->SetUpdateMode(0);
  itsMenu->SetUncheckOnUpdate(false);
}

CPopupMenu::~CPopupMenu() {
  if (itsMenu != nullptr) {
    // Gives up this object's use of the menu and deletes it only when no use is left: a count of 2
    // drops to 1 and the menu stays, a count of 1 drops to 0 and it goes.
    itsMenu->SetUseCount(int16_t(itsMenu->GetUseCount() - 1));
    if (itsMenu->GetUseCount() < 1) delete itsMenu;
    itsMenu = nullptr;
  }
}

int32_t CPopupMenu::PopUp(NativeViewBridge* view, const double frame[4], int32_t selectionMode, bool pullDown,
                          CPane* updateContext) {
  if (itsMenu == nullptr || view == nullptr || frame == nullptr) return 0;
  if (itsPrepareBeforePopUp) itsMenu->BeginMenuUpdate();
  if (itsSupervisor != nullptr) {
    try {
      itsSupervisor->UpdateMenu(itsMenu, updateContext);
    } catch (...) {
      // The menu still pops up.
    }
  }
  // Later tests override earlier ones, so their order matters. With item 3 as the checked one,
  // mode 1 gives 3, mode 0 gives 1 and mode -1 gives 0; the no-preselection flag comes last and
  // gives 0 in every mode.
  int32_t preselected = itsMenu->FindCheckedItem(1);
  if (preselected == 0) preselected = itsMenu->CountItems() > 0 ? 1 : 0;
  if (selectionMode == 0) preselected = 1;
  if (selectionMode == -1) preselected = 0;
  if (itsNoPreselection) preselected = 0;

  const int32_t chosen = itsMenu->TrackPopUpSelecting(preselected, view, pullDown, frame);
  // Dismissed: the checks stay as the supervisor's update left them.
  if (chosen == 0) return 0;
  CheckItem(chosen, 1);
  // Mode 1 toggles in a multiple-check menu, so with checks shown the second call undoes the first
  // and the item ends as it began. In a radio menu the repeat changes nothing, and the chosen item
  // stays checked.
  if (!itsCheckChosen) CheckItem(chosen, 1);
  return itsMenu->CommandAt(chosen);
}

void CPopupMenu::MeasurePopUp(int32_t* width, int32_t* height) const {
  if (itsMenu != nullptr) {
    itsMenu->MakePopUpButtonCell(width, height);
    return;
  }
  if (width != nullptr) *width = 0;
  if (height != nullptr) *height = 0;
}

int32_t CPopupMenu::CountItems() const { return itsMenu != nullptr ? itsMenu->CountItems() : 0; }

void CPopupMenu::GetItemTitle(int32_t index, xCFStringHandler* title) const {
  if (title == nullptr) return;
  title->Clear();
  if (itsMenu != nullptr) itsMenu->GetItemTitle(index, title);
}

int32_t CPopupMenu::GetItemCommand(int32_t index) const { return itsMenu != nullptr ? itsMenu->CommandAt(index) : 0; }

int32_t CPopupMenu::GetFirstCheckedItem(int32_t n) const {
  return itsMenu != nullptr ? itsMenu->FindCheckedItem(n) : 0;
}

bool CPopupMenu::IsItemChecked(int32_t index) const { return itsMenu != nullptr && itsMenu->IsItemChecked(index); }

bool CPopupMenu::IsCommandChecked(int32_t command) const {
  return itsMenu != nullptr && itsMenu->IsCommandChecked(command);
}

// Marks already in the menu stay; the flag is read only when SetItemChecked next runs. The old
// value is answered so that a caller can put it back.
bool CPopupMenu::SetShowsChecks(bool shows) {
  bool old = itsShowsChecks;
  itsShowsChecks = shows;
  return old;
}

// Changes no marks: several checked items stay checked after a switch to radio style, until later
// calls change them.
bool CPopupMenu::SetMultiCheck(bool multi) {
  bool old = itsMultiCheck;
  itsMultiCheck = multi;
  return old;
}

bool CPopupMenu::SetPopUpFlag(bool checkChosen) {
  bool old = itsCheckChosen;
  itsCheckChosen = checkChosen;
  return old;
}

void CPopupMenu::SetControlSize(int16_t size) {
  if (itsMenu != nullptr) itsMenu->SetControlSize(size);
}

int32_t CPopupMenu::FindItemWithTitle(const xCFStringHandler* title) const {
  return itsMenu != nullptr ? itsMenu->IndexOfTitle(title) : 0;
}

int32_t CPopupMenu::FindItemByCommand(int32_t command) const {
  return itsMenu != nullptr ? itsMenu->IndexOfCommand(command) : 0;
}

void CPopupMenu::CheckCommand(int32_t command, int32_t mode) {
  if (itsMenu == nullptr) return;
  // Index 0 means that no item has the command, and then nothing changes.
  if (int32_t index = itsMenu->IndexOfCommand(command); index != 0) CheckItem(index, mode);
}

void CPopupMenu::CheckItem(int32_t index, int32_t mode) {
  if (itsMenu == nullptr || index < 1 || index > itsMenu->CountItems()) return;
  if (itsMultiCheck) {
    bool on;
    if (mode == 1)
      on = !itsMenu->IsItemChecked(index);
    else
      on = mode == 0;
    SetItemChecked(index, on);
    return;
  }
  if (mode == 2) {
    SetItemChecked(index, false);
    return;
  }
  // The old check must go before the new one is set. When the item is already the checked one, it
  // is cleared and set again; in the reverse order it would end unchecked.
  if (int32_t current = itsMenu->FindCheckedItem(1); current != 0) SetItemChecked(current, false);
  SetItemChecked(index, true);
}

void CPopupMenu::SetCommandImageId(int32_t command, int32_t imageId) {
  if (itsMenu != nullptr) itsMenu->SetCommandImageId(command, imageId);
}

void CPopupMenu::SetCurrentItem(int32_t index) {
  if (itsMenu != nullptr) itsMenu->SetCurrentItem(index);
}

bool CPopupMenu::HasCurrentItemMarking() const { return itsMenu != nullptr && itsMenu->HasCurrentItemMarking(); }

void CPopupMenu::SetItemEnabled(int32_t index, bool enabled) {
  if (itsMenu == nullptr || index < 1 || index > itsMenu->CountItems()) return;
  if (enabled)
    itsMenu->EnableItem(index);
  else
    itsMenu->DisableItem(index);
}

void CPopupMenu::SetCommandEnabled(int32_t command, bool enabled) {
  if (itsMenu == nullptr) return;
  if (enabled)
    itsMenu->EnableCommand(command);
  else
    itsMenu->DisableCommand(command);
}

void CPopupMenu::SetItemTitleFromResource(int32_t index, int32_t listId, int32_t stringIndex) {
  xCFStringHandler title;
  title.SetEmptyString();
  // Both ids must be non-zero to load a string. Otherwise the item gets an empty title; its old
  // one is not kept.
  if (listId != 0 && stringIndex != 0) title.SetResString(listId, stringIndex);
  SetItemTitle(index, &title);
}

void CPopupMenu::SetItemTitle(int32_t index, const xCFStringHandler* title) {
  if (itsMenu != nullptr && title != nullptr) itsMenu->SetItemTitle(index, title);
}

void CPopupMenu::SetCommandTitleFromResource(int32_t command, int32_t listId, int32_t stringIndex) {
  xCFStringHandler title;
  title.SetEmptyString();
  if (listId != 0 && stringIndex != 0) title.SetResString(listId, stringIndex);
  SetCommandTitle(command, &title);
}

void CPopupMenu::SetCommandTitle(int32_t command, const xCFStringHandler* title) {
  if (itsMenu != nullptr && title != nullptr) itsMenu->SetCommandTitle(command, title);
}

void CPopupMenu::GetCommandTitle(int32_t command, xCFStringHandler* title) const {
  // Without a menu the caller's string keeps its content, whereas GetItemTitle clears it even
  // then.
  if (itsMenu == nullptr || title == nullptr) return;
  title->Clear();
  itsMenu->GetCommandTitle(command, title);
}

void CPopupMenu::ReplaceInItemTitles(const xCFStringHandler* oldText, const xCFStringHandler* newText) {
  if (itsMenu != nullptr) itsMenu->ReplaceInItemTitles(oldText, newText);
}

void CPopupMenu::RemoveItemsFrom(int32_t first, int32_t last) {
  if (itsMenu == nullptr) return;
  const int32_t n = itsMenu->CountItems();
  if (n < 1) return;
  const int32_t start = std::max(first, 1);
  // A last of -1 or beyond the end means the last item. With 5 items, (0, -1) removes 5 down to 1,
  // and (4, 9) removes 5 and 4; a last before first removes nothing.
  const int32_t end = (last != -1 && last <= n) ? last : n;
  if (start > n) return;
  // Goes backwards, since each removal shifts the items after it and would spoil the indices still
  // to come.
  for (int32_t i = end; i >= start; --i) itsMenu->RemoveItem(i, 0);
}

void CPopupMenu::RemoveCommandItem(int32_t command) {
  if (itsMenu != nullptr) itsMenu->RemoveCommand(command, 0);
}

void CPopupMenu::AppendItemFromResource(int32_t command, int32_t listId, int32_t stringIndex, int32_t position,
                                        int32_t flag) {
  if (itsMenu != nullptr) itsMenu->InsertResourceItem(command, listId, stringIndex, position, flag, nullptr);
}

void CPopupMenu::InsertItem(int32_t command, const xCFStringHandler* title, int32_t index, int32_t, void*) {
  if (itsMenu == nullptr) return;
  // The caller's flag and data are ignored; the flag passed on depends on the title alone, and a
  // null title counts as an ordinary item.
  const bool separator = title != nullptr && title->GetCFString().ToUTF8() == "-";
  itsMenu->InsertItem(command, title, index, separator ? 2 : 0, nullptr, nullptr);
}

void CPopupMenu::AppendSeparator(int32_t position) {
  if (itsMenu != nullptr) itsMenu->AppendSeparator(position);
}

void CPopupMenu::UncheckAll() {
  if (itsMenu != nullptr) itsMenu->UncheckAll();
}

void CPopupMenu::SetItemChecked(int32_t index, bool on) {
  // While checks are hidden, a request to check an item clears its mark.
  if (itsMenu != nullptr) itsMenu->SetItemChecked(index, on && itsShowsChecks);
}
