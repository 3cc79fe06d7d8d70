// Mouse and key events through the view bridge, played on the headless
// native view: which pane operations run, in which order, with which points
// and modifiers; the tracking sequence of a plain pane and of a pane that
// moves its window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Desktop.h"
#include "framework/Director.h"
#include "framework/EventModifiers.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "host/Keyboard.h"
#include "host/Platform.h"
#include "host/headless/HeadlessNativeView.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/ViewTestSupport.h"

namespace {

using host::PointerEvent;
using host::PointerEventKind;

// A pane that logs the mouse operations the bridge calls.
class LogPane : public CPane {
 public:
  LogPane(CView* enclosure, int32_t width, int32_t height, int32_t h, int32_t v)
      : CPane(enclosure, nullptr, width, height, h, v, 0, 2) {
    SetMouseSensitive(true);
  }
  void Log(const std::string& text) { log.push_back(text); }
  static std::string At(const IntPoint& p) { return std::to_string(p.h) + "," + std::to_string(p.v); }

  void ViewClicked(CView*, uint8_t contextual) override { Log("clicked " + std::to_string(contextual)); }
  void DoContextClick(const IntPoint& p, const EventModifiers&) override { Log("context " + At(p)); }
  void DoClick(const IntPoint& p, const EventModifiers* m) override {
    Log("click " + At(p) + " " + std::to_string(m->clickCount));
  }
  bool CanTrackMouse(const IntPoint& p, const EventModifiers* m) override {
    // Setting tracks makes the pane trackable at any point; otherwise the base class decides.
    return tracks || CPane::CanTrackMouse(p, m);
  }
  bool BeginTracking(const IntPoint& p, const EventModifiers* m) override {
    // The base class runs first because its answer is part of the log entry.
    const bool result = CPane::BeginTracking(p, m);
    Log("begin " + At(p) + " " + std::to_string(m->clickCount) + (result ? " yes" : " no"));
    return result;
  }
  void ContinueTracking(const IntPoint& p, const EventModifiers* m) override {
    // Logged before the base class runs, so anything it sets off is logged after this entry.
    // EndTracking keeps the same order.
    Log("continue " + At(p));
    CPane::ContinueTracking(p, m);
  }
  void EndTracking(const IntPoint& p, const EventModifiers* m, bool cancelled) override {
    Log(std::string("end ") + At(p) + (cancelled ? " cancelled" : ""));
    CPane::EndTracking(p, m, cancelled);
  }
  void DoPaneAction(const EventModifiers*) override { Log("action"); }
  void DoScrollWheel(const IntPoint& p, const EventModifiers*, double dx, double dy) override {
    // The deltas are cut to whole numbers for the log, so a delta of 0.5 would show as 0.
    Log("wheel " + At(p) + " " + std::to_string(int(dx)) + " " + std::to_string(int(dy)));
  }
  void DoMagnify(const IntPoint&, const EventModifiers*, double m) override { magnifications.push_back(m); }
  void DoMouseMoved(const IntPoint& p, int32_t, const EventModifiers*) override { Log("moved " + At(p)); }
  void DoKeyDown(KeyEventRecord* key, EventModifiers* m) override {
    keys.push_back(*key);
    // Kept apart from the copied record so that a test can check whether there was a string
    // without following the record's pointer after the event has ended.
    keyCharacters.push_back(key->characters != nullptr);
    keyModifiers.push_back(*m);
  }
  void Refresh() override {
    ++refreshes;
    // Takes the highlight as it stands when the refresh is asked for. The list therefore shows
    // both how often the pane was redrawn and in which state, and the state has to change before
    // Refresh is called.
    highlights.push_back(itsHighlighted);
    CPane::Refresh();
  }

