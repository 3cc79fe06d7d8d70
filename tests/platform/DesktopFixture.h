#pragma once
// An application with its desktop and decorator over the headless desktop:
// one screen of 1280 x 1024 with a panel of 24 along its top, decorations
// of 2 left and right, 30 on top and 4 below. The usable area of a
// decorated window on it is therefore top 24 + 30 + 2 = 56, left 0 + 2 + 2 =
// 4, bottom 1024 - 4 - 1 = 1019, right 1280 - 2 - 1 = 1277.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/Application.h"
#include "framework/Decorator.h"
#include "framework/Desktop.h"
#include "framework/DialogDirector.h"
#include "framework/Director.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/Bundle.h"
#include "host/Platform.h"
#include "host/headless/HeadlessPlatform.h"
#include "host/headless/HeadlessWindow.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"

namespace desktoptest {

// The usable area of the fixture's screen.
inline constexpr int32_t kAreaTop = 56, kAreaLeft = 4, kAreaBottom = 1019, kAreaRight = 1277;

class RecordingApp : public CApplication {
 public:
  std::vector<CommandNumber> commands;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override {
    commands.push_back(command);
    return CApplication::DoCommand(command, argument);
  }
};

// A director that counts its deletion.
class CountedDirector : public CDirector {
 public:
  CountedDirector(CBureaucrat* supervisor, bool floating, bool* deleted = nullptr)
      : CDirector(supervisor, floating), itsDeleted(deleted) {}
  ~CountedDirector() override {
    if (itsDeleted != nullptr) *itsDeleted = true;
  }

 private:
  bool* itsDeleted;
};

class DesktopTest : public testing::Test {
 protected:
  void SetUp() override {
    host::BundleInfo info;
    info.name = "Spirelle Test";
    info.version = "1.2.3";
    info.identifier = "org.example.spirelle-test";
    host::SetBundleInfo(info);
    host::InstallPlatform(&platform);
    platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
    platform.SetFrameExtents(2, 30, 2, 4);
    InstallViewBridge();
    InstallWindowBridge();
    app = std::make_unique<RecordingApp>();
    app->FinishStartUp();
    app->Initialize();
  }
  void TearDown() override {
    app.reset();
    gCommandTarget = nullptr;
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    host::SetBundleInfo(host::BundleInfo());
  }

  // A window of 400 x 300 content for the director (owned by it).
  static CWindow* MakeWindow(CDirector* director, CWindowKind kind = kWindowKindDocument, bool inWindowMenu = true,
                             uint32_t flags = kWindowFlagCloseBox | kWindowFlagCollapseBox | kWindowFlagResizable) {
    return new CWindow(IntRect{0, 0, 300, 400}, kind, inWindowMenu, 0, false, director, flags);
  }
  static XNSWindow* Native(CWindow* w) { return static_cast<XNSWindow*>(w->GetNSWindowBridge()); }
  static host::headless::HeadlessWindow* Host(CWindow* w) {
    return static_cast<host::headless::HeadlessWindow*>(Native(w)->GetHostWindow());
  }
  static IntRect Content(CWindow* w) {
    IntRect r{0, 0, 0, 0};
    w->GetContentRect(&r);
    return r;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<RecordingApp> app;
};

}  // namespace desktoptest
