#pragma once
// Image files decoded into their samples rather than into a picture: what a
// placed image needs beyond the drawing layer's 8-bit pictures. A file whose
// samples are wider than 8 bits (16-bit PNG) keeps 16 bits; colour becomes
// grey by luminance (0.3 R + 0.59 G + 0.11 B, no profiles); transparency
// comes separately. PNG is read through libpng's own transforms, every
// other kind through the picture decoders of ImageFile.h; the same size
// limits apply (kMaxImageSide, kMaxImagePixels) before anything is
// allocated.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/ImageFile.h"

namespace host {

struct DecodedSamples {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 8;            // 8 or 16: the width of every grey sample
  std::vector<uint16_t> gray;  // brightness, rows from the top: 0 black, 2^bits - 1 white
  std::vector<uint8_t> alpha;  // coverage per pixel, 255 opaque; empty when the file has none
  double dpiX = 0;             // 0 when the file carries none
  double dpiY = 0;
};

// Decodes the bytes as a file of the kind (kUnknown: the kind they start
// as). False (out reset) when they are not such a file, are damaged or
// truncated, or the picture is too large.
bool DecodeImageSamples(const uint8_t* data, size_t size, ImageFileKind kind, DecodedSamples* out);

}  // namespace host
