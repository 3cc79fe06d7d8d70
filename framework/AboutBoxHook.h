#pragma once
// The application's about command (256) shows the about box, which is built
// of widgets, above the framework: the widgets install what the command runs.
using AboutBoxCommand = void (*)();

// Installs the command (null uninstalls).
void InstallAboutBoxCommand(AboutBoxCommand command);
// Runs the installed command: false when none is installed.
bool RunAboutBoxCommand();
// Whether a command is installed (the about item is enabled then).
bool HasAboutBoxCommand();
