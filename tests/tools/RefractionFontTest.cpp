// The refraction-font window between the General tab and the inspector:
// how many panes it shows for an element, what reaches the inspector and
// when, what an apply writes into the element's stripes, the controls each
// override kind enables, and how the list stacks, selects and reorders its
// panes.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/SwatchWidgets.h"
#include "document/AppSettings.h"
#include "element_kinds/RefractionFont.h"
#include "foundation/Numbers.h"
#include "foundation/OfferedItems.h"
#include "framework/DragEntries.h"
#include "framework/Window.h"
#include "inspector/LiveText.h"
#include "inspector/ToolWindowLinks.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/tools/ToneCurveTestSupport.h"
#include "tools/RefractionFontCommands.h"
#include "tools/RefractionFontDirector.h"
#include "tools/RefractionFontList.h"
#include "tools/RefractionFontPane.h"
#include "widgets/Appearance.h"
#include "widgets/CheckBox.h"
#include "widgets/ColorWell.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/ValuePopups.h"

using namespace refraction_font;

namespace {

// Takes the place of the inspector by handing out its own recorder from GetInspector. Commands
// that the director and its panes send there are only listed in `got` and counted, so nothing is
// applied to an element by itself. A test that wants the element written calls ApplyStripes on the
// director, which is the step the inspector would take on kCmdApplyStripes.
class RecordingDirector : public XRefractionFontDirector {
 public:
  explicit RecordingDirector(CBureaucrat* supervisor) : XRefractionFontDirector(supervisor) {}
  CBureaucrat* GetInspector() override { return &inspector; }
  CommandRecorder inspector;
};

// Gives a test a live director with its window and the first pane already built, and a way to make
// elements with known stripes. Panes and stripes are numbered from 1 here, as GetItem and
// GetStripe number them.
class RefractionFontTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
    InstallAppearanceModule();
    InstallViewBridge();
    InstallWindowBridge();
    // Made last, after the screens and both bridges are in place. The window and one pane exist
    // from here on: the size-limit test reads both without showing an element first.
    director = new RecordingDirector(app.get());
  }
  void TearDown() override {
    // A test may end with a pane's field still the command target. Cleared before the window
    // closes, so the global does not keep pointing into it.
    gCommandTarget = nullptr;
    // Closed while the application and both bridges are still there; the base class tears down
    // next and the bridges go last, the reverse of the set-up.
    director->Close(true, true);
    AppTest::TearDown();
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
  }
  // A font whose stripes have these angles (heights 1, 2, 3 ...).
  static std::unique_ptr<XRefractionFontObject> Font(std::initializer_list<double> angles) {
    auto font = std::make_unique<XRefractionFontObject>();
    // Drops whatever stripes a new object brings along, so the count is exactly the number of
    // angles given. Font({}) has none.
    font->itsStripes->DeleteAll();
    double height = 1;
    for (double angle : angles) {
      auto* stripe = new XRefractionFontStripe();
      stripe->Angle = angle;
      // Half the outer angle, so a mix-up of the two sides shows: angle 10 gives 10 outside and 5
      // inside.
      stripe->Angle_In = angle / 2;
      stripe->StripeHeight = height++;
      font->itsStripes->Append(stripe);
    }
    return font;
  }
  int32_t Panes() const { return director->GetStripePanes()->GetCount(); }
  XRefractionFontPane* Pane(int32_t n) const { return director->GetStripePanes()->GetItem(n); }
  static double Value(XLiveText* field) {
    // The flag is not looked at; a caller gets only the number.
    bool ok = true;
    return field->GetValue(&ok);
  }
  RecordingDirector* director = nullptr;
};

