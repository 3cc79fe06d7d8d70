// The Path tab: what a group shares decides what it shows and edits; the
// box commands' paint copies; caps and joins as pressed buttons; the miter
// written only where a stroke is drawn; the clipping-mask modes; the
// paper-white overprint warning; the named-paint drop into the swatches;
// the number of path points; and a paint edit carried by the inspector's
// commit on its paint path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include <sys/wait.h>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "foundation/FileSystemObject.h"
#include "document/ExportCodes.h"
#include "document/UndoObject.h"
#include "element_kinds/Group.h"
#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "elements/Setka.h"
#include "framework/Window.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"
#include "inspector/ControlColors.h"
#include "inspector/ElemDialoging.h"
#include "inspector/InspectorCommands.h"
#include "inspector/LiveText.h"
#include "inspector/PathPane.h"
#include "inspector/SetkaChanger.h"
#include "inspector/SetkaTabs.h"
#include "inspector/TabGeneral.h"
#include "inspector/TabPath.h"
#include "inspector/TabSpecial.h"
#include "output/ExportDispatch.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "tests/support/TempDir.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/CheckBox.h"
#include "widgets/Color2Well.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"

using namespace canvas_test;

namespace {

std::unique_ptr<xGradient_or_xColor> Cmyk(double c, double m, double y, double k, const char* name = nullptr) {
  auto paint = std::make_unique<xGradient_or_xColor>();
  xColorObj colour;
  colour.SetCMYK(0, nullptr, nullptr, c, m, y, k);
  paint->SetColor(&colour);
  if (name != nullptr) {
    xCFStringHandler n;
    n.AppendCString(name);
    paint->SetName(&n);
  }
  return paint;
}

std::string Text(XStringText* label) {
  xCFStringHandler t;
  label->CopyText(&t, 1);
  return t.GetCFString().ToUTF8();
}

std::string Resource(int32_t list, int32_t item) {
  xCFStringHandler t;
  t.SetResString(list, item);
  return t.GetCFString().ToUTF8();
}

class TabPathTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
    red = Cmyk(0, 1, 1, 0);
    blue = Cmyk(1, 1, 0, 0);
  }
  void TearDown() override {
    tab.reset();
    CanvasTest::TearDown();
  }
  XTabPath* Make() {
    tab = std::make_unique<XTabPath>(root.get(), nullptr, 260, 300, 0, 0, 0, 0);
    return tab.get();
  }
  // A closed base circle stroked in red (its fill the default colour).
  XBase* AddCircle(PenPaintType type = kPaintStroke) {
    auto* base = Add(layer, new XBase());
    base->SetKindCode(kKindBaseCircle);
    base->Width = base->Height = 50;
    base->itsPaintStyle->itsPaintType = type;
    base->itsPaintStyle->SetStrokePaint(red.get(), true);
    Settle(base);
    return base;
  }
  // A free path through the points (10 i, 10 (i mod 2)).
  XBase* AddPath(int32_t points, bool closed) {
    doc->WaitRecalcJob();
    auto* base = Add(layer, new XBase());
    base->SetKindCode(kKindBasePath);
    for (int32_t i = 0; i < points; ++i) {
      const double p[2] = {10.0 * i, (i % 2) * 10.0};
      base->AppendBasePoint(p);
    }
    base->DeleteBasePoint(0);
    base->SetBasePathClosed(closed);
    base->UpdateBasePathLengths();
    base->UpdateBasePathBounds();
    base->itsPaintStyle->itsPaintType = kPaintStroke;
    base->RecalcCurveItself(base, 1, false);
    Settle(base);
    return base;
  }
  void Inspect(XElement* e, int32_t clipMode = 0) {
    tab->SetElement(e);
    tab->ReadElement(e, e != nullptr ? doc.get() : nullptr, clipMode);
    tab->ArrangeForElement();
  }
  // A click on a two-state button: it toggles and sends its command.
  void Click(XButton* b, CommandNumber command) {
    b->SetValue(b->GetValue() != 0 ? 0 : 1);
    tab->DoCommand(command);
  }
  XGodFather* layer = nullptr;
  std::unique_ptr<XTabPath> tab;
  std::unique_ptr<xGradient_or_xColor> red, blue;
};

