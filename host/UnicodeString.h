#pragma once
// An immutable Unicode text value: a shared, reference-counted run of UTF-16
// code units, cheap to copy. A default-constructed value holds no text at
// all (null); Empty() gives an existing text of length 0. Every operation
// that edits answers a new value and leaves the old one as it was, so a
// value may be read by several threads at once.
//
// Besides the value itself this header offers the few text services the
// system asks of the platform: conversion between UTF-8, UTF-16 and the
// 8-bit encodings, comparison and search with option flags, case mapping,
// reading a decimal number, dates of the current locale, and the user's
// names. Positions and lengths are counted in UTF-16 code units from 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// Text encodings the system reads and writes. Mac Roman is the application
// text encoding: Pascal and C strings without a stated encoding use it,
// because stored files depend on it.
enum class TextEncoding : int32_t {
  kMacRoman = 0,
  kUTF8 = 1,
  kUTF16 = 2,     // host byte order
  kUTF16BE = 3,
  kUTF16LE = 4,
  kASCII = 5,     // 7-bit; bytes above 127 do not convert
  kLatin1 = 6,    // ISO 8859-1
  kWindowsLatin1 = 7,
};

// The encoding of Pascal and C strings without a stated encoding.
constexpr TextEncoding kAppTextEncoding = TextEncoding::kMacRoman;

// Comparison and search option flags. The values are part of the system's
// own data: callers pass 65 (case-insensitive + numeric) for a loose
// comparison of names.
enum CompareFlags : uint32_t {
  kCompareCaseInsensitive = 1,
  kCompareBackwards = 4,       // search from the end of the range
  kCompareAnchored = 8,        // match only at the start (end when backwards)
  kCompareNumerically = 64,    // runs of decimal digits compare by value
};

class UnicodeString {
 public:
  UnicodeString() noexcept = default;  // null: no text
  // A text from UTF-8 (string literals); null for a null pointer or bytes
  // that are not UTF-8.
  UnicodeString(const char* utf8);  // NOLINT: implicit on purpose
  UnicodeString(const UnicodeString& other) noexcept;
  UnicodeString(UnicodeString&& other) noexcept;
  UnicodeString& operator=(const UnicodeString& other) noexcept;
  UnicodeString& operator=(UnicodeString&& other) noexcept;
  ~UnicodeString();

  // Construction. Each answers null when the input cannot be read completely
  // in the encoding (invalid UTF-8, an odd UTF-16 byte count, a byte that the
  // encoding does not define).
  static UnicodeString Empty();
  static UnicodeString FromUTF16(const char16_t* units, size_t count);
  static UnicodeString FromUTF8(std::string_view bytes);
  static UnicodeString FromBytes(const void* bytes, size_t count, TextEncoding encoding);
  static UnicodeString FromCString(const char* text, TextEncoding encoding = kAppTextEncoding);
  // A text of one code unit.
  static UnicodeString FromUnit(char16_t unit);

  bool IsNull() const noexcept { return rep_ == nullptr; }
  explicit operator bool() const noexcept { return rep_ != nullptr; }
  // Length in UTF-16 code units; 0 for null.
  int32_t Length() const noexcept;
  bool IsEmpty() const noexcept { return Length() == 0; }
  // The code units (not terminated); null for a null or empty text.
  const char16_t* Units() const noexcept;
  // The code unit at a position; 0 outside the text.
  char16_t At(int32_t index) const noexcept;

  // Exact equality of the code units; a null text equals only a null text.
  bool Equals(const UnicodeString& other) const noexcept;
  // -1, 0 or 1. With kCompareCaseInsensitive characters compare by their
  // simple case folding; with kCompareNumerically runs of decimal digits
  // compare by their value ("x2" before "x10"). Otherwise code point order.
  // A null text counts as empty.
  int Compare(const UnicodeString& other, uint32_t flags) const;

  // Position of the first occurrence of needle inside [from, to) (to -1: the
  // end), or with kCompareBackwards the last one; -1 when absent or when the
  // needle is empty. Honours kCompareCaseInsensitive and kCompareAnchored.
  int32_t Find(const UnicodeString& needle, uint32_t flags, int32_t from = 0,
               int32_t to = -1) const;

  // New values. Positions are clamped to the text.
  UnicodeString Substring(int32_t from, int32_t to) const;
  UnicodeString Concat(const UnicodeString& other) const;
  // The text with [from, to) replaced by replacement (null deletes).
  UnicodeString Replace(int32_t from, int32_t to, const UnicodeString& replacement) const;
  // Upper or lower case, not depending on the locale.
  UnicodeString ChangeCase(bool upper) const;

  // Conversions out. ToUTF8 never fails (unpaired surrogates become U+FFFD).
  std::string ToUTF8() const;
  // False, and an empty out, when a character has no form in the encoding.
  bool ToBytes(TextEncoding encoding, std::string* out) const;

  // The value of a decimal number at the start of the text after leading
  // white space ('.' separator, optional sign and exponent); 0 when there is
  // none.
  double ToDouble() const;

  struct Rep;  // shared storage (private to UnicodeString.cpp)

 private:
  explicit UnicodeString(Rep* rep) noexcept : rep_(rep) {}
  Rep* rep_ = nullptr;
};

// The decimal separator of the current locale's numbers ("." or "," in
// practice; whatever the locale answers).
std::string LocaleDecimalSeparator();

// Dates: absolute times are seconds since 1 January 2001 UTC.
enum class DateStyle { kShort, kMedium, kFull };
// The date part of a time, in the current locale and time zone.
UnicodeString FormatLocaleDate(double absoluteTime, DateStyle style);
// The time of day of a time, with or without its seconds.
UnicodeString FormatLocaleTime(double absoluteTime, bool withSeconds);
// Reads a date written in the style (local midnight of that day); false when
// the text cannot be read.
bool ParseLocaleDate(const UnicodeString& text, DateStyle style, double* absoluteTime);

// The user's full name and login name (empty when unknown).
UnicodeString UserFullName();
UnicodeString UserShortName();

}  // namespace host
