// Cuts and frames in the General tab: the four layouts (which direction
// buttons show where, with which help text and corner style, by the tile
// action and the kind; the count rows; the triangle without a height; the
// line cut's side buttons) in both looks, and the tiling values shown and
// applied.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "element_kinds/Cut.h"
#include "elements/ElementKinds.h"
#include "inspector/ControlColors.h"
#include "inspector/ElemDialoging.h"
#include "inspector/LiveText.h"
#include "inspector/TabGeneral.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/CheckBox.h"
#include "widgets/IconTextButton.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

using namespace canvas_test;

namespace {

// The corner style a button was given (the toolkit keeps it to itself).
struct CornerStyleOf : XIconTextButton {
  // No CornerStyleOf is ever created. Naming the member through the derived struct gets round its
  // access limit, and the resulting pointer to member still belongs to XIconTextButton, so it can
  // be applied to any such button without a cast.
  static int32_t Get(const XIconTextButton* b) { return b->*(&CornerStyleOf::itsCornerStyle); }
};

// Compares the pane's help text with string number item of resource list 2403. A pane without help
// text gives false, so a missing text fails the expectation instead of being dereferenced.
bool HelpIs(const XPane* pane, int32_t item) {
  xCFStringHandler expected;
  expected.SetResString(2403, item);
  return pane->GetHelpText() != nullptr && pane->GetHelpText()->Compare(&expected, 0) == 0;
}

// SetUp prepares the document and its current layer but leaves tab null. A test must call MakeTab
// first, because the look has to be chosen before the tab is built, and Inspect and the place
// helpers dereference tab.
class GeneralCutsTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
  }
  // The tab goes before the base class tears down, since it was built on the fixture's root pane.
  // The two globals are put back so that a later test doesn't inherit the dark look or a cut's
  // kind.
  void TearDown() override {
    tab.reset();
    gAppearanceMode = 0;
    gInspectedKind = kNothingInspectedKind;
    CanvasTest::TearDown();
  }
  // The old tab is destroyed before the look changes, and the new one is built after it. Calling
  // this again invalidates any control pointer taken from the previous tab.
  void MakeTab(int32_t appearance) {
    tab.reset();
    gAppearanceMode = appearance;
    tab = std::make_unique<XTabGeneral>(root.get(), nullptr, 260, 400, 0, 0, 0, 0);
  }
  // The counts differ, 3 across and 2 down, so a mix-up of the two fields would show up in the
  // checks. Each call adds one more cut to the layer.
  XCut* AddCut(int32_t kind, int32_t tile) {
    auto* c = Add(layer, new XCut());
    c->SetKindCode(kind);
    c->TilesActionTile = tile;
    c->HorizontalTiles = 3;
    c->VerticalTiles = 2;
    return c;
  }
  // The order matters: the layout is chosen by gInspectedKind, so the global is set before
  // ArrangeForElement, and the values are shown once the rows stand. A null element is allowed and
  // counts as nothing inspected.
  void Inspect(XElement* e) {
    gInspectedKind = e != nullptr ? e->TypeC : kNothingInspectedKind;
    tab->SetElement(e);
    tab->ArrangeForElement();
    tab->ShowAllValues(e, doc.get(), -1);
  }
  // The button's column (1 or 2, 0 for neither) and row (from 1).
  std::pair<int32_t, int32_t> Place(CPane* p) const {
    int32_t h = 0, v = 0;
    p->GetPosition(&h, &v);
    // Columns are recognized by an exact match of the left edge, so a button that is a pixel off
    // reports column 0 and fails the comparison.
    const int32_t column = h == tab->itsModeButtonLeft ? 1 : h == tab->itsModeButtonLeft2 ? 2 : 0;
    // Icon buttons stand itsIconButtonTop below the top of their row, so that offset is added
    // before comparing. A button at itsRowTops[4] + itsIconButtonTop is in row 5; one that matches
    // no row gives row 0 but keeps its column.
    for (int32_t r = 0; r < kGeneralRowCount; ++r)
      if (v == tab->itsRowTops[r] + tab->itsIconButtonTop) return {column, r + 1};
    return {column, 0};
  }
  // The counterpart of Place for text fields, which sit exactly at the row's top, without the
  // button offset. Rows count from 1, and 0 means that no row matches.
  int32_t Row(CPane* p) const {
    int32_t h = 0, v = 0;
    p->GetPosition(&h, &v);
    for (int32_t r = 0; r < kGeneralRowCount; ++r)
      if (v == tab->itsRowTops[r]) return r + 1;
    return 0;
  }
  // A locked field is more than a disabled one: it takes no input, yet is drawn as if enabled and
  // has a dashed frame. All three must hold.
  static bool Locked(XLiveText* f) {
    return !f->IsEnabled() && f->GetDrawsEnabled() != 0 && f->HasDashedFrame();
  }

  XGodFather* layer = nullptr;
  std::unique_ptr<XTabGeneral> tab;
};

