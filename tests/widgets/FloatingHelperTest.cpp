// The floating helper window on the headless platform: a tip shows after
// its delay below the pointer, stays for moves of 20 pixels or less and is
// laid out again at 21; an empty text shows nothing; a mouse move over a
// pane that asks for no tip hides it at the end of the same move; the
// placement near the screen's bottom and right edges; a help text with its
// second line from a pane's hover help.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/StringHandler.h"
#include "framework/Desktop.h"
#include "framework/Document.h"
#include "framework/ViewBridge.h"
#include "framework/Window.h"
#include "host/Text.h"
#include "host/headless/HeadlessPlatform.h"
#include "host/headless/HeadlessWindow.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "foundation/FileSystemObject.h"
#include "widgets/Appearance.h"
#include "widgets/ColorPatch.h"
#include "widgets/ColorWell.h"
#include "widgets/FloatingHelper.h"
#include "widgets/StringText.h"
#include "widgets/WidgetPane.h"

namespace {

xCFStringHandler Text(const char* s) {
  xCFStringHandler t;
  t.AppendCString(s);
  return t;
}

class FloatingHelperTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    helper = std::make_unique<XFloatingHelper>();
    InstallFloatingHelperWindow(helper.get());
  }
  void TearDown() override {
    helper.reset();
    EXPECT_EQ(gFloatingHelper, nullptr);
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    AppTest::TearDown();
  }
  bool OnScreen() { return helper->GetWindow() != nullptr && helper->GetWindow()->IsNSWindowVisible(); }

  std::unique_ptr<XFloatingHelper> helper;
  int source = 0;
};

TEST_F(FloatingHelperTest, ATipShowsAfterItsDelayAndMovesOnlyBeyondTwentyPixels) {
  const xCFStringHandler text = Text("Visible");
  helper->ShowText(&text, IntPoint{300, 400}, &source, nullptr);
  EXPECT_FALSE(helper->IsShown());
  platform.AdvanceTime(0.2);
  EXPECT_FALSE(helper->IsShown());
  platform.AdvanceTime(0.1);
  ASSERT_TRUE(helper->IsShown());
  EXPECT_TRUE(OnScreen());
  // 16 pixels below the pointer.
  IntRect content{0, 0, 0, 0};
  helper->GetWindow()->GetContentRect(&content);
  EXPECT_EQ(content.left, 400);
  EXPECT_EQ(content.top, 316);
  EXPECT_GT(helper->GetContentWidth(), 0);

  const int32_t layOuts = helper->GetLayOutCount();
  helper->ShowText(&text, IntPoint{320, 420}, &source, nullptr);  // 20 each way: stays
  EXPECT_EQ(helper->GetLayOutCount(), layOuts);
  EXPECT_TRUE(helper->IsShown());
  helper->ShowText(&text, IntPoint{321, 400}, &source, nullptr);  // 21 down: laid out again, hidden
  EXPECT_EQ(helper->GetLayOutCount(), layOuts + 1);
  EXPECT_FALSE(helper->IsShown());
  platform.AdvanceTime(0.3);
  EXPECT_TRUE(helper->IsShown());
  // Another source counts as a move.
  int other = 0;
  helper->ShowText(&text, IntPoint{321, 400}, &other, nullptr);
  EXPECT_EQ(helper->GetLayOutCount(), layOuts + 2);
}

TEST_F(FloatingHelperTest, AnEmptyTextShowsNothingAndHidesAShownTip) {
  const xCFStringHandler text = Text("Locked");
  helper->ShowText(&text, IntPoint{300, 400}, &source, nullptr);
  platform.AdvanceTime(0.3);
  ASSERT_TRUE(helper->IsShown());
  const xCFStringHandler empty;
  int other = 0;
  helper->ShowText(&empty, IntPoint{300, 400}, &other, nullptr);
  EXPECT_FALSE(helper->IsShown());
  EXPECT_EQ(helper->GetShownText(), nullptr);
  platform.AdvanceTime(1);
  EXPECT_FALSE(helper->IsShown());
  EXPECT_FALSE(OnScreen());
}

