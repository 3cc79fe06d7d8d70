#include "docfile/DocumentFile.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "docfile/ElementRecords.h"
#include "docfile/ImageRecords.h"
#include "docfile/RecordBlocks.h"
#include "docfile/SetkaRecords.h"
#include "document/Doc.h"
#include "document/ElementFactory.h"
#include "document/GodFather.h"
#include "document/LayerInfo.h"
#include "document/LayerRecords.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"

namespace {

// The body asks for a layer's counts, writes its information block, then
// asks for its records: the collection made for the counts is kept for the
// records that follow at once, so that the layer's tree is walked once.
struct CollectedLayer {
  const XGodFather* layer = nullptr;
  std::unique_ptr<LayerRecordSource> source;
};
thread_local CollectedLayer tCollected;

void CountRecords(const XGodFather* layer, ElementExportCounts* counts) {
  tCollected = CollectedLayer{};
  if (layer == nullptr || counts == nullptr) return;
  auto source = std::make_unique<LayerRecordSource>(layer, kExportTree, false);
  *counts = source->Counts();
  tCollected = CollectedLayer{layer, std::move(source)};
}

void WriteRecords(XFileReader* writer, const XGodFather* layer, const ElementExportCounts& counts) {
  // Each element record is filled and written in turn, one record reused:
  // the layer's records are never all held at once.
  std::unique_ptr<LayerRecordSource> kept;
  if (tCollected.layer == layer && layer != nullptr) kept = std::move(tCollected.source);
  tCollected = CollectedLayer{};
  if (kept == nullptr) kept = std::make_unique<LayerRecordSource>(layer, kExportTree, false);
  const LayerRecordSource& source = *kept;
  // The information block already announced the counts: a collection that
  // does not match them would write a layer its reader refuses.
  const ElementExportCounts filled = source.Counts();
  if (filled.elements != counts.elements || filled.setkas != counts.setkas || filled.images != counts.images)
    ThrowErrorCode(kMalformedDataError);
  if (counts.elements > 0)
    WriteElementsBlock(writer, static_cast<size_t>(counts.elements),
                       [&source](size_t i, ElementTransferRecord* r) { source.FillElement(i, r); });
  if (counts.setkas > 0) {
    std::vector<SetkaTransferRecord> setkas;
    source.FillSetkas(&setkas);
    WriteSetkasBlock(writer, setkas);
  }
  if (counts.images > 0) {
    std::vector<ImageTransferRecord> images;
    source.FillImages(&images);
    WriteImagesBlock(writer, images);
  }
}

// The layer's copy: its records (every element filled whole) built into a
// new layer of the document, linked only among its own elements.
XGodFather* CopyLayerThroughRecords(XDoc* document, XGodFather* layer) {
  if (layer == nullptr) return nullptr;
  LayerTransferRecords records;
  FillLayerRecords(layer, kExportTree, true, &records);
  // A link that left the layer names an element the copy must not share.
  for (ElementTransferRecord& r : records.elements) {
    for (ElementRecordLink* link :
         {&r.itsAncestor, &r.itsAncestor2, &r.itsDirective, &r.itsNextDrawn, &r.itsGroupParent})
      if (link->element != nullptr) *link = ElementRecordLink{};
    std::erase_if(r.itsImageExceptions, [](const ElementRecordLink& l) { return l.element != nullptr; });
    std::erase_if(r.itsImageReferences,
                  [](const ElementRecordImageReference& ref) { return ref.element.element != nullptr; });
  }
  if (HasUnknownElementKind(records.elements)) return nullptr;
  XElement* made = CreateElementsFromRecords(document, records.elements, records.setkas, records.images, false,
                                             false, kResultFirstElement, nullptr, nullptr);
  if (made == nullptr) return nullptr;
  auto* copy = dynamic_cast<XGodFather*>(made);
  if (copy == nullptr) {
    delete made;
    return nullptr;
  }
  copy->SetLayerInfo(layer->itsLayerInfo);
  return copy;
}

}  // namespace

void InstallNativeDocumentFile() {
  LayerRecordServices records;
  records.CountLayerRecords = CountRecords;
  records.WriteLayerRecords = WriteRecords;
  InstallLayerRecordServices(records);
  DocumentFileServices file;
  file.InsertLayerRecords = CopyLayerThroughRecords;
  InstallDocumentFileServices(file);
}

