// The gradient mixer's ramp on the headless backend: its geometry and hit
// tests (a square about each marker, the 5-pixel and the 0.01 tolerances),
// a click that adds a stop in the colour already shown there, scripted
// drags of stops, midpoints and option-copies with the commands they send,
// the stable sort, double clicks, colour drops, and a gradient replaced in
// the middle of a drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <memory>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colourui/ColorMixerDirector.h"
#include "colourui/GradientControl.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "framework/ViewBridge.h"
#include "framework/WindowBridge.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/FloatingHelper.h"

namespace {

// The ramp's supervisor as the mixer is: it takes the published gradient on
// every command.
class Publisher : public CBureaucrat {
 public:
  Publisher() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    if (ramp != nullptr && (command == kGradientRampDragging || command == kGradientRampEdited))
      ramp->PublishGradient(&published);
    return true;
  }
  std::vector<CommandNumber> commands;
  XGradientControl* ramp = nullptr;
  xGradientObj published;
};

xColorObj RGB(double r, double g, double b) {
  xColorObj c;
  c.SetRGB(0, nullptr, nullptr, r, g, b);
  return c;
}

// A gradient of RGB stops at the positions.
void MakeStops(xGradientObj* g, const std::vector<std::pair<double, xColorObj>>& stops) {
  g->DeleteStops();
  g->itsStops = new CPtrArray<xGradientColorPoint>();
  for (const auto& [position, colour] : stops) g->itsStops->Append(new xGradientColorPoint(1, &colour, position, 0.5));
}

class GradientControlTest : public AppTest {
 protected:
  // A ramp 1200 wide in a control of 1214 x 34 at the root's corner.
  static constexpr int32_t kWidth = 1214;
  static constexpr double kLeft = 7, kRampWidth = 1200, kTop = 10, kBottom = 26;
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(1300, 100);
    ramp = new XGradientControl(root.get(), &supervisor, kWidth, 34, 0, 0, 0, 2, true);
    supervisor.ramp = ramp;
  }
  void TearDown() override {
    root.reset();
    AppTest::TearDown();
  }
  void Load(const std::vector<std::pair<double, xColorObj>>& stops) {
    xGradientObj g;
    MakeStops(&g, stops);
    ramp->SetGradient(&g, 0);
    supervisor.commands.clear();
  }
  static double X(double t) { return kLeft + t * kRampWidth; }
  static IntPoint At(double x, double y) { return IntPoint{int32_t(y), int32_t(x)}; }
  // The marker centre of position t: 3 above the ramp.
  static IntPoint Marker(double t) { return At(X(t), kTop - 3); }
  void Drag(const IntPoint& from, const std::vector<IntPoint>& path, EventModifiers m = {}) {
    ASSERT_TRUE(ramp->BeginTracking(from, &m));
    for (const IntPoint& p : path) ramp->ContinueTracking(p, &m);
  }
  void Release(const IntPoint& at, EventModifiers m = {}) { ramp->EndTracking(at, &m, false); }
  std::vector<double> PublishedPositions() {
    std::vector<double> out;
    for (int32_t i = 1; i <= supervisor.published.GetStopCount(); ++i)
      out.push_back(supervisor.published.GetStop(i)->itsPosition);
    return out;
  }

  Publisher supervisor;
  std::unique_ptr<TestRootView> root;
  XGradientControl* ramp = nullptr;
  const xColorObj black = RGB(0, 0, 0), white = RGB(1, 1, 1), red = RGB(1, 0, 0);
};

TEST_F(GradientControlTest, TheRampIsTheFrameInsetAndStopsAreHitInASquareAboutTheirMarkers) {
  host::Rect r;
  ramp->GetRampRect(&r);
  EXPECT_EQ(r.x, kLeft);
  EXPECT_EQ(r.y, kTop);
  EXPECT_EQ(r.width, kRampWidth);
  EXPECT_EQ(r.height, 16) << "a control 34 high has a ramp 16 high";
  Load({{0, black}, {0.5, red}, {1, white}});
  const xGradientColorPoint* middle = ramp->GetWorkingGradient()->GetStop(2);
  struct Case {
    double dx, dy;
    bool hit;
  } cases[] = {
      {0, 0, true},    {4.5, 4.5, true},  // a corner of the square, outside a circle of 5
      {5, 0, false},   {0, 5, false},     // the square's edges are outside
      {-4.9, -4.9, true},
  };
  for (const Case& c : cases) {
    const host::Point p{X(0.5) + c.dx, kTop - 3 + c.dy};
    EXPECT_EQ(ramp->FindStopAt(p, nullptr, true) == middle, c.hit) << c.dx << "," << c.dy;
  }
  // On the ramp's body under the marker (5 below its column's centre and
  // further): no stop is hit, and none is added there.
  for (double y : {kTop + 2, kTop + 8}) {
    const host::Point p{X(0.5) + 1, y};
    EXPECT_EQ(ramp->FindStopAt(p, nullptr, true), nullptr);
    EXPECT_EQ(ramp->PositionAt(p), -1);
    EXPECT_EQ(ramp->AddStop(nullptr, false, p), nullptr);
  }
  EXPECT_EQ(ramp->GetWorkingGradient()->GetStopCount(), 3);
  EXPECT_TRUE(supervisor.commands.empty());
}

