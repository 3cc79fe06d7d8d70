#include "app/ProgramApp.h"

#include <cstdio>

#include "docfile/DocumentOpen.h"
#include "docwindow/DocWindowBuilder.h"
#include "document/Clipboard.h"
#include "document/Doc.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/AppServices.h"
#include "framework/Document.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "framework/FrameworkCommands.h"
#include "framework/OpenFileType.h"
#include "framework/Bartender.h"
#include "framework/Desktop.h"
#include "host/App.h"
#include "inspector/ElemDialoging.h"
#include "inspector/InspectorShell.h"
#include "inspector/PathPane.h"
#include "widgets/FloatingHelper.h"

SPIRELLE_REGISTER_CLASS(ProgramApp, CApplication, XDocNavigation)
SPIRELLE_REGISTER_CLASS(ProgramDesktop, CDesktop)

namespace {

// The application's open-chooser request for documents, and its texts
// (items of the panel text list).
constexpr int32_t kRequestOpenDocument = 2;
constexpr int32_t kOpenTitle = 2, kOpenMessage = 3, kOpenPrompt = 4;
// How soon the last window's check comes again while a modal alert is up.
constexpr double kLastWindowRecheckSeconds = 0.2;
// What OpenFile is told when a chosen file is opened.
constexpr int32_t kOpenChosen = 1;
// The native document's type code and the list of its type names.
constexpr uint32_t kNativeTypeCode = 0x53504631;  // 'SPF1'
constexpr int32_t kDocumentNames = 2006;
// The defaults of the preferences' length unit (points) and decimals, which
// the floating helper takes until the preferences are read.
constexpr int32_t kDefaultLengthUnit = 1;
constexpr int32_t kDefaultDecimals = 4;

}  // namespace

void ProgramDesktop::AppActivated() {
  // The helper's window is built before the front window is activated, so
  // that window ends up the active one.
  if (!IsAppActive() && gFloatingHelper != nullptr && gFloatingHelper->GetWindow() == nullptr)
    gFloatingHelper->BuildHelpWindow();
  CDesktop::AppActivated();
}

void ProgramDesktop::AppDeactivated() {
  if (IsAppActive() && gFloatingHelper != nullptr) gFloatingHelper->TearDown();
  CDesktop::AppDeactivated();
}

ProgramApp::ProgramApp() {
  // The shell's defaults (page sizes, strokes, editors, openable types) and
  // its preferences are read here once the shell exists; colour management
  // follows the preferences (chosen profiles, rendering intent), so until
  // then it starts from the generic profiles.
  InitColorManagement();
  itsDocumentFileTypes = new CPtrArray<XOpenFileTypeItem>(10, true);
  itsDocumentFileTypes->Append(new XOpenFileTypeItem(kNativeTypeCode));
  itsDocumentFileTypes->Append(new XOpenFileTypeItem(kDocumentNames, 14));
  auto* second = new XOpenFileTypeItem(kDocumentNames, 16);
  if (second->IsEmpty())
    delete second;
  else
    itsDocumentFileTypes->Append(second);
  FinishStartUp();
  itsLastWindowTimer = new XEventTimer(false);
  itsLastWindowTimer->SetCallback(this, &ProgramApp::LastWindowTick, 0);
  itsLastWindowTimer->Install(0, -1, -1);
  DocumentShellServices shell;
  shell.ForgetDocumentWindow = [](CWindow*) {
    if (auto* app = dynamic_cast<ProgramApp*>(gApplication)) app->DocumentWindowGone();
  };
  InstallDocumentShellServices(shell);
}

ProgramApp::~ProgramApp() {
  delete itsLastWindowTimer;
  itsLastWindowTimer = nullptr;
  itsDocumentFileTypes->DeleteAll();
  delete itsDocumentFileTypes;
  inspector::DeleteInspectorWindows();
  delete gFloatingHelper;
  delete GetApplicationClipboard();
  SetApplicationClipboard(nullptr);
}

void ProgramApp::DocumentWindowGone() {
  // The document is still being deleted here: the count waits for the loop.
  if (itsLastWindowTimer != nullptr) itsLastWindowTimer->SetNextFireTime(0);
}

