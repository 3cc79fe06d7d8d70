// The document's gradient commands reach its canvas through the window side
// the program installs: 672 asks for the gradient guides, 671 hides them.
#include <gtest/gtest.h>

#include "docwindow/DocWindowSides.h"
#include "document/DocCommands.h"
#include "tests/canvas/CanvasTestSupport.h"

namespace {

class GradientGuidesCommandTest : public canvas_test::CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    docwindow::InstallDocumentWindowSides();
  }
  void TearDown() override {
    docwindow::UninstallDocumentWindowSides();
    CanvasTest::TearDown();
  }
};

TEST_F(GradientGuidesCommandTest, ShowAndHideCommandsSwitchTheGuidesRequest) {
  ASSERT_EQ(pane->itsHandleState[kGradientGuidesRequested], 0);
  EXPECT_TRUE(doc->DoCommand(kDocCmdEditGradientKeep));
  EXPECT_EQ(pane->itsHandleState[kGradientGuidesRequested], 1);
  EXPECT_TRUE(doc->DoCommand(kDocCmdEditGradient));
  EXPECT_EQ(pane->itsHandleState[kGradientGuidesRequested], 0);
}

}  // namespace
