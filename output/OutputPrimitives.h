// The one way Illustrator and PDF text reaches an output stream: bytes,
// C strings, length-prefixed strings, escaped string literals and numbers,
// the nesting of Illustrator group and compound-path brackets, and the fixed
// text that ends an exported Illustrator document.
//
// Every function takes the stream as a pointer and does nothing (answering
// 0 where it answers a value) when it is null, so that the same emission code
// can run without a stream. Operator lines end with a single CR. Failures of
// the stream itself pass through as the stream's exception.
#pragma once

#include <cstdint>

class XFileReader;
class xCFStringHandler;

// Where output goes: an on-screen path, Illustrator 8 text or PDF page
// content (the same numbers as the kernel's kOutputScreen, kOutputIllustrator
// and kOutputPDF).
using PathOutputMode = int32_t;
inline constexpr PathOutputMode PathOutScreen = 0;
inline constexpr PathOutputMode PathOutIllustrator = 1;
inline constexpr PathOutputMode PathOutPDF = 2;

// The longest string literal written (names of layers, paints, gradients).
inline constexpr int32_t kPSStringLimit = 1024;

// The stream's logical position: the offset of the next byte written.
int64_t PSGetPosition(XFileReader* stream);

void PSWriteBytes(const void* bytes, int64_t length, XFileReader* stream);
void PSWriteCString(const char* text, XFileReader* stream);
// The bytes after the (unsigned) length byte.
void PSWritePString(const unsigned char* text, XFileReader* stream);

// "(" when open is set, the text (up to its first NUL and at most limit
// bytes) escaped into at most limit bytes, ")" when close is set. A limit
// outside 1..1024 is 1024. An escape that would pass the limit ends the text
// there: a literal is never cut inside an escape, so no text can end it.
void PSWriteEscapedText(const char* text, bool open, bool close, XFileReader* stream, int32_t limit);

// The string as a complete literal of its UTF-8 bytes; a text whose UTF-8
// form and terminator do not fit in limit bytes is written as "()".
void PSWriteStringHandler(const xCFStringHandler* string, XFileReader* stream, int32_t limit);

// The value with at most four decimals, trailing zeros and point dropped,
// never "-0", never an exponent, '.' whatever the locale; then one blank when
// blank is 1 (any other value writes none).
void PSWriteNumber(int32_t blank, XFileReader* stream, double value);
// The number, a blank, the operator and CR: 0.5 and "w" give "0.5 w".
void PSWriteNumberOp(const char* op, XFileReader* stream, double value);

// Brackets of Illustrator output (mode 1 only). Compound brackets count the
// stream's group depth: the outermost is written "*u" ... "*U", inner ones
// "u" ... "U". Group brackets leave the depth alone.
void AIBeginGroup(PathOutputMode mode, XFileReader* stream);
void AIEndGroup(PathOutputMode mode, XFileReader* stream);
void AIBeginCompound(PathOutputMode mode, XFileReader* stream);
void AIEndCompound(PathOutputMode mode, XFileReader* stream);
void AIResetGroupDepth(XFileReader* stream);

// "q" and "Q", whatever the mode.
void PSSaveGState(PathOutputMode mode, XFileReader* stream);
void PSRestoreGState(PathOutputMode mode, XFileReader* stream);

// The end of an exported Illustrator document, "%%EOF" last without a line end.
void AIWriteTrailer(XFileReader* stream);
