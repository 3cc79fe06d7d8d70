// The General tab's controls: every control of the tables with its class,
// commands, menu and texts; the constructor's order; the two metric
// variants; the hide operations, the corner rows, the closed-path switch
// and the links to the tool windows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "foundation/StringHandler.h"
#include "framework/MacMenu.h"
#include "framework/PopupMenu.h"
#include "inspector/ComputedPopups.h"
#include "inspector/ControlColors.h"
#include "inspector/ElemDialoging.h"
#include "inspector/FrequencyPopups.h"
#include "inspector/ImageWellPane.h"
#include "inspector/LiveText.h"
#include "inspector/PathPane.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabGeneral.h"
#include "inspector/ToolWindowLinks.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/CheckBox.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/FontWell.h"
#include "widgets/ImageWell.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

using namespace canvas_test;

namespace {

// One row of the control table, which the tests walk to reach the tab's controls by name. The
// getter takes the tab as its argument, so the same static rows serve any tab a test builds,
// including one made anew for another appearance. A zero in a number column means there is nothing
// to compare for that control.
struct ControlRow {
  const char* name;
  CPane* (*get)(XTabGeneral*);
  const char* className;
  // How a number is used depends on the control. The live command is compared only on value fields
  // and the command on other buttons. The live title is a field's title item, but on a button it
  // is the text shown. Text, help and live title are item numbers in string list 2403.
  int32_t command, liveCommand, menu, valueCommand, text, help, liveTitle;
};

#include "tests/inspector/GeneralTabRows.h"

// Classes the tab still makes as a base of the toolkit (none now: the
// inspector's pop-ups and thumbnail have their own).
const std::map<std::string, std::string> kAwaitingClasses = {};

// A control without a help text gives null here and counts as different, so a missing text fails
// the check instead of crashing it. Compare answers 0 for equal strings.
bool SameText(const xCFStringHandler* shown, int32_t item) {
  xCFStringHandler expected;
  expected.SetResString(2403, item);
  return shown != nullptr && shown->Compare(&expected, 0) == 0;
}

// The two pop-up classes are asked separately for their menu. A control of neither class, or one
// whose menu has no Mac menu behind it, gives 0, which can never match a row because rows with
// menu 0 are not compared.
int32_t MenuIdOf(CPane* p) {
  CPopupMenu* menu = nullptr;
  if (auto* a = dynamic_cast<XArrowPopupPane*>(p)) menu = a->GetMenu();
  if (auto* n = dynamic_cast<XNoTitlePopupPane*>(p)) menu = n->GetMenu();
  return menu != nullptr && menu->GetMacMenu() != nullptr ? menu->GetMacMenu()->GetMenuId() : 0;
}

// Owns the tab under test and rebuilds it on demand. The row getters need a live tab, so Control()
// and Visible() may be called only after Make().
class GeneralControlsTest : public CanvasTest {
 protected:
  void TearDown() override {
    // The tab was built inside the root view of the base fixture, so it is destroyed before the
    // base tears down. The appearance is a global and goes back to 0 for the next test.
    tab.reset();
    inspector.reset();
    gAppearanceMode = 0;
    CanvasTest::TearDown();
  }
  XTabGeneral* Make(int32_t appearance, int32_t controlSize) {
    // The old tab goes first, then the appearance and the control size are set, and only then is
    // the new tab built, because its constructor picks the metrics from both. The returned pointer
    // stays valid until the next call; the fixture keeps ownership.
    tab.reset();
    gAppearanceMode = appearance;
    app->SetControlSize(controlSize);
    tab = std::make_unique<XTabGeneral>(root.get(), nullptr, 260, 400, 0, 0, 0, 0);
    return tab.get();
  }
  static int32_t Left(CPane* p) {
    int32_t h = 0, v = 0;
    p->GetPosition(&h, &v);
    return h;
  }
  static int32_t Top(CPane* p) {
    int32_t h = 0, v = 0;
    p->GetPosition(&h, &v);
    return v;
  }
  std::set<CPane*> Visible() {
    std::set<CPane*> out;
    // The subview list counts from 1 up to and including its count. Subviews that are not panes
    // are left out.
    for (int32_t i = 1; i <= tab->GetSubviews()->GetCount(); ++i)
      if (auto* p = dynamic_cast<CPane*>(tab->GetSubviews()->GetItem(i)); p != nullptr && p->IsVisible())
        out.insert(p);
    return out;
  }
  // An unknown name gives null, which then differs from the subview it is compared with, so a
  // typing error in a list of names shows up as a failure.
  CPane* Control(const char* name) {
    for (const ControlRow& r : kControlRows)
      if (std::string(r.name) == name) return r.get(tab.get());
    return nullptr;
  }
  std::unique_ptr<XTabGeneral> tab;
  std::unique_ptr<XElemDialoging> inspector;
};

TEST_F(GeneralControlsTest, EveryControlOfTheTablesHasItsClassCommandsMenuAndTexts) {
  XTabGeneral* t = Make(0, 1);
  for (const ControlRow& r : kControlRows) {
    SCOPED_TRACE(r.name);
    CPane* p = r.get(t);
    ASSERT_NE(p, nullptr);
    std::string expected = r.className;
    // The map may name a toolkit base class to expect in place of the table's class. It is empty,
    // so the table's names are compared as they stand.
    if (auto it = kAwaitingClasses.find(expected); it != kAwaitingClasses.end()) expected = it->second;
    EXPECT_EQ(std::string(p->GetClassInfo()->name), expected);
    // The tab is the encloser of every control but the font button, which
    // the font well encloses.
    EXPECT_EQ(p->GetEnclosure(), std::string(r.name) == "itsFontButton" ? static_cast<CView*>(t->itsFontWell)
                                                                         : static_cast<CView*>(t));
    if (r.menu != 0) {
      EXPECT_EQ(MenuIdOf(p), r.menu);
    }
    // Value fields are handled before buttons, and the else keeps them apart: for a field only the
    // live title and the live command are compared, never the row's plain command.
    if (auto* field = dynamic_cast<XLiveText*>(p)) {
      if (r.liveTitle != 0) {
        EXPECT_EQ(field->GetLiveTitleItem(), r.liveTitle);
      }
      if (r.liveCommand != 0) {
        EXPECT_EQ(field->GetLiveCommand(), r.liveCommand);
      }
    } else if (auto* button = dynamic_cast<XButton*>(p); button != nullptr && r.command != 0) {
      EXPECT_EQ(button->GetCommand(), r.command);
    }
    if (auto* popup = dynamic_cast<XValuePopupPane*>(p); popup != nullptr && r.valueCommand != 0) {
      EXPECT_EQ(popup->GetValueCommand(), r.valueCommand);
    }
    if (r.text != 0) {
      // The text is reached by a cast across to the string class, since a label is both a pane and
      // a string. A control that carries no string is passed over here.
      if (auto* label = dynamic_cast<XStringHandler*>(p)) {
        xCFStringHandler expectedText;
        expectedText.SetResString(2403, r.text);
        EXPECT_TRUE(label->IsTextEqual(&expectedText));
      }
    }
    if (r.liveTitle != 0 && dynamic_cast<XButton*>(p) != nullptr) {
      xCFStringHandler expectedText;
      expectedText.SetResString(2403, r.liveTitle);
      EXPECT_TRUE(dynamic_cast<XStringHandler*>(p)->IsTextEqual(&expectedText));
    }
    // Unlike the text, a help item demands that the control be an XPane; the assertion stops the
    // test if it is not.
    if (r.help != 0) {
      auto* pane = dynamic_cast<XPane*>(p);
      ASSERT_NE(pane, nullptr);
      EXPECT_TRUE(SameText(pane->GetHelpText(), r.help));
    }
  }
}

// The list of subviews is compared at both ends by exact position, and in between only by the
// order of fields before labels. At the end the subviews are counted against the table, so one
// that belongs to neither the table nor a field is found.
TEST_F(GeneralControlsTest, TheSubviewsFollowTheConstructorsSteps) {
  XTabGeneral* t = Make(0, 1);
  // Step 2, in its order, opens the list; step 3 follows; the pairs of
  // mode buttons of step 9 close it.
  const char* first[] = {
      "itsFreqPopup", "itsOffsetBase1TypePopup", "itsOffsetBase2TypePopup", "itsWidthModePopup",
      "itsHeightModePopup", "itsHeightLinkPopup", "itsCornerTypePopup", "itsCornerPopup", "itsRatioPopup",
      "itsTransparencyPopup", "itsResolutionPopup", "itsLevelsPopup", "itsSampleTypePopup", "itsBrightnessPopup",
      "itsContrastPopup", "itsPhasaGradPopup", "itsRotationGradPopup", "itsRotationGradPopup2",
      "itsPovorotGradPopup", "itsSdvXEndPopup", "itsSdvYEndPopup", "itsStartTPopup", "itsDeltaTPopup",
      "itsStartArcPopup", "itsDeltaArcPopup", "itsFontSizePopup", "itsFontSizePopup2", "itsFontSizeScalePopup",
      "itsLineSpacingPopup", "itsTextUnitsPopup1", "itsTextUnitsPopup2", "itsTextUnitsPopup3",
      "itsTextUnitsPopup4", "itsTextUnitsPopup5", "itsCharRotationPopup", "itsTextRepeatsPopup",
      "itsTextUnitsPopup6", "itsRatioPopup2", "itsRatioPopup3", "itsCenterXModePopup", "itsCenterYModePopup",
      "itsLinesRotationPopup", "itsLinesNumPopup", "itsLinesNumPopup2", "itsNextSetRotationPopup",
      "itsNextGroupRotationPopup", "itsScreenOptionPopup3", "itsScreenPercentPopup", "itsScreenOptionPopup4",
      "itsScreenWhitePopup", "itsScreenBlackPopup", "itsKindLabel", "itsBaseKindPopup", "itsCutKindPopup",
      "itsGroupKindPopup", "itsCurveKindPopup", "itsCurveKindPopup2"};
  const char* last[] = {"itsSquareAngularButton",      "itsSquareLinearButton",     "itsForwardButton",
                        "itsReversedButton",           "itsTilesActionClipButton",  "itsTilesActionTileButton",
                        "itsFrame3CutsButton1",        "itsFrame3CutsButton2",      "itsHorizontalTilesDirButton",
                        "itsHorizontalTilesDirButton2", "itsVerticalTilesDirButton2", "itsVerticalTilesDirButton"};
  const CPtrArray<CView>* views = t->GetSubviews();
  const int32_t n = views->GetCount();
  // Positions start at 1, and i runs on through the whole opening list, so one control inserted
  // early shifts all names after it and makes each of them fail.
  int32_t i = 1;
  for (const char* name : first) EXPECT_EQ(views->GetItem(i++), Control(name)) << name;
  // Starts the closing list so that its final name meets the final subview: with 12 names and,
  // say, 200 subviews it runs from 189 to 200.
  i = n - static_cast<int32_t>(std::size(last)) + 1;
  for (const char* name : last) EXPECT_EQ(views->GetItem(i++), Control(name)) << name;
  // Every value field comes before every label (steps 4 and 5), and every
  // control of the tables is a subview once (the font button in its well).
  int32_t lastField = 0, firstLabel = n + 1;
  // Looks for the highest position of a field and the lowest of a label. The kind label is left
  // out because it already stands in the opening list, ahead of the fields. The start value n + 1
  // lies past the end, so the first label found replaces it.
  for (int32_t k = 1; k <= n; ++k) {
    if (dynamic_cast<XLiveText*>(views->GetItem(k)) != nullptr) lastField = k;
    if (dynamic_cast<XStringText*>(views->GetItem(k)) != nullptr && views->GetItem(k) != t->itsKindLabel)
      firstLabel = std::min(firstLabel, k);
  }
  EXPECT_LT(lastField, firstLabel);
  // The other subviews are the fields' attached buttons.
  std::set<CView*> controls;
  for (const ControlRow& r : kControlRows) controls.insert(r.get(t));
  // Some value fields bring a button of their own, which is a subview of the tab but has no row in
  // the table. These are gathered first, so that a subview without a row can be recognised as one
  // of them.
  std::set<CView*> attached;
  for (int32_t k = 1; k <= n; ++k)
    if (auto* f = dynamic_cast<XDialogTextWButton*>(views->GetItem(k)); f != nullptr && f->GetAttachedButton())
      attached.insert(f->GetAttachedButton());
  int32_t listed = 0;
  for (int32_t k = 1; k <= n; ++k) {
    if (controls.count(views->GetItem(k)) != 0) ++listed;
    else EXPECT_EQ(attached.count(views->GetItem(k)), 1u) << k;
  }
  // One less than the table, because the font button sits inside the font well and is not a direct
  // subview of the tab.
  EXPECT_EQ(listed, static_cast<int32_t>(std::size(kControlRows)) - 1);
}

// The expected numbers are computed here from the metric functions and the two sets of fixed
// sizes, not read back from the tab. All four combinations run because appearance and control size
// act independently: the size changes the row grid, the appearance the shape and place of the
// pop-ups and buttons.
TEST_F(GeneralControlsTest, BothVariantsAtBothControlSizesTakeTheMetricsOfTheirTable) {
  struct Case {
    int32_t appearance, controlSize;
  };
  for (const Case c : {Case{0, 0}, Case{0, 1}, Case{1, 0}, Case{1, 1}}) {
    SCOPED_TRACE(testing::Message() << "appearance " << c.appearance << " size " << c.controlSize);
    XTabGeneral* t = Make(c.appearance, c.controlSize);
    const int32_t edit = GetEditTextHeight(c.controlSize);
    const int32_t offset = GetIconButtonOffset(c.controlSize);
    const bool dark = c.appearance == 1;
    // Rows: margin + offset - 4, then row spacing + edit height each.
    const int32_t row1 = GetPaneMarginV(c.controlSize) + offset - 4;
    // The row tops are evenly spaced, so row r lies r steps of spacing plus field height below the
    // first. The array counts from 0, while the layouts speak of row 1 onwards.
    for (int32_t r = 0; r < kGeneralRowCount; ++r)
      EXPECT_EQ(t->itsRowTops[r], row1 + r * (GetRowSpacing(c.controlSize) + edit));
    const int32_t presetW = dark ? 15 : 12, presetH = dark ? edit : 12;
    EXPECT_EQ(t->itsPhasaGradPopup->GetWidth(), presetW);
    EXPECT_EQ(t->itsPhasaGradPopup->GetHeight(), presetH);
    EXPECT_EQ(t->itsStartTPopup->GetWidth(), presetW);
    const int32_t kindW = dark ? GetIconButtonWidth() + 16 : 44, kindH = dark ? GetIconButtonHeight() : 25;
    for (XArrowPopupPane* k : {t->itsBaseKindPopup, t->itsCutKindPopup, t->itsGroupKindPopup, t->itsCurveKindPopup,
                               t->itsCurveKindPopup2}) {
      EXPECT_EQ(k->GetWidth(), kindW);
      EXPECT_EQ(k->GetHeight(), kindH);
      EXPECT_EQ(Left(k), dark ? edit : 12);
      EXPECT_EQ(Top(k), dark ? row1 - offset : row1 - 6);
      EXPECT_EQ(k->itsCornerStyle, dark ? 4 : 1);
    }
    EXPECT_EQ(t->itsPopupTop, dark ? -3 : 1);
    // In the compact look half the difference between 13 and the field height is used, in whole
    // pixels: a height of 19 would give (13 - 19) / 2 = -3, which is 3 above the row.
    EXPECT_EQ(t->itsIconButtonTop, dark ? -offset - 1 : (13 - edit) / 2);
    EXPECT_EQ(t->itsIconButtonStyle, dark ? 0 : 999);
    EXPECT_EQ(t->itsForwardButton->GetWidth(), dark ? GetIconButtonWidth() : 27);
    EXPECT_EQ(t->itsForwardButton->GetHeight(), dark ? edit + 2 : edit);
    // A pair's corners: 2 and 3 in the compact look, 0 in the dark one.
    EXPECT_EQ(t->itsForwardButton->itsCornerStyle, dark ? 0 : 2);
    EXPECT_EQ(t->itsReversedButton->itsCornerStyle, dark ? 0 : 3);
    // The grid's edges from the right: margin, preset width, small gaps.
    const int32_t popupLeft = 260 - (GetPaneMarginH(c.controlSize) + presetW) - 1;
    // The 260 is the width Make() gives the tab. Each edge is derived from the one to its right:
    // the pop-up from the margin and its own width, the field from the pop-up less a gap and 60
    // for the field, the label from the field less two gaps. A change to the margin therefore
    // moves all three.
    EXPECT_EQ(t->itsPopupLeft, popupLeft);
    EXPECT_EQ(t->itsFieldLeft, popupLeft - (GetSmallGapH(c.controlSize) + 60));
    EXPECT_EQ(t->itsLabelLeft,
              t->itsFieldLeft - (GetSmallGapH(c.controlSize) + GetLabelFieldGap(c.controlSize)));
    // The columns of mode buttons are one pixel less apart than the kind pop-up is wide, 43 in the
    // compact look where it is 44.
    EXPECT_EQ(t->itsModeButtonLeft2 - t->itsModeButtonLeft, kindW - 1);
    EXPECT_EQ(t->itsModeButtonLeft3 - t->itsModeButtonLeft2, kindW - 1);
    // The image buttons beside the thumbnail only in the compact look.
    EXPECT_EQ(t->itsImageRowShift, dark ? 0 : 1);
    if (dark) {
      EXPECT_EQ(t->itsImageButtonsLeft, 0);
      EXPECT_EQ(t->itsImageButtonsBottom, 0);
    } else {
      const int32_t thumbTop = row1 - offset;
      // The thumbnail's side is three field heights and the two gaps between them: the top of the
      // fourth row, less one spacing, less the top of the first. In terms of the metrics that is 3
      // * edit + 2 * spacing.
      const int32_t side = t->itsRowTops[3] - GetRowSpacing(c.controlSize) - row1;
      EXPECT_EQ(t->itsImageButtonsLeft, side + GetPaneMarginH(c.controlSize) + offset);
      EXPECT_EQ(Left(t->itsImageCommandButton1), t->itsImageButtonsLeft);
      EXPECT_EQ(Top(t->itsImageCommandButton1), thumbTop + 1);
      // The two buttons are set against the thumbnail's ends: the first begins 1 below its top and
      // the second ends 1 above its bottom.
      EXPECT_EQ(Top(t->itsImageCommandButton2), thumbTop + side - t->itsImageCommandButton2->GetHeight() - 1);
    }
    // A kind's item image: the dark set only in the dark look.
    CPopupMenu* menu = t->itsBaseKindPopup->GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMacMenu()->GetItemImageId(menu->FindItemByCommand(2101)), dark ? 5129 : 5121);
    // The default grid: a field on the field edge, its label ending at the
    // label edge, its preset pop-up at the pop-up edge on the same row.
    EXPECT_EQ(Left(t->itsPhasaGradText), t->itsFieldLeft);
    // Labels are aligned at their right end, so the left edge varies with the width, and only the
    // sum of both can be compared with the common label edge.
    EXPECT_EQ(Left(t->itsPhasaGradLabel) + t->itsPhasaGradLabel->GetWidth(), t->itsLabelLeft);
    EXPECT_EQ(Top(t->itsPhasaGradLabel), Top(t->itsPhasaGradText));
    EXPECT_EQ(Left(t->itsPhasaGradPopup), t->itsPopupLeft);
    EXPECT_EQ(Top(t->itsPhasaGradPopup), Top(t->itsPhasaGradText) + t->itsPopupTop);
  }
}

