// The General tab's texts: the layouts of a text, a text on a curve and a
// text on a curve between two bases, and their values shown and applied.
// Several text values come in two kinds of unit; the tab shows the pop-up
// of the stored kind, and a kind switched on apply converts the stored
// value (the typed one is of the old kind).
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "element_kinds/TextCommon.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/Element.h"
#include "foundation/AppServices.h"
#include "foundation/ClassInfo.h"
#include "foundation/StringHandler.h"
#include "document/AppStateSettings.h"
#include "framework/MacMenu.h"
#include "framework/PopupMenu.h"
#include "inspector/FrequencyPopups.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabGeneral.h"
#include "inspector/TabGeneralTextItems.h"
#include "colour/SwatchWidgets.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/FontWell.h"
#include "widgets/CheckBox.h"
#include "widgets/ControlMetrics.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

using namespace text_items;

namespace {

// Every string this code takes by index (the help texts and the two character-rotation titles)
// comes from this one list, so the constants below mean nothing with another list id.
constexpr int32_t kGeneralTitles = 2403;
// The font button's help texts.
constexpr int32_t kFontHelp = 148;
constexpr int32_t kMissingFontHelp = 149;
constexpr int32_t kRotationOwnTitle = 154;
constexpr int32_t kRotationDirectiveTitle = 155;
// The baseline's ranges on one base and between two.
constexpr double kSdvYLimit = 16384;
// Used twice: by the row's spec when the layout is built, and again in ShowTextValues, which sets
// the range anew. Change it here so that the two stay equal.
constexpr double kRatioLimit = 10000;
// The points unit of the font-size and absolute spacing fields.
constexpr int32_t kPointUnit = 1;
// A menu position past the last item.
constexpr int32_t kMenuEnd = 999;

void HideAll(std::initializer_list<CPane*> panes) {
  for (CPane* p : panes) p->Hide();
}
void ShowIf(CPane* p, bool shown) {
  if (shown) p->Show();
  else p->Hide();
}

// A NaN on either side counts as a difference, even NaN against NaN, so Write reports a change
// each time a NaN is involved.
bool Differs(double stored, double value) { return std::isnan(stored) || std::isnan(value) || stored != value; }
// Stores the value and returns true only when it differs from what is stored. ApplyTextValues
// collects the results with |=, which, unlike ||, still makes the call once something has changed;
// a short-circuit there would skip the later writes.
bool Write(double* stored, double value) {
  if (!Differs(*stored, value)) return false;
  *stored = value;
  return true;
}
// The overload is picked by the member's type: kinds, options and flags come here and are compared
// exactly, while sizes and offsets go to the double version.
bool Write(int32_t* stored, int32_t value) {
  if (*stored == value) return false;
  *stored = value;
  return true;
}
double Read(XLiveText* f) { return f->GetValue(nullptr); }

// Sets the same four properties as PercentField, so a field that moves from per cent to points
// keeps nothing of its former style. A property added to one of the two belongs in the other as
// well.
void LengthField(XLiveText* f) {
  f->SetPercentStyle(false);
  f->SetUnitLabelMode(true);
  f->SetDisplayUnit(kPointUnit, 1);
  f->SetDecimals(XTabGeneral::GetLengthDecimals(), 1);
}
void PercentField(XLiveText* f) {
  f->SetPercentStyle(true);
  f->SetUnitLabelMode(false);
  f->SetDisplayUnit(0, 1);
  f->SetDecimals(XTabGeneral::GetLengthDecimals(), 1);
}

// Selects the item in each pop-up.
void SelectIn(std::initializer_list<XArrowPopupPane*> popups, int32_t item) {
  // The hidden pop-up of a pair gets the item as well as the visible one, so both agree on the
  // kind whichever of them is shown or read next.
  for (XArrowPopupPane* p : popups) p->SelectItemByCommand(item);
}

}  // namespace

// Layouts

void XTabGeneral::ShowTextBlock(bool betweenBases) {
  for (CPane* p : std::initializer_list<CPane*>{itsFontWell, itsFontButton, itsTextStringLabel, itsTextStringField,
                                                itsTextStringButton, itsAlignLeftButton, itsAlignCenterButton,
                                                itsAlignRightButton, itsFontSizeText, itsFontSizeLabel})
    p->Show();
  itsTextStringField->UpdateNativeVisibility();
  if (GetSubviews() != nullptr) GetSubviews()->MoveItemAfter(itsFontSizeText, itsTextStringField);
  // A text between two bases is the only one that can have a per-cent size, so here one size
  // pop-up is enough. For a text on a curve with one base, ShowTextValues then puts
  // itsFontSizePopup2 in its place, with the per-cent item disabled.
  if (!betweenBases) {
    itsFontSizePopup->Show();
    HideAll({itsFontSizePopup2, itsFontSizeScalePopup});
    return;
  }
  itsFontSizePopup->Hide();
  // Only the text-on-curve class has a size kind.
  auto* onCurve = CheckedCast<XTextOnCurve>(GetElement());
  // Kind 1 is per cent and any other value counts as points. The two pop-ups are alternatives, so
  // exactly one of them is shown; if the element is not a text on a curve, both stay as they were.
  const bool percent = onCurve != nullptr && onCurve->TextFontSizeType == 1;
  if (onCurve != nullptr) {
    ShowIf(itsFontSizePopup2, !percent);
    ShowIf(itsFontSizeScalePopup, percent);
  }
}

