// Windows over the headless desktop: the kinds and style flags, showing,
// selecting, key and main, the close request, the geometry over scripted
// screens and frame extents, sheets, full screen and miniaturising. The
// expected rectangles are worked out from the screens and extents below.
#include <gtest/gtest.h>

#include <memory>

#include "framework/Application.h"
#include "framework/Director.h"
#include "framework/Window.h"
#include "host/Platform.h"
#include "host/headless/HeadlessPlatform.h"
#include "host/headless/HeadlessWindow.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"

namespace {

using host::headless::HeadlessWindow;

// A director that counts the calls its window makes on it. The tests read these counters, so
// activation and deactivation are still forwarded to CDirector after counting, while a close
// request is passed on only when closes is set.
class TestDirector : public CDirector {
 public:
  TestDirector() : CDirector(nullptr, false) {}
  void PrepareWindow(CWindow* window) override {
    ++prepared;
    // Records whether the window already had its view when it asked to be prepared. The expected
    // value is false, since the view is made after this call.
    viewBeforePrepare = window->GetOwnNSView() != nullptr;
  }
  void WindowShownChanged() override { ++shownChanged; }
  void WindowActivated() override {
    ++activated;
    CDirector::WindowActivated();
  }
  int32_t WindowDeactivated() override {
    ++deactivated;
    return CDirector::WindowDeactivated();
  }
  void CloseWindow(CWindow* window) override {
    // Counted before the base call, because CDirector::CloseWindow may delete this director along
    // with its window, and no member can be touched after that.
    ++closeRequests;
    if (closes) CDirector::CloseWindow(window);
  }
  int prepared = 0, shownChanged = 0, activated = 0, deactivated = 0, closeRequests = 0;
  bool viewBeforePrepare = false;
  bool closes = false;
};

// A screen of 1280 x 1024 with a panel of 24 along its top; decorations of
// 2 left and right, 30 on top and 4 below.
host::ScreenInfo MainScreen() { return host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}; }

// Every test gets a fresh headless platform with one screen and known frame extents. Windows made
// in a test body are destroyed before TearDown runs, so they still find the platform and bridges
// installed. A director local to a test has to be declared before its window, so that the window
// goes first.
class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    platform.SetScreens({MainScreen()});
    platform.SetFrameExtents(2, 30, 2, 4);
    InstallViewBridge();
    InstallWindowBridge();
    gCommandTarget = nullptr;
  }
  void TearDown() override {
    // The global may still point at a director of the finished test, so it is cleared at both
    // ends. The services and the platform are then taken out in the reverse order of SetUp, before
    // the platform member itself is destroyed.
    gCommandTarget = nullptr;
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
  }

  // The defaults give a kind 1 window with all four style bits, 300 high and 400 wide, since
  // IntRect runs top, left, bottom, right. The caller owns the result, so a window that a close
  // request will delete must be made with plain new instead.
  std::unique_ptr<CWindow> Make(TestDirector* director, CWindowKind kind = 1, uint32_t flags = 31,
                                bool inMenu = false, int32_t limits = 0) {
    return std::make_unique<CWindow>(IntRect{0, 0, 300, 400}, kind, inMenu, limits, false, director, flags);
  }
  static XNSWindow* Native(CWindow* w) { return static_cast<XNSWindow*>(w->GetNSWindowBridge()); }
  // Goes through the native window, so it needs a window that has a director; one without has no
  // bridge to follow.
  static HeadlessWindow* Host(CWindow* w) { return static_cast<HeadlessWindow*>(Native(w)->GetHostWindow()); }
  static IntRect Content(CWindow* w) {
    IntRect r{0, 0, 0, 0};
    w->GetContentRect(&r);
    return r;
  }
  static void ExpectRect(const IntRect& r, int32_t top, int32_t left, int32_t bottom, int32_t right) {
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.bottom, bottom);
    EXPECT_EQ(r.right, right);
  }

  host::headless::HeadlessPlatform platform;
  TestDirector director;
};

}  // namespace

