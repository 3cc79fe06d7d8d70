#pragma once
// The application object of the program: the one object at the top of the
// chain of command, over the framework's application. It starts the program
// in its stages (the constructor, StartUp before the run loop,
// WillFinishLaunching and StartTimers at its first turn), runs the
// application commands and their menu state, opens documents and makes new
// ones, hides, shows and collapses the floating windows, answers the
// framework's look operations and its alerts' texts, and ends the program
// when its last document window closes.
//
// What other parts of the shell add later keeps its place here: the
// preferences and presets (their defaults stand in, ShellSettings), the
// swatch palettes and templates, the new-document and preferences dialogs,
// the colour and tool windows (their rows in the floating-window table answer
// none until their makers exist).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Application.h"
#include "framework/Desktop.h"
#include "framework/Director.h"
#include "framework/DocNavigation.h"
#include "framework/LaunchStatistics.h"
#include "docfile/Preferences.h"
#include "inspector/PathPane.h"

class CFileSystemObject;
class CPopupMenu;
struct AppSettings;
class StrokePresetsServices;
class XNoTitlePopupPane;
struct ColorsListOptions;
class XDocSetup;
class xColorObj;
class XEventTimer;
class XFolderInfo;
class CView;
class XOpenFileTypeItem;
class XPageSize;
class XStroke;
class XFileReader;
class XTemplatesSet;
class XButton;
class XCGNSImage;
struct XOpenedSwatchPlttsLstElmnt;
class xGradient_or_xColor;
class xGradientObj;
namespace docwindow {
struct DocWindowOptions;
}

// The desktop of the program. Re-staggering keeps each document's pair of
// windows together (a document window and its canvas's window of its own);
// when the program becomes active the floating helper builds its window
// again if it has none (before the front window is activated), and when it
// resigns active the helper takes its window down (the desktop also resigns
// around modal dialogs, so the tip never stays over one).
// The alert naming the file a refused preferences text was kept in.
inline constexpr int32_t kAlertPreferencesRefused = 739;

class XDoubleDesktop : public CDesktop {
  SPIRELLE_CLASS_INFO
 public:
  void AppActivated() override;
  void AppDeactivated() override;
  void StaggerWindows() override;
};

// The preferences the application reads, at the defaults of the settings
// record until the preferences are stored and read.
struct ShellSettings {
  int32_t showNewDocWindow = 1;     // "%ShowNewDocWindow:"
  int32_t autoCheckForUpdate = 1;   // "%AutoCheckForUpdate:"
  int32_t rememberWindowsSize = 1;  // "%RememberWindowsSize:"
  int32_t rulerUnits = 1;           // "%RulerUnits:"
  int32_t units = 1;                // "%Units:"
  int32_t digits = 4;               // "%Digits:"
  int32_t openAfterExport = 1;      // "%OpenAfterExport:"
  int32_t openAfterExportPreview = 1;  // "%OpenAfterExportPreview:"
  int32_t includeInvisibleLayers = 1;  // "%IncludeInvisibleLayers:"
};

// The floating windows in the order every operation visits them (and the
// rows of their placements).
enum FloatingRow : int32_t {
  kRowInspector = 0,
  kRowLiveWindow,
  kRowColorMixer,
  kRowGradientMixer,
  kRowPathWindow,
  kRowRefractionFont,
  kRowImageKorrector,
  kRowScreeningExpert,
  kRowLoupe,
};

// What the preferences dialog changed, as nine flags (1-based): 1 colours,
// 2 units, 3 page sizes, 4 strokes, 5 grid behind, 6 template folders and
// 9 editors are read by the windows.
enum SettingsChangeFlag : int32_t {
  kNoticeColours = 1,
  kNoticeUnits = 2,
  kNoticePageSizes = 3,
  kNoticeStrokes = 4,
  kNoticeGridBehind = 5,
  kNoticeTemplateFolders = 6,
  kNoticeEditors = 9,
};
struct SettingsChangeNotice {
  int32_t flags[9] = {};
  bool Has(int32_t flag) const { return flag >= 1 && flag <= 9 && flags[flag - 1] != 0; }
  void Set(int32_t flag) {
    if (flag >= 1 && flag <= 9) flags[flag - 1] = 1;
  }
};

class XCorrectionSpline;
class XApp : public CApplication, public XDocNavigation {
  SPIRELLE_CLASS_INFO
 public:
  // The framework's construction (desktop, clipboard, decorator and menu
  // bar through the overrides below), then the shell's records, the
  // application-state record and the document services.
  XApp();
  ~XApp() override;

