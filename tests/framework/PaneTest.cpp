// Views and panes: the tree, geometry, sizing, conversions, visibility, hit
// testing, tab targets and drag types, on a root view standing in for a
// window.
#include <gtest/gtest.h>

#include "framework/Application.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"

namespace {

// Checks the pane tree against exact pixel values. Each test puts a root view on the stack and
// hangs panes on it with new, naming the enclosure first; places are mostly read back in window
// coordinates through WindowFrame and compared side by side in ExpectRect. Points are written
// IntPoint{v, h}, vertical first, while sizes and places are passed horizontal first. Tests that
// take the command target set the global gCommandTarget back to null at their end, since it
// outlives the panes they built.
void ExpectRect(const IntRect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right, right);
  EXPECT_EQ(r.bottom, bottom);
}

// GetFrame answers in the pane's own coordinates, so the rectangle has to go through the same
// pane's conversion before frames of different panes can be compared.
IntRect WindowFrame(CPane* pane) {
  IntRect frame;
  pane->GetFrame(&frame);
  return pane->PaneToWindowRect(frame);
}

}  // namespace

TEST(Pane, OriginApertureAndWindowPoints) {
  TestRootView root(400, 300);
  auto* pane = new FillPane(&root, 100, 50, 10, 20);
  int32_t oh = 0, ov = 0;
  pane->GetOrigin(&oh, &ov);
  EXPECT_EQ(oh, -10);
  EXPECT_EQ(ov, -20);
  // The point is v 25, h 15. Taking off the pane's place (h 10, v 20) leaves 5 in both directions,
  // and the way back gives h 15, v 25.
  const IntPoint p = pane->WindowToPanePoint(IntPoint{25, 15});
  EXPECT_EQ(p.h, 5);
  EXPECT_EQ(p.v, 5);
  const IntPoint back = pane->PaneToWindowPoint(p);
  EXPECT_EQ(back.h, 15);
  EXPECT_EQ(back.v, 25);
  IntRect aperture;
  pane->GetAperture(&aperture);
  ExpectRect(aperture, 0, 0, 100, 50);

  // A subpane at (5, 5) in the pane: its origin goes through the pane's.
  auto* sub = new FillPane(pane, 200, 10, 5, 5);
  // Origins are the negated window place and add up through the enclosures: -(10 + 5) = -15 across
  // and -(20 + 5) = -25 down.
  sub->GetOrigin(&oh, &ov);
  EXPECT_EQ(oh, -15);
  EXPECT_EQ(ov, -25);
  sub->GetAperture(&aperture);
  ExpectRect(aperture, 0, 0, 95, 10);  // the pane's aperture cuts it at 95
  IntPoint q;
  sub->PaneToPanePoint(IntPoint{0, 0}, &q, pane);
  EXPECT_EQ(q.h, 5);
  EXPECT_EQ(q.v, 5);
  IntRect r = MakeRect(0, 0, 10, 10);
  sub->PaneToEnclosureRect(&r);
  ExpectRect(r, 5, 5, 15, 15);
  sub->EnclosureToPaneRect(&r);
  ExpectRect(r, 0, 0, 10, 10);
  // Only direct subviews count: sub hangs under pane, so the root still has one.
  EXPECT_EQ(root.CountSubviews(), 1);
  EXPECT_EQ(pane->CountSubviews(), 1);
}

