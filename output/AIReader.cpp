/*
 * Turns the text of an Illustrator document into layers of paths and group marks, plus the
 * gradients its setup defines. The import functions empty the result, step into a DOS EPS
 * container if there is one, check the opening signature and hand the stream to the reader. The
 * reader works token by token: reading the next token pushes the current one onto a ring of
 * operands, so that at an operator operand 1 is the token just before it. Setup must be read
 * before the layers, because a path finds its gradient by name in the list built there. Paint
 * operators gather in one current style, and each item takes a copy of it.
 */
#include "output/AIReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/FileSystemObject.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/TextEscapes.h"

namespace {

// The four bytes that open a DOS EPS container, then the offset and length
// of its PostScript section (32-bit little-endian).
constexpr unsigned char kDOSEPSMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
constexpr int32_t kDOSEPSHeaderSize = 12;

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }
bool Is(const char* text, const char* what) { return std::strcmp(text, what) == 0; }

// White space by byte (the end of data, negative, is none).
constexpr auto kWhite = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {' ', '\t', '\n', '\r', '\f'}) table[c] = true;
  return table;
}();
// The sign test must come first: a negative value cast to unsigned would index far outside the
// table.
inline bool IsWhite(int c) { return c >= 0 && kWhite[static_cast<unsigned>(c)]; }
// The bytes a plain token keeps as they are: all but white space and NUL.
constexpr auto kPlainTokenByte = [] {
  std::array<bool, 256> table{};
  for (int c = 1; c < 256; ++c) table[static_cast<size_t>(c)] = !kWhite[static_cast<size_t>(c)];
  return table;
}();

// Indexed by the count of decimals, which stays below 19 because at least one of the 19 digits
// allowed stands before the point. Each entry is exact, as powers of ten up to 1e22 are in a
// double.
constexpr double kPlainPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

// The value of a token of the form -?d+(.d+)? with at most 19 digits that
// make a mantissa of at most 2^53, the form of nearly every number an export
// writes; false for any other token. The value is what ParseNumberToken
// answers for such a token: the exact mantissa over an exact power of ten,
// one correctly rounded division, and 0 (never -0) for a zero.
inline bool ParsePlainNumber(const char* text, int32_t length, double* value) {
  // For example "-12.50" gives mantissa 1250 and 2 decimals, so 1250 / 100 = 12.5, then -12.5.
  // Forms such as ".5", "5." or "1e3" answer false and are left to ParseNumberToken.
  const char* p = text;
  const char* const end = text + length;
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  if (p == end || static_cast<unsigned>(*p - '0') >= 10) return false;
  uint64_t mantissa = 0;
  int32_t digits = 0;
  while (p < end && static_cast<unsigned>(*p - '0') < 10) {
    mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    ++digits;
  }
  int32_t decimals = 0;
  if (p < end && *p == '.') {
    const char* first = ++p;
    while (p < end && static_cast<unsigned>(*p - '0') < 10) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    decimals = static_cast<int32_t>(p - first);
    if (decimals == 0) return false;
    digits += decimals;
  }
  // The digit limit also covers overflow: 19 digits fit into 64 bits, and a longer token, whose
  // mantissa may have wrapped round, is turned down by its digit count whatever the mantissa
  // holds.
  if (p != end || digits > 19 || mantissa > (uint64_t(1) << 53)) return false;
  if (mantissa == 0) {
    *value = 0;
    return true;
  }
  double parsed = static_cast<double>(mantissa);
  if (decimals > 0) parsed /= kPlainPowersOfTen[decimals];
  *value = negative ? -parsed : parsed;
  return true;
}

// Saves the tokenizer's switches on entry and restores them on return.
class SwitchScope {
 public:
  SwitchScope(AIReader* reader, AIReader::Switches now) : itsReader(reader), itsSaved(reader->GetSwitches()) {
    reader->SetSwitches(now);
  }
  // Runs on every way out, exceptions included, so a nested reading such as a path within a layer
  // hands its caller's switches back. The reader is borrowed and must outlive the scope.
  ~SwitchScope() { itsReader->SetSwitches(itsSaved); }
  SwitchScope(const SwitchScope&) = delete;
  SwitchScope& operator=(const SwitchScope&) = delete;

 private:
  AIReader* itsReader;
  AIReader::Switches itsSaved;
};

// Expects a result its caller has already emptied: each early return leaves it untouched, so data
// that is too short or has another signature gives an empty import. The stream is started twice,
// first to look for the container's magic bytes and then at the PostScript text itself.
void ReadFromStream(XFileReader* stream, int64_t length, AIImportResult* result) {
  unsigned char head[kDOSEPSHeaderSize] = {};
  int64_t start = 0;
  int64_t range = length;
  if (length < 4) return;
  if (stream->StartRead(0, 0, length) != 0) return;
  for (int i = 0; i < 4; ++i) head[i] = static_cast<unsigned char>(stream->ReadChar());
  if (std::memcmp(head, kDOSEPSMagic, 4) == 0) {
    if (length < kDOSEPSHeaderSize) return;
    for (int i = 4; i < kDOSEPSHeaderSize; ++i) head[i] = static_cast<unsigned char>(stream->ReadChar());
    // The lowest byte comes first: 1E 00 00 00 gives 30. The top byte is cast before its shift, as
    // a value of 128 or more would otherwise run into the sign bit of an int.
    const uint32_t offset = head[4] | (head[5] << 8) | (head[6] << 16) | (static_cast<uint32_t>(head[7]) << 24);
    const uint32_t size = head[8] | (head[9] << 8) | (head[10] << 16) | (static_cast<uint32_t>(head[11]) << 24);
    // The section as the header gives it, clamped to the data.
    start = std::min<int64_t>(offset, length);
    // With 1000 bytes of data, offset 200 and size 5000 the range becomes 800. An offset beyond
    // the data gives start = length and range 0, which ends the import on the next line.
    range = std::min<int64_t>(size, length - start);
    if (range <= 0) return;
  }
  if (stream->StartRead(0, start, range) != 0) return;
  // The first white-space separated token, whatever the switches.
  char first[11] = {};
  int c = stream->ReadChar();
  while (c >= 0 && IsWhite(c)) c = stream->ReadChar();
  int n = 0;
  while (c >= 0 && !IsWhite(c) && n < 10) {
    first[n++] = static_cast<char>(c);
    c = stream->ReadChar();
  }
  // The check stops after ten characters and has read one more. What is left of the line, such as
  // "3.0", reaches the reader as an ordinary token, which ReadAISetup passes over.
  if (n < 10 || std::memcmp(first, "%!PS-Adobe", 10) != 0) return;
  AIReader reader(stream);
  reader.ReadAIDocument(result);
}

}  // namespace

