#include "images/TIFFReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/DataFile.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "images/ImageCommon.h"
#include "images/ImageDataBuffers.h"
#include "images/TIFFBinding.h"

namespace {

// Bytes past the end of a row that a reader of the row may touch.
constexpr int64_t kRowSlack = 3;

// The handle and the data file of one read, released together.
class OpenTIFF {
 public:
  explicit OpenTIFF(const CFileSystemObject* file) : itsFile(file) { itsTIFF = OpenTIFFOnDataFile(&itsFile); }
  ~OpenTIFF() {
    ReleaseTIFF(itsTIFF);
    try {
      itsFile.Close();
    } catch (...) {
    }
  }
  OpenTIFF(const OpenTIFF&) = delete;
  OpenTIFF& operator=(const OpenTIFF&) = delete;
  TIFF* Get() const { return itsTIFF; }

 private:
  CDataFile itsFile;
  TIFF* itsTIFF = nullptr;
};

// A block freed with the scope unless it was handed on.
class OwnedBlock {
 public:
  OwnedBlock() = default;
  ~OwnedBlock() { DisposeBlock(itsBlock); }
  OwnedBlock(const OwnedBlock&) = delete;
  OwnedBlock& operator=(const OwnedBlock&) = delete;
  void Reset(SizedBlock block) {
    DisposeBlock(itsBlock);
    itsBlock = block;
  }
  uint8_t* Bytes() const { return static_cast<uint8_t*>(itsBlock); }
  SizedBlock Release() {
    SizedBlock block = itsBlock;
    itsBlock = nullptr;
    return block;
  }

 private:
  SizedBlock itsBlock = nullptr;
};

// The sample of bits bits at bit position of the row, most significant bit
// first; 16-bit samples as libtiff gives them, in native order. Bytes
// beyond the row read as 0.
uint32_t SampleAt(const uint8_t* row, int64_t rowBytes, int64_t bit, int32_t bits) {
  const int64_t byte = bit >> 3;
  if (bits == 16) {
    if (byte + 2 > rowBytes) return 0;
    uint16_t value;
    std::memcpy(&value, row + byte, 2);
    return value;
  }
  uint32_t word = 0;
  for (int64_t i = 0; i < 3; ++i) word = (word << 8) | (byte + i < rowBytes ? row[byte + i] : 0u);
  const int32_t shift = 24 - int32_t(bit & 7) - bits;
  return (word >> shift) & ((1u << bits) - 1);
}

// Turns premultiplied grey samples of 8 or 16 bits back into plain ones:
// v x max / a, limited to max; a fully transparent pixel becomes white.
void UnpremultiplyRow(uint8_t* row, int64_t rowBytes, uint32_t width, int32_t bits, int32_t samplesPerPixel,
                      int32_t photometric) {
  const uint32_t max = bits == 16 ? 65535u : 255u;
  const uint32_t white = photometric == PHOTOMETRIC_MINISBLACK ? max : 0u;
  const int64_t bytesPerSample = bits / 8;
  for (uint32_t x = 0; x < width; ++x) {
    const int64_t at = int64_t(x) * samplesPerPixel * bytesPerSample;
    if (at + 2 * bytesPerSample > rowBytes) return;
    uint32_t v, a;
    if (bits == 16) {
      uint16_t v16, a16;
      std::memcpy(&v16, row + at, 2);
      std::memcpy(&a16, row + at + 2, 2);
      v = v16;
      a = a16;
    } else {
      v = row[at];
      a = row[at + 1];
    }
    const uint32_t plain = a == 0 ? white : uint32_t(std::min<uint64_t>(uint64_t(v) * max / a, max));
    if (bits == 16) {
      const auto p16 = uint16_t(plain);
      std::memcpy(row + at, &p16, 2);
    } else {
      row[at] = uint8_t(plain);
    }
  }
}

}  // namespace

