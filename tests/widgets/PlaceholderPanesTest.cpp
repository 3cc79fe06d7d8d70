// The rectangle background (a rounded rectangle on pixel centres, half its
// alphas when inactive or disabled, insets by side) and the placeholder
// text pane (nothing without texts, the second line's box 2.5 pixels below
// the centre when alone, shortened text, colours by luminance), probed in
// bitmaps drawn through the view.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "colour/ColorObj.h"
#include "foundation/AppCore.h"
#include "foundation/StringHandler.h"
#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/PlaceholderPanes.h"

namespace {

constexpr int kW = 240, kH = 120;

class CountingEmptyString : public XEmptyStringPane {
 public:
  using XEmptyStringPane::XEmptyStringPane;
  void Refresh() override {
    ++refreshes;
    XEmptyStringPane::Refresh();
  }
  // Sets the second text directly (the test's own words).
  void SetSecond(const char* text) {
    if (itsSecondText == nullptr) itsSecondText = new xCFStringHandler;
    itsSecondText->SetCFString(text);
  }
  void SetMain(const char* text) {
    if (itsMainText == nullptr) itsMainText = new xCFStringHandler;
    itsMainText->SetCFString(text);
  }
  int refreshes = 0;
};

class PlaceholderTest : public ::testing::Test {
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
  std::unique_ptr<host::Bitmap> Render() {
    auto bitmap = host::Bitmap::Create(kW, kH, host::PixelLayout::kPremultipliedARGB);
    host::GraphicsContext context(*bitmap);
    context.SetFillColor(host::RGBA{1, 1, 1, 1});
    context.FillRect(host::Rect{0, 0, kW, kH});
    root->Draw(MakeRect(0, 0, kW, kH), &context);
    context.Flush();
    return bitmap;
  }
  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
};

// Grey 0.5 at alpha a over a white pixel, as 0..255.
double Over(double below, double alpha) { return below * (1 - alpha) + 127.5 * alpha; }

TEST_F(PlaceholderTest, RectBackgroundOnPixelCentres) {
  auto* pane = new XRectBackground(root.get(), nullptr, 100, 50, 20, 30, 0, 2);
  const host::Rect r = pane->GetBackgroundRect();
  const host::Rect f = pane->GetFrameCGRect();
  EXPECT_DOUBLE_EQ(r.x, f.x + 0.5);
  EXPECT_DOUBLE_EQ(r.y, f.y + 0.5);
  EXPECT_DOUBLE_EQ(r.width, 99);
  EXPECT_DOUBLE_EQ(r.height, 49);

  for (bool active : {true, false}) {
    SCOPED_TRACE(active ? "active" : "inactive");
    root->SetActive(active);
    const double k = active ? 1 : 0.5;
    auto b = Render();
    // Inside: the fill alone. On the edge columns and rows: the fill over
    // half the pixel, then the full one-pixel stroke.
    const double inside = Over(255, 0.15 * k);
    const double edge = Over(Over(255, 0.15 * k * 0.5), 0.5 * k);
    EXPECT_NEAR(b->ReadPixel(70, 55).red, inside, 1.5);
    EXPECT_NEAR(b->ReadPixel(20, 55).red, edge, 1.5);   // left column
    EXPECT_NEAR(b->ReadPixel(119, 55).red, edge, 1.5);  // right column
    EXPECT_NEAR(b->ReadPixel(70, 30).red, edge, 1.5);   // top row
    EXPECT_NEAR(b->ReadPixel(70, 79).red, edge, 1.5);   // bottom row
    EXPECT_EQ(b->ReadPixel(19, 55).red, 255);
    EXPECT_EQ(b->ReadPixel(70, 80).red, 255);
    // The rounded corner leaves the corner pixel lighter than an edge.
    EXPECT_GT(b->ReadPixel(20, 30).red, b->ReadPixel(20, 55).red + 10);
  }
  root->SetActive(true);
  pane->SetEnabled(false);
  auto disabled = Render();
  EXPECT_NEAR(disabled->ReadPixel(70, 55).red, Over(255, 0.075), 1.5);
}

TEST_F(PlaceholderTest, RectBackgroundInsetsBySide) {
  auto* pane = new XRectBackground(root.get(), nullptr, 100, 50, 20, 30, 0, 2);
  pane->SetInsets(10, 5, 3, 8);  // left, right, top, bottom
  auto b = Render();
  auto stroked = [&](int x, int y) { return b->ReadPixel(x, y).red < 200; };
  // Left at column 10, right at 10 + 84; top at row 3, bottom at 50 - 8 - 1.
  EXPECT_TRUE(stroked(20 + 10, 55));
  EXPECT_FALSE(stroked(20 + 9, 55));
  EXPECT_TRUE(stroked(20 + 94, 55));
  EXPECT_FALSE(stroked(20 + 95, 55));
  EXPECT_TRUE(stroked(70, 30 + 3));
  EXPECT_FALSE(stroked(70, 30 + 2));
  EXPECT_TRUE(stroked(70, 30 + 41));
  EXPECT_FALSE(stroked(70, 30 + 42));
}

TEST_F(PlaceholderTest, EmptyStringPaneLayout) {
  auto* pane = new CountingEmptyString(root.get(), nullptr, 200, 100, 20, 10, 0, 2);
  // Without texts nothing is drawn.
  auto blank = Render();
  for (int y = 0; y < kH; y += 3)
    for (int x = 0; x < kW; x += 3) ASSERT_EQ(blank->ReadPixel(x, y).red, 255) << x << "," << y;

  // Only a second text: its line box (12-point system font) lies with its
  // centre 2.5 pixels below the pane's centre, since the 5-pixel gap still
  // counts. The same text drawn by the text layer into that box gives the
  // same pixels.
  pane->SetSecond("Nothing here");
  auto drawn = Render();
  const host::Font font = host::Font::System(12);
  host::TextMetrics m;
  ASSERT_TRUE(host::MeasureText(host::UnicodeString("Nothing here"), font, 0, host::kTruncateNone, 1, &m));
  const double centreY = kH - 10 - 50;  // y-up centre of the pane
  const double boxTop = centreY + (m.height + 5) / 2 - 5;
  auto expected = host::Bitmap::Create(kW, kH, host::PixelLayout::kPremultipliedARGB);
  {
    host::GraphicsContext c(*expected);
    c.SetFillColor(host::RGBA{1, 1, 1, 1});
    c.FillRect(host::Rect{0, 0, kW, kH});
    host::DrawText(c, host::UnicodeString("Nothing here"), font, 180, host::kTruncateMiddle, 1,
                   host::Rect{30, boxTop - m.height, 180, m.height}, host::kTextFlushCentre, host::kTextFlushTop,
                   host::RGBA{0.6, 0.6, 0.6, 1});
    c.Flush();
  }
  int ink = 0, differing = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const int a = drawn->ReadPixel(x, y).red, e = expected->ReadPixel(x, y).red;
      if (e < 250) ++ink;
      if (std::abs(a - e) > 2) ++differing;
    }
  }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(differing, 0);

  // A main text wider than the pane less 20 is shortened and stays inside.
  pane->SetMain("A very long placeholder text that cannot fit in the pane at twenty-four points");
  auto longText = Render();
  int nearLeft = 0, nearRight = 0;
  for (int y = 10; y < 110; ++y) {
    EXPECT_EQ(longText->ReadPixel(29, y).red, 255) << y;
    EXPECT_EQ(longText->ReadPixel(211, y).red, 255) << y;
    for (int x = 30; x < 45; ++x) nearLeft += longText->ReadPixel(x, y).red < 200;
    for (int x = 195; x < 210; ++x) nearRight += longText->ReadPixel(x, y).red < 200;
  }
  // Shortened, not clipped at one end: the line still reaches both sides.
  EXPECT_GT(nearLeft, 5);
  EXPECT_GT(nearRight, 5);
}

