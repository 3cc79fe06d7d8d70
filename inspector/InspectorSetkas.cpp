// The inspector's setka copies: the current one, collecting the setka tabs
// into it, the list's row geometry, renaming, adding, removing, expanding,
// reordering, the steps field and when the setka area and list show.
#include <algorithm>

#include "colour/SwatchWidgets.h"
#include "document/Doc.h"
#include "elements/Element.h"
#include "elements/Setka.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "framework/Bureaucrat.h"
#include "inspector/ElemDialoging.h"
#include "inspector/InspectorCommands.h"
#include "inspector/LiveText.h"
#include "inspector/SetkaList.h"
#include "inspector/SetkaTabs.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/DecorativePanes.h"
#include "widgets/ScrollPane.h"

namespace {

// The base of a new setka's name (2302/1) and the word separator (3002/5).
constexpr int32_t kSetkaNameTexts = 2302;
constexpr int32_t kSetkaNameBase = 1;

}  // namespace

// Choosing the setka that is already current returns at once, without collecting. Removing and
// expanding pass collect as false, because the old setka is about to be deleted.
void XElemDialoging::SetCurrentSetka(GSetka* setka, bool collect) {
  if (setka == itsCurrentSetka) return;
  // This must run before the switch: ApplySetkaValues writes into whatever itsCurrentSetka points
  // to, so later the old setka's edits would land in the new one.
  if (itsCurrentSetka != nullptr && collect) ApplySetkaValues();
  GSetka* old = itsCurrentSetka;
  itsCurrentSetka = setka;
  if (itsSetkaList != nullptr) {
    itsSetkaList->InvalidateRow(old);
    itsSetkaList->InvalidateRow(setka);
    if (setka != nullptr) itsSetkaList->CurrentSetkaChanged();
  }
  ShowCurrentSetka();
  ShowSetkaTabs();
}

// Returns true when a tab or the steps field changed the current setka. Every existing tab is
// asked, whatever the earlier ones reported, because |= does not short-circuit.
bool XElemDialoging::ApplySetkaValues() {
  GSetka* setka = itsCurrentSetka;
  if (setka == nullptr) return false;
  bool changed = false;
  for (XSeTab* tab : {static_cast<XSeTab*>(itsSetkaGeneralTab), static_cast<XSeTab*>(itsSetkaGlobCoordTab),
                      static_cast<XSeTab*>(itsSetkaSpecialTab), static_cast<XSeTab*>(itsSetkaPathTab)})
    if (tab != nullptr) changed |= tab->CollectIntoSetka(setka);
  if (itsStepsField == nullptr) return changed;
  bool parsed = false;
  const double value = itsStepsField->GetValue(&parsed);
  // Num is one less than the steps shown: an entry of 5 stores 4, and 1 stores 0. The cast drops a
  // fraction, so 5.7 also stores 4. An unparsed entry or one below 1 leaves Num alone.
  const int32_t steps = static_cast<int32_t>(value);
  if (!parsed || steps < 1 || steps == setka->Num + 1) return changed;
  setka->Num = steps - 1;
  return true;
}

void XElemDialoging::ShowCurrentSetka() {
  GSetka* shown = itsSetkaList != nullptr ? itsCurrentSetka : nullptr;
  for (XSeTab* tab : {static_cast<XSeTab*>(itsSetkaGeneralTab), static_cast<XSeTab*>(itsSetkaGlobCoordTab),
                      static_cast<XSeTab*>(itsSetkaSpecialTab), static_cast<XSeTab*>(itsSetkaPathTab)})
    if (tab != nullptr) tab->ShowSetkaValues(shown);
  UpdateSetkaLayout();
}

// Indexes start at 1 and the last setka is on top, so the row is n - index: of 3 setkas, index 3
// is in row 0 and index 1 in row 2. A null or unlisted setka gets the position just below the last
// row.
int32_t XElemDialoging::GetSetkaRowTop(const GSetka* setka) const {
  const int32_t n = itsSetkas != nullptr ? itsSetkas->GetCount() : 0;
  if (n == 0) return 0;
  if (setka == nullptr) return n * kSetkaRowHeight;
  const int32_t index = itsSetkas->GetIndexOf(setka);
  if (index <= 0) return n * kSetkaRowHeight;
  return (n - index) * kSetkaRowHeight;
}

GSetka* XElemDialoging::GetSetkaAt(int32_t y) const {
  const int32_t n = itsSetkas != nullptr ? itsSetkas->GetCount() : 0;
  // This test has to precede the division, which rounds towards zero and would put a small
  // negative y into row 0. For valid rows the method reverses GetSetkaRowTop: of 3 setkas, row 0
  // is item 3.
  if (y < 0) return nullptr;
  const int32_t row = y / kSetkaRowHeight;
  return row < n ? itsSetkas->GetItem(n - row) : nullptr;
}

