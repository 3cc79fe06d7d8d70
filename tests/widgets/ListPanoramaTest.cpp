// The list panorama with a test subclass whose rows differ in height: row
// lookups in both display orders, the click rule (plain, command, shift,
// double, the delayed single click on the fake clock), the keys, selecting by
// index, bounds, and the scroll position kept inside the bounds.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/PtrArray.h"
#include "framework/EventModifiers.h"
#include "platform/XNSView.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ListPanorama.h"

namespace {

struct Row {
  int id;
  int height;
};

// Rows of their own heights; selection entries are copies of the id.
class TestList : public XListPanorama {
 public:
  using XListPanorama::XListPanorama;
  ~TestList() override { TestList::DeleteSelectionArray(); }
  int32_t GetItemRowHeight(const void* item) override { return static_cast<const Row*>(item)->height; }
  void MakeSelectionArray() override { itsSelection = new CVoidPtrArray(10); }
  void DeleteSelectionArray() override {
    if (itsSelection == nullptr) return;
    for (int32_t i = 1; i <= itsSelection->GetCount(); ++i) delete static_cast<int*>(itsSelection->GetItem(i));
    delete itsSelection;
    itsSelection = nullptr;
  }
  void* MakeSelectionEntry(void* item) override { return new int(static_cast<Row*>(item)->id); }
  void DeleteSelectionEntry(void* entry) override { delete static_cast<int*>(entry); }
  bool IsSameItem(const void* item, const void* entry) override {
    return item != nullptr && entry != nullptr && static_cast<const Row*>(item)->id == *static_cast<const int*>(entry);
  }
  void DoListCommand(int32_t command) override { commands.push_back(command); }
  void SelectionChanged() override { ++changes; }
  std::vector<int> Selected() {
    std::vector<int> ids;
    for (int32_t i = 0; i < (itsItems != nullptr ? itsItems->GetCount() : 0); ++i)
      if (IsSelected(ItemAtIndex(i))) ids.push_back(static_cast<Row*>(ItemAtIndex(i))->id);
    return ids;
  }
  std::vector<int32_t> commands;
  int changes = 0;
};

class ListPanoramaTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(300, 300);
    list = new TestList(root.get(), nullptr, 200, 60, 0, 0, 0, 2);
    // Heights 10, 20, 30, 10, 20: tops 0, 10, 30, 60, 70; total 90.
    const int heights[5] = {10, 20, 30, 10, 20};
    for (int i = 0; i < 5; ++i) rows[i] = Row{i + 1, heights[i]};
    for (Row& r : rows) items.Append(&r);
  }
  void TearDown() override {
    root.reset();
    AppTest::TearDown();
  }
  static EventModifiers Mods(int clicks, bool shift = false, bool command = false) {
    EventModifiers m;
    m.clickCount = clicks;
    m.shift = shift ? 1 : 0;
    m.command = command ? 1 : 0;
    return m;
  }
  void Click(int32_t v, const EventModifiers& m) { list->DoClick(IntPoint{v, 5}, &m); }
  void Key(uint16_t c, bool shift = false, bool command = false) {
    KeyEventRecord key;
    key.firstCharacter = c;
    EventModifiers m = Mods(0, shift, command);
    list->DoKeyDown(&key, &m);
  }

  std::unique_ptr<TestRootView> root;
  TestList* list = nullptr;
  Row rows[5];
  CVoidPtrArray items{10};
};

TEST_F(ListPanoramaTest, RowsInBothOrders) {
  // Without items.
  EXPECT_EQ(list->IndexAtPoint(5), -1);
  EXPECT_EQ(list->ItemAtIndex(0), nullptr);
  EXPECT_EQ(list->GetItemTop(&rows[0], nullptr), 0);
  EXPECT_FALSE(list->SelectIndex(0, false, true));
  list->SetItems(&items);
  struct Case {
    int32_t v;
    int32_t index;
  };
  // A row's bottom edge belongs to it; v <= 0 hits the first row; past the
  // end the count, or -1 exactly at the end.
  for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{10, 0}, Case{11, 1}, Case{30, 1}, Case{31, 2}, Case{90, 4},
                        Case{91, 5}})
    EXPECT_EQ(list->IndexAtPoint(c.v), c.index) << c.v;
  int32_t height = 0;
  EXPECT_EQ(list->GetItemTop(&rows[3], &height), 60);
  EXPECT_EQ(height, 10);
  EXPECT_EQ(list->GetItemTop(nullptr, &height), 70);  // the last row
  EXPECT_EQ(height, 20);
  EXPECT_EQ(list->GetBounds().bottom, 90);
  EXPECT_EQ(list->GetBounds().right, 200);
  // Reversed: display index 0 is the last array element; the fall-back
  // answers the first array element, the bottom row.
  list->SetSortAscending(2);
  EXPECT_EQ(list->ItemAtIndex(0), &rows[4]);
  EXPECT_EQ(list->IndexOfItem(&rows[4]), 0);
  EXPECT_EQ(list->ItemAtPoint(25, false), &rows[3]);  // 20, then 10
  EXPECT_EQ(list->ItemAtPoint(500, true), &rows[0]);
  EXPECT_EQ(list->ItemAtPoint(500, false), nullptr);
  EXPECT_EQ(list->GetItemTop(nullptr, &height), 80);  // the first array element, shown last
  EXPECT_EQ(height, 10);
}