TEST_F(GradientControlTest, NoStopIsAddedWithinFivePixelsOrOneHundredthOfAStop) {
  Load({{0, black}, {0.5, red}, {1, white}});
  const double y = kTop + 8;
  struct Case {
    double x;
    double expected;  // -1: no stop may be added
  } cases[] = {
      {X(0.5) + 4, -1},                 // within 5 pixels
      {X(0.5) + 0.005 * kRampWidth, -1},  // 6 pixels away but within 0.01
      {X(0.5) - 0.0099 * kRampWidth, -1},
      {X(0.5) + 0.0125 * kRampWidth, 0.5125},
      {X(0.25), 0.25},
      {kLeft - 1, -1},                  // left of the ramp
      {X(1) + 1, -1},
  };
  for (const Case& c : cases) {
    const double t = ramp->PositionAt(host::Point{c.x, y});
    if (c.expected < 0)
      EXPECT_EQ(t, -1) << c.x;
    else
      EXPECT_NEAR(t, c.expected, 1e-9) << c.x;
  }
  // Above the markers and below the ramp nothing counts.
  EXPECT_EQ(ramp->PositionAt(host::Point{X(0.25), kTop - 8}), -1);
  EXPECT_EQ(ramp->PositionAt(host::Point{X(0.25), kBottom}), -1);
  EXPECT_GT(ramp->PositionAt(host::Point{X(0.25), kTop - 7.5}), 0);
}

TEST_F(GradientControlTest, AClickAddsAStopInTheColourShownThereAndDragsIt) {
  Load({{0, black}, {1, white}});
  // Black to white with the midpoint half-way is a straight ramp: a quarter
  // of the way the grey is 0.25.
  Drag(At(X(0.25), kTop + 8), {});
  ASSERT_EQ(ramp->GetWorkingGradient()->GetStopCount(), 3);
  const xGradientColorPoint* added = ramp->GetTrackedStop();
  ASSERT_NE(added, nullptr);
  EXPECT_NEAR(added->itsPosition, 0.25, 1e-9);
  EXPECT_EQ(added->itsMidpoint, 0.5);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(added->itsComponents[i], 0.25, 1e-6) << i;
  EXPECT_EQ(added->itsSwatchName, nullptr);
  ramp->ContinueTracking(At(X(0.75), kTop + 8), nullptr);
  Release(At(X(0.75), kTop + 8));
  EXPECT_EQ(PublishedPositions(), (std::vector<double>{0, 0.75, 1}));
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{674, 674, 654}));
  EXPECT_FALSE(ramp->IsTrackingActive());
}

TEST_F(GradientControlTest, AStopDraggedAwayLeavesOnlyWhileThreeOrMoreRemain) {
  // Two stops: far above and below the ramp both stay.
  Load({{0, black}, {1, white}});
  Drag(Marker(1), {At(X(0.9), kTop - 40), At(X(0.9), kBottom + 40)});
  Release(At(X(0.9), kBottom + 40));
  EXPECT_EQ(ramp->GetWorkingGradient()->GetStopCount(), 2);
  EXPECT_EQ(ramp->GetShownGradient()->GetStopCount(), 2);

  // Three stops: the dragged one leaves more than 10 outside, returns inside.
  Load({{0, black}, {0.5, red}, {1, white}});
  Drag(Marker(0.5), {At(X(0.5), kTop - 10)});
  EXPECT_EQ(ramp->GetTrackedStop()->itsInUse, 1) << "10 above the ramp is still inside the band";
  EXPECT_EQ(ramp->GetShownGradient()->GetStopCount(), 3);
  ramp->ContinueTracking(At(X(0.5), kTop - 11), nullptr);
  EXPECT_EQ(supervisor.published.GetStopCount(), 2);
  EXPECT_EQ(ramp->GetShownGradient()->GetStopCount(), 2);
  ramp->ContinueTracking(At(X(0.6), kBottom + 5), nullptr);
  EXPECT_EQ(PublishedPositions(), (std::vector<double>{0, 0.6, 1}));
  // Out again and let go there: the stop is gone for good.
  ramp->ContinueTracking(At(X(0.6), kBottom + 11), nullptr);
  Release(At(X(0.6), kBottom + 11));
  EXPECT_EQ(ramp->GetWorkingGradient()->GetStopCount(), 2);
  EXPECT_EQ(PublishedPositions(), (std::vector<double>{0, 1}));
  EXPECT_EQ(supervisor.commands.back(), kGradientRampEdited);
}

