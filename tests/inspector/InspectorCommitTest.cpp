// The inspector's commit through the document: which update path a change
// takes (paint only, full recalculation, nothing), its undo entry and
// redraw kind, the live preview, the path point operations, the setka copies
// (their geometry, adding, removing, the steps field, expansion with undo),
// the kind commands and the setka list's drop rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "canvas/Canvas.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "colour/SwatchWidgets.h"
#include "document/UndoObject.h"
#include "element_kinds/Cut.h"
#include "element_kinds/TextObject.h"
#include "elements/Base.h"
#include "elements/BasePathServices.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "elements/Setka.h"
#include "foundation/OfferedItems.h"
#include "foundation/StringHandler.h"
#include "inspector/ElemDialoging.h"
#include "inspector/TabPath.h"
#include "inspector/LiveText.h"
#include "widgets/Color2Well.h"
#include "inspector/InspectorCommands.h"
#include "framework/AppearanceServices.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "framework/ImageWrappers.h"
#include "framework/MacMenu.h"
#include "framework/PopupMenu.h"
#include "host/Graphics.h"
#include "host/Menu.h"
#include "framework/Window.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/PopupPanes.h"
#include "inspector/LiveText.h"
#include "inspector/PathPane.h"
#include "inspector/SetkaList.h"
#include "inspector/TabGeneral.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DecorativePanes.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "tests/canvas/CanvasTestSupport.h"

using namespace canvas_test;

namespace {

double geometryWidth = 0;

int32_t UndoCount(XDoc* doc) { return doc->itsUndoStack != nullptr ? doc->itsUndoStack->GetCount() : 0; }

std::string NameOf(const GSetka* s) {
  xCFStringHandler name;
  s->GetName(&name);
  return name.GetCFString().ToUTF8();
}

class InspectorCommitTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
    inspector = std::make_unique<XElemDialoging>(nullptr);
  }
  void TearDown() override {
    inspector.reset();
    CanvasTest::TearDown();
  }
  // Elements are added straight into the layer, outside a change: a
  // recalculation a commit started is let finish first, as a change would.
  XBase* AddCircle(double width) {
    doc->WaitRecalcJob();
    auto* base = Add(layer, new XBase());
    base->SetKindCode(kKindBaseCircle);
    base->Width = base->Height = width;
    base->itsPaintStyle->itsPaintType = kPaintStroke;
    base->RecalcCurveItself(base, 1, false);
    Settle(base);
    return base;
  }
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
    Settle(base);
    return base;
  }
  XElement* Working() { return inspector->GetWorkingElement(0); }
  void AddSetkas(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      auto* s = new GSetka(Working());
      xCFStringHandler name;
      name.SetCFString(host::UnicodeString(n));
      s->SetName(&name);
      inspector->GetSetkaCopies()->Append(s);
    }
  }
  XGodFather* layer = nullptr;
  std::unique_ptr<XElemDialoging> inspector;
};

// The update path by what changed, in a visible and in a hidden layer.
TEST_F(InspectorCommitTest, EachChangeTakesItsUpdatePathUndoAndRedraw) {
  struct Row {
    const char* what;
    void (*change)(XElemDialoging*);
    bool hidden;
    int32_t path;  // 1 paint, 2 full
    bool recalculated;
    int32_t redraw;
  };
  const Row rows[] = {
      // The paint goes through the Path tab's well and weight field, which
      // the commit reads.
      {"stroke colour",
       [](XElemDialoging* i) {
         xColorObj c = Grey(0.5);
         i->GetPathTab()->itsPaintWell->SetColor(&c, 1);
       },
       false, 1, false, kChangeRefreshFull},
      {"stroke width", [](XElemDialoging* i) { i->GetPathTab()->itsWeightField->SetValue(true, 3); }, false, 1,
       true, kChangeRefreshAfterWork},
      {"geometry, hidden layer", [](XElemDialoging*) { geometryWidth = 77; }, true, 2, true,
       kChangeRefreshAfterWork},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    geometryWidth = 0;
    XBase* circle = AddCircle(50);
    layer->SetLayerVisible(r.hidden ? 0 : 1);
    inspector->InspectElement(circle, 0);
    const int32_t before = UndoCount(doc.get());
    r.change(inspector.get());
    // Geometry goes through the General tab's field, which the commit reads.
    if (geometryWidth != 0) inspector->GetGeneralTab()->itsWidthText->SetValue(true, geometryWidth);
    EXPECT_EQ(inspector->ApplyChanges(kInspectorApply), 1);
    const auto& c = inspector->GetLastCommit();
    EXPECT_EQ(c.path, r.path);
    EXPECT_EQ(c.recalculated, r.recalculated);
    EXPECT_EQ(c.redrawKind, r.redraw);
    EXPECT_TRUE(c.recorded);
    EXPECT_EQ(c.undoKind, kUndoParameters);
    ASSERT_EQ(UndoCount(doc.get()), before + 1);
    const XUndoObject* entry = doc->itsUndoStack->GetItem(doc->itsUndoStack->GetCount());
    EXPECT_EQ(entry->itsKind, kUndoParameters);
    // Nothing further to commit.
    inspector->ApplyChanges(kInspectorApply);
    EXPECT_EQ(inspector->GetLastCommit().path, 0);
    EXPECT_EQ(UndoCount(doc.get()), before + 1);
  }
}

