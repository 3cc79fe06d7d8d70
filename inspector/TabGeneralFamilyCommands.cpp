// The General tab's commands of the images, texts, cut tiling and groups.
// Most adjust the tab's own controls and ask the inspector to apply; the
// text commands first write the tab's text values into the working copy and
// tell the inspector whether the text is laid out again. A precondition
// reads the element as it stands before the apply.
#include <initializer_list>

#include "document/AppStateSettings.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "foundation/AppServices.h"
#include "foundation/ClassInfo.h"
#include "foundation/StringHandler.h"
#include "images/ImageCommon.h"
#include "inspector/InspectorCommands.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/SetkaTabs.h"
#include "inspector/TabGeneral.h"
#include "inspector/TabGeneralTextItems.h"
#include "widgets/CheckBox.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/FontWell.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/ValuePopups.h"

using namespace text_items;

namespace {
// What the inspector is told after the tab wrote text values: the text (or
// a text setting) changed and is laid out again, at once or live.
constexpr CommandNumber kTextChanged = inspector_commands::kTextGlyphsCommit;
constexpr CommandNumber kTextChangedLive = inspector_commands::kTextGlyphsPreview;
constexpr CommandNumber kTextSettingChanged = inspector_commands::kTextGlyphsCommitAlt;
constexpr CommandNumber kTextSettingChangedLive = inspector_commands::kTextGlyphsPreviewAlt;
}  // namespace

namespace {

constexpr int32_t kGeneralTitles = 2403;
constexpr int32_t kFontHelp = 148;

// Images: manual contrast (two items), automatic contrast, the auto-fill
// check box and its pop-up's items (two exclusive pairs, two free items).
enum : CommandNumber {
  kContrastManual = 458,
  kContrastAutomatic = 459,
  // Shares its case with kContrastManual but differs when the contrast is already manual: this one
  // applies the value, the other does nothing.
  kContrastManualValue = 460,
  kAutoFillCheck = 40201,
  kAutoFillFirstA = 40202,
  kAutoFillFirstB = 40203,
  kAutoFillFreeA = 40204,
  kAutoFillFreeB = 40205,
  kAutoFillSecondA = 40206,
  kAutoFillSecondB = 40207,
};

// Texts.
enum : CommandNumber {
  kFontChosen = 1071,
  kStringEdited = 1072,
  kAlignLeftCommand = 1073,
  kAlignCenterCommand = 1074,
  kAlignRightCommand = 1075,
  kLineSpacingValueA = 1080,
  kLineSpacingValueB = 1081,
  kTextForward = 1087,
  kTextReversed = 1088,
  kFontSize = 1090,
  kFontSizeLive = 1091,
  kTextSetting = 1092,
  kTextSettingLive = 1093,
};

// Cut tiling: the direction buttons (vertical, its pair, horizontal's pair,
// horizontal) and the tile action.
enum : CommandNumber {
  // The numbers do not follow the order of the button names: 468 and 469 are the vertical button
  // and its partner, but 470 is the horizontal partner and 471 the horizontal button.
  kVerticalDir = 468,
  kVerticalDir2 = 469,
  kHorizontalDir2 = 470,
  kHorizontalDir = 471,
  kTileAction = 472,
};

// Groups: the members share the stroke or the fill; the group's sharing
// is applied (the inspector's command); the paths are joined.
enum : CommandNumber {
  kGroupSameStroke = 40102,
  kGroupSameFill = 40103,
  kGroupSharingApply = 40101,
  kGroupJoinPaths = 40108,
};

// The preset values of the line-spacing and tracking items.
struct Preset {
  CommandNumber command;
  double value;
};
// The values repeat, as with 10 under 6551 and 6563, but the command numbers must stay unique
// because the search stops at the first match. Numbers in the gaps, such as 6558, are not presets.
constexpr Preset kSpacingPresets[] = {
    {6550, 0},  {6551, 10}, {6552, 20}, {6553, 25},  {6554, 50},  {6555, 100}, {6556, 150},
    {6557, 200}, {6560, 0},  {6561, 1},  {6562, 5},   {6563, 10},  {6564, 15},  {6565, 20},
    {6566, 100}, {6567, 120}, {6568, 150}, {6569, 200},
};
constexpr Preset kTrackingPresets[] = {
    {6610, -100}, {6611, -75}, {6612, -50}, {6613, -25}, {6614, -10}, {6615, -5}, {6620, 0},
    {6630, 5},    {6631, 10},  {6632, 25},  {6633, 50},  {6634, 75},  {6635, 100}, {6636, 200},
    {6637, 500},  {6640, 0.5}, {6641, 1},   {6642, 2},   {6643, 3},   {6644, 4},  {6645, 5},
};
template <size_t N>
bool FindPreset(const Preset (&table)[N], CommandNumber command, double* value) {
  // When nothing matches, value keeps what the caller put there, so it may be used only after a
  // true result. The array size is deduced, so a table can grow without a change here.
  for (const Preset& p : table)
    if (p.command == command) {
      *value = p.value;
      return true;
    }
  return false;
}

// The chosen item of a pair checked and the other unchecked, in each popup.
void CheckPair(std::initializer_list<XArrowPopupPane*> popups, CommandNumber chosen, CommandNumber first) {
  // The pair must have consecutive numbers, with first as the lower one. If first is 10, choosing
  // 10 unchecks 11 and choosing 11 unchecks 10. Any other chosen number would be checked and would
  // uncheck first.
  const CommandNumber other = chosen == first ? first + 1 : first;
  for (XArrowPopupPane* p : popups) {
    p->CheckMenuCommand(chosen);
    p->UncheckMenuCommand(other);
  }
}

// The help texts and images of the tile buttons.
constexpr int32_t kLineTiledHelp = 118, kLineTiledHelp2 = 119, kLineClipHelp = 120, kLineClipHelp2 = 121;
constexpr int32_t kLineTiledImage = 14711, kLineTiledImage2 = 14721, kLineClipImage = 14731,
                  kLineClipImage2 = 14741;
constexpr int32_t kFrameTopHelp = 127, kFrameBottomHelp = 126, kFrameTopImage = 14691, kFrameBottomImage = 14681;
constexpr int32_t kTilesTopHelp = 124, kTilesBottomHelp = 125, kTilesTopImage = 13021, kTilesBottomImage = 13031;
constexpr int32_t kPairOwnStyle = 999, kFirstColumnStyle = 2, kSecondColumnStyle = 3;

}  // namespace

