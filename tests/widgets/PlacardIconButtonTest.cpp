// Placard and gradient icon buttons: the grey picture when disabled, no
// highlight body in bezel mode 0, the checked bar inside the drawing
// bounds, the icon choice of each, and the gradient toggle's title colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/ImageWrappers.h"
#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/PlacardIconButton.h"

namespace {

// Builds buttons under a small root view, draws them into an in-memory bitmap through a headless
// platform, and checks both pixels and what a button recorded about its last draw. The fixture
// installs the platform and the appearance module before it creates the root view. Answers such as
// GetLastImage, DrewBody and GetLastTitleColorId describe the latest drawing, so a test must
// render between changing a button and asking them. ChooseIconImage, GetTitleColorId and the width
// queries are asked without a render.
constexpr int kW = 160, kH = 80;

// Makes an opaque 16 x 16 icon of one colour, with rows of 64 bytes and only the first of the four
// images filled. The caller owns it and the buttons get a bare pointer, so it must live as long as
// a button draws with it.
std::unique_ptr<XCGNSImage> MakeIcon(uint8_t red, uint8_t green, uint8_t blue) {
  std::vector<uint8_t> rgba(16 * 16 * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = red;
    rgba[i + 1] = green;
    rgba[i + 2] = blue;
    rgba[i + 3] = 255;
  }
  const host::Image image = host::Image::FromRGBA(rgba.data(), 16, 16, 16 * 4);
  return std::make_unique<XCGNSImage>(image, host::Image(), host::Image(), host::Image());
}

// Serves as the buttons' supervisor and keeps the commands in order of arrival, so a test can
// check how many were sent as well as which.
class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

class PlacardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(kW, kH);
  }
  // The view goes while the platform is still installed. The hover globals outlive a test, so they
  // are cleared to keep a pane of this one from reaching the next.
  void TearDown() override {
    root.reset();
    gHoveredPane = nullptr;
    gHoverSeen = false;
    host::InstallPlatform(nullptr);
  }
  // A placard of 40 x 30 at (20, 20).
  XPlacardIconButton* Make(int16_t kind, int32_t bezel, bool always = false, bool whenPressed = false) {
    // The frame is the same for every call, so buttons made in one test lie on top of each other.
    // Tests with several therefore check recorded state and not pixels.
    return new XPlacardIconButton(root.get(), &supervisor, kind, bezel, 0, 0, 400, 0, 0, 0, 0, 40, 30, 20, 20, 0,
                                  2, always, false, false, false, whenPressed);
  }
  // Each call starts from a fresh white bitmap and draws the whole root, so nothing remains from
  // an earlier draw. Callers that only need the recorded state updated pass (1, 1) and ignore the
  // pixel.
  host::Pixel8 Render(int x, int y) {
    auto bitmap = host::Bitmap::Create(kW, kH, host::PixelLayout::kPremultipliedARGB);
    host::GraphicsContext c{*bitmap};
    c.SetFillColor(host::RGBA{1, 1, 1, 1});
    c.FillRect(host::Rect{0, 0, kW, kH});
    root->Draw(MakeRect(0, 0, kW, kH), &c);
    c.Flush();
    return bitmap->ReadPixel(x, y);
  }
  static void Click(XButton* b) {
    b->BeginTracking(IntPoint{5, 5}, nullptr);
    b->EndTracking(IntPoint{5, 5}, nullptr, false);
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
};

TEST_F(PlacardTest, DisabledShowsTheGreyVariant) {
  auto icon = MakeIcon(230, 20, 20);
  XPlacardIconButton* b = Make(kButtonToggle, 1);
  b->InstallIcons(icon.get(), nullptr, nullptr, nullptr);
  ASSERT_NE(b->GetGreyImage(), nullptr);
  // Icon centred in the frame: columns 32..47, rows 27..42.
  const host::Pixel8 live = Render(40, 35);
  EXPECT_GT(live.red, 200);
  EXPECT_LT(live.green, 60);
  EXPECT_EQ(b->GetLastImage(), icon.get());
  b->SetEnabled(false);
  const host::Pixel8 grey = Render(40, 35);
  EXPECT_EQ(b->GetLastImage(), b->GetGreyImage());
  // Nearly equal channels mean grey at whatever brightness; the live icon's red and green are 210
  // apart.
  EXPECT_LT(std::abs(grey.red - grey.green), 8);
  EXPECT_LT(std::abs(grey.green - grey.blue), 8);
}

