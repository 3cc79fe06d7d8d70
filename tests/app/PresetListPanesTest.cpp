// The preferences' page-size and stroke lists under their header bars: new
// presets with unique names, deletion by the Remove command and the keys
// (with the notice only when something went), the sort by the header's
// column with the presets' stable sort and the display order the header
// clicks set, the cells in the chosen unit, and the column layout from the
// stored column ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/PresetListPanes.h"
#include "framework/EventModifiers.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"

namespace {

std::string Text(const xCFStringHandler* text) {
  return text != nullptr ? text->GetCFString().ToUTF8() : "";
}

class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void*) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

// The panes with their cell texts and redraws in reach.
class PageSizes : public XPageSizesPane {
 public:
  using XPageSizesPane::CellText;
  using XPageSizesPane::XPageSizesPane;
  void Refresh() override {
    ++refreshes;
    XPageSizesPane::Refresh();
  }
  int refreshes = 0;
};
class Strokes : public XStrokesPane {
 public:
  using XStrokesPane::XStrokesPane;
};

constexpr int32_t kBarWidth = 400;
constexpr int32_t kSelectionCommand = 12312, kStrokeSelectionCommand = 12022;

class PresetListsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(500, 400);
    pageBar =
        new XPageSizeInformPane(-1, -1, root.get(), nullptr, kBarWidth, 18, 0, 0, 4, 4, 1, kControlSizeSmall);
    pages = new PageSizes(root.get(), &recorder, kBarWidth, 300, 0, 18, 5, 5, kControlSizeSmall);
    Link(pageBar, pages, 12311, kSelectionCommand, 12313);
    pages->SetItems(&pageList);
    strokeBar =
        new XStrokesInformPane(-1, root.get(), nullptr, kBarWidth, 18, 0, 0, 4, 4, 1, kControlSizeSmall);
    strokes = new Strokes(root.get(), &recorder, kBarWidth, 300, 0, 18, 5, 5, kControlSizeSmall);
    Link(strokeBar, strokes, 12021, kStrokeSelectionCommand, 12023);
    strokes->SetItems(&strokeList);
  }
  void TearDown() override {
    root.reset();
    pageList.DeleteAll();
    strokeList.DeleteAll();
    AppTest::TearDown();
  }
  static void Link(XListInfoBar* bar, XListPanorama* list, int32_t a, int32_t b, int32_t c) {
    bar->itsList = list;
    list->itsInfoBar = bar;
    list->SetCommands(a, b, c);
  }
  XPageSize* Page(const char* name, double width, double height) {
    auto* p = new XPageSize();
    xCFStringHandler n;
    n.AppendCString(name);
    p->SetName(&n);
    p->itsWidth = width;
    p->itsHeight = height;
    pageList.Append(p);
    pages->AdjustBoundsToItems();
    return p;
  }
  // The names in the order the list shows them.
  std::vector<std::string> Shown() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < pageList.GetCount(); ++i)
      names.push_back(Text(static_cast<XPageSize*>(pages->ItemAtIndex(i))->GetName()));
    return names;
  }
  XPageSize* Selected() { return static_cast<XPageSize*>(pages->LastSelectedItem()); }
  void Key(uint16_t character, bool command) {
    KeyEventRecord key;
    key.firstCharacter = character;
    EventModifiers modifiers;
    modifiers.command = command ? 1 : 0;
    pages->DoKeyDown(&key, &modifiers);
  }

  std::unique_ptr<TestRootView> root;
  Recorder recorder;
  CPtrArray<XPageSize> pageList;
  CPtrArray<XStroke> strokeList;
  XPageSizeInformPane* pageBar = nullptr;
  PageSizes* pages = nullptr;
  XStrokesInformPane* strokeBar = nullptr;
  Strokes* strokes = nullptr;
};

