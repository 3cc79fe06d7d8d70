// Illustrator artwork as files, DOS EPS containers and clipboard texts reach
// the reader: the whole import, and the palette and gradient readers on the
// same bytes. Whatever the bytes, an import ends with layers that hold items,
// paths of at least two finite-or-not points each, markers without points,
// and kinds 0 to 7 only; the palette and gradient readers answer -1..1.
#include <cstdint>
#include <cstring>

#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "fuzz/support/FuzzSupport.h"
#include "output/AIReader.h"

namespace {

void CheckImport(const AIImportResult& result) {
  FUZZ_CHECK(result.numbers[0] == -1 && result.numbers[1] == -1);
  for (const AIImportLayer& layer : result.layers) {
    FUZZ_CHECK(!layer.items.empty());
    for (const AIImportItem& item : layer.items) {
      FUZZ_CHECK(item.kind >= kAIItemPath && item.kind <= kAIItemClosedPath);
      FUZZ_CHECK(item.style != nullptr);
      if (item.kind == kAIItemPath || item.kind == kAIItemClosedPath)
        FUZZ_CHECK(item.points.size() >= 2);
      else
        FUZZ_CHECK(item.points.empty());
    }
  }
}

// The palette and gradient readers on their own stream, as the swatch
// import hands it over.
void ReadLists(const uint8_t* data, size_t size, bool withList) {
  SizedBlock block = NewBlock(static_cast<int64_t>(size));
  if (block == nullptr) return;
  if (size > 0) std::memcpy(block, data, size);
  {
    XFileReader stream;
    stream.AttachHandle(&block, 4096);
    stream.StartRead(0, 0, -1);
    AIReader reader(&stream);
    CPtrArray<xGradient_or_xColor> list;
    for (int round = 0; round < 4; ++round) {
      const int32_t palette = reader.ReadAIPalette(withList ? &list : nullptr);
      FUZZ_CHECK(palette >= -1 && palette <= 1);
      const int32_t gradient = reader.ReadAIGradients(withList ? &list : nullptr);
      FUZZ_CHECK(gradient >= -1 && gradient <= 1);
      if (palette < 0 || gradient < 0) break;
    }
    for (int32_t i = 1; i <= list.GetCount(); ++i) FUZZ_CHECK(list.GetItem(i) != nullptr);
    list.DeleteAll();
    stream.AttachHandle(nullptr);
  }
  DisposeBlock(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AIImportResult result;
  ImportAIFromBytes(data, static_cast<int64_t>(size), &result);
  CheckImport(result);
  // A second import into the same result starts clean.
  ImportAIFromBytes(data, static_cast<int64_t>(size), &result);
  CheckImport(result);
  FreeAIImportResult(&result);
  FUZZ_CHECK(result.layers.empty() && result.colours == nullptr);
  ReadLists(data, size, (size & 1) == 0);
  return 0;
}
