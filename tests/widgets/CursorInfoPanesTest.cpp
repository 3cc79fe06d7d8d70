// The canvas readouts: lines rewritten only on a change, the percentage
// line hidden by -1 and shown again, the box resized to its lines but never
// narrower than its first width, the placement near the owner's edges, the
// hover slot, and the translucent box with its shadow in a bitmap.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/AppCore.h"
#include "foundation/StringHandler.h"
#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/CursorInfoPanes.h"
#include "widgets/StringText.h"

namespace {

constexpr int kW = 300, kH = 200;

std::string LineText(XStringText* line) {
  xCFStringHandler text;
  line->CopyText(&text, 1);
  return text.GetCFString().ToUTF8();
}

template <class Base>
class Counting : public Base {
 public:
  using Base::Base;
  void ChangeSize(const IntRect& change, bool refresh) override {
    ++resizes;
    Base::ChangeSize(change, refresh);
  }
  int resizes = 0;
};

class CursorInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedVersion = gSystemVersion;
    gSystemVersion = 14.0;  // the program's: the mini line height is 14
    host::InstallPlatform(&platform);
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(kW, kH);
    owner = new FillPane(root.get(), kW, kH, 0, 0);
    owner->colour = host::RGBA{1, 1, 1, 1};
  }
  void TearDown() override {
    root.reset();
    gHoveredPane = nullptr;
    host::InstallPlatform(nullptr);
    gSystemVersion = savedVersion;
  }
  CApplicationCore app;  // the line labels are resource strings
  double savedVersion = 0;
  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
  FillPane* owner = nullptr;
};

TEST_F(CursorInfoTest, PositionLinesChangeOnlyWithTheirValues) {
  auto* pane = new Counting<XCursorInfoPane_XY>(owner, owner, 0, 0, 0, 0, 4, 4);
  EXPECT_FALSE(pane->IsVisible());
  const int32_t minWidth = pane->GetMinWidth();
  EXPECT_GT(minWidth, 0);
  EXPECT_EQ(pane->GetWidth(), minWidth);
  // Three shown lines of 14: 5 + 5 + 42 + 5 + 0.
  EXPECT_EQ(pane->GetHeight(), 57);
  EXPECT_EQ(LineText(pane->GetLine(2)), "%: 10000");
  EXPECT_EQ(pane->GetLine(3), nullptr);

  pane->ShowCoordinates(1.5, -2, 0.25, -1);
  EXPECT_EQ(LineText(pane->GetLine(0)), "X: 1.5");
  EXPECT_EQ(LineText(pane->GetLine(1)), "Y: -2");
  EXPECT_EQ(LineText(pane->GetLine(2)), "%: 25");
  // Short texts: the box keeps its first width.
  EXPECT_EQ(pane->GetWidth(), minWidth);
  const int resizes = pane->resizes;
  pane->ShowCoordinates(1.5, -2, 0.25, -1);
  EXPECT_EQ(pane->resizes, resizes);

  // -1 hides the percentage line and shortens the box by one line.
  pane->ShowCoordinates(1.5, -2, -1, -1);
  EXPECT_FALSE(pane->IsLineShown(2));
  EXPECT_EQ(pane->GetHeight(), 43);
  const int hiddenResizes = pane->resizes;
  pane->ShowCoordinates(1.5, -2, -1, -1);
  EXPECT_EQ(pane->resizes, hiddenResizes);
  // 0.5 brings it back as "50".
  pane->ShowCoordinates(1.5, -2, 0.5, -1);
  EXPECT_TRUE(pane->IsLineShown(2));
  EXPECT_EQ(LineText(pane->GetLine(2)), "%: 50");
  EXPECT_EQ(pane->GetHeight(), 57);

  // A long number widens the box; a short one again returns to the minimum.
  pane->ShowCoordinates(123456789.1234, -2, 0.5, -1);
  EXPECT_GT(pane->GetWidth(), minWidth);
  pane->ShowCoordinates(1, -2, 0.5, -1);
  EXPECT_EQ(pane->GetWidth(), minWidth);
}

TEST_F(CursorInfoTest, MeasurementLinesAndAngleInDegrees) {
  auto* pane = new Counting<XCursorInfoPane_Ruler>(owner, owner, 0, 0, 0, 0, 4, 4);
  EXPECT_EQ(pane->itsUsesHoverSlot, 0);
  EXPECT_EQ(pane->GetHeight(), 5 + 5 + 6 * 14 + 5);
  pane->ShowMeasurement(10, 20, 3, 4, 5, 3.14159265358979 / 2);
  EXPECT_EQ(LineText(pane->GetLine(0)), "X: 10");
  EXPECT_EQ(LineText(pane->GetLine(4)), "D: 5");
  EXPECT_EQ(LineText(pane->GetLine(5)), "Angle: 90");
  const int resizes = pane->resizes;
  pane->ShowMeasurement(10, 20, 3, 4, 5, 3.14159265358979 / 2);
  EXPECT_EQ(pane->resizes, resizes);
  EXPECT_EQ(pane->GetWidth(), pane->GetMinWidth());
}

