// The colours list over a recording colour source: rows of 20 pixels at the
// small size, tiles per row by the pane's width (one for a pane narrower
// than a tile), clicks, arrows without wrap, the read-only list never
// renaming, and the drops: replacing, equal colours, copies, moves, and a
// read-only list refusing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/SwatchList.h"
#include "docwindow/ColorsList.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "framework/ImageWrappers.h"
#include "host/Graphics.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/WidgetPane.h"

namespace {

// A null paint gives "-", so a missing swatch can be compared like any other and differs from one
// whose name is empty.
std::string NameOf(const xGradient_or_xColor* paint) {
  if (paint == nullptr) return "-";
  xCFStringHandler name;
  paint->GetName(&name);
  return name.GetCFString().ToUTF8();
}

// Stands in for a document as the list's colour source. The swatches and the selection are the
// real ones of the base class, but undo steps and applied colours are just written down, so a test
// can tell what the list asked for.
class Source : public XColorsDoc_MixIn {
 public:
  // Holds the paint's name as it was at the call, not a pointer, so a later rename or replacement
  // does not alter what was recorded. The fifth argument of the call is not kept.
  struct Step {
    std::string paint;
    int32_t kind;
    int64_t index, value;
    int32_t item;
  };
  void RecordSwatchUndo(const xGradient_or_xColor* paint, int32_t kind, int64_t index, int64_t value, int32_t,
                        int32_t item) override {
    steps.push_back({NameOf(paint), kind, index, value, item});
  }
  // Called when a click applies a swatch. It touches no element and answers 1, so the list carries
  // on as after a successful replacement.
  int32_t ReplaceSwatchEverywhere(xGradient_or_xColor* paint, XElement*, int32_t) override {
    applied.push_back(NameOf(paint));
    return 1;
  }
  // Appends to the end of the source's list and hands back the same pointer, by which tests
  // recognise the swatch after moves and replacements.
  xGradient_or_xColor* Add(const char* name, double r, double g, double b) {
    auto* paint = new xGradient_or_xColor();
    xColorObj colour;
    colour.SetRGB(0, nullptr, nullptr, r, g, b);
    paint->SetColor(&colour);
    xCFStringHandler text;
    text.AppendCString(name);
    paint->SetName(&text);
    itsSwatches->Append(paint);
    return paint;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    // Swatches count from 1, so the order here is the order of the rows from the top.
    for (int32_t i = 1; i <= GetSwatchCount(); ++i) out.push_back(NameOf(GetSwatchAt(i)));
    return out;
  }
  std::vector<Step> steps;
  std::vector<std::string> applied;
};

// Takes h before v, the reverse of IntPoint's own fields: At(50, 25) is 50 across and 25 down.
IntPoint At(int32_t h, int32_t v) { return IntPoint{v, h}; }

// The source belongs to the fixture and outlives each list made over it, so selection, view type
// and recorded steps carry over when a test calls Make again.
class ColorsListTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    root = std::make_unique<TestRootView>(400, 400);
    red = source.Add("Red", 1, 0, 0);
    green = source.Add("Green", 0, 1, 0);
    blue = source.Add("Blue", 0, 0, 1);
    // Red, green and blue are in the source by now, so they fill rows 1 to 3 of the first list.
    Make(false, 200);
  }
  void TearDown() override {
    DeleteDragEntryList(entries);
    // The list goes before the root view it was built in.
    delete list;
    root.reset();
    AppTest::TearDown();
  }
  // Replaces the list, and so makes pointers into the old one, such as its name field, stale. The
  // first call deletes null, which is harmless.
  void Make(bool readOnly, int32_t width) {
    delete list;
    list = new XColorsList(&source, root.get(), nullptr, readOnly, width, 300, 0, 0, 0, 0, 1);
    IntRect grow;
    list->ChangeSize(grow, false);
  }
  // Starts a fresh drag with a single paint entry. The old entries are freed and the pointer
  // cleared first, since AddDragEntry is given the address of that pointer.
  void Offer(const xGradient_or_xColor* paint) {
    PaintDragRecord record;
    SetPaintDragRecord(&record, paint);
    DeleteDragEntryList(entries);
    entries = nullptr;
    ASSERT_EQ(AddDragEntry(&entries, 0, nullptr, kPaintDragType, &record, sizeof record), 1);
  }
  // Offers a colour built on the spot, which is none of the source's own swatches; Offer(red) by
  // contrast offers one that is already in the list.
  void OfferColour(const char* name, double r, double g, double b) {
    xGradient_or_xColor paint;
    xColorObj colour;
    colour.SetRGB(0, nullptr, nullptr, r, g, b);
    paint.SetColor(&colour);
    xCFStringHandler text;
    text.AppendCString(name);
    paint.SetName(&text);
    Offer(&paint);
  }
  // Runs a whole drop at one point and gives the receive result, 0 for handled or -1 for refused.
  // The answers of the earlier calls are not checked here, so a list that refuses still goes
  // through each step.
  int16_t Drop(const IntPoint& at) {
    list->DragEntered(entries);
    list->CanAcceptDrag(entries, at);
    list->DragExited(true);
    return list->ReceiveDropItem(entries, 1, false, at);
  }
  // The middle of a row's square, and a point between rows.
  IntPoint Square(int32_t row) { return At(12, (row - 1) * 20 + 10); }
  // Below(1) is v 16, in the last few pixels of row 1, which spans 0 to 19. The list takes such a
  // point as the gap between row 1 and row 2, not as a drop on the swatch.
  IntPoint Below(int32_t row) { return At(100, (row - 1) * 20 + 16); }

  std::unique_ptr<TestRootView> root;
  Source source;
  XColorsList* list = nullptr;
  xGradient_or_xColor *red = nullptr, *green = nullptr, *blue = nullptr;
  DragEntryList* entries = nullptr;
};

