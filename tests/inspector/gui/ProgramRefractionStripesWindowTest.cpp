// Refraction-font stripes and a line set in the real program (their file
// named on its command line, a display with a window manager, xdotool as
// the person). The canvas shows each stripe's lines in its band and the
// line set's lines at probe pixels that stripe_lines.py works out from the
// heights, angles and distances alone; the PDF export, decompressed by
// qpdf --qdf, holds per direction the lines the script predicts. Then the
// font is inspected with a double click, the refraction-font window brought
// forward: an angle of 30 typed into pane 1 with Return commits once (one
// undo step), pane 1's add button duplicates it, pane 3 is dragged above
// pane 1; the canvas and the PDF follow the new stripes, and the saved file
// opened again shows the same lines. Captures stay in the working folder.
// Skipped without a display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/AppCommands.h"
#include "element_kinds/LineSet.h"
#include "element_kinds/RefractionFont.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "inspector/LiveText.h"
#include "output/ExportDispatch.h"
#include "tests/inspector/gui/ProgramRosette.h"
#include "tools/RefractionFontDirector.h"
#include "tools/RefractionFontPane.h"
#include "widgets/ControlMetrics.h"
#include "widgets/IconTextButton.h"

namespace {

using namespace program_rosette;

// Set by RunStripesProgram before the program starts; the specs, the exports and the saved copy
// are all written below this folder.
std::string gDir;

// The font: 140 x 120 about (-70, 0), stripes 40 high, 10 apart, cropped
// to their bands; the line set: 90 square about (85, 0), 60 degrees, 10
// apart. Both drawn with a black pen of 1.5.
constexpr double kFontX = -70, kFontW = 140, kFontH = 120, kStripeH = 40, kGap = 10, kPen = 1.5;
// The line set stays as it is throughout, so each spec repeats it unchanged beside the font's
// current stripes.
constexpr double kSetX = 85, kSetW = 90, kSetAngle = 60;

// Borrowed pointers to the two elements of an open document. The script keeps one record for the
// first document and a second one for the reopened file.
struct Element2 {
  XRefractionFontObject* font = nullptr;
  XLineSetObject* set = nullptr;
};

// Writes the starting document. The font is attached before the line set, and Computed relies on
// that order when it follows the drawing chain.
void WriteDocument(const std::string& path) {
  XDoc doc;
  doc.itsDocSetup->itsWidth = 300;
  doc.itsDocSetup->itsHeight = 200;
  doc.itsDocSetup->itsPreviewMargins = 20;
  doc.itsDocInfo.PageZoom = 100;
  doc.itsDocInfo.ShowPreview = 0;
  auto* layer = new XGodFather();
  layer->SetDocument(&doc);
  xCFStringHandler name;
  name.AppendCString("Stripes");
  layer->SetLayerName(&name);
  layer->SetLayerVisible(1);
  layer->SetLayerEnabled(1);
  layer->SetLayerPreview(1);
  auto* font = new XRefractionFontObject();
  font->AttachToAncestor(layer, nullptr);
  font->CenterX = kFontX;
  font->CenterY = 0;
  font->Width = kFontW;
  font->Height = kFontH;
  // Must agree with the "crop" entry that Spec writes, or the script would predict lines of
  // another length.
  font->DoCropStripe = 1;
  BlackPen(font, kPen);
  // Clears whatever stripes a new font starts with, so that the list holds exactly the two added
  // below and the script's wait for two panes can be met.
  font->itsStripes->DeleteAll();
  for (double angle : {0.0, 90.0}) {
    auto* s = new XRefractionFontStripe();
    s->StripeHeight = kStripeH;
    s->Angle = angle;
    s->DistanceBetween = kGap;
    font->itsStripes->Append(s);
  }
  auto* set = new XLineSetObject();
  set->AttachToAncestor(layer, nullptr);
  set->CenterX = kSetX;
  set->CenterY = 0;
  set->Width = set->Height = kSetW;
  // With the three automatic flags off and the three angles at 60, the set has a single direction,
  // which is why Spec gives one angle for it.
  set->LinesRotation_Initial_Auto = set->LinesRotation_NextSet_Auto = set->LinesRotation_NextGroup_Auto = 0;
  set->LinesRotation = set->LinesRotation_NextSet = set->LinesRotation_NextGroup = kSetAngle;
  set->LinesDistance = kGap;
  BlackPen(set, kPen);
  doc.itsLayers->Append(layer);
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  Check(WriteDocumentFile(&file, &doc, nullptr, 0, 0, true, nullptr) == kDocumentWritten, "the stripes were saved");
}

// The script's description of the document with the font's stripe angles.
std::string Spec(const std::vector<double>& angles) {
  std::ostringstream s;
  // Only the stripe angles vary between calls. Heights, spacing, pen and the line set come from
  // the same constants as WriteDocument, so the script's prediction and the document cannot drift
  // apart.
  s << "{\"fonts\": [{\"cx\": " << kFontX << ", \"cy\": 0, \"w\": " << kFontW << ", \"h\": " << kFontH
    << ", \"crop\": 1, \"pen\": " << kPen << ", \"stripes\": [";
  for (size_t i = 0; i < angles.size(); ++i)
    s << (i ? ", " : "") << "{\"h\": " << kStripeH << ", \"a\": " << angles[i] << ", \"d\": " << kGap << "}";
  s << "]}], \"sets\": [{\"cx\": " << kSetX << ", \"cy\": 0, \"w\": " << kSetW << ", \"h\": " << kSetW
    << ", \"angles\": [" << kSetAngle << "], \"d\": " << kGap << ", \"pen\": " << kPen << "}]}";
  return s.str();
}

std::string Script() { return testsupport::SourcePath("tests/inspector/gui/stripe_lines.py"); }

// Runs the command; its exit status and what it printed.
int RunCapture(const std::string& command, std::string* out) {
  // Joining the error output to the normal output puts a tool's complaint into the text that the
  // failed check shows.
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return -1;
  char buffer[4096];
  size_t n = 0;
  out->clear();
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out->append(buffer, n);
  const int status = pclose(p);
  // Only a normal exit yields a status. An end by signal becomes -1, which no caller takes for
  // success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string WriteSpec(const std::vector<double>& angles, const std::string& name) {
  const std::string path = gDir + "/" + name + ".json";
  // The temporary stream closes with this statement, so the file is whole before python3 opens it.
  std::ofstream(path) << Spec(angles);
  return path;
}

// One predicted point in document coordinates; ink tells whether a line or bare paper is expected
// there.
struct Probe {
  bool ink;
  double x, y;
};

// Has the script turn the spec into probe points. If it fails, the list comes back empty and
// CheckCanvas reports too few probes.
std::vector<Probe> Probes(const std::vector<double>& angles, const std::string& name) {
  std::string out;
  std::vector<Probe> probes;
  if (RunCapture("python3 '" + Script() + "' probes '" + WriteSpec(angles, name) + "'", &out) != 0) return probes;
  std::istringstream in(out);
  std::string kind;
  Probe p{};
  // Takes a word and two numbers at a time and stops at the first record that does not match, so
  // what was read up to there is kept.
  while (in >> kind >> p.x >> p.y) {
    p.ink = kind == "ink";
    probes.push_back(p);
  }
  return probes;
}

// Every probe as predicted: ink near the ink probes, none near the paper.
bool ShowsProbes(const Window& w, const host::RasterImage& image, const std::vector<Probe>& probes,
                 std::string* wrong = nullptr) {
  int bad = 0;
  for (const Probe& p : probes) {
    const auto pixel = w.Pixel(p.x, p.y);
    // A probe is right when what is seen equals what is predicted, so a stray line on the paper is
    // an error just like a missing line.
    if (InkedNear(image, pixel) == p.ink) continue;
    if (wrong != nullptr && bad < 6)
      *wrong += std::string(p.ink ? " no ink at " : " ink at ") + std::to_string(p.x) + "," + std::to_string(p.y) +
                " (darkest " + Darkest(image, pixel) + ")";
    ++bad;
  }
  return bad == 0;
}

// Gets the predicted points for the given angles and compares them with a capture. The name in
// what goes into the file names, so it must differ from call to call.
void CheckCanvas(Window& w, const std::vector<double>& angles, const std::string& what) {
  const std::vector<Probe> probes = Probes(angles, what);
  int inks = 0;
  for (const Probe& p : probes) inks += p.ink ? 1 : 0;
  // An empty list would satisfy ShowsProbes. At least 20 points of each kind must be there before
  // the comparison says anything about the canvas.
  if (!Check(inks >= 20 && probes.size() - inks >= 20, what + ": the script gave " + std::to_string(inks) +
                                                          " ink and " + std::to_string(probes.size() - inks) +
                                                          " paper probes"))
    return;
  auto shot = w.CaptureUntil(what, [&](const host::RasterImage& image) { return ShowsProbes(w, image, probes); },
                             true);
  if (!Check(shot != nullptr, what + ": captured the canvas")) return;
  std::string wrong;
  // The polling above passes no string; this second pass over the last capture gathers the points
  // to name in the message.
  const bool shows = ShowsProbes(w, *shot, probes, &wrong);
  Check(shows, what + ": the canvas shows the lines at every probe" + wrong);
}

// Takes the export through memory, a file and qpdf to the script, which compares the lines found
// with the stripes and the line set of the spec.
void CheckPdf(Window& w, const std::vector<double>& angles, const std::string& what) {
  const std::string pdf = gDir + "/" + what + ".pdf", qdf = gDir + "/" + what + ".qdf.pdf";
  {
    XFileReader out;
    SizedBlock block = nullptr;
    out.AttachHandle(&block);
    Check(WritePDFExport(w.doc, &out) == kExportWritten, what + ": exported the PDF");
    const int64_t n = out.GetMemoryPosition();
    FILE* f = fopen(pdf.c_str(), "wb");
    if (f != nullptr && n > 0) fwrite(block, 1, size_t(n), f);
    if (f != nullptr) fclose(f);
    // Detached first, because the reader still refers to block, which is disposed of next.
    out.AttachHandle(nullptr);
    DisposeBlock(block);
  }
  std::string out;
  // A warning from qpdf also gives a nonzero status, so an export has to be read without
  // complaint.
  if (!Check(RunCapture("qpdf --qdf --object-streams=disable '" + pdf + "' '" + qdf + "'", &out) == 0,
             what + ": qpdf decompressed the export " + out))
    return;
  // Keeps the export after the temporary folder is gone; whether the copy succeeds has no effect
  // on the test.
  std::system(("cp '" + pdf + "' 'refraction_stripes_" + what + ".pdf'").c_str());
  const int status =
      RunCapture("python3 '" + Script() + "' pdf '" + WriteSpec(angles, what + "_pdf") + "' '" + qdf + "'", &out);
  for (char& c : out)
    if (c == '\n') c = ';';
  Check(status == 0, what + ": the PDF holds the lines predicted: " + out);
}

// The document's font and line set, once both are computed.
bool Computed(XDoc* doc, Element2* e) {
  // Called again and again while a document opens, so a missing document, an absent window or one
  // not yet mapped simply means not ready.
  if (doc == nullptr || doc->GetWindow() == nullptr || !Host(doc->GetWindow())->IsMapped()) return false;
  if (doc->IsRecalcJobBusy() || doc->IsCanvasJobBusy()) return false;
  // Item 1 is the first layer, as these lists count from 1. A short chain gives null, which the
  // casts keep, and the last test then returns false.
  XElement* first = doc->itsLayers->GetCount() > 0 ? doc->itsLayers->GetItem(1)->itsNextDrawn : nullptr;
  XElement* second = first != nullptr ? first->itsNextDrawn : nullptr;
  e->font = dynamic_cast<XRefractionFontObject*>(first);
  e->set = dynamic_cast<XLineSetObject*>(second);
  // Being free of the recalculation flag is not enough: both elements must also hold splines, so
  // that the probes and the export have lines to find.
  return e->font != nullptr && e->set != nullptr && e->font->itsSplines.head != nullptr &&
         e->set->itsSplines.head != nullptr && e->font->NeedsRecalc == 0 && e->set->NeedsRecalc == 0;
}

// Called once for each document, with a window record of its own, and before any probe is looked
// up. Zoom and scroll are fixed here so that captures of both documents show the same part of the
// page.
bool Show(Window* w, XDoc* doc) {
  w->doc = doc;
  w->canvas = doc->itsPanes.canvas;
  if (w->canvas == nullptr) return false;
  w->canvas->SetZoom(100, false, nullptr, nullptr);
  // The page reaches 150 to the left of the origin and 100 above it; adding the preview margin of
  // 20 gives the corner (-170, 120).
  w->canvas->ScrollToDocumentPoint(-170, 120);
  doc->GetWindow()->Select();
  return w->Redrawn(true);
}

// Lists the angles from stripe 1 on. The checks compare this as a sequence, so a stripe in the
// wrong place fails even when the angles themselves are right.
std::vector<double> Angles(const XRefractionFontObject* font) {
  std::vector<double> angles;
  for (int32_t i = 1; i <= font->itsStripes->GetCount(); ++i) angles.push_back(font->GetStripe(i)->Angle);
  return angles;
}

// A pane-local point (y down) in its window's pixels, as xdotool takes it.
std::pair<int, int> OnScreen(CWindow* window, CPane* pane, int32_t h, int32_t v) {
  // IntPoint takes vertical before horizontal. The menu bar's height is added on the next line
  // because xdotool measures from the top of the whole X window, menu bar included.
  const IntPoint p = pane->PaneToWindowPoint(IntPoint{v, h});
  return {p.h, p.v + static_cast<int>(Host(window)->GetMenuBarHeight())};
}
std::pair<int, int> Centre(CWindow* window, CPane* pane) {
  return OnScreen(window, pane, pane->GetWidth() / 2, pane->GetHeight() / 2);
}
// Gives only the arguments, without the program name, so that Xdo can chain several moves. The
// short sleep lets the program see the pointer arrive before the next action.
std::vector<std::string> MoveIn(CWindow* window, std::pair<int, int> p) {
  return {"mousemove", "--window", std::to_string(Host(window)->GetXWindowId()), std::to_string(p.first),
          std::to_string(p.second), "sleep", "0.15"};
}
// Joins the parts behind one program name, so a single xdotool process carries them out in order.
// A move and a click become: xdotool mousemove --window ID X Y sleep 0.15 click 1.
std::vector<std::string> Xdo(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> args = {"xdotool"};
  for (auto& part : parts) args.insert(args.end(), part.begin(), part.end());
  return args;
}

// Used for a failure message: it tells whether a typed angle reached the inspector's working copy
// but not the document's font. A dash means that there is no such copy or no first stripe.
std::string WorkingAngle(XElemDialoging* inspector) {
  auto* copy = dynamic_cast<XRefractionFontObject*>(inspector->GetWorkingElement(0));
  return copy != nullptr && copy->GetStripe(1) != nullptr ? std::to_string(copy->GetStripe(1)->Angle) : "-";
}

// Runs inside the event loop of the program. The steps build on each other, the angle edit giving
// the stripe that is then duplicated and the copy giving the third pane to drag, so a failed step
// returns early.
void StripesScript() {
  Window w;
  w.name = "refraction_stripes";
  Element2 e;
  if (!Check(Until([&] { return Computed(TheDocument(), &e); }, 60), "the document opened with its lines computed"))
    return;
  if (!Check(Show(&w, TheDocument()), "the canvas drew the document")) return;

  // The lines as written.
  CheckCanvas(w, {0, 90}, "opened");
  CheckPdf(w, {0, 90}, "opened");

  // The font inspected with a double click on a line of its first stripe.
  XElemDialoging* inspector = gElementInspector;
  XRefractionFontDirector* window = gRefractionFontDirector;
  if (!Check(inspector != nullptr && window != nullptr, "the program made the inspector and the window")) return;
  inspector->GetWindow()->MoveWindowTo(10, 600);
  w.doc->SetTool(kToolSelect);
  bool inspected = false;
  // The font spans 60 above and below the origin, so its first stripe runs from 60 down to 20 and
  // y = 40 is its middle. The double click is tried up to three times until the inspector takes
  // the font.
  for (int attempt = 0; attempt < 3 && !inspected; ++attempt)
    inspected = RunWhilePumping(Xdo({MoveIn(w.doc->GetWindow(), w.Pixel(kFontX, 40)),
                                     {"click", "--repeat", "2", "--delay", "120", "1"}}),
                                [&] { return inspector->GetInspectedElement() == e.font; });
  if (!Check(inspected, "the double click inspected the font")) return;
  gApplication->DoCommand(kCmdShowRefractionFontWindow);
  CWindow* stripes = window->GetWindow();
  // Asks for the count anew on each call, since adding a stripe changes the list of panes.
  auto panes = [&] { return window->GetStripePanes()->GetCount(); };
  if (!Check(Until([&] { return Host(stripes)->IsMapped() && panes() == 2; }), "5363 showed the font's two stripes"))
    return;
  // Room for three panes although there are two now: the third one made below must be in view
  // together with pane 1 to be dragged. With panes 100 high the window becomes 360 high.
  stripes->SizeWindow(window->GetPaneWidth(), 3 * window->GetStripePanes()->GetItem(1)->GetHeight() + 60, false, 0,
                      -1, -1);
  // (Beside the canvas, over the layers list.)
  stripes->MoveWindowTo(10, 60);
  stripes->Select();
  Until([&] { return stripes->IsActive(); }, 10);
  // Looks the pane up by its place, counted from 1, on each use; after the duplication the same
  // number may mean another pane.
  auto pane = [&](int32_t n) { return window->GetStripePanes()->GetItem(n); };
  auto undoCount = [&] { return w.doc->itsUndoStack != nullptr ? w.doc->itsUndoStack->GetCount() : 0; };
  // The commit is finished when no recalculation runs and the font is not flagged for one. The
  // waits below join this with the expected stripes.
  auto settled = [&] { return !w.doc->IsRecalcJobBusy() && e.font->NeedsRecalc == 0; };

  // 30 typed into pane 1's angle with Return: one commit, one undo step.
  const int32_t undoBefore = undoCount();
  XLiveText* angle = pane(1)->GetOuter().angleField;
  Check(Until([&] { return angle->IsShownOnScreen() && angle->IsEnabled(); }, 10), "pane 1's angle field is shown");
  window->SelectWindow();
  Check(Until([&] { return stripes->IsActive(); }, 10), "the refraction-font window is active");
  testsupport::Capture(Host(stripes)->GetXWindowId(), w.name + "_window_before.png");
  const std::string id = std::to_string(Host(stripes)->GetXWindowId());
  auto text = [&] { return angle->GetNativeEntry() != nullptr ? angle->GetNativeEntry()->GetText() : std::string("?"); };
  bool focused = false;
  for (int attempt = 0; attempt < 3 && !focused; ++attempt)
    focused = RunWhilePumping(Xdo({MoveIn(stripes, Centre(stripes, angle)), {"click", "1"}}),
                              [&] { return gCommandTarget == angle; }, 5);
  if (!Check(focused, "the click gave pane 1's angle field the keyboard")) return;
  // The old angle is selected with Ctrl+A and replaced by the typing. The wait is for a text that
  // begins with 30, so further characters after it are accepted.
  const bool typed = RunWhilePumping({"xdotool", "windowfocus", "--sync", id, "sleep", "0.2", "key", "ctrl+a",
                                     "sleep", "0.1", "type", "--delay", "40", "30"},
                                    [&] { return text().rfind("30", 0) == 0; });
  if (!Check(typed, "30 typed into the angle field (it reads \"" + text() + "\")")) return;
  // Looks at the stripe of the document's own font, not at the inspector's working copy, so the
  // condition holds only once the change has reached the document.
  const bool committed = RunWhilePumping({"xdotool", "key", "Return"},
                                         [&] { return e.font->GetStripe(1)->Angle == 30 && settled(); });
  if (!Check(committed, "Return committed the angle (stripe 1 at " + std::to_string(e.font->GetStripe(1)->Angle) +
                            ", the working copy's at " + WorkingAngle(inspector) + ")"))
    return;
  Check(undoCount() == undoBefore + 1, "one undo step for the angle (" + std::to_string(undoCount() - undoBefore) + ")");

  // Pane 1 duplicated: a mirrored stripe after it.
  if (!Check(RunWhilePumping(Xdo({MoveIn(stripes, Centre(stripes, pane(1)->GetAddButton())), {"click", "1"}}),
                             [&] { return panes() == 3 && e.font->itsStripes->GetCount() == 3 && settled(); }),
             "the add button gave the font a third stripe"))
    return;
  // The copy stands directly after its source with the sign of the angle turned, which moves the
  // stripe at 90 from second to third place.
  Check(Angles(e.font) == std::vector<double>({30, -30, 90}), "the copy mirrors stripe 1 after it");

  // Pane 3 dragged above pane 1, pressed where it has no control.
  XRefractionFontPane* third = pane(3);
  const int32_t m = GetPaneMarginH(1);
  // The press is 4 past the margin and 6 above the bottom edge of pane 3. The target below is 6
  // under the top edge of pane 1, so the drop falls before that pane and not after it.
  const auto from = OnScreen(stripes, third, m + 4, third->GetHeight() - 6);
  const auto to = OnScreen(stripes, pane(1), m + 4, 6);
  std::vector<std::vector<std::string>> drag = {MoveIn(stripes, from), {"mousedown", "1", "sleep", "0.2"}};
  // Eight small moves stand for a hand's drag, with one pixel of sideways sway on odd steps. From
  // 300 to 60 the first goes to 300 - 240 / 8 = 270 and the eighth lands exactly on 60.
  // Multiplying before dividing keeps rounding from adding up.
  for (int step = 1; step <= 8; ++step)
    drag.push_back(MoveIn(stripes, {from.first + step % 2, from.second + (to.second - from.second) * step / 8}));
  // The pause lets the program take in the last move before the button is released.
  drag.push_back({"sleep", "0.3", "mouseup", "1"});
  if (!Check(RunWhilePumping(Xdo(drag), [&] { return Angles(e.font) == std::vector<double>({90, 30, -30}) && settled(); }),
             "the dragged pane's stripe went to the top"))
    return;
  testsupport::Capture(Host(stripes)->GetXWindowId(), w.name + "_window.png");

  // The canvas and the export follow, once a click on the empty page has
  // ended the inspection (the font no longer drawn as inspected).
  w.doc->GetWindow()->Select();
  // The point (-146, 95) is on the page, which ends at -150 and 100, but clear of the font, which
  // begins at -140 and reaches up to 60, and of the line set on the right.
  Check(RunWhilePumping(Xdo({MoveIn(w.doc->GetWindow(), w.Pixel(-146, 95)), {"click", "1"}}),
                        [&] { return inspector->GetInspectedElement() == nullptr; }),
        "a click on the empty page ended the inspection");
  CheckCanvas(w, {90, 30, -30}, "edited");
  CheckPdf(w, {90, 30, -30}, "edited");

  // Saved and opened again: the same lines in the new window.
  const std::string saved = gDir + "/saved.spl";
  CFileSystemObject file;
  file.SetFromPOSIXPath(saved.c_str());
  // Saved under a second name, so the reopened document comes from the edited state and not from
  // the file the program started with.
  if (!Check(WriteDocumentFile(&file, w.doc, nullptr, 0, 0, true, nullptr) == kDocumentWritten, "saved the file"))
    return;
  XDoc* first = w.doc;
  if (!Check(gApplication->OpenFile(&file, kOpenFileFromOutside, nullptr) == kOpenFileOpened, "opened it again"))
    return;
  XDoc* again = nullptr;
  Element2 reopened;
  // The new document is the one in the application's director list that is not the first. It is
  // looked for on every poll, because its window and lines may be ready only some time after the
  // file was opened.
  Check(Until([&] {
          CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
          for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
            if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i)); doc != nullptr && doc != first) again = doc;
          return again != nullptr && Computed(again, &reopened);
        }, 60),
        "the opened file computed its lines");
  // The check above does not end the script when it fails, so the pointers are tested before they
  // are used.
  if (again == nullptr || reopened.font == nullptr) return;
  Check(Angles(reopened.font) == std::vector<double>({90, 30, -30}), "the opened font keeps the stripes");
  // A record of its own, because w still refers to the first document, which stays open.
  Window w2;
  w2.name = "refraction_stripes_reopened";
  if (!Check(Show(&w2, again), "the opened file's canvas drew")) return;
  CheckCanvas(w2, {90, 30, -30}, "reopened");
  // Set at the very end, so each early return above leaves it false and RunStripesProgram reports
  // the script as unfinished.
  gScriptEnded = true;
}

