// The theme slider: thumb geometry, track and thumb presses, the follow zone,
// the double-click reset, the live and end callbacks, whole numbers and
// fitting the track width.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ThemeSlider.h"

namespace {

// Drives a slider by direct calls and checks the value, the highlight and the callbacks that
// result. The fixture puts up a headless platform and a root view, and Make places a slider whose
// callbacks append to a shared log. Tests then press, drag and release through
// BeginTrackingClicks, ContinueTracking and EndTracking, in that order, and compare the log.
// Points passed to tracking are in pane coordinates, while the drawing test at the end reads
// pixels in window coordinates.
constexpr int kRootW = 300, kRootH = 200;
IntPoint At(int32_t h, int32_t v) { return IntPoint{v, h}; }

// Values in order of arrival, so a test can check both how often a callback ran and what it was
// given.
struct Calls {
  std::vector<double> live, end;
};
// The data pointer is cast back unchecked, so it has to be the Calls object that Make registers.
void Live(void* data, XThemeSlider*, double value) { static_cast<Calls*>(data)->live.push_back(value); }
void End(void* data, XThemeSlider*, double value) { static_cast<Calls*>(data)->end.push_back(value); }

class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(kRootW, kRootH);
  }
  void TearDown() override {
    // The root view goes while the platform is still installed, and before the fixture's members
    // are destroyed, among them the log that the sliders point to.
    root.reset();
    host::InstallPlatform(nullptr);
  }
  // 100 wide at (20, 50); pane rows 0..11.
  XThemeSlider* Make(double min, double max, double value) {
    auto* s = new XThemeSlider(root.get(), nullptr, 100, 20, 50, 0, 2);
    // The range comes first because SetValue clamps to it. The callbacks come last, so setting the
    // initial value cannot leave an entry in the log.
    s->SetRange(min, max);
    s->SetValue(false, false, value);
    s->SetTrackCallbacks(&calls, Live, End);
    return s;
  }
  // The thumb's left edge in pane columns for a value (the Part's formula).
  static double ThumbLeft(double min, double max, double value) { return (value - min) * (100 - 11) / (max - min); }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
  Calls calls;
};

TEST_F(SliderTest, EqualEndsCannotBeTrackedAndCentreTheThumb) {
  XThemeSlider* s = Make(5, 5, 5);
  EXPECT_EQ(s->GetHeight(), 12);
  EXPECT_FALSE(s->CanTrackMouse(IntPoint{0, 0}, nullptr));
  PlatformTrackRecord r;
  s->GetTrackDrawInfo(&r, false);
  EXPECT_EQ(r.enableState, kTrackNothingToScroll);
  host::Rect thumb;
  s->GetThumbBounds(&r, &thumb, 0);
  // With equal ends a value has no position, and ThumbLeft would divide by zero. The thumb goes in
  // the middle of its 89 pixels of travel, at 44.5.
  EXPECT_DOUBLE_EQ(thumb.x, (100 - 11) / 2.0);
  EXPECT_DOUBLE_EQ(thumb.width, 11);
  s->BeginTrackingClicks(At(50, 5), 1);
  EXPECT_FALSE(s->IsTracking());
  EXPECT_TRUE(calls.live.empty());
}

TEST_F(SliderTest, ValuesAreClampedAndOptionallyWhole) {
  XThemeSlider* s = Make(0, 10, 0);
  s->SetValue(false, false, 2.7);
  EXPECT_DOUBLE_EQ(s->GetSliderValue(), 2.7);
  s->SetWholeNumbers(true);
  s->SetValue(false, false, 3.9);
  // The fraction is dropped, not rounded: 3.9 gives 3.
  EXPECT_DOUBLE_EQ(s->GetSliderValue(), 3);
  s->SetValue(false, false, 2.7);
  EXPECT_DOUBLE_EQ(s->GetSliderValue(), 2);
  s->SetValue(false, false, 40);
  EXPECT_DOUBLE_EQ(s->GetSliderValue(), 10);
  s->SetValue(false, false, -4);
  EXPECT_DOUBLE_EQ(s->GetSliderValue(), 0);
  // Setting the range leaves the value alone.
  s->SetRange(3, 8);
  // The value 0 now lies below the new minimum of 3, because clamping happens in SetValue and not
  // in SetRange.
  EXPECT_DOUBLE_EQ(s->GetSliderValue(), 0);
}

