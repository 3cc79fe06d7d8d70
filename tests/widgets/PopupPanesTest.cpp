// The untitled pop-up pane and the contextual pop-up with scripted menu
// choices: the current item and its check, the title from the selection
// (the multiple-choice join with a blank title), fitting with the width
// limit, display strings, what a pop-up sends and what it keeps when
// dismissed, and the faces drawn in a bitmap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "colour/ColorManagement.h"
#include "framework/EventTimer.h"
#include "framework/MacMenu.h"
#include "framework/PopupMenu.h"
#include "host/ResourcesDir.h"
#include "host/headless/HeadlessNativeView.h"
#include "platform/XNSView.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"
#include "widgets/PopupPanes.h"

namespace {

constexpr const char* kPopUps = R"(
{200-items} = 4
{200-1} = Alpha#2001
{200-2} = Beta#2002
{200-3} = Gamma#2003
{200-4} = Delta#2004
{201-items} = 3
{201-1} = Red#2101
{201-2} = \s#2102
{201-3} = Blue#2103
{202-items} = 2
{202-1} = An item title far wider than the pane that holds the menu#2201
{202-2} = Short#2202
{203-items} = 2
{203-1} = A#2301
{203-2} = B#2302
)";

std::string Title(XNoTitlePopupPane* pane) {
  xCFStringHandler text;
  pane->CopyText(&text, 1);
  return text.GetCFString().ToUTF8();
}

xCFStringHandler Str(const char* text) {
  xCFStringHandler s;
  s.SetCFString(text);
  return s;
}

class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

class CountingPopup : public XNoTitlePopupPane {
 public:
  using XNoTitlePopupPane::XNoTitlePopupPane;
  void Refresh() override {
    ++refreshes;
    XNoTitlePopupPane::Refresh();
  }
  int refreshes = 0;
};

class PopupPaneTest : public AppTest {
 protected:
  void SetUp() override {
    // The program's own strings beside the test's menu descriptions.
    std::filesystem::create_directories(dir.Path() / "strings");
    for (const auto& entry : std::filesystem::directory_iterator(host::ResourcesDir() + "/strings"))
      if (entry.path().extension() == ".strings")
        std::filesystem::copy_file(entry.path(), dir.Path() / "strings" / entry.path().filename());
    std::ofstream(dir.Path() / "strings" / "PopUpMenus.strings", std::ios::binary) << kPopUps;
    host::SetMainBundleDir(dir.Str());
    AppTest::SetUp();
    InstallAppearanceModule();
    InstallViewBridge();
    root = std::make_unique<TestRootView>(300, 200);
    root->fixedContentSize = false;
    root->CreateNSView();
    ASSERT_NE(root->GetOwnNSView(), nullptr);
  }
  void TearDown() override {
    root.reset();
    InstallViewBridgeServices(nullptr);
    AppTest::TearDown();
    host::SetMainBundleDir(host::ResourcesDir());
  }
  CountingPopup* Make(int16_t menu, int32_t width = 120, int32_t fitMode = 0, int32_t limit = 0) {
    return new CountingPopup(menu, root.get(), &supervisor, width, 20, 10, 30, fitMode, limit, 1, 0, 2);
  }

  testsupport::TempDir dir;
  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
};

TEST_F(PopupPaneTest, CurrentItemTitleAndCheck) {
  CountingPopup* pane = Make(200);
  CPopupMenu* menu = pane->GetMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(pane->GetCurrentItem(), 0);
  pane->SetCurrentItem(2);
  EXPECT_EQ(Title(pane), "Beta");
  EXPECT_TRUE(menu->IsItemChecked(2));
  EXPECT_EQ(pane->GetCurrentCommand(), 2002);
  xCFStringHandler title;
  pane->GetCurrentItemTitle(&title);
  EXPECT_EQ(title.GetCFString().ToUTF8(), "Beta");
  pane->SelectItemByCommand(2004);
  EXPECT_FALSE(menu->IsItemChecked(2));  // single choice: the check moved
  EXPECT_EQ(Title(pane), "Delta");
  const xCFStringHandler gamma = Str("Gamma");
  pane->SelectItemByTitle(&gamma);
  EXPECT_EQ(pane->GetCurrentItem(), 3);

  // 0 empties the title and unchecks; a second call does nothing at all.
  pane->SetCurrentItem(0);
  EXPECT_EQ(Title(pane), "");
  EXPECT_EQ(menu->GetFirstCheckedItem(1), 0);
  EXPECT_EQ(pane->GetCurrentCommand(), 0);
  const int refreshes = pane->refreshes;
  pane->SetCurrentItem(0);
  EXPECT_EQ(pane->refreshes, refreshes);

  // The current index again re-checks an item something unchecked, and
  // leaves the title.
  pane->SetCurrentItem(1);
  const xCFStringHandler custom = Str("Custom");
  pane->SetText(&custom);
  menu->SetItemChecked(1, false);
  pane->SetCurrentItem(1);
  EXPECT_TRUE(menu->IsItemChecked(1));
  EXPECT_EQ(Title(pane), "Custom");
  // Unchecking all keeps the title, forgets the current item.
  pane->UncheckAllItems();
  EXPECT_EQ(pane->GetCurrentItem(), 0);
  EXPECT_EQ(menu->GetFirstCheckedItem(1), 0);
  EXPECT_EQ(Title(pane), "Custom");
}

