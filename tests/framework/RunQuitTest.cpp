// The run loop, error alerts and the quit and close-all procedures, run on
// the headless backend's fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/StringHandler.h"
#include "host/App.h"
#include "tests/framework/AppFixture.h"

namespace {

std::string Res(int32_t list, int32_t index) {
  xCFStringHandler s;
  gApplication->LoadResString(&s, list, index);
  return s.GetCFString().ToUTF8();
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

using RunQuitTest = AppTest;

TEST_F(RunQuitTest, QuitWithADocumentAnsweringLaterEndsAtTheNextTick) {
  bool deleted = false;
  auto* doc = new QuestionDocument(app.get());
  doc->deletedFlag = &deleted;
  platform.Post([] { host::RequestTermination(); }, 1.0);
  // The user answers the question shown by the first close.
  platform.Post([&] {
    ASSERT_TRUE(doc->asked);
    EXPECT_TRUE(host::IsTerminationPending());
    EXPECT_EQ(app->GetQuitFlags().waitingForAnswer, 1);
    EXPECT_TRUE(app->IsRunning());
    doc->answer = QuestionDocument::kDiscard;
  }, 1.1);

  app->Run();

  EXPECT_TRUE(deleted);
  EXPECT_EQ(app->GetRunState(), 1);
  EXPECT_FALSE(app->IsRunning());
  EXPECT_FALSE(platform.LoopRanDry());  // stopped by the quit, not run dry
  // Quit at 1.0, question up; the tick 0.2 s later closes and ends.
  EXPECT_NEAR(platform.Now(), 1.2, 1e-9);
  EXPECT_EQ(app->saveSettingsCalls, 1);
  EXPECT_EQ(app->GetDirectorList(), nullptr);
}

TEST_F(RunQuitTest, CancelledQuestionCancelsTheQuit) {
  bool deleted = false;
  auto* doc = new QuestionDocument(app.get());
  doc->deletedFlag = &deleted;
  platform.Post([] { host::RequestTermination(); }, 1.0);
  platform.Post([&] { doc->answer = QuestionDocument::kCancel; }, 1.1);

  app->Run();  // nothing left armed after the cancel: the loop runs dry

  EXPECT_TRUE(platform.LoopRanDry());
  EXPECT_FALSE(deleted);
  EXPECT_TRUE(app->IsRunning());
  EXPECT_FALSE(host::IsTerminationPending());
  EXPECT_EQ(app->GetQuitFlags().waitingForAnswer, 0);
  EXPECT_EQ(app->saveSettingsCalls, 0);
  EXPECT_EQ(doc->closeCalls, 2);
  doc->deletedFlag = nullptr;  // the application deletes it after this scope
}

TEST_F(RunQuitTest, ConfirmQuitAnswers) {
  // 0: no quit; nothing is asked of the documents.
  auto* doc = new QuestionDocument(app.get());
  app->confirmAnswer = 0;
  EXPECT_EQ(app->ProcessQuit(false), kQuitCancel);
  EXPECT_EQ(doc->closeCalls, 0);
  EXPECT_TRUE(app->IsRunning());
  // 2: every document closes without a question.
  bool deleted = false;
  doc->deletedFlag = &deleted;
  app->confirmAnswer = 2;
  EXPECT_EQ(app->ProcessQuit(false), kQuitNow);
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(app->IsRunning());
}

TEST_F(RunQuitTest, QuitHookAnsweringFalsePollsUntilItAgrees) {
  int asked = 0;
  app->quitHook = [&] { return ++asked >= 3; };
  EXPECT_EQ(app->ProcessQuit(false), kQuitLater);
  EXPECT_EQ(app->GetQuitFlags().finalHookPending, 1);
  platform.AdvanceTime(0.2);
  EXPECT_EQ(asked, 2);
  platform.AdvanceTime(0.2);
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(app->IsRunning());
  platform.AdvanceTime(5);
  EXPECT_EQ(asked, 3);
}

TEST_F(RunQuitTest, CancelQuitWithoutAQuitOnlyResetsTheState) {
  app->CancelQuit();
  EXPECT_TRUE(app->IsRunning());
  EXPECT_FALSE(host::IsTerminationPending());
  EXPECT_TRUE(app->GetQuitTimer()->IsStopped());
}

TEST_F(RunQuitTest, CloseAllWithoutDirectorsArmsNoTimer) {
  app->CloseAllWindows(false, true);
  EXPECT_TRUE(app->GetCloseAllTimer()->IsStopped());

  auto* doc = new QuestionDocument(app.get());
  bool deleted = false;
  doc->deletedFlag = &deleted;
  app->CloseAllWindows(false, true);
  EXPECT_EQ(app->GetCloseAllFlags().waitingForAnswer, 1);
  EXPECT_FALSE(app->GetCloseAllTimer()->IsStopped());
  doc->answer = QuestionDocument::kDiscard;
  platform.AdvanceTime(0.2);
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(app->IsRunning());  // closing all windows does not quit
}

TEST_F(RunQuitTest, IntegerThrownOutOfTheLoopShowsItsCode) {
  const ErrorCode asrt = MakeFourCharCode("asrt");
  platform.Post([&] { throw asrt; }, 0.5);
  app->Run();
  ASSERT_EQ(platform.Alerts().size(), 1u);
  const host::AlertSpec& alert = platform.Alerts()[0];
  EXPECT_EQ(alert.kind, host::kAlertCritical);
  EXPECT_TRUE(EndsWith(alert.informative, "1634955892")) << alert.informative;
  EXPECT_EQ(asrt, 1634955892);
  // The loop had been entered: the running message, not the start-up one.
  EXPECT_EQ(alert.message.find("Spirelle Test"), std::string::npos);
}

TEST_F(RunQuitTest, OtherExceptionsShowMinus50AndSilentOnesNothing) {
  platform.Post([] { throw std::string("odd"); }, 0.5);
  app->Run();
  ASSERT_EQ(platform.Alerts().size(), 1u);
  EXPECT_TRUE(EndsWith(platform.Alerts()[0].informative, "-50"));

  CException silent(-1, -1);
  app->ReportError(&silent);
  app->ReportError(nullptr);
  EXPECT_EQ(platform.Alerts().size(), 1u);

  // While inactive only the alert sound.
  platform.SetActive(false);
  CException e(0, -39);
  app->ReportError(&e);
  EXPECT_EQ(platform.Alerts().size(), 1u);
  EXPECT_EQ(platform.BeepCount(), 1);
}

TEST_F(RunQuitTest, StartUpErrorShowsTheStartUpMessageAndNeverEntersTheLoop) {
  bool loopRan = false;
  platform.Post([&] { loopRan = true; }, 0.1);
  app->startUp = [] { throw CException(0, -108, 0, 0); };
  app->Run();
  EXPECT_FALSE(loopRan);
  EXPECT_EQ(app->GetRunState(), 0);
  ASSERT_EQ(platform.Alerts().size(), 1u);
  const host::AlertSpec& alert = platform.Alerts()[0];
  EXPECT_NE(alert.message.find("Spirelle Test"), std::string::npos) << alert.message;
  EXPECT_EQ(alert.message.rfind(Res(3006, 1), 0), 0u);
  // No message string of its own: string 3006/5 stands in.
  EXPECT_TRUE(EndsWith(alert.message, Res(3006, 5)));
  EXPECT_TRUE(EndsWith(alert.informative, "-108"));
}

TEST_F(RunQuitTest, ErrorWithItsOwnMessageString) {
  // Thrown while the loop runs: the running message, then the error's own
  // string in place of 3006/5.
  platform.Post([] { throw CException(0, -43, 3003, 4); }, 0.5);
  app->Run();
  ASSERT_EQ(platform.Alerts().size(), 1u);
  const host::AlertSpec& alert = platform.Alerts()[0];
  ASSERT_FALSE(Res(3003, 4).empty());
  EXPECT_EQ(alert.message, Res(3006, 2) + Res(3006, 3) + Res(3003, 4));
  EXPECT_EQ(alert.informative, Res(3006, 4) + "-43");
  ASSERT_EQ(alert.buttons.size(), 1u);
  EXPECT_EQ(alert.buttons[0], Res(3010, 1));
}

TEST_F(RunQuitTest, ApplicationAlertTexts) {
  int16_t kind = -1;
  xCFStringHandler message, informative, value;
  value.AppendCString("X");
  app->GetErrorMessageStrings(&kind, &message, &informative, 1001, &value, nullptr, nullptr);
  EXPECT_EQ(kind, 0);
  EXPECT_TRUE(EndsWith(informative.GetCFString().ToUTF8(), "X"));
  kind = -1;
  app->GetErrorMessageStrings(&kind, &message, &informative, 77, &value, nullptr, nullptr);
  EXPECT_EQ(kind, -1);
}

TEST_F(RunQuitTest, SplashScreenIsRetiredByTheStartUpTimer) {
  bool deleted = false;
  auto* splash = new QuestionDocument(nullptr);  // not registered: no supervisor
  splash->deletedFlag = &deleted;
  app->SetSplashScreen(splash);
  app->StartTimers();
  ASSERT_NE(app->GetStartUpTimer(), nullptr);
  // The splash stays its two seconds.
  platform.AdvanceTime(1.9);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(app->GetSplashScreen(), splash);
  platform.AdvanceTime(0.2);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(app->GetStartUpTimer(), nullptr);
  EXPECT_EQ(app->GetSplashScreen(), nullptr);
}

TEST_F(RunQuitTest, LaunchWithoutSplashScreenRetiresTheStartUpTimer) {
  app->startUp = [&] { app->StartTimers(); };
  platform.Post([&] { EXPECT_EQ(app->GetStartUpTimer(), nullptr); }, 0.1);
  int timers = platform.TimerCount();
  app->Run();
  EXPECT_TRUE(platform.LoopRanDry());  // nothing keeps ticking
  EXPECT_EQ(platform.TimerCount(), timers);
}

TEST_F(RunQuitTest, RelaunchWithoutTheRestarterAnswersFalse) {
  EXPECT_FALSE(app->Relaunch(false));
}

}  // namespace
