// The global-coordinates tab: its two layouts (a cut's and every other
// element's, also with nothing inspected), the locking of a cut's size or
// per cent per axis, the values it shows and writes back (the tile set's
// size, the rotation reference, the centre), its commands and the
// diagram's highlight.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "colour/SwatchWidgets.h"
#include "element_kinds/Cut.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "framework/Bureaucrat.h"
#include "inspector/ControlColors.h"
#include "inspector/GlobPicture.h"
#include "inspector/LiveText.h"
#include "inspector/TabGlobCoord.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/ControlMetrics.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

using namespace canvas_test;

namespace {

// The inspector as the tab's supervisor: every command it is sent.
struct RecordingInspector : CBureaucrat {
  RecordingInspector() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void*) override {
    sent.push_back(command);
    return true;
  }
  std::vector<CommandNumber> sent;
};

class GlobCoordTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
    tab = std::make_unique<XTabGlobCoord>(root.get(), &recorder, 300, 240, 0, 0, 0, 0);
  }
  void TearDown() override {
    gCommandTarget = nullptr;
    tab.reset();
    CanvasTest::TearDown();
  }
  // A square cut of side 50 tiled 4 x 1: its natural tile set is 200 x 50.
  XCut* AddCut(double side = 50) {
    auto* c = Add(layer, new XCut());
    c->SetKindCode(kKindCutSquare);
    c->Width = c->Height = side;
    c->IsHeight = 0;
    c->TilesActive = c->TilesActionTile = 1;
    c->HorizontalTiles = 4;
    c->VerticalTiles = 1;
    return c;
  }
  XBase* AddCircle() {
    auto* b = Add(layer, new XBase());
    b->SetKindCode(kKindBaseCircle);
    return b;
  }
  void Inspect(XElement* e) {
    tab->SetElement(e);
    tab->ArrangeForElement();
    tab->ShowValues(e);
  }
  static double Shown(XLiveText* f) { return f->GetValue(nullptr); }
  static bool Locked(XLiveText* f) {
    return !f->IsEnabled() && f->GetDrawsEnabled() != 0 && f->HasDashedFrame();
  }
  // The panes of the cut layout alone, and of the other layout alone.
  std::vector<CPane*> CutOnly() const {
    return {tab->itsSetWidthText,         tab->itsSetWidthLabel,         tab->itsSetHeightText,
            tab->itsSetHeightLabel,       tab->itsRealRastXSpecialPopup, tab->itsRealRastYSpecialPopup,
            tab->itsTilesRotateTypePopup, tab->itsTilesCenterTypeXPopup, tab->itsTilesCenterTypeYPopup};
  }
  std::vector<CPane*> OtherOnly() const {
    return {tab->itsGlobPicture,      tab->itsGlobCenterTypeLabel, tab->itsGlobCenterTypePopup,
            tab->itsGlobCenterXText,  tab->itsGlobCenterYText,     tab->itsGlobCenterXLabel,
            tab->itsGlobCenterYLabel, tab->itsRealRastXPopup,      tab->itsRealRastYPopup};
  }
  std::vector<XLiveText*> Fields() const {
    return {tab->itsSetWidthText,        tab->itsSetHeightText,  tab->itsRealRastXText,
            tab->itsRealRastYText,       tab->itsRealSkewXText,  tab->itsRealSkewYText,
            tab->itsRealPovorotGradText, tab->itsRealSdvXText,   tab->itsRealSdvYText,
            tab->itsGlobCenterXText,     tab->itsGlobCenterYText};
  }
  // The fields in the order keyboard tabbing takes them.
  std::vector<XLiveText*> TabOrder(const std::vector<XLiveText*>& shown) const {
    std::vector<XLiveText*> order;
    CPtrArray<CView>* views = tab->GetSubviews();
    for (int32_t i = 1; i <= views->GetCount(); ++i)
      for (XLiveText* f : shown)
        if (views->GetItem(i) == f) order.push_back(f);
    return order;
  }

  XGodFather* layer = nullptr;
  RecordingInspector recorder;
  std::unique_ptr<XTabGlobCoord> tab;
};

