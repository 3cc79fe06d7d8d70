// The element cells' detail rows, the pane's own shades, the parts that go
// to the inspector and the mixers, and the help tags of a cell's parts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "colour/SwatchWidgets.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "document/GodFather.h"
#include "docwindow/CellsPane.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "elements/ElementTrees.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "framework/ImageWrappers.h"
#include "host/Graphics.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/WidgetPane.h"

namespace {

// A curve whose modulation features are switched on by the test.
class ModulatedCurve : public XCurve {
 public:
  bool frequency = false, symmetry = false, widths = false, numismatics = false;
  bool IsFrequencyModulationOn() const override { return frequency; }
  bool IsSymmetryOn() const override { return symmetry; }
  bool IsLineWidthModulationOn() const override { return widths; }
  bool IsNumismaticsOn() const override { return numismatics; }
};

class RecordingInspector : public DocInspectorSide {
 public:
  XElement* inspected = nullptr;
  bool refuses = false;
  std::vector<int32_t> commands;
  XElement* GetInspectedElement() override { return inspected; }
  XElement* GetWorkingElement(int32_t) override { return nullptr; }
  int32_t InspectElement(XElement* element, int32_t) override {
    if (refuses) return 0;
    inspected = element;
    return 1;
  }
  void EndInspection() override { inspected = nullptr; }
  void RefreshInspector() override {}
  void UpdateTabControls() override {}
  void SelectWindow() override {}
  CBureaucrat* GetSupervisor() override { return nullptr; }
  void SetSupervisor(CBureaucrat*) override {}
  void DoInspectorCommand(int32_t command) override { commands.push_back(command); }
};

class RecordingMixers : public SwatchMixers {
 public:
  std::vector<std::unique_ptr<xGradient_or_xColor>> opened;
  bool ColorMixerExists() const override { return true; }
  void ColorSwatchRenamed(const xGradient_or_xColor*, const xCFStringHandler*) override {}
  bool GradientMixerExists() const override { return true; }
  void GradientSwatchRenamed(const xGradient_or_xColor*, const xCFStringHandler*) override {}
  bool OpenPaintInMixer(const xGradient_or_xColor* paint) override {
    opened.push_back(std::make_unique<xGradient_or_xColor>(paint, false));
    return true;
  }
};

std::vector<std::string> gTags;
void RecordTag(const xCFStringHandler* text, const IntPoint&, CPane*) {
  gTags.push_back(text != nullptr ? text->GetCFString().ToUTF8() : std::string());
}
std::vector<std::unique_ptr<xGradient_or_xColor>> gPaintTags;
void RecordPaintTag(const xGradient_or_xColor* paint, const IntPoint&, CPane*) {
  gPaintTags.push_back(std::make_unique<xGradient_or_xColor>(paint, false));
}

void SetColour(xGradient_or_xColor* paint, double r, double g, double b) {
  xColorObj colour;
  colour.SetRGB(0, nullptr, nullptr, r, g, b);
  paint->SetColor(&colour);
}

class CellsPanePartsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();  // the theme's colours
    root = std::make_unique<TestRootView>(600, 600);
    doc = std::make_unique<XDoc>();
    pane = new XSPane(doc.get(), root.get(), nullptr, 500, 500, 0, 0, 0, 0, 0);
    layer = new XGodFather();
    layer->SetDocument(doc.get());
    layer->SetLayerEnabled(1);
    doc->itsLayers->Append(layer);
    doc->itsCurrentLayer = layer;
    doc->itsPanes.cellsPane = pane;
    layer->itsCellsPane = pane;
    e = new ModulatedCurve();
    e->AttachToAncestor(layer, nullptr);
    e->itsCellsPane = pane;
    e->visible = 1;
    if (e->LongSummary == nullptr) e->LongSummary = new xCFStringHandler();
    if (e->ExtraSummaryA == nullptr) e->ExtraSummaryA = new xCFStringHandler();
    doc->itsDocInfo.ThumbnailType = 3;  // no preview: the cell is 33 wide
    pane->UpdateCellMetrics();
    layer->UpdateTreeNumbering(kTreeNumberingTopAligned);
  }
  void TearDown() override {
    InstallDocInspectorSide(nullptr);
    InstallSwatchMixers(nullptr);
    InstallFloatingHelper(nullptr);
    InstallAppearanceServices(nullptr);
    delete pane;
    doc.reset();
    root.reset();
    AppTest::TearDown();
  }
  void Metrics(int32_t thumbnail, bool local, bool global) {
    doc->itsDocInfo.ThumbnailType = thumbnail;
    doc->itsDocInfo.LocalDetails = local ? 1 : 0;
    doc->itsDocInfo.GlobalDetails = global ? 1 : 0;
    pane->UpdateCellMetrics();
    layer->UpdateTreeNumbering(kTreeNumberingTopAligned);
  }
  IntPoint CentreOf(int32_t part) {
    IntRect r;
    EXPECT_TRUE(pane->GetCellPartRect(&r, part, e)) << part;
    return IntPoint{(r.top + r.bottom) / 2, (r.left + r.right) / 2};
  }
  // Presses and releases a part with a click count.
  void Click(int32_t part, int32_t count) {
    EventModifiers m;
    m.clickCount = count;
    const IntPoint p = CentreOf(part);
    ASSERT_TRUE(pane->BeginTracking(p, &m)) << part;
    EXPECT_EQ(pane->GetHotPart(), part);
    pane->EndTracking(p, &m, false);
    EXPECT_EQ(pane->GetHotPart(), 0);
  }
  // The pixels that differ between two drawings in the text columns of the
  // cell's rows top to bottom (below its top edge).
  static int32_t InkedInCell(const host::Bitmap& with, const host::Bitmap& without, const IntRect& cell,
                             int32_t top, int32_t bottom) {
    int32_t n = 0;
    for (int32_t y = cell.top + top; y < cell.top + bottom; ++y)
      for (int32_t x = cell.left + 18; x < cell.right - 5; ++x) {
        const host::Pixel8 a = with.ReadPixel(x, y), b = without.ReadPixel(x, y);
        if (a.red != b.red || a.green != b.green || a.blue != b.blue) ++n;
      }
    return n;
  }
  // The whole root view (the context's y axis is flipped over its height).
  std::unique_ptr<host::Bitmap> Draw() {
    auto bitmap = host::Bitmap::Create(600, 600, host::PixelLayout::kPremultipliedARGB);
    host::GraphicsContext context(*bitmap);
    IntRect whole;
    SetIntRect(whole, 0, 0, 600, 600);
    root->Draw(whole, &context);
    context.Flush();
    return bitmap;
  }

  std::unique_ptr<TestRootView> root;
  std::unique_ptr<XDoc> doc;
  XSPane* pane = nullptr;
  XGodFather* layer = nullptr;
  ModulatedCurve* e = nullptr;
};

