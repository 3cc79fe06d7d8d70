// The application object: construction, start-up, director lists, command
// target memory, activity and jobs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Threads.h"
#include "foundation/Toolbox.h"
#include "framework/CachedImage.h"
#include "framework/OpenFileType.h"
#include "host/App.h"
#include "host/Keyboard.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/TempDir.h"

namespace {

// A null handler reads as "<null>", so a missing string fails its comparison with a readable
// message instead of a crash.
std::string Utf8(const xCFStringHandler* s) { return s ? s->GetCFString().ToUTF8() : "<null>"; }

// The overrides count and do not call the CDirector versions, so each number shows how often the
// framework called that hook.
class CountingDirector : public CDirector {
 public:
  using CDirector::CDirector;
  int activated = 0, deactivated = 0, willChange = 0, changed = 0;
  void AppActivated() override { ++activated; }
  void AppDeactivated() override { ++deactivated; }
  void SupervisorWillChange(CBureaucrat*) override { ++willChange; }
  void SupervisorChanged() override { ++changed; }
};

TEST(ApplicationConstructionTest, GlobalsBeforeTheSecondStage) {
  // The platform is declared outside the inner block so that it outlives the application. The
  // timer count can then still be read once the application's destructor has run.
  host::headless::HeadlessPlatform platform;
  host::InstallPlatform(&platform);
  // This global may keep a value from an earlier test in the same process. It is zeroed so that
  // the check below shows that construction alone does not read the system version.
  gSystemVersion = 0;
  {
    TestApp app;
    EXPECT_EQ(gApplication, &app);
    EXPECT_EQ(gApplicationCore, &app);
    EXPECT_EQ(gCommandTarget, &app);
    EXPECT_EQ(gDesktop, nullptr);
    EXPECT_EQ(gSystemVersion, 0);
    EXPECT_FALSE(gAppInactive);
    EXPECT_EQ(app.GetProcessId(), -1);
    EXPECT_EQ(app.GetRunState(), 0);
    // The openable application types, in order.
    CPtrArray<XOpenFileTypeItem>* types = app.GetOpenFileTypes();
    ASSERT_EQ(types->GetCount(), 4);
    // Items are numbered from 1, so a list of four ends at item 4. Types with a four-character
    // code appear in single quotes, while a file extension such as app appears without them.
    EXPECT_EQ(Utf8(types->GetItem(1)->GetTypeString()), "'APPL'");
    EXPECT_EQ(Utf8(types->GetItem(3)->GetTypeString()), "'adrp'");
    EXPECT_EQ(Utf8(types->GetItem(4)->GetTypeString()), "app");

    app.FinishStartUp();
    EXPECT_GE(gSystemVersion, 11.0);  // every newer-system branch is taken
    EXPECT_TRUE(gSystemInfoRead);
    EXPECT_GT(app.GetProcessId(), 0);
    EXPECT_EQ(app.initializeCalls, 1);
    EXPECT_EQ(app.GetEventTimers()->GetCount(), 3);  // quit, close-all, activation
    // Installed and stopped are separate states: start-up registers the quit timer with the
    // platform but leaves it not running.
    EXPECT_TRUE(app.GetQuitTimer()->IsInstalled());
    EXPECT_TRUE(app.GetQuitTimer()->IsStopped());
    // Some theme font numbers are translated and others pass through: 4 becomes 1, 8 becomes 0 and
    // 3 stays 3.
    EXPECT_EQ(app.GetThemeFont(4), 1);
    EXPECT_EQ(app.GetThemeFont(8), 0);
    EXPECT_EQ(app.GetThemeFont(3), 3);
  }
  EXPECT_EQ(gApplication, nullptr);
  EXPECT_EQ(gApplicationCore, nullptr);
  EXPECT_EQ(gCommandTarget, nullptr);
  // The test never calls ShutDown, so a count of zero shows that destruction alone also removes
  // the timers.
  EXPECT_EQ(platform.TimerCount(), 0);
  // The platform is a local object and has to be uninstalled before it goes out of scope, or the
  // host would keep a pointer to a dead object.
  host::InstallPlatform(nullptr);
}

using ApplicationTest = AppTest;

TEST_F(ApplicationTest, IdentityFromTheBuildAndFallbacks) {
  EXPECT_EQ(Utf8(app->GetAppName()), "Spirelle Test");
  EXPECT_EQ(Utf8(app->GetVersionString()), "1.2.3");
  EXPECT_EQ(Utf8(app->GetBundleIdentifier()), "org.example.spirelle-test");
  std::string prefixed = Utf8(app->GetVersionStringWithPrefix());
  // Only the ending is compared, which leaves the wording of the prefix free to change.
  EXPECT_EQ(prefixed.substr(prefixed.size() - 5), "1.2.3");

  // Without a version entry the packed version number is formatted; without
  // a name the bundle folder's name stands in.
  app.reset();
  host::BundleInfo info;
  // The bytes are 01, 23, 60 and 05. They give major version 1, then 2 and 3 from the two halves
  // of the second byte, 0x60 for beta and 5 for its number, hence "1.2.3b5".
  info.packedVersion = 0x01236005;
  // The bundle information has to be in place before the new application is built and started,
  // since the identity strings are derived from it.
  host::SetBundleInfo(info);
  app = std::make_unique<TestApp>();
  app->FinishStartUp();
  EXPECT_EQ(Utf8(app->GetVersionString()), "1.2.3b5");
  // The folder's name depends on where the test runs, so the check asks only for some text.
  EXPECT_FALSE(app->GetAppName()->IsEmpty());
}

TEST_F(ApplicationTest, JobCountNeverGoesBelowZero) {
  // EndJob returns the count from before the call. With two jobs it returns 2 and leaves 1; with
  // none it returns 0 and the count stays at 0.
  EXPECT_EQ(app->EndJob(), 0);
  EXPECT_EQ(app->GetJobCount(), 0);
  app->BeginJob();
  app->BeginJob();
  EXPECT_EQ(app->EndJob(), 2);
  EXPECT_EQ(app->GetJobCount(), 1);
}

TEST_F(ApplicationTest, DirectorListsAreMadeOnFirstUseAndDeletedWhenEmpty) {
  // The constructor enters the director in one of the application's lists. The second argument
  // selects it: false for the ordinary list, true for the floating one.
  auto* a = new CountingDirector(app.get(), false);
  ASSERT_NE(app->GetDirectorList(), nullptr);
  delete a;
  // The list object itself goes away with its last director, so a list pointer must not be kept
  // across a deletion.
  EXPECT_EQ(app->GetDirectorList(), nullptr);
  auto* b = new CountingDirector(app.get(), false);
  auto* c = new CountingDirector(app.get(), false);
  ASSERT_EQ(app->GetDirectorList()->GetCount(), 2);

  // The order changes from b, c to c, b, which also decides the active director further down.
  app->MoveDirectorToFront(c);
  EXPECT_EQ(app->GetDirectorList()->GetItem(1), c);
  CountingDirector stranger(nullptr, false);  // in neither list
  // Moving a director that is not in the list must not insert it: the front item and the count
  // both stay as they were.
  app->MoveDirectorToFront(&stranger);
  EXPECT_EQ(app->GetDirectorList()->GetItem(1), c);
  EXPECT_EQ(app->GetDirectorList()->GetCount(), 2);

  // The dirty one added last comes first; no dirty one: none (no desktop).
  EXPECT_EQ(app->GetActiveDirector(true), nullptr);
  b->SetDirty(true, false);
  c->SetDirty(true, false);
  EXPECT_EQ(app->CountDirtyDocuments(), 2);
  EXPECT_EQ(app->GetActiveDirector(true), b);  // b is last after the move
  delete b;
  delete c;
}

TEST_F(ApplicationTest, FloatingDirectorsFollowTheActiveDocument) {
  CountingDirector document(app.get(), false);
  auto* inspector = new CountingDirector(app.get(), true);
  ASSERT_EQ(app->GetFloatingDirectorList()->GetCount(), 1);
  EXPECT_EQ(app->GetDirectorList()->GetCount(), 1);

  app->RetargetFloatingDirectors(&document);
  EXPECT_EQ(inspector->GetSupervisor(), &document);
  EXPECT_EQ(inspector->willChange, 1);
  app->RetargetFloatingDirectors(&document);  // already there: no hooks
  EXPECT_EQ(inspector->changed, 1);

  app->ReleaseFloatingDirectors(&document);
  EXPECT_EQ(inspector->GetSupervisor(), app.get());
  // Going back to the application does not call SupervisorWillChange: the count is still the 1
  // from the first retargeting.
  EXPECT_EQ(inspector->willChange, 1);
  delete inspector;
  EXPECT_EQ(app->GetFloatingDirectorList(), nullptr);
}

TEST_F(ApplicationTest, ActivityChangesRunOnceAndTellTheDirectors) {
  CountingDirector document(app.get(), false);
  CBureaucrat other(app.get());
  // The target starts away from the application, so the check after deactivation proves that it
  // was moved back there.
  ASSERT_TRUE(other.BecomeTarget());
  app->AppDidResignActive();
  app->AppDidResignActive();
  // The second call finds the application already inactive and does nothing more, so the hook and
  // the pop-up close are each counted once.
  EXPECT_EQ(document.deactivated, 1);
  EXPECT_EQ(platform.PopUpCloses(), 1);  // an open pop-up closes with the activity
  EXPECT_TRUE(gAppInactive);
  EXPECT_EQ(gCommandTarget, app.get());
  app->AppDidBecomeActive();
  app->AppDidBecomeActive();
  EXPECT_EQ(document.activated, 1);
  EXPECT_FALSE(gAppInactive);
}

TEST_F(ApplicationTest, CommandTargetMemory) {
  app->RestoreCommandTarget();  // nothing remembered: nothing happens
  EXPECT_EQ(gCommandTarget, app.get());

  CBureaucrat field(app.get());
  app->RememberCommandTarget();  // the application itself
  ASSERT_TRUE(field.BecomeTarget());
  // Restoring uses the memory up: the target goes from the field back to the application, and the
  // remembered pointer is null afterwards.
  app->RestoreCommandTarget();
  EXPECT_EQ(gCommandTarget, app.get());
  EXPECT_EQ(app->GetRememberedCommandTarget(), nullptr);

  app->RememberCommandTarget();  // the current target: only forgotten
  app->RestoreCommandTarget();
  EXPECT_EQ(gCommandTarget, app.get());
  EXPECT_EQ(app->GetRememberedCommandTarget(), nullptr);
}

TEST_F(ApplicationTest, ScheduledActivationFiresAtTheNextTurn) {
  app->ScheduleWindowActivation(nullptr);
  XEventTimer* timer = app->GetActivationTimer();
  EXPECT_FALSE(timer->IsStopped());
  // A delay of zero does not fire the timer inside the scheduling call. It waits for the next
  // dispatch of events.
  EXPECT_DOUBLE_EQ(timer->GetDelay(), 0);
  // The count is taken before the dispatch and compared as a difference, so earlier firings do not
  // matter.
  int fires = platform.FireCount();
  EXPECT_TRUE(host::DispatchPendingEvents());
  EXPECT_EQ(platform.FireCount(), fires + 1);
}

TEST_F(ApplicationTest, WaitsOnTheMainThreadDispatchPendingEvents) {
  app->ScheduleWindowActivation(nullptr);
  int fires = platform.FireCount();
  // The test begins no job, yet the call still runs the pending timer once. Code that calls it on
  // the main thread must expect event handlers to run before it returns.
  YieldIfJobsRunning();
  EXPECT_EQ(platform.FireCount(), fires + 1);
}

TEST_F(ApplicationTest, ShippedImagesLoadWithAllVariants) {
  for (int32_t id : {6101, 6102, 6103, 6104, 6109, 6110, 6111, 6112, 6118, 6119}) {
    XCachedCGImage* image = app->GetCachedImage(id);
    // The assertion stops the test before a null image is used, and the identifier in the message
    // tells which one failed to load.
    ASSERT_NE(image, nullptr) << id;
    // 1x and 2x of the light and the dark base.
    for (int32_t kind : {1, 2})
      for (double scale : {1.0, 2.0}) EXPECT_TRUE(image->GetVariant(kind)->GetRepresentation(scale)) << id;
    double w = 0, h = 0;
    image->GetSize(&w, &h);
    // The size belongs to the image as a whole, so it is 16 wide although a 2x representation
    // exists as well.
    EXPECT_EQ(w, 16);
  }
}

TEST_F(ApplicationTest, ShutDownDeletesTheTimers) {
  EXPECT_EQ(platform.TimerCount(), 3);
  app->ShutDown(false);
  EXPECT_EQ(platform.TimerCount(), 0);
  // The timer list is gone after shut-down, not merely empty, so later code has to allow for null.
  EXPECT_EQ(app->GetEventTimers(), nullptr);
  app->AppDidResignActive();  // safe after shut-down
  app->AppDidBecomeActive();
}

}  // namespace