// Runs each window kind through one table. The windows are made with flag 1 alone, so the style
// mask is titled and closable plus whatever bits the kind itself adds.
TEST_F(WindowTest, KindsGiveTheirNativeObjectLevelBackgroundAndTransparency) {
  struct Case {
    CWindowKind kind;
    bool panel;
    uint32_t addedBits;
    int32_t level;
    int32_t active, inactive;
    double alpha;
    bool floating, raised;
  };
  const Case cases[] = {
      {0, false, 0, kWindowLevelNormal, -101, -101, 1.0, false, false},
      {1, false, 0, kWindowLevelNormal, -101, -101, 1.0, false, false},
      {2, false, 0, kWindowLevelNormal, -105, -106, 1.0, false, false},
      {3, false, 0, kWindowLevelNormal, -101, -101, 1.0, false, false},
      {4, true, kWindowStyleUtility, kWindowLevelFloating, -103, -104, 1.0, true, false},
      {5, true, kWindowStyleUtility | kWindowStyleHUD, kWindowLevelFloating, -103, -104, 1.0, true, false},
      {6, false, 0, kWindowLevelStatus, -101, -101, 0.95, true, false},
      {7, false, 0, kWindowLevelModalPanel, -105, -106, 1.0, false, true},
      {8, false, 0, kWindowLevelFloating, -101, -101, 0.98, false, true},
      {9, true, kWindowStyleDocModal, kWindowLevelNormal, -102, -102, 0.95, false, false},
      {10, false, 0, kWindowLevelNormal, -101, -101, 1.0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The window dies at the end of each pass, so the shared director never holds two of the
    // table's windows at once.
    auto w = Make(&director, c.kind, 1);
    XNSWindow* native = Native(w.get());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->IsPanel(), c.panel);
    EXPECT_EQ(native->GetStyleMask(), kWindowStyleTitled | kWindowStyleClosable | c.addedBits);
    EXPECT_EQ(native->GetLevel(), c.level);
    int32_t active = 0, inactive = 0;
    w->GetBackgroundKinds(&active, &inactive);
    EXPECT_EQ(active, c.active);
    EXPECT_EQ(inactive, c.inactive);
    EXPECT_DOUBLE_EQ(native->GetAlpha(), c.alpha);
    // Opacity follows alpha: kinds 6, 8 and 9, with 0.95 or 0.98, must not be reported as opaque.
    EXPECT_EQ(native->IsOpaque(), c.alpha == 1.0);
    EXPECT_EQ(w->IsFloating(), c.floating);
    EXPECT_EQ(w->IsRaisedLevel(), c.raised);
    // Floating windows always count as active.
    EXPECT_EQ(w->IsActive(), c.floating);
    EXPECT_EQ(w->IsSheet(), c.kind == 9);
  }
}