TEST_F(RefractionFontTest, ThePaneCountAndRemoveButtonsFollowTheElement) {
  // The cases run in this order on one director, so the list has to grow from one pane to three
  // and shrink back again, not just build itself afresh.
  struct Case {
    const char* what;
    int32_t stripes;  // -1: no element
    int32_t panes;
    bool removeButtons;
  } cases[] = {
      {"no element", -1, 1, false},
      {"one stripe", 1, 1, false},
      {"two stripes", 2, 2, true},
      {"three stripes", 3, 3, true},
      {"back to one", 1, 1, false},
      {"no element again", -1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lives for one pass only, while the panes stay up until the next showing.
    std::unique_ptr<XRefractionFontObject> font;
    if (c.stripes >= 0) {
      font = Font({});
      for (int32_t i = 0; i < c.stripes; ++i) font->itsStripes->Append(new XRefractionFontStripe());
    }
    // With no element this passes null, which must still leave one pane, disabled and without a
    // remove button.
    director->ShowStripes(font.get());
    ASSERT_EQ(Panes(), c.panes);
    for (int32_t i = 1; i <= Panes(); ++i) {
      EXPECT_EQ(Pane(i)->GetRemoveButton()->IsVisible(), c.removeButtons) << "pane " << i;
      EXPECT_EQ(Pane(i)->IsEnabled(), c.stripes >= 0);
    }
  }
  // An empty pane: zeros, the percent pairs, no paint names.
  director->ClearStripes();
  XRefractionFontPane* p = Pane(1);
  EXPECT_EQ(Value(p->GetHeightField()), 0);
  EXPECT_EQ(Value(p->GetOuter().angleField), 0);
  // The percentage and width fields share a place and only one of them shows; an empty pane shows
  // the percentage.
  EXPECT_TRUE(p->GetOuter().percentField->IsVisible());
  EXPECT_FALSE(p->GetOuter().widthField->IsVisible());
  EXPECT_TRUE(p->GetInner().percentField->IsVisible());
  EXPECT_FALSE(p->GetOuter().paintName->IsVisible());
  EXPECT_TRUE(p->GetOuter().paintPlaceholder->IsVisible());
  EXPECT_FALSE(p->GetOuter().angleField->IsEnabled());
  // Covers all the showings above and the clearing: filling the panes must not send an apply back
  // to the inspector.
  EXPECT_TRUE(director->inspector.got.empty());
}

TEST_F(RefractionFontTest, TheWindowIsOnePaneWideAndAtLeastOnePanePlus24High) {
  int32_t limits[4] = {};
  director->GetWindow()->GetSizeLimits(limits);
  EXPECT_GT(director->GetPaneWidth(), 10);
  // The limits come as least height, least width, greatest height, greatest width. Both widths
  // equal the pane width, so the window changes in height only.
  EXPECT_EQ(limits[0], Pane(1)->GetFullHeight() + 24);
  EXPECT_EQ(limits[1], director->GetPaneWidth());
  EXPECT_EQ(limits[3], director->GetPaneWidth());
  EXPECT_EQ(limits[2], -1);
  EXPECT_EQ(Pane(1)->GetWidth(), director->GetPaneWidth());
  // The link is one of the director's base classes, so the cast gives the address of that part,
  // and the comparison is between like pointers. The director is registered as the link without
  // any call from the test.
  EXPECT_EQ(inspector::GetRefractionFontLink(), static_cast<inspector::RefractionFontLink*>(director));
}

TEST_F(RefractionFontTest, RemovingPanesDownToOneHidesTheLastRemoveButton) {
  auto font = Font({10, 20, 30});
  director->ShowStripes(font.get());
  // Kept now, because after the command Pane(3) no longer exists in the list, though the object
  // itself must still be readable.
  XRefractionFontPane* third = Pane(3);
  third->DoCommand(kCmdRemoveStripe);
  // Out of the list and off the screen at once; deleted after the event.
  EXPECT_EQ(Panes(), 2);
  EXPECT_FALSE(third->IsVisible());
  // The removed pane is parked, not deleted, because its own DoCommand is still running when it
  // leaves the list.
  EXPECT_EQ(director->CountRemovedPanes(), 1);
  EXPECT_TRUE(Pane(1)->GetRemoveButton()->IsVisible());
  Pane(1)->DoCommand(kCmdRemoveStripe);
  ASSERT_EQ(Panes(), 1);
  EXPECT_FALSE(Pane(1)->GetRemoveButton()->IsVisible());
  // One apply is sent for each removal. The recorder does not carry them out, so the element still
  // has its three stripes until ApplyStripes is called below.
  EXPECT_EQ(director->inspector.Count(kCmdApplyStripes), 2);
  // `third` and the former first pane are gone after this call and must not be used again.
  director->DeleteRemovedPanes();
  EXPECT_EQ(director->CountRemovedPanes(), 0);
  // The apply follows the pane order: the second stripe is left.
  ASSERT_TRUE(director->ApplyStripes(font.get()));
  ASSERT_EQ(font->itsStripes->GetCount(), 1);
  EXPECT_EQ(font->GetStripe(1)->Angle, 20);
  EXPECT_EQ(font->GetStripe(1)->StripeHeight, 2);
}

// The new pane takes the values of the pane whose button was pressed, with both angles negated and
// the height kept: 10 and 5 become -10 and -5, and the height stays 1. It goes in directly after
// that pane, pushing the panes for 20 and 30 to places 3 and 4.
TEST_F(RefractionFontTest, AddingAfterAPaneInsertsTheMirroredStripeThere) {
  auto font = Font({10, 20, 30});
  director->ShowStripes(font.get());
  XRefractionFontPane* first = Pane(1);
  first->DoCommand(kCmdAddStripe);
  ASSERT_EQ(Panes(), 4);
  EXPECT_EQ(Pane(1), first);
  EXPECT_EQ(Value(Pane(2)->GetOuter().angleField), -10);
  EXPECT_EQ(Value(Pane(2)->GetInner().angleField), -5);
  EXPECT_EQ(Value(Pane(2)->GetHeightField()), 1);
  EXPECT_TRUE(Pane(2)->GetRemoveButton()->IsVisible());
  EXPECT_EQ(director->inspector.Count(kCmdApplyStripes), 1);
  // The inspector's apply: one stripe more, in pane order.
  EXPECT_TRUE(director->ApplyStripes(font.get()));
  ASSERT_EQ(font->itsStripes->GetCount(), 4);
  const double angles[] = {10, -10, 20, 30};
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(font->GetStripe(i)->Angle, angles[i - 1]) << "stripe " << i;
  // Applied again, nothing changes.
  EXPECT_FALSE(director->ApplyStripes(font.get()));
}

TEST_F(RefractionFontTest, OverrideKindsEnableTheWidthAndPaintGroups) {
  auto font = Font({45});
  // With the inner side switched off its controls would stay disabled whatever the override, and
  // the inner half of the loop would fail.
  font->GetStripe(1)->IsActive_In = 1;
  director->ShowStripes(font.get());
  // The order makes each group change state along the way: width goes off, on, off, on and paint
  // goes on, off, off, on, so a control left over from the previous item is noticed.
  struct Case {
    CommandNumber item;
    bool width, paint;
  } cases[] = {
      {kCmdOverridePaint, false, true},
      {kCmdOverrideWidth, true, false},
      {kCmdOverrideNone, false, false},
      {kCmdOverrideBoth, true, true},
  };
  for (bool inner : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "item " << c.item << (inner ? " inner" : " outer"));
      XRefractionFontPane* p = Pane(1);
      const StripeSideControls& side = inner ? p->GetInner() : p->GetOuter();
      // The same item commands serve the outer and the inner pop-up, so the number alone cannot
      // tell the side. The pop-up is set first, as a user's choice would leave it, and then the
      // command is sent.
      side.overridePopup->SelectItemByCommand(c.item);
      director->inspector.got.clear();
      p->DoCommand(c.item);
      EXPECT_EQ(side.widthField->IsEnabled(), c.width);
      EXPECT_EQ(side.percentField->IsEnabled(), c.width);
      EXPECT_EQ(side.percentPopup->IsEnabled(), c.width);
      EXPECT_EQ(reinterpret_cast<CPane*>(side.paintWell)->IsEnabled(), c.paint);
      EXPECT_EQ(side.paintName->IsVisible(), c.paint);
      EXPECT_EQ(side.paintPlaceholder->IsVisible(), !c.paint);
      // The order counts as well: the apply goes out before the notice that the override changed.
      EXPECT_EQ(director->inspector.got, (std::vector<CommandNumber>{kCmdApplyStripes, kCmdOverrideChanged}));
      // A blank stripe instead of the font's own, so the override read back can only have come
      // from the pane's controls.
      XRefractionFontStripe written;
      p->ApplyToStripe(&written);
      EXPECT_EQ(inner ? written.StrokeOverride_In : written.StrokeOverride, OverrideKindOfCommand(c.item));
    }
  }
}

