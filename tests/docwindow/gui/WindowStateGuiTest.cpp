// The document window's state through a save and an open, in the real
// program on a display with a window manager (with_wm.sh under xvfb-run): a
// new document's window, moved and with its grid shown and right ruler
// hidden, is saved; the saved file opens into a window built from that
// state, and saving it again stores the same "%OpenToView_" values and
// switches. With the open-to-view setting off every such value is 0.
// Skipped without a display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramMain.h"
#include "canvas/Canvas.h"
#include "docfile/DocumentText.h"
#include "docwindow/DocWindowBuilder.h"
#include "docwindow/WindowState.h"
#include "document/Doc.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"
#include "widgets/Rulers.h"

namespace {

std::vector<std::string> gLog;
bool gFailed = false;
void Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
}

std::vector<XDoc*> OpenDocuments() {
  std::vector<XDoc*> documents;
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) documents.push_back(doc);
  return documents;
}

bool Mapped(CWindow* window) {
  return window != nullptr && static_cast<host::gtk::GtkHostWindow*>(
                                  static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow())
                                  ->IsMapped();
}

IntRect Content(CWindow* window) {
  IntRect r{};
  window->GetContentRect(&r);
  return r;
}

// The lines of the saved text that hold the view state to open to, and the
// canvas switches and rulers.
std::string ViewLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str(), lines, line;
  for (char& c : text)
    if (c == '\r') c = '\n';
  std::istringstream s(text);
  while (std::getline(s, line)) {
    for (const char* key : {"%OpenToView_", "%GridVisible:", "%RightRuler:", "%TopRuler:", "%PageZoom:",
                            "%LayersShown:", "%SelectedLayer:"})
      if (line.rfind(key, 0) == 0) lines += line + "\n";
  }
  return lines;
}

bool Save(XDoc* doc, const std::string& path) {
  GetDocumentFileServices().StoreWindowState(doc);
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  return WriteDocumentFile(&file, doc, nullptr, 0, 0, true, nullptr) == kDocumentWritten;
}

struct Script {
  std::string first, second;
  int step = 0;
  double waitUntil = 0;
  XDoc* made = nullptr;
  XDoc* opened = nullptr;
  IntRect placed{};

