#pragma once
// The program's application object until the application shell exists: the
// framework's application with the shell's start-up steps that exist so far
// (the start-up timer). The shell's own application class replaces it.
#include "framework/Application.h"

class ProgramApp : public CApplication {
  SPIRELLE_CLASS_INFO
 public:
  // Runs the whole construction: the framework's first stage, the shell's
  // own set-up, then the second stage.
  ProgramApp();
  ~ProgramApp() override;

  // At start-up with no document to open, a new untitled one.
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
};
