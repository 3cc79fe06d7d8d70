// Rulers: the unit factors and the tick-step rule against the tables worked
// out by hand, the ruled range with both ends, and rulers drawn through the
// view into a bitmap, their long ticks and labels probed where the ruling
// formula puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/Rulers.h"

namespace {

constexpr int kW = 400, kH = 200;

struct Canvas {
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kW, kH, host::PixelLayout::kPremultipliedARGB);
  host::GraphicsContext context{*bitmap};
  Canvas() {
    context.SetFillColor(host::RGBA{0, 1, 0, 1});
    context.FillRect(host::Rect{0, 0, kW, kH});
  }
  // Window pixels: column, row from the top.
  host::Pixel8 At(int x, int y) {
    context.Flush();
    return bitmap->ReadPixel(x, y);
  }
  bool IsLine(int x, int y) {  // the pure red of the test's line colour
    const host::Pixel8 p = At(x, y);
    return p.red > 200 && p.green < 60 && p.blue < 60;
  }
  // How blue a pixel is (label ink), 0 on the white background.
  int Ink(int x, int y) {
    const host::Pixel8 p = At(x, y);
    return p.blue > p.red ? 255 - p.red : 0;
  }
};

class CountingRuler : public XRuler {
 public:
  using XRuler::XRuler;
  void Refresh() override {
    ++refreshes;
    XRuler::Refresh();
  }
  int refreshes = 0;
};

class RulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(kW, kH);
  }
  void TearDown() override {
    root.reset();
    host::InstallPlatform(nullptr);
  }
  // A ruler in the test colours: white ground, red lines, blue labels.
  XRuler* MakeRuler(int32_t side, int32_t w, int32_t h, int32_t left, int32_t top) {
    auto* r = new XRuler(root.get(), nullptr, 1, 0, side, w, h, left, top, 0, 2);
    r->itsCustomColors = 1;
    r->itsBackgroundColor = RGBColor16{65535, 65535, 65535};
    r->itsLineColor = RGBColor16{65535, 0, 0};
    r->itsLabelColor = RGBColor16{0, 0, 65535};
    return r;
  }
  std::unique_ptr<Canvas> Render() {
    auto canvas = std::make_unique<Canvas>();
    root->Draw(MakeRect(0, 0, kW, kH), &canvas->context);
    return canvas;
  }
  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
};

TEST(RulerRules, UnitFactorsAndTickSteps) {
  EXPECT_DOUBLE_EQ(RulerUnitFactor(2), 2.8347014705);
  EXPECT_DOUBLE_EQ(RulerUnitFactor(3), 72.0);
  EXPECT_DOUBLE_EQ(RulerUnitFactor(4), 28.347014705);
  for (int32_t code : {1, 5, 0, 9, -1}) EXPECT_DOUBLE_EQ(RulerUnitFactor(code), 1.0) << code;

  struct Case {
    const char* what;
    double v;
    int32_t n;
    bool perUnit;
  };
  const Case cases[] = {
      {"mm at zoom 1", 2.8347014705, 1, false},  // v <= 3: one tick per unit, 3 / v = 1.06
      {"points at zoom 1", 1.0, 3, false},
      {"inches at zoom 1 (C 24)", 72.0, 20, true},
      {"cm at zoom 1 (C 9)", 28.347014705, 5, true},
      {"points at zoom 4 (C 1)", 4.0, 1, true},
      {"inches at zoom 10 (C 240)", 720.0, 100, true},
      {"exactly 3 takes the v <= 3 rule", 3.0, 1, false},
      {"points at zoom 0.25", 0.25, 12, false},
      {"C exactly 2", 6.0, 2, true},
      {"C exactly 100 stays 50", 300.0, 50, true},
      {"C 101", 303.0, 100, true},
      {"C exactly 5", 15.0, 2, true},
      {"C 6", 18.0, 5, true},
  };
  for (const Case& c : cases) {
    const RulerTickStep step = ComputeRulerTickStep(c.v);
    EXPECT_EQ(step.n, c.n) << c.what;
    EXPECT_EQ(step.perUnit, c.perUnit) << c.what;
  }
}

