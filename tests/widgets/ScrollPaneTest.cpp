// Scroll panes with their panorama: bars kept in step (their maximum never
// below the position), auto-hiding with its second pass, the corner box
// modes, arrow, page, thumb and wheel scrolling with their limits, the
// panorama's keys through the scroll pane; and the size box's looks by state,
// checked at probe pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/ScrollPane.h"
#include "widgets/SizeBox.h"

namespace {

IntPoint At(int32_t h, int32_t v) { return IntPoint{v, h}; }

constexpr int32_t kThick = 15;  // bar kind 0

class ScrollPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(800, 600);
  }
  void TearDown() override {
    root.reset();
    gHoveredPane = nullptr;
    host::InstallPlatform(nullptr);
  }

  // A scroll pane whose panorama fills its interior, showing content of
  // the given size.
  CScrollPane* Make(int32_t width, int32_t height, bool hBar, bool vBar, int32_t contentW, int32_t contentH,
                    bool autoHide = false, int32_t mode = kCornerBoxNone) {
    pane = new CScrollPane(root.get(), nullptr, width, height, 10, 10, kSizeStretches, kSizeStretches, hBar, vBar,
                           mode, 0, autoHide);
    IntRect interior;
    pane->GetInterior(&interior);
    panorama = new CPanorama(pane, nullptr, interior.right - interior.left, interior.bottom - interior.top, 0, 0,
                             kSizeStretches, kSizeStretches);
    pane->SetPanorama(panorama);
    panorama->SetBounds(MakeRect(0, 0, contentW, contentH));
    return pane;
  }
  int32_t V() { return panorama->GetPosition().v; }
  int32_t H() { return panorama->GetPosition().h; }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
  CScrollPane* pane = nullptr;
  CPanorama* panorama = nullptr;
};

}  // namespace

TEST_F(ScrollPaneTest, BuildsBarsAndCornerBoxInPlace) {
  Make(215, 315, true, true, 1000, 1000, false, kCornerBoxPlacard);
  XThemeScrollBar* h = pane->GetHorizontalBar();
  XThemeScrollBar* v = pane->GetVerticalBar();
  ASSERT_NE(h, nullptr);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(h->GetWidth(), 200);
  EXPECT_EQ(v->GetHeight(), 300);
  int32_t ph = 0, pv = 0;
  h->GetPosition(&ph, &pv);
  EXPECT_EQ(ph, 0);
  EXPECT_EQ(pv, 300);
  v->GetPosition(&ph, &pv);
  EXPECT_EQ(ph, 200);
  EXPECT_EQ(pv, 0);
  ASSERT_NE(pane->GetCornerBox(), nullptr);
  pane->GetCornerBox()->GetPosition(&ph, &pv);
  EXPECT_EQ(ph, 200);
  EXPECT_EQ(pv, 300);
  EXPECT_TRUE(pane->GetCornerBox()->DrawsPlacard());
  // The panorama lies below the bars and the box.
  EXPECT_EQ(pane->GetSubviews()->GetItem(1), panorama);
  EXPECT_EQ(panorama->GetScrollPane(), static_cast<PanoramaScroller*>(pane));
  int32_t fw = 0, fh = 0;
  panorama->GetFrameSize(&fw, &fh);
  EXPECT_EQ(fw, 200);
  EXPECT_EQ(fh, 300);
  EXPECT_EQ(pane->GetVerticalMax(), 700);
  EXPECT_EQ(pane->GetHorizontalMax(), 800);
  EXPECT_EQ(v->GetViewSize(), 300);

  // One bar without a box reserves no corner; a plain box draws no placard.
  auto* single = new CScrollPane(root.get(), nullptr, 100, 200, 300, 0, 0, 2, false, true, kCornerBoxNone, 0, false);
  EXPECT_EQ(single->GetVerticalBar()->GetHeight(), 200);
  auto* plain = new CScrollPane(root.get(), nullptr, 100, 200, 420, 0, 0, 2, false, true, kCornerBoxPlain, 1, false);
  EXPECT_EQ(plain->GetVerticalBar()->GetHeight(), 200 - 11);
  EXPECT_FALSE(plain->GetCornerBox()->DrawsPlacard());
  plain->SetSizeBoxMode(kCornerBoxNone, 1);
  EXPECT_EQ(plain->GetCornerBox(), nullptr);
  plain->SetSizeBoxMode(kCornerBoxHidesWithBar, 1);
  ASSERT_NE(plain->GetCornerBox(), nullptr);
  EXPECT_TRUE(plain->GetCornerBox()->DrawsPlacard());
}

