// The image corrector in a real window: an image element's curve through
// (0, 0), (0.5, 0.5), (1, 1) is shown, and xdotool drags the middle point
// from 50 to 80 per cent output. The inspector's side hears 401 while the
// point moves and 402 once on release; collecting into the element gives it
// the dragged curve; the capture shows the new mark and an empty plot where
// the old one was. Needs a display; skipped without one. The capture stays
// in the working folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/Bureaucrat.h"
#include "framework/Window.h"
#include "host/PngImage.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "images/CorrectionSpline.h"
#include "images/ImageCommon.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/GuiWindow.h"
#include "tools/CurvesAllPanes.h"
#include "tools/CurvesPane.h"
#include "tools/ImageKorrector.h"
#include "tools/ToneCurveCommands.h"
#include "widgets/Appearance.h"

namespace {

using testsupport::PixelAt;
using testsupport::Rgb;
using namespace tone_curve;

struct Recorder : CBureaucrat {
  Recorder() : CBureaucrat(nullptr) {}
  std::vector<CommandNumber> got;
  bool DoCommand(CommandNumber command, void*) override {
    got.push_back(command);
    return true;
  }
  int Count(CommandNumber c) const {
    int n = 0;
    for (CommandNumber g : got) n += g == c ? 1 : 0;
    return n;
  }
};

class RecordingKorrector : public XImageKorrector {
 public:
  explicit RecordingKorrector(CBureaucrat* supervisor) : XImageKorrector(supervisor) {}
  CBureaucrat* GetInspector() override { return &inspector; }
  Recorder inspector;
};

class ImageKorrectorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::DisplayForTests()) GTEST_SKIP() << "no display";
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    gCommandTarget = nullptr;
    app = std::make_unique<TestApp>();
    app->FinishStartUp();
  }
  void TearDown() override {
    gCommandTarget = nullptr;
    if (korrector != nullptr) korrector->Close(true, true);
    app.reset();
    gCommandTarget = nullptr;
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    if (platform) platform->DispatchPending();
    platform.reset();
  }
  host::gtk::GtkHostWindow* Host() {
    return static_cast<host::gtk::GtkHostWindow*>(
        static_cast<XNSWindow*>(korrector->GetWindow()->GetNSWindowBridge())->GetHostWindow());
  }
  // A curve value's pixel in the window (y down, under the menu bar).
  IntPoint OnScreen(double x, double y) {
    XCurvesPane* graph = korrector->GetEditor()->GetGraph();
    int32_t h = 0, v = 0;
    graph->ValueToPanePoint(x, y, &h, &v);
    const IntPoint p = graph->PaneToWindowPoint(IntPoint{v, h});
    return IntPoint{p.v + static_cast<int32_t>(Host()->GetMenuBarHeight()), p.h};
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<TestApp> app;
  RecordingKorrector* korrector = nullptr;
};

TEST_F(ImageKorrectorWindow, DraggingTheMiddlePointReachesTheInspectorAndTheElement) {
  korrector = new RecordingKorrector(app.get());
  XImageCommon image;
  image.CorrectionSpline_Original = new XCorrectionSpline();
  const double points[] = {0, 0, 0.5, 0.5, 1, 1};
  image.CorrectionSpline_Original->SetPoints(points, 6);
  korrector->ShowElementCorrection(&image);
  korrector->EndShowing(&image);
  korrector->EnableEditing();
  // Whole on the screen (the corrector keeps no placement of its own yet).
  korrector->GetWindow()->MoveWindowTo(100, 100);
  korrector->SelectWindow();
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
    return Host()->IsMapped() && Host()->GetXWindowId() != 0 && korrector->GetWindow()->IsActive();
  }));
  korrector->inspector.got.clear();
  ASSERT_TRUE(testsupport::PumpUntil(
      *platform, [&] { return Host()->GetContentRect().height >= korrector->GetContentHeight(); }));
  korrector->GetWindow()->DisplayWindow(false);
  for (int i = 0; i < 20; ++i) platform->DispatchPending();
  ASSERT_TRUE(testsupport::Capture(Host()->GetXWindowId(), "image_korrector_before.png"));

  const IntPoint from = OnScreen(0.5, 0.5), to = OnScreen(0.5, 0.8);
  const std::string w = std::to_string(Host()->GetXWindowId());
  auto move = [&](int x, int y) {
    return "xdotool mousemove --sync --window " + w + " " + std::to_string(x) + " " + std::to_string(y) + "; ";
  };
  std::string script = "(" + move(from.h + 30, from.v + 30) + "sleep 0.2; " + move(from.h, from.v) +
                       "sleep 0.2; xdotool mousedown 1; sleep 0.2; ";
  for (int step = 1; step <= 5; ++step) script += move(from.h, from.v + (to.v - from.v) * step / 5) + "sleep 0.1; ";
  script += "xdotool mouseup 1) >/dev/null 2>&1 &";
  ASSERT_EQ(std::system(script.c_str()), 0);
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return korrector->inspector.Count(kCmdLiveDragEnd) > 0; }))
      << "no end of the drag reached the inspector (" << korrector->inspector.got.size() << " commands)";
  EXPECT_GE(korrector->inspector.Count(kCmdLiveDrag), 1);
  EXPECT_EQ(korrector->inspector.Count(kCmdLiveDragEnd), 1);

  // The element takes the dragged curve: the middle point kept its input
  // (the pointer moved straight up) and sits at 80 per cent within a pixel.
  ASSERT_TRUE(korrector->CollectCorrection(static_cast<XElement*>(&image)));
  ASSERT_NE(image.CorrectionSpline_Original, nullptr);
  double x = 0, y = 0;
  image.CorrectionSpline_Original->GetPoint(1, &y, &x);
  const double pixel = 1.0 / korrector->GetEditor()->GetGraph()->GetPlotHeight();
  EXPECT_NEAR(x, 0.5, pixel);
  EXPECT_NEAR(y, 0.8, pixel);

  korrector->GetWindow()->DisplayWindow(false);
  for (int i = 0; i < 20; ++i) platform->DispatchPending();
  const std::string path = "image_korrector_drag.png";
  ASSERT_TRUE(testsupport::Capture(Host()->GetXWindowId(), path));
  auto shot = host::ReadPngFile(path);
  ASSERT_NE(shot, nullptr);
  // Between the grid lines: where the straight line passed at input 0.45
  // the plot shows its ground now (the new curve runs near 0.74 there), as
  // beside it; the selected mark is drawn at the point's new place.
  const IntPoint groundAt = OnScreen(0.47, 0.43), lineAt = OnScreen(0.45, 0.45);
  const Rgb ground = PixelAt(*shot, groundAt.h, groundAt.v);
  const Rgb old = PixelAt(*shot, lineAt.h, lineAt.v);
  EXPECT_LT(std::abs(ground.r - old.r) + std::abs(ground.g - old.g) + std::abs(ground.b - old.b), 30)
      << "the old straight line is still drawn";
  int marked = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const Rgb p = PixelAt(*shot, to.h + dx, to.v + dy);
      if (std::abs(ground.r - p.r) + std::abs(ground.g - p.g) + std::abs(ground.b - p.b) > 60) ++marked;
    }
  EXPECT_GT(marked, 4) << "no mark where the point was dragged to";
}

}  // namespace
