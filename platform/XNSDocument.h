#pragma once
// The platform's document object of a CDocument. The desktop has no document
// architecture, so this is our own: the document's file, its window
// controllers, its lock and viewing state, and the routes of the document
// machinery (read, write, save, revert, duplicate, rename, move, lock) to
// the framework document. The list of open platform documents (the
// document controller's) owns them.
//
// Save operations: 0 save, 1 save as, 2 save to, 3 autosave elsewhere. The
// platform neither autosaves in place nor keeps versions.
#include <string>
#include <vector>

#include "framework/DocumentBridge.h"

enum SaveOperation : int {
  kSaveOperation = 0,
  kSaveAsOperation = 1,
  kSaveToOperation = 2,
  kAutosaveElsewhereOperation = 3,
};

class XNSDocument : public NativeDocumentBridge {
 public:
  XNSDocument();
  explicit XNSDocument(CDocument* document);
  ~XNSDocument() override;

  void SetCDocument(CDocument* document) override { itsDocument = document; }
  CDocument* GetCDocument() const override { return itsDocument; }
  void AddWindowController(CWindow* controller) override;
  void RemoveWindowControllerForCWindow(CWindow* window) override;
  void SetFileFSObj(CFileSystemObject* file) override;
  void GetFileFSObj(CFileSystemObject* file) override;
  void SetHasUndoManager(bool has) override { itsHasUndoManager = has; }
  void SetFileType(const xCFStringHandler* type) override;
  const std::string& GetFileType() const { return itsFileType; }
  void Release() override;

  // ---- The document machinery.
  // Closes: a bound document closes (without a question); then this object
  // leaves the list of documents and is deleted.
  void Close();
  void SetDisplayName(const std::string& name) { itsDisplayName = name; }
  // The platform's own reading: the application opens the file (mode 2,
  // this document); true when it did.
  bool ReadFromURL(const std::string& url, const std::string& type);
  // The document writes itself to the file.
  bool WriteToURL(const std::string& url, const std::string& type);
  // The platform's save (a write; save and save as take the file over),
  // then, for neither save-to nor autosave-elsewhere, the document takes
  // over the file it was saved to.
  bool SaveToURL(const std::string& url, const std::string& type, int operation);
  bool RevertToContentsOfURL(const std::string& url, const std::string& type);
  void DuplicateDocument();
  void PrepareSavePanel(void* panel);
  // True without showing anything while detached.
  bool PresentError(const std::string& message);
  bool IsDocLocked() const override { return itsLocked; }
  void LockDocument() override { itsLocked = true; }
  void UnlockDocument() override { itsLocked = false; }
  // Edited while changes are counted (0 adds one, 2 clears them).
  void UpdateChangeCount(int change) override;
  int GetChangeCount() const { return itsChangeCount; }
  // The desktop offers no renaming or moving of a document from its window
  // (GTK has no document title menu): nothing happens.
  void RenameDocument() override {}
  void MoveDocument() override {}
  bool IsDocInViewingMode() const { return false; }
  static bool AutosavesInPlace() { return false; }
  static bool PreservesVersions() { return false; }

  const std::string& GetFileURL() const { return itsFileURL; }
  int GetFileURLChanges() const { return itsFileURLChanges; }
  const std::vector<CWindow*>& GetWindowControllers() const { return itsControllers; }
  bool HasUndoManager() const { return itsHasUndoManager; }

  // The open platform documents.
  static const std::vector<XNSDocument*>& Documents();

 private:
  void SetFileURL(const std::string& url);

  CDocument* itsDocument = nullptr;
  std::string itsFileURL;
  int itsFileURLChanges = 0;
  std::string itsDisplayName;
  std::string itsFileType;
  std::vector<CWindow*> itsControllers;
  bool itsHasUndoManager = true;
  bool itsLocked = false;
  bool itsClosing = false;
  int itsChangeCount = 0;
};

// Installs the document bridge services.
void InstallDocumentBridge();
