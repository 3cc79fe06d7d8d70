// The canvas in a real window, inside a ruler scroll pane, over a document
// of 20 layers of rosettes (about a million segments): the picture builds
// through the background canvas job while the window keeps handling events
// (a key sent by xdotool while the job runs reaches the canvas before the
// job ends), and the final capture taken by ImageMagick's import matches the
// page bitmap rendered at the same zoom, outside the antialiased edges.
// Needs a display; skipped without one. The captures stay in the working
// folder.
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
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "elements/Recalc.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "host/App.h"
#include "host/Bundle.h"
#include "host/PngImage.h"
#include "host/gtk/GtkNativeView.h"
#include "host/gtk/GtkPlatform.h"
#include "platform/OffscreenWorld.h"
#include "platform/XNSView.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/CanvasWindowFixture.h"
#include "tests/support/GuiWindow.h"
#include "widgets/Appearance.h"
#include "widgets/Rulers.h"

namespace {

using testsupport::Capture;
using testsupport::DisplayForTests;
using testsupport::PixelAt;
using testsupport::PumpUntil;
using testsupport::RequestedScale;
using testsupport::Rgb;

constexpr int kWinW = 460, kWinH = 360;
constexpr double kPageW = 300, kPageH = 200, kMargin = 20;

class WindowApp : public CApplication {
 public:
  void StartUp() override {}
};

// The canvas as the window's key target: it notes whether the canvas job
// was still running when a key reached it.
class KeyCanvas : public XGPane {
 public:
  using XGPane::XGPane;
  void DoKeyDown(KeyEventRecord*, EventModifiers*) override {
    ++keys;
    if (GetDocument() != nullptr && GetDocument()->IsCanvasJobBusy()) keysWhileJobRan.fetch_add(1);
  }
  int keys = 0;
  std::atomic<int> keysWhileJobRan{0};
};

class CanvasWindow : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!DisplayForTests()) GTEST_SKIP() << "no display";
    if (RequestedScale() != 1) GTEST_SKIP() << "compared at device scale 1";
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::BundleInfo info;
    info.name = "Spirelle Test";
    info.version = "1.0";
    info.identifier = "org.example.spirelle-canvas-window";
    host::SetBundleInfo(info);
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallAppearanceModule();
    host::gtk::GtkNativeView::SetDesktopPrefersDark(GetParam());
    app = std::make_unique<WindowApp>();
    app->FinishStartUp();
    InstallCanvasServices();
    GetCanvasSettings() = CanvasSettings{};
    GetCanvasSettings().hasDarkBackground = true;
    offMainBefore = host::GetOffMainThreadCallCount();

    root = std::make_unique<TestRootView>(kWinW, kWinH);
    root->fixedContentSize = false;
    scroll = new XRulerScrollPane(root.get(), nullptr, 1, kWinW, kWinH, 0, 0, kSizeStretches, kSizeStretches, true,
                                  true, 0, false);
    IntRect interior;
    scroll->GetInterior(&interior);
    doc = std::make_unique<XDoc>();
    doc->itsDocSetup->itsWidth = kPageW;
    doc->itsDocSetup->itsHeight = kPageH;
    doc->itsDocSetup->itsPreviewMargins = kMargin;
    canvas = new KeyCanvas(scroll, nullptr, interior.right - interior.left, interior.bottom - interior.top,
                           interior.left, interior.top, kSizeStretches, kSizeStretches, kPageW, kPageH, kMargin, 10,
                           doc.get(), nullptr);
    scroll->SetPanorama(canvas);
    doc->itsPanes.canvas = canvas;
    BuildRosettes();

    root->CreateNSView();
    auto* bridge = static_cast<XNSView*>(root->GetOwnNSView());
    ASSERT_NE(bridge, nullptr);
    view = static_cast<host::gtk::GtkNativeView*>(bridge->GetHostView());
    window = std::make_unique<host::gtk::NativeViewWindow>(view, "canvas");
    window->Show();
    ASSERT_TRUE(PumpUntil(*platform, [&] { return window->IsMapped(); }));
    canvas->BecomeTarget();
  }
  void TearDown() override {
    if (doc != nullptr) {
      doc->WaitUntilIdle();
      EXPECT_EQ(host::GetOffMainThreadCallCount(), offMainBefore);
      doc->itsPanes.canvas = nullptr;
    }
    window.reset();
    root.reset();
    doc.reset();
    app.reset();
    host::gtk::GtkNativeView::SetDesktopPrefersDark(false);
    GetCanvasSettings() = CanvasSettings{};
    InstallAppearanceServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    platform.reset();
  }

  // 20 layers of 18 rosettes of 360 loops: 20 x 18 x 2,880 segments.
  void BuildRosettes() {
    for (int l = 0; l < 20; ++l) {
      XGodFather* layer = testsupport::AddCanvasLayer(doc.get(), canvas, "Layer " + std::to_string(l + 1));
      for (int r = 0; r < 18; ++r) AddRosette(layer, 20 + 4 * r + l * 0.2, 360);
    }
  }

  void AddRosette(XGodFather* layer, double radius, int32_t frequency) {
    XBase* base = testsupport::AddCircleBase(layer, radius, false);
    testsupport::AddStrokedRosette(base, frequency, 0.25);
    base->NeedsRecalc = base->NeedsRebuild = base->NeedsRedraw = 0;
    base->DrawState = 0;
  }

  std::unique_ptr<host::RasterImage> Shot(const std::string& name) {
    view->Display(false);
    for (int i = 0; i < 20; ++i) platform->DispatchPending();
    const std::string path = "canvas_window_" + name + ".png";
    if (!Capture(window->GetXWindowId(), path)) return nullptr;
    return host::ReadPngFile(path);
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<WindowApp> app;
  std::unique_ptr<TestRootView> root;
  std::unique_ptr<XDoc> doc;
  std::unique_ptr<host::gtk::NativeViewWindow> window;
  host::gtk::GtkNativeView* view = nullptr;
  XRulerScrollPane* scroll = nullptr;
  KeyCanvas* canvas = nullptr;
  int offMainBefore = 0;
};

