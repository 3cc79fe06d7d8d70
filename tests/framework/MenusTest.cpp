// Menus from descriptions, the menu bar and pop-up menus, over the host's
// menu model on the headless backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "foundation/StringHandler.h"
#include "framework/Bartender.h"
#include "framework/MacMenu.h"
#include "framework/MenuTarget.h"
#include "framework/PopupMenu.h"
#include "framework/ViewBridge.h"
#include "host/Keyboard.h"
#include "host/Menu.h"
#include "host/ResourcesDir.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/TempDir.h"

namespace {

using host::kModifierCommand;
using host::kModifierControl;
using host::kModifierOption;
using host::kModifierShift;

std::string Utf8(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }
xCFStringHandler Text(const char* text) {
  xCFStringHandler s;
  s.SetCFString(host::UnicodeString::FromUTF8(text));
  return s;
}

// The descriptions of these tests (numbers apart from the application's
// own commands, which its start-up binds): bar 0 with menus 1 (File), 2 (Edit, a
// submenu 5), 3 (Window); bar 8 names a missing menu between two others.
constexpr const char* kMenus = R"(
{0-items} = 3
{0-1} = 1
{0-2} = 2
{0-3} = 3
{1-items} = 5
{1-title} = File
{1-1} = New#42
{1-2} = Open…#43
{1-3} = -
{1-4} = Close#4
{1-5} = Quit#9
{1-1-key} = N
{1-4-key} = W
{1-5-key} = Q
{2-items} = 4
{2-title} = Edit
{2-1} = Undo#36
{2-2} = Redo#37
{2-3} = Find#50
{2-4} = Extras#55
{2-1-key} = Z
{2-2-key} = Z-shift
{2-4-submenu} = 5
{5-items} = 2
{5-title} = Extras
{5-1} = Clean#60
{5-2} = Close#4
{3-items} = 4
{3-title} = Window
{3-1} = Minimise#501
{3-2} = Minimise All#502
{3-3} = Front#504
{3-4} = Stagger#505
{7-items} = 1
{7-title} = Seven
{7-1} = Lone#70
{8-items} = 3
{8-1} = 7
{8-3} = 3
{9-title} = No count
{11-items} = -2
{12-items} = 2
{12-1} = Only#80
{13-items} = 1
{13-1} = Ring#81
{13-1-submenu} = 14
{14-items} = 1
{14-1} = Back#82
{14-1-submenu} = 13
{15-items} = 1001
{16-items} = 1000
{17-items} = 4
{17-1} = Fan#83
{17-1-submenu} = 17
{17-2-submenu} = 17
{17-3-submenu} = 17
{17-4-submenu} = 17
)";

constexpr const char* kPopUps = R"(
{100-items} = 5
{100-1} = One#1001
{100-2} = Two#1002
{100-3} = Three#1003
{100-4} = -
{100-5} = Five#1005
{100-5-key} = F
{100-1-submenu} = 101
{101-items} = 1
{101-1} = Nested#1010
)";

class TestNativeView : public NativeViewBridge {
 public:
  void SetCViewObj(CView*) override {}
  CView* GetCViewObj() const override { return nullptr; }
  void SetNeedsDisplayInRect(double, double, double, double) override {}
  void Display(bool) override {}
  double GetBackingScaleFactor() override { return 1; }
  bool IsDarkAppearance() override { return false; }
  void SetAppearance(int32_t) override {}
  bool GetWindowContentRect(IntRect*) override { return false; }
  bool GetWindowFrame(IntRect*) override { return false; }
  bool IsMiniaturized() override { return false; }
};

// A command target that enables what it is told to and records commands.
class Target : public CBureaucrat {
 public:
  using CBureaucrat::CBureaucrat;
  std::vector<int32_t> enable;
  std::vector<int32_t> commands;
  int updates = 0;
  bool throwInUpdate = false;
  bool throwInCommand = false;
  void UpdateMenus() override {
    ++updates;
    for (int32_t c : enable) gBartender->EnableCommand(c);
    if (throwInUpdate) throw CException(0, -50);
    CBureaucrat::UpdateMenus();
  }
  bool DoCommand(CommandNumber command, void* argument) override {
    commands.push_back(command);
    if (throwInCommand) throw CException(0, -43);
    return CBureaucrat::DoCommand(command, argument);
  }
};

