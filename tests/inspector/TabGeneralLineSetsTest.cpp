// Line sets, refraction fonts and screen objects in the General tab: their
// values shown and applied (the count and angle rows with their stand-ins,
// the computed angles, the crop mode, the screen type, scan and seed), their
// layouts (what shows, the left columns from the label widths and gaps, the
// tab order) and the bridge to the screening expert, through a recording
// stand-in of its link.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "colour/SwatchWidgets.h"
#include "element_kinds/Cut.h"
#include "element_kinds/LineSet.h"
#include "element_kinds/RefractionFont.h"
#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "foundation/StringHandler.h"
#include "framework/MacMenu.h"
#include "framework/PopupMenu.h"
#include "images/ScreenObject.h"
#include "inspector/ElemDialoging.h"
#include "inspector/FrequencyPopups.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabGeneral.h"
#include "inspector/ToolWindowLinks.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "widgets/CheckBox.h"
#include "widgets/ControlMetrics.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

using namespace canvas_test;

namespace {

// Goes through a string handler because GetText fills one rather than returning a string; the
// result is UTF-8, so two fields can be compared as plain std::string.
std::string TextOf(CMLTEText* f) {
  xCFStringHandler t;
  f->GetText(&t);
  return t.GetCFString().ToUTF8();
}
double NumberIn(CMLTEText* f) { return std::stod(TextOf(f)); }

int32_t Left(const CPane* p) {
  int32_t h = 0, v = 0;
  p->GetPosition(&h, &v);
  return h;
}
int32_t Top(const CPane* p) {
  int32_t h = 0, v = 0;
  p->GetPosition(&h, &v);
  return v;
}

// The screening expert as the tab meets it: what it was handed, in order,
// and how often it applied; its apply writes nothing.
struct RecordingExpert : inspector::ScreeningExpertLink {
  // The value carries information for "receive" entries only; the other calls record 0.
  struct Call {
    std::string what;
    double value;
  };
  std::vector<Call> calls;
  void DisableControls() override { calls.push_back({"disable", 0}); }
  void EnableControls() override { calls.push_back({"enable", 0}); }
  void ShowScreenObject(XElement*) override { calls.push_back({"show", 0}); }
  // Returning false keeps the expert from reporting a change, so when ApplyValues returns true
  // with this link in place, the tab itself wrote something.
  bool ApplyToScreenObject(XElement*) override {
    calls.push_back({"apply", 0});
    return false;
  }
  // The entry's name carries the enum's number, for example "receive 2" for the value 2. A test
  // has to build its expected name with the same cast, and Count("receive") alone matches nothing.
  void ReceiveGeneralTabValue(inspector::ScreeningSharedValue which, double value) override {
    calls.push_back({"receive " + std::to_string(static_cast<int32_t>(which)), value});
  }
  int32_t Count(const std::string& what) const {
    return static_cast<int32_t>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.what == what; }));
  }
};

// A constant clock makes the new seed predictable. The value is too large for 32 bits but below
// 2^53, so it survives the conversion to double exactly and the seed can be compared without
// rounding.
uint64_t FixedClock() { return 20261228093005ULL; }

// The tab sits directly on the canvas's root pane with no inspector around it. The fixture plays
// that part: Inspect hands an element over, and the tests call DoCommand and ApplyValues
// themselves to act on the fields and write them back.
class LineSetTabTest : public CanvasTest {
 protected:
  // The base set-up has to come first, since the document, the layer and the root pane that the
  // tab is built on come from it.
  void SetUp() override {
    CanvasTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
    tab = std::make_unique<XTabGeneral>(root.get(), nullptr, 260, 400, 0, 0, 0, 0);
  }
  // The expert link and the clock are static and outlive a test. A RecordingExpert is a local of
  // the test body and is already gone here, so the link is cleared before the tab is destroyed,
  // also when a failed ASSERT left the test early. The tab goes before the canvas it was built on.
  void TearDown() override {
    inspector::SetScreeningExpertLink(nullptr);
    XTabGeneral::SetDateTimeClock(nullptr);
    tab.reset();
    gInspectedKind = kNothingInspectedKind;
    CanvasTest::TearDown();
  }
  // Shows an element, or nothing when e is null. The layout runs before the values are shown, so
  // whatever it reads from a pop-up is what the preceding call left there. A test that depends on
  // such a pop-up calls this twice.
  void Inspect(XElement* e) {
    gInspectedKind = e != nullptr ? e->TypeC : kNothingInspectedKind;
    tab->SetElement(e);
    tab->ArrangeForElement();
    tab->ShowAllValues(e, doc.get(), -1);
  }
  XLineSetObject* AddLineSet() { return Add(layer, new XLineSetObject()); }
  // The type is set on the element before anything is shown, so the first Inspect already lays the
  // tab out for it.
  XScreenObject* AddScreen(int32_t type) {
    auto* s = Add(layer, new XScreenObject());
    s->ScreenType = type;
    return s;
  }
  // The margin and gaps come from the same metric functions for the tab's own control size, so the
  // expected positions follow the metrics instead of fixed pixel numbers.
  int32_t Margin() const { return GetPaneMarginH(tab->GetControlSize()); }
  int32_t SmallGap() const { return GetSmallGapH(tab->GetControlSize()); }
  int32_t LabelGap() const { return GetLabelFieldGap(tab->GetControlSize()); }
  // The index of the pane among the tab's subviews (the tabbing order).
  int32_t Order(CPane* p) const {
    // The list counts from 1, which leaves 0 free to mean that the pane is not among the tab's
    // subviews.
    CPtrArray<CView>* views = tab->GetSubviews();
    for (int32_t i = 1; i <= views->GetCount(); ++i)
      if (views->GetItem(i) == p) return i;
    return 0;
  }