TEST(RulerRules, RuledRangeIncludesBothEndsAndClassifiesByIndex) {
  std::vector<RulerTick> ticks;
  // Points at zoom 1 over 100 pixels: values -20 .. 120 in steps of 3.
  ComputeRulerTicks(1.0, 0, 0, 100, &ticks);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.front().index, -6);
  EXPECT_EQ(ticks.front().offset, -18);
  EXPECT_EQ(ticks.back().index, 40);  // 120 = the range's last position, drawn
  EXPECT_EQ(ticks.back().offset, 120);
  EXPECT_DOUBLE_EQ(ticks.back().value, 120);
  for (const RulerTick& t : ticks) {
    const int expected = t.index % 10 == 0 ? 20 : t.index % 5 == 0 ? 7 : 4;
    EXPECT_EQ(t.length, expected) << t.index;
  }
  // Negative indices: -5 is medium, -10 long, -3 short, whatever the pixel.
  ComputeRulerTicks(4.0, 0, 200, 100, &ticks);  // S -200: values -55 .. -20
  bool sawLong = false, sawMedium = false;
  for (const RulerTick& t : ticks) {
    EXPECT_LT(t.index, 0);
    if (t.index == -50) sawLong = t.length == 20;
    if (t.index == -45) sawMedium = t.length == 7;
    if (t.index == -47) {
      EXPECT_EQ(t.length, 4);
    }
    EXPECT_EQ(t.offset, int(std::trunc(4.0 * t.index + 200)));
  }
  EXPECT_TRUE(sawLong);
  EXPECT_TRUE(sawMedium);

  // A zero point that puts the range's last position exactly on tick 50 of
  // the millimetre ruler: the division must not lose it.
  const double v = 2.8347014705;
  const double zero = 100 + 20 - 50 * v;
  ComputeRulerTicks(v, 0, zero, 100, &ticks);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.back().index, 50);

  // Inches at zoom 64: ticks 46.08 pixels apart, the last visible one at 92.
  ComputeRulerTicks(72.0 * 64, 0, 0, 100, &ticks);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.front().index, 0);
  EXPECT_EQ(ticks.back().index, 2);
  EXPECT_EQ(ticks.back().offset, 92);
}

TEST_F(RulerTest, ConstructionAndSettersRefreshOnlyOnChange) {
  auto* r = new CountingRuler(root.get(), nullptr, 3, 7, kRulerTop, 200, 20, 0, 0, 0, 2);
  // The unit code is stored but the factor stays 1 until SetUnit.
  EXPECT_EQ(r->GetUnit(), 3);
  EXPECT_DOUBLE_EQ(r->GetUnitFactor(), 1.0);
  EXPECT_EQ(r->GetScrollOffset(), 7);
  EXPECT_DOUBLE_EQ(r->GetScale(), 1.0);
  EXPECT_EQ(r->IsRulerShown(), 1);
  EXPECT_EQ(r->itsCustomColors, 0);
  EXPECT_EQ(r->itsBackgroundColor.red, LightenRGBColor(RGBColor16{0, 0, 0}, 0.95).red);

  r->SetUnit(3);
  r->SetScrollOffset(7);
  r->SetScale(1.0);
  r->SetZeroPoint(0);
  r->SetRulerStyle(0);
  EXPECT_EQ(r->refreshes, 0);
  EXPECT_DOUBLE_EQ(r->GetUnitFactor(), 1.0);  // an equal code sets nothing

  r->SetUnit(2);
  EXPECT_DOUBLE_EQ(r->GetUnitFactor(), 2.8347014705);
  r->SetScrollOffset(8);
  r->SetScale(2.5);
  r->SetZeroPoint(12.5);
  r->SetRulerStyle(1);
  EXPECT_EQ(r->refreshes, 5);
  EXPECT_DOUBLE_EQ(r->GetZeroPoint(), 12.5);
  r->SetUnit(2);
  r->SetScale(2.5);
  r->SetZeroPoint(12.5);
  EXPECT_EQ(r->refreshes, 5);

  // Hiding and showing go through the enabled flag; the flag alone does not
  // change visibility.
  r->HideRuler();
  EXPECT_EQ(r->IsRulerShown(), 0);
  EXPECT_FALSE(r->IsVisible());
  r->SetRulerShownFlag(1);
  EXPECT_FALSE(r->IsVisible());
  r->ShowRuler();  // already flagged: nothing
  EXPECT_FALSE(r->IsVisible());
  r->SetRulerShownFlag(0);
  r->ShowRuler();
  EXPECT_TRUE(r->IsVisible());
}

