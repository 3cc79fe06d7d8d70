/*
 * Turns a document into one native text, puts that text into its target file, and walks the layers
 * of such a text when reading. Saving runs in two stages: WriteDocumentText fills a memory block
 * through WriteDocumentBody, then WriteDocumentFile copies the finished block out through a
 * replacer. Counting and writing what a layer holds goes through one shared pair of installed
 * callbacks, which must be in place before a document with elements is saved. Reading hands each
 * layer to the caller's callback, which takes the record blocks from the stream itself.
 */
#include "docfile/DocumentText.h"

#include <algorithm>

#include "colour/SwatchList.h"
#include "docfile/ColorRecords.h"
#include "docfile/NativeFile.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "document/LayerInfo.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/FileReplacer.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"

namespace {

// Shared by all saves; both pointers are null until InstallLayerRecordServices sets them, so each
// use tests its pointer first.
LayerRecordServices gLayerRecordServices;

bool HasElements(const XGodFather* layer) {
  return layer->itsNextDrawn != nullptr || (layer->itsDependants != nullptr && layer->itsDependants->GetCount() > 0);
}

// The memory text of one save, freed with the scope.
class MemoryText {
 public:
  // The stream keeps the address of itsBlock, so itsBlock is declared before itsStream to exist
  // first and outlive it.
  MemoryText() { itsStream.AttachHandle(&itsBlock, kDocumentTextGrowthStep); }
  ~MemoryText() {
    // Detached first, so that the stream no longer refers to the block when it is freed.
    itsStream.AttachHandle(nullptr);
    DisposeBlock(itsBlock);
  }
  // A copy would free the same block twice, and its stream would still point into the first
  // object.
  MemoryText(const MemoryText&) = delete;
  MemoryText& operator=(const MemoryText&) = delete;
  XFileReader* Stream() { return &itsStream; }
  SizedBlock Block() const { return itsBlock; }

 private:
  SizedBlock itsBlock = nullptr;
  XFileReader itsStream;
};

}  // namespace

void InstallLayerRecordServices(const LayerRecordServices& services) {
  // Two nulls mean removal; with one null the other member is replaced and the earlier one stays,
  // so the pair can be installed in two calls.
  if (services.CountLayerRecords == nullptr && services.WriteLayerRecords == nullptr) {
    gLayerRecordServices = LayerRecordServices{};
    return;
  }
  if (services.CountLayerRecords != nullptr) gLayerRecordServices.CountLayerRecords = services.CountLayerRecords;
  if (services.WriteLayerRecords != nullptr) gLayerRecordServices.WriteLayerRecords = services.WriteLayerRecords;
}

ElementExportCounts CountLayerRecords(const XGodFather* layer) {
  ElementExportCounts counts;
  if (layer == nullptr) return counts;
  if (gLayerRecordServices.CountLayerRecords != nullptr) {
    gLayerRecordServices.CountLayerRecords(layer, &counts);
    return counts;
  }
  // Without the element records only a layer with nothing in it can be
  // written whole.
  if (HasElements(layer)) ThrowErrorCode(kMissingObjectError);
  return counts;
}

int32_t WriteDocumentBody(XFileReader* writer, const XDoc* document, const void* thumbnail, int64_t thumbnailLength,
                          int32_t thumbnailType) {
  if (writer == nullptr || document == nullptr || document->itsLayers == nullptr) return 0;
  const int32_t layerCount = document->itsLayers->GetCount();
  if (layerCount <= 0) return 0;
  WriteInfoBlock(writer, layerCount, document->itsDocSetup, &document->itsDocInfo, thumbnail, thumbnailLength,
                 thumbnailType, kNativeFileVersion);
  WriteColorList(writer, document->itsSwatches);
  for (int32_t i = 1; i <= layerCount; ++i) {
    const XGodFather* layer = document->itsLayers->GetItem(i);
    if (layer == nullptr) continue;
    const ElementExportCounts counts = CountLayerRecords(layer);
    WriteLayerBegin(writer);
    WriteLayerInfoBlock(writer, counts.elements, counts.setkas, counts.images, layer->itsLayerInfo);
    if (counts.elements > 0 || counts.setkas > 0 || counts.images > 0) {
      // Reached when only the counting callback is installed: throwing stops the save before a
      // layer announces records that nobody writes.
      if (gLayerRecordServices.WriteLayerRecords == nullptr) ThrowErrorCode(kMissingObjectError);
      gLayerRecordServices.WriteLayerRecords(writer, layer, counts);
    }
    WriteLayerEnd(writer);
  }
  return layerCount;
}

