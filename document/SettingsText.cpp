/*
 * Writes and reads the settings text, a run of keys starting with % and their values: the header
 * and trailer, and the records for window placements, named folders, colour list options and
 * swatch palettes. The order of writing is header, records, trailer, since the header rewinds and
 * the trailer truncates. One XFileReader class serves both directions. Writers omit values that
 * equal a default, and readers start from the defaults, so a missing key stands for one. The
 * record readers take a flag that is true when the caller has already read the begin key;
 * otherwise they search forward for it. They return 0 on success.
 */
#include "document/SettingsText.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "colour/SwatchList.h"
#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "framework/Director.h"
#include "framework/FolderInfo.h"

namespace settings_text {

void WriteNumberKey(XFileReader* reader, const char* key, double value) {
  reader->WriteText(key, 13, 0);
  reader->WriteNumber(' ', 0, 10, value);
}

void WriteBeginKey(XFileReader* reader, const char* key) { reader->WriteText(key, 13, 0); }

// Serves for the begin markers of outer blocks as well, such as %WindowsLocationsBegin.
void WriteEndKey(XFileReader* reader, const char* key) { reader->WriteText(key, 13, 13); }

bool FindKey(XFileReader* reader, const char* key) {
  char token[XFileReader::kTokenLimit + 1];
  for (;;) {
    // Tokens are consumed for good: after a miss the reader stands behind the last one read, and a
    // search for another key needs it repositioned.
    if (reader->ReadToken(token, 0) != 0) return false;
    // The whole token must match, so a search for %WindowLocation passes over %WindowLocationEnd.
    // Testing the key before %%EOF lets a caller search for %%EOF itself.
    if (std::strcmp(token, key) == 0) return true;
    if (std::strcmp(token, "%%EOF") == 0) return false;
  }
}


namespace {

constexpr const char* kDefaultProductWord = "Spirelle";
constexpr int32_t kProductWordList = 2900;
constexpr const char* kEOF = "%%EOF";

// Null marks a kind without a format; the header, the trailer and the check each test for it.
const char* FormatWord(int32_t kind) {
  switch (kind) {
    case kSettingsPreferences: return "PreferencesFormat:";
    case kSettingsPageSizes: return "PageSizesFormat:";
    case kSettingsStrokes: return "StrokesFormat:";
    default: return nullptr;
  }
}

std::string ToUTF8(const xCFStringHandler* text, size_t limit) {
  SizedBlock block = text->GetEncodedBlock(false);
  std::string out;
  if (block != nullptr) {
    // The bytes are copied out before the block is disposed of, since it has to be released here.
    out.assign(static_cast<const char*>(block), static_cast<size_t>(GetBlockSize(block)));
    DisposeBlock(block);
  }
  // The limit counts bytes, not characters.
  if (out.size() > limit) out.resize(limit);
  return out;
}

bool Is(const char* token, const char* key) { return std::strcmp(token, key) == 0; }

// The default placement a record starts from and compares with.
CWindowPlacement DefaultPlacement() {
  CWindowPlacement p;
  InitWindowLocation(&p);
  return p;
}

// An off flag writes nothing, so the reader takes it from the placement it starts with.
void WriteFlag(XFileReader* reader, const char* key, bool on) {
  if (on) WriteNumberKey(reader, key, 1);
}

struct NamedFolderKeys {
  const char* begin;
  const char* end;
};

const NamedFolderKeys* NamedKeys(int32_t kind) {
  static const NamedFolderKeys kKeys[] = {
      {"%FolderInfo_IllustratorAppBegin", "%FolderInfo_IllustratorAppEnd"},
      {"%FolderInfo_DefaultPaletteBegin", "%FolderInfo_DefaultPaletteEnd"},
      {"%FolderInfo_PhotoShopAppBegin", "%FolderInfo_PhotoShopAppEnd"},
      {"%FolderInfo_LastUsedTemplateBegin", "%FolderInfo_LastUsedTemplateEnd"},
  };
  // Kinds count from 1 and the table from 0, so kind 3 picks kKeys[2]; outside 1 to 4 there are no
  // keys. Reordering the table would change which block a kind finds in settings already saved.
  return kind >= 1 && kind <= 4 ? &kKeys[kind - 1] : nullptr;
}

}  // namespace

std::string SettingsProductWord() {
  xCFStringHandler word;
  LookUpResString(kProductWordList, 1, &word);
  std::string utf8 = ToUTF8(&word, 255);
  // The header needs a word in any case, so an empty string falls back to the built-in one.
  return utf8.empty() ? std::string(kDefaultProductWord) : utf8;
}

std::vector<std::string> SettingsProductWords() {
  std::vector<std::string> words;
  std::unique_ptr<CPtrArray<xCFStringHandler>> list(GetResStringList(kProductWordList, false, false, 1));
  if (list == nullptr) return words;
  list->ForEach([&](xCFStringHandler* item) { words.push_back(ToUTF8(item, 255)); });
  list->DeleteAll();
  return words;
}

void WriteSettingsHeader(XFileReader* reader, int32_t kind) {
  if (reader == nullptr) return;
  // Rewinding comes before the test of the kind, so the position changes even when no header is
  // written.
  reader->Rewind();
  const char* format = FormatWord(kind);
  if (format == nullptr) return;
  // For the preferences and a product word W this gives "%%WPreferencesFormat: 1.9".
  // CheckSettingsHeader compares the key as one token and reads the number after it. The version
  // must not exceed kSettingsFormatVersion, or the check refuses text written here.
  const std::string line = "%%" + SettingsProductWord() + format + " 1.9";
  reader->WriteText(line.c_str(), 13, 13);
}

void WriteSettingsTrailer(XFileReader* reader, int32_t kind) {
  if (reader == nullptr) return;
  if (FormatWord(kind) != nullptr) reader->WriteText(kEOF, 13, 13);
  // Drops what a longer earlier text would leave behind the new trailer. It runs for an unknown
  // kind too.
  reader->Truncate();
}

bool CheckSettingsHeader(XFileReader* reader, int32_t kind, const std::vector<std::string>* words) {
  const char* format = FormatWord(kind);
  if (reader == nullptr || format == nullptr) return false;
  std::vector<std::string> own;
  if (words == nullptr) {
    // Each word of the list is accepted although only the first is written, so settings saved
    // under another listed word are still recognised.
    own = SettingsProductWords();
    words = &own;
  }
  char token[XFileReader::kTokenLimit + 1];
  // The header must be the next token. Nothing rewinds here, so the caller has to start the reader
  // at the beginning.
  if (!ReadSettingsToken(reader, token)) return false;
  for (const std::string& word : *words) {
    const std::string expected = "%%" + (word.empty() ? std::string(kDefaultProductWord) : word) + format;
    if (expected != token) continue;
    const double version = reader->ReadDouble(0);
    // A version that is no number at all (NaN) is no version this reader
    // knows.
    if (!(version <= kSettingsFormatVersion)) continue;
    // The trailer lies at the far end, so the place behind the version is kept and restored, and
    // the caller can go on with the first record.
    const int64_t resume = reader->GetReadPosition();
    bool ended = false;
    // Text whose last token is not %%EOF is refused as incomplete, and so is text that cannot be
    // read backward.
    if (reader->StartReadBackward(0, 0, -1) == 0 && reader->ReadTokenBackward(token) == 0) ended = Is(token, kEOF);
    reader->StartRead(resume, 0, -1);
    return ended;
  }
  return false;
}

void InitWindowLocation(CWindowPlacement* placement) {
  if (placement == nullptr) return;
  *placement = CWindowPlacement{};
  // Writer and reader both get this location through DefaultPlacement. Changing it would move
  // windows whose location was left out of settings already saved.
  placement->left = 400;
  placement->top = 400;
}

void WriteWindowLocationRecord(XFileReader* reader, const CWindowPlacement* placement, const char* name) {
  if (reader == nullptr || placement == nullptr) return;
  const CWindowPlacement d = DefaultPlacement();
  // The begin and end keys are written even when all values are defaults, because
  // ReadSwatchPaletteRecord searches for this record and fails without it.
  WriteBeginKey(reader, "%WindowLocation");
  if (name != nullptr) {
    reader->WriteText("%Name:", 13, 0);
    reader->WriteCStringAsPSString(name, true, true);
  }
  // One coordinate off the default writes both: left 400 and top 250 are stored as a pair.
  if (placement->left != d.left || placement->top != d.top) {
    reader->WriteText("%Location:", 13, 0);
    reader->WritePointArray(placement->left, placement->top);
  }
  if (placement->width != 0 || placement->height != 0) {
    reader->WriteText("%WinSize:", 13, 0);
    reader->WritePointArray(placement->width, placement->height);
  }
  WriteFlag(reader, "%Hidden:", placement->hidden);
  WriteFlag(reader, "%Anchored:", placement->anchored);
  WriteFlag(reader, "%PositionInitialized:", placement->positionInitialized);
  WriteFlag(reader, "%Collapsed:", placement->collapsed);
  WriteEndKey(reader, "%WindowLocationEnd");
}

namespace {

// A point's value truncated to int32 (out of range or not a number: 0).
int32_t Truncated(double v) {
  // The negated test also catches NaN, for which the comparison is false. Converting such values
  // to int32_t would be undefined behaviour. So 12.9 gives 12, -12.9 gives -12 and 3e9 gives 0.
  if (!(std::fabs(v) < 2147483647.0)) return 0;
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t ReadWindowLocationRecord(XFileReader* reader, CWindowPlacement* placement, bool positioned,
                                 std::string* name) {
  if (reader == nullptr) return 1;
  if (!positioned && !FindKey(reader, "%WindowLocation")) return 1;
  // Values gather in a local copy, so *placement is replaced as a whole. When the record is not
  // found, placement and name stay as they were.
  CWindowPlacement read = DefaultPlacement();
  if (name != nullptr) name->clear();
  char token[XFileReader::kTokenLimit + 1];
  // Running out of tokens ends the record just as its end key does, and the result is 0 either
  // way.
  while (ReadSettingsToken(reader, token) && !Is(token, "%WindowLocationEnd")) {
    if (Is(token, "%Name:")) {
      char value[XFileReader::kTokenLimit + 1];
      // Read even when the caller wants no name; left in the data, the value would be taken for
      // the next token.
      reader->ReadValue(value);
      if (name != nullptr) *name = value;
    } else if (Is(token, "%Location:") || Is(token, "%WinSize:")) {
      double a = 0;
      double b = 0;
      reader->ReadPointArray(&a, &b);
      // The second character tells the two keys apart: L in %Location:, W in %WinSize:.
      if (token[1] == 'L') {
        read.left = Truncated(a);
        read.top = Truncated(b);
      } else {
        read.width = Truncated(a);
        read.height = Truncated(b);
      }
    } else if (Is(token, "%Hidden:")) {
      read.hidden = reader->ReadInt(0) != 0;
    } else if (Is(token, "%Anchored:")) {
      read.anchored = reader->ReadInt(0) != 0;
    } else if (Is(token, "%PositionInitialized:")) {
      read.positionInitialized = reader->ReadInt(0) != 0;
    } else if (Is(token, "%Collapsed:")) {
      read.collapsed = reader->ReadInt(0) != 0;
    }
  }
  if (placement != nullptr) *placement = read;
  return 0;
}

void WriteWindowLocationsBegin(XFileReader* reader, int32_t kind) {
  // Only the preferences get this pair of markers. WriteWindowLocationsEnd needs the same kind, or
  // the pair is left unbalanced.
  if (reader != nullptr && kind == kSettingsPreferences) WriteEndKey(reader, "%WindowsLocationsBegin");
}

void WriteWindowLocationsEnd(XFileReader* reader, int32_t kind) {
  if (reader != nullptr && kind == kSettingsPreferences) WriteEndKey(reader, "%WindowsLocationsEnd");
}

// Lets a caller that scans tokens itself recognise the block and then call ReadNamedFolderInfo as
// positioned.
const char* NamedFolderBeginKey(int32_t kind) {
  const NamedFolderKeys* keys = NamedKeys(kind);
  return keys != nullptr ? keys->begin : nullptr;
}

void WriteNamedFolderInfo(XFileReader* reader, XFolderInfo* folder, int32_t kind) {
  if (reader == nullptr || folder == nullptr) return;
  const NamedFolderKeys* keys = NamedKeys(kind);
  // A kind without keys writes the bare folder record, which ReadNamedFolderInfo does not take
  // back.
  if (keys != nullptr) WriteEndKey(reader, keys->begin);
  WriteFolderInfoRecord(reader, folder, 0);
  if (keys != nullptr) WriteEndKey(reader, keys->end);
}

int32_t ReadNamedFolderInfo(XFileReader* reader, XFolderInfo* folder, int32_t kind, bool positioned) {
  const NamedFolderKeys* keys = NamedKeys(kind);
  if (reader == nullptr || keys == nullptr) return 1;
  if (!positioned && !FindKey(reader, keys->begin)) return 1;
  char token[XFileReader::kTokenLimit + 1];
  while (ReadSettingsToken(reader, token)) {
    // Only the end key makes the block a success, so the folder may already be filled when 1 is
    // returned.
    if (Is(token, keys->end)) return 0;
    if (Is(token, kEOF)) return 1;
    if (Is(token, "%FolderInfoBegin")) {
      // The record has to be consumed even if the caller gives no folder. It is read as positioned
      // because this loop has just taken its begin key.
      XFolderInfo scratch;
      const int32_t result = ReadFolderInfoRecord(reader, folder != nullptr ? folder : &scratch, true);
      if (result != 0) return result;
    }
  }
  return 1;
}

void WriteColorsListOptions(XFileReader* reader, const ColorsListOptions* options) {
  if (reader == nullptr || options == nullptr) return;
  WriteBeginKey(reader, "%ColorsListOptionsBegin");
  // A value skipped here comes back as whatever InitColorsListOptions sets, so these tests and
  // that function must change together.
  if (options->ViewType != 1) WriteNumberKey(reader, "%ViewType:", options->ViewType);
  if (options->OpenOnStart != 0) WriteNumberKey(reader, "%OpenOnStart:", options->OpenOnStart);
  if (options->LastListHeight > 0) WriteNumberKey(reader, "%LastListHeight:", options->LastListHeight);
  if (options->IsCollapsed != 0) WriteNumberKey(reader, "%IsCollapsed:", options->IsCollapsed);
  WriteEndKey(reader, "%ColorsListOptionsEnd");
}

int32_t ReadColorsListOptions(XFileReader* reader, ColorsListOptions* options, bool positioned) {
  if (reader == nullptr) return 1;
  if (!positioned && !FindKey(reader, "%ColorsListOptionsBegin")) return 1;
  ColorsListOptions read;
  InitColorsListOptions(&read);
  char token[XFileReader::kTokenLimit + 1];
  while (ReadSettingsToken(reader, token) && !Is(token, "%ColorsListOptionsEnd")) {
    if (Is(token, "%ViewType:")) read.ViewType = reader->ReadInt(0);
    else if (Is(token, "%OpenOnStart:")) read.OpenOnStart = reader->ReadInt(0);
    else if (Is(token, "%LastListHeight:")) read.LastListHeight = reader->ReadInt(0);
    else if (Is(token, "%IsCollapsed:")) read.IsCollapsed = reader->ReadInt(0);
  }
  // A height that was never written (not above 0) is no height.
  if (read.LastListHeight < 0) read.LastListHeight = 0;
  if (options != nullptr) *options = read;
  return 0;
}

void WriteSwatchPaletteRecord(XFileReader* reader, const XOpenedSwatchPlttsLstElmnt* element) {
  if (reader == nullptr || element == nullptr) return;
  WriteBeginKey(reader, "%SwatchPalette");
  // The parts go out in the order ReadSwatchPaletteRecord asks for them; it only moves forward, so
  // a part out of order would be passed over.
  WriteFolderInfoRecord(reader, element->itsFile, 0);
  WriteWindowLocationRecord(reader, element->itsPlacement, nullptr);
  WriteColorsListOptions(reader, element->itsListOptions);
  WriteEndKey(reader, "%SwatchPaletteEnd");
}

int32_t ReadSwatchPaletteRecord(XFileReader* reader, XOpenedSwatchPlttsLstElmnt* element, bool positioned) {
  if (reader == nullptr || element == nullptr) return 1;
  char token[XFileReader::kTokenLimit + 1];
  if (!positioned) {
    for (;;) {
      if (!ReadSettingsToken(reader, token) || Is(token, kEOF)) return 1;
      // Two begin keys are accepted though only the first is written, and either end key below
      // closes the record.
      if (Is(token, "%SwatchPalette") || Is(token, "%SwatchPalette1_OpenedBegin")) break;
    }
  }
  // Each part is read straight into the element, so a result of 1 can leave the earlier parts
  // already changed.
  if (ReadFolderInfoRecord(reader, element->itsFile, false) != 0) return 1;
  if (ReadWindowLocationRecord(reader, element->itsPlacement, false) != 0) return 1;
  if (ReadColorsListOptions(reader, element->itsListOptions, false) != 0) return 1;
  // Skips whatever follows the three parts, leaving the reader behind the end key and ready for
  // the next record.
  while (ReadSettingsToken(reader, token)) {
    if (Is(token, "%SwatchPaletteEnd") || Is(token, "%SwatchPalette1_OpenedEnd")) return 0;
    if (Is(token, kEOF)) return 1;
  }
  return 1;
}

}  // namespace settings_text

// An element starts with all three parts made, and ReadSwatchPaletteRecord passes them on without
// a null test.
XOpenedSwatchPlttsLstElmnt::XOpenedSwatchPlttsLstElmnt()
    : itsFile(new XFolderInfo(0, 0)), itsPlacement(new CWindowPlacement), itsListOptions(new ColorsListOptions) {
  settings_text::InitWindowLocation(itsPlacement);
  InitColorsListOptions(itsListOptions);
}

// The element owns its parts, so code that replaces one of these pointers must delete the old
// object itself.
XOpenedSwatchPlttsLstElmnt::~XOpenedSwatchPlttsLstElmnt() {
  delete itsFile;
  delete itsPlacement;
  delete itsListOptions;
}
