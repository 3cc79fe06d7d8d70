// On-canvas gradient editing in a real window built around the canvas: the
// guides of a linear gradient (width 100, angle 0, stops at 0.2 and 0.8)
// are drawn where the gradient's geometry puts them, and a stop dragged
// with xdotool reaches the test mixer once per change while dragging and
// once more at the release. Needs a display; skipped without one. The
// captures stay in the working folder.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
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
#include "platform/XNSWindow.h"
#include "framework/Director.h"
#include "framework/Window.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/CanvasWindowFixture.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "widgets/Appearance.h"
#include "widgets/ColorWell.h"
#include "widgets/PopupPanes.h"
#include "widgets/Rulers.h"
#include "document/DocPanels.h"
#include "canvas/CanvasHandles.h"
#include "tests/canvas/HandleTestSupport.h"

extern char** environ;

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

class GradientGuidesWindow : public testing::Test, protected testsupport::CanvasWindowHarness {
 protected:
  void SetUp() override {
    if (const std::string why = Open("org.example.spirelle-gradient-guides"); !why.empty()) GTEST_SKIP() << why;

    MakeCanvas(kWinW, kWinH, kPageW, kPageH, kMargin);
    BuildLayer();
    InstallCanvasGradientMixer(&mixer);

    ShowWindow("gradient guides");
  }
  void TearDown() override {
    Close();
    InstallCanvasGradientMixer(nullptr);
    InstallWindowBridgeServices(nullptr);
  }

  void BuildLayer() {
    layer = new XGodFather();
    layer->SetDocument(doc.get());
    xCFStringHandler name;
    name.AppendCString("Layer 1");
    layer->SetLayerName(&name);
    layer->itsCanvas = canvas;
    layer->SetLayerVisible(1);
    layer->SetLayerEnabled(1);
    layer->SetLayerPreview(1);
    doc->itsLayers->Append(layer);
    doc->itsCurrentLayer = layer;
    layer->NeedsRecalc = layer->NeedsRebuild = layer->NeedsRedraw = 0;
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
    const std::string path = "gradient_guides_" + name + ".png";
    if (!Capture(window->GetXWindowId(), path)) return nullptr;
    return host::ReadPngFile(path);
  }

  XGodFather* layer = nullptr;
  handle_test::TestMixer mixer;
};

TEST_F(GradientGuidesWindow, LinearGuidesShowAtTheirPlacesAndAStopDragReachesTheMixer) {
  doc->SetTool(kToolSelect);
  handle_test::MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0,
                            {{0.2, handle_test::RGB(1, 0, 0)}, {0.8, handle_test::RGB(0, 0, 1)}});
  canvas->SetGradientGuidesShown(1);
  auto shot = Shot("linear");
  ASSERT_NE(shot, nullptr) << "import failed";
  ASSERT_EQ(canvas->itsHandleState[kGradientGuidesDrawn], 1);
  // S at document (-50, 0); positions along the axis are document units
  // at zoom 100, so pixels from S. Lines are looked for 40 pixels above
  // the axis, away from the bar and its markers.
  const IntPoint s = WindowPixel(-50, 0);
  const int y = s.v - 40;
  auto darkest = [&](int x) {
    Rgb best{255, 255, 255};
    for (int dx = -1; dx <= 1; ++dx) {
      const Rgb p = PixelAt(*shot, x + dx, y);
      if (p.r + p.g + p.b < best.r + best.g + best.b) best = p;
    }
    return best;
  };
  // The open ends: black (grey where the half-pixel line is spread).
  for (int x : {s.h, s.h + 100}) {
    const Rgb p = darkest(x);
    EXPECT_LT(p.r, 235) << x;
    EXPECT_LT(std::abs(p.r - p.b) + std::abs(p.r - p.g), 30) << "not grey at " << x;
  }
  // The stops' lines in their colours.
  const Rgb red = darkest(s.h + 20), blue = darkest(s.h + 80);
  EXPECT_GT(red.r - red.b, 20);
  EXPECT_GT(blue.b - blue.r, 20);
  // Paper between them.
  const Rgb paper = PixelAt(*shot, s.h + 35, y);
  EXPECT_GT(paper.r + paper.g + paper.b, 3 * 240);
  // The midpoint at 50 (under the centre handle here): its dashed line in
  // the average colour (purple), dashes 6 on and 4 off counted from the
  // midpoint with phase 1: on 40 pixels above it, off at 47.
  const Rgb mid = darkest(s.h + 50);
  EXPECT_GT(mid.r - mid.g, 10);
  EXPECT_GT(mid.b - mid.g, 10);
  Rgb gap{255, 255, 255};
  for (int dx = -1; dx <= 1; ++dx) {
    const Rgb p = PixelAt(*shot, s.h + 50 + dx, s.v - 47);
    if (p.r + p.g + p.b < gap.r + gap.g + gap.b) gap = p;
  }
  EXPECT_GT(gap.r + gap.g + gap.b, 3 * 245) << "no gap in the dashes";
  // Elsewhere on the inner bar the gradient itself shows: red at its start.
  const Rgb start = PixelAt(*shot, s.h + 8, s.v + 4);
  EXPECT_GT(start.r - start.b, 60);

  // Drag the second stop from 80 to 90 pixels from S.
  const IntPoint from = WindowPixel(30, 0), mid1 = WindowPixel(35, 0), to = WindowPixel(40, 0);
  const std::string drag = Xdo(Move(from) + " mousedown 1 " + Move(mid1) + " sleep 0.1 " + Move(to) +
                               " sleep 0.1 mouseup 1");
  ASSERT_TRUE(RunWhilePumping(*platform, drag, [&] { return !mixer.modes.empty() && mixer.modes.back() == 2; }))
      << "the release did not reach the mixer";
  ASSERT_GE(mixer.modes.size(), 2u);
  for (size_t i = 0; i + 1 < mixer.modes.size(); ++i) EXPECT_EQ(mixer.modes[i], 1) << i;
  ASSERT_EQ(mixer.gradient.GetStopCount(), 2);
  EXPECT_NEAR(mixer.gradient.GetStop(2)->itsPosition, 0.9, 1e-9);
  EXPECT_NEAR(mixer.gradient.GetStop(1)->itsPosition, 0.2, 1e-9);
}

