// The image corrector between the General tab and the inspector: what an
// apply writes into the image element, what reaches the inspector from the
// editor and when, and the window's shape.
#include <gtest/gtest.h>

#include <memory>

#include "framework/Desktop.h"
#include "framework/EventModifiers.h"
#include "framework/Window.h"
#include "images/ImageCommon.h"
#include "inspector/LiveWindow.h"
#include "inspector/ToolWindowLinks.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/tools/ToneCurveTestSupport.h"
#include "tools/CurvesAllPanes.h"
#include "tools/CurvesPane.h"
#include "tools/ImageKorrector.h"
#include "tools/ToneCurveCommands.h"
#include "widgets/Appearance.h"
#include "widgets/PopupPanes.h"

using namespace tone_curve;

namespace {

// The corrector with the inspector's side recorded.
class RecordingKorrector : public XImageKorrector {
 public:
  // The recorder below is a member of this class, so it is built only after the base constructor
  // has returned. Its list therefore holds only what arrives once the corrector is complete.
  explicit RecordingKorrector(CBureaucrat* supervisor) : XImageKorrector(supervisor) {}
  // Overriding this diverts the commands meant for the inspector into the recorder, where the
  // tests read them from `got` in order of arrival.
  CBureaucrat* GetInspector() override { return &inspector; }
  CommandRecorder inspector;
};

class ImageKorrectorTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The second rectangle starts 24 down and is 1000 high, so both end at 1024. Screens and
    // bridges are set up before the corrector is constructed, because its window already exists
    // after that.
    platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
    InstallAppearanceModule();
    InstallViewBridge();
    InstallWindowBridge();
    korrector = new RecordingKorrector(app.get());
  }
  void TearDown() override {
    // Cleared before the corrector closes, so the global cannot keep pointing at something that
    // goes away with the window.
    gCommandTarget = nullptr;
    korrector->Close(true, true);
    AppTest::TearDown();
    // The bridges go last, after the corrector and the application fixture, and in the reverse
    // order of their installation.
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
  }
  // Allocates a curve that the tests hand to an image's CorrectionSpline_Original and do not
  // delete themselves.
  static XCorrectionSpline* Curve(std::initializer_list<std::pair<double, double>> points) {
    auto* curve = new XCorrectionSpline();
    SetCurvePoints(curve, points);
    return curve;
  }
  // As the General tab loads an element.
  void Load(XImageCommon* image) {
    korrector->ShowElementCorrection(image);
    korrector->EndShowing(image);
    korrector->EnableEditing();
  }
  RecordingKorrector* korrector = nullptr;
};

}  // namespace

TEST_F(ImageKorrectorTest, AfterConstructionTheNeutralCurveIsShownDisabled) {
  XCurvesAllPanes* editor = korrector->GetEditor();
  XCorrectionSpline shown;
  editor->GetCurve(&shown);
  EXPECT_TRUE(shown.IsIdentity(-1, true));
  EXPECT_FALSE(editor->GetGraph()->IsEnabled());
  EXPECT_EQ(editor->GetGraph()->GetSelectedPoint(), -1);
  EXPECT_EQ(inspector::GetImageCorrectorLink(), korrector);
  korrector->EnableEditing();
  EXPECT_TRUE(editor->GetGraph()->IsEnabled());
  EXPECT_TRUE(korrector->inspector.got.empty());
  // The window is 400 wide and stays so.
  int32_t limits[4] = {};
  korrector->GetWindow()->GetSizeLimits(limits);
  // Entries 1 and 3 hold the same number, which fixes the width. Entry 0 is compared with the
  // content height instead of a literal, so it follows the layout.
  EXPECT_EQ(limits[1], 400);
  EXPECT_EQ(limits[3], 400);
  EXPECT_EQ(limits[2], -1);
  EXPECT_EQ(limits[0], korrector->GetContentHeight());
}

