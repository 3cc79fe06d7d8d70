// XFileReader: the writing side. Bytes go to the attached data file (gathered
// in the stream's buffer) or into the attached memory block, which grows as it
// is written; on top sit the writers of the lexical forms the readers read back.
#include <algorithm>
#include <cstring>

#include "foundation/DataFile.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "foundation/TextEscapes.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Longest byte string WriteBytesAsPSString takes, and longest C string
// WriteCStringAsPSString takes; longer ones throw 'asrt'.
constexpr int64_t kPSBytesLimit = 2048;
constexpr int64_t kPSCStringLimit = 1024;

// Room one number piece needs at most: a leading and a trailing character
// around the longest canonical text.
constexpr int64_t kNumberPieceRoom = kNumberTextSize + 1;

}  // namespace

// ---------------------------------------------------------------------------
// Bytes

void XFileReader::WriteBytes(const void* bytes, int64_t n) {
  if (n < 1 || !bytes) return;
  if (itsFile)
    WriteToFileBuffered(static_cast<const char*>(bytes), n);
  else if (itsHandle)
    WriteToMemory(static_cast<const char*>(bytes), n);
  else
    ThrowException(0, kParameterError, 0, 0);  // nothing attached: the bytes would be lost
}

void XFileReader::WriteToFileBuffered(const char* bytes, int64_t n) {
  if (itsFill != 0 || itsCursor != 0) {
    // The buffer held read data; writes go at the file position, so it is
    // taken over for writing.
    itsFill = itsCursor = 0;
  }
  if (n >= itsBufferSize) {
    FlushWrites();
    WriteToFile(bytes, n);
    return;
  }
  if (!EnsureBuffer()) ThrowIfNull(nullptr);
  // The buffer is filled up; every full buffer goes to the file in one write.
  const int64_t first = std::min(n, itsBufferSize - itsPendingWrite);
  std::memcpy(itsBufferData + itsPendingWrite, bytes, static_cast<size_t>(first));
  itsPendingWrite += first;
  if (first == n) return;
  FlushWrites();
  std::memcpy(itsBufferData, bytes + first, static_cast<size_t>(n - first));
  itsPendingWrite = n - first;
}

void XFileReader::FlushWrites() {
  if (itsPendingWrite <= 0) return;
  const int64_t n = itsPendingWrite;
  itsPendingWrite = 0;
  if (itsFile) WriteToFile(itsBufferData, n);
}

// The file's own write moves its position by what it wrote; a write that
// throws leaves the position unknown until it is asked for again.
void XFileReader::WriteToFile(const char* bytes, int64_t n) {
  const bool known = itsFilePositionKnown;
  itsFilePositionKnown = false;
  itsFile->Write(bytes, n);
  if (known) {
    itsFilePosition += n;
    itsFilePositionKnown = true;
  }
}

char* XFileReader::WriteRoom(int64_t n) {
  if (itsFile) {
    if (itsFill != 0 || itsCursor != 0 || itsPendingWrite + n > itsBufferSize) return nullptr;
    if (!EnsureBuffer()) return nullptr;
    return itsBufferData + itsPendingWrite;
  }
  if (itsHandle && *itsHandle && itsMemoryPosition >= 0 && itsMemoryPosition + n <= GetBlockSize(*itsHandle))
    return static_cast<char*>(*itsHandle) + itsMemoryPosition;
  return nullptr;
}

void XFileReader::CommitRoom(int64_t used) {
  if (itsFile)
    itsPendingWrite += used;
  else
    itsMemoryPosition += used;
}

void XFileReader::WriteToMemory(const char* bytes, int64_t n) {
  if (itsMemoryPosition < 0) ThrowException(0, kParameterError, 0, 0);
  SizedBlock& block = *itsHandle;
  const int64_t needed = itsMemoryPosition + n;
  const int64_t size = GetBlockSize(block);
  if (size < needed) {
    // At least the growth step beyond what is needed, and a quarter more for
    // large blocks, so that many small writes do not each move the block.
    const int64_t extra = std::max(itsGrowthStep, needed / 4);
    if (!ResizeBlock(&block, needed + extra, 0)) ThrowIfNull(nullptr);
    // A write position beyond the old end leaves no stale bytes in between.
    if (itsMemoryPosition > size)
      std::memset(static_cast<char*>(block) + size, 0, static_cast<size_t>(itsMemoryPosition - size));
  }
  std::memcpy(static_cast<char*>(block) + itsMemoryPosition, bytes, static_cast<size_t>(n));
  itsMemoryPosition = needed;
}

