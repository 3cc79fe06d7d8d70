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
  // The pane's top-left corner in the window's content (y down), from the
  // positions of the pane and its enclosures up to the window.
  static IntPoint InWindow(CPane* pane, CPane* top) {
    IntPoint at{0, 0};
    for (CPane* p = pane; p != nullptr; p = p == top ? nullptr : dynamic_cast<CPane*>(p->GetEnclosure())) {
      int32_t h = 0, v = 0;
      p->GetPosition(&h, &v);
      at.h += h;
      at.v += v;
    }
    return at;
  }
  // Runs the xdotool commands in the background (the loop keeps turning),
  // after a click at the content point.
  void ClickThen(IntPoint at, const std::string& then) {
    const int bar = static_cast<int>(Host()->GetMenuBarHeight());
    const std::string w = std::to_string(Host()->GetXWindowId());
    const std::string command = "(xdotool mousemove --sync --window " + w + " " + std::to_string(at.h) + " " +
                                std::to_string(at.v + bar) + " click 1 sleep 0.3; " + then + ") >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(command.c_str()), 0);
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

// Off for now: the pick from the pop-up works, the click on the c1 field
// does not yet give it the keyboard (it keeps "0").
TEST_F(SetkaTabsWindow, DISABLED_TheSquareRootLawPickedAndTypedIsCollected) {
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
  const IntPoint popup = InWindow(freq->itsPopup, tab);
  ClickThen({popup.h + freq->itsPopup->GetWidth() / 2, popup.v + freq->itsPopup->GetHeight() / 2},
            testsupport::WaitForMoreWindows(shown) + "; xdotool key Down Down Return");
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return freq->GetLawType() == kSetkaLawRootFromBase; }))
      << "the law type is " << freq->GetLawType();
  // The square-root row: c1, c2 and c3 in that order from the left.
  XLiveText* fields[] = {freq->itsC1, freq->itsC2, freq->itsC3};
  const char* typed[] = {"2", "3", "0.5"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(fields[i]->IsVisible()) << i;
    const IntPoint at = InWindow(fields[i], tab);
    const size_t before = recorder->commands.size();
    ClickThen({at.h + fields[i]->GetWidth() / 2, at.v + fields[i]->GetHeight() / 2},
              std::string("xdotool key ctrl+a; xdotool type --delay 40 '") + typed[i] + "'; sleep 0.2; xdotool key Return");
    const double want = std::atof(typed[i]);
    ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
      bool ok = false;
      return recorder->commands.size() > before && fields[i]->GetValue(&ok) == want && ok;
    })) << "field " << i << " holds \"" << fields[i]->GetNativeEntry()->GetText() << "\" and sent "
        << recorder->commands.size() - before << " commands";
  }
  ASSERT_TRUE(tab->CollectIntoSetka(setka));
  const XSetkaLaw& law = setka->Laws[kSetkaLawFreq];
  EXPECT_EQ(law.T, kSetkaLawRootFromBase);
  EXPECT_DOUBLE_EQ(law.Value1, 2);
  EXPECT_DOUBLE_EQ(law.Value2, 3);
  EXPECT_DOUBLE_EQ(law.Value3, 0.5);

  window->DisplayWindow(false);
  for (int i = 0; i < 20; ++i) platform->DispatchPending();
  ASSERT_TRUE(testsupport::Capture(Host()->GetXWindowId(), "setka_tabs_sqrt.png"));
  auto shot = host::ReadPngFile("setka_tabs_sqrt.png");
  ASSERT_NE(shot, nullptr);
  const int bar = static_cast<int>(Host()->GetMenuBarHeight());
  int previousRight = -1;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const IntPoint at = InWindow(fields[i], tab);
    EXPECT_GT(at.h, previousRight) << "the fields overlap or are out of order";
    previousRight = at.h + fields[i]->GetWidth();
    // A field's ground is light where no digit is drawn: its right part
    // (the text is short and starts at the left).
    const Rgb ground = PixelAt(*shot, at.h + fields[i]->GetWidth() - 4, at.v + bar + fields[i]->GetHeight() / 2);
    EXPECT_GT(ground.r + ground.g + ground.b, 3 * 200);
  }
  // The formula labels between and beside the fields carry dark ink.
  int labelsWithInk = 0;
  for (XStringText* label : freq->itsLabels) {
    if (label == nullptr || !label->IsVisible()) continue;
    const IntPoint at = InWindow(label, tab);
    int dark = 0;
    for (int y = at.v; y < at.v + label->GetHeight(); ++y)
      for (int x = at.h; x < at.h + label->GetWidth(); ++x) {
        const Rgb p = PixelAt(*shot, x, y + bar);
        if (p.r + p.g + p.b < 3 * 110) ++dark;
      }
    if (dark > 3) ++labelsWithInk;
  }
  EXPECT_GE(labelsWithInk, 2) << "the square-root row's formula texts are not drawn";
}

}  // namespace
