// The application object: construction, the second stage of start-up, the
// director lists, the command-target memory, activity and the end.
#include "framework/Application.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/AppServices.h"
#include "foundation/FileSystemObject.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "foundation/Threads.h"
#include "foundation/Toolbox.h"
#include "framework/AppDelegate.h"
#include "framework/AppearanceServices.h"
#include "framework/Bartender.h"
#include "framework/CachedImage.h"
#include "framework/Clipboard.h"
#include "framework/Decorator.h"
#include "framework/Desktop.h"
#include "framework/DialogDirector.h"
#include "framework/Director.h"
#include "framework/OpenFileType.h"
#include "framework/Pane.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/Bundle.h"
#include "host/Menu.h"
#include "host/Platform.h"
#include "host/ResourcesDir.h"
#include "host/SpecialFolders.h"
#include "host/SystemInfo.h"

SPIRELLE_REGISTER_CLASS(CApplication, CBureaucrat)
SPIRELLE_REGISTER_NAME_ONLY(gOpenedTabbedDocClassInfo, "XOpenedTabbedDoc", 0)

CApplication* gApplication = nullptr;
CDesktop* gDesktop = nullptr;
CClipboard* gClipboard = nullptr;
CDecorator* gDecorator = nullptr;
CBartender* gBartender = nullptr;
// Guards the two activity methods against repeated notices: each returns at once when the flag
// already has the state it would set.
bool gAppInactive = false;
bool gSystemInfoRead = false;
double gSystemVersionFromProcess = 0.0;
double gSystemVersionExtra = 0.0;
// Window menu commands count up from 200000 and recent file commands from 205000, which leaves
// 5000 numbers for windows before the two ranges would meet.
int32_t gNextWindowMenuCommand = 200000;
int32_t gNextRecentFileCommand = 205000;

namespace {

// The parameter is a reference to exactly five chars, so a literal that is not four characters
// plus its terminator fails to compile.
constexpr uint32_t FourChar(const char (&t)[5]) { return uint32_t(MakeFourCharCode(t)); }

// Goes to SetTokenList together with the list, as the function that frees it: first the strings,
// then the array that held them.
void DeleteTokenList(CApplicationCore::TokenList* list) {
  if (list == nullptr) return;
  list->DeleteAll();
  delete list;
}

// Waits on the main thread dispatch what the main loop has pending.
void PumpMainLoop() { host::DispatchPendingEvents(); }

// The keyboard as the installed platform backend reports it.
static_assert(uint32_t(kCommandKeyMask) == host::kModifierCommand && uint32_t(kShiftKeyMask) == host::kModifierShift &&
                  uint32_t(kCapsLockKeyMask) == host::kModifierCapsLock &&
                  uint32_t(kOptionKeyMask) == host::kModifierOption &&
                  uint32_t(kControlKeyMask) == host::kModifierControl,
              "one set of modifier bits");
// Without a platform the state is left as it came in, so the caller must have given it usable
// values. The modifiers are copied without conversion, which the assertion above makes valid, and
// the copy length is that of the destination's key map.
void ReadPlatformKeyboard(KeyboardState& state) {
  host::Platform* platform = host::GetPlatform();
  if (platform == nullptr) return;
  host::KeyboardSnapshot snapshot;
  platform->ReadKeyboard(&snapshot);
  std::memcpy(state.keyMap, snapshot.keyMap, sizeof state.keyMap);
  state.modifiers = snapshot.modifiers;
}

}  // namespace