TEST_P(CanvasWindow, ThePictureBuildsInTheBackgroundAndMatchesThePageBitmap) {
  // The first drawing starts the canvas job.
  canvas->Refresh();
  ASSERT_TRUE(PumpUntil(*platform, [&] { return doc->IsCanvasJobBusy(); }));
  const std::string key = "xdotool windowactivate --sync " + std::to_string(window->GetXWindowId()) +
                          " key a >/dev/null 2>&1";
  std::thread sender([&] { (void)std::system(key.c_str()); });
  const bool handled = PumpUntil(*platform, [&] { return canvas->keys > 0; });
  sender.join();
  ASSERT_TRUE(handled) << "the key never reached the canvas";
  EXPECT_GT(canvas->keysWhileJobRan.load(), 0) << "the job ended before the window handled the key";

  // The job completes; its refresh shows the picture.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (doc->IsCanvasJobBusy() && std::chrono::steady_clock::now() < deadline) platform->DispatchPending();
  ASSERT_FALSE(doc->IsCanvasJobBusy());
  ASSERT_TRUE(PumpUntil(*platform, [&] {
    platform->DispatchPending();
    return canvas->itsLastDraw.documentShown || canvas->itsLastDraw.composedShown;
  }));
  canvas->Refresh();
  ASSERT_EQ(root->IsDarkAppearance(), GetParam());
  auto shot = Shot(GetParam() ? "rosettes_dark" : "rosettes_light");
  ASSERT_NE(shot, nullptr) << "import failed";

  std::unique_ptr<u_XGWorld> page(canvas->RenderPageBitmap(72 * canvas->GetZoom() / 100));
  ASSERT_NE(page, nullptr);
  // The page's top-left corner in the window.
  IntPoint corner;
  canvas->DocumentToFramePoint(&corner, -kPageW / 2, kPageH / 2);
  IntPoint inWindow = canvas->PaneToWindowPoint(corner);
  const int ox = inWindow.h, oy = inWindow.v;
  const int w = page->GetWidth(), rows = page->GetRows();
  auto pageRgb = [&](int x, int y) {
    const uint8_t* p = page->GetPixels() + size_t(y) * page->GetRowBytes() + size_t(x) * 4;
    return Rgb{p[1], p[2], p[3]};
  };
  {
    host::RasterImage out;
    out.width = w;
    out.height = rows;
    out.rgba.resize(size_t(w) * rows * 4);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgb c = pageRgb(x, y);
        uint8_t* o = &out.rgba[(size_t(y) * w + x) * 4];
        o[0] = uint8_t(c.r), o[1] = uint8_t(c.g), o[2] = uint8_t(c.b), o[3] = 255;
      }
    host::WritePngFile(GetParam() ? "canvas_window_page_bitmap_dark.png" : "canvas_window_page_bitmap_light.png", out);
  }
  // Paper white: the page's top-left inner corner, clear of every rosette;
  // black: the middle of the rosettes, solid ink in both pictures.
  const Rgb paper = PixelAt(*shot, ox + 5, oy + 5);
  const Rgb black = PixelAt(*shot, ox + w / 2, oy + rows / 2);
  ASSERT_EQ(pageRgb(5, 5).r, 255);
  ASSERT_EQ(pageRgb(w / 2, rows / 2).r, 0);
  int compared = 0, differing = 0;
  for (int y = 3; y < rows - 3; ++y)
    for (int x = 3; x < w - 3; ++x) {
      // Antialiased edges: any neighbour of a different colour.
      const Rgb c = pageRgb(x, y);
      bool edge = false;
      for (int dy = -1; dy <= 1 && !edge; ++dy)
        for (int dx = -1; dx <= 1 && !edge; ++dx) {
          const Rgb n = pageRgb(x + dx, y + dy);
          edge = n.r != c.r || n.g != c.g || n.b != c.b;
        }
      if (edge) continue;
      if (ox + x >= shot->width || oy + y >= shot->height || ox + x < 0 || oy + y < 0) continue;
      ++compared;
      const Rgb s = PixelAt(*shot, ox + x, oy + y);
      // The view is shown through the display's colour conversion, the page
      // bitmap is not: each expected channel is placed between the capture's
      // own black and paper white.
      auto expect = [](int value, int black, int white) { return black + (white - black) * value / 255; };
      const Rgb e{expect(c.r, black.r, paper.r), expect(c.g, black.g, paper.g), expect(c.b, black.b, paper.b)};
      if (std::abs(s.r - e.r) > 2 || std::abs(s.g - e.g) > 2 || std::abs(s.b - e.b) > 2) ++differing;
    }
  EXPECT_GT(compared, w * rows / 4);
  EXPECT_EQ(differing, 0) << "of " << compared;
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, CanvasWindow, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