// Only describes a row; ShowTextRow does the showing. The values are positional, so their order
// must match RowSpec's members. Tracking, line spacing and the baseline between bases pass no
// pop-up because they have several to choose from, which ShowTextRow places itself. The centre
// rows pass none either, and ArrangeText hides their mode pop-ups.
XTabGeneral::RowSpec XTabGeneral::TextRow(TextRowKind kind, int32_t row, XLiveText* after) {
  switch (kind) {
    case TextRowKind::kCharRotation:
      return {row, itsCharRotationLabel, 0, itsCharRotationText, after, 0, false, 0, 0, itsCharRotationPopup, true};
    case TextRowKind::kTracking:
      return {row, itsTrackingLabel, 0, itsTrackingText, after, 0, false, 0, 0, nullptr, true};
    case TextRowKind::kLineSpacingText:
    case TextRowKind::kLineSpacingOnCurve:
      return {row, itsLineSpacingLabel, 0, itsLineSpacingText, after, 0, false, 0, 0, nullptr, true};
    case TextRowKind::kBaselineOnBase:
      return {row, itsSdvYLabel, 146, itsSdvYText, after, 147, true, -kSdvYLimit, kSdvYLimit, itsTextUnitsPopup6,
              true};
    case TextRowKind::kBaselineBetweenBases:
      return {row, itsRatioLabel, 146, itsRatioText, after, 147, true, -kRatioLimit, kRatioLimit, nullptr, true};
    case TextRowKind::kRepeats:
      return {row, itsTextRepeatsLabel, 0, itsTextRepeatsText, after, 0, false, 0, 0, itsTextRepeatsPopup, true};
    case TextRowKind::kStart:
      return {row, itsStartTLabel, 0, itsStartTText, after, 0, false, 0, 0, itsStartTPopup, true};
    case TextRowKind::kRotation:
      return {row, itsRotationGradLabel, 0, itsRotationGradText, after, 0, false, 0, 0, itsRotationGradPopup, true};
    case TextRowKind::kCenterX:
      return {row, itsCenterXLabel, 27, itsCenterXText, after, 28, false, 0, 0, nullptr, true};
    case TextRowKind::kCenterY:
      return {row, itsCenterYLabel, 29, itsCenterYText, after, 30, false, 0, 0, nullptr, true};
  }
  return {};
}

// Shows one row and returns its field, which the caller passes as the next row's after, so the
// fields are chained in the order of the rows. Where a value has two kinds of unit, the pop-ups
// lie on the same spot and the stored kind decides which one is visible.
XLiveText* XTabGeneral::ShowTextRow(TextRowKind kind, int32_t row, XLiveText* after) {
  XElement* e = GetElement();
  auto* text = CheckedCast<XTextCommon>(e);
  auto* onCurve = CheckedCast<XTextOnCurve>(e);
  // Rows count from 1 and the array from 0: row 2 takes itsRowTops[1]. A row of 0 would read
  // before the array.
  const int32_t top = itsRowTops[row - 1];
  auto place = [&](std::initializer_list<CPane*> popups) {
    for (CPane* p : popups) p->MoveTo(itsPopupLeft, top + itsPopupTop, true);
  };
  const RowSpec spec = TextRow(kind, row, after);
  ShowRow(spec);
  switch (kind) {
    // Any units type but 0 is absolute. Both pop-ups share one position, so showing one must go
    // with hiding the other.
    case TextRowKind::kTracking:
      place({itsTextUnitsPopup4, itsTextUnitsPopup5});
      if (text != nullptr) {
        ShowIf(itsTextUnitsPopup4, text->TextCharTrackingUnitsType != 0);
        ShowIf(itsTextUnitsPopup5, text->TextCharTrackingUnitsType == 0);
      }
      break;
    case TextRowKind::kLineSpacingText:
    case TextRowKind::kLineSpacingOnCurve: {
      place({itsLineSpacingPopup, itsTextUnitsPopup1, itsTextUnitsPopup2, itsTextUnitsPopup3});
      // Four pop-ups share this place: one absolute and relative pair for a plain text, another
      // for a text on a curve. The pair of the other layout is hidden first, whatever the element
      // is; then the stored units type picks one of the remaining two.
      const bool straight = kind == TextRowKind::kLineSpacingText;
      CPane* absolute = straight ? static_cast<CPane*>(itsLineSpacingPopup) : itsTextUnitsPopup2;
      CPane* relative = straight ? itsTextUnitsPopup1 : itsTextUnitsPopup3;
      if (straight) HideAll({itsTextUnitsPopup2, itsTextUnitsPopup3});
      else HideAll({itsLineSpacingPopup, itsTextUnitsPopup1});
      if (text != nullptr) {
        ShowIf(absolute, text->TextLineSpacing_UnitsType != 0);
        ShowIf(relative, text->TextLineSpacing_UnitsType == 0);
      }
      break;
    }
    case TextRowKind::kBaselineBetweenBases:
      place({itsRatioPopup, itsRatioPopup2, itsRatioPopup3});
      itsRatioPopup->Hide();
      if (onCurve != nullptr) {
        ShowIf(itsRatioPopup2, onCurve->TextFontSizeType != 1);
        ShowIf(itsRatioPopup3, onCurve->TextFontSizeType == 1);
      }
      break;
    case TextRowKind::kRepeats:
      // The count is the text's own only while it is not automatic; the
      // frame marks it as a count the text may change either way.
      if (e != nullptr && e->IsTextOnCurve() && onCurve != nullptr) {
        // With automatic repeats the number is not for typing, so the field is disabled for any
        // value but 0. It still holds TextRepeats, and ApplyTextValues reads it in either state.
        itsTextRepeatsText->SetEnabled(onCurve->TextRepeats_Auto == 0);
        itsTextRepeatsText->SetDrawsEnabled(1);
        itsTextRepeatsText->SetDashedFrame(true);
      }
      break;
    default: break;
  }
  return spec.field;
}