TEST(Pane, SizingCodesFollowTheEnclosure) {
  struct Case {
    int32_t hCode, vCode;
    int32_t grow;  // the enclosure's change of width and height
    int32_t moveH, moveV, growH, growV;
  };
  // Code 1 across and code 3 down move the pane by the whole change, 6 moves it by half and 5
  // stretches it. The half truncates toward zero: -5 / 2 gives -2, not -3. Codes 0, 2 and 4 leave
  // the pane alone here.
  const Case cases[] = {
      {1, 3, 10, 10, 10, 0, 0},   {6, 6, 10, 5, 5, 0, 0},   {5, 5, 10, 0, 0, 10, 10},
      {6, 6, -5, -2, -2, 0, 0},   {0, 2, 10, 0, 0, 0, 0},   {4, 4, 10, 0, 0, 0, 0},
      {2, 0, 10, 0, 0, 0, 0},     {3, 1, 10, 0, 0, 0, 0},  // codes of the other direction change nothing
      {1, 5, -5, -5, 0, 0, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "codes " << c.hCode << "/" << c.vCode << " grow " << c.grow);
    TestRootView root(400, 300);
    auto* encl = new FillPane(&root, 100, 100, 0, 0);
    auto* pane = new FillPane(encl, 20, 20, 30, 40, c.hCode, c.vCode);
    const IntRect before = WindowFrame(pane);
    // The rectangle holds a change for each side, not a new frame. Left and top keep their initial
    // zero, so the enclosure grows or shrinks only at its far sides.
    IntRect change;
    change.right = c.grow;
    change.bottom = c.grow;
    encl->ChangeSize(change, false);
    const IntRect after = WindowFrame(pane);
    EXPECT_EQ(after.left - before.left, c.moveH);
    EXPECT_EQ(after.top - before.top, c.moveV);
    EXPECT_EQ(pane->GetWidth() - 20, c.growH);
    EXPECT_EQ(pane->GetHeight() - 20, c.growV);
    int32_t h = 0, v = 0;
    // The position is relative to the enclosure, so it starts at the 30 and 40 passed to the
    // constructor and shifts only by the move, not by the growth.
    pane->GetPosition(&h, &v);
    EXPECT_EQ(h, 30 + c.moveH);
    EXPECT_EQ(v, 40 + c.moveV);
  }
}

TEST(Pane, ChangeSizeMoveToPlaceAtAndSetSize) {
  TestRootView root(400, 300);
  auto* pane = new FillPane(&root, 50, 40, 10, 20);
  // Code 1 across ties sub to the right side of the pane, which is what the SetSize and ChangeSize
  // steps at the end rely on.
  auto* sub = new FillPane(pane, 10, 10, 30, 0, 1, 2);

  // Top and bottom both grow by 4: the pane moves down by 4, same height.
  IntRect change;
  change.top = 4;
  change.bottom = 4;
  pane->ChangeSize(change, false);
  int32_t h = 0, v = 0;
  pane->GetPosition(&h, &v);
  EXPECT_EQ(v, 24);
  EXPECT_EQ(pane->GetHeight(), 40);
  ExpectRect(WindowFrame(pane), 10, 24, 60, 64);

  // The same place: nothing at all, not even a refresh.
  const int refreshes = pane->refreshes;
  pane->MoveTo(10, 24, true);
  EXPECT_EQ(pane->refreshes, refreshes);
  // PlaceAt returns whether the pane moved: false for the place it already has, true for the new
  // one below.
  EXPECT_FALSE(pane->PlaceAt(10, 24, true));
  EXPECT_EQ(pane->refreshes, refreshes);
  EXPECT_TRUE(pane->PlaceAt(12, 24, false));
  ExpectRect(WindowFrame(pane), 12, 24, 62, 64);
  ExpectRect(WindowFrame(sub), 42, 24, 52, 34);  // subviews move along

  // SetSize does not adjust the subviews; ChangeSize does.
  pane->SetSize(70, 40);
  ExpectRect(WindowFrame(sub), 42, 24, 52, 34);
  IntRect wider;
  wider.right = 10;
  // Only this call's 10 pixels reach sub, from 42 to 52. The 20 pixels that SetSize added before
  // are not made up for later.
  pane->ChangeSize(wider, false);
  ExpectRect(WindowFrame(sub), 52, 24, 62, 34);
}

TEST(Pane, ShownOnScreenAndHide) {
  TestRootView root(400, 300);
  auto* pane = new FillPane(&root, 50, 40, 10, 20);
  EXPECT_TRUE(pane->IsShownOnScreen());
  // 40000 is above 32767, the largest signed 16-bit value. The pane still counts as visible,
  // because IsVisible does not ask about geometry as IsShownOnScreen does.
  auto* far = new FillPane(&root, 10, 10, 40000, 0);
  EXPECT_TRUE(far->IsVisible());
  EXPECT_FALSE(far->IsShownOnScreen()) << "beyond the signed 16-bit window range";
  // The enclosure is 50 wide and this pane starts at 60, so nothing of it is left inside the
  // enclosure's aperture.
  auto* outside = new FillPane(pane, 10, 10, 60, 0);
  EXPECT_FALSE(outside->IsShownOnScreen()) << "clipped away by the enclosure";
  auto* inside = new FillPane(pane, 10, 10, 5, 5);
  EXPECT_TRUE(inside->IsShownOnScreen());

  pane->Hide();
  EXPECT_FALSE(inside->IsShownOnScreen()) << "the enclosure is hidden";
  // Sampled after the first Hide, so that a refresh caused by that one is not counted against the
  // second.
  const int refreshes = pane->refreshes;
  pane->Hide();
  EXPECT_EQ(pane->refreshes, refreshes) << "hiding a hidden pane does nothing";
  pane->Show();
  EXPECT_TRUE(inside->IsShownOnScreen());

  // Hiding the command target hands the target to its supervisor.
  CBureaucrat boss(nullptr);
  auto* field = new CPane(&root, &boss, 10, 10, 0, 0, 0, 2);
  ASSERT_TRUE(field->BecomeTarget());
  field->Hide();
  EXPECT_EQ(gCommandTarget, &boss);
  // The global would otherwise keep pointing at boss, a local of this test.
  gCommandTarget = nullptr;
}