// First stage of construction: publishes the object as gApplication and as the command target,
// resets the framework globals, installs the platform hooks and makes empty folder objects and
// lists. Overridable steps wait for FinishStartUp, because a virtual call made from here would run
// this class's version and not that of a derived class still to be constructed.
CApplication::CApplication() : CBureaucrat(nullptr) {
  gApplication = this;
  gCommandTarget = this;
  gDesktop = nullptr;
  gClipboard = nullptr;
  gDecorator = nullptr;
  gBartender = nullptr;
  gAppInactive = false;

  // Assumes the older system until FinishStartUp has read the real version.
  itsSystemOlderThan1013 = 1;
  itsTerminationPoolKept = false;

  itsDelegate = new XNSMyApplicationDelegate;
  host::SetAppDelegate(itsDelegate);
  SetMainThreadPumpHook(&PumpMainLoop);
  SetKeyboardStateProvider(&ReadPlatformKeyboard);

  itsRunning = 1;
  itsLoopEntered = 0;
  // The text converter of the application core is made by the text layer
  // that uses it; the job count and its lock belong to the core.
  itsMouseTracking = 0;

  itsSettingsKind = 1;
  itsPreferencesFolder = new CFileSystemObject;
  itsAppSupportFolder = new CFileSystemObject;
  itsDocumentsFolder = new CFileSystemObject;
  itsBundleFile = new CFileSystemObject;
  itsApplicationFolder = new CFileSystemObject;
  itsMainBundle = nullptr;
  // Stands for "not known yet" until FinishStartUp asks the host.
  itsProcessId = -1;

  itsRecentFiles = new CPtrArray<XFolderInfo>(10, true);
  itsRememberOpenDocuments = 0;

  itsEventTimers = new CPtrArray<XEventTimer>(10, true);
  itsCachedImages = new CPtrArray<XCachedCGImage>(10, true);
  itsCachedCursors = new CPtrArray<XCachedXNSCursor>(10, true);

  itsOpenFileTypes = new CPtrArray<XOpenFileTypeItem>(10, true);
  itsOpenFileTypes->Append(new XOpenFileTypeItem(FourChar("APPL")));
  itsOpenFileTypes->Append(new XOpenFileTypeItem(FourChar("fapa")));
  itsOpenFileTypes->Append(new XOpenFileTypeItem(FourChar("adrp")));
  itsOpenFileTypes->Append(new XOpenFileTypeItem("app"));

  itsSharedWindowValue = 0;
}

// Takes the framework apart while gApplication still points here; that global is cleared last, so
// objects deleted on the way can still reach the application. It also has to work after ShutDown,
// which leaves itsEventTimers null.
CApplication::~CApplication() {
  delete gDecorator;
  gDecorator = nullptr;
  if (gDesktop != nullptr) {
    delete gDesktop;
    gDesktop = nullptr;
    // Resets the activation hooks once the desktop is gone, undoing what MakeDesktop set up.
    InstallDesktopActivationHooks(DesktopActivationHooks{});
  }
  // The splash screen first: a director unregisters itself from the lists.
  CDirector* splash = itsSplashScreen;
  // Cleared before the delete, so code run by the splash director's destructor no longer finds it
  // through GetSplashScreen.
  itsSplashScreen = nullptr;
  delete splash;
  if (itsDirectors != nullptr) {
    CPtrArray<CDirector>* list = itsDirectors;
    // A director unregisters itself when deleted, which may delete the list:
    // take the list out first.
    itsDirectors = nullptr;
    // With the member null, UnregisterDirector skips this list, so the array stays valid until the
    // delete below.
    list->DeleteAll();
    delete list;
  }
  if (itsFloatingDirectors != nullptr) {
    CPtrArray<CDirector>* list = itsFloatingDirectors;
    itsFloatingDirectors = nullptr;
    list->DeleteAll();
    delete list;
  }
  delete itsVersion;
  delete itsVersionWithPrefix;
  delete itsAppName;
  delete itsBundleIdentifier;

  delete itsPreferencesFolder;
  delete itsAppSupportFolder;
  delete itsDocumentsFolder;
  delete itsBundleFile;
  delete itsApplicationFolder;

  // Timers left when ShutDown did not run.
  if (itsEventTimers != nullptr) {
    itsEventTimers->DeleteAll();
    delete itsEventTimers;
  }
  itsCachedCursors->DeleteAll();
  delete itsCachedCursors;
  itsCachedImages->DeleteAll();
  delete itsCachedImages;
  itsOpenFileTypes->DeleteAll();
  delete itsOpenFileTypes;
  ReleaseRecentFileLists();

  // ShutDown calls this too, so it must tolerate running a second time on state that is already
  // freed.
  FreeColorManagement();

  delete itsDockMenu;
  itsDockMenu = nullptr;
  delete gBartender;
  gBartender = nullptr;

  // The delegate is withdrawn before it is deleted, so the platform is not left with a dangling
  // pointer, and only while it is still the registered one.
  if (host::GetAppDelegate() == itsDelegate) host::SetAppDelegate(nullptr);
  delete itsDelegate;
  if (GetMainThreadPumpHook() == &PumpMainLoop) SetMainThreadPumpHook(nullptr);
  if (GetKeyboardStateProvider() == &ReadPlatformKeyboard) SetKeyboardStateProvider(nullptr);

  itsRememberedTarget = nullptr;
  // Both globals are compared first, so a value set to another object in the meantime is kept.
  if (gCommandTarget == this) gCommandTarget = nullptr;
  if (gApplication == this) gApplication = nullptr;
}

