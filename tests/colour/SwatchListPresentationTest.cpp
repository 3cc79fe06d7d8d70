// How a swatch list is shown: the grid and list geometry, the list's bounds
// and drawing ranges, the selection with the states of the action pop-up's
// commands, the in-place name field, and switching and collapsing the views.
// A test list widget, pop-up, buttons and name field record what the list
// asks of them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/SwatchList.h"
#include "colour/SwatchWidgets.h"
#include "foundation/AppCore.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

xCFStringHandler Text(const std::string& utf8) {
  xCFStringHandler h;
  h.SetCFString(host::UnicodeString::FromUTF8(utf8));
  return h;
}

// Makes a Lab paint on the heap; the tests hand it straight to itsSwatches. An empty name is
// passed on as null and SetName is skipped, so the paint stays nameless instead of carrying an
// empty name. The tint goes on the local colour before SetColor, because the paint takes its own
// copy.
xGradient_or_xColor* ColorPaint(const std::string& name, int32_t spot = 0, double tint = 1) {
  auto* paint = new xGradient_or_xColor();
  xColorObj color;
  const xCFStringHandler text = Text(name);
  color.SetLab(spot, nullptr, name.empty() ? nullptr : &text, 50, 0, 0);
  color.itsTint = tint;
  paint->SetColor(&color);
  if (!name.empty()) paint->SetName(&text);
  return paint;
}

// Keeps what the list asks of the name field. The numbers start at -1 and the flags at false, so a
// field that was left alone can be told from one that was placed or shown.
class TestField : public SwatchNameField {
 public:
  void GetText(xCFStringHandler* out) const override { out->Assign(&text); }
  void SetText(const xCFStringHandler* t) override { text.Assign(t); }
  void Show() override { shown = true; }
  void Hide() override { shown = false; }
  void PlaceWithButton(int32_t h, int32_t v, bool) override { placeH = h, placeV = v; }
  // Stores the amount asked for and does not add it to an earlier width, so a test reads the
  // list's argument directly.
  void ResizeWidthBy(int32_t w, bool) override { width = w; }
  bool IsTarget() const override { return target; }
  void TakeTarget() override { target = true; }
  xCFStringHandler text;
  bool shown = false, target = false;
  int32_t placeH = -1, placeV = -1, width = -1;
};

// Supplies fixed measurements and logs the requests. The expected numbers in the geometry tests
// follow from these defaults: rows 20 high, tiles of 15, a frame 91 wide and content 150 wide.
// Changing one means working those numbers out again.
class TestListWidget : public SwatchListWidget {
 public:
  SwatchNameField* GetNameField() override { return &field; }
  int32_t GetRowHeight() override { return rowHeight; }
  int32_t GetTileSize() override { return 15; }
  int32_t GetFrameWidth() override { return frameWidth; }
  int32_t GetContentWidth() override { return contentWidth; }
  void GetListBounds(IntRect* b) override { *b = bounds; }
  // GetListBounds returns what was stored here, which lets a second UpdateListBounds find the
  // bounds already right and do nothing.
  void SetListBounds(const IntRect& b) override { bounds = b; }
  void ScrollSelectionIntoView() override { ++scrolls; }
  void DrawSwatchRow(const xGradient_or_xColor*, int32_t index, void*) override { drawn.push_back(index); }
  // Tiles are logged with a negative index and rows with a positive one, so a single vector shows
  // both the order and the kind of drawing.
  void DrawSwatchTile(const xGradient_or_xColor*, int32_t index, bool, void*) override { drawn.push_back(-index); }
  void InvalidateItemRow(const xGradient_or_xColor* p) override { rows.push_back(p); }
  void InvalidateItemTile(const xGradient_or_xColor* p) override { tiles.push_back(p); }
  void Redraw() override { ++redraws; }

  TestField field;
  int32_t rowHeight = 20, frameWidth = 91, contentWidth = 150;
  IntRect bounds;
  int scrolls = 0, redraws = 0;
  std::vector<int32_t> drawn;
  std::vector<const xGradient_or_xColor*> rows, tiles;
};

