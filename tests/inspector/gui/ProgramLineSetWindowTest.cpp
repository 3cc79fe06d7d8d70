// Line sets and a screen object edited through the General tab in the real
// program (their file named on its command line, a display with a window
// manager, xdotool as the person). Set A's spacing typed 10 -> 14 with
// Return commits once (one undo step); the canvas shows A's lines at probe
// pixels that stripe_lines.py works out from the angle and spacing alone,
// and the PDF export, decompressed by qpdf --qdf, holds per direction the
// lines the script predicts for both sets. Set B's first angle is its own
// and its two step angles automatic: its count typed 5 -> 3 with Return
// computes them again, and the stand-in fields show the angles worked out
// here from the rule of the automatic rotations. The screen object's
// minimum dot typed with Return commits once too. The saved file holds the
// typed values. Captures stay in the working folder. Skipped without a
// display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "element_kinds/LineSet.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "host/TextEntry.h"
#include "images/ScreenObject.h"
#include "inspector/LiveText.h"
#include "inspector/TabGeneral.h"
#include "output/ExportDispatch.h"
#include "tests/inspector/gui/ProgramRosette.h"

namespace {

using namespace program_rosette;

// Filled in by RunLineSetProgram before ProgramMain starts. The specs, both PDF files and the
// saved document go under it, so nothing here may build a path earlier.
std::string gDir;

// Set A: 90 square about (-70, 0), every angle its own 60 degrees, 10
// apart. Set B: 90 square about (85, 0), first angle 60, the step angles
// automatic over 5 sets, 10 apart. The screen: 20 square about (0, 80).
// All drawn with a black pen of 1.5.
constexpr double kAX = -70, kBX = 85, kSide = 90, kAngle = 60, kGap = 10, kPen = 1.5;
// LineSetScript types this value as the text "14" and waits for exactly this number, so the two
// must change together.
constexpr double kTypedGap = 14;
// Both counts must stay above 1, since HalfTurn divides by the count less one. The 3 is also typed
// as text in LineSetScript.
constexpr int32_t kSets = 5, kTypedSets = 3;

// The automatic rotations of a half-turn group whose first angle a is its
// own and lies strictly between 0 and 90: the group turns by 2a and the k
// sets share the rest of the half turn, k - 1 steps.
struct Rotations {
  // Both in degrees: step lies between neighbouring sets of a group, group is the turn from one
  // group to the next.
  double step, group;
};
// For a = 60 and k = 5 the step is (180 - 120) / 4 = 15 and the group turn 120. For k = 3 the step
// is 60 / 2 = 30 and the group turn is still 120, so a new count moves only the step.
Rotations HalfTurn(double a, int32_t k) { return {(180 - 2 * a) / (k - 1), 2 * a}; }

// Writes one line set as the JSON object the script reads. Set A passes one angle because its
// three are equal; set B passes its first angle, set step and group turn, in that order.
std::string SetSpec(double cx, const std::vector<double>& angles, double d) {
  std::ostringstream s;
  s << "{\"cx\": " << cx << ", \"cy\": 0, \"w\": " << kSide << ", \"h\": " << kSide << ", \"angles\": [";
  for (size_t i = 0; i < angles.size(); ++i) s << (i ? ", " : "") << angles[i];
  s << "], \"d\": " << d << ", \"pen\": " << kPen << "}";
  return s.str();
}
// Joins set objects into a whole spec. The fonts list is there but empty, as this document has no
// refraction font.
std::string Spec(const std::vector<std::string>& sets) {
  std::string s = "{\"fonts\": [], \"sets\": [";
  for (size_t i = 0; i < sets.size(); ++i) s += (i ? ", " : "") + sets[i];
  return s + "]}";
}

// Builds a set at height 0 and attaches it to the layer. The two sets differ in their centre and
// in whether the step angles are automatic; the first angle is the set's own in both.
XLineSetObject* NewSet(XGodFather* layer, double cx, bool automaticSteps) {
  auto* set = new XLineSetObject();
  set->AttachToAncestor(layer, nullptr);
  set->CenterX = cx;
  set->CenterY = 0;
  set->Width = set->Height = kSide;
  set->LinesRotation_Initial_Auto = 0;
  set->LinesRotation_NextSet_Auto = set->LinesRotation_NextGroup_Auto = automaticSteps ? 1 : 0;
  set->LinesRotation_NextSet_IncrementOrRange = 0;
  set->LinesRotation = kAngle;
  // The automatic set starts from 160 and 0, not from the 15 and 120 HalfTurn gives for five sets.
  // The first PDF check therefore passes only if the program has computed the steps itself.
  set->LinesRotation_NextSet = automaticSteps ? 160 : kAngle;
  set->LinesRotation_NextGroup = automaticSteps ? 0 : kAngle;
  set->LinesGroupType = 0;
  set->LinesSetsType = 1;
  set->LinesNum = kSets;
  set->LinesDistance = kGap;
  BlackPen(set, kPen);
  return set;
}

// Builds the document in memory and saves it for the program to open. The local document ends with
// this function, so the elements the script later edits are the ones read back from the file.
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
  name.AppendCString("Lines");
  layer->SetLayerName(&name);
  layer->SetLayerVisible(1);
  layer->SetLayerEnabled(1);
  layer->SetLayerPreview(1);
  // The order of attachment matters: Computed expects set A, set B and the screen object one after
  // the other in the layer's drawing chain.
  NewSet(layer, kAX, false);
  NewSet(layer, kBX, true);
  auto* screen = new XScreenObject();
  screen->AttachToAncestor(layer, nullptr);
  screen->CenterX = 0;
  screen->CenterY = 80;
  screen->Width = screen->Height = 20;
  BlackPen(screen, kPen);
  doc.itsLayers->Append(layer);
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  Check(WriteDocumentFile(&file, &doc, nullptr, 0, 0, true, nullptr) == kDocumentWritten, "the document was saved");
}

