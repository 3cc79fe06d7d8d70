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
  // The application clipboard: the program's held copy and its Illustrator
  // text (XClipboard).
  void MakeClipboard() override;
};
