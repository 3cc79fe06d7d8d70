/*
 * Rebuilds the computed part of value pop-up menus from the current document element and carries
 * out the item chosen. SyncMenuWithValue removes the old computed items, adds new ones and ticks
 * the one that matches the value field; DoCommand sets the field and sends it the pane's value
 * command. Many computed items share one command, so DoCommand tells them apart by looking up the
 * ticked item's title in itsSuggestions, which must therefore be rebuilt together with the menu.
 * The constructors copy template titles out of the menu, since a rebuild removes those items. The
 * line-width pane only adds a source of frequencies.
 */
#include "inspector/ComputedPopups.h"

#include <cmath>

#include "document/DocPanels.h"
#include "elements/Element.h"
#include "foundation/Numbers.h"
#include "framework/MacMenu.h"
#include "framework/PopupMenu.h"
#include "images/ImageCommon.h"
#include "inspector/PresetPopups.h"
#include "widgets/DialogText.h"

SPIRELLE_REGISTER_CLASS(XLevelsPopupPane, XValuePopupPane)
SPIRELLE_REGISTER_CLASS(XResolutionPopupPane, XValuePopupPane)
SPIRELLE_REGISTER_CLASS(XLWFreqsPopupPane, XFreqsPopupPane)

using namespace computed_popups;
using preset_popups::kCloseBracket;
using preset_popups::kLabelList;
using preset_popups::kOpenBracket;
using preset_popups::kSpaceText;
using preset_popups::kTimesText;

namespace {

// The fixed level counts and their items.
constexpr struct {
  CommandNumber command;
  double value;
} kFixedLevels[] = {{9321, 2}, {9322, 4}, {9323, 10}, {9324, 50}, {9325, 100}, {9326, 256}};

// The order fixes the indices into itsTemplates used below: 0 gray steps, 1 manual, 2 the heading
// of the suggestions, 3 the key object.
constexpr CommandNumber kLevelTemplateCommands[4] = {kLevelsGrayStepsCommand, kLevelsManualCommand,
                                                     kLevelsValueCommand, kLevelsKeyCommand};
constexpr CommandNumber kResolutionTemplateFirst = 9302;
// The unit word of resolutions.
constexpr int32_t kResolutionUnitList = 3004, kResolutionUnitItem = 1;
constexpr double kSameResolution = 1e-10;
constexpr double kSameValue = 0.001;

void AppendCount(xCFStringHandler* text, double value) { text->AppendNumber(-1, true, value); }

// Null when the menu description lacks the command; callers then leave out the item or the words
// that need the title.
std::unique_ptr<xCFStringHandler> CopyTemplate(XArrowPopupPane* pane, CommandNumber command) {
  if (!pane->FindMenuCommand(command)) return nullptr;
  auto title = std::make_unique<xCFStringHandler>();
  pane->GetMenuItemTitle(command, title.get());
  return title;
}

void AppendItem(CPopupMenu* menu, CommandNumber command, const xCFStringHandler& title) {
  menu->GetMacMenu()->InsertItem(command, &title, menu->CountItems(), 0, nullptr, nullptr);
}

void AppendSeparator(CPopupMenu* menu) { menu->GetMacMenu()->AppendSeparator(menu->CountItems()); }

// The first item whose label equals the title. An empty title, which is what DoCommand passes when
// no item is checked, finds nothing. The result belongs to list and is gone once the list is
// cleared.
const XFreq* FindByLabel(const std::vector<std::unique_ptr<XFreq>>& list, const xCFStringHandler& title) {
  if (title.IsEmpty()) return nullptr;
  for (const auto& s : list)
    if (s->itsLabel != nullptr && s->itsLabel->IsEqualTo(&title)) return s.get();
  return nullptr;
}

// The curve kinds whose own frequency the line-width pop-up multiplies.
bool IsFrequencyKind(int32_t kind) {
  return (kind >= 1 && kind <= 3) || (kind >= 5 && kind <= 8) || (kind >= 10 && kind <= 22) || kind == 99 ||
         kind == 103;
}

}  // namespace

