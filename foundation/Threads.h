// Worker threads, their status records, the waiting step, clocks and dates.
//
// Jobs run on the one pool of worker threads (foundation/WorkerPool.h,
// QueueWorkerTask); LaunchDetachedThread remains for the rare thread of its
// own. A caller learns how a worker ended only through its XThreadStatus,
// which the worker writes once at its end. Waits for workers block on the
// pool's condition (WaitForWorkerThreads, XJobWait); other waits are polling
// loops whose retry step is YieldIfJobsRunning: none spins a core at full
// speed.
//
// Protocol of a worker job:
//   1. The caller makes an XThreadStatus (status -1) and a heap job block that
//      points to it.
//   2. The caller sets the status to 0 and calls QueueWorkerTask; when
//      that fails it sets 1 and frees the job block itself.
//   3. The caller appends the status to its CPtrArray<XThreadStatus>.
//   4. The thread body runs the job inside a catch-everything block, writes 2
//      (success) or 1 (failure or exception) into the status, and frees the
//      job block. Background jobs also bracket their run with
//      CApplicationCore::BeginJob / EndJob.
//   5. The caller waits with WaitForWorkerThreads.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/ClassInfo.h"

template <class T>
class CPtrArray;

// Status word shared by a caller and one worker thread. The worker stores with
// release order and the poller loads with acquire order, so what the worker
// wrote before its final status is visible to the caller that reads it.
class XThreadStatus {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  static constexpr int32_t kCreated = -1;
  static constexpr int32_t kRunning = 0;
  static constexpr int32_t kFailed = 1;
  static constexpr int32_t kFinished = 2;  // any value but -1, 0, 1 also counts as finished

  XThreadStatus() = default;
  virtual ~XThreadStatus();
  XThreadStatus(const XThreadStatus&) = delete;
  XThreadStatus& operator=(const XThreadStatus&) = delete;

  int32_t GetStatus() const { return itsStatus.load(std::memory_order_acquire); }
  // Wakes the waits for workers (foundation/WorkerPool.h) when the status
  // leaves kRunning.
  void SetStatus(int32_t status);

 private:
  std::atomic<int32_t> itsStatus{kCreated};
};

// Quality-of-service classes of thread kinds. Linux has no such classes: the
// launcher runs utility and background workers at a lower nice value (5 and
// 10, applied by the worker to itself) and leaves every other kind at the
// normal priority (raising a priority needs privileges the program does not
// ask for).
enum class ThreadQuality : int32_t {
  kNone = 0,  // kind 0: nothing set
  kUserInteractive,
  kUserInitiated,
  kUtility,
  kBackground,
  kDefault,
};
// kind 0 none; 1 and 3 user-interactive; 2 user-initiated; 4 utility;
// 5 background; above 5 default. Negative kinds: none.
ThreadQuality GetThreadQualityForKind(int32_t kind);
// The nice increment the launcher applies for a quality class (0 = none).
int32_t GetNiceIncrementForQuality(ThreadQuality quality);

using ThreadFunction = void* (*)(void* argument);

// Starts a detached thread running function(argument) with the kind's quality
// class. 0 on success, -1 when the thread could not be created (or for a null
// function). A thread whose attributes cannot be set up is still detached.
int32_t LaunchDetachedThread(ThreadFunction function, void* argument, int32_t kind);

// Number of online processors, at least 1 (or the count set below).
int32_t GetProcessorCount();
// Number of processors online when first asked, at least 1, whatever the
// count set below.
int32_t GetMachineProcessorCount();
// Makes GetProcessorCount answer count (at least 1) from now on; 0 goes back
// to the machine's count. For tests and benchmarks that compare one worker
// with several.
void SetProcessorCountOverride(int32_t count);

// The retry step of every wait loop. On the main thread it first runs the
// main-thread pump hook (dispatching pending main-loop events once the
// framework has set it); then it gives the processor away for about a
// millisecond. Answers the application's number of running background jobs
// (0 without an application object).
int32_t YieldIfJobsRunning();
// The same step under the name other subsystems use.
inline int32_t PumpEventsAndYield() {
  return YieldIfJobsRunning();
}

// The steps of one wait loop: for the first 200 microseconds of the wait each
// step only yields the processor (short waits end with little delay), later
// steps are YieldIfJobsRunning (events pumped on the main thread, a pause of
// about a millisecond). Make one per wait.
class XWaitPacer {
 public:
  XWaitPacer() = default;
  void Step();

 private:
  int64_t itsStartNanoseconds = -1;
};

// Hook run by YieldIfJobsRunning on the main thread; null (the default) is
// a no-op. The framework installs its event dispatcher here.
using MainThreadPumpHook = void (*)();
void SetMainThreadPumpHook(MainThreadPumpHook hook);
MainThreadPumpHook GetMainThreadPumpHook();
// The main thread is the one that ran the program's static initialisers;
// the framework may name it again at start-up.
bool IsMainThread();
void SetCurrentThreadAsMain();

// Sweeps the list until it is empty: entries whose status is not 0 are removed
// and deleted (the answer becomes true when one held 1). A sweep that leaves
// entries still at 0 is followed by one waiting step (XJobWait), so a sweep
// costs the same however many jobs run. False at once for a null list. True
// when any job failed. A record still at -1 counts as finished: set 0 before
// launching.
bool WaitForWorkerThreads(CPtrArray<XThreadStatus>* list);

// --- System version: a real of the form major + minor / 100 (10.9 is 10.09,
// 10.10 is 10.1, 11.2 is 11.02).

// The version level the program runs at. The host layer provides every
// platform feature the program tests for by version, so this answers the
// newest level of the version table (14).
double GetOSVersion();
// The version from the whole part of a toolkit version number (the table of
// the original platform; kept for the texts and tests that use it).
double GetOSVersionFromAppKit(double toolkitVersion);
// 0.0 (kept by the application as a third version value).
double GetOSVersionExtra();

// --- Time. Absolute time = seconds since 1 January 2001 00:00 GMT (double);
// local 1904 seconds = whole seconds since 1 January 1904 in local time.
inline constexpr int64_t kSeconds1904To2001 = 3061152000;

// The current absolute time x 60 (sixtieths of a second).
int64_t GetTicks();
// The current absolute time; with the flag, the current local 1904 seconds.
double GetCurrentSeconds(bool local1904 = false);
// time + 3,061,152,000 + the local zone's offset from GMT at that time,
// truncated to whole seconds.
int64_t AbsoluteToLocalSeconds1904(double time);
// seconds - 3,061,152,000 - the offset in effect at the resulting time.
double LocalSeconds1904ToAbsolute(int64_t seconds);
// Gregorian local parts of now / of a time. Every given (non-null) output is
// first set to 0 and stays 0 when the time cannot be decomposed.
void GetCurrentDateParts(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute,
                         int32_t* second);
void SplitAbsoluteTime(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute,
                       int32_t* second, double time);
// The absolute time of local Gregorian parts; 0 on failure.
double MakeAbsoluteTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                        int32_t second);
// The local zone's offset from GMT in seconds at the time (now when time is 0).
int32_t GetGMTOffsetSeconds(double time);
// The offset's absolute value split into whole hours and minutes (capped at 23
// and 59), the hours given the offset's sign; answers the offset in seconds.
// Null outputs are skipped.
int32_t GetGMTOffsetHoursMinutes(int32_t* hours, int32_t* minutes, double time);
// For a positive duration, polls the clock until it has passed, calling
// YieldIfJobsRunning between polls; returns at once otherwise.
void WaitSecondsYielding(double seconds);
