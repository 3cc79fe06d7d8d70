#pragma once
// Character classes of the text stream's lexical readers (internal to the
// XFileReader sources).
#include <array>
#include <cstdint>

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

}  // namespace filereader_chars
