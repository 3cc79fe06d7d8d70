#pragma once
// The one application object: the top of every chain of command. It owns
// the framework's globals, the start-up sequence, the director lists, the
// command-target memory, the activity state, the run loop with its error
// alerts, the quit and close-all procedures, and the access to the program's
// resources (strings, images, cursors, data files, libraries). The
// application shell derives its own application class from it.
//
// Lifecycle: construct (the shell's constructor runs its own set-up, then
// FinishStartUp), Run, ShutDown. The object is not deleted by the program.
#include <cstdint>
#include <optional>
#include <string>

#include "colour/ColorManagement.h"
#include "colour/ColorSpaceSet.h"
#include "foundation/AppCore.h"
#include "framework/Bureaucrat.h"
#include "framework/EventTimer.h"

class CDirector;
class CDesktop;
class CClipboard;
class CDecorator;
class CBartender;
class CWindow;
class CPane;
class CFileSystemObject;
class XEventTimer;
class XCachedCGImage;
class XCachedXNSCursor;
class XOpenFileTypeItem;
class XColorSyncProfile;
class XFolderInfo;
class XOpenedTabbedDoc;
class XFileReader;
class XNSWebDownloader;
class XNSMyApplicationDelegate;
class XMacMenu;
class xCFStringHandler;
template <class T>
class CPtrArray;
namespace host {
class StringBundle;
}

class CApplication;
namespace host {
class FileChangeWatch;
}

// ---- Framework globals.
extern CApplication* gApplication;
extern CDesktop* gDesktop;
extern CClipboard* gClipboard;
extern CDecorator* gDecorator;
extern CBartender* gBartender;
extern bool gAppInactive;
extern bool gSystemInfoRead;
// gSystemVersion itself is declared with the application core.
extern double gSystemVersionFromProcess;
extern double gSystemVersionExtra;
extern int32_t gNextWindowMenuCommand;  // from 200000
extern int32_t gNextRecentFileCommand;  // from 205000

// OpenFile's mode for a file handed to the program, and its answer when the
// file was opened.
inline constexpr int32_t kOpenFileFromOutside = 2;
inline constexpr int32_t kOpenFileOpened = 2;

// Answers of ProcessQuit.
enum QuitAnswer : int32_t { kQuitCancel = 0, kQuitNow = 1, kQuitLater = 2 };

// Resource string lists the framework itself uses.
enum FrameworkStringList : int32_t {
  kStrListVersion = 3001,    // 12: version prefix
  kStrListSeparators = 3002, // 5: word separator
  kStrListAppAlerts = 3003,  // 4, 5, 6: texts of the application alerts 1000 and 1001
  kStrListErrorAlert = 3006, // 1 start-up, 2 running, 3 body, 4 code prefix, 5 no message
  kStrListAlertButtons = 3010,  // 1 OK, 2 cancel
  kStrListTokens = 10000,       // 1: the application's folder name
};

class CApplication : public CBureaucrat, public CApplicationCore {
  SPIRELLE_CLASS_INFO
 public:
  CApplication();
  ~CApplication() override;

  // ---- Start-up.
  // The second stage, called by the shell's constructor once its own fields
  // exist.
  void FinishStartUp();
  virtual void ReadSystemInfo();
  virtual void StartUpHook();
  virtual void Initialize();
  virtual void MakeDesktop();
  virtual void MakeClipboard();
  virtual void MakeDecorator();
  virtual void InitBackgroundKinds();
  virtual void MakeMenuBar();
  virtual void InitThemeFonts();

  // ---- Run loop, errors and quitting.
  virtual void Run();
  virtual void ReportError(const CException* exception) override;
  virtual void ShowErrorAlert(ErrorCode code, int32_t listId, int32_t index);
  virtual void StartUp();
  virtual void CloseSplashScreen();
  virtual void WillFinishLaunching();
  virtual void StartTimers();