TEST_F(CursorInfoTest, PlacementFlipsOnlyWhenThereIsRoom) {
  auto* pane = new XCursorInfoPane_XY(owner, owner, 0, 0, 0, 0, 4, 4);
  const int32_t w = pane->GetWidth(), h = pane->GetHeight();
  ASSERT_LT(w, 120);
  struct Case {
    int32_t x, y, expectedH, expectedV;
  };
  const Case cases[] = {
      {10, 10, 10, 10},                     // room right and below
      {kW - w + 1, 10, kW - w + 1 - w, 10}, // too close to the right: flips left
      {kW - w, 10, kW - w, 10},             // exactly fits
      {10, kH - h + 1, 10, kH - h + 1 - h}, // too close to the bottom: flips up
      {kW - 5, kH - 5, kW - 5 - w, kH - 5 - h},
  };
  for (const Case& c : cases) {
    pane->PlaceNear(c.x, c.y, owner);
    int32_t ph, pv;
    pane->GetPosition(&ph, &pv);
    EXPECT_EQ(ph, c.expectedH) << c.x << "," << c.y;
    EXPECT_EQ(pv, c.expectedV) << c.x << "," << c.y;
  }
  // An owner too narrow for either side: the box stays right of the point.
  auto* narrow = new FillPane(root.get(), w + 20, kH, 0, 0);
  auto* inNarrow = new XCursorInfoPane_XY(narrow, narrow, 0, 0, 0, 0, 4, 4);
  inNarrow->PlaceNear(15, 10, narrow);
  int32_t ph, pv;
  inNarrow->GetPosition(&ph, &pv);
  EXPECT_EQ(ph, 15);
  // Placing above: near the bottom the box ends at the bottom edge, below
  // it at the point.
  pane->itsPlaceAbove = 1;
  pane->PlaceNear(10, kH - 10, owner);
  pane->GetPosition(&ph, &pv);
  EXPECT_EQ(pv, kH - h);
  pane->PlaceNear(10, kH + 30, owner);
  pane->GetPosition(&ph, &pv);
  EXPECT_EQ(pv, kH + 30 - h);
}

TEST_F(CursorInfoTest, HoverSlotHoldsOneReadout) {
  auto* first = new XCursorInfoPane_XY(owner, owner, 0, 0, 0, 0, 4, 4);
  auto* second = new XCursorInfoPane_XY(owner, owner, 0, 0, 0, 0, 4, 4);
  auto* measuring = new XCursorInfoPane_Ruler(owner, owner, 0, 0, 0, 0, 4, 4);
  first->PlaceNear(10, 10, owner);
  EXPECT_TRUE(first->IsVisible());
  EXPECT_EQ(gHoveredPane, first);
  gHoverSeen = false;
  first->PlaceNear(20, 20, owner);  // already registered: only the flag
  EXPECT_TRUE(gHoverSeen);
  second->PlaceNear(30, 30, owner);
  EXPECT_FALSE(first->IsVisible());
  EXPECT_TRUE(second->IsVisible());
  EXPECT_EQ(gHoveredPane, second);
  // The measuring readout stays out of the slot.
  measuring->PlaceNear(40, 40, owner);
  EXPECT_TRUE(measuring->IsVisible());
  EXPECT_EQ(gHoveredPane, second);
  measuring->SetShown(false);
  EXPECT_TRUE(measuring->IsVisible());
  // The view bridge's end of a mouse move nobody claimed hides the readout.
  BeginMouseMovedHover();
  EndMouseMovedHover();
  EXPECT_FALSE(second->IsVisible());
  EXPECT_EQ(gHoveredPane, nullptr);
}

TEST_F(CursorInfoTest, TranslucentBoxWithShadow) {
  auto* pane = new XCursorInfoPane_XY(owner, owner, 0, 0, 0, 0, 4, 4);
  pane->PlaceNear(50, 40, owner);
  const int32_t w = pane->GetWidth(), h = pane->GetHeight();
  auto bitmap = host::Bitmap::Create(kW, kH, host::PixelLayout::kPremultipliedARGB);
  host::GraphicsContext context(*bitmap);
  root->Draw(MakeRect(0, 0, kW, kH), &context);
  context.Flush();
  // Inside the box, clear of the text: 0.25 grey at alpha 0.75 over white,
  // darkened at most by the full shadow (black at a third) showing through.
  const host::Pixel8 inside = bitmap->ReadPixel(50 + w - 5 - 2, 40 + h - 5 - 2);
  const int expected = int(0.25 * 255 * 0.75 + 255 * 0.25 + 0.5);
  const int underShadow = int(0.25 * 255 * 0.75 + 255 * 2 / 3.0 * 0.25);
  EXPECT_LE(inside.red, expected + 1);
  EXPECT_GE(inside.red, underShadow - 1);
  EXPECT_EQ(inside.red, inside.blue);
  const host::Pixel8 topLeft = bitmap->ReadPixel(50 + 5, 40 + 5);
  EXPECT_GE(topLeft.red, inside.red);
  // The shadow falls right and below; the corner above and left stays white.
  const host::Pixel8 shadow = bitmap->ReadPixel(50 + w - 5 + 1, 40 + h - 5 + 1);
  EXPECT_LT(shadow.red, 250);
  const host::Pixel8 clear = bitmap->ReadPixel(50 + 2, 40 + 2);
  EXPECT_EQ(clear.red, 255);
  // White text on the first line.
  int whiteInk = 0;
  for (int x = 50 + 11; x < 50 + w - 5; ++x)
    for (int y = 40 + 10; y < 40 + 24; ++y)
      if (bitmap->ReadPixel(x, y).red > expected + 60) ++whiteInk;
  EXPECT_GT(whiteInk, 10);
}

}  // namespace
