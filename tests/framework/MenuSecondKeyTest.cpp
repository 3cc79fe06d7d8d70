// An item's second key from its description ({N-k-key2}): both keys run
// the item, only the first is shown, and each takes its own modifiers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "framework/Bartender.h"
#include "framework/MacMenu.h"
#include "host/Keyboard.h"
#include "host/Menu.h"
#include "host/ResourcesDir.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Each {menu-item} line gives a title and, after the #, its command number: {1-1} is item 1 of
// menu 1 and runs 70. A suffix such as -shift on a key adds that modifier, so P-shift needs
// Command and Shift together.
constexpr const char* kMenus = R"(
{0-items} = 1
{0-1} = 1
{1-items} = 3
{1-title} = View
{1-1} = Zoom In#70
{1-1-key} = +
{1-1-key2} = =
{1-2} = Zoom Out#71
{1-2-key} = -
{1-3} = Other#72
{1-3-key} = O
{1-3-key2} = P-shift
)";

class Target : public CBureaucrat {
 public:
  using CBureaucrat::CBureaucrat;
  std::vector<int32_t> commands;
  void UpdateMenus() override {
    for (int32_t c : {70, 71, 72}) gBartender->EnableCommand(c);
    CBureaucrat::UpdateMenus();
  }
  // Notes the command before passing it on, so it is recorded whatever the base class answers.
  bool DoCommand(CommandNumber command, void* argument) override {
    commands.push_back(command);
    return CBureaucrat::DoCommand(command, argument);
  }
};

class MenuSecondKeyTest : public AppTest {
 protected:
  // The strings files and the bundle directory must be in place before AppTest::SetUp, so that the
  // application starts with these menus.
  void SetUp() override {
    std::filesystem::create_directories(dir.Path() / "strings");
    std::ofstream(dir.Path() / "strings" / "Menus.strings", std::ios::binary) << kMenus;
    std::ofstream(dir.Path() / "strings" / "PopUpMenus.strings", std::ios::binary) << "";
    host::SetMainBundleDir(dir.Str());
    AppTest::SetUp();
    target = std::make_unique<Target>(app.get());
    target->BecomeTarget();
  }
  void TearDown() override {
    // The target was built on the app, so it goes before the base class tears down.
    target.reset();
    AppTest::TearDown();
    // The bundle directory is process-wide: it is put back so that later tests don't look in this
    // test's temporary folder.
    host::SetMainBundleDir(host::ResourcesDir());
  }
  // The command a key runs, 0 for none.
  int32_t Runs(uint32_t character, uint32_t modifiers) {
    // Cleared first, or a key that runs nothing would report the command of the key before it.
    target->commands.clear();
    host::PerformKeyEquivalent(host::GetMainMenu().get(), character, modifiers);
    return target->commands.empty() ? 0 : target->commands.back();
  }

  testsupport::TempDir dir;
  std::unique_ptr<Target> target;
};

TEST_F(MenuSecondKeyTest, BothKeysRunTheItemWithTheirOwnModifiers) {
  using host::kModifierCommand;
  using host::kModifierShift;
  XMacMenu* view = gBartender->GetMenuById(1);
  ASSERT_NE(view, nullptr);
  host::MenuItem* in = view->GetNSMenuItemOfCommand(70);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->GetKeyEquivalent(), "+");
  EXPECT_EQ(in->GetSecondKeyEquivalent(), "=");
  // A second key described without modifiers still takes Command.
  EXPECT_EQ(in->GetSecondKeyMask(), kModifierCommand);
  EXPECT_EQ(view->GetNSMenuItemOfCommand(71)->GetSecondKeyEquivalent(), "");

  // Modifiers must match exactly: P-shift gives 72 with Command and Shift but 0 with Command
  // alone. The letters are passed in lower case though described in capitals.
  const struct {
    uint32_t character, modifiers;
    int32_t command;
  } keys[] = {
      {'+', kModifierCommand, 70},
      {'=', kModifierCommand, 70},
      {'=', kModifierCommand | kModifierShift, 0},  // not the key as described
      {'-', kModifierCommand, 71},
      {'o', kModifierCommand, 72},
      {'p', kModifierCommand | kModifierShift, 72},
      {'p', kModifierCommand, 0},
  };
  for (const auto& k : keys)
    EXPECT_EQ(Runs(k.character, k.modifiers), k.command) << char(k.character) << " " << k.modifiers;
}

}  // namespace