TEST(CellDetailRows, LinesAndWidthsByRowsShownAndSetkas) {
  // Cell width 103: the local text W-10 wide, the global one W-23; a setka
  // mark takes 21 from the local row, and from the global row only when the
  // global row stands on the local row's line beside the mark.
  const struct {
    bool local, global, setkas;
    int32_t localLine, globalLine, localWidth, globalWidth;
  } cases[] = {
      {true, true, false, 29, 41, 93, 80},  {true, true, true, 29, 41, 72, 80},
      {false, true, false, 29, 29, 93, 80}, {false, true, true, 29, 29, 72, 59},
      {true, false, true, 29, 41, 72, 80},
  };
  for (const auto& c : cases) {
    const CellDetailRows rows = DetailRowsOf(c.local, c.global, c.setkas, 103);
    const std::string what = std::to_string(c.local) + std::to_string(c.global) + std::to_string(c.setkas);
    EXPECT_EQ(rows.local, c.local) << what;
    EXPECT_EQ(rows.global, c.global) << what;
    EXPECT_EQ(rows.localLine, c.localLine) << what;
    EXPECT_EQ(rows.globalLine, c.globalLine) << what;
    EXPECT_EQ(rows.localWidth, c.localWidth) << what;
    EXPECT_EQ(rows.globalWidth, c.globalWidth) << what;
  }
}

