// The preferences in the user's configuration folder: each key name of list
// 2901 is a file in $XDG_CONFIG_HOME/spirelle; the text is read from the
// newest key that holds data and written under the last key. Every write
// goes through a file replacer, so the old text stays until the new one is
// whole.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/XApp.h"
#include "docfile/Preferences.h"
#include "docwindow/WindowState.h"
#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "document/AppSettings.h"
#include "document/AppStateSettings.h"
#include "document/DocSetup.h"
#include "document/Presets.h"
#include "document/SettingsText.h"
#include "foundation/AppServices.h"
#include "foundation/FileReader.h"
#include "foundation/FileReplacer.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "framework/FolderInfo.h"
#include "elements/ElementServices.h"
#include "elements/Summaries.h"
#include "host/SpecialFolders.h"
#include "inspector/PathPane.h"
#include "inspector/SetkaChanger.h"
#include "inspector/SetkaTabs.h"
#include "inspector/TabGeneral.h"
#include "output/ExportServices.h"
#include "output/PathOutput.h"
#include "colourui/ColorMixerDirector.h"
#include "colourui/GradientMixerDirector.h"
#include "widgets/FloatingHelper.h"

namespace {

// Moves the application's settings between the preferences text, the shared settings objects and
// the parts of the program that use them. One table of pointers, made by FillPreferencesContent,
// serves both reading and writing. ReadPreferences finds a text, parses it into those objects and
// ends in ApplyPreferences, which hands the values on. SaveSettings writes the stored values, so
// what the mixers and the path inspector currently hold gets in only if RefreshAuxiliary(0) has
// copied it over before.
constexpr int32_t kDefaultsKeysList = 2901;
constexpr int32_t kDefaultsSuitesList = 2910;

// The encoded block belongs to the caller and is disposed of after the copy; no block gives an
// empty string.
std::string Utf8(const xCFStringHandler* s) {
  SizedBlock block = s->GetEncodedBlock(false);
  std::string out;
  if (block != nullptr) {
    out.assign(static_cast<const char*>(block), static_cast<size_t>(GetBlockSize(block)));
    DisposeBlock(block);
  }
  return out;
}

// A missing file, an unreadable one and an empty one all give the empty string, and
// ReadPreferences treats them alike by trying the next place.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string XApp::PreferencesFolder() const {
  const std::string config = host::SpecialFolderPath(host::kSpecialFolderPreferences);
  return config.empty() ? std::string() : config + "/spirelle";
}

// Combines each system configuration folder with each suite name, keeping the order of the
// folders, so an earlier folder wins in ReadPreferences. Suites set on the object replace the
// resource list, even with an empty set.
std::vector<std::string> XApp::DefaultsSuiteFolders() const {
  std::vector<std::string> suites = itsDefaultsSuites;
  if (!itsDefaultsSuitesSet) {
    suites.clear();
    std::unique_ptr<CPtrArray<xCFStringHandler>> list(GetResStringList(kDefaultsSuitesList, false, false, 1));
    if (list != nullptr) {
      list->ForEach([&](xCFStringHandler* item) {
        if (!item->IsEmpty()) suites.push_back(Utf8(item));
      });
      // The strings are deleted here, as the unique_ptr frees only the array.
      list->DeleteAll();
    }
  }
  std::vector<std::string> folders;
  if (suites.empty()) return folders;
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  // An unset and an empty variable both fall back to the default given by the XDG base directory
  // specification.
  const std::string all = dirs != nullptr && *dirs != 0 ? dirs : "/etc/xdg";
  size_t start = 0;
  // Splits at the colons. In "/etc/xdg:/opt" the first part ends at 8 and the next starts at 9;
  // the second ends at the length, 13, which makes start 14 and ends the loop.
  while (start <= all.size()) {
    const size_t end = std::min(all.find(':', start), all.size());
    const std::string dir = all.substr(start, end - start);
    // Only absolute folders count; a relative entry is ignored.
    if (!dir.empty() && dir[0] == '/')
      for (const std::string& suite : suites) folders.push_back(dir + "/" + suite);
    start = end + 1;
  }
  return folders;
}

// The order matters: the last key is the newest, read first and written to. Empty names are kept
// here, and the reading and saving methods deal with them.
std::vector<std::string> XApp::DefaultsKeys() const {
  if (itsDefaultsKeysSet) return itsDefaultsKeys;
  std::vector<std::string> keys;
  std::unique_ptr<CPtrArray<xCFStringHandler>> list(GetResStringList(kDefaultsKeysList, false, false, 1));
  if (list != nullptr) {
    list->ForEach([&](xCFStringHandler* item) { keys.push_back(Utf8(item)); });
    list->DeleteAll();
  }
  return keys;
}