// ---------------------------------------------------------------------------
// Levels

XLevelsPopupPane::XLevelsPopupPane(int16_t menuId, const ArrowPopupArgs& a) : XValuePopupPane(menuId, a) {
  itsValueCommand = kLevelsValueCommand;
  // Taken now because SyncMenuWithValue later removes these items from the menu; read then, the
  // titles would be missing.
  for (int i = 0; i < 4; ++i) itsTemplates[i] = CopyTemplate(this, kLevelTemplateCommands[i]);
  // Item numbers start at 1, and 0 means not found. With 9341 as item 9 and its separator as item
  // 8, itsRemovalIndex becomes 7 and removal starts at item 8.
  const int32_t grayIndex = itsMenu != nullptr ? itsMenu->FindItemByCommand(kLevelsGrayStepsCommand) : 0;
  // The fixed part ends before the item that precedes 9341 (its separator);
  // without 9341 in the description the whole description is fixed, so that
  // the computed items never pile up from one opening to the next.
  if (grayIndex > 0)
    itsRemovalIndex = std::max(grayIndex - 2, 0);
  else
    itsRemovalIndex = itsMenu != nullptr ? itsMenu->CountItems() : 0;
  if (itsMenu != nullptr && itsMenu->GetMacMenu() != nullptr) itsMenu->GetMacMenu()->SetUpdateMode(3);
}

XLevelsPopupPane::~XLevelsPopupPane() = default;

void XLevelsPopupPane::SetAutoLevels(int32_t mode) {
  if (itsImage == nullptr || itsImage->AutoLevels == mode) return;
  itsImage->AutoLevels = mode;
  itsChanged = 1;
}

