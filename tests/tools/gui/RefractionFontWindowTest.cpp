// The refraction-font window in a real window: a font of two stripes is
// shown; xdotool types an angle of 30 with Return into pane 1, duplicates
// pane 1 with its add button and drags pane 3 above pane 1. Each step reaches
// the inspector's side as its apply command, and the apply writes the
// stripes in the new pane order. The capture shows each pane's rounded
// background over the window's ground. Needs a display; skipped without
// one. The captures stay in the working folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "element_kinds/RefractionFont.h"
#include "framework/Bureaucrat.h"
#include "framework/Window.h"
#include "host/PngImage.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "inspector/LiveText.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/GuiWindow.h"
#include "tools/RefractionFontCommands.h"
#include "tools/RefractionFontDirector.h"
#include "tools/RefractionFontList.h"
#include "tools/RefractionFontPane.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/IconTextButton.h"

namespace {

using testsupport::PixelAt;
using testsupport::Rgb;
using namespace refraction_font;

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

class RecordingDirector : public XRefractionFontDirector {
 public:
  explicit RecordingDirector(CBureaucrat* supervisor) : XRefractionFontDirector(supervisor) {}
  CBureaucrat* GetInspector() override { return &inspector; }
  Recorder inspector;
};

class RefractionFontWindow : public ::testing::Test {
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
    if (director != nullptr) director->Close(true, true);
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
        static_cast<XNSWindow*>(director->GetWindow()->GetNSWindowBridge())->GetHostWindow());
  }
  XRefractionFontPane* Pane(int32_t n) { return director->GetStripePanes()->GetItem(n); }
  // A pane-local point (y down) of a pane in the window's pixels.
  IntPoint OnScreen(CPane* pane, int32_t h, int32_t v) {
    const IntPoint p = pane->PaneToWindowPoint(IntPoint{v, h});
    return IntPoint{p.v + static_cast<int32_t>(Host()->GetMenuBarHeight()), p.h};
  }
  IntPoint Centre(CPane* pane) { return OnScreen(pane, pane->GetWidth() / 2, pane->GetHeight() / 2); }
  bool Xdo(const std::string& commands, const std::function<bool()>& done) {
    const std::string w = std::to_string(Host()->GetXWindowId());
    const std::string script = "(" + commands + ") >/dev/null 2>&1 &";
    if (std::system(script.c_str()) != 0) return false;
    return testsupport::PumpUntil(*platform, done, 15);
  }
  std::string Move(const IntPoint& p) {
    return "xdotool mousemove --sync --window " + std::to_string(Host()->GetXWindowId()) + " " +
           std::to_string(p.h) + " " + std::to_string(p.v) + "; ";
  }
  std::unique_ptr<host::RasterImage> Shot(const std::string& path) {
    director->GetWindow()->DisplayWindow(false);
    for (int i = 0; i < 20; ++i) platform->DispatchPending();
    if (!testsupport::Capture(Host()->GetXWindowId(), path)) return nullptr;
    return host::ReadPngFile(path);
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<TestApp> app;
  RecordingDirector* director = nullptr;
};

TEST_F(RefractionFontWindow, TypingDuplicatingAndDraggingReachTheStripes) {
  director = new RecordingDirector(app.get());
  XRefractionFontObject font;
  font.itsStripes->GetItem(1)->Angle = 10;
  auto* second = new XRefractionFontStripe();
  second->Angle = 60;
  font.itsStripes->Append(second);
  director->ShowStripes(&font);
  director->GetWindow()->SizeWindow(director->GetPaneWidth(), 3 * Pane(1)->GetHeight() + 60, false, 0, -1, -1);
  director->GetWindow()->MoveWindowTo(60, 60);
  director->SelectWindow();
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
    return Host()->IsMapped() && Host()->GetXWindowId() != 0 && director->GetWindow()->IsActive();
  }));
  ASSERT_TRUE(testsupport::PumpUntil(
      *platform, [&] { return Host()->GetContentRect().height >= 3 * Pane(1)->GetHeight() + 60; }));

  // The pane's rounded background over the ground: grey 0.5 at 0.15.
  {
    auto shot = Shot("refraction_font_before.png");
    ASSERT_NE(shot, nullptr);
    const IntPoint ground = OnScreen(Pane(1), 30, -4);  // in the list's top space
    const int32_t m = GetPaneMarginH(1);
    const IntPoint inside = OnScreen(Pane(1), m + 4, Pane(1)->GetHeight() - 5);
    const Rgb g = PixelAt(*shot, ground.h, ground.v);
    const Rgb p = PixelAt(*shot, inside.h, inside.v);
    const double expected = g.r * 0.85 + 127.5 * 0.15;
    EXPECT_NEAR(p.r, expected, 6) << "ground " << g.r;
  }

  // An angle of 30 typed into pane 1 with Return: one apply.
  XLiveText* angle = Pane(1)->GetOuter().angleField;
  const IntPoint field = Centre(angle);
  ASSERT_TRUE(Xdo(Move(field) + "xdotool click 1; sleep 0.3; xdotool key ctrl+a; xdotool type 30; xdotool key Return",
                  [&] { return director->inspector.Count(kCmdApplyStripes) >= 1; }))
      << "the typed angle reached no apply";
  director->ApplyStripes(&font);
  EXPECT_DOUBLE_EQ(font.GetStripe(1)->Angle, 30);

  // Pane 1 duplicated with its add button: pane 2 mirrors it.
  director->inspector.got.clear();
  const IntPoint add = Centre(Pane(1)->GetAddButton());
  ASSERT_TRUE(Xdo(Move(add) + "xdotool click 1", [&] { return director->GetStripePanes()->GetCount() == 3; }));
  // The new pane becomes the target: the angle field resigns with its value
  // as well.
  EXPECT_GE(director->inspector.Count(kCmdApplyStripes), 1);
  director->ApplyStripes(&font);
  ASSERT_EQ(font.itsStripes->GetCount(), 3);
  EXPECT_DOUBLE_EQ(font.GetStripe(2)->Angle, -30);

  // Pane 3 dragged above pane 1, pressed where it has no control.
  director->inspector.got.clear();
  XRefractionFontPane* third = Pane(3);
  const int32_t m = GetPaneMarginH(1);
  const IntPoint from = OnScreen(third, m + 4, third->GetHeight() - 6);
  const IntPoint to = OnScreen(Pane(1), m + 4, 6);
  std::string drag = Move(from) + "xdotool mousedown 1; sleep 0.2; ";
  for (int step = 1; step <= 8; ++step)
    drag += Move(IntPoint{from.v + (to.v - from.v) * step / 8, from.h + step % 2}) + "sleep 0.08; ";
  // (The last step is at the drop point already: a synchronous move to
  // where the pointer is would wait for ever.)
  drag += "sleep 0.3; xdotool mouseup 1";
  ASSERT_TRUE(Xdo(drag, [&] { return Pane(1) == third; })) << "the dragged pane did not move to the top";
  EXPECT_EQ(director->inspector.Count(kCmdApplyStripes), 1);
  director->ApplyStripes(&font);
  const double angles[] = {60, 30, -30};
  for (int32_t n = 1; n <= 3; ++n) EXPECT_DOUBLE_EQ(font.GetStripe(n)->Angle, angles[n - 1]) << "stripe " << n;
  auto after = Shot("refraction_font_after_drag.png");
  ASSERT_NE(after, nullptr);
}

}  // namespace