// Fills the table with pointers to the live objects, not copies, so reading changes them directly.
// The functions capture this application, so the content must not outlive it; both callers use it
// as a local.
void XApp::FillPreferencesContent(PreferencesContent& c) {
  c.settings = gAppSettings;
  c.docSetup = itsDocSetup;
  c.mixerColor = itsMixerColor;
  c.mixerGradient = itsMixerGradient;
  c.appState = gAppStateSettings;
  c.defaultPalette = itsDefaultPalette;
  c.lastUsedTemplate = itsLastUsedTemplate;
  c.vectorEditor = itsVectorEditor;
  c.rasterEditor = itsRasterEditor;
  c.knownSwatchPalettes = itsKnownSwatchPalettes;
  c.templateFolders = itsTemplateFolders;
  // The true says that the reader already stands inside the section, so the opening key isn't
  // searched for again.
  c.readOpenedPalettes = [this](XFileReader* r) { return ReadOpenedSwatchPalettes(r, true); };
  c.writeOpenedPalettes = [this](XFileReader* w) { WriteOpenedSwatchPalettes(w); };
  c.pathSettings = &itsStoredPathSettings;
  c.screeningExpertSettings = &itsStoredScreeningSettings;
  // The table's rows in the order of the stored names.
  static constexpr int32_t kRows[kPlacementCount] = {0, 1, 4, 5, 6, 7, -1, 2, 3, 8};
  // Row 6 has -1 and takes the path attributes' own placement, which isn't in the array; row 2
  // takes itsPlacements[4], for example, and row 7 takes itsPlacements[2]. Changing the order
  // would attach stored placements to the wrong windows.
  for (int32_t row = 0; row < kPlacementCount; ++row)
    c.placements[row] = kRows[row] < 0 ? &itsPathAttributesPlacement : &itsPlacements[kRows[row]];
  c.pageSizes = &itsPageSizes;
  c.strokes = &itsStrokes;
  c.readRecentFiles = [this](XFileReader* r) { return static_cast<int32_t>(ReadRecentFiles(r, true)); };
  c.writeRecentFiles = [this](XFileReader* w) { WriteRecentFiles(w); };
  c.readColorSyncPrefs = [this](XFileReader* r) { return static_cast<int32_t>(ReadColorSyncPrefs(r, true)); };
  c.writeColorSyncPrefs = [this](XFileReader* w) { WriteColorSyncPrefs(w); };
}

void XApp::ReadPreferences() {
  itsRefusedPreferences.clear();
  const std::string folder = PreferencesFolder();
  const std::vector<std::string> keys = DefaultsKeys();
  // Even with nothing to read, the settings are applied, so the other parts receive the values
  // that the objects hold already.
  if (folder.empty() || keys.empty()) {
    ApplyPreferences();
    return;
  }
  // Newest key first: the user's own file, then the read-only suites of the
  // configuration folders of the system.
  std::string data;
  std::string source;
  bool userFile = false;
  const std::vector<std::string> suites = DefaultsSuiteFolders();
  // For each key the user's file is tried before the suites, and an older key only when the newer
  // has no data anywhere. At the end source names the file that gave the data, and userFile tells
  // whether it was the user's own.
  for (auto key = keys.rbegin(); key != keys.rend() && data.empty(); ++key) {
    if (key->empty()) continue;
    source = folder + "/" + *key;
    data = ReadWholeFile(source);
    userFile = !data.empty();
    for (size_t i = 0; i < suites.size() && data.empty(); ++i) {
      source = suites[i] + "/" + *key;
      data = ReadWholeFile(source);
    }
  }
  SizedBlock block = data.empty() ? nullptr : NewBlock(static_cast<int64_t>(data.size()));
  if (block == nullptr) {
    ApplyPreferences();
    return;
  }
  std::memcpy(block, data.data(), data.size());
  bool accepted = false;
  {
    // The inner scope ends the reader and the content before the block is disposed of, and the
    // reader is detached from the block first, so it doesn't hold on to freed memory.
    XFileReader reader;
    reader.AttachHandle(&block, 4096);
    PreferencesContent content;
    FillPreferencesContent(content);
    try {
      accepted = ReadPreferencesText(&reader, content);
    } catch (...) {
      accepted = true;  // what was read before the damage stays applied
    }
    reader.AttachHandle(nullptr);
  }
  DisposeBlock(block);
  if (!accepted && userFile) {
    // A text this program refuses (a newer version, no end, another
    // product's) is kept beside, never overwritten by the next save.
    const std::string kept = source + ".refused";
    // Only the user's own file is moved aside; a suite file is left as it is. On POSIX systems the
    // rename replaces a file kept earlier under the same name. If it fails, the path stays empty
    // and no alert follows.
    if (std::rename(source.c_str(), kept.c_str()) == 0) itsRefusedPreferences = kept;
  }
  ApplyPreferences();
}

