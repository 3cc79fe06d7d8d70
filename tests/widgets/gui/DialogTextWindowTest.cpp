// Dialog text fields over native GTK entries in a real window on a display
// with the openbox window manager (with_wm.sh): a length field shown in
// millimetres takes "12,5 mm" typed with xdotool and, once Tab moved on to
// the next field, holds the points of 12.5 mm; an entry that is no number
// brings up the alert on Tab and the field stays the target with the
// keyboard. The arrow pop-up, clicked and answered with keys inside the GTK
// pop-up's loop, sends the item chosen. Skipped without a display. The captures stay in the working
// folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Numbers.h"
#include "framework/Director.h"
#include "framework/Window.h"
#include "host/gtk/GtkNativeView.h"
#include "host/gtk/GtkPlatform.h"
#include "host/ResourcesDir.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/DialogTextWButton.h"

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

}  // namespace
