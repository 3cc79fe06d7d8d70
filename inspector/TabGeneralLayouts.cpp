// The General tab's layouts: choosing the layout of the inspected kind,
// and the base curves' layouts (circle, line and its four forms, square,
// free path). A layout shows, enables and places the controls its kind
// uses, chains their fields for tabbing down the rows and hides the rest.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "foundation/StringHandler.h"
#include "inspector/ElemDialoging.h"
#include "inspector/FrequencyPopups.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabGeneral.h"
#include "widgets/CheckBox.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

namespace {

// List from which the row tables, the direction buttons and the size items take their texts. The
// small integers in the tables below are indexes into it, and a 0 there leaves the label or live
// title as it is.
constexpr int32_t kGeneralTitles = 2403;
// A line's coordinates and its length, and a circle's size, stay within
// these.
constexpr double kCoordinateLimit = 16384;
// The arc fields carry the degree sign, so this bound allows 1000 full turns: 360000 / 360 = 1000.
constexpr double kArcLengthLimit = 360000;
// Suffix style A kind 3: the value followed by the degree sign.
constexpr int32_t kDegreeSuffix = 3;
// The texts that title a reference size item: "original", the opening and
// the closing of the value (string list 3002, with the word separator).
constexpr int32_t kValueTexts = 3002;
constexpr int32_t kOriginalTitle = 67;

// The help texts and images of the direction buttons, by layout.
struct DirectionLook {
  // The two help values are indexes into kGeneralTitles; each image goes to its button as the
  // first of the four icon arguments, the other three being 0.
  int32_t forwardHelp, forwardImage, reversedHelp, reversedImage;
};
// The circle and the square share the help texts 40 and 41 and differ in their images. The base
// path reuses this entry, so a change here shows in both layouts.
constexpr DirectionLook kCircleDirection{40, 14101, 41, 14111};
constexpr DirectionLook kSquareDirection{40, 14121, 41, 14131};
constexpr DirectionLook kLineDirection{46, 14141, 47, 14151};

void HideAll(std::initializer_list<CPane*> panes) {
  for (CPane* p : panes) p->Hide();
}

// Locked: disabled, drawn enabled, with the dashed frame; otherwise the
// field only loses the frame.
void LockIf(XLiveText* field, bool locked) {
  // Call this after the row has been shown: ShowRow enables the field, and a lock set earlier
  // would be undone by it. The unlocked branch does not enable anything, it relies on ShowRow
  // having done so.
  if (locked) {
    field->SetEnabled(false);
    field->SetDrawsEnabled(1);
    field->SetDashedFrame(true);
  } else {
    field->SetDashedFrame(false);
  }
}

// The polygon is left out because alone on a base it has its own layout; between two bases the
// caller adds it to this group by hand.
bool IsCurveOnBaseKind(int32_t k) {
  return k == kKindCurveSin || k == kKindCurveStar || k == kKindCurveTooth || k == kKindCurveZtar;
}

// The range is inclusive at both ends: codes 10 and 21 belong here, while 9 and 22 do so only if
// they equal one of the named kinds. A new kind given a code inside the range gets this layout
// without being named.
bool IsCurveWithRastXKind(int32_t k) {
  return k == kKindCurveCycl || k == kKindCurveVos || k == kKindCurveSaw || (k >= 10 && k <= 21) ||
         k == kKindCurveTest;
}

}  // namespace

// The layout chosen by kind