TEST_F(GeneralControlsTest, PresetsSendTheirValueCommandsAndTheCornersStartAllAlikeAndChecked) {
  XTabGeneral* t = Make(0, 1);
  EXPECT_EQ(t->itsStartTPopup->GetValueCommand(), 464);
  // The field's own command.
  EXPECT_EQ(t->itsFontSizePopup->GetValueCommand(), 1090);
  // The pop-up is tied to the field it fills in, so both the field and the command are checked; a
  // preset with the right command but another field would change the wrong value.
  EXPECT_EQ(t->itsFontSizePopup->GetValueField(), t->itsFontSizeText);
  EXPECT_EQ(t->itsLineSpacingPopup->GetValueCommand(), 1081);
  EXPECT_EQ(t->itsTextRepeatsPopup->GetValueCommand(), 1083);
  EXPECT_EQ(t->itsCornerChoice, 0);
  EXPECT_TRUE(t->itsRoundCornersCheck->IsChecked());
  EXPECT_EQ(t->itsCornerTypePopup->GetCurrentCommand(), 14202);
  EXPECT_EQ(t->itsCornerPopup->GetCurrentCommand(), 14220);
  // The placeholders: not numeric, disabled, drawn enabled, dashed.
  for (XLiveText* f : {t->itsContrastAutoText, t->itsLinesRotationAutoText, t->itsLinesNumAutoText,
                       t->itsNextSetRotationAutoText, t->itsNextGroupRotationAutoText, t->itsScreenSeedAutoText}) {
    EXPECT_FALSE(f->IsEnabled());
    EXPECT_EQ(f->GetDrawsEnabled(), 1);
  }
  // The multi-check menus and the range items.
  EXPECT_TRUE(t->itsTextUnitsPopup3->GetMenu()->IsMultiCheck());
  EXPECT_TRUE(t->itsRatioPopup2->GetMenu()->IsMultiCheck());
  // The set-to-set rotation checks its increment or range beside the angle.
  EXPECT_TRUE(t->itsNextSetRotationPopup->GetMenu()->IsMultiCheck());
  EXPECT_TRUE(t->itsNextSetRotationPopup->FindMenuCommand(6805));
  EXPECT_TRUE(t->itsLinesRotationPopup->FindMenuCommand(6821));
}

