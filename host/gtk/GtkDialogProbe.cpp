/*
 * Turns the mapped dialogs among GTK's toplevel windows into plain ShownDialog records.
 * ShownDialogs filters the list and fills a record by the kind of dialog, with one helper reading
 * string properties and another walking the widget tree for buttons. The records hold copies, so
 * they stay valid after the dialogs close.
 */
#include "host/gtk/GtkDialogProbe.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace host::gtk {

namespace {

std::string StringProperty(GObject* object, const char* name) {
  gchar* value = nullptr;
  // g_object_get hands out a newly allocated copy of a string property, hence the g_free; an unset
  // property reads as an empty string.
  g_object_get(object, name, &value, nullptr);
  std::string text = value != nullptr ? value : "";
  g_free(value);
  return text;
}

// The labels of the buttons in a widget, in the order of the widget tree.
void CollectButtonLabels(GtkWidget* widget, std::vector<std::string>* labels) {
  if (GTK_IS_BUTTON(widget)) {
    const gchar* label = gtk_button_get_label(GTK_BUTTON(widget));
    if (label != nullptr) {
      std::string text;
      // Drops the mnemonic marks, so that "_Save" is reported as "Save".
      for (const char* c = label; *c != 0; ++c)
        if (*c != '_') text += *c;
      labels->push_back(text);
    }
    return;
  }
  if (!GTK_IS_CONTAINER(widget)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c != nullptr; c = c->next) CollectButtonLabels(GTK_WIDGET(c->data), labels);
  // Frees the list cells alone; the children still belong to their container.
  g_list_free(children);
}

}  // namespace

std::vector<ShownDialog> ShownDialogs() {
  std::vector<ShownDialog> shown;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l != nullptr; l = l->next) {
    GtkWidget* widget = GTK_WIDGET(l->data);
    if (!GTK_IS_DIALOG(widget) || !gtk_widget_get_mapped(widget)) continue;
    ShownDialog dialog;
    GdkWindow* window = gtk_widget_get_window(widget);
    // On a display other than X11 there is no such id and xid stays 0.
    if (window != nullptr && GDK_IS_X11_WINDOW(window)) dialog.xid = gdk_x11_window_get_xid(window);
    if (GTK_IS_MESSAGE_DIALOG(widget)) {
      dialog.message = StringProperty(G_OBJECT(widget), "text");
      dialog.informative = StringProperty(G_OBJECT(widget), "secondary-text");
      CollectButtonLabels(widget, &dialog.buttons);
    } else if (GTK_IS_FILE_CHOOSER(widget)) {
      dialog.fileChooser = true;
      if (gtk_file_chooser_get_action(GTK_FILE_CHOOSER(widget)) == GTK_FILE_CHOOSER_ACTION_SAVE) {
        gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(widget));
        dialog.name = name != nullptr ? name : "";
        g_free(name);
      }
    }
    shown.push_back(dialog);
  }
  g_list_free(toplevels);
  return shown;
}

}  // namespace host::gtk
