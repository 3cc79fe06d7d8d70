// The General tab's line sets and refraction fonts: their layouts, their
// values shown and applied, and the commands of the line-set pop-ups. A
// line set's angle rows and its count row each pair a value field with a
// disabled stand-in that shows the computed value in its place; exactly
// one of the two is shown, by the row pop-up's automatic mark.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "colour/SwatchWidgets.h"
#include "element_kinds/LineSet.h"
#include "element_kinds/RefractionFont.h"
#include "elements/Element.h"
#include "foundation/ClassInfo.h"
#include "foundation/StringHandler.h"
#include "inspector/FrequencyPopups.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabGeneral.h"
#include "widgets/CheckBox.h"
#include "widgets/ControlMetrics.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

namespace {

// A size stays within this.
constexpr double kSizeLimit = 16384;

// The line set's pop-up commands.
enum : int32_t {
  // The lowest of the line-set commands. DoLineSetCommand accepts the span from this to
  // kGroupType2Command, so a new command must lie between them or the test there must change. The
  // codes are not contiguous: 6806, for example, lies in the span but names nothing.
  kNextSetAutoCommand = 6801,
  kNextSetManualCommand = 6802,
  kNextSetValueCommand = 6803,
  kNextSetIncrementCommand = 6804,
  kNextSetRangeCommand = 6805,
  kNextGroupAutoCommand = 6811,
  kNextGroupManualCommand = 6812,
  kNextGroupValueCommand = 6813,
  kRotationAutoCommand = 6821,
  kRotationManualCommand = 6822,
  kRotationValueCommand = 6823,
  kOneSetCommand = 6831,
  kSetsOfLineSetCommand = 6832,
  kEvenDivisorsCommand = 6833,
  kCustomCountCommand = 6834,
  kImageTransparencyCommand = 6835,
  kGroupType0Command = 6841,
  kGroupType1Command = 6842,
  kGroupType2Command = 6843,
  // The refraction font's modes: shifted stripes, or bent (cropped) ones.
  kRefractionShiftItem = 10551,
  kRefractionBendItem = 10552,
};

void HideAll(std::initializer_list<CPane*> panes) {
  for (CPane* p : panes) p->Hide();
}

// Has to follow ShowRows, which enables the field; the unlocked branch only removes the frame.
void LockIf(XLiveText* field, bool locked) {
  if (locked) {
    field->SetEnabled(false);
    field->SetDrawsEnabled(1);
    field->SetDashedFrame(true);
  } else {
    field->SetDashedFrame(false);
  }
}

// A NaN on either side counts as a difference, even against another NaN. A field that reads as NaN
// is therefore written and reported as changed on each apply.
bool Differs(double stored, double value) { return std::isnan(stored) || std::isnan(value) || stored != value; }
// The result says whether the stored value was replaced, so callers can collect it with |= and
// learn whether anything changed. The pointer type picks the overload: flags and counts go through
// the integer one.
bool Write(double* stored, double value) {
  if (!Differs(*stored, value)) return false;
  *stored = value;
  return true;
}
bool Write(int32_t* stored, int32_t value) {
  if (*stored == value) return false;
  *stored = value;
  return true;
}
double Read(XLiveText* f) { return f->GetValue(nullptr); }

// The stand-in shows the field's text.
void CopyText(XLiveText* from, XLiveText* to) {
  xCFStringHandler text;
  from->GetText(&text);
  to->SetText(&text);
}

int32_t RightEdge(const CPane* p) {
  int32_t h = 0, v = 0;
  // The horizontal position plus the width: a field at 120 that is 50 wide gives 170. It is
  // meaningful only after the pane has been placed.
  p->GetPosition(&h, &v);
  return h + p->GetWidth();
}

}  // namespace

// The two fields lie at the same spot, so every change of an automatic mark has to come with this
// call. It touches visibility alone: the text and the pop-up's flag are the caller's business.
void XTabGeneral::ShowAutoPair(XLiveText* field, XLiveText* autoField, bool automatic) {
  if (automatic) {
    field->Hide();
    autoField->Show();
  } else {
    autoField->Hide();
    field->Show();
  }
}

