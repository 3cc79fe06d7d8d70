/*
 * Checks detached worker jobs and the wait for them, thread quality classes, the job count, the
 * pump hook, version and processor numbers, and time conversions. A worker frees its own input and
 * reports through a status record as its last act; WaitForWorkerThreads watches those records and
 * empties the list. The application object, the hook, the processor override and the TZ variable
 * belong to the whole process, so a test that changes one gives it back before it ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "foundation/AppCore.h"
#include "foundation/Errors.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"

namespace {

// --- Worker jobs following the program's protocol.

struct Job {
  XThreadStatus* status;
  int input;
  std::atomic<int>* output;
};

void* JobBody(void* raw) {
  Job* job = static_cast<Job*>(raw);
  // Copied out because the job is deleted before the status is set.
  XThreadStatus* status = job->status;
  int32_t result = XThreadStatus::kFinished;
  try {
    // Job 7 fails on purpose before it stores a result. The exception is caught here so that it
    // does not leave the thread's function.
    if (job->input == 7) ThrowException(0, -50, 0, 0);
    job->output[job->input].store(job->input * job->input, std::memory_order_relaxed);
  } catch (...) {
    result = XThreadStatus::kFailed;
  }
  delete job;
  // Comes last: once a final state shows, the waiting side may drop the record, so nothing here
  // may use it afterwards.
  status->SetStatus(result);
  return nullptr;
}

TEST(Threads, WaitForWorkerThreadsOverSixteenJobsOneThrowing) {
  constexpr int kJobs = 16;
  std::atomic<int> output[kJobs];
  // No square is -1, so this value marks a job that stored nothing.
  for (auto& o : output) o = -1;
  CPtrArray<XThreadStatus> jobs(10, true);
  for (int k = 0; k < kJobs; ++k) {
    auto* status = new XThreadStatus;
    auto* job = new Job{status, k, output};
    // Set before the launch. Otherwise a quick job could finish first and have its final state
    // overwritten by running, and the wait would not end.
    status->SetStatus(XThreadStatus::kRunning);
    if (LaunchDetachedThread(JobBody, job, 3) != 0) {
      // After a failed launch no thread runs JobBody, so its two duties, the final state and
      // freeing the job, fall to this side.
      status->SetStatus(XThreadStatus::kFailed);
      delete job;
    }
    jobs.Append(status);
  }
  // True reports that a job failed, here number 7, and not that the wait went well.
  EXPECT_TRUE(WaitForWorkerThreads(&jobs));
  EXPECT_TRUE(jobs.IsEmpty());
  for (int k = 0; k < kJobs; ++k) EXPECT_EQ(output[k].load(), k == 7 ? -1 : k * k) << k;
}

TEST(Threads, WaitForWorkerThreadsOnFinishedRecords) {
  EXPECT_FALSE(WaitForWorkerThreads(nullptr));
  CPtrArray<XThreadStatus> empty;
  EXPECT_FALSE(WaitForWorkerThreads(&empty));

  CPtrArray<XThreadStatus> done;
  for (int32_t value : {2, 1, 5}) {
    auto* s = new XThreadStatus;
    s->SetStatus(value);
    done.Append(s);
  }
  EXPECT_TRUE(WaitForWorkerThreads(&done));
  EXPECT_TRUE(done.IsEmpty());

  // A record never set to running counts as finished (and not failed).
  CPtrArray<XThreadStatus> created;
  created.Append(new XThreadStatus);
  EXPECT_FALSE(WaitForWorkerThreads(&created));
  EXPECT_TRUE(created.IsEmpty());
}

TEST(Threads, LaunchRefusesANullFunction) {
  EXPECT_EQ(LaunchDetachedThread(nullptr, nullptr, 0), -1);
}

TEST(Threads, QualityClassOfEachKind) {
  struct Case {
    int32_t kind;
    ThreadQuality quality;
  };
  const Case cases[] = {
      {-1, ThreadQuality::kNone},           {0, ThreadQuality::kNone},
      {1, ThreadQuality::kUserInteractive}, {2, ThreadQuality::kUserInitiated},
      {3, ThreadQuality::kUserInteractive}, {4, ThreadQuality::kUtility},
      {5, ThreadQuality::kBackground},      {7, ThreadQuality::kDefault},
  };
  // The kinds are no scale of urgency: 3 gets the same class as 1, above that of 2.
  for (const Case& c : cases) EXPECT_EQ(GetThreadQualityForKind(c.kind), c.quality) << c.kind;
  EXPECT_EQ(GetNiceIncrementForQuality(ThreadQuality::kUserInteractive), 0);
  // A larger nice value means a lower priority, so background work must give way more than utility
  // work.
  EXPECT_GT(GetNiceIncrementForQuality(ThreadQuality::kBackground),
            GetNiceIncrementForQuality(ThreadQuality::kUtility));
}

// --- Application job count and the retry step.

TEST(Threads, JobCountAndTheApplicationObject) {
  ASSERT_EQ(gApplicationCore, nullptr);
  EXPECT_EQ(YieldIfJobsRunning(), 0);  // no application: no jobs
  {
    CApplicationCore app;
    EXPECT_EQ(gApplicationCore, &app);
    app.BeginJob();
    app.BeginJob();
    EXPECT_EQ(app.GetJobCount(), 2);
    EXPECT_EQ(YieldIfJobsRunning(), 2);
    // EndJob answers the count as it was before the call: 2, then 1. The third call finds 0 and
    // leaves it there.
    EXPECT_EQ(app.EndJob(), 2);
    EXPECT_EQ(app.EndJob(), 1);
    EXPECT_EQ(app.EndJob(), 0);  // never below 0
    EXPECT_EQ(app.GetJobCount(), 0);
  }
  EXPECT_EQ(gApplicationCore, nullptr);
}

std::atomic<int> gPumps{0};

TEST(Threads, PumpHookRunsOnlyOnTheMainThread) {
  ASSERT_TRUE(IsMainThread());
  SetMainThreadPumpHook([] { ++gPumps; });
  // Yielding runs the hook on the main thread even when there are no jobs.
  YieldIfJobsRunning();
  EXPECT_EQ(gPumps.load(), 1);
  bool workerIsMain = true;
  std::thread worker([&] {
    workerIsMain = IsMainThread();
    PumpEventsAndYield();
  });
  // The join also makes the worker's write to the plain bool visible to the checks below.
  worker.join();
  EXPECT_FALSE(workerIsMain);
  EXPECT_EQ(gPumps.load(), 1);
  SetMainThreadPumpHook(nullptr);
  YieldIfJobsRunning();
  EXPECT_EQ(gPumps.load(), 1);
}

TEST(Threads, WaitSecondsYielding) {
  auto start = std::chrono::steady_clock::now();
  // Zero, negative and not-a-number waits must come back instead of hanging. Just a lower bound is
  // checked, since a busy machine may take longer.
  WaitSecondsYielding(0);
  WaitSecondsYielding(-3);
  WaitSecondsYielding(NAN);
  WaitSecondsYielding(0.02);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

// --- System version and processors.

TEST(Threads, VersionFromToolkitNumber) {
  struct Case {
    double toolkit, version;
  };
  const Case cases[] = {
      {500, 9},      {576.9, 9}, {577, 10},  {620, 10.01}, {1137, 10.06}, {1138, 10.07}, {1343, 10.1},
      {1404, 10.11}, {2112, 11}, {2298, 12}, {2299, 13},   {2299.5, 13},  {2300, 14},
  };
  // The minor version is held in hundredths: 10.06 stands for 10.6 and 10.1 for 10.10. Neighbours
  // such as 1137 and 1138 sit on either side of a step.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(GetOSVersionFromAppKit(c.toolkit), c.version) << c.toolkit;
  EXPECT_DOUBLE_EQ(GetOSVersionExtra(), 0.0);
  EXPECT_GE(GetOSVersion(), 11.0);
  EXPECT_GE(GetProcessorCount(), 1);
}

// The processors the system lets this process run on, read from its status
// file ("Cpus_allowed_list:\t0-3,8,10-11").
int32_t AllowedProcessorsFromStatus() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    const std::string key = "Cpus_allowed_list:";
    if (line.compare(0, key.size(), key) != 0) continue;
    std::istringstream list(line.substr(key.size()));
    int32_t count = 0;
    std::string range;
    while (std::getline(list, range, ',')) {
      const size_t dash = range.find('-');
      const int32_t first = std::stoi(range.substr(0, dash));
      const int32_t last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
      // Both ends belong to the range, so "0-3,8,10-11" gives 4 + 1 + 2 = 7.
      count += last - first + 1;
    }
    return count;
  }
  // A running process has at least one processor, so 0 can mean that no list was found.
  return 0;
}

TEST(Threads, MachineProcessorsAreThoseTheProcessMayRunOn) {
  const int32_t allowed = AllowedProcessorsFromStatus();
  if (allowed == 0) GTEST_SKIP() << "no processor list in /proc/self/status";
  EXPECT_EQ(GetMachineProcessorCount(), allowed);
}

TEST(Threads, ProcessorCountCanBeForcedAndGivenBack) {
  const int32_t machine = GetProcessorCount();
  SetProcessorCountOverride(3);
  EXPECT_EQ(GetProcessorCount(), 3);
  // Zero and negative numbers take the override away instead of forcing a count.
  SetProcessorCountOverride(-2);
  EXPECT_EQ(GetProcessorCount(), machine);
  SetProcessorCountOverride(1);
  EXPECT_EQ(GetProcessorCount(), 1);
  SetProcessorCountOverride(0);
  EXPECT_EQ(GetProcessorCount(), machine);
}

// --- Time, in fixed zones. TZ is restored afterwards.

class TimeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    // An unset TZ differs from an empty one, so a flag is kept beside the copied text.
    hadTZ = old != nullptr;
    if (hadTZ) oldTZ = old;
  }
  void TearDown() override {
    if (hadTZ)
      setenv("TZ", oldTZ.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static void Use(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  bool hadTZ = false;
  std::string oldTZ;
};

TEST_F(TimeZoneTest, GMT) {
  Use("GMT0");
  // Absolute time 0 is the start of 2001. From 1904 that is 97 years with 25 leap days: 97 x 365 +
  // 25 = 35430 days of 86400 seconds, or 3061152000.
  EXPECT_EQ(AbsoluteToLocalSeconds1904(0), 3061152000);
  // The fraction is dropped, not rounded.
  EXPECT_EQ(AbsoluteToLocalSeconds1904(1.75), 3061152001);
  EXPECT_DOUBLE_EQ(LocalSeconds1904ToAbsolute(3061152000), 0.0);
  EXPECT_EQ(GetGMTOffsetSeconds(0), 0);

  int32_t y = -1, mo = -1, d = -1, h = -1, mi = -1, s = -1;
  // January and February have 31 + 28 = 59 days, and 3723 is 3600 + 2 x 60 + 3.
  SplitAbsoluteTime(&y, &mo, &d, &h, &mi, &s, 86400.0 * 59 + 3723);  // 1 March 2001 01:02:03
  EXPECT_EQ(y, 2001);
  EXPECT_EQ(mo, 3);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(mi, 2);
  EXPECT_EQ(s, 3);
  EXPECT_DOUBLE_EQ(MakeAbsoluteTime(2001, 3, 1, 1, 2, 3), 86400.0 * 59 + 3723);
  EXPECT_DOUBLE_EQ(MakeAbsoluteTime(2001, 1, 1, 0, 0, 0), 0.0);

  // Times that cannot be decomposed leave every given part at 0.
  SplitAbsoluteTime(&y, &mo, nullptr, &h, nullptr, &s, INFINITY);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(mo, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(AbsoluteToLocalSeconds1904(NAN), 0);
  EXPECT_DOUBLE_EQ(MakeAbsoluteTime(INT32_MAX, 1, 1, 0, 0, 0), 0.0);
}

TEST_F(TimeZoneTest, OffsetsWestOfGMTAndSummerTime) {
  Use("XST5:30");  // 5 h 30 min west of GMT
  int32_t hours = 0, minutes = 0;
  // 5 x 3600 + 30 x 60 = 19800. The hours carry the sign, while the minutes come back as a
  // positive 30.
  EXPECT_EQ(GetGMTOffsetHoursMinutes(&hours, &minutes, 0), -19800);
  EXPECT_EQ(hours, -5);
  EXPECT_EQ(minutes, 30);
  EXPECT_EQ(AbsoluteToLocalSeconds1904(0), 3061152000 - 19800);
  EXPECT_DOUBLE_EQ(LocalSeconds1904ToAbsolute(3061152000 - 19800), 0.0);

  // A zone with summer time: the offset is the one in effect at the time.
  Use("CET-1CEST,M3.5.0,M10.5.0/3");
  const double winter = MakeAbsoluteTime(2020, 1, 15, 12, 0, 0);
  const double summer = MakeAbsoluteTime(2020, 7, 15, 12, 0, 0);
  EXPECT_EQ(GetGMTOffsetSeconds(winter), 3600);
  EXPECT_EQ(GetGMTOffsetSeconds(summer), 7200);
  EXPECT_EQ(GetGMTOffsetHoursMinutes(&hours, nullptr, summer), 7200);
  EXPECT_EQ(hours, 2);
  const int64_t local = AbsoluteToLocalSeconds1904(summer);
  // The local count includes the 7200 seconds of summer time, and the way back must take off the
  // same amount.
  EXPECT_DOUBLE_EQ(LocalSeconds1904ToAbsolute(local), summer);
  int32_t h = 0;
  SplitAbsoluteTime(nullptr, nullptr, nullptr, &h, nullptr, nullptr, summer);
  EXPECT_EQ(h, 12);
}

TEST(Threads, ClocksAgree) {
  const double now = GetCurrentSeconds();
  EXPECT_GT(now, 7.0e8);  // after 2023
  // A tick is a sixtieth of a second. The margin of one second covers the time between the
  // readings.
  EXPECT_NEAR(double(GetTicks()) / 60.0, now, 1.0);
  EXPECT_NEAR(GetCurrentSeconds(true), double(AbsoluteToLocalSeconds1904(now)), 1.0);
  int32_t year = 0;
  GetCurrentDateParts(&year, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_GE(year, 2023);
}

}  // namespace
