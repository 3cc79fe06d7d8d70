// The window state: paste question, tool, zoom shown and applied, readouts.
#include <cmath>

#include "document/AppStateSettings.h"
#include "document/DocSetup.h"
#include "colour/ColorObj.h"
#include "tests/document/CommandsFixture.h"

namespace doc_test {
namespace {

// Checks what a document tells its window when zoom, tool, readouts, clipboard or page colour
// change. The view side is recorded: the tests call the document, then compare the strings
// gathered in view.calls and the texts in view.fieldTexts. The clipboard is this one pointer,
// which the installed shell service reads.
XElement* gClipboardElement = nullptr;

class WindowStateTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    DocumentShellServices shell;
    // The lambda reads the global at each call, so a test changes the clipboard by assigning the
    // pointer, with no reinstalling.
    shell.GetClipboardElement = [] { return gClipboardElement; };
    InstallDocumentShellServices(shell);
  }
  void TearDown() override {
    // Tests point this at their own stack objects, so it must not outlive them.
    gClipboardElement = nullptr;
    CommandsTest::TearDown();
  }
};

TEST_F(WindowStateTest, ShowZoomChoosesTheEqualPresetOrShowsTheValueAlone) {
  doc->itsPanes.zoomField = Token<XDialogTextWButton>(1);
  doc->itsPanes.zoomPopup = Token<XArrowPopupPane>(2);
  // 100 equals a preset, so the popup gets item 5105; 101 below matches none and gives item 0 with
  // the bare value. The limits are sent first in both cases.
  doc->ShowZoom(100);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"unit 3.125 64000", "field 100", "popup item 5105 100"}));
  view.calls.clear();
  doc->ShowZoom(101);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"unit 3.125 64000", "field 101", "popup current 0 101"}));
  // Without the controls nothing is shown.
  view.calls.clear();
  doc->itsPanes.zoomField = nullptr;
  doc->itsPanes.zoomPopup = nullptr;
  doc->ShowZoom(100);
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(WindowStateTest, ZoomCanvasKeepsTheLimits) {
  doc->ZoomCanvas(false, 0, 0, 50);  // no canvas: nothing
  EXPECT_TRUE(view.calls.empty());
  GiveCanvas();
  // 1 is raised to 3.125 and 100000 cut to 64000, while 250 passes unchanged. NaN compares false
  // with every number, so its landing on the lower limit is pinned here too.
  doc->ZoomCanvas(false, 0, 0, 1);
  doc->ZoomCanvas(false, 0, 0, 100000);
  doc->ZoomCanvas(true, 3, 4, 250);
  doc->ZoomCanvas(false, 0, 0, std::nan(""));
  EXPECT_EQ(view.calls, (std::vector<std::string>{"zoom 3.125", "zoom 64000", "zoom at 250", "zoom 3.125"}));
}

TEST_F(WindowStateTest, ReadoutsRewriteAFieldOnlyWhenItsValueChanges) {
  GiveCanvas();
  CPane* x = Token<CPane>(1);
  CPane* y = Token<CPane>(2);
  doc->itsPositionReadout.firstField = x;
  doc->itsPositionReadout.secondField = y;
  doc->ShowPositionReadout(12.5, 7);
  doc->ShowPositionReadout(12.5, 7);
  EXPECT_EQ(view.fieldTexts[x].size(), 1u);
  EXPECT_EQ(view.fieldTexts[y].size(), 1u);
  // Only the second value differs, so the first field must keep its single text.
  doc->ShowPositionReadout(12.5, 8);
  EXPECT_EQ(view.fieldTexts[x].size(), 1u);
  ASSERT_EQ(view.fieldTexts[y].size(), 2u);
  // The information bar hears every value.
  EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "info 0 12.5"), 3);

  CPane* angle = Token<CPane>(3);
  doc->itsLengthAngleReadout.secondField = angle;
  doc->ShowAngleReadout(M_PI / 2);
  ASSERT_EQ(view.fieldTexts[angle].size(), 1u);
  const std::string shown = view.fieldTexts[angle][0];
  // Half of pi is shown as 90 degrees; comparing just the ending leaves room for text before the
  // number.
  EXPECT_EQ(shown.substr(shown.size() - 2), "90") << shown;
  // The bar gets radians.
  EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "info 3 1.5708"), 1);
}

TEST_F(WindowStateTest, SetToolStoresTheToolAndRedrawsOnlyOnChange) {
  XAppStateSettings settings;
  gAppStateSettings = &settings;
  GiveCanvas();
  // Set directly, so the SetTool call that follows is the no-change case.
  doc->itsTool = kToolSelect;
  doc->SetTool(kToolSelect);
  EXPECT_TRUE(view.calls.empty());
  doc->SetTool(kToolHand);
  EXPECT_EQ(doc->GetTool(), kToolHand);
  EXPECT_EQ(settings.CurrentGPaneTool, kToolHand);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"edited layer"}));
}

TEST_F(WindowStateTest, PasteQuestionByTheClipboardsKind) {
  XGodFather* layer = CurrentLayer();
  EXPECT_FALSE(doc->CanPaste(0));  // an empty clipboard
  TestCut cut;
  gClipboardElement = &cut;
  EXPECT_FALSE(doc->CanPaste(1));
  EXPECT_TRUE(doc->CanPaste(0));
  TestFont font;  // refraction fonts paste anywhere
  gClipboardElement = &font;
  EXPECT_TRUE(doc->CanPaste(1));
  // A curve needs a curve or base to hang from that can be edited.
  XCurve curve;
  gClipboardElement = &curve;
  // Nothing has been selected yet, so the curve is refused.
  EXPECT_FALSE(doc->CanPaste(0));
  doc->SelectOnly(Add(layer));
  EXPECT_TRUE(doc->CanPaste(1));
  cmd->locked = true;
  EXPECT_FALSE(doc->CanPaste(0));
  // Unlocked again, so the refusal below comes from the container and not from the lock.
  cmd->locked = false;
  TestContainer container;
  gClipboardElement = &container;
  EXPECT_FALSE(doc->CanPaste(0));
}

TEST_F(WindowStateTest, PageColourAsScreenRGB) {
  // -1 lies outside the colour range, so it shows that a failed call leaves the array untouched.
  double rgb[3] = {-1, -1, -1};
  delete doc->itsDocSetup->itsPageColor;
  doc->itsDocSetup->itsPageColor = nullptr;
  EXPECT_FALSE(doc->GetPageColor(rgb));
  EXPECT_EQ(rgb[0], -1);
  doc->itsDocSetup->itsPageColor = new xColorObj();
  // Three different components, so swapped channels would fail.
  doc->itsDocSetup->itsPageColor->SetRGB(0, nullptr, nullptr, 1, 0.5, 0);
  ASSERT_TRUE(doc->GetPageColor(rgb));
  EXPECT_NEAR(rgb[0], 1, 0.01);
  EXPECT_NEAR(rgb[1], 0.5, 0.01);
  EXPECT_NEAR(rgb[2], 0, 0.01);
}

}  // namespace
}  // namespace doc_test
