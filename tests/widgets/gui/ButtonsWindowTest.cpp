// Buttons, check boxes, a disclosure triangle and a sizer in a real window
// on a display with the openbox window manager (with_wm.sh), light and dark:
// the capture is checked at probe pixels worked out from the buttons'
// geometry, the theme table and the colours given; hover and press come
// from xdotool, and a sizer dragged with xdotool sends one command per
// changed position and asks for the resize cursor; a label's own click
// command and a hover-tracking pane's delayed look from real mouse events. Skipped without a
// display. The captures stay in the working folder.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "colour/PlatformColorBridge.h"
#include "foundation/StringHandler.h"
#include "framework/Director.h"
#include "framework/Window.h"
#include "host/gtk/GtkNativeView.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/GuiWindow.h"
#include "widgets/Appearance.h"
#include "widgets/CheckBox.h"
#include "widgets/IconTextButton.h"
#include "widgets/PlacardIconButton.h"
#include "widgets/Sizer.h"
#include "widgets/StringText.h"
#include "widgets/ThemeButtonMetrics.h"

extern char** environ;

namespace {

using testsupport::Capture;
using testsupport::PixelAt;
using testsupport::PumpUntil;
using testsupport::RequestedScale;
using testsupport::Rgb;
using testsupport::Within;

constexpr int32_t kWinW = 400, kWinH = 220;
constexpr CommandNumber kSizerMove = 950;

bool Xdotool(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"xdotool"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, const_cast<char**>(argv.data()), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ThemeRGBA Over(const ThemeRGBA& c, const ThemeRGBA& g) {
  return ThemeRGBA{c.red * c.alpha + g.red * (1 - c.alpha), c.green * c.alpha + g.green * (1 - c.alpha),
                   c.blue * c.alpha + g.blue * (1 - c.alpha), 1};
}
Rgb ToRgb(const ThemeRGBA& c) {
  return {int(std::lround(c.red * 255)), int(std::lround(c.green * 255)), int(std::lround(c.blue * 255))};
}
Rgb ToRgb(const RGBColor16& c) { return {c.red >> 8, c.green >> 8, c.blue >> 8}; }

// The ground, flat in theme colour 528.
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
    ++draws;
  }
  int draws = 0;
};

class PlainDirector : public CDirector {
 public:
  PlainDirector() : CDirector(nullptr, false) {}
};

// A pane in one colour.
class ColourPane : public XPane {
 public:
  ColourPane(CView* enclosure, int32_t width, int32_t height, int32_t h, int32_t v, host::RGBA colour)
      : XPane(enclosure, nullptr, width, height, h, v, 0, 2), colour(colour) {}
  void DrawContent(const IntRect&) override {
    host::GraphicsContext* c = BeginDrawing();
    if (c == nullptr) return;
    c->SetFillColor(colour);
    c->FillRect(GetFrameCGRect());
    EndDrawing(c);
  }
  host::RGBA colour;
};

// Moves the sizer by each step and resizes the panes on both sides, as a
// document window does.
class SizerOwner : public CBureaucrat {
 public:
  SizerOwner() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    if (command == kSizerMove && sizer != nullptr) {
      const int32_t d = sizer->itsStep;
      steps.push_back(d);
      sizer->Offset(d, 0, true);
      if (left != nullptr) {
        IntRect change{};
        change.right = d;
        left->ChangeSize(change, true);
      }
      if (right != nullptr) {
        IntRect change{};
        change.left = d;
        right->ChangeSize(change, true);
      }
    }
    return true;
  }
  XSizer* sizer = nullptr;
  CPane* left = nullptr;
  CPane* right = nullptr;
  std::vector<int32_t> steps;
};