// Reading and writing back unchanged writes nothing, for a stroked, a
// filled, an unpainted and a group element.
TEST_F(TabPathTest, AnUnchangedReadWritesNothingBack) {
  Make();
  for (PenPaintType type : {kPaintStroke, kPaintFill, kPaintNothing, kPaintFillAndStroke}) {
    SCOPED_TRACE(type);
    XBase* c = AddCircle(type);
    c->itsPaintStyle->itsMiterLimit = 7.123456789;  // more decimals than the field shows
    c->itsPaintStyle->itsThickness = 0.35;
    Inspect(c);
    EXPECT_FALSE(tab->ApplyToElement(c));
  }
  auto* group = Add(layer, new XGroupObject());
  group->GroupHasSameStrokeColor = 1;
  Inspect(group);
  EXPECT_FALSE(tab->ApplyToElement(group));
}

// A group sharing its stroke paint but not its stroke attributes shows that
// paint in the well while the stroke box cannot be used; a member sees the
// paint as not its own.
TEST_F(TabPathTest, AGroupSharingTheStrokePaintButNotItsAttributes) {
  Make();
  auto* group = Add(layer, new XGroupObject());
  group->GroupHasSameStrokeColor = 1;
  group->itsPaintStyle->itsPaintType = kPaintNothing;
  group->itsPaintStyle->SetStrokePaint(blue.get(), true);
  Inspect(group);
  EXPECT_EQ(tab->itsPaintWell->GetTwoPaintMode(), kPaintStroke);
  EXPECT_TRUE(tab->itsPaintWell->GetPaintObject()->IsEqual(blue.get(), false));
  EXPECT_FALSE(tab->itsStrokeBox->IsEnabled());
  EXPECT_EQ(tab->itsStrokeBox->GetValue(), 0);
  EXPECT_TRUE(tab->itsStrokeNameLabel->IsEnabled());
  const EditabilityFlags& f = tab->GetShownFlags();
  EXPECT_EQ(f.strokeOpen, 0);
  EXPECT_EQ(f.strokePaintOwn, 1);
  // A new paint in the well goes to the group although it does not stroke.
  tab->itsPaintWell->SetPaint(red.get(), 1);
  EXPECT_TRUE(tab->ApplyToElement(group));
  EXPECT_TRUE(group->itsPaintStyle->itsStrokePaint->IsEqual(red.get(), false));
  EXPECT_EQ(group->itsPaintStyle->itsPaintType, kPaintNothing);

  XBase* member = AddCircle();
  member->itsGroupParent = group;
  Inspect(member);
  EXPECT_EQ(tab->GetShownFlags().strokePaintOwn, 0);
  EXPECT_EQ(tab->GetShownFlags().strokeOwn, 1);
  EXPECT_TRUE(tab->itsStrokeBox->IsEnabled());
  EXPECT_FALSE(tab->itsStrokeNameLabel->IsEnabled());
  member->itsGroupParent = nullptr;
}

// Switching a part on over the default colour gives it the other part's
// paint; a gradient is a choice and stays.
TEST_F(TabPathTest, APartSwitchedOnOverTheDefaultColourTakesTheOtherPaint) {
  Make();
  XBase* c = AddCircle(kPaintStroke);
  Inspect(c);
  Click(tab->itsFillBox, kPathFillBoxCommand);
  EXPECT_TRUE(tab->ApplyToElement(c));
  EXPECT_EQ(c->itsPaintStyle->itsPaintType, kPaintFillAndStroke);
  EXPECT_TRUE(c->itsPaintStyle->itsFillPaint->IsEqual(red.get(), false));

  XBase* g = AddCircle(kPaintStroke);
  xGradientObj gradient;
  xColorObj green;
  green.SetCMYK(0, nullptr, nullptr, 1, 0, 1, 0);
  gradient.SetDefaultFromColor(&green, false);
  xGradient_or_xColor gradientPaint;
  gradientPaint.SetGradient(&gradient);
  ASSERT_NE(gradientPaint.GetGradientPlacement(), 0);
  g->itsPaintStyle->SetFillPaint(&gradientPaint, true);
  Inspect(g);
  Click(tab->itsFillBox, kPathFillBoxCommand);
  tab->ApplyToElement(g);
  EXPECT_EQ(g->itsPaintStyle->itsPaintType, kPaintFillAndStroke);
  EXPECT_NE(g->itsPaintStyle->itsFillPaint->GetGradientPlacement(), 0);

  // 530 over a stroke paint that is still the default colour.
  XBase* f = AddCircle(kPaintFill);
  const xColorObj plain;
  xGradient_or_xColor plainPaint;
  plainPaint.SetColor(&plain);
  f->itsPaintStyle->SetStrokePaint(&plainPaint, true);
  f->itsPaintStyle->SetFillPaint(blue.get(), true);
  Inspect(f);
  Click(tab->itsStrokeBox, kPathStrokeBoxCommand);
  tab->ApplyToElement(f);
  EXPECT_EQ(f->itsPaintStyle->itsPaintType, kPaintFillAndStroke);
  EXPECT_TRUE(f->itsPaintStyle->itsStrokePaint->IsEqual(blue.get(), false));
}

