// Dialog text fields over native GTK entries in a real window on a display
// with the openbox window manager (with_wm.sh): a length field shown in
// millimetres takes "12,5 mm" typed with xdotool and, once Tab moved on to
// the next field, holds the points of 12.5 mm; an entry that is no number
// brings up the alert on Tab and the field stays the target with the
// keyboard. The arrow pop-up, clicked and answered with keys inside the GTK
// pop-up's loop, sends the item chosen. An entry in a scroll pane scrolled
// half out of view draws only inside the pane and still takes typing; a
// field, of one line or of more, wider and taller than the pane holding it
// draws nothing beyond the pane, takes no click there, takes typing inside
// it and shows whole once the pane is widened around it.
// Skipped without a display. The captures stay in the working
// folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Numbers.h"
#include "framework/Director.h"
#include "framework/Panorama.h"
#include "framework/Window.h"
#include "host/gtk/GtkNativeView.h"
#include "host/gtk/GtkPlatform.h"
#include "host/PngImage.h"
#include "host/ResourcesDir.h"
#include "host/gtk/GtkWindow.h"
#include "platform/MLTEText.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/ScrollPane.h"

namespace {

constexpr const char* kPopUps = "{310-items} = 3\n{310-1} = Fine#3101\n{310-2} = Medium#3102\n"
                                "{310-3} = Coarse#3103\n";

// Records the alerts it shows.
class RecordingPlatform : public host::gtk::GtkPlatform {
 public:
  RecordingPlatform() : GtkPlatform(true) {}
  int RunAlert(const host::AlertSpec& alert) override {
    alerts.push_back(alert.message);
    const int answer = GtkPlatform::RunAlert(alert);
    ++alertsAnswered;
    return answer;
  }
  std::vector<std::string> alerts;
  int alertsAnswered = 0;
};

// The fields' supervisor under the window: records the field commands and
// the value of the field that sent one.
class Panel : public CBureaucrat {
 public:
  explicit Panel(CBureaucrat* window) : CBureaucrat(window) {}
  bool DoCommand(CommandNumber command, void* argument = nullptr) override {
    if (command == 801 && length != nullptr) {
      bool ok = false;
      const double value = length->GetValue(&ok);
      if (ok) values.push_back(value);
      return true;
    }
    return CBureaucrat::DoCommand(command, argument);
  }
  XDialogTextWButton* length = nullptr;
  std::vector<double> values;
};

class PlainDirector : public CDirector {
 public:
  PlainDirector() : CDirector(nullptr, false) {}
};

class DialogTextGui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::DisplayForTests()) GTEST_SKIP() << "no display";
    // The program's own strings beside the test's pop-up description.
    std::filesystem::create_directories(dir.Path() / "strings");
    for (const auto& entry : std::filesystem::directory_iterator(host::ResourcesDir() + "/strings"))
      if (entry.path().extension() == ".strings")
        std::filesystem::copy_file(entry.path(), dir.Path() / "strings" / entry.path().filename());
    std::ofstream(dir.Path() / "strings" / "PopUpMenus.strings", std::ios::binary) << kPopUps;
    host::SetMainBundleDir(dir.Str());
    platform = std::make_unique<RecordingPlatform>();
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
    gCommandTarget = nullptr;
    window.reset();
    panel.reset();
    app.reset();
    gCommandTarget = nullptr;
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    if (platform) platform->DispatchPending();
    platform.reset();
    host::SetMainBundleDir(host::ResourcesDir());
  }
  host::gtk::GtkHostWindow* Host() {
    return static_cast<host::gtk::GtkHostWindow*>(
        static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
  }
  // Runs xdotool in the background (the program's loop keeps turning):
  // clicks the window content point, then the shell commands that follow.
  void ClickThen(int x, int y, const std::string& then) {
    const int s = testsupport::RequestedScale();
    const int bar = static_cast<int>(Host()->GetMenuBarHeight());
    const std::string w = std::to_string(Host()->GetXWindowId());
    const std::string command = "(xdotool mousemove --window " + w + " " + std::to_string((x + 40) * s) + " " +
                                std::to_string((y + bar + 40) * s) + " sleep 0.2 mousemove --sync --window " + w +
                                " " + std::to_string(x * s) + " " + std::to_string((y + bar) * s) +
                                " click 1 sleep 0.5; " + then + ") >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  testsupport::TempDir dir;
  std::unique_ptr<RecordingPlatform> platform;
  std::unique_ptr<TestApp> app;
  PlainDirector director;
  std::unique_ptr<CWindow> window;
  std::unique_ptr<Panel> panel;
};

TEST_F(DialogTextGui, TypedLengthAfterTabAndAnInvalidEntryKeepsTheTarget) {
  window = std::make_unique<CWindow>(IntRect{100, 100, 260, 420}, kWindowKindDocument, false, 0, false, &director, 31);
  panel = std::make_unique<Panel>(window.get());
  auto* length = new XDialogTextWButton(window.get(), panel.get(), 120, 19, 20, 30, 0, 2, false, 100, 1, 1);
  length->SetUnitLabelMode(true);
  length->SetDisplayUnit(kLengthMillimetre, 1);
  length->SetButtonCommand(801);
  panel->length = length;
  auto* next = new XDialogTextWButton(window.get(), panel.get(), 120, 19, 20, 80, 0, 2, false, 100, 1, 1);
  window->Select();
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
    return Host()->IsMapped() && Host()->GetXWindowId() != 0 && window->IsActive() &&
           length->GetNativeEntry() != nullptr && length->GetNativeEntry()->IsVisible();
  })) << Host()->IsMapped() << window->IsActive() << (length->GetNativeEntry() != nullptr)
      << length->IsShownOnScreen() << window->IsShownOnScreen();

  ClickThen(60, 38, "xdotool key ctrl+a; xdotool type --delay 60 '12,5 mm'; sleep 0.3; xdotool key Tab");
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return gCommandTarget == next; }))
      << "Tab did not move on; the entry holds \"" << length->GetNativeEntry()->GetText() << "\"";
  const double points = 12.5 / 25.4 * 72;
  ASSERT_EQ(panel->values.size(), 1u);
  EXPECT_NEAR(panel->values[0], points, 1e-9);
  EXPECT_NEAR(length->GetStoredValue(), points, 1e-9);
  EXPECT_TRUE(next->GetNativeEntry()->HasFocus());
  window->DisplayWindow(false);
  platform->DispatchPending();
  EXPECT_TRUE(testsupport::Capture(Host()->GetXWindowId(), "dialog_text_typed.png"));

  // Letters: the alert comes up on Tab (answered with Return) and the field
  // keeps the target and the keyboard.
  // The alert runs its own loop: the script waits for its window.
  const int shown = testsupport::VisibleWindowCount();
  ASSERT_GE(shown, 1) << "the program's windows are not found by its process id";
  ClickThen(60, 38,
            "xdotool key ctrl+a; xdotool type --delay 60 'abc'; sleep 0.3; xdotool key Tab; " +
                testsupport::WaitForMoreWindows(shown) + "; xdotool key Return");
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return platform->alertsAnswered > 0; }))
      << "no alert; the entry holds \"" << length->GetNativeEntry()->GetText() << "\"";
  ASSERT_EQ(platform->alerts.size(), 1u);
  EXPECT_EQ(platform->alerts[0], "Please enter a number.");
  testsupport::PumpUntil(*platform, [&] { return length->GetNativeEntry()->HasFocus(); });
  EXPECT_EQ(gCommandTarget, length);
  EXPECT_TRUE(length->GetNativeEntry()->HasFocus());
  EXPECT_EQ(panel->values.size(), 1u);
  int32_t start = -1, end = -1;
  length->GetNativeEntry()->GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
}

