// The canvas tools in a real window built around the canvas (a ruler
// scroll pane over one rosette): xdotool presses reach the tools through the
// view bridge. A click on the rosette's curve selects it and its pixels take
// the selection highlight; a zoom marquee drag zooms by the marquee's factor;
// a drag with the hand tool, or with the select tool while the space bar is
// held, scrolls by the drag; a right click pops up the contextual menu.
// Needs a display; skipped
// without one. The captures stay in the working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/DocViewSide.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "elements/Recalc.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"
#include "host/Keyboard.h"
#include "framework/Application.h"
#include "framework/PopupMenu.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "host/App.h"
#include "host/Bundle.h"
#include "host/PngImage.h"
#include "host/gtk/GtkMenus.h"
#include "host/gtk/GtkNativeView.h"
#include "host/gtk/GtkPlatform.h"
#include "platform/OffscreenWorld.h"
#include "platform/XNSView.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/CanvasWindowFixture.h"
#include "tests/support/GuiWindow.h"
#include "widgets/Appearance.h"
#include "widgets/PopupPanes.h"
#include "widgets/Rulers.h"
#include "document/DocPanels.h"

namespace {

using testsupport::Capture;
using testsupport::DisplayForTests;
using testsupport::PixelAt;
using testsupport::PumpUntil;
using testsupport::RequestedScale;
using testsupport::RunWhilePumping;
using testsupport::Rgb;

constexpr int kWinW = 460, kWinH = 360;
constexpr double kPageW = 300, kPageH = 200, kMargin = 20;

class CanvasToolsWindow : public testing::Test, protected testsupport::CanvasWindowHarness {
 protected:
  void SetUp() override {
    if (const std::string why = Open("org.example.spirelle-canvas-tools"); !why.empty()) GTEST_SKIP() << why;

    MakeCanvas(kWinW, kWinH, kPageW, kPageH, kMargin);
    BuildRosette();

    ShowWindow("canvas tools");
  }
  void TearDown() override {
    Close();
  }

  void BuildRosette() {
    layer = testsupport::AddCanvasLayer(doc.get(), canvas, "Layer 1");
    doc->itsCurrentLayer = layer;
    XBase* base = testsupport::AddCircleBase(layer, 60, false);
    CurveDataObject computed;
    rosette = testsupport::AddStrokedRosette(base, 12, 1.5, &computed);
    ASSERT_GT(computed.GetSegmentCount(), 0);
    // A point on the curve: the first segment's start.
    const PathSegment& s = computed.GetSegments()[0];
    onCurve[0] = s.p0.x;
    onCurve[1] = s.p0.y;
    base->NeedsRecalc = base->NeedsRebuild = base->NeedsRedraw = 0;
    base->DrawState = 0;
  }

  // A window pixel of the visible area by its offset from the canvas's
  // corner.
  IntPoint CanvasPixel(int32_t h, int32_t v) {
    IntRect f;
    canvas->GetFrame(&f);
    return canvas->PaneToWindowPoint(IntPoint{f.top + v, f.left + h});
  }

  std::string Xdo(const std::string& actions) {
    return "xdotool " + actions;
  }
  std::string Move(const IntPoint& p) {
    return "mousemove --window " + std::to_string(window->GetXWindowId()) + " " + std::to_string(p.h) + " " +
           std::to_string(p.v);
  }

  std::unique_ptr<host::RasterImage> Shot(const std::string& name) {
    Settle();
    view->Display(false);
    for (int i = 0; i < 20; ++i) platform->DispatchPending();
    const std::string path = "canvas_tools_" + name + ".png";
    if (!Capture(window->GetXWindowId(), path)) return nullptr;
    return host::ReadPngFile(path);
  }