class MenusTest : public AppTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.Path() / "strings");
    std::ofstream(dir.Path() / "strings" / "Menus.strings", std::ios::binary) << kMenus;
    std::ofstream(dir.Path() / "strings" / "PopUpMenus.strings", std::ios::binary) << kPopUps;
    host::SetMainBundleDir(dir.Str());
    AppTest::SetUp();
    target = std::make_unique<Target>(app.get());
    target->BecomeTarget();
  }
  void TearDown() override {
    target.reset();
    AppTest::TearDown();
    host::SetMainBundleDir(host::ResourcesDir());
  }

  testsupport::TempDir dir;
  std::unique_ptr<Target> target;
  TestNativeView view;
  const double frame[4] = {10, 20, 120, 22};
};

// ---------------------------------------------------------------------------
// The description's grammar

TEST(MenuGrammarTest, KeyEquivalents) {
  struct Case {
    const char* value;
    uint32_t character;
    uint32_t mask;
  } cases[] = {
      {"S-opt-shift", 's', kModifierCommand | kModifierOption | kModifierShift},
      // "-shift" is only taken from the very end, before "-opt".
      {"S-shift-opt", 0, kModifierOption | kModifierCommand},
      {"Backspace-nocmd", 8, 0},
      {"Tab", 9, kModifierCommand},
      {"Up-ctrl", 0xF700, kModifierControl | kModifierCommand},
      {"Down-nocmd-ctrl-opt-shift", 0xF701, kModifierControl | kModifierOption | kModifierShift},
      {"Q", 'q', kModifierCommand},
      {"Ü", u'ü', kModifierCommand},
      {"Escape", 0, kModifierCommand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    MenuKeyEquivalent key = ParseMenuKeyEquivalent(c.value);
    EXPECT_EQ(key.character, c.character);
    EXPECT_EQ(key.mask, c.mask);
    EXPECT_EQ(key.explicitEmptyMask, c.mask == 0);
  }
}

TEST(MenuGrammarTest, CommandSuffixes) {
  struct Case {
    const char* title;
    const char* cut;
    int32_t command;
  } cases[] = {
      {"Close#21", "Close", 21}, {"Item#0", "Item#0", 0},   {"A#B#7", "A#B", 7},
      {"No#x1", "No#x1", 0},     {"Plain", "Plain", 0},     {"Neg#-3", "Neg#-3", 0},
      {"#5", "", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string title = c.title;
    EXPECT_EQ(SplitMenuCommand(&title), c.command);
    EXPECT_EQ(title, c.cut);
  }
}

// ---------------------------------------------------------------------------
// XMacMenu

TEST_F(MenusTest, MenuBuiltFromItsDescription) {
  XMacMenu* file = gBartender->GetMenuById(1);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->CountItems(), 5);
  xCFStringHandler title;
  file->GetMenuTitle(&title);
  EXPECT_EQ(Utf8(title), "File");
  file->GetItemTitle(2, &title);
  EXPECT_EQ(Utf8(title), "Open…");
  EXPECT_EQ(file->CommandAt(2), 43);
  EXPECT_TRUE(file->IsSeparator(3));
  EXPECT_EQ(file->CommandAt(3), 0);
  host::MenuItem* quit = file->GetNSMenuItemOfCommand(9);
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->GetKeyEquivalent(), "q");
  EXPECT_EQ(quit->GetKeyMask(), kModifierCommand);
  EXPECT_EQ(quit->GetTag(), 9);
  EXPECT_EQ(quit->GetTarget(), gBartender->GetMenuTarget());
  EXPECT_EQ(file->GetNSMenu()->GetDelegate(), gBartender->GetMenuTargetObject());

  // A submenu of the bar's menu is registered and bound as well.
  XMacMenu* edit = gBartender->GetMenuById(2);
  ASSERT_TRUE(edit->HasSubmenu(4));
  XMacMenu* extras = gBartender->GetMenuByNSMenu(edit->GetSubmenu(4).get());
  ASSERT_NE(extras, nullptr);
  EXPECT_EQ(extras->GetNSMenuItemOfCommand(60)->GetTarget(), gBartender->GetMenuTarget());

  // The main menu holds the three menus in order.
  const host::MenuPtr& main = host::GetMainMenu();
  ASSERT_TRUE(main);
  ASSERT_EQ(main->Count(), 3);
  EXPECT_EQ(main->ItemAt(0)->GetTitle(), "File");
  EXPECT_EQ(main->ItemAt(2)->GetTitle(), "Window");
  EXPECT_EQ(main->ItemAt(1)->GetSubmenu(), edit->GetNSMenu());
}