std::string Script() { return testsupport::SourcePath("tests/inspector/gui/stripe_lines.py"); }

// Runs the command; its exit status and what it printed.
int RunCapture(const std::string& command, std::string* out) {
  // Error output is joined to the normal output, so a failing script or qpdf leaves its message in
  // the text that the checks print.
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return -1;
  char buffer[4096];
  size_t n = 0;
  out->clear();
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out->append(buffer, n);
  const int status = pclose(p);
  // A command ended by a signal has no exit status and gives -1, as does a pipe that did not open.
  // Callers compare with 0, so both count as failures.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string WriteSpec(const std::string& spec, const std::string& name) {
  const std::string path = gDir + "/" + name + ".json";
  // The unnamed stream is closed at the end of this statement, so the spec is complete on disk
  // before a command reads it.
  std::ofstream(path) << spec;
  return path;
}

// A point in document coordinates, with ink true where a line must be seen and false where the
// paper must stay bare.
struct Probe {
  bool ink;
  double x, y;
};

// Asks the script for its probe points. A failed run gives an empty list, which CheckCanvas turns
// down by its count of probes.
std::vector<Probe> Probes(const std::string& spec, const std::string& name) {
  std::string out;
  std::vector<Probe> probes;
  if (RunCapture("python3 '" + Script() + "' probes '" + WriteSpec(spec, name) + "'", &out) != 0) return probes;
  std::istringstream in(out);
  std::string kind;
  Probe p{};
  // Each record is a word and two numbers. Reading ends at the first record that does not fit, and
  // a word other than "ink" makes a paper probe.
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
    if (InkedNear(image, pixel) == p.ink) continue;
    // Six mismatches are described at most, to keep the message short, while bad goes on counting.
    // The polling call passes no string and gets just the verdict.
    if (wrong != nullptr && bad < 6)
      *wrong += std::string(p.ink ? " no ink at " : " ink at ") + std::to_string(p.x) + "," + std::to_string(p.y) +
                " (darkest " + Darkest(image, pixel) + ")";
    ++bad;
  }
  return bad == 0;
}

