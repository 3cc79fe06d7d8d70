#pragma once
// The numbers of the document window's layout: the designed sizes of its
// columns from the document's stored view state or the defaults, the bars,
// sizers and buttons, and the minimum widths the sizers keep. Everything here
// is arithmetic, so the window building and its tests share one source.
#include <cstdint>

struct DocInfoRecord;

namespace docwindow {

// The default layout (no stored one): layers column 180 wide, element cells
// 250, the canvas 100, the swatch list 100 high below 100 of layers.
inline constexpr int32_t kDefaultLayersWidth = 180;
inline constexpr int32_t kDefaultCellsWidth = 250;
inline constexpr int32_t kDefaultCanvasWidth = 100;
inline constexpr int32_t kDefaultSwatchesHeight = 100;
inline constexpr int32_t kDefaultLayersHeight = 100;

// Bar height: the small control height (19) plus 3 plus 4 minus 1.
inline constexpr int32_t kBarHeight = 25;
// Header and tool buttons are a bar less 3 square.
inline constexpr int32_t kButtonSize = kBarHeight - 3;
inline constexpr int32_t kButtonStep = kButtonSize + 1;
inline constexpr int32_t kSizerThickness = 7;
// The small-control metric of the swatch pop-up and the placard button.
inline constexpr int32_t kSmallControlMetric = 15;
// The placard button that shows and hides the layers list: its icon and its
// help (list 2022) while the list is shown and while it is hidden.
inline constexpr int32_t kLayersShownIcon = 6152;
inline constexpr int32_t kLayersHiddenIcon = 6153;
inline constexpr int32_t kLayoutHelpList = 2022;
inline constexpr int32_t kLayersShownHelp = 23;
inline constexpr int32_t kLayersHiddenHelp = 24;
// The swatch header and the swatch pane's minimum height (header 26 plus
// sizer 7 less the shared pixel).
inline constexpr int32_t kSwatchHeaderHeight = 26;
inline constexpr int32_t kSwatchPaneMinimumHeight = kSwatchHeaderHeight + kSizerThickness - 1;
// The page-size pane's height over the left column.
inline constexpr int32_t kPageSizePaneHeight = 100;
// The tool palette's width (the bar height) and its separating line.
inline constexpr int32_t kToolPaletteWidth = kBarHeight;

// Minimum widths: the layers part's buttons end at 194 and the two on the
// right take 58; the swatch header keeps 603 with its margin (33), the four
// buttons on the right (121) and 8; the cells part's buttons end at 167, 8
// between, 123 for the buttons on the right.
inline constexpr int32_t kLayersButtonsEnd = 171 + kButtonSize + 1;
inline constexpr int32_t kSwatchHeaderMinimumWidth = (kButtonSize + 11) + 121 + 8;
inline constexpr int32_t kLayersMinimumWidth =
    (kLayersButtonsEnd + 58 > kSwatchHeaderMinimumWidth) ? kLayersButtonsEnd + 58 : kSwatchHeaderMinimumWidth;
inline constexpr int32_t kCellsMinimumWidth = (144 + kButtonSize + 1) + 8 + 123;
// The canvas area keeps room for the information bar up to its first
// readout (244) and for every tool button over the bar (680 + 25).
inline constexpr int32_t kCanvasMinimumWidth = 244;
inline constexpr int32_t kToolPaletteExtent = 680;
inline constexpr int32_t kCanvasMinimumHeight = kToolPaletteExtent + kBarHeight;
// From the centre of button 5003 to the right end of the cells header.
inline constexpr int32_t kPageSizeButtonOffset = 61;
// The swatch sizer's room kept on its far side.
inline constexpr int32_t kSwatchSizerAfterLimit = 30;
// The canvas sizer's limits until the window is placed.
inline constexpr int32_t kCanvasSizerFirstLimit = 75;

// The document window's minimum content size: the header over the left
// column, the swatch sizer's room on both sides with the sizer, and the
// swatch header, with the page-size pane's height while it shows; as wide as
// the canvas sizer's room on both sides with the sizer (the cells sizer's
// when the canvas has a window of its own, and then at least the page-size
// pane's minimum width).
struct WindowMinimumInput {
  bool twoWindows = false;
  int32_t canvasSizerBefore = 0, canvasSizerAfter = 0;
  int32_t cellsSizerBefore = 0, cellsSizerAfter = 0;
  int32_t swatchSizerBefore = 0, swatchSizerAfter = 0;
  int32_t pageSizeHeight = 0;  // 0 while the pane is hidden
  int32_t pageSizeMinimumWidth = 0;
};
struct WindowMinimum {
  int32_t width = 0;
  int32_t height = 0;
};
WindowMinimum ComputeWindowMinimum(const WindowMinimumInput& in);

// The standard (zoomed) height and the bound of the lists' extent.
inline constexpr int32_t kStandardSizeLimit = 32767;
// The standard width of a document window without its canvas: room for one
// cell (its width and the spacing) or for the cells' whole extent across,
// whichever is larger, each with the layers list's width and a scroll bar
// beside each list; the extent's sum is held to 32767.
int32_t ComputeStandardWidth(int32_t oneCellWidth, int32_t cellsExtentWidth, int32_t layersListWidth,
                             int32_t scrollBarWidth);

// The designed layout of one document window.
struct DocWindowLayout {
  bool stored = false;      // the document's stored layout is used
  bool twoWindows = false;  // the canvas has a window of its own
  int32_t layersWidth = kDefaultLayersWidth;
  int32_t swatchesHeight = kDefaultSwatchesHeight;
  int32_t canvasWidth = kDefaultCanvasWidth;
  int32_t cellsWidth = kDefaultCellsWidth;
  // The document window's content.
  int32_t width = 0;
  int32_t height = 0;
  // The canvas area's height (its own window's content height when it has
  // one).
  int32_t canvasHeight = 0;
};

// The layout from the document's view state; the stored sizes count only
// while the application remembers window sizes.
DocWindowLayout ComputeDocWindowLayout(const DocInfoRecord& info, bool rememberWindowsSize);

// The left column's share of a difference between the content width found
// after placement and the designed one: half of it (toward zero) when they
// differ by 2 or more, else 0.
int32_t LeftColumnShare(int32_t placedWidth, int32_t designedWidth);

// How much the layers area grows to reach its minimum width (0 when it is
// wide enough).
int32_t LayersWidening(int32_t layersWidth);

// The canvas sizer's limit before it: the two columns' minimum widths and the
// sizer, or the page-size pane's own minimum when larger.
int32_t CanvasSizerBeforeLimit(int32_t pageSizePaneMinimumWidth);

}  // namespace docwindow
