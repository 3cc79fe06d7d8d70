#pragma once
// The program's entry point as a function, so that a smoke test can run the
// real program's start-up, loop and quitting in a child process.
#include <functional>
#include <string>
#include <vector>

// What a window test asks of the program it runs (main asks nothing).
struct ProgramHooks {
  // Called once the application object is made, before its run loop.
  std::function<void()> beforeRun;
  // The start-up timer makes a new untitled document window when nothing is
  // open half a second after the start (a test that makes its own document
  // window turns it off, as "%ShowNewDocWindow:" 0 does).
  bool newDocumentAtStart = true;
  // New (and the start-up timer) opens the new-document dialog when set;
  // off, it makes a blank untitled document from the default set-up at once
  // (for the tests whose script begins with one such window).
  bool newDocumentDialog = false;
  // The splash screen comes to the front as the launch statistics' rule
  // says (the first launch, slow start-ups, a read-only volume). Off, it is
  // made but stays behind: a splash in front stands over what a test
  // captures for its first two seconds and, as a raised window, holds back
  // a quit asked meanwhile.
  bool splashMayComeToFront = false;
  // A file the program hands to another application (an exported file it
  // opens afterwards) reaches the desktop only when set; off, the hand-over
  // is answered as done and nothing opens: a viewer would come over the
  // window under test and take its keys. (A recorder installed with
  // host::SetFileOpener in beforeRun takes the stand-in's place.)
  bool desktopOpensFiles = false;
};

// What the command line asks of the program: the lines it writes on standard
// error, and whether it then runs or ends at once with the status given.
struct ProgramArguments {
  std::vector<std::string> messages;
  bool run = true;
  int status = 0;
  // The documents to open, as given.
  std::vector<std::string> files = {};
};

// Reads the arguments after the program's name. "--help" and "--version"
// answer one line each and end the program; an option the program does not
// know is named and ignored; every other argument is a document to open
// (never run): at the first turn of the program's loop, before its start-up
// timer, each goes, as an absolute path, to the application delegate's file
// opening, as a file the desktop hands over.
// "--" ends the options. The toolkit's own options are taken
// out before this is asked (see ProgramMain).
ProgramArguments ReadProgramArguments(int argc, char** argv);

// Makes the platform (GTK with a display when one can be opened, else the
// GLib loop alone), the application object, runs it and shuts it down.
// Answers the process exit status.
int ProgramMain(int argc, char** argv, const ProgramHooks* hooks = nullptr);