// Row 1 belongs to the font size, so the first kind lands on row 2 and six kinds fill rows 2 to 7;
// itsRowTops must reach that far. PlaceTextBlock comes last because it measures the labels that
// these rows have just made visible and placed.
void XTabGeneral::ShowTextRows(const TextRowKind* kinds, int32_t count) {
  XLiveText* after = itsFontSizeText;
  for (int32_t i = 0; i < count; ++i) after = ShowTextRow(kinds[i], i + 2, after);
  PlaceTextBlock();
}

// The value rows fill the field column from row 1 down, so the text block
// (font, string, alignment, direction) takes the column left of their labels:
// the font on row 1, the string on row 2, the alignment on row 3 and the
// direction on row 4, each ending clear of the widest label shown.
void XTabGeneral::PlaceTextBlock() {
  const int32_t cs = itsControlSize;
  const int32_t gap = GetSmallGapH(cs);
  const int32_t edit = GetEditTextHeight(cs);
  const int32_t left = itsModeButtonLeft;
  // Starts at the usual label edge and only moves left. With itsLabelLeft 200, visible labels at
  // 210 and 190 and a gap of 6, the block ends at 184. Hidden labels are skipped, as their
  // positions may belong to another layout.
  int32_t right = itsLabelLeft;
  for (CPane* label : std::initializer_list<CPane*>{itsFontSizeLabel, itsCharRotationLabel, itsTrackingLabel,
                                                    itsLineSpacingLabel, itsSdvYLabel, itsRatioLabel,
                                                    itsTextRepeatsLabel, itsStartTLabel, itsRotationGradLabel,
                                                    itsCenterXLabel, itsCenterYLabel}) {
    if (!label->IsVisible()) continue;
    int32_t h = 0, v = 0;
    label->GetPosition(&h, &v);
    right = std::min(right, h);
  }
  right -= gap;
  // The mode buttons take three columns, closer together where the labels
  // leave less room than their usual spacing.
  const int32_t buttonWidth = itsAlignLeftButton->GetWidth();
  // The third button should end at right: with left 10, right 100, buttons 24 wide and a usual
  // spacing of 40, the step is min(40, (90 - 24) / 2) = 33, giving columns at 10, 43 and 76. The
  // outer max keeps the buttons from overlapping: with right at 70 the quotient is 18, so the step
  // stays 24 and the last button runs past right instead.
  const int32_t step =
      std::max(buttonWidth, std::min(itsModeButtonLeft2 - itsModeButtonLeft, (right - left - buttonWidth) / 2));
  auto column = [&](int32_t c) { return left + c * step; };
  // The kind label keeps its corner; the font starts after it.
  int32_t fontLeft = left;
  if (itsKindLabel->IsVisible()) {
    int32_t h = 0, v = 0;
    itsKindLabel->GetPosition(&h, &v);
    // The max keeps the font from starting left of the block when the kind label ends before it.
    fontLeft = std::max(left, h + itsKindLabel->GetWidth() + gap);
  }
  // When the labels leave little or no room the difference can be small or negative; the well then
  // stays as wide as it is high.
  const int32_t fontWidth = std::max(right - fontLeft, edit);
  itsFontWell->MoveTo(fontLeft, itsRowTops[0], true);
  itsFontWell->SetSize(fontWidth, edit);
  itsFontButton->MoveTo(0, 0, true);
  itsFontButton->SetSize(fontWidth, edit);
  // The string: its label, the field, the show-invisibles switch in the
  // third column.
  const int32_t stringTop = itsRowTops[1];
  const int32_t switchLeft = column(2);
  itsTextStringButton->MoveTo(switchLeft, stringTop + itsIconButtonTop, true);
  // The label must be fitted to its text before its width is read below, since the string field
  // starts where the label ends.
  itsTextStringLabel->FitSizeToText(false, 0);
  itsTextStringLabel->MoveTo(left, stringTop, true);
  const int32_t fieldLeft = left + itsTextStringLabel->GetWidth() + gap;
  // The field takes what is left between its label and the switch, less a gap on each side, and is
  // never narrower than it is high. With the switch at 76, a gap of 6 and the field at 40 it would
  // be 30 wide.
  itsTextStringField->SetSize(std::max(switchLeft - gap - fieldLeft, edit), edit);
  // Alignment on row 3, direction on row 4.
  const int32_t alignTop = itsRowTops[2] + itsIconButtonTop;
  itsAlignLeftButton->MoveTo(column(0), alignTop, true);
  itsAlignCenterButton->MoveTo(column(1), alignTop, true);
  itsAlignRightButton->MoveTo(column(2), alignTop, true);
  const int32_t directionTop = itsRowTops[3] + itsIconButtonTop;
  // The direction buttons are placed in every text layout, including the plain text's, which hides
  // them afterwards; placing them does not show them.
  itsTextForwardButton->MoveTo(column(0), directionTop, true);
  itsTextReversedButton->MoveTo(column(1), directionTop, true);
  itsTextStringField->PlaceWithButton(fieldLeft, stringTop, true);
}

