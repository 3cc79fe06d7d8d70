// Fuzz target: the whole preferences text through its dispatch (every block
// the application keeps in it), the two preset files' blocks behind their
// header check, and the header check of each kind. What is read is written
// and read again until the texts agree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "docfile/Preferences.h"
#include "document/AppSettings.h"
#include "document/AppStateSettings.h"
#include "document/DocSetup.h"
#include "document/Presets.h"
#include "document/SettingsText.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "framework/Director.h"
#include "framework/FolderInfo.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryText.h"

namespace {

using Text = fuzzsupport::MemoryText;

const std::vector<std::string> kWords = {"Spirelle"};

// Every record the preferences hold, at their defaults.
struct Records {
  Records() {
    InitAppSettings(&settings);
    c.settings = &settings;
    c.docSetup = &setup;
    c.appState = &appState;
    c.mixerColor = &colour;
    c.mixerGradient = &gradient;
    c.vectorEditor = &vector;
    c.rasterEditor = &raster;
    c.defaultPalette = &palette;
    c.lastUsedTemplate = &lastTemplate;
    c.pathSettings = &path;
    c.refractionFontSettings = &refraction;
    c.imageKorrectorSettings = &korrector;
    c.screeningExpertSettings = &screening;
    for (int i = 0; i < kPlacementCount; ++i) {
      settings_text::InitWindowLocation(&placements[i]);
      c.placements[i] = &placements[i];
    }
    c.knownSwatchPalettes = &palettes;
    c.templateFolders = &templates;
    c.pageSizes = &sizes;
    c.strokes = &strokes;
    MakeDefaultPresets(&sizes, &strokes);
  }
  ~Records() {
    FreeAppSettingsColors(&settings);
    palettes.DeleteAll();
    templates.DeleteAll();
    sizes->DeleteAll();
    delete sizes;
    strokes->DeleteAll();
    delete strokes;
  }
  AppSettings settings;
  XDocSetup setup;
  XAppStateSettings appState;
  xColorObj colour;
  xGradientObj gradient;
  XFolderInfo vector{0, 0}, raster{0, 0}, palette{0, 0}, lastTemplate{0, 0};
  PathInspectorSettings path;
  int32_t refraction = 0;
  int32_t korrector = 0;
  ScreeningExpertSettings screening;
  CWindowPlacement placements[kPlacementCount];
  CPtrArray<XFolderInfo> palettes, templates;
  CPtrArray<XPageSize>* sizes = nullptr;
  CPtrArray<XStroke>* strokes = nullptr;
  PreferencesContent c;
};

std::string Written(Records& r) {
  Text out;
  WritePreferencesText(&out.stream, r.c, 3);
  return out.Written();
}

void PreferencesRoundTrip(const uint8_t* data, size_t size) {
  Records first;
  Text in(data, size);
  if (!ReadPreferencesText(&in.stream, first.c)) return;
  // The first text may lose what the blocks cannot carry; from the second
  // on, writing and reading must give the same text.
  std::string previous = Written(first);
  for (int pass = 0; pass < 2; ++pass) {
    Records next;
    Text again(previous.data(), previous.size());
    FUZZ_CHECK(ReadPreferencesText(&again.stream, next.c));
    const std::string text = Written(next);
    if (pass == 1) FUZZ_CHECK(text == previous);
    previous = text;
  }
}

template <class T, class Read, class Write>
void PresetFile(const uint8_t* data, size_t size, int32_t kind, Read read, Write write) {
  Text in(data, size);
  if (!settings_text::CheckSettingsHeader(&in.stream, kind, &kWords)) return;
  // The list owns what was read, also when a malformed value throws.
  struct Owned {
    CPtrArray<T> list;
    ~Owned() { list.DeleteAll(); }
  } owned;
  CPtrArray<T>& list = owned.list;
  try {
    const int32_t result = read(&in.stream, &list, false);
    FUZZ_CHECK(result == 0 || result == 1);
  } catch (int32_t) {
  } catch (const CException&) {
  }
  std::string previous;
  for (int pass = 0; pass < 3; ++pass) {
    Text out;
    settings_text::WriteSettingsHeader(&out.stream, kind);
    write(&out.stream, &list);
    settings_text::WriteSettingsTrailer(&out.stream, kind);
    const std::string text = out.Written();
    if (pass == 2) FUZZ_CHECK(text == previous);
    previous = text;
    list.DeleteAll();
    Text back(text.data(), text.size());
    FUZZ_CHECK(settings_text::CheckSettingsHeader(&back.stream, kind, &kWords));
    FUZZ_CHECK(read(&back.stream, &list, false) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Malformed values end a read through the system's error path: a thrown
  // error code, the records as far as they were read.
  try {
    PreferencesRoundTrip(data, size);
  } catch (int32_t) {
  } catch (const CException&) {
  }
  try {
    PresetFile<XPageSize>(data, size, settings_text::kSettingsPageSizes, &ReadPageSizesBlock, &WritePageSizesBlock);
  } catch (int32_t) {
  } catch (const CException&) {
  }
  try {
    PresetFile<XStroke>(data, size, settings_text::kSettingsStrokes, &ReadStrokesBlock, &WriteStrokesBlock);
  } catch (int32_t) {
  } catch (const CException&) {
  }
  return 0;
}
