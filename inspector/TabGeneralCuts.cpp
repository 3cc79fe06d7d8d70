// The General tab's cuts and frames: their four layouts (the square cut and
// five frames, the third frame, the two triangles, the line cut) and their
// tiling values. The tiling and direction buttons are icon buttons in two
// columns; which rows they take and what they say follows the tile action.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

#include "element_kinds/Cut.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "foundation/ClassInfo.h"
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

// Resource number passed with each help index when a button gets its help text: help 117 means
// entry 117 of resource 2403.
constexpr int32_t kGeneralTitles = 2403;
// A size stays within this.
constexpr double kSizeLimit = 16384;
// The style a pair's own corner style stands for.
constexpr int32_t kPairOwnStyle = 999;
// The pair's own corner styles: the button of the first column, the second.
constexpr int32_t kFirstColumnStyle = 2;
// The value 3 goes with whichever button stands in the second column, not with one particular
// button. The vertical pair swaps columns between layouts, so its styles have to be set again
// whenever it is placed.
constexpr int32_t kSecondColumnStyle = 3;

// The TilesFrame3Cuts digits: the first frame cut, the second.
constexpr int32_t kFrame3First = 1;
// The two digits are added into one number, so they must stay 1 and 10 for the remainder and
// comparison in ShowCutValues to take them apart again. Neither cut is 0, the first alone 1, the
// second alone 10, both 11.
constexpr int32_t kFrame3Second = 10;

// The pointers are used without a null test, so every pane handed in must already have been
// created.
void HideAll(std::initializer_list<CPane*> panes) {
  for (CPane* p : panes) p->Hide();
}

// Locked: disabled, drawn enabled, with the dashed frame; otherwise the
// field only loses the frame.
void LockIf(XLiveText* field, bool locked) {
  // The field is first disabled, which blocks editing, and then told to draw as if enabled, so
  // that its number stays readable. The other branch does not enable the field again: it must have
  // been enabled before the call, which is why the layouts call this after ShowRows.
  if (locked) {
    field->SetEnabled(false);
    field->SetDrawsEnabled(1);
    field->SetDashedFrame(true);
  } else {
    field->SetDashedFrame(false);
  }
}

// The inspected cut, found through the class registry; null for another
// element.
XCut* CutOf(XElement* e) {
  return CheckedCast<XCut>(e);
}

}  // namespace

// Gives a button its place, help and image for the current layout and enables it, but does not
// show it. The layouts place buttons that they may hide a few lines later, so visibility is a
// separate decision. Column 1 is the left one and any other number means the second. Rows count
// from 1: row 4 reads itsRowTops[3] and adds itsIconButtonTop.
void XTabGeneral::PlaceCutButton(XIconTextButton* button, int32_t column, int32_t row, int32_t help,
                                 int32_t image) {
  button->SetEnabled(true);
  button->MoveTo(column == 1 ? itsModeButtonLeft : itsModeButtonLeft2, itsRowTops[row - 1] + itsIconButtonTop,
                 true);
  button->SetHelpTextFromResource(kGeneralTitles, help);
  button->SetIcons(image, 0, 0, 0);
}

// The tab's own style wins unless it is 999, which hands the choice to the pair. With 999 and a
// pair style of 2 the button gets 2; with a tab style of 5 both buttons of the pair would get 5.
// The pair style must match the column the button was just placed in.
void XTabGeneral::SetCutButtonStyle(XIconTextButton* button, int32_t pairStyle) {
  button->SetCornerStyle(itsIconButtonStyle == kPairOwnStyle ? pairStyle : itsIconButtonStyle);
}

// Last step of the four cut layouts: it clears away what a previously shown element kind may have
// left visible. Anything a cut layout needs must therefore not be in these lists, or it would
// vanish right after being shown. The two flags spare the controls that only some cuts use.
void XTabGeneral::HideForCutLayout(bool lineCut, bool frame3) {
  if (!frame3) HideAll({itsFrame3CutsButton1, itsFrame3CutsButton2});
  // Two rotation pop-ups share the rotation row. The line cut shows itsRotationGradPopup2 and
  // hides the first; the other cuts do the opposite. The choice here must agree with the pop-up
  // named in the layout's rotation row.
  HideAll({itsDirectionLabel, itsForwardButton, itsReversedButton, itsCurveKindPopup, itsCurveKindPopup2,
           lineCut ? itsRotationGradPopup : itsRotationGradPopup2, itsFreqText, itsFreqLabel, itsFreqLabel2,
           itsFreqPopup, itsRatioText, itsRatioLabel, itsRatioPopup, itsLineDefinedAsLabel,
           itsLineDefinedAsPopup});
  HideCurveControls();
  HideEndPointControls();
  HidePathRangeControls();
  HideRadiusControls();
  HideCornerControls();
  HideRangeControls(true, true, true, true);
  HideImageControls();
  HideGroupControls();
  HideTextControls();
  HideLineSetControls();
  HideRefractionFontControls();
  HideScreenControls();
}