// ---------------------------------------------------------------------------
// Start-up

XEventTimer* CApplication::MakeFrameworkTimer(XEventTimer::Callback callback, void* userData) {
  // The timer belongs to itsEventTimers, and ShutDown or the destructor deletes it from there. The
  // returned pointer is only borrowed: callers store it but must not free it.
  auto* timer = new XEventTimer(true);
  timer->SetCallback(userData, callback, 0);
  timer->Install(0, -1, -1);
  itsEventTimers->Append(timer);
  return timer;
}

// Second stage, whose order matters. The system information comes first because the version
// decides how the quit timer is set up. The bundle file is located before ReadIdentity, which
// falls back on its name. Initialize comes last, when timers, identity and folders are in place.
void CApplication::FinishStartUp() {
  ReadSystemInfo();
  StartUpHook();
  UpdateDecimalSeparator(-1);
  itsSystemOlderThan1013 = gSystemVersion < 10.13 ? 1 : 0;

  itsQuitTimer = MakeFrameworkTimer(&CApplication::QuitTick, this);
  if (itsSystemOlderThan1013) itsQuitTimer->SetUsesPool(false);
  itsCloseAllTimer = MakeFrameworkTimer(&CApplication::CloseAllTick, this);
  // The user data stays null until ScheduleWindowActivation supplies a window.
  itsActivationTimer = MakeFrameworkTimer(&CApplication::ActivationTick, nullptr);

  itsPreferencesFolder->SetToSpecialFolder(kPreferencesFolder, nullptr);

  if (itsMainBundle == nullptr) itsMainBundle = host::MainBundle();
  std::string bundlePath = host::BundlePath();
  // Without a bundle path both file objects stay empty, a case ReadIdentity tests for before it
  // uses the bundle file's name.
  if (!bundlePath.empty()) {
    itsBundleFile->SetFromPOSIXPath(bundlePath.c_str());
    itsApplicationFolder->SetToParentOf(itsBundleFile);
  }

  itsProcessId = host::ProcessId();
  // The application icon is taken from the bundle file once file icons exist
  // (drawing layer).

  if (GetTokenList() == nullptr) {
    // A null result registers nothing. Otherwise the application core receives the list along with
    // the function that frees it, so it must not be deleted here.
    TokenList* tokens = GetResStringList(kStrListTokens, false, false, 20);
    if (tokens != nullptr) SetTokenList(tokens, &DeleteTokenList);
  }

  ReadIdentity();

  CFileSystemObject temp;
  temp.SetToSpecialFolder(kApplicationSupportFolder, nullptr);
  // Each of the two folders is set only when its system parent exists, and otherwise stays empty.
  // Both take the same child name, string 1 of the token list.
  if (temp.Exists()) itsAppSupportFolder->SetToChildOfResString(&temp, kStrListTokens, 1);
  temp.Clear();
  temp.SetToSpecialFolder(kDocumentsFolder, nullptr);
  if (temp.Exists()) itsDocumentsFolder->SetToChildOfResString(&temp, kStrListTokens, 1);

  // Virtual, and called after construction of this base, so how far an override reaches depends on
  // the caller: it must be called from the constructor of the class that overrides the steps, or
  // later.
  Initialize();
}

