// The point table beside the graph: insertion halfway to a neighbour on the
// curve's own value there, the items its context menu offers, the delete
// key, the cell editor and the tab order of its cells, and the header's
// columns when the scroll bar hides.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

#include "framework/EventModifiers.h"
#include "framework/PopupMenu.h"
#include "host/Graphics.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/tools/ToneCurveTestSupport.h"
#include "tools/CurveTable.h"
#include "tools/ToneCurveCommands.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"

using namespace tone_curve;

namespace {

class CurveTableTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(300, 300);
    header = new XCurveTableInformPane(root.get(), &supervisor, 119, 14, 0, 0, 2);
    scroll = new XCurveTableScrollPane(root.get(), &supervisor, 118, 150, 1, 14, kSizeFollowsLeft,
                                       kSizeFollowsTop, header);
    table = new XCurveTablePane(scroll, 118, 150, 0, 0, kSizeFollowsLeft, kSizeFollowsTop, 2);
    table->SetHeader(header);
    header->SetTable(table);
    table->SetCommands(kCmdCommitValues, kCmdTableSelection);
    const NumberFormat f = PerCentHundredths();
    table->SetFormats(&f, &f);
  }
  void TearDown() override {
    root.reset();
    AppTest::TearDown();
  }
  void Show(std::initializer_list<std::pair<double, double>> points) {
    XCorrectionSpline curve;
    SetCurvePoints(&curve, points);
    table->SetCurve(&curve);
  }
  std::vector<int32_t> MenuItems() {
    std::vector<int32_t> out;
    CPopupMenu* menu = table->GetContextPopup()->GetMenu();
    for (int32_t i = 1; i <= menu->CountItems(); ++i) out.push_back(menu->GetItemCommand(i));
    return out;
  }

  std::unique_ptr<TestRootView> root;
  CommandRecorder supervisor;
  XCurveTableInformPane* header = nullptr;
  XCurveTableScrollPane* scroll = nullptr;
  XCurveTablePane* table = nullptr;
};

}  // namespace

TEST_F(CurveTableTest, InsertBeforeTakesTheMiddleInputOnTheCurve) {
  // The natural cubic spline through (0, 0), (0.4, 0.2), (1, 1) has the
  // second derivative 2.5 at 0.4 (6 (0.8 / 0.6 - 0.2 / 0.4) / (2 x 1)); on
  // the first interval S(0.2) = 2.5 x 0.2^3 / (6 x 0.4) + (0.5 - 2.5 x
  // 0.4 / 6) x 0.2 = 0.075.
  Show({{0, 0}, {0.4, 0.2}, {1, 1}});
  table->SelectRow(1, false, false, false, true);
  supervisor.got.clear();
  table->DoCommand(kCmdInsertBefore);
  ASSERT_EQ(table->GetCurveRef()->GetPointCount(), 4);
  const auto [x, y] = PointOf(table->GetCurveRef(), 1);
  EXPECT_DOUBLE_EQ(x, 0.2);
  EXPECT_NEAR(y, 0.075, 1e-12);
  EXPECT_EQ(table->GetSelectedRow(), 1);
  EXPECT_EQ(supervisor.got, std::vector<CommandNumber>{kCmdTableSelection});
}

TEST_F(CurveTableTest, ContextMenuOffersWhatTheRowAllows) {
  // Rows 1 and 2 are one display step (0.01 per cent) apart: nothing fits
  // between them.
  Show({{0, 0}, {0.5, 0.5}, {0.5001, 0.6}, {1, 1}});
  const int32_t row = table->GetRowHeight();
  EventModifiers m;
  struct Case {
    int32_t row;
    std::vector<int32_t> items;
  } cases[] = {
      {0, {kCmdInsertAfter}},
      {1, {kCmdDeletePoint, kCmdInsertBefore}},
      {2, {kCmdDeletePoint, kCmdInsertAfter}},
      {3, {kCmdInsertBefore}},
  };
  for (const Case& c : cases) {
    table->DoContextClick(IntPoint{c.row * row + 2, 40}, m);
    EXPECT_EQ(table->GetSelectedRow(), c.row);
    EXPECT_EQ(MenuItems(), c.items) << c.row;
  }
}

