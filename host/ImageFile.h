#pragma once
// Image files in memory: pictures encoded as PNG, JPEG, JPEG 2000, TIFF and
// BMP files with a resolution, and files of those kinds decoded into
// pictures with the resolution they carry.
//
// Decoding reads outside bytes (placed images, saved thumbnails): every
// decoder checks the picture's size against kMaxImageSide and
// kMaxImagePixels before it allocates, turns the libraries' errors into a
// plain failure (nothing leaks, nothing is printed) and gives no picture
// for truncated or damaged data.
//
// Resolution: PNG carries it in its pHYs chunk (pixels per metre), JPEG in
// the JFIF density, TIFF in its resolution tags, BMP in pixels per metre
// and JPEG 2000 in the resolution box of its JP2 header (the library
// neither writes nor reports those boxes: the program writes the capture
// resolution box itself and reads the capture, else the display, one).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/Graphics.h"

namespace host {

enum class ImageFileKind : int32_t { kUnknown, kPNG, kJPEG, kJPEG2000, kTIFF, kBMP };

// The kind of a type identifier: "public.png", "public.jpeg",
// "public.jpeg-2000", "public.tiff", "com.microsoft.bmp"; kUnknown for any
// other.
ImageFileKind ImageFileKindOfType(std::string_view type);
// The kind the bytes start as; kUnknown when none fits.
ImageFileKind SniffImageFile(const uint8_t* data, size_t size);

// The largest side and the most pixels a decoded picture may have.
constexpr int32_t kMaxImageSide = 32767;

// Encodes the picture as a file of the kind. dpi > 0 is written for both
// directions where the format carries it; otherwise no resolution is
// written. JPEG has no transparency: the picture is laid on white. False
// (out emptied) without a picture, for kUnknown or when the library fails.
bool EncodeImageFile(const Image& image, ImageFileKind kind, double dpi, std::vector<uint8_t>* out);
// The PNG file EncodeImageFile writes of an opaque picture, from its R G B
// rows packed (width * 3 bytes each) without making the picture first.
bool EncodeOpaquePNG(const uint8_t* rgb, int width, int height, double dpi, std::vector<uint8_t>* out);

struct DecodedImage {
  Image image;
  double dpiX = 0;  // 0 when the file carries none
  double dpiY = 0;
};

// What a decoding cost, for whoever checks that a reader stops early (it is
// filled whatever the answer): whether the bytes reached the library's
// header read at all (a JPEG 2000 header whose size, components or tiles
// the program refuses on its own never does), and the rows the JPEG
// library decoded (which end where the data does).
struct DecodeWork {
  bool headerRead = false;
  int64_t rowsDecoded = 0;
};

// Decodes the bytes as a file of the kind (kUnknown: the kind they start
// as). False (out reset) when they are not such a file, are damaged or
// truncated, or the picture is too large.
bool DecodeImageFile(const uint8_t* data, size_t size, ImageFileKind kind, DecodedImage* out,
                     DecodeWork* work = nullptr);

}  // namespace host