  XGodFather* layer = nullptr;
  XCurve* rosette = nullptr;
  double onCurve[2] = {0, 0};
};

TEST_F(CanvasToolsWindow, AClickOnTheCurveSelectsTheRosetteAndHighlightsItsPixels) {
  doc->SetTool(kToolSelect);
  const IntPoint at = WindowPixel(onCurve[0], onCurve[1]);
  auto before = Shot("before_select");
  ASSERT_NE(before, nullptr) << "import failed";
  const Rgb ink = PixelAt(*before, at.h, at.v);
  EXPECT_LT(ink.r, 128) << "the curve is not at the clicked pixel";
  ASSERT_TRUE(RunWhilePumping(*platform, Xdo(Move(at) + " click 1"),
                              [&] { return doc->GetFirstSelected() == rosette; }))
      << "the click did not select the rosette";
  // The redraw of the selection layers after a selection change is asked
  // for by the element inspector when it shows the new element; without an
  // inspector here the test asks for it.
  canvas->InvalidateUpperLayers();
  auto after = Shot("after_select");
  ASSERT_NE(after, nullptr);
  // The selection outline is drawn over the curve in the layer's selection
  // colour: the curve's pixels change colour, the paper around stays.
  int changed = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const Rgb a = PixelAt(*before, at.h + dx, at.v + dy), b = PixelAt(*after, at.h + dx, at.v + dy);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) ++changed;
    }
  EXPECT_GT(changed, 0) << "no highlight at the curve";
  const IntPoint paper = WindowPixel(kPageW / 2 - 8, kPageH / 2 - 8);
  const Rgb pa = PixelAt(*before, paper.h, paper.v), pb = PixelAt(*after, paper.h, paper.v);
  EXPECT_EQ(pa.r, pb.r);
  EXPECT_EQ(pa.g, pb.g);
  EXPECT_EQ(pa.b, pb.b);
}

TEST_F(CanvasToolsWindow, AZoomMarqueeDragZoomsByItsFactorAndTheHandToolScrolls) {
  doc->SetTool(kToolZoom);
  const double z0 = canvas->GetZoom();
  int32_t fw = 0, fh = 0;
  canvas->GetFrameSize(&fw, &fh);
  const IntPoint from = CanvasPixel(150, 120), to = CanvasPixel(150 + 80, 120 + 60);
  const double expected = std::clamp(std::trunc(std::min(double(fh) / 60, double(fw) / 80) * z0), doc->itsMinZoom,
                                     doc->itsMaxZoom);
  ASSERT_NE(expected, z0);
  const IntPoint mid = CanvasPixel(150 + 40, 120 + 30);
  const std::string drag = Xdo(Move(from) + " mousedown 1 " + Move(mid) + " sleep 0.1 " + Move(to) +
                               " sleep 0.1 mouseup 1");
  ASSERT_TRUE(RunWhilePumping(*platform, drag, [&] { return canvas->GetZoom() != z0; }))
      << "the marquee did not zoom";
  EXPECT_EQ(canvas->GetZoom(), expected);
  EXPECT_FALSE(canvas->IsTracking());
  auto zoomed = Shot("zoomed");
  ASSERT_NE(zoomed, nullptr);

  // The hand tool: the content follows the drag.
  doc->SetTool(kToolHand);
  const IntPoint p0 = canvas->GetPosition();
  const IntPoint start = CanvasPixel(200, 160), end = CanvasPixel(200 - 40, 160 - 30);
  const IntPoint halfway = CanvasPixel(200 - 20, 160 - 15);
  const std::string hand = Xdo(Move(start) + " mousedown 1 " + Move(halfway) + " sleep 0.1 " + Move(end) +
                               " sleep 0.1 mouseup 1");
  ASSERT_TRUE(RunWhilePumping(*platform, hand, [&] {
    const IntPoint p = canvas->GetPosition();
    return p.h == p0.h + 40 && p.v == p0.v + 30;
  })) << "scrolled to " << canvas->GetPosition().h << ", " << canvas->GetPosition().v << " from " << p0.h << ", "
      << p0.v;
  auto scrolled = Shot("scrolled");
  ASSERT_NE(scrolled, nullptr);
}

