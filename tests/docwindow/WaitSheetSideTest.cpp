// The export's wait sheet through the window side the program installs: the
// side makes the wait-sheet director on the document's window with the
// texts the document hands (the message as the sheet's title, the detail
// under the arrows), shows it as a sheet, stops its arrows, ends it and
// deletes it; the document's own wait-sheet steps drive it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "docwindow/DocWindowSides.h"
#include "document/Doc.h"
#include "document/DocWindowSide.h"
#include "foundation/StringHandler.h"
#include "framework/Window.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "widgets/WaitSheet.h"

namespace {

std::string Text(const xCFStringHandler& text) { return text.GetCFString().ToUTF8(); }

class WaitSheetSideTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallViewBridge();
    InstallWindowBridge();
    docwindow::InstallDocumentWindowSides();
    doc = std::make_unique<XDoc>();
    window = new CWindow(IntRect{0, 0, 300, 400}, kWindowKindDocument, true, 0, false, doc.get(), 31);
    window->Select();
  }
  void TearDown() override {
    doc.reset();
    docwindow::UninstallDocumentWindowSides();
    AppTest::TearDown();
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
  }
  std::unique_ptr<XDoc> doc;
  CWindow* window = nullptr;
};

TEST_F(WaitSheetSideTest, TheSideRunsTheDirectorWithTheTextsItIsHanded) {
  DocWindowSide* side = GetDocWindowSide();
  ASSERT_NE(side, nullptr);
  xCFStringHandler message, detail;
  message.SetCFString(host::UnicodeString::FromUTF8("Saving \xE2\x80\x9CRosette\xE2\x80\x9D"));
  detail.AppendCString("The file is written in the background.");
  XWaitSheetDirector* sheet = side->MakeWaitSheet(window, &message, &detail);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->GetDocument(), doc.get());
  CWindow* w = sheet->GetWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsSheet());
  xCFStringHandler title, line;
  w->GetTitle(&title);
  EXPECT_EQ(Text(title), "Saving \xE2\x80\x9CRosette\xE2\x80\x9D");
  sheet->GetContent()->GetMessage()->CopyText(&line, 0);
  EXPECT_EQ(Text(line), "The file is written in the background.");

  side->ShowWaitSheet(sheet);
  EXPECT_EQ(window->GetSheet(true), w);
  platform.AdvanceTime(0.65);
  EXPECT_TRUE(sheet->GetContent()->GetArrows()->IsVisible());
  EXPECT_GT(sheet->GetContent()->GetArrows()->GetFrameNumber(), 0);
  side->StopWaitSheetArrows(sheet);
  EXPECT_FALSE(sheet->GetContent()->GetArrows()->IsVisible());
  side->EndWaitSheet(sheet);
  EXPECT_FALSE(window->HasSheet(false));
  side->DeleteWaitSheet(sheet);
  platform.AdvanceTime(1.0);  // no tick reaches the deleted director
}

TEST_F(WaitSheetSideTest, WithoutAWindowTheSheetIsARaisedWindowOfItsOwn) {
  DocWindowSide* side = GetDocWindowSide();
  xCFStringHandler message;
  message.AppendCString("Exporting");
  XWaitSheetDirector* sheet = side->MakeWaitSheet(nullptr, &message, nullptr);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->GetDocument(), nullptr);
  EXPECT_FALSE(sheet->GetWindow()->IsSheet());
  side->ShowWaitSheet(sheet);
  EXPECT_TRUE(sheet->GetWindow()->IsNSWindowVisible());
  side->StopWaitSheetArrows(sheet);
  side->EndWaitSheet(sheet);
  EXPECT_FALSE(sheet->GetWindow()->IsNSWindowVisible());
  side->DeleteWaitSheet(sheet);
}

// The document's steps: a save's request shows the sheet on its window at
// once; the end stops, ends and deletes it.
TEST_F(WaitSheetSideTest, TheDocumentsWaitStepsShowAndRemoveTheSheet) {
  doc->BeginEndWaitSheet(2);
  doc->UpdateWaitSheet();
  ASSERT_NE(doc->itsWaitSheet, nullptr);
  EXPECT_EQ(window->GetSheet(true), doc->itsWaitSheet->GetWindow());
  doc->BeginEndWaitSheet(0);
  doc->UpdateWaitSheet();
  EXPECT_EQ(doc->itsWaitSheet, nullptr);
  EXPECT_FALSE(window->HasSheet(false));
}

}  // namespace
