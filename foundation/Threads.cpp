#include "foundation/Threads.h"
#include "host/App.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "foundation/AppCore.h"
#include "foundation/Errors.h"
#include "foundation/PtrArray.h"
#include "foundation/WorkerPool.h"

SPIRELLE_REGISTER_CLASS(XThreadStatus)

XThreadStatus::~XThreadStatus() = default;

void XThreadStatus::SetStatus(int32_t status) {
  itsStatus.store(status, std::memory_order_release);
  if (status != kRunning && status != kCreated) SignalWorkerProgress();
}

namespace {

// Seconds from 1 January 1970 to 1 January 2001, both GMT.
constexpr int64_t kUnixTo2001 = 978307200;
// How long one retry step gives the processor away.
constexpr long kYieldNanoseconds = 1000000;

std::atomic<MainThreadPumpHook> gPumpHook{nullptr};
std::atomic<pthread_t> gMainThread{pthread_self()};

struct ThreadStart {
  ThreadFunction function;
  void* argument;
  int32_t niceIncrement;
};

void* ThreadTrampoline(void* raw) {
  ThreadStart start = *static_cast<ThreadStart*>(raw);
  delete static_cast<ThreadStart*>(raw);
  if (start.niceIncrement > 0) {
    // On Linux the nice value belongs to the thread; lowering it needs no
    // privilege. A failure only leaves the normal priority.
    pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    int current = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid), current + start.niceIncrement);
  }
  return start.function(start.argument);
}

bool ToTimeT(double absoluteTime, time_t* out) {
  if (!std::isfinite(absoluteTime)) return false;
  double unixTime = std::floor(absoluteTime) + double(kUnixTo2001);
  // Keep within what the C library's calendar can hold.
  if (unixTime < -6.7e10 || unixTime > 6.7e10) return false;
  *out = static_cast<time_t>(unixTime);
  return true;
}

bool LocalParts(double absoluteTime, struct tm* parts) {
  time_t t;
  if (!ToTimeT(absoluteTime, &t)) return false;
  return localtime_r(&t, parts) != nullptr;
}

void ZeroParts(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute, int32_t* second) {
  for (int32_t* p : {year, month, day, hour, minute, second})
    if (p != nullptr) *p = 0;
}

}  // namespace

// --- Quality classes and launching

ThreadQuality GetThreadQualityForKind(int32_t kind) {
  switch (kind) {
    case 1:
    case 3:
      return ThreadQuality::kUserInteractive;
    case 2:
      return ThreadQuality::kUserInitiated;
    case 4:
      return ThreadQuality::kUtility;
    case 5:
      return ThreadQuality::kBackground;
    default:
      return kind > 5 ? ThreadQuality::kDefault : ThreadQuality::kNone;
  }
}

int32_t GetNiceIncrementForQuality(ThreadQuality quality) {
  switch (quality) {
    case ThreadQuality::kUtility:
      return 5;
    case ThreadQuality::kBackground:
      return 10;
    default:
      return 0;
  }
}

int32_t LaunchDetachedThread(ThreadFunction function, void* argument, int32_t kind) {
  if (function == nullptr) return -1;
  int32_t nice = 0;
  if (gSystemVersion >= 10.1) nice = GetNiceIncrementForQuality(GetThreadQualityForKind(kind));
  ThreadStart* start = new (std::nothrow) ThreadStart{function, argument, nice};
  if (start == nullptr) return -1;

  pthread_attr_t attributes;
  bool haveAttributes = pthread_attr_init(&attributes) == 0;
  bool detachedByAttributes =
      haveAttributes && pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0;
  pthread_t thread;
  int result = pthread_create(&thread, haveAttributes ? &attributes : nullptr, ThreadTrampoline, start);
  if (haveAttributes) pthread_attr_destroy(&attributes);
  if (result != 0) {
    delete start;
    return -1;
  }
  // Without usable attributes the thread is still detached: nobody joins it.
  if (!detachedByAttributes) pthread_detach(thread);
  return 0;
}

namespace {
std::atomic<int32_t> gProcessorCountOverride{0};
}  // namespace

void SetProcessorCountOverride(int32_t count) {
  gProcessorCountOverride.store(count > 0 ? count : 0, std::memory_order_relaxed);
}

int32_t GetMachineProcessorCount() {
  // The processors this process may run on: a process confined to some of
  // the machine's (a container's CPU set, taskset) that made a worker for
  // every one online would crowd its own processors with them. Read once:
  // each reading is a system call, and the export path asks for the count
  // for every task it queues.
  static const int32_t count = [] {
    long n = 0;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) n = CPU_COUNT(&allowed);
    if (n < 1) n = sysconf(_SC_NPROCESSORS_ONLN);
    if (n < 1) return 1;
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
  }();
  return count;
}

int32_t GetProcessorCount() {
  const int32_t forced = gProcessorCountOverride.load(std::memory_order_relaxed);
  if (forced > 0) return forced;
  return GetMachineProcessorCount();
}

// --- The retry step

void SetMainThreadPumpHook(MainThreadPumpHook hook) {
  gPumpHook.store(hook, std::memory_order_release);
}

MainThreadPumpHook GetMainThreadPumpHook() {
  return gPumpHook.load(std::memory_order_acquire);
}

bool IsMainThread() {
  return pthread_equal(pthread_self(), gMainThread.load(std::memory_order_relaxed)) != 0;
}

void SetCurrentThreadAsMain() {
  gMainThread.store(pthread_self(), std::memory_order_relaxed);
  host::SetMainThread();
}