// The only pressed cap button turns off and the element gets cap 0; the
// pressed join button stays pressed; a join other than miter disables the
// miter controls.
TEST_F(TabPathTest, CapsAndJoinsAsPressedButtons) {
  Make();
  XBase* c = AddCircle();
  c->itsPaintStyle->itsLineCap = 1;
  c->itsPaintStyle->itsLineJoin = 0;
  Inspect(c);
  EXPECT_EQ(tab->itsCapButtons[1]->GetValue(), 1);
  EXPECT_TRUE(tab->itsMiterField->IsEnabled());
  Click(tab->itsCapButtons[1], kPathCapFirstCommand + 1);
  for (XIconTextButton* b : tab->itsCapButtons) EXPECT_EQ(b->GetValue(), 0);
  EXPECT_TRUE(tab->ApplyToElement(c));
  EXPECT_EQ(c->itsPaintStyle->itsLineCap, 0);
  // Another cap: the others go off.
  Click(tab->itsCapButtons[2], kPathCapFirstCommand + 2);
  tab->ApplyToElement(c);
  EXPECT_EQ(c->itsPaintStyle->itsLineCap, 2);

  Click(tab->itsJoinButtons[1], kPathJoinFirstCommand + 1);
  EXPECT_EQ(tab->itsJoinButtons[0]->GetValue(), 0);
  EXPECT_FALSE(tab->itsMiterField->IsEnabled());
  EXPECT_FALSE(tab->itsMiterLabel->IsEnabled());
  tab->ApplyToElement(c);
  EXPECT_EQ(c->itsPaintStyle->itsLineJoin, 1);
  // Clicked again, the pressed join stays pressed.
  Click(tab->itsJoinButtons[1], kPathJoinFirstCommand + 1);
  EXPECT_EQ(tab->itsJoinButtons[1]->GetValue(), 1);
  EXPECT_FALSE(tab->ApplyToElement(c));
  EXPECT_EQ(c->itsPaintStyle->itsLineJoin, 1);
}

// The miter limit and weight are written only where a stroke is drawn.
TEST_F(TabPathTest, TheMiterIsWrittenOnlyForAStrokedElement) {
  Make();
  XBase* filled = AddCircle(kPaintFill);
  const double miter = filled->itsPaintStyle->itsMiterLimit;
  Inspect(filled);
  EXPECT_FALSE(tab->itsMiterField->IsEnabled());
  tab->itsMiterField->SetValue(true, 12);
  EXPECT_FALSE(tab->ApplyToElement(filled));
  EXPECT_EQ(filled->itsPaintStyle->itsMiterLimit, miter);

  XBase* stroked = AddCircle(kPaintStroke);
  Inspect(stroked);
  tab->itsMiterField->SetValue(true, 12);
  tab->itsWeightField->SetValue(true, 2.5);
  EXPECT_TRUE(tab->ApplyToElement(stroked));
  EXPECT_EQ(stroked->itsPaintStyle->itsMiterLimit, 12);
  EXPECT_EQ(stroked->itsPaintStyle->itsThickness, 2.5);
}