void XTabGeneral::ShowCommonSizeRows() {
  XElement* e = GetElement();
  const double l = kSizeLimit;
  // The five rows common to line sets and refraction fonts. They end with itsCenterYText, behind
  // which both layouts chain their own first field.
  const RowSpec rows[] = {
      {1, itsWidthLabel, 2, itsWidthText, nullptr, 3, true, 0, l, nullptr, true},
      {2, itsHeightLabel, 23, itsHeightText, itsWidthText, 24, true, 0, l, itsHeightLinkPopup, true},
      {3, itsRotationGradLabel, 0, itsRotationGradText, itsHeightText, 0, false, 0, 0, itsRotationGradPopup,
       true},
      {4, itsCenterXLabel, 27, itsCenterXText, itsRotationGradText, 28, false, 0, 0, nullptr, true},
      {5, itsCenterYLabel, 29, itsCenterYText, itsCenterXText, 30, false, 0, 0, nullptr, true},
  };
  ShowRows(rows);
  LockIf(itsHeightText, e != nullptr && e->IsHeight == 0);
  HideAll({itsWidthModePopup, itsHeightModePopup, itsCenterXModePopup, itsCenterYModePopup});
}

// A true flag names the group to keep; the layouts here pass one each. The controls of all other
// kinds are hidden without condition, so a caller must not rely on any of them.
void XTabGeneral::HideForLineSetFamily(bool lineSet, bool refractionFont, bool screen) {
  HideAll({itsBaseKindPopup, itsCurveKindPopup, itsCurveKindPopup2, itsRotationGradPopup2, itsFreqText,
           itsFreqLabel, itsFreqLabel2, itsFreqPopup, itsRatioText, itsRatioLabel, itsRatioPopup,
           itsLineDefinedAsLabel, itsLineDefinedAsPopup, itsDirectionLabel, itsForwardButton,
           itsReversedButton});
  HideCurveControls();
  HideEndPointControls();
  HidePathRangeControls();
  HideRadiusControls();
  HideCornerControls();
  HideRangeControls(true, true, true, true);
  HideCutControls();
  HideImageControls();
  HideGroupControls();
  HideTextControls();
  if (!lineSet) HideLineSetControls();
  if (!refractionFont) HideRefractionFontControls();
  if (!screen) HideScreenControls();
}

// The line set's layout

