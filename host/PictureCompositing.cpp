/*
 * Checks that a picture is a 32-bit cairo image and that the requested range lies inside it, then
 * composites it row by row. The checks precede the first write, so a refused call leaves the
 * target untouched.
 */
#include "host/PictureCompositing.h"

#include <cairo.h>

#include "host/GraphicsInternal.h"

namespace host {

bool CompositePictureOntoSwappedPixels(const Image& picture, int column, int row, int columns, int rows,
                                       uint8_t* target, int64_t stride, bool opaqueTarget, bool plusDarker) {
  if (!picture || target == nullptr || columns <= 0 || rows <= 0 || column < 0 || row < 0 ||
      stride < 4 * int64_t(columns))
    return false;
  cairo_surface_t* surface = picture.Data()->Surface();
  if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  // Both accepted formats use one 32-bit word per pixel, which the word pointer below depends on.
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  if (column + columns > width || row + rows > height) return false;
  // Pending cairo drawing must reach memory before the pixels are read directly.
  cairo_surface_flush(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int64_t sourceStride = cairo_image_surface_get_stride(surface);
  for (int j = 0; j < rows; ++j) {
    const auto* words = reinterpret_cast<const uint32_t*>(data + (row + j) * sourceStride) + column;
    // The top byte of RGB24 is undefined, so such a source is passed as opaque.
    CompositeWordsOntoSwappedPixels(words, target + j * stride, columns, format == CAIRO_FORMAT_RGB24, opaqueTarget,
                                    plusDarker);
  }
  return true;
}

}  // namespace host
