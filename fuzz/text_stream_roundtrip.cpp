// The text stream's writers read back by its readers: a key-value document of
// numbers, points, rectangles, escaped byte strings and C strings, hex bytes,
// UTF-16 texts and plain tokens, written to a memory block and to a data file
// (the two must hold the same bytes), then read back from each and compared
// with what was written.
//
// Not expected to read back as written, as the stream's design has it: a byte
// string that starts with the bytes FE FF (read as UTF-16 by the PDF
// convention); numbers, which read back as the value of their canonical text;
// and non-finite numbers inside brackets, whose text is no number there.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/DataFile.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/UnicodeString.h"

namespace {

enum Kind : uint8_t { kNumber, kPoint, kRect, kBytes, kCString, kHex, kUnicode, kToken, kKinds };

struct Entry {
  Kind kind;
  int decimals = 10;
  double numbers[4] = {0, 0, 0, 0};
  std::string bytes;
  std::u16string units;
};

std::vector<Entry> EntriesFrom(fuzzsupport::FuzzInput& input) {
  std::vector<Entry> entries;
  while (!input.Empty() && entries.size() < 64) {
    Entry e;
    const uint8_t selector = input.Byte();
    e.kind = Kind(selector % kKinds);
    switch (e.kind) {
      case kNumber:
        e.decimals = int(selector >> 4) - 1;  // -1 (the default) to 14
        e.numbers[0] = input.Double();
        break;
      case kPoint:
      case kRect:
        for (double& v : e.numbers) v = input.Double();
        break;
      case kBytes:
        // The writer takes at most 2048 bytes.
        e.bytes = input.Bytes(std::min<size_t>(2048, size_t(input.Byte()) * 8 + (selector >> 4)));
        break;
      case kCString:
      case kToken: {
        // At most 1024 bytes: the longest C string the writer takes, and the
        // longest token the reader keeps.
        const std::string_view text =
            input.Bytes(std::min<size_t>(1024, size_t(input.Byte()) * 4 + (selector >> 4)));
        for (char c : text) {
          if (c == 0) break;
          if (e.kind == kToken && IsPSWhiteSpace(static_cast<unsigned char>(c))) continue;
          e.bytes.push_back(c);
        }
        if (e.kind == kToken && e.bytes.empty()) e.bytes = "x";
        break;
      }
      case kHex:
        e.bytes = input.Bytes(size_t(input.Byte()) * 4 + (selector >> 4));
        break;
      case kUnicode: {
        const std::string_view raw = input.Bytes(size_t(input.Byte()) * 2 + 2);
        for (size_t i = 0; i + 1 < raw.size(); i += 2)
          e.units.push_back(char16_t((uint8_t(raw[i]) << 8) | uint8_t(raw[i + 1])));
        if (e.units.empty()) e.units = u"?";
        break;
      }
      default:
        break;
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string KeyOf(size_t i, const Entry& e) {
  return "%K" + std::to_string(i) + (e.kind == kUnicode ? "Unicode:" : ":");
}

void Write(XFileReader& w, const std::vector<Entry>& entries) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.kind == kUnicode) {
      xCFStringHandler text;
      text.SetCFString(host::UnicodeString::FromUTF16(e.units.data(), e.units.size()));
      w.WriteUnicodeKey(KeyOf(i, e).c_str(), &text);
      continue;
    }
    w.WriteText(KeyOf(i, e).c_str(), 13, 0);
    switch (e.kind) {
      case kNumber:
        w.WriteNumber(' ', 0, e.decimals, e.numbers[0]);
        break;
      case kPoint:
        w.WritePointArray(e.numbers[0], e.numbers[1]);
        break;
      case kRect:
        w.WriteRectArray(e.numbers[0], e.numbers[1], e.numbers[2], e.numbers[3]);
        break;
      case kBytes:
        w.WriteBytesAsPSString(e.bytes.data(), int64_t(e.bytes.size()));
        break;
      case kCString:
        w.WriteCStringAsPSString(e.bytes.c_str(), true, true);
        break;
      case kHex:
        w.WriteHexBytes(e.bytes.data(), int64_t(e.bytes.size()), true);
        break;
      case kToken:
        w.WriteBytesAfterBlank(e.bytes.data(), int64_t(e.bytes.size()), true);
        break;
      default:
        break;
    }
  }
  w.WriteText("%%EOF", 13, 13);
  w.Truncate();
}

// The value the canonical text of a number reads back as.
double CanonicalValue(int decimals, double value) {
  char text[kNumberTextSize];
  FormatNumberCStr(text, decimals, false, value);
  return ParseDouble(text);
}

bool SameNumber(double a, double b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

bool StartsWithUTF16Mark(const std::string& bytes) {
  return bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF;
}

void ReadBack(XFileReader& r, const std::vector<Entry>& entries) {
  FUZZ_CHECK(r.StartRead(0, 0, -1) == 0);
  char token[XFileReader::kTokenLimit + 1];
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    FUZZ_CHECK(r.ReadToken(token, 0) == 0);
    FUZZ_CHECK(KeyOf(i, e) == token);
    switch (e.kind) {
      case kNumber:
        FUZZ_CHECK(SameNumber(r.ReadDouble(0), CanonicalValue(e.decimals, e.numbers[0])));
        break;
      case kPoint:
      case kRect: {
        const int n = e.kind == kPoint ? 2 : 4;
        double v[4] = {0, 0, 0, 0};
        const int rc =
            e.kind == kPoint ? r.ReadPointArray(&v[0], &v[1]) : r.ReadRectArray(&v[0], &v[1], &v[2], &v[3]);
        bool finite = true;
        for (int k = 0; k < n; ++k) finite = finite && std::isfinite(e.numbers[k]);
        if (!finite) return;  // the rest of the document is not checked
        FUZZ_CHECK(rc == 0);
        for (int k = 0; k < n; ++k) FUZZ_CHECK(v[k] == CanonicalValue(10, e.numbers[k]));
        break;
      }
      case kBytes: {
        SizedBlock value = nullptr;
        FUZZ_CHECK(r.ReadValueToBlock(&value) == 0);
        const std::string got =
            value ? std::string(static_cast<const char*>(value), size_t(GetBlockSize(value))) : std::string();
        DisposeBlock(value);
        if (!StartsWithUTF16Mark(e.bytes)) FUZZ_CHECK(got == e.bytes);
        break;
      }
      case kCString: {
        char value[XFileReader::kTokenLimit + 1];
        FUZZ_CHECK(r.ReadValue(value) == 0);
        if (!StartsWithUTF16Mark(e.bytes))
          FUZZ_CHECK(e.bytes.compare(0, XFileReader::kTokenLimit, value) == 0);
        break;
      }
      case kHex: {
        std::vector<uint8_t> bytes(e.bytes.size() + 1);
        FUZZ_CHECK(r.ReadHexBytes(bytes.data(), int64_t(e.bytes.size())) == int64_t(e.bytes.size()));
        FUZZ_CHECK(std::memcmp(bytes.data(), e.bytes.data(), e.bytes.size()) == 0);
        break;
      }
      case kUnicode: {
        xCFStringHandler text;
        FUZZ_CHECK(r.ReadUnicodeValue(&text, 0) == int64_t(e.units.size()));
        const host::UnicodeString& got = text.GetCFString();
        FUZZ_CHECK(got.Length() == int32_t(e.units.size()));
        FUZZ_CHECK(std::memcmp(got.Units(), e.units.data(), 2 * e.units.size()) == 0);
        break;
      }
      case kToken:
        FUZZ_CHECK(r.ReadToken(token, 0) == 0);
        if (e.bytes.size() <= size_t(XFileReader::kTokenLimit)) FUZZ_CHECK(e.bytes == token);
        break;
      default:
        break;
    }
  }
  FUZZ_CHECK(r.ReadToken(token, 0) == 0);
  FUZZ_CHECK(std::strcmp(token, "%%EOF") == 0);
  FUZZ_CHECK(r.StartReadBackward(0, 0, -1) == 0);
  FUZZ_CHECK(r.ReadTokenBackward(token) == 0);
  FUZZ_CHECK(std::strcmp(token, "%%EOF") == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput input(data, size);
  const std::vector<Entry> entries = EntriesFrom(input);

  SizedBlock block = nullptr;
  std::string inMemory;
  {
    XFileReader w;
    w.AttachHandle(&block);
    Write(w, entries);
    inMemory.assign(static_cast<const char*>(block), size_t(GetBlockSize(block)));
    ReadBack(w, entries);
  }
  DisposeBlock(block);

  // The file starts longer than what is written: Truncate must end it.
  const std::string path = fuzzsupport::ScratchDir() + "/written.txt";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  std::fputs("%%stale content that the writer must cut off", f);
  std::fclose(f);
  CDataFile file;
  FUZZ_CHECK(file.SetFromPOSIXPath(path.c_str()) == 0);
  FUZZ_CHECK(file.Open(kOpenReadWrite) == 0);
  {
    XFileReader w;
    w.AttachFile(&file);
    Write(w, entries);
    SizedBlock whole = file.ReadAll();
    const std::string inFile =
        whole ? std::string(static_cast<const char*>(whole), size_t(GetBlockSize(whole))) : std::string();
    DisposeBlock(whole);
    FUZZ_CHECK(inFile == inMemory);
    ReadBack(w, entries);
  }
  return 0;
}