  // ---- Start-up (the three stages the framework calls).
  // The floating helper, the splash screen (brought to the front by the
  // launch statistics' rule), the images tinted, the tool windows, the
  // statistics of this start-up, the menu-update tick, the stopped
  // templates-reload timer.
  void StartUp() override;
  // Arranges the floating windows, then StartTimers, then the framework's.
  void WillFinishLaunching() override;
  // The remembered documents reopened, the 0.5 s start-up timer and the
  // 1 s update-check timer, then the framework's splash timer.
  void StartTimers() override;
  // Called by StartTimers when the program lies on a read-only volume;
  // nothing, 0.
  virtual int32_t ReadOnlyVolumeHook();
  // Whether StartUp may bring the splash screen to the front (the rule
  // decides); off, it is made but stays behind (for window tests whose
  // captures it must not stand in).
  void SetSplashMayComeToFront(bool may) { itsSplashMayComeToFront = may; }
  // The launch statistics as StartUp read and updated them.
  const LaunchStatistics& GetLaunchStatistics() const { return itsLaunchStatistics; }

  // ---- Framework overrides that shape it for the program.
  void MakeDesktop() override;
  // The desktop clipboard and the application clipboard: one XClipboard,
  // gClipboard and the documents' application clipboard.
  void MakeClipboard() override;
  // The framework's menu bar from "Menus", then the application's
  // adjustments (the inspector's title, the palettes menu's update mode,
  // the element items' alternates and Option key).
  void MakeMenuBar() override;
  // The framework's tinting, then the application's images by colour set.
  void InitBackgroundKinds() override;
  void GetCursorHotSpot(int32_t cursorId, int32_t* x, int32_t* y) override;
  bool IsFrontmost() override { return true; }
  // Option-Tab (Alt+Tab) toggles the floating windows; every other key goes
  // to the framework.
  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  // Fewer than two unsaved documents: 1 (go on quitting). Otherwise the
  // review question: 1 review each, 0 cancel, 2 discard every change.
  int32_t ConfirmQuit(int32_t dirtyDocuments) override;

  // ---- Commands and menus (XAppCommands.cpp).
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void UpdateMenus() override;
  void HideFloatingWindows() override;
  void ShowFloatingWindows() override;
  // Collapses the visible collapsible windows.
  void UpdateInspectors() override;
  virtual void ToggleFloatingWindows();
  // True as soon as one floating window is temporarily hidden.
  virtual bool AnyFloatingWindowHidden();
  // The preferences dialog on the tab (its dialog comes with the preferences
  // issue: until then nothing opens).
  void OpenPreferences(int32_t tab) override;

  // ---- Documents (XAppDocuments.cpp).
  // 0 not opened (a missing file, a file its reader refused, or alert 735
  // after a failure); 2 opened or brought forward (1 while the framework's
  // shared window value is set).
  int32_t OpenFile(CFileSystemObject* file, int32_t mode, void* nativeDocument) override;
  // The window of the first open document whose file has the same POSIX
  // path; none for no file or a missing one.
  CWindow* FindDirectorForFile(CFileSystemObject* file) override;
  // A new untitled document: the new-document dialog, no tab host.
  void DoNew(int32_t flag) override;
  // The new-document dialog: an open one is brought forward with the new
  // tab host (its fields kept); otherwise one is made from the default
  // set-up, a fresh untitled name and the last used template, and shown.
  virtual void ShowNewDocumentDialog(CWindow* tabHost);
  // Off, New makes a blank document from the default set-up without the
  // dialog (for tests that begin with one); on by default.
  void SetNewDocumentDialogOn(bool on) { itsNewDocumentDialogOn = on; }
  // A new document from the set-up (copied as the next default), named by
  // the name (a fresh untitled name when empty), with the palette of the
  // choice (3 and up: palette file choice - 2) or from the template file. A
  // failure after the dialog has gone is reported as alert 735.
  virtual void NewDocumentFromSetup(const XDocSetup* setup, const xCFStringHandler* name, int32_t paletteChoice,
                                    const XFolderInfo* templateFile, const CPtrArray<xGradient_or_xColor>* swatches,
                                    CWindow* tabHost);
  // Request 2 opens a chosen document (and lists it among the recent files
  // when it opened); request 6 opens a swatch palette. Always false.
  bool OpenChosenFile(CFileSystemObject* file, int32_t requestId) override;
  // A document's window is going away: no new-document dialog keeps it as
  // its tab host, and once the deletion is over, when no document is left,
  // the program ends (its menu bar lives in the document windows, so nothing
  // could reach it otherwise).
  virtual void ForgetDocumentWindow(CWindow* window);
  // 0.5 s after StartTimers: with no document and "%ShowNewDocWindow:" on,
  // DoNew. Waits while a modal dialog is up.
  virtual void OnStartupTimer();
  // 1 s after StartTimers: with "%AutoCheckForUpdate:" on, an address and no
  // download running, one request without identification (command 272).
  virtual void CheckForUpdatesAutomatically();
  // The options new document windows are built with, from the settings.
  docwindow::DocWindowOptions GetDocWindowOptions() const;