// These members are defined here, where the paint style's header is included, because the item's
// owning style pointer can be destroyed only where that type is complete.
AIImportItem::AIImportItem() = default;
AIImportItem::~AIImportItem() = default;
AIImportItem::AIImportItem(AIImportItem&&) noexcept = default;
AIImportItem& AIImportItem::operator=(AIImportItem&&) noexcept = default;

AIImportResult::~AIImportResult() { FreeAIImportResult(this); }

// Brings the result back to its empty state. It serves each import before it starts, a document
// that yields no layer, and the destructor; the list pointer is set to null so that a repeated
// call deletes nothing twice.
void FreeAIImportResult(AIImportResult* result) {
  if (result == nullptr) return;
  result->layers.clear();
  result->layers.shrink_to_fit();
  result->numbers[0] = result->numbers[1] = -1;
  if (result->colours != nullptr) {
    result->colours->DeleteAll();
    delete result->colours;
    result->colours = nullptr;
  }
}

// Works on a copy of its own, so the caller's bytes are only read and stay the caller's. The
// result is emptied before the input is checked; a failed import therefore never shows the layers
// of the one before.
void ImportAIFromBytes(const void* bytes, int64_t length, AIImportResult* result) {
  if (result == nullptr) return;
  FreeAIImportResult(result);
  if (bytes == nullptr || length < 4) return;
  SizedBlock copy = NewBlock(length);
  if (copy == nullptr) return;
  std::memcpy(copy, bytes, static_cast<size_t>(length));
  ImportAIFromMemory(copy, result);
  DisposeBlock(copy);
}

void ImportAIFromMemory(SizedBlock block, AIImportResult* result) {
  if (result == nullptr) return;
  FreeAIImportResult(result);
  if (block == nullptr) return;
  XFileReader stream;
  // The stream is given the address of a handle, so it gets that of this local one. It is detached
  // again below, because the local goes before the stream does.
  SizedBlock variable = block;
  stream.AttachHandle(&variable, 4096);
  ReadFromStream(&stream, GetBlockSize(block), result);
  stream.AttachHandle(nullptr);
}

void ImportAIFromFile(const CFileSystemObject* file, AIImportResult* result) {
  if (result == nullptr) return;
  FreeAIImportResult(result);
  if (file == nullptr) return;
  CDataFile data(file);
  if (data.Open(1) != 0) return;
  // The stream lives inside the try block so that it is gone before the file is closed, on the
  // normal way and when reading throws. An exception is passed on after the close.
  try {
    XFileReader stream;
    stream.AttachFile(&data);
    ReadFromStream(&stream, data.GetLength(0), result);
  } catch (...) {
    data.Close();
    throw;
  }
  data.Close();
}

// The length test guards text[n - 1] against empty text; null counts as empty. The shortest text
// accepted is "()".
bool IsParenthesized(const char* text) {
  const size_t n = text != nullptr ? std::strlen(text) : 0;
  return n >= 2 && text[0] == '(' && text[n - 1] == ')';
}

// Takes "(Red)" to "Red" and copies a text without the outer parentheses whole. The text is cut to
// limit characters and a zero is added, so out must have room for limit + 1 bytes; null text gives
// an empty string.
void UnwrapPSString(const char* text, char* out, int32_t limit) {
  out[0] = 0;
  if (text == nullptr) return;
  size_t n = std::strlen(text);
  const char* from = text;
  if (IsParenthesized(text)) {
    from = text + 1;
    n -= 2;
  }
  n = std::min<size_t>(n, static_cast<size_t>(limit));
  std::memcpy(out, from, n);
  out[n] = 0;
}

// Closes an outline by making its last point lie on its first. If the two already coincide
// exactly, no point is added and a corner at either one makes both corners, as they are the same
// place on the path. Because of that test a second call on the same points adds nothing.
void MergeAICoincidentPoint(std::vector<AIPathPoint>* points) {
  if (points == nullptr || points->empty()) return;
  AIPathPoint& first = points->front();
  AIPathPoint& last = points->back();
  if (points->size() >= 2 && last.x == first.x && last.y == first.y) {
    if (first.corner != 0 || last.corner != 0) first.corner = last.corner = 1;
    return;
  }
  // The closing segment is straight: the new end has both handles on itself and the old last point
  // loses its outgoing handle. So (0,0), (10,0), (10,10) gains a fourth point (0,0). A single
  // point gets a copy of itself and then counts as a path of two points.
  AIPathPoint copy;
  copy.x = copy.inX = copy.outX = first.x;
  copy.y = copy.inY = copy.outY = first.y;
  copy.corner = first.corner;
  last.outX = last.x;
  last.outY = last.y;
  // Comes last because growing the vector may move its points, after which the references first
  // and last no longer hold.
  points->push_back(copy);
}

