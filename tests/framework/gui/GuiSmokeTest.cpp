// The real program on the GTK backend, in a child process: it starts,
// enters the main loop, shows an error alert that the test answers, and on
// SIGTERM goes through the quit protocol and exits 0. Needs a display
// (scripts/test.sh runs the tests under xvfb-run); skipped without one.
#include <gtest/gtest.h>

#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/ProgramMain.h"
#include "document/Doc.h"
#include "document/DocColours.h"
#include "foundation/Errors.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "framework/EventTimer.h"
#include "host/App.h"
#include "host/gtk/GtkPlatform.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

namespace {

// The environment of the child processes: the sanitizers' suppressions of
// the system libraries' one-time allocations (and, under the thread checker,
// of their own synchronisation, which it does not see), and no
// accessibility bridge (a virtual display has no session bus).
void PrepareChildEnvironment() {
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  setenv("TSAN_OPTIONS", testsupport::kThreadSanitizerOptions, 0);
  setenv("NO_AT_BRIDGE", "1", 0);
}

int gAlertsShown = 0;
bool gAnswered = false;
bool gQuitFinished = false;


void ShowErrorThenTerminate(void*, int32_t, XEventTimer*) {
  // The answer comes from another timer while the alert runs its own loop.
  CException e(0, MakeFourCharCode("asrt"), 0, 0);
  gApplication->ReportError(&e);
  ++gAlertsShown;
  kill(getpid(), SIGTERM);
}

void AnswerAlert(void*, int32_t, XEventTimer* timer) {
  if (host::gtk::GtkPlatform::AnswerFrontAlert(1))
    gAnswered = true;
  else
    timer->SetNextFireTime(0.1);  // not up yet: look again
}

int RunProgram() {
  ProgramHooks hooks;
  hooks.beforeRun = [] {
    auto* show = new XEventTimer(false);
    show->SetCallback(nullptr, &ShowErrorThenTerminate, 0);
    show->Install(0, 0.2, -1);
    auto* answer = new XEventTimer(false);
    answer->SetCallback(nullptr, &AnswerAlert, 0);
    answer->Install(0, 0.4, -1);
    // The application deletes its timers at shut-down.
    gApplication->GetEventTimers()->Append(show);
    gApplication->GetEventTimers()->Append(answer);
  };
  char name[] = "spirelle";
  char* argv[] = {name, nullptr};
  int status = ProgramMain(1, argv, &hooks);
  // The loop ended through the quit protocol, after the alert was answered.
  gQuitFinished = gApplication != nullptr && !gApplication->IsRunning() &&
                  gApplication->GetRunState() == 1;
  if (status != 0) return status;
  if (gAlertsShown != 1 || !gAnswered) return 3;
  if (!gQuitFinished) return 4;
  return 0;
}

TEST(GuiSmokeTest, ProgramStartsShowsAnAlertAndQuitsOnSigterm) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) GTEST_SKIP() << "no display";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PrepareChildEnvironment();
  EXPECT_EXIT(std::exit(RunProgram()), ::testing::ExitedWithCode(0), "");
}

// The program's start-up installs the documents' file services: the copy
// puts the artwork text on the desktop clipboard, the artwork paste reads
// it, placing takes files, and saving and exporting go through the
// dispatcher. Checked from inside the running loop, then quit.
int RunProgramCheckingServices() {
  static int missing = -1;
  ProgramHooks hooks;
  hooks.newDocumentAtStart = false;
  hooks.beforeRun = [] {
    const DocumentFileServices& files = GetDocumentFileServices();
    const DocPanelServices& panels = GetDocPanelServices();
    missing = 0;
    if (files.WriteIllustratorClipboard == nullptr) missing |= 1;
    if (files.PasteIllustratorClipboard == nullptr) missing |= 2;
    if (panels.PlaceFile == nullptr) missing |= 4;
    if (files.ExportToFile == nullptr) missing |= 8;
    kill(getpid(), SIGTERM);
  };
  char name[] = "spirelle";
  char* argv[] = {name, nullptr};
  const int status = ProgramMain(1, argv, &hooks);
  if (status != 0) return status;
  return missing == 0 ? 0 : 10 + missing;
}

TEST(ProgramStartUpTest, InstallsTheDocumentFileAndClipboardServices) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PrepareChildEnvironment();
  EXPECT_EXIT(std::exit(RunProgramCheckingServices()), ::testing::ExitedWithCode(0), "");
}

// A document's background job still running when the loop ends: the program
// waits for it before it returns (the job draws through services that go
// with the process). The job is an export that takes half a second; the
// program's loop ends as soon as it starts.
std::atomic<int> gSlowExportEnded{0};

int32_t SlowExport(XDoc*, CFileSystemObject*, int32_t, int32_t) {
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  gSlowExportEnded.store(1);
  return 0;
}