TEST_F(GradientControlTest, AnOptionDragMovesACopyUntilTheKeyIsLetGo) {
  Load({{0, black}, {0.5, red}, {1, white}});
  EventModifiers option;
  option.option = 1;
  // Within 5 pixels of the source no copy is made yet.
  Drag(Marker(0.5), {At(X(0.5) + 3, kTop + 4)}, option);
  EXPECT_EQ(ramp->GetWorkingGradient()->GetStopCount(), 3);
  ramp->ContinueTracking(At(X(0.7), kTop + 4), &option);
  ASSERT_EQ(ramp->GetWorkingGradient()->GetStopCount(), 4);
  ASSERT_NE(ramp->GetCopiedFromStop(), nullptr);
  EXPECT_NEAR(ramp->GetCopiedFromStop()->itsPosition, 0.5, 1e-12) << "the source stays";
  EXPECT_TRUE(ramp->GetTrackedStop()->IsEqual(&red, false)) << "the copy has the source's colour";
  ramp->ContinueTracking(At(X(0.8), kTop + 4), &option);
  EXPECT_EQ(PublishedPositions(), (std::vector<double>{0, 0.5, 0.8, 1}));
  // The key let go: the copy goes and the source follows the pointer.
  ramp->ContinueTracking(At(X(0.3), kTop + 4), nullptr);
  EXPECT_EQ(ramp->GetCopiedFromStop(), nullptr);
  EXPECT_EQ(PublishedPositions(), (std::vector<double>{0, 0.3, 1}));
  Release(At(X(0.3), kTop + 4));
  EXPECT_EQ(ramp->GetWorkingGradient()->GetStopCount(), 3);
  EXPECT_TRUE(ramp->GetWorkingGradient()->GetStop(2)->IsEqual(&red, false));
}

TEST_F(GradientControlTest, AMidpointDragStaysWithinItsLimitsAndEqualColoursHaveNone) {
  Load({{0, black}, {0.5, white}, {1, white}});
  // The midpoint between 0 and 0.5 (at 0.25) is hit below the ramp; the one
  // between the two whites is not there.
  const double triangleY = kBottom - 4 + 5;
  int32_t midpoint = 0;
  EXPECT_EQ(ramp->FindStopAt(host::Point{X(0.25), triangleY}, &midpoint, true), ramp->GetWorkingGradient()->GetStop(1));
  EXPECT_EQ(midpoint, 1);
  EXPECT_EQ(ramp->FindStopAt(host::Point{X(0.75), triangleY}, &midpoint, true), nullptr);
  EXPECT_EQ(midpoint, 0);
  EXPECT_FALSE(ramp->BeginTracking(At(X(0.75), triangleY), nullptr) && ramp->GetTrackedStop() != nullptr);
  ramp->EndTracking(At(X(0.75), triangleY), nullptr, false);
  EXPECT_EQ(ramp->GetWorkingGradient()->GetStopCount(), 3);

  supervisor.commands.clear();
  Drag(At(X(0.25), triangleY), {At(X(0.01), triangleY)});
  EXPECT_DOUBLE_EQ(ramp->GetWorkingGradient()->GetStop(1)->itsMidpoint, 0.13);
  ramp->ContinueTracking(At(X(0.49), triangleY), nullptr);
  EXPECT_DOUBLE_EQ(ramp->GetWorkingGradient()->GetStop(1)->itsMidpoint, 0.87);
  ramp->ContinueTracking(At(X(0.2), triangleY), nullptr);
  EXPECT_NEAR(ramp->GetWorkingGradient()->GetStop(1)->itsMidpoint, 0.4, 1e-9);
  // A move that changes nothing sends nothing.
  ramp->ContinueTracking(At(X(0.2), triangleY + 2), nullptr);
  Release(At(X(0.2), triangleY));
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{674, 674, 674, 654}));
}

