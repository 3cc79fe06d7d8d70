// The inspector's preset, computed, line-set and transparency pop-ups with
// the program's own menu descriptions and scripted menu choices: what is
// current or checked when the menu opens (one table over the cases), the
// items built for the element, and what a choice writes and sends.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colour/PaintStyle.h"
#include "document/DocPanels.h"
#include "element_kinds/LineSet.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "framework/MacMenu.h"
#include "framework/PopupMenu.h"
#include "host/Menu.h"
#include "images/ImageCommon.h"
#include "images/ImageGroup.h"
#include "images/ImageMerge.h"
#include "images/PlacedImage.h"
#include "inspector/ComputedPopups.h"
#include "inspector/PresetPopups.h"
#include "platform/XNSView.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/DialogText.h"

namespace {

class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

class TestInspector : public DocInspectorSide {
 public:
  XElement* copy = nullptr;
  XElement* GetInspectedElement() override { return copy; }
  XElement* GetWorkingElement(int32_t) override { return copy; }
  int32_t InspectElement(XElement*, int32_t) override { return 1; }
  void EndInspection() override {}
  void RefreshInspector() override {}
  void UpdateTabControls() override {}
  void SelectWindow() override {}
  CBureaucrat* GetSupervisor() override { return nullptr; }
  void SetSupervisor(CBureaucrat*) override {}
};

// An image merge whose member images all lie in one range (the layer walk
// is the image element's own business, tested with it).
class RangeMerge : public XImageMerge {
 public:
  double low = 0, high = 0;
  void GetLayerImageResolutionRange(double* l, double* h) const override {
    *l = low;
    *h = high;
  }
};

std::string U8(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }

class PresetPopupsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    InstallViewBridge();
    root = std::make_unique<TestRootView>(300, 300);
    root->fixedContentSize = false;
    root->CreateNSView();
    field = new XDialogText(root.get(), &supervisor, 80, 19, 10, 10, 0, 2, false, 100, 1, 1);
    field->SetRange(0, 0, -100000, 100000);
    field->SetDecimals(2, 0);
    args.enclosure = root.get();
    args.supervisor = &supervisor;
    args.h = 100;
    args.v = 10;
  }
  void TearDown() override {
    InstallDocInspectorSide(nullptr);
    root.reset();
    InstallViewBridgeServices(nullptr);
    AppTest::TearDown();
  }
  // Opens the pop-up, chooses the item at the 0-based index (-1 dismisses)
  // and answers the command current while the menu was up.
  int32_t Open(XArrowPopupPane* pane, int32_t choose = -1) {
    int32_t shown = -1;
    platform.popUpHandler = [&](const host::PopUpRequest&) {
      shown = pane->GetCurrentCommand();
      return choose;
    };
    pane->DoClick(IntPoint{}, nullptr);
    platform.popUpHandler = nullptr;
    return shown;
  }
  static std::vector<CommandNumber> Commands(XArrowPopupPane* pane) {
    std::vector<CommandNumber> out;
    for (int32_t i = 1; i <= pane->CountMenuItems(); ++i) out.push_back(pane->GetMenu()->GetItemCommand(i));
    return out;
  }
  static std::vector<std::string> Titles(XArrowPopupPane* pane) {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= pane->CountMenuItems(); ++i) {
      xCFStringHandler t;
      pane->GetMenu()->GetItemTitle(i, &t);
      out.push_back(U8(t));
    }
    return out;
  }
  static bool Enabled(XArrowPopupPane* pane, CommandNumber command) {
    host::MenuItem* item = pane->GetMenu()->GetMacMenu()->GetNSMenuItemOfCommand(command);
    return item != nullptr && item->IsEnabled();
  }
  static std::vector<CommandNumber> Checked(XArrowPopupPane* pane) {
    std::vector<CommandNumber> out;
    for (int32_t i = 1; i <= pane->CountMenuItems(); ++i)
      if (pane->GetMenu()->IsItemChecked(i)) out.push_back(pane->GetMenu()->GetItemCommand(i));
    return out;
  }
  // The index of the item with the command (0-based, for Open).
  static int32_t IndexOf(XArrowPopupPane* pane, CommandNumber command) {
    return pane->GetMenu()->FindItemByCommand(command) - 1;
  }
  static std::string Res(int32_t list, int32_t item) {
    xCFStringHandler s;
    s.SetResString(list, item);
    return U8(s);
  }

  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
  XDialogText* field = nullptr;
  ArrowPopupArgs args;
  TestInspector inspector;
};