// Counts the commands it is sent.
class CommandLog : public CBureaucrat {
 public:
  CommandLog() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

// A hover-tracking pane with the hover delay, noting when the mouse came in
// and when its hovered look came on.
class HoverPane : public XPane {
 public:
  HoverPane(CView* enclosure, int32_t h, int32_t v) : XPane(enclosure, nullptr, 60, 40, h, v, 0, 2) {
    SetMouseSensitive(true);
    SetHoverTracking(true);
    SetHoverTimer(true);
  }
  void SetMouseInside(bool inside) override {
    if (inside && !entered) {
      entered = true;
      enteredAt = std::chrono::steady_clock::now();
      hoveredOnEntry = IsHovered();
    }
    XPane::SetMouseInside(inside);
  }
  void HoverTimerFired() override {
    XPane::HoverTimerFired();
    if (IsHovered() && !hoveredSeen) {
      hoveredSeen = true;
      hoveredAt = std::chrono::steady_clock::now();
    }
  }
  void DrawContent(const IntRect&) override {
    host::GraphicsContext* c = BeginDrawing();
    if (c == nullptr) return;
    c->SetFillColor(IsHovered() ? host::RGBA{0.9, 0.2, 0.1, 1} : host::RGBA{0.1, 0.3, 0.8, 1});
    c->FillRect(GetFrameCGRect());
    EndDrawing(c);
  }
  bool entered = false, hoveredOnEntry = false, hoveredSeen = false;
  std::chrono::steady_clock::time_point enteredAt, hoveredAt;
};

class ButtonsGui : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!testsupport::DisplayForTests()) GTEST_SKIP() << "no display";
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    host::gtk::GtkNativeView::SetDesktopPrefersDark(GetParam());
    gCommandTarget = nullptr;
    app = std::make_unique<TestApp>();
    app->FinishStartUp();
  }
  void TearDown() override {
    window.reset();
    app.reset();
    gCommandTarget = nullptr;
    gHoveredPane = nullptr;
    host::gtk::GtkNativeView::SetDesktopPrefersDark(false);
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    if (platform) platform->DispatchPending();
    platform.reset();
  }
  static host::gtk::GtkHostWindow* Host(CWindow* w) {
    return static_cast<host::gtk::GtkHostWindow*>(static_cast<XNSWindow*>(w->GetNSWindowBridge())->GetHostWindow());
  }
  void Open() {
    window = std::make_unique<CWindow>(IntRect{100, 100, 100 + kWinH, 100 + kWinW}, kWindowKindDocument, false, 0,
                                       false, &director, 31);
    ground = new GroundPane(window.get(), nullptr, kWinW, kWinH, 0, 0, 0, 2);
  }
  void Show() {
    window->Select();
    ASSERT_TRUE(PumpUntil(*platform, [&] {
      return Host(window.get())->IsMapped() && Host(window.get())->GetXWindowId() != 0 && ground->draws > 0;
    }));
    ASSERT_TRUE(PumpUntil(*platform, [&] { return window->IsActive(); }));
  }
  std::unique_ptr<host::RasterImage> Shot(const std::string& name) {
    window->DisplayWindow(false);
    platform->DispatchPending();
    const std::string path = "buttons_" + name + (GetParam() ? "_dark" : "_light") + ".png";
    if (!Capture(Host(window.get())->GetXWindowId(), path)) return nullptr;
    return host::ReadPngFile(path);
  }
  // The capture's pixel at a window content point.
  Rgb At(const host::RasterImage& image, double x, double y) {
    const int s = RequestedScale();
    const int bar = static_cast<int>(Host(window.get())->GetMenuBarHeight());
    return PixelAt(image, int(x * s), int((y + bar) * s));
  }
  // The pointer to a window content point, relative to the X window (which
  // holds the menu bar above the content) wherever the window manager put
  // it, in device pixels.
  bool MoveTo(double x, double y) {
    const int s = RequestedScale();
    const int bar = static_cast<int>(Host(window.get())->GetMenuBarHeight());
    return Xdotool({"mousemove", "--sync", "--window", std::to_string(Host(window.get())->GetXWindowId()),
                    std::to_string(int(x * s)), std::to_string(int((y + bar) * s))});
  }
  // Brings the pointer over a point until the condition holds: from a
  // point away from it first, and once more a pixel lower when the window
  // (just shown under a pointer left by the previous test) missed the move.
  bool HoverUntil(double x, double y, const std::function<bool()>& condition) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!MoveTo(150, 200 - attempt) || !MoveTo(x, y + attempt)) return false;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      if (PumpUntil(*platform, [&] { return condition() || std::chrono::steady_clock::now() > until; }) &&
          condition())
        return true;
    }
    return false;
  }
  Rgb Ground() {
    AppearanceState s;
    FillAppearanceState(&s, ground);
    ThemeRGBA g;
    GetThemeColor(kThemePaneBackground, &g, &s);
    return ToRgb(Over(g, ThemeRGBA{0, 0, 0, 1}));
  }
  ThemeRGBA GroundColour() {
    AppearanceState s;
    FillAppearanceState(&s, ground);
    ThemeRGBA g;
    GetThemeColor(kThemePaneBackground, &g, &s);
    return Over(g, ThemeRGBA{0, 0, 0, 1});
  }
  // Pumps the loop for a while.
  void Settle(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    PumpUntil(*platform, [&] { return std::chrono::steady_clock::now() > until; });
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<TestApp> app;
  PlainDirector director;
  SizerOwner owner;
  std::unique_ptr<CWindow> window;
  GroundPane* ground = nullptr;
};

