// Wells in a real window on a display with a window manager, driven by
// xdotool: a colour dragged from one colour well to another changes the
// second well's paint and sends its drop command once; a file dragged from
// a second program lands in a file well as its path. Skipped without a
// display.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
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
#include "tests/support/SourcePaths.h"
#include "widgets/Appearance.h"
#include "widgets/ColorWell.h"
#include "widgets/FileWell.h"
#include "widgets/PickerButton.h"
#include "tests/support/GuiWindow.h"

// posix_spawn takes the child's environment explicitly. Handing it this array gives the helper
// program the same DISPLAY as the test.
extern char** environ;

namespace {

// Blocks until the command has ended and is true only for exit status 0. No events are pumped
// meanwhile, so callers pump again afterwards to let the window see what xdotool did.
bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// Notes each command before passing it on to CDirector, so the log also holds commands the base
// class does nothing with. Tests read the log for the number and order of sends.
class Recorder : public CDirector {
 public:
  Recorder() : CDirector(nullptr, false) {}
  bool DoCommand(CommandNumber command, void* argument = nullptr) override {
    commands.push_back(command);
    return CDirector::DoCommand(command, argument);
  }
  std::vector<CommandNumber> commands;
};

// Takes the path as text during the call and keeps no pointer to the file object, so the list can
// be read after the drop has finished.
class Receiver : public XFileReceiver {
 public:
  std::vector<std::string> paths;
  void ReceiveFile(CFileSystemObject* file) override {
    std::string path;
    file->GetPathString(&path);
    paths.push_back(path);
  }
};

// The first line a shell command prints.
std::string FirstLine(const std::string& command) {
  // Output longer than the 64 byte buffer is joined over several reads. Without a newline find
  // gives npos and substr returns everything; a command that prints nothing gives an empty string,
  // which callers poll on.
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[64];
  while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pipe != nullptr) pclose(pipe);
  return out.substr(0, out.find('\n'));
}

uint32_t Code(const char* text) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8) |
         uint32_t(uint8_t(text[3]));
}

