#pragma once
// The focus of the program's toplevels while one of its own grabs holds the
// keyboard (a menu or a pop-up is up): GDK leaves such focus changes out of
// its events, as if the focus stayed with the grab, so the desktop could
// hand the focus to another program without this one ever hearing of it.
// The watch reads them from the display's own events.
namespace host::gtk {

// Calls changed(false) when a toplevel loses the focus while a grab of the
// program holds the keyboard, changed(true) when one gets it back; null
// removes the watch.
void WatchGrabbedFocus(void (*changed)(bool in));

}  // namespace host::gtk
