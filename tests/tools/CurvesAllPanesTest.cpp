// The tone-curve editor as its owners meet it: what SetCurve shows and
// reports, the curve handed out, the formats the rulers toggle, Copy and
// Paste between two editors, and graph and table kept equal.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "framework/EventModifiers.h"
#include "framework/PopupMenu.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/tools/ToneCurveTestSupport.h"
#include "tools/CopiedToneCurve.h"
#include "tools/CurveTable.h"
#include "tools/CurvesAllPanes.h"
#include "tools/CurvesPane.h"
#include "tools/QuillRuler.h"
#include "tools/ToneCurveCommands.h"
#include "widgets/Appearance.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"

using namespace tone_curve;

namespace {

// Checks the tone-curve editor as a whole: a test hands a curve to SetCurve, acts through
// commands, pointer calls or texts put in the fields, and reads the result back from the graph,
// the table or GetCurve. What the editor reports lands in supervisor, in order. Tests that count
// reports clear supervisor.got just before the step they measure, so that earlier reports do not
// count. The fixture also holds the slot that Copy fills and Paste reads.
class CurvesAllPanesTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    // The slot is the address of the fixture's own pointer, null at the start of each test, so
    // nothing copied in one test reaches the next.
    SetCopiedCurveSlot(&copied);
    root = std::make_unique<TestRootView>(500, 500);
    editor = Make(&supervisor, false);
  }
  void TearDown() override {
    // The root goes while supervisor still exists: supervisor is declared after root, so the
    // fixture's destructor alone would destroy it first. The slot is withdrawn next, because it
    // points at a member that dies with the fixture.
    root.reset();
    SetCopiedCurveSlot(nullptr);
    AppTest::TearDown();
  }
  // As the owners set an editor up.
  XCurvesAllPanes* Make(CBureaucrat* owner, bool buttonRow) {
    auto* e = new XCurvesAllPanes(1, kOptionsMenu, true, false, false, buttonRow, root.get(), owner, 380, 100, 0,
                                  0, kSizeFollowsLeft, kSizeFollowsTop);
    // Three different commands, so that a test can count changes, drag steps and the end of a drag
    // apart. The end command is set on the graph, the other two on the editor.
    e->itsChangeCommand = kCmdCorrectorChange;
    e->itsDragCommand = kCmdLiveDrag;
    e->GetGraph()->itsEndDragCommand = kCmdLiveDragEnd;
    // Values are shown in per cent: a typed "45" stands for 0.45 on the curve.
    const NumberFormat f = PerCentHundredths(true);
    e->SetValueFormat(&f);
    e->SetDisplayModes(0, 0, 0);
    return e;
  }
  // Compares with no tolerance: both curves must hold the very same doubles. A differing count
  // returns from this helper at once, so the loop cannot index past the shorter curve; the calling
  // test goes on.
  static void ExpectSamePoints(const XCorrectionSpline* a, const XCorrectionSpline* b) {
    ASSERT_EQ(a->GetPointCount(), b->GetPointCount());
    for (int32_t i = 0; i < a->GetPointCount(); ++i) EXPECT_EQ(PointOf(a, i), PointOf(b, i)) << i;
  }

  std::unique_ptr<XCorrectionSpline> copied;
  std::unique_ptr<TestRootView> root;
  CommandRecorder supervisor;
  XCurvesAllPanes* editor = nullptr;
};

}  // namespace

