/*
 * Turns images into PNG, JPEG, JPEG 2000, TIFF and BMP bytes in memory and back, carrying the
 * resolution along. EncodeImageFile takes plain RGBA rows from the image and passes them to the
 * encoder of the asked kind; DecodeImageFile picks a decoder by the given kind or by the first
 * bytes, and the decoder builds RGBA rows for FromRGBA. The decoders check the declared size
 * before making room for the pixels. A resolution of 0 means none throughout. The libraries'
 * streams read and write through small in-memory buffers, and their messages are swallowed, so
 * failure shows only as false.
 */
#include "host/ImageFile.h"

#include <jpeglib.h>
#include <jerror.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "host/PngImage.h"

namespace host {

namespace {

constexpr double kMetresPerInch = 0.0254;

// The sides are tested before the product, so the multiplication sees only bounded values. Zero
// and negative sides are refused here, and callers rely on that when they compute buffer sizes.
bool SizeAllowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

// A resolution read back from pixels per metre or a rational: 300 dpi
// stored as 11811 pixels per metre comes back as 300, not 299.9994.
double CleanDpi(double dpi) {
  if (!(dpi > 0) || !std::isfinite(dpi)) return 0;
  const double whole = std::round(dpi);
  return std::fabs(dpi - whole) < 0.01 ? whole : dpi;
}

// 300 dpi gives 300 / 0.0254 = 11811.02, stored as 11811. The result is capped at the largest
// signed 32-bit number, and a dpi too small to round to 1 gives 0, which the callers store as no
// resolution.
uint32_t PixelsPerMetre(double dpi) {
  if (!(dpi > 0)) return 0;
  const double ppm = std::round(dpi / kMetresPerInch);
  return ppm >= double(std::numeric_limits<int32_t>::max()) ? uint32_t(std::numeric_limits<int32_t>::max())
                                                            : uint32_t(ppm);
}

void PutBE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}
uint32_t GetBE32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void PutLE16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
// PutLE16 keeps only the low 16 bits of what it is given, so v can be passed whole for the lower
// half.
void PutLE32(uint8_t* p, uint32_t v) {
  PutLE16(p, v);
  PutLE16(p + 2, v >> 16);
}
uint32_t GetLE16(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t GetLE32(const uint8_t* p) {
  return GetLE16(p) | GetLE16(p + 2) << 16;
}

Image FromRGBA(const std::vector<uint8_t>& rgba, int width, int height) {
  return Image::FromRGBA(rgba.data(), width, height, width * 4);
}

// ---- PNG

// pixels: R G B (opaque) or R G B A rows, packed.
bool WritePNG(const uint8_t* pixels, int width, int height, bool opaque, double dpi, std::vector<uint8_t>* out) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(width);
  img.height = png_uint_32(height);
  img.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
  // Written once into room for the largest file the picture can make.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(img);
  // The bound can be very large, so a failed allocation is answered with false rather than an
  // exception.
  std::unique_ptr<uint8_t[]> room(new (std::nothrow) uint8_t[size]);
  if (!room) return false;
  const bool ok =
      png_image_write_to_memory(&img, room.get(), &size, 0, pixels, 0, nullptr) != 0;
  png_image_free(&img);
  if (!ok || size == 0) return false;
  std::vector<uint8_t> file(room.get(), room.get() + size);
  const uint32_t ppm = PixelsPerMetre(dpi);
  // The signature (8) and IHDR (25) come first; pHYs follows IHDR.
  if (ppm > 0 && file.size() > 33) {
    // 21 bytes: length (4), type (4), data (9) and checksum (4). The length field counts the data
    // alone, while the checksum covers type and data, hence 13 bytes from chunk + 4.
    uint8_t chunk[21];
    PutBE32(chunk, 9);
    std::memcpy(chunk + 4, "pHYs", 4);
    PutBE32(chunk + 8, ppm);
    PutBE32(chunk + 12, ppm);
    chunk[16] = 1;  // metres
    PutBE32(chunk + 17, uint32_t(crc32(crc32(0, nullptr, 0), chunk + 4, 13)));
    file.insert(file.begin() + 33, chunk, chunk + sizeof chunk);
  }
  *out = std::move(file);
  return true;
}

bool EncodePNG(const std::vector<uint8_t>& rgba, int width, int height, bool opaque, double dpi,
               std::vector<uint8_t>* out) {
  // An opaque picture is written as RGB.
  std::vector<uint8_t> rgb;
  if (opaque) {
    rgb.resize(size_t(width) * size_t(height) * 3);
    // Three of each pixel's four bytes are copied, which drops the alpha.
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) std::memcpy(&rgb[3 * i], &rgba[4 * i], 3);
  }
  return WritePNG(opaque ? rgb.data() : rgba.data(), width, height, opaque, dpi, out);
}

// The resolution of a pHYs chunk before the first IDAT; 0 and 0 without.
void ReadPNGResolution(const uint8_t* data, size_t size, double* dpiX, double* dpiY) {
  size_t at = 8;
  // Each chunk is its data plus 12 bytes of length, type and checksum. The loop condition keeps
  // size - at - 12 from wrapping, and a chunk that claims more than is left ends the search.
  while (at + 12 <= size) {
    const uint32_t length = GetBE32(data + at);
    if (length > size - at - 12) return;
    const uint8_t* type = data + at + 4;
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return;
    if (std::memcmp(type, "pHYs", 4) == 0 && length == 9) {
      const uint8_t* p = data + at + 8;
      // Unit 1 is the metre. With any other unit the two numbers give only the pixel's shape, so
      // the resolution stays 0.
      if (p[8] == 1) {
        *dpiX = CleanDpi(GetBE32(p) * kMetresPerInch);
        *dpiY = CleanDpi(GetBE32(p + 4) * kMetresPerInch);
      }
      return;
    }
    at += size_t(length) + 12;
  }
}

bool DecodePNG(const uint8_t* data, size_t size, DecodedImage* out) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) return false;
  // The format has to be set before PNG_IMAGE_SIZE is used below, since the macro computes the
  // bytes per pixel from it. Whatever the file holds, the library then converts it to 8-bit RGBA.
  img.format = PNG_FORMAT_RGBA;
  if (!SizeAllowed(img.width, img.height)) {
    png_image_free(&img);
    return false;
  }
  std::vector<uint8_t> rgba(size_t(PNG_IMAGE_SIZE(img)));
  if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  out->image = FromRGBA(rgba, int(img.width), int(img.height));
  ReadPNGResolution(data, size, &out->dpiX, &out->dpiY);
  return bool(out->image);
}

// ---- JPEG

