// The wait sheet's panes and timer on the headless fake clock: layout, the
// arrows stepping every 0.2 s once shown, pausing while the application is
// busy, a second show only re-arming the timer, and stopping.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/AppCore.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/ControlMetrics.h"
#include "widgets/WaitSheet.h"

namespace {

class WaitSheetTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    saved = gSystemVersion;
    gSystemVersion = 10.15;
    root = std::make_unique<TestRootView>(350, 200);
  }
  void TearDown() override {
    sheet.reset();
    root.reset();
    gSystemVersion = saved;
    AppTest::TearDown();
  }
  double saved = 0;
  std::unique_ptr<TestRootView> root;
  std::unique_ptr<XWaitSheetContent> sheet;
};

TEST_F(WaitSheetTest, LayoutOfTheWindow) {
  sheet = std::make_unique<XWaitSheetContent>(root.get(), 0, 0);
  EXPECT_EQ(sheet->GetWindowHeight(), 105);
  int32_t h, v;
  sheet->GetArrows()->GetPosition(&h, &v);
  EXPECT_EQ(h, 159);
  EXPECT_EQ(v, GetDialogMarginV(1));
  EXPECT_EQ(sheet->GetArrows()->GetWidth(), 32);
  sheet->GetMessage()->GetPosition(&h, &v);
  EXPECT_EQ(h, GetDialogMarginH(1));
  EXPECT_EQ(v, GetDialogMarginV(1) + 32 + GetGroupSpacingV(1));
  EXPECT_EQ(sheet->GetMessage()->GetAlignment(), kAlignCentre);
}

TEST_F(WaitSheetTest, ArrowsStepWhileShownAndPauseWhileBusy) {
  sheet = std::make_unique<XWaitSheetContent>(root.get(), 0, 0);
  XChasingArrows* arrows = sheet->GetArrows();
  platform.AdvanceTime(1.0);
  EXPECT_EQ(arrows->GetFrameNumber(), 0) << "nothing before the sheet is shown";
  EXPECT_TRUE(sheet->ShowSheet());
  platform.AdvanceTime(0.1);
  EXPECT_EQ(arrows->GetFrameNumber(), 0) << "the first step comes one interval later";
  platform.AdvanceTime(0.15);
  EXPECT_EQ(arrows->GetFrameNumber(), 1);
  platform.AdvanceTime(0.6);
  EXPECT_EQ(arrows->GetFrameNumber(), 4);
  // A pop-up's loop: the application is busy and the arrows wait.
  app->SetMouseTracking(true);
  platform.AdvanceTime(1.0);
  EXPECT_EQ(arrows->GetFrameNumber(), 4);
  app->SetMouseTracking(false);
  platform.AdvanceTime(0.2);
  EXPECT_EQ(arrows->GetFrameNumber(), 5);
  // A second show attaches nothing and does not double the timer.
  EXPECT_FALSE(sheet->ShowSheet());
  platform.AdvanceTime(0.2);
  EXPECT_EQ(arrows->GetFrameNumber(), 6);
  // Stopped: hidden and still.
  sheet->StopArrows();
  EXPECT_FALSE(arrows->IsVisible());
  platform.AdvanceTime(1.0);
  EXPECT_EQ(arrows->GetFrameNumber(), 6);
  // Shown again: the stopped timer is re-armed and the first tick shows the
  // arrows before advancing them.
  EXPECT_FALSE(sheet->ShowSheet());
  platform.AdvanceTime(0.2);
  EXPECT_TRUE(arrows->IsVisible());
  EXPECT_EQ(arrows->GetFrameNumber(), 7);
}

}  // namespace