// ---------------------------------------------------------------------------
// What a pop-up marks when it opens.

TEST_F(PresetPopupsTest, WhatIsMarkedWhenTheMenuOpens) {
  auto* contrast = new XContrastPopupPane(219, args);
  auto* angle = new XNumAnglePopupPane(220, args);
  auto* stroke = new XNumStrokePopupPane(221, args);
  auto* sample = new XSamplePopupPane(226, args);
  auto* transparency = new XTransparencyPopupPane(268, args);
  auto* rotation = new XDegsLineSetRangePopupPane(207, args);
  rotation->SetRangeItems(6823, 6821, 6822, 0, 0);
  auto* nextSet = new XDegsLineSetRangePopupPane(212, args);
  nextSet->SetRangeItems(6803, 6801, 6802, 6804, 6805);
  for (XValuePopupPane* p : std::initializer_list<XValuePopupPane*>{contrast, angle, stroke, sample, transparency,
                                                                    rotation, nextSet})
    p->SetValueField(field);
  XElement element;
  ASSERT_NE(element.itsPaintStyle, nullptr);
  stroke->itsElement = &element;

  struct Case {
    const char* what;
    XValuePopupPane* pane;
    double value;
    std::function<void()> state;
    // Single-check menus: the current command; multiple-check menus: the
    // checked commands.
    CommandNumber current;
    std::vector<CommandNumber> checked;
  };
  const std::vector<Case> cases = {
      {"contrast -33.33 is no preset", contrast, -33.33, nullptr, 458, {}},
      {"contrast -33 is 6368", contrast, -33, nullptr, 6368, {}},
      {"contrast automatic", contrast, 50, [&] { contrast->itsAutomatic = 1; }, 459, {}},
      {"angle -90", angle, -90, nullptr, 6204, {}},
      {"angle 90", angle, 90, nullptr, 6203, {}},
      {"angle 405 is none", angle, 405, nullptr, 7231, {}},
      {"angle automatic", angle, 90, [&] { angle->itsAutomaticAngle = 1; }, 7232, {}},
      // A stroke of 0: all eight relative items show 0 and none is checked;
      // the field's 0 checks the zero item.
      {"stroke 0, field 0", stroke, 0, [&] { element.itsPaintStyle->itsThickness = 0; }, 0, {6405}},
      {"stroke 1, field 0.75", stroke, 0.75, [&] { element.itsPaintStyle->itsThickness = 1; }, 0, {6402}},
      // Matched by the text shown (two decimals), not the value.
      {"stroke 1, field 0.7504", stroke, 0.7504, nullptr, 0, {6402}},
      {"stroke -0.5 with negative stroke", stroke, -0.5, [&] { stroke->itsNegativeStroke = 1; }, 0,
       {6407, 6410}},
      {"sample type and size together", sample, 5, [&] { sample->itsSampleType = 2; }, 0, {9353, 9372}},
      {"sample type 7 is the first", sample, 3, [&] { sample->itsSampleType = 7; }, 0, {9370}},
      {"blend 0 and 50", transparency, 50, [&] { transparency->itsBlendMode = 0; }, 0, {6355, 9201}},
      {"blend 25 is the first", transparency, 7, [&] { transparency->itsBlendMode = 25; }, 0, {9201}},
      {"blend 3", transparency, 100, [&] { transparency->itsBlendMode = 3; }, 0, {6351, 9204}},
      // A hidden field's value is not marked.
      {"blend with a hidden field", transparency, 100, [&] { field->Hide(); }, 0, {9204}},
      {"rotation automatic over a preset angle", rotation, 90,
       [&] {
         field->Show();
         rotation->itsAutomatic = 1;
       },
       6821, {}},
      {"rotation without a match: manual", rotation, 33, [&] { rotation->itsAutomatic = 0; }, 6822, {}},
      {"rotation preset", rotation, 90, nullptr, 6203, {}},
      {"next set: angle and range", nextSet, 90, [&] { nextSet->itsIncrementOrRange = 1; }, 0, {6203, 6805}},
      {"next set: manual and increment", nextSet, 33, [&] { nextSet->itsIncrementOrRange = 0; }, 0, {6802, 6804}},
      {"next set: automatic and increment", nextSet, 90, [&] { nextSet->itsAutomatic = 1; }, 0, {6801, 6804}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    field->SetValue(true, c.value);
    if (c.state) c.state();
    const int32_t shown = Open(c.pane);
    if (c.pane->GetMenu()->IsMultiCheck())
      EXPECT_EQ(Checked(c.pane), c.checked);
    else
      EXPECT_EQ(shown, c.current);
  }
  // The relative items carry the stroke's values: all zero for a zero stroke.
  element.itsPaintStyle->itsThickness = 0;
  stroke->itsNegativeStroke = 0;
  field->SetValue(true, 3);
  Open(stroke);
  xCFStringHandler zero;
  zero.AppendMeasure(0, 2, true, true, 0);
  xCFStringHandler title;
  stroke->GetMenuItemTitle(6401, &title);
  EXPECT_EQ(U8(title), " +100% (" + U8(zero) + ")");
  stroke->GetMenuItemTitle(6406, &title);
  EXPECT_EQ(U8(title), " -25% (" + U8(zero) + ")");
  EXPECT_TRUE(Checked(stroke).empty());
}

// ---------------------------------------------------------------------------
// What a choice writes and sends.

TEST_F(PresetPopupsTest, AChoiceWritesTheFieldAndSendsItsCommand) {
  auto* contrast = new XContrastPopupPane(219, args);
  contrast->SetValueField(field);
  field->SetValue(true, 10);
  Open(contrast, IndexOf(contrast, 6368));
  EXPECT_EQ(field->GetStoredValue(), -33);  // not -33.33
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{460}));
  // The next opening shows it; the custom and automatic items go to the tab.
  EXPECT_EQ(Open(contrast), 6368);
  supervisor.commands.clear();
  Open(contrast, IndexOf(contrast, 459));
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{459}));

  // A blend mode sends the field's value command with the value unchanged.
  auto* transparency = new XTransparencyPopupPane(268, args);
  transparency->SetValueField(field);
  transparency->SetValueCommand(-1);
  EXPECT_EQ(transparency->GetValueCommand(), field->GetFieldCommand());
  transparency->SetValueCommand(402);
  supervisor.commands.clear();
  transparency->DoCommand(9205);
  EXPECT_EQ(transparency->itsBlendMode, 4);
  EXPECT_EQ(field->GetStoredValue(), -33);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{402}));
  transparency->DoCommand(6383);
  EXPECT_EQ(field->GetStoredValue(), 20);

  // Negative stroke: toggles and sends 402 when allowed, nothing otherwise.
  auto* stroke = new XNumStrokePopupPane(221, args);
  XElement element;
  ASSERT_NE(element.itsPaintStyle, nullptr);
  element.itsPaintStyle->itsThickness = 2;
  stroke->itsElement = &element;
  stroke->SetValueField(field);
  supervisor.commands.clear();
  stroke->itsNegativeAllowed = 0;
  EXPECT_TRUE(stroke->DoCommand(6410));
  EXPECT_EQ(stroke->itsNegativeStroke, 0);
  EXPECT_TRUE(supervisor.commands.empty());
  Open(stroke);
  EXPECT_FALSE(Enabled(stroke, 6410));
  stroke->itsNegativeAllowed = 1;
  stroke->DoCommand(6410);
  EXPECT_EQ(stroke->itsNegativeStroke, 1);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{402}));
  stroke->DoCommand(6408);
  EXPECT_EQ(field->GetStoredValue(), -1.5);

  // Sample types go to the tab as 402 and leave the field alone.
  auto* sample = new XSamplePopupPane(226, args);
  sample->SetValueField(field);
  supervisor.commands.clear();
  sample->DoCommand(9373);
  EXPECT_EQ(sample->itsSampleType, 3);
  EXPECT_EQ(field->GetStoredValue(), -1.5);
  sample->DoCommand(9354);
  EXPECT_EQ(field->GetStoredValue(), 10);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{402, 402}));

  // Without a field every command goes to the tab.
  auto* loose = new XContrastPopupPane(219, args);
  supervisor.commands.clear();
  loose->DoCommand(6351);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{6351}));
}

