// The sizer: inert without a move command, the drag range of each mode
// worked out at the press, the mouse kept inside it with the resize
// cursors, one command per changed position with the step read back, and
// the looks light and dark at probe pixels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/Sizer.h"

namespace {

constexpr int kW = 500, kH = 100;
constexpr CommandNumber kMove = 900, kStart = 901;

// Moves the sizer by the step it is handed, as a window does, unless told
// to take another step.
class Mover : public CBureaucrat {
 public:
  Mover() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    if (command == kMove && sizer != nullptr) {
      steps.push_back(sizer->itsStep);
      if (override != 0) sizer->itsStep = override;
      if (sizer->IsVertical())
        sizer->Offset(sizer->itsStep, 0, false);
      else
        sizer->Offset(0, sizer->itsStep, false);
    }
    return true;
  }
  XSizer* sizer = nullptr;
  int32_t override = 0;
  std::vector<CommandNumber> commands;
  std::vector<int32_t> steps;
};

class SizerTest : public ::testing::Test {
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
  XSizer* MakeVertical(int32_t h = 100) {
    auto* s = new XSizer(true, root.get(), &mover, 7, kH, h, 0, 0, 2, 0);
    mover.sizer = s;
    return s;
  }
  // The pane point of an enclosure coordinate along the axis.
  static IntPoint At(XSizer* s, int32_t h, int32_t v = 10) {
    IntPoint p{v, h};
    s->EnclosureToPanePoint(&p);
    return p;
  }
  host::Pixel8 Render(int x, int y) {
    auto bitmap = host::Bitmap::Create(kW, kH, host::PixelLayout::kPremultipliedARGB);
    host::GraphicsContext c{*bitmap};
    c.SetFillColor(host::RGBA{1, 1, 1, 1});
    c.FillRect(host::Rect{0, 0, kW, kH});
    root->Draw(MakeRect(0, 0, kW, kH), &c);
    c.Flush();
    return bitmap->ReadPixel(x, y);
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
  Mover mover;
};

TEST_F(SizerTest, InertWithoutMoveCommand) {
  XSizer* s = MakeVertical();
  EXPECT_FALSE(s->BeginTracking(IntPoint{10, 3}, nullptr));
  EXPECT_FALSE(s->IsTracking());
  s->DoMouseMoved(IntPoint{10, 3}, 0, nullptr);
  EXPECT_EQ(s->GetCursorShown(), -1);
  s->ContinueTracking(IntPoint{10, 50}, nullptr);
  EXPECT_TRUE(mover.commands.empty());
  // The grip line at x + 2.5 (column 102) in the middle rows is drawn only
  // with a move command; above the grip the column shows the bar alone.
  const host::Pixel8 inert = Render(102, 50);
  const host::Pixel8 bar = Render(102, 5);
  EXPECT_EQ(inert.red, bar.red);
  s->itsMoveCommand = kMove;
  EXPECT_NE(Render(102, 50).red, bar.red);
  s->DoMouseMoved(IntPoint{10, 3}, 0, nullptr);
  EXPECT_EQ(s->GetCursorShown(), kCursorResizeLeftRight);
}

TEST_F(SizerTest, MinimumSizesKeepTheMouseInside) {
  XSizer* s = MakeVertical();
  s->itsMode = kSizerMinimumSizes;
  s->itsMoveCommand = kMove;
  s->SetStartCommand(kStart);
  ASSERT_TRUE(s->BeginTracking(At(s, 103), nullptr));
  EXPECT_EQ(mover.commands, (std::vector<CommandNumber>{kStart}));
  EXPECT_TRUE(s->IsPaneHighlighted());
  // Range 20..300 widened by 6 in the sizer's coordinates.
  EXPECT_EQ(s->GetDragRange().left, 20 - 6 - 100);
  EXPECT_EQ(s->GetDragRange().right, 300 + 6 - 100);
  // Far right: held at 303, resize-left; the sizer moves 200.
  s->ContinueTracking(At(s, 900), nullptr);
  EXPECT_EQ(s->GetCursorShown(), kCursorResizeLeft);
  ASSERT_EQ(mover.steps, (std::vector<int32_t>{200}));
  int32_t h = 0, v = 0;
  s->GetPosition(&h, &v);
  EXPECT_EQ(h, 300);
  // Further right gives the same clamped position: nothing sent.
  s->ContinueTracking(At(s, 950), nullptr);
  EXPECT_EQ(mover.steps.size(), 1u);
  EXPECT_EQ(s->GetCursorShown(), kCursorResizeLeft);
  // Far left: held at 17, resize-right.
  s->ContinueTracking(At(s, -40), nullptr);
  EXPECT_EQ(s->GetCursorShown(), kCursorResizeRight);
  ASSERT_EQ(mover.steps.size(), 2u);
  EXPECT_EQ(mover.steps[1], 17 - 303);
  s->GetPosition(&h, &v);
  EXPECT_EQ(h, 300 + 17 - 303);
  // In between: resize left-right.
  s->ContinueTracking(At(s, 60), nullptr);
  EXPECT_EQ(s->GetCursorShown(), kCursorResizeLeftRight);
  EXPECT_EQ(mover.steps[2], 60 - 17);
  s->EndTracking(At(s, 60), nullptr, false);
  EXPECT_FALSE(s->IsTracking());
  EXPECT_FALSE(s->IsPaneHighlighted());
  EXPECT_EQ(mover.commands.size(), 4u);
}

TEST_F(SizerTest, StepReadBackKeepsTheRangeInTheEnclosure) {
  XSizer* s = MakeVertical();
  s->itsMode = kSizerMinimumSizes;
  s->itsMoveCommand = kMove;
  ASSERT_TRUE(s->BeginTracking(At(s, 103), nullptr));
  // The supervisor takes only 5 of the 20 asked.
  mover.override = 5;
  s->ContinueTracking(At(s, 123), nullptr);
  mover.override = 0;
  ASSERT_EQ(mover.steps, (std::vector<int32_t>{20}));
  // The sizer moved 5: the range is still 14..306 in the enclosure, and the
  // last point is the mouse's 123 in it, so the mouse there asks nothing
  // and 5 further right asks 5.
  IntRect range = s->GetDragRange();
  s->PaneToEnclosureRect(&range);
  EXPECT_EQ(range.left, 14);
  EXPECT_EQ(range.right, 306);
  s->ContinueTracking(At(s, 123), nullptr);
  EXPECT_EQ(mover.steps.size(), 1u);
  s->ContinueTracking(At(s, 128), nullptr);
  ASSERT_EQ(mover.steps.size(), 2u);
  EXPECT_EQ(mover.steps[1], 5);
}

TEST_F(SizerTest, RangesByModeAndOrientation) {
  struct Case {
    bool vertical;
    int32_t mode;
    int32_t low, high;  // in the enclosure, before widening
  };
  // Enclosure 500 wide, 100 high; limits 20 and 200 (and 60 for the
  // horizontal bars that must fit the height).
  const Case cases[] = {
      {true, 1, 20, 200}, {true, 2, 300, 480}, {true, 3, 20, 300}, {true, 7, 0, 500},
      {false, 1, 20, 60}, {false, 2, 20, 60},  {false, 3, 20, 40},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.vertical << " mode " << k.mode);
    auto* s = k.vertical ? new XSizer(true, root.get(), &mover, 7, kH, 100, 0, 0, 2, 0)
                         : new XSizer(false, root.get(), &mover, kW, 7, 0, 30, 0, 2, 0);
    s->itsMode = k.mode;
    s->itsMoveCommand = kMove;
    if (!k.vertical) s->SetMinAfter(60);
    ASSERT_TRUE(s->BeginTracking(IntPoint{3, 3}, nullptr));
    IntRect range = s->GetDragRange();
    s->PaneToEnclosureRect(&range);
    if (k.vertical) {
      EXPECT_EQ(range.left, k.low - 6);
      EXPECT_EQ(range.right, k.high + 6);
      EXPECT_EQ(range.top, 0);
      EXPECT_EQ(range.bottom, kH);
    } else {
      EXPECT_EQ(range.top, k.low - 6);
      EXPECT_EQ(range.bottom, k.high + 6);
      EXPECT_EQ(range.left, 0);
      EXPECT_EQ(range.right, kW);
    }
    s->EndTracking(IntPoint{3, 3}, nullptr, false);
    delete s;
  }
}

