// The arrow pop-up pane with scripted menu choices: the current item and
// its check mark, what a pop-up sends (and what it does not), where the menu
// opens for each placement, the menu-editing operations, and a pane without
// a menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StringHandler.h"
#include "framework/PopupMenu.h"
#include "host/ResourcesDir.h"
#include "platform/XNSView.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"
#include "widgets/ArrowPopupPane.h"

namespace {

constexpr const char* kPopUps = R"(
{300-items} = 3
{300-1} = One#3001
{300-2} = Two#3002
{300-3} = Three#3003
)";

xCFStringHandler Str(const char* text) {
  xCFStringHandler s;
  s.SetCFString(host::UnicodeString::FromUTF8(text));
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

class ArrowPopupTest : public AppTest {
 protected:
  void SetUp() override {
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
  }
  void TearDown() override {
    root.reset();
    InstallViewBridgeServices(nullptr);
    AppTest::TearDown();
    host::SetMainBundleDir(host::ResourcesDir());
  }
  XArrowPopupPane* Make(int16_t menu = 300, int32_t placement = kMenuOverButton) {
    return new XArrowPopupPane(menu, placement, kArrowDown, 1, kArrowRightEnd, true, root.get(), &supervisor,
                               kButtonPush, kBezelTheme, 0, 0, 0, 0, 0, 0, 0, 40, 20, 30, 50, 0, 2, 8, 0, false,
                               false, 1);
  }

  testsupport::TempDir dir;
  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
};

TEST_F(ArrowPopupTest, CurrentItemAndItsCheck) {
  XArrowPopupPane* pane = Make();
  CPopupMenu* menu = pane->GetMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(pane->ShowsArrow());
  EXPECT_EQ(pane->itsCornerStyle, 4);
  EXPECT_EQ(pane->GetCurrentItem(), 0);
  pane->SelectItemByCommand(3002);
  EXPECT_EQ(pane->GetCurrentItem(), 2);
  EXPECT_EQ(pane->GetCheckedItem(), 2);
  EXPECT_EQ(pane->GetCurrentCommand(), 3002);
  // A command no item carries clears the check and leaves no current item.
  pane->SelectItemByCommand(9999);
  EXPECT_EQ(pane->GetCurrentItem(), 0);
  EXPECT_EQ(pane->GetCheckedItem(), 0);
  EXPECT_EQ(pane->GetCurrentCommand(), 0);
  // The current index again changes nothing, even after the menu itself
  // lost the check.
  const xCFStringHandler three = Str("Three");
  pane->SelectItemByTitle(&three);
  EXPECT_EQ(pane->GetCurrentItem(), 3);
  menu->SetItemChecked(3, false);
  pane->SetCurrentItem(3);
  EXPECT_EQ(pane->GetCheckedItem(), 0);
  pane->UncheckAllItems();
  EXPECT_EQ(pane->GetCurrentItem(), 0);
  // Checking by command moves the check in the single-choice menu.
  pane->CheckMenuCommand(3001);
  pane->CheckMenuCommand(3002);
  EXPECT_FALSE(pane->IsMenuCommandChecked(3001));
  EXPECT_TRUE(pane->IsMenuCommandChecked(3002));
  pane->UncheckMenuCommand(3002);
  EXPECT_FALSE(pane->IsMenuCommandChecked(3002));
}

TEST_F(ArrowPopupTest, WhatAPopUpSends) {
  XArrowPopupPane* pane = Make();
  bool pressedWhileUp = false, busyWhileUp = false;
  platform.popUpHandler = [&](const host::PopUpRequest&) {
    pressedWhileUp = pane->IsHighlighted();
    busyWhileUp = gApplication->IsBusy();
    return 1;  // the second item
  };
  pane->DoClick(IntPoint{}, nullptr);
  EXPECT_TRUE(pressedWhileUp);
  EXPECT_TRUE(busyWhileUp);
  EXPECT_FALSE(pane->IsHighlighted());
  EXPECT_FALSE(gApplication->IsBusy());
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{3002}));
  EXPECT_EQ(pane->GetCurrentItem(), 2);
  // The current item again: nothing in a single choice.
  pane->DoClick(IntPoint{}, nullptr);
  EXPECT_EQ(supervisor.commands.size(), 1u);
  // Dismissed: nothing sent, the current item is the first checked one.
  platform.popUpHandler = nullptr;
  pane->DoClick(IntPoint{}, nullptr);
  EXPECT_EQ(supervisor.commands.size(), 1u);
  EXPECT_EQ(pane->GetCurrentItem(), 2);
  // In a multiple-check menu the current item is sent again.
  pane->GetMenu()->SetMultiCheck(true);
  platform.popUpHandler = [](const host::PopUpRequest&) { return 2; };
  pane->DoClick(IntPoint{}, nullptr);
  ASSERT_EQ(supervisor.commands.size(), 2u);
  EXPECT_EQ(supervisor.commands[1], 3003);
  const int32_t current = pane->GetCurrentItem();
  pane->DoClick(IntPoint{}, nullptr);
  EXPECT_EQ(pane->GetCurrentItem(), current);
  EXPECT_EQ(supervisor.commands.size(), 3u);
  // A disabled pane ignores the click: no menu, no pressed look.
  const size_t popUps = platform.PopUps().size();
  pane->SetEnabled(false);
  pressedWhileUp = false;
  pane->DoClick(IntPoint{}, nullptr);
  EXPECT_EQ(platform.PopUps().size(), popUps);
  EXPECT_EQ(supervisor.commands.size(), 3u);
}