  // ---- Activity, windows, documents.
  virtual void AppDidResignActive();
  virtual void AppDidBecomeActive();
  virtual void ActivateApp();
  virtual void ScheduleWindowActivation(CWindow* window);
  virtual double GetScaleForPane(CPane* pane);
  virtual int32_t CountDirtyDocuments();
  // Opens the file as a document (mode 2: handed to the program from
  // outside; the native document, when the platform made one). Answers
  // kOpenFileOpened when it was opened. Nothing is opened here (the file
  // layer overrides it); 0.
  virtual int32_t OpenFile(CFileSystemObject* file, int32_t mode, void* nativeDocument);
  // The file goes to the top of the recent files (RecentFiles.cpp); with
  // moveToTop an entry already listed moves to the top, else it stays.
  virtual void AddRecentFile(CFileSystemObject* file, int32_t moveToTop);
  virtual bool ShowFrontDocument();
  virtual CDirector* GetActiveDirector(bool dirtyFirst, bool unused = false);

  virtual void CloseAllWindows(bool resume, bool dirtyFirst);
  virtual int32_t ProcessQuit(bool resume);
  virtual bool QuitHook();
  virtual void ResumeQuit();
  virtual void CancelQuit();
  virtual bool Relaunch(bool launch);
  virtual int32_t ConfirmQuit(int32_t dirtyDocuments);
  virtual void PrepareTermination();
  virtual void ReleaseTerminationPool();

  virtual void ShutDown(bool exitNow);
  virtual int32_t GetRunState() const;
  virtual bool IsRunning() const;
  virtual void RefreshAuxiliary(int32_t flag);
  virtual void SaveSettings(int32_t settingsKind, int32_t mode);

  virtual int32_t AboutBoxIsPanel();
  virtual void SetSharedWindowValue(int32_t value);
  virtual int32_t GetSharedWindowValue() const;
  virtual void AddDirector(CDirector* director);
  virtual void AddFloatingDirector(CDirector* director);
  virtual void UnregisterDirector(CDirector* director);
  virtual void MoveDirectorToFront(CDirector* director);
  virtual void RetargetFloatingDirectors(CBureaucrat* newSupervisor);
  virtual void ReleaseFloatingDirectors(CBureaucrat* document);
  // The dialogs of the director list that the director supervises are
  // closed without asking, each first handed to the application as its
  // supervisor (a modal dialog that stays with its maker keeps it).
  void CloseSupervisedDialogs(CDirector* supervisor);
  // Every director of both lists supervised by the bureaucrat gets the
  // application as its supervisor (a supervisor going away).
  void ReleaseSupervisedDirectors(CBureaucrat* supervisor);
  virtual void HideFloatingWindows();
  virtual void ShowFloatingWindows();
  virtual void UpdateInspectors();

  void GetErrorMessageStrings(int16_t* kind, xCFStringHandler* message,
                              xCFStringHandler* informative, int32_t alertId,
                              const xCFStringHandler* value1, const xCFStringHandler* value2,
                              const xCFStringHandler* value3) override;
  void ErrorHook(int32_t alertId, int32_t answer, const xCFStringHandler* value1,
                 const xCFStringHandler* value2, const xCFStringHandler* value3) override;

  virtual void RememberCommandTarget();
  virtual void ForgetCommandTarget();
  virtual void RestoreCommandTarget();