struct JpegError {
  // This must stay the first member: the callbacks receive a pointer to the manager and cast it to
  // the whole JpegError.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  // The picture data ended before the picture did: cut off, or broken off
  // at a marker or a code that cannot be (the library makes up the rest).
  bool truncated = false;
};

// The library requires that error_exit does not return, so control jumps back to the setjmp of the
// running encoder or decoder, which frees the library's objects and answers false.
void JpegFail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void JpegQuiet(j_common_ptr info, int level) {
  const int code = info->err->msg_code;
  // Negative levels are warnings, the others trace messages. Only the three codes that mean the
  // picture data gave out set the flag; other warnings are tolerated.
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_ARITH_BAD_CODE))
    reinterpret_cast<JpegError*>(info->err)->truncated = true;
}
void JpegNoMessage(j_common_ptr) {}

void InitJpegError(JpegError* error) {
  jpeg_std_error(&error->manager);
  error->manager.error_exit = JpegFail;
  error->manager.emit_message = JpegQuiet;
  error->manager.output_message = JpegNoMessage;
}

// Everything a JPEG run keeps across a library error lives here, made
// before the jump point.
struct JpegEncodeRun {
  JpegError error;
  jpeg_compress_struct info;
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  std::vector<uint8_t> row;
};

// The alpha is not stored: each pixel is blended with white first. The library allocates the
// output buffer and leaves it to the caller, so both the error path and the normal one free it.
bool EncodeJPEG(const std::vector<uint8_t>& rgba, int width, int height, double dpi, std::vector<uint8_t>* out) {
  JpegEncodeRun run;
  run.row.resize(size_t(width) * 3);
  InitJpegError(&run.error);
  // The error manager is attached before the library object is created, because creating it can
  // already report an error.
  run.info.err = &run.error.manager;
  if (setjmp(run.error.jump) != 0) {
    jpeg_destroy_compress(&run.info);
    std::free(run.buffer);
    return false;
  }
  jpeg_create_compress(&run.info);
  jpeg_mem_dest(&run.info, &run.buffer, &run.length);
  run.info.image_width = JDIMENSION(width);
  run.info.image_height = JDIMENSION(height);
  run.info.input_components = 3;
  run.info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&run.info);
  jpeg_set_quality(&run.info, 90, TRUE);
  // Full colour resolution: thumbnails and pictures of line art keep their
  // coloured edges.
  for (int c = 0; c < run.info.num_components; ++c)
    run.info.comp_info[c].h_samp_factor = run.info.comp_info[c].v_samp_factor = 1;
  run.info.write_JFIF_header = TRUE;
  // The density fields have 16 bits, so the value is held between 1 and 65535: 0.3 dpi is stored
  // as 1. This comes after jpeg_set_defaults, which sets the density fields itself.
  if (dpi > 0) {
    run.info.density_unit = 1;  // dots per inch
    const double d = std::min(std::round(dpi), 65535.0);
    run.info.X_density = run.info.Y_density = UINT16(std::max(d, 1.0));
  } else {
    run.info.density_unit = 0;
    run.info.X_density = run.info.Y_density = 1;  // aspect ratio only
  }
  jpeg_start_compress(&run.info, TRUE);
  while (run.info.next_scanline < run.info.image_height) {
    const uint8_t* in = rgba.data() + size_t(run.info.next_scanline) * size_t(width) * 4;
    for (int x = 0; x < width; ++x) {
      // Laid on white.
      const uint32_t a = in[4 * x + 3];
      // Rounded blend with white: a sample of 100 at alpha 128 gives (12800 + 32385 + 127) / 255 =
      // 177. Alpha 255 leaves the sample as it is, and alpha 0 gives 255.
      for (int c = 0; c < 3; ++c) run.row[3 * x + c] = uint8_t((in[4 * x + c] * a + 255 * (255 - a) + 127) / 255);
    }
    JSAMPROW rows[1] = {run.row.data()};
    jpeg_write_scanlines(&run.info, rows, 1);
  }
  jpeg_finish_compress(&run.info);
  out->assign(run.buffer, run.buffer + run.length);
  jpeg_destroy_compress(&run.info);
  std::free(run.buffer);
  return !out->empty();
}

struct JpegDecodeRun {
  JpegError error;
  jpeg_decompress_struct info;
  std::vector<uint8_t> rgba;
  std::vector<uint8_t> row;
};

// Decodes row by row and accepts the picture only if every declared row came from real data. The
// size is checked from the header, before the decompressor starts, and work records how far the
// decoding got even when the answer is false.
bool DecodeJPEG(const uint8_t* data, size_t size, DecodedImage* out, DecodeWork* work) {
  if (size == 0 || size > std::numeric_limits<unsigned long>::max()) return false;
  JpegDecodeRun run;
  InitJpegError(&run.error);
  run.info.err = &run.error.manager;
  if (setjmp(run.error.jump) != 0) {
    jpeg_destroy_decompress(&run.info);
    return false;
  }
  jpeg_create_decompress(&run.info);
  jpeg_mem_src(&run.info, data, static_cast<unsigned long>(size));
  // Set before the call, so it also holds when the header turns out to be broken.
  work->headerRead = true;
  if (jpeg_read_header(&run.info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&run.info);
    return false;
  }
  // The library converts YCCK to CMYK but neither of them to RGB, so both are asked for as CMYK
  // and turned into RGB in the row loop.
  const bool cmyk = run.info.jpeg_color_space == JCS_CMYK || run.info.jpeg_color_space == JCS_YCCK;
  run.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_calc_output_dimensions(&run.info);
  const int64_t width = run.info.output_width, height = run.info.output_height;
  if (!SizeAllowed(width, height) || run.info.output_components != (cmyk ? 4 : 3)) {
    jpeg_destroy_decompress(&run.info);
    return false;
  }
  // The library's own buffers stay bounded too.
  run.info.mem->max_memory_to_use = 512L << 20;
  // Room for the whole picture is set aside, but only the rows decoded are
  // written into it: a short file that declares a large picture costs the
  // memory of what it holds.
  run.rgba.reserve(size_t(width * height * 4));
  run.row.resize(size_t(width) * size_t(run.info.output_components));
  jpeg_start_decompress(&run.info);
  // The library makes up the rows past the end of the data (after its
  // warning that the data ended or broke off): the reading stops at that
  // warning, not at the last row the header declares.
  while (run.info.output_scanline < run.info.output_height && !run.error.truncated) {
    JSAMPROW rows[1] = {run.row.data()};
    if (jpeg_read_scanlines(&run.info, rows, 1) != 1) break;
    // The row during which the data gave out is counted as work but not kept, as part of it may be
    // made up.
    ++work->rowsDecoded;
    if (run.error.truncated) break;
    const size_t at = run.rgba.size();
    // Filling with 255 sets the alpha, because the loop below writes only the three colour bytes.
    run.rgba.resize(at + size_t(width) * 4, 255);
    uint8_t* to = run.rgba.data() + at;
    for (int64_t x = 0; x < width; ++x) {
      if (cmyk) {
        // Adobe's files store the inks inverted.
        const uint32_t k = run.row[4 * x + 3];
        // With inverted inks 255 means no ink, so the product is the light left: 200 with a black
        // of 128 gives 200 * 128 / 255 = 100.
        for (int c = 0; c < 3; ++c) to[4 * x + c] = uint8_t(run.row[4 * x + c] * k / 255);
      } else {
        for (int c = 0; c < 3; ++c) to[4 * x + c] = run.row[3 * x + c];
      }
    }
  }
  // Settled before the finishing call, so a warning raised while the library reads on to the end
  // marker does not refuse a picture whose rows are all there. That call itself is made only after
  // the last row, since the library treats an earlier one as an error.
  const bool complete = run.info.output_scanline == run.info.output_height && !run.error.truncated;
  if (complete) jpeg_finish_decompress(&run.info);
  if (run.info.saw_JFIF_marker && run.info.density_unit != 0) {
    // Unit 2 is dots per centimetre: 118 gives 299.72 dpi, too far from 300 for CleanDpi to round.
    // Unit 0 states only an aspect ratio and is skipped above.
    const double factor = run.info.density_unit == 2 ? 2.54 : 1;
    out->dpiX = CleanDpi(run.info.X_density * factor);
    out->dpiY = CleanDpi(run.info.Y_density * factor);
  }
  jpeg_destroy_decompress(&run.info);
  if (!complete) return false;
  out->image = FromRGBA(run.rgba, int(width), int(height));
  return bool(out->image);
}

