/*
 * Keeps the paints of a swatch owner in two arrays and does the looking up, ordering, naming and
 * renaming on them. Readers go through GetVisibleSwatchList, which picks the full or the filtered
 * array, while new swatches are appended to the full one. The filtered array is a snapshot of
 * copies: after a change of the filter text or of the swatches it shows the new state once
 * RebuildFilteredSwatches has run. A rename starts with itsRenamingSwatch being set and ends in
 * CommitSwatchRename, which checks the name, records the undo step, changes the swatch and then
 * tells the mixers and the owner's hooks.
 */
#include "colour/SwatchList.h"

#include <memory>
#include <string>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/SwatchWidgets.h"
#include "foundation/AppServices.h"
#include "foundation/PtrArray.h"

namespace {

// Resource strings of the swatch list.
constexpr int32_t kSwatchStrings = 2412;
constexpr int32_t kRenameUndoText = 16;
constexpr int32_t kDefaultGradientSwatchName = 17;
constexpr int32_t kNameStrings = 3001;
constexpr int32_t kCopySuffix = 13;
constexpr int32_t kSeparatorStrings = 3002;
constexpr int32_t kWordSeparator = 5;

using SwatchArray = CPtrArray<xGradient_or_xColor>;

SwatchArray* NewSwatchArray() {
  return new SwatchArray(10, true);
}

// The paints go first, while the array can still reach them. Null is accepted, so a list that was
// never made needs no test at the call.
void DeleteSwatchArray(SwatchArray* list) {
  if (list == nullptr) return;
  list->DeleteAll();
  delete list;
}

// text, the word separator and the number.
void AppendNumbered(xCFStringHandler* out, int32_t number) {
  // Adds to what out already holds, so a caller that tries several numbers has to assign the base
  // text again before each one.
  out->AppendResString(kSeparatorStrings, kWordSeparator);
  out->AppendCString(std::to_string(number).c_str());
}

}  // namespace

SPIRELLE_REGISTER_CLASS(XColorsDoc_MixIn)

void InitColorsListOptions(ColorsListOptions* options) {
  if (options == nullptr) return;
  options->ViewType = kSwatchListView;
  options->OpenOnStart = 0;
  options->LastListHeight = 0;
  options->IsCollapsed = 0;
}

XColorsDoc_MixIn::XColorsDoc_MixIn() {
  itsSwatches = NewSwatchArray();
  itsFilteredSwatches = NewSwatchArray();
  InitColorsListOptions(&itsListOptions);
}

XColorsDoc_MixIn::~XColorsDoc_MixIn() {
  // The selected and renaming swatches only point into the two lists, and the widgets belong to
  // the owner, so neither is deleted here.
  delete itsFilterText;
  DeleteSwatchArray(itsSwatches);
  DeleteSwatchArray(itsFilteredSwatches);
}

bool XColorsDoc_MixIn::HasFilter() const {
  // An empty text counts as no filter, so emptying the text brings the full list back just as
  // removing it does.
  return itsFilterText != nullptr && !itsFilterText->IsEmpty();
}

// ---------------------------------------------------------------------------
// Lists

CPtrArray<xGradient_or_xColor>* XColorsDoc_MixIn::GetVisibleSwatchList() const {
  // Decided anew at each call from the filter text alone. When a text has just been set, the
  // answer is whatever the last RebuildFilteredSwatches left in the filtered list.
  return HasFilter() ? itsFilteredSwatches : itsSwatches;
}

int32_t XColorsDoc_MixIn::GetSwatchCount() const {
  const SwatchArray* list = GetVisibleSwatchList();
  return list != nullptr ? list->GetCount() : 0;
}

xGradient_or_xColor* XColorsDoc_MixIn::GetSwatchAt(int32_t index) const {
  const SwatchArray* list = GetVisibleSwatchList();
  return list != nullptr ? list->GetItem(index) : nullptr;
}

bool XColorsDoc_MixIn::ContainsSwatch(const xGradient_or_xColor* paint) const {
  const SwatchArray* list = GetVisibleSwatchList();
  return paint != nullptr && list != nullptr && list->Contains(paint);
}