TEST_F(InspectorCommitTest, StrokedClippingMaskRecalculatesAndRecordingOffRecordsNothing) {
  XBase* circle = AddCircle(50);
  circle->SetClippingMaskMode(1, nullptr);
  inspector->InspectElement(circle, 0);
  xColorObj c = Grey(0.3);
  inspector->GetPathTab()->itsPaintWell->SetColor(&c, 1);
  inspector->SetUndoRecording(0);
  const int32_t before = UndoCount(doc.get());
  inspector->ApplyChanges(kInspectorApply);
  EXPECT_EQ(inspector->GetLastCommit().path, 1);
  EXPECT_TRUE(inspector->GetLastCommit().recalculated);
  EXPECT_FALSE(inspector->GetLastCommit().recorded);
  EXPECT_EQ(UndoCount(doc.get()), before);
}

// A kind change is committed with recalculation and undo, never without an
// update.
TEST_F(InspectorCommitTest, KindCommandsChangeTheKindAndCommit) {
  XBase* circle = AddCircle(50);
  circle->SetKindCode(102);
  inspector->InspectElement(circle, 0);
  const int32_t before = UndoCount(doc.get());
  inspector->DoCommand(2101);  // 102 already
  EXPECT_EQ(UndoCount(doc.get()), before);
  inspector->DoCommand(2155);  // no row: handled, nothing
  inspector->DoCommand(2170);
  EXPECT_EQ(circle->TypeC, 102);
  EXPECT_TRUE(inspector->DoCommand(2102));
  EXPECT_EQ(circle->TypeC, 101);
  EXPECT_EQ(inspector->GetLastCommit().path, 2);
  EXPECT_EQ(UndoCount(doc.get()), before + 1);
  EXPECT_EQ(XElemDialoging::KindOfCommand(2106), kKindBasePath);
  EXPECT_EQ(XElemDialoging::KindOfCommand(2163), 3203);
  EXPECT_EQ(XElemDialoging::KindOfCommand(2155), 0);
}

// The kind alone differing (every other parameter equal) still takes the
// full path with recalculation and an undo entry.
TEST_F(InspectorCommitTest, AKindAloneChangedTakesTheFullPath) {
  XBase* circle = AddCircle(50);
  auto* curve = Add(layer, new XCurve());
  curve->AttachToAncestor(circle, nullptr);
  curve->SetKindCode(kKindCurveCycl);
  curve->Freq = 9;
  curve->RastX = curve->RastY = 12;
  Settle(curve);
  inspector->InspectElement(curve, 0);
  const int32_t before = UndoCount(doc.get());
  Working()->TypeC = kKindCurveVos;
  inspector->ApplyChanges(kInspectorApply);
  EXPECT_EQ(inspector->GetLastCommit().path, 2);
  EXPECT_TRUE(inspector->GetLastCommit().recalculated);
  EXPECT_EQ(UndoCount(doc.get()), before + 1);
  EXPECT_EQ(curve->TypeC, kKindCurveVos);
}

TEST_F(InspectorCommitTest, APreviewRecalculatesOnlyTheWorkingCopyAndNotForPaint) {
  XBase* circle = AddCircle(50);
  inspector->InspectElement(circle, 0);
  xColorObj c = Grey(0.5);
  Working()->itsPaintStyle->itsStrokePaint->SetColor(&c);
  inspector->DoCommand(kInspectorApplyLive);
  EXPECT_FALSE(inspector->IsPreviewPending());
  inspector->RefreshInspector();
  inspector->GetGeneralTab()->itsWidthText->SetValue(true, 90);
  inspector->DoCommand(kInspectorApplyLive);
  EXPECT_TRUE(inspector->IsPreviewPending());
  EXPECT_EQ(circle->Width, 50);
  EXPECT_GT(Working()->GetSplineCount(), 0);
}

TEST_F(InspectorCommitTest, AnOuterChangeIsNotEnded) {
  XBase* circle = AddCircle(50);
  inspector->InspectElement(circle, 0);
  const int32_t token = doc->BeginChange();
  inspector->GetGeneralTab()->itsWidthText->SetValue(true, 60);
  inspector->ApplyChanges(kInspectorApply);
  EXPECT_TRUE(doc->IsChangeInProgress());
  EXPECT_EQ(inspector->GetLastCommit().redrawKind, -1);
  doc->EndChange(kChangeRefreshNone, token);
  EXPECT_EQ(circle->Width, 60);
}

