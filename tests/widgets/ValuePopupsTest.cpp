// The value pop-ups of the inspectors with scripted menu choices: presets
// matched exactly at every opening and written with the value command, the
// degree pop-up's range items, the special percentage, the frequency
// suggestions (divisors, multiples, the inspected element's ancestors, 1 to
// 10), stroke presets of the shell (a test implementation) and miter limits,
// font sizes and text repeats.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/DocPanels.h"
#include "elements/Element.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/PopupMenu.h"
#include "host/ResourcesDir.h"
#include "platform/XNSView.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"
#include "widgets/DialogText.h"
#include "widgets/ValuePopups.h"

namespace {

constexpr const char* kPopUps = R"(
{400-items} = 6
{400-1} = 20°#6211
{400-2} = -20°#6212
{400-3} = 1800°#6228
{400-4} = Inner#7001
{400-5} = Outer#7002
{400-6} = 0°#6200
{401-items} = 5
{401-1} = 33.33%#6354
{401-2} = -33.33%#6368
{401-3} = 0.5%#6385
{401-4} = 100%#6351
{401-5} = Special#7101
{402-items} = 5
{402-1} = 12#6512
{402-2} = 0.75#6519
{402-3} = 1#6501
{402-4} = Other#1081
{402-5} = Tab#1080
{403-items} = 3
{403-1} = Once#1082
{403-2} = Fill#1083
{403-3} = Repeat#1084
{213-items} = 0
{214-items} = 3
{214-1} = 10#6301
{214-2} = 3.8637#6303
{214-3} = 1.4142#6308
{217-items} = 0
)";

xCFStringHandler Str(const char* text) {
  xCFStringHandler s;
  s.SetCFString(host::UnicodeString::FromUTF8(text));
  return s;
}

std::string U8(const xCFStringHandler* s) { return s != nullptr ? s->GetCFString().ToUTF8() : ""; }

// The field's supervisor: records what the field passes up.
class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

// The shell's stroke presets.
class TestStrokes : public StrokePresetsServices {
 public:
  struct Entry {
    std::string name;
    double width;
  };
  std::vector<Entry> presets;
  CPopupMenu* shared = nullptr;
  ~TestStrokes() override { delete shared; }
  int32_t CountStrokePresets() override { return int32_t(presets.size()); }
  void GetStrokePreset(int32_t i, xCFStringHandler* name, double* width) override {
    *name = Str(presets[size_t(i - 1)].name.c_str());
    *width = presets[size_t(i - 1)].width;
  }
  void BuildStrokesMenu(CPopupMenu* menu, bool withEdit) override {
    if (menu == nullptr) menu = GetSharedStrokesMenu();
    menu->RemoveItemsFrom(1, -1);
    for (const Entry& e : presets) {
      const xCFStringHandler title = Str(e.name.c_str());
      menu->InsertItem(kStrokePresetCommand, &title, menu->CountItems(), 0, nullptr);
    }
    if (withEdit) {
      const xCFStringHandler edit = Str("Edit…");
      menu->InsertItem(kStrokeEditCommand, &edit, menu->CountItems(), 0, nullptr);
    }
  }
  CPopupMenu* GetSharedStrokesMenu() override {
    if (shared == nullptr) {
      shared = new CPopupMenu(kStrokesMenuId, nullptr, false);
      BuildStrokesMenu(shared, false);
    }
    return shared;
  }
};

// An inspector whose working copy is the test's element.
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

class ValuePopupsTest : public AppTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.Path() / "strings");
    for (const auto& entry : std::filesystem::directory_iterator(host::ResourcesDir() + "/strings"))
      if (entry.path().extension() == ".strings")
        std::filesystem::copy_file(entry.path(), dir.Path() / "strings" / entry.path().filename());
    std::ofstream(dir.Path() / "strings" / "PopUpMenus.strings", std::ios::binary) << kPopUps;
    host::SetMainBundleDir(dir.Str());
    AppTest::SetUp();
    InstallAppearanceModule();
    InstallViewBridge();
    root = std::make_unique<TestRootView>(300, 300);
    root->fixedContentSize = false;
    root->CreateNSView();
    field = new XDialogText(root.get(), &supervisor, 80, 19, 10, 10, 0, 2, false, 100, 1, 1);
    field->SetRange(0, 0, -100000, 100000);
    args.enclosure = root.get();
    args.supervisor = &supervisor;
    args.h = 100;
    args.v = 10;
  }
  void TearDown() override {
    InstallStrokePresetsServices(nullptr);
    InstallDocInspectorSide(nullptr);
    root.reset();
    InstallViewBridgeServices(nullptr);
    AppTest::TearDown();
    host::SetMainBundleDir(host::ResourcesDir());
  }
  // Opens the pop-up and chooses the item at the 0-based index (-1
  // dismisses); answers the command the current item had when the menu was
  // up.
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

  testsupport::TempDir dir;
  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
  XDialogText* field = nullptr;
  ArrowPopupArgs args;
};

