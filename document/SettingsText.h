#pragma once
// The key-line rules shared by the settings blocks kept here (page set-up,
// application state): every key written as CR and the key, a value after one
// blank, block end keys followed by a CR, and the forward search for a
// block's begin key.
#include <cstdint>

class XFileReader;

namespace settings_text {

// CR, the key, a blank and the number (at most 10 decimals, "." as the
// separator, trailing zeros dropped).
void WriteNumberKey(XFileReader* reader, const char* key, double value);
// CR and the key alone (a block's begin key).
void WriteBeginKey(XFileReader* reader, const char* key);
// CR, the key and a CR (a block's end key).
void WriteEndKey(XFileReader* reader, const char* key);
// Reads tokens until the key: true there; false at "%%EOF" or the end of the
// data.
bool FindKey(XFileReader* reader, const char* key);

}  // namespace settings_text