TEST_F(ListPanoramaTest, ClickRule) {
  list->SetItems(&items);
  Click(15, Mods(1));
  EXPECT_EQ(list->Selected(), (std::vector<int>{2}));
  // Below the last row: cleared.
  Click(95, Mods(1));
  EXPECT_TRUE(list->Selected().empty());
  // Exactly on a row's bottom edge: that row.
  Click(30, Mods(1));
  EXPECT_EQ(list->Selected(), (std::vector<int>{2}));
  // Command toggles, shift extends.
  Click(65, Mods(1, false, true));
  EXPECT_EQ(list->Selected(), (std::vector<int>{2, 4}));
  Click(65, Mods(1, false, true));
  EXPECT_EQ(list->Selected(), (std::vector<int>{2}));
  Click(75, Mods(1, true));
  EXPECT_EQ(list->Selected(), (std::vector<int>{2, 3, 4, 5}));
  // Between first and last: from the anchor (5, the last added) to the
  // click; nothing is removed.
  list->SelectOnly(&rows[0], false);
  list->ToggleSelection(&rows[4]);
  Click(35, Mods(1, true));  // row 3, anchor row 5
  EXPECT_EQ(list->Selected(), (std::vector<int>{1, 3, 4, 5}));

  // A double click on one of several selected rows keeps them and opens.
  Click(35, Mods(1));
  EXPECT_TRUE(list->IsClickTimerArmed());
  Click(35, Mods(2));
  EXPECT_FALSE(list->IsClickTimerArmed());
  EXPECT_EQ(list->commands, (std::vector<int32_t>{kListCommandOpen}));
  EXPECT_EQ(list->Selected(), (std::vector<int>{1, 3, 4, 5}));
  // The delayed single click narrows to the row after 0.5 s.
  Click(35, Mods(1));
  platform.AdvanceTime(0.4);
  EXPECT_EQ(list->Selected().size(), 4u);
  platform.AdvanceTime(0.2);
  EXPECT_EQ(list->Selected(), (std::vector<int>{3}));
  EXPECT_FALSE(list->IsClickTimerArmed());

  // With multiple selection off, command and shift click as plain clicks.
  list->itsMultipleSelection = 0;
  Click(5, Mods(1, false, true));
  EXPECT_EQ(list->Selected(), (std::vector<int>{1}));
  Click(75, Mods(1, true));
  EXPECT_EQ(list->Selected(), (std::vector<int>{5}));
  list->AddToSelection(&rows[1]);
  EXPECT_EQ(list->Selected(), (std::vector<int>{5}));
}

TEST_F(ListPanoramaTest, ThePendingClickFollowsTheItems) {
  list->SetItems(&items);
  list->SelectAll();
  Click(5, Mods(1));
  ASSERT_TRUE(list->IsClickTimerArmed());
  // New items: the pending click is forgotten.
  CVoidPtrArray others(10);
  for (int i = 1; i < 5; ++i) others.Append(&rows[i]);
  list->SetItems(&others);
  EXPECT_FALSE(list->IsClickTimerArmed());
  platform.AdvanceTime(1);
  EXPECT_EQ(list->Selected().size(), 4u);
  // An item that left the array when the timer fires does nothing.
  list->SetItems(&items);
  Click(5, Mods(1));
  items.RemoveAt(1);
  platform.AdvanceTime(1);
  EXPECT_EQ(list->Selected().size(), 4u);
  items.InsertAt(&rows[0], 1);
}

TEST_F(ListPanoramaTest, KeysAndSelectIndex) {
  // Without items the arrows do nothing; a click clears a selection.
  Key(kCharUpArrow);
  EXPECT_EQ(list->changes, 0);
  list->SetItems(&items);
  Key(kCharUpArrow, true);  // shift, nothing selected: nothing
  EXPECT_TRUE(list->Selected().empty());
  Key(kCharUpArrow);
  EXPECT_EQ(list->Selected(), (std::vector<int>{5}));
  Key(kCharUpArrow, true);
  EXPECT_EQ(list->Selected(), (std::vector<int>{4, 5}));
  Key(kCharDownArrow);  // the last selected is the last row: nothing
  EXPECT_EQ(list->Selected(), (std::vector<int>{4, 5}));
  list->SelectOnly(nullptr, false);
  Key(kCharDownArrow);
  EXPECT_EQ(list->Selected(), (std::vector<int>{1}));
  Key(kCharUpArrow);  // at the first row: nothing
  EXPECT_EQ(list->Selected(), (std::vector<int>{1}));
  // SelectIndex beyond the end selects the last row; -1 exclusive clears.
  EXPECT_TRUE(list->SelectIndex(99, false, true));
  EXPECT_EQ(list->Selected(), (std::vector<int>{5}));
  EXPECT_TRUE(list->SelectIndex(-1, false, true));
  EXPECT_TRUE(list->Selected().empty());
  // Return opens; Delete needs the command key; on a disabled list both
  // are swallowed.
  Key(kCharReturn);
  Key(kCharBackspace);
  Key(kCharBackspace, false, true);
  EXPECT_EQ(list->commands, (std::vector<int32_t>{kListCommandOpen, kListCommandDelete}));
  list->SetEnabled(false);
  Key(kCharReturn);
  EXPECT_EQ(list->commands.size(), 2u);
  // A click on a disabled list does nothing.
  Click(5, Mods(1));
  EXPECT_TRUE(list->Selected().empty());
}

TEST_F(ListPanoramaTest, ChangeSizeKeepsTheEndInView) {
  list->SetItems(&items);
  list->ScrollByAndCalibrate(IntPoint{30, 0}, false, false);
  ASSERT_EQ(list->GetPosition().v, 30);  // the last row's bottom at the frame's
  list->ChangeSize(IntRect{0, 0, 20, 0}, false);  // 20 taller
  EXPECT_EQ(list->GetPosition().v, 10);
  list->ChangeSize(IntRect{0, 0, 40, 0}, false);  // taller than the list
  EXPECT_EQ(list->GetPosition().v, 0);
}

}  // namespace
