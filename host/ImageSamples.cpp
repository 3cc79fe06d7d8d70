/*
 * Turns the bytes of an image file into grey samples, with a separate coverage plane when the
 * picture has transparency. DecodeImageSamples settles the kind, then sends PNG through libpng,
 * where rows become 8- or 16-bit greys, and other known kinds through DecodeImageFile, whose RGBA
 * is reduced to 8-bit grey. In the PNG path the read position, the row buffers and the output are
 * reached by pointer from the frame that libpng may jump back to, so its caller can still free the
 * buffers after an error. A failed attempt ends with the output reset.
 */
#include "host/ImageSamples.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "host/PngImage.h"

namespace host {

namespace {

// The sides are tested before the product, and in 64 bits, so the multiplication sees only values
// already within kMaxImageSide. Zero and negative sides are refused.
bool SizeAllowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

// The weights add up to 1, so equal channels keep their value and full white stays at full. Adding
// 0.5 before the cut rounds to nearest: pure green at 255 gives 150.45, then 150.95, stored as
// 150.
uint16_t Luminance(uint32_t r, uint32_t g, uint32_t b, uint32_t full) {
  const double v = 0.3 * r + 0.59 * g + 0.11 * b;
  const uint32_t rounded = uint32_t(v + 0.5);
  return uint16_t(rounded > full ? full : rounded);
}

// ---- PNG through libpng's transforms, samples kept at their depth

struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t at;
};

// libpng expects exactly count bytes or an error. The position never passes size, so the
// subtraction cannot wrap: with 100 bytes and at = 96, a request for 8 exceeds the 4 left, and
// png_error leaves through PngFail without reaching the copy.
void PngRead(png_structp png, png_bytep out, size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > source->size - source->at) png_error(png, "truncated");
  std::memcpy(out, source->data + source->at, count);
  source->at += count;
}
// An error handler must not return to libpng. The 1 makes setjmp in ReadPngRows answer non-zero;
// the message is dropped.
void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Replaces libpng's default handler, which prints warnings; decoding goes on after one.
void PngQuiet(png_structp, png_const_charp) {}

// What the frame below hands back: plain memory owned by the caller, freed
// with std::free (only an interlaced file needs the whole picture at once).
struct PngRows {
  uint8_t* bytes = nullptr;        // rows, big-endian 16-bit samples when depth is 16
  png_bytep* rowPointers = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  size_t rowBytes = 0;
  int channels = 0;  // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
  int depth = 0;     // 8 or 16
  double dpiX = 0;
  double dpiY = 0;
};

// PNG stores whole pixels per metre, which rarely hit a whole dpi. Results within 0.01 of one snap
// to it: 2835 gives 72.009 and becomes 72, while 3000 gives 76.2 and stays.
double DpiOfPhys(png_uint_32 perMetre) {
  const double dpi = perMetre * 0.0254;
  const double whole = double(int64_t(dpi + 0.5));
  return (dpi - whole < 0.01 && whole - dpi < 0.01) ? whole : dpi;
}

// Sizes the output for the picture the header describes; false when there is
// no memory. Called from the frame below, returns before libpng reads on.
bool PrepareSamples(const PngRows& rows, DecodedSamples* out) {
  const bool hasAlpha = rows.channels == 2 || rows.channels == 4;
  // A throw from resize stops here and becomes a plain false. The caller raises png_error only
  // after this frame is gone, so no exception or longjmp crosses the other's frames.
  try {
    out->gray.resize(size_t(rows.width) * size_t(rows.height));
    if (hasAlpha) out->alpha.resize(size_t(rows.width) * size_t(rows.height));
  } catch (...) {
    return false;
  }
  return true;
}

