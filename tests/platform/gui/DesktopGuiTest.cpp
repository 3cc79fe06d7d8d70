// The desktop, the decorator and dialogs on a real desktop: gtk toplevels on
// a display with the openbox window manager (with_wm.sh). New document
// windows are staggered by the frame insets the window manager reports (the
// positions read back with xdotool); a modal run keeps the main loop's
// timers firing and returns the result a timer's command sets; miniaturising
// all iconifies every window; a sheet dialog closed by its close box answers
// "closed" and is deleted. Skipped without a display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/Application.h"
#include "framework/Decorator.h"
#include "framework/Desktop.h"
#include "framework/DialogDirector.h"
#include "framework/Director.h"
#include "framework/FrameworkCommands.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/Platform.h"
#include "host/Timer.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"

namespace {

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

class PlainDirector : public CDirector {
 public:
  PlainDirector() : CDirector(nullptr, false) {}
};

// Records the answer of its close and its deletion.
class SheetDialog : public CDialogDirector {
 public:
  SheetDialog(int32_t* answer, bool* deleted) : CDialogDirector(nullptr), itsAnswer(answer), itsDeleted(deleted) {}
  ~SheetDialog() override { *itsDeleted = true; }
  int32_t Close(bool quitting, bool closeWithoutAsking) override {
    int32_t* answer = itsAnswer;  // the object may be gone after the close
    const int32_t result = CDialogDirector::Close(quitting, closeWithoutAsking);
    *answer = result;
    return result;
  }

 private:
  int32_t* itsAnswer;
  bool* itsDeleted;
};

class DesktopGui : public testing::Test {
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
    gDesktop = &desktop;
    gDecorator = &decorator;
  }
  void TearDown() override {
    gDesktop = nullptr;
    gDecorator = nullptr;
    gCommandTarget = nullptr;
    directors.clear();
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    if (platform) platform->DispatchPending();
    platform.reset();
  }

  bool PumpUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (!platform->DispatchPending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  static host::gtk::GtkHostWindow* Host(CWindow* w) {
    return static_cast<host::gtk::GtkHostWindow*>(static_cast<XNSWindow*>(w->GetNSWindowBridge())->GetHostWindow());
  }
  // A document window in the Window menu (so it counts for staggering),
  // shown and framed by the window manager.
  CWindow* ShownDocumentWindow() {
    directors.push_back(std::make_unique<PlainDirector>());
    auto* w = new CWindow(IntRect{0, 0, 200, 300}, kWindowKindDocument, true, 0, false, directors.back().get(), 31);
    w->Select();
    IntPoint insets{0, 0};
    const bool framed = PumpUntil([&] {
      w->GetFrameInsetSize(&insets);
      return Host(w)->IsMapped() && Host(w)->GetXWindowId() != 0 && insets.v > 0;
    });
    return framed ? w : nullptr;
  }

  CDesktop desktop;
  CDecorator decorator;
  std::vector<std::unique_ptr<PlainDirector>> directors;
  std::unique_ptr<host::gtk::GtkPlatform> platform;
};

}  // namespace

TEST_F(DesktopGui, NewDocumentWindowsAreStaggeredByTheFrameInsetsAndMiniaturizedTogether) {
  std::vector<CWindow*> windows;
  for (int k = 0; k < 3; ++k) {
    CWindow* w = ShownDocumentWindow();
    ASSERT_NE(w, nullptr);
    decorator.StaggerWindow(w, 3, 3);
    windows.push_back(w);
  }
  IntRect area{0, 0, 0, 0};
  windows[0]->GetScreenContentRect(&area);
  IntPoint insets{0, 0};
  windows[0]->GetFrameInsetSize(&insets);
  const int32_t stepH = std::max(insets.h, 10), stepV = std::max(insets.v, 10);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    CWindow* w = windows[size_t(k)];
    const int32_t h = area.left + k * stepH, v = area.top + k * stepV;
    IntRect content{0, 0, 0, 0};
    EXPECT_TRUE(PumpUntil([&] {
      w->GetContentRect(&content);
      return content.left == h && content.top == v;
    })) << content.left << "," << content.top << " want " << h << "," << v;
    // xdotool reports the content's corner moved once more by the insets
    // (the position within the frame's parent).
    IntRect frameInsets{0, 0, 0, 0};
    w->GetFrameInsets(&frameInsets);
    const std::string expected =
        "Position: " + std::to_string(h + frameInsets.left) + "," + std::to_string(v + frameInsets.top);
    std::string geometry;
    EXPECT_TRUE(PumpUntil([&] {
      geometry = RunCommand("xdotool getwindowgeometry " + std::to_string(Host(w)->GetXWindowId()));
      return geometry.find(expected) != std::string::npos;
    })) << geometry << " want " << expected;
  }

  EXPECT_EQ(desktop.CountWindows(true, false, kWindowsDocument), 3);
  desktop.MiniaturizeAll(true);
  EXPECT_TRUE(PumpUntil([&] {
    return windows[0]->IsMiniaturized() && windows[1]->IsMiniaturized() && windows[2]->IsMiniaturized();
  }));
  EXPECT_EQ(desktop.CountWindows(true, false, kWindowsDocument), 0);
}

