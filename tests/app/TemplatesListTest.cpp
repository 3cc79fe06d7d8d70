// The template list: its cell geometry from the scale (sizes, columns, the
// pitch of short sets, fitted previews, column edges), the arrow keys' table,
// and the list over sets of real template files: rows, clicks with their
// click counts and the commands they send, the header toggle, one set shown
// alone, collapsed names, and a disabled list taking nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/TemplatesList.h"
#include "docfile/NativeFile.h"
#include "docfile/TemplateFiles.h"
#include "document/DocInfoRecord.h"
#include "document/DocSetup.h"
#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "framework/EventModifiers.h"
#include "host/Keyboard.h"
#include "host/UnicodeString.h"
#include "tests/docfile/DocfileTestSupport.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"

namespace {

TEST(TemplateGeometry, PreviewSizeFollowsTheScale) {
  const struct {
    int scale, size;
  } cases[] = {{0, 64}, {25, 96}, {50, 128}, {51, 130}, {75, 192}, {100, 256}, {-5, 64}, {120, 256}};
  for (const auto& c : cases) EXPECT_EQ(TemplatePreviewSize(c.scale), c.size) << c.scale;
  // The cell is never narrower than 55 points.
  EXPECT_EQ(TemplateCellContentWidth(40), 55);
  EXPECT_EQ(TemplateCellContentWidth(64), 64);
}

TEST(TemplateGeometry, ColumnsAndPitch) {
  // (520 + 10) / (128 + 20) = 3; a width too narrow for one cell has none.
  EXPECT_EQ(TemplateColumnsThatFit(520, 128), 3);
  EXPECT_EQ(TemplateColumnsThatFit(137, 128), 0);
  EXPECT_EQ(TemplateColumnsThatFit(138, 128), 1);
  EXPECT_EQ(TemplateColumnPitch(520, 3), 170);
  EXPECT_EQ(TemplateColumnPitch(520, 0), 10);
  // Every set shorter than a row: ((C + 20) (n + 1) - 20) / n; C 128, n 2.
  EXPECT_EQ(TemplateColumnPitch(TemplateShortRowWidth(128, 2), 2), 212);
}

TEST(TemplateGeometry, PreviewsKeepTheirAspect) {
  const struct {
    int w, h;
    double dw, dh;
  } cases[] = {{200, 100, 128, 64}, {100, 200, 64, 128}, {50, 50, 128, 128}, {0, 100, 128, 128}};
  for (const auto& c : cases) {
    double w = 0;
    double h = 0;
    FitTemplatePreview(128, c.w, c.h, &w, &h);
    EXPECT_DOUBLE_EQ(w, c.dw) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(h, c.dh) << c.w << "x" << c.h;
  }
}

TEST(TemplateGeometry, ColumnEdges) {
  // Pitch 170: column 0 covers 0..174 (the margin too), column 1 175..344.
  const struct {
    int x, column;
  } cases[] = {{-1, -1}, {0, 0}, {174, 0}, {175, 1}, {344, 1}, {345, 2}, {514, 2}, {515, 3}};
  for (const auto& c : cases) EXPECT_EQ(TemplateColumnAt(c.x, 170), c.column) << c.x;
}

TEST(TemplateGeometry, ArrowKeys) {
  // 7 templates in 3 columns.
  const struct {
    uint16_t key;
    int selected, index;
  } cases[] = {
      {host::kKeyUpArrow, -1, 6},   {host::kKeyDownArrow, -1, 0}, {host::kKeyLeftArrow, -1, 6},
      {host::kKeyRightArrow, -1, 0}, {host::kKeyUpArrow, 0, 0},   {host::kKeyUpArrow, 2, 0},
      {host::kKeyUpArrow, 5, 2},    {host::kKeyDownArrow, 5, 6},  {host::kKeyDownArrow, 6, 6},
      {host::kKeyDownArrow, 1, 4},  {host::kKeyLeftArrow, 0, 0},  {host::kKeyLeftArrow, 3, 2},
      {host::kKeyRightArrow, 6, 6}, {host::kKeyRightArrow, 2, 3},
  };
  for (const auto& c : cases) {
    int32_t index = -2;
    EXPECT_TRUE(TemplateArrowIndex(c.key, 7, c.selected, 3, &index));
    EXPECT_EQ(index, c.index) << c.key << " from " << c.selected;
  }
  int32_t index = 4;
  EXPECT_FALSE(TemplateArrowIndex('a', 7, 4, 3, &index));
  EXPECT_EQ(index, 4);
}

// Records the commands that reach the top of the chain.
class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void*) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

class TemplatesListTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(600, 800);
  }
  void TearDown() override {
    list = nullptr;
    root.reset();
    sets.DeleteAll();
    AppTest::TearDown();
  }
  // A native document's header alone: a template of that page width.
  static void Native(const std::filesystem::path& path, double width) {
    std::filesystem::create_directories(path.parent_path());
    XDocSetup setup;
    setup.itsWidth = width;
    DocInfoRecord info{};
    InitDocInfoRecord(&info);
    docfile_test::MemoryText out;
    WriteFileHeader(&out.stream);
    WriteInfoBlock(&out.stream, 1, &setup, &info, nullptr, 0, kThumbnailCompressed, kNativeFileVersion);
    WriteFileTrailer(&out.stream);
    docfile_test::WriteFileBytes(path.string(), out.Written());
  }
  void AddSet(const std::string& name, int count) {
    const std::filesystem::path folder = dir / name;
    for (int i = 0; i < count; ++i) Native(folder / ("t" + std::to_string(i + 1)), 100 + i);
    CFileSystemObject ref;
    ref.SetFromPOSIXPath(folder.string().c_str());
    xCFStringHandler shown;
    shown.SetCFString(host::UnicodeString::FromUTF8(name));
    sets.Append(new XTemplatesSet(&ref, kTemplateScanFolder, kTemplatesUser, &shown));
  }
  void Build(int width = 520) {
    list = new XTemplatesList(root.get(), &recorder, width, 400, 0, 0, 5, 5);
    list->BuildPanes(&sets);
    list->Relayout();
  }
  XTemplatesList1Pane* Pane(int i) { return list->GetSetPane(i); }
  void Click(XTemplatesList1Pane* pane, int h, int v, int clicks, bool option = false) {
    EventModifiers m;
    m.clickCount = clicks;
    m.option = option ? 1 : 0;
    pane->DoClick(IntPoint{v, h}, &m);
  }
  bool Key(uint16_t code) {
    KeyEventRecord key;
    key.keyCode = code;
    EventModifiers m;
    const int32_t before = list->GetCurrentPane() != nullptr ? list->GetCurrentPane()->GetSelectedIndex() : -9;
    list->DoKeyDown(&key, &m);
    return list->GetCurrentPane() != nullptr && list->GetCurrentPane()->GetSelectedIndex() != before;
  }
  // A point inside the first row of cells, in the column.
  static constexpr int kFirstRow = kTemplateHeaderPart + 1;
  static int ColumnX(int column, int pitch) { return kTemplateCellMargin + column * pitch + pitch / 2; }

  testsupport::TempDir dir;
  CPtrArray<XTemplatesSet> sets{10};
  std::unique_ptr<TestRootView> root;
  Recorder recorder;
  XTemplatesList* list = nullptr;
};

