#pragma once
// Information about the running system.
namespace host {

// The kernel release as major + minor / 100 (6.1.0 gives 6.01); 0 when it
// cannot be read.
double KernelVersion();

// The system version the application's version tests compare with. Those
// tests choose between the behaviour of older and current desktop systems;
// this platform offers everything they ask for, so the answer is a fixed
// level above every threshold they use.
double FeatureLevelVersion();

// The process id; -1 when it cannot be had.
long long ProcessId();

}  // namespace host