  bool tracks = false;
  std::vector<std::string> log;
  std::vector<double> magnifications;
  std::vector<KeyEventRecord> keys;
  std::vector<bool> keyCharacters;
  std::vector<EventModifiers> keyModifiers;
  std::vector<int32_t> highlights;  // at each refresh
  int refreshes = 0;
};

// Builds an event from window coordinates. The deltas are not worked out from the positions: a
// test that moves the pointer from 25 to 80 must pass 55 itself, and a drag left at the default 0,
// 0 counts as no motion.
PointerEvent Ev(PointerEventKind kind, double x, double y, double dx = 0, double dy = 0, uint32_t mods = 0,
                int32_t clicks = 1) {
  PointerEvent e;
  e.kind = kind;
  e.x = x, e.y = y;
  e.deltaX = dx, e.deltaY = dy;
  e.modifiers = mods;
  e.clickCount = clicks;
  return e;
}

class ViewEventsTest : public testing::Test {
 protected:
  // The platform goes in before the root makes its native view, since that view comes from the
  // installed platform. The cast to the headless view class below relies on it.
  void SetUp() override {
    host::InstallPlatform(&platform);
    InstallViewBridge();
    root.fixedContentSize = false;
    root.CreateNSView();
    view = static_cast<host::headless::HeadlessNativeView*>(static_cast<XNSView*>(root.GetOwnNSView())->GetHostView());
    ASSERT_NE(view, nullptr);
    pane = new LogPane(&root, 40, 30, 20, 10);  // window rectangle (20, 10) to (60, 40)
    // The command target is a global that outlives a test, so it is cleared here and again in
    // TearDown, before the panes it might point at are gone.
    gCommandTarget = nullptr;
  }
  void TearDown() override {
    gCommandTarget = nullptr;
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
  }
  // Sends the event in at the native view, so it passes through the whole bridge before it reaches
  // a pane.
  void Post(const PointerEvent& e) { view->PostPointerEvent(e); }

  host::headless::HeadlessPlatform platform;
  // Declared after platform, so it is destroyed first. Both go after TearDown, when no platform is
  // installed any more.
  TestRootView root{200, 100};
  host::headless::HeadlessNativeView* view = nullptr;
  LogPane* pane = nullptr;
};

using Log = std::vector<std::string>;

}  // namespace

// Control with the main button is a contextual click even on a pane that is ready to track: no
// begin entry follows. Window point (25, 15) less the pane's corner (20, 10) gives 5,5.
TEST_F(ViewEventsTest, AControlClickIsContextualAndNeverTracks) {
  pane->tracks = true;
  Post(Ev(PointerEventKind::kDown, 25, 15, 0, 0, host::kModifierControl));
  EXPECT_EQ(pane->log, (Log{"clicked 1", "context 5,5"}));
  EXPECT_EQ(gTrackingPane, nullptr);
  // The pane still counts as the clicked one, though it isn't the tracking one.
  EXPECT_EQ(gClickedPane, pane);
  // The secondary button gives the same contextual click.
  pane->log.clear();
  Post(Ev(PointerEventKind::kRightDown, 30, 12));
  EXPECT_EQ(pane->log, (Log{"clicked 1", "context 10,2"}));
}

TEST_F(ViewEventsTest, APlainPaneNeverTracksEveryPressIsAClick) {
  // The last argument is a click count of 2, which DoClick receives unchanged and logs as the
  // final number.
  Post(Ev(PointerEventKind::kDown, 21, 11, 0, 0, 0, 2));
  Post(Ev(PointerEventKind::kDragged, 22, 11, 1, 0));
  Post(Ev(PointerEventKind::kUp, 22, 11));
  // The drag and the release add nothing, because no pane took up tracking at the press.
  EXPECT_EQ(pane->log, (Log{"clicked 0", "click 1,1 2"}));
  // A press outside every pane reaches nothing.
  pane->log.clear();
  Post(Ev(PointerEventKind::kDown, 150, 80));
  EXPECT_TRUE(pane->log.empty());
  // A press over no pane also resets the clicked pane, which the first press had set.
  EXPECT_EQ(gClickedPane, nullptr);
}

// Follows one press through tracking. Each drag reaches ContinueTracking, but the pane is
// refreshed just when the pointer crosses its edge, and the action runs because the release is
// inside.
TEST_F(ViewEventsTest, PressDragOutAndBackReleaseActsOnceWithOneRefreshPerChange) {
  pane->tracks = true;
  // Tracking is also recorded in the application, so one has to exist for IsMouseTracking to be
  // checked.
  CApplication app;
  Post(Ev(PointerEventKind::kDown, 25, 15));
  ASSERT_EQ(gTrackingPane, pane);
  EXPECT_TRUE(app.IsMouseTracking());
  // 80 - 20 gives pane point 60, past the pane's width of 40, so the highlight goes off.
  Post(Ev(PointerEventKind::kDragged, 80, 15, 55, 0));  // out
  Post(Ev(PointerEventKind::kDragged, 81, 15, 1, 0));   // still out: no change
  Post(Ev(PointerEventKind::kDragged, 30, 15, -51, 0)); // back in
  Post(Ev(PointerEventKind::kUp, 30, 15));
  // The end entry carries 0,0 and not the release point 10,5, so EndTracking can't be used to
  // learn where the button came up.
  EXPECT_EQ(pane->log, (Log{"clicked 0", "begin 5,5 1 yes", "continue 60,5", "continue 61,5", "continue 10,5",
                            "end 0,0", "action"}));
  // Four refreshes for three drags, a press and a release: the drag from 80 to 81 stays outside
  // and causes none.
  EXPECT_EQ(pane->highlights, (std::vector<int32_t>{1, 0, 1, 0})) << "on, off, on, then off at the release";
  EXPECT_EQ(gTrackingPane, nullptr);
  EXPECT_FALSE(app.IsMouseTracking());
}