// ---- JPEG 2000

void OpjQuiet(const char*, void*) {}

// A memory stream for OpenJPEG. A set bytes pointer means writing, and the functions below branch
// on it; otherwise data and size give the input. The stream does not own the buffer, which has to
// outlive it.
struct OpjBuffer {
  std::vector<uint8_t>* bytes = nullptr;  // writing
  const uint8_t* data = nullptr;          // reading
  size_t size = 0;
  size_t at = 0;
};

OPJ_SIZE_T OpjRead(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* b = static_cast<OpjBuffer*>(user);
  // The library's sign for the end of the stream is -1, not 0.
  if (b->at >= b->size) return OPJ_SIZE_T(-1);
  const size_t take = std::min(size_t(n), b->size - b->at);
  std::memcpy(buffer, b->data + b->at, take);
  b->at += take;
  return take;
}
// Writes at the current position, which may lie inside what is already there after a seek back;
// the vector grows only when the write passes its end.
OPJ_SIZE_T OpjWrite(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* b = static_cast<OpjBuffer*>(user);
  const size_t end = b->at + n;
  if (b->bytes->size() < end) b->bytes->resize(end);
  std::memcpy(b->bytes->data() + b->at, buffer, n);
  b->at = end;
  return n;
}
size_t OpjLength(const OpjBuffer* b) {
  return b->bytes != nullptr ? b->bytes->size() : b->size;
}
// Moves by n, which may be negative: from 100, a skip of -30 lands on 70. Going before the start
// fails, as does passing the end of the input. When writing, a skip past the end fills the gap
// with zero bytes that a later seek and write can replace.
OPJ_OFF_T OpjSkip(OPJ_OFF_T n, void* user) {
  auto* b = static_cast<OpjBuffer*>(user);
  if (n < 0 && size_t(-n) > b->at) return -1;
  const size_t target = n < 0 ? b->at - size_t(-n) : b->at + size_t(n);
  if (b->bytes != nullptr) {
    if (b->bytes->size() < target) b->bytes->resize(target);
  } else if (target > b->size) {
    return -1;
  }
  b->at = target;
  return n;
}
// Takes an absolute position, under the same rules as OpjSkip: input cannot be left, output grows
// to reach it.
OPJ_BOOL OpjSeek(OPJ_OFF_T n, void* user) {
  auto* b = static_cast<OpjBuffer*>(user);
  if (n < 0) return OPJ_FALSE;
  if (b->bytes == nullptr && size_t(n) > b->size) return OPJ_FALSE;
  if (b->bytes != nullptr && b->bytes->size() < size_t(n)) b->bytes->resize(size_t(n));
  b->at = size_t(n);
  return OPJ_TRUE;
}

opj_stream_t* MakeOpjStream(OpjBuffer* buffer, bool input) {
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, input ? OPJ_TRUE : OPJ_FALSE);
  if (stream == nullptr) return nullptr;
  // The null argument is the function that would free the user data; the buffer stays with the
  // caller.
  opj_stream_set_user_data(stream, buffer, nullptr);
  opj_stream_set_user_data_length(stream, OpjLength(buffer));
  if (input) {
    opj_stream_set_read_function(stream, OpjRead);
  } else {
    opj_stream_set_write_function(stream, OpjWrite);
  }
  opj_stream_set_skip_function(stream, OpjSkip);
  opj_stream_set_seek_function(stream, OpjSeek);
  return stream;
}

void QuietCodec(opj_codec_t* codec) {
  opj_set_info_handler(codec, OpjQuiet, nullptr);
  opj_set_warning_handler(codec, OpjQuiet, nullptr);
  opj_set_error_handler(codec, OpjQuiet, nullptr);
}

// The boxes of a JP2 file or of a superbox's contents, one after another.
struct JP2Box {
  uint32_t type = 0;
  size_t at = 0;        // where the box starts in the range
  size_t header = 0;    // 8, or 16 with an extended length
  size_t length = 0;    // the whole box
  const uint8_t* contents = nullptr;
  size_t ContentLength() const { return length - header; }
};

// Walks boxes without copying: contents points into the given range and is valid only while those
// bytes stay where they are. itsAt never passes itsSize, so the subtractions in Next cannot wrap.
class JP2Boxes {
 public:
  JP2Boxes(const uint8_t* data, size_t size) : itsData(data), itsSize(size) {}
  // The next box; false at the end of the range or at a box that does not
  // fit in it (the boxes after it are not looked at).
  bool Next(JP2Box* box) {
    if (itsSize - itsAt < 8) return false;
    const uint8_t* p = itsData + itsAt;
    uint64_t length = GetBE32(p);
    size_t header = 8;
    // A length field of 1 means that the true length follows as 64 bits, which makes the header 16
    // bytes long.
    if (length == 1) {
      if (itsSize - itsAt < 16) return false;
      length = uint64_t(GetBE32(p + 8)) << 32 | GetBE32(p + 12);
      header = 16;
    } else if (length == 0) {
      length = itsSize - itsAt;  // to the end
    }
    // A length below the header's would make ContentLength wrap, and a length of 0 would keep the
    // walk on the same box.
    if (length < header || length > itsSize - itsAt) return false;
    box->type = GetBE32(p + 4);
    box->at = itsAt;
    box->header = header;
    box->length = size_t(length);
    box->contents = p + header;
    itsAt += size_t(length);
    return true;
  }