TEST_F(PopupPaneTest, MultipleChoiceTitleSkipsBlankTitles) {
  CountingPopup* pane = Make(201);
  CPopupMenu* menu = pane->GetMenu();
  menu->SetMultiCheck(true);
  for (int32_t i = 1; i <= 3; ++i) menu->CheckItem(i, 0);
  pane->UpdateTitleFromSelection();
  xCFStringHandler expected = Str("Red");
  expected.AppendResString(3002, 11);
  expected.AppendSpace();
  expected.AppendCString("Blue");
  EXPECT_EQ(Title(pane), expected.GetCFString().ToUTF8());
  EXPECT_EQ(Title(pane), "Red, Blue");
}

TEST_F(PopupPaneTest, FittingWithTheWidthLimit) {
  // A wide menu leaves a limited pane at its constructed width; without the
  // limit the pane takes the menu's width.
  CountingPopup* limited = Make(202, 100, 2, 1);
  const int32_t wide = limited->GetMenuWidth();
  ASSERT_GT(wide, 100);
  EXPECT_EQ(limited->GetWidth(), 100);
  CountingPopup* free = Make(202, 100, 2, 0);
  EXPECT_EQ(free->GetWidth(), wide);
  // A narrow menu shrinks it, limit or not; the height stays in mode 2.
  CountingPopup* narrow = Make(203, 100, 2, 1);
  ASSERT_LT(narrow->GetMenuWidth(), 100);
  EXPECT_EQ(narrow->GetWidth(), narrow->GetMenuWidth());
  EXPECT_EQ(narrow->GetHeight(), 20);
  // No fitting in mode 0.
  EXPECT_EQ(Make(202, 100, 0, 0)->GetWidth(), 100);
  // Mode 1 also takes the title's line height: the content (the face less
  // 4 in height) shrinks to one line.
  CountingPopup* lined = Make(203, 100, 1, 1);
  const int32_t lineHeight = lined->GetLineHeight(true);
  ASSERT_GT(lineHeight, 0);
  EXPECT_EQ(lined->GetHeight(), 20 - ((20 - 4) - lineHeight));
  EXPECT_EQ(lined->GetWidth(), lined->GetMenuWidth());
}

TEST_F(PopupPaneTest, DisplayStrings) {
  CountingPopup* pane = Make(200);
  const xCFStringHandler fourth = Str("The fourth");
  pane->SetItemDisplayString(2004, &fourth);
  const CPtrArray<xCFStringHandler>* strings = pane->GetDisplayStrings();
  ASSERT_NE(strings, nullptr);
  ASSERT_EQ(strings->GetCount(), 4);
  const char* expected[4] = {"Alpha", "Beta", "Gamma", "The fourth"};
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(strings->GetItem(i)->GetCFString().ToUTF8(), expected[i - 1]);
  pane->SetCurrentItem(4);
  EXPECT_EQ(Title(pane), "The fourth");
  // An existing entry takes the new value; a command without an item does
  // nothing.
  const xCFStringHandler second = Str("Second");
  pane->SetItemDisplayString(2002, &second);
  pane->SetItemDisplayString(9999, &second);
  EXPECT_EQ(strings->GetCount(), 4);
  pane->SetCurrentItem(2);
  EXPECT_EQ(Title(pane), "Second");
  // Loaded from a resource list: a list shorter than the menu leaves the
  // other items with their titles.
  pane->LoadItemDisplayStrings(2201);
  ASSERT_NE(pane->GetDisplayStrings(), nullptr);
  pane->SetCurrentItem(1);
  EXPECT_EQ(Title(pane), "X:");
}

