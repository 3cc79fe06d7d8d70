// Opening and creating documents: a file opened into its window (or the
// window already open on it brought forward), new documents from a set-up or
// a template, the files chosen in the application's open choosers, the
// start-up timer that makes a new document when nothing is open, and the
// automatic update check.
#include <cstring>

#include "app/AppCommands.h"
#include "app/NewDocDirector.h"
#include "app/XApp.h"
#include "docfile/DocumentOpen.h"
#include "docwindow/DocWindowBuilder.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "foundation/AppServices.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/EventTimer.h"
#include "framework/FolderInfo.h"
#include "framework/FrameworkCommands.h"
#include "framework/Window.h"

namespace {

// The application's open-chooser requests.
constexpr int32_t kRequestOpenDocument = 2;
constexpr int32_t kRequestOpenSwatchPalette = 6;
// What OpenFile is told when a chosen file is opened.
constexpr int32_t kOpenChosen = 1;
// A palette choice of 3 and up names palette file choice - 2.
constexpr int32_t kFirstPaletteFileChoice = 3;
constexpr int32_t kNoPaletteChoice = 1;
// How soon the start-up timer looks again while a modal dialog is up.
constexpr double kStartupRecheckSeconds = 0.2;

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

bool AnyDocumentOpen() {
  CPtrArray<CDirector>* directors = gApplication != nullptr ? gApplication->GetDirectorList() : nullptr;
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (dynamic_cast<XDoc*>(directors->GetItem(i)) != nullptr) return true;
  return false;
}

// The name of a new document: the one given, else a fresh untitled name
// unique among the open windows (the string table's word, numbered from the
// second window on).
void NewDocumentName(const xCFStringHandler* given, xCFStringHandler* name) {
  if (given != nullptr && !given->IsEmpty()) {
    name->Assign(given);
    return;
  }
  if (gDesktop != nullptr) gDesktop->MakeUniqueWindowTitle(name, nullptr);
}

// A document whose window was being built, or that failed before it had one.
void DiscardDocument(XDoc* document) {
  if (document == nullptr) return;
  if (document->GetWindow() != nullptr)
    document->CloseDocument();
  else
    delete document;
}

// A document read from its file (or a template) and its window built: its
// title, the canvas's window, the layers recalculated and drawn, the window
// in front. Without a file (a template, or a file read only in part) it is
// named as a new untitled document and its window represents nothing.
void ShowReadDocument(XDoc* document, CFileSystemObject* file, const xCFStringHandler* untitledName,
                      const docwindow::DocWindowOptions& options) {
  docwindow::DocWindowOptions built = options;
  built.bodyRead = true;
  const docwindow::DocWindowPaneSet panes = docwindow::BuildDocumentWindow(document, built, nullptr, nullptr);
  const bool asFile = file != nullptr && document->GetFile() != nullptr;
  if (asFile) {
    panes.window->SetTitleFrom(file, true);
  } else {
    xCFStringHandler name;
    NewDocumentName(untitledName, &name);
    document->SetDocumentTitle(&name);
  }
  // A document saved with its canvas in a window of its own: that window is
  // titled and represents the file as when the canvas is moved there.
  docwindow::TitleCanvasWindow(document);
  if (asFile && panes.canvasWindow != nullptr) panes.canvasWindow->SetRepresentedFile(file);
  document->SelectNone(nullptr);
  const int32_t state = document->BeginChange();
  document->MarkAllLayersForRecalc();
  document->RefreshElementLayer(nullptr);
  document->RefreshLayersList(nullptr);
  document->EndChange(kChangeRefreshCanvasFull, state);
  panes.window->Select();
  panes.window->SetTabBarVisible(gApplication != nullptr && gApplication->IsTabBarShown());
}

void ReportDamaged(const CFileSystemObject* file) {
  xCFStringHandler name;
  if (file != nullptr) file->GetNameForDisplay(&name);
  RunApplicationAlert(kAlertDocumentDamaged, file != nullptr ? &name : nullptr, nullptr, nullptr, false, nullptr);
}

}  // namespace

docwindow::DocWindowOptions XApp::GetDocWindowOptions() const {
  docwindow::DocWindowOptions options;
  options.rememberWindowsSize = itsSettings.rememberWindowsSize != 0;
  options.rulerUnits = itsSettings.rulerUnits;
  // The full-screen and platform-document options of the application stay
  // off: nothing in the program sets them.
  return options;
}

CWindow* XApp::FindDirectorForFile(CFileSystemObject* file) {
  if (file == nullptr || !file->Exists()) return nullptr;
  XDoc* document = FindOpenDocument(file);
  return document != nullptr ? document->GetWindow() : nullptr;
}

int32_t XApp::OpenFile(CFileSystemObject* file, int32_t, void*) {
  if (file == nullptr || !file->Exists()) return 0;
  const int32_t opened = GetSharedWindowValue() == 0 ? kOpenFileOpened : 1;
  // A document already open on the file is brought forward with both its
  // windows.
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
    ShowReadDocument(document, file, nullptr, GetDocWindowOptions());
    return opened;
  } catch (...) {
    DiscardDocument(document);
    ReportDamaged(file);
    return 0;
  }
}