namespace {

// The steps the four layouts share at their start: the kind pop-up and the
// tiles check box, moved to the left margin of row 3 where asked.
void ShowCutKind(XTabGeneral* tab, bool moveCheck) {
  // The base kind pop-up is hidden before the cut kind pop-up is shown, so that only one of the
  // two kind pop-ups is visible.
  tab->itsBaseKindPopup->Hide();
  tab->itsCutKindPopup->SetEnabled(true);
  tab->itsCutKindPopup->Show();
  if (moveCheck)
    tab->itsTilesActiveCheck->MoveTo(GetPaneMarginH(tab->GetControlSize()), tab->itsRowTops[2], false);
  tab->itsTilesActiveCheck->SetEnabled(true);
  tab->itsTilesActiveCheck->Show();
}

}  // namespace

// Layout of the square cut and the frames other than the third. It works in passes: the text rows,
// the button places and images, then the visibility that depends on tiling, and last the hiding of
// foreign controls. With no cut, tile is false and the visibility pass is skipped.
void XTabGeneral::ArrangeCut() {
  XElement* e = GetElement();
  XCut* cut = CutOf(e);
  const bool tile = cut != nullptr && cut->TilesActionTile != 0;
  const double l = kSizeLimit;
  // The constructor's place of the check box is the left margin of row 3;
  // another layout may have left it elsewhere.
  ShowCutKind(this, true);
  // Each entry names its own field and then the field of the row before it, with null in the
  // first. A row that is added, removed or moved therefore needs the next entry's link changed
  // too. The two sizes carry the range 0 to 16384; the remaining rows pass false and zeros.
  const RowSpec rows[] = {
      {1, itsWidthLabel, 2, itsWidthText, nullptr, 3, true, 0, l, nullptr, true},
      {2, itsHeightLabel, 23, itsHeightText, itsWidthText, 24, true, 0, l, itsHeightLinkPopup, true},
      {3, itsRotationGradLabel, 0, itsRotationGradText, itsHeightText, 0, false, 0, 0, itsRotationGradPopup,
       true},
      {4, itsCenterXLabel, 27, itsCenterXText, itsRotationGradText, 28, false, 0, 0, nullptr, true},
      {5, itsCenterYLabel, 29, itsCenterYText, itsCenterXText, 30, false, 0, 0, nullptr, true},
      {6, itsHorizontalTilesLabel, 0, itsHorizontalTilesText, itsCenterYText, 0, false, 0, 0, nullptr, true},
      {7, itsVerticalTilesLabel, 0, itsVerticalTilesText, itsHorizontalTilesText, 0, false, 0, 0, nullptr,
       true},
  };
  ShowRows(rows);
  // Only an element that exists and has IsHeight 0 locks its height. This follows ShowRows, so the
  // lock is applied to a field that has already been set up.
  LockIf(itsHeightText, e != nullptr && e->IsHeight == 0);
  HideAll({itsWidthModePopup, itsHeightModePopup, itsCenterXModePopup, itsCenterYModePopup});
  // Tiling or clipping.
  PlaceCutButton(itsTilesActionClipButton, 1, 4, 117, 14671);
  PlaceCutButton(itsTilesActionTileButton, 2, 4, 116, 14661);
  itsTilesActionClipButton->Show();
  itsTilesActionTileButton->Show();
  // The directions: with tiles, both pairs below the counts; without, the
  // frames keep a vertical pair in row 5 (the square shows none).
  const bool square = e != nullptr && e->TypeC == kKindCutSquare;
  // The horizontal buttons keep their columns in every cut layout, so their corner style needs no
  // update here, unlike that of the vertical pair.
  PlaceCutButton(itsHorizontalTilesDirButton, 1, 6, 123, 13011);
  PlaceCutButton(itsHorizontalTilesDirButton2, 2, 6, 122, 13001);
  // The vertical pair has two looks. Beside the tile counts, the second button is in column 1 of
  // row 7; for an untiled frame the pair moves to row 5 and changes columns. An untiled square
  // also takes the first branch, but its pair is hidden below, so the place does not show.
  if (tile || square) {
    PlaceCutButton(itsVerticalTilesDirButton2, 1, 7, 125, 13031);
    SetCutButtonStyle(itsVerticalTilesDirButton2, kFirstColumnStyle);
    PlaceCutButton(itsVerticalTilesDirButton, 2, 7, 124, 13021);
    SetCutButtonStyle(itsVerticalTilesDirButton, kSecondColumnStyle);
  } else {
    PlaceCutButton(itsVerticalTilesDirButton2, 2, 5, 126, 14681);
    SetCutButtonStyle(itsVerticalTilesDirButton2, kSecondColumnStyle);
    PlaceCutButton(itsVerticalTilesDirButton, 1, 5, 127, 14691);
    SetCutButtonStyle(itsVerticalTilesDirButton, kFirstColumnStyle);
  }
  if (cut != nullptr) {
    for (CPane* p : {itsHorizontalTilesDirButton, itsHorizontalTilesDirButton2}) tile ? p->Show() : p->Hide();
    // The pair is hidden in just one case, a square without tiles. A tiled square, a tiled frame
    // and an untiled frame all show it.
    for (CPane* p : {itsVerticalTilesDirButton, itsVerticalTilesDirButton2})
      tile || !square ? p->Show() : p->Hide();
    // The tile counts.
    for (CPane* p :
         {static_cast<CPane*>(itsHorizontalTilesText), static_cast<CPane*>(itsHorizontalTilesLabel),
          static_cast<CPane*>(itsVerticalTilesText), static_cast<CPane*>(itsVerticalTilesLabel)})
      tile ? p->Show() : p->Hide();
  }
  HideForCutLayout(false, false);
}

