#pragma once
// Decoded images: 8-bit RGBA pixels, not premultiplied, rows top first.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct RasterImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

// Reads a PNG file. Null when the file is missing, is not a PNG, is damaged
// or is larger than kMaxImagePixels.
std::unique_ptr<RasterImage> ReadPngFile(const std::string& path);
// Writes a PNG file; false on failure. Used to make the program's images.
bool WritePngFile(const std::string& path, const RasterImage& image);

constexpr int64_t kMaxImagePixels = int64_t(1) << 26;  // 64 M pixels

}  // namespace host
