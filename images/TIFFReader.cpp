#include "images/TIFFReader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>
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

// The accumulation's arithmetic, shared by the general path and the tables
// of the fast ones so that both give the same values.
//
// A covered sum of samples of bits bits scaled to the accumulator's range.
inline double ScaleToAccumulator(double sum, uint32_t max, int32_t bits) {
  return bits != 16 ? sum * 65535 / max : sum;
}
// An accumulated value m as an output sample of outMax (2^outBits - 1).
inline uint32_t StoredValue(uint32_t m, uint32_t outMax) {
  const int32_t scaled = RoundToInt(double(m) * outMax / 65535.0);
  return uint32_t(std::clamp<int32_t>(scaled, 0, int32_t(outMax)));
}
// The same for 8-bit output in integers: m x 255 / 65535 is m / 257, whose
// fraction is a multiple of 1/257 and never one half, so rounding it is
// (m + 128) / 257.
inline uint8_t StoredByte(uint32_t m) {
  return uint8_t((m + 128) / 257);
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

// The data buffers a read makes: 8- or 16-bit grey rows rounded up to 8
// bytes, and 8-bit transparency rows when the file has an extra sample.
struct DataLayout {
  int32_t pixelSize = 8;
  int64_t rowBytes = 0;
  bool withAlpha = false;
  int64_t alphaRowBytes = 0;
};

DataLayout LayoutFor(const TIFFImageInfo& info) {
  DataLayout layout;
  const int64_t columns = info.targetBounds.right;
  layout.pixelSize = info.bitsPerSample == 16 ? 16 : 8;
  layout.rowBytes = ((layout.pixelSize * columns + 7) / 8 + 7) / 8 * 8;
  layout.withAlpha = info.samplesPerPixel >= 2;
  layout.alphaRowBytes = layout.withAlpha ? (columns + 7) / 8 * 8 : 0;
  return layout;
}

// Where the source rows are held while they are accumulated: a scanline of
// a striped file, or a band of one row of tiles (as many rows as a tile
// holds, the image's height at most) of a tiled one. rowBytes is the
// length of one source row there; holderBytes the whole holder; 0 when
// libtiff cannot size it.
struct RowHolder {
  int64_t rowBytes = 0;
  int64_t holderBytes = 0;
  int64_t tileBytes = 0;
  int64_t tileRowBytes = 0;
  uint32_t tilesAcross = 0;
  uint32_t bandRows = 0;
};

RowHolder RowHolderFor(TIFF* tiff, const TIFFImageInfo& info) {
  RowHolder holder;
  if (!info.tiled) {
    holder.rowBytes = holder.holderBytes = int64_t(TIFFScanlineSize64(tiff));
    return holder;
  }
  holder.tileBytes = int64_t(TIFFTileSize64(tiff));
  holder.tileRowBytes = int64_t(TIFFTileRowSize64(tiff));
  if (holder.tileBytes <= 0 || holder.tileBytes > kTIFFMaxSingleAllocation || holder.tileRowBytes <= 0) return {};
  holder.tilesAcross = uint32_t((uint64_t(info.width) + info.tileWidth - 1) / info.tileWidth);
  holder.bandRows = std::min(info.tileLength, info.height);
  holder.rowBytes = holder.tileRowBytes * holder.tilesAcross;
  holder.holderBytes = holder.rowBytes * holder.bandRows;
  if (holder.holderBytes > kTIFFMaxSingleAllocation) holder.holderBytes = kTIFFMaxSingleAllocation + 1;
  return holder;
}

// Whether every strip (or tile) has bytes of its own in the file: none
// empty, none sharing a byte with another. A file whose strips all point at
// one compressed block would otherwise make the reader decompress that
// block once per strip, far more work than its bytes can justify. Each
// strip needs a byte, so there are no more of them than the file has bytes
// (checked before libtiff is asked for them one by one).
bool StrilesStandApart(TIFF* tiff, bool tiled) {
  const uint64_t count = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  const toff_t fileBytes = TIFFGetSizeProc(tiff)(TIFFClientdata(tiff));
  if (count == 0 || fileBytes == static_cast<toff_t>(-1) || count > fileBytes) return false;
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  ranges.reserve(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i) {
    int error = 0;
    const uint64_t offset = TIFFGetStrileOffsetWithErr(tiff, uint32_t(i), &error);
    if (error != 0) return false;
    const uint64_t bytes = TIFFGetStrileByteCountWithErr(tiff, uint32_t(i), &error);
    uint64_t end = 0;
    if (error != 0 || bytes == 0 || __builtin_add_overflow(offset, bytes, &end)) return false;
    ranges.emplace_back(offset, end);
  }
  std::sort(ranges.begin(), ranges.end());
  for (size_t i = 1; i < ranges.size(); ++i)
    if (ranges[i].first < ranges[i - 1].second) return false;
  return true;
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
  if (targetRows < 1 || targetColumns < 1) return 0;

  // What the read costs stays within the reader's limits.
  if (uint64_t(width) * height > kTIFFMaxSourcePixels) return 0;
  if (int64_t(targetColumns) > int64_t(width) * kTIFFMaxEnlargement ||
      int64_t(targetRows) > int64_t(height) * kTIFFMaxEnlargement)
    return 0;
  const DataLayout layout = LayoutFor(*info);
  if (layout.rowBytes * targetRows > kTIFFMaxDataBytes || layout.alphaRowBytes * targetRows > kTIFFMaxDataBytes)
    return 0;

  info->tiled = TIFFIsTiled(tiff) != 0;
  info->tileWidth = info->tileLength = 0;
  if (info->tiled && (TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &info->tileWidth) != 1 ||
                      TIFFGetField(tiff, TIFFTAG_TILELENGTH, &info->tileLength) != 1 || info->tileWidth == 0 ||
                      info->tileLength == 0))
    return 0;
  // Rows of tiles side by side make a scanline only when a tile's row ends
  // on a byte (as it does for the tile widths TIFF allows, multiples of 16).
  if (info->tiled && uint64_t(info->tileWidth) * samplesPerPixel * bitsPerSample % 8 != 0) return 0;
  const RowHolder holder = RowHolderFor(tiff, *info);
  if (holder.holderBytes <= 0 || holder.holderBytes > kTIFFMaxSingleAllocation) return 0;
  if (holder.rowBytes * 8 < int64_t(width) * samplesPerPixel * bitsPerSample) return 0;
  return StrilesStandApart(tiff, info->tiled) ? 1 : 0;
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
    sum = ScaleToAccumulator(sum, max, bitsPerSample);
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
    const uint32_t value = StoredValue(accumulator[j], outMax);
    const int64_t bit = int64_t(outBits) * (component - 1) + int64_t(j) * outStep;
    // Little-endian: the value's low bits go into the low bits of the byte.
    uint32_t shifted = value << (bit & 7);
    for (int64_t byte = bit >> 3; shifted != 0; ++byte, shifted >>= 8) destination[byte] |= uint8_t(shifted);
  }
}

