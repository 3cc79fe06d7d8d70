// The General tab's layouts of the guilloche curves (on one base and
// between two), of the Base-Spiral and of the Base-Spline. The curves share
// a few row kinds; the same shift and spacing fields carry other labels and
// live titles in the Base-Spline's layout, so every layout sets the texts
// of the rows it shows.
#include <initializer_list>
#include <iterator>

#include "elements/Element.h"
#include "inspector/FrequencyPopups.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabGeneral.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

namespace {

// The resource from which ShowBaseDirection takes the help texts of the two direction buttons.
constexpr int32_t kGeneralTitles = 2403;
// Shifts, spacings, offsets and the radii of a spiral stay within these.
constexpr double kCoordinateLimit = 16384;
// A curve's frequency and ratio; a spiral turns far fewer times.
constexpr double kCurveFrequencyLimit = 10000;
// Curves and the spiral share itsFreqText with different upper limits, 10000 and 1000, so each
// layout that shows the field has to pass its own limit.
constexpr double kSpiralFrequencyLimit = 1000;
// Used with both signs, so a ratio runs from -10000 to 10000, whereas the frequencies start at 0.
constexpr double kRatioLimit = 10000;

// Takes fields, labels and pop-ups alike through their common base. Each pointer is used
// unchecked, so none may be null.
void HideAll(std::initializer_list<CPane*> panes) {
  for (CPane* p : panes) p->Hide();
}

// Locked: disabled, drawn enabled, with the dashed frame; otherwise the
// field only loses the frame.
void LockIf(XLiveText* field, bool locked) {
  // Clearing the lock does not enable the field again. Callers therefore run this after the row
  // has been shown, and the enabled state is whatever was set up to that point.
  if (locked) {
    field->SetEnabled(false);
    field->SetDrawsEnabled(1);
    field->SetDashedFrame(true);
  } else {
    field->SetDashedFrame(false);
  }
}

}  // namespace

// The row kinds of the curve layouts

XTabGeneral::RowSpec XTabGeneral::CurveRow(CurveRowKind kind, int32_t row, XLiveText* after) {
  // Builds the description of a row without touching a control; ShowCurveRows passes the result to
  // ShowRow. The caller supplies the row number and the field above, so the same kind can stand at
  // different heights in different layouts. The two angle rows, phase and kPovorotGrad, pass
  // false, 0, 0 where the others pass true and a pair of limits.
  const double l = kCoordinateLimit;
  switch (kind) {
    case CurveRowKind::kFrequency:
      return {row, itsFreqLabel,         12,           itsFreqText, after, 13, true,
              0,   kCurveFrequencyLimit, itsFreqPopup, true};
    case CurveRowKind::kPhase:
      return {row, itsPhasaGradLabel, 0, itsPhasaGradText, after, 0, false, 0, 0, itsPhasaGradPopup, true};
    case CurveRowKind::kRastY:
      return {row, itsRastYLabel, 53, itsRastYText, after, 54, true, -l, l, nullptr, true};
    case CurveRowKind::kRastX:
      return {row, itsRastXLabel, 61, itsRastXText, after, 62, true, -l, l, nullptr, true};
    case CurveRowKind::kSdvY:
      return {row, itsSdvYLabel, 55, itsSdvYText, after, 56, true, -l, l, nullptr, true};
    case CurveRowKind::kSdvX:
      return {row, itsSdvXLabel, 63, itsSdvXText, after, 64, true, -l, l, nullptr, true};
    case CurveRowKind::kPovorotGrad:
      return {row, itsPovorotGradLabel, 65,  itsPovorotGradText, after, 66, false, 0,
              0,   itsPovorotGradPopup, true};
    case CurveRowKind::kOffsetBase1:
      return {row, itsOffsetBase1Label,     57,  itsOffsetBase1Text, after, 58, true, -l,
              l,   itsOffsetBase1TypePopup, true};
    case CurveRowKind::kOffsetBase2:
      return {row, itsOffsetBase2Label,     59,  itsOffsetBase2Text, after, 60, true, -l,
              l,   itsOffsetBase2TypePopup, true};
    case CurveRowKind::kRatio:
      return {row,  itsRatioLabel, 16,          itsRatioText,  after, 17,
              true, -kRatioLimit,  kRatioLimit, itsRatioPopup, true};
  }
  // Reached only for a value that has no case above; the row is then an empty one.
  return {};
}

