/*
 * Stores text as a shared, reference-counted block of UTF-16 units, and formats and parses dates,
 * times and numbers on top of it. Copying a string only raises the count; operations that yield
 * different text fill a new block, so a block does not change once strings share it. A null
 * string, with no block, is distinct from an empty one, and the decoders return it for input they
 * refuse. Conversions meet in a few helpers that step by code point or by byte. Date functions
 * count seconds from the start of 2001 UTC and lean on GLib and the C locale.
 */
#include "host/UnicodeString.h"

#include <glib.h>
#include <langinfo.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace host {

// ---------------------------------------------------------------------------
// Storage

struct UnicodeString::Rep {
  // Starts at 1 for the string that receives the new block, so the factories below do not call
  // Retain.
  std::atomic<int32_t> refs{1};
  std::u16string units;
};

namespace {

using Rep = UnicodeString::Rep;

// Relaxed order is enough: the caller already holds a reference, so the block cannot go away
// meanwhile, and adding one publishes no data.
void Retain(Rep* rep) {
  if (rep) rep->refs.fetch_add(1, std::memory_order_relaxed);
}

// fetch_sub returns the count before the subtraction, so 1 means this was the last reference. The
// acquire-release order makes other threads' uses of the block finish before the delete.
void Release(Rep* rep) {
  if (rep && rep->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete rep;
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Appends one code point as UTF-16.
void PutCodePoint(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(char16_t(c));
  } else {
    // Splits the 20 bits left after the subtraction into two halves. U+1F600 becomes 0xF600, whose
    // upper bits 0x3D give 0xD83D and whose lower bits 0x200 give 0xDE00.
    c -= 0x10000;
    out.push_back(char16_t(0xD800 + (c >> 10)));
    out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
  }
}

// Reads the code point at *i (advancing it); an unpaired surrogate is read
// as itself.
char32_t NextCodePoint(const char16_t* units, int32_t length, int32_t* i) {
  char16_t u = units[(*i)++];
  // Requires *i < length on entry. The second bounds check keeps a high surrogate at the very end
  // from reading past the text; only a complete pair advances *i by two.
  if (IsHighSurrogate(u) && *i < length && IsLowSurrogate(units[*i])) {
    char16_t low = units[(*i)++];
    return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
  }
  return u;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// NUL bytes are characters like any other.
bool DecodeUTF8(const unsigned char* s, size_t n, std::u16string& out) {
  // The byte count is an upper bound for the units: one to three bytes make one unit, four bytes
  // make two. On failure `out` may hold a decoded part, which the caller must discard.
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int extra;
    char32_t c;
    char32_t minimum;
    if ((b & 0xE0) == 0xC0) {
      // `minimum` is the smallest value that needs this many bytes. The pair C0 80 decodes to 0,
      // below 0x80, and is refused further down as overlong.
      extra = 1, c = b & 0x1F, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, c = b & 0x0F, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, c = b & 0x07, minimum = 0x10000;
    } else {
      // A continuation byte without a lead, or a byte from 0xF8 up, cannot start a character.
      return false;
    }
    // n - i still counts the lead byte, so it must exceed `extra`: a three-byte form with two
    // bytes left is refused before anything past the end is read.
    if (n - i <= size_t(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cont = s[i + k];
      if ((cont & 0xC0) != 0x80) return false;
      c = (c << 6) | (cont & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    PutCodePoint(out, c);
    i += extra + 1;
  }
  return true;
}

// Appends to `out` without clearing it. The reservation is only a lower bound, since one unit can
// take up to three bytes.
void EncodeUTF8(const char16_t* units, int32_t length, std::string& out) {
  out.reserve(out.size() + size_t(length));
  int32_t i = 0;
  while (i < length) {
    char32_t c = NextCodePoint(units, length, &i);
    // NextCodePoint yields a value in this range only for an unpaired surrogate. Replacing it
    // keeps the output valid UTF-8, so this conversion cannot fail.
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
}

// Mac Roman bytes 0x80..0xFF.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // A0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // A8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // B0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // B8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // C0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // C8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // D0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  // D8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // E0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // E8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // F0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // F8
};

// Windows Latin 1 bytes 0x80..0x9F; 0 marks the five undefined bytes.
constexpr char16_t kWindowsLatin1High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// One byte of an 8-bit encoding as a code unit; false when undefined.
bool ByteToUnit(TextEncoding encoding, unsigned char b, char16_t* unit) {
  // The lower half is common to the 8-bit encodings. ASCII has no case in the switch, so its upper
  // half ends in the default and is refused.
  if (b < 0x80) {
    *unit = b;
    return true;
  }
  switch (encoding) {
    case TextEncoding::kMacRoman:
      *unit = kMacRomanHigh[b - 0x80];
      return true;
    case TextEncoding::kLatin1:
      *unit = b;
      return true;
    case TextEncoding::kWindowsLatin1:
      if (b >= 0xA0) {
        *unit = b;
        return true;
      }
      *unit = kWindowsLatin1High[b - 0x80];
      return *unit != 0;
    default:
      return false;
  }
}

// The byte of a code unit in an 8-bit encoding; false when it has none.
bool UnitToByte(TextEncoding encoding, char16_t unit, unsigned char* b) {
  if (unit < 0x80) {
    *b = static_cast<unsigned char>(unit);
    return true;
  }
  switch (encoding) {
    case TextEncoding::kMacRoman:
      // Older tables and other sources use these code points for the same
      // characters.
      if (unit == 0x0394) unit = 0x2206;  // delta
      if (unit == 0x2126) unit = 0x03A9;  // ohm
      if (unit == 0x03BC) unit = 0x00B5;  // mu
      // The table is searched backwards from value to index: 0x00E9 stands at index 14, so it
      // becomes byte 0x8E.
      for (int k = 0; k < 128; ++k) {
        if (kMacRomanHigh[k] == unit) {
          *b = static_cast<unsigned char>(0x80 + k);
          return true;
        }
      }
      return false;
    case TextEncoding::kLatin1:
      if (unit > 0xFF) return false;
      *b = static_cast<unsigned char>(unit);
      return true;
    case TextEncoding::kWindowsLatin1:
      // Units 0x80 to 0x9F fall through to the table search and find nothing there, whereas
      // kLatin1 writes them as they are.
      if (unit >= 0xA0 && unit <= 0xFF) {
        *b = static_cast<unsigned char>(unit);
        return true;
      }
      for (int k = 0; k < 32; ++k) {
        if (kWindowsLatin1High[k] != 0 && kWindowsLatin1High[k] == unit) {
          *b = static_cast<unsigned char>(0x80 + k);
          return true;
        }
      }
      return false;
    default:
      return false;
  }
}

// The lowest-addressed byte of the number 1 is 0 only when the high byte is stored first.
bool IsBigEndianHost() {
  const uint16_t probe = 1;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  return first == 0;
}

// Simple (length-keeping) case folding of one code point.
char32_t Fold(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  // Going up and then down brings together letters that share one capital: final sigma U+03C2 and
  // sigma U+03C3 both end as U+03C3.
  return g_unichar_tolower(g_unichar_toupper(c));
}

bool IsAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---------------------------------------------------------------------------
// Value

UnicodeString::UnicodeString(const char* utf8) {
  // Null input leaves a null string, and so do bytes that are not valid UTF-8, through FromUTF8.
  if (utf8 == nullptr) return;
  *this = FromUTF8(std::string_view(utf8));
}

UnicodeString::UnicodeString(const UnicodeString& other) noexcept : rep_(other.rep_) { Retain(rep_); }

UnicodeString::UnicodeString(UnicodeString&& other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }

UnicodeString& UnicodeString::operator=(const UnicodeString& other) noexcept {
  // Comparing blocks covers self-assignment as well as two strings on one block, where the count
  // is already right.
  if (rep_ != other.rep_) {
    Retain(other.rep_);
    Release(rep_);
    rep_ = other.rep_;
  }
  return *this;
}

UnicodeString& UnicodeString::operator=(UnicodeString&& other) noexcept {
  // Compares objects, not blocks: two strings on one block must still give up one reference.
  // Without the check a self-move would release the text and end null.
  if (this != &other) {
    Release(rep_);
    rep_ = other.rep_;
    other.rep_ = nullptr;
  }
  return *this;
}

UnicodeString::~UnicodeString() { Release(rep_); }

UnicodeString UnicodeString::Empty() { return UnicodeString(new Rep); }

// No units gives an empty string, not a null one.
UnicodeString UnicodeString::FromUTF16(const char16_t* units, size_t count) {
  Rep* rep = new Rep;
  if (units && count > 0) rep->units.assign(units, count);
  return UnicodeString(rep);
}

UnicodeString UnicodeString::FromUTF8(std::string_view bytes) {
  std::u16string units;
  if (!DecodeUTF8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), units)) return {};
  Rep* rep = new Rep;
  rep->units = std::move(units);
  return UnicodeString(rep);
}

UnicodeString UnicodeString::FromUnit(char16_t unit) { return FromUTF16(&unit, 1); }

UnicodeString UnicodeString::FromBytes(const void* bytes, size_t count, TextEncoding encoding) {
  // A null pointer with a count of 0 is let through and gives an empty string.
  if (bytes == nullptr && count > 0) return {};
  const auto* b = static_cast<const unsigned char*>(bytes);
  switch (encoding) {
    case TextEncoding::kUTF8:
      return FromUTF8(std::string_view(reinterpret_cast<const char*>(b), count));
    case TextEncoding::kUTF16:
    case TextEncoding::kUTF16BE:
    case TextEncoding::kUTF16LE: {
      if (count % 2 != 0) return {};
      // Plain kUTF16 means the host's byte order. No byte order mark is looked for, so one in the
      // input stays in the text as a unit.
      bool big = encoding == TextEncoding::kUTF16BE ||
                 (encoding == TextEncoding::kUTF16 && IsBigEndianHost());
      std::u16string units;
      units.reserve(count / 2);
      for (size_t i = 0; i < count; i += 2) {
        units.push_back(big ? char16_t((b[i] << 8) | b[i + 1]) : char16_t((b[i + 1] << 8) | b[i]));
      }
      return FromUTF16(units.data(), units.size());
    }
    case TextEncoding::kMacRoman:
    case TextEncoding::kASCII:
    case TextEncoding::kLatin1:
    case TextEncoding::kWindowsLatin1: {
      std::u16string units;
      units.reserve(count);
      for (size_t i = 0; i < count; ++i) {
        char16_t u;
        // A single undefined byte refuses the whole input instead of leaving a gap.
        if (!ByteToUnit(encoding, b[i], &u)) return {};
        units.push_back(u);
      }
      return FromUTF16(units.data(), units.size());
    }
  }
  return {};
}

UnicodeString UnicodeString::FromCString(const char* text, TextEncoding encoding) {
  if (text == nullptr) return {};
  return FromBytes(text, std::strlen(text), encoding);
}

// Counts UTF-16 units, so a character above U+FFFF counts as 2. Indexes throughout the class are
// in the same units.
int32_t UnicodeString::Length() const noexcept { return rep_ ? int32_t(rep_->units.size()) : 0; }

// Null for an empty string too, so callers must test Length before reading. The pointer leads into
// the shared block and is good only while some string holds that block.
const char16_t* UnicodeString::Units() const noexcept {
  return (rep_ && !rep_->units.empty()) ? rep_->units.data() : nullptr;
}

// An index out of range reads as 0, which a NUL character in the text also gives.
char16_t UnicodeString::At(int32_t index) const noexcept {
  if (!rep_ || index < 0 || index >= int32_t(rep_->units.size())) return 0;
  return rep_->units[size_t(index)];
}

// A null string does not equal an empty one here, although Compare returns 0 for the two.
bool UnicodeString::Equals(const UnicodeString& other) const noexcept {
  if (rep_ == other.rep_) return true;
  if (!rep_ || !other.rep_) return false;
  return rep_->units == other.rep_->units;
}

// Orders by code point, not by unit: U+FFFD sorts before U+10000, although the latter's first
// unit, 0xD800, is smaller. Only the case and number flags have an effect.
int UnicodeString::Compare(const UnicodeString& other, uint32_t flags) const {
  const bool fold = (flags & kCompareCaseInsensitive) != 0;
  const bool numeric = (flags & kCompareNumerically) != 0;
  const char16_t* a = Units();
  const char16_t* b = other.Units();
  const int32_t na = Length();
  const int32_t nb = other.Length();
  int32_t i = 0, j = 0;
  while (i < na && j < nb) {
    // Keeps the starts of both characters, because NextCodePoint moves i and j past them and a
    // digit run has to be measured from its first digit.
    int32_t si = i, sj = j;
    char32_t ca = NextCodePoint(a, na, &i);
    char32_t cb = NextCodePoint(b, nb, &j);
    if (numeric && IsAsciiDigit(ca) && IsAsciiDigit(cb)) {
      // Compare the two digit runs by value: skip leading zeros, then the
      // longer run is larger, else the first differing digit decides.
      int32_t ea = si, eb = sj;
      while (ea < na && IsAsciiDigit(a[ea])) ++ea;
      while (eb < nb && IsAsciiDigit(b[eb])) ++eb;
      int32_t za = si, zb = sj;
      while (za < ea - 1 && a[za] == '0') ++za;
      while (zb < eb - 1 && b[zb] == '0') ++zb;
      // Without leading zeros the longer run is the larger number, so "a10" sorts after "a9". No
      // value is computed, so runs of any length cannot overflow. "007" and "7" count as equal and
      // the comparison goes on behind them.
      if (ea - za != eb - zb) return (ea - za) < (eb - zb) ? -1 : 1;
      for (int32_t k = 0; k < ea - za; ++k) {
        if (a[za + k] != b[zb + k]) return a[za + k] < b[zb + k] ? -1 : 1;
      }
      i = ea;
      j = eb;
      continue;
    }
    if (fold) {
      ca = Fold(ca);
      cb = Fold(cb);
    }
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < na) return 1;
  if (j < nb) return -1;
  return 0;
}

int32_t UnicodeString::Find(const UnicodeString& needle, uint32_t flags, int32_t from, int32_t to) const {
  const int32_t n = Length();
  const int32_t m = needle.Length();
  // An empty needle is never found, not even in an empty text.
  if (m == 0 || n == 0) return -1;
  if (from < 0) from = 0;
  if (to < 0 || to > n) to = n;
  // Also catches a `from` beyond `to`, where the difference is negative.
  if (to - from < m) return -1;
  const bool fold = (flags & kCompareCaseInsensitive) != 0;
  const bool backwards = (flags & kCompareBackwards) != 0;
  const bool anchored = (flags & kCompareAnchored) != 0;
  const char16_t* h = Units();
  const char16_t* p = needle.Units();
  // A match covers exactly m units even when folding, so the caller can take its length from the
  // needle.
  auto matchesAt = [&](int32_t pos) {
    for (int32_t k = 0; k < m; ++k) {
      char32_t x = h[pos + k], y = p[k];
      if (x != y && !(fold && Fold(x) == Fold(y))) return false;
    }
    return true;
  };
  // Searches from the last position that still fits. In "abcabc", "bc" is found at 4 backwards and
  // at 1 forwards. Anchored allows only the first position tried: the match must begin at `from`,
  // or backwards end at `to`.
  if (backwards) {
    for (int32_t pos = to - m; pos >= from; --pos) {
      if (matchesAt(pos)) return pos;
      if (anchored) break;
    }
  } else {
    for (int32_t pos = from; pos <= to - m; ++pos) {
      if (matchesAt(pos)) return pos;
      if (anchored) break;
    }
  }
  return -1;
}

UnicodeString UnicodeString::Substring(int32_t from, int32_t to) const {
  const int32_t n = Length();
  if (from < 0) from = 0;
  if (to < 0 || to > n) to = n;
  // Past this check from < to <= n holds, so Units is not null below. An empty range gives an
  // empty string, even from a null one.
  if (from >= to) return Empty();
  return FromUTF16(Units() + from, size_t(to - from));
}

// Null operands count as empty, and the result is never null.
UnicodeString UnicodeString::Concat(const UnicodeString& other) const {
  Rep* rep = new Rep;
  if (rep_) rep->units = rep_->units;
  if (other.rep_) rep->units += other.rep_->units;
  return UnicodeString(rep);
}

UnicodeString UnicodeString::Replace(int32_t from, int32_t to, const UnicodeString& replacement) const {
  const int32_t n = Length();
  if (from < 0) from = 0;
  if (from > n) from = n;
  // The order of these steps ensures 0 <= from <= to <= n. Unlike in Find and Substring, a
  // negative `to` does not mean the end: it makes an empty range, so the replacement is inserted
  // at `from`. Replacing 1 to 3 of "hello" with "XY" gives "hXYlo".
  if (to < from) to = from;
  if (to > n) to = n;
  Rep* rep = new Rep;
  if (rep_) {
    rep->units.reserve(size_t(n - (to - from) + replacement.Length()));
    rep->units.append(rep_->units, 0, size_t(from));
    if (replacement.rep_) rep->units += replacement.rep_->units;
    rep->units.append(rep_->units, size_t(to), std::u16string::npos);
  } else if (replacement.rep_) {
    rep->units = replacement.rep_->units;
  }
  return UnicodeString(rep);
}

UnicodeString UnicodeString::ChangeCase(bool upper) const {
  if (!rep_) return {};
  std::u16string out;
  out.reserve(rep_->units.size());
  const char16_t* u = rep_->units.data();
  const int32_t n = Length();
  int32_t i = 0;
  while (i < n) {
    char32_t c = NextCodePoint(u, n, &i);
    // Unpaired surrogates are passed on unchanged, without asking GLib for a case.
    if (c < 0xD800 || c > 0xDFFF) c = upper ? g_unichar_toupper(c) : g_unichar_tolower(c);
    PutCodePoint(out, c);
  }
  return FromUTF16(out.data(), out.size());
}

// Always succeeds, writing U+FFFD for unpaired surrogates; ToBytes with kUTF8 refuses such text
// instead.
std::string UnicodeString::ToUTF8() const {
  std::string out;
  if (rep_) EncodeUTF8(rep_->units.data(), Length(), out);
  return out;
}

bool UnicodeString::ToBytes(TextEncoding encoding, std::string* out) const {
  if (out == nullptr) return false;
  out->clear();
  const int32_t n = Length();
  const char16_t* u = Units();
  switch (encoding) {
    case TextEncoding::kUTF8:
      // Checks the whole text before writing, so a refusal leaves `out` empty.
      for (int32_t i = 0; i < n; ++i) {
        // An unpaired surrogate has no UTF-8 form.
        if (IsHighSurrogate(u[i]) && i + 1 < n && IsLowSurrogate(u[i + 1])) {
          ++i;
        } else if (IsHighSurrogate(u[i]) || IsLowSurrogate(u[i])) {
          return false;
        }
      }
      if (n > 0) EncodeUTF8(u, n, *out);
      return true;
    case TextEncoding::kUTF16:
    case TextEncoding::kUTF16BE:
    case TextEncoding::kUTF16LE: {
      bool big = encoding == TextEncoding::kUTF16BE ||
                 (encoding == TextEncoding::kUTF16 && IsBigEndianHost());
      out->reserve(size_t(n) * 2);
      for (int32_t i = 0; i < n; ++i) {
        char hi = char(u[i] >> 8), lo = char(u[i] & 0xFF);
        out->push_back(big ? hi : lo);
        out->push_back(big ? lo : hi);
      }
      return true;
    }
    case TextEncoding::kMacRoman:
    case TextEncoding::kASCII:
    case TextEncoding::kLatin1:
    case TextEncoding::kWindowsLatin1:
      out->reserve(size_t(n));
      for (int32_t i = 0; i < n; ++i) {
        unsigned char b;
        if (!UnitToByte(encoding, u[i], &b)) {
          // Drops the bytes already written, so a failed conversion does not hand back half a
          // text.
          out->clear();
          return false;
        }
        out->push_back(char(b));
      }
      return true;
  }
  return false;
}

double UnicodeString::ToDouble() const {
  const int32_t n = Length();
  const char16_t* u = Units();
  int32_t i = 0;
  while (i < n && (u[i] == ' ' || u[i] == '\t' || u[i] == '\n' || u[i] == '\r' || u[i] == 0xA0)) ++i;
  // Copy the longest prefix of the form [+-]digits[.digits][e[+-]digits].
  std::string number;
  if (i < n && (u[i] == '+' || u[i] == '-')) number.push_back(char(u[i++]));
  size_t digits = 0;
  while (i < n && u[i] >= '0' && u[i] <= '9') number.push_back(char(u[i++])), ++digits;
  if (i < n && u[i] == '.') {
    number.push_back('.');
    ++i;
    while (i < n && u[i] >= '0' && u[i] <= '9') number.push_back(char(u[i++])), ++digits;
  }
  // Text such as "-", "." or "abc" has no digits and gives 0, while ".5" has one and is accepted.
  if (digits == 0) return 0.0;
  if (i < n && (u[i] == 'e' || u[i] == 'E')) {
    int32_t k = i + 1;
    // The exponent is collected apart and joined only when it has digits, so "5em" reads as 5.
    std::string exponent = "e";
    if (k < n && (u[k] == '+' || u[k] == '-')) exponent.push_back(char(u[k++]));
    size_t expDigits = 0;
    while (k < n && u[k] >= '0' && u[k] <= '9') exponent.push_back(char(u[k++])), ++expDigits;
    if (expDigits > 0) number += exponent;
  }
  // Takes a point as the decimal separator in every locale. As only the checked prefix is passed,
  // words such as "inf" or hexadecimal forms do not reach it.
  double value = g_ascii_strtod(number.c_str(), nullptr);
  // An overflow such as "1e999" becomes infinity and is returned as 0.
  return std::isfinite(value) ? value : 0.0;
}

// ---------------------------------------------------------------------------
// Locale

std::string LocaleDecimalSeparator() {
  const char* radix = nl_langinfo(RADIXCHAR);
  return (radix && *radix) ? std::string(radix) : std::string(".");
}

namespace {

// Seconds between 1 January 1970 and 1 January 2001, both UTC.
constexpr double kUnixTo2001 = 978307200.0;

GDateTime* LocalDateTime(double absoluteTime) {
  // Rounds down, also before 2001: -0.25 falls in the last second of the year 2000 UTC.
  double unix = std::floor(absoluteTime + kUnixTo2001);
  // Must come before the cast, since converting NaN, infinity or a value too large for gint64 is
  // undefined.
  if (!std::isfinite(unix) || unix < -62135596800.0 || unix > 253402300799.0) return nullptr;
  return g_date_time_new_from_unix_local(gint64(unix));
}

// Takes over the reference to `dt` and releases it. A null `dt` gives a null string, so callers
// can pass the result of LocalDateTime unchecked.
UnicodeString FormatWith(GDateTime* dt, const std::string& format) {
  if (!dt) return {};
  gchar* text = g_date_time_format(dt, format.c_str());
  g_date_time_unref(dt);
  if (!text) return {};
  // Day numbers without padding may leave a leading blank.
  UnicodeString out = UnicodeString::FromUTF8(g_strstrip(text));
  g_free(text);
  return out;
}

// Whether the locale's short date writes the year first, or the month
// before the day.
enum class DateOrder { kDayMonth, kMonthDay, kYearFirst };

DateOrder LocaleDateOrder() {
  std::string fmt = nl_langinfo(D_FMT);
  // Finds the year's letter, while the searches below find percent signs; only the order matters.
  // "%m/%d/%Y" gives month 0, day 3, year 7, so the month comes first. A part not found is npos,
  // the largest value, and so loses each comparison.
  size_t year = fmt.find_first_of("yYCGg");
  size_t day = std::string::npos, month = std::string::npos;
  for (const char* d : {"%d", "%e", "%Od", "%Oe", "%-d"}) day = std::min(day, fmt.find(d));
  for (const char* m : {"%m", "%b", "%B", "%h", "%Om", "%-m"}) month = std::min(month, fmt.find(m));
  if (fmt == "%D" || fmt.empty()) return DateOrder::kMonthDay;
  if (year != std::string::npos && year < day && year < month) return DateOrder::kYearFirst;
  return month < day ? DateOrder::kMonthDay : DateOrder::kDayMonth;
}

std::string DateFormat(DateStyle style) {
  // The short style is left to the locale; the others take only the order of the parts from it.
  // With the month first, the full style gives "Monday, January 1, 2001".
  if (style == DateStyle::kShort) return "%x";
  DateOrder order = LocaleDateOrder();
  if (style == DateStyle::kMedium) {
    switch (order) {
      case DateOrder::kMonthDay:
        return "%b %-d, %Y";
      case DateOrder::kYearFirst:
        return "%Y %b %-d";
      case DateOrder::kDayMonth:
        return "%-d %b %Y";
    }
  }
  switch (order) {
    case DateOrder::kMonthDay:
      return "%A, %B %-d, %Y";
    case DateOrder::kYearFirst:
      return "%A %Y %B %-d";
    case DateOrder::kDayMonth:
      break;
  }
  return "%A %-d %B %Y";
}

void ReplaceAllIn(std::string& s, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement containing `from` is not
  // replaced again. `from` must not be empty, or the loop would not end.
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

}  // namespace

UnicodeString FormatLocaleDate(double absoluteTime, DateStyle style) {
  return FormatWith(LocalDateTime(absoluteTime), DateFormat(style));
}

UnicodeString FormatLocaleTime(double absoluteTime, bool withSeconds) {
  if (withSeconds) return FormatWith(LocalDateTime(absoluteTime), "%X");
  std::string fmt = nl_langinfo(T_FMT);
  // The combined forms are expanded first, so that their seconds become visible to the removals
  // below: "%I:%M:%S %p" ends as "%I:%M %p".
  ReplaceAllIn(fmt, "%r", nl_langinfo(T_FMT_AMPM));
  ReplaceAllIn(fmt, "%T", "%H:%M:%S");
  // Removes the seconds with their separator before the bare "%S", which would otherwise leave a
  // dangling colon or point.
  ReplaceAllIn(fmt, ":%S", "");
  ReplaceAllIn(fmt, ".%S", "");
  ReplaceAllIn(fmt, "%S", "");
  if (fmt.empty()) fmt = "%H:%M";
  return FormatWith(LocalDateTime(absoluteTime), fmt);
}

bool ParseLocaleDate(const UnicodeString& text, DateStyle style, double* absoluteTime) {
  // Failure leaves 0, but 0 is also a valid result, so callers must go by the return value. The
  // pointer may be null when only validity matters.
  if (absoluteTime) *absoluteTime = 0;
  if (text.IsEmpty()) return false;
  std::string utf8 = text.ToUTF8();
  // The parser takes a C string and would silently ignore whatever follows a NUL.
  if (utf8.find('\0') != std::string::npos) return false;
  GDate* date = g_date_new();
  g_date_set_parse(date, utf8.c_str());
  if (!g_date_valid(date) && style == DateStyle::kFull) {
    // The weekday name stands first in the full style.
    size_t cut = utf8.find_first_of(", ");
    // Retries behind the first comma or blank: "Monday, January 1, 2001" is parsed again as "
    // January 1, 2001".
    if (cut != std::string::npos) g_date_set_parse(date, utf8.substr(cut + 1).c_str());
  }
  bool ok = g_date_valid(date);
  if (ok) {
    // The date stands for its midnight in the local time zone.
    GDateTime* dt = g_date_time_new_local(g_date_get_year(date), g_date_get_month(date), g_date_get_day(date), 0, 0, 0);
    ok = dt != nullptr;
    if (dt) {
      if (absoluteTime) *absoluteTime = double(g_date_time_to_unix(dt)) - kUnixTo2001;
      g_date_time_unref(dt);
    }
  }
  g_date_free(date);
  return ok;
}

// ---------------------------------------------------------------------------
// User

UnicodeString UserFullName() {
  const char* name = g_get_real_name();
  // GLib answers "Unknown" when the system does not know the full name.
  if (!name || !*name || std::strcmp(name, "Unknown") == 0) return UnicodeString::Empty();
  UnicodeString out = UnicodeString::FromUTF8(name);
  // A name that is not valid UTF-8 decodes to a null string; callers get an empty one instead.
  return out ? out : UnicodeString::Empty();
}

UnicodeString UserShortName() {
  const char* name = g_get_user_name();
  if (!name) return UnicodeString::Empty();
  UnicodeString out = UnicodeString::FromUTF8(name);
  return out ? out : UnicodeString::Empty();
}

}  // namespace host
