// The setka value changer in a real (headless) window: each law type's
// pop-up item, picture and row, and what collecting writes back; the Auto
// increment by the step count and display style; what the changer sends
// (the pre-command before 402 and 7151, nothing for the type already shown);
// the reset state keeping the values; the preferences' decimals at every
// row; the top of a moved changer.
#include <gtest/gtest.h>

#include <vector>

#include "elements/Setka.h"
#include "foundation/Numbers.h"
#include "inspector/SetkaChanger.h"
#include "tests/inspector/LiveFieldFixture.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/CheckBox.h"
#include "widgets/StringText.h"

using namespace live_test;
using namespace setka_changer;

namespace {

constexpr CommandNumber kPre = 431;

class SetkaChangerTest : public LiveFieldTest {
 protected:
  void SetUp() override {
    LiveFieldTest::SetUp();
    SetChangerDecimals(4);
  }
  XSeChanger* Make(bool withAuto = false) {
    auto* c = new XSeChanger(holder->pane, 4, 20, 0, withAuto, 1);
    c->itsPreCommand = kPre;
    return c;
  }
  static XSetkaLaw Law(int32_t type, double c0, double c1, double c2, double c3) {
    XSetkaLaw law;
    law.T = type;
    law.Value = c0;
    law.Value1 = c1;
    law.Value2 = c2;
    law.Value3 = c3;
    law.Value4 = 9;  // stored with the law, never the changer's
    return law;
  }
  static double Shown(XLiveText* f) {
    bool ok = true;
    return f->GetValue(&ok);
  }
};

TEST_F(SetkaChangerTest, EachLawTypeShowsItsItemPictureAndRowAndCollectsUnchanged) {
  struct Case {
    int32_t type;
    CommandNumber item;
    int32_t icon;
    // Shown fields c0, c1, c2, c3 (the row of the law's formula).
    bool c0, c1, c2, c3;
  };
  const Case cases[] = {
      {0, 7000, 14201, true, false, false, false},   {1, 7000, 14201, true, false, true, false},
      {2, 7000, 14201, false, true, true, true},     {3, 7000, 14201, false, true, true, true},
      {4, 7004, 14241, false, true, true, true},     {101, 7101, 14211, true, false, true, false},
      {102, 7000, 14201, false, true, true, true},   {103, 7103, 14221, false, true, true, true},
      {104, 7104, 14231, false, true, true, true},   {7, 7000, 14201, false, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << k.type);
    XSeChanger* c = Make();
    const XSetkaLaw law = Law(k.type, 1.5, 2.25, -3, 0.125);
    c->ShowLaw(&law);
    c->ShowEditable();
    EXPECT_EQ(c->itsPopup->GetCurrentCommand(), k.item);
    EXPECT_EQ(c->GetShownIcon(), k.icon);
    // An unlisted type shows nothing at all.
    EXPECT_EQ(c->IsVisible(), k.type != 7);
    EXPECT_EQ(c->itsC0->IsVisible(), k.c0);
    EXPECT_EQ(c->itsC1->IsVisible(), k.c1);
    EXPECT_EQ(c->itsC2->IsVisible(), k.c2);
    EXPECT_EQ(c->itsC3->IsVisible(), k.c3);
    // Collecting the law it shows changes nothing: the type is written back
    // as it was, the values too, c4 untouched.
    XSetkaLaw collected = law;
    EXPECT_FALSE(c->CollectIntoLaw(&collected));
    EXPECT_EQ(collected.T, k.type);
    EXPECT_EQ(collected.Value, 1.5);
    EXPECT_EQ(collected.Value1, 2.25);
    EXPECT_EQ(collected.Value2, -3);
    EXPECT_EQ(collected.Value3, 0.125);
    // Into a cleared law the changer writes the type and values once.
    XSetkaLaw cleared;
    EXPECT_TRUE(c->CollectIntoLaw(&cleared));
    EXPECT_EQ(cleared.T, k.type);
    EXPECT_EQ(cleared.Value4, 0);
    EXPECT_FALSE(c->CollectIntoLaw(&cleared));
    delete c;
  }
  XSeChanger* c = Make();
  EXPECT_FALSE(c->CollectIntoLaw(nullptr));
  c->ShowLaw(nullptr);
  EXPECT_EQ(c->GetLawType(), 0);
}

TEST_F(SetkaChangerTest, AutoComputesTheConstantFromTheStepCount) {
  enum Style { kPercentStyle, kDegreeStyle, kNeither };
  struct Case {
    Style style;
    int32_t n;
    double c0;  // from 100 / n, 360 / (n + 1), or 0
  };
  const Case cases[] = {
      {kPercentStyle, 4, 25}, {kDegreeStyle, 5, 60}, {kPercentStyle, 0, 7}, {kNeither, 4, 0}, {kDegreeStyle, 4, 72},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "style " << k.style << " n " << k.n);
    XSeChanger* c = Make(true);
    c->SetPercentStyle(k.style == kPercentStyle);
    c->SetDegreesStyle(k.style == kDegreeStyle);
    XSetkaLaw law = Law(0, 7, 0, 0, 0);
    law.Auto = 1;
    c->ShowLaw(&law);
    c->ShowEditable();
    // A computed constant is shown, not edited.
    EXPECT_TRUE(c->itsAutoBox->IsVisible());
    EXPECT_FALSE(c->itsC0->IsEnabled());
    EXPECT_EQ(c->itsC0->GetDrawsEnabled(), 1);
    EXPECT_TRUE(c->itsC0->HasDashedFrame());
    c->SetStepCount(k.n);
    EXPECT_DOUBLE_EQ(Shown(c->itsC0), k.c0);
    delete c;
  }
  // Without the box on, or for another law type, the count changes nothing.
  XSeChanger* c = Make(true);
  c->SetPercentStyle(true);
  XSetkaLaw off = Law(0, 7, 0, 0, 0);
  c->ShowLaw(&off);
  c->ShowEditable();
  c->SetStepCount(4);
  EXPECT_EQ(Shown(c->itsC0), 7);
  EXPECT_TRUE(c->itsC0->IsEnabled());
  EXPECT_FALSE(c->itsC0->HasDashedFrame());
}