// ---- Layouts

TEST_F(GlobCoordTest, EachLayoutShowsItsOwnRowsAndTabsDownThem) {
  XTabGlobCoord* t = tab.get();
  // A cut: the size rows, the special and the arrow pop-ups.
  Inspect(AddCut());
  for (CPane* p : CutOnly()) EXPECT_TRUE(p->IsVisible());
  for (CPane* p : OtherOnly()) EXPECT_FALSE(p->IsVisible());
  const std::vector<XLiveText*> cutOrder = {
      t->itsRealPovorotGradText, t->itsSetWidthText,  t->itsRealRastXText,
      t->itsSetHeightText,       t->itsRealRastYText, t->itsRealSkewXText,
      t->itsRealSkewYText,       t->itsRealSdvXText,  t->itsRealSdvYText};
  EXPECT_EQ(TabOrder(cutOrder), cutOrder);
  // Any other element: the diagram and the centre.
  Inspect(AddCircle());
  for (CPane* p : CutOnly()) EXPECT_FALSE(p->IsVisible());
  for (CPane* p : OtherOnly()) EXPECT_TRUE(p->IsVisible());
  const std::vector<XLiveText*> otherOrder = {
      t->itsRealRastXText, t->itsRealRastYText,       t->itsRealSkewXText,
      t->itsRealSkewYText, t->itsRealPovorotGradText, t->itsRealSdvXText,
      t->itsRealSdvYText,  t->itsGlobCenterXText,     t->itsGlobCenterYText};
  EXPECT_EQ(TabOrder(otherOrder), otherOrder);
  // Rows: the rotation heads the cut's right column, ends the other's.
  int32_t h = 0, v = 0;
  t->itsRealPovorotGradText->GetPosition(&h, &v);
  EXPECT_EQ(h, t->itsFieldLeft);
  EXPECT_EQ(v, t->itsRowTops[4]);
  Inspect(AddCut());
  t->itsRealPovorotGradText->GetPosition(&h, &v);
  EXPECT_EQ(v, t->itsRowTops[0]);
}

TEST_F(GlobCoordTest, NothingInspectedShowsTheOtherLayoutDisabledWithZeros) {
  Inspect(AddCut());
  Inspect(nullptr);
  for (CPane* p : OtherOnly()) EXPECT_TRUE(p->IsVisible());
  for (XLiveText* f : {tab->itsRealRastXText, tab->itsRealSkewYText, tab->itsRealPovorotGradText,
                       tab->itsRealSdvXText, tab->itsGlobCenterXText, tab->itsGlobCenterYText})
    EXPECT_FALSE(f->IsEnabled());
  for (CPane* p :
       {static_cast<CPane*>(tab->itsGlobCenterTypePopup), static_cast<CPane*>(tab->itsRealRastXPopup),
        static_cast<CPane*>(tab->itsGlobCenterXLabel), static_cast<CPane*>(tab->itsGlobPicture)})
    EXPECT_FALSE(p->IsEnabled());
  for (XLiveText* f : Fields()) EXPECT_EQ(Shown(f), 0);
  EXPECT_EQ(tab->itsGlobCenterTypePopup->GetCurrentCommand(), kGlobCenterInheritedItem);
  // Without an element the rotation references do nothing and answer 1,
  // and nothing is applied.
  recorder.sent.clear();
  EXPECT_TRUE(tab->DoCommand(kTilesRotate0Item));
  EXPECT_TRUE(tab->DoCommand(kTilesRotate1Item));
  EXPECT_TRUE(recorder.sent.empty());
  EXPECT_FALSE(tab->ApplyValues(nullptr));
}

