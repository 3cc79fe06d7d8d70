// The real program's windows closing on a display with a window manager
// (with_wm.sh under xvfb-run), driven by xdotool, in a child process: when
// its last document window closes the program ends by the quit protocol, as
// the desktop's document programs do (its menu bar lives in the document
// windows, so nothing could reach it otherwise); an unsaved document asks
// first, and Cancel keeps both the window and the program; Close All gets
// past a modeless dialog standing between two documents; a document's
// dialog closes with the document. Each step waits for its condition with a
// deadline; the screen captures stay in the working folder as PNGs, their
// probe pixels placed from the windows' geometry that xdotool reports.
// Skipped without a display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramMain.h"
#include "document/Doc.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "framework/DialogDirector.h"
#include "framework/Director.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/PngImage.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"

namespace {

std::vector<std::string> gLog;
bool gFailed = false;
bool Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
  return ok;
}

bool Until(const std::function<bool()>& condition, double seconds = 30) {
  return testsupport::PumpUntil(*host::GetPlatform(), condition, seconds);
}

host::gtk::GtkHostWindow* Host(CWindow* window) {
  return static_cast<host::gtk::GtkHostWindow*>(
      static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
}

std::string Xid(CWindow* window) { return std::to_string(Host(window)->GetXWindowId()); }

std::vector<XDoc*> Documents() {
  std::vector<XDoc*> found;
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) found.push_back(doc);
  return found;
}

bool Mapped(CWindow* window) { return window != nullptr && Host(window)->IsMapped(); }

// The output of a command run beside the program's loop (the loop keeps
// handling events meanwhile).
std::string Output(const std::string& command) {
  const std::string file = "last_window_command.txt";
  bool done = testsupport::RunCommandWhilePumping(*host::GetPlatform(),
                                                  {"sh", "-c", command + " > " + file + " 2>/dev/null"},
                                                  [] { return true; });
  std::string out;
  if (FILE* f = done ? std::fopen(file.c_str(), "r") : nullptr) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, f) != nullptr) out += buffer;
    std::fclose(f);
  }
  return out;
}

// Keys typed into the window once the window manager has made it the
// active one; made again (at most three times) until the condition holds,
// since a key may reach the display before the focus has moved.
bool KeysInto(CWindow* window, const std::string& keys, const std::function<bool()>& condition) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (testsupport::RunCommandWhilePumping(
            *host::GetPlatform(),
            {"xdotool", "windowactivate", "--sync", Xid(window), "key", "--clearmodifiers", keys}, condition, 10))
      return true;
    if (condition()) return true;
  }
  return false;
}

// Keys typed into whatever window is active (a sheet on a window).
bool KeysIntoActive(const std::string& keys, const std::function<bool()>& condition) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (testsupport::RunCommandWhilePumping(*host::GetPlatform(), {"xdotool", "key", "--clearmodifiers", keys},
                                            condition, 10))
      return true;
    if (condition()) return true;
  }
  return false;
}

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The place of a window's inside on the screen, as xwininfo reads it from
// the display (xdotool's own geometry counts the frame's title bar twice).
Rect GeometryOf(const std::string& xid) {
  Rect r;
  const std::string out = Output("xwininfo -id " + xid);
  auto value = [&](const char* key) {
    const size_t at = out.find(key);
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + std::string(key).size());
  };
  r.x = value("Absolute upper-left X:"), r.y = value("Absolute upper-left Y:");
  r.width = value("Width:"), r.height = value("Height:");
  return r;
}

Rect Geometry(CWindow* window) { return GeometryOf(Xid(window)); }

// The active window (a question on a document) as the window manager has it.
Rect ActiveGeometry() {
  std::string id = Output("xdotool getactivewindow");
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return GeometryOf(id);
}

// The whole screen, kept as name.png.
std::unique_ptr<host::RasterImage> Screen(const std::string& name) {
  const std::string path = name + ".png";
  if (Output("import -window root png:" + path + " && echo captured").find("captured") == std::string::npos)
    return nullptr;
  return host::ReadPngFile(path);
}

// Probe points on a 5 x 5 grid inside the rectangle (a margin of a tenth).
std::vector<std::pair<int, int>> Probes(const Rect& r) {
  std::vector<std::pair<int, int>> points;
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 5; ++i) points.emplace_back(r.x + r.width * i / 6, r.y + r.height * j / 6);
  return points;
}

// How many of the probes differ between the two captures.
int Differing(const host::RasterImage& a, const host::RasterImage& b, const std::vector<std::pair<int, int>>& at) {
  int n = 0;
  for (auto [x, y] : at) {
    if (x < 0 || y < 0 || x >= a.width || y >= a.height || x >= b.width || y >= b.height) continue;
    const testsupport::Rgb p = testsupport::PixelAt(a, x, y), q = testsupport::PixelAt(b, x, y);
    if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++n;
  }
  return n;
}

