#pragma once
// Timers on the main event loop. A timer calls its procedure on the main
// thread once its delay has passed, then every interval seconds when the
// interval is not negative. A negative delay means "never" until re-armed;
// 0 means the next turn of the loop. Re-arming (SetNextFireTime) is safe from
// any thread; creating and removing belong to the main thread. A procedure
// may re-arm or remove its own timer; once RemoveTimer has run no further call
// reaches the procedure.
namespace host {

struct PlatformTimer;  // opaque, owned by the platform backend
using TimerProc = void (*)(void* data);

// Installs a timer; null when no platform is installed.
PlatformTimer* InstallTimer(double firstDelay, double interval, TimerProc proc, void* data);
// The next fire comes after `delay` seconds (negative: never), then every
// interval given at installation.
void SetNextFireTime(PlatformTimer* timer, double delay);
// Uninstalls and frees the timer; null is ignored.
void RemoveTimer(PlatformTimer* timer);

}  // namespace host