// Records the commands that reach it.
class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

TEST_F(DialogTextGui, TheArrowPopUpSendsTheItemPicked) {
  window = std::make_unique<CWindow>(IntRect{100, 100, 260, 420}, kWindowKindDocument, false, 0, false, &director, 31);
  Recorder recorder;
  auto* popup = new XArrowPopupPane(310, kMenuBelowButton, kArrowDown, 1, kArrowRightEnd, true, window.get(),
                                    &recorder, kButtonPush, kBezelTheme, 0, 0, 0, 0, 0, 0, 0, 40, 20, 30, 40, 0, 2,
                                    8, 0, false, false, 1);
  window->Select();
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
    return Host()->IsMapped() && Host()->GetXWindowId() != 0 && window->IsActive();
  }));
  const int shown = testsupport::VisibleWindowCount();
  ASSERT_GE(shown, 1) << "the program's windows are not found by its process id";
  ClickThen(50, 50, testsupport::WaitForMoreWindows(shown) + "; xdotool key Down Down Return");
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return !recorder.commands.empty(); }))
      << "the chosen item sent nothing";
  EXPECT_EQ(recorder.commands, (std::vector<CommandNumber>{3103}));
  EXPECT_EQ(popup->GetCurrentItem(), 3);
  EXPECT_FALSE(gApplication->IsBusy());
  EXPECT_FALSE(popup->IsHighlighted());
  gCommandTarget = nullptr;
  window.reset();
}

