// Pane drawing: the view's Draw and the pane recursion bounded by the dirty
// rectangle, the drawing bracket, clipping, drag images, the background and
// the theme colour table. Drawn into y-up bitmaps the size of the root's
// content (the native window coordinates); pixels are read y-down.
#include <gtest/gtest.h>

#include <memory>

#include "framework/AppearanceServices.h"
#include "tests/framework/ViewTestSupport.h"

namespace {

constexpr int kWidth = 120, kHeight = 80;

struct Canvas {
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kWidth, kHeight, host::PixelLayout::kPremultipliedARGB);
  host::GraphicsContext context{*bitmap};
  Canvas() {
    context.SetFillColor(host::RGBA{1, 1, 1, 1});
    context.FillRect(host::Rect{0, 0, kWidth, kHeight});
  }
  bool IsRed(int x, int y) {
    context.Flush();
    const host::Pixel8 p = bitmap->ReadPixel(x, y);
    return p.red == 255 && p.green == 0 && p.blue == 0 && p.alpha == 255;
  }
  bool IsWhite(int x, int y) {
    context.Flush();
    const host::Pixel8 p = bitmap->ReadPixel(x, y);
    return p.red == 255 && p.green == 255 && p.blue == 255;
  }
};

IntRect Whole() { return MakeRect(0, 0, kWidth, kHeight); }

}  // namespace

TEST(PaneDrawing, ASquareAtPaneZeroAppearsAtThePanesTopLeft) {
  TestRootView root(kWidth, kHeight);
  auto* pane = new FillPane(&root, 40, 30, 25, 15);
  pane->fill = MakeRect(0, 0, 10, 10);
  Canvas canvas;
  root.Draw(Whole(), &canvas.context);
  // The square covers window x 25..34 and v 15..24 (y-down rows).
  EXPECT_TRUE(canvas.IsRed(25, 15));
  EXPECT_TRUE(canvas.IsRed(34, 24));
  EXPECT_TRUE(canvas.IsWhite(35, 24));
  EXPECT_TRUE(canvas.IsWhite(34, 25));
  EXPECT_TRUE(canvas.IsWhite(24, 15));
  EXPECT_TRUE(canvas.IsWhite(25, 14));
  EXPECT_EQ(canvas.context.GetGStateDepth(), 0) << "every bracket restored its state";
  EXPECT_EQ(root.GetDrawContext(), nullptr);
}

TEST(PaneDrawing, TheDirtyRectangleBoundsTheRecursion) {
  TestRootView root(kWidth, kHeight);
  auto* left = new FillPane(&root, 50, 50, 0, 0);
  auto* right = new FillPane(&root, 50, 50, 60, 0);
  auto* inner = new FillPane(right, 10, 10, 30, 30);
  Canvas canvas;

  root.Draw(MakeRect(0, 0, 0, 0), &canvas.context);
  EXPECT_EQ(left->draws + right->draws, 0) << "an empty rectangle draws nothing";
  EXPECT_EQ(root.GetDrawContext(), nullptr);

  // Only the left pane meets the dirty part; it is asked for the part in its
  // own coordinates and draws nowhere else (the bracket clips to itself, not
  // to the dirty part: the native view clips to that).
  root.Draw(MakeRect(10, 10, 20, 20), &canvas.context);
  EXPECT_EQ(left->draws, 1);
  EXPECT_EQ(right->draws, 0);
  EXPECT_EQ(inner->draws, 0);
  ASSERT_EQ(left->drawnRects.size(), 1u);
  const IntRect r = left->drawnRects[0];
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.right, 20);
  EXPECT_EQ(r.bottom, 20);

  // Meeting the right pane but not its inner pane: the content is drawn
  // and the inner pane is skipped.
  root.Draw(MakeRect(60, 0, 70, 10), &canvas.context);
  EXPECT_EQ(right->draws, 1);
  EXPECT_EQ(inner->draws, 0);
  root.Draw(MakeRect(95, 35, 100, 40), &canvas.context);
  EXPECT_EQ(inner->draws, 1);
  EXPECT_EQ(right->draws, 2);

  // A pane whose drawable part misses the dirty part still gets its content
  // call, with an empty rectangle, when its enclosure is drawn.
  inner->MoveTo(45, 0, false);  // half outside the right pane
  right->drawnRects.clear();
  right->DrawPane(MakeRect(60, 40, 65, 45));
  ASSERT_EQ(right->drawnRects.size(), 1u);
  EXPECT_FALSE(IsIntRectEmpty(right->drawnRects[0]));
  inner->drawnRects.clear();
  inner->DrawPane(MakeRect(0, 70, 5, 75));
  ASSERT_EQ(inner->drawnRects.size(), 1u) << "the content is asked for even an empty rectangle";
  EXPECT_TRUE(IsIntRectEmpty(inner->drawnRects[0]));
}

