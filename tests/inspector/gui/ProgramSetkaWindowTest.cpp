// The inspector's setka commands in the real program (a rosette file named
// on its command line, a display with a window manager, xdotool as the
// person): a double click inspects the rosette; a click on the add button
// gives it a setka, whose name the list draws on the current row's band; 4
// typed into the steps field makes a series of four; 1 typed into the
// Freq changer's constant makes each step's loops one more, the series
// computed on the worker threads; the canvas then shows more ink in the
// ring the rosettes share (base radius 40 +- 12) and none outside it; the
// document's Control+Z steps take the setka away again, and the document
// is then written byte for byte as before. Captures stay in the working
// folder. Skipped without a display. A second run drags a setka row to
// another place in the list with the mouse.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "elements/Setka.h"
#include "host/TextEntry.h"
#include "inspector/LiveText.h"
#include "inspector/SetkaChanger.h"
#include "inspector/SetkaList.h"
#include "inspector/SetkaTabs.h"
#include "tests/inspector/gui/ProgramRosette.h"
#include "widgets/IconTextButton.h"

namespace {

using namespace program_rosette;

std::string gDir;

std::pair<int, int> WindowPixelOf(CPane* pane, int32_t h, int32_t v) {
  const IntPoint w = pane->PaneToWindowPoint(IntPoint{v, h});
  return {w.h, w.v};
}

std::pair<int, int> CentreOf(CPane* pane) {
  IntRect frame;
  pane->GetFrame(&frame);
  return WindowPixelOf(pane, (frame.right - frame.left) / 2, (frame.bottom - frame.top) / 2);
}

std::vector<std::string> ClickAt(CWindow* window, std::pair<int, int> p, int clicks = 1) {
  const std::string id = std::to_string(Host(window)->GetXWindowId());
  return {"xdotool", "mousemove", "--window", id, std::to_string(p.first), std::to_string(p.second), "sleep", "0.2",
          "click", "--repeat", std::to_string(clicks), "--delay", "120", "1"};
}

// Typed into the window's focused field in place of what it holds (the
// floating window is given the keyboard focus first); then Return.
std::vector<std::string> Type(CWindow* window, const std::string& text) {
  const std::string id = std::to_string(Host(window)->GetXWindowId());
  return {"xdotool", "windowfocus", "--sync", id, "sleep", "0.2", "key", "ctrl+a", "sleep", "0.1",
          "type", "--delay", "40", text};
}
const std::vector<std::string> kReturn = {"xdotool", "key", "Return"};

bool HasKeyboard(XLiveText* field) {
  return gCommandTarget == field && field->GetNativeEntry() != nullptr && field->GetNativeEntry()->HasFocus();
}

std::string FieldText(XLiveText* field) {
  return field->GetNativeEntry() != nullptr ? field->GetNativeEntry()->GetText() : std::string("?");
}

bool Shown(CWindow* window) { return window != nullptr && Host(window)->IsMapped(); }

std::unique_ptr<host::RasterImage> CaptureWindow(CWindow* window, const std::string& path) {
  window->DisplayWindow(false);
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  if (!testsupport::Capture(Host(window)->GetXWindowId(), path)) return nullptr;
  return host::ReadPngFile(path);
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

// Inked pixels at document radii within [from, to) of the origin, sampled on
// a polar grid of the window's pixels.
int InkBetween(const Window& w, const host::RasterImage& image, double from, double to) {
  int n = 0;
  for (double r = from; r < to; r += 0.5)
    for (int k = 0; k < 720; ++k) {
      const double a = k * M_PI / 360;
      const auto p = w.Pixel(r * std::cos(a), r * std::sin(a));
      if (p.first < 0 || p.second < 0 || p.first >= image.width || p.second >= image.height) continue;
      const testsupport::Rgb c = testsupport::PixelAt(image, p.first, p.second);
      if (std::min({c.r, c.g, c.b}) < 200) ++n;
    }
  return n;
}

int32_t SetkaCount(XElement* e) { return e->itsSetkas != nullptr ? e->itsSetkas->GetCount() : 0; }

void SetkaScript() {
  Window w;
  w.name = "program_setka";
  if (!OpenWindow(&w)) return;
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr, "the program made the inspector")) return;
  CWindow* inspectorWindow = inspector->GetWindow();
  inspectorWindow->MoveWindowTo(10, 600);
  const std::string before = gDir + "/before.spl";
  Check(Save(w.doc, before), "the document was written before the changes");
  auto plain = w.CaptureUntil("plain", [](const host::RasterImage&) { return true; }, true);
  if (!Check(plain != nullptr, "captured the single rosette")) return;
  const int ringBefore = InkBetween(w, *plain, 28, 52);

