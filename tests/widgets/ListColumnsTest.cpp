// The list's column headers: columns laid out with one pixel of overlap,
// the sort column and its direction (a toggle reverses the display without
// sorting again), resizing a column's right edge with clamping to the bar
// and a next column that absorbs the change, the stretching and the fixed
// filler, and the resize zone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <cstring>

#include "foundation/OfferedItems.h"
#include "foundation/PtrArray.h"
#include "framework/DragEntries.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ListColumns.h"

namespace {

class SortingList : public XListPanorama {
 public:
  using XListPanorama::XListPanorama;
  bool SortItems() override {
    ++sorts;
    return true;
  }
  int sorts = 0;
};

class ListColumnsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(400, 300);
    bar = new XListInfoBar(root.get(), nullptr, 300, 18, 0, 0, 5, 2);
    list = new SortingList(root.get(), nullptr, 300, 200, 0, 18, 5, 5);
    bar->itsList = list;
    list->itsInfoBar = bar;
    for (int i = 0; i < 3; ++i) {
      auto* column = new XSizerListButton(bar, bar, root.get(), kButtonToggle, kBezelTheme, 0, 0, 500 + i, 0, 0, 0, 0,
                                          100, 18, 0, 0, 4, 4, 0, 8, 0, false);
      column->SetColumnKind(i + 1);
      column->itsResizeCommand = 600 + i;
      column->itsMinimumWidth = 40;
      column->itsMaximumWidth = 150;
      bar->itsColumns->Append(column);
      columns.push_back(column);
    }
    filler = new XIconTextButton(bar, bar, kButtonPush, kBezelTheme, 0, 0, 0, 0, 0, 0, 0, 30, 18, 0, 0, 5, 4, 8, 0,
                                 false, false, 1);
    bar->itsFiller = filler;
    bar->LayoutColumns();
  }
  void TearDown() override {
    root.reset();
    AppTest::TearDown();
  }
  int32_t Left(CPane* pane) {
    int32_t h = 0, v = 0;
    pane->GetPosition(&h, &v);
    return h;
  }
  void Resize(int which, int32_t delta) {
    columns[size_t(which)]->itsResizeDelta = delta;
    bar->DoCommand(600 + which);
  }

  std::unique_ptr<TestRootView> root;
  XListInfoBar* bar = nullptr;
  SortingList* list = nullptr;
  XIconTextButton* filler = nullptr;
  std::vector<XSizerListButton*> columns;
};

TEST_F(ListColumnsTest, LayoutWithOnePixelOverlapAndTheFiller) {
  EXPECT_EQ(Left(columns[0]), 0);
  EXPECT_EQ(Left(columns[1]), 99);
  EXPECT_EQ(Left(columns[2]), 198);
  EXPECT_EQ(Left(filler), 297);
  // The stretching filler fills the bar but never goes below 20.
  EXPECT_EQ(filler->GetWidth(), 20);
  bar->ChangeSize(IntRect{0, 0, 0, 100}, false);
  EXPECT_EQ(filler->GetWidth(), 103);
  // Scrolling moves the columns.
  bar->SetScrollOffset(10);
  EXPECT_EQ(Left(columns[1]), 89);
  EXPECT_EQ(bar->ColumnAtPosition(IntPoint{0, 60}, false), columns[1]);
  EXPECT_EQ(bar->ColumnAtPosition(IntPoint{0, 60}, true), nullptr);
}

TEST_F(ListColumnsTest, SortColumnAndDirection) {
  bar->SetSortColumn(2, 1);
  EXPECT_EQ(bar->GetSortColumnKind(), 2);
  EXPECT_EQ(columns[1]->GetValue(), 1);
  EXPECT_EQ(columns[0]->GetValue(), 0);
  EXPECT_EQ(list->sorts, 1);
  // The current kind with -1: nothing.
  bar->SetSortColumn(2, -1);
  EXPECT_EQ(list->sorts, 1);
  // A click on the sort column's header reverses the display, no sort.
  bar->DoCommand(501);
  EXPECT_EQ(columns[1]->GetSortDirection(), kSortDescending);
  EXPECT_EQ(list->itsDisplayOrder, kSortDescending);
  EXPECT_EQ(list->sorts, 1);
  EXPECT_EQ(columns[1]->GetAdornment(), 256);
  // Another column: sorted, with its own stored direction.
  bar->DoCommand(500);
  EXPECT_EQ(bar->GetSortColumnKind(), 1);
  EXPECT_EQ(list->sorts, 2);
  EXPECT_EQ(list->itsDisplayOrder, kSortAscending);
  // An unknown kind clears every column and sorts nothing.
  bar->SetSortColumn(99, 1);
  EXPECT_EQ(bar->GetSortColumnKind(), 99);
  for (XSizerListButton* column : columns) EXPECT_EQ(column->GetValue(), 0);
  EXPECT_EQ(list->sorts, 2);
}

