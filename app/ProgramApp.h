#pragma once
// The program's application object until the application shell exists: the
// framework's application with the shell's start-up steps that exist so far
// (the start-up timer). The shell's own application class replaces it.
#include "framework/Application.h"
#include "framework/Desktop.h"
#include "framework/DocNavigation.h"

class XEventTimer;
class XOpenFileTypeItem;

// The desktop of the program: when the program becomes active the floating
// helper builds its window again if it has none (before the front window is
// activated); when it resigns active the helper takes its window down. The
// desktop also resigns around modal dialogs, so the tip never stays over
// one.
class ProgramDesktop : public CDesktop {
  SPIRELLE_CLASS_INFO
 public:
  void AppActivated() override;
  void AppDeactivated() override;
};

class ProgramApp : public CApplication, public XDocNavigation {
  SPIRELLE_CLASS_INFO
 public:
  // Runs the whole construction: the framework's first stage, the shell's
  // own set-up, then the second stage.
  ProgramApp();
  ~ProgramApp() override;

  // The program's desktop: the framework's, with the floating helper's
  // window built when the program becomes active and taken down when it
  // resigns.
  void MakeDesktop() override;
  // The floating helper (with the length format of the preferences'
  // defaults until the preferences are read), the inspector and path
  // windows, the menu-update timer; with no document to open, a new
  // untitled one.
  void StartUp() override;
  // A new untitled document in its window.
  void DoNew(int32_t flag) override;
  // The desktop clipboard and the application clipboard: the program's held
  // copy and its Illustrator text (XClipboard).
  void MakeClipboard() override;

  // StartUp opens a new document (not when the command line names files).
  bool newDocumentAtStart = true;
  // Opens a native document into its window (or brings forward the one
  // already open on the file). 0 not opened (the alert was shown), else 2
  // (1 while the framework's shared window value is set).
  int32_t OpenFile(CFileSystemObject* file, int32_t mode, void* nativeDocument) override;
  // The window of the open document whose file is this one (same POSIX
  // path), or null (also for no file or a file that does not exist).
  CWindow* FindDirectorForFile(CFileSystemObject* file) override;

  // Open (3) runs the open chooser for documents (request 2); 5351, 5352
  // and 5355 bring the inspector's and the live value window forward; the
  // rest goes to the framework.
  bool DoCommand(CommandNumber command, void* argument) override;
  // The framework's items, then the inspector's and the live value
  // window's (enabled while active, checked while visible).
  void UpdateMenus() override;
  // A file chosen in the application's open chooser: request 2 opens it as
  // a document (and notes it among the recent files when it opened). Always
  // false.
  bool OpenChosenFile(CFileSystemObject* file, int32_t requestId) override;

  // The texts of the program's alerts (the alert list 1103 by a table of
  // alert numbers; "^1" in them is the first value, the file's name); any
  // other number goes to the framework.
  void GetErrorMessageStrings(int16_t* kind, xCFStringHandler* message, xCFStringHandler* informative,
                              int32_t alertId, const xCFStringHandler* value1, const xCFStringHandler* value2,
                              const xCFStringHandler* value3) override;

  // The file types the Open chooser offers: the native type code, the
  // native extension (2006/14) and the second one (2006/16) when there is
  // one.
  CPtrArray<XOpenFileTypeItem>* GetDocumentFileTypes() const { return itsDocumentFileTypes; }


  // A document's window went away (its document is being deleted). The menu
  // bar lives in the document windows, so a program without one could not
  // be reached: once the deletion is over, when no document is left and
  // the program runs normally (no quit under way), it asks to terminate,
  // as the desktop's document programs do when their last window closes.
  // The save questions came before the window closed.
  void DocumentWindowGone();

 private:
  static void LastWindowTick(void* app, int32_t tag, XEventTimer* timer);

  CPtrArray<XOpenFileTypeItem>* itsDocumentFileTypes = nullptr;
  // Armed by DocumentWindowGone; fires at the next turn of the loop.
  XEventTimer* itsLastWindowTimer = nullptr;
};
