// Copies of a tree or a container through transfer records (LayerRecords.h).
#include "document/Doc.h"
#include "document/ElementFactory.h"
#include "document/LayerRecords.h"
#include "elements/Element.h"

namespace {

// A kind the factory cannot make would be left out of the copy, with the
// links to it: no copy rather than a partial one.
XElement* Build(XDoc* document, const LayerTransferRecords& records, XElement** first) {
  if (records.elements.empty() || HasUnknownElementKind(records.elements)) return nullptr;
  return CreateElementsFromRecords(document, records.elements, records.setkas, records.images, true, false,
                                   kResultLastElement, first, nullptr);
}

}  // namespace

XElement* CopyTreeThroughRecords(XDoc* document, XElement* element) {
  if (element == nullptr) return nullptr;
  LayerTransferRecords records;
  FillLayerRecords(element, kExportTree, true, &records);
  // The copies find their own places in the chain: a next-drawn link would
  // name an element of the original's chain.
  for (ElementTransferRecord& record : records.elements) record.itsNextDrawn = ElementRecordLink{};
  XElement* top = nullptr;
  Build(document, records, &top);
  if (top != nullptr) top->SetAncestor(element->itsAncestor);
  return top;
}

XElement* CopyContainerThroughRecords(XDoc* document, XElement* container, XElement** blockStart) {
  if (blockStart != nullptr) *blockStart = nullptr;
  XElement* layer = container != nullptr ? container->GetLayer() : nullptr;
  if (layer == nullptr) return nullptr;
  // In drawing order: the members, then the container.
  LayerTransferRecords records;
  layer->ClearAllMarks();
  layer->MarkDescendantsOf(container, true);
  FillLayerRecords(layer, kExportMarked, true, &records);
  layer->ClearAllMarks();
  // The copy's own next-drawn link would name the element after the
  // container: the caller links the block in.
  if (!records.elements.empty()) records.elements.back().itsNextDrawn = ElementRecordLink{};
  XElement* first = nullptr;
  XElement* copy = Build(document, records, &first);
  if (copy == nullptr) return nullptr;
  copy->SetAncestor(container->itsAncestor);
  if (blockStart != nullptr) *blockStart = first;
  return copy;
}
