/*
 * Shows Menu models as GTK menu bars and pop-ups and leads clicks and shortcuts back to the
 * model's items. A ShellRenderer observes one Menu, builds a row of widgets per item and owns a
 * further renderer for each submenu. Model changes come in through the observer calls; activations
 * go out through PerformMenuItem or, in a pop-up, become an index that RunPopUpMenu returns once
 * its nested main loop ends. Shortcuts bypass the widgets and search the main menu's model
 * directly. The other functions read titles and positions back from the widgets.
 */
#include "host/gtk/GtkMenus.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/GraphicsInternal.h"
#include "host/Keyboard.h"
#include "host/NativeView.h"

namespace host::gtk {

namespace {

// The key under which a menu widget carries its MenuItem. The pointer is borrowed, and OnActivate
// reads it to get from the widget clicked to the model.
constexpr const char* kItemKey = "spirelle-menu-item";

// The GDK key and modifiers that show an item's key equivalent.
guint KeyvalOfCharacter(uint32_t c) {
  // The model writes the arrow keys as private-use characters. characterOf in HandleMenuKeyPress
  // is the reverse mapping, and the two must agree or a shortcut shown would not be the one that
  // works.
  switch (c) {
    case 0xF700:
      return GDK_KEY_Up;
    case 0xF701:
      return GDK_KEY_Down;
    case 9:
      return GDK_KEY_Tab;
    case 8:
      return GDK_KEY_BackSpace;
    default:
      return gdk_unicode_to_keyval(c);
  }
}

// The model's Command is the Ctrl key here, its Option is Alt and its Control is Super: Command
// with Shift is shown as Ctrl+Shift.
GdkModifierType GdkModifiersOfMask(uint32_t mask) {
  guint m = 0;
  if (mask & kModifierCommand) m |= GDK_CONTROL_MASK;
  if (mask & kModifierShift) m |= GDK_SHIFT_MASK;
  if (mask & kModifierOption) m |= GDK_MOD1_MASK;
  if (mask & kModifierControl) m |= GDK_SUPER_MASK;
  return GdkModifierType(m);
}

// The reverse of GdkModifiersOfMask, for events from the keyboard. Super is taken in two forms
// because key events commonly report it as Mod4.
uint32_t MaskOfGdkState(guint state) {
  uint32_t m = 0;
  if (state & GDK_CONTROL_MASK) m |= kModifierCommand;
  if (state & GDK_SHIFT_MASK) m |= kModifierShift;
  if (state & GDK_MOD1_MASK) m |= kModifierOption;
  if (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) m |= kModifierControl;
  return m;
}

// Asks the keyboard's state now, not an event, so that an Alt pressed before the menu opened
// counts. Without a display the answer is false.
bool AltHeld() {
  GdkDisplay* display = gdk_display_get_default();
  GdkKeymap* keymap = display != nullptr ? gdk_keymap_get_for_display(display) : nullptr;
  return keymap != nullptr && (gdk_keymap_get_modifier_state(keymap) & GDK_MOD1_MASK) != 0;
}

// One menu shown in one GTK menu shell (a bar or a menu), with the shells of
// its submenus. Rebuilds its items when the menu's structure changes and
// updates one item's widget when that item changes.
class ShellRenderer : public MenuObserver {
 public:
  // popUp: the root of a pop-up, whose chosen item is recorded (Chosen)
  // rather than performed; the submenus of a pop-up name their root.
  ShellRenderer(MenuPtr menu, GtkWidget* shell, bool isBar, bool popUp, ShellRenderer* popUpRoot = nullptr)
      : menu_(std::move(menu)), shell_(shell), isBar_(isBar), popUpRoot_(popUp ? this : popUpRoot) {
    // Holds the shell until the destructor is done with it, even if GTK destroys the widget
    // earlier.
    g_object_ref(shell_);
    // A bar has neither the opening and closing notices nor alternates that follow Alt.
    if (!isBar_) {
      g_signal_connect(shell_, "show", G_CALLBACK(OnShow), this);
      g_signal_connect(shell_, "hide", G_CALLBACK(OnHide), this);
      g_signal_connect(shell_, "key-press-event", G_CALLBACK(OnKey), this);
      g_signal_connect(shell_, "key-release-event", G_CALLBACK(OnKey), this);
    }
    if (menu_) menu_->AddObserver(this);
    Rebuild();
  }

