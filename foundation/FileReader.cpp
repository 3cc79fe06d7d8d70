// XFileReader: buffering, positioning and the lexical readers. The writers are
// in FileReaderWrite.cpp.
#include "foundation/FileReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "foundation/ClassInfo.h"
#include "foundation/DataFile.h"
#include "foundation/Errors.h"
#include "foundation/FileReaderChars.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "foundation/TextEscapes.h"

using namespace filereader_chars;

namespace {

// Saturating conversions: a number token may hold any magnitude.
int32_t ClampToInt32(double v) { return XFileReader::IntOfNumber(v); }
int64_t ClampToInt64(double v) { return XFileReader::LongOfNumber(v); }

// In-place conversion of a token we own (the parse rewrites ',' to '.').
double ParseOwnedToken(char* token, size_t length) {
  double value = 0.0;
  if (ParseNumberText(token, length, &value)) return value;
  return 0.0;
}

double ParseOwnedToken(char* token) { return ParseOwnedToken(token, std::strlen(token)); }

// The end of a parenthesised string whose '(' is at open, when the string
// lies in [open, fill): the index of the ')' that closes it (backslash pairs
// and nested pairs taken along), or -1.
inline int64_t FindClosingParenthesis(const char* data, int64_t open, int64_t fill) {
  int depth = 1;
  for (int64_t i = open + 1; i < fill; ++i) {
    const char c = data[i];
    if (c == '\\') {
      ++i;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return i;
    }
  }
  return -1;
}

// The first index from on whose byte is no number character of an array
// (or fill).
inline int64_t ScanNumberChars(const char* data, int64_t from, int64_t fill) {
  while (from < fill && (kCharClass[static_cast<unsigned char>(data[from])] & kNumberChar)) ++from;
  return from;
}

bool EndsWith(const char* text, const char* suffix) {
  size_t a = std::strlen(text), b = std::strlen(suffix);
  return a >= b && std::memcmp(text + a - b, suffix, b) == 0;
}

}  // namespace

bool IsPSWhiteSpace(int c) { return c >= 0 && c < 256 && (kCharClass[c] & kWhite) != 0; }
bool IsLineEndChar(int c) { return c >= 0 && c < 256 && (kCharClass[c] & kLineEnd) != 0; }
bool IsPSDelimiter(int c) { return c >= 0 && c < 256 && (kCharClass[c] & kDelimiter) != 0; }

double ParseDouble(const char* text) {
  if (!text) return 0.0;
  char copy[XFileReader::kTokenLimit + 1];
  size_t n = std::strlen(text);
  if (n > static_cast<size_t>(XFileReader::kTokenLimit)) return 0.0;
  std::memcpy(copy, text, n + 1);
  return ParseOwnedToken(copy, n);
}

SPIRELLE_REGISTER_CLASS(XFileReader)

XFileReader::XFileReader() = default;

XFileReader::~XFileReader() {
  // A writer that forgot Truncate still gets its last bytes into the file.
  try {
    FlushWrites();
  } catch (...) {
  }
  EndAttachmentWatch();
  DisposeBlock(itsBuffer);
}

// ---------------------------------------------------------------------------
// Attachment and source access

void XFileReader::AttachFile(CDataFile* file) {
  FlushWrites();
  EndAttachmentWatch();
  itsFile = file;
  itsFilePositionKnown = false;
  itsHandle = nullptr;
  itsProgressFlag = 0;
  itsProgressProc = nullptr;
  itsProgressUser = 0;
  itsGroupDepth = 0;
  itsCursor = itsFill = 0;
}

void XFileReader::AttachHandle(SizedBlock* variable, int64_t growthStep) {
  FlushWrites();
  EndAttachmentWatch();
  itsFile = nullptr;
  itsHandle = variable;
  itsGrowthStep = std::max<int64_t>(growthStep, kBufferSize);
  itsProgressFlag = 0;
  itsProgressProc = nullptr;
  itsProgressUser = 0;
  itsGroupDepth = 0;
  itsCursor = itsFill = 0;
}

void XFileReader::SetProgressHook(int32_t flag, XFileReaderProgressProc proc, int64_t userValue) {
  itsProgressFlag = flag;
  itsProgressProc = proc;
  itsProgressUser = userValue;
}

void XFileReader::Rewind() {
  FlushWrites();
  PositionSource(0);
  itsCursor = itsFill = 0;
}

