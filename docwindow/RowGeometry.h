#pragma once
// The geometry the layers list and the element cells draw and hit-test
// through: where a row starts, which item lies at a height, the boxes of a
// row's and a cell's clickable parts. The panes' measures come in as values
// until the panes exist.
#include <cstdint>

#include "foundation/Toolbox.h"

class XDoc;
class XElement;
class XLayersList;

namespace docwindow {

// The layers list's measures: the row heights of a layer, a plain element,
// a cut and a container (group, image group, image merge), the pane's
// width, the indentation per group level and the small gap.
struct RowMeasures {
  int32_t layerRow = 0, elementRow = 0, cutRow = 0, containerRow = 0;
  int32_t width = 0, indent = 0, gap = 0;
};

// Row kinds of the part table.
enum class RowKind { layer, element, cut, container };

// What a row's part boxes depend on.
struct RowItem {
  RowKind kind = RowKind::layer;
  int32_t top = 0;    // the row's top
  int32_t depth = 0;  // group depth of an element row
  int32_t linkMode = 0;  // 1 to 6 when the row shows its link marker
  int32_t cutKind = 0, tilesActionTile = 0, tilesActionClip = 0;
};

// The link marker's extra room of a cut by its kind and tile actions.
int32_t CutLinkMarkerK(int32_t cutKind, int32_t tile, int32_t clip);
// The box of the row's part 1 to 14 (output (1, 1, -1, -1) first); false for
// a part outside 1 to 14, one the row's kind has not, or part 9 without a
// link mode of 1 to 6.
bool RowPartRect(const RowMeasures& m, const RowItem& item, int32_t part, IntRect* out);

// The element cells' measures.
struct CellMeasures {
  int32_t height = 0, width = 0;
};
// What a cell's part boxes depend on.
struct CellItem {
  int32_t v = 0, h = 0;  // the cell's origin
  int32_t paintType = 0;
  bool shortShown = false, shortEmpty = true;
  bool longShown = false, longEmpty = true;
};
bool CellPartRect(const CellMeasures& m, const CellItem& cell, int32_t part, IntRect* out);

// The top of the item's row over the document's layers (top layer first);
// an element of a collapsed layer gets its layer's top plus the layer row;
// an item in no layer gets the total height.
int32_t GetRowTop(XDoc* doc, const RowMeasures& m, const XLayersList* list, const XElement* item);
// The item whose row holds y (from the list's top), or null; with clamp a y
// below the rows gives the bottom layer (collapsed) or its last shown
// element; layersOnly never answers an element.
XElement* GetItemAtRowY(XDoc* doc, const RowMeasures& m, const XLayersList* list, int32_t y, bool clamp,
                        bool layersOnly);
// The first layer (by its index in the document's list, the top layer being
// the last) whose rows, its own and its elements', end below y, and its
// row's top; false when every row ends at or above y.
bool FindFirstLayerReaching(XDoc* doc, const RowMeasures& m, const XLayersList* list, int32_t y, int32_t* index,
                            int32_t* top);
// The lookups above keep a table of the layers' row tops per document and
// list, checked at each lookup against what it was laid out from (the
// element row stamp, the layers array's change count, the measures, the
// groups' expansion); this drops it, for a list told that its rows changed.
void ForgetLayerTops(const XDoc* doc, const XLayersList* list);

}  // namespace docwindow