// The space bar held on the keyboard (its state, not its key repeats) turns
// the select tool into the hand for the drag: the content follows the drag.
TEST_F(CanvasToolsWindow, HoldingSpaceWhileDraggingWithTheSelectToolScrolls) {
  canvas->SetZoom(200, true, nullptr, nullptr);
  Settle();
  doc->SetTool(kToolSelect);
  ASSERT_TRUE(RunWhilePumping(*platform, Xdo("keydown space sleep 0.2"),
                              [] { return IsKeyDown(host::kKeySpace); }))
      << "the held space bar is not in the keyboard state";
  EXPECT_EQ(canvas->GetEffectiveTool(kToolSelect, nullptr), kToolHand);
  const IntPoint p0 = canvas->GetPosition();
  // Towards the lower right: the position moves back by the drag, away from
  // the bounds of the centred content.
  const IntPoint start = CanvasPixel(150, 120), end = CanvasPixel(150 + 40, 120 + 30);
  const IntPoint halfway = CanvasPixel(150 + 20, 120 + 15);
  const std::string drag = Xdo(Move(start) + " mousedown 1 " + Move(halfway) + " sleep 0.1 " + Move(end) +
                               " sleep 0.1 mouseup 1");
  const bool scrolled = RunWhilePumping(*platform, drag, [&] {
    const IntPoint p = canvas->GetPosition();
    return p.h == p0.h - 40 && p.v == p0.v - 30;
  });
  ASSERT_TRUE(RunWhilePumping(*platform, Xdo("keyup space"), [] { return !IsKeyDown(host::kKeySpace); }))
      << "the released space bar is still down";
  EXPECT_TRUE(scrolled) << "scrolled to " << canvas->GetPosition().h << ", " << canvas->GetPosition().v << " from "
                        << p0.h << ", " << p0.v;
  EXPECT_EQ(doc->GetFirstSelected(), nullptr) << "the drag selected as the select tool";
  EXPECT_EQ(canvas->GetEffectiveTool(kToolSelect, nullptr), kToolSelect);
}