// Mask mode 2 strokes the mask's path: no fill, the stroke style editable
// for an unstroked element. Mask mode 1 fills by its rule: the rule is
// editable and written without a fill.
TEST_F(TabPathTest, TheClippingMaskModes) {
  Make();
  XBase* c = AddCircle(kPaintFill);
  c->itsPaintStyle->SetFillPaint(blue.get(), true);
  Inspect(c, 2);
  EXPECT_FALSE(tab->itsFillBox->IsEnabled());
  EXPECT_EQ(tab->itsFillBox->GetValue(), 0);
  EXPECT_EQ(Text(tab->itsFillNameLabel), Resource(3002, 1));
  EXPECT_TRUE(tab->itsWeightField->IsEnabled());
  EXPECT_TRUE(tab->itsCapButtons[0]->IsEnabled());
  tab->itsWeightField->SetValue(true, 3);
  EXPECT_TRUE(tab->ApplyToElement(c));
  EXPECT_EQ(c->itsPaintStyle->itsThickness, 3);

  XBase* m = AddCircle(kPaintNothing);
  m->itsPaintStyle->itsFillRule = 1;
  Inspect(m, 1);
  EXPECT_TRUE(tab->itsFillRuleButtons[0]->IsEnabled());
  EXPECT_EQ(tab->itsFillRuleButtons[0]->GetValue(), 1);
  Click(tab->itsFillRuleButtons[1], kPathFillRuleNonZeroCommand);
  EXPECT_EQ(tab->itsFillRuleButtons[0]->GetValue(), 0);
  EXPECT_TRUE(tab->ApplyToElement(m));
  EXPECT_EQ(m->itsPaintStyle->itsFillRule, 0);
  // Without a mask the rule of an unfilled element cannot be edited.
  Inspect(m, 0);
  EXPECT_FALSE(tab->itsFillRuleButtons[0]->IsEnabled());
}

// Overprint on a paper-white paint is highlighted; off, or on an inked
// paint, it is not.
TEST_F(TabPathTest, OverprintOnPaperWhiteIsHighlighted) {
  Make();
  const auto white = Cmyk(0, 0, 0, 0);
  XBase* c = AddCircle(kPaintFillAndStroke);
  c->itsPaintStyle->SetStrokePaint(white.get(), true);
  c->itsPaintStyle->SetFillPaint(blue.get(), true);
  c->itsPaintStyle->itsOverprintStroke = 1;
  c->itsPaintStyle->itsOverprintFill = 1;
  Inspect(c);
  EXPECT_EQ(tab->itsOverprintStrokeBox->GetHighlightState(), kHighlightDefault);
  EXPECT_EQ(tab->itsOverprintFillBox->GetHighlightState(), kHighlightNone);
  Click(tab->itsOverprintStrokeBox, kPathOverprintStrokeCommand);
  EXPECT_EQ(tab->itsOverprintStrokeBox->GetHighlightState(), kHighlightNone);
  tab->ApplyToElement(c);
  EXPECT_EQ(c->itsPaintStyle->itsOverprintStroke, 0);
}

