// Texts in the General tab: the three layouts (rows, the kind pop-ups
// beside them, the locked repeats, the baseline row's field and range, the
// tabbing), the values shown and applied (kind switches convert the stored
// value), the text commands and what they tell the inspector, the cut,
// group and image commands, and the marks the kind pop-ups get as they open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "element_kinds/TextObject.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/ElementKinds.h"
#include "foundation/AppServices.h"
#include "framework/MacMenu.h"
#include "host/Menu.h"
#include "framework/PopupMenu.h"
#include "images/ImageGroup.h"
#include "inspector/ElemDialoging.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabGeneral.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/CheckBox.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/FontWell.h"
#include "widgets/PopupPanes.h"
#include "widgets/IconTextButton.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

using namespace canvas_test;

namespace {

// The inspector: records what the tab sends it.
struct RecordingInspector : CBureaucrat {
  RecordingInspector() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void*) override {
    sent.push_back(command);
    return true;
  }
  std::vector<CommandNumber> sent;
};

class GeneralTextsTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
    tab = std::make_unique<XTabGeneral>(root.get(), &inspector, 260, 400, 0, 0, 0, 0);
    base = Add(layer, new XElement());
    base->SetType(kKindBaseCircle);
    base2 = Add(layer, new XElement());
    base2->SetType(kKindBaseCircle);
  }
  void TearDown() override {
    tab.reset();
    gInspectedKind = kNothingInspectedKind;
    CanvasTest::TearDown();
  }
  XTextObject* AddText() { return Add(layer, new XTextObject()); }
  // A text on a curve on one base, or between two.
  XTextOnCurve* AddOnCurve(bool between) {
    auto* t = Add(layer, new XTextOnCurve());
    t->itsAncestor = base;
    t->itsAncestor2 = between ? base2 : nullptr;
    return t;
  }
  void Inspect(XElement* e) {
    gInspectedKind = e->TypeC;
    tab->SetElement(e);
    tab->ArrangeForElement();
    tab->ShowAllValues(e, doc.get(), -1);
    inspector.sent.clear();
  }
  int32_t Row(CPane* p) const {
    int32_t h = 0, v = 0;
    p->GetPosition(&h, &v);
    for (int32_t r = 0; r < kGeneralRowCount; ++r)
      if (v == tab->itsRowTops[r]) return r + 1;
    return 0;
  }
  int32_t PopupRow(CPane* p) const {
    int32_t h = 0, v = 0;
    p->GetPosition(&h, &v);
    for (int32_t r = 0; r < kGeneralRowCount; ++r)
      if (v == tab->itsRowTops[r] + tab->itsPopupTop && h == tab->itsPopupLeft) return r + 1;
    return 0;
  }
  // The items of the pop-up's menu that are checked.
  static std::vector<int32_t> Checked(XArrowPopupPane* p) {
    std::vector<int32_t> out;
    XMacMenu* m = p->GetMenu()->GetMacMenu();
    for (int32_t i = 1; i <= m->CountItems(); ++i)
      if (m->CommandAt(i) != 0 && p->IsMenuCommandChecked(m->CommandAt(i))) out.push_back(m->CommandAt(i));
    return out;
  }
  // Opens the menu as the pop-up does: the update runs up the chain.
  void Open(XArrowPopupPane* p) { p->UpdateMenu(p->GetMenu()->GetMacMenu(), p); }

  RecordingInspector inspector;
  XGodFather* layer = nullptr;
  XElement* base = nullptr;
  XElement* base2 = nullptr;
  std::unique_ptr<XTabGeneral> tab;
};