  void Tick() {
    switch (step) {
      case 0: {  // a new document's window: moved, grid on, right ruler off
        gApplication->DoNew(0);
        std::vector<XDoc*> documents = OpenDocuments();
        Check(documents.size() == 1, "one new document");
        if (documents.empty()) break;
        made = documents[0];
        made->itsPanes.canvas->itsShowGrid = 1;
        made->itsPanes.rulers->HideRightRuler();
        // A size that fits the screen where it is put: the window manager
        // shrinks a window reaching past the screen when it is mapped, so a
        // larger one would open smaller than it was saved.
        made->GetWindow()->SizeWindow(1600, 1100, false, 0, -1, -1);
        made->GetWindow()->MoveWindowTo(180, 140);
        waitUntil = host::MonotonicSeconds() + 3;
        ++step;
        return;
      }
      case 1: {  // placed: saved, and the file opened again
        const IntRect r = Content(made->GetWindow());
        // Placed, and the window manager's last word on the size has reached
        // the panes: the window may be shrunk to the screen after it is shown,
        // and the canvas area follows the content when that change arrives.
        IntRect area{};
        made->itsPanes.canvasArea->GetFrame(&area);
        const bool settled = r.left == 180 && r.top == 140 && r.bottom - r.top == 1100 &&
                             area.bottom - area.top == r.bottom - r.top;
        if (!Mapped(made->GetWindow()) || (!settled && host::MonotonicSeconds() < waitUntil)) return;
        Check(r.left == 180 && r.top == 140,
              "the window's content went where it was moved: " + std::to_string(r.left) + "," + std::to_string(r.top));
        Check(Save(made, first), "saved");
        const DocInfoRecord& info = made->itsDocInfo;
        Check(info.OpenToView_Has == 1 && info.OpenToView_Window_Left == r.left && info.OpenToView_Window_Top == r.top &&
                  info.OpenToView_Window_Width == r.right - r.left && info.OpenToView_Window_Height == r.bottom - r.top,
              "the window's content rectangle is stored");
        Check(info.OpenToView_LayersWidth >= 180 && info.OpenToView_SwatchesHeight == 100,
              "the layers width and the swatch area's height are stored: " +
                  std::to_string(info.OpenToView_LayersWidth) + " " + std::to_string(info.OpenToView_SwatchesHeight));
        Check(info.GridVisible == 1 && info.RightRuler == 0 && info.TopRuler == 1, "the switches are stored");
        // With the setting off nothing of the frames is kept.
        docwindow::SetRememberWindowsSize(false);
        GetDocumentFileServices().StoreWindowState(made);
        docwindow::SetRememberWindowsSize(true);
        Check(info.OpenToView_Has == 0 && info.OpenToView_Window_Width == 0 && info.OpenToView_Window_Left == 0 &&
                  info.OpenToView_LayersWidth == 0 && info.OpenToView_SwatchesHeight == 0 && info.OpenToView_Left == 0,
              "with the setting off every open-to-view value is 0");
        made->CloseDocument();
        CFileSystemObject file;
        file.SetFromPOSIXPath(first.c_str());
        Check(gApplication->OpenFile(&file, kOpenFileFromOutside, nullptr) == kOpenFileOpened, "the file opened");
        std::vector<XDoc*> documents = OpenDocuments();
        opened = documents.size() == 1 ? documents[0] : nullptr;
        Check(opened != nullptr, "one document, from the file");
        waitUntil = host::MonotonicSeconds() + 3;
        ++step;
        return;
      }
      case 2: {  // its window where the file says; saved again, the same values
        if (opened == nullptr) break;
        const IntRect r = Content(opened->GetWindow());
        if (!Mapped(opened->GetWindow()) ||
            ((r.left != 180 || r.top != 140) && host::MonotonicSeconds() < waitUntil))
          return;
        Check(opened->itsPanes.canvas->itsShowGrid == 1, "the grid is shown from the file");
        Check(Save(opened, second), "saved again");
        const std::string a = ViewLines(first), b = ViewLines(second);
        Check(a.find("%OpenToView_Has: 1") != std::string::npos, "the first file holds a view to open to:\n" + a);
        Check(a == b, "the same view values:\n" + a + "--\n" + b);
        ++step;
        break;
      }
      default:
        return;
    }
    host::StopMainLoop();
  }
};

Script gScript;

int RunProgram(const std::string& first, const std::string& second) {
  ProgramHooks hooks;
  hooks.newDocumentAtStart = false;
  hooks.beforeRun = [first, second] {
    gScript.first = first;
    gScript.second = second;
    auto* steps = new XEventTimer(false);
    steps->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) { gScript.Tick(); }, 0);
    steps->Install(0, 0.2, 0.2);
    auto* deadline = new XEventTimer(false);
    deadline->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      Check(false, "the script ran out of time at step " + std::to_string(gScript.step));
      host::StopMainLoop();
    }, 0);
    deadline->Install(0, 60, -1);
    for (XEventTimer* t : {steps, deadline}) gApplication->GetEventTimers()->Append(t);
  };
  std::string name = "spirelle";
  char* argv[] = {name.data(), nullptr};
  const int status = ProgramMain(1, argv, &hooks);
  Check(status == 0, "program status");
  Check(gScript.step == 3, "all steps ran");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

TEST(WindowStateGui, SavingAgainStoresTheSameViewToOpenTo) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  const std::string first = (dir.Path() / "first.spirelle").string();
  const std::string second = (dir.Path() / "second.spirelle").string();
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RunProgram(first, second)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
