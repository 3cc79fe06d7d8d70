// The cells pane's kept subtree extents: the element engine's three cell
// walks (the cells' path for the link clip, the links, the cells) ask the
// pane before entering an element, and pass by a subtree none of whose
// cells and links reach the area being drawn. A screen then walks the
// elements on the way to what it shows instead of the whole layer.
//
// An extent is counted in tree positions (columns and rows), so it holds
// for every cell size and growth direction; it is turned into pixels at
// each question. It is kept while the element change counter stands still:
// that counter notes every change of the dependants lists, the cell
// numbers and the second-ancestor and directive links, which are all an
// extent is made of.
#include <algorithm>

#include "docwindow/CellsPane.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/Element.h"
#include "elements/ElementTrees.h"
#include "elements/ElementWalks.h"
#include "elements/ListRowsStamp.h"
#include "foundation/PtrArray.h"

void XSPane::KeepCellExtents(const XElement* layer) {
  const uint64_t stamp = GetListRowsStamp();
  if (layer == itsCellExtentsLayer && stamp == itsCellExtentsStamp) return;
  itsCellExtents.clear();
  itsKeptTops.clear();
  itsKeptDepth = 0;
  itsCellExtentsLayer = layer;
  itsCellExtentsStamp = stamp;
  if (layer == nullptr || layer->itsDependants == nullptr) return;
  const CPtrArray<XElement>& top = *layer->itsDependants;
  for (int32_t i = 1; i <= top.GetCount(); ++i) {
    CellExtent ignored{};
    if (XElement* d = top.GetItem(i)) {
      itsKeptTops.push_back(d);
      GatherCellExtent(d, &ignored, 1);
    }
  }
}

bool XSPane::GatherCellExtent(const XElement* element, CellExtent* out, int32_t depth) {
  TreeDepthGuard guard;
  if (guard.TooDeep()) return false;
  itsKeptDepth = std::max(itsKeptDepth, depth);
  CellExtent x{element->CellColumn, element->CellColumn, element->CellRow, element->CellRow};
  auto take = [&x](const CellExtent& o) {
    x.minColumn = std::min(x.minColumn, o.minColumn);
    x.maxColumn = std::max(x.maxColumn, o.maxColumn);
    x.minRow = std::min(x.minRow, o.minRow);
    x.maxRow = std::max(x.maxRow, o.maxRow);
  };
  for (const XElement* linked : {element->itsAncestor2, element->itsDirective}) {
    if (linked != nullptr) take(CellExtent{linked->CellColumn, linked->CellColumn, linked->CellRow, linked->CellRow});
  }
  bool bounded = true;
  if (const CPtrArray<XElement>* list = element->itsDependants) {
    for (int32_t i = 1; i <= list->GetCount(); ++i) {
      const XElement* d = list->GetItem(i);
      if (d == nullptr) continue;
      CellExtent dx{};
      if (GatherCellExtent(d, &dx, depth + 1))
        take(dx);
      else
        bounded = false;
    }
  }
  // A subtree with a part left unfollowed is never passed by, nor is any
  // subtree holding it.
  if (!bounded) return false;
  itsCellExtents[element] = x;
  *out = x;
  return true;
}

bool XSPane::IsSubtreeOutsideDrawArea(const XElement* element) const {
  if (!itsSkipsOutside || itsRecord == nullptr || element == nullptr) return false;
  if (itsDoc == nullptr || static_cast<const XElement*>(itsDoc->itsCurrentLayer) != itsCellExtentsLayer) return false;
  if (GetListRowsStamp() != itsCellExtentsStamp) return false;
  const auto found = itsCellExtents.find(element);
  if (found == itsCellExtents.end()) return false;
  const CellExtent& x = found->second;
  // Cell positions grow with both numbers, so the two far corners bound
  // every cell of the subtree.
  const IntPoint low = CellOrigin(x.minColumn, x.minRow), high = CellOrigin(x.maxColumn, x.maxRow);
  // Links leave a cell by half a spacing and are stroked 2 wide; a margin of
  // a whole spacing and more keeps every one of them inside.
  const int32_t margin = std::max(itsCellSpacingV, itsCellSpacingH) + 4;
  const int32_t left = std::min(low.h - itsCellWidth, high.h - itsCellWidth) - margin;
  const int32_t top = std::min(low.v - itsCellHeight, high.v - itsCellHeight) - margin;
  const int32_t right = std::max(low.h, high.h) + margin, bottom = std::max(low.v, high.v) + margin;
  return right < itsDrawArea.left || left > itsDrawArea.right || bottom < itsDrawArea.top ||
         top > itsDrawArea.bottom;
}

int32_t XSPane::SpanOf(const XElement* element) const {
  const auto found = itsSpans.find(element);
  if (found != itsSpans.end()) return found->second;
  const int32_t span = element->GetCellSpan();
  itsSpans.emplace(element, span);
  return span;
}

// XElement::FindElementAtCell step for step, the spans taken from SpanOf.
XElement* XSPane::FindCellIn(const XElement* element, int32_t column, int32_t row, int32_t mode) const {
  TreeDepthGuard guard;
  if (guard.TooDeep()) return nullptr;
  const int32_t span = SpanOf(element);
  if (mode == kTreeNumberingCentred && (row > element->CellRow + span || row < element->CellRow - span)) return nullptr;
  if (mode == kTreeNumberingTopAligned && (row < element->CellRow || row > element->CellRow + 2 * span)) return nullptr;
  if ((row == element->CellRow || row == element->CellRow + 1) && column == element->CellColumn)
    return const_cast<XElement*>(element);
  XElement* found = nullptr;
  if (const CPtrArray<XElement>* list = element->itsDependants) {
    for (int32_t i = 1; i <= list->GetCount() && found == nullptr; ++i) {
      if (const XElement* d = list->GetItem(i)) found = FindCellIn(d, column, row, mode);
    }
  }
  return found;
}