// ---------------------------------------------------------------------------
// The reader

AIReader::AIReader(XFileReader* stream) : itsStream(stream) {
  // The storage has one row more than the ring has entries; the spare row is the token's buffer.
  // Pushing a token exchanges the two pointers instead of copying text, so a row has no fixed
  // role.
  for (int32_t i = 0; i < kAIOperandCount; ++i) itsOperands[i] = itsStorage[i];
  itsToken = itsStorage[kAIOperandCount];
  ResetAIPaintStyle();
}

AIReader::~AIReader() = default;

// The known value must be cleared with the text, or the next push would store the number of the
// token before it as this one's value.
void AIReader::SetToken(const char* text) {
  const size_t n = std::min<size_t>(std::strlen(text), kAITokenLimit + 1);
  std::memcpy(itsToken, text, n);
  itsToken[n] = 0;
  itsTokenLength = static_cast<int32_t>(n);
  itsTokenValueKnown = false;
}

// PushAIOperand(itsToken, itsTokenLength), for the reading of each token.
inline void AIReader::PushTokenAsOperand() {
  // The ring grows towards lower slots and wraps from 0 to the last one. Once it is full, the slot
  // taken is that of the oldest operand, which is lost. Operators are pushed as well: at the "l"
  // of "5 5 m 10 20 l" operand 1 is 20, operand 2 is 10 and operand 3 is "m".
  itsTop = itsTop == 0 ? kAIOperandCount - 1 : itsTop - 1;
  char* const entry = itsOperands[itsTop];
  const int32_t n = std::min<int32_t>(itsTokenLength, kAIOperandLimit);
  itsOperands[itsTop] = itsToken;
  itsOperands[itsTop][n] = 0;
  itsOperandLengths[itsTop] = n;
  itsOperandValueKnown[itsTop] = itsTokenValueKnown;
  itsOperandValues[itsTop] = itsTokenValue;
  itsToken = entry;
  itsToken[0] = 0;
  itsTokenLength = 0;
  itsTokenValueKnown = false;
  if (itsOperandCount < kAIOperandCount) ++itsOperandCount;
}

// Answers 0 for a token and -1 when the data ends. A last token with no white space after it comes
// with -1 and its text still in place, so callers must test for an empty token too before they
// stop. A string or comment that the data cuts off is dropped and leaves the token empty.
int AIReader::ReadAIToken() {
  if (itsSwitches.push) PushTokenAsOperand();
  itsTokenValueKnown = false;
  if (ReadPlainTokenInBuffer()) return 0;
  for (;;) {
    int c = SkipAIWhite();
    if (c < 0) {
      itsToken[0] = 0;
      itsTokenLength = 0;
      return -1;
    }
    int32_t n = 0;
    if (c == '(') {
      // A string: up to the first ")" not after a backslash; 255 characters
      // kept between the parentheses, the rest read and dropped.
      char body[kAIStringLimit + 1];
      int32_t kept = 0;
      bool escaped = false;
      for (;;) {
        c = itsStream->ReadChar();
        if (c < 0) {
          itsToken[0] = 0;
          itsTokenLength = 0;
          return -1;
        }
        if (c == ')' && !escaped) break;
        // A backslash that is itself escaped does not escape what follows: after two backslashes
        // the flag is off again, and a ")" then ends the string.
        escaped = (c == '\\' && !escaped);
        if (kept < kAIStringLimit) body[kept++] = static_cast<char>(c);
      }
      // Skipped only after the whole string has been read, so that its words are never taken for
      // operators.
      if (!itsSwitches.strings) continue;
      // A cut string must not end inside an escape.
      int32_t backslashes = 0;
      while (backslashes < kept && body[kept - 1 - backslashes] == '\\') ++backslashes;
      if (backslashes % 2 == 1) --kept;
      body[kept] = 0;
      size_t decoded = DecodePDFString(body);
      const auto* u = reinterpret_cast<const unsigned char*>(body);
      if (decoded >= 2 && u[0] == 0xFE && u[1] == 0xFF) {
        // UTF-16 text: the low byte of each pair.
        size_t k = 0;
        // FE FF 00 41 gives "A": the loop starts at index 3, the low byte of the first pair after
        // the mark. Characters above 255 keep only their low byte.
        for (size_t i = 3; i < decoded; i += 2) body[k++] = body[i];
        decoded = k;
      }
      body[decoded] = 0;
      // Measured again because decoding can produce NUL bytes; the text ends at the first of them.
      const size_t length = std::strlen(body);
      // The parentheses are put back so that IsParenthesized can later tell a string from a bare
      // word, as ReadAIPalette does to find a swatch's name.
      itsToken[n++] = '(';
      std::memcpy(itsToken + n, body, length);
      n += static_cast<int32_t>(length);
      itsToken[n++] = ')';
      itsToken[n] = 0;
      itsTokenLength = n;
      return 0;
    }
    if (c == '%') {
      // A kept comment is one token from its "%" to the end of the line. A final "%%EOF" without a
      // line end is therefore dropped, and ReadAIDocument stops on the empty token instead of on
      // the mark.
      bool keep = itsSwitches.comments;
      while (c >= 0 && c != '\n' && c != '\r') {
        // NUL bytes are dropped: tokens are C strings.
        if (keep && n < kAITokenLimit && c != 0) itsToken[n++] = static_cast<char>(c);
        c = itsStream->ReadChar();
      }
      if (c < 0) {
        itsToken[0] = 0;
        itsTokenLength = 0;
        return -1;
      }
      if (!keep) continue;
      itsToken[n] = 0;
      itsTokenLength = n;
      return 0;
    }
    // Only white space ends such a token; a "(" or "%" in the middle of it stays part of the text.
    c = GatherAIToken(c, &n);
    itsToken[n] = 0;
    itsTokenLength = n;
    itsTokenValueKnown = ParsePlainNumber(itsToken, n, &itsTokenValue);
    return c < 0 ? -1 : 0;
  }
}