TEST_F(MenusTest, AbsentKeysAndCounts) {
  // An absent item title stays the key itself; an absent or negative count
  // builds nothing, and every operation of such a menu does nothing.
  XMacMenu twelve(12, false);
  ASSERT_EQ(twelve.CountItems(), 2);
  xCFStringHandler title;
  twelve.GetItemTitle(2, &title);
  EXPECT_EQ(Utf8(title), "{12-2}");
  twelve.GetMenuTitle(&title);
  EXPECT_EQ(Utf8(title), "{12-title}");
  // Submenus that name each other end at a bounded depth.
  XMacMenu ring(13, false);
  int depth = 0;
  for (host::MenuPtr m = ring.GetNSMenu(); m && m->Count() > 0 && m->ItemAt(0)->GetSubmenu();
       m = m->ItemAt(0)->GetSubmenu())
    ++depth;
  EXPECT_GT(depth, 1);
  EXPECT_LE(depth, 8);
  for (int16_t id : {9, 11, 400}) {
    XMacMenu none(id, false);
    EXPECT_EQ(none.GetNSMenu(), nullptr);
    EXPECT_EQ(none.CountItems(), 0);
    none.EnableItem(1);
    none.RemoveItem(1, 3);
    EXPECT_EQ(none.TrackPopUp(true, &view, false, frame), 0);
  }
}

int32_t ItemsWithSubmenus(const host::MenuPtr& menu) {
  if (!menu) return 0;
  int32_t n = menu->Count();
  for (int32_t i = 0; i < menu->Count(); ++i) n += ItemsWithSubmenus(menu->ItemAt(i)->GetSubmenu());
  return n;
}

// A description builds at most kMaxMenuItems items in one menu (a count
// beyond it builds no menu; one of 10^9 would be built in full) and
// kMaxMenuBuildItems in a menu with all its submenus: four items each
// naming their own menu again would make 4 + 16 + ... + 4^9 = 349,524 items
// eight levels down; depth first, the build takes menus of four until the
// 4000 are used up.
TEST_F(MenusTest, ItemCountsAreBoundedInOneMenuAndInOneBuild) {
  XMacMenu refused(15, false);
  EXPECT_EQ(refused.GetNSMenu(), nullptr);
  EXPECT_EQ(refused.CountItems(), 0);
  XMacMenu full(16, false);
  EXPECT_EQ(full.CountItems(), kMaxMenuItems);
  XMacMenu fan(17, false);
  ASSERT_EQ(fan.CountItems(), 4);
  EXPECT_EQ(ItemsWithSubmenus(fan.GetNSMenu()), kMaxMenuBuildItems);
  EXPECT_EQ(fan.CommandAt(1), 83);
}

