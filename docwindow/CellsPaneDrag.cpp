// The element cells pane's drags: a cell dragged out as a record of the
// registry of offered items, and drops onto cells: another element's cell
// (the dragged element takes it as its ancestor, or a copy is made) and
// paints (onto the fill or the stroke the hovered swatch shows).
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "docwindow/CellsPane.h"
#include "docwindow/ElementDragRecords.h"
#include "document/Doc.h"
#include "document/DocWindowSide.h"
#include "document/GodFather.h"
#include "document/UndoObject.h"
#include "elements/Element.h"
#include "elements/ElementFactory.h"
#include "foundation/PtrArray.h"
#include "foundation/Toolbox.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "widgets/Appearance.h"

namespace {

constexpr int32_t kStepCopied = 9;

// Clears the source document first, so that a drag without a cell entry leaves null there and not
// an older value. A null result covers both a missing entry and a record that no longer leads to
// an element.
XElement* EntryCell(const DragEntryList* entries, int32_t item, XDoc** from) {
  const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, item, kDragTypeElementCell);
  if (from != nullptr) *from = nullptr;
  return bytes != nullptr ? docwindow::ReadDraggedItem(bytes->data(), bytes->size(), OfferedKind::kCell, from)
                          : nullptr;
}

// The paint of the item: a colour, else a paint record of ours. -1 for a
// paint record of another process (or withdrawn), 0 for none, 1 found.
int32_t EntryPaint(const DragEntryList* entries, int32_t item, xGradient_or_xColor* out) {
  const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, item, kPaintDragType);
  if (bytes != nullptr) {
    const xGradient_or_xColor* paint = ReadDraggedPaint(bytes->data(), bytes->size());
    if (paint == nullptr) return -1;
    out->CopyFrom(paint, false);
    return 1;
  }
  xColorObj colour;
  if (GetDraggedPaint(entries, item, &colour) != 0) return 0;
  out->SetColor(&colour);
  return 1;
}

// The shared test for an element that may be dragged out or dropped on. It takes null, so the
// result of a hit test can be passed straight in.
bool Placeable(const XElement* e) {
  return e != nullptr && !e->IsInsideArtwork() && !e->IsInsidePathsCollection() && !e->IsLayerLocked();
}

}  // namespace

bool XSPane::IsRootKind(const XElement* e) {
  return e != nullptr && (e->IsBase() || e->IsPlacedImage() || e->IsImageGroup() || e->IsImageMerge() ||
                          e->IsTextObject() || e->GetLineSetMode() != 0 || e->IsRefractionFont() ||
                          e->IsScreenObject() || e->IsCut());
}

XElement* XSPane::CandidateAt(const IntPoint& point) const {
  XElement* e = HitElementInCurrentLayer(point);
  return Placeable(e) ? e : nullptr;
}

// Decides which cell may take the dragged element. A copy accepts the candidate as it is, except
// for root kinds, which go under the layer and so have no target cell. A move has stricter rules,
// since it relinks an existing element.
XElement* XSPane::CheckElementTarget(XElement* dragged, XElement* t, bool copy) const {
  if (t == nullptr || dragged == nullptr) return nullptr;
  if (copy) return IsRootKind(dragged) || dragged->itsAncestor2 != nullptr ? nullptr : t;
  // The dependency test keeps the tree free of cycles: an element can't be hung below something
  // that already hangs below it. Elements at depth 1 or less stay where they are.
  if (!t->IsCurveOrBase() || dragged->DependsOn(t) || dragged->GetAncestorDepth() <= 1) return nullptr;
  // A move to an ancestor the element already has, or onto itself, would change nothing or link it
  // to itself.
  if (t == dragged->itsAncestor || t == dragged->itsAncestor2 || t == dragged) return nullptr;
  return t;
}