// Where a direction button stands: shown, its column and row, its help
// text and the corner style of its column (0: not looked at).
struct Button {
  bool shown;
  // These are checked for hidden buttons too, so table entries with shown false still need the
  // real position and help item. In the table, pairStyle is 2 for a button in column 1 and 3 for
  // one in column 2.
  int32_t column, row, help, pairStyle;
};

// One cut and the layout expected for it. Clipping with a frame swaps the vertical pair: vertical2
// goes to column 2 with help 126 and vertical to column 1 with help 127. With tiling they stand in
// columns 1 and 2 with helps 125 and 124.
struct LayoutCase {
  const char* what;
  int32_t kind, tile;
  Button vertical2, vertical, horizontal;
  bool counts;
  // Checked even when counts is false. The vertical count is expected one row below, so 6 here
  // means rows 6 and 7, and a triangle's 5 means rows 5 and 6.
  int32_t countRow;  // the horizontal count's row
  bool frame3Buttons, heightRow;
};

// clang-format off
const LayoutCase kLayouts[] = {
    // what, kind, tile: vertical2, vertical, horizontal; counts, count row, frame-3 buttons, height row
    {"square, clipping", kKindCutSquare, 0,
     {false, 1, 7, 125, 2}, {false, 2, 7, 124, 3}, {false, 1, 6, 123, 0}, false, 6, false, true},
    {"square, tiling", kKindCutSquare, 1,
     {true, 1, 7, 125, 2}, {true, 2, 7, 124, 3}, {true, 1, 6, 123, 0}, true, 6, false, true},
    {"frame 1, clipping", kKindCutFrame1, 0,
     {true, 2, 5, 126, 3}, {true, 1, 5, 127, 2}, {false, 1, 6, 123, 0}, false, 6, false, true},
    {"the other square (3101) counts among the frames", kKindCutSquare2, 0,
     {true, 2, 5, 126, 3}, {true, 1, 5, 127, 2}, {false, 1, 6, 123, 0}, false, 6, false, true},
    {"frame 3, clipping", kKindCutFrame3, 0,
     {true, 2, 6, 126, 3}, {true, 1, 6, 127, 2}, {false, 1, 6, 123, 0}, false, 6, true, true},
    {"frame 3, tiling", kKindCutFrame3, 1,
     {true, 1, 7, 125, 2}, {true, 2, 7, 124, 3}, {true, 1, 6, 123, 0}, true, 6, true, true},
    {"triangle, tiling", kKindCutTriangle60, 1,
     {true, 1, 6, 125, 2}, {true, 2, 6, 124, 3}, {true, 1, 5, 123, 0}, true, 5, false, false},
    {"right triangle, clipping", kKindCutTriangle90, 0,
     {false, 1, 6, 125, 2}, {false, 2, 6, 124, 3}, {false, 1, 5, 123, 0}, false, 5, false, false},
};
// clang-format on

void ExpectButton(XTabGeneral* tab, XIconTextButton* b, const Button& want,
                  std::pair<int32_t, int32_t> place) {
  EXPECT_EQ(b->IsVisible(), want.shown);
  EXPECT_EQ(place.first, want.column);
  EXPECT_EQ(place.second, want.row);
  EXPECT_TRUE(HelpIs(b, want.help));
  if (want.pairStyle != 0) {
    // The compact look's 999 stands for the pair's own styles; the dark
    // look's style is the tab's.
    const int32_t style = tab->itsIconButtonStyle == 999 ? want.pairStyle : tab->itsIconButtonStyle;
    EXPECT_EQ(CornerStyleOf::Get(b), style);
  }
}

