// The inspector's pop-ups and picture well in a real window made here (the
// General tab places them with its own layouts): the contrast pop-up beside
// a live field is opened with a click and a preset picked with the keys
// (xdotool); the field shows it and 460 reaches the supervisor once. Files dragged from a small GTK program onto the picture
// well: one picture reaches the file receiver (the well highlighted while
// over it); two pictures or a native document neither highlight it nor
// reach the receiver. A double click on the well opens its file through the
// launcher, unless the file cannot be located. Needs a display; skipped
// without one. The captures stay in the working folder.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FileSystemObject.h"
#include "framework/Director.h"
#include "framework/FolderInfo.h"
#include "framework/OpenFileType.h"
#include "framework/Window.h"
#include "host/DragData.h"
#include "host/ImageFile.h"
#include "host/Launch.h"
#include "host/PngImage.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "inspector/ImageWellPane.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "framework/CachedImage.h"
#include "platform/Cursors.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"

extern char** environ;

namespace {

using testsupport::PixelAt;
using testsupport::Rgb;

class PlainDirector : public CDirector {
 public:
  PlainDirector() : CDirector(nullptr, false) {}
};

class Recorder : public CBureaucrat {
 public:
  explicit Recorder(CBureaucrat* window) : CBureaucrat(window) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  int Count(CommandNumber command) const {
    int n = 0;
    for (CommandNumber c : commands) n += c == command;
    return n;
  }
  std::vector<CommandNumber> commands;
};

// The document's side of a drop: what it was handed.
class Receiver : public XFileReceiver {
 public:
  std::vector<std::string> paths;
  bool TakeFile(CFileSystemObject* file) override {
    std::string path;
    file->GetPathString(&path);
    paths.push_back(path);
    return true;
  }
};

std::vector<std::string> gOpened;
int RecordOpen(const std::string& path, const std::string&) {
  gOpened.push_back(path);
  return 0;
}

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string FirstLine(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[64];
  while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pipe != nullptr) pclose(pipe);
  return out.substr(0, out.find('\n'));
}

class PopupsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::DisplayForTests()) GTEST_SKIP() << "no display";
    setenv("NO_AT_BRIDGE", "1", 1);
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallWindowBridge();
    InstallCursorBridge();
    InstallAppearanceModule();
    gCommandTarget = nullptr;
    app = std::make_unique<TestApp>();
    window = std::make_unique<CWindow>(IntRect{100, 100, 420, 340}, kWindowKindDocument, false, 0, false, &director,
                                       31);
    window->AddDragType(host::kUriListType);
    recorder = std::make_unique<Recorder>(window.get());
  }
  void TearDown() override {
    host::SetFileOpener(nullptr);
    gCommandTarget = nullptr;
    window.reset();
    recorder.reset();
    app.reset();
    gCommandTarget = nullptr;
    InstallAppearanceServices(nullptr);
    InstallCursorBridgeServices(nullptr);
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
  bool Pump(const std::function<bool()>& condition, double seconds = 10) {
    return testsupport::PumpUntil(*platform, condition, seconds);
  }
  void Settle(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    Pump([&] { return std::chrono::steady_clock::now() > end; });
  }
  // Mapped, active and where the test put it (global points are computed
  // from the window's own idea of its place).
  void ShowWindow() {
    window->MoveWindowTo(100, 100);
    window->Select();
    ASSERT_TRUE(Pump([&] {
      IntRect content{0, 0, 0, 0};
      window->GetContentRect(&content);
      return Host()->IsMapped() && Host()->GetXWindowId() != 0 && window->IsActive() && content.left == 100 &&
             content.top == 100;
    }));
    Settle(200);
  }
  // A pane's frame in the window pixels xdotool and the capture take.
  IntRect OnScreen(CPane* pane) {
    IntRect frame;
    pane->GetFrame(&frame);
    IntRect r = pane->PaneToWindowRect(frame);
    OffsetIntRect(r, 0, static_cast<int>(Host()->GetMenuBarHeight()));
    return r;
  }
  static IntPoint Centre(CPane* pane) {
    IntRect frame;
    pane->GetFrame(&frame);
    return pane->PaneToGlobalPoint(IntPoint{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2});
  }
  static std::string At(const IntPoint& p) { return std::to_string(p.h) + " " + std::to_string(p.v); }
  std::unique_ptr<host::RasterImage> Shot(const std::string& path) {
    window->DisplayWindow(false);
    for (int i = 0; i < 20; ++i) platform->DispatchPending();
    if (!testsupport::Capture(Host()->GetXWindowId(), path)) return nullptr;
    return host::ReadPngFile(path);
  }
  // Starts the drag source with the files, presses in it, moves over the
  // well in steps (noting whether it lit up) and lets go there; answers
  // whether the well was highlighted on the way.
  bool DragFilesOnto(XImagePicturePane* well, const std::vector<std::string>& paths) {
    const std::string program = testsupport::BuildPath("tests/platform/gui_file_drag_source");
    std::vector<const char*> argv = {program.c_str(), "700", "500", "20"};
    for (const std::string& p : paths) argv.push_back(p.c_str());
    argv.push_back(nullptr);
    pid_t helper = 0;
    EXPECT_EQ(posix_spawn(&helper, program.c_str(), nullptr, nullptr, const_cast<char**>(argv.data()), environ), 0);
    EXPECT_TRUE(Pump([&] { return Shell("xdotool search --onlyvisible --name 'file drag source' >/dev/null"); }));
    Settle(500);
    const std::string id = FirstLine("xdotool search --onlyvisible --name 'file drag source' | head -1");
    EXPECT_TRUE(Shell("xdotool mousemove --window " + id + " 40 40 mousedown 1"));
    Settle(150);
    bool lit = false;
    const IntPoint from{540, 740}, to = Centre(well);
    for (int step = 1; step <= 10; ++step) {
      const IntPoint p{from.v + (to.v - from.v) * step / 10, from.h + (to.h - from.h) * step / 10};
      EXPECT_TRUE(Shell("xdotool mousemove " + At(p)));
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
      Pump([&] {
        lit = lit || well->IsWellHighlighted();
        return std::chrono::steady_clock::now() > end;
      });
    }
    EXPECT_TRUE(Shell("xdotool mousemove " + At(IntPoint{to.v + 2, to.h + 2})));
    // Over the well for a moment: long enough for the highlight to come.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(lit ? 100 : 1500);
    Pump([&] {
      lit = lit || well->IsWellHighlighted();
      return (lit && std::chrono::steady_clock::now() > end - std::chrono::milliseconds(1400)) ||
             std::chrono::steady_clock::now() > end;
    });
    EXPECT_TRUE(Shell("xdotool mouseup 1"));
    int status = 0;
    EXPECT_TRUE(Pump([&] { return waitpid(helper, &status, WNOHANG) == helper; }, 25)) << "the drag source ended";
    Settle(200);
    return lit;
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<TestApp> app;
  PlainDirector director;
  std::unique_ptr<CWindow> window;
  std::unique_ptr<Recorder> recorder;
  testsupport::TempDir dir;
};

TEST_F(PopupsWindow, AContrastPresetChosenFromTheMenuReachesTheFieldAndTheTab) {
  auto* field = new XLiveText(window.get(), recorder.get(), 80, 22, 40, 40, 1);
  field->SetRange(0, 0, -1000, 1000);
  ArrowPopupArgs args;
  args.enclosure = window.get();
  args.supervisor = recorder.get();
  args.width = 20;
  args.height = 20;
  args.h = 130;
  args.v = 40;
  auto* popup = new XContrastPopupPane(219, args);
  popup->SetValueField(field);
  field->SetValue(true, 10);
  ShowWindow();
  ASSERT_TRUE(Pump([&] { return field->GetNativeEntry() != nullptr && field->GetNativeEntry()->IsVisible(); }));

  // The menu lists -100 -50 -33 -25 -10 0 10 25 ... and opens with the
  // field's 10 checked; with the pointer moved off it, Home goes to the
  // first item, -100 (the menu's capture is kept).
  const int shown = testsupport::VisibleWindowCount();
  const IntRect at = OnScreen(popup);
  const std::string w = std::to_string(Host()->GetXWindowId());
  const int x = (at.left + at.right) / 2, y = (at.top + at.bottom) / 2;
  ASSERT_TRUE(Shell("(xdotool mousemove --window " + w + " " + std::to_string(x + 40) + " " + std::to_string(y + 40) +
                    " sleep 0.2 mousemove --sync --window " + w + " " + std::to_string(x) + " " + std::to_string(y) +
                    " click 1 sleep 0.3; " + testsupport::WaitForMoreWindows(shown) +
                    "; xdotool mousemove 1000 740 sleep 0.3 key Home sleep 0.3; import -window root "
                    "inspector_popups_menu.png; xdotool key Return) >/dev/null 2>&1 &"));
  ASSERT_TRUE(Pump([&] { return recorder->Count(460) > 0 && testsupport::VisibleWindowCount() == shown; }))
      << "the field holds " << field->GetStoredValue();
  Settle(300);
  EXPECT_EQ(field->GetStoredValue(), -100);
  EXPECT_EQ(recorder->Count(460), 1);
  EXPECT_EQ(field->GetNativeEntry()->GetText(), "-100");
  EXPECT_EQ(popup->GetCurrentCommand(), 6371);

  auto shot = Shot("inspector_popups_contrast.png");
  ASSERT_NE(shot, nullptr);
  // The field's ground is light right of its short text; the pop-up button
  // carries its arrow's ink.
  const IntRect f = OnScreen(field);
  const Rgb ground = PixelAt(*shot, f.right - 6, (f.top + f.bottom) / 2);
  EXPECT_GT(ground.r + ground.g + ground.b, 3 * 200);
  int ink = 0;
  for (int py = at.top; py < at.bottom; ++py)
    for (int px = at.left; px < at.right; ++px) {
      const Rgb p = PixelAt(*shot, px, py);
      if (p.r + p.g + p.b < 3 * 140) ++ink;
    }
  EXPECT_GT(ink, 2) << "the pop-up's arrow is not drawn";
}

TEST_F(PopupsWindow, OnePictureDraggedOntoTheWellReachesTheReceiver) {
  auto* well = new XImagePicturePane(window.get(), recorder.get(), 100, 100, 40, 40, kSizeFollowsLeft, kSizeFollowsTop);
  Receiver receiver;
  well->SetDropReceiver(&receiver);
  // A picture the program's encoder wrote, a second one, a native document.
  const uint8_t rgb[12] = {200, 30, 30, 30, 200, 30, 30, 30, 200, 250, 250, 250};
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(host::EncodeOpaquePNG(rgb, 2, 2, 72, &bytes));
  const std::string png = (dir.Path() / "dropped picture.png").string();
  const std::string png2 = (dir.Path() / "second.png").string();
  const std::string native = (dir.Path() / "plate.spirelle").string();
  for (const std::string& p : {png, png2})
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::ofstream(native) << "x";
  well->SetImage(host::Image::FromRGBA(std::vector<uint8_t>{200, 30, 30, 255, 30, 30, 200, 255}.data(), 2, 1, 8));
  ShowWindow();

  EXPECT_TRUE(DragFilesOnto(well, {png})) << "the picture did not light the well";
  ASSERT_TRUE(Pump([&] { return !receiver.paths.empty(); }));
  EXPECT_EQ(receiver.paths, std::vector<std::string>{png});
  EXPECT_FALSE(well->IsWellHighlighted());
  receiver.paths.clear();
  EXPECT_FALSE(DragFilesOnto(well, {png, png2})) << "two files lit the well";
  EXPECT_FALSE(DragFilesOnto(well, {native})) << "a native document lit the well";
  EXPECT_TRUE(receiver.paths.empty());

  // The picture fills the content rectangle: its left half red, its right
  // half blue, whatever the proportions (2 x 1 pixels into a square).
  auto shot = Shot("inspector_popups_well.png");
  ASSERT_NE(shot, nullptr);
  const IntRect at = OnScreen(well);
  const int inset = 7;  // the well's content inset less 2
  const int midY = (at.top + at.bottom) / 2;
  const Rgb left = PixelAt(*shot, at.left + inset + 10, midY);
  const Rgb right = PixelAt(*shot, at.right - inset - 10, midY);
  const Rgb top = PixelAt(*shot, at.left + inset + 10, at.top + inset + 6);
  EXPECT_GT(left.r, left.b + 80);
  EXPECT_GT(right.b, right.r + 80);
  EXPECT_GT(top.r, top.b + 80) << "the picture does not reach the top of the content";

  // A double click opens the file through the launcher; a file that cannot
  // be located leaves the well deaf.
  host::SetFileOpener(RecordOpen);
  gOpened.clear();
  const std::string w = std::to_string(Host()->GetXWindowId());
  auto doubleClick = [&] {
    const int x = (at.left + at.right) / 2, y = (at.top + at.bottom) / 2;
    return Shell("xdotool mousemove --window " + w + " " + std::to_string(x + 30) + " " + std::to_string(y + 30) +
                 " sleep 0.2 mousemove --sync --window " + w + " " + std::to_string(x) + " " + std::to_string(y) +
                 " click --repeat 2 --delay 80 1");
  };
  XFolderInfo missing;
  missing.SetFromPOSIXPath((dir.Path() / "gone.png").string().c_str());
  well->SetFileRecord(&missing);
  ASSERT_TRUE(doubleClick());
  Settle(600);
  EXPECT_TRUE(gOpened.empty());
  XFolderInfo found;
  found.SetFromPOSIXPath(png.c_str());
  well->SetFileRecord(&found);
  ASSERT_TRUE(doubleClick());
  ASSERT_TRUE(Pump([&] { return !gOpened.empty(); })) << "the double click did not open the file";
  EXPECT_EQ(gOpened, std::vector<std::string>{png});
}

}  // namespace
