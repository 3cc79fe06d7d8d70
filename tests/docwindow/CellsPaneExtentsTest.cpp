// The cells pane passes by subtrees outside the area it draws, by extents it
// keeps between drawings. Whatever the edit, a drawing with the kept extents
// must be byte for byte the drawing that walks every element; and each edit
// here moves what the pane shows, so extents left stale would lose cells or
// links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "colour/PaintStyle.h"
#include "docwindow/CellsPane.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "elements/ElementTrees.h"
#include "foundation/PtrArray.h"
#include "host/Graphics.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"

namespace {

constexpr int kSide = 400;

class CellsPaneExtentsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    root = std::make_unique<TestRootView>(kSide, kSide);
    doc = std::make_unique<XDoc>();
    // Cells of 33 with spacings of 12 (no preview): a leaf takes 45 pixels
    // across, so the six bases' 24 leaves reach well past the pane.
    doc->itsDocInfo.ThumbnailType = 3;
    doc->itsDocInfo.LocalDetails = doc->itsDocInfo.GlobalDetails = 0;
    // The document renumbers its layer after a link edit, in its alignment.
    doc->itsDocInfo.SPaneAlignment = kTreeNumberingTopAligned;
    pane = new XSPane(doc.get(), root.get(), nullptr, kSide, kSide, 0, 0, 0, 0, 0);
    layer = new XGodFather();
    layer->SetDocument(doc.get());
    layer->SetLayerEnabled(1);
    doc->itsLayers->Append(layer);
    doc->itsCurrentLayer = layer;
    doc->itsPanes.cellsPane = pane;
    layer->itsCellsPane = pane;
    for (int b = 0; b < 6; ++b) {
      XElement* base = Add(layer);
      bases.push_back(base);
      for (int k = 0; k < 2; ++k) {
        XElement* c = Add(base);
        Add(c);
        Add(c);
      }
    }
    // Uneven in view: the second base's first branch holds three leaves.
    Add(bases[1]->itsDependants->GetItem(1));
    pane->UpdateCellMetrics();
    Renumber(kTreeNumberingTopAligned);
  }
  void TearDown() override {
    delete pane;
    doc.reset();
    root.reset();
    AppTest::TearDown();
  }
  XElement* Add(XElement* ancestor) {
    auto* e = new XCurve();
    e->AttachToAncestor(ancestor, nullptr);
    e->itsCellsPane = pane;
    e->itsPaintStyle->itsPaintType = kPaintNothing;
    return e;
  }
  void Renumber(int32_t mode) {
    layer->UpdateTreeNumbering(mode);
    pane->UpdateBoundsFromTree();
  }
  // The area drawn through the view, with or without passing by subtrees.
  std::vector<uint8_t> Draw(const IntRect& area, bool skipping, bool pictures = true) {
    pane->SetSkipsOutsideSubtrees(skipping);
    pane->SetKeepsCellPictures(pictures);
    auto bitmap = host::Bitmap::Create(kSide, kSide, host::PixelLayout::kPremultipliedARGB);
    {
      host::GraphicsContext context(*bitmap);
      root->Draw(area, &context);
      context.Flush();
    }
    const uint8_t* data = bitmap->GetData();
    return std::vector<uint8_t>(data, data + size_t(bitmap->GetStride()) * kSide);
  }
  XElement* Leaf(int base, int branch, int leaf) {
    return bases[base]->itsDependants->GetItem(branch)->itsDependants->GetItem(leaf);
  }

  std::unique_ptr<TestRootView> root;
  std::unique_ptr<XDoc> doc;
  XSPane* pane = nullptr;
  XGodFather* layer = nullptr;
  std::vector<XElement*> bases;
};

