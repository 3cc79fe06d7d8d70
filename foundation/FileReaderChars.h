#pragma once
// Character classes of the text stream's lexical readers (the XFileReader
// sources, the fast paths its header holds, and readers that scan its
// buffer in place with the same rules).
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "foundation/Numbers.h"

namespace filereader_chars {

enum : uint8_t {
  kWhite = 1,       // tab, line feed, form feed, carriage return, space
  kDelimiter = 2,   // % ( ) / < > [ ] { }
  kLineEnd = 4,     // line feed, carriage return
  kNumberChar = 8,  // digits + , - . inside bracketed arrays
};

constexpr std::array<uint8_t, 256> MakeCharClasses() {
  std::array<uint8_t, 256> t{};
  for (int c : {9, 10, 12, 13, 32}) t[c] |= kWhite;
  for (int c : {10, 13}) t[c] |= kLineEnd;
  for (char c : {'%', '(', ')', '/', '<', '>', '[', ']', '{', '}'}) t[static_cast<unsigned char>(c)] |= kDelimiter;
  for (char c = '0'; c <= '9'; ++c) t[static_cast<unsigned char>(c)] |= kNumberChar;
  for (char c : {'+', ',', '-', '.'}) t[static_cast<unsigned char>(c)] |= kNumberChar;
  return t;
}

inline constexpr std::array<uint8_t, 256> kCharClass = MakeCharClasses();

// Value of a hexadecimal digit of either case; other characters count as 0.
constexpr int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// The first index from on whose byte is white space (or fill). Eight bytes
// at a time while they lie before fill: white space is below '!', and the
// first byte below '!' of a word is found with a borrow that cannot run past
// it; a control character found that way is no white space and is passed.
inline int64_t FindWhiteSpace(const char* data, int64_t from, int64_t fill) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    while (from + 8 <= fill) {
      uint64_t word;
      std::memcpy(&word, data + from, sizeof word);
      const uint64_t below = (word - kOnes * '!') & ~word & kHighs;
      if (below == 0) {
        from += 8;
        continue;
      }
      from += std::countr_zero(below) / 8;
      if (kCharClass[static_cast<unsigned char>(data[from])] & kWhite) return from;
      ++from;
    }
  }
  while (from < fill && !(kCharClass[static_cast<unsigned char>(data[from])] & kWhite)) ++from;
  return from;
}

// A plain number (ParsePlainNumber's form) whose token starts at the first
// byte from *p on that is not of the classes skip and ends, before fill,
// with a byte of those classes: its value, and that ending byte. *p is moved
// over the skipped bytes whether or not such a number follows; null (the
// value untouched) when none does.
// (PlainNumberFromInlined is the same, inlined wherever it is called: for a
// loop that takes a number on nearly every turn, where the call costs a
// good part of the number.)
[[gnu::always_inline]] inline const char* PlainNumberFromInlined(const char** p, const char* fill, uint8_t skip,
                                                                 double* value) {
  const char* at = *p;
  while (at < fill && (kCharClass[static_cast<unsigned char>(*at)] & skip)) ++at;
  *p = at;
  if (at >= fill) return nullptr;
  double v;
  const char* after = ParsePlainNumber(at, fill, &v);
  if (after == nullptr || after >= fill || !(kCharClass[static_cast<unsigned char>(*after)] & skip)) return nullptr;
  *value = v;
  return after;
}
inline const char* PlainNumberFrom(const char** p, const char* fill, uint8_t skip, double* value) {
  return PlainNumberFromInlined(p, fill, skip, value);
}

}  // namespace filereader_chars