  // ---- Recent files and remembered documents (RecentFiles.cpp). The list
  // keeps its records oldest first; menu 307 shows them newest first above
  // a separator and the clear item (308).
  // The window of the document that has the file open: the shell's hook,
  // null here.
  virtual CWindow* FindDirectorForFile(CFileSystemObject* file);
  virtual ErrorCode WriteRecentFiles(XFileReader* writer);
  // 0 at the block's end, 1 when the text ends first (what was read stays).
  virtual ErrorCode ReadRecentFiles(XFileReader* reader, bool startsHere);
  // Drops the entries whose files are gone (run at each menu update).
  virtual void UpdateRecentMenu();
  virtual void ClearRecentFiles();
  virtual int32_t GetMaxRecentCount();
  virtual void ClearRememberedDocuments();
  virtual void RememberOpenDocument(CFileSystemObject* file);
  virtual void RememberTabGroup(CWindow* window, CFileSystemObject* file);
  virtual void ReopenDocuments();
  // New lists the caller owns; null for groups of fewer than two.
  CPtrArray<XFolderInfo>* CopyFolderInfoList(CPtrArray<XOpenedTabbedDoc>* group);
  CPtrArray<XOpenedTabbedDoc>* CopyTabGroupList(CPtrArray<XFolderInfo>* list);
  // The shell sets it from its preferences; the lists exist while it is on.
  void SetRememberOpenDocuments(bool on) { itsRememberOpenDocuments = on ? 1 : 0; }
  bool RemembersOpenDocuments() const { return itsRememberOpenDocuments != 0; }
  // The tab-bar switch of document windows: new windows show their tab bar
  // when it is on, and the tab-bar command (344) sets it to what the window
  // shows after it. The shell keeps it in its preferences.
  void SetTabBarShown(bool on) { itsTabBarShown = on ? 1 : 0; }
  bool IsTabBarShown() const { return itsTabBarShown != 0; }
  CPtrArray<XFolderInfo>* GetRememberedDocuments() const { return itsRememberedDocuments; }
  CPtrArray<CPtrArray<XOpenedTabbedDoc>>* GetRememberedTabGroups() const { return itsRememberedTabGroups; }

  // ---- Update check (UpdateCheck.cpp).
  // Short (mode 0) or detailed identification of the program for the
  // update service; empty when string 4001/18 is empty.
  virtual void BuildClientIdentification(xCFStringHandler* string, int32_t mode);
  // Starts a check reporting with the command (271 manual, 272 automatic);
  // nothing while one is held.
  // The request identifies the program by BuildClientIdentification unless
  // identify is false (the shell's automatic check sends no identification:
  // the request then carries no identification header).
  virtual void StartUpdateCheck(int32_t answerCommand, bool identify = true);
  virtual void HandleUpdateReply(int32_t status, const xCFStringHandler* reply, bool quiet);
  virtual void DownloadHook();
  XNSWebDownloader* GetHeldDownload() const { return itsDownload; }

  // ---- Colour-management preferences (ColorSyncPrefs.cpp).
  virtual ErrorCode ReadColorSyncPrefs(XFileReader* reader, bool startsHere);
  virtual void WriteColorSyncPrefs(XFileReader* writer);
  // Fills the pop-up pane's menu with the profiles of the model (1 CMYK,
  // 2 RGB, 3 Gray) and clears its current item.
  virtual void FillColorProfileMenu(CPane* popUpPane, int32_t model, int32_t command);

  // ---- Resources.
  virtual XCachedCGImage* GetCachedImage(int32_t imageId);
  virtual XCachedXNSCursor* GetCachedCursor(int32_t cursorId);
  virtual void GetCursorHotSpot(int32_t cursorId, int32_t* x, int32_t* y);
  virtual bool SetCursorById(int32_t cursorId);
  virtual bool AdjustCursor(int32_t cursorId);
  // A library from the program's own library folder ("DYLIB" below the
  // resources, or the given subfolder of the resources, then the resources
  // folder itself). Names with "/" and any ".." are refused.
  virtual void* LoadBundleLibrary(const char* name, const char* subfolder);
  // The whole file as a new SizedBlock the caller frees; null when missing.
  virtual void* ReadBundleFile(const char* name, const char* subfolder);
  // The file's path (UTF-8, zero-terminated) as a new SizedBlock; null when
  // missing.
  virtual void* GetBundleFile(const char* name, const char* subfolder);
  virtual int32_t GetFileTypeCode(const CFileSystemObject* file);