// The mouse-move protocol: marked before the move, hidden after it unless a
// pane asked again; the settling before clicks and keys hides too.
TEST_F(FloatingHelperTest, AMoveOverAPaneWithoutHelpHidesTheTipAtTheEndOfTheMove) {
  const xCFStringHandler text = Text("Preview");
  const ViewEventHooks& hooks = GetViewEventHooks();
  ASSERT_NE(hooks.noteMouseMoved, nullptr);
  hooks.noteMouseMoved();
  helper->ShowText(&text, IntPoint{300, 400}, &source, nullptr);
  hooks.checkMouseMoved();
  platform.AdvanceTime(0.3);
  ASSERT_TRUE(helper->IsShown());
  hooks.noteMouseMoved();
  helper->ShowText(&text, IntPoint{305, 400}, &source, nullptr);  // asked again: stays
  hooks.checkMouseMoved();
  EXPECT_TRUE(helper->IsShown());
  hooks.noteMouseMoved();  // nobody asks
  hooks.checkMouseMoved();
  EXPECT_FALSE(helper->IsShown());
  EXPECT_FALSE(OnScreen());

  helper->ShowText(&text, IntPoint{300, 400}, &source, nullptr);
  platform.AdvanceTime(0.3);
  ASSERT_TRUE(helper->IsShown());
  ResetFloatingHelpers();
  EXPECT_FALSE(helper->IsShown());
  EXPECT_EQ(helper->GetShownText(), nullptr);
}

// Visible area (global, y down) 0..1280 x 24..1000: near the bottom the tip
// goes above the pointer (v - height - 18), near the right edge it keeps 2
// pixels inside; v never above -14 and h never left of 2.
TEST(FloatingHelperPlacement, KeepsTheTipOnTheScreen) {
  const IntRect visible{24, 0, 1000, 1280};
  const struct {
    IntPoint in;
    int32_t width, height;
    IntPoint out;
  } cases[] = {
      {{400, 300}, 100, 20, {400, 300}},
      {{970, 300}, 100, 20, {932, 300}},    // 970 + 20 + 16 > 1000
      {{964, 300}, 100, 20, {964, 300}},    // exactly at the edge: stays
      {{400, 1250}, 100, 20, {400, 1178}},  // 1250 + 100 > 1280
      {{-40, -30}, 100, 20, {-14, 2}},
  };
  for (const auto& c : cases) {
    const IntPoint got = XFloatingHelper::FitInArea(c.in, c.width, c.height, &visible);
    EXPECT_EQ(got.v, c.out.v) << c.in.v << "," << c.in.h;
    EXPECT_EQ(got.h, c.out.h) << c.in.v << "," << c.in.h;
  }
  const IntPoint bare = XFloatingHelper::FitInArea(IntPoint{5000, -9}, 100, 20, nullptr);
  EXPECT_EQ(bare.v, 5000);
  EXPECT_EQ(bare.h, 2);
}

// A pane's hover help with a second line reaches the helper through the
// services; the second line makes the tip taller.
TEST_F(FloatingHelperTest, HoverHelpWithASecondLineIsTaller) {
  const xCFStringHandler text = Text("Visible"), second = Text("Click to switch it on or off.");
  ASSERT_TRUE(ShowFloatingHoverHelp(&text, IntPoint{300, 400}, nullptr, nullptr));
  const int32_t oneLine = helper->GetContentHeight();
  EXPECT_GT(oneLine, 0);
  TestRootView root(100, 100);
  auto* pane = new XPane(&root, nullptr, 10, 10, 0, 0, 0, 0);
  ASSERT_TRUE(ShowFloatingHoverHelp(&text, IntPoint{300, 400}, pane, &second));
  EXPECT_GT(helper->GetContentHeight(), oneLine);
  platform.AdvanceTime(0.3);
  EXPECT_TRUE(helper->IsShown());
}

}  // namespace