 private:
  const uint8_t* itsData;
  size_t itsSize;
  size_t itsAt = 0;
};

// Packs a four-letter name as GetBE32 reads it from a file, so the two compare as numbers: "jp2h"
// is 0x6A703268. The array of five counts the closing zero.
constexpr uint32_t BoxType(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
         uint8_t(name[3]);
}

// A resolution box's pixels per metre, N / D x 10^E, for a resolution: the
// inch is 127 / 5000 metres, so dpi x 50 / 127 x 10^2 is exact for every
// whole resolution up to 1310 dpi; others take the largest N below 2^16 at
// a smaller exponent.
struct JP2Resolution {
  uint16_t numerator = 0;
  uint16_t denominator = 127;
  int8_t exponent = 2;
};

bool JP2ResolutionOf(double dpi, JP2Resolution* out) {
  if (!(dpi > 0) || !std::isfinite(dpi)) return false;
  double scaled = dpi * 50;
  int exponent = 2;
  while (scaled * 10 <= 65535 && exponent > -100) {
    scaled *= 10;
    --exponent;
  }
  while (std::round(scaled) > 65535 && exponent < 100) {
    scaled /= 10;
    ++exponent;
  }
  const double n = std::round(scaled);
  if (n < 1 || n > 65535) return false;
  out->numerator = uint16_t(n);
  out->exponent = int8_t(exponent);
  return true;
}

// The library writes no resolution boxes: the capture resolution goes into
// the JP2 header box ("jp2h") afterwards, as a resolution superbox ("res ")
// holding one capture box ("resc"), the same both ways. The boxes after
// the header hold no offsets into the file, so they only move.
void AddJP2CaptureResolution(std::vector<uint8_t>* file, double dpi) {
  JP2Resolution r;
  if (!JP2ResolutionOf(dpi, &r)) return;
  JP2Boxes boxes(file->data(), file->size());
  JP2Box box;
  while (boxes.Next(&box)) {
    if (box.type != BoxType("jp2h")) continue;
    // Only a header box of a plain length is grown.
    if (box.header != 8 || GetBE32(file->data() + box.at) != box.length) return;
    // 26 bytes: the superbox header (8), then the capture box of 18, which is its own header (8),
    // two numerator and denominator pairs (8) and two exponents (2).
    uint8_t res[26];
    PutBE32(res, sizeof res);
    std::memcpy(res + 4, "res ", 4);
    PutBE32(res + 8, 18);
    std::memcpy(res + 12, "resc", 4);
    for (int i = 0; i < 2; ++i) {  // vertical, then horizontal
      res[16 + 4 * i] = uint8_t(r.numerator >> 8);
      res[17 + 4 * i] = uint8_t(r.numerator);
      res[18 + 4 * i] = uint8_t(r.denominator >> 8);
      res[19 + 4 * i] = uint8_t(r.denominator);
    }
    res[24] = res[25] = uint8_t(r.exponent);
    if (box.length + sizeof res > 0xFFFFFFFFu) return;
    // The insertion may move the file's bytes, so box.contents must not be used after it. The
    // length is rewritten through box.at, an offset that still holds because the new bytes go in
    // behind it.
    file->insert(file->begin() + std::ptrdiff_t(box.at + box.length), res, res + sizeof res);
    PutBE32(file->data() + box.at, uint32_t(box.length + sizeof res));
    return;
  }
}

// The resolution of a JP2 file's header box: its capture resolution, else
// its display one; 0 and 0 without.
void ReadJP2Resolution(const uint8_t* data, size_t size, double* dpiX, double* dpiY) {
  JP2Boxes top(data, size);
  JP2Box header;
  while (top.Next(&header)) {
    // The search ends at the codestream: a header box placed after it is not considered.
    if (header.type == BoxType("jp2c")) return;
    if (header.type != BoxType("jp2h")) continue;
    JP2Boxes inHeader(header.contents, header.ContentLength());
    JP2Box res;
    while (inHeader.Next(&res)) {
      if (res.type != BoxType("res ")) continue;
      const uint8_t* found[2] = {nullptr, nullptr};  // capture, display
      JP2Boxes inRes(res.contents, res.ContentLength());
      JP2Box one;
      while (inRes.Next(&one)) {
        const int which = one.type == BoxType("resc") ? 0 : one.type == BoxType("resd") ? 1 : -1;
        // The first well-formed box of each kind counts. A content length of 10 is what allows the
        // reads up to p[9] below.
        if (which >= 0 && one.ContentLength() == 10 && found[which] == nullptr) found[which] = one.contents;
      }
      const uint8_t* p = found[0] != nullptr ? found[0] : found[1];
      if (p == nullptr) return;
      // The vertical values come first in the box, which is why p serves dpiY and p + 4 serves
      // dpiX. 15000 / 127 x 10^2 x 0.0254 comes back as 300; a zero numerator or denominator gives
      // 0.
      auto dpiOf = [](const uint8_t* q, int8_t exponent) {
        const uint32_t n = uint32_t(q[0]) << 8 | q[1], d = uint32_t(q[2]) << 8 | q[3];
        if (n == 0 || d == 0) return 0.0;
        return CleanDpi(double(n) / double(d) * std::pow(10.0, exponent) * kMetresPerInch);
      };
      *dpiY = dpiOf(p, int8_t(p[8]));
      *dpiX = dpiOf(p + 4, int8_t(p[9]));
      return;
    }
    return;
  }
}

constexpr int64_t kMaxJPEG2000Tiles = 1024;

// Whether the tiles of a picture of the size are few enough or large
// enough: each costs the decoder a fixed share of work and memory, so a few
// hundred bytes declaring thousands of tiny tiles would keep it busy for
// seconds. Past kMaxJPEG2000Tiles, tiles must average 4096 pixels.
bool JPEG2000TilesAllowed(int64_t tiles, int64_t width, int64_t height) {
  return tiles >= 1 && (tiles <= kMaxJPEG2000Tiles || tiles <= width * height / 4096);
}