TEST_F(PresetListsTest, AddMakesADefaultPresetOrACopyUnderAUniqueName) {
  // Nothing selected: the defaults under the base name and 1.
  pages->AddNewItem();
  ASSERT_EQ(pageList.GetCount(), 1);
  XPageSize* first = pageList.GetItem(1);
  EXPECT_EQ(Text(first->GetName()), "Page size 1");
  EXPECT_EQ(first->itsWidth, 300);
  EXPECT_EQ(first->itsHeight, 300);
  EXPECT_EQ(Selected(), first);
  // With it selected: a copy, 1 appended to the copy's name.
  pages->AddNewItem();
  ASSERT_EQ(pageList.GetCount(), 2);
  EXPECT_EQ(Text(Selected()->GetName()), "Page size 11");
  EXPECT_EQ(Selected()->itsWidth, 300);
  EXPECT_EQ(recorder.commands, (std::vector<CommandNumber>{kSelectionCommand, kSelectionCommand}));

  // A4 copied while A41 exists.
  Page("A41", 10, 10);
  XPageSize* a4 = Page("A4", 595.276, 841.89);
  pages->SelectOnly(a4, false);
  pages->AddNewItem();
  EXPECT_EQ(Text(Selected()->GetName()), "A42");
  EXPECT_DOUBLE_EQ(Selected()->itsHeight, 841.89);

  strokes->AddNewItem();
  strokes->AddNewItem();
  ASSERT_EQ(strokeList.GetCount(), 2);
  EXPECT_EQ(Text(strokeList.GetItem(1)->GetName()), "Stroke 1");
  EXPECT_EQ(Text(strokeList.GetItem(2)->GetName()), "Stroke 11");
  EXPECT_DOUBLE_EQ(strokeList.GetItem(2)->itsWeight, 0.1);
}

TEST_F(PresetListsTest, LookupByNameIsExactAndFirstInArrayOrder) {
  XPageSize* a = Page("Letter", 612, 792);
  Page("letter", 1, 1);
  Page("Letter", 2, 2);
  xCFStringHandler name;
  name.AppendCString("Letter");
  EXPECT_EQ(pages->FindItemByName(&name), a);
  name.Clear();
  name.AppendCString("Lett");
  EXPECT_EQ(pages->FindItemByName(&name), nullptr);
  EXPECT_EQ(pages->FindItemByName(nullptr), nullptr);
}

TEST_F(PresetListsTest, DeletingSendsTheNoticeOnlyWhenAPresetWent) {
  XPageSize* only = Page("A5", 420, 596);
  pages->DoCommand(kPageSizeRemoveCommand);  // nothing selected
  EXPECT_EQ(pageList.GetCount(), 1);
  EXPECT_TRUE(recorder.commands.empty());
  // Return and the double click's command do nothing.
  pages->SelectOnly(only, false);
  recorder.commands.clear();
  Key(kCharReturn, false);
  pages->DoListCommand(kListCommandOpen);
  EXPECT_EQ(pageList.GetCount(), 1);
  EXPECT_TRUE(recorder.commands.empty());
  pages->DoCommand(kPageSizeRemoveCommand);
  EXPECT_EQ(pageList.GetCount(), 0);
  EXPECT_EQ(recorder.commands, (std::vector<CommandNumber>{kSelectionCommand}));
  EXPECT_EQ(pages->LastSelectedItem(), nullptr);
}

TEST_F(PresetListsTest, BackspaceDeletesAndDeleteOnlyWithTheCommandKey) {
  struct Case {
    uint16_t character;
    bool command;
    bool deletes;
  };
  const Case cases[] = {{8, false, true}, {kCharBackspace, false, false}, {kCharBackspace, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.character) + (c.command ? " with command" : ""));
    pageList.DeleteAll();
    pages->SelectOnly(Page("B5", 516, 729), false);
    Key(c.character, c.command);
    EXPECT_EQ(pageList.GetCount(), c.deletes ? 0 : 1);
  }
}