// The rows' texts are drawn in their bands: the global row's text lies 12 px
// lower when the local row is shown, even with an empty local text.
TEST_F(CellsPanePartsTest, DetailRowsAreDrawnInTheirBands) {
  Metrics(0, true, true);
  e->itsPaintStyle->itsPaintType = kPaintNothing;
  const IntRect cell = pane->CellRect(e);
  auto inked = [&](const host::Bitmap& with, const host::Bitmap& without, int32_t top, int32_t bottom) {
    return InkedInCell(with, without, cell, top, bottom);
  };
  e->LongSummary->SetEmptyString();
  e->ExtraSummaryA->SetEmptyString();
  auto blank = Draw();
  e->ExtraSummaryA->AppendCString("MMMM");
  auto global = Draw();
  EXPECT_GT(inked(*global, *blank, 38, 48), 0) << "the global row below the local one";
  EXPECT_EQ(inked(*global, *blank, 24, 36), 0);
  // Its icon left of the text, its top 8 px above the row's line.
  int32_t icon = 0;
  for (int32_t y = cell.top + 33; y < cell.top + 49; ++y)
    for (int32_t x = cell.left + 5; x < cell.left + 17; ++x) {
      const host::Pixel8 a = global->ReadPixel(x, y), b = blank->ReadPixel(x, y);
      if (a.red != b.red || a.green != b.green || a.blue != b.blue) ++icon;
    }
  EXPECT_GT(icon, 0) << "the global row's icon";
  // Without the local row the global one moves up to its line.
  Metrics(0, false, true);
  e->ExtraSummaryA->SetEmptyString();
  blank = Draw();
  e->ExtraSummaryA->AppendCString("MMMM");
  global = Draw();
  EXPECT_GT(inked(*global, *blank, 26, 36), 0);
  // The local row's text in its band; nothing drawn when the row is off.
  Metrics(0, true, false);
  e->ExtraSummaryA->SetEmptyString();
  blank = Draw();
  e->LongSummary->AppendCString("MMMM");
  auto local = Draw();
  EXPECT_GT(inked(*local, *blank, 26, 36), 0);
  EXPECT_EQ(inked(*local, *blank, 36, 60), 0);
  Metrics(0, false, false);
  blank = Draw();
  e->LongSummary->SetEmptyString();
  EXPECT_EQ(inked(*blank, *Draw(), 20, 60), 0) << "rows off: the texts are not drawn";
}

// An element whose summaries were left pending (one made from a record)
// gets them as its cell is drawn, and the cell shows them.
TEST_F(CellsPanePartsTest, PendingSummariesAreMadeAsTheCellIsDrawn) {
  Metrics(0, true, false);
  e->itsPaintStyle->itsPaintType = kPaintNothing;
  const IntRect cell = pane->CellRect(e);
  auto inked = [&](const host::Bitmap& with, const host::Bitmap& without, int32_t top, int32_t bottom) {
    return InkedInCell(with, without, cell, top, bottom);
  };
  e->SetType(kKindCurveSin);
  e->Freq = 7;
  e->RastY = 5;
  e->ShortSummary->SetEmptyString();
  e->LongSummary->SetEmptyString();
  auto blank = Draw();
  e->MarkSummariesPending();
  auto drawn = Draw();
  EXPECT_FALSE(e->AreSummariesPending());
  EXPECT_EQ(e->ShortSummary->GetCFString().ToUTF8(), "7");
  EXPECT_EQ(e->LongSummary->GetCFString().ToUTF8(), "5");
  EXPECT_GT(inked(*drawn, *blank, 6, 19), 0) << "the short summary under the top edge";
  EXPECT_GT(inked(*drawn, *blank, 26, 36), 0) << "the local row";
}

// Between the cells lies the pane's light grey in the light appearance; the
// dark appearance keeps the theme's own background.
TEST_F(CellsPanePartsTest, ThePanesShadeIsLightGreyInTheLightAppearanceOnly) {
  const int32_t grey = int32_t(0.95 * 65535) * 255 / 65535;  // 242
  auto light = Draw();
  const host::Pixel8 p = light->ReadPixel(3, 3);
  EXPECT_NEAR(p.red, grey, 1);
  EXPECT_NEAR(p.green, grey, 1);
  EXPECT_NEAR(p.blue, grey, 1);
  root->dark = true;
  pane->Refresh();
  auto dark = Draw();
  const host::Pixel8 q = dark->ReadPixel(3, 3);
  EXPECT_EQ(q.alpha, 255) << "the background is painted";
  EXPECT_FALSE(std::abs(q.red - grey) <= 1 && std::abs(q.green - grey) <= 1 && std::abs(q.blue - grey) <= 1)
      << "the dark appearance's own background, not the light grey";
}

