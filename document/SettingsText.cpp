#include "document/SettingsText.h"

#include <cstring>

#include "foundation/FileReader.h"

namespace settings_text {

void WriteNumberKey(XFileReader* reader, const char* key, double value) {
  reader->WriteText(key, 13, 0);
  reader->WriteNumber(' ', 0, 10, value);
}

void WriteBeginKey(XFileReader* reader, const char* key) { reader->WriteText(key, 13, 0); }

void WriteEndKey(XFileReader* reader, const char* key) { reader->WriteText(key, 13, 13); }

bool FindKey(XFileReader* reader, const char* key) {
  char token[XFileReader::kTokenLimit + 1];
  for (;;) {
    if (reader->ReadToken(token, 0) != 0) return false;
    if (std::strcmp(token, key) == 0) return true;
    if (std::strcmp(token, "%%EOF") == 0) return false;
  }
}

}  // namespace settings_text