  ~ShellRenderer() override {
    // The observer goes first, so that no model change can start a rebuild while the widgets are
    // being taken down.
    if (menu_) menu_->RemoveObserver(this);
    g_signal_handlers_disconnect_by_data(shell_, this);
    Clear();
    g_object_unref(shell_);
  }

  ShellRenderer(const ShellRenderer&) = delete;
  ShellRenderer& operator=(const ShellRenderer&) = delete;

  GtkWidget* Shell() const { return shell_; }
  const MenuPtr& GetMenuPtr() const { return menu_; }
  // The index chosen in a pop-up, or -1 when nothing was.
  int32_t Chosen() const { return chosen_; }
  GtkWidget* WidgetOf(const MenuItem* item) const {
    auto it = widgets_.find(item);
    return it != widgets_.end() ? it->second.item : nullptr;
  }

  // ---- MenuObserver.
  void MenuStructureChanged(Menu*) override { Rebuild(); }
  void MenuItemChanged(Menu*, MenuItem* item) override {
    auto it = widgets_.find(item);
    // Updates the row in place; an item without a row here is ignored.
    if (it != widgets_.end()) Apply(item, it->second);
  }

 private:
  // The widgets of one row, owned by GTK, and the renderer of its submenu, owned here. A separator
  // has just the item; a row of a bar has no check or image.
  struct ItemWidgets {
    GtkWidget* item = nullptr;
    GtkWidget* check = nullptr;
    GtkWidget* image = nullptr;
    GtkWidget* label = nullptr;
    GtkWidget* box = nullptr;
    std::unique_ptr<ShellRenderer> submenu;
  };

  void Clear() {
    for (auto& [item, w] : widgets_) {
      if (w.item != nullptr) {
        g_signal_handlers_disconnect_by_data(w.item, this);
        // The submenu's renderer disconnects from its shell before destroying the item takes that
        // shell down.
        w.submenu.reset();
        gtk_widget_destroy(w.item);
      }
    }
    widgets_.clear();
    order_.clear();
  }

  // Throws the rows away and builds them anew from the model, submenus included. Pointers to
  // earlier widgets are invalid afterwards.
  void Rebuild() {
    Clear();
    if (!menu_) return;
    for (int32_t i = 0; i < menu_->Count(); ++i) {
      MenuItem* item = menu_->ItemAt(i);
      ItemWidgets w;
      if (item->IsSeparator()) {
        w.item = gtk_separator_menu_item_new();
      } else {
        w.item = gtk_menu_item_new();
        w.box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
        if (!isBar_) {
          w.check = gtk_label_new("");
          // A fixed width keeps the titles in line whether an item is checked or not.
          gtk_label_set_width_chars(GTK_LABEL(w.check), 2);
          gtk_box_pack_start(GTK_BOX(w.box), w.check, FALSE, FALSE, 0);
          w.image = gtk_image_new();
          gtk_box_pack_start(GTK_BOX(w.box), w.image, FALSE, FALSE, 0);
          w.label = gtk_accel_label_new("");
          // The label follows no widget's accelerators; Apply writes the key to show into it.
          gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(w.label), nullptr);
        } else {
          w.label = gtk_label_new("");
        }
        gtk_label_set_xalign(GTK_LABEL(w.label), 0.0f);
        gtk_box_pack_start(GTK_BOX(w.box), w.label, TRUE, TRUE, 0);
        gtk_container_add(GTK_CONTAINER(w.item), w.box);
        g_signal_connect(w.item, "activate", G_CALLBACK(OnActivate), this);
      }
      g_object_set_data(G_OBJECT(w.item), kItemKey, item);
      gtk_menu_shell_append(GTK_MENU_SHELL(shell_), w.item);
      if (item->GetSubmenu()) {
        GtkWidget* sub = gtk_menu_new();
        // The submenu gets the root of the pop-up, so that a click in it is not performed as one
        // in the main menu would be. Its constructor builds its own rows and submenus at once.
        w.submenu = std::make_unique<ShellRenderer>(item->GetSubmenu(), sub, false, false, popUpRoot_);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(w.item), sub);
      }
      // The row moves into the map, so what follows uses the stored copy. References into an
      // unordered_map stay valid when later rows are added.
      auto placed = widgets_.emplace(item, std::move(w));
      order_.push_back(item);
      Apply(item, placed.first->second);
    }
    // Apply shows whole rows, alternates included, so the choice between an alternate and its
    // primary is made again at the end.
    ShowAlternates(AltHeld());
  }

