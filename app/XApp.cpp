// The application object: construction, the three start-up stages, the
// desktop and clipboard it makes, the menu bar's adjustments, keys, the quit
// question, cursor hot spots, and the end of the program with its last
// document window.
#include "app/AppPalettes.h"
#include "app/XApp.h"

#include "document/AppSettings.h"
#include "document/Presets.h"

#include <cmath>

#include "app/AppCommands.h"
#include "app/TintTable.h"
#include "canvas/GraphicsWindowDirector.h"
#include "docwindow/DocWindowBuilder.h"
#include "document/AppStateSettings.h"
#include "document/Clipboard.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "foundation/FileSystemObject.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Bartender.h"
#include "framework/Decorator.h"
#include "framework/Document.h"
#include "framework/EventModifiers.h"
#include "framework/EventTimer.h"
#include "framework/FolderInfo.h"
#include "framework/ImageWrappers.h"
#include "framework/OpenFileType.h"
#include "framework/Window.h"
#include "host/App.h"
#include "images/CorrectionSpline.h"
#include "inspector/ElemDialoging.h"
#include "inspector/InspectorShell.h"
#include "tools/CopiedToneCurve.h"
#include "tools/ImageKorrector.h"
#include "tools/RefractionFontDirector.h"
#include "tools/ScreeningExpertDirector.h"
#include "widgets/AboutBox.h"
#include "widgets/Appearance.h"
#include "colourui/ColorMixerDirector.h"
#include "colourui/ColorMixerLinks.h"
#include "colourui/GradientMixerDirector.h"
#include "widgets/FloatingHelper.h"

SPIRELLE_REGISTER_CLASS(XApp, CApplication, XDocNavigation)
SPIRELLE_REGISTER_CLASS(XDoubleDesktop, CDesktop)

namespace {

// How soon the last window's check comes again while a modal alert is up.
constexpr double kLastWindowRecheckSeconds = 0.2;
// The one-shot timers of the start, and the menu-update tick.
constexpr double kStartupTimerSeconds = 0.5;
constexpr double kUpdateCheckTimerSeconds = 1.0;
constexpr double kMenuUpdateSeconds = 0.5;
// Timers stopped while the program is inactive (the framework's kind).
constexpr int32_t kTimerStoppedWhenInactive = 1;
constexpr int32_t kTimerKeepsRunning = 0;
// The native document's type code and the list of its type names.
constexpr uint32_t kNativeTypeCode = 0x53504631;  // 'SPF1'
// The splash's status texts.
constexpr int32_t kStatusStarting = 11, kStatusImages = 13, kStatusPalettes = 19;
constexpr int32_t kStatusLaunching = 12, kStatusWindows = 14;
constexpr int32_t kStatusTemplates = 10;  // of list 2006
// The inspector's item title and the swatch palettes menu's update mode.
constexpr int32_t kInspectorItemTitle = 13;
constexpr int32_t kEveryItemEnabledAtUpdate = 0;
// The placement every floating window starts from (no stored position).
constexpr int32_t kNoStoredPosition = 400;
// Stagger and placement codes of the desktop's re-staggering.
constexpr int32_t kStaggerPairH = 4, kStaggerPairV = 1;
constexpr int32_t kStaggerAloneH = 3, kStaggerAloneV = 3;
constexpr int32_t kBesideTopsAligned = 0;

// Sixtieths of a second of the monotonic clock.
int64_t Ticks() { return int64_t(std::floor(host::MonotonicSeconds() * 60)); }

XApp* TheApp() { return dynamic_cast<XApp*>(gApplication); }

}  // namespace

// ---------------------------------------------------------------------------
// The desktop

void XDoubleDesktop::AppActivated() {
  // The helper's window is built before the front window is activated, so
  // that window ends up the active one.
  if (!IsAppActive() && gFloatingHelper != nullptr && gFloatingHelper->GetWindow() == nullptr)
    gFloatingHelper->BuildHelpWindow();
  CDesktop::AppActivated();
}

void XDoubleDesktop::AppDeactivated() {
  if (IsAppActive() && gFloatingHelper != nullptr) gFloatingHelper->TearDown();
  CDesktop::AppDeactivated();
}