// The bits can be read off the cases: 17 is 16 + 1 and gives resizable and closable, 25 adds 8 for
// miniaturizable, and 25 yields the same mask as 31, so bits 2 and 4 have no effect. Bit 512
// removes the decoration altogether, whereas flags of 0 still leave a title bar.
TEST_F(WindowTest, StyleFlagsOnlyFourBitsCount) {
  struct Case {
    uint32_t flags;
    uint32_t mask;
    bool decorated;
  };
  const uint32_t all = kWindowStyleTitled | kWindowStyleClosable | kWindowStyleMiniaturizable | kWindowStyleResizable;
  const Case cases[] = {
      {512, 0, false},
      {512 | (1u << 21), 0, false},
      {31, all, true},
      {31 | 2 | 4 | (1u << 21), all, true},
      {0, kWindowStyleTitled, true},
      {17, kWindowStyleTitled | kWindowStyleClosable | kWindowStyleResizable, true},
      {25, all, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    auto w = Make(&director, 1, c.flags);
    EXPECT_EQ(Native(w.get())->GetStyleMask(), c.mask);
    EXPECT_EQ(Host(w.get())->GetSpec().decorated, c.decorated);
    EXPECT_EQ(w->IsClosable(), (c.mask & kWindowStyleClosable) != 0);
    EXPECT_EQ(w->IsResizable(), (c.mask & kWindowStyleResizable) != 0);
  }
}

// The constructor calls PrepareWindow exactly once, before the window's own view exists, and has
// registered the window with its director by the time it returns. Nothing is on screen until
// ShowWindow.
TEST_F(WindowTest, ANewWindowIsHiddenWithItsContentViewAndIsShownOnRequest) {
  auto w = Make(&director);
  EXPECT_EQ(director.prepared, 1);
  EXPECT_FALSE(director.viewBeforePrepare);
  EXPECT_EQ(director.GetWindow(), w.get());
  ASSERT_NE(w->GetOwnNSView(), nullptr);
  EXPECT_FALSE(w->IsVisible());
  EXPECT_FALSE(Host(w.get())->IsVisible());
  // The content of the toplevel is the window's own view.
  EXPECT_EQ(Host(w.get())->GetContent(), static_cast<XNSView*>(w->GetOwnNSView())->GetHostView());
  w->ShowWindow();
  EXPECT_TRUE(w->IsVisible());
  w->HideWindow();
  EXPECT_FALSE(w->IsVisible());
}

TEST_F(WindowTest, AWindowWithoutADirectorStaysInert) {
  // The window asks for a Window menu item, yet without a director it gets no native window, no
  // view and no command. The later calls must cope with those nulls and do nothing.
  CWindow w(IntRect{0, 0, 300, 400}, 1, true, 0, false, nullptr, 31);
  EXPECT_EQ(w.GetNSWindowBridge(), nullptr);
  EXPECT_EQ(w.GetOwnNSView(), nullptr);
  w.ShowWindow();
  w.Select();
  EXPECT_FALSE(w.IsVisible());
  EXPECT_EQ(w.GetWindowMenuCommand(), 0);
  EXPECT_EQ(w.SetRepresentedFile(nullptr), 0);
}

TEST_F(WindowTest, AutomaticWindowMenuCommandsCountFrom200000) {
  // The counter is global and other tests advance it, so it is set back here; otherwise the
  // expected numbers would depend on the order in which tests run.
  gNextWindowMenuCommand = kFirstWindowMenuCommand;
  auto first = Make(&director, 1, 31, true);
  TestDirector other;
  auto second = Make(&other, 1, 31, true);
  EXPECT_EQ(first->GetWindowMenuCommand(), 200000);
  EXPECT_EQ(second->GetWindowMenuCommand(), 200001);
  // Passing 0 takes the command away, and any explicit number is used as it stands in place of the
  // automatic count.
  first->AddToWindowMenu(0);
  EXPECT_EQ(first->GetWindowMenuCommand(), 0);
  first->AddToWindowMenu(4711);
  EXPECT_EQ(first->GetWindowMenuCommand(), 4711);
}

TEST_F(WindowTest, TitlesFreezeWhileTheSharedWindowValueIsSet) {
  auto w = Make(&director);
  xCFStringHandler title;
  title.SetCFString("Plan");
  w->SetTitle(&title);
  xCFStringHandler read;
  w->GetTitle(&read);
  EXPECT_EQ(read.GetCFString().ToUTF8(), "Plan");
  xCFStringHandler empty;
  empty.SetEmptyString();
  w->SetTitle(&empty);  // no text: unchanged
  EXPECT_EQ(Host(w.get())->GetTitle(), "Plan");
  {
    // The application lives only for this block, so its shared value cannot affect the other
    // tests. The same SetTitle call that worked above now leaves the host's title as it was.
    CApplication app;
    app.SetSharedWindowValue(1);
    title.SetCFString("Other");
    w->SetTitle(&title);
    EXPECT_EQ(Host(w.get())->GetTitle(), "Plan");
  }
}

TEST_F(WindowTest, TheCloseButtonOnlyAsksTheDirector) {
  auto w = Make(&director);
  w->Select();
  // The request travels from the host window to the director's CloseWindow. With closes left false
  // it is only counted, so the window has to stay visible and attached.
  Host(w.get())->SimulateCloseRequest();
  EXPECT_EQ(director.closeRequests, 1);
  EXPECT_TRUE(w->IsVisible());
  EXPECT_EQ(director.GetWindow(), w.get());
}

TEST_F(WindowTest, ADirectorThatAgreesClosesItselfAndItsWindow) {
  // Both objects are made with plain new because the close request deletes them; a smart pointer
  // here would delete them a second time. After the request neither pointer may be used, so the
  // remaining checks look only at the static window list and main window.
  auto* owner = new TestDirector;
  owner->closes = true;
  auto* w = new CWindow(IntRect{0, 0, 300, 400}, 1, false, 0, false, owner, 31);
  w->Select();
  EXPECT_EQ(XNSWindow::GetMainWindow(), Native(w));
  Host(w)->SimulateCloseRequest();  // deletes the director, which deletes the window
  EXPECT_EQ(XNSWindow::GetMainWindow(), nullptr);
  EXPECT_TRUE(XNSWindow::FrontToBack().empty());
}

// Key and main are separate states. The panel takes key from the document but leaves it main, and
// a window is deactivated only on losing main, which happens when the second document window is
// selected.
TEST_F(WindowTest, APanelTakesKeyWithoutTakingMain) {
  auto doc = Make(&director);
  TestDirector panelDirector;
  auto panel = Make(&panelDirector, 4);
  TestDirector otherDirector;
  auto other = Make(&otherDirector);

  doc->Select();
  EXPECT_TRUE(doc->IsKeyWindow());
  EXPECT_TRUE(doc->IsMainWindow());
  EXPECT_TRUE(doc->IsActive());
  // Selecting the window also makes its director the command target.
  EXPECT_EQ(gCommandTarget, &director);

  panel->Select();
  EXPECT_TRUE(panel->IsKeyWindow());
  EXPECT_FALSE(panel->IsMainWindow());
  EXPECT_FALSE(doc->IsKeyWindow());
  EXPECT_TRUE(doc->IsMainWindow());
  // Resigning key while staying main does not deactivate.
  EXPECT_EQ(director.deactivated, 0);
  EXPECT_TRUE(doc->IsActive());

  other->Select();
  EXPECT_TRUE(other->IsMainWindow());
  EXPECT_TRUE(other->IsKeyWindow());
  EXPECT_EQ(director.deactivated, 1);
  EXPECT_FALSE(doc->IsActive());
  EXPECT_EQ(XNSWindow::FrontToBack().front(), Native(other.get()));
}

TEST_F(WindowTest, TheCanBecomeAnswersAreHonoured) {
  auto w = Make(&director);
  // Refusing key does not stop Select from making the window main.
  w->SetCanBecomeKey(0);
  w->Select();
  EXPECT_FALSE(w->IsKeyWindow());
  EXPECT_TRUE(w->IsMainWindow());
  TestDirector d2;
  auto borderless = Make(&d2, 1, 512);
  // A borderless window, made with flag 512, refuses key by default; an explicit answer of 1
  // overrides that.
  EXPECT_FALSE(Native(borderless.get())->CanBecomeKeyWindow());
  borderless->SetCanBecomeKey(1);
  EXPECT_TRUE(Native(borderless.get())->CanBecomeKeyWindow());
}

TEST_F(WindowTest, FocusLeavingTheProgramKeepsMain) {
  auto w = Make(&director);
  w->Select();
  // Losing focus to another program drops key only. Main stays, and so the director is not told of
  // a deactivation.
  Host(w.get())->SimulateFocusLoss();
  EXPECT_FALSE(w->IsKeyWindow());
  EXPECT_TRUE(w->IsMainWindow());
  EXPECT_EQ(director.deactivated, 0);
}

TEST_F(WindowTest, MoveWindowToPlacesTheContentAndReadsBack) {
  auto w = Make(&director);
  // The arguments are horizontal, then vertical, and place the content rather than the frame: left
  // 100, top 200. The size of 300 by 400 puts bottom and right both at 500. The frame adds the
  // extents outside that: 200 - 30 = 170, 100 - 2 = 98, 500 + 4 = 504 and 500 + 2 = 502.
  w->MoveWindowTo(100, 200);
  ExpectRect(Content(w.get()), 200, 100, 500, 500);
  IntRect frame;
  w->GetWindowFrame(&frame);
  ExpectRect(frame, 170, 98, 504, 502);
  IntRect insets;
  w->GetFrameInsets(&insets);
  ExpectRect(insets, 30, 2, 4, 2);
  // The host's own y-down content rectangle.
  const host::Rect r = Host(w.get())->GetContentRect();
  EXPECT_EQ(r.x, 100);
  EXPECT_EQ(r.y, 200);
  // IntPoint holds the vertical value first, so this is v 210, h 130, and the result is 210 - 200
  // = 10 and 130 - 100 = 30.
  IntPoint p{210, 130};
  w->GlobalToContent(&p);
  EXPECT_EQ(p.v, 10);
  EXPECT_EQ(p.h, 30);
}

// A limit of -1 means none. The reported maximum then falls back to what the screen can hold,
// while a missing minimum is reported as -1.
TEST_F(WindowTest, LimitsOfNoneGiveTheScreensContentAreaAndNoMinimum) {
  auto w = Make(&director);
  IntPoint maxSize, minSize;
  w->GetMaxContentSize(&maxSize, &minSize);
  // 1280 - 2 - 2 wide; 1000 - 30 - 4 high.
  EXPECT_EQ(maxSize.h, 1276);
  EXPECT_EQ(maxSize.v, 966);
  EXPECT_EQ(minSize.h, -1);
  EXPECT_EQ(minSize.v, -1);
  // A maximum wider than the screen is replaced by the available width, in
  // the native maximum too.
  w->SetSizeLimits(-1, -1, 5000, -1);
  w->GetMaxContentSize(&maxSize, nullptr);
  EXPECT_EQ(maxSize.h, 1276);
  double mw = 0, mh = 0;
  Native(w.get())->GetContentMaxSize(&mw, &mh);
  EXPECT_EQ(mw, 1276);
  // The unset height limit stays practically unbounded in the native window, although
  // GetMaxContentSize reports the screen's 966 for it.
  EXPECT_GE(mh, 100000);
  auto limited = Make(&director, 1, 31, false, kSizeLimitsAll50);
  int32_t limits[4];
  limited->GetSizeLimits(limits);
  EXPECT_EQ(limits[0], 50);
  EXPECT_EQ(limits[3], 50);
  EXPECT_EQ(Host(limited.get())->GetMinWidth(), 50);
  EXPECT_EQ(Host(limited.get())->GetMaxHeight(), 50);
}

TEST_F(WindowTest, AStandardWidthOfZeroZoomsToTheFullWidth) {
  auto w = Make(&director);
  w->MoveWindowTo(100, 200);
  IntRect standard;
  w->GetStandardFrame(&standard, nullptr);
  // The screen content area: 24 + 30 + 2 .. 1024 - 4 - 1, 0 + 2 + 2 .. 1280 - 2 - 1.
  ExpectRect(standard, 56, 4, 1019, 1277);
  // A standard width of 500 is used as given and replaces the full width. Clearing the limits
  // below drops it again, and the width returns to 1277 - 4 = 1273.
  w->SetStandardSize(500, 0);
  w->GetStandardFrame(&standard, nullptr);
  EXPECT_EQ(standard.right - standard.left, 500);
  w->SetSizeLimits(-1, -1, -1, -1);  // forgets the standard size
  w->GetStandardFrame(&standard, nullptr);
  EXPECT_EQ(standard.right - standard.left, 1273);
  // The zoomed content is 1024 - 58 = 966 high and 1280 - 4 = 1276 wide, which is the maximum
  // content size of this screen and slightly more than the standard frame's 963 by 1273.
  w->Zoom();
  // The zoom's area is the screen's visible frame.
  ExpectRect(Content(w.get()), 58, 4, 1024, 1280);
}

TEST_F(WindowTest, SizeWindowWithNoChangeStillFitsWhenAsked) {
  auto w = Make(&director);
  w->MoveWindowTo(100, 900);
  // A size of -1 keeps the current one. With the third argument false the content stays at 900 to
  // 1200, although the screen ends at 1024.
  w->SizeWindow(-1, -1, false, 0, -1, -1);
  ExpectRect(Content(w.get()), 900, 100, 1200, 500);
  // With the third argument true the fit must still run, even though the size itself does not
  // change.
  w->SizeWindow(-1, -1, true, 0, -1, -1);
  // The frame reached 1204, 180 past the screen's bottom: it moves up by that.
  ExpectRect(Content(w.get()), 720, 100, 1020, 500);
}

TEST_F(WindowTest, SizingKeepsTheTopEdgeAndAppliesTheMinimumByMode) {
  auto w = Make(&director);
  w->MoveWindowTo(100, 200);
  w->SizeWindow(500, 400, false, 0, -1, -1);
  ExpectRect(Content(w.get()), 200, 100, 600, 600);
  w->SetSizeLimits(200, -1, -1, -1);
  struct Case {
    int32_t mode;
    int32_t width;
  };
  for (const Case& c : {Case{0, 200}, Case{-1, 200}, Case{1, 100}}) {
    SCOPED_TRACE(c.mode);
    // Each case starts again from a width of 300, so a result of 200 comes from the minimum and is
    // not left over from the case before. Modes 0 and -1 raise the requested 100 to the minimum of
    // 200, and mode 1 lets 100 through.
    w->SizeWindow(300, -1, false, 0, -1, -1);
    w->SizeWindow(100, -1, false, 0, c.mode, -1);
    const IntRect r = Content(w.get());
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.top, 200);
  }
  // Without a limit, mode -1 leaves the width alone.
  w->SetSizeLimits(-1, -1, -1, -1);
  w->SizeWindow(100, -1, false, 0, -1, -1);
  EXPECT_EQ(Content(w.get()).right - Content(w.get()).left, 100);
}