int32_t CheckTIFFImage(TIFF* tiff, TIFFImageInfo* info) {
  if (tiff == nullptr || info == nullptr) return 0;

  uint16_t photometric = 0;
  if (TIFFGetFieldDefaulted(tiff, TIFFTAG_PHOTOMETRIC, &photometric) != 1) return 0;
  if (photometric != PHOTOMETRIC_MINISWHITE && photometric != PHOTOMETRIC_MINISBLACK) return 0;
  info->photometric = photometric;

  uint16_t unit = RESUNIT_INCH;
  if (TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit) != 1) unit = RESUNIT_INCH;
  float xResolution = 72, yResolution = 0;
  if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xResolution) != 1) xResolution = 72;
  if (TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &yResolution) != 1) yResolution = 0;
  if ((unit == RESUNIT_INCH || unit == RESUNIT_CENTIMETER) && xResolution != yResolution && yResolution != 0)
    return 0;  // pixels that are not square
  if (unit == RESUNIT_CENTIMETER)
    info->fileResolution = double(xResolution) * 2.54;
  else if (unit == RESUNIT_INCH)
    info->fileResolution = xResolution;
  else
    info->fileResolution = 72;

  uint16_t samplesPerPixel = 1;
  if (TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel) != 1) return 0;
  if (samplesPerPixel > 24) return 0;
  info->samplesPerPixel = samplesPerPixel;

  uint16_t extraCount = 0;
  const uint16_t* extraTypes = nullptr;
  if (TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes) == 1 && extraCount > 0) {
    if (extraCount > 1 || extraTypes == nullptr) return 0;
    if (extraTypes[0] != EXTRASAMPLE_ASSOCALPHA && extraTypes[0] != EXTRASAMPLE_UNASSALPHA) return 0;
    info->extraSamples = 1;
    info->extraSampleTypes = extraTypes;
  } else {
    info->extraSamples = 0;
    info->extraSampleTypes = nullptr;
  }

  uint16_t planar = PLANARCONFIG_CONTIG;
  if (TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar) != 1 || planar != PLANARCONFIG_CONTIG) return 0;

  // Unsigned integer samples of 1 to 16 bits only: no bits at all would
  // divide by zero, and wider or floating-point samples are not grey levels
  // the accumulation understands.
  uint16_t bitsPerSample = 1, sampleFormat = SAMPLEFORMAT_UINT;
  if (TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample) != 1) return 0;
  if (bitsPerSample < 1 || bitsPerSample > 16) return 0;
  if (TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat) != 1 || sampleFormat != SAMPLEFORMAT_UINT)
    return 0;
  info->bitsPerSample = bitsPerSample;

  uint32_t width = 0, height = 0;
  if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1)
    return 0;
  info->width = width;
  info->height = height;

  if (!(info->targetResolution > 0)) info->targetResolution = info->fileResolution > 0 ? info->fileResolution : 1.0;
  const double scale = info->fileResolution / info->targetResolution;
  const double rows = double(height) / scale, columns = double(width) / scale;
  // Out of range (and not a number) rejects before rounding.
  if (!(rows <= kTIFFMaxTargetPixels + 0.5) || !(columns <= kTIFFMaxTargetPixels + 0.5)) return 0;
  const int32_t targetRows = RoundToInt(rows), targetColumns = RoundToInt(columns);
  info->targetBounds = IntRect{0, 0, targetRows, targetColumns};
  info->xStep = targetColumns > 0 ? double(width) / targetColumns : 0;
  info->yStep = targetRows > 0 ? double(height) / targetRows : 0;
  if (targetRows > kTIFFMaxTargetPixels || targetColumns > kTIFFMaxTargetPixels) return 0;
  return targetRows >= 1 && targetColumns >= 1 ? 1 : 0;
}

bool IsReadableTIFFFile(const CFileSystemObject* file) {
  if (file == nullptr) return false;
  OpenTIFF tiff(file);
  if (tiff.Get() == nullptr) return false;
  TIFFImageInfo info;
  info.targetResolution = kTIFFTestResolution;
  return CheckTIFFImage(tiff.Get(), &info) == 1;
}

