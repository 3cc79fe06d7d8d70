#include "foundation/WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

namespace {

// How long a main-thread wait blocks between two dispatches of main-loop
// events.
constexpr auto kMainLoopSlice = std::chrono::milliseconds(4);
// The longest any other wait blocks before looking at its statuses again.
constexpr auto kSafetySlice = std::chrono::milliseconds(50);

struct Task {
  ThreadFunction function;
  void* argument;
};

thread_local bool tIsPoolThread = false;

class WorkerPool {
 public:
  // The pool is made once and lives to the end of the program: its threads
  // are detached and may still be waiting for work while statics go.
  static WorkerPool& Get() {
    static WorkerPool* pool = new WorkerPool();
    return *pool;
  }

  int32_t Queue(ThreadFunction function, void* argument) {
    if (function == nullptr) return -1;
    std::unique_lock<std::mutex> lock(itsMutex);
    if (!EnsureCoreLocked()) return -1;
    try {
      itsQueue.push_back(Task{function, argument});
    } catch (...) {
      return -1;
    }
    ++itsTasksQueued;
    // Should no thread be free and none be made, the task waits for the
    // first thread that ends its present task.
    GrowIfStarvedLocked();
    lock.unlock();
    itsWork.notify_one();
    return 0;
  }

  WorkerPoolStatistics Statistics() {
    std::lock_guard<std::mutex> lock(itsMutex);
    WorkerPoolStatistics s;
    s.coreWorkers = itsCore;
    s.threadsCreated = itsThreadsCreated;
    s.tasksQueued = itsTasksQueued;
    s.tasksRun = itsTasksRun;
    s.idleWorkers = itsIdle;
    return s;
  }

  // --- Progress: a counter bumped at each task end and each signalled
  // status, and one bumped at signalled statuses only, each with its
  // condition.
  uint64_t Generation(bool signalledOnly) {
    std::lock_guard<std::mutex> lock(itsProgressMutex);
    return signalledOnly ? itsSignalGeneration : itsGeneration;
  }

  // A task's end (signalled false) wakes the waits on every progress; a
  // signalled status wakes both kinds of wait.
  void Signal(bool signalled) {
    {
      std::lock_guard<std::mutex> lock(itsProgressMutex);
      ++itsGeneration;
      if (signalled) ++itsSignalGeneration;
    }
    itsProgress.notify_all();
    if (signalled) itsSignalled.notify_all();
  }

  // Waits until the counter differs from seen or the slice has passed;
  // answers the counter.
  uint64_t WaitProgress(uint64_t seen, std::chrono::milliseconds slice, bool signalledOnly) {
    std::unique_lock<std::mutex> lock(itsProgressMutex);
    if (signalledOnly) {
      itsSignalled.wait_for(lock, slice, [&] { return itsSignalGeneration != seen; });
      return itsSignalGeneration;
    }
    itsProgress.wait_for(lock, slice, [&] { return itsGeneration != seen; });
    return itsGeneration;
  }

  // A pool thread about to block in a wait for other jobs.
  void EnterBlocked() {
    std::lock_guard<std::mutex> lock(itsMutex);
    ++itsBlocked;
    GrowIfStarvedLocked();
  }

  void LeaveBlocked() {
    std::lock_guard<std::mutex> lock(itsMutex);
    --itsBlocked;
  }

 private:
  WorkerPool() = default;

  static int32_t MachineProcessors() { return std::min(GetMachineProcessorCount(), 4096); }

  // The core threads: one per processor, or as many as a forced processor
  // count asks for when that is more.
  bool EnsureCoreLocked() {
    int32_t wanted = MachineProcessors();
    int32_t forced = GetProcessorCount();
    if (forced > wanted) wanted = forced;
    if (itsCore >= wanted) return true;
    if (itsCore == 0) itsCore = wanted;
    while (itsThreads < wanted) {
      if (!StartThreadLocked()) break;
    }
    itsCore = wanted;
    return itsThreads > 0;
  }

  // Adds a thread when queued work finds no idle thread and fewer threads
  // than the core count are free to run (the others wait for jobs). True when
  // a thread is (or already was) there for the work.
  bool GrowIfStarvedLocked() {
    if (itsQueue.size() <= size_t(itsIdle)) return true;
    if (itsThreads - itsBlocked >= itsCore) return true;
    return StartThreadLocked();
  }

  bool StartThreadLocked() {
    try {
      std::thread worker([this] { Work(); });
      worker.detach();
    } catch (...) {
      return false;
    }
    ++itsThreads;
    ++itsThreadsCreated;
    return true;
  }

  void Work() {
    tIsPoolThread = true;
    std::unique_lock<std::mutex> lock(itsMutex);
    for (;;) {
      ++itsIdle;
      itsWork.wait(lock, [&] { return !itsQueue.empty(); });
      --itsIdle;
      Task task = itsQueue.front();
      itsQueue.pop_front();
      lock.unlock();
      // A task body reports its own failures; nothing it throws may take
      // the worker down.
      try {
        task.function(task.argument);
      } catch (...) {
      }
      Signal(false);
      lock.lock();
      ++itsTasksRun;
    }
  }

  std::mutex itsMutex;
  std::condition_variable itsWork;
  std::deque<Task> itsQueue;
  int32_t itsCore = 0;
  int32_t itsThreads = 0;
  int32_t itsIdle = 0;
  int32_t itsBlocked = 0;
  int64_t itsThreadsCreated = 0;
  int64_t itsTasksQueued = 0;
  int64_t itsTasksRun = 0;

  std::mutex itsProgressMutex;
  std::condition_variable itsProgress;
  std::condition_variable itsSignalled;
  uint64_t itsGeneration = 0;
  uint64_t itsSignalGeneration = 0;
};

}  // namespace

int32_t QueueWorkerTask(ThreadFunction function, void* argument) {
  return WorkerPool::Get().Queue(function, argument);
}

WorkerPoolStatistics GetWorkerPoolStatistics() {
  return WorkerPool::Get().Statistics();
}

bool IsWorkerPoolThread() {
  return tIsPoolThread;
}

void SignalWorkerProgress() {
  WorkerPool::Get().Signal(true);
}

XJobWait::XJobWait(bool signalledOnly)
    : itsSeen(WorkerPool::Get().Generation(signalledOnly)), itsSignalledOnly(signalledOnly) {}

void XJobWait::Step() {
  WorkerPool& pool = WorkerPool::Get();
  if (IsMainThread() && GetMainThreadPumpHook() != nullptr) {
    // Events first: a job may be waiting for the main loop.
    if (MainThreadPumpHook hook = GetMainThreadPumpHook()) hook();
    itsSeen = pool.WaitProgress(itsSeen, kMainLoopSlice, itsSignalledOnly);
    return;
  }
  if (tIsPoolThread) {
    pool.EnterBlocked();
    itsSeen = pool.WaitProgress(itsSeen, kSafetySlice, itsSignalledOnly);
    pool.LeaveBlocked();
    return;
  }
  itsSeen = pool.WaitProgress(itsSeen, kSafetySlice, itsSignalledOnly);
}