// ---------------------------------------------------------------------------
// The length along a base path: the rest of an open path among the presets.

TEST_F(PresetPopupsTest, LengthItemsFollowTheRestOfAnOpenPath) {
  auto* length = new XTimeLengthPercentsPopupPane(228, args);
  length->SetValueField(field);
  XBase path;
  path.SetKindCode(kKindBasePath);
  for (double x : {0.0, 40.0, 80.0}) {
    const double p[2] = {x, 0};
    path.AppendBasePoint(p);
  }
  length->itsElement = &path;
  const std::string pct = Res(3002, 7);

  path.StartT = 40;
  field->SetValue(true, 60);
  EXPECT_EQ(Open(length), 6372);
  EXPECT_EQ(Commands(length), (std::vector<CommandNumber>{6353, 6355, 6372, 6356, 6351}));
  EXPECT_EQ(Titles(length), (std::vector<std::string>{"25" + pct, "50" + pct, "60" + pct, "75" + pct, "100" + pct}));
  EXPECT_TRUE(Enabled(length, 6355));
  EXPECT_FALSE(Enabled(length, 6356));
  EXPECT_FALSE(Enabled(length, 6351));
  // Choosing the rest writes it and sends 402.
  field->SetValue(true, 25);
  supervisor.commands.clear();
  Open(length, IndexOf(length, 6372));
  EXPECT_EQ(field->GetStoredValue(), 60);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{402}));

  // Start 0: the rest is 100, no rest item, 100 enabled.
  path.StartT = 0;
  Open(length);
  EXPECT_EQ(Commands(length), (std::vector<CommandNumber>{6353, 6355, 6356, 6351}));
  EXPECT_TRUE(Enabled(length, 6351));
  // A negative start counts as 0 and opening leaves the element as it was.
  path.StartT = -10;
  Open(length);
  EXPECT_EQ(path.StartT, -10);
  EXPECT_EQ(Commands(length), (std::vector<CommandNumber>{6353, 6355, 6356, 6351}));

  // A closed path, or any other element: 25 to 500, all enabled.
  path.SetBasePathClosed(true);
  field->SetValue(true, 300);
  EXPECT_EQ(Open(length), 6359);
  EXPECT_EQ(Commands(length), (std::vector<CommandNumber>{6353, 6355, 6356, 6351, 0, 6358, 6359, 6360}));
  for (CommandNumber c : {6353, 6355, 6356, 6351, 6358, 6359, 6360}) EXPECT_TRUE(Enabled(length, c)) << c;
  length->itsElement = nullptr;
  Open(length);
  EXPECT_EQ(Commands(length).size(), 8u);
}