TEST(View, ConversionsTruncateTowardZero) {
  TestRootView root(400, 300);
  // The near edge truncates 10.7 to 10, and the far edge is 10 + 5.6 = 15.6, so 15. Adding the
  // untruncated values would give 16.3 and a right side of 16.
  IntRect r = root.ConvertFromCocoaRect(host::Rect{10.7, 0, 5.6, 0}, false);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 15) << "the far edge from the truncated near edge";
  r = root.ConvertFromCocoaRect(host::Rect{-2.5, 0, 1.0, 0}, false);
  EXPECT_EQ(r.left, -2);
  EXPECT_EQ(r.right, -1);
  // With the flip: bottom from the height, top from the truncated bottom.
  r = root.ConvertFromCocoaRect(host::Rect{0, 100.6, 10, 20.7}, true);
  EXPECT_EQ(r.bottom, 199);
  EXPECT_EQ(r.top, 178);
  EXPECT_EQ(root.ConvertFromCocoaPoint(host::Point{3.9, 0}, true).v, 300);
  EXPECT_EQ(root.ConvertFromCocoaPoint(host::Point{3.9, 0}, true).h, 3);
  // The flipped y is measured to the rectangle's bottom: 300 - 50 = 250. The size is unaffected.
  const host::Rect c = root.ConvertToCocoaRect(MakeRect(10, 20, 30, 50), true);
  EXPECT_EQ(c.x, 10);
  EXPECT_EQ(c.y, 250);
  EXPECT_EQ(c.width, 20);
  EXPECT_EQ(c.height, 30);

  auto* pane = new FillPane(&root, 100, 50, 10, 20);
  const host::Rect pr = pane->PaneToCocoaRect(MakeRect(0, 0, 10, 10));
  EXPECT_EQ(pr.y, 290) << "no origin applied: the drawing bracket supplies it";
  // Bottom is 300 - 289.5 = 10.5, so 10. Top is 10 - 10.2 = -0.2, which truncates to 0; rounding
  // down would give -1 and a rectangle one pixel too high.
  const IntRect back = pane->CocoaToPaneRect(host::Rect{0.9, 289.5, 10.5, 10.2});
  EXPECT_EQ(back.left, 0);
  EXPECT_EQ(back.right, 10);
  EXPECT_EQ(back.bottom, 10);
  EXPECT_EQ(back.top, 0);
  int32_t h = 0, v = 0;
  // Either result pointer may be null, so a caller can ask for one direction alone. The point is v
  // 5, h 7, which gives h 7 and v 300 - 5 = 295.
  pane->PaneToCocoaPointInt(IntPoint{5, 7}, &h, nullptr);
  pane->PaneToCocoaPointInt(IntPoint{5, 7}, nullptr, &v);
  EXPECT_EQ(h, 7);
  EXPECT_EQ(v, 295);
}

TEST(View, BackingScaleFactorIsOneOrTwo) {
  // Pairs of the scale set and the scale answered. From 2 upward the answer is 2, and below that,
  // including 0 and 1.5, it is 1.
  const double cases[][2] = {{0, 1}, {1, 1}, {1.5, 1}, {2, 2}, {3, 2}};
  for (const auto& c : cases) {
    TestRootView root(10, 10);
    auto* pane = new FillPane(&root, 5, 5, 0, 0);
    // Set after the pane exists: the pane has to answer the root's present scale, not one kept
    // from its construction.
    root.SetBackingScale(c[0]);
    EXPECT_EQ(pane->GetBackingScaleFactor(), c[1]) << c[0];
  }
}

