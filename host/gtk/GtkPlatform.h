#pragma once
// The GTK 3 backend: the GLib main loop of the default main context, timers
// as GLib sources, SIGTERM and SIGINT turned into termination requests, and
// alerts as GTK message dialogs. Plain gtk_init, no application object (no
// D-Bus needed).
//
// Without a display (or when asked for none) the loop, timers and signals
// still work on GLib alone; alerts are then not shown and answer 1.
#include "host/Platform.h"

namespace host::gtk {

class GtkPlatform : public Platform {
 public:
  // withDisplay: open the display (gtk_init_check with the given arguments,
  // which GTK may consume). HasDisplay() tells whether that succeeded.
  GtkPlatform(bool withDisplay, int* argc = nullptr, char*** argv = nullptr);
  ~GtkPlatform() override;

  bool HasDisplay() const { return hasDisplay_; }

  const char* Name() const override { return "gtk"; }

  void RunMainLoop() override;
  void StopMainLoop() override;
  bool DispatchPending() override;
  double Now() override;

  PlatformTimer* CreateTimer(TimerProc proc, void* data) override;
  void ArmTimer(PlatformTimer* timer, double delay, double interval) override;
  void SetTimerDelay(PlatformTimer* timer, double delay) override;
  void DestroyTimer(PlatformTimer* timer) override;

  int RunAlert(const AlertSpec& alert) override;
  void Beep() override;

  void ActivateApp() override;
  bool IsAppActive() override;

  // Automation for tests and scripted runs: answers the alert that is
  // currently shown with that button (1 to 3). False when none is shown.
  static bool AnswerFrontAlert(int button);
  // Text of the alert currently shown (message), empty when none.
  static const char* FrontAlertMessage();

 private:
  bool hasDisplay_ = false;
  bool stopPending_ = false;
  unsigned signalSources_[2] = {0, 0};
};

}  // namespace host::gtk