void XApp::AlertRefusedPreferences() {
  // The alert is separate from the reading, so the caller can choose when to show it. The flag is
  // set before the alert runs, so a call made meanwhile doesn't show it twice.
  if (itsRefusedPreferences.empty() || itsRefusedPreferencesAlerted) return;
  itsRefusedPreferencesAlerted = true;
  xCFStringHandler kept;
  kept.SetCFString(host::UnicodeString::FromUTF8(itsRefusedPreferences));
  RunApplicationAlert(kAlertPreferencesRefused, &kept, nullptr, nullptr, false, nullptr);
}

void XApp::ApplyPreferences() {
  // Copies the values into the application's own settings and then passes them to the other parts.
  // The settings object must exist, as it is used here without a check.
  const AppSettings& s = *gAppSettings;
  itsSettings.showNewDocWindow = s.ShowNewDocWindow;
  itsSettings.autoCheckForUpdate = s.AutoCheckForUpdate;
  itsSettings.rememberWindowsSize = s.RememberWindowsSize;
  itsSettings.rulerUnits = s.RulerUnits;
  itsSettings.units = s.Units;
  itsSettings.digits = s.Digits;
  itsSettings.openAfterExport = s.OpenAfterExport;
  itsSettings.openAfterExportPreview = s.OpenAfterExportPreview;
  itsSettings.includeInvisibleLayers = s.IncludeInvisibleLayers;
  SetRememberOpenDocuments(s.RememberOpenedDocs != 0);
  SetTabBarShown(s.TabBarToggleOn != 0);
  itsPathInspectorSettings.handleAMode = itsStoredPathSettings.InType;
  itsPathInspectorSettings.handleBMode = itsStoredPathSettings.OutType;
  itsPathInspectorSettings.optionFlag = itsStoredPathSettings.In2Type;
  // The inspector may not have been made yet, in which case the values just wait in
  // itsPathInspectorSettings.
  if (gPathDirector != nullptr) gPathDirector->SetPathSettings(itsPathInspectorSettings);
  HandSettingsToParts(s);
}

// What the other folders read of the preferences, each through its own
// setter: the canvas, the drawing loops, the export, the summaries, the
// windows, the setka tabs and the floating helper.
void XApp::HandSettingsToParts(const AppSettings& s) {
  CanvasSettings& canvas = GetCanvasSettings();
  canvas.progressiveDrawing = s.ProgressiveDrawing != 0;
  canvas.continuousRefresh = s.ContinuousRefresh != 0;
  canvas.gridOnTop = s.GridIsInFront != 0;
  canvas.widerSelectionOutlines = s.ThickRetinaSelectedPaths != 0;
  canvas.displayUnit = s.Units;
  canvas.offerCommand1070 = s.OfferCanvasCommand1070 != 0;
  // A missing colour leaves the target untouched and answers false. The two light colours
  // therefore keep their former value, while for the dark ones the answer is stored as the flag
  // that tells whether there is one.
  auto rgba = [](const xColorObj* colour, host::RGBA* out) {
    if (colour == nullptr) return false;
    double r = 0, g = 0, b = 0;
    colour->GetScreenRGB(&r, &g, &b, false);
    *out = host::RGBA{r, g, b, 1};
    return true;
  };
  rgba(s.GridColor, &canvas.guideColour);
  canvas.hasDarkGuideColour = rgba(s.GridDarkColor, &canvas.darkGuideColour);
  rgba(s.BackgroundColor, &canvas.lightBackground);
  canvas.hasDarkBackground = rgba(s.BackgroundDarkColor, &canvas.darkBackground);

  ElementDrawingServices drawing;
  // These two ask the settings at each call, so a change takes effect without another
  // installation. The values below are copied and need this method to run again.
  drawing.IsResumableCanvasDrawing = [] { return gAppSettings != nullptr && gAppSettings->ResumableCanvasDrawing != 0; };
  drawing.IsFlushedCanvasDrawing = [] { return gAppSettings != nullptr && gAppSettings->FlushedCanvasDrawing != 0; };
  InstallElementDrawingServices(drawing);

  OutputSettings output;
  output.splitPaths = s.ExportSplitPaths != 0;
  output.splitPathsLimit = s.ExportSplitPathsNum;
  output.replaceGradientsWithSpots = s.ReplaceGradientsWithSpots != 0;
  output.includeInvisiblePaths = s.IncludeInvisiblePaths;
  output.exportClippingStrokeMasksAsPath = s.ExportClippingStrokeMasksAsPath;
  SetDefaultOutputSettings(output);

  // The present info is fetched and changed rather than built anew, so the fields not named here
  // keep their values.
  ExportAppInfo info = GetExportAppInfo();
  info.unitSetting = s.RulerUnits;
  if (s.GridColor != nullptr) s.GridColor->GetScreenRGB(&info.gridRGB[0], &info.gridRGB[1], &info.gridRGB[2], false);
  info.exportAllSwatches = s.IncludeUnusedSwatches != 0;
  SetExportAppInfo(info);

  SetSummaryLengthUnit(s.Units);
  docwindow::SetRememberWindowsSize(s.RememberWindowsSize != 0);
  setka_changer::SetChangerDecimals(s.Digits);
  SetSetkaTabUnits(s.Units, s.StrokeUnits);
  XTabGeneral::SetLengthFormat(s.Units, s.Digits);
  if (gFloatingHelper != nullptr) gFloatingHelper->SetLengthFormat(s.Units, s.Digits);
  SetPathPaneFormat(s.Units, s.Digits);
}