// The first document's window up and drawn (its menu bar and panes).
XDoc* FirstDocumentShown() {
  XDoc* doc = nullptr;
  Until([&] {
    const std::vector<XDoc*> docs = Documents();
    doc = docs.empty() ? nullptr : docs.front();
    return doc != nullptr && Mapped(doc->GetWindow()) && !doc->IsCanvasJobBusy();
  }, 60);
  Check(doc != nullptr && Mapped(doc->GetWindow()), "the program's document window is up");
  return doc;
}

// The program ends by itself: the quit protocol ran to its end.
bool ProgramEnds(const std::string& what) {
  return Check(Until([] { return !gApplication->IsRunning(); }), what);
}

// A modeless dialog with a small window of its own, counting its deletion.
class TestDialog : public CDialogDirector {
 public:
  TestDialog(CBureaucrat* supervisor, bool* deleted) : CDialogDirector(supervisor), itsDeleted(deleted) {
    new CWindow(IntRect{0, 0, 120, 240}, kWindowKindDialogLike, false, 0, false, this, kWindowFlagCloseBox);
  }
  ~TestDialog() override { *itsDeleted = true; }

 private:
  bool* itsDeleted;
};

// ---- The scripts.

void CleanWindowScript() {
  XDoc* doc = FirstDocumentShown();
  if (doc == nullptr) return;
  CWindow* window = doc->GetWindow();
  const Rect frame = Geometry(window);
  auto before = Screen("last_window_open");
  if (!Check(before != nullptr, "captured the window")) return;
  // The window manager's close (Alt+F4 sends the close request).
  KeysInto(window, "alt+F4", [] { return Documents().empty(); });
  Check(Documents().empty(), "Alt+F4 closed the clean document without a question");
  auto after = Screen("last_window_closed");
  if (after != nullptr)
    Check(Differing(*before, *after, Probes(frame)) >= 20, "the window's place on the screen changed: it is gone");
  ProgramEnds("the program ended with its last window");
}

void UnsavedWindowScript() {
  XDoc* doc = FirstDocumentShown();
  if (doc == nullptr) return;
  CWindow* window = doc->GetWindow();
  // An edit would mark it so; the test marks it directly.
  doc->SetDirty(true, true);
  const Rect frame = Geometry(window);
  auto open = Screen("unsaved_open");
  if (!Check(open != nullptr, "captured the window")) return;
  if (!Check(KeysInto(window, "alt+F4", [&] { return doc->HasSheet(); }), "Alt+F4 put up the save question")) return;
  const Rect sheet = ActiveGeometry();
  Check(sheet.width > 0 && sheet.width < frame.width, "the question is a window of its own over the document");
  auto asked = Screen("unsaved_question");
  if (asked != nullptr) {
    // The window manager's title bar of the question lies just above the
    // place xdotool reports, over the document's grey panes.
    std::vector<std::pair<int, int>> titleBar;
    for (int i = 1; i <= 5; ++i) titleBar.emplace_back(sheet.x + sheet.width * i / 6, sheet.y - 6);
    Check(Differing(*open, *asked, titleBar) >= 4, "the question's frame shows where xdotool places it");
    Check(gApplication->IsRunning(), "the program runs while it asks");
  }
  // Escape is the question's Cancel: the window and the program stay.
  if (!Check(KeysIntoActive("Escape", [&] { return !doc->HasSheet(); }), "Escape took the question down")) return;
  Check(Until([&] { return Mapped(window); }) && Documents().size() == 1, "Cancel kept the document window");
  Check(gApplication->IsRunning(), "Cancel kept the program running");
  auto kept = Screen("unsaved_kept");
  if (kept != nullptr) Check(Differing(*open, *kept, Probes(frame)) <= 2, "the window shows again as before");
  // Asked again, a click on "Don't Save" (the leftmost of the three
  // buttons along the question's bottom edge) closes the window, and the
  // program ends.
  if (!Check(KeysInto(window, "alt+F4", [&] { return doc->HasSheet(); }), "asked again")) return;
  const Rect again = ActiveGeometry();
  const std::string x = std::to_string(again.x + again.width / 6), y = std::to_string(again.y + again.height - 16);
  for (int attempt = 0; attempt < 3 && !Documents().empty(); ++attempt)
    testsupport::RunCommandWhilePumping(*host::GetPlatform(),
                                        {"xdotool", "mousemove", "--sync", x, y, "sleep", "0.2", "click", "1"},
                                        [] { return Documents().empty(); }, 10);
  Check(Documents().empty(), "Don't Save closed the document");
  ProgramEnds("the program ended after the question");
}

bool gDialogGone = false;