void XTabGeneral::ArrangeLineSet() {
  const int32_t cs = GetControlSize();
  const int32_t margin = GetPaneMarginH(cs);
  const int32_t controlGap = GetControlGapH(cs);
  const int32_t smallGap = GetSmallGapH(cs);
  const int32_t labelGap = GetLabelFieldGap(cs);
  ShowCommonSizeRows();

  // Row 6 and 7 at the right: the first angle and the spacing.
  const RowSpec angle{6, itsLinesRotationLabel, 0, itsLinesRotationText, itsCenterYText, 0, false, 0, 0,
                      itsLinesRotationPopup, true};
  ShowRow(angle);
  itsLinesRotationAutoText->MoveTo(itsFieldLeft, itsRowTops[5], false);
  ShowAutoPair(itsLinesRotationText, itsLinesRotationAutoText, itsLinesRotationPopup->itsAutomatic != 0);
  // The distance row has no label text in its spec, so ShowRow will not fit the label. It is
  // fitted here, before its width is used for the right alignment.
  itsLinesDistanceLabel->FitSizeToText(false, 0);
  const RowSpec distance{7, itsLinesDistanceLabel, 0, itsLinesDistanceText, itsLinesRotationText, 0, false, 0, 0,
                         nullptr, true};
  ShowRow(distance);

  // The left block: the group type in row 1, the group label in row 2.
  itsLinesGroupTypeLabel->MoveTo(margin, itsRowTops[0], true);
  itsLinesGroupTypeLabel->Show();
  itsLinesGroupTypePopup->MoveTo(margin + itsLinesGroupTypeLabel->GetWidth() + controlGap, itsRowTops[0] - 1, true);
  itsLinesGroupTypePopup->Show();
  itsLinesGroupLabel->MoveTo(margin, itsRowTops[1], true);
  itsLinesGroupLabel->Show();

  // Its second column: the count and the two step angles, labels ending at
  // the widest of the three.
  const int32_t w = std::max({itsLinesNumLabel->GetWidth(), itsNextSetRotationLabel->GetWidth(),
                              itsNextGroupRotationLabel->GetWidth()});
  // With a margin of 10, label widths of 40, 70 and 55, and gaps of 4 and 6, w is 70 and the
  // fields start at 90. The label 40 wide is then moved to 40, so that all three end at 80.
  const int32_t fieldLeft = margin + w + smallGap + labelGap;
  struct LeftRow {
    int32_t row;
    XStringText* label;
    XLiveText* field;
    XLiveText* autoField;
    XLiveText* after;
  };
  // The left block continues the tab order of the right one: the count follows the spacing, then
  // come the two step angles. Each entry relies on the one before it having been moved.
  const LeftRow left[] = {
      {3, itsLinesNumLabel, itsLinesNumText, itsLinesNumAutoText, itsLinesDistanceText},
      {4, itsNextSetRotationLabel, itsNextSetRotationText, itsNextSetRotationAutoText, itsLinesNumText},
      {5, itsNextGroupRotationLabel, itsNextGroupRotationText, itsNextGroupRotationAutoText,
       itsNextSetRotationText},
  };
  for (const LeftRow& r : left) {
    const int32_t top = itsRowTops[r.row - 1];
    r.label->MoveTo(margin + w - r.label->GetWidth(), top, true);
    r.label->Show();
    r.field->PlaceWithButton(fieldLeft, top, true);
    r.field->SetEnabled(true);
    r.autoField->MoveTo(fieldLeft, top, false);
    if (GetSubviews() != nullptr) GetSubviews()->MoveItemAfter(r.field, r.after);
  }
  // Measured after the loop has placed the count field; taken earlier it would give the position
  // from the previous layout.
  const int32_t popupLeft = RightEdge(itsLinesNumText) + smallGap;
  // Both count pop-ups share one place beside row 3, so only one of them may be visible. The group
  // type decides which.
  for (CPane* p : {itsLinesNumPopup, itsLinesNumPopup2}) p->MoveTo(popupLeft, itsRowTops[2] + itsPopupTop, true);
  ShowAutoPair(itsNextSetRotationText, itsNextSetRotationAutoText, itsNextSetRotationPopup->itsAutomatic != 0);
  itsNextSetRotationPopup->MoveTo(RightEdge(itsNextSetRotationText) + smallGap, itsRowTops[3] + itsPopupTop, true);
  itsNextGroupRotationPopup->MoveTo(RightEdge(itsNextGroupRotationText) + smallGap, itsRowTops[4] + itsPopupTop,
                                    true);
  ShowAutoPair(itsNextGroupRotationText, itsNextGroupRotationAutoText,
               itsNextGroupRotationPopup->itsAutomatic != 0);
  for (CPane* p : {itsNextSetRotationPopup, itsNextGroupRotationPopup}) {
    p->SetEnabled(true);
    p->Show();
  }

  // The count row: the crossing groups count their own sets; otherwise one
  // set or the line set's own count stand in for the field.
  if (auto* ls = CheckedCast<XLineSetObject>(GetElement())) {
    if (ls->LinesGroupType == 2) {
      itsLinesNumPopup2->SetEnabled(true);
      itsLinesNumPopup2->Show();
      ShowAutoPair(itsLinesNumText, itsLinesNumAutoText, false);
    } else {
      itsLinesNumPopup->SetEnabled(true);
      itsLinesNumPopup->Show();
      ShowAutoPair(itsLinesNumText, itsLinesNumAutoText, ls->LinesSetsType == 0 || ls->LinesSetsType == -1);
    }
  }

  // Row 7 at the left: the details.
  itsLinesDetailsLabel->MoveTo(margin, itsRowTops[6], false);
  itsLinesDetailsLabel->SetEnabled(true);
  itsLinesDetailsLabel->Show();
  // The details field follows its own label directly and does not line up with the column of rows
  // 3 to 5, whose labels did not take this one into account.
  itsLinesDetailsText->PlaceWithButton(margin + itsLinesDetailsLabel->GetWidth() + smallGap + labelGap,
                                       itsRowTops[6], false);
  itsLinesDetailsText->Show();
  itsLinesDetailsText->SetEnabled(true);
  if (GetSubviews() != nullptr) GetSubviews()->MoveItemAfter(itsLinesDetailsText, itsNextGroupRotationText);

  HideForLineSetFamily(true, false, false);
}