// A colour dragged from another program (the desktop's colour type) onto
// the axis of the shown guides, between the stops, adds a stop there. The
// canvas sits in a window of the framework's own, which finds the drop
// target under the pointer.
class TestDirector : public CDirector {
 public:
  TestDirector() : CDirector(nullptr, false) {}
};

TEST_F(GradientGuidesWindow, AColourDroppedFromAnotherProgramOnTheAxisAddsAStop) {
  doc->SetTool(kToolSelect);
  InstallWindowBridge();
  TestDirector director;
  auto frameWindow = std::make_unique<CWindow>(IntRect{0, 0, 300, 400}, 1, false, 0, false, &director, 31);
  frameWindow->AddDragType(host::kColorType);
  auto* target = new XGPane(frameWindow.get(), nullptr, 400, 300, 0, 0, 0, 0, kPageW, kPageH, kMargin, 10, doc.get(),
                            nullptr);
  doc->itsPanes.canvas = target;
  frameWindow->MoveWindowTo(60, 80);
  frameWindow->Select();
  handle_test::MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0,
                            {{0.2, handle_test::RGB(1, 0, 0)}, {0.8, handle_test::RGB(0, 0, 1)}});
  target->SetGradientGuidesShown(1);
  ASSERT_TRUE(PumpUntil(*platform, [&] {
    target->Refresh();
    platform->DispatchPending();
    return target->itsHandleState[kGradientGuidesDrawn] == 1;
  })) << "the guides were not drawn";

  const std::string program = testsupport::BuildPath("tests/canvas/gui_colour_drag_source");
  const char* argv[] = {program.c_str(), "800", "600", "20", "0", "65535", "0", nullptr};
  pid_t helper = 0;
  ASSERT_EQ(posix_spawn(&helper, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ),
            0);
  auto shell = [](const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; };
  auto output = [](const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    if (pipe != nullptr) pclose(pipe);
    return out;
  };
  auto pump = [&](int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) platform->DispatchPending();
  };
  ASSERT_TRUE(PumpUntil(*platform, [&] { return shell("xdotool search --onlyvisible --name 'colour drag source'"); }));
  pump(500);
  const std::string source = output("xdotool search --onlyvisible --name 'colour drag source' | head -1");
  const std::string id = source.substr(0, source.find('\n'));
  IntPoint frame;
  target->DocumentToFramePoint(&frame, 10, 0);  // position 0.6, between the stops
  const IntPoint to = target->PaneToGlobalPoint(frame);
  ASSERT_TRUE(shell("xdotool mousemove --window " + id + " 40 40 mousedown 1"));
  pump(200);
  const int fromX = 840, fromY = 640;
  for (int step = 1; step <= 10; ++step) {
    ASSERT_TRUE(shell("xdotool mousemove " + std::to_string(fromX + (to.h - fromX) * step / 10) + " " +
                      std::to_string(fromY + (to.v - fromY) * step / 10)));
    pump(60);
  }
  ASSERT_TRUE(shell("xdotool mousemove " + std::to_string(to.h + 1) + " " + std::to_string(to.v)));
  pump(200);
  ASSERT_TRUE(shell("xdotool mousemove " + std::to_string(to.h) + " " + std::to_string(to.v)));
  ASSERT_TRUE(PumpUntil(*platform, [&] { return target->itsDropFlag >= 0; })) << "the drag was not marked";
  EXPECT_NEAR(target->itsDropFlag, 0.6, 0.011);
  ASSERT_TRUE(shell("xdotool mouseup 1"));
  ASSERT_TRUE(PumpUntil(*platform, [&] { return !mixer.modes.empty(); })) << "the drop did not reach the mixer";
  EXPECT_EQ(mixer.modes, (std::vector<int32_t>{2}));
  ASSERT_EQ(mixer.gradient.GetStopCount(), 3);
  EXPECT_NEAR(mixer.gradient.GetStop(2)->itsPosition, 0.6, 0.011);
  double r = 0, g = 0, b = 0;
  mixer.gradient.GetStop(2)->GetRGB(&r, &g, &b);
  EXPECT_NEAR(g, 1, 1e-3);
  EXPECT_NEAR(r, 0, 1e-3);
  int status = 0;
  ASSERT_TRUE(PumpUntil(*platform, [&] { return waitpid(helper, &status, WNOHANG) == helper; }));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program saw its drag dropped: " << status;
  doc->itsPanes.canvas = canvas;
  frameWindow.reset();
  InstallWindowBridgeServices(nullptr);
}