TEST(View, HitTestingOverlapsAndTheScrollWheel) {
  TestRootView root(200, 200);
  auto* base = new FillPane(&root, 200, 200, 0, 0);
  base->SetMouseSensitive(true);
  // Lower covers 10 to 60 and upper 30 to 80 in both directions, so (40, 40) lies in both and (15,
  // 15) only in lower.
  auto* lower = new FillPane(base, 50, 50, 10, 10);
  auto* upper = new FillPane(base, 50, 50, 30, 30);
  lower->SetMouseSensitive(true);
  upper->SetMouseSensitive(true);
  EXPECT_EQ(root.HitTest(IntPoint{40, 40}, kHitMouseDown), upper) << "the later one lies on top";
  EXPECT_EQ(root.HitTest(IntPoint{15, 15}, kHitMouseDown), lower);
  upper->SetMouseSensitive(false);
  EXPECT_EQ(root.HitTest(IntPoint{40, 40}, kHitMouseDown), base) << "an insensitive top pane hides those below";
  upper->SetMouseSensitive(true);
  upper->SetKeepsScrollWheel(true);
  // A pane that keeps the scroll wheel is passed over for that kind of hit only. Its enclosure
  // answers, not the overlapped sibling, and a mouse down still finds the pane.
  EXPECT_EQ(root.HitTest(IntPoint{40, 40}, kHitScrollWheel), base);
  EXPECT_EQ(root.HitTest(IntPoint{40, 40}, kHitMouseDown), upper);
  // Unlike an insensitive pane, a hidden one no longer covers its siblings, so lower is found
  // again.
  upper->Hide();
  EXPECT_EQ(root.HitTest(IntPoint{40, 40}, kHitMouseDown), lower);
  EXPECT_EQ(root.HitTest(IntPoint{150, 150}, kHitMouseDown), base);
}

TEST(View, TabTargetsWrapAndSkipHiddenPanes) {
  TestRootView root(300, 100);
  auto* group = new FillPane(&root, 300, 100, 0, 0);
  FillPane* fields[4];
  for (int i = 0; i < 3; ++i) fields[i] = new FillPane(group, 20, 20, 10 + 40 * i, 10);
  auto* hidden = new FillPane(group, 50, 50, 200, 10);
  // This field is not hidden itself; it drops out of the tab order only because its enclosure is.
  fields[3] = new FillPane(hidden, 20, 20, 5, 5);
  for (FillPane* f : fields) {
    f->SetClickTakesTarget(true);
    f->SetIsTabTarget(true);
  }
  hidden->Hide();
  EXPECT_EQ(root.FindNextTabTarget(fields[0]), fields[1]);
  EXPECT_EQ(root.FindNextTabTarget(fields[2]), fields[0]) << "tab from the last wraps to the first";
  EXPECT_EQ(root.FindPreviousTabTarget(fields[0]), fields[2]) << "back-tab from the first wraps to the last";
  EXPECT_EQ(root.FindPreviousTabTarget(fields[2]), fields[1]);
  // With no starting pane the search begins at the first tab target.
  EXPECT_EQ(root.FindNextTabTarget(nullptr), fields[0]);
  hidden->Show();
  EXPECT_EQ(root.FindNextTabTarget(fields[2]), fields[3]);

  // TabToNextTarget starts from the command target, so one has to be set first. True goes forward
  // from field 1 to field 2, false goes back.
  ASSERT_TRUE(fields[1]->BecomeTarget());
  EXPECT_TRUE(root.TabToNextTarget(true));
  EXPECT_EQ(gCommandTarget, fields[2]);
  EXPECT_TRUE(root.TabToNextTarget(false));
  EXPECT_EQ(gCommandTarget, fields[1]);
  gCommandTarget = nullptr;
  TestRootView empty(10, 10);
  EXPECT_EQ(empty.FindNextTabTarget(nullptr), nullptr);
}

TEST(View, DragTypes) {
  TestRootView root(10, 10);
  root.AddDragType("");
  // The cast picks the overload for C strings; a bare nullptr would fit the string handler pointer
  // just as well and not compile.
  root.AddDragType(static_cast<const char*>(nullptr));
  xCFStringHandler none;
  root.AddDragType(&none);
  EXPECT_EQ(root.GetDragTypes(), nullptr) << "an empty type leaves no list";
  root.AddDragType("text/uri-list");
  ASSERT_NE(root.GetDragTypes(), nullptr);
  EXPECT_EQ(root.GetDragTypes()->GetCount(), 1);
  EXPECT_TRUE(root.GetDragTypes()->IsThreadSafe());
}

