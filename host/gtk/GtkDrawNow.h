#pragma once
// Drawing a widget at once, inside the caller, without a turn of the main
// loop: what a window needs that must show while the main thread is busy
// (the splash screen's status during start-up).
#include <gtk/gtk.h>

#include <functional>

namespace host::gtk {

// Paints the widget's pending draw now and sends it to the display. With
// drawn (a question whether the widget's "draw" has run since the call
// began), a toplevel shown or resized a moment ago is waited for, at most
// two seconds, until the window manager has mapped it and its size is laid
// out and the draw has run: meanwhile only the display's events are handled
// (no timers, no idle work of the main loop).
void DrawWidgetNow(GtkWidget* widget, const std::function<bool()>& drawn);

}  // namespace host::gtk
