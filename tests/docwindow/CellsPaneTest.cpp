// The element cells pane's metrics by the preview size code and the detail
// rows, and the placement of cells with its inverse for hit tests in both
// growth directions.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "docwindow/CellsPane.h"
#include "docwindow/ElementDragRecords.h"
#include "document/DocWindowSide.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/DragEntries.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "elements/ElementTrees.h"
#include "host/Graphics.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"

namespace {

// Answers each title request with the same word, so a menu can be built without real titles; the
// test that installs it compares command numbers alone.
class TitlesBartender : public CBartender {
 public:
  void GetCommandTitle(int32_t, xCFStringHandler* title) override { title->AppendCString("item"); }
};

// A placed image as far as the menu asks.
class PlacedImage : public XCurve {
 public:
  // Built on XCurve so that it attaches to a layer like other elements, yet it answers no to both
  // curve questions and yes to both image questions.
  bool IsCurveOrBase() const override { return false; }
  bool IsCurve() const override { return false; }
  bool IsRasterImage() const override { return true; }
  bool IsPlacedImage() const override { return true; }
};

// One document and one pane inside a 600 by 600 root for each test. The pane is a raw pointer that
// the fixture owns; the layers and elements are made by the tests themselves.
class CellsPaneTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    root = std::make_unique<TestRootView>(600, 600);
    doc = std::make_unique<XDoc>();
    pane = new XSPane(doc.get(), root.get(), nullptr, 500, 500, 0, 0, 0, 0, 0);
  }
  void TearDown() override {
    // Reverse order of SetUp: the pane was built on the document and the root view, so it goes
    // before either of them.
    delete pane;
    doc.reset();
    root.reset();
    AppTest::TearDown();
  }
  std::unique_ptr<TestRootView> root;
  std::unique_ptr<XDoc> doc;
  XSPane* pane = nullptr;
};

// Each cell is square until detail rows are added, and each of the two rows adds 12 to the height
// alone. For type 1 that gives 85 by 85, then 85 by 97, then 85 by 109.
TEST_F(CellsPaneTest, MetricsByPreviewSizeAndDetailRows) {
  // These two checks must precede the first UpdateCellMetrics: 110 by 139 are the constructor's
  // values, and no case below gives them back.
  EXPECT_EQ(pane->GetCellWidth(), 110) << "before the first update";
  EXPECT_EQ(pane->GetCellHeight(), 139);
  // The last entry, 7, is a code outside the run 0 to 3 and has to fall back to the width of type
  // 0.
  const struct {
    int32_t type, width;
  } cases[] = {{0, 103}, {1, 85}, {2, 67}, {3, 33}, {7, 103}};
  for (const auto& c : cases) {
    doc->itsDocInfo.ThumbnailType = c.type;
    // Both flags are cleared again because the case before left them at 1; otherwise the square
    // check would see 24 too many.
    doc->itsDocInfo.LocalDetails = 0;
    doc->itsDocInfo.GlobalDetails = 0;
    pane->UpdateCellMetrics();
    EXPECT_EQ(pane->GetCellWidth(), c.width) << c.type;
    EXPECT_EQ(pane->GetCellHeight(), c.width) << c.type;
    doc->itsDocInfo.LocalDetails = 1;
    pane->UpdateCellMetrics();
    EXPECT_EQ(pane->GetCellHeight(), c.width + 12) << c.type;
    doc->itsDocInfo.GlobalDetails = 1;
    pane->UpdateCellMetrics();
    EXPECT_EQ(pane->GetCellHeight(), c.width + 24) << c.type;
  }
  // With no document to read, the metrics equal those of type 0 with both detail rows: 103 wide
  // and 103 + 24 = 127 high.
  XSPane orphan(nullptr, root.get(), nullptr, 100, 100, 0, 0, 0, 0, 0);
  orphan.UpdateCellMetrics();
  EXPECT_EQ(orphan.GetCellWidth(), 103);
  EXPECT_EQ(orphan.GetCellHeight(), 127);
  // A value that no hit in these tests gives, so an untouched output shows up as -1.
  int32_t half = -1;
  EXPECT_EQ(orphan.CellAtPoint(IntPoint{50, 50}, &half), 0);
  EXPECT_EQ(half, -1) << "nothing stored without a document";
}

