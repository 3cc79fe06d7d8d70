/*
 * Moves pixels between PNG files and RasterImage through libpng's simplified API, whose png_image
 * must be zeroed and given its version before use.
 */
#include "host/PngImage.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace host {

std::unique_ptr<RasterImage> ReadPngFile(const std::string& path) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return nullptr;
  // Makes libpng convert grey, palette or 16-bit files to 8-bit RGBA; PNG_IMAGE_SIZE below depends
  // on it.
  img.format = PNG_FORMAT_RGBA;
  // Checked in 64 bits before the buffer is allocated, so a huge header costs no memory.
  if (img.width == 0 || img.height == 0 ||
      int64_t(img.width) * int64_t(img.height) > kMaxImagePixels) {
    png_image_free(&img);
    return nullptr;
  }
  auto out = std::make_unique<RasterImage>();
  out->width = int32_t(img.width);
  out->height = int32_t(img.height);
  out->rgba.resize(size_t(PNG_IMAGE_SIZE(img)));
  if (!png_image_finish_read(&img, nullptr, out->rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return nullptr;
  }
  return out;
}

bool WritePngFile(const std::string& path, const RasterImage& image) {
  // libpng reads width * height * 4 bytes unchecked, so a shorter buffer would be overrun.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
    return false;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(image.width);
  img.height = png_uint_32(image.height);
  img.format = PNG_FORMAT_RGBA;
  int ok = png_image_write_to_file(&img, path.c_str(), 0, image.rgba.data(), 0, nullptr);
  png_image_free(&img);
  return ok != 0;
}

}  // namespace host