void XDoubleDesktop::StaggerWindows() {
  const int32_t n = CountWindows(true, true, kWindowsDocument);
  if (n <= 0 || gDecorator == nullptr) return;
  gDecorator->ResetStagger();
  for (int32_t i = n; i >= 1; --i) {
    CWindow* window = GetWindowAt(i, true, true, kWindowsDocument);
    if (window == nullptr) continue;
    CDirector* director = window->GetDirector();
    // A canvas's own window moves with its document window.
    if (dynamic_cast<XGrWindDirector*>(director) != nullptr) continue;
    auto* document = dynamic_cast<XDoc*>(director);
    CWindow* canvasWindow = document != nullptr ? document->itsPanes.canvasWindow : nullptr;
    if (canvasWindow != nullptr && document->GetWindow() == window) {
      gDecorator->StaggerWindow(window, kStaggerPairH, kStaggerPairV);
      gDecorator->PlaceRelativeTo(canvasWindow, window, kBesideTopsAligned, true);
    } else {
      gDecorator->StaggerWindow(window, kStaggerAloneH, kStaggerAloneV);
    }
  }
}

// ---------------------------------------------------------------------------
// Construction

XApp::XApp() {
  // The application-state record exists before anything reads it.
  if (gAppStateSettings == nullptr) gAppStateSettings = new XAppStateSettings();
  // (The desktop has no automatic window tabbing to switch off.)
  FinishStartUp();
  SetDefaultDecimals(4);
  // The settings texts' keys, suites and product words, the page-size and
  // stroke presets, the mixers' paint and the editors and folders of the
  // preferences come with the preferences; so does reading and writing
  // them back at once (until then every setting has its default). The
  // mixer's colour starts as the default colour.
  itsDocSetup = new XDocSetup();
  itsMixerColor = new xColorObj();
  itsMixerGradient = new xGradientObj();
  itsDefaultPalette = new XFolderInfo(kFolderInfoFile, 0);
  itsLastUsedTemplate = new XFolderInfo(kFolderInfoFile, 0);
  itsSwatchPaletteFiles = new CPtrArray<XFolderInfo>(10, true);
  // The palette and template folders, the editors and the lists the
  // preferences fill.
  MakeFolderRecords();
  for (CWindowPlacement& placement : itsPlacements) {
    placement.top = kNoStoredPosition;
    placement.left = kNoStoredPosition;
  }
  if (gAppSettings == nullptr) {
    gAppSettings = new AppSettings();
    InitAppSettings(gAppSettings);
  }
  MakeDefaultPresets(&itsPageSizes, &itsStrokes);
  itsDocumentFileTypes = new CPtrArray<XOpenFileTypeItem>(10, true);
  itsDocumentFileTypes->Append(new XOpenFileTypeItem(kNativeTypeCode));
  itsDocumentFileTypes->Append(new XOpenFileTypeItem(kStrListAppNames, 14));
  auto* second = new XOpenFileTypeItem(kStrListAppNames, 16);
  if (second->IsEmpty())
    delete second;
  else
    itsDocumentFileTypes->Append(second);
  // "%RememberOpenedDocs:" (off by default) is the reopening's switch.
  SetRememberOpenDocuments(false);

  // The preferences read, then the preset files, then everything written
  // back at once in the current form.
  ReadPreferences();
  ReadPageSizesAndStrokes();
  HandPresetsToPanes();
  SaveSettings(1, 0);

  itsLastWindowTimer = new XEventTimer(false);
  itsLastWindowTimer->SetCallback(this, &XApp::LastWindowTick, 0);
  itsLastWindowTimer->Install(kTimerKeepsRunning, -1, -1);

  // What documents ask of the shell: the settings' answers, and the
  // window going away.
  DocumentShellServices shell;
  shell.ForgetDocumentWindow = [](CWindow* window) {
    if (XApp* app = TheApp()) app->ForgetDocumentWindow(window);
  };
  shell.NewDocumentBeside = [](CWindow* tabHost) {
    if (XApp* app = TheApp()) app->ShowNewDocumentDialog(tabHost);
  };
  shell.OpenAfterExport = [](bool preview) {
    XApp* app = TheApp();
    if (app == nullptr) return true;
    return (preview ? app->GetSettings().openAfterExportPreview : app->GetSettings().openAfterExport) != 0;
  };
  shell.IsLiveRecalcDisplayOn = [] { return gAppSettings != nullptr && gAppSettings->LiveRecalcDisplay != 0; };
  shell.GetDemoRecalcSpeed = [] {
    return gAppSettings != nullptr ? static_cast<double>(gAppSettings->DemoRecalcSpeed) : 10.0;
  };
  shell.IncludeInvisibleLayers = [] {
    XApp* app = TheApp();
    return app == nullptr || app->GetSettings().includeInvisibleLayers != 0;
  };
  // Save As template opens in the user's templates folder; a template
  // saved updates the template records.
  shell.LocateUserTemplatesFolder = [](CFileSystemObject* folder) {
    XApp* app = TheApp();
    XFolderInfo* templates = app != nullptr ? app->GetUserTemplatesFolder() : nullptr;
    if (templates == nullptr || folder == nullptr || templates->LocateOrCreate() != 0) return false;
    folder->CopyFrom(templates);
    return true;
  };
  shell.SavedFileAdopted = [](const CFileSystemObject* file) {
    XApp* app = TheApp();
    if (app != nullptr && app->IsInTemplatesFolder(file)) app->AddTemplateFolderOf(file);
  };
  InstallDocumentShellServices(shell);
  InstallEditorServices();
}

