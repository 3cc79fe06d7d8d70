// The layers list: construction, the row model over the document's layers,
// invalidation and the services the element engine asks of the list.
#include "docwindow/LayersList.h"

#include <algorithm>
#include <map>

#include "colour/Paint.h"
#include "docwindow/ElementDragRecords.h"
#include "document/DocWindowSide.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "element_kinds/Cut.h"
#include "element_kinds/TextCommon.h"
#include "elements/Element.h"
#include "elements/ElementServices.h"
#include "foundation/PtrArray.h"
#include "framework/PopupMenu.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/ScrollPane.h"

namespace docwindow {

namespace {

// The living lists by document, shared by the lookups below. Constructors add entries and
// destructors remove them; the map owns neither side. Being a local static, it is created at its
// first use.
std::map<const XDoc*, XLayersList*>& ListsByDocument() {
  static std::map<const XDoc*, XLayersList*> lists;
  return lists;
}

// Row heights through the element engine (an element's list offsets).
int32_t CutRowHeight(const XLayersList* list) { return list != nullptr ? kCutRowHeight : 0; }
// The row height services only compare the list pointer with null and never follow it, so an
// address left over from a closed list does no harm here. They answer the constants, not the
// list's own height fields.
int32_t ContainerRowHeight(const XLayersList* list) { return list != nullptr ? kContainerRowHeight : 0; }
int32_t PlainRowHeight(const XLayersList* list) { return list != nullptr ? kElementRowHeight : 0; }
// An element may outlive its window's list: only a list that is still there
// is asked.
double ListBackingScale(const XLayersList* list) {
  // Compares addresses before any call, so the pointer passed in is never followed itself. A list
  // not found gives a scale of 1.
  for (const auto& [document, live] : ListsByDocument())
    if (live == list && live != nullptr) return live->GetListBackingScale();
  return 1.0;
}

}  // namespace

// Runs again for each new list, passing the same functions every time. They hold no list of their
// own; the engine hands the list over with each call.
void InstallLayersListServices() {
  ElementPaneServices s;
  s.GetCutRowHeight = &CutRowHeight;
  s.GetContainerRowHeight = &ContainerRowHeight;
  s.GetPlainRowHeight = &PlainRowHeight;
  s.GetLayersListBackingScale = &ListBackingScale;
  InstallElementPaneServices(s);
}

XLayersList* FindLayersListOf(const XDoc* document) {
  auto it = ListsByDocument().find(document);
  return it != ListsByDocument().end() ? it->second : nullptr;
}

}  // namespace docwindow

using namespace docwindow;

SPIRELLE_REGISTER_CLASS(XLayersList, CPanorama, CDragObject)

