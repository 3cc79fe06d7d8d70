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

  void StartUp() override;
  // No document can be opened yet: the file is named on standard error.
  int32_t OpenFile(CFileSystemObject* file, int32_t mode, void* nativeDocument) override;
};
