// The key-value text stream read the way a document or settings reader reads
// it: tokens; keys ("%Name:") followed by a number, a parenthesised text, a
// count and UTF-16 hex ("...Unicode:"), hex bytes, a point, a rectangle or a
// longer array; lines after "%%" comments; blocks and the end mark. The value
// reader is chosen by what follows the key, as readers that know their keys
// would choose it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

bool EndsWith(const char* text, const char* suffix) {
  const size_t a = std::strlen(text), b = std::strlen(suffix);
  return a >= b && std::memcmp(text + a - b, suffix, b) == 0;
}

// The first character after white space, left unread; kEndOfData at the end.
int Peek(XFileReader& r) {
  int c;
  do {
    c = r.ReadChar();
  } while (c >= 0 && IsPSWhiteSpace(c));
  if (c >= 0) r.ReadCharBackward();
  return c;
}

void ReadValueOfKey(XFileReader& r, const char* key) {
  const size_t length = std::strlen(key);
  if (EndsWith(key, "Unicode:") || EndsWith(key, "UnicodeName:")) {
    xCFStringHandler text;
    const int64_t read = r.ReadUnicodeValue(&text, 0);
    if (read > 0) FUZZ_CHECK(text.GetLength() == read);
    return;
  }
  const int c = Peek(r);
  if (c == '(') {
    xCFStringHandler text;
    (void)r.ReadValueToString(&text);
  } else if (c == '<') {
    uint8_t bytes[512];
    const int64_t room = std::min<int64_t>(sizeof bytes, int64_t(length) * 16);
    const int64_t n = r.ReadHexBytes(bytes, room);
    FUZZ_CHECK(n <= room);
  } else if (c == '[') {
    double values[64];
    double a = 0, b = 0, cc = 0, d = 0;
    switch (length % 3) {
      case 0:
        (void)r.ReadPointArray(&a, &b);
        break;
      case 1:
        (void)r.ReadRectArray(&a, &b, &cc, &d);
        break;
      default:
        (void)r.ReadNumberArray(values, int(length % 64), (length & 4) != 0);
        break;
    }
  } else if (key[1] == '%') {
    char line[XFileReader::kTokenLimit + 1];
    (void)r.ReadRestOfLine(line);
  } else {
    switch (length % 4) {
      case 0:
        (void)r.ReadDouble(0);
        break;
      case 1:
        (void)r.ReadInt(0);
        break;
      case 2:
        (void)r.ReadLong();
        break;
      default: {
        char value[XFileReader::kTokenLimit + 1];
        (void)r.ReadValue(value);
        FUZZ_CHECK(std::strlen(value) <= size_t(XFileReader::kTokenLimit));
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SizedBlock block = NewBlock(static_cast<int64_t>(size));
  FUZZ_CHECK(block != nullptr);
  if (size > 0) std::memcpy(block, data, size);
  {
    XFileReader r;
    r.AttachHandle(&block);
    if (r.StartRead(0, 0, -1) == 0) {
      char token[XFileReader::kTokenLimit + 1];
      // Every round reads at least one byte, so the document is read in at
      // most this many rounds.
      for (size_t round = 0; round <= size; ++round) {
        const int64_t before = r.GetReadPosition();
        if (r.ReadToken(token, 0) != 0) break;
        FUZZ_CHECK(std::strlen(token) <= size_t(XFileReader::kTokenLimit));
        if (std::strcmp(token, "%%EOF") == 0) break;
        try {
          if (token[0] == '%' && EndsWith(token, ":")) ReadValueOfKey(r, token);
          if (token[0] == '%' && EndsWith(token, "Line:")) {
            xCFStringHandler line;
            (void)r.ReadLineToString(&line);
          }
        } catch (const CException&) {
        } catch (int32_t code) {
          FUZZ_CHECK(code == kMalformedDataError);  // a count larger than the data
        }
        FUZZ_CHECK(r.GetReadPosition() > before);
        FUZZ_CHECK(r.GetReadPosition() <= int64_t(size));
      }
    }
  }
  DisposeBlock(block);
  return 0;
}