TEST_F(CellsPaneExtentsTest, EachEditIsDrawnAsTheFullWalkDrawsIt) {
  IntRect whole, part;
  SetIntRect(whole, 0, 0, kSide, kSide);
  SetIntRect(part, 150, 60, 330, 200);  // an update of a few cells
  // Each edit moves cells or links the pane shows. The first bases stand in
  // view; the last ones lie beyond the pane's right edge.
  const struct {
    const char* name;
    std::function<void()> edit;
  } edits[] = {
      {"nothing yet", [] {}},
      {"a leaf moved to a base out of view, renumbered",
       [&] {
         Leaf(0, 1, 2)->SetAncestor(bases[5]);
         Renumber(kTreeNumberingTopAligned);
       }},
      {"siblings reordered, renumbered",
       [&] {
         bases[1]->itsDependants->GetItem(1)->SetIndexInAncestor(2);
         Renumber(kTreeNumberingTopAligned);
       }},
      {"a far element's second ancestor in view", [&] { doc->SetAncestor2(Leaf(5, 2, 1), Leaf(0, 1, 1), false); }},
      {"a far element directed by one in view", [&] { doc->SetDirective(Leaf(4, 1, 2), bases[1], false); }},
      {"the other numbering",
       [&] {
         doc->itsDocInfo.SPaneAlignment = kTreeNumberingCentred;
         Renumber(kTreeNumberingCentred);
       }},
      {"an element added under the first base, renumbered",
       [&] {
         Add(Leaf(0, 1, 1));
         Renumber(kTreeNumberingCentred);
       }},
      {"a base in view deleted, renumbered",
       [&] {
         XElement* gone = bases[1];
         bases.erase(bases.begin() + 1);
         delete gone;
         Renumber(kTreeNumberingCentred);
       }},
  };
  // Selected cells take their own colours: a cell drawn for the wrong
  // element shows.
  doc->SelectOnly(Leaf(0, 2, 1));
  doc->SelectSecond(bases[2]);
  std::vector<uint8_t> before;
  for (const auto& e : edits) {
    e.edit();
    for (int pass = 0; pass < 2; ++pass) {
      const IntRect& area = pass == 0 ? whole : part;
      const std::vector<uint8_t> walked = Draw(area, false);
      const std::vector<uint8_t> kept = Draw(area, true);
      ASSERT_EQ(walked.size(), kept.size());
      EXPECT_TRUE(std::memcmp(walked.data(), kept.data(), walked.size()) == 0) << e.name << " pass " << pass;
      if (pass == 0) {
        EXPECT_TRUE(walked != before) << e.name << ": the edit changed nothing the pane shows";
        before = walked;
      }
    }
    // The element at each tree position, found through the kept extents
    // (the last drawing kept them) and by the full search.
    std::vector<XElement*> kept, searched;
    for (int32_t column = 0; column <= 5; ++column)
      for (int32_t row = -3; row <= 60; ++row) kept.push_back(pane->ElementAtCell(ElementCell{column, row}));
    pane->SetSkipsOutsideSubtrees(false);
    for (int32_t column = 0; column <= 5; ++column)
      for (int32_t row = -3; row <= 60; ++row) searched.push_back(pane->ElementAtCell(ElementCell{column, row}));
    EXPECT_TRUE(kept == searched) << e.name;
    EXPECT_GT(std::count_if(kept.begin(), kept.end(), [](XElement* x) { return x != nullptr; }), 20) << e.name;
  }
  // Over the whole pane fewer cells than elements are drawn: the far bases
  // are out of view.
  Draw(whole, true);
  EXPECT_GT(pane->GetCellsDrawn(), 0);
  EXPECT_LT(pane->GetCellsDrawn(), 5 * 7 + 2);
}

// A wholly visible cell's shadow, bar and frame come from one kept picture:
// byte for byte what drawing them gives, for every preview size, selected
// cells (their own colours), cells cut by the update's edge and a dropped-on
// cell's frame.
TEST_F(CellsPaneExtentsTest, CellPicturesDrawWhatTheCellsDraw) {
  IntRect whole, part, sliver;
  SetIntRect(whole, 0, 0, kSide, kSide);
  SetIntRect(part, 37, 50, 251, 171);  // cuts cells and their shadows
  SetIntRect(sliver, 100, 0, 103, kSide);
  doc->SelectOnly(Leaf(0, 1, 1));
  doc->SelectSecond(Leaf(0, 2, 1));
  int compared = 0;
  for (int32_t type : {0, 2, 3})
    for (int32_t local : {0, 1}) {
      doc->itsDocInfo.ThumbnailType = type;
      doc->itsDocInfo.LocalDetails = local;
      pane->UpdateCellMetrics();
      Renumber(kTreeNumberingTopAligned);
      for (const IntRect& area : {whole, part, sliver}) {
        const std::vector<uint8_t> drawn = Draw(area, true, false);
        const std::vector<uint8_t> kept = Draw(area, true, true);
        ++compared;
        EXPECT_TRUE(drawn == kept) << "preview size " << type << " details " << local << " area " << area.left;
      }
    }
  EXPECT_EQ(compared, 3 * 2 * 3);
}

}  // namespace