void XTabGeneral::ArrangeForElement() {
  XElement* e = GetElement();
  // Not every layout calls LockIf. The line, for one, uses the width and centre fields without it,
  // so a frame left by the previous element would stay if it were not cleared here. The height
  // field is handled by the layouts that lock it.
  for (XLiveText* f : {itsCenterXText, itsCenterYText, itsWidthText}) f->SetDashedFrame(false);
  const bool locked = e != nullptr && e->IsEditLocked();
  // An edit-locked element keeps the look of enabled controls; the tab is
  // disabled once laid out.
  if (!locked) {
    // This is the starting state that the layout then refines. It has to come before the layout,
    // since afterwards it would enable the fields LockIf has just disabled.
    SetEnabledAll(true);
    SetDrawsEnabledAll(0);
  } else {
    SetDrawsEnabledAll(1);
  }
  if (e == nullptr) {
    // With nothing inspected the tab shows the circle's rows with their controls disabled, so the
    // pane is not left with the last element's layout.
    ArrangeBaseCircle(false);
  } else {
    // The kind comes from the global and not from the element, so the global must already describe
    // the element when this runs; otherwise one element's values end up in another kind's rows.
    const int32_t k = gInspectedKind;
    // The second ancestor is tested before the kind. A kind that this branch does not name is not
    // passed on to the switch below: an offset curve with two ancestors keeps the controls as they
    // stood.
    if (e->itsAncestor2 != nullptr) {
      // Between two bases only the curves and the text on a curve have a
      // layout.
      if (IsCurveOnBaseKind(k) || k == kKindCurvePolygon) ArrangeCurveBetweenBases();
      else if (IsCurveWithRastXKind(k)) ArrangeCurveBetweenBasesWithRastX();
      else if (k == kKindCurveSup) ArrangeSupCurveBetweenBases();
      else if (k == kKindTextOnCurve) ArrangeTextOnCurveBetweenBases();
    } else if (IsCurveOnBaseKind(k)) {
      ArrangeCurveOnBase();
    } else if (IsCurveWithRastXKind(k)) {
      ArrangeCurveOnBaseWithRastX();
    } else {
      switch (k) {
        case kKindCurveOffset: ArrangeOffsetCurve(); break;
        case kKindCurvePolygon: ArrangePolygonCurve(); break;
        case kKindBaseLine: ArrangeBaseLine(); break;
        case kKindBaseCircle: ArrangeBaseCircle(true); break;
        case kKindBaseSpiral: ArrangeBaseSpiral(); break;
        case kKindBaseSquare: ArrangeBaseSquare(); break;
        case kKindBaseSpline: ArrangeBaseSpline(); break;
        case kKindBasePath: ArrangeBasePath(); break;
        case kKindGroup:
        case kKindCompoundPath:
        case kKindArtwork:
        case kKindPathsCollection: ArrangeGroup(); break;
        case kKindImage: ArrangeImage(); break;
        case kKindGroupImage: ArrangeImageGroup(); break;
        case kKindImageMerge: ArrangeImageMerge(); break;
        case kKindCutSquare:
        case kKindCutSquare2:
        case kKindCutFrame1:
        case kKindCutFrame2:
        case kKindCutFrame4:
        case kKindCutFrame5:
        case kKindCutFrame6: ArrangeCut(); break;
        case kKindCutFrame3: ArrangeFrame3Cut(); break;
        case kKindCutTriangle60:
        case kKindCutTriangle90: ArrangeTriangleCut(); break;
        case kKindCutLine: ArrangeLineCut(); break;
        case kKindText: ArrangeText(); break;
        case kKindTextOnCurve: ArrangeTextOnCurve(); break;
        case kKindLinesSet: ArrangeLineSet(); break;
        case kKindRefractionFont: ArrangeRefractionFont(); break;
        case kKindScreenObject: ArrangeScreenObject(); break;
        // A lone super curve, the hexagonal cut, a layer and any code not
        // named: the controls keep the previous element's layout.
        default: break;
      }
    }
  }
  // Runs after the layout and before the lock, so buttons it may enable are still disabled for a
  // locked element.
  SetModeButtons();
  // The layouts enable their rows without asking about the lock, so disabling has to wait until
  // they are done. The drawing state set above is left alone, which keeps the enabled look.
  if (locked) SetEnabledAll(false);
  // The stand-ins for automatically computed values are never edited.
  for (XLiveText* f : {itsContrastAutoText, itsLinesRotationAutoText, itsLinesNumAutoText,
                       itsNextSetRotationAutoText, itsNextGroupRotationAutoText, itsScreenSeedAutoText}) {
    f->SetEnabled(false);
    f->SetDrawsEnabled(1);
  }
  XElTab::ArrangeForElement();
}


