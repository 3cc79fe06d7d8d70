// Reading and writing pixel values in the image code: little-endian 16-bit
// values and the truncation of positions to pixel indices.
#pragma once

#include <cstdint>

inline uint32_t ReadLE16(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

inline void WriteLE16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// A position truncated toward zero, as a pixel index; positions beyond any
// buffer (and not-a-number) give an index far outside.
inline int64_t TruncatePosition(double v) {
  if (v > -1e15 && v < 1e15) return int64_t(v);
  return int64_t(1) << 60;
}
