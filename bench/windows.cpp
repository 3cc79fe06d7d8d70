// 200 windows created, shown, moved, sized and destroyed through CWindow
// (the window bridge over the gtk toplevel) beside the same GTK calls made
// directly. Needs a display (run under xvfb-run); skipped without one.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <memory>

#include "framework/Director.h"
#include "framework/Window.h"
#include "host/Platform.h"
#include "host/gtk/GtkPlatform.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"

namespace {

// Both benchmarks run the same per-window sequence with the same positions and sizes, so their
// times differ by what CWindow adds over bare GTK. They share one platform object, made on the
// first call to Platform(), and each asks it for a display before making any window. Each pass
// works through the whole batch and then lets the platform dispatch pending events inside the
// timed loop, so that work counts too.
constexpr int kWindows = 200;

host::gtk::GtkPlatform* Platform() {
  static host::gtk::GtkPlatform* platform = [] {
    // GTK 3 reads this variable when it loads its accessibility bridge, so it is set before the
    // platform is made.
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

class BenchDirector : public CDirector {
 public:
  BenchDirector() : CDirector(nullptr, false) {}
};

void BM_CWindowLifecycle(benchmark::State& state) {
  host::gtk::GtkPlatform* platform = Platform();
  if (!platform->HasDisplay()) {
    state.SkipWithError("no display");
    return;
  }
  BenchDirector director;
  for (auto _ : state) {
    for (int i = 0; i < kWindows; ++i) {
      auto* w = new CWindow(IntRect{0, 0, 200, 300}, 1, false, 0, false, &director, 31);
      w->ShowWindow();
      // With i below 200 the position never wraps, but the size does: i = 199 gives position (219,
      // 239) and size 349 by 239.
      w->MoveWindowTo(20 + i % 400, 40 + i % 300);
      w->SizeWindow(300 + i % 50, 200 + i % 40, false, 0, 1, 1);
      delete w;
    }
    platform->DispatchPending();
  }
  // Counts windows, not passes, so the reported rate is windows per second.
  state.SetItemsProcessed(state.iterations() * kWindows);
}
BENCHMARK(BM_CWindowLifecycle)->Unit(benchmark::kMillisecond);

// The anchor: the toplevel and its drawing area through GTK itself.
void BM_GtkLifecycle(benchmark::State& state) {
  host::gtk::GtkPlatform* platform = Platform();
  if (!platform->HasDisplay()) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < kWindows; ++i) {
      GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      // GTK holds its own reference to a toplevel; this extra one keeps the pointer valid through
      // gtk_widget_destroy until the unref.
      g_object_ref_sink(window);
      GtkWidget* area = gtk_drawing_area_new();
      gtk_container_add(GTK_CONTAINER(window), area);
      gtk_window_set_default_size(GTK_WINDOW(window), 300, 200);
      gtk_window_move(GTK_WINDOW(window), 20, 100);
      gtk_widget_show_all(window);
      gtk_window_move(GTK_WINDOW(window), 20 + i % 400, 40 + i % 300);
      gtk_window_resize(GTK_WINDOW(window), 300 + i % 50, 200 + i % 40);
      gtk_widget_destroy(window);
      g_object_unref(window);
    }
    platform->DispatchPending();
  }
  state.SetItemsProcessed(state.iterations() * kWindows);
}
BENCHMARK(BM_GtkLifecycle)->Unit(benchmark::kMillisecond);

}  // namespace