TEST_F(MenusTest, RemovalSeparatorRules) {
  // Five items: A, -, B, -, C; each case removes one and checks the rest.
  struct Case {
    int32_t remove;
    int32_t rule;
    std::vector<std::string> left;
  } cases[] = {
      {5, 3, {"A", "-", "B"}},            // rule 3: the trailing separator goes
      {3, 3, {"A", "-", "C"}},            // rule 3: a doubled one goes
      {3, 1, {"A", "-", "C"}},            // rule 1: the one before
      {3, 2, {"A", "-", "C"}},            // rule 2: the one after
      {1, 2, {"B", "-", "C"}},            // rule 2 at the first item
      {5, 1, {"A", "-", "B"}},            // rule 1 at the last item
      {1, 3, {"-", "B", "-", "C"}},       // rule 3 needs an item before
      {3, 0, {"A", "-", "-", "C"}},       // no rule
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "remove " << c.remove << " rule " << c.rule);
    XMacMenu menu(0, false, host::Menu::Make());
    for (const char* t : {"A#1", "-", "B#2", "-", "C#3"}) {
      xCFStringHandler s = Text(t);
      std::string title = t;
      int32_t command = SplitMenuCommand(&title);
      xCFStringHandler cut = Text(title.c_str());
      menu.InsertItem(command, &cut, 99, title == "-" ? 2 : 0, nullptr, nullptr);
    }
    ASSERT_EQ(menu.CountItems(), 5);
    menu.RemoveItem(c.remove, c.rule);
    std::vector<std::string> left;
    for (int32_t i = 1; i <= menu.CountItems(); ++i) {
      xCFStringHandler t;
      menu.GetItemTitle(i, &t);
      left.push_back(menu.IsSeparator(i) ? "-" : Utf8(t));
      // Records follow the items one to one.
      EXPECT_EQ(menu.CommandAt(i) != 0, !menu.IsSeparator(i));
    }
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(menu.GetItemRecord(menu.CountItems() + 1), nullptr);
  }
}

TEST_F(MenusTest, InsertingItems) {
  XMacMenu* file = gBartender->GetMenuById(1);
  xCFStringHandler late = Text("Late");
  file->InsertItem(90, &late, 200, 0, nullptr, nullptr);
  ASSERT_EQ(file->CountItems(), 6);
  EXPECT_EQ(file->CommandAt(6), 90);
  EXPECT_EQ(file->GetNSMenuItem(6)->GetTag(), 90);
  xCFStringHandler empty;
  file->InsertItem(91, &empty, 0, 0, nullptr, nullptr);
  EXPECT_EQ(file->CountItems(), 6);
  xCFStringHandler first = Text("First");
  file->InsertItem(92, &first, -4, 0, nullptr, nullptr);
  EXPECT_EQ(file->CommandAt(1), 92);
  EXPECT_EQ(file->IndexOfCommand(42), 2);
  // The title of a submenu's item comes from the submenu.
  XMacMenu seven(7, false);
  file->InsertItem(93, nullptr, 1, 0, nullptr, &seven);
  xCFStringHandler t;
  file->GetItemTitle(2, &t);
  EXPECT_EQ(Utf8(t), "Seven");
  EXPECT_EQ(file->GetSubmenu(2), seven.GetNSMenu());
}

