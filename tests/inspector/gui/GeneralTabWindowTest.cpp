// The General tab in the inspector's real window (gtk backend, openbox),
// in the compact and the dark variant: the tab shows every control at its
// default grid; probes at the field, label and pop-up columns, placed from
// the control metrics here, find the fields' native entries, the labels'
// ink ending at the label edge and the preset pop-ups at the pop-up edge
// drawn there. The entries are given a ground of
// their own (blue; the text-string field red) so that their pixels are
// told apart from the panes'. Hiding the tab leaves no pixel of the
// text-string field's native view; showing it again brings the view back.
// The text-string view, wider than the part of the tab it lies in, leaves
// the separator and the tab beside it as they are drawn without it.
// Captures stay in the working folder. Skipped without a display.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include <algorithm>
#include <functional>
#include <utility>

#include "colour/SwatchWidgets.h"
#include "framework/Window.h"
#include "framework/WindowBridge.h"
#include "host/PngImage.h"
#include "host/gtk/GtkWindow.h"
#include "inspector/ControlColors.h"
#include "inspector/ElemDialoging.h"
#include "inspector/TabGeneral.h"
#include "platform/MLTEText.h"
#include "platform/XNSWindow.h"
#include "tests/support/CanvasWindowFixture.h"
#include "tests/support/GuiWindow.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"

namespace {

using testsupport::PixelAt;
using testsupport::Rgb;

host::gtk::GtkHostWindow* Host(CWindow* window) {
  return static_cast<host::gtk::GtkHostWindow*>(
      static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
}

bool Blue(Rgb p) { return p.b > 180 && p.r < 90 && p.g < 90; }
bool Red(Rgb p) { return p.r > 180 && p.g < 90 && p.b < 90; }
bool Ink(Rgb p) { return std::max({p.r, p.g, p.b}) < 110; }
int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class GeneralTabWindowTest : public testing::Test, protected testsupport::CanvasWindowHarness {
 protected:
  void SetUp() override {
    if (const std::string why = Open("org.spirelle.test.generaltab"); !why.empty()) GTEST_SKIP() << why;
    // The inspector's window is a real one.
    InstallWindowBridge();
  }
  void TearDown() override {
    inspector.reset();
    gAppearanceMode = 0;
    InstallWindowBridgeServices(nullptr);
    Close();
  }

  // The inspector's window in the variant, shown and mapped, its fields
  // given their grounds.
  void OpenInspector(int32_t appearance) {
    inspector.reset();
    gAppearanceMode = appearance;
    inspector = std::make_unique<XElemDialoging>(nullptr);
    inspector->SelectWindow();
    window = inspector->GetWindow();
    ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return Host(window)->IsMapped(); }));
    tab = inspector->GetGeneralTab();
    // With nothing inspected the tab shows its no-element layout; what is
    // looked at here is every control at the constructor's default grid.
    tab->ShowDefaultGrid();
    const RGBColor16 blue{0, 0, 0xFFFF}, red{0xFFFF, 0, 0};
    for (int32_t i = 1; i <= tab->GetSubviews()->GetCount(); ++i)
      if (auto* entry = dynamic_cast<CMLTEText*>(tab->GetSubviews()->GetItem(i))) {
        const RGBColor16& c = entry == tab->itsTextStringField ? red : blue;
        entry->SetBackgroundColor(c, c, true);
        entry->SetTextColor(c, true);
      }
  }

  // A capture once the condition holds on it (deadline of seconds).
  std::unique_ptr<host::RasterImage> CaptureWhen(const std::string& name,
                                                 const std::function<bool(const host::RasterImage&)>& ready) {
    std::unique_ptr<host::RasterImage> image;
    const std::string path = name + ".png";
    testsupport::PumpUntil(*platform, [&] {
      window->DisplayWindow(false);
      for (int i = 0; i < 20; ++i) platform->DispatchPending();
      if (!testsupport::Capture(Host(window)->GetXWindowId(), path)) return false;
      image = host::ReadPngFile(path);
      return image != nullptr && ready(*image);
    });
    return image;
  }

  // The window pixel of a point of the tab (x right, y down from its
  // top left), below the window's menu bar when it has one.
  std::pair<int, int> At(int32_t x, int32_t y) {
    const IntPoint w = tab->PaneToWindowPoint(IntPoint{y, x});
    return {w.h, w.v + static_cast<int>(Host(window)->GetMenuBarHeight())};
  }
  Rgb Pixel(const host::RasterImage& image, int32_t x, int32_t y) {
    const auto [h, v] = At(x, y);
    return PixelAt(image, h, v);
  }
  // Red pixels of the whole capture, and of them those outside the tab's
  // rectangle.
  struct RedCount {
    int all = 0, outside = 0;
  };
  RedCount CountRed(const host::RasterImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RedCount c;
    const auto [l, t] = At(left, top);
    const auto [r, b] = At(right, bottom);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (Red(PixelAt(image, x, y))) {
          ++c.all;
          if (x < l || x >= r || y < t || y >= b) ++c.outside;
        }
    return c;
  }

  std::unique_ptr<XElemDialoging> inspector;
  CWindow* window = nullptr;
  XTabGeneral* tab = nullptr;
};

