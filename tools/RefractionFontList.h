// XRefractionFontListPane: the scrolled list of the refraction-font window.
// It stacks the stripe panes from top to bottom in stripe order, marks the
// pane that holds the command target as selected, and reorders the panes
// when one of its own panes is dragged to another place, with an insertion
// mark while the drag moves over it. It is the encloser and supervisor of
// every pane and of the panes' buttons; what it does not handle goes up the
// chain to the director.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/PtrArray.h"
#include "framework/DragObject.h"
#include "framework/Panorama.h"

class XRefractionFontPane;
class XDottedLineBox;

class XRefractionFontListPane : public CPanorama, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  XRefractionFontListPane(CView* scrollPane, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                          int32_t v, int32_t horizontalSizing, int32_t verticalSizing, CommandNumber dropCommand);
  // Deletes every pane of the pane list (the emptied list stays the
  // director's).
  ~XRefractionFontListPane() override;

  virtual void SetRowPanes(CPtrArray<XRefractionFontPane>* panes) { itsRowPanes = panes; }
  virtual void ArrangeRows();
  // 0-based; -1 when absent or without a list.
  virtual int32_t IndexOfRow(const XRefractionFontPane* pane) const;
  // The pane that owns the position (its extent and the gap above it);
  // below the last pane the last one when useLast, else null.
  virtual XRefractionFontPane* RowAtPoint(int32_t v, bool useLast) const;
  // The pane's top (the last pane's for null), its height and width.
  virtual int32_t GetRowTop(const XRefractionFontPane* pane, int32_t* height, int32_t* width) const;
  // 1-based index of the selected pane; 0 for none.
  virtual int32_t GetSelectedRow() const;
  virtual void SelectRow(int32_t n);
  virtual void RaiseVisibleRows();

  // ---- Reordering by drag and drop.
  virtual bool IsOwnRowDrag(const DragEntryList* entries);
  virtual void BeginDropTracking();
  virtual void EndDropTracking();
  // The mark for a drag of `dragged` (null: the first item holds no pane
  // record) at the vertical position.
  virtual void TrackDropOf(const XRefractionFontPane* dragged, bool hasRecord, int32_t v);
  virtual int32_t TrackDrop(const DragEntryList* entries, const IntPoint& point);
  // 0 done (moved or not), -1 when the item holds no pane record or when
  // nothing would move.
  virtual int16_t DropRowOf(XRefractionFontPane* dragged, int32_t v);
  virtual int16_t DropRow(const DragEntryList* entries, int32_t item, const IntPoint& point);
  virtual void ShowInsertionMark(bool on, bool before);
  virtual void DrawInsertionMark(host::GraphicsContext* context);
  // The y of the mark's line in list coordinates; 0 without a target.
  int32_t GetInsertionMarkLine() const;
  // How many times the mark's band was invalidated (shown or erased).
  int32_t GetMarkRedraws() const { return itsMarkRedraws; }
  XRefractionFontPane* GetDropTarget() const { return itsDropTarget; }
  bool IsInsertBefore() const { return itsInsertBefore; }
  void SetBox(XDottedLineBox* box) { itsBox = box; }

  // The pane a drag record names when it is one of this list's, else null.
  XRefractionFontPane* FindDraggedPane(const void* bytes, size_t length) const;

  bool AcceptsDragEntries(const DragEntryList* entries) override { return IsOwnRowDrag(entries); }
  bool DragEntered(const DragEntryList*) override {
    BeginDropTracking();
    return true;
  }
  int32_t CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) override {
    return TrackDrop(entries, point);
  }
  void DragExited(bool) override { EndDropTracking(); }
  int16_t ReceiveDropItem(const DragEntryList* entries, int32_t item, bool, const IntPoint& point) override {
    EndDropTracking();
    return DropRow(entries, item, point);
  }
  bool IsCurrentDragSource() override { return false; }
  bool TracksDropPosition() override { return true; }

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  bool BecomeTarget() override;
  void ScrollBy(bool refresh, bool flag1, bool flag2, double dh, double dv) override;
  void DrawContent(const IntRect&) override {}
  void DrawPane(const IntRect& rect) override;
  bool GetDrawBounds(IntRect* bounds) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;

 private:
  // Whether the drop at v would move the pane, and where.
  bool FindDropPlace(const XRefractionFontPane* dragged, int32_t v, XRefractionFontPane** target,
                     bool* before) const;

  CPtrArray<XRefractionFontPane>* itsRowPanes = nullptr;
  XRefractionFontPane* itsDropTarget = nullptr;
  bool itsInsertBefore = false;
  CommandNumber itsDropCommand;
  XDottedLineBox* itsBox = nullptr;
  int32_t itsMarkRedraws = 0;
};