TEST_F(CurvesAllPanesTest, SetCurveWithNoneShowsTheStraightLine) {
  // Drops what making the editor may have reported; the exact comparison at the end allows a
  // single entry.
  supervisor.got.clear();
  editor->SetCurve(nullptr);
  const XCorrectionSpline* shown = editor->GetGraph()->GetCurveRef();
  ASSERT_EQ(shown->GetPointCount(), 2);
  EXPECT_EQ(PointOf(shown, 0), (std::pair<double, double>{0, 0}));
  EXPECT_EQ(PointOf(shown, 1), (std::pair<double, double>{1, 1}));
  EXPECT_EQ(shown->CurveType, kCurveCubic);
  EXPECT_EQ(editor->GetGraph()->GetSelectedPoint(), 0);
  EXPECT_EQ(editor->GetTable()->GetSelectedRow(), 0);
  // The selected point is the first one, whose input is fixed, so its X field takes no typing.
  EXPECT_FALSE(editor->GetXField()->IsEnabled());
  EXPECT_EQ(editor->GetTypePopup()->GetCurrentCommand(), kCmdKindSmooth);
  // The first point's selection reported the change once.
  EXPECT_EQ(supervisor.got, std::vector<CommandNumber>{kCmdCorrectorChange});
}

TEST_F(CurvesAllPanesTest, StepsKindTakesTheLastYFromThePointBefore) {
  XCorrectionSpline curve;
  SetCurvePoints(&curve, {{0, 0}, {0.3, 0.2}, {0.7, 0.6}, {1, 1}});
  editor->SetCurve(&curve);
  supervisor.got.clear();
  // Both halves of a choice in the popup are done by hand: the item becomes the current one, then
  // its command goes to the editor.
  editor->GetTypePopup()->SelectItemByCommand(kCmdKindSteps);
  editor->DoCommand(kCmdKindSteps);
  XCorrectionSpline out;
  editor->GetCurve(&out);
  EXPECT_EQ(out.CurveType, kCurveStep);
  // Index 3 is the last of the four points: its output went in as 1 and comes back as 0.6, the
  // output of (0.7, 0.6).
  EXPECT_DOUBLE_EQ(PointOf(&out, 3).second, 0.6);
  // The reload's echo and the change itself.
  EXPECT_EQ(supervisor.Count(kCmdCorrectorChange), 2);
}

TEST_F(CurvesAllPanesTest, RulerClickTogglesTheInputFormat) {
  editor->SetCurve(nullptr);
  EventModifiers click;
  click.clickCount = 1;
  // Reads all four places afresh at each call. The third, the Y field, stays at 4 throughout:
  // toggling the input format must leave the output's alone.
  auto state = [&] {
    return std::tuple{editor->GetXField()->GetValueFormat().decimalsKind,
                      editor->GetHorizontalRuler()->GetFormat().decimalsKind,
                      editor->GetYField()->GetValueFormat().decimalsKind,
                      editor->GetOptionsButton()->IsMenuCommandChecked(kCmdToggleXFormat)};
  };
  // The owner's format A shows hundredths; format B thousandths.
  EXPECT_EQ(state(), std::make_tuple(4, 4, 4, false));
  editor->GetHorizontalRuler()->DoClick(IntPoint{5, 5}, &click);
  EXPECT_EQ(state(), std::make_tuple(5, 5, 4, true));
  // The table's cell editor must follow the toggle too, or a cell would show fewer decimals than
  // the X field.
  EXPECT_EQ(editor->GetTable()->GetCellEditor()->GetValueFormat().decimalsKind, 5);
  editor->GetHorizontalRuler()->DoClick(IntPoint{5, 5}, &click);
  EXPECT_EQ(state(), std::make_tuple(4, 4, 4, false));
  int32_t mode = 0, x = 0, y = 0;
  editor->GetDisplayModes(&mode, &x, &y);
  // Two clicks bring the input's mode back to the 0 that Make set.
  EXPECT_EQ(x, 0);
}