class WellsGui : public testing::Test {
 protected:
  // The platform is installed before the bridges and the application are set up. GTEST_SKIP
  // returns from here, but TearDown still runs, so it has to cope with a fixture that is only
  // partly built.
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    // Keeps GTK from loading its accessibility bridge. GTK reads the variable as it starts, so it
    // must be set before the platform is made.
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
  // Undoes SetUp in reverse: the window goes while the application and bridges still exist, and
  // the platform object goes last.
  void TearDown() override {
    window.reset();
    app.reset();
    gCommandTarget = nullptr;
    InstallCursorBridgeServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    // Runs what destroying the window left in the queue while the platform object still exists.
    // The pointer is null when the test was skipped for want of DISPLAY.
    if (platform) platform->DispatchPending();
    platform.reset();
  }
  // Tests the condition before the deadline, so one that already holds succeeds without handling
  // an event. It sleeps 2 ms only when nothing was pending, which keeps a busy queue moving and an
  // idle wait cheap.
  bool PumpUntil(const std::function<bool()>& condition, int seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (!platform->DispatchPending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // The condition is the clock itself, so events are handled for the whole time. PumpUntil's
  // default limit of 10 s caps it; ms has to stay below 10000.
  void Settle(int ms = 150) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    PumpUntil([&] { return std::chrono::steady_clock::now() > end; });
  }
  // The fixture owns the window and the caller gets a borrowed pointer; a second call would
  // destroy the first window.
  CWindow* MakeWindow(int32_t left, int32_t top) {
    window = std::make_unique<CWindow>(IntRect{0, 0, 200, 400}, 1, false, 0, false, &director, 31);
    window->AddDragType(host::kUriListType);
    window->AddDragType(kPaintDragType);
    window->MoveWindowTo(left, top);
    window->Select();
    auto* host = static_cast<host::gtk::GtkHostWindow*>(
        static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
    // xdotool works in screen coordinates, so the window manager must have mapped the window and
    // put its content at the asked place before points are computed. EXPECT is used because ASSERT
    // can't return from a function with a result.
    EXPECT_TRUE(PumpUntil([&] {
      IntRect content{0, 0, 0, 0};
      window->GetContentRect(&content);
      return host->IsMapped() && content.left == left && content.top == top;
    }));
    Settle();
    return window.get();
  }
  // IntPoint is written vertical first, here and in the literals below.
  static IntPoint Centre(CPane* pane) {
    IntRect frame;
    pane->GetFrame(&frame);
    return pane->PaneToGlobalPoint(IntPoint{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2});
  }
  // Swaps to horizontal first, the order xdotool expects.
  static std::string At(const IntPoint& p) { return std::to_string(p.h) + " " + std::to_string(p.v); }
  host::gtk::GtkHostWindow* Host() {
    return static_cast<host::gtk::GtkHostWindow*>(
        static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
  }
  // Presses at from, moves to to in steps and lets go there.
  void DragWithMouse(const IntPoint& from, const IntPoint& to, const std::function<bool()>& arrived,
                     bool pressed = false) {
    // With pressed set the caller already holds the button down, and from is merely where the
    // steps begin.
    if (!pressed) {
      ASSERT_TRUE(Shell("xdotool mousemove " + At(from) + " mousedown 1"));
    }
    Settle();
    for (int step = 1; step <= 10; ++step) {
      // Multiplying before dividing keeps the integer steps even: from 100 to 300, step 3 gives
      // 100 + 200 * 3 / 10 = 160, and step 10 lands exactly on the target.
      const IntPoint p{from.v + (to.v - from.v) * step / 10, from.h + (to.h - from.h) * step / 10};
      ASSERT_TRUE(Shell("xdotool mousemove " + At(p)));
      Settle(60);
    }
    // One more small motion over the target, after which the button is held until the target has
    // reacted. Letting go earlier could end the drag before the target knew of it.
    ASSERT_TRUE(Shell("xdotool mousemove " + At(IntPoint{to.v + 2, to.h + 2})));
    ASSERT_TRUE(PumpUntil(arrived)) << "the drag reached the target";
    ASSERT_TRUE(Shell("xdotool mouseup 1"));
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<CApplication> app;
  // Declared before window, so it is destroyed after it; the window and the panes are given its
  // address.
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
  // Latches the highlight, so having seen it once is enough even if a later poll finds it off.
  bool entered = false;
  DragWithMouse(Centre(a), Centre(b), [&] {
    entered = entered || b->IsWellHighlighted();
    return entered;
  });
  ASSERT_TRUE(PumpUntil([&] { return !director.commands.empty(); }))
      << "the drop reached the second well; drag token " << a->GetDragRecord().token;
  // Waits on after the first command so that a repeated drop command would be in the log before
  // the count.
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
  // The name has a space on purpose-built ground for the comparison below: a path that came
  // through still escaped or cut short would differ.
  const std::string path = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                           "/dragged file.spl";
  const std::string program = testsupport::BuildPath("tests/platform/gui_file_drag_source");
  // The list must end in a null pointer, and path and program must outlive the spawn call because
  // only their characters' addresses are stored.
  const char* argv[] = {program.c_str(), "700", "500", "20", path.c_str(), nullptr};
  pid_t helper = 0;
  // posix_spawn reports failure through its return value, and it takes program as a path without
  // searching PATH.
  ASSERT_EQ(posix_spawn(&helper, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  // xdotool search fails while no window matches, so this waits for the helper's window to appear.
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
  // Coordinates after --window count from that window's corner. The press happens here, which is
  // why DragWithMouse is told the button is down.
  ASSERT_TRUE(Shell("xdotool mousemove --window " + id + " 40 40 mousedown 1"));
  // The start, h 740 and v 540, is 700 + 40 and 500 + 40: the helper's first two arguments plus
  // the offset just clicked.
  DragWithMouse(IntPoint{540, 740}, Centre(well), [&] { return well->IsWellHighlighted(); }, true);
  ASSERT_TRUE(PumpUntil([&] { return !receiver.paths.empty(); }));
  EXPECT_EQ(receiver.paths, std::vector<std::string>{path});
  int status = 0;
  // WNOHANG gives 0 while the helper runs and its process id once it has ended, so events are
  // still handled during the wait and no zombie is left.
  ASSERT_TRUE(PumpUntil([&] { return waitpid(helper, &status, WNOHANG) == helper; }, 25));
}

// The picker opens the desktop's one colour chooser; a colour picked there
// is written into the owner's colour, the swatch shows it and the picker's
// command goes up; closing the chooser turns the picker off.
TEST_F(WellsGui, ThePickerOpensTheColourChooserAndTakesTheColourPicked) {
  CWindow* w = MakeWindow(100, 100);
  auto* picker = new XPickerButton(w, &director, kButtonToggle, 801, 20, 20, 0, 0);
  xColorObj owned;
  // A starting colour far from red, so the check for red further down can't pass on the old value.
  owned.SetRGB(0, nullptr, nullptr, 0.2, 0.4, 0.6);
  picker->SetColor(&owned);
  Settle();
  ASSERT_TRUE(Shell("xdotool mousemove " + At(Centre(picker)) + " click 1"));
  std::string chooser;
  ASSERT_TRUE(PumpUntil([&] {
    // The anchors admit only a window titled exactly Colours. The id stays as text for the later
    // commands and becomes a number for the capture.
    chooser = FirstLine("xdotool search --onlyvisible --name '^Colours$' 2>/dev/null");
    return !chooser.empty();
  }));
  EXPECT_EQ(picker->GetValue(), 1);
  EXPECT_TRUE(picker->OwnsColorPanel());
  EXPECT_EQ(host::GetSharedPanelColorMode(), host::ColorPanelMode::kRGB);
  // Out of the way of the picker's window, which is captured below.
  ASSERT_TRUE(Shell("xdotool windowmove --sync " + chooser + " 700 300"));
  Settle(500);

  // The chooser's palette for RGB colours holds pure red: find its swatch
  // in a capture of the chooser and click it.
  const std::string path = "wells_colour_chooser.png";
  ASSERT_TRUE(testsupport::Capture(std::stoull(chooser), path));
  const auto shot = host::ReadPngFile(path);
  ASSERT_NE(shot, nullptr);
  // Starts as an inverted box that the first match replaces. Red pixels from x 40 to 59 give left
  // 40, right 59 and a click at 49; with no match right stays -1, which the assertion after the
  // loop catches.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  for (int y = 0; y < int(shot->height); ++y)
    for (int x = 0; x < int(shot->width); ++x)
      if (testsupport::Within(testsupport::PixelAt(*shot, x, y), {255, 0, 0}, 8)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "no red swatch in " << path;
  // Forgets what opening the chooser sent, so the wait and the exact comparison below concern the
  // pick alone.
  director.commands.clear();
  ASSERT_TRUE(Shell("xdotool mousemove --window " + chooser + " " + std::to_string((left + right) / 2) + " " +
                    std::to_string((top + bottom) / 2) + " click 1"));
  ASSERT_TRUE(PumpUntil([&] { return !director.commands.empty(); })) << "the pick reached the picker";
  EXPECT_EQ(director.commands, std::vector<CommandNumber>{801});
  RGBAColor written{0, 0, 0, 0};
  owned.GetScreenRGBA(&written, false);
  // Tolerances instead of exact ones and zeros leave room for rounding on the way through the
  // chooser.
  EXPECT_GT(written.red, 0.97);
  EXPECT_LT(written.green, 0.03);
  EXPECT_LT(written.blue, 0.03);

  // The picker's swatch shows the colour: its centre in a capture.
  Settle();
  w->Refresh();
  Settle();
  ASSERT_TRUE(testsupport::Capture(Host()->GetXWindowId(), "wells_picker.png"));
  const auto well = host::ReadPngFile("wells_picker.png");
  ASSERT_NE(well, nullptr);
  const int scale = testsupport::RequestedScale();
  // The probe is in window units and the capture in device pixels: at scale 2 the point (40, 30)
  // is pixel (80, 60).
  EXPECT_TRUE(testsupport::Within(testsupport::PixelAt(*well, 40 * scale, 30 * scale), {255, 0, 0}, 8));

  // Closing the chooser turns the picker off.
  ASSERT_TRUE(Shell("xdotool windowactivate --sync " + chooser + " key Escape"));
  ASSERT_TRUE(PumpUntil([&] { return picker->GetValue() == 0; }));
  EXPECT_FALSE(picker->OwnsColorPanel());
  EXPECT_FALSE(host::IsSharedPanelVisible(host::SharedPanel::kColor));
}

}  // namespace