XApp::~XApp() {
  ForgetAppPaletteShell(this);
  tone_curve::SetCopiedCurveSlot(nullptr);
  ResetDocumentShellServices();
  ForgetPresetServices();
  delete itsLastWindowTimer;
  itsLastWindowTimer = nullptr;
  itsDocumentFileTypes->DeleteAll();
  delete itsDocumentFileTypes;
  itsSwatchPaletteFiles->DeleteAll();
  delete itsSwatchPaletteFiles;
  DeleteFolderRecords();
  delete itsEditorsIcon;
  delete itsEditorsIconGrey;
  delete itsDefaultPalette;
  delete itsLastUsedTemplate;
  delete itsLastChosenFolder;
  delete itsDocSetup;
  delete itsMixerColor;
  delete itsMixerGradient;
  itsPageSizes->DeleteAll();
  delete itsPageSizes;
  itsStrokes->DeleteAll();
  delete itsStrokes;
  inspector::SetFloatingWindowsCollapser(nullptr);
  inspector::DeleteInspectorWindows();
  RemoveColorMixerLinks();
  delete gGradientMixer;
  delete gColorMixer;
  delete gFloatingHelper;
  delete GetApplicationClipboard();
  SetApplicationClipboard(nullptr);
  delete gAppStateSettings;
  gAppStateSettings = nullptr;
}

void XApp::MakeDesktop() {
  if (gDesktop == nullptr) gDesktop = new XDoubleDesktop;
  CApplication::MakeDesktop();
}

// The application clipboard is the framework's clipboard: one object over
// the desktop's clipboard, reached as gClipboard and as the documents'
// application clipboard.
void XApp::MakeClipboard() {
  if (gClipboard != nullptr) return;
  auto* clipboard = new XClipboard();
  gClipboard = clipboard;
  SetApplicationClipboard(clipboard);
}

void XApp::MakeMenuBar() {
  CApplication::MakeMenuBar();
  CBartender* bar = gBartender;
  if (bar == nullptr) return;
  bar->SetCommandTitleFromResource(kCmdShowInspector, kStrListAppNames, kInspectorItemTitle);
  bar->SetMenuOptionA(int16_t(kCmdSwatchPalettesMenu), kEveryItemEnabledAtUpdate);
  bar->SetMenuOptionB(int16_t(kCmdSwatchPalettesMenu), false);
  bar->SetCommandAlternate(kCmdDuplicateElement, kCmdDuplicateElementAlone);
  bar->SetCommandModifiers(kCmdReleaseElement, kModifierFlagOption);
  bar->SetCommandAlternate(kCmdDeleteElement, kCmdReleaseElement);
}