void ProgramApp::LastWindowTick(void* data, int32_t, XEventTimer* timer) {
  auto* app = static_cast<ProgramApp*>(data);
  if (app == nullptr || !app->IsRunning()) return;
  CPtrArray<CDirector>* directors = app->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (dynamic_cast<CDocument*>(directors->GetItem(i)) != nullptr) return;
  // A modal dialog still up would cancel the quit and leave nothing on
  // screen: the check comes again once it has gone.
  if (gDesktop != nullptr && gDesktop->IsModalRunning()) {
    if (timer != nullptr) timer->SetNextFireTime(kLastWindowRecheckSeconds);
    return;
  }
  // The quit protocol closes what is left (tool windows) and ends the loop.
  host::RequestTermination();
}

void ProgramApp::MakeDesktop() {
  if (gDesktop == nullptr) gDesktop = new ProgramDesktop;
  CApplication::MakeDesktop();
}

// The application clipboard is the framework's clipboard: one object over
// the desktop's clipboard, reached as gClipboard and as the documents'
// application clipboard.
void ProgramApp::MakeClipboard() {
  if (gClipboard != nullptr) return;
  auto* clipboard = new XClipboard();
  gClipboard = clipboard;
  SetApplicationClipboard(clipboard);
}

void ProgramApp::StartUp() {
  // The floating helper comes first: every pane with a help text reaches it
  // through the services it installs. (The splash screen and the tool
  // windows follow here once the shell has them.)
  if (gFloatingHelper == nullptr) {
    auto* helper = new XFloatingHelper();
    InstallFloatingHelperWindow(helper);
    helper->SetLengthFormat(kDefaultLengthUnit, kDefaultDecimals);
  }
  StartTimers();
  // The element inspector and the live value window, hidden until asked
  // for; the inspector follows the selection from the start.
  inspector::MakeInspectorWindows(this, false);
  // The path point editor's window, hidden until asked for.
  if (gPathDirector == nullptr) new XPathDirector(this);
  // The menus follow the chain of command twice a second (stopped while the
  // program is inactive, quiet while it is busy).
  if (CPtrArray<XEventTimer>* timers = GetEventTimers()) {
    auto* timer = new XEventTimer(true);
    timer->SetCallback(this, &CApplication::MenuUpdateTick, 0);
    timer->Install(1, 0.5, 0.5);
    timers->Append(timer);
  }
  // Without documents named on the command line it starts with a new one.
  if (newDocumentAtStart) DoNew(0);
}

namespace {

// Named as every untitled document: the string table's word, numbered from
// the second window on. The title is the name the Window menu, the
// questions and the save sheet use until the document has a file.
void NameUntitled(XDoc* document) {
  xCFStringHandler title;
  if (gDesktop != nullptr) gDesktop->MakeUniqueWindowTitle(&title, nullptr);
  document->SetDocumentTitle(&title);
}

}  // namespace

void ProgramApp::DoNew(int32_t) {
  // The shell's preferences ("%RememberWindowsSize:", "%RulerUnits:") and
  // its templates come later; a new document has the default page set-up.
  auto* document = new XDoc();
  try {
    docwindow::BuildDocumentWindow(document, docwindow::DocWindowOptions{}, nullptr, nullptr);
  } catch (...) {
    // The panes made stay with the window; the document goes with it.
    document->CloseDocument();
    throw;
  }
  NameUntitled(document);
}

namespace {

// The first open document (in the application's list) whose file does not
// differ from this one, or null.
XDoc* FindOpenDocument(const CFileSystemObject* file) {
  CPtrArray<CDirector>* directors = gApplication != nullptr ? gApplication->GetDirectorList() : nullptr;
  if (directors == nullptr || file == nullptr) return nullptr;
  for (int32_t i = 1; i <= directors->GetCount(); ++i) {
    auto* document = dynamic_cast<XDoc*>(directors->GetItem(i));
    if (document != nullptr && document->GetFile() != nullptr && !document->GetFile()->DiffersFrom(file))
      return document;
  }
  return nullptr;
}

}  // namespace

