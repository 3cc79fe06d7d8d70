// Window placement by the decorator over the fixture's screen; the expected
// positions are worked out from the usable area (top 56, left 4, bottom 1019,
// right 1277), the insets (30 on top, 2 left) and the 400 x 300 windows.
#include <gtest/gtest.h>

#include "tests/platform/DesktopFixture.h"

namespace {

using namespace desktoptest;

class DecoratorTest : public DesktopTest {
 protected:
  void ExpectContentAt(CWindow* w, int32_t h, int32_t v, int32_t width, int32_t height) {
    const IntRect c = Content(w);
    EXPECT_EQ(c.left, h);
    EXPECT_EQ(c.top, v);
    EXPECT_EQ(c.right - c.left, width);
    EXPECT_EQ(c.bottom - c.top, height);
  }
  CDecorator& decorator() { return *gDecorator; }
};

TEST_F(DecoratorTest, StaggerStartsAtTheAreaCornerStepsByTheInsetsAndRestartsAfterAThird) {
  CountedDirector first(app.get(), false), second(app.get(), false);
  CWindow* a = MakeWindow(&first);
  CWindow* b = MakeWindow(&second);
  // An empty desktop: the corner of the area.
  decorator().StaggerWindow(a, 3, 3);
  ExpectContentAt(a, kAreaLeft, kAreaTop, 400, 300);
  a->Select();
  // Then by the left border (2, at least 10) and the title bar (30).
  decorator().StaggerWindow(b, 3, 3);
  ExpectContentAt(b, kAreaLeft + 10, kAreaTop + 30, 400, 300);
  // v runs 116, 146, ... 326; 326 lies beyond a third of the area's height
  // (963 / 3 = 321), so the window after it starts at the corner again.
  for (int32_t k = 2; k <= 9; ++k) {
    decorator().StaggerWindow(b, 3, 3);
    ExpectContentAt(b, kAreaLeft + 10 * k, kAreaTop + 30 * k, 400, 300);
  }
  decorator().StaggerWindow(b, 3, 3);
  ExpectContentAt(b, kAreaLeft, kAreaTop, 400, 300);
  // Nothing tabbable shown any more: the corner again.
  a->HideWindow(0);
  decorator().StaggerWindow(b, 3, 3);
  decorator().StaggerWindow(b, 3, 3);
  ExpectContentAt(b, kAreaLeft, kAreaTop, 400, 300);
}

TEST_F(DecoratorTest, StaggerSizingCodes) {
  struct Case {
    int32_t hCode, vCode;
    int32_t width, height;
  };
  // The room from the corner: 1277 - 4 = 1273 wide, 1019 - 56 = 963 high.
  const Case cases[] = {
      {2, 2, 400, 300},    // kept
      {3, 3, 400, 300},    // never larger than now
      {4, 4, 636, 481},    // half the room
      {0, 0, 1273, 963},   // the whole room
      {2, 4, 400, 481},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hCode << "," << c.vCode);
    CountedDirector director(app.get(), false);
    CWindow* w = MakeWindow(&director);
    decorator().ResetStagger();
    decorator().StaggerWindow(w, c.hCode, c.vCode);
    ExpectContentAt(w, kAreaLeft, kAreaTop, c.width, c.height);
  }
  // Code 3 shrinks a window wider than the room.
  CountedDirector director(app.get(), false);
  CWindow* wide = MakeWindow(&director);
  wide->SizeWindow(1500, 300, false, 0, -1, -1);
  decorator().StaggerWindow(wide, 3, 2);
  ExpectContentAt(wide, kAreaLeft, kAreaTop, 1273, 300);
}

TEST_F(DecoratorTest, CentringPutsAThirdAboveAModalWindowAndHalfAboveOthers) {
  CountedDirector plain(app.get(), false), modal(app.get(), false);
  CWindow* normal = MakeWindow(&plain);
  CWindow* dialog = MakeWindow(&modal, kWindowKindModal, false, kWindowFlagCloseBox);
  // Free height 963 - 300 = 663: a third is 221, half 331; h = 4 + 873 / 2.
  decorator().CenterWindow(dialog, 0, 0, 0, false);
  ExpectContentAt(dialog, 440, kAreaTop + 221, 400, 300);
  decorator().CenterWindow(normal, 0, 0, 0, false);
  ExpectContentAt(normal, 440, kAreaTop + 331, 400, 300);
  // The codes of the edges.
  decorator().CenterWindow(normal, 1, 2, 0, false);
  ExpectContentAt(normal, kAreaLeft, kAreaTop, 400, 300);
  decorator().CenterWindow(normal, 3, 4, 0, false);
  ExpectContentAt(normal, kAreaRight - 400, kAreaBottom - 300, 400, 300);
  // With fit it reaches the area's bottom-right corner.
  decorator().CenterWindow(normal, 1, 2, 0, true);
  ExpectContentAt(normal, kAreaLeft, kAreaTop, 1273, 963);
  // Taller than the area: it starts at the area's top.
  normal->SizeWindow(400, 1200, false, 0, -1, -1);
  decorator().CenterWindow(normal, 0, 0, 0, false);
  EXPECT_EQ(Content(normal).top, kAreaTop);
  decorator().CenterWindow(normal, 0, 4, 0, false);
  EXPECT_EQ(Content(normal).top, kAreaTop);
}