void WriteDocumentText(XFileReader* writer, const XDoc* document, const void* thumbnail, int64_t thumbnailLength,
                       int32_t thumbnailType) {
  if (writer == nullptr) return;
  WriteFileHeader(writer);
  // The body's answer is not used: a document without layers still gives a text of header and
  // trailer.
  WriteDocumentBody(writer, document, thumbnail, thumbnailLength, thumbnailType);
  WriteFileTrailer(writer);
}

int32_t WriteDocumentFile(const CFileSystemObject* target, const XDoc* document, const void* thumbnail,
                          int64_t thumbnailLength, int32_t thumbnailType, bool useTemporary, const host::Image* icon) {
  if (target == nullptr) return kDocumentNotWrittenNoTarget;
  // Asks the disk at the moment of failure, so the answer reflects what the attempt left there.
  auto failed = [&] { return target->Exists() ? kDocumentNotWrittenTargetKept : kDocumentNotWrittenNoTarget; };

  // The whole text first, so that nothing on the disk is touched by a text
  // that cannot be made.
  MemoryText text;
  try {
    WriteDocumentText(text.Stream(), document, thumbnail, thumbnailLength, thumbnailType);
  } catch (...) {
    return failed();
  }

  XFileReplacer replacer;
  replacer.SetTarget(target, nullptr);
  XFileReader file;
  if (!replacer.BeginWrite(&file, true, useTemporary)) return kDocumentNotWrittenNoTarget;
  bool written = false;
  // An exception here leaves written false and goes no further, so that FinishWrite below still
  // runs and learns of the failure.
  try {
    const SizedBlock block = text.Block();
    file.WriteBytes(block, GetBlockSize(block));
    file.Truncate();
    written = true;
  } catch (...) {
  }
  // FinishWrite stands first in the condition because it has to run in both cases; testing written
  // first would skip it after a failed write.
  if (!replacer.FinishWrite(written, true, icon) || !written) return failed();
  return kDocumentWritten;
}

int32_t ReadDocumentLayers(XFileReader* reader, FunctionRef<void(XFileReader*, const NativeLayerEntry&)> readLayer,
                           double* version, int32_t* announced) {
  if (announced != nullptr) *announced = 0;
  if (reader == nullptr) return 0;
  double fileVersion = 0;
  // Starts at -1 to tell a missing layer count from a count of 0: -1 leads to the single layer
  // below, 0 to no layer at all.
  int32_t layerCount = -1;
  ElementExportCounts infoCounts;
  ReadInfoBlock(reader, &fileVersion, &layerCount, &infoCounts.elements, &infoCounts.setkas, &infoCounts.images,
                nullptr, nullptr, nullptr, nullptr);
  if (version != nullptr) *version = fileVersion;
  if (announced != nullptr) *announced = layerCount == -1 ? 1 : std::max(layerCount, 0);
  auto clamp = [](ElementExportCounts c) {
    c.elements = std::max(c.elements, 0);
    c.setkas = std::max(c.setkas, 0);
    c.images = std::max(c.images, 0);
    return c;
  };

  // One info object serves every layer and is overwritten by the next block, so readLayer must
  // copy what it wants to keep beyond its call.
  XLayerInfoObj info;
  NativeLayerEntry entry;
  entry.info = &info;
  entry.version = fileVersion;
  if (layerCount == -1) {
    // A file without layer blocks: one layer, its counts in the info block.
    entry.counts = clamp(infoCounts);
    entry.index = 1;
    entry.withoutLayerBlocks = true;
    readLayer(reader, entry);
    return 1;
  }
  int32_t read = 0;
  for (int32_t i = 1; i <= layerCount; ++i) {
    ElementExportCounts counts;
    // With 5 layers announced and 3 blocks present, the fourth pass stops here and 3 is returned,
    // while *announced stays 5.
    if (!ReadLayerInfoBlock(reader, &counts.elements, &counts.setkas, &counts.images, &info)) break;
    entry.counts = clamp(counts);
    entry.index = i;
    readLayer(reader, entry);
    ++read;
  }
  return read;
}