// The controls are shared with the tab's other layouts, so a layout must both show its own and
// hide what another one may have left visible. Hiding comes after the rows are shown: a control
// named in both would end up hidden. A control newly shown by another layout must be hidden here
// too, unless this one uses it.
void XTabGeneral::ArrangeText() {
  ShowTextBlock(false);
  const TextRowKind rows[] = {TextRowKind::kCharRotation, TextRowKind::kTracking, TextRowKind::kLineSpacingText,
                              TextRowKind::kRotation,     TextRowKind::kCenterX,  TextRowKind::kCenterY};
  ShowTextRows(rows, 6);
  HideAll({itsFontSizePopup2, itsFontSizeScalePopup, itsCenterXModePopup, itsCenterYModePopup, itsBaseKindPopup,
           itsCurveKindPopup, itsCurveKindPopup2, itsRotationGradPopup2, itsFreqText, itsFreqLabel, itsFreqLabel2,
           itsFreqPopup, itsRatioText, itsRatioLabel, itsRatioPopup, itsRatioPopup3, itsRatioPopup2,
           itsLineDefinedAsLabel, itsLineDefinedAsPopup, itsDirectionLabel, itsForwardButton, itsReversedButton,
           itsTextRepeatsText, itsTextRepeatsLabel, itsTextRepeatsPopup, itsBaselineText, itsBaselineLabel,
           itsTextUnitsPopup6, itsTextForwardButton, itsTextReversedButton});
  HideCurveControls();
  HideEndPointControls();
  HideSizeControls();
  HidePathRangeControls();
  HideRadiusControls();
  HideCornerControls();
  HideRangeControls(true, true, true, true);
  HideImageControls();
  HideCutControls();
  HideGroupControls();
  HideLineSetControls();
  HideRefractionFontControls();
  HideScreenControls();
}

// The one-base and two-base layouts differ in the size pop-ups, the third row and the hide lists.
// The baseline row uses itsSdvYText on one base and itsRatioText between two, so each branch below
// must leave its own baseline controls out of its list.
void XTabGeneral::ArrangeTextOnCurveRows(bool betweenBases) {
  ShowTextBlock(betweenBases);
  const TextRowKind rows[] = {
      TextRowKind::kCharRotation, TextRowKind::kTracking,
      betweenBases ? TextRowKind::kBaselineBetweenBases : TextRowKind::kBaselineOnBase,
      TextRowKind::kLineSpacingOnCurve, TextRowKind::kRepeats, TextRowKind::kStart};
  ShowTextRows(rows, 6);
  itsTextForwardButton->Show();
  itsTextReversedButton->Show();
  // The start row stays: the common hide leaves it.
  HideCommonControls();
  // This layout has a start row, so the first argument is false here, where ArrangeText passes
  // true.
  HideRangeControls(false, true, true, true);
  HideOffsetBaseControls();
  if (betweenBases) {
    HideAll({itsDirectionLabel, itsCurveKindPopup, itsCurveKindPopup2, itsPhasaGradPopup, itsPhasaGradText,
             itsPhasaGradLabel, itsFreqText, itsFreqLabel, itsFreqPopup, itsBaselineText, itsBaselineLabel,
             itsTextUnitsPopup6});
    HideShiftControls();
  } else {
    HideAll({itsFontSizePopup2, itsFontSizeScalePopup, itsBaselineText, itsBaselineLabel, itsDirectionLabel,
             itsCurveKindPopup, itsCurveKindPopup2, itsRatioText, itsRatioLabel, itsRatioPopup, itsRatioPopup3,
             itsRatioPopup2, itsPhasaGradPopup, itsPhasaGradText, itsPhasaGradLabel, itsPovorotGradText,
             itsPovorotGradLabel, itsPovorotGradPopup, itsRastXText, itsRastXLabel, itsRastYText, itsRastYLabel,
             itsSdvXText, itsSdvXLabel, itsSdvXEndText, itsSdvXEndLabel, itsSdvXEndPopup, itsSdvYEndText,
             itsSdvYEndLabel, itsSdvYEndPopup, itsFreqText, itsFreqLabel, itsFreqPopup});
  }
  HideImageControls();
  HideCutControls();
  HideGroupControls();
  HideLineSetControls();
  HideRefractionFontControls();
  HideScreenControls();
}

