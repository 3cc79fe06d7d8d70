// A three-column list of 1,000 rows under its header in a real window on a
// display with the openbox window manager (with_wm.sh), light and dark:
// xdotool clicks, shift-clicks and arrow keys give the list's selections, a
// column's right edge dragged resizes it by the clamped change, and the
// capture shows the selection bar and the plain rows in their colours.
// Skipped without a display. The captures stay in the working folder.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "foundation/PtrArray.h"
#include "framework/Director.h"
#include "framework/Window.h"
#include "host/PngImage.h"
#include "host/gtk/GtkNativeView.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/GuiWindow.h"
#include "widgets/Appearance.h"
#include "widgets/ListColumns.h"

// The list runs in this process while xdotool, started as a child, sends pointer and key events to
// its window. The child's exit doesn't mean the events have been handled here, so the test pumps
// the platform until the expected selection or width appears. The fixture owns the rows and passes
// them to the list as an array of pointers. The list's selection is kept apart from them, as heap
// copies of the row ids. The colours expected in the capture come from the list's own colour
// table, so one test body serves both appearances.
extern char** environ;

namespace {

struct Row {
  int id;
};

class RowList : public XListPanorama {
 public:
  using XListPanorama::XListPanorama;
  // By the time the base destructor runs, a virtual call no longer reaches this class, so the int
  // entries are freed here.
  ~RowList() override { RowList::DeleteSelectionArray(); }
  void MakeSelectionArray() override { itsSelection = new CVoidPtrArray(10); }
  void DeleteSelectionArray() override {
    if (itsSelection == nullptr) return;
    // The array counts from 1, unlike ItemAtIndex below. The cast is needed because deleting
    // through a void pointer is undefined.
    for (int32_t i = 1; i <= itsSelection->GetCount(); ++i) delete static_cast<int*>(itsSelection->GetItem(i));
    delete itsSelection;
    // With the pointer null, a second call returns at once instead of freeing the array twice.
    itsSelection = nullptr;
  }
  // The entry holds the id, not the row's address, so two rows with equal ids would count as the
  // same item.
  void* MakeSelectionEntry(void* item) override { return new int(static_cast<Row*>(item)->id); }
  void DeleteSelectionEntry(void* entry) override { delete static_cast<int*>(entry); }
  bool IsSameItem(const void* item, const void* entry) override {
    return item != nullptr && entry != nullptr && static_cast<const Row*>(item)->id == *static_cast<const int*>(entry);
  }
  // Walks the rows in display order, so the ids come out ascending here whatever order they were
  // selected in.
  std::vector<int> Selected() {
    std::vector<int> ids;
    for (int32_t i = 0; i < itsItems->GetCount(); ++i)
      if (IsSelected(ItemAtIndex(i))) ids.push_back(static_cast<Row*>(ItemAtIndex(i))->id);
    return ids;
  }
};

class PlainDirector : public CDirector {
 public:
  PlainDirector() : CDirector(nullptr, false) {}
};

// Blocks until xdotool has exited, and no events are dispatched here meanwhile. True only for a
// normal exit with status 0.
bool Xdotool(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"xdotool"};
  // These pointers borrow the strings of args, which must stay unchanged until the spawn.
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, const_cast<char**>(argv.data()), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

testsupport::Rgb ToRgb(const ThemeRGBA& c) {
  // Rounds to the nearest step instead of truncating: 0.5 gives 127.5 and so 128.
  return {int(std::lround(c.red * 255)), int(std::lround(c.green * 255)), int(std::lround(c.blue * 255))};
}

class ListGui : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // A skip leaves SetUp at once, but TearDown still runs, so it must cope with members that were
    // never filled.
    if (!testsupport::DisplayForTests()) GTEST_SKIP() << "no display";
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    // Only a raw pointer is handed over; the fixture keeps ownership and uninstalls the platform
    // before destroying it.
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    host::gtk::GtkNativeView::SetDesktopPrefersDark(GetParam());
    gCommandTarget = nullptr;
    app = std::make_unique<TestApp>();
    app->FinishStartUp();
    for (int i = 0; i < 1000; ++i) rows[i].id = i + 1;
    for (Row& r : rows) items.Append(&r);
  }
  void TearDown() override {
    gCommandTarget = nullptr;
    // The window must go first: left to the members' destructors, rows and items would be
    // destroyed before it.
    window.reset();
    app.reset();
    host::gtk::GtkNativeView::SetDesktopPrefersDark(false);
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
  // Window content coordinates to the X window's.
  std::vector<std::string> At(int x, int y) {
    const int s = testsupport::RequestedScale();
    const int bar = static_cast<int>(Host()->GetMenuBarHeight());
    // The menu bar's height is added before scaling: at scale 2 with a bar of 20, the point (150,
    // 46) becomes (300, 132).
    return {"mousemove", "--sync", "--window", std::to_string(Host()->GetXWindowId()), std::to_string(x * s),
            std::to_string((y + bar) * s)};
  }
  bool ClickAt(int x, int y, bool shift = false) {
    std::vector<std::string> args = At(x, y);
    // Shift is pressed and released in the same xdotool run as the click, so it isn't left down
    // for the next input.
    if (shift) args.insert(args.end(), {"keydown", "shift"});
    args.insert(args.end(), {"click", "1"});
    if (shift) args.insert(args.end(), {"keyup", "shift"});
    return Xdotool(args);
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<TestApp> app;
  PlainDirector director;
  std::unique_ptr<CWindow> window;
  Row rows[1000];
  CVoidPtrArray items{100};
};

TEST_P(ListGui, ClicksKeysAndAColumnEdge) {
  // The rectangle is top, left, bottom, right: 300 high and 360 wide.
  window = std::make_unique<CWindow>(IntRect{100, 100, 400, 460}, kWindowKindDocument, false, 0, false, &director, 31);
  auto* bar = new XListInfoBar(window.get(), window.get(), 340, 18, 0, 0, 5, 2);
  auto* list = new RowList(window.get(), window.get(), 340, 270, 0, 18, 5, 5);
  bar->itsList = list;
  bar->itsClampToBar = 1;
  list->itsInfoBar = bar;
  list->itsAlternateRows = 0;
  for (int i = 0; i < 3; ++i) {
    auto* column = new XSizerListButton(bar, bar, window.get(), kButtonToggle, kBezelTheme, 0, 0, 700 + i, 0, 0, 0,
                                        0, 100, 18, 0, 0, 4, 4, 0, 8, 0, false);
    column->SetColumnKind(i + 1);
    column->itsResizeCommand = 710 + i;
    column->itsMinimumWidth = 40;
    column->itsMaximumWidth = 150;
    bar->itsColumns->Append(column);
  }
  bar->LayoutColumns();
  list->SetItems(&items);
  window->Select();
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
    return Host()->IsMapped() && Host()->GetXWindowId() != 0 && window->IsActive();
  }));

  // Row i (display index i - 1) lies at 18 + 19 (i - 1) .. in the window.
  auto rowY = [](int row) { return 18 + 19 * (row - 1) + 9; };
  // A window manager may drop the very first click of a new window: the
  // click is given again until it lands (it selects the same row).
  bool selected = false;
  for (int attempt = 0; attempt < 4 && !selected; ++attempt) {
    ASSERT_TRUE(ClickAt(150, rowY(2)));
    // Each click gets two seconds to show its effect, so four lost clicks fail after about eight.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!(selected = list->Selected() == std::vector<int>{2}) && std::chrono::steady_clock::now() < deadline)
      if (!platform->DispatchPending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(selected) << "the click on row 2 never landed";
  // The plain click left row 2 as the anchor, so the range runs from there to row 5.
  ASSERT_TRUE(ClickAt(150, rowY(5), true));
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return list->Selected() == (std::vector<int>{2, 3, 4, 5}); }))
      << "after the shift-click " << list->Selected().size() << " rows are selected";
  EXPECT_EQ(gCommandTarget, list);
  // From a selection of several rows, Down selects just the row below the last one.
  ASSERT_TRUE(Xdotool({"key", "Down"}));
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return list->Selected() == std::vector<int>{6}; }));
  ASSERT_TRUE(Xdotool({"key", "shift+Up"}));
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return list->Selected() == (std::vector<int>{5, 6}); }));

  // The first column's right edge dragged 70 to the right: clamped at its
  // maximum of 150.
  auto* first = static_cast<XSizerListButton*>(bar->GetColumn(1));
  // The column is 100 wide, so x = 97 falls just inside its right edge.
  ASSERT_TRUE(Xdotool(At(97, 9)));
  ASSERT_TRUE(Xdotool({"mousedown", "1"}));
  // The press must have started the resize before the pointer moves on.
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return first->IsResizing(); }));
  // Seven moves of 10 ask for a width of 170, which is 20 past the limit.
  for (int x = 107; x <= 167; x += 10) ASSERT_TRUE(Xdotool(At(x, 9)));
  ASSERT_TRUE(Xdotool({"mouseup", "1"}));
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return first->GetWidth() == 150; }))
      << "the column is " << first->GetWidth() << " wide";
  int32_t h = 0, v = 0;
  bar->GetColumn(2)->GetPosition(&h, &v);
  // Neighbouring columns share one pixel, so the second starts at 150 - 1.
  EXPECT_EQ(h, 149);

  // The capture: the selection bar and a plain row.
  window->DisplayWindow(false);
  platform->DispatchPending();
  const std::string path = std::string("list_") + (GetParam() ? "dark" : "light") + ".png";
  ASSERT_TRUE(testsupport::Capture(Host()->GetXWindowId(), path));
  auto image = host::ReadPngFile(path);
  ASSERT_NE(image, nullptr);
  ListColorTable colours;
  ThemeColorTable theme;
  AppearanceState look;
  // The look is taken from the list itself and must be filled before the colours are built from
  // it.
  FillAppearanceStateForPane(&look, list);
  list->BuildListColors(&colours, &theme, &look);
  const int s = testsupport::RequestedScale();
  const int menu = static_cast<int>(Host()->GetMenuBarHeight());
  auto pixel = [&](int x, int y) { return testsupport::PixelAt(*image, x * s, (y + menu) * s); };
  EXPECT_TRUE(testsupport::Within(pixel(200, rowY(9)), ToRgb(colours.colour1), 3)) << "plain row";
  EXPECT_TRUE(testsupport::Within(pixel(200, rowY(6)), ToRgb(colours.selection), 14)) << "selection bar";
  // The selection bar's tolerance of 14 is wide, so this makes sure that a plain row's colour
  // hasn't passed for it.
  EXPECT_FALSE(testsupport::Within(pixel(200, rowY(6)), ToRgb(colours.colour1), 3)) << "selected row is marked";
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, ListGui, ::testing::Bool());

}  // namespace