TEST_F(ValuePopupsTest, PresetTables) {
  struct Case {
    double value;
    int32_t command;
  };
  for (const Case& c : {Case{20, 6211}, Case{-20, 6212}, Case{1800, 6228}, Case{2160, 0}, Case{0, 6200}})
    EXPECT_EQ(DegreePresetCommand(c.value), c.command) << c.value;
  for (const Case& c : {Case{33.33, 6354}, Case{33.333, 0}, Case{-33.33, 6368}, Case{0.5, 6385}, Case{2.5, 6386}})
    EXPECT_EQ(PercentPresetCommand(c.value), c.command) << c.value;
  for (const Case& c : {Case{3.8637, 6303}, Case{3.863708, 6303}, Case{1.41421, 0}, Case{1.4142, 6308}})
    EXPECT_EQ(MiterPresetCommand(c.value), c.command) << c.value;
  for (const Case& c : {Case{12, 6512}, Case{12.5, 0}, Case{0.75, 6519}, Case{144, 6527}})
    EXPECT_EQ(FontSizePresetCommand(c.value), c.command) << c.value;
  double v = 0;
  EXPECT_TRUE(MiterPresetValue(6303, &v));
  EXPECT_DOUBLE_EQ(v, 3.863708);
  EXPECT_FALSE(PercentPresetValue(6372, &v));
}

TEST_F(ValuePopupsTest, DegreesAndRangeItems) {
  auto* degs = new XDegsPopupPane(400, args);
  degs->SetValueField(field);
  field->SetValue(true, 20);
  EXPECT_EQ(Open(degs), 6211);
  field->SetValue(true, -20);
  EXPECT_EQ(Open(degs), 6212);
  field->SetValue(true, 2160);
  EXPECT_EQ(Open(degs), 0);
  // Choosing 1800° writes it and sends 402 through the field.
  EXPECT_EQ(Open(degs, 2), 0);
  EXPECT_DOUBLE_EQ(field->GetStoredValue(), 1800);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{402}));
  EXPECT_EQ(Open(degs), 6228);

  // Range mode with the second range command absent: choosing range
  // command 1 twice selects and then deselects it, sending 402 each time.
  degs->SetRangeMode(true, 7001, 0, 7002);
  degs->SetRangeMode(true, 7002, 7001, 0);  // kept: the mode did not change
  supervisor.commands.clear();
  EXPECT_TRUE(degs->DoCommand(7001));
  EXPECT_EQ(degs->GetSelectedRangeCommand(), 7001);
  EXPECT_TRUE(degs->DoCommand(7001));
  EXPECT_EQ(degs->GetSelectedRangeCommand(), 0);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{402, 402}));
  // 7002 came after the first 0: not a range command, passed on.
  degs->DoCommand(7002);
  EXPECT_EQ(supervisor.commands.back(), 7002);
  // In range mode the menu opens without preselection when no preset
  // matches, and the selected range item is checked.
  degs->DoCommand(7001);
  field->SetValue(true, 33);
  degs->SyncMenuWithValue();
  EXPECT_TRUE(degs->GetMenu()->HasNoPreselection());
  EXPECT_TRUE(degs->IsMenuCommandChecked(7001));
  field->SetValue(true, 20);
  degs->SyncMenuWithValue();
  EXPECT_FALSE(degs->GetMenu()->HasNoPreselection());
  EXPECT_TRUE(degs->IsMenuCommandChecked(6211));
  EXPECT_TRUE(degs->IsMenuCommandChecked(7001));
  // Without a field, commands go to the supervisor.
  degs->SetValueField(nullptr);
  degs->DoCommand(6211);
  EXPECT_EQ(supervisor.commands.back(), 6211);
}

