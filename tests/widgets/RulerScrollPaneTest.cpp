// The ruler scroll pane: the layout of rulers and corners at construction
// (worked out by hand from the frame and the bars), rulers and single sides
// switched on and off with their room given to the panorama or taken back,
// a side hidden while the rulers are off, bar auto-hiding moving the
// rulers, and the rulers' offsets following the panorama's scrolling.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/Panorama.h"
#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/Rulers.h"

namespace {

struct Made {
  int32_t code, w, h, hPos, vPos, hs, vs;
};
std::vector<Made> gMade;
std::vector<CPane*> gColoured;

CPane* MakeTestCorner(CView* enclosure, CBureaucrat* supervisor, int32_t code, int32_t w, int32_t h, int32_t hPos,
                      int32_t vPos, int32_t hs, int32_t vs) {
  gMade.push_back({code, w, h, hPos, vPos, hs, vs});
  return new CPane(enclosure, supervisor, w, h, hPos, vPos, hs, vs);
}
void CopyTestColors(CPane* corner, const XRuler*) { gColoured.push_back(corner); }

struct Geometry {
  int32_t left, top, width, height, hs, vs;
};
Geometry Of(CPane* p) {
  Geometry g{};
  p->GetPosition(&g.left, &g.top);
  g.width = p->GetWidth();
  g.height = p->GetHeight();
  p->GetSizing(&g.hs, &g.vs);
  return g;
}
void ExpectGeometry(CPane* p, const Geometry& e, const char* what) {
  const Geometry g = Of(p);
  EXPECT_EQ(g.left, e.left) << what;
  EXPECT_EQ(g.top, e.top) << what;
  EXPECT_EQ(g.width, e.width) << what;
  EXPECT_EQ(g.height, e.height) << what;
  EXPECT_EQ(g.hs, e.hs) << what;
  EXPECT_EQ(g.vs, e.vs) << what;
}

constexpr int32_t kW = 400, kH = 300;

class RulerScrollPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(800, 600);
    gMade.clear();
    gColoured.clear();
    const RulerCornerServices services{&MakeTestCorner, &CopyTestColors};
    InstallRulerCornerServices(&services);
    bar = GetScrollBarWidth(0);
  }
  void TearDown() override {
    InstallRulerCornerServices(nullptr);
    root.reset();
    gHoveredPane = nullptr;
    host::InstallPlatform(nullptr);
  }
  // The scroll pane with a panorama over its interior showing content of
  // the given size.
  void Make(int32_t rulersOn, int32_t contentW = 4000, int32_t contentH = 3000, bool autoHide = false) {
    pane = new XRulerScrollPane(root.get(), nullptr, rulersOn, kW, kH, 10, 10, kSizeStretches, kSizeStretches, true,
                                true, 0, autoHide);
    IntRect interior;
    pane->GetInterior(&interior);
    panorama = new CPanorama(pane, nullptr, interior.right - interior.left, interior.bottom - interior.top,
                             interior.left, interior.top, kSizeStretches, kSizeStretches);
    pane->SetPanorama(panorama);
    panorama->SetBounds(MakeRect(0, 0, contentW, contentH));
  }
  IntRect Interior() {
    IntRect r;
    pane->GetInterior(&r);
    return r;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
  XRulerScrollPane* pane = nullptr;
  CPanorama* panorama = nullptr;
  int32_t bar = 0;
};

