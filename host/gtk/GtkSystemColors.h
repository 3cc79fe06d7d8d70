#pragma once
// The desktop theme's named colours as the toolkit's system colours.

namespace host::gtk {

// Installs the reader of SystemColors.h over the GTK theme's named colours
// (a name the theme does not define keeps its fixed value). Needs GTK to be
// initialised with a display.
void InstallDesktopSystemColors();

}  // namespace host::gtk