// Shows all panes at their default places, whatever the kind, except the buttons of fields that do
// not show theirs. The enabled and drawing states are reset as for an unlocked element.
void XTabGeneral::ShowDefaultGrid() {
  PlaceDefaultGrid();
  SetEnabledAll(true);
  SetDrawsEnabledAll(0);
  CPtrArray<CView>* views = GetSubviews();
  if (views == nullptr) return;
  // The buttons are subviews of their own and may stand before their field in the list. They are
  // therefore all collected first; a single pass could show a button before meeting the field that
  // keeps it hidden.
  std::vector<CPane*> hiddenButtons;
  for (int32_t i = 1; i <= views->GetCount(); ++i)
    if (auto* f = dynamic_cast<XDialogTextWButton*>(views->GetItem(i)); f != nullptr && !f->ShowsButton())
      hiddenButtons.push_back(f->GetAttachedButton());
  // The list counts from 1, so the loop includes GetCount(). A subview that is not a pane gives a
  // null cast and is passed over.
  for (int32_t i = 1; i <= views->GetCount(); ++i) {
    auto* p = dynamic_cast<CPane*>(views->GetItem(i));
    if (p != nullptr && std::find(hiddenButtons.begin(), hiddenButtons.end(), p) == hiddenButtons.end()) p->Show();
  }
  itsTextStringField->UpdateNativeVisibility();
}

// One row

void XTabGeneral::ShowRow(const RowSpec& spec) {
  // Rows are numbered from 1 and the array from 0: row 6 takes itsRowTops[5]. A spec must carry a
  // row of at least 1 by the time it gets here, which is why the line's specs, built with row 0,
  // are numbered first.
  const int32_t top = itsRowTops[spec.row - 1];
  spec.field->PlaceWithButton(itsFieldLeft, top, true);
  spec.field->SetEnabled(spec.enable);
  spec.field->Show();
  if (spec.liveTitle != 0) spec.field->SetLiveTitleFromResource(kGeneralTitles, spec.liveTitle);
  // With ranged false the spec's minimum and maximum are ignored and no range is set. The zeros in
  // such rows are fillers, not limits.
  if (spec.ranged) spec.field->SetRange(0, 0, spec.minimum, spec.maximum);
  // Keyboard tabbing runs down the rows.
  if (spec.after != nullptr && GetSubviews() != nullptr) GetSubviews()->MoveItemAfter(spec.field, spec.after);
  // A label with a new text is fitted before it is placed, because the next step uses its width.
  // With labelText 0 the label keeps its text and size, so a caller that needs it fitted must do
  // that beforehand.
  if (spec.labelText != 0) {
    spec.label->SetTextFromResource(kGeneralTitles, spec.labelText);
    spec.label->FitSizeToText(false, 0);
  }
  // Labels are right-aligned: itsLabelLeft is where they end. With itsLabelLeft at 200, a label 60
  // wide starts at 140 and one 90 wide at 110.
  spec.label->MoveTo(itsLabelLeft - spec.label->GetWidth(), top, true);
  spec.label->SetEnabled(spec.enable);
  spec.label->Show();
  // A row without a pop-up does not hide one that an earlier layout left in that column. Each
  // layout has to hide the pop-ups it does not use.
  if (spec.popup != nullptr) {
    spec.popup->MoveTo(itsPopupLeft, top + itsPopupTop, true);
    spec.popup->SetEnabled(spec.enable);
    spec.popup->Show();
  }
}

namespace {

// Sets texts, images and enabled state but no position, so the label and buttons stay where they
// were placed before. Which of the two directions is active is not touched here either.
void ShowDirection(XStringText* label, XIconTextButton* forward, XIconTextButton* reversed, bool enable,
                   const DirectionLook& look) {
  label->SetEnabled(enable);
  forward->SetEnabled(enable);
  forward->SetHelpTextFromResource(kGeneralTitles, look.forwardHelp);
  forward->SetIcons(look.forwardImage, 0, 0, 0);
  reversed->SetEnabled(enable);
  reversed->SetHelpTextFromResource(kGeneralTitles, look.reversedHelp);
  reversed->SetIcons(look.reversedImage, 0, 0, 0);
  label->Show();
  forward->Show();
  reversed->Show();
}

}  // namespace