// Differs from ArrangeCut in two ways: the buttons for the frame's two cuts appear, and the
// untiled vertical pair sits in row 6 instead of row 5. DoCutTilingCommand repeats the
// tile-dependent half of this layout when the action is switched, so rows, images and help numbers
// must be changed in both places.
void XTabGeneral::ArrangeFrame3Cut() {
  XElement* e = GetElement();
  XCut* cut = CutOf(e);
  const bool tile = cut != nullptr && cut->TilesActionTile != 0;
  const double l = kSizeLimit;
  ShowCutKind(this, true);
  const RowSpec rows[] = {
      {1, itsWidthLabel, 2, itsWidthText, nullptr, 3, true, 0, l, nullptr, true},
      {2, itsHeightLabel, 23, itsHeightText, itsWidthText, 24, true, 0, l, itsHeightLinkPopup, true},
      {3, itsRotationGradLabel, 0, itsRotationGradText, itsHeightText, 0, false, 0, 0, itsRotationGradPopup,
       true},
      {4, itsCenterXLabel, 27, itsCenterXText, itsRotationGradText, 28, false, 0, 0, nullptr, true},
      {5, itsCenterYLabel, 29, itsCenterYText, itsCenterXText, 30, false, 0, 0, nullptr, true},
      {6, itsHorizontalTilesLabel, 0, itsHorizontalTilesText, itsCenterYText, 0, false, 0, 0, nullptr, true},
      {7, itsVerticalTilesLabel, 0, itsVerticalTilesText, itsHorizontalTilesText, 0, false, 0, 0, nullptr,
       true},
  };
  ShowRows(rows);
  LockIf(itsHeightText, e != nullptr && e->IsHeight == 0);
  HideAll({itsWidthModePopup, itsHeightModePopup, itsCenterXModePopup, itsCenterYModePopup});
  // Tiling or clipping.
  PlaceCutButton(itsTilesActionClipButton, 1, 4, 117, 14671);
  PlaceCutButton(itsTilesActionTileButton, 2, 4, 116, 14661);
  itsTilesActionClipButton->Show();
  itsTilesActionTileButton->Show();
  // The frame's two cuts, at the constructor's places.
  for (CPane* p : {itsFrame3CutsButton1, itsFrame3CutsButton2}) {
    p->SetEnabled(true);
    p->Show();
  }
  PlaceCutButton(itsHorizontalTilesDirButton, 1, 6, 123, 13011);
  PlaceCutButton(itsHorizontalTilesDirButton2, 2, 6, 122, 13001);
  // The vertical pair always shows: below the counts with tiles, in row 6
  // without.
  if (tile) {
    // The columns swap with the state: with tiles the second button is on the left in row 7,
    // without tiles it is on the right in row 6. Each placement is followed by the style of its
    // new column.
    PlaceCutButton(itsVerticalTilesDirButton2, 1, 7, 125, 13031);
    SetCutButtonStyle(itsVerticalTilesDirButton2, kFirstColumnStyle);
    PlaceCutButton(itsVerticalTilesDirButton, 2, 7, 124, 13021);
    SetCutButtonStyle(itsVerticalTilesDirButton, kSecondColumnStyle);
  } else {
    PlaceCutButton(itsVerticalTilesDirButton2, 2, 6, 126, 14681);
    SetCutButtonStyle(itsVerticalTilesDirButton2, kSecondColumnStyle);
    PlaceCutButton(itsVerticalTilesDirButton, 1, 6, 127, 14691);
    SetCutButtonStyle(itsVerticalTilesDirButton, kFirstColumnStyle);
  }
  // Shown outside the test for a cut, because this pair is needed in both states. Only the
  // horizontal pair and the counts depend on tiling.
  itsVerticalTilesDirButton->Show();
  itsVerticalTilesDirButton2->Show();
  if (cut != nullptr) {
    for (CPane* p : {itsHorizontalTilesDirButton, itsHorizontalTilesDirButton2}) tile ? p->Show() : p->Hide();
    for (CPane* p :
         {static_cast<CPane*>(itsHorizontalTilesText), static_cast<CPane*>(itsHorizontalTilesLabel),
          static_cast<CPane*>(itsVerticalTilesText), static_cast<CPane*>(itsVerticalTilesLabel)})
      tile ? p->Show() : p->Hide();
  }
  HideForCutLayout(false, true);
}

