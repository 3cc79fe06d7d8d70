/*
 * Holds the global settings record and moves such records between memory and a keyed text block.
 * Tables of member pointers drive the work: the writer walks them to emit values that differ from
 * their defaults, and the reader looks tokens up in them. The four colours are raw pointers owned
 * by their record, so a plain struct assignment would share or lose them; resetting and copying
 * save the pointers first and put them back after. A record starts with InitAppSettings, is then
 * read, copied or reset, and ends with FreeAppSettingsColors, as the struct has no destructor to
 * delete its colours.
 */
#include "document/AppSettings.h"

#include <cstring>

#include "colour/ColorKeys.h"
#include "colour/ColorObj.h"
#include "document/SettingsText.h"
#include "document/StandardColors.h"
#include "foundation/FileReader.h"
#include "foundation/StringHandler.h"
#include "framework/FolderInfo.h"

AppSettings* gAppSettings = nullptr;

namespace {

constexpr const char* kBeginKey = "%SpirelleSettingsBegin";
constexpr const char* kEndKey = "%SpirelleSettingsEnd";
constexpr const char* kVersionKey = "%PrefVersion:";

// Ties a key to its field through a pointer to member. defaultValue must equal the field's
// initialiser in AppSettings: a value equal to it is left out of the text, and reading that text
// back yields the initialiser.
struct IntKey {
  const char* key;
  int32_t AppSettings::*field;
  int32_t defaultValue;
};

// APP_KEY(Digits, 4) gives {"%Digits:", &AppSettings::Digits, 4}, so renaming a field also renames
// its key, and text stored under the former key no longer reaches it.
#define APP_KEY(name, value) {"%" #name ":", &AppSettings::name, value}
// The integer keys before the colours, in the order they are written.
constexpr IntKey kUnitKeys[] = {
    APP_KEY(Units, 1),
    APP_KEY(RulerUnits, 1),
    APP_KEY(StrokeUnits, 1),
    APP_KEY(Digits, 4),
};
// The integer keys after the colours, in the order they are written.
constexpr IntKey kFlagKeys[] = {
    APP_KEY(GridIsInFront, 1),
    APP_KEY(ThickRetinaSelectedPaths, 1),
    APP_KEY(RememberOpenedDocs, 0),
    APP_KEY(RememberWindowsSize, 1),
    APP_KEY(ShowNewDocWindow, 1),
    APP_KEY(AutoCheckForUpdate, 1),
    APP_KEY(UseColorSyncGrayToCMYK, 0),
    APP_KEY(ColorSyncRenderingIntent, 3),
    APP_KEY(SortPageSizesMenuBy, 1),
    APP_KEY(SortStrokesMenuBy, 2),
    APP_KEY(OpenAfterExport, 1),
    APP_KEY(OpenAfterExportPreview, 1),
    APP_KEY(IncludeInvisiblePaths, 0),
    APP_KEY(IncludeInvisibleLayers, 1),
    APP_KEY(IncludeUnusedSwatches, 1),
    APP_KEY(ReplaceGradientsWithSpots, 0),
    APP_KEY(ExportClippingStrokeMasksAsPath, 0),
};
// After "%PreviewResolution:".
constexpr IntKey kImageKeys[] = {
    APP_KEY(ImageBoundsMargins, 0),
    APP_KEY(ImagePageBackground, 0),
    APP_KEY(ImageAlphaChannel, 0),
    APP_KEY(TabBarToggleOn, 0),
    APP_KEY(DemoRecalcSpeed, 10),
};
#undef APP_KEY

// The prefix is just the start of a token and has no colon; ReadColorKey decides about the rest.
// The kind selects the standard colour that serves as the default.
struct ColourKey {
  const char* prefix;
  xColorObj* AppSettings::*field;
  StandardColorKind kind;
};
constexpr ColourKey kColourKeys[] = {
    {"%GridColor", &AppSettings::GridColor, kStandardGridColor},
    {"%BackgroundColor", &AppSettings::BackgroundColor, kStandardBackgroundColor},
    {"%GridDarkColor", &AppSettings::GridDarkColor, kStandardGridDarkColor},
    {"%BackgroundDarkColor", &AppSettings::BackgroundDarkColor, kStandardBackgroundDarkColor},
};

// This system always has a dark look, so the dark colours always exist.
constexpr bool kSystemHasDarkLook = true;

template <size_t N>
void WriteIntKeys(XFileReader* writer, const AppSettings* record, const IntKey (&keys)[N]) {
  // With Digits at 4 nothing is written; with Digits at 2 the key "%Digits:" goes out with 2.
  for (const IntKey& k : keys)
    if (record->*k.field != k.defaultValue) settings_text::WriteNumberKey(writer, k.key, record->*k.field);
}

// True means the token was in the table and its value has been consumed. False leaves the reader
// where it was, so the caller can try the next table with the same token.
template <size_t N>
bool ReadIntKey(XFileReader* reader, AppSettings* record, const char* token, const IntKey (&keys)[N]) {
  for (const IntKey& k : keys) {
    if (std::strcmp(token, k.key) != 0) continue;
    record->*k.field = reader->ReadInt(0);
    return true;
  }
  return false;
}

bool Is(const char* token, const char* key) { return std::strcmp(token, key) == 0; }

}  // namespace

void InitAppSettings(AppSettings* record) {
  if (record == nullptr) return;
  for (const ColourKey& c : kColourKeys) {
    const bool dark = c.kind == kStandardGridDarkColor || c.kind == kStandardBackgroundDarkColor;
    // An existing object is kept, so a repeated call leaks nothing. The pointers must therefore be
    // null or valid on entry.
    if (record->*c.field == nullptr && (!dark || kSystemHasDarkLook)) record->*c.field = new xColorObj();
  }
  // Comes after the loop because it fills the colour objects with their standard values.
  SetAppSettingsDefaults(record);
  // Needed separately, since SetAppSettingsDefaults puts the switch's former value back.
  record->TabBarToggleOn = 0;
}

