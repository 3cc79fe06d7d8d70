// The theme scroll bar: its own thumb geometry against the proportional
// formula, the parts a click and each drag event hand to the scroll pane
// (never repeated without an event), the thumb mapping from mouse to value
// in the mirrored space of a vertical bar, the wheel, and the drawn thumb's
// place at probe pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ThemeScrollBar.h"

namespace {

constexpr int kRootW = 300, kRootH = 200;

// A pane point from its column and row.
IntPoint At(int32_t h, int32_t v) { return IntPoint{v, h}; }

class Scroller : public CBureaucrat, public ScrollBarReceiver {
 public:
  Scroller() : CBureaucrat(nullptr) {}
  void DoHorizontalScroll(int16_t part) override { horizontal.push_back(part); }
  void DoVerticalScroll(int16_t part) override { vertical.push_back(part); }
  std::vector<int16_t> horizontal, vertical;
};

// Start and length of the thumb along the bar, from the proportional
// formula: unit = length / (range + view); never shorter than the bar is
// thick, the start then scaled into the remaining length.
struct Span {
  double start, length;
};
Span ExpectedThumb(double origin, double length, double thickness, double minimum, double maximum, double value,
                   double view) {
  const double n = (maximum - minimum) + view;
  if (length <= 0 || n <= 0) return {origin, length};
  const double unit = length / n;
  const double thumb = view * unit;
  if (thickness > thumb) return {origin + unit * (value - minimum) * ((length - (thickness - thumb)) / length), thickness};
  return {origin + unit * (value - minimum), thumb};
}

class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(kRootW, kRootH);
  }
  void TearDown() override {
    root.reset();
    gHoveredPane = nullptr;
    host::InstallPlatform(nullptr);
  }
  // Vertical: window rows 20..169 at h 100; horizontal: columns 20..219 at v 180.
  // Tracking points are in the pane's own coordinates.
  XThemeScrollBar* Vertical(int32_t min, int32_t max, int32_t value, int32_t view) {
    auto* bar = new XThemeScrollBar(root.get(), &scroller, false, 0, 150, 100, 20);
    Configure(bar, min, max, value, view);
    return bar;
  }
  XThemeScrollBar* Horizontal(int32_t min, int32_t max, int32_t value, int32_t view) {
    auto* bar = new XThemeScrollBar(root.get(), &scroller, true, 0, 200, 20, 180);
    Configure(bar, min, max, value, view);
    return bar;
  }
  static void Configure(XThemeScrollBar* bar, int32_t min, int32_t max, int32_t value, int32_t view) {
    bar->SetMinimum(min);
    bar->SetMaximum(max);
    bar->SetViewSize(view);
    bar->SetValue(value);
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
  Scroller scroller;
};

TEST_F(ScrollBarTest, SizesFromTheBarKind) {
  XThemeScrollBar* v = Vertical(0, 10, 0, 5);
  EXPECT_EQ(v->GetWidth(), 15);
  EXPECT_EQ(v->GetHeight(), 150);
  XThemeScrollBar* h = new XThemeScrollBar(root.get(), &scroller, true, 1, 80, 0, 0);
  EXPECT_EQ(h->GetWidth(), 80);
  EXPECT_EQ(h->GetHeight(), 11);
  EXPECT_EQ(h->GetBarWidth(), 11);
  h->SetThemeLook(false);
  EXPECT_EQ(h->GetBarWidth(), 12);
  EXPECT_TRUE(h->IsHoverTracking());
  EXPECT_NE(h->GetHoverTimer(), nullptr);
}

TEST_F(ScrollBarTest, NothingToScrollCannotBeTracked) {
  XThemeScrollBar* bar = Vertical(40, 40, 40, 100);
  EXPECT_FALSE(bar->CanTrackMouse(IntPoint{0, 0}, nullptr));
  PlatformTrackRecord record;
  bar->GetTrackDrawInfo(&record);
  EXPECT_EQ(record.enableState, kTrackNothingToScroll);
  bar->BeginTracking(At(7, 30), nullptr);
  EXPECT_FALSE(bar->IsTracking());
  EXPECT_TRUE(scroller.vertical.empty());
}

