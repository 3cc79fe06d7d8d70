// Where the rest of the program meets the gradient mixer: a gradient swatch
// opened from a list, a rename, the canvas's guides and its edits, and a
// real document taking the linked gradient (673) as an undoable swatch
// change, the undo of which the mixer follows without sending it back.
#include <gtest/gtest.h>

#include <memory>

#include "canvas/CanvasHandles.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/SwatchWidgets.h"
#include "colourui/ColorMixerLinks.h"
#include "colourui/GradientMixerDirector.h"
#include "document/DocColours.h"
#include "document/DocCommands.h"
#include "framework/ViewBridge.h"
#include "framework/Window.h"
#include "framework/WindowBridge.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/document/DocFixture.h"
#include "widgets/Appearance.h"

namespace {

xColorObj RGB(double r, double g, double b) {
  xColorObj c;
  c.SetRGB(0, nullptr, nullptr, r, g, b);
  return c;
}

void Ramp(xGradientObj* g, double middle, const char* name) {
  g->DeleteStops();
  g->itsStops = new CPtrArray<xGradientColorPoint>();
  const xColorObj colours[3] = {RGB(1, 0, 0), RGB(0, 1, 0), RGB(0, 0, 1)};
  const double at[3] = {0, middle, 1};
  for (int i = 0; i < 3; ++i) g->itsStops->Append(new xGradientColorPoint(1, &colours[i], at[i], 0.5));
  delete g->itsName;
  g->itsName = nullptr;
  if (name != nullptr) {
    g->itsName = new xCFStringHandler();
    g->itsName->AppendCString(name);
  }
}

class GradientMixerLinksTest : public doc_test::DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    MakeApplicationGradientMixer(app.get(), 0);
    ASSERT_NE(gGradientMixer, nullptr);
    pane = gGradientMixer->GetPane();
  }
  void TearDown() override {
    RemoveColorMixerLinks();
    delete gGradientMixer;
    EXPECT_EQ(gGradientMixer, nullptr);
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    DocTest::TearDown();
  }
  XGradientMixerPane* pane = nullptr;
};

TEST_F(GradientMixerLinksTest, ListsAndTheCanvasReachTheMixer) {
  SwatchMixers* lists = GetSwatchMixers();
  ASSERT_NE(lists, nullptr);
  EXPECT_TRUE(lists->GradientMixerExists());
  xGradientObj g;
  Ramp(&g, 0.25, "Dawn");
  xGradient_or_xColor paint;
  paint.SetGradient(&g);
  EXPECT_TRUE(lists->OpenPaintInMixer(&paint));
  EXPECT_TRUE(gGradientMixer->GetWindow()->IsNSWindowVisible()) << "brought to the front";
  xGradientObj shown;
  gGradientMixer->CopyGradientTo(&shown);
  EXPECT_EQ(shown.GetStop(2)->itsPosition, 0.25);

  // The canvas: guides only for a page gradient with the guides on; its
  // edits come back into the mixer.
  CanvasGradientMixer* canvas = GetCanvasGradientMixer();
  ASSERT_NE(canvas, nullptr);
  EXPECT_FALSE(canvas->IsEditingGradient());
  pane->itsGuides = 1;
  g.itsIsPageRelative = 1;
  gGradientMixer->SetGradient(&g, 0);
  EXPECT_TRUE(canvas->IsEditingGradient());
  g.GetStop(2)->itsPosition = 0.6;
  canvas->SetGradient(&g, 1);
  xGradientObj back;
  canvas->GetGradient(&back);
  EXPECT_EQ(back.GetStop(2)->itsPosition, 0.6);
  gGradientMixer->GetWindow()->HideWindow(0);
  EXPECT_FALSE(canvas->IsEditingGradient()) << "a hidden mixer shows no guides";
}

TEST_F(GradientMixerLinksTest, TheDocumentTakesTheLinkedGradientAndItsUndoComesBackQuietly) {
  doc_test::TestDoc doc;
  doc.keepUndo = true;
  xGradientObj original;
  Ramp(&original, 0.5, "Ramp");
  auto* swatch = new xGradient_or_xColor();
  swatch->SetGradient(&original);
  doc.itsSwatches->Append(swatch);
  DocColourMixers* mixers = GetDocColourMixers();
  ASSERT_NE(mixers, nullptr);
  EXPECT_TRUE(mixers->MixerExists(kGradientMixer));
  // The document is the mixer's supervisor, as the active one is.
  app->RetargetFloatingDirectors(&doc);

  // Linked and shown, a finished edit in the mixer reaches the swatch of
  // its name (673) as one undoable step.
  gGradientMixer->SelectWindow();
  pane->itsOptions = pane->itsNamed = pane->itsLink = 1;
  gGradientMixer->SetGradient(&original, 0);
  ASSERT_TRUE(mixers->IsShowingPaint(kGradientMixer));
  const int32_t steps = doc.itsUndoStack->GetCount();
  xGradientObj edited;
  Ramp(&edited, 0.8, "Ramp");
  gGradientMixer->SetGradient(&edited, 1);
  EXPECT_EQ(swatch->itsGradient->GetStop(2)->itsPosition, 0.5) << "a canvas drag under way stores nothing";
  gGradientMixer->SetGradient(&edited, 2);
  ASSERT_NE(swatch->itsGradient, nullptr);
  EXPECT_EQ(swatch->itsGradient->GetStop(2)->itsPosition, 0.8);
  EXPECT_EQ(doc.itsUndoStack->GetCount(), steps + 1);

  // The undo restores the swatch and the mixer shows it without storing it
  // again.
  doc.Undo();
  EXPECT_EQ(swatch->itsGradient->GetStop(2)->itsPosition, 0.5);
  EXPECT_EQ(pane->GetGradient()->GetStop(2)->itsPosition, 0.5);
  EXPECT_EQ(doc.itsUndoStack->GetCount(), steps) << "no new step after the undo";

  // Renamed in the list, the linked gradient takes the name.
  xGradient_or_xColor before;
  before.SetGradient(pane->GetGradient());
  xCFStringHandler name;
  name.AppendCString("Dusk");
  GetSwatchMixers()->GradientSwatchRenamed(&before, &name);
  EXPECT_TRUE(pane->GetGradient()->itsName->IsEqualTo(&name));
  app->RetargetFloatingDirectors(app.get());
}

}  // namespace