// Fills the name, version and identifier strings from the bundle information, then tries fallbacks
// for the name and version. The string objects are made only when null, so they exist afterwards
// even if no text was found, and the getters then answer empty strings.
void CApplication::ReadIdentity() {
  const host::BundleInfo& info = host::GetBundleInfo();
  if (itsAppName == nullptr) itsAppName = new xCFStringHandler;
  if (itsVersion == nullptr) itsVersion = new xCFStringHandler;
  if (itsVersionWithPrefix == nullptr) itsVersionWithPrefix = new xCFStringHandler;
  if (itsBundleIdentifier == nullptr) itsBundleIdentifier = new xCFStringHandler;

  if (!info.name.empty()) itsAppName->SetBytes(info.name.data(), int32_t(info.name.size()), host::TextEncoding::kUTF8);
  if (!info.version.empty()) {
    itsVersion->SetBytes(info.version.data(), int32_t(info.version.size()), host::TextEncoding::kUTF8);
    // The prefix is a resource string. When it is empty no space is added either, so the prefixed
    // text equals the bare version.
    itsVersionWithPrefix->SetResString(kStrListVersion, 12);
    if (!itsVersionWithPrefix->IsEmpty()) itsVersionWithPrefix->AppendCString(" ");
    itsVersionWithPrefix->Append(itsVersion);
  }
  if (!info.identifier.empty())
    itsBundleIdentifier->SetBytes(info.identifier.data(), int32_t(info.identifier.size()),
                                  host::TextEncoding::kUTF8);

  // Fallbacks, each only when the text is still empty.
  if (itsAppName->IsEmpty() && !itsBundleFile->IsEmpty() && itsBundleFile->Exists())
    itsBundleFile->GetLocalizedName(itsAppName);
  if (itsVersion->IsEmpty() && info.packedVersion != 0) {
    // Packed: major in the highest byte, minor and revision as the nibbles of
    // the next, then the stage and the pre-release number.
    uint32_t v = info.packedVersion;
    // For example 0x01234005 splits into major 1, minor 2, revision 3, stage 0x40 and pre-release
    // 5, which gives "1.2.3a5". A revision of 0 is left out: 0x01204005 gives "1.2a5".
    uint32_t major = v >> 24, minor = (v >> 20) & 0xF, revision = (v >> 16) & 0xF;
    uint32_t stage = (v >> 8) & 0xFF, prerelease = v & 0xFF;
    std::string text = std::to_string(major) + "." + std::to_string(minor);
    if (revision != 0) text += "." + std::to_string(revision);
    if (stage == 0x20) text += "d";
    if (stage == 0x40) text += "a";
    if (stage == 0x60) text += "b";
    if (prerelease != 0) text += std::to_string(prerelease);
    itsVersion->AppendCString(text.c_str());
    itsVersionWithPrefix->SetResString(kStrListVersion, 12);
    if (!itsVersionWithPrefix->IsEmpty()) itsVersionWithPrefix->AppendCString(" ");
    itsVersionWithPrefix->Append(itsVersion);
  }
}

// Publishes the versions in globals, so it must run before anything that reads gSystemVersion.
// InitThemeFonts comes last, when all of them are set.
void CApplication::ReadSystemInfo() {
  gSystemVersion = host::FeatureLevelVersion();
  gSystemVersionFromProcess = host::KernelVersion();
  gSystemVersionExtra = 0.0;
  gSystemInfoRead = true;
  InitThemeFonts();
}

// Does nothing here. An override runs after the system information is read and before the
// framework's timers are made.
void CApplication::StartUpHook() {}

// Each step is virtual, so a derived class can replace one and keep the sequence. The desktop,
// clipboard and decorator steps fill their global only when it is null.
void CApplication::Initialize() {
  MakeDesktop();
  MakeClipboard();
  MakeDecorator();
  MakeMenuBar();
}

// The clipboard is made here once its class exists (clipboard layer); until
// then that global stays null. The desktop also installs the suspending and
// resuming of the windows around dialogs and sheets.
void CApplication::MakeDesktop() {
  // A desktop that exists already is kept, while the activation hooks are installed either way.
  if (gDesktop == nullptr) gDesktop = new CDesktop;
  InstallFrameworkDesktopActivation();
}
void CApplication::MakeClipboard() {
  if (gClipboard == nullptr) gClipboard = new CClipboard;
}
void CApplication::MakeDecorator() {
  if (gDecorator == nullptr) gDecorator = new CDecorator;
}

