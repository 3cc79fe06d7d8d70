/*
 * Keeps one replaceable function pointer: installing again overwrites the earlier command, and
 * running without one just answers false.
 */
#include "framework/AboutBoxHook.h"

namespace {
AboutBoxCommand gAboutBoxCommand = nullptr;
}  // namespace

void InstallAboutBoxCommand(AboutBoxCommand command) { gAboutBoxCommand = command; }

bool RunAboutBoxCommand() {
  if (gAboutBoxCommand == nullptr) return false;
  gAboutBoxCommand();
  return true;
}

bool HasAboutBoxCommand() { return gAboutBoxCommand != nullptr; }
