// The document window's designed layout from the stored view state, and the
// shares of a placed window's difference and of a too-narrow layers column.
#include <gtest/gtest.h>

#include "docwindow/DocWindowLayout.h"
#include "document/DocInfoRecord.h"

using namespace docwindow;

namespace {

struct LayoutCase {
  const char* name;
  bool remember;
  int32_t has, twoWindows;
  double windowWidth, windowHeight, canvasWindowWidth, canvasWindowHeight, layersWidth, swatchesHeight;
  // expected
  bool stored;
  int32_t lw, sh, cw, ew, w, h, ch;
};

// Expected values worked out by hand from the rules: default 180 + 250 + 7
// (+ 100 + 7 with one window) by 100 + 100; stored cells = window width -
// (layers + 7) (- canvas - 7 with one window).
const LayoutCase kCases[] = {
    {"no stored layout", true, 0, 0, 900, 600, 300, 500, 200, 150, false, 180, 100, 100, 250, 544, 200, 200},
    {"remembering off ignores stored sizes", false, 1, 0, 900, 600, 300, 500, 200, 150, false, 180, 100, 100, 250,
     544, 200, 200},
    {"two windows with a stored canvas width of 0", true, 1, 1, 900, 600, 0, 500, 200, 150, false, 180, 100, 100,
     250, 437, 200, 200},
    {"two windows with a stored canvas height of 0", true, 1, 1, 900, 600, 300, 0, 200, 150, false, 180, 100, 100,
     250, 437, 200, 200},
    {"stored window height of 0", true, 1, 0, 900, 0, 300, 500, 200, 150, false, 180, 100, 100, 250, 544, 200, 200},
    {"one window, stored layers width 0", true, 1, 0, 900, 600, 300, 500, 0, 150, true, 180, 150, 300, 406, 900,
     600, 600},
    {"two windows, stored layers width 0", true, 1, 1, 700, 500, 400, 300, 0, 0, true, 180, 100, 400, 513, 700, 500,
     300},
    {"stored values are truncated", true, 1, 0, 900.9, 600.7, 250.5, 0, 300.99, 150.2, true, 300, 150, 250, 336,
     900, 600, 600},
    {"canvas width not above 0 takes 100", true, 1, 0, 900, 600, -5, 0, 200, 150, true, 200, 150, 100, 586, 900, 600,
     600},
};

TEST(DocWindowLayout, DesignedSizesFromTheStoredViewState) {
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    DocInfoRecord info{};
    InitDocInfoRecord(&info);
    info.OpenToView_Has = c.has;
    info.TwoWindowsOn = c.twoWindows;
    info.OpenToView_Window_Width = c.windowWidth;
    info.OpenToView_Window_Height = c.windowHeight;
    info.OpenToView_GWindow_Width = c.canvasWindowWidth;
    info.OpenToView_GWindow_Height = c.canvasWindowHeight;
    info.OpenToView_LayersWidth = c.layersWidth;
    info.OpenToView_SwatchesHeight = c.swatchesHeight;
    const DocWindowLayout layout = ComputeDocWindowLayout(info, c.remember);
    EXPECT_EQ(layout.stored, c.stored);
    EXPECT_EQ(layout.twoWindows, c.twoWindows != 0);
    EXPECT_EQ(layout.layersWidth, c.lw);
    EXPECT_EQ(layout.swatchesHeight, c.sh);
    EXPECT_EQ(layout.canvasWidth, c.cw);
    EXPECT_EQ(layout.cellsWidth, c.ew);
    EXPECT_EQ(layout.width, c.w);
    EXPECT_EQ(layout.height, c.h);
    EXPECT_EQ(layout.canvasHeight, c.ch);
  }
}

TEST(DocWindowLayout, OnlyADifferenceOfTwoOrMoreGoesHalfToTheLeftColumn) {
  const struct {
    int32_t placed, designed, share;
  } cases[] = {{544, 544, 0}, {545, 544, 0}, {543, 544, 0}, {546, 544, 1}, {547, 544, 1},
               {542, 544, -1}, {541, 544, -1}, {540, 544, -2}, {1280, 544, 368}};
  for (const auto& c : cases) EXPECT_EQ(LeftColumnShare(c.placed, c.designed), c.share) << c.placed;
}