  // ---- Swatch palettes, templates and their folders (XAppPalettes.cpp).
  // The user's folders lie in the data folder ($XDG_DATA_HOME/spirelle), the
  // bundled palette and templates in the installed resources folder.
  // Completes the known palettes from the user's palette folder (only files
  // the palette import reads) and the bundled palette.
  virtual void LoadSwatchPaletteFolders();
  // The palette files in use (known, existing, active) and menu 5380.
  virtual void ScanSwatchPalettes();
  // The pop-up's first item, then a separator and one item (3010) per
  // palette file; selects the default palette's item; answers it.
  virtual int32_t FillSwatchPalettesPopup(XNoTitlePopupPane* popup);
  // The "%SwatchPalettes_OpenedBegin" block of the palettes to reopen: 0 at
  // its end, 1 at "%%EOF" or the end of the data (or a record's failure).
  virtual void WriteOpenedSwatchPalettes(XFileReader* writer);
  virtual int32_t ReadOpenedSwatchPalettes(XFileReader* reader, bool positioned);
  // Opens or brings forward the palette's window. Without show an open
  // window stays as it is and a new one is made hidden; a failure is
  // alerted only with show.
  virtual void OpenSwatchPalette(CFileSystemObject* file, int32_t show, CWindowPlacement* placement,
                                 const ColorsListOptions* listOptions);
  // Closes the palette's window without keeping its reopen record.
  virtual void CloseSwatchPalette(const CFileSystemObject* file);
  // The palette window of the file, or none.
  virtual CDirector* FindSwatchPaletteDirector(const CFileSystemObject* file);
  // The two calls of the start for each palette to reopen: made hidden with
  // its list options while starting up, then placed and shown.
  void MakeReopenedPalettes();
  void ShowReopenedPalettes();
  // Completes the template folders: both roots and the folders directly
  // inside them.
  virtual void UpdateTemplateFolders();
  // The template sets of the active template folders, in their order.
  virtual void LoadTemplatesSets();
  // The templates read again (the reload timer).
  virtual void ReloadTemplates();
  // Whether the file lies in the bundled or the user's templates folder.
  virtual bool IsInTemplatesFolder(const CFileSystemObject* file);
  // Notes the template folder a file lies in (a root or a folder directly
  // inside one) and arms the reload timer.
  virtual void AddTemplateFolderOf(const CFileSystemObject* file);
  // ---- External editors (XAppEditors.cpp).
  // The picture of the two editors' icons (20 points; both at 14, the
  // raster editor's lower right, the vector editor's upper left) onto the
  // button. Mode 0 keeps it (built when the kept one is empty; the vector
  // editor counts), mode 1 builds it for the raster editor alone without
  // keeping it. Missing editors give way to the desktop's default
  // applications of their files (never this program).
  virtual void MakeExternalEditorsIcon(XButton* button, int32_t mode);
  // The kept pictures dropped (the editors changed).
  void ReleaseEditorsIcons();
  // An exported file opened with the vector editor (preview: the raster
  // editor), else with the desktop's default application for it.
  void OpenInExternalEditor(CFileSystemObject* file, bool preview);
  XFolderInfo* GetVectorEditor() const { return itsVectorEditor; }
  XFolderInfo* GetRasterEditor() const { return itsRasterEditor; }
  const XCGNSImage* GetEditorsIcon() const { return itsEditorsIcon; }