// A dropped named paint becomes a swatch with one undo step; a name that a
// different swatch has asks first, and cancelling changes nothing.
TEST_F(TabPathTest, ANamedPaintDroppedOnTheWell) {
  Make();
  // The document shown in a window.
  auto* window = new CWindow(IntRect{0, 0, 300, 400}, kWindowKindDocument, true, 0, false, doc.get(),
                             kWindowFlagCloseBox);
  ASSERT_EQ(doc->GetWindow(), window);
  auto undo = [&] { return doc->itsUndoStack != nullptr ? doc->itsUndoStack->GetCount() : 0; };
  XBase* c = AddCircle();
  Inspect(c);
  const auto leaf = Cmyk(1, 0, 1, 0, "Leaf");
  // A new name: one swatch, one undo step, the element takes the paint.
  int32_t before = undo();
  tab->itsPaintWell->SetPaint(leaf.get(), 1);
  tab->DoCommand(kPathStrokeDropCommand);
  ASSERT_EQ(doc->GetSwatchCount(), 1);
  EXPECT_EQ(undo(), before + 1);
  tab->ApplyToElement(c);
  EXPECT_TRUE(c->itsPaintStyle->itsStrokePaint->IsEqual(leaf.get(), true));
  // The same paint again: nothing more.
  tab->itsPaintWell->SetPaint(leaf.get(), 1);
  tab->DoCommand(kPathStrokeDropCommand);
  EXPECT_EQ(doc->GetSwatchCount(), 1);
  EXPECT_EQ(platform.Alerts().size(), 0u);
  // Another paint of that name: declined, nothing changes.
  const auto other = Cmyk(0, 0, 1, 0, "Leaf");
  before = undo();
  tab->itsPaintWell->SetPaint(other.get(), 1);
  platform.QueueAlertAnswer(2);
  tab->DoCommand(kPathStrokeDropCommand);
  EXPECT_EQ(platform.Alerts().size(), 1u);
  EXPECT_EQ(doc->GetSwatchCount(), 1);
  EXPECT_EQ(undo(), before);
  Inspect(c);
  EXPECT_FALSE(tab->ApplyToElement(c));
  // Accepted: the paint comes in under the proposed name.
  tab->itsPaintWell->SetPaint(other.get(), 1);
  platform.QueueAlertAnswer(1);
  tab->DoCommand(kPathStrokeDropCommand);
  EXPECT_EQ(doc->GetSwatchCount(), 2);
  EXPECT_EQ(undo(), before + 1);
  tab->ApplyToElement(c);
  xCFStringHandler name;
  c->itsPaintStyle->itsStrokePaint->GetName(&name);
  EXPECT_EQ(name.GetCFString().ToUTF8(), "Leaf 2");
  delete window;
  ASSERT_EQ(doc->GetWindow(), nullptr);
  // Without a window the drop is not taken.
  tab->itsPaintWell->SetPaint(Cmyk(0, 1, 0, 0, "Rose").get(), 1);
  tab->DoCommand(kPathStrokeDropCommand);
  EXPECT_EQ(doc->GetSwatchCount(), 2);
}

// The points shown are the computed path's on-curve points, counted here
// from its segments: an open path of n points has n - 1 segments; a closed
// one's segments end where they began, the closing one among them, so it
// has as many points as segments (one more would count its start twice).
TEST_F(TabPathTest, ThePointCountOfOpenAndClosedPaths) {
  Make();
  const std::string prefix = Resource(2413, 6) + " ";
  XBase* open = AddPath(5, false);
  Inspect(open);
  EXPECT_EQ(Text(tab->itsPointsLabel), prefix + "5");

  XBase* circle = AddCircle();
  circle->RecalcCurveItself(circle, 1, false);
  SplinePoints* outline = circle->FindNextPathOfCategory(2, nullptr, nullptr);
  ASSERT_NE(outline, nullptr);
  ASSERT_NE(outline->IsClosed(0), 0);
  const PathSegment* s = outline->GetSegments(0);
  const int32_t n = outline->GetSegmentCount(0);
  ASSERT_GT(n, 1);
  // The distinct on-curve points: each segment's start, and the last end
  // unless it is the first start.
  int32_t anchors = n;
  const PathPoint& end = s[n - 1].p3;
  if (std::hypot(end.x - s[0].p0.x, end.y - s[0].p0.y) > 1e-9) ++anchors;
  ASSERT_EQ(anchors, n);  // the closing segment is among the segments
  Inspect(circle);
  EXPECT_EQ(Text(tab->itsPointsLabel), prefix + std::to_string(anchors));
  EXPECT_EQ(PathPointCountOf(4, false), 5);
  EXPECT_EQ(PathPointCountOf(4, true), 4);
  EXPECT_EQ(PathPointCountOf(0, false), 0);
  // A group counts no points; nothing inspected shows the unset text.
  auto* group = Add(layer, new XGroupObject());
  Inspect(group);
  EXPECT_EQ(Text(tab->itsPointsLabel), prefix + Resource(3002, 1));
  Inspect(nullptr);
  EXPECT_EQ(Text(tab->itsPointsLabel), prefix + Resource(3002, 1));
  EXPECT_FALSE(tab->itsVisibleBox->IsEnabled());
}

