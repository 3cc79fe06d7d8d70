// ImageTransferRecord: the flat record of one placed image's data as the
// native document file stores it and as the document hands it from a copied
// image to its copy: the pixel rows and the transparency rows with their
// layouts, the pixel bounds and resolution, the image file's references and
// its modification date. The placed image fills it (GetDataBuffers) and takes
// it (SetDataBuffers); the document collects and distributes the records of a
// layer; the native file reads and writes them.
#pragma once

#include <cstdint>
#include <memory>

#include "elements/ElementRecord.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"

// The units a file name holds at most.
inline constexpr int32_t kImageFileNameUnits = 255;

// The longest pixel or transparency data a record takes from a file: the
// placed image's buffers count their lengths in 32 bits. Lengths are read
// in 64 bits and checked against this before anything is allocated.
inline constexpr int64_t kMaxImageDataLength = INT32_MAX;

struct ImageFileName {
  uint16_t length = 0;
  uint16_t units[kImageFileNameUnits] = {};
};

struct ImageTransferRecord {
  ImageTransferRecord() = default;
  // Releases what the record owns (FreeImageTransferRecord).
  ~ImageTransferRecord();
  ImageTransferRecord(ImageTransferRecord&& other) noexcept;
  ImageTransferRecord& operator=(ImageTransferRecord&& other) noexcept;
  ImageTransferRecord(const ImageTransferRecord&) = delete;
  ImageTransferRecord& operator=(const ImageTransferRecord&) = delete;

  // The image element, or its number among the layer's element records.
  ElementRecordLink itsHost;
  SizedBlock data = nullptr;  // owned; the pixel rows
  int64_t dataLength = 0;
  int32_t rowBytes = 0;
  int32_t pixelSize = 0;        // bits per pixel
  int32_t pixelComponents = 0;  // 1 grey, 3 RGB, 4 CMYK
  int32_t colorSpace = 0;       // 0 CMYK, 1 RGB, 2 grey
  SizedBlock alpha = nullptr;   // owned; the transparency rows
  int64_t alphaLength = 0;
  int32_t alphaRowBytes = 0;
  int32_t alphaPixelSize = 0;
  IntRect bounds{1, 1, -1, -1};  // pixel bounds (top, left, bottom, right)
  double resolution = 0;         // pixels per inch
  // The image file's name, full path and POSIX path in 8-bit text, without
  // a closing 0 (the block's length is the text's); owned, or none.
  SizedBlock fullName = nullptr;
  SizedBlock fullPath = nullptr;
  SizedBlock posixPath = nullptr;
  std::unique_ptr<xCFStringHandler> fullPathText;
  std::unique_ptr<xCFStringHandler> posixPathText;
  ImageFileName fileName;
  double modificationDate = 0;  // seconds since 1 January 2001 UTC
};

// Every field cleared (the bounds 1, 1, -1, -1), two new empty path texts,
// an empty file name. Whatever the record held is released first. Nothing
// for null.
void InitImageTransferRecord(ImageTransferRecord* record);
// Frees the data, transparency and text blocks and deletes the two texts;
// every reference and the file name cleared. Nothing for null.
void FreeImageTransferRecord(ImageTransferRecord* record);
