#include "foundation/TextEscapes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/AppCore.h"
#include "foundation/Errors.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Threads.h"
#include "host/UnicodeString.h"

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;  // not a digit: callers pass digits only
}

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

bool NeedsHashEscape(unsigned char c) {
  switch (c) {
    case '%': case '(': case ')': case '/': case '<': case '>':
    case '[': case ']': case '{': case '}': case '#':
      return true;
    default:
      // white space (tab, LF, FF, CR, space) lies below '!'
      return c < '!' || c > 127;
  }
}

constexpr char kUnicodeMark[] = "\\376\\377";  // the byte-order mark as two octal escapes
constexpr size_t kUnicodeMarkLength = 8;

size_t DecodeUnicodePDFString(char* text, size_t length) {
  size_t w = 0;
  for (size_t i = kUnicodeMarkLength; i + 5 <= length; i += 5)
    text[w++] = std::memcmp(text + i, "\\000", 4) == 0 ? text[i + 4] : '?';
  text[w] = 0;
  return w;
}

}  // namespace

unsigned char HexPairToByte(const char* pair) {
  return static_cast<unsigned char>(HexDigitValue(pair[0]) * 16 + HexDigitValue(pair[1]));
}

void ByteToHexPair(char* out, unsigned char byte, int lowerCase) {
  const char* digits = lowerCase == 1 ? "0123456789abcdef" : "0123456789ABCDEF";
  out[0] = digits[byte >> 4];
  out[1] = digits[byte & 15];
}

void DecodeHashEscapes(char* name) {
  if (name == nullptr) return;
  const size_t length = std::strlen(name);
  size_t w = 0;
  for (size_t i = 0; i < length; ++i) {
    if (name[i] != '#') {
      name[w++] = name[i];
    } else if (i + 2 < length) {
      name[w++] = static_cast<char>(HexPairToByte(name + i + 1));
      i += 2;
    } else {
      name[w++] = '?';
    }
  }
  name[w] = 0;
}

void EncodeHashEscapes(char* name, size_t limit) {
  if (name == nullptr) return;
  const std::string source(name);
  size_t w = 0;
  for (unsigned char c : source) {
    if (NeedsHashEscape(c)) {
      if (w + 3 > limit) break;
      name[w] = '#';
      ByteToHexPair(name + w + 1, c, 0);
      w += 3;
    } else {
      if (w + 1 > limit) break;
      name[w++] = static_cast<char>(c);
    }
  }
  name[w] = 0;
}