TEST_F(ScrollPaneTest, WheelRoundsAwayFromZeroAndStopsAtTheEnd) {
  Make(215, 300, false, true, 400, 1000);
  pane->SetScrollUnits(16, 16);
  // 16 x -0.2 = -3.2, away from zero -4, negated: 4 pixels down.
  pane->DoWheelScroll(At(0, 0), nullptr, 0, -0.2);
  EXPECT_EQ(V(), 4);
  EXPECT_EQ(pane->GetVerticalValue(), 4);
  for (int i = 0; i < 400; ++i) pane->DoScrollWheel(At(0, 0), nullptr, 0, -0.2);
  EXPECT_EQ(V(), 700);
  EXPECT_EQ(pane->GetVerticalValue(), 700);
  pane->DoWheelScroll(At(0, 0), nullptr, 0, 0.2);  // up by 4
  EXPECT_EQ(V(), 696);
  pane->DoWheelScroll(At(0, 0), nullptr, 0, 100);
  EXPECT_EQ(V(), 0);
  // No horizontal bar: a sideways wheel does nothing, however wide the content.
  panorama->DoScrollWheel(At(0, 0), nullptr, -3, 0);
  EXPECT_EQ(H(), 0);
  panorama->DoScrollWheel(At(0, 0), nullptr, 0, -1);
  EXPECT_EQ(V(), 16);
}

TEST_F(ScrollPaneTest, ArrowsAndPages) {
  struct Case {
    int32_t frameH;
    int32_t start;
    int16_t part;
    int32_t expected;
  };
  const Case cases[] = {
      {300, 0, kPartPageDown, 299}, {1, 0, kPartPageDown, 1},   {300, 500, kPartPageUp, 201},
      {1, 500, kPartPageUp, 499},   {300, 600, kPartPageDown, 700}, {300, 5, kPartLineUp, 0},
      {300, 5, kPartLineDown, 15},  {300, 0, kPartNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frameH << " from " << c.start << " part " << c.part);
    root = std::make_unique<TestRootView>(800, 600);
    Make(215, c.frameH, false, true, 200, 1000);
    pane->SetScrollUnits(1, 10);
    panorama->ScrollByAndCalibrate(At(0, c.start), false, false);
    pane->DoVerticalScroll(c.part);
    EXPECT_EQ(V(), c.expected);
    EXPECT_EQ(pane->GetVerticalValue(), c.expected);
  }
  // Without a horizontal bar its parts do nothing.
  pane->DoHorizontalScroll(kPartPageDown);
  EXPECT_EQ(H(), 0);
}

TEST_F(ScrollPaneTest, PanoramaKeysThroughTheScrollPane) {
  Make(215, 315, true, true, 1000, 1000);
  panorama->DoScrollKey(kKeyCharEnd);
  EXPECT_TRUE(IntPointsEqual(panorama->GetPosition(), At(800, 700)));
  EXPECT_EQ(pane->GetVerticalValue(), 700);
  EXPECT_EQ(pane->GetHorizontalValue(), 800);
  panorama->DoScrollKey(kKeyCharHome);
  panorama->DoScrollKey(kKeyCharPageDown);
  EXPECT_EQ(V(), 299);
  panorama->DoScrollKey(kKeyCharPageUp);
  EXPECT_EQ(V(), 0);
}

TEST_F(ScrollPaneTest, BarMaximumNeverFallsBelowThePosition) {
  Make(215, 300, false, true, 200, 1000);
  panorama->ScrollByAndCalibrate(At(0, 700), false, false);
  panorama->SetBounds(MakeRect(0, 0, 200, 500));  // the content shrinks under the panorama
  EXPECT_EQ(pane->GetVerticalMax(), 700);
  EXPECT_EQ(pane->GetVerticalValue(), 700);
  EXPECT_EQ(V(), 700);
  // Scrolling up is still possible; down is not.
  pane->DoVerticalScroll(kPartLineDown);
  EXPECT_EQ(V(), 700);
  pane->DoVerticalScroll(kPartPageUp);
  EXPECT_EQ(V(), 401);
}

