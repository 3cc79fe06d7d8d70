#pragma once
// XFileReader: the one buffered stream of the system. It reads and writes the
// key-value text of documents and settings, Illustrator and PDF output, over an
// open CDataFile or over a SizedBlock held in a caller's variable that grows as
// it is written.
//
// Lexical conventions of every text file (KeyValueLine / KeyBlock):
//   - a key is a token starting with '%' and ending with ':' ("%PenThick:"),
//     written with a CR (13) right before it and nothing after it;
//   - its value follows after one blank: a canonical number, "(" escaped text ")",
//     a count and "<" UTF-16 hex ">" under a key ending in "Unicode:",
//     "<" hex bytes ">", or a point "[x y ]" / rectangle "[a b c d ]";
//   - a block is the run of key lines between a begin and an end token
//     ("%ColorsBegin" ... "%ColorsEnd"); files end with "%%EOF".
// On reading, blanks, CR and LF between tokens are interchangeable.
//
// Writes to a data file are gathered in the 4096-byte buffer and reach the file
// at Truncate, FlushWrites, GetFileMark, any read or repositioning, a new
// attachment and the destructor. Code that touches the CDataFile directly while
// it writes through the stream calls FlushWrites first.
//
// The stream keeps the position of the attached file itself once it has set
// or learnt it, so that a refill is a single read of the file: code that
// moves the file's position behind the stream's back attaches the file again
// (or starts a new read) before it uses the stream on.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "foundation/ClassInfo.h"
#include "foundation/FileReaderChars.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"

class CDataFile;
class xCFStringHandler;

// Progress hook of forward refills: (source position reached, user value).
using XFileReaderProgressProc = void (*)(int64_t position, int64_t userValue);

// The conversion of a number token shared by the readers. A text that is not a
// number gives 0.
double ParseDouble(const char* text);

// Character classes of the lexical readers, for the readers built on the
// stream. A character is a byte value 0..255; anything else (the end of data
// included) belongs to no class.
bool IsPSWhiteSpace(int c);  // tab, line feed, form feed, carriage return, space
bool IsLineEndChar(int c);   // line feed, carriage return
bool IsPSDelimiter(int c);   // % ( ) / < > [ ] { }

class XFileReader {
  SPIRELLE_ROOT_CLASS_INFO

  static constexpr int64_t kBufferSize = 4096;
  static constexpr int kTokenLimit = 1024;   // token, line and name buffers hold this + 1
  static constexpr int kEndOfData = -1000;   // ReadChar / ReadCharBackward at the end

  XFileReader();
  virtual ~XFileReader();

  XFileReader(const XFileReader&) = delete;
  XFileReader& operator=(const XFileReader&) = delete;

  // Attachment. Positions are not touched; a new reader starts at 0.
  void AttachFile(CDataFile* file);
  void AttachHandle(SizedBlock* variable, int64_t growthStep = kBufferSize);
  void Rewind();
  void SetProgressHook(int32_t flag, XFileReaderProgressProc proc, int64_t userValue);

  // Positioning and refilling. Range length -1 means the whole source.
  int StartRead(int64_t offset, int64_t rangeStart, int64_t rangeLength);
  int FillBuffer();
  int StartReadBackward(int64_t offsetFromEnd, int64_t rangeStart, int64_t rangeLength);
  int FillBufferBackward();
  int64_t GetReadPosition();
  // Bytes from the read position to the end of the range: what a length
  // read from the data is checked against before anything is allocated.
  int64_t BytesLeft();
  void EndRead() {}

  // Next byte (0..255) or kEndOfData.
  int ReadChar() {
    if (itsCursor < itsFill) return static_cast<unsigned char>(itsBufferData[itsCursor++]);
    return ReadCharSlow();
  }
  // The bytes already in the buffer from the cursor on (*count of them; none
  // at the buffer's end), for a reader that scans them in place, and moving
  // the cursor over n of them (n at most that count). Once the buffer is
  // made, kReadSlack bytes past the last of them may be read too (they are
  // stale or zero): a scanner may load a word that starts on any of them.
  static constexpr int64_t kReadSlack = 16;
  const char* BufferedAhead(int64_t* count) const {
    *count = itsFill - itsCursor;
    return itsBufferData + itsCursor;
  }
  void SkipBuffered(int64_t n) { itsCursor += n; }
  // Byte before the cursor or kEndOfData; right after ReadChar it pushes that
  // character back without touching the source.
  int ReadCharBackward() {
    if (itsCursor > 0) return static_cast<unsigned char>(itsBufferData[--itsCursor]);
    return ReadCharBackwardSlow();
  }

  int ReadBytes(void* buffer, int64_t n);           // buffer holds n + 1 bytes
  void ReadBytesIgnoreEnd(void* buffer, int64_t n);
  int ReadInt32(int32_t* value, bool littleEndian);
  int ReadInt16BEArray(int16_t* values, int64_t count);