// The Closed pop-up and the automatic state it shows.
TEST_F(TabPathTest, TheClosedPopupAndTheAutomaticState) {
  Make();
  XBase* p = AddPath(4, false);
  p->Closed = -1;
  Inspect(p);
  EXPECT_EQ(tab->itsClosedPopup->GetCurrentCommand(), kPathClosedAutomaticItem);
  EXPECT_TRUE(tab->itsClosedStateLabel->IsVisible());
  EXPECT_EQ(Text(tab->itsClosedStateLabel), Resource(2413, 20));
  tab->itsClosedPopup->SelectItemByCommand(kPathClosedItem);
  EXPECT_TRUE(tab->ApplyToElement(p));
  EXPECT_EQ(p->Closed, 1);
  Inspect(p);
  EXPECT_FALSE(tab->itsClosedStateLabel->IsVisible());
}

// A locked element: every control disabled but drawn enabled.
TEST_F(TabPathTest, ALockedElementIsDrawnEnabled) {
  Make();
  XBase* c = AddCircle();
  layer->SetLayerEnabled(0);
  ASSERT_TRUE(c->IsEditLocked());
  Inspect(c);
  for (CPane* p : {static_cast<CPane*>(tab->itsStrokeBox), static_cast<CPane*>(tab->itsWeightField),
                   static_cast<CPane*>(tab->itsCapButtons[0])}) {
    EXPECT_FALSE(p->IsEnabled());
    EXPECT_NE(p->GetDrawsEnabled(), 0);
  }
}

// A stroke-colour change through the inspector commits by the paint path
// with one undo record.
TEST_F(TabPathTest, AStrokeColourChangeCommitsByThePaintPath) {
  auto inspector = std::make_unique<XElemDialoging>(nullptr);
  XBase* c = AddCircle();
  inspector->InspectElement(c, 0);
  XTabPath* path = inspector->GetPathTab();
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->itsPaintWell->GetPaintObject()->IsEqual(red.get(), false));
  auto undo = [&] { return doc->itsUndoStack != nullptr ? doc->itsUndoStack->GetCount() : 0; };
  const int32_t before = undo();
  // Shown and committed unchanged: nothing is written.
  EXPECT_EQ(inspector->ApplyChanges(kInspectorApply), 1);
  EXPECT_EQ(inspector->GetLastCommit().path, 0);
  EXPECT_EQ(undo(), before);
  path->itsPaintWell->SetPaint(blue.get(), 1);
  EXPECT_EQ(inspector->ApplyChanges(kInspectorApply), 1);
  EXPECT_EQ(inspector->GetLastCommit().path, 1);  // the paint path
  EXPECT_TRUE(c->itsPaintStyle->itsStrokePaint->IsEqual(blue.get(), false));
  EXPECT_EQ(undo(), before + 1);
  inspector->ApplyChanges(kInspectorApply);
  EXPECT_EQ(inspector->GetLastCommit().path, 0);
  inspector.reset();
}