TEST_F(CurveTableTest, DeleteKeySparesTheEndRows) {
  Show({{0, 0}, {0.5, 0.4}, {1, 1}});
  KeyEventRecord key;
  key.firstCharacter = kCharBackspace;
  EventModifiers none;
  for (int32_t row : {0, 2}) {
    table->SelectRow(row, false, false, false, true);
    table->DoKeyDown(&key, &none);
    EXPECT_EQ(table->GetCurveRef()->GetPointCount(), 3) << row;
  }
  table->SelectRow(1, false, false, false, true);
  table->DoKeyDown(&key, &none);
  EXPECT_EQ(table->GetCurveRef()->GetPointCount(), 2);
  EXPECT_EQ(table->GetSelectedRow(), -1);
}

TEST_F(CurveTableTest, CellEditorAppliesAndRefuses) {
  Show({{0, 0}, {0.5, 0.4}, {1, 1}});
  table->EditCell(1, 1);
  XQuillTextWApply* editor = table->GetCellEditor();
  ASSERT_EQ(table->GetEditedRow(), 1);
  // An arrow step applies at once and keeps the edit open.
  xCFStringHandler text;
  text.SetCFString("45");
  editor->SetText(&text);
  supervisor.got.clear();
  table->DoCommand(kCmdCellApplyStep);
  EXPECT_EQ(PointOf(table->GetCurveRef(), 1), (std::pair<double, double>{0.5, 0.45}));
  EXPECT_EQ(table->GetEditedRow(), 1);
  EXPECT_EQ(supervisor.got, std::vector<CommandNumber>{kCmdTableSelection});
  // Return ends it.
  table->DoCommand(kCmdCellApplyEnd);
  EXPECT_EQ(table->GetEditedRow(), -1);
  // An input past the neighbour is refused; the curve stays.
  table->EditCell(1, 0);
  text.SetCFString("100");
  editor->SetText(&text);
  table->DoCommand(kCmdCellApplyEnd);
  EXPECT_EQ(PointOf(table->GetCurveRef(), 1), (std::pair<double, double>{0.5, 0.45}));
}

TEST_F(CurveTableTest, TabOrderOfTheCells) {
  // Rows 0..3: X is the input cell (column 0), Y the output (column 1).
  Show({{0, 0}, {0.3, 0.3}, {0.6, 0.6}, {1, 1}});
  struct Case {
    int32_t row, column;
    bool backward;
    int32_t nextRow, nextColumn;
  } cases[] = {
      {-1, 1, false, 0, 1}, {-1, 1, true, 3, 1},  {1, 0, false, 1, 1}, {1, 0, true, 0, 1},
      {2, 0, true, 1, 0},   {0, 1, false, 1, 0},  {2, 1, false, 3, 1}, {1, 1, true, 1, 0},
      {0, 1, true, -1, 1},  {3, 1, false, -1, 1}, {3, 1, true, 2, 0},
  };
  for (const Case& c : cases) {
    if (c.row >= 0)
      table->EditCell(c.row, c.column);
    else
      table->EndCellEdit();
    int32_t row = 0, column = 0;
    table->NextTabCell(c.backward, &row, &column);
    EXPECT_EQ(row, c.nextRow) << c.row << "/" << c.column << (c.backward ? " back" : "");
    if (row >= 0) {
      EXPECT_EQ(column, c.nextColumn) << c.row << "/" << c.column;
    }
  }
}

TEST_F(CurveTableTest, HeaderColumnsGrowWhenTheBarHides) {
  // The header's columns from its width and the mini scroll bar's: with the
  // bar shown the output column ends 2 pixels left of the bar and the input
  // column halfway from the number column (20); hidden, the corner button's
  // width less one goes to the two value columns, half of it to the input.
  const int32_t bar = GetScrollBarWidth(2);
  const int32_t output = 119 - bar - 2;
  const int32_t input = 20 + (output - 20) / 2;
  const int32_t f = bar + 2;
  auto expectColumns = [&](bool hidden, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(header->GetOutputColumnEnd(), hidden ? output + f - 1 : output);
    EXPECT_EQ(header->GetInputColumnEnd(), hidden ? input + f / 2 : input);
    EXPECT_EQ(header->GetCornerButton()->IsVisible(), !hidden);
  };
  // Twenty rows do not fit in 150 pixels: the bar shows.
  XCorrectionSpline many;
  std::vector<double> values;
  for (int32_t i = 0; i < 20; ++i) {
    values.push_back(i / 19.0);
    values.push_back(i / 19.0);
  }
  many.SetPoints(values.data(), static_cast<int32_t>(values.size()));
  table->SetCurve(&many);
  expectColumns(false, "twenty rows");
  Show({{0, 0}, {1, 1}});
  expectColumns(true, "two rows");
  table->SetCurve(&many);
  expectColumns(false, "twenty rows again");
}

