// The screening expert in a real window, a screen object shown in it and a
// stand-in inspector that applies the window into the object on every apply
// command and reads the object again (as the inspector's commit does):
// xdotool opens the dither section with its triangle (the sections below
// move down by its content), picks error diffusion in its pop-up (the
// object's dithering becomes 4 and the section grows by a row), types a cell
// size of 2 with Return, duplicates the dot-type row with its add button
// and removes the copy with its own remove button, and drags a row of
// three below the next. Each step is one apply;
// the capture shows the row's rounded background. Needs a display; skipped
// without one. The captures stay in the working folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colour/SwatchWidgets.h"
#include "docfile/Preferences.h"
#include "framework/Bureaucrat.h"
#include "framework/Window.h"
#include "host/PngImage.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "images/ScreenObject.h"
#include "inspector/LiveText.h"
#include "inspector/ToolWindowLinks.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/GuiWindow.h"
#include "tools/ScreenDotTypePane.h"
#include "tools/ScreeningExpertDirector.h"
#include "tools/ScreeningExpertModel.h"
#include "widgets/Appearance.h"
#include "widgets/CheckBox.h"
#include "widgets/ControlMetrics.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

namespace {

using testsupport::PixelAt;
using testsupport::Rgb;

// The inspector as the window meets it: an apply writes the window into
// the object through the General tab's link and reads the object back.
struct StandInInspector : CBureaucrat {
  StandInInspector() : CBureaucrat(nullptr) {}
  XScreenObject* screen = nullptr;
  std::vector<CommandNumber> got;
  bool DoCommand(CommandNumber command, void*) override {
    got.push_back(command);
    inspector::ScreeningExpertLink* link = inspector::GetScreeningExpertLink();
    if (link != nullptr && screen != nullptr && (command == 402 || command == 403 || command == 9600)) {
      link->ApplyToScreenObject(screen);
      // The commit's re-reading: held back while the window forwards.
      link->DisableControls();
      link->EnableControls();
      link->ShowScreenObject(screen);
    }
    return true;
  }
  int Count(CommandNumber c) const {
    int n = 0;
    for (CommandNumber g : got) n += g == c ? 1 : 0;
    return n;
  }
};

class RecordingExpert : public XScreeningExpertDirector {
 public:
  explicit RecordingExpert(CBureaucrat* supervisor) : XScreeningExpertDirector(supervisor) {}
  CBureaucrat* GetInspector() override { return &inspector; }
  StandInInspector inspector;
};

class ScreeningExpertWindow : public ::testing::Test {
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
  // A pane-local point (y down) in the window's pixels.
  IntPoint OnScreen(CPane* pane, int32_t h, int32_t v) {
    const IntPoint p = pane->PaneToWindowPoint(IntPoint{v, h});
    return IntPoint{p.v + static_cast<int32_t>(Host()->GetMenuBarHeight()), p.h};
  }
  IntPoint Centre(CPane* pane) { return OnScreen(pane, pane->GetWidth() / 2, pane->GetHeight() / 2); }
  bool Xdo(const std::string& commands, const std::function<bool()>& done) {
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
  // The top of a section's triangle in the panorama.
  int32_t TopOf(int32_t displayIndex) { return director->GetSection(displayIndex)->GetTop(); }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<TestApp> app;
  RecordingExpert* director = nullptr;
};

// The content heights of sections of n rows, from the control metrics as
// the layout describes them: rows one edit line and a row spacing apart
// from the group spacing, the last row's line and a tenth of the spacing.
int32_t ContentRows(int32_t n) {
  const int32_t g = GetGroupSpacingV(1), e = GetEditTextHeight(1), s = GetRowSpacing(1);
  const int32_t lastTop = g + (n - 1) * (e + s);
  return static_cast<int32_t>(lastTop + e + 0.1 * g);
}

double FieldValueOf(XLiveText* field) {
  bool ok = true;
  return field->GetValue(&ok);
}

TEST_F(ScreeningExpertWindow, ChoicesTypingAndRowsReachTheScreenObject) {
  director = new RecordingExpert(app.get());
  XScreenObject screen;
  director->inspector.screen = &screen;
  director->EnableControls();
  director->ShowScreenObject(&screen);
  director->GetWindow()->MoveWindowTo(60, 40);
  director->GetWindow()->SizeWindow(director->GetWindowWidth(), 900, false, 0, -1, -1);
  director->SelectWindow();
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
    return Host()->IsMapped() && Host()->GetXWindowId() != 0 && director->GetWindow()->IsActive();
  }));
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return Host()->GetContentRect().height >= 880; }));

  // Fresh states: grid and dots open, dither, extra and range closed, in
  // the order grid, dots, dither, extra, range.
  ScreeningExpertSettings states;
  director->GetSectionStates(&states);
  EXPECT_EQ(states.Visible_Grid, 1);
  EXPECT_EQ(states.Visible_Dots, 1);
  EXPECT_EQ(states.Visible_Dither + states.Visible_Extra + states.Visible_Range, 0);
  const ScreeningExpertViews& v = director->GetViews();
  EXPECT_FALSE(v.ditherPopup->IsShownOnScreen());
  ASSERT_NE(Shot("screening_expert_start.png"), nullptr);

  // The dither triangle opens its section: extra and range move down by
  // its content of two rows (dithering none).
  const int32_t extraBefore = TopOf(3), rangeBefore = TopOf(4);
  {
    const IntPoint triangle = Centre(director->GetSection(2)->GetTriangle());
    ASSERT_TRUE(Xdo(Move(triangle) + "xdotool click 1", [&] { return v.ditherPopup->IsShownOnScreen(); }))
        << "the dither section did not open";
  }
  EXPECT_EQ(TopOf(3) - extraBefore, ContentRows(2));
  EXPECT_EQ(TopOf(4) - rangeBefore, ContentRows(2));
  EXPECT_TRUE(director->inspector.got.empty()) << "opening a section applies nothing";

  // Error diffusion, the last item of the dither pop-up: one apply, the
  // object's dithering 4, the algorithm row shown and the section three
  // rows high.
  {
    const IntPoint popup = Centre(v.ditherPopup);
    ASSERT_TRUE(Xdo(Move(popup) + "xdotool click 1; sleep 0.5; xdotool key End; sleep 0.2; xdotool key Return",
                    [&] { return screen.Screen_DitherType == 4; }))
        << "error diffusion did not reach the object";
  }
  EXPECT_EQ(director->inspector.Count(402), 1);
  EXPECT_TRUE(v.diffusionPopup->IsShownOnScreen());
  EXPECT_FALSE(v.thresholdField->IsShownOnScreen());
  EXPECT_EQ(TopOf(3) - extraBefore, ContentRows(3));

  // A cell size of 2 typed with Return: the object's cell size 2 (points).
  director->inspector.got.clear();
  {
    const IntPoint field = Centre(v.cellSizeField);
    ASSERT_TRUE(Xdo(Move(field) + "xdotool click 1; sleep 0.3; xdotool key ctrl+a; xdotool type 2; xdotool key Return",
                    [&] { return std::fabs(screen.Screen_CellSize - 2) < 1e-9; }))
        << "the typed cell size did not reach the object (" << screen.Screen_CellSize << ")";
  }
  EXPECT_EQ(screen.Screen_DitherType, 4) << "a later apply keeps the dithering";

  // The row's add button: two rows of equal values, two dot types.
  CPtrArray<XScreenDotTypePane>* rows = director->GetRowPanes();
  ASSERT_EQ(rows->GetCount(), 1);
  screen.itsDotTypes[0]->Position_Start = 0.25;
  director->ShowScreenObject(&screen);
  EXPECT_NEAR(FieldValueOf(rows->GetItem(1)->GetStartField()), 25, 1e-9);
  EXPECT_FALSE(rows->GetItem(1)->GetRemoveButton()->IsShownOnScreen()) << "a single row shows no remove button";
  {
    const IntPoint add = Centre(rows->GetItem(1)->GetAddButton());
    ASSERT_TRUE(Xdo(Move(add) + "xdotool click 1", [&] { return screen.itsDotTypes.size() == 2; }))
        << "the copied row reached no dot type";
  }
  ASSERT_EQ(rows->GetCount(), 2);
  EXPECT_TRUE(screen.itsDotTypes[1]->IsEqual(screen.itsDotTypes[0].get()));
  EXPECT_EQ(director->GetSelectedDotTypeIndex(), 2) << "the copy is the selected row";
  EXPECT_TRUE(rows->GetItem(1)->GetRemoveButton()->IsShownOnScreen());

  // The copy's own remove button: back to one row and one dot type; the
  // row waits hidden until its event is over, then goes.
  {
    XScreenDotTypePane* second = rows->GetItem(2);
    const IntPoint remove = Centre(second->GetRemoveButton());
    ASSERT_TRUE(Xdo(Move(remove) + "xdotool click 1", [&] {
      return screen.itsDotTypes.size() == 1 && director->CountRemovedRows() == 0;
    })) << "the removed row did not go";
  }
  ASSERT_EQ(rows->GetCount(), 1);
  EXPECT_FALSE(rows->GetItem(1)->GetRemoveButton()->IsShownOnScreen());

  // Three dot types; row 2 dragged into the lower half of row 3 (pressed
  // where it has no control): the order 1, 3, 2, stored by the apply.
  for (double start : {0.2, 0.3}) {
    screen.itsDotTypes.push_back(std::make_unique<XScreenDotType>());
    screen.itsDotTypes.back()->Position_Start = start;
  }
  screen.itsDotTypes[0]->Position_Start = 0.1;
  director->ShowScreenObject(&screen);
  ASSERT_EQ(rows->GetCount(), 3);
  {
    director->inspector.got.clear();
    XScreenDotTypePane* second = rows->GetItem(2);
    XScreenDotTypePane* third = rows->GetItem(3);
    const int32_t m = GetPaneMarginH(1);
    const IntPoint from = OnScreen(second, m + 4, 4);
    const IntPoint to = OnScreen(third, m + 4, third->GetHeight() * 3 / 4);
    std::string drag = Move(from) + "xdotool mousedown 1; sleep 0.2; ";
    for (int step = 1; step <= 8; ++step)
      drag += Move(IntPoint{from.v + (to.v - from.v) * step / 8, from.h + step % 2}) + "sleep 0.08; ";
    drag += "sleep 0.3; xdotool mouseup 1";
    ASSERT_TRUE(Xdo(drag, [&] { return rows->GetItem(3) == second; })) << "the dragged row did not move";
    EXPECT_EQ(director->inspector.Count(9600), 1);
    ASSERT_EQ(screen.itsDotTypes.size(), 3u);
    const double starts[] = {0.1, 0.3, 0.2};
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(screen.itsDotTypes[i]->Position_Start, starts[i], 1e-9) << i;
    EXPECT_EQ(director->GetDotList()->GetInsertionMark().row, -1) << "no mark after the drop";
  }
  ASSERT_NE(Shot("screening_expert_three_rows.png"), nullptr);
  screen.itsDotTypes.resize(1);
  director->ShowScreenObject(&screen);
  ASSERT_EQ(rows->GetCount(), 1);

  // The row's rounded background over the list's ground: grey 0.5 at 0.15
  // (0.1 of the selection colour when selected: not compared).
  gCommandTarget = nullptr;
  rows->GetItem(1)->SetSelected(false);
  auto shot = Shot("screening_expert.png");
  ASSERT_NE(shot, nullptr);
  XScreenDotTypePane* row = rows->GetItem(1);
  const int32_t m = GetPaneMarginH(1);
  const IntPoint ground = OnScreen(row, 30, -4);
  const IntPoint inside = OnScreen(row, m + 4, row->GetHeight() - 5);
  const Rgb g = PixelAt(*shot, ground.h, ground.v);
  const Rgb p = PixelAt(*shot, inside.h, inside.v);
  EXPECT_NEAR(p.r, g.r * 0.85 + 127.5 * 0.15, 6) << "ground " << g.r;

  // Every section open, for a person to look at.
  ScreeningExpertSettings all;
  all.Visible_Range = all.Visible_Dither = all.Visible_Extra = 1;
  director->SetSectionStates(all);
  ASSERT_NE(Shot("screening_expert_all_sections.png"), nullptr);
}

}  // namespace