  // Copies the item's present state into its row; used both for new rows and for a change to a
  // single item.
  void Apply(MenuItem* item, ItemWidgets& w) {
    if (w.item == nullptr) return;
    gtk_widget_set_sensitive(w.item, item->IsEnabled() || item->IsSeparator());
    if (item->IsSeparator() || w.label == nullptr) {
      gtk_widget_show_all(w.item);
      return;
    }
    gtk_label_set_text(GTK_LABEL(w.label), item->GetTitle().c_str());
    // Whatever state is not 0 shows the same check mark.
    if (w.check != nullptr) gtk_label_set_text(GTK_LABEL(w.check), item->GetState() != 0 ? "\u2713" : "");
    if (w.image != nullptr) {
      const Image& image = item->GetImage();
      cairo_surface_t* surface = image && image.Data() != nullptr ? image.Data()->Surface() : nullptr;
      // A null surface empties the image, so a picture removed from the model goes from the row
      // too.
      gtk_image_set_from_surface(GTK_IMAGE(w.image), surface);
    }
    if (!isBar_ && GTK_IS_ACCEL_LABEL(w.label)) {
      guint keyval = 0;
      if (!item->GetKeyEquivalent().empty()) {
        // Takes the first character of the string. GLib answers -1 for invalid and -2 for
        // incomplete UTF-8; in both cases keyval stays 0 and no shortcut is shown.
        const gunichar c = g_utf8_get_char_validated(item->GetKeyEquivalent().c_str(), -1);
        if (c != gunichar(-1) && c != gunichar(-2)) keyval = KeyvalOfCharacter(c);
      }
      gtk_accel_label_set_accel(GTK_ACCEL_LABEL(w.label), keyval, GdkModifiersOfMask(item->GetKeyMask()));
    }
    // Twelve pixels for each level: an indentation of 2 gives 24.
    gtk_widget_set_margin_start(w.box, 12 * item->GetIndentation());
    gtk_widget_show_all(w.item);
    // gtk_widget_show_all has just revealed this row, even if it was the hidden one of an
    // alternate pair, so the last known Alt state is applied again.
    ShowAlternates(altShown_);
  }

  // An alternate replaces the item before it while Alt is held.
  void ShowAlternates(bool alt) {
    altShown_ = alt;
    for (size_t i = 0; i < order_.size(); ++i) {
      MenuItem* item = order_[i];
      // The first item has none before it to replace and is left as it is.
      if (!item->IsAlternate() || i == 0) continue;
      GtkWidget* mine = WidgetOf(item);
      GtkWidget* primary = WidgetOf(order_[i - 1]);
      if (mine == nullptr || primary == nullptr) continue;
      // Exactly one of the two shows: with Alt down the alternate, otherwise the item before it.
      gtk_widget_set_visible(mine, alt);
      gtk_widget_set_visible(primary, !alt);
    }
  }

  static void OnActivate(GtkMenuItem* widget, gpointer data) {
    auto* self = static_cast<ShellRenderer*>(data);
    auto* item = static_cast<MenuItem*>(g_object_get_data(G_OBJECT(widget), kItemKey));
    // An item that opens a submenu is activated too, but has no action of its own here.
    if (item == nullptr || gtk_menu_item_get_submenu(widget) != nullptr) return;
    if (self->popUpRoot_ != nullptr) {
      // A pop-up answers the index of its own item (items of submenus of a
      // pop-up are not chosen from it).
      if (self->popUpRoot_ == self && item->IsEnabled()) self->chosen_ = self->menu_->IndexOf(item);
      // In a pop-up the click ends here; RunPopUpMenu reads chosen_ after the menu has closed.
      return;
    }
    // Comes last on purpose: the action may change the menu and so rebuild this renderer's rows,
    // and nothing here is used after it.
    PerformMenuItem(item);
  }