TEST_F(SliderTest, TheLiveValueIsTruncated) {
  XThemeSlider* s = Make(0, 10, 0);
  PlatformTrackRecord r;
  s->GetTrackDrawInfo(&r, false);
  // Whole numbers are not switched on here, so the truncation belongs to the live value itself.
  // The divisor is the thumb's travel, 100 - 11 = 89, not the full width.
  EXPECT_DOUBLE_EQ(s->GetTrackLiveValue(&r, 50), 5);   // 50 * 10 / 89 = 5.6
  EXPECT_DOUBLE_EQ(s->GetTrackLiveValue(&r, 200), 10);  // never above the maximum
}

TEST_F(SliderTest, DoubleClickResetsWithOneEndCallbackAndNoDrag) {
  XThemeSlider* s = Make(0, 100, 50);
  s->SetDoubleClickValue(true, 10);
  // The middle of the 11-pixel thumb: 44.5 + 5.5 = column 50.
  const int32_t centre = static_cast<int32_t>(ThumbLeft(0, 100, 50) + 5.5);
  s->BeginTrackingClicks(At(centre, 5), 2);
  EXPECT_DOUBLE_EQ(s->GetSliderValue(), 10);
  EXPECT_EQ(calls.end, (std::vector<double>{10}));
  EXPECT_TRUE(calls.live.empty());
  // The reset is complete within the press, so no EndTracking has to follow.
  EXPECT_FALSE(s->IsTracking());
  // Already at the reset value: a plain thumb press.
  const int32_t now = static_cast<int32_t>(ThumbLeft(0, 100, 10) + 5.5);
  s->BeginTrackingClicks(At(now, 5), 2);
  EXPECT_TRUE(s->IsTracking());
  EXPECT_EQ(calls.end.size(), 1u);
  s->EndTracking(At(now, 5), nullptr, false);
  // Releasing reports an end value even though the thumb never moved.
  EXPECT_EQ(calls.end.size(), 2u);
}

TEST_F(SliderTest, TrackClickJumpsThenTheThumbFollows) {
  XThemeSlider* s = Make(0, 100, 80);
  s->BeginTrackingClicks(At(2, 5), 1);
  // Column 2 is left of 5.5, the centre of the thumb at the minimum, so the jump stops at 0.
  EXPECT_DOUBLE_EQ(s->GetSliderValue(), 0);
  EXPECT_EQ(calls.live, (std::vector<double>{0}));
  ASSERT_TRUE(s->IsTracking());
  EXPECT_TRUE(s->IsHighlighted());
  // 20 columns to the right of the mouse down: the thumb moves from the
  // minimum by 20, value trunc(20 * 100 / 89).
  s->ContinueTracking(At(22, 5), nullptr);
  EXPECT_DOUBLE_EQ(s->GetSliderValue(), 22);
  // 25 below the track (rows 0..11): out of the 20-pixel zone, no following.
  s->ContinueTracking(At(40, 11 + 25), nullptr);
  EXPECT_FALSE(s->IsHighlighted());
  // The column changed from 22 to 40, yet the value holds while the mouse is outside the zone.
  EXPECT_DOUBLE_EQ(s->GetSliderValue(), 22);
  // Back within 20: follows again.
  s->ContinueTracking(At(40, 11 + 15), nullptr);
  EXPECT_TRUE(s->IsHighlighted());
  // The distance is still measured from the mouse down at column 2: 40 - 2 = 38, and 38 * 100 / 89
  // = 42.7 gives 42.
  EXPECT_DOUBLE_EQ(s->GetSliderValue(), static_cast<int32_t>(38 * 100.0 / 89));
  s->EndTracking(At(40, 26), nullptr, false);
  EXPECT_FALSE(s->IsTracking());
  EXPECT_FALSE(s->IsHighlighted());
  EXPECT_EQ(calls.end, (std::vector<double>{s->GetSliderValue()}));
  // One call for the jump and one for each of the two moves that were followed; the move outside
  // the zone adds none.
  EXPECT_EQ(calls.live.size(), 3u);
}