TEST_F(TemplatesListTest, RowsAndPitchOfTheSets) {
  AddSet("Seven", 7);
  AddSet("Two", 2);
  Build();
  ASSERT_EQ(list->GetSetPanes()->GetCount(), 2);
  XTemplatesList1Pane* seven = Pane(1);
  EXPECT_EQ(seven->GetPreviewSize(), 128);
  EXPECT_EQ(seven->GetColumns(), 3);
  EXPECT_EQ(seven->GetRowCount(), 3);
  EXPECT_EQ(seven->GetFullRowCount(), 2);
  EXPECT_EQ(seven->GetPitch(), 170);
  // Every pane of a list has the same pitch.
  EXPECT_EQ(Pane(2)->GetPitch(), 170);
  // The panes are stacked from the vertical margin, the second right below.
  EXPECT_EQ(seven->GetTop(), 1);
  EXPECT_EQ(Pane(2)->GetTop(), 1 + seven->GetHeight());
  EXPECT_EQ(list->GetBounds().bottom, Pane(2)->GetTop() + Pane(2)->GetHeight() + 1);
  // Header part, three rows with their gaps, the space below.
  int rows = 0;
  for (int r = 0; r < 3; ++r) rows += kTemplateRowGap + seven->GetRowHeight(r, nullptr);
  EXPECT_EQ(seven->GetHeight(), kTemplateHeaderPart + rows + kTemplateBelowRows);
  // Collapsed, a pane is its header band.
  list->SetAllExpanded(false);
  EXPECT_EQ(seven->GetHeight(), kTemplateHeaderBand);
  EXPECT_EQ(Pane(2)->GetTop(), 1 + kTemplateHeaderBand);
  EXPECT_EQ(seven->GetRowCount(), 0);
}

TEST_F(TemplatesListTest, ShortSetsShareTheWiderPitch) {
  AddSet("Two", 2);
  AddSet("One", 1);
  Build();
  EXPECT_EQ(Pane(1)->GetPitch(), 212);
  EXPECT_EQ(Pane(2)->GetPitch(), 212);
  EXPECT_EQ(Pane(1)->GetColumns(), 2);
}

TEST_F(TemplatesListTest, HitTestAtCellEdges) {
  AddSet("Seven", 7);
  Build();
  XTemplatesList1Pane* pane = Pane(1);
  const struct {
    int h, v, index;
  } cases[] = {
      {0, kTemplateHeaderPart - 1, -1},  // the header
      {0, kTemplateHeaderPart, 0},       // the row gap belongs to the row
      {174, kFirstRow, 0},
      {175, kFirstRow, 1},
      {345, kFirstRow, 2},
      {515, kFirstRow, -1},  // beyond the last column
  };
  for (const auto& c : cases) EXPECT_EQ(pane->HitTestCell(IntPoint{c.v, c.h}), c.index) << c.h << "," << c.v;
  // The last row holds one template: its second column is empty; below the
  // rows nothing.
  const IntRect last = [&] {
    pane->SelectIndex(6, false, false);
    return pane->GetSelectionRect();
  }();
  const int lastRow = last.top + kTemplateRowGap + 1;
  EXPECT_EQ(pane->HitTestCell(IntPoint{lastRow, ColumnX(0, 170)}), 6);
  EXPECT_EQ(pane->HitTestCell(IntPoint{lastRow, ColumnX(1, 170)}), -1);
  EXPECT_EQ(pane->HitTestCell(IntPoint{pane->GetHeight() - 1, ColumnX(0, 170)}), -1);
}