TEST_F(PlacardTest, BezelModeZeroNeverDrawsABody) {
  // Both highlight flags are set and the button is pressed as well, so only the bezel mode can
  // hold the body back.
  XPlacardIconButton* none = Make(kButtonToggle, 0, true, true);
  none->SetValue(1);
  none->SetHighlighted(true);
  Render(1, 1);
  EXPECT_FALSE(none->DrewBody());
  // Mode 1 with always highlighted: the highlight body, unpressed too.
  XPlacardIconButton* always = Make(kButtonToggle, 1, true);
  Render(1, 1);
  EXPECT_TRUE(always->DrewBody());
  // Pressed with highlighted-when-pressed (no hover tracking).
  XPlacardIconButton* pressed = Make(kButtonToggle, 1, false, true);
  Render(1, 1);
  EXPECT_FALSE(pressed->DrewBody());
  pressed->SetHighlighted(true);
  Render(1, 1);
  EXPECT_TRUE(pressed->DrewBody());
}

TEST_F(PlacardTest, CheckedBarLiesInsideTheDrawBounds) {
  XPlacardIconButton* b = Make(kButtonToggle, 1);
  const RGBColor16 blue{0, 0, 0xFFFF};
  b->SetNormalFillColors(RGBColor16{0xFFFF, 0xFFFF, 0xFFFF}, blue, true, 0.1, 0.2, 0.1, 0.3);
  b->SetValue(1);
  Render(1, 1);
  ASSERT_TRUE(b->DrewCheckedBar());
  IntRect bounds;
  ASSERT_TRUE(b->GetDrawBounds(&bounds));
  // The bounds are in the pane's own coordinates: the frame's 30 rows and 5 more below for the
  // bar. In window coordinates the frame alone would end at 50.
  EXPECT_EQ(bounds.bottom, 30 + 5);
  const IntRect bar = b->CocoaToPaneRect(b->CheckedBarRect());
  EXPECT_GE(bar.top, bounds.top);
  EXPECT_LE(bar.bottom, bounds.bottom);
  EXPECT_GE(bar.left, bounds.left - 1);
  EXPECT_EQ(bar.bottom - bar.top, 5);
  // Drawn: the row below the frame (window row 51) takes the bar's colour,
  // blue lightened by 0.3.
  const host::Pixel8 p = Render(40, 52);
  EXPECT_GT(p.blue, 240);
  // 255 * 0.3 is 76.5, so red from 74 to 79 passes.
  EXPECT_NEAR(p.red, 255 * 0.3, 3);
  // Pressed: no bar.
  b->SetHighlighted(true);
  Render(1, 1);
  EXPECT_FALSE(b->DrewCheckedBar());
}

TEST_F(PlacardTest, PlacardIconChoice) {
  auto n = MakeIcon(1, 0, 0), h = MakeIcon(2, 0, 0), c = MakeIcon(3, 0, 0), ch = MakeIcon(4, 0, 0);
  // The icons stand in the order InstallIcons takes them: normal, highlighted, checked, checked
  // and highlighted. The answer is an index into that order.
  struct Case {
    bool icons[4];
    int32_t value;
    bool highlighted;
    int32_t answer;
  };
  // Without a normal icon the answer is 0 whatever else is there. Once a checked icon is present,
  // the highlighted pictures count only as a pair: with either one missing, a highlighted button
  // gets 2 at value 1 and 0 at value 0. Without a checked icon the highlighted one also serves
  // value 1.
  const Case cases[] = {
      {{false, true, true, true}, 1, true, 0},   {{true, true, false, false}, 1, true, 1},
      {{true, true, true, true}, 0, true, 1},    {{true, true, true, true}, 0, false, 0},
      {{true, true, true, true}, 1, true, 3},    {{true, true, true, true}, 1, false, 2},
      {{true, true, true, false}, 1, true, 2},   {{true, true, true, false}, 0, true, 0},
      {{true, false, true, true}, 1, true, 2},   {{true, false, true, true}, 0, true, 0},
      {{true, false, false, false}, 1, true, 0},
  };
  int row = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(row++);
    XPlacardIconButton* b = Make(kButtonToggle, 1);
    b->InstallIcons(k.icons[0] ? n.get() : nullptr, k.icons[1] ? h.get() : nullptr, k.icons[2] ? c.get() : nullptr,
                    k.icons[3] ? ch.get() : nullptr);
    b->SetValue(k.value);
    EXPECT_EQ(b->ChooseIconImage(k.highlighted), k.answer);
  }
}

