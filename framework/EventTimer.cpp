/*
 * Wraps one timer of the platform and passes its ticks on to a callback. Install registers Tick
 * with this object as its data; Tick filters out ticks that come while the timer is stopped or the
 * application is busy, and calls Fire for the rest. The stopped flag is kept in step with the
 * delay, where -1.0 means not armed.
 */
#include "framework/EventTimer.h"

#include "framework/Application.h"
#include "host/Timer.h"

SPIRELLE_REGISTER_CLASS(XEventTimer)

XEventTimer::XEventTimer(bool skipWhileBusy) : itsSkipWhileBusy(skipWhileBusy ? 1 : 0) {}

XEventTimer::~XEventTimer() {
  itsDelay = -1.0;
  // Set before the platform timer is touched, so that a Tick arriving meanwhile returns without
  // reaching the callback.
  itsStopped = 1;
  if (itsPlatformTimer != nullptr) {
    host::SetNextFireTime(itsPlatformTimer, -1.0);
    XEventTimer::Remove();
  }
}

void XEventTimer::SetCallback(void* userData, Callback callback, int32_t tag) {
  itsUserData = userData;
  itsCallback = callback;
  itsTag = tag;
}

void XEventTimer::SetUserData(void* userData) { itsUserData = userData; }

void XEventTimer::SetUsesPool(bool usesPool) { itsUsesPool = usesPool ? 1 : 0; }

void XEventTimer::Install(int32_t kind, double firstDelay, double interval) {
  Remove();
  itsPlatformTimer = host::InstallTimer(firstDelay, interval, &XEventTimer::Tick, this);
  itsDelay = firstDelay;
  itsInterval = interval;
  itsKind = kind;
  // With a first delay of -1.0 the timer is installed but stopped; a later SetNextFireTime arms
  // it.
  itsStopped = firstDelay == -1.0 ? 1 : 0;
}

void XEventTimer::Remove() {
  if (itsPlatformTimer != nullptr) {
    host::RemoveTimer(itsPlatformTimer);
    itsPlatformTimer = nullptr;
  }
  itsDelay = -1.0;
  itsInterval = -1.0;
  itsStopped = 1;
}

void XEventTimer::Fire() {
  if (itsCallback == nullptr) return;
  try {
    itsCallback(itsUserData, itsTag, this);
  } catch (...) {
    // A tick must never end the main loop.
  }
}

void XEventTimer::SetNextFireTime(double seconds) {
  itsDelay = seconds;
  itsStopped = seconds == -1.0 ? 1 : 0;
  if (itsPlatformTimer != nullptr) host::SetNextFireTime(itsPlatformTimer, seconds);
}

void XEventTimer::Stop() { SetNextFireTime(-1.0); }

void XEventTimer::RestartIfStopped() {
  // A one-shot timer has the interval -1.0, so this call leaves it stopped.
  if (itsStopped) SetNextFireTime(itsInterval);
}

void XEventTimer::Restart() { SetNextFireTime(itsInterval); }

bool XEventTimer::IsStopped() const { return itsStopped != 0; }

void XEventTimer::Tick(void* data) {
  auto* timer = static_cast<XEventTimer*>(data);
  if (timer == nullptr || timer->itsPlatformTimer == nullptr || timer->itsStopped) return;
  if (timer->itsSkipWhileBusy && gApplication != nullptr &&
      (gApplication->IsMouseTracking() || gApplication->IsBusy())) {
    // A one-shot tick comes back its delay later; a repeating one is lost.
    if (timer->itsInterval == -1.0) timer->SetNextFireTime(timer->itsDelay);
    return;
  }
  timer->Fire();
}
