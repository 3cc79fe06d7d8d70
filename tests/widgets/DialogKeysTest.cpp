// A window's dialog keys over the headless desktop: Return and Enter press
// the default button, Escape and command-period the cancel button (101),
// a disabled button takes the key and does nothing, and a window that is
// not frontmost passes the keys up.
#include <gtest/gtest.h>

#include <vector>

#include "framework/Document.h"
#include "framework/EventModifiers.h"
#include "framework/Window.h"
#include "host/Keyboard.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "widgets/Button.h"

namespace {

// The buttons' supervisor: the commands they send.
class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void*) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

class DialogKeysTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallViewBridge();
    InstallWindowBridge();
    window = new CWindow(IntRect{100, 100, 300, 400}, kWindowKindDocument, true, 0, false, &doc, 31);
    ok = new XButton(window, &recorder, 0, kDefaultButtonId, 80, 20, 200, 160, 0, 0);
    cancel = new XButton(window, &recorder, 0, kCancelButtonId, 80, 20, 100, 160, 0, 0);
    window->Select();
  }
  void TearDown() override {
    AppTest::TearDown();
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
  }
  void Press(uint16_t character, uint16_t keyCode = 0, bool command = false) {
    KeyEventRecord key;
    key.firstCharacter = character;
    key.keyCode = keyCode;
    EventModifiers modifiers;
    modifiers.command = command ? 1 : 0;
    window->DoKeyDown(&key, &modifiers);
  }

  CDocument doc;
  Recorder recorder;
  CWindow* window = nullptr;
  XButton* ok = nullptr;
  XButton* cancel = nullptr;
};

TEST_F(DialogKeysTest, ReturnEnterEscapeAndCommandPeriodPressTheirButtons) {
  ASSERT_TRUE(window->IsFrontmost());
  EXPECT_EQ(window->FindPaneById(kDefaultButtonId), ok);
  EXPECT_EQ(window->FindPaneById(kCancelButtonId), cancel);
  EXPECT_EQ(window->FindPaneById(7), nullptr);
  Press(kCharReturn);
  Press(kCharEnter);
  Press(kCharEscape, host::kKeyEscape);
  Press('.', 0, true);
  Press('.');  // a period without the command key is no dialog key
  EXPECT_EQ(recorder.commands,
            (std::vector<CommandNumber>{kDefaultButtonId, kDefaultButtonId, kCancelButtonId, kCancelButtonId}));
}

TEST_F(DialogKeysTest, ADisabledButtonTakesTheKeyAndAnotherDefaultIdIsFollowed) {
  ok->SetEnabled(false);
  Press(kCharReturn);
  EXPECT_TRUE(recorder.commands.empty());
  window->SetDefaultButtonId(kCancelButtonId);
  Press(kCharReturn);
  EXPECT_EQ(recorder.commands, (std::vector<CommandNumber>{kCancelButtonId}));
}

}  // namespace
