// The image data of a placed image as read from its file: what the placed
// image keeps of the file and stores in the document, and what the file
// readers fill. Decoding turns it into the element's grey pixels.
//
// Layout: rows top to bottom, row r at byte r x dataRowBytes; within a row
// pixel c starts at bit c x dataPixelSize, counted from the least
// significant bit of little-endian 32-bit words (8-bit samples are plain
// bytes, 16-bit samples little-endian). Grey samples (colour space 2) are
// ink densities, 0 paper. Transparency samples are laid out the same way,
// one per pixel: 0 opaque, 255 fully transparent.
#pragma once

#include <cstdint>

#include "foundation/MemBlock.h"

// dataColorSpace codes.
enum : int32_t {
  kImageDataNoSpace = -1,
  kImageDataFourComponents = 0,
  kImageDataThreeComponents = 1,
  kImageDataGray = 2,
};

struct ImageDataBuffers {
  ImageDataBuffers() = default;
  ImageDataBuffers(const ImageDataBuffers&) = delete;
  ImageDataBuffers& operator=(const ImageDataBuffers&) = delete;
  ~ImageDataBuffers() { FreeFileBuffers(); }

  // Frees both buffers; both lengths 0.
  void FreeFileBuffers() {
    DisposeBlock(dataBuffer);
    dataBuffer = nullptr;
    dataBufferLength = 0;
    DisposeBlock(dataAlphaBuffer);
    dataAlphaBuffer = nullptr;
    dataAlphaBufferLength = 0;
  }
  // The descriptions of the buffers to their defaults (the buffers stay).
  void ResetDataFields() {
    dataModDate = 0;
    dataRowBytes = 0;
    dataPixelSize = 0;
    dataPixelComponents = 0;
    dataColorSpace = kImageDataNoSpace;
    dataAlphaRowBytes = 0;
    dataAlphaPixelSize = 0;
  }

  double dataModDate = 0;           // the file's modification date when it was read
  SizedBlock dataBuffer = nullptr;  // owned
  int32_t dataBufferLength = 0;
  int32_t dataRowBytes = 0;
  int32_t dataPixelSize = 0;        // bits per pixel
  int32_t dataPixelComponents = 0;  // samples per pixel
  int32_t dataColorSpace = kImageDataNoSpace;
  SizedBlock dataAlphaBuffer = nullptr;  // owned
  int32_t dataAlphaBufferLength = 0;
  int32_t dataAlphaRowBytes = 0;
  int32_t dataAlphaPixelSize = 0;  // bits per transparency sample
};