int32_t YieldIfJobsRunning() {
  if (IsMainThread()) {
    MainThreadPumpHook hook = GetMainThreadPumpHook();
    if (hook != nullptr) hook();
  }
  int32_t jobs = gApplicationCore != nullptr ? gApplicationCore->GetJobCount() : 0;
  // Sleep rather than spin: a bare yield returns at once when a core is free.
  struct timespec pause = {0, kYieldNanoseconds};
  nanosleep(&pause, nullptr);
  return jobs;
}

namespace {

// Length of the yield-only phase of a wait.
constexpr int64_t kQuickWaitNanoseconds = 200000;

int64_t MonotonicNanoseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

void XWaitPacer::Step() {
  int64_t now = MonotonicNanoseconds();
  if (itsStartNanoseconds < 0) itsStartNanoseconds = now;
  if (now - itsStartNanoseconds < kQuickWaitNanoseconds)
    sched_yield();
  else
    YieldIfJobsRunning();
}

bool WaitForWorkerThreads(CPtrArray<XThreadStatus>* list) {
  if (list == nullptr) return false;
  bool failed = false;
  XJobWait pacer;
  while (!list->IsEmpty()) {
    bool running = false;
    for (int32_t i = 1; i <= list->GetCount();) {
      XThreadStatus* status = list->GetItem(i);
      int32_t value = status != nullptr ? status->GetStatus() : XThreadStatus::kFinished;
      if (value != XThreadStatus::kRunning) {
        list->RemoveAt(i);
        if (value == XThreadStatus::kFailed) failed = true;
        delete status;
      } else {
        running = true;
        ++i;
      }
    }
    if (running) pacer.Step();
  }
  return failed;
}

// --- System version

double GetOSVersion() {
  return 14.0;
}

double GetOSVersionFromAppKit(double toolkitVersion) {
  struct Step {
    double below;
    double version;
  };
  static constexpr Step kSteps[] = {
      {577, 9},      {620, 10},     {663, 10.01},  {743, 10.02},  {824, 10.03}, {949, 10.04},  {1038, 10.05},
      {1138, 10.06}, {1187, 10.07}, {1265, 10.08}, {1343, 10.09}, {1404, 10.1}, {1504, 10.11}, {1561, 10.12},
      {1671, 10.13}, {1894, 10.14}, {2022, 10.15}, {2113, 11},    {2299, 12},
  };
  if (std::isnan(toolkitVersion)) return 0.0;
  double v = std::trunc(toolkitVersion);
  for (const Step& step : kSteps)
    if (v < step.below) return step.version;
  return v == 2299 ? 13 : 14;
}

double GetOSVersionExtra() {
  return 0.0;
}

// --- Time

double GetCurrentSeconds(bool local1904) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  double absolute = double(now.tv_sec - kUnixTo2001) + double(now.tv_nsec) * 1e-9;
  if (local1904) return double(AbsoluteToLocalSeconds1904(absolute));
  return absolute;
}

int64_t GetTicks() {
  return static_cast<int64_t>(GetCurrentSeconds(false) * 60.0);
}

int32_t GetGMTOffsetSeconds(double time) {
  if (time == 0.0) time = GetCurrentSeconds(false);
  struct tm parts;
  if (!LocalParts(time, &parts)) return 0;
  return static_cast<int32_t>(parts.tm_gmtoff);
}

int64_t AbsoluteToLocalSeconds1904(double time) {
  if (!std::isfinite(time)) return 0;
  double local = std::trunc(time + double(kSeconds1904To2001) + GetGMTOffsetSeconds(time));
  if (local >= 9.2e18) return INT64_MAX;
  if (local <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(local);
}

double LocalSeconds1904ToAbsolute(int64_t seconds) {
  double time = double(seconds) - double(kSeconds1904To2001);
  return time - GetGMTOffsetSeconds(time);
}

void SplitAbsoluteTime(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute,
                       int32_t* second, double time) {
  ZeroParts(year, month, day, hour, minute, second);
  struct tm parts;
  if (!LocalParts(time, &parts)) return;
  if (year != nullptr) *year = parts.tm_year + 1900;
  if (month != nullptr) *month = parts.tm_mon + 1;
  if (day != nullptr) *day = parts.tm_mday;
  if (hour != nullptr) *hour = parts.tm_hour;
  if (minute != nullptr) *minute = parts.tm_min;
  if (second != nullptr) *second = parts.tm_sec;
}

void GetCurrentDateParts(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute,
                         int32_t* second) {
  SplitAbsoluteTime(year, month, day, hour, minute, second, GetCurrentSeconds(false));
}

double MakeAbsoluteTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                        int32_t second) {
  // Parts far outside the calendar would overflow the C library's fields.
  if (year < -2000000 || year > 2000000) return 0.0;
  for (int32_t part : {month, day, hour, minute, second})
    if (part < -100000000 || part > 100000000) return 0.0;
  struct tm parts = {};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  parts.tm_isdst = -1;
  time_t t = mktime(&parts);
  if (t == time_t(-1)) return 0.0;
  return double(t) - double(kUnixTo2001);
}

int32_t GetGMTOffsetHoursMinutes(int32_t* hours, int32_t* minutes, double time) {
  int32_t offset = GetGMTOffsetSeconds(time);
  int32_t magnitude = offset < 0 ? -offset : offset;
  int32_t h = magnitude / 3600;
  int32_t m = (magnitude % 3600) / 60;
  if (h > 23) h = 23;
  if (m > 59) m = 59;
  if (hours != nullptr) *hours = offset < 0 ? -h : h;
  if (minutes != nullptr) *minutes = m;
  return offset;
}

void WaitSecondsYielding(double seconds) {
  if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    double elapsed = double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) * 1e-9;
    if (elapsed >= seconds) return;
    YieldIfJobsRunning();
  }
}
