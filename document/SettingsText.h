#pragma once
// The key-line rules shared by the settings blocks kept here (page set-up,
// application state): every key written as CR and the key, a value after one
// blank, block end keys followed by a CR, and the forward search for a
// block's begin key.
#include <cstdint>
#include <string>
#include <vector>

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

// ---- The text as a whole, and the records several blocks share.

class XFolderInfo;
struct CWindowPlacement;
struct ColorsListOptions;

namespace settings_text {

// The kinds of settings text, each with its own format word in the header.
enum SettingsFileKind : int32_t {
  kSettingsPreferences = 1,  // "PreferencesFormat:"
  kSettingsPageSizes = 2,    // "PageSizesFormat:"
  kSettingsStrokes = 3,      // "StrokesFormat:"
};

// The newest format version this reader takes; every older one is read by
// the same rules.
inline constexpr double kSettingsFormatVersion = 1.9;

// The product word of the header: item 1 of list 2900 as UTF-8 (at most 255
// bytes), "Spirelle" when that item is empty.
std::string SettingsProductWord();
// Every item of list 2900 (in order), the words a header may carry.
std::vector<std::string> SettingsProductWords();

// Sets the stream back to its start, then CR, "%%", the product word and
// the kind's format text ("PreferencesFormat: 1.9") and a CR. A kind outside
// the three writes nothing after the rewind.
void WriteSettingsHeader(XFileReader* reader, int32_t kind);
// CR "%%EOF" CR (only for the three kinds), then the data is cut at the
// write position, so that a longer old text leaves no tail.
void WriteSettingsTrailer(XFileReader* reader, int32_t kind);
// Whether the text is a settings text of the kind: its first token is "%%",
// one of the words (an empty word stands for "Spirelle") and the kind's
// format word run together, the version after it is at most 1.9, and the
// last token of the whole text is "%%EOF". Reading then goes on behind the
// version. The words are list 2900's unless given.
bool CheckSettingsHeader(XFileReader* reader, int32_t kind, const std::vector<std::string>* words = nullptr);

// ---- Window placement record ("%WindowLocation" ... "%WindowLocationEnd").
// Left and top 400, size 0 x 0, every flag off.
void InitWindowLocation(CWindowPlacement* placement);
// The record with a "%Name:" line when a name is given, and each value that
// differs from the record's defaults.
void WriteWindowLocationRecord(XFileReader* reader, const CWindowPlacement* placement, const char* name);
// Reads one record (searching for it unless positioned) from the defaults
// and copies it whole into the placement; the name, when asked for, is put
// in *name (empty without one). 0 read, 1 the text ended while searching.
int32_t ReadWindowLocationRecord(XFileReader* reader, CWindowPlacement* placement, bool positioned,
                                 std::string* name = nullptr);
// "%WindowsLocationsBegin" / "%WindowsLocationsEnd" (CR behind each), for
// the preferences kind only.
void WriteWindowLocationsBegin(XFileReader* reader, int32_t kind);
void WriteWindowLocationsEnd(XFileReader* reader, int32_t kind);

// ---- Named folder blocks: one folder record between the begin and end key
// of a kind (1 vector editor, 2 default palette, 3 raster editor, 4 last used
// template); any other kind writes the bare record.
enum NamedFolderKind : int32_t {
  kNamedFolderVectorEditor = 1,
  kNamedFolderDefaultPalette = 2,
  kNamedFolderRasterEditor = 3,
  kNamedFolderLastUsedTemplate = 4,
};
const char* NamedFolderBeginKey(int32_t kind);  // null for another kind
void WriteNamedFolderInfo(XFileReader* reader, XFolderInfo* folder, int32_t kind);
// Every folder record up to the kind's end key is read into the folder (the
// last one stays). 0 at the end key, 1 at "%%EOF" or the end of the data, or
// a failing record's result.
int32_t ReadNamedFolderInfo(XFileReader* reader, XFolderInfo* folder, int32_t kind, bool positioned);

// ---- Colour-list options ("%ColorsListOptionsBegin").
void WriteColorsListOptions(XFileReader* reader, const ColorsListOptions* options);
int32_t ReadColorsListOptions(XFileReader* reader, ColorsListOptions* options, bool positioned);

}  // namespace settings_text

// ---- A palette window to reopen at start-up: the palette file, its
// window's placement and its list options.
struct XOpenedSwatchPlttsLstElmnt {
  XOpenedSwatchPlttsLstElmnt();
  ~XOpenedSwatchPlttsLstElmnt();
  XOpenedSwatchPlttsLstElmnt(const XOpenedSwatchPlttsLstElmnt&) = delete;
  XOpenedSwatchPlttsLstElmnt& operator=(const XOpenedSwatchPlttsLstElmnt&) = delete;
  XFolderInfo* itsFile;
  CWindowPlacement* itsPlacement;
  ColorsListOptions* itsListOptions;
};

namespace settings_text {

// "%SwatchPalette", the folder record, the placement without a name, the
// list options and "%SwatchPaletteEnd" + CR.
void WriteSwatchPaletteRecord(XFileReader* reader, const XOpenedSwatchPlttsLstElmnt* element);
// Also takes the older "%SwatchPalette1_OpenedBegin" ... "%SwatchPalette1_OpenedEnd".
int32_t ReadSwatchPaletteRecord(XFileReader* reader, XOpenedSwatchPlttsLstElmnt* element, bool positioned);

}  // namespace settings_text
