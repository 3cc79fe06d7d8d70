/*
 * Builds the suggestion menus of the frequency pop-ups and writes the chosen value into the field.
 * SyncMenuWithValue empties the list and the menu, has the groups appended in turn, then makes the
 * suggestion matching the field current. A suggestion lives in two places, as an XFreq in the list
 * and as a menu item with the same label, and DoCommand gets from the item back to the value
 * through that label. The subclasses plug in through AncestorValue, which AddAncestorFrequencies
 * calls for both ancestors.
 */
#include "inspector/FrequencyPopups.h"

#include "document/DocPanels.h"
#include "elements/Element.h"
#include "foundation/Errors.h"
#include "foundation/Numbers.h"
#include "framework/MacMenu.h"
#include "framework/PopupMenu.h"
#include "widgets/DialogText.h"

SPIRELLE_REGISTER_CLASS(XFreq)
SPIRELLE_REGISTER_CLASS(XFreqsPopupPane, XValuePopupPane)
SPIRELLE_REGISTER_CLASS(XFMFreqsPopupPane, XFreqsPopupPane)
SPIRELLE_REGISTER_CLASS(XFMAmpPopupPane, XFreqsPopupPane)
SPIRELLE_REGISTER_CLASS(XSymFreqsPopupPane, XFreqsPopupPane)

namespace {

// Labels: numbers with the default decimals, trailing zeros dropped.
void AppendLabelNumber(xCFStringHandler* label, double value) { label->AppendNumber(-1, true, value); }

// The separators of the labels: brackets, times and divided by.
constexpr int32_t kLabelList = 3002;
constexpr int32_t kOpenBracket = 3, kCloseBracket = 4, kTimes = 10, kDividedBy = 17;

// The curve kinds whose parameters the frequency pop-ups consult.
bool IsConsultedKind(int32_t kind) {
  // Kinds 0, 4, 9 and 23 to 98 are among those left out, so an ancestor of such a kind adds no
  // group.
  return (kind >= 1 && kind <= 3) || (kind >= 5 && kind <= 8) || (kind >= 10 && kind <= 22) || kind == 99 ||
         kind == 103;
}

}  // namespace

XFreq::~XFreq() { delete itsLabel; }

// The unique_ptr calls this only for a list that is there, so no null check is needed. The
// suggestions must go first, while the list can still reach them.
void XFreqsPopupPane::DeleteSuggestions::operator()(CPtrArray<XFreq>* list) const {
  list->DeleteAll();
  delete list;
}

// The font flag is kept because the menu it applies to is made only later, in EnsureMenu.
XFreqsPopupPane::XFreqsPopupPane(const ArrowPopupArgs& a)
    : XValuePopupPane(kFrequencyMenuId, a), itsSuggestions(new CPtrArray<XFreq>(10)), itsMenuFont(a.menuFont) {
  // The menu is made anew, empty, when suggestions come.
  ReplaceMenu(nullptr, true);
}

XFreqsPopupPane::~XFreqsPopupPane() = default;

XFMFreqsPopupPane::~XFMFreqsPopupPane() = default;
XFMAmpPopupPane::~XFMAmpPopupPane() = default;
XSymFreqsPopupPane::~XSymFreqsPopupPane() = default;

// Must succeed before SeparateGroup or AddSuggestion runs, as both use the menu unchecked. A
// CException while the menu is made ends in false, and the calling group is then simply left out.
bool XFreqsPopupPane::EnsureMenu() {
  if (itsMenu == nullptr) {
    try {
      auto menu = std::make_unique<CPopupMenu>(kFrequencyMenuId, this, false);
      if (itsMenuFont) menu->SetControlSize(GetThemeFont() == host::kThemeFontSystem ? 0 : 1);
      ReplaceMenu(menu.release(), true);
    } catch (const CException&) {
      return false;
    }
  }
  return itsMenu != nullptr && itsSuggestions != nullptr;
}

void XFreqsPopupPane::ClearSuggestions() {
  // The new list is made before the old one goes, so a failure keeps it.
  itsSuggestions.reset(new CPtrArray<XFreq>(10));
  // List and menu are emptied together, or DoCommand would find items without a suggestion.
  // Without a menu there is nothing to remove.
  if (itsMenu != nullptr) itsMenu->RemoveItemsFrom(1, -1);
  itsCurrentItem = 0;
}