// Records every state the list gives a command.
class TestMenu : public SwatchCommandMenu {
 public:
  // Each of the menu's methods also raises calls, so a test can show that no command was touched,
  // even one set again to the state it already had.
  void EnableMenuCommand(int32_t c, bool on) override { enabled[c] = on, ++calls; }
  void CheckMenuCommand(int32_t c) override { checked[c] = true, ++calls; }
  void UncheckMenuCommand(int32_t c) override { checked[c] = false, ++calls; }
  void SetMenuItemTitleFromResource(int32_t c, int32_t list, int32_t item) override {
    // A title from the resources is kept as list/item, for example 2005/18, so tests compare the
    // numbers without loading the string.
    titles[c] = std::to_string(list) + "/" + std::to_string(item), ++calls;
  }
  void SetMenuItemTitle(int32_t c, const xCFStringHandler* t) override {
    titles[c] = t->GetCFString().ToUTF8(), ++calls;
  }
  // Reading with [] adds a missing command as false, so a command that was never set reads the
  // same as one that was switched off.
  std::map<int32_t, bool> enabled, checked;
  std::map<int32_t, std::string> titles;
  int calls = 0;
};

// The value starts at -1, which is neither the 0 nor the 1 that the list sets, so an untouched
// button can be recognised.
class TestButton : public SwatchButton {
 public:
  void SetEnabled(bool on) override { enabled = on; }
  void SetValue(int32_t v) override { value = v; }
  bool enabled = true;
  int32_t value = -1;
};

// The list under test, wired to the recording parts it holds as members. Only the pane height and
// the two pane hooks are overridden; the rest of the behaviour comes from XColorsDoc_MixIn.
class TestSwatchList : public XColorsDoc_MixIn {
 public:
  TestSwatchList() {
    itsColorsList = &widget;
    itsActionsPopup = &menu;
    itsGridViewButton = &grid;
    itsListViewButton = &list;
    itsSelectionControls[0] = &selection[0];
    itsSelectionControls[1] = &selection[1];
  }
  // The widget member is destroyed before the base class destructor runs, so the pointer to it is
  // cleared here, while the widget still exists.
  ~TestSwatchList() override { itsColorsList = nullptr; }
  // Names count from 1 like GetSwatchAt, so swatch 2 is called S2.
  void Fill(int n) {
    for (int i = 1; i <= n; ++i) itsSwatches->Append(ColorPaint("S" + std::to_string(i)));
  }
  // Tests change paneHeight to act as the user resizing the pane.
  int32_t GetSwatchPaneHeight() override { return paneHeight; }
  void OnSwatchPaneExpanded() override { ++expanded; }
  void OnSwatchPaneCollapsed() override { ++collapsed; }

  TestListWidget widget;
  TestMenu menu;
  TestButton grid, list, selection[2];
  int32_t paneHeight = 120;
  int expanded = 0, collapsed = 0;
};

TEST(SwatchListPresentation, GridGeometry) {
  TestSwatchList swatches;
  swatches.Fill(14);
  swatches.itsListOptions.ViewType = kSwatchGridView;
  // Tile 15 and frame 91: 6 columns.
  IntPoint p;
  // Swatch 7 is the first one of the second row: (7 - 1) / 6 = 1 row down and 0 columns across.
  swatches.GetSwatchGridPosition(swatches.GetSwatchAt(7), &p);
  EXPECT_EQ(p.v, 15);
  EXPECT_EQ(p.h, 0);
  swatches.GetSwatchGridPosition(swatches.GetSwatchAt(6), &p);
  EXPECT_EQ(p.v, 0);
  EXPECT_EQ(p.h, 75);
  // None: below the grid's last row plus 1, beside the last swatch (14).
  swatches.GetSwatchGridPosition(nullptr, &p);
  // 14 swatches take three rows, 6 + 6 + 2. Swatch 14 stands in column 1 counted from 0, which
  // gives h = 15.
  EXPECT_EQ(p.v, 15 * 3 + 1);
  EXPECT_EQ(p.h, 15);
  // IntPoint takes v before h: v 20 is row 1 and h 35 is column 2, both counted from 0, so the
  // swatch is 1 x 6 + 2 + 1 = 9.
  EXPECT_EQ(swatches.SwatchAtGridPosition(IntPoint{20, 35}), swatches.GetSwatchAt(9));
  // Right of the last column wraps into the next row.
  EXPECT_EQ(swatches.SwatchAtGridPosition(IntPoint{20, 95}), swatches.GetSwatchAt(13));
  EXPECT_EQ(swatches.SwatchAtGridPosition(IntPoint{30, 40}), nullptr);  // 15: beyond the list
  // The list view has no grid.
  swatches.itsListOptions.ViewType = kSwatchListView;
  // p still holds 46 and 15 from the grid, so the zeros show that the call resets the point and
  // does not leave it alone.
  swatches.GetSwatchGridPosition(swatches.GetSwatchAt(7), &p);
  EXPECT_EQ(p.v, 0);
  EXPECT_EQ(p.h, 0);
  EXPECT_EQ(swatches.SwatchAtGridPosition(IntPoint{20, 35}), nullptr);
}

