// The document's file object after a save.
#include "document/Doc.h"
#include "foundation/FileSystemObject.h"
#include "framework/Application.h"

int32_t XDoc::AdoptSavedFile(const CFileSystemObject* file, int32_t value) {
  if (file == nullptr || !file->Exists()) return -1;
  if (itsFile == nullptr || itsFile->DiffersFrom(file)) {
    auto* copy = new CFileSystemObject(*file);
    delete itsFile;
    itsFile = copy;
  }
  SetFileObject(itsFile);
  // The saved file is the newest recent file. The title and the template
  // records come with the windows and the shell.
  if (gApplication != nullptr) gApplication->AddRecentFile(itsFile, 1);
  SetDirty(false, value != 0);
  return 0;
}

void XDoc::SetFileObject(const CFileSystemObject*) {}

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
