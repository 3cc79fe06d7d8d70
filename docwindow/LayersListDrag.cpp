// The layers list's drags: element and layer rows dragged to another place
// (a layer into another document window is copied), and paints dropped on a
// layer's colour swatches or an element row. Rows travel as records of the
// registry of offered items (ElementDragRecords.h), never as addresses.
#include <cstring>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "docwindow/ElementDragRecords.h"
#include "docwindow/LayersList.h"
#include "document/Doc.h"
#include "document/DocWindowSide.h"
#include "document/GodFather.h"
#include "document/UndoObject.h"
#include "elements/Element.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "widgets/Appearance.h"

using namespace docwindow;

namespace {

// Numbers of undo step names, passed together with the list kUndoStepNames when a step is
// recorded.
constexpr int32_t kStepRowMoved = 20;
constexpr int32_t kStepLayerColour = 43;
constexpr int32_t kStepLayerMoved = 46;

// Reads the element offered in one drag item, or null when the item has no bytes of the element
// type. The document is set to null first, so callers may compare it even after a null result.
XElement* EntryElement(const DragEntryList* entries, int32_t item, XDoc** document) {
  const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, item, kDragTypeElement);
  if (document != nullptr) *document = nullptr;
  return bytes != nullptr ? ReadDraggedItem(bytes->data(), bytes->size(), OfferedKind::kElement, document) : nullptr;
}

// The same for a layer record. Callers compare the document with their own to tell a move within
// the document from a copy into it.
XGodFather* EntryLayer(const DragEntryList* entries, int32_t item, XDoc** document) {
  const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, item, kDragTypeLayer);
  if (document != nullptr) *document = nullptr;
  return bytes != nullptr ? ReadDraggedLayer(bytes->data(), bytes->size(), document) : nullptr;
}

// A paint record of this process's registry, or null.
const xGradient_or_xColor* EntryPaintRecord(const DragEntryList* entries, int32_t item) {
  const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, item, kPaintDragType);
  return bytes != nullptr ? ReadDraggedPaint(bytes->data(), bytes->size()) : nullptr;
}

// The dragged paint of item 1: a colour (from any program), else a paint
// record of ours. False for none.
bool DraggedPaint(const DragEntryList* entries, int32_t item, xGradient_or_xColor* out, bool* isColour) {
  xColorObj colour;
  // A result of 0 means that a colour was found. The plain colour is tried first, so an item that
  // offers both a colour and a paint record is taken as a colour.
  if (GetDraggedPaint(entries, item, &colour) == 0) {
    out->SetColor(&colour);
    *isColour = true;
    return true;
  }
  const xGradient_or_xColor* paint = EntryPaintRecord(entries, item);
  if (paint == nullptr) return false;
  out->CopyFrom(paint, false);
  *isColour = paint->IsColor();
  return true;
}

// Places whose members may not be dragged or receive a paint. The lock of the whole document is
// not part of it; the callers that take or give rows check that through SyncLockState.
bool InsideLockedPlace(const XElement* e) {
  return e->IsInsideArtwork() || e->IsInsidePathsCollection() || e->IsLayerLocked();
}

// Whether dragged may go inside target. Raster images fit into image merges alone, and other
// elements fit into containers that are not merges, artwork or paths collections. The group it is
// already in is refused, so the row then counts as a place to drop before or after.
bool CanTake(const XElement* target, const XElement* dragged) {
  if (target == nullptr || target == dragged->itsGroupParent) return false;
  if (dragged->IsRasterImage()) return target->IsImageMerge();
  return target->IsContainer() && !target->IsImageMerge() && !target->IsArtwork() && !target->IsPathsCollection();
}

}  // namespace

// Resets the fields without redrawing anything. DragExited is the one that takes the marker, frame
// and swatches off the screen.
void XLayersList::ClearDropState() {
  itsDropItem = nullptr;
  itsDraggedItem = nullptr;
  itsDropPosition = 0;
  itsDropIntoLayer = 0;
  itsDropOperation = 0;
  itsPaintDrag = false;
  itsDropSwatchLayer[0] = itsDropSwatchLayer[1] = itsDropSwatchLayer[2] = nullptr;
  itsFramedItem = nullptr;
  itsMarkerShown = false;
}

