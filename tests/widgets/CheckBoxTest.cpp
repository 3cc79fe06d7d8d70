// Check boxes and disclosure triangles: the click rules of the kinds, the
// hit rectangle over the title, the title-only kind without a box, the fit
// to the title, the drawn box and triangle at probe pixels, and the
// disclosure painter's two looks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/StringHandler.h"
#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/CheckBox.h"
#include "widgets/ControlMetrics.h"

namespace {

constexpr int kW = 200, kH = 60;

struct Canvas {
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kW, kH, host::PixelLayout::kPremultipliedARGB);
  host::GraphicsContext context{*bitmap};
  Canvas() {
    context.SetFillColor(host::RGBA{1, 1, 1, 1});
    context.FillRect(host::Rect{0, 0, kW, kH});
  }
  host::Pixel8 At(int x, int y) {
    context.Flush();
    return bitmap->ReadPixel(x, y);
  }
  int NonWhite(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const host::Pixel8 p = At(x, y);
        if (p.red != 255 || p.green != 255 || p.blue != 255) ++n;
      }
    return n;
  }
};

class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

class CheckBoxTest : public ::testing::Test {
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
  static void SetTitle(XStringHandler* b, const char* text) {
    xCFStringHandler title;
    title.SetCFString(text);
    b->SetText(&title);
  }
  static void ClickAt(XButton* b, IntPoint p) {
    b->BeginTracking(p, nullptr);
    b->EndTracking(p, nullptr, false);
  }
  std::unique_ptr<Canvas> Render() {
    auto canvas = std::make_unique<Canvas>();
    root->Draw(MakeRect(0, 0, kW, kH), &canvas->context);
    return canvas;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
};

TEST_F(CheckBoxTest, KindsAndTitleClicks) {
  auto* box = new XCheckBox(root.get(), &supervisor, kButtonToggle, 0, 0, 600, 150, 10, 10, 0, 2, false, 0);
  auto* radio = new XCheckBox(root.get(), &supervisor, kButtonRadio, 0, 0, 601, 150, 10, 30, 0, 2, false, 0);
  SetTitle(box, "Show the grid");
  SetTitle(radio, "Millimetres");
  EXPECT_EQ(box->GetThemeKind(), 1);
  EXPECT_EQ(radio->GetThemeKind(), 2);
  EXPECT_EQ(box->GetBoxWidth(), 20);
  // A click far out on the title (past the box and gap) still hits.
  IntRect hit;
  box->GetHitRect(IntPoint{}, &hit);
  EXPECT_EQ(hit.right, box->GetTextWidth() + 20 + 5 + 2);
  EXPECT_EQ(hit.bottom, box->GetLineHeight(false));
  const IntPoint onTitle{5, 20 + 5 + box->GetTextWidth() - 2};
  ClickAt(box, onTitle);
  EXPECT_EQ(box->GetValue(), 1);
  ClickAt(box, onTitle);
  EXPECT_EQ(box->GetValue(), 0);
  // Past the title: no toggle.
  ClickAt(box, IntPoint{5, hit.right + 3});
  EXPECT_EQ(box->GetValue(), 0);
  // The radio button only turns on.
  ClickAt(radio, IntPoint{5, 5});
  ClickAt(radio, IntPoint{5, 5});
  EXPECT_EQ(radio->GetValue(), 1);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{600, 600, 601}));
  // The title area leaves the box and the gap.
  EXPECT_EQ(box->GetTitleAreaWidth(), 150 - 20 - 5);
}

TEST_F(CheckBoxTest, TitleOnlyHasNoBox) {
  auto* plain = new XCheckBox(root.get(), nullptr, 6, 0, 0, 0, 150, 10, 10, 0, 2, false, 0);
  auto* box = new XCheckBox(root.get(), nullptr, kButtonToggle, 0, 0, 0, 150, 10, 35, 0, 2, false, 0);
  EXPECT_EQ(plain->GetThemeKind(), 6);
  EXPECT_EQ(plain->GetTitleAreaWidth(), 150);
  (void)box;
  auto canvas = Render();
  // Box columns 11..28 of the second; the first stays white there.
  EXPECT_EQ(canvas->NonWhite(11, 10, 29, 28), 0);
  EXPECT_GT(canvas->NonWhite(11, 35, 29, 53), 0);
}

