// A palette file dragged from a second program (a small GTK window offering
// it as "text/uri-list", as a file manager does) onto the preferences'
// palette list in a real window under openbox, with xdotool: the file lands
// between the two rows, where the pointer let go in the lower half of the
// first, and is selected. The capture stays in the working folder. Skipped
// without a display.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/FolderLists.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "framework/Director.h"
#include "framework/FolderInfo.h"
#include "framework/Window.h"
#include "host/DragData.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"

namespace {

namespace fs = std::filesystem;

class PlainDirector : public CDirector {
 public:
  PlainDirector() : CDirector(nullptr, false) {}
};

// Every file gets the same contents, so the rows can be told apart by file name alone.
void Palette(const fs::path& p) {
  std::ofstream(p, std::ios::binary) << "Name,Gray\r\nMid,50\r\n";
}

// SetUp builds from the platform upwards and TearDown undoes it. GoogleTest runs TearDown even
// when SetUp skipped, so it has to cope with a platform, application and window that were never
// made.
class FolderListDropGui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::DisplayForTests()) GTEST_SKIP() << "no display";
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    gCommandTarget = nullptr;
    app = std::make_unique<TestApp>();
    app->FinishStartUp();
  }
  void TearDown() override {
    // The id stays -1 until the second program starts, and kill with -1 would signal every process
    // the user may signal.
    if (source > 0) {
      kill(source, SIGTERM);
      waitpid(source, nullptr, 0);
    }
    gCommandTarget = nullptr;
    // The window goes first, while the items its list was given, the application and the installed
    // services still exist.
    window.reset();
    items.DeleteAll();
    app.reset();
    // The services are removed in the reverse order of SetUp, with the platform last.
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    if (platform) platform->DispatchPending();
    platform.reset();
  }
  host::gtk::GtkHostWindow* Host() {
    return static_cast<host::gtk::GtkHostWindow*>(
        static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    // The array counts from 1, unlike the list's selection, which counts rows from 0.
    for (int32_t i = 1; i <= items.GetCount(); ++i) {
      xCFStringHandler n;
      items.GetItem(i)->GetShownNameForDisplay(&n);
      names.push_back(n.GetCFString().ToUTF8());
    }
    return names;
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<TestApp> app;
  PlainDirector director;
  std::unique_ptr<CWindow> window;
  CPtrArray<XFolderInfo> items;
  pid_t source = -1;
};

TEST_F(FolderListDropGui, AFileFromAnotherProgramLandsBetweenTwoRows) {
  testsupport::TempDir dir;
  const fs::path base = dir.Path();
  // All three files are on disk, but only the first two are put in the list. The third is left for
  // the drag.
  for (const char* name : {"First.csv", "Second.csv", "Dropped.csv"}) Palette(base / name);
  SetFolderListPlaces(FolderListPlaces{});

  window = std::make_unique<CWindow>(IntRect{100, 100, 100 + 200, 100 + 300}, kWindowKindDocument, false, 0,
                                     false, &director, 31);
  // The dialog's window takes the desktop's file drags for its lists.
  window->AddDragType(host::kUriListType);
  auto* list = new XSwatchPalettesList(window.get(), window.get(), 300, 200, 0, 0, 5, 5);
  list->SetItems(&items);
  for (const char* name : {"First.csv", "Second.csv"}) {
    CFileSystemObject f;
    f.SetFromPOSIXPath((base / name).string().c_str());
    ASSERT_EQ(list->InsertNewItem(&f, items.GetCount() + 1), 0);
  }
  // Starting from -1 means the selection of 1 checked at the end has to come from the drop, not
  // from the inserts.
  list->SelectIndex(-1, false, false);
  list->AdjustBoundsToItems();
  window->Select();
  ASSERT_TRUE(testsupport::PumpUntil(
      *platform, [&] { return Host()->IsMapped() && Host()->GetXWindowId() != 0 && window->IsActive(); }));

  // The second program, its window's place reported in a file.
  const fs::path report = base / "source.txt";
  const std::string script = std::string(testsupport::SourceDir()) + "/tests/app/gui/drag_uri_source.py";
  // The id is kept in the fixture, so TearDown ends the program even when an ASSERT leaves the
  // test early.
  source = testsupport::SpawnCommand(
      {"/usr/bin/python3", script, "file://" + (base / "Dropped.csv").string(), report.string()});
  ASSERT_GT(source, 0);
  int sx = 0, sy = 0, sw = 0, sh = 0;
  ASSERT_TRUE(testsupport::PumpUntil(
      *platform,
      [&] {
        std::ifstream in(report);
        // A missing file or fewer than four numbers fails the read, and the wait goes on.
        return static_cast<bool>(in >> sx >> sy >> sw >> sh);
      },
      20))
      << "the drag source's window never showed";

  // From the source's middle to the lower half of the first row (y 14 of
  // 0 .. 19), in steps so that both programs see the motion.
  const int s = testsupport::RequestedScale();
  // The menu bar lies above the content, so its height is added before scaling: with a bar of 25
  // and a scale of 2, y 14 becomes (14 + 25) * 2 = 78.
  const int bar = static_cast<int>(Host()->GetMenuBarHeight());
  const std::string xid = std::to_string(Host()->GetXWindowId());
  // The whole gesture is one xdotool command, with its pauses in seconds.
  std::vector<std::string> drag = {
      "xdotool", "mousemove", "--sync", std::to_string(sx + sw / 2), std::to_string(sy + sh / 2), "sleep",
      "0.3",     "mousedown", "1"};
  // Toolkits start a drag only after the pointer has moved some distance with the button down.
  // These steps end 48 left of and 24 below the press.
  for (int i = 1; i <= 6; ++i) {
    for (const std::string& a : {std::string("mousemove"), std::string("--sync"),
                                 std::to_string(sx + sw / 2 - 8 * i), std::to_string(sy + sh / 2 + 4 * i)})
      drag.push_back(a);
    drag.push_back("sleep");
    drag.push_back("0.05");
  }
  // Several moves along the same row, with pauses, let the drag messages pass between the programs
  // before the release at x 100. The row's middle is y 10, so 14 means after it.
  for (int x : {60, 90, 100}) {
    for (const std::string& a : {std::string("mousemove"), std::string("--window"), xid,
                                 std::to_string(x * s), std::to_string((14 + bar) * s)})
      drag.push_back(a);
    drag.push_back("sleep");
    drag.push_back("0.2");
  }
  drag.push_back("mouseup");
  drag.push_back("1");
  // This process is the drop target, so its events must be pumped while xdotool runs, or the drag
  // would go unanswered.
  const bool landed = testsupport::RunCommandWhilePumping(
      *platform, drag, [&] { return items.GetCount() == 3; }, 30);
  // The checks from here on do not stop the test, so the capture is taken even when the drop
  // failed.
  EXPECT_TRUE(landed) << "the list holds " << items.GetCount() << " palettes";
  EXPECT_EQ(Names(), (std::vector<std::string>{"First.csv", "Dropped.csv", "Second.csv"}));
  // Row 1, counted from 0, is the dropped file.
  EXPECT_EQ(list->GetSelection(), 1);
  window->DisplayWindow(false);
  platform->DispatchPending();
  testsupport::Capture(Host()->GetXWindowId(), "folder_list_drop.png");
}

}  // namespace