CWindow* ProgramApp::FindDirectorForFile(CFileSystemObject* file) {
  if (file == nullptr || !file->Exists()) return nullptr;
  XDoc* document = FindOpenDocument(file);
  return document != nullptr ? document->GetWindow() : nullptr;
}

bool ProgramApp::DoCommand(CommandNumber command, void* argument) {
  if (command == kCmdOpen) {
    // Not a sheet: the chooser runs on its own, whatever window is in front.
    NavSheetRequest request;
    InitNavSheetRequest(&request, kRequestOpenDocument, 0, 0, kOpenTitle, kOpenMessage, kOpenPrompt, nullptr,
                        nullptr);
    request.multipleSelection = 1;
    RunOpenFilesSheet(this, &request, itsDocumentFileTypes, false);
    return true;
  }
  if (inspector::DoWindowCommand(command)) return true;
  return CApplication::DoCommand(command, argument);
}

void ProgramApp::UpdateMenus() {
  CApplication::UpdateMenus();
  const bool modal = gDesktop != nullptr && gDesktop->IsModalRunning();
  const bool active = gDesktop != nullptr ? gDesktop->IsAppActive() : true;
  inspector::UpdateWindowCommands(gBartender, active && !modal);
}

bool ProgramApp::OpenChosenFile(CFileSystemObject* file, int32_t requestId) {
  if (requestId != kRequestOpenDocument || file == nullptr || !file->Exists()) return false;
  if (OpenFile(file, kOpenChosen, nullptr) == kOpenFileOpened) AddRecentFile(file, 1);
  return false;
}

int32_t ProgramApp::OpenFile(CFileSystemObject* file, int32_t, void*) {
  if (file == nullptr || !file->Exists()) return 0;
  const int32_t opened = GetSharedWindowValue() == 0 ? kOpenFileOpened : 1;
  // A document already open on the file is brought forward.
  if (XDoc* open = FindOpenDocument(file)) {
    if (CWindow* window = open->GetWindow()) {
      window->SetMiniaturized(false);
      if (open->itsPanes.canvasWindow != nullptr) open->itsPanes.canvasWindow->SetMiniaturized(false);
      window->Select();
    }
    return opened;
  }
  XDoc* document = nullptr;
  try {
    document = new XDoc();
    // The file layer reads the header, colours and layers and reports a
    // file it cannot open through the application's alerts.
    if (OpenDocumentFromFile(document, file, nullptr, kOpenAsItself, nullptr, nullptr, nullptr) != 0) {
      delete document;
      return 0;
    }
    docwindow::DocWindowOptions options;
    options.bodyRead = true;
    const docwindow::DocWindowPaneSet panes = docwindow::BuildDocumentWindow(document, options, nullptr, nullptr);
    // A file read only in part opened without it: it is named as a new
    // untitled document and its window represents nothing.
    const bool asFile = document->GetFile() != nullptr;
    if (asFile) panes.window->SetTitleFrom(file, true);
    else NameUntitled(document);
    // A document saved with its canvas in a window of its own: that window
    // is titled and represents the file as when the canvas is moved there.
    docwindow::TitleCanvasWindow(document);
    if (asFile && panes.canvasWindow != nullptr) panes.canvasWindow->SetRepresentedFile(file);
    document->SelectNone(nullptr);
    const int32_t state = document->BeginChange();
    document->MarkAllLayersForRecalc();
    document->RefreshElementLayer(nullptr);
    document->RefreshLayersList(nullptr);
    document->EndChange(kChangeRefreshCanvasFull, state);
    panes.window->Select();
    return opened;
  } catch (...) {
    if (document != nullptr) {
      if (document->GetWindow() != nullptr)
        document->CloseDocument();
      else
        delete document;
    }
    xCFStringHandler name;
    file->GetNameForDisplay(&name);
    RunApplicationAlert(kAlertDocumentDamaged, &name, nullptr, nullptr, false, nullptr);
    return 0;
  }
}