// The refraction font's layout

void XTabGeneral::ArrangeRefractionFont() {
  ShowCommonSizeRows();
  const int32_t top = itsRowTops[5];
  // The value stands in row 6, the first row below the shared ones. ShowRow is not used, so
  // enabling, tab order and the right-aligned label are done by hand here.
  itsRefractionValueText->PlaceWithButton(itsFieldLeft, top, false);
  itsRefractionValueText->Show();
  itsRefractionValueText->SetEnabled(true);
  if (GetSubviews() != nullptr) GetSubviews()->MoveItemAfter(itsRefractionValueText, itsCenterYText);
  itsRefractionValueLabel->MoveTo(itsLabelLeft - itsRefractionValueLabel->GetWidth(), top, false);
  itsRefractionValueLabel->SetEnabled(true);
  itsRefractionValueLabel->Show();
  // The mode pop-up carries the crop setting; the check box of the same
  // setting is never shown (it would offer a choice the apply ignores).
  itsRefractionCheck->Hide();
  // The mode and the window's button stand at the left edge, clear of the
  // size and centre rows: the mode in row 1, the button in row 2.
  const int32_t margin = GetPaneMarginH(GetControlSize());
  itsRefractionModeLabel->MoveTo(margin, itsRowTops[0], false);
  // The pop-up starts behind the label's width and one pixel above the row's top, as the
  // group-type pop-up of the line set does.
  itsRefractionModePopup->MoveTo(margin + itsRefractionModeLabel->GetWidth() + GetControlGapH(GetControlSize()),
                                 itsRowTops[0] - 1, false);
  itsRefractionCommandButton->MoveTo(margin, itsRowTops[1], false);
  for (CPane* p : {static_cast<CPane*>(itsRefractionModePopup), static_cast<CPane*>(itsRefractionModeLabel),
                   static_cast<CPane*>(itsRefractionCommandButton)}) {
    p->SetEnabled(true);
    p->Show();
  }
  HideForLineSetFamily(false, true, false);
}

// The line set's values

void XTabGeneral::ShowLineSetValues(XElement* element) {
  auto* ls = CheckedCast<XLineSetObject>(element);
  if (ls == nullptr) {
    for (XLiveText* f : {itsLinesDistanceText, itsLinesRotationText, itsNextSetRotationText,
                         itsNextGroupRotationText})
      f->SetValue(true, 0);
    itsLinesNumText->SetValue(true, 1);
    return;
  }
  itsLinesDistanceText->SetValue(true, ls->LinesDistance);
  if (ls->LinesGroupType == 2) {
    itsLinesNumPopup->Hide();
    itsLinesNumPopup2->Show();
    // Item 0 leaves neither count command current. ApplyLineSetValues reads that as an own count,
    // LinesSetsType 1, so showing and then applying does not alter the setting.
    itsLinesNumPopup->SetCurrentItem(0);
    itsLinesNumPopup2->SetCurrentItem(0);
    itsLinesNumText->SetValue(true, ls->LinesNum);
  } else {
    itsLinesNumPopup->Show();
    itsLinesNumPopup2->Hide();
    itsLinesNumPopup2->SetCurrentItem(0);
    if (ls->LinesSetsType == -1) {
      itsLinesNumPopup->SelectItemByCommand(kOneSetCommand);
      itsLinesNumText->SetValue(true, 1);
    } else if (ls->LinesSetsType == 0) {
      itsLinesNumPopup->SelectItemByCommand(kSetsOfLineSetCommand);
      itsLinesNumText->SetValue(true, ls->LinesSetsCount);
    } else {
      itsLinesNumPopup->SetCurrentItem(0);
      itsLinesNumText->SetValue(true, ls->LinesNum);
    }
  }
  CopyText(itsLinesNumText, itsLinesNumAutoText);
  ShowAutoPair(itsLinesNumText, itsLinesNumAutoText,
               ls->LinesGroupType != 2 && (ls->LinesSetsType == 0 || ls->LinesSetsType == -1));
  itsLinesNumPopup2->itsUseImageTransparency = ls->UseImageTransparency;

  // The pop-ups carry these flags while the tab is in use and ApplyLineSetValues reads them back
  // from there. If they were not refreshed, the next apply would write the previous element's
  // flags into this one.
  itsLinesRotationPopup->itsAutomatic = ls->LinesRotation_Initial_Auto;
  itsNextSetRotationPopup->itsAutomatic = ls->LinesRotation_NextSet_Auto;
  itsNextSetRotationPopup->itsIncrementOrRange = ls->LinesRotation_NextSet_IncrementOrRange;
  itsNextGroupRotationPopup->itsAutomatic = ls->LinesRotation_NextGroup_Auto;
  ShowLineSetAngles(ls);
  // The layout ran before these flags were read: the pairs follow them now.
  ShowAutoPair(itsLinesRotationText, itsLinesRotationAutoText, ls->LinesRotation_Initial_Auto == 1);
  ShowAutoPair(itsNextSetRotationText, itsNextSetRotationAutoText, ls->LinesRotation_NextSet_Auto == 1);
  ShowAutoPair(itsNextGroupRotationText, itsNextGroupRotationAutoText, ls->LinesRotation_NextGroup_Auto == 1);

  // Types 0 and 2 are tested and anything else selects the command of type 1, which mirrors how
  // the apply turns the command back into a type.
  itsLinesGroupTypePopup->SelectItemByCommand(ls->LinesGroupType == 0   ? kGroupType0Command
                                              : ls->LinesGroupType == 2 ? kGroupType2Command
                                                                        : kGroupType1Command);
  itsLinesDetailsText->SetValue(true, ls->LinesDetails);
}