void XElemDialoging::DrawSetkaRows(int32_t first, int32_t last, host::GraphicsContext* context,
                                   const ListColorTable* colours, const ThemeColorTable* table) {
  const int32_t n = itsSetkas != nullptr ? itsSetkas->GetCount() : 0;
  if ((first <= 0 && last <= 0) || itsSetkaList == nullptr || n == 0 || context == nullptr) return;
  // A last row of 0 or less, or past the end, means the bottom row. With 4 setkas, first 2 and
  // last 0 draw rows 2 to 4, which are items 3, 2 and 1.
  if (last <= 0 || last > n) last = n;
  first = std::max(first, 1);
  // Rows are counted from 1 at the top; the top row is the last setka.
  for (int32_t row = first; row <= last; ++row)
    itsSetkaList->DrawRow(itsSetkas->GetItem(n - row + 1), false, context, colours, table);
}

// Starts renaming if the point lies where the name field would be: v picks the row, then h and the
// offset within the row must fall inside the field's area. The list has one name field, moved to
// the row, and itsRenamedSetka keeps whose name it edits.
bool XElemDialoging::BeginSetkaRename(int32_t v, int32_t h) {
  const int32_t n = itsSetkas != nullptr ? itsSetkas->GetCount() : 0;
  if (itsSetkaList == nullptr || n == 0 || v < 0) return false;
  const int32_t row = v / kSetkaRowHeight;
  if (row >= n) return false;
  const int32_t cs = itsControlSize;
  const int32_t w = itsSetkaList->GetContentWidth();
  const int32_t gap = GetSmallGapH(cs);
  // These limits match the field's placement below. With a gap of 8 and a width of 200, h from 14
  // to 186 is accepted, and the field starts at 13 and is 200 - 16 - 10 = 174 wide.
  if (!(h > gap + 5 && h < w - gap - 5)) return false;
  const int32_t fieldHeight = GetEditTextHeight(cs);
  const int32_t bandTop = kSetkaRowHeight / 2 + GetIconButtonOffset(cs) - fieldHeight / 2;
  const int32_t inRow = v - row * kSetkaRowHeight;
  if (inRow < bandTop || inRow >= bandTop + fieldHeight) return false;
  GSetka* setka = itsSetkas->GetItem(n - row);
  XDialogTextWButton* field = itsSetkaList->GetNameField();
  field->Hide();
  field->SetTotalWidth(w - 2 * gap - 10, false);
  field->MoveTo(gap + 5, row * kSetkaRowHeight + bandTop, false);
  xCFStringHandler name;
  setka->GetName(&name);
  field->SetText(&name);
  field->Show();
  if (gCommandTarget != field) field->BecomeTarget();
  itsRenamedSetka = setka;
  return true;
}

void XElemDialoging::RenameSetka() {
  // Both kSetkaRenameDone and EndSetkaRename lead here, so a call without an open renaming must do
  // nothing.
  if (itsSetkaList == nullptr || itsRenamedSetka == nullptr) return;
  GSetka* setka = itsRenamedSetka;
  XDialogTextWButton* field = itsSetkaList->GetNameField();
  xCFStringHandler text, old;
  field->GetText(&text);
  setka->GetName(&old);
  bool changed = false;
  if (text.IsEmpty()) {
    // An empty name is refused: the old one returns.
    field->SetText(&old);
  } else if (!text.IsEqualTo(&old)) {
    setka->SetName(&text);
    changed = true;
  }
  itsRenamedSetka = nullptr;
  field->Hide();
  itsSetkaList->InvalidateRow(setka);
  if (changed) ApplyChanges(kInspectorApply);
}

void XElemDialoging::EndSetkaRename() {
  if (itsSetkaList == nullptr) return;
  XDialogTextWButton* field = itsSetkaList->GetNameField();
  if (field != nullptr && gCommandTarget == field) BecomeTarget();
  // A field that gave up the target without its command still ends here.
  if (itsRenamedSetka != nullptr) RenameSetka();
}

bool XElemDialoging::UpdateSetkaListSize() {
  if (itsSetkaList == nullptr) return false;
  const int32_t n = itsSetkas != nullptr ? itsSetkas->GetCount() : 0;
  const IntRect bounds = itsSetkaList->GetBounds();
  const int32_t width = itsSetkaList->GetContentWidth();
  if (bounds.bottom - bounds.top == n * kSetkaRowHeight && bounds.right - bounds.left == width) return false;
  itsSetkaList->SetBounds(IntRect{0, 0, n * kSetkaRowHeight, width});
  return true;
}