TEST_F(CurvesAllPanesTest, CopyInOneEditorPasteInAnother) {
  CommandRecorder secondOwner;
  XCurvesAllPanes* second = Make(&secondOwner, false);
  second->SetCurve(nullptr);
  // Paste before any Copy does nothing and reports nothing.
  secondOwner.got.clear();
  second->DoCommand(kCmdPasteCurve);
  EXPECT_TRUE(secondOwner.got.empty());
  XCorrectionSpline curve;
  // End outputs of 0.1 and 0.9 keep this curve distinct from the straight line the second editor
  // already shows.
  SetCurvePoints(&curve, {{0, 0.1}, {0.4, 0.7}, {1, 0.9}});
  editor->SetCurve(&curve);
  editor->DoCommand(kCmdCopyCurve);
  ASSERT_NE(copied, nullptr);
  second->DoCommand(kCmdPasteCurve);
  XCorrectionSpline pasted;
  second->GetCurve(&pasted);
  ExpectSamePoints(&pasted, &curve);
  EXPECT_GE(secondOwner.Count(kCmdCorrectorChange), 1);
}

// Both limits go in switched on and with values other than zero, so the test sees the switches and
// the values cleared separately.
TEST_F(CurvesAllPanesTest, LimitsFlagOffClearsBothLimits) {
  XCorrectionSpline curve;
  SetCurvePoints(&curve, {{0, 0}, {0.5, 0.5}, {1, 1}});
  curve.DoForceMinVal = 1;
  curve.ForcedMinValue = 0.2;
  curve.ZeroToZero = 1;
  curve.ZeroToZeroValue = 0.1;
  editor->SetCurve(&curve);
  XCorrectionSpline out;
  editor->GetCurve(&out);
  EXPECT_EQ(out.DoForceMinVal, 0);
  EXPECT_EQ(out.ForcedMinValue, 0);
  EXPECT_EQ(out.ZeroToZero, 0);
  EXPECT_EQ(out.ZeroToZeroValue, 0);
}

TEST_F(CurvesAllPanesTest, GraphAndTableStayEqual) {
  XCorrectionSpline curve;
  SetCurvePoints(&curve, {{0, 0}, {0.5, 0.5}, {1, 1}});
  editor->SetCurve(&curve);
  XCurvesPane* graph = editor->GetGraph();
  // A drag in the graph.
  int32_t h = 0, v = 0;
  // The press must land on the middle point, so its place is asked of the graph. The result comes
  // as h, v, while IntPoint takes v first.
  graph->ValueToPanePoint(0.5, 0.5, &h, &v);
  EventModifiers m;
  m.clickCount = 1;
  supervisor.got.clear();
  ASSERT_TRUE(graph->BeginTracking(IntPoint{v, h}, &m));
  // Three moves, the second to the same place as the first: a move that changes nothing reports no
  // drag, hence two drag commands below. Ending where the last move stopped adds none.
  graph->ContinueTracking(IntPoint{v - 20, h + 5}, &m);
  graph->ContinueTracking(IntPoint{v - 20, h + 5}, &m);
  graph->ContinueTracking(IntPoint{v - 30, h + 5}, &m);
  graph->EndTracking(IntPoint{v - 30, h + 5}, &m, false);
  ExpectSamePoints(editor->GetTable()->GetCurveRef(), graph->GetCurveRef());
  EXPECT_EQ(supervisor.Count(kCmdLiveDrag), 2);
  EXPECT_EQ(supervisor.Count(kCmdLiveDragEnd), 1);
  // A value typed into the table.
  XCurveTablePane* table = editor->GetTable();
  // Row 1, column 1 is the middle point's output; "25" per cent must reach the graph's curve as
  // 0.25.
  table->EditCell(1, 1);
  xCFStringHandler text;
  text.SetCFString("25");
  table->GetCellEditor()->SetText(&text);
  table->DoCommand(kCmdCellApplyEnd);
  EXPECT_DOUBLE_EQ(PointOf(graph->GetCurveRef(), 1).second, 0.25);
  ExpectSamePoints(table->GetCurveRef(), graph->GetCurveRef());
  // Insertion and deletion from the table's menu.
  table->DoCommand(kCmdInsertBefore);
  EXPECT_EQ(graph->GetCurveRef()->GetPointCount(), 4);
  ExpectSamePoints(table->GetCurveRef(), graph->GetCurveRef());
  // Insertion leaves the new point's row selected, so this deletes that point and the count
  // returns to three.
  table->DoCommand(kCmdDeletePoint);
  EXPECT_EQ(graph->GetCurveRef()->GetPointCount(), 3);
  ExpectSamePoints(table->GetCurveRef(), graph->GetCurveRef());
}