// The size, components and tiles of the codestream's SIZ segment, asked by
// the rules the decoded header is asked by, before the library reads the
// header: the library sets up every tile and component the segment
// declares (gigabytes and seconds for a header of a few hundred bytes)
// before anyone could refuse them. The codestream is the data of a J2K
// file, or the contents of a JP2 file's first codestream box.
bool JPEG2000HeaderAllowed(const uint8_t* data, size_t size, bool jp2) {
  const uint8_t* cs = data;
  size_t length = size;
  if (jp2) {
    JP2Boxes boxes(data, size);
    JP2Box box;
    cs = nullptr;
    while (boxes.Next(&box)) {
      if (box.type == BoxType("jp2c")) {
        cs = box.contents;
        length = box.ContentLength();
        break;
      }
    }
    if (cs == nullptr) return false;
  }
  // SOC, then SIZ: Lsiz Rsiz Xsiz Ysiz XOsiz YOsiz XTsiz YTsiz XTOsiz YTOsiz
  // Csiz, and Ssiz XRsiz YRsiz for each component.
  if (length < 42 || cs[0] != 0xFF || cs[1] != 0x4F || cs[2] != 0xFF || cs[3] != 0x51) return false;
  const uint32_t segment = uint32_t(cs[4]) << 8 | cs[5];
  const int64_t x1 = GetBE32(cs + 8), y1 = GetBE32(cs + 12), x0 = GetBE32(cs + 16), y0 = GetBE32(cs + 20);
  const int64_t tileWidth = GetBE32(cs + 24), tileHeight = GetBE32(cs + 28);
  const int64_t tileX0 = GetBE32(cs + 32), tileY0 = GetBE32(cs + 36);
  const uint32_t components = uint32_t(cs[40]) << 8 | cs[41];
  // The segment's length counts itself but not its marker: three components make 38 + 9 = 47, and
  // with the 4 bytes of the two markers the data must hold at least 51.
  if (components < 1 || components > 4 || segment != 38 + 3 * components || length < 4 + size_t(segment)) return false;
  const int64_t width = x1 - x0, height = y1 - y0;
  if (!SizeAllowed(width, height)) return false;
  for (uint32_t c = 0; c < components; ++c) {
    const uint8_t* p = cs + 42 + 3 * c;
    // The low seven bits hold the precision less one, so 7 means 8 bits; the top bit marks signed
    // samples. Components of reduced resolution are refused, because the decoder indexes all
    // planes alike.
    const int precision = (p[0] & 0x7F) + 1;
    if (p[1] != 1 || p[2] != 1 || precision > 16) return false;
  }
  // The first tile must hold the picture's first sample.
  if (tileWidth < 1 || tileHeight < 1 || tileX0 > x0 || tileY0 > y0 || tileX0 + tileWidth <= x0 ||
      tileY0 + tileHeight <= y0)
    return false;
  // Rounded up: a picture 1000 wide with tiles of 256 from 0 has (1000 + 255) / 256 = 4 across.
  // Because the first tile holds the first sample, neither count exceeds the picture's side, and
  // the product stays small.
  const int64_t across = (x1 - tileX0 + tileWidth - 1) / tileWidth, down = (y1 - tileY0 + tileHeight - 1) / tileHeight;
  return JPEG2000TilesAllowed(across * down, width, height);
}

// Splits the RGBA rows into one plane per component, lets the library write a lossless JP2 into
// memory, then adds the resolution. The codec, stream and image are released on success and
// failure alike before the result is looked at.
bool EncodeJPEG2000(const std::vector<uint8_t>& rgba, int width, int height, bool opaque, double dpi,
                    std::vector<uint8_t>* out) {
  const int components = opaque ? 3 : 4;
  opj_image_cmptparm_t parms[4];
  std::memset(parms, 0, sizeof parms);
  for (int c = 0; c < components; ++c) {
    parms[c].dx = parms[c].dy = 1;
    parms[c].w = OPJ_UINT32(width);
    parms[c].h = OPJ_UINT32(height);
    parms[c].prec = 8;
    parms[c].sgnd = 0;
  }
  opj_image_t* image = opj_image_create(OPJ_UINT32(components), parms, OPJ_CLRSPC_SRGB);
  if (image == nullptr) return false;
  image->x0 = image->y0 = 0;
  image->x1 = OPJ_UINT32(width);
  image->y1 = OPJ_UINT32(height);
  // Marks the fourth component as opacity rather than as another colour.
  if (!opaque) image->comps[3].alpha = 1;
  const size_t count = size_t(width) * size_t(height);
  for (int c = 0; c < components; ++c)
    for (size_t i = 0; i < count; ++i) image->comps[c].data[i] = rgba[4 * i + size_t(c)];

  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  // Lossless, one layer; as many resolutions as the smaller side allows.
  parameters.tcp_numlayers = 1;
  // A rate of 0 for the last layer asks for everything to be kept; together with the reversible
  // transform below this makes the file lossless.
  parameters.tcp_rates[0] = 0;
  parameters.cp_disto_alloc = 1;
  parameters.irreversible = 0;
  // Each further resolution halves the sides. With a smaller side of 16 the shifts give 8, 4, 2,
  // 1, so the count ends at 5; a side of 1 keeps it at 1, and 6 is the most.
  int resolutions = 1;
  while (resolutions < 6 && (std::min(width, height) >> resolutions) >= 1) ++resolutions;
  parameters.numresolution = resolutions;
  parameters.tcp_mct = opaque || components >= 3 ? 1 : 0;

  bool ok = false;
  std::vector<uint8_t> bytes;
  OpjBuffer buffer;
  buffer.bytes = &bytes;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
  opj_stream_t* stream = nullptr;
  if (codec != nullptr) {
    QuietCodec(codec);
    stream = MakeOpjStream(&buffer, false);
    ok = stream != nullptr && opj_setup_encoder(codec, &parameters, image) &&
         opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
         opj_end_compress(codec, stream);
  }
  if (stream != nullptr) opj_stream_destroy(stream);
  if (codec != nullptr) opj_destroy_codec(codec);
  opj_image_destroy(image);
  if (!ok || bytes.empty()) return false;
  AddJP2CaptureResolution(&bytes, dpi);
  *out = std::move(bytes);
  return true;
}

// Brings a sample of 1 to 16 bits to 0..255. Signed values are first shifted up by half their
// range, so -128 in 8 bits becomes 0. Deeper samples lose their low bits (4095 in 12 bits gives
// 255), and shallower ones are stretched: 7 in 4 bits gives 7 * 255 / 15 = 119.
uint8_t OpjSample(const opj_image_comp_t& comp, size_t i) {
  int64_t v = comp.data[i];
  if (comp.sgnd) v += int64_t(1) << (comp.prec - 1);
  if (comp.prec > 8) {
    v >>= comp.prec - 8;
  } else if (comp.prec < 8) {
    v = v * 255 / ((int64_t(1) << comp.prec) - 1);
  }
  return uint8_t(std::clamp<int64_t>(v, 0, 255));
}

