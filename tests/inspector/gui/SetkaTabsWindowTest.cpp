// The General setka tab in a real window made here, for a rosette's setka (a
// Curve-Cycl of Freq 4, RastX = RastY = 10, on a Base-Circle 80 wide): the
// Freq changer's law pop-up is opened with a click and its square-root item
// picked with the keys (xdotool), its three coefficients typed into the
// fields. The capture shows the fields' light grounds at their columns and
// the formula labels' ink between them; the collected law holds the typed
// values. Needs a display; skipped without one. The captures stay in the
// working folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "elements/Setka.h"
#include "framework/Director.h"
#include "framework/Window.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "host/PngImage.h"
#include "inspector/ElemDialoging.h"
#include "inspector/LiveText.h"
#include "inspector/SetkaChanger.h"
#include "inspector/SetkaTabs.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/GuiWindow.h"
#include "widgets/Appearance.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/DecorativePanes.h"

namespace {

using testsupport::PixelAt;
using testsupport::Rgb;

class PlainDirector : public CDirector {
 public:
  PlainDirector() : CDirector(nullptr, false) {}
};

// The tab's supervisor: records the commands the changers send.
class Recorder : public CBureaucrat {
 public:
  explicit Recorder(CBureaucrat* window) : CBureaucrat(window) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

class SetkaTabsWindow : public ::testing::Test {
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

    base = new XBase();
    base->SetKindCode(kKindBaseCircle);
    base->Width = base->Height = 80;
    curve = new XCurve();
    curve->SetKindCode(kKindCurveCycl);
    curve->Freq = 4;
    curve->RastX = curve->RastY = 10;
    curve->itsAncestor = base;
    base->itsDependants->Append(curve);
    setka = new GSetka(curve);
    setka->Num = 3;
    curve->itsSetkas->Append(setka);
    gInspectedKind = kKindCurveCycl;
  }
  void TearDown() override {
    gCommandTarget = nullptr;
    window.reset();
    recorder.reset();
    delete base;
    gInspectedKind = kNothingInspectedKind;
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
        static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
  }
  // A pane's frame in the window pixels that xdotool and the capture take
  // (y down, under the menu bar).
  IntRect OnScreen(CPane* pane) {
    IntRect frame;
    pane->GetFrame(&frame);
    IntRect r = pane->PaneToWindowRect(frame);
    const int bar = static_cast<int>(Host()->GetMenuBarHeight());
    OffsetIntRect(r, 0, bar);
    return r;
  }
  // Runs the xdotool commands in the background (the loop keeps turning),
  // after a click at the window pixel: the pointer comes from beside it
  // first, so that the window sees it enter and move before the press.
  void ClickThen(int x, int y, const std::string& then) {
    const std::string w = std::to_string(Host()->GetXWindowId());
    const std::string command = "(xdotool mousemove --window " + w + " " + std::to_string(x + 40) + " " +
                                std::to_string(y + 40) + " sleep 0.2 mousemove --sync --window " + w + " " +
                                std::to_string(x) + " " + std::to_string(y) + " click 1 sleep 0.3; " + then +
                                ") >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  // The window drawn again and the capture read back.
  std::unique_ptr<host::RasterImage> Shot(const std::string& path) {
    window->DisplayWindow(false);
    for (int i = 0; i < 20; ++i) platform->DispatchPending();
    if (!testsupport::Capture(Host()->GetXWindowId(), path)) return nullptr;
    return host::ReadPngFile(path);
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<TestApp> app;
  PlainDirector director;
  std::unique_ptr<CWindow> window;
  std::unique_ptr<Recorder> recorder;
  XBase* base = nullptr;
  XCurve* curve = nullptr;
  GSetka* setka = nullptr;
};

TEST_F(SetkaTabsWindow, TheSquareRootLawPickedAndTypedIsCollected) {
  window = std::make_unique<CWindow>(IntRect{60, 60, 360, 380}, kWindowKindDocument, false, 0, false, &director, 31);
  recorder = std::make_unique<Recorder>(window.get());
  auto* tab = new XSeTabGeneral(window.get(), recorder.get(), 200, 280, 0, 0, kSizeFollowsLeft, kSizeFollowsTop);
  tab->SetElement(curve);
  tab->ShowSetkaValues(setka);
  tab->ShowSetka();
  XSeChanger* freq = tab->Changer(GeneralChanger::kFreq);
  ASSERT_TRUE(freq->IsVisible());
  window->Select();
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
    return Host()->IsMapped() && Host()->GetXWindowId() != 0 && window->IsActive() &&
           freq->itsC0->GetNativeEntry() != nullptr && freq->itsC0->GetNativeEntry()->IsVisible();
  }));

