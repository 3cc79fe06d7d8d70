#pragma once
// A timer on the main event loop: calls its callback with a user value and a
// tag after a delay, optionally again every interval. Used stand-alone (the
// application's quit, close-all, activation and start-up timers) and as a
// mix-in base of objects that need ticks.
//
// Delays are seconds; -1 means "not armed" (delay) or "once only"
// (interval). A one-shot timer may re-arm itself from its own callback
// (SetNextFireTime), which is how the quit and close-all procedures poll.
// SetNextFireTime, Stop, Restart and RestartIfStopped may be called from any
// thread while the timer stays installed; everything else belongs to the main
// thread.
#include <atomic>
#include <cstdint>

#include "foundation/ClassInfo.h"

namespace host {
struct PlatformTimer;
}

class XEventTimer {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  using Callback = void (*)(void* userData, int32_t tag, XEventTimer* timer);

  // skipWhileBusy: ticks that come while the application tracks the mouse or
  // is busy (a pop-up menu is up) are held back (a one-shot timer fires its delay later, a repeating one loses
  // the tick).
  explicit XEventTimer(bool skipWhileBusy);
  // Stops and uninstalls: no tick reaches the deleted object.
  virtual ~XEventTimer();

  XEventTimer(const XEventTimer&) = delete;
  XEventTimer& operator=(const XEventTimer&) = delete;

  virtual void SetCallback(void* userData, Callback callback, int32_t tag);
  virtual void SetUserData(void* userData);
  // Kept for callers that ask for a clean-up scope around each callback; this
  // system needs none, so the flag changes nothing here.
  virtual void SetUsesPool(bool usesPool);
  // Uninstalls first, then installs on the main loop: first fire after
  // firstDelay (-1: not armed), then every interval (-1: once). kind 0 keeps
  // running while the application is inactive; any other kind is stopped
  // then and re-armed when it becomes active again.
  virtual void Install(int32_t kind, double firstDelay, double interval);
  virtual void Remove();
  // Calls the callback; every exception it throws is dropped.
  virtual void Fire();
  // The next fire comes after `seconds` (-1: never; 0: the next turn of the
  // loop), then every interval.
  virtual void SetNextFireTime(double seconds);
  virtual void Stop();
  virtual void RestartIfStopped();
  virtual void Restart();
  virtual bool IsStopped() const;

  bool IsInstalled() const { return itsPlatformTimer != nullptr; }
  int32_t GetKind() const { return itsKind; }
  double GetDelay() const { return itsDelay.load(); }
  double GetInterval() const { return itsInterval.load(); }
  void* GetUserData() const { return itsUserData; }
  int32_t GetTag() const { return itsTag; }
  bool UsesPool() const { return itsUsesPool != 0; }

 private:
  // The procedure the main loop calls.
  static void Tick(void* timer);

  void* itsUserData = nullptr;
  Callback itsCallback = nullptr;
  int32_t itsTag = 0;
  int32_t itsSkipWhileBusy;
  host::PlatformTimer* itsPlatformTimer = nullptr;
  std::atomic<double> itsDelay{-1.0};
  std::atomic<double> itsInterval{-1.0};
  std::atomic<int32_t> itsStopped{1};
  int32_t itsKind = 0;
  int32_t itsUsesPool = 1;
};
