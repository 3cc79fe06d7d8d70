// The common host layer and the headless backend.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/Alert.h"
#include "host/App.h"
#include "host/Bundle.h"
#include "host/PngImage.h"
#include "host/ResourcesDir.h"
#include "host/SpecialFolders.h"
#include "host/SystemInfo.h"
#include "host/headless/HeadlessPlatform.h"
#include "tests/support/TempDir.h"

namespace {

// Containment is decided on the whole path, and an empty result means refusal. "a/../../x" enters
// one folder and climbs two, so it ends above "/r" and is refused, while "..a/b.." passes because
// its dots are only parts of names. An absolute path, an empty path and an empty folder are
// refused too.
TEST(HostBundleTest, SafeJoinRefusesEscapes) {
  struct Case {
    const char* folder;
    const char* relative;
    const char* expected;
  } cases[] = {
      {"/r", "a.png", "/r/a.png"},
      {"/r/", "PNG/a.png", "/r/PNG/a.png"},
      {"/r", "..", ""},
      {"/r", "../x", ""},
      {"/r", "a/../../x", ""},
      {"/r", "/etc/passwd", ""},
      {"/r", "", ""},
      {"", "a", ""},
      {"/r", "..a/b..", "/r/..a/b.."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::SafeJoin(c.folder, c.relative), c.expected) << c.folder << " + " << c.relative;
}

TEST(HostBundleTest, BundlePathIsTheExecutablesFolder) {
  std::string path = host::BundlePath();
  ASSERT_FALSE(path.empty());
  EXPECT_NE(path.back(), '/');
}

// The main bundle keeps a table once read, until it is told to forget it;
// then the file is read again.
TEST(HostBundleTest, TablesAreKeptUntilForgotten) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "strings");
  std::ofstream(dir / "strings" / "T.strings") << "a = one\n";
  host::SetMainBundleDir(dir.Str());
  const host::StringBundle* bundle = host::MainBundle();
  ASSERT_NE(bundle, nullptr);
  host::UnicodeString text;
  ASSERT_TRUE(bundle->Lookup("T", host::UnicodeString::FromUTF8("a"), &text));
  EXPECT_EQ(text.ToUTF8(), "one");
  // The file changes on disk while table "T" is already held, so the next lookup must still give
  // "one".
  std::ofstream(dir / "strings" / "T.strings") << "a = two\n";
  ASSERT_TRUE(bundle->Lookup("T", host::UnicodeString::FromUTF8("a"), &text));
  EXPECT_EQ(text.ToUTF8(), "one");
  host::ForgetMainBundleTables();
  // Forgetting drops the tables but not the bundle object, so a pointer taken earlier stays
  // usable.
  EXPECT_EQ(host::MainBundle(), bundle);
  ASSERT_TRUE(bundle->Lookup("T", host::UnicodeString::FromUTF8("a"), &text));
  EXPECT_EQ(text.ToUTF8(), "two");
  // The main bundle folder is state of the whole process, so it is put back for the tests that
  // follow.
  host::SetMainBundleDir(host::ResourcesDir());
}

TEST(HostImageTest, PngRoundTripAndDamagedFiles) {
  testsupport::TempDir dir;
  host::RasterImage img;
  img.width = 3;
  img.height = 2;
  // Red runs 0, 40, ... 200, a different value in each of the 3 x 2 pixels, so a swapped row or
  // column would show in the comparison.
  for (int i = 0; i < 6; ++i) img.rgba.insert(img.rgba.end(), {uint8_t(i * 40), 1, 2, 255});
  ASSERT_TRUE(host::WritePngFile((dir / "a.png").string(), img));
  auto back = host::ReadPngFile((dir / "a.png").string());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->rgba, img.rgba);

  // The eight signature bytes are right and only what follows is not, so a check of the signature
  // alone would not refuse this file.
  std::ofstream(dir / "bad.png") << "\x89PNG\r\n\x1a\n garbage";
  EXPECT_EQ(host::ReadPngFile((dir / "bad.png").string()), nullptr);
  EXPECT_EQ(host::ReadPngFile((dir / "missing.png").string()), nullptr);
  host::RasterImage wrong;
  // 2 x 2 pixels need 16 bytes and the buffer has none; the writer has to compare the two before
  // it reads any row.
  wrong.width = 2;
  wrong.height = 2;  // no pixels
  EXPECT_FALSE(host::WritePngFile((dir / "w.png").string(), wrong));
}

TEST(HostFoldersTest, SpecialFoldersFollowXdg) {
  EXPECT_FALSE(host::SpecialFolderPath(host::kSpecialFolderPreferences).empty());
  EXPECT_FALSE(host::SpecialFolderPath(host::kSpecialFolderAppSupport).empty());
  EXPECT_FALSE(host::SpecialFolderPath(host::kSpecialFolderDocuments).empty());
  EXPECT_EQ(host::SpecialFolderPath(9), "");
}

TEST(HostSystemTest, VersionsAndProcess) {
  EXPECT_GT(host::KernelVersion(), 2.0);
  EXPECT_GE(host::FeatureLevelVersion(), 11.0);
  EXPECT_GT(host::ProcessId(), 0);
}

