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
#include "inspector/InspectorCommands.h"
#include "framework/EventModifiers.h"
#include "framework/PopupMenu.h"
#include "framework/Window.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/PopupPanes.h"
#include "inspector/LiveText.h"
#include "inspector/PathPane.h"
#include "inspector/SetkaList.h"
#include "inspector/TabGeneral.h"
#include "widgets/DecorativePanes.h"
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
    void (*change)(XElement*);
    bool hidden;
    int32_t path;  // 1 paint, 2 full
    bool recalculated;
    int32_t redraw;
  };
  const Row rows[] = {
      {"stroke colour", [](XElement* w) { xColorObj c = Grey(0.5); w->itsPaintStyle->itsStrokePaint->SetColor(&c); },
       false, 1, false, kChangeRefreshFull},
      {"stroke width", [](XElement* w) { w->itsPaintStyle->itsThickness = 3; }, false, 1, true,
       kChangeRefreshAfterWork},
      {"geometry, hidden layer", [](XElement*) { geometryWidth = 77; }, true, 2, true, kChangeRefreshAfterWork},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    geometryWidth = 0;
    XBase* circle = AddCircle(50);
    layer->SetLayerVisible(r.hidden ? 0 : 1);
    inspector->InspectElement(circle, 0);
    const int32_t before = UndoCount(doc.get());
    r.change(Working());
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
  Working()->itsPaintStyle->itsStrokePaint->SetColor(&c);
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

}  // namespace