// ---------------------------------------------------------------------------
// Dragging rows out.

XElement* XLayersList::GetDraggedItem(const IntPoint& point) const {
  if (itsDoc == nullptr) return nullptr;
  XElement* item = itsDoc->GetFirstSelected();
  if (item == nullptr) item = GetItemAtRowIndex(point, false, false);
  return item;
}

bool XLayersList::CanStartDrag(const IntPoint& point, const EventModifiers* modifiers) {
  // No drag starts while a layer name is being edited, since the mouse then belongs to the text,
  // nor when the list is inactive or the document is locked.
  if (IsNameEditorTarget() || itsDoc == nullptr || !IsEnabled() || !IsActive() || itsDoc->SyncLockState())
    return false;
  // Presses with shift or command held never start a drag from the list.
  if (modifiers != nullptr && (modifiers->shift != 0 || modifiers->command != 0)) return false;
  XElement* item = GetDraggedItem(point);
  return item != nullptr && !InsideLockedPlace(item);
}

bool XLayersList::ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers*) {
  if (session == nullptr || itsDoc == nullptr) return false;
  XElement* item = itsDoc->GetFirstSelected();
  if (item == nullptr) {
    item = GetItemAtRowIndex(point, false, false);
    if (item == nullptr) return false;
    // A row dragged without a selection is selected first, as by a plain click, so a clicked layer
    // can become the current layer before the next step compares against it.
    const EventModifiers none;
    itsDoc->ClickSelect(item, &none);
  }
  // The current layer travels as a layer record and anything else as an element record. The type
  // decides which branch of CanAcceptDrag and ReceiveDropItem handles it.
  const bool layer = item == itsDoc->itsCurrentLayer;
  ElementDragRecord record;
  OfferDraggedItem(layer ? OfferedKind::kLayer : OfferedKind::kElement, itsDoc, item, &record);
  if (AddDragEntry(&session->entries, 0, nullptr, layer ? kDragTypeLayer : kDragTypeElement, &record,
                   sizeof record) == 0) {
    // The offer was registered before the entry was added, so it has to be taken back when adding
    // fails; otherwise it would stay registered with no drag to use it.
    WithdrawOffer(&record);
    return false;
  }

  // The row as the image, the mouse where it grabbed the row.
  IntRect row = RowRect(item);
  // A row without a width yet gets the initial one, so that the image is not empty.
  if (row.left >= row.right) row.right = row.left + itsInitialRowWidth;
  const bool dark = IsDarkAppearance();
  // The negative inset grows the image by one on each side in the dark appearance: a row of 200 by
  // 20 becomes 202 by 22. It must come before the sizes and mouse offsets are taken.
  if (dark) InsetIntRect(row, -1, -1);
  const int32_t w = row.right - row.left, h = row.bottom - row.top;
  int32_t dv = point.v - row.top, dh = point.h - row.left;
  // The selected element can be dragged from a point outside its own row. The image is then held
  // by its middle in that direction: a height of 20 gives an offset of 10.
  if (point.v < row.top || point.v >= row.bottom) dv = h / 2;
  if (point.h < row.left || point.h >= row.right) dh = w / 2;
  IntRect image;
  SetIntRect(image, 0, 0, w, h);
  host::GraphicsContext* c = BeginDragImage(image);
  if (c != nullptr) {
    AppearanceState look{};
    FillAppearanceStateForPane(&look, this);
    ThemeColorTable table;
    BuildThemeColors(&table, &look);
    ListRowColors colours;
    colours.context = c;
    colours.forDragImage = 1;
    colours.look = &table;
    colours.appearanceDark = dark ? 1 : 0;
    InitListRowColors(this, &colours, nullptr);
    c->SaveGState();
    // Rows are drawn with y growing downwards. In a context with y growing upwards the origin is
    // moved by the height and the axis turned over, so the row does not appear upside down.
    if (c->IsUserSpaceYUp()) {
      c->TranslateCTM(0, h);
      c->ScaleCTM(1, -1);
    }
    DrawItemRow(item, &colours);
    c->RestoreGState();
    // The offsets are negative because the image's corner lies up and to the left of the mouse. If
    // no image could be begun, this block is skipped and the drag goes on without one.
    EndDragImage(session, true, -dh, -dv);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Taking drops.

bool XLayersList::AcceptsDragEntries(const DragEntryList* entries) {
  if (itsDoc == nullptr || itsDoc->SyncLockState()) return false;
  const int32_t count = GetDragItemCount(entries);
  for (int32_t item = 1; item <= count; ++item) {
    XDoc* from = nullptr;
    if (EntryElement(entries, item, &from) != nullptr && from == itsDoc) return true;
    if (EntryLayer(entries, item, nullptr) != nullptr) return true;
    xColorObj colour;
    if (GetDraggedPaint(entries, item, &colour) == 0) return true;
    if (EntryPaintRecord(entries, item) != nullptr) return true;
  }
  return false;
}

// Starts a new drag over the list: the old drop state is cleared, the operation set to generic,
// and changed to copy as soon as one item is a layer from another document.
bool XLayersList::DragEntered(const DragEntryList* entries) {
  ClearDropState();
  if (itsDoc == nullptr) return false;
  const int32_t count = GetDragItemCount(entries);
  itsDropOperation = kDragAcceptGeneric;
  bool marked = false;
  for (int32_t item = 1; item <= count; ++item) {
    if (EntryPaintRecord(entries, item) != nullptr) marked = true;
    if (FindDragItemBytes(entries, item, kDragTypeLayer) != nullptr) {
      XDoc* from = nullptr;
      EntryLayer(entries, item, &from);
      if (from != itsDoc) {
        itsDropOperation = kDragAcceptCopy;
        marked = true;
      }
    }
  }
  // True for a paint record and also for a layer from another document. A plain colour without a
  // paint record does not set it.
  itsPaintDrag = marked;
  if (marked) PassFlagToWindow(true);
  return itsDropOperation != 0;
}

// Tells which paint of the element a drop would change: 1 for the stroke, 2 for the fill, 0 for
// neither. Layers, raster images and elements in locked places give 0.
int32_t XLayersList::GetPaintDropSide(const XElement* e, bool optionKey) const {
  if (e == nullptr || e->IsLayer() || InsideLockedPlace(e) || e->IsRasterImage()) return 0;
  // The fill can be targeted when no group shares its own fill with the element; for a group, it
  // must itself share its fill. The stroke follows the same rule.
  const bool fill = !e->GetGroupSharingFillColor() && (!e->IsGroup() || e->SharesFillColor());
  const bool stroke = !e->GetGroupSharingStrokeColor() && (!e->IsGroup() || e->SharesStrokeColor());
  // The paint type works as two bits, 1 for the stroke and 2 for the fill, so 3 means both. Values
  // above 3 count as none, and a group builds the number from what it shares.
  int32_t p = e->itsPaintStyle != nullptr ? e->itsPaintStyle->itsPaintType : 0;
  if (p > 3) p = 0;
  if (e->IsGroup()) p = (e->SharesStrokeColor() ? 1 : 0) + (e->SharesFillColor() ? 2 : 0);
  if (p == 3) {
    // With both paints present the stroke is the target, unless option is held or a group supplies
    // the stroke. There is no falling back: option on an element whose fill comes from a group
    // gives 0, even if its stroke is free.
    const bool toFill = optionKey || e->GetGroupSharingStrokeColor();
    if (toFill) return fill ? 2 : 0;
    return stroke ? 1 : 0;
  }
  if (p == 2) return fill ? 2 : 0;
  if (p == 1) return stroke ? 1 : 0;
  return 0;
}

// Returns false when the first item is no paint, which tells CanAcceptDrag to go on with elements
// and layers. Otherwise it brings the swatch highlights and the frame up to date and returns true,
// even if nothing under the mouse would change.
bool XLayersList::UpdatePaintFeedback(const DragEntryList* entries, const IntPoint& point, bool optionKey) {
  xGradient_or_xColor paint;
  bool isColour = false;
  if (!DraggedPaint(entries, 1, &paint, &isColour)) return false;
  XElement* row = GetItemAtRowY(point.v, false, false);
  // The three swatches of a layer row.
  const int32_t parts[3] = {kRowPartLayerLiveColor, kRowPartLayerSelectionColor, kRowPartLayerSecondaryColor};
  for (int32_t s = 0; s < 3; ++s) {
    XGodFather* hit = row != nullptr && row->IsLayer() ? HitLayerSwatch(point, parts[s]) : nullptr;
    if (hit != nullptr && isColour) {
      xColorObj colour, dragged;
      if (s == 0)
        hit->GetLayerLiveColor(&colour);
      else if (s == 1)
        hit->GetLayerSelectionColor(&colour);
      else
        hit->GetLayerSecondarySelectionColor(&colour);
      paint.CopyColorTo(&dragged);
      // A swatch that already has the dragged colour is not highlighted, as DropPaint would leave
      // it unchanged. Gradients are not shown on swatches either.
      if (colour.IsEqual(&dragged, false)) hit = nullptr;
    } else {
      hit = nullptr;
    }
    if (hit != itsDropSwatchLayer[s]) {
      // Called on both sides of the assignment because it redraws whichever layer the field holds:
      // first the one that loses the highlight, then the one that gains it.
      SetHighlightedItems(false, s);
      itsDropSwatchLayer[s] = hit;
      SetHighlightedItems(true, s);
    }
  }
  // An element row takes a frame when its targeted paint would change.
  XElement* framed = nullptr;
  if (row != nullptr && !row->IsLayer()) {
    const int32_t side = GetPaintDropSide(row, optionKey);
    const xPaintStyleObject* pen = row->itsPaintStyle;
    // An element without a paint style has nothing to compare with and gets no frame.
    if (side != 0 && pen != nullptr) {
      const bool equal = side == 2 ? pen->IsFillEqual(&paint, false) : pen->IsStrokeEqual(&paint, false);
      if (!equal) framed = row;
    }
  }
  if (framed != itsFramedItem) {
    // The old frame is cleared while the field still names its row; after the assignment that row
    // could no longer be found for redrawing.
    ClearFramedRow(false);
    itsFramedItem = framed;
    if (framed != nullptr) InvalidateItemRow(framed, nullptr);
  }
  return true;
}

// Called while the mouse moves over the list; it looks at the first item alone. Paints are tried
// first, then an element of this document, then a layer. The result is the operation chosen on
// entry even where no target exists, and refusing such a place is left to the drop.
int32_t XLayersList::CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) {
  if (itsDoc == nullptr || itsDoc->SyncLockState()) return 0;
  AutoScrollTimed(point);
  if (UpdatePaintFeedback(entries, point, IsModifierDown(kOptionKeyMask))) return itsDropOperation;
  XDoc* from = nullptr;
  if (XElement* element = EntryElement(entries, 1, &from); element != nullptr && from == itsDoc) {
    int32_t kind = 0, position = 0;
    XElement* target = FindElementDropTarget(element, point, &kind, &position);
    // The marker is touched only when the target, position or kind has changed. The old one is
    // taken off with the old values before itsDropItem is replaced, since its place is computed
    // from that field.
    if (target != itsDropItem || position != itsDropPosition || kind != itsDropIntoLayer) {
      SetDropTarget(false, itsDropPosition, itsDropIntoLayer);
      itsDropItem = target;
      itsDraggedItem = element;
      if (target != nullptr) SetDropTarget(true, position, kind);
    }
    return itsDropOperation;
  }
  if (XGodFather* layer = EntryLayer(entries, 1, &from)) {
    bool before = true;
    // A foreign layer is passed as null, because none of this document's places can be its present
    // one.
    XGodFather* target = FindLayerDropTarget(from == itsDoc ? layer : nullptr, point, &before);
    const int32_t position = before ? kDropBefore : kDropAfter;
    if (target != itsDropItem || position != itsDropPosition || itsDropIntoLayer != 0) {
      SetDropTarget(false, itsDropPosition, itsDropIntoLayer);
      itsDropItem = target;
      itsDraggedItem = layer;
      if (target != nullptr) SetDropTarget(true, position, 0);
    }
  }
  return itsDropOperation;
}

// Each mark is redrawn before its field is cleared, because the redraw finds its rectangle through
// that field.
void XLayersList::DragExited(bool) {
  SetDropTarget(false, itsDropPosition, itsDropIntoLayer);
  itsDropItem = nullptr;
  for (int32_t s = 0; s < 3; ++s) {
    SetHighlightedItems(false, s);
    itsDropSwatchLayer[s] = nullptr;
  }
  ClearFramedRow(false);
  PassFlagToWindow(false);
}

// ---------------------------------------------------------------------------
// Targets.

XElement* XLayersList::FindElementDropTarget(XElement* e, const IntPoint& point, int32_t* kindOut,
                                             int32_t* positionOut) const {
  *kindOut = kDropOnRow;
  *positionOut = itsDropPosition;
  if (e == nullptr || itsDoc == nullptr) return nullptr;
  XElement* layer = e->GetLayer();
  if (layer == nullptr) return nullptr;
  int32_t kind = kDropOnRow;
  XElement* s = GetItemAtRowIndex(point, false, false);
  if (s == nullptr) {
    s = GetItemAtRowY(point.v, true, false);
    kind = kDropOwnLayerEnd;
  } else if (s->IsLayer()) {
    if (s == layer) {
      kind = kDropOwnLayerRow;
    } else {
      // The header of another layer is read as the end of the layer above it. If that is the
      // element's own layer, the drop goes to its end; if not, the test below refuses it.
      s = itsDoc->GetLayerBefore(s);
      kind = kDropOwnLayerEnd;
    }
  }
  // Elements stay within their own layer: a row of another layer, or the dragged element itself,
  // is no target.
  XElement* t = s != nullptr && s != e && s->GetLayer() == layer ? s : nullptr;
  if (t == nullptr) return nullptr;
  int32_t position = itsDropPosition;
  if (kind == kDropOwnLayerRow) {
    // The list shows the drawing order from the top down, with the element drawn last in the first
    // row. An ungrouped element that is already drawn last would not move.
    if (e == layer->GetLastDrawn() && e->itsGroupParent == nullptr) return nullptr;
  } else if (kind == kDropOwnLayerEnd) {
    XElement* first = layer->itsNextDrawn;
    // A container's members precede it in the drawing chain, so its block starts at its first
    // member. The layer's end is already reached when either the element or that member is the
    // first drawn.
    XElement* block = e->IsContainer() ? e->GetFirstMember(e) : nullptr;
    if ((first == e || (block != nullptr && first == block)) && e->itsGroupParent == nullptr) return nullptr;
  } else {
    const int32_t top = GetRowTop(t), h = GetRowHeight(t);
    const int32_t c = point.v - top;
    const bool takes = CanTake(t, e);
    // The height is split into zones. For a row 20 high that can take the element, 0 to 5 means
    // before, 6 to 14 into and 15 to 19 after. If it cannot, the upper ten mean before and the
    // rest after. An expanded container turns its whole lower half into a drop inside.
    if (c < h / 2) {
      if (takes && c > 5) {
        position = kDropInto;
      } else {
        position = kDropBefore;
        XElement* above = GetItemAtRowY(top - 1, false, false);
        // Dropping before the row directly below the dragged one, in the same group, would change
        // nothing. The next test says the same of a container whose last shown member lies
        // directly above.
        if (above == e && e->itsGroupParent == t->itsGroupParent) return nullptr;
        if (above != nullptr && e->IsContainer() && above != e && above->IsUnderGroup(e)) return nullptr;
      }
    } else {
      if (takes && (c < h - 5 || t->Expanded != 0)) {
        position = kDropInto;
      } else {
        position = kDropAfter;
        XElement* below = GetItemAtRowY(top + h + 1, false, false);
        const bool expandedContainer = t->IsContainer() && t->Expanded != 0;
        if (below == e && e->itsGroupParent == t->itsGroupParent && !expandedContainer) return nullptr;
      }
    }
    const bool expandedContainer = t->IsContainer() && t->Expanded != 0;
    // The group that would own the element afterwards. Just after an expanded container is the
    // place of its first member, so the container itself receives it; in the other cases it is the
    // group of the target row.
    const XElement* receiver =
        position == kDropInto || (position == kDropAfter && expandedContainer) ? t : t->itsGroupParent;
    // Raster images and image merges belong together, so a mismatch in either direction is
    // refused. A target outside any group has no receiver and passes this test.
    if (receiver != nullptr && e->IsRasterImage() != receiver->IsImageMerge()) return nullptr;
    // A container cannot be moved into its own contents, which would make it a member of itself.
    if (e->IsContainer() && t->IsUnderGroup(e)) return nullptr;
    if (position == kDropAfter && expandedContainer && (t->IsArtwork() || t->IsPathsCollection())) return nullptr;
  }
  if (t->IsInsideArtwork() || t->IsInsidePathsCollection() || t->IsLayerLocked() || itsDoc->SyncLockState())
    return nullptr;
  *kindOut = kind;
  *positionOut = position;
  return t;
}

XGodFather* XLayersList::FindLayerDropTarget(XGodFather* dragged, const IntPoint& point, bool* before) const {
  *before = true;
  if (itsDoc == nullptr || itsDoc->itsLayers == nullptr || itsDoc->itsLayers->GetCount() == 0) return nullptr;
  XElement* row = GetItemAtRowY(point.v, true, true);
  auto* l = row != nullptr && row->IsLayer() ? static_cast<XGodFather*>(row) : itsDoc->itsLayers->GetItem(1);
  if (l == dragged && dragged != nullptr) return nullptr;
  // The upper half means before this layer. The lower half is turned into before the next one, and
  // only the last layer gives a real after. With layers A, B and C, the lower half of A yields B
  // with before true, that of C yields C with before false.
  if (point.v - GetRowTop(l) < itsLayerRowHeight / 2) {
    XGodFather* above = itsDoc->GetLayerBefore(l);
    // The dragged layer is already directly above, so dropping here would not move it. The lower
    // half makes the matching test against the layer below.
    if (above != nullptr && above == dragged) return nullptr;
    return l;
  }
  XGodFather* below = itsDoc->GetLayerAfter(l);
  if (below != nullptr) {
    if (below == dragged) return nullptr;
    return below;
  }
  *before = false;
  return l;
}

// ---------------------------------------------------------------------------
// The marker and the highlights.

bool XLayersList::GetDropMarker(int32_t* y, int32_t* left) const {
  if (!itsMarkerShown || itsDropItem == nullptr || itsDropPosition == kDropInto) return false;
  const XElement* t = itsDropItem;
  int32_t v = GetRowTop(t) - 1;
  if (itsDropPosition == kDropAfter) {
    v += GetRowHeight(t);
    const bool layerTarget = t->IsLayer();
    // A line after an expanded layer belongs below its member rows, so their heights are added to
    // that of the layer's own row.
    if (layerTarget && (itsDropIntoLayer == kDropOwnLayerEnd || (itsDraggedItem != nullptr && itsDraggedItem->IsLayer())) &&
        static_cast<const XGodFather*>(t)->IsLayerExpanded())
      v += t->GetListRowHeightsBetween(this, nullptr);
  }
  int32_t x = 0;
  if (t->IsLayer() && itsDropIntoLayer == kDropOnRow) {
    x = 0;
  } else if (itsDropIntoLayer == kDropOwnLayerEnd || itsDropIntoLayer == kDropOwnLayerRow) {
    x = itsIndentStep - 10;
  } else {
    int32_t depth = t->GetGroupDepth();
    // Below an expanded container the line is indented like its members. With a step of 20 and a
    // depth of 2 the left end is 3 * 20 - 10, which is 50, instead of 30.
    if (itsDropPosition == kDropAfter && t->IsContainer() && t->Expanded != 0) ++depth;
    x = depth * itsIndentStep - 10;
  }
  *y = v;
  *left = x;
  return true;
}

// Shows or removes the mark for itsDropItem, which the caller must have set already. When
// removing, the stored position and kind are left as they are, since GetDropMarker still needs
// them to find the line.
void XLayersList::SetDropTarget(bool show, int32_t position, int32_t kind) {
  if (show) {
    itsDropPosition = position;
    itsDropIntoLayer = kind;
  }
  if (itsDropItem == nullptr) {
    itsMarkerShown = false;
    return;
  }
  if (position == kDropInto) {
    if (show) {
      itsFramedItem = itsDropItem;
      InvalidateItemRow(itsDropItem, nullptr);
    } else if (itsFramedItem == itsDropItem) {
      ClearFramedRow(false);
    }
    itsMarkerShown = false;
    return;
  }
  // Switched on for a moment even when hiding, because GetDropMarker gives no place for a marker
  // that is off and the old line would then not be redrawn. The real state is set at the end.
  itsMarkerShown = true;
  int32_t y = 0, left = 0;
  if (GetDropMarker(&y, &left)) {
    IntRect r;
    // The strip is larger than the line itself so that its ends are covered: for a line at 50 it
    // reaches from 47 to 56.
    SetIntRect(r, 0, y - 3, itsRowWidth, y + 6);
    if (IsShownOnScreen()) InvalidatePaneRect(r);
  }
  itsMarkerShown = show;
}

// Redraws the swatch of the layer held in itsDropSwatchLayer. The highlight itself is that field,
// so this is called before an entry is cleared and after one is set. The index 0 to 2 added to the
// live colour part gives the part number.
void XLayersList::SetHighlightedItems(bool, int32_t swatch) {
  if (swatch < 0 || swatch > 2 || itsDropSwatchLayer[swatch] == nullptr) return;
  IntRect r;
  if (GetRowPartRect(&r, kRowPartLayerLiveColor + swatch, itsDropSwatchLayer[swatch]) && IsShownOnScreen())
    InvalidatePaneRect(r);
}

void XLayersList::ClearFramedRow(bool keep) {
  if (itsFramedItem == nullptr) return;
  XElement* framed = itsFramedItem;
  // The field is cleared before the row is invalidated, so the redraw finds no frame. With keep
  // the frame stays and its row is just redrawn.
  if (!keep) itsFramedItem = nullptr;
  InvalidateItemRow(framed, nullptr);
}

// ---------------------------------------------------------------------------
// Drops.

int16_t XLayersList::ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey,
                                     const IntPoint& point) {
  if (itsDoc == nullptr || itsDoc->SyncLockState()) return -1;
  XDoc* from = nullptr;
  if (FindDragItemBytes(entries, item, kDragTypeElement) != nullptr) {
    XElement* element = EntryElement(entries, item, &from);
    if (element == nullptr || from != itsDoc) return -1;
    return DropElement(element, point);
  }
  if (FindDragItemBytes(entries, item, kDragTypeLayer) != nullptr) {
    XGodFather* layer = EntryLayer(entries, item, &from);
    if (layer == nullptr) return -1;
    return DropLayer(from, layer, point);
  }
  return DropPaint(entries, item, optionKey, point);
}