void XApp::InitBackgroundKinds() {
  CApplication::InitBackgroundKinds();
  // A, B, C and D: the theme colours 521 and 524 in the light appearance,
  // and 521 with its dark variants twice.
  xImageStateSet sets[kTintSetCount];
  MakeThemeNSColorSet(&sets[kTintSetA], 521, false);
  MakeThemeNSColorSet(&sets[kTintSetB], 524, false);
  MakeThemeNSColorSet(&sets[kTintSetC], 521, true);
  MakeThemeNSColorSet(&sets[kTintSetD], 521, true);
  for (int32_t set = 0; set < kTintSetCount; ++set)
    for (int32_t id : ImagesTintedWith(TintSet(set))) TintApplicationImage(id, &sets[set]);
}

void XApp::GetCursorHotSpot(int32_t cursorId, int32_t* x, int32_t* y) {
  int32_t h = 8, v = 8;
  if (cursorId >= 600 && cursorId <= 602) {
    h = 7, v = 7;
  } else if (cursorId == 800) {
    h = 8, v = 2;
  } else if (cursorId >= 801 && cursorId <= 804) {
    h = 7, v = 2;
  } else if (cursorId == 810 || cursorId == 811) {
    h = 8, v = 4;
  }
  if (x != nullptr) *x = h;
  if (y != nullptr) *y = v;
}

void XApp::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  if (key != nullptr && modifiers != nullptr && key->firstCharacter == kCharTab && modifiers->option != 0) {
    ToggleFloatingWindows();
    return;
  }
  CApplication::DoKeyDown(key, modifiers);
}

int32_t XApp::ConfirmQuit(int32_t dirtyDocuments) {
  if (dirtyDocuments < 2) return 1;
  // Review (1) goes on quitting and asks for each document, cancel (0)
  // stops, discard (2) closes them all unsaved.
  return RunReviewChangesAlert(this, dirtyDocuments, 0);
}

// ---------------------------------------------------------------------------
// Start-up

XEventTimer* XApp::MakeTimer(void (*callback)(void*, int32_t, XEventTimer*), bool skipWhileBusy) {
  auto* timer = new XEventTimer(skipWhileBusy);
  timer->SetCallback(this, callback, 0);
  if (CPtrArray<XEventTimer>* timers = GetEventTimers()) timers->Append(timer);
  return timer;
}

void XApp::ShowStatus(int32_t listId, int32_t index) {
  if (auto* splash = dynamic_cast<XSplashScreen*>(GetSplashScreen())) splash->ShowMessage(listId, index);
}

bool XApp::BundleOnReadOnlyVolume() const {
  const CFileSystemObject* bundle = GetBundleFileObject();
  return bundle != nullptr && !bundle->IsEmpty() && bundle->IsVolumeReadOnly();
}