TEST_F(WindowTest, AWindowTallerThanTheScreenMovesToItsTopAndShrinks) {
  auto w = Make(&director);
  w->SizeWindow(400, 1200, false, 0, 1, 1);
  w->MoveWindowTo(100, 100);
  // With false the window is only moved. Its frame is 1200 + 34 = 1234 high against 1000
  // available, so it cannot fit: the top is aligned and the frame ends at 1258.
  w->FitOnScreen(false);
  // Its frame's top meets the screen's top (24): content at 54.
  ExpectRect(Content(w.get()), 54, 100, 1254, 500);
  // With true the height is cut as well: 1258 - 1024 = 234, so the content's bottom goes from 1254
  // to 1020 and the frame ends exactly at 1024.
  w->FitOnScreen(true);
  // Shrunk by the 234 the frame reached past 1024.
  ExpectRect(Content(w.get()), 54, 100, 1020, 500);
}

TEST_F(WindowTest, ConstrainToScreenLeavesASideOverhangAndFixesTheTop) {
  auto w = Make(&director);
  w->MoveWindowTo(-50, 200);
  // The content starts 50 left of the screen and stays there, because only the vertical position
  // is corrected.
  w->ConstrainToScreen();
  ExpectRect(Content(w.get()), 200, -50, 500, 350);
  w->MoveWindowTo(1100, 10);
  // The frame's top would be at 10 - 30 = -20, so it is brought down to 24, below the panel, which
  // puts the content at 54. The right edge stays at 1500, past the screen's 1280.
  w->ConstrainToScreen();
  ExpectRect(Content(w.get()), 54, 1100, 354, 1500);
}