// The Base-Circle (and nothing inspected) and the Base-Square

void XTabGeneral::ArrangeCircleRows(bool enable, bool placeArcs) {
  const double l = kCoordinateLimit;
  XElement* e = GetElement();
  // The kind pop-up stays visible with nothing inspected, but disabled along with the rows.
  itsBaseKindPopup->SetEnabled(enable);
  itsBaseKindPopup->Show();
  // Each row names the field of the row above, so tabbing runs width, height, rotation, centre X,
  // centre Y. The width has no predecessor and keeps its place in the subview order; the others
  // are moved in behind it.
  const RowSpec rows[] = {
      {1, itsWidthLabel, 2, itsWidthText, nullptr, 3, true, 0, l, nullptr, enable},
      {2, itsHeightLabel, 23, itsHeightText, itsWidthText, 24, true, 0, l, itsHeightLinkPopup, enable},
      {3, itsRotationGradLabel, 0, itsRotationGradText, itsHeightText, 0, false, 0, 0, itsRotationGradPopup, enable},
      {4, itsCenterXLabel, 27, itsCenterXText, itsRotationGradText, 28, false, 0, 0, nullptr, enable},
      {5, itsCenterYLabel, 29, itsCenterYText, itsCenterXText, 30, false, 0, 0, nullptr, enable},
  };
  ShowRows(rows);
  // An element whose IsHeight is 0 has its height field locked. With no element there is nothing
  // to lock, and the field stays as the enable argument set it.
  LockIf(itsHeightText, e != nullptr && e->IsHeight == 0);
  HideAll({itsWidthModePopup, itsHeightModePopup, itsCenterXModePopup, itsCenterYModePopup});
  if (!placeArcs) return;
  // The arc rows are placed and enabled first; the circle shows them now,
  // the square only when its positions are angles.
  for (XLiveText* f : {itsStartArcText, itsDeltaArcText}) {
    // Index 5 is row 6 for the start and index 6 is row 7 for the length, the same rows that the
    // arc specs of both callers use.
    f->PlaceWithButton(itsFieldLeft, itsRowTops[f == itsStartArcText ? 5 : 6], true);
    f->SetEnabled(enable);
    f->SetSuffixStyleAKind(kDegreeSuffix);
  }
  itsDeltaArcText->SetRange(0, 0, 0, kArcLengthLimit);
}

void XTabGeneral::ArrangeBaseCircle(bool enable) {
  // The shared rows come first because the arc rows are chained behind itsCenterYText, which must
  // already have its place in the tab order.
  ArrangeCircleRows(enable, true);
  const RowSpec rows[] = {
      {6, itsStartArcLabel, 42, itsStartArcText, itsCenterYText, 43, false, 0, 0, itsStartArcPopup, enable},
      {7, itsDeltaArcLabel, 44, itsDeltaArcText, itsStartArcText, 45, true, 0, kArcLengthLimit, itsDeltaArcPopup,
       enable},
  };
  ShowRows(rows);
  ShowDirection(itsDirectionLabel, itsForwardButton, itsReversedButton, enable, kCircleDirection);
  HideAll({itsCurveKindPopup, itsCurveKindPopup2, itsRotationGradPopup2, itsFreqText, itsFreqLabel, itsFreqLabel2,
           itsFreqPopup, itsRatioText, itsRatioLabel, itsRatioPopup, itsLineDefinedAsLabel, itsLineDefinedAsPopup});
  HideCurveControls();
  // As the callers use them, the first two flags hide the start and length of the T range and the
  // last two those of the arc. A circle works with angles, so only the T pair goes.
  HideRangeControls(true, true, false, false);
  HideEndPointControls();
  HidePathRangeControls();
  HideRadiusControls();
  HideCornerControls();
  HideImageControls();
  HideCutControls();
  HideGroupControls();
  HideTextControls();
  HideLineSetControls();
  HideRefractionFontControls();
  HideScreenControls();
}

