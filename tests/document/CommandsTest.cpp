// The document's commands: each number with its condition true and false.
#include <cmath>
#include <functional>

#include "document/DocCommands.h"
#include "document/GodFather.h"
#include "document/UndoObject.h"
#include "framework/EventModifiers.h"
#include "tests/document/CommandsFixture.h"

namespace doc_test {
namespace {

// Sends command numbers and key presses to a document and checks what they reached. A table pairs
// each command with an arrangement that makes its condition hold or fail and with the text
// expected in the records; one test runs the whole table on fresh documents. The other tests cover
// what a single text cannot show: undo steps, the resulting layers and elements, beeps, tracking,
// tool buttons, paste and export formats. Those that need the real effect set forward on the
// CmdDoc, while the rest look at the records alone.
class DocCommandsTest : public CommandsTest {
 public:
  // The table's arrangements reach these through the fixture's pointer.
  using CommandsTest::cmd;
  using CommandsTest::CurrentLayer;
  using CommandsTest::GiveCanvas;
  using CommandsTest::view;
  using LayersDocTest::Add;
  using LayersDocTest::doc;

  // A fresh document for the next case.
  void Reset() {
    // The old document goes before the new one is built, so the two do not exist side by side.
    // From here until cmd is set again, cmd dangles.
    doc.reset();
    doc = std::make_unique<CmdDoc>();
    cmd = static_cast<CmdDoc*>(doc.get());
    // Assigns into the same object, so the address installed in SetUp stays valid and the view
    // need not be installed again.
    view = FakeView();
    canvas.ClearCalls();
  }
  // Looks in three records, because commands end in different places: document operations in ops,
  // zooms in the view's calls, and redraws such as "invalidate 3 0" in the canvas's calls.
  bool Reached(const std::string& op) {
    if (cmd->Reached(op)) return true;
    if (std::find(view.calls.begin(), view.calls.end(), op) != view.calls.end()) return true;
    return canvas.Count(op) > 0;
  }
  XCurve* SelectCurve() {
    // Puts the curve on a new layer each time, which also becomes the current one.
    XGodFather* layer = CurrentLayer();
    XCurve* p = Add(layer);
    doc->SelectOnly(p);
    return p;
  }
  // A curve hanging from another curve of the current layer (optionally
  // with a second ancestor), selected.
  XCurve* SelectHanging(XElement** ancestor, XElement* second = nullptr) {
    // Uses the layer a case has already stored, so that ancestors it added earlier lie in the same
    // layer as the new curve. With none stored, a layer is made and kept for later calls.
    XGodFather* layer = itsLayer != nullptr ? itsLayer : CurrentLayer();
    itsLayer = layer;
    XCurve* a = Add(layer);
    XCurve* p = new XCurve();
    // The curve hangs from a, not directly from the layer, and a null second leaves it with one
    // ancestor.
    p->AttachToAncestor(a, second);
    doc->SelectOnly(p);
    if (ancestor != nullptr) *ancestor = a;
    return p;
  }
  XGodFather* itsLayer = nullptr;
};

// One row of the table. The arrange function gets the side to set up, and op is the text that must
// be recorded on the true side and be absent on the false side.
struct CommandCase {
  int32_t command;
  bool conditional;  // the case has a false side
  std::function<void(DocCommandsTest*, bool)> arrange;
  std::string op;
};

// Being handled and being carried out are separate checks: a refused command must still count as
// handled, so that it is not passed on.
TEST_F(DocCommandsTest, EveryCommandIsHandledEitherWayAndRunsOnlyWhenItsConditionHolds) {
  using T = DocCommandsTest;
  // The curve is selected on both sides and just the lock differs, so a refusal can only come from
  // the lock.
  auto selectedCurve = [](T* t, bool on) {
    t->SelectCurve();
    t->cmd->locked = !on;
  };
  auto layerUsable = [](T* t, bool on) {
    t->CurrentLayer();
    t->cmd->locked = !on;
  };
  // For commands without a condition; the flag is ignored, as these rows have no false side.
  auto always = [](T* t, bool) { t->CurrentLayer(); };
  auto zoomAt = [](double whenTrue, double whenFalse) {
    // Captures by value, since the two zooms are parameters that are gone by the time the table
    // runs the inner function. The false zoom is either a limit, 64000 or 3.125, or the zoom the
    // command would set.
    return [=](T* t, bool on) {
      t->GiveCanvas();
      t->view.zoom = on ? whenTrue : whenFalse;
    };
  };
  // Hangs two curves from one and selects the end that can or cannot move. With stacking(true) the
  // true side selects last and the false side first; with stacking(false) it is the other way
  // round. So the moves towards the front of the list are refused for the first curve, and the
  // moves towards its end for the last.
  auto stacking = [](bool lastSelected) {
    return [=](T* t, bool on) {
      XGodFather* layer = t->CurrentLayer();
      XCurve* a = t->Add(layer);
      auto* first = new XCurve();
      first->AttachToAncestor(a, nullptr);
      auto* last = new XCurve();
      last->AttachToAncestor(a, nullptr);
      t->doc->SelectOnly((on == lastSelected) ? last : first);
    };
  };
  auto pair = [](T* t, XElement* p, XElement* s) {
    // The order matters: p is the first selected element, which the command changes, and s the
    // second, which it uses.
    t->doc->SelectOnly(p);
    t->doc->AddToSelection(s);
  };

  // Some commands have several rows because the selection decides what they do: kDocCmdDelete
  // deletes a curve, a container or, with nothing selected, the current layer.
  const std::vector<CommandCase> cases = {
      {kDocCmdUndo, false, always, "undo"},
      {kDocCmdRedo, false, always, "redo"},
      {kDocCmdClearUndo, false, always, "clear undo"},
      {kDocCmdCut, true,
       [](T* t, bool on) {
         XCurve* p = t->SelectCurve();
         // A curve with something hanging from it may not be cut, so the false side needs just
         // this one dependant.
         if (!on) (new XCurve())->AttachToAncestor(p, nullptr);
       },
       "delete element"},
      {kDocCmdClear, true, selectedCurve, "delete element"},
      {kDocCmdDelete, true, selectedCurve, "delete element"},
      {kDocCmdClear, true, [](T* t, bool on) { if (on) t->CurrentLayer(); }, "delete layer"},
      {kDocCmdDelete, true, layerUsable, "delete layer"},
      {kDocCmdDelete, true,
       [](T* t, bool on) {
         XGodFather* layer = t->CurrentLayer();
         // A selected container takes another path than a curve and ends in DeleteContainer.
         t->doc->SelectOnly(t->Add<TestContainer>(layer));
         t->cmd->locked = !on;
       },
       "delete container"},
      {kDocCmdDuplicate, true, selectedCurve, "duplicate 1"},
      {kDocCmdDuplicate, true, [](T* t, bool on) { if (on) t->CurrentLayer(); }, "duplicate layer"},
      {kDocCmdDuplicateSimple, true, selectedCurve, "duplicate 0"},
      {kDocCmdReleaseElement, true, layerUsable, "release"},
      {kDocCmdNewBase, true, layerUsable, "new base"},
      {kDocCmdNewCurve, true,
       [](T* t, bool on) {
         XGodFather* layer = t->CurrentLayer();
         // The cast gives both branches one type; XCurve* and TestContainer* have no conversion to
         // each other.
         t->doc->SelectOnly(on ? static_cast<XElement*>(t->Add(layer)) : t->Add<TestContainer>(layer));
       },
       "new curve"},
      {kDocCmdCompoundFromSelection, true, selectedCurve, "compound"},
      {kDocCmdWrapCut, true, layerUsable, "wrap 1"},
      {kDocCmdWrapGroup, true, layerUsable, "wrap 0"},
      {kDocCmdWrapImageGroup, true, layerUsable, "wrap 4"},
      {kDocCmdWrapImageMerge, true, layerUsable, "wrap 5"},
      {kDocCmdUngroup, true, layerUsable, "ungroup"},
      {kDocCmdHangFromSecond, true,
       [pair](T* t, bool on) {
         XCurve* p = t->SelectHanging(nullptr);
         XCurve* s = t->Add(t->itsLayer);
         // On the false side p alone stays selected, so there is no second element to hang it
         // from.
         if (on) pair(t, p, s);
       },
       "set ancestor"},
      {kDocCmdSwapAncestors, true,
       [](T* t, bool on) {
         t->CurrentLayer();
         // Made first, so that b can serve as the second ancestor; without it there is nothing to
         // swap.
         XCurve* b = t->Add(t->doc->itsCurrentLayer);
         t->itsLayer = t->doc->itsCurrentLayer;
         t->SelectHanging(nullptr, on ? b : nullptr);
       },
       "swap ancestors"},
      {kDocCmdStackingFirst, true, stacking(true), "stacking 1"},
      {kDocCmdStackingUp, true, stacking(true), "stacking 2"},
      {kDocCmdStackingDown, true, stacking(false), "stacking 3"},
      {kDocCmdStackingLast, true, stacking(false), "stacking 4"},
      {kDocCmdSetSecondAncestor, true,
       [pair](T* t, bool on) {
         t->itsLayer = t->CurrentLayer();
         XCurve* b = t->Add(t->itsLayer);
         XCurve* c = t->Add(t->itsLayer);
         XCurve* p = t->SelectHanging(nullptr, b);
         // The curve already has b as its second ancestor, so choosing b again is refused and c is
         // accepted.
         pair(t, p, on ? c : b);
       },
       "set ancestor2"},
      {kDocCmdSetDirective, true,
       [pair](T* t, bool on) {
         t->itsLayer = t->CurrentLayer();
         XCurve* b = t->Add(t->itsLayer);
         XCurve* c = t->Add(t->itsLayer);
         // On the false side the curve has a second ancestor, which rules out giving it a
         // directive.
         XCurve* p = t->SelectHanging(nullptr, on ? nullptr : b);
         pair(t, p, c);
       },
       "set directive"},
      {kDocCmdDropDirective, true,
       [](T* t, bool on) {
         t->itsLayer = t->CurrentLayer();
         XCurve* d = t->Add(t->itsLayer);
         XCurve* p = t->SelectHanging(nullptr);
         if (on) {
           // Both ends of the link are set by hand: the curve knows its directive, and the
           // directive lists the curve.
           p->itsDirective = d;
           d->AddDirectedElement(p);
         }
       },
       "drop directive"},
      {kCommandSendToBack, true,
       [](T* t, bool on) {
         XGodFather* layer = t->CurrentLayer();
         // A first curve lies in the layer before the selected one, so that sending the latter to
         // the back has something to pass.
         t->Add(layer);
         t->doc->SelectOnly(t->Add(layer));
         t->cmd->locked = !on;
       },
       "drawing order"},
      {kDocCmdMaskMode1, true,
       [](T* t, bool on) {
         XGodFather* layer = t->CurrentLayer();
         t->doc->SelectOnly(on ? static_cast<XElement*>(t->Add<TestMaskable>(layer)) : t->Add<TestContainer>(layer));
       },
       "mask 1"},
      {kDocCmdMaskRelease, true,
       [](T* t, bool on) {
         XGodFather* layer = t->CurrentLayer();
         t->doc->SelectOnly(t->Add<TestMaskable>(layer));
         t->cmd->locked = !on;
       },
       "mask 0"},
      {kDocCmdNewLayer, true, layerUsable, "new layer"},
      {kDocCmdDuplicateLayer, true, [](T* t, bool on) { if (on) t->CurrentLayer(); }, "duplicate layer"},
      {kDocCmdDuplicateLayer, true, layerUsable, "duplicate layer"},
      {kDocCmdDeleteLayer, true, layerUsable, "delete layer"},
      {kDocCmdMergeLayerDown, true, layerUsable, "merge layer"},
      {kDocCmdMergeAllLayers, true, layerUsable, "merge all"},
      {kDocCmdCellsOrientation0, true, [](T* t, bool on) { t->doc->itsDocInfo.SPaneDirection = on ? 1 : 0; },
       "renumber"},
      {kDocCmdCellsOrientation1, true, [](T* t, bool on) { t->doc->itsDocInfo.SPaneDirection = on ? 0 : 1; },
       "renumber"},
      {kDocCmdThumbnailType3, true, [](T* t, bool on) { t->doc->itsDocInfo.ThumbnailType = on ? 0 : 3; },
       "refresh views"},
      {kDocCmdToggleTreeNumbering, false, always, "renumber"},
      {kDocCmdToggleOrientation, false, always, "renumber"},
      {kDocCmdRecalcAll, false, always, "recalc all"},
      {kDocCmdStoreMixerColor, false, always, "store mixer 1"},
      {kDocCmdStoreMixerGradient, false, always, "store mixer 0"},
      {kDocCmdNewSwatch, true, layerUsable, "new swatch"},
      {kDocCmdRemoveUnusedSwatches, true, layerUsable, "remove unused"},
      {kDocCmdZoomIn, true, zoomAt(100, 64000), "zoom in"},
      {kDocCmdZoomOut, true, zoomAt(100, 3.125), "zoom out"},
      {5105, true, zoomAt(200, 100), "zoom 100"},
      {kDocCmdZoomActual, true, zoomAt(200, 100), "zoom 100"},
      {5123, true, zoomAt(100, 64000), "zoom 64000"},
      {5114, true, zoomAt(100, 3.125), "zoom 3.125"},
      // Frame 800 by 600 over a canvas of 1000 by 400: the page fits at 80,
      // about its centre (also when the zoom is 80 already: see below).
      {kDocCmdFitPage, false, zoomAt(100, 80), "zoom at 80"},
      {kDocCmdFitWidth, false, zoomAt(100, 80), "zoom at 80"},
      // Bounds 200 wide and 100 high: 400 per cent, around their centre.
      {kDocCmdFitElements, true,
       [](T* t, bool on) {
         t->GiveCanvas();
         // The numbers run top, left, bottom, right. In the frame of 800 by 600 the width allows
         // 800 / 200 = 4 and the height 600 / 100 = 6, and the smaller one wins. Without bounds
         // there is nothing to fit.
         if (on) t->doc->itsBounds = xBoundsRect{0, 0, 100, 200};
       },
       "zoom at 400"},
      // The selection's rectangle is 20 wide and 10 high: 4000 per cent.
      {kDocCmdFitSelection, true,
       [](T* t, bool on) {
         t->GiveCanvas();
         // The width allows 800 / 20 = 40 and the height 600 / 10 = 60, so the width decides
         // again.
         t->view.hasSelectionRect = on;
       },
       "zoom at 4000"},
      {kDocCmdShowPreview, true, [](T* t, bool on) { if (on) t->GiveCanvas(); }, "invalidate 3 0"},
      {kDocCmdRedrawCanvas, true, [](T* t, bool on) { if (on) t->GiveCanvas(); }, "invalidate 3 0"},
      // A tool command redraws the canvas's handles only for a new tool.
      {9001, true,
       [](T* t, bool on) {
         t->GiveCanvas();
         // The false side starts with the tool the command would choose, so nothing changes and no
         // redraw is recorded.
         t->doc->itsTool = on ? kToolSelect : kToolZoom;
       },
       "edited layer"},
      {2163, true,
       [](T* t, bool on) {
         t->GiveCanvas();
         t->doc->itsTool = on ? kToolSelect : 37;
       },
       "edited layer"},
  };

  for (const CommandCase& c : cases) {
    for (bool on : {true, false}) {
      // Rows without a condition run once, on the true side.
      if (!on && !c.conditional) continue;
      SCOPED_TRACE("command " + std::to_string(c.command) + (on ? " (condition true)" : " (condition false)"));
      Reset();
      // The stored layer belonged to the document that Reset has just destroyed.
      itsLayer = nullptr;
      c.arrange(this, on);
      // Reset leaves the platform alone, so its beeps add up over the cases and only the
      // difference counts.
      const int beeps = platform.BeepCount();
      EXPECT_TRUE(Handled(c.command));
      EXPECT_EQ(Reached(c.op), on) << c.op;
      // One beep is due when a listed command is refused; a refused command outside the list stays
      // silent, and so does one that runs.
      EXPECT_EQ(platform.BeepCount() - beeps, !on && IsBeepingCommand(c.command) ? 1 : 0);
    }
  }
}

TEST_F(DocCommandsTest, OnlyTheListedCommandsBeep) {
  const std::set<int32_t> beeping = {1104, 1106, 1107, 1108, 1109, 1201, 5001, 5002};
  // Goes through the numbers 1 to 39999, so a command that starts to beep without being listed is
  // caught as well.
  for (int32_t command = 1; command < 40000; ++command) EXPECT_EQ(IsBeepingCommand(command), beeping.count(command) == 1);
}

TEST_F(DocCommandsTest, RefusedCommandsNeverReachTheApplicationAndOthersGoOn) {
  // A document without layers, selection or canvas refuses everything it
  // knows, handled.
  const std::vector<int32_t> known = {
      16, 17, 18, 19, 20, 21, 24, 345, 402, 501, 503, 566, 600, 601, 603, 604, 605, 606, 607, 608, 609,
      610, 614, 615, 616, 618, 619, 671, 672, 673, 1001, 1002, 1003, 1004, 1005, 1006, 1008, 1009, 1010, 1012,
      1013, 1014, 1020, 1031, 1032, 1033, 1035, 1052, 1053, 1054, 1055, 1056, 1069, 1070, 1101, 1104, 1106,
      1107, 1108, 1109, 1201, 1203, 1204, 1401, 1402, 1403, 1404, 1501, 1502, 1503, 1504, 1505, 1506, 1541,
      1542, 1543, 1544, 1551, 1552, 1553, 1554, 1555, 1556, 1557, 1558, 1559, 1561, 1602, 1801, 1802, 1803,
      3001, 3002, 3003, 3004, 3005, 3006, 3007, 3008, 3009, 4101, 4102, 4103, 4104, 4105, 4106, 4107, 4110,
      4201, 4203, 4204, 4205, 4209, 4210, 4211, 4212, 4213, 4214, 5001, 5002, 5003, 5102, 5109, 5114, 5123,
      5201, 5202, 5203, 5205, 5206, 5207, 5208, 5502, 5503, 5504, 5505, 5506, 9001, 9043, 2163, 12027, 12039,
      12203, 30001, 30007};
  // Checks just that the commands are taken, not what they do; a number missing from the
  // document's handling would show up as passed on.
  for (int32_t command : known) EXPECT_TRUE(Handled(command)) << command;
  EXPECT_TRUE(app->commands.empty());
  // Enabled by the menus but carried out elsewhere: they go on.
  const std::vector<int32_t> passed = {1007, 1011, 1030, 1051, 1060, 1102, 1103, 1105, 1302, 1400, 1540, 1550,
                                       5101, 5501, 4108, 4109};
  for (int32_t command : passed) {
    // The result is left aside here; what matters is that the command arrives at the application.
    doc->DoCommand(command, nullptr);
    ASSERT_FALSE(app->commands.empty()) << command;
    // The list grows with each pass, so the last entry is the one to compare.
    EXPECT_EQ(app->commands.back(), command);
  }
}

TEST_F(DocCommandsTest, ClearWithoutSelectionDeletesTheLayerButNeverTheOnlyOne) {
  // The layer must really be deleted for the counts below to mean anything.
  cmd->forward = true;
  XGodFather* only = CurrentLayer();
  EXPECT_TRUE(Handled(kDocCmdClear));
  EXPECT_EQ(doc->itsLayers->GetCount(), 1);
  // Lists count from 1, so this is the first and sole layer.
  EXPECT_EQ(doc->itsLayers->GetItem(1), only);
  // Adds a second layer and makes it current. The next Clear removes this one and leaves the
  // first.
  CurrentLayer();
  EXPECT_TRUE(Handled(kDocCmdClear));
  EXPECT_EQ(doc->itsLayers->GetCount(), 1);
  EXPECT_EQ(doc->itsLayers->GetItem(1), only);
}

TEST_F(DocCommandsTest, CutKeepsAnElementWithDependantsAndRecordsTheDeletionOtherwise) {
  cmd->forward = true;
  cmd->keepUndo = true;
  XGodFather* layer = CurrentLayer();
  XCurve* parent = Add(layer);
  (new XCurve())->AttachToAncestor(parent, nullptr);
  doc->SelectOnly(parent);
  // Refused because of the dependant, yet handled; neither an undo step nor a change of the layer
  // may follow.
  EXPECT_TRUE(Handled(kDocCmdCut));
  EXPECT_TRUE(cmd->undoSteps.empty());
  // Counts just what hangs directly from the layer: parent is one, and the curve below it is not
  // included.
  EXPECT_EQ(layer->itsDependants->GetCount(), 1);
  // Copy leaves the element (the clipboard's copy comes with the vector
  // output).
  EXPECT_TRUE(Handled(kDocCmdCopy));
  EXPECT_EQ(layer->itsDependants->GetCount(), 1);

  // Joins parent in the layer as the second dependant, which is the place 2 expected in the step
  // further down.
  XCurve* single = Add(layer);
  doc->SelectOnly(single);
  EXPECT_TRUE(Handled(kDocCmdCut));
  ASSERT_EQ(cmd->undoSteps.size(), 1u);
  EXPECT_EQ(cmd->undoSteps[0].kind, kUndoElementDeleted);
  EXPECT_EQ(cmd->undoSteps[0].nameItem, 8);
  EXPECT_EQ(cmd->undoSteps[0].extras[0], 2);  // its place among the layer's dependants
  EXPECT_EQ(layer->itsDependants->GetCount(), 1);
}

TEST_F(DocCommandsTest, DeleteNamesTheStepByKind) {
  // With forward off the elements stay in the layer, but the steps are still recorded, so they do
  // not come from XDoc::DeleteElement.
  cmd->keepUndo = true;
  XGodFather* layer = CurrentLayer();
  doc->SelectOnly(Add<TestImage>(layer));
  EXPECT_TRUE(Handled(kDocCmdDelete));
  doc->SelectOnly(Add(layer));
  EXPECT_TRUE(Handled(kDocCmdDelete));
  // A plain curve again, as in the previous step, but with Clear: the name becomes 11 instead of
  // 76, so the command counts as well as the kind.
  doc->SelectOnly(Add(layer));
  EXPECT_TRUE(Handled(kDocCmdClear));
  ASSERT_EQ(cmd->undoSteps.size(), 3u);
  EXPECT_EQ(cmd->undoSteps[0].nameItem, 78);
  EXPECT_EQ(cmd->undoSteps[1].nameItem, 76);
  EXPECT_EQ(cmd->undoSteps[2].nameItem, 11);
}

TEST_F(DocCommandsTest, OrientationAlreadySetChangesNothing) {
  doc->itsDocInfo.SPaneDirection = 0;
  // A value the command would overwrite with 0. Still finding 1 after the first command shows that
  // it stopped early.
  doc->itsDocInfo.SPaneAlignment = 1;
  EXPECT_TRUE(Handled(kDocCmdCellsOrientation0));
  EXPECT_TRUE(cmd->ops.empty());
  EXPECT_EQ(doc->itsDocInfo.SPaneAlignment, 1);
  EXPECT_TRUE(Handled(kDocCmdCellsOrientation1));
  EXPECT_EQ(doc->itsDocInfo.SPaneDirection, 1);
  // Changing the direction also puts the alignment back to 0.
  EXPECT_EQ(doc->itsDocInfo.SPaneAlignment, 0);
  EXPECT_TRUE(cmd->Reached("renumber"));
}

TEST_F(DocCommandsTest, ZoomInAtTheMaximumBeeps) {
  GiveCanvas();
  view.zoom = 64000;
  const int beeps = platform.BeepCount();
  EXPECT_TRUE(Handled(kDocCmdZoomIn));
  EXPECT_EQ(platform.BeepCount(), beeps + 1);
  // The refusal comes before the view is asked to zoom, so nothing is recorded there.
  EXPECT_TRUE(view.calls.empty());
  // Without a canvas there is nothing to zoom either.
  doc->itsPanes.canvas = nullptr;
  EXPECT_TRUE(Handled(kDocCmdZoomIn));
  EXPECT_EQ(platform.BeepCount(), beeps + 2);
}

TEST_F(DocCommandsTest, OnlyTheGradientEditKeepsTheCanvasTracking) {
  GiveCanvas();
  // Counts afresh on each call, and the total keeps growing: 0, then 1, then 2 below.
  auto tracking = [&] { return std::count(side.calls.begin(), side.calls.end(), "cancel tracking"); };
  EXPECT_TRUE(Handled(kDocCmdEditGradientKeep));
  EXPECT_EQ(tracking(), 0);
  EXPECT_TRUE(Handled(kDocCmdEditGradient));
  EXPECT_EQ(tracking(), 1);
  // Sent directly because this command goes on to the application, where Handled would answer
  // false. Tracking ends for it all the same.
  doc->DoCommand(1030, nullptr);
  EXPECT_EQ(tracking(), 2);
}

TEST_F(DocCommandsTest, ToolLettersOnlyWithoutModifiers) {
  GiveCanvas();
  // One byte for each button gives distinct addresses to stand for the buttons. There is no button
  // object behind them, so they may be compared but not followed.
  static char storage[kToolButtonCount];
  XIconTextButton* buttons[kToolButtonCount];
  for (int32_t i = 0; i < kToolButtonCount; ++i)
    buttons[i] = doc->itsPanes.toolButtons[i] = reinterpret_cast<XIconTextButton*>(&storage[i]);
  auto key = [&](char16_t character, const EventModifiers& modifiers) {
    KeyEventRecord record;
    record.firstCharacter = character;
    // DoKeyDown takes a pointer it could write through, so it gets a copy and the modifier sets
    // can be used again.
    EventModifiers m = modifiers;
    doc->DoKeyDown(&record, &m);
  };
  EventModifiers none;
  EventModifiers command;
  command.command = 1;
  EventModifiers shift;
  shift.shift = 1;
  // A letter that has a tool must be ignored while a modifier is down, and the tool stays as it
  // was.
  key(u'z', command);
  key(u'Z', shift);
  EXPECT_EQ(doc->GetTool(), kToolSelect);
  // Without modifiers, but no tool has this letter.
  key(u'q', none);
  EXPECT_EQ(doc->GetTool(), kToolSelect);
  // No tool appears twice, so each key has to change the tool and cannot pass on what the previous
  // key left.
  const std::vector<std::pair<char16_t, int32_t>> letters = {{u'z', 3},  {u'm', 2},  {u'v', 1},  {u'h', 4}, {u'a', 5},
                                                             {u'\\', 11}, {u'l', 12}, {u'r', 13}, {u'S', 14}};
  for (auto [character, tool] : letters) {
    key(character, none);
    EXPECT_EQ(doc->GetTool(), tool);
    // Its button alone is pressed.
    for (int32_t i = 0; i < kToolButtonCount; ++i)
      EXPECT_EQ(view.buttons[buttons[i]].value, kToolButtonOrder[i] == tool ? 1 : 0) << tool;
  }
  // Every key ended the canvas's tracking first (the letters once more for
  // their command).
  EXPECT_EQ(std::count(side.calls.begin(), side.calls.end(), "cancel tracking"), 3 + 2 * 9);
}

TEST_F(DocCommandsTest, WrapWithNothingSelectedMakesAnEmptyCut) {
  // Without forwarding, WrapSelection would just be recorded and the layer would stay empty.
  cmd->forward = true;
  XGodFather* layer = CurrentLayer();
  EXPECT_TRUE(Handled(kDocCmdWrapCut));
  ASSERT_EQ(layer->itsDependants->GetCount(), 1);
  XElement* cut = layer->itsDependants->GetItem(1);
  EXPECT_TRUE(cut->IsCut());
}

// Lives outside the test because the lambda that answers for the clipboard captures nothing and so
// cannot reach a local variable.
XElement* gClipboardSource = nullptr;

TEST_F(DocCommandsTest, PasteHangsACurveFromTheSelectedCurve) {
  DocumentShellServices shell;
  shell.GetClipboardElement = [] { return gClipboardSource; };
  InstallDocumentShellServices(shell);
  cmd->forward = true;
  cmd->keepUndo = true;
  XGodFather* layer = CurrentLayer();
  // Stays owned by the test, on the stack, so a paste has to hang a copy of it and not the object
  // itself.
  XCurve source;
  gClipboardSource = &source;
  // Nothing selected: a curve has nothing to hang from.
  EXPECT_TRUE(Handled(kDocCmdPaste));
  EXPECT_TRUE(cmd->undoSteps.empty());
  XCurve* p = Add(layer);
  doc->SelectOnly(p);
  // The curve is selected already, so only the lock can cause this refusal.
  cmd->locked = true;
  EXPECT_TRUE(Handled(kDocCmdPaste));
  EXPECT_TRUE(cmd->undoSteps.empty());
  cmd->locked = false;
  EXPECT_TRUE(Handled(kDocCmdPaste));
  ASSERT_EQ(cmd->undoSteps.size(), 1u);
  EXPECT_EQ(cmd->undoSteps[0].kind, kUndoElementCreated);
  EXPECT_EQ(cmd->undoSteps[0].nameItem, 10);
  // The pasted curve becomes the selection in place of p, which is how the test gets hold of it.
  XElement* copy = doc->GetFirstSelected();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, p);
  EXPECT_EQ(copy->itsAncestor, p);
  // The source is about to go out of scope, so the pointer is cleared, and the shell services go
  // back with it.
  gClipboardSource = nullptr;
  ResetDocumentShellServices();
}

TEST_F(DocCommandsTest, ExportFormatsOnlyWhileTheSavePanelIsOpen) {
  // Handled without a panel too, but the format keeps its initial 0.
  EXPECT_TRUE(Handled(30003));
  EXPECT_EQ(doc->itsExportFormat, 0);
  // A made-up pointer; being non-null is what makes the panel count as open.
  doc->itsSavePanel = Token<XSavePanel>(2);
  EXPECT_TRUE(Handled(30003));
  EXPECT_EQ(doc->itsExportFormat, 2);
  // There is no panel behind the token, so it is taken out before the document is torn down.
  doc->itsSavePanel = nullptr;
}

}  // namespace
}  // namespace doc_test
