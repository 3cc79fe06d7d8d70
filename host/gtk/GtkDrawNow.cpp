#include "host/gtk/GtkDrawNow.h"

#include <chrono>
#include <thread>

namespace host::gtk {

namespace {

constexpr auto kMapWait = std::chrono::seconds(2);

// The display's events waiting now, each handed to GTK as the main loop
// would; answers whether there were any.
bool HandleDisplayEvents() {
  bool any = false;
  while (GdkEvent* event = gdk_event_get()) {
    gtk_main_do_event(event);
    gdk_event_free(event);
    any = true;
  }
  return any;
}

void PaintNow(GtkWidget* widget, GdkWindow* window) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_process_updates(window, TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gdk_display_flush(gtk_widget_get_display(widget));
}

}  // namespace

void DrawWidgetNow(GtkWidget* widget, const std::function<bool()>& drawn) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window == nullptr) return;
  PaintNow(widget, window);
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  if (!drawn || drawn() || !gtk_widget_is_toplevel(toplevel) || !gtk_widget_get_visible(toplevel)) return;
  // Not drawn yet: the window is still being mapped, or a resize waits for
  // the window manager's answer (GTK holds the paint until then).
  const auto deadline = std::chrono::steady_clock::now() + kMapWait;
  while (!drawn() && std::chrono::steady_clock::now() < deadline) {
    gdk_display_sync(gtk_widget_get_display(widget));
    const bool any = HandleDisplayEvents();
    // The layout that the frame clock would run next.
    if (GTK_IS_CONTAINER(toplevel)) gtk_container_check_resize(GTK_CONTAINER(toplevel));
    gtk_widget_queue_draw(widget);
    PaintNow(widget, window);
    if (!any && !drawn()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace host::gtk