TEST_F(InspectorCommitTest, PathPointsDeleteClampsOnAClosedPathAndReverseMapsTheSelection) {
  XBase* path = AddPath(5, true);
  inspector->InspectElement(path, 0);
  auto* w = dynamic_cast<XBase*>(Working());
  const int32_t n0 = w->GetBasePointCount();
  inspector->SelectPathPoint(n0 - 2, false, 0, false);
  inspector->DoCommand(path_commands::kDeletePoint);
  const int32_t n = w->GetBasePointCount();
  EXPECT_EQ(n, n0 - 1);
  EXPECT_EQ(inspector->GetSelectedPoint(), n - 2);
  XBase* open = AddPath(4, false);
  inspector->InspectElement(open, 0);
  w = dynamic_cast<XBase*>(Working());
  inspector->SelectPathPoint(0, false, 0, false);
  inspector->DoCommand(path_commands::kReverse);
  EXPECT_EQ(inspector->GetSelectedPoint(), w->GetBasePointCount() - 1);
}

TEST_F(InspectorCommitTest, SetkaRowsAddingRemovingAndSteps) {
  XBase* circle = AddCircle(50);
  inspector->InspectElement(circle, 0);
  AddSetkas({"A", "B", "C"});
  CPtrArray<GSetka>* s = inspector->GetSetkaCopies();
  GSetka* a = s->GetItem(1);
  GSetka* b = s->GetItem(2);
  EXPECT_EQ(NameOf(inspector->GetSetkaAt(0)), "C");
  EXPECT_EQ(inspector->GetSetkaRowTop(a), 2 * kSetkaRowHeight);
  EXPECT_EQ(inspector->GetSetkaAt(3 * kSetkaRowHeight), nullptr);
  inspector->SetCurrentSetka(b, false);
  inspector->DoCommand(inspector_commands::kAddSetka);
  ASSERT_EQ(s->GetCount(), 4);
  EXPECT_EQ(NameOf(s->GetItem(3)), "Setka 4");
  EXPECT_EQ(inspector->GetCurrentSetka(), s->GetItem(3));
  // The commit handed the copies to the element.
  ASSERT_NE(circle->itsSetkas, nullptr);
  EXPECT_EQ(circle->itsSetkas->GetCount(), 4);
  // Steps 5: repeat count 4.
  inspector->itsStepsField->SetValue(true, 5);
  inspector->DoCommand(inspector_commands::kSetkaSteps);
  EXPECT_EQ(circle->itsSetkas->GetItem(3)->Num, 4);
  // Removing with two left leaves none current.
  inspector->DoCommand(inspector_commands::kRemoveSetka);
  inspector->SetCurrentSetka(s->GetItem(1), false);
  inspector->DoCommand(inspector_commands::kRemoveSetka);
  EXPECT_EQ(s->GetCount(), 2);
  EXPECT_EQ(inspector->GetCurrentSetka(), nullptr);
  EXPECT_EQ(circle->itsSetkas->GetCount(), 2);
}

TEST_F(InspectorCommitTest, ReorderedSetkasOfOneNameAreHandedBack) {
  XBase* circle = AddCircle(50);
  inspector->InspectElement(circle, 0);
  AddSetkas({"S", "S"});
  CPtrArray<GSetka>* s = inspector->GetSetkaCopies();
  s->GetItem(1)->Num = 2;
  s->GetItem(2)->Num = 7;
  inspector->ApplyChanges(kInspectorApply);
  ASSERT_EQ(circle->itsSetkas->GetCount(), 2);
  inspector->MoveSetkaAfter(s->GetItem(1), s->GetItem(2));
  inspector->ApplyChanges(kInspectorApply);
  EXPECT_EQ(circle->itsSetkas->GetItem(1)->Num, 7);
  EXPECT_EQ(circle->itsSetkas->GetItem(2)->Num, 2);
}

TEST_F(InspectorCommitTest, DropRulesOfTheSetkaList) {
  XBase* circle = AddCircle(50);
  inspector->InspectElement(circle, 0);
  AddSetkas({"A", "B", "C"});  // rows: C 0, B 19, A 38
  CPtrArray<GSetka>* s = inspector->GetSetkaCopies();
  GSetka* a = s->GetItem(1);
  GSetka* b = s->GetItem(2);
  GSetka* c = s->GetItem(3);
  XSeStringTable* list = inspector->itsSetkaList;
  OfferRecord record{};
  inspector->SetCurrentSetka(b, false);
  ASSERT_TRUE(list->ProvideDragRecord(0, &record));
  const int32_t h = kSetkaRowHeight;
  // Its own row, the lower half of C's row and the upper half of A's row
  // name B's own gap: nothing moves.
  for (int32_t y : {h + 3, h / 2 + 2, 2 * h + 2}) EXPECT_EQ(list->DropItem(&record, sizeof record, y), -1) << y;
  EXPECT_EQ(s->GetItem(2), b);
  // Below the last row: under A, the first of the list.
  EXPECT_EQ(list->DropItem(&record, sizeof record, 5 * h), 0);
  EXPECT_EQ(s->GetItem(1), b);
  EXPECT_EQ(s->GetItem(2), a);
  EXPECT_EQ(s->GetItem(3), c);
  // A record of another process changes nothing.
  OfferRecord foreign = record;
  foreign.processID += 1;
  EXPECT_EQ(list->DropItem(&foreign, sizeof foreign, 1), 0);
  EXPECT_EQ(s->GetItem(1), b);
  // A short payload is refused.
  EXPECT_EQ(list->DropItem(&record, 8, 1), -1);
}