void XTabGeneral::ArrangeBaseSquare() {
  ArrangeCircleRows(true, true);
  // The T-range pop-ups stand in the pop-up column of rows 6 and 7.
  itsStartTPopup->MoveTo(itsPopupLeft, itsRowTops[5] + itsPopupTop, true);
  itsDeltaTPopup->MoveTo(itsPopupLeft, itsRowTops[6] + itsPopupTop, true);
  // Holds the lower of the two position fields actually shown, so the corner fields can be chained
  // behind it whichever form is chosen.
  XLiveText* last = nullptr;
  // Rows 6 and 7 are shared by two forms of the same positions: angles when this button is set, T
  // values otherwise. Each branch hides the other's controls, since both pairs occupy the same
  // rows.
  if (itsSquareAngularButton->GetValue() != 0) {
    const RowSpec rows[] = {
        {6, itsStartArcLabel, 42, itsStartArcText, itsCenterYText, 43, false, 0, 0, itsStartArcPopup, true},
        {7, itsDeltaArcLabel, 44, itsDeltaArcText, itsStartArcText, 45, true, 0, kArcLengthLimit, itsDeltaArcPopup,
         true},
    };
    ShowRows(rows);
    HideRangeControls(true, true, false, false);
    last = itsDeltaArcText;
  } else {
    // Hiding the arc pair comes first, as ArrangeCircleRows has already placed it in these rows.
    // The T controls are then enabled and shown one by one, without ShowRow.
    HideRangeControls(false, false, true, true);
    CPtrArray<CView>* views = GetSubviews();
    for (CPane* p : {static_cast<CPane*>(itsStartTPopup), static_cast<CPane*>(itsStartTText),
                     static_cast<CPane*>(itsStartTLabel), static_cast<CPane*>(itsDeltaTPopup),
                     static_cast<CPane*>(itsDeltaTText), static_cast<CPane*>(itsDeltaTLabel)}) {
      p->SetEnabled(true);
      p->Show();
    }
    if (views != nullptr) {
      views->MoveItemAfter(itsStartTText, itsDeltaArcText);
      views->MoveItemAfter(itsDeltaTText, itsStartTText);
    }
    last = itsDeltaTText;
  }
  // Round corners: the rows the corner arrangement placed, shown by the
  // check box and the type of the corner shown.
  if (CPtrArray<CView>* views = GetSubviews()) {
    // The chain ends with width and height of the corner even when they are hidden, so ticking the
    // check box later brings them back in the right tab order.
    views->MoveItemAfter(itsCornerWidthText, last);
    views->MoveItemAfter(itsCornerHeightText, itsCornerWidthText);
  }
  itsRoundCornersCheck->Show();
  if (itsRoundCornersCheck->GetValue() != 0) {
    itsCornerTypePopup->Show();
    itsCornerPopup->Show();
    itsCornerWidthText->Show();
    // With this type one width field and the combined label are enough, and the separate labels
    // and the height field go. For the other types width and height each appear with their own
    // label.
    if (itsCornerTypePopup->IsMenuCommandChecked(kCornerTypeZeroItem)) {
      itsCornerCompLabel->Show();
      HideAll({itsCornerWidthLabel, itsCornerHeightText, itsCornerHeightLabel});
    } else {
      itsCornerCompLabel->Hide();
      for (CPane* p : {static_cast<CPane*>(itsCornerWidthLabel), static_cast<CPane*>(itsCornerHeightText),
                       static_cast<CPane*>(itsCornerHeightLabel)})
        p->Show();
    }
  } else {
    HideAll({itsCornerTypePopup, itsCornerPopup, itsCornerCompLabel, itsCornerWidthLabel, itsCornerWidthText,
             itsCornerHeightLabel, itsCornerHeightText});
  }
  itsSquareAngularButton->Show();
  itsSquareLinearButton->Show();
  if (CPtrArray<CView>* views = GetSubviews()) {
    views->MoveItemAfter(itsCornerCompText, itsCornerHeightText);
    views->MoveItemAfter(itsCornerAngleText, itsCornerCompText);
  }
  // These two fields do not depend on the check box: they are shown for round and for plain
  // corners.
  itsCornerCompText->Show();
  itsCornerAngleText->Show();
  ShowDirection(itsDirectionLabel, itsForwardButton, itsReversedButton, true, kSquareDirection);
  HideAll({itsCurveKindPopup, itsCurveKindPopup2, itsFreqText, itsFreqLabel, itsFreqPopup, itsRatioText,
           itsRatioLabel, itsRatioPopup, itsFreqLabel2, itsRotationGradPopup2, itsLineDefinedAsLabel,
           itsLineDefinedAsPopup});
  // The corner and range groups are missing from this list on purpose: the branches above have
  // already decided which of their controls show, and hiding them here would empty those rows.
  HideCurveControls();
  HideEndPointControls();
  HidePathRangeControls();
  HideRadiusControls();
  HideImageControls();
  HideCutControls();
  HideGroupControls();
  HideTextControls();
  HideLineSetControls();
  HideRefractionFontControls();
  HideScreenControls();
}