void XApp::StartUp() {
  // 1. Colour management from the preferences' choices (their defaults:
  // the generic profiles and intent 3).
  InitColorManagement();
  // The settings' colours reach the canvas in screen terms only now that the
  // colour spaces exist.
  if (gAppSettings != nullptr) HandSettingsToParts(*gAppSettings);
  // 2. The floating helper first: every pane with a help text reaches it
  // through the services it installs.
  if (gFloatingHelper == nullptr) {
    auto* helper = new XFloatingHelper();
    InstallFloatingHelperWindow(helper);
    helper->SetLengthFormat(itsSettings.units, itsSettings.digits);
  }
  // 3. The splash screen comes to the front at the first launch, after slow
  // start-ups and from a read-only volume; the start-up is timed from here.
  itsLaunchStatistics = LoadLaunchStatistics();
  const bool front = itsSplashMayComeToFront && SplashComesToFront(itsLaunchStatistics, BundleOnReadOnlyVolume());
  const int64_t started = Ticks();
  // 4. A splash that cannot be built leaves none (the status texts then
  // show nowhere).
  if (GetSplashScreen() == nullptr) {
    try {
      SetSplashScreen(new XSplashScreen(front));
    } catch (...) {
    }
  }
  ShowStatus(kStrListSplash, kStatusStarting);
  // 5. The images tinted for their states.
  InitBackgroundKinds();
  ShowStatus(kStrListSplash, kStatusImages);
  // 6. The tool windows. The element inspector follows the selection from
  // the start; its window and the live value window stay hidden until asked
  // for, as does the path point editor's window. An option-click on the
  // inspector's shown tab collapses every collapsible floating window. The
  // refraction-font window, the image corrector and the screening expert
  // join here with their issues.
  // The inspector's setka list hides itself while there is at most one
  // setka unless the person turned that off ("%SpirelleControlDoResize:").
  inspector::MakeInspectorWindows(this,
                                  gAppStateSettings != nullptr && gAppStateSettings->SpirelleControlDoResize != 0);
  inspector::SetFloatingWindowsCollapser(&XApp::CollapseFloatingWindowsOfTheApplication);
  if (gPathDirector == nullptr) {
    new XPathDirector(this);
    if (gPathDirector != nullptr) gPathDirector->SetPathSettings(itsPathInspectorSettings);
  }
  // The image corrector, hidden until 5365 or 5366 brings it forward; it
  // installs the General tab's link itself. The curve editors' Copy and
  // Paste share the application's copied curve.
  tone_curve::SetCopiedCurveSlot(&itsCopiedToneCurve);
  if (gImageKorrector == nullptr) gImageKorrector = new XImageKorrector(this);
  // The refraction-font window, hidden until 5363 or 5364 brings it
  // forward; it installs the General tab's link itself.
  // Its settings are its placement alone (restored with the others' below);
  // the window's own record is handed over all the same, as for every tool
  // window that keeps state.
  if (gRefractionFontDirector == nullptr) {
    gRefractionFontDirector = new XRefractionFontDirector(this);
    gRefractionFontDirector->SetSavedState(nullptr);
  }
  // The screening expert, hidden until 5367 or 5368 brings it forward; it
  // installs the General tab's link and the document's tool-window side,
  // and opens the sections the preferences kept open.
  if (gScreeningExpert == nullptr) {
    gScreeningExpert = new XScreeningExpertDirector(this);
    gScreeningExpert->SetSectionStates(itsStoredScreeningSettings);
  }
  // 7. The colour mixer, its options from the state settings (the spot
  // name editable), showing the colour it had at the last save.
  if (gColorMixer == nullptr) {
    MakeApplicationColorMixer(this, GetControlSize());
    if (gColorMixer != nullptr && gColorMixer->GetPane() != nullptr) {
      XColorMixerPane* pane = gColorMixer->GetPane();
      if (gAppStateSettings != nullptr) {
        pane->itsNameFieldShown = gAppStateSettings->ColorMixerNameFieldShown;
        pane->itsSwatchAutoUpdate = gAppStateSettings->ColorMixerSwatchAutoUpdate;
        pane->itsNameFieldActive = gAppStateSettings->ColorMixerNameFieldActive;
      }
      pane->itsSpotNameEditable = 1;
      gColorMixer->ShowColor(itsMixerColor);
    }
  }
  // 8. The gradient mixer (not embedded), its flags from the state
  // settings, showing the gradient it had at the last save.
  if (gGradientMixer == nullptr) {
    MakeApplicationGradientMixer(this, 0);
    if (gGradientMixer != nullptr && gGradientMixer->GetPane() != nullptr) {
      XGradientMixerPane* pane = gGradientMixer->GetPane();
      if (gAppStateSettings != nullptr) {
        const XAppStateSettings& s = *gAppStateSettings;
        pane->itsDisclosure = s.GradientMixerColorsListExpanded;
        pane->itsStopList = s.GradientMixerColorsListShown;
        pane->itsOptions = s.GradientMixerNameFieldShown;
        pane->itsLink = s.GradientMixerSwatchAutoUpdate;
        pane->itsNamed = s.GradientMixerNameFieldActive;
        gGradientMixer->SetShowsPercent(s.GradientMixerUsePercentsForPageGradients);
        pane->itsGuides = s.GradientMixerDoPreviewInDocument;
      }
      gGradientMixer->SetGradient(itsMixerGradient, 0);
    }
  }
  // 9. The known palettes completed from the disk and the palettes menu;
  // 10. the palettes open at the last quit made (hidden) with their list
  // options; 11. the template folders and their sets.
  ShowStatus(kStrListSplash, kStatusPalettes);
  LoadSwatchPaletteFolders();
  ScanSwatchPalettes();
  MakeReopenedPalettes();
  ShowStatus(kStrListAppNames, kStatusTemplates);
  UpdateTemplateFolders();
  LoadTemplatesSets();
  // 12. The start-up's statistics, kept for the next run.
  const double seconds = double(Ticks() - started) / 60;
  if (seconds > 0) {
    RecordLaunch(&itsLaunchStatistics, seconds);
    SaveLaunchStatistics(itsLaunchStatistics);
  }
  // 13. The menus follow the chain of command twice a second while the
  // program is active (quiet while it is busy).
  if (itsMenuUpdateTimer == nullptr) {
    itsMenuUpdateTimer = MakeTimer(&CApplication::MenuUpdateTick, true);
    itsMenuUpdateTimer->Install(kTimerStoppedWhenInactive, 0, kMenuUpdateSeconds);
  }
  // 14. The templates-reload timer waits until it is armed.
  if (itsTemplatesReloadTimer == nullptr) {
    itsTemplatesReloadTimer = MakeTimer(&XApp::TemplatesReloadTick, false);
    itsTemplatesReloadTimer->Install(kTimerKeepsRunning, -1, -1);
  }
}