void SetAppSettingsDefaults(AppSettings* record) {
  if (record == nullptr) return;
  const AppSettings defaults;
  const int32_t tabBar = record->TabBarToggleOn;
  xColorObj* colours[4];
  // The assignment below sets the four pointers to null, so they are kept aside first. The 4 must
  // match the number of rows in kColourKeys.
  for (int i = 0; i < 4; ++i) colours[i] = record->*kColourKeys[i].field;
  *record = defaults;
  record->TabBarToggleOn = tabBar;
  for (int i = 0; i < 4; ++i) {
    record->*kColourKeys[i].field = colours[i];
    SetStandardColorDefault(colours[i], kColourKeys[i].kind);
  }
}

void CopyAppSettings(AppSettings* target, const AppSettings* source) {
  if (target == nullptr || source == nullptr || target == source) return;
  xColorObj* colours[4];
  for (int i = 0; i < 4; ++i) colours[i] = target->*kColourKeys[i].field;
  *target = *source;
  for (int i = 0; i < 4; ++i) {
    // The assignment left the target pointing at the source's objects. Its own pointers go back
    // in, or both records would delete the same colours.
    target->*kColourKeys[i].field = colours[i];
    const xColorObj* from = source->*kColourKeys[i].field;
    // A target without an object does not gain one, so a record that is to receive colours needs
    // InitAppSettings first.
    if (colours[i] != nullptr && from != nullptr) colours[i]->CopyFrom(from);
  }
}

void FreeAppSettingsColors(AppSettings* record) {
  if (record == nullptr) return;
  for (const ColourKey& c : kColourKeys) {
    delete (record->*c.field);
    // Null makes a second call harmless and lets InitAppSettings make the colours anew.
    record->*c.field = nullptr;
  }
}

void WriteAppSettingsBlock(XFileReader* writer, const AppSettings* record) {
  if (writer == nullptr || record == nullptr) return;
  using namespace settings_text;
  WriteBeginKey(writer, kBeginKey);
  WriteNumberKey(writer, kVersionKey, record->PrefVersion);
  WriteIntKeys(writer, record, kUnitKeys);
  for (const ColourKey& c : kColourKeys) {
    const xColorObj* colour = record->*c.field;
    if (colour == nullptr) continue;
    // A fresh colour set to the standard default of this kind is what the record's colour is
    // compared with.
    xColorObj reference;
    SetStandardColorDefault(&reference, c.kind);
    WriteColorKeys(writer, c.prefix, colour, &reference, 3);
  }
  WriteIntKeys(writer, record, kFlagKeys);
  // A double, so it cannot sit in the integer tables; 72 must match the field's initialiser.
  if (record->PreviewResolution != 72) WriteNumberKey(writer, "%PreviewResolution:", record->PreviewResolution);
  WriteIntKeys(writer, record, kImageKeys);
  WriteEndKey(writer, kEndKey);
}

int32_t ReadAppSettingsBlock(XFileReader* reader, AppSettings* record, bool positioned) {
  if (reader == nullptr) return 1;
  if (!positioned && !settings_text::FindKey(reader, kBeginKey)) return 1;
  // Values gather in a local record that starts from the defaults. A field whose key is absent
  // thus ends at its default, not at what the caller's record held before.
  AppSettings read;
  InitAppSettings(&read);
  char token[XFileReader::kTokenLimit + 1];
  try {
    while (ReadSettingsToken(reader, token) && !Is(token, kEndKey)) {
      if (Is(token, kVersionKey)) {
        read.PrefVersion = static_cast<int32_t>(reader->ReadLong());
      } else if (Is(token, "%ColorSyncRenderingIntent:")) {
        // The stored intent is not taken: conversions use intent 3.
        reader->ReadInt(0);
        read.ColorSyncRenderingIntent = 3;
      } else if (Is(token, "%PreviewResolution:")) {
        read.PreviewResolution = reader->ReadDouble(0);
      } else if (Is(token, "%ExportSplitPaths:") || Is(token, "%ExportSplitPathsNum:")) {
        // The value is read and dropped so that it is not taken for the next token.
        reader->ReadInt(0);
      } else if (Is(token, "%NewDocumentDirector_TemplatesSetSelectedUnicode:") ||
                 Is(token, "%NewDocumentDirector_CollapsedTemplatesSetNameUnicode:")) {
        xCFStringHandler dropped;
        reader->ReadUnicodeValue(&dropped, 0);
      } else if (ReadIntKey(reader, &read, token, kUnitKeys) || ReadIntKey(reader, &read, token, kFlagKeys) ||
                 ReadIntKey(reader, &read, token, kImageKeys)) {
      } else {
        bool colour = false;
        for (const ColourKey& c : kColourKeys) {
          if (std::strncmp(token, c.prefix, std::strlen(c.prefix)) != 0) continue;
          colour = ReadColorKey(reader, c.prefix, token, read.*c.field);
          if (colour) break;
        }
        // An older prefix whose keys go into nothing.
        if (!colour) ReadColorKey(reader, "%PaperColor", token, nullptr);
      }
    }
  } catch (...) {
    // A damaged value ends the block with what was read so far.
    if (record != nullptr) CopyAppSettings(record, &read);
    // The local record owns its colours through raw pointers, so they are freed on this path as
    // well as on the normal one.
    FreeAppSettingsColors(&read);
    throw;
  }
  // With a null record the block is still read to its end and the answer is still 0.
  if (record != nullptr) CopyAppSettings(record, &read);
  FreeAppSettingsColors(&read);
  return 0;
}