TEST(View, DestroyingATreeLeavesItsEnclosure) {
  TestRootView root(100, 100);
  auto* a = new FillPane(&root, 10, 10, 0, 0);
  // Nested one level down: once a is deleted the root counts one subview, so this pane is not
  // handed up to the root.
  new FillPane(a, 5, 5, 0, 0);
  auto* b = new FillPane(&root, 10, 10, 20, 0);
  EXPECT_EQ(root.CountSubviews(), 2);
  delete a;
  EXPECT_EQ(root.CountSubviews(), 1);
  // List items are numbered from 1, so this is the first and only one left.
  EXPECT_EQ(root.GetSubviews()->GetItem(1), b);
}

class PaneScaleTest : public AppTest {};

TEST_F(PaneScaleTest, TheApplicationAnswersAPanesBackingScale) {
  TestRootView root(100, 100);
  auto* pane = new FillPane(&root, 10, 10, 0, 0);
  EXPECT_EQ(app->GetScaleForPane(pane), 1.0) << "not learnt yet";
  root.SetBackingScale(2);
  // The earlier answer of 1.0 for the same pane must not stick once the root's scale is known.
  EXPECT_EQ(app->GetScaleForPane(pane), 2.0);
  EXPECT_EQ(app->GetScaleForPane(nullptr), 1.0);
}

TEST(Pane, FittingToTheEnclosureAndStickyOffsets) {
  TestRootView root(400, 300);
  // The enclosure covers 20 to 120 across and 10 to 90 down in the window, and the pane starts at
  // 35 to 65 in both directions.
  auto* encl = new FillPane(&root, 100, 80, 20, 10);
  auto* pane = new FillPane(encl, 30, 30, 15, 25, kSizeScrollsWithContent, kSizeFollowsTop);
  pane->FitToEnclosureFrame(true, false);
  ExpectRect(WindowFrame(pane), 20, 35, 120, 65);  // the width only
  pane->FitToEnclosureInterior(false, true);
  ExpectRect(WindowFrame(pane), 20, 10, 120, 90);
  // A panorama scrolling by (7, 9): only the direction with code 4 keeps its
  // place in the content.
  pane->ApplyStickyOffset(7, 9);
  // The offset is taken off, not added: 20 - 7 = 13 and 120 - 7 = 113. The vertical 9 is ignored
  // because that direction has another sizing code.
  ExpectRect(WindowFrame(pane), 13, 10, 113, 90);
}

TEST(View, DragObjectSearchStopsWhereAViewKeepsTheDrag) {
  struct DragPane : FillPane {
    using FillPane::FillPane;
    bool source = false, target = false;
    // The search asks for one role at a time, so each pane can be a source without being a target.
    bool HasDragRole(bool asSource) override { return asSource ? source : target; }
    void Keep(bool keepsSource, bool keepsTarget) {
      itsKeepsDragSource = keepsSource;
      itsKeepsDropTarget = keepsTarget;
    }
  };
  TestRootView root(200, 200);
  auto* list = new DragPane(&root, 100, 100, 0, 0);
  auto* row = new DragPane(list, 100, 20, 0, 0);
  list->SetMouseSensitive(true);
  row->SetMouseSensitive(true);
  list->source = list->target = true;
  row->source = true;
  const IntPoint p{5, 5};
  EXPECT_EQ(root.FindDragObjectAt(p, true, 0), row);
  // The row is the pane hit, and it ends the search: the list is a drop target under the same
  // point but is not asked.
  EXPECT_EQ(root.FindDragObjectAt(p, false, 0), nullptr) << "the row is no drop target";
  // The search does not descend into a view that keeps the drag: its
  // enclosure answers.
  row->Keep(true, false);
  EXPECT_EQ(root.FindDragObjectAt(p, true, 1), list);
  EXPECT_EQ(root.FindDragObjectAt(p, true, 0), row) << "without pass-through 1 the search descends";
  // Now the list keeps drops, so the question goes up to the root. The row's own settings no
  // longer matter, as the search stops above it.
  list->Keep(false, true);
  EXPECT_EQ(root.FindDragObjectAt(p, false, 1), nullptr) << "the root is no drop target";
}