namespace {

// The source rows of one read, handed out in increasing order (a row asked
// for again is the one handed out last). Strips are read through libtiff's
// scanlines; tiles a band (one row of tiles) at a time into the holder,
// their rows side by side, so that a row of the band is a scanline
// (longer, for tiles that reach past the image's right edge). Premultiplied
// grey is made plain as the rows come in.
class SourceRows {
 public:
  SourceRows(TIFF* tiff, const TIFFImageInfo& info, const RowHolder& holder, bool associated)
      : itsTIFF(tiff), itsInfo(info), itsHolder(holder), itsAssociated(associated) {}

  // False when memory runs out.
  bool Allocate() {
    itsRows.Reset(NewClearedBlock(itsHolder.holderBytes, kRowSlack));
    if (itsRows.Bytes() == nullptr) return false;
    if (itsInfo.tiled) {
      itsTile.Reset(NewClearedBlock(itsHolder.tileBytes, kRowSlack));
      if (itsTile.Bytes() == nullptr) return false;
    }
    return true;
  }

  int64_t RowBytes() const { return itsHolder.rowBytes; }

  // Whether a row can be read straight into a row of rowBytes bytes (a
  // scanline that fits, with no premultiplied alpha to undo).
  bool ReadsInto(int64_t rowBytes) const {
    return !itsInfo.tiled && !itsAssociated && itsHolder.rowBytes <= rowBytes;
  }
  // Reads row r straight into out (ReadsInto that row's size): false when
  // libtiff fails.
  bool ReadInto(uint32_t r, uint8_t* out) {
    itsLastRow = -1;
    itsLast = nullptr;
    return TIFFReadScanline(itsTIFF, out, r, 0) >= 0;
  }

