// The untitled pop-up pane in a real window on a display with the openbox
// window manager (with_wm.sh), light and dark: opened by an xdotool click on
// its face and answered with xdotool keys inside the GTK pop-up's own loop.
// The third item sends its command and becomes the title; opened again and
// dismissed with Escape, nothing is sent and the title stays. While the menu
// is up the application is busy: a timer that skips while busy stays quiet,
// an ordinary one fires. Skipped without a display. The captures stay in the
// working folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StringHandler.h"
#include "framework/Director.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "host/ResourcesDir.h"
#include "host/gtk/GtkNativeView.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"
#include "widgets/PopupPanes.h"

namespace {

constexpr const char* kPopUps = "{200-items} = 4\n{200-1} = Alpha#2001\n{200-2} = Beta#2002\n"
                                "{200-3} = Gamma#2003\n{200-4} = Delta#2004\n";

class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

class PlainDirector : public CDirector {
 public:
  PlainDirector() : CDirector(nullptr, false) {}
};

// Counts its ticks, and those that came while the application was busy.
struct Ticks {
  int all = 0;
  int whileBusy = 0;
  static void Count(void* data, int32_t, XEventTimer*) {
    auto* t = static_cast<Ticks*>(data);
    ++t->all;
    if (gApplication != nullptr && gApplication->IsBusy()) ++t->whileBusy;
  }
};

// Counts the clicks that reached it, to tell a lost click from a lost key.
class ClickedPopup : public XNoTitlePopupPane {
 public:
  using XNoTitlePopupPane::XNoTitlePopupPane;
  void DoClick(const IntPoint& p, const EventModifiers* m) override {
    ++clicks;
    XNoTitlePopupPane::DoClick(p, m);
  }
  int clicks = 0;
};

std::string Title(XNoTitlePopupPane* pane) {
  xCFStringHandler text;
  pane->CopyText(&text, 1);
  return text.GetCFString().ToUTF8();
}

class PopupGui : public ::testing::TestWithParam<bool> {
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
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    host::gtk::GtkNativeView::SetDesktopPrefersDark(GetParam());
    gCommandTarget = nullptr;
    app = std::make_unique<TestApp>();
    app->FinishStartUp();
  }
  void TearDown() override {
    window.reset();
    app.reset();
    gCommandTarget = nullptr;
    gHoveredPane = nullptr;
    host::gtk::GtkNativeView::SetDesktopPrefersDark(false);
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
  // Clicks the window content point and, a moment later while the pop-up's
  // loop runs, types the keys; xdotool runs in the background so that the
  // loop keeps turning. The pointer goes away first: a synchronous move
  // waits for a movement that never comes when it is already there.
  void ClickThenKeys(int x, int y, const std::string& keys) {
    const int s = testsupport::RequestedScale();
    const int bar = static_cast<int>(Host()->GetMenuBarHeight());
    const std::string w = std::to_string(Host()->GetXWindowId());
    const std::string command = "xdotool mousemove --window " + w + " " + std::to_string((x + 40) * s) + " " +
                                std::to_string((y + bar + 40) * s) + " sleep 0.2 mousemove --sync --window " + w +
                                " " + std::to_string(x * s) + " " + std::to_string((y + bar) * s) +
                                " click 1 sleep 1 key " + keys + " >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  testsupport::TempDir dir;
  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<TestApp> app;
  PlainDirector director;
  Recorder supervisor;
  std::unique_ptr<CWindow> window;
};

TEST_P(PopupGui, ClickAndKeysChooseThenEscapeSendsNothing) {
  window = std::make_unique<CWindow>(IntRect{100, 100, 300, 400}, kWindowKindDocument, false, 0, false, &director, 31);
  auto* pane = new ClickedPopup(200, window.get(), &supervisor, 120, 20, 10, 30, 0, 0, 1, 0, 2);
  window->Select();
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
    return Host()->IsMapped() && Host()->GetXWindowId() != 0 && window->IsActive();
  }));
  Ticks quiet, ordinary;
  XEventTimer quietTimer(true), ordinaryTimer(false);
  quietTimer.SetCallback(&quiet, &Ticks::Count, 0);
  ordinaryTimer.SetCallback(&ordinary, &Ticks::Count, 0);
  quietTimer.Install(0, 0.05, 0.05);
  ordinaryTimer.Install(0, 0.05, 0.05);

  // Opened with the first item selected (none checked yet): two steps down
  // reach the third.
  ClickThenKeys(60, 40, "Down Down Return");
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return !supervisor.commands.empty(); }))
      << "the chosen item sent nothing; clicks on the pane: " << pane->clicks;
  EXPECT_EQ(pane->clicks, 1);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{2003}));
  EXPECT_EQ(pane->GetCurrentItem(), 3);
  EXPECT_EQ(Title(pane), "Gamma");
  EXPECT_FALSE(gApplication->IsBusy());
  EXPECT_EQ(quiet.whileBusy, 0) << "a skip-while-busy timer fired while the menu was up";
  EXPECT_GT(ordinary.whileBusy, 0) << "an ordinary timer did not fire while the menu was up";
  const int quietBefore = quiet.all;
  EXPECT_TRUE(testsupport::PumpUntil(*platform, [&] { return quiet.all > quietBefore + 2; }))
      << "the skip-while-busy timer fires again once the menu is gone";
  window->DisplayWindow(false);
  platform->DispatchPending();
  EXPECT_TRUE(testsupport::Capture(Host()->GetXWindowId(),
                                   std::string("popup_chosen_") + (GetParam() ? "dark" : "light") + ".png"));

  // Opened again and dismissed: nothing sent, the title and check kept.
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return window->IsActive(); }));
  const int busyTicks = ordinary.whileBusy;
  ClickThenKeys(60, 40, "Escape");
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return ordinary.whileBusy > busyTicks; }))
      << "the second pop-up did not open";
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return !gApplication->IsBusy(); }));
  EXPECT_EQ(pane->clicks, 2);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{2003}));
  EXPECT_EQ(pane->GetCurrentItem(), 3);
  EXPECT_EQ(Title(pane), "Gamma");
  EXPECT_EQ(quiet.whileBusy, 0);
  quietTimer.Remove();
  ordinaryTimer.Remove();
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, PopupGui, ::testing::Bool());

}  // namespace