void XFileReader::Truncate() {
  if (itsFile) {
    FlushWrites();
    itsFile->TruncateAtPosition();
  } else if (itsHandle) {
    if (!*itsHandle && itsMemoryPosition <= 0) return;
    if (GetBlockSize(*itsHandle) == itsMemoryPosition) return;
    if (!ResizeBlock(itsHandle, std::max<int64_t>(itsMemoryPosition, 0), 0)) ThrowIfNull(nullptr);
  }
}

void XFileReader::AppendStreamData(const XFileReader* other) {
  if (!other || !other->itsHandle || !*other->itsHandle || other->itsMemoryPosition <= 0) return;
  const int64_t n = std::min(other->itsMemoryPosition, GetBlockSize(*other->itsHandle));
  WriteBytes(*other->itsHandle, n);
}

void XFileReader::WriteText(const char* text, char leading, char trailing) {
  const int64_t n = text ? static_cast<int64_t>(std::strlen(text)) : 0;
  if (char* p = WriteRoom(n + 2)) {
    char* q = p;
    if (leading) *q++ = leading;
    if (n > 0) std::memcpy(q, text, static_cast<size_t>(n));
    q += n;
    if (trailing) *q++ = trailing;
    CommitRoom(q - p);
    return;
  }
  if (leading) WriteBytes(&leading, 1);
  if (text) WriteBytes(text, n);
  if (trailing) WriteBytes(&trailing, 1);
}

void XFileReader::WriteCString(const char* text) {
  if (text) WriteBytes(text, static_cast<int64_t>(std::strlen(text)));
}

void XFileReader::WritePString(const unsigned char* text) {
  if (text) WriteBytes(text + 1, text[0]);
}

void XFileReader::WriteBytesAfterBlank(const void* bytes, int64_t n, bool blank) {
  if (blank) WriteBytes(" ", 1);
  WriteBytes(bytes, n);
}

// ---------------------------------------------------------------------------
// Numbers and arrays

// A number with its leading and trailing characters (each when not 0),
// formatted straight into the buffer or the block when they have the room,
// else through a line of its own.
void XFileReader::WriteNumberPiece(char leading, int decimals, double value, char trailing) {
  char line[kNumberPieceRoom];
  char* p = WriteRoom(kNumberPieceRoom);
  const bool direct = p != nullptr;
  if (!direct) p = line;
  char* q = p;
  if (leading) *q++ = leading;
  q += PutNumberText(q, decimals, value);
  if (trailing) *q++ = trailing;
  if (direct)
    CommitRoom(q - p);
  else
    WriteBytes(line, q - p);
}

void XFileReader::WriteNumber(char leading, char trailing, int decimals, double value) {
  WriteNumberPiece(leading, decimals, value, trailing);
}

void XFileReader::WritePointArray(double x, double y) {
  WriteText("[", ' ', 0);
  WriteNumberPiece(0, 10, x, ' ');
  WriteNumberPiece(0, 10, y, ' ');
  WriteText("]", 0, 0);
}

void XFileReader::WriteRectArray(double a, double b, double c, double d) {
  WriteText("[", ' ', 0);
  for (double v : {a, b, c, d}) WriteNumberPiece(0, 10, v, ' ');
  WriteText("]", 0, 0);
}

// ---------------------------------------------------------------------------
// Escaped strings

// Writes n bytes escaped for a literal string. The escape buffer has room for
// the longest escape of every byte, so nothing is ever cut. Four bytes are
// written as octal escapes here instead: 0, which would end the C string the
// escaper works on, and tab, line feed and form feed, whose letter escapes the
// reader's decoder turns into a blank or a carriage return. The octal forms
// read back as the very same bytes.
//
// One form does not read back as written, by the PDF convention the decoder
// follows: a string whose first two bytes are FE FF is written "\376\377..."
// and read back as UTF-16. The program writes its names and texts as UTF-8,
// which never begins with those two bytes.
namespace {
inline bool NeedsOctal(unsigned char c) { return c == 0 || c == 9 || c == 10 || c == 12; }
}  // namespace

