// Records and modes of the tree operations of XElement (Element.h): the cell
// numbering of the element-cells pane, the counting and listing of elements
// for the native file writer, and the walk over raster-image members.
#pragma once

#include <cstdint>
#include <vector>

class GSetka;
class XElement;

// UpdateTreeNumbering and FindElementAtCell: each cell sits in the middle of
// its subtree's rows (centred) or on its first row (top-aligned).
enum : int32_t {
  kTreeNumberingCentred = 0,
  kTreeNumberingTopAligned = 1,
};

// CountForExport and CollectForExport: the dependants tree from the element
// (recursive); the marked elements of the layer's chain; the same listed
// last first.
enum : int32_t {
  kExportTree = 0,
  kExportMarked = 1,
  kExportMarkedReversed = 2,
};

struct ElementExportCounts {
  int32_t elements = 0;
  int32_t setkas = 0;
  int32_t images = 0;  // placed images
};

// Filled in visit order; each element's setkas last first.
struct ElementExportLists {
  std::vector<XElement*> elements;
  std::vector<GSetka*> setkas;
  std::vector<XElement*> images;
};

// The selectors of ForEachMemberWithRecord: the raster images visited are
// those drawable (IsDrawable) with this scope and paint test, the container
// as the stop group.
struct MemberWalkRecord {
  int32_t scope = 1;
  int32_t paint = 0;
};
