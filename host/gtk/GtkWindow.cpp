#include "host/gtk/GtkWindow.h"

#include "host/gtk/GtkMenus.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/gtk/GtkPlatform.h"

namespace host::gtk {

namespace {

GtkWidget* W(void* p) { return static_cast<GtkWidget*>(p); }
GtkWindow* Win(void* p) { return GTK_WINDOW(p); }

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  return static_cast<GtkHostWindow*>(self)->HandleDelete() ? TRUE : FALSE;
}

gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkHostWindow*>(self)->HandleFocus(true);
  return FALSE;
}

gboolean OnFocusOut(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkHostWindow*>(self)->HandleFocus(false);
  return FALSE;
}

gboolean OnState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  static_cast<GtkHostWindow*>(self)->HandleState(event->changed_mask, event->new_window_state);
  return FALSE;
}

gboolean OnMap(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkHostWindow*>(self)->HandleMap();
  return FALSE;
}

gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  static_cast<GtkHostWindow*>(self)->HandleConfigure(event->x, event->y, event->width, event->height);
  return FALSE;
}

// How long the window manager is given to answer a request for the frame
// it will give a window (it answers within a round trip or two).
constexpr gint64 kFrameEstimateWait = G_USEC_PER_SEC / 2;
constexpr gulong kFrameEstimatePoll = 1000;  // microseconds

// The window's _NET_FRAME_EXTENTS (left, right, top, bottom) as the window
// manager set it; false while it has set none.
bool ReadFrameExtents(GdkWindow* gdk, double out[4]) {
  GdkAtom type = GDK_NONE;
  gint format = 0, length = 0;
  guchar* data = nullptr;
  bool read = false;
  if (gdk_property_get(gdk, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"), gdk_atom_intern_static_string("CARDINAL"),
                       0, 4 * 4, FALSE, &type, &format, &length, &data) &&
      data != nullptr && format == 32 && length >= int(4 * sizeof(long))) {
    const long* v = reinterpret_cast<const long*>(data);
    for (int i = 0; i < 4; ++i) out[i] = double(v[i]);
    read = true;
  }
  g_free(data);
  return read;
}

