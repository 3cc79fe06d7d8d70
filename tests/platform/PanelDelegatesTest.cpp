// The shared colour and font panels' delegates over the headless panels:
// changes reach the view's command once at a time, and a panel the user
// closed while the program had it hidden stays closed.
#include <gtest/gtest.h>

#include <vector>

#include "framework/Bureaucrat.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/PanelDelegates.h"

namespace {

// A receiver whose colour command changes the panel's colour again (as a
// view that writes its colour back to the panel does).
class Receiver : public CBureaucrat {
 public:
  explicit Receiver(host::headless::HeadlessPlatform* platform) : CBureaucrat(nullptr), platform(platform) {}
  bool DoCommand(CommandNumber command, void*) override {
    commands.push_back(command);
    if (command == 500 && echo) platform->UserChangesPanelColor(host::RGBA{0, 0, 1, 1});
    return true;
  }
  host::headless::HeadlessPlatform* platform;
  bool echo = true;
  std::vector<CommandNumber> commands;
};

class PanelDelegatesTest : public testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    gColorPanelHiddenByApp = gFontPanelHiddenByApp = false;
  }
  void TearDown() override {
    host::SetSharedPanelClient(host::SharedPanel::kColor, nullptr);
    host::SetSharedPanelClient(host::SharedPanel::kFont, nullptr);
    host::InstallPlatform(nullptr);
  }
  host::headless::HeadlessPlatform platform;
};

TEST_F(PanelDelegatesTest, AColourChangeWhileTheCommandRunsIsDropped) {
  Receiver view(&platform);
  XNSMyColorPanelDelegate delegate;
  delegate.SetCViewCommandObj(&view);
  delegate.SetCViewCmd(500);
  delegate.SetCViewClosedCmd(501);
  host::SetSharedPanelClient(host::SharedPanel::kColor, &delegate);
  host::ShowSharedPanel(host::SharedPanel::kColor);

  platform.UserChangesPanelColor(host::RGBA{1, 0, 0, 1});
  EXPECT_EQ(view.commands, (std::vector<CommandNumber>{500}));  // the echo inside it is dropped
  EXPECT_FALSE(delegate.IsCViewCmdInProgress());
  platform.UserChangesPanelColor(host::RGBA{0, 1, 0, 1});
  EXPECT_EQ(view.commands.size(), 2u);

  platform.UserClosesPanel(host::SharedPanel::kColor);
  EXPECT_EQ(view.commands.back(), 501);

  // Without a command nothing is sent.
  delegate.SetCViewCmd(0);
  platform.UserChangesPanelColor(host::RGBA{});
  EXPECT_EQ(view.commands.size(), 3u);
}

TEST_F(PanelDelegatesTest, APanelClosedByHandAfterTheProgramHidItStaysClosed) {
  Receiver view(&platform);
  view.echo = false;
  XNSMyColorPanelDelegate colour;
  host::SetSharedPanelClient(host::SharedPanel::kColor, &colour);
  host::ShowSharedPanel(host::SharedPanel::kColor);
  XNSMyFontPanelDelegate font;
  XNSClosableFontPanelDelegate closableFont;
  closableFont.SetCViewCommandObj(&view);
  closableFont.SetCViewClosedCmd(601);
  font.SetCViewCommandObj(&view);
  font.SetCViewCmd(600);
  font.SetClosableDelegate(&closableFont);
  host::SetSharedPanelClient(host::SharedPanel::kFont, &font);
  host::ShowSharedPanel(host::SharedPanel::kFont);
  platform.UserChangesPanelFont("Sans 12");
  EXPECT_EQ(view.commands, (std::vector<CommandNumber>{600}));

  HideSharedPanelsWithFloatingWindows();
  EXPECT_TRUE(gColorPanelHiddenByApp);
  EXPECT_TRUE(gFontPanelHiddenByApp);
  EXPECT_FALSE(host::IsSharedPanelVisible(host::SharedPanel::kColor));
  EXPECT_EQ(host::GetSharedPanelClient(host::SharedPanel::kColor), GetClosableColorPanelDelegate());

  platform.UserClosesPanel(host::SharedPanel::kColor);  // by hand, in between
  EXPECT_FALSE(gColorPanelHiddenByApp);
  ShowSharedPanelsWithFloatingWindows();
  EXPECT_FALSE(host::IsSharedPanelVisible(host::SharedPanel::kColor));  // stays closed
  EXPECT_TRUE(host::IsSharedPanelVisible(host::SharedPanel::kFont));    // comes back
  EXPECT_FALSE(gFontPanelHiddenByApp);

  platform.UserClosesPanel(host::SharedPanel::kFont);
  EXPECT_EQ(view.commands.back(), 601);
}

}  // namespace