TEST_F(WindowTest, GlobalVZeroIsTheTopEdgeOfTheScreensUnion) {
  // A second screen of 1024 x 768 above the first.
  platform.SetScreens({MainScreen(), host::ScreenInfo{{0, -768, 1024, 768}, {0, -768, 1024, 768}}});
  host::Rect bounds;
  GetScreensBounds(&bounds);
  EXPECT_EQ(bounds.x, 0);
  EXPECT_EQ(bounds.y, 0);  // the first screen's lower edge is the origin
  EXPECT_EQ(bounds.width, 1280);
  // The height is 1024 + 768 = 1792. Global v counts down from the top of the upper screen, so the
  // first screen spans 768 to 1792.
  EXPECT_EQ(bounds.height, 1792);
  EXPECT_EQ(FindScreenAtGlobalPoint(IntPoint{0, 10}), 1);
  EXPECT_EQ(FindScreenAtGlobalPoint(IntPoint{768, 10}), 0);  // shared edge: the first screen listed
  EXPECT_EQ(FindScreenAtGlobalPoint(IntPoint{800, 1100}), 0);
  // At v 10 only the upper screen is present, and it is 1024 wide, so h 1100 hits neither screen
  // although it lies inside the union.
  EXPECT_EQ(FindScreenAtGlobalPoint(IntPoint{10, 1100}), -1);
  const std::vector<NativeScreen> screens = GetNativeScreens();
  ExpectRect(CocoaScreenRectToGlobal(screens[1].frame), 0, 0, 768, 1024);
  ExpectRect(CocoaScreenRectToGlobal(screens[0].frame), 768, 0, 1792, 1280);
  auto w = Make(&director);
  // The position is in global coordinates, so the window lands on the upper screen. The host
  // measures from the first screen's top, which makes its y negative: 100 - 768 = -668.
  w->MoveWindowTo(300, 100);
  ExpectRect(Content(w.get()), 100, 300, 400, 700);
  EXPECT_EQ(Host(w.get())->GetContentRect().y, 100 - 768);
}