void XTabGeneral::ArrangeTextOnCurve() { ArrangeTextOnCurveRows(false); }
void XTabGeneral::ArrangeTextOnCurveBetweenBases() { ArrangeTextOnCurveRows(true); }

// The character-rotation items exist only for a text on one base.

void XTabGeneral::SetCharRotationTypeItems(bool present) {
  // ShowTextValues calls this on each show, so it has to work on a menu that already has the items
  // as well as on one that does not. Without a native menu there is nothing to change.
  CPopupMenu* popup = itsCharRotationPopup->GetMenu();
  XMacMenu* menu = popup != nullptr ? popup->GetMacMenu() : nullptr;
  if (menu == nullptr) return;
  if (present) {
    // An index of 0 stands for not found. The first item answers for both, as they are added and
    // removed together; without this test each show would append another separator and pair.
    if (menu->IndexOfCommand(kRotationOwn) != 0) return;
    menu->AppendSeparator(kMenuEnd);
    menu->InsertResourceItem(kRotationOwn, kGeneralTitles, kRotationOwnTitle, kMenuEnd, 0, nullptr);
    menu->InsertResourceItem(kRotationDirective, kGeneralTitles, kRotationDirectiveTitle, kMenuEnd, 0, nullptr);
  } else {
    // The separator before the first goes with it.
    menu->RemoveCommand(kRotationOwn, 1);
    menu->RemoveCommand(kRotationDirective, 0);
  }
}

// Values

