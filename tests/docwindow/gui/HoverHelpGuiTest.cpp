// The floating helper in the real program (started as it starts, in a child
// process on a display with a window manager, driven by xdotool): the
// pointer resting on a layer row's visibility box opens the helper's window
// 16 pixels below the pointer with the part's help text, drawn in the
// helper's colours, and the document window keeps the focus; a move onto
// the lock box changes the tip's text; moving on to the row's name, which
// has no help, hides it. When another program takes the focus the helper's window goes; when
// the program is active again the window is built anew and the lock box's
// help shows in it. Every wait is for a condition with a generous deadline.
// Captures stay in the working folder. Skipped without a display.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ProgramMain.h"
#include "docwindow/LayersList.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/PngImage.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "widgets/FloatingHelper.h"


namespace {

std::vector<std::string> gLog;
bool gFailed = false;
bool gScriptEnded = false;
bool Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
  return ok;
}

// Pumps the program's loop until the condition holds; false after the
// deadline.
bool Until(const std::function<bool()>& condition, double seconds = 20) {
  return testsupport::PumpUntil(*host::GetPlatform(), condition, seconds);
}

pid_t Spawn(const std::vector<std::string>& args) { return testsupport::SpawnCommand(args); }

// Runs the command while the program handles its events, until the command
// has ended and the condition holds.
bool RunWhilePumping(const std::vector<std::string>& args, const std::function<bool()>& condition,
                     double seconds = 20) {
  return testsupport::RunCommandWhilePumping(*host::GetPlatform(), args, condition, seconds);
}

// The lines a command writes.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

host::gtk::GtkHostWindow* Host(CWindow* window) {
  return static_cast<host::gtk::GtkHostWindow*>(
      static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
}

// The helper's X window, 0 without one.
uint64_t HelperXid() {
  CWindow* window = gFloatingHelper != nullptr ? gFloatingHelper->GetWindow() : nullptr;
  return window != nullptr ? Host(window)->GetXWindowId() : 0;
}

// Whether the display shows the X window among this process's windows.
bool ShownOnDisplay(uint64_t xid) {
  if (xid == 0) return false;
  const std::string ids = Output("xdotool search --onlyvisible --pid " + std::to_string(getpid()) + " 2>/dev/null");
  return ("\n" + ids).find("\n" + std::to_string(xid) + "\n") != std::string::npos;
}

// The X window's top-left corner on the screen, as the X server has it.
bool ScreenCorner(uint64_t xid, int* x, int* y) {
  const std::string info = Output("xwininfo -id " + std::to_string(xid) + " 2>/dev/null");
  const size_t ax = info.find("Absolute upper-left X:"), ay = info.find("Absolute upper-left Y:");
  if (ax == std::string::npos || ay == std::string::npos) return false;
  *x = std::atoi(info.c_str() + ax + 22);
  *y = std::atoi(info.c_str() + ay + 22);
  return true;
}

std::string Utf8(const xCFStringHandler* s) {
  char buffer[512] = {};
  if (s != nullptr) s->GetCString(buffer, sizeof buffer, host::TextEncoding::kUTF8);
  return buffer;
}

XDoc* TheDocument() {
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) return doc;
  return nullptr;
}

IntPoint Centre(const IntRect& r) { return IntPoint{int32_t((r.top + r.bottom) / 2), int32_t((r.left + r.right) / 2)}; }

std::vector<std::string> MoveTo(const IntPoint& global) {
  return {"xdotool", "mousemove", std::to_string(global.h), std::to_string(global.v)};
}

// The helper shows the text in a window of its own on the display.
bool TipShows(const std::string& text) {
  return gFloatingHelper != nullptr && gFloatingHelper->IsShown() && Utf8(gFloatingHelper->GetShownText()) == text &&
         ShownOnDisplay(HelperXid());
}

bool TipGone() { return gFloatingHelper != nullptr && !gFloatingHelper->IsShown() && !ShownOnDisplay(HelperXid()); }

// The texts of list 2404 the layers list hands over for a layer's
// visibility and lock boxes (the program's strings file).
constexpr const char* kVisibleTitle = "Visible";
constexpr const char* kLockedTitle = "Locked";