TEST_F(ValuePopupsTest, PercentagesAndTheSpecialItem) {
  auto* percents = new XPercentsPopupPane(401, args);
  percents->SetValueField(field);
  field->SetValue(true, 33.33);
  EXPECT_EQ(Open(percents), 6354);
  field->SetValue(true, 33.333);
  EXPECT_EQ(Open(percents), 0);
  Open(percents, 1);  // -33.33 %
  EXPECT_DOUBLE_EQ(field->GetStoredValue(), -33.33);
  EXPECT_EQ(Open(percents), 6368);
  Open(percents, 2);  // 0.5 %
  EXPECT_DOUBLE_EQ(field->GetStoredValue(), 0.5);
  EXPECT_EQ(Open(percents), 6385);
  // A hidden field leaves the previous mark; the special pop-up clears it.
  field->Hide();
  EXPECT_EQ(Open(percents), 6385);
  auto* special = new XSpecialPercentsPopupPane(401, args);
  special->SetValueField(field);
  special->SelectItemByCommand(6351);
  EXPECT_EQ(Open(special), 0);
  field->Show();
  // The special item sends only the special command to the field; a
  // preset sends the leave command first.
  special->SetSpecialCommands(7101, 7102);
  supervisor.commands.clear();
  special->DoCommand(7101);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{7101}));
  supervisor.commands.clear();
  special->DoCommand(6351);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{7102, 402}));
  EXPECT_DOUBLE_EQ(field->GetStoredValue(), 100);
  // Range mode without a command: the own value command -1 is the field's.
  field->SetFieldCommand(555);
  percents->SetValueCommand(-1);
  supervisor.commands.clear();
  percents->DoCommand(6351);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{555}));
}

std::vector<std::string> Labels(const XFreqsPopupPane* pane) {
  std::vector<std::string> out;
  const CPtrArray<XFreq>* list = pane->GetSuggestions();
  for (int32_t i = 1; i <= list->GetCount(); ++i) out.push_back(U8(list->GetItem(i)->itsLabel));
  return out;
}
std::vector<double> Values(const XFreqsPopupPane* pane) {
  std::vector<double> out;
  const CPtrArray<XFreq>* list = pane->GetSuggestions();
  for (int32_t i = 1; i <= list->GetCount(); ++i) out.push_back(list->GetItem(i)->itsValue);
  return out;
}

TEST_F(ValuePopupsTest, FrequencySuggestions) {
  auto* freqs = new XFreqsPopupPane(args);
  EXPECT_EQ(freqs->GetMenu(), nullptr);
  freqs->SetValueField(field);
  const std::vector<double> ones = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  auto expect = [&](double v, std::vector<double> head) {
    field->SetValue(true, v);
    Open(freqs);
    head.insert(head.end(), ones.begin(), ones.end());
    EXPECT_EQ(Values(freqs), head) << v;
  };
  expect(12, {2, 3, 4, 6, 12, 24, 36, 48, 60});
  EXPECT_EQ(freqs->GetCurrentItem(), 5);  // the first multiple, 12
  // Labels: divisor and multiple with their sums, in the list's words.
  xCFStringHandler divisor = Str("2 ");
  divisor.AppendResString(3002, 3);
  divisor.AppendCString("12");
  divisor.AppendResString(3002, 17);
  divisor.AppendCString("5");
  divisor.AppendResString(3002, 4);
  EXPECT_EQ(Labels(freqs)[0], U8(&divisor));
  EXPECT_EQ(Labels(freqs)[4], "12");
  // The menu: the group, a separator, 1 to 10.
  EXPECT_EQ(freqs->CountMenuItems(), 9 + 1 + 10);
  expect(5, {2, 5, 10, 15, 20, 25});
  expect(1, {});
  EXPECT_EQ(freqs->GetCurrentItem(), 1);  // the whole number 1
  expect(7.5, {2, 4, 7.5, 15, 22.5, 30, 37.5});
  EXPECT_EQ(freqs->GetCurrentItem(), 3);
  // Choosing the second multiple writes 15 and sends 402.
  supervisor.commands.clear();
  Open(freqs, 3);
  EXPECT_DOUBLE_EQ(field->GetStoredValue(), 15);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{402}));
  // Without a field: nothing is suggested.
  freqs->SetValueField(nullptr);
  Open(freqs);
  EXPECT_EQ(freqs->GetSuggestions()->GetCount(), 0);
  EXPECT_EQ(freqs->GetCurrentItem(), 0);
}