  static void OnShow(GtkWidget*, gpointer data) {
    auto* self = static_cast<ShellRenderer*>(data);
    if (!self->menu_) return;
    // The model's own update decides the states shown.
    MenuPtr keep = self->menu_;
    // The notice goes out before the update, so that items a listener adds or changes as the menu
    // opens are updated as well. The local reference keeps the model in place through both calls.
    keep->NotifyWillOpen();
    keep->Update();
    // Alt may have changed while the menu was closed, when no key event reached it.
    self->ShowAlternates(AltHeld());
  }

  static void OnHide(GtkWidget*, gpointer data) {
    auto* self = static_cast<ShellRenderer*>(data);
    if (self->menu_) self->menu_->NotifyDidClose();
  }

  static gboolean OnKey(GtkWidget*, GdkEventKey* key, gpointer data) {
    auto* self = static_cast<ShellRenderer*>(data);
    if (key->keyval == GDK_KEY_Alt_L || key->keyval == GDK_KEY_Alt_R || key->keyval == GDK_KEY_Meta_L ||
        key->keyval == GDK_KEY_Meta_R)
      self->ShowAlternates(key->type == GDK_KEY_PRESS);
    // FALSE lets GTK go on with the key, so navigation in the menu still works.
    return FALSE;
  }

  // May be null, for instance when there is no main menu; the shell is then left without rows.
  MenuPtr menu_;
  GtkWidget* shell_;
  bool isBar_;
  // Null in the main menu, the renderer itself at the root of a pop-up, and that root in its
  // submenus. OnActivate decides by it whether to perform, record or ignore a click.
  ShellRenderer* popUpRoot_;
  std::unordered_map<const MenuItem*, ItemWidgets> widgets_;
  // The items in menu order, which the map does not keep; ShowAlternates needs it to find the item
  // before an alternate.
  std::vector<MenuItem*> order_;
  bool altShown_ = false;
  int32_t chosen_ = -1;
};

// A menu bar of the main menu: re-rendered when another main menu is
// installed; deleted with its widget.
struct MainMenuBar {
  GtkWidget* bar = nullptr;
  std::unique_ptr<ShellRenderer> renderer;

  static void MainMenuChanged(void* data) {
    auto* self = static_cast<MainMenuBar*>(data);
    // The old renderer must be gone before the new one is made. The assignment alone would build
    // the new rows first, with the old ones still in the bar.
    self->renderer.reset();
    self->renderer = std::make_unique<ShellRenderer>(GetMainMenu(), self->bar, true, false);
  }
  static void Destroyed(gpointer data) {
    auto* self = static_cast<MainMenuBar*>(data);
    // Without this, the next change of the main menu would call into the deleted holder.
    RemoveMainMenuListener(&MainMenuBar::MainMenuChanged, self);
    delete self;
  }
};

// The toplevels that show a menu bar: their key presses are offered to it.
bool InWindowWithMenuBar(GdkWindow* window) {
  if (window == nullptr) return false;
  // A key event may name a child window, while the mark is set on the toplevel's widget. GTK
  // stores the widget that owns a GDK window as its user data.
  GdkWindow* top = gdk_window_get_toplevel(window);
  gpointer widget = nullptr;
  gdk_window_get_user_data(top, &widget);
  return widget != nullptr && GTK_IS_WIDGET(widget) &&
         g_object_get_data(G_OBJECT(widget), "spirelle-has-menu-bar") != nullptr;
}

}  // namespace

// The caller gets the bar alone. Its holder hangs on it as object data and is deleted by Destroyed
// when the bar is finalised.
GtkWidget* NewMainMenuBar() {
  auto* holder = new MainMenuBar;
  holder->bar = gtk_menu_bar_new();
  holder->renderer = std::make_unique<ShellRenderer>(GetMainMenu(), holder->bar, true, false);
  AddMainMenuListener(&MainMenuBar::MainMenuChanged, holder);
  // The renderer goes before the bar's children are destroyed.
  g_signal_connect(holder->bar, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     // Lets the renderer destroy its rows and disconnect while they still exist;
                     // the holder itself stays until the bar is finalised.
                     static_cast<MainMenuBar*>(data)->renderer.reset();
                   }),
                   holder);
  g_object_set_data_full(G_OBJECT(holder->bar), "spirelle-main-menu-bar", holder, &MainMenuBar::Destroyed);
  return holder->bar;
}