// The Base-Path

namespace {

// "original (value unit)": the reference size item's title.
void TitleReferenceItem(XArrowPopupPane* popup, int32_t command, double points) {
  // The title is built left to right: the word, a space, the opening, the measure, the closing.
  // The second string is loaded twice, first with the opening and then with the closing. The
  // measure takes the current length unit, so titles have to be set again when the unit changes.
  xCFStringHandler title, part;
  title.SetResString(kGeneralTitles, kOriginalTitle);
  title.AppendSpace();
  part.SetResString(kValueTexts, 3);
  title.Append(&part);
  title.AppendMeasure(XTabGeneral::GetLengthUnit(), -1, true, true, points);
  part.SetResString(kValueTexts, 4);
  title.Append(&part);
  popup->SetMenuItemTitle(command, &title);
}

}  // namespace

void XTabGeneral::ArrangeBasePath() {
  const double l = kCoordinateLimit;
  XElement* e = GetElement();
  itsBaseKindPopup->SetEnabled(true);
  itsBaseKindPopup->Show();
  const RowSpec rows[] = {
      {1, itsWidthLabel, 2, itsWidthText, nullptr, 3, true, 0, l, itsWidthModePopup, true},
      {2, itsHeightLabel, 23, itsHeightText, itsWidthText, 24, true, 0, l, itsHeightModePopup, true},
      {3, itsRotationGradLabel, 0, itsRotationGradText, itsHeightText, 0, false, 0, 0, itsRotationGradPopup, true},
      {4, itsCenterXLabel, 27, itsCenterXText, itsRotationGradText, 28, false, 0, 0, nullptr, true},
      {5, itsCenterYLabel, 29, itsCenterYText, itsCenterXText, 30, false, 0, 0, nullptr, true},
      {6, itsStartTLabel, 0, itsStartTText, itsCenterYText, 0, false, 0, 0, itsStartTPopup, true},
      {7, itsDeltaTLabel, 0, itsDeltaTText, itsStartTText, 0, false, 0, 0, itsDeltaTPopup, true},
  };
  ShowRows(rows);
  // The width and height are locked separately, so a path may keep its original width while the
  // height is edited. This follows ShowRows, which enables both fields.
  LockIf(itsWidthText, e != nullptr && e->IsOriginalWidth != 0);
  LockIf(itsHeightText, e != nullptr && e->IsOriginalHeight != 0);
  HideAll({itsHeightLinkPopup, itsCenterXModePopup, itsCenterYModePopup});
  // The reference sizes are asked for only when the element is a base path. Otherwise the rows are
  // still laid out, but the two mode pop-ups keep their titles and marks.
  if (e != nullptr && e->IsBasePath()) {
    TitleReferenceItem(itsWidthModePopup, kWidthOriginalItem, e->GetReferenceWidth());
    itsWidthModePopup->SelectItemByCommand(e->IsOriginalWidth == 1 ? kWidthOriginalItem : kWidthOwnItem);
    TitleReferenceItem(itsHeightModePopup, kHeightOriginalItem, e->GetReferenceHeight());
    itsHeightModePopup->SelectItemByCommand(e->IsOriginalHeight == 1 ? kHeightOriginalItem : kHeightOwnItem);
  }
  ShowDirection(itsDirectionLabel, itsForwardButton, itsReversedButton, true, kCircleDirection);
  // This check box belongs to the path alone among the layouts here, and the path is also the one
  // that does not call HidePathRangeControls.
  itsTRangeCheck->Show();
  HideAll({itsCurveKindPopup, itsCurveKindPopup2, itsRotationGradPopup2, itsFreqText, itsFreqLabel, itsFreqLabel2,
           itsFreqPopup, itsRatioText, itsRatioLabel, itsRatioPopup, itsLineDefinedAsLabel, itsLineDefinedAsPopup});
  HideCurveControls();
  // The reverse of the circle's call: the T rows 6 and 7 stay and the arc fields, which share
  // those rows, are hidden.
  HideRangeControls(false, false, true, true);
  HideEndPointControls();
  HideRadiusControls();
  HideCornerControls();
  HideImageControls();
  HideCutControls();
  HideGroupControls();
  HideTextControls();
  HideLineSetControls();
  HideRefractionFontControls();
  HideScreenControls();
}

