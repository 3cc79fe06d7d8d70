// The real program's menus on GTK, in a child process on a display with a
// window manager (with_wm.sh under xvfb-run): a document window shows the
// menu bar of the program's own description; opening a menu (F10) runs the
// chain's enabling; a pop-up answers the item xdotool picks, and nothing on
// Escape, while a timer that skips while busy stays quiet and an ordinary one
// fires; a command that throws (Ctrl+N here) shows the error alert; Ctrl+Q
// runs the quit protocol. Skipped without a display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/ProgramMain.h"
#include "foundation/Errors.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/Director.h"
#include "framework/EventTimer.h"
#include "framework/PopupMenu.h"
#include "framework/Window.h"
#include "host/gtk/GtkMenus.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "host/App.h"
#include "host/ResourcesDir.h"
#include "platform/XNSWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int32_t kThrowingCommand = 2;  // New (Ctrl+N)

// The document window's director: the command target, counting the chain's
// menu updates made while a menu is open.
class MenuDirector : public CDirector {
 public:
  MenuDirector() : CDirector(gApplication, false) {}
  int updatesWhileOpen = 0;
  int thrown = 0;
  void UpdateMenus() override {
    if (gBartender != nullptr && gBartender->IsUpdateDeferred()) ++updatesWhileOpen;
    CDirector::UpdateMenus();
  }
  bool DoCommand(CommandNumber command, void* argument) override {
    if (command == kThrowingCommand) {
      ++thrown;
      throw CException(0, -43, 0, 0);
    }
    return CDirector::DoCommand(command, argument);
  }
};

// What the child found, step by step; printed on failure.
std::vector<std::string> gLog;
bool gFailed = false;
void Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
}

void Xdotool(const std::string& arguments) {
  // In the background: the program's loop must run while the keys arrive.
  const std::string command = "xdotool " + arguments + " >/dev/null 2>&1 &";
  if (std::system(command.c_str()) != 0) Check(false, "xdotool " + arguments);
}

void CountTick(void* counter, int32_t, XEventTimer*) { ++*static_cast<int*>(counter); }

struct Script {
  MenuDirector* director = nullptr;
  CWindow* window = nullptr;
  NativeViewBridge* view = nullptr;
  int step = 0;
  double waitUntil = 0;
  int quietTicks = 0, ordinaryTicks = 0;
  XEventTimer* quiet = nullptr;
  XEventTimer* ordinary = nullptr;
  bool alertSeen = false;
  bool quitHooked = false;