TEST_F(RulerScrollPaneTest, LayoutAtConstruction) {
  Make(1);
  ASSERT_EQ(bar, 15);
  const int32_t b = bar;
  // Rulers: bottom, top, right, left; sizing codes 5 stretch, 3 bottom,
  // 2 top, 1 right, 0 left.
  ExpectGeometry(pane->GetBottomRuler(), {20, kH - b - 20, kW - b - 40, 20, 5, 3}, "bottom");
  ExpectGeometry(pane->GetTopRuler(), {20, 0, kW - b - 40, 20, 5, 2}, "top");
  ExpectGeometry(pane->GetRightRuler(), {kW - b - 20, 20, 20, kH - b - 40, 1, 5}, "right");
  ExpectGeometry(pane->GetLeftRuler(), {0, 20, 20, kH - b - 40, 0, 5}, "left");
  EXPECT_EQ(pane->GetBottomRuler()->GetSide(), kRulerBottom);
  EXPECT_EQ(pane->GetTopRuler()->GetSide(), kRulerTop);
  EXPECT_EQ(pane->GetRightRuler()->GetSide(), kRulerRight);
  EXPECT_EQ(pane->GetLeftRuler()->GetSide(), kRulerLeft);
  // The corners, made in code order through the installed maker, each given
  // the rulers' colours.
  const Made expected[4] = {{0, 20, 20, 0, 0, 0, 2},
                            {1, 20, 20, kW - b - 20, 0, 1, 2},
                            {2, 20, 20, 0, kH - b - 20, 0, 3},
                            {3, 20, 20, kW - b - 20, kH - b - 20, 1, 3}};
  ASSERT_EQ(gMade.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(gMade[i].code, expected[i].code);
    EXPECT_EQ(gMade[i].hPos, expected[i].hPos) << i;
    EXPECT_EQ(gMade[i].vPos, expected[i].vPos) << i;
    EXPECT_EQ(gMade[i].hs, expected[i].hs) << i;
    EXPECT_EQ(gMade[i].vs, expected[i].vs) << i;
    EXPECT_EQ(pane->GetCorner(i)->GetWidth(), 20);
  }
  EXPECT_EQ(gColoured.size(), 4u);
  // The interior less bars and rulers: the panorama's place.
  const IntRect in = Interior();
  EXPECT_EQ(in.left, 20);
  EXPECT_EQ(in.top, 20);
  EXPECT_EQ(in.right, kW - b - 20);
  EXPECT_EQ(in.bottom, kH - b - 20);
  EXPECT_EQ(pane->AreRulersShown(), 1);
  for (XRuler* r : {pane->GetTopRuler(), pane->GetBottomRuler(), pane->GetLeftRuler(), pane->GetRightRuler()})
    EXPECT_TRUE(r->IsVisible());
}

TEST_F(RulerScrollPaneTest, WithoutMakerNoCornersAndRulersOffHidden) {
  InstallRulerCornerServices(nullptr);
  Make(0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pane->GetCorner(i), nullptr);
  // Nothing to show or hide: the switches skip the missing corners.
  pane->HideLeftRuler();
  pane->ShowLeftRuler();
  for (XRuler* r : {pane->GetTopRuler(), pane->GetBottomRuler(), pane->GetLeftRuler(), pane->GetRightRuler()}) {
    EXPECT_FALSE(r->IsVisible());
    EXPECT_EQ(r->IsRulerShown(), 1);  // enabled, only the rulers are off
  }
  const IntRect in = Interior();
  EXPECT_EQ(in.left, 0);
  EXPECT_EQ(in.top, 0);
  EXPECT_EQ(in.right, kW - bar);
  // Switching on and off moves the panorama by the rulers' room.
  pane->ShowRulers();
  ExpectGeometry(panorama, {20, 20, kW - bar - 40, kH - bar - 40, 5, 5}, "panorama with rulers");
  pane->HideRulers();
  ExpectGeometry(panorama, {0, 0, kW - bar, kH - bar, 5, 5}, "panorama without rulers");
}

