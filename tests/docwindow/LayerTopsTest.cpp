// The row geometry keeps a table of the layers' row tops per document and
// list. After each kind of change the document makes to its layers (expand
// and collapse, add, remove and move a layer, add and remove an element, a
// group's expansion, a rename, other row heights) every row top, the item at
// every height (each form of the lookup) and the first layer reaching each
// height must be those of a fresh walk over the document's chains, computed
// here from the rows' rules, never those of the table kept from before.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "docwindow/LayersList.h"
#include "document/LayerInfo.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "elements/ElementServices.h"
#include "host/Graphics.h"
#include "tests/document/DocTestKinds.h"
#include "tests/framework/ViewTestSupport.h"

namespace {

using namespace doc_test;

// The element row heights the lookups ask of the element engine's services.
int32_t gPlain = 24, gCut = 56, gContainer = 40;
int32_t PlainHeight(const XLayersList*) { return gPlain; }
int32_t CutHeight(const XLayersList*) { return gCut; }
int32_t ContainerHeight(const XLayersList*) { return gContainer; }

struct Row {
  XElement* item;
  int32_t top, height;
};

class LayerTopsTest : public LayersDocTest {
 protected:
  void SetUp() override {
    LayersDocTest::SetUp();
    doc->keepUndo = true;
    root = std::make_unique<TestRootView>(400, 600);
    list = new XLayersList(doc.get(), root.get(), doc.get(), 240, 600, 0, 0, 0, 0, 1);
    saved = GetElementPaneServices();
    ElementPaneServices s = saved;
    s.GetPlainRowHeight = &PlainHeight;
    s.GetCutRowHeight = &CutHeight;
    s.GetContainerRowHeight = &ContainerHeight;
    InstallElementPaneServices(s);
    gPlain = 24;
    gCut = 56;
    gContainer = 40;
    m = list->GetMeasures();
  }
  void TearDown() override {
    InstallElementPaneServices(saved);
    delete list;
    list = nullptr;
    root.reset();
    LayersDocTest::TearDown();
  }

  static bool Shown(const XElement* x) {
    for (const XElement* g = x->itsGroupParent; g != nullptr; g = g->itsGroupParent)
      if (g->Expanded == 0) return false;
    return true;
  }
  static int32_t ElementHeight(const XElement* x) {
    if (!Shown(x)) return 0;
    return x->IsCut() ? gCut : x->IsContainer() ? gContainer : gPlain;
  }

  // Every row from the top (the top layer is the array's last item; an
  // expanded layer's rows run from its chain's end up), each layer's place
  // in the array with its row top, and the top every item answers (an
  // element of a collapsed layer answers its layer row's bottom).
  struct Fresh {
    std::vector<Row> rows;
    std::vector<std::pair<int32_t, int32_t>> layers;  // array index, row top; top layer first
    std::vector<int32_t> blockEnds;                    // where each layer's rows end
    std::map<const XElement*, int32_t> tops;
    int32_t total = 0;
  };
  Fresh Walk() const {
    Fresh f;
    int32_t top = 0;
    for (int32_t i = doc->itsLayers->GetCount(); i >= 1; --i) {
      XGodFather* layer = doc->itsLayers->GetItem(i);
      f.layers.emplace_back(i, top);
      f.rows.push_back({layer, top, m.layerRow});
      f.tops[layer] = top;
      top += m.layerRow;
      std::vector<XElement*> chain;
      for (XElement* x = layer->itsNextDrawn; x != nullptr; x = x->itsNextDrawn) chain.push_back(x);
      if (layer->IsLayerExpanded()) {
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
          f.tops[*it] = top;
          const int32_t h = ElementHeight(*it);
          if (h > 0) f.rows.push_back({*it, top, h});
          top += h;
        }
      } else {
        for (XElement* x : chain) f.tops[x] = top;
      }
      f.blockEnds.push_back(top);
    }
    f.total = top;
    return f;
  }