TEST_F(CheckBoxTest, NewCheckBoxFitsBoxGapAndTitle) {
  XCheckBox* b = NewCheckBox(root.get(), kButtonToggle, 0, 0, 700, 0, 10, 10, 0);
  // No title: box and gap only.
  EXPECT_EQ(b->GetWidth(), 20 + 5);
  EXPECT_EQ(b->GetHeight(), 18);
  b->SetSize(140, b->GetHeight());
  SetTitle(b, "Snap to the grid");
  b->FitWidthToTitle(false);
  EXPECT_EQ(b->GetWidth(), 20 + 5 + b->GetTextWidth());
  XCheckBox* small = NewCheckBox(root.get(), kButtonRadio, 0, 0, 701, 1, 10, 30, 0);
  EXPECT_EQ(small->GetWidth(), 14 + 5);
  EXPECT_EQ(small->GetHeight(), 12);
}

TEST_F(CheckBoxTest, DisclosureTriangleFitsAndToggles) {
  auto* t = new XDisclosureTriangle(root.get(), &supervisor, 800, 10, 10, 0, 2, true);
  EXPECT_EQ(t->GetWidth(), 13);
  EXPECT_EQ(t->FitWidthToTitle(false), 0);
  EXPECT_EQ(t->GetWidth(), 13);
  SetTitle(t, "Details");
  t->FitWidthToTitle(false);
  EXPECT_EQ(t->GetWidth(), 13 + 5 + t->GetTextWidth());
  IntRect hit;
  t->GetHitRect(IntPoint{}, &hit);
  EXPECT_EQ(hit.right, 13 + 5 + t->GetTextWidth() + 2);
  ClickAt(t, IntPoint{5, 13 + 5 + 3});
  EXPECT_EQ(t->GetValue(), 1);
  ClickAt(t, IntPoint{5, 5});
  EXPECT_EQ(t->GetValue(), 0);
  IntRect bounds;
  ASSERT_TRUE(t->GetDrawBounds(&bounds));
  EXPECT_EQ(bounds.left, -5);
  EXPECT_EQ(bounds.top, -5);
}

TEST_F(CheckBoxTest, DisclosurePainterPointsByState) {
  // Box 13 x 13 at (0, 0) of a 13-high bitmap (its context runs y up): d = f = 3.
  auto bitmap = host::Bitmap::Create(13, 13, host::PixelLayout::kPremultipliedARGB);
  auto draw = [&](bool open, bool filled) {
    host::GraphicsContext c{*bitmap};
    c.SetFillColor(host::RGBA{1, 1, 1, 1});
    c.FillRect(host::Rect{0, 0, 13, 13});
    c.SetStrokeColor(host::RGBA{0, 0, 0, 1});
    c.SetFillColor(host::RGBA{0, 0, 0, 1});
    DrawDisclosureTriangle(&c, host::Rect{0, 0, 13, 13}, open, filled);
    c.Flush();
  };
  auto dark = [&](int x, int yUp) { return bitmap->ReadPixel(x, 12 - yUp).red < 128; };
  // Filled, closed: the triangle (3, 2) (3, 11) (10.5, 6.5): its inside near
  // (5, 6) is dark, the region right of the tip is not.
  draw(false, true);
  EXPECT_TRUE(dark(5, 6));
  EXPECT_FALSE(dark(11, 6));
  EXPECT_FALSE(dark(5, 11));
  // Filled, open: (2, 10) (11, 10) (6.5, 2.5), the apex at the bottom.
  draw(true, true);
  EXPECT_TRUE(dark(6, 8));
  EXPECT_FALSE(dark(6, 1));
  EXPECT_FALSE(dark(2, 4));
  // Chevron, open: through (9, 8), (5.5, 4.5), (2, 8): the vertex low.
  draw(true, false);
  EXPECT_TRUE(dark(5, 4));
  EXPECT_FALSE(dark(5, 8));
  // Chevron, closed: through (5, 10), (8.5, 6.5), (5, 3): the vertex right.
  draw(false, false);
  EXPECT_TRUE(dark(8, 6));
  EXPECT_FALSE(dark(4, 6));
}

}  // namespace
