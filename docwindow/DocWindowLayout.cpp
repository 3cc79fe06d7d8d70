/*
 * Works out the document window's sizes by arithmetic alone; no pane is read or changed and no
 * state is kept between calls. ComputeDocWindowLayout starts from the defaults and replaces them
 * with the document's stored sizes when those are usable. The other functions adjust or limit
 * sizes their callers pass in: column shifts, minimums and the standard width.
 */
#include "docwindow/DocWindowLayout.h"

#include <algorithm>

#include "document/DocInfoRecord.h"

namespace docwindow {

// These pin the header's sums to literals, so a changed button or bar size stops the build: 194 +
// 58 = 252 here, 167 + 8 + 123 = 298 for the cells.
static_assert(kLayersMinimumWidth == 252);
static_assert(kSwatchHeaderMinimumWidth == 162);
static_assert(kCellsMinimumWidth == 298);
static_assert(kCanvasMinimumHeight == 705);
static_assert(kSwatchPaneMinimumHeight == 32);

DocWindowLayout ComputeDocWindowLayout(const DocInfoRecord& info, bool rememberWindowsSize) {
  DocWindowLayout layout;
  layout.twoWindows = info.TwoWindowsOn != 0;
  layout.stored = rememberWindowsSize && info.OpenToView_Has != 0 && info.OpenToView_Window_Width > 0 &&
                  info.OpenToView_Window_Height > 0 &&
                  (!layout.twoWindows || (info.OpenToView_GWindow_Width > 0 && info.OpenToView_GWindow_Height > 0));
  const int32_t canvasShare = layout.twoWindows ? 0 : 1;
  if (layout.stored) {
    // Stored doubles are truncated; a size that is not positive takes its
    // default.
    const auto stored = [](double value, int32_t fallback) {
      const auto v = static_cast<int32_t>(value);
      return v > 0 ? v : fallback;
    };
    layout.layersWidth = stored(info.OpenToView_LayersWidth, kDefaultLayersWidth);
    layout.swatchesHeight = stored(info.OpenToView_SwatchesHeight, kDefaultSwatchesHeight);
    layout.canvasWidth = stored(info.OpenToView_GWindow_Width, kDefaultCanvasWidth);
    layout.width = static_cast<int32_t>(info.OpenToView_Window_Width);
    layout.height = static_cast<int32_t>(info.OpenToView_Window_Height);
    // The cells take what the other columns leave: a width of 800 with layers 180 and canvas 300
    // gives 800 - 187 - 307 = 306, or 613 when the canvas has its own window.
    layout.cellsWidth = layout.width - (layout.layersWidth + kSizerThickness) -
                        canvasShare * (layout.canvasWidth + kSizerThickness);
    layout.canvasHeight = layout.twoWindows ? static_cast<int32_t>(info.OpenToView_GWindow_Height) : layout.height;
  } else {
    // The defaults give 180 + 250 + 7 + 107 = 544, or 437 without the canvas.
    layout.width = layout.layersWidth + layout.cellsWidth + kSizerThickness +
                   canvasShare * (layout.canvasWidth + kSizerThickness);
    layout.height = layout.swatchesHeight + kDefaultLayersHeight;
    layout.canvasHeight = layout.height;
  }
  return layout;
}

int32_t LeftColumnShare(int32_t placedWidth, int32_t designedWidth) {
  const int32_t difference = placedWidth - designedWidth;
  if (difference >= -1 && difference <= 1) return 0;
  return difference / 2;
}

int32_t LayersWidening(int32_t layersWidth) { return std::max(0, kLayersMinimumWidth - layersWidth); }

int32_t CanvasSizerBeforeLimit(int32_t pageSizePaneMinimumWidth) {
  return std::max(kLayersMinimumWidth + kCellsMinimumWidth + kSizerThickness, pageSizePaneMinimumWidth);
}

WindowMinimum ComputeWindowMinimum(const WindowMinimumInput& in) {
  WindowMinimum minimum;
  minimum.height = kBarHeight + in.swatchSizerBefore + kSizerThickness + in.swatchSizerAfter + kSwatchHeaderHeight +
                   in.pageSizeHeight;
  if (in.twoWindows)
    minimum.width =
        std::max(in.cellsSizerBefore + kSizerThickness + in.cellsSizerAfter, in.pageSizeMinimumWidth);
  else
    minimum.width = in.canvasSizerBefore + kSizerThickness + in.canvasSizerAfter;
  return minimum;
}

int32_t ComputeStandardWidth(int32_t oneCellWidth, int32_t cellsExtentWidth, int32_t layersListWidth,
                             int32_t scrollBarWidth) {
  // The sums are 64-bit so that a large extent cannot overflow before it is limited: 40000 with
  // lists of 210 becomes 32767.
  const int64_t lists = int64_t(layersListWidth) + 2 * int64_t(scrollBarWidth);
  const int64_t panes = int64_t(oneCellWidth) + lists;
  const int64_t extent = std::min<int64_t>(int64_t(cellsExtentWidth) + lists, kStandardSizeLimit);
  return static_cast<int32_t>(std::max(panes, extent));
}

}  // namespace docwindow