TEST(DocWindowLayout, MinimumWidthsAndTheLayersWidening) {
  EXPECT_EQ(kLayersMinimumWidth, 252);
  EXPECT_EQ(kSwatchHeaderMinimumWidth, 162);
  EXPECT_EQ(kCellsMinimumWidth, 298);
  EXPECT_EQ(kCanvasMinimumWidth, 244);
  EXPECT_EQ(kCanvasMinimumHeight, 705);
  EXPECT_EQ(LayersWidening(180), 72);
  EXPECT_EQ(LayersWidening(251), 1);
  EXPECT_EQ(LayersWidening(252), 0);
  EXPECT_EQ(LayersWidening(400), 0);
  // Before the canvas sizer: both columns' minimums and the cells sizer, or
  // a wider page-size pane.
  EXPECT_EQ(CanvasSizerBeforeLimit(0), 557);
  EXPECT_EQ(CanvasSizerBeforeLimit(600), 600);
}

}  // namespace

namespace {

// The window's minimum content size from the sizers' limits as the window
// building sets them once placed: the canvas sizer keeps the layers' and the
// cells' minimum widths with the cells sizer (252 + 298 + 7 = 557) before it
// and the canvas's 244 after it; the cells sizer 252 and 298; the swatch
// sizer nothing above it and 30 below. Heights: the header bar 25, the
// swatch sizer's 0 + 7 + 30 and the swatch header 26, so 88, with the
// page-size pane's height while it shows.
struct MinimumCase {
  const char* name;
  WindowMinimumInput in;
  int32_t width, height;
};

WindowMinimumInput Placed(bool twoWindows, int32_t pageSizeHeight, int32_t pageSizeMinimumWidth) {
  WindowMinimumInput in;
  in.twoWindows = twoWindows;
  in.canvasSizerBefore = 557;
  in.canvasSizerAfter = 244;
  in.cellsSizerBefore = 252;
  in.cellsSizerAfter = 298;
  in.swatchSizerBefore = 0;
  in.swatchSizerAfter = 30;
  in.pageSizeHeight = pageSizeHeight;
  in.pageSizeMinimumWidth = pageSizeMinimumWidth;
  return in;
}

TEST(DocWindowLayout, TheWindowsMinimumSizeFromItsSizersAndThePageSizePane) {
  const MinimumCase cases[] = {
      {"one window", Placed(false, 0, 400), 557 + 7 + 244, 88},
      {"one window, the page-size pane shown", Placed(false, 130, 400), 808, 88 + 130},
      {"one window: the page-size pane counts through the canvas sizer only", Placed(false, 0, 900), 808, 88},
      {"canvas in its own window", Placed(true, 0, 400), 252 + 7 + 298, 88},
      {"own window, a wider page-size pane", Placed(true, 130, 600), 600, 218},
      {"before placement: the canvas sizer's first limits", [] {
         WindowMinimumInput in;
         in.canvasSizerBefore = in.canvasSizerAfter = 75;
         return in;
       }(), 75 + 7 + 75, 25 + 7 + 26},
  };
  for (const MinimumCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowMinimum m = ComputeWindowMinimum(c.in);
    EXPECT_EQ(m.width, c.width);
    EXPECT_EQ(m.height, c.height);
  }
  // The placed limits follow the layout's own minimum widths.
  EXPECT_EQ(CanvasSizerBeforeLimit(0), 557);
  EXPECT_EQ(ComputeWindowMinimum(Placed(false, 0, 0)).width, CanvasSizerBeforeLimit(0) + 7 + kCanvasMinimumWidth);
}

// The standard width while the canvas has its own window: the larger of one
// cell (110 wide with the spacing of 12 before the first metrics) and the
// cells' extent, each with the layers list and two scroll bars; the extent's
// sum held to 32767.
TEST(DocWindowLayout, TheStandardWidthFromTheTwoLists) {
  struct Case {
    const char* name;
    int32_t cell, extent, list, bar, want;
  } cases[] = {
      {"the extent is wider", 122, 500, 252, 15, 500 + 252 + 30},
      {"one cell is wider than an empty tree", 122, 12, 252, 15, 122 + 252 + 30},
      {"the extent held to 32767", 122, 40000, 252, 15, 32767},
      {"a cell wider than the held extent still counts", 33000, 40000, 252, 15, 33000 + 252 + 30},
      {"narrow scroll bars", 122, 500, 180, 11, 500 + 180 + 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ComputeStandardWidth(c.cell, c.extent, c.list, c.bar), c.want);
  }
}

}  // namespace