// An entry with a red ground and blue text in a scroll pane, scrolled until
// its upper half lies above the pane's top edge: the capture shows red and
// blue just inside the edge and neither just outside it, and a click on the
// visible half still gives the entry the keyboard for typing.
TEST_F(DialogTextGui, AnEntryScrolledHalfOutDrawsOnlyInsideItsPane) {
  window = std::make_unique<CWindow>(IntRect{100, 100, 300, 400}, kWindowKindDocument, false, 0, false, &director, 31);
  Recorder recorder;
  auto* scroll = new CScrollPane(window.get(), &recorder, 220, 120, 30, 40, kSizeFollowsLeft, kSizeFollowsTop, false,
                                 true, kCornerBoxNone, 0, false);
  IntRect interior;
  scroll->GetInterior(&interior);
  auto* panorama = new CPanorama(scroll, &recorder, interior.right - interior.left, interior.bottom - interior.top, 0,
                                 0, kSizeStretches, kSizeStretches);
  scroll->SetPanorama(panorama);
  panorama->SetBounds(IntRect{0, 0, 600, interior.right - interior.left});
  auto* entry = new CMLTEText(panorama, &recorder, 150, 10, 20, 10, kSizeScrollsWithContent, kSizeScrollsWithContent,
                              0, 1);
  entry->SetBackgroundColor(RGBColor16{0xFFFF, 0, 0}, RGBColor16{0xFFFF, 0, 0}, true);
  entry->SetTextColor(RGBColor16{0, 0, 0xFFFF}, true);
  xCFStringHandler text;
  text.SetCFString(host::UnicodeString::FromUTF8("WWWWWWWWWWWW"));
  entry->SetText(&text);
  window->Select();
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
    return Host()->IsMapped() && Host()->GetXWindowId() != 0 && window->IsActive() &&
           entry->GetNativeEntry() != nullptr && entry->GetNativeEntry()->IsVisible();
  }));

  const int32_t cell = entry->GetHeight();
  ASSERT_GE(cell, 8);
  ASSERT_LT(cell, 20);  // the rows tested below lie clear of the unscrolled place
  const int32_t half = cell / 2;
  panorama->ScrollByAndCalibrate(IntPoint{10 + half, 0}, true, false);
  IntRect aperture;
  panorama->GetAperture(&aperture);
  const int32_t edge = panorama->PaneToWindowRect(aperture).top;
  IntRect frame;
  entry->GetFrame(&frame);
  const IntRect shown = entry->PaneToWindowRect(frame);
  ASSERT_EQ(shown.top, edge - half);
  ASSERT_TRUE(entry->GetNativeEntry()->IsVisible());

  const int s = testsupport::RequestedScale();
  const int bar = static_cast<int>(Host()->GetMenuBarHeight());
  struct Count {
    int red = 0, blue = 0;
  };
  // Red and blue pixels of the rows [top, bottom) over the entry's width.
  auto count = [&](const host::RasterImage& image, int32_t top, int32_t bottom) {
    Count c;
    for (int y = (top + bar) * s; y < (bottom + bar) * s; ++y)
      for (int x = (shown.left + 1) * s; x < (shown.right - 1) * s; ++x) {
        const testsupport::Rgb p = testsupport::PixelAt(image, x, y);
        if (p.r > 200 && p.g < 80 && p.b < 80) ++c.red;
        if (p.b > 150 && p.r < 110 && p.g < 110) ++c.blue;
      }
    return c;
  };
  // Waits for the scrolled place to be drawn: red along the rows just
  // inside the edge, where the entry did not lie before the scroll.
  std::unique_ptr<host::RasterImage> image;
  const int width = (shown.right - shown.left - 2) * s;
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
    window->DisplayWindow(false);
    platform->DispatchPending();
    if (!testsupport::Capture(Host()->GetXWindowId(), "dialog_text_scrolled.png")) return false;
    image = host::ReadPngFile("dialog_text_scrolled.png");
    return image != nullptr && count(*image, edge, edge + 2).red + count(*image, edge, edge + 2).blue >= width;
  })) << "the scrolled entry was not drawn inside the pane";
  const Count inside = count(*image, edge, edge + (cell - half));
  const Count outside = count(*image, edge - half, edge);
  EXPECT_GT(inside.red, 0);
  EXPECT_GT(inside.blue, 0) << "no text inside the pane";
  EXPECT_EQ(outside.red, 0) << "the entry's ground drawn above the pane";
  EXPECT_EQ(outside.blue, 0) << "the entry's text drawn above the pane";

  // A click on the visible half, then typing: the text reaches the entry.
  ClickThen(shown.left + 20, edge + (cell - half) / 2,
            "xdotool key ctrl+a; xdotool type --delay 60 'abc'");
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
    xCFStringHandler now;
    entry->GetText(&now);
    return now.GetCFString().ToUTF8() == "abc";
  })) << "the entry holds \"" << entry->GetNativeEntry()->GetText() << "\"";
  EXPECT_EQ(gCommandTarget, entry);
  gCommandTarget = nullptr;
  window.reset();
}