  // Row r, valid until the next call; null when libtiff fails.
  const uint8_t* Row(uint32_t r) {
    if (int64_t(r) == itsLastRow) return itsLast;
    itsLast = nullptr;
    itsLastRow = r;
    if (!itsInfo.tiled) {
      if (TIFFReadScanline(itsTIFF, itsRows.Bytes(), r, 0) < 0) return nullptr;
      if (itsAssociated) Unpremultiply(itsRows.Bytes());
      itsLast = itsRows.Bytes();
      return itsLast;
    }
    const uint32_t band = r / itsInfo.tileLength;
    if (int64_t(band) != itsBand) {
      itsBand = -1;
      if (!LoadBand(band)) return nullptr;
      itsBand = band;
    }
    itsLast = itsRows.Bytes() + int64_t(r - band * itsInfo.tileLength) * itsHolder.rowBytes;
    return itsLast;
  }

 private:
  bool LoadBand(uint32_t band) {
    const uint32_t top = band * itsInfo.tileLength;
    const uint32_t rows = std::min(itsInfo.tileLength, itsInfo.height - top);
    for (uint32_t across = 0; across < itsHolder.tilesAcross; ++across) {
      const uint32_t tile = TIFFComputeTile(itsTIFF, across * itsInfo.tileWidth, top, 0, 0);
      const tmsize_t got = TIFFReadEncodedTile(itsTIFF, tile, itsTile.Bytes(), tmsize_t(itsHolder.tileBytes));
      if (got < 0 || int64_t(got) < int64_t(rows) * itsHolder.tileRowBytes) return false;
      for (uint32_t y = 0; y < rows; ++y)
        std::memcpy(itsRows.Bytes() + int64_t(y) * itsHolder.rowBytes + int64_t(across) * itsHolder.tileRowBytes,
                    itsTile.Bytes() + int64_t(y) * itsHolder.tileRowBytes, size_t(itsHolder.tileRowBytes));
    }
    if (itsAssociated)
      for (uint32_t y = 0; y < rows; ++y) Unpremultiply(itsRows.Bytes() + int64_t(y) * itsHolder.rowBytes);
    return true;
  }

  void Unpremultiply(uint8_t* row) const {
    UnpremultiplyRow(row, itsHolder.rowBytes, itsInfo.width, itsInfo.bitsPerSample, itsInfo.samplesPerPixel,
                     itsInfo.photometric);
  }

  TIFF* itsTIFF;
  const TIFFImageInfo& itsInfo;
  const RowHolder& itsHolder;
  bool itsAssociated;
  OwnedBlock itsRows, itsTile;
  int64_t itsLastRow = -1;
  int64_t itsBand = -1;
  const uint8_t* itsLast = nullptr;
};

// x / d for x below 2^32 by one multiplication: with M = ceil(2^64 / d),
// the high 64 bits of x * M are x / d rounded down (the error of M stays
// below d, and x times it below 2^64).
class Divider {
 public:
  explicit Divider(uint32_t d) : itsOne(d <= 1), itsMagic(d <= 1 ? 0 : ~uint64_t(0) / d + 1) {}
  uint32_t operator()(uint32_t x) const {
    if (itsOne) return x;
    const uint64_t high = itsMagic >> 32, low = itsMagic & 0xFFFFFFFFu;
    return uint32_t((uint64_t(x) * high + ((uint64_t(x) * low) >> 32)) >> 32);
  }