TEST_F(ScrollBarTest, TrackRecordFields) {
  XThemeScrollBar* bar = Horizontal(3, 90, 50, 12);
  PlatformTrackRecord r;
  bar->GetTrackDrawInfo(&r);
  EXPECT_EQ(r.kind, 0);
  EXPECT_EQ(r.attributes, 5);
  EXPECT_EQ(r.minimum, 3);
  EXPECT_EQ(r.maximum, 90);
  EXPECT_EQ(r.value, 50);
  EXPECT_EQ(r.viewSize, 12);
  EXPECT_EQ(r.enableState, kTrackActive);
  // The frame in the pane's own drawing space: 200 x 15, y up.
  EXPECT_DOUBLE_EQ(r.bounds.x, 0);
  EXPECT_DOUBLE_EQ(r.bounds.y, kRootH - 15);
  EXPECT_DOUBLE_EQ(r.bounds.width, 200);
  EXPECT_DOUBLE_EQ(r.bounds.height, 15);
  bar->SetValue(500);
  EXPECT_EQ(bar->GetValue(), 90);
  bar->SetValue(-5);
  EXPECT_EQ(bar->GetValue(), 3);
  bar->SetEnabled(false);
  bar->GetTrackDrawInfo(&r);
  EXPECT_EQ(r.enableState, kTrackInactive);
}

TEST_F(ScrollBarTest, ZeroViewSizeGivesASquareThumb) {
  XThemeScrollBar* bar = Horizontal(0, 100, 0, 0);
  PlatformTrackRecord r;
  bar->GetTrackDrawInfo(&r);
  host::Rect thumb;
  bar->GetThumbBounds(&r, &thumb);
  EXPECT_DOUBLE_EQ(thumb.width, 15);
  EXPECT_DOUBLE_EQ(thumb.height, 15);
}

TEST_F(ScrollBarTest, ThumbPositionsFollowTheFormulaForRandomRanges) {
  std::mt19937 random(59);
  std::uniform_int_distribution<int> pick(0, 400);
  for (int i = 0; i < 20; ++i) {
    const int32_t min = pick(random) - 200;
    const int32_t max = min + 1 + pick(random);
    const int32_t view = pick(random);
    const int32_t value = min + (max - min) * pick(random) / 400;
    const bool horizontal = i % 2 == 0;
    XThemeScrollBar* bar = horizontal ? Horizontal(min, max, value, view) : Vertical(min, max, value, view);
    PlatformTrackRecord r;
    bar->GetTrackDrawInfo(&r);
    const double origin = horizontal ? r.bounds.x : r.bounds.y;
    const double length = horizontal ? 200 : 150;
    for (int32_t at : {min, value, max}) {
      SCOPED_TRACE(testing::Message() << "range " << min << ".." << max << " view " << view << " at " << at);
      r.value = at;
      host::Rect thumb;
      bar->GetThumbBounds(&r, &thumb);
      const Span expected = ExpectedThumb(origin, length, 15, min, max, at, view);
      EXPECT_NEAR(horizontal ? thumb.x : thumb.y, expected.start, 1e-9);
      EXPECT_NEAR(horizontal ? thumb.width : thumb.height, expected.length, 1e-9);
    }
    delete bar;
  }
}

TEST_F(ScrollBarTest, PageClickScrollsAtOnceAndOncePerDragEvent) {
  // Value at the maximum: the thumb is at the bottom, rows before it page up.
  XThemeScrollBar* bar = Vertical(0, 1000, 1000, 100);
  bar->BeginTracking(At(7, 5), nullptr);
  ASSERT_TRUE(bar->IsTracking());
  EXPECT_EQ(scroller.vertical, (std::vector<int16_t>{kPartPageUp}));
  EXPECT_EQ(bar->GetPressedPart(), kPartPageUp);
  // Nothing happens without events: no timer repeats the page.
  EXPECT_EQ(scroller.vertical.size(), 1u);
  bar->ContinueTracking(At(7, 6), nullptr);
  bar->ContinueTracking(At(7, 6), nullptr);
  EXPECT_EQ(scroller.vertical.size(), 3u);
  // Off the bar: nothing scrolls and the part is no longer shown pressed.
  bar->ContinueTracking(At(-40, 6), nullptr);
  EXPECT_EQ(scroller.vertical.size(), 3u);
  EXPECT_EQ(bar->GetPressedPart(), 0);
  bar->EndTracking(At(-40, 6), nullptr, false);
  EXPECT_FALSE(bar->IsTracking());
  EXPECT_EQ(scroller.vertical.size(), 3u);
  for (int16_t part : scroller.vertical) EXPECT_EQ(part, kPartPageUp);
  EXPECT_TRUE(scroller.horizontal.empty());
}