void XLevelsPopupPane::SyncMenuWithValue() {
  if (itsMenu == nullptr || itsMenu->GetMacMenu() == nullptr) return;
  itsKeyLevels = 0;
  itsKeyAvailable = 0;
  int32_t keyAutomatic = 0;
  int32_t d = 0;
  int32_t steps = 0;
  bool build = false;
  const auto* docImage = dynamic_cast<const XImageCommon*>(itsDocElement);
  if (itsImage != nullptr) {
    if (itsImage->IsRasterImage()) {
      // Kinds 0 and 2 get the computed items without suggestions, kind 1 can have suggestions too;
      // with other kinds, or no raster image, just the fixed part of the menu is left.
      const int32_t mode = itsImage->GetAutoFillKind();
      steps = itsImage->CountGraySteps();
      if (mode == 0 || mode == 2) {
        build = true;
      } else if (mode == 1) {
        // n steps have n - 1 intervals between them, which the suggestions divide evenly. A single
        // step leaves 0, and no suggestions are made.
        d = steps - 1;
        build = true;
      }
    }
    if (docImage != nullptr && itsDocElement->IsImageMerge()) {
      int32_t fromKey = 0, count = 0;
      itsKeyAvailable = docImage->GetKeyObjectLevels(&fromKey, &count, nullptr) ? 1 : 0;
      keyAutomatic = fromKey;
      itsKeyLevels = count;
    }
  }
  UncheckAllItems();
  // Menu items and suggestions go together: a label left in only one of them could not be matched
  // to a value.
  itsMenu->RemoveItemsFrom(itsRemovalIndex + 1, -1);
  itsSuggestions.clear();
  const int32_t docAutoLevels = docImage != nullptr ? docImage->AutoLevels : 0;
  const bool keyCurrent = itsKeyAvailable != 0 && keyAutomatic != 0;
  if (build) {
    bool any = itsMenu->CountItems() > 0;
    auto group = [&]() {
      if (any) AppendSeparator(itsMenu);
      any = true;
    };
    auto withCount = [&](const xCFStringHandler& templ, int32_t count) {
      xCFStringHandler title(templ);
      if (count > 0) {
        title.AppendCString(" ");
        title.AppendResString(kLabelList, kOpenBracket);
        AppendCount(&title, count);
        title.AppendResString(kLabelList, kCloseBracket);
      }
      return title;
    };
    if (itsTemplates[0] != nullptr) {
      group();
      AppendItem(itsMenu, kLevelsGrayStepsCommand, withCount(*itsTemplates[0], steps));
    }
    if (itsKeyAvailable != 0 && itsTemplates[3] != nullptr) {
      group();
      AppendItem(itsMenu, kLevelsKeyCommand, withCount(*itsTemplates[3], itsKeyLevels));
    }
    if (d > 0) {
      group();
      // The heading carries command 0, which DoCommand here does not take for a choice of levels.
      if (itsTemplates[2] != nullptr) AppendItem(itsMenu, 0, *itsTemplates[2]);
      // Finds the exact divisors i of d and offers d / i + 1 levels. With 13 steps d is 12: i = 1,
      // 2, 3, 4 and 6 give 13, 7, 5, 4 and 3 levels, 5 is skipped because 5 x 2 is not 12, and i =
      // 7 ends the loop as the quotient falls to 1. The exception for i = 1 lets d = 1 still offer
      // 2 levels.
      for (int32_t i = 1; i <= 100; ++i) {
        const int32_t q = d / i;
        if (q <= 1 && i != 1) break;
        if (d != i * q) continue;
        auto suggestion = std::make_unique<XFreq>();
        suggestion->itsValue = q + 1;
        suggestion->itsLabel = new xCFStringHandler();
        xCFStringHandler& label = *suggestion->itsLabel;
        // The quotient differs for each item, so no two labels are alike and a title is enough to
        // find the value again.
        label.AppendCString("  ");
        AppendCount(&label, q + 1);
        label.AppendCString(" ");
        label.AppendResString(kLabelList, kOpenBracket);
        AppendCount(&label, q);
        label.AppendResString(kLabelList, kTimesText);
        AppendCount(&label, i);
        label.AppendResString(kLabelList, kCloseBracket);
        AppendItem(itsMenu, kLevelsValueCommand, label);
        itsSuggestions.push_back(std::move(suggestion));
      }
    }
    // The manual item is the way out of an automatic mode, so it is added only while one is in
    // force. The test must follow the insertions above, since it asks whether those items are in
    // the menu.
    if (itsTemplates[1] != nullptr && ((keyCurrent && FindMenuCommand(kLevelsKeyCommand)) ||
                                       (docAutoLevels == 1 && FindMenuCommand(kLevelsGrayStepsCommand)))) {
      group();
      AppendItem(itsMenu, kLevelsManualCommand, *itsTemplates[1]);
    }
  }
  // An automatic mode takes precedence over the number in the field: its item is ticked even if a
  // suggestion or a fixed count has the same value.
  if (keyCurrent && FindMenuCommand(kLevelsKeyCommand)) {
    SelectItemByCommand(kLevelsKeyCommand);
  } else if (docAutoLevels == 1 && FindMenuCommand(kLevelsGrayStepsCommand)) {
    SelectItemByCommand(kLevelsGrayStepsCommand);
  } else if (itsValueField != nullptr) {
    const double v = itsValueField->GetStoredValue();
    // Suggestions come before the fixed counts, so with 256 in both the suggestion is ticked. They
    // are selected by title, as they share one command.
    for (const auto& s : itsSuggestions)
      if (IsWithinTolerance(s->itsValue, v, kSameValue)) {
        SelectItemByTitle(s->itsLabel);
        return;
      }
    for (const auto& f : kFixedLevels)
      if (f.value == v) {
        SelectItemByCommand(f.command);
        return;
      }
    SelectItemByCommand(FindMenuCommand(kLevelsManualCommand) ? kLevelsManualCommand : 0);
  } else {
    SelectItemByCommand(FindMenuCommand(kLevelsManualCommand) ? kLevelsManualCommand : 0);
  }
}