// ---------------------------------------------------------------------------
// Directors

void CApplication::AddDirector(CDirector* director) {
  // The list exists only while it has entries: the first director creates it and
  // UnregisterDirector deletes it with the last one. Readers therefore have to test for null, not
  // just for a count of 0. The floating list follows the same rule.
  if (itsDirectors == nullptr) itsDirectors = new CPtrArray<CDirector>(10, true);
  itsDirectors->Append(director);
}

void CApplication::AddFloatingDirector(CDirector* director) {
  if (itsFloatingDirectors == nullptr) itsFloatingDirectors = new CPtrArray<CDirector>(10, true);
  itsFloatingDirectors->Append(director);
}

// Looks in both lists, so the caller need not know which one holds the director. Removing the last
// entry deletes the list and clears the member, so code that may cause a director to be deleted
// must read the member again before using the list.
void CApplication::UnregisterDirector(CDirector* director) {
  if (itsFloatingDirectors != nullptr) {
    itsFloatingDirectors->Remove(director);
    if (itsFloatingDirectors->GetCount() == 0) {
      delete itsFloatingDirectors;
      itsFloatingDirectors = nullptr;
    }
  }
  if (itsDirectors != nullptr) {
    itsDirectors->Remove(director);
    if (itsDirectors->GetCount() == 0) {
      delete itsDirectors;
      itsDirectors = nullptr;
    }
  }
}

// Item 1 is the front. Both lists are tried, as in UnregisterDirector.
void CApplication::MoveDirectorToFront(CDirector* director) {
  if (itsFloatingDirectors != nullptr) itsFloatingDirectors->MoveToFirst(director);
  if (itsDirectors != nullptr) itsDirectors->MoveToFirst(director);
}

void CApplication::RetargetFloatingDirectors(CBureaucrat* newSupervisor) {
  if (itsFloatingDirectors == nullptr) return;
  for (int32_t i = 1; i <= itsFloatingDirectors->GetCount(); ++i) {
    CDirector* d = itsFloatingDirectors->GetItem(i);
    // Directors that already have this supervisor are skipped and receive no notices. The others
    // are told before and after the switch, in that order.
    if (d == nullptr || d->GetSupervisor() == newSupervisor) continue;
    d->SupervisorWillChange(newSupervisor);
    d->SetSupervisor(newSupervisor);
    d->SupervisorChanged();
  }
}

// Hands over only the floating directors that this document supervises. Unlike
// RetargetFloatingDirectors, it makes no calls before and after the change.
void CApplication::ReleaseFloatingDirectors(CBureaucrat* document) {
  if (itsFloatingDirectors == nullptr) return;
  for (int32_t i = 1; i <= itsFloatingDirectors->GetCount(); ++i) {
    CDirector* d = itsFloatingDirectors->GetItem(i);
    if (d != nullptr && d->GetSupervisor() == document) d->SetSupervisor(this);
  }
}

void CApplication::CloseSupervisedDialogs(CDirector* supervisor) {
  if (itsDirectors == nullptr || supervisor == nullptr) return;
  // Collected first and closed afterwards, because closing can shorten or delete the list being
  // indexed. In the second loop a collected pointer is looked up in the current list before it is
  // used; items count from 1, so index 0 means it is no longer there.
  std::vector<CDirector*> dialogs;
  for (int32_t i = 1; i <= itsDirectors->GetCount(); ++i) {
    CDirector* d = itsDirectors->GetItem(i);
    if (d != nullptr && d != supervisor && d->GetSupervisor() == supervisor &&
        dynamic_cast<CDialogDirector*>(d) != nullptr)
      dialogs.push_back(d);
  }
  for (CDirector* d : dialogs) {
    // A dialog closed earlier may have taken another one with it.
    if (itsDirectors == nullptr || itsDirectors->GetIndexOf(d) == 0) continue;
    d->SetSupervisor(this);
    d->Close(false, true);
  }
}