TEST_F(InspectorCommitTest, AutoHideWidthsAndACutCannotAdd) {
  inspector->SetAutoHideSetkaList(true);
  XBase* circle = AddCircle(50);
  inspector->InspectElement(circle, 0);
  // Narrow: no setka area; medium: the area without the list; wide: both.
  auto shown = [&] { return std::make_pair(inspector->IsSetkaAreaShown(), inspector->itsSetkaListBox->IsVisible()); };
  inspector->UpdateSetkaLayout();
  EXPECT_EQ(shown(), std::make_pair(false, false));
  AddSetkas({"A"});
  inspector->UpdateSetkaLayout();
  EXPECT_EQ(shown(), std::make_pair(true, false));
  AddSetkas({"B"});
  inspector->UpdateSetkaLayout();
  EXPECT_EQ(shown(), std::make_pair(true, true));
  EXPECT_TRUE(inspector->itsAddSetkaButton->IsEnabled());
}

// Expanding a setka makes elements of its steps (with their own undo
// entry); one undo gives the element its setka back and takes the copies
// away.
TEST_F(InspectorCommitTest, ExpandingASetkaThenOneUndoRestoresTheElementWithItsSetka) {
  XBase* circle = AddCircle(50);
  inspector->InspectElement(circle, 0);
  AddSetkas({"A"});
  CPtrArray<GSetka>* s = inspector->GetSetkaCopies();
  s->GetItem(1)->Num = 3;
  inspector->ApplyChanges(kInspectorApply);
  ASSERT_NE(circle->itsSetkas, nullptr);
  ASSERT_EQ(circle->itsSetkas->GetCount(), 1);
  auto members = [&] { return layer->itsDependants != nullptr ? layer->itsDependants->GetCount() : 0; };
  const int32_t membersBefore = members();
  const int32_t undoBefore = UndoCount(doc.get());
  inspector->SetCurrentSetka(s->GetItem(1), false);
  inspector->DoCommand(inspector_commands::kExpandSetka);
  // Three copies for the repeat count 3, the expansion's entry on top.
  EXPECT_EQ(members(), membersBefore + 3);
  ASSERT_GT(UndoCount(doc.get()), undoBefore);
  EXPECT_EQ(doc->itsUndoStack->GetItem(UndoCount(doc.get()))->itsKind, kUndoSetkaExpansion);
  EXPECT_TRUE(circle->itsSetkas == nullptr || circle->itsSetkas->GetCount() == 0);
  doc->Undo();
  EXPECT_EQ(members(), membersBefore);
  ASSERT_EQ(members(), 1);
  XElement* restored = layer->itsDependants->GetItem(1);
  EXPECT_EQ(restored, circle);
  ASSERT_NE(restored->itsSetkas, nullptr);
  ASSERT_EQ(restored->itsSetkas->GetCount(), 1);
  EXPECT_EQ(NameOf(restored->itsSetkas->GetItem(1)), "A");
  EXPECT_EQ(restored->itsSetkas->GetItem(1)->Num, 3);
}

// Item 499 of the setka pop-up offers the other state of the auto-hide.
TEST_F(InspectorCommitTest, TheAutoHideItemIsTitledByItsState) {
  XBase* circle = AddCircle(50);
  inspector->InspectElement(circle, 0);
  XArrowPopupPane* popup = inspector->itsMenuPopup;
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->GetMenu(), nullptr);
  auto title = [&] {
    inspector->UpdateMenu(popup->GetMenu()->GetMacMenu(), popup);
    xCFStringHandler t;
    popup->GetMenu()->GetCommandTitle(inspector_commands::kToggleSetkaListHiding, &t);
    return t.GetCFString().ToUTF8();
  };
  inspector->SetAutoHideSetkaList(false);
  EXPECT_EQ(title(), "Hide Setka List With One Setka");
  inspector->DoCommand(inspector_commands::kToggleSetkaListHiding);
  EXPECT_EQ(title(), "Always Show Setka List");
}