// Compares the canvas with the probes the script predicts for the spec. The name in what also
// names the spec file and the capture, so each call needs its own.
void CheckCanvas(Window& w, const std::string& spec, const std::string& what) {
  const std::vector<Probe> probes = Probes(spec, what);
  int inks = 0;
  for (const Probe& p : probes) inks += p.ink ? 1 : 0;
  // ShowsProbes is true for an empty list, so without this minimum of 8 ink and 8 paper probes a
  // failed script would pass as a correct canvas.
  if (!Check(inks >= 8 && probes.size() - inks >= 8, what + ": the script gave " + std::to_string(inks) +
                                                          " ink and " + std::to_string(probes.size() - inks) +
                                                          " paper probes"))
    return;
  auto shot = w.CaptureUntil(what, [&](const host::RasterImage& image) { return ShowsProbes(w, image, probes); },
                             true);
  if (!Check(shot != nullptr, what + ": captured the canvas")) return;
  std::string wrong;
  // Goes over the final capture once more, this time collecting the mismatches, because the
  // polling above keeps no account of them.
  const bool shows = ShowsProbes(w, *shot, probes, &wrong);
  Check(shows, what + ": the canvas shows the lines at every probe" + wrong);
}

// Exports the document to memory, writes the bytes to a file, has qpdf unpack it and lets the
// script compare the lines with the spec.
void CheckPdf(Window& w, const std::string& spec, const std::string& what) {
  const std::string pdf = gDir + "/" + what + ".pdf", qdf = gDir + "/" + what + ".qdf.pdf";
  {
    XFileReader out;
    SizedBlock block = nullptr;
    out.AttachHandle(&block);
    Check(WritePDFExport(w.doc, &out) == kExportWritten, what + ": exported the PDF");
    // The write position after the export is the number of bytes to store. If nothing is written
    // to the file, qpdf fails on it below and the check reports that.
    const int64_t n = out.GetMemoryPosition();
    FILE* f = fopen(pdf.c_str(), "wb");
    if (f != nullptr && n > 0) fwrite(block, 1, size_t(n), f);
    if (f != nullptr) fclose(f);
    // The reader was given the address of block, so it is detached before the block is disposed
    // of.
    out.AttachHandle(nullptr);
    DisposeBlock(block);
  }
  std::string out;
  // qpdf also exits with a nonzero status for warnings, so an export that it can read but
  // complains about fails here too.
  if (!Check(RunCapture("qpdf --qdf --object-streams=disable '" + pdf + "' '" + qdf + "'", &out) == 0,
             what + ": qpdf decompressed the export " + out))
    return;
  // The copy in the working folder outlives the temporary folder. Its result is not used, so a
  // failed copy does not change the verdict.
  std::system(("cp '" + pdf + "' 'line_set_" + what + ".pdf'").c_str());
  const int status =
      RunCapture("python3 '" + Script() + "' pdf '" + WriteSpec(spec, what + "_pdf") + "' '" + qdf + "'", &out);
  // Line ends become semicolons so that the script's report stays on one line of the log.
  for (char& c : out)
    if (c == '\n') c = ';';
  Check(status == 0, what + ": the PDF holds the lines predicted: " + out);
}

// Pointers into the document the program has open, filled in by Computed. They are borrowed and
// stay valid just as long as that document keeps its elements.
struct Elements {
  XLineSetObject* a = nullptr;
  XLineSetObject* b = nullptr;
  XScreenObject* screen = nullptr;
};

// Polled until the document is ready, so it must bear a missing document, window or layer. Each
// call past the first tests fills the pointers again, and they may be null when it returns false.
bool Computed(XDoc* doc, Elements* e) {
  if (doc == nullptr || doc->GetWindow() == nullptr || !Host(doc->GetWindow())->IsMapped()) return false;
  if (doc->IsRecalcJobBusy() || doc->IsCanvasJobBusy()) return false;
  // Lists count from 1, so item 1 is the first layer. The elements hang from it by itsNextDrawn,
  // and a chain that ends early yields null pointers, which dynamic_cast passes on as null.
  XElement* first = doc->itsLayers->GetCount() > 0 ? doc->itsLayers->GetItem(1)->itsNextDrawn : nullptr;
  XElement* second = first != nullptr ? first->itsNextDrawn : nullptr;
  XElement* third = second != nullptr ? second->itsNextDrawn : nullptr;
  e->a = dynamic_cast<XLineSetObject*>(first);
  e->b = dynamic_cast<XLineSetObject*>(second);
  e->screen = dynamic_cast<XScreenObject*>(third);
  // Both sets need splines as well as a cleared NeedsRecalc flag, so a set that has no lines yet
  // is not taken for a finished one.
  return e->a != nullptr && e->b != nullptr && e->screen != nullptr && e->a->itsSplines.head != nullptr &&
         e->b->itsSplines.head != nullptr && e->a->NeedsRecalc == 0 && e->b->NeedsRecalc == 0;
}