TEST_F(RulerTest, HorizontalRulerTicksAndLabels) {
  // A top ruler at (20, 40), 300 long, points at zoom 1, zero point 100:
  // S = -100, ticks every 3 points, long ticks every 30 at L = 30 k + 100.
  const int left = 20, top = 40, width = 300;
  XRuler* r = MakeRuler(kRulerTop, width, 20, left, top);
  r->SetZeroPoint(100);
  auto c = Render();
  // Row 9 of the ruler carries long ticks only (medium ones reach 7 pixels
  // up from the baseline row 19, labels lie above).
  std::vector<int> longColumns;
  for (int x = left; x < left + width; ++x)
    if (c->IsLine(x, top + 9)) longColumns.push_back(x - left);
  std::vector<int> expected;
  for (int k = -10; k <= 10; ++k)
    if (const int l = 30 * k + 100; l >= 0 && l < width) expected.push_back(l);
  EXPECT_EQ(longColumns, expected);
  // The baseline runs along the bottom row; every third column has a tick
  // reaching up at least 4 rows.
  for (int x = left; x < left + width; ++x) EXPECT_TRUE(c->IsLine(x, top + 19)) << x;
  for (int l = 1; l < width; l += 3) EXPECT_TRUE(c->IsLine(left + l, top + 17)) << l;
  EXPECT_FALSE(c->IsLine(left + 2, top + 17));
  // Medium ticks (index 5 mod 10, value 15 mod 30) reach row 13, short ones not.
  EXPECT_TRUE(c->IsLine(left + 115, top + 13));
  EXPECT_FALSE(c->IsLine(left + 118, top + 13));

  // Labels right of each long tick: "0" at the zero, and the label of -90
  // (at 10) has exactly the pixels of the label of +90 (at 190): no minus.
  auto labelInk = [&](int l, int cols) {
    std::vector<int> ink;
    for (int dx = 1; dx <= cols; ++dx)
      for (int y = top; y < top + 9; ++y) ink.push_back(c->Ink(left + l + dx, y));
    return ink;
  };
  auto sum = [](const std::vector<int>& v) {
    int s = 0;
    for (int i : v) s += i;
    return s;
  };
  const std::vector<int> minus90 = labelInk(10, 14), plus90 = labelInk(190, 14);
  EXPECT_GT(sum(plus90), 0);
  EXPECT_EQ(minus90, plus90);
  const std::vector<int> zero = labelInk(100, 14);
  EXPECT_GT(sum(zero), 0);
  EXPECT_LT(sum(zero), sum(plus90));  // one digit, not two
  // No ink left of a tick (where a minus sign or a mirrored label would be).
  for (int y = top; y < top + 9; ++y) EXPECT_EQ(c->Ink(left + 8, y), 0);
}