// The output of a command and its exit status.
std::pair<int, std::string> RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return {-1, out};
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// What is chosen in the tab reaches the exported PDF: a valid file whose
// page content sets the chosen cap, join and miter limit and fills and
// strokes by the chosen rule.
TEST_F(TabPathTest, PathTabEditsReachTheExportedPDF) {
  auto inspector = std::make_unique<XElemDialoging>(nullptr);
  XBase* c = AddCircle(kPaintFillAndStroke);
  c->itsPaintStyle->SetFillPaint(blue.get(), true);
  c->itsPaintStyle->itsThickness = 4;
  c->itsPaintStyle->itsLineCap = 0;
  c->itsPaintStyle->itsLineJoin = 1;
  c->itsPaintStyle->itsFillRule = 1;
  c->MarkForRecalc();
  ASSERT_EQ(layer->UpdateLayerIfNeeded(false), 0);
  inspector->InspectElement(c, 0);
  XTabPath* path = inspector->GetPathTab();
  // Square cap, miter join with a limit of 7, the non-zero winding rule
  // (the element had the even-odd one), each
  // committed as the inspector commits the tab's commands.
  auto click = [&](XButton* b, CommandNumber command) {
    b->SetValue(b->GetValue() != 0 ? 0 : 1);
    path->DoCommand(command);
    inspector->ApplyChanges(kInspectorApply);
  };
  click(path->itsCapButtons[2], kPathCapFirstCommand + 2);
  click(path->itsJoinButtons[0], kPathJoinFirstCommand);
  ASSERT_TRUE(path->itsMiterField->IsEnabled());
  path->itsMiterField->SetValue(true, 7);
  inspector->ApplyChanges(kInspectorApply);
  click(path->itsFillRuleButtons[1], kPathFillRuleNonZeroCommand);
  ASSERT_EQ(c->itsPaintStyle->itsLineCap, 2);
  ASSERT_EQ(c->itsPaintStyle->itsLineJoin, 0);
  ASSERT_EQ(c->itsPaintStyle->itsMiterLimit, 7);
  ASSERT_EQ(c->itsPaintStyle->itsFillRule, 0);
  inspector.reset();
  ASSERT_EQ(layer->UpdateLayerIfNeeded(false), 0);

  testsupport::TempDir dir;
  const std::string pdf = (dir.Path() / "path.pdf").string(), plain = (dir.Path() / "plain.pdf").string();
  CFileSystemObject file;
  file.SetFromPOSIXPath(pdf.c_str());
  ASSERT_EQ(ExportDocumentToFile(doc.get(), &file, kExportPDF, 0), kExportWritten);
  const auto check = RunCommand("qpdf --check '" + pdf + "'");
  EXPECT_EQ(check.first, 0) << check.second;
  EXPECT_EQ(check.second.find("WARNING"), std::string::npos) << check.second;
  // The content streams uncompressed, one operator a line.
  ASSERT_EQ(RunCommand("qpdf --qdf --object-streams=disable '" + pdf + "' '" + plain + "'").first, 0);
  std::ifstream in(plain, std::ios::binary);
  std::set<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    lines.insert(line);
  }
  auto has = [&](const std::string& op) {
    for (const std::string& l : lines)
      if (l == op || (l.size() > op.size() && l.compare(l.size() - op.size() - 1, std::string::npos, " " + op) == 0))
        return true;
    return false;
  };
  EXPECT_TRUE(has("2 J"));
  EXPECT_TRUE(has("0 j"));
  EXPECT_TRUE(has("7 M"));
  EXPECT_TRUE(has("B"));
  EXPECT_FALSE(has("B*"));
  EXPECT_FALSE(has("1 j"));
}

// Every control goes to the colour hook of its kind.
int32_t gStyled[8] = {};
void CountStyle(inspector::ControlStyle style, CPane*, int32_t) { ++gStyled[static_cast<int32_t>(style)]; }

TEST_F(TabPathTest, TheCustomLookReachesEveryControl) {
  Make();
  inspector::SetControlStyleHook(CountStyle);
  tab->ApplyCustomLook();
  inspector::SetControlStyleHook(nullptr);
  using S = inspector::ControlStyle;
  EXPECT_EQ(gStyled[static_cast<int32_t>(S::kCheckBox)], 5);
  EXPECT_EQ(gStyled[static_cast<int32_t>(S::kWell)], 1);
  EXPECT_EQ(gStyled[static_cast<int32_t>(S::kNoTitlePopup)], 1);
  EXPECT_EQ(gStyled[static_cast<int32_t>(S::kArrowPopup)], 2);
  EXPECT_EQ(gStyled[static_cast<int32_t>(S::kEditText)], 2);
  // The six cap and join buttons, the two fill-rule ones and the two kind icons.
  EXPECT_GE(gStyled[static_cast<int32_t>(S::kIconButton)], 10);
}