TEST_F(PresetListsTest, SortingFollowsTheHeaderColumnStablyWithTheClickedDirection) {
  Page("b", 100, 5);
  Page("A", 300, 1);
  Page("a", 200, 9);
  Page("c", 300, 3);
  // No sort column: the array order stays.
  EXPECT_FALSE(pages->SortItems());
  EXPECT_EQ(Shown(), (std::vector<std::string>{"b", "A", "a", "c"}));
  // Opening with the stored default, Name and order 0: ascending, the
  // reverse of the stored descending order, in which the equal names ("A",
  // "a", case ignored) keep the order they had.
  pageBar->SetSortColumn(kPageSizeColumnName, 0);
  EXPECT_EQ(pages->itsDisplayOrder, 0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "A", "b", "c"}));
  EXPECT_EQ(Text(pageList.GetItem(3)->GetName()), "A");
  // One click on Name: descending, the equal names still in their order.
  pageBar->DoCommand(kPageSizeColumnName);
  EXPECT_EQ(pages->itsDisplayOrder, 1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"c", "b", "A", "a"}));
  // Width in its own last direction (1, never clicked): widest first, the
  // equal widths in the order they had.
  pageBar->DoCommand(kPageSizeColumnWidth);
  EXPECT_EQ(pages->itsDisplayOrder, 1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"c", "A", "a", "b"}));
  pageBar->DoCommand(kPageSizeColumnWidth);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"b", "a", "A", "c"}));
  // Zero or one preset: nothing to sort.
  pageList.DeleteAll();
  EXPECT_FALSE(pages->SortItems());
  Page("x", 1, 1);
  EXPECT_FALSE(pages->SortItems());
}

TEST_F(PresetListsTest, AUnitChangeRedrawsConvertedValuesAndTheSameUnitDoesNot) {
  Page("Inch", 72, 144);
  xCFStringHandler points, millimetres;
  bool isName = false;
  pages->CellText(kPageSizeColumnWidth, pageList.GetItem(1), &points, &isName);
  EXPECT_EQ(Text(&points).rfind("72", 0), 0u) << Text(&points);
  pages->refreshes = 0;
  pages->SetMeasureUnit(2, true);
  EXPECT_EQ(pages->refreshes, 1);
  pages->CellText(kPageSizeColumnWidth, pageList.GetItem(1), &millimetres, &isName);
  EXPECT_EQ(Text(&millimetres).rfind("25.4", 0), 0u) << Text(&millimetres);  // 72 pt is an inch
  pages->SetMeasureUnit(2, true);
  EXPECT_EQ(pages->refreshes, 1);
  pages->SetMeasureDecimals(2, true);  // as built
  EXPECT_EQ(pages->refreshes, 1);
}

TEST_F(PresetListsTest, StoredColumnEndsLayTheColumnsOut) {
  // W 400, S 11 (small), I 16, A 86: b = 400 - 11 - 1 - 86, a = b - 86.
  const int32_t b = 302, a = 216;
  auto place = [](XListInfoBar* bar, int32_t i) {
    return std::make_pair(bar->GetColumnLeft(i), bar->GetColumnWidth(i));
  };
  EXPECT_EQ(place(pageBar, 1), std::make_pair(0, a + 1));
  EXPECT_EQ(place(pageBar, 2), std::make_pair(a, b - a + 1));
  EXPECT_EQ(place(pageBar, 3), std::make_pair(b, kBarWidth - 11 - b));
  EXPECT_EQ(pageBar->GetNameButtonEndPos(), a);
  EXPECT_EQ(pageBar->GetWidthButtonEndPos(), b);
  // Strokes: a = 400 - 11 - 1 - 16 - 115.
  EXPECT_EQ(place(strokeBar, 1), std::make_pair(0, 258));
  EXPECT_EQ(place(strokeBar, 2), std::make_pair(257, kBarWidth - 11 - 257));
  EXPECT_EQ(strokeBar->GetNameButtonEndPos(), 257);

  // A narrower stored name column, widened by 20: the width column gives
  // the room, and the stored end is the new width - 1.
  auto* bar =
      new XPageSizeInformPane(150, -1, root.get(), nullptr, kBarWidth, 18, 0, 40, 4, 4, 1, kControlSizeSmall);
  EXPECT_EQ(place(bar, 1), std::make_pair(0, 151));
  bar->itsNameColumn->itsResizeDelta = 20;
  bar->DoCommand(kPageSizeNameResize);
  EXPECT_EQ(bar->GetNameButtonEndPos(), 170);
  EXPECT_EQ(bar->GetWidthButtonEndPos(), b);
  auto* again = new XPageSizeInformPane(bar->GetNameButtonEndPos(), bar->GetWidthButtonEndPos(), root.get(),
                                        nullptr, kBarWidth, 18, 0, 60, 4, 4, 1, kControlSizeSmall);
  EXPECT_EQ(place(again, 1), std::make_pair(0, 171));
  EXPECT_EQ(place(again, 2), std::make_pair(170, b - 170 + 1));
}

}  // namespace