void AccumulateTIFFRow(uint16_t* accumulator, const uint8_t* row, int64_t rowBytes, int32_t count,
                       int64_t sourceWidth, int32_t component, int32_t photometric, double weight, double xStep,
                       double yStep, int32_t bitsPerSample, int32_t samplesPerPixel) {
  if (accumulator == nullptr || row == nullptr || bitsPerSample < 1 || bitsPerSample > 16 || component < 1) return;
  if (!(xStep > 0) || !(yStep > 0)) return;
  const uint32_t max = (1u << bitsPerSample) - 1;
  const bool invert = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_RGB;
  const int64_t pixelBits = int64_t(bitsPerSample) * samplesPerPixel;
  const int64_t firstBit = int64_t(bitsPerSample) * (component - 1);
  const double area = xStep * yStep;
  for (int32_t j = 0; j < count; ++j) {
    const double x0 = j * xStep, x1 = x0 + xStep;
    const double fx0 = std::floor(x0), fx1 = std::floor(x1);
    double sum = 0;
    for (auto x = int64_t(fx0); double(x) < x1 && x < sourceWidth; ++x) {
      uint32_t k = SampleAt(row, rowBytes, firstBit + x * pixelBits, bitsPerSample);
      if (invert) k = max - k;
      if (k == 0) continue;
      double cover;
      if (fx0 == fx1)
        cover = x1 - x0;
      else if (double(x) == fx0)
        cover = 1 - (x0 - fx0);
      else if (double(x) == fx1)
        cover = x1 - double(x);
      else
        cover = 1;
      sum += cover * k;
    }
    if (sum == 0) continue;
    if (bitsPerSample != 16) sum = sum * 65535 / max;
    const double add = std::trunc(sum * weight / area);
    const double total = accumulator[j] + std::max(add, 0.0);
    accumulator[j] = uint16_t(std::min(total, 65535.0));
  }
}

void StoreAccumulatedRow(const uint16_t* accumulator, uint8_t* destination, int32_t count, int32_t outStep,
                         int32_t outBits, int32_t component) {
  if (accumulator == nullptr || destination == nullptr || outBits < 1 || outBits > 16) return;
  if (outBits == 16 && outStep == 16 && component == 1) {
    for (int32_t j = 0; j < count; ++j) {
      destination[2 * j] = uint8_t(accumulator[j]);
      destination[2 * j + 1] = uint8_t(accumulator[j] >> 8);
    }
    return;
  }
  const uint32_t outMax = (1u << outBits) - 1;
  for (int32_t j = 0; j < count; ++j) {
    const int32_t scaled = RoundToInt(double(accumulator[j]) * outMax / 65535.0);
    const uint32_t value = uint32_t(std::clamp<int32_t>(scaled, 0, int32_t(outMax)));
    const int64_t bit = int64_t(outBits) * (component - 1) + int64_t(j) * outStep;
    // Little-endian: the value's low bits go into the low bits of the byte.
    uint32_t shifted = value << (bit & 7);
    for (int64_t byte = bit >> 3; shifted != 0; ++byte, shifted >>= 8) destination[byte] |= uint8_t(shifted);
  }
}

