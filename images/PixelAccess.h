// Reading and writing pixel values in the image code: little-endian 16-bit
// values, truncation of positions to pixel indices, and a reader that
// fetches a buffer 32 bits at a time and keeps the last word while
// consecutive pixels fall in it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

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

// Bytes of one buffer read as little-endian 32-bit words, aligned on the
// buffer's start. A word that would reach past the end is read byte by
// byte.
class WordReader {
 public:
  WordReader(const uint8_t* data, int64_t length) : itsData(data), itsLength(length) {}

  uint32_t Byte(int64_t offset) {
    const int64_t word = offset >> 2;
    if (word != itsWord) Fetch(word);
    return (itsValue >> ((offset & 3) * 8)) & 255;
  }
  uint32_t Short(int64_t offset) {
    if ((offset & 3) != 3) {
      const int64_t word = offset >> 2;
      if (word != itsWord) Fetch(word);
      return (itsValue >> ((offset & 3) * 8)) & 0xFFFF;
    }
    return Byte(offset) | Byte(offset + 1) << 8;
  }

 private:
  void Fetch(int64_t word) {
    itsWord = word;
    const int64_t at = word * 4;
    if (at + 4 <= itsLength) {
      uint32_t v;
      std::memcpy(&v, itsData + at, 4);
      if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
      itsValue = v;
      return;
    }
    itsValue = 0;
    for (int64_t i = 0; i < 4 && at + i < itsLength; ++i) itsValue |= uint32_t(itsData[at + i]) << (8 * i);
  }

  const uint8_t* itsData;
  int64_t itsLength;
  int64_t itsWord = -1;
  uint32_t itsValue = 0;
};
