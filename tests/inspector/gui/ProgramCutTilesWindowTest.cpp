// A tiled square cut edited through the inspector in the real program (a
// rosette file named on its command line, a display with a window manager,
// xdotool as the person): the rosette is put into a square cut of 4 x 2
// tiles that clips; the General tab shows the cut's layout with its counts,
// the horizontal count typed 4 -> 6 with Return moves the border of the
// tile set, then per cent X typed 150 in the global-coordinates tab (the cut
// layout: the tile-set size rows, no diagram) stretches it about the cut's
// centre. The border's place in each state comes from an independent script
// of the tile mapping (cut_tile_borders.py -> CutTileBorders.inc): ink on
// it, none just outside, none yet where the next state puts it. The saved
// file holds "%HorizontalTiles:" 6 and "%RealRastX:" 150. Captures stay in
// the working folder. Skipped without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "element_kinds/Cut.h"
#include "host/TextEntry.h"
#include "inspector/GlobPicture.h"
#include "inspector/LiveText.h"
#include "inspector/TabGeneral.h"
#include "inspector/TabGlobCoord.h"
#include "tests/inspector/gui/ProgramRosette.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/Button.h"
#include "widgets/IconTextButton.h"

namespace {

using namespace program_rosette;

std::string gDir;

// The cut of the script (its values are the script's too).
constexpr double kSide = 16;
constexpr double kCentreX = -40, kCentreY = 0;
constexpr int32_t kRows = 2;

struct BorderProbe {
  int state;
  int kind;  // 0 on the border, 1 clear outside, 2 where the next state's border runs
  double x, y;
};
const BorderProbe kProbes[] = {
#include "tests/inspector/gui/CutTileBorders.inc"
};

std::pair<int, int> WindowPixelOf(CPane* pane, int32_t h, int32_t v) {
  const IntPoint w = pane->PaneToWindowPoint(IntPoint{v, h});
  return {w.h, w.v};
}

std::pair<int, int> CentreOf(CPane* pane) {
  IntRect frame;
  pane->GetFrame(&frame);
  return WindowPixelOf(pane, (frame.right - frame.left) / 2, (frame.bottom - frame.top) / 2);
}

std::vector<std::string> ClickAt(CWindow* window, std::pair<int, int> p) {
  const std::string id = std::to_string(Host(window)->GetXWindowId());
  return {"xdotool", "mousemove", "--window", id, std::to_string(p.first), std::to_string(p.second),
          "sleep",   "0.2",       "click",    "1"};
}

std::vector<std::string> Type(CWindow* window, const std::string& text) {
  const std::string id = std::to_string(Host(window)->GetXWindowId());
  return {"xdotool", "windowfocus", "--sync", id,     "sleep",   "0.2", "key",
          "ctrl+a",  "sleep",       "0.1",    "type", "--delay", "40",  text};
}

bool HasKeyboard(XLiveText* field) {
  return gCommandTarget == field && field->GetNativeEntry() != nullptr && field->GetNativeEntry()->HasFocus();
}

std::string FieldText(XLiveText* field) {
  return field->GetNativeEntry() != nullptr ? field->GetNativeEntry()->GetText() : std::string("?");
}

bool Shown(CWindow* window) {
  return window != nullptr && Host(window)->IsMapped();
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Save(XDoc* doc, const std::string& path) {
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  return WriteDocumentFile(&file, doc, nullptr, 0, 0, true, nullptr) == kDocumentWritten;
}

// The values written under the key in the file.
std::multiset<double> ValuesIn(const std::string& text, const std::string& key) {
  std::multiset<double> values;
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size()))
    values.insert(std::strtod(text.c_str() + at + key.size(), nullptr));
  return values;
}

std::string Where(const BorderProbe& p) {
  return std::to_string(p.x) + ", " + std::to_string(p.y);
}