void XTabGeneral::ShowLineSetAngles(XElement* element) {
  auto* ls = CheckedCast<XLineSetObject>(element);
  if (ls == nullptr) return;
  itsLinesRotationText->SetValue(true, ls->LinesRotation);
  CopyText(itsLinesRotationText, itsLinesRotationAutoText);
  itsNextSetRotationText->SetValue(true, ls->LinesRotation_NextSet);
  CopyText(itsNextSetRotationText, itsNextSetRotationAutoText);
  itsNextGroupRotationText->SetValue(true, ls->LinesRotation_NextGroup);
  CopyText(itsNextGroupRotationText, itsNextGroupRotationAutoText);
}

// Takes the controls' state into the line set and returns whether something changed that affects
// the layout. False therefore does not mean that nothing was written: a new spacing alone is
// stored and still gives false.
bool XTabGeneral::ApplyLineSetValues(XElement* element) {
  auto* ls = CheckedCast<XLineSetObject>(element);
  if (ls == nullptr) return false;
  // The spacing and the details change no angle: they do not ask for the
  // layout to be computed again.
  Write(&ls->LinesDistance, Read(itsLinesDistanceText));
  Write(&ls->LinesDetails, Read(itsLinesDetailsText));
  bool changed = false;
  const int32_t group = itsLinesGroupTypePopup->GetCurrentCommand();
  changed |= Write(&ls->LinesGroupType, group == kGroupType0Command ? 0 : group == kGroupType2Command ? 2 : 1);
  // Crossing groups always carry their own count, so the sets type is forced to 1 and the count
  // pop-up is cleared. When the group type changes back later, the cleared pop-up still reads as
  // an own count.
  if (group == kGroupType2Command) {
    changed |= Write(&ls->LinesSetsType, 1);
    itsLinesNumPopup->SetCurrentItem(0);
  } else {
    const int32_t count = itsLinesNumPopup->GetCurrentCommand();
    changed |= Write(&ls->LinesSetsType, count == kOneSetCommand ? -1 : count == kSetsOfLineSetCommand ? 0 : 1);
  }
  // For the other two choices the field holds a derived number, 1 or LinesSetsCount, and storing
  // it would overwrite the user's own LinesNum.
  if (ls->LinesSetsType == 1) {
    const double n = Read(itsLinesNumText);
    // The count is cut toward zero, so 4.7 is stored as 4. Values that are not finite are skipped,
    // since converting them to an integer is undefined; the old count then stays.
    if (std::isfinite(n)) changed |= Write(&ls->LinesNum, static_cast<int32_t>(std::trunc(n)));
  }
  // Each flag is stored before its angle, because the flag decides whether the angle is read. An
  // automatic angle is not taken from its field, which holds only the last computed value shown.
  changed |= Write(&ls->LinesRotation_Initial_Auto, itsLinesRotationPopup->itsAutomatic);
  if (ls->LinesRotation_Initial_Auto == 0) changed |= Write(&ls->LinesRotation, Read(itsLinesRotationText));
  changed |= Write(&ls->LinesRotation_NextSet_IncrementOrRange, itsNextSetRotationPopup->itsIncrementOrRange);
  changed |= Write(&ls->LinesRotation_NextSet_Auto, itsNextSetRotationPopup->itsAutomatic);
  if (ls->LinesRotation_NextSet_Auto == 0)
    changed |= Write(&ls->LinesRotation_NextSet, Read(itsNextSetRotationText));
  changed |= Write(&ls->LinesRotation_NextGroup_Auto, itsNextGroupRotationPopup->itsAutomatic);
  if (ls->LinesRotation_NextGroup_Auto == 0)
    changed |= Write(&ls->LinesRotation_NextGroup, Read(itsNextGroupRotationText));
  // The computed angles are shown at once in the stand-ins.
  if (changed && (ls->LinesRotation_Initial_Auto == 1 || ls->LinesRotation_NextSet_Auto == 1 ||
                  ls->LinesRotation_NextGroup_Auto == 1)) {
    // The computation uses the settings stored above, so it has to follow all the writes. It is
    // skipped when nothing changed or when all three angles are manual.
    ls->ComputeLineLayout();
    ShowLineSetAngles(ls);
  }
  return changed;
}