// Reading byte by byte through ReadChar keeps the stream's position in
// memory (a byte stored through a char pointer may alias it); these scan
// the bytes already buffered in place and go through ReadChar only where
// the buffer ends, with the same result.

bool AIReader::ReadPlainTokenInBuffer() {
  // A shortcut that takes either a whole token or nothing. Whenever it answers false the stream
  // has not moved, so ReadAIToken starts again from the same byte and deals with strings,
  // comments, NUL bytes, overlong tokens and those that run past the buffer.
  int64_t ahead = 0;
  const char* bytes = itsStream->BufferedAhead(&ahead);
  int64_t begin = 0;
  while (begin < ahead && kWhite[static_cast<unsigned char>(bytes[begin])]) ++begin;
  if (begin == ahead || bytes[begin] == '(' || bytes[begin] == '%') return false;
  int64_t end = begin;
  while (end < ahead && kPlainTokenByte[static_cast<unsigned char>(bytes[end])]) ++end;
  // Only a whole token of the plain kind ended by white space in the buffer.
  if (end == ahead || !kWhite[static_cast<unsigned char>(bytes[end])] || end - begin > kAITokenLimit) return false;
  const auto n = static_cast<int32_t>(end - begin);
  // A short token is copied as one block of 32 bytes when the buffer holds
  // them (the token's buffer holds kAIOperandLimit + 1 bytes).
  constexpr int32_t kShortCopy = 32;
  if (n <= kShortCopy && ahead - begin >= kShortCopy)
    std::memcpy(itsToken, bytes + begin, kShortCopy);
  else
    std::memcpy(itsToken, bytes + begin, static_cast<size_t>(n));
  // The block copy may have brought bytes from beyond the token; this zero cuts them off.
  itsToken[n] = 0;
  itsTokenLength = n;
  // The white space after the token is consumed with it, just as GatherAIToken does.
  itsStream->SkipBuffered(end + 1);
  itsTokenValueKnown = ParsePlainNumber(itsToken, n, &itsTokenValue);
  return true;
}

int AIReader::SkipAIWhite() {
  for (;;) {
    int64_t ahead = 0;
    const char* bytes = itsStream->BufferedAhead(&ahead);
    int64_t i = 0;
    while (i < ahead && kWhite[static_cast<unsigned char>(bytes[i])]) ++i;
    if (i < ahead) {
      itsStream->SkipBuffered(i + 1);
      return static_cast<unsigned char>(bytes[i]);
    }
    itsStream->SkipBuffered(ahead);
    const int c = itsStream->ReadChar();
    if (!IsWhite(c)) return c;
  }
}

// The length passed in is where writing starts and on return is the token's full length. The
// answer is the white space that ended the token, already consumed, or a negative value at the end
// of the data. Characters beyond kAITokenLimit are read but not kept, so the rest of an overlong
// token is not mistaken for the next one.
int AIReader::GatherAIToken(int c, int32_t* length) {
  char* const out = itsToken;
  int32_t n = *length;
  while (c >= 0 && !IsWhite(c)) {
    if (n < kAITokenLimit && c != 0) out[n++] = static_cast<char>(c);
    // The run of bytes that go into the token as they are (no white space,
    // no NUL) is found first, then copied at once.
    int64_t ahead = 0;
    const char* bytes = itsStream->BufferedAhead(&ahead);
    int64_t i = 0;
    while (i < ahead && kPlainTokenByte[static_cast<unsigned char>(bytes[i])]) ++i;
    const int64_t take = std::min<int64_t>(i, kAITokenLimit - n);
    // A short run is copied as one block of 32 bytes when both sides have
    // room for it (the token's buffer holds kAIOperandLimit + 1 bytes).
    constexpr int64_t kShortCopy = 32;
    if (take <= kShortCopy && ahead >= kShortCopy && n + kShortCopy <= kAIOperandLimit + 1)
      std::memcpy(out + n, bytes, kShortCopy);
    else
      std::memcpy(out + n, bytes, static_cast<size_t>(take));
    n += static_cast<int32_t>(take);
    if (i < ahead) {
      // White space ends the token and is read with it; a NUL is dropped.
      c = static_cast<unsigned char>(bytes[i]);
      itsStream->SkipBuffered(i + 1);
      // Zero is neither negative nor white space, so the loop goes on, and the test at its top
      // leaves the byte out of the token.
      if (c == 0) continue;
      break;
    }
    itsStream->SkipBuffered(ahead);
    c = itsStream->ReadChar();
  }
  *length = n;
  return c;
}

// A negative length means that the text is to be measured. Text other than the token is copied and
// must not lie in the slot it replaces; its number is not known yet, so Number parses it on
// demand.
void AIReader::PushAIOperand(const char* text, int32_t length) {
  const size_t measured = length >= 0 ? static_cast<size_t>(length) : std::strlen(text);
  const size_t n = std::min<size_t>(measured, kAIOperandLimit);
  if (text == itsToken) {
    // No copy: the token's buffer becomes the entry, the dropped entry's
    // buffer the next token's.
    itsTokenLength = static_cast<int32_t>(n);
    PushTokenAsOperand();
    return;
  }
  itsTop = itsTop == 0 ? kAIOperandCount - 1 : itsTop - 1;
  char* entry = itsOperands[itsTop];
  std::memcpy(entry, text, n);
  entry[n] = 0;
  itsOperandValueKnown[itsTop] = false;
  itsOperandLengths[itsTop] = static_cast<int32_t>(n);
  if (itsOperandCount < kAIOperandCount) ++itsOperandCount;
}