TEST_F(ColorsListTest, RowsAndTiles) {
  EXPECT_EQ(list->GetRowHeight(), 20) << "the small field is 19 high";
  // 25 / 20 = 1, the second row counted from zero.
  EXPECT_EQ(list->SwatchAtListPosition(At(50, 25)), green);
  // Three rows of 20 end at 60, so 61 is just past the last swatch.
  EXPECT_EQ(list->SwatchAtListPosition(At(50, 61)), nullptr);
  // Two rows stand above blue, 2 * 20 = 40.
  EXPECT_EQ(list->GetSwatchListOffset(blue), 40);
  Make(false, 161);
  EXPECT_EQ(list->GetTileColumns(), 10);
  Make(false, 15);
  EXPECT_EQ(list->GetTileColumns(), 1) << "narrower than a tile: one column, not none";
  // The view type lives in the source, so the list made next is a grid as well.
  source.itsListOptions.ViewType = kSwatchGridView;
  // With a single column green falls directly below red, 15 pixels down; v 18 in the next check is
  // then 3 pixels into it.
  EXPECT_EQ(list->GetSwatchGridPosition(green).v, 15);
  EXPECT_EQ(list->SwatchAtGridPosition(At(3, 18)), green);
  Make(false, 161);
  for (xGradient_or_xColor* s : {red, green, blue}) {
    // Position and hit test must be inverses: a point 2 pixels inside each tile's corner has to
    // find the same swatch.
    const IntPoint p = list->GetSwatchGridPosition(s);
    EXPECT_EQ(list->SwatchAtGridPosition(At(p.h + 2, p.v + 2)), s);
  }
}