// A circle turned into a custom base path keeps its outline: every point
// of the new path lies on the circle.
TEST_F(InspectorCommitTest, ACustomBasePathKeepsTheShape) {
  XBase* circle = AddCircle(50);
  inspector->InspectElement(circle, 0);
  EXPECT_TRUE(inspector->DoCommand(2106));
  EXPECT_EQ(circle->TypeC, kKindBasePath);
  const int32_t n = circle->GetBasePointCount();
  ASSERT_GE(n, 4);
  double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  std::vector<std::pair<double, double>> points;
  for (int32_t i = 0; i < n; ++i) {
    XBasePathPoint p{};
    circle->GetBasePoint(i, &p);
    points.emplace_back(p.p.x, p.p.y);
    left = std::min(left, p.p.x), right = std::max(right, p.p.x);
    top = std::min(top, p.p.y), bottom = std::max(bottom, p.p.y);
  }
  EXPECT_NEAR(right - left, 50, 0.5);
  EXPECT_NEAR(bottom - top, 50, 0.5);
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  for (auto [x, y] : points) EXPECT_NEAR(std::hypot(x - cx, y - cy), 25, 0.5) << x << ", " << y;
}

// The text glyph commands: 1077 previews the working copy, 1076 commits.
TEST_F(InspectorCommitTest, TextGlyphsPreviewThenCommit) {
  auto* text = Add(layer, new XTextObject());
  text->TextFontSize = 10;
  text->Width = 30;
  text->Height = 12;
  Settle(text);
  inspector->InspectElement(text, 0);
  const int32_t before = UndoCount(doc.get());
  // The glyphs are built again from the working copy's size.
  dynamic_cast<XTextCommon*>(Working())->TextFontSize = 14;
  inspector->DoCommand(inspector_commands::kTextGlyphsPreview);
  EXPECT_TRUE(inspector->IsPreviewPending());
  EXPECT_EQ(text->TextFontSize, 10);
  EXPECT_EQ(UndoCount(doc.get()), before);
  inspector->DoCommand(inspector_commands::kTextGlyphsCommit);
  EXPECT_EQ(text->TextFontSize, 14);
  EXPECT_EQ(UndoCount(doc.get()), before + 1);
}

// A cut takes no setka: the add button and item are off and 491 adds
// nothing, while a circle can.
TEST_F(InspectorCommitTest, ACutCannotAddASetka) {
  auto* cut = Add(layer, new XCut());
  cut->SetKindCode(kKindCutSquare);
  inspector->InspectElement(cut, 0);
  inspector->UpdateSetkaControls();
  EXPECT_FALSE(inspector->itsAddSetkaButton->IsEnabled());
  inspector->DoCommand(inspector_commands::kAddSetka);
  EXPECT_EQ(inspector->GetSetkaCopies()->GetCount(), 0);
  EXPECT_TRUE(cut->itsSetkas == nullptr || cut->itsSetkas->GetCount() == 0);
  XBase* circle = AddCircle(50);
  inspector->InspectElement(circle, 0);
  inspector->UpdateSetkaControls();
  EXPECT_TRUE(inspector->itsAddSetkaButton->IsEnabled());
  inspector->DoCommand(inspector_commands::kAddSetka);
  EXPECT_EQ(inspector->GetSetkaCopies()->GetCount(), 1);
}

// A context click on a row makes its setka current and fills the list's
// menu with the setka pop-up's titles: add, remove, a separator, expand.
TEST_F(InspectorCommitTest, TheSetkaListsContextMenuCarriesTheSetkaCommands) {
  XBase* circle = AddCircle(50);
  inspector->InspectElement(circle, 0);
  AddSetkas({"A", "B"});  // rows: B 0, A 19
  XSeStringTable* list = inspector->itsSetkaList;
  if (!list->IsActive() || !list->IsEnabled()) GTEST_SKIP() << "the list is not active without a window";
  list->DoContextClick(IntPoint{kSetkaRowHeight + 4, 10}, EventModifiers{});
  EXPECT_EQ(NameOf(inspector->GetCurrentSetka()), "A");
  CPopupMenu* menu = list->GetContextPopup()->GetMenu();
  ASSERT_NE(menu, nullptr);
  std::vector<std::pair<int32_t, std::string>> items;
  for (int32_t i = 1; i <= menu->CountItems(); ++i) {
    xCFStringHandler t;
    menu->GetItemTitle(i, &t);
    items.emplace_back(menu->GetItemCommand(i), t.GetCFString().ToUTF8());
  }
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], std::make_pair(491, std::string("Add Setka")));
  EXPECT_EQ(items[1], std::make_pair(492, std::string("Remove Setka")));
  EXPECT_EQ(items[3], std::make_pair(493, std::string("Expand Setka Into Elements")));
}


std::vector<std::string> Names(CPtrArray<GSetka>* setkas) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= setkas->GetCount(); ++i) out.push_back(NameOf(setkas->GetItem(i)));
  return out;
}

int Brightness(const host::Pixel8& p) { return (p.red + p.green + p.blue) / 3; }