  XGodFather* layer = nullptr;
  std::unique_ptr<XTabGeneral> tab;
};

// --- Line sets

struct CountCase {
  const char* what;
  // Copied in this order to LinesGroupType, LinesSetsType, LinesNum and LinesSetsCount of the line
  // set.
  int32_t groupType, setsType, num, setsCount;
  bool popup1, popup2, autoShown;
  int32_t selected;  // the first count pop-up's command (0: none)
  double shown;
};

TEST_F(LineSetTabTest, TheCountRowFollowsTheGroupAndSetsType) {
  // clang-format off
  const CountCase cases[] = {
      {"crossing groups count their own sets", 2, 0, 7, 3, false, true, false, 0, 7},
      {"one set", 1, -1, 7, 3, true, false, true, 6831, 1},
      {"the sets of the line set", 0, 0, 7, 3, true, false, true, 6832, 3},
      {"a count of its own", 0, 1, 7, 3, true, false, false, 0, 7},
  };
  // clang-format on
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.what);
    XLineSetObject* ls = AddLineSet();
    ls->LinesGroupType = c.groupType;
    ls->LinesSetsType = c.setsType;
    ls->LinesNum = c.num;
    ls->LinesSetsCount = c.setsCount;
    Inspect(ls);
    EXPECT_EQ(tab->itsLinesNumPopup->IsVisible(), c.popup1);
    EXPECT_EQ(tab->itsLinesNumPopup2->IsVisible(), c.popup2);
    EXPECT_EQ(tab->itsLinesNumAutoText->IsVisible(), c.autoShown);
    EXPECT_EQ(tab->itsLinesNumText->IsVisible(), !c.autoShown);
    if (c.selected != 0) EXPECT_EQ(tab->itsLinesNumPopup->GetCurrentCommand(), c.selected);
    else EXPECT_EQ(tab->itsLinesNumPopup->GetCurrentItem(), 0);
    EXPECT_DOUBLE_EQ(tab->itsLinesNumText->GetValue(nullptr), c.shown);
    EXPECT_EQ(TextOf(tab->itsLinesNumAutoText), TextOf(tab->itsLinesNumText));
  }
  // Crossing groups keep one set per group whatever the first pop-up says.
  XLineSetObject* crossing = AddLineSet();
  crossing->LinesGroupType = 2;
  crossing->LinesSetsType = 0;
  Inspect(crossing);
  // For an ordinary group this item means one set, stored as LinesSetsType -1. With group type 2
  // the apply stores 1 instead, and it returns true because the stored value was 0.
  tab->itsLinesNumPopup->SelectItemByCommand(6831);
  EXPECT_TRUE(tab->ApplyValues(crossing, -1));
  EXPECT_EQ(crossing->LinesSetsType, 1);
  EXPECT_EQ(crossing->LinesGroupType, 2);
}

TEST_F(LineSetTabTest, AnAutomaticFirstAngleKeepsItsValueAndShowsTheComputedOne) {
  XLineSetObject* ls = AddLineSet();
  ls->LinesNum = 5;
  ls->LinesRotation_NextSet_IncrementOrRange = 0;
  Inspect(ls);
  EXPECT_TRUE(tab->itsLinesRotationAutoText->IsVisible());
  EXPECT_FALSE(tab->itsLinesRotationText->IsVisible());
  EXPECT_EQ(Left(tab->itsLinesRotationAutoText), Left(tab->itsLinesRotationText));
  // Four lines per group of one half turn, all three angles automatic:
  // a step of 180/4 = 45 degrees, starting at half a step.
  tab->itsLinesNumText->SetValue(true, 4);
  // Typed into the hidden field while the angle is automatic: the apply must drop the 77 and store
  // the computed angle instead.
  tab->itsLinesRotationText->SetValue(true, 77);
  ASSERT_TRUE(tab->ApplyValues(ls, -1));
  EXPECT_EQ(ls->LinesNum, 4);
  EXPECT_DOUBLE_EQ(ls->LinesRotation, 22.5);
  EXPECT_DOUBLE_EQ(ls->LinesRotation_NextSet, 45);
  EXPECT_DOUBLE_EQ(ls->LinesRotation_NextGroup, 45);
  EXPECT_DOUBLE_EQ(NumberIn(tab->itsLinesRotationAutoText), 22.5);
  EXPECT_DOUBLE_EQ(NumberIn(tab->itsNextSetRotationAutoText), 45);
  EXPECT_DOUBLE_EQ(NumberIn(tab->itsNextGroupRotationAutoText), 45);
  // Spacing and details alone do not compute the angles again.
  ls->LinesRotation = 3;
  tab->itsLinesDistanceText->SetValue(true, 2.5);
  // False does not mean that nothing was written: the new distance is stored all the same. The 3
  // put into LinesRotation by hand survives, which shows that the angles were not computed again,
  // as that would have brought back 22.5.
  EXPECT_FALSE(tab->ApplyValues(ls, -1));
  EXPECT_DOUBLE_EQ(ls->LinesDistance, 2.5);
  EXPECT_DOUBLE_EQ(ls->LinesRotation, 3);
}