// Runs the placement forwards, checks it against plain arithmetic, then feeds the cell's centre
// back to the hit test. Columns count half steps, which lets an ancestor stand midway over two
// dependants.
TEST_F(CellsPaneTest, CellOriginAndCellAtPointAgreeInBothDirections) {
  doc->itsDocInfo.ThumbnailType = 0;
  doc->itsDocInfo.LocalDetails = 1;
  doc->itsDocInfo.GlobalDetails = 0;
  pane->UpdateCellMetrics();  // 103 x 115, steps 115 across and 127 along a downward tree
  for (int32_t direction : {0, 1}) {
    doc->itsDocInfo.SPaneDirection = direction;
    for (int32_t depth = 1; depth <= 4; ++depth) {
      for (int32_t column = 0; column <= 6; ++column) {
        // The point returned is the cell's bottom right corner. Depth 1, column 0 gives h 115 and
        // v 127 for a 103 by 115 cell, so its left and top edges both lie at 12, one spacing in.
        const IntPoint corner = pane->CellOrigin(depth, column);
        if (direction == 0) {
          EXPECT_EQ(corner.v, depth * 127);
          // The product is taken before halving, which matters for odd columns: column 3 gives 345
          // / 2 = 172, while three rounded halves of 57 would give 171.
          EXPECT_EQ(corner.h, 115 + column * 115 / 2);
        } else {
          // In the other direction the axes trade places: depth advances across by 115, and
          // columns advance down by half of 127, so column 1 has its bottom edge at 127 + 63 =
          // 190.
          EXPECT_EQ(corner.h, depth * 115);
          EXPECT_EQ(corner.v, 127 + column * 127 / 2);
        }
        // The cell's centre: its depth, and the half step the cell mostly
        // covers (its left tenth lies over the step before).
        const IntPoint centre{corner.v - pane->GetCellHeight() / 2, corner.h - pane->GetCellWidth() / 2};
        // Reset for each cell, so that a call which stores nothing cannot pass on the result of
        // the cell before.
        int32_t half = -1;
        EXPECT_EQ(pane->CellAtPoint(centre, &half), depth) << direction << " " << depth << " " << column;
        EXPECT_EQ(half, column + 1) << direction << " " << depth << " " << column;
      }
    }
  }
}