// ---------------------------------------------------------------------------
// Levels, resolution and line-width frequencies: items from the element.

TEST_F(PresetPopupsTest, LevelItemsComeFromTheGraySteps) {
  auto* levels = new XLevelsPopupPane(222, args);
  levels->SetValueField(field);
  XImageCommon image;
  levels->itsDocElement = &image;
  levels->itsImage = &image;
  image.DoAutoFill = 1;
  const std::vector<CommandNumber> fixed = {9321, 9322, 9323, 9324, 9325, 9326};
  auto divisorLabel = [&](int q1, int q, int i) {
    return "  " + std::to_string(q1) + " " + Res(3002, 3) + std::to_string(q) + Res(3002, 10) + std::to_string(i) +
           Res(3002, 4);
  };
  struct Case {
    int steps;
    std::vector<std::string> divisors;
  };
  for (const Case& c : std::vector<Case>{{2, {divisorLabel(2, 1, 1)}},
                                         {1, {}},
                                         {9, {divisorLabel(9, 8, 1), divisorLabel(5, 4, 2), divisorLabel(3, 2, 4)}}}) {
    SCOPED_TRACE(c.steps);
    image.autoFillStepCount = c.steps;
    field->SetValue(true, 9);
    const int32_t shown = Open(levels);
    std::vector<std::string> labels;
    for (const auto& s : levels->GetSuggestions()) labels.push_back(U8(*s->itsLabel));
    EXPECT_EQ(labels, c.divisors);
    // The fixed counts stay, the rebuilt part follows them once.
    const std::vector<CommandNumber> commands = Commands(levels);
    EXPECT_TRUE(std::equal(fixed.begin(), fixed.end(), commands.begin()));
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 9341), 1);
    // 9 selects its divisor item by its label; otherwise nothing fits.
    if (c.steps == 9) {
      EXPECT_EQ(shown, 9320);
      xCFStringHandler t;
      levels->GetMenu()->GetItemTitle(levels->GetCurrentItem(), &t);
      EXPECT_EQ(U8(t), divisorLabel(9, 8, 1));
    }
  }
  // A fixed count, then a divisor chosen by its title.
  field->SetValue(true, 50);
  EXPECT_EQ(Open(levels), 9324);
  supervisor.commands.clear();
  const int32_t fifth = levels->GetMenu()->FindItemWithTitle(levels->GetSuggestions()[1]->itsLabel);
  Open(levels, fifth - 1);
  EXPECT_EQ(field->GetStoredValue(), 5);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{9320}));
  // Automatic levels: the manual item is added and the gray steps are current.
  image.AutoLevels = 1;
  field->SetValue(true, 4);
  EXPECT_EQ(Open(levels), 9341);
  EXPECT_NE(levels->GetMenu()->FindItemByCommand(9342), 0);
  // Choosing a count switches the levels back to even ones.
  levels->itsChanged = 0;
  levels->DoCommand(9322);
  EXPECT_EQ(image.AutoLevels, 0);
  EXPECT_EQ(levels->itsChanged, 1);
  EXPECT_EQ(field->GetStoredValue(), 4);
}

