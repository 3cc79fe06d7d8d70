// Values typed into the General tab's curve and group layouts in the real
// program (a rosette file named on its command line, a display with a
// window manager, xdotool as the person). The rosette is made a sine wave
// of nine waves on its hidden base circle; a double click on one of its
// outer peaks inspects it, and the tab shows the curve's layout with the
// frequency in row 1; 5 typed and Return: the capture's ink follows the
// wave of five recomputed by an independent script
// (data/curve_sin_probes.py) and is gone from the old wave's peaks; the
// saved file's "%Freq:" is 5. Then a free path wrapped into a group and
// inspected: the tab shows the group's layout, the group's width typed and
// Return write it, the path's ink moves to its edges scaled by the typed
// width about the group's centre (and is gone from where they were), and the
// saved file's group width is the typed one.
// Captures stay in the working folder. Skipped without a display.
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

#include "element_kinds/Group.h"
#include "host/TextEntry.h"
#include "inspector/LiveText.h"
#include "inspector/TabGeneral.h"
#include "tests/inspector/gui/ProgramRosette.h"
#include "widgets/CheckBox.h"

namespace {

using namespace program_rosette;

std::string gDir;

// The rosette as a sine wave: amplitude, waves before and after.
constexpr double kAmplitude = 10;
constexpr int32_t kOldFrequency = 9;
constexpr int32_t kNewFrequency = 5;
// The group's member: an open path of three edges, 40 wide about
// (-105, 0), left of the rosette; the group's width typed is twice that.
constexpr double kLeft = -125, kRight = -85, kHalfHeight = 20;

std::pair<int, int> CentreOf(CPane* pane) {
  IntRect frame;
  pane->GetFrame(&frame);
  const IntPoint w =
      pane->PaneToWindowPoint(IntPoint{(frame.bottom - frame.top) / 2, (frame.right - frame.left) / 2});
  return {w.h, w.v};
}

std::vector<std::string> ClickAt(CWindow* window, std::pair<int, int> p, int clicks = 1) {
  const std::string id = std::to_string(Host(window)->GetXWindowId());
  return {"xdotool", "mousemove", "--window", id,         std::to_string(p.first), std::to_string(p.second),
          "sleep",   "0.2",       "click",    "--repeat", std::to_string(clicks),  "--delay",
          "120",     "1"};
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
std::set<double> ValuesIn(const std::string& text, const std::string& key) {
  std::set<double> values;
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size()))
    values.insert(std::strtod(text.c_str() + at + key.size(), nullptr));
  return values;
}

struct Probes {
  std::vector<std::pair<double, double>> on, off;
  std::pair<double, double> click{0, 0};
};

// Ink along the member's three edges (left, top, right) scaled by k in x
// about its centre, and none along the edges of the other scale.
Probes EdgeProbes(double k, double otherK) {
  const double centre = (kLeft + kRight) / 2, half = (kRight - kLeft) / 2;
  auto edges = [&](double scale, std::vector<std::pair<double, double>>* out, bool withTop) {
    const double left = centre - scale * half, right = centre + scale * half;
    for (double y : {-kHalfHeight / 2, 0.0, kHalfHeight / 2}) {
      out->emplace_back(left, y);
      out->emplace_back(right, y);
    }
    if (withTop)
      for (double f : {0.25, 0.5, 0.75}) out->emplace_back(left + f * (right - left), kHalfHeight);
  };
  Probes probes;
  edges(k, &probes.on, true);
  edges(otherK, &probes.off, false);
  return probes;
}