  virtual bool UsesCustomLook();
  virtual int32_t GetLookVariant();
  // The control size the inspector, its tabs and the tool windows give
  // their controls (0 regular, 1 small, 2 mini): small unless the shell sets
  // another.
  int32_t GetControlSize() const { return itsControlSize; }
  void SetControlSize(int32_t size) { itsControlSize = size; }
  virtual void ApplyLookToButton(void* button);
  virtual void ApplyCustomLook139(void* control);
  virtual void ApplyCustomLook140(void* control);
  virtual void ApplyCustomLook141(void* control);
  virtual void ApplyCustomLook142(void* control);
  virtual void ApplyCustomLook143(void* control);
  virtual void ApplyCustomLook144(void* control);
  virtual void ApplyCustomLook145(void* control);
  virtual void ApplyCustomLook146(void* control);
  virtual void ApplyCustomLook147(void* control);
  virtual void ApplyCustomLook148(void* control);
  virtual void ApplyCustomLook149(void* control);
  virtual void ApplyCustomLook150(void* control);
  virtual void ApplyCustomLook151(void* control);
  virtual void ApplyCustomLook152(void* control);
  virtual void ApplyCustomLook153(void* control);
  virtual void ApplyCustomLook154(void* control);
  virtual void ApplyCustomLook155(void* control);
  virtual void ApplyCustomLook156(void* control);
  // Shade a gradient pane (a widget's XGradientPane; any other pane is left
  // alone).
  virtual void ApplyGradientPaneLook(CPane* gradientPane);
  virtual void ApplyGradientPaneLookAlt(CPane* gradientPane);
  virtual void ApplyCustomLook159(void* control);
  virtual void ApplyCustomLook160(void* control);
  virtual void ApplyCustomLook161(void* control);
  virtual void ApplyCustomLook162(void* control);
  // The application's 45 grey shades (0 black to 1 white), which panes turn
  // into colours by lightening black by them: the framework has no look of
  // its own and answers 0 for each; the shell answers its light greys.
  // Shades 43 to 45 take a pane, which they leave alone.
  virtual double AppearanceShade01();
  virtual double AppearanceShade02();
  virtual double AppearanceShade03();
  virtual double AppearanceShade04();
  virtual double AppearanceShade05();
  virtual double AppearanceShade06();
  virtual double AppearanceShade07();
  virtual double AppearanceShade08();
  virtual double AppearanceShade09();
  virtual double AppearanceShade10();
  virtual double AppearanceShade11();
  virtual double AppearanceShade12();
  virtual double AppearanceShade13();
  virtual double AppearanceShade14();
  virtual double AppearanceShade15();
  virtual double AppearanceShade16();
  virtual double AppearanceShade17();
  virtual double AppearanceShade18();
  virtual double AppearanceShade19();
  virtual double AppearanceShade20();
  virtual double AppearanceShade21();
  virtual double AppearanceShade22();
  virtual double AppearanceShade23();
  virtual double AppearanceShade24();
  virtual double AppearanceShade25();
  virtual double AppearanceShade26();
  virtual double AppearanceShade27();
  virtual double AppearanceShade28();
  virtual double AppearanceShade29();
  virtual double AppearanceShade30();
  virtual double AppearanceShade31();
  virtual double AppearanceShade32();
  virtual double AppearanceShade33();
  virtual double AppearanceShade34();
  virtual double AppearanceShade35();
  virtual double AppearanceShade36();
  virtual double AppearanceShade37();
  virtual double AppearanceShade38();
  virtual double AppearanceShade39();
  virtual double AppearanceShade40();
  virtual double AppearanceShade41();
  virtual double AppearanceShade42();
  virtual double AppearanceShade43(CPane* pane = nullptr);
  virtual double AppearanceShade44(CPane* pane = nullptr);
  virtual double AppearanceShade45(CPane* pane = nullptr);