void XFreqsPopupPane::SeparateGroup() {
  const int32_t n = itsMenu->CountItems();
  if (n > 0) itsMenu->GetMacMenu()->AppendSeparator(n);
}

// The suggestion gets its own copy of the label, because the caller's is a local that ends with
// the loop pass.
void XFreqsPopupPane::AddSuggestion(double value, const xCFStringHandler& label) {
  auto suggestion = std::make_unique<XFreq>();
  suggestion->itsValue = value;
  suggestion->itsLabel = new xCFStringHandler(label);
  itsSuggestions->Append(suggestion.get());
  // Released only once the list holds it: if Append throws, the unique_ptr still deletes the
  // suggestion and its label.
  suggestion.release();
  itsMenu->GetMacMenu()->InsertItem(kFrequencySuggestionCommand, &label, itsMenu->CountItems(), 0, nullptr,
                                    nullptr);
}

// For a value of 3 the first label is a plain 3; the second is 6 followed by 3 times 2 in
// brackets, and the last is 15 with 3 times 5.
void XFreqsPopupPane::AppendMultiples(double value) {
  for (int32_t i = 1; i <= 5; ++i) {
    xCFStringHandler label;
    label.SetEmptyString();
    AppendLabelNumber(&label, i * value);
    if (i >= 2) {
      label.AppendSpace();
      label.AppendResString(kLabelList, kOpenBracket);
      AppendLabelNumber(&label, value);
      label.AppendResString(kLabelList, kTimes);
      AppendLabelNumber(&label, i);
      label.AppendResString(kLabelList, kCloseBracket);
    }
    AddSuggestion(i * value, label);
  }
}

void XFreqsPopupPane::AddMultiplesOf(double value) {
  // Written as a negated comparison so that a NaN is turned away too, along with 1 and below.
  if (!EnsureMenu() || !(value > 1)) return;
  SeparateGroup();
  AppendMultiples(value);
  itsCurrentItem = 0;
}

void XFreqsPopupPane::AddSuggestionsFor(double value) {
  if (!EnsureMenu() || !(value > 1)) return;
  SeparateGroup();
  int32_t last = 0;
  // Divisors run downward so that the quotients rise, which puts equal results next to each other;
  // comparing with the last one is then enough to drop repeats. A value of 12 gives 2, 3, 4 and 6.
  // A value of 8 gives 2 for 5, the same 2 again for 4, which is skipped, then 3 and 4.
  for (int32_t d : {5, 4, 3, 2}) {
    const int32_t g = RoundToInt(value / d);
    if (g < 2 || g == last) continue;
    last = g;
    xCFStringHandler label;
    label.SetEmptyString();
    AppendLabelNumber(&label, g);
    label.AppendSpace();
    label.AppendResString(kLabelList, kOpenBracket);
    AppendLabelNumber(&label, value);
    label.AppendResString(kLabelList, kDividedBy);
    AppendLabelNumber(&label, d);
    label.AppendResString(kLabelList, kCloseBracket);
    AddSuggestion(g, label);
  }
  // The multiples follow the divisors in the same group.
  AppendMultiples(value);
  itsCurrentItem = 0;
}

void XFreqsPopupPane::AddWholeNumbers() {
  if (!EnsureMenu()) return;
  SeparateGroup();
  for (int32_t n = 1; n <= 10; ++n) {
    xCFStringHandler label;
    label.SetEmptyString();
    AppendLabelNumber(&label, n);
    AddSuggestion(n, label);
  }
  itsCurrentItem = 0;
}

// On false the output is left untouched, so the caller must look at the result before the value.
bool XFreqsPopupPane::AncestorValue(const XElement* ancestor, double* value) {
  if (ancestor == nullptr || !IsConsultedKind(int32_t(ancestor->TypeC))) return false;
  *value = ancestor->Freq;
  return true;
}

bool XFMFreqsPopupPane::AncestorValue(const XElement* ancestor, double* value) {
  if (ancestor == nullptr || !IsConsultedKind(int32_t(ancestor->TypeC))) return false;
  *value = ancestor->FMpF;
  return true;
}