class Delegate : public host::AppDelegate {
 public:
  int answer = kTerminateNow;
  int asked = 0, became = 0, resigned = 0;
  int ShouldTerminate() override {
    ++asked;
    return answer;
  }
  void DidBecomeActive() override { ++became; }
  void DidResignActive() override { ++resigned; }
};

// Both registrations are plain pointers to members of the fixture, so TearDown clears them before
// the members are destroyed. Each test gets a new fixture, with its counters at zero.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    host::SetAppDelegate(&delegate);
  }
  void TearDown() override {
    host::SetAppDelegate(nullptr);
    host::InstallPlatform(nullptr);
  }
  host::headless::HeadlessPlatform platform;
  Delegate delegate;
};

// Delays count from the platform's own clock, which goes on from one run to the next. The empty
// tasks posted last give the loop something left to do, so that stopping at a request differs from
// running dry.
TEST_F(HeadlessTest, TerminationAnswers) {
  // Now: the loop stops at the request.
  platform.Post([] { host::RequestTermination(); }, 1);
  platform.Post([] {}, 5);
  host::RunMainLoop();
  EXPECT_EQ(platform.Now(), 1);
  EXPECT_FALSE(platform.LoopRanDry());

  // Later: a second request while waiting is ignored; the reply stops.
  delegate.answer = host::AppDelegate::kTerminateLater;
  platform.Post([] { host::RequestTermination(); }, 1);
  platform.Post([] { host::RequestTermination(); }, 2);
  platform.Post([] { host::ReplyToTermination(true); }, 3);
  platform.Post([] {}, 9);
  host::RunMainLoop();
  // A running total: one question from the first run and one from this run, as the request made
  // while waiting asks nothing.
  EXPECT_EQ(delegate.asked, 2);
  // The clock stood at 1 and the reply was posted 3 later, so the loop stops at 4.
  EXPECT_EQ(platform.Now(), 4);
  EXPECT_FALSE(host::IsTerminationPending());

  // Cancel: the loop goes on until it runs dry.
  delegate.answer = host::AppDelegate::kTerminateCancel;
  platform.Post([] { host::RequestTermination(); }, 1);
  host::RunMainLoop();
  EXPECT_TRUE(platform.LoopRanDry());
  EXPECT_FALSE(host::IsTerminationPending());
}

void CountTick(void* data) { ++*static_cast<int*>(data); }

// A NaN delay means the timer does not fire at all; a NaN interval lets it fire once, after its
// delay, and not again.
TEST_F(HeadlessTest, NaNDelaysAndIntervalsNeverRepeat) {
  int never = 0, once = 0;
  host::PlatformTimer* a = host::InstallTimer(NAN, -1, &CountTick, &never);
  host::PlatformTimer* b = host::InstallTimer(1, NAN, &CountTick, &once);
  host::RunMainLoop();  // runs dry instead of spinning
  EXPECT_TRUE(platform.LoopRanDry());
  EXPECT_EQ(never, 0);
  EXPECT_EQ(once, 1);
  // The handle outlives its single firing, so it can be given a new time; NaN leaves it idle even
  // when the clock moves on by 10.
  host::SetNextFireTime(b, NAN);
  platform.AdvanceTime(10);
  EXPECT_EQ(once, 1);
  host::RemoveTimer(a);
  host::RemoveTimer(b);
}

// The kept stop ends the run before the task due at 1, so the clock stays at 0.
TEST_F(HeadlessTest, StopBeforeTheLoopIsKeptForIt) {
  host::StopMainLoop();
  platform.Post([] {}, 1);
  host::RunMainLoop();
  EXPECT_EQ(platform.Now(), 0);
}

// Answers are button numbers counted from 1, while the recorded list is indexed from 0: answer 2
// is buttons[1], "Don't Save".
TEST_F(HeadlessTest, AlertsAreRecordedAndAnsweredFromTheScript) {
  platform.QueueAlertAnswer(2);
  host::AlertSpec a;
  a.message = "m";
  a.buttons = {"Save", "Don't Save", "Cancel"};
  EXPECT_EQ(host::RunAlert(a), 2);
  EXPECT_EQ(host::RunAlert(a), 1);  // nothing queued: the default button
  ASSERT_EQ(platform.Alerts().size(), 2u);
  EXPECT_EQ(platform.Alerts()[0].buttons[1], "Don't Save");
  host::Beep();
  EXPECT_EQ(platform.BeepCount(), 1);
}

// Only a change of state is reported, so the second SetActive(false) adds nothing to the count.
TEST_F(HeadlessTest, ActivityChangesReachTheDelegateOnce) {
  platform.SetActive(false);
  platform.SetActive(false);
  EXPECT_EQ(delegate.resigned, 1);
  host::ActivateApp();
  EXPECT_TRUE(host::IsAppActive());
  EXPECT_EQ(delegate.became, 1);
}

// With no platform, an alert answers 1, the same default button as with an empty script, and no
// timer is made, so the null callback is not called.
TEST(HostWithoutPlatformTest, CallsAreHarmless) {
  host::InstallPlatform(nullptr);
  EXPECT_STREQ(host::PlatformName(), "none");
  EXPECT_EQ(host::InstallTimer(1, 1, nullptr, nullptr), nullptr);
  EXPECT_EQ(host::RunAlert(host::AlertSpec()), 1);
  host::RunMainLoop();  // returns at once
  EXPECT_FALSE(host::DispatchPendingEvents());
}

}  // namespace
