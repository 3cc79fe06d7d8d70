/*
 * Reads and writes the preferences text: a header, a run of blocks marked by their begin keys, and
 * a trailer. Reading goes through ReadPreferencesText, which hands each token to Dispatch; the
 * matching block reader consumes the block and fills the PreferencesContent, and a result other
 * than 0 ends the reading. Writing goes through the same content in a fixed order, with many parts
 * first built in a scratch text by WritePart so that a refused part does not damage the rest.
 * Members of the content may be null: reading then mostly uses a scratch object, and writing
 * leaves several such blocks out. The placement names and the ToolFields tables serve both
 * directions.
 */
#include "docfile/Preferences.h"

#include <cstring>
#include <memory>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "docfile/ColorRecords.h"
#include "document/AppSettings.h"
#include "document/AppStateSettings.h"
#include "document/DocSetup.h"
#include "document/Presets.h"
#include "document/SettingsText.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "framework/Director.h"
#include "framework/FolderInfo.h"

namespace {

using namespace settings_text;

// The row is the index into the content's placements, and the name is what the file holds.
// Renaming an entry makes locations stored under the old name go unread; reordering must be
// matched by the placements.
constexpr const char* kPlacementNames[kPlacementCount] = {
    "Spirelle", "Property", "Path", "RefractionFont", "ImageKorrector",
    "ScreeningExpert", "PathAttributes", "ColorMixer", "GradientMixer", "Loupe",
};

bool Is(const char* token, const char* key) { return std::strcmp(token, key) == 0; }

// A block of int32 keys with their defaults, each written when it differs.
struct IntField {
  const char* key;
  // Points at the setting itself, so one table can be used for writing the value and for storing
  // the one read.
  int32_t* value;
  int32_t defaultValue;
};

template <size_t N>
void WriteIntBlock(XFileReader* writer, const char* begin, const char* end, const IntField (&fields)[N]) {
  // The begin and end keys are written even when every value equals its default. With
  // "%Visible_Grid:" at its default 1 no line appears for it; at 0 the line is written.
  WriteBeginKey(writer, begin);
  for (const IntField& f : fields)
    if (*f.value != f.defaultValue) WriteNumberKey(writer, f.key, *f.value);
  WriteEndKey(writer, end);
}

// The block read into temporaries from the defaults, then copied.
template <size_t N>
void ReadIntBlock(XFileReader* reader, const char* end, const IntField (&fields)[N]) {
  int32_t read[N];
  // Since defaults are left out when writing, an absent key has to mean the default and not the
  // setting's present value. A block without "%Visible_Dots:" thus sets it to 1.
  for (size_t i = 0; i < N; ++i) read[i] = fields[i].defaultValue;
  char token[XFileReader::kTokenLimit + 1];
  // Unknown keys are passed over. The loop also ends when the text does, and the values gathered
  // so far are then still copied.
  while (ReadSettingsToken(reader, token) && !Is(token, end)) {
    for (size_t i = 0; i < N; ++i)
      if (Is(token, fields[i].key)) read[i] = reader->ReadInt(0);
  }
  for (size_t i = 0; i < N; ++i) *fields[i].value = read[i];
}

struct ToolBlocks {
  PathInspectorSettings path;
  int32_t refraction = 0;
  int32_t korrector = 0;
  ScreeningExpertSettings screening;
};

// The places of the four tool-window blocks (scratch ones where the content
// has none, so that their keys are read and dropped).
struct ToolFields {
  // Chooses the real or the scratch place once for each block, so the tables below never hold a
  // null value pointer.
  explicit ToolFields(PreferencesContent& c, ToolBlocks& scratch) {
    PathInspectorSettings* p = c.pathSettings != nullptr ? c.pathSettings : &scratch.path;
    int32_t* r = c.refractionFontSettings != nullptr ? c.refractionFontSettings : &scratch.refraction;
    int32_t* k = c.imageKorrectorSettings != nullptr ? c.imageKorrectorSettings : &scratch.korrector;
    ScreeningExpertSettings* s =
        c.screeningExpertSettings != nullptr ? c.screeningExpertSettings : &scratch.screening;
    path[0] = {"%InType:", &p->InType, 0};
    path[1] = {"%OutType:", &p->OutType, 0};
    path[2] = {"%In2Type:", &p->In2Type, 0};
    refraction[0] = {"%rfds_dummy1:", r, 0};
    korrector[0] = {"%iks_dummy1:", k, 0};
    // The grid and the dots default to 1, the other three to 0. These numbers decide both what is
    // left out on writing and what a missing key reads as.
    screening[0] = {"%Visible_Grid:", &s->Visible_Grid, 1};
    screening[1] = {"%Visible_Range:", &s->Visible_Range, 0};
    screening[2] = {"%Visible_Dither:", &s->Visible_Dither, 0};
    screening[3] = {"%Visible_Extra:", &s->Visible_Extra, 0};
    screening[4] = {"%Visible_Dots:", &s->Visible_Dots, 1};
  }
  // The block functions run over the full array length, so each size must equal the number of
  // entries the constructor fills; an unfilled entry would hold indeterminate pointers.
  IntField path[3];
  IntField refraction[1];
  IntField korrector[1];
  IntField screening[5];
};

// Answers 0 at the block's end key, so that reading goes on, and 1 when "%%EOF" or the end of the
// text comes first. The "%%EOF" token is already consumed by then, so the caller has to be told to
// stop.
int32_t ReadWindowLocationsBlock(XFileReader* reader, PreferencesContent& content) {
  char token[XFileReader::kTokenLimit + 1];
  while (ReadSettingsToken(reader, token)) {
    if (Is(token, "%WindowsLocationsEnd")) return 0;
    if (Is(token, "%%EOF")) return 1;
    if (!Is(token, "%WindowLocation")) continue;
    // A new placement and name for each record, so that nothing carries over from the record
    // before.
    CWindowPlacement read;
    std::string name;
    ReadWindowLocationRecord(reader, &read, true, &name);
    for (int32_t row = 0; row < kPlacementCount; ++row) {
      // Names are compared exactly: "colormixer" is no placement.
      if (name != kPlacementNames[row]) continue;
      // A record of a known window without a place in the content is read and dropped, as is one
      // with an unknown name.
      if (content.placements[row] != nullptr) *content.placements[row] = read;
      break;
    }
  }
  return 1;
}

// A folder list read into the content's list (a scratch list without one),
// then each entry the check refuses removed and deleted.
int32_t ReadCheckedFolderList(XFileReader* reader, CPtrArray<XFolderInfo>* list, const char* begin,
                              const char* end, int32_t kind, const std::function<bool(XFolderInfo*)>& keep) {
  CPtrArray<XFolderInfo> scratch;
  CPtrArray<XFolderInfo>* target = list != nullptr ? list : &scratch;
  const int32_t result = ReadFolderInfoList(reader, true, target, begin, end, kind, 0);
  // Without a check every entry stays. With one, it runs on whatever was read, even when the list
  // reader reported a failure.
  if (keep) {
    // Positions count from 1 and are visited from the last down, so a removal shifts only entries
    // already checked: with three entries, removing the second moves the third, which has been
    // seen.
    for (int32_t i = target->GetCount(); i >= 1; --i) {
      XFolderInfo* entry = target->GetItem(i);
      if (keep(entry)) continue;
      target->RemoveAt(i);
      // Removing the entry from the list leaves the object to be freed here.
      delete entry;
    }
  }
  // Frees the entries of a read without a list; when the content has its own list, the scratch one
  // is empty.
  scratch.DeleteAll();
  return result;
}

// Swaps the content's preset list for a newly made one and reads the block into it. The old
// entries and the old list are deleted first, so pointers to them kept elsewhere no longer hold.
// Without a place the block is still read, with no list to fill.
template <class T, class ReadBlock>
int32_t ReplacePresets(XFileReader* reader, CPtrArray<T>** place, CPtrArray<T>* (*make)(), ReadBlock read) {
  if (place == nullptr) return read(reader, nullptr, true);
  if (*place != nullptr) (*place)->DeleteAll();
  delete *place;
  *place = make();
  // The new list is in place before reading starts, so the content has a valid list even when the
  // block reader fails.
  return read(reader, *place, true);
}

// Finds the block a token opens and has it read. The answer 0 lets ReadPreferencesText go on with
// the next token; anything else ends the whole reading.
int32_t Dispatch(XFileReader* reader, const char* token, PreferencesContent& c) {
  ToolBlocks scratch;
  if (Is(token, "%WindowsLocationsBegin")) return ReadWindowLocationsBlock(reader, c);
  if (Is(token, "%ToolSectionsOptionsBegin")) return 0;  // older block: its contents are skipped as tokens
  if (Is(token, "%SpirelleSettingsBegin")) return ReadAppSettingsBlock(reader, c.settings, true);
  if (Is(token, "%DocSetupBegin")) {
    // The block must be consumed even when nobody wants it, so it goes into a temporary set-up.
    XDocSetup dropped;
    return ReadDocSetupBlock(reader, c.docSetup != nullptr ? c.docSetup : &dropped, true);
  }
  if (Is(token, "%PathInspectorSettingsBegin") || Is(token, "%RefractionFontDirectorSettingsBegin") ||
      Is(token, "%ImageKorrectorSettingsBegin") || Is(token, "%ScreeningExpertSettingsBegin")) {
    ToolFields f(c, scratch);
    // The four keys are told apart by single letters after the "%": only "%Path..." has an "a" at
    // index 2, then "R" and "I" at index 1 pick the next two, and the rest is screening. Another
    // key in the condition above must be checked against these tests.
    if (token[2] == 'a') ReadIntBlock(reader, "%PathInspectorSettingsEnd", f.path);
    else if (token[1] == 'R') ReadIntBlock(reader, "%RefractionFontDirectorSettingsEnd", f.refraction);
    else if (token[1] == 'I') ReadIntBlock(reader, "%ImageKorrectorSettingsEnd", f.korrector);
    else ReadIntBlock(reader, "%ScreeningExpertSettingsEnd", f.screening);
    return 0;
  }
  if (Is(token, "%Color")) {
    xColorObj dropped;
    // Any result other than 0 from the record reader becomes 1, which ends the reading.
    return ReadColorRecord(reader, c.mixerColor != nullptr ? c.mixerColor : &dropped, true) == 0 ? 0 : 1;
  }
  if (Is(token, "%GradientBegin")) {
    xGradientObj dropped;
    return ReadGradientRecord(reader, c.mixerGradient != nullptr ? c.mixerGradient : &dropped, true) == 0 ? 0 : 1;
  }
  struct Named {
    const char* key;
    int32_t kind;
    XFolderInfo* folder;
  };
  const Named named[] = {
      {"%FolderInfo_IllustratorAppBegin", kNamedFolderVectorEditor, c.vectorEditor},
      {"%FolderInfo_PhotoShopAppBegin", kNamedFolderRasterEditor, c.rasterEditor},
      {"%FolderInfo_DefaultPaletteBegin", kNamedFolderDefaultPalette, c.defaultPalette},
      {"%FolderInfo_LastUsedTemplateBegin", kNamedFolderLastUsedTemplate, c.lastUsedTemplate},
  };
  for (const Named& n : named) {
    if (!Is(token, n.key)) continue;
    const int32_t result = ReadNamedFolderInfo(reader, n.folder, n.kind, true);
    // The checks need a folder to look at and apply only to the palette and the template; the two
    // editors' folders are taken as read. A refused folder is emptied and not deleted, because the
    // content goes on using the object.
    if (n.folder != nullptr) {
      if (n.kind == kNamedFolderDefaultPalette && c.keepPalette && !c.keepPalette(n.folder)) n.folder->Clear();
      if (n.kind == kNamedFolderLastUsedTemplate && c.keepLastUsedTemplate && !c.keepLastUsedTemplate(n.folder))
        n.folder->Clear();
    }
    return result;
  }
  // Without a callback nothing is consumed here: the block's tokens come back to Dispatch one by
  // one and are skipped unless one matches a key.
  if (Is(token, "%FolderInfo_OpenRecentBegin")) return c.readRecentFiles ? c.readRecentFiles(reader) : 0;
  if (Is(token, "%FolderInfo_SwatchPalettesBegin"))
    return ReadCheckedFolderList(reader, c.knownSwatchPalettes, "%FolderInfo_SwatchPalettesBegin",
                                 "%FolderInfo_SwatchPalettesEnd", 0, c.keepPalette);
  if (Is(token, "%SwatchPalettes_OpenedBegin")) return c.readOpenedPalettes ? c.readOpenedPalettes(reader) : 0;
  if (Is(token, "%ColorSyncPreferencesBegin")) return c.readColorSyncPrefs ? c.readColorSyncPrefs(reader) : 0;
  if (Is(token, "%FolderInfo_TemplatesFoldersBegin"))
    return ReadCheckedFolderList(reader, c.templateFolders, "%FolderInfo_TemplatesFoldersBegin",
                                 "%FolderInfo_TemplatesFoldersEnd", 1, c.keepTemplateFolder);
  if (Is(token, "%PageSizesBegin")) return ReplacePresets(reader, c.pageSizes, &NewPageSizeList, &ReadPageSizesBlock);
  if (Is(token, "%StrokesBegin")) return ReplacePresets(reader, c.strokes, &NewStrokeList, &ReadStrokesBlock);
  if (Is(token, "%FolderInfo_OpenedDocsBegin")) return c.readOpenedDocuments ? c.readOpenedDocuments(reader) : 0;
  if (Is(token, "%FolderInfo_OpenedTabbedDocsBegin"))
    return c.readOpenedTabbedDocuments ? c.readOpenedTabbedDocuments(reader) : 0;
  if (Is(token, "%SpirelleAppStateSettingsBegin")) return ReadAppStateBlock(reader, c.appState, true);
  // An unknown token is no error, so blocks this reader does not know are passed over token by
  // token.
  return 0;
}

// Writes one part into a scratch text first: a part the stream refuses (a
// string over its limit) is left out, and the text around it stays whole.
template <class Write>
void WritePart(XFileReader* writer, Write write) {
  SizedBlock block = nullptr;
  {
    // The inner scope ends the scratch stream before the block it wrote to is disposed of.
    XFileReader scratch;
    scratch.AttachHandle(&block, 4096);
    bool written = true;
    try {
      // Both kinds of exception caught below mean the same: the part is incomplete and must not
      // reach the real writer.
      write(&scratch);
    } catch (int32_t) {
      written = false;
    } catch (const CException&) {
      written = false;
    }
    // The text is appended in one piece only after the whole part succeeded, so the output never
    // holds half a block from here.
    if (written) writer->AppendStreamData(&scratch);
    // Detaches the stream from the block, which is freed below and not by the stream.
    scratch.AttachHandle(nullptr);
  }
  DisposeBlock(block);
}

// A folder list written record by record, each on its own, so that one
// record over the limit drops that record alone.
void WriteFolderList(XFileReader* writer, CPtrArray<XFolderInfo>* list, const char* begin, const char* end) {
  if (list == nullptr) return;
  // The begin and end keys go straight to the writer, outside the scratch text, so they stay
  // paired whatever happens to single records. An empty list gives the two keys alone; a null list
  // gives nothing.
  writer->WriteText(begin, 13, 0);
  list->ForEach([&](XFolderInfo* info) {
    WritePart(writer, [&](XFileReader* w) { WriteFolderInfoRecord(w, info, 1); });
  });
  writer->WriteText(end, 13, 0);
}

}  // namespace

