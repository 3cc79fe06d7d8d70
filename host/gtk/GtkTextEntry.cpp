/*
 * Wraps a GTK text widget as an editable field laid over a native view. GTK signals enter through
 * the free functions, which forward to the Handle methods, and those tell the client if there is
 * one. Geometry setters store the frame or clip and go through PlaceInClipper; the overlay then
 * asks HandleChildPosition for the clipper's rectangle. Setters for font size and colours store
 * their value and have ApplyStyle rebuild the whole style sheet. The view must outlive the entry,
 * since the destructor still uses its overlay and its drawing widget.
 */
#include "host/gtk/GtkTextEntry.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/Keyboard.h"
#include "host/gtk/GtkNativeView.h"
#include "host/gtk/GtkPlatform.h"

namespace host::gtk {

namespace {

GtkWidget* W(void* p) { return static_cast<GtkWidget*>(p); }

// The sender is the GtkEntry for one line but the GtkTextBuffer for more, so it stays untyped.
void OnChanged(gpointer, gpointer data) { static_cast<GtkTextEntry*>(data)->HandleChanged(); }

gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<GtkTextEntry*>(data)->HandleFocusIn();
  // FALSE lets GTK's own focus handling run as well, which shows the cursor and starts the input
  // method.
  return FALSE;
}

gboolean OnFocusOut(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<GtkTextEntry*>(data)->HandleFocusOut();
  return FALSE;
}

gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  return static_cast<GtkTextEntry*>(data)->HandleKeyPress(event) ? TRUE : FALSE;
}

gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  // GDK reports double and triple clicks as extra events of other types beside the plain presses,
  // so the client hears of each press once.
  if (event->type != GDK_BUTTON_PRESS || event->button != 1) return FALSE;
  // The sense is inverted: true from the client lets the editor go on with the click, while false
  // becomes TRUE here and stops the event before the editor sees it.
  return static_cast<GtkTextEntry*>(data)->HandleButtonPress() ? FALSE : TRUE;
}

// The clipper's drawing, its children's included, bounded by its allocation.
// Its window alone does not bound them: GTK draws a child without a window
// of its own (the one-line GtkEntry) within the child's own clip, so the
// part of the entry beyond the clipper's right and bottom edges would reach
// the panes beside it.
gboolean OnClipperDraw(GtkWidget* clipper, cairo_t* cr, gpointer) {
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(clipper), gtk_widget_get_allocated_height(clipper));
  cairo_clip(cr);
  // The class's draw runs directly under the clip; TRUE below then keeps the default handler from
  // drawing everything a second time without it.
  GTK_WIDGET_GET_CLASS(clipper)->draw(clipper, cr);
  cairo_restore(cr);
  return TRUE;
}

gboolean OnChildPosition(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation, gpointer data) {
  return static_cast<GtkTextEntry*>(data)->HandleChildPosition(widget, allocation) ? TRUE : FALSE;
}

std::string CssColour(const RGBA& c) {
  // Colour components go from 0..1 to whole numbers up to 255: 0.5 gives 127.5, which rounds to
  // 128. Alpha stays a fraction.
  char text[96];
  std::snprintf(text, sizeof text, "rgba(%d,%d,%d,%.3f)", int(std::lround(c.red * 255)),
                int(std::lround(c.green * 255)), int(std::lround(c.blue * 255)), c.alpha);
  return text;
}

}  // namespace