  // ---- The windows as a whole (XAppWindows.cpp).
  // After the preferences were applied: the template sets (6), the editors'
  // kept picture (9) and the mixer's model icons (1), then every director
  // of both lists takes what concerns it (nothing when none of 1 to 6 and 9
  // is set), then the palettes menu is rebuilt.
  virtual void DistributeSettingsChanges(const SettingsChangeNotice& notice);
  void ApplySettingsChangeToDirector(CDirector* director, const SettingsChangeNotice& notice);
  // Places the floating windows from their saved placements (reset: the
  // placements back to their defaults first); a window never placed gets
  // its first place (the live value window and the inspector at the left
  // bottom, the colour mixer at the right top, the tool windows inside the
  // mixer's) and keeps its shown state.
  virtual void ArrangeFloatingWindows(int32_t reset);
  // The framework's answer, else the file's own type, else the native type
  // for a name with a native extension.
  int32_t GetFileTypeCode(const CFileSystemObject* file) override;
  // The top document window, de-miniaturised and selected; false while the
  // framework is busy or without one.
  bool ShowFrontDocument() override;
  // The top (dirty first: a dirty) document, then preferences dialog, then
  // new-document dialog; else the framework's.
  CDirector* GetActiveDirector(bool dirtyFirst, bool unused = false) override;
  // The view's backing scale factor; 1 without a view (XAppPalettes.cpp).
  virtual double GetViewBackingScale(CView* view);

  XFolderInfo* GetUserPalettesFolder() const { return itsUserPalettesFolder; }
  XFolderInfo* GetBundleTemplatesFolder() const { return itsBundleTemplatesFolder; }
  XFolderInfo* GetUserTemplatesFolder() const { return itsUserTemplatesFolder; }
  CPtrArray<XFolderInfo>* GetKnownSwatchPalettes() const { return itsKnownSwatchPalettes; }
  CPtrArray<XOpenedSwatchPlttsLstElmnt>* GetOpenedSwatchPalettes() const { return itsOpenedSwatchPalettes; }
  CPtrArray<XFolderInfo>* GetTemplateFolders() const { return itsTemplateFolders; }
  CPtrArray<XTemplatesSet>* GetTemplatesSets() const { return itsTemplatesSets; }
  XEventTimer* GetTemplatesReloadTimer() const { return itsTemplatesReloadTimer; }
  // The data folder of the program ($XDG_DATA_HOME/spirelle); empty
  // without a home folder.
  std::string DataFolder() const;

  // ---- Look operations (XAppLook.cpp).
  bool UsesCustomLook() override { return false; }
  int32_t GetLookVariant() override { return 4; }
  void ApplyGradientPaneLook(CPane* pane) override;
  void ApplyGradientPaneLookAlt(CPane* pane) override;
  double AppearanceShade01() override;
  double AppearanceShade02() override;
  double AppearanceShade25() override;
  double AppearanceShade26() override;
  double AppearanceShade27() override;
  double AppearanceShade28() override;
  double AppearanceShade34() override;
  double AppearanceShade37() override;
  double AppearanceShade38() override;
  double AppearanceShade43(CPane* pane = nullptr) override;
  double AppearanceShade44(CPane* pane = nullptr) override;
  double AppearanceShade45(CPane* pane = nullptr) override;

  // The texts of the program's alerts (ProgramAlerts.cpp): the alert list
  // 1103 by a table of alert numbers; "^1" in them is the first value, the
  // file's name. Any other number goes to the framework.
  void GetErrorMessageStrings(int16_t* kind, xCFStringHandler* message, xCFStringHandler* informative,
                              int32_t alertId, const xCFStringHandler* value1, const xCFStringHandler* value2,
                              const xCFStringHandler* value3) override;