void XElemDialoging::MakeNewSetkaName(xCFStringHandler* out) const {
  if (out == nullptr) return;
  LookUpResString(kSetkaNameTexts, kSetkaNameBase, out);
  out->AppendSpace();
  // The number is the present count plus one, so the name has to be made before the new setka is
  // appended: with 2 setkas the next is numbered 3.
  out->AppendNumber(0, false, (itsSetkas != nullptr ? itsSetkas->GetCount() : 0) + 1);
}

// Previous and next follow the array, which runs opposite to the list: the previous setka is the
// row below. The first setka has no previous one and gives null.
GSetka* XElemDialoging::GetPreviousSetka(const GSetka* setka) const {
  const int32_t i = setka != nullptr && itsSetkas != nullptr ? itsSetkas->GetIndexOf(setka) : 0;
  return i > 1 ? itsSetkas->GetItem(i - 1) : nullptr;
}

GSetka* XElemDialoging::GetNextSetka(const GSetka* setka) const {
  const int32_t i = setka != nullptr && itsSetkas != nullptr ? itsSetkas->GetIndexOf(setka) : 0;
  return i > 0 && i < itsSetkas->GetCount() ? itsSetkas->GetItem(i + 1) : nullptr;
}

void XElemDialoging::MoveSetkaBefore(GSetka* setka, GSetka* other) {
  if (other == nullptr || itsSetkas == nullptr || itsSetkas->GetCount() == 0) return;
  itsSetkas->MoveItemBefore(setka, other);
}

void XElemDialoging::MoveSetkaAfter(GSetka* setka, GSetka* other) {
  // kAddSetka relies on the null test: if no setka was current, the appended one simply stays
  // last.
  if (other == nullptr || itsSetkas == nullptr || itsSetkas->GetCount() == 0) return;
  itsSetkas->MoveItemAfter(setka, other);
}

bool XElemDialoging::HasSetka(const GSetka* setka) const {
  return setka != nullptr && itsSetkas != nullptr && itsSetkas->GetIndexOf(setka) > 0;
}

bool XElemDialoging::CanTakeSetkas() const {
  const XElement* w = itsWorkingCopy;
  if (w == nullptr) return false;
  return !w->IsContainer() || w->IsGroup() || w->IsImageGroup() || w->IsImageMerge();
}

void XElemDialoging::UpdateSetkaLayout() {
  if (itsSetkaList == nullptr) return;
  const int32_t n = itsSetkas != nullptr ? itsSetkas->GetCount() : 0;
  // With auto-hide on, no setkas hide the area and the list, one shows the area alone, and two or
  // more show both. With auto-hide off both show, even with no setkas.
  if (itsAutoHideSetkaList != 0 && n <= 1) {
    itsSetkaListBox->SetEnabled(false);
    HideSetkaList();
    if (n == 1)
      ShowSetkaArea();
    else
      HideSetkaArea();
  } else {
    ShowSetkaArea();
    ShowSetkaList();
    itsSetkaListBox->SetEnabled(true);
  }
  UpdateSetkaControls();
}

void XElemDialoging::UpdateSetkaControls() {
  if (itsStepsField == nullptr) return;
  if (itsSetkaList != nullptr && itsCurrentSetka != nullptr) {
    itsStepsField->SetValue(true, itsCurrentSetka->Num + 1);
    itsStepsField->SetEnabled(true);
  } else {
    itsStepsField->SetValue(true, 1);
    itsStepsField->SetEnabled(false);
  }
  XElement* w = itsWorkingCopy;
  if (w == nullptr) {
    itsStepsIcon->SetEnabled(false);
    itsSetkaSeparator->SetEnabled(false);
    itsSetkaList->SetLocked(false);
    itsStepsField->SetDrawsEnabled(0);
    for (XIconTextButton* b : {itsAddSetkaButton, itsRemoveSetkaButton, itsExpandSetkaButton}) b->SetEnabled(false);
    return;
  }
  // This comes after the steps field was set from the current setka, so the lock disables it again
  // while its value stays visible.
  if (w->IsEditLocked()) {
    itsStepsIcon->SetEnabled(false);
    itsSetkaSeparator->SetEnabled(false);
    itsStepsField->SetEnabled(false);
    itsSetkaList->SetLocked(true);
    itsStepsField->SetDrawsEnabled(1);
    for (XIconTextButton* b : {itsAddSetkaButton, itsRemoveSetkaButton, itsExpandSetkaButton}) b->SetEnabled(false);
    return;
  }
  const bool can = CanTakeSetkas();
  const bool current = itsCurrentSetka != nullptr;
  itsAddSetkaButton->SetEnabled(can);
  // Removing and expanding need only a current setka, so an element whose kind takes no new setkas
  // can still lose those it has.
  itsRemoveSetkaButton->SetEnabled(current);
  itsExpandSetkaButton->SetEnabled(current);
  itsStepsIcon->SetEnabled(can || current);
  itsSetkaSeparator->SetEnabled(can || current);
  itsSetkaList->SetLocked(false);
  itsStepsField->SetDrawsEnabled(0);
}