TEST_F(ValuePopupsTest, AncestorFrequencies) {
  TestInspector inspector;
  XElement copy, a1, a2;
  copy.itsAncestor = &a1;
  copy.itsAncestor2 = &a2;
  a1.TypeC = ElementTypeCode(1);
  a1.Freq = 3;
  a2.TypeC = ElementTypeCode(5);
  a2.Freq = 3;
  inspector.copy = &copy;
  InstallDocInspectorSide(&inspector);
  auto* freqs = new XFreqsPopupPane(args);
  freqs->SetValueField(field);
  field->SetValue(true, 1);
  Open(freqs);
  // Equal ancestors: one group of 3 6 9 12 15, then 1 to 10.
  std::vector<double> expected = {3, 6, 9, 12, 15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(Values(freqs), expected);
  // Kinds 4 and 9 are never consulted; an ancestor with the field's value
  // adds nothing.
  a1.TypeC = ElementTypeCode(4);
  a2.TypeC = ElementTypeCode(9);
  Open(freqs);
  EXPECT_EQ(freqs->GetSuggestions()->GetCount(), 10);
  a1.TypeC = ElementTypeCode(2);
  a1.Freq = 1;
  Open(freqs);
  EXPECT_EQ(freqs->GetSuggestions()->GetCount(), 10);
  // The frequency-modulation pop-up reads its own parameter.
  a1.FMpF = 4;
  auto* fm = new XFMFreqsPopupPane(args);
  fm->SetValueField(field);
  Open(fm);
  expected = {4, 8, 12, 16, 20, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(Values(fm), expected);
  // The test's elements are not linked the way a document links them.
  copy.itsAncestor = copy.itsAncestor2 = nullptr;
  InstallDocInspectorSide(nullptr);
}

TEST_F(ValuePopupsTest, MiterAndStrokes) {
  auto* miter = new XMiterLimitPopupPane(args);
  miter->SetValueField(field);
  field->SetValue(true, 3.8637);
  EXPECT_EQ(Open(miter), 6303);
  Open(miter, 0);  // 10
  Open(miter, 1);  // 6303 writes 3.863708
  EXPECT_DOUBLE_EQ(field->GetStoredValue(), 3.863708);
  EXPECT_EQ(Open(miter), 6303);
  field->SetValue(true, 1.41421);
  EXPECT_EQ(Open(miter), 0);

  TestStrokes strokes;
  strokes.presets = {{"Hair", 0.25}, {"Fine", 0.2505}, {"Hair", 0.5}};
  InstallStrokePresetsServices(&strokes);
  auto* own = new XStrokesPopupPane(false, true, args);
  own->SetValueField(field);
  EXPECT_EQ(own->CountMenuItems(), 4);
  field->SetValue(true, 0.2504);
  Open(own);
  EXPECT_EQ(own->GetCurrentItem(), 1);  // the first within 0.001
  // Both "Hair" items write the first one's width.
  Open(own, 2);
  EXPECT_DOUBLE_EQ(field->GetStoredValue(), 0.25);
  // A shared menu outlives the panes that use it.
  auto* shared1 = new XStrokesPopupPane(true, false, args);
  auto* shared2 = new XStrokesPopupPane(true, false, args);
  EXPECT_EQ(shared1->GetMenu(), strokes.shared);
  EXPECT_EQ(shared2->GetMenu(), strokes.shared);
  delete shared1;
  EXPECT_EQ(strokes.shared->CountItems(), 3);
  EXPECT_EQ(shared2->CountMenuItems(), 3);
  delete shared2;
}

TEST_F(ValuePopupsTest, FontSizesAndTextRepeats) {
  auto* sizes = new XFontPointsPopupPane(402, args);
  EXPECT_EQ(Open(sizes), 0);  // no field: nothing marked
  sizes->SetValueField(field);
  field->SetValue(true, 12);
  EXPECT_EQ(Open(sizes), 6512);
  field->SetValue(true, 12.5);
  EXPECT_EQ(Open(sizes), 1081);
  field->SetValue(true, 0.75);
  EXPECT_EQ(Open(sizes), 6519);
  field->SetValue(true, 144);  // the menu lacks 144
  EXPECT_EQ(Open(sizes), 1081);
  // The tab's item stays marked once chosen, whatever the field holds.
  Open(sizes, 4);
  EXPECT_EQ(supervisor.commands.back(), 1080);
  field->SetValue(true, 12);
  EXPECT_EQ(Open(sizes), 1080);
  // A size chosen is written with the value command.
  Open(sizes, 2);
  EXPECT_DOUBLE_EQ(field->GetStoredValue(), 1);

  auto* repeats = new XTextRepeatsPopUpPane(403, args);
  EXPECT_EQ(Open(repeats), 0);
  repeats->SetValueField(field);
  EXPECT_EQ(Open(repeats), 1083);
  Open(repeats, 2);
  EXPECT_EQ(supervisor.commands.back(), 1084);
  EXPECT_EQ(Open(repeats), 1084);
}

}  // namespace