// A base with two curves on it and one more below the first: no pixel of a
// link line inside any cell, and the lines in the gaps between them.
TEST_F(CellsPaneTest, LinkLinesStayBetweenTheCells) {
  auto* layer = new XGodFather();
  layer->SetDocument(doc.get());
  doc->itsLayers->Append(layer);
  doc->itsCurrentLayer = layer;
  doc->itsPanes.cellsPane = pane;
  // Attaches a new curve under the given ancestor and ties it to the pane. It gets no paint, so
  // that the red found later can be put down to the links.
  auto add = [&](XElement* ancestor) {
    auto* e = new XCurve();
    e->AttachToAncestor(ancestor, nullptr);
    e->itsCellsPane = pane;
    e->itsPaintStyle->itsPaintType = kPaintNothing;
    return e;
  };
  layer->itsCellsPane = pane;
  XCurve* base = add(layer);
  XCurve* a = add(base);
  add(base);
  add(a);
  doc->itsDocInfo.ThumbnailType = 3;  // no preview: a cell is its bar alone
  doc->itsDocInfo.LocalDetails = doc->itsDocInfo.GlobalDetails = 0;
  pane->UpdateCellMetrics();
  // Numbering works on the tree as it stands, so it has to follow the last add and come before
  // anything that reads columns or cell rectangles.
  layer->UpdateTreeNumbering(kTreeNumberingTopAligned);
  ASSERT_EQ(base->CellColumn, 1);
  ASSERT_EQ(a->CellColumn, 2);
  // Two leaves wide, three levels deep, cells of 33 with spacings of 12.
  const IntPoint extent = pane->TreeExtent();
  // One leading spacing of 12, then 33 + 12 = 45 for each leaf or level: 102 across and 147 down.
  EXPECT_EQ(extent.h, 12 + 2 * 45);
  EXPECT_EQ(extent.v, 12 + 3 * 45);
  // The first call shrinks the pane from 500 by 500 to the tree and reports a change; the second
  // finds the bounds already right and reports none.
  EXPECT_TRUE(pane->UpdateBoundsFromTree());
  EXPECT_FALSE(pane->UpdateBoundsFromTree());

  // The pane's own text colour, which the links take: pure red.
  const RGBColor16 red{65535, 0, 0};
  const RGBColor16 three[3] = {red, red, red};
  pane->SetThreeColorsA(three, true);
  // The limits leave room for a slightly blended line: 255, 60, 60 still counts as red, whereas
  // white fails on its green and blue.
  auto isLink = [](const host::Pixel8& p) { return p.red > 200 && p.green < 80 && p.blue < 80; };
  // As large as the root view, and the pane sits at 0, 0 in it, so cell rectangles serve directly
  // as pixel positions below.
  auto bitmap = host::Bitmap::Create(600, 600, host::PixelLayout::kPremultipliedARGB);
  {
    host::GraphicsContext context(*bitmap);
    IntRect whole;
    SetIntRect(whole, 0, 0, 600, 600);
    root->Draw(whole, &context);
    // Drawing has to be flushed before any pixel is read from the bitmap.
    context.Flush();
  }
  EXPECT_EQ(pane->GetCellsDrawn(), 4);
  std::vector<XElement*> cells = {base, a};
  // These lists count from 1 up to and including GetCount.
  for (int32_t i = 1; i <= base->itsDependants->GetCount(); ++i) cells.push_back(base->itsDependants->GetItem(i));
  for (int32_t i = 1; i <= a->itsDependants->GetCount(); ++i) cells.push_back(a->itsDependants->GetItem(i));
  int32_t linkPixels = 0;
  for (XElement* e : cells) {
    const IntRect r = pane->CellRect(e);
    // Two pixels are left out along each edge, so a line that merely touches the border does not
    // count; 29 of a 33 pixel cell's rows are scanned.
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.right - 2; ++x) {
        if (isLink(bitmap->ReadPixel(x, y))) ++linkPixels;
      }
  }
  EXPECT_EQ(linkPixels, 0) << "a link line runs through a cell";
  // Below the base cell's middle, in the gap above its dependants: a line.
  const IntRect b = pane->CellRect(base);
  const int x = (b.left + b.right) / 2;
  // Three pixels below the cell is well within the spacing of 12 that separates it from the next
  // level.
  const host::Pixel8 gap = bitmap->ReadPixel(x, b.bottom + 3);
  EXPECT_TRUE(isLink(gap)) << "the lower stub of the base";
  // The bar to the second dependant, half a spacing above the second row.
  const IntRect second = pane->CellRect(base->itsDependants->GetItem(2));
  EXPECT_TRUE(isLink(bitmap->ReadPixel((b.right + second.left) / 2, second.top - 6)));
}