// Covers both lists and every kind of director, where ReleaseFloatingDirectors handles the
// floating ones alone. A null supervisor is refused, since directors without a supervisor would
// otherwise match and be given to the application.
void CApplication::ReleaseSupervisedDirectors(CBureaucrat* supervisor) {
  if (supervisor == nullptr) return;
  for (CPtrArray<CDirector>* list : {itsDirectors, itsFloatingDirectors}) {
    if (list == nullptr) continue;
    for (int32_t i = 1; i <= list->GetCount(); ++i) {
      CDirector* d = list->GetItem(i);
      if (d != nullptr && d != supervisor && d->GetSupervisor() == supervisor) d->SetSupervisor(this);
    }
  }
}

void CApplication::HideFloatingWindows() {
  if (itsFloatingDirectors == nullptr) return;
  for (int32_t i = 1; i <= itsFloatingDirectors->GetCount(); ++i) {
    CDirector* d = itsFloatingDirectors->GetItem(i);
    if (d != nullptr && d->GetWindow() != nullptr) d->HideWindow();
  }
}

// HideFloatingWindows keeps no record of what was visible, so this asks each floating director
// that has a window to show it, including one hidden before for another reason.
void CApplication::ShowFloatingWindows() {
  if (itsFloatingDirectors == nullptr) return;
  for (int32_t i = 1; i <= itsFloatingDirectors->GetCount(); ++i) {
    CDirector* d = itsFloatingDirectors->GetItem(i);
    if (d != nullptr && d->GetWindow() != nullptr) d->ShowWindow();
  }
}

void CApplication::UpdateInspectors() {}

// Looks at the main list only: a dirty floating director is not counted.
int32_t CApplication::CountDirtyDocuments() {
  if (itsDirectors == nullptr) return 0;
  int32_t n = 0;
  for (int32_t i = 1; i <= itsDirectors->GetCount(); ++i) {
    CDirector* d = itsDirectors->GetItem(i);
    if (d != nullptr && d->IsDirty()) ++n;
  }
  return n;
}

bool CApplication::ShowFrontDocument() { return false; }

CDirector* CApplication::GetActiveDirector(bool dirtyFirst, bool) {
  if (dirtyFirst && itsDirectors != nullptr) {
    // Searches from the back, so among several dirty directors the one farthest from the front
    // wins: with items 1 and 3 of three dirty, the answer is item 3.
    for (int32_t i = itsDirectors->GetCount(); i >= 1; --i) {
      CDirector* d = itsDirectors->GetItem(i);
      if (d != nullptr && d->IsDirty()) return d;
    }
  }
  // Otherwise the director of the desktop's top window without floating
  // windows.
  if (gDesktop == nullptr) return nullptr;
  CWindow* top = gDesktop->GetTopWindow(false);
  return top != nullptr ? top->GetDirector() : nullptr;
}

// ---------------------------------------------------------------------------
// Command target memory

void CApplication::RememberCommandTarget() { itsRememberedTarget = gCommandTarget; }

void CApplication::ForgetCommandTarget() { itsRememberedTarget = nullptr; }

// The memory is emptied before BecomeTarget runs, so each remembered target is restored at most
// once and a nested call finds nothing to do. A target that is already current is not made target
// again.
void CApplication::RestoreCommandTarget() {
  CBureaucrat* remembered = itsRememberedTarget;
  itsRememberedTarget = nullptr;
  if (remembered != nullptr && remembered != gCommandTarget) remembered->BecomeTarget();
}

// The remembered pointer is not owned. An object must be passed here before it is deleted, or
// RestoreCommandTarget would later call into freed memory.
void CApplication::ForgetCommandTargetIf(const CBureaucrat* bureaucrat) {
  if (itsRememberedTarget == bureaucrat) itsRememberedTarget = nullptr;
}

// ---------------------------------------------------------------------------
// Activity and windows