  // ---- Colour management (ColorManagementSetup.cpp): the device colour
  // spaces, the profiles the system offers for CMYK, RGB and Gray, the
  // user's chosen profiles (by name), the five working spaces made from them
  // and the sixteen transforms between them, which every colour conversion
  // reads once InitColorManagement has run.
  // Device spaces, available profiles, then the working spaces and
  // transforms; installs the set for the colour model.
  virtual void InitColorManagement();
  virtual void MakeDeviceColorSpaces();
  virtual void BuildColorSpaceList();
  // With deleteObjects each space and transform is also deleted.
  virtual void ReleaseColorTransforms(bool deleteObjects);
  virtual void SetUpColorTransforms();
  const host::PlatformColorSpace* GetDeviceRGBSpace() const;
  const host::PlatformColorSpace* GetDeviceCMYKSpace() const;
  const host::PlatformColorSpace* GetDeviceGraySpace() const;
  const host::PlatformColorSpace* GetDeviceRGBSpaceAlt() const { return GetDeviceRGBSpace(); }
  const host::PlatformColorSpace* GetDeviceCMYKSpaceAlt() const { return GetDeviceCMYKSpace(); }
  const host::PlatformColorSpace* GetDeviceGraySpaceAlt() const { return GetDeviceGraySpace(); }
  // The space every gradient is shaded in.
  const host::PlatformColorSpace* GetDeviceRGBColorSpace2() const { return GetDeviceRGBSpace(); }
  const ColorSpaceSet* GetColorSpaceSet() const { return &itsColorSpaceSet; }
  RenderingIntentIndex GetRenderingIntent() const { return itsRenderingIntent; }
  void SetRenderingIntent(RenderingIntentIndex intent) { itsRenderingIntent = intent; }
  // Model 1 CMYK, 2 RGB, 3 Gray; null for another model.
  CPtrArray<XColorSyncProfile>* GetColorProfileList(int32_t model) const;
  xCFStringHandler* GetChosenProfileName(int32_t model) const;

  // ---- Chain of command: the top of every chain. Commands and keys that
  // reach the application and that it does not handle are dropped
  // (ApplicationCommands.cpp).
  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void UpdateMenus() override;
  // The dock menu: an empty menu of id 0 (the desktop has no dock; the
  // Window-menu items of the windows join it all the same).
  virtual void MakeDockMenu();
  XMacMenu* GetDockMenu() const { return itsDockMenu; }
  // Whether the help document (string 4001/7, a plain file name) is a
  // regular file of the installed documentation folder.
  virtual bool HasHelpDocument();
  // Opens that document with its default program, else the help web page
  // (string 4001/9, https only).
  virtual void OpenHelp();
  // Commands 2 and 300: hooks of the application shell.
  virtual void DoNew(int32_t flag);
  virtual void OpenPreferences(int32_t page);
  // The installed documentation folder (share/doc/spirelle of the program's
  // prefix); empty when the program's place is unknown.
  static std::string GetDocumentationFolder();
  // Tests: another folder taken for it (empty: the prefix's again), so that
  // a test that installs a help document does not install it for every
  // other program run from the same folder meanwhile.
  static void SetDocumentationFolder(const std::string& folder);

