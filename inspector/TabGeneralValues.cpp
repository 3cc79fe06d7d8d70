// Showing an element in the General tab and applying the tab to it. The
// show fills every control from the element (fixed defaults without one);
// the apply writes a control's value only when it differs from the stored
// one (doubles compared exactly, a NaN always differing), keeps the sines
// and cosines of angles in step and reports whether anything changed.
#include <cmath>
#include <initializer_list>

#include "element_kinds/TextCommon.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementAngles.h"
#include "elements/ElementKinds.h"
#include "framework/Bureaucrat.h"
#include "inspector/ElemDialoging.h"
#include "inspector/FrequencyPopups.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabGeneral.h"
#include "widgets/CheckBox.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/ValuePopups.h"

namespace {

constexpr int32_t kGeneralTitles = 2403;
constexpr int32_t kValueTexts = 3002;
constexpr int32_t kOriginalTitle = 67;
constexpr int32_t kWordSeparator = 5;
// The points unit: the baseline field always shows points.
constexpr int32_t kPointUnit = 1;
// The start and length fields fall back to this bound. ShowAllValues narrows them to 0..100 only
// for an open base path with points, and narrows just the start for text on a curve.
constexpr double kWideRange = 100000;
// Start and length are decimal fractions whose sum can miss 100 by a rounding error, so a range
// ending within this distance of 100 is taken to reach the end of the path.
constexpr double kPathEndTolerance = 1e-10;
// The implied type of a corner whose type pop-up does not say 0.
constexpr int32_t kRoundCornerType = 10;

// The unit and decimals are shared by all instances of the tab. The initial unit is 1, the same
// value as kPointUnit, so lengths start out in points.
int32_t gLengthUnit = 1;
int32_t gLengthDecimals = 4;

// These elements can take width and height from a reference size. For the others the height is
// either given or tied to the width through IsHeight, and ApplyValues chooses between the two
// schemes with this test.
bool HasReferenceSize(const XElement* e) {
  return e->IsRasterImage() || e->IsBasePath() || e->IsTextObject() || e->IsGroup();
}
bool HasReferenceCentre(const XElement* e) { return e->IsImageGroup() || e->IsImageMerge() || e->IsGroup(); }

// Zero and minus zero compare equal here, so a change of sign on a zero alone is not written.
bool Differs(double stored, double value) { return std::isnan(stored) || std::isnan(value) || stored != value; }

// The result feeds "changed |= Write(...)" in ApplyValues. That form evaluates the call even when
// changed is already true; a short-circuiting "changed || Write(...)" would drop the writes after
// the first change.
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
// Angles are stored through SetElementAngle, not through a pointer to the field, because a plain
// assignment would leave the sine and cosine kept with the angle at their old values.
bool WriteAngle(XElement* e, ElementAngle angle, double value) {
  if (!Differs(GetElementAngle(e, angle), value)) return false;
  SetElementAngle(e, angle, value);
  return true;
}

double Read(XLiveText* f) { return f->GetValue(nullptr); }

// The unit is not set here: ApplyLengthFormat supplies it later to the offset fields that are not
// in percent style. A field switched from percent back to length therefore needs that call before
// it shows the chosen unit.
void LengthStyle(XLiveText* f) {
  f->SetPercentStyle(false);
  f->SetUnitLabelMode(true);
}
// A percent has no length unit, so the display unit is set to 0. ApplyLengthFormat checks the
// percent style and leaves this unit alone, so the style has to be set before it runs.
void PercentStyle(XLiveText* f) {
  f->SetPercentStyle(true);
  f->SetUnitLabelMode(false);
  f->SetDisplayUnit(0, 1);
}

// A corner record: the five values of one corner.
struct Corner {
  // The members point into the element itself, so writing through them changes the element, and a
  // record may be used only while its element exists.
  int32_t* type;
  double *width, *height, *comp, *angle;
};

// Choices 0 and 1 show the top-right record, 2 top left, 3 bottom left,
// 4 bottom right.
Corner CornerOf(XElement* e, int32_t choice) {
  // Choice 0 stands for four corners that are alike, so one record can represent them. ApplyValues
  // turns choice 0 into a loop over 1 to 4 when it writes.
  switch (choice) {
    case 2: return {&e->RoundCorners_TL_Type, &e->RoundCorners_TL_Width, &e->RoundCorners_TL_Height,
                    &e->RoundCorners_TL_Comp, &e->RoundCorners_TL_Angle};
    case 3: return {&e->RoundCorners_BL_Type, &e->RoundCorners_BL_Width, &e->RoundCorners_BL_Height,
                    &e->RoundCorners_BL_Comp, &e->RoundCorners_BL_Angle};
    case 4: return {&e->RoundCorners_BR_Type, &e->RoundCorners_BR_Width, &e->RoundCorners_BR_Height,
                    &e->RoundCorners_BR_Comp, &e->RoundCorners_BR_Angle};
    default: return {&e->RoundCorners_TR_Type, &e->RoundCorners_TR_Width, &e->RoundCorners_TR_Height,
                     &e->RoundCorners_TR_Comp, &e->RoundCorners_TR_Angle};
  }
}

// Indexed by itsCornerChoice, so the order must match the choices of CornerOf: index 0 is the item
// for all corners and index 3, for example, the bottom left.
constexpr int32_t kCornerItems[] = {kCornerAllItem, kCornerTopRightItem, kCornerTopLeftItem, kCornerBottomLeftItem,
                                    kCornerBottomRightItem};

// "original (value unit)" as the title of a reference value's item.
void TitleReferenceItem(XArrowPopupPane* popup, int32_t command, double points) {
  xCFStringHandler title, part;
  title.SetResString(kGeneralTitles, kOriginalTitle);
  part.SetResString(kValueTexts, kWordSeparator);
  title.Append(&part);
  part.SetResString(kValueTexts, 3);
  title.Append(&part);
  // The measure is formatted in the length unit in force now. A later change of unit reaches the
  // title only when the item is titled again, which ShowPositionAndSize does.
  title.AppendMeasure(gLengthUnit, -1, true, true, points);
  part.SetResString(kValueTexts, 4);
  title.Append(&part);
  popup->SetMenuItemTitle(command, &title);
}

}  // namespace