 private:
  bool itsOne;
  uint64_t itsMagic;
};

// One component of every source pixel of a row, as raw samples.
class ComponentReader {
 public:
  ComponentReader(const TIFFImageInfo& info, int32_t component)
      : itsBits(info.bitsPerSample),
        itsPixelBits(int64_t(info.bitsPerSample) * info.samplesPerPixel),
        itsFirstBit(int64_t(info.bitsPerSample) * (component - 1)),
        itsSamples(info.samplesPerPixel),
        itsFirst(component - 1) {}

  // The raw sample of pixel x.
  uint32_t operator()(const uint8_t* row, int64_t rowBytes, int64_t x) const {
    if (itsBits == 8) return row[x * itsSamples + itsFirst];
    if (itsBits == 16) {
      uint16_t value;
      std::memcpy(&value, row + 2 * (x * itsSamples + itsFirst), 2);
      return value;
    }
    if (itsBits == 1 && itsSamples == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    return SampleAt(row, rowBytes, itsFirstBit + x * itsPixelBits, itsBits);
  }

  // The raw samples of pixels 0 to width - 1 into out.
  void Extract(const uint8_t* row, int64_t rowBytes, uint32_t width, uint16_t* out) const {
    if (itsBits == 16 && itsSamples == 1) {
      std::memcpy(out, row, size_t(width) * 2);  // native order, as libtiff gives it
    } else if (itsBits == 8) {
      const uint8_t* p = row + itsFirst;
      for (uint32_t x = 0; x < width; ++x, p += itsSamples) out[x] = *p;
    } else {
      for (uint32_t x = 0; x < width; ++x) out[x] = uint16_t((*this)(row, rowBytes, x));
    }
  }

 private:
  int32_t itsBits;
  int64_t itsPixelBits, itsFirstBit;
  int64_t itsSamples, itsFirst;
};

// One read: the source rows and the buffers they go into, by one of three
// paths that give the same bytes.
class RowReader {
 public:
  RowReader(const TIFFImageInfo& info, const DataLayout& layout, SourceRows& source, uint8_t* pixels,
            uint8_t* alpha)
      : itsInfo(info), itsLayout(layout), itsSource(source), itsPixels(pixels), itsAlpha(alpha) {}

  // False when a row cannot be read.
  bool Read(TIFFRowPath path) {
    const auto columns = uint32_t(itsInfo.targetBounds.right), rows = uint32_t(itsInfo.targetBounds.bottom);
    if (path == TIFFRowPath::kFastest) {
      if (columns == itsInfo.width && rows == itsInfo.height) return OneToOne();
      // Whole steps whose sums stay exact in the accumulation's doubles.
      if (itsInfo.width % columns == 0 && itsInfo.height % rows == 0 &&
          uint64_t(itsInfo.width / columns) * (itsInfo.height / rows) <= kMaxWholeStepArea)
        return WholeSteps(itsInfo.width / columns, itsInfo.height / rows);
    }
    return General();
  }

 private:
  // The largest number of source pixels summed into a target pixel in
  // integers: the sums then stay below 2^32, and a quotient the doubles
  // would truncate differently lies further from an integer than their
  // rounding reaches.
  static constexpr uint64_t kMaxWholeStepArea = 65536;