// Two checks come before the pixels: JPEG2000HeaderAllowed on the raw bytes, before the library
// sees them, and the same kind of limits on what the library read. ok carries the state through,
// so that every path past the codec's creation reaches the release calls.
bool DecodeJPEG2000(const uint8_t* data, size_t size, DecodedImage* out, DecodeWork* work) {
  static const uint8_t kJP2[] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10};
  const bool jp2 = size >= sizeof kJP2 && std::memcmp(data, kJP2, sizeof kJP2) == 0;
  // Has to come before opj_read_header, which is where the library sets up the declared tiles.
  if (!JPEG2000HeaderAllowed(data, size, jp2)) return false;
  work->headerRead = true;
  OpjBuffer buffer;
  buffer.data = data;
  buffer.size = size;
  opj_codec_t* codec = opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  if (codec == nullptr) return false;
  QuietCodec(codec);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  opj_stream_t* stream = MakeOpjStream(&buffer, true);
  opj_image_t* image = nullptr;
  bool ok = stream != nullptr && opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) &&
            image != nullptr;
  int64_t width = 0, height = 0;
  if (ok) {
    width = int64_t(image->x1) - int64_t(image->x0);
    height = int64_t(image->y1) - int64_t(image->y0);
    ok = SizeAllowed(width, height) && image->numcomps >= 1 && image->numcomps <= 4 &&
         // Tiles bounded too: each costs the decoder a record.
         int64_t(image->numcomps) * width * height <= kMaxImagePixels * 4;
    for (OPJ_UINT32 c = 0; ok && c < image->numcomps; ++c)
      ok = image->comps[c].dx == 1 && image->comps[c].dy == 1 && image->comps[c].prec >= 1 &&
           image->comps[c].prec <= 16;
    // The tiles as the library counted them, by the same rule.
    if (ok) {
      opj_codestream_info_v2_t* info = opj_get_cstr_info(codec);
      const int64_t tiles = info != nullptr ? int64_t(info->tw) * int64_t(info->th) : -1;
      if (info != nullptr) opj_destroy_cstr_info(&info);
      ok = JPEG2000TilesAllowed(tiles, width, height);
    }
  }
  ok = ok && opj_decode(codec, stream, image) && opj_end_decompress(codec, stream);
  std::vector<uint8_t> rgba;
  if (ok) {
    // Successful decoding does not by itself promise full planes. OpjSample indexes without a
    // bounds test, so each plane must exist and have the picture's size.
    for (OPJ_UINT32 c = 0; ok && c < image->numcomps; ++c)
      ok = image->comps[c].data != nullptr && image->comps[c].w == OPJ_UINT32(width) &&
           image->comps[c].h == OPJ_UINT32(height);
  }
  if (ok) {
    const size_t count = size_t(width * height);
    rgba.assign(count * 4, 255);
    const OPJ_UINT32 n = image->numcomps;
    for (size_t i = 0; i < count; ++i) {
      uint8_t* p = rgba.data() + 4 * i;
      // The number of components decides their meaning: one is grey, two are grey and alpha, three
      // are RGB and four RGBA. Without an alpha component the 255 from the fill above stays.
      if (n <= 2) {
        p[0] = p[1] = p[2] = OpjSample(image->comps[0], i);
        if (n == 2) p[3] = OpjSample(image->comps[1], i);
      } else {
        for (int c = 0; c < 3; ++c) p[c] = OpjSample(image->comps[c], i);
        if (n == 4) p[3] = OpjSample(image->comps[3], i);
      }
    }
  }
  if (image != nullptr) opj_image_destroy(image);
  if (stream != nullptr) opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  if (!ok) return false;
  out->image = FromRGBA(rgba, int(width), int(height));
  // A bare codestream has no boxes, so its resolution stays 0.
  if (jp2) ReadJP2Resolution(data, size, &out->dpiX, &out->dpiY);
  return bool(out->image);
}

// ---- TIFF

struct TiffMemory {
  std::vector<uint8_t>* bytes = nullptr;  // writing
  const uint8_t* data = nullptr;          // reading
  size_t size = 0;
  size_t at = 0;

  size_t Length() const { return bytes != nullptr ? bytes->size() : size; }
};

tmsize_t TiffRead(thandle_t h, void* buffer, tmsize_t n) {
  auto* m = static_cast<TiffMemory*>(h);
  if (n <= 0 || m->at >= m->Length()) return 0;
  const size_t take = std::min(size_t(n), m->Length() - m->at);
  std::memcpy(buffer, (m->bytes != nullptr ? m->bytes->data() : m->data) + m->at, take);
  m->at += take;
  return tmsize_t(take);
}
tmsize_t TiffWrite(thandle_t h, void* buffer, tmsize_t n) {
  auto* m = static_cast<TiffMemory*>(h);
  if (m->bytes == nullptr || n < 0) return -1;
  const size_t end = m->at + size_t(n);
  if (m->bytes->size() < end) m->bytes->resize(end);
  std::memcpy(m->bytes->data() + m->at, buffer, size_t(n));
  m->at = end;
  return n;
}
toff_t TiffSeek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<TiffMemory*>(h);
  uint64_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->Length() : 0;
  // The offset is unsigned, so a move backwards arrives as a huge number and the sum wraps to the
  // right place: 100 plus 2^64 - 30 is 70. A target before the start wraps to a value above 2^40
  // and is refused by the next test.
  const uint64_t target = base + offset;
  // Reading never moves past the end; writing grows the file on the next write.
  if (target > (uint64_t(1) << 40)) return toff_t(-1);
  if (m->bytes == nullptr && target > m->size) return toff_t(-1);
  m->at = size_t(target);
  return target;
}
int TiffClose(thandle_t) {
  return 0;
}
toff_t TiffSize(thandle_t h) {
  return static_cast<TiffMemory*>(h)->Length();
}
// Answering 0 says the file cannot be mapped, so the library uses TiffRead.
int TiffMap(thandle_t, void**, toff_t*) {
  return 0;
}
void TiffUnmap(thandle_t, void*, toff_t) {}
int TiffQuiet(TIFF*, void*, const char*, const char*, va_list) {
  return 1;  // handled: nothing printed
}