// Without a height row the counts stand in rows 5 and 6, and the direction buttons are placed in
// the same two rows. The clip and tile buttons stay in row 4, as in the other cut layouts.
void XTabGeneral::ArrangeTriangleCut() {
  XCut* cut = CutOf(GetElement());
  const bool tile = cut != nullptr && cut->TilesActionTile != 0;
  const double l = kSizeLimit;
  ShowCutKind(this, true);
  // No height: the rows move up by one.
  const RowSpec rows[] = {
      {1, itsWidthLabel, 106, itsWidthText, nullptr, 107, true, 0, l, nullptr, true},
      {2, itsRotationGradLabel, 0, itsRotationGradText, itsWidthText, 0, false, 0, 0, itsRotationGradPopup,
       true},
      {3, itsCenterXLabel, 27, itsCenterXText, itsRotationGradText, 28, false, 0, 0, nullptr, true},
      {4, itsCenterYLabel, 29, itsCenterYText, itsCenterXText, 30, false, 0, 0, nullptr, true},
      {5, itsHorizontalTilesLabel, 0, itsHorizontalTilesText, itsCenterYText, 0, false, 0, 0, nullptr, true},
      {6, itsVerticalTilesLabel, 0, itsVerticalTilesText, itsHorizontalTilesText, 0, false, 0, 0, nullptr,
       true},
  };
  ShowRows(rows);
  // The height controls are hidden here and not in HideForCutLayout, since the square and the
  // frames share that function and still need them.
  HideAll({itsHeightLinkPopup, itsHeightLabel, itsHeightText, itsWidthModePopup, itsHeightModePopup,
           itsCenterXModePopup, itsCenterYModePopup});
  // Tiling or clipping.
  PlaceCutButton(itsTilesActionClipButton, 1, 4, 117, 14671);
  PlaceCutButton(itsTilesActionTileButton, 2, 4, 116, 14661);
  itsTilesActionClipButton->Show();
  itsTilesActionTileButton->Show();
  PlaceCutButton(itsHorizontalTilesDirButton, 1, 5, 123, 13011);
  PlaceCutButton(itsHorizontalTilesDirButton2, 2, 5, 122, 13001);
  PlaceCutButton(itsVerticalTilesDirButton2, 1, 6, 125, 13031);
  SetCutButtonStyle(itsVerticalTilesDirButton2, kFirstColumnStyle);
  PlaceCutButton(itsVerticalTilesDirButton, 2, 6, 124, 13021);
  SetCutButtonStyle(itsVerticalTilesDirButton, kSecondColumnStyle);
  // The vertical buttons have no untiled meaning for a triangle, so all eight tiling controls
  // appear and disappear together. The tile command does the same for this kind.
  if (cut != nullptr) {
    for (CPane* p :
         {static_cast<CPane*>(itsHorizontalTilesDirButton), static_cast<CPane*>(itsHorizontalTilesDirButton2),
          static_cast<CPane*>(itsVerticalTilesDirButton), static_cast<CPane*>(itsVerticalTilesDirButton2),
          static_cast<CPane*>(itsHorizontalTilesText), static_cast<CPane*>(itsHorizontalTilesLabel),
          static_cast<CPane*>(itsVerticalTilesText), static_cast<CPane*>(itsVerticalTilesLabel)})
      tile ? p->Show() : p->Hide();
  }
  HideForCutLayout(false, false);
}

