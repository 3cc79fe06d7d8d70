// Row and cell geometry of the layers list and the element cells: the item
// at a height over collapsed layers, the row parts' boxes with the link
// marker's room for cuts, and the cell parts' boxes.
#include <gtest/gtest.h>

#include <memory>

#include "docwindow/RowGeometry.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/ElementKinds.h"
#include "foundation/PtrArray.h"
#include "tests/framework/AppFixture.h"

namespace {

using namespace docwindow;

struct Box {
  int32_t top, left, bottom, right;
  bool operator==(const Box&) const = default;
};
Box Of(const IntRect& r) { return {r.top, r.left, r.bottom, r.right}; }

class RowGeometryTest : public AppTest {};

TEST_F(RowGeometryTest, ItemAtAHeightOverTwoCollapsedLayers) {
  XDoc doc;
  auto* top = new XGodFather();
  auto* bottom = new XGodFather();
  top->SetDocument(&doc);
  bottom->SetDocument(&doc);
  top->SetLayerExpanded(0);
  bottom->SetLayerExpanded(0);
  doc.itsLayers->Append(bottom);  // item 1 is the bottom layer
  doc.itsLayers->Append(top);
  RowMeasures m;
  m.layerRow = 40;
  EXPECT_EQ(GetItemAtRowY(&doc, m, nullptr, 40, false, false), top);
  EXPECT_EQ(GetItemAtRowY(&doc, m, nullptr, 41, false, false), bottom);
  EXPECT_EQ(GetItemAtRowY(&doc, m, nullptr, 81, false, false), nullptr);
  EXPECT_EQ(GetItemAtRowY(&doc, m, nullptr, 81, true, false), bottom);
  EXPECT_EQ(GetRowTop(&doc, m, nullptr, top), 0);
  EXPECT_EQ(GetRowTop(&doc, m, nullptr, bottom), 40);
  EXPECT_EQ(GetRowTop(&doc, m, nullptr, nullptr), 80);
}

TEST_F(RowGeometryTest, RowPartsOfEveryKind) {
  RowMeasures m{40, 20, 50, 34, 300, 12, 8};
  RowItem layer;
  layer.top = 100;  // centre 120
  IntRect r;
  const struct {
    int32_t part;
    Box box;
  } layerParts[] = {{1, {128, 5, 144, 21}},  {2, {96, 5, 112, 21}},    {7, {112, 5, 128, 21}},
                    {3, {128, 89, 144, 105}}, {4, {128, 110, 144, 126}}, {5, {128, 126, 144, 142}},
                    {6, {128, 142, 144, 158}}};
  for (const auto& c : layerParts) {
    ASSERT_TRUE(RowPartRect(m, layer, c.part, &r)) << c.part;
    EXPECT_EQ(Of(r), c.box) << c.part;
  }
  // Part 3 ends 5 pixels left of part 4; 4, 5 and 6 touch.
  IntRect p3, p4, p5, p6;
  RowPartRect(m, layer, 3, &p3);
  RowPartRect(m, layer, 4, &p4);
  RowPartRect(m, layer, 5, &p5);
  RowPartRect(m, layer, 6, &p6);
  EXPECT_EQ(p4.left - p3.right, 5);
  EXPECT_EQ(p4.right, p5.left);
  EXPECT_EQ(p5.right, p6.left);
  // A layer has no element parts; an element none of a layer's.
  EXPECT_FALSE(RowPartRect(m, layer, 8, &r));
  EXPECT_EQ(Of(r), (Box{1, 1, -1, -1}));
  EXPECT_FALSE(RowPartRect(m, layer, 15, &r));

  RowItem element{RowKind::element, 200, 2, 0};  // centre 210, x = 2 * 12 + 5 = 29
  ASSERT_TRUE(RowPartRect(m, element, 8, &r));
  EXPECT_EQ(Of(r), (Box{202, 29, 218, 45}));
  EXPECT_FALSE(RowPartRect(m, element, 9, &r)) << "no link mode, no marker";
  RowItem cut{RowKind::cut, 300, 1, 0};  // centre 325, x 17
  const struct {
    int32_t part;
    Box box;
  } cutParts[] = {{10, {301, 17, 317, 33}}, {11, {317, 17, 333, 33}}, {12, {333, 17, 349, 33}}};
  for (const auto& c : cutParts) {
    ASSERT_TRUE(RowPartRect(m, cut, c.part, &r)) << c.part;
    EXPECT_EQ(Of(r), c.box) << c.part;
  }
  RowItem group{RowKind::container, 400, 0, 0};  // centre 417
  ASSERT_TRUE(RowPartRect(m, group, 13, &r));
  EXPECT_EQ(Of(r), (Box{401, 5, 417, 21}));
  ASSERT_TRUE(RowPartRect(m, group, 14, &r));
  EXPECT_EQ(Of(r), (Box{417, 5, 433, 21}));
}

TEST_F(RowGeometryTest, TheLinkMarkerOfACutMovesRightWithItsTileActions) {
  // A narrow pane, so that x0 decides: d·I + h + 49 = 12 + 50 + 49 = 111.
  RowMeasures m{40, 20, 50, 34, 100, 12, 8};
  RowItem cut{RowKind::cut, 0, 1, 3};
  cut.cutKind = kKindCutLine;
  IntRect clear, both;
  ASSERT_TRUE(RowPartRect(m, cut, 9, &clear));  // K 22: no growth
  EXPECT_EQ(Of(clear), (Box{25 - 8, 111, 25 + 8, 127}));
  cut.tilesActionTile = cut.tilesActionClip = 1;  // K 62: 40 more
  ASSERT_TRUE(RowPartRect(m, cut, 9, &both));
  EXPECT_EQ(both.left - clear.left, 40);
  // Never left of W - 22.
  m.width = 400;
  ASSERT_TRUE(RowPartRect(m, cut, 9, &both));
  EXPECT_EQ(both.left, 378);
  cut.linkMode = 7;
  EXPECT_FALSE(RowPartRect(m, cut, 9, &both));

  const struct {
    int32_t kind, tile, clip, k;
  } ks[] = {{3001, 1, 0, 62}, {3010, 1, 1, 82}, {3011, 0, 1, 22}, {3001, 0, 0, 0}, {3002, 0, 0, 22},
            {3002, 1, 0, 42}, {3002, 1, 1, 62}, {3203, 1, 1, 82}, {3203, 0, 0, 24}, {3203, 0, 1, 44},
            {3020, 1, 1, 0}};
  for (const auto& c : ks) EXPECT_EQ(CutLinkMarkerK(c.kind, c.tile, c.clip), c.k) << c.kind;
}

TEST_F(RowGeometryTest, CellParts) {
  const CellMeasures m{80, 120};
  CellItem cell;
  cell.v = 10;
  cell.h = 20;
  cell.paintType = 1;
  IntRect r;
  const struct {
    int32_t part;
    Box box;
  } parts[] = {{1, {15, 25, 31, 41}},   {2, {15, 119, 31, 135}}, {3, {31, 119, 47, 135}},
               {4, {72, 119, 88, 135}}, {5, {47, 119, 63, 135}}, {6, {47, 119, 63, 135}}};
  for (const auto& c : parts) {
    ASSERT_TRUE(CellPartRect(m, cell, c.part, &r)) << c.part;
    EXPECT_EQ(Of(r), c.box) << c.part;
  }
  // Fill and stroke: the box above the swatches 25 pixels higher.
  IntRect fillOnly, both;
  CellPartRect(m, cell, 6, &fillOnly);
  cell.paintType = 3;
  CellPartRect(m, cell, 6, &both);
  EXPECT_EQ(fillOnly.top - both.top, 25);
  // The summary lines exist only when shown and not empty.
  EXPECT_FALSE(CellPartRect(m, cell, 7, &r));
  cell.shortShown = true;
  cell.shortEmpty = false;
  ASSERT_TRUE(CellPartRect(m, cell, 7, &r));
  EXPECT_EQ(Of(r), (Box{36, 25, 46, 124}));
  cell.longShown = true;
  cell.longEmpty = false;
  ASSERT_TRUE(CellPartRect(m, cell, 8, &r));
  EXPECT_EQ(Of(r), (Box{48, 25, 58, 124}));
  cell.shortShown = false;
  ASSERT_TRUE(CellPartRect(m, cell, 8, &r));
  EXPECT_EQ(Of(r).top, 36);
  EXPECT_FALSE(CellPartRect(m, cell, 9, &r));
}

}  // namespace
