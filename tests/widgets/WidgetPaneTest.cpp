// The widget base pane: hover tracking with and without the delay timer on
// the headless fake clock, the view bridge's side of the hover protocol,
// help texts and the floating helper, the resize command and enabling.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/StringHandler.h"
#include "framework/EventTimer.h"
#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/WidgetPane.h"

namespace {

class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

class CountingPane : public XPane {
 public:
  CountingPane(CView* enclosure, CBureaucrat* supervisor, int32_t h)
      : XPane(enclosure, supervisor, 40, 20, h, 10, 0, 2) {}
  void Refresh() override {
    ++refreshes;
    XPane::Refresh();
  }
  int refreshes = 0;
};

struct HelpCall {
  const xCFStringHandler* text;
  CPane* pane;
};
std::vector<HelpCall> gHelpCalls;

class WidgetPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    root = std::make_unique<TestRootView>(300, 200);
    gHelpCalls.clear();
  }
  void TearDown() override {
    InstallFloatingHelper(nullptr);
    root.reset();
    gHoveredPane = nullptr;
    gHoverSeen = false;
    host::InstallPlatform(nullptr);
  }
  CountingPane* MakePane(int32_t h, bool tracking = true) {
    auto* pane = new CountingPane(root.get(), &supervisor, h);
    pane->SetMouseSensitive(true);
    pane->SetHoverTracking(tracking);
    return pane;
  }
  // One mouse-moved event as the view bridge dispatches it.
  void MoveOver(XPane* pane) {
    BeginMouseMovedHover();
    if (pane != nullptr) pane->DoMouseMoved(IntPoint{5, 5}, 0, nullptr);
    EndMouseMovedHover();
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
};

TEST_F(WidgetPaneTest, HoverWithoutTimerAndMovingAway) {
  CountingPane* a = MakePane(10);
  CountingPane* b = MakePane(100, false);
  MoveOver(a);
  EXPECT_TRUE(a->IsHovered());
  EXPECT_EQ(gHoveredPane, a);
  EXPECT_EQ(a->refreshes, 1);
  // Moving within the hovered pane: still hovered, no second refresh.
  MoveOver(a);
  EXPECT_TRUE(a->IsHovered());
  EXPECT_EQ(a->refreshes, 1);
  // Onto a pane that does not track hovering: the previous pane leaves at
  // once and the new one never takes the hover.
  MoveOver(b);
  EXPECT_FALSE(a->IsHovered());
  EXPECT_EQ(gHoveredPane, nullptr);
  EXPECT_FALSE(b->IsHovered());
  EXPECT_EQ(a->refreshes, 2);
  // Onto nothing: an unclaimed move un-hovers.
  MoveOver(a);
  EXPECT_TRUE(a->IsHovered());
  MoveOver(nullptr);
  EXPECT_FALSE(a->IsHovered());
  EXPECT_EQ(gHoveredPane, nullptr);
}

TEST_F(WidgetPaneTest, DisabledPaneGivesHelpButNoHover) {
  static FloatingHelperServices helper;
  helper.showHelpTag = [](const xCFStringHandler* text, const IntPoint&, CPane* pane) {
    gHelpCalls.push_back({text, pane});
  };
  InstallFloatingHelper(&helper);
  CountingPane* a = MakePane(10);
  xCFStringHandler help;
  help.SetCFString("Help");
  a->SetHelpText(&help);
  a->SetEnabled(false);
  MoveOver(a);
  EXPECT_FALSE(a->IsHovered());
  EXPECT_EQ(gHoveredPane, nullptr);
  ASSERT_EQ(gHelpCalls.size(), 1u);
  EXPECT_EQ(gHelpCalls[0].pane, a);
  ASSERT_NE(gHelpCalls[0].text, nullptr);
  EXPECT_TRUE(gHelpCalls[0].text->IsEqualTo(&help));
  // A flag other than 0 passes nothing to the helper.
  a->DoMouseMoved(IntPoint{1, 1}, 1, nullptr);
  EXPECT_EQ(gHelpCalls.size(), 1u);
}