TEST_F(DecoratorTest, PlacingBesideAnotherWindow) {
  CountedDirector first(app.get(), false), second(app.get(), false);
  CWindow* other = MakeWindow(&first);
  CWindow* w = MakeWindow(&second);
  // The other's content at (100, 200): its frame runs top 170, left 98,
  // bottom 504, right 502; both frames are 404 x 334.
  other->MoveWindowTo(100, 200);
  struct Case {
    int32_t position;
    bool answer;
    int32_t h, v;
  };
  const Case cases[] = {
      {0, true, 504, 200},
      {1, true, 504, 200},
      {2, false, 100, kAreaTop},  // above would start at -134
      {3, true, 100, 534},
      {4, true, -304, 200},
      {7, false, 0, kAreaTop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(decorator().PlaceRelativeTo(w, other, c.position, false), c.answer);
    const IntRect r = Content(w);
    EXPECT_EQ(r.left, c.h);
    EXPECT_EQ(r.top, c.v);
  }
  // Left of a window at the area's top-left without room: false, at the
  // area's top.
  other->MoveWindowTo(kAreaLeft, 40);
  EXPECT_FALSE(decorator().PlaceRelativeTo(w, other, 4, false));
  EXPECT_EQ(Content(w).top, kAreaTop);
  EXPECT_EQ(Content(w).left, 2 - 404 + 2);
}

TEST_F(DecoratorTest, PlacingInsideAnotherWindow) {
  CountedDirector first(app.get(), false), second(app.get(), false);
  CWindow* other = MakeWindow(&first);
  CWindow* w = MakeWindow(&second);
  // The other's frame: top 170, left 98, bottom 504, right 502.
  other->MoveWindowTo(100, 200);
  // A small window (frame 104 x 84): its frame 20 in from the other's
  // corner, so its content at (98 + 20 + 2, 170 + 20 + 30).
  w->SizeWindow(100, 50, false, 0, -1, -1);
  decorator().PlaceInside(w, other, false);
  ExpectContentAt(w, 120, 220, 100, 50);
  // As large as the other: back to the other's corner.
  w->SizeWindow(400, 300, false, 0, -1, -1);
  decorator().PlaceInside(w, other, false);
  ExpectContentAt(w, 100, 200, 400, 300);
  // An other above the area: the window stays inside the area.
  other->MoveWindowTo(kAreaLeft, 10);
  w->SizeWindow(100, 50, false, 0, -1, -1);
  decorator().PlaceInside(w, other, false);
  EXPECT_EQ(Content(w).top, kAreaTop);
  // A window wider than the room right of the other's corner stays on the
  // screen (1280 wide).
  other->MoveWindowTo(1000, 200);
  w->SizeWindow(600, 50, false, 0, -1, -1);
  decorator().PlaceInside(w, other, false);
  IntRect frame{0, 0, 0, 0};
  w->GetWindowFrame(&frame);
  EXPECT_LE(frame.right, 1280);
}

TEST_F(DecoratorTest, PlacingBelowAnotherWindow) {
  CountedDirector first(app.get(), false), second(app.get(), false);
  CWindow* other = MakeWindow(&first);
  CWindow* w = MakeWindow(&second);
  other->MoveWindowTo(100, 200);
  decorator().PlaceBelow(w, other, 1, false);
  EXPECT_EQ(Content(w).left, 504);
  EXPECT_EQ(Content(w).top, 534);
  decorator().PlaceBelow(w, other, 0, false);
  EXPECT_EQ(Content(w).left, 100);
  EXPECT_EQ(Content(w).top, 534);
  decorator().PlaceBelow(w, other, 5, true);
  ExpectContentAt(w, 0, kAreaTop, kAreaRight, kAreaBottom - kAreaTop);
}

}  // namespace