  // The area resampling of the accumulation, in doubles, for any steps.
  bool General() {
    const int32_t columns = itsInfo.targetBounds.right, rows = itsInfo.targetBounds.bottom;
    std::vector<uint16_t> greyRow(static_cast<size_t>(columns));
    std::vector<uint16_t> alphaRow(itsLayout.withAlpha ? static_cast<size_t>(columns) : 0);
    const int64_t rowBytes = itsSource.RowBytes();
    for (int32_t i = 0; i < rows; ++i) {
      std::fill(greyRow.begin(), greyRow.end(), 0);
      std::fill(alphaRow.begin(), alphaRow.end(), 0);
      const double y0 = i * itsInfo.yStep, y1 = y0 + itsInfo.yStep;
      const double fy0 = std::floor(y0), fy1 = std::floor(y1);
      for (auto r = int64_t(fy0); double(r) < y1 && r < int64_t(itsInfo.height); ++r) {
        double weight;
        if (fy0 == fy1)
          weight = y1 - y0;
        else if (double(r) == fy0)
          weight = 1 - (y0 - fy0);
        else if (double(r) == fy1)
          weight = y1 - double(r);
        else
          weight = 1;
        const uint8_t* row = itsSource.Row(uint32_t(r));
        if (row == nullptr) return false;
        AccumulateTIFFRow(greyRow.data(), row, rowBytes, columns, itsInfo.width, 1, itsInfo.photometric, weight,
                          itsInfo.xStep, itsInfo.yStep, itsInfo.bitsPerSample, itsInfo.samplesPerPixel);
        // Alpha read as min-is-black accumulates transparency.
        if (itsLayout.withAlpha)
          AccumulateTIFFRow(alphaRow.data(), row, rowBytes, columns, itsInfo.width, 2, PHOTOMETRIC_MINISBLACK,
                            weight, itsInfo.xStep, itsInfo.yStep, itsInfo.bitsPerSample, itsInfo.samplesPerPixel);
      }
      StoreAccumulatedRow(greyRow.data(), itsPixels + int64_t(i) * itsLayout.rowBytes, columns,
                          itsLayout.pixelSize, itsLayout.pixelSize, 1);
      if (itsLayout.withAlpha)
        StoreAccumulatedRow(alphaRow.data(), itsAlpha + int64_t(i) * itsLayout.alphaRowBytes, columns, 8, 8, 1);
    }
    return true;
  }

  // The accumulated value of one source pixel of raw sample v read at the
  // file's own resolution: what the general path makes of it (weight 1,
  // steps 1), through the same arithmetic.
  static uint32_t OneToOneValue(uint32_t v, bool invert, int32_t bits) {
    const uint32_t max = (1u << bits) - 1;
    const uint32_t k = invert ? max - v : v;
    if (k == 0) return 0;
    const double add = std::trunc(ScaleToAccumulator(double(k), max, bits));
    return uint32_t(std::min(std::max(add, 0.0), 65535.0));
  }

  // Each output sample of a raw sample below 2^bits, for 8-bit output.
  static std::vector<uint8_t> ByteTable(bool invert, int32_t bits) {
    std::vector<uint8_t> table(size_t(1) << bits);
    for (uint32_t v = 0; v < table.size(); ++v) table[v] = uint8_t(StoredValue(OneToOneValue(v, invert, bits), 255));
    return table;
  }