int16_t XLayersList::DropElement(XElement* e, const IntPoint& point) {
  int32_t kind = 0, position = 0;
  XElement* t = FindElementDropTarget(e, point, &kind, &position);
  if (t == nullptr) return -1;
  XDoc* doc = itsDoc;
  const int32_t state = doc->BeginChange();
  // The old neighbour and group are kept before the element is unlinked. The undo step stores them
  // as the way back, and RecalcLinkedChain needs them after the move.
  XElement* formerNext = e->itsNextDrawn;
  XElement* formerGroup = e->itsGroupParent;
  doc->RecordUndoForElement(e, kUndoDrawingOrder, kUndoStepNames, kStepRowMoved, e,
                            reinterpret_cast<intptr_t>(formerNext), reinterpret_cast<intptr_t>(formerGroup),
                            e->GetClippingMaskMode(), e->GetKeyObjectMode());
  // The former groups are told and their previews dropped while the element is still linked to
  // them. After the move these calls would go to the new parents instead.
  e->NotifyGroupParentChanged();
  e->InvalidatePreviewUpwards();
  e->DeleteLayerCacheA();
  e->DeleteLayerCacheB();
  // The block is the run of the chain that moves: the element alone, or for a container everything
  // from its first member up to itself. Moving the container without it would leave the members
  // behind.
  XElement* block = e;
  if (e->IsContainer()) {
    XElement* first = e->GetFirstMember(e);
    if (first != nullptr) block = first;
  }
  e->UnlinkFromDrawingChain(block);
  // The list runs against the drawing order. The layer's own row puts the block last in the chain,
  // the layer's end puts it first, and the other calls place it next to the target or, with true
  // after InsertBeforeElement, inside it.
  if (kind == kDropOwnLayerRow) {
    e->AppendToDrawingChain(block);
  } else if (kind == kDropOwnLayerEnd) {
    e->InsertIntoDrawingChain(nullptr, block, true);
  } else if (position == kDropInto) {
    e->InsertBeforeElement(t, block, true);
  } else if (position == kDropBefore) {
    e->InsertIntoDrawingChain(t, block, true);
  } else {
    e->InsertBeforeElement(t, block, false);
  }
  doc->RecalcLinkedChain(e, formerNext, formerGroup);
  RowsChanged();
  doc->RefreshLayersList(nullptr);
  doc->EndChange(kChangeRefreshFull, state);
  return 0;
}

