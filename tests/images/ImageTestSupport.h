// Fixtures of the image tests: image elements with given pixels, and text
// streams over memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "images/ImageCommon.h"

namespace imagetest {

// Gives the image pixels of the depth (1 or 2), row by row (16-bit values
// little-endian), with the source resolution; statistics, tone tables and
// levels are then built as after reading a file.
inline void SetPixels(XImageCommon& image, int32_t columns, int32_t rows, int32_t depth,
                      const std::vector<uint32_t>& values, double resolution = 72) {
  image.FreePixels();
  const int32_t rowBytes = columns * depth;
  image.pixels = NewClearedBlock(int64_t(rowBytes) * rows);
  auto* p = static_cast<uint8_t*>(image.pixels);
  for (size_t i = 0; i < values.size() && i < size_t(columns) * rows; ++i) {
    if (depth == 2) {
      p[2 * i] = uint8_t(values[i]);
      p[2 * i + 1] = uint8_t(values[i] >> 8);
    } else {
      p[i] = uint8_t(values[i]);
    }
  }
  image.pixelLength = rowBytes * rows;
  image.pixelRowBytes = rowBytes;
  image.depth = depth;
  image.pixelBounds = IntRect{0, 0, rows, columns};
  image.sourceResolution = resolution;
  image.DetectLevelsFromPixels();
  image.BuildToneTableAndHistogram();
  image.DetectLevels(1);
}

inline void SetTransparency(XImageCommon& image, const std::vector<uint8_t>& values, int32_t rowBytes) {
  DisposeBlock(image.transparency);
  image.transparency = NewBlock(int64_t(values.size()));
  std::memcpy(image.transparency, values.data(), values.size());
  image.transparencyLength = int32_t(values.size());
  image.transparencyRowBytes = rowBytes;
}

// A value of a step's grey buffer.
inline uint32_t StepValue(const XImage_GraySRStep& step, int32_t column, int32_t row) {
  const auto* p = static_cast<const uint8_t*>(step.gray) + int64_t(row) * step.grayRowBytes;
  return step.depth == 2 ? uint32_t(p[2 * column]) | uint32_t(p[2 * column + 1]) << 8 : p[column];
}

// A block freed after the stream that uses it.
struct BlockHolder {
  SizedBlock block = nullptr;
  ~BlockHolder() { DisposeBlock(block); }
};

// A stream writing into memory; Text() ends the writing and answers it.
class MemoryWriter {
 public:
  MemoryWriter() { stream.AttachHandle(&holder.block, 4096); }
  std::string Text() {
    stream.Truncate();
    return std::string(static_cast<const char*>(holder.block), size_t(GetBlockSize(holder.block)));
  }

 private:
  BlockHolder holder;

 public:
  XFileReader stream;
};

// A stream reading the text from memory.
class MemoryReader {
 public:
  explicit MemoryReader(const std::string& text) {
    holder.block = NewBlock(int64_t(text.size()));
    std::memcpy(holder.block, text.data(), text.size());
    stream.AttachHandle(&holder.block, 4096);
    stream.StartRead(0, 0, -1);
  }
  std::string NextToken() {
    char token[XFileReader::kTokenLimit + 1];
    token[0] = 0;
    stream.ReadToken(token, 0);
    return token;
  }

 private:
  BlockHolder holder;

 public:
  XFileReader stream;
};

}  // namespace imagetest