// The frame a window manager will give the window before it is mapped: it
// is asked (_NET_REQUEST_FRAME_EXTENTS) and answers by setting the asking
// window's _NET_FRAME_EXTENTS, awaited with a deadline. False without a
// window manager that offers it, for a window without decorations, or when
// no answer came. The request needs an X window: a hidden stand-in of the
// same kind asks, since making the window's own now would lay its content
// out at the size it has yet (GTK sizes a window's content when it makes
// its X window, and afterwards only when the window manager answers).
bool EstimateFrameExtents(GtkWidget* window, double out[4]) {
  GtkWindow* like = GTK_WINDOW(window);
  if (!gtk_window_get_decorated(like)) return false;
  GdkScreen* screen = gtk_widget_get_screen(window);
  if (screen == nullptr || !GDK_IS_X11_SCREEN(screen) ||
      !gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS")))
    return false;
  GtkWidget* standIn = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_type_hint(GTK_WINDOW(standIn), gtk_window_get_type_hint(like));
  gtk_window_set_resizable(GTK_WINDOW(standIn), gtk_window_get_resizable(like));
  gtk_window_set_deletable(GTK_WINDOW(standIn), gtk_window_get_deletable(like));
  gtk_window_set_transient_for(GTK_WINDOW(standIn), gtk_window_get_transient_for(like));
  gtk_widget_realize(standIn);
  GdkWindow* gdk = gtk_widget_get_window(standIn);
  bool answered = false;
  if (gdk != nullptr && GDK_IS_X11_WINDOW(gdk)) {
    GdkDisplay* display = gdk_window_get_display(gdk);
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = gdk_x11_window_get_xid(gdk);
    request.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_REQUEST_FRAME_EXTENTS");
    request.xclient.format = 32;
    XSendEvent(xdisplay, gdk_x11_window_get_xid(gdk_screen_get_root_window(screen)), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
    const gint64 deadline = g_get_monotonic_time() + kFrameEstimateWait;
    do {
      XSync(xdisplay, False);
      answered = ReadFrameExtents(gdk, out);
      if (!answered) g_usleep(kFrameEstimatePoll);
    } while (!answered && g_get_monotonic_time() < deadline);
  }
  gtk_widget_destroy(standIn);
  return answered;
}

GdkWindowTypeHint HintOf(WindowTypeHint hint) {
  switch (hint) {
    case WindowTypeHint::kUtility:
      return GDK_WINDOW_TYPE_HINT_UTILITY;
    case WindowTypeHint::kDialog:
      return GDK_WINDOW_TYPE_HINT_DIALOG;
    case WindowTypeHint::kSplash:
      return GDK_WINDOW_TYPE_HINT_SPLASHSCREEN;
    case WindowTypeHint::kTooltip:
      return GDK_WINDOW_TYPE_HINT_TOOLTIP;
    case WindowTypeHint::kNormal:
      break;
  }
  return GDK_WINDOW_TYPE_HINT_NORMAL;
}

}  // namespace

GtkHostWindow::GtkHostWindow(const WindowSpec& spec, WindowClient* client)
    : client_(client), content_(spec.content), wanted_x_(spec.content.x), wanted_y_(spec.content.y) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_ref_sink(window);
  window_ = window;
  gtk_window_set_decorated(Win(window), spec.decorated ? TRUE : FALSE);
  gtk_window_set_deletable(Win(window), spec.closable ? TRUE : FALSE);
  gtk_window_set_resizable(Win(window), spec.resizable ? TRUE : FALSE);
  gtk_window_set_type_hint(Win(window), HintOf(spec.hint));
  gtk_window_set_keep_above(Win(window), spec.keepAbove ? TRUE : FALSE);
  if (spec.passive) {
    gtk_window_set_accept_focus(Win(window), FALSE);
    gtk_window_set_focus_on_map(Win(window), FALSE);
    // An empty input shape: pointer events go to the window below.
    cairo_region_t* none = cairo_region_create();
    gtk_widget_input_shape_combine_region(window, none);
    cairo_region_destroy(none);
  }
  gtk_window_set_skip_taskbar_hint(Win(window), spec.hint == WindowTypeHint::kUtility ? TRUE : FALSE);
  gtk_widget_set_opacity(window, spec.opacity);
  if (spec.menuBar) {
    // The menu bar sits above the content as part of the frame.
    barHeight_ = MenuBarNaturalHeight();
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    GtkWidget* bar = NewMainMenuBar();
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_widget_show_all(box);
    box_ = box;
    g_object_set_data(G_OBJECT(window), "spirelle-has-menu-bar", GINT_TO_POINTER(1));
    g_object_set_data(G_OBJECT(window), "spirelle-menu-bar", bar);
  }
  gtk_window_set_default_size(Win(window), std::max(1, int(spec.content.width)),
                              std::max(1, int(spec.content.height + barHeight_)));
  gtk_window_move(Win(window), int(spec.content.x), int(spec.content.y - barHeight_));
  g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(OnFocusIn), this);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(OnFocusOut), this);
  g_signal_connect(window, "window-state-event", G_CALLBACK(OnState), this);
  g_signal_connect(window, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(window, "map-event", G_CALLBACK(OnMap), this);
}

GtkHostWindow::~GtkHostWindow() {
  client_ = nullptr;
  g_signal_handlers_disconnect_by_data(window_, this);
  if (releaseGrab_ != 0) g_source_remove(releaseGrab_);
  if (grabHeld_) gtk_grab_remove(GTK_WIDGET(window_));
  if (child_ != nullptr) gtk_container_remove(GTK_CONTAINER(box_ != nullptr ? box_ : window_), W(child_));
  gtk_widget_destroy(W(window_));
  g_object_unref(window_);
}