// Lays the kinds out from top to bottom in array order, numbering rows from 1 and linking each
// field to the one above it. For the polygon curve the frequency is row 1 with nothing above, the
// phase is row 2 after the frequency field, and kSdvY is row 3 after the phase field.
void XTabGeneral::ShowCurveRows(const CurveRowKind* kinds, int32_t count) {
  XElement* e = GetElement();
  XLiveText* above = nullptr;
  for (int32_t row = 1; row <= count; ++row) {
    const CurveRowKind kind = kinds[row - 1];
    const RowSpec spec = CurveRow(kind, row, above);
    ShowRow(spec);
    // The live window steps a curve's frequency in whole waves.
    if (kind == CurveRowKind::kFrequency) itsFreqText->itsLiveMode = kLiveStepWholeExceptFine;
    // The second offset follows the first unless the element gives its own.
    if (kind == CurveRowKind::kOffsetBase2) LockIf(itsOffsetBase2Text, e != nullptr && e->IsOffsetBase2 == 0);
    // Updated at the end of the pass, so that the next row is linked to this one and not to
    // itself.
    above = spec.field;
  }
}

// Hides the groups that no curve on one base shows. Shift, spacing and ratio controls are not
// covered, because these layouts differ in which of them they use; each layout hides its own
// leftovers by name.
void XTabGeneral::HideForCurveOnBase() {
  HideCommonControls();
  HideRangeControls(true, true, true, true);
  HideOffsetBaseControls();
  HideImageControls();
  HideCutControls();
  HideGroupControls();
  HideTextControls();
  HideLineSetControls();
  HideRefractionFontControls();
  HideScreenControls();
}

// Pass true when the layout shows none of the shift controls. Pass false when it hides the unused
// ones itself, as the layout with a kRastX row does. The offset controls are not hidden here,
// since the layouts that call this show both offset rows.
void XTabGeneral::HideForCurveBetweenBases(bool shift) {
  HideCommonControls();
  HideRangeControls(true, true, true, true);
  if (shift) HideShiftControls();
  HideImageControls();
  HideCutControls();
  HideGroupControls();
  HideTextControls();
  HideLineSetControls();
  HideRefractionFontControls();
  HideScreenControls();
}

// On one base

void XTabGeneral::ArrangeCurveOnBase() {
  // The two curve-kind pop-ups are alternatives: layouts on one base show this one and hide
  // itsCurveKindPopup2, and layouts between two bases do the reverse.
  itsCurveKindPopup->Show();
  const CurveRowKind rows[] = {CurveRowKind::kFrequency, CurveRowKind::kPhase, CurveRowKind::kRastY,
                               CurveRowKind::kSdvY,      CurveRowKind::kSdvX,  CurveRowKind::kPovorotGrad};
  // The count comes from the array itself, so adding or removing a kind above needs no second
  // change here.
  ShowCurveRows(rows, int32_t(std::size(rows)));
  // Controls keep their visibility from the layout shown before, so whatever this one does not use
  // has to be hidden explicitly. A kind added to the rows must be taken out of this list, because
  // the hiding runs after the rows are shown.
  HideAll({itsCurveKindPopup2, itsRatioText, itsRatioLabel, itsRatioPopup, itsRastXText, itsRastXLabel,
           itsSdvXEndText, itsSdvXEndLabel, itsSdvXEndPopup, itsSdvYEndText, itsSdvYEndLabel,
           itsSdvYEndPopup});
  HideForCurveOnBase();
}

void XTabGeneral::ArrangeCurveOnBaseWithRastX() {
  itsCurveKindPopup->Show();
  // The additional kRastX row takes place 4 and moves the two shifts and kPovorotGrad down to rows
  // 5 to 7. Its field and label are therefore absent from the hide list below.
  const CurveRowKind rows[] = {CurveRowKind::kFrequency,  CurveRowKind::kPhase, CurveRowKind::kRastY,
                               CurveRowKind::kRastX,      CurveRowKind::kSdvY,  CurveRowKind::kSdvX,
                               CurveRowKind::kPovorotGrad};
  ShowCurveRows(rows, int32_t(std::size(rows)));
  HideAll({itsCurveKindPopup2, itsRatioText, itsRatioLabel, itsRatioPopup, itsSdvXEndText, itsSdvXEndLabel,
           itsSdvXEndPopup, itsSdvYEndText, itsSdvYEndLabel, itsSdvYEndPopup});
  HideForCurveOnBase();
}