double MenuBarNaturalHeight() {
  static double height = -1;
  // Measured once, from a throwaway bar with a single item, and then remembered; -1 means not
  // measured yet.
  if (height < 0) {
    GtkWidget* bar = gtk_menu_bar_new();
    // The bar has no parent to own it, so its floating reference is taken here and released after
    // gtk_widget_destroy.
    g_object_ref_sink(bar);
    GtkWidget* item = gtk_menu_item_new_with_label("File");
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
    gtk_widget_show_all(bar);
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(bar, &minimum, &natural);
    height = natural;
    gtk_widget_destroy(bar);
    g_object_unref(bar);
  }
  return height;
}

// Reads what the bar shows, not the model. It relies on the layout Rebuild makes: a box in each
// bar item with one label inside. A window without a bar gives an empty list.
std::vector<std::string> MenuBarTitles(void* gtkWindow) {
  std::vector<std::string> titles;
  if (gtkWindow == nullptr) return titles;
  auto* bar = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(gtkWindow), "spirelle-menu-bar"));
  if (bar == nullptr) return titles;
  GList* items = gtk_container_get_children(GTK_CONTAINER(bar));
  for (GList* l = items; l != nullptr; l = l->next) {
    GtkWidget* box = gtk_bin_get_child(GTK_BIN(l->data));
    if (box == nullptr || !GTK_IS_CONTAINER(box)) continue;
    GList* parts = gtk_container_get_children(GTK_CONTAINER(box));
    for (GList* p = parts; p != nullptr; p = p->next)
      if (GTK_IS_LABEL(p->data)) titles.push_back(gtk_label_get_text(GTK_LABEL(p->data)));
    g_list_free(parts);
  }
  g_list_free(items);
  return titles;
}

namespace {

// Every label text inside a widget, joined.
void CollectLabels(GtkWidget* widget, std::string* text) {
  // Goes down to the labels in tree order. In a menu row the check column comes before the title,
  // so a checked "Bold" is read as the check mark followed by "Bold".
  if (GTK_IS_LABEL(widget)) {
    std::string label = gtk_label_get_text(GTK_LABEL(widget));
    *text += label;
    return;
  }
  if (!GTK_IS_CONTAINER(widget)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c != nullptr; c = c->next) CollectLabels(static_cast<GtkWidget*>(c->data), text);
  g_list_free(children);
}

GtkWidget* SubmenuOfItemTitled(GtkWidget* shell, const std::string& title) {
  GtkWidget* found = nullptr;
  GList* items = gtk_container_get_children(GTK_CONTAINER(shell));
  // Stops at the first match that has a submenu; an item of the same title without one is passed
  // over.
  for (GList* l = items; l != nullptr && found == nullptr; l = l->next) {
    if (!GTK_IS_MENU_ITEM(l->data)) continue;
    std::string text;
    CollectLabels(static_cast<GtkWidget*>(l->data), &text);
    if (text == title) found = gtk_menu_item_get_submenu(GTK_MENU_ITEM(l->data));
  }
  g_list_free(items);
  return found;
}

}  // namespace

namespace {

// The texts of a menu's items ("-" for a separator).
std::vector<std::string> ItemTitlesOf(GtkWidget* menu) {
  // Lists the rows whether visible or not, so an alternate and its primary both appear. A null
  // menu gives an empty list, which lets the callers below pass a failed search straight on.
  std::vector<std::string> titles;
  if (menu == nullptr) return titles;
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* l = items; l != nullptr; l = l->next) {
    std::string text;
    if (GTK_IS_SEPARATOR_MENU_ITEM(l->data))
      text = "-";
    else
      CollectLabels(static_cast<GtkWidget*>(l->data), &text);
    titles.push_back(text);
  }
  g_list_free(items);
  return titles;
}

GtkWidget* MenuBarOf(void* gtkWindow) {
  return gtkWindow != nullptr ? static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(gtkWindow), "spirelle-menu-bar"))
                              : nullptr;
}

}  // namespace

std::vector<std::string> SubmenuItemTitles(void* gtkWindow, const std::string& barTitle,
                                           const std::string& itemTitle) {
  GtkWidget* bar = MenuBarOf(gtkWindow);
  // Goes down one level per title, first in the bar and then in the menu found; a miss at either
  // level ends in an empty list.
  GtkWidget* menu = bar != nullptr ? SubmenuOfItemTitled(bar, barTitle) : nullptr;
  return ItemTitlesOf(menu != nullptr ? SubmenuOfItemTitled(menu, itemTitle) : nullptr);
}