TEST_F(CurvesAllPanesTest, TypedValuesChooseAddOrSet) {
  CommandRecorder owner;
  XCurvesAllPanes* e = Make(&owner, true);
  XCorrectionSpline curve;
  SetCurvePoints(&curve, {{0, 0}, {0.5, 0.4}, {1, 1}});
  e->SetCurve(&curve);
  // With no point selected, the typed values alone decide which button shows.
  e->GetGraph()->SelectPoint(-1, false, false);
  struct Case {
    const char *x, *y;
    bool addShown, addEnabled, setShown, setEnabled;
  } cases[] = {
      {"50", "40", false, false, true, false},  // the point as it is: nothing to do
      {"50", "45", false, false, true, true},   // another output: Set
      {"30", "45", true, true, false, false},   // a free input: Add
  };
  for (const Case& c : cases) {
    xCFStringHandler text;
    text.SetCFString(c.x);
    e->GetXField()->SetText(&text);
    text.SetCFString(c.y);
    e->GetYField()->SetText(&text);
    // Setting the texts sends no command, so the editor is asked here to work out the buttons
    // again.
    e->ShowPointValues(false, 0, 0, 0);
    EXPECT_EQ(e->GetAddButton()->IsVisible(), c.addShown) << c.x << " " << c.y;
    EXPECT_EQ(e->GetAddButton()->IsEnabled(), c.addEnabled) << c.x << " " << c.y;
    EXPECT_EQ(e->GetSetButton()->IsVisible(), c.setShown) << c.x << " " << c.y;
    // Whether Set is enabled matters while it is shown; the last case's setEnabled is therefore
    // not compared.
    if (c.setShown) {
      EXPECT_EQ(e->GetSetButton()->IsEnabled(), c.setEnabled) << c.x << " " << c.y;
    }
  }
  // Set moves the point to the typed output.
  xCFStringHandler text;
  // The loop left "30" in the X field, which matches no point. Typing 50 and 45 names the point at
  // 0.5 again, and Set moves its output from 0.4 to 0.45.
  text.SetCFString("50");
  e->GetXField()->SetText(&text);
  text.SetCFString("45");
  e->GetYField()->SetText(&text);
  e->DoCommand(kCmdSetPoint);
  EXPECT_DOUBLE_EQ(PointOf(e->GetGraph()->GetCurveRef(), 1).second, 0.45);
  ExpectSamePoints(e->GetTable()->GetCurveRef(), e->GetGraph()->GetCurveRef());
}

TEST_F(CurvesAllPanesTest, APressOnTheGraphReachesTheGraph) {
  editor->SetCurve(nullptr);
  XCurvesPane* graph = editor->GetGraph();
  int32_t h = 0, v = 0;
  graph->ValueToPanePoint(0.5, 0.5, &h, &v);
  // The root's hit test takes window coordinates, so the pane's point is converted first.
  const IntPoint inWindow = graph->PaneToWindowPoint(IntPoint{v, h});
  EXPECT_EQ(root->HitTest(inWindow, kHitMouseDown), graph);
  EXPECT_TRUE(graph->ClickTakesTarget());
  EXPECT_TRUE(graph->BecomeTarget());
  // And on a row of the table, the table.
  XCurveTablePane* table = editor->GetTable();
  // Two pixels into row 1, the second of the straight line's two rows.
  const IntPoint row = table->PaneToWindowPoint(IntPoint{table->GetRowHeight() + 2, 40});
  EXPECT_EQ(root->HitTest(row, kHitMouseDown), table);
}