TEST_F(ScrollBarTest, DraggingAcrossTheBarFollowsThePagePair) {
  // Thumb in the middle: rows before it page up, rows after it page down.
  XThemeScrollBar* bar = Vertical(0, 1000, 500, 100);
  bar->BeginTracking(At(7, 5), nullptr);
  bar->ContinueTracking(At(7, 145), nullptr);  // over the other page area: the part follows
  EXPECT_EQ(bar->GetPressedPart(), kPartPageDown);
  EXPECT_EQ(scroller.vertical, (std::vector<int16_t>{kPartPageUp, kPartPageDown}));
  bar->EndTracking(At(7, 145), nullptr, false);
  EXPECT_EQ(bar->GetPressedPart(), 0);
}

TEST_F(ScrollBarTest, ClickAfterTheThumbPagesDown) {
  XThemeScrollBar* bar = Horizontal(0, 1000, 0, 100);
  bar->BeginTracking(At(190, 5), nullptr);
  EXPECT_EQ(scroller.horizontal, (std::vector<int16_t>{kPartPageDown}));
}

TEST_F(ScrollBarTest, ThumbDragMapsTheMouseToValuesAndStopsAtTheEnds) {
  const int32_t min = 0, max = 1000, view = 250;
  XThemeScrollBar* bar = Vertical(min, max, 0, view);
  // The thumb starts at the top of the bar (pane row 0) when the value is the minimum.
  const Span atMin = ExpectedThumb(0, 150, 15, min, max, min, view);
  const Span atMax = ExpectedThumb(0, 150, 15, min, max, max, view);
  const int32_t grab = static_cast<int32_t>(atMin.length / 2);
  bar->BeginTracking(At(7, grab), nullptr);
  ASSERT_TRUE(bar->IsTracking());
  EXPECT_EQ(bar->GetHitPart(), kPartThumb);
  EXPECT_TRUE(scroller.vertical.empty()) << "pressing the thumb scrolls nothing";
  // Down by 10 rows: the value grows (the bar's y is mirrored).
  bar->ContinueTracking(At(7, grab + 10), nullptr);
  const double range = atMax.start - atMin.start;
  int32_t expected = static_cast<int32_t>(min + (max - min) * 10.0 / range);
  EXPECT_EQ(bar->GetValue(), expected);
  EXPECT_EQ(scroller.vertical, (std::vector<int16_t>{kPartThumb}));
  // The same row again: nothing.
  bar->ContinueTracking(At(7, grab + 10), nullptr);
  EXPECT_EQ(scroller.vertical.size(), 1u);
  // Another 7 rows, from the value's own thumb position.
  {
    const Span atValue = ExpectedThumb(0, 150, 15, min, max, expected, view);
    expected = static_cast<int32_t>(min + (max - min) * (atValue.start - atMin.start + 7) / range);
  }
  bar->ContinueTracking(At(7, grab + 17), nullptr);
  EXPECT_EQ(bar->GetValue(), expected);
  EXPECT_EQ(scroller.vertical.size(), 2u);
  // Far past the end: the maximum, once.
  bar->ContinueTracking(At(7, 400), nullptr);
  EXPECT_EQ(bar->GetValue(), max);
  const size_t sent = scroller.vertical.size();
  bar->ContinueTracking(At(7, 600), nullptr);
  bar->ContinueTracking(At(7, 170), nullptr);
  EXPECT_EQ(scroller.vertical.size(), sent) << "clamped into the bar, no change past the end";
  // Far above the start: the minimum.
  bar->ContinueTracking(At(7, -300), nullptr);
  EXPECT_EQ(bar->GetValue(), min);
  bar->EndTracking(At(7, -300), nullptr, false);
  EXPECT_EQ(bar->GetPressedPart(), 0);
  for (int16_t part : scroller.vertical) EXPECT_EQ(part, kPartThumb);
}

TEST_F(ScrollBarTest, WheelParts) {
  XThemeScrollBar* v = Vertical(0, 10, 0, 5);
  XThemeScrollBar* h = Horizontal(0, 10, 0, 5);
  v->DoScrollWheel(IntPoint{0, 0}, nullptr, 5, 0);
  v->DoScrollWheel(IntPoint{0, 0}, nullptr, 0, -1);
  v->DoScrollWheel(IntPoint{0, 0}, nullptr, 0, 2);
  h->DoScrollWheel(IntPoint{0, 0}, nullptr, 0, -3);
  h->DoScrollWheel(IntPoint{0, 0}, nullptr, -0.5, 0);
  EXPECT_EQ(scroller.vertical, (std::vector<int16_t>{kPartLineUp, kPartLineDown, kPartLineUp}));
  EXPECT_EQ(scroller.horizontal, (std::vector<int16_t>{kPartLineUp, kPartLineDown}));
}