TEST(PaneDrawing, ExceptionsAreDroppedAndTheContextForgotten) {
  class Failing : public FillPane {
   public:
    using FillPane::FillPane;
    void DrawContent(const IntRect&) override {
      BeginDrawing();  // the bracket is left open by the failure
      throw std::runtime_error("drawing failed");
    }
  };
  TestRootView root(kWidth, kHeight);
  new Failing(&root, 20, 20, 0, 0);
  auto* later = new FillPane(&root, 20, 20, 50, 0);
  Canvas canvas;
  canvas.context.SaveGState();
  EXPECT_NO_THROW(root.Draw(Whole(), &canvas.context));
  EXPECT_EQ(root.GetDrawContext(), nullptr);
  EXPECT_EQ(later->draws, 0) << "the pass stops at the failure";
  EXPECT_EQ(canvas.context.GetGStateDepth(), 1) << "the caller's state is as it was";
  canvas.context.RestoreGState();
}

TEST(PaneDrawing, BracketOutsideDrawingAndOfAPaneNotShown) {
  TestRootView root(kWidth, kHeight);
  auto* pane = new FillPane(&root, 40, 40, 0, 0);
  EXPECT_EQ(pane->BeginDrawing(), nullptr) << "no drawing in progress";

  // A hidden pane drawing through its enclosure's content gets no area.
  class Host : public FillPane {
   public:
    using FillPane::FillPane;
    FillPane* child = nullptr;
    void DrawContent(const IntRect& r) override {
      FillPane::DrawContent(r);
      child->DrawContent(r);  // drawn by hand, whatever its visibility
    }
  };
  auto* host = new Host(&root, 60, 60, 50, 10);
  host->colour = host::RGBA{1, 1, 1, 1};
  host->child = new FillPane(host, 20, 20, 0, 0);
  host->child->Hide();
  Canvas canvas;
  root.Draw(Whole(), &canvas.context);
  EXPECT_TRUE(canvas.IsRed(5, 5)) << "the visible pane";
  EXPECT_TRUE(canvas.IsWhite(55, 15)) << "the hidden pane's clip has no area";
}

TEST(PaneDrawing, ClipToDrawableAndEnclosure) {
  TestRootView root(kWidth, kHeight);
  auto* pane = new FillPane(&root, 40, 40, 0, 0);
  IntRect out = MakeRect(1, 2, 3, 4);
  EXPECT_FALSE(pane->ClipToDrawable(MakeRect(50, 50, 60, 60), &out));
  EXPECT_EQ(out.left, 0);
  EXPECT_EQ(out.top, 0);
  EXPECT_EQ(out.right, 0);
  EXPECT_EQ(out.bottom, 0);
  EXPECT_TRUE(pane->ClipToDrawable(MakeRect(30, 30, 60, 60), &out));
  EXPECT_EQ(out.right, 40);
  EXPECT_TRUE(pane->IntersectsDrawable(MakeRect(39, 39, 45, 45)));
  EXPECT_FALSE(pane->IntersectsDrawable(MakeRect(40, 0, 45, 45)));
  auto* sub = new FillPane(pane, 20, 20, 30, 30);
  sub->ClipToEnclosure(MakeRect(0, 0, 20, 20), &out);
  EXPECT_EQ(out.right, 10);
  EXPECT_EQ(out.bottom, 10);
}

TEST(PaneDrawing, DragImageDrawsTheHiddenPartAndPutsTheApertureBack) {
  TestRootView root(kWidth, kHeight);
  auto* encl = new FillPane(&root, 50, 50, 0, 0);
  encl->colour = host::RGBA{1, 1, 1, 1};
  auto* pane = new FillPane(encl, 40, 40, 30, 30);  // 20 x 20 of it visible
  IntRect aperture;
  pane->GetAperture(&aperture);
  ASSERT_EQ(aperture.right, 20);

  auto bitmap = host::Bitmap::Create(40, 40, host::PixelLayout::kPremultipliedARGB);
  host::GraphicsContext context(*bitmap);
  pane->DrawForDragImage(MakeRect(0, 0, 40, 40), &context, false, false);
  context.Flush();
  for (const auto& [x, y] : {std::pair{1, 1}, std::pair{35, 35}, std::pair{38, 2}, std::pair{2, 38}}) {
    const host::Pixel8 p = bitmap->ReadPixel(x, y);
    EXPECT_EQ(p.red, 255) << x << "," << y;
    EXPECT_EQ(p.alpha, 255) << x << "," << y;
  }
  IntRect after;
  pane->GetAperture(&after);
  EXPECT_TRUE(IntRectsEqual(after, aperture));
  EXPECT_FALSE(pane->IsDrawingOffscreen());
  EXPECT_EQ(context.GetGStateDepth(), 0);
}

