// The Window menu's item pictures in the real program, on a display with a
// window manager (with_wm.sh under xvfb-run), driven by xdotool: three
// documents opened from the command line, the front one with unsaved
// changes, one iconified, one plain; F10 and the arrow keys open the Window
// menu; the capture shows the front one's item with the dot of unsaved
// changes, the iconified one's with the diamond and the plain one's with no
// mark, at the place GTK gives each item's picture (the pictures are drawn
// on the 16-unit grid: a disc of radius 2.6 about the centre, a diamond
// reaching 4.5 from it). Every wait is for a condition with a deadline; the
// capture stays in the working folder. Skipped without a display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/ProgramMain.h"
#include "docfile/DocumentText.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "foundation/FileSystemObject.h"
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
#include "tests/support/TempDir.h"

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

std::vector<XDoc*> Documents() {
  std::vector<XDoc*> found;
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) found.push_back(doc);
  return found;
}

XDoc* DocumentTitled(const std::string& title) {
  for (XDoc* doc : Documents()) {
    xCFStringHandler t;
    if (doc->GetWindow() == nullptr) continue;
    doc->GetWindow()->GetTitle(&t);
    if (t.GetCFString().ToUTF8() == title) return doc;
  }
  return nullptr;
}

void Background(const std::string& command) {
  // Bounded in time: a command still waiting (for a window that came and
  // went) would hold the test's own output open.
  if (std::system(("timeout 30 " + command + " >/dev/null 2>&1 &").c_str()) != 0)
    Check(false, "started: " + command);
}

std::string Xid(XDoc* doc) { return std::to_string(Host(doc->GetWindow())->GetXWindowId()); }

const char* const kNames[] = {"edited.spl", "iconified.spl", "plain.spl"};

// Dark: the pictures' ink (light mode, about 45 grey); the menu's ground is
// near white.
bool Dark(const host::RasterImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
  const testsupport::Rgb c = testsupport::PixelAt(image, x, y);
  return c.r + c.g + c.b < 3 * 120;
}
int DarkPixels(const host::RasterImage& image, const host::gtk::ScreenBox& box) {
  int n = 0;
  for (int y = box.y; y < box.y + box.height; ++y)
    for (int x = box.x; x < box.x + box.width; ++x) n += Dark(image, x, y) ? 1 : 0;
  return n;
}

struct Script {
  int step = 0;
  double deadline = 0;
  XDoc* edited = nullptr;
  XDoc* iconified = nullptr;
  XDoc* plain = nullptr;
  double Now() { return host::MonotonicSeconds(); }

  void Fail(const std::string& what) {
    Check(false, what);
    host::gtk::CancelPopUpMenus();
    step = 9;
    host::StopMainLoop();
  }

