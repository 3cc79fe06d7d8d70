// An open pop-up closes when the program stops being the active one: the
// real program's zoom pop-up, opened by an xdotool click on a display with
// a window manager (with_wm.sh under xvfb-run), and another program's
// window then activated the way the desktop hands the focus over; the
// pop-up goes (answering as dismissed, the zoom unchanged) instead of
// staying over the other program. The steps run from a timer, since the
// pop-up runs a loop of its own; every wait is for a condition with a
// deadline; the captures stay in the working folder. Skipped without a
// display.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ProgramMain.h"
#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/PngImage.h"
#include "host/gtk/GtkMenus.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "widgets/ArrowPopupPane.h"

namespace {

std::vector<std::string> gLog;
bool gFailed = false;
bool Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
  return ok;
}

host::gtk::GtkHostWindow* Host(CWindow* window) {
  return static_cast<host::gtk::GtkHostWindow*>(
      static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
}

XDoc* TheDocument() {
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) return doc;
  return nullptr;
}

// The other program, ended once the script is over (or given up).
void EndOther(pid_t* other) {
  if (*other <= 0) return;
  kill(*other, SIGTERM);
  waitpid(*other, nullptr, 0);
  *other = -1;
}

// A command in the background: the program's loops run while it works.
void Background(const std::string& command) {
  // Bounded in time: a command still waiting (for a window that came and
  // went) would hold the test's own output open.
  if (std::system(("timeout 30 " + command + " >/dev/null 2>&1 &").c_str()) != 0)
    Check(false, "started: " + command);
}

std::unique_ptr<host::RasterImage> Screen(const std::string& name) {
  const std::string path = name + ".png";
  if (std::system(("import -window root png:" + path).c_str()) != 0) return nullptr;
  return host::ReadPngFile(path);
}

struct Script {
  XDoc* doc = nullptr;
  int step = 0;
  double deadline = 0;
  double zoomBefore = 0;
  int shownBefore = 0;
  host::gtk::ScreenBox item;  // the picture box of the pop-up's first item
  std::unique_ptr<host::RasterImage> open;
  pid_t other = -1;

  double Now() { return host::MonotonicSeconds(); }
  bool Late() { return Now() > deadline; }

