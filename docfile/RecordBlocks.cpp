/*
 * Finds where a block starts in a layer's token stream, and reads text values so that damage in
 * one of them does not end the reading of its record.
 */
#include "docfile/RecordBlocks.h"

#include <cstring>

#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/StringHandler.h"

void ReadUnicodeText(XFileReader* reader, xCFStringHandler* text) {
  if (reader == nullptr || text == nullptr) return;
  text->Clear();
  try {
    reader->ReadUnicodeValue(text, 0);
  } catch (int32_t code) {
    // Only malformed data is absorbed here; any other code travels on to the caller.
    if (code != kMalformedDataError) throw;
    text->Clear();
  }
}

bool FindRecordBlockInLayer(XFileReader* reader, const char* beginToken) {
  if (reader == nullptr || beginToken == nullptr) return false;
  char token[XFileReader::kTokenLimit + 1];
  for (;;) {
    // Noted before each token, so the position of "%LayerEnd" itself is known once it has been
    // read.
    const int64_t before = reader->GetReadPosition();
    if (reader->ReadToken(token, 0) != 0) return false;
    if (std::strcmp(token, beginToken) == 0) return true;
    if (std::strcmp(token, "%%EOF") == 0) return false;
    if (std::strcmp(token, "%LayerEnd") == 0) {
      // Left for the layer walk and the blocks after this one.
      reader->StartRead(before, 0, -1);
      return false;
    }
  }
}
