// A text on a circle edited in the General tab of the real program (a
// rosette file named on its command line, a display with a window manager,
// xdotool as the person): a text on the rosette's base circle is made, a
// double click on its row in the layers list inspects it (its ink, found as
// what the capture gained, shows it was drawn),
// and the tab shows the text-on-curve layout (tracking in row 3, the
// baseline in row 4, spacing in row 5, repeats in row 6, start in row 7, no
// rotation or centre rows); a string typed into the string field (given
// the keyboard by a click) and 24 typed into the size field with
// Return write both into the text, its ink
// moves; Control+Z in the document window gives the text its string back.
// Captures stay in the working folder. Skipped without a display.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "docwindow/LayersList.h"
#include "element_kinds/TextOnCurve.h"
#include "host/TextEntry.h"
#include "inspector/LiveText.h"
#include "inspector/TabGeneral.h"
#include "tests/inspector/gui/CurveSamples.h"
#include "tests/inspector/gui/ProgramRosette.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"

namespace {

using namespace program_rosette;

std::string gDir;

constexpr double kTypedSize = 24;
const char* const kTypedString = "WAVES";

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

bool HasKeyboard(CMLTEText* field) {
  return field->GetNativeEntry() != nullptr && field->GetNativeEntry()->HasFocus();
}

std::string FieldText(CMLTEText* field) {
  return field->GetNativeEntry() != nullptr ? field->GetNativeEntry()->GetText() : std::string("?");
}

bool Shown(CWindow* window) { return window != nullptr && Host(window)->IsMapped(); }

std::string StringOf(const XTextCommon* text) {
  if (text->itsText == nullptr) return std::string();
  char buffer[256] = {};
  text->itsText->GetCString(buffer, sizeof buffer, host::TextEncoding::kUTF8);
  return buffer;
}

bool InRow(XTabGeneral* tab, CPane* field, int32_t row) {
  int32_t h = 0, v = 0;
  field->GetPosition(&h, &v);
  return field->IsShownOnScreen() && h == tab->itsFieldLeft && v == tab->itsRowTops[row - 1];
}

// A pixel of the page inked in the second capture and clear in the first,
// near the circle of the radius and clear of the rosette's curve by the
// distance (none: {-1, -1}).
std::pair<int, int> GainedInk(Window& w, const host::RasterImage& before, const host::RasterImage& after,
                              const std::vector<std::pair<double, double>>& curve, double distance) {
  for (int k = 0; k < 720; ++k)
    for (double r = kRadius - 6; r <= kRadius + 12; r += 0.5) {
      const std::pair<double, double> d{r * std::cos(k * M_PI / 360), r * std::sin(k * M_PI / 360)};
      if (testsupport::Nearest(curve, d) < distance) continue;
      const auto p = w.Pixel(d.first, d.second);
      if (InkedNear(after, p) && !InkedNear(before, p)) return p;
    }
  return {-1, -1};
}

// The image selected in the layers list: the layer opened by its triangle,
// then a double click on the image's row (a raster image takes no clicks on
// the canvas); true when the inspector shows it.
bool SelectImage(Window& w, XElemDialoging* inspector, XElement* image) {
  XLayersList* list = w.doc->itsPanes.layersList;
  XGodFather* layer = w.doc->itsLayers->GetItem(1);
  if (!Check(list != nullptr, "the window has its layers list")) return false;
  auto listPixel = [&](int32_t h, int32_t v) {
    const IntPoint p = list->PaneToWindowPoint(IntPoint{v, h});
    return std::pair<int, int>{p.h, p.v + static_cast<int>(Host(w.doc->GetWindow())->GetMenuBarHeight())};
  };
  if (!list->HasRow(image)) {
    IntRect expand;
    if (!Check(list->GetRowPartRect(&expand, kRowPartLayerExpand, layer), "the layer's row has its triangle")) return false;
    Check(RunWhilePumping(ClickAt(w.doc->GetWindow(),
                                  listPixel((expand.left + expand.right) / 2, (expand.top + expand.bottom) / 2)),
                          [&] { return list->HasRow(image); }),
          "the triangle opened the layer's rows");
  }
  auto selectImage = [&] {
    bool done = false;
    for (int attempt = 0; attempt < 3 && !done; ++attempt)
      done = RunWhilePumping(
          ClickAt(w.doc->GetWindow(), listPixel(list->GetRowWidth() / 2, list->GetRowTop(image) + kElementRowHeight / 2), 2),
          [&] { return inspector->GetInspectedElement() == image && Shown(inspector->GetWindow()); });
    return done;
  };
  return Check(selectImage(), "a double click on its row in the layers list inspected the element");
}

void TextScript() {
  Window w;
  w.name = "general_text";
  if (!OpenWindow(&w)) return;
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr, "the program made the inspector")) return;
  CWindow* inspectorWindow = inspector->GetWindow();
  inspectorWindow->MoveWindowTo(10, 600);
  inspector->EndInspection();
  auto before = w.CaptureUntil("before", [](const host::RasterImage&) { return true; }, true);
  if (!Check(before != nullptr, "captured the rosette")) return;

  // A text on the base circle, as the new-text command makes it.
  w.doc->SelectNone(nullptr);
  w.doc->AddToSelection(w.base);
  if (!Check(w.doc->NewTextOnCurve() != 0, "the document made a text on the circle")) return;
  auto* text = dynamic_cast<XTextOnCurve*>(w.doc->GetFirstSelected());
  if (!Check(text != nullptr, "the new text is selected")) return;
  Until([&] { return !w.doc->IsRecalcJobBusy() && text->NeedsRecalc == 0; });
  const std::string oldString = StringOf(text);
  inspector->EndInspection();
  w.doc->SelectNone(nullptr);
  const auto curve = testsupport::DenseCurve(w.rosette);
  std::pair<int, int> ink{-1, -1};
  auto after = w.CaptureUntil(
      "text",
      [&](const host::RasterImage& image) {
        ink = GainedInk(w, *before, image, curve, 3);
        return ink.first >= 0;
      },
      true);
  if (!Check(after != nullptr && ink.first >= 0, "the text's ink appeared on the circle")) return;

  // The person selects the text by a double click on its row in the layers
  // list.
  if (!SelectImage(w, inspector, text)) return;
  XTabGeneral* tab = inspector->GetGeneralTab();
  Until([&] { return tab->itsTextStringField->IsShownOnScreen(); }, 10);
  Check(InRow(tab, tab->itsTrackingText, 3) && InRow(tab, tab->itsSdvYText, 4) &&
            InRow(tab, tab->itsLineSpacingText, 5) && InRow(tab, tab->itsTextRepeatsText, 6) &&
            InRow(tab, tab->itsStartTText, 7) && !tab->itsRotationGradText->IsVisible() &&
            !tab->itsCenterXText->IsVisible() && tab->itsTextForwardButton->IsShownOnScreen(),
        "the text-on-curve layout: tracking, baseline, spacing, repeats and start in rows 3 to 7, no rotation "
        "or centre, the direction buttons");
  inspectorWindow->DisplayWindow(false);
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), w.name + "_inspector.png");

  auto undoCount = [&] { return w.doc->itsUndoStack != nullptr ? w.doc->itsUndoStack->GetCount() : 0; };
  const int32_t undoBefore = undoCount();
  XDialogTextWButton* string = tab->itsTextStringField;
  XLiveText* size = tab->itsFontSizeText;
  // The string field by a click (it stands clear of the value rows).
  if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(string)), [&] { return HasKeyboard(string); }, 10),
             "the click gave the string field the keyboard"))
    return;
  if (!Check(RunWhilePumping(Type(inspectorWindow, kTypedString),
                             [&] { return FieldText(string) == kTypedString; }, 10),
             std::string("the string typed (the field reads \"") + FieldText(string) + "\")"))
    return;
  if (!Check(string->GetAttachedButton() != nullptr &&
                 RunWhilePumping(ClickAt(inspectorWindow, CentreOf(string->GetAttachedButton())),
                                 [&] { return StringOf(text) == kTypedString; }, 10),
             "the field's button wrote the string into the text"))
    return;
  if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(size)), [&] { return HasKeyboard(size); }, 10),
             "a click gave the size field the keyboard"))
    return;
  if (!Check(RunWhilePumping(Type(inspectorWindow, "24"), [&] { return FieldText(size).rfind("24", 0) == 0; }, 10),
             "24 typed into the size field (it reads \"" + FieldText(size) + "\")"))
    return;
  if (!Check(RunWhilePumping({"xdotool", "key", "Return"},
                             [&] {
                               return text->TextFontSize == kTypedSize && StringOf(text) == kTypedString &&
                                      !w.doc->IsRecalcJobBusy() && text->NeedsRecalc == 0;
                             }),
             "Return wrote the string and the size 24 into the text (it holds \"" + StringOf(text) + "\", " +
                 std::to_string(text->TextFontSize) + ")"))
    return;
  Check(undoCount() > undoBefore, "the change made an undo step");
  if (!Check(RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(-140, 90)),
                             [&] { return inspector->GetInspectedElement() == nullptr; }),
             "a click on the empty page ended the inspection"))
    return;
  auto changed = w.CaptureUntil(
      "typed", [&](const host::RasterImage& image) { return Differing(*after, image, ink) > 0 ||
                                                          GainedInk(w, *before, image, curve, 3).first >= 0; },
      true);
  Check(changed != nullptr, "captured the text after the edit");

  // Control+Z in the document window gives the string back (the string and
  // the size are two steps; the first press may only activate the window).
  const std::string id = std::to_string(Host(w.doc->GetWindow())->GetXWindowId());
  bool restored = false;
  for (int press = 0; press < 4 && !restored; ++press)
    restored = RunWhilePumping({"xdotool", "windowactivate", "--sync", id, "key", "ctrl+z"},
                               [&] { return StringOf(text) == oldString; }, 10);
  Check(restored, "Control+Z gave the text its string \"" + oldString + "\" back");
  gScriptEnded = true;
}

TEST(ProgramTextWindow, AStringAndASizeTypedIntoATextOnACircleAreWrittenAndUndone) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  gDir = dir.Path().string();
  EXPECT_EXIT(std::exit(RunProgram(gDir, false, TextScript)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
