// The view bridge over the headless native view: a root view with its own
// native view draws its panes into the view's bitmap, invalidated pane
// rectangles reach the native view in window coordinates and redraw only
// that area, the device scale and the desktop's appearance reach the views.
#include <gtest/gtest.h>

#include "host/Platform.h"
#include "host/headless/HeadlessNativeView.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/XNSView.h"
#include "tests/framework/ViewTestSupport.h"

namespace {

class NativeViewTest : public testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    InstallViewBridge();
    root.fixedContentSize = false;
    root.CreateNSView();
    ASSERT_NE(root.GetOwnNSView(), nullptr);
    view = static_cast<host::headless::HeadlessNativeView*>(static_cast<XNSView*>(root.GetOwnNSView())->GetHostView());
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
  }

  // Whether the device pixel is opaque red.
  bool IsRed(int x, int y) {
    const host::Pixel8 p = view->GetBitmap().ReadPixel(x, y);
    return p.red == 255 && p.green == 0 && p.blue == 0 && p.alpha == 255;
  }
  bool IsBlank(int x, int y) { return view->GetBitmap().ReadPixel(x, y).alpha == 0; }

  host::headless::HeadlessPlatform platform;
  TestRootView root{200, 100};
  host::headless::HeadlessNativeView* view = nullptr;
};

}  // namespace

TEST_F(NativeViewTest, ContentSizeAndTheSquareAtThePanesTopLeft) {
  int32_t w = 0, h = 0;
  root.GetRootContentSize(&w, &h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 100);
  auto* pane = new FillPane(&root, 50, 40, 30, 20);
  pane->fill = MakeRect(0, 0, 10, 10);
  view->Display(false);
  EXPECT_TRUE(IsRed(30, 20));
  EXPECT_TRUE(IsRed(39, 29));
  EXPECT_TRUE(IsBlank(40, 29));
  EXPECT_TRUE(IsBlank(39, 30));
  EXPECT_TRUE(IsBlank(29, 20));
  EXPECT_EQ(root.GetBackingScaleFactor(), 1.0);
}

TEST_F(NativeViewTest, AnInvalidatedPaneRedrawsOnlyItsArea) {
  auto* a = new FillPane(&root, 40, 40, 10, 10);
  auto* b = new FillPane(&root, 40, 40, 100, 10);
  view->Display(false);
  ASSERT_EQ(a->draws, 1);
  ASSERT_EQ(b->draws, 1);
  view->ClearInvalidations();

  a->Refresh();
  ASSERT_EQ(view->GetInvalidations().size(), 1u);
  const host::Rect r = view->GetInvalidations()[0];
  EXPECT_EQ(r.x, 10);
  EXPECT_EQ(r.y, 10);
  EXPECT_EQ(r.width, 40);
  EXPECT_EQ(r.height, 40);
  view->Display(true);
  EXPECT_EQ(a->draws, 2);
  EXPECT_EQ(b->draws, 1) << "the other pane is not drawn again";
  view->Display(true);
  EXPECT_EQ(a->draws, 2) << "nothing left to draw";

  // A part of a pane, clipped to what is drawable, in window coordinates.
  view->ClearInvalidations();
  b->InvalidatePaneRect(MakeRect(30, 30, 60, 60));
  ASSERT_EQ(view->GetInvalidations().size(), 1u);
  EXPECT_EQ(view->GetInvalidations()[0].x, 130);
  EXPECT_EQ(view->GetInvalidations()[0].width, 10);
  // A hidden pane asks for nothing.
  b->Hide();
  view->ClearInvalidations();
  b->InvalidatePaneRect(MakeRect(0, 0, 10, 10));
  EXPECT_TRUE(view->GetInvalidations().empty());
}

TEST_F(NativeViewTest, ScaleTwoDrawsTwiceTheDevicePixels) {
  auto* pane = new FillPane(&root, 50, 40, 30, 20);
  pane->fill = MakeRect(0, 0, 10, 10);
  view->SetScaleFactor(2);
  EXPECT_EQ(root.GetBackingScaleFactor(), 2.0) << "asked of the native view before any drawing";
  view->Display(true);  // the scale change invalidated the whole view
  EXPECT_EQ(pane->draws, 1);
  EXPECT_EQ(root.GetBackingScale(), 2.0) << "learnt from the context";
  EXPECT_TRUE(IsRed(60, 40));
  EXPECT_TRUE(IsRed(79, 59));
  EXPECT_TRUE(IsBlank(80, 59));
  EXPECT_TRUE(IsBlank(79, 60));
  EXPECT_TRUE(IsBlank(59, 40));
}

