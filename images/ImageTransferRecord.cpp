/*
 * Manages the lifetime of a record that owns its pixel, alpha and name blocks and its two path
 * text handlers. Destruction, move assignment and initialisation all release the old contents
 * through one function, which leaves the owning pointers null so that it can run again on the same
 * record. A move hands the blocks over and leaves the source with none, so each block has a single
 * owner.
 */
#include "images/ImageTransferRecord.h"

#include <utility>

namespace {

// Takes the field's address so that the record itself loses the pointer.
void DisposeAndClear(SizedBlock* block) {
  DisposeBlock(*block);
  *block = nullptr;
}

}  // namespace

ImageTransferRecord::~ImageTransferRecord() { FreeImageTransferRecord(this); }

// The assignment frees this record first, so the pointer fields need null default values in the
// class.
ImageTransferRecord::ImageTransferRecord(ImageTransferRecord&& other) noexcept { *this = std::move(other); }

ImageTransferRecord& ImageTransferRecord::operator=(ImageTransferRecord&& other) noexcept {
  if (this == &other) return *this;
  // Must come before the swaps: they then pass nulls to other, whose destructor finds nothing to
  // free.
  FreeImageTransferRecord(this);
  itsHost = other.itsHost;
  std::swap(data, other.data);
  dataLength = other.dataLength;
  rowBytes = other.rowBytes;
  pixelSize = other.pixelSize;
  pixelComponents = other.pixelComponents;
  colorSpace = other.colorSpace;
  std::swap(alpha, other.alpha);
  alphaLength = other.alphaLength;
  alphaRowBytes = other.alphaRowBytes;
  alphaPixelSize = other.alphaPixelSize;
  bounds = other.bounds;
  resolution = other.resolution;
  std::swap(fullName, other.fullName);
  std::swap(fullPath, other.fullPath);
  std::swap(posixPath, other.posixPath);
  fullPathText = std::move(other.fullPathText);
  posixPathText = std::move(other.posixPathText);
  fileName = other.fileName;
  modificationDate = other.modificationDate;
  return *this;
}

void InitImageTransferRecord(ImageTransferRecord* record) {
  if (record == nullptr) return;
  // Reads the old pointers, so the record must already be constructed, not raw memory.
  FreeImageTransferRecord(record);
  record->itsHost = ElementRecordLink{nullptr, 0};
  record->dataLength = 0;
  record->rowBytes = 0;
  record->pixelSize = 0;
  record->pixelComponents = 0;
  record->colorSpace = 0;
  record->alphaLength = 0;
  record->alphaRowBytes = 0;
  record->alphaPixelSize = 0;
  record->bounds = IntRect{1, 1, -1, -1};
  record->resolution = 0;
  // Freeing dropped both handlers; only this function creates new ones.
  record->fullPathText = std::make_unique<xCFStringHandler>();
  record->posixPathText = std::make_unique<xCFStringHandler>();
  record->fileName = ImageFileName{};
  record->modificationDate = 0;
}

// Lengths and sizes keep their old values here; InitImageTransferRecord resets those.
void FreeImageTransferRecord(ImageTransferRecord* record) {
  if (record == nullptr) return;
  DisposeAndClear(&record->data);
  DisposeAndClear(&record->alpha);
  DisposeAndClear(&record->fullName);
  DisposeAndClear(&record->fullPath);
  DisposeAndClear(&record->posixPath);
  record->fullPathText.reset();
  record->posixPathText.reset();
  record->fileName = ImageFileName{};
}