// The Base-Line and its four forms

void XTabGeneral::ArrangeBaseLine() {
  XElement* e = GetElement();
  itsBaseKindPopup->SetEnabled(true);
  itsBaseKindPopup->Show();
  // A missing element is treated as form 0. The form is read from the element and not from the
  // pop-up, so the layout follows a new choice once it has been stored there.
  switch (e != nullptr ? e->LineDefinedAs : 0) {
    case 0: ArrangeLineByStartPoint(); break;
    case 1: ArrangeLineByEndPoint(); break;
    case 2: ArrangeLineByCenter(); break;
    case 3: ArrangeLineByEndPoints(); break;
    default: break;  // no sub-layout: the rows keep what they show
  }
  ShowDirection(itsDirectionLabel, itsForwardButton, itsReversedButton, true, kLineDirection);
  itsLineDefinedAsLabel->Hide();
  itsLineDefinedAsPopup->Show();
  // The line's angle row uses itsRotationGradPopup2, hence the first rotation pop-up is hidden
  // here and the second is left to the form. The start, end and centre fields are not listed
  // either, as each form hides those it does not use.
  HideAll({itsCurveKindPopup, itsCurveKindPopup2, itsRotationGradPopup, itsFreqText, itsFreqLabel, itsFreqLabel2,
           itsFreqPopup, itsWidthModePopup, itsHeightText, itsHeightLabel, itsHeightLinkPopup, itsHeightModePopup,
           itsCenterXModePopup, itsCenterYModePopup, itsRatioText, itsRatioLabel, itsRatioPopup});
  HideCurveControls();
  HidePathRangeControls();
  HideRadiusControls();
  HideCornerControls();
  HideRangeControls(true, true, true, true);
  HideImageControls();
  HideCutControls();
  HideGroupControls();
  HideTextControls();
  HideLineSetControls();
  HideRefractionFontControls();
  HideScreenControls();
}

namespace {

// The row kinds of a line's sub-layouts (row 1 stays free).
enum class LineRow { kLength, kAngle, kStartX, kStartY, kEndX, kEndY, kCenterX, kCenterY };

}  // namespace

// The parameter is a reference to an array of exactly four, so a form with another number of rows
// does not compile. The specs are copied because their row and predecessor are filled in here.
void XTabGeneral::ArrangeLineRows(const RowSpec (&rows)[4]) {
  for (int32_t i = 0; i < 4; ++i) {
    RowSpec spec = rows[i];
    // Each field after the field of the row above; the row-2 field stays.
    spec.after = i == 0 ? nullptr : rows[i - 1].field;
    // Index 0 becomes row 2 and index 3 becomes row 5. Whatever row number the spec came with is
    // replaced.
    spec.row = i + 2;
    ShowRow(spec);
  }
}

