// Choosing a tool in the program reaches its canvas through the window side
// the program installs: the inspected element's layer is drawn again, so
// that its handles are placed for the new tool.
#include <gtest/gtest.h>

#include "docwindow/DocWindowSides.h"
#include "platform/CachedGraphics.h"
#include "tests/canvas/CanvasTestSupport.h"

namespace {

class ToolSwitchSideTest : public canvas_test::CanvasTest {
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

TEST_F(ToolSwitchSideTest, ANewToolAsksForTheInspectedElementsLayerAgain) {
  XCachedGraphics* edited = pane->GetCache(kCacheEdited);
  ASSERT_NE(edited, nullptr);
  for (const XGCanvasTool tool : {kToolParameterHandles, XGCanvasTool{23}, kToolSelect}) {
    edited->SetNeedsRedraw(0);
    doc->SetTool(tool);
    EXPECT_NE(edited->NeedsRedraw(), 0) << "tool " << tool;
  }
  // The same tool again changes nothing.
  edited->SetNeedsRedraw(0);
  doc->SetTool(kToolSelect);
  EXPECT_EQ(edited->NeedsRedraw(), 0);
}

}  // namespace