// Answers null for a row outside 0 to kPlacementCount - 1.
const char* PlacementName(int32_t row) { return row >= 0 && row < kPlacementCount ? kPlacementNames[row] : nullptr; }

// True means the header was accepted, not that every block was read. False comes without a reader
// or with another header, and the content is then left as it was.
bool ReadPreferencesText(XFileReader* reader, PreferencesContent& content) {
  if (reader == nullptr) return false;
  reader->StartRead(0, 0, -1);
  if (!CheckSettingsHeader(reader, kSettingsPreferences)) return false;
  char token[XFileReader::kTokenLimit + 1];
  while (ReadSettingsToken(reader, token) && !Is(token, "%%EOF")) {
    // A failing block ends the loop, but the blocks read before it remain in the content; nothing
    // is rolled back.
    if (Dispatch(reader, token, content) != 0) break;
  }
  return true;
}

void WritePreferencesText(XFileReader* writer, PreferencesContent& c, int32_t what) {
  if (writer == nullptr) return;
  WriteSettingsHeader(writer, kSettingsPreferences);
  WritePart(writer, [&](XFileReader* w) { WriteAppSettingsBlock(w, c.settings); });
  WritePart(writer, [&](XFileReader* w) { WriteNamedFolderInfo(w, c.vectorEditor, kNamedFolderVectorEditor); });
  WritePart(writer, [&](XFileReader* w) { WriteNamedFolderInfo(w, c.rasterEditor, kNamedFolderRasterEditor); });
  WritePart(writer, [&](XFileReader* w) { WriteNamedFolderInfo(w, c.defaultPalette, kNamedFolderDefaultPalette); });
  WritePart(writer,
            [&](XFileReader* w) { WriteNamedFolderInfo(w, c.lastUsedTemplate, kNamedFolderLastUsedTemplate); });
  WritePart(writer, [&](XFileReader* w) { WriteDocSetupBlock(w, c.docSetup); });
  WritePart(writer, [&](XFileReader* w) { WriteColorRecord(w, c.mixerColor, false); });
  WritePart(writer, [&](XFileReader* w) { WriteGradientRecord(w, c.mixerGradient); });
  ToolBlocks scratch;
  // The tables need a place for each block, so scratch stands in for the missing ones. The null
  // tests below keep those from being written as blocks of defaults.
  ToolFields f(c, scratch);
  if (c.pathSettings != nullptr)
    WriteIntBlock(writer, "%PathInspectorSettingsBegin", "%PathInspectorSettingsEnd", f.path);
  if (c.refractionFontSettings != nullptr)
    WriteIntBlock(writer, "%RefractionFontDirectorSettingsBegin", "%RefractionFontDirectorSettingsEnd",
                  f.refraction);
  if (c.imageKorrectorSettings != nullptr)
    WriteIntBlock(writer, "%ImageKorrectorSettingsBegin", "%ImageKorrectorSettingsEnd", f.korrector);
  if (c.screeningExpertSettings != nullptr)
    WriteIntBlock(writer, "%ScreeningExpertSettingsBegin", "%ScreeningExpertSettingsEnd", f.screening);
  WriteWindowLocationsBegin(writer, kSettingsPreferences);
  // A null placement writes no record, so a later read leaves that window's placement alone. The
  // surrounding begin and end keys are written either way.
  for (int32_t row = 0; row < kPlacementCount; ++row)
    if (c.placements[row] != nullptr) WriteWindowLocationRecord(writer, c.placements[row], kPlacementNames[row]);
  WriteWindowLocationsEnd(writer, kSettingsPreferences);
  // The optional callbacks also write through WritePart, so one that throws a caught exception
  // costs only its own block.
  if (c.writeRecentFiles) WritePart(writer, c.writeRecentFiles);
  WriteFolderList(writer, c.knownSwatchPalettes, "%FolderInfo_SwatchPalettesBegin", "%FolderInfo_SwatchPalettesEnd");
  if (c.writeOpenedPalettes) WritePart(writer, c.writeOpenedPalettes);
  if (c.writeColorSyncPrefs) WritePart(writer, c.writeColorSyncPrefs);
  WriteFolderList(writer, c.templateFolders, "%FolderInfo_TemplatesFoldersBegin", "%FolderInfo_TemplatesFoldersEnd");
  if (c.pageSizes != nullptr) WritePart(writer, [&](XFileReader* w) { WritePageSizesBlock(w, *c.pageSizes); });
  if (c.strokes != nullptr) WritePart(writer, [&](XFileReader* w) { WriteStrokesBlock(w, *c.strokes); });
  WritePart(writer, [&](XFileReader* w) { WriteAppStateBlock(w, c.appState); });
  // The opened documents are added only when the caller passes 3; any other value of what leaves
  // them out and changes nothing else.
  if (what == 3 && c.writeOpenedDocuments) WritePart(writer, c.writeOpenedDocuments);
  WriteSettingsTrailer(writer, kSettingsPreferences);
}