  // Tokens and lines; buffers hold kTokenLimit + 1 bytes unless stated.
  // (ReadToken and ReadDouble take a token that lies in the buffer inline.)
  int ReadToken(char* buffer, int mode);
  // ReadToken, also answering the token's length (0 at the end of data).
  int ReadTokenCounted(char* buffer, int mode, int* length);
  int ReadTokenBackward(char* buffer);
  double ReadDouble(int mode);
  int32_t ReadInt(int mode);
  int64_t ReadLong();
  // The integers ReadInt and ReadLong make of a number token's value:
  // truncated toward zero, saturated, NaN gives 0. A reader that parses
  // numbers in place converts them with these to give the same integers.
  static int32_t IntOfNumber(double value);
  static int64_t LongOfNumber(double value);
  int ReadLine(char* buffer, int64_t n);             // buffer holds n + 1 bytes
  int ReadRestOfLine(char* buffer);
  int ReadLineToString(xCFStringHandler* string);

  // Values. A parenthesised value is read whole, whatever its length; the
  // fixed-buffer forms keep its first kTokenLimit bytes, the string and block
  // forms get all of it.
  int ReadValue(char* buffer);
  int ReadValueToString(xCFStringHandler* string);
  int ReadValueToBlock(SizedBlock* variable);
  int ReadPSString(char* buffer);
  int ReadPDFName(char* buffer);
  int ReadAngleBracketed(char* buffer);
  int ReadUpToAngleBracket(char* buffer);

  // Bracketed numbers.
  int ReadNumberArray(double* values, int n, bool stopAtLineEnd);
  int ReadRectArray(double* a, double* b, double* c, double* d);
  int ReadPointArray(double* x, double* y);

  // Hexadecimal values. A count read from the data that cannot fit in the bytes
  // left is malformed data and throws 'asrt'.
  int64_t ReadHexBytes(uint8_t* buffer, int64_t n);
  int64_t ReadUnicodeHex(uint16_t* values, int64_t n);
  int64_t ReadUnicodeHexBlock(SizedBlock* variable, int64_t count);
  int64_t ReadUnicodeValue(xCFStringHandler* string, int64_t count);
  bool SkipUnicodeValue(const char* key);

  // File information.
  int64_t GetFileMark();
  int32_t GetFilePath(xCFStringHandler* string);

  // Byte writing.
  void WriteBytes(const void* bytes, int64_t n);
  void Truncate();
  void FlushWrites();
  // Lets an owner of the attached file (the safe file replacement) learn when
  // this stream stops writing to it: *slot is set to null when the stream is
  // destroyed or attached elsewhere. Null ends the watch.
  void WatchAttachment(XFileReader** slot) { itsAttachmentWatch = slot; }
  void AppendStreamData(const XFileReader* other);
  void WriteText(const char* text, char leading, char trailing);
  void WriteCString(const char* text);
  void WritePString(const unsigned char* text);
  void WriteBytesAfterBlank(const void* bytes, int64_t n, bool blank);

  // Numbers and arrays.
  void WriteNumber(char leading, char trailing, int decimals, double value);
  void WritePointArray(double x, double y);
  void WriteRectArray(double a, double b, double c, double d);

  // Escaped strings; over-long texts throw 'asrt' after the opening " (".
  void WriteBytesAsPSString(const void* bytes, int64_t n);
  void WriteCStringAsPSString(const char* text, bool open, bool close);
  void WritePStringAsPSString(const unsigned char* text);

  // Hexadecimal.
  void WriteHexBytes(const void* bytes, int64_t n, bool blank);
  void WriteUnicodeHex(int64_t count, const uint16_t* units, bool withCount);
  void WriteUnicodeKey(const char* key, const xCFStringHandler* string);

  // Nesting depth kept for the Illustrator writer.
  int32_t GetGroupDepth() const { return itsGroupDepth; }
  void SetGroupDepth(int32_t depth) { itsGroupDepth = depth; }

  // Memory position (read or write position in an attached block).
  int64_t GetMemoryPosition() const { return itsMemoryPosition; }

 private:
  int ReadCharSlow();
  int ReadCharBackwardSlow();
  int64_t SourcePosition();
  int64_t SourceLength();
  void PositionSource(int64_t position);
  int64_t ReadSource(char* into, int64_t count);
  void WriteToFile(const char* bytes, int64_t n);
  bool EnsureBuffer();
  void WriteToFileBuffered(const char* bytes, int64_t n);
  void WriteToMemory(const char* bytes, int64_t n);
  // Room for n bytes at the write position that needs no flush and no
  // growth, or null; CommitRoom then takes the bytes used of it.
  char* WriteRoom(int64_t n);
  void CommitRoom(int64_t used);
  void WriteNumberPiece(char leading, int decimals, double value, char trailing);
  int ReadTokenSlow(char* buffer, int mode, int* length);
  bool TokenInBuffer(int mode, const char** token, int* length);
  // A plain number that lies in the buffer with the end of its token;
  // false, with only white space consumed, for any other token.
  bool PlainNumberInBuffer(int mode, double* value);
  // The rest of a number token: 0 when it is none; false at the end of data.
  bool ReadNumberTokenSlow(int mode, double* value);
  double ReadDoubleSlow(int mode);
  bool SkipTo(int wanted);
  int ReadValueWhole(char* token);
  int ReadPSStringWhole();
  int ReadNumbersInBrackets(double* const* outs, int n, bool stopAtLineEnd);
  bool NumbersInBuffer(double* const* outs, int n, bool stopAtLineEnd);
  void WriteEscaped(const char* bytes, int64_t n);