TEST_F(SizerTest, HorizontalCursorsAreTheVerticalOnes) {
  auto* s = new XSizer(false, root.get(), &mover, kW, 7, 0, 30, 0, 2, 0);
  mover.sizer = s;
  s->itsMoveCommand = kMove;
  s->SetMinAfter(80);
  ASSERT_TRUE(s->BeginTracking(IntPoint{3, 3}, nullptr));
  s->ContinueTracking(IntPoint{500, 3}, nullptr);
  EXPECT_EQ(s->GetCursorShown(), kCursorResizeUp);
  s->ContinueTracking(IntPoint{-500, 3}, nullptr);
  EXPECT_EQ(s->GetCursorShown(), kCursorResizeDown);
  // Enclosure row 50 lies inside the range 14..86 wherever the sizer is.
  IntPoint middle{50, 3};
  s->EnclosureToPanePoint(&middle);
  s->ContinueTracking(middle, nullptr);
  EXPECT_EQ(s->GetCursorShown(), kCursorResizeUpDown);
  s->DoMouseMoved(IntPoint{3, 3}, 0, nullptr);
  EXPECT_EQ(s->GetCursorShown(), kCursorResizeUpDown);
}

TEST_F(SizerTest, LooksLightAndDark) {
  XSizer* s = MakeVertical();
  // ResetColors alone: nothing drawn.
  s->ResetColors();
  EXPECT_FALSE(s->IsLookOn());
  const host::Pixel8 none = Render(100, 5);
  EXPECT_EQ(none.red, 255);
  EXPECT_EQ(none.green, 255);
  // Style 3: edge lines only, black faded by 0.75 in light (a quarter of
  // black over white), white faded by 0.9 in dark (white over white).
  s->SetLookStyle(3);
  EXPECT_NEAR(Render(100, 50).red, 255 * 0.75, 1.5);
  EXPECT_EQ(Render(103, 50).red, 255);  // no bar
  root->dark = true;
  EXPECT_EQ(Render(100, 50).red, 255);
  s->itsLightLookOnly = 1;
  EXPECT_NEAR(Render(100, 50).red, 255 * 0.75, 1.5);
  // Style 1, light: the flat bar, black faded by 0.92.
  s->SetLookStyle(1);
  root->dark = false;
  EXPECT_NEAR(Render(103, 5).red, 255 * 0.92, 1.5);
  // Style 1 keeps a horizontal bar's second edge white faded by 0.15.
  auto* hs = new XSizer(false, root.get(), nullptr, 50, 7, 0, 0, 0, 2, 0);
  hs->SetLookStyle(1);
  EXPECT_NEAR(hs->GetColours(false)[2].alpha, 0.85, 1e-9);
  EXPECT_EQ(hs->GetColours(false)[2].red, 1);
  EXPECT_NEAR(s->GetAmounts(false)[7], 0.85, 1e-9);
}

}  // namespace
