// The set-up the window tests of the document window share: the GTK
// platform on the test's display, the bridges, the appearance module, the
// canvas's services and the window's sides installed, a test application
// started and a new document to build the window around; all of it taken
// down again after the test. Skipped without a display (and, for tests that
// compare pixels, at a device scale other than 1).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "canvas/Canvas.h"
#include "docwindow/DocWindowSides.h"
#include "document/Doc.h"
#include "framework/Window.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/GuiWindow.h"
#include "widgets/Appearance.h"

namespace docwindow_gui {

class DocWindowGuiFixture : public ::testing::Test {
 protected:
  // pixelsAtScaleOne: the test compares pixels at device scale 1.
  explicit DocWindowGuiFixture(bool pixelsAtScaleOne = false) : itsPixelsAtScaleOne(pixelsAtScaleOne) {}

  void SetUp() override {
    if (!testsupport::DisplayForTests()) GTEST_SKIP() << "no display";
    if (itsPixelsAtScaleOne && testsupport::RequestedScale() != 1)
      GTEST_SKIP() << "pixels compared at device scale 1";
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    InstallCanvasServices();
    docwindow::InstallDocumentWindowSides();
    gCommandTarget = nullptr;
    app = std::make_unique<TestApp>();
    app->FinishStartUp();
    document = new XDoc();
  }
  void TearDown() override {
    if (document != nullptr) {
      docwindow::ForgetDocumentWindowPanes(document);
      document->CloseDocument();
    }
    app.reset();
    docwindow::UninstallDocumentWindowSides();
    gCommandTarget = nullptr;
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    if (platform) platform->DispatchPending();
    platform.reset();
  }

  static host::gtk::GtkHostWindow* Host(CWindow* w) {
    return static_cast<host::gtk::GtkHostWindow*>(static_cast<XNSWindow*>(w->GetNSWindowBridge())->GetHostWindow());
  }
  bool Pump(const std::function<bool()>& condition) { return testsupport::PumpUntil(*platform, condition); }
  void Settle(int ms = 200) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    Pump([&] { return std::chrono::steady_clock::now() > end; });
  }
  // Runs xdotool on another thread while the window handles its events,
  // until the command is done and the condition holds.
  bool Xdo(const std::string& args, const std::function<bool()>& condition) {
    std::atomic<bool> done{false};
    std::thread sender([&] {
      (void)std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
      done = true;
    });
    const bool ok = Pump([&] { return done.load() && condition(); });
    sender.join();
    return ok;
  }
  // A point as xdotool takes it.
  static std::string At(const IntPoint& p) { return std::to_string(p.h) + " " + std::to_string(p.v); }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<TestApp> app;
  XDoc* document = nullptr;

 private:
  bool itsPixelsAtScaleOne;
};

}  // namespace docwindow_gui
