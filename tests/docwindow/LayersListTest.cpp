// The layers list on documents made by hand: the rows' heights, tops and
// indentation, drawing over the visible rows only, the width following the
// pane, the row parts' actions with their undo steps, the rename rules, the
// arrow keys, the contextual menu's item lists, the drop targets of element,
// layer and paint drags, and the drag records' refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <set>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "docwindow/ElementDragRecords.h"
#include "docwindow/LayersList.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "element_kinds/TextObject.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "framework/ImageWrappers.h"
#include "framework/MacMenu.h"
#include "framework/PopupMenu.h"
#include "host/Graphics.h"
#include "host/Menu.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/WidgetPane.h"
#include "tests/document/DocTestKinds.h"
#include "tests/framework/ViewTestSupport.h"

namespace {

using namespace doc_test;
using namespace docwindow;

// Stands in as the bartender while a test runs and gives any command the title "item", so a menu's
// titles can be checked without title resources.
class TitlesBartender : public CBartender {
 public:
  void GetCommandTitle(int32_t, xCFStringHandler* title) override { title->AppendCString("item"); }
};

// A plain click with no modifier set here; a count of 2 makes the double click that opens the name
// editor.
EventModifiers Click(int32_t count = 1) {
  EventModifiers m;
  m.clickCount = count;
  return m;
}

// Takes the horizontal place first, while IntPoint holds v first. Building points through this
// helper keeps the two from being swapped in the tests.
IntPoint At(int32_t h, int32_t v) { return IntPoint{v, h}; }

// The middle of a part's box, in whole pixels, so a press lands well inside the part whatever its
// exact edges are.
IntPoint Centre(const IntRect& r) { return At((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

class LayersListTest : public LayersDocTest {
 protected:
  // The base fixture comes first because the list is built on its document. The list starts 240
  // wide and 600 high in the root's top left corner, the numbers that the later width and row
  // counts start from. The global bartender is put aside so that TearDown can give it back.
  void SetUp() override {
    LayersDocTest::SetUp();
    root = std::make_unique<TestRootView>(400, 600);
    list = new XLayersList(doc.get(), root.get(), doc.get(), 240, 600, 0, 0, 0, 0, 1);
    saved = gBartender;
    gBartender = &bartender;
  }
  // Goes in the reverse order of SetUp: the list is deleted while its root view and document still
  // exist. A test may have deleted the list itself and left null here, which delete passes over.
  void TearDown() override {
    gBartender = saved;
    delete list;
    list = nullptr;
    root.reset();
    LayersDocTest::TearDown();
  }
  // Adds a layer that is visible and enabled, so its parts answer to clicks. A later layer stands
  // above the earlier ones in the list, which is why the tests make the bottom layer first.
  XGodFather* Layer(bool expanded = true) {
    XGodFather* layer = AddLayer();
    layer->SetLayerExpanded(expanded ? 1 : 0);
    layer->SetLayerVisible(1);
    layer->SetLayerEnabled(1);
    return layer;
  }
  // The list pane drawn into a fresh bitmap (white), pixels read y down.
  std::unique_ptr<host::Bitmap> Draw(const IntRect* update = nullptr) {
    // The bitmap is new and painted white for each call, so two drawings can be compared without
    // traces of the one before. An update rectangle limits what the root is asked to draw; without
    // one it is the whole 400 by 600.
    auto bitmap = host::Bitmap::Create(400, 600, host::PixelLayout::kPremultipliedARGB);
    host::GraphicsContext context(*bitmap);
    context.SetFillColor(host::RGBA{1, 1, 1, 1});
    context.FillRect(host::Rect{0, 0, 400, 600});
    IntRect whole;
    SetIntRect(whole, 0, 0, 400, 600);
    root->Draw(update != nullptr ? *update : whole, &context);
    // Drawing has to reach the bitmap before the caller reads pixels from it.
    context.Flush();
    return bitmap;
  }
  // Keeps the items' order and the separators, which show up as command 0, so a whole menu can be
  // compared with one list of numbers.
  std::vector<int32_t> Commands(const std::vector<LayersMenuItem>& items) {
    std::vector<int32_t> out;
    for (const LayersMenuItem& i : items) out.push_back(i.command);
    return out;
  }
  // A missing command fails the test here. The false returned afterwards would otherwise let an
  // EXPECT_FALSE pass for an item that isn't in the menu.
  bool Enabled(const std::vector<LayersMenuItem>& items, int32_t command) {
    for (const LayersMenuItem& i : items)
      if (i.command == command) return i.enabled;
    ADD_FAILURE() << "no item " << command;
    return false;
  }

  std::unique_ptr<TestRootView> root;
  XLayersList* list = nullptr;
  // The bartender found by SetUp, put back by TearDown so that later tests don't reach this
  // fixture's member after it is gone.
  CBartender* saved = nullptr;
  TitlesBartender bartender;
};

// ---------------------------------------------------------------------------
// Rows.

TEST_F(LayersListTest, RowHeightsTopsAndIndentationOfNestedGroups) {
  // The rows in order are top, g, g2, m2, m, a, bottom. The elements added last come first under
  // their layer, and a group's members follow the group's own row.
  XGodFather* bottom = Layer(false);
  XGodFather* top = Layer();
  XCurve* a = Add(top);
  auto* g = Add<XGroupObject>(top);
  g->Expanded = 1;
  XCurve* m = AddIn(top, g);
  auto* g2 = AddIn<XGroupObject>(top, g);
  g2->Expanded = 1;
  XCurve* m2 = AddIn(top, g2);
  auto* cut = Add<XCut>(bottom);

  EXPECT_EQ(list->GetRowHeight(nullptr), 0);
  EXPECT_EQ(list->GetRowHeight(top), 56);
  // The cut gets a layer row's 56, not the 40 of a group or the 24 of a curve. Its height is known
  // even though its layer is collapsed and it has no row.
  EXPECT_EQ(list->GetRowHeight(cut), 56) << "a cut is a cut first";
  EXPECT_EQ(list->GetRowHeight(g), 40);
  EXPECT_EQ(list->GetRowHeight(a), 24);

  // The rows run from the chain's end: the group above its members.
  EXPECT_EQ(list->GetRowTop(top), 0);
  // Each top is the sum of the heights above it: 56 for the layer, then 40 for g gives 96, 40 for
  // g2 gives 136, and 24 each for m2, m and a give 160, 184 and 208.
  EXPECT_EQ(list->GetRowTop(g), 56);
  EXPECT_EQ(list->GetRowTop(g2), 96);
  EXPECT_EQ(list->GetRowTop(m2), 136);
  EXPECT_EQ(list->GetRowTop(m), 160);
  EXPECT_EQ(list->GetRowTop(a), 184);
  EXPECT_EQ(list->GetRowTop(bottom), 208);
  EXPECT_FALSE(list->HasRow(cut)) << "the bottom layer is collapsed";

  // A group inside a group stands 48 in: left of it the row has no item.
  IntRect box;
  ASSERT_TRUE(list->GetRowPartRect(&box, kRowPartContainerVisible, g2));
  // The row's indentation of 48 plus the 5 by which the switch stands in from the row's left edge.
  EXPECT_EQ(box.left, 48 + 5);
  // Row g2 runs from 96 to 136, so a height of 100 is inside it in both checks. Only the
  // horizontal place differs: 60 is right of the indentation at 48, 40 is left of it.
  EXPECT_EQ(list->GetItemAtRowIndex(At(60, 100), false, false), g2);
  EXPECT_EQ(list->GetItemAtRowIndex(At(40, 100), false, false), nullptr);
  // The rows end at 208 + 56 = 264, so 1000 is far below them, and the lookup settles on the last
  // row instead of giving null.
  EXPECT_EQ(list->GetItemAtRowY(1000, true, false), bottom) << "below every row: the last row";

  // Collapsing the group takes its members' rows away.
  g->Expanded = 0;
  // With g closed, g2 and m2 inside it lose their rows too, though g2 itself is still marked
  // expanded. Curve a moves up to 56 + 40 = 96.
  EXPECT_FALSE(list->HasRow(m2));
  EXPECT_EQ(list->GetRowTop(a), 96);
}

TEST_F(LayersListTest, DrawsOnlyTheVisibleRows) {
  // Fifty collapsed layers make 2800 pixels of equal rows, far more than the pane's 600, so a walk
  // over all of them would show in the row count.
  for (int i = 0; i < 50; ++i) Layer(false);
  auto bitmap = Draw();
  // 600 pixels of 56-pixel rows: 11 rows meet the area.
  EXPECT_EQ(list->GetRowsDrawn(), 11);
  // The thumbnail square is white inside the row's grey bar (which ends at
  // the first row width, left of the pane's right edge).
  const host::Pixel8 thumb = bitmap->ReadPixel(28, 5);
  const host::Pixel8 bar = bitmap->ReadPixel(150, 10);
  const host::Pixel8 beyond = bitmap->ReadPixel(list->GetRowWidth() + 10, 10);
  EXPECT_EQ(thumb.red, 255);
  EXPECT_NE(bar.red, 255) << "the row's bar is shaded";
  EXPECT_NE(bar.red, beyond.red) << "the background beyond the rows";

  // Scrolled to 1000 only the rows from 952 to 1600 are drawn.
  list->ScrollBy(false, false, false, 0, 1000);
  Draw();
  // Row 17 starts at 17 x 56 = 952 and row 28 at 1568, the last start before 1600. Rows 17 to 28
  // are twelve, one more than unscrolled because both ends are cut.
  EXPECT_EQ(list->GetRowsDrawn(), 12);
  // A small update draws the rows it meets.
  IntRect band;
  // At this scroll the band covers 1010 to 1020 of the rows, which lies wholly inside row 18, from
  // 1008 to 1064.
  SetIntRect(band, 0, 10, 400, 20);
  Draw(&band);
  EXPECT_EQ(list->GetRowsDrawn(), 1);
}

// A drawing begins its walk where the last one could: scrolled down, up and
// down again, and after the rows above change, the list draws what a fresh
// list at the same place draws.
TEST_F(LayersListTest, AListScrolledAboutDrawsWhatAFreshListDraws) {
  std::vector<XGodFather*> layers;
  for (int i = 0; i < 40; ++i) {
    // Every third layer is collapsed and the element counts run from 0 to 3. Rows of different
    // heights and layers whose elements have no rows make a wrongly remembered starting place
    // visible.
    layers.push_back(Layer(i % 3 != 0));
    for (int k = 0; k < i % 4; ++k) Add(layers.back());
  }
  // Samples every seventh pixel across and every third down, which keeps the comparison short; the
  // step of 3 is small enough to hit even a 24-pixel row eight times.
  auto pixels = [](const host::Bitmap& b) {
    std::vector<uint32_t> out;
    for (int y = 0; y < 600; y += 3)
      for (int x = 0; x < 400; x += 7) {
        const host::Pixel8 p = b.ReadPixel(x, y);
        out.push_back(uint32_t(p.red) << 16 | uint32_t(p.green) << 8 | p.blue);
      }
    return out;
  };
  // Draws a second list that has no earlier drawing to start from. The list under test is hidden
  // meanwhile, as both fill the same place in the root, and shown again afterwards. The row count
  // is read before the second list is deleted.
  auto fresh = [&](int32_t scroll) {
    auto* other = new XLayersList(doc.get(), root.get(), doc.get(), 240, 600, 0, 0, 0, 0, 1);
    list->Hide();
    other->ScrollBy(false, false, false, 0, scroll);
    auto bitmap = Draw();
    const int32_t drawn = other->GetRowsDrawn();
    delete other;
    list->Show();
    return std::make_pair(pixels(*bitmap), drawn);
  };
  int32_t at = 0;
  for (int32_t scroll : {900, 1700, 400, 1200, 60}) {
    // ScrollBy takes a distance, not a place, so the place reached so far is subtracted: from 900
    // to 1700 is 800, and from 1700 back to 400 is -1300.
    list->ScrollBy(false, false, false, 0, scroll - at);
    at = scroll;
    const auto own = pixels(*Draw());
    const int32_t drawn = list->GetRowsDrawn();
    const auto [want, wantDrawn] = fresh(scroll);
    EXPECT_EQ(drawn, wantDrawn) << scroll;
    EXPECT_TRUE(own == want) << "scrolled to " << scroll;
  }
  // A layer above the area folds: the document refreshes the list.
  list->ScrollBy(false, false, false, 0, 1200 - at);
  Draw();
  // Layer 38 is the second row from the top, expanded and with two elements. Folding it takes away
  // 48 pixels of rows far above the area at 1200, so a starting row kept from the last drawing
  // would stand in the wrong place.
  layers[38]->SetLayerExpanded(0);
  // The flag was set on the layer directly, so the test tells the list itself that its rows
  // changed before drawing again.
  list->RowsChanged();
  const auto own = pixels(*Draw());
  EXPECT_TRUE(own == fresh(1200).first);
}

// A row's bar with its thumbnail's frame and arrows from one kept picture:
// byte for byte what drawing them gives, for layer and element rows, the
// current layer's and a selected element's colours, scrolled places and an
// update band cutting rows.
TEST_F(LayersListTest, RowPicturesDrawWhatTheRowsDraw) {
  std::vector<XGodFather*> layers;
  for (int i = 0; i < 12; ++i) {
    layers.push_back(Layer(i % 4 != 1));
    for (int k = 0; k < 1 + i % 3; ++k) Add(layers.back());
  }
  // Layer 10 becomes the current one, and the selected element is the first in layer 11's chain,
  // which has the lowest of that layer's rows. Both stand near the top of the list, so the first
  // scroll place shows both special colours.
  doc->itsCurrentLayer = layers[10];
  doc->SelectOnly(layers[11]->itsNextDrawn);
  // Takes the whole buffer, stride by height, so alpha and the ends of the lines are compared too,
  // not just sampled colours.
  auto bytes = [](const host::Bitmap& b) {
    const uint8_t* p = b.GetData();
    return std::vector<uint8_t>(p, p + size_t(b.GetStride()) * size_t(b.GetHeight()));
  };
  IntRect band;
  // Unscrolled, the band from 37 to 131 cuts the top layer's row, which ends at 56, and the next
  // layer's row, which starts at 56 + 3 x 24 = 128. The other scroll places cut other rows.
  SetIntRect(band, 0, 37, 400, 131);
  int32_t at = 0, compared = 0;
  for (int32_t scroll : {0, 56, 130, 311}) {
    list->ScrollBy(false, false, false, 0, scroll - at);
    at = scroll;
    // The casts give both entries one type, which a braced list in a range loop needs. The null
    // entry stands for a full drawing.
    for (const IntRect* update : {static_cast<const IntRect*>(nullptr), static_cast<const IntRect*>(&band)}) {
      // The same list at the same place is drawn twice, first with the rows drawn directly and
      // then from kept pictures, so the setting is the only difference between the two buffers.
      list->SetKeepsRowPictures(false);
      const auto drawn = bytes(*Draw(update));
      list->SetKeepsRowPictures(true);
      const auto kept = bytes(*Draw(update));
      ++compared;
      EXPECT_TRUE(drawn == kept) << "scrolled to " << scroll << (update != nullptr ? " in the band" : "");
    }
  }
  // Four scroll places with two update areas each; the count proves that no comparison was
  // skipped.
  EXPECT_EQ(compared, 8);
}

TEST_F(LayersListTest, AGroupInAGroupHasTwoTreeLines) {
  XGodFather* layer = Layer();
  Add(layer);  // the layer's first element: the group below is not
  auto* g = Add<XGroupObject>(layer);
  g->Expanded = 1;
  AddIn(layer, g);
  auto* g2 = AddIn<XGroupObject>(layer, g);
  g2->Expanded = 1;
  AddIn(layer, g2);
  ASSERT_EQ(list->GetRowTop(g2), 96);
  auto bitmap = Draw();
  // The lines are darker than the background beside the rows, and a red value below 200 tells them
  // apart.
  auto dark = [&](int x, int y) { return bitmap->ReadPixel(x, y).red < 200; };
  // Left of the row (48 in): its own line at 36 and its parent's at 12.
  EXPECT_TRUE(dark(36, 100));
  // Row g2 runs from 96 to 136. The parent's line is looked for at 130, near the row's foot, while
  // 24 and 6 lie between and beside the two lines and must stay light.
  EXPECT_TRUE(dark(12, 130));
  EXPECT_FALSE(dark(24, 130));
  EXPECT_FALSE(dark(6, 130));
}

TEST_F(LayersListTest, TheRowWidthFollowsThePaneAndANamelessWidthDrawsNoName) {
  XGodFather* layer = Layer();
  Add(layer);
  EXPECT_LT(list->GetRowWidth(), 180) << "the first width leaves room for the scroll bar";
  IntRect grow;
  SetIntRect(grow, 0, 0, 0, 0);
  // ChangeSize takes the change of each edge, so moving the right edge by 100 makes the 240-wide
  // pane 340 wide. The rows then take the full width, and the name ends 5 short of it.
  grow.right = 100;
  list->ChangeSize(grow, false);
  EXPECT_EQ(list->GetRowWidth(), 340);
  Draw();
  const IntRect wide = list->GetLastNameBox();
  EXPECT_EQ(wide.right, 340 - 5);
  IntRect shrink;
  shrink.right = -270;  // 70 wide: the name would start right of its end
  list->ChangeSize(shrink, false);
  Draw();
  const IntRect narrow = list->GetLastNameBox();
  // A box whose right edge is at or before its left one has no room for a name. The box is allowed
  // to be turned round, not just empty.
  EXPECT_LE(narrow.right - narrow.left, 0);
}

// ---------------------------------------------------------------------------
// Clicks.

TEST_F(LayersListTest, APressedSwitchIsDrawnPressedOnlyInsideAndActsOnlyThere) {
  XGodFather* layer = Layer();
  XCurve* a = Add(layer);
  // Starts hidden, so a click that acts shows up as a change to 1.
  a->visible = 0;
  IntRect box;
  ASSERT_TRUE(list->GetRowPartRect(&box, kRowPartElementVisible, a));
  const EventModifiers one = Click();
  ASSERT_TRUE(list->BeginTracking(Centre(box), &one));
  EXPECT_EQ(list->GetHotPart(), kRowPartElementVisible);
  // Thirty pixels right of the box is outside the part. The hot part drops to 0 there but the
  // press goes on, and coming back inside makes the part hot again.
  list->ContinueTracking(At(box.right + 30, box.top), &one);
  EXPECT_EQ(list->GetHotPart(), 0);
  list->ContinueTracking(Centre(box), &one);
  EXPECT_EQ(list->GetHotPart(), kRowPartElementVisible);
  list->ContinueTracking(At(box.right + 30, box.top), &one);
  list->EndTracking(At(box.right + 30, box.top), &one, false);
  EXPECT_EQ(a->visible, 0) << "released outside: nothing";
  EXPECT_TRUE(doc->undoSteps.empty());

  ASSERT_TRUE(list->BeginTracking(Centre(box), &one));
  list->EndTracking(Centre(box), &one, false);
  EXPECT_EQ(a->visible, 1);
  // A completed click leaves exactly one step; the earlier release outside left none.
  ASSERT_EQ(doc->undoSteps.size(), 1u);
  EXPECT_EQ(doc->undoSteps[0].kind, 1);
  EXPECT_EQ(doc->undoSteps[0].nameItem, 2);
  // A press that became a drag does nothing.
  ASSERT_TRUE(list->BeginTracking(Centre(box), &one));
  // The last argument says that the press became a drag. Had the click still acted, it would have
  // switched the element back to hidden.
  list->EndTracking(Centre(box), &one, true);
  EXPECT_EQ(a->visible, 1);
}

TEST_F(LayersListTest, LayerPartsActWithTheirUndoSteps) {
  XGodFather* layer = Layer();
  const EventModifiers one = Click();
  // The box is asked for anew on each press. A failed ASSERT inside leaves only this lambda, not
  // the test, so the checks after the call still run.
  auto press = [&](int32_t part) {
    IntRect box;
    ASSERT_TRUE(list->GetRowPartRect(&box, part, layer)) << part;
    ASSERT_TRUE(list->BeginTracking(Centre(box), &one)) << part;
    list->EndTracking(Centre(box), &one, false);
  };
  // The cases run in this order on one layer and depend on it: the first press hides the layer and
  // the second shows it, which is why the same part expects two different step names. The preview
  // press then comes after the lock press, so it acts on a locked layer.
  const struct {
    int32_t part, kind, item;
  } cases[] = {
      {kRowPartLayerVisible, 20, 42},  // visible: the step hides it
      {kRowPartLayerVisible, 20, 41},  // hidden: the step shows it
      {kRowPartLayerLock, 20, 43},
      {kRowPartLayerPreview, 20, 43},
  };
  for (const auto& c : cases) {
    doc->undoSteps.clear();
    press(c.part);
    ASSERT_EQ(doc->undoSteps.size(), 1u) << c.part;
    EXPECT_EQ(doc->undoSteps[0].kind, c.kind) << c.part;
    EXPECT_EQ(doc->undoSteps[0].nameList, 2022);
    EXPECT_EQ(doc->undoSteps[0].nameItem, c.item) << c.part;
    EXPECT_EQ(doc->undoSteps[0].element, layer);
  }
  // Two presses on the visible switch cancel out, while the single lock press leaves the layer
  // disabled.
  EXPECT_TRUE(layer->IsLayerVisible());
  EXPECT_FALSE(layer->IsLayerEnabled());
  doc->undoSteps.clear();
  press(kRowPartLayerExpand);
  EXPECT_FALSE(layer->IsLayerExpanded());
  EXPECT_TRUE(doc->undoSteps.empty()) << "expanding records nothing";
}

TEST_F(LayersListTest, ALockedLayersElementsExpandButTheirSwitchesSelect) {
  XGodFather* layer = Layer();
  auto* g = Add<XGroupObject>(layer);
  g->Expanded = 1;
  AddIn(layer, g);
  // The layer is locked after the group is in place. From here on the group's visible switch is no
  // part to press, but its expand arrow still is.
  layer->SetLayerEnabled(0);
  const EventModifiers one = Click();
  IntRect visibleBox, expandBox;
  ASSERT_TRUE(list->GetRowPartRect(&visibleBox, kRowPartContainerVisible, g));
  ASSERT_TRUE(list->GetRowPartRect(&expandBox, kRowPartContainerExpand, g));
  // False means that no press is being tracked, yet the click was used: it selected the group and
  // left its visible flag alone.
  EXPECT_FALSE(list->BeginTracking(Centre(visibleBox), &one)) << "no part: the row is selected";
  EXPECT_EQ(doc->GetFirstSelected(), g);
  EXPECT_EQ(g->visible, 1);
  ASSERT_TRUE(list->BeginTracking(Centre(expandBox), &one));
  list->EndTracking(Centre(expandBox), &one, false);
  EXPECT_EQ(g->Expanded, 0);
  EXPECT_TRUE(doc->undoSteps.empty());
}

TEST_F(LayersListTest, RenameRules) {
  XGodFather* layer = Layer();
  xCFStringHandler name, restored, empty, renamed;
  name.AppendCString("Guilloche");
  layer->SetLayerName(&name);
  // The result tells the three outcomes apart. An empty name is refused with 0 and the old name is
  // written to the last argument; the unchanged name gives 1 and no undo step; a new name gives 2
  // and one step.
  EXPECT_EQ(list->CommitLayerName(layer, &empty, &restored), 0);
  EXPECT_EQ(Text(restored), "Guilloche");
  EXPECT_EQ(list->CommitLayerName(layer, &name, nullptr), 1);
  EXPECT_TRUE(doc->undoSteps.empty());
  renamed.AppendCString("Border");
  // Set before the change that Undo is to take back further down.
  doc->keepUndo = true;
  EXPECT_EQ(list->CommitLayerName(layer, &renamed, nullptr), 2);
  xCFStringHandler now;
  layer->GetLayerName(&now, false);
  EXPECT_EQ(Text(now), "Border");
  ASSERT_EQ(doc->undoSteps.size(), 1u);
  EXPECT_EQ(doc->undoSteps[0].kind, 20);
  EXPECT_EQ(doc->undoSteps[0].nameItem, 44);
  doc->Undo();
  layer->GetLayerName(&now, false);
  EXPECT_EQ(Text(now), "Guilloche");
}

TEST_F(LayersListTest, ADoubleClickOnTheCurrentLayersNameRenamesItInPlace) {
  XGodFather* layer = Layer();
  xCFStringHandler name;
  name.AppendCString("Guilloche");
  layer->SetLayerName(&name);
  // Makes the layer the current one, which the double click on its name relies on here.
  doc->ClickSelect(layer, nullptr);
  XDialogTextWButton* field = list->GetNameEditor();
  ASSERT_NE(field, nullptr);
  EXPECT_FALSE(field->IsVisible());
  const EventModifiers twice = Click(2);
  // Beside the name (on the thumbnail) a double click only selects.
  EXPECT_FALSE(list->BeginTracking(At(40, 20), &twice));
  EXPECT_FALSE(field->IsVisible());
  // Opening the editor is not the press of a part, so BeginTracking gives false here as it does
  // for the thumbnail. What differs is the field's visibility.
  EXPECT_FALSE(list->BeginTracking(At(120, 20), &twice));
  ASSERT_TRUE(field->IsVisible());
  EXPECT_EQ(gCommandTarget, static_cast<CBureaucrat*>(field));
  xCFStringHandler shown;
  field->GetText(&shown);
  EXPECT_EQ(Text(shown), "Guilloche");
  // Leaving the field renames the layer with an undo step; the field goes.
  xCFStringHandler typed;
  typed.AppendCString("Border");
  field->SetText(&typed);
  // Taking the target away from the field is what commits the typed name; no separate call to
  // rename is made.
  list->BecomeTarget();
  EXPECT_FALSE(field->IsVisible());
  xCFStringHandler now;
  layer->GetLayerName(&now, false);
  EXPECT_EQ(Text(now), "Border");
  ASSERT_EQ(doc->undoSteps.size(), 1u);
  EXPECT_EQ(doc->undoSteps[0].nameItem, 44);
  // An emptied field keeps the name.
  ASSERT_FALSE(list->BeginTracking(At(120, 20), &twice));
  xCFStringHandler nothing;
  field->SetText(&nothing);
  list->BecomeTarget();
  layer->GetLayerName(&now, false);
  EXPECT_EQ(Text(now), "Border");
  // Still the one step from the first rename, since the refused empty name records nothing.
  EXPECT_EQ(doc->undoSteps.size(), 1u);
}

TEST_F(LayersListTest, ArrowsStopAtTheEnds) {
  XGodFather* bottom = Layer(false);
  XGodFather* top = Layer();
  XCurve* a = Add(top);
  XCurve* b = Add(top);  // rows: top, b, a, bottom
  doc->ClickSelect(top, nullptr);
  // -1 goes up a row and 1 goes down. False means that there was no row to go to and the selection
  // stayed as it was.
  EXPECT_FALSE(list->SelectNeighbourRow(-1)) << "up on the top row stays";
  EXPECT_EQ(doc->itsCurrentLayer, top);
  EXPECT_TRUE(list->SelectNeighbourRow(1));
  EXPECT_EQ(doc->GetFirstSelected(), b);
  EXPECT_TRUE(list->SelectNeighbourRow(1));
  EXPECT_EQ(doc->GetFirstSelected(), a);
  // From the last element the walk goes on to the next layer's row, and the result is then seen in
  // the current layer instead of the selected element.
  EXPECT_TRUE(list->SelectNeighbourRow(1));
  EXPECT_EQ(doc->itsCurrentLayer, bottom);
  EXPECT_FALSE(list->SelectNeighbourRow(1)) << "down on the last row stays";
  EXPECT_EQ(doc->itsCurrentLayer, bottom);
}

// ---------------------------------------------------------------------------
// The contextual menu.

// Hover help: the first part under the pointer chooses a title and a
// second text of list 2404, handed to the floating helper with the global
// point and the list; nothing for a move with a flag, over a disabled list,
// off the parts, or without a helper.
struct HoverShown {
  std::string text, second;
  IntPoint point{};
  CPane* pane = nullptr;
  int count = 0;
};
// The hover callback captures nothing, so it leaves what it was given here. The move lambda
// empties it first, so the count covers one move only.
HoverShown gHoverShown;

// The buffer starts zeroed, so a null string comes out as empty text and not as garbage.
std::string Utf8(const xCFStringHandler* s) {
  char buffer[512] = {};
  if (s != nullptr) s->GetCString(buffer, sizeof buffer, host::TextEncoding::kUTF8);
  return buffer;
}

// Looks the expected text up in the same string list, so the test depends on item numbers and not
// on wording.
std::string HoverText(int32_t item) {
  xCFStringHandler s;
  s.SetResString(2404, item);
  return Utf8(&s);
}

TEST_F(LayersListTest, HoverHelpNamesThePartUnderThePointer) {
  XGodFather* layer = Layer();
  XCurve* curve = Add(layer);
  const IntPoint nowhere{-1, -1};
  // Moves the pointer to the middle of a part and gives the point back for the later comparison.
  // It returns a value, so it can't use ASSERT, which needs a void function; a missing part is
  // reported with ADD_FAILURE and gives the point nowhere.
  auto move = [&](int32_t part, XElement* item, int32_t flag = 0) {
    gHoverShown = HoverShown{};
    IntRect box;
    if (!list->GetRowPartRect(&box, part, item)) {
      ADD_FAILURE() << "no part " << part;
      return nowhere;
    }
    list->DoMouseMoved(Centre(box), flag, nullptr);
    return Centre(box);
  };
  // Without a helper nothing is asked.
  move(kRowPartLayerVisible, layer);
  EXPECT_EQ(gHoverShown.count, 0);

  FloatingHelperServices helper;
  // The tag callbacks do nothing. Just the hover help is recorded, with its text, second text,
  // point and pane.
  helper.showHelpTag = [](const xCFStringHandler*, const IntPoint&, CPane*) {};
  helper.showPaintTag = [](const xGradient_or_xColor*, const IntPoint&, CPane*) {};
  helper.showHoverHelp = [](const xCFStringHandler* text, const IntPoint& point, CPane* pane,
                            const xCFStringHandler* second) {
    gHoverShown.text = Utf8(text);
    gHoverShown.second = Utf8(second);
    gHoverShown.point = point;
    gHoverShown.pane = pane;
    ++gHoverShown.count;
  };
  InstallFloatingHelper(&helper);
  const struct {
    int32_t part;
    bool onLayer;
    int32_t help, second;
  } cases[] = {
      {kRowPartLayerVisible, true, 5, 3},      {kRowPartLayerLock, true, 8, 3},
      {kRowPartLayerExpand, true, 7, 4},       {kRowPartLayerPreview, true, 9, 4},
      {kRowPartLayerLiveColor, true, 11, 10},  {kRowPartLayerSecondaryColor, true, 13, 10},
      {kRowPartElementVisible, false, 5, 3},
  };
  for (const auto& c : cases) {
    XElement* item = c.onLayer ? static_cast<XElement*>(layer) : curve;
    doc->ClearSelection();
    const IntPoint at = move(c.part, item);
    ASSERT_EQ(gHoverShown.count, 1) << c.part;
    // Two missing strings would be equal, so the expected title is first shown to have text.
    EXPECT_FALSE(HoverText(c.help).empty());
    EXPECT_EQ(gHoverShown.text, HoverText(c.help)) << c.part;
    EXPECT_EQ(gHoverShown.second, HoverText(c.second)) << c.part;
    // The helper gets global coordinates, while the move was made in the pane's own.
    const IntPoint global = list->PaneToGlobalPoint(at);
    EXPECT_EQ(gHoverShown.point.h, global.h);
    EXPECT_EQ(gHoverShown.point.v, global.v);
    EXPECT_EQ(gHoverShown.pane, list);
  }
  // A move with a flag, or over a disabled list, asks nothing; nor does a
  // point on the layer's name, which is no part.
  move(kRowPartLayerVisible, layer, 1);
  EXPECT_EQ(gHoverShown.count, 0);
  list->SetEnabled(false);
  move(kRowPartLayerVisible, layer);
  EXPECT_EQ(gHoverShown.count, 0);
  // Enabled again before the last check, so that its silence comes from the place on the name and
  // not from a disabled list.
  list->SetEnabled(true);
  IntRect row;
  ASSERT_TRUE(list->GetRowPartRect(&row, kRowPartLayerVisible, layer));
  gHoverShown = HoverShown{};
  list->DoMouseMoved(At(200, (row.top + row.bottom) / 2), 0, nullptr);
  EXPECT_EQ(gHoverShown.count, 0);
  // The helper is a local of this test, so its pointer must be withdrawn before the test returns.
  InstallFloatingHelper(nullptr);
}

TEST_F(LayersListTest, ContextMenuItemsByWhatIsClicked) {
  // The first argument says whether a layer was clicked, the second whether the option key is
  // down. The document has no layers yet, so this is the shortest menu: two commands with a
  // separator between them.
  EXPECT_EQ(Commands(list->BuildContextMenu(false, false)), (std::vector<int32_t>{1501, 0, 4203}))
      << "nothing clicked, nothing selected";
  XGodFather* layer = Layer();
  doc->ClickSelect(layer, nullptr);
  auto items = list->BuildContextMenu(true, false);
  // Compares the full menu in order, separators included, so an item that is added, lost or moved
  // fails here.
  EXPECT_EQ(Commands(items), (std::vector<int32_t>{1001, 1070, 1801, 1802, 1803, 1008, 0, 1031, 1020, 1033, 1035,
                                                   0, 1004, 1003, 0, 1505, 1506}));
  EXPECT_TRUE(Enabled(items, 1001));
  EXPECT_FALSE(Enabled(items, 1003)) << "a single layer cannot go";
  EXPECT_FALSE(Enabled(items, 1505));

  XCurve* curve = Add(layer);
  doc->ClickSelect(curve, nullptr);
  items = list->BuildContextMenu(false, false);
  std::vector<int32_t> c = Commands(items);
  ASSERT_GE(c.size(), 4u);
  // Only the start is compared exactly. The rest of an element's menu is tested by looking for
  // single commands, wherever they stand.
  EXPECT_EQ((std::vector<int32_t>(c.begin(), c.begin() + 3)), (std::vector<int32_t>{1002, 1069, 0}));
  auto has = [&](const std::vector<int32_t>& v, int32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); };
  EXPECT_TRUE(has(c, 1004) && has(c, 1003) && !has(c, 1005));
  EXPECT_TRUE(has(c, 1101) && has(c, 1203) && has(c, 1204)) << "a curve's link items";
  c = Commands(list->BuildContextMenu(false, true));
  EXPECT_TRUE(has(c, 1005) && has(c, 1006) && !has(c, 1004)) << "with the option key";

  auto* image = Add<TestImage>(layer);
  doc->ClickSelect(image, nullptr);
  c = Commands(list->BuildContextMenu(false, false));
  // An image gets 1009, 1010 and 18, and none of the link items that a curve has.
  EXPECT_TRUE(has(c, 1009) && has(c, 1010) && has(c, 18) && !has(c, 1101));

  // A text object: the wrap block, then duplicate, delete and the clipboard.
  auto* text = Add<XTextObject>(layer);
  doc->ClickSelect(text, nullptr);
  c = Commands(list->BuildContextMenu(false, false));
  const std::vector<int32_t> block = {1004, 1003, 0, 18, 19, 20};
  const auto at = std::find(c.begin(), c.end(), 1004);
  ASSERT_LE(at + block.size(), c.end());
  EXPECT_EQ(std::vector<int32_t>(at, at + block.size()), block);
  // Then only its clipping-mask items, after a separator.
  if (at + block.size() != c.end()) {
    EXPECT_EQ(*(at + block.size()), 0);
  }
  EXPECT_FALSE(has(c, 1101) || has(c, 1002));

  auto* group = Add<XGroupObject>(layer);
  doc->ClickSelect(group, nullptr);
  items = list->BuildContextMenu(false, false);
  c = Commands(items);
  EXPECT_TRUE(has(c, 1032) && has(c, 1004) && !has(c, 18));
  // The group has no members, and 1032 is enabled all the same.
  EXPECT_TRUE(Enabled(items, 1032));
}

// The contextual menu of the lists as it is offered: the popup's menu holds
// the items of this offer only, each titled and enabled as it says, with one
// separator for a run of separator marks, and none before the first item or
// after the last; the popup then takes the target of the active list.
TEST_F(LayersListTest, AContextMenuOfferHoldsItsItemsWithSeparatorsOnlyBetweenThem) {
  XContextualPopupPane* popup = list->GetContextPopup();
  ASSERT_NE(popup, nullptr);
  const EventModifiers none;
  // The items are handed over as a callable that builds them, as the real lists' menus do, so each
  // offer brings its own set.
  auto offer = [&](std::vector<LayersMenuItem> items) {
    ShowListContextMenu(list, popup, At(10, 10), none, [&] { return items; });
  };
  // This first offer is there to leave items behind. If the popup's menu weren't emptied, the
  // second offer would find these five in it and the count of 4 would fail.
  offer({{1001, true}, {1002, true}, {1003, true}, {1004, true}, {1005, true}});
  // The first mark has nothing before it and is dropped, the two in the middle become one, and the
  // last has nothing after it. What remains is 1002, 1004, a separator and 1003.
  offer({{0}, {1002, true}, {1004, false}, {0}, {0}, {1003, true}, {0}});
  CPopupMenu* menu = popup->GetMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->CountItems(), 4);
  // Menu positions count from 1, so the separator is at 3.
  EXPECT_EQ(menu->GetItemCommand(1), 1002);
  EXPECT_EQ(menu->GetItemCommand(2), 1004);
  EXPECT_TRUE(menu->GetMacMenu()->IsSeparator(3));
  EXPECT_EQ(menu->GetItemCommand(4), 1003);
  xCFStringHandler title;
  menu->GetItemTitle(1, &title);
  EXPECT_EQ(title.GetCFString().ToUTF8(), "item");
  const XMacMenu* mac = menu->GetMacMenu();
  ASSERT_NE(mac->GetNSMenuItemOfCommand(1004), nullptr);
  // 1004 was offered disabled between enabled items, so this shows that the state follows the item
  // and not its position.
  EXPECT_FALSE(mac->GetNSMenuItemOfCommand(1004)->IsEnabled());
  EXPECT_TRUE(mac->GetNSMenuItemOfCommand(1002)->IsEnabled());
  EXPECT_TRUE(mac->GetNSMenuItemOfCommand(1003)->IsEnabled());
  EXPECT_EQ(gCommandTarget, popup);
}

// ---------------------------------------------------------------------------
// Drags.

class LayersListDragTest : public LayersListTest {
 protected:
  // Frees the entries before the list and the document go. ElementTargets adds none, so a null
  // list passes through here as well.
  void TearDown() override {
    DeleteDragEntryList(entries);
    LayersListTest::TearDown();
  }
  // Makes the record as a drag source would, through OfferDraggedItem, and files it under the drag
  // type that fits its kind.
  void Offer(OfferedKind kind, XElement* item, XDoc* from = nullptr) {
    ElementDragRecord record;
    OfferDraggedItem(kind, from != nullptr ? from : doc.get(), item, &record);
    AddRecord(kind == OfferedKind::kLayer ? kDragTypeLayer : kDragTypeElement, record);
  }
  void AddRecord(const char* type, const ElementDragRecord& record) {
    ASSERT_EQ(AddDragEntry(&entries, 0, nullptr, type, &record, sizeof record), 1);
  }
  // Wraps a colour in a paint, since a paint record is made from a paint and not from a bare
  // colour.
  void OfferColour(double r, double g, double b) {
    xColorObj colour;
    colour.SetRGB(0, nullptr, nullptr, r, g, b);
    xGradient_or_xColor paint;
    paint.SetColor(&colour);
    PaintDragRecord record;
    SetPaintDragRecord(&record, &paint);
    ASSERT_EQ(AddDragEntry(&entries, 0, nullptr, kPaintDragType, &record, sizeof record), 1);
  }
  DragEntryList* entries = nullptr;
};

TEST_F(LayersListDragTest, ElementTargets) {
  XGodFather* layer = Layer();
  XCurve* a = Add(layer);
  auto* g = Add<XGroupObject>(layer);
  g->Expanded = 1;
  XCurve* m1 = AddIn(layer, g);
  XCurve* m2 = AddIn(layer, g);  // rows: layer 0, g 56, m2 96, m1 120, a 144
  auto* merge = Add<TestMerge>(layer);  // above g: rows shift by 40
  merge->Expanded = 1;
  auto* image = Add<TestImage>(layer);
  int32_t kind = -1, position = -1;
  // The offset is counted from the row's present top, so the rows added after the first ones don't
  // upset the points. A horizontal place of 100 is right of the indentation.
  auto target = [&](XElement* e, XElement* row, int32_t dy) {
    return list->FindElementDropTarget(e, At(100, list->GetRowTop(row) + dy), &kind, &position);
  };
  EXPECT_EQ(target(m2, m2, 10), nullptr) << "its own row";
  // A drop there would put m2 directly above m1, which is where it already is, so there is no
  // target.
  EXPECT_EQ(target(m2, m1, 3), nullptr) << "the row below, same group, upper half";
  EXPECT_EQ(target(m1, m1, 2), nullptr);
  // A raster image: no frame onto a group, a frame onto an image merge.
  XElement* t = target(image, g, 10);
  // Either outcome will do, no target or a place beside the group, as long as the image doesn't go
  // into it.
  EXPECT_TRUE(t == nullptr || position != kDropInto);
  t = target(image, merge, 10);
  EXPECT_EQ(t, merge);
  EXPECT_EQ(position, kDropInto);
  // A curve into the group from its upper half past the edge.
  t = target(a, g, 10);
  EXPECT_EQ(t, g);
  EXPECT_EQ(position, kDropInto);
  // Onto its own layer's row: the top of the layer.
  t = target(a, layer, 10);
  EXPECT_EQ(t, layer);
  // The kind tells a drop on the element's own layer apart from other layer rows.
  EXPECT_EQ(kind, kDropOwnLayerRow);
}

TEST_F(LayersListDragTest, DroppingAnElementMovesItWithUndo) {
  XGodFather* layer = Layer();
  XCurve* a = Add(layer);
  XCurve* b = Add(layer);  // rows: layer, b, a
  // Set before the drop, so that the move can be undone at the end.
  doc->keepUndo = true;
  Offer(OfferedKind::kElement, a);
  ASSERT_TRUE(list->AcceptsDragEntries(entries));
  ASSERT_TRUE(list->DragEntered(entries));
  const IntPoint onLayer = At(100, 10);
  // Asking about a point also sets the drop item that the marker is drawn for, which the next line
  // reads.
  EXPECT_EQ(list->CanAcceptDrag(entries, onLayer), kDragAcceptGeneric);
  EXPECT_EQ(list->GetDropItem(), layer);
  list->DragExited(true);
  EXPECT_EQ(list->GetDropItem(), nullptr) << "the marker goes before the drop";
  // The point is passed again and the target found anew, since leaving has already cleared the
  // drop item. 0 means that the drop was taken.
  EXPECT_EQ(list->ReceiveDropItem(entries, 1, false, onLayer), 0);
  // The end of the drawing chain is the top of the layer, so a has the first row under the
  // layer's, at 56.
  EXPECT_EQ(layer->GetLastDrawn(), a);
  EXPECT_EQ(list->GetRowTop(a), 56);
  ASSERT_FALSE(doc->undoSteps.empty());
  EXPECT_EQ(doc->undoSteps.back().kind, 7);
  EXPECT_EQ(doc->undoSteps.back().nameItem, 20);
  doc->Undo();
  EXPECT_EQ(layer->GetLastDrawn(), b);
}

TEST_F(LayersListDragTest, LayerTargetsAndTheMoveWithUndo) {
  XGodFather* bottom = Layer();
  Add(bottom);
  Add(bottom);
  XGodFather* middle = Layer(false);
  XGodFather* top = Layer(false);  // rows: top 0, middle 56, bottom 112 + two elements
  bool before = false;
  EXPECT_EQ(list->FindLayerDropTarget(top, At(100, 10), &before), nullptr) << "its own upper half";
  // At 60 the point is in the upper half of the middle layer, from 56 to 112. Before that layer is
  // where the top one already stands, so nothing would move.
  EXPECT_EQ(list->FindLayerDropTarget(top, At(100, 60), &before), nullptr) << "just below itself";
  // The bottom layer's row runs from 112 to 168 with its middle at 140, so 150 is in the lower
  // half.
  EXPECT_EQ(list->FindLayerDropTarget(top, At(100, 150), &before), bottom);
  EXPECT_FALSE(before) << "the last layer's lower half: after it";

  Offer(OfferedKind::kLayer, top);
  list->DragEntered(entries);
  list->CanAcceptDrag(entries, At(100, 150));
  int32_t y = 0, left = -1;
  ASSERT_TRUE(list->GetDropMarker(&y, &left));
  // The layer's row ends at 112 + 56 = 168 and its two element rows add 48, so the marker is on
  // the last pixel line of that block, at 215.
  EXPECT_EQ(y, 112 + 56 + 48 - 1) << "below the last layer's element rows";
  EXPECT_EQ(left, 0);
  list->DragExited(true);

  doc->keepUndo = true;
  EXPECT_EQ(list->ReceiveDropItem(entries, 1, false, At(100, 150)), 0);
  // The layers count from 1 at the bottom, so the old top layer moves from 3 to 1, and Undo brings
  // it back to 3.
  EXPECT_EQ(doc->itsLayers->GetItem(1), top) << "now the bottom layer";
  EXPECT_EQ(doc->undoSteps.back().kind, 21);
  EXPECT_EQ(doc->undoSteps.back().nameItem, 46);
  doc->Undo();
  EXPECT_EQ(doc->itsLayers->GetItem(3), top);
  EXPECT_EQ(doc->itsLayers->GetItem(2), middle);
}

TEST_F(LayersListDragTest, PaintsOnSwatchesAndElements) {
  XGodFather* layer = Layer();
  xColorObj selection;
  selection.SetRGB(0, nullptr, nullptr, 1, 0, 0);
  layer->SetLayerSelectionColor(&selection);
  XCurve* e = Add(layer);
  // With both a fill and a stroke the dropped paint could go to either, and the option key decides
  // which.
  e->itsPaintStyle->itsPaintType = kPaintFillAndStroke;
  EXPECT_EQ(list->GetPaintDropSide(e, false), 1) << "fill and stroke: the stroke";
  EXPECT_EQ(list->GetPaintDropSide(e, true), 2) << "with option: the fill";

  IntRect swatch;
  ASSERT_TRUE(list->GetRowPartRect(&swatch, kRowPartLayerSelectionColor, layer));
  // The same red that the swatch already shows, so the drop would change nothing.
  OfferColour(1, 0, 0);
  list->DragEntered(entries);
  list->CanAcceptDrag(entries, Centre(swatch));
  EXPECT_EQ(list->GetDropSwatchLayer(1), nullptr) << "an equal colour: no highlight";
  list->DragExited(false);
  // The old entries are freed and the pointer cleared, so the next colour starts a new list and
  // TearDown doesn't free the old one a second time.
  DeleteDragEntryList(entries);
  entries = nullptr;

  OfferColour(0, 0, 1);
  list->DragEntered(entries);
  list->CanAcceptDrag(entries, Centre(swatch));
  EXPECT_EQ(list->GetDropSwatchLayer(1), layer);
  // Moving on from the swatch to the element takes the swatch's highlight away and frames the
  // element instead, so the two marks don't stand together.
  list->CanAcceptDrag(entries, At(150, list->GetRowTop(e) + 10));
  EXPECT_EQ(list->GetDropSwatchLayer(1), nullptr);
  EXPECT_EQ(list->GetFramedItem(), e);
  list->DragExited(true);
  EXPECT_EQ(list->GetFramedItem(), nullptr);
  // The drop goes by its own point, the swatch, although the pointer was last asked about over the
  // element.
  EXPECT_EQ(list->ReceiveDropItem(entries, 1, false, Centre(swatch)), 0);
  xColorObj now, blue;
  layer->GetLayerSelectionColor(&now);
  blue.SetRGB(0, nullptr, nullptr, 0, 0, 1);
  EXPECT_TRUE(now.IsEqual(&blue, false));
  EXPECT_EQ(doc->undoSteps.back().kind, 20);
  EXPECT_EQ(doc->undoSteps.back().nameItem, 43);
}

TEST_F(LayersListDragTest, RecordsAreHonouredOnlyWhenOursAndLive) {
  XGodFather* layer = Layer();
  XCurve* a = Add(layer);
  // A forged record: our process id, a guessed token.
  ElementDragRecord forged{0x1234567890abcdefULL, static_cast<int32_t>(getpid()),
                           static_cast<int32_t>(OfferedKind::kElement)};
  // The drag type, the process id and the kind all fit here. Only the token was never given out,
  // and that alone must be enough for refusal.
  AddRecord(kDragTypeElement, forged);
  EXPECT_EQ(ReadDraggedItem(&forged, sizeof forged, OfferedKind::kElement, nullptr), nullptr);
  EXPECT_FALSE(list->AcceptsDragEntries(entries));
  // A refused drop gives -1, where a taken one gives 0.
  EXPECT_EQ(list->ReceiveDropItem(entries, 1, false, At(100, 10)), -1);

  ElementDragRecord real;
  OfferDraggedItem(OfferedKind::kElement, doc.get(), a, &real);
  XDoc* from = nullptr;
  EXPECT_EQ(ReadDraggedItem(&real, sizeof real, OfferedKind::kElement, &from), a);
  EXPECT_EQ(from, doc.get());
  // From here on the good record is changed in one respect at a time, so each refusal has a single
  // cause: first a size one byte short, then another kind, then another process id.
  EXPECT_EQ(ReadDraggedItem(&real, sizeof real - 1, OfferedKind::kElement, nullptr), nullptr) << "short";
  EXPECT_EQ(ReadDraggedItem(&real, sizeof real, OfferedKind::kLayer, nullptr), nullptr) << "another kind";
  ElementDragRecord other = real;
  other.processID += 1;
  EXPECT_EQ(ReadDraggedItem(&other, sizeof other, OfferedKind::kElement, nullptr), nullptr) << "another process";
  // The element leaves the document: the record names nothing.
  a->UnlinkFromDrawingChain(nullptr);
  EXPECT_EQ(ReadDraggedItem(&real, sizeof real, OfferedKind::kElement, nullptr), nullptr);
  a->AppendToDrawingChain(nullptr);
  // The document's list closes: its records name nothing.
  delete list;
  // Cleared so that TearDown doesn't delete the list again. The document and the element still
  // exist, so it is the closed list that makes the record name nothing.
  list = nullptr;
  EXPECT_EQ(ReadDraggedItem(&real, sizeof real, OfferedKind::kElement, nullptr), nullptr);
}

}  // namespace

namespace {

// A row dragged out carries its picture: the drawn row, not an empty image.
TEST_F(LayersListDragTest, ADraggedRowCarriesItsPicture) {
  XGodFather* layer = Layer();
  XCurve* a = Add(layer);
  const EventModifiers none;
  doc->ClickSelect(a, &none);
  DragSession session;
  InitDragSession(&session);
  // The point is 10 pixels into the row of a, so the drag starts on that element's row.
  ASSERT_TRUE(list->ProvideDragData(&session, At(100, list->GetRowTop(a) + 10), &none));
  std::shared_ptr<XNSImage> image = list->GetDragImage(&session);
  ASSERT_NE(image, nullptr);
  const host::Image pixels = image->BestRepresentation(1);
  // An image without pixels would leave nothing to count, so its size is checked before the loops.
  ASSERT_GT(pixels.GetWidth(), 0);
  ASSERT_GT(pixels.GetHeight(), 0);
  int32_t inked = 0;
  // Counts the pixels that aren't fully transparent. Text and a thumbnail alone might cover
  // little, so more than half shows that the row's background was drawn as well.
  for (int32_t y = 0; y < pixels.GetHeight(); ++y)
    for (int32_t x = 0; x < pixels.GetWidth(); ++x)
      if (pixels.ReadPixel(x, y).alpha > 0) ++inked;
  EXPECT_GT(inked, pixels.GetWidth() * pixels.GetHeight() / 2) << "the row's background fills its picture";
  FreeDragSession(&session);
  list->ReleaseDragImage();
}

}  // namespace