TEST_F(ViewEventsTest, ReleasedOutsideDoesNothingAndZeroDeltasReachNothing) {
  pane->tracks = true;
  Post(Ev(PointerEventKind::kDown, 25, 15));
  // Zero deltas are dropped before the pane is reached, so there is no continue entry for this
  // event.
  Post(Ev(PointerEventKind::kDragged, 25, 15, 0, 0));  // no motion
  Post(Ev(PointerEventKind::kDragged, 90, 15, 65, 0));
  Post(Ev(PointerEventKind::kUp, 90, 15));
  // Tracking ends normally, without the cancelled mark, but no action follows since the pointer
  // was at pane point 70,5, outside.
  EXPECT_EQ(pane->log, (Log{"clicked 0", "begin 5,5 1 yes", "continue 70,5", "end 0,0"}));
  EXPECT_FALSE(pane->IsTracking());
}

TEST_F(ViewEventsTest, APressOutsideTheHitRectangleDoesNotTrack) {
  struct SmallHit : LogPane {
    using LogPane::LogPane;
    // Narrows the hit area to a 10 by 10 corner of a 40 by 30 pane, so a press can be inside the
    // pane and still miss.
    void GetHitRect(const IntPoint&, IntRect* r) override { *r = MakeRect(0, 0, 10, 10); }
  };
  auto* small = new SmallHit(&root, 40, 30, 100, 50);
  small->tracks = true;
  CApplication app;
  Post(Ev(PointerEventKind::kDown, 130, 70));  // pane point (30, 20): outside the hit rectangle
  // The press still counts as a click on the pane and BeginTracking is still asked. Its false
  // answer is what keeps the pane and the application from entering tracking.
  EXPECT_EQ(small->log, (Log{"clicked 0", "begin 30,20 1 no"}));
  EXPECT_EQ(gTrackingPane, nullptr);
  EXPECT_FALSE(app.IsMouseTracking());
}

TEST_F(ViewEventsTest, WheelAndMagnifyReachThePaneUnderTheMouse) {
  Post(Ev(PointerEventKind::kScroll, 25, 15, 0, 0));  // no motion: ignored
  Post(Ev(PointerEventKind::kScroll, 25, 15, 0, -3));
  Post(Ev(PointerEventKind::kScroll, 150, 80, 0, 1));  // over no pane
  EXPECT_EQ(pane->log, (Log{"wheel 5,5 0 -3"}));
  // A magnification has to be larger than 0.005 in size to get through: 0.005 and -0.005 are
  // dropped, while 0.0051 and -0.01 arrive.
  for (double m : {0.005, -0.005, 0.0051, -0.01, 0.0}) {
    PointerEvent e = Ev(PointerEventKind::kMagnify, 25, 15);
    e.magnification = m;
    Post(e);
  }
  EXPECT_EQ(pane->magnifications, (std::vector<double>{0.0051, -0.01}));
}

TEST_F(ViewEventsTest, MovesReachThePaneWithItsPoint) {
  // (59, 39) is the last whole point in the pane and gives 39,29. The right and bottom edges at 60
  // and 40 no longer belong to it.
  Post(Ev(PointerEventKind::kMoved, 59, 39, 1, 1, 0, 0));
  Post(Ev(PointerEventKind::kMoved, 60, 40, 1, 1, 0, 0));  // just outside
  EXPECT_EQ(pane->log, (Log{"moved 39,29"}));
}