// A field with a red ground in a plain pane narrower than it (and, with
// more lines, shorter): left of the pane's right edge and above its bottom
// the field's ground shows; beyond them every pixel of the field's
// rectangle is the window's own ground, taken from the same row (or column)
// clear of the field. A click there leaves the field alone, a click inside
// gives it the keyboard for typing, and the pane widened and deepened
// around it shows the field to its own edges.
TEST_F(DialogTextGui, AFieldLargerThanItsPaneShowsAndTakesClicksOnlyInsideIt) {
  struct Case {
    const char* name;
    int32_t lines;
  };
  for (const Case& c : {Case{"one_line", 1}, Case{"three_lines", 3}}) {
    SCOPED_TRACE(c.name);
    gCommandTarget = nullptr;
    window.reset();
    window = std::make_unique<CWindow>(IntRect{100, 100, 300, 400}, kWindowKindDocument, false, 0, false, &director,
                                       31);
    Recorder recorder;
    auto* pane = new CPane(window.get(), &recorder, 100, 40, 30, 40, kSizeFollowsLeft, kSizeFollowsTop);
    auto* field = new CMLTEText(pane, &recorder, 150, 10, 20, 20, kSizeFollowsLeft, kSizeFollowsTop, 0, c.lines);
    field->SetBackgroundColor(RGBColor16{0xFFFF, 0, 0}, RGBColor16{0xFFFF, 0, 0}, true);
    field->SetTextColor(RGBColor16{0xFFFF, 0, 0}, true);
    window->Select();
    ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
      return Host()->IsMapped() && Host()->GetXWindowId() != 0 && window->IsActive() &&
             field->GetNativeEntry() != nullptr && field->GetNativeEntry()->IsVisible();
    }));

    // Window rectangles of the pane and of the field's entry (the field's
    // frame widened by 2 on the left and the right).
    IntRect frame;
    pane->GetFrame(&frame);
    const IntRect inPane = pane->PaneToWindowRect(frame);
    field->GetFrame(&frame);
    IntRect entry = field->PaneToWindowRect(frame);
    entry.left -= 2;
    entry.right += 2;
    ASSERT_GT(entry.right, inPane.right + 20) << "the field does not reach past the pane";
    // The more-line field reaches below the pane as well.
    const bool deeper = entry.bottom > inPane.bottom + 4;
    ASSERT_EQ(deeper, c.lines > 1);
    const int32_t bottom = std::min(entry.bottom, inPane.bottom);

    const int s = testsupport::RequestedScale();
    const int bar = static_cast<int>(Host()->GetMenuBarHeight());
    auto pixel = [&](const host::RasterImage& image, int32_t x, int32_t y) {
      return testsupport::PixelAt(image, x * s + s / 2, (y + bar) * s + s / 2);
    };
    auto red = [](testsupport::Rgb p) { return p.r > 200 && p.g < 80 && p.b < 80; };
    auto same = [](testsupport::Rgb a, testsupport::Rgb b) {
      return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 12;
    };
    auto capture = [&](const std::string& path, const std::function<bool(const host::RasterImage&)>& ready) {
      std::unique_ptr<host::RasterImage> image;
      testsupport::PumpUntil(*platform, [&] {
        window->DisplayWindow(false);
        platform->DispatchPending();
        if (!testsupport::Capture(Host()->GetXWindowId(), path)) return false;
        image = host::ReadPngFile(path);
        return image != nullptr && ready(*image);
      });
      return image;
    };

    const std::string name = std::string("native_field_in_narrow_pane_") + c.name + ".png";
    auto image = capture(name, [&](const host::RasterImage& shot) {
      return red(pixel(shot, entry.left + 3, entry.top + 2)) && red(pixel(shot, inPane.right - 2, bottom - 2));
    });
    ASSERT_NE(image, nullptr);
    int inside = 0, area = 0;
    for (int32_t y = entry.top + 1; y < bottom - 1; ++y)
      for (int32_t x = entry.left + 2; x < inPane.right - 1; ++x, ++area) inside += red(pixel(*image, x, y)) ? 1 : 0;
    EXPECT_GT(inside, area * 9 / 10) << "the field's ground does not fill its visible part";
    // Right of the pane: the window's ground, as right of the field.
    int beyond = 0;
    for (int32_t y = entry.top; y < entry.bottom; ++y) {
      const testsupport::Rgb ground = pixel(*image, entry.right + 8, y);
      for (int32_t x = inPane.right; x < entry.right; ++x)
        if (!same(pixel(*image, x, y), ground)) ++beyond;
    }
    EXPECT_EQ(beyond, 0) << "pixels of the field drawn right of its pane";
    // Below the pane: the window's ground, as below the field.
    beyond = 0;
    for (int32_t x = entry.left; x < inPane.right; ++x) {
      const testsupport::Rgb ground = pixel(*image, x, std::max(entry.bottom, inPane.bottom) + 8);
      for (int32_t y = inPane.bottom; y < entry.bottom; ++y)
        if (!same(pixel(*image, x, y), ground)) ++beyond;
    }
    EXPECT_EQ(beyond, 0) << "pixels of the field drawn below its pane";

    // A click where the field lies beyond the pane leaves it alone; one
    // inside gives it the keyboard.
    const std::filesystem::path done = dir.Path() / (std::string("clicked_") + c.name);
    ClickThen(inPane.right + 30, (entry.top + bottom) / 2, "touch '" + done.string() + "'");
    ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return std::filesystem::exists(done); }));
    for (int i = 0; i < 20; ++i) platform->DispatchPending();
    EXPECT_FALSE(field->GetNativeEntry()->HasFocus()) << "a click beyond the pane reached the field";
    EXPECT_NE(gCommandTarget, field);
    ClickThen(entry.left + 20, (entry.top + bottom) / 2, "xdotool type --delay 60 'abc'");
    ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
      xCFStringHandler now;
      field->GetText(&now);
      return now.GetCFString().ToUTF8() == "abc";
    })) << "the field holds \"" << field->GetNativeEntry()->GetText() << "\"";
    EXPECT_EQ(gCommandTarget, field);

    // The pane grown around the field: the field shows to its own edges.
    pane->ChangeSize(IntRect{0, 0, entry.bottom - inPane.bottom + 10, entry.right - inPane.right + 10}, true);
    image = capture(std::string("native_field_pane_widened_") + c.name + ".png", [&](const host::RasterImage& shot) {
      return red(pixel(shot, entry.right - 2, entry.bottom - 2));
    });
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(red(pixel(*image, entry.right - 2, entry.top + 2)));
    EXPECT_TRUE(red(pixel(*image, (inPane.right + entry.right) / 2, entry.bottom - 2)));
  }
  gCommandTarget = nullptr;
  window.reset();
}

}  // namespace