TEST_F(PlaceholderTest, EmptyStringColoursByLuminance) {
  CApplicationCore app;
  auto* pane = new CountingEmptyString(root.get(), nullptr, 200, 100, 20, 10, 0, 2);
  ThemeRGBA light = pane->ChooseTextColor();
  EXPECT_NEAR(light.red, 0.6, 1e-9);  // black lightened by 0.6
  root->dark = true;
  EXPECT_NEAR(pane->ChooseTextColor().red, 0.6, 1e-9);
  root->dark = false;

  pane->SetTextColorsFrom(nullptr, nullptr);
  EXPECT_EQ(pane->refreshes, 0);
  xColorObj white, black;
  white.SetRGB(0, nullptr, nullptr, 1, 1, 1);
  black.SetRGB(0, nullptr, nullptr, 0, 0, 0);
  // A light background darkens the text; without a dark colour both
  // appearances take it.
  pane->SetTextColorsFrom(&white, nullptr);
  EXPECT_EQ(pane->refreshes, 1);
  EXPECT_NEAR(pane->ChooseTextColor().red, 0.6, 1e-9);  // white darkened by 0.4
  root->dark = true;
  EXPECT_NEAR(pane->ChooseTextColor().red, 0.6, 1e-9);
  // A dark background in the dark appearance lightens it.
  pane->SetTextColorsFrom(&white, &black);
  EXPECT_NEAR(pane->ChooseTextColor().red, 0.6, 1e-9);  // black lightened by 0.6
  root->dark = false;
  pane->SetTextColorsFrom(&black, &white);
  EXPECT_NEAR(pane->ChooseTextColor().red, 0.6, 1e-9);
  pane->SetTextFromResource(2201, 1);
  EXPECT_EQ(pane->GetMainText()->GetCFString().ToUTF8(), "X:");
}

}  // namespace