void Script() {
  // The program's new document in its active window, the helper made by the
  // start-up with its window built and hidden.
  XDoc* doc = nullptr;
  if (!Check(Until([&] {
               doc = TheDocument();
               return doc != nullptr && doc->GetWindow() != nullptr && Host(doc->GetWindow())->IsMapped() &&
                      doc->GetWindow()->IsActive() && doc->itsPanes.layersList != nullptr &&
                      doc->itsLayers->GetCount() >= 1;
             }),
             "the program's document window is up and active"))
    return;
  if (!Check(gFloatingHelper != nullptr && gFloatingHelper->GetWindow() != nullptr,
             "the start-up made the floating helper with its window"))
    return;
  Check(!gFloatingHelper->IsShown() && !ShownOnDisplay(HelperXid()), "the helper's window starts hidden");
  XLayersList* list = doc->itsPanes.layersList;
  XGodFather* layer = doc->itsLayers->GetItem(1);
  IntRect box;
  if (!Check(list->GetRowPartRect(&box, kRowPartLayerVisible, layer), "the layer row has a visibility box")) return;

  // 1. The pointer rests on the visibility box: the tip opens with its text.
  const IntPoint onBox = list->PaneToGlobalPoint(Centre(box));
  bool shown = false;
  for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
    // A pointer already there gives no motion: it leaves first.
    RunWhilePumping(MoveTo(IntPoint{int32_t(onBox.v + 200), int32_t(onBox.h + 400)}), [] { return true; });
    shown = RunWhilePumping(MoveTo(onBox), [] { return TipShows(kVisibleTitle); });
  }
  if (!Check(shown, "the tip shows \"Visible\" over the visibility box")) return;
  const uint64_t xid = HelperXid();
  int x = 0, y = 0;
  // The window sits 16 pixels below the pointer, its left edge at the
  // pointer's (far from the screen's edges).
  Check(Until([&] { return ScreenCorner(xid, &x, &y) && x == onBox.h && y == onBox.v + 16; }, 5),
        "the tip's window is at " + std::to_string(x) + ", " + std::to_string(y) + " for the pointer at " +
            std::to_string(onBox.h) + ", " + std::to_string(onBox.v));
  // Its background in the helper's colour for its look, and text on it.
  const testsupport::Rgb background = gFloatingHelper->GetLookMode() == XFloatingHelper::kLookOwn
                                          ? testsupport::Rgb{236, 236, 236}
                                          : testsupport::Rgb{255, 254, 210};
  std::unique_ptr<host::RasterImage> shot;
  bool drawn = false;
  Until(
      [&] {
        if (!testsupport::Capture(xid, "hover_help_tip.png")) return false;
        shot = host::ReadPngFile("hover_help_tip.png");
        if (shot == nullptr || shot->width < 8 || shot->height < 8) return false;
        int dark = 0;
        for (int j = 0; j < shot->height; ++j)
          for (int i = 0; i < shot->width; ++i) {
            const testsupport::Rgb c = testsupport::PixelAt(*shot, i, j);
            if (std::max({c.r, c.g, c.b}) < 110) ++dark;
          }
        drawn = dark >= 10 && testsupport::Within(testsupport::PixelAt(*shot, shot->width - 3, shot->height / 2),
                                                  background, 3);
        return drawn;
      },
      10);
  Check(drawn, "the tip's window shows dark text on the helper's background");
  // The tip never takes the focus: the document window keeps it (and the
  // list stays active, so it can ask for the next tip).
  const std::string docXid = std::to_string(Host(doc->GetWindow())->GetXWindowId());
  Check(Output("xdotool getwindowfocus 2>/dev/null") == docXid + "\n" && doc->GetWindow()->IsActive(),
        "the document window keeps the focus while the tip shows");
  // A move of more than 20 pixels onto the lock box, the tip shown: the
  // tip changes to the lock box's text.
  IntRect lock;
  if (!Check(list->GetRowPartRect(&lock, kRowPartLayerLock, layer), "the layer row has a lock box")) return;
  const IntPoint onLock = list->PaneToGlobalPoint(Centre(lock));
  Check(RunWhilePumping(MoveTo(onLock), [] { return TipShows(kLockedTitle); }),
        "the tip changes to \"Locked\" over the lock box");

  // 2. On to the layer's name in the same row (no help): the tip hides.
  int32_t nameH = -1;
  for (int32_t h = int32_t(list->GetRowWidth() - 30); h > box.right && nameH < 0; --h) {
    bool inPart = false;
    for (int32_t part = kRowPartLayerExpand; part <= kRowPartContainerExpand && !inPart; ++part) {
      IntRect r;
      inPart = list->GetRowPartRect(&r, part, layer) && h >= r.left - 4 && h < r.right + 4;
    }
    if (!inPart) nameH = h;
  }
  if (!Check(nameH > 0, "the row has room without a part")) return;
  const IntPoint onName = list->PaneToGlobalPoint(IntPoint{int32_t((box.top + box.bottom) / 2), nameH});
  Check(RunWhilePumping(MoveTo(onName), TipGone), "the tip hides over the name, which has no help");

  // 3. Another program takes the focus: the program resigns and the helper
  // takes its window down; active again, the window is built anew.
  const pid_t other = Spawn({"xmessage", "-geometry", "+900+700", "another program"});
  if (!Check(other > 0, "xmessage started")) return;
  const bool tornDown = Until([] { return gFloatingHelper->GetWindow() == nullptr; }, 20);
  kill(other, SIGTERM);
  int status = 0;
  waitpid(other, &status, 0);
  if (!Check(tornDown, "the helper's window went when the program resigned active")) return;
  if (!Check(RunWhilePumping({"xdotool", "windowactivate", docXid},
                             [&] { return gFloatingHelper->GetWindow() != nullptr && doc->GetWindow()->IsActive(); }),
             "active again, the helper has a window once more"))
    return;
  Check(RunWhilePumping(MoveTo(onLock), [] { return TipShows(kLockedTitle); }),
        "the rebuilt window shows \"Locked\" over the lock box");
  Check(HelperXid() != xid, "it is a new window");
  Check(RunWhilePumping(MoveTo(onName), TipGone), "and hides again over the name");
  gScriptEnded = true;
}

int RunProgram() {
  ProgramHooks hooks;
  hooks.beforeRun = [] {
    auto* once = new XEventTimer(false);
    once->SetCallback(nullptr, [](void*, int32_t, XEventTimer* timer) {
      timer->Stop();
      Script();
      host::StopMainLoop();
    }, 0);
    once->Install(0, 0.1, -1);
    gApplication->GetEventTimers()->Append(once);
  };
  std::string name = "spirelle";
  char* argv[] = {name.data(), nullptr};
  const int status = ProgramMain(1, argv, &hooks);
  Check(status == 0, "program status");
  Check(gScriptEnded, "the script ran to its end");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

TEST(HoverHelpGui, TheLayersListsHelpShowsInTheFloatingHelperAndItsWindowFollowsActivation) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) GTEST_SKIP() << "no display";
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RunProgram()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