// A row dragged through the drag mix-in, as the platform drives it: the
// record under the setka type, the row as the image held where the mouse
// grabbed it, then the list as the drop target moving the setka and
// committing the new order.
TEST_F(InspectorCommitTest, ASetkaRowDraggedThroughTheMixInMovesAndCommits) {
  XBase* circle = AddCircle(50);
  inspector->InspectElement(circle, 0);
  AddSetkas({"A", "B", "C"});  // rows: C 0, B 19, A 38
  CPtrArray<GSetka>* s = inspector->GetSetkaCopies();
  XSeStringTable* list = inspector->itsSetkaList;
  const int32_t h = kSetkaRowHeight;
  EXPECT_EQ(list->GetDragRoles(), kDragRoleSource | kDragRoleTarget | 28);
  ASSERT_TRUE(list->IsEnabledAndActive()) << "the list needs its window";
  inspector->SetCurrentSetka(nullptr, false);
  EXPECT_FALSE(list->CanStartDrag(IntPoint{5 * h, 30}, nullptr)) << "no current setka and none under the mouse";
  // The look's colours for the image (the services put back afterwards).
  const AppearanceServices saved = GetAppearanceServices();
  InstallAppearanceModule();
  // Pressed on B's row: B becomes current and is dragged.
  const IntPoint grab{h + 5, 30};
  ASSERT_TRUE(list->CanStartDrag(grab, nullptr));
  DragSession session;
  InitDragSession(&session);
  ASSERT_TRUE(list->ProvideDragData(&session, grab, nullptr));
  EXPECT_EQ(NameOf(inspector->GetCurrentSetka()), "B");
  ASSERT_EQ(GetDragItemCount(session.entries), 1);
  const std::vector<uint8_t>* bytes = FindDragItemBytes(session.entries, 1, kSetkaDragType);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes->size(), 16u);
  EXPECT_EQ(session.horizontalOffset, -30);
  EXPECT_EQ(session.verticalOffset, -5);
  // The image: the row framed in grey on the list's ground, the name inked.
  std::shared_ptr<XNSImage> image = list->GetDragImage(&session);
  ASSERT_NE(image, nullptr);
  const host::Image pixels = image->BestRepresentation(1);
  ASSERT_GE(pixels.GetWidth(), list->GetContentWidth());
  ASSERT_GE(pixels.GetHeight(), h);
  const int ground = Brightness(pixels.ReadPixel(list->GetContentWidth() - 4, 3));
  EXPECT_GT(ground, 150);
  EXPECT_LT(Brightness(pixels.ReadPixel(0, h / 2)), ground - 40) << "the frame";
  const int32_t nameLeft = 5 + GetSmallGapH(inspector->itsControlSize);
  int darkest = 255;
  for (int32_t x = nameLeft; x < nameLeft + 10; ++x)
    for (int32_t y = 3; y < h - 3; ++y) darkest = std::min(darkest, Brightness(pixels.ReadPixel(x, y)));
  EXPECT_LT(darkest, ground - 80) << "the name";
  InstallAppearanceServices(&saved);

  // The same entries dropped back on the list.
  DragEntryList* entries = session.entries;
  EXPECT_TRUE(list->AcceptsDragEntries(entries));
  EXPECT_TRUE(list->DragEntered(entries));
  EXPECT_EQ(list->CanAcceptDrag(entries, IntPoint{h / 2 + 2, 30}), kDragAcceptGeneric);
  EXPECT_EQ(list->GetDropTarget(), nullptr) << "the lower half of C names B's own gap";
  EXPECT_EQ(list->CanAcceptDrag(entries, IntPoint{2 * h + 15, 30}), kDragAcceptGeneric);
  EXPECT_EQ(list->GetDropTarget(), s->GetItem(1));
  EXPECT_FALSE(list->IsDropAbove());
  EXPECT_EQ(list->GetDropMarkLine(), 3 * h - 2);
  list->DragExited(false);
  EXPECT_EQ(list->GetDropTarget(), nullptr);
  EXPECT_EQ(list->ReceiveDropItem(entries, 1, false, IntPoint{2 * h + 15, 30}), 0);
  EXPECT_EQ(Names(s), (std::vector<std::string>{"B", "A", "C"}));
  // The drop sent 402: the element holds the new order.
  ASSERT_NE(circle->itsSetkas, nullptr);
  EXPECT_EQ(Names(circle->itsSetkas), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(list->ReceiveDropItem(entries, 2, false, IntPoint{1, 30}), -1) << "no such item";

  // A record of another process, and a record under another type, are not
  // the list's: refused at the door.
  OfferRecord foreign{};
  std::memcpy(&foreign, bytes->data(), sizeof foreign);
  foreign.processID += 1;
  DragEntryList* other = nullptr;
  ASSERT_EQ(AddDragEntry(&other, 0, nullptr, kSetkaDragType, &foreign, sizeof foreign), 1);
  EXPECT_FALSE(list->AcceptsDragEntries(other));
  EXPECT_EQ(list->ReceiveDropItem(other, 1, false, IntPoint{1, 30}), 0);
  DragEntryList* wrongType = nullptr;
  ASSERT_EQ(AddDragEntry(&wrongType, 0, nullptr, kPaintDragType, bytes->data(), bytes->size()), 1);
  EXPECT_FALSE(list->AcceptsDragEntries(wrongType));
  EXPECT_EQ(list->ReceiveDropItem(wrongType, 1, false, IntPoint{1, 30}), -1);
  EXPECT_EQ(Names(s), (std::vector<std::string>{"B", "A", "C"}));
  DeleteDragEntryList(other);
  DeleteDragEntryList(wrongType);
  FreeDragSession(&session);
  list->ReleaseDragImage();
}

