// Colours dropped on the gradient guides, with the test mixer: what the
// canvas accepts, the mark it keeps while a colour is dragged over the
// guides (redrawn only when it changes), and what a drop does.
#include <cstring>

#include "colour/Paint.h"
#include "framework/DragEntries.h"
#include "host/DragData.h"
#include "tests/canvas/HandleTestSupport.h"

using namespace handle_test;

namespace {

// A canvas that counts its whole-view invalidations.
class CountingPane : public XGPane {
 public:
  using XGPane::XGPane;
  int wholeViews = 0;
  void InvalidateWholeView() override {
    ++wholeViews;
    XGPane::InvalidateWholeView();
  }
};

// A colour of the desktop's colour type, as another program offers it.
DragEntryList* DesktopColour(double r, double g, double b) {
  const uint16_t rgba[4] = {static_cast<uint16_t>(r * 65535), static_cast<uint16_t>(g * 65535),
                            static_cast<uint16_t>(b * 65535), 65535};
  host::DragPayload payload;
  std::vector<uint8_t> bytes(8);
  std::memcpy(bytes.data(), rgba, 8);
  payload.entries.push_back({1, host::kColorType, bytes});
  return ReadDragEntries(payload);
}

class ColourDropTest : public HandleTest {
 protected:
  void SetUp() override {
    HandleTest::SetUp();
    doc->itsPanes.canvas = nullptr;
    ReleaseContext();
    pane = std::make_unique<CountingPane>(root.get(), nullptr, 400, 300, 0, 0, 0, 0, 300, 200, 20, 10, doc.get(),
                                          nullptr);
    doc->itsPanes.canvas = pane.get();
    counting = static_cast<CountingPane*>(pane.get());
    NewContext(1);
  }
  void TearDown() override {
    for (DragEntryList* l : lists) DeleteDragEntryList(l);
    for (const auto& r : records) ForgetDraggedPaint(r.get());
    HandleTest::TearDown();
  }
  IntPoint F(double x, double y) {
    IntPoint p;
    pane->DocumentToFramePoint(&p, x, y);
    return p;
  }
  void Show() {
    pane->SetGradientGuidesShown(1);
    pane->DrawToolHandles(ctx.get(), 0, 0);
    ASSERT_EQ(pane->itsHandleState[kGradientGuidesDrawn], 1);
  }
  // The colour as the program's own paint record offers it (a colour well
  // or a swatch of this process).
  DragEntryList* OwnColour(const xColorObj& colour) {
    auto paint = std::make_unique<xGradient_or_xColor>();
    paint->SetColor(&colour);
    auto record = std::make_unique<PaintDragRecord>();
    SetPaintDragRecord(record.get(), paint.get());
    DragEntryList* list = nullptr;
    AddDragEntry(&list, 0, nullptr, kPaintDragType, record.get(), sizeof *record);
    paints.push_back(std::move(paint));
    records.push_back(std::move(record));
    return Keep(list);
  }
  // The colour a list's item 1 is read as.
  xColorObj ColourOf(const DragEntryList* list) {
    xColorObj c;
    EXPECT_EQ(GetDraggedPaint(list, 1, &c), 0);
    return c;
  }
  DragEntryList* Keep(DragEntryList* l) {
    lists.push_back(l);
    return l;
  }
  std::vector<double> Positions() {
    std::vector<double> out;
    for (int32_t i = 1; i <= mixer.gradient.GetStopCount(); ++i) out.push_back(mixer.gradient.GetStop(i)->itsPosition);
    return out;
  }
  CountingPane* counting = nullptr;
  std::vector<DragEntryList*> lists;
  std::vector<std::unique_ptr<xGradient_or_xColor>> paints;
  std::vector<std::unique_ptr<PaintDragRecord>> records;
};

TEST_F(ColourDropTest, OnlyASingleColourIsAccepted) {
  // The desktop's colour type (another program) and the program's own
  // paint record naming a colour are colours.
  EXPECT_TRUE(pane->CanAcceptDrop(Keep(DesktopColour(0, 1, 0))));
  xGradient_or_xColor paint;
  xColorObj green = RGB(0, 1, 0);
  paint.SetColor(&green);
  PaintDragRecord record;
  SetPaintDragRecord(&record, &paint);
  DragEntryList* own = nullptr;
  AddDragEntry(&own, 0, nullptr, kPaintDragType, &record, sizeof record);
  EXPECT_TRUE(pane->CanAcceptDrop(Keep(own)));
  // A gradient is not a colour.
  xGradient_or_xColor ramp;
  xGradientObj gradient;
  gradient.SetDefaultFromColor(nullptr, false);
  ramp.SetGradient(&gradient);
  PaintDragRecord rampRecord;
  SetPaintDragRecord(&rampRecord, &ramp);
  DragEntryList* rampList = nullptr;
  AddDragEntry(&rampList, 0, nullptr, kPaintDragType, &rampRecord, sizeof rampRecord);
  EXPECT_FALSE(pane->CanAcceptDrop(Keep(rampList)));
  // Two items, even two colours, are refused.
  DragEntryList* two = DesktopColour(0, 1, 0);
  DragEntryList* second = DesktopColour(1, 0, 0);
  auto* moved = second->GetItem(1);
  second->RemoveAt(1);
  moved->SetIndex(2);
  two->Append(moved);
  DeleteDragEntryList(second);
  EXPECT_EQ(GetDragItemCount(two), 2);
  EXPECT_FALSE(pane->CanAcceptDrop(Keep(two)));
  EXPECT_FALSE(pane->CanAcceptDrop(nullptr));
  // The drop's reading error comes back as it is.
  EXPECT_EQ(pane->AcceptDrop(rampList, 1, 0, F(0, 0)), -1);
  ForgetDraggedPaint(&record);
  ForgetDraggedPaint(&rampRecord);
}

TEST_F(ColourDropTest, DraggingMarksTheStopOrPositionAndRedrawsOnlyOnChange) {
  MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.6, RGB(0, 0, 1)}});
  Show();
  DragEntryList* green = Keep(DesktopColour(0, 1, 0));
  EXPECT_TRUE(pane->DragEntered(green));
  EXPECT_EQ(pane->itsDropTarget, 0);
  EXPECT_EQ(pane->itsDropFlag, -1);
  const int before = counting->wholeViews;
  // On stop 1: marked; moving within its marker redraws nothing more.
  EXPECT_EQ(pane->DragMoved(green, F(-30, 0)), kDragAcceptGeneric);
  EXPECT_EQ(pane->itsDropTarget, 1);
  EXPECT_EQ(counting->wholeViews, before + 1);
  pane->DragMoved(green, F(-28, 2));
  pane->DragMoved(green, F(-32, -3));
  EXPECT_EQ(pane->itsDropTarget, 1);
  EXPECT_EQ(counting->wholeViews, before + 1);
  // On the axis between the stops: the position.
  pane->DragMoved(green, F(-20, 3));
  EXPECT_EQ(pane->itsDropTarget, 0);
  EXPECT_NEAR(pane->itsDropFlag, 0.3, 1e-9);
  EXPECT_EQ(counting->wholeViews, before + 2);
  // On the midpoint's marker: the position under the pointer, no stop.
  pane->DragMoved(green, F(-12, 0));
  EXPECT_EQ(pane->itsDropTarget, 0);
  EXPECT_NEAR(pane->itsDropFlag, 0.38, 1e-9);
  // Off the guides: nothing marked.
  pane->DragMoved(green, F(0, 60));
  EXPECT_EQ(pane->itsDropTarget, 0);
  EXPECT_EQ(pane->itsDropFlag, -1);
  // The colour a stop already has does not mark it.
  DragEntryList* red = OwnColour(RGB(1, 0, 0));
  pane->DragMoved(red, F(-30, 0));
  EXPECT_EQ(pane->itsDropTarget, 0);
  // Leaving resets the mark and redraws.
  const int leaving = counting->wholeViews;
  pane->DragExited(false);
  EXPECT_EQ(pane->itsDropTarget, 0);
  EXPECT_EQ(pane->itsDropFlag, -1);
  EXPECT_EQ(counting->wholeViews, leaving + 1);
}

