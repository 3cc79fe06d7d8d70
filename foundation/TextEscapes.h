#pragma once
// Escaping rules shared by the text stream, the Illustrator and PDF writers
// and the readers of PostScript-like text: hexadecimal byte pairs, number-sign
// escapes of PDF names, backslash escapes of literal strings, the PDF date
// form, and UTF-16 to UTF-8 conversion. The escapes work on zero-terminated
// byte strings in place.
#include <cstddef>
#include <cstdint>

#include "foundation/MemBlock.h"

class xCFStringHandler;

// Hexadecimal ------------------------------------------------------------
// The byte of two hexadecimal digits (either case); callers pass digits only.
unsigned char HexPairToByte(const char* pair);
// Writes two digits (no terminator): upper-case letters for lowerCase 0,
// lower-case letters for 1.
void ByteToHexPair(char* out, unsigned char byte, int lowerCase);

// PDF names ----------------------------------------------------------------
// Replaces every '#' and two digits by their byte; a '#' among the last two
// characters becomes '?'.
void DecodeHashEscapes(char* name);
// Writes delimiters, white space, '#' and bytes outside '!'..127 as '#' and
// two upper-case digits. The result holds at most limit characters (never a
// split escape) and a terminator: the buffer holds at least limit + 1 bytes.
void EncodeHashEscapes(char* name, size_t limit);

// Literal strings ---------------------------------------------------------
// Decodes the body of a parenthesised literal string in place; answers the
// decoded length (an octal escape may give a 0 byte inside it).
size_t DecodePDFString(char* text);
// Escapes a C string for a parenthesised literal string in place; the buffer
// holds limit bytes. Output stops before the first character whose escape
// does not fit: at most limit - 1 characters and a terminator when terminated
// is set, at most limit characters otherwise (terminated when room is left).
// Answers the escaped length.
size_t EncodePDFString(char* text, size_t limit, bool terminated);

// Dates --------------------------------------------------------------------
// Writes the current local time as "D:YYYYMMDDHHmmSS+HH'mm'" into out, which
// holds at least kPDFDateSize bytes.
constexpr size_t kPDFDateSize = 32;
void FormatPDFDateCStr(char* out);
// Clears the string and writes the current local time as a PDF date.
void FormatPDFDate(xCFStringHandler* string);

// Text encoding ------------------------------------------------------------
// Converts UTF-16 text (length in bytes, host byte order) to UTF-8 in a new
// block with room for twice the input, at least 32 bytes, cut to the
// converted length (plus a 0 byte when terminate is set). Unpaired
// surrogates become U+FFFD, which counts as success. Null for no input or no
// memory. The conversion is the system's own and needs no application
// object; when one exists its text-converter lock is held meanwhile.
SizedBlock ConvertWithAppTextConverter(const void* bytes, int64_t length, bool terminate);