int RunProgramQuittingDuringAJob() {
  static XDoc* document = nullptr;
  ProgramHooks hooks;
  hooks.newDocumentAtStart = false;
  hooks.beforeRun = [] {
    DocumentFileServices files;
    files.ExportToFile = &SlowExport;
    InstallDocumentFileServices(files);
    // The loop ends with the document still open, as a script ending the
    // program's loop leaves it (quitting closes documents, which wait).
    document = new XDoc();
    document->StartExportJob(nullptr, 0);
    auto* stop = new XEventTimer(false);
    stop->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) { host::StopMainLoop(); }, 0);
    stop->Install(0, 0.05, -1);
    gApplication->GetEventTimers()->Append(stop);
  };
  char name[] = "spirelle";
  char* argv[] = {name, nullptr};
  const int status = ProgramMain(1, argv, &hooks);
  if (status != 0) return status;
  if (gSlowExportEnded.load() != 1) return 20;
  return document->IsExportJobBusy() ? 21 : 0;
}

TEST(ProgramStartUpTest, ABackgroundJobEndsBeforeTheProgramReturns) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PrepareChildEnvironment();
  EXPECT_EXIT(std::exit(RunProgramQuittingDuringAJob()), ::testing::ExitedWithCode(0), "");
}

// True once the process catches SIGTERM (its handler is installed).
bool CatchesSigterm(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (SIGTERM - 1)) & 1;
  }
  return false;
}

extern "C" char** environ;

// The program's executable itself: with or without a display it runs its
// loop and ends with status 0 when asked to terminate.
TEST(ProgramProcessTest, ExecutableEndsWithStatusZeroOnSigterm) {
  PrepareChildEnvironment();
  std::string path = testsupport::BuildPath("app/spirelle");
  char* argv[] = {path.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!CatchesSigterm(pid) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(CatchesSigterm(pid));
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Starts the program's executable with the arguments given, its standard
// error going to the file named.
pid_t SpawnProgram(std::vector<std::string> arguments, const std::string& errorFile) {
  PrepareChildEnvironment();
  std::string path = testsupport::BuildPath("app/spirelle");
  std::vector<char*> argv{path.data()};
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

std::vector<std::string> LinesOf(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Help and the version answer one line on standard error and end the program
// before any display is looked for.
TEST(ProgramProcessTest, HelpAndVersionAnswerOneLine) {
  testsupport::TempDir dir;
  const std::string errors = (dir / "stderr").string();
  const struct {
    std::string argument, start;
  } kCases[] = {{"--help", "usage: spirelle "}, {"--version", "spirelle 0."}};
  for (const auto& c : kCases) {
    const pid_t pid = SpawnProgram({c.argument}, errors);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << c.argument;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.argument;
    const std::vector<std::string> lines = LinesOf(errors);
    ASSERT_EQ(lines.size(), 1u) << c.argument;
    EXPECT_EQ(lines[0].rfind(c.start, 0), 0u) << lines[0];
  }
}

// A file given on the command line that is not there: one line names it
// and the program runs on as without it.
TEST(ProgramProcessTest, AFileArgumentIsNamedInOneLine) {
  testsupport::TempDir dir;
  const std::string errors = (dir / "stderr").string();
  const pid_t pid = SpawnProgram({"plate one.spl"}, errors);
  ASSERT_GT(pid, 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto named = [&] {
    for (const std::string& line : LinesOf(errors))
      if (line.find("plate one.spl") != std::string::npos) return true;
    return false;
  };
  while (!(CatchesSigterm(pid) && named()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(CatchesSigterm(pid));
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  int naming = 0;
  for (const std::string& line : LinesOf(errors))
    if (line.find("plate one.spl") != std::string::npos) {
      ++naming;
      EXPECT_NE(line.find("no such file"), std::string::npos) << line;
    }
  EXPECT_EQ(naming, 1);
}

// The reading of the arguments itself.
TEST(ProgramArgumentsTest, EachArgumentGetsItsAnswer) {
  struct Case {
    std::vector<std::string> arguments;
    size_t lines;
    bool run;
    int status;
    std::vector<std::string> files = {};
  };
  const Case kCases[] = {
      {{}, 0, true, 0},
      {{"--help"}, 1, false, 0},
      {{"-h"}, 1, false, 0},
      {{"--version"}, 1, false, 0},
      {{"--bogus", "--help"}, 1, false, 0},  // help alone is answered
      {{"a.spl"}, 0, true, 0, {"a.spl"}},
      {{"a.spl", "b.spl"}, 0, true, 0, {"a.spl", "b.spl"}},
      {{"--bogus"}, 1, true, 0},               // named and ignored
      {{"--", "--help"}, 0, true, 0, {"--help"}},  // a file named "--help"
      {{"-"}, 0, true, 0, {"-"}},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> owned = c.arguments;
    std::string name = "spirelle";
    std::vector<char*> argv{name.data()};
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    const ProgramArguments answer = ReadProgramArguments(static_cast<int>(owned.size()) + 1, argv.data());
    std::ostringstream what;
    for (const std::string& a : c.arguments) what << a << " ";
    EXPECT_EQ(answer.messages.size(), c.lines) << what.str();
    EXPECT_EQ(answer.run, c.run) << what.str();
    EXPECT_EQ(answer.status, c.status) << what.str();
    EXPECT_EQ(answer.files, c.files) << what.str();
  }
}

}  // namespace