// The independent script's probes of the sine wave on the radius.
Probes WaveProbes(int32_t frequency, int32_t oldFrequency) {
  Probes probes;
  std::string command = "python3 '" + testsupport::SourcePath("tests/inspector/data/curve_sin_probes.py") +
                        "' " + std::to_string(kRadius) + " " + std::to_string(kAmplitude) + " " +
                        std::to_string(frequency);
  if (oldFrequency != 0) command += " " + std::to_string(oldFrequency);
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return probes;
  char line[256];
  while (std::fgets(line, sizeof line, out) != nullptr) {
    std::istringstream in(line);
    std::string what;
    double x = 0, y = 0;
    if (!(in >> what >> x >> y)) continue;
    if (what == "on") probes.on.emplace_back(x, y);
    if (what == "off") probes.off.emplace_back(x, y);
    if (what == "click") probes.click = {x, y};
  }
  pclose(out);
  return probes;
}

bool ShowsProbes(Window& w, const host::RasterImage& image, const std::vector<std::pair<double, double>>& on,
                 const std::vector<std::pair<double, double>>& off) {
  for (auto p : on)
    if (!InkedNear(image, w.Pixel(p.first, p.second))) return false;
  for (auto p : off)
    if (InkedNear(image, w.Pixel(p.first, p.second))) return false;
  return true;
}

void CheckProbes(Window& w, const host::RasterImage& image, const std::vector<std::pair<double, double>>& on,
                 const std::vector<std::pair<double, double>>& off, const std::string& what) {
  for (auto p : on)
    Check(InkedNear(image, w.Pixel(p.first, p.second)),
          what + ": ink at " + std::to_string(p.first) + ", " + std::to_string(p.second));
  for (auto p : off)
    Check(!InkedNear(image, w.Pixel(p.first, p.second)),
          what + ": no ink at " + std::to_string(p.first) + ", " + std::to_string(p.second) + " (darkest " +
              Darkest(image, w.Pixel(p.first, p.second)) + ")");
}

// Clicks the field, types the text and Return; true once the condition
// holds.
bool TypeInto(CWindow* window, XLiveText* field, const std::string& text, const std::function<bool()>& done,
              const std::string& what) {
  if (!Check(RunWhilePumping(ClickAt(window, CentreOf(field)), [&] { return HasKeyboard(field); }),
             "the click gave the " + what + " field the keyboard"))
    return false;
  if (!Check(RunWhilePumping(Type(window, text), [&] { return FieldText(field).rfind(text, 0) == 0; }),
             text + " typed into the " + what + " field (it reads \"" + FieldText(field) + "\")"))
    return false;
  return Check(RunWhilePumping({"xdotool", "key", "Return"}, done), "Return committed the " + what);
}

bool InRow(XTabGeneral* tab, XLiveText* field, int32_t row) {
  int32_t h = 0, v = 0;
  field->GetPosition(&h, &v);
  return field->IsShownOnScreen() && field->IsEnabled() && h == tab->itsFieldLeft &&
         v == tab->itsRowTops[row - 1];
}