// A value the display format cannot show exactly (12.345 per cent at
// hundredths) is drawn in the warning colour, in its own cell only.
TEST_F(CurveTableTest, UnrepresentableValuesAreDrawnInTheWarningColour) {
  Show({{0, 0}, {0.12345, 0.5}, {1, 1}});
  auto bitmap = host::Bitmap::Create(300, 300, host::PixelLayout::kOpaqueRGB);
  bitmap->Fill(host::RGBA{1, 1, 1, 1});
  {
    host::GraphicsContext c{*bitmap};
    root->Draw(MakeRect(0, 0, 300, 300), &c);
    c.Flush();
  }
  // Reddish pixels: red well above green and blue.
  auto reddish = [&](int32_t row, int32_t left, int32_t right) {
    int n = 0;
    for (int32_t v = 0; v < table->GetRowHeight(); ++v)
      for (int32_t h = left; h < right; ++h) {
        const IntPoint at = table->PaneToWindowPoint(IntPoint{row * table->GetRowHeight() + v, h});
        const host::Pixel8 p = bitmap->ReadPixel(at.h, at.v);
        if (p.red > p.green + 60 && p.red > p.blue + 60) ++n;
      }
    return n;
  };
  const int32_t numberEnd = header->GetNumberColumnEnd(), inputEnd = header->GetInputColumnEnd(),
                outputEnd = header->GetOutputColumnEnd();
  EXPECT_GT(reddish(1, numberEnd, inputEnd), 3) << "the input 12.345 is not drawn as a warning";
  EXPECT_EQ(reddish(1, inputEnd, outputEnd), 0) << "the output 50 is representable";
  EXPECT_EQ(reddish(0, numberEnd, outputEnd), 0);
  EXPECT_EQ(reddish(2, numberEnd, outputEnd), 0);
}

// The first and last rows' inputs are fixed: their mark (image 197, drawn in
// the accent blue) follows the input's text in those rows only, and inside
// the input column.
TEST_F(CurveTableTest, TheEndRowsShowTheFixedInputMarkAfterTheirText) {
  Show({{0, 0}, {0.5, 0.5}, {1, 1}});
  auto bitmap = host::Bitmap::Create(300, 300, host::PixelLayout::kOpaqueRGB);
  bitmap->Fill(host::RGBA{1, 1, 1, 1});
  {
    host::GraphicsContext c{*bitmap};
    root->Draw(MakeRect(0, 0, 300, 300), &c);
    c.Flush();
  }
  // Bluish pixels, and the leftmost column that has one.
  auto bluish = [&](int32_t row, int32_t left, int32_t right, int32_t* first) {
    int n = 0;
    *first = right;
    for (int32_t v = 0; v < table->GetRowHeight(); ++v)
      for (int32_t h = left; h < right; ++h) {
        const IntPoint at = table->PaneToWindowPoint(IntPoint{row * table->GetRowHeight() + v, h});
        const host::Pixel8 p = bitmap->ReadPixel(at.h, at.v);
        if (p.blue > p.red + 60 && p.blue > p.green + 20) {
          ++n;
          *first = std::min(*first, h);
        }
      }
    return n;
  };
  const int32_t numberEnd = header->GetNumberColumnEnd(), inputEnd = header->GetInputColumnEnd(),
                outputEnd = header->GetOutputColumnEnd();
  int32_t first = 0;
  for (int32_t row : {0, 2}) {
    SCOPED_TRACE(row);
    EXPECT_GT(bluish(row, numberEnd, inputEnd, &first), 10);
    // After the text "0.00%" or "100.00%", not over its start.
    EXPECT_GT(first, numberEnd + 12);
    EXPECT_EQ(bluish(row, inputEnd, outputEnd, &first), 0);
  }
  EXPECT_EQ(bluish(1, numberEnd, outputEnd, &first), 0);
}