// The tip is wide enough for its whole text, in the regular size and its
// second line in the small size: the content holds the left margin, the
// text's full width (as the text layout measures it, fractions included)
// and the 7 pixels of room. A label fitted to the width truncated toward
// zero would cut its own text in the middle.
TEST_F(FloatingHelperTest, TheTipIsWideEnoughForItsWholeText) {
  const int32_t left = helper->GetLookMode() == XFloatingHelper::kLookOwn ? 4 : 1;
  auto naturalWidth = [](const xCFStringHandler& s, int16_t font) {
    host::ThemeTextInfo info;
    info.fontId = font;
    return s.MeasureText(&info, nullptr, nullptr, 0);
  };
  for (const char* s : {"Visible", "Locked", "Click to switch it on or off.", "Selection colour"}) {
    const xCFStringHandler text = Text(s);
    helper->ShowText(&text, IntPoint{300, 400}, &source, nullptr);
    const double width = naturalWidth(text, host::kThemeFontSystem);
    ASSERT_GT(width, 0) << s;
    EXPECT_GE(helper->GetContentWidth(), left + width + 7) << s;
    // As a second line under a short title.
    const xCFStringHandler title = Text("V");
    helper->ShowText(&title, IntPoint{300, 400}, &source, &text);
    EXPECT_GE(helper->GetContentWidth(), left + naturalWidth(text, host::kThemeFontSmallSystem) + 7) << s;
    helper->Hide();
  }
}

// The pointer passes through a shown tip: the desktop's point lookups, which
// route a mouse move to the window under the pointer, find the window
// beneath the tip, not the tip.
TEST_F(FloatingHelperTest, PointLookupsPassThroughAShownTip) {
  ASSERT_NE(gDesktop, nullptr);
  CDocument document;
  auto* below = new CWindow(IntRect{0, 0, 500, 600}, kWindowKindDocument, true, 0, false, &document, 31);
  below->MoveWindowTo(100, 100);
  below->ShowWindow();
  const xCFStringHandler text = Text("Visible");
  helper->ShowText(&text, IntPoint{300, 400}, &source, nullptr);
  platform.AdvanceTime(0.3);
  ASSERT_TRUE(OnScreen());
  IntRect tip{0, 0, 0, 0};
  helper->GetWindow()->GetContentRect(&tip);
  const IntPoint inTip{tip.top + 2, tip.left + 2};
  CWindow* found = nullptr;
  ASSERT_TRUE(gDesktop->FindWindowAtPoint(inTip, nullptr, &found));
  EXPECT_EQ(found, below);
  EXPECT_EQ(gDesktop->FindNSWindowAtPoint(inTip, nullptr), below->GetNSWindowBridge());
}

// The tip is the program's own borderless window: a window manager puts no
// frame or title bar around it (a framed tip covered the control beside
// the pointer and took its click).
TEST_F(FloatingHelperTest, TheTipsWindowHasNoFrame) {
  const xCFStringHandler text = Text("Framed?");
  helper->ShowText(&text, IntPoint{300, 400}, &source, nullptr);
  platform.AdvanceTime(0.3);
  ASSERT_TRUE(OnScreen());
  auto* bridge = static_cast<XNSWindow*>(helper->GetWindow()->GetNSWindowBridge());
  ASSERT_NE(bridge, nullptr);
  auto* host = dynamic_cast<host::headless::HeadlessWindow*>(bridge->GetHostWindow());
  ASSERT_NE(host, nullptr);
  EXPECT_FALSE(host->GetSpec().decorated);
  EXPECT_EQ(host->GetSpec().hint, host::WindowTypeHint::kTooltip);
}

// ---------------------------------------------------------------------------
// Paints and file lists

namespace {

xColorObj RGBColour(double r, double g, double b) {
  xColorObj c;
  c.SetRGB(0, nullptr, nullptr, r, g, b);
  return c;
}

// A gradient of the stops at the positions, greys from black.
void SetStops(xGradientObj* g, std::initializer_list<double> positions) {
  g->DeleteStops();
  if (g->itsStops == nullptr) g->itsStops = new CPtrArray<xGradientColorPoint>;
  double grey = 0;
  for (double p : positions) {
    const xColorObj c = RGBColour(grey, grey, grey);
    g->itsStops->Append(new xGradientColorPoint(1, &c, p, 0.5));
    grey += 0.2;
  }
}

std::string TextOf(XStringText* label) {
  xCFStringHandler t;
  label->CopyText(&t, 1);
  return t.GetCFString().ToUTF8();
}

}  // namespace