TEST_F(PopupPaneTest, PopUpSendsTheChoiceAndKeepsTheTitleWhenDismissed) {
  CountingPopup* pane = Make(200);
  bool pressedWhileUp = false, busyWhileUp = false;
  int answer = 2;  // the third item
  // A timer that skips while the application is busy stays quiet while the
  // menu is up; an ordinary one fires.
  int quietTicks = 0, ordinaryTicks = 0;
  XEventTimer quiet(true), ordinary(false);
  quiet.SetCallback(&quietTicks, [](void* n, int32_t, XEventTimer*) { ++*static_cast<int*>(n); }, 0);
  ordinary.SetCallback(&ordinaryTicks, [](void* n, int32_t, XEventTimer*) { ++*static_cast<int*>(n); }, 0);
  quiet.Install(0, 0.1, 0.1);
  ordinary.Install(0, 0.1, 0.1);
  platform.popUpHandler = [&](const host::PopUpRequest&) {
    pressedWhileUp = pane->IsHighlighted();
    busyWhileUp = gApplication->IsBusy();
    platform.AdvanceTime(0.55);
    return answer;
  };
  pane->DoClick(IntPoint{}, nullptr);
  quiet.Remove();
  ordinary.Remove();
  EXPECT_EQ(quietTicks, 0);
  EXPECT_GE(ordinaryTicks, 4);
  EXPECT_TRUE(pressedWhileUp);
  EXPECT_TRUE(busyWhileUp);
  EXPECT_FALSE(pane->IsHighlighted());
  EXPECT_FALSE(gApplication->IsBusy());
  ASSERT_EQ(supervisor.commands.size(), 1u);
  EXPECT_EQ(supervisor.commands[0], 2003);
  EXPECT_EQ(pane->GetCurrentItem(), 3);
  EXPECT_EQ(Title(pane), "Gamma");
  // The menu opened over the face, a little wider: the pane's window
  // rectangle from (10, 30), 120 x 20.
  ASSERT_FALSE(platform.PopUps().empty());
  const host::PopUpRequest& request = platform.PopUps().back();
  EXPECT_DOUBLE_EQ(request.frame.x, 10 - 4);
  EXPECT_DOUBLE_EQ(request.frame.y, 30 - 1);
  EXPECT_DOUBLE_EQ(request.frame.width, 127);
  EXPECT_DOUBLE_EQ(request.frame.height, 20);
  EXPECT_EQ(request.selected, 0);  // no item checked before: the first

  // The current item again sends nothing; the next pop-up opens on it.
  pane->DoClick(IntPoint{}, nullptr);
  EXPECT_EQ(supervisor.commands.size(), 1u);
  EXPECT_EQ(platform.PopUps().back().selected, 2);
  // Dismissed: nothing sent, title and check kept.
  platform.popUpHandler = nullptr;
  pane->DoClick(IntPoint{}, nullptr);
  EXPECT_EQ(supervisor.commands.size(), 1u);
  EXPECT_EQ(Title(pane), "Gamma");
  EXPECT_EQ(pane->GetCurrentItem(), 3);
  // A disabled pane does not pop up.
  const size_t popUps = platform.PopUps().size();
  pane->SetEnabled(false);
  pane->DoClick(IntPoint{}, nullptr);
  EXPECT_EQ(platform.PopUps().size(), popUps);
}

TEST_F(PopupPaneTest, ContextualPaneHidesAfterEveryPopUp) {
  auto* pane = new XContextualPopupPane(200, root.get(), &supervisor);
  EXPECT_EQ(pane->GetWidth(), 16);
  EXPECT_EQ(pane->GetHeight(), 16);
  platform.popUpHandler = [](const host::PopUpRequest&) { return 1; };
  pane->DoClick(IntPoint{}, nullptr);
  EXPECT_FALSE(pane->IsVisible());
  ASSERT_EQ(supervisor.commands.size(), 1u);
  EXPECT_EQ(supervisor.commands[0], 2002);
  EXPECT_EQ(platform.PopUps().back().selected, -1);  // nothing under the point
  EXPECT_EQ(Title(pane), "Beta");
  pane->Show();
  platform.popUpHandler = nullptr;
  pane->DoClick(IntPoint{}, nullptr);
  EXPECT_FALSE(pane->IsVisible());
  EXPECT_EQ(supervisor.commands.size(), 1u);
}