XLayersList::XLayersList(XDoc* document, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                         int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing, int32_t controlSize)
    : CPanorama(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsDoc(document),
      itsControlSize(controlSize) {
  InstallLayersListServices();
  SetClickTakesTarget(true);
  SetMouseSensitive(true);
  // A provisional width until ChangeSize takes the real one from the frame. With a scroll bar 15
  // wide, for example, it is 180 - 15 = 165.
  itsRowWidth = kLayersFirstRowWidth - GetScrollBarWidth(controlSize);
  itsInitialRowWidth = itsRowWidth;
  // Only an enclosing scroll pane takes scroll units; the second is the height of a plain element
  // row, 24.
  if (auto* scroll = dynamic_cast<CScrollPane*>(enclosure)) scroll->SetScrollUnits(10, itsElementRowHeight);
  ClearDropState();
  // Drops of its own rows are taken, and every drag update brings the
  // position.
  SetDragRoles(true, true, kDragOptionStored | kDragOptionDropsOnSelf | kDragOptionTracksPosition);
  // The types it takes: its own rows, the program's paints, the desktop's
  // colours.
  AddDragType(kDragTypeElement);
  AddDragType(kDragTypeLayer);
  AddDragType(kPaintDragType);
  AddDragType(kDragTypeColor);
  // The hidden field of the in-place rename: Return or leaving it sends
  // 1502 to the list.
  const int32_t gap = GetSmallGapH(controlSize);
  const int32_t fieldHeight = GetEditTextHeight(controlSize);
  // The field's right end lies at the row width less the gap less 5. For a row width of 165 and a
  // gap of 4 it is 71 wide, from 85 to 156.
  itsNameEditor = new XDialogTextWButton(this, this, itsRowWidth - 2 * gap - 86, fieldHeight, gap + 81,
                                         (kLayerRowHeight - fieldHeight) / 2, kSizeScrollsWithContent, kSizeScrollsWithContent,
                                         false, 255, controlSize, 1);
  itsNameEditor->SetButtonCommand(kLayerRenameCommand);
  itsNameEditor->SetReturnSendsCommand(true);
  itsNameEditor->SetNumeric(false);
  itsNameEditor->Hide();
  itsContextPopup = new XContextualPopupPane(kLayersContextMenuId, this, this);
  itsContextPopup->SetCurrentItem(0);
  if (CPopupMenu* menu = itsContextPopup->GetMenu()) menu->SetShowsChecks(false);
  itsContextPopup->Hide();
  // Registered after the subviews are made: a constructor that throws runs no destructor, so an
  // earlier entry would stay in the map with a dead address. A list without a document is never
  // registered.
  if (itsDoc != nullptr) {
    ListsByDocument()[itsDoc] = this;
    OpenDocumentForDrags(itsDoc);
  }
}

XLayersList::~XLayersList() {
  ReleaseDragImage();
  if (itsDoc != nullptr) {
    CloseDocumentForDrags(itsDoc);
    auto it = ListsByDocument().find(itsDoc);
    // Another list made for the same document would have replaced the entry, so it is removed only
    // while it still names this list.
    if (it != ListsByDocument().end() && it->second == this) ListsByDocument().erase(it);
    // The document may be going away itself (its window goes in its
    // destructor): it is not asked anything here. Its layers keep the
    // address only to ask the services, which ask living lists only.
  }
}

double XLayersList::GetListBackingScale() { return GetBackingScaleFactor(); }

// ---------------------------------------------------------------------------
// Rows.

int32_t XLayersList::GetRowHeight(const XElement* item) const {
  // The order of the tests decides the height when an element answers yes to more than one.
  // GetRowPartRect sorts the rows in the same order, and the two must agree or the parts would be
  // placed for the wrong height.
  if (item == nullptr) return 0;
  if (item->IsLayer()) return itsLayerRowHeight;
  if (item->IsCut()) return itsCutRowHeight;
  if (item->IsImageGroup() || item->IsImageMerge() || item->IsGroup()) return itsContainerRowHeight;
  return itsElementRowHeight;
}

// A snapshot for the geometry functions, which work without access to the list's private fields.
// It is taken anew for each call, so a changed row width counts at once.
RowMeasures XLayersList::GetMeasures() const {
  RowMeasures m;
  m.layerRow = itsLayerRowHeight;
  m.elementRow = itsElementRowHeight;
  m.cutRow = itsCutRowHeight;
  m.containerRow = itsContainerRowHeight;
  m.width = itsRowWidth;
  m.indent = itsIndentStep;
  m.gap = GetSmallGapH(itsControlSize);
  return m;
}

// Layers have a row in any state. Another item needs its layer expanded and also its own chain of
// containers open; an item with no layer has no row.
bool XLayersList::HasRow(const XElement* item) const {
  if (item == nullptr) return false;
  if (item->IsLayer()) return true;
  const XElement* layer = item->GetLayer();
  if (layer == nullptr || !layer->IsLayer() || !static_cast<const XGodFather*>(layer)->IsLayerExpanded())
    return false;
  return item->IsExpandedChain();
}

// A null item is allowed and asks for the end of all rows, which UpdateBoundsFromRows uses as the
// total height.
int32_t XLayersList::GetRowTop(const XElement* item) const {
  if (itsDoc == nullptr || itsDoc->itsLayers == nullptr) return 0;
  return docwindow::GetRowTop(itsDoc, GetMeasures(), this, item);
}

XElement* XLayersList::GetItemAtRowY(int32_t v, bool clamp, bool layersOnly) const {
  if (itsDoc == nullptr || itsDoc->itsLayers == nullptr) return nullptr;
  return docwindow::GetItemAtRowY(itsDoc, GetMeasures(), this, v, clamp, layersOnly);
}

XElement* XLayersList::GetItemAtRowIndex(const IntPoint& point, bool clamp, bool layersOnly) const {
  XElement* item = GetItemAtRowY(point.v, clamp, layersOnly);
  if (item == nullptr || item->IsLayer()) return item;
  // Layers answer across the full width, elements only from their indentation on. At depth 2 that
  // begins at 2 * 24 = 48, so h = 47 gives null and h = 48 the item.
  return point.h < item->GetGroupDepth() * itsIndentStep ? nullptr : item;
}

// The item must not be null. An element at depth 1 whose row starts at 56 gets left 24, top 56 and
// bottom 80.
IntRect XLayersList::RowRect(const XElement* item) const {
  IntRect r;
  const int32_t top = GetRowTop(item);
  const int32_t left = item->IsLayer() ? 0 : item->GetGroupDepth() * itsIndentStep;
  SetIntRect(r, left, top, itsRowWidth, top + GetRowHeight(item));
  return r;
}

bool XLayersList::GetRowPartRect(IntRect* out, int32_t part, const XElement* item) const {
  // The result starts as an inverted rectangle, right less than left, so an early false never
  // leaves the caller's old values in it.
  SetIntRect(*out, 1, 1, -1, -1);
  if (item == nullptr || itsDoc == nullptr || !HasRow(item)) return false;
  RowItem row;
  row.top = GetRowTop(item);
  if (item->IsLayer()) {
    row.kind = RowKind::layer;
  } else {
    row.kind = item->IsCut() ? RowKind::cut
               : (item->IsImageGroup() || item->IsImageMerge() || item->IsGroup()) ? RowKind::container
                                                                                    : RowKind::element;
    row.depth = item->GetGroupDepth();
    // The link mode is asked of the document only when the link part is wanted; for other parts
    // the row keeps its default. The cast is needed because the document takes a non-const
    // element.
    if (part == kRowPartLink) row.linkMode = itsDoc->GetLinkModeWith(const_cast<XElement*>(item));
    if (item->IsCut()) {
      const auto* cut = static_cast<const XCut*>(item);
      // The kind of cut and its two tile settings go along, as only cut rows have them and the
      // geometry sees the row record, not the element.
      row.cutKind = cut->TypeC;
      row.tilesActionTile = cut->TilesActionTile;
      row.tilesActionClip = cut->TilesActionClip;
    }
  }
  return RowPartRect(GetMeasures(), row, part, out);
}

XGodFather* XLayersList::HitLayerSwatch(const IntPoint& point, int32_t part) const {
  // Asks for layers only and without clamping, then tests the exact box, so a point elsewhere in
  // the layer's row gives null.
  XElement* item = GetItemAtRowY(point.v, false, true);
  if (item == nullptr || !item->IsLayer()) return nullptr;
  IntRect r;
  if (!GetRowPartRect(&r, part, item) || !IsIntPointInRect(point, r)) return nullptr;
  return static_cast<XGodFather*>(item);
}

void XLayersList::InvalidateItemRow(XElement* item, const IntRect* clip) {
  // The cheap tests come first, and HasRow also rejects an item inside something collapsed, for
  // which RowRect would have no real place.
  if (item == nullptr || !IsShownOnScreen() || !HasRow(item)) return;
  IntRect r = RowRect(item);
  if (!IntersectsDrawable(r)) return;
  // The overlap is written back into the rectangle, so only the clipped piece is redrawn.
  if (clip != nullptr && !IntersectIntRects(r, *clip, &r)) return;
  InvalidatePaneRect(r);
}

bool XLayersList::UpdateBoundsFromRows() {
  if (itsDoc == nullptr || itsDoc->itsLayers == nullptr) return false;
  const int32_t height = GetRowTop(nullptr);
  int32_t width = 0, frameHeight = 0;
  GetFrameSize(&width, &frameHeight);
  IntRect bounds;
  SetIntRect(bounds, 0, 0, width, height);
  const IntRect old = GetBounds();
  // Unchanged bounds are not set again, and the false answer tells the caller that nothing moved.
  // The origin is put at 0, 0 each time.
  if (old.top == bounds.top && old.left == bounds.left && old.bottom == bounds.bottom && old.right == bounds.right)
    return false;
  SetBounds(bounds);
  return true;
}

void XLayersList::ChangeSize(const IntRect& change, bool refresh) {
  // The base class goes first, so that the frame size read below is already the new one. A change
  // of height alone leaves the row width and asks for no refresh here.
  CPanorama::ChangeSize(change, refresh);
  int32_t width = 0, height = 0;
  GetFrameSize(&width, &height);
  if (width != itsRowWidth) {
    itsRowWidth = width;
    if (refresh) Refresh();
  }
}

void XLayersList::ScrollBy(bool refresh, bool flag1, bool flag2, double dh, double dv) {
  // A scroll ends a rename: the list takes the target back first.
  if (IsNameEditorTarget()) BecomeTarget();
  CPanorama::ScrollBy(refresh, flag1, flag2, dh, dv);
}

namespace docwindow {

void GetElementRowName(const XElement* element, xCFStringHandler* out) {
  if (out == nullptr) return;
  // Emptied before the other tests, so a null element or a kind without a name gives an empty text
  // rather than the caller's old one.
  out->SetEmptyString();
  if (element == nullptr) return;
  const char* name = GetKindNameText(element->TypeC);
  if (name != nullptr) out->SetCFString(host::UnicodeString::FromUTF8(name));
}

// The text kinds tell it after each layout: the font was not found by its
// name, so a stand-in drew the glyphs.
bool TextFontIsMissing(const XElement* element) {
  // The cast gives null for a null element and for other kinds, and both answer false.
  const auto* text = dynamic_cast<const XTextCommon*>(element);
  return text != nullptr && text->FontFound == 0;
}

}  // namespace docwindow

bool XLayersList::IsNameEditorTarget() const {
  return itsNameEditor != nullptr && gCommandTarget == static_cast<CBureaucrat*>(itsNameEditor);
}