// The capture of the state once it shows ink on its border, none outside it
// and none yet on the next state's border; each probe checked and logged.
bool BorderShows(Window& w, int state, const std::string& what) {
  auto holds = [&](const host::RasterImage& image, const BorderProbe& p) {
    const bool inked = InkedNear(image, w.Pixel(p.x, p.y));
    return p.kind == 0 ? inked : !inked;
  };
  auto shot = w.CaptureUntil(
      what,
      [&](const host::RasterImage& image) {
        for (const BorderProbe& p : kProbes)
          if (p.state == state && !holds(image, p)) return false;
        return true;
      },
      true);
  if (!Check(shot != nullptr, "captured the canvas: " + what)) return false;
  bool all = true;
  int n = 0;
  for (const BorderProbe& p : kProbes) {
    if (p.state != state) continue;
    ++n;
    const bool ok = holds(*shot, p);
    all &= ok;
    if (!ok)
      Check(false, what + ": " + (p.kind == 0 ? "no ink on the border at " : "ink outside the border at ") +
                       Where(p) + " (darkest " + Darkest(*shot, w.Pixel(p.x, p.y)) + ")");
  }
  return Check(all && n >= 12, what + ": the border's " + std::to_string(n) + " probes");
}

bool Committed(Window& w, XCut* cut, const std::function<bool()>& value) {
  return value() && !w.doc->IsRecalcJobBusy() && cut->NeedsRecalc == 0 && w.rosette->NeedsRecalc == 0;
}

// Inspected as a double click on it does.
bool Inspect(XElemDialoging* inspector, XElement* e) {
  inspector->InspectElement(e, 0);
  inspector->SelectWindow();
  return Check(Until([&] { return inspector->GetInspectedElement() == e && Shown(inspector->GetWindow()); }),
               "the element is inspected, the inspector shown");
}

bool EndInspection(Window& w, XElemDialoging* inspector) {
  return Check(RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(-140, 90)),
                               [&] { return inspector->GetInspectedElement() == nullptr; }),
               "a click on the empty page ended the inspection");
}

