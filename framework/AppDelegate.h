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
  // Files handed to the program are opened by the application's open-file
  // operation, which comes with the recent-files layer; until then the file
  // is not taken.
  bool OpenFile(const std::string& path) override;
};