std::vector<std::string> MenuItemTitles(void* gtkWindow, const std::string& barTitle) {
  GtkWidget* bar = MenuBarOf(gtkWindow);
  return ItemTitlesOf(bar != nullptr ? SubmenuOfItemTitled(bar, barTitle) : nullptr);
}

// Offers a key press to the main menu and answers whether it was taken; false leaves the key to
// its usual handling. It makes two tries, first with the plain key and its modifiers, then with
// the character typed and Shift left out.
bool HandleMenuKeyPress(const GdkEventKey* key) {
  if (key == nullptr || key->type != GDK_KEY_PRESS) return false;
  // Only keys with Ctrl or Super: plain keys belong to the panes and fields.
  if ((key->state & (GDK_CONTROL_MASK | GDK_SUPER_MASK | GDK_MOD4_MASK)) == 0) return false;
  const MenuPtr& main = GetMainMenu();
  if (!main || !InWindowWithMenuBar(key->window)) return false;
  // The key's own character without modifiers.
  guint keyval = key->keyval;
  // Translates the hardware key with its layout group but without modifiers, so that the key of
  // "=" gives "=" even with Shift down. If that fails, the event's own value is used.
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(key->window));
  guint base = 0;
  if (keymap != nullptr && gdk_keymap_translate_keyboard_state(keymap, key->hardware_keycode, GdkModifierType(0),
                                                               key->group, &base, nullptr, nullptr, nullptr))
    keyval = base;
  auto characterOf = [](guint value) -> uint32_t {
    switch (value) {
      case GDK_KEY_Up:
        return 0xF700;
      case GDK_KEY_Down:
        return 0xF701;
      case GDK_KEY_Tab:
      case GDK_KEY_ISO_Left_Tab:
        // Shift with Tab arrives as ISO_Left_Tab; both count as the same key, and Shift is told by
        // the mask.
        return 9;
      case GDK_KEY_BackSpace:
        return 8;
      default:
        // Letters are compared in lower case; a key without a character gives 0 and matches
        // nothing.
        return gdk_keyval_to_unicode(gdk_keyval_to_lower(value));
    }
  };
  const uint32_t mask = MaskOfGdkState(key->state);
  const uint32_t character = characterOf(keyval);
  // Looks the shortcut up before performing it, so that a miss goes on to the second try.
  if (character != 0 && FindKeyEquivalent(main.get(), character, mask) != nullptr)
    return PerformKeyEquivalent(main.get(), character, mask);
  // A character typed with Shift on its key (Ctrl with Shift and the key of
  // "=" types "+") is that character's key equivalent without Shift, as the
  // desktop's programs take it, when no item has the key with Shift.
  if ((mask & kModifierShift) != 0) {
    const uint32_t typed = characterOf(key->keyval);
    // For Ctrl, Shift and "=", this looks for "+" with Command alone. With a letter both
    // characters are the same in lower case, so Ctrl+Shift+S does not fall back to the item of
    // Ctrl+S.
    if (typed != 0 && typed != character && FindKeyEquivalent(main.get(), typed, mask & ~kModifierShift) != nullptr)
      return PerformKeyEquivalent(main.get(), typed, mask & ~kModifierShift);
  }
  return false;
}

namespace {
// The latest pop-up as it was when shown. It stays readable after the menu has closed, and its
// count lets a caller tell a new pop-up from an old one.
PopUpShown gPopUpShown;

// Titles and sensitivities are added in pairs, so that the two lists have equal length and the
// same index means the same row.
void RecordPopUpShown(GtkWidget* menu) {
  ++gPopUpShown.count;
  gPopUpShown.titles.clear();
  gPopUpShown.sensitive.clear();
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* c = children; c != nullptr; c = c->next) {
    auto* child = static_cast<GtkWidget*>(c->data);
    // Leaves out the hidden one of an alternate pair, so the record shows what the user sees.
    if (!gtk_widget_get_visible(child)) continue;
    if (!GTK_IS_MENU_ITEM(child)) continue;
    if (GTK_IS_SEPARATOR_MENU_ITEM(child)) {
      gPopUpShown.titles.emplace_back("-");
      gPopUpShown.sensitive.push_back(false);
      continue;
    }
    gPopUpShown.sensitive.push_back(gtk_widget_get_sensitive(child) != FALSE);
    // The title is the last label of the item's row (after the check mark).
    std::string title;
    GtkWidget* row = gtk_bin_get_child(GTK_BIN(child));
    if (row != nullptr && GTK_IS_LABEL(row)) {
      title = gtk_label_get_text(GTK_LABEL(row));
    } else if (row != nullptr && GTK_IS_CONTAINER(row)) {
      GList* parts = gtk_container_get_children(GTK_CONTAINER(row));
      for (GList* q = parts; q != nullptr; q = q->next)
        if (GTK_IS_LABEL(q->data)) title = gtk_label_get_text(GTK_LABEL(q->data));
      g_list_free(parts);
    }
    gPopUpShown.titles.push_back(title);
  }
  g_list_free(children);
}
}  // namespace