TEST_F(SetkaChangerTest, WhatTheChangerSends) {
  XSeChanger* c = Make(true);
  std::vector<CommandNumber>& sent = holder->pane->commands;
  const XSetkaLaw law = Law(0, 1, 0, 0, 0);
  c->ShowLaw(&law);
  c->ShowEditable();
  // The pop-up's items in the menu's order: 7000, 7101, 7103, 7104, 7004.
  int32_t chosen = 0;
  platform.popUpHandler = [&](const host::PopUpRequest&) { return chosen; };
  c->itsPopup->DoClick(IntPoint{}, nullptr);  // the constant again
  EXPECT_TRUE(sent.empty());
  chosen = 4;
  c->itsPopup->DoClick(IntPoint{}, nullptr);  // the sine
  EXPECT_EQ(sent, (std::vector<CommandNumber>{kPre, 402}));
  EXPECT_EQ(c->GetLawType(), 4);
  EXPECT_EQ(c->GetShownIcon(), 14241);
  EXPECT_TRUE(c->itsC3->IsVisible());
  EXPECT_FALSE(c->itsAutoBox->IsVisible());
  // The Auto box's command while the type is not the constant: nothing.
  sent.clear();
  c->DoCommand(kAutoBox);
  EXPECT_TRUE(sent.empty());
  // A type the pop-up does not list, by its command: the pop-up stays.
  c->DoCommand(kLawTypeBase + 2);
  EXPECT_EQ(c->GetLawType(), 2);
  EXPECT_EQ(c->itsPopup->GetCurrentCommand(), kSineItem);
  EXPECT_EQ(sent, (std::vector<CommandNumber>{kPre, 402}));
  // Back to the constant; the Auto box toggled sends the pre-command and
  // the step-count request.
  sent.clear();
  c->DoCommand(kConstantItem);
  sent.clear();
  c->itsAutoBox->SetValue(1);
  c->DoCommand(kAutoBox);
  EXPECT_EQ(sent, (std::vector<CommandNumber>{kPre, kStepCountChanged}));
  EXPECT_TRUE(c->itsC0->HasDashedFrame());
  // A value typed and entered: the pre-command, then 402.
  c->itsAutoBox->SetValue(0);
  c->DoCommand(kAutoBox);
  sent.clear();
  Type(c->itsC0, "2.5");
  Press(c->itsC0, kCharReturn);
  EXPECT_EQ(sent, (std::vector<CommandNumber>{kPre, 402}));
  XSetkaLaw collected = law;
  EXPECT_TRUE(c->CollectIntoLaw(&collected));
  EXPECT_EQ(collected.Value, 2.5);
  EXPECT_FALSE(c->CollectIntoLaw(&collected));
}

TEST_F(SetkaChangerTest, ResetKeepsTheValuesAndRowsTakeThePreferencesDecimals) {
  XSeChanger* c = Make(true);
  const XSetkaLaw law = Law(104, 3, 4, 5, 6);
  c->ShowLaw(&law);
  c->ShowEditable();
  c->Reset();
  EXPECT_TRUE(c->IsVisible());
  EXPECT_EQ(c->GetLawType(), 0);
  EXPECT_EQ(c->itsPopup->GetCurrentCommand(), kConstantItem);
  EXPECT_FALSE(c->itsPopup->IsEnabled());
  EXPECT_TRUE(c->itsC0->IsVisible());
  EXPECT_FALSE(c->itsC0->IsEnabled());
  EXPECT_FALSE(c->itsC3->IsVisible());
  EXPECT_TRUE(c->itsAutoBox->IsVisible());
  EXPECT_FALSE(c->itsAutoBox->IsEnabled());
  EXPECT_EQ(Shown(c->itsC0), 3);
  EXPECT_EQ(Shown(c->itsC3), 6);
  // Every row gives its fields the preferences' decimals of that moment.
  const XSetkaLaw types[] = {Law(0, 1, 0, 0, 0), Law(1, 1, 0, 1, 0), Law(4, 0, 1, 1, 1), Law(3, 0, 1, 1, 1),
                             Law(2, 0, 1, 1, 1)};
  int32_t digits = 1;
  for (const XSetkaLaw& t : types) {
    SCOPED_TRACE(testing::Message() << "type " << t.T);
    SetChangerDecimals(++digits);
    c->ShowLaw(&t);
    c->ShowEditable();
    for (XLiveText* f : {c->itsC0, c->itsC1, c->itsC2, c->itsC3}) {
      if (!f->IsVisible()) continue;
      EXPECT_EQ(f->GetDecimals(), digits);
    }
  }
  // The linked state: the fields disabled, drawn enabled, dashed.
  c->ShowLinked();
  for (XLiveText* f : {c->itsC3, c->itsC1, c->itsC2}) {
    EXPECT_FALSE(f->IsEnabled());
    EXPECT_EQ(f->GetDrawsEnabled(), 1);
    EXPECT_TRUE(f->HasDashedFrame());
  }
  EXPECT_FALSE(c->itsPopup->IsEnabled());
  // Moved to (h, v), its fields line up with v: the top is 7 above.
  c->MoveTo(12, 50, false);
  int32_t h = 0, v = 0;
  c->GetPosition(&h, &v);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(v, 43);
}

}  // namespace