TEST_F(TemplatesListTest, ClicksAndTheirCounts) {
  AddSet("Seven", 7);
  AddSet("Two", 2);
  Build();
  XTemplatesList1Pane* seven = Pane(1);
  // A double click: the first click selects, the second sends 12214.
  Click(seven, ColumnX(1, 170), kFirstRow, 1);
  Click(seven, ColumnX(1, 170), kFirstRow, 2);
  EXPECT_EQ(seven->GetSelectedIndex(), 1);
  EXPECT_EQ(list->GetSelectedTemplate(), seven->GetSet()->GetTemplate(2));
  EXPECT_EQ(recorder.commands, (std::vector<CommandNumber>{kCmdTemplateSelectionChanged, kCmdTemplateDoubleClick}));
  // Two quick clicks on two templates: the second counts 2 but selects
  // another template.
  recorder.commands.clear();
  Click(seven, ColumnX(2, 170), kFirstRow, 2);
  EXPECT_EQ(seven->GetSelectedIndex(), 2);
  EXPECT_EQ(recorder.commands,
            (std::vector<CommandNumber>{kCmdTemplateSelectionCleared, kCmdTemplateSelectionChanged}));
  // A header double click: 12208 alone, the selection kept.
  recorder.commands.clear();
  Click(Pane(2), 100, 10, 2);
  EXPECT_EQ(recorder.commands, (std::vector<CommandNumber>{kCmdTemplateSetHeaderDoubleClick}));
  EXPECT_EQ(list->GetCurrentPane(), seven);
  EXPECT_EQ(seven->GetSelectedIndex(), 2);
  // A click on the other set's header takes the selection away from the
  // first set and still reports the change.
  recorder.commands.clear();
  Click(Pane(2), 100, 10, 1);
  EXPECT_EQ(list->GetCurrentPane(), Pane(2));
  EXPECT_EQ(seven->GetSelectedIndex(), -1);
  EXPECT_EQ(list->GetSelectedTemplate(), nullptr);
  EXPECT_EQ(recorder.commands, (std::vector<CommandNumber>{kCmdTemplateSelectionChanged}));
  // The list's own background: no current pane, 12202.
  recorder.commands.clear();
  Click(seven, ColumnX(0, 170), kFirstRow, 1);
  EventModifiers m;
  m.clickCount = 1;
  list->DoClick(IntPoint{399, 10}, &m);
  EXPECT_EQ(list->GetCurrentPane(), nullptr);
  EXPECT_EQ(list->GetSelectedTemplate(), nullptr);
  EXPECT_EQ(recorder.commands.back(), kCmdTemplateSelectionChanged);
}

TEST_F(TemplatesListTest, ArrowsMoveTheSelectionInTheCurrentSet) {
  AddSet("Seven", 7);
  Build();
  XTemplatesList1Pane* pane = Pane(1);
  Click(pane, ColumnX(1, 170), kFirstRow, 1);
  // Up in the first row: the first template.
  EXPECT_TRUE(Key(host::kKeyUpArrow));
  EXPECT_EQ(pane->GetSelectedIndex(), 0);
  EXPECT_TRUE(Key(host::kKeyDownArrow));
  EXPECT_TRUE(Key(host::kKeyDownArrow));
  EXPECT_EQ(pane->GetSelectedIndex(), 6);
  // Right on the last: taken, unchanged, nothing sent.
  recorder.commands.clear();
  EXPECT_FALSE(Key(host::kKeyRightArrow));
  EXPECT_EQ(pane->GetSelectedIndex(), 6);
  EXPECT_TRUE(recorder.commands.empty());
}