// The handlers are tried in order and the first that returns true ends the search. True means the
// command was taken, even if there was no suitable element and nothing happened; false passes the
// number to the next handler.
bool XTabGeneral::DoFamilyCommand(CommandNumber command) {
  return DoImageCommand(command) || DoTextCommand(command) || DoCutTilingCommand(command) ||
         DoGroupCommand(command) || DoLineSetCommand(command) || DoScreenCommand(command);
}

// Images

bool XTabGeneral::DoImageCommand(CommandNumber command) {
  XElement* e = GetElement();
  auto* image = CheckedCast<XImageCommon>(e);
  // Null when the sub-pane is of another class or absent, so each use is tested. The tab's own
  // controls are updated either way.
  auto* setka = dynamic_cast<XSeTabGeneral*>(itsSubPane);
  switch (command) {
    case kContrastManual:
    case kContrastManualValue:
      if (image == nullptr) return true;
      // The image still holds the old mode here, so a nonzero AutoContrast means a real switch to
      // manual: fields, pop-up and sub-pane are changed over before the apply.
      if (image->AutoContrast != 0) {
        itsContrastAutoText->Hide();
        itsContrastText->Show();
        itsContrastPopup->itsAutomatic = 0;
        if (setka != nullptr) setka->ShowContrastChanger(true);
        return SendApply();
      }
      return command == kContrastManualValue ? SendApply() : true;
    case kContrastAutomatic:
      if (image == nullptr || image->AutoContrast != 0) return true;
      itsContrastText->Hide();
      // The manual field goes back to the stored contrast as it is hidden, so a number typed but
      // not applied does not reappear on the next switch to manual.
      itsContrastText->SetValue(true, image->Contrast);
      itsContrastAutoText->Show();
      itsContrastPopup->itsAutomatic = 1;
      if (setka != nullptr) setka->ShowContrastChanger(false);
      return SendApply();
    case kAutoFillCheck:
      if (image != nullptr) itsImageOptionCheck->SetValue(image->DoAntiAlias);
      return SendApply();
    case kAutoFillFirstA:
    case kAutoFillFirstB:
    case kAutoFillFreeA:
    case kAutoFillFreeB:
    case kAutoFillSecondA:
    case kAutoFillSecondB: {
      if (e != nullptr) {
        XNoTitlePopupPane* p = itsAutoFillPopup;
        // The marks must be read before UncheckAllItems wipes them. Of each exclusive pair only
        // the A item is read; if it is unchecked, B counts as chosen. The free items get back the
        // mark they have at this point.
        bool first = p->IsMenuCommandChecked(kAutoFillFirstA);
        bool second = p->IsMenuCommandChecked(kAutoFillSecondA);
        const bool freeA = p->IsMenuCommandChecked(kAutoFillFreeA);
        const bool freeB = p->IsMenuCommandChecked(kAutoFillFreeB);
        p->UncheckAllItems();
        if (command == kAutoFillFirstA || command == kAutoFillFirstB) first = command == kAutoFillFirstA;
        if (command == kAutoFillSecondA || command == kAutoFillSecondB) second = command == kAutoFillSecondA;
        auto check = [&](CommandNumber c, bool on) {
          if (on && p->FindMenuCommand(c)) p->CheckMenuCommand(c);
        };
        // Rebuilds the marks. If 40203 is chosen while 40202 and 40206 are checked, first becomes
        // false and second stays true, so 40203 and 40206 end up checked. An item that the menu
        // does not contain is skipped.
        check(first ? kAutoFillFirstA : kAutoFillFirstB, true);
        check(second ? kAutoFillSecondA : kAutoFillSecondB, true);
        check(kAutoFillFreeA, freeA);
        check(kAutoFillFreeB, freeB);
      }
      return SendApply();
    }
    default: return false;
  }
}