// The handlers are set for this one file and not for the whole process. A single allocation by the
// library is limited to 512 MB, so a damaged tag cannot ask for more. The memory stays with the
// caller and must outlive the handle.
TIFF* OpenTiff(TiffMemory* memory, const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, TiffQuiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, TiffQuiet, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(512) << 20);
  TIFF* tiff = TIFFClientOpenExt("memory", mode, memory, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize,
                                 TiffMap, TiffUnmap, options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

bool EncodeTIFF(const std::vector<uint8_t>& rgba, int width, int height, bool opaque, double dpi,
                std::vector<uint8_t>* out) {
  std::vector<uint8_t> bytes;
  TiffMemory memory;
  memory.bytes = &bytes;
  TIFF* tiff = OpenTiff(&memory, "w");
  if (tiff == nullptr) return false;
  const uint16_t samples = opaque ? 3 : 4;
  // The strip size is set last, because TIFFDefaultStripSize works from the width, samples and
  // depth set before it.
  bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width)) &&
            TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height)) &&
            TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples) && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) &&
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
            TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  if (ok && !opaque) {
    // Declares the fourth sample as alpha that is not multiplied into the colours, which is how
    // the RGBA rows hold it.
    const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    ok = TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  if (ok && dpi > 0) {
    ok = TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(dpi)) && TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(dpi)) &&
         TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  std::vector<uint8_t> row(size_t(width) * samples);
  for (int y = 0; ok && y < height; ++y) {
    const uint8_t* in = rgba.data() + size_t(y) * size_t(width) * 4;
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < samples; ++c) row[size_t(x) * samples + size_t(c)] = in[4 * x + c];
    ok = TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) == 1;
  }
  ok = ok && TIFFWriteDirectory(tiff);
  // The bytes are looked at only after closing, since the library may still write while it closes.
  TIFFClose(tiff);
  if (!ok || bytes.empty()) return false;
  *out = std::move(bytes);
  return true;
}

bool DecodeTIFF(const uint8_t* data, size_t size, DecodedImage* out) {
  TiffMemory memory;
  memory.data = data;
  memory.size = size;
  TIFF* tiff = OpenTiff(&memory, "rm");
  if (tiff == nullptr) return false;
  uint32_t width = 0, height = 0;
  bool ok = TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) && TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) &&
            SizeAllowed(width, height);
  // TIFFRGBAImageOK writes its reason into this buffer, for which the library asks 1024
  // characters. It answers whether the library can turn this kind of picture into RGBA at all.
  char message[1024] = "";
  ok = ok && TIFFRGBAImageOK(tiff, message);
  std::vector<uint32_t> raster;
  if (ok) {
    raster.resize(size_t(width) * size_t(height));
    // The orientation is given because the plain call returns the bottom row first. The closing 0
    // lets the reading go on past a strip that cannot be decoded.
    ok = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0) == 1;
  }
  if (ok) {
    float x = 0, y = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    // 118.11 per centimetre times 2.54 is 299.9994, which CleanDpi makes 300. A unit that is
    // neither inch nor centimetre gives a factor of 0, and so no resolution.
    const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : unit == RESUNIT_INCH ? 1 : 0;
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x)) out->dpiX = CleanDpi(x * factor);
    if (TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y)) out->dpiY = CleanDpi(y * factor);
  }
  TIFFClose(tiff);
  if (!ok) return false;
  std::vector<uint8_t> rgba(raster.size() * 4);
  for (size_t i = 0; i < raster.size(); ++i) {
    // The reader answers premultiplied samples for associated alpha and
    // plain ones otherwise; both are taken as plain, as drawing shows them.
    const uint32_t p = raster[i];
    rgba[4 * i] = uint8_t(TIFFGetR(p));
    rgba[4 * i + 1] = uint8_t(TIFFGetG(p));
    rgba[4 * i + 2] = uint8_t(TIFFGetB(p));
    rgba[4 * i + 3] = uint8_t(TIFFGetA(p));
  }
  out->image = FromRGBA(rgba, int(width), int(height));
  return bool(out->image);
}

// ---- BMP

bool EncodeBMP(const std::vector<uint8_t>& rgba, int width, int height, double dpi, std::vector<uint8_t>* out) {
  const uint64_t stride = uint64_t(width) * 4;
  const uint64_t total = 54 + stride * uint64_t(height);
  if (total > std::numeric_limits<uint32_t>::max()) return false;
  std::vector<uint8_t> file(size_t(total), 0);
  uint8_t* h = file.data();
  h[0] = 'B';
  h[1] = 'M';
  PutLE32(h + 2, uint32_t(total));
  PutLE32(h + 10, 54);
  PutLE32(h + 14, 40);
  PutLE32(h + 18, uint32_t(width));
  PutLE32(h + 22, uint32_t(height));
  PutLE16(h + 26, 1);
  PutLE16(h + 28, 32);
  PutLE32(h + 34, uint32_t(stride * uint64_t(height)));
  const uint32_t ppm = PixelsPerMetre(dpi);
  PutLE32(h + 38, ppm);
  PutLE32(h + 42, ppm);
  for (int r = 0; r < height; ++r) {
    const uint8_t* in = rgba.data() + size_t(height - 1 - r) * size_t(width) * 4;
    uint8_t* to = file.data() + 54 + size_t(r) * stride;
    for (int x = 0; x < width; ++x) {
      // The file's order is blue, green, red, so the first and third bytes change places.
      to[4 * x] = in[4 * x + 2];
      to[4 * x + 1] = in[4 * x + 1];
      to[4 * x + 2] = in[4 * x];
      to[4 * x + 3] = in[4 * x + 3];
    }
  }
  *out = std::move(file);
  return true;
}