// The format is only stored. Fields already on screen keep their old unit and decimals until
// ApplyLengthFormat runs on the tab.
void XTabGeneral::SetLengthFormat(int32_t unit, int32_t decimals) {
  gLengthUnit = unit;
  gLengthDecimals = decimals;
}
int32_t XTabGeneral::GetLengthUnit() { return gLengthUnit; }
int32_t XTabGeneral::GetLengthDecimals() { return gLengthDecimals; }

// Showing

void XTabGeneral::ShowCornerRecord(int32_t type, double width, double height, double comp, double angle) {
  itsCornerWidthText->SetValue(true, width);
  // A corner of type 0 has one measure, so its height field repeats the width: type 0 with width
  // 12 and height 30 shows 12 twice. ApplyValues keeps the same rule when it stores the corner.
  itsCornerHeightText->SetValue(true, type != 0 ? height : width);
  itsCornerCompText->SetValue(true, comp);
  itsCornerAngleText->SetValue(true, angle);
}

// The length pop-up holds its own pointer to an element and reads from it. It is dropped when the
// tab moves to another element, so the pop-up cannot go on using the previous one; ShowAllValues
// sets it again for base elements.
void XTabGeneral::SetElement(XElement* element) {
  XElTab::SetElement(element);
  if (itsDeltaTPopup->itsElement != element) itsDeltaTPopup->itsElement = nullptr;
}

void XTabGeneral::ClearElement() {
  XElTab::ClearElement();
  itsDeltaTPopup->itsElement = nullptr;
}

