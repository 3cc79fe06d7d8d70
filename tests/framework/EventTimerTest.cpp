// Main-loop timers on the headless backend's fake clock.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/PtrArray.h"
#include "tests/framework/AppFixture.h"

namespace {

// Collects the clock time of each tick. The optional function in then runs inside the callback and
// lets a test re-arm, delete or throw from there.
struct Recorder {
  std::vector<double> times;
  host::headless::HeadlessPlatform* platform = nullptr;
  std::function<void(XEventTimer*)> then;
};

void Record(void* data, int32_t tag, XEventTimer* timer) {
  auto* r = static_cast<Recorder*>(data);
  // All timers here are set up with tag 5, so this shows the tag reaches the callback unchanged.
  EXPECT_EQ(tag, 5);
  r->times.push_back(r->platform->Now());
  // This must stay last: then may delete the timer or throw, and the time has to be recorded by
  // that point.
  if (r->then) r->then(timer);
}

class EventTimerTest : public AppTest {
 protected:
  Recorder rec;
  void SetUp() override {
    // The base sets up first; only after that is the platform handed to the recorder.
    AppTest::SetUp();
    rec.platform = &platform;
  }
};

TEST_F(EventTimerTest, RepeatingTimerFiresAtItsInterval) {
  XEventTimer timer(false);
  timer.SetCallback(&rec, &Record, 5);
  // First tick after the delay, then one per interval: 0.5, 1.5, 2.5. The next would be at 3.5,
  // past the 3.0 advanced.
  timer.Install(0, 0.5, 1.0);
  EXPECT_FALSE(timer.IsStopped());
  platform.AdvanceTime(3.0);
  EXPECT_EQ(rec.times, (std::vector<double>{0.5, 1.5, 2.5}));
}

TEST_F(EventTimerTest, OneShotReArmedFromItsOwnCallbackFiresAgain) {
  XEventTimer timer(false);
  int n = 0;
  rec.then = [&](XEventTimer* t) {
    // Re-arms on the first and second tick only, giving ticks at 0.1, 0.3 and 0.5.
    if (++n < 3) t->SetNextFireTime(0.2);
  };
  timer.SetCallback(&rec, &Record, 5);
  // An interval of -1 makes a one-shot.
  timer.Install(0, 0.1, -1);
  platform.AdvanceTime(5.0);
  ASSERT_EQ(rec.times.size(), 3u);
  EXPECT_DOUBLE_EQ(rec.times[2], 0.5);
  // Fired and idle: not stopped, keeps its last delay, fires no more.
  EXPECT_FALSE(timer.IsStopped());
  EXPECT_DOUBLE_EQ(timer.GetDelay(), 0.2);
}

TEST_F(EventTimerTest, InstalledWithoutDelayStaysSilentUntilArmed) {
  XEventTimer timer(false);
  timer.SetCallback(&rec, &Record, 5);
  // A delay of -1 puts the timer into the loop unarmed, so it is installed and stopped at once.
  timer.Install(0, -1, -1);
  EXPECT_TRUE(timer.IsInstalled());
  EXPECT_TRUE(timer.IsStopped());
  platform.AdvanceTime(100);
  EXPECT_TRUE(rec.times.empty());
  timer.SetNextFireTime(1);
  platform.AdvanceTime(2);
  EXPECT_EQ(rec.times.size(), 1u);
}

TEST_F(EventTimerTest, RestartAndRestartIfStopped) {
  XEventTimer oneShot(false);
  oneShot.SetCallback(&rec, &Record, 5);
  oneShot.Install(0, 1, -1);
  oneShot.Restart();  // interval -1: stops it
  EXPECT_TRUE(oneShot.IsStopped());
  platform.AdvanceTime(5);
  EXPECT_TRUE(rec.times.empty());

  XEventTimer repeating(false);
  repeating.SetCallback(&rec, &Record, 5);
  repeating.Install(0, 0.25, 1);
  repeating.RestartIfStopped();  // running: unchanged
  EXPECT_DOUBLE_EQ(repeating.GetDelay(), 0.25);
  platform.AdvanceTime(1);
  // The clock already stands at 5 from the first half, so a delay of 0.25 ends at 5.25. The
  // following tick, at 6.25, lies beyond this advance to 6.
  EXPECT_EQ(rec.times, std::vector<double>{5.25});
  repeating.Stop();
  repeating.RestartIfStopped();
  platform.AdvanceTime(1);
  EXPECT_EQ(rec.times.size(), 2u);
}

TEST_F(EventTimerTest, ExceptionInCallbackDoesNotStopARepeatingTimer) {
  XEventTimer timer(false);
  rec.then = [](XEventTimer*) { throw std::runtime_error("tick failed"); };
  timer.SetCallback(&rec, &Record, 5);
  timer.Install(0, 1, 1);
  platform.AdvanceTime(3.5);
  EXPECT_EQ(rec.times.size(), 3u);
  // A thrown number must be caught just like a standard exception: ticks 4 and 5 still follow the
  // three before.
  rec.then = [](XEventTimer*) { throw int32_t(-50); };
  platform.AdvanceTime(2);
  EXPECT_EQ(rec.times.size(), 5u);
}

TEST_F(EventTimerTest, TicksDuringMouseTrackingAreHeldBack) {
  XEventTimer oneShot(true);
  // The one-shot gets a recorder of its own, so that the two timers' ticks can be told apart.
  Recorder oneRec{{}, &platform, {}};
  oneShot.SetCallback(&oneRec, &Record, 5);
  oneShot.Install(0, 1, -1);
  XEventTimer repeating(true);
  repeating.SetCallback(&rec, &Record, 5);
  repeating.Install(0, 1, 1);

  app->SetMouseTracking(true);
  platform.AdvanceTime(2.5);  // ticks at 1 and 2 fall into the tracking
  EXPECT_TRUE(oneRec.times.empty());
  EXPECT_TRUE(rec.times.empty());
  app->SetMouseTracking(false);
  platform.AdvanceTime(1.0);
  // The one-shot comes its delay after the held-back tick (2 + 1); the
  // repeating timer lost its two ticks and goes on at 3.
  EXPECT_EQ(oneRec.times, std::vector<double>{3.0});
  EXPECT_EQ(rec.times, std::vector<double>{3.0});
}

TEST_F(EventTimerTest, DeletingAnInstalledTimerRemovesItFromTheLoop) {
  auto* timer = new XEventTimer(false);
  timer->SetCallback(&rec, &Record, 5);
  timer->Install(0, 1, 1);
  // Only the difference is checked, as the application may have timers of its own in the loop.
  int before = platform.TimerCount();
  delete timer;
  EXPECT_EQ(platform.TimerCount(), before - 1);
  platform.AdvanceTime(5);
  EXPECT_TRUE(rec.times.empty());

  // A timer deleted from its own callback gets no further tick.
  auto* self = new XEventTimer(false);
  // With an interval of 1 the timer would tick five times in five seconds; deleting itself at the
  // first leaves one entry.
  rec.then = [](XEventTimer* t) { delete t; };
  self->SetCallback(&rec, &Record, 5);
  self->Install(0, 1, 1);
  platform.AdvanceTime(5);
  EXPECT_EQ(rec.times.size(), 1u);
}

TEST_F(EventTimerTest, InactiveApplicationStopsTimersOfNonZeroKind) {
  // Timers of the application's list: kind 0 runs on, kind 1 pauses.
  auto* keeps = new XEventTimer(false);
  Recorder keepsRec{{}, &platform, {}};
  keeps->SetCallback(&keepsRec, &Record, 5);
  keeps->Install(0, 1, 1);
  auto* pauses = new XEventTimer(false);
  pauses->SetCallback(&rec, &Record, 5);
  pauses->Install(1, 1, 1);
  app->GetEventTimers()->Append(keeps);
  app->GetEventTimers()->Append(pauses);

  platform.SetActive(false);
  EXPECT_TRUE(gAppInactive);
  platform.AdvanceTime(3.5);
  EXPECT_EQ(keepsRec.times.size(), 3u);
  EXPECT_TRUE(rec.times.empty());
  platform.SetActive(true);
  EXPECT_FALSE(gAppInactive);
  platform.AdvanceTime(1.0);
  // Back at 3.5, the paused timer waits a full second from there: 4.5, and not its old beat at 4.
  EXPECT_EQ(rec.times, std::vector<double>{4.5});
}

TEST_F(EventTimerTest, ReArmFromAWorkerThread) {
  XEventTimer timer(false);
  timer.SetCallback(&rec, &Record, 5);
  timer.Install(0, -1, -1);
  // The worker is joined before the clock moves, so the timer is surely armed and the tick lands
  // at exactly 0.5.
  std::thread worker([&] { timer.SetNextFireTime(0.5); });
  worker.join();
  platform.AdvanceTime(1);
  EXPECT_EQ(rec.times, std::vector<double>{0.5});
}

}  // namespace
