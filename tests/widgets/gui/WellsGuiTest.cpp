// Wells in a real window on a display with a window manager, driven by
// xdotool: a colour dragged from one colour well to another changes the
// second well's paint and sends its drop command once; a file dragged from
// a second program lands in a file well as its path. Skipped without a
// display.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "foundation/FileSystemObject.h"
#include "framework/Application.h"
#include "framework/CachedImage.h"
#include "framework/Director.h"
#include "framework/OpenFileType.h"
#include "framework/Window.h"
#include "host/DragData.h"
#include "host/Platform.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/Cursors.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "widgets/Appearance.h"
#include "widgets/ColorWell.h"
#include "widgets/FileWell.h"

extern char** environ;

namespace {

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

class Recorder : public CDirector {
 public:
  Recorder() : CDirector(nullptr, false) {}
  bool DoCommand(CommandNumber command, void* argument = nullptr) override {
    commands.push_back(command);
    return CDirector::DoCommand(command, argument);
  }
  std::vector<CommandNumber> commands;
};

class Receiver : public XFileReceiver {
 public:
  std::vector<std::string> paths;
  void ReceiveFile(CFileSystemObject* file) override {
    std::string path;
    file->GetPathString(&path);
    paths.push_back(path);
  }
};

uint32_t Code(const char* text) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8) |
         uint32_t(uint8_t(text[3]));
}

class WellsGui : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    setenv("NO_AT_BRIDGE", "1", 1);
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallWindowBridge();
    InstallCursorBridge();
    app = std::make_unique<CApplication>();
    InstallAppearanceModule();
    gCommandTarget = nullptr;
  }
  void TearDown() override {
    window.reset();
    app.reset();
    gCommandTarget = nullptr;
    InstallCursorBridgeServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    if (platform) platform->DispatchPending();
    platform.reset();
  }
  bool PumpUntil(const std::function<bool()>& condition, int seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (!platform->DispatchPending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  void Settle(int ms = 150) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    PumpUntil([&] { return std::chrono::steady_clock::now() > end; });
  }
  CWindow* MakeWindow(int32_t left, int32_t top) {
    window = std::make_unique<CWindow>(IntRect{0, 0, 200, 400}, 1, false, 0, false, &director, 31);
    window->AddDragType(host::kUriListType);
    window->AddDragType(kPaintDragType);
    window->MoveWindowTo(left, top);
    window->Select();
    auto* host = static_cast<host::gtk::GtkHostWindow*>(
        static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
    EXPECT_TRUE(PumpUntil([&] {
      IntRect content{0, 0, 0, 0};
      window->GetContentRect(&content);
      return host->IsMapped() && content.left == left && content.top == top;
    }));
    Settle();
    return window.get();
  }
  static IntPoint Centre(CPane* pane) {
    IntRect frame;
    pane->GetFrame(&frame);
    return pane->PaneToGlobalPoint(IntPoint{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2});
  }
  static std::string At(const IntPoint& p) { return std::to_string(p.h) + " " + std::to_string(p.v); }
  // Presses at from, moves to to in steps and lets go there.
  void DragWithMouse(const IntPoint& from, const IntPoint& to, const std::function<bool()>& arrived,
                     bool pressed = false) {
    if (!pressed) {
      ASSERT_TRUE(Shell("xdotool mousemove " + At(from) + " mousedown 1"));
    }
    Settle();
    for (int step = 1; step <= 10; ++step) {
      const IntPoint p{from.v + (to.v - from.v) * step / 10, from.h + (to.h - from.h) * step / 10};
      ASSERT_TRUE(Shell("xdotool mousemove " + At(p)));
      Settle(60);
    }
    ASSERT_TRUE(Shell("xdotool mousemove " + At(IntPoint{to.v + 2, to.h + 2})));
    ASSERT_TRUE(PumpUntil(arrived)) << "the drag reached the target";
    ASSERT_TRUE(Shell("xdotool mouseup 1"));
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<CApplication> app;
  Recorder director;
  std::unique_ptr<CWindow> window;
};

TEST_F(WellsGui, AColourDraggedBetweenWellsChangesTheSecondOnce) {
  CWindow* w = MakeWindow(100, 100);
  auto* a = new XColorWell(w, &director, 60, 40, 20, 20, 0, 0, 0);
  auto* b = new XColorWell(w, &director, 60, 40, 200, 20, 0, 0, 0);
  xColorObj black;
  black.SetStandardColor(kPresetCMYKBlack);
  a->SetColor(&black, 0);
  b->SetDropCommand(501);
  Settle();
  bool entered = false;
  DragWithMouse(Centre(a), Centre(b), [&] {
    entered = entered || b->IsWellHighlighted();
    return entered;
  });
  ASSERT_TRUE(PumpUntil([&] { return !director.commands.empty(); }))
      << "the drop reached the second well; drag token " << a->GetDragRecord().token;
  Settle(300);
  xColorObj got;
  b->GetColor(&got);
  EXPECT_TRUE(got.IsEqual(&black, true));
  int drops = 0;
  for (CommandNumber c : director.commands) drops += c == 501;
  EXPECT_EQ(drops, 1);
  EXPECT_FALSE(b->IsWellHighlighted());
}

TEST_F(WellsGui, AFileFromAnotherProgramLandsInAFileWell) {
  CWindow* w = MakeWindow(100, 100);
  auto* well = new XFileWell(w, &director, 160, 24, 20, 20, 3010, 1, 0, 0, false, 0);
  Receiver receiver;
  well->SetDragOptions(false, true, &receiver);
  well->AddAcceptedType(Code("????"));
  Settle();
  const std::string path = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                           "/dragged file.spl";
  const char* argv[] = {SPIRELLE_FILE_DRAG_SOURCE, "700", "500", "20", path.c_str(), nullptr};
  pid_t helper = 0;
  ASSERT_EQ(posix_spawn(&helper, SPIRELLE_FILE_DRAG_SOURCE, nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  ASSERT_TRUE(PumpUntil([&] { return Shell("xdotool search --onlyvisible --name 'file drag source' >/dev/null"); }));
  Settle(500);
  const std::string id = [] {
    std::string out;
    FILE* pipe = popen("xdotool search --onlyvisible --name 'file drag source' | head -1", "r");
    char buffer[64];
    while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    if (pipe != nullptr) pclose(pipe);
    return out.substr(0, out.find('\n'));
  }();
  ASSERT_TRUE(Shell("xdotool mousemove --window " + id + " 40 40 mousedown 1"));
  DragWithMouse(IntPoint{540, 740}, Centre(well), [&] { return well->IsWellHighlighted(); }, true);
  ASSERT_TRUE(PumpUntil([&] { return !receiver.paths.empty(); }));
  EXPECT_EQ(receiver.paths, std::vector<std::string>{path});
  int status = 0;
  ASSERT_TRUE(PumpUntil([&] { return waitpid(helper, &status, WNOHANG) == helper; }, 25));
}

}  // namespace
