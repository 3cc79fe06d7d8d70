// The text stream's raw operations over a data file and over a memory block
// holding the same bytes, which must agree: every reader, positioning (start,
// ranges, backward starts, refills, rewinding) and the binary reads, in an
// order the input chooses. Positions stay at or after the start of the
// source: a seek before it is an error of the file itself, which the file
// throws and the memory source has no counterpart of.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/DataFile.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

// The largest length handed to a reader along with the buffer of this size is 255 * 16 = 4080, in
// case 7, so it stays below the room.
constexpr int kBufferRoom = 4096;

// The reader is attached to the address of the member block, not to a copy of the pointer, so the
// member must stay in place for as long as the reader is attached.
struct MemorySource {
  explicit MemorySource(std::string_view bytes) {
    block = NewBlock(static_cast<int64_t>(bytes.size()));
    FUZZ_CHECK(block != nullptr);
    // An empty view may carry a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    reader.AttachHandle(&block);
  }
  ~MemorySource() {
    // Detaching comes first, so the reader no longer refers to the block when it is disposed of.
    reader.AttachHandle(nullptr);
    DisposeBlock(block);
  }
  SizedBlock block = nullptr;
  XFileReader reader;
};

struct FileSource {
  explicit FileSource(std::string_view bytes) {
    const std::string path = fuzzsupport::ScratchFile("stream.txt", bytes.data(), bytes.size());
    FUZZ_CHECK(file.SetFromPOSIXPath(path.c_str()) == 0);
    FUZZ_CHECK(file.Open(kOpenRead) == 0);
    reader.AttachFile(&file);
  }
  // The reader lets go of the file while both members still exist; they are destroyed only after
  // this body.
  ~FileSource() { reader.AttachFile(nullptr); }
  CDataFile file;
  XFileReader reader;
};

// Doubles are compared by bit pattern: 0.0 and -0.0 count as different, equal NaN patterns as
// equal, and no digit is lost to decimal rounding. 1.0 gives "4607182418800017408".
std::string Bits(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return std::to_string(bits);
}

// The length is explicit, so zero bytes are kept, while appending a C string would stop at the
// first one.
std::string Bytes(const void* p, size_t n) {
  return std::string(static_cast<const char*>(p), n);
}