TEST_F(GradientControlTest, StopsAtTheSamePositionKeepTheirOrderWhenPublished) {
  Load({{0, black}, {0.5, red}, {0.5, white}, {1, black}});
  xGradientObj* working = const_cast<xGradientObj*>(ramp->GetWorkingGradient());
  // A stop appended out of place (as a click adds it) goes into place
  // after the equal ones it follows in the list.
  working->itsStops->Append(new xGradientColorPoint(1, &black, 0.5, 0.5));
  ramp->PublishGradient(&supervisor.published);
  ASSERT_EQ(supervisor.published.GetStopCount(), 5);
  EXPECT_TRUE(supervisor.published.GetStop(2)->IsEqual(&red, false));
  EXPECT_TRUE(supervisor.published.GetStop(3)->IsEqual(&white, false));
  EXPECT_TRUE(supervisor.published.GetStop(4)->IsEqual(&black, false));
  EXPECT_EQ(supervisor.published.GetStop(5)->itsPosition, 1);
}

TEST_F(GradientControlTest, ADoubleClickOnAStopShowsItInTheColourMixerAndOnAMidpointDoesNot) {
  InstallViewBridge();
  InstallWindowBridge();
  auto mixer = std::make_unique<XColorMixerDirector>(app.get(), kApplicationMixerButtons, true, 0);
  gColorMixer = mixer.get();
  Load({{0, black}, {0.5, red}, {1, white}});
  EventModifiers twice;
  twice.clickCount = 2;
  // The midpoint between black and red first: the mixer keeps its colour.
  const xColorObj before = mixer->GetPane()->GetColor();
  Drag(At(X(0.25), kBottom + 1), {}, twice);
  Release(At(X(0.25), kBottom + 1), twice);
  EXPECT_TRUE(mixer->GetPane()->GetColor().IsEqual(&before, true));
  Drag(Marker(0.5), {}, twice);
  Release(Marker(0.5), twice);
  EXPECT_TRUE(mixer->GetPane()->GetColor().IsEqual(&red, false));
  mixer.reset();
  InstallWindowBridgeServices(nullptr);
  InstallViewBridgeServices(nullptr);
}

TEST_F(GradientControlTest, AGradientReplacedDuringADragEndsTheDrag) {
  Load({{0, black}, {0.5, red}, {1, white}});
  EventModifiers option;
  option.option = 1;
  Drag(Marker(0.5), {At(X(0.7), kTop + 4)}, option);
  ASSERT_NE(ramp->GetCopiedFromStop(), nullptr);
  xGradientObj other;
  MakeStops(&other, {{0, red}, {1, black}});
  ramp->SetGradient(&other, 1);
  EXPECT_EQ(ramp->GetTrackedStop(), nullptr);
  EXPECT_EQ(ramp->GetCopiedFromStop(), nullptr);
  supervisor.commands.clear();
  // The rest of the drag does nothing to the new stops.
  ramp->ContinueTracking(At(X(0.2), kTop + 4), nullptr);
  Release(At(X(0.2), kTop + 4));
  EXPECT_TRUE(supervisor.commands.empty());
  EXPECT_TRUE(ramp->GetWorkingGradient()->IsEqual(&other, true));
}