// The steps build on one another: each expectation starts from the selection that the step before
// left in the source.
TEST_F(ColorsListTest, ClicksArrowsAndRenames) {
  // The last value is the click count, 1 or 2; the other modifiers stay 0.
  const EventModifiers one{0, 0, 0, 0, 1}, two{0, 0, 0, 0, 2};
  KeyEventRecord up, down;
  up.firstCharacter = kCharUpArrow;
  down.firstCharacter = kCharDownArrow;
  list->DoKeyDown(&down, nullptr);
  EXPECT_EQ(source.itsSelectedSwatch, nullptr) << "no selection: the arrows find nothing";
  list->DoClick(At(50, 25), &one);
  EXPECT_EQ(source.itsSelectedSwatch, green);
  // Selecting by click also applies the colour once, which the source records by name.
  EXPECT_EQ(source.applied, (std::vector<std::string>{"Green"}));
  list->DoClick(At(50, 25), &one);
  EXPECT_EQ(source.applied.size(), 1u) << "a click on the selected swatch does nothing";
  // From green the first press reaches blue, and the second has nowhere to go.
  list->DoKeyDown(&down, nullptr);
  list->DoKeyDown(&down, nullptr);
  EXPECT_EQ(source.itsSelectedSwatch, blue) << "stops at the last";
  // Three presses for two steps: blue to green, green to red, and one more that must not wrap
  // round to blue.
  list->DoKeyDown(&up, nullptr);
  list->DoKeyDown(&up, nullptr);
  list->DoKeyDown(&up, nullptr);
  EXPECT_EQ(source.itsSelectedSwatch, red) << "stops at the first";
  list->DoClick(At(50, 25), &one);
  // The first click has selected green, so the second event is a double click on a swatch already
  // selected.
  list->DoClick(At(60, 25), &two);
  XDialogTextWButton* field = static_cast<XDialogTextWButton*>(list->GetNameField());
  EXPECT_TRUE(field->IsVisible()) << "a double click renames";
  EXPECT_EQ(source.itsRenamingSwatch, green);
  list->BecomeTarget();
  // v 200 lies below the last row, which ends at 60, but still within the list's height of 300.
  list->DoClick(At(50, 200), &one);
  EXPECT_EQ(source.itsSelectedSwatch, nullptr) << "empty space clears";

  Make(true, 200);
  list->DoClick(At(50, 5), &one);
  EXPECT_EQ(source.itsSelectedSwatch, red) << "a read-only list selects";
  // Make has deleted the earlier list, so the field has to be fetched again from the new one.
  field = static_cast<XDialogTextWButton*>(list->GetNameField());
  list->DoClick(At(60, 5), &two);
  EXPECT_FALSE(field->IsVisible()) << "but never renames";
}

// Each of these drops is accepted with 0, yet the order, the names and the undo record must stay
// as they were.
TEST_F(ColorsListTest, DropsThatChangeNothing) {
  Offer(green);
  EXPECT_EQ(Drop(Square(2)), 0) << "onto its own square";
  // The gap below row 1 is where green already stands, so moving it there would leave the order
  // unchanged.
  EXPECT_EQ(Drop(Below(1)), 0) << "just below the swatch above it";
  EXPECT_EQ(source.Names(), (std::vector<std::string>{"Red", "Green", "Blue"}));
  EXPECT_TRUE(source.steps.empty());
  // An equal value with another name onto a swatch.
  OfferColour("Scarlet", 1, 0, 0);
  // The value equals red's, so nothing is replaced, and the differing name alone does not rename
  // the swatch.
  EXPECT_EQ(Drop(Square(1)), 0);
  EXPECT_EQ(NameOf(red), "Red");
  EXPECT_TRUE(source.steps.empty());
}