// The order matters: ranges are reset first, then the values and pop-ups are filled, and
// ApplyLengthFormat comes last because it depends on the percent styles chosen on the way. The
// path without an element ends with the same formatting step.
void XTabGeneral::ShowAllValues(XElement* element, CDocument* document, int32_t pointIndex) {
  itsInspectedDocument = document;
  SetElement(element);
  XElement* e = element;
  auto show = [](XLiveText* f, double v) { f->SetValue(true, v); };
  // The previous element may have left a narrow range, such as 0..70 on the length, so the wide
  // limits are restored before the new values go in.
  itsFreqText->SetRange(0, 0, 0, 10000);
  itsRatioText->SetRange(0, 0, 0, 10000);
  itsFreqPopup->ClearSuggestions();
  itsStartTText->SetRange(0, 0, -kWideRange, kWideRange);
  itsDeltaTText->SetRange(0, 0, 0, kWideRange);
  if (e == nullptr) {
    for (XLiveText* f :
         {itsFreqText, itsPhasaGradText, itsRatioText, itsStartXText, itsStartYText, itsEndXText, itsEndYText,
          itsOffsetBase1Text, itsOffsetBase2Text, itsRotationGradText, itsCenterXText, itsCenterYText, itsWidthText,
          itsHeightText, itsRBeginText, itsREndText, itsRPowerText, itsStartTText, itsDeltaTText, itsStartArcText,
          itsDeltaArcText, itsPovorotGradText, itsRastXText, itsRastYText, itsSdvXText, itsSdvYText, itsSdvXEndText,
          itsSdvYEndText, itsCornerWidthText, itsCornerHeightText, itsCornerCompText, itsCornerAngleText})
      show(f, 0);
    itsOffsetBase1TypePopup->SelectItemByCommand(kOffsetBase1Type0Item);
    itsOffsetBase2TypePopup->SelectItemByCommand(kOffsetBase2FollowsItem);
    itsHeightLinkPopup->SelectItemByCommand(kHeightEqualsWidthItem);
    itsLineDefinedAsPopup->SelectItemByCommand(kLineByStartPointItem);
    itsSdvXEndPopup->SelectItemByCommand(kSdvXEndFollowsItem);
    itsSdvYEndPopup->SelectItemByCommand(kSdvYEndFollowsItem);
    itsForwardButton->SetValue(0);
    itsReversedButton->SetValue(0);
    itsDeltaTPopup->itsElement = nullptr;
    ShowGroupValues(nullptr);
    ShowCutValues(nullptr);
    ShowImageValues(nullptr);
    ShowTextValues(nullptr);
    ShowLineSetValues(nullptr);
    ShowRefractionFontValues(nullptr);
    ShowScreenValues(nullptr);
    ShowPathRange(nullptr, -1, 0);
    ShowRefractionFontWindow();
    ApplyLengthFormat();
    return;
  }

  // Frequency, phase, ratio, points.
  show(itsFreqText, e->Freq);
  show(itsPhasaGradText, e->PhasaGrad);
  show(itsRatioText, e->Ratio);
  show(itsStartXText, e->StartX);
  show(itsStartYText, e->StartY);
  show(itsEndXText, e->EndX);
  show(itsEndYText, e->EndY);

  // Offsets from the base: the type item styles its field.
  auto styleBy = [](XLiveText* f, int32_t type) {
    // Type 2 is a percentage and types 0 and 1 are lengths. A type outside these leaves the
    // field's style as it was, just as selectType leaves the pop-up's item.
    if (type == 2) PercentStyle(f);
    else if (type == 0 || type == 1) LengthStyle(f);
  };
  auto selectType = [](XArrowPopupPane* popup, int32_t first, int32_t type) {
    if (type >= 0 && type <= 2) popup->SelectItemByCommand(first + type);
  };
  selectType(itsOffsetBase1TypePopup, kOffsetBase1Type0Item, e->OffsetBase1Type);
  styleBy(itsOffsetBase1Text, e->OffsetBase1Type);
  show(itsOffsetBase1Text, e->OffsetBase1);
  if (e->IsOffsetBase2 != 0) {
    selectType(itsOffsetBase2TypePopup, kOffsetBase2Type0Item, e->OffsetBase2Type);
    styleBy(itsOffsetBase2Text, e->OffsetBase2Type);
  } else {
    // Without a type of its own the second offset is styled by the type of the first: a first
    // offset of type 2 makes both fields percentages. The number shown is still the stored
    // OffsetBase2.
    itsOffsetBase2TypePopup->SelectItemByCommand(kOffsetBase2FollowsItem);
    selectType(itsOffsetBase1TypePopup, kOffsetBase1Type0Item, e->OffsetBase1Type);
    styleBy(itsOffsetBase2Text, e->OffsetBase1Type);
  }
  show(itsOffsetBase2Text, e->OffsetBase2);

  show(itsRotationGradText, e->RotationGrad);
  ShowPositionAndSize(e);
  show(itsRBeginText, e->RBegin);
  show(itsREndText, e->REnd);
  show(itsRPowerText, e->RPower);

  // Square positions: along the outline or as angles.
  const bool linear = e->SquareCorners_Linear == 1;
  itsSquareAngularButton->SetValue(linear ? 0 : 1);
  itsSquareLinearButton->SetValue(linear ? 1 : 0);
  // For a base square one of the two sets of controls is visible: the percentages when the
  // positions run along the outline, the angles otherwise. For other kinds the visibility is not
  // touched here.
  if (gInspectedKind == kKindBaseSquare) {
    const CPane* arcs[] = {itsStartArcPopup, itsStartArcText, itsStartArcLabel,
                           itsDeltaArcPopup, itsDeltaArcText, itsDeltaArcLabel};
    const CPane* percents[] = {itsStartTPopup, itsStartTText, itsStartTLabel,
                               itsDeltaTPopup, itsDeltaTText, itsDeltaTLabel};
    for (const CPane* p : linear ? arcs : percents) const_cast<CPane*>(p)->Hide();
    for (const CPane* p : linear ? percents : arcs) const_cast<CPane*>(p)->Show();
  }

  // Round corners.
  bool rearrange = false;
  // The corner rows are arranged again only when the check box or the type item really has to
  // change. The type is compared just as zero or not zero, so going from a corner of type 3 to one
  // of type 10 causes no new arrangement.
  if ((itsRoundCornersCheck->GetValue() != 0) != (e->RoundCorners_Has != 0)) {
    itsRoundCornersCheck->SetValue(e->RoundCorners_Has != 0 ? 1 : 0);
    rearrange = true;
  }
  // Corners that are alike force choice 0. Otherwise a leftover 0 becomes 1, the top right, while
  // choices 1 to 4 are kept, so the same corner stays selected from one element to the next.
  if (e->RoundCorners_AllSame != 0) itsCornerChoice = 0;
  else if (itsCornerChoice == 0) itsCornerChoice = 1;
  itsCornerPopup->SelectItemByCommand(kCornerItems[itsCornerChoice]);
  const Corner corner = CornerOf(e, itsCornerChoice);
  const bool typeZero = *corner.type == 0;
  if (itsCornerTypePopup->IsMenuCommandChecked(kCornerTypeZeroItem) != typeZero) {
    itsCornerTypePopup->SelectItemByCommand(typeZero ? kCornerTypeZeroItem : kCornerTypeOtherItem);
    rearrange = true;
  }
  ShowCornerRecord(*corner.type, *corner.width, *corner.height, *corner.comp, *corner.angle);
  if (rearrange) {
    const int32_t record[1] = {*corner.type};
    ArrangeCornerRows(e, record);
  }

  // Range on the path.
  show(itsStartTText, e->StartT);
  show(itsDeltaTText, e->DeltaT);
  // The length pop-up offers the rest of an open base path: it reads the
  // path's points and start from the element itself.
  itsDeltaTPopup->itsElement = e->IsBase() ? e : nullptr;
  auto* path = dynamic_cast<XBase*>(e);
  // On an open path start and length together may not pass 100 percent. A start of 30 with a
  // length of 90 gives a limit of 70, and 70 is shown. The limit is taken from the start field,
  // not from StartT, so a negative start already counts as 0. Only the fields are corrected here;
  // the element receives the values at the next ApplyValues.
  if (e->IsBasePath() && path != nullptr && path->HasMoreBasePointsThan(0) && !path->IsBasePathClosed()) {
    if (e->StartT < 0) show(itsStartTText, 0);
    itsStartTText->SetRange(0, 0, 0, 100);
    const double most = 100 - Read(itsStartTText);
    itsDeltaTText->SetRange(0, 0, 0, most);
    if (Read(itsDeltaTText) > most) show(itsDeltaTText, most);
    else if (std::fabs(e->StartT + e->DeltaT - 100) <= kPathEndTolerance) show(itsDeltaTText, most);
  } else if (e->IsTextOnCurve()) {
    // The start of text on a curve is held within the path, but its length keeps the wide range
    // set at the top.
    if (e->StartT < 0) show(itsStartTText, 0);
    itsStartTText->SetRange(0, 0, 0, 100);
  }
  // The field that is the current command target may just have received a new value or range, so
  // its live window is brought up to date.
  for (XLiveText* f : {itsStartTText, itsDeltaTText})
    if (gCommandTarget == f) f->UpdateLiveWindow(true);

  show(itsStartArcText, e->StartArc);
  show(itsDeltaArcText, e->DeltaArc);
  // Any value other than 0 or 1 leaves both buttons as they were.
  if (e->Reversed == 1) {
    itsForwardButton->SetValue(0);
    itsReversedButton->SetValue(1);
  } else if (e->Reversed == 0) {
    itsForwardButton->SetValue(1);
    itsReversedButton->SetValue(0);
  }
  if (e->LineDefinedAs >= 0 && e->LineDefinedAs <= 3)
    itsLineDefinedAsPopup->SelectItemByCommand(kLineDefinedAsFirstItem + e->LineDefinedAs);

  // The curve's own transform and its end shifts.
  show(itsPovorotGradText, e->PovorotGrad);
  show(itsRastXText, e->RastX);
  show(itsRastYText, e->RastY);
  show(itsSdvXText, e->SdvX);
  show(itsSdvYText, e->SdvY);
  // Here 1 means that the end shift follows the start shift, the reverse of IsOffsetBase2, where 0
  // means following. While it follows, SdvX is shown in place of the stored SdvXEnd.
  itsSdvXEndPopup->SelectItemByCommand(e->IsSdvXEnd == 1 ? kSdvXEndFollowsItem : kSdvXEndOwnItem);
  show(itsSdvXEndText, e->IsSdvXEnd == 1 ? e->SdvX : e->SdvXEnd);
  itsSdvYEndPopup->SelectItemByCommand(e->IsSdvYEnd == 1 ? kSdvYEndFollowsItem : kSdvYEndOwnItem);
  show(itsSdvYEndText, e->IsSdvYEnd == 1 ? e->SdvY : e->SdvYEnd);

  ShowGroupValues(e);
  ShowCutValues(e);
  ShowImageValues(e);
  ShowTextValues(e);
  ShowLineSetValues(e);
  ShowRefractionFontValues(e);
  ShowScreenValues(e);
  ShowPathRange(e, pointIndex, 0);
  ShowRefractionFontWindow();
  ApplyLengthFormat();
}

