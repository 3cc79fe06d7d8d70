// The layers list keeps its rows' offsets between lookups: after every kind
// of edit of the layers' drawing chains, group parents, expansion and layer
// order, the row tops and the item at every height must be those of a fresh
// walk over the document (computed here from the chains themselves), never
// the kept ones of before the edit.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "docwindow/LayersList.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "tests/document/DocTestKinds.h"
#include "tests/framework/ViewTestSupport.h"

namespace {

using namespace doc_test;

// One expected row, in pixels from the top of the list. It covers the heights top + 1 to top +
// height, so neighbouring rows share no height.
struct Row {
  XElement* item;
  int32_t top, height;
};

// Compares the list's answers with rows rebuilt from the document. The heights come from the
// list's own GetRowHeight, so what is tested is how they add up and which item is found, not the
// heights themselves.
class RowOffsetsTest : public LayersDocTest {
 protected:
  void SetUp() override {
    LayersDocTest::SetUp();
    root = std::make_unique<TestRootView>(400, 600);
    list = new XLayersList(doc.get(), root.get(), doc.get(), 240, 600, 0, 0, 0, 0, 1);
  }
  void TearDown() override {
    // The list goes before the root view and document it was built with, and the base fixture is
    // torn down last.
    delete list;
    list = nullptr;
    root.reset();
    LayersDocTest::TearDown();
  }

  // An element is hidden as soon as one group above it is collapsed, however far up. Its own
  // Expanded is not looked at, so a collapsed group still has its row.
  static bool Shown(const XElement* x) {
    for (const XElement* g = x->itsGroupParent; g != nullptr; g = g->itsGroupParent)
      if (g->Expanded == 0) return false;
    return true;
  }

  // The rows from the top of the list, and the top every element of an
  // expanded layer's chain answers (the rows of the elements drawn after it
  // stand above it; an element of a collapsed layer answers its layer's row
  // bottom), walked afresh.
  std::vector<Row> FreshRows(std::map<const XElement*, int32_t>* tops) const {
    std::vector<Row> rows;
    int32_t top = 0;
    // Layers count from 1 and the last one stands at the top of the list, hence the walk
    // downwards.
    for (int32_t i = doc->itsLayers->GetCount(); i >= 1; --i) {
      XGodFather* layer = doc->itsLayers->GetItem(i);
      const int32_t layerRow = list->GetRowHeight(layer);
      rows.push_back({layer, top, layerRow});
      (*tops)[layer] = top;
      top += layerRow;
      std::vector<XElement*> chain;
      // The chain links only forwards, from the layer to the element drawn last. It is collected
      // first so that it can be walked backwards, the last drawn being the uppermost row.
      for (XElement* x = layer->itsNextDrawn; x != nullptr; x = x->itsNextDrawn) chain.push_back(x);
      if (layer->IsLayerExpanded() == 0) {
        for (XElement* x : chain) (*tops)[x] = top;
        continue;
      }
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*tops)[*it] = top;
        // A hidden member adds no height, so it answers the same top as the next element below it.
        const int32_t h = Shown(*it) ? list->GetRowHeight(*it) : 0;
        if (h > 0) rows.push_back({*it, top, h});
        top += h;
      }
    }
    return rows;
  }

  void ExpectFresh(const std::string& edit) {
    SCOPED_TRACE(edit);
    std::map<const XElement*, int32_t> tops;
    const std::vector<Row> rows = FreshRows(&tops);
    for (const auto& [item, top] : tops) EXPECT_EQ(list->GetRowTop(item), top);
    // Rows of no height were left out and the others follow without gaps, so the last row's bottom
    // is the height of the whole list.
    const int32_t total = rows.empty() ? 0 : rows.back().top + rows.back().height;
    EXPECT_EQ(list->GetRowTop(nullptr), total);
    size_t r = 0;
    // With a first row 40 high, y 40 still finds it and y 41 the next, because r moves on only
    // when y is past the bottom. The 30 heights after the last row must find nothing.
    for (int32_t y = 1; y <= total + 30; ++y) {
      while (r < rows.size() && y > rows[r].top + rows[r].height) ++r;
      XElement* want = r < rows.size() ? rows[r].item : nullptr;
      ASSERT_EQ(list->GetItemAtRowY(y, false, false), want) << "y " << y;
    }
    if (!rows.empty()) {
      // With the first flag true, a height below all rows gives the last row instead of null.
      EXPECT_EQ(list->GetItemAtRowY(total + 100, true, false), rows.back().item);
    }
  }

  std::unique_ptr<TestRootView> root;
  XLayersList* list = nullptr;
};

