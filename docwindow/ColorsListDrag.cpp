// The colours list's drags: a swatch dragged out as a paint record of the
// registry of offered items, and paints dropped on it: onto a swatch's square
// (or tile) the swatch takes the paint, between rows a copy is inserted, and
// the list's own swatches are moved (row view only).
#include <algorithm>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/SwatchList.h"
#include "docwindow/ColorsList.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/DragEntries.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"

namespace {

constexpr int32_t kSwatchStepNames = 2412;
constexpr int32_t kStepSwatchAdded = 8;
constexpr int32_t kStepSwatchMoved = 14;
constexpr int32_t kStepSwatchReplaced = 15;
constexpr int32_t kUndoSwatchAddedKind = 1001;
constexpr int32_t kUndoSwatchMovedKind = 1007;
constexpr int32_t kUndoSwatchChangedKind = 1008;

}  // namespace

// Reads one item, numbered from 1, trying the paint record before a plain colour. ownSwatch points
// at the live swatch of this source the record was offered from, or is null; callers use it to
// tell a move from a copy.
bool XColorsList::ReadPaint(const DragEntryList* entries, int32_t item, xGradient_or_xColor* out,
                            xGradient_or_xColor** ownSwatch) const {
  *ownSwatch = nullptr;
  const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, item, kPaintDragType);
  if (bytes != nullptr) {
    PaintDragRecord record;
    const xGradient_or_xColor* paint = ReadDraggedPaint(bytes->data(), bytes->size(), &record);
    // An item with a record that cannot be resolved ends here; a plain colour beside it is not
    // tried.
    if (paint == nullptr) return false;  // another process's, or withdrawn
    out->CopyFrom(paint, false);
    // Which of the source's swatches it was offered from (compared only).
    if (itsColorSource != nullptr) {
      const int32_t count = itsColorSource->GetSwatchCount();
      for (int32_t i = 1; i <= count; ++i) {
        xGradient_or_xColor* s = itsColorSource->GetSwatchAt(i);
        if (s != nullptr && IsDraggedPaintFrom(&record, s)) *ownSwatch = s;
      }
    }
    return true;
  }
  xColorObj colour;
  // GetDraggedPaint reports success as 0. A plain colour has no source swatch, so it counts as
  // foreign.
  if (GetDraggedPaint(entries, item, &colour) != 0) return false;
  out->SetColor(&colour);
  return true;
}

// A point below the last row maps to the last swatch, so a drop there inserts after it: with three
// rows of 20, v of 60 or more gives swatch 3.
xGradient_or_xColor* XColorsList::RowTarget(const IntPoint& point) const {
  xGradient_or_xColor* t = SwatchAtListPosition(point);
  if (t == nullptr && itsColorSource != nullptr && point.v >= 0 &&
      point.v >= itsColorSource->GetSwatchCount() * GetRowHeight())
    t = itsColorSource->GetSwatchAt(itsColorSource->GetSwatchCount());
  return t;
}

// The square is 16 pixels, centred in the row's height, edges included. In a row 20 high, offsets
// 2 to 18 from its top count; the rest of the row means insertion.
bool XColorsList::OnSquare(const xGradient_or_xColor* swatch, const IntPoint& point) const {
  const int32_t d = point.v - GetSwatchListOffset(swatch);
  const int32_t h = GetRowHeight();
  return (h - 16) / 2 <= d && d <= (h + 16) / 2 && point.h >= 5 && point.h <= 21;
}

// ---------------------------------------------------------------------------
// Dragging a swatch out.

bool XColorsList::CanStartDrag(const IntPoint& point, const EventModifiers*) {
  // A selected swatch is enough wherever the point is, since ProvideDragData prefers the selection
  // to the swatch under the point.
  if (IsNameEditorTarget() || !IsEnabled() || !IsActive() || itsColorSource == nullptr) return false;
  return itsColorSource->itsSelectedSwatch != nullptr || SwatchAtPoint(point) != nullptr;
}