// One operation on one stream; everything it answers, as text.
std::string Run(XFileReader& r, uint8_t op, uint8_t a, uint8_t b, int64_t size) {
  static char buffer[kBufferRoom + 1];
  buffer[0] = 0;  // a reader that fails early leaves it as it is
  std::string out;
  // Positions are scaled to reach 16 bytes past the end, so starts beyond the data are tried too.
  // With size 100 the span is 116: a = 0 gives 0, a = 128 gives 58 and a = 255 gives 116.
  const int64_t span = size + 16;
  const int64_t x = (int64_t(a) * span) / 255;
  const int64_t y = (int64_t(b) * span) / 255;
  switch (op % 34) {
    case 0:
      // Makes 1 to 16 reads; the comma keeps results such as 1,23 and 12,3 apart.
      for (int i = 0; i <= a % 16; ++i) out += std::to_string(r.ReadChar()) + ",";
      break;
    case 1:
      for (int i = 0; i <= a % 16; ++i) out += std::to_string(r.ReadCharBackward()) + ",";
      break;
    case 2: {
      const int rc = r.ReadToken(buffer, a & 1);
      out = std::to_string(rc) + buffer;
      break;
    }
    case 3: {
      const int rc = r.ReadTokenBackward(buffer);
      out = std::to_string(rc) + buffer;
      break;
    }
    case 4:
      out = Bits(r.ReadDouble(a & 1));
      break;
    case 5:
      out = std::to_string(r.ReadInt(a & 1));
      break;
    case 6:
      out = std::to_string(r.ReadLong());
      break;
    case 7: {
      const int rc = r.ReadLine(buffer, int64_t(a) * 16);
      out = std::to_string(rc) + buffer;
      break;
    }
    case 8: {
      const int rc = r.ReadRestOfLine(buffer);
      out = std::to_string(rc) + buffer;
      break;
    }
    case 9: {
      xCFStringHandler s;
      out = std::to_string(r.ReadLineToString(&s)) + s.GetCFString().ToUTF8();
      break;
    }
    case 10: {
      const int rc = r.ReadValue(buffer);
      out = std::to_string(rc) + buffer;
      break;
    }
    case 11: {
      xCFStringHandler s;
      out = std::to_string(r.ReadValueToString(&s)) + s.GetCFString().ToUTF8();
      break;
    }
    case 12: {
      // The block belongs to this case once the reader has made it, so it is disposed of here
      // after its bytes are copied into the result.
      SizedBlock value = nullptr;
      out = std::to_string(r.ReadValueToBlock(&value));
      if (value) out += Bytes(value, size_t(GetBlockSize(value)));
      DisposeBlock(value);
      break;
    }
    case 13: {
      const int rc = r.ReadPSString(buffer);
      out = std::to_string(rc) + buffer;
      break;
    }
    case 14: {
      const int rc = r.ReadPDFName(buffer);
      out = std::to_string(rc) + buffer;
      break;
    }
    case 15: {
      const int rc = r.ReadAngleBracketed(buffer);
      out = std::to_string(rc) + buffer;
      break;
    }
    case 16: {
      const int rc = r.ReadUpToAngleBracket(buffer);
      out = std::to_string(rc) + buffer;
      break;
    }
    case 17: {
      double values[32];
      // The filler marks entries the reader left alone. All 32 go into the result, so an entry
      // written for only one of the sources shows up as a difference, even past the requested
      // count.
      for (double& v : values) v = -7.5;
      out = std::to_string(r.ReadNumberArray(values, a % 33, b & 1));
      for (double v : values) out += "," + Bits(v);
      break;
    }
    case 18: {
      double v[4] = {-7.5, -7.5, -7.5, -7.5};
      out = std::to_string(r.ReadRectArray(&v[0], &v[1], &v[2], &v[3]));
      for (double w : v) out += "," + Bits(w);
      break;
    }
    case 19: {
      double v[2] = {-7.5, -7.5};
      out = std::to_string(r.ReadPointArray(&v[0], &v[1]));
      for (double w : v) out += "," + Bits(w);
      break;
    }
    case 20: {
      uint8_t bytes[1024] = {};
      // Asks for at most 255 * 4 = 1020 bytes, which fits the 1024.
      const int64_t n = r.ReadHexBytes(bytes, a * 4);
      out = std::to_string(n) + Bytes(bytes, sizeof bytes);
      break;
    }
    case 21: {
      uint16_t units[256] = {};
      const int64_t n = r.ReadUnicodeHex(units, a);
      out = std::to_string(n) + Bytes(units, sizeof units);
      break;
    }
    case 22: {
      SizedBlock units = nullptr;
      // The argument runs from -128 to 127, so negative values are tried as well.
      out = std::to_string(r.ReadUnicodeHexBlock(&units, int64_t(a) - 128));
      if (units) out += Bytes(units, size_t(GetBlockSize(units)));
      DisposeBlock(units);
      break;
    }
    case 23: {
      xCFStringHandler s;
      out = std::to_string(r.ReadUnicodeValue(&s, int64_t(a) - 128)) + s.GetCFString().ToUTF8();
      break;
    }
    case 24:
      out = std::to_string(r.SkipUnicodeValue((a & 1) ? "%NameUnicode:" : "%Name:"));
      break;
    case 25:
      out = std::to_string(r.StartRead(x, 0, -1));
      break;
    case 26:
      out = std::to_string(r.StartRead(a % 8, x, y));
      break;
    case 27:
      // Capped at the size: a backward start may lie at the end of the data but not past it.
      out = std::to_string(r.StartReadBackward(std::min(x, size), 0, -1));
      break;
    case 28:
      // The cap keeps the small start within x + y. With size 86, a = 5 and b = 3, the span is
      // 102, x is 2 and y is 1, so the start is 3 and not 5.
      out = std::to_string(r.StartReadBackward(std::min<int64_t>(a % 8, x + y), x, y));
      break;
    case 29:
      out = std::to_string(r.FillBuffer());
      break;
    case 30:
      out = std::to_string(r.FillBufferBackward());
      break;
    case 31: {
      const int64_t n = a * 8;
      // The buffer is static and n + 1 bytes of it go into the result, so text left by an earlier
      // operation has to be cleared from all of it.
      std::memset(buffer, 0, sizeof buffer);
      out = std::to_string(r.ReadBytes(buffer, n)) + Bytes(buffer, size_t(n) + 1);
      break;
    }
    case 32: {
      int32_t value = 0;
      int16_t values[16] = {};
      out = std::to_string(r.ReadInt32(&value, a & 1)) + "," + std::to_string(value) + ",";
      out += std::to_string(r.ReadInt16BEArray(values, b % 16)) + Bytes(values, sizeof values);
      break;
    }
    default:
      // Only 33 gets here. Rewinding yields no text; its effect is seen in the position that
      // Guarded appends.
      r.Rewind();
      break;
  }
  return out;
}

// Adds the read position to the answer, so two streams that return the same text but stop at
// different places still disagree. An exception becomes text too, because both sources must fail
// alike; in that case only the code is compared.
std::string Guarded(XFileReader& r, uint8_t op, uint8_t a, uint8_t b, int64_t size) {
  try {
    return Run(r, op, a, b, size) + "@" + std::to_string(r.GetReadPosition());
  } catch (const CException& e) {
    return "thrown " + std::to_string(e.GetCode());
  } catch (int32_t code) {
    return "thrown code " + std::to_string(code);
  }
}

}  // namespace

// The first byte counts the operations, three bytes follow for each (operation, a, b), and the
// rest is the content of both streams. A count of 2 takes 6 bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput input(data, size);
  const size_t count = input.Byte();
  const std::string_view ops = input.Bytes(3 * count);
  const std::string_view bytes = input.Rest();
  MemorySource memory(bytes);
  FileSource file(bytes);
  const int64_t length = static_cast<int64_t>(bytes.size());
  // Operation 25 with a = 0 starts both readers at position 0 before the chosen operations run.
  const std::string m = Guarded(memory.reader, 25, 0, 0, length);
  const std::string f = Guarded(file.reader, 25, 0, 0, length);
  FUZZ_CHECK(m == f);
  // Adding to i rather than subtracting from the size avoids wrapping when there are no
  // operations; an incomplete last triple is ignored.
  for (size_t i = 0; i + 2 < ops.size(); i += 3) {
    const uint8_t op = uint8_t(ops[i]), a = uint8_t(ops[i + 1]), b = uint8_t(ops[i + 2]);
    // The readers live through the whole loop, so each operation begins in the state the previous
    // one left, and the order matters.
    const std::string fromMemory = Guarded(memory.reader, op, a, b, length);
    const std::string fromFile = Guarded(file.reader, op, a, b, length);
    if (fromMemory != fromFile) {
      // Printed before the check fails, with the operation reduced to its case number in Run.
      std::fprintf(stderr, "operation %zu (%d, %d, %d): memory and file disagree\n", i / 3, op % 34, a, b);
      FUZZ_CHECK(fromMemory == fromFile);
    }
  }
  return 0;
}