  int64_t itsCursor = 0;          // next byte to read forward in the buffer
  int64_t itsFill = 0;            // valid bytes in the buffer
  int64_t itsRangeLength = 0;
  int64_t itsRangeStart = 0;
  int64_t itsMemoryPosition = 0;
  SizedBlock itsBuffer = nullptr;  // kBufferSize bytes, made by the first refill or write
  char* itsBufferData = nullptr;   // the buffer's bytes (null until made)
  int64_t itsBufferSize = kBufferSize;
  CDataFile* itsFile = nullptr;
  SizedBlock* itsHandle = nullptr;
  int64_t itsGrowthStep = kBufferSize;
  int32_t itsProgressFlag = 0;
  XFileReaderProgressProc itsProgressProc = nullptr;
  int64_t itsProgressUser = 0;
  int32_t itsGroupDepth = 0;
  int64_t itsPendingWrite = 0;     // bytes of the buffer not yet written to the file
  int64_t itsFilePosition = 0;     // the attached file's position, while known
  bool itsFilePositionKnown = false;
  std::string itsValue;            // a whole parenthesised value, reused between reads
  XFileReader** itsAttachmentWatch = nullptr;
  void EndAttachmentWatch() {
    if (itsAttachmentWatch) *itsAttachmentWatch = nullptr;
    itsAttachmentWatch = nullptr;
  }
};

// ---------------------------------------------------------------------------
// The common cases of the token readers, inline: white space is skipped in
// the buffer, and a token with the character that ends it lying in the
// buffer too is taken where it lies. The cursor then moves past the token as
// reading it byte by byte would move it (white space that ends a token is
// consumed; in mode 1 a delimiter is left); otherwise only the skipped white
// space is consumed and the readers go on across the buffer's end.

inline bool XFileReader::TokenInBuffer(int mode, const char** token, int* length) {
  using namespace filereader_chars;
  const uint8_t skip = mode == 1 ? (kWhite | kDelimiter) : kWhite;
  const char* data = itsBufferData;
  const int64_t fill = itsFill;
  int64_t i = itsCursor;
  while (i < fill && (kCharClass[static_cast<unsigned char>(data[i])] & skip)) ++i;
  itsCursor = i;
  if (i >= fill) return false;
  const int64_t begin = i++;
  if (mode == 1) {
    while (i < fill && !(kCharClass[static_cast<unsigned char>(data[i])] & skip)) ++i;
  } else {
    i = FindWhiteSpace(data, i, fill);
  }
  if (i >= fill || i - begin > kTokenLimit) return false;
  itsCursor = (kCharClass[static_cast<unsigned char>(data[i])] & kWhite) ? i + 1 : i;
  *token = data + begin;
  *length = static_cast<int>(i - begin);
  return true;
}

inline int XFileReader::ReadTokenCounted(char* buffer, int mode, int* length) {
  const char* inBuffer;
  if (TokenInBuffer(mode, &inBuffer, length)) {
    // A short token is copied as one block of 32 bytes (the buffer has room
    // for kTokenLimit + 1, and the stream's own buffer is read only within
    // its room): no call for a copy of a few bytes.
    constexpr int kShortCopy = 32;
    if (*length < kShortCopy && (inBuffer - itsBufferData) + kShortCopy <= itsBufferSize)
      std::memcpy(buffer, inBuffer, kShortCopy);
    else
      std::memcpy(buffer, inBuffer, static_cast<size_t>(*length));
    buffer[*length] = 0;
    return 0;
  }
  return ReadTokenSlow(buffer, mode, length);
}

inline int XFileReader::ReadToken(char* buffer, int mode) {
  int length;
  return ReadTokenCounted(buffer, mode, &length);
}

inline bool XFileReader::PlainNumberInBuffer(int mode, double* value) {
  using namespace filereader_chars;
  const uint8_t skip = mode == 1 ? (kWhite | kDelimiter) : kWhite;
  const char* data = itsBufferData;
  const char* p = data + itsCursor;
  const char* after = PlainNumberFrom(&p, data + itsFill, skip, value);
  itsCursor = p - data;
  if (after == nullptr) return false;
  itsCursor = (after - data) + ((kCharClass[static_cast<unsigned char>(*after)] & kWhite) ? 1 : 0);
  return true;
}

inline double XFileReader::ReadDouble(int mode) {
  double value;
  if (PlainNumberInBuffer(mode, &value)) return value;
  return ReadDoubleSlow(mode);
}

// (A cast truncates toward zero itself for the values whose truncation fits;
// only the others need the checks.)
inline int32_t XFileReader::IntOfNumber(double v) {
  if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int32_t>(v);
  if (std::isnan(v)) return 0;
  return v > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

inline int64_t XFileReader::LongOfNumber(double v) {
  if (v >= -9223372036854775808.0 && v < 9223372036854775808.0) return static_cast<int64_t>(v);
  if (std::isnan(v)) return 0;
  return v > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