// The line cut has no tile counts and no vertical pair. Its horizontal buttons are visible in both
// states and only change their meaning, so tiling affects their help and image but not the layout.
void XTabGeneral::ArrangeLineCut() {
  XCut* cut = CutOf(GetElement());
  const bool tile = cut != nullptr && cut->TilesActionTile != 0;
  const double l = kSizeLimit;
  ShowCutKind(this, true);
  const RowSpec rows[] = {
      {1, itsWidthLabel, 108, itsWidthText, nullptr, 109, true, 0, l, nullptr, true},
      {2, itsRotationGradLabel, 0, itsRotationGradText, itsWidthText, 0, false, 0, 0, itsRotationGradPopup2,
       true},
      {3, itsCenterXLabel, 27, itsCenterXText, itsRotationGradText, 28, false, 0, 0, nullptr, true},
      {4, itsCenterYLabel, 29, itsCenterYText, itsCenterXText, 30, false, 0, 0, nullptr, true},
  };
  ShowRows(rows);
  HideAll({itsHeightLinkPopup, itsHeightLabel, itsHeightText, itsWidthModePopup, itsHeightModePopup,
           itsCenterXModePopup, itsCenterYModePopup});
  // Tiling or clipping.
  PlaceCutButton(itsTilesActionClipButton, 1, 4, 117, 14671);
  // The tile button carries its own help and image here, 115 and 14701 instead of 116 and 14661,
  // because for a line the action makes a mirrored copy.
  PlaceCutButton(itsTilesActionTileButton, 2, 4, 115, 14701);
  itsTilesActionClipButton->Show();
  itsTilesActionTileButton->Show();
  // The two sides of the line: which side keeps the members, or which side
  // the mirrored copy takes.
  itsHorizontalTilesDirButton->SetEnabled(true);
  // Placed by hand in row 5, itsRowTops[4], instead of through PlaceCutButton, which would also
  // set an image and help. Those depend on the tile state and are left alone when there is no cut.
  itsHorizontalTilesDirButton->MoveTo(itsModeButtonLeft, itsRowTops[4] + itsIconButtonTop, true);
  itsHorizontalTilesDirButton2->SetEnabled(true);
  itsHorizontalTilesDirButton2->MoveTo(itsModeButtonLeft2, itsRowTops[4] + itsIconButtonTop, true);
  if (cut != nullptr) {
    itsHorizontalTilesDirButton->SetHelpTextFromResource(kGeneralTitles, tile ? 120 : 118);
    itsHorizontalTilesDirButton->SetIcons(tile ? 14731 : 14711, 0, 0, 0);
    itsHorizontalTilesDirButton2->SetHelpTextFromResource(kGeneralTitles, tile ? 121 : 119);
    itsHorizontalTilesDirButton2->SetIcons(tile ? 14741 : 14721, 0, 0, 0);
  }
  itsHorizontalTilesDirButton->Show();
  itsHorizontalTilesDirButton2->Show();
  HideAll({itsVerticalTilesDirButton, itsVerticalTilesDirButton2, itsHorizontalTilesText,
           itsHorizontalTilesLabel, itsVerticalTilesText, itsVerticalTilesLabel});
  HideForCutLayout(true, false);
}

// Values