TEST_F(ScrollPaneTest, AutoHideGivesTheRoomToThePanoramaInTwoPasses) {
  Make(215, 300, false, true, 200, 1000, true);
  int32_t fw = 0;
  panorama->GetFrameSize(&fw, nullptr);
  EXPECT_EQ(fw, 200);
  pane->itsAdjustPasses = 0;
  panorama->SetBounds(MakeRect(0, 0, 200, 250));  // shorter than the frame
  EXPECT_EQ(pane->itsAdjustPasses, 2);
  EXPECT_TRUE(pane->IsVerticalHidden());
  EXPECT_FALSE(pane->IsVerticalBarVisible());
  EXPECT_FALSE(pane->HasShownVerticalBar());
  panorama->GetFrameSize(&fw, nullptr);
  EXPECT_EQ(fw, 200 + kThick);
  IntRect interior;
  pane->GetInterior(&interior);
  EXPECT_EQ(interior.right, 215);
  // Nothing scrolls along the hidden bar.
  pane->DoWheelScroll(At(0, 0), nullptr, 0, -5);
  EXPECT_EQ(V(), 0);

  pane->itsAdjustPasses = 0;
  panorama->SetBounds(MakeRect(0, 0, 200, 1000));
  EXPECT_EQ(pane->itsAdjustPasses, 2);
  EXPECT_FALSE(pane->IsVerticalHidden());
  EXPECT_TRUE(pane->IsVerticalBarVisible());
  panorama->GetFrameSize(&fw, nullptr);
  EXPECT_EQ(fw, 200);

  // Without auto-hide the bar stays, with maximum 0, and the panorama keeps
  // its size.
  auto* keep = new CScrollPane(root.get(), nullptr, 215, 300, 300, 0, 0, 2, false, true, kCornerBoxNone, 0, false);
  auto* content = new CPanorama(keep, nullptr, 200, 300, 0, 0, 5, 5);
  keep->SetPanorama(content);
  keep->itsAdjustPasses = 0;
  content->SetBounds(MakeRect(0, 0, 200, 250));
  EXPECT_EQ(keep->itsAdjustPasses, 1);
  EXPECT_EQ(keep->GetVerticalMax(), 0);
  EXPECT_TRUE(keep->IsVerticalBarVisible());
  content->GetFrameSize(&fw, nullptr);
  EXPECT_EQ(fw, 200);
}

TEST_F(ScrollPaneTest, CornerModeThreeHidesTheBoxWithTheBar) {
  Make(215, 315, true, true, 1000, 1000, true, kCornerBoxHidesWithBar);
  CSizeBox* box = pane->GetCornerBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsVisible());
  EXPECT_EQ(pane->GetVerticalBarLength(), 300);

  panorama->SetBounds(MakeRect(0, 0, 150, 1000));  // nothing to scroll sideways
  EXPECT_TRUE(pane->IsHorizontalHidden());
  EXPECT_FALSE(box->IsVisible());
  EXPECT_EQ(pane->GetVerticalBarLength(), 315);  // lengthened into the corner
  int32_t fh = 0;
  panorama->GetFrameSize(nullptr, &fh);
  EXPECT_EQ(fh, 315);
  EXPECT_EQ(pane->GetVerticalMax(), 1000 - 315);  // recorded after the change

  panorama->SetBounds(MakeRect(0, 0, 1000, 1000));
  EXPECT_FALSE(pane->IsHorizontalHidden());
  EXPECT_TRUE(box->IsVisible());
  EXPECT_EQ(pane->GetVerticalBarLength(), 300);
  EXPECT_EQ(pane->GetHorizontalBarLength(), 200);
  panorama->GetFrameSize(nullptr, &fh);
  EXPECT_EQ(fh, 300);
}