void XTabGeneral::ShowTextValues(XElement* e) {
  // Loads the controls from the element. The pop-ups it marks and shows are the ones
  // ApplyTextValues later picks by the same stored kinds, so the two methods must choose alike; a
  // kind added to one needs its counterpart in the other.
  auto* text = CheckedCast<XTextCommon>(e);
  // For an element that is not a text the fields get neutral values, with 12 for the size and 1
  // for the repeats, and neither direction button is on.
  if (text == nullptr) {
    itsFontSizeText->SetValue(true, 12);
    for (XLiveText* f : {itsLineSpacingText, itsTrackingText, itsCharRotationText, itsBaselineText})
      f->SetValue(true, 0);
    itsTextRepeatsText->SetValue(true, 1);
    itsTextForwardButton->SetValue(0);
    itsTextReversedButton->SetValue(0);
    return;
  }
  auto* onCurve = CheckedCast<XTextOnCurve>(e);
  const bool between = e->itsAncestor2 != nullptr;
  // Needs the second base as well as the stored kind: a text left with kind 1 but only one base is
  // shown in points, as ApplyTextValues reads it.
  const bool percentSize = onCurve != nullptr && between && onCurve->TextFontSizeType == 1;

  // 1. The font; a font the system cannot make is marked on its button.
  xCFStringHandler name;
  if (text->itsFontName != nullptr) name.Assign(text->itsFontName);
  const host::Font font = MakeFontByName(&name, text->TextFontSize);
  itsFontWell->SetFont(font ? &font : nullptr);
  if (itsFontButton->GetValue() != 0) itsFontWell->SyncFontPanel();
  // Either a font made just now or the text's own FontFound flag is enough. The font is tried at
  // TextFontSize even when the size is shown in per cent.
  const bool found = static_cast<bool>(font) || text->FontFound != 0;
  if (found) itsFontButton->ClearHighlight();
  else itsFontButton->SetDefaultHighlight();
  itsFontButton->SetText(&name);
  xCFStringHandler help;
  // A found font gives its name, a space and the help text; otherwise a single text replaces the
  // whole.
  if (found) {
    help.Assign(&name);
    help.AppendSpace();
    help.AppendResString(kGeneralTitles, kFontHelp);
  } else {
    help.SetResString(kGeneralTitles, kMissingFontHelp);
  }
  itsFontButton->SetHelpText(&help);

  // 2. The size and its kind.
  if (onCurve != nullptr) {
    itsFontSizePopup->Hide();
    itsRatioPopup->Hide();
    SelectIn({itsFontSizePopup2, itsFontSizeScalePopup}, percentSize ? kSizePercent : kSizePoints);
    ShowIf(itsFontSizePopup2, !percentSize);
    ShowIf(itsFontSizeScalePopup, percentSize);
    // On one base the size is in points only.
    itsFontSizePopup2->EnableMenuCommand(kSizePercent, between);
    // The field's style and its number must come from the same kind: a scale shown in a points
    // field would be applied as if it were right for that kind.
    if (percentSize) {
      PercentField(itsFontSizeText);
      itsFontSizeText->SetValue(true, onCurve->TextFontSizeScale);
    } else {
      LengthField(itsFontSizeText);
      itsFontSizeText->SetValue(true, text->TextFontSize);
    }
    ShowIf(itsRatioPopup2, !percentSize && between);
    ShowIf(itsRatioPopup3, percentSize);
    // Between two bases the ratio row is the baseline's, which may lie
    // below the first base (the curves' show limits it to 0 up).
    if (between) itsRatioText->SetRange(0, 0, -kRatioLimit, kRatioLimit);
  } else {
    itsFontSizePopup->Show();
    HideAll({itsFontSizePopup2, itsFontSizeScalePopup, itsRatioPopup, itsRatioPopup2, itsRatioPopup3});
    LengthField(itsFontSizeText);
    itsFontSizeText->SetValue(true, text->TextFontSize);
  }

  // 3. The string.
  xCFStringHandler string;
  if (text->itsText != nullptr) string.Assign(text->itsText);
  itsTextStringField->SetText(&string);
  // Showing invisibles is an application setting, not a property of the text, and counts as off
  // when there are no settings.
  const int32_t invisibles = gAppStateSettings != nullptr ? gAppStateSettings->SpirelleControlShowInvisibles : 0;
  itsTextStringButton->SetValue(invisibles != 0 ? 1 : 0);
  itsTextStringField->SetShowInvisibles(invisibles != 0);

  // 4. The character rotation's type items.
  const bool onOneBase = e->IsTextOnCurve() && !between;
  SetCharRotationTypeItems(onOneBase);
  itsCharRotationPopup->UncheckAllItems();
  if (onOneBase && onCurve != nullptr) {
    const bool directive = e->itsDirective != nullptr;
    itsCharRotationPopup->EnableMenuCommand(kRotationDirective, directive);
    // Without a directive the own-rotation item is selected even if the stored type is 1, and the
    // next apply then stores 0.
    itsCharRotationPopup->SelectItemByCommand(directive && onCurve->TextFontRotationType != 0 ? kRotationDirective
                                                                                              : kRotationOwn);
  }

  // 5. The line spacing.
  const bool spacingAbsolute = text->TextLineSpacing_UnitsType != 0;
  XArrowPopupPane* absolute = onCurve != nullptr ? itsTextUnitsPopup2 : itsLineSpacingPopup;
  XArrowPopupPane* relative = onCurve != nullptr ? itsTextUnitsPopup3 : itsTextUnitsPopup1;
  // These two menus carry two marks at once, the kind and the option. The old marks are cleared
  // before both are set again, or the option of the element shown before could stay checked and be
  // read back on apply.
  if (onCurve != nullptr) {
    itsTextUnitsPopup2->UncheckAllItems();
    itsTextUnitsPopup3->UncheckAllItems();
  }
  SelectIn({absolute, relative}, spacingAbsolute ? kSpacingAbsolute : kSpacingPercent);
  ShowIf(absolute, spacingAbsolute);
  ShowIf(relative, !spacingAbsolute);
  if (spacingAbsolute) {
    LengthField(itsLineSpacingText);
    itsLineSpacingText->SetValue(true, text->TextLineSpacing);
  } else {
    PercentField(itsLineSpacingText);
    itsLineSpacingText->SetValue(true, text->TextLineSpacingEm);
  }
  if (onCurve != nullptr) {
    const int32_t option = text->TextLineSpacing_Option;
    if (option == 0 || option == 1)
      for (XArrowPopupPane* p : {itsTextUnitsPopup2, itsTextUnitsPopup3})
        p->CheckMenuCommand(option == 0 ? kSpacingOption0 : kSpacingOption1);
  }

  // 6. The tracking.
  const bool trackingAbsolute = text->TextCharTrackingUnitsType != 0;
  SelectIn({itsTextUnitsPopup4, itsTextUnitsPopup5}, trackingAbsolute ? kTrackingAbsolute : kTrackingRelative);
  ShowIf(itsTextUnitsPopup4, trackingAbsolute);
  ShowIf(itsTextUnitsPopup5, !trackingAbsolute);
  itsTrackingText->SetPercentStyle(false);
  itsTrackingText->SetUnitLabelMode(trackingAbsolute);
  itsTrackingText->SetDisplayUnit(trackingAbsolute ? kPointUnit : 0, 1);
  itsTrackingText->SetDecimals(GetLengthDecimals(), 1);
  itsTrackingText->SetValue(true, trackingAbsolute ? text->TextCharTracking : text->TextCharTrackingEm);

  // 7, 8. Character rotation and repeats.
  itsCharRotationText->SetValue(true, text->TextCharRotation);
  ShowTextOnCurveValues(e);

  // 9. The baseline offset and its kind.
  itsBaselineText->SetValue(true, text->TextBaselineOffset);
  // Types 1 to 7 map to their item, so 3 gives 6673; anything else, such as -1 or 9, falls back to
  // kind 0. A per-cent size overrides the stored type and shows kind 6.
  const int32_t type = text->TextBaselineOffset_Type;
  const int32_t baseline = percentSize               ? kBaselineKind6
                           : type >= 1 && type <= 7 ? kBaselineKind0 + type
                                                    : kBaselineKind0;
  SelectIn({itsTextUnitsPopup6, itsRatioPopup3, itsRatioPopup2}, baseline);

  // 10, 11. Alignment and direction (other values leave the buttons).
  const int32_t align = text->TextHorAlignment;
  if (align >= 0 && align <= 2) {
    itsAlignLeftButton->SetValue(align == 0 ? 1 : 0);
    itsAlignCenterButton->SetValue(align == 1 ? 1 : 0);
    itsAlignRightButton->SetValue(align == 2 ? 1 : 0);
  }
  if (e->Reversed == 0 || e->Reversed == 1) {
    itsTextForwardButton->SetValue(e->Reversed == 0 ? 1 : 0);
    itsTextReversedButton->SetValue(e->Reversed == 1 ? 1 : 0);
  }
}