bool XFMAmpPopupPane::AncestorValue(const XElement* ancestor, double* value) {
  if (ancestor == nullptr || !IsConsultedKind(int32_t(ancestor->TypeC))) return false;
  *value = ancestor->FMpA;
  return true;
}

bool XSymFreqsPopupPane::AncestorValue(const XElement* ancestor, double* value) {
  if (ancestor == nullptr || !IsConsultedKind(int32_t(ancestor->TypeC))) return false;
  // Beyond the kind, symmetry has to be switched on and its frequency above 1 for the ancestor to
  // count.
  if (ancestor->SymmetryParams.IsSym == 0 || !(ancestor->SymmetryParams.SymFreq > 1)) return false;
  *value = ancestor->SymmetryParams.SymFreq;
  return true;
}

void XFreqsPopupPane::AddAncestorFrequencies(double value) {
  DocInspectorSide* inspector = GetDocInspectorSide();
  XElement* copy = inspector != nullptr ? inspector->GetWorkingElement(0) : nullptr;
  // Without an inspector or a working element there are no ancestors to ask, and the menu does
  // without these groups.
  if (copy == nullptr) return;
  const XElement* a1 = copy->itsAncestor;
  const XElement* a2 = copy->itsAncestor2;
  double v1 = 0, v2 = 0;
  const bool first = AncestorValue(a1, &v1);
  if (first && v1 != value) AddMultiplesOf(v1);
  // The second ancestor is skipped when it repeats the field's value or the first ancestor's. With
  // 3 in the field and 4 in both ancestors, one group of multiples of 4 appears. The comparisons
  // are exact, unlike the tolerance used to pick the current item.
  if (AncestorValue(a2, &v2) && v2 != value && (a1 == nullptr || !first || v2 != v1)) AddMultiplesOf(v2);
}

bool XFreqsPopupPane::DoCommand(CommandNumber command, void* argument) {
  if (command != kFrequencySuggestionCommand) return XValuePopupPane::DoCommand(command, argument);
  xCFStringHandler title;
  const int32_t checked = GetCheckedItem();
  // With no checked item the title is never filled in, and the search below is skipped.
  if (checked > 0) itsMenu->GetItemTitle(checked, &title);
  if (itsValueField != nullptr && itsSuggestions != nullptr && itsSuggestions->GetCount() > 0 &&
      !title.IsEmpty()) {
    for (int32_t i = 1; i <= itsSuggestions->GetCount(); ++i) {
      XFreq* suggestion = itsSuggestions->GetItem(i);
      // Matched by title and not by position, since the separators make menu positions and list
      // positions drift apart. The first equal label wins.
      if (suggestion != nullptr && suggestion->itsLabel != nullptr && suggestion->itsLabel->IsEqualTo(&title)) {
        WriteValue(suggestion->itsValue);
        break;
      }
    }
  }
  // The command counts as handled even when no suggestion matched and nothing was written.
  return true;
}

void XFreqsPopupPane::SyncMenuWithValue() {
  ClearSuggestions();
  if (itsValueField == nullptr) {
    SetCurrentItem(0);
    return;
  }
  const double v = itsValueField->GetStoredValue();
  // At 1 or below there are no divisors or multiples of the value, but the ancestors' groups and
  // the whole numbers still come.
  if (v > 1) AddSuggestionsFor(v);
  AddAncestorFrequencies(v);
  AddWholeNumbers();
  for (int32_t i = 1; i <= itsSuggestions->GetCount(); ++i) {
    const XFreq* suggestion = itsSuggestions->GetItem(i);
    // The first match in list order wins. For 12 the divisors 2, 3, 4 and 6 fail and the plain 12
    // that opens the multiples is taken, before any later group is looked at.
    if (suggestion != nullptr && IsWithinTolerance(suggestion->itsValue, v, 0.001)) {
      SelectItemByTitle(suggestion->itsLabel);
      return;
    }
  }
  // Reached when nothing is close enough, for instance when the menu could not be made and the
  // list stayed empty.
  SetCurrentItem(0);
}