int16_t XLayersList::DropLayer(XDoc* from, XGodFather* layer, const IntPoint& point) {
  XDoc* doc = itsDoc;
  const bool foreign = from != doc;
  bool before = true;
  XGodFather* target = FindLayerDropTarget(foreign ? nullptr : layer, point, &before);
  if (foreign) {
    xCFStringHandler name;
    layer->GetLayerName(&name, false);
    const bool taken = doc->FindLayerByName(&name) != nullptr;
    // A foreign layer is copied and the source document is left alone. The second argument tells
    // whether the name is already used here, and before is passed on only if there is a target to
    // be before.
    doc->DuplicateLayer(layer, taken, target, target != nullptr && before);
    return 0;
  }
  if (target == nullptr) return -1;
  const int32_t state = doc->BeginChange();
  // The layer above is read before the move, as it is what the undo step keeps to restore the
  // order.
  XGodFather* above = doc->GetLayerBefore(layer);
  doc->RecordUndoForElement(nullptr, kUndoLayerOrder, kUndoStepNames, kStepLayerMoved, layer,
                            reinterpret_cast<intptr_t>(above), 0, 0, 0);
  if (before)
    doc->InsertLayerBefore(layer, target);
  else
    doc->InsertLayerAfter(layer, target);
  RowsChanged();
  doc->RefreshLayersList(nullptr);
  // A full refresh is needed only if HitTestLayer reports the two layers as touching each other;
  // otherwise the change of order gets the smaller refresh.
  doc->EndChange(doc->HitTestLayer(layer, target) ? kChangeRefreshFull : kChangeRefreshChanged, state);
  return 0;
}