void GtkHostWindow::SetContent(NativeView* view) {
  GtkContainer* holder = GTK_CONTAINER(box_ != nullptr ? box_ : window_);
  if (child_ != nullptr) gtk_container_remove(holder, W(child_));
  child_ = view != nullptr ? view->ContainerHandle() : nullptr;
  if (child_ == nullptr) return;
  // The window's size rules, not the view's first size: neither the view's
  // holder nor its drawing keeps the window from being made smaller than
  // it was made (its size limits say how small it may be).
  gtk_widget_set_size_request(W(child_), 1, 1);
  if (view->Handle() != view->ContainerHandle()) gtk_widget_set_size_request(W(view->Handle()), 1, 1);
  if (box_ != nullptr)
    gtk_box_pack_start(GTK_BOX(box_), W(child_), TRUE, TRUE, 0);
  else
    gtk_container_add(holder, W(child_));
  gtk_widget_show(W(child_));
}

void GtkHostWindow::PlaceFrame() {
  // The window manager places the frame (north-west gravity): the content's
  // corner less the decorations, once they are known.
  double l = 0, t = 0;
  GetFrameExtents(&l, &t, nullptr, nullptr);
  gtk_window_move(Win(window_), int(wanted_x_ - l), int(wanted_y_ - t));
}

void GtkHostWindow::Show() {
  if (!gtk_widget_get_visible(W(window_))) PlaceFrame();
  gtk_widget_show(W(window_));
}

void GtkHostWindow::Present() {
  if (!gtk_widget_get_visible(W(window_))) PlaceFrame();
  // A window manager may drop a focus request for a window not mapped yet:
  // it is asked again once the window is mapped.
  presentAtMap_ = !gtk_widget_get_mapped(W(window_));
  gtk_window_present(Win(window_));
}

void GtkHostWindow::HandleMap() {
  extentsValid_ = false;
  // The decorations are known now: the content goes where it was asked.
  PlaceFrame();
  if (presentAtMap_) {
    presentAtMap_ = false;
    gtk_window_present(Win(window_));
  }
}

void GtkHostWindow::Hide() {
  presentAtMap_ = false;
  extentsValid_ = false;
  estimateAsked_ = false;
  movePending_ = false;
  gtk_widget_hide(W(window_));
  if (focused_) HandleFocus(false);
}

bool GtkHostWindow::IsVisible() const { return gtk_widget_get_visible(W(window_)) != FALSE; }

void GtkHostWindow::SetTitle(const std::string& title) { gtk_window_set_title(Win(window_), title.c_str()); }

std::string GtkHostWindow::GetTitle() const {
  const char* title = gtk_window_get_title(Win(window_));
  return title != nullptr ? title : "";
}

void GtkHostWindow::SetOpacity(double opacity) { gtk_widget_set_opacity(W(window_), opacity); }

void GtkHostWindow::SetResizable(bool resizable) { gtk_window_set_resizable(Win(window_), resizable ? TRUE : FALSE); }

bool GtkHostWindow::IsResizable() const { return gtk_window_get_resizable(Win(window_)) != FALSE; }