TEST_F(WidgetPaneTest, HoverTimerDelaysTheLook) {
  CountingPane* a = MakePane(10);
  a->SetHoverTimer(true);
  ASSERT_NE(a->GetHoverTimer(), nullptr);
  EXPECT_TRUE(a->GetHoverTimer()->IsStopped());
  MoveOver(a);
  EXPECT_EQ(gHoveredPane, a);
  EXPECT_FALSE(a->IsHovered());
  platform.AdvanceTime(kHoverDelay * 0.5);
  EXPECT_FALSE(a->IsHovered());
  MoveOver(a);  // still over it
  platform.AdvanceTime(kHoverDelay * 0.6);
  EXPECT_TRUE(a->IsHovered());
  EXPECT_EQ(a->refreshes, 1);
  // It fires once per entry.
  EXPECT_TRUE(a->GetHoverTimer()->IsStopped());

  // Leaving before the delay: the look never shows.
  CountingPane* b = MakePane(100);
  b->SetHoverTimer(true);
  MoveOver(b);
  EXPECT_FALSE(a->IsHovered());
  platform.AdvanceTime(kHoverDelay * 0.5);
  MoveOver(nullptr);
  platform.AdvanceTime(kHoverDelay * 4);
  EXPECT_FALSE(b->IsHovered());
  EXPECT_EQ(b->refreshes, 0);
  b->SetHoverTimer(false);
  EXPECT_EQ(b->GetHoverTimer(), nullptr);
}

TEST_F(WidgetPaneTest, DeletingTheHoveredPaneClearsTheGlobal) {
  CountingPane* a = MakePane(10);
  MoveOver(a);
  ASSERT_EQ(gHoveredPane, a);
  delete a;
  EXPECT_EQ(gHoveredPane, nullptr);
  MoveOver(nullptr);  // nothing left to un-hover
}

TEST_F(WidgetPaneTest, HelpTextAndMouseSensitivity) {
  CountingPane* a = MakePane(10);
  a->SetMouseSensitive(false);
  a->SetHelpText(nullptr);
  EXPECT_EQ(a->GetHelpText(), nullptr);
  EXPECT_FALSE(a->IsMouseSensitive());
  xCFStringHandler help;
  help.SetCFString("Tip");
  a->SetHelpText(&help);
  EXPECT_TRUE(a->IsMouseSensitive());
  a->SetHelpText(nullptr);
  ASSERT_NE(a->GetHelpText(), nullptr);
  EXPECT_TRUE(a->GetHelpText()->IsEmpty());
  EXPECT_FALSE(a->IsMouseSensitive());
  a->SetMouseSensitive(true);
  EXPECT_TRUE(a->IsMouseSensitive());
}

TEST_F(WidgetPaneTest, ResizeCommandAndEnabling) {
  CountingPane* a = MakePane(10);
  IntRect grow{};
  grow.right = 10;
  a->ChangeSize(grow, false);
  EXPECT_TRUE(supervisor.commands.empty());
  a->SetResizeCommand(4711);
  a->ChangeSize(grow, false);
  ASSERT_EQ(supervisor.commands.size(), 1u);
  EXPECT_EQ(supervisor.commands[0], 4711);
  auto* orphan = new CountingPane(root.get(), nullptr, 200);
  orphan->SetResizeCommand(4711);
  orphan->ChangeSize(grow, false);
  EXPECT_EQ(supervisor.commands.size(), 1u);

  const int before = a->refreshes;
  a->SetEnabled(true);
  EXPECT_EQ(a->refreshes, before);
  a->SetEnabled(false);
  EXPECT_EQ(a->refreshes, before + 1);
  EXPECT_FALSE(a->IsEnabled());
}

}  // namespace