// Makes operand 1 the current token again and moves the other operands up by one: operand 2
// becomes operand 1. An operator taken back this way finds its operands where it had them when it
// was read. With nothing on the ring the token becomes empty.
void AIReader::PopAIOperand() {
  if (itsOperandCount == 0) {
    SetToken("");
    return;
  }
  SetToken(itsOperands[itsTop]);
  itsOperands[itsTop][0] = 0;
  itsOperandLengths[itsTop] = 0;
  itsOperandValueKnown[itsTop] = false;
  itsTop = (itsTop + 1) % kAIOperandCount;
  --itsOperandCount;
}

// The current token stays as it is and is pushed by the next read if pushing is on, so the ring
// then holds that operator as its first entry.
void AIReader::ClearAIOperandStack() {
  for (auto& entry : itsOperands) entry[0] = 0;
  for (auto& length : itsOperandLengths) length = 0;
  for (auto& known : itsOperandValueKnown) known = false;
  itsOperandCount = 0;
  itsTop = 0;
}

// Counts back from the operand pushed last, which is 1. A missing operand answers an empty string,
// never null, so callers may look at its first character at once.
const char* AIReader::Operand(int32_t n) const {
  if (n < 1 || n > itsOperandCount) return "";
  return itsOperands[(itsTop + n - 1) % kAIOperandCount];
}

// Answers 0 for an operand that is missing or not a number, so an operator with too few operands
// still runs, with zeros in their place.
double AIReader::Number(int32_t n) const {
  if (n < 1 || n > itsOperandCount) return 0;
  const int32_t slot = (itsTop + n - 1) % kAIOperandCount;
  if (itsOperandValueKnown[slot]) return itsOperandValues[slot];
  const size_t length = static_cast<size_t>(itsOperandLengths[slot]);
  if (length == 0) return 0;
  // PostScript numbers use '.', so the token is read as it stands (no
  // decimal commas). Non-finite values count as not numbers.
  double value = 0;
  return ParseNumberToken(itsOperands[slot], length, &value) && std::isfinite(value) ? value : 0;
}

