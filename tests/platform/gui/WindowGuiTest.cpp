// Windows on a real desktop: the gtk toplevels of CWindow on a display with
// the openbox window manager (with_wm.sh). Every kind is created and shown;
// a placed window reads back its content rectangle to the pixel and agrees
// with xdotool; a sheet attaches to its parent; full screen and iconifying
// reach the states and come back; the window manager's close request reaches
// the director and the window stays; a panel takes key while the document
// window stays main and active. Skipped without a display.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "framework/Director.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/Platform.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"

namespace {

class TestDirector : public CDirector {
 public:
  TestDirector() : CDirector(nullptr, false) {}
  void CloseWindow(CWindow*) override { ++closeRequests; }
  int32_t WindowDeactivated() override {
    ++deactivated;
    return CDirector::WindowDeactivated();
  }
  int closeRequests = 0, deactivated = 0;
};

// The output of a command (its standard output), or empty on failure.
std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

class WindowGui : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    setenv("NO_AT_BRIDGE", "1", 1);
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallWindowBridge();
    gCommandTarget = nullptr;
  }
  void TearDown() override {
    gCommandTarget = nullptr;
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    if (platform) platform->DispatchPending();
    platform.reset();
  }

  // Pumps the main loop until the condition holds; false after the seconds given.
  bool PumpUntil(const std::function<bool()>& condition, int seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (!platform->DispatchPending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  std::unique_ptr<CWindow> Make(TestDirector* director, CWindowKind kind = 1, uint32_t flags = 31) {
    return std::make_unique<CWindow>(IntRect{0, 0, 200, 300}, kind, false, 0, false, director, flags);
  }
  static host::gtk::GtkHostWindow* Host(CWindow* w) {
    return static_cast<host::gtk::GtkHostWindow*>(
        static_cast<XNSWindow*>(w->GetNSWindowBridge())->GetHostWindow());
  }
  bool ShowAndWait(CWindow* w) {
    w->Select();
    return PumpUntil([&] { return Host(w)->IsMapped() && Host(w)->GetXWindowId() != 0; });
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
};

}  // namespace

TEST_F(WindowGui, EveryKindIsCreatedAndShown) {
  TestDirector parentDirector;
  auto parent = Make(&parentDirector);
  ASSERT_TRUE(ShowAndWait(parent.get()));
  for (CWindowKind kind = 0; kind <= 10; ++kind) {
    SCOPED_TRACE(kind);
    TestDirector director;
    auto w = Make(&director, kind, kind == 8 ? 512 : 31);
    ASSERT_NE(w->GetNSWindowBridge(), nullptr);
    EXPECT_FALSE(w->IsVisible());
    if (kind == kWindowKindSheet)
      w->ShowAsSheet(parent.get());
    else
      w->Select();
    EXPECT_TRUE(PumpUntil([&] { return Host(w.get())->IsMapped(); }));
    EXPECT_TRUE(w->IsVisible());
  }
}

TEST_F(WindowGui, MoveWindowToRoundTripsAndAgreesWithXdotool) {
  TestDirector director;
  auto w = Make(&director);
  ASSERT_TRUE(ShowAndWait(w.get()));
  w->MoveWindowTo(200, 150);
  IntRect content{0, 0, 0, 0};
  ASSERT_TRUE(PumpUntil([&] {
    w->GetContentRect(&content);
    return content.left == 200 && content.top == 150;
  })) << content.left << "," << content.top;
  const std::string id = std::to_string(Host(w.get())->GetXWindowId());
  // The server's own answer for the content's corner, once the request has
  // reached it.
  std::string info;
  EXPECT_TRUE(PumpUntil([&] {
    info = RunCommand("xwininfo -id " + id);
    return info.find("Absolute upper-left X:  200") != std::string::npos &&
           info.find("Absolute upper-left Y:  150") != std::string::npos;
  })) << info;
  w->GetContentRect(&content);
  EXPECT_EQ(content.left, 200);
  EXPECT_EQ(content.top, 150);
  // xdotool adds the content's offset inside the frame once more (it
  // translates the window's position within its parent, the frame).
  IntRect insets{0, 0, 0, 0};
  w->GetFrameInsets(&insets);
  EXPECT_GT(insets.top, 0);
  const std::string expected =
      "Position: " + std::to_string(200 + insets.left) + "," + std::to_string(150 + insets.top);
  const std::string geometry = RunCommand("xdotool getwindowgeometry " + id);
  EXPECT_NE(geometry.find(expected), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Geometry: 300x200"), std::string::npos) << geometry;
  EXPECT_EQ(content.right - content.left, 300);
  EXPECT_EQ(content.bottom - content.top, 200);
}

TEST_F(WindowGui, ASheetAttachesToItsParent) {
  TestDirector parentDirector, sheetDirector;
  auto parent = Make(&parentDirector);
  ASSERT_TRUE(ShowAndWait(parent.get()));
  auto sheet = Make(&sheetDirector, kWindowKindSheet, 0);
  sheet->ShowAsSheet(parent.get());
  ASSERT_TRUE(PumpUntil([&] { return Host(sheet.get())->IsMapped(); }));
  EXPECT_TRUE(parent->HasSheet(true));
  const std::string transient = RunCommand("xprop -id " + std::to_string(Host(sheet.get())->GetXWindowId()) + " WM_TRANSIENT_FOR");
  char expected[32];
  std::snprintf(expected, sizeof expected, "0x%llx", static_cast<unsigned long long>(Host(parent.get())->GetXWindowId()));
  EXPECT_NE(transient.find(expected), std::string::npos) << transient;
  sheet->HideWindow();
  EXPECT_FALSE(parent->HasSheet(false));
}

TEST_F(WindowGui, FullScreenAndMiniaturisingReachTheirStatesAndBack) {
  TestDirector director;
  auto w = Make(&director);
  ASSERT_TRUE(ShowAndWait(w.get()));
  w->SetFullScreenBehavior(1);
  w->ToggleFullScreen();
  ASSERT_TRUE(PumpUntil([&] { return w->IsFullScreen(); }));
  IntRect content{0, 0, 0, 0};
  ASSERT_TRUE(PumpUntil([&] {
    w->GetContentRect(&content);
    return content.right - content.left == 1280 && content.bottom - content.top == 1024;
  }));
  w->ToggleFullScreen();
  ASSERT_TRUE(PumpUntil([&] { return !w->IsFullScreen(); }));
  w->SetMiniaturized(true);
  ASSERT_TRUE(PumpUntil([&] { return w->IsMiniaturized(); }));
  w->SetMiniaturized(false);
  ASSERT_TRUE(PumpUntil([&] { return !w->IsMiniaturized(); }));
}

TEST_F(WindowGui, TheWindowManagersCloseRequestReachesTheDirector) {
  TestDirector director;
  auto w = Make(&director);
  ASSERT_TRUE(ShowAndWait(w.get()));
  ASSERT_TRUE(PumpUntil([&] { return w->IsKeyWindow(); }));
  // Openbox closes the focused window on Alt+F4 with WM_DELETE_WINDOW. On a
  // loaded machine a window manager that has only just started may not have
  // bound its keys yet and lets the first press go by: pressed again then.
  bool asked = false;
  for (int press = 0; press < 3 && !asked; ++press) {
    RunCommand("xdotool key --clearmodifiers alt+F4");
    asked = PumpUntil([&] { return director.closeRequests >= 1; }, 4);
  }
  ASSERT_TRUE(asked);
  // A moment for a window manager that would close it anyway.
  for (int i = 0; i < 20; ++i) {
    platform->DispatchPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One request for the press that reached it, and the window still there.
  EXPECT_EQ(director.closeRequests, 1);
  EXPECT_TRUE(w->IsVisible());
  EXPECT_TRUE(Host(w.get())->IsMapped());
}

TEST_F(WindowGui, APanelTakesKeyWhileTheDocumentStaysMainAndActive) {
  TestDirector docDirector, panelDirector;
  auto doc = Make(&docDirector);
  ASSERT_TRUE(ShowAndWait(doc.get()));
  ASSERT_TRUE(PumpUntil([&] { return doc->IsKeyWindow(); }));
  EXPECT_TRUE(doc->IsMainWindow());
  auto panel = Make(&panelDirector, kWindowKindFloatingPanel);
  ASSERT_TRUE(ShowAndWait(panel.get()));
  ASSERT_TRUE(PumpUntil([&] { return panel->IsKeyWindow(); }));
  EXPECT_FALSE(panel->IsMainWindow());
  EXPECT_TRUE(doc->IsMainWindow());
  EXPECT_TRUE(doc->IsActive());
  EXPECT_EQ(docDirector.deactivated, 0);
}

namespace {
class ActivityDelegate : public host::AppDelegate {
 public:
  int ShouldTerminate() override { return kTerminateNow; }
  void DidBecomeActive() override { ++became; }
  void DidResignActive() override { ++resigned; }
  int became = 0, resigned = 0;
};
}  // namespace

TEST_F(WindowGui, ActivityFollowsFocusOverTheProgramsWindows) {
  ActivityDelegate delegate;
  host::SetAppDelegate(&delegate);
  TestDirector d1, d2;
  auto first = Make(&d1);
  auto second = Make(&d2);
  ASSERT_TRUE(ShowAndWait(first.get()));
  ASSERT_TRUE(PumpUntil([&] { return first->IsKeyWindow(); }));
  ASSERT_TRUE(ShowAndWait(second.get()));
  ASSERT_TRUE(PumpUntil([&] { return second->IsKeyWindow(); }));
  first->Select();
  ASSERT_TRUE(PumpUntil([&] { return first->IsKeyWindow(); }));
  // Past the debounce time: focus moving between the program's windows
  // never made it inactive.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_TRUE(host::IsAppActive());
  EXPECT_EQ(delegate.resigned, 0);
  // With every window hidden the focus leaves the program.
  first->HideWindow();
  second->HideWindow();
  EXPECT_TRUE(PumpUntil([&] { return !host::IsAppActive(); }));
  EXPECT_EQ(delegate.resigned, 1);
  host::SetAppDelegate(nullptr);
}