// One decoded row into the grey (and coverage) samples of row r.
void ConvertRow(const PngRows& rows, const uint8_t* row, uint32_t r, DecodedSamples* out) {
  const size_t width = rows.width;
  const bool wide = rows.depth == 16;
  const uint32_t full = wide ? 65535 : 255;
  const bool colour = rows.channels >= 3;
  const bool hasAlpha = rows.channels == 2 || rows.channels == 4;
  uint16_t* gray = out->gray.data() + size_t(r) * width;
  if (rows.channels == 1) {  // plain grey: whole samples
    if (wide) {
      // The high byte comes first: 0x12, 0x34 becomes 0x1234, or 4660.
      for (size_t c = 0; c < width; ++c) gray[c] = uint16_t(uint32_t(row[2 * c]) << 8 | row[2 * c + 1]);
    } else {
      for (size_t c = 0; c < width; ++c) gray[c] = row[c];
    }
    return;
  }
  uint8_t* alpha = hasAlpha ? out->alpha.data() + size_t(r) * width : nullptr;
  for (size_t c = 0; c < width; ++c) {
    uint32_t s[4] = {0, 0, 0, 0};
    for (int k = 0; k < rows.channels; ++k) {
      // Samples are interleaved by pixel. In 16-bit RGBA, pixel 2's alpha (k = 3) starts at byte
      // (2 * 4 + 3) * 2 = 22.
      const size_t at = (c * size_t(rows.channels) + size_t(k)) * (wide ? 2 : 1);
      s[k] = wide ? (uint32_t(row[at]) << 8 | row[at + 1]) : row[at];
    }
    gray[c] = colour ? Luminance(s[0], s[1], s[2], full) : uint16_t(s[0]);
    if (hasAlpha) {
      const uint32_t a = colour ? s[3] : s[1];
      // Coverage has 8 bits even beside 16-bit grey. Adding half the divisor rounds to nearest:
      // 65535 gives 255, 129 gives 1 and 128 gives 0. The largest intermediate, 16744192, fits 32
      // bits.
      alpha[c] = uint8_t(wide ? (a * 255 + 32767) / 65535 : a);
    }
  }
}

// libpng reports errors by longjmp: nothing in this frame has a destructor,
// and everything it allocates lives in *rows, which the caller frees. A
// picture that is not interlaced is converted row by row as it is read; an
// interlaced one is read whole into rows->bytes first.
bool ReadPngRows(PngSource* source, PngRows* rows, DecodedSamples* out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngQuiet);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // Later libpng errors land here. png and info are set before this point and not changed until
  // the final destroy, so they still hold their values after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, source, PngRead);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // Checked on the header alone, before sample or row memory is requested.
  if (!SizeAllowed(width, height)) png_error(png, "size");
  const int colorType = png_get_color_type(png, info);
  // ConvertRow knows no palettes or packed pixels, so indices become RGB and greys under 8 bits
  // are widened to the full 0 to 255 range.
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
  const bool withTRNS = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // Adds a real alpha channel, so grey becomes two channels; that is why such a file cannot take
  // the direct path below.
  if (withTRNS) png_set_tRNS_to_alpha(png);
  // Plain 16-bit grey is read by libpng in host order straight into the
  // samples.
  const bool direct = colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) == 16 && !withTRNS &&
                      png_get_interlace_type(png, info) == PNG_INTERLACE_NONE &&
                      std::endian::native == std::endian::little;
  if (direct) png_set_swap(png);
  const int passes = png_set_interlace_handling(png);
  // Transforms and interlace handling must be set before this call; afterwards channels, depth and
  // row bytes describe the rows as delivered, not as stored.
  png_read_update_info(png, info);
  png_uint_32 resX = 0, resY = 0;
  int unit = 0;
  // With an unknown unit the numbers give only a pixel aspect, so the dpi stays 0.
  if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
    rows->dpiX = DpiOfPhys(resX);
    rows->dpiY = DpiOfPhys(resY);
  }
  rows->width = width;
  rows->height = height;
  rows->channels = png_get_channels(png, info);
  rows->depth = png_get_bit_depth(png, info);
  rows->rowBytes = png_get_rowbytes(png, info);
  // ConvertRow indexes by these values without checks of its own, so a row shorter than they imply
  // must stop here.
  if ((rows->depth != 8 && rows->depth != 16) || rows->channels < 1 || rows->channels > 4 ||
      rows->rowBytes < size_t(width) * size_t(rows->channels) * size_t(rows->depth / 8))
    png_error(png, "layout");
  if (!PrepareSamples(*rows, out)) png_error(png, "memory");
  if (direct) {
    // Rows go straight into gray with no buffer between, so a row must be exactly width 16-bit
    // samples; a longer one would run into the next row or past the end.
    if (passes > 1 || rows->channels != 1 || rows->depth != 16 || rows->rowBytes != size_t(width) * 2)
      png_error(png, "layout");
    for (png_uint_32 r = 0; r < height; ++r)
      png_read_row(png, reinterpret_cast<png_bytep>(out->gray.data() + size_t(r) * width), nullptr);
  } else if (passes <= 1) {
    // One row buffer serves the whole picture, since each row is converted before the next is
    // read.
    rows->bytes = static_cast<uint8_t*>(std::malloc(rows->rowBytes));
    if (rows->bytes == nullptr) png_error(png, "memory");
    for (png_uint_32 r = 0; r < height; ++r) {
      png_read_row(png, rows->bytes, nullptr);
      ConvertRow(*rows, rows->bytes, r, out);
    }
  } else {
    // Each interlace pass fills only some pixels, so no row can be converted until png_read_image
    // has run all passes.
    rows->bytes = static_cast<uint8_t*>(std::malloc(rows->rowBytes * height));
    rows->rowPointers = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (rows->bytes == nullptr || rows->rowPointers == nullptr) png_error(png, "memory");
    for (png_uint_32 r = 0; r < height; ++r) rows->rowPointers[r] = rows->bytes + size_t(r) * rows->rowBytes;
    png_read_image(png, rows->rowPointers);
    for (png_uint_32 r = 0; r < height; ++r) ConvertRow(*rows, rows->rowPointers[r], r, out);
  }
  // Reads on to the end chunk, so a file damaged after its last row still fails.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool DecodePNGSamples(const uint8_t* data, size_t size, DecodedSamples* out) {
  PngSource source{data, size, 0};
  PngRows rows;
  const bool read = ReadPngRows(&source, &rows, out);
  // Runs after success and failure alike; free accepts the null pointers left when reading stopped
  // early.
  std::free(rows.rowPointers);
  std::free(rows.bytes);
  if (!read) return false;
  out->width = int32_t(rows.width);
  out->height = int32_t(rows.height);
  out->bits = rows.depth == 16 ? 16 : 8;
  out->dpiX = rows.dpiX;
  out->dpiY = rows.dpiY;
  return true;
}