TEST_F(ArrowPopupTest, WhereTheMenuOpens) {
  struct Case {
    int32_t placement;
    double x, y;  // the origin in the pane's frame, y up
    double left, top;  // the menu's frame in the view, y down
  };
  // The pane: 40 x 20 at (30, 50).
  const Case cases[] = {
      {kMenuOverButton, 9, 1, 39, 49},
      {kMenuRightOfButton, 49, 1, 79, 49},
      {kMenuBelowButton, 9, -21, 39, 71},
  };
  platform.popUpHandler = [](const host::PopUpRequest&) { return -1; };
  for (const Case& c : cases) {
    XArrowPopupPane* pane = Make(300, c.placement);
    double x = 0, y = 0;
    pane->GetMenuOrigin(&x, &y);
    EXPECT_DOUBLE_EQ(x, c.x) << c.placement;
    EXPECT_DOUBLE_EQ(y, c.y) << c.placement;
    pane->DoClick(IntPoint{}, nullptr);
    ASSERT_FALSE(platform.PopUps().empty());
    const host::PopUpRequest& request = platform.PopUps().back();
    EXPECT_DOUBLE_EQ(request.frame.x, c.left) << c.placement;
    EXPECT_DOUBLE_EQ(request.frame.y, c.top) << c.placement;
    EXPECT_DOUBLE_EQ(request.frame.width, 40);
    EXPECT_DOUBLE_EQ(request.frame.height, 20);
    delete pane;
  }
}

TEST_F(ArrowPopupTest, EditingTheMenuAndNoMenu) {
  XArrowPopupPane* pane = Make();
  EXPECT_EQ(pane->CountMenuItems(), 3);
  const xCFStringHandler first = Str("First");
  pane->InsertMenuItem(3000, &first, 0);
  pane->InsertMenuSeparator(1);
  pane->InsertMenuItem(3009, &first, 99);
  EXPECT_EQ(pane->CountMenuItems(), 6);
  EXPECT_EQ(pane->GetMenu()->GetItemCommand(1), 3000);
  EXPECT_EQ(pane->GetMenu()->GetItemCommand(6), 3009);
  EXPECT_TRUE(pane->FindMenuCommand(3009));
  EXPECT_FALSE(pane->FindMenuCommand(0));
  pane->RemoveMenuCommand(3009);
  EXPECT_FALSE(pane->FindMenuCommand(3009));
  const xCFStringHandler renamed = Str("Deux");
  pane->SetMenuItemTitle(3002, &renamed);
  xCFStringHandler title;
  pane->GetMenuItemTitle(3002, &title);
  EXPECT_EQ(title.GetCFString().ToUTF8(), "Deux");

  XArrowPopupPane* none = Make(999);
  EXPECT_EQ(none->GetMenu(), nullptr);
  EXPECT_EQ(none->CountMenuItems(), 0);
  EXPECT_FALSE(none->IsMenuCommandChecked(3001));
  EXPECT_EQ(none->GetCurrentCommand(), 0);
  none->SetCurrentItem(2);
  EXPECT_EQ(none->GetCurrentItem(), 0);
  const size_t popUps = platform.PopUps().size();
  none->DoClick(IntPoint{}, nullptr);
  EXPECT_EQ(platform.PopUps().size(), popUps);
  // The action image installs a title picture.
  pane->SetActionImage(RGBColor16{0, 0, 65535}, 16);
  EXPECT_NE(pane->GetTitleImage(), nullptr);
}

}  // namespace