namespace {
void CountTick(void* data) { ++*static_cast<int*>(data); }
struct OkSender {
  CDialogDirector* dialog;
  int parentTicksAtOK = -1;
  int* parentTicks;
};
void SendOK(void* data) {
  auto* sender = static_cast<OkSender*>(data);
  sender->parentTicksAtOK = *sender->parentTicks;
  sender->dialog->DoCommand(kCmdOK);
}
}  // namespace

TEST_F(DesktopGui, RunModalReturnsTheTimersCommandWhileTheParentsTimerFires) {
  CWindow* parent = ShownDocumentWindow();
  ASSERT_NE(parent, nullptr);
  CDialogDirector dialog(nullptr);
  new CWindow(IntRect{0, 0, 120, 240}, kWindowKindModal, false, 0, false, &dialog, kWindowFlagCloseBox);
  decorator.CenterWindow(dialog.GetWindow(), 0, 0, 0, false);

  int parentTicks = 0;
  host::PlatformTimer* parentTimer = host::InstallTimer(0.02, 0.02, &CountTick, &parentTicks);
  OkSender sender{&dialog, -1, &parentTicks};
  host::PlatformTimer* okTimer = host::InstallTimer(0.5, -1, &SendOK, &sender);
  const auto started = std::chrono::steady_clock::now();
  const int32_t result = dialog.RunModal(kDefaultButtonId, false);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  host::RemoveTimer(okTimer);
  host::RemoveTimer(parentTimer);

  EXPECT_EQ(result, kDialogOK);
  EXPECT_GE(seconds, 0.5 - 0.01);  // not before the command
  EXPECT_GE(sender.parentTicksAtOK, 5);
  EXPECT_FALSE(desktop.IsModalRunning());
  EXPECT_FALSE(dialog.GetWindow()->IsNSWindowVisible());
}

TEST_F(DesktopGui, ASheetClosedByItsCloseBoxAnswersClosedAndIsDeleted) {
  CWindow* parent = ShownDocumentWindow();
  ASSERT_NE(parent, nullptr);
  int32_t answer = -1;
  bool deleted = false;
  auto* sheet = new SheetDialog(&answer, &deleted);
  CWindow* w = new CWindow(IntRect{0, 0, 100, 250}, kWindowKindSheet, false, 0, false, sheet, kWindowFlagCloseBox);
  sheet->BeginSheet(parent);
  ASSERT_TRUE(PumpUntil([&] { return Host(w)->IsMapped() && w->IsKeyWindow(); }));
  EXPECT_EQ(desktop.GetTopWindow(false), w);
  // Openbox closes the focused window on Alt+F4 with WM_DELETE_WINDOW. The
  // window manager may not have given the sheet its focus yet when the key
  // arrives on a busy machine: the sheet is activated first, and the key is
  // sent again until the sheet goes (within the test's deadline).
  const std::string close = "xdotool windowactivate --sync " + std::to_string(Host(w)->GetXWindowId()) +
                            " key --clearmodifiers alt+F4";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!deleted && std::chrono::steady_clock::now() < deadline) {
    RunCommand(close);
    const auto wait = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!deleted && std::chrono::steady_clock::now() < wait)
      if (!platform->DispatchPending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(deleted);
  EXPECT_EQ(answer, kCloseClosed);
  EXPECT_FALSE(parent->HasSheet(false));
}