int32_t ReadTIFFImage(XImageCommon* image, ImageDataBuffers* data, const CFileSystemObject* file,
                      bool takeFileResolution) {
  if (image == nullptr || data == nullptr || file == nullptr) return -1;
  OpenTIFF tiff(file);
  if (tiff.Get() == nullptr) return -1;
  TIFFImageInfo info;
  info.targetResolution = takeFileResolution ? -1 : image->Resolution;
  if (CheckTIFFImage(tiff.Get(), &info) != 1) return -1;

  data->FreeFileBuffers();
  image->FreePixels();
  image->ResetImageData();
  data->ResetDataFields();

  const int32_t columns = info.targetBounds.right, rows = info.targetBounds.bottom;
  const int32_t pixelSize = info.bitsPerSample == 16 ? 16 : 8;
  const int64_t rowBytes = ((int64_t(pixelSize) * columns + 7) / 8 + 7) / 8 * 8;
  const bool withAlpha = info.samplesPerPixel >= 2;
  const int64_t alphaRowBytes = (int64_t(columns) + 7) / 8 * 8;
  const int64_t length = rowBytes * rows, alphaLength = alphaRowBytes * rows;
  if (length > INT32_MAX || alphaLength > INT32_MAX) return -1;

  // The scanline must hold every sample the accumulation reads.
  const int64_t scanlineBytes = int64_t(TIFFScanlineSize64(tiff.Get()));
  const int64_t neededBits = int64_t(info.width) * info.samplesPerPixel * info.bitsPerSample;
  if (scanlineBytes <= 0 || scanlineBytes > kTIFFMaxSingleAllocation || scanlineBytes * 8 < neededBits) return -1;

  OwnedBlock pixels, alpha, scanline;
  pixels.Reset(NewClearedBlock(length, kRowSlack));
  if (pixels.Bytes() == nullptr) return -1;
  if (withAlpha) {
    alpha.Reset(NewClearedBlock(alphaLength, kRowSlack));
    if (alpha.Bytes() == nullptr) return -1;
  }
  scanline.Reset(NewClearedBlock(scanlineBytes, kRowSlack));
  if (scanline.Bytes() == nullptr) return -1;
  std::vector<uint16_t> greyRow(static_cast<size_t>(columns));
  std::vector<uint16_t> alphaRow(withAlpha ? static_cast<size_t>(columns) : 0);

  const bool associated = info.extraSamples == 1 && info.extraSampleTypes != nullptr &&
                          info.extraSampleTypes[0] == EXTRASAMPLE_ASSOCALPHA &&
                          (info.bitsPerSample == 8 || info.bitsPerSample == 16) && info.samplesPerPixel >= 2;
  int64_t lastRow = -1;
  for (int32_t i = 0; i < rows; ++i) {
    std::fill(greyRow.begin(), greyRow.end(), 0);
    std::fill(alphaRow.begin(), alphaRow.end(), 0);
    const double y0 = i * info.yStep, y1 = y0 + info.yStep;
    const double fy0 = std::floor(y0), fy1 = std::floor(y1);
    for (auto r = int64_t(fy0); double(r) < y1 && r < int64_t(info.height); ++r) {
      double weight;
      if (fy0 == fy1)
        weight = y1 - y0;
      else if (double(r) == fy0)
        weight = 1 - (y0 - fy0);
      else if (double(r) == fy1)
        weight = y1 - double(r);
      else
        weight = 1;
      if (r != lastRow) {
        if (TIFFReadScanline(tiff.Get(), scanline.Bytes(), uint32_t(r), 0) < 0) return -1;
        lastRow = r;
        if (associated)
          UnpremultiplyRow(scanline.Bytes(), scanlineBytes, info.width, info.bitsPerSample, info.samplesPerPixel,
                           info.photometric);
      }
      AccumulateTIFFRow(greyRow.data(), scanline.Bytes(), scanlineBytes, columns, info.width, 1, info.photometric,
                        weight, info.xStep, info.yStep, info.bitsPerSample, info.samplesPerPixel);
      // Alpha read as min-is-black accumulates transparency.
      if (withAlpha)
        AccumulateTIFFRow(alphaRow.data(), scanline.Bytes(), scanlineBytes, columns, info.width, 2,
                          PHOTOMETRIC_MINISBLACK, weight, info.xStep, info.yStep, info.bitsPerSample,
                          info.samplesPerPixel);
    }
    StoreAccumulatedRow(greyRow.data(), pixels.Bytes() + int64_t(i) * rowBytes, columns, pixelSize, pixelSize, 1);
    if (withAlpha)
      StoreAccumulatedRow(alphaRow.data(), alpha.Bytes() + int64_t(i) * alphaRowBytes, columns, 8, 8, 1);
  }

  image->OriginalResolution = info.fileResolution;
  image->Resolution = info.targetResolution;
  image->sourceResolution = info.targetResolution;
  image->pixelBounds = info.targetBounds;
  data->dataPixelComponents = 1;
  data->dataColorSpace = kImageDataGray;
  data->dataPixelSize = pixelSize;
  data->dataRowBytes = int32_t(rowBytes);
  data->dataBufferLength = int32_t(length);
  data->dataBuffer = pixels.Release();
  if (withAlpha) {
    data->dataAlphaPixelSize = 8;
    data->dataAlphaRowBytes = int32_t(alphaRowBytes);
    data->dataAlphaBufferLength = int32_t(alphaLength);
    data->dataAlphaBuffer = alpha.Release();
  }
  return 0;
}