// Keys follow the command target, not the mouse, so the pane must become the target first. The
// second event has no characters: its record then holds a first character of 0 and a null string,
// which handlers have to allow for.
TEST_F(ViewEventsTest, KeysGoToTheCommandTargetWithTheirRecord) {
  ASSERT_TRUE(pane->BecomeTarget());
  host::KeyEvent escape;
  escape.keyCode = host::kKeyEscape;
  escape.characters = u"\x1b";
  escape.modifiers = host::kModifierShift | host::kModifierOption;
  view->PostKeyEvent(escape);
  host::KeyEvent empty;
  empty.keyCode = 0;
  empty.isRepeat = true;
  view->PostKeyEvent(empty);
  // An ASSERT, because the checks below index both records.
  ASSERT_EQ(pane->keys.size(), 2u);
  EXPECT_EQ(pane->keys[0].keyCode, 53);
  EXPECT_EQ(pane->keys[0].firstCharacter, 27);
  EXPECT_EQ(pane->keys[0].isRepeat, 0);
  EXPECT_TRUE(pane->keyCharacters[0]);
  EXPECT_EQ(pane->keyModifiers[0].shift, 1);
  EXPECT_EQ(pane->keyModifiers[0].option, 1);
  EXPECT_EQ(pane->keyModifiers[0].command, 0);
  EXPECT_EQ(pane->keyModifiers[0].control, 0);
  // Key events carry a click count of 0, unlike mouse presses.
  EXPECT_EQ(pane->keyModifiers[0].clickCount, 0);
  EXPECT_EQ(pane->keys[1].firstCharacter, 0) << "empty characters";
  EXPECT_FALSE(pane->keyCharacters[1]) << "no characters string";
  EXPECT_EQ(pane->keys[1].isRepeat, 1);
}

TEST_F(ViewEventsTest, ModifierBitsMapToTheirBytes) {
  const EventModifiers m = MakeEventModifiers(host::kModifierCommand | host::kModifierControl, 3);
  EXPECT_EQ(m.command, 1);
  EXPECT_EQ(m.control, 1);
  EXPECT_EQ(m.option, 0);
  EXPECT_EQ(m.shift, 0);
  EXPECT_EQ(m.clickCount, 3);
}