TEST_F(AppTest, TheKeyboardIsReadFromThePlatform) {
  EXPECT_FALSE(IsKeyDown(49));
  host::KeyboardSnapshot keys;
  keys.Set(host::kKeySpace, true);
  keys.modifiers = host::kModifierCommand | host::kModifierShift;
  platform.SetKeyboard(keys);
  // Code 49 answers for the host's space key, so key codes are translated on the way to the
  // platform.
  EXPECT_TRUE(IsKeyDown(49));
  EXPECT_FALSE(IsKeyDown(53));
  EXPECT_TRUE(IsModifierDown(kCommandKeyMask));
  // A mask with several bits asks whether at least one of them is down. Shift is down and Option
  // is not, so the pair answers true and Option alone answers false.
  EXPECT_TRUE(IsModifierDown(kShiftKeyMask | kOptionKeyMask));
  EXPECT_FALSE(IsModifierDown(kOptionKeyMask));
  // Without the application nothing answers: no key is down.
  app.reset();
  // The platform still reports the space key as down, so this answer comes from the missing
  // application.
  EXPECT_FALSE(IsKeyDown(49));
}

// A file handed to the program is opened as a document from outside (mode
// 2) and becomes a recent file only when it opened; a symbolic link leads to
// its target. The answer is yes whenever a path came.
TEST_F(AppTest, AFileHandedToTheProgramIsOpenedFromOutside) {
  testsupport::TempDir dir;
  const std::string target = (dir / "Guilloche ü.spirelle").string();
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // opened.
  std::ofstream(target) << "x";
  const std::string link = (dir / "link.spirelle").string();
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  host::AppDelegate* delegate = host::GetAppDelegate();
  ASSERT_NE(delegate, nullptr);

  // The application does not report the file as opened yet. The delegate answers true all the
  // same, but no recent entry is made.
  EXPECT_TRUE(delegate->OpenFile(target));
  app->openAnswer = kOpenFileOpened;
  EXPECT_TRUE(delegate->OpenFile(link));
  EXPECT_FALSE(delegate->OpenFile(""));
  // The link's entry names the target. The empty path adds no entry, and the single recent one
  // comes from the second call.
  EXPECT_EQ(app->opened, (std::vector<std::string>{target + " 2", target + " 2"}));
  EXPECT_EQ(app->recent, (std::vector<std::string>{target + " 1"}));
}