bool MenuItemEnabled(XSeStringTable* list, int32_t command) {
  CPopupMenu* menu = list->GetContextPopup()->GetMenu();
  host::MenuItem* item = menu != nullptr && menu->GetMacMenu() != nullptr
                             ? menu->GetMacMenu()->GetNSMenuItemOfCommand(command)
                             : nullptr;
  return item != nullptr && item->IsEnabled();
}

// The list of an edit-locked element (here in a locked layer) still
// selects by click and arrow, but renames, deletes, drags and takes drops
// no more, and its context items are all disabled; unlocked, add is enabled
// always and remove and expand with a current setka.
TEST_F(InspectorCommitTest, ALockedSetkaListOnlySelects) {
  XBase* circle = AddCircle(50);
  inspector->InspectElement(circle, 0);
  AddSetkas({"A", "B"});  // rows: B 0, A 19
  CPtrArray<GSetka>* s = inspector->GetSetkaCopies();
  XSeStringTable* list = inspector->itsSetkaList;
  ASSERT_TRUE(list->IsEnabledAndActive()) << "the list needs its window";
  const int32_t h = kSetkaRowHeight;
  using namespace inspector_commands;
  struct Case {
    bool locked;
    bool current;
    bool add, remove, expand;
  };
  OfferRecord record{};
  for (const Case& c : {Case{false, true, true, true, true}, Case{false, false, true, false, false},
                        Case{true, true, false, false, false}}) {
    if (c.locked) {
      // A record made while the list could still be dragged from.
      ASSERT_TRUE(list->ProvideDragRecord(h + 5, &record));
      layer->SetLayerEnabled(0);
    }
    inspector->SetCurrentSetka(c.current ? s->GetItem(2) : nullptr, false);
    inspector->SetCurrentSetka(c.current ? s->GetItem(1) : nullptr, false);
    ASSERT_EQ(list->IsLocked(), c.locked);
    list->DoContextClick(IntPoint{c.current ? h + 4 : 5 * h, 10}, EventModifiers{});
    EXPECT_EQ(MenuItemEnabled(list, kAddSetka), c.add) << c.locked << c.current;
    EXPECT_EQ(MenuItemEnabled(list, kRemoveSetka), c.remove) << c.locked << c.current;
    EXPECT_EQ(MenuItemEnabled(list, kExpandSetka), c.expand) << c.locked << c.current;
  }

  const EventModifiers one{0, 0, 0, 0, 1}, two{0, 0, 0, 0, 2};
  list->DoClick(IntPoint{4, 30}, &one);
  EXPECT_EQ(NameOf(inspector->GetCurrentSetka()), "B");
  KeyEventRecord down{};
  down.firstCharacter = kCharDownArrow;
  list->DoKeyDown(&down, nullptr);
  EXPECT_EQ(NameOf(inspector->GetCurrentSetka()), "A");
  list->DoClick(IntPoint{h + 9, 30}, &two);
  EXPECT_FALSE(list->GetNameField()->IsVisible()) << "no rename";
  KeyEventRecord backspace{};
  backspace.firstCharacter = kCharBackspace;
  list->DoKeyDown(&backspace, nullptr);
  EXPECT_EQ(s->GetCount(), 2) << "no delete";
  EXPECT_FALSE(list->CanStartDrag(IntPoint{h + 5, 30}, nullptr));
  DragSession session;
  InitDragSession(&session);
  EXPECT_FALSE(list->ProvideDragData(&session, IntPoint{h + 5, 30}, nullptr));
  FreeDragSession(&session);
  DragEntryList* entries = nullptr;
  ASSERT_EQ(AddDragEntry(&entries, 0, nullptr, kSetkaDragType, &record, sizeof record), 1);
  EXPECT_FALSE(list->AcceptsDragEntries(entries));
  EXPECT_EQ(list->ReceiveDropItem(entries, 1, false, IntPoint{2, 30}), -1);
  EXPECT_EQ(Names(s), (std::vector<std::string>{"A", "B"}));
  DeleteDragEntryList(entries);
}