TEST_F(ScrollBarTest, DrawBoundsGrowWithoutTheThemeLook) {
  XThemeScrollBar* v = Vertical(0, 10, 0, 5);
  IntRect b;
  ASSERT_TRUE(v->GetDrawBounds(&b));
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.right, 15);
  v->SetThemeLook(false);
  v->GetDrawBounds(&b);
  EXPECT_EQ(b.top, -1);
  EXPECT_EQ(b.left, 0);  // kind 0: the left edge moves back in
  EXPECT_EQ(b.bottom, 151);
  EXPECT_EQ(b.right, 16);
}

// Drawn through the view: the thumb of a vertical bar sits at the top at the
// minimum and at the bottom at the maximum.
struct Canvas {
  std::unique_ptr<host::Bitmap> bitmap =
      host::Bitmap::Create(kRootW, kRootH, host::PixelLayout::kPremultipliedARGB);
  host::GraphicsContext context{*bitmap};
  Canvas() {
    context.SetFillColor(host::RGBA{1, 1, 1, 1});
    context.FillRect(host::Rect{0, 0, kRootW, kRootH});
  }
  host::Pixel8 At(int x, int y) {
    context.Flush();
    return bitmap->ReadPixel(x, y);
  }
};

// Source-over of a colour onto an opaque one.
ThemeRGBA Over(const ThemeRGBA& top, const ThemeRGBA& under) {
  const double a = top.alpha;
  return ThemeRGBA{top.red * a + under.red * (1 - a), top.green * a + under.green * (1 - a),
                   top.blue * a + under.blue * (1 - a), 1};
}

void ExpectColour(const host::Pixel8& p, const ThemeRGBA& c) {
  EXPECT_NEAR(p.red, c.red * 255, 3);
  EXPECT_NEAR(p.green, c.green * 255, 3);
  EXPECT_NEAR(p.blue, c.blue * 255, 3);
}

TEST_F(ScrollBarTest, VerticalThumbIsDrawnFromTheTop) {
  XThemeScrollBar* bar = Vertical(0, 1000, 0, 100);
  AppearanceState state{};
  FillAppearanceStateForPane(&state, bar);
  state.controlState = kStateEnabled;
  ThemeRGBA track, thumb;
  GetThemeColor(kThemeTrack, &track, &state);
  GetThemeColor(kThemeThumb, &thumb, &state);
  const ThemeRGBA trackPixel = Over(track, ThemeRGBA{1, 1, 1, 1});
  const ThemeRGBA thumbPixel = Over(thumb, trackPixel);
  {
    Canvas canvas;
    root->Draw(MakeRect(0, 0, kRootW, kRootH), &canvas.context);
    ExpectColour(canvas.At(107, 27), thumbPixel);    // 7 rows into the bar
    ExpectColour(canvas.At(107, 160), trackPixel);   // near its bottom
  }
  bar->SetValue(1000);
  {
    Canvas canvas;
    root->Draw(MakeRect(0, 0, kRootW, kRootH), &canvas.context);
    ExpectColour(canvas.At(107, 27), trackPixel);
    ExpectColour(canvas.At(107, 162), thumbPixel);
  }
}

}  // namespace

namespace {

// Without the theme look the bar paints from the button's colour sets; a
// vertical bar's thumb is mirrored so that the minimum is at the top.
TEST_F(ScrollBarTest, ColourSetDrawingMirrorsTheVerticalThumb) {
  XThemeScrollBar* bar = Vertical(0, 1000, 0, 100);
  bar->SetThemeLook(false);
  bar->SetNormalFillColors(RGBColor16{65535, 0, 0}, RGBColor16{65535, 0, 0}, true, 0, 0, 0, 0);
  bar->SetFaceColorNormal(RGBColor16{0, 0, 65535}, true, 0, 0);
  auto probe = [&](int row) {
    Canvas canvas;
    root->Draw(MakeRect(0, 0, kRootW, kRootH), &canvas.context);
    return canvas.At(107, row);
  };
  host::Pixel8 top = probe(27), bottom = probe(160);
  EXPECT_GT(top.blue, 200);
  EXPECT_LT(top.red, 50);
  EXPECT_GT(bottom.red, 200);
  EXPECT_LT(bottom.blue, 50);
  bar->SetValue(1000);
  top = probe(27);
  bottom = probe(160);
  EXPECT_GT(top.red, 200);
  EXPECT_GT(bottom.blue, 200);
}

}  // namespace