bool XLevelsPopupPane::DoCommand(CommandNumber command, void* argument) {
  if (itsValueField == nullptr) return XArrowPopupPane::DoCommand(command, argument);
  // Picking a number or manual ends an automatic mode. The mode is set before the field's command
  // goes out, so it is already in place when that command is handled.
  if ((command >= kLevelsValueCommand && command <= 9326) || command == kLevelsManualCommand) {
    SetAutoLevels(kAutoLevelsEven);
    if (command == kLevelsValueCommand) {
      xCFStringHandler title;
      if (const int32_t checked = GetCheckedItem(); checked > 0) itsMenu->GetItemTitle(checked, &title);
      if (const XFreq* s = FindByLabel(itsSuggestions, title)) {
        itsValueField->SetValue(true, s->itsValue);
        itsValueField->DoCommand(itsValueCommand);
      }
      return true;
    }
    // The manual command matches no fixed count: the field keeps its number, but the value command
    // still follows the change of mode.
    for (const auto& f : kFixedLevels)
      if (f.command == command) itsValueField->SetValue(true, f.value);
    itsValueField->DoCommand(itsValueCommand);
    return true;
  }
  if (command == kLevelsGrayStepsCommand) {
    SetAutoLevels(kAutoLevelsDetected);
    if (itsImage != nullptr) itsValueField->SetValue(true, itsImage->CountGraySteps());
    itsValueField->DoCommand(itsValueCommand);
    return true;
  }
  if (command == kLevelsKeyCommand) {
    // itsKeyAvailable and itsKeyLevels date from the last SyncMenuWithValue. Without a key object
    // the command counts as handled and changes nothing.
    if (itsKeyAvailable != 0) {
      SetAutoLevels(kAutoLevelsKeyObject);
      itsValueField->SetValue(true, itsKeyLevels);
      itsValueField->DoCommand(itsValueCommand);
    }
    return true;
  }
  return XArrowPopupPane::DoCommand(command, argument);
}

// ---------------------------------------------------------------------------
// Resolution

XResolutionPopupPane::XResolutionPopupPane(int16_t menuId, const ArrowPopupArgs& a) : XValuePopupPane(menuId, a) {
  itsValueCommand = kResolutionValueCommand;
  if (itsMenu != nullptr) itsMenu->SetPrepareBeforePopUp(false);
  // Must precede the first RebuildStandard, which empties the menu from item 1 on, templates
  // included.
  for (int i = 0; i < 6; ++i) itsTemplates[i] = CopyTemplate(this, kResolutionTemplateFirst + i);
}

XResolutionPopupPane::~XResolutionPopupPane() = default;

