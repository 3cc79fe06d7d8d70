// Live value fields and the live value window on the headless platform with
// real (headless) windows: a floating window whose pane records the commands
// its fields send, the keyboard's modifiers as the test holds them, and
// typing into a field as a person does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"
#include "framework/Director.h"
#include "framework/EventModifiers.h"
#include "framework/Window.h"
#include "host/headless/HeadlessTextEntry.h"
#include "inspector/LiveText.h"
#include "inspector/LiveWindow.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "widgets/Appearance.h"
#include "widgets/WidgetPane.h"

namespace live_test {

// The modifier bits the live window reads.
inline constexpr uint32_t kShift = 512;
inline constexpr uint32_t kOption = 2048;
inline uint32_t gHeldModifiers = 0;
inline void HeldKeys(KeyboardState& state) { state.modifiers = gHeldModifiers; }

// Records the commands and keys that reach it from its fields.
class RecordingPane : public XPane {
 public:
  RecordingPane(CView* enclosure, CBureaucrat* supervisor)
      : XPane(enclosure, supervisor, 300, 200, 0, 0, kSizeFollowsLeft, kSizeFollowsTop) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  void DoKeyDown(KeyEventRecord* key, EventModifiers*) override {
    if (key != nullptr) keys.push_back(key->firstCharacter);
  }
  int32_t Count(CommandNumber command) const {
    int32_t n = 0;
    for (CommandNumber c : commands) n += c == command ? 1 : 0;
    return n;
  }
  std::vector<CommandNumber> commands;
  std::vector<uint16_t> keys;
};

// A floating window in front whose pane holds the fields.
class FieldWindow : public CDirector {
 public:
  FieldWindow() : CDirector(nullptr, true) {
    window = new CWindow(IntRect{0, 0, 300, 200}, kWindowKindFloatingPanel, false, kSizeLimitsNone, false, this, 0);
    pane = new RecordingPane(window, this);
  }
  bool IsFrontmost() override { return true; }
  CWindow* window = nullptr;
  RecordingPane* pane = nullptr;
};

inline std::string Text(CMLTEText* pane) {
  xCFStringHandler text;
  pane->GetText(&text);
  return text.GetCFString().ToUTF8();
}

inline std::string Res(int32_t list, int32_t item) {
  xCFStringHandler text;
  text.SetResString(list, item);
  return text.GetCFString().ToUTF8();
}

// Clicks into the field, selects everything and types.
inline void Type(CMLTEText* field, const char* text) {
  auto* entry = static_cast<host::headless::HeadlessTextEntry*>(field->GetNativeEntry());
  ASSERT_NE(entry, nullptr);
  entry->Focus();
  entry->SelectRange(0, -1);
  entry->Type(text);
}

inline void Press(CBureaucrat* target, uint16_t character) {
  KeyEventRecord key;
  key.firstCharacter = character;
  EventModifiers modifiers;
  target->DoKeyDown(&key, &modifiers);
}

class LiveFieldTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
    InstallAppearanceModule();
    InstallViewBridge();
    InstallWindowBridge();
    SetDefaultDecimals(4);
    savedKeys = GetKeyboardStateProvider();
    gHeldModifiers = 0;
    SetKeyboardStateProvider(HeldKeys);
    holder = std::make_unique<FieldWindow>();
  }
  void TearDown() override {
    gCommandTarget = nullptr;
    holder.reset();
    live.reset();
    SetKeyboardStateProvider(savedKeys);
    gCommandTarget = nullptr;
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    AppTest::TearDown();
  }
  // A plain live field of the window's pane, holding the value.
  XLiveText* Field(double value, int32_t titleItem = 32) {
    XLiveText* f = NewLiveText(holder->pane, 60, 2403, titleItem, 1);
    f->SetValue(true, value);
    return f;
  }
  void MakeLiveWindow() { live = std::make_unique<XLiveDirector>(nullptr); }
  std::string LiveTitle() {
    xCFStringHandler title;
    live->GetWindow()->GetTitle(&title);
    return title.GetCFString().ToUTF8();
  }

  KeyboardStateProvider savedKeys = nullptr;
  std::unique_ptr<FieldWindow> holder;
  std::unique_ptr<XLiveDirector> live;
};

}  // namespace live_test