namespace {

using namespace screening;

// The pop-ups' choices as the inspector's apply meets them, the empty
// state of another kind, and a value the General tab hands over.
TEST_F(ScreeningExpertWindow, SectionsFollowTheChoicesAndTheEmptyStateIsDisabled) {
  director = new RecordingExpert(app.get());
  XScreenObject screen;
  director->inspector.screen = &screen;
  ScreeningExpertSettings open;
  open.Visible_Dither = open.Visible_Extra = open.Visible_Range = 1;
  director->SetSectionStates(open);
  director->EnableControls();
  director->ShowScreenObject(&screen);
  const ScreeningExpertViews& v = director->GetViews();
  // Display order: grid, dots, dither, extra, range; each section's top is
  // the last one's bottom and half a group spacing.
  auto gridContent = [&] { return director->GetSection(1)->GetTop() - director->GetSection(0)->GetTop() -
                                  director->GetSection(0)->GetHeaderHeight() - GetGroupSpacingV(1) / 2; };
  auto ditherContent = [&] { return director->GetSection(3)->GetTop() - director->GetSection(2)->GetTop() -
                                    director->GetSection(2)->GetHeaderHeight() - GetGroupSpacingV(1) / 2; };
  EXPECT_EQ(gridContent(), ContentRows(4));
  EXPECT_EQ(ditherContent(), ContentRows(2));
  struct Case {
    CommandNumber item;
    int32_t gridRows, ditherRows;
    bool angleShown, scanShown;
  } cases[] = {
      {kCmdGridCircles, 6, 2, true, true},   // circles: six rows, the centre and the angle
      {kCmdGridSpiral, 6, 2, true, false},   // the spiral: no scan row
      {kCmdGridFirst, 4, 2, false, true},    //
      {kCmdDitherRandom, 4, 3, false, true}, // random with the counter seed: three rows
      {kCmdSeedKindClock, 4, 4, false, true},  // and with a seed number: four
      {kCmdDitherNone, 4, 2, false, true},   // none: two
  };
  for (const Case& c : cases) {
    director->DoCommand(c.item);
    EXPECT_EQ(gridContent(), ContentRows(c.gridRows)) << c.item;
    EXPECT_EQ(ditherContent(), ContentRows(c.ditherRows)) << c.item;
    EXPECT_EQ(v.angleField->IsVisible(), c.angleShown) << c.item;
    EXPECT_EQ(v.scanPopup->IsVisible(), c.scanShown) << c.item;
  }
  EXPECT_EQ(screen.GridType, 0);
  EXPECT_EQ(screen.Screen_DitherType, 0);
  EXPECT_EQ(screen.Screen_RandomSeedType, 1);

  // A threshold typed in the General tab: the expert's field shows it and
  // its own later apply keeps it.
  director->DoCommand(kCmdDitherThreshold);
  inspector::GetScreeningExpertLink()->ReceiveGeneralTabValue(inspector::ScreeningSharedValue::kThreshold, 70);
  EXPECT_NEAR(FieldValueOf(v.thresholdField), 70, 1e-9);
  director->DoCommand(kCmdSpreadFirst + 1);
  EXPECT_EQ(screen.Screen_Threshold, 70);
  EXPECT_EQ(screen.ScreenSpread, 1);
  // A preset beside a field: its "50 %" item writes 50 and applies once.
  director->inspector.got.clear();
  v.whitePresets->DoCommand(6355);
  EXPECT_NEAR(FieldValueOf(v.whiteField), 50, 1e-9);
  EXPECT_EQ(director->inspector.Count(402), 1);
  EXPECT_EQ(screen.Screen_WhitePercent, 50);

  // Both colour switches on: the paints' names stand where the
  // placeholders were; the start switched off switches the end off too,
  // shows both placeholders and is stored so at the apply.
  screen.itsDotTypes[0]->DoColor_Start = screen.itsDotTypes[0]->DoColor_End = 1;
  director->ShowScreenObject(&screen);
  XScreenDotTypePane* row = director->GetRowPanes()->GetItem(1);
  EXPECT_TRUE(row->GetStartName()->IsVisible());
  EXPECT_TRUE(row->GetEndName()->IsVisible());
  EXPECT_FALSE(row->GetStartPlaceholder()->IsVisible());
  EXPECT_FALSE(row->GetEndPlaceholder()->IsVisible());
  row->GetStartColourBox()->SetValue(0);
  row->DoCommand(kCmdDotColourBox);
  EXPECT_EQ(row->GetEndColourBox()->GetValue(), 0);
  EXPECT_TRUE(row->GetStartPlaceholder()->IsVisible());
  EXPECT_TRUE(row->GetEndPlaceholder()->IsVisible());
  EXPECT_FALSE(row->GetStartName()->IsVisible());
  EXPECT_FALSE(row->GetEndName()->IsVisible());
  EXPECT_EQ(screen.itsDotTypes[0]->DoColor_Start, 0);
  EXPECT_EQ(screen.itsDotTypes[0]->DoColor_End, 0);

  // Another kind: every control disabled, the empty values, one empty row.
  inspector::GetScreeningExpertLink()->DisableControls();
  for (CPane* p : std::initializer_list<CPane*>{v.gridPopup, v.cellSizeField, v.scanPopup, v.alignPopup,
                                                 v.invertBox, v.dotGainField, v.whiteField, v.blackField,
                                                 v.removeWhiteBox, v.ditherPopup, v.thresholdField, v.spreadPopup,
                                                 director->GetRowPanes()->GetItem(1)->GetStartField()})
    EXPECT_FALSE(p->IsEnabled());
  EXPECT_FALSE(v.dotLimitBox->IsVisible()) << "dithering none hides the dot limit";
  EXPECT_EQ(v.ditherPopup->GetCurrentCommand(), kCmdDitherNone);
  EXPECT_EQ(director->GetRowPanes()->GetCount(), 1);
  const size_t types = screen.itsDotTypes.size();
  director->DoCommand(kCmdDitherErrorDiffusion);
  EXPECT_EQ(screen.itsDotTypes.size(), types);
}

}  // namespace
