// Fuzz target: a placed image's stored data as a document hands it over
// (SetDataBuffers with any layout, lengths, bounds and colour space), decoded
// into pixels; then handed on (GetDataBuffers) and taken again, which must
// give the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "foundation/MemBlock.h"
#include "fuzz/support/FuzzSupport.h"
#include "images/ImageTransferRecord.h"
#include "images/PlacedImage.h"

namespace {

SizedBlock BlockOf(std::string_view bytes) {
  if (bytes.empty()) return nullptr;
  SizedBlock block = NewBlock(int64_t(bytes.size()));
  if (block != nullptr) std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput in(data, size);
  ImageTransferRecord record;
  InitImageTransferRecord(&record);
  // Small sides keep the work bounded; a flag lets huge ones through.
  const bool huge = in.Byte() == 0xFF;
  const int32_t rows = huge ? in.I32() : in.Byte() % 64;
  const int32_t columns = huge ? in.I32() : in.Byte() % 64;
  record.bounds = IntRect{huge ? in.I32() : 0, huge ? in.I32() : 0, rows, columns};
  record.rowBytes = in.Flag() ? in.I32() : int32_t(in.Byte());
  record.pixelSize = in.Byte() % 40;
  record.pixelComponents = in.Byte() % 5;
  record.colorSpace = int32_t(in.Byte() % 5) - 1;
  record.alphaRowBytes = in.Flag() ? in.I32() : int32_t(in.Byte());
  record.alphaPixelSize = in.Byte() % 20;
  record.resolution = in.Double();
  const std::string_view alpha = in.Bytes(in.Byte() * 16u);
  const std::string_view pixels = in.Rest();
  record.data = BlockOf(pixels);
  // The stated length may differ from the block's.
  record.dataLength = int64_t(pixels.size()) - (size % 3 == 0 ? 1 : 0);
  record.alpha = BlockOf(alpha);
  record.alphaLength = int64_t(alpha.size());

  XImage image;
  const int32_t result = image.SetDataBuffers(&record);
  (void)result;
  if (!image.HasPixels()) return 0;
  FUZZ_CHECK(image.ArePixelsReadable());
  FUZZ_CHECK(image.transparency == nullptr || image.IsTransparencyReadable());

  ImageTransferRecord out;
  InitImageTransferRecord(&out);
  FUZZ_CHECK(image.GetDataBuffers(&out) == 0);
  XImage again;
  again.SetDataBuffers(&out);
  FUZZ_CHECK(again.HasPixels() && again.pixelLength == image.pixelLength);
  FUZZ_CHECK(std::memcmp(again.pixels, image.pixels, size_t(image.pixelLength)) == 0);
  return 0;
}
