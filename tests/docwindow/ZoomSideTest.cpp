// The document's zoom commands reaching a canvas through the window side
// the program installs (headless): the zoom steps keep the point at the
// view's centre, Fit Page and Fit Elements centre what they fit, also when
// the zoom is the fitting one already, and the Fit Page a new window asks
// for waits until its canvas has a frame and gives way to a zoom asked for
// meanwhile.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "document/DocCommands.h"
#include "docwindow/DocWindowSides.h"
#include "tests/canvas/CanvasTestSupport.h"

namespace {

class ZoomSideTest : public canvas_test::CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    docwindow::InstallDocumentWindowSides();
  }
  void TearDown() override {
    docwindow::UninstallDocumentWindowSides();
    CanvasTest::TearDown();
  }
  // The document point at the middle of the visible area.
  std::pair<double, double> Centre() {
    IntRect v;
    pane->GetVisibleViewRect(&v);
    double x = 0, y = 0;
    pane->ViewToDocument(&x, &y, (v.left + v.right) / 2.0, (v.top + v.bottom) / 2.0);
    return {x, y};
  }
  // Within a pixel at the canvas's zoom.
  ::testing::AssertionResult Near(std::pair<double, double> a, std::pair<double, double> b) {
    const double pixel = 100 / pane->GetZoom();
    if (std::fabs(a.first - b.first) <= pixel && std::fabs(a.second - b.second) <= pixel)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.first << ", " << a.second << ") is not (" << b.first << ", "
                                         << b.second << ") at " << pane->GetZoom() << " %";
  }
};

TEST_F(ZoomSideTest, ZoomStepsKeepThePointAtTheViewsCentre) {
  // A page of 3000 x 2000 overfills the frame of 400 x 300 at every zoom
  // here: nothing holds the view in the middle.
  MakeCanvas(3000, 2000, 20, 10);
  const std::pair<double, double> corners[] = {{-1200, 800}, {500, -300}, {0, 0}};
  for (auto [x, y] : corners) {
    pane->SetZoom(100, false, nullptr, nullptr);
    pane->ScrollToDocumentPoint(x, y);
    const auto centre = Centre();
    EXPECT_TRUE(doc->DoCommand(kDocCmdZoomIn, nullptr));
    EXPECT_EQ(pane->GetZoom(), 150);
    EXPECT_TRUE(Near(Centre(), centre));
    for (int i = 0; i < 3; ++i) doc->DoCommand(kDocCmdZoomOut, nullptr);
    EXPECT_EQ(pane->GetZoom(), 50);
    EXPECT_TRUE(Near(Centre(), centre));
  }
}

TEST_F(ZoomSideTest, FitPageAndFitElementsCentreWhatTheyFit) {
  // A page of 300 x 200 with margins of 20 in a frame of 400 x 300: the
  // canvas of 340 x 240 fits at min(117, 125) %.
  pane->SetZoom(800, false, nullptr, nullptr);
  pane->ScrollToDocumentPoint(140, -90);
  doc->DoCommand(kDocCmdFitPage, nullptr);
  EXPECT_EQ(pane->GetZoom(), 117);
  EXPECT_TRUE(Near(Centre(), {0, 0}));

  // Elements 20 x 10 about (100, 50): 400 / 20 and 300 / 10 give 2000 %.
  doc->itsBounds = xBoundsRect{45, 90, 55, 110};
  struct Start {
    const char* what;
    double zoom, x, y;
  } starts[] = {{"from the page", 117, 0, 0},
                // The fitting zoom already, the elements out of sight: they
                // are brought back.
                {"at the fitting zoom, scrolled away", 2000, -140, 90}};
  for (const Start& s : starts) {
    SCOPED_TRACE(s.what);
    pane->SetZoom(s.zoom, false, nullptr, nullptr);
    pane->ScrollToDocumentPoint(s.x, s.y);
    doc->DoCommand(kDocCmdFitElements, nullptr);
    EXPECT_EQ(pane->GetZoom(), 2000);
    EXPECT_TRUE(Near(Centre(), {100, 50}));
    EXPECT_TRUE(pane->IsDocumentRectVisible(doc->itsBounds));
  }
}

TEST_F(ZoomSideTest, ANewWindowsFitPageWaitsForTheFrameAndGivesWayToAZoomAskedMeanwhile) {
  // A canvas without a frame yet, as a window's canvas is until the window
  // system sizes the window.
  auto unsized = [&] {
    doc->itsPanes.canvas = nullptr;
    pane = std::make_unique<XGPane>(root.get(), nullptr, 0, 0, 0, 0, 0, 0, 300, 200, 20, 10, doc.get(), nullptr);
    doc->itsPanes.canvas = pane.get();
  };
  auto size = [&] { pane->ChangeSize(IntRect{0, 0, 300, 400}, false); };

  unsized();
  pane->FitPageOnceSized();
  EXPECT_EQ(pane->GetZoom(), 100) << "nothing to fit into yet";
  size();
  EXPECT_EQ(pane->GetZoom(), 117) << "fitted once sized";
  EXPECT_TRUE(Near(Centre(), {0, 0}));
  // Once: a later size change keeps the zoom.
  pane->ChangeSize(IntRect{0, 0, -100, -100}, false);
  EXPECT_EQ(pane->GetZoom(), 117);

  // A zoom asked for before the window was sized stands.
  unsized();
  pane->FitPageOnceSized();
  pane->SetZoom(250, false, nullptr, nullptr);
  size();
  EXPECT_EQ(pane->GetZoom(), 250);
  // So does a view scrolled to a place.
  unsized();
  pane->FitPageOnceSized();
  pane->ScrollToDocumentPoint(-100, 60);
  size();
  EXPECT_EQ(pane->GetZoom(), 100);
}

}  // namespace
