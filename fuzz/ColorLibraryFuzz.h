// The body shared by the colour-library fuzz targets: the input as a file's
// bytes in memory, run through the format's probe check and its reader, once
// with a paint list and once with none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "colour/ColorLibraries.h"
#include "colour/Paint.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "fuzz/support/FuzzSupport.h"

namespace colour_fuzz {

inline int RunColorLibrary(const uint8_t* data, size_t size, bool (*check)(XFileReader*),
                           int32_t (*read)(XFileReader*, PaintList*)) {
  SizedBlock block = NewBlock(static_cast<int64_t>(size));
  if (block == nullptr) return 0;
  if (size > 0) std::memcpy(block, data, size);
  {
    XFileReader reader;
    reader.AttachHandle(&block);
    reader.StartRead(0, 0, -1);
    check(&reader);

    CPtrArray<xGradient_or_xColor> paints(10, true);
    reader.StartRead(0, 0, -1);
    const int32_t result = read(&reader, &paints);
    FUZZ_CHECK(result >= -1 && result <= 1);
    paints.DeleteAll();

    reader.StartRead(0, 0, -1);
    const int32_t probe = read(&reader, nullptr);
    FUZZ_CHECK(probe >= -1 && probe <= 1);
  }
  DisposeBlock(block);
  return 0;
}

}  // namespace colour_fuzz
