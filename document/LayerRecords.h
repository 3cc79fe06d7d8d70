#pragma once
// A layer (or a marked part of one) as transfer records: the element, setka
// and image records that the native file writes, and that duplicating a
// layer turns back into elements. Every link of a record that names an
// element of the collection becomes that element's place in the collection,
// counted from 0 (the first element, the layer's own record when a layer is
// collected whole, is 0); so does every setka's and image's owner.
#include <cstdint>
#include <vector>

#include "elements/ElementRecord.h"
#include "elements/ElementTrees.h"
#include "elements/Setka.h"
#include "images/ImageTransferRecord.h"

class XElement;

struct LayerTransferRecords {
  std::vector<ElementTransferRecord> elements;
  std::vector<SetkaTransferRecord> setkas;
  std::vector<ImageTransferRecord> images;

  ElementExportCounts Counts() const {
    return {static_cast<int32_t>(elements.size()), static_cast<int32_t>(setkas.size()),
            static_cast<int32_t>(images.size())};
  }
};

// Fills the records from the element's collection (CollectForExport in the
// mode: kExportTree for a layer saved whole, its own record first). Whatever
// the records held is released first. fillAll is the elements' fill mode
// (FillElementRecord). A link to an element outside the collection stays an
// element: the file's writer refuses such a record rather than lose the link.
void FillLayerRecords(const XElement* from, int32_t collectMode, bool fillAll, LayerTransferRecords* out);

// The same records one at a time, for a writer that writes each as it is
// filled and reuses one record for all (no array of the layer's records is
// ever held): the collection and the places are made once, and
// FillElement(i) fills exactly what FillLayerRecords puts at elements[i].
class LayerRecordSource {
 public:
  LayerRecordSource(const XElement* from, int32_t collectMode, bool fillAll);
  ~LayerRecordSource();
  LayerRecordSource(const LayerRecordSource&) = delete;
  LayerRecordSource& operator=(const LayerRecordSource&) = delete;

  ElementExportCounts Counts() const;
  // Record i of the elements, initialised first (InitElementTransferRecord).
  void FillElement(size_t i, ElementTransferRecord* record) const;
  void FillSetkas(std::vector<SetkaTransferRecord>* out) const;
  void FillImages(std::vector<ImageTransferRecord>* out) const;

 private:
  struct Places;
  ElementExportLists itsLists;
  Places* itsPlaces = nullptr;
  bool itsFillAll = false;
};

class XDoc;

// Copies through the records, each made element recorded for undo (kind 9):
//  - CopyTreeThroughRecords: the element's dependants tree, the element's
//    copy first and standing on the element's ancestor; no copy is in the
//    drawing chain yet (the caller puts it there with InsertMissingIntoChain);
//  - CopyContainerThroughRecords: the container with everything under it,
//    its copy drawn last of its block (*blockStart gets the block's first),
//    the block linked in itself but not yet in the layer's chain.
// Links inside what is copied point within the copy, links leaving it keep
// their elements. Null (and nothing made) when a kind cannot be made.
XElement* CopyTreeThroughRecords(XDoc* document, XElement* element);
XElement* CopyContainerThroughRecords(XDoc* document, XElement* container, XElement** blockStart);
