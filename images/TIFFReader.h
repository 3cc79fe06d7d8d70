// Reading grey TIFF files into the image data of a placed image: the test
// that decides whether a TIFF is one the reader handles (grey, contiguous,
// unsigned samples of 1 to 16 bits, at most one alpha sample, square
// pixels, a size that fits), and the reader that resamples such a TIFF by
// area to the element's resolution, as ink densities (0 paper), with the
// transparency of an alpha sample.
#pragma once

#include <tiffio.h>

#include <cstdint>

#include "foundation/Toolbox.h"

class CFileSystemObject;
class XImageCommon;
struct ImageDataBuffers;

// The limits of the reader, in one place. Reading a TIFF costs time for
// every pixel it makes and every source pixel it samples, and neither may
// outgrow what the file can honestly hold: a document-sized image stays
// readable, a tiny file declaring a huge size or enlarged without bound is
// refused (by the test and the reader alike).
//
// The largest number of target rows or columns a TIFF may give.
inline constexpr int32_t kTIFFMaxTargetPixels = 32767;
// The largest enlargement along a side: target columns per source column
// (and rows per row). A 72 dpi picture still reads at 2304 dpi; a 1 x 1
// pixel file at 0.01 dpi is not blown up to 15000 x 15000 at 150 dpi.
inline constexpr int32_t kTIFFMaxEnlargement = 32;
// The largest number of source pixels (width x height) the reader samples:
// 32768 x 32768, an A4 page at 2400 dpi with room to spare.
inline constexpr uint64_t kTIFFMaxSourcePixels = uint64_t(1) << 30;
// The largest data buffer the reader makes (its length is a 32-bit value).
inline constexpr int64_t kTIFFMaxDataBytes = INT32_MAX;
// The resolution at which the file test sizes a TIFF, whatever the element's.
inline constexpr double kTIFFTestResolution = 150;

struct TIFFImageInfo {
  uint32_t width = 0;   // ImageWidth
  uint32_t height = 0;  // ImageLength
  int32_t photometric = 0;  // 0 min-is-white or 1 min-is-black
  int32_t bitsPerSample = 0;
  int32_t samplesPerPixel = 0;
  int32_t extraSamples = 0;                    // 0 or 1
  const uint16_t* extraSampleTypes = nullptr;  // libtiff's, valid while the handle is
  double fileResolution = 0;                   // pixels per inch of the file
  // In: the wanted pixels per inch (<= 0: the file's); out: the one used.
  double targetResolution = 0;
  double xStep = 0;  // source columns per target column
  double yStep = 0;  // source rows per target row
  IntRect targetBounds;  // (0, 0, target rows, target columns)
  bool tiled = false;        // tiles rather than strips
  uint32_t tileWidth = 0;    // of a tiled file
  uint32_t tileLength = 0;
};

// How ReadTIFFImage turns source rows into target rows: by the fastest
// path the steps allow (rows copied or inverted at the file's own
// resolution, integer sums for whole steps), or always by the general
// area resampling in doubles. Both give the same bytes.
enum class TIFFRowPath { kFastest, kGeneral };

// 1 when the TIFF is a grey image the reader handles at the target
// resolution (info filled), 0 otherwise: within the limits above, its rows
// held by a scanline (strips) or a band of tiles of at most
// kTIFFMaxSingleAllocation bytes, and its strips or tiles each given bytes
// of their own (none empty, none sharing a byte with another, as many as
// the file has bytes at most).
int32_t CheckTIFFImage(TIFF* tiff, TIFFImageInfo* info);

// Whether the file is a TIFF the reader handles (tested at 150 pixels per
// inch): the TIFF test of the image-file classification.
bool IsReadableTIFFFile(const CFileSystemObject* file);

// Reads the TIFF file into the image data at the image's Resolution (or at
// the file's own with takeFileResolution). Once the test passes, the data,
// the image's pixels and its image data are reset; on success the data
// holds grey 8- or 16-bit densities (16 for 16-bit files) and, when the file
// has an extra sample, 8-bit transparency, and the image's
// OriginalResolution, Resolution, sourceResolution and pixelBounds describe
// them. 0 on success; -1 when the file cannot be opened, fails the test or
// fails while its rows are read: the data then holds no buffers (nothing
// half-read is left for decoding or saving). The caller decodes the data
// into the image's pixels.
// Strips are read through libtiff's scanlines, tiles a band of tiles at a
// time; either feeds the same accumulation.
int32_t ReadTIFFImage(XImageCommon* image, ImageDataBuffers* data, const CFileSystemObject* file,
                      bool takeFileResolution, TIFFRowPath path = TIFFRowPath::kFastest);

// Adds one source row into a row accumulator of count target columns (16-bit
// ink densities, limited to 65535): component (1-based) of each pixel of
// bitsPerSample bits (samples most significant bit first, 16-bit samples in
// native order), inverted for photometric 1 and 2 so that 0 is paper,
// averaged by area over xStep source columns and weighted by
// weight / (xStep x yStep). row holds rowBytes bytes; samples beyond them
// read as 0.
void AccumulateTIFFRow(uint16_t* accumulator, const uint8_t* row, int64_t rowBytes, int32_t count,
                       int64_t sourceWidth, int32_t component, int32_t photometric, double weight, double xStep,
                       double yStep, int32_t bitsPerSample, int32_t samplesPerPixel);

// Writes count accumulated 16-bit values into a row of outBits-bit samples
// outStep bits apart (component 1-based): 16 bits out for component 1 copies
// the values (little-endian); otherwise each is scaled to the output range,
// rounded and OR-ed in.
void StoreAccumulatedRow(const uint16_t* accumulator, uint8_t* destination, int32_t count, int32_t outStep,
                         int32_t outBits, int32_t component);
