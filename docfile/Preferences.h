#pragma once
// The preferences text as a whole: every block the application keeps in it,
// read by one dispatch over the text's tokens and written in one order. The
// application hands the places of its records over (PreferencesContent);
// what it leaves out is skipped on reading and not written.
#include <cstdint>
#include <functional>

class XFileReader;
class XFolderInfo;
class XDocSetup;
class XAppStateSettings;
class xColorObj;
class xGradientObj;
class XPageSize;
class XStroke;
struct AppSettings;
struct CWindowPlacement;
template <class T>
class CPtrArray;

// The path window's settings as the text keeps them.
struct PathInspectorSettings {
  int32_t InType = 0;
  int32_t OutType = 0;
  int32_t In2Type = 0;
};

// What the screening expert shows.
struct ScreeningExpertSettings {
  int32_t Visible_Grid = 1;
  int32_t Visible_Range = 0;
  int32_t Visible_Dither = 0;
  int32_t Visible_Extra = 0;
  int32_t Visible_Dots = 1;
};

// The application's window placements, by the name each is stored under.
enum PlacementRow : int32_t {
  kPlacementInspector = 0,     // "Spirelle"
  kPlacementLiveWindow,        // "Property"
  kPlacementPath,              // "Path"
  kPlacementRefractionFont,    // "RefractionFont"
  kPlacementImageKorrector,    // "ImageKorrector"
  kPlacementScreeningExpert,   // "ScreeningExpert"
  kPlacementPathAttributes,    // "PathAttributes"
  kPlacementColorMixer,        // "ColorMixer"
  kPlacementGradientMixer,     // "GradientMixer"
  kPlacementLoupe,             // "Loupe"
  kPlacementCount
};
const char* PlacementName(int32_t row);

struct PreferencesContent {
  AppSettings* settings = nullptr;
  XDocSetup* docSetup = nullptr;
  XAppStateSettings* appState = nullptr;
  xColorObj* mixerColor = nullptr;
  xGradientObj* mixerGradient = nullptr;
  XFolderInfo* vectorEditor = nullptr;
  XFolderInfo* rasterEditor = nullptr;
  XFolderInfo* defaultPalette = nullptr;
  XFolderInfo* lastUsedTemplate = nullptr;
  PathInspectorSettings* pathSettings = nullptr;
  int32_t* refractionFontSettings = nullptr;
  int32_t* imageKorrectorSettings = nullptr;
  ScreeningExpertSettings* screeningExpertSettings = nullptr;
  CWindowPlacement* placements[kPlacementCount] = {};
  CPtrArray<XFolderInfo>* knownSwatchPalettes = nullptr;
  CPtrArray<XFolderInfo>* templateFolders = nullptr;
  // Replaced by the blocks' presets when a block is met.
  CPtrArray<XPageSize>** pageSizes = nullptr;
  CPtrArray<XStroke>** strokes = nullptr;

  // Checks of what was read: a palette record kept (default palette and
  // each known palette), a template folder kept, the last used template
  // kept. Without one, everything is kept.
  std::function<bool(XFolderInfo*)> keepPalette;
  std::function<bool(XFolderInfo*)> keepTemplateFolder;
  std::function<bool(XFolderInfo*)> keepLastUsedTemplate;

  // The blocks other parts own, read positioned (0 read, non-zero stops the
  // text) and written; a block without its reader is skipped token by token.
  std::function<int32_t(XFileReader*)> readRecentFiles;       // "%FolderInfo_OpenRecentBegin"
  std::function<void(XFileReader*)> writeRecentFiles;
  std::function<int32_t(XFileReader*)> readOpenedPalettes;    // "%SwatchPalettes_OpenedBegin"
  std::function<void(XFileReader*)> writeOpenedPalettes;
  std::function<int32_t(XFileReader*)> readColorSyncPrefs;    // "%ColorSyncPreferencesBegin"
  std::function<void(XFileReader*)> writeColorSyncPrefs;
  std::function<int32_t(XFileReader*)> readOpenedDocuments;   // "%FolderInfo_OpenedDocsBegin"
  std::function<int32_t(XFileReader*)> readOpenedTabbedDocuments;  // "%FolderInfo_OpenedTabbedDocsBegin"
  // What 3 only: the documents to reopen and their tab groups.
  std::function<void(XFileReader*)> writeOpenedDocuments;
};

// False when the header check refuses the text (nothing read). Otherwise
// the blocks are read into the content until "%%EOF", the end of the data or
// a block reader's non-zero answer; true.
bool ReadPreferencesText(XFileReader* reader, PreferencesContent& content);
// The whole text from the header to the trailer, in the stored order; what
// 3 adds the documents to reopen. A record that cannot be written (a string
// over the stream's limit) is left out alone; the rest is written.
void WritePreferencesText(XFileReader* writer, PreferencesContent& content, int32_t what);
