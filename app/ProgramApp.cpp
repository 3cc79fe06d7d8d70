#include "app/ProgramApp.h"

#include "document/Clipboard.h"

SPIRELLE_REGISTER_CLASS(ProgramApp, CApplication)

ProgramApp::ProgramApp() {
  // The shell's defaults (page sizes, strokes, editors, openable types) and
  // its preferences are read here once the shell exists; colour management
  // follows the preferences (chosen profiles, rendering intent), so until
  // then it starts from the generic profiles.
  InitColorManagement();
  FinishStartUp();
}

ProgramApp::~ProgramApp() {
  delete GetApplicationClipboard();
  SetApplicationClipboard(nullptr);
}

void ProgramApp::MakeClipboard() {
  if (GetApplicationClipboard() == nullptr) SetApplicationClipboard(new XClipboard());
}

void ProgramApp::StartUp() {
  // The shell opens its floating helper, splash screen, inspector and tool
  // windows and starts its own timers here.
  StartTimers();
}