int64_t XFileReader::SourcePosition() {
  if (itsFile) {
    if (!itsFilePositionKnown) {
      itsFilePosition = itsFile->GetPosition();
      itsFilePositionKnown = true;
    }
    return itsFilePosition + itsPendingWrite;
  }
  if (itsHandle) return itsMemoryPosition;
  return 0;
}

int64_t XFileReader::SourceLength() {
  if (itsFile) {
    FlushWrites();
    return itsFile->GetLength(true);
  }
  if (itsHandle) return GetBlockSize(*itsHandle);
  return 0;
}

void XFileReader::PositionSource(int64_t position) {
  if (itsFile) {
    itsFilePositionKnown = false;
    itsFile->SetPosition(position, 1);
    itsFilePosition = position;
    itsFilePositionKnown = true;
  } else {
    itsMemoryPosition = position;
  }
}

// The file's own calls move its position by what they read or write; a call
// that throws leaves it unknown until it is asked for again.
int64_t XFileReader::ReadSource(char* into, int64_t count) {
  if (count <= 0) return 0;
  if (itsFile) {
    const bool known = itsFilePositionKnown;
    itsFilePositionKnown = false;
    const int64_t got = itsFile->Read(into, count);
    if (known) {
      itsFilePosition += std::max<int64_t>(got, 0);
      itsFilePositionKnown = true;
    }
    return got;
  }
  if (!itsHandle || !*itsHandle) return 0;
  const int64_t size = GetBlockSize(*itsHandle);
  if (itsMemoryPosition < 0 || itsMemoryPosition >= size) return 0;
  const int64_t n = std::min(count, size - itsMemoryPosition);
  std::memcpy(into, static_cast<const char*>(*itsHandle) + itsMemoryPosition, static_cast<size_t>(n));
  itsMemoryPosition += n;
  return n;
}

bool XFileReader::EnsureBuffer() {
  if (!itsBuffer) {
    // (The slack past the buffer's room lets in-place scanners load whole
    // words near its end.)
    itsBuffer = NewClearedBlock(itsBufferSize + kReadSlack, 0);
    if (!itsBuffer) return false;
    itsBufferData = static_cast<char*>(itsBuffer);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Positioning and refilling

int XFileReader::StartRead(int64_t offset, int64_t rangeStart, int64_t rangeLength) {
  FlushWrites();
  itsCursor = 0;
  if (rangeLength == -1) {
    itsRangeStart = 0;
    itsRangeLength = SourceLength();
  } else {
    itsRangeStart = rangeStart;
    itsRangeLength = rangeLength;
  }
  PositionSource(itsRangeStart + offset);
  itsFill = 0;
  return FillBuffer();
}

int XFileReader::FillBuffer() {
  FlushWrites();
  const int64_t position = SourcePosition();
  const int64_t end = itsRangeStart + itsRangeLength;
  if (position >= end) return -1;
  if (!EnsureBuffer()) ThrowIfNull(nullptr);
  const int64_t got = ReadSource(itsBufferData, std::min(end - position, itsBufferSize));
  if (got <= 0) return -1;
  itsCursor = 0;
  itsFill = got;
  if (itsProgressFlag && itsProgressProc) itsProgressProc(position + itsFill, itsProgressUser);
  return 0;
}

int XFileReader::StartReadBackward(int64_t offsetFromEnd, int64_t rangeStart, int64_t rangeLength) {
  FlushWrites();
  itsCursor = 0;
  if (rangeLength == -1) {
    itsRangeStart = 0;
    itsRangeLength = SourceLength();
  } else {
    itsRangeStart = rangeStart;
    itsRangeLength = rangeLength;
  }
  const int64_t end = itsRangeStart + itsRangeLength;
  PositionSource(std::min(end, end - offsetFromEnd));
  itsFill = 0;
  return FillBufferBackward();
}

int XFileReader::FillBufferBackward() {
  FlushWrites();
  const int64_t a = SourcePosition() - itsFill;
  if (a <= itsRangeStart) return -1;
  if (!EnsureBuffer()) ThrowIfNull(nullptr);
  const int64_t count = std::min(a - itsRangeStart, itsBufferSize);
  PositionSource(a - count);
  // The read leaves the source at the end of the new buffer, a.
  const int64_t got = ReadSource(itsBufferData, count);
  if (got <= 0) {
    PositionSource(a);
    return -1;
  }
  itsCursor = itsFill = got;
  return 0;
}

int64_t XFileReader::GetReadPosition() { return SourcePosition() - itsFill + itsCursor; }

int64_t XFileReader::BytesLeft() {
  return std::max<int64_t>(0, itsRangeStart + itsRangeLength - GetReadPosition());
}

int XFileReader::ReadCharSlow() {
  if (FillBuffer() != 0) return kEndOfData;
  return static_cast<unsigned char>(itsBufferData[itsCursor++]);
}

int XFileReader::ReadCharBackwardSlow() {
  if (FillBufferBackward() != 0) return kEndOfData;
  return static_cast<unsigned char>(itsBufferData[--itsCursor]);
}

// ---------------------------------------------------------------------------
// Bytes and binary values

int XFileReader::ReadBytes(void* buffer, int64_t n) {
  char* out = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < n) {
    if (itsCursor >= itsFill && FillBuffer() != 0) return -1;
    const int64_t k = std::min(n - done, itsFill - itsCursor);
    std::memcpy(out + done, itsBufferData + itsCursor, static_cast<size_t>(k));
    itsCursor += k;
    done += k;
  }
  out[done] = 0;
  return 0;
}

void XFileReader::ReadBytesIgnoreEnd(void* buffer, int64_t n) { (void)ReadBytes(buffer, n); }

int XFileReader::ReadInt32(int32_t* value, bool littleEndian) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const int c = ReadChar();
    if (c < 0) return -1;
    if (littleEndian)
      v |= static_cast<uint32_t>(c) << (8 * i);
    else
      v = (v << 8) | static_cast<uint32_t>(c);
  }
  if (value) *value = static_cast<int32_t>(v);
  return 0;
}

