#include "framework/Document.h"

#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "foundation/Threads.h"
#include "foundation/WorkerPool.h"
#include "framework/Application.h"
#include "framework/Window.h"

SPIRELLE_REGISTER_CLASS(CDocument, CDirector)

CDocument::CDocument() : CDirector(gApplication, false) {}

CDocument::~CDocument() {
  if (gApplication != nullptr) gApplication->ReleaseFloatingDirectors(this);
  delete itsFile;
  itsFile = nullptr;
  if (itsPlatformDocument != nullptr) {
    NativeDocumentBridge* platform = itsPlatformDocument;
    itsPlatformDocument = nullptr;
    platform->SetCDocument(nullptr);
    platform->Release();
  }
}

int32_t CDocument::Close(bool quitting, bool closeWithoutAsking) {
  if (closeWithoutAsking || !IsDirty()) {
    CloseDocument();
    return kCloseDocumentClosed;
  }
  return AskToSave(quitting);
}

void CDocument::SetDirty(bool dirty, bool updateWindow, bool /*updateChangeCount*/) {
  CDirector::SetDirty(dirty, updateWindow);
  // With updateChangeCount the platform's document object (once bound) is
  // told of the change (updateChangeCount: 0 when dirty, 2 when clean).
}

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
  WaitUntilIdle();
  return DeleteSelf();
}

int32_t CDocument::AskToSave(bool /*quitting*/) {
  // The window is de-miniaturised and brought forward here once windows
  // exist; the base puts no question.
  return kCloseRefused;
}

void CDocument::AskToRevert() {}

void CDocument::WaitUntilIdle() {
  SetStopFlag(1);
  XJobWait wait;
  while (IsBusy()) wait.Step();
}

int32_t CDocument::GetStopFlag() const { return itsStopFlag.load(std::memory_order_acquire); }

void CDocument::SetStopFlag(int32_t flag) { itsStopFlag.store(flag, std::memory_order_release); }

bool CDocument::IsBusy() { return false; }

bool CDocument::Save() { return false; }

bool CDocument::SaveAs() { return false; }

void CDocument::Revert() {}

bool CDocument::SyncLockState() {
  // With a platform document object its lock follows the file's here.
  return itsFile != nullptr && itsFile->IsLocked();
}

CFileSystemObject* CDocument::GetFile() const { return itsFile; }

bool CDocument::HasFile() const { return GetFile() != nullptr; }

int32_t CDocument::GetFileName(xCFStringHandler* out) const {
  if (out == nullptr) return 0;
  if (itsFile != nullptr) return itsFile->GetNameForDisplay(out);
  // Without a file the window's title answers, once windows exist.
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
  document->SetCDocument(this);
  if (itsWindow != nullptr) document->AddWindowController(itsWindow->MakeWindowController());
  document->SetHasUndoManager(false);
}

int32_t CDocument::NSDocumentClosed() {
  if (itsPlatformDocument != nullptr) {
    if (itsWindow != nullptr) itsPlatformDocument->RemoveWindowControllerForCWindow(itsWindow);
    itsPlatformDocument->SetCDocument(nullptr);
    itsPlatformDocument = nullptr;  // the platform owns the closing object
  }
  return Close(false, true);
}

CDocument* CDocument::Duplicate() { return nullptr; }
void CDocument::PrepareSavePanel(void*) {}
bool CDocument::WriteToFile(CFileSystemObject*) { return false; }
void CDocument::SaveToURL(CFileSystemObject*) {}