void XTabGeneral::ArrangePolygonCurve() {
  // The shortest of the layouts built from row kinds on one base: with no spacing and no
  // kPovorotGrad row, the shifts move up to rows 3 and 4, and the unused controls join the hide
  // list.
  itsCurveKindPopup->Show();
  const CurveRowKind rows[] = {CurveRowKind::kFrequency, CurveRowKind::kPhase, CurveRowKind::kSdvY,
                               CurveRowKind::kSdvX};
  ShowCurveRows(rows, int32_t(std::size(rows)));
  HideAll({itsCurveKindPopup2, itsRatioText, itsRatioLabel, itsRatioPopup, itsPovorotGradText,
           itsPovorotGradLabel, itsPovorotGradPopup, itsRastXText, itsRastXLabel, itsRastYText, itsRastYLabel,
           itsSdvXEndText, itsSdvXEndLabel, itsSdvXEndPopup, itsSdvYEndText, itsSdvYEndLabel,
           itsSdvYEndPopup});
  HideForCurveOnBase();
}

// Written as explicit rows because the shift fields carry other texts here, 161 and 165 in place
// of 55 and 63 from CurveRow, and the end fields have no row kind at all.
void XTabGeneral::ArrangeOffsetCurve() {
  const double l = kCoordinateLimit;
  XElement* e = GetElement();
  itsCurveKindPopup->Show();
  // The offset curve's shift and its end: the end follows the shift unless
  // the element gives its own, and then only shows it.
  const RowSpec rows[] = {
      {1, itsSdvYLabel, 161, itsSdvYText, nullptr, 162, true, -l, l, nullptr, true},
      {2, itsSdvYEndLabel, 163, itsSdvYEndText, itsSdvYText, 164, true, -l, l, itsSdvYEndPopup, true},
      {3, itsSdvXLabel, 165, itsSdvXText, itsSdvYEndText, 166, true, -l, l, nullptr, true},
      {4, itsSdvXEndLabel, 167, itsSdvXEndText, itsSdvXText, 168, true, -l, l, itsSdvXEndPopup, true},
  };
  ShowRows(rows);
  // Nonzero means that the end follows the shift, so the test is the reverse of the one for the
  // second offset. The locks come after ShowRows, and without an element both ends stay unlocked.
  LockIf(itsSdvYEndText, e != nullptr && e->IsSdvYEnd != 0);
  LockIf(itsSdvXEndText, e != nullptr && e->IsSdvXEnd != 0);
  HideAll({itsCurveKindPopup2, itsFreqText, itsFreqLabel, itsFreqPopup, itsPhasaGradText, itsPhasaGradLabel,
           itsPhasaGradPopup, itsRatioText, itsRatioLabel, itsRatioPopup, itsPovorotGradText,
           itsPovorotGradLabel, itsPovorotGradPopup, itsRastXText, itsRastXLabel, itsRastYText,
           itsRastYLabel});
  HideForCurveOnBase();
}

// Between two bases

void XTabGeneral::ArrangeCurveBetweenBases() {
  // This layout uses neither shifts nor spacings, so it can leave them all to HideShiftControls by
  // passing true below.
  itsCurveKindPopup2->Show();
  const CurveRowKind rows[] = {CurveRowKind::kFrequency, CurveRowKind::kPhase, CurveRowKind::kOffsetBase1,
                               CurveRowKind::kOffsetBase2};
  ShowCurveRows(rows, int32_t(std::size(rows)));
  // Short, because the call after it takes care of the remaining groups; the frequency and phase
  // controls are in use and must not be added.
  HideAll({itsCurveKindPopup, itsRatioText, itsRatioLabel, itsRatioPopup});
  HideForCurveBetweenBases(true);
}

