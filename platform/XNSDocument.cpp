/*
 * Keeps a process-wide list of platform documents and carries read, write, save, revert and
 * duplicate requests on to the framework. An object enters the list in its constructor and leaves
 * it in its destructor. Release and Close both delete the object, so it has to come from new and
 * must not be touched after either call. The document's file is held as a URL string, and
 * replacements of it are counted.
 */
#include "platform/XNSDocument.h"

#include <algorithm>

#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Document.h"
#include "framework/Window.h"

namespace {
// A function-local static is built on first use, so a document constructed during static
// initialisation still finds a working list.
std::vector<XNSDocument*>& List() {
  static std::vector<XNSDocument*> documents;
  return documents;
}
}  // namespace

XNSDocument::XNSDocument() { List().push_back(this); }

XNSDocument::XNSDocument(CDocument* document) : XNSDocument() { SetCDocument(document); }

XNSDocument::~XNSDocument() { std::erase(List(), this); }

const std::vector<XNSDocument*>& XNSDocument::Documents() { return List(); }

void XNSDocument::SetFileType(const xCFStringHandler* type) {
  itsFileType = type != nullptr ? type->GetCFString().ToUTF8() : std::string();
}

void XNSDocument::AddWindowController(CWindow* controller) {
  if (controller != nullptr && std::find(itsControllers.begin(), itsControllers.end(), controller) == itsControllers.end())
    itsControllers.push_back(controller);
}

// The list holds controllers, so the window is first mapped to its controller; erasing the window
// pointer itself could miss the entry.
void XNSDocument::RemoveWindowControllerForCWindow(CWindow* window) {
  if (window == nullptr) return;
  CWindow* controller = window->GetWindowController();
  if (controller != nullptr) std::erase(itsControllers, controller);
}

void XNSDocument::SetFileURL(const std::string& url) {
  itsFileURL = url;
  ++itsFileURLChanges;
}

void XNSDocument::SetFileFSObj(CFileSystemObject* file) {
  if (file == nullptr || !file->Exists()) return;
  // Comparing with the current file first keeps the URL change count still when the same file is
  // set again.
  CFileSystemObject current;
  GetFileFSObj(&current);
  if (!file->DiffersFrom(&current)) return;
  if (!file->BeginAccess()) return;  // the document's file stays
  FileURL url;
  if (file->CopyURL(&url) == 0) SetFileURL(url);
  // Balances the BeginAccess above, also when CopyURL failed and the old URL was kept.
  file->EndAccess();
}

void XNSDocument::GetFileFSObj(CFileSystemObject* file) {
  if (file == nullptr) return;
  if (itsFileURL.empty())
    file->Clear();
  else
    file->SetFromURL(itsFileURL);
}

// Lets go without telling the framework document; Close is the path that notifies it.
void XNSDocument::Release() {
  itsDocument = nullptr;
  delete this;
}

void XNSDocument::Close() {
  // If NSDocumentClosed below leads back into Close, this flag ends the inner call, so the object
  // is deleted once.
  if (itsClosing) return;
  itsClosing = true;
  // The document is told only while it still names this object as its platform document; one that
  // has moved to another is left alone.
  if (itsDocument != nullptr && itsDocument->GetPlatformDocument() == this) itsDocument->NSDocumentClosed();
  itsDocument = nullptr;
  delete this;
}

bool XNSDocument::ReadFromURL(const std::string& url, const std::string&) {
  // The application opens the file as one handed from outside, with this
  // platform document.
  if (url.empty() || gApplication == nullptr) return false;
  CFileSystemObject file;
  file.SetFromURL(url);
  return gApplication->OpenFile(&file, kOpenFileFromOutside, this) == kOpenFileOpened;
}

bool XNSDocument::WriteToURL(const std::string& url, const std::string&) {
  if (url.empty() || itsDocument == nullptr) return false;
  CFileSystemObject file;
  file.SetFromURL(url);
  return itsDocument->WriteToFile(&file);
}

bool XNSDocument::SaveToURL(const std::string& url, const std::string& type, int operation) {
  // The platform's own save: write, and take the file over for save and
  // save as.
  const bool written = WriteToURL(url, type);
  if (written && (operation == kSaveOperation || operation == kSaveAsOperation) && url != itsFileURL) SetFileURL(url);
  if (itsDocument != nullptr && operation != kSaveToOperation && operation != kAutosaveElsewhereOperation &&
      !url.empty()) {
    CFileSystemObject file;
    file.SetFromURL(url);
    itsDocument->SaveToURL(&file);
  }
  return written;
}

bool XNSDocument::RevertToContentsOfURL(const std::string& url, const std::string&) {
  // The platform's revert reads nothing itself: the document reads its file.
  const bool ok = !url.empty();
  if (itsDocument != nullptr) itsDocument->Revert();
  return ok;
}

void XNSDocument::DuplicateDocument() {
  if (itsDocument != nullptr) itsDocument->Duplicate();
}

void XNSDocument::PrepareSavePanel(void* panel) {
  if (itsDocument != nullptr) itsDocument->PrepareSavePanel(panel);
}

bool XNSDocument::PresentError(const std::string&) {
  // Errors are reported by the document's own alerts; detached or closing,
  // nothing is shown.
  return true;
}

namespace {
NativeDocumentBridge* CreateDocument(CDocument* document) { return new XNSDocument(document); }
}  // namespace

void InstallDocumentBridge() {
  DocumentBridgeServices services;
  services.createDocument = &CreateDocument;
  InstallDocumentBridgeServices(&services);
}

// Codes other than 0 and 2 leave the count as it is.
void XNSDocument::UpdateChangeCount(int change) {
  if (change == 0)
    ++itsChangeCount;
  else if (change == 2)
    itsChangeCount = 0;
}