// The refraction font's values

void XTabGeneral::ShowRefractionFontValues(XElement* element) {
  auto* font = CheckedCast<XRefractionFontObject>(element);
  if (font == nullptr) {
    itsRefractionValueText->SetValue(true, 0);
    itsRefractionCheck->SetValue(0);
    return;
  }
  itsRefractionValueText->SetValue(true, font->LinesDetails);
  // The check box is kept in step with the crop setting although it is hidden; the pop-up is what
  // the user sees and what the apply reads.
  itsRefractionCheck->SetValue(font->DoCropStripe != 0 ? 1 : 0);
  itsRefractionModePopup->SelectItemByCommand(font->DoCropStripe != 0 ? kRefractionBendItem : kRefractionShiftItem);
}

bool XTabGeneral::ApplyRefractionFontValues(XElement* element) {
  auto* font = CheckedCast<XRefractionFontObject>(element);
  if (font == nullptr) return false;
  // Unlike in the line set, a new details value counts as a change here and is reported to the
  // caller.
  bool changed = Write(&font->LinesDetails, Read(itsRefractionValueText));
  // The hidden check box is never the user's: the mode pop-up decides.
  changed |= Write(&font->DoCropStripe, itsRefractionModePopup->GetCurrentCommand() == kRefractionBendItem ? 1 : 0);
  return changed;
}

// The line-set commands