// After a commit the tab shows the element's new painted size: a circle 50
// wide paints 50.1 by 50.1 with the base's pen of 0.1, and 60 by 60 stroked
// 10 wide (half the weight beyond the path on each side).
TEST_F(TabPathTest, ACommitShowsTheNewPaintedSize) {
  auto inspector = std::make_unique<XElemDialoging>(nullptr);
  XBase* c = AddCircle();
  c->MarkForRecalc();
  ASSERT_EQ(layer->UpdateLayerIfNeeded(false), 0);
  inspector->InspectElement(c, 0);
  XTabPath* path = inspector->GetPathTab();
  const std::string before = Text(path->itsSizeLabel);
  ASSERT_DOUBLE_EQ(c->itsPaintStyle->itsThickness, 0.1);
  EXPECT_NE(before.find("50.1 "), std::string::npos) << before;
  path->itsWeightField->SetValue(true, 10);
  inspector->ApplyChanges(kInspectorApply);
  const std::string after = Text(path->itsSizeLabel);
  EXPECT_NE(after.find("60 "), std::string::npos) << after;
  EXPECT_EQ(after.find("50.1"), std::string::npos) << after;
  inspector.reset();
}

// The Path setka tab follows the paint style the tab shows, not only the
// element's: the stroke box switched on makes the pen-thickness law
// editable before anything is committed.
TEST_F(TabPathTest, TheSetkaTabFollowsTheShownPaintStyle) {
  Make();
  auto setkaTab = std::make_unique<XSeTabPath>(root.get(), nullptr, 260, 300, 0, 0, 0, 0);
  tab->itsSubPane = setkaTab.get();
  XBase* c = AddCircle(kPaintFill);
  GSetka setka(c);
  setkaTab->SetElement(c, 0);
  setkaTab->ShowSetkaValues(&setka);
  Inspect(c);
  EXPECT_FALSE(setkaTab->PenThick()->itsPopup->IsEnabled());
  Click(tab->itsStrokeBox, kPathStrokeBoxCommand);
  EXPECT_EQ(c->itsPaintStyle->itsPaintType, kPaintFill);  // nothing committed yet
  EXPECT_TRUE(setkaTab->PenThick()->itsPopup->IsEnabled());
  tab->itsSubPane = nullptr;
}

// The inspector's look change reaches every tab's controls: the General
// tab's, the Special tab's and the Path tab's.
std::set<CPane*> gStyledPanes;
void RecordStyle(inspector::ControlStyle, CPane* p, int32_t) { gStyledPanes.insert(p); }

TEST_F(TabPathTest, TheInspectorsLookChangeReachesEveryTab) {
  auto inspector = std::make_unique<XElemDialoging>(nullptr);
  gStyledPanes.clear();
  inspector::SetControlStyleHook(RecordStyle);
  inspector->ApplyCustomLook();
  inspector::SetControlStyleHook(nullptr);
  EXPECT_EQ(gStyledPanes.count(inspector->GetPathTab()->itsPaintWell), 1u);
  EXPECT_EQ(gStyledPanes.count(inspector->GetPathTab()->itsClosedPopup), 1u);
  EXPECT_EQ(gStyledPanes.count(inspector->GetSpecialTab()->itsFMBox), 1u);
  EXPECT_EQ(gStyledPanes.count(inspector->GetGeneralTab()->itsWidthText), 1u);
  inspector.reset();
}

// The path point editor's pane, which sizes its window, holds every one of
// its controls.
TEST_F(TabPathTest, ThePathPointEditorsControlsLieInsideItsWindow) {
  XPathDirector director(nullptr);
  XPathPane* pane = director.itsPathPane;
  const CPtrArray<CView>* views = pane->GetSubviews();
  ASSERT_NE(views, nullptr);
  int32_t right = 0, bottom = 0;
  for (int32_t i = 1; i <= views->GetCount(); ++i) {
    auto* p = dynamic_cast<CPane*>(views->GetItem(i));
    if (p == nullptr) continue;
    int32_t h = 0, v = 0;
    p->GetPosition(&h, &v);
    EXPECT_GE(h, 0);
    EXPECT_GE(v, 0);
    right = std::max(right, h + p->GetWidth());
    bottom = std::max(bottom, v + p->GetHeight());
  }
  EXPECT_LE(right, pane->GetWidth());
  EXPECT_LE(bottom, pane->GetHeight());
  // The point's fields are right of the first handle's column.
  int32_t yLeft = 0, dxLeft = 0;
  pane->itsPointYText->GetPosition(&yLeft, nullptr);
  pane->itsHandleADxText->GetPosition(&dxLeft, nullptr);
  EXPECT_GT(yLeft, dxLeft + pane->itsHandleADxText->GetWidth());
}

}  // namespace