TEST_F(PresetPopupsTest, ResolutionItemsComeFromTheImage) {
  auto* resolution = new XResolutionPopupPane(223, args);
  resolution->SetValueField(field);
  const std::string lpi = " " + Res(3004, 1);
  const std::vector<CommandNumber> standard = {9301, 9301, 9301, 0, 9301, 9301, 9301, 9301, 9301};
  XImage placed;
  resolution->itsDocElement = &placed;
  resolution->itsImage = &placed;
  placed.OriginalResolution = 300;
  field->SetValue(true, 300);
  Open(resolution);
  EXPECT_EQ(Commands(resolution), standard);
  EXPECT_EQ(Titles(resolution)[5], "300" + lpi + " (original)");
  placed.OriginalResolution = 240;
  field->SetValue(true, 240);
  const int32_t shown = Open(resolution);
  std::vector<CommandNumber> withOriginal = standard;
  withOriginal.insert(withOriginal.end(), {0, 9301});
  EXPECT_EQ(Commands(resolution), withOriginal);
  EXPECT_EQ(Titles(resolution).back(), "240" + lpi + " (original)");
  EXPECT_EQ(shown, 9301);
  EXPECT_EQ(resolution->GetCurrentItem(), int32_t(withOriginal.size()));
  // Another element keeps the items of the last opening.
  XElement other;
  resolution->itsDocElement = &other;
  Open(resolution);
  EXPECT_EQ(Commands(resolution), withOriginal);
  EXPECT_EQ(Titles(resolution).back(), "240" + lpi + " (original)");
  // A merge whose images all have 200: one item, marked as all images'.
  RangeMerge merge;
  merge.low = merge.high = 200;
  resolution->itsDocElement = &merge;
  resolution->itsImage = &merge;
  Open(resolution);
  std::vector<CommandNumber> withMerge = standard;
  withMerge.insert(withMerge.end(), {0, 9301});
  EXPECT_EQ(Commands(resolution), withMerge);
  EXPECT_EQ(Titles(resolution).back(), "200" + lpi + " (all images)");
  // Lowest and highest apart: both, marked as such.
  merge.high = 400;
  Open(resolution);
  const std::vector<std::string> titles = Titles(resolution);
  EXPECT_EQ(titles[titles.size() - 2], "200" + lpi + " (lowest)");
  EXPECT_EQ(titles.back(), "400" + lpi + " (highest)");
  // Choosing one writes it and sends 9301.
  supervisor.commands.clear();
  Open(resolution, resolution->CountMenuItems() - 1);
  EXPECT_EQ(field->GetStoredValue(), 400);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{9301}));
}