// One click on the modulation mark sends the inspector's special page; the
// detail rows need two clicks for the General and global-coordinates tabs;
// nothing reaches an inspector showing another element.
TEST_F(CellsPanePartsTest, ModulationMarkAndDetailRowsReachTheInspector) {
  RecordingInspector inspector;
  InstallDocInspectorSide(&inspector);
  Metrics(0, true, true);
  e->LongSummary->AppendCString("local");
  e->ExtraSummaryA->AppendCString("global");
  e->itsPaintStyle->itsPaintType = kPaintFill;
  e->symmetry = true;
  Click(kCellPartModulation, 1);
  EXPECT_EQ(doc->GetFirstSelected(), e);
  ASSERT_EQ(inspector.inspected, e);
  EXPECT_EQ(inspector.commands, (std::vector<int32_t>{429}));
  inspector.commands.clear();
  Click(kCellPartLocalDetails, 1);
  Click(kCellPartGlobalDetails, 1);
  EXPECT_TRUE(inspector.commands.empty()) << "a single click on a detail row only selects";
  Click(kCellPartLocalDetails, 2);
  Click(kCellPartGlobalDetails, 2);
  EXPECT_EQ(inspector.commands, (std::vector<int32_t>{427, 428}));
  // An inspector that keeps showing another element is not told.
  inspector.commands.clear();
  inspector.refuses = true;
  inspector.inspected = layer;
  Click(kCellPartModulation, 1);
  Click(kCellPartGlobalDetails, 2);
  EXPECT_TRUE(inspector.commands.empty());
}

// A pressed swatch shows its paint darkened by a third; the target of a
// dragged paint gets its frame and its swatch darkened; a paper-white fill
// that overprints is outlined in another colour than one that knocks out.
TEST_F(CellsPanePartsTest, PressedSwatchDropTargetAndPaperWhiteOutline) {
  Metrics(3, false, false);
  xPaintStyleObject* style = e->itsPaintStyle;
  style->itsPaintType = kPaintFill;
  style->itsOverprintFill = 0;
  SetColour(style->itsFillPaint, 1, 0, 0);
  const IntRect cell = pane->CellRect(e);
  const int32_t sx = cell.right - 21 + 8, sy = cell.bottom - 2 - 16 + 8;  // the symbol's middle
  auto plain = Draw();
  EXPECT_NEAR(plain->ReadPixel(sx, sy).red, 255, 2);
  EXPECT_NEAR(plain->ReadPixel(sx, sy).green, 0, 2);
  EventModifiers one;
  one.clickCount = 1;
  ASSERT_TRUE(pane->BeginTracking(CentreOf(kCellPartLowerSwatch), &one));
  auto pressed = Draw();
  EXPECT_NEAR(pressed->ReadPixel(sx, sy).red, 255 * 0.67, 3) << "darkened by 0.33";
  pane->EndTracking(CentreOf(kCellPartLowerSwatch), &one, true);

  // A blue paint dragged over the cell: the cell is the target.
  xGradient_or_xColor blue;
  SetColour(&blue, 0, 0, 1);
  PaintDragRecord record;
  SetPaintDragRecord(&record, &blue);
  DragEntryList* entries = nullptr;
  AddDragEntry(&entries, 0, nullptr, kPaintDragType, &record, sizeof record);
  pane->DragEntered(entries);
  pane->CanAcceptDrag(entries, CentreOf(kCellPartLowerSwatch));
  ASSERT_EQ(pane->GetDropTarget(), e);
  auto target = Draw();
  const int32_t my = (cell.top + cell.bottom) / 2;
  const host::Pixel8 edge = target->ReadPixel(cell.left + 2, my), before = plain->ReadPixel(cell.left + 2, my);
  EXPECT_TRUE(edge.red != before.red || edge.green != before.green || edge.blue != before.blue)
      << "the target's frame ";
  EXPECT_NEAR(target->ReadPixel(sx, sy).red, 255 * 0.67, 3) << "the swatch that takes the drop";
  pane->DragExited(false);
  DeleteDragEntryList(entries);
  ForgetDraggedPaint(&record);

  // Paper white: the outline's left side, overprinting or not.
  xColorObj white;
  white.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 0);
  style->itsFillPaint->SetColor(&white);
  auto knockout = Draw();
  style->itsOverprintFill = 1;
  auto overprint = Draw();
  const int32_t ox = cell.right - 21 + 3;
  const host::Pixel8 a = knockout->ReadPixel(ox, sy), b = overprint->ReadPixel(ox, sy);
  EXPECT_TRUE(a.red != b.red || a.green != b.green || a.blue != b.blue) << "the dimmed outline";
}

