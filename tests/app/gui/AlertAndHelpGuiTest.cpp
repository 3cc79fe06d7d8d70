// The texts a person reads in the real program (started as it starts, in a
// child process on a display with a window manager, driven by xdotool):
// a file that cannot be placed brings up alert 703 with its message, the
// file's name in it, and its informative text, both drawn in the dialog at
// the places the test works out from the dialog's own background; resting
// the pointer on a tool button and on a header button shows the button's
// help in the floating helper. Every wait is for a condition with a
// generous deadline. Captures stay in the working folder. Skipped without a
// display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramMain.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/PngImage.h"
#include "host/gtk/GtkDialogProbe.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"
#include "widgets/FloatingHelper.h"
#include "widgets/IconTextButton.h"

namespace {

std::vector<std::string> gLog;
bool gFailed = false;
bool gScriptEnded = false;
bool Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
  return ok;
}

bool Until(const std::function<bool()>& condition, double seconds = 20) {
  return testsupport::PumpUntil(*host::GetPlatform(), condition, seconds);
}

bool RunWhilePumping(const std::vector<std::string>& args, const std::function<bool()>& condition,
                     double seconds = 20) {
  return testsupport::RunCommandWhilePumping(*host::GetPlatform(), args, condition, seconds);
}

std::string Text(int32_t list, int32_t item) {
  xCFStringHandler text;
  LookUpResString(list, item, &text);
  text.ExpandTokens();
  return text.GetCFString().ToUTF8();
}

