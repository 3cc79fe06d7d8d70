/*
 * Ties a document to the application's floating directors, to its window and to a platform
 * document object made through an installed table of services. Commands enter at DoCommand and end
 * in virtual operations, several of them empty here, so a derived class supplies the actual saving
 * and reverting. Close leads either to CloseDocument, which waits for background work and then
 * deletes the object, or to AskToSave when there are unsaved changes. The platform object can be
 * created from this side, handed over, or closed from the other side, and each path must update
 * the pointers in both directions. File queries first pull the current name from it.
 */
#include "framework/Document.h"

#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "foundation/Threads.h"
#include "foundation/WorkerPool.h"
#include "framework/Application.h"
#include "framework/Desktop.h"
#include "framework/FrameworkCommands.h"
#include "framework/Window.h"

SPIRELLE_REGISTER_CLASS(CDocument, CDirector)

CDocument::CDocument() : CDirector(gApplication, false) {}

CDocument::~CDocument() {
  if (gApplication != nullptr) gApplication->ReleaseFloatingDirectors(this);
  delete itsFile;
  itsFile = nullptr;
  if (itsPlatformDocument != nullptr) {
    // The member is cleared before the calls, so code that calls back into this document meanwhile
    // finds no platform object. Release comes last because the object may not exist after it.
    NativeDocumentBridge* platform = itsPlatformDocument;
    itsPlatformDocument = nullptr;
    if (itsWindow != nullptr) platform->RemoveWindowControllerForCWindow(itsWindow);
    platform->SetCDocument(nullptr);
    platform->Release();
  }
}

// True means the command was recognised, not that it succeeded: the results of Save, SaveAs and
// Duplicate are dropped.
bool CDocument::DoCommand(CommandNumber command, void* argument) {
  switch (command) {
    case kCmdSave:
      Save();
      return true;
    case kCmdSaveAs:
      SaveAs();
      return true;
    case kCmdRevert:
      AskToRevert();
      return true;
    case kCmdDuplicate:
      Duplicate();
      return true;
    case kCmdRename:
      Rename();
      return true;
    case kCmdMove:
      MoveDocument();
      return true;
    default:
      return CDirector::DoCommand(command, argument);
  }
}

void CDocument::UpdateMenus() {
  const bool free = gDesktop == nullptr || (!gDesktop->IsModalRunning() && gDesktop->IsAppActive());
  const bool sheet = HasSheet();
  CDirector::UpdateMenus();
  if (!free || sheet) return;
  // Enabled through the menu bar manager (CBartender::EnableCommand) once
  // the menus exist: 6, 11, 12, 13 and 5 (also for an unchanged document),
  // and 7 when the document is dirty and has a file.
}

int32_t CDocument::Close(bool quitting, bool closeWithoutAsking) {
  if (closeWithoutAsking || !IsDirty()) {
    // This may delete the document, so nothing after it may touch a member.
    CloseDocument();
    return kCloseDocumentClosed;
  }
  return AskToSave(quitting);
}

void CDocument::SetDirty(bool dirty, bool updateWindow, bool updateChangeCount) {
  CDirector::SetDirty(dirty, updateWindow);
  if (updateChangeCount && itsPlatformDocument != nullptr) itsPlatformDocument->UpdateChangeCount(dirty ? 0 : 2);
}

// Goes through the three-argument form, so a class that overrides that one sees both kinds of
// call.
void CDocument::SetDirty(bool dirty, bool updateWindow) { SetDirty(dirty, updateWindow, true); }

void CDocument::WindowActivated() {
  if (gApplication == nullptr) return;
  gApplication->RetargetFloatingDirectors(this);
  gApplication->ForgetCommandTarget();
  CDirector::WindowActivated();
}

int32_t CDocument::WindowDeactivated() {
  if (gApplication != nullptr) gApplication->ReleaseFloatingDirectors(this);
  return CDirector::WindowDeactivated();
}

bool CDocument::CloseDocument() {
  // The workers poll itsStopFlag, a member of this object, so they must have finished before
  // DeleteSelf frees it.
  WaitUntilIdle();
  return DeleteSelf();
}

int32_t CDocument::AskToSave(bool /*quitting*/) {
  // The question needs the window in front; the base puts none.
  if (itsWindow != nullptr) {
    itsWindow->SetMiniaturized(false);
    itsWindow->Select();
  }
  return kCloseRefused;
}

void CDocument::AskToRevert() {}

