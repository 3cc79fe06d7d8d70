// The desktop's walks over the headless desktop: categories, the special
// windows, counting, titles, point lookups, activation, miniaturising and
// restacking.
#include <gtest/gtest.h>

#include "foundation/AppServices.h"
#include "foundation/StringHandler.h"
#include "tests/platform/DesktopFixture.h"

namespace {

using namespace desktoptest;

// Counts the activations its window reports.
class ActivationDirector : public CDirector {
 public:
  explicit ActivationDirector(CBureaucrat* supervisor) : CDirector(supervisor, false) {}
  // Counts first, then passes the call on, so the inherited handling still takes place.
  void WindowActivated() override {
    ++activations;
    CDirector::WindowActivated();
  }
  int activations = 0;
};

std::string Text(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }

class DesktopWalkTest : public DesktopTest {
 protected:
  // The global desktop is there only once SetUp has made and initialised the application, so this
  // is for use inside test bodies.
  CDesktop& desktop() { return *gDesktop; }
};

// One window of each kind is on the screen at once, so a walk that confused two kinds would give a
// wrong count or the wrong window.
TEST_F(DesktopWalkTest, SheetsFloatingAndModalWindowsNeverCountAsDocuments) {
  CountedDirector docDirector(app.get(), false), panelDirector(app.get(), false), modalDirector(app.get(), false);
  CDialogDirector sheetDirector(app.get());
  CWindow* doc = MakeWindow(&docDirector);
  CWindow* panel = MakeWindow(&panelDirector, kWindowKindFloatingPanel, false, kWindowFlagCloseBox);
  CWindow* modal = MakeWindow(&modalDirector, kWindowKindModal, false, kWindowFlagCloseBox);
  CWindow* sheet = MakeWindow(&sheetDirector, kWindowKindSheet, false, 0);
  doc->Select();
  panel->Select();
  modal->Select();
  sheetDirector.BeginSheet(doc);

  // Four windows are visible, yet each of these categories counts one. The sheet belongs to none
  // of the three and shows up only under its own category and in the count of any kind.
  for (int32_t category : {1, 2, 3}) EXPECT_EQ(desktop().CountWindows(true, false, category), 1) << category;
  EXPECT_EQ(desktop().GetFrontDocumentWindow(), doc);
  EXPECT_EQ(desktop().GetSecondDocumentWindow(), nullptr);
  EXPECT_EQ(desktop().GetFrontFloatingWindow(), panel);
  EXPECT_EQ(desktop().GetFrontModalWindow(), modal);
  EXPECT_EQ(desktop().GetWindowAt(1, true, false, kWindowsSheet), sheet);
  EXPECT_EQ(desktop().CountWindows(true, false, kWindowsAny), 4);
  EXPECT_EQ(desktop().CountWindows(true, false, 5), 0);
  // Positions count from 1: with four windows, 0 and 5 both lie outside the range and give null
  // instead of failing.
  EXPECT_EQ(desktop().GetWindowAt(0, true, false, kWindowsAny), nullptr);
  EXPECT_EQ(desktop().GetWindowAt(5, true, false, kWindowsAny), nullptr);
  EXPECT_TRUE(desktop().HasDocumentWithSheet());
  EXPECT_EQ(desktop().FindDocumentWindowWithSheet(), doc);
  EXPECT_EQ(desktop().FindVisibleDirectorWindow(), doc);
  EXPECT_TRUE(desktop().IsModalRunning());  // a visible modal window
  // The sheet's window list order: every window, shown or not.
  modal->HideWindow(0);
  EXPECT_FALSE(desktop().IsModalRunning());
  // The first argument limits the count to visible windows. The hidden modal window stays in the
  // window list, so the full count is still 4 while the visible one drops to 3.
  EXPECT_EQ(desktop().CountWindows(false, false, kWindowsAny), 4);
  EXPECT_EQ(desktop().CountWindows(true, false, kWindowsAny), 3);
  // Ends the sheet while its document window and both directors still exist; the directors are
  // locals and go at the end of the test.
  sheetDirector.EndDialog();
}

TEST_F(DesktopWalkTest, TheTopWindowIsTheModalOneElseTheDocumentsSheet) {
  CountedDirector docDirector(app.get(), false), panelDirector(app.get(), false), modalDirector(app.get(), false);
  CDialogDirector sheetDirector(app.get());
  CWindow* doc = MakeWindow(&docDirector);
  CWindow* panel = MakeWindow(&panelDirector, kWindowKindFloatingPanel, false, kWindowFlagCloseBox);
  CWindow* modal = MakeWindow(&modalDirector, kWindowKindModal, false, kWindowFlagCloseBox);
  CWindow* sheet = MakeWindow(&sheetDirector, kWindowKindSheet, false, 0);
  // The windows exist but none has been selected yet, so there is no top window.
  EXPECT_EQ(desktop().GetTopWindow(true), nullptr);
  doc->Select();
  panel->Select();
  // The argument says whether floating windows take part: without them the document is on top,
  // with them the panel selected after it.
  EXPECT_EQ(desktop().GetTopWindow(false), doc);
  EXPECT_EQ(desktop().GetTopWindow(true), panel);
  sheetDirector.BeginSheet(doc);
  EXPECT_EQ(desktop().GetTopWindow(false), sheet);
  // The application's active director falls back to the top window's.
  EXPECT_EQ(app->GetActiveDirector(false), &sheetDirector);
  // The sheet is still attached to the document here, so this shows the modal window taking
  // precedence over it.
  modal->Select();
  EXPECT_EQ(desktop().GetTopWindow(false), modal);
  sheetDirector.EndDialog();
}

TEST_F(DesktopWalkTest, UniqueTitlesCountUpFromTwo) {
  CountedDirector a(app.get(), false), b(app.get(), false);
  CWindow* first = MakeWindow(&a);
  CWindow* second = MakeWindow(&b);
  xCFStringHandler base, separator, out;
  base.SetCFString(host::UnicodeString::FromUTF8("Plate"));
  // The text between title and number comes from the string resources, so the expected titles are
  // built from the same string and not from a literal.
  separator.SetResString(3002, 5);
  xCFStringHandler withTwo(&base);
  withTwo.Append(&separator);
  withTwo.AppendCString("2");

  desktop().MakeUniqueWindowTitle(&out, &base);
  EXPECT_EQ(Text(out), "Plate");  // unused: unchanged
  first->SetTitle(&base);
  second->SetTitle(&withTwo);
  // "Plate" and its variant with 2 are both in use now, so the count that starts at 2 moves on to
  // 3.
  desktop().MakeUniqueWindowTitle(&out, &base);
  EXPECT_EQ(Text(out), "Plate" + Text(separator) + "3");
  EXPECT_EQ(desktop().FindWindowByTitle(&withTwo), second);
  EXPECT_EQ(desktop().FindWindowByTitle(nullptr), nullptr);
  // A window can be found again by its own menu command, while command 0 matches no window.
  EXPECT_EQ(desktop().FindWindowByMenuCommand(first->GetWindowMenuCommand()), first);
  EXPECT_EQ(desktop().FindWindowByMenuCommand(0), nullptr);
}

TEST_F(DesktopWalkTest, ThePointSearchEndsAtTheStopWindow) {
  CountedDirector a(app.get(), false), b(app.get(), false);
  CWindow* back = MakeWindow(&a);
  CWindow* front = MakeWindow(&b);
  back->MoveWindowTo(100, 200);   // frame 98..502 x 170..504
  front->MoveWindowTo(300, 200);  // frame 298..702 x 170..504
  back->Select();
  front->Select();
  CWindow* found = nullptr;
  // Points are given vertical first. {250, 400} is 400 across, inside both 98..502 and 298..702;
  // {250, 150} is 150 across, inside the back window's frame only. Both lie within 170..504 down.
  const IntPoint both{250, 400}, backOnly{250, 150};
  EXPECT_TRUE(desktop().FindWindowAtPoint(both, nullptr, &found));
  EXPECT_EQ(found, front);
  EXPECT_TRUE(desktop().FindWindowAtPoint(backOnly, nullptr, &found));
  EXPECT_EQ(found, back);
  // The front window stops the search before the one behind it.
  EXPECT_FALSE(desktop().FindWindowAtPoint(backOnly, front, &found));
  // A failed search also clears the result, which still held the back window from the search
  // before.
  EXPECT_EQ(found, nullptr);
  EXPECT_TRUE(desktop().FindWindowAtPoint(both, back, &found));
  EXPECT_EQ(found, front);
  EXPECT_FALSE(desktop().FindWindowAtPoint(IntPoint{5, 5}, nullptr, &found));
  EXPECT_EQ(desktop().FindNSWindowAtPoint(backOnly, front->GetNSWindowBridge()), nullptr);
  // The stop window is itself tested before the search ends: the front window is found here
  // although it is the stop, while the line above gets null for a point only the back window
  // contains.
  EXPECT_EQ(desktop().FindNSWindowAtPoint(both, front->GetNSWindowBridge()), front->GetNSWindowBridge());
  EXPECT_EQ(desktop().FindNSWindowAtPoint(backOnly, nullptr), back->GetNSWindowBridge());
}

TEST_F(DesktopWalkTest, ActivatingTheApplicationTwiceRunsOnce) {
  ActivationDirector director(app.get());
  CWindow* w = MakeWindow(&director);
  w->Select();
  ASSERT_TRUE(w->IsActive());
  desktop().AppDeactivated();
  // The second call must change nothing; the same goes for the repeated activation below.
  desktop().AppDeactivated();
  EXPECT_FALSE(desktop().IsAppActive());
  EXPECT_FALSE(w->IsActive());
  // Selecting the window may already have reported activations, so the test compares with the
  // count at this point and expects exactly one more from the two calls.
  const int before = director.activations;
  desktop().AppActivated();
  desktop().AppActivated();
  EXPECT_TRUE(desktop().IsAppActive());
  EXPECT_TRUE(w->IsActive());
  EXPECT_EQ(director.activations, before + 1);
  // The hooks around dialogs: without a window the desktop itself.
  DeactivateWindowOrDesktop(nullptr);
  EXPECT_FALSE(desktop().IsAppActive());
  ActivateWindowOrDesktop(nullptr);
  EXPECT_TRUE(desktop().IsAppActive());
  EXPECT_TRUE(w->IsActive());
}

TEST_F(DesktopWalkTest, MiniaturizeAllTakesEveryWindowAlthoughTheVisibleListShrinks) {
  CountedDirector a(app.get(), false), b(app.get(), false), c(app.get(), false);
  CWindow* windows[] = {MakeWindow(&a), MakeWindow(&b), MakeWindow(&c)};
  for (CWindow* w : windows) w->Select();
  EXPECT_TRUE(desktop().CanMiniaturizeAny());
  // Each miniaturised window leaves the visible list. A walk by rising position over that list
  // would take the first of three, find the third at position 2 and miss the second, which is why
  // all three are checked.
  desktop().MiniaturizeAll(true);
  for (CWindow* w : windows) EXPECT_TRUE(w->IsMiniaturized());
  EXPECT_EQ(desktop().CountWindows(true, false, kWindowsDocument), 0);
  EXPECT_FALSE(desktop().CanMiniaturizeAny());
}

TEST_F(DesktopWalkTest, StaggerWindowsPlacesTheBackmostFirst) {
  CountedDirector a(app.get(), false), b(app.get(), false), c(app.get(), false), d(app.get(), false);
  CWindow* back = MakeWindow(&a);
  CWindow* middle = MakeWindow(&b);
  CWindow* front = MakeWindow(&c);
  CWindow* untabbed = MakeWindow(&d, kWindowKindDocument, false);
  untabbed->MoveWindowTo(500, 500);
  // Selecting in this order leaves the first window at the back and the last in front.
  for (CWindow* w : {back, middle, front, untabbed}) w->Select();
  desktop().StaggerWindows();
  // From the corner (4, 56) each window in turn moves 10 right and 30 down: the back one stays at
  // the corner, the middle one lands at (14, 86) and the front one at (24, 116).
  EXPECT_EQ(Content(back).left, kAreaLeft);
  EXPECT_EQ(Content(back).top, kAreaTop);
  EXPECT_EQ(Content(middle).left, kAreaLeft + 10);
  EXPECT_EQ(Content(middle).top, kAreaTop + 30);
  EXPECT_EQ(Content(front).left, kAreaLeft + 20);
  EXPECT_EQ(Content(front).top, kAreaTop + 60);
  EXPECT_EQ(Content(untabbed).left, 500);  // not in the Window menu: left alone
}

TEST_F(DesktopWalkTest, DirectorsFoundByClassAndDirtiness) {
  CountedDirector plain(app.get(), false);
  CDialogDirector dialog(app.get());
  CWindow* plainWindow = MakeWindow(&plain);
  CWindow* dialogWindow = MakeWindow(&dialog, kWindowKindDialogLike, false, kWindowFlagCloseBox);
  plainWindow->Select();
  // Selected last, so the dialog is in front of the plain window; the searches below that go from
  // the front meet its director first.
  dialogWindow->Select();
  EXPECT_EQ(desktop().FindDirectorByClass("CDialogDirector", false, true), &dialog);
  // The dialog director in front is passed over. The test's own director subclass, which gives no
  // class name of its own, answers to that of its base.
  EXPECT_EQ(desktop().FindDirectorByClass("CDirector", false, true), &plain);
  EXPECT_EQ(desktop().FindDirectorByClass(nullptr, false, true), &dialog);
  EXPECT_EQ(desktop().FindDirectorByClass("", false, false), &plain);  // window-list order
  // The second argument asks for directors with unsaved changes only, and neither has any yet.
  // Once the plain one is dirty, the same search goes past the dialog in front to reach it.
  EXPECT_EQ(desktop().FindDirectorByClass(nullptr, true, true), nullptr);
  plain.SetDirty(true, true);
  EXPECT_EQ(desktop().FindDirectorByClass(nullptr, true, true), &plain);
  EXPECT_TRUE(plainWindow->IsDocumentEdited());
  EXPECT_EQ(desktop().FindDirectorByClass("CDocument", false, true), nullptr);
}

}  // namespace
