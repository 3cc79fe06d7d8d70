/*
 * Lets a dragged element or layer be named by a registry token and turned back into a pointer when
 * it is dropped. Offering stores the document and item addresses in the registry; reading fetches
 * them by token and checks them against the open documents and the document's layer chains before
 * handing them out. A document therefore has to be opened for drags before its items can be read
 * back, and stay open until then.
 */
#include "docwindow/ElementDragRecords.h"

#include <map>
#include <memory>
#include <mutex>

#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/Element.h"
#include "foundation/PtrArray.h"

namespace docwindow {

namespace {

// What the registry holds for a dragged row: compared, never trusted.
struct DraggedRowItem {
  XDoc* document = nullptr;
  XElement* item = nullptr;
};

// Guards the table of open counts below, and nothing in the documents themselves.
std::mutex gOpenMutex;
std::map<const XDoc*, int32_t>& OpenDocuments() {
  static std::map<const XDoc*, int32_t> open;
  return open;
}

// A chain longer than this is damaged; the walk stops.
constexpr int64_t kMaxChainWalk = int64_t(1) << 26;

}  // namespace

void OpenDocumentForDrags(XDoc* document) {
  if (document == nullptr) return;
  std::lock_guard<std::mutex> lock(gOpenMutex);
  ++OpenDocuments()[document];
}

// With two lists on one document the count is 2; closing one leaves 1 and the document stays open,
// closing the second erases the entry. Closing an unknown document does nothing.
void CloseDocumentForDrags(XDoc* document) {
  std::lock_guard<std::mutex> lock(gOpenMutex);
  auto it = OpenDocuments().find(document);
  if (it == OpenDocuments().end()) return;
  if (--it->second <= 0) OpenDocuments().erase(it);
}

bool IsDocumentOpenForDrags(const XDoc* document) {
  std::lock_guard<std::mutex> lock(gOpenMutex);
  return document != nullptr && OpenDocuments().count(document) != 0;
}

// Reads the document's layers, so the document must still be alive; the item is only compared and
// may be a stale address.
bool DocumentHoldsItem(const XDoc* document, const XElement* item) {
  if (document == nullptr || item == nullptr || document->itsLayers == nullptr) return false;
  CPtrArray<XGodFather>* layers = document->itsLayers;
  for (int32_t i = 1; i <= layers->GetCount(); ++i) {
    const XGodFather* layer = layers->GetItem(i);
    if (layer == nullptr) continue;
    if (layer == item) return true;
    int64_t steps = 0;
    // The chain runs on into the next layer, so meeting a layer ends this one's elements.
    for (const XElement* x = layer->itsNextDrawn; x != nullptr && !x->IsLayer() && steps < kMaxChainWalk;
         x = x->itsNextDrawn, ++steps)
      if (x == item) return true;
  }
  return false;
}

void OfferDraggedItem(OfferedKind kind, XDoc* document, XElement* item, ElementDragRecord* record) {
  // The record is blanked before the other checks, so a refused offer leaves no old token in it.
  if (record == nullptr) return;
  *record = ElementDragRecord{0, 0, static_cast<int32_t>(kind)};
  if (document == nullptr || item == nullptr) return;
  auto held = std::make_shared<DraggedRowItem>();
  held->document = document;
  held->item = item;
  // The registry's pointer shares ownership of the pair, which lives as long as the registry or a
  // reader holds it.
  OfferItem(kind, std::shared_ptr<const void>(held, held.get()), item, record);
}

// The open check must come before the chain search, which reads the document's fields. The item's
// own kind is asked last, once it is known to be in the document.
XElement* ReadDraggedItem(const void* bytes, size_t length, OfferedKind kind, XDoc** document) {
  if (document != nullptr) *document = nullptr;
  if (bytes == nullptr) return nullptr;
  const std::shared_ptr<const void> found = FindOfferedItem(bytes, length, kind);
  if (found == nullptr) return nullptr;
  const auto* held = static_cast<const DraggedRowItem*>(found.get());
  // The registry's addresses are ours, but the document may have closed and
  // the item may have gone since the offer: both are looked up, not followed.
  if (!IsDocumentOpenForDrags(held->document) || !DocumentHoldsItem(held->document, held->item)) return nullptr;
  const bool wantsLayer = kind == OfferedKind::kLayer;
  if (held->item->IsLayer() != wantsLayer) return nullptr;
  if (document != nullptr) *document = held->document;
  return held->item;
}

// The cast down holds because kLayer lets through only items that answer IsLayer.
XGodFather* ReadDraggedLayer(const void* bytes, size_t length, XDoc** document) {
  return static_cast<XGodFather*>(ReadDraggedItem(bytes, length, OfferedKind::kLayer, document));
}

}  // namespace docwindow