  // The item at y as the lookups' rules give it: the row reaching down to
  // y (the top layer for y at or above the top); layer rows only: the first
  // layer row reaching down to y; below every row with clamp: a collapsed
  // bottom layer, else (elements allowed) the last row of an expanded
  // bottom layer with element rows; otherwise none.
  XElement* Expected(const Fresh& f, int32_t y, bool clamp, bool layersOnly) const {
    for (const Row& r : f.rows) {
      if (layersOnly && !r.item->IsLayer()) continue;
      if (y <= r.top + r.height) return r.item;
    }
    if (!clamp || f.rows.empty()) return nullptr;
    XGodFather* bottom = doc->itsLayers->GetItem(1);
    if (!bottom->IsLayerExpanded()) return bottom;
    if (layersOnly) return nullptr;
    return f.rows.back().item != bottom ? f.rows.back().item : nullptr;
  }

  void ExpectFresh(const std::string& edit) {
    SCOPED_TRACE(edit);
    const Fresh f = Walk();
    for (const auto& [item, top] : f.tops) EXPECT_EQ(docwindow::GetRowTop(doc.get(), m, list, item), top);
    EXPECT_EQ(docwindow::GetRowTop(doc.get(), m, list, nullptr), f.total);
    for (int32_t y = -2; y <= f.total + 30; ++y) {
      for (const bool clamp : {false, true}) {
        for (const bool layersOnly : {false, true}) {
          ASSERT_EQ(docwindow::GetItemAtRowY(doc.get(), m, list, y, clamp, layersOnly),
                    Expected(f, y, clamp, layersOnly))
              << "y " << y << " clamp " << clamp << " layers only " << layersOnly;
        }
      }
      int32_t index = 0, top = 0;
      size_t k = 0;
      while (k < f.blockEnds.size() && f.blockEnds[k] <= y) ++k;
      ASSERT_EQ(docwindow::FindFirstLayerReaching(doc.get(), m, list, y, &index, &top), k < f.blockEnds.size())
          << "y " << y;
      if (k < f.blockEnds.size()) {
        ASSERT_EQ(index, f.layers[k].first) << "y " << y;
        ASSERT_EQ(top, f.layers[k].second) << "y " << y;
      }
    }
  }

  std::unique_ptr<TestRootView> root;
  XLayersList* list = nullptr;
  ElementPaneServices saved;
  docwindow::RowMeasures m;
};

TEST_F(LayerTopsTest, KeptTopsFollowEveryChangeOfTheLayers) {
  XGodFather* bottom = AddLayer();
  XGodFather* middle = AddLayer();
  XGodFather* top = AddLayer();
  for (XGodFather* l : {bottom, middle, top}) l->SetLayerExpanded(1);
  Add(bottom);
  XCurve* a = Add(middle);
  Add<XCut>(middle);
  auto* g = Add<XGroupObject>(top);
  AddIn(top, g);
  AddIn(top, g);
  g->Expanded = 1;
  Add(top);
  doc->SetCurrentLayer(middle);
  XCurve* added = nullptr;
  XGodFather* made = nullptr;
  ExpectFresh("start");

  const struct {
    const char* name;
    std::function<void()> edit;
  } edits[] = {
      {"the middle layer collapsed", [&] { middle->SetLayerExpanded(0); }},
      {"the middle layer expanded", [&] { middle->SetLayerExpanded(1); }},
      {"the top layer collapsed by its information", [&] { top->itsLayerInfo->SetExpanded(0); }},
      {"the top layer takes the middle one's information", [&] { top->CopyLayerFrom(middle); }},
      {"a new layer through the document", [&] {
         doc->NewLayer();
         made = doc->itsCurrentLayer;
       }},
      {"the new layer expanded", [&] { made->SetLayerExpanded(1); }},
      {"an element added to the new layer", [&] { added = Add(made); }},
      {"the new layer moved below the bottom one", [&] { doc->InsertLayerAfter(made, nullptr); }},
      {"the new layer moved above the top one", [&] { doc->InsertLayerBefore(made, nullptr); }},
      {"the new layer moved below the middle one", [&] { doc->InsertLayerAfter(made, middle); }},
      {"two layers swapped in the array", [&] { doc->itsLayers->Swap(1, doc->itsLayers->GetCount()); }},
      {"a layer moved in the array", [&] { doc->itsLayers->MoveItemTo(top, 2); }},
      {"a layer taken out of the array, kept", [&] { doc->itsLayers->Remove(middle); }},
      {"the layer put back on top", [&] { doc->itsLayers->Append(middle); }},
      {"an element deleted", [&] { delete added; }},
      {"an element added to the middle layer", [&] { Add(middle); }},
      {"the group collapsed by its field", [&] { g->Expanded = 0; }},
      {"the group opened by its field", [&] { g->Expanded = 1; }},
      {"an element deleted from the middle layer", [&] { delete a; }},
      {"a layer renamed", [&] {
         xCFStringHandler name;
         name.AppendCString("A much longer name than any layer had before");
         top->SetLayerName(&name);
       }},
      {"the layer rows higher", [&] { m.layerRow = 70; }},
      {"the plain element rows lower", [&] { gPlain = 18; }},
      {"the cut rows higher", [&] { gCut = 80; }},
      {"the current layer deleted through the document", [&] {
         doc->SetCurrentLayer(made);
         doc->DeleteCurrentLayer();
       }},
      {"the deletion undone", [&] { doc->Undo(); }},
      {"the current layer merged with its neighbour", [&] { doc->MergeLayerWithNeighbour(); }},
  };
  for (const auto& e : edits) {
    e.edit();
    ExpectFresh(e.name);
  }
}