TEST_F(NativeViewTest, TheDesktopsAppearanceReachesThePanes) {
  struct Watcher : FillPane {
    using FillPane::FillPane;
    int changes = 0;
    void AppearanceChanged() override {
      ++changes;
      BuildThemeColors(nullptr, nullptr);
    }
  };
  auto* pane = new Watcher(&root, 50, 40, 30, 20);
  // The first question determines the appearance, which counts as a change.
  EXPECT_FALSE(root.IsDarkAppearance());
  EXPECT_EQ(pane->changes, 1);
  pane->changes = 0;
  EXPECT_EQ(pane->GetThemeColors(nullptr)->ink.red, 0);
  view->SetDesktopDark(true);
  EXPECT_TRUE(pane->IsDarkAppearance());
  EXPECT_EQ(pane->changes, 1);
  EXPECT_EQ(pane->GetThemeColors(nullptr)->ink.red, 1) << "rebuilt on the notice";
  root.SetAppearance(0);  // forced light
  EXPECT_FALSE(pane->IsDarkAppearance());
  EXPECT_EQ(pane->changes, 2);
  view->SetDesktopDark(false);
  EXPECT_EQ(pane->changes, 2) << "the effective appearance did not change";
}

TEST_F(NativeViewTest, AResizedViewAdjustsItsPanesBySizingCodes) {
  auto* fixed = new FillPane(&root, 20, 20, 10, 10, kSizeFollowsLeft, kSizeFollowsTop);
  auto* right = new FillPane(&root, 20, 20, 170, 10, kSizeFollowsRight, kSizeFollowsBottom);
  auto* wide = new FillPane(&root, 180, 20, 10, 50, kSizeStretches, kSizeStaysCentred);
  view->SetSize(230, 110);
  int32_t h = 0, v = 0;
  fixed->GetPosition(&h, &v);
  EXPECT_EQ(h, 10);
  EXPECT_EQ(v, 10);
  right->GetPosition(&h, &v);
  EXPECT_EQ(h, 200);
  EXPECT_EQ(v, 20);
  wide->GetPosition(&h, &v);
  EXPECT_EQ(wide->GetWidth(), 210);
  EXPECT_EQ(v, 55);
  // The panes that moved asked for their old and new places to be drawn.
  EXPECT_FALSE(view->GetInvalidations().empty());
}

TEST_F(NativeViewTest, PicturesDrawnByAPaneStayUpright) {
  // A picture 2 pixels wide and 2 high: its top row red, its bottom row blue.
  const uint8_t rgba[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  struct PicturePane : FillPane {
    using FillPane::FillPane;
    host::Image picture;
    void DrawContent(const IntRect&) override {
      host::GraphicsContext* c = BeginDrawing();
      if (c == nullptr) return;
      c->DrawImage(picture, PaneToCocoaRect(MakeRect(0, 0, 20, 20)));
      EndDrawing(c);
    }
  };
  auto* pane = new PicturePane(&root, 40, 40, 50, 30);
  pane->picture = host::Image::FromRGBA(rgba, 2, 2, 8);
  ASSERT_TRUE(pane->picture);
  view->Display(false);
  EXPECT_TRUE(IsRed(52, 32)) << "the picture's top row at the top";
  const host::Pixel8 bottom = view->GetBitmap().ReadPixel(52, 47);
  EXPECT_EQ(bottom.blue, 255);
  EXPECT_EQ(bottom.red, 0);
}

TEST_F(NativeViewTest, APaneWithItsOwnNativeViewIsNotDrawnByItsWindow) {
  auto* own = new FillPane(&root, 40, 40, 10, 10);
  auto* inner = new FillPane(own, 10, 10, 0, 0);
  auto* plain = new FillPane(&root, 40, 40, 100, 10);
  own->CreateNSView();
  ASSERT_NE(own->GetOwnNSView(), nullptr);
  EXPECT_EQ(inner->GetNSViewOwner(), own);
  view->Display(false);
  EXPECT_EQ(own->draws, 0) << "its own native view draws it";
  EXPECT_EQ(inner->draws, 0);
  EXPECT_EQ(plain->draws, 1);
  // Its invalidations go to its own native view, not to the window's.
  view->ClearInvalidations();
  inner->Refresh();
  EXPECT_TRUE(view->GetInvalidations().empty());
}

TEST_F(NativeViewTest, ScaleNoticesAndDrawingNow) {
  struct Notified : FillPane {
    using FillPane::FillPane;
    int notices = 0;
    double lastScale = 0;
    bool WantsScaleChangeNotice() override { return true; }
    void BackingScaleChanged() override {
      ++notices;
      lastScale = GetBackingScale();
    }
  };
  auto* pane = new Notified(&root, 40, 40, 10, 10);
  view->Display(false);
  EXPECT_EQ(pane->notices, 1) << "the first drawing always tells";
  EXPECT_EQ(pane->lastScale, 1.0);
  view->Display(false);
  EXPECT_EQ(pane->notices, 1);
  view->SetScaleFactor(2);
  pane->DisplayNow(true);
  EXPECT_EQ(pane->draws, 3);
  EXPECT_EQ(pane->notices, 2);
  EXPECT_EQ(pane->lastScale, 2.0);
  // Drawing now draws what was invalidated, and only that.
  pane->Refresh();
  pane->DisplayNow(true);
  EXPECT_EQ(pane->draws, 4);
  pane->DisplayNow(true);
  EXPECT_EQ(pane->draws, 4);
  pane->DisplayNow(false);
  EXPECT_EQ(pane->draws, 5);
}
