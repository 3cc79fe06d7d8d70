// The recent-files submenu of the real program's File menu on GTK, in a
// child process under xvfb-run: a file added shows up under "Open Recent"
// above the separator and the clear item; deleted, it leaves at the next
// menu update (the program's own menu-update tick). Skipped without a
// display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ProgramMain.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "framework/Director.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/ResourcesDir.h"
#include "host/gtk/GtkMenus.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

namespace {

// Filled inside the child process, where the parent cannot see single checks: RunProgram prints
// the lines to stderr and turns gFailed into the exit code that EXPECT_EXIT compares with 0.
std::vector<std::string> gLog;
bool gFailed = false;
// A failed check does not end the script; later steps still run, so the log shows how far it got.
void Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string s;
  for (const std::string& i : items) s += i + "|";
  return s;
}

// A state machine driven by a repeating timer: each tick runs the current step once and returns to
// the main loop, which must keep running for the menu to be updated between steps.
struct Script {
  CDirector* director = nullptr;
  CWindow* window = nullptr;
  std::string file;
  int step = 0;
  // Time limit of the current step on the monotonic clock, set by the step before; step 0 has none
  // and relies on the 60-second deadline.
  double waitUntil = 0;

  double Now() { return host::MonotonicSeconds(); }
  host::gtk::GtkHostWindow* Host() {
    return static_cast<host::gtk::GtkHostWindow*>(
        static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
  }
  std::vector<std::string> Recent() { return host::gtk::SubmenuItemTitles(Host()->Handle(), "File", "Open Recent"); }

  void Tick() {
    switch (step) {
      case 0: {  // the window is up: add the file
        if (!Host()->IsMapped()) return;
        CFileSystemObject f;
        f.SetFromPOSIXPath(file.c_str());
        gApplication->AddRecentFile(&f, 1);
        waitUntil = Now() + 10;
        ++step;
        return;
      }
      case 1: {  // it is listed
        const std::vector<std::string> items = Recent();
        // The size is tested first, so a short or empty list is never indexed. The third item is
        // the clear item, whose title is left unchecked.
        const bool listed = items.size() == 3 && items[0] == "Plate 7.spl" && items[1] == "-";
        if (!listed && Now() < waitUntil) return;
        Check(listed, "the submenu lists the file: " + Joined(items));
        // Removed only once the listing was seen or given up on; earlier, step 2 could pass
        // without the file ever having been listed.
        std::filesystem::remove(file);
        waitUntil = Now() + 10;
        ++step;
        return;
      }
      case 2: {  // deleted, it leaves at the next menu update
        const std::vector<std::string> items = Recent();
        const bool gone = items.size() == 2 && items[0] == "-";
        if (!gone && Now() < waitUntil) return;
        Check(gone, "the deleted file left the submenu: " + Joined(items));
        // Advances to 3 before stopping the loop: RunProgram expects that value, and a late tick
        // falls into the default case.
        ++step;
        host::StopMainLoop();
        return;
      }
      default:
        return;
    }
  }
};

Script gScript;

int RunProgram(const std::string& file) {
  ProgramHooks hooks;
  // Runs from within ProgramMain, since the director and the timer list need gApplication; the
  // path is captured by value.
  hooks.beforeRun = [file] {
    gScript.file = file;
    gScript.director = new CDirector(gApplication, false);
    gScript.window = new CWindow(IntRect{100, 100, 400, 500}, kWindowKindDocument, true, 0, false,
                                 gScript.director, 31);
    gScript.window->Select();
    gScript.director->BecomeTarget();
    auto* steps = new XEventTimer(false);
    steps->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) { gScript.Tick(); }, 0);
    steps->Install(0, 0.1, 0.1);
    auto* deadline = new XEventTimer(false);
    deadline->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      Check(false, "the script ran out of time at step " + std::to_string(gScript.step));
      host::StopMainLoop();
    }, 0);
    // Longer than the two 10-second waits together, so it fires only when the script hangs, such
    // as on a window that is never mapped.
    deadline->Install(0, 60, -1);
    for (XEventTimer* t : {steps, deadline}) gApplication->GetEventTimers()->Append(t);
  };
  hooks.newDocumentAtStart = false;
  char name[] = "spirelle";
  char* argv[] = {name, nullptr};
  ProgramMain(1, argv, &hooks);
  // Catches a loop that ended early without any failed check.
  Check(gScript.step == 3, "all steps ran");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

TEST(RecentMenuGui, TheSubmenuFollowsTheRecentFiles) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  const std::string file = (dir / "Plate 7.spl").string();
  std::ofstream(file) << "x";
  // The desktop's recent store of the child goes into the test's folder.
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  // The final 0 keeps a value already set in the environment, while the data folder above is
  // always overridden.
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  // In this style the child starts the test binary afresh and runs this body again up to
  // EXPECT_EXIT, so it makes its own folder and file.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RunProgram(file)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
