// Timers and the loop of the GTK backend on GLib alone (no display).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "host/App.h"
#include "host/Timer.h"
#include "host/gtk/GtkPlatform.h"

namespace {

struct Ticks {
  std::vector<double> at;
  std::function<void()> then;
};

void OnTick(void* data) {
  auto* t = static_cast<Ticks*>(data);
  t->at.push_back(host::MonotonicSeconds());
  if (t->then) t->then();
}

class GlibTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { host::InstallPlatform(&platform); }
  void TearDown() override { host::InstallPlatform(nullptr); }
  host::gtk::GtkPlatform platform{false};
};

TEST_F(GlibTimerTest, OneShotReArmsItselfThenTheLoopStops) {
  Ticks ticks;
  host::PlatformTimer* timer = nullptr;
  ticks.then = [&] {
    if (ticks.at.size() < 3)
      host::SetNextFireTime(timer, 0.02);
    else
      host::StopMainLoop();
  };
  double start = host::MonotonicSeconds();
  timer = host::InstallTimer(0.01, -1, &OnTick, &ticks);
  ASSERT_NE(timer, nullptr);
  host::RunMainLoop();
  ASSERT_EQ(ticks.at.size(), 3u);
  EXPECT_GE(ticks.at[2] - start, 0.05 - 0.005);
  host::RemoveTimer(timer);
}

TEST_F(GlibTimerTest, RepeatingTimerAndRemovalFromItsOwnTick) {
  Ticks ticks;
  host::PlatformTimer* timer = nullptr;
  Ticks stopper;
  stopper.then = [] { host::StopMainLoop(); };
  // The loop stops a while after the third tick (that is when a stray tick
  // would come), or after a generous deadline should the ticks never come.
  host::PlatformTimer* stop = host::InstallTimer(30, -1, &OnTick, &stopper);
  ticks.then = [&] {
    if (ticks.at.size() == 3) {
      host::RemoveTimer(timer);  // no tick after this
      host::SetNextFireTime(stop, 0.1);
    }
  };
  timer = host::InstallTimer(0, 0.01, &OnTick, &ticks);
  host::RunMainLoop();
  EXPECT_EQ(ticks.at.size(), 3u);
  host::RemoveTimer(stop);
}

TEST_F(GlibTimerTest, NeverArmedTimerStaysSilentAndWorkerMayArmIt) {
  Ticks silent, armed;
  armed.then = [] { host::StopMainLoop(); };
  host::PlatformTimer* never = host::InstallTimer(-1, -1, &OnTick, &silent);
  host::PlatformTimer* later = host::InstallTimer(-1, -1, &OnTick, &armed);
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    host::SetNextFireTime(later, 0);
  });
  host::RunMainLoop();
  worker.join();
  EXPECT_EQ(armed.at.size(), 1u);
  EXPECT_TRUE(silent.at.empty());
  host::RemoveTimer(never);
  host::RemoveTimer(later);
}

// Two timers due in the same pass of the loop, the first one's tick stopping
// the second or putting it off: the second does not tick in that pass, and
// a stopped one that repeats at interval 0 does not stay ready (it kept the
// loop busy at the default priority, and a window was never drawn again).
TEST_F(GlibTimerTest, ATimerStoppedOrPutOffInTheSamePassDoesNotTick) {
  for (double then : {-1.0, 30.0}) {
    SCOPED_TRACE(then);
    Ticks first, second;
    host::PlatformTimer* other = nullptr;
    first.then = [&] { host::SetNextFireTime(other, then); };
    // Both due at once, the first attached first: GLib dispatches it first.
    host::PlatformTimer* timer = host::InstallTimer(0, -1, &OnTick, &first);
    other = host::InstallTimer(0, 0, &OnTick, &second);
    const double deadline = host::MonotonicSeconds() + 5;
    while (first.at.empty() && host::MonotonicSeconds() < deadline) platform.DispatchPending();
    ASSERT_EQ(first.at.size(), 1u);
    EXPECT_TRUE(second.at.empty());
    EXPECT_FALSE(platform.DispatchPending()) << "a source is still ready";
    EXPECT_TRUE(second.at.empty());
    host::RemoveTimer(timer);
    host::RemoveTimer(other);
  }
}

// Answers termination requests: first later, then the reply ends the loop.
class LaterDelegate : public host::AppDelegate {
 public:
  int asked = 0;
  int ShouldTerminate() override {
    ++asked;
    return kTerminateLater;
  }
};

void ReplyYes(void*) { host::ReplyToTermination(true); }

TEST_F(GlibTimerTest, SigtermBecomesATerminationRequest) {
  LaterDelegate delegate;
  host::SetAppDelegate(&delegate);
  host::PlatformTimer* reply = host::InstallTimer(-1, -1, &ReplyYes, nullptr);
  Ticks signalTick;
  signalTick.then = [&] {
    kill(getpid(), SIGTERM);
    host::SetNextFireTime(reply, 0.05);
  };
  host::PlatformTimer* sig = host::InstallTimer(0.01, -1, &OnTick, &signalTick);
  host::RunMainLoop();
  EXPECT_EQ(delegate.asked, 1);
  EXPECT_FALSE(host::IsTerminationPending());
  host::RemoveTimer(sig);
  host::RemoveTimer(reply);
  host::SetAppDelegate(nullptr);
}

TEST_F(GlibTimerTest, DelaysBeyondAnyClockAndNaNNeverFire) {
  Ticks huge, nan, stopper;
  stopper.then = [] { host::StopMainLoop(); };
  host::PlatformTimer* far = host::InstallTimer(1e300, -1, &OnTick, &huge);
  host::PlatformTimer* odd = host::InstallTimer(NAN, NAN, &OnTick, &nan);
  host::PlatformTimer* stop = host::InstallTimer(0.05, -1, &OnTick, &stopper);
  host::RunMainLoop();
  EXPECT_TRUE(huge.at.empty());
  EXPECT_TRUE(nan.at.empty());
  // Re-armed with a huge delay after a normal one: still silent.
  host::SetNextFireTime(far, 0.01);
  host::SetNextFireTime(far, 1e19);
  host::SetNextFireTime(stop, 0.05);
  host::RunMainLoop();
  EXPECT_TRUE(huge.at.empty());
  host::RemoveTimer(far);
  host::RemoveTimer(odd);
  host::RemoveTimer(stop);
}

}  // namespace