void XTabGeneral::ArrangeCurveBetweenBasesWithRastX() {
  // Differs from the previous layout by the kRastX row, which pushes the two offsets down to rows
  // 4 and 5.
  itsCurveKindPopup2->Show();
  const CurveRowKind rows[] = {CurveRowKind::kFrequency, CurveRowKind::kPhase, CurveRowKind::kRastX,
                               CurveRowKind::kOffsetBase1, CurveRowKind::kOffsetBase2};
  ShowCurveRows(rows, int32_t(std::size(rows)));
  // Names the unused shift and spacing controls one by one, since hiding them as a group would
  // risk taking the kRastX row along. For the same reason the call below passes false.
  HideAll({itsCurveKindPopup, itsRatioText, itsRatioLabel, itsRatioPopup, itsPovorotGradText,
           itsPovorotGradLabel, itsPovorotGradPopup, itsRastYText, itsRastYLabel, itsSdvXText, itsSdvXLabel,
           itsSdvYText, itsSdvYLabel, itsSdvXEndText, itsSdvXEndLabel, itsSdvXEndPopup, itsSdvYEndText,
           itsSdvYEndLabel, itsSdvYEndPopup});
  HideForCurveBetweenBases(false);
}

// The ratio takes the place of frequency and phase, so the offsets stand in rows 2 and 3 and the
// hide list is the mirror image of the other two-base layouts: frequency and phase go, the ratio
// stays.
void XTabGeneral::ArrangeSupCurveBetweenBases() {
  itsCurveKindPopup2->Show();
  const CurveRowKind rows[] = {CurveRowKind::kRatio, CurveRowKind::kOffsetBase1, CurveRowKind::kOffsetBase2};
  ShowCurveRows(rows, int32_t(std::size(rows)));
  HideAll({itsCurveKindPopup, itsFreqText, itsFreqLabel, itsFreqPopup, itsPhasaGradText, itsPhasaGradLabel,
           itsPhasaGradPopup});
  HideForCurveBetweenBases(true);
}

// The Base-Spiral and the Base-Spline

void XTabGeneral::ShowBaseDirection(int32_t forwardHelp, int32_t forwardImage, int32_t reversedHelp,
                                    int32_t reversedImage) {
  // Shared by the spiral and the spline, which pass their own help texts and icons for the same
  // two buttons. Both are set again on each call because the other layout may have left its own
  // there. Which direction is pressed is not changed here.
  itsDirectionLabel->SetEnabled(true);
  itsForwardButton->SetEnabled(true);
  itsForwardButton->SetHelpTextFromResource(kGeneralTitles, forwardHelp);
  itsForwardButton->SetIcons(forwardImage, 0, 0, 0);
  itsReversedButton->SetEnabled(true);
  itsReversedButton->SetHelpTextFromResource(kGeneralTitles, reversedHelp);
  itsReversedButton->SetIcons(reversedImage, 0, 0, 0);
  itsDirectionLabel->Show();
  itsForwardButton->Show();
  itsReversedButton->Show();
}

// Seven rows: turns, the two radii, their power, the rotation and the centre. Each row names the
// field of the row above, so inserting or moving one means correcting the number and the link of
// those after it.
void XTabGeneral::ArrangeBaseSpiral() {
  const double l = kCoordinateLimit;
  itsBaseKindPopup->SetEnabled(true);
  itsBaseKindPopup->Show();
  const RowSpec rows[] = {
      {1, itsFreqLabel2, 0, itsFreqText, nullptr, 11, true, 0, kSpiralFrequencyLimit, itsFreqPopup, true},
      {2, itsRBeginLabel, 0, itsRBeginText, itsFreqText, 0, true, -l, l, nullptr, true},
      {3, itsREndLabel, 0, itsREndText, itsRBeginText, 0, true, -l, l, nullptr, true},
      {4, itsRPowerLabel, 0, itsRPowerText, itsREndText, 0, true, -l, l, nullptr, true},
      {5, itsRotationGradLabel, 0, itsRotationGradText, itsRPowerText, 0, false, 0, 0, itsRotationGradPopup2,
       true},
      {6, itsCenterXLabel, 27, itsCenterXText, itsRotationGradText, 28, false, 0, 0, nullptr, true},
      {7, itsCenterYLabel, 29, itsCenterYText, itsCenterXText, 30, false, 0, 0, nullptr, true},
  };
  // Sets the range 0 to 1000 on the frequency field that the curves use up to 10000. The label is
  // itsFreqLabel2, which is why itsFreqLabel is hidden further down.
  ShowRows(rows);
  // The live window steps a spiral's turns freely.
  itsFreqText->itsLiveMode = kLiveStepFree;
  // The centre rows are given without a pop-up here, so the mode pop-ups that may remain from
  // another layout are removed.
  HideAll({itsCenterXModePopup, itsCenterYModePopup});
  ShowBaseDirection(40, 14101, 41, 14111);
  // The rotation row uses itsRotationGradPopup2, so the other rotation pop-up has to go, or both
  // could be visible.
  HideAll({itsCurveKindPopup, itsCurveKindPopup2, itsRotationGradPopup, itsFreqLabel, itsRatioText,
           itsRatioLabel, itsRatioPopup, itsLineDefinedAsLabel, itsLineDefinedAsPopup});
  // The group hiders run after the rows are shown, so a group that contains a control of this
  // layout must not be called. HideRadiusControls is left out for that reason: the radii are rows
  // 2 to 4.
  HideSizeControls();
  HideCurveControls();
  HideCornerControls();
  HideRangeControls(true, true, true, true);
  HidePathRangeControls();
  HideEndPointControls();
  HideImageControls();
  HideCutControls();
  HideGroupControls();
  HideTextControls();
  HideLineSetControls();
  HideRefractionFontControls();
  HideScreenControls();
}

