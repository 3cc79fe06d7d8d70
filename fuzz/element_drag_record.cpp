// What a drag can carry to the layers list and the element cells pane under
// the program's element, layer, cell and paint types: payloads of any length
// and content, read by the record readers and by the list and the pane as
// drop targets (acceptance, entering, moving over rows and cells, the drop). A record names an item only through a token
// this process handed out and still holds, of a document still open that
// still holds the item: any other bytes name nothing, and nothing read from
// a drag is ever followed as an address. Some inputs splice in a genuine
// record (offered for this run) and bend it, so the honoured road runs too.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "colour/Paint.h"
#include "docwindow/CellsPane.h"
#include "docwindow/ElementDragRecords.h"
#include "docwindow/LayersList.h"
#include "document/Doc.h"
#include "document/DocWindowSide.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "element_kinds/Group.h"
#include "foundation/PtrArray.h"
#include "framework/DragEntries.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

using docwindow::ElementDragRecord;
using docwindow::OfferDraggedItem;

const char* const kTypes[] = {kDragTypeElement, kDragTypeLayer, kDragTypeElementCell, kPaintDragType};
const OfferedKind kKinds[] = {OfferedKind::kElement, OfferedKind::kLayer, OfferedKind::kCell, OfferedKind::kPaint};

struct Fixture {
  XDoc doc;
  std::vector<XElement*> items;  // layers and elements
  XLayersList* list = nullptr;
  XSPane* cells = nullptr;

  Fixture() {
    for (int i = 0; i < 2; ++i) {
      auto* layer = new XGodFather();
      layer->SetDocument(&doc);
      layer->SetLayerExpanded(1);
      layer->SetLayerEnabled(1);
      doc.itsLayers->Append(layer);
      items.push_back(layer);
      auto* group = new XGroupObject();
      group->AttachToAncestor(layer, nullptr);
      group->Expanded = 1;
      items.push_back(group);
      for (int j = 0; j < 2; ++j) {
        auto* curve = new XCurve();
        curve->AttachToAncestor(layer, nullptr);
        items.push_back(curve);
      }
    }
    list = new XLayersList(&doc, nullptr, nullptr, 200, 400, 0, 0, 0, 0, 1);
    cells = new XSPane(&doc, nullptr, nullptr, 400, 400, 0, 0, 0, 0, 0);
    doc.itsCurrentLayer = doc.itsLayers->GetItem(1);
    cells->UpdateCellMetrics();
    for (int32_t i = 1; i <= doc.itsLayers->GetCount(); ++i) doc.itsLayers->GetItem(i)->UpdateTreeNumbering(1);
  }
  ~Fixture() {
    delete cells;
    delete list;
  }
  bool Holds(const XElement* e) const {
    for (const XElement* x : items)
      if (x == e) return true;
    return false;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput input(data, size);
  Fixture f;
  DragEntryList* entries = nullptr;
  while (!input.Empty() && GetDragItemCount(entries) < 8 && (entries == nullptr || entries->GetCount() < 16)) {
    const uint8_t typeByte = input.Byte();
    const char* type = kTypes[typeByte % 4];
    std::vector<uint8_t> bytes;
    if ((typeByte & 0x10) != 0) {
      // A genuine record of an item, then bent: bytes flipped, cut or
      // lengthened.
      ElementDragRecord record;
      XElement* item = f.items[input.Byte() % f.items.size()];
      const OfferedKind kind = kKinds[(typeByte >> 2) % 3];
      OfferDraggedItem(kind, &f.doc, item, &record);
      bytes.resize(sizeof record);
      std::memcpy(bytes.data(), &record, sizeof record);
      const uint8_t bend = input.Byte();
      if ((bend & 1) != 0 && !bytes.empty()) bytes[input.Byte() % bytes.size()] ^= input.Byte();
      if ((bend & 2) != 0) bytes.resize(input.Byte() % 40);
    } else {
      const std::string_view raw = input.Bytes(input.Byte());
      bytes.assign(raw.begin(), raw.end());
    }
    if (AddDragEntry(&entries, 0, nullptr, type, bytes.data(), bytes.size()) == 1)
      entries->GetItem(entries->GetCount())->SetIndex(1 + (input.Byte() % 3));

    // The readers: an answer is always one of the document's own items.
    for (const OfferedKind kind : kKinds) {
      XDoc* from = nullptr;
      XElement* found = docwindow::ReadDraggedItem(bytes.data(), bytes.size(), kind, &from);
      if (found != nullptr) {
        FUZZ_CHECK(f.Holds(found) && from == &f.doc);
        FUZZ_CHECK(bytes.size() == sizeof(ElementDragRecord));
        FUZZ_CHECK(found->IsLayer() == (kind == OfferedKind::kLayer));
      } else {
        FUZZ_CHECK(from == nullptr);
      }
    }
  }

  // The list as the drop target.
  if (entries != nullptr) {
    f.list->AcceptsDragEntries(entries);
    f.list->DragEntered(entries);
    for (int i = 0; i < 4 && !input.Empty(); ++i) {
      const IntPoint at{int32_t(input.Byte()) * 2 - 40, int32_t(input.Byte()) - 20};
      const int32_t answer = f.list->CanAcceptDrag(entries, at);
      FUZZ_CHECK(answer >= 0 && answer <= 2);
    }
    f.list->DragExited(true);
    const IntPoint at{int32_t(input.Byte()) * 2 - 40, int32_t(input.Byte()) - 20};
    const int16_t result = f.list->ReceiveDropItem(entries, 1 + input.Byte() % 3, input.Flag(), at);
    FUZZ_CHECK(result == 0 || result == -1);
    // The element cells pane as the drop target.
    f.cells->AcceptsDragEntries(entries);
    f.cells->DragEntered(entries);
    for (int i = 0; i < 3 && !input.Empty(); ++i) {
      const IntPoint p{int32_t(input.Byte()) * 2, int32_t(input.Byte()) * 2};
      const int32_t answer = f.cells->CanAcceptDrag(entries, p);
      FUZZ_CHECK(answer >= 0 && answer <= 2);
    }
    f.cells->DragExited(true);
    const IntPoint on{int32_t(input.Byte()) * 2, int32_t(input.Byte()) * 2};
    const int16_t cellResult = f.cells->ReceiveDropItem(entries, 1 + input.Byte() % 3, input.Flag(), on);
    FUZZ_CHECK(cellResult == 0 || cellResult == -1);
    // Every element still in one layer's chain.
    for (XElement* x : f.items) FUZZ_CHECK(docwindow::DocumentHoldsItem(&f.doc, x));
  }
  DeleteDragEntryList(entries);
  return 0;
}
