#pragma once
// CDocument: the director of a document. It adds to CDirector the file the
// document was read from or saved to, the file's lock state, the close
// protocol with its save question, and a stop flag for the document's
// background work. The document model's class derives from it and overrides
// the save, revert and close operations.
//
// This is the part the document model needs now. The document commands of the
// menu bar (save, save as, revert, duplicate, rename, move) and the binding to
// the platform's document object (its change count and lock state) join it
// with the framework's windows and the platform bridge.
#include <atomic>
#include <cstdint>

#include "framework/Director.h"
#include "framework/DocumentBridge.h"

class CFileSystemObject;
class xCFStringHandler;

class CDocument : public CDirector {
  SPIRELLE_CLASS_INFO
 public:
  // A director supervised by the application, in its director list.
  CDocument();
  // The floating directors that serve this document fall back to the
  // application; the file object is deleted.
  ~CDocument() override;

  // Close without asking, or a clean document: CloseDocument, answer
  // kCloseDocumentClosed. A dirty document: AskToSave and its answer.
  int32_t Close(bool quitting, bool closeWithoutAsking) override;
  // The dirty mark; updateChangeCount also tells the platform's document
  // object (once the bridge binds one).
  virtual void SetDirty(bool dirty, bool updateWindow, bool updateChangeCount);
  void SetDirty(bool dirty, bool updateWindow) override;

  // The document's window became active: the floating directors (the
  // inspectors and tool windows) now serve this document, and the
  // application forgets its remembered command target. (The window's own
  // activation joins with the windows.)
  void WindowActivated() override;
  // The floating directors fall back to the application; then the
  // director's answer.
  int32_t WindowDeactivated() override;
  // The document's own closing; ends in DeleteSelf. Waits for the background
  // work first. True when the document was deleted.
  virtual bool CloseDocument();
  // Puts the save-changes question and answers a close result: here the
  // window is brought forward (with the windows) and the answer is
  // kCloseRefused, which keeps the document and cancels a quit.
  virtual int32_t AskToSave(bool quitting);
  // Puts the revert question; nothing here.
  virtual void AskToRevert();
  // Sets the stop flag, then dispatches events and yields while IsBusy.
  virtual void WaitUntilIdle();
  virtual int32_t GetStopFlag() const;
  virtual void SetStopFlag(int32_t flag);
  // Whether a background job of the document runs; false here.
  virtual bool IsBusy();

  // Saving and reverting; the base does nothing (save answers false).
  virtual bool Save();
  virtual bool SaveAs();
  virtual void Revert();

  // True when the document's file is locked (no write permission for anyone;
  // false without a file). The document then refuses its editing commands.
  virtual bool SyncLockState();
  virtual CFileSystemObject* GetFile() const;
  virtual bool HasFile() const;
  // The file's display name; without a file the window title (with the
  // windows); with neither the string is cleared and the answer is -1. 0 and
  // nothing for a null string.
  virtual int32_t GetFileName(xCFStringHandler* out) const;

  // Whether the platform's document object is bound (never before the
  // bridge exists).
  bool HasPlatformDocument() const { return itsPlatformDocument != nullptr; }
  NativeDocumentBridge* GetPlatformDocument() const { return itsPlatformDocument; }

  // ---- The platform document binding.
  // Makes and binds a platform document (nothing when one is bound or the
  // bridge is not installed); the window's controller joins it, it keeps
  // no undo manager (the document keeps its own undo stacks).
  virtual void MakeNSDocument();
  // Binds a platform document the platform made (not registered again).
  virtual void AttachNSDocument(NativeDocumentBridge* document);
  // The platform document closes: it lets go of the window and of this
  // document, then this document closes without a question; its answer.
  virtual int32_t NSDocumentClosed();
  // Hooks the platform document calls; empty (write answers false, the
  // duplicate is none) here.
  virtual CDocument* Duplicate();
  virtual void PrepareSavePanel(void* panel);
  virtual bool WriteToFile(CFileSystemObject* file);
  // The platform saved to the file (not an autosave): take it over.
  virtual void SaveToURL(CFileSystemObject* file);

 protected:
  CFileSystemObject* itsFile = nullptr;  // owned; null for a document never saved
  NativeDocumentBridge* itsPlatformDocument = nullptr;  // the platform's document object, bound by the bridge
  // Polled by the document's worker threads: non-zero asks them to stop.
  std::atomic<int32_t> itsStopFlag{0};
};