TEST_F(TemplatesListTest, HeaderToggle) {
  AddSet("Seven", 7);
  AddSet("Two", 2);
  Build();
  XTemplatesList1Pane* pane = Pane(1);
  IntRect toggle{};
  ASSERT_TRUE(pane->GetToggleRect(&toggle));
  const IntPoint inside{toggle.top + 2, toggle.left + 2};
  EventModifiers plain;
  plain.clickCount = 1;
  EventModifiers option = plain;
  option.option = 1;
  ASSERT_TRUE(pane->BeginTracking(inside, &plain));
  pane->EndTracking(IntPoint{200, 200}, &plain, false);  // released outside: still toggles
  EXPECT_FALSE(pane->IsExpanded());
  ASSERT_TRUE(pane->BeginTracking(inside, &option));
  pane->EndTracking(inside, &option, false);
  EXPECT_TRUE(pane->IsExpanded());
  ASSERT_TRUE(pane->BeginTracking(inside, &option));
  pane->EndTracking(inside, &option, false);
  ASSERT_TRUE(pane->BeginTracking(inside, &plain));
  pane->EndTracking(inside, &plain, true);  // cancelled: nothing
  EXPECT_EQ(recorder.commands, (std::vector<CommandNumber>{kCmdTemplateSetToggled, kCmdTemplateSetsExpandAll,
                                                           kCmdTemplateSetsCollapseAll}));
  // Collapsed names go out and come back.
  list->Relayout();
  CPtrArray<xCFStringHandler> names{10};
  list->CollectCollapsedNames(&names);
  ASSERT_EQ(names.GetCount(), 1);
  xCFStringHandler seven;
  seven.SetCFString(host::UnicodeString::FromUTF8("Seven"));
  EXPECT_TRUE(names.GetItem(1)->IsEqualTo(&seven));
  list->SetAllExpanded(true);
  list->ApplyCollapsedNames(&names);
  EXPECT_FALSE(Pane(1)->IsExpanded());
  EXPECT_TRUE(Pane(2)->IsExpanded());
  names.DeleteAll();
}

TEST_F(TemplatesListTest, ShowSetAloneOrAll) {
  AddSet("Seven", 7);
  AddSet("Two", 2);
  Build();
  xCFStringHandler name;
  name.SetCFString(host::UnicodeString::FromUTF8("Two"));
  list->ShowSet(&name);
  EXPECT_TRUE(list->IsSingleSetMode());
  EXPECT_FALSE(Pane(1)->IsVisible());
  EXPECT_TRUE(Pane(2)->IsVisible());
  EXPECT_EQ(list->GetCurrentPane(), Pane(2));
  IntRect toggle{};
  EXPECT_FALSE(Pane(2)->GetToggleRect(&toggle));
  // Without a header the first row starts at the top.
  EXPECT_EQ(Pane(2)->HitTestCell(IntPoint{1, ColumnX(0, Pane(2)->GetPitch())}), 0);
  // An unknown name: every set, the name cleared.
  name.SetCFString(host::UnicodeString::FromUTF8("None of these"));
  list->ShowSet(&name);
  EXPECT_FALSE(list->IsSingleSetMode());
  EXPECT_TRUE(Pane(1)->IsVisible());
  EXPECT_TRUE(name.IsEmpty());
}

TEST_F(TemplatesListTest, DisabledListTakesNothing) {
  AddSet("Seven", 7);
  Build();
  XTemplatesList1Pane* pane = Pane(1);
  list->SetEnabled(false);
  Click(pane, ColumnX(0, 170), kFirstRow, 1);
  EXPECT_EQ(pane->GetSelectedIndex(), -1);
  EXPECT_FALSE(Key(host::kKeyDownArrow));
  IntRect toggle{};
  ASSERT_TRUE(pane->GetToggleRect(&toggle));
  EventModifiers plain;
  plain.clickCount = 1;
  EXPECT_FALSE(pane->BeginTracking(IntPoint{toggle.top + 2, toggle.left + 2}, &plain));
  EXPECT_TRUE(pane->IsExpanded());
  EXPECT_TRUE(recorder.commands.empty());
}

TEST_F(TemplatesListTest, SelectTemplateFindsItsSetWithoutNotices) {
  AddSet("Seven", 7);
  AddSet("Two", 2);
  Build();
  const XTemplateFile* wanted = Pane(2)->GetSet()->GetTemplate(2);
  XTemplateFile copy(*wanted);
  EXPECT_TRUE(list->SelectTemplate(&copy));
  EXPECT_EQ(list->GetCurrentPane(), Pane(2));
  EXPECT_EQ(Pane(2)->GetSelectedIndex(), 1);
  EXPECT_TRUE(recorder.commands.empty());
  XTemplateFile none(nullptr, nullptr, nullptr);
  EXPECT_FALSE(list->SelectTemplate(&none));
}

}  // namespace