// One tab serves all the cases of a look, so each layout must also undo the one before it. The
// triangle, for instance, follows frame 3 and has to hide the height field and the two frame-3
// buttons that were showing.
TEST_F(GeneralCutsTest, TheDirectionButtonsAndCountsFollowTheTileActionAndTheKindInBothLooks) {
  for (int32_t appearance : {0, 1}) {
    MakeTab(appearance);
    // ExpectButton picks the expected corner style by whether this value is 999. Tying 999 to the
    // compact look here keeps that choice from hiding a tab built in the wrong look.
    ASSERT_EQ(tab->itsIconButtonStyle == 999, appearance == 0);
    for (const LayoutCase& c : kLayouts) {
      SCOPED_TRACE(std::string(c.what) + (appearance ? ", dark" : ", compact"));
      XCut* cut = AddCut(c.kind, c.tile);
      Inspect(cut);
      ExpectButton(tab.get(), tab->itsVerticalTilesDirButton2, c.vertical2,
                   Place(tab->itsVerticalTilesDirButton2));
      ExpectButton(tab.get(), tab->itsVerticalTilesDirButton, c.vertical,
                   Place(tab->itsVerticalTilesDirButton));
      ExpectButton(tab.get(), tab->itsHorizontalTilesDirButton, c.horizontal,
                   Place(tab->itsHorizontalTilesDirButton));
      EXPECT_EQ(tab->itsHorizontalTilesDirButton2->IsVisible(), c.horizontal.shown);
      // The casts give the braced list a single element type, which the loop needs because the
      // fields and the labels are of different classes.
      for (CPane* p :
           {static_cast<CPane*>(tab->itsHorizontalTilesText),
            static_cast<CPane*>(tab->itsHorizontalTilesLabel), static_cast<CPane*>(tab->itsVerticalTilesText),
            static_cast<CPane*>(tab->itsVerticalTilesLabel)})
        EXPECT_EQ(p->IsVisible(), c.counts);
      EXPECT_EQ(Row(tab->itsHorizontalTilesText), c.countRow);
      EXPECT_EQ(Row(tab->itsVerticalTilesText), c.countRow + 1);
      EXPECT_EQ(tab->itsFrame3CutsButton1->IsVisible(), c.frame3Buttons);
      EXPECT_EQ(tab->itsFrame3CutsButton2->IsVisible(), c.frame3Buttons);
      EXPECT_EQ(tab->itsHeightText->IsVisible(), c.heightRow);
      // Every cut: the kind pop-up, the tiles box, the tiling pair in row 4.
      EXPECT_TRUE(tab->itsCutKindPopup->IsVisible() && !tab->itsBaseKindPopup->IsVisible());
      EXPECT_TRUE(tab->itsTilesActiveCheck->IsVisible());
      EXPECT_EQ(Place(tab->itsTilesActionClipButton), std::make_pair(1, 4));
      EXPECT_EQ(Place(tab->itsTilesActionTileButton), std::make_pair(2, 4));
      EXPECT_TRUE(HelpIs(tab->itsTilesActionTileButton, 116));
      // Nothing of the other families.
      EXPECT_FALSE(tab->itsFreqText->IsVisible() || tab->itsDirectionLabel->IsVisible() ||
                   tab->itsStartArcText->IsVisible() || tab->itsGroupSameStroke1Check->IsVisible());
    }
  }
}

TEST_F(GeneralCutsTest, TheTrianglesRowsMoveUpAndTheFieldsChainDownTheRows) {
  MakeTab(0);
  Inspect(AddCut(kKindCutTriangle90, 1));
  // Without a height row the rotation moves up to row 2 and the centre to rows 3 and 4, which
  // leaves rows 5 and 6 for the counts.
  EXPECT_EQ(Row(tab->itsWidthText), 1);
  EXPECT_EQ(Row(tab->itsRotationGradText), 2);
  EXPECT_EQ(Row(tab->itsCenterXText), 3);
  EXPECT_EQ(Row(tab->itsCenterYText), 4);
  EXPECT_FALSE(tab->itsHeightLabel->IsVisible() || tab->itsHeightLinkPopup->IsVisible());
  CPtrArray<CView>* views = tab->GetSubviews();
  const CView* order[] = {tab->itsWidthText,   tab->itsRotationGradText,    tab->itsCenterXText,
                          tab->itsCenterYText, tab->itsHorizontalTilesText, tab->itsVerticalTilesText};
  // Each field must come directly after the previous one in the tab's subview list, with nothing
  // between them, so the order of the views matches the order of the rows.
  for (size_t i = 1; i < std::size(order); ++i)
    EXPECT_EQ(views->GetIndexOf(order[i]), views->GetIndexOf(order[i - 1]) + 1) << i;
}