  // A double click on the rosette's outermost point inspects it.
  std::pair<double, double> outer{0, 0};
  for (auto p : CurvePoints(w.rosette))
    if (std::hypot(p.first, p.second) > std::hypot(outer.first, outer.second)) outer = p;
  w.doc->SetTool(kToolSelect);
  bool inspected = false;
  for (int attempt = 0; attempt < 3 && !inspected; ++attempt)
    inspected = RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(outer.first, outer.second), 2), [&] {
      return inspector->GetInspectedElement() == w.rosette && Shown(inspectorWindow);
    });
  if (!Check(inspected, "the double click inspected the rosette")) return;
  auto undoCount = [&] { return w.doc->itsUndoStack != nullptr ? w.doc->itsUndoStack->GetCount() : 0; };
  const int32_t undoBefore = undoCount();

  // The add button gives the rosette its first setka, current in the list.
  if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(inspector->itsAddSetkaButton)),
                             [&] { return SetkaCount(w.rosette) == 1 && inspector->GetCurrentSetka() != nullptr; }),
             "the add button gave the rosette a setka"))
    return;
  XSeStringTable* list = inspector->itsSetkaList;
  Until([&] { return list->IsShownOnScreen(); }, 10);
  auto shot = CaptureWindow(inspectorWindow, w.name + "_inspector.png");
  if (!Check(shot != nullptr, "captured the inspector")) return;
  // The top row is the current one: its band differs from the list's ground
  // below the rows, and its name box holds glyph pixels unlike the band.
  const int32_t width = list->GetContentWidth();
  const auto band = WindowPixelOf(list, 2, kSetkaRowHeight / 2);
  const auto ground = WindowPixelOf(list, 2, 3 * kSetkaRowHeight + kSetkaRowHeight / 2);
  const testsupport::Rgb b = testsupport::PixelAt(*shot, band.first, band.second);
  const testsupport::Rgb g = testsupport::PixelAt(*shot, ground.first, ground.second);
  Check(std::abs(b.r - g.r) + std::abs(b.g - g.g) + std::abs(b.b - g.b) > 60, "the current row's band is marked");
  int glyphs = 0;
  for (int32_t v = 3; v < kSetkaRowHeight - 3; ++v)
    for (int32_t h = 8; h < std::min(width - 8, 80); ++h) {
      const auto p = WindowPixelOf(list, h, v);
      const testsupport::Rgb c = testsupport::PixelAt(*shot, p.first, p.second);
      if (std::abs(c.r - b.r) + std::abs(c.g - b.g) + std::abs(c.b - b.b) > 120) ++glyphs;
    }
  Check(glyphs > 15, "the setka's name is drawn on its row (" + std::to_string(glyphs) + " glyph pixels)");

  // Four steps: a repeat count of 3.
  GSetka* setka = w.rosette->itsSetkas->GetItem(1);
  XLiveText* steps = inspector->itsStepsField;
  if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(steps)), [&] { return HasKeyboard(steps); }),
             "the click gave the steps field the keyboard"))
    return;
  if (!Check(RunWhilePumping(Type(inspectorWindow, "4"), [&] { return FieldText(steps) == "4"; }),
             "4 typed into the steps field (it reads \"" + FieldText(steps) + "\")"))
    return;
  if (!Check(RunWhilePumping(kReturn, [&] { return w.rosette->itsSetkas->GetItem(1)->Num == 3; }),
             "4 steps made a repeat count of 3 (the field reads \"" + FieldText(steps) + "\")"))
    return;
  setka = w.rosette->itsSetkas->GetItem(1);

  // Each step one loop more: the Freq changer's constant.
  XSeChanger* freq = inspector->itsSetkaGeneralTab->Changer(GeneralChanger::kFreq);
  if (!Check(freq != nullptr && freq->IsVisible() && freq->itsC0 != nullptr && freq->itsC0->IsVisible(),
             "the Freq changer shows its constant"))
    return;
  if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(freq->itsC0)),
                             [&] { return HasKeyboard(freq->itsC0); }),
             "the click gave the Freq constant the keyboard"))
    return;
  if (!Check(RunWhilePumping(Type(inspectorWindow, "1"), [&] { return FieldText(freq->itsC0) == "1"; }),
             "1 typed into the Freq constant (it reads \"" + FieldText(freq->itsC0) + "\")"))
    return;
  if (!Check(RunWhilePumping(kReturn,
                             [&] {
                               GSetka* s = SetkaCount(w.rosette) == 1 ? w.rosette->itsSetkas->GetItem(1) : nullptr;
                               return s != nullptr && s->Laws[kSetkaLawFreq].Value == 1 && !w.doc->IsRecalcJobBusy() &&
                                      w.rosette->NeedsRecalc == 0;
                             }),
             "1 typed made each step's Freq one more"))
    return;
  (void)setka;
  const int32_t commits = undoCount() - undoBefore;
  Check(commits >= 1, "the changes were recorded: " + std::to_string(commits) + " undo steps");

  // Every rosette of the series lies in the ring of the base (radius 40)
  // +- the loops' 12 (and the pen's half width): more ink there, none beyond.
  auto series = w.CaptureUntil("series", [&](const host::RasterImage& image) {
    return InkBetween(w, image, 28, 52) > ringBefore * 3 / 2;
  }, true);
  if (!Check(series != nullptr, "captured the series")) return;
  const int ringAfter = InkBetween(w, *series, 28, 52);
  Check(ringAfter > ringBefore * 3 / 2,
        "the series inks the ring more: " + std::to_string(ringBefore) + " -> " + std::to_string(ringAfter));
  Check(InkBetween(w, *series, 56, 70) == 0 && InkBetween(w, *series, 5, 24) == 0,
        "no ink outside the ring");

  // Control+Z in the document window, once per recorded change, takes the
  // setka away; the document is then written as before, byte for byte.
  const std::string id = std::to_string(Host(w.doc->GetWindow())->GetXWindowId());
  for (int32_t i = 0; i < commits; ++i) {
    const int32_t n = undoCount();
    Check(RunWhilePumping({"xdotool", "windowactivate", "--sync", id, "key", "ctrl+z"},
                          [&] { return undoCount() == n - 1; }),
          "Control+Z undid one step");
  }
  Until([&] { return !w.doc->IsRecalcJobBusy() && w.rosette->NeedsRecalc == 0; });
  Check(SetkaCount(w.rosette) == 0, "the rosette has no setka again");
  const std::string after = gDir + "/after.spl";
  Check(Save(w.doc, after), "the document was written after the undo");
  const std::string a = FileBytes(before), z = FileBytes(after);
  Check(!a.empty() && a == z, "the file after the undo is the file before, byte for byte (" + std::to_string(a.size()) +
                                  " and " + std::to_string(z.size()) + " bytes)");
  gScriptEnded = true;
}