TEST_F(GlobCoordTest, ACutLocksItsSizeOrItsPerCentPerAxisAndAnEditLockKeepsTheLook) {
  XCut* cut = AddCut();
  cut->TilesSetWidthType = 1;
  cut->TilesSetHeightType = 0;
  Inspect(cut);
  EXPECT_TRUE(Locked(tab->itsRealRastXText));
  EXPECT_TRUE(tab->itsSetWidthText->IsEnabled() && !tab->itsSetWidthText->HasDashedFrame());
  EXPECT_TRUE(Locked(tab->itsSetHeightText));
  EXPECT_TRUE(tab->itsRealRastYText->IsEnabled() && !tab->itsRealRastYText->HasDashedFrame());
  EXPECT_TRUE(tab->IsWidthGiven());
  EXPECT_FALSE(tab->IsHeightGiven());
  // An edit-locked cut keeps its layout, every control disabled and drawn
  // enabled.
  layer->SetLayerEnabled(0);
  ASSERT_TRUE(cut->IsEditLocked());
  Inspect(cut);
  for (CPane* p : CutOnly()) {
    EXPECT_TRUE(p->IsVisible());
    EXPECT_FALSE(p->IsEnabled());
    EXPECT_NE(p->GetDrawsEnabled(), 0);
  }
  for (XLiveText* f : {tab->itsRealRastXText, tab->itsRealRastYText, tab->itsRealSdvXText})
    EXPECT_TRUE(!f->IsEnabled() && f->GetDrawsEnabled() != 0);
}

TEST_F(GlobCoordTest, TheCentreFieldsAreEditedOnlyForAnOwnCentre) {
  XBase* circle = AddCircle();
  for (int32_t type : {1, 0}) {
    SCOPED_TRACE(type);
    circle->GlobCenterType = type;
    Inspect(circle);
    for (CPane* p :
         {static_cast<CPane*>(tab->itsGlobCenterXText), static_cast<CPane*>(tab->itsGlobCenterYText),
          static_cast<CPane*>(tab->itsGlobCenterXLabel), static_cast<CPane*>(tab->itsGlobCenterYLabel)})
      EXPECT_EQ(p->IsEnabled(), type == 1);
    EXPECT_EQ(tab->itsGlobCenterTypePopup->GetCurrentCommand(),
              type == 1 ? kGlobCenterOwnItem : kGlobCenterInheritedItem);
  }
}

TEST_F(GlobCoordTest, BothLooksTakeTheirMetrics) {
  const int32_t edit = GetEditTextHeight(tab->GetControlSize());
  struct Case {
    int32_t appearance, popupTop, arrowWidth, arrowHeight, presetWidth;
  };
  for (const Case& c : {Case{0, 1, 32, edit, 12}, Case{1, -3, 35, edit + 2, 15}}) {
    SCOPED_TRACE(c.appearance);
    gAppearanceMode = c.appearance;
    XTabGlobCoord t(root.get(), &recorder, 300, 240, 0, 0, 0, 0);
    gAppearanceMode = 0;
    EXPECT_EQ(t.itsPopupTop, c.popupTop);
    EXPECT_EQ(t.itsTilesRotateTypePopup->GetWidth(), c.arrowWidth);
    EXPECT_EQ(t.itsTilesRotateTypePopup->GetHeight(), c.arrowHeight);
    EXPECT_EQ(t.itsRealPovorotGradPopup->GetWidth(), c.presetWidth);
    // The columns from the right edge: pop-ups, fields, labels.
    EXPECT_EQ(t.itsPopupLeft, 300 - (GetPaneMarginH(t.GetControlSize()) + c.presetWidth) - 1);
  }
}

// ---- Values