  // At the file's own resolution the rows are copied, inverted or looked up.
  bool OneToOne() {
    const uint32_t width = itsInfo.width, height = itsInfo.height;
    const int32_t bits = itsInfo.bitsPerSample;
    const bool invert = itsInfo.photometric == PHOTOMETRIC_MINISBLACK;
    const ComponentReader grey(itsInfo, 1), alpha(itsInfo, 2);
    std::vector<uint8_t> greyTable, alphaTable;
    if (bits != 16) greyTable = ByteTable(invert, bits);
    if (itsLayout.withAlpha && bits != 16) alphaTable = ByteTable(true, bits);
    const int64_t rowBytes = itsSource.RowBytes(), samples = itsInfo.samplesPerPixel;
    // 8 or 16-bit grey alone: each scanline is read into its row of the
    // data and inverted there (or left as it is).
    if (samples == 1 && (bits == 8 || bits == 16) && itsSource.ReadsInto(itsLayout.rowBytes)) {
      for (uint32_t r = 0; r < height; ++r) {
        uint8_t* out = itsPixels + int64_t(r) * itsLayout.rowBytes;
        if (!itsSource.ReadInto(r, out)) return false;
        if (bits == 8) {
          for (uint32_t x = 0; x < width; ++x) out[x] = greyTable[out[x]];
        } else if (invert) {
          for (uint32_t x = 0; x < width; ++x) {
            uint16_t v;
            std::memcpy(&v, out + 2 * x, 2);
            v = uint16_t(~v);
            if constexpr (std::endian::native == std::endian::little) {
              std::memcpy(out + 2 * x, &v, 2);
            } else {
              out[2 * x] = uint8_t(v);
              out[2 * x + 1] = uint8_t(v >> 8);
            }
          }
        } else if constexpr (std::endian::native != std::endian::little) {
          for (uint32_t x = 0; x < width; ++x) {
            uint16_t v;
            std::memcpy(&v, out + 2 * x, 2);
            out[2 * x] = uint8_t(v);
            out[2 * x + 1] = uint8_t(v >> 8);
          }
        }
      }
      return true;
    }
    for (uint32_t r = 0; r < height; ++r) {
      const uint8_t* row = itsSource.Row(r);
      if (row == nullptr) return false;
      uint8_t* out = itsPixels + int64_t(r) * itsLayout.rowBytes;
      if (bits == 16 && samples == 1 && std::endian::native == std::endian::little) {
        // Native order is the data's little-endian order: a plain pass.
        const uint16_t flip = invert ? 0xFFFF : 0;
        for (uint32_t x = 0; x < width; ++x) {
          uint16_t v;
          std::memcpy(&v, row + 2 * x, 2);
          v ^= flip;
          std::memcpy(out + 2 * x, &v, 2);
        }
      } else if (bits == 16) {
        const uint16_t flip = invert ? 0xFFFF : 0;
        for (uint32_t x = 0; x < width; ++x) {
          uint16_t v;
          std::memcpy(&v, row + 2 * (x * samples), 2);
          v ^= flip;  // 65535 - v
          out[2 * x] = uint8_t(v);
          out[2 * x + 1] = uint8_t(v >> 8);
        }
      } else if (bits == 8 && samples == 1) {
        for (uint32_t x = 0; x < width; ++x) out[x] = greyTable[row[x]];
      } else {
        for (uint32_t x = 0; x < width; ++x) out[x] = greyTable[grey(row, rowBytes, x)];
      }
      if (!itsLayout.withAlpha) continue;
      uint8_t* transparency = itsAlpha + int64_t(r) * itsLayout.alphaRowBytes;
      if (bits == 16) {
        for (uint32_t x = 0; x < width; ++x) transparency[x] = StoredByte(65535 - alpha(row, rowBytes, x));
      } else {
        for (uint32_t x = 0; x < width; ++x) transparency[x] = alphaTable[alpha(row, rowBytes, x)];
      }
    }
    return true;
  }

  // Whole steps: n x m source pixels per target pixel, every weight and
  // cover 1, so the general path's sums are whole numbers and each source
  // row adds its sum x 65535 / max / (n x m), truncated, to the target
  // pixel. Done here in integers with the same truncations.
  bool WholeSteps(uint32_t n, uint32_t m) {
    const uint32_t columns = uint32_t(itsInfo.targetBounds.right), rows = uint32_t(itsInfo.targetBounds.bottom);
    const int32_t bits = itsInfo.bitsPerSample;
    const uint32_t max = (1u << bits) - 1;
    const uint32_t area = n * m;
    // With 1, 2, 4, 8 or 16 bits 65535 / max is whole: sum x that over the
    // area; otherwise sum x 65535 over max x area.
    const bool wholeScale = 65535 % max == 0;
    const uint32_t scale = wholeScale ? 65535 / max : 0;
    const Divider divide(area);
    const uint64_t wideDivisor = uint64_t(max) * area;
    auto add = [&](uint32_t sum) -> uint32_t {
      return wholeScale ? divide(sum * scale) : uint32_t(uint64_t(sum) * 65535 / wideDivisor);
    };
    const bool invert = itsInfo.photometric == PHOTOMETRIC_MINISBLACK;
    const ComponentReader grey(itsInfo, 1), alpha(itsInfo, 2);
    std::vector<uint32_t> greySums(columns), alphaSums(itsLayout.withAlpha ? columns : 0);
    // One row's raw samples of each component (the image's width is n x
    // columns).
    std::vector<uint16_t> greyRaw(itsInfo.width), alphaRaw(itsLayout.withAlpha ? itsInfo.width : 0);
    const int64_t rowBytes = itsSource.RowBytes();
    // Adds the sums of n raw samples, inverted when asked, to sums.
    auto addRow = [&](const uint16_t* raw, bool inverted, uint32_t* sums) {
      for (uint32_t j = 0; j < columns; ++j, raw += n) {
        uint32_t sum = 0;
        for (uint32_t e = 0; e < n; ++e) sum += raw[e];
        sums[j] += add(inverted ? n * max - sum : sum);
      }
    };
    for (uint32_t i = 0; i < rows; ++i) {
      std::fill(greySums.begin(), greySums.end(), 0);
      std::fill(alphaSums.begin(), alphaSums.end(), 0);
      for (uint32_t r = i * m; r < (i + 1) * m; ++r) {
        const uint8_t* row = itsSource.Row(r);
        if (row == nullptr) return false;
        grey.Extract(row, rowBytes, itsInfo.width, greyRaw.data());
        addRow(greyRaw.data(), invert, greySums.data());
        if (itsLayout.withAlpha) {
          alpha.Extract(row, rowBytes, itsInfo.width, alphaRaw.data());
          addRow(alphaRaw.data(), true, alphaSums.data());
        }
      }
      uint8_t* out = itsPixels + int64_t(i) * itsLayout.rowBytes;
      if (itsLayout.pixelSize == 16) {
        for (uint32_t j = 0; j < columns; ++j) {
          const uint32_t v = std::min<uint32_t>(greySums[j], 65535);
          out[2 * j] = uint8_t(v);
          out[2 * j + 1] = uint8_t(v >> 8);
        }
      } else {
        for (uint32_t j = 0; j < columns; ++j) out[j] = StoredByte(std::min<uint32_t>(greySums[j], 65535));
      }
      if (!itsLayout.withAlpha) continue;
      uint8_t* transparency = itsAlpha + int64_t(i) * itsLayout.alphaRowBytes;
      for (uint32_t j = 0; j < columns; ++j) transparency[j] = StoredByte(std::min<uint32_t>(alphaSums[j], 65535));
    }
    return true;
  }

