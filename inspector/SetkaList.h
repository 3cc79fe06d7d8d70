// XSeStringTable: the setka list of the element inspector, the rows of the
// inspector's setka copies in a scrolled panorama beside the setka tabs.
// Its owner (the inspector) keeps the copies, the current one and their
// order; the list draws the rows (the last copy at the top), turns clicks
// and keys into the owner's calls and commands, renames the current setka
// in place, and decides where a dragged setka of its own list goes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/OfferedItems.h"
#include "framework/DragObject.h"
#include "framework/Panorama.h"

class GSetka;
class XDialogTextWButton;
class XContextualPopupPane;
struct ListColorTable;
struct ThemeColorTable;
class XElemDialoging;

// The drag type of one dragged setka (an offer record naming it), acted on
// only inside this program.
inline constexpr const char* kSetkaDragType = "com.morvanta.spirelle.gsetka";
// The drag mix-in's options of the list: drops are kept, taken from the
// list itself, and answered by position.
inline constexpr uint8_t kSetkaDragOptions = kDragOptionStored | kDragOptionDropsOnSelf | kDragOptionTracksPosition;
// The height of one row.
inline constexpr int32_t kSetkaRowHeight = 19;
// The setka list's commands: 492 from the Delete and Backspace keys, 494
// from the rename field.
inline constexpr CommandNumber kSetkaRenameDone = 494;
// The contextual menu of the list (rebuilt on every context click with the
// setka pop-up's add, remove and expand).
inline constexpr int16_t kSetkaContextMenuId = 93;

class XSeStringTable : public CPanorama, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  XSeStringTable(CView* enclosure, XElemDialoging* owner, int32_t width, int32_t height);
  ~XSeStringTable() override;

  virtual void SetLocked(bool locked);
  bool IsLocked() const { return itsLocked != 0; }
  // Called by the owner after the current setka changed.
  virtual void CurrentSetkaChanged() {}
  // Draws one setka's row: the current one selected, its name; a drag
  // image at the origin with a frame.
  virtual void DrawRow(GSetka* setka, bool dragImage, host::GraphicsContext* context, const ListColorTable* colours,
                       const ThemeColorTable* table);
  // Invalidates the setka's row while the list is on screen.
  virtual void InvalidateRow(const GSetka* setka);
  // Hides the inline name field of a setka being renamed.
  virtual void HideNameField();
  XDialogTextWButton* GetNameField() const { return itsNameField; }

  // ---- Dragging a setka within the list.
  // The record of the current setka (or the one under y, which becomes
  // current); false when no drag can start.
  virtual bool ProvideDragRecord(int32_t y, OfferRecord* record);
  // Where a drop at y would put the setka the bytes name: the target row's
  // setka and whether the mark lies above it; false when nothing would move
  // (the setka's own row, the neighbour halves that name its own gap, a
  // setka of another process or not ours).
  virtual bool FindDropPlace(const void* bytes, size_t length, int32_t y, GSetka** target, bool* above);
  // The drop mark follows the mouse during a drag.
  virtual void TrackDragInside(const void* bytes, size_t length, int32_t y);
  virtual void DragExited();
  // The mark: a small ring and a line on the edge of the target row.
  virtual void DrawDropMark(host::GraphicsContext* context, const ListColorTable* colours);
  // -1 refused (locked, no owner, nothing would move), 0 taken (moved when
  // the record names a setka of ours, then 402 to the owner).
  virtual int32_t DropItem(const void* bytes, size_t length, int32_t y);
  GSetka* GetDropTarget() const { return itsDropTarget; }
  // The y of the drop mark's line: 2 above the target row's top, or its
  // bottom when the mark lies below.
  int32_t GetDropMarkLine() const;

  // ---- The drag mix-in, forwarded to the operations above: a setka row
  // is dragged out with its row as the image, and setka records of this
  // program's list are taken back.
  bool CanStartDrag(const IntPoint& point, const EventModifiers* modifiers) override;
  bool ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers* modifiers) override;
  bool AcceptsDragEntries(const DragEntryList* entries) override;
  bool DragEntered(const DragEntryList* entries) override;
  int32_t CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) override;
  void DragExited(bool dropped) override;
  int16_t ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point) override;
  bool IsDropAbove() const { return itsDropAbove != 0; }

  // ---- Panorama overrides.
  void DrawContent(const IntRect& rect) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;
  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  void DoContextClick(const IntPoint& point, const EventModifiers& modifiers) override;
  XContextualPopupPane* GetContextPopup() const { return itsContextPopup; }
  void ChangeSize(const IntRect& change, bool refresh) override;
  // A scroll while renaming ends the rename first.
  void ScrollBy(bool refresh, bool flag1, bool flag2, double dh, double dv) override;

  XElemDialoging* GetOwner() const { return itsOwner; }
  int32_t GetRowHeight() const { return itsRowHeight; }
  int32_t GetContentWidth() const { return itsContentWidth; }

 protected:
  // The setka a record names when it is one of the owner's, else null.
  GSetka* FindDraggedSetka(const void* bytes, size_t length) const;
  virtual void SetDropMark(bool show, bool above);

  XElemDialoging* itsOwner;  // not owned
  XDialogTextWButton* itsNameField = nullptr;
  GSetka* itsDropTarget = nullptr;
  int32_t itsDropAbove = 0;
  int32_t itsRowHeight = kSetkaRowHeight;
  int32_t itsContentWidth = 0;
  int32_t itsLocked = 0;
  int32_t itsControlSize = 0;
  XContextualPopupPane* itsContextPopup = nullptr;
};