TEST_P(ButtonsGui, RowOfButtonsAtProbePixels) {
  Open();
  const RGBColor16 normalFill{0x2000, 0x8000, 0xE000}, pressedFill{0xE000, 0x4000, 0x2000};
  // A push button painted from its fill sets (factors 0: one flat colour).
  auto* push = new XIconTextButton(window.get(), &director, 0, kBezelTheme, 0, 0, 600, 0, 0, 0, 0, 80, 24, 10, 10,
                                   0, 2, 0, 0, false, false, 0);
  push->SetNormalFillColors(normalFill, normalFill, true, 0, 0, 0, 0);
  push->SetPressedFillColors(pressedFill, pressedFill, true, 0, 0, 0, 0);
  // A square bevel painted by the appearance module.
  auto* bevel = new XIconTextButton(window.get(), &director, 0, kBezelTheme, 0, 0, 601, 0, 0, 0, 0, 80, 24, 100,
                                    10, 0, 2, 3, 0, false, false, 0);
  // Flat: mode 2 (highlight only when hovered, after the hover delay) and
  // mode 3 (always).
  auto* flat = new XIconTextButton(window.get(), &director, 0, kBezelFlat, 0, 0, 602, 0, 0, 0, 0, 40, 30, 190, 10,
                                   0, 2, 3, 0, false, false, 0);
  flat->SetHoverTimer(true);
  auto* framed = new XIconTextButton(window.get(), &director, 0, kBezelFlatFramed, 0, 0, 603, 0, 0, 0, 0, 40, 30,
                                     240, 10, 0, 2, 3, 0, false, false, 0);
  // A checked placard with its normal fill set: the bar under it.
  auto* placard = new XPlacardIconButton(window.get(), &director, kButtonToggle, 1, 0, 0, 604, 0, 0, 0, 0, 50, 30,
                                         290, 10, 0, 2, false, false, false, false, false);
  const RGBColor16 checkedFill{0x0000, 0x6000, 0x3000};
  placard->SetNormalFillColors(normalFill, checkedFill, true, 0, 0, 0, 0.5);
  placard->SetValue(1);
  // A check box and a filled disclosure triangle in its mark colour.
  auto* box = new XCheckBox(window.get(), &director, kButtonToggle, 0, 0, 605, 150, 10, 60, 0, 2, false, 0);
  xCFStringHandler title;
  title.SetCFString("Grid");
  box->SetText(&title);
  auto* triangle = new XDisclosureTriangle(window.get(), &director, 606, 170, 60, 0, 2, false);
  const RGBColor16 mark{0xC000, 0x1000, 0x9000};
  triangle->SetMarkColors(mark, mark, mark, true);
  Show();

  auto image = Shot("row");
  ASSERT_NE(image, nullptr);
  const ThemeRGBA groundColour = GroundColour();
  // The push button's body: one colour inside; outside its background
  // bounds (the shadow row below the frame, from the table) the ground.
  EXPECT_TRUE(Within(At(*image, 15, 20), ToRgb(normalFill), 3)) << "push body";
  ThemeButtonInsets out;
  ASSERT_TRUE(GetThemeButtonBackgroundOutsets(kThemePushButton, ThemeButtonDrawInfo{}, &out));
  EXPECT_TRUE(Within(At(*image, 50, 10 + 24 + out.bottom + 1.5), Ground(), 3)) << "below the push button";
  // The bevel: something painted inside, the ground just outside.
  EXPECT_TRUE(Within(At(*image, 98.5, 20), Ground(), 3)) << "left of the bevel";
  // Flat mode 2: the ground until hovered; mode 3: fill 315 of the enabled look.
  AppearanceState look;
  FillAppearanceState(&look, framed);
  look.controlState = kStateEnabled;
  ThemeRGBA fill315;
  GetThemeColor(315, &fill315, &look);
  EXPECT_TRUE(Within(At(*image, 210, 25), Ground(), 3)) << "flat, not hovered";
  EXPECT_TRUE(Within(At(*image, 260, 25), ToRgb(Over(fill315, groundColour)), 3)) << "framed flat body";
  // The placard's bar: the checked colour lightened by its second factor,
  // in the 5 rows under the frame.
  EXPECT_TRUE(Within(At(*image, 315, 10 + 30 + 2.5), ToRgb(LightenRGBColor(checkedFill, 0.5)), 3)) << "placard bar";
  // The check box: ground outside its drawing bounds (3 above), the box
  // painted inside at its left.
  EXPECT_TRUE(Within(At(*image, 40, 60 - 4.5), Ground(), 3)) << "above the check box";
  const Rgb inBox = At(*image, 10 + 1 + 9, 60 + 9);
  EXPECT_FALSE(Within(inBox, Ground(), 3)) << "check box square";
  // The closed triangle's middle: (d + 2.5, f + 3.5) with d = x + 3, f = y + 3
  // (y up), so 5.5 right of the frame and 6.5 below its top.
  EXPECT_TRUE(Within(At(*image, 170 + 5.5, 60 + 6.5), ToRgb(mark), 3)) << "triangle";
  (void)bevel;

  // Hover over the mode-2 button: its highlight after the hover delay.
  ASSERT_TRUE(HoverUntil(210, 25, [&] { return flat->IsHovered(); }));
  FillAppearanceState(&look, flat);
  look.controlState = kStateHovered;
  ThemeRGBA fill313;
  GetThemeColor(313, &fill313, &look);
  image = Shot("hover");
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(Within(At(*image, 210, 25), ToRgb(Over(fill313, groundColour)), 3)) << "hovered flat body";

  // Press the push button: the pressed fill while the button is held.
  ASSERT_TRUE(MoveTo(50, 22));
  ASSERT_TRUE(Xdotool({"mousedown", "1"}));
  ASSERT_TRUE(PumpUntil(*platform, [&] { return push->IsHighlighted(); }));
  image = Shot("pressed");
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(Within(At(*image, 15, 20), ToRgb(pressedFill), 3)) << "pressed push body";
  ASSERT_TRUE(Xdotool({"mouseup", "1"}));
  ASSERT_TRUE(PumpUntil(*platform, [&] { return !push->IsHighlighted(); }));
}