  // ---- Preferences (XAppPreferences.cpp).
  // Reads the preferences text from the newest key that holds one; a text
  // refused by its header check is kept beside as "<key>.refused".
  virtual void ReadPreferences();
  // Writes the preferences under the last key (what 3 adds the documents to
  // reopen), through a file replacer.
  void SaveSettings(int32_t settingsKind, int32_t what) override;
  // Flag 0: the floating windows' state into the records before a save:
  // the placement of each window that exists and is not hidden for the
  // moment (the inspector's with its collapsed state), the inspector's
  // setka-list option, the path window's settings, and the framework's
  // tab-bar switch. Any other flag: nothing.
  void RefreshAuxiliary(int32_t flag) override;
  // $XDG_CONFIG_HOME/spirelle (empty without a home folder).
  std::string PreferencesFolder() const;
  // The key names (list 2901, oldest first), or the ones given.
  std::vector<std::string> DefaultsKeys() const;
  // The read-only suite folders searched after the user's own: each suite
  // name (list 2910, or the ones given) in each folder of $XDG_CONFIG_DIRS
  // (/etc/xdg without it), in that order.
  std::vector<std::string> DefaultsSuiteFolders() const;
  void SetDefaultsSuites(std::vector<std::string> suites) {
    itsDefaultsSuites = std::move(suites);
    itsDefaultsSuitesSet = true;
  }
  void SetDefaultsKeys(std::vector<std::string> keys) {
    itsDefaultsKeys = std::move(keys);
    itsDefaultsKeysSet = true;
  }
  // The one alert naming where a refused text was kept (after the start-up,
  // once a run).
  void AlertRefusedPreferences();
  // Where the last refused text was kept; empty when none was refused.
  const std::string& GetRefusedPreferences() const { return itsRefusedPreferences; }
  // ---- Page-size and stroke presets (XAppPresets.cpp).
  // The two preset files of the settings folder: read when their header is
  // accepted (a refused or missing file changes nothing), written through a
  // file replacer.
  void ReadPageSizesAndStrokes();
  void WritePageSizesAndStrokes();
  // The settings folder: written under the configuration folder; read from
  // it, else from the installed data folder.
  std::string SettingsFolder() const;
  std::string InstalledSettingsFolder() const;
  // The strokes menu (null: the shared menu 213, made on first use): one
  // item 12027 per named stroke; complete adds a separator and 12028.
  // Answers the number of stroke items.
  int32_t BuildStrokesMenu(CPopupMenu* menu, bool complete);
  CPopupMenu* GetSharedStrokesMenu();
  // The page-size pop-up: one item 3008 per named preset, a separator, the
  // free size 3009. Each item keeps the index of its preset, so an unnamed
  // preset never shifts the choice.
  void FillPageSizesPopup(XNoTitlePopupPane* popup);
  // Selects the item of the last named preset the set-up does not differ
  // from, else the free size; answers the item (1-based).
  int32_t SyncPageSizesPopup(XNoTitlePopupPane* popup, const XDocSetup* setup);
  // The 0-based index into the page sizes of a pop-up item (1-based); -1 for
  // the free size, a separator or an item beyond the list.
  int32_t PageSizeOfItem(int32_t item) const;
  // The named presets as the set-up pane offers them, in list order.
  void HandPresetsToPanes();
  void ForgetPresetServices();
  CPtrArray<XPageSize>* GetPageSizes() const { return itsPageSizes; }
  CPtrArray<XStroke>* GetStrokes() const { return itsStrokes; }
  const PathEditorSettings& GetPathInspectorSettings() const { return itsPathInspectorSettings; }

  // ---- Fields the shell's parts read and write.
  // The file types the Open chooser offers: the native type code, the native
  // extension (2006/14) and the second one (2006/16) when there is one.
  CPtrArray<XOpenFileTypeItem>* GetDocumentFileTypes() const { return itsDocumentFileTypes; }
  ShellSettings& GetSettings() { return itsSettings; }
  XDocSetup* GetDocSetup() const { return itsDocSetup; }
  // The colour the mixer showed last, kept in the preferences.
  xColorObj* GetMixerColor() const { return itsMixerColor; }
  XFolderInfo* GetDefaultPalette() const { return itsDefaultPalette; }
  XFolderInfo* GetLastUsedTemplate() const { return itsLastUsedTemplate; }
  // The palette files in use: the items of menu 5380 and the palette
  // choices of new documents.
  CPtrArray<XFolderInfo>* GetSwatchPaletteFiles() const { return itsSwatchPaletteFiles; }
  XEventTimer* GetStartupTimer() const { return itsStartupTimer; }
  XEventTimer* GetUpdateCheckTimer() const { return itsUpdateCheckTimer; }
  XEventTimer* GetMenuUpdateTimer() const { return itsMenuUpdateTimer; }

  // The placements of the floating windows, in the table's order (inspector,
  // live values, colour mixer, gradient mixer, path, refraction font, image
  // corrector, screening expert, loupe).
  static constexpr int32_t kFloatingWindowCount = 9;
  CWindowPlacement* GetFloatingPlacement(int32_t row) {
    return row >= 0 && row < kFloatingWindowCount ? &itsPlacements[row] : nullptr;
  }