TEST_F(GlobCoordTest, ATileSetsSizeAndPerCentFollowWhicheverIsGiven) {
  XCut* cut = AddCut();
  cut->RealRastX = 50;
  ASSERT_EQ(cut->GetXCutSetWidth(), 200);
  Inspect(cut);
  // The per cent is given: the width shown is 200 x 50 %.
  EXPECT_DOUBLE_EQ(Shown(tab->itsSetWidthText), 100);
  tab->itsRealRastXText->SetValue(true, 60);
  EXPECT_TRUE(tab->ApplyValues(cut));
  EXPECT_EQ(cut->RealRastX, 60);
  EXPECT_DOUBLE_EQ(cut->TilesSetWidth, 120);
  EXPECT_DOUBLE_EQ(Shown(tab->itsSetWidthText), 120);
  EXPECT_EQ(cut->TilesSetWidthType, 0);

  // The width made the given value, then typed: the per cent follows.
  recorder.sent.clear();
  EXPECT_TRUE(tab->DoCommand(kSetWidthGivenCommand));
  EXPECT_EQ(recorder.sent, std::vector<CommandNumber>{kInspectorApply});
  EXPECT_TRUE(Locked(tab->itsRealRastXText));
  EXPECT_TRUE(tab->itsSetWidthText->IsEnabled() && !tab->itsSetWidthText->HasDashedFrame());
  EXPECT_TRUE(tab->ApplyValues(cut));
  EXPECT_EQ(cut->TilesSetWidthType, 1);
  EXPECT_EQ(cut->RealRastX, 60);
  tab->itsSetWidthText->SetValue(true, 300);
  EXPECT_TRUE(tab->ApplyValues(cut));
  EXPECT_EQ(cut->TilesSetWidth, 300);
  EXPECT_DOUBLE_EQ(cut->RealRastX, 150);
  EXPECT_DOUBLE_EQ(Shown(tab->itsRealRastXText), 150);
  EXPECT_FALSE(tab->ApplyValues(cut));

  // A preset of the special pop-up gives the per cent back first (477).
  EXPECT_TRUE(tab->DoCommand(kRastXGivenCommand));
  EXPECT_FALSE(tab->IsWidthGiven());
  EXPECT_TRUE(Locked(tab->itsSetWidthText));
  EXPECT_TRUE(tab->itsRealRastXText->IsEnabled());
  // 475 while the width is given does the same.
  tab->DoCommand(kSetWidthGivenCommand);
  tab->DoCommand(kSetWidthGivenCommand);
  EXPECT_FALSE(tab->IsWidthGiven());
  // The height on its own: 476 and 478.
  tab->DoCommand(kSetHeightGivenCommand);
  EXPECT_TRUE(tab->IsHeightGiven());
  EXPECT_FALSE(tab->IsWidthGiven());
  tab->DoCommand(kRastYGivenCommand);
  EXPECT_FALSE(tab->IsHeightGiven());
}

TEST_F(GlobCoordTest, AGivenWidthOfATileSetWithoutNaturalWidthIsAHundredPerCent) {
  XCut* cut = AddCut(0);
  cut->TilesSetWidthType = 1;
  cut->TilesSetWidth = 80;
  cut->RealRastX = 40;
  ASSERT_EQ(cut->GetXCutSetWidth(), 0);
  Inspect(cut);
  EXPECT_TRUE(tab->ApplyValues(cut));
  EXPECT_EQ(cut->RealRastX, 100);
  EXPECT_EQ(cut->TilesSetWidth, 80);
}

TEST_F(GlobCoordTest, TheRotationReferenceConvertsTheFieldAndKeepsTheStoredAngle) {
  XCut* cut = AddCut();
  cut->TilesRotateType = 1;
  cut->RealPovorotGrad = 10;
  cut->RotationGrad = 30;
  Inspect(cut);
  EXPECT_EQ(Shown(tab->itsRealPovorotGradText), 40);
  EXPECT_EQ(tab->itsTilesRotateTypePopup->GetCurrentCommand(), kTilesRotate1Item);
  // The user chooses 484: the popup checks it before the command comes.
  tab->itsTilesRotateTypePopup->SelectItemByCommand(kTilesRotate0Item);
  recorder.sent.clear();
  EXPECT_TRUE(tab->DoCommand(kTilesRotate0Item));
  EXPECT_EQ(recorder.sent, std::vector<CommandNumber>{kInspectorApply});
  EXPECT_EQ(Shown(tab->itsRealPovorotGradText), 10);
  const double sine = cut->RealPovorotSin;
  EXPECT_TRUE(tab->ApplyValues(cut));
  EXPECT_EQ(cut->TilesRotateType, 0);
  EXPECT_EQ(cut->RealPovorotGrad, 10);
  EXPECT_EQ(cut->RealPovorotSin, sine);
  // Another element answers 1 and sends nothing.
  Inspect(AddCircle());
  recorder.sent.clear();
  EXPECT_TRUE(tab->DoCommand(kTilesRotate1Item));
  EXPECT_TRUE(recorder.sent.empty());
}

