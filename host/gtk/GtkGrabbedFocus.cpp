#include "host/gtk/GtkGrabbedFocus.h"

#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace host::gtk {

namespace {

void (*gChanged)(bool) = nullptr;

// The focus changes made while grabbed (GDK reports the others itself),
// and not those within one toplevel. GDK reads the devices through the
// input extension, so they come as its events; the display's core events
// are taken as well.
GdkFilterReturn FilterFocus(GdkXEvent* native, GdkEvent*, gpointer) {
  if (gChanged == nullptr) return GDK_FILTER_CONTINUE;
  const auto* event = static_cast<const XEvent*>(native);
  int mode = -1, detail = -1;
  bool in = false;
  if (event->type == FocusIn || event->type == FocusOut) {
    mode = event->xfocus.mode;
    detail = event->xfocus.detail;
    in = event->type == FocusIn;
  } else if (event->type == GenericEvent && event->xcookie.data != nullptr &&
             (event->xcookie.evtype == XI_FocusIn || event->xcookie.evtype == XI_FocusOut)) {
    const auto* focus = static_cast<const XIFocusInEvent*>(event->xcookie.data);
    mode = focus->mode;
    detail = focus->detail;
    in = event->xcookie.evtype == XI_FocusIn;
  }
  if (mode == NotifyWhileGrabbed && detail != NotifyInferior && detail != NotifyPointer) gChanged(in);
  return GDK_FILTER_CONTINUE;
}

}  // namespace

void WatchGrabbedFocus(void (*changed)(bool in)) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  if (gChanged != nullptr) gdk_window_remove_filter(nullptr, FilterFocus, nullptr);
  gChanged = changed;
  if (changed != nullptr) gdk_window_add_filter(nullptr, FilterFocus, nullptr);
}

}  // namespace host::gtk
