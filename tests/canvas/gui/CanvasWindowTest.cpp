// The canvas in a real window, inside a ruler scroll pane, over a document
// of 20 layers of rosettes (about a million segments): the picture builds
// through the background canvas job while the window keeps handling events
// (a key sent by xdotool while the job runs reaches the canvas before the
// job ends), and the final capture taken by ImageMagick's import matches
// cairo's own drawing of the same curves at the same zoom where that drawing
// is solid ink or clear paper, and the page bitmap rendered at the same zoom
// outside the antialiased edges.
// Needs a display; skipped without one. The captures stay in the working
// folder.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
    curves.push_back(std::make_unique<CurveDataObject>());
    testsupport::AddStrokedRosette(base, frequency, kPen, curves.back().get());
    base->NeedsRecalc = base->NeedsRebuild = base->NeedsRedraw = 0;
    base->DrawState = 0;
  }

  // The same curves drawn by cairo itself (not through the program's
  // drawing) into a grey picture of the page at the scale given in pixels per
  // point, the page's top-left corner at its origin: black round-joined
  // strokes of the pen's width on white.
  std::vector<uint8_t> CairoPage(int width, int rows, double scale) const {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, rows);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_translate(cr, kPageW / 2 * scale, kPageH / 2 * scale);
    cairo_scale(cr, scale, -scale);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, kPen);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Each curve stroked by itself, as each is its own path on the canvas
    // (and one path of a million segments takes cairo minutes).
    for (const auto& curve : curves) {
      const PathSegment* s = curve->GetSegments();
      for (int32_t i = 0; i < curve->GetSegmentCount(); ++i) {
        if (i == 0 || s[i].p0.x != s[i - 1].p3.x || s[i].p0.y != s[i - 1].p3.y) cairo_move_to(cr, s[i].p0.x, s[i].p0.y);
        cairo_curve_to(cr, s[i].p1.x, s[i].p1.y, s[i].p2.x, s[i].p2.y, s[i].p3.x, s[i].p3.y);
      }
      if (curve->IsClosed()) cairo_close_path(cr);
      cairo_stroke(cr);
    }
    cairo_surface_flush(surface);
    std::vector<uint8_t> grey(size_t(width) * rows);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < width; ++x) grey[size_t(y) * width + x] = data[size_t(y) * stride + size_t(x) * 4 + 1];
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return grey;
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
  static constexpr double kPen = 0.25;
  std::vector<std::unique_ptr<CurveDataObject>> curves;  // every rosette's computed curve
};

TEST_P(CanvasWindow, ThePictureBuildsInTheBackgroundAndMatchesCairoAndThePageBitmap) {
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

  // Against cairo's drawing: wherever that drawing is solid black or clear
  // white two pixels around (well inside the ink or the paper, whatever the
  // antialiasing of either), the capture shows its own black or paper.
  const double scale = canvas->GetZoom() / 100.0;
  const std::vector<uint8_t> reference = CairoPage(w, rows, scale);
  {
    host::RasterImage out;
    out.width = w;
    out.height = rows;
    out.rgba.resize(size_t(w) * rows * 4);
    for (size_t i = 0; i < reference.size(); ++i) {
      uint8_t* o = &out.rgba[i * 4];
      o[0] = o[1] = o[2] = reference[i], o[3] = 255;
    }
    host::WritePngFile(GetParam() ? "canvas_window_cairo_dark.png" : "canvas_window_cairo_light.png", out);
  }
  int solid = 0, clear = 0, mismatched = 0;
  for (int y = 2; y < rows - 2; ++y)
    for (int x = 2; x < w - 2; ++x) {
      if (ox + x >= shot->width || oy + y >= shot->height || ox + x < 0 || oy + y < 0) continue;
      bool allInk = true, allPaper = true;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const uint8_t v = reference[size_t(y + dy) * w + size_t(x + dx)];
          allInk = allInk && v <= 8;
          allPaper = allPaper && v >= 247;
        }
      if (!allInk && !allPaper) continue;
      const Rgb want = allInk ? black : paper;
      const Rgb got = PixelAt(*shot, ox + x, oy + y);
      (allInk ? solid : clear) += 1;
      if (std::abs(got.r - want.r) > 24 || std::abs(got.g - want.g) > 24 || std::abs(got.b - want.b) > 24) ++mismatched;
    }
  EXPECT_GT(solid, w * rows / 20) << "cairo's drawing has little solid ink";
  EXPECT_GT(clear, w * rows / 20) << "cairo's drawing has little clear paper";
  EXPECT_EQ(mismatched, 0) << "of " << solid << " solid and " << clear << " clear pixels";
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