TEST_F(PresetPopupsTest, LineWidthFrequenciesAddTheCurvesMultiples) {
  auto* freqs = new XLWFreqsPopupPane(args);
  freqs->SetValueField(field);
  XElement curve;
  inspector.copy = &curve;
  InstallDocInspectorSide(&inspector);
  curve.Freq = 7;
  field->SetValue(true, 1);
  for (int kind : {4, 9, 1}) {
    SCOPED_TRACE(kind);
    curve.TypeC = ElementTypeCode(kind);
    Open(freqs);
    std::vector<double> values;
    for (int32_t i = 1; i <= freqs->GetSuggestions()->GetCount(); ++i)
      values.push_back(freqs->GetSuggestions()->GetItem(i)->itsValue);
    std::vector<double> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    if (kind == 1) expected.insert(expected.begin(), {7, 14, 21, 28, 35});
    EXPECT_EQ(values, expected);
  }
}

// ---------------------------------------------------------------------------
// The number of lines of a line set.

TEST_F(PresetPopupsTest, LineSetNumberItems) {
  auto* number = new XLineSetNumPopupPane(259, args);
  number->SetValueField(field);
  XLineSetObject lines;
  inspector.copy = &lines;
  InstallDocInspectorSide(&inspector);
  xCFStringHandler plain;
  number->GetMenuItemTitle(6832, &plain);  // still the description's

  // No counted sets (m = -1): no divisors, 6832 with its plain title, and
  // a sets type of 1 with any count shows the custom item.
  lines.LinesSetsCount = 0;
  lines.LinesGroupType = 0;
  lines.LinesSetsType = 1;
  field->SetValue(true, 7);
  EXPECT_EQ(Open(number), 6834);
  EXPECT_TRUE(number->GetSuggestions().empty());
  EXPECT_EQ(Titles(number)[0], U8(plain));
  // Its count of sets is never fewer than one line.
  number->DoCommand(6832);
  EXPECT_EQ(field->GetStoredValue(), 1);

  // Twelve sets of group type 2: m = 12, divisors 12, 6, 4, 3, 2.
  lines.LinesSetsCount = 12;
  lines.LinesGroupType = 2;
  field->SetValue(true, 4);
  const int32_t shown = Open(number);
  std::vector<double> values;
  for (const auto& s : number->GetSuggestions()) values.push_back(s->itsValue);
  EXPECT_EQ(values, (std::vector<double>{12, 6, 4, 3, 2}));
  EXPECT_EQ(shown, 6833);
  EXPECT_EQ(Titles(number)[0].rfind("13 ", 0), 0u);
  lines.LinesSetsType = 0;
  EXPECT_EQ(Open(number), 6832);
  lines.LinesSetsType = -1;
  EXPECT_EQ(Open(number), 6831);
  // A divisor chosen by its title; every item goes on to the tab.
  supervisor.commands.clear();
  const int32_t third = number->GetMenu()->FindItemWithTitle(number->GetSuggestions()[2]->itsLabel);
  Open(number, third - 1);
  EXPECT_EQ(field->GetStoredValue(), 4);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{6833}));
  number->DoCommand(6832);
  EXPECT_EQ(field->GetStoredValue(), 13);
  // The image's transparency toggles with its check.
  number->DoCommand(6835);
  EXPECT_EQ(number->itsUseImageTransparency, 1);
  EXPECT_TRUE(number->GetMenu()->IsCommandChecked(6835));
}

}  // namespace
