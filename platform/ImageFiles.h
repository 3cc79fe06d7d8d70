// Image encoding and loading helpers: pictures turned into image files held
// in memory (any type the host's codecs write, with a resolution, or the
// program's own Windows BMP writer), pictures loaded from files or memory by
// four-character type code, the readable-image test, raw bitmaps, and the
// centred (optionally square) copy of a picture.
//
// Every function answers null, none or false on failure and reports
// nothing. Sizes are computed in 64 bits: a raw bitmap whose rows x row
// bytes overflow gets no buffer, and a BMP that would pass 4 GiB (its size
// field) is not written.
#pragma once

#include <cstdint>

#include "foundation/MemBlock.h"
#include "foundation/Toolbox.h"
#include "host/Graphics.h"

class CFileSystemObject;
class XColorSpace;
class u_XGWorld;

// Type codes with a decoder of their own; every other code lets the data
// tell what it is.
constexpr uint32_t kImageTypeJPEG = 0x4A504547;  // 'JPEG'
constexpr uint32_t kImageTypePNG = 0x504E4720;   // 'PNG '
constexpr uint32_t kImageTypeTIFF = 0x54494646;  // 'TIFF'
constexpr uint32_t kImageTypeJP2 = 0x4A503220;   // 'JP2 '
constexpr uint32_t kImageTypeBMP = 0x424D5020;   // 'BMP '

// The image file types the encoder writes.
inline constexpr const char* kImageFileTypePNG = "public.png";
inline constexpr const char* kImageFileTypeJPEG = "public.jpeg";
inline constexpr const char* kImageFileTypeJPEG2000 = "public.jpeg-2000";
inline constexpr const char* kImageFileTypeTIFF = "public.tiff";
inline constexpr const char* kImageFileTypeBMP = "com.microsoft.bmp";

// The file type of a type code: 'PNG ', 'JPEG', 'JP2 ' and 'BMP ' their own,
// any other code TIFF.
const char* ImageFileTypeOfCode(uint32_t typeCode);

// The picture as an image file of the type; dpi > 0 is written for both
// directions where the format carries it. Null without a picture or type,
// for a type that cannot be written, or when encoding fails.
SizedBlock EncodeCGImageToData(const host::Image& image, const char* type, double dpi);
// The bytes EncodeCGImageToData answers for PNG of an opaque picture, from
// its R G B rows packed.
SizedBlock EncodeOpaqueRGBAsPNGData(const uint8_t* rgb, int32_t width, int32_t height, double dpi);
// The picture as a 32-bit BMP file (laid on white, the program's own writer).
SizedBlock CGImageToBMPData(const host::Image& image);

// A raw bitmap: the pixel description of an offscreen world, owning its
// buffer (freed with FreeRawBitmap).
struct xRawBitmap {
  SizedBlock data = nullptr;
  int32_t bitsPerPixel = 0;
  int32_t rowBytes = 0;
  int32_t rows = 0;
  IntRect bounds;
  int32_t format = 0;
};
// Frees the old buffer and makes a new one of rowBytes x height bytes for
// the format (formats 6 to 8 and those outside 1..13 have no layout: no
// bytes). The buffer stays null when the size overflows or memory fails.
void InitRawBitmap(xRawBitmap* record, int32_t width, int32_t height, int32_t format);
void FreeRawBitmap(xRawBitmap* record);

// The BMP file of the pixels: kind 1 = 8-bit grey through a grey palette, 3
// = 24-bit from R G B pixels, 4 = 32-bit from X R G B pixels. Null for null
// pixels, sides or row bytes <= 0, another kind, a block whose length is
// not rowBytes x height, or a file above 4 GiB.
SizedBlock WriteBMPData(const void* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t kind);

// Loading by type code: 'JPEG' and 'PNG ' decode as those formats only;
// any other code takes whatever the data is.
bool IsReadableImageFile(const CFileSystemObject* file, uint32_t typeCode);
// outDpi (when given) receives the larger of the two resolutions, 0 when
// the file has none.
host::Image CreateCGImageFromFile(const CFileSystemObject* file, uint32_t typeCode, double* outDpi);
// length <= 0 means the block's own stored length.
host::Image CreateCGImageFromData(const void* bytes, uint32_t typeCode, int64_t length);

// A copy of the picture on a transparent canvas of its size or, when
// square, of its larger side, the picture centred in it.
host::Image CreateNSImageFromCGImage(const host::Image& image, bool square);