GtkTextEntry::GtkTextEntry(GtkNativeView* view, bool multiLine, TextEntryClient* client)
    : view_(view), multiLine_(multiLine), client_(client) {
  overlay_ = view->ContainerHandle();
  if (multiLine) {
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    // Nothing scrolls sideways, so long lines have to wrap; only the height scrolls.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_NONE);
    GtkWidget* text = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(text), GTK_WRAP_CHAR);
    // Tab moves the focus on instead of inserting a tab character.
    gtk_text_view_set_accepts_tab(GTK_TEXT_VIEW(text), FALSE);
    gtk_container_add(GTK_CONTAINER(scrolled), text);
    gtk_widget_show(text);
    outer_ = scrolled;
    editor_ = text;
    // The text view has no "changed" signal of its own; its buffer has. The destructor therefore
    // disconnects from the buffer separately.
    g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(text)), "changed", G_CALLBACK(OnChanged), this);
  } else {
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_has_frame(GTK_ENTRY(entry), FALSE);
    // An entry otherwise asks for room for many characters, which would keep it wider than a
    // narrow frame.
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
    outer_ = entry;
    editor_ = entry;
    g_signal_connect(entry, "changed", G_CALLBACK(OnChanged), this);
  }
  // The entry's own reference, given back in the destructor. In the multi-line case editor_ has
  // none: it lives through its scrolled window.
  g_object_ref_sink(outer_);
  gtk_widget_set_name(W(editor_), "spirelle-text-entry");
  g_signal_connect(editor_, "focus-in-event", G_CALLBACK(OnFocusIn), this);
  g_signal_connect(editor_, "focus-out-event", G_CALLBACK(OnFocusOut), this);
  g_signal_connect(editor_, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(editor_, "button-press-event", G_CALLBACK(OnButtonPress), this);
  css_ = gtk_css_provider_new();
  gtk_style_context_add_provider(gtk_widget_get_style_context(W(editor_)), GTK_STYLE_PROVIDER(css_),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  // A provider added to one widget's context does not reach its children or parent, so the
  // scrolled window needs the sheet too.
  if (multiLine)
    gtk_style_context_add_provider(gtk_widget_get_style_context(W(outer_)), GTK_STYLE_PROVIDER(css_),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  ApplyStyle();
  // The layout has a window of its own: what of the entry lies outside it
  // is not reached by the pointer; its drawing is bounded by its own draw
  // handler.
  clipper_ = gtk_layout_new(nullptr, nullptr);
  g_object_ref_sink(clipper_);
  g_signal_connect(clipper_, "draw", G_CALLBACK(OnClipperDraw), nullptr);
  gtk_layout_put(GTK_LAYOUT(clipper_), W(outer_), 0, 0);
  gtk_widget_show(W(outer_));
  positionHandler_ = g_signal_connect(overlay_, "get-child-position", G_CALLBACK(OnChildPosition), this);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), W(clipper_));
  gtk_widget_show(W(clipper_));
}

GtkTextEntry::~GtkTextEntry() {
  client_ = nullptr;
  // The overlay belongs to the view and stays behind; a handler left on it would call into a
  // deleted entry.
  if (positionHandler_ != 0) g_signal_handler_disconnect(overlay_, positionHandler_);
  // Cut before the focus moves below, so the teardown does not reach the client as an end of
  // editing.
  g_signal_handlers_disconnect_by_data(editor_, this);
  if (multiLine_) g_signal_handlers_disconnect_by_data(gtk_text_view_get_buffer(GTK_TEXT_VIEW(editor_)), this);
  // The keyboard goes back to the drawing rather than to some other widget.
  if (gtk_widget_is_focus(W(editor_))) gtk_widget_grab_focus(W(view_->Handle()));
  if (gtk_widget_get_parent(W(clipper_)) != nullptr) gtk_container_remove(GTK_CONTAINER(overlay_), W(clipper_));
  // Destroying the clipper destroys what it holds; the references taken in the constructor keep
  // both objects valid until they are dropped here.
  gtk_widget_destroy(W(clipper_));
  g_object_unref(clipper_);
  g_object_unref(outer_);
  g_object_unref(css_);
}

void GtkTextEntry::ApplyStyle() {
  // No frame, no padding, no minimum: the entry is exactly the frame it is
  // given, in the field's font size and colours.
  char size[32];
  std::snprintf(size, sizeof size, "%.2fpx", fontSize_);
  // A text view paints its text and background in an inner "text" node, so the rule has to name
  // that node as well.
  const std::string selector = multiLine_ ? "#spirelle-text-entry, #spirelle-text-entry text" : "#spirelle-text-entry";
  std::string css = selector + " { min-height: 0; min-width: 0; padding: 0 1px; margin: 0; border: none;"
                               " box-shadow: none; outline: none; font-size: " +
                    size + "; background-color: " + CssColour(background_) + ";";
  // Without a colour of its own the field keeps the theme's text colour.
  if (hasTextColor_) css += " color: " + CssColour(textColor_) + ";";
  css += " } scrolledwindow { border: none; }";
  // Loading replaces what the provider held before, so each call must write the complete sheet.
  gtk_css_provider_load_from_data(GTK_CSS_PROVIDER(css_), css.c_str(), -1, nullptr);
}

Rect GtkTextEntry::ShownRect() const {
  // An empty clip means no clip, not a hidden entry: the whole frame shows. Hiding is done by
  // SetVisible.
  if (clip_.width <= 0 || clip_.height <= 0) return frame_;
  return clip_;
}

