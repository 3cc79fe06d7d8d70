#pragma once
// What the record blocks inside a layer's wrapper (elements, setkas, images)
// share: the search for a block's begin token, which stays inside the layer.
#include <cstdint>

class XFileReader;
class xCFStringHandler;

// Reads tokens up to and including the begin token: true when found. The
// search ends without it at the end of the data, at "%%EOF" and at the
// layer's "%LayerEnd", which is left to be read again (a layer that lacks
// the block never takes the next layer's).
bool FindRecordBlockInLayer(XFileReader* reader, const char* beginToken);

// A Unicode text value ("%NameUnicode:" and the like) into the text. A
// count that the data left cannot hold is damage that the record blocks do
// not report: the text is then empty and the keys after it are read on.
void ReadUnicodeText(XFileReader* reader, xCFStringHandler* text);

// The records a block held beyond those its reader's array had room for
// (read and dropped), from the number it held in all.
inline int32_t RecordsBeyondArray(int32_t held, int64_t room) {
  return held > room ? static_cast<int32_t>(held - room) : 0;
}
