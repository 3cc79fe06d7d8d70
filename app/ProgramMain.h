#pragma once
// The program's entry point as a function, so that a smoke test can run the
// real program's start-up, loop and quitting in a child process.
#include <functional>

struct ProgramHooks {
  // Called once the application object is made, before its run loop.
  std::function<void()> beforeRun;
};

// Makes the platform (GTK with a display when one can be opened, else the
// GLib loop alone), the application object, runs it and shuts it down.
// Answers the process exit status.
int ProgramMain(int argc, char** argv, const ProgramHooks* hooks = nullptr);
