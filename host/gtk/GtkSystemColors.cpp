/*
 * Answers system colour requests from the GTK theme's named colours. InstallDesktopSystemColors
 * registers ReadThemeColor as the reader; it maps the SystemColor to a theme name, checks that the
 * wanted appearance is the one GTK prefers, and resolves the name in a style context made for that
 * one call. A false return leaves the output untouched. Nothing is cached here, so a changed theme
 * shows at the next call.
 */
#include "host/gtk/GtkSystemColors.h"

#include <gtk/gtk.h>

#include "host/SystemColors.h"

namespace host::gtk {

namespace {

// The theme's colour name for each system colour; null where the theme has
// no counterpart.
const char* ThemeName(SystemColor name) {
  switch (name) {
    case SystemColor::kControlText:
    case SystemColor::kLabel:
    case SystemColor::kSelectedControlText: return "theme_fg_color";
    case SystemColor::kDisabledControlText:
    case SystemColor::kPlaceholderText: return "insensitive_fg_color";
    case SystemColor::kAlternateSelectedControlText:
    case SystemColor::kSelectedMenuItemText:
    case SystemColor::kSelectedText: return "theme_selected_fg_color";
    case SystemColor::kAccent:
    case SystemColor::kSelectedTextBackground:
    case SystemColor::kSelectedControl:
    case SystemColor::kSelectedContent: return "theme_selected_bg_color";
    case SystemColor::kControlBackground:
    case SystemColor::kTextBackground:
    case SystemColor::kAlternatingRow1: return "theme_base_color";
    case SystemColor::kGrid: return "borders";
    case SystemColor::kLink: return "link_color";
    case SystemColor::kWindowBackground: return "theme_bg_color";
    case SystemColor::kText: return "theme_text_color";
    case SystemColor::kUnemphasizedSelectedContent: return "insensitive_bg_color";
    default: return nullptr;
  }
}

bool PrefersDark() {
  // Without default settings, as when there is no default screen, the preference counts as light.
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return false;
  gboolean dark = FALSE;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark != FALSE;
}

// The theme answers for the variant it shows now; a request for the other
// appearance gets the fixed values.
bool ReadThemeColor(SystemColor name, bool dark, RGBA* out) {
  const char* themeName = ThemeName(name);
  if (themeName == nullptr || out == nullptr || dark != PrefersDark()) return false;
  GdkScreen* screen = gdk_screen_get_default();
  if (screen == nullptr) return false;
  GtkStyleContext* context = gtk_style_context_new();
  GtkWidgetPath* path = gtk_widget_path_new();
  // No widget stands behind this context: the path gives the theme's selectors a window to match,
  // and the screen brings in the theme's own style providers.
  gtk_widget_path_append_type(path, GTK_TYPE_WINDOW);
  gtk_style_context_set_path(context, path);
  gtk_style_context_set_screen(context, screen);
  GdkRGBA colour;
  const bool found = gtk_style_context_lookup_color(context, themeName, &colour) != FALSE;
  // Both are released before the result is tested, so the failing return leaks neither.
  gtk_widget_path_unref(path);
  g_object_unref(context);
  if (!found) return false;
  *out = RGBA{colour.red, colour.green, colour.blue, colour.alpha};
  return true;
}

}  // namespace

void InstallDesktopSystemColors() { InstallSystemColorReader(&ReadThemeColor); }

}  // namespace host::gtk