TEST_F(GeneralTabWindowTest, EveryControlShowsAtItsDefaultGridInBothVariants) {
  for (const int32_t appearance : {0, 1}) {
    SCOPED_TRACE(appearance == 1 ? "dark" : "compact");
    OpenInspector(appearance);
    ASSERT_TRUE(tab->IsVisible());
    // Every control shown; a field's attached button shows only with its
    // field's button turned on.
    std::set<CPane*> attached;
    for (int32_t i = 1; i <= tab->GetSubviews()->GetCount(); ++i)
      if (auto* f = dynamic_cast<XDialogTextWButton*>(tab->GetSubviews()->GetItem(i))) {
        if (!f->ShowsButton()) attached.insert(f->GetAttachedButton());
      }
    for (int32_t i = 1; i <= tab->GetSubviews()->GetCount(); ++i) {
      auto* p = dynamic_cast<CPane*>(tab->GetSubviews()->GetItem(i));
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(attached.count(p) == 1 || p->IsVisible()) << "subview " << i;
    }
    // The grid from the metrics of the window's control size.
    const int32_t cs = inspector->itsControlSize;
    const bool dark = appearance == 1;
    const int32_t edit = GetEditTextHeight(cs);
    const int32_t presetW = dark ? 15 : 12, presetH = dark ? edit : 12;
    const int32_t popupLeft = tab->GetWidth() - (GetPaneMarginH(cs) + presetW) - 1;
    const int32_t fieldLeft = popupLeft - (GetSmallGapH(cs) + 60);
    const int32_t labelLeft = fieldLeft - (GetSmallGapH(cs) + GetLabelFieldGap(cs));
    const int32_t popupTop = dark ? -3 : 1;
    auto rowTop = [&](int32_t r) {
      return GetPaneMarginV(cs) + GetIconButtonOffset(cs) - 4 + (r - 1) * (GetRowSpacing(cs) + edit);
    };
    ASSERT_GE(fieldLeft - 2 - labelLeft, 4) << "no gap to probe between the label and field edges";

    // Every field's native entry drawn: blue along the field column's rows.
    const std::string name = std::string("general_tab_") + (dark ? "dark" : "compact");
    auto image = CaptureWhen(name, [&](const host::RasterImage& shot) {
      return Blue(Pixel(shot, fieldLeft + 30, rowTop(1) + edit / 2));
    });
    ASSERT_NE(image, nullptr) << "no capture of the entries";
    const Rgb ground = Pixel(*image, (labelLeft + fieldLeft - 2) / 2, rowTop(1) + edit / 2);
    EXPECT_FALSE(Blue(ground) || Red(ground) || Ink(ground)) << "the gap between label and field is not bare";

    // The window shows the tab's first rows; the rest lie below its edge.
    int32_t rows = 0;
    while (rows < kGeneralRowCount && At(0, rowTop(rows + 1) + edit).second <= image->height) ++rows;
    ASSERT_GE(rows, 2) << "the window shows less than two rows";
    for (int32_t r = 1; r <= rows; ++r) {
      SCOPED_TRACE(testing::Message() << "row " << r);
      const int32_t mid = rowTop(r) + edit / 2;
      // Row 2 carries the text-string field over the field column as well.
      auto entry = [&](Rgb p) { return Blue(p) || (r == 2 && Red(p)); };
      EXPECT_TRUE(entry(Pixel(*image, fieldLeft + 1, mid)));
      EXPECT_TRUE(entry(Pixel(*image, fieldLeft + 58, mid)));
      // Nothing of an entry on the label side of the field edge.
      for (int32_t x = labelLeft + 2; x < fieldLeft - 3; ++x) EXPECT_FALSE(entry(Pixel(*image, x, mid))) << x;
      // The labels' ink ends at the label edge.
      int32_t ink = 0;
      for (int32_t x = labelLeft - 30; x <= labelLeft; ++x)
        for (int32_t y = rowTop(r) + 2; y < rowTop(r) + edit - 2; ++y) ink += Ink(Pixel(*image, x, y)) ? 1 : 0;
      EXPECT_GT(ink, 0) << "no label ink before the label edge";
      for (int32_t x = labelLeft + 2; x < fieldLeft - 3; ++x)
        for (int32_t y = rowTop(r); y < rowTop(r) + edit; ++y) EXPECT_FALSE(Ink(Pixel(*image, x, y))) << x << ", " << y;
    }

    // The first row's preset pop-up drawn at the pop-up edge (wider pop-ups
    // of other kinds share the edge at the default grid, so the margin
    // beside it is not bare).
    const int32_t top = rowTop(1) + popupTop;
    int32_t drawn = 0;
    for (int32_t x = popupLeft; x < popupLeft + presetW; ++x)
      for (int32_t y = top; y < top + presetH; ++y) drawn += Distance(Pixel(*image, x, y), ground) > 60 ? 1 : 0;
    EXPECT_GT(drawn, presetW * presetH / 8) << "the preset pop-up is not drawn at the pop-up edge";
  }
}

