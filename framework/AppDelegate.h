#pragma once
// The application's answer to the platform: termination requests, activity
// changes, launch completion and files handed to the program, routed to the
// application object (gApplication).
#include "host/App.h"

class XNSMyApplicationDelegate : public host::AppDelegate {
 public:
  // PrepareTermination, then ProcessQuit(false): 0 cancels, 2 answers later,
  // anything else (or no application) terminates now.
  int ShouldTerminate() override;
  void DidBecomeActive() override;
  void DidResignActive() override;
  void WillFinishLaunching() override;
  // A file handed to the program (its command line, the desktop): opened
  // as a document by the application (OpenFile, mode 2), and added to the
  // recent files when it opened. Never run. Answers true whenever a path
  // was given and an application exists (the application reports its own
  // failures).
  bool OpenFile(const std::string& path) override;
};