TEST_F(ColourDropTest, DropsAddOrRecolourStopsThroughTheMixer) {
  MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.6, RGB(0, 0, 1)}});
  mixer.gradient.GetStop(1)->SetSwatchNameC("Warm");
  Show();
  DragEntryList* green = Keep(DesktopColour(0, 1, 0));
  // The same colour on its stop: nothing.
  EXPECT_EQ(pane->AcceptDrop(OwnColour(RGB(1, 0, 0)), 1, 0, F(-30, 0)), -1);
  EXPECT_TRUE(mixer.modes.empty());
  // Another colour on a stop recolours it, its swatch name gone.
  EXPECT_EQ(pane->AcceptDrop(green, 1, 0, F(-30, 1)), 0);
  EXPECT_EQ(mixer.modes, (std::vector<int32_t>{2}));
  const xColorObj want = ColourOf(green);
  EXPECT_TRUE(mixer.gradient.GetStop(1)->IsEqual(&want, false));
  xCFStringHandler name;
  mixer.gradient.GetStop(1)->GetSwatchNameOrDescription(&name);
  EXPECT_EQ(name.GetCFString().ToUTF8().find("Warm"), std::string::npos);
  EXPECT_EQ(Positions(), (std::vector<double>{0.2, 0.6}));
  // On the midpoint's marker: a new stop where the pointer is.
  MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.6, RGB(0, 0, 1)}});
  EXPECT_EQ(pane->AcceptDrop(green, 1, 0, F(-12, 0)), 0);
  EXPECT_EQ(Positions(), (std::vector<double>{0.2, 0.38, 0.6}));
  EXPECT_TRUE(mixer.gradient.GetStop(2)->IsEqual(&want, false));
  EXPECT_DOUBLE_EQ(mixer.gradient.GetStop(2)->itsMidpoint, 0.5);
  EXPECT_EQ(mixer.modes.back(), 2);
  // Within 0.01 of a stop (20 pixels on a gradient 2000 wide, outside the
  // stop's marker): nothing.
  MakeGradient(&mixer.gradient, kGradientLinear, 2000, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.52, RGB(0, 0, 1)}});
  mixer.modes.clear();
  EXPECT_EQ(pane->AcceptDrop(green, 1, 0, F(52, 0)), -1);
  EXPECT_TRUE(mixer.modes.empty());
  // Off the guides: nothing.
  EXPECT_EQ(pane->AcceptDrop(green, 1, 0, F(0, 60)), -1);
  // Guides hidden, or the mixer closed: ignored.
  MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.6, RGB(0, 0, 1)}});
  pane->SetGradientGuidesShown(0);
  EXPECT_EQ(pane->AcceptDrop(green, 1, 0, F(10, 0)), -1);
  Show();
  mixer.editing = false;
  EXPECT_EQ(pane->AcceptDrop(green, 1, 0, F(10, 0)), -1);
  pane->DragMoved(green, F(10, 0));
  EXPECT_EQ(pane->itsDropFlag, -1);
  EXPECT_TRUE(mixer.modes.empty());
  // The drag object's entries reach the same operations.
  mixer.editing = true;
  CDragObject* drag = DragObjectOf(pane.get());
  ASSERT_NE(drag, nullptr);
  EXPECT_TRUE(drag->HasDragObjectRole(false));
  EXPECT_TRUE(drag->TracksDropPosition());
  EXPECT_TRUE(drag->AcceptsDragEntries(green));
  EXPECT_EQ(drag->ReceiveDropItem(green, 1, false, F(5, 0)), 0);
  EXPECT_EQ(Positions(), (std::vector<double>{0.2, 0.55, 0.6}));
}

}  // namespace