// Ties the window record to the document and fixes zoom and scroll. CheckCanvas and CheckPdf come
// after it, since they work through the document and canvas set here.
bool Show(Window* w, XDoc* doc) {
  w->doc = doc;
  w->canvas = doc->itsPanes.canvas;
  if (w->canvas == nullptr) return false;
  w->canvas->SetZoom(100, false, nullptr, nullptr);
  // The page is 300 x 200 about the origin with a margin of 20, so its upper left corner with the
  // margin is at -(150 + 20) = -170 and 100 + 20 = 120.
  w->canvas->ScrollToDocumentPoint(-170, 120);
  doc->GetWindow()->Select();
  return w->Redrawn(true);
}

// IntPoint takes the vertical value first, while the returned pair is horizontal first, as xdotool
// wants it. A field 60 wide and 20 high gives IntPoint{10, 30} before the move to window
// coordinates.
std::pair<int, int> FieldCentre(XLiveText* field) {
  IntRect frame;
  field->GetFrame(&frame);
  const IntPoint p = field->PaneToWindowPoint(IntPoint{(frame.bottom - frame.top) / 2, (frame.right - frame.left) / 2});
  return {p.h, p.v};
}

// A field without a native entry reads as "?", which matches no typed text and which Shown turns
// into 0.
std::string FieldText(XLiveText* field) {
  return field->GetNativeEntry() != nullptr ? field->GetNativeEntry()->GetText() : std::string("?");
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects the number after each occurrence of the key, keeping duplicates. The colon belongs in
// the key: with it "%LinesRotation_NextSet:" does not also match a longer name such as
// "%LinesRotation_NextSet_Auto:".
std::multiset<double> ValuesIn(const std::string& text, const std::string& key) {
  std::multiset<double> values;
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size()))
    values.insert(std::strtod(text.c_str() + at + key.size(), nullptr));
  return values;
}

// Waits for both the inspected element and the mapped window, because the clicks that follow need
// the inspector on the screen.
bool Inspect(XElemDialoging* inspector, XElement* e) {
  inspector->InspectElement(e, 0);
  inspector->SelectWindow();
  return Check(Until([&] {
                 return inspector->GetInspectedElement() == e && Host(inspector->GetWindow())->IsMapped();
               }),
               "the element is inspected, the inspector shown");
}

// Clicks into the field, types the text and presses Return; true once the
// condition holds.
bool TypeWithReturn(CWindow* window, XLiveText* field, const std::string& text, const std::string& what,
                    const std::function<bool()>& committed) {
  // The result is not used: a field that stays hidden cannot take the keyboard and is reported by
  // the focus check below. The centre is worked out after this wait, once the layout has settled.
  Until([&] { return field->IsShownOnScreen(); }, 10);
  const std::string id = std::to_string(Host(window)->GetXWindowId());
  const auto at = FieldCentre(field);
  bool focused = false;
  // A click may be lost while the window is still settling, so up to three are tried, ending as
  // soon as the field is the command target.
  for (int attempt = 0; attempt < 3 && !focused; ++attempt)
    focused = RunWhilePumping({"xdotool", "mousemove", "--window", id, std::to_string(at.first),
                               std::to_string(at.second), "sleep", "0.2", "click", "1"},
                              [&] { return gCommandTarget == field; }, 5);
  if (!Check(focused, "the click gave the " + what + " field the keyboard")) return false;
  // Ctrl+A selects the old value so that the typing replaces it. Only the start of the field is
  // compared, so a text such as "14" with something after it passes.
  if (!Check(RunWhilePumping({"xdotool", "windowfocus", "--sync", id, "sleep", "0.2", "key", "ctrl+a", "sleep",
                              "0.1", "type", "--delay", "40", text},
                             [&] { return FieldText(field).rfind(text, 0) == 0; }),
             text + " typed into the " + what + " field (it reads \"" + FieldText(field) + "\")"))
    return false;
  return Check(RunWhilePumping({"xdotool", "key", "Return"}, committed), "Return committed the " + what);
}