// A step is the angle between neighbouring lines and a range the angle from the first line to the
// last, so n lines convert by the factor n - 1. Here 4 lines at a step of 15 span 3 * 15 = 45, and
// 45 / 3 gives the 15 back.
TEST_F(LineSetTabTest, TheStepCommandsTurnAStepIntoARangeAndBackAndTheApplyComputesTheLayout) {
  XLineSetObject* ls = AddLineSet();
  ls->LinesNum = 4;
  ls->LinesRotation = 10;
  ls->LinesRotation_Initial_Auto = 0;
  ls->LinesRotation_NextSet = 15;
  ls->LinesRotation_NextSet_Auto = 0;
  ls->LinesRotation_NextSet_IncrementOrRange = 0;
  Inspect(ls);
  EXPECT_TRUE(tab->DoCommand(6805));
  EXPECT_DOUBLE_EQ(tab->itsNextSetRotationText->GetValue(nullptr), 45);
  // The command changes the field and the pop-up's own flag; the element's flag is checked after
  // the apply below.
  EXPECT_EQ(tab->itsNextSetRotationPopup->itsIncrementOrRange, 1);
  ASSERT_TRUE(tab->ApplyValues(ls, -1));
  EXPECT_EQ(ls->LinesRotation_NextSet_IncrementOrRange, 1);
  EXPECT_DOUBLE_EQ(ls->LinesRotation_NextSet, 45);
  // The group angle is automatic: for a free first angle a = 10 it is 2a.
  EXPECT_DOUBLE_EQ(ls->LinesRotation_NextGroup, 20);
  EXPECT_DOUBLE_EQ(NumberIn(tab->itsNextGroupRotationAutoText), 20);
  // The range again as a step; the same command twice does nothing.
  EXPECT_TRUE(tab->DoCommand(6805));
  // Converting a second time would give 45 * 3 = 135. The pop-up's flag already says range, so the
  // value has to stay.
  EXPECT_DOUBLE_EQ(tab->itsNextSetRotationText->GetValue(nullptr), 45);
  EXPECT_TRUE(tab->DoCommand(6804));
  EXPECT_DOUBLE_EQ(tab->itsNextSetRotationText->GetValue(nullptr), 15);
  // With one line there is nothing to spread.
  ls->LinesRotation_NextSet_IncrementOrRange = 0;
  // The factor n - 1 would be 0 here, turning the step into 0 with no way back, so the 15 must
  // stay. The count comes from the field: the element still has 4 lines, which would have given
  // 45.
  tab->itsLinesNumText->SetValue(true, 1);
  EXPECT_TRUE(tab->DoCommand(6805));
  EXPECT_DOUBLE_EQ(tab->itsNextSetRotationText->GetValue(nullptr), 15);
}

TEST_F(LineSetTabTest, TheCountAndAngleCommandsSwapTheFieldAndItsStandIn) {
  XLineSetObject* ls = AddLineSet();
  ls->LinesSetsType = -1;
  Inspect(ls);
  ASSERT_TRUE(tab->itsLinesNumAutoText->IsVisible());
  // Already one set: nothing changes.
  tab->itsLinesNumAutoText->Hide();
  tab->itsLinesNumText->Show();
  EXPECT_TRUE(tab->DoCommand(6831));
  EXPECT_TRUE(tab->itsLinesNumText->IsVisible());
  EXPECT_TRUE(tab->DoCommand(6832));
  EXPECT_TRUE(tab->itsLinesNumAutoText->IsVisible());
  EXPECT_FALSE(tab->itsLinesNumText->IsVisible());
  EXPECT_TRUE(tab->DoCommand(6834));
  EXPECT_TRUE(tab->itsLinesNumText->IsVisible());
  // The first angle: its own value, then automatic again.
  EXPECT_TRUE(tab->DoCommand(6822));
  EXPECT_EQ(tab->itsLinesRotationPopup->itsAutomatic, 0);
  EXPECT_TRUE(tab->itsLinesRotationText->IsVisible());
  ls->LinesRotation_Initial_Auto = 0;
  EXPECT_TRUE(tab->DoCommand(6821));
  EXPECT_EQ(tab->itsLinesRotationPopup->itsAutomatic, 1);
  EXPECT_TRUE(tab->itsLinesRotationAutoText->IsVisible());
  // Crossing groups take the second count pop-up.
  EXPECT_TRUE(tab->DoCommand(6843));
  // The two count pop-ups replace each other, so the switch of the group type has to hide the
  // first as well as show the second.
  EXPECT_TRUE(tab->itsLinesNumPopup2->IsVisible());
  EXPECT_FALSE(tab->itsLinesNumPopup->IsVisible());
}

