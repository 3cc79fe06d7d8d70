// The real program's menu bar on a document window holding a document, in a
// child process on a display with a window manager (with_wm.sh under
// xvfb-run): after an edit the Edit menu's first item names the recorded
// step; once the document's file is locked the creation items are disabled
// while the view items stay. Each check reads the menu model after its update
// ran as when the menu opens; a capture of each state stays in the working
// folder for a person to look at. Skipped without a display.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ProgramMain.h"
#include "docwindow/DocWindowBuilder.h"
#include "document/Doc.h"
#include "document/DocCommands.h"
#include "foundation/FileSystemObject.h"
#include "framework/Application.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "foundation/PtrArray.h"
#include "host/App.h"
#include "host/Menu.h"
#include "host/ResourcesDir.h"
#include "host/gtk/GtkMenus.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

namespace {

// A document with a file of its own on disk: whether that file is locked is
// what the document's lock state reads.
class FiledDoc : public XDoc {
 public:
  void AdoptFile(CFileSystemObject* file) { itsFile = file; }
};

std::vector<std::string> gLog;
bool gFailed = false;
void Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
}

// The Edit menu of the installed main menu, with its update run as when it
// opens.
host::Menu* OpenedEditMenu() {
  const host::MenuPtr& bar = host::GetMainMenu();
  if (!bar) return nullptr;
  host::MenuItem* item = bar->ItemWithTitle("Edit");
  if (item == nullptr || !item->GetSubmenu()) return nullptr;
  host::MenuPtr edit = item->GetSubmenu();
  edit->NotifyWillOpen();
  edit->Update();
  edit->NotifyDidClose();
  return edit.get();
}

// Indices in the Edit menu: the program's description (less the special
// characters item, which this platform does not offer) with two items the
// test appends, a creation command and a view command.
constexpr int32_t kUndoItem = 0, kCutItem = 3, kCopyItem = 4, kPasteItem = 5, kNewLayerItem = 7, kZoomInItem = 8;

struct Script {
  FiledDoc* document = nullptr;
  CWindow* window = nullptr;
  std::string filePath;
  int step = 0;
  double waitUntil = 0;

  host::gtk::GtkHostWindow* Host() {
    return static_cast<host::gtk::GtkHostWindow*>(
        static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
  }
  void Shot(const std::string& name) { Check(testsupport::Capture(Host()->GetXWindowId(), name), "captured " + name); }

  void Tick() {
    switch (step) {
      case 0: {  // the window is up, its document the command target
        if (!Host()->IsMapped() || gCommandTarget != document || host::MonotonicSeconds() < waitUntil) return;
        std::string joined;
        for (const std::string& t : host::gtk::MenuBarTitles(Host()->Handle())) joined += t + "|";
        Check(joined == "Spirelle|File|Edit|Element|View|Window|Help|", "menu bar titles " + joined);
        host::Menu* edit = OpenedEditMenu();
        std::string items;
        for (int32_t i = 0; edit != nullptr && i < edit->Count(); ++i) items += edit->ItemAt(i)->GetTitle() + "|";
        Check(edit != nullptr && edit->Count() == 9, "the Edit menu with the test's items: " + items);
        if (edit == nullptr || edit->Count() != 9) break;
        Check(!edit->ItemAt(kUndoItem)->IsEnabled(), "nothing to undo in a new document");
        Check(edit->ItemAt(kNewLayerItem)->IsEnabled(), "New Layer enabled in an unlocked file");

        // An edit that records an undo step.
        const int32_t layers = document->itsLayers->GetCount();
        document->DoCommand(kDocCmdNewLayer, nullptr);
        Check(document->itsLayers->GetCount() == layers + 1, "the edit added a layer");
        edit = OpenedEditMenu();
        Check(edit->ItemAt(kUndoItem)->GetTitle() == "Undo New Layer",
              "the Undo item reads \"" + edit->ItemAt(kUndoItem)->GetTitle() + "\"");
        Check(edit->ItemAt(kUndoItem)->IsEnabled(), "Undo enabled after the edit");
        Shot("docmenus_after_edit.png");

        // The file locked on disk (no write permission).
        Check(chmod(filePath.c_str(), 0444) == 0, "file locked");
        ++step;
        return;
      }
      case 1: {
        host::Menu* edit = OpenedEditMenu();
        Check(!edit->ItemAt(kNewLayerItem)->IsEnabled(), "New Layer disabled in a locked file");
        Check(!edit->ItemAt(kCutItem)->IsEnabled(), "Cut disabled in a locked file");
        Check(!edit->ItemAt(kPasteItem)->IsEnabled(), "Paste disabled in a locked file");
        Check(edit->ItemAt(kZoomInItem)->IsEnabled(), "Zoom In stays enabled in a locked file");
        Check(edit->ItemAt(kCopyItem)->GetTitle() == "Copy", "Copy keeps its title");
        Shot("docmenus_locked.png");
        chmod(filePath.c_str(), 0644);
        // Unlocked again: the creation item comes back at the next update.
        edit = OpenedEditMenu();
        Check(edit->ItemAt(kNewLayerItem)->IsEnabled(), "New Layer enabled again once unlocked");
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

int RunProgram(const std::string& filePath) {
  ProgramHooks hooks;
  hooks.newDocumentAtStart = false;
  hooks.beforeRun = [filePath] {
    gScript.filePath = filePath;
    gScript.document = new FiledDoc();
    auto* file = new CFileSystemObject();
    file->SetFromPOSIXPath(filePath.c_str());
    gScript.document->AdoptFile(file);
    gScript.window = docwindow::BuildDocumentWindow(gScript.document, docwindow::DocWindowOptions{}, nullptr, nullptr)
                         .window;
    gScript.waitUntil = host::MonotonicSeconds() + 0.5;
    auto* steps = new XEventTimer(false);
    steps->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) { gScript.Tick(); }, 0);
    steps->Install(0, 0.1, 0.1);
    auto* deadline = new XEventTimer(false);
    deadline->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      Check(false, "the script ran out of time at step " + std::to_string(gScript.step));
      host::StopMainLoop();
    }, 0);
    deadline->Install(0, 60, -1);
    for (XEventTimer* t : {steps, deadline}) gApplication->GetEventTimers()->Append(t);
  };
  char name[] = "spirelle";
  char* argv[] = {name, nullptr};
  const int status = ProgramMain(1, argv, &hooks);
  Check(status == 0, "program status");
  Check(gScript.step == 2, "all steps ran");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

TEST(DocMenusGui, UndoTitleAndTheLockedFileInTheRealMenuBar) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  std::filesystem::copy(host::ResourcesDir(), dir.Path() / "resources", std::filesystem::copy_options::recursive);
  // Two items appended to the Edit menu: a creation command and a view one.
  std::ofstream(dir.Path() / "resources" / "strings" / "Menus.strings", std::ios::app)
      << "\n{3-items} = 10\n{3-9} = New Layer#" << kDocCmdNewLayer << "\n{3-10} = Zoom In#5001\n";
  const std::string file = (dir.Path() / "document.spl").string();
  std::ofstream(file) << "\n";
  setenv("SPIRELLE_RESOURCES", (dir.Path() / "resources").c_str(), 1);
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RunProgram(file)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