void XTabGeneral::ShowPositionAndSize(XElement* e) {
  if (e == nullptr) return;
  itsCenterXText->SetValue(true, e->CenterX);
  itsCenterYText->SetValue(true, e->CenterY);
  // The centre is remembered as shown, so that ApplyValues can tell a value the user typed from
  // one that went stale because the path moved in the meantime.
  itsShownCenterX = e->CenterX;
  itsShownCenterY = e->CenterY;
  if (HasReferenceCentre(e)) {
    TitleReferenceItem(itsCenterXModePopup, kCenterXOriginalItem, e->GetReferenceCenterX());
    itsCenterXModePopup->SelectItemByCommand(e->IsOriginalCenterX == 1 ? kCenterXOriginalItem : kCenterXOwnItem);
    TitleReferenceItem(itsCenterYModePopup, kCenterYOriginalItem, e->GetReferenceCenterY());
    itsCenterYModePopup->SelectItemByCommand(e->IsOriginalCenterY == 1 ? kCenterYOriginalItem : kCenterYOwnItem);
  } else {
    // An element without a reference centre gets the original item as a neutral choice.
    // ApplyValues does not read these two pop-ups for such an element, so the choice cannot reach
    // its flags.
    itsCenterXModePopup->SelectItemByCommand(kCenterXOriginalItem);
    itsCenterYModePopup->SelectItemByCommand(kCenterYOriginalItem);
  }
  const bool size = HasReferenceSize(e);
  // The original-size flag counts only for elements that have a reference size; for any other the
  // stored width is shown even if its flag is set. ApplyValues makes the same test when it reads
  // the field.
  itsWidthText->SetValue(true, size && e->IsOriginalWidth != 0 ? e->GetReferenceWidth() : e->Width);
  itsHeightText->SetValue(true, size && e->IsOriginalHeight != 0 ? e->GetReferenceHeight() : e->Height);
  itsHeightLinkPopup->SelectItemByCommand(e->IsHeight != 0 ? kHeightGivenItem : kHeightEqualsWidthItem);
  TitleReferenceItem(itsWidthModePopup, kWidthOriginalItem, e->GetReferenceWidth());
  itsWidthModePopup->SelectItemByCommand(e->IsOriginalWidth == 1 ? kWidthOriginalItem : kWidthOwnItem);
  TitleReferenceItem(itsHeightModePopup, kHeightOriginalItem, e->GetReferenceHeight());
  itsHeightModePopup->SelectItemByCommand(e->IsOriginalHeight == 1 ? kHeightOriginalItem : kHeightOwnItem);
}