TEST_F(ListColumnsTest, ResizingClampedAndAbsorbed) {
  bar->itsClampToBar = 1;
  filler->Hide();
  // Outward: the later columns keep their minimums inside the bar (300):
  // 300 - 80 - 0 - 100 = 120 at most; the maximum 150 stops it at +50.
  Resize(0, 500);
  EXPECT_EQ(columns[0]->GetWidth(), 150);
  EXPECT_EQ(Left(columns[1]), 149);
  // Inward: down to the minimum.
  Resize(0, -500);
  EXPECT_EQ(columns[0]->GetWidth(), 40);
  EXPECT_EQ(Left(columns[1]), 39);
  // A delta of 0 after clamping changes nothing.
  Resize(0, -5);
  EXPECT_EQ(columns[0]->GetWidth(), 40);

  // The next column absorbs the change down to its minimum; the rest
  // moves the columns after it.
  bar->itsClampToBar = 0;
  columns[0]->itsNextColumnAbsorbs = 1;
  Resize(0, 30);  // column 2 (100 wide) gives 30
  EXPECT_EQ(columns[0]->GetWidth(), 70);
  EXPECT_EQ(columns[1]->GetWidth(), 70);
  EXPECT_EQ(Left(columns[1]), 69);
  EXPECT_EQ(Left(columns[2]), 138);
  Resize(0, 50);  // column 2 gives 30 (down to 40), the rest moves column 3
  EXPECT_EQ(columns[1]->GetWidth(), 40);
  EXPECT_EQ(Left(columns[1]), 119);
  EXPECT_EQ(Left(columns[2]), 158);
}

TEST_F(ListColumnsTest, FixedFillerAndTheResizeZone) {
  // A stretching filler ignores the scroll bar.
  bar->SetFillerHidden(true);
  EXPECT_TRUE(filler->IsVisible());
  filler->SetSizing(0, 4);
  const int32_t width = filler->GetWidth();
  bar->SetFillerHidden(true);
  EXPECT_FALSE(filler->IsVisible());
  EXPECT_EQ(columns[2]->GetWidth(), 100 + width);
  bar->SetFillerHidden(false);
  EXPECT_TRUE(filler->IsVisible());
  EXPECT_EQ(columns[2]->GetWidth(), 100);

  // The zone: the last 5 pixels, only with a resize command.
  XSizerListButton* column = columns[0];
  column->itsCanDrag = 1;
  EXPECT_TRUE(column->CanTrackMouse(IntPoint{5, 97}, nullptr));
  EXPECT_TRUE(column->IsResizing());
  EXPECT_FALSE(column->CanDrag(IntPoint{5, 97}));
  EXPECT_TRUE(column->CanDrag(IntPoint{5, 50}));
  column->itsResizeCommand = 0;
  column->CanTrackMouse(IntPoint{5, 97}, nullptr);
  EXPECT_FALSE(column->IsResizing());
  EXPECT_TRUE(column->CanDrag(IntPoint{5, 97}));
  // A drag of the edge: the pointer is held within minimum - 3 and
  // maximum + 3 of the button (153 here), so from 98 the edge moves by 55.
  column->itsResizeCommand = 600;
  ASSERT_TRUE(column->BeginTracking(IntPoint{5, 98}, nullptr));
  EXPECT_FALSE(column->IsPaneHighlighted());
  column->ContinueTracking(IntPoint{5, 400}, nullptr);
  EXPECT_EQ(column->itsResizeDelta, 55);
  EXPECT_EQ(column->GetWidth(), 155);
  column->ContinueTracking(IntPoint{5, 400}, nullptr);  // no move: no step
  EXPECT_EQ(column->GetWidth(), 155);
  column->EndTracking(IntPoint{5, 400}, nullptr, false);

  // A column drag names the column by a token of this process, never by
  // an address.
  DragSession session;
  InitDragSession(&session);
  ASSERT_TRUE(columns[1]->BeginColumnDrag(&session, IntPoint{5, 50}));
  char bytes[64] = {};
  int64_t length = sizeof bytes;
  ASSERT_EQ(GetDragItemData(session.entries, 1, 0, nullptr, kListColumnDragType, bytes, &length, nullptr), 0);
  ASSERT_EQ(length, int64_t(sizeof(OfferRecord)));
  OfferRecord record;
  std::memcpy(&record, bytes, sizeof record);
  EXPECT_TRUE(IsOfferedFrom(&record, columns[1]));
  auto kind = std::static_pointer_cast<const int32_t>(FindOfferedItem(&record, OfferedKind::kListColumn));
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(*kind, 2);
  EXPECT_EQ(FindOfferedItem(&record, OfferedKind::kPaint), nullptr);
  FreeDragSession(&session);
}

}  // namespace