TEST_P(ButtonsGui, DraggedSizerSendsOneCommandPerPosition) {
  Open();
  const host::RGBA red{0.9, 0.2, 0.2, 1}, blue{0.2, 0.2, 0.9, 1};
  owner.left = new ColourPane(window.get(), 200, 100, 0, 100, red);
  owner.right = new ColourPane(window.get(), kWinW - 207, 100, 207, 100, blue);
  auto* sizer = new XSizer(true, window.get(), &owner, 7, 100, 200, 100, 0, 2, 0);
  owner.sizer = sizer;
  sizer->itsMoveCommand = kSizerMove;
  sizer->itsMode = kSizerAbsoluteLimits;
  sizer->itsFirstLimit = 100;
  sizer->itsSecondLimit = 260;
  Show();
  // Over the bar: the left-right cursor.
  ASSERT_TRUE(HoverUntil(203, 150, [&] { return sizer->GetCursorShown() == kCursorResizeLeftRight; }));
  ASSERT_TRUE(Xdotool({"mousedown", "1"}));
  ASSERT_TRUE(PumpUntil(*platform, [&] { return sizer->IsTracking(); }));
  // Right in steps of 10 past the limit (kept at 260 + 6 - 3 = 263), then
  // once more beyond it: the clamped position does not change.
  for (int x = 213; x <= 303; x += 10) ASSERT_TRUE(MoveTo(x, 150));
  Settle(150);
  const size_t atLimit = owner.steps.size();
  ASSERT_TRUE(MoveTo(330, 150));
  Settle(150);
  EXPECT_EQ(owner.steps.size(), atLimit) << "the same clamped position sends nothing";
  EXPECT_EQ(sizer->GetCursorShown(), kCursorResizeLeft);
  ASSERT_TRUE(Xdotool({"mouseup", "1"}));
  ASSERT_TRUE(PumpUntil(*platform, [&] { return !sizer->IsTracking(); }));
  int32_t h = 0, v = 0;
  sizer->GetPosition(&h, &v);
  // Every step moved the sizer, none was 0, and together they are the move:
  // the mouse held at 263 with the grab point (3 into the bar, give or take
  // the pointer's pixel) where it was pressed.
  ASSERT_FALSE(owner.steps.empty());
  int32_t sum = 0;
  for (int32_t s : owner.steps) {
    EXPECT_NE(s, 0);
    sum += s;
  }
  EXPECT_EQ(h, 200 + sum);
  EXPECT_NEAR(h, 263 - 3, 1);
  EXPECT_LE(owner.steps.size(), 7u);
  // On screen: the left pane now reaches the sizer, the right one starts
  // after it, and the bar (its default look, not a pane colour) lies between.
  auto image = Shot("sizer");
  ASSERT_NE(image, nullptr);
  const Rgb redPixel{230, 51, 51}, bluePixel{51, 51, 230};
  EXPECT_TRUE(Within(At(*image, 230, 150), redPixel, 3)) << "left pane where the bar was";
  EXPECT_TRUE(Within(At(*image, h - 2, 150), redPixel, 3)) << "left pane up to the bar";
  EXPECT_TRUE(Within(At(*image, h + 9, 150), bluePixel, 3)) << "right pane after the bar";
  EXPECT_FALSE(Within(At(*image, h + 3.5, 150), redPixel, 20)) << "the bar";
  EXPECT_FALSE(Within(At(*image, h + 3.5, 150), bluePixel, 20)) << "the bar";
}