TEST_F(GlobCoordTest, TheOwnCentreItemFillsInTheInheritedCentre) {
  XBase* base = AddCircle();
  base->GlobCenterType = 1;
  base->GlobCenterX = 30, base->GlobCenterY = -20;
  auto* curve = Add(layer, new XCurve());
  curve->SetKindCode(kKindCurveCycl);
  curve->itsAncestor = base;
  curve->GlobCenterType = 0;
  curve->GlobCenterX = 5, curve->GlobCenterY = 5;
  Inspect(curve);
  EXPECT_FALSE(tab->itsGlobCenterXText->IsEnabled());
  tab->itsGlobCenterTypePopup->SelectItemByCommand(kGlobCenterOwnItem);
  EXPECT_TRUE(tab->DoCommand(kGlobCenterOwnItem));
  EXPECT_EQ(Shown(tab->itsGlobCenterXText), 30);
  EXPECT_EQ(Shown(tab->itsGlobCenterYText), -20);
  EXPECT_TRUE(tab->itsGlobCenterXText->IsEnabled() && tab->itsGlobCenterYLabel->IsEnabled());
  EXPECT_TRUE(tab->ApplyValues(curve));
  EXPECT_EQ(curve->GlobCenterType, 1);
  EXPECT_EQ(curve->GlobCenterX, 30);
  EXPECT_EQ(curve->GlobCenterY, -20);
  // And back: the inherited centre disables the four.
  tab->itsGlobCenterTypePopup->SelectItemByCommand(kGlobCenterInheritedItem);
  tab->DoCommand(kGlobCenterInheritedItem);
  EXPECT_FALSE(tab->itsGlobCenterXText->IsEnabled() || tab->itsGlobCenterYLabel->IsEnabled());
  curve->itsAncestor = nullptr;
}

TEST_F(GlobCoordTest, AnApplyWithoutEditsWritesNothingAndALockedCutKeepsItsChoices) {
  XCut* cut = AddCut();
  cut->RealRastX = 75, cut->RealRastY = 120;
  cut->TilesSetWidth = 150, cut->TilesSetHeight = 60;  // in step with the per cents
  cut->RealPovorotGrad = 33, cut->RealSkewX = 5, cut->RealSdvY = -7;
  cut->TilesCenterTypeX = 1;
  XBase* circle = AddCircle();
  circle->RealRastX = 80, circle->RealPovorotGrad = 12, circle->GlobCenterType = 1, circle->GlobCenterX = 9;
  for (XElement* e : {static_cast<XElement*>(cut), static_cast<XElement*>(circle)}) {
    SCOPED_TRACE(e->TypeC);
    Inspect(e);
    // The sine is not recomputed either: a wrong one stays.
    e->RealPovorotSin = 0.5;
    EXPECT_FALSE(tab->ApplyValues(e));
    EXPECT_EQ(e->RealPovorotSin, 0.5);
  }
  EXPECT_EQ(cut->TilesCenterTypeX, 1);
  // The edit lock disables every field: the cut's per cents stay the given
  // values, and nothing is written.
  layer->SetLayerEnabled(0);
  Inspect(cut);
  ASSERT_FALSE(tab->itsRealRastXText->IsEnabled());
  EXPECT_FALSE(tab->ApplyValues(cut));
  EXPECT_EQ(cut->TilesSetWidthType, 0);
  EXPECT_EQ(cut->TilesSetHeightType, 0);
}