TEST_F(RulerScrollPaneTest, TopSideHiddenWhileRulersOff) {
  Make(0);
  for (int code = 0; code < 4; ++code) EXPECT_FALSE(pane->GetCorner(code)->IsVisible()) << code;
  const Geometry before = Of(panorama);
  pane->HideTopRuler();
  // Nothing visible changes and the panorama stays; the crossing rulers
  // reach the top edge.
  ExpectGeometry(panorama, before, "panorama");
  EXPECT_EQ(pane->IsTopRulerShown(), 0);
  EXPECT_FALSE(pane->GetLeftRuler()->IsVisible());
  ExpectGeometry(pane->GetLeftRuler(), {0, 0, 20, kH - bar - 20, 0, 5}, "left");
  ExpectGeometry(pane->GetRightRuler(), {kW - bar - 20, 0, 20, kH - bar - 20, 1, 5}, "right");
  // Switched on: no top ruler, no top corners, the interior 20 higher.
  pane->ShowRulers();
  EXPECT_FALSE(pane->GetTopRuler()->IsVisible());
  EXPECT_TRUE(pane->GetLeftRuler()->IsVisible());
  const IntRect in = Interior();
  EXPECT_EQ(in.top, 0);
  EXPECT_EQ(in.left, 20);
  ExpectGeometry(panorama, {20, 0, kW - bar - 40, kH - bar - 20, 5, 5}, "panorama");
  for (int code : {kCornerTopLeft, kCornerTopRight}) EXPECT_FALSE(pane->GetCorner(code)->IsVisible()) << code;
  // Made hidden while the rulers were off, the bottom corners are shown by
  // the switch.
  for (int code : {kCornerBottomLeft, kCornerBottomRight}) EXPECT_TRUE(pane->GetCorner(code)->IsVisible());
  // Showing the top side again takes the 20 pixels back from all.
  pane->ShowTopRuler();
  EXPECT_TRUE(pane->GetTopRuler()->IsVisible());
  ExpectGeometry(pane->GetLeftRuler(), {0, 20, 20, kH - bar - 40, 0, 5}, "left again");
  ExpectGeometry(panorama, {20, 20, kW - bar - 40, kH - bar - 40, 5, 5}, "panorama again");
  EXPECT_EQ(Interior().top, 20);
  for (int code = 0; code < 4; ++code) EXPECT_TRUE(pane->GetCorner(code)->IsVisible()) << code;
}

TEST_F(RulerScrollPaneTest, SidesSwitchedWhileRulersOn) {
  Make(1);
  pane->HideLeftRuler();
  EXPECT_FALSE(pane->GetLeftRuler()->IsVisible());
  EXPECT_FALSE(pane->GetCorner(kCornerTopLeft)->IsVisible());
  EXPECT_FALSE(pane->GetCorner(kCornerBottomLeft)->IsVisible());
  EXPECT_TRUE(pane->GetCorner(kCornerTopRight)->IsVisible());
  ExpectGeometry(pane->GetTopRuler(), {0, 0, kW - bar - 20, 20, 5, 2}, "top");
  ExpectGeometry(pane->GetBottomRuler(), {0, kH - bar - 20, kW - bar - 20, 20, 5, 3}, "bottom");
  ExpectGeometry(panorama, {0, 20, kW - bar - 20, kH - bar - 40, 5, 5}, "panorama");
  EXPECT_EQ(Interior().left, 0);
  // A second hide does nothing.
  pane->HideLeftRuler();
  ExpectGeometry(panorama, {0, 20, kW - bar - 20, kH - bar - 40, 5, 5}, "panorama twice");
  // Hiding the top too, then showing the left: only the bottom-left corner
  // returns (its other ruler, the bottom one, is enabled).
  pane->HideTopRuler();
  pane->ShowLeftRuler();
  EXPECT_FALSE(pane->GetCorner(kCornerTopLeft)->IsVisible());
  EXPECT_TRUE(pane->GetCorner(kCornerBottomLeft)->IsVisible());
  ExpectGeometry(pane->GetLeftRuler(), {0, 0, 20, kH - bar - 20, 0, 5}, "left reaches the top");
  ExpectGeometry(panorama, {20, 0, kW - bar - 40, kH - bar - 20, 5, 5}, "panorama");
  // Everything off and on again restores the rectangles.
  pane->HideRulers();
  ExpectGeometry(panorama, {0, 0, kW - bar, kH - bar, 5, 5}, "off");
  for (int code = 0; code < 4; ++code) EXPECT_FALSE(pane->GetCorner(code)->IsVisible());
  pane->ShowTopRuler();
  pane->ShowRulers();
  ExpectGeometry(panorama, {20, 20, kW - bar - 40, kH - bar - 40, 5, 5}, "on");
}

