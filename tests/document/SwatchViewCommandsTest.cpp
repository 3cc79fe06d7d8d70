// The swatch list's commands through the document's command path: the grid
// and list views (600, 601; the shown view again collapses the pane), the
// collapsed state from the pane's height (619) and the swatch nearest to the
// colour mixer's colour (614, enabled only while the mixer exists), with the
// action pop-up's check marks and the view buttons following.
#include <map>
#include <set>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/SwatchList.h"
#include "colour/SwatchWidgets.h"
#include "document/DocColours.h"
#include "tests/document/CommandsFixture.h"

namespace doc_test {
namespace {

class CheckingMenu : public SwatchCommandMenu {
 public:
  std::map<int32_t, bool> enabled;
  std::set<int32_t> checked;
  void EnableMenuCommand(int32_t command, bool on) override { enabled[command] = on; }
  void CheckMenuCommand(int32_t command) override { checked.insert(command); }
  void UncheckMenuCommand(int32_t command) override { checked.erase(command); }
  void SetMenuItemTitleFromResource(int32_t, int32_t, int32_t) override {}
  void SetMenuItemTitle(int32_t, const xCFStringHandler*) override {}
};

class ViewButton : public SwatchButton {
 public:
  int32_t value = -1;
  void SetEnabled(bool) override {}
  void SetValue(int32_t v) override { value = v; }
};

// The swatch area of a window 300 high whose sizer's top moves with the
// area (a layers list of at least 0).
class MovingSwatchArea : public DocSwatchAreaSide {
 public:
  SwatchAreaMetrics metrics{300, 200, 170, 0};
  std::vector<int32_t> moves;
  bool GetSwatchArea(XDoc*, SwatchAreaMetrics* out) override {
    *out = metrics;
    return true;
  }
  void MoveSwatchArea(XDoc*, int32_t d) override {
    moves.push_back(d);
    metrics.sizerTop += d;
    metrics.layersScrollHeight += d;
  }
};

class Mixers : public SwatchMixers {
 public:
  bool colourMixer = true;
  xColorObj colour;
  bool ColorMixerExists() const override { return colourMixer; }
  bool GetColorMixerColor(xColorObj* out) const override {
    if (!colourMixer) return false;
    *out = colour;
    return true;
  }
  void ColorSwatchRenamed(const xGradient_or_xColor*, const xCFStringHandler*) override {}
  bool GradientMixerExists() const override { return false; }
  void GradientSwatchRenamed(const xGradient_or_xColor*, const xCFStringHandler*) override {}
};

class SwatchViewCommandsTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    CurrentLayer();
    doc->itsActionsPopup = &menu;
    doc->itsGridViewButton = &grid;
    doc->itsListViewButton = &list;
    doc->itsMinimumPaneHeight = 32;
    InstallDocSwatchAreaSide(&area);
  }
  void TearDown() override {
    InstallSwatchMixers(nullptr);
    InstallDocSwatchAreaSide(nullptr);
    doc->itsActionsPopup = nullptr;
    doc->itsGridViewButton = nullptr;
    doc->itsListViewButton = nullptr;
    CommandsTest::TearDown();
  }
  // The view shown: 0 grid, 1 list, -1 none (collapsed); the buttons and
  // the check marks must agree.
  int32_t Shown() {
    const bool g = menu.checked.count(kDocCmdSwatchGridView) != 0;
    const bool l = menu.checked.count(kDocCmdSwatchListView) != 0;
    EXPECT_EQ(grid.value, g ? 1 : 0);
    EXPECT_EQ(list.value, l ? 1 : 0);
    EXPECT_FALSE(g && l);
    EXPECT_EQ(doc->itsListOptions.IsCollapsed != 0, !g && !l);
    return g ? 0 : l ? 1 : -1;
  }
  xGradient_or_xColor* AddRGB(double r, double g, double b) {
    xColorObj colour;
    colour.SetRGB(0, nullptr, nullptr, r, g, b);
    auto* swatch = new xGradient_or_xColor();
    swatch->SetColor(&colour);
    doc->itsSwatches->Append(swatch);
    return swatch;
  }