double Shown(XLiveText* field) { return std::strtod(FieldText(field).c_str(), nullptr); }

// Runs from a timer inside the program's own event loop. Its early returns leave gScriptEnded
// unset, which RunLineSetProgram reports as a failure, so a script cut short cannot pass.
void LineSetScript() {
  Window w;
  w.name = "line_set";
  Elements e;
  if (!Check(Until([&] { return Computed(TheDocument(), &e); }, 60), "the document opened with its lines computed"))
    return;
  if (!Check(Show(&w, TheDocument()), "the canvas drew the document")) return;
  // five holds a step of 15 and a group turn of 120, three a step of 30 and the same 120.
  const Rotations five = HalfTurn(kAngle, kSets), three = HalfTurn(kAngle, kTypedSets);
  const std::string setA = SetSpec(kAX, {kAngle}, kGap);
  CheckCanvas(w, Spec({setA}), "opened");
  CheckPdf(w, Spec({setA, SetSpec(kBX, {kAngle, five.step, five.group}, kGap)}), "opened");

  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr, "the program made the inspector")) return;
  CWindow* inspectorWindow = inspector->GetWindow();
  inspectorWindow->MoveWindowTo(10, 600);
  w.doc->SetTool(kToolSelect);
  // The stack may not exist before the first edit, which counts as 0. The checks compare
  // differences, so steps from earlier edits do not matter.
  auto undoCount = [&] { return w.doc->itsUndoStack != nullptr ? w.doc->itsUndoStack->GetCount() : 0; };
  // An edit has settled when no recalculation runs and the element is no longer flagged for one;
  // TypeWithReturn waits for this along with the new value.
  auto settled = [&](XElement* x) { return !w.doc->IsRecalcJobBusy() && x->NeedsRecalc == 0; };

  // Set A's spacing.
  if (!Inspect(inspector, e.a)) return;
  XTabGeneral* tab = inspector->GetGeneralTab();
  Check(tab->itsLinesDistanceText->IsVisible() && tab->itsLinesRotationText->IsVisible() &&
            !tab->itsLinesRotationAutoText->IsVisible(),
        "the line-set layout shows the spacing and A's own first angle");
  int32_t undoBefore = undoCount();
  if (!TypeWithReturn(inspectorWindow, tab->itsLinesDistanceText, "14", "spacing",
                      [&] { return e.a->LinesDistance == kTypedGap && settled(e.a); }))
    return;
  Check(undoCount() == undoBefore + 1, "one undo step for the spacing (" + std::to_string(undoCount() - undoBefore) + ")");

  // Set B's count: the step angles computed again and shown in their
  // stand-ins.
  if (!Inspect(inspector, e.b)) return;
  // The fields of automatic angles may appear a little after the inspected element changes, so
  // they are waited for before the ordinary field is tested for being hidden.
  Check(Until([&] {
          return tab->itsNextSetRotationAutoText->IsShownOnScreen() && tab->itsNextGroupRotationAutoText->IsShownOnScreen();
        }, 10) && !tab->itsNextSetRotationText->IsVisible(),
        "B's step angles show their stand-ins");
  undoBefore = undoCount();
  if (!TypeWithReturn(inspectorWindow, tab->itsLinesNumText, "3", "count",
                      [&] { return e.b->LinesNum == kTypedSets && settled(e.b); }))
    return;
  Check(undoCount() == undoBefore + 1, "one undo step for the count");
  // The expected values are 30 and 120. The step was 15 with five sets, so a step that was not
  // computed again fails here.
  Check(std::fabs(e.b->LinesRotation_NextSet - three.step) < 1e-9 &&
            std::fabs(e.b->LinesRotation_NextGroup - three.group) < 1e-9,
        "B stores the computed steps " + std::to_string(e.b->LinesRotation_NextSet) + ", " +
            std::to_string(e.b->LinesRotation_NextGroup));
  // Polled because the fields may be refreshed after the commit. The tolerance is wider than for
  // the stored values, as these numbers are read back from displayed text.
  Check(Until([&] {
          return std::fabs(Shown(tab->itsNextSetRotationAutoText) - three.step) < 1e-6 &&
                 std::fabs(Shown(tab->itsNextGroupRotationAutoText) - three.group) < 1e-6;
        }, 10),
        "the stand-ins show " + FieldText(tab->itsNextSetRotationAutoText) + " and " +
            FieldText(tab->itsNextGroupRotationAutoText));
  // Lets pending drawing events through, so that the capture shows the inspector in its new state.
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), w.name + "_inspector.png");

  // The screen object's minimum dot.
  if (!Inspect(inspector, e.screen)) return;
  undoBefore = undoCount();
  if (!TypeWithReturn(inspectorWindow, tab->itsScreenMinDotText, "2", "minimum dot",
                      [&] { return e.screen->Screen_MinDotSize == 2 && !w.doc->IsRecalcJobBusy(); }))
    return;
  Check(undoCount() == undoBefore + 1, "one undo step for the minimum dot");
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), w.name + "_inspector_screen.png");

  // The canvas and the export follow once the inspection ended.
  inspector->InspectElement(nullptr, 0);
  Check(Until([&] { return inspector->GetInspectedElement() == nullptr; }), "the inspection ended");
  w.doc->GetWindow()->Select();
  const std::string typedA = SetSpec(kAX, {kAngle}, kTypedGap);
  CheckCanvas(w, Spec({typedA}), "spaced");
  // Both edits meet here: set A at a spacing of 14, and set B still at 10 but with the steps for
  // three sets.
  CheckPdf(w, Spec({typedA, SetSpec(kBX, {kAngle, three.step, three.group}, kGap)}), "spaced");

  const std::string saved = gDir + "/saved.spl";
  CFileSystemObject file;
  file.SetFromPOSIXPath(saved.c_str());
  if (!Check(WriteDocumentFile(&file, w.doc, nullptr, 0, 0, true, nullptr) == kDocumentWritten, "saved the file"))
    return;
  const std::string text = FileBytes(saved);
  // Equality of the whole collection also rules out a third spacing or one stored twice: A must
  // have 14 and B must have kept 10.
  Check(ValuesIn(text, "%LinesDistance:") == std::multiset<double>({kGap, kTypedGap}),
        "the saved file holds the spacings 10 and 14");
    // Exactly one, so set A must have kept its count of 5.
    Check(ValuesIn(text, "%LinesNum:").count(kTypedSets) == 1, "the saved file holds B's count 3");
  // These are exact comparisons: 30 and 120 have to come back from the text unchanged. Set A
  // stores 60 for both angles and so does not add to either count.
  Check(ValuesIn(text, "%LinesRotation_NextSet:").count(three.step) == 1 &&
            ValuesIn(text, "%LinesRotation_NextGroup:").count(three.group) == 1,
        "the saved file holds B's computed steps");
  Check(ValuesIn(text, "%Screen_MinDotSize:").count(2) == 1, "the saved file holds the minimum dot 2");
  gScriptEnded = true;
}