// The drops build on one another: blue turns into Orange, Teal joins as the fourth swatch, and
// then red moves down by one.
TEST_F(ColorsListTest, DropsThatReplaceAddAndMove) {
  OfferColour("Orange", 1, 0.5, 0);
  EXPECT_EQ(Drop(Square(3)), 0);
  // The swatch object stays in place and takes over the dropped value, so the pointer blue now
  // reads as Orange.
  EXPECT_EQ(NameOf(blue), "Orange") << "a free name goes with the value";
  ASSERT_EQ(source.steps.size(), 1u);
  EXPECT_EQ(source.steps[0].kind, 1008);
  EXPECT_EQ(source.steps[0].item, 15);

  OfferColour("Teal", 0, 0.5, 0.5);
  EXPECT_EQ(Drop(At(100, 200)), 0) << "onto empty space: a copy at the end";
  EXPECT_EQ(source.Names().back(), "Teal");
  EXPECT_EQ(source.steps.back().kind, 1001);
  EXPECT_EQ(NameOf(source.itsSelectedSwatch), "Teal");
  const size_t count = source.Names().size();
  // This is a new paint that matches the one added before in both value and name.
  OfferColour("Teal", 0, 0.5, 0.5);
  Drop(At(100, 200));
  EXPECT_EQ(source.Names().size(), count) << "the same value and name: the swatch is selected";

  Offer(red);
  list->DragEntered(entries);
  EXPECT_EQ(list->GetDropOperation(), kDragAcceptGeneric) << "an own swatch moves";
  // Below(2) is the gap after green. Taking red out of row 1 and putting it there gives Green,
  // Red, Orange, Teal.
  EXPECT_EQ(Drop(Below(2)), 0);
  EXPECT_EQ(source.Names()[0], "Green");
  EXPECT_EQ(source.Names()[1], "Red");
  EXPECT_EQ(source.steps.back().kind, 1007);
  // The step holds the old and the new position, both counted from 1: red went from 1 to 2.
  EXPECT_EQ(source.steps.back().index, 1);
  EXPECT_EQ(source.steps.back().value, 2);
}

// Two kinds of refusal: a read-only list turns down any dropped colour with -1, while a grid
// declines its own swatch and leaves the order alone.
TEST_F(ColorsListTest, ReadOnlyAndTilesRefuseWhatTheyMust) {
  Make(true, 200);
  OfferColour("Orange", 1, 0.5, 0);
  EXPECT_FALSE(list->AcceptsDragEntries(entries));
  EXPECT_FALSE(list->DragEntered(entries));
  // Hovering goes on although DragEntered refused, to make sure that no swatch is marked as a
  // target.
  list->CanAcceptDrag(entries, Square(1));
  EXPECT_EQ(list->GetTargetSwatch(), nullptr) << "no feedback";
  EXPECT_EQ(list->ReceiveDropItem(entries, 1, false, Square(1)), -1);
  EXPECT_TRUE(list->CanStartDrag(Square(1), nullptr)) << "its swatches still drag out";

  Make(false, 200);
  source.itsListOptions.ViewType = kSwatchGridView;
  Offer(red);
  EXPECT_FALSE(list->AcceptsDragEntries(entries)) << "no reordering among tiles";
  // The drop is carried through despite the refusal. It returns 0 here, unlike the read-only list,
  // but neither the order nor the undo record changes.
  EXPECT_EQ(Drop(At(150, 200)), 0);
  EXPECT_EQ(source.Names(), (std::vector<std::string>{"Red", "Green", "Blue"}));
  EXPECT_TRUE(source.steps.empty());
}

}  // namespace