// A label with its own click command sends it once for a click xdotool makes
// on it, and nothing for a click beside it; a hover-tracking pane shows its
// hovered look only once the hover delay has passed after the mouse came in.
TEST_P(ButtonsGui, LabelClickCommandAndDelayedHover) {
  Open();
  CommandLog log;
  constexpr CommandNumber kLabelCommand = 777;
  auto* label = new XStringText(window.get(), &log, 120, 20, 20, 120, 0, 2, nullptr, false, 0, 1);
  xCFStringHandler text;
  text.SetCFString("Open the page");
  label->SetText(&text);
  label->SetClickCommand(kLabelCommand);
  auto* hover = new HoverPane(window.get(), 250, 120);
  Show();

  // A window just shown may miss the first pointer move (see HoverUntil): the
  // click is made again only while no command came.
  for (int attempt = 0; attempt < 3 && log.commands.empty(); ++attempt) {
    ASSERT_TRUE(MoveTo(150, 200 - attempt));
    ASSERT_TRUE(MoveTo(60, 130 + attempt));
    ASSERT_TRUE(Xdotool({"click", "1"}));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    PumpUntil(*platform, [&] { return !log.commands.empty() || std::chrono::steady_clock::now() > until; });
  }
  Settle(400);
  EXPECT_EQ(log.commands, std::vector<CommandNumber>{kLabelCommand}) << "one command for one click";
  // Beside the label: nothing more.
  ASSERT_TRUE(MoveTo(60, 180));
  ASSERT_TRUE(Xdotool({"click", "1"}));
  Settle(400);
  EXPECT_EQ(log.commands.size(), 1u);

  ASSERT_TRUE(HoverUntil(280, 140, [&] { return hover->hoveredSeen; }))
      << "entered " << hover->entered << ", hovered " << hover->IsHovered();
  EXPECT_FALSE(hover->hoveredOnEntry) << "not hovered as the mouse comes in";
  const double waited = std::chrono::duration<double>(hover->hoveredAt - hover->enteredAt).count();
  EXPECT_GE(waited, kHoverDelay - 0.01) << "hovered after " << waited << " s";
  auto image = Shot("hover_pane");
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(Within(At(*image, 280, 140), Rgb{230, 51, 26}, 3)) << "the hovered look";
}

INSTANTIATE_TEST_SUITE_P(Appearances, ButtonsGui, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
