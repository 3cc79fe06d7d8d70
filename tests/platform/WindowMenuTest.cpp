// The Window menu's window items and the directors' menu enabling, with the
// program's own menu bar over the headless desktop.
#include <gtest/gtest.h>

#include "foundation/StringHandler.h"
#include "framework/Bartender.h"
#include "framework/Document.h"
#include "framework/FrameworkCommands.h"
#include "framework/MacMenu.h"
#include "tests/platform/DesktopFixture.h"

namespace {

using namespace desktoptest;

xCFStringHandler Text(const char* text) {
  xCFStringHandler s;
  s.SetCFString(host::UnicodeString::FromUTF8(text));
  return s;
}

std::string TitleOf(XMacMenu* menu, int32_t index) {
  xCFStringHandler t;
  menu->GetItemTitle(index, &t);
  return menu->IsSeparator(index) ? "-" : t.GetCFString().ToUTF8();
}

class WindowMenuTest : public DesktopTest {
 protected:
  XMacMenu* WindowMenu() { return gBartender->GetMenuById(kWindowMenuId); }
};

TEST_F(WindowMenuTest, WindowsJoinTheWindowAndDockMenusAndLeaveThem) {
  XMacMenu* menu = WindowMenu();
  ASSERT_NE(menu, nullptr);
  const int32_t own = menu->CountItems();
  ASSERT_FALSE(menu->IsSeparator(own));
  CountedDirector d1(app.get(), false), d2(app.get(), false), d3(app.get(), false);
  CWindow* first = MakeWindow(&d1);
  CWindow* second = MakeWindow(&d2);
  CWindow* outside = MakeWindow(&d3, kWindowKindDocument, false);
  const int32_t c1 = first->GetWindowMenuCommand(), c2 = second->GetWindowMenuCommand();
  EXPECT_EQ(c2, c1 + 1);
  EXPECT_EQ(outside->GetWindowMenuCommand(), 0);
  // One separator before the first window item only; an untitled window is
  // listed as "X" until it has a title.
  ASSERT_EQ(menu->CountItems(), own + 3);
  EXPECT_EQ(TitleOf(menu, own + 1), "-");
  EXPECT_EQ(TitleOf(menu, own + 2), "X");
  EXPECT_EQ(menu->CommandAt(own + 3), c2);
  xCFStringHandler title = Text("Plate 2");
  second->SetTitle(&title);
  EXPECT_EQ(TitleOf(menu, own + 3), "Plate 2");
  // The dock menu lists them without a leading separator.
  XMacMenu* dock = app->GetDockMenu();
  ASSERT_EQ(dock->CountItems(), 2);
  EXPECT_EQ(dock->CommandAt(1), c1);
  EXPECT_EQ(TitleOf(dock, 2), "Plate 2");

  // Leaving: the last window item takes the separator with it.
  delete second;
  EXPECT_EQ(menu->IndexOfCommand(c2), 0);
  EXPECT_EQ(menu->CountItems(), own + 2);
  delete first;
  EXPECT_EQ(menu->CountItems(), own);
  EXPECT_EQ(dock->CountItems(), 0);
  delete outside;
}

TEST_F(WindowMenuTest, TheMenuUpdateEnablesAndMarksTheWindowItems) {
  CountedDirector d1(app.get(), false), d2(app.get(), false);
  CWindow* first = MakeWindow(&d1);
  CWindow* second = MakeWindow(&d2);
  first->Select();
  second->Select();
  first->SetDocumentEdited(true);
  ASSERT_TRUE(second->IsMainWindow());
  ASSERT_TRUE(d2.IsInCommandChain());
  gBartender->UpdateMenuBar();
  XMacMenu* menu = WindowMenu();
  const int32_t c1 = first->GetWindowMenuCommand(), c2 = second->GetWindowMenuCommand();
  EXPECT_TRUE(menu->GetNSMenuItemOfCommand(c1)->IsEnabled());
  EXPECT_TRUE(menu->GetNSMenuItemOfCommand(c2)->IsEnabled());
  // The main window's item is the current one (checked); an edited one has
  // its mark without the check.
  EXPECT_TRUE(menu->IsCommandChecked(c2));
  EXPECT_FALSE(menu->IsCommandChecked(c1));
  // The director's window commands: close, zoom, minimise, full screen.
  for (int32_t c : {kCmdClose, kCmdMinimize, kCmdZoom})
    EXPECT_TRUE(gBartender->FindCommand(c, nullptr)->GetNSMenuItemOfCommand(c)->IsEnabled()) << c;

  // Choosing the first window's item brings it to the front.
  gBartender->GetMenuTarget()->MenuItemChosen(menu->GetNSMenuItemOfCommand(c1));
  EXPECT_TRUE(first->IsMainWindow());
  gBartender->UpdateMenuBar();
  EXPECT_TRUE(menu->IsCommandChecked(c1));
  EXPECT_FALSE(menu->IsCommandChecked(c2));

  // While a modal window runs, no window item is enabled.
  CountedDirector modalDirector(app.get(), false);
  CWindow* modal = MakeWindow(&modalDirector, kWindowKindModal, false, kWindowFlagCloseBox);
  modal->Select();
  gBartender->UpdateMenuBar();
  EXPECT_FALSE(menu->GetNSMenuItemOfCommand(c1)->IsEnabled());
  EXPECT_FALSE(menu->GetNSMenuItemOfCommand(kCmdClose) != nullptr &&
               menu->GetNSMenuItemOfCommand(kCmdClose)->IsEnabled());
  delete modal;
  delete first;
  delete second;
}

// A document whose file is a flag of the test.
class FileDocument : public CDocument {
 public:
  bool hasFile = false;
  bool HasFile() const override { return hasFile; }
};

TEST_F(WindowMenuTest, DocumentsEnableTheirCommandsThroughTheMenuBar) {
  auto* document = new FileDocument;
  CWindow* window = MakeWindow(document);
  window->Select();
  ASSERT_TRUE(document->IsInCommandChain());
  auto enabled = [](int32_t c) {
    XMacMenu* menu = gBartender->FindCommand(c, nullptr);
    return menu != nullptr && menu->GetNSMenuItemOfCommand(c)->IsEnabled();
  };
  gBartender->UpdateMenuBar();
  // Save also for an unchanged document; revert needs changes and a file.
  for (int32_t c : {kCmdSave, kCmdSaveAs, kCmdDuplicate, kCmdRename, kCmdMove, kCmdClose}) EXPECT_TRUE(enabled(c)) << c;
  EXPECT_FALSE(enabled(kCmdRevert));
  document->SetDirty(true, false, false);
  gBartender->UpdateMenuBar();
  EXPECT_FALSE(enabled(kCmdRevert));
  document->hasFile = true;
  gBartender->UpdateMenuBar();
  EXPECT_TRUE(enabled(kCmdRevert));
  // Inactive: nothing of the document's.
  platform.SetActive(false);
  gBartender->UpdateMenuBar();
  EXPECT_FALSE(enabled(kCmdSave));
  platform.SetActive(true);
  document->SetDirty(false, false, false);
  document->Close(true, true);
}

}  // namespace