void XTabGeneral::ShowTextOnCurveValues(XElement* e) {
  auto* onCurve = CheckedCast<XTextOnCurve>(e);
  if (onCurve == nullptr) return;
  itsTextRepeatsText->SetValue(true, onCurve->TextRepeats);
  // Stored values 1 and 2 are both automatic and select the same item; ApplyTextValues writes 1
  // for either automatic item.
  const bool automatic = onCurve->TextRepeats_Auto == 1 || onCurve->TextRepeats_Auto == 2;
  itsTextRepeatsPopup->SelectItemByCommand(automatic ? kRepeatsAuto : kRepeatsFixed);
}

// Reads the controls back, writes only what differs and returns whether anything did.
// ShowTextValues must have run for the same element first: the stored kinds tell which pop-up to
// read, and its marks are meaningful only if they were set for that element. An element that is
// not a text is left untouched.
bool XTabGeneral::ApplyTextValues(XElement* e) {
  auto* text = CheckedCast<XTextCommon>(e);
  if (text == nullptr) return false;
  auto* onCurve = CheckedCast<XTextOnCurve>(e);
  const bool between = e->itsAncestor2 != nullptr;
  bool changed = false;
  bool sizeKindSwitched = false;

  // 1. The size. Only a text between two bases has a per-cent size: on one
  // base the size is read as points, whatever the kind pop-up holds (a
  // per-cent scale written as a point size would be far off).
  if (onCurve != nullptr) {
    if (between) {
      XArrowPopupPane* kindPopup = onCurve->TextFontSizeType == 1 ? static_cast<XArrowPopupPane*>(itsFontSizeScalePopup)
                                                                  : itsFontSizePopup2;
      const int32_t k = kindPopup->IsMenuCommandChecked(kSizePercent) ? 1 : 0;
      double v = Read(itsFontSizeText);
      // If a text of 24 points is switched to per cent, the typed 24 is dropped and v comes from
      // GetFontSizeScale. The getter is chosen by the old type, so this must come before the type
      // is written; the test after this block sees the new type and so sends v to the scale.
      if (k != onCurve->TextFontSizeType) {
        // The typed value is of the old kind: the stored one of the new
        // kind stays.
        v = onCurve->TextFontSizeType == 1 ? onCurve->GetFontSize() : onCurve->GetFontSizeScale();
        // Either direction of the switch sets this kind. The baseline pop-up still has its earlier
        // mark, so sizeKindSwitched makes step 8 skip it; otherwise that step would overwrite the
        // kind set here.
        changed |= Write(&text->TextBaselineOffset_Type, kSwitchedBaselineKind);
        sizeKindSwitched = true;
        changed |= Write(&onCurve->TextFontSizeType, k);
      }
      if (onCurve->TextFontSizeType == 1) changed |= Write(&onCurve->TextFontSizeScale, v);
      else changed |= Write(&text->TextFontSize, v);
    } else {
      changed |= Write(&text->TextFontSize, Read(itsFontSizeText));
    }
  } else {
    changed |= Write(&text->TextFontSize, Read(itsFontSizeText));
  }

  // 2. The string.
  xCFStringHandler typed;
  itsTextStringField->GetText(&typed);
  // The comparison and Assign below need an object. Creating it does not count as a change: a text
  // without a string, left empty in the field, is not reported as changed.
  if (text->itsText == nullptr) {
    text->itsText = new xCFStringHandler();
    text->itsText->SetEmptyString();
  }
  if (!text->itsText->IsEqualTo(&typed)) {
    text->itsText->Assign(&typed);
    changed = true;
  }

  // 3. The characters follow the directive only on one base with one.
  if (onCurve != nullptr) {
    // Between two bases or without a directive this is false whatever the menu holds, so a stored
    // 1 is reset to 0.
    const bool follows = !between && e->itsDirective != nullptr &&
                         itsCharRotationPopup->IsMenuCommandChecked(kRotationDirective);
    changed |= Write(&onCurve->TextFontRotationType, follows ? 1 : 0);
  }

  // 4. The line spacing: the pop-up shown for the stored kind says the new
  // one.
  {
    // Any units type but 0 becomes 1 for the comparison. A stored 2 whose kind is not switched
    // therefore stays 2, as the type is written only on a switch.
    const int32_t old = text->TextLineSpacing_UnitsType != 0 ? 1 : 0;
    XArrowPopupPane* popup = onCurve != nullptr ? (old == 1 ? itsTextUnitsPopup2 : itsTextUnitsPopup3)
                                                : (old == 1 ? static_cast<XArrowPopupPane*>(itsLineSpacingPopup)
                                                            : itsTextUnitsPopup1);
    const int32_t kind = popup->IsMenuCommandChecked(kSpacingAbsolute) ? 1 : 0;
    double v = Read(itsLineSpacingText);
    if (kind != old) {
      // The getter of the new kind replaces the typed number, and is called while the text still
      // has its old units type. Keep the write of the type after it.
      v = kind == 1 ? text->GetLineSpacing() : text->GetLineSpacingEm();
      changed |= Write(&text->TextLineSpacing_UnitsType, kind);
    }
    // Only the member of the resulting kind is written. Going from 18 points to per cent stores
    // the new number in TextLineSpacingEm and leaves 18 in TextLineSpacing.
    changed |= Write(kind == 1 ? &text->TextLineSpacing : &text->TextLineSpacingEm, v);
    if (onCurve != nullptr)
      changed |= Write(&text->TextLineSpacing_Option, popup->IsMenuCommandChecked(kSpacingOption0) ? 0 : 1);
  }

  // 5. The tracking, the same way.
  {
    const int32_t old = text->TextCharTrackingUnitsType != 0 ? 1 : 0;
    XArrowPopupPane* popup = old == 1 ? itsTextUnitsPopup4 : itsTextUnitsPopup5;
    const int32_t kind = popup->IsMenuCommandChecked(kTrackingAbsolute) ? 1 : 0;
    double v = Read(itsTrackingText);
    if (kind != old) {
      // As with the line spacing, the value is fetched before the units type changes, and the
      // number typed in the old unit is not used.
      v = kind == 1 ? text->GetCharTracking() : text->GetCharTrackingEm();
      changed |= Write(&text->TextCharTrackingUnitsType, kind);
    }
    changed |= Write(kind == 1 ? &text->TextCharTracking : &text->TextCharTrackingEm, v);
  }

  // 6. The character rotation.
  changed |= Write(&text->TextCharRotation, Read(itsCharRotationText));

  if (onCurve != nullptr) {
    // 7. The repeats.
    const int32_t c = itsTextRepeatsPopup->GetCurrentCommand();
    // Any other command, or no selection, counts as a fixed count. The count itself is written
    // even while the repeats are automatic, so it is there when the text goes back to a fixed one.
    changed |= Write(&onCurve->TextRepeats_Auto, c == kRepeatsAuto || c == kRepeatsAuto2 ? 1 : 0);
    changed |= Write(&onCurve->TextRepeats, Read(itsTextRepeatsText));

    // 8. The baseline offset's kind.
    if (between) {
      if (!sizeKindSwitched) {
        XArrowPopupPane* popup = onCurve->TextFontSizeType == 1 ? static_cast<XArrowPopupPane*>(itsRatioPopup3)
                                                                : itsRatioPopup2;
        // -1 means that no item is checked, in which case the stored kind stays. Kinds 1 to 7 are
        // tried before 0, so if 0 is checked along with another item the other one wins, and among
        // those the lowest.
        int32_t kind = -1;
        for (int32_t k = 1; k <= 7 && kind < 0; ++k)
          if (popup->IsMenuCommandChecked(kBaselineKind0 + k)) kind = k;
        if (kind < 0 && popup->IsMenuCommandChecked(kBaselineKind0)) kind = 0;
        if (kind >= 0) changed |= Write(&text->TextBaselineOffset_Type, kind);
      }
    } else {
      // On one base the current command decides: 6673 gives 3, while 6670 or a command outside the
      // range gives 0. Unlike the branch above, an empty selection resets the kind instead of
      // keeping it.
      const int32_t c6 = itsTextUnitsPopup6->GetCurrentCommand();
      changed |= Write(&text->TextBaselineOffset_Type,
                       c6 > kBaselineKind0 && c6 <= kBaselineKind7 ? c6 - kBaselineKind0 : 0);
    }
    // ShowTextValues loads this field from the same member, so an apply without a show before it
    // would write whatever number the field held last.
    changed |= Write(&text->TextBaselineOffset, Read(itsBaselineText));
  }

  // 9, 10. Alignment and direction.
  const int32_t align = itsAlignCenterButton->GetValue() != 0 ? 1 : itsAlignRightButton->GetValue() != 0 ? 2 : 0;
  changed |= Write(&text->TextHorAlignment, align);
  changed |= Write(&e->Reversed, itsTextReversedButton->GetValue() != 0 ? 1 : 0);
  return changed;
}