  void Tick() {
    switch (step) {
      case 0: {  // the document window is up: brought within the screen
        doc = TheDocument();
        if (doc == nullptr || doc->GetWindow() == nullptr || !Host(doc->GetWindow())->IsMapped() ||
            doc->IsCanvasJobBusy() || doc->itsPanes.zoomPopup == nullptr)
          return;
        const std::string xid = std::to_string(Host(doc->GetWindow())->GetXWindowId());
        Background("xdotool windowmove --sync " + xid + " 60 60 windowsize --sync " + xid + " 1000 760");
        deadline = Now() + 15;
        ++step;
        return;
      }
      case 1: {  // laid out at its new size: click the zoom pop-up
        IntRect content;
        doc->GetWindow()->GetContentRect(&content);
        if (content.right - content.left != 1000 && !Late()) return;
        for (int i = 0; i < 20; ++i) host::GetPlatform()->DispatchPending();
        XArrowPopupPane* popup = doc->itsPanes.zoomPopup;
        IntRect frame;
        popup->GetFrame(&frame);
        frame = popup->PaneToWindowRect(frame);
        const IntPoint at{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2};
        const int y = at.v + static_cast<int>(Host(doc->GetWindow())->GetMenuBarHeight());
        zoomBefore = doc->itsPanes.canvas != nullptr ? doc->itsPanes.canvas->GetZoom() : 0;
        shownBefore = host::gtk::LastPopUpShown().count;
        gLog.push_back("zoom pop-up at " + std::to_string(at.h) + ", " + std::to_string(y));
        Background("xdotool mousemove --window " + std::to_string(Host(doc->GetWindow())->GetXWindowId()) + " " +
                   std::to_string(at.h) + " " + std::to_string(y) + " sleep 0.3 click 1");
        deadline = Now() + 15;
        ++step;
        return;
      }
      case 2: {  // the pop-up is up (this tick runs inside its loop)
        const bool shown = host::gtk::PopUpMenusShown() == 1 && host::gtk::LastPopUpShown().count > shownBefore;
        const std::vector<std::string> titles = host::gtk::LastPopUpShown().titles;
        if (!shown || titles.empty() || !host::gtk::ShownMenuItemPicture(titles.front(), &item)) {
          if (Late()) {
            Screen("popup_resign_not_open");
            Check(false, "the click opened the zoom pop-up (" + std::to_string(host::gtk::PopUpMenusShown()) +
                             " shown, " + std::to_string(host::gtk::LastPopUpShown().count) + " since " +
                             std::to_string(shownBefore) + ", " + std::to_string(titles.size()) + " titles)");
            host::StopMainLoop();
            step = 9;
          }
          return;
        }
        Check(true, "the click opened the zoom pop-up");
        Check(!gAppInactive, "the program is the active one");
        open = Screen("popup_resign_open");
        // Another program's window, given the focus by the window manager.
        other = testsupport::SpawnCommand({"xmessage", "-name", "otherprogram", "-geometry", "+700+200",
                                           "Another program"});
        Background("xdotool search --sync --classname otherprogram windowactivate --sync");
        deadline = Now() + 15;
        ++step;
        return;
      }
      case 3: {  // the focus left: the pop-up closes
        if (host::gtk::PopUpMenusShown() != 0 && !Late()) return;
        Check(host::gtk::PopUpMenusShown() == 0, "the pop-up closed when the program stopped being active");
        Check(gAppInactive, "the program is no longer the active one");
        if (doc->itsPanes.canvas != nullptr)
          Check(doc->itsPanes.canvas->GetZoom() == zoomBefore, "the pop-up answered as dismissed: the zoom stays");
        deadline = Now() + 10;
        ++step;
        return;
      }
      case 4: {  // the capture shows no menu where its first item was
        auto closed = Screen("popup_resign_closed");
        int differing = 0, probes = 0;
        if (open != nullptr && closed != nullptr) {
          // Along the first item's row, from its picture rightwards.
          for (int dx = 0; dx < 60; dx += 6) {
            const int x = item.x + dx, y = item.y + item.height / 2;
            if (x >= open->width || y >= open->height || x >= closed->width || y >= closed->height) continue;
            ++probes;
            const testsupport::Rgb a = testsupport::PixelAt(*open, x, y), b = testsupport::PixelAt(*closed, x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) ++differing;
          }
        }
        if (differing == 0 && !Late()) return;
        Check(probes > 0 && differing > 0, "the menu's row is gone from the screen (" + std::to_string(differing) +
                                              " of " + std::to_string(probes) + " probes changed)");
        step = 9;
        host::StopMainLoop();
        return;
      }
      default:
        return;
    }
  }
};

Script gScript;

int RunProgram() {
  ProgramHooks hooks;
  hooks.beforeRun = [] {
    auto* steps = new XEventTimer(false);
    steps->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) { gScript.Tick(); }, 0);
    steps->Install(0, 0.1, 0.1);
    auto* deadline = new XEventTimer(false);
    deadline->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      Check(false, "the script ran out of time at step " + std::to_string(gScript.step));
      host::gtk::CancelPopUpMenus();
      host::StopMainLoop();
    }, 0);
    deadline->Install(0, 90, -1);
    for (XEventTimer* t : {steps, deadline}) gApplication->GetEventTimers()->Append(t);
  };
  char name[] = "spirelle";
  char* argv[] = {name, nullptr};
  const int status = ProgramMain(1, argv, &hooks);
  EndOther(&gScript.other);
  Check(status == 0, "program status");
  Check(gScript.step == 9, "all steps ran");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

TEST(PopUpResign, AnOpenPopUpClosesWhenTheProgramIsNoLongerActive) {
  if (!testsupport::DisplayForTests()) GTEST_SKIP() << "no display";
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RunProgram()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