TEST_F(ScrollPaneTest, ThumbDragReachesTheExactEnd) {
  Make(215, 300, false, true, 200, 10000);
  pane->SetScrollUnits(16, 16);
  XThemeScrollBar* bar = pane->GetVerticalBar();
  // Press the thumb at the top of the bar, drag a little, then far beyond
  // the end.
  bar->BeginTracking(At(7, 4), nullptr);
  ASSERT_EQ(bar->GetHitPart(), kPartThumb);
  bar->ContinueTracking(At(7, 60), nullptr);
  EXPECT_GT(V(), 0);
  EXPECT_EQ(V(), pane->GetVerticalValue());
  EXPECT_EQ(pane->GetVerticalThumbBase(), pane->GetVerticalValue());
  bar->ContinueTracking(At(7, 5000), nullptr);
  bar->EndTracking(At(7, 5000), nullptr, false);
  EXPECT_EQ(V(), 10000 - 300);
  EXPECT_EQ(pane->GetVerticalValue(), 10000 - 300);

  // And back to the top.
  bar->BeginTracking(At(7, 295), nullptr);
  ASSERT_EQ(bar->GetHitPart(), kPartThumb);
  bar->ContinueTracking(At(7, -5000), nullptr);
  EXPECT_EQ(V(), 0);
}

TEST_F(ScrollPaneTest, ThumbAtEitherEndOverridesTheValueDifference) {
  Make(215, 300, false, true, 200, 1000);
  // A bar value at its maximum reaches the content's end even when the
  // value difference from the thumb base falls short of it.
  panorama->ScrollByAndCalibrate(At(0, 100), false, false);
  pane->ThumbPressed(false);
  pane->SetVerticalValue(pane->GetVerticalMax());
  pane->SetVerticalThumbBase(650);  // difference 50 only
  pane->DoVerticalScroll(kPartThumb);
  EXPECT_EQ(V(), 700);
  pane->SetVerticalValue(0);
  pane->DoVerticalScroll(kPartThumb);
  EXPECT_EQ(V(), 0);
}

TEST_F(ScrollPaneTest, ResizingThePaneAdjustsTheBars) {
  Make(215, 300, false, true, 200, 1000);
  IntRect change;
  change.bottom = 100;
  pane->ChangeSize(change, false);
  int32_t fh = 0;
  panorama->GetFrameSize(nullptr, &fh);
  EXPECT_EQ(fh, 400);
  EXPECT_EQ(pane->GetVerticalMax(), 600);
  EXPECT_EQ(pane->GetVerticalBarLength(), 400);
}

TEST_F(ScrollPaneTest, PanoramaAutoScrollUsesTheScrollPanesUnitsAndBars) {
  Make(215, 300, false, true, 1000, 1000);
  pane->SetScrollUnits(16, 16);
  panorama->ScrollByAndCalibrate(At(0, 3), false, false);
  IntRect frame;
  panorama->GetFrame(&frame);
  // Above the frame: at most one unit up, never past the top.
  EXPECT_TRUE(panorama->AutoScrollTo(At(50, frame.top - 5), 0, true, true));
  EXPECT_EQ(V(), 0);
  EXPECT_EQ(pane->GetVerticalValue(), 0);
  EXPECT_TRUE(panorama->AutoScrollTo(At(50, frame.bottom + 5), 0, true, true));
  EXPECT_EQ(V(), 16);
  // Left of the frame: no horizontal bar, so the timed form does not arm.
  panorama->AutoScrollTimed(At(frame.left - 20, frame.top + 50));
  EXPECT_FALSE(panorama->IsAutoScrollArmed());
}

// ---------------------------------------------------------------------------
// The size box

namespace {

class CountingBox : public CSizeBox {
 public:
  using CSizeBox::CSizeBox;
  void Refresh() override {
    ++refreshes;
    CSizeBox::Refresh();
  }
  int refreshes = 0;
};

struct Canvas {
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(60, 40, host::PixelLayout::kPremultipliedARGB);
  host::GraphicsContext context{*bitmap};
  Canvas() {
    context.SetFillColor(host::RGBA{1, 1, 1, 1});
    context.FillRect(host::Rect{0, 0, 60, 40});
  }
  host::Pixel8 At(int x, int y) {
    context.Flush();
    return bitmap->ReadPixel(x, y);
  }
};

class SizeBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(60, 40);
  }
  void TearDown() override {
    root.reset();
    host::InstallPlatform(nullptr);
  }
  host::Pixel8 CentrePixel() {
    Canvas canvas;
    root->Draw(MakeRect(0, 0, 60, 40), &canvas.context);
    return canvas.At(17, 17);
  }
  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
};

bool Near(const host::Pixel8& p, int r, int g, int b, int tolerance = 2) {
  return std::abs(p.red - r) <= tolerance && std::abs(p.green - g) <= tolerance && std::abs(p.blue - b) <= tolerance;
}

}  // namespace