// Fields fall into four groups: lengths take the unit and decimals, offsets take the unit unless
// they show percentages, angles and plain numbers take the decimals alone, and the baseline stays
// in points. A new field must be added to the group that fits it.
void XTabGeneral::ApplyLengthFormat() {
  const int32_t u = gLengthUnit, d = gLengthDecimals;
  for (XLiveText* f : {itsCenterXText, itsCenterYText, itsStartXText, itsStartYText, itsEndXText, itsEndYText,
                       itsWidthText, itsHeightText, itsRBeginText, itsREndText, itsCornerWidthText,
                       itsCornerHeightText, itsRastXText, itsRastYText, itsSdvXText, itsSdvYText, itsSdvXEndText,
                       itsSdvYEndText, itsLinesDistanceText, itsLinesDetailsText, itsRefractionValueText}) {
    f->SetDisplayUnit(u, 1);
    f->SetDecimals(d, 1);
  }
  for (XLiveText* f : {itsOffsetBase1Text, itsOffsetBase2Text}) {
    if (!f->IsPercentStyle()) f->SetDisplayUnit(u, 1);
    f->SetDecimals(d, 1);
  }
  for (XLiveText* f : {itsRotationGradText, itsRPowerText, itsCornerCompText, itsCornerAngleText, itsStartTText,
                       itsDeltaTText, itsStartArcText, itsDeltaArcText, itsPovorotGradText, itsTransparencyText,
                       itsResolutionText, itsLevelsText, itsSampleSizeText, itsBrightnessText, itsContrastText,
                       itsCharRotationText, itsLinesRotationText, itsNextSetRotationText, itsNextGroupRotationText})
    f->SetDecimals(d, 1);
  itsBaselineText->SetDisplayUnit(kPointUnit, 1);
  itsBaselineText->SetDecimals(d, 1);
}


// Applying

