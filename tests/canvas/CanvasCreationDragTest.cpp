// A free path drawn click by click on a real document's canvas, closed on
// its first point or finished by a command-click (the sizing drags through
// the real inspector are in tests/inspector).
#include <algorithm>
#include <utility>
#include <vector>

#include "canvas/CanvasSizing.h"
#include "elements/Base.h"
#include "document/DocPanels.h"
#include "document/UndoObject.h"
#include "elements/BasePathServices.h"
#include "framework/EventModifiers.h"
#include "tests/canvas/CanvasTestSupport.h"

using namespace canvas_test;

namespace {

// An inspector with a working copy of the base it shows, outside the
// document (the document's jobs recalculate the shown element meanwhile);
// it records the rows made current and the commands sent.
class RecordingInspector : public OneElementInspector {
 public:
  std::unique_ptr<XBase> working;
  std::vector<int32_t> rows, commands, removed;
  XElement* GetWorkingElement(int32_t which) override { return which == 0 ? working.get() : nullptr; }
  int32_t InspectElement(XElement* e, int32_t) override {
    Show(e);
    return 1;
  }
  void Show(XElement* e) {
    shown = e;
    working.reset();
    if (e == nullptr) return;
    working = std::make_unique<XBase>();
    working->CopyParametersFrom(e, 5);
  }
  void EndInspection() override { Show(nullptr); }
  void SelectParameterRow(int32_t row, int32_t, int32_t, int32_t) override { rows.push_back(row); }
  void DoInspectorCommand(int32_t command) override { commands.push_back(command); }
  void RemovePathPoint(int32_t index) override { removed.push_back(index); }
};

class CanvasCreationDragTest : public OneLayerTest<RecordingInspector> {
 protected:
  IntPoint FrameOf(double x, double y) {
    IntPoint p;
    pane->DocumentToFramePoint(&p, x, y);
    return p;
  }
  // The document point of a path point (its anchor through the element's
  // own transforms).
  void PointOf(XBase* path, int32_t i, double out[2]) {
    XBasePathPoint point{};
    path->GetBasePoint(i, &point);
    out[0] = point.p.x;
    out[1] = point.p.y;
    path->ElementToGlobal(out);
  }
  // A move of the mouse without the button, twice (the first only turns
  // the click state).
  void MoveTo(double x, double y) {
    pane->DoMouseMoved(FrameOf(x, y), 0, nullptr);
    pane->DoMouseMoved(FrameOf(x, y), 0, nullptr);
  }
  void Click(double x, double y, const EventModifiers* m = nullptr) {
    pane->BeginTracking(FrameOf(x, y), m);
    pane->EndTracking(FrameOf(x, y), m, false);
  }
  // A path started by a click at the origin with the path tool: the
  // inspector's working copy, the path being drawn (null when none was made).
  XBase* StartPathAtOrigin() {
    doc->SetTool(kToolNewPath);
    if (!pane->BeginTracking(FrameOf(0, 0), nullptr)) return nullptr;
    auto* made = dynamic_cast<XBase*>(pane->itsNewBase);
    if (made == nullptr) return nullptr;
    if (inspector.shown != made) inspector.Show(made);
    XBase* working = inspector.working.get();
    pane->EndTracking(FrameOf(0, 0), nullptr, false);
    return working;
  }
};

TEST_F(CanvasCreationDragTest, APathDrawnClickByClickClosesOnItsFirstPoint) {
  doc->SetTool(kToolNewPath);
  const int32_t undoBefore = doc->itsUndoStack->GetCount();
  ASSERT_TRUE(pane->BeginTracking(FrameOf(0, 0), nullptr));
  auto* path = dynamic_cast<XBase*>(pane->itsNewBase);
  ASSERT_NE(path, nullptr);
  if (inspector.shown != path) inspector.Show(path);
  ASSERT_EQ(pane->GetEditedElementHere(), path);
  path = inspector.working.get();
  pane->EndTracking(FrameOf(0, 0), nullptr, false);
  ASSERT_TRUE(pane->IsTracking());

  const double corners[3][2] = {{60, 0}, {60, 40}, {0, 40}};
  for (const auto& c : corners) {
    MoveTo(c[0], c[1]);
    EXPECT_EQ(pane->GetLastCursor(), kCursorDrawPath);
    Click(c[0], c[1]);
    ASSERT_TRUE(pane->IsTracking());
  }
  // Back over the first point: the closing cursor, then the closing click.
  MoveTo(0, 0);
  EXPECT_EQ(pane->GetLastCursor(), kCursorClosePath);
  pane->BeginTracking(FrameOf(0, 0), nullptr);
  EXPECT_FALSE(pane->IsTracking());
  EXPECT_EQ(pane->itsNewBase, nullptr);
  EXPECT_TRUE(path->IsBasePathClosed());
  // Four points and the first repeated as the last.
  ASSERT_EQ(path->GetBasePointCount(), 5);
  const double expected[5][2] = {{0, 0}, {60, 0}, {60, 40}, {0, 40}, {0, 0}};
  const double reach = 3 * 100 / pane->GetZoom();  // a pixel grid's rounding
  for (int32_t i = 0; i < 5; ++i) {
    double d[2];
    PointOf(path, i, d);
    EXPECT_NEAR(d[0], expected[i][0], reach) << i;
    EXPECT_NEAR(d[1], expected[i][1], reach) << i;
  }
  EXPECT_EQ(inspector.rows.back(), 0);
  EXPECT_NE(std::find(inspector.commands.begin(), inspector.commands.end(), 401), inspector.commands.end());
  EXPECT_EQ(inspector.commands.back(), 402);
  EXPECT_EQ(doc->itsUndoStack->GetCount(), undoBefore + 1);
}

// A busy main loop merges moves: a single move after each release (it only
// turns the click state) and the press must still fix the point under it.
TEST_F(CanvasCreationDragTest, APressAfterOneMergedMoveFixesThePointWhereItIsMade) {
  XBase* path = StartPathAtOrigin();
  ASSERT_NE(path, nullptr);
  const double corners[3][2] = {{60, 0}, {60, 40}, {0, 40}};
  for (const auto& c : corners) {
    pane->DoMouseMoved(FrameOf(c[0], c[1]), 0, nullptr);
    Click(c[0], c[1]);
    ASSERT_TRUE(pane->IsTracking());
  }
  // The three fixed points and the one that follows the mouse.
  ASSERT_EQ(path->GetBasePointCount(), 5);
  const double expected[4][2] = {{0, 0}, {60, 0}, {60, 40}, {0, 40}};
  const double reach = 3 * 100 / pane->GetZoom();
  for (int32_t i = 0; i < 4; ++i) {
    double d[2];
    PointOf(path, i, d);
    EXPECT_NEAR(d[0], expected[i][0], reach) << i;
    EXPECT_NEAR(d[1], expected[i][1], reach) << i;
  }
}

TEST_F(CanvasCreationDragTest, ACommandClickFinishesThePathOpen) {
  XBase* path = StartPathAtOrigin();
  ASSERT_NE(path, nullptr);
  MoveTo(50, 0);
  Click(50, 0);
  MoveTo(50, 50);
  EventModifiers command;
  command.command = 1;
  command.clickCount = 1;
  // The command-click ends the path there; the point that followed the
  // mouse is handed to the inspector to drop.
  pane->BeginTracking(FrameOf(50, 50), &command);
  EXPECT_FALSE(pane->IsTracking());
  EXPECT_FALSE(path->IsBasePathClosed());
  EXPECT_EQ(path->GetBasePointCount(), 3);
  EXPECT_EQ(inspector.removed, std::vector<int32_t>{2});
}

// A document that notes, for every undo record that copies an element,
// whether the copy was taken inside a change with no job running: the
// recalculation the creation started writes the new element meanwhile.
class RecordWatchingDoc : public XDoc {
 public:
  int32_t copies = 0, copiesOutsideChange = 0, copiesWhileBusy = 0;
  void RecordUndo(const XElement* state, const xGradient_or_xColor* paint, const XDocSetup* setup, int32_t kind,
                  XElement* element, int64_t extra1, int64_t extra2, int64_t extra3, int64_t extra4,
                  int32_t nameList, int32_t nameItem) override {
    if (state != nullptr) {
      ++copies;
      if (!IsChangeInProgress()) ++copiesOutsideChange;
      if (IsBusy()) ++copiesWhileBusy;
    }
    XDoc::RecordUndo(state, paint, setup, kind, element, extra1, extra2, extra3, extra4, nameList, nameItem);
  }
};

class CanvasCreationRecordTest : public CanvasCreationDragTest {
 protected:
  void SetUp() override {
    CanvasCreationDragTest::SetUp();
    doc->itsPanes.canvas = nullptr;
    pane.reset();
    watching = new RecordWatchingDoc();
    doc.reset(watching);
    MakeCanvas(300, 200, 20, 10);
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
  }
  RecordWatchingDoc* watching = nullptr;
};

// The creation's undo record copies the element its recalculation job is
// writing: the copy waits for the job (the tsan preset sees the race
// otherwise), and undo then takes the element away again.
TEST_F(CanvasCreationRecordTest, TheCreationRecordCopiesTheElementWithNoJobRunning) {
  doc->SetTool(kToolNewPath);
  ASSERT_TRUE(pane->BeginTracking(FrameOf(0, 0), nullptr));
  auto* made = dynamic_cast<XBase*>(pane->itsNewBase);
  ASSERT_NE(made, nullptr);
  if (inspector.shown != made) inspector.Show(made);
  pane->EndTracking(FrameOf(0, 0), nullptr, false);
  for (const auto& c : {std::pair{80.0, 0.0}, std::pair{80.0, 50.0}}) {
    MoveTo(c.first, c.second);
    Click(c.first, c.second);
  }
  MoveTo(0, 50);
  EventModifiers command;
  command.command = 1;
  command.clickCount = 1;
  pane->BeginTracking(FrameOf(0, 50), &command);
  ASSERT_FALSE(pane->IsTracking());
  EXPECT_EQ(watching->copies, 1);
  EXPECT_EQ(watching->copiesOutsideChange, 0);
  EXPECT_EQ(watching->copiesWhileBusy, 0);
  EXPECT_FALSE(doc->IsChangeInProgress());

  auto inLayer = [&] {
    for (XElement* x = layer->itsNextDrawn; x != nullptr; x = x->itsNextDrawn)
      if (x == made) return true;
    return false;
  };
  ASSERT_TRUE(inLayer());
  doc->Undo();
  EXPECT_FALSE(inLayer());
}

}  // namespace