// The drag image of the selected cell is drawn in the normal colours, as
// an unselected cell on the screen, without the selection's colours.
TEST_F(CellsPanePartsTest, ACellsDragImageUsesTheNormalColours) {
  Metrics(3, false, false);
  auto* other = new ModulatedCurve();
  other->AttachToAncestor(layer, nullptr);
  other->itsCellsPane = pane;
  layer->UpdateTreeNumbering(kTreeNumberingTopAligned);
  e->itsPaintStyle->itsPaintType = other->itsPaintStyle->itsPaintType = kPaintNothing;
  doc->ClickSelect(e, nullptr);
  ASSERT_EQ(doc->GetFirstSelected(), e);
  auto screen = Draw();
  const IntRect mine = pane->CellRect(e), theirs = pane->CellRect(other);
  // Inside the bar, below the kind and switch icons (16 square at 5 from the
  // top) so that the two elements' different icons play no part.
  const int32_t dx = 10, dy = (mine.bottom - mine.top) - 7;
  ASSERT_GT(dy, 5 + 16);
  const host::Pixel8 unselected = screen->ReadPixel(theirs.left + dx, theirs.top + dy);
  const host::Pixel8 selected = screen->ReadPixel(mine.left + dx, mine.top + dy);
  ASSERT_TRUE(unselected.red != selected.red || unselected.green != selected.green ||
              unselected.blue != selected.blue)
      << "the selection shows on the screen";
  DragSession session;
  InitDragSession(&session);
  ASSERT_TRUE(pane->ProvideDragData(&session, IntPoint{mine.top + dy, mine.left + dx}, nullptr));
  std::shared_ptr<XNSImage> image = pane->GetDragImage(&session);
  ASSERT_NE(image, nullptr);
  const host::Image pixels = image->BestRepresentation(1);
  ASSERT_GE(pixels.GetWidth(), mine.right - mine.left) << "the image is made when the drag gets it";
  const host::Pixel8 dragged = pixels.ReadPixel(dx, dy);
  EXPECT_NEAR(dragged.red, unselected.red, 2);
  EXPECT_NEAR(dragged.green, unselected.green, 2);
  EXPECT_NEAR(dragged.blue, unselected.blue, 2);
  FreeDragSession(&session);
  pane->ReleaseDragImage();
}

// A double click on a swatch opens its paint in the mixer: the lower box of
// a fill-and-stroke style is the fill, the upper one the stroke, and the
// lower box of a stroke-only style the stroke; a single click opens nothing.
TEST_F(CellsPanePartsTest, DoubleClickedSwatchesOpenTheirPaintsInTheMixers) {
  RecordingMixers mixers;
  InstallSwatchMixers(&mixers);
  Metrics(0, false, false);
  xPaintStyleObject* style = e->itsPaintStyle;
  style->itsPaintType = kPaintFillAndStroke;
  SetColour(style->itsFillPaint, 1, 0, 0);
  SetColour(style->itsStrokePaint, 0, 0, 1);
  Click(kCellPartLowerSwatch, 1);
  EXPECT_TRUE(mixers.opened.empty());
  Click(kCellPartLowerSwatch, 2);
  Click(kCellPartUpperSwatch, 2);
  ASSERT_EQ(mixers.opened.size(), 2u);
  EXPECT_TRUE(mixers.opened[0]->IsEqual(style->itsFillPaint, false));
  EXPECT_TRUE(mixers.opened[1]->IsEqual(style->itsStrokePaint, false));
  style->itsPaintType = kPaintStroke;
  Click(kCellPartLowerSwatch, 2);
  ASSERT_EQ(mixers.opened.size(), 3u);
  EXPECT_TRUE(mixers.opened[2]->IsEqual(style->itsStrokePaint, false));
}