int XFileReader::ReadInt16BEArray(int16_t* values, int64_t count) {
  if (!values) return 0;
  for (int64_t i = 0; i < count; ++i) {
    const int hi = ReadChar();
    if (hi < 0) return -1;
    const int lo = ReadChar();
    if (lo < 0) return -1;
    values[i] = static_cast<int16_t>(static_cast<uint16_t>((hi << 8) | lo));
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Tokens and lines

// Works on the buffer's bytes directly, a run at a time; the cursor ends
// where reading the token character by character would leave it.
int XFileReader::ReadTokenSlow(char* buffer, int mode, int* length) {
  // The first character after the skipped ones always belongs to the token;
  // after it white space ends the token (consumed), and in mode 1 also a
  // delimiter (left unread).
  const uint8_t skip = mode == 1 ? (kWhite | kDelimiter) : kWhite;
  const uint8_t stop = skip;
  for (;;) {
    for (;;) {
      const char* data = itsBufferData;
      int64_t i = itsCursor;
      const int64_t fill = itsFill;
      while (i < fill && (kCharClass[static_cast<unsigned char>(data[i])] & skip)) ++i;
      itsCursor = i;
      if (i < fill) break;
      if (FillBuffer() != 0) {
        buffer[0] = 0;
        *length = 0;
        return -1;
      }
    }
    int len = 1;
    buffer[0] = itsBufferData[itsCursor++];
    bool tooLong = false;
    for (;;) {
      const char* data = itsBufferData;
      const int64_t start = itsCursor;
      const int64_t fill = itsFill;
      int64_t i = start;
      while (i < fill && !(kCharClass[static_cast<unsigned char>(data[i])] & stop)) ++i;
      const int64_t run = i - start;
      if (run > 0) {
        const int64_t room = kTokenLimit - len;
        if (run <= room) {
          std::memcpy(buffer + len, data + start, static_cast<size_t>(run));
          len += static_cast<int>(run);
        } else {
          if (room > 0) std::memcpy(buffer + len, data + start, static_cast<size_t>(room));
          len = kTokenLimit;
          tooLong = true;
        }
      }
      if (i < fill) {
        // White space is consumed; a delimiter in mode 1 is left for the next read.
        itsCursor = (kCharClass[static_cast<unsigned char>(data[i])] & kWhite) ? i + 1 : i;
        break;
      }
      itsCursor = i;
      if (FillBuffer() != 0) {
        buffer[tooLong ? 0 : len] = 0;
        *length = tooLong ? 0 : len;
        return -1;
      }
    }
    if (!tooLong) {
      buffer[len] = 0;
      *length = len;
      return 0;
    }
    // An over-long token is dropped whole; the next one is read instead.
  }
}

int XFileReader::ReadTokenBackward(char* buffer) {
  for (;;) {
    int c;
    do {
      c = ReadCharBackward();
    } while (c >= 0 && (kCharClass[c] & kWhite));
    if (c < 0) {
      buffer[0] = 0;
      return -1;
    }
    int len = 0;
    bool tooLong = false;
    for (;;) {
      if (len < kTokenLimit)
        buffer[len++] = static_cast<char>(c);
      else
        tooLong = true;
      c = ReadCharBackward();
      if (c < 0) {
        buffer[0] = 0;
        return -1;
      }
      if (kCharClass[c] & kWhite) break;
    }
    if (!tooLong) {
      std::reverse(buffer, buffer + len);
      buffer[len] = 0;
      return 0;
    }
  }
}

// A number token that PlainNumberInBuffer did not take, parsed where it lies
// in the buffer when it can be; false at the end of data.
bool XFileReader::ReadNumberTokenSlow(int mode, double* value) {
  const char* inBuffer;
  int length;
  if (TokenInBuffer(mode, &inBuffer, &length)) {
    double v;
    *value = ParseNumberToken(inBuffer, static_cast<size_t>(length), &v) ? v : 0.0;
    return true;
  }
  char token[kTokenLimit + 1];
  if (ReadTokenSlow(token, mode, &length) != 0) return false;
  *value = ParseOwnedToken(token, static_cast<size_t>(length));
  return true;
}

double XFileReader::ReadDoubleSlow(int mode) {
  double value;
  return ReadNumberTokenSlow(mode, &value) ? value : -1.0;
}

int32_t XFileReader::ReadInt(int mode) {
  double value;
  if (PlainNumberInBuffer(mode, &value)) return ClampToInt32(value);
  return ReadNumberTokenSlow(mode, &value) ? ClampToInt32(value) : -1;
}

int64_t XFileReader::ReadLong() {
  double value;
  if (PlainNumberInBuffer(0, &value)) return ClampToInt64(value);
  return ReadNumberTokenSlow(0, &value) ? ClampToInt64(value) : -1;
}

int XFileReader::ReadLine(char* buffer, int64_t n) {
  if (n < 0) n = 0;
  int c;
  do {
    c = ReadChar();
  } while (c >= 0 && (kCharClass[c] & kLineEnd));
  int64_t len = 0;
  while (c >= 0 && !(kCharClass[c] & kLineEnd)) {
    if (len < n) buffer[len++] = static_cast<char>(c);
    c = ReadChar();
  }
  buffer[len] = 0;
  return c < 0 ? -1 : 0;
}

int XFileReader::ReadRestOfLine(char* buffer) {
  int len;
  for (;;) {
    int c;
    do {
      c = ReadChar();
    } while (c >= 0 && (kCharClass[c] & kWhite));
    len = 0;
    bool tooLong = false;
    while (c >= 0 && !(kCharClass[c] & kLineEnd)) {
      if (len < kTokenLimit)
        buffer[len++] = static_cast<char>(c);
      else
        tooLong = true;
      c = ReadChar();
    }
    if (c < 0) {
      buffer[tooLong ? 0 : len] = 0;
      return -1;
    }
    if (!tooLong) break;
  }
  buffer[len] = 0;
  if (len >= 3 && buffer[0] == '(' && buffer[len - 1] == ')') {
    std::memmove(buffer, buffer + 1, static_cast<size_t>(len - 2));
    buffer[len - 2] = 0;
    DecodePDFString(buffer);
  }
  return 0;
}

int XFileReader::ReadLineToString(xCFStringHandler* string) {
  char line[kTokenLimit + 1];
  const int result = ReadLine(line, kTokenLimit);
  if (string) {
    string->Clear();
    // The last line of a text need not end in a line end: keep what was read.
    if (line[0]) string->SetTextBytes(line, static_cast<int32_t>(std::strlen(line)));
  }
  return result;
}

// ---------------------------------------------------------------------------
// Values

bool XFileReader::SkipTo(int wanted) {
  for (;;) {
    const int c = ReadChar();
    if (c < 0) return false;
    if (c == wanted) return true;
  }
}

namespace {
// The characters that end a plain run inside a parenthesised string.
constexpr std::array<bool, 256> MakeStringSpecials() {
  std::array<bool, 256> t{};
  t[static_cast<unsigned char>('\\')] = t[static_cast<unsigned char>('(')] =
      t[static_cast<unsigned char>(')')] = true;
  return t;
}
constexpr std::array<bool, 256> kStringSpecial = MakeStringSpecials();
}  // namespace

// Reads a parenthesised string whole into itsValue, decoded. Plain runs are
// taken from the buffer in one piece.
int XFileReader::ReadPSStringWhole() {
  itsValue.clear();
  if (!SkipTo('(')) return -1;
  // The whole string in the buffer: its bytes between the parentheses are
  // what the reading below gathers.
  const int64_t close = FindClosingParenthesis(itsBufferData, itsCursor - 1, itsFill);
  if (close >= 0) {
    itsValue.assign(itsBufferData + itsCursor, static_cast<size_t>(close - itsCursor));
    itsCursor = close + 1;
    itsValue.resize(DecodePDFString(itsValue.data()));
    return 0;
  }
  int depth = 1;
  for (;;) {
    const char* data = itsBufferData;
    const int64_t start = itsCursor;
    const int64_t fill = itsFill;
    int64_t i = start;
    while (i < fill && !kStringSpecial[static_cast<unsigned char>(data[i])]) ++i;
    if (i > start) itsValue.append(data + start, static_cast<size_t>(i - start));
    itsCursor = i;
    int c = ReadChar();  // the character that ended the run, or the first after a refill
    if (c < 0) return -1;
    if (c == '\\') {
      itsValue.push_back('\\');
      c = ReadChar();
      if (c < 0) return -1;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) break;
    }
    // (After a refill c may also be a plain byte, the first of the buffer.)
    itsValue.push_back(static_cast<char>(c));
  }
  itsValue.resize(DecodePDFString(itsValue.data()));
  return 0;
}

// Looks past white space at the value's first character and reads the value:
// a parenthesised string into itsValue (result 1) or a token (result 0).
int XFileReader::ReadValueWhole(char* token) {
  int c;
  do {
    c = ReadChar();
  } while (c >= 0 && (kCharClass[c] & kWhite));
  if (c < 0) {
    token[0] = 0;
    return -1;
  }
  ReadCharBackward();
  if (c == '(') return ReadPSStringWhole() == 0 ? 1 : -1;
  return ReadToken(token, 0);
}

namespace {
void CopyCut(const std::string& value, char* buffer) {
  const size_t n = std::min<size_t>(value.size(), XFileReader::kTokenLimit);
  std::memcpy(buffer, value.data(), n);
  buffer[n] = 0;
}
}  // namespace

int XFileReader::ReadValue(char* buffer) {
  // A string that lies in the buffer and fits is decoded straight into the
  // caller's buffer: its bytes between the parentheses are exactly what the
  // whole reading gathers, and decoding never makes them longer.
  const char* data = itsBufferData;
  const int64_t fill = itsFill;
  int64_t i = itsCursor;
  while (i < fill && (kCharClass[static_cast<unsigned char>(data[i])] & kWhite)) ++i;
  itsCursor = i;
  if (i < fill && data[i] == '(') {
    const int64_t close = FindClosingParenthesis(data, i, fill);
    if (close >= 0 && close - i - 1 <= kTokenLimit) {
      const size_t n = static_cast<size_t>(close - i - 1);
      std::memcpy(buffer, data + i + 1, n);
      buffer[n] = 0;
      DecodePDFString(buffer);
      itsCursor = close + 1;
      return 0;
    }
  }
  const int r = ReadValueWhole(buffer);
  if (r == 1) {
    CopyCut(itsValue, buffer);
    return 0;
  }
  return r;
}

int XFileReader::ReadValueToString(xCFStringHandler* string) {
  char token[kTokenLimit + 1];
  const int r = ReadValueWhole(token);
  if (string) {
    string->Clear();
    if (r == 1)
      string->AppendCString(itsValue.c_str());
    else if (r == 0)
      string->AppendCString(token);
  }
  return r == 1 ? 0 : r;
}

int XFileReader::ReadValueToBlock(SizedBlock* variable) {
  char token[kTokenLimit + 1];
  const int r = ReadValueWhole(token);
  if (variable) {
    DisposeBlock(*variable);
    *variable = nullptr;
    if (r >= 0) {
      const char* data = r == 1 ? itsValue.data() : token;
      const int64_t n = r == 1 ? static_cast<int64_t>(itsValue.size()) : static_cast<int64_t>(std::strlen(token));
      SizedBlock block = NewBlock(n, 0);
      ThrowIfNull(block);
      std::memcpy(block, data, static_cast<size_t>(n));
      *variable = block;
    }
  }
  return r == 1 ? 0 : r;
}

int XFileReader::ReadPSString(char* buffer) {
  const int r = ReadPSStringWhole();
  if (r != 0) {
    buffer[0] = 0;
    return r;
  }
  CopyCut(itsValue, buffer);
  return 0;
}

int XFileReader::ReadPDFName(char* buffer) {
  buffer[0] = 0;
  if (!SkipTo('/')) return -1;
  int len = 0;
  for (;;) {
    const int c = ReadChar();
    if (c < 0) {
      buffer[len] = 0;
      return -1;
    }
    if (kCharClass[c] & (kWhite | kDelimiter)) {
      ReadCharBackward();
      break;
    }
    if (len < kTokenLimit) buffer[len++] = static_cast<char>(c);
  }
  buffer[len] = 0;
  DecodeHashEscapes(buffer);
  return 0;
}

int XFileReader::ReadAngleBracketed(char* buffer) {
  buffer[0] = 0;
  if (!SkipTo('<')) return -1;
  int len = 0;
  int depth = 1;
  for (;;) {
    int c = ReadChar();
    if (c < 0) {
      buffer[len] = 0;
      return -1;
    }
    if (c == '\\') {
      if (len < kTokenLimit) buffer[len++] = '\\';
      c = ReadChar();
      if (c < 0) {
        buffer[len] = 0;
        return -1;
      }
    } else if (c == '<') {
      ++depth;
    } else if (c == '>') {
      if (--depth == 0) break;
    }
    if (len < kTokenLimit) buffer[len++] = static_cast<char>(c);
  }
  buffer[len] = 0;
  return 0;
}

int XFileReader::ReadUpToAngleBracket(char* buffer) {
  int len = 0;
  for (;;) {
    int c = ReadChar();
    if (c < 0) {
      buffer[len] = 0;
      return -1;
    }
    if (c == '<') break;
    if (c == '\\') {
      if (len < kTokenLimit) buffer[len++] = '\\';
      c = ReadChar();
      if (c < 0) {
        buffer[len] = 0;
        return -1;
      }
    }
    if (len < kTokenLimit) buffer[len++] = static_cast<char>(c);
  }
  buffer[len] = 0;
  return 0;
}

// ---------------------------------------------------------------------------
// Bracketed numbers

// The common array: short, in the buffer with the character after it, of
// plain numbers. Read in one pass over the buffer, with the outcome of the
// reading below; false, with nothing moved or stored, for any other.
bool XFileReader::NumbersInBuffer(double* const* outs, int n, bool stopAtLineEnd) {
  constexpr int kMost = 8;
  if (n > kMost) return false;
  const char* data = itsBufferData;
  const int64_t fill = itsFill;
  int64_t i = itsCursor;
  for (; i < fill && data[i] != '['; ++i)
    if (stopAtLineEnd && (kCharClass[static_cast<unsigned char>(data[i])] & kLineEnd)) return false;
  ++i;
  double values[kMost];
  int got = 0;
  bool closed = false;
  while (got < n) {
    while (i < fill && (kCharClass[static_cast<unsigned char>(data[i])] & kWhite)) ++i;
    if (i >= fill) return false;
    if (data[i] == ']') {
      closed = true;
      ++i;
      break;
    }
    const char* end = ParsePlainNumber(data + i, data + fill, &values[got]);
    if (end == nullptr || end >= data + fill) return false;
    const uint8_t k = kCharClass[static_cast<unsigned char>(*end)];
    if (k & kNumberChar) return false;
    ++got;
    i = end - data + 1;  // the character after the number is taken
    if (*end == ']') {
      closed = true;
      break;
    }
    if (!(k & kWhite)) return false;
  }
  if (!closed) {
    // All n read: the closing ']' is taken along, anything else left.
    while (i < fill && (kCharClass[static_cast<unsigned char>(data[i])] & kWhite)) ++i;
    if (i >= fill) return false;
    if (data[i] == ']') ++i;
  }
  for (int k = 0; k < got; ++k) *outs[k] = values[k];
  itsCursor = i;
  return true;
}

int XFileReader::ReadNumbersInBrackets(double* const* outs, int n, bool stopAtLineEnd) {
  if (NumbersInBuffer(outs, n, stopAtLineEnd)) return 0;
  for (;;) {
    const int c = ReadChar();
    if (c < 0) return -1;
    if (c == '[') break;
    if (stopAtLineEnd && (kCharClass[c] & kLineEnd)) return -1;
  }
  constexpr int kNumberLimit = 255;
  char number[kNumberLimit + 1];
  for (int got = 0; got < n; ++got) {
    int c;
    do {
      c = ReadChar();
    } while (c >= 0 && (kCharClass[c] & kWhite));
    if (c < 0) return -1;
    if (c == ']') return 0;
    if (!(kCharClass[c] & kNumberChar)) return -1;
    // c is the byte before the cursor. When the number and the character
    // after it lie in the buffer, the number is parsed where it lies.
    const char* data = itsBufferData;
    const int64_t fill = itsFill;
    const int64_t begin = itsCursor - 1;
    double value;
    const char* plainEnd = ParsePlainNumber(data + begin, data + fill, &value);
    int64_t end = -1;  // the index of the character that ends the number, when in the buffer
    if (plainEnd != nullptr && plainEnd < data + fill &&
        !(kCharClass[static_cast<unsigned char>(*plainEnd)] & kNumberChar)) {
      end = plainEnd - data;
      *outs[got] = value;
    } else if (const int64_t stop = ScanNumberChars(data, itsCursor, fill);
               stop < fill && stop - begin <= kNumberLimit) {
      end = stop;
      if (ParseNumberToken(data + begin, static_cast<size_t>(stop - begin), &value)) *outs[got] = value;
    }
    if (end >= 0) {
      c = static_cast<unsigned char>(data[end]);
      itsCursor = end + 1;
    } else {
      int len = 0;
      bool tooLong = false;
      while (c >= 0 && (kCharClass[c] & kNumberChar)) {
        if (len < kNumberLimit)
          number[len++] = static_cast<char>(c);
        else
          tooLong = true;
        c = ReadChar();
      }
      number[len] = 0;
      if (!tooLong && ParseNumberText(number, static_cast<size_t>(len), &value)) *outs[got] = value;
    }
    if (c < 0) return -1;
    if (c == ']') return 0;
    if (!(kCharClass[c] & kWhite)) return -1;
  }
  // All n numbers read: the closing ']' of the array is taken along, so that
  // the next read starts after the array.
  int c;
  do {
    c = ReadChar();
  } while (c >= 0 && (kCharClass[c] & kWhite));
  if (c >= 0 && c != ']') ReadCharBackward();
  return 0;
}

int XFileReader::ReadNumberArray(double* values, int n, bool stopAtLineEnd) {
  if (n <= 0 || !values) return ReadNumbersInBrackets(nullptr, 0, stopAtLineEnd);
  constexpr int kChunk = 64;
  if (n <= kChunk) {
    double* outs[kChunk];
    for (int i = 0; i < n; ++i) outs[i] = values + i;
    return ReadNumbersInBrackets(outs, n, stopAtLineEnd);
  }
  std::unique_ptr<double*[]> outs(new double*[static_cast<size_t>(n)]);
  for (int i = 0; i < n; ++i) outs[i] = values + i;
  return ReadNumbersInBrackets(outs.get(), n, stopAtLineEnd);
}

int XFileReader::ReadRectArray(double* a, double* b, double* c, double* d) {
  double* const outs[4] = {a, b, c, d};
  return ReadNumbersInBrackets(outs, 4, false);
}

int XFileReader::ReadPointArray(double* x, double* y) {
  double* const outs[2] = {x, y};
  return ReadNumbersInBrackets(outs, 2, false);
}

// ---------------------------------------------------------------------------
// Hexadecimal values

int64_t XFileReader::ReadHexBytes(uint8_t* buffer, int64_t n) {
  if (!buffer) return 0;
  if (n < 0) n = 0;
  if (!SkipTo('<')) return -1;
  int64_t stored = 0;
  for (;;) {
    if (stored >= n) return SkipTo('>') ? n : -1;
    // The whole pairs that lie in the buffer, by table, up to a '>' (the
    // long runs of pixel data); the step below takes the rest as before.
    {
      static constexpr std::array<uint8_t, 256> kHexValues = [] {
        std::array<uint8_t, 256> t{};
        for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = static_cast<uint8_t>(HexValue(c));
        return t;
      }();
      const auto* data = reinterpret_cast<const unsigned char*>(itsBufferData);
      int64_t c = itsCursor;
      const int64_t end = c + 2 * std::min((itsFill - c) / 2, n - stored);
      while (c < end && data[c] != '>' && data[c + 1] != '>') {
        buffer[stored++] = static_cast<uint8_t>(kHexValues[data[c]] << 4 | kHexValues[data[c + 1]]);
        c += 2;
      }
      itsCursor = c;
      if (stored >= n) continue;
    }
    const int hi = ReadChar();
    if (hi < 0) return -1;
    if (hi == '>') return stored;
    const int lo = ReadChar();
    if (lo < 0) return -1;
    if (lo == '>') {
      // An odd digit count: the missing digit counts as 0.
      buffer[stored++] = static_cast<uint8_t>(HexValue(hi) << 4);
      return stored;
    }
    buffer[stored++] = static_cast<uint8_t>((HexValue(hi) << 4) | HexValue(lo));
  }
}

namespace {
// Reads one unit of four digits; false at '>' (stored in *closed) or at the end.
inline bool ReadUnit(XFileReader& r, uint16_t* unit, bool* closed, bool* ended) {
  uint16_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const int c = r.ReadChar();
    if (c < 0) {
      *ended = true;
      return false;
    }
    if (c == '>') {
      *closed = true;
      return false;
    }
    v = static_cast<uint16_t>((v << 4) | HexValue(c));
  }
  *unit = v;
  return true;
}
}  // namespace