// Every other kind: the picture decoders, 8 bits a sample.
bool DecodePictureSamples(const uint8_t* data, size_t size, ImageFileKind kind, DecodedSamples* out) {
  DecodedImage decoded;
  if (!DecodeImageFile(data, size, kind, &decoded) || !decoded.image) return false;
  const int32_t width = decoded.image.GetWidth(), height = decoded.image.GetHeight();
  if (!SizeAllowed(width, height)) return false;
  const std::vector<uint8_t> rgba = decoded.image.ToRGBA();
  const size_t count = size_t(width) * size_t(height);
  // The loop below reads four bytes per pixel, so a short buffer is refused first.
  if (rgba.size() < count * 4) return false;
  out->width = width;
  out->height = height;
  out->bits = 8;
  out->dpiX = decoded.dpiX;
  out->dpiY = decoded.dpiY;
  out->gray.resize(count);
  // An opaque picture leaves alpha empty, which is how DecodedSamples says there is no
  // transparency.
  const bool opaque = decoded.image.IsOpaque();
  if (!opaque) out->alpha.resize(count);
  for (size_t p = 0; p < count; ++p) {
    const uint8_t* px = rgba.data() + p * 4;
    out->gray[p] = Luminance(px[0], px[1], px[2], 255);
    if (!opaque) out->alpha[p] = px[3];
  }
  return true;
}

}  // namespace

bool DecodeImageSamples(const uint8_t* data, size_t size, ImageFileKind kind, DecodedSamples* out) {
  *out = DecodedSamples();
  if (data == nullptr || size == 0) return false;
  if (kind == ImageFileKind::kUnknown) kind = SniffImageFile(data, size);
  bool done = false;
  if (kind == ImageFileKind::kPNG) {
    // The length test comes first because the signature check reads 8 bytes.
    done = size >= 8 && png_sig_cmp(data, 0, 8) == 0 && DecodePNGSamples(data, size, out);
  } else if (kind != ImageFileKind::kUnknown) {
    done = DecodePictureSamples(data, size, kind, out);
  }
  // A decoder may fail after sizing or partly filling the samples.
  if (!done) *out = DecodedSamples();
  return done;
}

}  // namespace host