TEST_F(PlacardTest, PlacardTitleColourAndWidths) {
  XPlacardIconButton* b = Make(kButtonToggle, 1);
  Render(1, 1);
  EXPECT_EQ(b->GetLastTitleColorId(), 100);
  b->SetValue(1);
  Render(1, 1);
  EXPECT_EQ(b->GetLastTitleColorId(), 107);
  b->SetHighlighted(true);
  Render(1, 1);
  EXPECT_EQ(b->GetLastTitleColorId(), 107);
  // An always highlighted button keeps 100 although checked and pressed, where the plain one above
  // gives 107. Disabling it still changes the colour.
  XPlacardIconButton* hl = Make(kButtonToggle, 1, true);
  hl->SetValue(1);
  hl->SetHighlighted(true);
  Render(1, 1);
  EXPECT_EQ(hl->GetLastTitleColorId(), 100);
  hl->SetEnabled(false);
  Render(1, 1);
  EXPECT_EQ(hl->GetLastTitleColorId(), 101);
  // Widths: no title 24, the title area 16 less, 20 less again beside an icon.
  EXPECT_EQ(b->GetPreferredWidth(), 24);
  EXPECT_EQ(b->GetTitleAreaWidth(), 40 - 16);
  auto icon = MakeIcon(1, 1, 1);
  b->InstallIcons(icon.get(), nullptr, nullptr, nullptr);
  EXPECT_EQ(b->GetTitleAreaWidth(), 40 - 16 - 20);
  EXPECT_EQ(b->GetContentWidth(), 16 + 8);
  // Bezel mode 0 takes nothing off the frame's width; the 16 belongs to mode 1.
  EXPECT_EQ(Make(kButtonToggle, 0)->GetTitleAreaWidth(), 40);
}

TEST_F(PlacardTest, GradientButtonTogglesTitleColour) {
  auto* g = new XPNGGradientIconButton(root.get(), &supervisor, 0, 0, 410, 0, 0, 0, 0, 60, 24, 80, 20, 0, 2);
  EXPECT_EQ(g->GetButtonKind(), kButtonToggle);
  EXPECT_EQ(g->GetTitleColorId(), 100);
  Click(g);
  EXPECT_EQ(g->GetValue(), 1);
  EXPECT_EQ(g->GetTitleColorId(), 114);
  Click(g);
  EXPECT_EQ(g->GetTitleColorId(), 100);
  // Switching off sends the command just as switching on does.
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{410, 410}));
  // The body is painted by the appearance module: its ring marks the
  // frame's edge rows.
  int marked = 0;
  // Row 20 is the frame's top row. The 56 columns leave out two at either end of 80..139, and more
  // than 40 must differ from the white background.
  for (int x = 82; x < 138; ++x) {
    const host::Pixel8 p = Render(x, 20);
    if (p.red != 255 || p.green != 255 || p.blue != 255) ++marked;
  }
  EXPECT_GT(marked, 40);
  g->SetEnabled(false);
  EXPECT_EQ(g->GetTitleColorId(), 104);
  EXPECT_EQ(g->GetTitleAreaWidth(), 60 - 16);
  EXPECT_EQ(g->GetPreferredWidth(), 24);
}

TEST_F(PlacardTest, GradientIconChoice) {
  auto n = MakeIcon(1, 0, 0), h = MakeIcon(2, 0, 0), c = MakeIcon(3, 0, 0), ch = MakeIcon(4, 0, 0);
  auto* g = new XPNGGradientIconButton(root.get(), nullptr, 0, 0, 410, 0, 0, 0, 0, 60, 24, 80, 20, 0, 2);
  g->InstallIcons(n.get(), h.get(), c.get(), ch.get());
  EXPECT_EQ(g->ChooseIconImage(false), 0);
  EXPECT_EQ(g->ChooseIconImage(true), 1);
  g->SetValue(1);
  EXPECT_EQ(g->ChooseIconImage(false), 2);
  EXPECT_EQ(g->ChooseIconImage(true), 3);
  // Installing again replaces the whole set, and a null empties its slot: the checked icon now
  // answers for the highlighted state too, 2 instead of 3.
  g->InstallIcons(n.get(), h.get(), c.get(), nullptr);
  EXPECT_EQ(g->ChooseIconImage(true), 2);
  g->InstallIcons(n.get(), nullptr, c.get(), nullptr);
  EXPECT_EQ(g->ChooseIconImage(true), 2);
  g->SetValue(0);
  EXPECT_EQ(g->ChooseIconImage(true), 0);
  g->InstallIcons(n.get(), h.get(), nullptr, nullptr);
  EXPECT_EQ(g->ChooseIconImage(true), 1);
  // The same deductions as for the placard: 16, and 20 more beside an icon.
  EXPECT_EQ(g->GetTitleAreaWidth(), 60 - 36);
}

}  // namespace