void XApp::RefreshAuxiliary(int32_t flag) {
  // Other flag values leave the stored state as it is. This is the reverse of ApplyPreferences for
  // the path settings: what the inspector holds goes back into the fields that the preferences are
  // written from.
  if (flag != 0) return;
  GatherFloatingWindows();
  itsStoredPathSettings.InType = itsPathInspectorSettings.handleAMode;
  itsStoredPathSettings.OutType = itsPathInspectorSettings.handleBMode;
  itsStoredPathSettings.In2Type = itsPathInspectorSettings.optionFlag;
  // The colour mixer's colour (typed values committed) and options.
  if (gColorMixer != nullptr && itsMixerColor != nullptr) gColorMixer->GetColor(itsMixerColor);
  // The pane is checked apart from the mixer, because a mixer without one can still give its
  // colour but has no options to store.
  if (gColorMixer != nullptr && gColorMixer->GetPane() != nullptr && gAppStateSettings != nullptr) {
    const XColorMixerPane* pane = gColorMixer->GetPane();
    gAppStateSettings->ColorMixerNameFieldShown = pane->itsNameFieldShown;
    gAppStateSettings->ColorMixerSwatchAutoUpdate = pane->itsSwatchAutoUpdate;
    gAppStateSettings->ColorMixerNameFieldActive = pane->itsNameFieldActive;
  }
  // The gradient mixer's gradient and flags.
  if (gGradientMixer != nullptr && itsMixerGradient != nullptr) gGradientMixer->CopyGradientTo(itsMixerGradient);
  if (gGradientMixer != nullptr && gGradientMixer->GetPane() != nullptr && gAppStateSettings != nullptr) {
    const XGradientMixerPane* pane = gGradientMixer->GetPane();
    XAppStateSettings& s = *gAppStateSettings;
    s.GradientMixerColorsListExpanded = pane->itsDisclosure;
    s.GradientMixerColorsListShown = pane->itsStopList;
    s.GradientMixerNameFieldShown = pane->itsOptions;
    s.GradientMixerSwatchAutoUpdate = pane->itsLink;
    s.GradientMixerNameFieldActive = pane->itsNamed;
    s.GradientMixerUsePercentsForPageGradients = pane->itsPercent;
    s.GradientMixerDoPreviewInDocument = pane->itsGuides;
  }
}

void XApp::SaveSettings(int32_t, int32_t what) {
  const std::string folder = PreferencesFolder();
  const std::vector<std::string> keys = DefaultsKeys();
  // The last key is the one written, so an empty last name stops the save even if earlier keys are
  // usable.
  if (folder.empty() || keys.empty() || keys.back().empty()) return;
  ::mkdir(folder.c_str(), 0700);
  CFileSystemObject folderObject;
  folderObject.SetFromPOSIXPath(folder.c_str());
  xCFStringHandler name;
  name.SetCFString(host::UnicodeString::FromUTF8(keys.back()));
  XFileReplacer replacer;
  replacer.SetTarget(&folderObject, &name);
  XFileReader writer;
  // If the replacement can't be started, the method ends here and the page sizes and strokes
  // aren't written either.
  if (!replacer.BeginWrite(&writer, false, true)) return;
  bool written = true;
  try {
    PreferencesContent content;
    FillPreferencesContent(content);
    WritePreferencesText(&writer, content, what);
    // The flush lies inside the try block, so an exception from the last buffered bytes counts as
    // a failed write too.
    writer.FlushWrites();
  } catch (...) {
    written = false;
  }
  // The replacer is finished after a failure as well, and is told of it, which keeps a partial
  // text from taking the place of the old one. The page sizes and strokes are written separately
  // after that, whatever the result.
  replacer.FinishWrite(written, true, nullptr);
  WritePageSizesAndStrokes();
}
