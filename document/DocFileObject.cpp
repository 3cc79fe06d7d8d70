// The document's file object after a save, and the title its windows show.
#include "document/Doc.h"
#include "document/DocCommands.h"
#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/DocumentBridge.h"
#include "framework/Window.h"

namespace {

// The word after the document's title (and a blank) in the title of the
// canvas's own window.
constexpr int32_t kCanvasWindowWord = 1;

}  // namespace

int32_t XDoc::AdoptSavedFile(const CFileSystemObject* file, int32_t value) {
  if (file == nullptr || !file->Exists()) return -1;
  if (itsFile == nullptr || itsFile->DiffersFrom(file)) {
    auto* copy = new CFileSystemObject(*file);
    delete itsFile;
    itsFile = copy;
  }
  SetFileObject(itsFile);
  // The windows, the Window menu and the questions name the file from now
  // on. The saved file is the newest recent file; a template saved updates
  // the application's template records.
  xCFStringHandler name;
  itsFile->GetNameForDisplay(&name);
  SetDocumentTitle(&name);
  if (gApplication != nullptr) gApplication->AddRecentFile(itsFile, 1);
  if (GetDocumentShellServices().SavedFileAdopted != nullptr) GetDocumentShellServices().SavedFileAdopted(itsFile);
  SetDirty(false, value != 0);
  return 0;
}

void XDoc::SetFileObject(const CFileSystemObject* file) {
  if (file == nullptr) return;
  CFileSystemObject shown(*file);
  if (NativeDocumentBridge* platform = GetPlatformDocument()) platform->SetFileFSObj(&shown);
  if (CWindow* window = GetWindow()) window->SetRepresentedFile(&shown);
  if (itsPanes.canvasWindow != nullptr) itsPanes.canvasWindow->SetRepresentedFile(&shown);
}

void XDoc::SetDocumentTitle(const xCFStringHandler* title) {
  if (title == nullptr || title->IsEmpty()) return;
  // The document window's title is the name the Window menu lists and the
  // questions and the save sheet use while the document has no file.
  if (CWindow* window = GetWindow()) window->SetTitle(title);
  if (itsPanes.canvasWindow != nullptr) {
    xCFStringHandler canvasTitle(title);
    canvasTitle.AppendSpace();
    canvasTitle.AppendResString(kDocTitlesList, kCanvasWindowWord);
    itsPanes.canvasWindow->SetTitle(&canvasTitle);
  }
}

bool XDoc::Save() {
  // The file the platform document names now (renamed or moved through the
  // window's title), and a size still being typed in the page-size pane.
  SyncFileFromNSDocument();
  OnPageSizePaneChanged();
  CFileSystemObject* file = GetFile();
  if (file == nullptr) return SaveAs();
  StartExportJob(file, kExportNativeOwnFile);
  return true;
}

void XDoc::Revert() {
  const DocumentFileServices& services = GetDocumentFileServices();
  if (services.Revert != nullptr) services.Revert(this);
}

XDoc* XDoc::Duplicate() {
  const DocumentFileServices& services = GetDocumentFileServices();
  return services.Duplicate != nullptr ? services.Duplicate(this) : nullptr;
}
