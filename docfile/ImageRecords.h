#pragma once
// Image records of the native file: a layer's image block follows its setka
// block and holds one record per placed image, its pixels stored in the
// file beside the reference to the image's own file.
//
//   CR "%ImagesBegin" CR
//   per record, each line only under its condition:
//     CR "%Image", "%itsHost:" (always)
//     "%DataBufferLenght:", then the pixels as "%DataBufferHexZip:" (a zlib
//       stream at level 3 and the 8-byte big-endian length, as one unbroken
//       run of hex digits) or, when the stream would not be smaller than the
//       data plus 1,032 bytes, "%DataBufferHex:" (the bytes as hex digits)
//     the same for the transparency ("%DataAlphaBuffer...")
//     the layouts when not 0, "%DataBounds:" (always), "%DataResolution:"
//     the file's name and paths (8-bit with their lengths, and as Unicode),
//       "%UnicodeName:", the dates
//     CR "%ImageEnd" CR
//   CR "%ImagesEnd" CR
//
// A file may also give the pixels as "%DataBuffer:" followed by the raw
// bytes. Every length from the file is read in 64 bits and checked before
// anything is allocated: never negative, never above kMaxImageDataLength,
// and never more than the bytes left in the data can hold, so a crafted
// length allocates nothing it does not back.
#include <cstdint>
#include <span>

#include "images/ImageTransferRecord.h"

class XFileReader;

// The stream of compressed pixels may be at most this much longer than the
// pixels; beyond it the pixels are written as plain hex.
inline constexpr int64_t kImageZipAllowance = 1032;
// The temporary block for compressed hex text is this much longer than the
// announced length.
inline constexpr int64_t kImageZipReadSlack = 10000;

// The compressed form of the pixels as the writer stores it: the zlib
// stream at level 3 and the length trailer, or null when the stream does
// not fit (or zlib fails).
SizedBlock CompressImageData(const void* data, int64_t length);

// One record, "%Image" through "%ImageEnd". A host that is still an element
// throws -50 rather than be lost; a name or path above 2048 bytes throws
// 'asrt'. Nothing for a missing stream.
void WriteImageRecord(XFileReader* writer, const ImageTransferRecord& record);
// The block with every record of the span, in order.
void WriteImagesBlock(XFileReader* writer, std::span<const ImageTransferRecord> records);

// Reads forward to "%ImagesBegin" within the layer (never past its
// "%LayerEnd"), then until "%ImagesEnd" or the end of the data takes each
// "%Image" as the start of the next record: initialised, then read key by
// key. Records beyond the span are read into a scratch record and dropped.
// Answers the number of records the block held (those beyond the span
// included).
int32_t ReadImagesBlock(XFileReader* reader, std::span<ImageTransferRecord> records);

// Reads one token of a record and stores its value: 0 at "%ImageEnd" and at
// the end of the data, 1 otherwise (an unknown token is skipped).
int32_t ReadImageKey(XFileReader* reader, ImageTransferRecord* record);