// Runs the whole program in this process and returns the exit code for the test: 0 when no check
// failed, otherwise 1.
int RunLineSetProgram(const std::string& dir) {
  gDir = dir;
  const std::string path = dir + "/lines.spl";
  ProgramHooks hooks;
  hooks.beforeRun = [&] {
    WriteDocument(path);
    auto* once = new XEventTimer(false);
    once->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      LineSetScript();
      // Reached however the script returns, so a failed check still ends the main loop and lets
      // ProgramMain come back with its status.
      host::StopMainLoop();
    }, 0);
    once->Install(0, 0.1, -1);
    gApplication->GetEventTimers()->Append(once);
  };
  // ProgramMain takes writable char pointers, so the arguments live in strings that last until it
  // returns; the null closes the array as usual for argv.
  std::string name = "spirelle", file = path;
  char* argv[] = {name.data(), file.data(), nullptr};
  const int status = ProgramMain(2, argv, &hooks);
  Check(status == 0, "program status");
  Check(gScriptEnded, "the script ran to its end");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

// EXPECT_EXIT runs the program in a child process, so its globals and its exit do not touch the
// test runner. The exit code is what comes back, and the log on standard error tells which check
// failed.
TEST(LineSetProgram, TypedSpacingCountAndDotSizeCommitOnceDrawExportAndSave) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  EXPECT_EXIT(std::exit(RunLineSetProgram(dir.Path().string())), ::testing::ExitedWithCode(0), "");
}

}  // namespace