void XTabGeneral::ArrangeBaseSpline() {
  // The rows run start, first control point, end, second control point, so the spacing fields come
  // last, in rows 7 and 8, below the end point. All eight coordinates are limited to -16384 to
  // 16384.
  const double l = kCoordinateLimit;
  itsBaseKindPopup->SetEnabled(true);
  itsBaseKindPopup->Show();
  // The spline's four points: its start, the two control points (the shift
  // and spacing fields) and its end.
  const RowSpec rows[] = {
      {1, itsStartXLabel, 35, itsStartXText, nullptr, 36, true, -l, l, nullptr, true},
      {2, itsStartYLabel, 37, itsStartYText, itsStartXText, 38, true, -l, l, nullptr, true},
      {3, itsSdvXLabel, 87, itsSdvXText, itsStartYText, 88, true, -l, l, nullptr, true},
      {4, itsSdvYLabel, 89, itsSdvYText, itsSdvXText, 90, true, -l, l, nullptr, true},
      {5, itsEndXLabel, 49, itsEndXText, itsSdvYText, 50, true, -l, l, nullptr, true},
      {6, itsEndYLabel, 51, itsEndYText, itsEndXText, 52, true, -l, l, nullptr, true},
      {7, itsRastXLabel, 91, itsRastXText, itsEndYText, 92, true, -l, l, nullptr, true},
      {8, itsRastYLabel, 93, itsRastYText, itsRastXText, 94, true, -l, l, nullptr, true},
  };
  ShowRows(rows);
  // The same buttons as for the spiral, with the spline's own help texts 46 and 47 and its own
  // icons.
  ShowBaseDirection(46, 14141, 47, 14151);
  // The shift fields themselves serve as a control point, so only their end fields and pop-ups are
  // listed. Centre, rotation and frequency, which the spiral shows, are all hidden here.
  HideAll({itsCurveKindPopup,     itsCurveKindPopup2,   itsCenterXText,      itsCenterXLabel,
           itsCenterXModePopup,   itsCenterYText,       itsCenterYLabel,     itsCenterYModePopup,
           itsRotationGradPopup2, itsRotationGradLabel, itsRotationGradText, itsRotationGradPopup,
           itsFreqText,           itsFreqLabel,         itsFreqLabel2,       itsFreqPopup,
           itsPhasaGradPopup,     itsPhasaGradText,     itsPhasaGradLabel,   itsRatioText,
           itsRatioLabel,         itsRatioPopup,        itsPovorotGradText,  itsPovorotGradLabel,
           itsPovorotGradPopup,   itsSdvXEndText,       itsSdvXEndLabel,     itsSdvXEndPopup,
           itsSdvYEndText,        itsSdvYEndLabel,      itsSdvYEndPopup,     itsLineDefinedAsLabel,
           itsLineDefinedAsPopup});
  // The shift and end-point groups are not hidden as a whole, since this layout shows their
  // fields. The radii, which the spiral needs, are hidden here.
  HideSizeControls();
  HideRadiusControls();
  HideCornerControls();
  HideRangeControls(true, true, true, true);
  HidePathRangeControls();
  HideOffsetBaseControls();
  HideImageControls();
  HideCutControls();
  HideGroupControls();
  HideTextControls();
  HideLineSetControls();
  HideRefractionFontControls();
  HideScreenControls();
}