// The three labels end on a common right edge set by the widest, and the fields start a fixed
// distance after it. With labels 60, 80 and 70 wide, the edge lies at the margin plus 80 and the
// first label starts 20 to the right of the margin. The group type and details rows stay out of
// this column and follow their own labels.
TEST_F(LineSetTabTest, TheLineSetLayoutPlacesItsLeftBlockByTheWidestLabel) {
  XLineSetObject* ls = AddLineSet();
  Inspect(ls);
  auto check = [&] {
    const int32_t w = std::max({tab->itsLinesNumLabel->GetWidth(), tab->itsNextSetRotationLabel->GetWidth(),
                                tab->itsNextGroupRotationLabel->GetWidth()});
    const int32_t fieldLeft = Margin() + w + SmallGap() + LabelGap();
    for (CPane* f : {static_cast<CPane*>(tab->itsLinesNumText), static_cast<CPane*>(tab->itsLinesNumAutoText),
                     static_cast<CPane*>(tab->itsNextSetRotationText),
                     static_cast<CPane*>(tab->itsNextSetRotationAutoText),
                     static_cast<CPane*>(tab->itsNextGroupRotationText),
                     static_cast<CPane*>(tab->itsNextGroupRotationAutoText)})
      EXPECT_EQ(Left(f), fieldLeft);
    for (CPane* l : {tab->itsLinesNumLabel, tab->itsNextSetRotationLabel, tab->itsNextGroupRotationLabel})
      EXPECT_EQ(Left(l) + l->GetWidth(), Margin() + w);
    EXPECT_EQ(Left(tab->itsLinesNumPopup),
              fieldLeft + tab->itsLinesNumText->GetWidth() + SmallGap());
    EXPECT_EQ(Left(tab->itsLinesGroupTypePopup), Margin() + tab->itsLinesGroupTypeLabel->GetWidth() +
                                                      GetControlGapH(tab->GetControlSize()));
    // Pop-ups sit one pixel above the row top that the text fields use. itsRowTops counts from 0,
    // so index 0 is the first row and index 6 below is the seventh.
    EXPECT_EQ(Top(tab->itsLinesGroupTypePopup), tab->itsRowTops[0] - 1);
    EXPECT_EQ(Left(tab->itsLinesDetailsText),
              Margin() + tab->itsLinesDetailsLabel->GetWidth() + SmallGap() + LabelGap());
    EXPECT_EQ(Top(tab->itsLinesDetailsText), tab->itsRowTops[6]);
    return fieldLeft;
  };
  const int32_t before = check();
  // The defaults: the three angles automatic, one count of its own.
  for (CPane* p : {static_cast<CPane*>(tab->itsLinesRotationAutoText),
                   static_cast<CPane*>(tab->itsNextSetRotationAutoText),
                   static_cast<CPane*>(tab->itsNextGroupRotationAutoText),
                   static_cast<CPane*>(tab->itsLinesNumText), static_cast<CPane*>(tab->itsLinesDistanceText),
                   static_cast<CPane*>(tab->itsLinesGroupTypePopup), static_cast<CPane*>(tab->itsLinesDetailsText)})
    EXPECT_TRUE(p->IsVisible());
  for (CPane* p : {static_cast<CPane*>(tab->itsLinesRotationText), static_cast<CPane*>(tab->itsLinesNumAutoText),
                   static_cast<CPane*>(tab->itsRefractionValueText),
                   static_cast<CPane*>(tab->itsScreenTypePopup), static_cast<CPane*>(tab->itsRefractionCheck)})
    EXPECT_FALSE(p->IsVisible());
  // The tabbing order is the order of the subviews, not the position on screen, so the layout has
  // to move the angle field right behind the centre's y.
  EXPECT_EQ(Order(tab->itsLinesRotationText), Order(tab->itsCenterYText) + 1);
  // A longer label moves the column.
  xCFStringHandler longer;
  longer.SetCFString(host::UnicodeString("A much longer count label:"));
  tab->itsNextSetRotationLabel->SetText(&longer);
  // The column is measured from the pane widths, so the label must be resized to its new text
  // before the next layout; setting the text alone need not widen it.
  tab->itsNextSetRotationLabel->FitSizeToText(false, 0);
  Inspect(ls);
  // check runs again here, so the labels, fields and pop-up must have moved along with the column
  // and not only its left edge.
  EXPECT_GT(check(), before);
}

// --- Refraction fonts

TEST_F(LineSetTabTest, ARefractionFontsCropModeIsReadFromItsPopupOnly) {
  auto* font = Add(layer, new XRefractionFontObject());
  // A stripe crop of 1 pairs with pop-up item 10552 and 0 with 10551. The check box receives the
  // same state although this layout keeps it hidden.
  font->DoCropStripe = 1;
  // The refraction value shares its storage with the line set's details: the field shows
  // LinesDetails.
  font->LinesDetails = 0.25;
  Inspect(font);
  EXPECT_EQ(tab->itsRefractionCheck->GetValue(), 1);
  EXPECT_EQ(tab->itsRefractionModePopup->GetCurrentCommand(), 10552);
  EXPECT_DOUBLE_EQ(tab->itsRefractionValueText->GetValue(nullptr), 0.25);
  EXPECT_FALSE(tab->itsRefractionCheck->IsVisible());
  EXPECT_TRUE(tab->itsRefractionModePopup->IsVisible());
  EXPECT_TRUE(tab->itsRefractionValueText->IsVisible());
  // The hidden check box was last set to 1. The 0 stored below can therefore only come from the
  // pop-up.
  tab->itsRefractionModePopup->SelectItemByCommand(10551);
  EXPECT_TRUE(tab->ApplyValues(font, -1));
  EXPECT_EQ(font->DoCropStripe, 0);
  // The check box alone changes nothing.
  Inspect(font);
  // The box now says 1 while the pop-up still says 10551, so an apply that looked at the box would
  // turn the crop on again.
  tab->itsRefractionCheck->SetValue(1);
  EXPECT_FALSE(tab->ApplyValues(font, -1));
  EXPECT_EQ(font->DoCropStripe, 0);
}

