// The preferences' page-size list of 1,000 presets under its header bar in
// a real window on a display with a window manager: clicks on the headers
// with xdotool sort it (by Width, widest first; back to Name in the
// direction it had), and the capture shows the selection bar on the row
// where the selected preset now stands, computed here by a stable sort of
// the same sizes, and a plain row where it stood before. The captures stay
// in the working folder. Skipped without a display.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/PresetListPanes.h"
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

extern char** environ;

namespace {

constexpr int kCount = 1000;
constexpr int kBarHeight = 18, kRowHeight = 19;
constexpr int kListWidth = 400;
// The selected preset: "Size 0002", the widest.
constexpr int kSelected = 2;

// A permutation of 1 .. 1000 (389 is prime to 1000) that gives preset 2
// the width 1000.
int WidthOf(int i) {
  return ((i - kSelected + kCount) * 389 % kCount + kCount - 1) % kCount + 1;
}

class PlainDirector : public CDirector {
 public:
  PlainDirector() : CDirector(nullptr, false) {}
};

bool Xdotool(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"xdotool"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, const_cast<char**>(argv.data()), environ) != 0)
    return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

testsupport::Rgb ToRgb(const ThemeRGBA& c) {
  return {int(std::lround(c.red * 255)), int(std::lround(c.green * 255)), int(std::lround(c.blue * 255))};
}

class PresetListGui : public ::testing::Test {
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
    for (int i = 1; i <= kCount; ++i) {
      auto* p = new XPageSize();
      char name[32];
      std::snprintf(name, sizeof name, "Size %04d", i);
      xCFStringHandler n;
      n.AppendCString(name);
      p->SetName(&n);
      p->itsWidth = WidthOf(i);
      p->itsHeight = 100;
      presets.Append(p);
    }
  }
  void TearDown() override {
    gCommandTarget = nullptr;
    window.reset();
    presets.DeleteAll();
    app.reset();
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
  std::vector<std::string> At(int x, int y) {
    const int s = testsupport::RequestedScale();
    const int bar = static_cast<int>(Host()->GetMenuBarHeight());
    return {"mousemove",
            "--sync",
            "--window",
            std::to_string(Host()->GetXWindowId()),
            std::to_string(x * s),
            std::to_string((y + bar) * s)};
  }
  // A click on a header, given again while it has not landed (a window
  // manager may drop the first click of a new window).
  bool ClickHeader(int x, const std::function<bool()>& landed) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      std::vector<std::string> args = At(x, kBarHeight / 2);
      args.insert(args.end(), {"click", "1"});
      if (!Xdotool(args)) return false;
      if (testsupport::PumpUntil(*platform, landed, 3)) return true;
    }
    return false;
  }
  // The display row (1-based) of the selected preset.
  int SelectedRow() {
    for (int32_t i = 0; i < kCount; ++i)
      if (list->IsSelected(list->ItemAtIndex(i))) return i + 1;
    return 0;
  }
  // The row's middle in the window.
  static int RowY(int row) { return kBarHeight + kRowHeight * (row - 1) + kRowHeight / 2; }
  // Captures and checks the selection bar on the row and the plain colour
  // on the other.
  void CheckBars(const std::string& what, int selectedRow, int plainRow) {
    window->DisplayWindow(false);
    platform->DispatchPending();
    const std::string path = "preset_list_" + what + ".png";
    ListColorTable colours;
    ThemeColorTable theme;
    AppearanceState look;
    FillAppearanceStateForPane(&look, list);
    list->BuildListColors(&colours, &theme, &look);
    const int s = testsupport::RequestedScale();
    const int menu = static_cast<int>(Host()->GetMenuBarHeight());
    // The probe stands in the Height column, right of the texts.
    const int x = kListWidth - 30;
    bool shows = false;
    std::unique_ptr<host::RasterImage> image;
    testsupport::PumpUntil(*platform, [&] {
      if (!testsupport::Capture(Host()->GetXWindowId(), path)) return false;
      image = host::ReadPngFile(path);
      if (image == nullptr) return false;
      shows = testsupport::Within(testsupport::PixelAt(*image, x * s, (RowY(selectedRow) + menu) * s),
                                  ToRgb(colours.selection), 14);
      return shows;
    });
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(shows) << what << ": the selection bar on row " << selectedRow;
    auto pixel = [&](int y) { return testsupport::PixelAt(*image, x * s, (y + menu) * s); };
    EXPECT_TRUE(testsupport::Within(pixel(RowY(plainRow)), ToRgb(colours.colour1), 3) ||
                testsupport::Within(pixel(RowY(plainRow)), ToRgb(colours.colour2), 3))
        << what << ": row " << plainRow << " is plain";
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<TestApp> app;
  PlainDirector director;
  std::unique_ptr<CWindow> window;
  CPtrArray<XPageSize> presets;
  XPageSizesPane* list = nullptr;
};

TEST_F(PresetListGui, HeaderClicksSortAThousandPageSizes) {
  window = std::make_unique<CWindow>(IntRect{100, 100, 100 + 320, 100 + kListWidth}, kWindowKindDocument,
                                     false, 0, false, &director, 31);
  auto* bar = new XPageSizeInformPane(-1, -1, window.get(), window.get(), kListWidth, kBarHeight, 0, 0, 4, 4,
                                      1, kControlSizeSmall);
  list = new XPageSizesPane(window.get(), window.get(), kListWidth, 320 - kBarHeight, 0, kBarHeight, 5, 5,
                            kControlSizeSmall);
  bar->itsList = list;
  list->itsInfoBar = bar;
  list->SetCommands(12311, 12312, 12313);
  list->itsAlternateRows = 1;
  list->SetItems(&presets);
  XPageSize* selected = presets.GetItem(kSelected);  // before the sort moves it
  // As the dialog opens with the stored defaults: by name, order 0.
  bar->SetSortColumn(kPageSizeColumnName, 0);
  list->SelectOnly(selected, false);
  window->Select();
  ASSERT_TRUE(testsupport::PumpUntil(
      *platform, [&] { return Host()->IsMapped() && Host()->GetXWindowId() != 0 && window->IsActive(); }));

  // The order expected after each click, from the widths alone: by width,
  // widest first, equal widths (none here) in their order.
  std::vector<int> byWidth(kCount);
  for (int i = 0; i < kCount; ++i) byWidth[i] = i + 1;
  std::stable_sort(byWidth.begin(), byWidth.end(), [](int a, int b) { return WidthOf(a) > WidthOf(b); });
  const int widthRow = int(std::find(byWidth.begin(), byWidth.end(), kSelected) - byWidth.begin()) + 1;
  ASSERT_EQ(widthRow, 1);

  EXPECT_EQ(SelectedRow(), kSelected);
  CheckBars("by_name", kSelected, 1);

  // Width: a = 216 .. b = 302 for a bar of 400 (small controls).
  ASSERT_TRUE(ClickHeader((216 + 302) / 2, [&] { return SelectedRow() == widthRow; }))
      << "after the Width header the selected preset is on row " << SelectedRow();
  EXPECT_EQ(list->itsDisplayOrder, 1);
  CheckBars("by_width", widthRow, kSelected);

  // Back to Name, in the direction it had (0, ascending).
  ASSERT_TRUE(ClickHeader(100, [&] { return SelectedRow() == kSelected; }))
      << "after the Name header the selected preset is on row " << SelectedRow();
  EXPECT_EQ(list->itsDisplayOrder, 0);
  CheckBars("by_name_again", kSelected, widthRow);
}

}  // namespace
