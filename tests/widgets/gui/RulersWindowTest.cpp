// A ruler scroll pane in a real window, light and dark, with a panorama of
// 4000 x 3000 at zoom 1 and 2.5: the long ticks in the capture taken by
// ImageMagick's import stand where the ruling formula puts them, and after
// wheel clicks sent by xdotool over the panorama they have moved by exactly
// the scrolled amount. Needs a display; skipped without one. The captures
// stay in the working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/Panorama.h"
#include "host/gtk/GtkNativeView.h"
#include "host/gtk/GtkPlatform.h"
#include "platform/XNSView.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/GuiWindow.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/Rulers.h"

namespace {

constexpr int kWinW = 420, kWinH = 320;

using testsupport::Capture;
using testsupport::DisplayForTests;
using testsupport::PixelAt;
using testsupport::PumpUntil;
using testsupport::RequestedScale;
using testsupport::Rgb;

// Runs xdotool with the arguments; false when it fails.
bool Xdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// The window's ground and the panorama, flat in theme colour 528.
class GroundPane : public XPane {
 public:
  using XPane::XPane;
  void DrawContent(const IntRect&) override {
    host::GraphicsContext* c = BeginDrawing();
    if (c == nullptr) return;
    AppearanceState s;
    FillAppearanceState(&s, this);
    ThemeRGBA ground;
    GetThemeColor(kThemePaneBackground, &ground, &s);
    DrawShadedBar(c, &ground, 0, 0, 0, 0, GetFrameCGRect());
    EndDrawing(c);
  }
};

class RulersWindow : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!DisplayForTests()) GTEST_SKIP() << "no display";
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallAppearanceModule();
    host::gtk::GtkNativeView::SetDesktopPrefersDark(GetParam());
    root = std::make_unique<TestRootView>(kWinW, kWinH);
    root->fixedContentSize = false;
    new GroundPane(root.get(), nullptr, kWinW, kWinH, 0, 0, 0, 2);
    pane = new XRulerScrollPane(root.get(), nullptr, 1, 400, 300, 10, 10, kSizeStretches, kSizeStretches, true,
                                true, 0, false);
    IntRect interior;
    pane->GetInterior(&interior);
    panorama = new CPanorama(pane, nullptr, interior.right - interior.left, interior.bottom - interior.top,
                             interior.left, interior.top, kSizeStretches, kSizeStretches);
    pane->SetPanorama(panorama);
    pane->SetScrollUnits(16, 16);
    panorama->SetBounds(MakeRect(0, 0, 4000, 3000));
    // As the canvas does after giving itself new bounds.
    pane->SetRulersZeroPoint(0, 0);
    pane->SyncRulersToScroll(0);
    root->CreateNSView();
    auto* bridge = static_cast<XNSView*>(root->GetOwnNSView());
    ASSERT_NE(bridge, nullptr);
    view = static_cast<host::gtk::GtkNativeView*>(bridge->GetHostView());
    window = std::make_unique<host::gtk::NativeViewWindow>(view, "rulers");
    window->Show();
    ASSERT_TRUE(PumpUntil(*platform, [&] { return window->IsMapped(); }));
    ASSERT_EQ(root->IsDarkAppearance(), GetParam());
  }
  void TearDown() override {
    window.reset();
    root.reset();
    host::gtk::GtkNativeView::SetDesktopPrefersDark(false);
    InstallAppearanceServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    platform.reset();
  }

  // Redraws everything and captures the window.
  std::unique_ptr<host::RasterImage> Shot(const std::string& name) {
    root->Refresh();
    view->Display(false);
    for (int i = 0; i < 20; ++i) platform->DispatchPending();
    const std::string path = "rulers_window_" + name + (GetParam() ? "_dark" : "_light") + "_scale" +
                             std::to_string(RequestedScale()) + ".png";
    if (!Capture(window->GetXWindowId(), path)) return nullptr;
    return host::ReadPngFile(path);
  }

  static int Luma(const Rgb& p) { return (p.r * 3 + p.g * 6 + p.b) / 10; }

  // Window columns of the top ruler's row 9 (long ticks only) that carry a
  // line, told from the ruler's background by their contrast.
  std::vector<int> TopTickColumns(const host::RasterImage& image) {
    const int s = RequestedScale();
    XRuler* top = pane->GetTopRuler();
    int32_t h = 0, v = 0;
    top->GetPosition(&h, &v);
    const int left = 10 + h, row = (10 + v + 9) * s + s / 2;
    // The background: the median of the row.
    std::vector<int> lumas;
    for (int x = left; x < left + top->GetWidth(); ++x) lumas.push_back(Luma(PixelAt(image, x * s + s / 2, row)));
    std::vector<int> sorted = lumas;
    std::sort(sorted.begin(), sorted.end());
    const int ground = sorted[sorted.size() / 2];
    std::vector<int> columns;
    for (size_t i = 0; i < lumas.size(); ++i)
      if (std::abs(lumas[i] - ground) > 40) columns.push_back(int(i));
    return columns;
  }
  // Window rows (from the left ruler's bottom edge, upward) of the left
  // ruler's column 9 that carry a line.
  std::vector<int> LeftTickOffsets(const host::RasterImage& image) {
    const int s = RequestedScale();
    XRuler* left = pane->GetLeftRuler();
    int32_t h = 0, v = 0;
    left->GetPosition(&h, &v);
    const int column = (10 + h + 9) * s + s / 2, bottom = 10 + v + left->GetHeight();
    std::vector<int> lumas;
    for (int y = 10 + v; y < bottom; ++y) lumas.push_back(Luma(PixelAt(image, column, y * s + s / 2)));
    std::vector<int> sorted = lumas;
    std::sort(sorted.begin(), sorted.end());
    const int ground = sorted[sorted.size() / 2];
    std::vector<int> offsets;
    // A tick at offset L covers the row whose lower edge is L - 1 above the
    // frame's lower edge: window row bottom - L.
    for (int y = 10 + v; y < bottom; ++y)
      if (std::abs(lumas[size_t(y - 10 - v)] - ground) > 40) offsets.push_back(bottom - y);
    std::sort(offsets.begin(), offsets.end());
    return offsets;
  }
  // The long-tick offsets the formula gives within [first, last].
  static std::vector<int> Expected(double v, int32_t scroll, double zero, int first, int last) {
    const RulerTickStep step = ComputeRulerTickStep(v);
    std::vector<int> out;
    const double s = scroll - zero;
    for (int64_t i = -100000; i <= 100000; i += 10) {
      const double pixels = step.perUnit ? v * double(i) / step.n : v * double(i) * step.n;
      const int l = int(std::trunc(pixels - s));
      if (l >= first && l <= last) out.push_back(l);
    }
    return out;
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<TestRootView> root;
  std::unique_ptr<host::gtk::NativeViewWindow> window;
  host::gtk::GtkNativeView* view = nullptr;
  XRulerScrollPane* pane = nullptr;
  CPanorama* panorama = nullptr;
};