TEST(SwatchListPresentation, ListGeometryBoundsAndDrawing) {
  TestSwatchList swatches;
  swatches.Fill(5);
  swatches.itsListOptions.ViewType = kSwatchListView;
  // Null asks for the end of the list: 5 rows of 20 make 100. Swatch 3 starts below two rows, at
  // 40.
  EXPECT_EQ(swatches.GetSwatchListOffset(nullptr), 100);
  EXPECT_EQ(swatches.GetSwatchListOffset(swatches.GetSwatchAt(3)), 40);
  // Row 5 covers 80 to 99; 100 is the first position past the list.
  EXPECT_EQ(swatches.SwatchAtListPosition(IntPoint{99, 5}), swatches.GetSwatchAt(5));
  EXPECT_EQ(swatches.SwatchAtListPosition(IntPoint{100, 5}), nullptr);
  // Rows are at least 20 high.
  swatches.widget.rowHeight = 12;
  EXPECT_EQ(swatches.GetSwatchListOffset(nullptr), 100);
  swatches.widget.rowHeight = 24;
  // Above the minimum the widget's own height counts: 5 x 24 = 120.
  EXPECT_EQ(swatches.GetSwatchListOffset(nullptr), 120);

  // Bounds follow the extent and the content width, once.
  EXPECT_TRUE(swatches.UpdateListBounds());
  EXPECT_EQ(swatches.widget.bounds.bottom, 120);
  EXPECT_EQ(swatches.widget.bounds.right, 150);
  EXPECT_EQ(swatches.widget.scrolls, 1);
  // The bounds already match, so the answer is false and the selection is not scrolled into view a
  // second time.
  EXPECT_FALSE(swatches.UpdateListBounds());
  EXPECT_EQ(swatches.widget.scrolls, 1);

  // Drawing ranges: rows in the list view, tiles in the grid view.
  swatches.DrawSwatchRange(2, 4, nullptr);
  // Both ends of the range are drawn.
  EXPECT_EQ(swatches.widget.drawn, (std::vector<int32_t>{2, 3, 4}));
  swatches.widget.drawn.clear();
  // Indexes count from 1, so a range from 0 to 0 holds no swatch.
  swatches.DrawSwatchRange(0, 0, nullptr);
  EXPECT_TRUE(swatches.widget.drawn.empty());
  swatches.itsListOptions.ViewType = kSwatchGridView;
  // The end is cut to the last swatch: 4 to 99 draws 4 and 5.
  swatches.DrawSwatchRange(4, 99, nullptr);
  EXPECT_EQ(swatches.widget.drawn, (std::vector<int32_t>{-4, -5}));
  swatches.widget.drawn.clear();
  swatches.itsListOptions.ViewType = 7;
  swatches.DrawSwatchRange(1, 0, nullptr);
  EXPECT_TRUE(swatches.widget.drawn.empty());
}

