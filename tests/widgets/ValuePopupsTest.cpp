// The value pop-ups of the inspectors with scripted menu choices: presets
// matched exactly at every opening and written with the value command, the
// degree pop-up's range items, the special percentage, stroke presets of the
// shell (a test implementation) and miter limits, font sizes and text
// repeats. The frequency pop-ups' tests are the inspector's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/widgets/ValuePopupsFixture.h"

namespace {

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
    *name = ValuePopupsTest::Str(presets[size_t(i - 1)].name.c_str());
    *width = presets[size_t(i - 1)].width;
  }
  void BuildStrokesMenu(CPopupMenu* menu, bool withEdit) override {
    if (menu == nullptr) menu = GetSharedStrokesMenu();
    menu->RemoveItemsFrom(1, -1);
    for (const Entry& e : presets) {
      const xCFStringHandler title = ValuePopupsTest::Str(e.name.c_str());
      menu->InsertItem(kStrokePresetCommand, &title, menu->CountItems(), 0, nullptr);
    }
    if (withEdit) {
      const xCFStringHandler edit = ValuePopupsTest::Str("Edit…");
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
