// 1,000 modal runs of a dialog (CDialogDirector::RunModal, ended by
// EndDialog from a zero-delay main-loop timer) beside the same number of
// bare nested GLib main loops run and quit from a zero-delay timeout. The
// dialog's window is shown before the runs and stays shown, so the figure is
// the modal machinery (select, the application-modal flag, the nested loop,
// the deferred stop) rather than mapping a window. Needs a display (run
// under xvfb-run); skipped without one.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <cstdlib>

#include "framework/DialogDirector.h"
#include "framework/FrameworkCommands.h"
#include "framework/Window.h"
#include "host/Platform.h"
#include "host/Timer.h"
#include "host/gtk/GtkPlatform.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "support/BenchSupport.h"

namespace {

constexpr int kRuns = 1000;

host::gtk::GtkPlatform* Platform() {
  static host::gtk::GtkPlatform* platform = [] {
    setenv("NO_AT_BRIDGE", "1", 1);
    auto* p = new host::gtk::GtkPlatform(std::getenv("DISPLAY") != nullptr);
    if (p->HasDisplay()) {
      host::InstallPlatform(p);
      InstallViewBridge();
      InstallWindowBridge();
    }
    return p;
  }();
  return platform;
}

// Ends the dialog without hiding its window: the end of a run is what is
// measured, not unmapping.
class BenchDialog : public CDialogDirector {
 public:
  BenchDialog() : CDialogDirector(nullptr) {}
  void EndDialog() override {
    if (itsModalRunning != 0) {
      if (auto stop = GetWindowBridgeServices().stopModal) stop();
    }
  }
};

void SendOK(void* data) { static_cast<BenchDialog*>(data)->DoCommand(kCmdOK); }

gboolean QuitLoop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

void BM_RunModalRoundTrips(benchmark::State& state) {
  host::gtk::GtkPlatform* platform = Platform();
  if (!platform->HasDisplay()) {
    state.SkipWithError("no display");
    return;
  }
  BenchDialog dialog;
  new CWindow(IntRect{0, 0, 100, 200}, kWindowKindModal, false, 0, false, &dialog, kWindowFlagCloseBox);
  dialog.GetWindow()->Select();
  platform->DispatchPending();
  host::PlatformTimer* timer = host::InstallTimer(-1, -1, &SendOK, &dialog);

  auto ours = [&] {
    for (int i = 0; i < kRuns; ++i) {
      host::SetNextFireTime(timer, 0);
      if (dialog.RunModal(kDefaultButtonId, false) != kDialogOK) std::abort();
    }
  };
  auto anchor = [] {
    for (int i = 0; i < kRuns; ++i) {
      GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
      g_timeout_add(0, &QuitLoop, loop);
      g_main_loop_run(loop);
      g_main_loop_unref(loop);
    }
  };
  state.counters["ratio"] = benchsupport::MedianRatio(state, ours, anchor);
  host::RemoveTimer(timer);
  dialog.GetWindow()->HideWindow(0);
  platform->DispatchPending();
}
BENCHMARK(BM_RunModalRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
