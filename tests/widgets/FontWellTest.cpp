// The font well with the shared font panel (headless): the default system
// font, the preferred height, taking and handing over the panel through the
// paired toggle buttons, picks applied (and not while the well is hidden),
// and the panel closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StringHandler.h"
#include "host/Panels.h"
#include "host/Text.h"
#include "platform/ATSUITextHandler.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/Button.h"
#include "widgets/ControlMetrics.h"
#include "widgets/FontWell.h"

namespace {

// Stands at the top of the command chain, with no supervisor of its own. Answering true marks
// every command as handled, and the list keeps them in order of arrival, so a test can check both
// which commands came up and how many.
class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

class FontWellTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(400, 100);
    // Each button has its well as supervisor and each well has the recorder, so a button's command
    // passes through the well before it is recorded. SetPanelButton then gives the well the way
    // back, to switch its button on and off.
    first = new XFontWell(root.get(), &supervisor, 200, 34, 10, 10, 2403, 77, 0, 0, 1);
    second = new XFontWell(root.get(), &supervisor, 200, 34, 10, 50, 2403, 77, 0, 0, 1);
    firstButton = new XButton(root.get(), first, kButtonToggle, 900, 20, 20, 220, 10, 0, 0);
    secondButton = new XButton(root.get(), second, kButtonToggle, 901, 20, 20, 220, 50, 0, 0);
    first->SetPanelButton(firstButton);
    second->SetPanelButton(secondButton);
  }
  void TearDown() override {
    // The views go first, while the recorder they point to is still alive: members are destroyed
    // in reverse order, so without this reset the supervisor would go before root. The well and
    // button pointers dangle from here on.
    root.reset();
    // The panel's client is shared state outside the fixture, so it is cleared to keep one test's
    // well from reaching the next.
    host::SetSharedPanelClient(host::SharedPanel::kFont, nullptr);
    AppTest::TearDown();
  }
  static std::string Text(const xCFStringHandler* s) { return s != nullptr ? s->GetCFString().ToUTF8() : ""; }

  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
  XFontWell* first = nullptr;
  XFontWell* second = nullptr;
  XButton* firstButton = nullptr;
  XButton* secondButton = nullptr;
};

TEST_F(FontWellTest, ANewWellShowsTheSystemFontAtTen) {
  EXPECT_EQ(first->GetFont().GetFamily(), host::kSystemFontFamily);
  EXPECT_EQ(first->GetFont().GetSize(), 10);
  EXPECT_EQ(Text(first->GetDisplayText()), std::string(host::kSystemFontFamily) + " – 10 pt");
  const double text = first->GetTextHandler()->GetTextHeight();
  // The text height is truncated and counts as at least 16, so 14.6 gives 16 and 18.6 gives 18,
  // plus the inset above and below.
  EXPECT_EQ(first->GetPreferredHeight(), 2 * GetWellContentInset() + std::max(16, int32_t(text)));
  EXPECT_FALSE(first->CanTrackMouse(IntPoint{5, 5}, nullptr));
  std::string name;
  double size = 0;
  // A trailing number is the size and the rest, style words included, is the name; the second
  // argument is only used when no number is given, as with "Sans" below.
  ParseFontDescription("DejaVu Serif Bold 14", 10, &name, &size);
  EXPECT_EQ(name, "DejaVu Serif Bold");
  EXPECT_EQ(size, 14);
  ParseFontDescription("Sans", 12, &name, &size);
  EXPECT_EQ(name, "Sans");
  EXPECT_EQ(size, 12);
}

TEST_F(FontWellTest, ThePanelFollowsTheButtons) {
  const host::Font serif("DejaVu Serif", 12);
  // Set before the panel opens and unlike the first well's font, so the check on the panel's font
  // proves that taking over loads the second well's own.
  second->SetFont(&serif);
  firstButton->PerformClick();
  EXPECT_EQ(firstButton->GetValue(), 1);
  EXPECT_TRUE(first->OwnsFontPanel());
  EXPECT_TRUE(host::IsSharedPanelVisible(host::SharedPanel::kFont));
  // The second well takes the panel: the first button goes off.
  secondButton->PerformClick();
  EXPECT_EQ(firstButton->GetValue(), 0);
  EXPECT_TRUE(second->OwnsFontPanel());
  EXPECT_EQ(host::GetSharedPanelFont(), "DejaVu Serif 12");
  // A pick is applied and the button's command goes up.
  platform.UserChangesPanelFont("DejaVu Sans Mono 14");
  EXPECT_EQ(second->GetFont().GetFamily(), "DejaVu Sans Mono");
  EXPECT_EQ(second->GetFont().GetSize(), 14);
  // Exactly one entry: the two clicks above sent nothing up to the recorder, only the pick did.
  EXPECT_EQ(supervisor.commands, std::vector<CommandNumber>{901});
  // Closing the panel switches the button off; a later pick reaches no well.
  platform.UserClosesPanel(host::SharedPanel::kFont);
  EXPECT_EQ(secondButton->GetValue(), 0);
  platform.UserChangesPanelFont("DejaVu Serif 30");
  EXPECT_EQ(second->GetFont().GetSize(), 14);
  EXPECT_EQ(supervisor.commands.size(), 1u);
}

TEST_F(FontWellTest, APickWhileHiddenIsNotApplied) {
  firstButton->PerformClick();
  // Without ownership the pick would be ignored anyway, and the checks below would prove nothing
  // about hiding.
  ASSERT_TRUE(first->OwnsFontPanel());
  first->Hide();
  platform.UserChangesPanelFont("DejaVu Serif 30");
  EXPECT_EQ(first->GetFont().GetSize(), 10);
  EXPECT_EQ(firstButton->GetValue(), 0);
  EXPECT_FALSE(first->OwnsFontPanel());
}

}  // namespace