// Adds one item and its entry in itsSuggestions. The marks depend on itsOriginal, itsLowest and
// itsHighest, so these have to be set before any item is added.
void XResolutionPopupPane::AddResolutionItem(bool separatorFirst, CommandNumber command, double value) {
  if (itsMenu == nullptr || itsMenu->GetMacMenu() == nullptr) return;
  auto templ = [&](CommandNumber c) -> const xCFStringHandler* {
    return itsTemplates[c - kResolutionTemplateFirst].get();
  };
  auto appendTemplate = [](xCFStringHandler* label, const xCFStringHandler* t) {
    if (t != nullptr) label->Append(t);
  };
  auto suggestion = std::make_unique<XFreq>();
  suggestion->itsValue = value;
  suggestion->itsCommand = command;
  suggestion->itsLabel = new xCFStringHandler();
  xCFStringHandler& label = *suggestion->itsLabel;
  if (command == kResolutionUseKeyCommand) {
    appendTemplate(&label, templ(9307));
  } else if (command == kResolutionKeyCommand) {
    appendTemplate(&label, templ(9306));
    label.AppendResString(kLabelList, kSpaceText);
    label.AppendResString(kLabelList, kOpenBracket);
    AppendCount(&label, value);
    label.AppendCString(" ");
    label.AppendResString(kResolutionUnitList, kResolutionUnitItem);
    label.AppendResString(kLabelList, kCloseBracket);
  } else {
    AppendCount(&label, value);
    label.AppendCString(" ");
    label.AppendResString(kResolutionUnitList, kResolutionUnitItem);
    auto mark = [&](const xCFStringHandler* t) {
      label.AppendCString(" ");
      appendTemplate(&label, t);
    };
    if (IsWithinTolerance(value, itsOriginal, kSameResolution)) mark(templ(9305));
    // With a range of 150 to 300, the item 150 gets the mark 9303 and the item 300 gets 9304. When
    // only one end is set, its item gets 9302 instead.
    if (itsLowest > 0 && IsWithinTolerance(itsLowest, value, kSameResolution))
      mark(itsHighest > 0 ? templ(9303) : templ(9302));
    if (itsHighest > 0 && IsWithinTolerance(itsHighest, value, kSameResolution))
      mark(itsLowest > 0 ? templ(9304) : templ(9302));
  }
  if (separatorFirst) AppendSeparator(itsMenu);
  AppendItem(itsMenu, command, label);
  itsSuggestions.push_back(std::move(suggestion));
}

void XResolutionPopupPane::RebuildStandard() {
  UncheckAllItems();
  itsMenu->RemoveItemsFrom(1, -1);
  itsSuggestions.clear();
  for (double r : {72.0, 144.0, 288.0}) AddResolutionItem(false, kResolutionValueCommand, r);
  AddResolutionItem(true, kResolutionValueCommand, 150);
  for (double r : {300.0, 600.0, 900.0, 1200.0}) AddResolutionItem(false, kResolutionValueCommand, r);
}

void XResolutionPopupPane::RebuildForPlacedImage() { RebuildStandard(); }
void XResolutionPopupPane::RebuildForImageGroup() { RebuildStandard(); }
void XResolutionPopupPane::RebuildForImageMerge() { RebuildStandard(); }

void XResolutionPopupPane::SyncMenuWithValue() {
  if (itsMenu == nullptr || itsMenu->GetMacMenu() == nullptr) return;
  // -1 stands for no original resolution and 0 for no lowest, highest or key resolution. Neither
  // matches a real, positive resolution in the comparisons below.
  itsOriginal = -1;
  itsLowest = itsHighest = itsKeyResolution = 0;
  itsKeyAvailable = 0;
  int32_t useKey = 0;
  bool showOriginal = false, showLowest = false, showHighest = false;
  const auto* docImage = dynamic_cast<const XImageCommon*>(itsDocElement);
  if (docImage != nullptr && itsDocElement->IsPlacedImage()) {
    itsOriginal = docImage->OriginalResolution;
    showOriginal = itsOriginal != -1;
    RebuildForPlacedImage();
  } else if (docImage != nullptr && itsDocElement->IsImageGroup()) {
    RebuildForImageGroup();
  } else if (docImage != nullptr && itsDocElement->IsImageMerge()) {
    docImage->GetLayerImageResolutionRange(&itsLowest, &itsHighest);
    itsKeyAvailable = docImage->GetKeyObjectResolution(&useKey, &itsKeyResolution) ? 1 : 0;
    // One common resolution counts as the lowest alone; clearing itsHighest avoids a second item
    // and selects the single mark in AddResolutionItem.
    if (itsLowest > 0 && itsHighest > 0 && IsWithinTolerance(itsLowest, itsHighest, kSameResolution))
      itsHighest = 0;
    showLowest = itsLowest > 0;
    showHighest = itsHighest > 0;
    RebuildForImageMerge();
  }
  // A value that the standard list already holds was marked there and gets no item of its own: an
  // original of 300 adds nothing, one of 200 adds an item.
  for (const auto& s : itsSuggestions) {
    if (IsWithinTolerance(s->itsValue, itsOriginal, kSameResolution)) showOriginal = false;
    if (IsWithinTolerance(s->itsValue, itsLowest, kSameResolution)) showLowest = false;
    if (IsWithinTolerance(s->itsValue, itsHighest, kSameResolution)) showHighest = false;
  }
  if (showOriginal) AddResolutionItem(true, kResolutionValueCommand, itsOriginal);
  if (showLowest) {
    AddResolutionItem(true, kResolutionValueCommand, itsLowest);
    if (showHighest) AddResolutionItem(false, kResolutionValueCommand, itsHighest);
  } else if (showHighest) {
    AddResolutionItem(true, kResolutionValueCommand, itsHighest);
  }
  if (itsKeyAvailable != 0) {
    AddResolutionItem(true, kResolutionKeyCommand, itsKeyResolution);
    // Offered only while the key object's resolution is in use, as the choice that ends this.
    if (useKey != 0) AddResolutionItem(true, kResolutionUseKeyCommand, itsKeyResolution);
  }
  if (itsKeyAvailable != 0 && useKey != 0) {
    SelectItemByCommand(kResolutionKeyCommand);
    return;
  }
  if (itsValueField != nullptr) {
    const double v = itsValueField->GetStoredValue();
    for (const auto& s : itsSuggestions)
      if (s->itsCommand != kResolutionKeyCommand && IsWithinTolerance(s->itsValue, v, kSameValue)) {
        SelectItemByTitle(s->itsLabel);
        return;
      }
  }
  SelectItemByCommand(FindMenuCommand(kResolutionUseKeyCommand) ? kResolutionUseKeyCommand : 0);
}