TEST_F(RefractionFontTest, TheInnerBoxSwitchesTheInnerControls) {
  auto font = Font({45});
  font->GetStripe(1)->IsActive_In = 0;
  // Asks for both groups, so the disabled width controls below are due to the side being off and
  // not to its override.
  font->GetStripe(1)->StrokeOverride_In = kOverrideWidthAndPaint;
  director->ShowStripes(font.get());
  XRefractionFontPane* p = Pane(1);
  const StripeSideControls& inner = p->GetInner();
  EXPECT_TRUE(inner.activeBox->IsEnabled());
  for (CPane* c : {static_cast<CPane*>(inner.angleField), static_cast<CPane*>(inner.distanceField),
                   static_cast<CPane*>(inner.overridePopup), static_cast<CPane*>(inner.percentField),
                   static_cast<CPane*>(inner.anglePopup)})
    EXPECT_FALSE(c->IsEnabled());
  // Setting the box sends nothing in this test; the command that follows makes the pane read the
  // new state and enable the controls.
  inner.activeBox->SetValue(1);
  p->DoCommand(kCmdInnerActive);
  EXPECT_EQ(director->inspector.got, (std::vector<CommandNumber>{kCmdApplyStripes, kCmdOverrideChanged}));
  for (CPane* c : {static_cast<CPane*>(inner.angleField), static_cast<CPane*>(inner.distanceField),
                   static_cast<CPane*>(inner.overridePopup), static_cast<CPane*>(inner.percentField)})
    EXPECT_TRUE(c->IsEnabled());
  EXPECT_TRUE(director->ApplyStripes(font.get()));
  EXPECT_EQ(font->GetStripe(1)->IsActive_In, 1);
}

