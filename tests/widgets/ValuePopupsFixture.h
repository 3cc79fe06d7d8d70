#pragma once
// The set-up of the value pop-ups' tests (those of the toolkit's pop-ups and
// the inspector's frequency pop-ups): a bundle whose pop-up menus are the
// test's own, a root view with one dialog field whose supervisor records the
// commands that reach it, the pop-ups' constructor arguments and a scripted
// opening of a pop-up.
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
#include "widgets/DialogText.h"
#include "widgets/ValuePopups.h"

inline constexpr const char* kValuePopupMenus = R"(
{400-items} = 6
{400-1} = 20°#6211
{400-2} = -20°#6212
{400-3} = 1800°#6228
{400-4} = Inner#7001
{400-5} = Outer#7002
{400-6} = 0°#6200
{401-items} = 5
{401-1} = 33.33%#6354
{401-2} = -33.33%#6368
{401-3} = 0.5%#6385
{401-4} = 100%#6351
{401-5} = Special#7101
{402-items} = 5
{402-1} = 12#6512
{402-2} = 0.75#6519
{402-3} = 1#6501
{402-4} = Other#1081
{402-5} = Tab#1080
{403-items} = 3
{403-1} = Once#1082
{403-2} = Fill#1083
{403-3} = Repeat#1084
{213-items} = 0
{214-items} = 3
{214-1} = 10#6301
{214-2} = 3.8637#6303
{214-3} = 1.4142#6308
{217-items} = 0
)";

class ValuePopupsTest : public AppTest {
 public:
  // The field's supervisor: records what the field passes up.
  class Recorder : public CBureaucrat {
   public:
    Recorder() : CBureaucrat(nullptr) {}
    bool DoCommand(CommandNumber command, void* = nullptr) override {
      commands.push_back(command);
      return true;
    }
    std::vector<CommandNumber> commands;
  };

  static xCFStringHandler Str(const char* text) {
    xCFStringHandler s;
    s.SetCFString(host::UnicodeString::FromUTF8(text));
    return s;
  }
  static std::string U8(const xCFStringHandler* s) { return s != nullptr ? s->GetCFString().ToUTF8() : ""; }

 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.Path() / "strings");
    for (const auto& entry : std::filesystem::directory_iterator(host::ResourcesDir() + "/strings"))
      if (entry.path().extension() == ".strings")
        std::filesystem::copy_file(entry.path(), dir.Path() / "strings" / entry.path().filename());
    std::ofstream(dir.Path() / "strings" / "PopUpMenus.strings", std::ios::binary) << kValuePopupMenus;
    host::SetMainBundleDir(dir.Str());
    AppTest::SetUp();
    InstallAppearanceModule();
    InstallViewBridge();
    root = std::make_unique<TestRootView>(300, 300);
    root->fixedContentSize = false;
    root->CreateNSView();
    field = new XDialogText(root.get(), &supervisor, 80, 19, 10, 10, 0, 2, false, 100, 1, 1);
    field->SetRange(0, 0, -100000, 100000);
    args.enclosure = root.get();
    args.supervisor = &supervisor;
    args.h = 100;
    args.v = 10;
  }
  void TearDown() override {
    InstallStrokePresetsServices(nullptr);
    root.reset();
    InstallViewBridgeServices(nullptr);
    AppTest::TearDown();
    host::SetMainBundleDir(host::ResourcesDir());
  }
  // Opens the pop-up and chooses the item at the 0-based index (-1
  // dismisses); answers the command the current item had when the menu was
  // up.
  int32_t Open(XArrowPopupPane* pane, int32_t choose = -1) {
    int32_t shown = -1;
    platform.popUpHandler = [&](const host::PopUpRequest&) {
      shown = pane->GetCurrentCommand();
      return choose;
    };
    pane->DoClick(IntPoint{}, nullptr);
    platform.popUpHandler = nullptr;
    return shown;
  }

  testsupport::TempDir dir;
  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
  XDialogText* field = nullptr;
  ArrowPopupArgs args;
};