TEST_F(GeneralTextsTest, EachLayoutShowsItsRowsAndTheKindPopupsOfTheStoredKinds) {
  struct Case {
    const char* what;
    int32_t kind;  // 0 text, 1 on one base, 2 between two bases
    int32_t trackingType, spacingType, sizeType;
  };
  const Case cases[] = {
      {"text, relative", 0, 0, 0, 0}, {"text, absolute", 0, 1, 1, 0},  {"one base", 1, 0, 0, 0},
      {"one base, absolute", 1, 1, 1, 1}, {"two bases, points", 2, 1, 0, 0}, {"two bases, per cent", 2, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XTextCommon* t = c.kind == 0 ? static_cast<XTextCommon*>(AddText()) : AddOnCurve(c.kind == 2);
    t->TextCharTrackingUnitsType = c.trackingType;
    t->TextLineSpacing_UnitsType = c.spacingType;
    if (c.kind != 0) static_cast<XTextOnCurve*>(t)->TextFontSizeType = c.sizeType;
    Inspect(t);
    EXPECT_TRUE(tab->itsTextStringField->IsVisible());
    EXPECT_EQ(Row(tab->itsCharRotationText), 2);
    EXPECT_EQ(Row(tab->itsTrackingText), 3);
    // Tracking: popup 4 for an absolute tracking, 5 for a relative one.
    EXPECT_EQ(tab->itsTextUnitsPopup4->IsVisible(), c.trackingType != 0);
    EXPECT_EQ(tab->itsTextUnitsPopup5->IsVisible(), c.trackingType == 0);
    EXPECT_EQ(PopupRow(c.trackingType != 0 ? tab->itsTextUnitsPopup4 : tab->itsTextUnitsPopup5), 3);
    const bool abs = c.spacingType != 0;
    if (c.kind == 0) {
      EXPECT_EQ(Row(tab->itsLineSpacingText), 4);
      EXPECT_EQ(tab->itsLineSpacingPopup->IsVisible(), abs);
      EXPECT_EQ(tab->itsTextUnitsPopup1->IsVisible(), !abs);
      EXPECT_EQ(PopupRow(abs ? static_cast<CPane*>(tab->itsLineSpacingPopup) : tab->itsTextUnitsPopup1), 4);
      EXPECT_FALSE(tab->itsTextUnitsPopup2->IsVisible() || tab->itsTextUnitsPopup3->IsVisible());
      EXPECT_EQ(Row(tab->itsRotationGradText), 5);
      EXPECT_EQ(Row(tab->itsCenterXText), 6);
      EXPECT_EQ(Row(tab->itsCenterYText), 7);
      EXPECT_TRUE(tab->itsFontSizePopup->IsVisible());
      for (CPane* p : std::initializer_list<CPane*>{tab->itsTextRepeatsText, tab->itsStartTText,
                                                    tab->itsTextForwardButton, tab->itsTextReversedButton,
                                                    tab->itsSdvYText, tab->itsRatioText})
        EXPECT_FALSE(p->IsVisible());
      continue;
    }
    // A text on a curve: the baseline row, spacing, repeats and start; no
    // rotation or centre rows; the direction buttons.
    EXPECT_EQ(Row(tab->itsLineSpacingText), 5);
    EXPECT_EQ(tab->itsTextUnitsPopup2->IsVisible(), abs);
    EXPECT_EQ(tab->itsTextUnitsPopup3->IsVisible(), !abs);
    EXPECT_EQ(PopupRow(abs ? tab->itsTextUnitsPopup2 : tab->itsTextUnitsPopup3), 5);
    EXPECT_FALSE(tab->itsLineSpacingPopup->IsVisible() || tab->itsTextUnitsPopup1->IsVisible());
    EXPECT_EQ(Row(tab->itsTextRepeatsText), 6);
    EXPECT_EQ(Row(tab->itsStartTText), 7);
    EXPECT_TRUE(tab->itsStartTText->IsVisible());
    EXPECT_TRUE(tab->itsTextForwardButton->IsVisible() && tab->itsTextReversedButton->IsVisible());
    for (CPane* p : std::initializer_list<CPane*>{tab->itsRotationGradText, tab->itsCenterXText,
                                                  tab->itsCenterYText, tab->itsBaselineText, tab->itsFontSizePopup})
      EXPECT_FALSE(p->IsVisible());
    if (c.kind == 1) {
      EXPECT_EQ(Row(tab->itsSdvYText), 4);
      EXPECT_TRUE(tab->itsSdvYText->IsVisible());
      EXPECT_FALSE(tab->itsRatioText->IsVisible());
      EXPECT_EQ(tab->itsSdvYText->GetMinimum(), -16384);
      EXPECT_EQ(tab->itsSdvYText->GetMaximum(), 16384);
      EXPECT_TRUE(tab->itsTextUnitsPopup6->IsVisible());
    } else {
      EXPECT_EQ(Row(tab->itsRatioText), 4);
      EXPECT_FALSE(tab->itsSdvYText->IsVisible());
      EXPECT_EQ(tab->itsRatioText->GetMinimum(), -10000);
      EXPECT_EQ(tab->itsRatioText->GetMaximum(), 10000);
      const bool percent = c.sizeType == 1;
      EXPECT_EQ(tab->itsRatioPopup3->IsVisible(), percent);
      EXPECT_EQ(tab->itsRatioPopup2->IsVisible(), !percent);
      EXPECT_FALSE(tab->itsRatioPopup->IsVisible());
      EXPECT_EQ(tab->itsFontSizeScalePopup->IsVisible(), percent);
      EXPECT_EQ(tab->itsFontSizePopup2->IsVisible(), !percent);
    }
  }
}

TEST_F(GeneralTextsTest, TheRepeatsFieldIsDashedWhetherOrNotItIsEditable) {
  for (int32_t automatic : {1, 0}) {
    SCOPED_TRACE(automatic);
    XTextOnCurve* t = AddOnCurve(false);
    t->TextRepeats_Auto = automatic;
    Inspect(t);
    EXPECT_EQ(tab->itsTextRepeatsText->IsEnabled(), automatic == 0);
    EXPECT_TRUE(tab->itsTextRepeatsText->HasDashedFrame());
  }
}

TEST_F(GeneralTextsTest, KeyboardTabbingOnATextRunsDownItsRows) {
  Inspect(AddText());
  CPtrArray<CView>* views = tab->GetSubviews();
  const CPane* order[] = {tab->itsTextStringField, tab->itsFontSizeText,     tab->itsCharRotationText,
                          tab->itsTrackingText,    tab->itsLineSpacingText,  tab->itsRotationGradText,
                          tab->itsCenterXText,     tab->itsCenterYText};
  for (size_t i = 1; i < std::size(order); ++i)
    EXPECT_LT(views->GetIndexOf(order[i - 1]), views->GetIndexOf(order[i])) << i;
}

TEST_F(GeneralTextsTest, NoTwoShownControlsOfATextLayoutOverlap) {
  // The text block must stay clickable: a string field under another row
  // takes no typing. Every shown control of the tab, with the font button
  // inside its well, lies apart from every other, on the rows the window
  // shows.
  for (int32_t kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    XTextCommon* t = kind == 0 ? static_cast<XTextCommon*>(AddText()) : AddOnCurve(kind == 2);
    Inspect(t);
    struct Shown {
      CPane* pane;
      int32_t left, top, right, bottom;
    };
    std::vector<Shown> shown;
    CPtrArray<CView>* views = tab->GetSubviews();
    for (int32_t i = 1; i <= views->GetCount(); ++i) {
      auto* p = dynamic_cast<CPane*>(views->GetItem(i));
      if (p == nullptr || !p->IsVisible()) continue;
      int32_t h = 0, v = 0;
      p->GetPosition(&h, &v);
      shown.push_back({p, h, v, h + p->GetWidth(), v + p->GetHeight()});
    }
    int32_t wellH = 0, wellV = 0, buttonH = 0, buttonV = 0;
    tab->itsFontWell->GetPosition(&wellH, &wellV);
    tab->itsFontButton->GetPosition(&buttonH, &buttonV);
    EXPECT_LE(buttonH + tab->itsFontButton->GetWidth(), tab->itsFontWell->GetWidth());
    EXPECT_LE(buttonV + tab->itsFontButton->GetHeight(), tab->itsFontWell->GetHeight());
    for (CPane* p : std::initializer_list<CPane*>{tab->itsFontWell, tab->itsTextStringField,
                                                              tab->itsTextStringLabel, tab->itsTextStringButton,
                                                              tab->itsAlignLeftButton, tab->itsAlignRightButton})
      EXPECT_TRUE(p->IsVisible()) << p->GetClassInfo()->name;
    for (size_t a = 0; a < shown.size(); ++a) {
      EXPECT_LE(shown[a].bottom, tab->itsRowTops[7]) << shown[a].pane->GetClassInfo()->name;
      for (size_t b = a + 1; b < shown.size(); ++b) {
        const bool apart = shown[a].right <= shown[b].left || shown[b].right <= shown[a].left ||
                           shown[a].bottom <= shown[b].top || shown[b].bottom <= shown[a].top;
        EXPECT_TRUE(apart) << shown[a].pane->GetClassInfo()->name << " " << shown[a].left << "," << shown[a].top
                           << " over " << shown[b].pane->GetClassInfo()->name << " " << shown[b].left << ","
                           << shown[b].top;
      }
    }
  }
}

TEST_F(GeneralTextsTest, TheStringFieldTakesATypedString) {
  // The field checks its entry as it loses the keyboard; a string of a
  // few hundred characters must pass.
  Inspect(AddOnCurve(false));
  xCFStringHandler typed;
  typed.SetCFString(host::UnicodeString::FromUTF8(std::string(300, 'W')));
  tab->itsTextStringField->SetText(&typed);
  EXPECT_TRUE(tab->itsTextStringField->ValidateEntry());
}

TEST_F(GeneralTextsTest, ASwitchedKindConvertsTheStoredValueNotTheTypedOne) {
  // A text's spacing from per cent to absolute: 120 % of 10 points.
  XTextObject* t = AddText();
  t->TextFontSize = 10;
  t->TextLineSpacing_UnitsType = 0;
  t->TextLineSpacingEm = 120;
  t->TextLineSpacing = 3;
  Inspect(t);
  tab->itsLineSpacingText->SetValue(true, 999);
  tab->itsTextUnitsPopup1->UncheckAllItems();
  tab->itsTextUnitsPopup1->CheckMenuCommand(6570);
  EXPECT_TRUE(tab->ApplyTextValues(t));
  EXPECT_EQ(t->TextLineSpacing_UnitsType, 1);
  EXPECT_DOUBLE_EQ(t->TextLineSpacing, 12);
  EXPECT_DOUBLE_EQ(t->TextLineSpacingEm, 120);

  // Between two bases the size kind's switch keeps both sizes and sets the
  // baseline kind 6.
  XTextOnCurve* c = AddOnCurve(true);
  c->TextFontSizeType = 0;
  c->TextFontSize = 18;
  c->TextFontSizeScale = 40;
  c->TextBaselineOffset_Type = 2;
  Inspect(c);
  tab->itsFontSizeText->SetValue(true, 77);
  tab->DoCommand(6531);
  EXPECT_EQ(c->TextFontSizeType, 1);
  EXPECT_DOUBLE_EQ(c->TextFontSize, 18);
  EXPECT_DOUBLE_EQ(c->TextFontSizeScale, 40);
  EXPECT_EQ(c->TextBaselineOffset_Type, 6);
  EXPECT_EQ(inspector.sent, std::vector<CommandNumber>{1078});
}

TEST_F(GeneralTextsTest, OnOneBaseTheSizeIsInPointsWhateverTheKindPopupSays) {
  // A per-cent scale is never written as a point size: on one base the
  // per-cent item is disabled, and chosen all the same it changes nothing.
  XTextOnCurve* c = AddOnCurve(false);
  c->TextFontSizeType = 0;
  c->TextFontSize = 18;
  c->TextFontSizeScale = 40;
  Inspect(c);
  XMacMenu* menu = tab->itsFontSizePopup2->GetMenu()->GetMacMenu();
  ASSERT_NE(menu->GetNSMenuItemOfCommand(6531), nullptr);
  EXPECT_FALSE(menu->GetNSMenuItemOfCommand(6531)->IsEnabled());
  tab->DoCommand(6531);
  EXPECT_DOUBLE_EQ(c->TextFontSize, 18);
  EXPECT_DOUBLE_EQ(c->TextFontSizeScale, 40);
  EXPECT_EQ(c->TextFontSizeType, 0);
  // The typed size is taken as points.
  tab->itsFontSizeText->SetValue(true, 20);
  tab->ApplyTextValues(c);
  EXPECT_DOUBLE_EQ(c->TextFontSize, 20);
}

TEST_F(GeneralTextsTest, KindsRotationRepeatsAndAlignmentAreShownAndStoredBack) {
  XTextOnCurve* c = AddOnCurve(false);
  c->TextBaselineOffset_Type = 7;
  c->TextFontRotationType = 1;  // no directive: the characters keep their own
  c->TextRepeats_Auto = 2;
  c->TextHorAlignment = 5;
  Inspect(c);
  for (XArrowPopupPane* p : {tab->itsTextUnitsPopup6, static_cast<XArrowPopupPane*>(tab->itsRatioPopup2),
                             static_cast<XArrowPopupPane*>(tab->itsRatioPopup3)})
    EXPECT_EQ(p->GetCurrentCommand(), 6677);
  EXPECT_TRUE(tab->itsCharRotationPopup->FindMenuCommand(6681));
  EXPECT_TRUE(tab->itsCharRotationPopup->IsMenuCommandChecked(6680));
  EXPECT_EQ(tab->itsTextRepeatsPopup->GetCurrentCommand(), 1082);
  // Alignment 5 leaves the buttons as they were (all off from the start).
  const int32_t before[] = {tab->itsAlignLeftButton->GetValue(), tab->itsAlignCenterButton->GetValue(),
                            tab->itsAlignRightButton->GetValue()};
  EXPECT_EQ(before[0] + before[1] + before[2], 0);
  tab->ApplyTextValues(c);
  EXPECT_EQ(c->TextFontRotationType, 0);
  EXPECT_EQ(c->TextRepeats_Auto, 1);
  EXPECT_EQ(c->TextBaselineOffset_Type, 7);
  EXPECT_EQ(c->TextHorAlignment, 0);
  tab->itsAlignRightButton->SetValue(1);
  tab->ApplyTextValues(c);
  EXPECT_EQ(c->TextHorAlignment, 2);
  // A text object has no rotation type items.
  Inspect(AddText());
  EXPECT_FALSE(tab->itsCharRotationPopup->FindMenuCommand(6680));
}

TEST_F(GeneralTextsTest, TextCommandsTellTheInspectorWhatChanged) {
  XTextObject* t = AddText();
  Inspect(t);
  // Unchanged values: the ended size edit still applies, the live one
  // sends nothing.
  tab->DoCommand(1090);
  EXPECT_EQ(inspector.sent, std::vector<CommandNumber>{402});
  inspector.sent.clear();
  tab->DoCommand(1091);
  EXPECT_TRUE(inspector.sent.empty());
  tab->itsFontSizeText->SetValue(true, 30);
  tab->DoCommand(1091);
  EXPECT_EQ(inspector.sent, std::vector<CommandNumber>{1077});
  EXPECT_DOUBLE_EQ(t->TextFontSize, 30);
  // A tracking preset: the field takes it, the text setting changed.
  inspector.sent.clear();
  tab->DoCommand(6613);
  EXPECT_DOUBLE_EQ(tab->itsTrackingText->GetValue(nullptr), -25);
  EXPECT_DOUBLE_EQ(t->TextCharTrackingEm, -25);
  EXPECT_EQ(inspector.sent, std::vector<CommandNumber>{1078});
  // The alignment buttons are a radio group.
  tab->itsAlignCenterButton->SetValue(1);
  tab->DoCommand(1074);
  EXPECT_EQ(tab->itsAlignLeftButton->GetValue() + tab->itsAlignRightButton->GetValue(), 0);
}

TEST_F(GeneralTextsTest, AFontOfTheSameNameButAnotherSizeGoesToTheSizeField) {
  XTextObject* t = AddText();
  if (t->itsFontName == nullptr) t->itsFontName = new xCFStringHandler();
  // The text takes the name and size of the font the well holds once it is
  // shown (the system's font where the name is not known).
  xCFStringHandler name;
  double size = 0;
  for (int32_t i = 0; i < 2; ++i) {
    Inspect(t);
    const host::Font& font = tab->itsFontWell->GetFont();
    GetFontNameAndSize(&font, &name, &size);
    t->itsFontName->Assign(&name);
    t->TextFontSize = size;
  }
  Inspect(t);
  ASSERT_GT(size, 0);
  tab->DoCommand(1071);
  EXPECT_TRUE(inspector.sent.empty());  // nothing changed
  t->TextFontSize = size + 5;
  tab->DoCommand(1071);
  EXPECT_DOUBLE_EQ(tab->itsFontSizeText->GetValue(nullptr), size);
  EXPECT_DOUBLE_EQ(t->TextFontSize, size);
  EXPECT_EQ(inspector.sent, std::vector<CommandNumber>{1076});
  EXPECT_TRUE(tab->itsFontButton->IsTextEqual(&name));

  // A font the system does not know, nor the last layout found: the button
  // says so.
  t->itsFontName->Clear();
  t->itsFontName->AppendCString("No Such Font Anywhere 7");
  t->FontFound = 0;
  Inspect(t);
  EXPECT_EQ(tab->itsFontButton->GetHighlightState(), kHighlightDefault);
  xCFStringHandler missing;
  missing.SetResString(2403, 149);
  ASSERT_NE(tab->itsFontButton->GetHelpText(), nullptr);
  EXPECT_TRUE(tab->itsFontButton->GetHelpText()->IsEqualTo(&missing));
}

TEST_F(GeneralTextsTest, TheKindPopupsAreMarkedFromTheTextAsTheyOpen) {
  XTextObject* t = AddText();
  t->TextLineSpacingEm = 120;
  t->TextLineSpacing_UnitsType = 0;
  t->TextCharTrackingUnitsType = 0;
  t->TextCharTrackingEm = -25;
  t->TextCharTracking = 0;
  Inspect(t);
  Open(tab->itsTextUnitsPopup1);
  EXPECT_EQ(Checked(tab->itsTextUnitsPopup1), (std::vector<int32_t>{6567, 6571}));
  Open(tab->itsTextUnitsPopup5);
  EXPECT_EQ(Checked(tab->itsTextUnitsPopup5), (std::vector<int32_t>{6601, 6613}));
  Open(tab->itsTextUnitsPopup4);
  EXPECT_EQ(Checked(tab->itsTextUnitsPopup4), (std::vector<int32_t>{6601, 6620}));
  t->TextCharTrackingEm = 0;
  Open(tab->itsTextUnitsPopup5);
  EXPECT_EQ(Checked(tab->itsTextUnitsPopup5), (std::vector<int32_t>{6601, 6620}));

  // No preset of 7 and an option of 2: only the kind item.
  XTextOnCurve* c = AddOnCurve(false);
  c->TextLineSpacing = 7;
  c->TextLineSpacing_UnitsType = 1;
  c->TextLineSpacing_Option = 2;
  c->TextFontRotationType = 1;
  Inspect(c);
  Open(tab->itsTextUnitsPopup2);
  EXPECT_EQ(Checked(tab->itsTextUnitsPopup2), std::vector<int32_t>{6570});
  Open(tab->itsRatioPopup3);
  EXPECT_EQ(Checked(tab->itsRatioPopup3), std::vector<int32_t>{6676});

  // The rotation items come once, and go with their separator.
  XMacMenu* menu = tab->itsCharRotationPopup->GetMenu()->GetMacMenu();
  Open(tab->itsCharRotationPopup);
  const int32_t withItems = menu->CountItems();
  Open(tab->itsCharRotationPopup);
  EXPECT_EQ(menu->CountItems(), withItems);
  EXPECT_TRUE(tab->itsCharRotationPopup->IsMenuCommandChecked(6680));  // no directive
  c->itsDirective = base2;
  Open(tab->itsCharRotationPopup);
  EXPECT_TRUE(tab->itsCharRotationPopup->IsMenuCommandChecked(6681));
  Inspect(t);
  Open(tab->itsCharRotationPopup);
  EXPECT_EQ(menu->CountItems(), withItems - 3);
  EXPECT_EQ(menu->IndexOfCommand(6680), 0);
  c->itsDirective = nullptr;
}

TEST_F(GeneralTextsTest, TheThirdFramesTileActionMovesTheVerticalButtons) {
  auto* cut = Add(layer, new XCut());
  cut->SetKindCode(kKindCutFrame3);
  cut->TilesActionTile = 1;
  Inspect(cut);
  int32_t h1 = 0, v1 = 0, h2 = 0, v2 = 0;
  tab->DoCommand(472);
  tab->itsVerticalTilesDirButton->GetPosition(&h1, &v1);
  tab->itsVerticalTilesDirButton2->GetPosition(&h2, &v2);
  EXPECT_EQ(h1, tab->itsModeButtonLeft);
  EXPECT_EQ(h2, tab->itsModeButtonLeft2);
  EXPECT_EQ(v1, tab->itsRowTops[5] + tab->itsIconButtonTop);
  EXPECT_EQ(v2, v1);
  EXPECT_FALSE(tab->itsHorizontalTilesText->IsVisible());
  EXPECT_EQ(inspector.sent, std::vector<CommandNumber>{402});
  // Off: the vertical pair in row 7, their columns swapped.
  cut->TilesActionTile = 0;
  tab->DoCommand(472);
  tab->itsVerticalTilesDirButton->GetPosition(&h1, &v1);
  tab->itsVerticalTilesDirButton2->GetPosition(&h2, &v2);
  EXPECT_EQ(h1, tab->itsModeButtonLeft2);
  EXPECT_EQ(h2, tab->itsModeButtonLeft);
  EXPECT_EQ(v1, tab->itsRowTops[6] + tab->itsIconButtonTop);
  EXPECT_TRUE(tab->itsHorizontalTilesText->IsVisible());
}

TEST_F(GeneralTextsTest, TheGroupsSameStrokeBoxLocksTheColourBoxAndTheInspectorAlwaysHears) {
  auto* g = Add(layer, new XGroupObject());
  Inspect(g);
  tab->itsGroupSameStroke1Check->SetValue(1);
  tab->DoCommand(40102);
  EXPECT_FALSE(tab->itsGroupSameStrokeColorCheck->IsEnabled());
  EXPECT_EQ(tab->itsGroupSameStrokeColorCheck->GetValue(), 1);
  tab->itsGroupSameStroke1Check->SetValue(0);
  g->GroupHasSameStrokeColor = 0;
  tab->DoCommand(40102);
  EXPECT_TRUE(tab->itsGroupSameStrokeColorCheck->IsEnabled());
  EXPECT_EQ(tab->itsGroupSameStrokeColorCheck->GetValue(), 0);
  EXPECT_EQ(inspector.sent, (std::vector<CommandNumber>{40101, 40101}));
}

TEST_F(GeneralTextsTest, TheContrastSwitchesAndTheAutoFillPairsOfAnImage) {
  auto* group = Add(layer, new XImageGroup());
  group->AutoContrast = 0;
  group->Contrast = 30;
  Inspect(group);
  // Manual already: 458 does nothing, 460 applies.
  tab->DoCommand(458);
  EXPECT_TRUE(inspector.sent.empty());
  tab->DoCommand(460);
  EXPECT_EQ(inspector.sent, std::vector<CommandNumber>{402});
  inspector.sent.clear();
  tab->itsContrastText->SetValue(true, 5);
  tab->DoCommand(459);
  EXPECT_EQ(tab->itsContrastPopup->itsAutomatic, 1);
  EXPECT_FALSE(tab->itsContrastText->IsVisible());
  EXPECT_TRUE(tab->itsContrastAutoText->IsVisible());
  EXPECT_DOUBLE_EQ(tab->itsContrastText->GetValue(nullptr), 30);
  EXPECT_EQ(inspector.sent, std::vector<CommandNumber>{402});
  group->AutoContrast = 1;
  tab->DoCommand(458);
  EXPECT_EQ(tab->itsContrastPopup->itsAutomatic, 0);
  EXPECT_TRUE(tab->itsContrastText->IsVisible());

  // The chosen item of a pair, the other pair and the free items as they
  // were.
  XNoTitlePopupPane* fill = tab->itsAutoFillPopup;
  fill->UncheckAllItems();
  for (int32_t c : {40203, 40206, 40205}) fill->CheckMenuCommand(c);
  tab->DoCommand(40202);
  EXPECT_TRUE(fill->IsMenuCommandChecked(40202));
  EXPECT_FALSE(fill->IsMenuCommandChecked(40203));
  EXPECT_TRUE(fill->IsMenuCommandChecked(40206));
  EXPECT_FALSE(fill->IsMenuCommandChecked(40207));
  EXPECT_FALSE(fill->IsMenuCommandChecked(40204));
  EXPECT_TRUE(fill->IsMenuCommandChecked(40205));
}

}  // namespace