TEST(PaneDrawing, ClearBackgroundAndThemeBackgroundsPending) {
  TestRootView root(kWidth, kHeight);
  Canvas canvas;
  root.SetBackgroundKinds(kBackgroundClear, 0);
  root.Draw(MakeRect(10, 10, 20, 20), &canvas.context);
  canvas.context.Flush();
  EXPECT_EQ(canvas.bitmap->ReadPixel(15, 15).alpha, 0) << "-151 clears";
  EXPECT_EQ(canvas.bitmap->ReadPixel(25, 15).alpha, 255);
  root.SetActive(false);
  root.Draw(MakeRect(30, 10, 40, 20), &canvas.context);
  EXPECT_EQ(canvas.bitmap->ReadPixel(35, 15).alpha, 255) << "the inactive kind is none";

  // A theme background is drawn in the appearance module's colour, asked
  // with the view's dark flag.
  root.SetActive(true);
  root.dark = true;
  root.SetBackgroundKinds(-104, -104);
  static int sAskedDark = -1;
  AppearanceServices services;
  services.getBackgroundKindColor = [](int32_t kind, ThemeRGBA* out, const AppearanceState& state) {
    sAskedDark = state.dark;
    if (kind != -104) return false;
    *out = ThemeRGBA{1, 0, 0, 1};
    return true;
  };
  InstallAppearanceServices(&services);
  root.Draw(MakeRect(50, 10, 60, 20), &canvas.context);
  InstallAppearanceServices(nullptr);
  EXPECT_EQ(sAskedDark, 1);
  EXPECT_TRUE(canvas.IsRed(55, 15));
  EXPECT_TRUE(canvas.IsWhite(65, 15));
}

TEST(PaneTheme, InkFollowsTheLookContext) {
  for (bool dark : {false, true}) {
    TestRootView root(kWidth, kHeight);
    root.dark = dark;
    auto* pane = new FillPane(&root, 40, 40, 0, 0);
    EXPECT_FALSE(pane->IsThemeColorsSet());
    const ThemeColorTable* t = pane->GetThemeColors(nullptr);
    EXPECT_TRUE(pane->IsThemeColorsSet());
    EXPECT_TRUE(pane->IsLookContextSet());
    const double ink = dark ? 1 : 0;
    EXPECT_EQ(t->ink.red, ink);
    EXPECT_EQ(t->ink.green, ink);
    EXPECT_EQ(t->ink.blue, ink);
    EXPECT_EQ(t->ink.alpha, 1);
    EXPECT_EQ(t->faintInk.alpha, dark ? 0.5 : 0.7);
    EXPECT_EQ(t->dark, dark ? 1 : 0);
    EXPECT_EQ(t->alert.red, dark ? 1 : 0.875);
    // Without the appearance module the theme entries stay cleared.
    EXPECT_EQ(t->text.alpha, 0);
    EXPECT_EQ(t->theme536.alpha, 0);
    // A copy into the caller's table.
    ThemeColorTable copy;
    EXPECT_EQ(pane->GetThemeColors(&copy), &copy);
    EXPECT_EQ(copy.ink.red, ink);
  }
}

TEST(PaneTheme, ThemeEntriesComeFromTheAppearanceModuleWithTheLook) {
  TestRootView root(kWidth, kHeight);
  root.dark = true;
  auto* pane = new FillPane(&root, 40, 40, 0, 0);
  AppearanceServices services;
  services.getThemeColor = [](ThemeColorId id, ThemeRGBA* out, const AppearanceState& state) {
    *out = ThemeRGBA{id / 1000.0, double(state.dark), 0, 1};
    return true;
  };
  services.lightenColor = [](ThemeRGBA* out, const ThemeRGBA& c, double amount) {
    *out = ThemeRGBA{c.red + (1 - c.red) * amount, c.green + (1 - c.green) * amount,
                     c.blue + (1 - c.blue) * amount, c.alpha};
  };
  InstallAppearanceServices(&services);
  // An explicit light look overrides the pane's own appearance.
  AppearanceState look;
  look.dark = 0;
  ThemeColorTable table;
  pane->BuildThemeColors(&table, &look);
  InstallAppearanceServices(nullptr);
  EXPECT_EQ(table.text.red, 0.106);
  EXPECT_EQ(table.textBackground.red, 0.108);
  EXPECT_EQ(table.theme534.red, 0.534);
  EXPECT_EQ(table.theme536.red, 0.536);
  EXPECT_EQ(table.text.green, 0) << "asked with the given look";
  EXPECT_EQ(table.ink.red, 0);
  EXPECT_DOUBLE_EQ(table.alertLight.green, 0.025 + 0.975 * 0.5);
  AppearanceState stored;
  pane->GetLookContext(&stored);
  EXPECT_EQ(stored.dark, 0) << "the look given is the pane's look context now";
  EXPECT_EQ(pane->GetThemeColors(nullptr)->ink.red, 0) << "the table built is the pane's";
}