void XTabGeneral::FollowPathClosedElsewhere(XElement* e) {
  // If the path was closed or opened outside the tab, the box still shows the old state and would
  // look like a wish of the user. With 0 shown, the box at 0 and the path now closed, the box
  // becomes 1. If the user had already ticked the box it differs from the shown 0 and is left
  // alone. A negative shown state means there is nothing to compare.
  auto* path = dynamic_cast<XBase*>(e);
  if (path == nullptr || !e->IsBasePath() || itsShownPathClosed < 0) return;
  if (itsTRangeCheck->GetValue() != itsShownPathClosed) return;  // the user's change
  const int32_t now = path->IsBasePathClosed() ? 1 : 0;
  if (now == itsShownPathClosed) return;
  itsTRangeCheck->SetValue(now);
  itsShownPathClosed = now;
}

// The steps depend on each other: the path's closing comes before the geometry, mode flags are
// stored before the values they govern, and the width comes before a height linked to it. Some
// steps also correct controls, so later reads see the corrected values.
bool XTabGeneral::ApplyValues(XElement* element, int32_t pointIndex) {
  XElement* e = element;
  if (e == nullptr) return false;
  bool changed = false;
  // The closing update of a free path re-shows the geometry it changed;
  // the geometry fields are then not read.
  FollowPathClosedElsewhere(e);
  const int32_t closing = ApplyPathRange(e, pointIndex);
  const bool geometryRead = closing != 1;
  changed |= closing == 1;
  changed |= ApplyRefractionFontWindow(e) != 0;
  const bool basePath = e->IsBasePath();
  // Set when the centre, rotation or size of a base path is written. The path range is then shown
  // again at the end, unless the closing step has already done so.
  bool pathChanged = false;

  // Menu commands are turned into stored values by subtracting the first item's command. A result
  // outside 0..3 means no matching item is selected, and the stored value stays.
  const int32_t form = itsLineDefinedAsPopup->GetCurrentCommand() - kLineDefinedAsFirstItem;
  if (form >= 0 && form <= 3) changed |= Write(&e->LineDefinedAs, form);
  changed |= Write(&e->Freq, Read(itsFreqText));
  changed |= WriteAngle(e, ElementAngle::kPhasa, Read(itsPhasaGradText));
  if (e->TypeC != kKindBaseSquare) changed |= Write(&e->Ratio, Read(itsRatioText));

  const bool size = HasReferenceSize(e), centre = HasReferenceCentre(e);
  if (centre) {
    // The flags are stored first because the choice between the reference centre and the fields
    // below tests the element's flags, not the pop-ups.
    changed |= Write(&e->IsOriginalCenterX, itsCenterXModePopup->GetCurrentCommand() == kCenterXOriginalItem ? 1 : 0);
    changed |= Write(&e->IsOriginalCenterY, itsCenterYModePopup->GetCurrentCommand() == kCenterYOriginalItem ? 1 : 0);
  }
  if (geometryRead) {
    const bool imageCentre = e->IsImageGroup() || e->IsImageMerge();
    // A free path's centre moved with its points since it was shown stays
    // unless the field was edited.
    auto centre = [&](XLiveText* f, double shown, double stored) {
      const double typed = Read(f);
      // Suppose 50 was shown and the path has since moved to 70. A field still reading 50 keeps
      // the 70, while a typed 60 is stored. Elements that are not base paths take the field's
      // value directly.
      return basePath && !Differs(typed, shown) ? stored : typed;
    };
    const double x = imageCentre && e->IsOriginalCenterX != 0 ? e->GetReferenceCenterX()
                                                               : centre(itsCenterXText, itsShownCenterX, e->CenterX);
    const double y = imageCentre && e->IsOriginalCenterY != 0 ? e->GetReferenceCenterY()
                                                               : centre(itsCenterYText, itsShownCenterY, e->CenterY);
    // Both coordinates are written before the results are combined. Joining the two calls directly
    // with || would skip the vertical one whenever the horizontal one changed.
    const bool movedX = Write(&e->CenterX, x);
    const bool movedY = Write(&e->CenterY, y);
    const bool moved = movedX || movedY;
    changed |= moved;
    pathChanged |= moved && basePath;
  }
  changed |= Write(&e->StartX, Read(itsStartXText));
  changed |= Write(&e->StartY, Read(itsStartYText));
  changed |= Write(&e->EndX, Read(itsEndXText));
  changed |= Write(&e->EndY, Read(itsEndYText));

  const int32_t type1 = itsOffsetBase1TypePopup->GetCurrentCommand() - kOffsetBase1Type0Item;
  if (type1 >= 0 && type1 <= 2) changed |= Write(&e->OffsetBase1Type, type1);
  changed |= Write(&e->OffsetBase1, Read(itsOffsetBase1Text));
  const int32_t base2 = itsOffsetBase2TypePopup->GetCurrentCommand();
  const int32_t type2 = base2 - kOffsetBase2Type0Item;
  // When the pop-up says that the second offset follows the first, the stored type is kept unless
  // the command falls on one of the three type items; IsOffsetBase2 alone records the following.
  if (type2 >= 0 && type2 <= 2) changed |= Write(&e->OffsetBase2Type, type2);
  changed |= Write(&e->IsOffsetBase2, base2 == kOffsetBase2FollowsItem ? 0 : 1);
  changed |= Write(&e->OffsetBase2, Read(itsOffsetBase2Text));

  if (WriteAngle(e, ElementAngle::kRotation, Read(itsRotationGradText))) {
    changed = true;
    pathChanged |= basePath;
  }

  // A plain element that arrives with a height of its own while it is
  // linked to the width keeps that height: it becomes given. (Reading the
  // link first would copy the width over the stored height.)
  const bool linkedWithOwnHeight = !size && e->IsHeight != 1 && e->Height != e->Width;
  changed |= Write(&e->IsOriginalWidth, itsWidthModePopup->GetCurrentCommand() == kWidthOriginalItem ? 1 : 0);
  changed |= Write(&e->IsOriginalHeight, itsHeightModePopup->GetCurrentCommand() == kHeightOriginalItem ? 1 : 0);
  changed |= Write(&e->IsHeight, itsHeightLinkPopup->GetCurrentCommand() == kHeightEqualsWidthItem ? 0 : 1);
  // Take width 100, height 40 and the pop-up at equal to width. The flag has just been written as
  // 0, and the height step below would turn 40 into 100. Setting it to 1 makes that step read the
  // height field instead. The test was made before the pop-ups were read, because it needs the
  // flag the element arrived with.
  if (linkedWithOwnHeight && e->IsHeight != 1) {
    e->IsHeight = 1;
    itsHeightLinkPopup->SelectItemByCommand(kHeightGivenItem);
    changed = true;
  }
  if (geometryRead) {
    const double w = size && e->IsOriginalWidth != 0 ? e->GetReferenceWidth() : Read(itsWidthText);
    // The width is stored before the height because a linked height copies e->Width: typing 80 in
    // the width field makes the height 80 in the same apply.
    bool resized = Write(&e->Width, w);
    double h = 0;
    if (size) h = e->IsOriginalHeight != 0 ? e->GetReferenceHeight() : Read(itsHeightText);
    else h = e->IsHeight != 0 ? Read(itsHeightText) : e->Width;
    resized |= Write(&e->Height, h);
    changed |= resized;
    pathChanged |= resized && basePath;
  }
  if (!size && e->Height != e->Width && e->IsHeight != 1) {
    e->IsHeight = 1;
    itsHeightLinkPopup->SelectItemByCommand(kHeightGivenItem);
    changed = true;
  }
  changed |= Write(&e->RBegin, Read(itsRBeginText));
  changed |= Write(&e->REnd, Read(itsREndText));
  changed |= Write(&e->RPower, Read(itsRPowerText));

  // Square positions: percent of the outline = degrees / 360 x 100.
  if (Write(&e->SquareCorners_Linear, itsSquareLinearButton->GetValue() != 0 ? 1 : 0)) {
    changed = true;
    if (e->SquareCorners_Linear != 0) {
      itsStartTText->SetValue(true, Read(itsStartArcText) / 360 * 100);
      itsDeltaTText->SetValue(true, Read(itsDeltaArcText) / 360 * 100);
    } else {
      itsStartArcText->SetValue(true, Read(itsStartTText) / 100 * 360);
      itsDeltaArcText->SetValue(true, Read(itsDeltaTText) / 100 * 360);
    }
  }

  // Round corners.
  const bool hasChanged = Write(&e->RoundCorners_Has, itsRoundCornersCheck->GetValue() != 0 ? 1 : 0);
  changed |= hasChanged;
  int32_t choice = 0;
  // The search stops at the first single corner whose item is checked. If none is, the choice
  // stays 0, meaning all corners.
  for (int32_t c = 1; c <= 4 && choice == 0; ++c)
    if (itsCornerPopup->IsMenuCommandChecked(kCornerItems[c])) choice = c;
  const bool choiceChanged = choice != itsCornerChoice;
  if (choiceChanged) {
    itsCornerChoice = choice;
    // Choosing all corners marks them as alike but copies nothing yet. The top-right values are
    // shown now, and the next apply, finding the choice unchanged, writes the fields to the four
    // corners.
    changed |= Write(&e->RoundCorners_AllSame, choice == 0 ? 1 : 0);
  }
  const Corner record = CornerOf(e, choice);
  // The pop-up tells a corner of type 0 from any other: a corner of
  // another type keeps its own (only a corner turned from 0 takes 10).
  const int32_t implied = itsCornerTypePopup->IsMenuCommandChecked(kCornerTypeZeroItem) ? 0
                          : *record.type != 0                                        ? *record.type
                                                                                     : kRoundCornerType;
  bool typeChanged = false;
  int32_t shownType = *record.type;
  if (!choiceChanged) {
    // The fields of the corner shown were edited: all four corners take
    // them while all are alike, else the chosen one.
    int32_t type = *record.type;
    // The edits are gathered in local copies, so changed is set only by the loop below, where each
    // target corner is compared with the new values. The result for the type is kept because it
    // decides whether the rows must be arranged again.
    double width = *record.width, height = *record.height, comp = *record.comp, angle = *record.angle;
    typeChanged = Write(&type, implied);
    Write(&width, Read(itsCornerWidthText));
    if (type == 0) {
      // The height field is corrected too, so that it shows the width now stored as the height of
      // a type 0 corner.
      itsCornerHeightText->SetValue(true, width);
      Write(&height, width);
    } else {
      Write(&height, Read(itsCornerHeightText));
    }
    Write(&comp, Read(itsCornerCompText));
    Write(&angle, Read(itsCornerAngleText));
    shownType = type;
    // Choice 0 runs from 1 to 4; any other choice runs once, so choice 3 writes the bottom left
    // alone.
    for (int32_t c = choice == 0 ? 1 : choice; c <= (choice == 0 ? 4 : choice); ++c) {
      const Corner to = CornerOf(e, c);
      changed |= Write(to.type, type);
      changed |= Write(to.width, width);
      changed |= Write(to.height, height);
      changed |= Write(to.comp, comp);
      changed |= Write(to.angle, angle);
    }
  } else {
    // Another corner was picked: nothing is written, its values are shown.
    if ((*record.type == 0) != (implied == 0)) {
      // The type item still describes the corner shown before, so it is set to suit the one just
      // picked. Here typeChanged asks for a new arrangement of the rows and does not mean the
      // element was altered.
      itsCornerTypePopup->SelectItemByCommand(*record.type == 0 ? kCornerTypeZeroItem : kCornerTypeOtherItem);
      typeChanged = true;
    }
    ShowCornerRecord(*record.type, *record.width, *record.height, *record.comp, *record.angle);
  }
  if (typeChanged || hasChanged) {
    const int32_t shown[1] = {shownType};
    ArrangeCornerRows(e, shown);
  }

  changed |= Write(&e->StartT, Read(itsStartTText));
  changed |= Write(&e->DeltaT, Read(itsDeltaTText));
  changed |= Write(&e->StartArc, Read(itsStartArcText));
  changed |= Write(&e->DeltaArc, Read(itsDeltaArcText));
  changed |= WriteAngle(e, ElementAngle::kPovorot, Read(itsPovorotGradText));
  changed |= Write(&e->RastX, Read(itsRastXText));
  changed |= Write(&e->RastY, Read(itsRastYText));
  changed |= Write(&e->SdvX, Read(itsSdvXText));
  changed |= Write(&e->SdvY, Read(itsSdvYText));
  // End shifts are stored for this kind alone. The flag is written before the value, and SdvX and
  // SdvY were stored just above, so a following end shift copies the new number: a shift changed
  // to 5 gives an end shift of 5.
  if (e->TypeC == kKindCurveOffset) {
    changed |= Write(&e->IsSdvXEnd, itsSdvXEndPopup->GetCurrentCommand() == kSdvXEndFollowsItem ? 1 : 0);
    changed |= Write(&e->SdvXEnd, e->IsSdvXEnd == 1 ? e->SdvX : Read(itsSdvXEndText));
    changed |= Write(&e->IsSdvYEnd, itsSdvYEndPopup->GetCurrentCommand() == kSdvYEndFollowsItem ? 1 : 0);
    changed |= Write(&e->SdvYEnd, e->IsSdvYEnd == 1 ? e->SdvY : Read(itsSdvYEndText));
  }
  changed |= Write(&e->Reversed, itsReversedButton->GetValue() != 0 ? 1 : 0);

  // Except for the group step, the remaining parts are applied only to elements they suit, so
  // controls that do not belong to the element are not written into it.
  changed |= ApplyGroupValues(e);
  if (e->IsCut()) changed |= ApplyCutValues(e);
  if (e->IsRasterImage()) changed |= ApplyImageValues(e);
  if (e->IsText()) changed |= ApplyTextValues(e);
  if (e->GetLineSetMode() != 0) changed |= ApplyLineSetValues(e);
  if (e->IsRefractionFont()) changed |= ApplyRefractionFontValues(e);
  if (e->IsScreenObject()) changed |= ApplyScreenValues(e);
  if (pathChanged && geometryRead) ShowPathRange(e, pointIndex, 0);
  return changed;
}