size_t DecodePDFString(char* text) {
  if (text == nullptr) return 0;
  const size_t length = std::strlen(text);
  if (length >= kUnicodeMarkLength && std::memcmp(text, kUnicodeMark, kUnicodeMarkLength) == 0)
    return DecodeUnicodePDFString(text, length);

  size_t w = 0;
  size_t i = 0;
  while (i < length) {
    const char c = text[i];
    if (c != '\\') {
      text[w++] = c;
      ++i;
      continue;
    }
    if (i + 1 >= length) {  // a backslash at the very end
      text[w++] = '?';
      ++i;
      continue;
    }
    const char e = text[i + 1];
    if (IsOctalDigit(e) && i + 3 < length && IsOctalDigit(text[i + 2]) && IsOctalDigit(text[i + 3])) {
      const int value = (e - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0');
      text[w++] = static_cast<char>(value & 0xFF);
      i += 4;
      continue;
    }
    switch (e) {
      case '(': case ')': case '\\':
        text[w++] = e;
        break;
      case 't': case 'f':
        text[w++] = ' ';
        break;
      case 'n': case 'r':
        text[w++] = '\r';
        break;
      case 'b':
        if (w > 0)
          --w;
        else
          text[w++] = '?';
        break;
      default:
        text[w++] = '?';
        break;
    }
    i += 2;
  }
  text[w] = 0;
  return w;
}

namespace {

// The escaped form of one byte of a literal string; answers its length.
inline size_t EscapePDFByte(unsigned char c, char escaped[4]) {
  switch (c) {
    case '\t': escaped[0] = '\\'; escaped[1] = 't'; return 2;
    case '\n': escaped[0] = '\\'; escaped[1] = 'n'; return 2;
    case '\f': escaped[0] = '\\'; escaped[1] = 'f'; return 2;
    case '\r': escaped[0] = '\\'; escaped[1] = 'r'; return 2;
    case '(': case ')': case '\\':
      escaped[0] = '\\';
      escaped[1] = static_cast<char>(c);
      return 2;
    default:
      if (c >= 128) {
        escaped[0] = '\\';
        escaped[1] = static_cast<char>('0' + (c >> 6));
        escaped[2] = static_cast<char>('0' + ((c >> 3) & 7));
        escaped[3] = static_cast<char>('0' + (c & 7));
        return 4;
      }
      escaped[0] = static_cast<char>(c);
      return 1;
  }
}

}  // namespace

size_t EncodePDFString(char* text, size_t limit, bool terminated) {
  if (text == nullptr || limit == 0) return 0;
  const size_t room = terminated ? limit - 1 : limit;
  const size_t length = strnlen(text, limit);
  // First how many bytes fit once escaped, then the escapes written in place
  // from the last byte back: every escape is at least as long as its byte, so
  // each one lands at or after its source and no byte is overwritten before
  // it is read.
  size_t count = 0;
  size_t w = 0;
  char escaped[4];
  for (; count < length; ++count) {
    const size_t n = EscapePDFByte(static_cast<unsigned char>(text[count]), escaped);
    if (w + n > room) break;
    w += n;
  }
  const size_t total = w;
  for (size_t i = count; i-- > 0;) {
    const size_t n = EscapePDFByte(static_cast<unsigned char>(text[i]), escaped);
    w -= n;
    std::memcpy(text + w, escaped, n);
  }
  if (total < limit) text[total] = 0;
  return total;
}

void FormatPDFDateCStr(char* out) {
  if (out == nullptr) return;
  int32_t year, month, day, hour, minute, second;
  GetCurrentDateParts(&year, &month, &day, &hour, &minute, &second);
  int32_t offsetHours = 0, offsetMinutes = 0;
  const int32_t offset = GetGMTOffsetHoursMinutes(&offsetHours, &offsetMinutes, 0);
  std::snprintf(out, kPDFDateSize, "D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", int(year), int(month), int(day),
                int(hour), int(minute), int(second), offset < 0 ? '-' : '+', int(std::abs(offsetHours)),
                int(offsetMinutes));
}

void FormatPDFDate(xCFStringHandler* string) {
  if (string == nullptr) return;
  char date[kPDFDateSize];
  FormatPDFDateCStr(date);
  string->Clear();
  string->AppendCString(date);
}

SizedBlock ConvertWithAppTextConverter(const void* bytes, int64_t length, bool terminate) {
  if (bytes == nullptr || length <= 0) return nullptr;
  XThreadLocker* locker = gApplicationCore != nullptr ? gApplicationCore->GetTextConverterLocker() : nullptr;
  XThreadLockerScope lock(locker);
  const size_t units = static_cast<size_t>(length / 2);
  std::u16string text(units, u'\0');
  std::memcpy(text.data(), bytes, units * 2);  // the input need not be aligned
  const std::string utf8 = host::UnicodeString::FromUTF16(text.data(), units).ToUTF8();
  const int64_t room = std::max<int64_t>(length * 2, 32) + (terminate ? 1 : 0);
  SizedBlock block = NewBlock(room);
  if (block == nullptr) {
    DebugMessage(nullptr, 1, 1);
    return nullptr;
  }
  const int64_t size = static_cast<int64_t>(utf8.size());  // never above 1.5 x length
  std::memcpy(block, utf8.data(), utf8.size());
  if (terminate) static_cast<char*>(block)[size] = 0;
  ResizeBlock(&block, size + (terminate ? 1 : 0));
  return block;
}