// The table fixes the characters that key handlers compare with. Shift changes Tab from 9 to 25,
// arrows and paging keys use codes from 0xF700 up, and a key without a function character, such as
// Space, gives 0.
TEST(KeyCharactersTest, FunctionKeysTypeTheCharactersTheHandlersCompare) {
  struct Case {
    int32_t code;
    uint32_t modifiers;
    char16_t expected;
  } cases[] = {
      {host::kKeyEscape, 0, 27},          {host::kKeyReturn, 0, 13},
      {host::kKeyEnter, 0, 3},            {host::kKeyTab, 0, 9},
      {host::kKeyTab, host::kModifierShift, 25}, {host::kKeyDelete, 0, 127},
      {host::kKeyUpArrow, 0, 0xF700},     {host::kKeyDownArrow, 0, 0xF701},
      {host::kKeyHome, 0, 0xF729},        {host::kKeyEnd, 0, 0xF72B},
      {host::kKeyPageUp, 0, 0xF72C},      {host::kKeyPageDown, 0, 0xF72D},
      {host::kKeySpace, 0, 0},            {0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(host::FunctionKeyCharacter(c.code, c.modifiers), c.expected) << c.code;
  // The host and the framework each define this constant, and they have to agree for a backspace
  // to be recognised.
  EXPECT_EQ(host::kBackspaceCharacter, kCharBackspace);
}

// ---------------------------------------------------------------------------
// A pane that moves its window, in a window on the headless desktop.

namespace {

class MovingWindowTest : public testing::Test {
 protected:
  // Windows need a screen to stand on and both bridges in place before a test creates one. The
  // window bridge goes in last and is the first to be taken out in TearDown.
  void SetUp() override {
    host::InstallPlatform(&platform);
    platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
    platform.SetFrameExtents(2, 30, 2, 4);
    InstallViewBridge();
    InstallWindowBridge();
    gCommandTarget = nullptr;
  }
  void TearDown() override {
    gCommandTarget = nullptr;
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
  }
  host::headless::HeadlessPlatform platform;
  // Constructed with the fixture, so before SetUp installs the platform, and destroyed before the
  // platform object.
  CApplication app;
};

class TestDirector : public CDirector {
 public:
  TestDirector() : CDirector(nullptr, false) {}
};

}  // namespace

TEST_F(MovingWindowTest, DraggingByFiveAndSevenMovesTheWindowByFiveAndSeven) {
  TestDirector director;
  auto window = std::make_unique<CWindow>(IntRect{0, 0, 300, 400}, 1, false, 0, false, &director, 31);
  // The starting place doesn't enter the result, because the test compares the frames before and
  // after the drag.
  window->MoveWindowTo(100, 200);
  window->Select();
  auto* grip = new LogPane(window.get(), 50, 20, 10, 10);
  grip->SetMovesWindow(true);
  auto* native = static_cast<XNSView*>(window->GetOwnNSView());
  ASSERT_NE(native, nullptr);
  IntRect before;
  window->GetWindowFrame(&before);

  // The events are given straight to the bridge's view here, not posted through the native one.
  // (20, 15) lies in the grip, which starts at (10, 10) and is 50 by 20.
  native->MouseDown(Ev(PointerEventKind::kDown, 20, 15));
  ASSERT_EQ(gTrackingPane, grip);
  // The pointer follows the window: each event's point is taken in the
  // window where it was, so the drag is read from the first window place.
  native->MouseDragged(Ev(PointerEventKind::kDragged, 25, 22, 5, 7));
  // The release has the same point as the drag, so it must add no further movement.
  native->MouseUp(Ev(PointerEventKind::kUp, 25, 22));
  IntRect after;
  window->GetWindowFrame(&after);
  // The expected shift is the drag point less the press point: 25 - 20 = 5 across and 22 - 15 = 7
  // down. The unchanged width shows the window was moved and not resized.
  EXPECT_EQ(after.left - before.left, 5);
  EXPECT_EQ(after.top - before.top, 7);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  // A pane that moves its window is used as a handle: it ends without a highlight and its release
  // runs no action.
  EXPECT_FALSE(grip->IsPaneHighlighted());
  EXPECT_EQ(std::count(grip->log.begin(), grip->log.end(), "action"), 0);
}

TEST_F(ViewEventsTest, TimersThatSkipWhileBusyStayQuietWhileAPaneTracks) {
  pane->tracks = true;
  CApplication app;
  int ticks = 0;
  // The true marks the timer as one that skips while the application is busy, which a tracked
  // press makes it.
  XEventTimer timer(true);
  timer.SetCallback(&ticks, [](void* data, int32_t, XEventTimer*) { ++*static_cast<int*>(data); }, 0);
  timer.Install(0, 1, 1);
  Post(Ev(PointerEventKind::kDown, 25, 15));
  platform.AdvanceTime(2.5);
  EXPECT_EQ(ticks, 0) << "held back while the press is tracked";
  Post(Ev(PointerEventKind::kUp, 25, 15));
  platform.AdvanceTime(1.0);
  // One tick for the 1.0 that passed after the release: those held back during the 2.5 before it
  // are not made up.
  EXPECT_EQ(ticks, 1);
}

TEST_F(MovingWindowTest, AMoveReachesThePaneOfTheWindowUnderThePointer) {
  // The desktop is what finds the window under the pointer, so it must exist before the moves are
  // sent.
  app.MakeDesktop();
  ASSERT_NE(gDesktop, nullptr);
  TestDirector director;
  auto first = std::make_unique<CWindow>(IntRect{0, 0, 200, 300}, 1, false, 0, false, &director, 31);
  auto second = std::make_unique<CWindow>(IntRect{0, 0, 200, 300}, 1, false, 0, false, &director, 31);
  first->MoveWindowTo(100, 100);
  second->MoveWindowTo(500, 100);
  first->Select();
  second->Select();
  auto* near = new LogPane(first.get(), 40, 30, 10, 10);
  auto* far = new LogPane(second.get(), 40, 30, 40, 40);
  // The event came to the first window with the pointer over the second
  // one's pane: content (450, 50) of the first is (50, 50) of the second.
  static_cast<XNSView*>(first->GetOwnNSView())->MouseMoved(Ev(PointerEventKind::kMoved, 450, 50, 1, 0));
  // Point (50, 50) of the second window less the pane's corner (40, 40) gives 10,10: the point is
  // converted to the window that gets the move, not the one that received the event.
  EXPECT_EQ(far->log, (Log{"moved 10,10"}));
  EXPECT_TRUE(near->log.empty());
  // With the pointer back over the first window the same call stays there: (20, 15) less (10, 10)
  // gives 10,5.
  static_cast<XNSView*>(first->GetOwnNSView())->MouseMoved(Ev(PointerEventKind::kMoved, 20, 15, 1, 0));
  EXPECT_EQ(near->log, (Log{"moved 10,5"}));
  // The test made the desktop, so it removes it and clears the global; left set, it would point at
  // a deleted object in later tests. Both windows still exist at this moment and go when the test
  // returns.
  delete gDesktop;
  gDesktop = nullptr;
}