TEST_P(RulersWindow, TicksFollowTheFormulaAndTheScrolling) {
  const int32_t topWidth = pane->GetTopRuler()->GetWidth();
  const int32_t leftHeight = pane->GetLeftRuler()->GetHeight();
  for (double zoom : {1.0, 2.5}) {
    SCOPED_TRACE(zoom);
    pane->SetRulersScale(zoom);
    // Back at the top left.
    pane->DoWheelScroll(IntPoint{}, nullptr, 1000, 1000);
    ASSERT_EQ(panorama->GetPosition().h, 0);
    ASSERT_EQ(panorama->GetPosition().v, 0);
    int32_t frameW = 0, frameH = 0;
    panorama->GetFrameSize(&frameW, &frameH);
    const int32_t below = 3000 - frameH;
    ASSERT_EQ(pane->GetLeftRuler()->GetScrollOffset(), below);
    auto first = Shot(zoom == 1.0 ? "zoom1" : "zoom2.5");
    ASSERT_NE(first, nullptr) << "import failed";
    EXPECT_EQ(TopTickColumns(*first), Expected(zoom, 0, 0, 0, topWidth - 1));
    // Vertical ticks: the offset L lies on window row bottom - L, so the
    // rows inside the frame are offsets 1 .. height.
    EXPECT_EQ(LeftTickOffsets(*first), Expected(zoom, below, 0, 1, leftHeight));

    // Five wheel clicks down and three to the right over the panorama, 16
    // pixels each.
    const std::string id = std::to_string(window->GetXWindowId());
    ASSERT_TRUE(Xdotool("mousemove --window " + id + " 200 150"));
    ASSERT_TRUE(Xdotool("click --repeat 5 --delay 20 5"));
    ASSERT_TRUE(Xdotool("click --repeat 3 --delay 20 7"));
    ASSERT_TRUE(PumpUntil(*platform, [&] {
      return panorama->GetPosition().v == 80 && panorama->GetPosition().h == 48;
    })) << "position " << panorama->GetPosition().h << ", " << panorama->GetPosition().v;
    EXPECT_EQ(pane->GetTopRuler()->GetScrollOffset(), 48);
    EXPECT_EQ(pane->GetLeftRuler()->GetScrollOffset(), below - 80);
    auto scrolled = Shot(zoom == 1.0 ? "zoom1_scrolled" : "zoom2.5_scrolled");
    ASSERT_NE(scrolled, nullptr) << "import failed";
    EXPECT_EQ(TopTickColumns(*scrolled), Expected(zoom, 48, 0, 0, topWidth - 1));
    EXPECT_EQ(LeftTickOffsets(*scrolled), Expected(zoom, below - 80, 0, 1, leftHeight));
    // Moved by the scrolled amount where the zoom keeps whole pixels: every
    // tick of the first capture that is still inside sits 48 further left.
    if (zoom == 1.0) {
      std::set<int> now;
      for (int c : TopTickColumns(*scrolled)) now.insert(c);
      for (int c : TopTickColumns(*first))
        if (c - 48 >= 0) {
          EXPECT_TRUE(now.count(c - 48)) << c;
        }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Appearances, RulersWindow, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