void GtkTextEntry::PlaceInClipper() {
  const Rect shown = ShownRect();
  // At least the toolkit's minimum, as the entry needs it.
  gtk_widget_set_size_request(W(outer_), std::max(int(std::lround(frame_.width)), 1),
                              std::max(int(std::lround(frame_.height)), 1));
  // With the frame at x 10 and the clip at x 30 the entry goes to -20: its first 20 pixels fall
  // outside the clipper, and the rest stays where the frame puts it in the view.
  gtk_layout_move(GTK_LAYOUT(clipper_), W(outer_), int(std::lround(frame_.x - shown.x)),
                  int(std::lround(frame_.y - shown.y)));
  // The overlay asks for the rectangle only while it allocates, so a new frame or clip takes
  // effect through this resize.
  gtk_widget_queue_resize(W(clipper_));
}

bool GtkTextEntry::HandleChildPosition(void* widget, void* allocation) {
  // False leaves the view's other overlay children to GTK's own placing.
  if (widget != clipper_) return false;
  auto* a = static_cast<GdkRectangle*>(allocation);
  const Rect shown = ShownRect();
  a->x = int(std::lround(shown.x));
  a->y = int(std::lround(shown.y));
  // A width of 0.4 rounds to 0 and is raised to 1.
  a->width = std::max(int(std::lround(shown.width)), 1);
  a->height = std::max(int(std::lround(shown.height)), 1);
  return true;
}

void GtkTextEntry::SetFrame(const Rect& frame) {
  frame_ = frame;
  PlaceInClipper();
}

void GtkTextEntry::SetClip(const Rect& clip) {
  clip_ = clip;
  PlaceInClipper();
}

void GtkTextEntry::SetVisible(bool visible) { gtk_widget_set_visible(W(clipper_), visible ? TRUE : FALSE); }

bool GtkTextEntry::IsVisible() const { return gtk_widget_get_visible(W(clipper_)) != FALSE; }

void GtkTextEntry::SetText(const std::string& text) {
  // GTK emits "changed" during the call below, and HandleChanged stays silent while the count is
  // above zero. Text set by the program is thus not reported as an edit.
  ++blockChanges_;
  if (multiLine_)
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(editor_)), text.c_str(), int(text.size()));
  else
    gtk_entry_set_text(GTK_ENTRY(editor_), text.c_str());
  --blockChanges_;
}

std::string GtkTextEntry::GetText() const {
  // This string belongs to the entry and is copied; the buffer's text below is a fresh allocation
  // and must be freed.
  if (!multiLine_) return gtk_entry_get_text(GTK_ENTRY(editor_));
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(editor_));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
  std::string out = text != nullptr ? text : "";
  g_free(text);
  return out;
}

void GtkTextEntry::SetPlaceholder(const std::string& text) {
  // Ignored for more lines, as GtkTextView has no placeholder.
  if (!multiLine_) gtk_entry_set_placeholder_text(GTK_ENTRY(editor_), text.c_str());
}

void GtkTextEntry::SetFontSize(double points) {
  // The number goes into the sheet as CSS pixels, unconverted: 11 gives an 11 px font.
  fontSize_ = points;
  ApplyStyle();
}

void GtkTextEntry::SetTextColor(const RGBA* colour) {
  hasTextColor_ = colour != nullptr;
  if (colour != nullptr) textColor_ = *colour;
  ApplyStyle();
}

void GtkTextEntry::SetBackgroundColor(const RGBA& colour) {
  background_ = colour;
  ApplyStyle();
}

void GtkTextEntry::SetEditable(bool editable) {
  if (multiLine_)
    gtk_text_view_set_editable(GTK_TEXT_VIEW(editor_), editable ? TRUE : FALSE);
  else
    gtk_editable_set_editable(GTK_EDITABLE(editor_), editable ? TRUE : FALSE);
  // A read-only field also drops out of the Tab order.
  gtk_widget_set_can_focus(W(editor_), editable ? TRUE : FALSE);
}

void GtkTextEntry::SetWrapByWords(bool words) {
  // Breaks fall between words, or inside a word that is wider than the line.
  if (multiLine_) gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(editor_), words ? GTK_WRAP_WORD_CHAR : GTK_WRAP_CHAR);
}

// Offsets count characters, not bytes. In both kinds of entry a negative end means the end of the
// text.
void GtkTextEntry::SelectRange(int32_t start, int32_t end) {
  if (multiLine_) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(editor_));
    GtkTextIter a, b;
    gtk_text_buffer_get_iter_at_offset(buffer, &a, start);
    if (end < 0)
      gtk_text_buffer_get_end_iter(buffer, &b);
    else
      gtk_text_buffer_get_iter_at_offset(buffer, &b, end);
    // The cursor comes first, then the anchor: for 2 to 5 the cursor stands at 5, and Shift with
    // an arrow key extends from there.
    gtk_text_buffer_select_range(buffer, &b, &a);
  } else {
    gtk_editable_select_region(GTK_EDITABLE(editor_), start, end);
  }
}