// The list's drawing starts its walk from the same table: scrolled down,
// then the layers above the area reordered, expanded and collapsed with no
// word to the list, it draws what a fresh list at the same place draws.
TEST_F(LayerTopsTest, TheListDrawsWhatAFreshListDrawsAfterTheLayersChange) {
  InstallElementPaneServices(saved);  // the list's own heights
  std::vector<XGodFather*> layers;
  for (int32_t i = 0; i < 30; ++i) {
    layers.push_back(AddLayer());
    layers.back()->SetLayerExpanded(i % 4 != 0 ? 1 : 0);
    for (int32_t k = 0; k < i % 5; ++k) Add(layers.back());
  }
  // The top layer's rows the only ones of their height (a move of it changes
  // the top of every layer between its old and new places).
  for (int32_t k = 0; k < 3; ++k) Add(layers.back());
  auto draw = [&] {
    auto bitmap = host::Bitmap::Create(400, 600, host::PixelLayout::kPremultipliedARGB);
    host::GraphicsContext context(*bitmap);
    context.SetFillColor(host::RGBA{1, 1, 1, 1});
    context.FillRect(host::Rect{0, 0, 400, 600});
    IntRect whole;
    SetIntRect(whole, 0, 0, 400, 600);
    root->Draw(whole, &context);
    context.Flush();
    std::vector<uint32_t> out;
    for (int y = 0; y < 600; y += 3)
      for (int x = 0; x < 400; x += 7) {
        const host::Pixel8 p = bitmap->ReadPixel(x, y);
        out.push_back(uint32_t(p.red) << 16 | uint32_t(p.green) << 8 | p.blue);
      }
    return out;
  };
  constexpr int32_t kScroll = 1500;
  auto fresh = [&] {
    auto* other = new XLayersList(doc.get(), root.get(), doc.get(), 240, 600, 0, 0, 0, 0, 1);
    list->Hide();
    other->ScrollBy(false, false, false, 0, kScroll);
    const auto pixels = draw();
    const int32_t drawn = other->GetRowsDrawn();
    delete other;
    list->Show();
    return std::make_pair(pixels, drawn);
  };
  list->ScrollBy(false, false, false, 0, kScroll);
  const struct {
    const char* name;
    std::function<void()> edit;
  } edits[] = {
      {"as made", [] {}},
      {"the top layer moved to the bottom", [&] { doc->itsLayers->MoveItemTo(layers.back(), 1); }},
      {"a layer above the area collapsed", [&] { layers[27]->SetLayerExpanded(0); }},
      {"a layer above the area expanded", [&] { layers[28]->SetLayerExpanded(1); }},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    e.edit();
    const auto own = draw();
    const int32_t drawn = list->GetRowsDrawn();
    const auto [want, wantDrawn] = fresh();
    EXPECT_GT(wantDrawn, 0);
    EXPECT_EQ(drawn, wantDrawn);
    EXPECT_TRUE(own == want);
  }
}

}  // namespace
