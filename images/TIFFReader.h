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

// The largest number of target rows or columns a TIFF may give.
inline constexpr int32_t kTIFFMaxTargetPixels = 32767;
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
};

// 1 when the TIFF is a grey image the reader handles at the target
// resolution (info filled), 0 otherwise.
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
int32_t ReadTIFFImage(XImageCommon* image, ImageDataBuffers* data, const CFileSystemObject* file,
                      bool takeFileResolution);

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
