// A point of a free path edited by typing, in the real program (the rosette
// file named on its command line, its rosette hidden, a free path added;
// openbox, xdotool as the person): a click selects the path, a click on its
// second point makes it the path point editor's; in the editor's window a
// new y typed into the point's field with Return moves the document's point
// there with one undo step, and the canvas draws the path through the new
// place and no longer through the old one. Captures stay in the working
// folder. Skipped without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "elements/BasePathServices.h"
#include "inspector/LiveText.h"
#include "inspector/PathPane.h"
#include "tests/inspector/gui/ProgramRosette.h"

namespace {

using namespace program_rosette;

std::pair<int, int> CentreOf(CPane* pane) {
  IntRect frame;
  pane->GetFrame(&frame);
  const IntPoint w =
      pane->PaneToWindowPoint(IntPoint{(frame.bottom - frame.top) / 2, (frame.right - frame.left) / 2});
  return {w.h, w.v};
}

std::vector<std::string> ClickAt(CWindow* window, std::pair<int, int> p) {
  const std::string id = std::to_string(Host(window)->GetXWindowId());
  return {"xdotool", "mousemove", "--window", id, std::to_string(p.first), std::to_string(p.second), "sleep", "0.2",
          "click", "1"};
}

// The path's points; the second moves from (-40, -20) to (-40, 60).
constexpr double kPoints[4][2] = {{-100, -60}, {-40, -20}, {60, -80}, {80, -30}};
constexpr double kNewY = 60;

void PathPointScript() {
  Window w;
  w.name = "path_point";
  if (!OpenWindow(&w)) return;
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr && gPathDirector != nullptr, "the program made the inspector and the editor"))
    return;
  // The free path joins the layer after the rosette, which is hidden, inside
  // one change (the document's jobs stopped meanwhile).
  XBase* path = nullptr;
  {
    const int32_t change = w.doc->BeginChange();
    path = new XBase();
    XGodFather* layer = w.doc->itsLayers->GetItem(1);
    path->AttachToAncestor(layer, nullptr);
    path->SetKindCode(kKindBasePath);
    path->itsCanvas = w.canvas;
    for (const auto& p : kPoints) path->AppendBasePoint(p);
    path->DeleteBasePoint(0);
    path->UpdateBasePathLengths();
    BlackPen(path, 1);
    // In the drawing chain once (the attachment may have put it there).
    XElement* last = layer;
    while (last->itsNextDrawn != nullptr && last->itsNextDrawn != path) last = last->itsNextDrawn;
    if (last->itsNextDrawn != path) last->itsNextDrawn = path;
    w.rosette->visible = 0;
    path->MarkForRecalc();
    w.doc->EndChange(kChangeRefreshFull, change);
  }
  if (!Check(Until([&] { return !w.doc->IsRecalcJobBusy() && path->NeedsRecalc == 0 && path->itsSplines.head; }),
             "the path was computed"))
    return;
  const auto oldPoint = w.Pixel(kPoints[1][0], kPoints[1][1]), newPoint = w.Pixel(kPoints[1][0], kNewY);
  auto before = w.CaptureUntil("before", [&](const host::RasterImage& i) {
    return InkedNear(i, oldPoint) && !InkedNear(i, newPoint);
  }, true);
  if (!Check(before != nullptr && InkedNear(*before, oldPoint) && !InkedNear(*before, newPoint),
             "the path drawn through its second point, paper where it goes"))
    return;

  // Tool 5: a click on the first segment selects the path, a click on the
  // second point makes it current.
  w.doc->SetTool(kToolParameterHandles);
  const auto first = w.Pixel(-70, -40);
  bool selected = false;
  for (int attempt = 0; attempt < 3 && !selected; ++attempt)
    selected = RunWhilePumping(ClickAt(w.doc->GetWindow(), first),
                               [&] { return inspector->GetInspectedElement() == path; });
  if (!Check(selected, "the click selected the path")) return;
  inspector->SelectParameterRow(0, 0, 0, 1);
  if (!Check(RunWhilePumping(ClickAt(w.doc->GetWindow(), oldPoint),
                             [&] { return inspector->GetCurrentPathPoint() == 1; }),
             "the click made the second point current (" + std::to_string(inspector->GetCurrentPathPoint()) + ")"))
    return;
  XPathPane* pane = gPathDirector->itsPathPane;
  Check(std::fabs(pane->itsPointYText->GetValue(nullptr) - kPoints[1][1]) < 1e-6, "the editor shows its y");

  // The editor's window in front, its y field given the keyboard; 60 typed
  // with Return.
  CWindow* editor = gPathDirector->GetWindow();
  editor->MoveWindowTo(10, 600);
  editor->Select();
  if (!Check(Until([&] { return Host(editor)->IsMapped(); }, 20), "the editor's window showed")) return;
  XLiveText* field = pane->itsPointYText;
  auto hasKeyboard = [&] {
    return gCommandTarget == field && field->GetNativeEntry() != nullptr && field->GetNativeEntry()->HasFocus();
  };
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(editor)->GetXWindowId(), w.name + "_editor.png");
  if (!Check(RunWhilePumping(ClickAt(editor, CentreOf(field)), hasKeyboard),
             "the click gave the y field the keyboard (enabled " + std::to_string(field->IsEnabled()) + ", visible " +
                 std::to_string(field->IsVisible()) + ", target " + std::to_string(gCommandTarget == field) + ", at " +
                 std::to_string(CentreOf(field).first) + " " + std::to_string(CentreOf(field).second) + ", window " + [&] {
                   int32_t cw = 0, ch = 0;
                   editor->GetWindowContentSize(&cw, &ch);
                   return std::to_string(cw) + " x " + std::to_string(ch) + ", pane " +
                          std::to_string(pane->GetPaneWidth()) + " x " + std::to_string(pane->GetPaneHeight());
                 }() + ")"))
    return;
  const std::string xid = std::to_string(Host(editor)->GetXWindowId());
  if (!Check(RunWhilePumping({"xdotool", "windowfocus", "--sync", xid, "sleep", "0.2", "key", "ctrl+a", "sleep",
                              "0.1", "type", "--delay", "40", "60"},
                             [&] { return field->GetNativeEntry()->GetText() == "60"; }),
             "60 typed (the field reads \"" + field->GetNativeEntry()->GetText() + "\")"))
    return;
  auto undoCount = [&] { return w.doc->itsUndoStack != nullptr ? w.doc->itsUndoStack->GetCount() : 0; };
  const int32_t undoBefore = undoCount();
  XBasePathPoint moved{};
  if (!Check(RunWhilePumping({"xdotool", "key", "Return"}, [&] {
               path->GetBasePoint(1, &moved);
               return std::fabs(moved.p.y - kNewY) < 1e-9;
             }),
             "the y typed with Return moved the document's point (it is at " + std::to_string(moved.p.x) + ", " +
                 std::to_string(moved.p.y) + ")"))
    return;
  Check(moved.p.x == kPoints[1][0], "its x stayed");
  Check(undoCount() == undoBefore + 1, "exactly one undo step: " + std::to_string(undoCount() - undoBefore));

  // A click beside the path ends the inspection; the document draws the
  // path through the new place, and the old place is paper.
  w.doc->SetTool(kToolSelect);
  if (!Check(RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(120, 80)),
                             [&] { return inspector->GetInspectedElement() == nullptr; }),
             "a click beside the path ended the inspection"))
    return;
  auto after = w.CaptureUntil("after", [&](const host::RasterImage& i) {
    return InkedNear(i, newPoint) && !InkedNear(i, oldPoint);
  }, true);
  if (!Check(after != nullptr, "captured the moved path")) return;
  Check(InkedNear(*after, newPoint), "ink at the point's new place (darkest " + Darkest(*after, newPoint) + ")");
  Check(!InkedNear(*after, oldPoint), "paper at its old place (darkest " + Darkest(*after, oldPoint) + ")");
  // The first and last points stay where they were.
  for (int k : {0, 3})
    Check(InkedNear(*after, w.Pixel(kPoints[k][0], kPoints[k][1])), "ink at point " + std::to_string(k + 1));
  gScriptEnded = true;
}

TEST(PathPointWindow, AYTypedWithReturnMovesTheDocumentsPathPointWithOneUndoStep) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  EXPECT_EXIT(std::exit(RunProgram(dir.Path().string(), false, PathPointScript)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