TEST_F(RowOffsetsTest, KeptOffsetsFollowEveryEdit) {
  XGodFather* bottom = AddLayer();
  XGodFather* top = AddLayer();
  for (XGodFather* l : {bottom, top}) l->SetLayerExpanded(1);
  XCurve* a = Add(top);
  XCurve* b = Add(top);
  auto* g = Add<XGroupObject>(top);
  XCurve* m1 = AddIn(top, g);
  XCurve* m2 = AddIn(top, g);
  XCurve* low = Add(bottom);
  XCut* cut = nullptr;
  XCurve* stray = nullptr;
  XElement* skipped = nullptr;
  // This check also makes the list look up its offsets before the first edit, so that there are
  // kept ones to go stale.
  ExpectFresh("start");

  // The order matters: each edit works on the document the earlier ones left, and cut and skipped
  // are set by one entry and used by a later one.
  const struct {
    const char* name;
    std::function<void()> edit;
  } edits[] = {
      {"a curve appended", [&] { Add(top); }},
      {"group expanded by its field", [&] { g->Expanded = 1; }},
      {"a member added to the open group", [&] { AddIn(top, g); }},
      {"group collapsed by copying another's expansion", [&] { g->CopyExpandedFrom(a); }},
      {"group opened again", [&] { g->Expanded = 1; }},
      {"a cut appended to the bottom layer", [&] { cut = Add<XCut>(bottom); }},
      {"moved in drawing order", [&] { b->MoveInDrawingOrder(a, nullptr, 0, 0); }},
      {"a member taken out of its group", [&] { m1->SetGroupParent(nullptr); }},
      {"taken into the group again", [&] { m1->SetGroupParent(g); }},
      {"unlinked from the chain", [&] { a->UnlinkFromDrawingChain(nullptr); }},
      {"linked in after the layer", [&] { a->InsertIntoDrawingChain(top, nullptr, false); }},
      {"a member deleted", [&] { delete m2; }},
      {"an element made, then linked by hand at the chain's end",
       [&] {
         stray = new XCurve();
         stray->SetAncestor(top);
         XElement* last = top;
         while (last->itsNextDrawn != nullptr) last = last->itsNextDrawn;
         // The link is written straight into the field, with no call to a chain method such as
         // InsertIntoDrawingChain.
         last->itsNextDrawn = stray;
       }},
      {"an element skipped by replacing the link to it with its next",
       [&] {
         // Remembered because the chain no longer leads to it after the replacement, and the next
         // edit links it in again after a.
         skipped = a->itsNextDrawn;
         a->ReplaceLinkedElement(skipped, skipped->itsNextDrawn);
       }},
      {"the skipped element linked in again", [&] { skipped->InsertIntoDrawingChain(a, nullptr, false); }},
      {"the top layer collapsed", [&] { top->SetLayerExpanded(0); }},
      {"the layers reordered", [&] { doc->itsLayers->MoveItemTo(top, 1); }},
      {"the top layer opened", [&] { top->SetLayerExpanded(1); }},
      {"the cut moved in its layer's drawing order", [&] { cut->MoveInDrawingOrder(low, nullptr, 0, 0); }},
      {"the group deleted with its members left in the chain", [&] { delete g; }},
      {"a new layer", [&] { AddLayer()->SetLayerExpanded(1); }},
  };
  for (const auto& e : edits) {
    e.edit();
    ExpectFresh(e.name);
  }
}

}  // namespace