// Texts

bool XTabGeneral::ApplyTextAndSend(CommandNumber result) {
  XElement* e = GetElement();
  // The command goes out only if ApplyTextValues reports a change, so choosing the current value
  // again causes no new layout. Naming XElTab calls the base class's version directly, so the
  // command does not pass through this tab's own handlers again. The result is true in any case,
  // as the command has been dealt with.
  if (e != nullptr && ApplyTextValues(e)) XElTab::DoCommand(result);
  return true;
}

bool XTabGeneral::DoTextCommand(CommandNumber command) {
  XElement* e = GetElement();
  double preset = 0;
  // Presets are looked up before the switch and take the same path as typed values: 6563 puts 10
  // in the line spacing field, and ApplyTextAndSend then takes it from the controls.
  if (FindPreset(kSpacingPresets, command, &preset)) {
    if (e == nullptr) return true;
    itsLineSpacingText->SetValue(true, preset);
    return ApplyTextAndSend(kTextSettingChanged);
  }
  if (FindPreset(kTrackingPresets, command, &preset)) {
    if (e == nullptr) return true;
    itsTrackingText->SetValue(true, preset);
    return ApplyTextAndSend(kTextSettingChanged);
  }
  // The eight kinds must be consecutive numbers for this range test. Both pop-ups get the same
  // mark, whichever one was used, so they cannot disagree when the other is shown.
  if (command >= kBaselineKind0 && command <= kBaselineKind7) {
    if (e == nullptr) return true;
    for (XArrowPopupPane* p : {static_cast<XArrowPopupPane*>(itsRatioPopup3), static_cast<XArrowPopupPane*>(itsRatioPopup2)}) {
      p->UncheckAllItems();
      p->CheckMenuCommand(command);
    }
    return ApplyTextAndSend(kTextSettingChanged);
  }
  auto* text = CheckedCast<XTextCommon>(e);
  switch (command) {
    case kFontChosen: {
      if (text == nullptr) return true;
      xCFStringHandler name;
      double size = 0;
      const host::Font& font = itsFontWell->GetFont();
      GetFontNameAndSize(&font, &name, &size);
      // A text without a stored name counts as renamed, and its string object is created below on
      // first use. Comparing first keeps a choice of the same font from being reported as a new
      // name.
      const bool renamed = text->itsFontName == nullptr || !text->itsFontName->IsEqualTo(&name);
      if (renamed) {
        if (text->itsFontName == nullptr) text->itsFontName = new xCFStringHandler();
        text->itsFontName->Assign(&name);
      }
      itsFontButton->SetText(&name);
      xCFStringHandler help;
      help.Assign(&name);
      help.AppendSpace();
      help.AppendResString(kGeneralTitles, kFontHelp);
      itsFontButton->SetHelpText(&help);
      itsFontSizeText->SetValue(true, size);
      // A new name is already in the element, so it is announced without asking ApplyTextValues.
      // With the name unchanged, the size field filled just above is what can differ, and
      // ApplyTextAndSend finds out whether it does.
      if (renamed) {
        XElTab::DoCommand(kTextChanged);
        return true;
      }
      return ApplyTextAndSend(kTextChanged);
    }
    case kStringEdited:
    case kFontSize:
    case kFontSizeLive:
    case kTextSetting:
    case kTextSettingLive: {
      if (e == nullptr || !e->IsText()) return true;
      // The string and the font size report a changed text, the other values a changed setting,
      // and each of the two Live commands sends the preview form. The result is sent only if
      // ApplyTextValues found a change.
      const CommandNumber result = command == kStringEdited || command == kFontSize ? kTextChanged
                                   : command == kFontSizeLive                      ? kTextChangedLive
                                   : command == kTextSetting                       ? kTextSettingChanged
                                                                                   : kTextSettingChangedLive;
      if (ApplyTextValues(e)) {
        XElTab::DoCommand(result);
        return true;
      }
      // Nothing of the text changed: an edit that ends still applies.
      if (command == kFontSize || command == kTextSetting) return SendApply();
      return true;
    }
    case kAlignLeftCommand:
    case kAlignCenterCommand:
    case kAlignRightCommand:
      // Only the two other buttons are cleared. The chosen button is left as the click set it,
      // since the apply that follows reads the buttons' state.
      for (XIconTextButton* b : {itsAlignLeftButton, itsAlignCenterButton, itsAlignRightButton})
        if (b != (command == kAlignLeftCommand ? itsAlignLeftButton : command == kAlignCenterCommand ? itsAlignCenterButton
                                                                                      : itsAlignRightButton))
          b->SetValue(0);
      return SendApply();
    case kTextForward:
      itsTextReversedButton->SetValue(0);
      return SendApply();
    case kTextReversed:
      itsTextForwardButton->SetValue(0);
      return SendApply();
    case kLineSpacingValueA:
    case kLineSpacingValueB:
      if (e == nullptr) return true;
      return ApplyTextAndSend(kTextSettingChanged);
    case kRepeatsAuto:
    case kRepeatsAuto2: {
      if (e == nullptr) return true;
      // The count is not editable while the repeats are automatic, so the field and the sub-pane's
      // control are switched off before the values are written and sent.
      itsTextRepeatsText->SetEnabled(false);
      if (auto* setka = dynamic_cast<XSeTabGeneral*>(itsSubPane)) setka->ShowTextRepeatsChanger(false);
      return ApplyTextAndSend(kTextSettingChanged);
    }
    case kRepeatsFixed: {
      if (e == nullptr || !e->IsTextOnCurve()) return true;
      const bool changed = ApplyTextValues(e);
      auto* onCurve = CheckedCast<XTextOnCurve>(e);
      // The flag is read after ApplyTextValues has written the tab's values, so it shows the new
      // state. The field becomes editable only if the element really has fixed repeats now. The
      // inspector is told last, with the controls already in order.
      if (onCurve != nullptr && onCurve->TextRepeats_Auto == 0) {
        itsTextRepeatsText->SetEnabled(true);
        if (auto* setka = dynamic_cast<XSeTabGeneral*>(itsSubPane)) setka->ShowTextRepeatsChanger(true);
      }
      if (changed) XElTab::DoCommand(kTextSettingChanged);
      return true;
    }
    case inspector_commands::kRecalcAndRefresh: {
      if (e == nullptr) return true;
      const int32_t on = itsTextStringButton->GetValue() != 0 ? 1 : 0;
      // The switch is an application setting, not a value of the element, so it goes into the
      // shared settings object, if there is one, before the inspector refreshes.
      if (gAppStateSettings != nullptr) gAppStateSettings->SpirelleControlShowInvisibles = on;
      // This forwards the same number that is being handled here. The call has to name the base
      // class, as an ordinary virtual call could bring the command back to this case.
      XElTab::DoCommand(inspector_commands::kRecalcAndRefresh);
      itsTextStringField->SetShowInvisibles(on != 0);
      return true;
    }
    case kSizePoints:
    case kSizePercent:
      if (e == nullptr) return true;
      CheckPair({itsFontSizePopup2, itsFontSizeScalePopup}, command, kSizePoints);
      return ApplyTextAndSend(kTextSettingChanged);
    case kSpacingAbsolute:
    case kSpacingPercent:
      if (e == nullptr) return true;
      // Four pop-ups offer the same pair, so the mark is set in each of them to keep them in step.
      // The next pair appears in just two of these, and tracking has two of its own.
      CheckPair({itsLineSpacingPopup, itsTextUnitsPopup1, itsTextUnitsPopup2, itsTextUnitsPopup3}, command,
                kSpacingAbsolute);
      return ApplyTextAndSend(kTextSettingChanged);
    case kSpacingOption0:
    case kSpacingOption1:
      if (e == nullptr) return true;
      CheckPair({itsTextUnitsPopup2, itsTextUnitsPopup3}, command, kSpacingOption0);
      return ApplyTextAndSend(kTextSettingChanged);
    case kTrackingAbsolute:
    case kTrackingRelative:
      if (e == nullptr) return true;
      CheckPair({itsTextUnitsPopup4, itsTextUnitsPopup5}, command, kTrackingAbsolute);
      return ApplyTextAndSend(kTextSettingChanged);
    case kRotationOwn:
    case kRotationDirective:
      if (e == nullptr) return true;
      itsCharRotationPopup->UncheckAllItems();
      itsCharRotationPopup->CheckMenuCommand(command);
      return ApplyTextAndSend(kTextSettingChanged);
    default: return false;
  }
}