TEST_F(ImageKorrectorTest, CollectingWritesTheEditedCurve) {
  struct Case {
    const char* what;
    bool hasCurve;
    bool editToNeutral;  // else: leave as loaded, or edit when loaded neutral
    bool edit;
    bool changed;
    bool curveAfter;
  } cases[] = {
      {"no curve, no edit", false, false, false, false, false},
      {"curve, no edit", true, false, false, false, true},
      {"curve edited back to neutral", true, true, true, true, false},
      {"no curve, a point added", false, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XImageCommon image;
    if (c.hasCurve) image.CorrectionSpline_Original = Curve({{0, 0}, {0.5, 0.7}, {1, 1}});
    Load(&image);
    XCurvesAllPanes* editor = korrector->GetEditor();
    if (c.edit && c.editToNeutral) {
      // Removing the middle point leaves (0, 0) and (1, 1), the straight line. That counts as
      // neutral, so the image is expected to end with no curve instead of an identity one.
      editor->GetGraph()->SelectPoint(1, false, false);
      editor->GetGraph()->RemoveSelectedPoint();
      editor->SyncTableFromGraph();
    } else if (c.edit) {
      // The new point falls between the two end points and becomes index 1, the same place and
      // values as in the loaded curve, so one check below serves both cases.
      editor->GetGraph()->InsertPointAt(0.5, 0.7);
    }
    // The result tells whether the image was changed, not whether it has a curve: an untouched
    // curve gives false and stays, one edited back to neutral gives true and is gone.
    EXPECT_EQ(korrector->CollectCorrection(static_cast<XElement*>(&image)), c.changed);
    EXPECT_EQ(image.CorrectionSpline_Original != nullptr, c.curveAfter);
    if (c.curveAfter) {
      EXPECT_EQ(PointOf(image.CorrectionSpline_Original, 1), (std::pair<double, double>{0.5, 0.7}));
    }
  }
}

TEST_F(ImageKorrectorTest, EditsReachTheInspector) {
  XImageCommon image;
  image.CorrectionSpline_Original = Curve({{0, 0}, {0.5, 0.5}, {1, 1}});
  Load(&image);
  // Loading a curve sent nothing on, although the editor reported it.
  EXPECT_TRUE(korrector->inspector.got.empty());
  // A drag: 401 for each move that changes the point, 402 once.
  XCurvesPane* graph = korrector->GetEditor()->GetGraph();
  int32_t h = 0, v = 0;
  // The mapping returns h before v, while IntPoint takes v first. A smaller v is higher on the
  // pane and means a larger output.
  graph->ValueToPanePoint(0.5, 0.5, &h, &v);
  EventModifiers m;
  m.clickCount = 1;
  ASSERT_TRUE(graph->BeginTracking(IntPoint{v, h}, &m));
  graph->ContinueTracking(IntPoint{v - 10, h}, &m);
  // The same position again leaves the point where it is, so the four moves yield three drag
  // commands.
  graph->ContinueTracking(IntPoint{v - 10, h}, &m);
  graph->ContinueTracking(IntPoint{v - 20, h}, &m);
  graph->ContinueTracking(IntPoint{v - 30, h}, &m);
  graph->EndTracking(IntPoint{v - 30, h}, &m, false);
  EXPECT_EQ(korrector->inspector.Count(kCmdLiveDrag), 3);
  EXPECT_EQ(korrector->inspector.Count(kCmdLiveDragEnd), 1);
  // A type change: the reload's echo and the change.
  korrector->inspector.got.clear();
  korrector->GetEditor()->GetTypePopup()->SelectItemByCommand(kCmdKindLinear);
  korrector->GetEditor()->DoCommand(kCmdKindLinear);
  EXPECT_EQ(korrector->inspector.got, (std::vector<CommandNumber>{kCmdCorrectorChange, kCmdCorrectorChange}));
}

TEST_F(ImageKorrectorTest, ForwardedCommandsAreAlwaysHandled) {
  for (CommandNumber c : {kCmdLiveDrag, kCmdLiveDragEnd, kCmdLiveFieldDone, kCmdCorrectorChange, kCmdFieldButton}) {
    // Emptied on each pass, so the comparison proves that this command went on exactly once and
    // unaltered.
    korrector->inspector.got.clear();
    EXPECT_TRUE(korrector->DoCommand(c)) << c;
    EXPECT_EQ(korrector->inspector.got, std::vector<CommandNumber>{c});
  }
}

TEST_F(ImageKorrectorTest, FrontmostWhenItOrTheLiveWindowIsTheTopFloatingOne) {
  EXPECT_FALSE(korrector->IsFrontmost());
  korrector->SelectWindow();
  ASSERT_EQ(gDesktop->GetTopWindow(true), korrector->GetWindow());
  EXPECT_TRUE(korrector->IsFrontmost());
  // The live value window in front: the corrector counts as in front while
  // its own window is visible.
  auto* live = new XLiveDirector(app.get());
  live->SelectWindow();
  ASSERT_NE(gLivePane, nullptr);
  ASSERT_EQ(gDesktop->GetTopWindow(true), live->GetWindow());
  EXPECT_TRUE(korrector->IsFrontmost());
  // The live window is still on top here, so the answer turns false only because the corrector's
  // own window is hidden.
  korrector->HideWindow();
  EXPECT_FALSE(korrector->IsFrontmost());
  live->Close(true, true);
}