TEST(SwatchListPresentation, SelectionAndCommandStates) {
  TestSwatchList swatches;
  // One swatch for each case that the commands tell apart: a named process colour, a spot at full
  // tint, a spot at half tint and a colour without a name.
  swatches.itsSwatches->Append(ColorPaint("Ink"));
  swatches.itsSwatches->Append(ColorPaint("Spot", 1, 1));
  swatches.itsSwatches->Append(ColorPaint("Tinted", 1, 0.5));
  swatches.itsSwatches->Append(ColorPaint(""));
  swatches.itsListOptions.ViewType = kSwatchListView;
  TestMenu& menu = swatches.menu;

  swatches.SelectSwatch(swatches.GetSwatchAt(1));
  EXPECT_EQ(swatches.itsSelectedSwatch, swatches.GetSwatchAt(1));
  // Nothing was selected before, so only the new row is redrawn.
  EXPECT_EQ(swatches.widget.rows, (std::vector<const xGradient_or_xColor*>{swatches.GetSwatchAt(1)}));
  EXPECT_FALSE(menu.enabled[615]);
  EXPECT_FALSE(menu.enabled[616]);
  EXPECT_TRUE(menu.enabled[608]);
  EXPECT_TRUE(menu.enabled[604]);
  EXPECT_TRUE(menu.enabled[606]);   // a process colour
  EXPECT_FALSE(menu.enabled[607]);
  EXPECT_FALSE(menu.enabled[614]);  // no colour mixer
  EXPECT_TRUE(swatches.selection[0].enabled);
  xCFStringHandler copyTitle;
  // The expected title is built from the same resource strings with the name at the end, so the
  // check does not depend on their wording.
  copyTitle.SetResString(2005, 19);
  copyTitle.AppendResString(3002, 5);
  copyTitle.AppendCString("Ink");
  EXPECT_EQ(menu.titles[604], copyTitle.GetCFString().ToUTF8());

  // A spot colour at full tint converts only to process; a tinted one both
  // ways. The old cell and the new one are redrawn.
  swatches.SelectSwatch(swatches.GetSwatchAt(2));
  EXPECT_FALSE(menu.enabled[606]);
  EXPECT_TRUE(menu.enabled[607]);
  // One redraw from the first selection and two from this one, the row left and the row entered.
  EXPECT_EQ(swatches.widget.rows.size(), 3u);
  swatches.SelectSwatch(swatches.GetSwatchAt(3));
  EXPECT_TRUE(menu.enabled[606]);
  EXPECT_TRUE(menu.enabled[607]);

  // Selecting the selected swatch touches no command.
  const int calls = menu.calls;
  swatches.SelectSwatch(swatches.GetSwatchAt(3));
  EXPECT_EQ(menu.calls, calls);

  // No name, or none selected: the plain titles; no selection disables.
  swatches.SelectSwatch(swatches.GetSwatchAt(4));
  // Without a name the title is item 18 as it stands, where a named swatch uses item 19 with the
  // name added.
  EXPECT_EQ(menu.titles[604], "2005/18");
  EXPECT_EQ(menu.titles[605], "2005/20");
  swatches.SelectSwatch(nullptr);
  EXPECT_FALSE(menu.enabled[604]);
  EXPECT_FALSE(menu.enabled[606]);
  EXPECT_FALSE(swatches.selection[1].enabled);
}

TEST(SwatchListPresentation, RenameFieldOpensOnlyOverAName) {
  TestSwatchList swatches;
  swatches.Fill(3);
  swatches.itsListOptions.ViewType = kSwatchListView;
  // The expected positions are worked out from the same control measurements the list works with,
  // so the test holds whatever their values are.
  const int32_t g = GetSmallGapH(kControlSizeSmall);
  const int32_t e = GetEditTextHeight(kControlSizeSmall);
  const int32_t o = GetIconButtonOffset(kControlSizeSmall);
  // The field's top within a row: the middle of the 20-high row less half the field's height,
  // adjusted by the button offset and 1. Both divisions are integer divisions, so changing their
  // order or grouping can move the result by 1.
  const int32_t t = 20 / 2 - e / 2 + o - 1;
  // Left of g + 26, or in the top part of the row: no field.
  EXPECT_FALSE(swatches.BeginSwatchRename(IntPoint{20 + t + 1, g + 26}));
  // The limits themselves are outside: v = 20 + t opens nothing, while one more does. The same
  // goes for h at g + 26 and at 150 - g - 26.
  EXPECT_FALSE(swatches.BeginSwatchRename(IntPoint{20 + t, g + 40}));
  EXPECT_FALSE(swatches.BeginSwatchRename(IntPoint{20 + t + 1, 150 - g - 26}));
  // A refused click must leave nothing behind, neither a visible field nor a swatch marked as
  // being renamed.
  EXPECT_FALSE(swatches.widget.field.shown);
  EXPECT_EQ(swatches.itsRenamingSwatch, nullptr);
  // Inside the name of the second row.
  ASSERT_TRUE(swatches.BeginSwatchRename(IntPoint{20 + t + 1, g + 40}));
  TestField& field = swatches.widget.field;
  EXPECT_TRUE(field.shown);
  EXPECT_TRUE(field.target);
  EXPECT_EQ(field.placeH, g + 26);
  // 20 is the top of the second row, so the field's place follows from the row and not from where
  // in the name the click fell.
  EXPECT_EQ(field.placeV, 20 + t);
  EXPECT_EQ(field.width, 150 - 2 * g - 47);
  EXPECT_EQ(field.text.GetCFString().ToUTF8(), "S2");
  EXPECT_EQ(swatches.itsRenamingSwatch, swatches.GetSwatchAt(2));
  // Not in the grid view.
  swatches.itsListOptions.ViewType = kSwatchGridView;
  // The very point that opened the field in the list view is refused here, so the view type alone
  // decides.
  EXPECT_FALSE(swatches.BeginSwatchRename(IntPoint{20 + t + 1, g + 40}));
}

