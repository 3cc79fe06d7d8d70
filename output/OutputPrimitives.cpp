/*
 * Puts text, numbers and operators on an XFileReader for the Illustrator and PDF writers. No state
 * is kept here: the one value that lasts between calls is the group depth held by the stream,
 * which the compound-path pair reads and updates. A string object passes through
 * PSWriteStringHandler, which makes a terminated UTF-8 copy, and then PSWriteEscapedText, which
 * cuts, escapes and brackets it. Begin and end calls must be paired by the caller, since nothing
 * here checks the nesting.
 */
#include "output/OutputPrimitives.h"

#include <cstring>

#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "foundation/TextEscapes.h"

namespace {

int32_t EffectiveLimit(int32_t limit) {
  // Zero, negative values and values above 1024 become 1024, so the result can bound a copy into
  // the kPSStringLimit + 1 byte buffers below.
  return limit >= 1 && limit <= kPSStringLimit ? limit : kPSStringLimit;
}

}  // namespace

int64_t PSGetPosition(XFileReader* stream) {
  return stream ? stream->GetReadPosition() : 0;
}

void PSWriteBytes(const void* bytes, int64_t length, XFileReader* stream) {
  if (stream && bytes && length > 0) stream->WriteBytes(bytes, length);
}

void PSWriteCString(const char* text, XFileReader* stream) {
  if (stream && text) stream->WriteBytes(text, static_cast<int64_t>(std::strlen(text)));
}

void PSWritePString(const unsigned char* text, XFileReader* stream) {
  if (stream && text && text[0] > 0) stream->WriteBytes(text + 1, text[0]);
}

void PSWriteEscapedText(const char* text, bool open, bool close, XFileReader* stream, int32_t limit) {
  if (!stream) return;
  const size_t room = static_cast<size_t>(EffectiveLimit(limit));
  // The text taken (at most room bytes) is escaped in place in a buffer of
  // room bytes; the escapes that fit stay, the first that does not ends it.
  char buffer[kPSStringLimit + 1];
  size_t length = 0;
  if (text) {
    // Reading stops after room bytes, so a longer text needs no NUL within them. The length is at
    // most 1024, which leaves the terminator below inside the buffer.
    length = strnlen(text, room);
    std::memcpy(buffer, text, length);
  }
  buffer[length] = 0;
  const size_t escaped = length > 0 ? EncodePDFString(buffer, room, false) : 0;
  if (open) stream->WriteBytes("(", 1);
  if (escaped > 0) stream->WriteBytes(buffer, static_cast<int64_t>(escaped));
  if (close) stream->WriteBytes(")", 1);
}

void PSWriteStringHandler(const xCFStringHandler* string, XFileReader* stream, int32_t limit) {
  if (!stream) return;
  const int32_t room = EffectiveLimit(limit);
  char text[kPSStringLimit + 1];
  text[0] = 0;
  if (string && !string->IsEmpty()) {
    SizedBlock utf8 = string->GetEncodedBlock(false);
    // A null block counts as zero bytes. With a limit of 10, a text of nine bytes is taken and one
    // of ten is not.
    const int64_t n = utf8 ? GetBlockSize(utf8) : 0;
    // The text and its terminator must fit the buffer; otherwise it is empty.
    if (n > 0 && n < room) {
      std::memcpy(text, utf8, static_cast<size_t>(n));
      text[n] = 0;
    }
    DisposeBlock(utf8);
  }
  // Null, empty and overlong strings arrive here as empty text. The same limit applies again to
  // the escaped form, so a text that fitted above can still be shortened once escapes lengthen it.
  PSWriteEscapedText(text, true, true, stream, room);
}

void PSWriteNumber(int32_t blank, XFileReader* stream, double value) {
  if (stream) stream->WriteNumber(0, blank == 1 ? ' ' : 0, 4, value);
}

void PSWriteNumberOp(const char* op, XFileReader* stream, double value) {
  if (!stream) return;
  stream->WriteNumber(0, ' ', 4, value);
  stream->WriteText(op, 0, '\r');
}

void AIBeginGroup(PathOutputMode mode, XFileReader* stream) {
  if (stream && mode == PathOutIllustrator) stream->WriteBytes("u\r", 2);
}

void AIEndGroup(PathOutputMode mode, XFileReader* stream) {
  if (stream && mode == PathOutIllustrator) stream->WriteBytes("U\r", 2);
}

void AIBeginCompound(PathOutputMode mode, XFileReader* stream) {
  if (!stream || mode != PathOutIllustrator) return;
  // Two nested compounds starting from depth 0 write "*u" (depth 1), "u" (depth 2), "U" (depth 1)
  // and "*U" (depth 0).
  const int32_t depth = stream->GetGroupDepth();
  if (depth == 0)
    stream->WriteBytes("*u\r", 3);
  else
    stream->WriteBytes("u\r", 2);
  stream->SetGroupDepth(depth + 1);
}

void AIEndCompound(PathOutputMode mode, XFileReader* stream) {
  if (!stream || mode != PathOutIllustrator) return;
  const int32_t depth = stream->GetGroupDepth();
  // Depth 1 is the outermost bracket, because the matching begin raised the depth from 0 after
  // writing.
  if (depth == 1)
    stream->WriteBytes("*U\r", 3);
  else
    stream->WriteBytes("U\r", 2);
  stream->SetGroupDepth(depth - 1);
}

void AIResetGroupDepth(XFileReader* stream) {
  if (stream) stream->SetGroupDepth(0);
}

void PSSaveGState(PathOutputMode, XFileReader* stream) {
  if (stream) stream->WriteBytes("q\r", 2);
}

void PSRestoreGState(PathOutputMode, XFileReader* stream) {
  if (stream) stream->WriteBytes("Q\r", 2);
}

void AIWriteTrailer(XFileReader* stream) {
  PSWriteCString("%%PageTrailer\rgsave annotatepage grestore showpage\r", stream);
  PSWriteCString("%%Trailer\rAdobe_IllustratorA_AI5 /terminate get exec\r", stream);
  PSWriteCString("Adobe_level2_AI5 /terminate get exec\r", stream);
  PSWriteCString("%%EOF", stream);
}