void CloseAllScript() {
  XDoc* first = FirstDocumentShown();
  if (first == nullptr) return;
  gApplication->DoNew(0);
  XDoc* second = nullptr;
  if (!Check(Until([&] {
               const std::vector<XDoc*> docs = Documents();
               second = docs.size() == 2 ? (docs[0] == first ? docs[1] : docs[0]) : nullptr;
               return second != nullptr && Mapped(second->GetWindow());
             }),
             "a second document window is up"))
    return;
  // A modeless dialog of the application, then the first document in
  // front: the windows stand first document, dialog, second document.
  auto* dialog = new TestDialog(gApplication, &gDialogGone);
  dialog->ShowModeless();
  if (!Check(Until([&] { return Mapped(dialog->GetWindow()); }), "the dialog is up")) return;
  first->GetWindow()->Select();
  Check(Until([&] { return Mapped(first->GetWindow()) && first->GetWindow()->IsKeyWindow(); }),
        "the first document in front");
  const Rect frame = Geometry(first->GetWindow());
  auto open = Screen("close_all_open");
  // Close All (Ctrl+Alt+W): every window closes and the program ends.
  KeysInto(first->GetWindow(), "ctrl+alt+w", [] { return Documents().empty(); });
  Check(gDialogGone, "Close All closed the dialog");
  Check(Documents().empty(), "Close All closed both documents past the dialog");
  auto closed = Screen("close_all_closed");
  if (open != nullptr && closed != nullptr)
    Check(Differing(*open, *closed, Probes(frame)) >= 20, "the first document's window is gone from the screen");
  ProgramEnds("the program ended after Close All");
}

void DocumentDialogScript() {
  XDoc* first = FirstDocumentShown();
  if (first == nullptr) return;
  gApplication->DoNew(0);
  XDoc* second = nullptr;
  Until([&] {
    const std::vector<XDoc*> docs = Documents();
    second = docs.size() == 2 ? (docs[0] == first ? docs[1] : docs[0]) : nullptr;
    return second != nullptr && Mapped(second->GetWindow());
  });
  if (!Check(second != nullptr, "a second document window is up")) return;
  // A dialog the first document supervises.
  auto* dialog = new TestDialog(first, &gDialogGone);
  dialog->ShowModeless();
  CWindow* dialogWindow = dialog->GetWindow();
  const std::string dialogXid = Xid(dialogWindow);
  if (!Check(Until([&] { return Mapped(dialogWindow); }), "the document's dialog is up")) return;
  KeysInto(first->GetWindow(), "alt+F4", [&] { return Documents().size() == 1; });
  Check(Documents().size() == 1 && Documents().front() == second, "Alt+F4 closed the first document");
  Check(gDialogGone, "its dialog closed with it");
  if (!gDialogGone) {
    // A key in the dialog goes up its chain of command.
    testsupport::RunCommandWhilePumping(*host::GetPlatform(),
                                        {"xdotool", "windowactivate", "--sync", dialogXid, "key", "x"},
                                        [] { return true; });
    Until([] { return false; }, 2);
    return;
  }
  Check(gApplication->IsRunning(), "the program runs on with the second document");
  KeysInto(second->GetWindow(), "alt+F4", [] { return Documents().empty(); });
  ProgramEnds("the program ended with the second document's window");
}

int RunProgram(void (*script)()) {
  static void (*gScript)() = nullptr;
  gScript = script;
  ProgramHooks hooks;
  hooks.beforeRun = [] {
    auto* once = new XEventTimer(false);
    once->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      gScript();
      // A program that did not end by itself is ended here.
      if (gApplication->IsRunning()) host::StopMainLoop();
    }, 0);
    once->Install(0, 0.1, -1);
    gApplication->GetEventTimers()->Append(once);
  };
  char name[] = "spirelle";
  char* argv[] = {name, nullptr};
  const int status = ProgramMain(1, argv, &hooks);
  Check(status == 0, "program status");
  Check(gApplication == nullptr || !gApplication->IsRunning(), "the loop ended through the quit protocol");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

bool HaveDisplay() {
  if (!testsupport::DisplayForTests()) return false;
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return true;
}

TEST(LastWindow, TheProgramEndsWhenItsLastDocumentWindowCloses) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  EXPECT_EXIT(std::exit(RunProgram(CleanWindowScript)), ::testing::ExitedWithCode(0), "");
}

TEST(LastWindow, AnUnsavedDocumentAsksFirstAndCancelKeepsTheProgram) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  EXPECT_EXIT(std::exit(RunProgram(UnsavedWindowScript)), ::testing::ExitedWithCode(0), "");
}

TEST(LastWindow, CloseAllGetsPastAModelessDialog) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  EXPECT_EXIT(std::exit(RunProgram(CloseAllScript)), ::testing::ExitedWithCode(0), "");
}

TEST(LastWindow, ADocumentsDialogClosesWithTheDocument) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  EXPECT_EXIT(std::exit(RunProgram(DocumentDialogScript)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