TEST_F(RulerTest, VerticalLabelsReadUpward) {
  // The same label "10" on a top ruler and on a left ruler: turned a quarter
  // turn counter-clockwise, the horizontal one's ink is the vertical one's.
  // Points at zoom 4 with S = 20: a long tick every 10 points, value 10 at
  // L = 20.
  XRuler* h = MakeRuler(kRulerTop, 100, 20, 100, 10);
  XRuler* v = MakeRuler(kRulerLeft, 20, 100, 20, 60);
  for (XRuler* r : {h, v}) {
    r->SetScale(4);
    r->SetZeroPoint(-20);
  }
  auto c = Render();
  // Horizontal: tick at column 100 + 20; the label box right of it.
  // Vertical: the frame's lower edge is row 159 (y-up 40); L = 20 puts the
  // tick on the row whose centre is y-up 40 + 20 - 0.5, window row 140.
  const int hx = 100 + 20, hy0 = 10;
  const int vRow = 60 + 100 - 20, vx0 = 20;
  ASSERT_TRUE(c->IsLine(hx, hy0 + 9));
  ASSERT_TRUE(c->IsLine(vx0 + 10, vRow));
  // Reading direction: horizontal columns to the right of the tick are the
  // vertical rows above its tick; glyph tops (rows from the top) are columns
  // from the left. The ink summed across the line and along it must agree
  // (the text layout may place glyphs a pixel or two apart when turned).
  std::vector<int> hAlong(20, 0), vAlong(20, 0), hAcross(9, 0), vAcross(9, 0);
  for (int along = 0; along < 20; ++along) {
    for (int across = 0; across < 9; ++across) {
      const int a = c->Ink(hx + along, hy0 + across), b = c->Ink(vx0 + across, vRow - along);
      hAlong[along] += a;
      vAlong[along] += b;
      hAcross[across] += a;
      vAcross[across] += b;
    }
  }
  int total = 0, acrossDiff = 0;
  for (int i = 0; i < 9; ++i) {
    total += hAcross[i];
    acrossDiff += std::abs(hAcross[i] - vAcross[i]);
  }
  EXPECT_GT(total, 500);
  EXPECT_LT(acrossDiff, total / 10);  // not mirrored across the baseline
  // Along the line: the same ink above the tick as right of it, at nearly
  // the same place (the layout may move a turned glyph by a pixel). A label
  // reading downward would lie below the tick, one reading backward would
  // put the "0" first.
  auto centroid = [](const std::vector<int>& profile) {
    double sum = 0, weighted = 0;
    for (size_t i = 0; i < profile.size(); ++i) {
      sum += profile[i];
      weighted += double(i) * profile[i];
    }
    return sum > 0 ? weighted / sum : -1;
  };
  int vTotal = 0;
  for (int i : vAlong) vTotal += i;
  EXPECT_NEAR(vTotal, total, total / 10);
  EXPECT_NEAR(centroid(vAlong), centroid(hAlong), 0.6);
  // "1" then "0": less ink in the first half of the label than in the second.
  EXPECT_LT(vAlong[3] + vAlong[4] + vAlong[5], vAlong[7] + vAlong[8] + vAlong[9] + vAlong[10]);
}

TEST_F(RulerTest, ThemeColoursFadeWhenInactive) {
  XRuler* r = new XRuler(root.get(), nullptr, 1, 0, kRulerBottom, 100, 20, 0, 0, 0, 2);
  ThemeRGBA background, line, label;
  r->ChooseColors(&background, &line, &label);
  AppearanceState state;
  FillAppearanceStateForPane(&state, r);
  ThemeRGBA text;
  GetThemeColor(106, &text, &state);
  EXPECT_NEAR(label.alpha, text.alpha * 0.75, 1e-9);  // light, active: fade 0.25
  EXPECT_DOUBLE_EQ(line.alpha, label.alpha);
  root->SetActive(false);
  r->ChooseColors(&background, &line, &label);
  EXPECT_NEAR(label.alpha, text.alpha * 0.25, 1e-9);
}

}  // namespace