// Describes each possible row once and lets a form pick four of them in order. The same field can
// thus stand in different rows: start X is in row 4 when the line is given by its start point and
// in row 2 when given by both end points.
void XTabGeneral::ArrangeLineForm(int32_t item) {
  const double l = kCoordinateLimit;
  auto rowOf = [&](LineRow kind) -> RowSpec {
    switch (kind) {
      case LineRow::kLength: return {0, itsWidthLabel, 33, itsWidthText, nullptr, 34, true, 0, l, nullptr, true};
      case LineRow::kAngle:
        return {0, itsRotationGradLabel, 0, itsRotationGradText, nullptr, 0, false, 0, 0, itsRotationGradPopup2, true};
      case LineRow::kStartX: return {0, itsStartXLabel, 35, itsStartXText, nullptr, 36, true, -l, l, nullptr, true};
      case LineRow::kStartY: return {0, itsStartYLabel, 37, itsStartYText, nullptr, 38, true, -l, l, nullptr, true};
      case LineRow::kEndX: return {0, itsEndXLabel, 49, itsEndXText, nullptr, 50, true, -l, l, nullptr, true};
      case LineRow::kEndY: return {0, itsEndYLabel, 51, itsEndYText, nullptr, 52, true, -l, l, nullptr, true};
      case LineRow::kCenterX: return {0, itsCenterXLabel, 27, itsCenterXText, nullptr, 28, true, -l, l, nullptr, true};
      case LineRow::kCenterY: return {0, itsCenterYLabel, 29, itsCenterYText, nullptr, 30, true, -l, l, nullptr, true};
    }
    // Reached only by a kind with no case above. The empty spec has no field or label for ShowRow
    // to place, so a new LineRow needs its own case.
    return {};
  };
  auto arrange = [&](LineRow a, LineRow b, LineRow c, LineRow d) {
    const RowSpec rows[4] = {rowOf(a), rowOf(b), rowOf(c), rowOf(d)};
    ArrangeLineRows(rows);
  };
  switch (item) {
    case kLineByStartPointItem:
      arrange(LineRow::kLength, LineRow::kAngle, LineRow::kStartX, LineRow::kStartY);
      HideAll({itsCenterXText, itsCenterXLabel, itsCenterYText, itsCenterYLabel, itsEndXText, itsEndXLabel,
               itsEndYText, itsEndYLabel});
      break;
    case kLineByEndPointItem:
      arrange(LineRow::kLength, LineRow::kAngle, LineRow::kEndX, LineRow::kEndY);
      HideAll({itsCenterXText, itsCenterXLabel, itsCenterYText, itsCenterYLabel, itsStartXText, itsStartXLabel,
               itsStartYText, itsStartYLabel});
      break;
    case kLineByCenterItem:
      arrange(LineRow::kLength, LineRow::kAngle, LineRow::kCenterX, LineRow::kCenterY);
      HideEndPointControls();
      break;
    case kLineByEndPointsItem:
      // Both ends fix the line, so the length and angle rows go, together with the angle's own
      // pop-up.
      arrange(LineRow::kStartX, LineRow::kStartY, LineRow::kEndX, LineRow::kEndY);
      HideAll({itsCenterXText, itsCenterXLabel, itsCenterYText, itsCenterYLabel, itsWidthText, itsWidthLabel,
               itsRotationGradPopup2, itsRotationGradLabel, itsRotationGradText});
      break;
    default: break;
  }
}

// LineDefinedAs counts 0 to 3, whereas the form takes the menu command of the same choice; these
// four methods carry out that translation.
void XTabGeneral::ArrangeLineByStartPoint() { ArrangeLineForm(kLineByStartPointItem); }
void XTabGeneral::ArrangeLineByEndPoint() { ArrangeLineForm(kLineByEndPointItem); }
void XTabGeneral::ArrangeLineByCenter() { ArrangeLineForm(kLineByCenterItem); }
void XTabGeneral::ArrangeLineByEndPoints() { ArrangeLineForm(kLineByEndPointsItem); }