// The move and content rules hold for a paint as for a text: 20 pixels
// keep the tip, 21 lay it out again; an equal paint (its name included)
// lays out nothing, a renamed one does.
TEST_F(FloatingHelperTest, APaintTipFollowsTheSameMoveAndContentRules) {
  xGradient_or_xColor paint;
  const xColorObj red = RGBColour(1, 0, 0);
  paint.SetColor(&red);
  helper->ShowPaint(&paint, IntPoint{300, 400}, &source);
  platform.AdvanceTime(0.3);
  ASSERT_TRUE(helper->IsShown());
  IntRect content{0, 0, 0, 0};
  helper->GetWindow()->GetContentRect(&content);
  EXPECT_EQ(content.top, 316);
  const int32_t layOuts = helper->GetLayOutCount();
  const struct {
    IntPoint at;
    const char* name;
    bool laidOut;
  } steps[] = {
      {{320, 420}, nullptr, false},   // 20 both ways, same paint
      {{320, 420}, nullptr, false},   // an equal copy
      {{320, 420}, "Signal", true},   // renamed: another paint
      {{341, 420}, "Signal", true},   // 21 down
      {{341, 441}, "Signal", true},   // 21 right
  };
  int32_t expected = layOuts;
  for (const auto& s : steps) {
    xColorObj c = red;
    if (s.name != nullptr) {
      xCFStringHandler n;
      n.AppendCString(s.name);
      c.SetSwatchName(&n);
    }
    xGradient_or_xColor copy;
    copy.SetColor(&c);
    helper->ShowPaint(&copy, s.at, &source);
    expected += s.laidOut ? 1 : 0;
    EXPECT_EQ(helper->GetLayOutCount(), expected) << s.at.v << "," << s.at.h;
    platform.AdvanceTime(0.3);
    EXPECT_TRUE(helper->IsShown());
  }
  // An empty paint shows nothing.
  xGradient_or_xColor empty;
  helper->ShowPaint(&empty, IntPoint{341, 441}, &source);
  EXPECT_FALSE(helper->IsShown());
  platform.AdvanceTime(1);
  EXPECT_FALSE(helper->IsShown());
}

// A colour: its patch, its name and its component values on a second,
// smaller line; the tip is taller than one of a text alone.
TEST_F(FloatingHelperTest, AColourTipHasItsPatchNameAndValues) {
  const xCFStringHandler text = Text("Fill");
  helper->ShowText(&text, IntPoint{300, 400}, &source, nullptr);
  const int32_t textHeight = helper->GetContentHeight();
  xColorObj c = RGBColour(0, 0.5, 1);
  xCFStringHandler name;
  name.AppendCString("Sea");
  c.SetSwatchName(&name);
  xGradient_or_xColor paint;
  paint.SetColor(&c);
  helper->ShowPaint(&paint, IntPoint{300, 400}, &source);
  ASSERT_NE(helper->GetPaintPatch(), nullptr);
  EXPECT_TRUE(helper->GetPaintPatch()->GetPaintObject()->IsEqual(&paint, true));
  ASSERT_NE(helper->GetNameLabel(), nullptr);
  EXPECT_EQ(TextOf(helper->GetNameLabel()), "Sea");
  ASSERT_NE(helper->GetDescriptionLabel(), nullptr);
  xCFStringHandler description;
  c.GetDescription(&description, false, false);
  EXPECT_EQ(TextOf(helper->GetDescriptionLabel()), description.GetCFString().ToUTF8());
  EXPECT_GT(helper->GetContentHeight(), textHeight);
  EXPECT_EQ(helper->GetRowCount(), 0);
  // A text afterwards takes the paint's panes away.
  helper->ShowText(&text, IntPoint{300, 400}, &source, nullptr);
  EXPECT_EQ(helper->GetPaintPatch(), nullptr);
  EXPECT_EQ(helper->GetContentHeight(), textHeight);
}