TEST_F(GradientControlTest, ColoursDroppedOnAStopRecolourItAndElsewhereAddOne) {
  Load({{0, black}, {0.5, red}, {1, white}});
  xColorObj blue = RGB(0, 0, 1);
  xCFStringHandler name;
  name.AppendCString("Sky");
  blue.SetSwatchName(&name);
  xGradient_or_xColor paint;
  paint.SetColor(&blue);
  PaintDragRecord record;
  InitPaintDragRecord(&record);
  SetPaintDragRecord(&record, &paint);
  DragEntryList* entries = nullptr;
  ASSERT_EQ(AddDragEntry(&entries, 0, nullptr, kPaintDragType, &record, sizeof record), 1);
  ASSERT_TRUE(ramp->AcceptsDragEntries(entries));
  // Over the red stop: marked, then recoloured with its place kept.
  EXPECT_EQ(ramp->CanAcceptDrag(entries, Marker(0.5)), kDragAcceptCopy);
  EXPECT_EQ(ramp->GetDropStopIndex(), 2);
  EXPECT_EQ(ramp->GetDropPosition(), -1);
  EXPECT_EQ(ramp->ReceiveDropItem(entries, 1, false, Marker(0.5)), 0);
  const xGradientColorPoint* stop = ramp->GetWorkingGradient()->GetStop(2);
  EXPECT_TRUE(stop->IsEqual(&blue, false));
  EXPECT_EQ(stop->itsSwatchName, nullptr);
  EXPECT_EQ(stop->itsPosition, 0.5);
  // Over it again (same colour now): refused.
  EXPECT_EQ(ramp->ReceiveDropItem(entries, 1, false, Marker(0.5)), -1);
  // Elsewhere on the ramp: a new stop, and the edit is complete (654).
  supervisor.commands.clear();
  ramp->CanAcceptDrag(entries, At(X(0.25), kTop + 4));
  EXPECT_NEAR(ramp->GetDropPosition(), 0.25, 1e-9);
  EXPECT_EQ(ramp->ReceiveDropItem(entries, 1, false, At(X(0.25), kTop + 4)), 0);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{654}));
  EXPECT_EQ(PublishedPositions(), (std::vector<double>{0, 0.25, 0.5, 1}));
  EXPECT_EQ(ramp->GetDropPosition(), -1) << "the mark goes with the drop";
  DeleteDragEntryList(entries);

  // A dragged gradient is refused.
  xGradientObj g;
  xGradient_or_xColor gradientPaint;
  gradientPaint.SetGradient(&g);
  SetPaintDragRecord(&record, &gradientPaint);
  entries = nullptr;
  AddDragEntry(&entries, 0, nullptr, kPaintDragType, &record, sizeof record);
  EXPECT_FALSE(ramp->AcceptsDragEntries(entries));
  DeleteDragEntryList(entries);
  ForgetDraggedPaint(&record);
}

// The floating helper under the pointer: a stop's colour with its place, a
// midpoint's place, and where a click would add a stop; page-relative
// places as lengths (half the width for a radial gradient) unless the
// percent flag is set.
TEST_F(GradientControlTest, HoveringDescribesStopsMidpointsAndPlacesForNewStops) {
  InstallViewBridge();
  InstallWindowBridge();
  {
    auto helper = std::make_unique<XFloatingHelper>();
    InstallFloatingHelperWindow(helper.get());
    ASSERT_EQ(gFloatingHelper, helper.get());
    Load({{0, black}, {0.5, red}, {1, white}});
    auto text = [&] {
      const xCFStringHandler* shown = helper->GetShownText();
      return shown != nullptr ? shown->GetCFString().ToUTF8() : std::string();
    };
    ramp->DoMouseMoved(Marker(0.5), 0, nullptr);
    ASSERT_NE(helper->GetShownPaint().itsColor, nullptr);
    EXPECT_TRUE(helper->GetShownPaint().itsColor->IsEqual(&red, false));
    ASSERT_NE(helper->GetShownPaint().itsColor->itsSwatchName, nullptr);
    const std::string label = helper->GetShownPaint().itsColor->itsSwatchName->GetCFString().ToUTF8();
    EXPECT_NE(label.find("(50"), std::string::npos) << label;
    EXPECT_NE(label.find("%)"), std::string::npos) << label;
    ramp->DoMouseMoved(At(X(0.25), kBottom + 1), 0, nullptr);
    EXPECT_EQ(text().rfind("Midpoint ", 0), 0u) << text();
    EXPECT_NE(text().find("50"), std::string::npos) << "the midpoint's own value in per cent: " << text();
    ramp->DoMouseMoved(At(X(0.75), kTop + 8), 0, nullptr);
    EXPECT_EQ(text().rfind("75", 0), 0u) << text();
    EXPECT_NE(text().find('%'), std::string::npos) << text();

    // A radial page gradient 200 wide: a quarter of the way is 25 (half of
    // 50) in the length unit, no per cent sign; with the percent flag, 25 %.
    xGradientObj page;
    MakeStops(&page, {{0, black}, {0.5, red}, {1, white}});
    page.itsIsPageRelative = 1;
    page.itsType = kGradientRadial;
    page.itsPageWidth = 200;
    ramp->SetGradient(&page, 0);
    ramp->SetMeasureFormat(1, 2);
    ramp->DoMouseMoved(At(X(0.25), kTop + 8), 0, nullptr);
    EXPECT_EQ(text().rfind("25", 0), 0u) << text();
    EXPECT_EQ(text().find('%'), std::string::npos) << text();
    ramp->SetShowsPercent(1);
    ramp->DoMouseMoved(At(X(0.25) + 1, kTop + 8), 0, nullptr);
    EXPECT_EQ(text().rfind("25", 0), 0u) << text();
    EXPECT_NE(text().find('%'), std::string::npos) << text();
    helper.reset();
  }
  InstallWindowBridgeServices(nullptr);
  InstallViewBridgeServices(nullptr);
}

}  // namespace