void CutTilesScript() {
  Window w;
  w.name = "program_cut_tiles";
  if (!OpenWindow(&w)) return;
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr, "the program made the inspector")) return;
  CWindow* inspectorWindow = inspector->GetWindow();
  inspectorWindow->MoveWindowTo(10, 600);

  // The rosette wrapped into a cut, as the document's wrap command makes
  // one, then given its tiles.
  w.doc->SetTool(kToolSelect);
  w.doc->SelectOnly(w.rosette);
  w.doc->WrapSelection(kWrapCut);
  auto* cut = dynamic_cast<XCut*>(w.rosette->itsGroupParent);
  if (!Check(cut != nullptr, "the rosette went into a cut")) return;
  {
    const int32_t state = w.doc->BeginChange();
    cut->SetKindCode(kKindCutSquare);
    // The height follows the width (the General tab makes a height of its
    // own the given one).
    cut->Width = cut->Height = kSide;
    cut->IsHeight = 0;
    cut->CenterX = kCentreX, cut->CenterY = kCentreY;
    cut->TilesActive = 1;
    cut->TilesActionTile = 1;
    cut->TilesActionClip = 1;
    cut->HorizontalTiles = 4;
    cut->VerticalTiles = kRows;
    BlackPen(cut, 1);
    cut->MarkGroupForRecalc();
    w.doc->EndChange(kChangeRefreshChanged, state);
  }
  if (!Check(Until([&] { return Committed(w, cut, [] { return true; }); }), "the cut computed its tiles"))
    return;
  if (!BorderShows(w, 0, "four_tiles")) return;

  if (!Inspect(inspector, cut)) return;
  XTabGeneral* tab = inspector->GetGeneralTab();
  XLiveText* count = tab->itsHorizontalTilesText;
  int32_t h = 0, v = 0;
  count->GetPosition(&h, &v);
  Check(count->IsVisible() && count->IsEnabled() && h == tab->itsFieldLeft && v == tab->itsRowTops[5] &&
            tab->itsVerticalTilesText->IsVisible() && tab->itsTilesActionTileButton->GetValue() == 1,
        "the cut's layout shows its horizontal count in row 6, the vertical one and the tile button on");
  Check(!tab->itsFreqText->IsVisible() && !tab->itsStartArcText->IsVisible(),
        "the curve and arc rows are hidden");
  Until([&] { return count->IsShownOnScreen(); }, 10);

  auto undoCount = [&] { return w.doc->itsUndoStack != nullptr ? w.doc->itsUndoStack->GetCount() : 0; };
  const int32_t undoBefore = undoCount();
  if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(count)), [&] { return HasKeyboard(count); }),
             "the click gave the count field the keyboard"))
    return;
  if (!Check(RunWhilePumping(Type(inspectorWindow, "6"), [&] { return FieldText(count).rfind("6", 0) == 0; }),
             "6 typed into the count field (it reads \"" + FieldText(count) + "\")"))
    return;
  if (!Check(RunWhilePumping({"xdotool", "key", "Return"},
                             [&] { return Committed(w, cut, [&] { return cut->HorizontalTiles == 6; }); }),
             "Return committed the count"))
    return;
  Check(undoCount() == undoBefore + 1, "one undo step");
  // The size of the set follows the count (the per cent is the given value).
  Check(cut->TilesSetWidthType == 0 && cut->TilesSetWidth == 6 * kSide && cut->RealRastX == 100,
        "the tile set is 96 wide at 100 %: " + std::to_string(cut->TilesSetWidth));
  // The inspected cut shows its members uncut beside the tiles: a click on
  // the empty page ends the inspection before the capture.
  if (!EndInspection(w, inspector) || !BorderShows(w, 1, "six_tiles")) return;
  if (!Inspect(inspector, cut)) return;

  // The global-coordinates tab in its cut layout.
  XTabGlobCoord* glob = inspector->GetGlobCoordTab();
  if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(inspector->itsGlobCoordButton)),
                             [&] { return glob->IsVisible(); }),
             "the tab button showed the global-coordinates tab"))
    return;
  XLiveText* percent = glob->itsRealRastXText;
  Check(glob->itsSetWidthText->IsVisible() && glob->itsSetHeightText->IsVisible() &&
            !glob->itsGlobPicture->IsVisible() && !glob->itsGlobCenterXText->IsVisible() &&
            percent->IsEnabled() && !glob->itsSetWidthText->IsEnabled(),
        "the cut's layout: the size rows, the width derived, no diagram and no centre rows");
  Check(std::fabs(glob->itsSetWidthText->GetValue(nullptr) - 6 * kSide) < 1e-9,
        "the width field shows the set's 96 points");
  Until([&] { return percent->IsShownOnScreen(); }, 10);
  if (!Check(
          RunWhilePumping(ClickAt(inspectorWindow, CentreOf(percent)), [&] { return HasKeyboard(percent); }),
          "the click gave the per-cent field the keyboard"))
    return;
  if (!Check(RunWhilePumping(Type(inspectorWindow, "150"),
                             [&] { return FieldText(percent).rfind("150", 0) == 0; }),
             "150 typed into the per-cent field (it reads \"" + FieldText(percent) + "\")"))
    return;
  if (!Check(RunWhilePumping({"xdotool", "key", "Return"},
                             [&] { return Committed(w, cut, [&] { return cut->RealRastX == 150; }); }),
             "Return committed the per cent"))
    return;
  Check(undoCount() == undoBefore + 2, "a second undo step");
  Check(std::fabs(cut->TilesSetWidth - 1.5 * 6 * kSide) < 1e-9,
        "the tile set is 144 wide: " + std::to_string(cut->TilesSetWidth));
  Check(std::fabs(glob->itsSetWidthText->GetValue(nullptr) - 1.5 * 6 * kSide) < 1e-9,
        "the width field shows the 144 points");
  inspectorWindow->DisplayWindow(false);
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), w.name + "_inspector.png");
  if (!EndInspection(w, inspector) || !BorderShows(w, 2, "stretched")) return;

  const std::string after = gDir + "/after.spl";
  Check(Save(w.doc, after), "the document was written after the changes");
  const std::string text = FileBytes(after);
  Check(ValuesIn(text, "%HorizontalTiles:").count(6) == 1, "the saved file's horizontal count is 6");
  Check(ValuesIn(text, "%RealRastX:").count(150) == 1, "the saved file's per cent X is 150");

  // The rosette in the same tab: the other layout, with the diagram and the
  // centre rows and without the tile-set rows.
  if (!Inspect(inspector, w.rosette)) return;
  Check(Until(
            [&] {
              return glob->itsGlobPicture->IsShownOnScreen() && glob->itsGlobCenterXText->IsShownOnScreen();
            },
            10) &&
            !glob->itsSetWidthText->IsVisible() && !glob->itsTilesRotateTypePopup->IsVisible(),
        "the rosette's layout shows the diagram and the centre, no tile-set rows");
  inspectorWindow->DisplayWindow(false);
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), w.name + "_inspector_other.png");
  gScriptEnded = true;
}

TEST(ProgramCutTilesWindow, ACountAndAPerCentTypedIntoTheInspectorMoveTheTileSetsBorder) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  gDir = dir.Path().string();
  EXPECT_EXIT(std::exit(RunProgram(gDir, false, CutTilesScript)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