TEST_F(GeneralControlsTest, EachHideOperationHidesItsSetAndTogetherTheyHideEveryControl) {
  XTabGeneral* t = Make(0, 1);
  // Taken before anything is hidden, so this set can bring the tab back to its full state between
  // the operations.
  const std::set<CPane*> all = Visible();
  // Construction leaves every control shown.
  for (const ControlRow& r : kControlRows) EXPECT_TRUE(r.get(t)->IsVisible()) << r.name;
  // Shows everything again before the operation, so the result is what this one call hides and not
  // what earlier calls left hidden. Names are returned instead of pointers to make a failure
  // readable. The font button is left out because it lives in the font well and is not in the set
  // shown again.
  auto hidden = [&](auto op) {
    for (CPane* p : all) p->Show();
    op();
    std::set<std::string> out;
    for (const ControlRow& r : kControlRows)
      if (!r.get(t)->IsVisible() && std::string(r.name) != "itsFontButton") out.insert(r.name);
    return out;
  };
  EXPECT_EQ(hidden([&] { t->HideRangeControls(false, false, true, false); }),
            (std::set<std::string>{"itsStartArcPopup", "itsStartArcText", "itsStartArcLabel"}));
  EXPECT_EQ(hidden([&] { t->HideEndPointControls(); }),
            (std::set<std::string>{"itsStartXText", "itsStartXLabel", "itsStartYText", "itsStartYLabel",
                                   "itsEndXText", "itsEndXLabel", "itsEndYText", "itsEndYLabel"}));
  // For the larger operations only the size of the set is compared, written as a sum of its
  // groups: 26 here and 51 below. A control added to one of these operations has to be added to
  // its term.
  EXPECT_EQ(hidden([&] { t->HideCurveControls(); }).size(), 3u + 17u + 6u);
  EXPECT_EQ(hidden([&] { t->HideCommonControls(); }).size(), 17u + 1u + 6u + 12u + 8u + 7u);
  EXPECT_EQ(hidden([&] { t->HideCornerControls(); }).size(), 12u);
  // The union of every hide operation covers every control of the tab;
  // the layouts show what they need from there.
  for (CPane* p : all) p->Show();
  // From here on nothing is shown again between the calls, so their effects add up. A control that
  // no operation hides remains visible and turns up in the comparison below, which is how a newly
  // added control without a hide operation is noticed.
  t->HideCommonControls();
  t->HideCurveControls();
  t->HideImageControls();
  t->HideTextControls();
  t->HideRangeControls(true, true, true, true);
  t->HideCutControls();
  t->HideGroupControls();
  t->HideLineSetControls();
  t->HideRefractionFontControls();
  t->HideScreenControls();
  std::set<std::string> stillShown;
  for (const ControlRow& r : kControlRows)
    if (r.get(t)->IsVisible() && std::string(r.name) != "itsFontButton") stillShown.insert(r.name);
  // The kind label and the two frequency labels stay for the layouts.
  EXPECT_EQ(stillShown, (std::set<std::string>{"itsKindLabel", "itsFreqLabel", "itsFreqText", "itsFreqPopup",
                                                  "itsRatioLabel", "itsRatioText", "itsRatioPopup",
                                                  "itsCurveKindPopup", "itsCurveKindPopup2"}));
}

