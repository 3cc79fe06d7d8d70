// Fuzz target: the placed-page structure reader over any bytes (trailer,
// cross-reference sections and /Prev chains, objects, dictionaries, the page
// tree), read from memory and from a real file alike; and, for a page of an
// affordable size, the whole placement of the file as an image (the page
// renderer and the decoding of its bitmap).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/FileReader.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "fuzz/support/FuzzSupport.h"
#include "images/PlacedImage.h"
#include "images/PlacedPDF.h"

namespace {

bool Same(const PDFPageInfo& a, const PDFPageInfo& b) {
  return std::memcmp(a.mediaBox, b.mediaBox, sizeof a.mediaBox) == 0 &&
         std::memcmp(a.cropBox, b.cropBox, sizeof a.cropBox) == 0 &&
         std::memcmp(a.artBox, b.artBox, sizeof a.artBox) == 0 && a.rotate == b.rotate;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  SizedBlock block = NewBlock(int64_t(size));
  if (block == nullptr) return 0;
  std::memcpy(block, data, size);
  PDFPageInfo fromMemory;
  int32_t memoryResult;
  {
    XFileReader reader;
    reader.AttachHandle(&block);
    memoryResult = ReadPDFFileInfo(&reader, &fromMemory);
  }
  DisposeBlock(block);
  FUZZ_CHECK(memoryResult == 1 || memoryResult == 0 || memoryResult == -1 || memoryResult == -2 ||
             memoryResult == -4);
  if (memoryResult == 1) FUZZ_CHECK(fromMemory.rotate >= 0 && fromMemory.rotate <= 360);

  const std::string path = fuzzsupport::ScratchFile("placed.pdf", data, size);
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  PDFPageInfo fromFile;
  const bool accepted = ReadPDFInfoFromFile(&file, &fromFile);
  FUZZ_CHECK(accepted == (memoryResult == 1));
  if (!accepted) return 0;
  FUZZ_CHECK(Same(fromMemory, fromFile));

  // Placing renders at 9 dpi: a page of up to 4000 points a side.
  const double* m = fromFile.mediaBox;
  if (!(m[2] - m[0] < 4000 && m[3] - m[1] < 4000 && m[0] > -1e6 && m[1] > -1e6)) return 0;
  XImage image;
  image.Resolution = 9;
  const int32_t result = image.SetFileReference(&file, false);
  FUZZ_CHECK(result == 0 || result == -1);
  if (result == 0 && image.HasPixels()) {
    FUZZ_CHECK(image.GetColumns() >= 1 && image.GetRows() >= 1);
    FUZZ_CHECK(image.pixelLength == image.GetColumns() * image.GetRows());
  }
  if (result != 0) FUZZ_CHECK(image.Data().dataBuffer == nullptr);
  return 0;
}