  const TIFFImageInfo& itsInfo;
  const DataLayout& itsLayout;
  SourceRows& itsSource;
  uint8_t* itsPixels;
  uint8_t* itsAlpha;
};

}  // namespace

int32_t ReadTIFFImage(XImageCommon* image, ImageDataBuffers* data, const CFileSystemObject* file,
                      bool takeFileResolution, TIFFRowPath path) {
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

  // The test bounded every size below.
  const int32_t rows = info.targetBounds.bottom;
  const DataLayout layout = LayoutFor(info);
  const RowHolder holder = RowHolderFor(tiff.Get(), info);
  const int64_t length = layout.rowBytes * rows, alphaLength = layout.alphaRowBytes * rows;

  OwnedBlock pixels, alpha;
  pixels.Reset(NewClearedBlock(length, kRowSlack));
  if (pixels.Bytes() == nullptr) return -1;
  if (layout.withAlpha) {
    alpha.Reset(NewClearedBlock(alphaLength, kRowSlack));
    if (alpha.Bytes() == nullptr) return -1;
  }
  const bool associated = info.extraSamples == 1 && info.extraSampleTypes != nullptr &&
                          info.extraSampleTypes[0] == EXTRASAMPLE_ASSOCALPHA &&
                          (info.bitsPerSample == 8 || info.bitsPerSample == 16) && info.samplesPerPixel >= 2;
  SourceRows source(tiff.Get(), info, holder, associated);
  if (!source.Allocate()) return -1;
  RowReader reader(info, layout, source, pixels.Bytes(), alpha.Bytes());
  if (!reader.Read(path)) return -1;

  image->OriginalResolution = info.fileResolution;
  image->Resolution = info.targetResolution;
  image->sourceResolution = info.targetResolution;
  image->pixelBounds = info.targetBounds;
  data->dataPixelComponents = 1;
  data->dataColorSpace = kImageDataGray;
  data->dataPixelSize = layout.pixelSize;
  data->dataRowBytes = int32_t(layout.rowBytes);
  data->dataBufferLength = int32_t(length);
  data->dataBuffer = pixels.Release();
  if (layout.withAlpha) {
    data->dataAlphaPixelSize = 8;
    data->dataAlphaRowBytes = int32_t(layout.alphaRowBytes);
    data->dataAlphaBufferLength = int32_t(alphaLength);
    data->dataAlphaBuffer = alpha.Release();
  }
  return 0;
}
