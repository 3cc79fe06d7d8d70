#pragma once
// The element cells pane of a document window: the elements of the current
// layer as a tree of cells, each element one tree level below its ancestor.
// This part holds the pane, the cell metrics by the document's preview size
// and detail rows, and the placement of cells for both growth directions
// with its inverse for hit tests; the drawing of cells and links, the mouse,
// the menu and the drags come with the rest of the pane.
#include <cstdint>

#include "framework/DragObject.h"
#include "framework/Panorama.h"

class XContextualPopupPane;
class XDoc;
class XElement;

// The cells' spacing and the size before the first metrics update.
inline constexpr int32_t kCellSpacing = 12;
inline constexpr int32_t kFirstCellHeight = 139;
inline constexpr int32_t kFirstCellWidth = 110;

class XSPane : public CPanorama, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  XSPane(XDoc* document, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
         int32_t v, int32_t horizontalSizing, int32_t verticalSizing, int32_t creatorValue);
  ~XSPane() override;

  XDoc* GetDocument() const { return itsDoc; }
  int32_t GetCellHeight() const { return itsCellHeight; }
  int32_t GetCellWidth() const { return itsCellWidth; }
  // The creator's value, kept for it.
  int32_t GetCreatorValue() const { return itsCreatorValue; }

  // The cell size from the document's preview size code (0 to 3, others as
  // 0) and its detail rows; the scroll steps follow.
  virtual void UpdateCellMetrics();
  // The bottom-right corner of the cell at a tree position (depth, column in
  // half cell steps).
  virtual IntPoint CellOrigin(int32_t depth, int32_t column) const;
  // The inverse for hit tests: the tree index (depth + 1) under the point,
  // and the half-step position; 0 (nothing stored) without a document.
  virtual int32_t CellAtPoint(const IntPoint& point, int32_t* halfStep) const;
  // The element's cell rectangle in the pane.
  IntRect CellRect(const XElement* element) const;
  virtual void InvalidateElementCell(XElement* element, const IntRect* clip);

  void DrawContent(const IntRect& rect) override;
  // The elements' previews are drawn again at the new scale.
  void BackingScaleChanged() override;
  bool WantsScaleChangeNotice() override { return true; }

  virtual void ReservedHook1() {}
  virtual void ReservedHook2() {}

 private:
  bool GrowsRight() const;

  XDoc* itsDoc = nullptr;
  int32_t itsCellHeight = kFirstCellHeight;
  int32_t itsCellWidth = kFirstCellWidth;
  int32_t itsCellSpacingV = kCellSpacing;
  int32_t itsCellSpacingH = kCellSpacing;
  int32_t itsCreatorValue = 0;
  XContextualPopupPane* itsContextPopup = nullptr;
};