// The stroke type says which value leads and the other is worked out from the distance. Type 1: 25
// percent of 2 gives width 0.5, replacing the stored 0.1. Type 0: 0.5 out of 2 gives 25 percent,
// replacing 10. At distance 0 a width has no percentage, so the stored 40 stays, while 40 percent
// of 0 does give width 0.
TEST_F(RefractionFontTest, WidthAndPercentageStayConsistentWithTheDistance) {
  struct Case {
    const char* what;
    int32_t type;
    double distance, width, percentage;
    double writtenWidth, writtenPercentage;
  } cases[] = {
      {"percentage 25 of distance 2", 1, 2, 0.1, 25, 0.5, 25},
      {"width 0.5 of distance 2", 0, 2, 0.5, 10, 0.5, 25},
      {"width mode, distance 0 keeps the percentage", 0, 0, 0.5, 40, 0.5, 40},
      {"percentage of distance 0", 1, 0, 0.3, 40, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = Font({45});
    XRefractionFontStripe* s = font->GetStripe(1);
    s->StrokeType = c.type;
    s->DistanceBetween = c.distance;
    s->StrokeWidth = c.width;
    s->StrokePerCentage = c.percentage;
    director->ShowStripes(font.get());
    // The result is not checked, because in the case of width mode at distance 0 both stored
    // values already agree with what is written.
    director->ApplyStripes(font.get());
    EXPECT_DOUBLE_EQ(s->StrokeWidth, c.writtenWidth);
    EXPECT_DOUBLE_EQ(s->StrokePerCentage, c.writtenPercentage);
    // The fields must show the derived value too, not just the element hold it.
    EXPECT_DOUBLE_EQ(Value(Pane(1)->GetOuter().widthField), c.writtenWidth);
    EXPECT_DOUBLE_EQ(Value(Pane(1)->GetOuter().percentField), c.writtenPercentage);
  }
}

TEST_F(RefractionFontTest, TheModeItemsSwitchTheStrokeType) {
  auto font = Font({45});
  font->GetStripe(1)->StrokeType = 0;
  font->GetStripe(1)->StrokeType_In = 0;
  director->ShowStripes(font.get());
  XRefractionFontPane* p = Pane(1);
  // The steps build on each other: each command changes one side and must leave the other as the
  // step before left it, hence both expected types in each row.
  struct Step {
    CommandNumber command;
    int32_t outer, inner;
  } steps[] = {
      {kCmdWidthAsPercent, 1, 0},
      {kCmdInnerWidthAsPercent, 1, 1},
      {kCmdWidthAsAbsolute, 0, 1},
      {kCmdInnerWidthAsAbsolute, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.command);
    director->inspector.got.clear();
    p->DoCommand(s.command);
    // A mode change sends the apply alone, without the kCmdOverrideChanged that an override choice
    // adds.
    EXPECT_EQ(director->inspector.got, (std::vector<CommandNumber>{kCmdApplyStripes}));
    EXPECT_EQ(p->GetOuter().percentField->IsVisible(), s.outer == 1);
    EXPECT_EQ(p->GetOuter().widthField->IsVisible(), s.outer == 0);
    director->ApplyStripes(font.get());
    EXPECT_EQ(font->GetStripe(1)->StrokeType, s.outer);
    EXPECT_EQ(font->GetStripe(1)->StrokeType_In, s.inner);
  }
}

TEST_F(RefractionFontTest, AValueSentWhileShowingIsNotApplied) {
  auto font = Font({10, 20, 30});
  director->ShowStripes(font.get());
  // A field of the last pane is being edited when the element is read
  // again with fewer stripes: it resigns (sending its value command) before
  // its pane goes, and nothing is applied.
  XLiveText* field = Pane(3)->GetOuter().angleField;
  ASSERT_TRUE(field->BecomeTarget());
  ASSERT_EQ(gCommandTarget, field);
  // A second element, not a changed first one, so the field being edited belongs to a pane that
  // the new showing has no use for.
  auto fewer = Font({10});
  director->ShowStripes(fewer.get());
  EXPECT_NE(gCommandTarget, static_cast<CBureaucrat*>(field));
  EXPECT_EQ(Panes(), 1);
  // An apply at this point would write values of the old panes into an element that is still being
  // read.
  EXPECT_EQ(director->inspector.Count(kCmdApplyStripes), 0);
  // The same commands at another time apply.
  for (CommandNumber c : {kCmdLiveDrag, kCmdLiveDragEnd, kCmdLiveFieldDone, kCmdFieldButton})
    Pane(1)->DoCommand(c);
  // One apply for each of the four commands, which shows that the block is lifted once the showing
  // is over.
  EXPECT_EQ(director->inspector.Count(kCmdApplyStripes), 4);
}

// A double click on a well opens that well's paint in the mixers (the
// stripe's colour, the inner side's gradient); an empty well opens nothing,
// and neither sends anything to the inspector.
TEST_F(RefractionFontTest, ADoubleClickOnAWellOpensItsPaintInItsMixer) {
  struct Mixers : SwatchMixers {
    bool ColorMixerExists() const override { return true; }
    void ColorSwatchRenamed(const xGradient_or_xColor*, const xCFStringHandler*) override {}
    bool GradientMixerExists() const override { return true; }
    void GradientSwatchRenamed(const xGradient_or_xColor*, const xCFStringHandler*) override {}
    bool OpenPaintInMixer(const xGradient_or_xColor* paint) override {
      // Stores a copy, so what was opened can be examined later whatever becomes of the stripe's
      // own paint.
      opened.push_back(std::make_unique<xGradient_or_xColor>());
      opened.back()->CopyFrom(paint, false);
      return true;
    }
    std::vector<std::unique_ptr<xGradient_or_xColor>> opened;
  } mixers;
  // Remembered for the end of the test: the mixers installed next are a local object and must not
  // stay installed after it is gone.
  SwatchMixers* before = GetSwatchMixers();
  InstallSwatchMixers(&mixers);
  auto font = Font({45});
  XRefractionFontStripe* s = font->GetStripe(1);
  s->IsActive_In = 1;
  s->StrokeOverride = s->StrokeOverride_In = kOverrideWidthAndPaint;
  xColorObj sea;
  xCFStringHandler name;
  name.AppendCString("Sea");
  sea.SetRGB(0, nullptr, &name, 0, 0.5, 1);
  s->StrokeColor->SetColor(&sea);
  xGradientObj ramp;
  s->StrokeColor_In->SetGradient(&ramp);
  director->ShowStripes(font.get());
  // All fields zero but the click count. The action is called directly, so no position on the
  // screen is needed.
  EventModifiers twice{};
  twice.clickCount = 2;
  // Looks the pane up on each call, so it also serves after the second showing further down.
  auto doubleClick = [&](bool inner) {
    const StripeSideControls& side = inner ? Pane(1)->GetInner() : Pane(1)->GetOuter();
    reinterpret_cast<XColorWell*>(side.paintWell)->DoPaneAction(&twice);
  };
  doubleClick(false);
  ASSERT_EQ(mixers.opened.size(), 1u);
  ASSERT_NE(mixers.opened[0]->itsColor, nullptr);
  EXPECT_EQ(mixers.opened[0]->itsColor->itsComponents[1], 0.5);
  EXPECT_EQ(mixers.opened[0]->itsColor->itsComponents[2], 1);
  doubleClick(true);
  ASSERT_EQ(mixers.opened.size(), 2u);
  EXPECT_NE(mixers.opened[1]->itsGradient, nullptr);
  // The inner side without a paint of its own: its well is empty.
  xGradient_or_xColor empty;
  // The side stays active and its override still asks for a paint, so the missing paint alone
  // keeps the mixers shut.
  s->StrokeColor_In->CopyFrom(&empty, false);
  // The well holds what the last showing gave it; without a new one the emptied paint would not
  // reach it.
  director->ShowStripes(font.get());
  doubleClick(true);
  EXPECT_EQ(mixers.opened.size(), 2u);
  EXPECT_TRUE(director->inspector.got.empty());
  InstallSwatchMixers(before);
}

// The length fields show the preferences' units with their digits, the
// widths the stroke unit; angles and percentages the digits alone. A
// change of the preferences reaches the next showing.
TEST_F(RefractionFontTest, TheFieldsTakeTheUnitsAndDigitsOfThePreferences) {
  AppSettings settings;
  settings.Units = kLengthInch;
  settings.StrokeUnits = kLengthMillimetre;
  settings.Digits = 2;
  // The preferences are reached through a global pointer, which is turned to a local object here
  // and put back at the end of the test.
  AppSettings* before = gAppSettings;
  gAppSettings = &settings;
  auto font = Font({12.3456});
  XRefractionFontStripe* s = font->GetStripe(1);
  s->StripeHeight = 36;  // 0.5 in
  s->DistanceBetween = 7.2;  // 0.1 in
  // Width mode, so the stored width leads and the millimetre reading below is not recalculated
  // from the percentage.
  s->StrokeType = 0;
  s->StrokeWidth = 72 / 25.4;  // 1 mm
  s->StrokePerCentage = 33.333;
  director->ShowStripes(font.get());
  auto shown = [](XLiveText* f) {
    const xCFStringHandler* text = f->GetLastShownText();
    return text != nullptr ? text->GetCFString().ToUTF8() : std::string();
  };
  XRefractionFontPane* p = Pane(1);
  for (XLiveText* f : {p->GetHeightField(), p->GetOuter().distanceField, p->GetInner().distanceField})
    EXPECT_EQ(f->GetDisplayUnit(), kLengthInch);
  for (const StripeSideControls* side : {&p->GetOuter(), &p->GetInner()}) {
    EXPECT_EQ(side->widthField->GetDisplayUnit(), kLengthMillimetre);
    // Unit 0 means that no length unit applies; the number of digits still does.
    for (XLiveText* f : {side->angleField, side->percentField}) EXPECT_EQ(f->GetDisplayUnit(), 0);
    for (XLiveText* f : {side->distanceField, side->widthField, side->angleField, side->percentField})
      EXPECT_EQ(f->GetDecimals(), 2);
  }
  // Searching backwards from position 0 tests for a beginning only. The blank in the pattern ends
  // the number, so "0.51" would not pass, and the unit's name after it is left open.
  EXPECT_EQ(shown(p->GetHeightField()).rfind("0.5 ", 0), 0u) << shown(p->GetHeightField());
  EXPECT_EQ(shown(p->GetOuter().distanceField).rfind("0.1 ", 0), 0u) << shown(p->GetOuter().distanceField);
  EXPECT_EQ(shown(p->GetOuter().widthField).rfind("1 ", 0), 0u) << shown(p->GetOuter().widthField);
  // 12.3456 rounded to two digits.
  EXPECT_EQ(shown(p->GetOuter().angleField).rfind("12.35", 0), 0u) << shown(p->GetOuter().angleField);
  // Points and four digits again at the next showing.
  settings.Units = settings.StrokeUnits = kLengthPoint;
  settings.Digits = 4;
  // `p` is used again after this, so a showing with an unchanged stripe count has to keep its
  // panes.
  director->ShowStripes(font.get());
  EXPECT_EQ(shown(p->GetHeightField()).rfind("36 ", 0), 0u) << shown(p->GetHeightField());
  EXPECT_EQ(shown(p->GetOuter().angleField).rfind("12.3456", 0), 0u) << shown(p->GetOuter().angleField);
  gAppSettings = before;
}

// ---------------------------------------------------------------------------
// The list.

class RefractionFontListTest : public RefractionFontTest {
 protected:
  XRefractionFontListPane* List() const { return director->GetStripeList(); }
  int32_t Top(int32_t n) const { return List()->GetRowTop(Pane(n), nullptr, nullptr); }
  int32_t H(int32_t n) const { return Pane(n)->GetHeight(); }
  // The list counts its rows from 0; one is added to match Pane(n).
  int32_t IndexOf(const XRefractionFontPane* p) const { return List()->IndexOfRow(p) + 1; }
};

TEST_F(RefractionFontListTest, PanesStackAtTopsEightAndTwoApart) {
  auto font = Font({1, 2, 3});
  director->ShowStripes(font.get());
  const int32_t h = H(1);
  for (int32_t n = 1; n <= 3; ++n) {
    int32_t hh = 0, v = 0;
    Pane(n)->GetPosition(&hh, &v);
    // With panes 100 high the tops are 8, 110 and 212.
    EXPECT_EQ(v, 8 + (n - 1) * (h + 2)) << "pane " << n;
    EXPECT_EQ(Top(n), v);
  }
  const IntRect bounds = List()->GetBounds();
  // The lower edge of the last pane plus a margin of 16: for a height of 100 that is 312 + 16 =
  // 328.
  EXPECT_EQ(bounds.bottom, 8 + 3 * h + 2 * 2 + 16);
  // Each pane owns its extent and the gap above it; above the first gives
  // the first, below the last the last only when asked.
  EXPECT_EQ(List()->RowAtPoint(0, false), Pane(1));
  // The pane's lower edge still counts as its own and the next line begins the following pane's
  // share. With a height of 100, 108 gives pane 1 and 109 gives pane 2, though pane 2 starts at
  // 110.
  EXPECT_EQ(List()->RowAtPoint(8 + h, false), Pane(1));
  EXPECT_EQ(List()->RowAtPoint(8 + h + 1, false), Pane(2));
  EXPECT_EQ(List()->RowAtPoint(8 + 3 * h + 4 + 1, false), nullptr);
  EXPECT_EQ(List()->RowAtPoint(8 + 3 * h + 4 + 1, true), Pane(3));
}

TEST_F(RefractionFontListTest, DropsMoveOnlyWhereSomethingMoves) {
  // A drop in an upper half means before that pane, in a lower half after it. Next to the dragged
  // pane both can name the place it already has: pane 2 before pane 3, or after pane 1, stays put
  // and answers -1. Pane 2 after pane 3 gives 1, 3, 2, 4 and answers 0.
  struct Case {
    const char* what;
    int32_t dragged;
    int32_t over;    // pane under the drop; 0 below the last pane
    bool upperHalf;
    int16_t answer;
    std::vector<double> order;  // angles after the drop
  } cases[] = {
      {"own pane", 2, 2, true, -1, {1, 2, 3, 4}},
      {"upper half of the pane below", 2, 3, true, -1, {1, 2, 3, 4}},
      {"lower half of the pane above", 2, 1, false, -1, {1, 2, 3, 4}},
      {"lower half of the pane below", 2, 3, false, 0, {1, 3, 2, 4}},
      {"upper half of the first pane", 3, 1, true, 0, {3, 1, 2, 4}},
      {"below the last pane", 1, 0, false, 0, {2, 3, 4, 1}},
      {"the last pane below itself", 4, 0, false, -1, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = Font({1, 2, 3, 4});
    // Each case starts again from 1, 2, 3, 4, whatever the drop before it did.
    director->ShowStripes(font.get());
    director->inspector.got.clear();
    const int32_t h = H(1);
    int32_t v = 0;
    if (c.over == 0) v = Top(4) + h + 10;
    else v = Top(c.over) + (c.upperHalf ? h / 4 : 3 * h / 4);
    EXPECT_EQ(List()->DropRowOf(Pane(c.dragged), v), c.answer);
    for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(Value(Pane(n)->GetOuter().angleField), c.order[n - 1]) << n;
    // A move re-stacks the panes and applies the new order.
    for (int32_t n = 1; n <= 4; ++n) {
      int32_t hh = 0, top = 0;
      Pane(n)->GetPosition(&hh, &top);
      EXPECT_EQ(top, 8 + (n - 1) * (h + 2));
    }
    // A drop that moves nothing must not send an apply either.
    EXPECT_EQ(director->inspector.Count(kCmdApplyStripes), c.answer == 0 ? 1 : 0);
    director->ApplyStripes(font.get());
    for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(font->GetStripe(n)->Angle, c.order[n - 1]);
  }
}

TEST_F(RefractionFontListTest, TheMarkStaysInItsGapWithoutRedrawing) {
  auto font = Font({1, 2, 3, 4});
  director->ShowStripes(font.get());
  XRefractionFontListPane* list = List();
  const int32_t h = H(1);
  XRefractionFontPane* dragged = Pane(1);
  list->BeginDropTracking();
  // Lower half of pane 2: after pane 2.
  list->TrackDropOf(dragged, true, Top(2) + 3 * h / 4);
  EXPECT_EQ(list->GetDropTarget(), Pane(2));
  EXPECT_FALSE(list->IsInsertBefore());
  // The mark lies on the last line of the pane above the gap. For a height of 100 pane 2 starts at
  // 110, so this is 209.
  EXPECT_EQ(list->GetInsertionMarkLine(), Top(2) + h - 1);
  const int32_t redraws = list->GetMarkRedraws();
  // Upper half of pane 3 names the same gap: kept, nothing redrawn.
  list->TrackDropOf(dragged, true, Top(3) + h / 4);
  // After pane 2 and before pane 3 are one gap. Keeping the first name for it spares the erase and
  // redraw that would flicker as the pointer crosses from one pane to the other.
  EXPECT_EQ(list->GetDropTarget(), Pane(2));
  EXPECT_EQ(list->GetMarkRedraws(), redraws);
  // The same place again: nothing.
  list->TrackDropOf(dragged, true, Top(2) + 3 * h / 4 + 1);
  EXPECT_EQ(list->GetMarkRedraws(), redraws);
  // Upper half of pane 4: a new gap, the old mark erased and the new drawn.
  list->TrackDropOf(dragged, true, Top(4) + h / 4);
  EXPECT_EQ(list->GetDropTarget(), Pane(4));
  EXPECT_TRUE(list->IsInsertBefore());
  // The same rule seen from below: the gap is 2 high, so 3 above pane 4 is the last line of pane
  // 3. For a height of 100 that is 314 - 3 = 311.
  EXPECT_EQ(list->GetInsertionMarkLine(), Top(4) - 3);
  // One redraw takes the old mark away and one draws the new.
  EXPECT_EQ(list->GetMarkRedraws(), redraws + 2);
  // Over the dragged pane's own gaps: no mark.
  list->TrackDropOf(dragged, true, Top(2) + h / 4);
  EXPECT_EQ(list->GetDropTarget(), nullptr);
  list->TrackDropOf(dragged, true, Top(1) + h / 2);
  EXPECT_EQ(list->GetDropTarget(), nullptr);
  list->EndDropTracking();
  EXPECT_EQ(list->GetDropTarget(), nullptr);
}

TEST_F(RefractionFontListTest, DragRecordsAreOffersOfThisListOnly) {
  auto font = Font({1, 2, 3});
  director->ShowStripes(font.get());
  DragSession session;
  InitDragSession(&session);
  // Releases the session on each way out of the test, including a failed ASSERT, which returns
  // early.
  struct Freed {
    DragSession* s;
    ~Freed() { FreeDragSession(s); }
  } freed{&session};
  ASSERT_TRUE(Pane(2)->ProvideDragData(&session, IntPoint{10, 10}, nullptr));
  const std::vector<uint8_t>* bytes = FindDragItemBytes(session.entries, 1, kStripePaneDragType);
  ASSERT_NE(bytes, nullptr);
  // The drag carries an offer record of fixed size, and FindDraggedPane accepts no other length.
  ASSERT_EQ(bytes->size(), sizeof(OfferRecord));
  EXPECT_EQ(List()->FindDraggedPane(bytes->data(), bytes->size()), Pane(2));
  EXPECT_TRUE(List()->IsOwnRowDrag(session.entries));
  // One byte short or long, another process, another kind: nothing.
  std::vector<uint8_t> longer(*bytes);
  longer.push_back(0);
  EXPECT_EQ(List()->FindDraggedPane(longer.data(), longer.size()), nullptr);
  EXPECT_EQ(List()->FindDraggedPane(bytes->data(), bytes->size() - 1), nullptr);
  OfferRecord other{};
  std::memcpy(&other, bytes->data(), sizeof other);
  // Only the process differs, so a record from another running copy is refused even if the rest of
  // it matches a pane here.
  other.processID += 1;
  EXPECT_EQ(List()->FindDraggedPane(&other, sizeof other), nullptr);
  // Copied afresh, so that the changed process does not hide what the kind does.
  std::memcpy(&other, bytes->data(), sizeof other);
  other.kind = static_cast<int32_t>(OfferedKind::kSetka);
  EXPECT_EQ(List()->FindDraggedPane(&other, sizeof other), nullptr);
  // Dropped through the drag callbacks: pane 2 below the last pane.
  const int32_t v = Top(3) + H(3) + 10;
  // The point has its vertical part first. The pane is found again from the record in the session,
  // not passed in, and 0 says that it moved.
  EXPECT_EQ(List()->ReceiveDropItem(session.entries, 1, false, IntPoint{v, 10}), 0);
  EXPECT_EQ(IndexOf(Pane(3)), 3);
  EXPECT_EQ(Value(Pane(3)->GetOuter().angleField), 2);
}

TEST_F(RefractionFontListTest, TheSelectedPaneIsTheOneHoldingTheTarget) {
  auto font = Font({1, 2, 3, 4});
  director->ShowStripes(font.get());
  ASSERT_TRUE(Pane(3)->GetOuter().distanceField->BecomeTarget());
  // Tells the pane by hand that its field has something to report; the pane holding the target
  // then becomes the selected one and the others are deselected.
  Pane(3)->Notify(Pane(3)->GetOuter().distanceField, 0);
  EXPECT_EQ(director->GetSelectedStripeIndex(), 3);
  for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(Pane(n)->IsSelectedRow(), n == 3) << n;
  EXPECT_EQ(Pane(3)->GetBackgroundState(), 1);
  EXPECT_EQ(director->inspector.Count(kCmdSelectionChanged), 1);
  // The document's selection of a stripe.
  director->SelectStripe(2);
  EXPECT_EQ(director->GetSelectedStripeIndex(), 2);
  // A click in the list's empty area deselects all.
  List()->DoClick(IntPoint{5, 2}, nullptr);
  EXPECT_EQ(director->GetSelectedStripeIndex(), 0);
  // There are only four panes; a number beyond them leaves nothing selected.
  director->SelectStripe(9);
  EXPECT_EQ(director->GetSelectedStripeIndex(), 0);
  // The document's questions, through the application's one window.
  gRefractionFontDirector = director;
  refraction_font::ChooseStripe(4);
  EXPECT_EQ(refraction_font::GetChosenStripe(), 4);
  EXPECT_TRUE(Pane(4)->IsSelectedRow());
  // Without a window the questions still have answers, 0 and false. Clearing the pointer also
  // keeps it from outliving the director, which the fixture closes.
  gRefractionFontDirector = nullptr;
  EXPECT_EQ(refraction_font::GetChosenStripe(), 0);
  EXPECT_FALSE(refraction_font::IsWindowOpen());
}

}  // namespace
