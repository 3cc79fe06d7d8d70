#pragma once
// The colours list: the swatches of a colour source (the document's swatch
// list, or a settings or template window's) as rows (square, name, kind
// icon) or as a grid of small tiles. The source owns the swatches, the
// selection, the view type, the rename and the contextual menu; the list
// draws the rows or tiles that meet the update area, hit-tests, turns clicks
// and keys into calls on the source, drags swatches out and takes dropped
// paints (replacing, inserting, reordering).
#include <cstdint>

#include "colour/SwatchWidgets.h"
#include "framework/DragObject.h"
#include "framework/Panorama.h"

class XColorsDoc_MixIn;
class XContextualPopupPane;
class XDialogTextWButton;
class xGradient_or_xColor;

// The size of a tile (a tile takes one more pixel on each axis), the least
// row height and the rename field's command.
inline constexpr int32_t kSwatchTileSize = 15;
inline constexpr int32_t kSwatchLeastRowHeight = 20;
inline constexpr int32_t kSwatchRenameCommand = 1602;

class XColorsList : public CPanorama, public CDragObject, public SwatchListWidget {
  SPIRELLE_CLASS_INFO
 public:
  XColorsList(XColorsDoc_MixIn* source, CView* enclosure, CBureaucrat* supervisor, bool readOnly, int32_t width,
              int32_t height, int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing,
              int32_t controlSize);
  ~XColorsList() override;

  void SetReadOnly(bool readOnly) { itsReadOnly = readOnly ? 1 : 0; }
  bool IsReadOnly() const { return itsReadOnly != 0; }
  XColorsDoc_MixIn* GetSource() const { return itsColorSource; }
  // The list's own row height, drawing and scrolling keep their names beside
  // the swatch-list interface's forms of them, which this list does not
  // answer (see the pending connections).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  int32_t GetRowHeight() const { return itsSwatchRowHeight; }
#pragma GCC diagnostic pop
  int32_t GetRowWidth() const { return itsRowWidth; }
  // The view type of the source: 1 rows, 0 tiles, else nothing shown.
  int32_t GetViewType() const;
  // Tiles per row: (pane width - 1) / tile size, at least one (a pane
  // narrower than a tile keeps one column).
  int32_t GetTileColumns() const;

  // ---- Geometry over the source's visible list (1-based indices).
  int32_t IndexOf(const xGradient_or_xColor* swatch) const;
  // Row view: the top of the swatch's band; tile view: its tile's place.
  int32_t GetSwatchListOffset(const xGradient_or_xColor* swatch) const;
  IntPoint GetSwatchGridPosition(const xGradient_or_xColor* swatch) const;
  xGradient_or_xColor* SwatchAtListPosition(const IntPoint& point) const;
  xGradient_or_xColor* SwatchAtGridPosition(const IntPoint& point) const;
  // The swatch under the point in the current view, or null.
  xGradient_or_xColor* SwatchAtPoint(const IntPoint& point) const;

  // ---- Drawing.
  void DrawContent(const IntRect& rect) override;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  void DrawSwatchRow(xGradient_or_xColor* swatch, bool dragImage, host::GraphicsContext* context);
  void DrawSwatchTile(xGradient_or_xColor* swatch, bool dragImage, host::GraphicsContext* context);
#pragma GCC diagnostic pop
  void InvalidateItemRow(const xGradient_or_xColor* swatch) override;
  void InvalidateItemTile(const xGradient_or_xColor* swatch) override;
  // Swatches drawn by the last DrawContent.
  int32_t GetSwatchesDrawn() const { return itsSwatchesDrawn; }

  // ---- Clicks and keys.
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;
  void DoContextClick(const IntPoint& point, const EventModifiers& modifiers) override;
  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) override;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  void ScrollSelectionIntoView(bool redraw);
#pragma GCC diagnostic pop
  void ChangeSize(const IntRect& change, bool refresh) override;
  void ScrollBy(bool refresh, bool flag1, bool flag2, double dh, double dv) override;
  // Selects the swatch in the source (none clears) and redraws.
  void SelectSwatch(xGradient_or_xColor* swatch);

  // ---- Drags.
  bool CanStartDrag(const IntPoint& point, const EventModifiers* modifiers) override;
  bool ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers* modifiers) override;
  bool AcceptsDragEntries(const DragEntryList* entries) override;
  bool DragEntered(const DragEntryList* entries) override;
  int32_t CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) override;
  void DragExited(bool dropped) override;
  int16_t ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point) override;
  bool TracksDropPosition() override { return true; }
  void SetDropHighlight(bool show, bool above);
  void TakeDropTarget(bool keep);
  xGradient_or_xColor* GetTargetSwatch() const { return itsTargetSwatch; }
  xGradient_or_xColor* GetDropSwatch() const { return itsDropSwatch; }
  bool GetDropBefore() const { return itsDropBefore != 0; }
  int32_t GetDropOperation() const { return itsDropOperation; }

  // ---- The swatch list's widget.
  SwatchNameField* GetNameField() override;
  XContextualPopupPane* GetContextPopup() const { return itsContextPopup; }

  void ReservedHook() override {}

 private:
  bool IsNameEditorTarget() const;
  // The dragged paint of the item: a record of ours (the registry's copy,
  // and whether it is one of the source's swatches), else a desktop colour
  // wrapped as a paint. False for none.
  bool ReadPaint(const DragEntryList* entries, int32_t item, xGradient_or_xColor* out,
                 xGradient_or_xColor** ownSwatch) const;
  // The row under the point, or the last swatch below the rows.
  xGradient_or_xColor* RowTarget(const IntPoint& point) const;
  bool OnSquare(const xGradient_or_xColor* swatch, const IntPoint& point) const;
  void PaintSwatch(host::GraphicsContext* c, const xGradient_or_xColor* swatch, const host::Rect& r);
  void AddCopy(const xGradient_or_xColor* paint, xGradient_or_xColor* position, bool before);

  XColorsDoc_MixIn* itsColorSource = nullptr;
  XDialogTextWButton* itsNameEditor = nullptr;
  XContextualPopupPane* itsContextPopup = nullptr;
  xGradient_or_xColor* itsTargetSwatch = nullptr;
  xGradient_or_xColor* itsDropSwatch = nullptr;
  uint8_t itsDropBefore = 0;
  int32_t itsDropOperation = 0;
  int32_t itsSwatchRowHeight = kSwatchLeastRowHeight;
  int32_t itsRowWidth = 0;
  int32_t itsTileSize = kSwatchTileSize;
  int32_t itsLayoutValue = 47;
  int32_t itsReadOnly = 0;
  int32_t itsControlSize = 0;
  int32_t itsSwatchesDrawn = 0;
};