// --- Screen objects

TEST_F(LineSetTabTest, TheScreenTypeTableBothWays) {
  const struct {
    // type is put on the element, item is the pop-up command expected for it and readBack is the
    // type after an apply. The trip is not lossless: 25 shares item 7314 with 13 and comes back as
    // 13, while 24 and 3 have no item of their own, show 7301 and come back as 0.
    int32_t type, item, readBack;
  } cases[] = {{1, 7302, 1}, {2, 7303, 2}, {10, 7371, 10}, {12, 7373, 12}, {13, 7314, 13}, {14, 7374, 14},
               {23, 7383, 23}, {25, 7314, 13}, {24, 7301, 0}, {0, 7301, 0}, {3, 7301, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    XScreenObject* s = AddScreen(c.type);
    Inspect(s);
    EXPECT_EQ(tab->itsScreenTypePopup->GetCurrentCommand(), c.item);
    tab->ApplyValues(s, -1);
    EXPECT_EQ(s->ScreenType, c.readBack);
  }
}

// ScreenScan packs four two-way options as decimal digits, the lowest digit first. The item for
// digit d at position i is 7341 + 2 * i + d. For 1010 the digits from the right are 0, 1, 0, 1,
// which gives 7341, 7344, 7345 and 7348.
TEST_F(LineSetTabTest, TheScanDigitsCheckOneItemOfEachPairAndACommandKeepsTheOthers) {
  XScreenObject* s = AddScreen(10);
  s->ScreenScan = 1010;
  Inspect(s);
  std::set<int32_t> checked;
  for (int32_t c = 7341; c <= 7348; ++c)
    if (tab->itsScreenOptionPopup1->IsMenuCommandChecked(c)) checked.insert(c);
  EXPECT_EQ(checked, (std::set<int32_t>{7341, 7344, 7345, 7348}));
  // 7342 is the other half of the first pair, so only the ones digit changes and 1010 becomes 1011
  // on apply.
  EXPECT_TRUE(tab->DoCommand(7342));
  checked.clear();
  for (int32_t c = 7341; c <= 7348; ++c)
    if (tab->itsScreenOptionPopup1->IsMenuCommandChecked(c)) checked.insert(c);
  EXPECT_EQ(checked, (std::set<int32_t>{7342, 7344, 7345, 7348}));
  tab->ApplyValues(s, -1);
  EXPECT_EQ(s->ScreenScan, 1011);
  // The alignment: each option keeps its state when the other changes.
  s->Screen_CellAlign_Hor = 1;
  s->Screen_CellAlign_Vert = 7;
  Inspect(s);
  EXPECT_TRUE(tab->itsScreenOptionPopup4->IsMenuCommandChecked(7352));
  EXPECT_TRUE(tab->itsScreenOptionPopup4->IsMenuCommandChecked(7356));
  // 7354 and 7356 are choices of the same option, so one replaces the other, while 7352 belongs to
  // the second option and must stay checked.
  EXPECT_TRUE(tab->DoCommand(7354));
  EXPECT_TRUE(tab->itsScreenOptionPopup4->IsMenuCommandChecked(7352));
  EXPECT_TRUE(tab->itsScreenOptionPopup4->IsMenuCommandChecked(7354));
  EXPECT_FALSE(tab->itsScreenOptionPopup4->IsMenuCommandChecked(7356));
}

TEST_F(LineSetTabTest, ANewFixedSeedReadsTheClock) {
  XTabGeneral::SetDateTimeClock(&FixedClock);
  XScreenObject* s = AddScreen(13);
  s->Screen_RandomSeed = 5;
  s->Screen_RandomSeedType = 0;
  Inspect(s);
  ASSERT_TRUE(tab->itsScreenSeedAutoText->IsVisible());
  // 7364 is an action rather than a state. The apply carries it out by taking a seed from the
  // clock, storing it with seed type 1, and then leaves the pop-up on 7363, the item for a fixed
  // seed. Resting on 7364 would draw a new seed at the next apply.
  tab->itsScreenOptionPopup3->SelectItemByCommand(7364);
  EXPECT_TRUE(tab->ApplyValues(s, -1));
  EXPECT_EQ(tab->itsScreenOptionPopup3->GetCurrentCommand(), 7363);
  EXPECT_DOUBLE_EQ(tab->itsScreenSeedText->GetValue(nullptr), 20261228093005.0);
  EXPECT_DOUBLE_EQ(s->Screen_RandomSeed, 20261228093005.0);
  EXPECT_EQ(s->Screen_RandomSeedType, 1);
  EXPECT_TRUE(tab->itsScreenSeedText->IsVisible());
  EXPECT_FALSE(tab->itsScreenSeedAutoText->IsVisible());
  // A new automatic seed only goes back to the automatic kind.
  tab->itsScreenOptionPopup3->SelectItemByCommand(7362);
  tab->ApplyValues(s, -1);
  // The automatic side works the same way: 7362 settles on 7361 with seed type 0.
  EXPECT_EQ(tab->itsScreenOptionPopup3->GetCurrentCommand(), 7361);
  EXPECT_EQ(s->Screen_RandomSeedType, 0);
}

struct ScreenRowCase {
  const char* what;
  // seedKind goes into Screen_RandomSeedType: 0 is the automatic seed, 1 the fixed one.
  int32_t type, seedKind;
  // seedLabel also covers the seed pop-up, and percent covers the label, field and pop-up of that
  // row.
  bool seedLabel, seedText, seedAuto, percent;
};

// The type is decided first and the seed kind only within type 13. That is why the dots case has
// seed kind 1 and still shows no seed field. Types 11 and 0 use the row for the percentage, and
// types 1 and 2 leave it empty.
TEST_F(LineSetTabTest, TheScreenTypeDecidesWhichOfTheSeedAndPercentRowsShareRowFour) {
  // clang-format off
  const ScreenRowCase cases[] = {
      {"random, automatic seed", 13, 0, true, false, true, false},
      {"random, fixed seed", 13, 1, true, true, false, false},
      {"lines", 1, 0, false, false, false, false},
      {"dots", 2, 1, false, false, false, false},
      {"pattern", 11, 0, false, false, false, true},
      {"standard", 0, 0, false, false, false, true},
  };
  // clang-format on
  for (const ScreenRowCase& c : cases) {
    SCOPED_TRACE(c.what);
    XScreenObject* s = AddScreen(c.type);
    s->Screen_RandomSeedType = c.seedKind;
    // The popups are read by the layout: show the values once first, as
    // the inspector does when it shows the element again.
    Inspect(s);
    Inspect(s);
    EXPECT_EQ(tab->itsScreenSeedLabel->IsVisible(), c.seedLabel);
    EXPECT_EQ(tab->itsScreenOptionPopup3->IsVisible(), c.seedLabel);
    EXPECT_EQ(tab->itsScreenSeedText->IsVisible(), c.seedText);
    EXPECT_EQ(tab->itsScreenSeedAutoText->IsVisible(), c.seedAuto);
    for (CPane* p : {static_cast<CPane*>(tab->itsScreenPercentLabel), static_cast<CPane*>(tab->itsScreenPercentText),
                     static_cast<CPane*>(tab->itsScreenPercentPopup)})
      EXPECT_EQ(p->IsVisible(), c.percent);
    // The seed fields end where the cell-size field ends.
    EXPECT_EQ(Left(tab->itsScreenSeedText) + tab->itsScreenSeedText->GetWidth(),
              Left(tab->itsScreenCellSizeText) + tab->itsScreenCellSizeText->GetWidth());
    // Checked for every case, so the seed field keeps its place in the tabbing order even where
    // the type hides it.
    EXPECT_EQ(Order(tab->itsScreenSeedText), Order(tab->itsCenterYText) + 1);
  }
}

// Two label columns are measured separately: w1 for the rows with pop-ups and the seed, w3 for the
// numeric rows below. A long label in one must not push the other.
TEST_F(LineSetTabTest, TheScreenColumnsFollowTheirWidestLabels) {
  XScreenObject* s = AddScreen(13);
  s->Screen_RandomSeedType = 1;
  Inspect(s);
  auto check = [&] {
    const int32_t w1 = std::max({tab->itsScreenTypeLabel->GetWidth(), tab->itsScreenOptionLabel1->GetWidth(),
                                 tab->itsScreenOptionLabel2->GetWidth(), tab->itsScreenSeedLabel->GetWidth()});
    // The percent label counts towards the width although type 13 hides it, so the numeric column
    // does not jump when the type changes. Its own position is not checked below.
    const int32_t w3 = std::max({tab->itsScreenPercentLabel->GetWidth(), tab->itsScreenCellSizeLabel->GetWidth(),
                                 tab->itsScreenMinDotLabel->GetWidth(), tab->itsScreenMaxDotLabel->GetWidth()});
    // A pop-up follows its label by the control gap and a text field by the small gap plus the
    // label gap, so the two kinds start at different offsets even for equal label widths.
    const int32_t popupLeft = Margin() + w1 + GetControlGapH(tab->GetControlSize());
    const int32_t fieldLeft = Margin() + w3 + SmallGap() + LabelGap();
    int32_t row = 0;
    for (CPane* p : {static_cast<CPane*>(tab->itsScreenTypePopup), static_cast<CPane*>(tab->itsScreenOptionPopup1),
                     static_cast<CPane*>(tab->itsScreenOptionPopup2)}) {
      EXPECT_EQ(Left(p), popupLeft);
      EXPECT_EQ(Top(p), tab->itsRowTops[row++] - 1);
    }
    for (CPane* l : {tab->itsScreenTypeLabel, tab->itsScreenOptionLabel1, tab->itsScreenOptionLabel2,
                     tab->itsScreenSeedLabel})
      EXPECT_EQ(Left(l) + l->GetWidth(), Margin() + w1);
    for (CPane* l : {tab->itsScreenCellSizeLabel, tab->itsScreenMinDotLabel, tab->itsScreenMaxDotLabel})
      EXPECT_EQ(Left(l) + l->GetWidth(), Margin() + w3);
    // Index 4 is the fifth row: the numeric fields start below the row shared by the seed and the
    // percentage.
    row = 4;
    for (XLiveText* f : {tab->itsScreenCellSizeText, tab->itsScreenMinDotText, tab->itsScreenMaxDotText}) {
      EXPECT_EQ(Left(f), fieldLeft);
      EXPECT_EQ(Top(f), tab->itsRowTops[row++]);
    }
    // The seed field starts in the first column but, as the test above requires, ends with the
    // cell-size field of the other. Its width is therefore the cell-size width plus w3 - w1: with
    // 50, w3 = 100 and w1 = 90 it is 60.
    EXPECT_EQ(Left(tab->itsScreenSeedText), Margin() + w1 + SmallGap() + LabelGap());
    EXPECT_EQ(Left(tab->itsScreenOptionPopup3),
              Left(tab->itsScreenSeedText) + tab->itsScreenSeedText->GetWidth() + SmallGap());
    EXPECT_EQ(Left(tab->itsScreenOptionPopup4),
              fieldLeft + tab->itsScreenCellSizeText->GetWidth() + SmallGap());
    // The tab order down the left rows.
    EXPECT_EQ(Order(tab->itsScreenCellSizeText), Order(tab->itsScreenPercentText) + 1);
    EXPECT_EQ(Order(tab->itsScreenMinDotText), Order(tab->itsScreenCellSizeText) + 1);
    return std::make_pair(popupLeft, fieldLeft);
  };
  const auto before = check();
  xCFStringHandler longer;
  longer.SetCFString(host::UnicodeString("A much longer screen type label:"));
  // This label belongs to w1 and the minimum dot label below to w3, so lengthening both must move
  // both returned edges.
  tab->itsScreenTypeLabel->SetText(&longer);
  tab->itsScreenTypeLabel->FitSizeToText(false, 0);
  longer.SetCFString(host::UnicodeString("A much longer minimum dot label:"));
  tab->itsScreenMinDotLabel->SetText(&longer);
  tab->itsScreenMinDotLabel->FitSizeToText(false, 0);
  Inspect(s);
  const auto after = check();
  EXPECT_GT(after.first, before.first);
  EXPECT_GT(after.second, before.second);
}

TEST_F(LineSetTabTest, AfterEveryOtherLayoutAScreenObjectShowsItsOwnControlsAndOnlyThose) {
  auto* base = Add(layer, new XBase());
  base->SetKindCode(kKindBaseCircle);
  auto* cut = Add(layer, new XCut());
  cut->SetKindCode(kKindCutSquare);
  auto* ls = AddLineSet();
  auto* font = Add(layer, new XRefractionFontObject());
  XScreenObject* s = AddScreen(13);
  s->Screen_RandomSeedType = 1;
  Inspect(s);
  const std::vector<CPane*> always = {
      tab->itsScreenTypeLabel,     tab->itsScreenTypePopup,    tab->itsScreenOptionLabel1,
      tab->itsScreenOptionPopup1,  tab->itsScreenOptionLabel2, tab->itsScreenOptionPopup2,
      tab->itsScreenCellSizeLabel, tab->itsScreenCellSizeText, tab->itsScreenOptionPopup4,
      tab->itsScreenMinDotLabel,   tab->itsScreenMinDotText,   tab->itsScreenMaxDotLabel,
      tab->itsScreenMaxDotText,    tab->itsScreenWhiteLabel,   tab->itsScreenWhiteText,
      tab->itsScreenWhitePopup,    tab->itsScreenBlackLabel,   tab->itsScreenBlackText,
      tab->itsScreenBlackPopup,    tab->itsScreenSeedLabel,    tab->itsScreenOptionPopup3,
      tab->itsScreenSeedText};
  // The first four belong to the row of the seed, which a fixed seed of type 13 fills with the
  // other controls. The line distance, refraction value and frequency fields belong to other
  // elements and would remain if a layout failed to hide them.
  const std::vector<CPane*> never = {
      tab->itsScreenSeedAutoText, tab->itsScreenPercentLabel, tab->itsScreenPercentText,
      tab->itsScreenPercentPopup, tab->itsScreenResolutionText, tab->itsScreenParam3Text,
      tab->itsLinesDistanceText,  tab->itsRefractionValueText, tab->itsFreqText};
  // The null entry covers the tab with nothing inspected, whose layout must not leave anything
  // behind either.
  for (XElement* other : std::vector<XElement*>{cut, base, ls, font, nullptr}) {
    SCOPED_TRACE(other != nullptr ? other->TypeC : -1);
    Inspect(other);
    Inspect(s);
    for (CPane* p : always) EXPECT_TRUE(p->IsVisible());
    for (CPane* p : never) EXPECT_FALSE(p->IsVisible());
  }
}

// While an expert is linked, values that both edit go to the expert first and its apply writes
// them; the tab writes only what the expert does not have. Without a link the tab writes the
// shared values too.
TEST_F(LineSetTabTest, TheExpertGetsTheTabsEditsBeforeItAppliesAndTheTabWritesItsOwnSettings) {
  RecordingExpert expert;
  inspector::SetScreeningExpertLink(&expert);
  XScreenObject* s = AddScreen(10);
  Inspect(s);
  EXPECT_EQ(expert.Count("show"), 1);
  EXPECT_EQ(expert.Count("enable"), 1);
  // No edit: nothing handed over, nothing written.
  expert.calls.clear();
  EXPECT_FALSE(tab->ApplyValues(s, -1));
  // The expert is asked to apply even when the tab has no edits, since it may hold edits of its
  // own.
  ASSERT_EQ(expert.calls.size(), 1u);
  EXPECT_EQ(expert.calls[0].what, "apply");
  // A parameter only the tab edits: written by the tab, the expert told
  // nothing.
  expert.calls.clear();
  tab->itsScreenParam3Text->SetValue(true, 0.75);
  EXPECT_TRUE(tab->ApplyValues(s, -1));
  EXPECT_DOUBLE_EQ(s->ScreenParam[2], 0.75);
  EXPECT_EQ(expert.calls.size(), 1u);
  // An edit is found by comparing the field with the element. The first apply made them equal, so
  // the second has nothing to write.
  EXPECT_FALSE(tab->ApplyValues(s, -1));
  // A threshold typed here reaches the expert's field before its apply; the
  // expert, not the tab, writes it.
  expert.calls.clear();
  const double stored = s->Screen_Threshold;
  // Adding 7 to the stored value guarantees a difference whatever the default threshold is.
  tab->itsScreenPercentText->SetValue(true, stored + 7);
  tab->ApplyValues(s, -1);
  // The order matters: an apply that ran before the value arrived would write the expert's old
  // threshold.
  ASSERT_EQ(expert.calls.size(), 2u);
  EXPECT_EQ(expert.calls[0].what,
            "receive " + std::to_string(static_cast<int32_t>(inspector::ScreeningSharedValue::kThreshold)));
  EXPECT_DOUBLE_EQ(expert.calls[0].value, stored + 7);
  EXPECT_EQ(expert.calls[1].what, "apply");
  EXPECT_DOUBLE_EQ(s->Screen_Threshold, stored);
  // Without an expert the tab writes it, once.
  inspector::SetScreeningExpertLink(nullptr);
  // The recording expert wrote nothing, so the field still differs from the element by 7. With the
  // link gone, that pending edit is now the tab's to write.
  EXPECT_TRUE(tab->ApplyValues(s, -1));
  EXPECT_DOUBLE_EQ(s->Screen_Threshold, stored + 7);
  EXPECT_FALSE(tab->ApplyValues(s, -1));
}

TEST_F(LineSetTabTest, TheWhiteMenuMarksItsPresetAndTheRemoveItemForAScreenObjectOnly) {
  XScreenObject* s = AddScreen(10);
  s->Screen_WhitePercent = 25;
  s->Screen_WhitePercent_DoRemove = 1;
  Inspect(s);
  XMacMenu* white = tab->itsScreenWhitePopup->GetMenu()->GetMacMenu();
  ASSERT_NE(white, nullptr);
  // Clears the marks left from showing the element, so those found below come from
  // UpdateScreenWhiteMarks.
  tab->itsScreenWhitePopup->UncheckAllItems();
  EXPECT_TRUE(tab->UpdateScreenWhiteMarks(white));
  EXPECT_TRUE(tab->itsScreenWhitePopup->IsMenuCommandChecked(7321));
  EXPECT_TRUE(tab->itsScreenWhitePopup->IsMenuCommandChecked(6353));  // the 25 % preset
  // Changed on the element alone, without showing it again or clearing the menu: the update has to
  // read the element and remove the old mark itself.
  s->Screen_WhitePercent_DoRemove = 0;
  EXPECT_TRUE(tab->UpdateScreenWhiteMarks(white));
  EXPECT_FALSE(tab->itsScreenWhitePopup->IsMenuCommandChecked(7321));
  // Another menu, or an element that is no screen object: nothing marked.
  EXPECT_FALSE(tab->UpdateScreenWhiteMarks(tab->itsScreenBlackPopup->GetMenu()->GetMacMenu()));
  XLineSetObject* ls = AddLineSet();
  Inspect(ls);
  tab->itsScreenWhitePopup->UncheckAllItems();
  // The menu is the right one this time, so the refusal depends on the inspected element being a
  // line set.
  EXPECT_FALSE(tab->UpdateScreenWhiteMarks(white));
  EXPECT_FALSE(tab->itsScreenWhitePopup->IsMenuCommandChecked(7321));
}

// With a null element the fields are filled with defaults instead of keeping the previous
// element's numbers. They can be read here whether or not the layout shows them.
TEST_F(LineSetTabTest, WithoutAScreenObjectTheFieldsShowTheDefaults) {
  Inspect(nullptr);
  EXPECT_DOUBLE_EQ(tab->itsScreenResolutionText->GetValue(nullptr), 150);
  EXPECT_DOUBLE_EQ(tab->itsScreenIterationsText->GetValue(nullptr), 5);
  EXPECT_DOUBLE_EQ(tab->itsScreenPercentText->GetValue(nullptr), 50);
  EXPECT_DOUBLE_EQ(tab->itsScreenCellSizeText->GetValue(nullptr), 1);
  EXPECT_DOUBLE_EQ(tab->itsScreenMaxDotText->GetValue(nullptr), 1);
  EXPECT_DOUBLE_EQ(tab->itsScreenBlackText->GetValue(nullptr), 0);
  EXPECT_DOUBLE_EQ(tab->itsLinesNumText->GetValue(nullptr), 1);
  EXPECT_DOUBLE_EQ(tab->itsLinesDistanceText->GetValue(nullptr), 0);
}

}  // namespace