xGradient_or_xColor* XColorsDoc_MixIn::GetNextSwatch(const xGradient_or_xColor* paint, bool wrap) const {
  const SwatchArray* list = GetVisibleSwatchList();
  if (list == nullptr) return nullptr;
  // wrap counts only without a paint. Walking round the list therefore takes two calls at the end:
  // the last entry answers null, and null with wrap set answers the first entry.
  if (paint == nullptr) return wrap ? list->GetItem(1) : nullptr;
  const int32_t index = list->GetIndexOf(paint);
  // Index 0 means the paint is not in the list. For the last entry this asks for the item at count
  // + 1 and relies on GetItem to answer null there.
  return index > 0 ? list->GetItem(index + 1) : nullptr;
}

xGradient_or_xColor* XColorsDoc_MixIn::GetPreviousSwatch(const xGradient_or_xColor* paint, bool wrap) const {
  const SwatchArray* list = GetVisibleSwatchList();
  if (list == nullptr) return nullptr;
  if (paint == nullptr) return wrap ? list->GetItem(list->GetCount()) : nullptr;
  const int32_t index = list->GetIndexOf(paint);
  // Above 1 rules out both an absent paint (0) and the first entry (1), so item 0 is not asked for
  // here.
  return index > 1 ? list->GetItem(index - 1) : nullptr;
}

void XColorsDoc_MixIn::RebuildFilteredSwatches() {
  // References into the copies that are about to go are dropped with them.
  if (itsFilteredSwatches != nullptr) {
    if (itsFilteredSwatches->Contains(itsSelectedSwatch)) itsSelectedSwatch = nullptr;
    if (itsFilteredSwatches->Contains(itsRenamingSwatch)) itsRenamingSwatch = nullptr;
  }
  DeleteSwatchArray(itsFilteredSwatches);
  // Null until the new array exists: if making it throws, lookups and the destructor find null
  // instead of a deleted array.
  itsFilteredSwatches = nullptr;
  itsFilteredSwatches = NewSwatchArray();
  if (!HasFilter() || itsSwatches == nullptr) return;
  for (int32_t i = 1; i <= itsSwatches->GetCount(); ++i) {
    const xGradient_or_xColor* swatch = itsSwatches->GetItem(i);
    if (swatch == nullptr || !swatch->HasName(itsFilterText)) continue;
    // The unique_ptr owns the copy until Append has returned, so a throwing Append does not leak
    // it. After the release the array is the owner.
    auto copy = std::make_unique<xGradient_or_xColor>(swatch, false);
    itsFilteredSwatches->Append(copy.get());
    copy.release();
  }
}

// ---------------------------------------------------------------------------
// Adding and ordering

void XColorsDoc_MixIn::InsertSwatchAfter(xGradient_or_xColor* paint, const xGradient_or_xColor* position) {
  SwatchArray* list = GetVisibleSwatchList();
  if (list == nullptr || paint == nullptr || !list->Contains(paint)) return;
  if (position == nullptr) {
    list->MoveToFirst(paint);
  } else if (position != paint && list->Contains(position)) {
    // Example: with A B C D, placing D after A gives A D B C. A paint placed after itself stays
    // where it is.
    list->MoveItemAfter(paint, position);
  }
}

void XColorsDoc_MixIn::InsertSwatchBefore(xGradient_or_xColor* paint, const xGradient_or_xColor* position) {
  SwatchArray* list = GetVisibleSwatchList();
  if (list == nullptr || paint == nullptr || !list->Contains(paint)) return;
  if (position == nullptr) {
    list->MoveToLast(paint);
  } else if (position != paint && list->Contains(position)) {
    list->MoveItemBefore(paint, position);
  }
}

