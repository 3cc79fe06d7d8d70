// Widgets driven by events through the view bridge (headless native view):
// a button clicked, a press released off the button, the hover protocol
// around mouse moves, and the scroll bar's wheel.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/Platform.h"
#include "host/headless/HeadlessNativeView.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/XNSView.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Button.h"
#include "widgets/WidgetPane.h"

namespace {

// Stands at the end of the command chain: it has no supervisor of its own and answers true for
// every command, so whatever a widget sends ends here, kept in order of arrival.
class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

// Deltas are not derived from earlier events, so a caller passes the distance from the last
// position itself. A plain move carries a click count of 0, every other kind 1.
host::PointerEvent Ev(host::PointerEventKind kind, double x, double y, double dx = 0, double dy = 0) {
  host::PointerEvent e;
  e.kind = kind;
  e.x = x, e.y = y;
  e.deltaX = dx, e.deltaY = dy;
  e.clickCount = kind == host::PointerEventKind::kMoved ? 0 : 1;
  return e;
}

class WidgetEventsTest : public testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    InstallViewBridge();
    root = std::make_unique<TestRootView>(300, 200);
    root->fixedContentSize = false;
    root->CreateNSView();
    view = static_cast<host::headless::HeadlessNativeView*>(static_cast<XNSView*>(root->GetOwnNSView())->GetHostView());
    // A fatal failure in SetUp keeps the test body from running, so Post never goes through a null
    // view.
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    // The view tree goes first, while the bridge and platform it was built on are still installed.
    // The hovered pane is a global that outlives the fixture, so it is cleared lest the next test
    // start with a stale pointer.
    root.reset();
    gHoveredPane = nullptr;
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
  }
  void Post(const host::PointerEvent& e) { view->PostPointerEvent(e); }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
  host::headless::HeadlessNativeView* view = nullptr;
  Recorder supervisor;
};

}  // namespace

TEST_F(WidgetEventsTest, AButtonPressedAndReleasedSendsItsCommandOnce) {
  // The button covers x 10 to 70 and y 10 to 30, so (20, 15) hits it and (150, 15) misses.
  auto* button = new XButton(root.get(), &supervisor, kButtonPush, 77, 60, 20, 10, 10, 0, 2);
  Post(Ev(host::PointerEventKind::kDown, 20, 15));
  EXPECT_TRUE(button->IsHighlighted());
  Post(Ev(host::PointerEventKind::kUp, 20, 15));
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{77}));
  EXPECT_FALSE(button->IsHighlighted());
  // Pressed, dragged off and released there: nothing.
  Post(Ev(host::PointerEventKind::kDown, 20, 15));
  Post(Ev(host::PointerEventKind::kDragged, 150, 15, 130, 0));
  EXPECT_FALSE(button->IsHighlighted());
  Post(Ev(host::PointerEventKind::kUp, 150, 15));
  // The recorder is not cleared between the two presses, so the one command is still the first
  // click's.
  EXPECT_EQ(supervisor.commands.size(), 1u);
}

TEST_F(WidgetEventsTest, MouseMovesHoverAPaneAndLeavingItEndsTheHover) {
  auto* pane = new XPane(root.get(), &supervisor, 40, 20, 100, 50, 0, 2);
  pane->SetMouseSensitive(true);
  pane->SetHoverTracking(true);
  // The pane spans x 100 to 140 and y 50 to 70; (110, 55) lies inside, (250, 150) outside.
  Post(Ev(host::PointerEventKind::kMoved, 110, 55, 1, 0));
  EXPECT_TRUE(pane->IsHovered());
  EXPECT_EQ(gHoveredPane, pane);
  Post(Ev(host::PointerEventKind::kMoved, 111, 55, 1, 0));
  EXPECT_TRUE(pane->IsHovered()) << "still over it";
  Post(Ev(host::PointerEventKind::kMoved, 250, 150, 139, 95));
  EXPECT_FALSE(pane->IsHovered()) << "no pane claimed the hover";
  EXPECT_EQ(gHoveredPane, nullptr);
}