bool XResolutionPopupPane::DoCommand(CommandNumber command, void* argument) {
  if (itsValueField == nullptr) return XArrowPopupPane::DoCommand(command, argument);
  switch (command) {
    case kResolutionValueCommand: {
      // A plain resolution stops the image following the key object, and does so before the
      // field's command goes out.
      if (itsKeyAvailable != 0 && itsImage != nullptr) itsImage->ResolutionUseKeyObject = 0;
      xCFStringHandler title;
      if (const int32_t checked = GetCheckedItem(); checked > 0) itsMenu->GetItemTitle(checked, &title);
      if (const XFreq* s = FindByLabel(itsSuggestions, title)) {
        itsValueField->SetValue(true, s->itsValue);
        itsValueField->DoCommand(itsValueCommand);
      }
      return true;
    }
    case kResolutionKeyCommand:
      if (itsKeyAvailable != 0) {
        if (itsImage != nullptr) itsImage->ResolutionUseKeyObject = 1;
        itsValueField->SetValue(true, itsKeyResolution);
        itsValueField->DoCommand(itsValueCommand);
      }
      return true;
    // Clears the flag and keeps the number: the resolution stays as it is but no longer follows
    // the key object.
    case kResolutionUseKeyCommand:
      if (itsKeyAvailable != 0) {
        if (itsImage != nullptr) itsImage->ResolutionUseKeyObject = 0;
        itsValueField->DoCommand(itsValueCommand);
      }
      return true;
    default: return XArrowPopupPane::DoCommand(command, argument);
  }
}

// ---------------------------------------------------------------------------
// Line-width frequencies

XLWFreqsPopupPane::~XLWFreqsPopupPane() = default;

void XLWFreqsPopupPane::AddAncestorFrequencies(double value) {
  DocInspectorSide* inspector = GetDocInspectorSide();
  const XElement* copy = inspector != nullptr ? inspector->GetWorkingElement(0) : nullptr;
  // The working element's own frequency comes first, then what the base class adds. It is skipped
  // for other curve kinds and when it equals value; without an inspector or an element only the
  // base class contributes.
  if (copy != nullptr && IsFrequencyKind(int32_t(copy->TypeC)) && copy->Freq != value) AddMultiplesOf(copy->Freq);
  XFreqsPopupPane::AddAncestorFrequencies(value);
}
