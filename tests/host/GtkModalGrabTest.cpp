// The input grab of an application-modal window on a real display (skipped
// without one): on while modal, still on after a run until the loop turns
// (so that runs one after another keep one grab), then off; a run started
// again before the loop turns keeps it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "host/Window.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"

namespace {

TEST(GtkModalGrab, TheGrabOutlivesARunUntilTheLoopTurns) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  setenv("NO_AT_BRIDGE", "1", 1);
  host::gtk::GtkPlatform platform(true);
  if (!platform.HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
  host::WindowSpec spec;
  spec.content = host::Rect{50, 50, 200, 100};
  std::unique_ptr<host::HostWindow> made(platform.CreateWindow(spec, nullptr));
  auto* window = static_cast<host::gtk::GtkHostWindow*>(made.get());
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->HoldsInputGrab());

  window->SetAppModal(true);
  EXPECT_TRUE(window->IsAppModal());
  EXPECT_TRUE(window->HoldsInputGrab());
  window->SetAppModal(false);
  EXPECT_FALSE(window->IsAppModal());
  EXPECT_TRUE(window->HoldsInputGrab()) << "kept until the loop turns";
  // A second run before the loop turns keeps the same grab.
  window->SetAppModal(true);
  platform.DispatchPending();
  EXPECT_TRUE(window->HoldsInputGrab());
  window->SetAppModal(false);
  platform.DispatchPending();
  EXPECT_FALSE(window->HoldsInputGrab()) << "let go once the loop turned";

  // A window going away with its grab pending lets go of it.
  window->SetAppModal(true);
  window->SetAppModal(false);
  made.reset();
  platform.DispatchPending();
}

}  // namespace
