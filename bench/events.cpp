// 10,000 press-drag-release sequences handed to the gtk backend's event
// handler of a window holding 2,000 panes (the view bridge finds the pane,
// tracks it, lets its highlight follow the mouse), beside a bare
// GtkDrawingArea receiving the same events through GTK. Needs a display
// (run under xvfb-run); skipped without one.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <memory>

#include "framework/Director.h"
#include "framework/Pane.h"
#include "framework/Window.h"
#include "host/Platform.h"
#include "host/gtk/GtkPlatform.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"

namespace {

constexpr int kSequences = 10000;
constexpr int kColumns = 50, kRows = 40;  // 2,000 panes of 4 x 7
constexpr int kPaneWidth = 4, kPaneHeight = 7;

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

class BenchDirector : public CDirector {
 public:
  BenchDirector() : CDirector(nullptr, false) {}
};

class TrackedPane : public CPane {
 public:
  TrackedPane(CView* enclosure, int32_t h, int32_t v)
      : CPane(enclosure, nullptr, kPaneWidth, kPaneHeight, h, v, 0, 2) {
    SetMouseSensitive(true);
  }
  bool CanTrackMouse(const IntPoint&, const EventModifiers*) override { return true; }
};

// One press, one drag, one release at the pane of the sequence number.
void Play(GtkWidget* widget, GdkWindow* window, int i) {
  const double x = (i % kColumns) * kPaneWidth + 1.5, y = ((i / kColumns) % kRows) * kPaneHeight + 2.5;
  GdkEvent* press = gdk_event_new(GDK_BUTTON_PRESS);
  press->button.window = GDK_WINDOW(g_object_ref(window));
  press->button.button = 1;
  press->button.x = x, press->button.y = y;
  press->button.time = guint32(i * 1000);  // never a double click
  GdkEvent* motion = gdk_event_new(GDK_MOTION_NOTIFY);
  motion->motion.window = GDK_WINDOW(g_object_ref(window));
  motion->motion.x = x + 1, motion->motion.y = y + 1;
  motion->motion.state = GDK_BUTTON1_MASK;
  GdkEvent* release = gdk_event_new(GDK_BUTTON_RELEASE);
  release->button.window = GDK_WINDOW(g_object_ref(window));
  release->button.button = 1;
  release->button.x = x + 1, release->button.y = y + 1;
  for (GdkEvent* event : {press, motion, release}) {
    gtk_widget_event(widget, event);
    gdk_event_free(event);
  }
}

void BM_BridgeEvents(benchmark::State& state) {
  host::gtk::GtkPlatform* platform = Platform();
  if (!platform->HasDisplay()) {
    state.SkipWithError("no display");
    return;
  }
  BenchDirector director;
  auto window = std::make_unique<CWindow>(IntRect{0, 0, kRows * kPaneHeight, kColumns * kPaneWidth}, 1, false, 0,
                                          false, &director, 31);
  for (int i = 0; i < kColumns * kRows; ++i)
    new TrackedPane(window.get(), (i % kColumns) * kPaneWidth, (i / kColumns) * kPaneHeight);
  window->Select();
  // As in the program: the window is in the command chain, so a click on it
  // does not activate it again.
  window->BecomeTarget();
  auto* native = static_cast<XNSView*>(window->GetOwnNSView());
  auto* widget = static_cast<GtkWidget*>(native->GetHostView()->Handle());
  while (gtk_widget_get_window(widget) == nullptr || !gtk_widget_get_mapped(widget)) platform->DispatchPending();
  GdkWindow* gdkWindow = gtk_widget_get_window(widget);
  for (auto _ : state) {
    for (int i = 0; i < kSequences; ++i) Play(widget, gdkWindow, i);
    platform->DispatchPending();
  }
  state.SetItemsProcessed(state.iterations() * kSequences * 3);
}
BENCHMARK(BM_BridgeEvents)->Unit(benchmark::kMillisecond);

gboolean CountEvent(GtkWidget*, GdkEvent*, gpointer data) {
  ++*static_cast<int*>(data);
  return TRUE;
}

// The anchor: a drawing area of the same size whose handlers only count.
void BM_BareDrawingArea(benchmark::State& state) {
  host::gtk::GtkPlatform* platform = Platform();
  if (!platform->HasDisplay()) {
    state.SkipWithError("no display");
    return;
  }
  GtkWidget* toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_set_size_request(area, kColumns * kPaneWidth, kRows * kPaneHeight);
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
  int count = 0;
  for (const char* signal : {"button-press-event", "button-release-event", "motion-notify-event"})
    g_signal_connect(area, signal, G_CALLBACK(CountEvent), &count);
  gtk_container_add(GTK_CONTAINER(toplevel), area);
  gtk_widget_show_all(toplevel);
  while (gtk_widget_get_window(area) == nullptr || !gtk_widget_get_mapped(area)) platform->DispatchPending();
  GdkWindow* gdkWindow = gtk_widget_get_window(area);
  for (auto _ : state) {
    for (int i = 0; i < kSequences; ++i) Play(area, gdkWindow, i);
    platform->DispatchPending();
  }
  benchmark::DoNotOptimize(count);
  state.SetItemsProcessed(state.iterations() * kSequences * 3);
  gtk_widget_destroy(toplevel);
}
BENCHMARK(BM_BareDrawingArea)->Unit(benchmark::kMillisecond);

}  // namespace