void XTabGeneral::ShowCutValues(XElement* element) {
  XCut* cut = CutOf(element);
  if (cut == nullptr) {
    itsTilesActiveCheck->SetValue(0);
    for (XIconTextButton* b :
         {itsHorizontalTilesDirButton, itsHorizontalTilesDirButton2, itsVerticalTilesDirButton,
          itsVerticalTilesDirButton2, itsTilesActionTileButton, itsTilesActionClipButton,
          itsFrame3CutsButton1, itsFrame3CutsButton2})
      b->SetValue(0);
    itsHorizontalTilesText->SetValue(true, 1);
    itsVerticalTilesText->SetValue(true, 1);
    return;
  }
  itsTilesActiveCheck->SetValue(cut->TilesActive != 0 ? 1 : 0);
  itsHorizontalTilesText->SetValue(true, cut->HorizontalTiles);
  itsVerticalTilesText->SetValue(true, cut->VerticalTiles);
  // Two radio pairs: the second horizontal button and the first vertical
  // one stand for direction 0.
  const bool vertical0 = cut->VerticalTilesDirection == 0;
  // Both buttons of a pair are set from one stored number, so exactly one is on. Vertical
  // direction 0 turns on itsVerticalTilesDirButton, while horizontal direction 0 turns on
  // itsHorizontalTilesDirButton2. Any other stored number counts as the opposite direction.
  itsVerticalTilesDirButton->SetValue(vertical0 ? 1 : 0);
  itsVerticalTilesDirButton2->SetValue(vertical0 ? 0 : 1);
  const bool horizontal0 = cut->HorizontalTilesDirection == 0;
  itsHorizontalTilesDirButton2->SetValue(horizontal0 ? 1 : 0);
  itsHorizontalTilesDirButton->SetValue(horizontal0 ? 0 : 1);
  itsTilesActionTileButton->SetValue(cut->TilesActionTile != 0 ? 1 : 0);
  itsTilesActionClipButton->SetValue(cut->TilesActionClip != 0 ? 1 : 0);
  // A flag of other digits leaves both buttons as they are.
  const int32_t f = cut->TilesFrame3Cuts;
  if (f == 0 || f == kFrame3First || f == kFrame3Second || f == kFrame3First + kFrame3Second) {
    // For 11, the remainder by 10 is 1 and 11 is at least 10, so both buttons are on. For 10 the
    // remainder is 0 and only the second is on; for 1 only the first.
    itsFrame3CutsButton1->SetValue(f % kFrame3Second != 0 ? 1 : 0);
    itsFrame3CutsButton2->SetValue(f >= kFrame3Second ? 1 : 0);
  }
}

// Writes the controls into the cut and returns true if at least one stored number differs
// afterwards. It returns false for an element that is not a cut, without touching it.
bool XTabGeneral::ApplyCutValues(XElement* element) {
  XCut* cut = CutOf(element);
  if (cut == nullptr) return false;
  auto write = [](int32_t* stored, int32_t value) {
    if (*stored == value) return false;
    *stored = value;
    return true;
  };
  // A count is a whole number: the typed value is truncated.
  auto count = [](XLiveText* field, int32_t old) {
    // Input that cannot be read, or is not finite, keeps the old count. Otherwise 3.7 gives 3 and
    // -2.9 gives -2. The clamp comes before the conversion because converting a double outside the
    // int32_t range is undefined in C++; 1e12 becomes 2147483647.
    bool ok = true;
    const double v = field->GetValue(&ok);
    if (!ok || !std::isfinite(v)) return old;
    // Within what the count can hold.
    const double whole = std::clamp(std::trunc(v), double(std::numeric_limits<int32_t>::min()),
                                    double(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(whole);
  };
  bool changed = write(&cut->TilesActive, itsTilesActiveCheck->GetValue() != 0 ? 1 : 0);
  // The |= operator does not short-circuit, so every field is written even after an earlier one
  // has changed. With || the later writes would be skipped.
  changed |= write(&cut->HorizontalTiles, count(itsHorizontalTilesText, cut->HorizontalTiles));
  changed |= write(&cut->VerticalTiles, count(itsVerticalTilesText, cut->VerticalTiles));
  // One button of each pair is read, so its partner must have been cleared by the click command.
  // The horizontal button stands for 1 and the vertical one for 0, matching ShowCutValues.
  changed |= write(&cut->HorizontalTilesDirection, itsHorizontalTilesDirButton->GetValue() != 0 ? 1 : 0);
  changed |= write(&cut->VerticalTilesDirection, itsVerticalTilesDirButton->GetValue() != 0 ? 0 : 1);
  changed |= write(&cut->TilesActionTile, itsTilesActionTileButton->GetValue() != 0 ? 1 : 0);
  changed |= write(&cut->TilesActionClip, itsTilesActionClipButton->GetValue() != 0 ? 1 : 0);
  changed |= write(&cut->TilesFrame3Cuts, (itsFrame3CutsButton1->GetValue() != 0 ? kFrame3First : 0) +
                                              (itsFrame3CutsButton2->GetValue() != 0 ? kFrame3Second : 0));
  return changed;
}