TEST_F(SizeBoxTest, GradientByDefaultPlacardOnRequest) {
  // The reference: a gradient pane with the box's look, drawn alone.
  auto* reference = new XGradientPane(root.get(), nullptr, 15, 15, 10, 10, 0, 2);
  reference->SetShadeStart(false, GetLightModeGray90(), 0);
  reference->SetShadeEnd(false, GetLightModeGray90(), 0);
  reference->SetBandMode(1, 1, false);
  reference->SetShadeFlag(0);
  const host::Pixel8 gradient = CentrePixel();
  delete reference;

  auto* box = new CountingBox(root.get(), nullptr, 15, 15, 10, 10, 1, 3);
  EXPECT_TRUE(box->IsMouseSensitive());
  EXPECT_FALSE(box->DrawsPlacard());
  const host::Pixel8 drawn = CentrePixel();
  EXPECT_TRUE(Near(drawn, gradient.red, gradient.green, gradient.blue, 0));

  EXPECT_TRUE(box->SetDrawsPlacard(true));
  EXPECT_EQ(box->refreshes, 1);
  EXPECT_FALSE(box->SetDrawsPlacard(true));
  EXPECT_EQ(box->refreshes, 1);
  AppearanceState look{};
  FillAppearanceStateForPane(&look, box);
  look.controlState = 1;
  ThemeRGBA fill;
  GetThemeColor(kThemeTrack, &fill, &look);
  const int expected = int(std::lround((fill.red * fill.alpha + (1 - fill.alpha)) * 255));
  EXPECT_NEAR(CentrePixel().red, expected, 2);
}

TEST_F(SizeBoxTest, GripColoursByState) {
  const RGBColor16 red{65535, 0, 0}, green{0, 65535, 0}, blue{0, 0, 65535};
  struct Case {
    bool enabled, pressed, withB, withC;
    int r, g, b;
  };
  const Case cases[] = {
      {true, false, true, true, 255, 0, 0},   // normal: A
      {true, true, true, true, 0, 255, 0},    // pressed: B
      {true, true, false, true, 255, 0, 0},   // pressed without B: A
      {false, false, true, true, 0, 0, 255},  // disabled: C
      {false, true, true, false, 255, 0, 0},  // disabled without C: A (never pressed)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enabled << c.pressed << c.withB << c.withC);
    root = std::make_unique<TestRootView>(60, 40);
    auto* box = new CountingBox(root.get(), nullptr, 30, 30, 2, 2, 1, 3);
    EXPECT_TRUE(box->SetGripColorA(red, true, 0, 0));
    box->SetGripColorB(green, c.withB, 0, 0);
    box->SetGripColorC(blue, c.withC, 0, 0);
    box->SetEnabled(c.enabled);
    box->SetHighlighted(c.pressed);
    EXPECT_TRUE(Near(CentrePixel(), c.r, c.g, c.b));
  }
  auto* box = new CountingBox(root.get(), nullptr, 30, 30, 2, 2, 1, 3);
  EXPECT_FALSE(box->SetGripColorA(red, false, 0.3, 0.4));
  EXPECT_EQ(box->itsGripColors[0].colour.red, 0);
  EXPECT_EQ(box->itsGripColors[0].value1, 1.0);
  EXPECT_EQ(box->itsGripColors[0].value2, 1.0);
}

TEST_F(SizeBoxTest, EdgeLinesAndFrameOfTheGripSets) {
  const RGBColor16 black{0, 0, 0}, red{65535, 0, 0}, blue{0, 0, 65535};
  auto* box = new CountingBox(root.get(), nullptr, 30, 30, 10, 5, 1, 3);
  box->SetGripColorsA(red, black, black, true);   // left and top edges
  box->SetGripColorsB(blue, black, black, true);
  Canvas canvas;
  root->Draw(MakeRect(0, 0, 60, 40), &canvas.context);
  // Edge lines on the left column and the top row; the frame lies one
  // pixel outside the box, beyond its clip; the inside is not filled.
  EXPECT_TRUE(Near(canvas.At(10, 20), 255, 0, 0, 40));
  EXPECT_TRUE(Near(canvas.At(20, 5), 255, 0, 0, 40));
  EXPECT_TRUE(Near(canvas.At(9, 20), 255, 255, 255, 0));
  EXPECT_TRUE(Near(canvas.At(20, 20), 255, 255, 255, 0));
}
