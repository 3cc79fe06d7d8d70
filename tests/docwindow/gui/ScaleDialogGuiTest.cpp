// The scale dialog in the real program (on a display with a window manager,
// typed into with xdotool): command 5109 on the new document opens the
// dialog over the canvas's zoom, 250 typed and Return close it, and the
// canvas is then at 250 %. The dialog's capture (with the typed entry) stays
// in the working folder; every wait is for a condition with a deadline.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramMain.h"
#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/DocCommands.h"
#include "docwindow/ScaleDialog.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "framework/Director.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/PngImage.h"
#include "host/Timer.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "widgets/DialogTextWButton.h"

namespace {

// Runs the real program in a death test's child process and drives it from inside its own main
// loop. A timer set before the loop starts runs Script, which pumps the platform while it waits,
// so the other timers keep firing beneath it. One of those issues the zoom command, and a polling
// timer lets Typist act once the dialog is ready. Results gather in the log and flags here, which
// RunProgram turns into the exit status the parent test expects.
std::vector<std::string> gLog;
bool gFailed = false;
bool gScriptEnded = false;
// Records a failure without stopping; the result is returned so a caller can leave early when
// later steps depend on it.
bool Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
  return ok;
}

bool Until(const std::function<bool()>& condition, double seconds = 30) {
  return testsupport::PumpUntil(*host::GetPlatform(), condition, seconds);
}

// Both casts are unchecked, so the window must already have a bridge backed by a GTK host window.
host::gtk::GtkHostWindow* Host(CWindow* window) {
  return static_cast<host::gtk::GtkHostWindow*>(
      static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
}

template <class T>
T* FindDirector() {
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  // The director list counts from 1, and the first director of the asked type wins.
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* d = dynamic_cast<T*>(directors->GetItem(i))) return d;
  return nullptr;
}

// The dialog's part: once it has the keyboard, the old entry is cleared,
// 250 typed, the window captured and Return pressed.
struct Typist {
  // Typing and capturing pump the platform, so the timer can tick again while Step is still on the
  // stack. busy turns such ticks away, and done keeps the entry from being typed twice.
  bool busy = false, done = false;
  std::string capture;
  int darkInField = 0;

  static void Tick(void* data) { static_cast<Typist*>(data)->Step(); }
  void Step() {
    if (busy || done) return;
    XScaleDDirector* dialog = FindDirector<XScaleDDirector>();
    if (dialog == nullptr || dialog->GetWindow() == nullptr) return;
    CWindow* window = dialog->GetWindow();
    // xdotool is given no window here, so its keys go to whatever has the keyboard; typing before
    // the dialog is mapped, key and in its modal loop could send them elsewhere.
    if (!Host(window)->IsMapped() || !window->IsKeyWindow() || !dialog->IsModalLoopRunning()) return;
    busy = true;
    // End puts the insertion point behind the old entry, so twelve BackSpaces clear up to twelve
    // characters. The type command comes last because it takes the arguments after it as text.
    std::vector<std::string> clear = {"xdotool", "key", "--delay", "40", "End"};
    for (int i = 0; i < 12; ++i) clear.push_back("BackSpace");
    clear.push_back("type");
    clear.push_back("250");
    xCFStringHandler text;
    // The text must equal 250 exactly: digits left over from the old entry, as in 100250, would
    // not pass.
    Check(testsupport::RunCommandWhilePumping(*host::GetPlatform(), clear,
                                              [&] {
                                                dialog->GetField()->GetText(&text);
                                                return text.GetCFString().ToUTF8() == "250";
                                              }),
          "250 typed into the scale field");
    for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
    CheckCapture(dialog);
    // No condition on the dialog here, since Return may take it away; Script waits for that
    // instead.
    Check(testsupport::RunCommandWhilePumping(*host::GetPlatform(), {"xdotool", "key", "Return"},
                                              [] { return true; }),
          "Return pressed");
    busy = false;
    done = true;
  }
  // The field's interior holds the typed digits: dark pixels where the
  // field's white would be (more than the insertion bar alone makes).
  // Captured again until the field has been drawn, for at most 10 seconds.
  void CheckCapture(XScaleDDirector* dialog) {
    CWindow* window = dialog->GetWindow();
    // Pane points leave out the menu bar while the capture includes it, so its height is added to
    // each row.
    const int bar = static_cast<int>(Host(window)->GetMenuBarHeight());
    capture = "scale_dialog_250.png";
    XSNText* field = dialog->GetField();
    const IntPoint topLeft = field->PaneToWindowPoint(IntPoint{0, 0});
    const int w = field->GetWidth(), h = field->GetHeight();
    Until(
        [&] {
          for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
          // Counted afresh for each capture, so failed or early attempts do not add up to a pass.
          darkInField = 0;
          if (!testsupport::Capture(Host(window)->GetXWindowId(), capture)) return false;
          std::unique_ptr<host::RasterImage> shot = host::ReadPngFile(capture);
          if (shot == nullptr) return false;
          // The inset keeps the field's border out of the count. With a top of 20, a bar of 25 and
          // a height of 22, rows 47 to 64 are looked at.
          for (int y = topLeft.v + bar + 2; y < topLeft.v + bar + h - 2; ++y)
            for (int x = topLeft.h + 3; x < topLeft.h + w - 3; ++x) {
              if (x < 0 || y < 0 || x >= shot->width || y >= shot->height) continue;
              const uint8_t* p = &shot->rgba[(size_t(y) * shot->width + x) * 4];
              // A channel sum below 384 means an average below 128, darker than mid grey.
              if (p[0] + p[1] + p[2] < 3 * 128) ++darkInField;
            }
          return darkInField > kDigitsDarkPixels;
        },
        10);
    Check(darkInField > kDigitsDarkPixels,
          "the field shows the typed digits (" + std::to_string(darkInField) + " dark pixels)");
  }
  // An insertion bar of the field's text height is about 12 dark pixels;
  // three digits of the small system font several times that.
  static constexpr int kDigitsDarkPixels = 40;
};