void GtkHostWindow::SetSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight) {
  GdkGeometry geometry{};
  int hints = 0;
  if (minWidth > 0 || minHeight > 0) {
    geometry.min_width = std::max(minWidth, 1);
    geometry.min_height = std::max(minHeight, 1) + int(barHeight_);
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (maxWidth > 0 || maxHeight > 0) {
    geometry.max_width = maxWidth > 0 ? maxWidth : G_MAXSHORT;
    geometry.max_height = maxHeight > 0 ? maxHeight + int(barHeight_) : G_MAXSHORT;
    hints |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(Win(window_), nullptr, hints != 0 ? &geometry : nullptr, GdkWindowHints(hints));
}

Rect GtkHostWindow::GetContentRect() const { return content_; }

void GtkHostWindow::GetFrameExtents(double* left, double* top, double* right, double* bottom) const {
  // The answer is kept until the window is mapped or configured again.
  if (!extentsValid_) {
    double lrtb[4] = {0, 0, 0, 0};
    GdkWindow* gdk = gtk_widget_get_window(W(window_));
    if (gdk != nullptr && gtk_widget_get_mapped(W(window_))) {
      // The window manager's own statement, read in one request; none
      // without a window manager.
      ReadFrameExtents(gdk, lrtb);
      // Asked again once the server maps the window (a window manager has
      // framed it by then) or configures it.
      extentsValid_ = true;
    } else if (!estimateAsked_) {
      // Not shown yet: the window manager's estimate, so that a window is
      // placed with its frame before it appears (asked once while hidden).
      estimateAsked_ = true;
      estimated_ = EstimateFrameExtents(W(window_), estimate_);
    }
    if (!extentsValid_ && estimated_) std::copy(estimate_, estimate_ + 4, lrtb);
    extents_[0] = lrtb[0];
    extents_[2] = lrtb[1];
    extents_[1] = lrtb[2];
    extents_[3] = lrtb[3];
  }
  if (left != nullptr) *left = extents_[0];
  // The menu bar counts as part of the frame.
  if (top != nullptr) *top = extents_[1] + barHeight_;
  if (right != nullptr) *right = extents_[2];
  if (bottom != nullptr) *bottom = extents_[3];
}

void GtkHostWindow::MoveContentTo(double x, double y) {
  content_.x = wanted_x_ = std::round(x);
  content_.y = wanted_y_ = std::round(y);
  movePending_ = true;
  PlaceFrame();
}

void GtkHostWindow::ResizeContent(double width, double height) {
  content_.width = std::max(1.0, std::round(width));
  content_.height = std::max(1.0, std::round(height));
  gtk_window_resize(Win(window_), int(content_.width), int(content_.height + barHeight_));
}

void GtkHostWindow::SetTransientFor(HostWindow* parent, bool modal) {
  parent_ = parent;
  gtk_window_set_transient_for(Win(window_), parent != nullptr ? Win(parent->Handle()) : nullptr);
  gtk_window_set_modal(Win(window_), parent != nullptr && modal ? TRUE : FALSE);
  gtk_window_set_destroy_with_parent(Win(window_), FALSE);
}

// The program's other windows take no input while the grab is on; the
// window's own modal hint stays as the sheets set it (asking the window
// manager each run costs more than the whole nested loop).
void GtkHostWindow::SetAppModal(bool modal) {
  if (modal == appModal_) return;
  appModal_ = modal;
  if (modal) {
    if (releaseGrab_ != 0) {
      // The grab of the run just ended is still on: it is kept.
      g_source_remove(releaseGrab_);
      releaseGrab_ = 0;
    } else if (!grabHeld_) {
      gtk_grab_add(GTK_WIDGET(window_));
      grabHeld_ = true;
    }
  } else if (grabHeld_ && releaseGrab_ == 0) {
    releaseGrab_ = g_idle_add_full(G_PRIORITY_HIGH, reinterpret_cast<GSourceFunc>(&GtkHostWindow::ReleaseGrab), this,
                                   nullptr);
  }
}

int GtkHostWindow::ReleaseGrab(void* data) {
  auto* self = static_cast<GtkHostWindow*>(data);
  self->releaseGrab_ = 0;
  if (self->grabHeld_ && !self->appModal_) {
    gtk_grab_remove(GTK_WIDGET(self->window_));
    self->grabHeld_ = false;
  }
  return G_SOURCE_REMOVE;
}

bool GtkHostWindow::IsAppModal() const { return appModal_; }

bool GtkHostWindow::HoldsInputGrab() const { return gtk_grab_get_current() == GTK_WIDGET(window_); }

void GtkHostWindow::SetFullscreen(bool fullscreen) {
  if (fullscreen)
    gtk_window_fullscreen(Win(window_));
  else
    gtk_window_unfullscreen(Win(window_));
}

void GtkHostWindow::SetIconified(bool iconified) {
  if (iconified)
    gtk_window_iconify(Win(window_));
  else
    gtk_window_deiconify(Win(window_));
}

bool GtkHostWindow::HandleDelete() {
  if (client_ != nullptr) client_->WindowCloseRequested();
  return true;  // never closed by the toolkit
}

void GtkHostWindow::HandleFocus(bool in) {
  if (focused_ == in) return;
  focused_ = in;
  if (client_ != nullptr) client_->WindowFocusChanged(in);
}

void GtkHostWindow::HandleState(unsigned changed, unsigned state) {
  if ((changed & (GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_ICONIFIED)) == 0) return;
  fullscreen_ = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  iconified_ = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  if (client_ != nullptr) client_->WindowStateChanged(fullscreen_, iconified_);
}

void GtkHostWindow::HandleConfigure(int x, int y, int width, int height) {
  // Toplevel configure events come in root coordinates of the content.
  (void)x, (void)y;
  extentsValid_ = false;
  int rx = 0, ry = 0;
  if (GdkWindow* gdk = gtk_widget_get_window(W(window_))) gdk_window_get_origin(gdk, &rx, &ry);
  // Below the menu bar.
  ry += int(barHeight_);
  height -= int(barHeight_);
  // Configures that were under way before a move was asked report the old
  // place: the asked one holds until the server reports it.
  if (movePending_ && (rx != int(wanted_x_) || ry != int(wanted_y_))) {
    content_.width = width;
    content_.height = height;
    return;
  }
  movePending_ = false;
  content_ = Rect{double(rx), double(ry), double(width), double(height)};
}

uint64_t GtkHostWindow::GetXWindowId() const {
  GdkWindow* window = gtk_widget_get_window(W(window_));
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return 0;
  return gdk_x11_window_get_xid(window);
}

bool GtkHostWindow::IsMapped() const { return gtk_widget_get_mapped(W(window_)) != FALSE; }

HostWindow* GtkPlatform::CreateWindow(const WindowSpec& spec, WindowClient* client) {
  if (!HasDisplay()) return nullptr;
  return new GtkHostWindow(spec, client);
}

namespace {
// The screens as last read. Reading a work area asks the server, and the
// window operations ask for the screens many times over, so the list is kept
// until the monitors change, and at most a second for the work areas (panels
// come and go without a signal of the display).
struct ScreenCache {
  std::vector<ScreenInfo> screens;
  gint64 readAt = 0;
  bool valid = false;
  bool connected = false;
};
ScreenCache gScreenCache;

void InvalidateScreens() { gScreenCache.valid = false; }
}  // namespace

std::vector<ScreenInfo> GtkPlatform::GetScreens() {
  if (!HasDisplay()) return {};
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return {};
  if (!gScreenCache.connected) {
    gScreenCache.connected = true;
    g_signal_connect(display, "monitor-added", G_CALLBACK(+[](GdkDisplay*, GdkMonitor*) { InvalidateScreens(); }),
                     nullptr);
    g_signal_connect(display, "monitor-removed", G_CALLBACK(+[](GdkDisplay*, GdkMonitor*) { InvalidateScreens(); }),
                     nullptr);
    if (GdkScreen* screen = gdk_display_get_default_screen(display)) {
      g_signal_connect(screen, "monitors-changed", G_CALLBACK(+[](GdkScreen*) { InvalidateScreens(); }), nullptr);
      g_signal_connect(screen, "size-changed", G_CALLBACK(+[](GdkScreen*) { InvalidateScreens(); }), nullptr);
    }
  }
  const gint64 now = g_get_monotonic_time();
  if (gScreenCache.valid && now - gScreenCache.readAt < G_USEC_PER_SEC) return gScreenCache.screens;
  std::vector<ScreenInfo> screens;
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  auto add = [&screens](GdkMonitor* monitor) {
    GdkRectangle g, w;
    gdk_monitor_get_geometry(monitor, &g);
    gdk_monitor_get_workarea(monitor, &w);
    screens.push_back(ScreenInfo{Rect{double(g.x), double(g.y), double(g.width), double(g.height)},
                                 Rect{double(w.x), double(w.y), double(w.width), double(w.height)}});
  };
  // The primary monitor first: it is the first screen.
  if (primary != nullptr) add(primary);
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor != nullptr && monitor != primary) add(monitor);
  }
  gScreenCache.screens = screens;
  gScreenCache.readAt = now;
  gScreenCache.valid = true;
  return screens;
}

}  // namespace host::gtk
