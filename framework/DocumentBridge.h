#pragma once
// What a CDocument asks of the platform's document object (XNSDocument in
// platform/): binding, the window controllers of its windows, and its file.
// The bridge installs DocumentBridgeServices at start-up; without them no
// document is bound and the documents work on their own.
class CDocument;
class CFileSystemObject;
class CWindow;
class xCFStringHandler;

class NativeDocumentBridge {
 public:
  virtual ~NativeDocumentBridge();
  // The framework document (null detaches: nothing is forwarded any more).
  virtual void SetCDocument(CDocument* document) = 0;
  virtual CDocument* GetCDocument() const = 0;
  virtual void AddWindowController(CWindow* controller) = 0;
  virtual void RemoveWindowControllerForCWindow(CWindow* window) = 0;
  // Sets the document's file when it exists and differs from the current one.
  virtual void SetFileFSObj(CFileSystemObject* file) = 0;
  // The document's file (cleared when it has none).
  virtual void GetFileFSObj(CFileSystemObject* file) = 0;
  virtual void SetHasUndoManager(bool has) = 0;
  // The type of the document's file (the native type's name); nothing by
  // default.
  virtual void SetFileType(const xCFStringHandler* type) { (void)type; }
  // The document's change count: 0 a change was made, 2 the changes were
  // cleared (saved or reverted).
  virtual void UpdateChangeCount(int change) = 0;
  // The platform's lock of the document (a locked document is not edited
  // in place).
  virtual bool IsDocLocked() const = 0;
  virtual void LockDocument() = 0;
  virtual void UnlockDocument() = 0;
  // The platform's renaming and moving of the document's file (from its
  // title menu); nothing where the platform offers neither.
  virtual void RenameDocument() = 0;
  virtual void MoveDocument() = 0;
  // The framework document is gone: the platform forgets this object (it is
  // deleted).
  virtual void Release() = 0;
};

struct DocumentBridgeServices {
  // A new platform document bound to the document, registered with the
  // platform's list of documents (which owns it); null when none.
  NativeDocumentBridge* (*createDocument)(CDocument* document) = nullptr;
};

// Installs the services (copied); null uninstalls.
void InstallDocumentBridgeServices(const DocumentBridgeServices* services);
const DocumentBridgeServices& GetDocumentBridgeServices();