  // ---- Accessors.
  // Clears the remembered command target when it is that object.
  void ForgetCommandTargetIf(const CBureaucrat* bureaucrat);
  CBureaucrat* GetRememberedCommandTarget() const { return itsRememberedTarget; }
  // Set by views and pop-up controls while they track the mouse.
  bool IsMouseTracking() const { return itsMouseTracking != 0; }
  void SetMouseTracking(bool tracking) { itsMouseTracking = tracking ? 1 : 0; }
  // Raised while a pop-up menu is up (and while a click or a menu is being
  // handled); timers made to skip while busy hold back while it or the
  // tracking flag is set.
  bool IsBusy() const { return itsBusy; }
  void SetBusy(bool busy) { itsBusy = busy; }
  const xCFStringHandler* GetAppName() const { return itsAppName; }
  const xCFStringHandler* GetVersionString() const { return itsVersion; }
  const xCFStringHandler* GetVersionStringWithPrefix() const { return itsVersionWithPrefix; }
  const xCFStringHandler* GetBundleIdentifier() const { return itsBundleIdentifier; }
  const CFileSystemObject* GetPreferencesFolder() const { return itsPreferencesFolder; }
  const CFileSystemObject* GetAppSupportFolder() const { return itsAppSupportFolder; }
  const CFileSystemObject* GetDocumentsFolder() const { return itsDocumentsFolder; }
  const CFileSystemObject* GetBundleFileObject() const { return itsBundleFile; }
  const CFileSystemObject* GetApplicationFolder() const { return itsApplicationFolder; }
  int64_t GetProcessId() const { return itsProcessId; }
  CPtrArray<CDirector>* GetDirectorList() const { return itsDirectors; }
  CPtrArray<CDirector>* GetFloatingDirectorList() const { return itsFloatingDirectors; }
  CPtrArray<XEventTimer>* GetEventTimers() const { return itsEventTimers; }
  XEventTimer* GetQuitTimer() const { return itsQuitTimer; }
  XEventTimer* GetCloseAllTimer() const { return itsCloseAllTimer; }
  XEventTimer* GetActivationTimer() const { return itsActivationTimer; }
  XEventTimer* GetStartUpTimer() const { return itsStartUpTimer; }
  CPtrArray<XOpenFileTypeItem>* GetOpenFileTypes() const { return itsOpenFileTypes; }
  CPtrArray<XFolderInfo>* GetRecentFiles() const { return itsRecentFiles; }
  int16_t GetThemeFont(int32_t role) const;
  bool AreThemeFontsFilled() const { return itsThemeFontsFilled; }
  int32_t GetSettingsKind() const { return itsSettingsKind; }
  void SetSettingsKind(int32_t kind) { itsSettingsKind = kind; }
  CDirector* GetSplashScreen() const { return itsSplashScreen; }
  // A modal window or run is up other than the splash screen's window: the
  // splash stands at the modal windows' level for its seconds but holds
  // nothing back (a quit or Close All goes on past it).
  bool ModalOtherThanTheSplash() const;
  // The splash screen is shown by the shell at start-up; the application
  // deletes it (CloseSplashScreen).
  void SetSplashScreen(CDirector* splash) { itsSplashScreen = splash; }

  // Quit and close-all state, as the procedures read it.
  struct QuitFlags {
    uint8_t waitingForAnswer = 0;
    uint8_t windowNeedsAttention = 0;
    uint8_t finalHookPending = 0;
    uint8_t resumed = 0;
  };
  struct CloseAllFlags {
    uint8_t waitingForAnswer = 0;
    uint8_t windowNeedsAttention = 0;
    uint8_t resumed = 0;
  };
  const QuitFlags& GetQuitFlags() const { return itsQuit; }
  const CloseAllFlags& GetCloseAllFlags() const { return itsCloseAll; }

  // The framework's tick procedures.
  static void QuitTick(void* userData, int32_t tag, XEventTimer* timer);
  static void CloseAllTick(void* userData, int32_t tag, XEventTimer* timer);
  static void ActivationTick(void* userData, int32_t tag, XEventTimer* timer);
  static void StartUpTick(void* userData, int32_t tag, XEventTimer* timer);
  // The shell's repeating menu-update tick.
  static void MenuUpdateTick(void* userData, int32_t tag, XEventTimer* timer);

 private:
  XEventTimer* MakeFrameworkTimer(XEventTimer::Callback callback, void* userData);
  void ReadIdentity();
  void CloseDirectorListAtFinish(CPtrArray<CDirector>* list);
  // Uninstalls the colour set and frees spaces, transforms, lists and names.
  void FreeColorManagement();
  // Deletes the recent files, remembered documents and tab groups and the
  // held download (destructor).
  void ReleaseRecentFileLists();
  // Commands 205000 and up, and 271 / 272 (the held download's answer).
  bool OpenRecentFileCommand(int32_t command);
  bool FinishUpdateCheck(int32_t command);
  bool AnyQuitFlag() const;
  bool AnyCloseAllFlag() const;

