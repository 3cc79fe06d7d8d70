// Mouse, keys, drags and cursors in real windows on a display with the
// openbox window manager (with_wm.sh), driven by xdotool: a press at a
// pane's centre reaches its tracking with the pane point and click count 1,
// a double click count 2; wheel clicks reach the pane with the wheel's sign;
// Escape reaches the command target with key code 53; a drag from a pane of
// one window to a pane of another enters, updates and drops once; the
// pointer over a pane asking for cursor 4 makes "text" the cursor shown.
// Skipped without a display.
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

#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "framework/Application.h"
#include "framework/CachedImage.h"
#include "framework/Director.h"
#include "framework/DragObject.h"
#include "framework/EventModifiers.h"
#include "framework/Pane.h"
#include "framework/Window.h"
#include "host/Platform.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/Cursors.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/support/SourcePaths.h"

// Checks event delivery end to end: xdotool makes real X input, the toolkit turns it into calls on
// a pane, and the pane's recorded counts and values are compared with what was sent. The fixture
// builds the platform, bridges and application, then makes windows and waits until each stands
// where it was asked to. Shell commands block the test's thread, so the events they cause are
// handled afterwards, when PumpUntil or Settle turns the main loop. A test therefore runs in
// pairs: send input, then pump until the record shows it. Screen positions are computed from pane
// geometry, which is why a window must have settled before a centre is taken.
extern char** environ;

namespace {

class TestDirector : public CDirector {
 public:
  TestDirector() : CDirector(nullptr, false) {}
};

// Blocks until the command ends, with the main loop standing still meanwhile; true means an exit
// status of 0, so a failing xdotool stops the test at its ASSERT.
bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// A pane that tracks every press and records what reaches it.
class EventPane : public CPane, public CDragObject {
 public:
  EventPane(CView* enclosure, int32_t h, int32_t v) : CPane(enclosure, nullptr, 100, 80, h, v, 0, 2) {
    SetMouseSensitive(true);
    SetDragRoles(true, true, 0);
  }
  // A drag source refuses tracking, so a press on it is left free to start a drag and adds nothing
  // to begins.
  bool CanTrackMouse(const IntPoint&, const EventModifiers*) override { return !dragSource; }
  bool BeginTracking(const IntPoint& p, const EventModifiers* m) override {
    // Noted before the base class runs, so the record holds whatever the base answers.
    begins.push_back({p, m->clickCount});
    return CPane::BeginTracking(p, m);
  }
  void DoScrollWheel(const IntPoint&, const EventModifiers*, double, double dy) override { wheel.push_back(dy); }
  void DoKeyDown(KeyEventRecord* key, EventModifiers*) override { keys.push_back(key->keyCode); }
  void DoMouseMoved(const IntPoint&, int32_t, const EventModifiers*) override {
    // Without the guard a motion arriving when no application exists would dereference null.
    if (gApplication != nullptr) gApplication->AdjustCursor(cursor);
  }
  bool ProvideDragData(DragSession* session, const IntPoint&, const EventModifiers*) override {
    // The length 4 counts the letters of "item" without a terminating zero; the receiver must go
    // by the length too.
    AddDragEntry(&session->entries, 0, nullptr, "org.example.events", "item", 4);
    return true;
  }
  bool AcceptsDragEntries(const DragEntryList*) override { return true; }
  bool DragEntered(const DragEntryList*) override {
    ++entered;
    return true;
  }
  int32_t CanAcceptDragAnywhere(const DragEntryList*) override {
    // Counts the updates; the drag tests wait for the first one before they release the button.
    ++updates;
    return kDragAcceptGeneric;
  }
  int16_t ReceiveDropItem(const DragEntryList* entries, int32_t, bool, const IntPoint&) override {
    ++drops;
    int64_t length = 0;
    void* block = nullptr;
    // Serves both kinds of drop: a pane's own type fills dropped, a file fills droppedFile, and a
    // result of 0 means the data was found. The block belongs to the caller afterwards and is
    // disposed once its bytes are copied.
    if (GetDragItemData(entries, 1, 0, nullptr, "org.example.events", nullptr, &length, &block) == 0) {
      dropped.assign(static_cast<char*>(block), size_t(length));
      DisposeBlock(block);
    }
    CFileSystemObject file;
    if (GetDraggedFile(entries, 1, &file) == 0) file.CopyURL(&droppedFile);
    return 0;
  }