 private:
  // The inspector's way to the application's collapse (UpdateInspectors).
  static void CollapseFloatingWindowsOfTheApplication();
  static void LastWindowTick(void* app, int32_t tag, XEventTimer* timer);
  static void StartupTick(void* app, int32_t tag, XEventTimer* timer);
  static void UpdateCheckTick(void* app, int32_t tag, XEventTimer* timer);
  static void TemplatesReloadTick(void* app, int32_t tag, XEventTimer* timer);
  // A timer of the framework's list (deleted with it).
  XEventTimer* MakeTimer(void (*callback)(void*, int32_t, XEventTimer*), bool skipWhileBusy);
  void ShowStatus(int32_t listId, int32_t index);
  // The folder records, lists and editors of the constructor, and their end.
  void MakeFolderRecords();
  void DeleteFolderRecords();
  // The documents' ways to the editors (their button's picture, the dark
  // appearance, the opening of an exported file).
  void InstallEditorServices();
  bool BundleOnReadOnlyVolume() const;
  // The swatch-palette item (300001 and up) of the command.
  bool DoSwatchPaletteCommand(CommandNumber command);
  bool DoWindowMenuCommand(CommandNumber command);
  void UpdateHelpMenuItems(bool free);

  // The placement of the row's window into its field, unless the window
  // does not exist or is hidden for the moment; answers the window then.
  CDirector* KeepFloatingPlacement(int32_t row);
  // Steps of RefreshAuxiliary (XAppCommands.cpp).
  void GatherFloatingWindows();
  void FillPreferencesContent(PreferencesContent& content);
  // The settings record's values into the shell's settings and switches.
  void ApplyPreferences();
  void HandSettingsToParts(const AppSettings& settings);

  ShellSettings itsSettings;
  CPtrArray<XPageSize>* itsPageSizes = nullptr;
  CPtrArray<XStroke>* itsStrokes = nullptr;
  CPopupMenu* itsStrokesPopupMenu = nullptr;
  StrokePresetsServices* itsStrokeServices = nullptr;
  std::vector<int32_t> itsPageSizeItems;  // item - 1 -> preset index (-1: none)
  PathInspectorSettings itsStoredPathSettings;
  ScreeningExpertSettings itsStoredScreeningSettings;
  CWindowPlacement itsPathAttributesPlacement;
  std::vector<std::string> itsDefaultsKeys;
  bool itsDefaultsKeysSet = false;
  std::vector<std::string> itsDefaultsSuites;
  bool itsDefaultsSuitesSet = false;
  std::string itsRefusedPreferences;
  bool itsRefusedPreferencesAlerted = false;
  XDocSetup* itsDocSetup = nullptr;
  xColorObj* itsMixerColor = nullptr;
  // The gradient mixer's gradient, read with the preferences and shown in
  // the mixer at start-up, read back before a save.
  xGradientObj* itsMixerGradient = nullptr;
  XFolderInfo* itsDefaultPalette = nullptr;
  XFolderInfo* itsLastUsedTemplate = nullptr;
  bool itsNewDocumentDialogOn = true;
  CPtrArray<XFolderInfo>* itsSwatchPaletteFiles = nullptr;
  XFolderInfo* itsUserPalettesFolder = nullptr;
  XFolderInfo* itsBundleTemplatesFolder = nullptr;
  XFolderInfo* itsUserTemplatesFolder = nullptr;
  XFolderInfo* itsVectorEditor = nullptr;
  XFolderInfo* itsRasterEditor = nullptr;
  CPtrArray<XFolderInfo>* itsKnownSwatchPalettes = nullptr;
  CPtrArray<XOpenedSwatchPlttsLstElmnt>* itsOpenedSwatchPalettes = nullptr;
  CPtrArray<XFolderInfo>* itsTemplateFolders = nullptr;
  CPtrArray<XTemplatesSet>* itsTemplatesSets = nullptr;
  XCGNSImage* itsEditorsIcon = nullptr;
  XCGNSImage* itsEditorsIconGrey = nullptr;
  CFileSystemObject* itsLastChosenFolder = nullptr;
  CWindowPlacement itsPlacements[kFloatingWindowCount];
  PathEditorSettings itsPathInspectorSettings;
  // The tone curve the curve editors' Copy puts aside (made by the first
  // Copy), shared by the image corrector and the screening expert.
  std::unique_ptr<XCorrectionSpline> itsCopiedToneCurve;
  CPtrArray<XOpenFileTypeItem>* itsDocumentFileTypes = nullptr;

  XEventTimer* itsStartupTimer = nullptr;
  XEventTimer* itsUpdateCheckTimer = nullptr;
  XEventTimer* itsMenuUpdateTimer = nullptr;
  XEventTimer* itsTemplatesReloadTimer = nullptr;
  // Armed by ForgetDocumentWindow; fires at the next turn of the loop.
  XEventTimer* itsLastWindowTimer = nullptr;

  LaunchStatistics itsLaunchStatistics;
  bool itsSplashMayComeToFront = true;
};