int16_t XLayersList::DropPaint(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point) {
  xGradient_or_xColor paint;
  bool isColour = false;
  if (!DraggedPaint(entries, item, &paint, &isColour)) return -1;
  XDoc* doc = itsDoc;
  // The layer's swatches: selection, secondary selection, then live colour.
  const int32_t order[3] = {kRowPartLayerSelectionColor, kRowPartLayerSecondaryColor, kRowPartLayerLiveColor};
  for (int32_t part : order) {
    XGodFather* layer = HitLayerSwatch(point, part);
    // Swatches take plain colours alone. A gradient dropped on one passes on to the element search
    // below, which refuses a layer row.
    if (layer == nullptr || !isColour) continue;
    xColorObj current, dragged;
    paint.CopyColorTo(&dragged);
    if (part == kRowPartLayerSelectionColor)
      layer->GetLayerSelectionColor(&current);
    else if (part == kRowPartLayerSecondaryColor)
      layer->GetLayerSecondarySelectionColor(&current);
    else
      layer->GetLayerLiveColor(&current);
    // Dropping the colour a swatch already has counts as handled and returns 0, but opens no
    // change and leaves no undo step.
    if (!current.IsEqual(&dragged, false)) {
      const int32_t state = doc->BeginChange();
      doc->RecordUndoForElement(layer, kUndoLayerOptions, kUndoStepNames, kStepLayerColour, layer, 0, 0, 0, 0);
      if (part == kRowPartLayerSelectionColor)
        layer->SetLayerSelectionColor(&dragged);
      else if (part == kRowPartLayerSecondaryColor)
        layer->SetLayerSecondarySelectionColor(&dragged);
      else
        layer->SetLayerLiveColor(&dragged);
      doc->InspectSelection(doc->GetFirstSelected());
      doc->EndChange(kChangeRefreshChanged, state);
      InvalidateItemRow(layer, nullptr);
    }
    return 0;
  }
  XElement* element = GetItemAtRowIndex(point, false, false);
  if (element == nullptr || element->IsLayer() || InsideLockedPlace(element)) return -1;
  // The nonzero result of the document's call means success, while the drop code uses 0 for it, so
  // the value is turned round here.
  return doc->ReplaceSwatchEverywhere(&paint, element, optionKey ? 1 : 0) != 0 ? 0 : -1;
}