// A gradient: a row per stop, its position a percentage of the ramp for an
// object-relative gradient, a length along the page for a page-relative
// one: the page width times the position, half of it for a radial one.
TEST_F(FloatingHelperTest, AGradientTipHasARowPerStopWithItsPosition) {
  helper->SetLengthFormat(1, 0);  // points, no decimals
  xGradientObj g;
  SetStops(&g, {0, 0.25, 0.5, 0.75, 1});
  g.itsPageWidth = 200;
  const struct {
    int32_t pageRelative;
    GradientType type;
    const char* second;  // the text after the second stop's description
  } cases[] = {
      {0, kGradientLinear, " (25%)"},
      {0, kGradientRadial, " (25%)"},
      {1, kGradientLinear, " (50 pt)"},
      {1, kGradientRadial, " (25 pt)"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "page " << k.pageRelative << " type " << k.type);
    g.itsIsPageRelative = k.pageRelative;
    g.itsType = k.type;
    xGradient_or_xColor paint;
    paint.SetGradient(&g);
    helper->ShowPaint(&paint, IntPoint{300, 400}, &source);
    ASSERT_EQ(helper->GetRowCount(), 5);
    const xGradientColorPoint* stop = g.GetStop(2);
    xCFStringHandler description;
    stop->GetDescription(&description, false, false);
    EXPECT_EQ(TextOf(helper->GetRowLabel(1)), description.GetCFString().ToUTF8() + k.second);
  }
  // The gradient mixer's percentages win over the page's lengths.
  XFloatingHelper::SetGradientShowsPercentQuery([] { return true; });
  g.itsIsPageRelative = 1;
  xGradient_or_xColor paint;
  paint.SetGradient(&g);
  int other = 0;  // the same paint from another source is laid out again
  helper->ShowPaint(&paint, IntPoint{300, 400}, &other);
  XFloatingHelper::SetGradientShowsPercentQuery(nullptr);
  const std::string last = TextOf(helper->GetRowLabel(4));
  EXPECT_EQ(last.substr(last.size() - 7), " (100%)");
  // Five rows make the tip taller than two.
  const int32_t five = helper->GetContentHeight();
  SetStops(&g, {0, 1});
  paint.SetGradient(&g);
  helper->ShowPaint(&paint, IntPoint{300, 400}, &source);
  EXPECT_EQ(helper->GetRowCount(), 2);
  EXPECT_LT(helper->GetContentHeight(), five);
}

TEST_F(FloatingHelperTest, AFileListHasARowPerFileWithItsName) {
  CPtrArray<CFileSystemObject> files;
  for (const char* path : {"/tmp/one.vud", "/tmp/two.vud", "/tmp/three.txt"}) {
    auto* f = new CFileSystemObject;
    f->SetFromPOSIXPath(path);
    files.Append(f);
  }
  helper->ShowFileList(&files, IntPoint{300, 400}, &source);
  ASSERT_EQ(helper->GetRowCount(), 3);
  EXPECT_EQ(helper->GetShownFileCount(), 3);
  EXPECT_EQ(TextOf(helper->GetRowLabel(2)).find("three"), 0u);
  platform.AdvanceTime(0.3);
  EXPECT_TRUE(helper->IsShown());
  // The same list again lays out nothing; an empty one hides the tip.
  const int32_t layOuts = helper->GetLayOutCount();
  helper->ShowFileList(&files, IntPoint{300, 400}, &source);
  EXPECT_EQ(helper->GetLayOutCount(), layOuts);
  CPtrArray<CFileSystemObject> none;
  helper->ShowFileList(&none, IntPoint{300, 400}, &source);
  EXPECT_FALSE(helper->IsShown());
  EXPECT_EQ(helper->GetContentHeight(), 0);
  files.DeleteAll();
}

// Where the parts meet: a plain mouse move over a colour well, and over a
// colour patch, reaches the helper's paint tip through the services.
TEST_F(FloatingHelperTest, AWellOrAPatchUnderTheMouseAsksForAPaintTip) {
  TestRootView root(200, 100);
  auto* well = new XColorWell(&root, nullptr, 40, 30, 10, 10, 0, 0, 0);
  const xColorObj red = RGBColour(1, 0, 0);
  well->SetColor(&red, 0);
  well->DoMouseMoved(IntPoint{5, 5}, 0, nullptr);
  ASSERT_NE(helper->GetShownPaint().itsColor, nullptr);
  EXPECT_TRUE(helper->GetShownPaint().itsColor->IsEqual(&red, true));
  auto* patch = new XColorPatch(&root, nullptr, 20, 20, 80, 10, 0, 0, false, true);
  const xColorObj blue = RGBColour(0, 0, 1);
  patch->SetColor(&blue);
  patch->DoMouseMoved(IntPoint{5, 5}, 0, nullptr);
  ASSERT_NE(helper->GetShownPaint().itsColor, nullptr);
  EXPECT_TRUE(helper->GetShownPaint().itsColor->IsEqual(&blue, true));
  platform.AdvanceTime(0.3);
  EXPECT_TRUE(helper->IsShown());
}