// Uncompressed BMP files with an information header of 40 bytes or more:
// 1, 4 and 8 bits through a palette, 24 and 32 bits (the fourth byte is
// unused, as the format says for uncompressed files).
bool DecodeBMP(const uint8_t* data, size_t size, DecodedImage* out) {
  if (size < 54 || data[0] != 'B' || data[1] != 'M') return false;
  const uint64_t offset = GetLE32(data + 10);
  const uint32_t header = GetLE32(data + 14);
  if (header < 40 || uint64_t(14) + header > size) return false;
  const int64_t width = int32_t(GetLE32(data + 18));
  const int64_t rawHeight = int32_t(GetLE32(data + 22));
  const bool topDown = rawHeight < 0;
  // A negative height means that the top row comes first. The value was widened to 64 bits, so
  // even the lowest 32-bit number can be negated.
  const int64_t height = topDown ? -rawHeight : rawHeight;
  const uint32_t bits = GetLE16(data + 28);
  const uint32_t compression = GetLE32(data + 30);
  if (GetLE16(data + 26) != 1 || compression != 0 || !SizeAllowed(width, height)) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  // Rows are padded to whole groups of 4 bytes: 5 pixels of 24 bits are 15 bytes, and (120 + 31) /
  // 32 * 4 = 16.
  const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
  // The offset is tested first so that size - offset cannot wrap. Together the tests put every row
  // inside the data.
  if (offset > size || stride * uint64_t(height) > size - offset) return false;
  // The palette follows the headers.
  uint64_t colours = 0;
  const uint8_t* palette = data + 14 + header;
  if (bits <= 8) {
    colours = GetLE32(data + 46);
    // A count of 0 stands for the full palette, 256 entries at 8 bits; a count above that is cut
    // to it. The palette must end before the pixels begin, which also keeps it inside the data.
    if (colours == 0 || colours > (uint64_t(1) << bits)) colours = uint64_t(1) << bits;
    if (14 + uint64_t(header) + colours * 4 > offset) return false;
  }
  std::vector<uint8_t> rgba(size_t(width * height * 4), 255);
  for (int64_t r = 0; r < height; ++r) {
    const uint8_t* row = data + offset + uint64_t(topDown ? r : height - 1 - r) * stride;
    uint8_t* to = rgba.data() + size_t(r * width * 4);
    for (int64_t x = 0; x < width; ++x) {
      uint8_t* p = to + 4 * x;
      if (bits <= 8) {
        const uint64_t bit = uint64_t(x) * bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, pixel 3 starts at bit 12: byte
        // 1, shifted by 8 - 4 - 4 = 0, so its lower half. An index past a short palette refuses
        // the whole file.
        const uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (index >= colours) return false;
        p[0] = palette[4 * index + 2];
        p[1] = palette[4 * index + 1];
        p[2] = palette[4 * index];
      } else {
        const uint8_t* q = row + uint64_t(x) * (bits / 8);
        p[0] = q[2];
        p[1] = q[1];
        p[2] = q[0];
      }
    }
  }
  // The fields are read as signed, and a negative or zero value becomes 0 in CleanDpi.
  out->dpiX = CleanDpi(int32_t(GetLE32(data + 38)) * kMetresPerInch);
  out->dpiY = CleanDpi(int32_t(GetLE32(data + 42)) * kMetresPerInch);
  out->image = FromRGBA(rgba, int(width), int(height));
  return bool(out->image);
}

}  // namespace

ImageFileKind ImageFileKindOfType(std::string_view type) {
  if (type == "public.png") return ImageFileKind::kPNG;
  if (type == "public.jpeg") return ImageFileKind::kJPEG;
  if (type == "public.jpeg-2000") return ImageFileKind::kJPEG2000;
  if (type == "public.tiff") return ImageFileKind::kTIFF;
  if (type == "com.microsoft.bmp") return ImageFileKind::kBMP;
  return ImageFileKind::kUnknown;
}

ImageFileKind SniffImageFile(const uint8_t* data, size_t size) {
  if (data == nullptr) return ImageFileKind::kUnknown;
  // The length is passed along because several of the signatures contain zero bytes, at which a
  // string function would stop.
  auto starts = [&](const char* magic, size_t n) { return size >= n && std::memcmp(data, magic, n) == 0; };
  if (starts("\x89PNG\r\n\x1a\n", 8)) return ImageFileKind::kPNG;
  if (starts("\xff\xd8\xff", 3)) return ImageFileKind::kJPEG;
  // Either byte order, each with the classic mark or that of BigTIFF.
  if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
    return ImageFileKind::kTIFF;
  if (starts("\0\0\0\x0cjP  \r\n\x87\n", 12) || starts("\xff\x4f\xff\x51", 4)) return ImageFileKind::kJPEG2000;
  if (starts("BM", 2)) return ImageFileKind::kBMP;
  return ImageFileKind::kUnknown;
}

// Clears out first, so a refused image leaves it empty. The pixel count is checked against the
// sides here, because the encoders index the rows without testing. JPEG and BMP are not told about
// opacity: one blends on white, the other stores the fourth byte as it is.
bool EncodeImageFile(const Image& image, ImageFileKind kind, double dpi, std::vector<uint8_t>* out) {
  if (out == nullptr) return false;
  out->clear();
  if (!image) return false;
  const int width = image.GetWidth(), height = image.GetHeight();
  const std::vector<uint8_t> rgba = image.ToRGBA();
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return false;
  if (!(dpi > 0) || !std::isfinite(dpi)) dpi = 0;
  switch (kind) {
    case ImageFileKind::kPNG:
      return EncodePNG(rgba, width, height, image.IsOpaque(), dpi, out);
    case ImageFileKind::kJPEG:
      return EncodeJPEG(rgba, width, height, dpi, out);
    case ImageFileKind::kJPEG2000:
      return EncodeJPEG2000(rgba, width, height, image.IsOpaque(), dpi, out);
    case ImageFileKind::kTIFF:
      return EncodeTIFF(rgba, width, height, image.IsOpaque(), dpi, out);
    case ImageFileKind::kBMP:
      return EncodeBMP(rgba, width, height, dpi, out);
    case ImageFileKind::kUnknown:
      break;
  }
  return false;
}

// Takes packed rows of three bytes per pixel straight to WritePNG, without an Image or an RGBA
// copy; rgb must hold width * height * 3 bytes.
bool EncodeOpaquePNG(const uint8_t* rgb, int width, int height, double dpi, std::vector<uint8_t>* out) {
  if (out == nullptr) return false;
  out->clear();
  if (rgb == nullptr || width <= 0 || height <= 0) return false;
  if (!(dpi > 0) || !std::isfinite(dpi)) dpi = 0;
  return WritePNG(rgb, width, height, true, dpi, out);
}

// A given kind is taken at its word and the bytes are sniffed only for kUnknown, so data of
// another format fails in the chosen decoder. work may be null; it is reset on every call, and
// only the JPEG and JPEG 2000 decoders fill it in.
bool DecodeImageFile(const uint8_t* data, size_t size, ImageFileKind kind, DecodedImage* out, DecodeWork* work) {
  DecodeWork unasked;
  if (work == nullptr) work = &unasked;
  *work = DecodeWork();
  if (out == nullptr) return false;
  *out = DecodedImage();
  if (data == nullptr || size == 0) return false;
  if (kind == ImageFileKind::kUnknown) kind = SniffImageFile(data, size);
  bool ok = false;
  switch (kind) {
    case ImageFileKind::kPNG:
      ok = DecodePNG(data, size, out);
      break;
    case ImageFileKind::kJPEG:
      ok = DecodeJPEG(data, size, out, work);
      break;
    case ImageFileKind::kJPEG2000:
      ok = DecodeJPEG2000(data, size, out, work);
      break;
    case ImageFileKind::kTIFF:
      ok = DecodeTIFF(data, size, out);
      break;
    case ImageFileKind::kBMP:
      ok = DecodeBMP(data, size, out);
      break;
    case ImageFileKind::kUnknown:
      break;
  }
  // A decoder may have stored a resolution before it failed, as DecodeJPEG does for a cut-off
  // file, so the whole result is reset.
  if (!ok) *out = DecodedImage();
  return ok;
}

}  // namespace host