TEST_F(GeneralCutsTest, TheLineCutsSideButtonsAreRetitledByTheTileAction) {
  MakeTab(0);
  struct Case {
    int32_t tile, help1, help2;
  };
  // Unlike the kinds in kLayouts, the line cut keeps its horizontal pair visible when clipping.
  // What changes with the tile action is the help: items 118 and 119 for clipping, 120 and 121 for
  // tiling.
  for (const Case& c : {Case{0, 118, 119}, Case{1, 120, 121}}) {
    SCOPED_TRACE(c.tile);
    Inspect(AddCut(kKindCutLine, c.tile));
    EXPECT_TRUE(tab->itsHorizontalTilesDirButton->IsVisible() &&
                tab->itsHorizontalTilesDirButton2->IsVisible());
    EXPECT_EQ(Place(tab->itsHorizontalTilesDirButton), std::make_pair(1, 5));
    EXPECT_EQ(Place(tab->itsHorizontalTilesDirButton2), std::make_pair(2, 5));
    EXPECT_TRUE(HelpIs(tab->itsHorizontalTilesDirButton, c.help1));
    EXPECT_TRUE(HelpIs(tab->itsHorizontalTilesDirButton2, c.help2));
    EXPECT_TRUE(HelpIs(tab->itsTilesActionTileButton, 115));
    // No counts, no vertical pair, no height; the line's own angle pop-up.
    EXPECT_FALSE(tab->itsHorizontalTilesText->IsVisible() || tab->itsVerticalTilesText->IsVisible() ||
                 tab->itsVerticalTilesDirButton->IsVisible() || tab->itsHeightText->IsVisible());
    EXPECT_TRUE(tab->itsRotationGradPopup2->IsVisible() && !tab->itsRotationGradPopup->IsVisible());
  }
}

TEST_F(GeneralCutsTest, AHeightThatFollowsTheWidthIsLocked) {
  MakeTab(0);
  for (int32_t kind : {kKindCutSquare, kKindCutFrame3}) {
    SCOPED_TRACE(kind);
    // The same cut is inspected twice, first linked and then with its own height, so the second
    // pass also proves that the layout removes a lock and dashed frame set earlier.
    XCut* cut = AddCut(kind, 0);
    cut->IsHeight = 0;
    Inspect(cut);
    EXPECT_TRUE(Locked(tab->itsHeightText));
    cut->IsHeight = 1;
    Inspect(cut);
    EXPECT_TRUE(tab->itsHeightText->IsEnabled());
    EXPECT_FALSE(tab->itsHeightText->HasDashedFrame());
  }
}