void GtkTextEntry::GetSelection(int32_t* start, int32_t* end) const {
  int a = 0, b = 0;
  if (multiLine_) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(editor_));
    GtkTextIter i, j;
    gtk_text_buffer_get_selection_bounds(buffer, &i, &j);
    a = gtk_text_iter_get_offset(&i);
    b = gtk_text_iter_get_offset(&j);
  } else if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(editor_), &a, &b)) {
    // Without a selection both ends are the cursor's position; the text buffer gives the same by
    // itself.
    a = b = gtk_editable_get_position(GTK_EDITABLE(editor_));
  }
  if (start != nullptr) *start = std::min(a, b);
  if (end != nullptr) *end = std::max(a, b);
}

// Unlike SetText this does not block the change signal: the client can hear of the deletion and
// again of the insertion.
void GtkTextEntry::ReplaceSelection(const std::string& text) {
  if (multiLine_) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(editor_));
    gtk_text_buffer_delete_selection(buffer, TRUE, TRUE);
    gtk_text_buffer_insert_at_cursor(buffer, text.c_str(), int(text.size()));
    return;
  }
  GtkEditable* editable = GTK_EDITABLE(editor_);
  gtk_editable_delete_selection(editable);
  int position = gtk_editable_get_position(editable);
  // The length is in bytes but the position in characters. GTK moves the position past the new
  // text: a two-byte "é" inserted at 3 leaves it at 4, where the cursor is then set.
  gtk_editable_insert_text(editable, text.c_str(), int(text.size()), &position);
  gtk_editable_set_position(editable, position);
}

void GtkTextEntry::InsertNewline() {
  if (multiLine_) ReplaceSelection("\n");
}

void GtkTextEntry::Focus() {
  if (!gtk_widget_get_visible(W(clipper_))) return;
  gtk_widget_grab_focus(W(editor_));
}

// True while the editor is its window's focus widget, even when the window itself lacks the
// keyboard.
bool GtkTextEntry::HasFocus() const { return gtk_widget_is_focus(W(editor_)) != FALSE; }

void GtkTextEntry::Unfocus() {
  // Another widget that holds the focus keeps it. In an active window the grab below ends the
  // editing through HandleFocusOut.
  if (!HasFocus()) return;
  gtk_widget_grab_focus(W(view_->Handle()));
}

void GtkTextEntry::QueueDraw() { gtk_widget_queue_draw(W(clipper_)); }

void GtkTextEntry::HandleChanged() {
  if (blockChanges_ == 0 && client_ != nullptr) client_->TextEntryChanged();
}

void GtkTextEntry::HandleFocusIn() {
  if (client_ != nullptr) client_->TextEntryFocused();
}

void GtkTextEntry::HandleFocusOut() {
  // The window losing the keyboard to another program does not end the
  // editing: the entry is still its window's focus.
  if (gtk_widget_is_focus(W(editor_))) return;
  if (client_ != nullptr) client_->TextEntryEditingEnded();
}

// Without a client the click goes on to the editor.
bool GtkTextEntry::HandleButtonPress() { return client_ == nullptr || client_->TextEntryMouseDown(); }

// The client sees the key before the editor does: true consumes it, so nothing is typed, and false
// leaves it to GTK.
bool GtkTextEntry::HandleKeyPress(const void* gdkEventKey) {
  if (client_ == nullptr) return false;
  const auto* k = static_cast<const GdkEventKey*>(gdkEventKey);
  KeyEvent key;
  key.keyCode = KeyCodeOfGdkKeyEvent(k);
  key.modifiers = ModifiersOfGdkState(k->state);
  char16_t special = FunctionKeyCharacter(key.keyCode, key.modifiers);
  // Shift+Tab usually arrives as this key value. It is passed on as character 25 unless
  // FunctionKeyCharacter already gave one.
  if (special == 0 && k->keyval == GDK_KEY_ISO_Left_Tab) special = 25;
  if (special != 0) {
    key.characters.push_back(special);
  } else if (const gunichar c = gdk_keyval_to_unicode(k->keyval); c != 0) {
    // Beyond 16 bits the character becomes a UTF-16 surrogate pair: U+1F600 less 0x10000 is
    // 0xF600, giving 0xD83D and 0xDE00.
    if (c >= 0x10000) {
      key.characters.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
      key.characters.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      key.characters.push_back(char16_t(c));
    }
  }
  return client_->TextEntryKeyDown(key);
}

}  // namespace host::gtk