TEST_F(GeneralControlsTest, TheCornerRowsMoveAlwaysAndShowOnlyWhileTheCheckBoxIsVisible) {
  struct Case {
    int32_t hasCorners, type, checkRow;
    bool typeAndCorner, compLabel, widthLabel, widthField, height;
  };
  // With corners of type 1 the width and height fields show with the width label. Type 0 shows the
  // other label and the width field only, as one value is enough there, and needs one row more
  // above it. Without corners nothing but the check box remains, on row 5.
  const Case cases[] = {
      {1, 1, 3, true, false, true, true, true},
      {1, 0, 4, true, true, false, true, false},
      {0, 0, 5, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    for (const bool boxVisible : {true, false}) {
      SCOPED_TRACE(testing::Message() << "corners " << c.hasCorners << " type " << c.type << " box " << boxVisible);
      XTabGeneral* t = Make(0, 1);
      // Starts with the corner controls hidden, so whatever is visible afterwards was shown by the
      // call under test, or on purpose by the lines that follow.
      t->HideCornerControls();
      if (boxVisible) t->itsRoundCornersCheck->Show();
      // One of the two mode buttons is shown on purpose, and both are looked at again after the
      // call: an arrangement that showed or hid the pair would break one of the two checks.
      t->itsSquareAngularButton->Show();
      XBase square;
      square.RoundCorners_Has = c.hasCorners;
      // Only the first entry, the corner type, differs between the cases; the other three stay 0.
      const int32_t record[4] = {c.type, 0, 0, 0};
      t->ArrangeCornerRows(&square, record);
      // Checked for a hidden box as well, since the rows are moved in either case. Rows count from
      // 1 and the array from 0, so check row 3 is entry 2.
      EXPECT_EQ(Top(t->itsRoundCornersCheck), t->itsRowTops[c.checkRow - 1]);
      if (c.hasCorners != 0) {
        // The corner controls go on the row below the check box: row 4 when the box is on 3 for a
        // nonzero type, row 5 when it is on 4 for type 0.
        const int32_t r = c.type != 0 ? 4 : 5;
        EXPECT_EQ(Top(t->itsCornerWidthText), t->itsRowTops[r - 1]);
        EXPECT_EQ(Top(t->itsCornerTypePopup), t->itsRowTops[r - 1] + t->itsPopupTop);
      }
      const bool shows = boxVisible;
      EXPECT_EQ(t->itsCornerTypePopup->IsVisible(), shows && c.typeAndCorner);
      EXPECT_EQ(t->itsCornerPopup->IsVisible(), shows && c.typeAndCorner);
      EXPECT_EQ(t->itsCornerCompLabel->IsVisible(), shows && c.compLabel);
      EXPECT_EQ(t->itsCornerWidthLabel->IsVisible(), shows && c.widthLabel);
      EXPECT_EQ(t->itsCornerWidthText->IsVisible(), shows && c.widthField);
      EXPECT_EQ(t->itsCornerHeightText->IsVisible(), shows && c.height);
      // The square's mode buttons are not the corner rows'.
      EXPECT_TRUE(t->itsSquareAngularButton->IsVisible());
      EXPECT_FALSE(t->itsSquareLinearButton->IsVisible());
    }
  }
}

// Adds a document layer that can hold real paths, because the range calls act on an element and on
// its closed state, not only on the tab's controls.
class PathRangeTest : public GeneralControlsTest {
 protected:
  void SetUp() override {
    GeneralControlsTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
  }
  XBase* AddPath(int32_t points, bool closed) {
    auto* path = Add(layer, new XBase());
    path->SetKindCode(kKindBasePath);
    for (int32_t i = 0; i < points; ++i) {
      // The points go in a zigzag: (0, 0), (10, 5), (20, 0) and so on, so neighbours never
      // coincide and no segment has length zero. With a count of 0 the path stays empty.
      const double point[2] = {10.0 * i, 5.0 * (i % 2)};
      path->AppendBasePoint(point);
    }
    path->SetBasePathClosed(closed);
    // Lengths and bounds are worked out only after the points and the closed state are set, since
    // the closing segment counts towards them.
    path->UpdateBasePathLengths();
    path->UpdateBasePathBounds();
    return path;
  }
  XGodFather* layer = nullptr;
};

TEST_F(PathRangeTest, ShowingTurnsTheSwitchToTheClosedStateAndOffWithoutAFreePath) {
  XTabGeneral* t = Make(0, 1);
  XBase* closed = AddPath(3, true);
  t->ShowPathRange(closed, 0, 0);
  EXPECT_TRUE(t->itsTRangeCheck->IsChecked());
  // A path without points, even one marked closed, and no element at all are treated alike. The
  // box is switched on before each call, so finding it off proves that the call has cleared it.
  for (XElement* none : {static_cast<XElement*>(AddPath(0, true)), static_cast<XElement*>(nullptr)}) {
    t->itsTRangeCheck->SetValue(1);
    t->ShowPathRange(none, 0, 0);
    EXPECT_FALSE(t->itsTRangeCheck->IsChecked());
  }
  // A base of another kind has no free path, so it has to clear the box as well.
  auto* circle = Add(layer, new XBase());
  circle->SetKindCode(kKindBaseCircle);
  t->itsTRangeCheck->SetValue(1);
  t->ShowPathRange(circle, 0, 0);
  EXPECT_FALSE(t->itsTRangeCheck->IsChecked());
}

TEST_F(PathRangeTest, ApplyingOpensAClosedPathOrAnswersWhatTheEditorAnswers) {
  XTabGeneral* t = Make(0, 1);
  XBase* path = AddPath(3, true);
  // The path is closed while the box is off; this difference is what asks for the path to be
  // opened, and the answer 1 reports that it was changed.
  t->itsTRangeCheck->SetValue(0);
  EXPECT_EQ(t->ApplyPathRange(path, 0), 1);
  EXPECT_FALSE(path->IsBasePathClosed());
  // Unchanged, without the path point editor: 0.
  ASSERT_EQ(gPathDirector, nullptr);
  EXPECT_EQ(t->ApplyPathRange(path, 0), 0);
  // Another kind: 0, and nothing changes.
  auto* circle = Add(layer, new XBase());
  circle->SetKindCode(kKindBaseCircle);
  // The kind is checked before anything is applied, so the box, still off, has no effect on a
  // circle.
  EXPECT_EQ(t->ApplyPathRange(circle, 0), 0);
}

// Stands in for all three tool windows in one object, so that their calls land in a single list
// and their order across the windows can be compared. The calls the test does not expect are
// recorded too, and would make the comparison fail.
struct RecordingWindows : inspector::ImageCorrectorLink, inspector::RefractionFontLink,
                          inspector::ScreeningExpertLink {
  void ClearElement() override { calls.push_back("ClearElement"); }
  void ClearStripes() override { calls.push_back("ClearStripes"); }
  void ShowStripes(XElement*) override { calls.push_back("ShowStripes"); }
  bool ApplyStripes(XElement*) override {
    calls.push_back("ApplyStripes");
    return true;
  }
  void DisableControls() override { calls.push_back("DisableControls"); }
  std::vector<std::string> calls;
};

TEST_F(GeneralControlsTest, TheToolWindowsAreToldOnlyWhileTheyExist) {
  XTabGeneral* t = Make(0, 1);
  // None installed: the hides only hide.
  t->HideImageControls();
  // With no link set these calls must simply return after hiding; a missing check for null would
  // crash here, before any window is installed.
  t->HideRefractionFontControls();
  t->HideScreenControls();
  RecordingWindows windows;
  inspector::SetImageCorrectorLink(&windows);
  inspector::SetRefractionFontLink(&windows);
  inspector::SetScreeningExpertLink(&windows);
  t->HideImageControls();
  t->HideRefractionFontControls();
  t->HideScreenControls();
  XBase notAFont;
  // An element that is not a refraction font is refused with 0 before the window is asked, which
  // is why ApplyStripes is missing from the expected calls.
  EXPECT_EQ(t->ApplyRefractionFontWindow(&notAFont), 0);
  // The links hold the address of a local object, so they are taken back before it goes out of
  // scope; later tests would otherwise call into a dead object.
  inspector::SetImageCorrectorLink(nullptr);
  inspector::SetRefractionFontLink(nullptr);
  inspector::SetScreeningExpertLink(nullptr);
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"ClearElement", "ClearStripes", "DisableControls"}));
}