bool XTabGeneral::DoLineSetCommand(CommandNumber command) {
  // False means the command is not one of these and may be tried elsewhere. A command within the
  // span but with no line set inspected returns true: it is taken as handled and nothing happens.
  if (command < kNextSetAutoCommand || command > kGroupType2Command) return false;
  auto* ls = CheckedCast<XLineSetObject>(GetElement());
  if (ls == nullptr) return true;
  // One entry per angle, so the three angles share the same code. The stored member is a copy of
  // the element's flag taken when the command arrives; it still tells the old state after the
  // pop-up's flag has been changed.
  struct AngleRow {
    CommandNumber automatic, manual, value;
    XDegsLineSetRangePopupPane* popup;
    XLiveText* field;
    XLiveText* autoField;
    int32_t stored;
  };
  const AngleRow rows[] = {
      {kRotationAutoCommand, kRotationManualCommand, kRotationValueCommand, itsLinesRotationPopup,
       itsLinesRotationText, itsLinesRotationAutoText, ls->LinesRotation_Initial_Auto},
      {kNextSetAutoCommand, kNextSetManualCommand, kNextSetValueCommand, itsNextSetRotationPopup,
       itsNextSetRotationText, itsNextSetRotationAutoText, ls->LinesRotation_NextSet_Auto},
      {kNextGroupAutoCommand, kNextGroupManualCommand, kNextGroupValueCommand, itsNextGroupRotationPopup,
       itsNextGroupRotationText, itsNextGroupRotationAutoText, ls->LinesRotation_NextGroup_Auto},
  };
  for (const AngleRow& r : rows) {
    if (command == r.automatic) {
      if (r.stored == 1) return true;
      // The pop-up's flag is what ApplyLineSetValues reads, so it is set before the apply is sent.
      // The element itself is not written here.
      r.popup->itsAutomatic = 1;
      ShowAutoPair(r.field, r.autoField, true);
      return SendApply();
    }
    if (command == r.manual || command == r.value) {
      // A preset angle applies also when the angle already is its own.
      if (r.stored != 1 && command == r.manual) return true;
      // Choosing a preset for an automatic angle also makes it manual, otherwise the apply would
      // ignore the field's value.
      if (r.stored == 1) {
        r.popup->itsAutomatic = 0;
        ShowAutoPair(r.field, r.autoField, false);
      }
      return SendApply();
    }
  }
  const double n = Read(itsLinesNumText);
  switch (command) {
    case kNextSetIncrementCommand:
    case kNextSetRangeCommand: {
      const bool range = command == kNextSetRangeCommand;
      // True when the wanted form is already set. With the flag at 1 the range command gives true
      // != false and returns; the increment command gives true != true, which is false, and goes
      // on to convert.
      if ((ls->LinesRotation_NextSet_IncrementOrRange == 1) != !range) return true;
      itsNextSetRotationPopup->itsIncrementOrRange = range ? 1 : 0;
      // The same rotation over the sets: a step becomes the whole range
      // and back.
      if (n > 1) {
        // With 5 sets a step of 30 becomes a range of 30 * 4 = 120, and back again 120 / 4 = 30.
        // For a single set the factor would be 0, so the value is then left as it is.
        const double v = Read(itsNextSetRotationText);
        itsNextSetRotationText->SetValue(true, range ? v * (n - 1) : v / (n - 1));
      }
      return SendApply();
    }
    case kOneSetCommand:
    case kSetsOfLineSetCommand:
      if (ls->LinesSetsType == (command == kOneSetCommand ? -1 : 0)) return true;
      itsLinesNumText->Hide();
      itsLinesNumAutoText->Show();
      CopyText(itsLinesNumText, itsLinesNumAutoText);
      return SendApply();
    case kEvenDivisorsCommand:
    case kCustomCountCommand:
      // Choosing the custom count again changes nothing and is dropped. The divisors command
      // applies even when the count is already the set's own, because a different number may have
      // been picked.
      if (ls->LinesSetsType == 1 && command == kCustomCountCommand) return true;
      if (ls->LinesSetsType != 1) ShowAutoPair(itsLinesNumText, itsLinesNumAutoText, false);
      return SendApply();
    case kImageTransparencyCommand: {
      if (ls->LinesGroupType != 2) return true;
      const int32_t use = itsLinesNumPopup2->IsMenuCommandChecked(kImageTransparencyCommand) ? 1 : 0;
      // The flag is written here directly, as ApplyLineSetValues does not handle it. An unchanged
      // mark ends the command without an apply.
      if (!Write(&ls->UseImageTransparency, use)) return true;
      return SendApply();
    }
    case kGroupType0Command:
    case kGroupType1Command:
      // Only leaving group type 2 swaps the count pop-ups; between types 0 and 1 the same one
      // stays. The apply is sent in both cases.
      if (ls->LinesGroupType == 2) {
        itsLinesNumPopup->Show();
        itsLinesNumPopup2->Hide();
      }
      return SendApply();
    case kGroupType2Command:
      if (ls->LinesGroupType != 2) {
        itsLinesNumPopup->Hide();
        itsLinesNumPopup2->Show();
        if (ls->LinesSetsType != 1) ShowAutoPair(itsLinesNumText, itsLinesNumAutoText, false);
      }
      return SendApply();
    // Reached by codes that lie in the accepted span but belong to no command, so they are
    // reported as not handled.
    default: return false;
  }
}