TEST_F(SliderTest, TrackClickRightOfTheMaximumThumbGivesTheMaximum) {
  XThemeSlider* s = Make(0, 100, 10);
  // At the maximum the thumb covers columns 89 to 100 with its centre at 94.5, so column 97 is
  // past it and the value is clamped to 100.
  s->BeginTrackingClicks(At(97, 5), 1);
  EXPECT_DOUBLE_EQ(s->GetSliderValue(), 100);
  // Far outside the zone: nothing.
  XThemeSlider* t = Make(0, 100, 10);
  // Row 40 is 29 below the last track row, beyond the 20-pixel zone, so the press does not start
  // tracking.
  t->BeginTrackingClicks(At(50, 40), 1);
  EXPECT_FALSE(t->IsTracking());
}

TEST_F(SliderTest, FitTrackWidthMovesTheEdgesByAlignment) {
  struct Case {
    int32_t alignment;
    int32_t h, width;
  };
  // Narrowing from 100 to 90 frees 10 pixels. Left alignment keeps h at 20, right moves it by all
  // 10 and centre by half. The value 7 matches none of the three and leaves the pane as it was.
  const Case cases[] = {{kAlignLeft, 20, 90}, {kAlignRight, 30, 90}, {kAlignCentre, 25, 90}, {7, 20, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    XThemeSlider* s = Make(0, 1, 0);
    s->SetAlignment(c.alignment);
    // The answer is the surplus of 10 in every case, including the one where the width stays 100.
    EXPECT_EQ(s->FitTrackWidth(90), 10);
    int32_t h, v;
    s->GetPosition(&h, &v);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(s->GetWidth(), c.width);
    delete s;
  }
}

TEST_F(SliderTest, DrawBoundsAreTheTrackGrownByFive) {
  XThemeSlider* s = Make(0, 1, 0);
  IntRect b;
  ASSERT_TRUE(s->GetDrawBounds(&b));
  // The bounds are relative to the pane: the 100 by 12 track at 0, 0 with 5 added on each side.
  EXPECT_EQ(b.left, -5);
  EXPECT_EQ(b.top, -5);
  EXPECT_EQ(b.right, 105);
  EXPECT_EQ(b.bottom, 17);
}

}  // namespace

namespace {

TEST_F(SliderTest, ColourSetDrawingPaintsBarAndKnob) {
  XThemeSlider* s = Make(0, 100, 0);
  s->SetThemeLook(false);
  // Pure red for the bar and pure blue for the knob, so one pixel tells which of them was painted
  // there.
  s->SetNormalFillColors(RGBColor16{65535, 0, 0}, RGBColor16{65535, 0, 0}, true, 0, 0, 0, 0);
  s->SetFaceColorNormal(RGBColor16{0, 0, 65535}, true, 0, 0);
  auto bitmap = host::Bitmap::Create(kRootW, kRootH, host::PixelLayout::kPremultipliedARGB);
  host::GraphicsContext context(*bitmap);
  context.SetFillColor(host::RGBA{1, 1, 1, 1});
  context.FillRect(host::Rect{0, 0, kRootW, kRootH});
  root->Draw(MakeRect(0, 0, kRootW, kRootH), &context);
  // Pending drawing has to reach the bitmap before its pixels are read.
  context.Flush();
  // The bar: the track grown by 1, raised by 4 and 9 shorter: window rows
  // 55..58 of the slider at rows 50..61; the knob at the minimum over
  // columns 20..30.
  const host::Pixel8 bar = bitmap->ReadPixel(80, 57);
  EXPECT_GT(bar.red, 200);
  EXPECT_LT(bar.blue, 50);
  const host::Pixel8 knob = bitmap->ReadPixel(25, 56);
  // Column 25 is the middle of the knob, while the bar probe at column 80 is well clear of it.
  EXPECT_GT(knob.blue, 200);
  EXPECT_LT(knob.red, 50);
  EXPECT_EQ(bitmap->ReadPixel(80, 52).red, 255);
  // Red alone would not settle it, since the bar's own red also reads 255; full green shows that
  // the white background is untouched.
  EXPECT_EQ(bitmap->ReadPixel(80, 52).green, 255) << "above the bar: nothing";
}

}  // namespace