// The hook below captures nothing, so it passes its results out through this variable. It outlives
// a single test and must be cleared before use.
std::vector<std::pair<inspector::ControlStyle, CPane*>> gStyled;

TEST_F(GeneralControlsTest, EveryControlButTheSixSymbolsGoesToTheHookOfItsKind) {
  XTabGeneral* t = Make(1, 1);
  gStyled.clear();
  inspector::SetControlStyleHook(
      [](inspector::ControlStyle s, CPane* p, int32_t flag) {
        EXPECT_EQ(flag, 0);
        gStyled.emplace_back(s, p);
      });
  t->ApplyControlColors();
  // Removed as soon as the colours are applied, so that no later test writes into the list.
  inspector::SetControlStyleHook(nullptr);
  std::map<CPane*, inspector::ControlStyle> styled;
  for (const auto& [style, pane] : gStyled) styled[pane] = style;
  // The map keeps one entry for each pane and the list one for each call, so equal sizes mean that
  // no control was styled twice.
  EXPECT_EQ(styled.size(), gStyled.size());
  // The table includes the font button, so this count also demands that a control inside the font
  // well is reached, though it is not a direct subview.
  EXPECT_EQ(styled.size(), std::size(kControlRows) - 6);
  using S = inspector::ControlStyle;
  const std::pair<CPane*, S> expected[] = {
      {t->itsKindLabel, S::kStaticText},         {t->itsWidthLabel, S::kStaticText},
      {t->itsWidthText, S::kEditText},           {t->itsContrastAutoText, S::kEditText},
      {t->itsTextStringField, S::kEditText},     {t->itsBaseKindPopup, S::kArrowPopup},
      {t->itsStartTPopup, S::kArrowPopup},       {t->itsLineDefinedAsPopup, S::kNoTitlePopup},
      {t->itsScreenTypePopup, S::kNoTitlePopup}, {t->itsForwardButton, S::kIconButton},
      {t->itsFontButton, S::kIconButton},        {t->itsImageCommandButton1, S::kCommandButton},
      {t->itsScreenCommandButton, S::kCommandButton}, {t->itsTRangeCheck, S::kCheckBox},
      {t->itsImagePicture, S::kWell},            {t->itsFontWell, S::kWell},
  };
  for (const auto& [pane, style] : expected) {
    // Asserted before the lookup, because indexing the map with a missing pane would insert it
    // with a default style and hide the real failure.
    ASSERT_TRUE(styled.count(pane));
    EXPECT_EQ(styled[pane], style);
  }
  for (CPane* symbol : {static_cast<CPane*>(t->itsTransparencyIcon), static_cast<CPane*>(t->itsContrastIcon)})
    EXPECT_FALSE(styled.count(symbol));
}

}  // namespace
