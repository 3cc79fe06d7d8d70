// The canvas inside the ruler scroll pane, as the document window makes it:
// the rulers start at scale 1 with their 0 at the canvas origin, follow the
// zoom (scale and zero point) and the scroll position; zooming hands its
// animation hook the rectangles it zooms between.
#include <gtest/gtest.h>

#include <vector>

#include "CanvasTestSupport.h"
#include "widgets/Rulers.h"

using namespace canvas_test;

namespace {

class RecordingCanvas : public XGPane {
 public:
  using XGPane::XGPane;
  struct Call {
    bool zoomIn;
    IntRect from, to;
  };
  void AnimateZoomRect(bool zoomIn, const IntRect& from, const IntRect& to) override {
    calls.push_back({zoomIn, from, to});
  }
  std::vector<Call> calls;
};

class CanvasRulersTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // Page 300 x 200 with a margin of 20: canvas 340 x 240, origin (170, 120).
    rulers = new XRulerScrollPane(root.get(), nullptr, 1, 300, 220, 0, 0, kSizeStretches, kSizeStretches, true,
                                  true, 0, false);
    IntRect interior;
    rulers->GetInterior(&interior);
    canvas = new RecordingCanvas(rulers, rulers, interior.right - interior.left, interior.bottom - interior.top, 0, 0,
                                 kSizeStretches, kSizeStretches, 300, 200, 20, 10, doc.get(), nullptr);
    canvas->FitToEnclosureInterior(true, true);
    rulers->SetPanorama(canvas);
  }
  static IntRect Visible(XGPane* p) {
    IntRect r;
    p->GetVisibleViewRect(&r);
    return r;
  }
  XRulerScrollPane* rulers = nullptr;  // owned by the root view
  RecordingCanvas* canvas = nullptr;   // owned by the rulers
};

TEST_F(CanvasRulersTest, TheRulersFollowTheCanvasOriginZoomAndScroll) {
  XRuler* top = rulers->GetTopRuler();
  XRuler* left = rulers->GetLeftRuler();
  ASSERT_NE(top, nullptr);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(top->GetScale(), 1.0);
  EXPECT_EQ(top->GetZeroPoint(), 170);
  EXPECT_EQ(left->GetZeroPoint(), 120);

  canvas->SetZoom(200, true, nullptr, nullptr);
  EXPECT_EQ(top->GetScale(), 2.0);
  EXPECT_EQ(left->GetScale(), 2.0);
  EXPECT_EQ(top->GetZeroPoint(), 340);
  EXPECT_EQ(left->GetZeroPoint(), 240);
  // In step with where the canvas scrolled to.
  int32_t h = -1, below = -1;
  canvas->GetScrollExtent(&h, &below);
  EXPECT_GT(h, 0);
  EXPECT_EQ(top->GetScrollOffset(), h);
  EXPECT_EQ(left->GetScrollOffset(), below);

  // A new page size moves the origin, and the rulers' 0 with it.
  canvas->SetCanvasGeometry(400, 200, 20, 10);  // canvas 440 wide: origin x 220
  EXPECT_EQ(top->GetZeroPoint(), 440);
  canvas->GetScrollExtent(&h, &below);
  EXPECT_EQ(top->GetScrollOffset(), h);
}

TEST_F(CanvasRulersTest, ZoomingHandsTheAnimationHookItsRectangles) {
  const IntRect before = Visible(canvas);
  const int32_t midH = (before.left + before.right) / 2, midV = (before.top + before.bottom) / 2;
  const int32_t w = before.right - before.left, h = before.bottom - before.top;
  canvas->SetZoom(200, false, nullptr, nullptr);
  ASSERT_EQ(canvas->calls.size(), 1u);
  EXPECT_TRUE(canvas->calls[0].zoomIn);
  EXPECT_EQ(canvas->calls[0].from.left, before.left);
  EXPECT_EQ(canvas->calls[0].from.bottom, before.bottom);
  // Zooming in by 2 about the centre: half the width and height around it.
  EXPECT_NEAR(canvas->calls[0].to.right - canvas->calls[0].to.left, w / 2.0, 1);
  EXPECT_NEAR(canvas->calls[0].to.bottom - canvas->calls[0].to.top, h / 2.0, 1);
  EXPECT_NEAR((canvas->calls[0].to.left + canvas->calls[0].to.right) / 2.0, midH, 1);
  EXPECT_NEAR((canvas->calls[0].to.top + canvas->calls[0].to.bottom) / 2.0, midV, 1);

  canvas->SetZoom(100, false, nullptr, nullptr);
  ASSERT_EQ(canvas->calls.size(), 2u);
  EXPECT_FALSE(canvas->calls[1].zoomIn);

  // A zoom to a rectangle: from it to what is visible now.
  const IntRect target{10, 20, 60, 90};
  const IntRect now = Visible(canvas);
  canvas->SetZoom(400, false, nullptr, &target);
  ASSERT_EQ(canvas->calls.size(), 3u);
  EXPECT_TRUE(canvas->calls[2].zoomIn);
  EXPECT_EQ(canvas->calls[2].from.left, 20);
  EXPECT_EQ(canvas->calls[2].from.bottom, 60);
  EXPECT_EQ(canvas->calls[2].to.right, now.right);
  // The same zoom again does nothing.
  canvas->SetZoom(400, false, nullptr, &target);
  EXPECT_EQ(canvas->calls.size(), 3u);
}

}  // namespace