void XSPane::TakeDropTargetCell(int32_t kind) {
  if (itsDropTarget == nullptr) return;
  // The pointer is held here because kind 0 clears the member, and the cell that loses its
  // highlight still has to be redrawn.
  XElement* target = itsDropTarget;
  if (kind == 0) itsDropTarget = nullptr;
  // Kind 1, used for element drags, keeps the target but marks no swatch, so the hot part becomes
  // 0.
  itsHotPart = kind == 2 ? 4 : kind == 3 ? 5 : 0;
  InvalidateElementCell(target, nullptr);
}

// Prefers the first selected element to the one under the pointer. ProvideDragData chooses in the
// same order and doesn't repeat the placement test, so the two have to stay in step.
bool XSPane::CanStartDrag(const IntPoint& point, const EventModifiers* modifiers) {
  if (itsDoc == nullptr || !IsEnabled() || !IsActive() || itsDoc->SyncLockState()) return false;
  if (modifiers != nullptr && (modifiers->shift != 0 || modifiers->command != 0)) return false;
  XElement* e = itsDoc->GetFirstSelected();
  if (e == nullptr) e = HitElementInCurrentLayer(point);
  return Placeable(e);
}

bool XSPane::ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers*) {
  if (session == nullptr || itsDoc == nullptr) return false;
  XElement* e = itsDoc->GetFirstSelected();
  if (e == nullptr) {
    e = HitElementInCurrentLayer(point);
    if (e == nullptr) return false;
    itsDoc->ClickSelect(e, nullptr);
  }
  docwindow::ElementDragRecord record;
  docwindow::OfferDraggedItem(OfferedKind::kCell, itsDoc, e, &record);
  if (AddDragEntry(&session->entries, 0, nullptr, kDragTypeElementCell, &record, sizeof record) == 0) {
    // The offer was registered before the entry was added, so a failed entry must take it back or
    // the registry would keep an element that no drag carries.
    WithdrawOffer(&record);
    return false;
  }
  IntRect cell = CellRect(e);
  const int32_t w = cell.right - cell.left, h = cell.bottom - cell.top;
  int32_t dh = point.h - cell.left, dv = point.v - cell.top;
  // The selected element's cell may not be the one under the pointer. The grab point then falls
  // back to the middle of the cell on that axis: a width of 110 gives 55.
  if (point.h < cell.left || point.h >= cell.right) dh = w / 2;
  if (point.v < cell.top || point.v >= cell.bottom) dv = h / 2;
  IntRect image;
  SetIntRect(image, 0, 0, w, h);
  if (host::GraphicsContext* c = BeginDragImage(image)) {
    AppearanceState look{};
    ThemeColorTable table;
    BuildThemeColors(&table, &look);
    docwindow::ListRowColors colours;
    colours.context = c;
    colours.forDragImage = 1;
    colours.look = &table;
    docwindow::InitListRowColors(this, &colours, nullptr);
    c->SaveGState();
    // Pane coordinates grow downwards, so a context that grows upwards is flipped about the image
    // height. The shift after it brings the cell's top left corner to the image's origin.
    if (c->IsUserSpaceYUp()) {
      c->TranslateCTM(0, h);
      c->ScaleCTM(1, -1);
    }
    c->TranslateCTM(-cell.left, -cell.top);
    // DrawCell works from the pane's current record and area. The record is a local of this block,
    // so the member has to be null again before the block ends.
    itsRecord = &colours;
    itsDrawArea = cell;
    DrawCell(ElementCell{e->CellColumn, e->CellRow});
    itsRecord = nullptr;
    c->RestoreGState();
    EndDragImage(session, true, -dh, -dv);
  }
  // The drag goes ahead even when no image context could be had; it then just has no picture.
  return true;
}

// One usable item is enough. Items count from 1, and an unreadable paint record is passed over so
// that later items still get their turn.
bool XSPane::AcceptsDragEntries(const DragEntryList* entries) {
  if (itsDoc == nullptr) return false;
  const int32_t count = GetDragItemCount(entries);
  for (int32_t item = 1; item <= count; ++item) {
    if (EntryCell(entries, item, nullptr) != nullptr) return true;
    xGradient_or_xColor paint;
    if (EntryPaint(entries, item, &paint) == 1) return true;
  }
  return false;
}

