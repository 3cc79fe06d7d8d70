// Fuzz target: the image decoders over any bytes, as placed images and saved
// thumbnails reach them: loading from memory under every type code, the
// thumbnail reader on a real file (deflated with its length trailer, and
// plain). Whatever decodes has a bounded size and survives being encoded as
// PNG and read back unchanged in size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/ImageFile.h"
#include "host/ImageSamples.h"
#include "host/PngImage.h"
#include "platform/ImageFiles.h"
#include "platform/ThumbnailImage.h"

namespace {

constexpr uint32_t kTypeCodes[] = {kImageTypeJPEG, kImageTypePNG, kImageTypeTIFF, kImageTypeJP2, 0x3F3F3F3F};

void CheckPicture(const host::Image& image) {
  if (!image) return;
  const int64_t w = image.GetWidth(), h = image.GetHeight();
  FUZZ_CHECK(w >= 1 && h >= 1 && w <= host::kMaxImageSide && h <= host::kMaxImageSide);
  FUZZ_CHECK(w * h <= host::kMaxImagePixels);
  // Small pictures go round once through the encoder.
  if (w * h > 4096) return;
  SizedBlock png = EncodeCGImageToData(image, kImageFileTypePNG, 0);
  FUZZ_CHECK(png != nullptr);
  const host::Image back = CreateCGImageFromData(png, kImageTypePNG, 0);
  DisposeBlock(png);
  FUZZ_CHECK(back && back.GetWidth() == w && back.GetHeight() == h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  SizedBlock block = NewBlock(int64_t(size));
  if (block == nullptr) return 0;
  std::memcpy(block, data, size);
  for (uint32_t code : kTypeCodes) CheckPicture(CreateCGImageFromData(block, code, 0));
  // A length inside the block is honoured.
  if (size > 1) CheckPicture(CreateCGImageFromData(block, 0x3F3F3F3F, int64_t(size - 1)));
  // The samples a placed image reads: grey of the file's depth, separate
  // transparency, within the same limits.
  for (host::ImageFileKind kind : {host::ImageFileKind::kUnknown, host::ImageFileKind::kPNG,
                                   host::ImageFileKind::kJPEG}) {
    host::DecodedSamples samples;
    if (!host::DecodeImageSamples(data, size, kind, &samples)) continue;
    const int64_t w = samples.width, h = samples.height;
    FUZZ_CHECK(w >= 1 && h >= 1 && w <= host::kMaxImageSide && h <= host::kMaxImageSide);
    FUZZ_CHECK(w * h <= host::kMaxImagePixels && samples.gray.size() == size_t(w * h));
    FUZZ_CHECK(samples.alpha.empty() || samples.alpha.size() == size_t(w * h));
    FUZZ_CHECK(samples.bits == 8 || samples.bits == 16);
    if (samples.bits == 8) {
      for (uint16_t v : samples.gray) FUZZ_CHECK(v <= 255);
    }
  }
  DisposeBlock(block);

  const std::string path = fuzzsupport::ScratchFile("thumbnail", data, size);
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  for (int32_t mode : {1, 0}) {
    XThumbnailCGImage holder;
    if (holder.ReadFromFile(&file, 0x3F3F3F3F, mode)) {
      FUZZ_CHECK(holder.HasImage() && holder.IsStale() == 0);
      CheckPicture(holder.CopyImage(nullptr));
    } else {
      FUZZ_CHECK(!holder.HasImage());
    }
  }
  return 0;
}