// Cut tiling

bool XTabGeneral::DoCutTilingCommand(CommandNumber command) {
  switch (command) {
    // The clicked button keeps the value from the click and its partner is cleared. This matters
    // because ApplyCutValues reads one button per pair: if itsVerticalTilesDirButton stayed on
    // after a click on its partner, direction 0 would be stored again.
    case kVerticalDir: itsVerticalTilesDirButton2->SetValue(0); return SendApply();
    case kVerticalDir2: itsVerticalTilesDirButton->SetValue(0); return SendApply();
    case kHorizontalDir2: itsHorizontalTilesDirButton->SetValue(0); return SendApply();
    case kHorizontalDir: itsHorizontalTilesDirButton2->SetValue(0); return SendApply();
    case kTileAction: break;
    default: return false;
  }
  auto* cut = CheckedCast<XCut>(GetElement());
  if (cut == nullptr) return true;
  // The command reverses the action, and the cut is not updated until SendApply. A nonzero value
  // therefore means that tiling is about to end, and the controls below are arranged for the
  // opposite of what the cut still says.
  const bool wasTiling = cut->TilesActionTile != 0;
  // The casts give the list one element type, which auto needs in order to deduce it. The list's
  // array lives as long as this variable because it is initialized directly from the braces;
  // assigning a braced list later would leave it pointing at a dead array.
  auto counts = {static_cast<CPane*>(itsHorizontalTilesText), static_cast<CPane*>(itsHorizontalTilesLabel),
                 static_cast<CPane*>(itsHorizontalTilesDirButton), static_cast<CPane*>(itsHorizontalTilesDirButton2),
                 static_cast<CPane*>(itsVerticalTilesText), static_cast<CPane*>(itsVerticalTilesLabel),
                 static_cast<CPane*>(itsVerticalTilesDirButton), static_cast<CPane*>(itsVerticalTilesDirButton2)};
  auto style = [&](XIconTextButton* b, int32_t pairStyle) {
    b->SetCornerStyle(itsIconButtonStyle == kPairOwnStyle ? pairStyle : itsIconButtonStyle);
  };
  switch (cut->TypeC) {
    case kKindCutSquare:
    case kKindCutTriangle60:
    case kKindCutTriangle90:
      for (CPane* p : counts) {
        if (wasTiling) p->Hide();
        else p->Show();
      }
      break;
    case kKindCutLine:
      // A line shows its two side buttons in both states, so nothing is moved or hidden; only help
      // and image change to those of the new state.
      itsHorizontalTilesDirButton->SetHelpTextFromResource(kGeneralTitles, wasTiling ? kLineTiledHelp : kLineClipHelp);
      itsHorizontalTilesDirButton->SetIcons(wasTiling ? kLineTiledImage : kLineClipImage, 0, 0, 0);
      itsHorizontalTilesDirButton2->SetHelpTextFromResource(kGeneralTitles,
                                                            wasTiling ? kLineTiledHelp2 : kLineClipHelp2);
      itsHorizontalTilesDirButton2->SetIcons(wasTiling ? kLineTiledImage2 : kLineClipImage2, 0, 0, 0);
      break;
    case kKindCutFrame3: {
      XIconTextButton* first = nullptr;   // the button at the first column
      XIconTextButton* second = nullptr;  // at the second
      int32_t row = 0;
      if (wasTiling) {
        // The whole set is hidden, including the vertical pair, which comes back at the end of the
        // case in its new place. The pair stays in use without tiles, but in row 6 and with
        // swapped columns.
        for (CPane* p : counts) p->Hide();
        first = itsVerticalTilesDirButton;
        second = itsVerticalTilesDirButton2;
        row = 6;
        itsVerticalTilesDirButton->SetHelpTextFromResource(kGeneralTitles, kFrameTopHelp);
        itsVerticalTilesDirButton->SetIcons(kFrameTopImage, 0, 0, 0);
        itsVerticalTilesDirButton2->SetHelpTextFromResource(kGeneralTitles, kFrameBottomHelp);
        itsVerticalTilesDirButton2->SetIcons(kFrameBottomImage, 0, 0, 0);
      } else {
        for (CPane* p : {static_cast<CPane*>(itsHorizontalTilesText), static_cast<CPane*>(itsHorizontalTilesLabel),
                         static_cast<CPane*>(itsVerticalTilesText), static_cast<CPane*>(itsVerticalTilesLabel),
                         static_cast<CPane*>(itsHorizontalTilesDirButton),
                         static_cast<CPane*>(itsHorizontalTilesDirButton2)})
          p->Show();
        first = itsVerticalTilesDirButton2;
        second = itsVerticalTilesDirButton;
        row = 7;
        itsVerticalTilesDirButton->SetHelpTextFromResource(kGeneralTitles, kTilesTopHelp);
        itsVerticalTilesDirButton->SetIcons(kTilesTopImage, 0, 0, 0);
        itsVerticalTilesDirButton2->SetHelpTextFromResource(kGeneralTitles, kTilesBottomHelp);
        itsVerticalTilesDirButton2->SetIcons(kTilesBottomImage, 0, 0, 0);
      }
      // Rows count from 1, so row 6 reads itsRowTops[5] and row 7 itsRowTops[6]. Place and style
      // are both set from first and second, which keeps each button's corners matched to its
      // column.
      const int32_t top = itsRowTops[row - 1] + itsIconButtonTop;
      first->MoveTo(itsModeButtonLeft, top, true);
      second->MoveTo(itsModeButtonLeft2, top, true);
      style(first, kFirstColumnStyle);
      style(second, kSecondColumnStyle);
      first->Show();
      second->Show();
      break;
    }
    default: break;
  }
  // The apply comes last, because the branches above depend on the cut still holding its old
  // action.
  return SendApply();
}