// The steps build on each other: the cut and the tab keep their state from one block to the next,
// so moving a block changes what the later ones start from.
TEST_F(GeneralCutsTest, TheTilingValuesAreShownAndWrittenBack) {
  MakeTab(0);
  XCut* cut = AddCut(kKindCutFrame3, 1);
  cut->TilesActive = 1;
  cut->TilesActionClip = 0;
  cut->HorizontalTilesDirection = 1;
  cut->VerticalTilesDirection = 0;
  // The flag holds one decimal digit per button: units for the first, tens for the second. So 10
  // means that the first is off and the second is on.
  cut->TilesFrame3Cuts = 10;
  Inspect(cut);
  EXPECT_EQ(tab->itsTilesActiveCheck->GetValue(), 1);
  EXPECT_EQ(tab->itsHorizontalTilesText->GetValue(nullptr), 3);
  EXPECT_EQ(tab->itsVerticalTilesText->GetValue(nullptr), 2);
  // The radio pairs: the second horizontal and the first vertical button
  // stand for direction 0.
  EXPECT_EQ(tab->itsHorizontalTilesDirButton->GetValue(), 1);
  EXPECT_EQ(tab->itsHorizontalTilesDirButton2->GetValue(), 0);
  EXPECT_EQ(tab->itsVerticalTilesDirButton->GetValue(), 1);
  EXPECT_EQ(tab->itsVerticalTilesDirButton2->GetValue(), 0);
  EXPECT_EQ(tab->itsTilesActionTileButton->GetValue(), 1);
  EXPECT_EQ(tab->itsTilesActionClipButton->GetValue(), 0);
  EXPECT_EQ(tab->itsFrame3CutsButton1->GetValue(), 0);
  EXPECT_EQ(tab->itsFrame3CutsButton2->GetValue(), 1);
  // Shown and applied untouched, nothing changes.
  EXPECT_FALSE(tab->ApplyValues(cut, -1));

  // A flag of other digits leaves both buttons as they were; the apply then
  // writes the flag the buttons give.
  struct Frame3Case {
    int32_t first, second, flag;
  };
  for (const Frame3Case& c :
       {Frame3Case{0, 0, 0}, Frame3Case{1, 0, 1}, Frame3Case{0, 1, 10}, Frame3Case{1, 1, 11}}) {
    SCOPED_TRACE(c.flag);
    tab->itsFrame3CutsButton1->SetValue(c.first);
    tab->itsFrame3CutsButton2->SetValue(c.second);
    // 5 is none of the four flags 0, 1, 10 and 11, so showing it must not touch the buttons. It
    // also differs from each expected result, so the apply has a change to report in every round.
    cut->TilesFrame3Cuts = 5;
    tab->ShowCutValues(cut);
    EXPECT_EQ(tab->itsFrame3CutsButton1->GetValue(), c.first);
    EXPECT_EQ(tab->itsFrame3CutsButton2->GetValue(), c.second);
    EXPECT_TRUE(tab->ApplyCutValues(cut));
    EXPECT_EQ(cut->TilesFrame3Cuts, c.flag);
  }

  // Counts are truncated to whole numbers; the directions from the pairs.
  tab->itsHorizontalTilesText->SetValue(true, 2.9);
  // With 2.9 giving 2 and 7.2 giving 7, the first value tells truncation from rounding, which
  // would give 3.
  tab->itsVerticalTilesText->SetValue(true, 7.2);
  // Setting the first button of both pairs to 0 has opposite results: the horizontal direction
  // becomes 0, while the vertical one becomes 1, because the first vertical button stands for 0.
  tab->itsHorizontalTilesDirButton->SetValue(0);
  tab->itsVerticalTilesDirButton->SetValue(0);
  tab->itsTilesActionClipButton->SetValue(1);
  tab->itsTilesActiveCheck->SetValue(0);
  EXPECT_TRUE(tab->ApplyCutValues(cut));
  EXPECT_EQ(cut->HorizontalTiles, 2);
  EXPECT_EQ(cut->VerticalTiles, 7);
  EXPECT_EQ(cut->HorizontalTilesDirection, 0);
  EXPECT_EQ(cut->VerticalTilesDirection, 1);
  EXPECT_EQ(cut->TilesActionClip, 1);
  EXPECT_EQ(cut->TilesActive, 0);
  // With the controls unchanged, a second apply finds the cut already holding their values and
  // reports no change, even though 2.9 and 7.2 were typed.
  EXPECT_FALSE(tab->ApplyCutValues(cut));

  // Another element, or none: everything off, the counts 1; nothing written.
  XBase* circle = Add(layer, new XBase());
  circle->SetKindCode(kKindBaseCircle);
  // The controls still hold the cut's values when the circle is shown, so this checks that they
  // are reset and not merely left alone. The null pass checks that both calls accept a missing
  // element.
  for (XElement* e : {static_cast<XElement*>(circle), static_cast<XElement*>(nullptr)}) {
    tab->ShowCutValues(e);
    EXPECT_EQ(tab->itsTilesActiveCheck->GetValue(), 0);
    EXPECT_EQ(tab->itsHorizontalTilesText->GetValue(nullptr), 1);
    EXPECT_EQ(tab->itsVerticalTilesText->GetValue(nullptr), 1);
    for (XIconTextButton* b : {tab->itsTilesActionTileButton, tab->itsFrame3CutsButton2,
                               tab->itsHorizontalTilesDirButton2, tab->itsVerticalTilesDirButton})
      EXPECT_EQ(b->GetValue(), 0);
    EXPECT_FALSE(tab->ApplyCutValues(e));
  }
}

}  // namespace