  // The pop-up lists constant, linear, square root, ...: two steps down.
  const int shown = testsupport::VisibleWindowCount();
  ASSERT_GE(shown, 1);
  const IntRect popup = OnScreen(freq->itsPopup);
  ClickThen((popup.left + popup.right) / 2, (popup.top + popup.bottom) / 2,
            testsupport::WaitForMoreWindows(shown) + "; xdotool key Down Down Return");
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
    return freq->GetLawType() == kSetkaLawRootFromBase && testsupport::VisibleWindowCount() == shown;
  })) << "the law type is " << freq->GetLawType();
  // The square-root row reads c3 × √|n × c2 + c1|: c3, c2 and c1 from the
  // left.
  XLiveText* fields[] = {freq->itsC3, freq->itsC2, freq->itsC1};
  const char* typed[] = {"0.5", "3", "2"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(fields[i]->IsVisible());
    const IntRect at = OnScreen(fields[i]);
    const size_t before = recorder->commands.size();
    ClickThen((at.left + at.right) / 2, (at.top + at.bottom) / 2, "");
    ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return fields[i]->GetNativeEntry()->HasFocus(); }))
        << "the click did not give the field the keyboard";
    ASSERT_EQ(std::system((std::string("(xdotool key ctrl+a; xdotool type --delay 40 '") + typed[i] +
                           "'; sleep 0.2; xdotool key Return) >/dev/null 2>&1 &")
                              .c_str()),
              0);
    const double want = std::atof(typed[i]);
    ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
      bool ok = false;
      return recorder->commands.size() > before && fields[i]->GetValue(&ok) == want && ok;
    })) << "the field holds \"" << fields[i]->GetNativeEntry()->GetText() << "\" and sent "
        << recorder->commands.size() - before << " commands";
  }
  ASSERT_TRUE(tab->CollectIntoSetka(setka));
  const XSetkaLaw& law = setka->Laws[kSetkaLawFreq];
  EXPECT_EQ(law.T, kSetkaLawRootFromBase);
  EXPECT_DOUBLE_EQ(law.Value1, 2);
  EXPECT_DOUBLE_EQ(law.Value2, 3);
  EXPECT_DOUBLE_EQ(law.Value3, 0.5);

  auto shot = Shot("setka_tabs_sqrt.png");
  ASSERT_NE(shot, nullptr);
  int previousRight = -1;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const IntRect at = OnScreen(fields[i]);
    EXPECT_GT(at.left, previousRight) << "the fields overlap or are out of order";
    previousRight = at.right;
    // A field's ground is light where no digit is drawn: its right part
    // (the text is short and starts at the left).
    const Rgb ground = PixelAt(*shot, at.right - 4, (at.top + at.bottom) / 2);
    EXPECT_GT(ground.r + ground.g + ground.b, 3 * 200);
  }
  // The three formula labels between and beside the fields carry ink well
  // darker than the window's light ground (the closing bar is a hairline,
  // grey where it straddles two pixels).
  int labelsWithInk = 0;
  for (XStringText* label : freq->itsLabels) {
    if (label == nullptr || !label->IsVisible()) continue;
    const IntRect at = OnScreen(label);
    int dark = 0;
    for (int y = at.top; y < at.bottom; ++y)
      for (int x = at.left; x < at.right; ++x) {
        const Rgb p = PixelAt(*shot, x, y);
        if (p.r + p.g + p.b < 3 * 170) ++dark;
      }
    if (dark > 3) ++labelsWithInk;
  }
  EXPECT_EQ(labelsWithInk, 3) << "the square-root row's formula texts are not drawn";
}

}  // namespace