// A colour dragged from a colour well of the framework's own (a real well
// in a window, its paint record offered as the application's drag type)
// onto the axis of the shown guides, between the stops, adds a stop there
// in the well's colour.
TEST_F(GradientGuidesWindow, AColourDraggedFromAColourWellOntoTheAxisAddsAStop) {
  doc->SetTool(kToolSelect);
  InstallWindowBridge();
  TestDirector director;
  auto frameWindow = std::make_unique<CWindow>(IntRect{0, 0, 500, 400}, 1, false, 0, false, &director, 31);
  frameWindow->AddDragType(kPaintDragType);
  auto* target = new XGPane(frameWindow.get(), nullptr, 400, 300, 0, 0, 0, 0, kPageW, kPageH, kMargin, 10, doc.get(),
                            nullptr);
  // The well below the canvas.
  auto* well = new XColorWell(frameWindow.get(), &director, 60, 40, 20, 340, 0, 0, 0);
  const xColorObj green = handle_test::RGB(0, 1, 0);
  well->SetColor(&green, 0);
  doc->itsPanes.canvas = target;
  frameWindow->MoveWindowTo(60, 80);
  frameWindow->Select();
  handle_test::MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0,
                            {{0.2, handle_test::RGB(1, 0, 0)}, {0.8, handle_test::RGB(0, 0, 1)}});
  target->SetGradientGuidesShown(1);
  ASSERT_TRUE(PumpUntil(*platform, [&] {
    target->Refresh();
    platform->DispatchPending();
    return target->itsHandleState[kGradientGuidesDrawn] == 1;
  })) << "the guides were not drawn";

  IntRect wellFrame;
  well->GetFrame(&wellFrame);
  const IntPoint from =
      well->PaneToGlobalPoint(IntPoint{(wellFrame.top + wellFrame.bottom) / 2, (wellFrame.left + wellFrame.right) / 2});
  IntPoint frame;
  target->DocumentToFramePoint(&frame, 10, 0);  // position 0.6, between the stops
  const IntPoint to = target->PaneToGlobalPoint(frame);
  auto at = [](const IntPoint& p) { return std::to_string(p.h) + " " + std::to_string(p.v); };
  // Each step of the drag is handled by the window before the next: the
  // step's command is done and the window has no event left to handle.
  auto step = [&](const std::string& actions) {
    return RunWhilePumping(*platform, "xdotool " + actions, [&] { return !platform->DispatchPending(); });
  };
  ASSERT_TRUE(step("mousemove " + at(from) + " mousedown 1"));
  // Past the drag threshold, until the well has offered its paint.
  int32_t moved = 0;
  ASSERT_TRUE(PumpUntil(*platform, [&] {
    moved += 4;
    return step("mousemove " + at(IntPoint{from.v - moved, from.h})) && well->GetDragRecord().token != 0;
  })) << "the well's drag did not start";
  const IntPoint start{from.v - moved, from.h};
  for (int i = 1; i <= 10; ++i)
    ASSERT_TRUE(
        step("mousemove " + at(IntPoint{start.v + (to.v - start.v) * i / 10, start.h + (to.h - start.h) * i / 10})));
  ASSERT_TRUE(step("mousemove " + at(IntPoint{to.v, to.h + 1})));
  ASSERT_TRUE(step("mousemove " + at(to)));
  ASSERT_TRUE(PumpUntil(*platform, [&] { return target->itsDropFlag >= 0; })) << "the drag was not marked";
  EXPECT_NEAR(target->itsDropFlag, 0.6, 0.011);
  ASSERT_TRUE(step("mouseup 1"));
  ASSERT_TRUE(PumpUntil(*platform, [&] { return !mixer.modes.empty(); })) << "the drop did not reach the mixer";
  EXPECT_EQ(mixer.modes, (std::vector<int32_t>{2}));
  ASSERT_EQ(mixer.gradient.GetStopCount(), 3);
  EXPECT_NEAR(mixer.gradient.GetStop(2)->itsPosition, 0.6, 0.011);
  double r = 0, g = 0, b = 0;
  mixer.gradient.GetStop(2)->GetRGB(&r, &g, &b);
  EXPECT_NEAR(g, 1, 1e-3);
  EXPECT_NEAR(r, 0, 1e-3);
  EXPECT_NEAR(b, 0, 1e-3);
  doc->itsPanes.canvas = canvas;
  frameWindow.reset();
  InstallWindowBridgeServices(nullptr);
}

}  // namespace