void XApp::WillFinishLaunching() {
  ActivateApp();
  ShowStatus(kStrListSplash, kStatusLaunching);
  ShowStatus(kStrListSplash, kStatusWindows);
  ArrangeFloatingWindows(0);
  // The palettes made at the start are placed and shown.
  ShowReopenedPalettes();
  StartTimers();
  CApplication::WillFinishLaunching();
}

void XApp::StartTimers() {
  if (BundleOnReadOnlyVolume()) ReadOnlyVolumeHook();
  ReopenDocuments();
  if (itsStartupTimer == nullptr) {
    itsStartupTimer = MakeTimer(&XApp::StartupTick, false);
    itsStartupTimer->Install(kTimerKeepsRunning, kStartupTimerSeconds, -1);
  }
  if (itsUpdateCheckTimer == nullptr) {
    itsUpdateCheckTimer = MakeTimer(&XApp::UpdateCheckTick, false);
    itsUpdateCheckTimer->Install(kTimerKeepsRunning, kUpdateCheckTimerSeconds, -1);
  }
  CApplication::StartTimers();
}

int32_t XApp::ReadOnlyVolumeHook() { return 0; }

void XApp::StartupTick(void* data, int32_t, XEventTimer*) {
  if (auto* app = static_cast<XApp*>(data)) app->OnStartupTimer();
}

void XApp::UpdateCheckTick(void* data, int32_t, XEventTimer*) {
  if (auto* app = static_cast<XApp*>(data)) app->CheckForUpdatesAutomatically();
}

void XApp::TemplatesReloadTick(void* data, int32_t, XEventTimer*) {
  if (auto* app = static_cast<XApp*>(data)) app->ReloadTemplates();
}

// ---------------------------------------------------------------------------
// The last document window

void XApp::LastWindowTick(void* data, int32_t, XEventTimer* timer) {
  auto* app = static_cast<XApp*>(data);
  if (app == nullptr || !app->IsRunning()) return;
  CPtrArray<CDirector>* directors = app->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (dynamic_cast<CDocument*>(directors->GetItem(i)) != nullptr) return;
  // A modal dialog still up would cancel the quit and leave nothing on
  // screen: the check comes again once it has gone.
  if (app->ModalOtherThanTheSplash()) {
    if (timer != nullptr) timer->SetNextFireTime(kLastWindowRecheckSeconds);
    return;
  }
  // The quit protocol closes what is left (tool windows) and ends the loop.
  host::RequestTermination();
}

void XApp::CollapseFloatingWindowsOfTheApplication() {
  if (auto* app = dynamic_cast<XApp*>(gApplication)) app->UpdateInspectors();
}
