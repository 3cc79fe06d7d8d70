#pragma once
// The ready-made colours the element cells and the layers list draw their
// rows with: filled once per drawing pass from the pane's own colour
// settings or the look's derived shades, and the selection sets once per
// change of layer while rows are drawn in order. Drawing code only picks
// colours out of the record.
#include <cstdint>

#include "framework/AppearanceServices.h"

class CPanorama;
class XGodFather;
struct ThemeColorTable;
namespace host {
class GraphicsContext;
}

namespace docwindow {

// One set: fill, light edge, dark edge, mark, text, theme text (state 1)
// and pressed theme text (state 2).
struct ListRowColorSet {
  ThemeRGBA fill{0, 0, 0, 0};
  ThemeRGBA lightEdge{0, 0, 0, 0};
  ThemeRGBA darkEdge{0, 0, 0, 0};
  ThemeRGBA mark{0, 0, 0, 0};
  ThemeRGBA text{0, 0, 0, 0};
  ThemeRGBA themeText{0, 0, 0, 0};
  ThemeRGBA pressedThemeText{0, 0, 0, 0};
};

struct ListRowColors {
  host::GraphicsContext* context = nullptr;  // set by the caller
  int32_t forDragImage = 0;                  // set by the caller
  double shadeAmount1 = 0, shadeAmount2 = 0;
  ListRowColorSet normal, shaded, primary, secondary;
  ThemeRGBA background{0, 0, 0, 0};
  ThemeRGBA lineColor{0, 0, 0, 0};
  ThemeRGBA markedFrameColor{0, 0, 0, 0};
  ThemeRGBA linkColor{0, 0, 0, 0};
  ThemeRGBA layerSelectionRGBA{0, 0, 0, 0};
  ThemeRGBA layerSecondaryRGBA{0, 0, 0, 0};
  ThemeRGBA dragFrameLight{0, 0, 0, 0}, dragFrameDark{0, 0, 0, 0};
  ThemeRGBA layerColor{0, 0, 0, 0}, layerColorDark{0, 0, 0, 0};
  const XGodFather* madeFor = nullptr;  // not owned
  const ThemeColorTable* look = nullptr;  // set by the caller, not owned
  // The application's dark appearance (set by the caller; the look's own
  // dark flag is in look).
  int32_t appearanceDark = 0;
  // How many times the selection sets were derived (a pass derives them
  // once per change of layer).
  int32_t derivations = 0;
};

// Fills the pane-dependent part of the record (context, forDragImage, look
// and appearanceDark set by the caller), then the sets for the layer.
void InitListRowColors(CPanorama* pane, ListRowColors* colours, const XGodFather* layer);
// The primary and secondary sets and the layer colours for the layer; at
// once when they were made for it; a null layer keeps the sets.
void SetListRowColorsForElement(ListRowColors* colours, const XGodFather* layer);

}  // namespace docwindow
