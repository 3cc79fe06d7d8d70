// Fuzz target: the TIFF reader over any bytes, through a real file: the
// grey test at the test resolution, and, for files of a size the run can
// afford, the reader at the file's own resolution and at an element's
// default. Whatever reads must describe its buffers truthfully, the fast
// paths must give the general resampling's bytes, and what is read is
// written by the program's own writer and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/DataFile.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "fuzz/support/FuzzSupport.h"
#include "images/ImageCommon.h"
#include "images/ImageDataBuffers.h"
#include "images/TIFFBinding.h"
#include "images/TIFFReader.h"
#include "images/TIFFWriter.h"

namespace {

// Sizes the run affords: source pixels decoded and target pixels made.
constexpr double kMaxSourcePixels = double(1 << 22);
constexpr double kMaxTargetPixels = double(1 << 20);

CFileSystemObject FileAt(const std::string& path) {
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  return file;
}

// Whether reading the file at the resolution stays within the run's sizes.
bool Affordable(const CFileSystemObject& object, double resolution) {
  CDataFile file(&object);
  TIFF* tiff = OpenTIFFOnDataFile(&file);
  bool affordable = false;
  if (tiff != nullptr) {
    TIFFImageInfo info;
    info.targetResolution = resolution;
    if (CheckTIFFImage(tiff, &info) == 1) {
      const double target = double(info.targetBounds.bottom) * info.targetBounds.right;
      affordable = double(info.width) * info.height * info.samplesPerPixel <= kMaxSourcePixels &&
                   target <= kMaxTargetPixels;
    }
    ReleaseTIFF(tiff);
  }
  file.Close();
  return affordable;
}

// The buffers describe themselves truthfully.
void CheckData(const XImageCommon& image, const ImageDataBuffers& data) {
  const int64_t rows = image.pixelBounds.bottom, columns = image.pixelBounds.right;
  FUZZ_CHECK(rows >= 1 && columns >= 1 && rows <= kTIFFMaxTargetPixels && columns <= kTIFFMaxTargetPixels);
  FUZZ_CHECK(data.dataBuffer != nullptr);
  FUZZ_CHECK(data.dataPixelSize == 8 || data.dataPixelSize == 16);
  FUZZ_CHECK(data.dataColorSpace == kImageDataGray && data.dataPixelComponents == 1);
  FUZZ_CHECK(data.dataRowBytes % 8 == 0 && data.dataRowBytes >= columns * data.dataPixelSize / 8);
  FUZZ_CHECK(data.dataBufferLength == rows * data.dataRowBytes);
  FUZZ_CHECK(GetBlockSize(data.dataBuffer) >= data.dataBufferLength);
  if (data.dataAlphaBuffer != nullptr) {
    FUZZ_CHECK(data.dataAlphaPixelSize == 8 && data.dataAlphaRowBytes >= columns);
    FUZZ_CHECK(data.dataAlphaBufferLength == rows * data.dataAlphaRowBytes);
    FUZZ_CHECK(GetBlockSize(data.dataAlphaBuffer) >= data.dataAlphaBufferLength);
  }
}

// Writes what was read and reads it back at its own resolution: the same
// samples and transparency.
void RoundTrip(const XImageCommon& image, const ImageDataBuffers& data, const std::string& path) {
  TIFFWriterParams params;
  InitTIFFWriterParams(&params);
  params.width = image.pixelBounds.right;
  params.height = image.pixelBounds.bottom;
  params.bitsPerSample = data.dataPixelSize;
  params.resolution = image.Resolution;
  params.pixels = data.dataBuffer;
  params.rowBytes = data.dataRowBytes;
  if (data.dataAlphaBuffer != nullptr) {
    params.alpha = data.dataAlphaBuffer;
    params.alphaRowBytes = data.dataAlphaRowBytes;
  }
  SizedBlock written = WriteTIFFDataWithTexts(&params, "Spirelle", "fuzz", "2026:01:01 00:00:00");
  FUZZ_CHECK(written != nullptr);
  const bool saved = fuzzsupport::WriteWholeFile(path, written, size_t(GetBlockSize(written)));
  DisposeBlock(written);
  FUZZ_CHECK(saved);
  // A resolution the rationals cannot carry (0/1 is written) makes no
  // readable file; every other one comes back.
  if (!(image.Resolution >= 1e-3 && image.Resolution < 268435456.0)) return;
  XImageCommon again;
  ImageDataBuffers back;
  const CFileSystemObject file = FileAt(path);
  FUZZ_CHECK(ReadTIFFImage(&again, &back, &file, true) == 0);
  FUZZ_CHECK(again.pixelBounds.bottom == image.pixelBounds.bottom);
  FUZZ_CHECK(again.pixelBounds.right == image.pixelBounds.right);
  FUZZ_CHECK(back.dataPixelSize == data.dataPixelSize && back.dataRowBytes == data.dataRowBytes);
  FUZZ_CHECK(std::memcmp(back.dataBuffer, data.dataBuffer, size_t(data.dataBufferLength)) == 0);
  FUZZ_CHECK((back.dataAlphaBuffer != nullptr) == (data.dataAlphaBuffer != nullptr));
  if (data.dataAlphaBuffer != nullptr)
    FUZZ_CHECK(std::memcmp(back.dataAlphaBuffer, data.dataAlphaBuffer, size_t(data.dataAlphaBufferLength)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string output = fuzzsupport::ScratchDir() + "/written.tif";
  const std::string input = fuzzsupport::ScratchFile("input.tif", data, size);
  const CFileSystemObject file = FileAt(input);

  const bool readable = IsReadableTIFFFile(&file);
  for (double resolution : {-1.0, 150.0}) {
    if (!Affordable(file, resolution)) continue;
    XImageCommon image;
    ImageDataBuffers buffers;
    if (resolution > 0) image.Resolution = resolution;
    const int32_t result = ReadTIFFImage(&image, &buffers, &file, resolution <= 0);
    FUZZ_CHECK(result == 0 || result == -1);
    if (result != 0) {
      FUZZ_CHECK(buffers.dataBuffer == nullptr && buffers.dataAlphaBuffer == nullptr);
      FUZZ_CHECK(buffers.dataBufferLength == 0 && buffers.dataAlphaBufferLength == 0);
      continue;
    }
    // The test at 150 and a read at 150 agree.
    if (resolution == 150.0) FUZZ_CHECK(readable);
    CheckData(image, buffers);
    // The general area resampling gives the bytes the fast paths gave.
    XImageCommon general;
    ImageDataBuffers generalBuffers;
    if (resolution > 0) general.Resolution = resolution;
    FUZZ_CHECK(ReadTIFFImage(&general, &generalBuffers, &file, resolution <= 0, TIFFRowPath::kGeneral) == 0);
    FUZZ_CHECK(generalBuffers.dataBufferLength == buffers.dataBufferLength &&
               generalBuffers.dataAlphaBufferLength == buffers.dataAlphaBufferLength);
    FUZZ_CHECK(std::memcmp(generalBuffers.dataBuffer, buffers.dataBuffer, size_t(buffers.dataBufferLength)) == 0);
    if (buffers.dataAlphaBuffer != nullptr)
      FUZZ_CHECK(std::memcmp(generalBuffers.dataAlphaBuffer, buffers.dataAlphaBuffer,
                             size_t(buffers.dataAlphaBufferLength)) == 0);
    if (resolution <= 0) RoundTrip(image, buffers, output);
  }
  return 0;
}
