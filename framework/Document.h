#pragma once
// CDocument: the director of a document. It adds to CDirector the file the
// document was read from or saved to, the file's lock state, the close
// protocol with its save question, and a stop flag for the document's
// background work. The document model's class derives from it and overrides
// the save, revert and close operations.
//
// The document commands of the menu bar (5 save, 6 save as, 7 revert, 11
// duplicate, 12 rename, 13 move) are handled here; rename and move go to the
// platform's document object, which offers neither on this desktop.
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
  // The document commands; everything else goes to the director.
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  // After the director's commands, and only when no modal window runs, the
  // application is active and no sheet shows: save, save as, duplicate,
  // rename and move; revert for a dirty document with a file.
  void UpdateMenus() override;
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
  // window is brought forward (de-miniaturised and selected) and the answer
  // is kCloseRefused, which keeps the document and cancels a quit.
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
  // The platform document's lock follows the file's.
  virtual bool SyncLockState();
  // The file, first taken over from the platform document when that names
  // an existing one (renamed or moved meanwhile).
  virtual CFileSystemObject* GetFile() const;
  virtual bool HasFile() const;
  virtual void SyncFileFromNSDocument() const;
  // The file's display name; without a file the window title; with neither
  // the string is cleared and the answer is -1. 0 and nothing for a null
  // string.
  virtual int32_t GetFileName(xCFStringHandler* out) const;
  // Rename and move go to the platform document.
  virtual void Rename();
  virtual void MoveDocument();
  virtual void DocumentHook1();
  virtual void DocumentHook2();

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