TEST_F(WindowTest, FullScreenNeedsTheBehaviourAndUsesTheWholeScreen) {
  auto w = Make(&director);
  w->Select();
  EXPECT_FALSE(w->CanFullScreen());
  // Without the behaviour set, the toggle has to be ignored.
  w->ToggleFullScreen();
  EXPECT_FALSE(Host(w.get())->IsFullscreen());
  w->SetFullScreenBehavior(1);
  EXPECT_TRUE(w->CanFullScreen());
  EXPECT_FALSE(w->IsFullScreen());
  w->ToggleFullScreen();
  EXPECT_TRUE(w->IsFullScreen());
  EXPECT_TRUE(w->GetUserFlag());
  // The counter has run since the window was made, so neither creation nor Select has called
  // WindowShownChanged; entering full screen is the first call.
  EXPECT_EQ(director.shownChanged, 1);
  IntRect screen;
  w->GetScreenRect(&screen);
  ExpectRect(screen, 0, 0, 1024, 1280);
  w->ToggleFullScreen();
  EXPECT_FALSE(w->IsFullScreen());
  EXPECT_FALSE(w->GetUserFlag());
  // The screen rectangle depends on the state: the whole screen from 0 in full screen, and the
  // visible frame from 24, under the panel, otherwise.
  w->GetScreenRect(&screen);
  ExpectRect(screen, 24, 0, 1024, 1280);
  // Panels have no full screen.
  TestDirector d2;
  auto panel = Make(&d2, 4);
  panel->SetFullScreenBehavior(1);
  EXPECT_FALSE(panel->CanFullScreen());
}