TEST_F(PopupPaneTest, WithoutAMenuEverythingIsANoOp) {
  CountingPopup* pane = Make(999, 100, 2, 1);
  EXPECT_EQ(pane->GetMenu(), nullptr);
  pane->SetCurrentItem(2);
  pane->CheckMenuCommand(2001);
  EXPECT_FALSE(pane->FindMenuCommand(2001));
  EXPECT_EQ(pane->GetCurrentItem(), 0);
  EXPECT_EQ(pane->GetWidth(), 100);
  pane->DoClick(IntPoint{}, nullptr);
  EXPECT_TRUE(platform.PopUps().empty());
  // The bezel's room outside the title area, without a menu.
  EXPECT_EQ(pane->GetMenuWidth(), 100 - (2 * 8 + (100 - 29)));
}

TEST_F(PopupPaneTest, FacesInABitmap) {
  CountingPopup* themed = Make(200, 120);
  themed->SetCurrentItem(1);
  CountingPopup* custom = Make(200, 120);
  custom->MoveTo(10, 100, false);
  const RGBColor16 fill{0, 0, 65535}, ring[6] = {{65535, 0, 0}, {65535, 0, 0}, {65535, 0, 0},
                                                   {65535, 0, 0}, {65535, 0, 0}, {65535, 0, 0}};
  EXPECT_TRUE(custom->SetNormalFillColors(fill, fill, true, 0, 0, 0, 0));
  EXPECT_TRUE(custom->SetOuterFrameColors(ring, true));
  auto bitmap = host::Bitmap::Create(300, 200, host::PixelLayout::kPremultipliedARGB);
  host::GraphicsContext context(*bitmap);
  context.SetFillColor(host::RGBA{1, 1, 1, 1});
  context.FillRect(host::Rect{0, 0, 300, 200});
  root->Draw(MakeRect(0, 0, 300, 200), &context);
  context.Flush();
  // The themed face: title ink in the content area (left part of the face).
  int ink = 0;
  for (int x = 18; x < 60; ++x)
    for (int y = 32; y < 48; ++y) {
      const host::Pixel8 p = bitmap->ReadPixel(x, y);
      if (p.red < 128 && p.green < 128) ++ink;
    }
  EXPECT_GT(ink, 5);
  // The custom face: the fill's colour inside, the outer ring on the left
  // column (the ring's rectangle runs from x + 0.5), no title (none set).
  const host::Pixel8 inside = bitmap->ReadPixel(40, 110);
  EXPECT_LT(inside.red, 30);
  EXPECT_GT(inside.blue, 200);
  const host::Pixel8 left = bitmap->ReadPixel(10, 110);
  EXPECT_GT(left.red, 200);
  EXPECT_LT(left.blue, 60);
  // The draw bounds reach one pixel below the face, within the enclosure.
  IntRect bounds;
  EXPECT_TRUE(themed->GetDrawBounds(&bounds));
  IntRect frame;
  themed->GetFrame(&frame);
  EXPECT_EQ(bounds.bottom, frame.bottom + 1);
  EXPECT_EQ(bounds.right, frame.right);
  // The arrows: opaque white right of the divider (x + width - 15 + 5 .. +10).
  const host::Pixel8 arrow = bitmap->ReadPixel(10 + 120 - 15 + 7, 100 + 7);
  EXPECT_GT(arrow.red, 200);
  EXPECT_GT(arrow.green, 200);
}