TEST_F(MenusTest, UpdateModesOnItemsAndMarks) {
  // Items: with command, without, with command but locked, without and
  // locked. Expected enabled state after BeginMenuUpdate from all disabled
  // (mode 0) or all enabled (others), and the marks after EndMenuUpdate.
  struct Case {
    int32_t mode;
    std::vector<bool> items;
    std::vector<bool> marks;
  } cases[] = {
      {0, {true, true, true, true}, {true, true, true, true}},
      {1, {false, true, true, true}, {false, true, true, true}},
      {2, {false, false, false, false}, {false, false, false, false}},
      {3, {true, false, true, true}, {true, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    XMacMenu menu(0, false, host::Menu::Make());
    for (int32_t command : {5, 0, 6, 0}) {
      xCFStringHandler t = Text("x");
      menu.InsertItem(command, &t, 99, 0, nullptr, nullptr);
    }
    menu.SetItemStateLocked(3, true);
    menu.SetItemStateLocked(4, true);
    menu.SetUpdateMode(c.mode);
    if (c.mode == 0)
      menu.DisableAllItems();
    else
      menu.EnableAllItems();
    menu.MarkAllItemsEnabled();
    menu.SetItemChecked(1, true);
    menu.BeginMenuUpdate();
    menu.SetItemChecked(2, true);
    menu.EndMenuUpdate();
    for (int32_t i = 1; i <= 4; ++i) {
      EXPECT_EQ(menu.GetNSMenuItem(i)->IsEnabled(), c.items[size_t(i - 1)]) << "item " << i;
      EXPECT_EQ(menu.GetItemRecord(i)->IsMarkedEnabled(), c.marks[size_t(i - 1)]) << "mark " << i;
    }
    // Both steps uncheck by default.
    EXPECT_EQ(menu.FindCheckedItem(1), 0);
  }
}

TEST_F(MenusTest, ChecksMarksAndAlternates) {
  XMacMenu* window = gBartender->GetMenuById(3);
  window->SetItemChecked(2, true);
  window->SetItemChecked(4, true);
  EXPECT_EQ(window->FindCheckedItem(0), 2);
  EXPECT_EQ(window->FindCheckedItem(2), 4);
  EXPECT_EQ(window->FindCheckedItem(3), 0);
  // Mark styles 3 and 4 check the item, 0 to 2 uncheck it, others clear.
  window->SetItemMark(1, 4);
  EXPECT_TRUE(window->IsItemChecked(1));
  window->SetItemMark(1, 1);
  EXPECT_FALSE(window->IsItemChecked(1));
  window->SetItemMark(2, 7);
  EXPECT_FALSE(window->IsItemChecked(2));
  // Alternates: adjacent items only; the later becomes the alternate.
  window->SetAlternateCommands(502, 501);
  EXPECT_TRUE(window->GetNSMenuItemOfCommand(502)->IsAlternate());
  EXPECT_FALSE(window->GetNSMenuItemOfCommand(501)->IsAlternate());
  window->SetAlternateCommands(501, 505);
  EXPECT_FALSE(window->GetNSMenuItemOfCommand(505)->IsAlternate());
  // Key modifiers by flag bits.
  window->SetCommandKeyEquivalent(504, u'F');
  window->SetCommandKeyModifiers(504, 2 | 8);
  EXPECT_EQ(window->GetNSMenuItemOfCommand(504)->GetKeyEquivalent(), "f");
  EXPECT_EQ(window->GetNSMenuItemOfCommand(504)->GetKeyMask(), kModifierOption);
  char16_t key = 0;
  EXPECT_TRUE(window->GetKeyEquivalent(504, &key));
  EXPECT_EQ(key, u'f');
  // Titles: replaced everywhere, and found by title.
  xCFStringHandler from = Text("Minimise"), to = Text("Shrink");
  EXPECT_TRUE(window->ReplaceInItemTitles(&from, &to));
  xCFStringHandler all = Text("Shrink All");
  EXPECT_EQ(window->IndexOfTitle(&all), 2);
}

// ---------------------------------------------------------------------------
// The menu bar

class HookCountingBartender : public CBartender {
 public:
  int hooks = 0;
  void BartenderHook() override { ++hooks; }
};

TEST_F(MenusTest, BarWithoutCountIsEmptyAndCallsTheHook) {
  delete gBartender;
  gBartender = nullptr;
  auto* bartender = new HookCountingBartender;
  gBartender = bartender;
  bartender->BuildMenuBar(6);
  EXPECT_EQ(bartender->hooks, 1);
  EXPECT_EQ(bartender->GetMenus()->GetCount(), 0);
  EXPECT_FALSE(host::GetMainMenu() && host::GetMainMenu()->Count() > 0);

  // A missing entry is skipped; the others keep their order.
  bartender->BuildMenuBar(8);
  EXPECT_EQ(bartender->hooks, 2);
  ASSERT_EQ(host::GetMainMenu()->Count(), 2);
  EXPECT_EQ(host::GetMainMenu()->ItemAt(0)->GetTitle(), "Seven");
  EXPECT_EQ(host::GetMainMenu()->ItemAt(1)->GetTitle(), "Window");
}

TEST_F(MenusTest, SharedMenusLeaveWithTheirLastUser) {
  XMacMenu* seven = gBartender->MakeMenu(7, true, 0, 0);
  EXPECT_EQ(gBartender->MakeMenu(7, true, 0, 0), seven);
  EXPECT_EQ(seven->GetUseCount(), 2);
  ASSERT_EQ(host::GetMainMenu()->Count(), 4);
  gBartender->RemoveMenu(seven);
  EXPECT_EQ(gBartender->GetMenuById(7), seven);
  EXPECT_EQ(host::GetMainMenu()->Count(), 4);
  gBartender->RemoveMenu(seven);
  EXPECT_EQ(gBartender->GetMenuById(7), nullptr);
  EXPECT_EQ(host::GetMainMenu()->Count(), 3);

  // Removing a menu removes its submenus' objects too.
  XMacMenu* edit = gBartender->GetMenuById(2);
  const host::Menu* extras = edit->GetSubmenu(4).get();
  ASSERT_NE(gBartender->GetMenuByNSMenu(extras), nullptr);
  gBartender->RemoveMenu(edit);
  EXPECT_EQ(gBartender->GetMenuByNSMenu(extras), nullptr);
  EXPECT_EQ(host::GetMainMenu()->ItemWithTitle("Edit"), nullptr);
}

TEST_F(MenusTest, CommandsAddressTheFirstMenu) {
  // Command 4 is in File and in the Extras submenu: File was made first.
  int32_t index = 0;
  XMacMenu* menu = gBartender->FindCommand(4, &index);
  EXPECT_EQ(menu, gBartender->GetMenuById(1));
  EXPECT_EQ(index, 4);
  xCFStringHandler title = Text("Shut");
  gBartender->SetCommandTitleFrom(4, &title);
  xCFStringHandler got;
  gBartender->GetCommandTitle(4, &got);
  EXPECT_EQ(Utf8(got), "Shut");
  XMacMenu* extras = gBartender->GetMenuByNSMenu(gBartender->GetMenuById(2)->GetSubmenu(4).get());
  extras->GetCommandTitle(4, &got);
  EXPECT_EQ(Utf8(got), "Close");
  EXPECT_EQ(gBartender->FindCommand(9999, &index), nullptr);
  EXPECT_EQ(index, 0);
  // Alternates across menus do nothing.
  gBartender->SetCommandAlternate(9, 501);
  EXPECT_FALSE(gBartender->GetMenuById(3)->GetNSMenuItemOfCommand(501)->IsAlternate());
  EXPECT_FALSE(gBartender->GetMenuById(1)->GetNSMenuItemOfCommand(9)->IsAlternate());
}

TEST_F(MenusTest, UpdateMenuBarRunsTheChain) {
  target->enable = {42, 36, 60, 55};
  gBartender->UpdateMenuBar();
  EXPECT_EQ(target->updates, 1);
  XMacMenu* file = gBartender->GetMenuById(1);
  XMacMenu* edit = gBartender->GetMenuById(2);
  EXPECT_TRUE(file->GetNSMenuItemOfCommand(42)->IsEnabled());
  EXPECT_FALSE(file->GetNSMenuItemOfCommand(43)->IsEnabled());
  EXPECT_TRUE(edit->GetNSMenuItemOfCommand(36)->IsEnabled());
  EXPECT_FALSE(edit->GetNSMenuItemOfCommand(37)->IsEnabled());
  // The submenu's item is enabled by its command like any other.
  EXPECT_TRUE(edit->GetNSMenuItem(4)->IsEnabled());
  XMacMenu* extras = gBartender->GetMenuByNSMenu(edit->GetSubmenu(4).get());
  EXPECT_TRUE(extras->GetNSMenuItemOfCommand(60)->IsEnabled());

  // An exception in the chain still applies the marks set so far.
  target->enable = {43};
  target->throwInUpdate = true;
  EXPECT_NO_THROW(gBartender->UpdateMenuBar());
  EXPECT_TRUE(file->GetNSMenuItemOfCommand(43)->IsEnabled());
  EXPECT_FALSE(file->GetNSMenuItemOfCommand(42)->IsEnabled());

  // An inactive application enables nothing from the chain.
  target->throwInUpdate = false;
  platform.SetActive(false);
  gBartender->UpdateMenuBar();
  EXPECT_FALSE(file->GetNSMenuItemOfCommand(43)->IsEnabled());
  platform.SetActive(true);
}

TEST_F(MenusTest, ChosenItemsAndKeysReachTheCommandTarget) {
  target->enable = {9, 36};
  XMacMenu* file = gBartender->GetMenuById(1);
  gBartender->UpdateMenuBar();
  host::PerformMenuItem(file->GetNSMenuItemOfCommand(9));
  EXPECT_EQ(target->commands, std::vector<int32_t>{9});
  // A disabled item does nothing.
  host::PerformMenuItem(file->GetNSMenuItemOfCommand(42));
  EXPECT_EQ(target->commands.size(), 1u);

  // A key runs the update of its item's menu first: command 42 (Ctrl+N) is
  // enabled only by the update that the key itself runs.
  target->commands.clear();
  target->enable = {42};
  EXPECT_TRUE(host::PerformKeyEquivalent(host::GetMainMenu().get(), 'n', host::kModifierCommand));
  EXPECT_EQ(target->commands, std::vector<int32_t>{42});
  // A disabled command's key is swallowed and does nothing.
  target->enable = {};
  EXPECT_TRUE(host::PerformKeyEquivalent(host::GetMainMenu().get(), 'N', host::kModifierCommand));
  EXPECT_EQ(target->commands.size(), 1u);
  // Keys in a submenu, with shift; wrong modifiers match nothing.
  target->enable = {37};
  EXPECT_TRUE(host::PerformKeyEquivalent(host::GetMainMenu().get(), 'z', kModifierCommand | kModifierShift));
  EXPECT_EQ(target->commands.back(), 37);
  EXPECT_FALSE(host::PerformKeyEquivalent(host::GetMainMenu().get(), 'n', kModifierCommand | kModifierOption));

  // A command that throws is reported with the error alert.
  target->enable = {4};
  target->throwInCommand = true;
  const size_t alerts = platform.Alerts().size();
  gBartender->UpdateMenuBar();
  host::PerformMenuItem(file->GetNSMenuItemOfCommand(4));
  EXPECT_EQ(platform.Alerts().size(), alerts + 1);
}

// ---------------------------------------------------------------------------
// Pop-up menus

TEST_F(MenusTest, PopUpPreselectionAndAnswers) {
  CPopupMenu popup(100, target.get(), false);
  ASSERT_EQ(popup.CountItems(), 5);
  // Pop-up descriptions read no keys and no submenus.
  EXPECT_EQ(popup.GetMacMenu()->GetNSMenuItem(5)->GetKeyEquivalent(), "");
  EXPECT_FALSE(popup.GetMacMenu()->HasSubmenu(1));

  // While the menu is up the application is busy: a timer made to skip
  // while busy stays quiet, an ordinary one fires.
  int quietTicks = 0, ordinaryTicks = 0;
  XEventTimer quiet(true), ordinary(false);
  quiet.SetCallback(&quietTicks, [](void* n, int32_t, XEventTimer*) { ++*static_cast<int*>(n); }, 0);
  ordinary.SetCallback(&ordinaryTicks, [](void* n, int32_t, XEventTimer*) { ++*static_cast<int*>(n); }, 0);
  quiet.Install(0, 0.1, 0.1);
  ordinary.Install(0, 0.1, 0.1);
  bool busyWhileUp = false;
  platform.popUpHandler = [&](const host::PopUpRequest&) {
    busyWhileUp = gApplication->IsBusy();
    platform.AdvanceTime(1.05);
    return 2;  // the third item
  };
  // No checked item: item 1 is preselected.
  EXPECT_EQ(popup.PopUp(&view, frame, 1, false, nullptr), 1003);
  EXPECT_TRUE(busyWhileUp);
  EXPECT_FALSE(gApplication->IsBusy());
  EXPECT_EQ(quietTicks, 0);
  EXPECT_GE(ordinaryTicks, 9);
  quiet.Remove();
  ordinary.Remove();
  ASSERT_EQ(platform.PopUps().size(), 1u);
  EXPECT_EQ(platform.PopUps()[0].selected, 0);
  EXPECT_DOUBLE_EQ(platform.PopUps()[0].frame.width, 120);
  // Now item 3 is checked and preselected; mode 0 forces item 1, -1 none.
  EXPECT_EQ(popup.PopUp(&view, frame, 1, false, nullptr), 1003);
  EXPECT_EQ(platform.PopUps()[1].selected, 2);
  popup.PopUp(&view, frame, 0, false, nullptr);
  EXPECT_EQ(platform.PopUps()[2].selected, 0);
  popup.PopUp(&view, frame, -1, false, nullptr);
  EXPECT_EQ(platform.PopUps()[3].selected, -1);

  // Dismissing answers 0 and changes no check.
  platform.popUpHandler = nullptr;
  EXPECT_EQ(popup.PopUp(&view, frame, 1, false, nullptr), 0);
  EXPECT_EQ(popup.GetFirstCheckedItem(1), 3);
  // Choosing a separator is a dismissal.
  platform.popUpHandler = [](const host::PopUpRequest&) { return 3; };
  EXPECT_EQ(popup.PopUp(&view, frame, 1, false, nullptr), 0);
  // No view: nothing pops up.
  EXPECT_EQ(popup.PopUp(nullptr, frame, 1, false, nullptr), 0);
}

TEST_F(MenusTest, PopUpAsksItsSupervisorAndSurvivesItsException) {
  CPopupMenu popup(100, target.get(), false);
  target->throwInUpdate = true;
  platform.popUpHandler = [](const host::PopUpRequest&) { return 0; };
  EXPECT_EQ(popup.PopUp(&view, frame, 1, false, nullptr), 1001);
  EXPECT_EQ(target->updates, 1);
}

TEST_F(MenusTest, RadioAndMultipleChecks) {
  CPopupMenu radio(100, target.get(), false);
  radio.CheckItem(1, 1);
  int32_t choice = 2;
  platform.popUpHandler = [&](const host::PopUpRequest&) { return choice; };
  EXPECT_EQ(radio.PopUp(&view, frame, 1, false, nullptr), 1003);
  EXPECT_FALSE(radio.IsItemChecked(1));
  EXPECT_TRUE(radio.IsItemChecked(3));
  EXPECT_EQ(radio.GetFirstCheckedItem(2), 0);
  radio.CheckItem(3, 2);
  EXPECT_FALSE(radio.IsItemChecked(3));

  CPopupMenu multi(100, target.get(), true);
  multi.CheckItem(1, 0);
  multi.CheckItem(3, 0);
  EXPECT_EQ(multi.PopUp(&view, frame, 1, false, nullptr), 1003);  // toggled off
  EXPECT_FALSE(multi.IsItemChecked(3));
  EXPECT_TRUE(multi.IsItemChecked(1));
  // With the check option cleared the chosen item's state stays.
  multi.SetPopUpFlag(false);
  EXPECT_EQ(multi.PopUp(&view, frame, 1, false, nullptr), 1003);
  EXPECT_FALSE(multi.IsItemChecked(3));
  choice = 0;
  EXPECT_EQ(multi.PopUp(&view, frame, 1, false, nullptr), 1001);
  EXPECT_TRUE(multi.IsItemChecked(1));

  // showsChecks false: no request ever shows a check.
  CPopupMenu plain(100, target.get(), false);
  plain.SetShowsChecks(false);
  plain.CheckItem(2, 0);
  plain.CheckCommand(1005, 1);
  EXPECT_EQ(plain.PopUp(&view, frame, 1, false, nullptr), 1001);
  for (int32_t i = 1; i <= plain.CountItems(); ++i) EXPECT_FALSE(plain.IsItemChecked(i)) << i;
}

TEST_F(MenusTest, PopUpItemsAndConstruction) {
  CPopupMenu popup(100, target.get(), false);
  popup.RemoveItemsFrom(2, -1);
  EXPECT_EQ(popup.CountItems(), 1);
  EXPECT_EQ(popup.GetItemCommand(1), 1001);
  popup.RemoveItemsFrom(3, 9);  // beyond the items: nothing
  EXPECT_EQ(popup.CountItems(), 1);
  xCFStringHandler dash = Text("-"), more = Text("More");
  popup.InsertItem(0, &dash, 1, 0, nullptr);
  popup.InsertItem(1020, &more, 2, 0, nullptr);
  EXPECT_TRUE(popup.GetMacMenu()->IsSeparator(2));
  EXPECT_EQ(popup.FindItemWithTitle(&more), 3);
  EXPECT_EQ(popup.FindItemByCommand(1020), 3);
  int32_t width = 0, height = 0;
  popup.MeasurePopUp(&width, &height);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);

  // A description without a menu throws -108.
  try {
    CPopupMenu missing(999, target.get(), false);
    FAIL() << "no exception";
  } catch (const CException& e) {
    EXPECT_EQ(e.GetCode(), -108);
  }
}

}  // namespace