xGradient_or_xColor* XColorsDoc_MixIn::AddSwatchCopy(const xGradient_or_xColor* paint,
                                                     const xGradient_or_xColor* position, bool before) {
  if (itsSwatches == nullptr || paint == nullptr) return nullptr;
  xCFStringHandler name;
  // The name is made before the copy joins the list; otherwise the search for a free name could
  // meet the copy itself and number it without need.
  MakeUniqueSwatchName(&name, paint);
  auto copy = std::make_unique<xGradient_or_xColor>(paint, false);
  copy->SetName(&name);
  xGradient_or_xColor* swatch = copy.get();
  itsSwatches->Append(swatch);
  copy.release();
  // Without a position the flag picks the end of the list: before set moves the copy to the last
  // place, before clear to the first.
  if (before)
    InsertSwatchBefore(swatch, position);
  else
    InsertSwatchAfter(swatch, position);
  return swatch;
}

// ---------------------------------------------------------------------------
// Lookups

xGradient_or_xColor* XColorsDoc_MixIn::FindMatchingSwatch(const xGradient_or_xColor* paint) const {
  const SwatchArray* list = GetVisibleSwatchList();
  if (paint == nullptr || list == nullptr) return nullptr;
  // Among equal entries the selected one wins, so looking up the selection's own paint does not
  // jump to an earlier twin. Contains comes first, so the pointer is followed only when it is an
  // entry of the visible list.
  if (itsSelectedSwatch != nullptr && list->Contains(itsSelectedSwatch) &&
      itsSelectedSwatch->IsEqual(paint, true))
    return itsSelectedSwatch;
  return list->FindFirst(
      [&](xGradient_or_xColor* entry) { return entry != nullptr && entry->IsEqual(paint, true); });
}

xGradient_or_xColor* XColorsDoc_MixIn::FindSwatchEqualTo(const xGradient_or_xColor* paint) const {
  const SwatchArray* list = GetVisibleSwatchList();
  if (paint == nullptr || list == nullptr) return nullptr;
  return list->FindFirst(
      [&](xGradient_or_xColor* entry) { return entry != nullptr && entry->IsEqual(paint, false); });
}

xGradient_or_xColor* XColorsDoc_MixIn::FindSwatchByName(const xCFStringHandler* name) const {
  const SwatchArray* list = GetVisibleSwatchList();
  if (name == nullptr || list == nullptr) return nullptr;
  xCFStringHandler entryName;
  return list->FindFirst([&](xGradient_or_xColor* entry) {
    if (entry == nullptr) return false;
    entry->GetName(&entryName);
    // Two empty names match even if their CFStrings do not compare equal, so an empty name finds
    // the first unnamed entry.
    return entryName.GetCFString().Equals(name->GetCFString()) || (entryName.IsEmpty() && name->IsEmpty());
  });
}

xGradient_or_xColor* XColorsDoc_MixIn::FindClosestSwatch(const xColorObj* color) const {
  const SwatchArray* list = GetVisibleSwatchList();
  if (color == nullptr || list == nullptr) return nullptr;
  double L = 0, a = 0, b = 0;
  color->GetLab(&L, &a, &b);
  xGradient_or_xColor* closest = nullptr;
  double closestDistance = 0;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    xGradient_or_xColor* entry = list->GetItem(i);
    double eL, ea, eb;
    if (entry == nullptr || !entry->GetColorLab(&eL, &ea, &eb)) continue;
    // The squared distance orders entries as the distance would, so no root is taken. Example:
    // from (50, 0, 0), the entry (53, 4, 0) gives 9 + 16 = 25 and beats (50, 0, 6) with 36.
    const double d = (eL - L) * (eL - L) + (ea - a) * (ea - a) + (eb - b) * (eb - b);
    // The first entry with a colour is taken whatever its distance, so the starting 0 is never
    // compared. The strict comparison leaves a later tie out.
    if (closest == nullptr || d < closestDistance) {
      closest = entry;
      closestDistance = d;
    }
  }
  return closest;
}

xGradient_or_xColor* XColorsDoc_MixIn::FindFullListSwatch(const xGradient_or_xColor* paint) const {
  if (paint == nullptr || itsSwatches == nullptr) return nullptr;
  if (itsSwatches->Contains(paint)) return const_cast<xGradient_or_xColor*>(paint);
  if (!HasFilter()) return nullptr;
  // A filtered copy is traced back by equality, name included, so this has to run before either of
  // the two is renamed.
  return itsSwatches->FindFirst(
      [&](xGradient_or_xColor* entry) { return entry != nullptr && entry->IsEqual(paint, true); });
}

