#pragma once
// The key lines that describe one colour inside a text block: a prefix chosen
// by the block ("%PageColor", "%LiveColor", "%GridColor" ...) followed by a
// fixed suffix per field. Colour records, documents, settings texts and
// palettes all store their colours this way.
//
//   "_System:"            model code (integer)
//   "_IsSpot:"            spot flag (integer)
//   "_R:" "_G:" "_B:" "_K:"  the four components, in this order whatever the model
//   "_T:"                 tint
//   "_spotName:"          spot name, plain form (UTF-8, at most 255 bytes, escaped)
//   "_spotNameUnicode:"   spot name, Unicode form
//   "_swatchName:"        swatch name, plain form
//   "_swatchNameUnicode:" swatch name, Unicode form
#include <cstdint>

class XFileReader;
class xColorObj;

// How a spot name is written: 0 the plain form only, 1 the Unicode form only,
// any other value both (plain first). Every writer of the system passes 3.
inline constexpr int32_t kSpotNamePlainOnly = 0;
inline constexpr int32_t kSpotNameUnicodeOnly = 1;
inline constexpr int32_t kSpotNameBothForms = 3;

// Writes the key lines of the colour in suffix order. Nothing without a prefix
// or a colour. Without a reference every numeric line is written; with one,
// each numeric line only when its value differs from the reference's (a NaN
// always differs). Names are never compared: a non-empty spot name is written
// by the mode, a non-empty swatch name always in both forms.
void WriteColorKeys(XFileReader* reader, const char* prefix, const xColorObj* colour, const xColorObj* reference,
                    int32_t spotNameMode);

// Handles one token that may be a colour key: false for a missing token, for
// one that does not begin with the prefix (any token is tried without a
// prefix), and for one with none of the suffixes (nothing is read then).
// Otherwise the key's value is read from the stream into the colour (read and
// dropped without a colour) and the answer is true. An empty name clears it.
bool ReadColorKey(XFileReader* reader, const char* prefix, const char* token, xColorObj* colour);