int RunStripesProgram(const std::string& dir) {
  gDir = dir;
  const std::string path = dir + "/stripes.spl";
  ProgramHooks hooks;
  // The hook may refer to path by reference, since ProgramMain returns before path goes out of
  // scope.
  hooks.beforeRun = [&] {
    WriteDocument(path);
    auto* once = new XEventTimer(false);
    once->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      StripesScript();
      // Follows the script however it ended, so the main loop stops after a failed step as well
      // and the log can be printed.
      host::StopMainLoop();
    }, 0);
    once->Install(0, 0.1, -1);
    gApplication->GetEventTimers()->Append(once);
  };
  // Held in strings because ProgramMain takes writable char pointers; the second argument makes
  // the program open the stripes document by itself.
  std::string name = "spirelle", file = path;
  char* argv[] = {name.data(), file.data(), nullptr};
  const int status = ProgramMain(2, argv, &hooks);
  Check(status == 0, "program status");
  Check(gScriptEnded, "the script ran to its end");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  // Becomes the exit code of the child process: 1 if a check failed at some point, including the
  // two on the status and on the end of the script.
  return gFailed ? 1 : 0;
}

// The program runs in the child process of EXPECT_EXIT, apart from the test runner's own state,
// and must exit with 0. The temporary folder belongs to the test and is passed on by its path.
TEST(RefractionStripesProgram, StripesEditedInTheWindowDrawExportAndOpenAgain) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  EXPECT_EXIT(std::exit(RunStripesProgram(dir.Path().string())), ::testing::ExitedWithCode(0), "");
}

}  // namespace