  struct Begin {
    IntPoint point;
    int32_t count;
  };
  std::vector<Begin> begins;
  std::vector<double> wheel;
  std::vector<uint16_t> keys;
  int32_t cursor = 0;
  bool dragSource = false;
  int entered = 0, updates = 0, drops = 0;
  std::string dropped;
  FileURL droppedFile;
};

class EventsGui : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    // Keeps GTK's accessibility bridge from starting; it has to be set before the platform
    // initialises GTK.
    setenv("NO_AT_BRIDGE", "1", 1);
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallWindowBridge();
    InstallCursorBridge();
    app = std::make_unique<CApplication>();
    gCommandTarget = nullptr;
  }
  void TearDown() override {
    // Runs even when SetUp skipped, hence the null check on the platform below. Windows go first,
    // while the application, the bridges and the platform they were made with still exist; the
    // platform goes last, after its remaining events are dispatched.
    windows.clear();
    app.reset();
    gCommandTarget = nullptr;
    InstallCursorBridgeServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    if (platform) platform->DispatchPending();
    platform.reset();
  }

  // The condition is tested before anything is dispatched, so one already true returns at once,
  // and it is not called again after it has held. The 2 ms sleep happens just when no event was
  // pending.
  bool PumpUntil(const std::function<bool()>& condition, int seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (!platform->DispatchPending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Lets the loop run for a while (events in flight).
  void Settle(int ms = 150) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The result is ignored, and PumpUntil's default limit caps the wait at about 10 seconds.
    PumpUntil([&] { return std::chrono::steady_clock::now() > end; });
  }

  CWindow* MakeWindow(int32_t left, int32_t top) {
    windows.push_back(std::make_unique<CWindow>(IntRect{0, 0, 200, 300}, 1, false, 0, false, &director, 31));
    CWindow* w = windows.back().get();
    // Both types the drag tests use are registered here, the URI list for files and the panes' own
    // type.
    w->AddDragType(host::kUriListType);
    w->AddDragType("org.example.events");
    w->MoveWindowTo(left, top);
    w->Select();
    auto* host = static_cast<host::gtk::GtkHostWindow*>(static_cast<XNSWindow*>(w->GetNSWindowBridge())->GetHostWindow());
    // The window manager places the window asynchronously, so the position is polled until it
    // matches. EXPECT is used because ASSERT cannot return from a function with a result.
    EXPECT_TRUE(PumpUntil([&] {
      IntRect content{0, 0, 0, 0};
      w->GetContentRect(&content);
      return host->IsMapped() && content.left == left && content.top == top;
    }));
    Settle();
    return w;
  }
  // The pane's centre on the screen.
  static IntPoint Centre(CPane* pane) {
    IntRect frame;
    pane->GetFrame(&frame);
    // IntPoint takes v before h. A pane 100 wide and 80 high gives v 40, h 50, the point the press
    // test expects.
    return pane->PaneToGlobalPoint(IntPoint{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2});
  }
  // xdotool wants x before y, the reverse of IntPoint's order.
  static std::string At(const IntPoint& p) { return std::to_string(p.h) + " " + std::to_string(p.v); }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<CApplication> app;
  TestDirector director;
  std::vector<std::unique_ptr<CWindow>> windows;
};

}  // namespace

TEST_F(EventsGui, PressesWheelAndKeysReachThePane) {
  CWindow* w = MakeWindow(100, 100);
  auto* pane = new EventPane(w, 40, 30);
  Settle();
  const IntPoint centre = Centre(pane);
  ASSERT_TRUE(Shell("xdotool mousemove " + At(centre) + " click 1"));
  ASSERT_TRUE(PumpUntil([&] { return pane->begins.size() == 1; }));
  EXPECT_EQ(pane->begins[0].point.h, 50);
  EXPECT_EQ(pane->begins[0].point.v, 40);
  EXPECT_EQ(pane->begins[0].count, 1);
  Settle(700);  // past the double-click time
  // With the earlier single click this makes three presses. The 60 ms gap is short enough for the
  // second of the pair to count as a double click.
  ASSERT_TRUE(Shell("xdotool click --repeat 2 --delay 60 1"));
  ASSERT_TRUE(PumpUntil([&] { return pane->begins.size() == 3; }));
  EXPECT_EQ(pane->begins[1].count, 1);
  EXPECT_EQ(pane->begins[2].count, 2);

  // X reports the wheel as buttons: 4 is up, 5 is down.
  ASSERT_TRUE(Shell("xdotool click 4"));
  ASSERT_TRUE(PumpUntil([&] { return !pane->wheel.empty(); }));
  EXPECT_GT(pane->wheel.back(), 0) << "away from the user: up";
  // Lets late events of the first wheel click arrive before the record is cleared, so they cannot
  // be taken for the second one.
  Settle();
  pane->wheel.clear();
  ASSERT_TRUE(Shell("xdotool click 5"));
  ASSERT_TRUE(PumpUntil([&] { return !pane->wheel.empty(); }));
  EXPECT_LT(pane->wheel.back(), 0);

  // SetUp left no command target, so the pane must become it before a key can reach it.
  ASSERT_TRUE(pane->BecomeTarget());
  ASSERT_TRUE(Shell("xdotool key Escape"));
  ASSERT_TRUE(PumpUntil([&] { return !pane->keys.empty(); }));
  // 53 is the Mac's virtual key code for Escape, not X's keycode, so this also checks the
  // translation.
  EXPECT_EQ(pane->keys[0], 53);
}

