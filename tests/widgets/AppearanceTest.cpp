// The appearance module: theme colours against the design's tables, the
// colour arithmetic, bevel colour sets, and the painters rendered into
// bitmaps and read back at pixels placed from the painters' geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "host/SystemColors.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/DrawingPrimitives.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"

namespace {

constexpr double kTol = 1e-9;

// Compares channel by channel, with a tolerance for rounding in the colour arithmetic. The text is
// printed on failure, as the ids and states are not otherwise visible there.
void ExpectColor(const ThemeRGBA& got, const ThemeRGBA& want, const char* what) {
  EXPECT_NEAR(got.red, want.red, 1e-6) << what;
  EXPECT_NEAR(got.green, want.green, 1e-6) << what;
  EXPECT_NEAR(got.blue, want.blue, 1e-6) << what;
  EXPECT_NEAR(got.alpha, want.alpha, 1e-6) << what;
}

// A state for an active window, with the rest left at its defaults. As the tests use them, control
// states 0, 1, 2 and 6 are disabled, enabled, pressed and hovered, and value is 0 for off and 1
// for on.
AppearanceState State(int32_t controlState, int32_t value, bool dark, double scale = 1) {
  AppearanceState s;
  s.controlState = controlState;
  s.value = value;
  s.windowActive = 1;
  s.systemVersion = 10.14;
  s.dark = dark ? 1 : 0;
  s.backingScale = scale;
  return s;
}

// Starts from -1 in each channel, which no expected colour holds, so a call that writes nothing
// fails the comparison instead of passing on leftover values.
ThemeRGBA Theme(ThemeColorId id, const AppearanceState& s) {
  ThemeRGBA c{-1, -1, -1, -1};
  GetThemeColor(id, &c, &s);
  return c;
}

// Takes the expected base colour from the host's fixed table, so the tests check what the theme
// does to a base colour without repeating its numbers.
ThemeRGBA Fixed(host::SystemColor name, bool dark) {
  host::RGBA c;
  host::FixedSystemColor(name, dark, &c);
  return {c.red, c.green, c.blue, c.alpha};
}

class AppearanceTest : public ::testing::Test {
 protected:
  // The colour cache outlives a test. It is marked stale here and again in TearDown, so no test
  // sees colours read under another one's appearance or reader.
  void SetUp() override {
    host::InstallPlatform(&platform);
    MarkSystemColorsStale();
  }
  void TearDown() override {
    MarkSystemColorsStale();
    host::InstallPlatform(nullptr);
  }
  host::headless::HeadlessPlatform platform;
};

TEST_F(AppearanceTest, PaneBackgroundLightAndDark) {
  ExpectColor(Theme(528, State(1, 0, false)), {0.95, 0.95, 0.95, 1}, "528 light");
  ExpectColor(Theme(528, State(1, 0, true)), {0.15, 0.15, 0.15, 1}, "528 dark");
  ExpectColor(Theme(530, State(0, 0, true)), {0.15, 0.15, 0.15, 1}, "530 dark");
  ExpectColor(Theme(529, State(1, 0, false)), {0.93, 0.93, 0.93, 1}, "529 light");
}

TEST_F(AppearanceTest, ColourArithmetic) {
  ThemeRGBA out;
  DarkenColor(&out, {0, 0, 0, 1}, 0.5);
  ExpectColor(out, {0, 0, 0, 1}, "opaque black darkened");
  // Black cannot get darker, so the amount goes into the alpha: 0.4 + 0.5 * (1 - 0.4) = 0.7. White
  // is treated the same way when lightened: 0.5 + 0.5 * 0.5 = 0.75.
  DarkenColor(&out, {0, 0, 0, 0.4}, 0.5);
  ExpectColor(out, {0, 0, 0, 0.7}, "black a 0.4 darkened");
  LightenColor(&out, {1, 1, 1, 0.5}, 0.5);
  ExpectColor(out, {1, 1, 1, 0.75}, "white a 0.5 lightened");
  // Each channel moves by the amount over its distance to 1: 0.2 + 0.5 * 0.8 = 0.6 and 0.4 + 0.5 *
  // 0.6 = 0.7. Darkening multiplies by 1 - 0.5 instead. The alpha stays in both.
  LightenColor(&out, {0.2, 0.4, 1, 1}, 0.5);
  ExpectColor(out, {0.6, 0.7, 1, 1}, "lightened toward white");
  DarkenColor(&out, {0.2, 0.4, 1, 1}, 0.5);
  ExpectColor(out, {0.1, 0.2, 0.5, 1}, "darkened toward black");
  LightenColor(&out, {0.2, 0.4, 1, 1}, 0);
  ExpectColor(out, {0.2, 0.4, 1, 1}, "no amount");
  // A negative amount changes nothing, yet the input is still brought into 0 to 1: 1.5 becomes 1,
  // -1 becomes 0 and the alpha of 2 becomes 1.
  LightenColor(&out, {1.5, -1, 0.5, 2}, -1);
  ExpectColor(out, {1, 0, 0.5, 1}, "clamped even without an amount");
  // Fading touches the alpha alone: 0.8 * (1 - 0.25) = 0.6.
  FadeColor(&out, {0.5, 0.5, 0.5, 0.8}, 0.25);
  ExpectColor(out, {0.5, 0.5, 0.5, 0.6}, "faded");
  EXPECT_TRUE(IsColorLuminanceBelow({0, 0, 1, 1}, 0.2));  // 0.11
  EXPECT_FALSE(IsColorLuminanceBelow({0, 1, 0, 1}, 0.5));  // 0.59
  EXPECT_TRUE(AreColorsClose({0.5, 0.5, 0.5, 1}, {0.51, 0.5, 0.5, 1}, 0.02));
  // The colours are equal and the alphas differ by 0.1, more than the 0.05 allowed, so alpha
  // counts in the comparison.
  EXPECT_FALSE(AreColorsClose({0.5, 0.5, 0.5, 1}, {0.5, 0.5, 0.5, 0.9}, 0.05));
}

TEST_F(AppearanceTest, BevelRingDependsOnScaleOnlyInLight) {
  const ThemeRGBA grid = Fixed(host::SystemColor::kGrid, false);
  const ThemeRGBA l1 = Theme(300, State(1, 0, false, 1));
  const ThemeRGBA l2 = Theme(300, State(1, 0, false, 2));
  // In light the ring is the grid colour darkened by 5 percent at scale 1 and by 10 percent at
  // scale 2.
  ExpectColor(l1, {grid.red * 0.95, grid.green * 0.95, grid.blue * 0.95, grid.alpha}, "300 light scale 1");
  ExpectColor(l2, {grid.red * 0.9, grid.green * 0.9, grid.blue * 0.9, grid.alpha}, "300 light scale 2");
  // The cache still holds the light colours, so it must be marked before the dark ones are asked
  // for.
  MarkSystemColorsStale();
  const ThemeRGBA back = Fixed(host::SystemColor::kControlBackground, true);
  const ThemeRGBA d1 = Theme(300, State(1, 0, true, 1));
  const ThemeRGBA d2 = Theme(300, State(1, 0, true, 2));
  // In dark the ring comes from another base, the control background, and has a fixed alpha of
  // 0.34 at both scales.
  ExpectColor(d1, {back.red, back.green, back.blue, 0.34}, "300 dark scale 1");
  ExpectColor(d2, d1, "300 dark scale 2");
}

TEST_F(AppearanceTest, UnknownStatesAndIds) {
  // A state the table has no entry for gives opaque white, not an error.
  ExpectColor(Theme(316, State(3, 0, false)), {1, 1, 1, 1}, "316 in state 3");
  ExpectColor(Theme(316, State(6, 0, false)), {0, 0, 0, 0.5}, "316 hovered light");
  ExpectColor(Theme(316, State(0, 0, true)), {1, 1, 1, 0.25}, "316 disabled dark");
  // Counted from here, so that beeps made earlier do not matter. The unknown theme id 115 adds one
  // and also gives white; the unknown base below adds the second.
  const int beeps = platform.BeepCount();
  ExpectColor(Theme(115, State(1, 0, false)), {1, 1, 1, 1}, "115");
  EXPECT_EQ(platform.BeepCount(), beeps + 1);
  // A base that does not exist beeps and leaves the colour alone.
  ThemeRGBA c{0.1, 0.2, 0.3, 0.4};
  const AppearanceState s = State(1, 0, false);
  GetSystemBaseColor(static_cast<host::SystemColor>(28), &c, &s);
  ExpectColor(c, {0.1, 0.2, 0.3, 0.4}, "unknown base");
  EXPECT_EQ(platform.BeepCount(), beeps + 2);
  // No output, no state: nothing written, no crash.
  GetThemeColor(528, nullptr, &s);
  ThemeRGBA untouched{0.5, 0.5, 0.5, 0.5};
  // Without a state the output keeps what it held, which the grey of 0.5 makes visible.
  GetSystemBaseColor(host::SystemColor::kGrid, &untouched, nullptr);
  ExpectColor(untouched, {0.5, 0.5, 0.5, 0.5}, "no state");
}

TEST_F(AppearanceTest, FixedGreysOverStatesAndValues) {
  // Light / dark grey levels: S1 V0, S1 V1, S6 V0, S6 V1, S2 V0, S2 V1, S0 V0, S0 V1.
  struct Row {
    ThemeColorId id;
    double light[8];
    double dark[8];
  } rows[] = {
      {521, {0.3, 0.15, 0.15, 0.15, 0, 0, 0.5, 0.5}, {0.7, 0.85, 0.85, 0.85, 1, 1, 0.4, 0.4}},
      {522, {0.3, 0.92, 0.15, 0.92, 0, 1, 0.5, 0.5}, {0.7, 0.92, 0.85, 0.92, 1, 1, 0.4, 0.5}},
      {523, {0.37, 0.3, 0.3, 0.25, 0.15, 0.15, 0.6, 0.5}, {0.7, 0.85, 0.85, 0.85, 1, 1, 0.4, 0.4}},
      {524, {0.45, 0.15, 0.3, 0.15, 0.2, 0, 0.7, 0.5}, {0.7, 0.85, 0.85, 0.85, 1, 1, 0.4, 0.4}},
      {525, {0.6, 0.87, 0.35, 0.87, 0.25, 0.87, 0.7, 0.55}, {0.7, 0.87, 0.85, 0.87, 1, 0.87, 0.4, 0.8}},
      {526, {0.3, 0.3, 0.15, 0.15, 0, 0, 0.5, 0.5}, {0.8, 0.8, 0.9, 0.9, 1, 1, 0.6, 0.6}},
      {527, {0.15, 0.97, 0.15, 0.97, 0.15, 0.97, 0.4, 0.3}, {0.85, 0.97, 0.85, 0.97, 0.85, 0.97, 0.7, 0.8}},
  };
  // In the order of the table's columns: i / 2 picks the state and i % 2 the value. Column 5, for
  // example, is states[2] = 2 with value 1, headed S2 V1.
  const int states[4] = {1, 6, 2, 0};
  for (const Row& row : rows)
    for (int i = 0; i < 8; ++i)
      for (bool dark : {false, true}) {
        const double g = dark ? row.dark[i] : row.light[i];
        ExpectColor(Theme(row.id, State(states[i / 2], i % 2, dark)), {g, g, g, 1},
                    (std::to_string(row.id) + " column " + std::to_string(i) + (dark ? " dark" : " light")).c_str());
      }
  ExpectColor(Theme(523, State(5, 0, false)), {1, 1, 1, 1}, "grey in an unknown state");
}

// Samples of id 540, whose red depends on state, value and appearance. The last case, state 4, has
// no entry and gives white.
TEST_F(AppearanceTest, FixedReds) {
  struct Case {
    int state, value;
    bool dark;
    ThemeRGBA want;
  } cases[] = {
      {1, 0, false, {1, 0.25, 0.25, 1}},     {1, 1, false, {1, 0.25, 0.25, 1}},
      {1, 0, true, {0.88, 0.22, 0.22, 1}},   {1, 1, true, {0.95, 0.24, 0.24, 1}},
      {6, 0, false, {0.95, 0.24, 0.24, 1}},  {6, 1, true, {0.95, 0.24, 0.24, 1}},
      {2, 0, false, {0.88, 0.22, 0.22, 1}},  {2, 1, true, {1, 0.25, 0.25, 1}},
      {0, 0, false, {0.98, 0.6, 0.6, 1}},    {0, 1, true, {0.6, 0.15, 0.15, 1}},
      {4, 0, false, {1, 1, 1, 1}},
  };
  for (const Case& c : cases)
    ExpectColor(Theme(540, State(c.state, c.value, c.dark)), c.want,
                ("540 state " + std::to_string(c.state) + " value " + std::to_string(c.value)).c_str());
}

TEST_F(AppearanceTest, StateTablesOfBaseColours) {
  // The base is read once from the light table; the expected entries are worked out from it by
  // darkening, with the alpha left alone.
  const ThemeRGBA control = Fixed(host::SystemColor::kControl, false);
  // 200 light: V1 darkened 0.6; pressed V0 0.15, V1 0.7.
  auto dk = [](ThemeRGBA c, double k) { return ThemeRGBA{c.red * (1 - k), c.green * (1 - k), c.blue * (1 - k), c.alpha}; };
  // The fixed light control colour is white: darkening greys it.
  ExpectColor(Theme(200, State(1, 0, false)), control, "200 S1 V0");
  ExpectColor(Theme(200, State(1, 1, false)), dk(control, 0.6), "200 S1 V1");
  ExpectColor(Theme(200, State(2, 0, false)), dk(control, 0.15), "200 S2 V0");
  ExpectColor(Theme(200, State(2, 1, false)), dk(control, 0.7), "200 S2 V1");
  ExpectColor(Theme(201, State(1, 0, false)), {control.red, control.green, control.blue, 0.5}, "201");
  const ThemeRGBA accent = Fixed(host::SystemColor::kAccent, false);
  ExpectColor(Theme(202, State(2, 0, false)), dk(accent, 0.15), "202 pressed");
  ExpectColor(Theme(510, State(6, 0, false)), {0, 0, 0, 0.49}, "510 hovered light");
  // 0.49 * 0.9 = 0.441 for the hovered state. The enabled 0.198 below is 0.22 * 0.9 by the same
  // rule.
  ExpectColor(Theme(509, State(6, 0, false)), {0, 0, 0, 0.441}, "509 light is 510 at 0.9");
  ExpectColor(Theme(509, State(1, 0, false)), {0, 0, 0, 0.198}, "509 light enabled");
  ExpectColor(Theme(513, State(1, 0, true)), {0.775, 0.775, 0.775, 1}, "513 dark enabled");
  ExpectColor(Theme(503, State(1, 1, true)), {1, 1, 1, 0.34}, "503 dark on");
  // At a backing scale of 2 the enabled entry is the light grid colour with an alpha of 0.95.
  ExpectColor(Theme(505, State(1, 0, false, 2)), {accent.red * 0 + Fixed(host::SystemColor::kGrid, false).red,
                                                  Fixed(host::SystemColor::kGrid, false).green,
                                                  Fixed(host::SystemColor::kGrid, false).blue, 0.95},
              "505 retina");
  // The cache follows the appearance it was read in: a change marks it.
  MarkSystemColorsStale();
  // Pressed in dark uses the accent instead of the grid: the dark accent darkened by 0.15, at half
  // alpha.
  ExpectColor(Theme(505, State(2, 0, true)), {dk(Fixed(host::SystemColor::kAccent, true), 0.15).red,
                                              dk(Fixed(host::SystemColor::kAccent, true), 0.15).green,
                                              dk(Fixed(host::SystemColor::kAccent, true), 0.15).blue, 0.5},
              "505 pressed dark");
}

TEST_F(AppearanceTest, BackgroundKinds) {
  const AppearanceState s = State(1, 0, false);
  ThemeRGBA c{};
  // Background kinds are negative numbers that stand for theme entries. These three must give the
  // same colours as ids 528, 529 and 109 in the same state.
  EXPECT_TRUE(GetBackgroundKindColor(-103, &c, &s));
  ExpectColor(c, Theme(528, s), "-103");
  EXPECT_TRUE(GetBackgroundKindColor(-106, &c, &s));
  ExpectColor(c, Theme(529, s), "-106");
  EXPECT_TRUE(GetBackgroundKindColor(-122, &c, &s));
  ExpectColor(c, Theme(109, s), "-122");
  // Filled with a value of its own, so the check after the unknown kind shows that a false return
  // leaves the output untouched.
  c = {0.3, 0.3, 0.3, 0.3};
  EXPECT_FALSE(GetBackgroundKindColor(-150, &c, &s));
  ExpectColor(c, {0.3, 0.3, 0.3, 0.3}, "unknown kind");
}

TEST_F(AppearanceTest, SystemColoursReadOncePerStaleMark) {
  // Static, so that the reader below can use both without capturing them. The count is set to zero
  // by hand because a static keeps its value if the test is run again in the same process.
  static int reads = 0;
  static ThemeRGBA answer{0.2, 0.3, 0.4, 1};
  reads = 0;
  host::InstallSystemColorReader([](host::SystemColor name, bool, host::RGBA* out) {
    ++reads;
    // Just the grid gets an answer; false for the others means the desktop has none to give.
    if (name != host::SystemColor::kGrid) return false;
    *out = {answer.red, answer.green, answer.blue, answer.alpha};
    return true;
  });
  const AppearanceState s = State(1, 0, false);
  ExpectColor(Theme(507, s), answer, "grid from the desktop");
  const int afterFirst = reads;
  // One request for a theme colour asks the reader for each system colour once, not just for the
  // one needed.
  EXPECT_EQ(afterFirst, host::kSystemColorCount);
  // The desktop's answer changes, but with no stale mark the old grid colour must come back and
  // the read count must stay where it was.
  answer = {0.9, 0.9, 0.9, 1};
  ExpectColor(Theme(507, s), {0.2, 0.3, 0.4, 1}, "cached until marked");
  EXPECT_EQ(reads, afterFirst);
  MarkSystemColorsStale();
  ExpectColor(Theme(507, s), answer, "re-read after the mark");
  // TearDown does not take the reader out, so it is done here; left in, it would answer for the
  // tests that follow.
  host::InstallSystemColorReader(nullptr);
}

TEST_F(AppearanceTest, BevelColourSets) {
  const AppearanceState s = State(1, 0, false);
  BevelColors set;
  // Set 101 is the accent look: text from entry 102, face from entry 202, and a first ring that is
  // the face lightened by 0.2.
  MakeBevelColors(&set, &s, 101, 0.03, 0);
  ExpectColor(set.text, Theme(102, s), "101 text");
  ExpectColor(set.face, Theme(202, s), "101 face");
  ThemeRGBA l;
  LightenColor(&l, Theme(202, s), 0.2);
  ExpectColor(set.ring1, l, "accent ring1");
  MakeBevelColors(&set, &s, 100, 0.03, 0);
  ExpectColor(set.text, Theme(100, s), "100 text");
  ExpectColor(set.face, Theme(200, s), "100 face");
  ExpectColor(set.highlight, {0, 0, 0, 0}, "no highlight in light");
  ExpectColor(set.shadow, {0, 0, 0, 0.05}, "shadow");
  EXPECT_DOUBLE_EQ(set.startAmount, 0.03);
  // Pressed push button: accent; disabled: the disabled look whatever the id.
  const AppearanceState pressed = State(2, 0, false);
  // Id 100 takes its face from entry 200 when enabled, but from the accent entry 202 once pressed.
  MakeBevelColors(&set, &pressed, 100, 0.03, 0);
  ExpectColor(set.face, Theme(202, State(2, 0, false)), "100 pressed");
  AppearanceState off = State(0, 1, true);
  off.windowActive = 0;
  // The disabled state overrides the id: 102 is asked for, but text and second ring come from
  // entries 101 and 301.
  MakeBevelColors(&set, &off, 102, 0.03, 0);
  ExpectColor(set.text, Theme(101, off), "disabled text");
  ExpectColor(set.ring2, Theme(301, off), "disabled ring");
  ExpectColor(set.highlight, {1, 1, 1, 0.08}, "disabled highlight in dark");
  // Square bezels change their amounts in light only.
  MakeBevelColors(&set, &s, 301, 0.03, 0);
  // The 0.03 passed in is replaced by 0.05 at the start and 0.6 at the end. In dark the caller's
  // start amount is kept.
  EXPECT_DOUBLE_EQ(set.startAmount, 0.05);
  EXPECT_DOUBLE_EQ(set.endAmount, 0.6);
  const AppearanceState darkOn = State(1, 0, true);
  MakeBevelColors(&set, &darkOn, 301, 0.03, 0);
  EXPECT_DOUBLE_EQ(set.startAmount, 0.03);
  // Without a state: the plain set.
  MakeBevelColors(&set, nullptr, 100, 0.2, 0.1);
  ExpectColor(set.face, {1, 1, 1, 1}, "no state face");
  ExpectColor(set.ring1, {0, 0, 0, 1}, "no state ring");
  // The amounts of the caller survive a missing state; the colours fall back to a white face and a
  // black ring.
  EXPECT_DOUBLE_EQ(set.endAmount, 0.1);
}

// ---- Painters into bitmaps (y-up contexts; ReadPixel counts rows from the top).

struct Canvas {
  // Declared before the context, which draws into it, so the context is destroyed first.
  std::unique_ptr<host::Bitmap> bitmap;
  std::unique_ptr<host::GraphicsContext> context;
  int height;
  // The height in device pixels, since At counts rows in the bitmap: 40 units at scale 2 are 80
  // rows.
  Canvas(int w, int h, double scale = 1) : height(int(h * scale)) {
    bitmap = host::Bitmap::Create(int(w * scale), int(h * scale), host::PixelLayout::kOpaqueRGB);
    // Over works out its expected values against this white, so a canvas must start out filled
    // with it.
    bitmap->Fill(host::RGBA{1, 1, 1, 1});
    context = std::make_unique<host::GraphicsContext>(*bitmap);
    context->ScaleCTM(scale, scale);
  }
  // The device pixel whose centre is nearest the user point (x, y), y-up.
  host::Pixel8 At(double x, double y, double scale = 1) const {
    // Turns the y-up user point into a row from the top. On a canvas 40 high at scale 2, (30.25,
    // 29.75) is column 60 and row 79 - 59 = 20.
    return bitmap->ReadPixel(int(std::floor(x * scale)), height - 1 - int(std::floor(y * scale)));
  }
};

// Over white, 8-bit.
int Over(double channel, double alpha) { return int(std::lround((channel * alpha + (1 - alpha)) * 255)); }

// Takes the colour before blending and lays it over white itself. Blue at alpha 0.5 is expected as
// 128, 128, 255. The tolerance is in steps of 1/255.
void ExpectPixel(const host::Pixel8& p, const ThemeRGBA& c, int tol, const char* what) {
  EXPECT_NEAR(p.red, Over(c.red, c.alpha), tol) << what;
  EXPECT_NEAR(p.green, Over(c.green, c.alpha), tol) << what;
  EXPECT_NEAR(p.blue, Over(c.blue, c.alpha), tol) << what;
}

TEST_F(AppearanceTest, ShadedBarFlatFillsOnce) {
  Canvas canvas(20, 20);
  const ThemeRGBA half{0, 0, 1, 0.5};
  DrawShadedBar(canvas.context.get(), &half, kRampDownY, 0, 0, 0, {2, 2, 10, 10});
  // One fill of alpha 0.5: half way to blue; two would be at three quarters.
  for (int y = 2; y < 12; ++y) ExpectPixel(canvas.At(5.5, y + 0.5), half, 1, "flat bar");
  ExpectPixel(canvas.At(15.5, 15.5), {1, 1, 1, 1}, 0, "outside");
  // Depth 0 means that each graphics state the painter saved was also restored.
  EXPECT_EQ(canvas.context->GetGStateDepth(), 0);
}

TEST_F(AppearanceTest, ShadedBarRampRows) {
  for (double scale : {1.0, 2.0}) {
    Canvas canvas(20, 20, scale);
    const ThemeRGBA base{0.5, 0.5, 0.5, 1};
    const double start = 0.3, end = -0.3, h = 10;
    // The bar's top is at y = 14 and it is 10 high, so row 0 is the one from 13 to 14.
    DrawShadedBar(canvas.context.get(), &base, kRampDownY, 0, start, end, {0, 4, 20, h});
    // Row i from the top covers y from 14 - i - 1 to 14 - i and has the
    // amount start + (i - 1) * step, step = (end - start) / (h - 2).
    const double step = (end - start) / (h - 2);
    for (int i = 0; i < 10; ++i) {
      const double k = start + (i - 1) * step;
      // A positive amount lightens towards 1 and a negative one darkens towards 0: row 0 gives
      // 0.6875 and row 9 gives 0.35.
      const double g = k > 0 ? 0.5 + 0.5 * k : 0.5 * (1 + k);
      // A quarter of a unit up from the row's lower edge is the centre of a device pixel at scale
      // 2, and inside the same row at scale 1.
      ExpectPixel(canvas.At(10.25, 14 - i - 0.75, scale), {g, g, g, 1}, 1,
                  ("row " + std::to_string(i) + " scale " + std::to_string(scale)).c_str());
    }
  }
}

TEST_F(AppearanceTest, ShadedBarEdges) {
  // Direction 0 with edges 1: the top row is the start shade t, the bottom
  // row the half-way shade m, the ramp between them.
  Canvas canvas(20, 20);
  const ThemeRGBA base{0.5, 0.5, 0.5, 1};
  const double start = 0.2, end = -0.2;
  DrawShadedBar(canvas.context.get(), &base, kRampDownY, 1, start, end, {0, 0, 20, 12});
  // With these amounts t is 0.5 + 0.5 * 0.2 = 0.6, and m is 0.5 * (1 - 0.2) = 0.4.
  const double t = 0.5 + 0.5 * start;
  const double mk = (end - start) / 2;  // -0.2: darkened
  const double m = 0.5 * (1 + mk);
  ExpectPixel(canvas.At(10.5, 11.5), {t, t, t, 1}, 1, "first edge");
  ExpectPixel(canvas.At(10.5, 0.5), {m, m, m, 1}, 1, "second edge");
  // Direction 2: both edges darkened from t by 0.33.
  Canvas both(20, 20);
  DrawShadedBar(both.context.get(), &base, kRampMiddleY, 2, start, end, {0, 0, 20, 12});
  // 0.6 * 0.67 = 0.402 at both ends; unlike in direction 0, the bottom edge does not follow the
  // ramp.
  const double d = t * (1 - 0.33);
  ExpectPixel(both.At(10.5, 11.5), {d, d, d, 1}, 1, "top edge, direction 2");
  ExpectPixel(both.At(10.5, 0.5), {d, d, d, 1}, 1, "bottom edge, direction 2");
}

TEST_F(AppearanceTest, StateOfAPane) {
  // The pane reaches the theme entries through these hooks when it builds its colour table, so
  // they must be in before BuildThemeColors. They are taken out at the end, since TearDown leaves
  // them.
  InstallAppearanceModule();
  TestRootView root(100, 100);
  root.dark = true;
  auto* pane = new CPane(&root, nullptr, 20, 20, 0, 0, 0, 2);
  AppearanceState s;
  FillAppearanceState(&s, pane);
  EXPECT_EQ(s.windowActive, 1);
  EXPECT_EQ(s.dark, 1);
  // A plain pane reports control state 0 even while it is enabled; windowActive is the field that
  // tells the two apart, going from 1 to 0 when the pane is disabled.
  EXPECT_EQ(s.controlState, 0);
  pane->SetEnabled(false);
  FillAppearanceState(&s, pane);
  EXPECT_EQ(s.windowActive, 0);
  // The pane's colour table takes the theme entries through the hooks.
  ThemeColorTable table;
  pane->BuildThemeColors(&table, nullptr);
  // The state here is the one filled after disabling, so the entry must be that of the disabled
  // pane.
  ExpectColor(table.text, Theme(106, s), "text entry");
  EXPECT_GT(table.alertLight.alpha, 0);
  InstallAppearanceServices(nullptr);
}

TEST_F(AppearanceTest, BevelRingBands) {
  for (double scale : {1.0, 2.0}) {
    Canvas canvas(60, 40, scale);
    const ThemeRGBA red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    BevelRecord record;
    record.rect = {10, 10, 40, 20};
    record.cornerStyle = 1;
    record.radius = 4;
    record.lineWidth = 1;
    // Pulls the outline in by half a unit, so a line one unit wide covers whole pixels instead of
    // straddling two.
    record.outset = -0.5;
    // The record holds pointers to the colours, so these must live until DrawBevel returns.
    record.ring1 = &red;
    record.ring2 = &green;
    record.ring3 = &blue;
    DrawBevel(canvas.context.get(), &record);
    // The outline runs at 10.5 .. 49.5 and 10.5 .. 29.5; the top band is
    // lineWidth + radius = 5 high above y = 26, the bottom one below y = 14.
    const std::string at = " scale " + std::to_string(scale);
    // The three rings are one outline in three colours: the first for the top band, the second for
    // the sides between the bands, the third for the bottom. Each sample lies on the straight part
    // of its side, clear of the rounded corners.
    ExpectPixel(canvas.At(30.25, 29.75, scale), red, 2, ("top" + at).c_str());
    ExpectPixel(canvas.At(30.25, 10.25, scale), blue, 2, ("bottom" + at).c_str());
    ExpectPixel(canvas.At(10.25, 20.25, scale), green, 2, ("left" + at).c_str());
    ExpectPixel(canvas.At(49.75, 20.25, scale), green, 2, ("right" + at).c_str());
    // Inside: no face was given.
    ExpectPixel(canvas.At(30.25, 20.25, scale), {1, 1, 1, 1}, 0, ("inside" + at).c_str());
    EXPECT_EQ(canvas.context->GetGStateDepth(), 0);
  }
}

TEST_F(AppearanceTest, CheckMarkPolylineLightAndDark) {
  for (bool dark : {false, true}) {
    for (double scale : {1.0, 2.0}) {
      Canvas canvas(40, 30, scale);
      const AppearanceState s = State(1, 1, dark, scale);
      const host::Rect rect{10, 6, 30, 16};
      DrawCheckBoxSquare(canvas.context.get(), rect, &s);
      // The check box painter's colours are those of set 304, so the expected mark colour is taken
      // from the same set.
      BevelColors set;
      MakeBevelColors(&set, &s, 304, 0.03, 0);
      // The square at x + 1 of the rect's height, grown by 1 in dark (0.5 on
      // retina in light), shrunk by 2.5 (+1 dark, +0.5 retina).
      host::Rect sq{11, 6, 16, 16};
      const double grow = dark ? 1 : (scale > 1 ? 0.5 : 0);
      const double shrink = 2.5 + (dark ? 1 : 0) + (scale > 1 ? 0.5 : 0);
      // The two nearly cancel: d is -2.5 in three of the four cases and -3 in dark at scale 2.
      // With -2.5 the mark's box is 13.5, 8.5 and 11 x 11.
      const double d = grow - shrink;
      const host::Rect m{sq.x - d, sq.y - d, sq.width + 2 * d, sq.height + 2 * d};
      // On the long stroke, between its two ends.
      const double px = m.x + m.width / 2 - 1 + 0.5 * (m.width / 2 + 1);
      const double py = m.y + 1 + 0.5 * (m.height - 1.5);
      const host::Pixel8 p = canvas.At(px, py, scale);
      const std::string what = std::string(dark ? "dark" : "light") + " scale " + std::to_string(scale);
      // The wide tolerance allows for the smoothed edges of a slanting stroke, which mix some of
      // the face into the pixel.
      ExpectPixel(p, set.text, 40, ("mark " + what).c_str());
      // Away from the mark inside the square: the face, not the text colour.
      const host::Pixel8 q = canvas.At(m.x + 1.5, m.y + m.height - 1.5, scale);
      // Near the upper left corner of the mark's box. The red and blue differences from the text
      // colour are added up and must exceed 60, so a square filled with the text colour would
      // fail.
      EXPECT_GT(std::abs(int(q.red) - Over(set.text.red, 1)) + std::abs(int(q.blue) - Over(set.text.blue, 1)), 60)
          << what;
    }
  }
}

TEST_F(AppearanceTest, ScrollBarThumbInsetsBySize) {
  struct Case {
    bool small, dark;
    double scale;
    // The insets below and above the thumb. For the large light bar at scale 1 they are 5 and 4.
    double b, c;
  } cases[] = {
      {true, true, 1, 3, 2},     {true, true, 2, 3, 3},     {true, false, 1, 4, 3},
      {true, false, 2, 3.5, 3.5}, {false, true, 1, 4, 3},   {false, true, 2, 4, 4},
      {false, false, 1, 5, 4},   {false, false, 2, 4.5, 4.5},
  };
  for (const Case& c : cases) {
    TrackDrawInfo bar;
    // Cleared first, so that the fields a case does not set have defined values.
    ClearTrackDrawInfo(&bar);
    bar.horizontal = 1;
    bar.small = c.small ? 1 : 0;
    bar.track = {0, 0, 200, 15};
    bar.thumb = {40, 0, 60, 15};
    const host::Rect thumb = ScrollBarThumbRect(bar, State(1, 0, c.dark, c.scale));
    // Grown by 1, then origin + (2, b), height less 1 + b + c, width less 4.
    const double y = -1 + c.b, h = 17 - 1 - c.b - c.c, x = 39 + 2, w = 62 - 4;
    const std::string what = std::string(c.small ? "small" : "large") + (c.dark ? " dark" : " light") +
                             " scale " + std::to_string(c.scale);
    if (c.scale > 1) {
      // Half-pixel snapping moves the origin by at most a half and keeps
      // the size within one.
      EXPECT_NEAR(thumb.y, y, 0.75) << what;
      EXPECT_NEAR(thumb.height, h, 1.0) << what;
    } else {
      // At scale 1 the origin is cut to a whole number and put on the pixel's middle, so y = 4
      // becomes 4.5, and the height is cut without the half.
      EXPECT_DOUBLE_EQ(thumb.y, std::trunc(y) + 0.5) << what;
      EXPECT_DOUBLE_EQ(thumb.height, std::trunc(h)) << what;
    }
    EXPECT_NEAR(thumb.x, x, 0.75) << what;
    EXPECT_NEAR(thumb.width, w, 1.0) << what;
  }
}

TEST_F(AppearanceTest, ScrollBarPaintsTrackAndThumb) {
  for (bool dark : {false, true}) {
    Canvas canvas(220, 30);
    TrackDrawInfo bar;
    ClearTrackDrawInfo(&bar);
    bar.horizontal = 1;
    bar.track = {0, 5, 200, 15};
    bar.thumb = {40, 5, 60, 15};
    const AppearanceState s = State(1, 0, dark);
    DrawScrollBar(canvas.context.get(), &bar, &s);
    ThemeRGBA track, thumb;
    GetThemeColor(508, &track, &s);
    GetThemeColor(510, &thumb, &s);
    // The track away from the thumb, and the thumb's middle (thumb over track).
    ExpectPixel(canvas.At(150.5, 12.5), track, 2, "track");
    // The sample point comes from the painter's own thumb rectangle, so it stays in the middle
    // when the insets change with the look.
    const host::Rect t = ScrollBarThumbRect(bar, s);
    const double a = thumb.alpha;
    const host::Pixel8 p = canvas.At(t.x + t.width / 2, t.y + t.height / 2);
    // Two layers by hand: first the track over the white canvas, then the thumb over that result
    // with its own alpha.
    const double trackGrey = track.red * track.alpha + (1 - track.alpha);
    EXPECT_NEAR(p.red, std::lround((thumb.red * a + trackGrey * (1 - a)) * 255), 2) << (dark ? "dark" : "light");
  }
}

// The kept picture of a scroll bar lands the same pixels as drawing the bar
// each time: over a patterned background, in both looks, at scales 1 and 2,
// moved and clipped, on opaque and transparent targets, with the thumb
// stepping by fractions of a pixel (the picture reused, then redrawn).
TEST_F(AppearanceTest, KeptScrollBarPictureGivesTheDrawnPixels) {
  // As in Canvas, the bitmap comes first so that it outlives the context drawing into it.
  struct Target {
    std::unique_ptr<host::Bitmap> bitmap;
    std::unique_ptr<host::GraphicsContext> context;
  };
  auto makeTarget = [](host::PixelLayout layout, double scale, double dx, double dy, bool clip) {
    Target t;
    t.bitmap = host::Bitmap::Create(int(120 * scale), int(260 * scale), layout);
    t.context = std::make_unique<host::GraphicsContext>(*t.bitmap);
    t.context->ScaleCTM(scale, scale);
    // A background of half-transparent stripes.
    for (int i = 0; i < 26; ++i) {
      // The colours repeat after 3 * 5 * 7 = 105 stripes, so all 26 differ, and a background drawn
      // at the wrong place cannot match by chance.
      t.context->SetFillColor(host::RGBA{(i % 3) / 2.0, (i % 5) / 4.0, (i % 7) / 6.0, 0.5 + (i % 2) * 0.25});
      t.context->FillRect(host::Rect{0, i * 10.0, 120, 10});
    }
    t.context->TranslateCTM(dx, dy);
    // Clipped after the move, so the clip travels with it: with the offset of 3 and 7 it covers 3
    // to 103 across and 37 to 127 up.
    if (clip) t.context->ClipToRect(host::Rect{0, 30, 100, 90});
    return t;
  };
  int compared = 0;
  for (host::PixelLayout layout : {host::PixelLayout::kOpaqueRGB, host::PixelLayout::kPremultipliedARGB})
    for (double scale : {1.0, 2.0})
      for (bool dark : {false, true})
        for (int horizontal : {0, 1})
          for (bool moved : {false, true}) {
            // One picture for all twelve steps of a combination. It has to be kept across them, or
            // its reuse would not be tested.
            ScrollBarPicture picture;
            for (int step = 0; step < 12; ++step) {
              TrackDrawInfo bar;
              ClearTrackDrawInfo(&bar);
              bar.horizontal = horizontal;
              // The steps change one thing or another so that a kept picture goes out of date:
              // small bars at steps 4 and 9, disabled at 7, another thumb kind at 9, and pressed
              // at 3.
              bar.small = step % 5 == 4 ? 1 : 0;
              bar.enabled = step == 7 ? 0 : 1;
              bar.thumbKind = step == 9 ? 2 : 0;
              bar.track = horizontal ? host::Rect{2, 10, 100, 15} : host::Rect{10, 2, 15, 240};
              // Steps of 0.37 give 20, 20.37, 20.74, 21.11 and so on, so the thumb lands on
              // different fractions of a pixel at both scales.
              const double along = 20 + step * 0.37;
              bar.thumb = horizontal ? host::Rect{along, 10, 30.25, 15} : host::Rect{10, along, 15, 30.25};
              AppearanceState s = State(step == 3 ? 2 : 1, 0, dark);
              s.backingScale = scale;
              Target direct = makeTarget(layout, scale, moved ? 3 : 0, moved ? 7 : 0, moved);
              // Built with the same arguments as the direct target, so the two differ in nothing
              // but how the scroll bar gets there.
              Target kept = makeTarget(layout, scale, moved ? 3 : 0, moved ? 7 : 0, moved);
              DrawScrollBar(direct.context.get(), &bar, &s);
              picture.Draw(kept.context.get(), &bar, &s);
              // Both contexts are flushed before the bitmaps' memory is read, so that no drawing
              // is still pending.
              direct.context->Flush();
              kept.context->Flush();
              const size_t bytes = size_t(direct.bitmap->GetStride()) * size_t(direct.bitmap->GetHeight());
              ++compared;
              // Compared byte for byte with no tolerance, as the kept picture must give exactly
              // the drawn pixels.
              EXPECT_EQ(std::memcmp(direct.bitmap->GetData(), kept.bitmap->GetData(), bytes), 0)
                  << "layout " << int(layout) << " scale " << scale << " dark " << dark << " horizontal "
                  << horizontal << " moved " << moved << " step " << step;
            }
          }
  // 384 comparisons; the count shows that no loop was passed over, in which case the test would
  // succeed without checking anything.
  EXPECT_EQ(compared, 2 * 2 * 2 * 2 * 2 * 12);
}

TEST_F(AppearanceTest, PaintersKeepTheGraphicsState) {
  Canvas canvas(120, 60);
  host::GraphicsContext* c = canvas.context.get();
  // The line width stands for the settings a painter may change and has to put back.
  const double before = c->GetLineWidth();
  for (bool dark : {false, true}) {
    for (int state : {0, 1, 2, 6}) {
      AppearanceState s = State(state, 1, dark);
      // Set to 1 so that the default button's look goes through the same check.
      s.isDefault = 1;
      TrackDrawInfo track;
      ClearTrackDrawInfo(&track);
      track.track = {5, 5, 100, 20};
      track.thumb = {30, 5, 20, 20};
      DrawPushButtonBezel(c, {10, 10, 60, 20}, &s);
      DrawGradientIconBezel(c, {10, 10, 20, 20}, &s);
      DrawSquareBezel(c, {10, 10, 20, 20}, &s);
      DrawRoundedBezel(c, {10, 10, 20, 20}, 2, &s);
      DrawPickerButtonBezel(c, {10, 10, 40, 21}, &s);
      DrawListHeaderBezel(c, {10, 10, 60, 18}, &s);
      DrawListBoxFrame(c, {10, 10, 60, 40}, &s);
      DrawCheckBoxSquare(c, {10, 10, 60, 14}, &s);
      DrawRadioButton(c, {10, 10, 60, 14}, &s);
      DrawImageWellFrame(c, {20, 20, 40, 30}, &s);
      DrawPopupButton(c, {10, 10, 80, 20}, &s);
      DrawScrollBar(c, &track, &s);
      DrawSliderTrack(c, &track, &s);
      DrawPlacard(c, {10, 10, 15, 15}, &s);
      DrawEditTextFrame(c, {10, 10, 60, 20}, &s);
      DrawFocusRing(c, {10, 10, 60, 20}, &s);
      // Checked after the whole group of painters, once for each look and state; a failure
      // therefore says that one of them lost the balance, not which.
      EXPECT_EQ(c->GetGStateDepth(), 0);
      EXPECT_DOUBLE_EQ(c->GetLineWidth(), before);
    }
  }
  // Null records and states draw nothing.
  DrawBevel(c, nullptr);
  DrawPushButtonBezel(c, {0, 0, 10, 10}, nullptr);
  // The last calls succeed by returning: there is no state to take colours from, so a painter that
  // went on would read through a null pointer.
  DrawScrollBar(c, nullptr, nullptr);
}

TEST_F(AppearanceTest, FocusRingRings) {
  Canvas canvas(80, 50);
  const AppearanceState s = State(1, 0, false);
  // Samples are taken at y = 25.5, half way up the left side, where the rings run straight and no
  // corner comes near.
  DrawFocusRing(canvas.context.get(), {20, 15, 40, 20}, &s);
  ThemeRGBA focus;
  // Just the red, green and blue of entry 538 are used below; the rings have alphas of their own,
  // 0.4 and 0.5.
  GetThemeColor(538, &focus, &s);
  // The integral rect (20.5, 15.5, 39, 19) grown by 1: a line at x = 19.5.
  ExpectPixel(canvas.At(19.5, 25.5), {focus.red, focus.green, focus.blue, 0.4}, 2, "first ring");
  // Grown by 2: x = 18.5 at alpha 0.5 (straight part of the radius 1 ring).
  ExpectPixel(canvas.At(18.5, 25.5), {focus.red, focus.green, focus.blue, 0.5}, 2, "second ring");
  ExpectPixel(canvas.At(30.5, 25.5), {1, 1, 1, 1}, 0, "inside untouched");
}

TEST_F(AppearanceTest, InstalledIntoTheFramework) {
  InstallAppearanceModule();
  const AppearanceServices& services = GetAppearanceServices();
  // Asserted, since the hook is called a few lines further down and a null one would end the whole
  // run.
  ASSERT_NE(services.getThemeColor, nullptr);
  ThemeRGBA c{};
  AppearanceState s = State(1, 0, true);
  EXPECT_TRUE(services.getThemeColor(528, &c, s));
  ExpectColor(c, {0.15, 0.15, 0.15, 1}, "through the hook");
  // The hook passes on whether the id is known, so a caller can tell a missing entry from a real
  // white.
  EXPECT_FALSE(services.getThemeColor(115, &c, s));
  EXPECT_TRUE(services.getBackgroundKindColor(-121, &c, s));
  ExpectColor(c, Fixed(host::SystemColor::kWhite, true), "-121");
  // The calls above filled the cache, so it is fresh here, and the mark made through the hook is
  // what turns it stale.
  EXPECT_FALSE(AreSystemColorsStale());
  services.markSystemColorsStale();
  EXPECT_TRUE(AreSystemColorsStale());
  AppearanceState filled;
  // With no pane to ask, the state falls back to inactive, light and a scale of 1.
  FillAppearanceState(&filled, nullptr);
  EXPECT_EQ(filled.windowActive, 0);
  EXPECT_EQ(filled.dark, 0);
  EXPECT_DOUBLE_EQ(filled.backingScale, 1);
  InstallAppearanceServices(nullptr);
}

TEST_F(AppearanceTest, ThemeColourSets) {
  ThemeColorSet set;
  MakeThemeColorSet(&set, 516, true);
  const ThemeRGBA accent = Fixed(host::SystemColor::kAccent, false);
  // Two entries stand for the table: the accent at alpha 0.8 when enabled and at 0.7 when
  // disabled.
  ExpectColor(set.light[0][0], {accent.red, accent.green, accent.blue, 0.8}, "516 enabled");
  ExpectColor(set.light[1][3], {accent.red, accent.green, accent.blue, 0.7}, "516 disabled");
  EXPECT_TRUE(set.hasDark);
  (void)kTol;
}

TEST_F(AppearanceTest, ImageStateSetsByKind) {
  xImageStateSet set;
  MakeThemeNSColorSet(&set, 527, true);
  // Kinds 4/5 normal, 7/8 pressed, 10/11 third state (hovered), 13/14
  // disabled; 16 to 26 the same when on. Greys of 527 from its table.
  struct Case {
    int kind;
    double grey;
  } cases[] = {{4, 0.15}, {5, 0.85}, {7, 0.15}, {8, 0.85}, {13, 0.4}, {14, 0.7},
               {16, 0.97}, {17, 0.97}, {25, 0.3}, {26, 0.8}};
  for (const Case& c : cases) {
    int index = -1;
    // The kind numbers have gaps, so a kind cannot serve as an index; its slot is looked up among
    // the sixteen. The assertion after the loop stops an index of -1 from reaching the array.
    for (int i = 0; i < 16; ++i)
      if (ImageStateSetKind(i) == c.kind) index = i;
    ASSERT_GE(index, 0);
    ASSERT_TRUE(set.tints[size_t(index)].has_value()) << c.kind;
    // In each pair the first kind is light and the second dark: 13 and 14 give 0.4 and 0.7, the
    // disabled greys of 527 when off.
    EXPECT_NEAR(set.tints[size_t(index)]->red, c.grey, 1e-9) << "kind " << c.kind;
  }
  MakeThemeNSColorSet(&set, 526, false);
  // Asked for without dark, the set leaves the dark slot empty, while the light one beside it has
  // the 0.3 of entry 526.
  EXPECT_FALSE(set.tints[1].has_value());
  ASSERT_TRUE(set.tints[0].has_value());
  EXPECT_NEAR(set.tints[0]->red, 0.3, 1e-9);
}

}  // namespace
