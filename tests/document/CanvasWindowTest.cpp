// The canvas's own window takes the three window commands while it is the
// desktop's front window; the menus enable them by what the window can do.
#include <gtest/gtest.h>

#include <memory>

#include "document/Doc.h"
#include "document/DocCommands.h"
#include "framework/Application.h"
#include "framework/Desktop.h"
#include "framework/Director.h"
#include "framework/Window.h"
#include "host/Bundle.h"
#include "host/Platform.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"

namespace {

class RecordingApp : public CApplication {
 public:
  std::vector<CommandNumber> commands;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override {
    commands.push_back(command);
    return CApplication::DoCommand(command, argument);
  }
};

class CanvasWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    host::BundleInfo info;
    info.name = "Spirelle Test";
    info.identifier = "org.example.spirelle-test";
    host::SetBundleInfo(info);
    host::InstallPlatform(&platform);
    platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
    InstallViewBridge();
    InstallWindowBridge();
    app = std::make_unique<RecordingApp>();
    app->FinishStartUp();
    app->Initialize();
    doc = std::make_unique<XDoc>();
  }
  void TearDown() override {
    doc.reset();
    app.reset();
    gCommandTarget = nullptr;
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    host::SetBundleInfo(host::BundleInfo());
  }
  // The canvas's window, directed under the document, in front.
  CWindow* MakeCanvasWindow(CDirector* director) {
    auto* window = new CWindow(IntRect{0, 0, 300, 400}, kWindowKindDocument, true, 0, false, director,
                               kWindowFlagCloseBox | kWindowFlagCollapseBox | kWindowFlagResizable);
    window->Select();
    doc->itsPanes.canvasWindow = window;
    return window;
  }
  bool Handled(int32_t command) {
    const size_t before = app->commands.size();
    return doc->DoCommand(command, nullptr) && app->commands.size() == before;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<RecordingApp> app;
  std::unique_ptr<XDoc> doc;
};

TEST_F(CanvasWindowTest, TheFrontCanvasWindowTakesTheWindowCommands) {
  CDirector director(doc.get(), false);
  CWindow* window = MakeCanvasWindow(&director);
  ASSERT_EQ(gDesktop->GetTopWindow(false), window);

  DocMenuStates states;
  doc->DecideMenuStates(&states);
  EXPECT_TRUE(states.IsEnabled(kDocCmdClose));
  EXPECT_TRUE(states.IsEnabled(kDocCmdZoomWindow));
  EXPECT_TRUE(states.IsEnabled(kDocCmdMinimize));
  EXPECT_EQ(states.Get(kDocCmdMinimize).titleItem, 9);

  EXPECT_TRUE(Handled(kDocCmdMinimize));
  EXPECT_TRUE(window->IsMiniaturized());
  // Miniaturised: it does not zoom, and the minimise item offers the way
  // back (when the window still stands in front).
  if (gDesktop->GetTopWindow(false) == window) {
    DocMenuStates again;
    doc->DecideMenuStates(&again);
    EXPECT_FALSE(again.IsEnabled(kDocCmdZoomWindow));
  }
  doc->itsPanes.canvasWindow = nullptr;
  window->SetMiniaturized(false);
  // Without the canvas's window the commands go on up the chain.
  doc->DoCommand(kDocCmdMinimize, nullptr);
  ASSERT_FALSE(app->commands.empty());
  EXPECT_EQ(app->commands.back(), kDocCmdMinimize);
  doc->itsPanes.canvasWindow = window;
  delete window;
  doc->itsPanes.canvasWindow = nullptr;
}

}  // namespace