bool XSPane::DragEntered(const DragEntryList*) {
  itsDropTarget = nullptr;
  itsLastDropTarget = nullptr;
  itsLastDropPart = 0;
  PassFlagToWindow(true);
  return true;
}

void XSPane::DragExited(bool dropped) {
  // The target and hot part are saved before TakeDropTargetCell(0) clears both. ReceiveDropItem
  // reads the saved pair for elements with fill and stroke, so this has to run with dropped set
  // before it.
  itsLastDropTarget = dropped ? itsDropTarget : nullptr;
  itsLastDropPart = dropped ? itsHotPart : 0;
  TakeDropTargetCell(0);
  itsCopyDrag = 0;
  PassFlagToWindow(false);
}

// Follows the hover, looking at the first item alone, and keeps the highlighted cell up to date. A
// generic answer doesn't promise a drop: ReceiveDropItem tests again and may still refuse.
int32_t XSPane::CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) {
  if (itsDoc == nullptr || itsDoc->SyncLockState()) return 0;
  AutoScrollTimed(point);
  XDoc* from = nullptr;
  XElement* dragged = EntryCell(entries, 1, &from);
  XElement* layer = itsDoc->itsCurrentLayer;
  if (dragged != nullptr && layer != nullptr && !layer->IsLayerLocked()) {
    XElement* candidate = CandidateAt(point);
    const bool option = IsModifierDown(kOptionKeyMask);
    // Within one document a drag moves unless option is held; from another document it copies. A
    // root kind may copy with no cell under the pointer, in which case no cell is highlighted.
    const bool copy = (IsRootKind(dragged) || candidate != nullptr) && (from != itsDoc || option) &&
                      dragged->itsAncestor2 == nullptr;
    itsCopyDrag = copy ? 1 : 0;
    XElement* target = CheckElementTarget(dragged, candidate, copy);
    // The old cell is redrawn plain before the member changes, since TakeDropTargetCell acts on
    // whatever the member holds. An unchanged target costs no redraw.
    if (target != itsDropTarget) {
      TakeDropTargetCell(0);
      itsDropTarget = target;
      if (target != nullptr) TakeDropTargetCell(1);
    }
    return copy ? kDragAcceptCopy : kDragAcceptGeneric;
  }
  xGradient_or_xColor paint;
  if (EntryPaint(entries, 1, &paint) != 1) return kDragAcceptGeneric;
  XElement* candidate = CandidateAt(point);
  if (candidate == nullptr) {
    TakeDropTargetCell(0);
    return kDragAcceptGeneric;
  }
  xPaintStyleObject style;
  candidate->GetEffectivePaintStyle(&style);
  // A paint equal to the present one counts as not free, so hovering with it highlights nothing.
  const bool fillFree = !candidate->GetGroupSharingFillColor() && !style.IsFillEqual(&paint, false);
  const bool strokeFree = !candidate->GetGroupSharingStrokeColor() && !style.IsStrokeEqual(&paint, false);
  int32_t kind = 0;
  if (style.itsPaintType == kPaintFill && fillFree) kind = 2;
  if (style.itsPaintType == kPaintStroke && strokeFree) kind = 2;
  if (style.itsPaintType == kPaintFillAndStroke) {
    IntRect lower, upper;
    const bool overLower = GetCellPartRect(&lower, 4, candidate) && IsIntPointInRect(point, lower);
    const bool overUpper = GetCellPartRect(&upper, 5, candidate) && IsIntPointInRect(point, upper);
    // With both paints shown, the lower swatch means fill and the upper one stroke. Elsewhere in
    // the cell option picks fill and no key picks stroke. Over the upper swatch with option held,
    // the result is still stroke: kind 3, hot part 5.
    const bool toFill = overLower || (!overUpper && IsModifierDown(kOptionKeyMask));
    kind = toFill ? (fillFree ? 2 : 0) : (strokeFree ? 3 : 0);
  }
  if (kind == 0) {
    TakeDropTargetCell(0);
    return kDragAcceptGeneric;
  }
  // Leaving one cell for another clears the first, or its swatch would stay highlighted.
  if (candidate != itsDropTarget) TakeDropTargetCell(0);
  itsDropTarget = candidate;
  TakeDropTargetCell(kind);
  return kDragAcceptGeneric;
}