// Groups

bool XTabGeneral::DoGroupCommand(CommandNumber command) {
  XElement* e = GetElement();
  switch (command) {
    case kGroupSameStroke:
    case kGroupSameFill: {
      if (e == nullptr) return true;
      const bool stroke = command == kGroupSameStroke;
      XCheckBox* same = stroke ? itsGroupSameStroke1Check : itsGroupSameFill1Check;
      XCheckBox* colour = stroke ? itsGroupSameStrokeColorCheck : itsGroupSameFillColorCheck;
      const bool sharedAbove = stroke ? e->GetGroupSharingStrokeAttributes() : e->GetGroupSharingFillAttributes();
      // If the whole attribute set is already shared, or the element is a compound path, the
      // colour box is left as it is. The inspector's command is sent in either case.
      if (!sharedAbove && !e->IsCompoundPath()) {
        const bool colourAbove = stroke ? e->GetGroupSharingStrokeColor() : e->GetGroupSharingFillColor();
        // Sharing the whole stroke or fill includes its colour, so the colour box is then checked
        // and disabled. When the box is cleared and no colour sharing is reported, the colour box
        // is enabled again with the group's stored choice, or 0 if the element is not a group.
        if (same->GetValue() != 0 || colourAbove) {
          colour->SetEnabled(false);
          colour->SetValue(1);
        } else {
          auto* group = CheckedCast<XGroupObject>(e);
          colour->SetEnabled(true);
          colour->SetValue(group == nullptr ? 0 : stroke ? group->GroupHasSameStrokeColor : group->GroupHasSameFillColor);
        }
      }
      XElTab::DoCommand(kGroupSharingApply);
      return true;
    }
    case kGroupJoinPaths: {
      const bool on = itsGroupJoinPathsCheck->GetValue() != 0;
      // The join type and the closing option have a meaning only while paths are joined, so both
      // follow the check box before the apply.
      itsGroupJoinTypePopup->SetEnabled(on);
      itsGroupJoinCloseCheck->SetEnabled(on);
      return SendApply();
    }
    default: return false;
  }
}