// The help tags by part: visibility, setkas, the modulation features in
// their order, the paint icons above the swatches, and a swatch's paint.
TEST_F(CellsPanePartsTest, HelpTagsByPart) {
  Metrics(0, false, false);
  xPaintStyleObject* style = e->itsPaintStyle;
  style->itsPaintType = kPaintFillAndStroke;
  SetColour(style->itsFillPaint, 1, 0, 0);
  SetColour(style->itsStrokePaint, 0, 0, 1);
  e->numismatics = true;
  e->frequency = true;
  XSPane::HoverHelp h = pane->GetHoverHelp(CentreOf(kCellPartVisibility));
  EXPECT_EQ(h.title, 5);
  EXPECT_EQ(h.description, 3);
  h = pane->GetHoverHelp(CentreOf(kCellPartSetka));
  EXPECT_EQ(h.title, 0) << "no setkas, no tag";
  h = pane->GetHoverHelp(CentreOf(kCellPartModulation));
  EXPECT_EQ(h.title, 15);
  EXPECT_EQ(h.features, (std::vector<int32_t>{33, 37})) << "frequency modulation before numismatics";
  EXPECT_EQ(h.description, 14);
  auto iconAbove = [&](int32_t part) {
    IntPoint p = CentreOf(part);
    p.v -= 11;
    return pane->GetHoverHelp(p);
  };
  EXPECT_EQ(iconAbove(kCellPartLowerSwatch).title, 18) << "the fill's icon";
  h = pane->GetHoverHelp(CentreOf(kCellPartUpperSwatch));
  ASSERT_NE(h.paint, nullptr);
  EXPECT_TRUE(h.paint->IsEqual(style->itsStrokePaint, false));
  e->numismatics = e->frequency = false;
  EXPECT_EQ(iconAbove(kCellPartUpperSwatch).title, 17) << "the stroke's icon";
  h = pane->GetHoverHelp(CentreOf(kCellPartLowerSwatch));
  ASSERT_NE(h.paint, nullptr);
  EXPECT_TRUE(h.paint->IsEqual(style->itsFillPaint, false));
  style->itsPaintType = kPaintStroke;
  EXPECT_EQ(iconAbove(kCellPartLowerSwatch).title, 17);
  h = pane->GetHoverHelp(CentreOf(kCellPartLowerSwatch));
  ASSERT_NE(h.paint, nullptr);
  EXPECT_TRUE(h.paint->IsEqual(style->itsStrokePaint, false));

  // The tags reach the floating helper, the texts composed from the string
  // tables; nothing goes there without a helper or for a dragging move.
  pane->DoMouseMoved(CentreOf(kCellPartVisibility), 0, nullptr);
  FloatingHelperServices helper;
  helper.showHelpTag = &RecordTag;
  helper.showPaintTag = &RecordPaintTag;
  InstallFloatingHelper(&helper);
  gTags.clear();
  gPaintTags.clear();
  e->symmetry = e->widths = true;
  pane->DoMouseMoved(CentreOf(kCellPartModulation), 1, nullptr);
  EXPECT_TRUE(gTags.empty());
  pane->DoMouseMoved(CentreOf(kCellPartModulation), 0, nullptr);
  pane->DoMouseMoved(CentreOf(kCellPartLowerSwatch), 0, nullptr);
  ASSERT_EQ(gTags.size(), 1u);
  EXPECT_EQ(gTags[0], "Modulation: symmetry, line-width modulation\nClick to open the inspector's page of these features.");
  ASSERT_EQ(gPaintTags.size(), 1u);
  EXPECT_TRUE(gPaintTags[0]->IsEqual(style->itsStrokePaint, false));
  gPaintTags.clear();
}

}  // namespace