  double Now() { return host::MonotonicSeconds(); }
  host::gtk::GtkHostWindow* Host() {
    return static_cast<host::gtk::GtkHostWindow*>(
        static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
  }

  int32_t PopUp(const char* keys) {
    Xdotool(std::string("sleep 0.8 key ") + keys);
    CPopupMenu popup(900, director, false);
    const double frame[4] = {20, 20, 140, 22};
    quietTicks = ordinaryTicks = 0;
    return popup.PopUp(view, frame, -1, false, nullptr);
  }

  // One step per tick; a step that waits returns without advancing.
  void Tick() {
    switch (step) {
      case 0:  // the window is up with its menu bar
        if (!Host()->IsMapped() || Now() < waitUntil) return;
        {
          std::vector<std::string> titles = host::gtk::MenuBarTitles(Host()->Handle());
          std::string joined;
          for (auto& t : titles) joined += t + "|";
          Check(joined == "Spirelle|File|Edit|Element|View|Window|Help|", "menu bar titles " + joined);
        }
        Xdotool("key F10");
        waitUntil = Now() + 1.5;
        ++step;
        return;
      case 1:  // F10 opened the first menu: its update reached the chain
        if (director->updatesWhileOpen == 0 && Now() < waitUntil) return;
        Check(director->updatesWhileOpen > 0, "opening a menu runs the chain's enabling");
        Xdotool("key Escape");
        waitUntil = Now() + 0.5;
        ++step;
        return;
      case 2: {  // pop-ups
        if (Now() < waitUntil) return;
        const int32_t command = PopUp("Down Down Down Return");
        Check(command == 9003, "the third item's command, got " + std::to_string(command));
        Check(quietTicks == 0, "a skip-while-busy timer stays quiet: " + std::to_string(quietTicks));
        Check(ordinaryTicks > 0, "an ordinary timer fires: " + std::to_string(ordinaryTicks));
        const int32_t dismissed = PopUp("Escape");
        Check(dismissed == 0, "Escape answers 0, got " + std::to_string(dismissed));
        quiet->Stop();
        ordinary->Stop();
        Xdotool("key ctrl+n");
        waitUntil = Now() + 5;
        ++step;
        return;
      }
      case 3:  // the throwing command shows the error alert
        if (!alertSeen && Now() < waitUntil) return;
        Check(director->thrown == 1, "Ctrl+N reached the command target");
        Check(alertSeen, "the error alert was shown");
        Xdotool("sleep 0.3 key ctrl+q");
        ++step;
        return;
      default:
        return;
    }
  }
};

Script gScript;


int RunProgram() {
  ProgramHooks hooks;
  hooks.beforeRun = [] {
    gScript.director = new MenuDirector;
    gScript.window = new CWindow(IntRect{100, 100, 400, 500}, kWindowKindDocument, true, 0, false,
                                 gScript.director, 31);
    gScript.window->Select();
    gScript.director->BecomeTarget();
    gScript.view = gScript.window->GetNSView();
    gScript.waitUntil = host::MonotonicSeconds() + 0.5;

    gScript.quiet = new XEventTimer(true);
    gScript.quiet->SetCallback(&gScript.quietTicks, &CountTick, 0);
    gScript.quiet->Install(0, 0.05, 0.05);
    gScript.ordinary = new XEventTimer(false);
    gScript.ordinary->SetCallback(&gScript.ordinaryTicks, &CountTick, 0);
    gScript.ordinary->Install(0, 0.05, 0.05);
    auto* steps = new XEventTimer(false);
    steps->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) { gScript.Tick(); }, 0);
    steps->Install(0, 0.1, 0.1);
    // The alert runs its own loop; this timer answers it from inside.
    auto* answer = new XEventTimer(false);
    answer->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      if (host::gtk::GtkPlatform::AnswerFrontAlert(1)) gScript.alertSeen = true;
    }, 0);
    answer->Install(0, 0.1, 0.1);
    // A deadline for the whole script.
    auto* deadline = new XEventTimer(false);
    deadline->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      Check(false, "the script ran out of time at step " + std::to_string(gScript.step));
      host::StopMainLoop();
    }, 0);
    deadline->Install(0, 60, -1);
    for (XEventTimer* t : {gScript.quiet, gScript.ordinary, steps, answer, deadline})
      gApplication->GetEventTimers()->Append(t);
  };
  // The script's own document window is the command target.
  hooks.newDocumentAtStart = false;
  char name[] = "spirelle";
  char* argv[] = {name, nullptr};
  const int status = ProgramMain(1, argv, &hooks);
  Check(status == 0, "program status");
  Check(gScript.step == 4, "all steps ran");
  // Ctrl+Q went through the quit protocol: the loop ended with the
  // application no longer running.
  Check(gApplication != nullptr && !gApplication->IsRunning(), "Ctrl+Q ran the quit protocol");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

TEST(MenuGui, TheProgramsMenusOnTheDesktop) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) GTEST_SKIP() << "no display";
  // The program's own resources with a pop-up description of the test's.
  testsupport::TempDir dir;
  std::filesystem::copy(host::ResourcesDir(), dir.Path() / "resources", std::filesystem::copy_options::recursive);
  std::ofstream(dir.Path() / "resources" / "strings" / "PopUpMenus.strings", std::ios::app)
      << "\n{900-items} = 4\n{900-1} = One#9001\n{900-2} = Two#9002\n{900-3} = Three#9003\n{900-4} = Four#9004\n";
  setenv("SPIRELLE_RESOURCES", (dir.Path() / "resources").c_str(), 1);
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RunProgram()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