PopUpShown LastPopUpShown() { return gPopUpShown; }

namespace {
// The pop-ups RunPopUpMenu runs now, the outermost first.
std::vector<GtkWidget*> gRunningPopUps;

// The picture of the item titled so in the menu shell, or null.
// The mapped item of the shell whose label is the title, and its picture.
GtkWidget* ItemTitledIn(GtkWidget* shell, const std::string& title, GtkWidget** picture) {
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* c = children; c != nullptr && found == nullptr; c = c->next) {
    auto* item = static_cast<GtkWidget*>(c->data);
    GtkWidget* box = GTK_IS_MENU_ITEM(item) ? gtk_bin_get_child(GTK_BIN(item)) : nullptr;
    // An item that is not mapped has no place on the screen to report.
    if (box == nullptr || !GTK_IS_BOX(box) || !gtk_widget_get_mapped(item)) continue;
    GtkWidget* image = nullptr;
    bool titled = false;
    GList* parts = gtk_container_get_children(GTK_CONTAINER(box));
    for (GList* p = parts; p != nullptr; p = p->next) {
      auto* part = static_cast<GtkWidget*>(p->data);
      // The image and the title are looked for in one pass, and the image counts once the row
      // proves to be the right one.
      if (GTK_IS_IMAGE(part)) image = part;
      if (GTK_IS_ACCEL_LABEL(part) && title == gtk_label_get_text(GTK_LABEL(part))) titled = true;
    }
    g_list_free(parts);
    if (titled) {
      // Ends the loop, so the first of several rows with the same title wins.
      found = item;
      if (picture != nullptr) *picture = image;
    }
  }
  g_list_free(children);
  return found;
}

GtkWidget* ItemPictureIn(GtkWidget* shell, const std::string& title) {
  GtkWidget* image = nullptr;
  return ItemTitledIn(shell, title, &image) != nullptr ? image : nullptr;
}

// The widget's allocation in screen pixels.
bool ScreenBoxOf(GtkWidget* widget, ScreenBox* box) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0, originX = 0, originY = 0;
  // Position within the toplevel plus the toplevel's origin on the screen: a widget at (10, 40) in
  // a window at (200, 100) gives (210, 140). Widgets without a common toplevel cannot be
  // translated and give false.
  if (!gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y)) return false;
  gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  *box = ScreenBox{originX + x, originY + y, allocation.width, allocation.height};
  return true;
}
}  // namespace

void CancelPopUpMenus() {
  // Walks a copy, from the innermost pop-up outwards. RunPopUpMenu takes each menu off the real
  // list when its loop returns, and an outer loop cannot return before the loops nested in it.
  const std::vector<GtkWidget*> running = gRunningPopUps;
  for (auto it = running.rbegin(); it != running.rend(); ++it) gtk_menu_shell_cancel(GTK_MENU_SHELL(*it));
}

int32_t PopUpMenusShown() { return static_cast<int32_t>(gRunningPopUps.size()); }

bool ShownMenuItemPicture(const std::string& title, ScreenBox* box) {
  GtkWidget* image = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* t = toplevels; t != nullptr && image == nullptr; t = t->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(t->data));
    // GTK puts an open menu into a toplevel window of its own as its child, which is how menus are
    // told from other windows here.
    if (child != nullptr && GTK_IS_MENU(child) && gtk_widget_get_mapped(child))
      image = ItemPictureIn(child, title);
  }
  g_list_free(toplevels);
  // With a null box the call just answers whether the item is shown; otherwise it also needs a
  // position that can be worked out.
  if (image == nullptr || box == nullptr) return image != nullptr;
  return ScreenBoxOf(image, box);
}