  void Tick() {
    switch (step) {
      case 0: {  // the three windows are up
        edited = DocumentTitled(kNames[0]), iconified = DocumentTitled(kNames[1]), plain = DocumentTitled(kNames[2]);
        for (XDoc* d : {edited, iconified, plain})
          if (d == nullptr || !Host(d->GetWindow())->IsMapped() || d->IsCanvasJobBusy()) return;
        edited->SetDirty(true, true);
        Background("xdotool windowminimize " + Xid(iconified));
        deadline = Now() + 15;
        ++step;
        return;
      }
      case 1:  // iconified; the edited one is brought to the front
        if (!iconified->GetWindow()->IsMiniaturized()) {
          if (Now() > deadline) Fail("xdotool iconified the window");
          return;
        }
        Background("xdotool windowactivate --sync " + Xid(edited));
        deadline = Now() + 15;
        ++step;
        return;
      case 2:  // then F10 and five steps right open the Window menu
        if (!edited->GetWindow()->IsKeyWindow()) {
          if (Now() > deadline) Fail("the edited document's window came to the front");
          return;
        }
        Background("xdotool key --clearmodifiers F10 sleep 0.5 key Right Right Right Right Right");
        deadline = Now() + 15;
        ++step;
        return;
      case 3: {  // the Window menu is up with the three items
        host::gtk::ScreenBox boxes[3];
        bool shown = true;
        for (int i = 0; i < 3; ++i) shown = shown && host::gtk::ShownMenuItemPicture(kNames[i], &boxes[i]);
        if (!shown) {
          if (Now() > deadline) {
            Background("xdotool key Escape Escape");
            Fail("F10 and the arrows opened the Window menu with the documents' items");
          }
          return;
        }
        // Let the menu finish drawing, then look.
        for (int i = 0; i < 20; ++i) host::GetPlatform()->DispatchPending();
        if (std::system("import -window root png:window_menu_marks.png") != 0) return Fail("captured the screen");
        auto shot = host::ReadPngFile("window_menu_marks.png");
        if (!shot) return Fail("read the capture");
        // Each picture is 16 x 16 at the centre of its box.
        auto at = [&](const host::gtk::ScreenBox& b, double gx, double gy) {
          return std::pair<int, int>{b.x + (b.width - 16) / 2 + int(gx), b.y + (b.height - 16) / 2 + int(gy)};
        };
        auto dark = [&](const host::gtk::ScreenBox& b, double gx, double gy) {
          const auto [x, y] = at(b, gx, gy);
          return Dark(*shot, x, y);
        };
        // The centre is inked for the dot and the diamond; 3 units left of
        // it lies inside the diamond (4.5 reach) and outside the dot (2.6).
        Check(dark(boxes[0], 8, 8) && !dark(boxes[0], 5, 8), "the edited window's item shows the dot");
        Check(dark(boxes[1], 8, 8) && dark(boxes[1], 5, 8) && !dark(boxes[1], 2, 2),
              "the iconified window's item shows the diamond");
        Check(DarkPixels(*shot, boxes[2]) == 0, "the plain window's item shows no mark");
        Background("xdotool key --clearmodifiers Escape sleep 0.3 key Escape");
        deadline = Now() + 15;
        ++step;
        return;
      }
      case 4:  // the menu closed
        if (host::gtk::ShownMenuItemPicture(kNames[0], nullptr) && Now() < deadline) return;
        Check(!host::gtk::ShownMenuItemPicture(kNames[0], nullptr), "Escape closed the menu");
        step = 9;
        host::StopMainLoop();
        return;
      default:
        return;
    }
  }
};

Script gScript;

int RunProgram(const std::string& dir) {
  static std::vector<std::string> paths;
  paths.clear();
  for (const char* name : kNames) paths.push_back(dir + "/" + name);
  ProgramHooks hooks;
  hooks.beforeRun = [] {
    for (const std::string& path : paths) {
      XDoc doc;
      auto* layer = new XGodFather();
      layer->SetDocument(&doc);
      doc.itsLayers->Append(layer);
      CFileSystemObject file;
      file.SetFromPOSIXPath(path.c_str());
      Check(WriteDocumentFile(&file, &doc, nullptr, 0, 0, true, nullptr) == kDocumentWritten, "saved " + path);
    }
    auto* steps = new XEventTimer(false);
    steps->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) { gScript.Tick(); }, 0);
    steps->Install(0, 0.1, 0.1);
    auto* deadline = new XEventTimer(false);
    deadline->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      gScript.Fail("the script ran out of time at step " + std::to_string(gScript.step));
    }, 0);
    deadline->Install(0, 120, -1);
    for (XEventTimer* t : {steps, deadline}) gApplication->GetEventTimers()->Append(t);
  };
  std::vector<std::string> args = {"spirelle"};
  for (const std::string& p : paths) args.push_back(p);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int status = ProgramMain(int(args.size()), argv.data(), &hooks);
  Check(status == 0, "program status");
  Check(gScript.step == 9, "all steps ran");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

TEST(WindowMenuMarks, TheItemsShowTheirWindowsMarks) {
  if (!testsupport::DisplayForTests()) GTEST_SKIP() << "no display";
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testsupport::TempDir dir;
  EXPECT_EXIT(std::exit(RunProgram(dir.Path().string())), ::testing::ExitedWithCode(0), "");
}

}  // namespace