XGodFather* ReadLayerContent(XDoc* document, XFileReader* reader, const NativeLayerEntry& entry, bool* rejected) {
  if (rejected != nullptr) *rejected = false;
  if (reader == nullptr) return nullptr;
  // Each element is made as its record is read (one record reused, no array
  // of them); what the checks below need of the records is noted on the way.
  // A layer refused or damaged deletes the elements made with the builder.
  ElementsFromRecords build;
  int32_t taken = 0;
  int32_t layerRecords = 0;
  bool unknownKind = false;
  bool firstIsBareLayer = false;
  int32_t surplus = 0;
  if (entry.counts.elements > 0) {
    // Room for no more than the bytes left could hold (the smallest record
    // is "%Element", a blank and "%ElementEnd"), as the record array had.
    constexpr int64_t kSmallestRecord = 20;
    build.Reserve(static_cast<size_t>(std::min<int64_t>(entry.counts.elements, reader->BytesLeft() / kSmallestRecord)));
    ReadElementsBlockEach(reader, entry.counts.elements, entry.version, &surplus,
                          [&](int32_t index, ElementTransferRecord& record) {
                            ++taken;
                            if (record.TypeC == kKindLayer) ++layerRecords;
                            // The layer's record comes first and stands on nothing: a layer with an
                            // ancestor, a directive or a group would close its own tree into a loop
                            // once its top-level elements join it.
                            if (index == 0) {
                              firstIsBareLayer = record.TypeC == kKindLayer && record.itsAncestor.IsNone() &&
                                                 record.itsAncestor2.IsNone() && record.itsDirective.IsNone() &&
                                                 record.itsGroupParent.IsNone();
                            }
                            if (!IsFactoryElementKind(record.TypeC)) unknownKind = true;
                            // A layer holding a kind not known is refused: nothing more is made.
                            if (!unknownKind) build.AddTakingPen(document, &record, false);
                          });
  }
  if (surplus > 0) ThrowErrorCode(kMalformedDataError);
  // Setka and image counts come from the file: records are gathered as the
  // data backs them, never allocated from the count alone.
  std::vector<SetkaTransferRecord> setkas;
  if (entry.counts.setkas > 0) {
    setkas.resize(static_cast<size_t>(std::min<int64_t>(entry.counts.setkas, kMostLayerSetkas)));
    const int32_t held = ReadSetkasBlock(reader, setkas, entry.version);
    if (held > entry.counts.setkas || RecordsBeyondArray(held, static_cast<int64_t>(setkas.size())) > 0)
      ThrowErrorCode(kMalformedDataError);
    setkas.resize(static_cast<size_t>(std::min<int64_t>(held, static_cast<int64_t>(setkas.size()))));
  }
  std::vector<ImageTransferRecord> images;
  if (entry.counts.images > 0) {
    images.resize(static_cast<size_t>(std::min<int64_t>(entry.counts.images, kMostLayerImages)));
    const int32_t held = ReadImagesBlock(reader, images);
    if (held > entry.counts.images || RecordsBeyondArray(held, static_cast<int64_t>(images.size())) > 0)
      ThrowErrorCode(kMalformedDataError);
    images.resize(static_cast<size_t>(std::min<int64_t>(held, static_cast<int64_t>(images.size()))));
  }
  if (unknownKind) {
    if (rejected != nullptr) *rejected = true;
    return nullptr;
  }

  // A layer's block holds its own record once: without it the elements
  // would have no layer to own them, with two a layer would stand inside
  // another.
  if (taken > 0 && (layerRecords != 1 || !firstIsBareLayer)) ThrowErrorCode(kMalformedDataError);

  std::unique_ptr<XGodFather> layer;
  if (taken == 0) {
    layer = std::make_unique<XGodFather>();
  } else {
    XElement* made = build.Finish(setkas, images, false, kResultFirstElement, nullptr, nullptr);
    std::unique_ptr<XElement> owned(made);
    // A block whose first record is not a layer does not make one: the
    // layer is damaged.
    if (made == nullptr || !made->IsLayer()) ThrowErrorCode(kMalformedDataError);
    layer.reset(static_cast<XGodFather*>(owned.release()));
  }
  if (entry.info != nullptr) layer->SetLayerInfo(entry.info);
  return layer.release();
}

NativeBodyResult ReadDocumentBody(XDoc* document, XFileReader* reader) {
  NativeBodyResult result;
  if (document == nullptr || reader == nullptr || document->itsLayers == nullptr) return result;
  result.layersRead = ReadDocumentLayers(
      reader,
      [&](XFileReader* r, const NativeLayerEntry& entry) {
        bool rejected = false;
        XGodFather* layer = ReadLayerContent(document, r, entry, &rejected);
        if (layer == nullptr) {
          ++result.layersRejected;
          return;
        }
        layer->SetDocument(document);
        document->itsLayers->Append(layer);
        document->SetCurrentLayer(layer);
      },
      &result.version, &result.layersAnnounced);
  result.layersRead -= result.layersRejected;
  return result;
}

int32_t AdoptSavedFile(XDoc* document, const CFileSystemObject* file, int32_t value) {
  return document != nullptr ? document->AdoptSavedFile(file, value) : -1;
}