// Searches like ShownMenuItemPicture, but gives the box of the whole row.
bool ShownMenuItem(const std::string& title, ScreenBox* box) {
  GtkWidget* item = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* t = toplevels; t != nullptr && item == nullptr; t = t->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(t->data));
    if (child != nullptr && GTK_IS_MENU(child) && gtk_widget_get_mapped(child))
      item = ItemTitledIn(child, title, nullptr);
  }
  g_list_free(toplevels);
  if (item == nullptr || box == nullptr) return item != nullptr;
  return ScreenBoxOf(item, box);
}

// Shows the menu and blocks in a nested main loop until it closes, so timers and other events of
// the program run in the meantime. The answer is the index of the item chosen, or -1 when none was
// or the menu could not be shown.
int32_t RunPopUpMenu(const PopUpRequest& request) {
  if (request.menu == nullptr || request.view == nullptr) return -1;
  auto* anchor = static_cast<GtkWidget*>(request.view->Handle());
  GdkWindow* window = anchor != nullptr ? gtk_widget_get_window(anchor) : nullptr;
  // The view needs a window on the display already, since the menu is placed relative to it.
  if (window == nullptr) return -1;

  // The caller owns the menu; the renderer shares it without owning it.
  MenuPtr shared(request.menu, [](Menu*) {});
  GtkWidget* menu = gtk_menu_new();
  // An own reference keeps the menu valid to the end of this function, even if the view it is
  // attached to goes while the loop runs.
  g_object_ref_sink(menu);
  gtk_menu_attach_to_widget(GTK_MENU(menu), anchor, nullptr);
  // Made before the menu pops up, so that its "show" handler updates the model in time.
  auto owner = std::make_unique<ShellRenderer>(shared, menu, false, true);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // Quitting just marks the loop as finished. The event being handled still runs to its end, so a
  // click can set the chosen index before g_main_loop_run returns.
  gulong done = g_signal_connect_swapped(menu, "deactivate", G_CALLBACK(g_main_loop_quit), loop);

  // The anchor is at least one pixel each way: a frame of width 0 becomes 1.
  GdkRectangle rect{int(request.frame.x), int(request.frame.y), std::max(1, int(request.frame.width)),
                    std::max(1, int(request.frame.height))};
  // A copy of the event being handled, or null outside of one; GTK takes the device and time for
  // its grab from it.
  GdkEvent* trigger = gtk_get_current_event();
  // A pull-down hangs its top left corner from the frame's bottom left; otherwise the menu's top
  // left lies on the frame's own, covering it.
  if (request.pullsDown)
    gtk_menu_popup_at_rect(GTK_MENU(menu), window, &rect, GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
  else
    gtk_menu_popup_at_rect(GTK_MENU(menu), window, &rect, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
  if (trigger != nullptr) gdk_event_free(trigger);
  if (request.selected >= 0) {
    // Starts with the current choice highlighted; an item without a row is left out.
    if (GtkWidget* item = owner->WidgetOf(request.menu->ItemAt(request.selected)))
      gtk_menu_shell_select_item(GTK_MENU_SHELL(menu), item);
  }
  // If GTK could not show the menu, no "deactivate" would come to end the loop, so it is not
  // entered.
  if (gtk_widget_get_visible(menu)) {
    RecordPopUpShown(menu);
    gRunningPopUps.push_back(menu);
    g_main_loop_run(loop);
    // Removed by value and not as the last entry, so the order in which pop-ups leave does not
    // matter.
    gRunningPopUps.erase(std::remove(gRunningPopUps.begin(), gRunningPopUps.end(), menu),
                         gRunningPopUps.end());
  }
  // Destroying the menu below may deactivate it once more, and that must not reach a loop already
  // released.
  g_signal_handler_disconnect(menu, done);
  g_main_loop_unref(loop);
  const int32_t chosen = owner->Chosen();
  // The choice has been read by now. The renderer stops observing the caller's menu and clears its
  // rows before the shell they live in is destroyed.
  owner.reset();
  gtk_widget_destroy(menu);
  g_object_unref(menu);
  return chosen;
}

}  // namespace host::gtk