// A right click on the canvas pops up the contextual menu at the click with
// the items for nothing selected, titled as the menu bar's items of the
// program's own description; Escape closes it and nothing is sent.
TEST_F(CanvasToolsWindow, ARightClickShowsTheContextualMenuAndEscapeSendsNothing) {
  doc->SetTool(kToolSelect);
  ASSERT_EQ(doc->GetFirstSelected(), nullptr);
  const double z0 = canvas->GetZoom();
  const IntPoint p0 = canvas->GetPosition();
  const int32_t shownBefore = host::gtk::LastPopUpShown().count;
  const IntPoint at = CanvasPixel(20, 20);
  // The pop-up runs its own loop inside the click's handling; the
  // keystroke that closes it comes while it is up.
  ASSERT_TRUE(RunWhilePumping(*platform, Xdo(Move(at) + " click 3 sleep 1 key Escape"),
                              [&] { return host::gtk::LastPopUpShown().count > shownBefore; }))
      << "no pop-up menu was shown";
  for (int i = 0; i < 20; ++i) platform->DispatchPending();

  // The switches' items are titled by their state (the off title shows the
  // action that turns the switch on).
  auto byState = [&](CanvasSwitch which, const char* on, const char* off) {
    return std::string(GetDocViewSide()->GetSwitch(canvas, which) != 0 ? on : off);
  };
  const std::vector<std::string> expected = {
      "New Base", "New Line Set", "New Refraction Font", "New Screen Object", "-", "Redraw", "Recalculate All", "-",
      byState(CanvasSwitch::kPreview, "Hide Preview", "Show Preview"),
      byState(CanvasSwitch::kAntialias, "Turn Antialiasing Off", "Turn Antialiasing On"),
      byState(CanvasSwitch::kOverprint, "Hide Overprint", "Show Overprint"), "-",
      byState(CanvasSwitch::kGrid, "Hide Grid", "Show Grid"), byState(CanvasSwitch::kNodes, "Hide Nodes", "Show Nodes"),
      "-", "Canvas in a Window of Its Own"};
  const host::gtk::PopUpShown shown = host::gtk::LastPopUpShown();
  EXPECT_EQ(shown.count, shownBefore + 1);
  EXPECT_EQ(shown.titles, expected);
  // Creation is allowed on the unlocked layer; the shown layer has
  // elements, so redrawing and recalculating are offered too.
  const std::vector<bool> sensitive = {true, true, true, true, false, true, true,
                                       false, true, true, true, false, true, true, false, true};
  EXPECT_EQ(shown.sensitive, sensitive);
  // The menu model holds the same commands.
  CPopupMenu* menu = canvas->itsContextualPopup->GetMenu();
  ASSERT_NE(menu, nullptr);
  const std::vector<int32_t> commands = {1001, 1801, 1802, 1803, 0, 4101, 4102, 0, 4104, 4105, 4106, 0, 4201, 4103, 0, 4107};
  std::vector<int32_t> model;
  for (int32_t i = 1; i <= menu->CountItems(); ++i) model.push_back(menu->GetItemCommand(i));
  EXPECT_EQ(model, commands);

  // Dismissed: no item chosen, nothing made, the view as it was.
  EXPECT_EQ(canvas->itsContextualPopup->GetCurrentItem(), 0);
  int32_t elements = 0;
  for (XElement* e = layer->itsNextDrawn; e != nullptr; e = e->itsNextDrawn) ++elements;
  EXPECT_EQ(elements, 2) << "an item was sent";
  EXPECT_EQ(doc->GetFirstSelected(), nullptr);
  EXPECT_EQ(canvas->GetZoom(), z0);
  EXPECT_EQ(canvas->GetPosition().h, p0.h);
  EXPECT_EQ(canvas->GetPosition().v, p0.v);
  EXPECT_FALSE(canvas->IsTracking());
}

// A pinch through the view's gesture handlers: the gesture's running scale
// becomes one magnification per step, and the canvas zooms about the
// pointer.
TEST_F(CanvasToolsWindow, APinchZoomsAboutThePointer) {
  // Content larger than the view, so that the point can stay in place.
  canvas->SetZoom(200, true, nullptr, nullptr);
  Settle();
  const IntPoint at = CanvasPixel(150, 120);
  ASSERT_TRUE(RunWhilePumping(*platform, Xdo(Move(at) + " sleep 0.2"), [] { return true; }));
  for (int i = 0; i < 20; ++i) platform->DispatchPending();
  double before[2];
  canvas->FramePointToDocument(canvas->WindowToPanePoint(at), &before[0], &before[1]);
  view->HandleZoomBegin();
  view->HandleZoomScale(1.255);
  for (int i = 0; i < 20; ++i) platform->DispatchPending();
  EXPECT_EQ(canvas->GetZoom(), 225);
  double after[2];
  canvas->FramePointToDocument(canvas->WindowToPanePoint(at), &after[0], &after[1]);
  EXPECT_NEAR(after[0], before[0], 100.0 / 225);
  EXPECT_NEAR(after[1], before[1], 100.0 / 225);
  // The next step is taken against the last scale, not the gesture's start:
  // 1.255 x 0.9 is a step of about -0.1 (a running total would enlarge).
  view->HandleZoomScale(1.255 * 0.9);
  for (int i = 0; i < 20; ++i) platform->DispatchPending();
  EXPECT_GE(canvas->GetZoom(), 214);
  EXPECT_LE(canvas->GetZoom(), 215);
  auto pinched = Shot("pinched");
  ASSERT_NE(pinched, nullptr);
}

}  // namespace