  CheckingMenu menu;
  ViewButton grid, list;
  MovingSwatchArea area;
};

TEST_F(SwatchViewCommandsTest, ViewsSwitchAndTheShownViewCollapsesThePane) {
  doc->itsListOptions.ViewType = kSwatchGridView;
  doc->UpdateSwatchControls(true);
  EXPECT_EQ(Shown(), 0);
  // The list view.
  EXPECT_TRUE(Handled(kDocCmdSwatchListView));
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(doc->itsListOptions.ViewType, 1);
  EXPECT_TRUE(area.moves.empty());
  // The list view again collapses: the pane keeps its minimum of 32 below
  // the sizer, 300 - (32 + 200) = 68 down; the height 100 is remembered.
  EXPECT_TRUE(Handled(kDocCmdSwatchListView));
  EXPECT_EQ(Shown(), -1);
  EXPECT_EQ(doc->itsListOptions.LastListHeight, 100);
  EXPECT_EQ(area.moves, (std::vector<int32_t>{68}));
  // The grid view of a collapsed pane opens it to its remembered height
  // in that view: min(300 - (100 + 268), 300 - (268 + 32)) = -68.
  EXPECT_TRUE(Handled(kDocCmdSwatchGridView));
  EXPECT_EQ(Shown(), 0);
  EXPECT_EQ(doc->itsListOptions.ViewType, 0);
  EXPECT_EQ(area.moves, (std::vector<int32_t>{68, -68}));
}

TEST_F(SwatchViewCommandsTest, ThePaneHeightDecidesTheCollapsedStateWithoutMovingIt) {
  doc->itsListOptions.ViewType = 1;
  doc->UpdateSwatchControls(true);
  struct Step {
    int32_t sizerTop;
    int32_t shown;
  } steps[] = {
      {268, -1},  // 32 below the sizer: the minimum counts as collapsed
      {250, 1},   // 50: open again, in the list view
      {267, 1},   // 33
      {290, -1},  // 10
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.sizerTop);
    area.metrics.sizerTop = s.sizerTop;
    EXPECT_TRUE(Handled(kDocCmdSwatchPaneHeight));
    EXPECT_EQ(Shown(), s.shown);
  }
  EXPECT_TRUE(area.moves.empty());
}

TEST_F(SwatchViewCommandsTest, TheClosestSwatchToTheMixersColourNeedsTheMixer) {
  AddRGB(1, 0, 0);
  xGradient_or_xColor* blue = AddRGB(0, 0, 1);
  AddRGB(0, 1, 0);
  // No colour mixer: 614 disabled at each update, and nothing selected.
  doc->UpdateMenus();
  EXPECT_FALSE(menu.enabled[kDocCmdClosestToMixer]);
  menu.checked.insert(kDocCmdClosestToMixer);
  EXPECT_TRUE(Handled(kDocCmdClosestToMixer));
  EXPECT_EQ(doc->itsSelectedSwatch, nullptr);
  EXPECT_EQ(menu.checked.count(kDocCmdClosestToMixer), 0u);

  Mixers mixers;
  mixers.colour.SetRGB(0, nullptr, nullptr, 0.1, 0.1, 0.8);
  InstallSwatchMixers(&mixers);
  doc->UpdateMenus();
  EXPECT_TRUE(menu.enabled[kDocCmdClosestToMixer]);
  // A collapsed pane opens first, in its view.
  doc->itsListOptions.ViewType = kSwatchGridView;
  doc->UpdateSwatchControls(true);
  doc->CollapseSwatchPane();
  ASSERT_EQ(Shown(), -1);
  EXPECT_TRUE(Handled(kDocCmdClosestToMixer));
  EXPECT_EQ(doc->itsSelectedSwatch, blue);
  EXPECT_EQ(Shown(), 0);
}

}  // namespace
}  // namespace doc_test