int32_t AIReader::Integer(int32_t n) const {
  // Truncated toward zero and kept inside the integers (NaN reads 0).
  const double v = Number(n);
  if (!(v == v)) return 0;
  // The limits are tested before the cast, which is undefined for a value outside the integer
  // range. Within it 2.9 gives 2 and -2.9 gives -2.
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

void AIReader::Name(int32_t n, char* out) const { UnwrapPSString(Operand(n), out, kAIOperandLimit); }

void AIReader::ResetAIPaintStyle() { itsStyle = std::make_unique<xPaintStyleObject>(); }

void AIReader::SetColour(bool fill, const xColorObj& colour) {
  if (!itsStyle) ResetAIPaintStyle();
  itsStyle->EnsurePaint(fill ? &itsStyle->itsFillPaint : &itsStyle->itsStrokePaint)->SetColor(&colour);
}

// Answers 1 when the token set the fill colour, 2 for the stroke colour and 0 for everything else,
// including operators that change the style without setting a colour, such as "w" or "J". It can
// be called on any token, as it neither reads on nor takes operands off the ring.
int32_t AIReader::ApplyAIPaintOperator() {
  if (!itsStyle) ResetAIPaintStyle();
  const char* t = itsToken;
  if (t[0] == 0 || (t[1] != 0 && t[2] != 0)) return 0;
  // Most tokens of a path (numbers, the path operators) are no paint
  // operator: they leave before anything is made.
  if (t[1] == 0) {
    // This list must match the one-letter cases of the switch further down: a letter missing here
    // returns before it gets there.
    switch (t[0]) {
      case 'D': case 'G': case 'g': case 'K': case 'k': case 'X': case 'x':
      case 'J': case 'j': case 'M': case 'R': case 'O': case 'i': case 'w':
        break;
      default:
        return 0;
    }
  } else if (t[0] != 'X') {
    return 0;
  }
  xPaintStyleObject& style = *itsStyle;
  char name[kAIOperandLimit + 1];
  xColorObj colour;
  const char which = t[1] == 0 ? t[0] : t[1];
  // The letter's case chooses the paint: "g" and "Xa" set the fill, "G" and "XA" the stroke. For
  // two-letter operators the second letter decides, since the first is "X" in both.
  const bool upper = which >= 'A' && which <= 'Z';
  const int32_t result = upper ? 2 : 1;
  // Reads the components from operand first downwards. For "0 1 1 0 (Red) 0.25 x" that is operands
  // 6 to 3, with the name at 2 and the tint at 1. The operand counts away from the full colour, so
  // 0.25 is stored as a tint of 0.75.
  auto spot = [&](ColorModelCode model, int32_t first, int32_t nameAt, int32_t tintAt) {
    Name(nameAt, name);
    if (model == kColorModelCMYK)
      colour.SetCMYK(1, name, nullptr, Number(first), Number(first - 1), Number(first - 2), Number(first - 3));
    else
      colour.SetRGB(1, name, nullptr, Number(first), Number(first - 1), Number(first - 2));
    colour.itsTint = 1 - Number(tintAt);
  };
  if (t[1] == 0) {
    switch (t[0]) {
      case 'D': style.itsFlag = Integer(1); return 0;
      case 'G':
      case 'g': colour.SetGray(0, nullptr, nullptr, Number(1)); break;
      case 'K':
      case 'k': colour.SetCMYK(0, nullptr, nullptr, Number(4), Number(3), Number(2), Number(1)); break;
      case 'X':
      case 'x': spot(kColorModelCMYK, 6, 2, 1); break;
      case 'J': style.itsLineCap = Integer(1); return 0;
      case 'j': style.itsLineJoin = Integer(1); return 0;
      case 'M': style.itsMiterLimit = Number(1); return 0;
      case 'R': style.itsOverprintStroke = Integer(1); return 0;
      case 'O': style.itsOverprintFill = Integer(1); return 0;
      case 'i': style.itsFlatness = Number(1); return 0;
      case 'w': style.itsThickness = Number(1); return 0;
      default: return 0;
    }
  } else if (t[0] == 'X') {
    switch (t[1]) {
      case 'A':
      case 'a': colour.SetRGB(0, nullptr, nullptr, Number(3), Number(2), Number(1)); break;
      case 'K':
      case 'k':
        // Operand 1 tells the colour model: 0 means four components, which start at operand 7, and
        // any other value three, which start at operand 6. Name and tint stay at 3 and 2.
        if (Number(1) == 0)
          spot(kColorModelCMYK, 7, 3, 2);
        else
          spot(kColorModelRGB, 6, 3, 2);
        break;
      case 'X':
      case 'x':
        if (Number(1) != 1) return 0;
        spot(kColorModelRGB, 6, 3, 2);
        break;
      case 'R': style.itsFillRule = Integer(1); return 0;
      default: return 0;
    }
  } else {
    return 0;
  }
  SetColour(result == 1, colour);
  return result;
}

// Answers 1 when at least one layer holds an item; otherwise it empties the result, gradients
// included, and answers 0. Comments are kept here because the section marks are comments, while
// strings and operands are not needed between layers.
int32_t AIReader::ReadAIDocument(AIImportResult* result) {
  SwitchScope scope(this, {false, false, true});
  ReadAISetup(result);
  // The token is examined before the next is read, because ReadAISetup and ReadAILayer both return
  // with the token they stopped at still in place.
  while (!StartsWith(itsToken, "%%EOF")) {
    if (StartsWith(itsToken, "%AI5_BeginLayer")) {
      AIImportLayer layer;
      if (ReadAILayer(result, &layer)) result->layers.push_back(std::move(layer));
    }
    if (ReadAIToken() < 0 && itsToken[0] == 0) break;
  }
  if (result->layers.empty()) {
    FreeAIImportResult(result);
    return 0;
  }
  result->layers.shrink_to_fit();
  return 1;
}

void AIReader::ReadAISetup(AIImportResult* result) {
  SwitchScope scope(this, {false, false, true});
  bool inSetup = false;
  while (ReadAIToken() == 0 || itsToken[0] != 0) {
    if (StartsWith(itsToken, "%%EndSetup")) return;
    if (StartsWith(itsToken, "%%BeginSet")) inSetup = true;
    if (inSetup && StartsWith(itsToken, "%AI5_BeginGradient:")) {
      if (result->colours == nullptr) result->colours = new CPtrArray<xGradient_or_xColor>();
      const int32_t read = ReadAIGradients(result->colours);
      // ReadAIGradients may itself have read the end of the setup, which this loop would then
      // never see; hence the test on the token it left.
      if (StartsWith(itsToken, "%%EndSetup") || read < 0) return;
    }
    if (itsToken[0] == 0) return;
  }
}

// Reads up to "LB" or the end of the data; comments are off, so no section mark ends it. The style
// starts afresh here and then carries over from item to item. Answers false for a layer without
// items, which the caller drops.
bool AIReader::ReadAILayer(AIImportResult* result, AIImportLayer* layer) {
  SwitchScope scope(this, {true, true, false});
  ClearAIOperandStack();
  ResetAIPaintStyle();
  while (ReadAIToken() == 0 || itsToken[0] != 0) {
    if (Is(itsToken, "LB")) break;
    ApplyAIPaintOperator();
    AIItemKind marker = -1;
    if (Is(itsToken, "m")) {
      AIImportItem item;
      if (ReadAIPath(result, &item)) layer->items.push_back(std::move(item));
      // ReadAIPath has used the token it stopped at, so the loop goes straight on to the next one.
      continue;
    }
    if (Is(itsToken, "u"))
      marker = kAIItemGroupBegin;
    else if (Is(itsToken, "U"))
      marker = kAIItemGroupEnd;
    else if (Is(itsToken, "*u"))
      marker = kAIItemCompoundBegin;
    else if (Is(itsToken, "*U"))
      marker = kAIItemCompoundEnd;
    else if (Is(itsToken, "q"))
      marker = kAIItemClipBegin;
    else if (Is(itsToken, "Q"))
      marker = kAIItemClipEnd;
    if (marker >= 0) {
      AIImportItem item;
      item.kind = marker;
      // Copied, because later operators go on changing the current style.
      item.style = std::make_unique<xPaintStyleObject>(itsStyle.get());
      layer->items.push_back(std::move(item));
    }
  }
  layer->items.shrink_to_fit();
  itsStyle.reset();
  ResetAIPaintStyle();
  return !layer->items.empty();
}

void AIReader::AddPoint(std::vector<AIPathPoint>* points, double x, double y, int32_t corner) {
  AIPathPoint p;
  p.x = p.inX = p.outX = x;
  p.y = p.inY = p.outY = y;
  p.corner = corner;
  points->push_back(p);
}

// Entered with the path's "m" as the current token and its coordinates on the ring, so each round
// handles the token first and reads the next one last. Answers false for fewer than two points. If
// the data ends before a painting operator, the points read so far still make an item.
bool AIReader::ReadAIPath(AIImportResult* result, AIImportItem* item) {
  SwitchScope scope(this, {true, true, false});
  std::vector<AIPathPoint>& points = item->points;
  std::unique_ptr<xGradient_or_xColor> gradient;
  bool inGradient = false;
  bool closed = false;
  bool ended = false;
  while (!ended) {
    // Fetched anew in each round: pushing the token exchanges its buffer, so an older pointer
    // would show an operand.
    const char* t = itsToken;
    if (!inGradient) {
      ApplyAIPaintOperator();
      if (t[0] != 0 && t[1] == 0) {
        const char op = t[0];
        const int32_t corner = (op >= 'A' && op <= 'Z') ? 1 : 0;
        switch (op) {
          case 'm':
          case 'l':
          case 'L': AddPoint(&points, Number(2), Number(1), corner); break;
          case 'c':
          case 'C':
          case 'v':
          case 'V':
          case 'y':
          case 'Y': {
            const bool hasPrevious = !points.empty();
            double prevOutX = 0, prevOutY = 0;
            // "x1 y1 x2 y2 x3 y3 c" has x1 at operand 6: the first pair is the outgoing handle of
            // the previous point, the second the incoming handle of the new one. "v" lacks the
            // first pair and "y" the second, and the handle they leave out stays on its own point.
            if (op == 'c' || op == 'C') {
              prevOutX = Number(6);
              prevOutY = Number(5);
            } else if (op == 'y' || op == 'Y') {
              prevOutX = Number(4);
              prevOutY = Number(3);
            }
            AddPoint(&points, Number(2), Number(1), corner);
            AIPathPoint& p = points.back();
            if (op != 'y' && op != 'Y') {
              p.inX = Number(4);
              p.inY = Number(3);
            }
            if (hasPrevious && op != 'v' && op != 'V') {
              // Taken only after AddPoint, since adding a point may move the others.
              AIPathPoint& previous = points[points.size() - 2];
              previous.outX = prevOutX;
              previous.outY = prevOutY;
            }
            break;
          }
          case 'h':
          case 'H':
          case 'W':
            if (op == 'h') MergeAICoincidentPoint(&points);
            itsStyle->itsPaintType = kPaintNothing;
            // These operators do not end the path. The loop reads on to a painting operator, which
            // replaces the paint type set here, while the closed mark stays and decides the item's
            // kind.
            closed = true;
            break;
          case 'N':
          case 'b':
          case 'f':
          case 's':
          case 'n':
          case 'B':
          case 'F':
          case 'S':
            // "b", "f" and "s" close the outline and their capitals leave it open, but with "N"
            // and "n" it is the other way round. After an "h" the points already coincide, so
            // nothing is added twice.
            if (op == 'N' || op == 'b' || op == 'f' || op == 's') MergeAICoincidentPoint(&points);
            if (op == 'B' || op == 'b')
              itsStyle->itsPaintType = kPaintFillAndStroke;
            else if (op == 'F' || op == 'f')
              itsStyle->itsPaintType = kPaintFill;
            else if (op == 'N' || op == 'n')
              itsStyle->itsPaintType = kPaintNothing;
            else
              itsStyle->itsPaintType = kPaintStroke;
            ended = true;
            break;
          default:
            break;
        }
      }
    }
    if (!ended && t[0] == 'B' && t[1] != 0 && t[2] == 0) {
      if (t[1] == 'b') {
        // From "Bb" on, the ordinary path and paint operators are ignored until "BB" ends the
        // path, so what is drawn for the gradient adds no points and leaves the style alone.
        inGradient = true;
      } else if (t[1] == 'g') {
        FindAIGradientFill(result, &gradient);
      } else if (t[1] == 'B') {
        MergeAICoincidentPoint(&points);
        const char first = Operand(1)[0];
        if (first == '0')
          itsStyle->itsPaintType = kPaintFill;
        else if (first == '1' || first == '2')
          itsStyle->itsPaintType = kPaintFillAndStroke;
        ended = true;
      }
    }
    if (ended) break;
    if (ReadAIToken() < 0 && itsToken[0] == 0) break;
  }
  if (points.size() < 2) {
    points.clear();
    return false;
  }
  // The points stay as they grew (at most twice what was read): the result
  // is short-lived, and shrinking would copy every point once more.
  item->style = std::make_unique<xPaintStyleObject>(itsStyle.get());
  // The gradient goes into the item's own copy of the style, not into the current one, so the next
  // path does not inherit it.
  if (gradient) {
    item->style->TakePaint(&item->style->itsFillPaint, gradient.release());
  }
  item->kind = closed ? kAIItemClosedPath : kAIItemPath;
  return true;
}

// Expects the operands of "Bg", with the gradient's name at 11 and its angle at 8. The first
// gradient of that name is used; without a match the fill stays as it was.
void AIReader::FindAIGradientFill(AIImportResult* result, std::unique_ptr<xGradient_or_xColor>* fill) {
  if (result == nullptr || result->colours == nullptr) return;
  char name[kAIOperandLimit + 1];
  Name(11, name);
  xCFStringHandler text;
  text.AppendCString(name);
  for (int32_t i = 1; i <= result->colours->GetCount(); ++i) {
    const xGradient_or_xColor* paint = result->colours->GetItem(i);
    if (paint == nullptr || paint->itsGradient == nullptr || !paint->HasName(&text)) continue;
    // A copy is changed, as several paths may use the same listed gradient, each at its own angle.
    auto copy = std::make_unique<xGradient_or_xColor>(paint, true);
    xGradientObj* g = copy->itsGradient;
    g->itsIsPageRelative = 0;
    g->itsAngle = g->itsType == kGradientLinear ? Number(8) : 0;
    *fill = std::move(copy);
    return;
  }
}

// Reads one gradient and appends it to the list, which then owns it. Answers 1 when one was
// appended, 0 when the section ended without a stop, and -1 when the document ended first. A
// gradient cut off after its first stops is still appended and answers 1. Comments are kept
// because the stop operators are written as comments.
int32_t AIReader::ReadAIGradients(CPtrArray<xGradient_or_xColor>* list) {
  SwitchScope scope(this, {true, true, true});
  auto gradient = std::make_unique<xGradientObj>();
  int32_t answer = 0;
  char name[kAIOperandLimit + 1];
  for (;;) {
    if (ReadAIToken() < 0 && itsToken[0] == 0) {
      answer = -1;
      break;
    }
    const char* t = itsToken;
    if (Is(t, "BD") || StartsWith(t, "%AI5_EndGradient") || StartsWith(t, "%%EndSetup")) break;
    if (StartsWith(t, "%%EOF")) {
      answer = -1;
      break;
    }
    if (Is(t, "Bd")) {
      gradient->itsType = Number(2) == 1 ? kGradientRadial : kGradientLinear;
      Name(3, name);
      delete gradient->itsName;
      gradient->itsName = new xCFStringHandler();
      gradient->itsName->AppendCString(name);
      ClearAIOperandStack();
    } else if (Is(t, "%_Bs") || Is(t, "%_BS")) {
      xColorObj colour;
      bool set = true;
      // Operand 3 names the colour form and the components start behind it. "0.3 0 50 25 %_Bs" is
      // a gray of 0.3 with its midpoint at 0.5 and its position at 0.25, as both are given in
      // percent.
      switch (Integer(3)) {
        case 0: colour.SetGray(0, nullptr, nullptr, Number(4)); break;
        case 1: colour.SetCMYK(0, nullptr, nullptr, Number(7), Number(6), Number(5), Number(4)); break;
        case 2: colour.SetRGB(0, nullptr, nullptr, Number(6), Number(5), Number(4)); break;
        case 3:
          Name(5, name);
          colour.SetCMYK(1, name, nullptr, Number(9), Number(8), Number(7), Number(6));
          colour.itsTint = 1 - Number(4);
          break;
        case 4:
          Name(6, name);
          colour.SetRGB(1, name, nullptr, Number(9), Number(8), Number(7));
          colour.itsTint = 1 - Number(5);
          break;
        default: set = false; break;
      }
      auto* stop = set ? new xGradientColorPoint(1, &colour, Number(1) * 0.01, Number(2) * 0.01)
                       : new xGradientColorPoint();
      // An unknown colour form still adds a stop with its position and midpoint, so the places of
      // the other stops keep their meaning.
      if (!set) {
        stop->itsPosition = Number(1) * 0.01;
        stop->itsMidpoint = Number(2) * 0.01;
      }
      if (gradient->itsStops == nullptr) gradient->itsStops = new CPtrArray<xGradientColorPoint>();
      gradient->itsStops->Append(stop);
      // Without this, a stop with too few operands would take values from the one before it.
      ClearAIOperandStack();
    }
  }
  if (gradient->GetStopCount() > 0 && list != nullptr) {
    gradient->SortStops();
    auto* paint = new xGradient_or_xColor();
    paint->itsGradient = gradient.release();
    list->Append(paint);
    return 1;
  }
  return answer;
}

int32_t AIReader::ReadAIPalette(CPtrArray<xGradient_or_xColor>* list) {
  // Comments are read to see where the palette's section ends: a palette
  // cut short of its "PB" would otherwise run on through the whole file,
  // taking any "Pc" of the artwork for a swatch.
  SwitchScope scope(this, {true, true, true});
  ClearAIOperandStack();
  ResetAIPaintStyle();
  int32_t appended = 0;
  char swatch[kAIOperandLimit + 1];
  for (;;) {
    // Swatches appended before the data ran out stay in the list even though the answer is -1.
    if (ReadAIToken() < 0 && itsToken[0] == 0) return -1;
    if (itsToken[0] == '%') {
      if (StartsWith(itsToken, "%%EOF")) return -1;
      if (StartsWith(itsToken, "%AI5_EndPalette") || StartsWith(itsToken, "%%EndSetup"))
        return appended > 0 ? 1 : 0;
      // Any other comment is passed over and never becomes an operand.
      itsSwitches.push = false;
      continue;
    }
    itsSwitches.push = true;
    if (Is(itsToken, "PB")) return appended > 0 ? 1 : 0;
    if (!Is(itsToken, "Pc")) continue;
    swatch[0] = 0;
    // For "0 0 0 1 k (Black) Pc" the first pop gives "(Black)", the second "k", whose four numbers
    // are then operands 4 to 1 as ApplyAIPaintOperator expects. Without a name the first pop
    // already gives the operator. "Pn Pc" gives "Pn", which is no paint operator, and adds no
    // swatch.
    PopAIOperand();
    if (IsParenthesized(itsToken)) {
      UnwrapPSString(itsToken, swatch, kAIOperandLimit);
      PopAIOperand();
    }
    if (ApplyAIPaintOperator() == 1) {
      // Without a list the call only tells whether the palette holds a swatch, so the first one
      // settles it.
      if (list == nullptr) return 1;
      auto* paint = new xGradient_or_xColor(itsStyle->itsFillPaint, true);
      xCFStringHandler name;
      if (swatch[0] != 0) {
        name.AppendCString(swatch);
      } else if (paint->itsColor != nullptr && paint->itsColor->itsIsSpot && paint->itsColor->itsSpotName != nullptr) {
        name = *paint->itsColor->itsSpotName;
      }
      if (name.GetLength() > 0) paint->SetName(&name);
      list->Append(paint);
      ++appended;
    }
    ClearAIOperandStack();
  }
}