TEST(SwatchListPresentation, SwitchingAndCollapsing) {
  TestSwatchList swatches;
  swatches.Fill(4);
  swatches.itsListOptions.ViewType = kSwatchListView;
  swatches.itsListOptions.IsCollapsed = 0;
  swatches.SetGridView();
  EXPECT_EQ(swatches.itsListOptions.ViewType, kSwatchGridView);
  EXPECT_EQ(swatches.grid.value, 1);
  EXPECT_EQ(swatches.list.value, 0);
  EXPECT_TRUE(swatches.menu.checked[600]);
  EXPECT_FALSE(swatches.menu.checked[601]);
  // The pane's height is kept when the view changes.
  EXPECT_EQ(swatches.itsListOptions.LastListHeight, 120);
  EXPECT_EQ(swatches.widget.redraws, 1);
  // The grid again while shown collapses; again expands.
  swatches.paneHeight = 40;
  swatches.SetGridView();
  EXPECT_EQ(swatches.itsListOptions.IsCollapsed, 1);
  EXPECT_EQ(swatches.collapsed, 1);
  // While collapsed neither view counts as shown: the button goes to 0 and the command loses its
  // check mark, though the grid remains the view to come back to.
  EXPECT_EQ(swatches.grid.value, 0);
  EXPECT_FALSE(swatches.menu.checked[600]);
  EXPECT_EQ(swatches.itsListOptions.LastListHeight, 40);
  swatches.SetGridView();
  EXPECT_EQ(swatches.itsListOptions.IsCollapsed, 0);
  EXPECT_EQ(swatches.expanded, 1);
  EXPECT_EQ(swatches.grid.value, 1);
  EXPECT_TRUE(swatches.menu.checked[600]);
  // Collapsed, the list view expands into the list view.
  swatches.CollapseSwatchPane();
  swatches.SetListView();
  EXPECT_EQ(swatches.itsListOptions.ViewType, kSwatchListView);
  EXPECT_EQ(swatches.list.value, 1);
  EXPECT_TRUE(swatches.menu.checked[601]);

  // The pane's height decides the collapsed state, without the hooks.
  swatches.itsMinimumPaneHeight = 30;
  // A pane exactly at the minimum counts as collapsed; 31, one more, is open again.
  swatches.paneHeight = 30;
  EXPECT_EQ(swatches.UpdateForPaneHeight(), 30);
  EXPECT_EQ(swatches.itsListOptions.IsCollapsed, 1);
  // The view type is still the list, so its check mark goes with the collapse and comes back at
  // 31.
  EXPECT_FALSE(swatches.menu.checked[601]);
  swatches.paneHeight = 31;
  swatches.UpdateForPaneHeight();
  EXPECT_EQ(swatches.itsListOptions.IsCollapsed, 0);
  EXPECT_TRUE(swatches.menu.checked[601]);
  // Both counts come from the calls further up: collapsed by the second SetGridView and by
  // CollapseSwatchPane, expanded by the third SetGridView and by SetListView. The two height
  // changes added nothing.
  EXPECT_EQ(swatches.collapsed, 2);
  EXPECT_EQ(swatches.expanded, 2);

  // The controls from the options.
  swatches.itsListOptions.OpenOnStart = 1;
  // With -1 in both buttons, false can be seen to update the menu and leave the buttons alone,
  // while true sets them as well.
  swatches.grid.value = swatches.list.value = -1;
  swatches.UpdateSwatchControls(false);
  EXPECT_TRUE(swatches.menu.checked[602]);
  EXPECT_FALSE(swatches.menu.checked[614]);
  EXPECT_EQ(swatches.list.value, -1);
  swatches.UpdateSwatchControls(true);
  EXPECT_EQ(swatches.list.value, 1);
  EXPECT_EQ(swatches.grid.value, 0);
}

}  // namespace