int16_t XSPane::ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point) {
  if (itsDoc == nullptr || itsDoc->SyncLockState()) return -1;
  XDoc* from = nullptr;
  if (FindDragItemBytes(entries, item, kDragTypeElementCell) != nullptr) {
    XElement* e = EntryCell(entries, item, &from);
    XGodFather* layer = itsDoc->itsCurrentLayer;
    if (e == nullptr || layer == nullptr || layer->IsLayerLocked()) return -1;
    XElement* target = CandidateAt(point);
    // Root kinds can be copied with no cell under the point, because their ancestor is the layer.
    // A move still needs a target, which CheckElementTarget enforces.
    if (!IsRootKind(e) && target == nullptr) return -1;
    const bool move = (from == itsDoc && !optionKey) || e->itsAncestor2 != nullptr;
    if (move) {
      if (CheckElementTarget(e, target, false) == nullptr) return -1;
      itsDoc->SetAncestor(e, target, true, 0);
      return 0;
    }
    // The copy's ancestor is the layer for root kinds and the target for curves and text on
    // curves. Other kinds get null, so nothing is created and the drop returns -1.
    XElement* ancestor = IsRootKind(e) ? static_cast<XElement*>(layer)
                         : (e->IsCurve() || e->IsTextOnCurve()) ? target
                                                                : nullptr;
    const int32_t state = itsDoc->BeginChange();
    XElement* copy = ancestor != nullptr ? CreateElementOfSameClass(e) : nullptr;
    if (copy != nullptr) {
      copy->AttachToAncestor(ancestor, nullptr);
      copy->CopyParametersFrom(e, 5);
      copy->CopyExpandedFrom(e);
      itsDoc->RecordUndoForElement(copy, kUndoElementCreated, kUndoStepNames, kStepCopied, copy, 0, 0, 0, 0);
      itsDoc->MakePrimarySelection(copy, 1);
      itsDoc->CommitInspectorAndMarkChanged(copy);
      itsDoc->RefreshElementLayer(copy);
      itsDoc->RefreshLayersList(nullptr);
    }
    // Runs whether or not a copy was made, to pair with BeginChange and hand back its state.
    itsDoc->EndChange(kChangeRefreshChanged, state);
    return copy != nullptr ? 0 : -1;
  }
  xGradient_or_xColor paint;
  if (EntryPaint(entries, item, &paint) != 1) return -1;
  XElement* target = CandidateAt(point);
  if (target == nullptr) return -1;
  xPaintStyleObject style;
  target->GetEffectivePaintStyle(&style);
  const bool fillFree = !target->GetGroupSharingFillColor();
  const bool strokeFree = !target->GetGroupSharingStrokeColor();
  int32_t result = 0;
  if (style.itsPaintType == kPaintFillAndStroke) {
    // The swatch is the one last hovered, not one worked out from the point, so the target must
    // match the cell saved by DragExited. A saved part of 0 matches neither case below, and the
    // drop is refused.
    if (target != itsLastDropTarget) return -1;
    if (itsLastDropPart == 4 && fillFree) result = itsDoc->ReplaceSwatchEverywhere(&paint, target, 1);
    if (itsLastDropPart == 5 && strokeFree) result = itsDoc->ReplaceSwatchEverywhere(&paint, target, 0);
  } else if (fillFree || strokeFree) {
    result = itsDoc->ReplaceSwatchEverywhere(&paint, target, 0);
  }
  return result != 0 ? 0 : -1;
}