void XFileReader::WriteEscaped(const char* bytes, int64_t n) {
  char buffer[4 * kPSBytesLimit + 1];
  int64_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (NeedsOctal(c)) {
      const char octal[4] = {'\\', '0', static_cast<char>('0' + (c >> 3)), static_cast<char>('0' + (c & 7))};
      WriteBytes(octal, 4);
      ++i;
      continue;
    }
    int64_t end = i + 1;
    while (end < n && end - i < kPSBytesLimit && !NeedsOctal(static_cast<unsigned char>(bytes[end]))) ++end;
    const int64_t len = end - i;
    std::memcpy(buffer, bytes + i, static_cast<size_t>(len));
    buffer[len] = 0;
    const size_t escaped = EncodePDFString(buffer, sizeof buffer, true);
    WriteBytes(buffer, static_cast<int64_t>(escaped));
    i = end;
  }
}

void XFileReader::WriteBytesAsPSString(const void* bytes, int64_t n) {
  WriteBytes(" (", 2);
  if (n > kPSBytesLimit) ThrowErrorCode(kMalformedDataError);
  if (bytes && n > 0) WriteEscaped(static_cast<const char*>(bytes), n);
  WriteBytes(")", 1);
}

void XFileReader::WriteCStringAsPSString(const char* text, bool open, bool close) {
  if (open) WriteBytes(" (", 2);
  const int64_t n = text ? static_cast<int64_t>(std::strlen(text)) : 0;
  if (n > kPSCStringLimit) ThrowErrorCode(kMalformedDataError);
  if (n > 0) WriteEscaped(text, n);
  if (close) WriteBytes(")", 1);
}

void XFileReader::WritePStringAsPSString(const unsigned char* text) {
  WriteBytes(" (", 2);
  if (text && text[0]) WriteEscaped(reinterpret_cast<const char*>(text + 1), text[0]);
  WriteBytes(")", 1);
}

// ---------------------------------------------------------------------------
// Hexadecimal

void XFileReader::WriteHexBytes(const void* bytes, int64_t n, bool blank) {
  if (blank) WriteBytes(" ", 1);
  WriteBytes("<", 1);
  const unsigned char* in = static_cast<const unsigned char*>(bytes);
  char chunk[1024];
  int64_t k = 0;
  for (int64_t i = 0; in && i < n; ++i) {
    chunk[k++] = kHexDigits[in[i] >> 4];
    chunk[k++] = kHexDigits[in[i] & 15];
    if (k == sizeof chunk) {
      WriteBytes(chunk, k);
      k = 0;
    }
  }
  chunk[k++] = '>';
  WriteBytes(chunk, k);
}

void XFileReader::WriteUnicodeHex(int64_t count, const uint16_t* units, bool withCount) {
  if (withCount) WriteNumber(' ', 0, 10, static_cast<double>(count));
  WriteBytes(" <", 2);
  char chunk[1024];
  int64_t k = 0;
  for (int64_t i = 0; units && i < count; ++i) {
    const uint16_t u = units[i];
    chunk[k++] = kHexDigits[(u >> 12) & 15];
    chunk[k++] = kHexDigits[(u >> 8) & 15];
    chunk[k++] = kHexDigits[(u >> 4) & 15];
    chunk[k++] = kHexDigits[u & 15];
    if (k == sizeof chunk) {
      WriteBytes(chunk, k);
      k = 0;
    }
  }
  chunk[k++] = '>';
  WriteBytes(chunk, k);
}

void XFileReader::WriteUnicodeKey(const char* key, const xCFStringHandler* string) {
  if (!string || string->IsEmpty()) return;
  SizedBlock units = nullptr;
  string->GetUniCharBlock(&units);
  const int64_t count = GetBlockSize(units) / 2;
  if (count > 0) {
    try {
      if (key) WriteText(key, 13, 0);
      WriteUnicodeHex(count, static_cast<const uint16_t*>(units), true);
    } catch (...) {
      DisposeBlock(units);
      throw;
    }
  }
  DisposeBlock(units);
}