std::vector<std::string> SetkaNames(CPtrArray<GSetka>* setkas) {
  std::vector<std::string> out;
  for (int32_t i = 1; setkas != nullptr && i <= setkas->GetCount(); ++i) {
    xCFStringHandler name;
    setkas->GetItem(i)->GetName(&name);
    out.push_back(name.GetCFString().ToUTF8());
  }
  return out;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Three setkas added with the add button (rows from the top: Setka 3, 2,
// 1); the top row pressed and dragged with the mouse onto the lower half of
// the middle row: while it hovers there the drop mark's line lies along the
// middle row's bottom, and the drop puts Setka 3 before Setka 2 in the
// list and in the rosette.
void SetkaDragScript() {
  Window w;
  w.name = "program_setka_drag";
  if (!OpenWindow(&w)) return;
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr, "the program made the inspector")) return;
  CWindow* inspectorWindow = inspector->GetWindow();
  inspectorWindow->MoveWindowTo(10, 600);
  if (!Check(w.CaptureUntil("plain", [](const host::RasterImage&) { return true; }, true) != nullptr,
             "captured the rosette"))
    return;
  std::pair<double, double> outer{0, 0};
  for (auto p : CurvePoints(w.rosette))
    if (std::hypot(p.first, p.second) > std::hypot(outer.first, outer.second)) outer = p;
  w.doc->SetTool(kToolSelect);
  bool inspected = false;
  for (int attempt = 0; attempt < 3 && !inspected; ++attempt)
    inspected = RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(outer.first, outer.second), 2), [&] {
      return inspector->GetInspectedElement() == w.rosette && Shown(inspectorWindow);
    });
  if (!Check(inspected, "the double click inspected the rosette")) return;
  for (int32_t n = 1; n <= 3; ++n)
    if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(inspector->itsAddSetkaButton)),
                               [&] { return SetkaCount(w.rosette) == n; }),
               "the add button gave the rosette setka " + std::to_string(n)))
      return;
  XSeStringTable* list = inspector->itsSetkaList;
  Until([&] { return list->IsShownOnScreen(); }, 10);
  const std::vector<std::string> added{"Setka 1", "Setka 2", "Setka 3"};
  if (!Check(SetkaNames(inspector->GetSetkaCopies()) == added, "three setkas in the list")) return;
  const int32_t h = kSetkaRowHeight, width = list->GetContentWidth();
  auto before = CaptureWindow(inspectorWindow, w.name + "_before.png");
  if (!Check(before != nullptr, "captured the list")) return;

  // Pressed near the right end of the top row and moved in steps onto the
  // lower half of the middle row near its left end: the row's image, held
  // where it was grabbed, then covers only the list's left end, and the
  // mark's line shows right of it.
  const std::string id = std::to_string(Host(inspectorWindow)->GetXWindowId());
  const auto from = WindowPixelOf(list, width - 6, h / 2);
  const auto to = WindowPixelOf(list, 12, h + h - 5);
  std::vector<std::string> drag{"xdotool", "mousemove", "--window", id, std::to_string(from.first),
                                std::to_string(from.second), "sleep", "0.3", "mousedown", "1", "sleep", "0.2"};
  for (int step = 1; step <= 10; ++step) {
    const int y = from.second + (to.second - from.second) * step / 10;
    const int x = from.first + (to.first - from.first) * step / 10;
    for (const std::string& a : {std::string("mousemove"), std::string("--window"), id, std::to_string(x),
                                 std::to_string(y), std::string("sleep"), std::string("0.08")})
      drag.push_back(a);
  }
  for (const char* a : {"sleep", "0.3"}) drag.push_back(a);
  if (!Check(RunWhilePumping(drag, [&] { return list->GetDropTarget() != nullptr; }),
             "the dragged row hovers over the list with a drop mark"))
    return;
  const bool marked = list->GetDropTarget() == inspector->GetSetkaCopies()->GetItem(2) && !list->IsDropAbove();
  Check(marked, "the mark lies below the middle row (Setka 2)");
  Until([&] { return false; }, 0.5);  // the drag's own windows painted
  auto hovering = CaptureWindow(inspectorWindow, w.name + "_hovering.png");
  if (!Check(hovering != nullptr, "captured the drag")) return;
  // The mark's line: 2 above the middle row's bottom, 2 wide, from 10 to
  // the width - 4; the ring 3 about (7, line + 1). Its pixels are the
  // selection's, unlike the same pixels before the drag.
  const int32_t line = 2 * h - 2 + 1;
  int changed = 0, probes = 0;
  for (int32_t x = 24; x < width - 8; x += 4) {
    const auto p = WindowPixelOf(list, x, line);
    const testsupport::Rgb a = testsupport::PixelAt(*before, p.first, p.second);
    const testsupport::Rgb b = testsupport::PixelAt(*hovering, p.first, p.second);
    ++probes;
    if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90) ++changed;
  }
  Check(probes > 4 && changed >= probes - 1,
        "the mark's line is drawn (" + std::to_string(changed) + " of " + std::to_string(probes) + " probes)");

  const std::vector<std::string> moved{"Setka 1", "Setka 3", "Setka 2"};
  if (!Check(RunWhilePumping({"xdotool", "mouseup", "1"},
                             [&] {
                               return SetkaNames(inspector->GetSetkaCopies()) == moved &&
                                      SetkaNames(w.rosette->itsSetkas) == moved;
                             }),
             "the drop moved Setka 3 before Setka 2 in the list and the rosette (list: " +
                 Joined(SetkaNames(inspector->GetSetkaCopies())) + "; rosette: " +
                 Joined(SetkaNames(w.rosette->itsSetkas)) + ")"))
    return;
  Until([&] { return list->GetDropTarget() == nullptr; }, 5);
  Check(list->GetDropTarget() == nullptr, "the mark is gone after the drop");
  CaptureWindow(inspectorWindow, w.name + "_after.png");
  gScriptEnded = true;
}

TEST(ProgramSetkaWindow, ASetkaRowDraggedOntoTheMiddleRowMovesAndShowsItsMark) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  gDir = dir.Path().string();
  EXPECT_EXIT(std::exit(RunProgram(gDir, false, SetkaDragScript)), ::testing::ExitedWithCode(0), "");
}

TEST(ProgramSetkaWindow, AddingASetkaTypingStepsAndAFreqStepMakesASeriesAndUndoTakesItAway) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  gDir = dir.Path().string();
  EXPECT_EXIT(std::exit(RunProgram(gDir, false, SetkaScript)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