bool XColorsList::ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers*) {
  if (session == nullptr || itsColorSource == nullptr) return false;
  xGradient_or_xColor* swatch = itsColorSource->itsSelectedSwatch;
  if (swatch == nullptr) {
    swatch = SwatchAtPoint(point);
    if (swatch == nullptr) return false;
    SelectSwatch(swatch);
  }
  PaintDragRecord record;
  SetPaintDragRecord(&record, swatch);
  // If the entry cannot be added, the record is withdrawn again, as no drag will use it.
  if (AddDragEntry(&session->entries, 0, nullptr, kPaintDragType, &record, sizeof record) == 0) {
    ForgetDraggedPaint(&record);
    return false;
  }
  IntRect r;
  const bool tiles = GetViewType() == kSwatchGridView;
  if (tiles) {
    const int32_t side = GetColorDragSwatchSize() + (IsDarkAppearance() ? 2 : 0);
    // The far edges add the whole side, not a second half, so an odd side keeps its size: side 33
    // at h 100 runs from 84 to 117.
    SetIntRect(r, point.h - side / 2, point.v - side / 2, point.h - side / 2 + side, point.v - side / 2 + side);
  } else {
    const int32_t top = GetSwatchListOffset(swatch);
    SetIntRect(r, 0, top, GetRowWidth(), top + GetRowHeight());
  }
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  // The pointer's place within the image. The selected swatch's row may lie away from the point;
  // the pointer is then put at the image's middle on that axis.
  int32_t dh = point.h - r.left, dv = point.v - r.top;
  if (point.h < r.left || point.h >= r.right) dh = w / 2;
  if (point.v < r.top || point.v >= r.bottom) dv = h / 2;
  IntRect image;
  SetIntRect(image, 0, 0, w, h);
  // The data is already in the session, so the drag goes ahead even when no image can be made.
  if (host::GraphicsContext* c = BeginDragImage(image)) {
    c->SaveGState();
    // The drawing below counts y down from the top, so a y-up context is flipped: y 0 lands at h.
    if (c->IsUserSpaceYUp()) {
      c->TranslateCTM(0, h);
      c->ScaleCTM(1, -1);
    }
    if (tiles) {
      const host::Rect square{0.5, 0.5, w - 1.0, h - 1.0};
      c->SetLineWidth(1);
      c->SetStrokeColor(host::RGBA{0.5, 0.5, 0.5, 1});
      c->StrokeRect(square);
      PaintSwatch(c, swatch, host::Rect{1, 1, w - 2.0, h - 2.0});
    } else {
      DrawSwatchRow(swatch, true, c);
    }
    c->RestoreGState();
    EndDragImage(session, true, -dh, -dv);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Taking paints.

bool XColorsList::AcceptsDragEntries(const DragEntryList* entries) {
  if (itsColorSource == nullptr || itsReadOnly != 0) return false;
  const int32_t count = GetDragItemCount(entries);
  for (int32_t item = 1; item <= count; ++item) {
    xGradient_or_xColor paint;
    xGradient_or_xColor* own = nullptr;
    if (!ReadPaint(entries, item, &paint, &own)) continue;
    if (own == nullptr || GetViewType() == kSwatchListView) return true;
  }
  return false;
}

bool XColorsList::DragEntered(const DragEntryList* entries) {
  // Cleared before the early return, so that no target of an earlier drag outlives a refusal.
  itsTargetSwatch = nullptr;
  itsDropSwatch = nullptr;
  itsDropBefore = 0;
  itsDropOperation = 0;
  if (itsColorSource == nullptr || itsReadOnly != 0) return false;
  bool foreign = false;
  const int32_t count = GetDragItemCount(entries);
  for (int32_t item = 1; item <= count; ++item) {
    xGradient_or_xColor paint;
    xGradient_or_xColor* own = nullptr;
    if (ReadPaint(entries, item, &paint, &own) && own == nullptr) foreign = true;
  }
  // One foreign paint among the items makes the whole drag a copy.
  itsDropOperation = foreign ? kDragAcceptCopy : kDragAcceptGeneric;
  if (foreign) PassFlagToWindow(true);
  return true;
}

// Updates the feedback under the pointer; the result is the operation DragEntered settled,
// wherever the pointer is. Only the first item is read, so it decides the highlight for a drag of
// several.
int32_t XColorsList::CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) {
  if (itsColorSource == nullptr || itsReadOnly != 0) return itsDropOperation;
  xGradient_or_xColor paint;
  xGradient_or_xColor* own = nullptr;
  if (!ReadPaint(entries, 1, &paint, &own)) return itsDropOperation;
  AutoScrollTimed(point);
  const int32_t view = GetViewType();
  if (view == kSwatchGridView) {
    xGradient_or_xColor* t = SwatchAtGridPosition(point);
    // A tile with an equal paint is no target, as ReceiveDropItem would change nothing there.
    if (t != nullptr && t->IsEqual(&paint, false)) t = nullptr;
    if (t != itsTargetSwatch) {
      // The old target goes first, because TakeDropTarget invalidates the swatch still held in
      // itsTargetSwatch.
      TakeDropTarget(false);
      itsTargetSwatch = t;
      InvalidateItemTile(t);
    }
    return itsDropOperation;
  }
  if (view != kSwatchListView) return itsDropOperation;
  xGradient_or_xColor* t = RowTarget(point);
  if (t == nullptr || t == own) {
    TakeDropTarget(false);
    SetDropHighlight(false, false);
    return itsDropOperation;
  }
  if (OnSquare(t, point)) {
    SetDropHighlight(false, false);
    if (t != itsTargetSwatch) {
      TakeDropTarget(false);
      itsTargetSwatch = t;
      InvalidateItemRow(t);
    }
    return itsDropOperation;
  }
  TakeDropTarget(false);
  // The upper half means above: in a row 20 high at offset 100, v 109 is above and v 110 below.
  const bool above = point.v - GetSwatchListOffset(t) < GetRowHeight() / 2;
  xGradient_or_xColor* neighbour =
      above ? itsColorSource->GetPreviousSwatch(t, false) : itsColorSource->GetNextSwatch(t, false);
  // Here the dragged swatch would land where it already is, so no mark is shown.
  if (own != nullptr && neighbour == own) {
    SetDropHighlight(false, false);
    return itsDropOperation;
  }
  // Below S and above the swatch after S are one place: not redrawn.
  auto samePlace = [&](xGradient_or_xColor* swatch, bool before) {
    if (itsDropSwatch == nullptr) return false;
    if (itsDropSwatch == swatch && (itsDropBefore != 0) == before) return true;
    // With A followed by B, this finds a mark held as above B when below A is asked for; the next
    // line finds the reverse.
    if (!before && itsDropBefore != 0 && itsColorSource->GetNextSwatch(swatch, false) == itsDropSwatch) return true;
    if (before && itsDropBefore == 0 && itsColorSource->GetNextSwatch(itsDropSwatch, false) == swatch) return true;
    return false;
  };
  if (!samePlace(t, above)) {
    // The old mark is hidden while itsDropSwatch and itsDropBefore still describe it, since they
    // give the area to redraw.
    SetDropHighlight(false, false);
    itsDropSwatch = t;
    SetDropHighlight(true, above);
  }
  return itsDropOperation;
}

// Hiding ignores above and goes by the stored itsDropBefore. It forgets itsDropSwatch in any view,
// but redraws only in the row view.
void XColorsList::SetDropHighlight(bool show, bool above) {
  if (GetViewType() != kSwatchListView || itsDropSwatch == nullptr) {
    if (!show) itsDropSwatch = nullptr;
    return;
  }
  if (show) itsDropBefore = above ? 1 : 0;
  // For a row at offset 100 and 20 high, y is 98 above and 118 below, so 95 to 104 or 115 to 124
  // is redrawn.
  const int32_t y = GetSwatchListOffset(itsDropSwatch) - 2 + (itsDropBefore != 0 ? 0 : GetRowHeight());
  IntRect r;
  SetIntRect(r, 3, y - 3, GetRowWidth() - 3, y + 6);
  if (IsShownOnScreen()) InvalidatePaneRect(r);
  if (!show) itsDropSwatch = nullptr;
}

// Both the row and the tile are invalidated, so callers need not care which view is shown.
void XColorsList::TakeDropTarget(bool keep) {
  if (itsTargetSwatch == nullptr) return;
  xGradient_or_xColor* t = itsTargetSwatch;
  if (!keep) itsTargetSwatch = nullptr;
  InvalidateItemRow(t);
  InvalidateItemTile(t);
}

void XColorsList::DragExited(bool) {
  SetDropHighlight(false, false);
  TakeDropTarget(false);
  PassFlagToWindow(false);
}

// A matching paint already in the list is selected instead of doubled, so a drop may add nothing
// and record no undo step.
void XColorsList::AddCopy(const xGradient_or_xColor* paint, xGradient_or_xColor* position, bool before) {
  // The name editor may still be the target after BecomeTarget; then nothing is added.
  if (IsNameEditorTarget()) BecomeTarget();
  if (IsNameEditorTarget() || itsColorSource->itsSwatches == nullptr) return;
  if (xGradient_or_xColor* same = itsColorSource->FindMatchingSwatch(paint)) {
    SelectSwatch(same);
    return;
  }
  xGradient_or_xColor* added = itsColorSource->AddSwatchCopy(paint, position, before);
  if (added == nullptr) return;
  // Recorded after the insertion, because the step needs the new swatch's index.
  itsColorSource->RecordSwatchUndoAt(added, kUndoSwatchAddedKind, IndexOf(added), 0, kSwatchStepNames,
                                     kStepSwatchAdded);
  Refresh();
  SelectSwatch(added);
}

// Returns -1 when the list cannot change or the item cannot be read, otherwise 0, even if nothing
// changed. The target is worked out afresh from the point, not taken from the drag's feedback.
int16_t XColorsList::ReceiveDropItem(const DragEntryList* entries, int32_t item, bool, const IntPoint& point) {
  if (itsColorSource == nullptr || itsReadOnly != 0) return -1;
  xGradient_or_xColor paint;
  xGradient_or_xColor* own = nullptr;
  if (!ReadPaint(entries, item, &paint, &own)) return -1;
  const int32_t view = GetViewType();
  xGradient_or_xColor* t = nullptr;
  bool onSquare = false;
  if (view == kSwatchGridView) {
    t = SwatchAtGridPosition(point);
    onSquare = t != nullptr;
  } else if (view == kSwatchListView) {
    t = RowTarget(point);
    onSquare = t != nullptr && OnSquare(t, point);
  }
  // 1. Replacing the swatch under the square.
  if (onSquare && t != own) {
    if (paint.IsEqual(t, false)) return 0;
    xCFStringHandler kept, name, defaultName, ownDefault;
    t->GetName(&kept);
    paint.GetName(&name);
    // A named paint brings its name unless a swatch here already bears it; then the replaced
    // swatch keeps its own.
    if (!name.IsEmpty()) {
      if (itsColorSource->FindSwatchByName(&name) == nullptr) kept.SetCFString(name.GetCFString());
    } else {
      itsColorSource->GetDefaultSwatchName(&defaultName, &paint);
      itsColorSource->GetDefaultSwatchName(&ownDefault, t);
      // An unnamed paint renames the swatch only if that still has its default name and the new
      // default is free, so a custom name stays.
      if (itsColorSource->FindSwatchByName(&defaultName) == nullptr && kept.Compare(&ownDefault, 0) == 0)
        kept.SetCFString(defaultName.GetCFString());
    }
    // The old paint is copied before CopyFrom overwrites it, because UpdateSwatchUses needs old
    // and new together.
    xGradient_or_xColor old(t, false);
    itsColorSource->RecordSwatchUndoAt(t, kUndoSwatchChangedKind, IndexOf(t), 0, kSwatchStepNames,
                                       kStepSwatchReplaced);
    t->CopyFrom(&paint, false);
    // Set after the copy, so that the name settled above stands.
    t->SetName(&kept);
    InvalidateItemRow(t);
    InvalidateItemTile(t);
    itsColorSource->UpdateSwatchUses(&old, t);
    return 0;
  }
  if (view == kSwatchGridView) {
    // No reordering among tiles; an own swatch dropped off a tile stays.
    if (own != nullptr) return 0;
    AddCopy(&paint, nullptr, false);
    return 0;
  }
  // 2. Between rows.
  if (view == kSwatchListView && t != nullptr && t != own) {
    const bool above = point.v - GetSwatchListOffset(t) < GetRowHeight() / 2;
    xGradient_or_xColor* neighbour =
        above ? itsColorSource->GetPreviousSwatch(t, false) : itsColorSource->GetNextSwatch(t, false);
    // If the dragged swatch already borders this edge, control falls through to the last step,
    // which leaves it in place.
    if (own == nullptr || neighbour != own) {
      if (own != nullptr) {
        // Taken before the move, as the undo step needs both the old and the new index.
        const int32_t from = IndexOf(own);
        if (above)
          itsColorSource->InsertSwatchBefore(own, t);
        else
          itsColorSource->InsertSwatchAfter(own, t);
        itsColorSource->RecordSwatchUndoAt(nullptr, kUndoSwatchMovedKind, from, IndexOf(own), kSwatchStepNames,
                                           kStepSwatchMoved);
        Refresh();
        return 0;
      }
      AddCopy(&paint, t, above);
      return 0;
    }
  }
  // 3. No target: an own swatch stays, another paint is added at the end.
  if (own != nullptr) return 0;
  AddCopy(&paint, nullptr, false);
  return 0;
}
