#pragma once
// Compositing a picture one to one onto pixels kept in another byte order
// than the drawing's: 32-bit pixels stored as the bytes alpha (or an
// unused skip byte), red, green, blue, premultiplied. The source is read in
// the drawing's own words and each target pixel is converted, blended and
// converted back in one pass, giving the pixels that drawing the picture
// through a context over those pixels (converted whole to the drawing's
// words and back) gives, with the normal or the plus-darker blend.
#include <cstdint>

#include "host/Graphics.h"

namespace host {

// Composites the picture's columns [column, column + columns) of rows
// [row, row + rows) onto the target pixels: picture pixel (column + i,
// row + j) onto the four bytes at target + j * stride + 4 i. An opaque
// target reads its first byte as 255 and keeps it. False (nothing done)
// when the range leaves the picture or the picture is not one this reads.
bool CompositePictureOntoSwappedPixels(const Image& picture, int column, int row, int columns, int rows,
                                       uint8_t* target, int64_t stride, bool opaqueTarget, bool plusDarker);

// One row of it: source words (the drawing's order; an opaque source's top
// byte read as 255) onto count target pixels.
void CompositeWordsOntoSwappedPixels(const uint32_t* source, uint8_t* target, int count, bool opaqueSource,
                                     bool opaqueTarget, bool plusDarker);

// The same, one pixel at a time: the reference the faster kernels (four or
// eight pixels at once, chosen by the processor) are held to.
void CompositeWordsOntoSwappedPixelsOneByOne(const uint32_t* source, uint8_t* target, int count, bool opaqueSource,
                                             bool opaqueTarget, bool plusDarker);

}  // namespace host