// Follows one click on the box through press and release: the press marks the hot part, and the
// release changes the element and leaves one step to undo.
TEST_F(CellsPaneTest, TheVisibilityBoxTogglesWithUndoUnlessTheLayerIsLocked) {
  auto* layer = new XGodFather();
  layer->SetDocument(doc.get());
  layer->SetLayerEnabled(1);
  doc->itsLayers->Append(layer);
  doc->itsCurrentLayer = layer;
  auto* e = new XCurve();
  e->AttachToAncestor(layer, nullptr);
  e->visible = 1;
  doc->itsDocInfo.ThumbnailType = 0;
  pane->UpdateCellMetrics();
  // Without a numbered tree the element would have no settled cell for the box and the hit test to
  // refer to.
  layer->UpdateTreeNumbering(kTreeNumberingTopAligned);
  IntRect box;
  // Part 2 is the visibility box, the same number that GetHotPart gives while it is pressed.
  ASSERT_TRUE(pane->GetCellPartRect(&box, 2, e));
  const IntRect cell = pane->CellRect(e);
  EXPECT_EQ(box.top, cell.top + 5);
  // In a cell 103 wide this puts the box's left edge 82 pixels from the cell's left edge.
  EXPECT_EQ(box.left, cell.right - 21);
  const IntPoint inside{(box.top + box.bottom) / 2, (box.left + box.right) / 2};
  EXPECT_EQ(pane->HitElementInCurrentLayer(inside), e);
  EventModifiers one;
  one.clickCount = 1;
  ASSERT_TRUE(pane->BeginTracking(inside, &one));
  EXPECT_EQ(pane->GetHotPart(), 2);
  pane->EndTracking(inside, &one, false);
  EXPECT_EQ(e->visible, 0);
  doc->Undo();
  EXPECT_EQ(e->visible, 1) << "the undo step shows it again";
  // A locked layer's box selects the element instead.
  layer->SetLayerEnabled(0);
  // False means that no tracking has begun, so no EndTracking follows here; the press alone makes
  // the selection and visible keeps its 1.
  EXPECT_FALSE(pane->BeginTracking(inside, &one));
  EXPECT_EQ(doc->GetFirstSelected(), e);
  EXPECT_EQ(e->visible, 1);
}

// Each drop runs in the same order: enter, hover over a point to choose the target, exit, then
// receive. A receive result of 0 means done and -1 means refused.
TEST_F(CellsPaneTest, CellDropsMoveRefuseAndPaint) {
  auto* layer = new XGodFather();
  layer->SetDocument(doc.get());
  layer->SetLayerEnabled(1);
  doc->itsLayers->Append(layer);
  doc->itsCurrentLayer = layer;
  auto add = [&](XElement* ancestor) {
    auto* e = new XCurve();
    e->AttachToAncestor(ancestor, nullptr);
    return e;
  };
  // The layer holds base and top, base holds a and b, and a holds leaf. Thus top has the layer as
  // its direct ancestor, while leaf can change from a to its sibling b.
  XCurve* base = add(layer);
  XCurve* a = add(base);
  XCurve* b = add(base);
  XCurve* leaf = add(a);  // two ancestors above it
  XCurve* top = add(layer);  // on the layer directly
  doc->itsDocInfo.ThumbnailType = 0;
  pane->UpdateCellMetrics();
  layer->UpdateTreeNumbering(kTreeNumberingTopAligned);
  auto centre = [&](XElement* e) {
    const IntRect r = pane->CellRect(e);
    return IntPoint{(r.top + r.bottom) / 2, (r.left + r.right) / 2};
  };
  ASSERT_EQ(pane->HitElementInCurrentLayer(centre(b)), b);
  DragEntryList* entries = nullptr;
  // Replaces the offered list. The pointer is cleared after the delete because AddDragEntry works
  // on the list it is handed and must start from an empty one.
  auto offer = [&](XElement* e) {
    DeleteDragEntryList(entries);
    entries = nullptr;
    docwindow::ElementDragRecord record;
    docwindow::OfferDraggedItem(OfferedKind::kCell, doc.get(), e, &record);
    // The cell records are honoured only for an open document.
    AddDragEntry(&entries, 0, nullptr, kDragTypeElementCell, &record, sizeof record);
  };
  docwindow::OpenDocumentForDrags(doc.get());
  // A directly layer-dependent element onto another curve: no target.
  offer(top);
  pane->DragEntered(entries);
  pane->CanAcceptDrag(entries, centre(b));
  EXPECT_EQ(pane->GetDropTarget(), nullptr);
  pane->DragExited(true);
  // The receive refuses by itself, even though hovering found no target, and the element keeps its
  // place on the layer.
  EXPECT_EQ(pane->ReceiveDropItem(entries, 1, false, centre(b)), -1);
  EXPECT_EQ(top->itsAncestor, layer);
  // An element two levels down moves onto the other curve.
  offer(leaf);
  pane->DragEntered(entries);
  EXPECT_EQ(pane->CanAcceptDrag(entries, centre(b)), kDragAcceptGeneric);
  EXPECT_EQ(pane->GetDropTarget(), b);
  pane->DragExited(true);
  EXPECT_EQ(pane->ReceiveDropItem(entries, 1, false, centre(b)), 0);
  EXPECT_EQ(leaf->itsAncestor, b);
  // A paint onto a fill-only element goes to its fill.
  layer->UpdateTreeNumbering(kTreeNumberingTopAligned);
  a->itsPaintStyle->itsPaintType = kPaintFill;
  DeleteDragEntryList(entries);
  entries = nullptr;
  xColorObj colour;
  colour.SetRGB(0, nullptr, nullptr, 0, 0.5, 1);
  xGradient_or_xColor paint;
  paint.SetColor(&colour);
  PaintDragRecord record;
  SetPaintDragRecord(&record, &paint);
  // The paint travels under its own drag type, so the pane takes it as a colour for a and not as
  // an element to move.
  AddDragEntry(&entries, 0, nullptr, kPaintDragType, &record, sizeof record);
  ASSERT_TRUE(pane->AcceptsDragEntries(entries));
  pane->DragEntered(entries);
  pane->CanAcceptDrag(entries, centre(a));
  EXPECT_EQ(pane->GetDropTarget(), a);
  pane->DragExited(true);
  EXPECT_EQ(pane->ReceiveDropItem(entries, 1, false, centre(a)), 0);
  EXPECT_TRUE(a->itsPaintStyle->IsFillEqual(&paint, false));
  DeleteDragEntryList(entries);
  // Pairs with the opening above and has to come before TearDown destroys the document.
  docwindow::CloseDocumentForDrags(doc.get());
}