void CDocument::WaitUntilIdle() {
  // Raised before the loop, since a job that ends only on request would otherwise keep it turning.
  // The flag is still 1 on return.
  SetStopFlag(1);
  XJobWait wait;
  while (IsBusy()) wait.Step();
}

int32_t CDocument::GetStopFlag() const { return itsStopFlag.load(std::memory_order_acquire); }

// The release store pairs with the acquire load in GetStopFlag: a worker that sees the flag also
// sees what was written before it was set.
void CDocument::SetStopFlag(int32_t flag) { itsStopFlag.store(flag, std::memory_order_release); }

bool CDocument::IsBusy() { return false; }

bool CDocument::Save() { return false; }

bool CDocument::SaveAs() { return false; }

void CDocument::Revert() {}

bool CDocument::SyncLockState() {
  const bool locked = itsFile != nullptr && itsFile->IsLocked();
  if (itsPlatformDocument == nullptr) return locked;
  // The platform is called only when its state differs from the file's, so repeated calls do not
  // lock or unlock twice.
  if (locked && !itsPlatformDocument->IsDocLocked())
    itsPlatformDocument->LockDocument();
  else if (!locked && itsPlatformDocument->IsDocLocked())
    itsPlatformDocument->UnlockDocument();
  return locked;
}

CFileSystemObject* CDocument::GetFile() const {
  SyncFileFromNSDocument();
  return itsFile;
}

void CDocument::SyncFileFromNSDocument() const {
  if (itsPlatformDocument == nullptr || itsFile == nullptr) return;
  CFileSystemObject named;
  itsPlatformDocument->GetFileFSObj(&named);
  // The file object is overwritten in place, so a pointer from an earlier GetFile stays valid. A
  // name that does not exist leaves the last known file.
  if (named.Exists()) itsFile->CopyFrom(&named);
}

void CDocument::Rename() {
  if (itsPlatformDocument != nullptr) itsPlatformDocument->RenameDocument();
}

void CDocument::MoveDocument() {
  if (itsPlatformDocument != nullptr) itsPlatformDocument->MoveDocument();
}

void CDocument::DocumentHook1() {}
void CDocument::DocumentHook2() {}

bool CDocument::HasFile() const { return GetFile() != nullptr; }

int32_t CDocument::GetFileName(xCFStringHandler* out) const {
  if (out == nullptr) return 0;
  SyncFileFromNSDocument();
  if (itsFile != nullptr) return itsFile->GetNameForDisplay(out);
  if (itsWindow != nullptr) return itsWindow->GetTitle(out);
  out->Clear();
  return -1;
}

// ---- The platform document binding.

NativeDocumentBridge::~NativeDocumentBridge() = default;

namespace {
DocumentBridgeServices gDocumentBridge;
}

void InstallDocumentBridgeServices(const DocumentBridgeServices* services) {
  gDocumentBridge = services != nullptr ? *services : DocumentBridgeServices{};
}

const DocumentBridgeServices& GetDocumentBridgeServices() { return gDocumentBridge; }

void CDocument::MakeNSDocument() {
  if (itsPlatformDocument != nullptr || gDocumentBridge.createDocument == nullptr) return;
  itsPlatformDocument = gDocumentBridge.createDocument(this);
  if (itsPlatformDocument == nullptr) return;
  if (itsWindow != nullptr) itsPlatformDocument->AddWindowController(itsWindow->MakeWindowController());
  itsPlatformDocument->SetHasUndoManager(false);
}

void CDocument::AttachNSDocument(NativeDocumentBridge* document) {
  if (document == nullptr) return;
  itsPlatformDocument = document;
  // Needed here because the object was made without this document; MakeNSDocument passes it to
  // createDocument instead.
  document->SetCDocument(this);
  if (itsWindow != nullptr) document->AddWindowController(itsWindow->MakeWindowController());
  document->SetHasUndoManager(false);
}

int32_t CDocument::NSDocumentClosed() {
  if (itsPlatformDocument != nullptr) {
    if (itsWindow != nullptr) itsPlatformDocument->RemoveWindowControllerForCWindow(itsWindow);
    itsPlatformDocument->SetCDocument(nullptr);
    // Must be null before Close, which deletes this document: the destructor would otherwise call
    // Release on an object that the platform is already closing.
    itsPlatformDocument = nullptr;  // the platform owns the closing object
  }
  return Close(false, true);
}

CDocument* CDocument::Duplicate() { return nullptr; }
void CDocument::PrepareSavePanel(void*) {}
bool CDocument::WriteToFile(CFileSystemObject*) { return false; }
void CDocument::SaveToURL(CFileSystemObject*) {}