// ---------------------------------------------------------------------------
// Names

void XColorsDoc_MixIn::GetDefaultSwatchName(xCFStringHandler* out, const xGradient_or_xColor* paint) const {
  if (out == nullptr) return;
  out->Clear();
  if (paint == nullptr) return;
  // The gradient is tested first. A paint with neither gradient nor colour leaves the name empty,
  // and GetSwatchBaseName then answers an empty name too.
  if (paint->itsGradient != nullptr)
    out->AppendResString(kSwatchStrings, kDefaultGradientSwatchName);
  else if (paint->itsColor != nullptr)
    paint->itsColor->GetDescription(out, false, false);
}

void XColorsDoc_MixIn::GetSwatchBaseName(xCFStringHandler* out, const xGradient_or_xColor* paint) const {
  if (out == nullptr) return;
  out->Clear();
  if (paint != nullptr) paint->GetName(out);
  if (out->IsEmpty()) GetDefaultSwatchName(out, paint);
}

void XColorsDoc_MixIn::MakeUniqueSwatchName(xCFStringHandler* out, const xGradient_or_xColor* paint) const {
  if (out == nullptr) return;
  xCFStringHandler base;
  GetSwatchBaseName(&base, paint);
  out->Assign(&base);
  // Each name tried and taken belongs to another entry, so the count ends it.
  for (int32_t n = 2; FindSwatchByName(out) != nullptr && n <= GetSwatchCount() + 2; ++n) {
    // Starts from the base again, so numbers do not pile up. Example: with "Red" and "Red 2" in
    // the list, "Red" and "Red 2" are tried and found taken, and "Red 3" is the result.
    out->Assign(&base);
    AppendNumbered(out, n);
  }
}

void XColorsDoc_MixIn::MakeCopyName(xCFStringHandler* out, const xCFStringHandler* name) const {
  if (out == nullptr) return;
  xCFStringHandler copySuffix;
  copySuffix.AppendResString(kNameStrings, kCopySuffix);
  xCFStringHandler separatedSuffix;
  separatedSuffix.AppendResString(kSeparatorStrings, kWordSeparator);
  separatedSuffix.Append(&copySuffix);

  xCFStringHandler base;
  if (name != nullptr) base.Assign(name);
  base.TrimTrailing(false);
  // Taking an existing suffix off first keeps copies of copies from growing: "Red copy 4" leaves
  // the base "Red", and the candidates are built from that.
  const bool removed = base.RemoveNumberedSuffix(separatedSuffix.GetCFString());

  // The name, the separator and the suffix; from the second candidate on (or
  // at once when a suffix was removed) also the separator and a number.
  auto candidate = [&](int32_t number) {
    out->Assign(&base);
    out->Append(&separatedSuffix);
    if (number > 0) AppendNumbered(out, number);
  };
  // 0 stands for a candidate without a number. "Red" starts there with "Red copy", while "Red
  // copy" has lost its suffix and starts at "Red copy 2".
  int32_t number = removed ? 2 : 0;
  candidate(number);
  // The step goes from 0 straight to 2, so no candidate carries a 1. The candidates all differ, so
  // count entries cannot hold count + 1 of them, and the limit lets at least that many be tried.
  while (FindSwatchByName(out) != nullptr && number <= GetSwatchCount() + 2) {
    number = number == 0 ? 2 : number + 1;
    candidate(number);
  }
}

// ---------------------------------------------------------------------------
// Renaming