TEST_F(PopupPaneTest, CurrentItemImageBeforeTheTitle) {
  // Two faces with the same title, the second with the application's
  // picture 6101 (16 x 16) on its item: the picture stands at the content's
  // left, and the title moves right by its width and a gap of 4.
  CountingPopup* plain = Make(200, 160);
  CountingPopup* pictured = Make(200, 160);
  pictured->MoveTo(10, 100, false);
  pictured->SetMenuItemImage(2001, 6101);
  EXPECT_EQ(pictured->GetMenu()->GetMacMenu()->GetItemImageId(1), 6101);
  plain->SetCurrentItem(1);
  pictured->SetCurrentItem(1);
  auto bitmap = host::Bitmap::Create(300, 200, host::PixelLayout::kPremultipliedARGB);
  host::GraphicsContext context(*bitmap);
  context.SetFillColor(host::RGBA{1, 1, 1, 1});
  context.FillRect(host::Rect{0, 0, 300, 200});
  root->Draw(MakeRect(0, 0, 300, 200), &context);
  context.Flush();
  // The first column (from the content's left, x + 8) where a face differs
  // from the other face's row band; then the title's first dark column.
  auto firstDark = [&](int top) {
    for (int x = 10 + 8; x < 10 + 160 - 21; ++x)
      for (int y = top + 3; y < top + 17; ++y) {
        const host::Pixel8 p = bitmap->ReadPixel(x, y);
        if (p.red < 110 && p.green < 110 && p.blue < 110) return x;
      }
    return -1;
  };
  const int plainTitle = firstDark(30);
  ASSERT_GT(plainTitle, 0);
  // The picture's own pixels: the face changes from the plain one in the
  // first 16 columns of the content.
  int changed = 0;
  for (int dx = 0; dx < 16; ++dx)
    for (int dy = 2; dy < 18; ++dy) {
      const host::Pixel8 a = bitmap->ReadPixel(18 + dx, 30 + dy), b = bitmap->ReadPixel(18 + dx, 100 + dy);
      if (std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) > 60) ++changed;
    }
  EXPECT_GT(changed, 20);
  // The title: the same ink, 20 further right (in the pictured face, past
  // the picture's columns).
  int titleColumn = -1;
  for (int x = 18 + 16; x < 10 + 160 - 21 && titleColumn < 0; ++x)
    for (int y = 103; y < 117; ++y) {
      const host::Pixel8 p = bitmap->ReadPixel(x, y);
      if (p.red < 110 && p.green < 110 && p.blue < 110) {
        titleColumn = x;
        break;
      }
    }
  EXPECT_EQ(titleColumn, plainTitle + 20);
}

TEST_F(PopupPaneTest, AClickThroughTheViewOpensTheMenuAndAnEscapeSendsNothing) {
  // The pane's window rectangle is (10, 30) 120 x 20; a press and release
  // in it go through the view bridge to the pane's click.
  CountingPopup* pane = Make(200);
  auto* view =
      static_cast<host::headless::HeadlessNativeView*>(static_cast<XNSView*>(root->GetOwnNSView())->GetHostView());
  ASSERT_NE(view, nullptr);
  auto click = [&](double x, double y) {
    for (host::PointerEventKind kind : {host::PointerEventKind::kDown, host::PointerEventKind::kUp}) {
      host::PointerEvent e;
      e.kind = kind;
      e.x = x;
      e.y = y;
      e.clickCount = 1;
      view->PostPointerEvent(e);
    }
  };
  int32_t answer = 2;  // the third item, then a dismissal (Escape)
  platform.popUpHandler = [&](const host::PopUpRequest&) { return answer; };
  click(50, 40);
  ASSERT_EQ(supervisor.commands.size(), 1u);
  EXPECT_EQ(supervisor.commands[0], 2003);
  EXPECT_EQ(Title(pane), "Gamma");
  answer = -1;
  click(50, 40);
  EXPECT_EQ(supervisor.commands.size(), 1u);
  EXPECT_EQ(Title(pane), "Gamma");
  EXPECT_EQ(platform.PopUps().size(), 2u);
  // Outside the pane nothing pops up.
  click(200, 150);
  EXPECT_EQ(platform.PopUps().size(), 2u);
}

}  // namespace

// The application fills profile menus through the pop-up pane: the menu
// follows the profile list of the model, and the current item is cleared.
TEST_F(PopupPaneTest, ColourProfileMenusFollowTheProfileLists) {
  CountingPopup* pane = Make(203);
  XMacMenu* menu = pane->GetMenu()->GetMacMenu();
  pane->SetCurrentItem(1);
  // Another model leaves the menu and only clears the current item.
  app->FillColorProfileMenu(pane, 4, 5000);
  EXPECT_EQ(menu->CountItems(), 2);
  EXPECT_EQ(pane->GetCurrentItem(), 0);

  app->FillColorProfileMenu(pane, 2, 5000);
  CPtrArray<XColorSyncProfile>* rgb = app->GetColorProfileList(2);
  ASSERT_NE(rgb, nullptr);
  ASSERT_GT(rgb->GetCount(), 0);
  ASSERT_EQ(menu->CountItems(), rgb->GetCount());
  for (int32_t i = 1; i <= rgb->GetCount(); ++i) {
    xCFStringHandler name, title;
    rgb->GetItem(i)->GetName(&name);
    menu->GetItemTitle(i, &title);
    EXPECT_EQ(title.GetCFString().ToUTF8(), name.GetCFString().ToUTF8()) << i;
  }
  // The items taken over keep their commands; added ones get the given one.
  EXPECT_EQ(pane->GetCurrentItem(), 0);
  if (rgb->GetCount() > 2) {
    EXPECT_EQ(menu->CommandAt(3), 5000);
  }
}