TEST_F(CellsPaneTest, AnImageCellsMenuHoldsTheViewCommands) {
  TitlesBartender bartender;
  // The global is about to point at a local object, so the earlier value is kept and put back
  // before that object goes out of scope.
  CBartender* saved = gBartender;
  gBartender = &bartender;
  auto* layer = new XGodFather();
  layer->SetDocument(doc.get());
  doc->itsLayers->Append(layer);
  doc->itsCurrentLayer = layer;
  auto* image = new PlacedImage();
  image->AttachToAncestor(layer, nullptr);
  // The menu is built for the selection, so the image has to be selected first.
  doc->ClickSelect(image, nullptr);
  ASSERT_EQ(doc->GetFirstSelected(), image);
  // Reduces the menu to its command numbers in order, which also pins down where the entries with
  // command 0 stand.
  auto commands = [&] {
    std::vector<int32_t> out;
    for (const LayersMenuItem& i : pane->BuildContextMenu(false)) out.push_back(i.command);
    return out;
  };
  doc->itsDocInfo.LayersShown = 1;
  EXPECT_EQ(commands(), (std::vector<int32_t>{1561, 0, 1555, 1556}));
  doc->itsDocInfo.LayersShown = 0;
  // With the layers hidden the same four entries remain and two more follow them, 0 and 4203.
  EXPECT_EQ(commands(), (std::vector<int32_t>{1561, 0, 1555, 1556, 0, 4203}));
  doc->ClickSelect(nullptr, nullptr);
  const std::vector<LayersMenuItem> none = pane->BuildContextMenu(false);
  ASSERT_FALSE(none.empty());
  // With nothing selected the menu is not empty but starts with another command, so the image
  // entries depend on the selection.
  EXPECT_EQ(none.front().command, 1001);
  gBartender = saved;
}

}  // namespace