void XColorsDoc_MixIn::CommitSwatchRename() {
  if (itsColorsList == nullptr || itsRenamingSwatch == nullptr) return;
  SwatchNameField* field = itsColorsList->GetNameField();
  xGradient_or_xColor* swatch = itsRenamingSwatch;
  // The field closes and the rename ends in every case, also when a hook
  // throws.
  struct EndRename {
    XColorsDoc_MixIn* list;
    SwatchNameField* field;
    ~EndRename() {
      if (field != nullptr) field->Hide();
      list->itsRenamingSwatch = nullptr;
    }
  } endRename{this, field};
  // A swatch that has left the visible list is no longer renamed.
  if (field == nullptr || !ContainsSwatch(swatch)) return;

  xCFStringHandler text, current;
  field->GetText(&text);
  swatch->GetName(&current);
  if (text.IsEmpty()) {
    field->SetText(&current);
    return;
  }
  // Has to come before the lookup below, which would find the swatch under its own name and refuse
  // it as taken.
  if (text.GetCFString().Equals(current.GetCFString())) return;
  if (FindSwatchByName(&text) != nullptr) {
    field->SetText(&current);
    ReportNameInUse(&text);
    return;
  }

  // Under a filter the visible swatch is a copy: the swatch of the full list
  // it stands for takes the name as well, so that the rename outlives the
  // filter, and the undo step names that swatch's place.
  xGradient_or_xColor* fullListSwatch = FindFullListSwatch(swatch);
  // Index 0 tells the undo step that no swatch of the full list was found.
  const int32_t index = fullListSwatch != nullptr ? itsSwatches->GetIndexOf(fullListSwatch) : 0;
  // Recorded while the swatch still carries its old name; after SetName that name would be lost to
  // the undo step.
  RecordSwatchUndoAt(swatch, kUndoSwatchRename, index, 0, kSwatchStrings, kRenameUndoText);
  // Keeps the paint as it was before the rename: the mixers and UpdateSwatchUses receive it to
  // recognise what they hold under the old name.
  const auto old = std::make_unique<xGradient_or_xColor>(swatch, false);
  swatch->SetName(&text);
  // Without a filter both pointers are the same swatch, which already has the name.
  if (fullListSwatch != nullptr && fullListSwatch != swatch) fullListSwatch->SetName(&text);
  if (SwatchMixers* mixers = GetSwatchMixers()) {
    if (swatch->IsColor()) {
      if (mixers->ColorMixerExists()) mixers->ColorSwatchRenamed(old.get(), &text);
    } else if (swatch->itsGradient != nullptr) {
      if (mixers->GradientMixerExists()) mixers->GradientSwatchRenamed(old.get(), &text);
    }
  }
  UpdateSwatchUses(old.get(), swatch);
}

// ---------------------------------------------------------------------------
// Hooks and their defaults

XContextualPopupPane* XColorsDoc_MixIn::CreateContextualPopup(CPane*) {
  return nullptr;
}

void XColorsDoc_MixIn::BuildSwatchContextMenu(XContextualPopupPane*) {}

int32_t XColorsDoc_MixIn::ReplaceSwatchEverywhere(xGradient_or_xColor*, XElement*, int32_t) {
  return 0;
}

void XColorsDoc_MixIn::OnSwatchPaneExpanded() {}

void XColorsDoc_MixIn::OnSwatchPaneCollapsed() {}

int32_t XColorsDoc_MixIn::GetSwatchPaneHeight() {
  // An owner that leaves this hook alone has a pane of height 0, which UpdateForPaneHeight takes
  // as collapsed as long as the minimum height is not negative.
  return 0;
}

void XColorsDoc_MixIn::RecordSwatchUndo(const xGradient_or_xColor*, int32_t, int64_t, int64_t, int32_t,
                                        int32_t) {}

void XColorsDoc_MixIn::RecordSwatchUndoAt(const xGradient_or_xColor* paint, int32_t undoKind, int32_t index,
                                          int32_t value, int32_t textList, int32_t textItem) {
  // An owner that overrides only RecordSwatchUndo thus receives the rename steps as well.
  RecordSwatchUndo(paint, undoKind, int64_t{index}, int64_t{value}, textList, textItem);
}

void XColorsDoc_MixIn::UpdateSwatchUses(const xGradient_or_xColor*, const xGradient_or_xColor*) {}

int32_t XColorsDoc_MixIn::ReportNameInUse(const xCFStringHandler*) {
  Beep();
  // CommitSwatchRename ignores the answer: the refused name is dropped whichever button was
  // chosen.
  return 0;
}