TEST_F(GlobCoordTest, NonFiniteStoredValuesAreShownAndAppliedWithoutHarm) {
  // As a damaged file may leave them: nothing may trip the sanitizers.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  XCut* cut = AddCut(inf);
  cut->RealRastX = nan, cut->RealRastY = -inf, cut->TilesSetWidth = nan, cut->TilesSetWidthType = 7;
  cut->RealPovorotGrad = inf, cut->RotationGrad = nan, cut->TilesRotateType = 1, cut->TilesCenterTypeX = -3;
  XBase* circle = AddCircle();
  circle->GlobCenterX = nan, circle->RealSkewX = inf, circle->GlobCenterType = 9;
  for (XElement* e : {static_cast<XElement*>(cut), static_cast<XElement*>(circle)}) {
    Inspect(e);
    tab->ApplyValues(e);
    tab->ShowValues(e);
    tab->ApplyValues(e);
  }
  // A stored reference of no item leaves the pop-up as it was (nothing
  // checked yet); the apply then writes 1, as 480 is not checked.
  EXPECT_FALSE(tab->itsTilesCenterTypeXPopup->IsMenuCommandChecked(kTilesCenterX0Item));
  EXPECT_EQ(cut->TilesCenterTypeX, 1);
}

// ---- Commands and the diagram

TEST_F(GlobCoordTest, TheTabsCommandsApplyAndTheDiagramFollowsTheTarget) {
  Inspect(AddCut());
  for (CommandNumber c : {kTilesCenterX0Item, kTilesCenterX1Item, kTilesCenterY0Item, kTilesCenterY1Item}) {
    recorder.sent.clear();
    EXPECT_TRUE(tab->DoCommand(c));
    EXPECT_EQ(recorder.sent, std::vector<CommandNumber>{kInspectorApply}) << c;
  }
  // Another command goes to the inspector unchanged.
  recorder.sent.clear();
  tab->DoCommand(2002);
  EXPECT_EQ(recorder.sent, std::vector<CommandNumber>{2002});
  // The centre references are read from the check marks.
  XCut* cut = dynamic_cast<XCut*>(tab->GetElement());
  tab->itsTilesCenterTypeYPopup->SelectItemByCommand(kTilesCenterY1Item);
  EXPECT_TRUE(tab->ApplyValues(cut));
  EXPECT_EQ(cut->TilesCenterTypeY, 1);
  EXPECT_EQ(cut->TilesCenterTypeX, 0);

  // Parts 1 to 9 by the field that is the target, 0 for anything else;
  // also after a command that did nothing (no element).
  Inspect(nullptr);
  const XLiveText* parts[] = {nullptr,
                              tab->itsRealRastXText,
                              tab->itsRealRastYText,
                              tab->itsRealSkewXText,
                              tab->itsRealSkewYText,
                              tab->itsRealPovorotGradText,
                              tab->itsRealSdvXText,
                              tab->itsRealSdvYText,
                              tab->itsGlobCenterXText,
                              tab->itsGlobCenterYText};
  for (int32_t part : {3, 9, 1, 0, 5, 6, 2, 8, 4, 7}) {
    gCommandTarget = const_cast<XLiveText*>(parts[part]);
    if (part == 0) gCommandTarget = tab->itsSetWidthText;
    tab->DoCommand(kTilesRotate0Item);
    EXPECT_EQ(tab->itsGlobPicture->GetPictureKind(), part);
  }
}