TEST_F(WindowTest, AFloatingWindowNeverMiniaturises) {
  // The default flags include the miniaturize bit, so it is the floating kind that prevents it
  // here. The last window below is an ordinary one that lacks the bit, since 17 is 16 + 1 without
  // 8.
  auto panel = Make(&director, 4);
  panel->Select();
  EXPECT_FALSE(panel->CanMiniaturize());
  panel->SetMiniaturized(true);
  EXPECT_FALSE(Host(panel.get())->IsIconified());
  TestDirector d2;
  auto w = Make(&d2);
  w->Select();
  w->SetMiniaturized(true);
  EXPECT_TRUE(w->IsMiniaturized());
  w->SetMiniaturized(false);
  EXPECT_FALSE(w->IsMiniaturized());
  TestDirector d3;
  auto plain = Make(&d3, 1, 17);  // no collapse box
  plain->SetMiniaturized(true);
  EXPECT_FALSE(plain->IsMiniaturized());
}

TEST_F(WindowTest, ASheetAttachesToItsParentUntilHidden) {
  auto parent = Make(&director);
  parent->Select();
  TestDirector sheetDirector;
  auto sheet = Make(&sheetDirector, 9, 0);
  // Showing the sheet links both sides: the parent and its director report it, and the host window
  // becomes modal and transient for the parent's. Until it is hidden the parent offers no drop
  // target.
  sheet->ShowAsSheet(parent.get());
  EXPECT_TRUE(parent->HasSheet(true));
  EXPECT_EQ(parent->GetSheet(true), sheet.get());
  EXPECT_EQ(Host(sheet.get())->GetTransientFor(), Host(parent.get()));
  EXPECT_TRUE(Host(sheet.get())->IsModal());
  EXPECT_TRUE(director.HasSheet());
  EXPECT_EQ(parent->FindDropTarget(nullptr, IntPoint{10, 10}), nullptr);
  // Hiding is what undoes the link, on the parent and in the host window alike.
  sheet->HideWindow();
  EXPECT_FALSE(parent->HasSheet(false));
  EXPECT_EQ(Host(sheet.get())->GetTransientFor(), nullptr);
  // Without a parent a sheet stands free.
  sheet->ShowAsSheet(nullptr);
  EXPECT_TRUE(sheet->IsVisible());
  EXPECT_FALSE(parent->HasSheet(false));
}