int64_t XFileReader::ReadUnicodeHex(uint16_t* values, int64_t n) {
  char token[kTokenLimit + 1];
  if (ReadToken(token, 0) != 0) return -1;
  const int64_t count = ClampToInt64(ParseOwnedToken(token));
  if (count <= 0) return 0;
  if (!SkipTo('<')) return -1;
  int64_t stored = 0;
  for (int64_t i = 0; i < count; ++i) {
    uint16_t unit;
    bool closed = false, ended = false;
    if (!ReadUnit(*this, &unit, &closed, &ended)) return ended ? -1 : stored;
    if (values && stored < n) values[stored++] = unit;
  }
  return SkipTo('>') ? stored : -1;
}

int64_t XFileReader::ReadUnicodeHexBlock(SizedBlock* variable, int64_t count) {
  if (!variable) return 0;
  DisposeBlock(*variable);
  *variable = nullptr;
  if (count <= 0) {
    char token[kTokenLimit + 1];
    if (ReadToken(token, 0) != 0) return -1;
    count = ClampToInt64(ParseOwnedToken(token));
    if (count <= 0) return 0;
  }
  // Every unit takes four digits of what is left: a larger count is not data
  // this reader can hold, whatever the file claims.
  if (count > BytesLeft() / 4) ThrowErrorCode(kMalformedDataError);
  SizedBlock block = NewClearedBlock(count * 2, 0);
  ThrowIfNull(block);
  if (!SkipTo('<')) {
    DisposeBlock(block);
    return -1;
  }
  uint16_t* units = static_cast<uint16_t*>(block);
  int64_t read = 0;
  for (; read < count; ++read) {
    bool closed = false, ended = false;
    if (!ReadUnit(*this, &units[read], &closed, &ended)) {
      if (ended) {
        DisposeBlock(block);
        return -1;
      }
      break;
    }
  }
  if (read == count) {
    if (!SkipTo('>')) {
      DisposeBlock(block);
      return -1;
    }
  } else if (read == 0) {
    DisposeBlock(block);
    return 0;
  } else if (!ResizeBlock(&block, read * 2, 0)) {
    DisposeBlock(block);
    ThrowIfNull(nullptr);
  }
  *variable = block;
  return read;
}

int64_t XFileReader::ReadUnicodeValue(xCFStringHandler* string, int64_t count) {
  SizedBlock block = nullptr;
  const int64_t r = ReadUnicodeHexBlock(&block, count);
  if (block) {
    if (string) {
      string->Clear();
      string->SetUniCharBlock(block);
    }
    DisposeBlock(block);
  }
  return r;
}

bool XFileReader::SkipUnicodeValue(const char* key) {
  if (!key || !(EndsWith(key, "Unicode:") || EndsWith(key, "UnicodeName:"))) return false;
  char token[kTokenLimit + 1];
  if (ReadToken(token, 0) == 0 && ParseOwnedToken(token) > 0) SkipTo('>');
  return true;
}

// ---------------------------------------------------------------------------
// File information

int64_t XFileReader::GetFileMark() {
  if (!itsFile) return 0;
  FlushWrites();
  itsFilePositionKnown = false;
  itsFilePosition = itsFile->GetPosition();
  itsFilePositionKnown = true;
  return itsFilePosition;
}

int32_t XFileReader::GetFilePath(xCFStringHandler* string) {
  if (!itsFile) return -1;
  return itsFile->GetPOSIXPath(string, false);
}