  XNSMyApplicationDelegate* itsDelegate = nullptr;

  // Run state.
  uint8_t itsRunning = 1;
  int32_t itsLoopEntered = 0;
  QuitFlags itsQuit;
  CloseAllFlags itsCloseAll;

  int16_t itsThemeFonts[16] = {};
  bool itsThemeFontsFilled = false;

  CPtrArray<CDirector>* itsDirectors = nullptr;
  CPtrArray<CDirector>* itsFloatingDirectors = nullptr;
  int32_t itsControlSize = 1;

  xCFStringHandler* itsVersion = nullptr;
  xCFStringHandler* itsVersionWithPrefix = nullptr;
  xCFStringHandler* itsAppName = nullptr;
  xCFStringHandler* itsBundleIdentifier = nullptr;

  int32_t itsSettingsKind = 1;

  CFileSystemObject* itsPreferencesFolder = nullptr;
  CFileSystemObject* itsAppSupportFolder = nullptr;
  CFileSystemObject* itsDocumentsFolder = nullptr;
  const host::StringBundle* itsMainBundle = nullptr;
  CFileSystemObject* itsBundleFile = nullptr;
  CFileSystemObject* itsApplicationFolder = nullptr;

  int64_t itsProcessId = -1;

  CBureaucrat* itsRememberedTarget = nullptr;
  uint8_t itsMouseTracking = 0;
  bool itsBusy = false;
  XMacMenu* itsDockMenu = nullptr;
  CDirector* itsSplashScreen = nullptr;

  CPtrArray<XFolderInfo>* itsRecentFiles = nullptr;
  int32_t itsRememberOpenDocuments = 0;
  int32_t itsTabBarShown = 0;
  CPtrArray<XFolderInfo>* itsRememberedDocuments = nullptr;
  CPtrArray<CPtrArray<XOpenedTabbedDoc>>* itsRememberedTabGroups = nullptr;
  XNSWebDownloader* itsDownload = nullptr;
  // The recent files' places as last checked: the menu update looks at the
  // files again only after one of them (or a folder above it) changed, or
  // the list did.
  host::FileChangeWatch* itsRecentWatch = nullptr;
  bool itsRecentWatchCurrent = false;
  // While the stored list is read back: its entries are not noted in the
  // desktop's recent store again.
  bool itsReadingRecentFiles = false;

  CPtrArray<XEventTimer>* itsEventTimers = nullptr;
  XEventTimer* itsQuitTimer = nullptr;
  XEventTimer* itsCloseAllTimer = nullptr;
  XEventTimer* itsActivationTimer = nullptr;
  XEventTimer* itsStartUpTimer = nullptr;

  CPtrArray<XCachedCGImage>* itsCachedImages = nullptr;
  CPtrArray<XCachedXNSCursor>* itsCachedCursors = nullptr;

  CPtrArray<XOpenFileTypeItem>* itsOpenFileTypes = nullptr;

  int32_t itsSharedWindowValue = 0;

  // Colour management.
  std::optional<host::PlatformColorSpace> itsDeviceRGBSpace;
  std::optional<host::PlatformColorSpace> itsDeviceCMYKSpace;
  std::optional<host::PlatformColorSpace> itsDeviceGraySpace;
  CPtrArray<XColorSyncProfile>* itsCMYKProfiles = nullptr;
  CPtrArray<XColorSyncProfile>* itsRGBProfiles = nullptr;
  CPtrArray<XColorSyncProfile>* itsGrayProfiles = nullptr;
  xCFStringHandler* itsChosenCMYKName = nullptr;
  xCFStringHandler* itsChosenRGBName = nullptr;
  xCFStringHandler* itsChosenGrayName = nullptr;
  RenderingIntentIndex itsRenderingIntent = 3;
  ColorSpaceSet itsColorSpaceSet;
  int32_t itsSystemOlderThan1013 = 1;
  bool itsTerminationPoolKept = false;
};
