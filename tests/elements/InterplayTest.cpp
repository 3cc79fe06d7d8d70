// Where the link operations meet the rest of the engine: marks propagating
// over trees built by the link operations, and walks over links that a
// damaged file closed into loops.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ElementTestKinds.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementTrees.h"
#include "elements/Marks.h"
#include "foundation/PtrArray.h"

using namespace element_test_kinds;

namespace {

using InterplayTest = NamedLayer;

TEST_F(InterplayTest, MarksFollowTheTreeTheLinkOperationsBuilt) {
  XBase* base = Make<XBase>("S");
  XCurve* curve = Make("C", base);
  XCurve* onCurve = Make("c", curve);
  XCurve* other = Make("O");
  Group* g = Make<Group>("g");
  XCurve* member = MakeIn("m", g);

  base->MarkForRecalcAndPropagate();
  EXPECT_EQ(curve->NeedsRecalc, 1);
  EXPECT_EQ(onCurve->NeedsRecalc, 1);
  EXPECT_EQ(other->NeedsRecalc, 0);
  EXPECT_TRUE(base->HasMarkedDependents());
  EXPECT_FALSE(other->HasMarkedDependents());
  EXPECT_TRUE(base->DependsOn(onCurve));  // onCurve depends on the base
  layer.ClearUpdateFlagsInLayer();
  EXPECT_FALSE(layer.AnyNeedsUpdateFromHereAll());

  member->MarkForRecalc();  // tells its group
  EXPECT_EQ(g->NeedsRecalc, 1);
  EXPECT_TRUE(g->AnyMemberNeedsUpdate(false, false, true));
  layer.ClearUpdateFlagsInLayer();

  // After the base goes, the marks walk the layer that is left.
  delete base;
  other->MarkAndPropagate();
  EXPECT_EQ(other->Mark, 1);
  layer.ClearAllMarks();
  EXPECT_EQ(Chain(), "O m g");
}

TEST_F(InterplayTest, ALoopInTheDrawingChainEndsEveryWalk) {
  XCurve* a = Make("A");
  XCurve* b = Make("B");
  b->itsNextDrawn = a;  // A -> B -> A
  std::map<const XElement*, int> visits;
  layer.ForEachFromHereInDrawingOrder([&](XElement* x) { ++visits[x]; });
  EXPECT_LE(visits[a], 3);
  EXPECT_LE(visits[b], 3);
  EXPECT_FALSE(layer.IsDrawnBefore(nullptr));
  EXPECT_NE(a->GetLastDrawn(), nullptr);
  EXPECT_EQ(layer.FindPrevDrawn(&layer), nullptr);
  EXPECT_FALSE(layer.AnyNeedsUpdateFromHereAll());
  EXPECT_TRUE(layer.CheckObjectsFromHere());
  EXPECT_GT(a->GetDrawingIndex(), 0);
  EXPECT_GE(layer.GetListRowOffset(nullptr, nullptr), 0);
  ElementExportCounts counts;
  a->Mark = 1;
  layer.CountForExport(&counts, kExportMarked);
  EXPECT_GE(counts.elements, 1);
  a->Mark = 0;
  layer.MarkForRebuildFromHere();
  b->itsNextDrawn = nullptr;
}

TEST_F(InterplayTest, ALoopOfAncestorsEndsEveryWalk) {
  // Two elements that are each other's ancestor, each listed by the other,
  // as a crafted file can make them: no layer above them.
  auto* a = new XCurve();
  auto* b = new XCurve();
  a->itsAncestor = b;
  b->itsAncestor = a;
  a->AddDependant(b);
  b->AddDependant(a);
  EXPECT_EQ(a->GetLayer(), nullptr);
  EXPECT_GE(a->GetAncestorDepth(), 1);
  int visits = 0;
  a->ForEachDependantThenSelf([&](XElement*) { ++visits; });
  EXPECT_LE(visits, kMaxTreeDepth + 2);
  EXPECT_TRUE(a->HasDependant(b));
  a->UpdateTreeNumbering(kTreeNumberingCentred);
  EXPECT_GE(a->GetCellSpan(), 1);
  a->MarkAndPropagate();
  a->MarkForRecalcAndPropagate();
  a->ClearAllMarks();
  ElementExportCounts counts;
  a->CountForExport(&counts, kExportTree);
  EXPECT_LE(counts.elements, kMaxTreeDepth + 2);
  a->ReplaceElementInLists(&layer, nullptr);
  EXPECT_EQ(a->FindTopSetkaHolder(), nullptr);
  // Such elements are taken apart without touching each other.
  for (XCurve* x : {a, b}) {
    x->ClearLinks();
    x->DeleteDependantsList();
  }
  delete a;
  delete b;
}

TEST_F(InterplayTest, ALoopOfGroupParentsEndsEveryWalk) {
  Group* g1 = Make<Group>("g");
  Group* g2 = Make<Group>("h");
  XCurve* member = Make("m");
  g1->itsGroupParent = g2;
  g2->itsGroupParent = g1;
  member->itsGroupParent = g1;
  EXPECT_FALSE(member->IsUnderGroup(&layer));
  EXPECT_TRUE(member->IsUnderGroup(g2));
  EXPECT_TRUE(member->IsInsideAnyGroup());
  EXPECT_GT(member->GetGroupDepth(), 1);
  EXPECT_NE(member->GetTopCutParent(), nullptr);
  EXPECT_FALSE(member->IsExpandedChain());
  EXPECT_NE(member->GetShownInList(), nullptr);
  EXPECT_TRUE(member->IsVisibleInGroups(0, nullptr));
  member->MarkForRecalc();  // tells the group parents
  EXPECT_EQ(layer.AnyMemberMatches([](XElement*) { return 0; }, {}, {}, false), 0);
  g1->itsGroupParent = nullptr;
  g2->itsGroupParent = nullptr;
}

}  // namespace
