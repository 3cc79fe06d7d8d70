// One pool of worker threads serving every job the program runs in the
// background: export tasks, the worker copies of a setka series, cut, clip
// and width jobs, image bands and document jobs.
//
// The pool is made on first use with one thread per processor and is never
// taken down. Tasks are taken in the order they were queued. A task is a
// ThreadFunction and its argument, exactly what LaunchDetachedThread takes,
// so a job written for a detached thread runs unchanged: its body still
// reports through its own status word and frees its own job block.
//
// Waiting for jobs: every loop that waits for a worker's status steps an
// XJobWait. A step blocks on the pool's condition until some task has ended
// (or a status record was set), so a wait ends as soon as its job does and
// costs nothing meanwhile. On the main thread, with the framework's pump hook
// installed, a step also dispatches pending main-loop events and waits at most
// a few milliseconds between dispatches.
//
// A pool worker that waits for other jobs (a document job exporting through
// export tasks, a series copy cutting through cut jobs) counts as blocked
// while it waits; when queued work would otherwise find no worker, the pool
// adds one thread, kept for later tasks. Nested waits therefore never starve,
// and a steady workload creates no thread once the pool has grown to it.
#pragma once

#include <cstdint>

#include "foundation/Threads.h"

// Queues function(argument) for the pool. 0 when queued, -1 when it could not
// be (a null function, no memory, no thread could be made): the caller then
// proceeds as for a failed thread launch (runs the work itself or marks the
// job failed).
int32_t QueueWorkerTask(ThreadFunction function, void* argument);

// Counters of the pool since the program started.
struct WorkerPoolStatistics {
  int32_t coreWorkers = 0;     // threads made when the pool was made (0 before)
  int64_t threadsCreated = 0;  // every thread the pool made, the core ones included
  int64_t tasksQueued = 0;
  int64_t tasksRun = 0;        // tasks whose function has returned
  int32_t idleWorkers = 0;     // threads waiting for a task right now
};
WorkerPoolStatistics GetWorkerPoolStatistics();

// True on a thread of the pool.
bool IsWorkerPoolThread();

// Wakes every XJobWait: a status record changed outside the pool's own task
// ends (XThreadStatus::SetStatus calls it).
void SignalWorkerProgress();

// The waiting step of a loop that waits for worker jobs (make one per wait).
// A step returns at once when some task ended or some status was signalled
// since the previous step (or since the wait was made); otherwise it blocks
// until one is, or until a safety timeout passes (statuses written by threads
// that are not the pool's and not signalled are then still seen).
//
// A wait made with signalledOnly is ended by SignalWorkerProgress alone, not
// by the end of every task: for a wait on one job that signals its own end
// when it sees it is waited for, among many short tasks whose ends would
// each wake the waiter for nothing (and take a processor from a worker).
class XJobWait {
 public:
  explicit XJobWait(bool signalledOnly = false);
  void Step();

 private:
  uint64_t itsSeen;
  bool itsSignalledOnly;
};