TEST_F(WindowTest, TabsStayInertWithoutDesktopTabbing) {
  // Permission and ability are separate: the window allows tabbing, but the desktop has none, so
  // the tab calls report nothing and showing the tab bar has no effect.
  SetAllowsWindowTabbing(true);
  EXPECT_EQ(IsWindowTabbingOn(), 0);
  auto w = Make(&director, 1, 31, true);
  EXPECT_TRUE(w->AllowsTabbing());
  EXPECT_FALSE(w->CanUseTabs());
  EXPECT_EQ(w->GetTabCount(), 0);
  EXPECT_EQ(w->CopyTabbedWindows(), nullptr);
  w->SetTabBarVisible(true);
  EXPECT_FALSE(w->HasTabs());
}

TEST_F(WindowTest, ResizeAnimationTimeFollowsTheKind) {
  struct Case {
    CWindowKind kind;
    double time;
  };
  for (const Case& c : {Case{1, 0.4}, Case{2, 0.3}, Case{3, 0.2}, Case{4, 0.3}}) {
    SCOPED_TRACE(c.kind);
    TestDirector d;
    auto w = Make(&d, c.kind);
    // Each kind is given the same 0.4. Kind 1 returns that value, and the other kinds return a
    // shorter time.
    EXPECT_DOUBLE_EQ(Native(w.get())->AnimationResizeTime(0.4), c.time);
  }
}

TEST_F(WindowTest, AViewsTitleIsItsWindows) {
  auto w = Make(&director);
  xCFStringHandler title;
  title.SetCFString("Rosette");
  // A window is accepted here as a view, and both setting and reading go through to the title of
  // its host window.
  title.SetViewTitle(w.get());
  EXPECT_EQ(Host(w.get())->GetTitle(), "Rosette");
  xCFStringHandler read;
  read.SetFromViewTitle(w.get());
  EXPECT_EQ(read.GetCFString().ToUTF8(), "Rosette");
}

TEST_F(WindowTest, ClosingASecondaryWindowDeletesItAndKeepsTheDirector) {
  director.closes = true;
  auto main = Make(&director);
  // The director already has a window, so this one is secondary and closing it must leave the
  // director alive. It is made with plain new because the request deletes it, and the pointer must
  // not be used afterwards.
  auto* secondary = new CWindow(IntRect{0, 0, 100, 100}, 1, false, 0, false, &director, 31);
  EXPECT_EQ(director.GetWindow(), main.get());
  secondary->Select();
  Host(secondary)->SimulateCloseRequest();  // deletes the secondary window
  EXPECT_EQ(director.closeRequests, 1);
  EXPECT_EQ(director.GetWindow(), main.get());
  // The first window was never shown, so it is not in the front-to-back list, which is empty once
  // the secondary one is gone.
  EXPECT_EQ(XNSWindow::FrontToBack().size(), 0u);
}