bool XElemDialoging::DoSetkaCommand(CommandNumber command) {
  using namespace inspector_commands;
  // At most one setka left: the one left becomes current.
  auto afterRemoval = [&] {
    UpdateSetkaListSize();
    if (itsSetkaList != nullptr) itsSetkaList->Refresh();
    // SetCurrentSetka(nullptr) did its layout while the removed setka was still counted, so going
    // from 2 to 1 or from 1 to 0 needs another one. With two or more left, no setka is made
    // current here.
    if (itsSetkas->GetCount() <= 1) {
      if (itsSetkas->GetCount() == 1) SetCurrentSetka(itsSetkas->GetItem(1), true);
      UpdateSetkaLayout();
    }
  };
  switch (command) {
    case kAddSetka: {
      if (itsWorkingCopy == nullptr || !CanTakeSetkas() || itsWorkingCopy->IsEditLocked()) return true;
      EndSetkaRename();
      GSetka* previous = itsCurrentSetka;
      // The edits of the previous setka are collected now; by the later switch to the new setka
      // there is no current one left to collect into.
      SetCurrentSetka(nullptr, true);
      auto* made = new GSetka(itsWorkingCopy);
      xCFStringHandler name;
      MakeNewSetkaName(&name);
      made->SetName(&name);
      itsSetkas->Append(made);
      MoveSetkaAfter(made, previous);
      UpdateSetkaListSize();
      if (itsSetkaList != nullptr) itsSetkaList->Refresh();
      SetCurrentSetka(made, true);
      ApplyChanges(kInspectorApply);
      return true;
    }
    case kRemoveSetka: {
      GSetka* setka = itsCurrentSetka;
      if (setka == nullptr) return true;
      // The name field may be editing this very setka. Ending the renaming first keeps
      // itsRenamedSetka from pointing at it after the delete.
      EndSetkaRename();
      SetCurrentSetka(nullptr, false);
      itsSetkas->RemoveAt(itsSetkas->GetIndexOf(setka));
      delete setka;
      afterRemoval();
      ApplyChanges(kInspectorApply);
      return true;
    }
    case kExpandSetka: {
      GSetka* setka = itsCurrentSetka;
      if (setka == nullptr) return true;
      EndSetkaRename();
      SetCurrentSetka(nullptr, false);
      // The expansion below copies itsInspectedElement, not the working copy, so the changes are
      // applied before it.
      ApplyChanges(kInspectorApply);
      const int32_t index = itsSetkas->GetIndexOf(setka);
      auto* doc = dynamic_cast<XDoc*>(GetInspectedDocument());
      if (doc != nullptr && itsInspectedElement != nullptr) doc->CopyElementToLayer(itsInspectedElement, index);
      // The expansion may have ended the inspection.
      if (itsSetkas->GetIndexOf(setka) > 0) {
        itsSetkas->RemoveAt(itsSetkas->GetIndexOf(setka));
        delete setka;
      }
      afterRemoval();
      // The expansion recorded its own undo entry.
      SetUndoRecording(0);
      ApplyChanges(kInspectorApply);
      SetUndoRecording(1);
      return true;
    }
    case kSetkaRenameDone: RenameSetka(); return true;
    case kToggleSetkaListHiding:
      itsAutoHideSetkaList = itsAutoHideSetkaList != 0 ? 0 : 1;
      UpdateSetkaLayout();
      return true;
    case kSetkaSteps: {
      bool parsed = false;
      const double value = itsStepsField != nullptr ? itsStepsField->GetValue(&parsed) : 0;
      if (parsed && value >= 1) {
        // The tabs take the count in the form of Num, so 5 entered steps are passed as 4. An entry
        // below 1 leaves the tabs alone, but the changes are still applied.
        const int32_t repeat = static_cast<int32_t>(value) - 1;
        itsSetkaGeneralTab->SetStepCount(repeat);
        itsSetkaGlobCoordTab->SetStepCount(repeat);
        itsSetkaSpecialTab->SetStepCount(repeat);
      }
      ApplyChanges(kInspectorApply);
      return true;
    }
    default: return false;
  }
}