void Script() {
  XDoc* doc = nullptr;
  if (!Check(Until(
                 [&] {
                   doc = FindDirector<XDoc>();
                   return doc != nullptr && doc->GetWindow() != nullptr &&
                          Host(doc->GetWindow())->IsMapped() && doc->itsPanes.canvas != nullptr &&
                          !doc->IsCanvasJobBusy() && !doc->IsRecalcJobBusy();
                 },
                 60),
             "the new document's window opened"))
    return;
  XGPane* canvas = doc->itsPanes.canvas;
  doc->GetWindow()->Select();
  // Were the zoom 250 already, the final check would pass without the dialog having done anything.
  Check(canvas->GetZoom() != 250, "the canvas starts at another zoom");

  Typist typist;
  // Installed before the command is issued, because the typist must tick while the dialog's modal
  // loop runs. The timer holds the address of a local, so it has to be removed before Script
  // returns.
  host::PlatformTimer* poll = host::InstallTimer(0.1, 0.1, &Typist::Tick, &typist);
  bool opened = false;
  auto* once = new XEventTimer(false);
  struct Opener {
    XDoc* doc;
    bool* opened;
  } opener{doc, &opened};
  once->SetCallback(
      &opener,
      [](void* data, int32_t, XEventTimer*) {
        auto* o = static_cast<Opener*>(data);
        *o->opened = true;
        o->doc->DoCommand(kDocCmdZoomTyped);
      },
      0);
  once->Install(0, 0.1, -1);
  gApplication->GetEventTimers()->Append(once);

  // No dialog is found before it opens either, so its absence counts only together with the other
  // two flags.
  Check(Until([&] { return opened && typist.done && FindDirector<XScaleDDirector>() == nullptr; }, 60),
        "the dialog opened, took the entry and went");
  host::RemoveTimer(poll);
  Check(Until([&] { return canvas->GetZoom() == 250; }),
        "the canvas is at 250 % (" + std::to_string(canvas->GetZoom()) + ")");
  gScriptEnded = true;
}

int RunProgram() {
  ProgramHooks hooks;
  // The script waits for a timer because it needs the running loop. The loop is stopped after
  // Script even when that returned early, which lets ProgramMain return.
  hooks.beforeRun = [] {
    auto* once = new XEventTimer(false);
    once->SetCallback(
        nullptr,
        [](void*, int32_t, XEventTimer*) {
          Script();
          host::StopMainLoop();
        },
        0);
    once->Install(0, 0.1, -1);
    gApplication->GetEventTimers()->Append(once);
  };
  std::string name = "spirelle";
  char* argv[] = {name.data(), nullptr};
  const int status = ProgramMain(1, argv, &hooks);
  Check(status == 0, "program status");
  // Catches an early return from Script, which leaves the flag unset.
  Check(gScriptEnded, "the script ran to its end");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) return false;
  // The final 0 keeps a value already set in the environment. The threadsafe style runs the child
  // as a fresh start of the test binary, so this must come before EXPECT_EXIT.
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return true;
}

TEST(ScaleDialogWindow, CommandZoomTypedOpensTheDialogAndTheTypedScaleZoomsTheCanvas) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  EXPECT_EXIT(std::exit(RunProgram()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