TEST_F(EventsGui, ThePointerOverAPaneAskingForCursorFourShowsText) {
  CWindow* w = MakeWindow(100, 100);
  auto* pane = new EventPane(w, 40, 30);
  pane->cursor = 4;
  Settle();
  const IntPoint centre = Centre(pane);
  // An earlier test may have left the pointer exactly on this centre, where a move would cause no
  // motion; going 3 pixels off first makes the next move a real one.
  ASSERT_TRUE(Shell("xdotool mousemove " + At(IntPoint{centre.v + 3, centre.h + 3})));
  ASSERT_TRUE(Shell("xdotool mousemove " + At(centre)));
  ASSERT_TRUE(PumpUntil([&] { return platform->GetCursor() != nullptr && platform->GetCursor()->GetName() == "text"; }));
}

TEST_F(EventsGui, ADragBetweenPanesOfTwoWindowsDropsOnce) {
  CWindow* first = MakeWindow(50, 100);
  // The left edges are 350 apart and the windows' longer side is 300, so they do not overlap.
  CWindow* second = MakeWindow(400, 100);
  auto* source = new EventPane(first, 40, 30);
  source->dragSource = true;
  auto* target = new EventPane(second, 40, 30);
  Settle();
  const IntPoint from = Centre(source), to = Centre(target);
  ASSERT_TRUE(Shell("xdotool mousemove " + At(from) + " mousedown 1"));
  Settle();
  for (int step = 1; step <= 12; ++step) {
    // Multiplying before dividing makes step 12 land exactly on the target. With centres at h 140
    // and 490, step 1 gives 140 + 350 / 12 = 169.
    const IntPoint p{from.v + (to.v - from.v) * step / 12, from.h + (to.h - from.h) * step / 12};
    ASSERT_TRUE(Shell("xdotool mousemove " + At(p)));
    Settle(60);
  }
  // One more small motion inside the target, so that it gets an update after the pointer has
  // arrived.
  ASSERT_TRUE(Shell("xdotool mousemove " + At(IntPoint{to.v + 2, to.h + 2})));
  ASSERT_TRUE(PumpUntil([&] { return target->updates > 0; })) << "the drag reached the other window";
  ASSERT_TRUE(Shell("xdotool mouseup 1"));
  ASSERT_TRUE(PumpUntil([&] { return target->drops > 0; }));
  // Leaves time for a second drop to show up, without which the count of 1 would prove little.
  Settle(300);
  EXPECT_EQ(target->entered, 1);
  EXPECT_GE(target->updates, 1);
  EXPECT_EQ(target->drops, 1);
  EXPECT_EQ(target->dropped, "item");
  EXPECT_EQ(source->drops, 0);
}

TEST_F(EventsGui, AFileDraggedFromAnotherProgramLandsAsAPath) {
  CWindow* w = MakeWindow(100, 100);
  auto* target = new EventPane(w, 40, 30);
  Settle();
  // The space in the name must survive the URI list, where it is escaped.
  const std::string path = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                           "/dragged file.spl";
  const std::string program = testsupport::BuildPath("tests/platform/gui_file_drag_source");
  // Position 700, 500, a limit of 20 seconds and one path: the fewest arguments the helper
  // accepts.
  const char* argv[] = {program.c_str(), "700", "500", "20", path.c_str(), nullptr};
  pid_t helper = 0;
  // posix_spawn returns an error number rather than -1, so 0 is the success value. The environment
  // is passed on so that the helper finds the same display.
  ASSERT_EQ(posix_spawn(&helper, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  ASSERT_TRUE(PumpUntil([&] { return Shell("xdotool search --onlyvisible --name 'file drag source' >/dev/null"); }));
  Settle(500);
  const std::string id = [] {
    std::string out;
    FILE* pipe = popen("xdotool search --onlyvisible --name 'file drag source' | head -1", "r");
    char buffer[64];
    while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    if (pipe != nullptr) pclose(pipe);
    // Keeps the first line without its newline; if there is none, find gives npos and the whole
    // string is kept.
    return out.substr(0, out.find('\n'));
  }();
  ASSERT_TRUE(Shell("xdotool mousemove --window " + id + " 40 40 mousedown 1"));
  const IntPoint to = Centre(target);
  Settle();
  for (int step = 1; step <= 10; ++step) {
    // Starts at 740, 540: the helper's corner 700, 500 plus the 40, 40 pressed inside its window.
    // With the target's centre at 190, 170, step 1 goes to 685, 503.
    ASSERT_TRUE(Shell("xdotool mousemove " + std::to_string(740 + (to.h - 740) * step / 10) + " " +
                    std::to_string(540 + (to.v - 540) * step / 10)));
    Settle(60);
  }
  ASSERT_TRUE(Shell("xdotool mousemove " + At(IntPoint{to.v + 2, to.h + 2})));
  ASSERT_TRUE(PumpUntil([&] { return target->updates > 0; })) << "the drag reached the window";
  ASSERT_TRUE(Shell("xdotool mouseup 1"));
  ASSERT_TRUE(PumpUntil([&] { return target->drops > 0; }));
  EXPECT_EQ(target->droppedFile, path);
  int status = 0;
  // WNOHANG lets the loop keep turning while the helper finishes. The 25 seconds exceed the
  // helper's own 20, so a drag that failed ends in its exit status 1 rather than in a timeout
  // here.
  ASSERT_TRUE(PumpUntil([&] { return waitpid(helper, &status, WNOHANG) == helper; }, 25));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program saw its drag dropped: " << status;
}