void CurveAndGroupScript() {
  Window w;
  w.name = "general_curves";
  if (!OpenWindow(&w)) return;
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr, "the program made the inspector")) return;
  CWindow* inspectorWindow = inspector->GetWindow();
  inspectorWindow->MoveWindowTo(10, 600);
  XElement* rosette = w.rosette;
  // The rosette becomes a sine wave of nine waves, as the kind pop-up
  // would make it.
  {
    const int32_t state = w.doc->BeginChange();
    rosette->SetType(kKindCurveSin);
    rosette->Freq = kOldFrequency;
    rosette->RastX = 0;
    rosette->RastY = kAmplitude;
    rosette->MarkForRecalc();
    w.doc->EndChange(kChangeRefreshChanged, state);
  }
  Until([&] { return !w.doc->IsRecalcJobBusy() && rosette->NeedsRecalc == 0; });
  inspector->EndInspection();
  const Probes before = WaveProbes(kOldFrequency, 0);
  const Probes after = WaveProbes(kNewFrequency, kOldFrequency);
  if (!Check(before.on.size() >= 16 && after.on.size() >= 16 && after.off.size() >= 8,
             "the script gave probes"))
    return;
  auto shot = w.CaptureUntil(
      "nine", [&](const host::RasterImage& image) { return ShowsProbes(w, image, before.on, {}); }, true);
  if (!Check(shot != nullptr, "captured the nine waves")) return;
  CheckProbes(w, *shot, before.on, {}, "nine waves");

  // A double click on an outer peak inspects the curve.
  w.doc->SetTool(kToolSelect);
  bool inspected = false;
  for (int attempt = 0; attempt < 3 && !inspected; ++attempt)
    inspected = RunWhilePumping(
        ClickAt(w.doc->GetWindow(), w.Pixel(before.click.first, before.click.second), 2),
        [&] { return inspector->GetInspectedElement() == rosette && Shown(inspectorWindow); });
  if (!Check(inspected, "the double click inspected the rosette's curve")) return;
  XTabGeneral* tab = inspector->GetGeneralTab();
  Until([&] { return tab->itsFreqText->IsShownOnScreen(); }, 10);
  Check(InRow(tab, tab->itsFreqText, 1) && InRow(tab, tab->itsPovorotGradText, 6) &&
            !tab->itsRastXText->IsVisible() && !tab->itsWidthText->IsVisible(),
        "the curve's layout: the frequency in row 1, the turn in row 6, no spacing X or width");
  inspectorWindow->DisplayWindow(false);
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), w.name + "_inspector_curve.png");
  if (!TypeInto(
          inspectorWindow, tab->itsFreqText, std::to_string(kNewFrequency),
          [&] {
            return rosette->Freq == kNewFrequency && !w.doc->IsRecalcJobBusy() && rosette->NeedsRecalc == 0;
          },
          "frequency"))
    return;
  if (!Check(RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(140, 90)),
                             [&] { return inspector->GetInspectedElement() == nullptr; }),
             "a click on the empty page ended the inspection"))
    return;
  shot = w.CaptureUntil(
      "five", [&](const host::RasterImage& image) { return ShowsProbes(w, image, after.on, after.off); },
      true);
  if (!Check(shot != nullptr, "captured the five waves")) return;
  CheckProbes(w, *shot, after.on, after.off, "five waves");
  const std::string curveFile = gDir + "/curve.spl";
  Check(Save(w.doc, curveFile), "the document was written after the frequency");
  Check(ValuesIn(FileBytes(curveFile), "%Freq:").count(kNewFrequency) == 1 &&
            ValuesIn(FileBytes(curveFile), "%Freq:").count(kOldFrequency) == 0,
        "the saved file's frequency is 5");

  // A free path wrapped into a group whose size is its own.
  const double corners[4][2] = {
      {kLeft, -kHalfHeight}, {kLeft, kHalfHeight}, {kRight, kHalfHeight}, {kRight, -kHalfHeight}};
  auto* path = dynamic_cast<XBase*>(w.doc->CreateBaseInRect(16, corners[0][0], corners[0][1]));
  if (!Check(path != nullptr, "the document made a free path")) return;
  {
    const int32_t state = w.doc->BeginChange();
    for (int i = 1; i < 4; ++i) path->AppendBasePoint(corners[i]);
    path->UpdateBasePathLengths();
    path->UpdateBasePathBounds();
    BlackPen(path, 1);
    path->StartT = 0, path->DeltaT = 100;
    path->MarkForRecalc();
    w.doc->EndChange(kChangeRefreshChanged, state);
  }
  Until([&] { return !w.doc->IsRecalcJobBusy() && path->NeedsRecalc == 0; });
  w.doc->SelectNone(nullptr);
  w.doc->AddToSelection(path);
  w.doc->WrapSelection(kWrapGroup);
  auto* group = dynamic_cast<XGroupObject*>(w.doc->GetFirstSelected());
  if (!Check(group != nullptr && path->itsGroupParent == group, "the path was wrapped into a group")) return;
  // Fitted to its member: 40 by 40 about the member's centre.
  Check(Until([&] {
          return !w.doc->IsRecalcJobBusy() && group->NeedsRecalc == 0 &&
                 std::fabs(group->originalWidth - (kRight - kLeft)) < 1e-6;
        }) && std::fabs(group->Width - (kRight - kLeft)) < 1e-6 &&
            std::fabs(group->originalCenterX - (kLeft + kRight) / 2) < 1e-6 &&
            std::fabs(group->originalHeight - 2 * kHalfHeight) < 1e-6,
        "the new group fitted to its member");
  // The group's width its own (the reference frame would otherwise set
  // it).
  {
    const int32_t state = w.doc->BeginChange();
    group->IsOriginalWidth = 0;
    group->MarkForRecalc();
    w.doc->EndChange(kChangeRefreshChanged, state);
  }
  Until([&] { return !w.doc->IsRecalcJobBusy() && group->NeedsRecalc == 0; });
  inspector->EndInspection();
  const double typed = 2 * (kRight - kLeft);
  const Probes unscaled = EdgeProbes(1, 2), doubled = EdgeProbes(2, 1);
  // Nothing selected: the selection's outline would ink the probes too.
  w.doc->SelectNone(nullptr);
  shot = w.CaptureUntil(
      "group_before", [&](const host::RasterImage& image) { return ShowsProbes(w, image, unscaled.on, unscaled.off); },
      true);
  if (!Check(shot != nullptr, "captured the group before")) return;
  CheckProbes(w, *shot, unscaled.on, unscaled.off, "the group's member before");
  // A click on the member selects the member; the group is inspected as
  // the layers list's click on its row does.
  w.doc->AddToSelection(group);
  inspector->InspectElement(group, 0);
  inspector->SelectWindow();
  if (!Check(Until([&] { return inspector->GetInspectedElement() == group && Shown(inspectorWindow); }),
             "the group is inspected"))
    return;
  Until([&] { return tab->itsWidthText->IsShownOnScreen(); }, 10);
  int32_t h = 0, v = 0;
  tab->itsCenterYText->GetPosition(&h, &v);
  // The centre follows the reference frame: its field is locked.
  Check(InRow(tab, tab->itsWidthText, 1) && v == tab->itsRowTops[4] &&
            tab->itsCenterYText->HasDashedFrame() && !tab->itsCenterYText->IsEnabled() &&
            tab->itsGroupSameStroke1Check->IsShownOnScreen() && !tab->itsFreqText->IsVisible() &&
            !tab->itsGroupJoinPathsCheck->IsVisible(),
        "the group's layout: the width in row 1, the centre Y locked in row 5, the sharing boxes, no "
        "frequency or join");
  inspectorWindow->DisplayWindow(false);
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), w.name + "_inspector_group.png");
  if (!TypeInto(
          inspectorWindow, tab->itsWidthText, std::to_string(int(typed)),
          [&] {
            return group->Width == typed && !w.doc->IsRecalcJobBusy() && path->NeedsRecalc == 0 &&
                   group->NeedsRecalc == 0;
          },
          "group's width"))
    return;
  if (!Check(RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(140, 90)),
                             [&] { return inspector->GetInspectedElement() == nullptr; }),
             "a click on the empty page ended the group's inspection"))
    return;
  // The member is drawn through the group: twice as wide about its centre.
  shot = w.CaptureUntil(
      "group_after", [&](const host::RasterImage& image) { return ShowsProbes(w, image, doubled.on, doubled.off); },
      true);
  if (!Check(shot != nullptr, "captured the group after")) return;
  CheckProbes(w, *shot, doubled.on, doubled.off, "the group's member after the width");
  const std::string groupFile = gDir + "/group.spl";
  Check(Save(w.doc, groupFile), "the document was written after the width");
  Check(ValuesIn(FileBytes(groupFile), "%Width:").count(typed) == 1,
        "the saved file holds the group's width 80");
  gScriptEnded = true;
}

TEST(GeneralCurvesWindow, AFrequencyTypedRedrawsTheWaveAndAGroupsTypedWidthScalesItsMember) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  gDir = dir.Path().string();
  EXPECT_EXIT(std::exit(RunProgram(gDir, false, CurveAndGroupScript)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
