// The wait-sheet director over the headless desktop (one screen of 1280 x
// 1024 with a panel of 24 on top, decorations 2 / 30 / 2 / 4): a sheet on
// the document's window attached once, the arrows stepped through the
// director, and without a document a raised window centred with a third of
// the free height above it. The usable area is top 56, left 4, bottom 1019,
// right 1277.
#include <gtest/gtest.h>

#include "foundation/AppCore.h"
#include "framework/Desktop.h"
#include "framework/Document.h"
#include "framework/Window.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "widgets/WaitSheet.h"

namespace {

class CountingWaitSheet : public XWaitSheetDirector {
 public:
  explicit CountingWaitSheet(CDocument* document) : XWaitSheetDirector(document, 0, 0, 0, 0) {}
  void BeginSheet(CWindow* parent) override {
    ++sheetsBegun;
    XWaitSheetDirector::BeginSheet(parent);
  }
  void StepArrows() override {
    ++steps;
    XWaitSheetDirector::StepArrows();
  }
  int sheetsBegun = 0, steps = 0;
};

class WaitSheetDirectorTest : public AppTest {
 protected:
  void SetUp() override {
    saved = gSystemVersion;
    gSystemVersion = 10.15;
    AppTest::SetUp();
    platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
    platform.SetFrameExtents(2, 30, 2, 4);
    InstallViewBridge();
    InstallWindowBridge();
  }
  void TearDown() override {
    AppTest::TearDown();
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    gSystemVersion = saved;
  }
  static IntRect Content(CWindow* w) {
    IntRect r{0, 0, 0, 0};
    w->GetContentRect(&r);
    return r;
  }
  double saved = 0;
};

TEST_F(WaitSheetDirectorTest, OnADocumentWindowItIsAttachedOnceAndStepsItsArrows) {
  CDocument doc;
  CWindow* docWindow = new CWindow(IntRect{0, 0, 300, 400}, kWindowKindDocument, true, 0, false, &doc, 31);
  docWindow->Select();
  auto* sheet = new CountingWaitSheet(&doc);
  CWindow* w = sheet->GetWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsSheet());
  EXPECT_EQ(Content(w).right - Content(w).left, 350);
  EXPECT_EQ(Content(w).bottom - Content(w).top, 105);

  sheet->ShowSheet();
  EXPECT_EQ(sheet->sheetsBegun, 1);
  EXPECT_EQ(docWindow->GetSheet(true), w);
  EXPECT_TRUE(gDesktop->HasDocumentWithSheet());
  platform.AdvanceTime(0.65);
  EXPECT_EQ(sheet->steps, 3);
  EXPECT_EQ(sheet->GetContent()->GetArrows()->GetFrameNumber(), 3);
  sheet->ShowSheet();  // only re-arms
  EXPECT_EQ(sheet->sheetsBegun, 1);
  sheet->StopArrows();
  platform.AdvanceTime(1.0);
  EXPECT_EQ(sheet->steps, 3);

  sheet->EndDialog();
  EXPECT_FALSE(docWindow->HasSheet(false));
  delete sheet;
  platform.AdvanceTime(1.0);  // no tick reaches the deleted director
}

TEST_F(WaitSheetDirectorTest, WithoutADocumentItIsCentredAndSelected) {
  auto* sheet = new CountingWaitSheet(nullptr);
  CWindow* w = sheet->GetWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->IsSheet());
  EXPECT_TRUE(w->IsRaisedLevel());
  sheet->ShowSheet();
  EXPECT_EQ(sheet->sheetsBegun, 0);
  EXPECT_TRUE(w->IsNSWindowVisible());
  // h = 4 + (1273 - 350) / 2; v = 56 + (963 - 105) / 3.
  EXPECT_EQ(Content(w).left, 465);
  EXPECT_EQ(Content(w).top, 342);
  EXPECT_TRUE(gDesktop->IsModalRunning());  // a visible raised window
  // Moved away, a second show centres it again.
  w->MoveWindowTo(10, 100);
  sheet->ShowSheet();
  EXPECT_EQ(Content(w).left, 465);
  EXPECT_EQ(Content(w).top, 342);
  sheet->StopArrows();
  sheet->EndDialog();
  EXPECT_FALSE(w->IsNSWindowVisible());
  delete sheet;
}

}  // namespace
