// Walks over the ancestor tree, the drawing chain and the members of
// containers; sibling order; cells of the element-cells pane; rows of the
// layers list; replacing linked elements; counting for the file writer.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ElementTestKinds.h"
#include "elements/Element.h"
#include "elements/ElementReplacements.h"
#include "elements/ElementServices.h"
#include "elements/ElementTrees.h"
#include "elements/ElementWalks.h"
#include "elements/ImageRef.h"
#include "elements/ListRowsStamp.h"
#include "foundation/PtrArray.h"

using namespace element_test_kinds;

namespace {

using TreesTest = NamedLayer;

TEST_F(TreesTest, VisitsOverTheAncestorTreeAndTheChain) {
  XCurve* a = Make("A");
  Make("a", a);
  XCurve* a2 = Make("b", a);
  Make("B");
  // A top-level element follows the last top-level one, not its subtree.
  ASSERT_EQ(Chain(), "A B a b");
  std::string order;
  auto record = [&](XElement* x) { order += Name(x); };
  layer.ForEachDependantThenSelf(record);
  EXPECT_EQ(order, "abABL");
  order.clear();
  layer.ForSelfThenEachDependant(record);
  EXPECT_EQ(order, "LAabB");
  order.clear();
  a->ForEachFromHereInDrawingOrder(record);
  EXPECT_EQ(order, "ABab");
  EXPECT_TRUE(layer.HasDependant(a2));
  EXPECT_FALSE(a2->HasDependant(a));
  EXPECT_EQ(layer.GetSubtreeHeight(), 2);
  EXPECT_EQ(a2->GetSubtreeHeight(), 0);
  EXPECT_EQ(a2->GetAncestorDepth(), 2);
}

// The root is where the ancestor links end, however many steps up; on a
// loop (links set by hand), the element at which the walk stops: the start
// itself for a curve that is its own ancestor, and for two that are each
// other's.
TEST_F(TreesTest, TheTreeRootIsWhereTheAncestorLinksEnd) {
  XCurve* a = Make("a");
  XCurve* b = Make("b", a);
  XCurve* c = Make("c", b);
  XCurve* d = Make("d", c);
  EXPECT_EQ(GetTreeRoot(nullptr), nullptr);
  for (const XElement* x : {static_cast<const XElement*>(&layer), static_cast<const XElement*>(a),
                            static_cast<const XElement*>(b), static_cast<const XElement*>(c),
                            static_cast<const XElement*>(d)}) {
    SCOPED_TRACE(Name(x));
    EXPECT_EQ(GetTreeRoot(x), &layer);
    EXPECT_EQ(x->GetLayer(), &layer);
  }
  XCurve* e = Make("e");
  XCurve* f = Make("f");
  e->itsAncestor = e;
  EXPECT_EQ(GetTreeRoot(e), e);
  e->itsAncestor = f;
  f->itsAncestor = e;
  EXPECT_EQ(GetTreeRoot(e), e);
  EXPECT_EQ(GetTreeRoot(f), f);
  // Three steps round.
  XCurve* g = Make("g");
  e->itsAncestor = f;
  f->itsAncestor = g;
  g->itsAncestor = e;
  EXPECT_EQ(GetTreeRoot(e), g);
  e->itsAncestor = f->itsAncestor = g->itsAncestor = &layer;
}

TEST_F(TreesTest, ForEachUnderAGroupAndFromTheGroupItself) {
  Group* g = Make<Group>("g");
  MakeIn("x", g);
  Group* sub = MakeIn<Group>("s", g);
  MakeIn("y", sub);
  Make("t");
  ASSERT_EQ(Chain(), "x y s g t");
  std::string seen;
  layer.ForEachUnder([&](XElement* x) { seen += Name(x); }, g);
  EXPECT_EQ(seen, "xys");
  seen.clear();
  g->ForEachUnder([&](XElement* x) { seen += Name(x); }, g);
  EXPECT_EQ(seen, "");
  EXPECT_EQ(layer.FindUnder([&](XElement* x) { return Name(x) == "y" ? 7 : 0; }, g), 7);
  EXPECT_EQ(layer.FindUnder([](XElement*) { return 0; }, g), 0);
}

TEST_F(TreesTest, SiblingOrderAmongMovableDependants) {
  XCurve* base = Make("S");
  XCurve* a = Make("A", base);
  Make<Image>("B", base);
  XCurve* c = Make("C", base);
  EXPECT_EQ(a->GetIndexInAncestor(), 1);
  EXPECT_FALSE(a->IsLastMovableSibling());
  EXPECT_TRUE(a->MoveDownAmongSiblings());
  EXPECT_EQ(a->GetIndexInAncestor(), 3);
  EXPECT_TRUE(a->IsLastMovableSibling());
  EXPECT_TRUE(c->IsFirstMovableSibling());  // the image before it does not count
  EXPECT_FALSE(a->MoveDownAmongSiblings());
  EXPECT_TRUE(a->MoveUpAmongSiblings());
  EXPECT_EQ(a->GetIndexInAncestor(), 2);
  EXPECT_FALSE(a->MoveUpAmongSiblings());  // only the image is before it

  XCurve loose;
  EXPECT_EQ(loose.GetIndexInAncestor(), 0);
  EXPECT_FALSE(loose.IsLastMovableSibling());
  EXPECT_FALSE(loose.IsFirstMovableSibling());
  EXPECT_FALSE(loose.MoveDownAmongSiblings());
  EXPECT_FALSE(loose.MoveUpAmongSiblings());
  EXPECT_EQ(loose.EnsureListedInAncestor(), 0);

  // An element missing from its ancestor's list is listed again at the end.
  base->RemoveDependant(c);
  EXPECT_EQ(c->GetIndexInAncestor(), 0);
  EXPECT_EQ(c->EnsureListedInAncestor(), 3);
}

TEST_F(TreesTest, TreeNumberingCentredAndTopAligned) {
  XCurve* first = Make("a");
  XCurve* second = Make("b");
  Make<Image>("i");  // no cell: it takes no rows
  layer.UpdateTreeNumbering(kTreeNumberingCentred);
  EXPECT_EQ(layer.CellColumn, 0);
  EXPECT_EQ(layer.CellRow, 1);
  EXPECT_EQ(first->CellColumn, 1);
  EXPECT_EQ(first->CellRow, 0);
  EXPECT_EQ(second->CellColumn, 1);
  EXPECT_EQ(second->CellRow, 2);
  EXPECT_EQ(layer.FindElementAtCell(1, 2, kTreeNumberingCentred), second);
  EXPECT_EQ(layer.FindElementAtCell(1, 3, kTreeNumberingCentred), second);
  EXPECT_EQ(layer.FindElementAtCell(1, 1, kTreeNumberingCentred), first);
  EXPECT_EQ(layer.FindElementAtCell(0, 1, kTreeNumberingCentred), &layer);
  EXPECT_EQ(layer.FindElementAtCell(2, 1, kTreeNumberingCentred), nullptr);

  // A subtree of span 2 under the first leaf: every cell in the middle of
  // its subtree's rows.
  XCurve* deep1 = Make("c", first);
  XCurve* deep2 = Make("d", first);
  EXPECT_EQ(first->GetCellSpan(), 2);
  layer.UpdateTreeNumbering(kTreeNumberingCentred);
  EXPECT_EQ(layer.CellRow, 2);
  EXPECT_EQ(first->CellRow, 1);
  EXPECT_EQ(deep1->CellRow, 0);
  EXPECT_EQ(deep2->CellRow, 2);
  EXPECT_EQ(second->CellRow, 4);
  EXPECT_EQ(deep2->CellColumn, 2);

  layer.UpdateTreeNumbering(kTreeNumberingTopAligned);
  EXPECT_EQ(layer.CellRow, 0);
  EXPECT_EQ(first->CellRow, 0);
  EXPECT_EQ(deep2->CellRow, 2);
  EXPECT_EQ(second->CellRow, 4);
  EXPECT_EQ(layer.FindElementAtCell(2, 3, kTreeNumberingTopAligned), deep2);
}

TEST_F(TreesTest, ANewDependantIsDrawnAfterTheLastNonImageDependant) {
  XCurve* base = Make("S");
  XCurve* curve = Make("C", base);
  Image* image = Make<Image>("I", base);
  image->MoveInDrawingOrder(nullptr, nullptr, 0, 0);  // drawn last
  ASSERT_EQ(Chain(), "S C I");
  XCurve probe;
  Image probeImage;
  EXPECT_EQ(base->FindDrawingPositionForDependant(&probe), curve);
  EXPECT_EQ(base->FindDrawingPositionForDependant(&probeImage), image);
  // Only images left: they are compared.
  curve->SetAncestor(&layer);
  EXPECT_EQ(base->FindDrawingPositionForDependant(&probe), image);
  XCurve* lonely = Make("L2");
  EXPECT_EQ(lonely->FindDrawingPositionForDependant(&probe), nullptr);
}

// Row heights of a layers list: cuts 30, containers 20, others 10.
XLayersList* const kList = reinterpret_cast<XLayersList*>(0x1000);

void InstallRowHeights() {
  ElementPaneServices s;
  s.GetCutRowHeight = [](const XLayersList*) { return 30; };
  s.GetContainerRowHeight = [](const XLayersList*) { return 20; };
  s.GetPlainRowHeight = [](const XLayersList*) { return 10; };
  InstallElementPaneServices(s);
}

TEST_F(TreesTest, RowsOfTheLayersList) {
  InstallRowHeights();
  XCurve* a = Make("A");
  XCurve* b = Make("B");
  XCurve* c = Make("C");
  EXPECT_EQ(c->GetListRowOffset(kList, nullptr), 0);
  EXPECT_EQ(a->GetListRowOffset(kList, nullptr), 20);
  EXPECT_EQ(a->GetListRowOffset(kList, c), 10);
  EXPECT_EQ(layer.GetListRowHeightsBetween(kList, a), 20);
  EXPECT_EQ(a->GetListRowHeightsBetween(kList, nullptr), 30);
  EXPECT_EQ(layer.FindAtListOffset(5, kList), c);
  EXPECT_EQ(layer.FindAtListOffset(15, kList), b);
  EXPECT_EQ(layer.FindAtListOffset(30, kList), a);
  EXPECT_EQ(layer.FindAtListOffset(31, kList), nullptr);

  // Members of a collapsed group have no row; the cut's row is higher.
  Cut* cut = Make<Cut>("K");
  MakeIn("m", cut);
  ASSERT_EQ(Chain(), "A B C m K");
  EXPECT_EQ(layer.GetListRowHeightsBetween(kList, c), 30);
  cut->Expanded = 1;
  EXPECT_EQ(layer.GetListRowHeightsBetween(kList, c), 40);
}

TEST_F(TreesTest, DrawingTheRowsOfARange) {
  static std::vector<const XElement*> drawn;
  ElementPaneServices s;
  s.DrawItemRow = [](XLayersList*, XElement* e, XGDrawContext*) { drawn.push_back(e); };
  InstallElementPaneServices(s);
  drawn.clear();
  XCurve* a = Make("A");
  XCurve* b = Make("B");
  XCurve* c = Make("C");
  for (XElement* x : {a, b, c}) x->itsLayersList = kList;
  bool started = false;
  bool done = false;
  layer.DrawListRowsInRange(b, c, &started, &done, nullptr);
  EXPECT_EQ(drawn, (std::vector<const XElement*>{b, c}));
  EXPECT_TRUE(started);
  EXPECT_TRUE(done);
  layer.DrawListRowsInRange(a, c, &started, &done, nullptr);  // done: nothing
  EXPECT_EQ(drawn.size(), 2u);
}

// Requests to the element-cells pane, as text.
std::string gCellRequests;

void RecordCell(const char* what, ElementCell cell) {
  gCellRequests += std::string(what) + "(" + std::to_string(cell.column) + "," + std::to_string(cell.row) + ") ";
}

void RecordLink(const char* what, ElementCell from, ElementCell to) {
  gCellRequests += std::string(what) + "(" + std::to_string(from.column) + "," + std::to_string(from.row) + ">" +
                   std::to_string(to.column) + "," + std::to_string(to.row) + ") ";
}

TEST_F(TreesTest, CellLinksAreRequestedFromThePane) {
  ElementPaneServices s;
  s.DrawLinkStubAtElement = [](XSPane*, ElementCell c, int32_t, XGDrawContext*) { RecordCell("stub", c); };
  s.DrawLinkStubAtAncestor = [](XSPane*, ElementCell c, int32_t, XGDrawContext*) { RecordCell("anc-stub", c); };
  s.DrawAncestorLink = [](XSPane*, ElementCell a, ElementCell b, int32_t, XGDrawContext*) {
    RecordLink("link", a, b);
  };
  s.DrawSecondAncestorLink = [](XSPane*, ElementCell a, ElementCell b, int32_t, XGDrawContext*) {
    RecordLink("second", a, b);
  };
  s.DrawCellLink = [](XSPane*, ElementCell a, ElementCell b, int32_t, XGDrawContext*) {
    RecordLink("directive", a, b);
  };
  s.DrawCell = [](XSPane*, ElementCell c, int32_t, XGDrawContext*) { RecordCell("cell", c); };
  s.DrawCellBackground = [](XSPane*, ElementCell c, int32_t, XGDrawContext*) { RecordCell("back", c); };
  InstallElementPaneServices(s);
  XSPane* const pane = reinterpret_cast<XSPane*>(0x2000);
  XCurve* base = Make("S");
  XCurve* other = Make("O");
  XCurve* curve = Make("C", base);
  curve->itsAncestor2 = other;
  curve->itsDirective = other;
  other->AddDirectedElement(curve);
  layer.UpdateTreeNumbering(kTreeNumberingCentred);
  for (XElement* x : {base, other, curve}) x->itsCellsPane = pane;
  // S (1,0) with C (2,0) on it; O (1,2).
  gCellRequests.clear();
  base->DrawCellLinks(nullptr);
  EXPECT_EQ(gCellRequests, "link(2,0>1,0) anc-stub(1,0) stub(2,0) second(2,0>1,2) directive(2,0>1,2) ");
  gCellRequests.clear();
  base->DrawDependantCells(nullptr);
  EXPECT_EQ(gCellRequests, "back(2,0) cell(2,0) ");
  curve->itsAncestor2 = nullptr;
}

TEST_F(TreesTest, WalksOverTheMembersOfContainers) {
  Make("A");
  Group* g = Make<Group>("g");
  MakeIn("x", g);
  Group* sub = MakeIn<Group>("s", g);
  XCurve* y = MakeIn("y", sub);
  CompoundPath* compound = MakeIn<CompoundPath>("c", g);
  MakeIn("z", compound);
  Image* image = Make<Image>("I");
  image->MoveInDrawingOrder(nullptr, nullptr, 0, 0);
  ASSERT_EQ(Chain(), "A x y s z c g I");

  std::string seen;
  auto member = [&](XElement* e) { seen += Name(e) + " "; };
  auto enter = [&](XElement* e) { seen += "<" + Name(e) + " "; };
  auto leave = [&](XElement* e) { seen += ">" + Name(e) + " "; };
  layer.ForEachMemberDeep(member, enter, leave, true);
  EXPECT_EQ(seen, "<L A g <g x s <s y >s c >g I >L ");  // a compound path is not entered

  seen.clear();
  const int32_t found = layer.AnyMemberMatches(
      [&](XElement* e) {
        seen += Name(e);
        return Name(e) == "y" ? 1 : 0;
      },
      [&](XElement* e) {
        seen += "<" + Name(e);
        return 0;
      },
      {}, false);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(seen, "Ag<gxs<sy");

  // Raster images are passed over; the first member with a pending update
  // stops the walk.
  seen.clear();
  EXPECT_EQ(layer.WalkMembersUntilFalse({}, [&](XElement* e) { seen += Name(e); return 1; }, {}, {}, {}), 0);
  EXPECT_EQ(seen, "Agxsyc");
  y->NeedsRecalc = 1;
  EXPECT_EQ(layer.WalkMembersUntilFalse({}, {}, {}, {}, {}), 1);

  seen.clear();
  y->NeedsRecalc = 0;
  EXPECT_EQ(layer.ForEachMemberWithRecord({}, [&](XElement* e) { seen += Name(e); return 1; }, {}, nullptr), 0);
  EXPECT_EQ(seen, "I");
  EXPECT_EQ(g->ForEachMemberWithRecord({}, [&](XElement* e) { seen += Name(e); return 1; }, {}, nullptr), 0);
  EXPECT_EQ(seen, "I");  // no image under the group
}

TEST_F(TreesTest, ReplacingALinkedElementEverywhere) {
  XCurve* oldOne = Make("O");
  XCurve* newOne = Make("N");
  XCurve* e = Make("E", oldOne);
  e->itsAncestor2 = oldOne;
  e->itsDirective = oldOne;
  e->itsGroupParent = oldOne;
  e->itsClippingMask = oldOne;
  e->itsKeyObject = oldOne;
  e->AddImageException(oldOne);
  e->AddImageReference(oldOne, 4);
  e->AddDirectedElement(oldOne);
  XCurve* child = Make("c", e);
  child->itsAncestor2 = oldOne;

  e->ReplaceElementInLists(oldOne, newOne);
  EXPECT_EQ(child->itsAncestor2, newOne);
  EXPECT_EQ(e->itsAncestor, newOne);
  EXPECT_EQ(e->GetSupervisor(), newOne);
  for (XElement* link : {e->itsAncestor2, e->itsDirective, e->itsGroupParent, e->itsClippingMask, e->itsKeyObject})
    EXPECT_EQ(link, newOne);
  EXPECT_TRUE(e->HasImageException(newOne));
  EXPECT_EQ(e->FindImageReference(4), newOne);
  EXPECT_TRUE(e->itsDirectedElements->Contains(newOne));
  EXPECT_FALSE(e->itsDirectedElements->Contains(oldOne));
  // The element's own dependants list is not touched by the tree form.
  XCurve* other = Make("X");
  e->AddDependant(newOne);  // for a moment listed by the layer and by e
  e->ReplaceElementInLists(newOne, other);
  EXPECT_TRUE(e->itsDependants->Contains(newOne));
  EXPECT_EQ(e->itsAncestor, other);
  // ReplaceLinkedElement does change it; no new element removes the entries.
  e->ReplaceLinkedElement(newOne, nullptr);
  EXPECT_FALSE(e->itsDependants->Contains(newOne));
  e->ReplaceLinkedElement(other, nullptr);
  EXPECT_EQ(e->itsImageExceptions, nullptr);
  EXPECT_EQ(e->itsImageReferences, nullptr);
  EXPECT_EQ(e->itsDirectedElements, nullptr);
  EXPECT_EQ(e->itsAncestor, nullptr);
  // Put the tree back in order for the layer's teardown.
  oldOne->RemoveDependant(e);
  e->SetAncestor(&layer);
  e->itsGroupParent = e->itsClippingMask = e->itsKeyObject = nullptr;
}

// A batch re-targets every pair in one walk, as the pairs would one by one:
// the ancestor's replacement becomes the supervisor, a replacement by
// nothing removes the entries, an element outside the batch stays.
TEST_F(TreesTest, ABatchOfReplacementsActsLikeEachPairInTurn) {
  XCurve* a = Make("A");
  XCurve* b = Make("B");
  XCurve* kept = Make("K");
  XCurve* a2 = Make("a");
  XCurve* e = Make("E", a);
  e->itsAncestor2 = b;
  e->itsDirective = kept;
  e->itsGroupParent = a;
  e->AddImageException(a);
  e->AddImageException(b);
  e->AddImageReference(b, 3);
  e->AddImageReference(kept, 5);
  e->AddDirectedElement(b);
  e->AddDirectedElement(kept);

  ElementReplacements batch;
  batch.Add(a, a2);
  batch.Add(b, nullptr);
  batch.Add(kept, kept);  // replaced by itself: not kept in the batch
  e->ReplaceLinkedElements(batch);
  EXPECT_EQ(e->itsAncestor, a2);
  EXPECT_EQ(e->GetSupervisor(), a2);
  EXPECT_EQ(e->itsAncestor2, nullptr);
  EXPECT_EQ(e->itsDirective, kept);
  EXPECT_EQ(e->itsGroupParent, a2);
  EXPECT_TRUE(e->HasImageException(a2));
  EXPECT_FALSE(e->HasImageException(b));
  EXPECT_EQ(e->FindImageReference(3), nullptr);
  EXPECT_EQ(e->FindImageReference(5), kept);
  ASSERT_NE(e->itsDirectedElements, nullptr);
  EXPECT_EQ(e->itsDirectedElements->GetCount(), 1);
  EXPECT_TRUE(e->itsDirectedElements->Contains(kept));
  // Put the tree back in order for the layer's teardown.
  a->RemoveDependant(e);
  e->SetAncestor(&layer);
  e->itsGroupParent = nullptr;
}

TEST_F(TreesTest, ListingForTheFileWriterTakesEveryTreeInOrderWhateverItsWidth) {
  // The listing walks each dependants list taking its entries ahead of
  // their turn: lists shorter than, as long as and longer than the steps it
  // takes ahead, nested, must still give each element once, in the tree's
  // order (each element, then its dependants' trees in list order).
  std::vector<std::string> expected = {"L"};
  const int widths[] = {0, 1, 3, 4, 5, 9, 2};
  for (int t = 0; t < 7; ++t) {
    const std::string top(1, static_cast<char>('A' + t));
    XCurve* parent = Make(top);
    expected.push_back(top);
    for (int k = 0; k < widths[t]; ++k) {
      const std::string child = top + std::to_string(k);
      XCurve* made = Make(child, parent);
      expected.push_back(child);
      if (t == 5 && k == 0) {
        for (int g = 0; g < 6; ++g) {
          Make(child + "g" + std::to_string(g), made);
          expected.push_back(child + "g" + std::to_string(g));
        }
      }
    }
  }
  ElementExportLists lists;
  layer.CollectForExport(&lists, kExportTree);
  std::vector<std::string> names;
  for (const XElement* x : lists.elements) names.push_back(Name(x));
  EXPECT_EQ(names, expected);
}

TEST_F(TreesTest, CountingAndListingForTheFileWriter) {
  XCurve* a = Make("A");
  Make("a", a);
  Image* image = Make<Image>("I");
  XCurve* b = Make("B");
  ElementExportCounts counts;
  layer.CountForExport(&counts, kExportTree);
  EXPECT_EQ(counts.elements, 5);  // the layer, A, a, I and B
  EXPECT_EQ(counts.images, 1);
  EXPECT_EQ(counts.setkas, 0);
  ElementExportLists lists;
  a->CollectForExport(&lists, kExportTree);
  EXPECT_EQ(lists.elements.size(), 2u);
  EXPECT_EQ(lists.elements[0], a);

  image->Mark = 1;
  b->Mark = 1;
  ElementExportCounts marked;
  a->CountForExport(&marked, kExportMarked);
  EXPECT_EQ(marked.elements, 2);
  EXPECT_EQ(marked.images, 1);
  ElementExportLists forward;
  layer.CollectForExport(&forward, kExportMarked);
  ElementExportLists backward;
  layer.CollectForExport(&backward, kExportMarkedReversed);
  ASSERT_EQ(forward.elements.size(), 2u);
  EXPECT_EQ(forward.elements[0], image);  // an image is drawn first
  EXPECT_EQ(backward.elements[0], b);
  EXPECT_EQ(backward.images, (std::vector<XElement*>{image}));
  layer.ClearAllMarks();
}

// Changes noted inside batches of a thread move the list-rows counter once,
// when the outermost batch closes, and only when something was noted; the
// notes of another thread meanwhile move it at once.
TEST(ListRowsBatchTest, NotesInsideBatchesMoveTheCounterOnceAtTheOutermostClose) {
  const uint64_t start = GetListRowsStamp();
  { ListRowsBatch quiet; }
  EXPECT_EQ(GetListRowsStamp(), start);
  {
    ListRowsBatch outer;
    NoteListRowsChanged();
    {
      ListRowsBatch inner;
      NoteListRowsChanged();
      NoteListRowsChanged();
    }
    EXPECT_EQ(GetListRowsStamp(), start);
    std::thread([] { NoteListRowsChanged(); }).join();
    EXPECT_EQ(GetListRowsStamp(), start + 1);
    NoteListRowsChanged();
  }
  EXPECT_EQ(GetListRowsStamp(), start + 2);
  NoteListRowsChanged();  // outside any batch again: at once
  EXPECT_EQ(GetListRowsStamp(), start + 3);
}

}  // namespace