void XApp::NewDocumentFromSetup(const XDocSetup* setup, const xCFStringHandler* name, int32_t paletteChoice,
                                const XFolderInfo* templateFile, const CPtrArray<xGradient_or_xColor>* swatches,
                                CWindow* tabHost) {
  xCFStringHandler documentName;
  NewDocumentName(name, &documentName);
  if (setup == nullptr) return;
  // The next new document starts from this set-up.
  if (itsDocSetup != nullptr && itsDocSetup != setup) itsDocSetup->CopyFrom(setup);
  XFolderInfo* palette = nullptr;
  if (paletteChoice >= kFirstPaletteFileChoice && itsSwatchPaletteFiles->GetCount() >= paletteChoice - 2)
    palette = itsSwatchPaletteFiles->GetItem(paletteChoice - 2);
  if (palette != nullptr && palette->Exists())
    itsDefaultPalette->CopyFrom(palette);
  else
    itsDefaultPalette->Clear();
  const bool fromTemplate = templateFile != nullptr && templateFile->Exists();
  if (fromTemplate)
    itsLastUsedTemplate->CopyFrom(templateFile);
  else
    itsLastUsedTemplate->Clear();
  // (A new window joins the tab host's group once windows have tabs.)
  (void)tabHost;
  XDoc* document = nullptr;
  try {
    if (fromTemplate) {
      // A new untitled document read from the template, with the set-up and
      // swatches given in place of the template's own.
      document = new XDoc();
      if (OpenDocumentFromFile(document, templateFile, nullptr, kOpenAsUntitled, setup, swatches, nullptr) != 0) {
        delete document;
        return;
      }
      ShowReadDocument(document, nullptr, &documentName, GetDocWindowOptions());
      return;
    }
    document = new XDoc(setup);
    const docwindow::DocWindowPaneSet panes = docwindow::BuildDocumentWindow(
        document, GetDocWindowOptions(), nullptr, itsDefaultPalette->IsEmpty() ? nullptr : itsDefaultPalette, swatches);
    document->SetDocumentTitle(&documentName);
    if (panes.window != nullptr) panes.window->SetTabBarVisible(IsTabBarShown());
  } catch (...) {
    // The dialog that asked has gone by now: the failure is told, as
    // opening a file tells it (the template's name when there is one).
    DiscardDocument(document);
    ReportDamaged(fromTemplate ? templateFile : nullptr);
  }
}

void XApp::DoNew(int32_t) { ShowNewDocumentDialog(nullptr); }

void XApp::ShowNewDocumentDialog(CWindow* tabHost) {
  if (!itsNewDocumentDialogOn) {
    // A blank document from the default set-up, with the default palette
    // when it is one of the palette files.
    int32_t choice = kNoPaletteChoice;
    for (int32_t i = 1; i <= itsSwatchPaletteFiles->GetCount(); ++i)
      if (!itsDefaultPalette->IsEmpty() && !itsSwatchPaletteFiles->GetItem(i)->DiffersFrom(itsDefaultPalette))
        choice = i + 2;
    NewDocumentFromSetup(itsDocSetup, nullptr, choice, nullptr, nullptr, tabHost);
    return;
  }
  if (XNewDocDirector_Templates* open = XNewDocDirector_Templates::GetOpen()) {
    if (open->GetWindow() != nullptr) open->GetWindow()->Select();
    open->SetTabHostWindow(tabHost);
    return;
  }
  auto* dialog = new XNewDocDirector_Templates(this);
  xCFStringHandler name;
  NewDocumentName(nullptr, &name);
  dialog->SetUp(itsDocSetup, &name, itsLastUsedTemplate);
  dialog->SetTabHostWindow(tabHost);
  dialog->ShowModeless();
}

bool XApp::OpenChosenFile(CFileSystemObject* file, int32_t requestId) {
  if (file == nullptr || !file->Exists()) return false;
  if (requestId == kRequestOpenDocument) {
    if (OpenFile(file, kOpenChosen, nullptr) == kOpenFileOpened) AddRecentFile(file, 1);
  } else if (requestId == kRequestOpenSwatchPalette) {
    if (itsLastChosenFolder == nullptr) itsLastChosenFolder = new CFileSystemObject();
    itsLastChosenFolder->SetToParentOf(file);
    OpenSwatchPalette(file, 1, nullptr, nullptr);
  }
  return false;
}

void XApp::ForgetDocumentWindow(CWindow* window) {
  if (XNewDocDirector_Templates* open = XNewDocDirector_Templates::GetOpen()) open->ReplaceTabHostWindow(window);
  // The document is still being deleted: the count of what is left waits
  // for the loop.
  if (itsLastWindowTimer != nullptr) itsLastWindowTimer->SetNextFireTime(0);
}

void XApp::OnStartupTimer() {
  // A file handed over at launch may still be waiting behind a modal alert
  // (a damaged file's): no new document beside it; the timer looks again.
  if (ModalOtherThanTheSplash()) {
    if (itsStartupTimer != nullptr) itsStartupTimer->SetNextFireTime(kStartupRecheckSeconds);
    return;
  }
  AlertRefusedPreferences();
  if (AnyDocumentOpen() || itsSettings.showNewDocWindow == 0) return;
  DoNew(0);
}

void XApp::CheckForUpdatesAutomatically() {
  if (itsSettings.autoCheckForUpdate == 0) return;
  xCFStringHandler address;
  address.SetResString(kStrListHelpItems, 12);
  if (address.IsEmpty() || GetHeldDownload() != nullptr) return;
  // No identification: the request carries none.
  StartUpdateCheck(kCmdUpdateAnswerAutomatic, false);
}