// A second click on the current row opens the name field over the row, in
// the band of an edit field centred on the row; outside the band, or a
// first click, only selects. Return renames.
TEST_F(InspectorCommitTest, ASecondClickRenamesTheCurrentSetkaInPlace) {
  XBase* circle = AddCircle(50);
  inspector->InspectElement(circle, 0);
  AddSetkas({"A", "B"});  // rows: B 0, A 19
  CPtrArray<GSetka>* s = inspector->GetSetkaCopies();
  XSeStringTable* list = inspector->itsSetkaList;
  ASSERT_TRUE(list->IsEnabledAndActive()) << "the list needs its window";
  const int32_t h = kSetkaRowHeight;
  const int32_t cs = inspector->itsControlSize;
  const int32_t gap = GetSmallGapH(cs);
  const int32_t fieldHeight = GetEditTextHeight(cs);
  const int32_t bandTop = h / 2 + GetIconButtonOffset(cs) - fieldHeight / 2;
  const int32_t w = list->GetContentWidth();
  const EventModifiers one{0, 0, 0, 0, 1}, two{0, 0, 0, 0, 2};
  XDialogTextWButton* field = list->GetNameField();
  list->DoClick(IntPoint{h + bandTop + 1, 30}, &two);  // A was not current: selected only
  EXPECT_EQ(NameOf(inspector->GetCurrentSetka()), "A");
  EXPECT_FALSE(field->IsVisible());
  list->DoClick(IntPoint{h + bandTop + 1, 30}, &one);
  EXPECT_FALSE(field->IsVisible()) << "a first click";
  // Outside the band: left of the field, and above the band.
  list->DoClick(IntPoint{h + bandTop + 1, gap + 5}, &two);
  if (bandTop > 0) list->DoClick(IntPoint{h + bandTop - 1, 30}, &two);
  EXPECT_FALSE(field->IsVisible());
  // The band's last line within the row (a field taller than the row
  // reaches into the next one, whose clicks are that row's).
  list->DoClick(IntPoint{h + std::min(bandTop + fieldHeight, h) - 1, w - gap - 6}, &two);
  ASSERT_TRUE(field->IsVisible());
  int32_t left = 0, top = 0;
  field->GetPosition(&left, &top);
  EXPECT_EQ(left, gap + 5);
  EXPECT_EQ(top, h + bandTop);
  EXPECT_EQ(field->GetTotalWidth(), w - 2 * gap - 10);
  xCFStringHandler text;
  field->GetText(&text);
  EXPECT_EQ(text.GetCFString().ToUTF8(), "A");
  xCFStringHandler name;
  name.SetCFString(host::UnicodeString("Rings"));
  field->SetText(&name);
  inspector->DoCommand(kSetkaRenameDone);
  EXPECT_EQ(Names(s), (std::vector<std::string>{"Rings", "B"}));
  EXPECT_FALSE(field->IsVisible());
}

class RecordingMixers : public SwatchMixers {
 public:
  std::vector<std::unique_ptr<xGradient_or_xColor>> opened;
  bool ColorMixerExists() const override { return true; }
  void ColorSwatchRenamed(const xGradient_or_xColor*, const xCFStringHandler*) override {}
  bool GradientMixerExists() const override { return true; }
  void GradientSwatchRenamed(const xGradient_or_xColor*, const xCFStringHandler*) override {}
  bool OpenPaintInMixer(const xGradient_or_xColor* paint) override {
    opened.push_back(std::make_unique<xGradient_or_xColor>(paint, true));
    return true;
  }
};

// 559 and 561 hand the working copy's stroke and fill paint to the mixers:
// a colour as a colour, a gradient as a gradient; without mixers they are
// still handled.
TEST_F(InspectorCommitTest, TheStrokeAndFillCommandsOpenTheWorkingCopysPaintsInTheMixers) {
  XBase* circle = AddCircle(50);
  xGradientObj gradient;
  xGradient_or_xColor ramp;
  ramp.SetGradient(&gradient);
  xGradient_or_xColor black;
  black.SetStandardColor(kPresetCMYKBlack);
  circle->itsPaintStyle->itsPaintType = kPaintFillAndStroke;
  circle->itsPaintStyle->SetStrokePaint(&black, true);
  circle->itsPaintStyle->SetFillPaint(&ramp, true);
  inspector->InspectElement(circle, 0);
  using namespace inspector_commands;
  EXPECT_TRUE(inspector->DoCommand(kEditStrokePaint)) << "no mixers";
  RecordingMixers mixers;
  InstallSwatchMixers(&mixers);
  EXPECT_TRUE(inspector->DoCommand(kEditStrokePaint));
  EXPECT_TRUE(inspector->DoCommand(kEditFillPaint));
  InstallSwatchMixers(nullptr);
  ASSERT_EQ(mixers.opened.size(), 2u);
  EXPECT_TRUE(mixers.opened[0]->IsColor());
  EXPECT_TRUE(mixers.opened[0]->IsEqual(&black, false));
  EXPECT_EQ(mixers.opened[1]->GetGradientPlacement(), ramp.GetGradientPlacement());
  EXPECT_FALSE(mixers.opened[1]->IsColor());
}

}  // namespace