TEST_F(RulerScrollPaneTest, AutoHiddenBarMovesTheRulers) {
  for (int32_t on : {1, 0}) {
    SCOPED_TRACE(on ? "rulers on" : "rulers off");
    // Content narrower than the frame: the horizontal bar hides itself.
    Make(on, 100, 3000, true);
    ASSERT_TRUE(pane->IsHorizontalHidden());
    ExpectGeometry(pane->GetBottomRuler(), {20, kH - 20, kW - bar - 40, 20, 5, 3}, "bottom");
    ExpectGeometry(pane->GetLeftRuler(), {0, 20, 20, kH - 40, 0, 5}, "left");
    ExpectGeometry(pane->GetRightRuler(), {kW - bar - 20, 20, 20, kH - 40, 1, 5}, "right");
    int32_t h = 0, v = 0;
    pane->GetCorner(kCornerBottomRight)->GetPosition(&h, &v);
    EXPECT_EQ(v, kH - 20);
    // Wider content brings the bar back and the rulers with it.
    panorama->SetBounds(MakeRect(0, 0, 4000, 3000));
    EXPECT_FALSE(pane->IsHorizontalHidden());
    ExpectGeometry(pane->GetBottomRuler(), {20, kH - bar - 20, kW - bar - 40, 20, 5, 3}, "bottom back");
    ExpectGeometry(pane->GetLeftRuler(), {0, 20, 20, kH - bar - 40, 0, 5}, "left back");
    delete pane;
  }
}

TEST_F(RulerScrollPaneTest, RulersFollowScrollingAndFanOut) {
  Make(1);
  pane->SetScrollUnits(10, 10);
  pane->DoHorizontalScroll(23);  // a page right
  pane->DoVerticalScroll(23);    // a page down
  const IntPoint p = panorama->GetPosition();
  ASSERT_GT(p.h, 0);
  ASSERT_GT(p.v, 0);
  int32_t fw = 0, fh = 0;
  panorama->GetFrameSize(&fw, &fh);
  EXPECT_EQ(pane->GetTopRuler()->GetScrollOffset(), p.h);
  EXPECT_EQ(pane->GetBottomRuler()->GetScrollOffset(), p.h);
  EXPECT_EQ(pane->GetLeftRuler()->GetScrollOffset(), 3000 - p.v - fh);
  EXPECT_EQ(pane->GetRightRuler()->GetScrollOffset(), 3000 - p.v - fh);

  pane->SetRulersUnit(3);
  pane->SetRulersScale(2.5);
  pane->SetRulersZeroPoint(12, 34);
  pane->SetRulersStyle(1, 2);
  for (XRuler* r : {pane->GetTopRuler(), pane->GetBottomRuler(), pane->GetLeftRuler(), pane->GetRightRuler()}) {
    EXPECT_DOUBLE_EQ(r->GetUnitFactor(), 72.0);
    EXPECT_DOUBLE_EQ(r->GetScale(), 2.5);
    EXPECT_EQ(r->GetRulerStyle(), r->IsHorizontal() ? 1 : 2);
    EXPECT_DOUBLE_EQ(r->GetZeroPoint(), r->IsHorizontal() ? 12 : 34);
  }
  double zh = 0, zv = 0;
  pane->GetRulersZeroPoint(&zh, nullptr);
  pane->GetRulersZeroPoint(nullptr, &zv);
  EXPECT_DOUBLE_EQ(zh, 12);
  EXPECT_DOUBLE_EQ(zv, 34);
}

}  // namespace