namespace {

// Claims that both mixers exist and reports each opening as done, keeping the names of the paints
// in order.
class OpeningMixers : public SwatchMixers {
 public:
  std::vector<std::string> opened;
  bool ColorMixerExists() const override { return true; }
  void ColorSwatchRenamed(const xGradient_or_xColor*, const xCFStringHandler*) override {}
  bool GradientMixerExists() const override { return true; }
  void GradientSwatchRenamed(const xGradient_or_xColor*, const xCFStringHandler*) override {}
  bool OpenPaintInMixer(const xGradient_or_xColor* paint) override {
    opened.push_back(NameOf(paint));
    return true;
  }
};

// The helper takes plain function pointers, which cannot carry a test's own state, so the record
// is global and has to be cleared before use.
std::vector<const xGradient_or_xColor*> gHovered;
void RecordHoveredSwatch(const xGradient_or_xColor* paint, const IntPoint&, CPane*) { gHovered.push_back(paint); }
// Fills the helper's other hook, so that neither of the two is left unset.
void IgnoreHelpTag(const xCFStringHandler*, const IntPoint&, CPane*) {}

// A double click on the selected swatch opens it in its mixer, in a
// read-only list too; a single click does not. Hovering shows the swatch
// under the mouse in the floating helper, when there is one.
TEST_F(ColorsListTest, DoubleClicksOpenTheMixerAndHoverShowsTheSwatch) {
  OpeningMixers mixers;
  InstallSwatchMixers(&mixers);
  const EventModifiers one{0, 0, 0, 0, 1}, two{0, 0, 0, 0, 2};
  list->DoClick(At(50, 25), &one);
  // A second single click on the selected swatch must not add up with the first to a double click;
  // the click count of the event decides.
  list->DoClick(At(50, 25), &one);
  EXPECT_TRUE(mixers.opened.empty());
  list->DoClick(At(50, 25), &two);
  Make(true, 200);
  // v 45 is row 3, blue. Green is still selected in the source after Make, so blue must be
  // selected before the double click.
  list->DoClick(At(50, 45), &one);
  list->DoClick(At(50, 45), &two);
  EXPECT_EQ(mixers.opened, (std::vector<std::string>{"Green", "Blue"}));
  // The mixers are a local object, so they are taken out again before the test ends.
  InstallSwatchMixers(nullptr);

  gHovered.clear();
  list->DoMouseMoved(At(50, 5), 0, nullptr);
  EXPECT_TRUE(gHovered.empty()) << "no helper";
  FloatingHelperServices helper;
  helper.showHelpTag = &IgnoreHelpTag;
  helper.showPaintTag = &RecordHoveredSwatch;
  InstallFloatingHelper(&helper);
  // With the helper in place the move over row 1 is the one call of the three that may report a
  // swatch.
  list->DoMouseMoved(At(50, 5), 0, nullptr);
  list->DoMouseMoved(At(50, 25), 1, nullptr);  // not a plain move
  list->DoMouseMoved(At(50, 200), 0, nullptr);  // no swatch
  // Taken out before the local helper goes out of scope; the record stays readable afterwards.
  InstallFloatingHelper(nullptr);
  EXPECT_EQ(gHovered, (std::vector<const xGradient_or_xColor*>{red}));
}

}  // namespace

namespace {

// The row dragged out carries its picture: the swatch's square in its colour.
TEST_F(ColorsListTest, ADraggedRowCarriesItsPicture) {
  const EventModifiers one{0, 0, 0, 0, 1};
  list->DoClick(At(50, 25), &one);
  ASSERT_EQ(source.itsSelectedSwatch, green);
  DragSession session;
  InitDragSession(&session);
  // Fills the session from the row under the point; the picture is then asked for with that same
  // session.
  ASSERT_TRUE(list->ProvideDragData(&session, At(50, 25), &one));
  std::shared_ptr<XNSImage> image = list->GetDragImage(&session);
  ASSERT_NE(image, nullptr);
  const host::Image pixels = image->BestRepresentation(1);
  // Asserted, not just expected, because the pixel read below has to lie inside the picture.
  ASSERT_GE(pixels.GetWidth(), list->GetRowWidth());
  ASSERT_GE(pixels.GetHeight(), list->GetRowHeight());
  // The square, 16 wide at x 5, centred in the row.
  const host::Pixel8 p = pixels.ReadPixel(5 + 8, list->GetRowHeight() / 2);
  EXPECT_LT(p.red, 40);
  // The bounds allow for small shifts in colour conversion; pure green would read 0, 255, 0.
  EXPECT_GT(p.green, 215);
  EXPECT_LT(p.blue, 40);
  // The session and the list's picture are released separately, after the pixels have been read.
  FreeDragSession(&session);
  list->ReleaseDragImage();
}

}  // namespace