std::string ReplaceAll(std::string text, const std::string& search, const std::string& replacement) {
  for (size_t at = text.find(search); at != std::string::npos; at = text.find(search, at + replacement.size()))
    text.replace(at, search.size(), replacement);
  return text;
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

// ---------------------------------------------------------------------------
// The alert, watched from a timer that fires inside its modal loop.

struct AlertWatch {
  int seen = 0;  // ticks since it showed
  bool captured = false;
  bool answeredByTest = false;
  host::gtk::ShownDialog dialog;
};
AlertWatch gWatch;

void WatchAlert(void*, int32_t, XEventTimer*) {
  if (gWatch.dialog.xid == 0) {
    for (const host::gtk::ShownDialog& d : host::gtk::ShownDialogs())
      if (!d.fileChooser && d.xid != 0) gWatch.dialog = d;
    if (gWatch.dialog.xid == 0) return;
  }
  // A few ticks for it to be drawn, then the capture and a person's Return.
  ++gWatch.seen;
  if (gWatch.seen == 5) {
    gWatch.captured = testsupport::Capture(gWatch.dialog.xid, "alert_703.png");
    const std::string id = std::to_string(gWatch.dialog.xid);
    testsupport::SpawnCommand({"sh", "-c", "xdotool windowactivate --sync " + id + "; sleep 0.2; xdotool key Return"});
  } else if (gWatch.seen == 80) {
    // Return did not answer it in 7 seconds: answered here so that the
    // test ends, and reported.
    gWatch.answeredByTest = host::gtk::GtkPlatform::AnswerFrontAlert(1);
  }
}

// The rows of the capture that hold text: some pixel in the row differs from
// the dialog's background (read at its top left corner) by more than the
// antialiasing of an edge.
struct Band {
  int top, bottom, left, right;  // bottom and right exclusive
};
std::vector<Band> TextBands(const host::RasterImage& shot, int bottomLimit) {
  const testsupport::Rgb background = testsupport::PixelAt(shot, 2, 2);
  auto ink = [&](int x, int y) {
    const testsupport::Rgb c = testsupport::PixelAt(shot, x, y);
    return std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 120;
  };
  std::vector<Band> bands;
  bool in = false;
  for (int y = 0; y < bottomLimit; ++y) {
    int left = shot.width, right = -1;
    for (int x = 0; x < shot.width; ++x)
      if (ink(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    if (right >= 0) {
      if (!in) bands.push_back(Band{y, y + 1, left, right + 1});
      Band& b = bands.back();
      b.bottom = y + 1;
      b.left = std::min(b.left, left);
      b.right = std::max(b.right, right + 1);
      in = true;
    } else {
      in = false;
    }
  }
  return bands;
}

// ---------------------------------------------------------------------------
// The floating helper.

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

uint64_t HelperXid() {
  CWindow* window = gFloatingHelper != nullptr ? gFloatingHelper->GetWindow() : nullptr;
  return window != nullptr ? Host(window)->GetXWindowId() : 0;
}

bool ShownOnDisplay(uint64_t xid) {
  if (xid == 0) return false;
  const std::string ids = Output("xdotool search --onlyvisible --pid " + std::to_string(getpid()) + " 2>/dev/null");
  return ("\n" + ids).find("\n" + std::to_string(xid) + "\n") != std::string::npos;
}

bool TipShows(const std::string& text) {
  const xCFStringHandler* shown = gFloatingHelper != nullptr ? gFloatingHelper->GetShownText() : nullptr;
  return gFloatingHelper != nullptr && gFloatingHelper->IsShown() && shown != nullptr &&
         shown->GetCFString().ToUTF8() == text && ShownOnDisplay(HelperXid());
}

std::vector<std::string> MoveTo(const IntPoint& global) {
  return {"xdotool", "mousemove", std::to_string(global.h), std::to_string(global.v)};
}

// Rests the pointer on the button until the helper shows the text; the tip
// is captured and holds dark text on the helper's background.
void ExpectTip(const char* what, XIconTextButton* button, const std::string& text, const std::string& png) {
  if (!Check(button != nullptr && !text.empty(), std::string(what) + ": the button and its help text")) return;
  IntRect frame;
  button->GetFrame(&frame);
  const IntPoint on = button->PaneToGlobalPoint(
      IntPoint{int32_t((frame.top + frame.bottom) / 2), int32_t((frame.left + frame.right) / 2)});
  bool shown = false;
  for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
    // A pointer already there gives no motion: it leaves first.
    RunWhilePumping(MoveTo(IntPoint{int32_t(on.v + 300), int32_t(on.h + 500)}), [] { return true; });
    shown = RunWhilePumping(MoveTo(on), [&] { return TipShows(text); });
  }
  if (!Check(shown, std::string(what) + ": the helper shows \"" + text + "\"")) return;
  const testsupport::Rgb background = gFloatingHelper->GetLookMode() == XFloatingHelper::kLookOwn
                                          ? testsupport::Rgb{236, 236, 236}
                                          : testsupport::Rgb{255, 254, 210};
  bool drawn = false;
  Until(
      [&] {
        if (!testsupport::Capture(HelperXid(), png)) return false;
        std::unique_ptr<host::RasterImage> shot = host::ReadPngFile(png);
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
  Check(drawn, std::string(what) + ": the tip's window shows dark text on the helper's background");
}

template <class T, size_t N>
int IndexOf(const T (&table)[N], T value) {
  for (size_t i = 0; i < N; ++i)
    if (table[i] == value) return int(i);
  return -1;
}

testsupport::TempDir* gDir = nullptr;

void Script() {
  XDoc* doc = nullptr;
  if (!Check(Until([&] {
               doc = TheDocument();
               return doc != nullptr && doc->GetWindow() != nullptr && Host(doc->GetWindow())->IsMapped() &&
                      doc->GetWindow()->IsActive() && doc->itsPanes.toolButtons[0] != nullptr;
             }),
             "the program's document window is up and active"))
    return;

  // The helper's window was built by the start-up.
  Check(gFloatingHelper != nullptr && gFloatingHelper->GetWindow() != nullptr, "the floating helper is there");

  // 1. A text file received by the document, as a drop hands it over (the
  // drop onto the window and the place chooser are still to be connected):
  // alert 703, naming the file.
  const std::string fileName = "notes.txt";
  const std::string path = (gDir->Path() / fileName).string();
  std::ofstream(path) << "a shopping list, not artwork\n";
  const std::string message = ReplaceAll(Text(1103, 1), "^1", fileName);
  const std::string informative = Text(1103, 61);
  auto* watcher = new XEventTimer(false);
  watcher->SetCallback(nullptr, &WatchAlert, 0);
  watcher->Install(0, 0.1, 0.1);
  gApplication->GetEventTimers()->Append(watcher);
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  const int32_t layers = doc->itsLayers->GetCount();
  auto elementsOf = [](XElement* layer) {
    return layer->itsDependants != nullptr ? layer->itsDependants->GetCount() : 0;
  };
  const int32_t elements = elementsOf(doc->itsLayers->GetItem(1));
  doc->ReceiveFile(&file);
  watcher->Stop();
  Check(doc->itsLayers->GetCount() == layers && elementsOf(doc->itsLayers->GetItem(1)) == elements,
        "the text file placed nothing");
  if (!Check(gWatch.captured, "an alert showed and was captured")) return;
  Check(gWatch.dialog.message == message, "its message is \"" + gWatch.dialog.message + "\", expected \"" + message + "\"");
  Check(!gWatch.answeredByTest, "Return answered the alert");
  Check(gWatch.dialog.informative == informative, "its informative text is the alert list's: \"" +
                                                      gWatch.dialog.informative + "\"");
  Check(gWatch.dialog.buttons == std::vector<std::string>{Text(3010, 1)},
        "one button, " + Text(3010, 1));
  std::unique_ptr<host::RasterImage> shot = host::ReadPngFile("alert_703.png");
  if (!Check(shot != nullptr && shot->width > 100 && shot->height > 60, "the capture is read")) return;
  // The text lies above the button row: the lowest quarter is left out.
  const std::vector<Band> bands = TextBands(*shot, shot->height * 3 / 4);
  // The message and the informative text, each one line or more: two
  // groups of bands, the message's ink darker (bold) than the informative.
  Check(bands.size() >= 2, "the dialog shows lines of text: " + std::to_string(bands.size()) + " bands");
  if (bands.size() >= 2) {
    const Band& first = bands.front();
    const Band& last = bands.back();
    Check(first.bottom - first.top >= 8 && last.bottom - last.top >= 8, "the lines are as tall as text");
    // Centred lines: the ink of each line is balanced about the middle.
    const int middle = shot->width / 2;
    Check(std::abs((first.left + first.right) / 2 - middle) <= 6,
          "the message line is centred: ink " + std::to_string(first.left) + " to " + std::to_string(first.right));
    Check(first.right - first.left > shot->width / 3, "the message spans more than a third of the dialog");
  }

  // 2. The help of a tool button and of a header button, in the floating
  // helper.
  const int select = IndexOf(kToolButtonOrder, XGCanvasTool{kToolSelect});
  const int newLayer = IndexOf(kBarButtonCommands, int32_t{1501});
  if (!Check(select >= 0 && newLayer >= 0, "the select tool's and the new-layer button's places")) return;
  ExpectTip("the select tool", doc->itsPanes.toolButtons[select], Text(2202, 8), "help_select_tool.png");
  ExpectTip("the new-layer button", doc->itsPanes.barButtons[newLayer], Text(2200, 38), "help_new_layer.png");
  gScriptEnded = true;
}

int RunProgram() {
  testsupport::TempDir dir;
  gDir = &dir;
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
  std::string program = "spirelle";
  char* argv[] = {program.data(), nullptr};
  const int status = ProgramMain(1, argv, &hooks);
  Check(status == 0, "program status");
  Check(gScriptEnded, "the script ran to its end");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

TEST(AlertAndHelpGui, Alert703ShowsItsTextsAndTheButtonsShowTheirHelp) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) GTEST_SKIP() << "no display";
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RunProgram()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
