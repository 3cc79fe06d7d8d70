// Dialogs over the headless desktop: the modal loop (a nested main loop that
// keeps timers firing and returns only once the dialog ends), the commands
// that end a dialog, sheets and closing.
#include <gtest/gtest.h>

#include "framework/FrameworkCommands.h"
#include "host/Timer.h"
#include "tests/platform/DesktopFixture.h"

namespace {

using namespace desktoptest;

class TestDialog : public CDialogDirector {
 public:
  TestDialog(CBureaucrat* supervisor, bool* deleted = nullptr) : CDialogDirector(supervisor), itsDeleted(deleted) {}
  ~TestDialog() override {
    if (itsDeleted != nullptr) *itsDeleted = true;
  }
  bool CanCloseWindow() override { return refuseClose ? false : CDialogDirector::CanCloseWindow(); }
  bool refuseClose = false;

 private:
  bool* itsDeleted;
};

class DialogTest : public DesktopTest {
 protected:
  // A modal dialog (kind 7) or a sheet (kind 9) of the application.
  TestDialog* MakeDialog(CWindowKind kind, bool* deleted = nullptr) {
    auto* dialog = new TestDialog(app.get(), deleted);
    MakeWindow(dialog, kind, false, kWindowFlagCloseBox);
    return dialog;
  }
};

void CountTick(void* data) { ++*static_cast<int*>(data); }

TEST_F(DialogTest, RunModalRunsANestedLoopUntilTheDialogEndsAndTimersKeepFiring) {
  TestDialog* dialog = MakeDialog(kWindowKindModal);
  int parentTicks = 0;
  host::PlatformTimer* parentTimer = host::InstallTimer(0.1, 0.1, &CountTick, &parentTicks);
  bool modalSeen = false, appModal = false;
  int ticksBeforeOK = -1;
  platform.Post(
      [&] {
        modalSeen = gDesktop->IsModalRunning();
        appModal = Host(dialog->GetWindow())->IsAppModal();
        ticksBeforeOK = parentTicks;
        dialog->DoCommand(kCmdOK);
      },
      1.05);

  EXPECT_EQ(dialog->RunModal(kDefaultButtonId, false), kDialogOK);
  host::RemoveTimer(parentTimer);

  EXPECT_TRUE(modalSeen);
  EXPECT_TRUE(appModal);
  EXPECT_GE(ticksBeforeOK, 10);  // the parent's 0.1 s timer went on for a second
  EXPECT_FALSE(gDesktop->IsModalRunning());
  EXPECT_FALSE(Host(dialog->GetWindow())->IsAppModal());
  EXPECT_FALSE(dialog->GetWindow()->IsNSWindowVisible());
  EXPECT_FALSE(dialog->IsModalLoopRunning());
  dialog->Close(false, false);  // a modal dialog stays with its maker
  delete dialog;
}

TEST_F(DialogTest, AStopOfTheMainLoopDuringTheModalRunWaitsForTheOuterLoop) {
  TestDialog* dialog = MakeDialog(kWindowKindModal);
  double endedAt = -1;
  platform.Post([] { host::StopMainLoop(); }, 0.3);  // a termination answered "now"
  platform.Post(
      [&] {
        endedAt = platform.Now();
        dialog->DoCommand(kCmdCancel);
      },
      0.6);
  EXPECT_EQ(dialog->RunModal(kDefaultButtonId, false), kDialogCancel);
  EXPECT_DOUBLE_EQ(endedAt, 0.6);
  // The stop reaches the loop outside: it returns before the next action.
  bool later = false;
  platform.Post([&] { later = true; }, 5.0);
  platform.RunMainLoop();
  EXPECT_FALSE(later);
  delete dialog;
}

TEST_F(DialogTest, CommandsEndTheDialogWithTheirResults) {
  struct Case {
    CommandNumber command;
    bool quitEnds;
    bool refuseClose;
    int32_t result;
    bool appGotCommand;
  };
  const Case cases[] = {
      {kCmdOK, false, false, kDialogOK, false},
      {kCmdCancel, false, false, kDialogCancel, false},
      {kCmdQuit, true, false, kDialogQuit, false},
      // Without the flag the quit goes up to the application.
      {kCmdQuit, false, false, kDialogRunning, true},
      // An entry field refusing to give up the target keeps the dialog.
      {kCmdOK, false, true, kDialogRunning, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TestDialog* dialog = MakeDialog(kWindowKindModal);
    dialog->refuseClose = c.refuseClose;
    app->commands.clear();
    bool stayedOpen = false;
    platform.Post(
        [&] {
          dialog->DoCommand(c.command);
          // A dialog that stays open is ended with a cancel.
          stayedOpen = dialog->GetResult() == kDialogRunning && dialog->GetWindow()->IsNSWindowVisible();
          if (stayedOpen) dialog->DoCommand(kCmdCancel);
        },
        0.5);
    const int32_t result = dialog->RunModal(kDefaultButtonId, c.quitEnds);
    EXPECT_EQ(stayedOpen, c.result == kDialogRunning);
    EXPECT_EQ(result, c.result == kDialogRunning ? kDialogCancel : c.result);
    EXPECT_EQ(!app->commands.empty() && app->commands.front() == kCmdQuit, c.appGotCommand);
    delete dialog;
  }
}

TEST_F(DialogTest, WithoutNativeWindowRunModalAnswersAtOnce) {
  TestDialog dialog(app.get());
  platform.Post([&] { dialog.DoCommand(kCmdOK); }, 0.5);
  EXPECT_EQ(dialog.RunModal(kDefaultButtonId, false), kDialogRunning);
  EXPECT_EQ(dialog.Close(false, false), kCloseClosed);  // no window: stays
}

TEST_F(DialogTest, ASheetDeactivatesItsParentAndEndingReactivatesIt) {
  CountedDirector document(app.get(), false);
  CWindow* parent = MakeWindow(&document);
  parent->Select();
  ASSERT_TRUE(parent->IsActive());

  TestDialog* dialog = MakeDialog(kWindowKindSheet);
  dialog->BeginSheet(parent);
  EXPECT_EQ(parent->GetSheet(true), dialog->GetWindow());
  EXPECT_EQ(dialog->GetParentWindow(), parent);
  EXPECT_FALSE(parent->IsActive());
  EXPECT_TRUE(document.HasSheet());

  dialog->DoCommand(kCmdOK);
  EXPECT_EQ(dialog->GetResult(), kDialogOK);
  EXPECT_FALSE(parent->HasSheet(false));
  EXPECT_EQ(dialog->GetParentWindow(), nullptr);
  EXPECT_TRUE(parent->IsActive());
  delete dialog;
}

TEST_F(DialogTest, BeginSheetWithoutParentDoesNothing) {
  TestDialog* dialog = MakeDialog(kWindowKindSheet);
  dialog->BeginSheet(nullptr);
  EXPECT_FALSE(dialog->GetWindow()->IsNSWindowVisible());
  delete dialog;
}

TEST_F(DialogTest, ClosingASheetByItsCloseBoxDeletesIt) {
  CountedDirector document(app.get(), false);
  CWindow* parent = MakeWindow(&document);
  parent->Select();
  bool deleted = false;
  TestDialog* dialog = MakeDialog(kWindowKindSheet, &deleted);
  dialog->BeginSheet(parent);
  Host(dialog->GetWindow())->SimulateCloseRequest();
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(parent->HasSheet(false));
  EXPECT_TRUE(parent->IsActive());
}

// A dialog that deleted itself answers "closed" (1), or the cancel result
// while quitting; its own result 4 would read as "busy with a sheet".
TEST_F(DialogTest, CloseAnswersClosedOrWhileQuittingCancelAndModalDialogsStay) {
  struct Case {
    CWindowKind kind;
    bool quitting;
    int32_t answer;
    bool deleted;
  };
  const Case cases[] = {
      {kWindowKindSheet, false, kCloseClosed, true},
      {kWindowKindSheet, true, kDialogCancel, true},
      {kWindowKindDialogLike, false, kCloseClosed, true},
      {kWindowKindModal, false, kCloseClosed, false},
      {kWindowKindModal, true, kCloseClosed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    bool deleted = false;
    TestDialog* dialog = MakeDialog(c.kind, &deleted);
    dialog->ShowModeless();
    EXPECT_TRUE(dialog->GetWindow()->IsNSWindowVisible());
    EXPECT_EQ(dialog->Close(c.quitting, false), c.answer);
    EXPECT_EQ(deleted, c.deleted);
    if (!deleted) {
      EXPECT_EQ(dialog->GetResult(), c.quitting ? kDialogCancel : kDialogClosedByBox);
      EXPECT_FALSE(dialog->GetWindow()->IsNSWindowVisible());
      delete dialog;
    }
  }
}

}  // namespace