void CApplication::AppDidResignActive() {
  if (gAppInactive) return;
  // An open pop-up (a value pop-up beside a field, a list's menu) closes,
  // answering as dismissed: it would stay over the other program's windows.
  // The desktop settles: its windows resign and the floating helper closes
  // its window.
  host::ClosePopUpMenus();
  if (gDesktop != nullptr) gDesktop->AppDeactivated();
  if (itsDirectors != nullptr) {
    for (int32_t i = 1; i <= itsDirectors->GetCount(); ++i)
      if (CDirector* d = itsDirectors->GetItem(i)) d->AppDeactivated();
  }
  // Set after the desktop and the directors were told, so their handlers still read false.
  // AppDidBecomeActive clears the flag before telling them, so handlers read false there as well.
  gAppInactive = true;
  BecomeTarget();
  if (itsEventTimers != nullptr) {
    for (int32_t i = 1; i <= itsEventTimers->GetCount(); ++i) {
      XEventTimer* t = itsEventTimers->GetItem(i);
      // Timers of kind 0 keep running while the program is inactive. AppDidBecomeActive restarts
      // by the same test, and the two must stay alike or a stopped timer would not come back.
      if (t != nullptr && t->GetKind() != 0) t->Stop();
    }
  }
}

void CApplication::AppDidBecomeActive() {
  if (!gAppInactive) return;
  gAppInactive = false;
  if (gDesktop != nullptr) gDesktop->AppActivated();
  // The desktop's colours may have changed while the program was away.
  if (const AppearanceServices& look = GetAppearanceServices(); look.markSystemColorsStale != nullptr)
    look.markSystemColorsStale();
  // The directors follow the marking of the system colours as stale, so that drawing they start
  // can pick up the new ones.
  if (itsDirectors != nullptr) {
    for (int32_t i = 1; i <= itsDirectors->GetCount(); ++i)
      if (CDirector* d = itsDirectors->GetItem(i)) d->AppActivated();
  }
  if (itsEventTimers != nullptr) {
    for (int32_t i = 1; i <= itsEventTimers->GetCount(); ++i) {
      XEventTimer* t = itsEventTimers->GetItem(i);
      if (t != nullptr && t->GetKind() != 0) t->Restart();
    }
  }
}

void CApplication::ActivateApp() {
  // Only asks the platform. gAppInactive is left alone here and changes when AppDidBecomeActive is
  // called.
  if (!host::IsAppActive()) host::ActivateApp();
}

// Puts the activation off to ActivationTick, with the window as the timer's user data. There is
// one timer, so a second request made before it fires replaces the window of the first. Before
// FinishStartUp and after ShutDown there is no timer and the request is dropped.
void CApplication::ScheduleWindowActivation(CWindow* window) {
  if (itsActivationTimer == nullptr) return;
  itsActivationTimer->Stop();
  itsActivationTimer->SetUserData(window);
  itsActivationTimer->SetNextFireTime(0);
}

double CApplication::GetScaleForPane(CPane* pane) {
  return pane != nullptr ? pane->GetBackingScaleFactor() : 1.0;
}

int32_t CApplication::AboutBoxIsPanel() { return 0; }
void CApplication::SetSharedWindowValue(int32_t value) { itsSharedWindowValue = value; }
int32_t CApplication::GetSharedWindowValue() const { return itsSharedWindowValue; }

// Differs from IsRunning: itsLoopEntered starts at 0, while itsRunning is 1 from construction on.
int32_t CApplication::GetRunState() const { return itsLoopEntered; }
bool CApplication::IsRunning() const { return itsRunning != 0; }

int16_t CApplication::GetThemeFont(int32_t role) const {
  // Valid roles are 0 to 15. Any other role answers 0 instead of reading outside the table.
  return role >= 0 && role < 16 ? itsThemeFonts[role] : 0;
}


// ---------------------------------------------------------------------------
// The end

void CApplication::ShutDown(bool exitNow) {
  // The text converter belongs to the application core and goes with it.
  FreeColorManagement();
  // The list and the four timer pointers are cleared before the timers are deleted, so code that
  // runs meanwhile finds none of them. ScheduleWindowActivation then does nothing, and a second
  // ShutDown or the destructor skips this part.
  if (itsEventTimers != nullptr) {
    CPtrArray<XEventTimer>* timers = itsEventTimers;
    itsEventTimers = nullptr;
    itsQuitTimer = itsCloseAllTimer = itsActivationTimer = itsStartUpTimer = nullptr;
    timers->DeleteAll();
    delete timers;
  }
  // std::exit does not return or unwind the stack, so callers have to finish their own clean-up
  // first. With false, control comes back to an application that has no timers left.
  if (exitNow) std::exit(0);
}