TEST_F(GlobCoordTest, TheSpecialPopupsRelayThroughTheirFieldToTheTab) {
  XCut* cut = AddCut();
  Inspect(cut);
  // The special item: the width becomes the given value, then the apply.
  recorder.sent.clear();
  EXPECT_TRUE(tab->itsRealRastXSpecialPopup->DoCommand(kSetWidthGivenCommand));
  EXPECT_TRUE(tab->IsWidthGiven());
  EXPECT_EQ(recorder.sent, std::vector<CommandNumber>{kInspectorApply});
  // A preset (150 %) first gives the per cent back, then goes into the
  // field, which asks for the apply.
  recorder.sent.clear();
  EXPECT_TRUE(tab->itsRealRastYSpecialPopup->DoCommand(kSetHeightGivenCommand));
  EXPECT_TRUE(tab->itsRealRastYSpecialPopup->DoCommand(6357));
  EXPECT_FALSE(tab->IsHeightGiven());
  EXPECT_TRUE(tab->IsWidthGiven());
  EXPECT_EQ(Shown(tab->itsRealRastYText), 150);
  EXPECT_TRUE(tab->itsRealRastYText->IsEnabled());
  EXPECT_TRUE(Locked(tab->itsSetHeightText));
  ASSERT_GE(recorder.sent.size(), 3u);
  EXPECT_EQ(recorder.sent.back(), kInspectorApply);
}

std::vector<std::pair<inspector::ControlStyle, CPane*>> gStyled;

TEST_F(GlobCoordTest, EveryControlGoesToTheHookOfItsKindInTheOrderOfItsKind) {
  gStyled.clear();
  inspector::SetControlStyleHook(
      [](inspector::ControlStyle s, CPane* p, int32_t) { gStyled.emplace_back(s, p); });
  tab->ApplyControlColors();
  inspector::SetControlStyleHook(nullptr);
  using S = inspector::ControlStyle;
  XTabGlobCoord* t = tab.get();
  const std::vector<std::pair<S, CPane*>> expected = {
      {S::kStaticText, t->itsSetWidthLabel},
      {S::kStaticText, t->itsSetHeightLabel},
      {S::kStaticText, t->itsRealRastXLabel},
      {S::kStaticText, t->itsRealRastYLabel},
      {S::kStaticText, t->itsRealSkewXLabel},
      {S::kStaticText, t->itsRealSkewYLabel},
      {S::kStaticText, t->itsRealPovorotGradLabel},
      {S::kStaticText, t->itsRealSdvXLabel},
      {S::kStaticText, t->itsRealSdvYLabel},
      {S::kStaticText, t->itsGlobCenterTypeLabel},
      {S::kStaticText, t->itsGlobCenterXLabel},
      {S::kStaticText, t->itsGlobCenterYLabel},
      {S::kEditText, t->itsSetWidthText},
      {S::kEditText, t->itsSetHeightText},
      {S::kEditText, t->itsRealRastXText},
      {S::kEditText, t->itsRealRastYText},
      {S::kEditText, t->itsRealSkewXText},
      {S::kEditText, t->itsRealSkewYText},
      {S::kEditText, t->itsRealPovorotGradText},
      {S::kEditText, t->itsRealSdvXText},
      {S::kEditText, t->itsRealSdvYText},
      {S::kEditText, t->itsGlobCenterXText},
      {S::kEditText, t->itsGlobCenterYText},
      {S::kNoTitlePopup, t->itsGlobCenterTypePopup},
      {S::kArrowPopup, t->itsRealRastXPopup},
      {S::kArrowPopup, t->itsRealRastXSpecialPopup},
      {S::kArrowPopup, t->itsRealRastYPopup},
      {S::kArrowPopup, t->itsRealRastYSpecialPopup},
      {S::kArrowPopup, t->itsRealSkewXPopup},
      {S::kArrowPopup, t->itsRealSkewYPopup},
      {S::kArrowPopup, t->itsRealPovorotGradPopup},
      {S::kArrowPopup, t->itsTilesRotateTypePopup},
      {S::kArrowPopup, t->itsTilesCenterTypeXPopup},
      {S::kArrowPopup, t->itsTilesCenterTypeYPopup},
      {S::kWell, t->itsGlobPicture},
  };
  EXPECT_EQ(gStyled, expected);
}

}  // namespace