TEST_F(GeneralTabWindowTest, HidingTheTabLeavesNoPixelOfTheTextStringView) {
  OpenInspector(0);
  CMLTEText* field = tab->itsTextStringField;
  ASSERT_NE(field->GetNativeEntry(), nullptr);
  const int32_t w = tab->GetWidth(), h = tab->GetHeight();

  auto shown = CaptureWhen("general_tab_text_shown",
                           [&](const host::RasterImage& shot) { return CountRed(shot, 0, 0, w, h).all > 0; });
  ASSERT_NE(shown, nullptr);
  const RedCount before = CountRed(*shown, 0, 0, w, h);
  EXPECT_GT(before.all, 0) << "the text-string view never drew";
  EXPECT_EQ(before.outside, 0) << "the view drew outside the tab";

  tab->Hide();
  EXPECT_FALSE(field->GetNativeEntry()->IsVisible());
  auto hidden = CaptureWhen("general_tab_text_hidden",
                            [&](const host::RasterImage& shot) { return CountRed(shot, 0, 0, w, h).all == 0; });
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(CountRed(*hidden, 0, 0, w, h).all, 0) << "pixels of the text-string view stay with the tab hidden";

  tab->Show();
  EXPECT_TRUE(field->GetNativeEntry()->IsVisible());
  auto again = CaptureWhen("general_tab_text_again",
                           [&](const host::RasterImage& shot) { return CountRed(shot, 0, 0, w, h).all > 0; });
  ASSERT_NE(again, nullptr);
  EXPECT_GT(CountRed(*again, 0, 0, w, h).all, 0) << "the view did not come back with the tab";
}

TEST_F(GeneralTabWindowTest, TheTextStringViewDrawsNothingBesideTheTab) {
  OpenInspector(0);
  CMLTEText* field = tab->itsTextStringField;
  ASSERT_NE(field->GetNativeEntry(), nullptr);
  const int32_t w = tab->GetWidth(), h = tab->GetHeight();
  // The view's rectangle in the window, and the part of it right of the tab.
  const host::Rect frame = field->GetNativeFrame();
  const int bar = static_cast<int>(Host(window)->GetMenuBarHeight());
  const int left = At(w, 0).first;
  const int right = static_cast<int>(frame.x + frame.width);
  const int top = static_cast<int>(frame.y) + bar, bottom = static_cast<int>(frame.y + frame.height) + bar;
  ASSERT_GT(right, left + 10) << "the text-string view does not reach past the tab";

  auto shown = CaptureWhen("general_tab_text_beside",
                           [&](const host::RasterImage& shot) { return CountRed(shot, 0, 0, w, h).all > 0; });
  ASSERT_NE(shown, nullptr);
  // The same window drawn whole without the view.
  field->Hide();
  window->Refresh();
  auto bare = CaptureWhen("general_tab_text_beside_bare",
                          [&](const host::RasterImage& shot) { return CountRed(shot, 0, 0, w, h).all == 0; });
  ASSERT_NE(bare, nullptr);
  int differing = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) differing += Distance(PixelAt(*shown, x, y), PixelAt(*bare, x, y)) > 9 ? 1 : 0;
  EXPECT_EQ(differing, 0) << "the text-string view drew over the panes beside the tab";
}

}  // namespace
