/*
 * Checks the worker pool through jobs whose end is reported by a status object. A test creates a
 * status, marks it running, queues a heap-allocated job that points to it and appends the status
 * to a list; the body does its work, deletes the job and sets the final status last.
 * WaitForWorkerThreads then blocks on the list and returns true on failure. The tests cover reuse
 * of threads, tasks that wait for their own tasks, and event dispatch during a wait on the main
 * thread.
 */
#include "foundation/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "foundation/PtrArray.h"
#include "foundation/Threads.h"

namespace {

struct SquareJob {
  XThreadStatus* status;
  int input;
  std::atomic<int>* output;
};

void* SquareBody(void* raw) {
  auto* job = static_cast<SquareJob*>(raw);
  // Copied out because the job is deleted before the status is set. Setting it must come last: the
  // waiter may then return, and the output array may go away.
  XThreadStatus* status = job->status;
  job->output[job->input].store(job->input * job->input, std::memory_order_relaxed);
  delete job;
  status->SetStatus(XThreadStatus::kFinished);
  return nullptr;
}

// Queues one job per output slot in batches of at most `batch` running jobs,
// the way the program's callers bound their jobs by the processor count.
void RunSquares(std::vector<std::atomic<int>>& output, int batch) {
  const int count = static_cast<int>(output.size());
  for (int first = 0; first < count; first += batch) {
    CPtrArray<XThreadStatus> jobs(10, true);
    for (int k = first; k < count && k < first + batch; ++k) {
      auto* status = new XThreadStatus;
      // Must precede queueing, or a fast worker's kFinished could be overwritten by kRunning and
      // the wait would not end.
      status->SetStatus(XThreadStatus::kRunning);
      auto* job = new SquareJob{status, k, output.data()};
      // A refused job never reaches its body, so it is deleted here and its status set to failed,
      // which lets the wait end.
      if (QueueWorkerTask(&SquareBody, job) != 0) {
        delete job;
        status->SetStatus(XThreadStatus::kFailed);
      }
      jobs.Append(status);
    }
    // Waiting inside the loop is what bounds the running jobs: 500 slots in batches of 8 make 63
    // rounds, the last with 4 jobs.
    ASSERT_FALSE(WaitForWorkerThreads(&jobs));
  }
}

TEST(WorkerPool, ManyTasksCreateNoThreadAfterThePoolIsMade) {
  std::vector<std::atomic<int>> warmUp(4);
  // Gets the pool made before the first snapshot, so its own start-up threads do not count as
  // growth.
  RunSquares(warmUp, 4);
  const WorkerPoolStatistics before = GetWorkerPoolStatistics();
  EXPECT_GE(before.coreWorkers, GetProcessorCount());
  EXPECT_GE(before.threadsCreated, before.coreWorkers);

  std::vector<std::atomic<int>> output(500);
  // No square is -1, so a job that never ran shows, even in slot 0, whose right answer is 0.
  for (auto& o : output) o = -1;
  RunSquares(output, GetProcessorCount());
  for (int k = 0; k < 500; ++k) ASSERT_EQ(output[k].load(), k * k) << k;

  const WorkerPoolStatistics after = GetWorkerPoolStatistics();
  EXPECT_EQ(after.threadsCreated, before.threadsCreated);
  EXPECT_EQ(after.tasksQueued - before.tasksQueued, 500);
}

TEST(WorkerPool, RefusesANullFunction) {
  EXPECT_EQ(QueueWorkerTask(nullptr, nullptr), -1);
}

// A task that waits for a task it queued itself: with every worker holding
// such a parent, the children still run.
struct NestedJob {
  XThreadStatus* status;
  std::atomic<int>* childrenDone;
};

void* ChildBody(void* raw) {
  auto* job = static_cast<NestedJob*>(raw);
  // Counted before the status is set, so a finished wait means that the count is complete.
  job->childrenDone->fetch_add(1);
  XThreadStatus* status = job->status;
  delete job;
  status->SetStatus(XThreadStatus::kFinished);
  return nullptr;
}

void* ParentBody(void* raw) {
  auto* job = static_cast<NestedJob*>(raw);
  CPtrArray<XThreadStatus> children(10, true);
  for (int k = 0; k < 3; ++k) {
    auto* status = new XThreadStatus;
    status->SetStatus(XThreadStatus::kRunning);
    auto* child = new NestedJob{status, job->childrenDone};
    if (QueueWorkerTask(&ChildBody, child) != 0) {
      delete child;
      status->SetStatus(XThreadStatus::kFailed);
    }
    children.Append(status);
  }
  // The parent keeps its worker while it blocks here. Its own status changes only afterwards, so
  // waiting for the parents covers the children too.
  const bool failed = WaitForWorkerThreads(&children);
  XThreadStatus* status = job->status;
  delete job;
  status->SetStatus(failed ? XThreadStatus::kFailed : XThreadStatus::kFinished);
  return nullptr;
}

TEST(WorkerPool, TasksWaitingForTheirOwnTasksDoNotStarveThem) {
  // More parents than core workers: with 8 there are 12 parents and 36 children, so every core
  // worker can be held by a blocked parent while more tasks are queued.
  const int parents = GetWorkerPoolStatistics().coreWorkers + 4;
  std::atomic<int> childrenDone{0};
  CPtrArray<XThreadStatus> jobs(10, true);
  for (int k = 0; k < parents; ++k) {
    auto* status = new XThreadStatus;
    status->SetStatus(XThreadStatus::kRunning);
    auto* job = new NestedJob{status, &childrenDone};
    if (QueueWorkerTask(&ParentBody, job) != 0) {
      delete job;
      status->SetStatus(XThreadStatus::kFailed);
    }
    jobs.Append(status);
  }
  EXPECT_FALSE(WaitForWorkerThreads(&jobs));
  EXPECT_EQ(childrenDone.load(), 3 * parents);
}

// A job that can only end after the main loop has run: a wait on the main
// thread must keep dispatching it.
std::atomic<int> gPumps{0};
void CountingPump() { gPumps.fetch_add(1); }

struct PumpJob {
  XThreadStatus* status;
  int pumpsNeeded;
};

void* WaitForPumpsBody(void* raw) {
  auto* job = static_cast<PumpJob*>(raw);
  // Only the pump hook raises gPumps, so if the main thread blocked without pumping, this job
  // would never end and the test would hang.
  XJobWait wait;
  while (gPumps.load() < job->pumpsNeeded) wait.Step();
  XThreadStatus* status = job->status;
  delete job;
  status->SetStatus(XThreadStatus::kFinished);
  return nullptr;
}

TEST(WorkerPool, AWaitOnTheMainThreadKeepsDispatchingEvents) {
  ASSERT_TRUE(IsMainThread());
  // The counter is global and must start at zero when the test is repeated in one process.
  gPumps = 0;
  SetMainThreadPumpHook(&CountingPump);
  CPtrArray<XThreadStatus> jobs(10, true);
  auto* status = new XThreadStatus;
  status->SetStatus(XThreadStatus::kRunning);
  auto* job = new PumpJob{status, 5};
  ASSERT_EQ(QueueWorkerTask(&WaitForPumpsBody, job), 0);
  jobs.Append(status);
  EXPECT_FALSE(WaitForWorkerThreads(&jobs));
  SetMainThreadPumpHook(nullptr);
  // More than 5 is fine, since the main thread may pump again before it sees the job finished.
  EXPECT_GE(gPumps.load(), 5);
}

}  // namespace
