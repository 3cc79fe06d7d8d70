#include "app/ProgramApp.h"

#include "framework/AboutBoxHook.h"

SPIRELLE_REGISTER_CLASS(ProgramApp, CApplication)

ProgramApp::ProgramApp() {
  // The shell's defaults (page sizes, strokes, editors, openable types) and
  // its preferences are read here once the shell exists; colour management
  // follows the preferences (chosen profiles, rendering intent), so until
  // then it starts from the generic profiles.
  InitColorManagement();
  FinishStartUp();
}

ProgramApp::~ProgramApp() = default;

void ProgramApp::StartUp() {
  // The shell opens its floating helper, splash screen, inspector and tool
  // windows and starts its own timers here.
  StartTimers();
}

bool ProgramApp::DoCommand(CommandNumber command, void* argument) {
  if (command == 256 && RunAboutBoxCommand()) return true;
  return CApplication::DoCommand(command, argument);
}
