/*
 * Wraps a GtkDrawingArea, placed inside a GtkOverlay, and passes what GTK reports about it to a
 * NativeViewClient in the program's own event types. Free functions connected to the signals cast
 * their data pointer back to the GtkNativeView and call its Handle methods, which update the
 * remembered state and then call the client. Repaints go the other way: Invalidate gathers them
 * until HandleDraw counts a draw. A drop goes from motion, through fetching its data, to an answer
 * or a finish; a drag out starts from the input event being handled. NativeViewWindow is a plain
 * toplevel holding such a view.
 */
#include "host/gtk/GtkNativeView.h"

#include "host/gtk/GtkDrawNow.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "host/GraphicsInternal.h"
#include "host/gtk/GtkPlatform.h"

namespace host::gtk {

namespace {

// The double-click time and distance of a settings object, read once and
// again whenever either setting changes, so that a press does not look the
// properties up each time. The settings held are referenced, so that their
// address cannot come back as another object's.
struct ClickSettings {
  // Null until the first left press looks the settings up; ReadClickSettings must not run before
  // it is set.
  GtkSettings* settings = nullptr;
  gint time = 400;
  gint distance = 5;
};
// Shared by the views of the program, since the settings belong to the screen and not to one
// widget.
ClickSettings gClickSettings;

// Reads both values together, whichever of them changed. The locals start at the same defaults as
// the struct.
void ReadClickSettings() {
  gint time = 400, distance = 5;
  g_object_get(gClickSettings.settings, "gtk-double-click-time", &time, "gtk-double-click-distance", &distance,
               nullptr);
  gClickSettings.time = time;
  gClickSettings.distance = distance;
}

// Answers from the held values. Only a settings object other than the held one causes a reference,
// a fresh read and new signal connections, so an ordinary press costs one comparison and two
// copies.
void ClickSettingsOf(GtkSettings* settings, gint* time, gint* distance) {
  if (settings != gClickSettings.settings) {
    g_object_ref(settings);
    gClickSettings.settings = settings;
    ReadClickSettings();
    for (const char* signal : {"notify::gtk-double-click-time", "notify::gtk-double-click-distance"})
      g_signal_connect(settings, signal, G_CALLBACK(+[](GObject* object, GParamSpec*, gpointer) {
                         // The handlers carry no view pointer, so they need no disconnecting when
                         // a view goes away. A notice from an object that is no longer the held
                         // one is ignored, or it would trigger a needless read.
                         if (object == G_OBJECT(gClickSettings.settings)) ReadClickSettings();
                       }),
                       nullptr);
  }
  *time = gClickSettings.time;
  *distance = gClickSettings.distance;
}

GtkWidget* W(void* p) { return static_cast<GtkWidget*>(p); }

// Refreshes queued one by one before one draw; past that, their bounds.
constexpr int kQueuedRectsApart = 64;

// TRUE ends the draw signal here: the client has painted the widget, and GTK's later handlers add
// nothing on top.
gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
  static_cast<GtkNativeView*>(data)->HandleDraw(cr);
  return TRUE;
}

void OnScaleFactor(GObject*, GParamSpec*, gpointer data) { static_cast<GtkNativeView*>(data)->HandleScaleChange(); }

void OnSettings(GObject*, GParamSpec*, gpointer data) { static_cast<GtkNativeView*>(data)->HandleSettingsChange(); }

void OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
  static_cast<GtkNativeView*>(data)->HandleSizeAllocate(allocation->width, allocation->height);
}

// The answer decides whether GTK goes on: TRUE ends the event here, FALSE lets it travel to other
// handlers and to the parent widgets.
gboolean OnInputEvent(GtkWidget*, GdkEvent* event, gpointer data) {
  return static_cast<GtkNativeView*>(data)->HandleGdkEvent(event) ? TRUE : FALSE;
}

gboolean OnEnter(GtkWidget* widget, GdkEventCrossing*, gpointer) {
  // The program's current cursor shows over every view the pointer enters.
  ApplyCurrentCursor(gtk_widget_get_window(widget));
  return FALSE;
}

void OnRealize(GtkWidget* widget, gpointer) {
  // The view takes the keyboard of its window.
  gtk_widget_grab_focus(widget);
}

void OnZoomBegin(GtkGesture*, GdkEventSequence*, gpointer data) { static_cast<GtkNativeView*>(data)->HandleZoomBegin(); }

void OnZoomScale(GtkGestureZoom*, gdouble scale, gpointer data) {
  static_cast<GtkNativeView*>(data)->HandleZoomScale(scale);
}

gboolean OnDragMotion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  return static_cast<GtkNativeView*>(data)->HandleDragMotion(context, x, y, time) ? TRUE : FALSE;
}

void OnDragLeave(GtkWidget*, GdkDragContext* context, guint, gpointer data) {
  static_cast<GtkNativeView*>(data)->HandleDragLeave(context);
}

gboolean OnDragDrop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  return static_cast<GtkNativeView*>(data)->HandleDragDrop(context, x, y, time) ? TRUE : FALSE;
}

void OnDragDataReceived(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint,
                        guint time, gpointer data) {
  static_cast<GtkNativeView*>(data)->HandleDragDataReceived(context, selection, time);
}

void OnDragBegin(GtkWidget*, GdkDragContext* context, gpointer data) {
  static_cast<GtkNativeView*>(data)->HandleDragBegin(context);
}

void OnDragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint, gpointer data) {
  static_cast<GtkNativeView*>(data)->HandleDragDataGet(selection);
}

void OnDragEnd(GtkWidget*, GdkDragContext*, gpointer data) { static_cast<GtkNativeView*>(data)->HandleDragEnd(); }

// Runs from the idle loop. Returning G_SOURCE_REMOVE destroys the source, which is why
// HandleDeferredLeave clears leaveSource_: a later g_source_remove must not be given the dead id.
gboolean OnDeferredLeave(gpointer data) {
  static_cast<GtkNativeView*>(data)->HandleDeferredLeave();
  return G_SOURCE_REMOVE;
}

// Types other programs may hand over; the program's own stay inside it.
bool IsDesktopType(const std::string& type) { return type == kUriListType || type == kColorType; }

// The desktop's drop action of an answer: a generic drop moves inside the
// program and copies from elsewhere.
GdkDragAction ActionOf(int answer, bool fromThisProgram) {
  // The generic answer is the one whose result depends on where the drag began. Any answer other
  // than generic or copy gives action 0, which tells the source that the drop is refused here.
  if (answer == kDragOperationGeneric) return fromThisProgram ? GDK_ACTION_MOVE : GDK_ACTION_COPY;
  if (answer == kDragOperationCopy) return GDK_ACTION_COPY;
  return GdkDragAction(0);
}

// The desktop's preference: GTK's dark-theme setting, or a theme whose name
// says it is dark ("Adwaita-dark", "Name:dark").
bool DesktopPrefersDark() {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return false;
  gboolean preferDark = FALSE;
  gchar* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name", &theme, nullptr);
  bool dark = preferDark != FALSE;
  if (theme != nullptr) {
    const char* t = theme;
    const size_t n = std::strlen(t);
    // The length test comes first because t + n - 5 would point before the string for a shorter
    // name. For "Adwaita-dark" n is 12, so the comparison starts at index 7 and sees "-dark".
    if ((n >= 5 && (std::strcmp(t + n - 5, "-dark") == 0 || std::strcmp(t + n - 5, ":dark") == 0)))
      dark = true;
    // g_object_get hands back a copy of the string, which the caller must free.
    g_free(theme);
  }
  return dark;
}

}  // namespace

// Sizes below 1 are raised to 1. The signal handlers connected here carry a bare this pointer, so
// the destructor has to disconnect them before the object goes.
GtkNativeView::GtkNativeView(NativeViewClient* client, int width, int height)
    : client_(client), width_(std::max(width, 1)), height_(std::max(height, 1)) {
  GtkWidget* area = gtk_drawing_area_new();
  // A new widget has a floating reference; sinking it makes the reference the view's own. The area
  // therefore outlives its removal from a container or the destruction of its window, until the
  // destructor lets go.
  g_object_ref_sink(area);
  widget_ = area;
  gtk_widget_set_size_request(area, width_, height_);
  g_signal_connect(area, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(area, "notify::scale-factor", G_CALLBACK(OnScaleFactor), this);
  g_signal_connect(area, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
  // GDK delivers just the event kinds a window asks for. The touchpad mask is needed for the zoom
  // gesture to see pinches, and the smooth scroll mask for fractional scroll deltas.
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                  GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                  GDK_KEY_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK | GDK_TOUCHPAD_GESTURE_MASK);
  g_signal_connect(area, "enter-notify-event", G_CALLBACK(OnEnter), this);
  // Without this the widget could not take the focus, and no key events would reach it.
  gtk_widget_set_can_focus(area, TRUE);
  for (const char* signal : {"button-press-event", "button-release-event", "motion-notify-event", "scroll-event",
                             "key-press-event", "key-release-event"})
    g_signal_connect(area, signal, G_CALLBACK(OnInputEvent), this);
  g_signal_connect(area, "realize", G_CALLBACK(OnRealize), this);
  g_signal_connect(area, "drag-motion", G_CALLBACK(OnDragMotion), this);
  g_signal_connect(area, "drag-leave", G_CALLBACK(OnDragLeave), this);
  g_signal_connect(area, "drag-drop", G_CALLBACK(OnDragDrop), this);
  g_signal_connect(area, "drag-data-received", G_CALLBACK(OnDragDataReceived), this);
  g_signal_connect(area, "drag-begin", G_CALLBACK(OnDragBegin), this);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(OnDragDataGet), this);
  g_signal_connect(area, "drag-end", G_CALLBACK(OnDragEnd), this);
  GtkGesture* zoom = gtk_gesture_zoom_new(area);
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(zoom), GTK_PHASE_BUBBLE);
  g_signal_connect(zoom, "begin", G_CALLBACK(OnZoomBegin), this);
  g_signal_connect(zoom, "scale-changed", G_CALLBACK(OnZoomScale), this);
  // The gesture does not belong to the widget: the reference from gtk_gesture_zoom_new is the
  // view's, released in the destructor.
  zoomGesture_ = zoom;
  if (GtkSettings* settings = gtk_settings_get_default()) {
    // The settings object outlives the view, so the handler ids are kept to disconnect exactly
    // these two later.
    settingsHandlers_[0] =
        g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(OnSettings), this);
    settingsHandlers_[1] = g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(OnSettings), this);
  }
  // The starting values that HandleSettingsChange and HandleScaleChange compare with, so that a
  // notice which changes nothing does not reach the client.
  lastDark_ = IsDarkAppearance();
  lastScale_ = gtk_widget_get_scale_factor(area);
  // The view's place in a window is an overlay, so that native text
  // entries can lie over the drawing.
  GtkWidget* overlay = gtk_overlay_new();
  g_object_ref_sink(overlay);
  overlay_ = overlay;
  gtk_container_add(GTK_CONTAINER(overlay), area);
  gtk_widget_show(area);
}

GtkNativeView::~GtkNativeView() {
  // The pending idle call holds this as its data and would otherwise run on a destroyed view.
  if (leaveSource_ != 0) g_source_remove(leaveSource_);
  ForgetDrop();
  if (GtkSettings* settings = gtk_settings_get_default())
    for (unsigned long id : settingsHandlers_)
      if (id != 0) g_signal_handler_disconnect(settings, id);
  // Disconnected before the widgets are taken apart, so that signals sent while they are torn down
  // do not call back into a view that is half gone.
  g_signal_handlers_disconnect_by_data(W(widget_), this);
  if (zoomGesture_ != nullptr) {
    g_signal_handlers_disconnect_by_data(zoomGesture_, this);
    g_object_unref(zoomGesture_);
  }
  // A window destroyed first has already taken the drawing area out of the
  // overlay.
  if (gtk_widget_get_parent(W(widget_)) == W(overlay_)) gtk_container_remove(GTK_CONTAINER(overlay_), W(widget_));
  // An overlay still placed in a window is destroyed, which takes it out of its parent. The two
  // unrefs after it give back the references sunk in the constructor.
  if (gtk_widget_get_parent(W(overlay_)) != nullptr) gtk_widget_destroy(W(overlay_));
  g_object_unref(overlay_);
  g_object_unref(widget_);
}

// The size GTK gave counts once there is one; a negative allocatedWidth_ means no allocation has
// come yet, and the size asked for stands in.
int GtkNativeView::GetWidth() const { return allocatedWidth_ >= 0 ? allocatedWidth_ : width_; }

int GtkNativeView::GetHeight() const { return allocatedHeight_ >= 0 ? allocatedHeight_ : height_; }

// Changes the request only. After a first allocation GetWidth and GetHeight go on giving the old
// size until GTK allocates again, and HandleSizeAllocate then tells the client.
void GtkNativeView::SetSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  gtk_widget_set_size_request(W(widget_), width_, height_);
}

void GtkNativeView::Invalidate(const Rect& rect) {
  const Rect r = rect.Standardized();
  // Rounds outward to whole pixels so that a partly covered pixel is redrawn too: x 0.4 with width
  // 1.2 ends at 1.6 and becomes 0 to 2.
  const int x0 = int(std::floor(r.x)), y0 = int(std::floor(r.y));
  const int x1 = int(std::ceil(r.x + r.width)), y1 = int(std::ceil(r.y + r.height));
  if (x1 <= x0 || y1 <= y0) return;
  // GTK keeps nothing for a view that is not drawable (shown again, it
  // draws whole).
  if (!gtk_widget_is_drawable(W(widget_))) {
    // Resetting the mark makes the next refresh of a drawable view start a new batch. Otherwise it
    // could be skipped as covered by rectangles that GTK did not keep.
    queuedAtDraw_ = -1;
    gtk_widget_queue_draw_area(W(widget_), x0, y0, x1 - x0, y1 - y0);
    return;
  }
  // HandleDraw raises drawCount_, so a differing mark means that what was queued before has been
  // drawn. The batch starts over with this rectangle as its bounds.
  if (queuedAtDraw_ != drawCount_) {
    queuedAtDraw_ = drawCount_;
    queuedCount_ = 0;
    queuedBoundsWhole_ = false;
    queuedBounds_ = QueuedRect{x0, y0, x1, y1};
  }
  // A pane refreshed twice before the view draws (a highlight turned on by
  // a press and off by the release) asks GTK once.
  if (queuedCount_ > 0 && (queuedLast_.Contains(x0, y0, x1, y1) ||
                           (queuedBoundsWhole_ && queuedBounds_.Contains(x0, y0, x1, y1))))
    return;
  // The bounds grow from the first refresh on, but they may excuse a later one only after they
  // were queued whole. Rectangles 0,0 to 10,10 and 90,90 to 100,100 have bounds that cover 50,50,
  // which neither of them asked to redraw.
  queuedBounds_ = QueuedRect{std::min(x0, queuedBounds_.x0), std::min(y0, queuedBounds_.y0),
                             std::max(x1, queuedBounds_.x1), std::max(y1, queuedBounds_.y1)};
  queuedLast_ = QueuedRect{x0, y0, x1, y1};
  ++queuedCount_;
  // The first 64 refreshes of a batch are queued as they come; the 65th is the first to queue the
  // bounds.
  if (queuedCount_ <= kQueuedRectsApart) {
    gtk_widget_queue_draw_area(W(widget_), x0, y0, x1 - x0, y1 - y0);
    return;
  }
  // Many refreshes before one draw: GTK's region of rectangles to draw
  // grows with each and so does the cost of adding one; their bounds are
  // queued whole instead, once until a refresh reaches outside them.
  queuedBoundsWhole_ = true;
  gtk_widget_queue_draw_area(W(widget_), queuedBounds_.x0, queuedBounds_.y0, queuedBounds_.x1 - queuedBounds_.x0,
                             queuedBounds_.y1 - queuedBounds_.y0);
}

// With onlyIfNeeded, nothing is added to what is already queued. Without it the whole view is
// queued first, and the draw is known to have happened by the change of drawCount_.
void GtkNativeView::Display(bool onlyIfNeeded) {
  if (onlyIfNeeded) {
    DrawWidgetNow(W(widget_), nullptr);
    return;
  }
  // The whole view, drawn before the call returns even when the window was
  // shown a moment ago.
  gtk_widget_queue_draw(W(widget_));
  // Taken before the drawing starts, since the condition below compares with it. HandleDraw counts
  // even when there is no client, so the condition does not depend on one.
  const int before = drawCount_;
  DrawWidgetNow(W(widget_), [this, before] { return drawCount_ != before; });
}

double GtkNativeView::GetScaleFactor() const { return gtk_widget_get_scale_factor(W(widget_)); }

// A forced_ of 1 is dark and 0 is light; a negative value follows the desktop.
bool GtkNativeView::IsDarkAppearance() const { return forced_ >= 0 ? forced_ == 1 : DesktopPrefersDark(); }

void GtkNativeView::SetDesktopPrefersDark(bool dark) {
  if (GtkSettings* settings = gtk_settings_get_default())
    g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

void GtkNativeView::SetAppearance(int kind) {
  // Kind 1 forces dark and -1 gives the choice back to the desktop; any other kind forces light.
  forced_ = kind == 1 ? 1 : kind == -1 ? -1 : 0;
  // Goes the way of a desktop change, so the client hears of it only if the resulting appearance
  // differs: forcing dark on a desktop that is already dark sends nothing.
  HandleSettingsChange();
}

// False while the widget has no GdkWindow, that is before it is realized. The rect then still
// holds the size, at origin 0,0.
bool GtkNativeView::GetScreenRect(Rect* rect) const {
  if (rect == nullptr) return false;
  *rect = {0, 0, double(GetWidth()), double(GetHeight())};
  GdkWindow* window = gtk_widget_get_window(W(widget_));
  if (window == nullptr) return false;
  int x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);
  GtkAllocation a;
  gtk_widget_get_allocation(W(widget_), &a);
  // A widget without a window of its own draws in its parent's, so the origin found is the
  // parent's and the widget's place inside it has to be added.
  if (!gtk_widget_get_has_window(W(widget_))) x += a.x, y += a.y;
  rect->x = x;
  rect->y = y;
  return true;
}

void GtkNativeView::HandleDraw(void* cairoContext) {
  // Counted before the early returns: Invalidate and Display rely on the count to learn that GTK
  // has drawn, whether or not a client painted.
  ++drawCount_;
  if (client_ == nullptr) return;
  cairo_t* cr = static_cast<cairo_t*>(cairoContext);
  double x0, y0, x1, y1;
  // Read before the flip below, so the rect given to the client is in the widget's coordinates as
  // cairo reports them.
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  const double height = gtk_widget_get_allocated_height(W(widget_));
  std::unique_ptr<GraphicsContext> context = GraphicsContext::WrapNative(cr);
  if (!context) return;
  context->SaveGState();
  // The two steps together map y to height - y: in a view 100 high, y 10 lands at 90. The order
  // matters, because scaling first would turn the shift around as well.
  context->TranslateCTM(0, height);
  context->ScaleCTM(1, -1);
  client_->DrawNativeView(*context, Rect{x0, y0, x1 - x0, y1 - y0});
  context->RestoreGState();
}

void GtkNativeView::HandleScaleChange() {
  const int scale = gtk_widget_get_scale_factor(W(widget_));
  if (scale == lastScale_) return;
  // Stored before the client is called, so that a repeated notice arriving during the call is seen
  // as no change.
  lastScale_ = scale;
  if (client_ != nullptr) client_->NativeViewScaleChanged(scale);
}

void GtkNativeView::HandleSizeAllocate(int width, int height) {
  // The first allocation gives the view the size it was made with (or the
  // one its window imposes): a change from the size asked for.
  const int oldWidth = allocatedWidth_ >= 0 ? allocatedWidth_ : width_;
  const int oldHeight = allocatedHeight_ >= 0 ? allocatedHeight_ : height_;
  // Stored before the client is told, so that GetWidth and GetHeight give the new size inside
  // NativeViewResized, which receives the old one. A view made 200 wide and first allocated 300
  // reports an old width of 200.
  allocatedWidth_ = width;
  allocatedHeight_ = height;
  if ((width != oldWidth || height != oldHeight) && client_ != nullptr) client_->NativeViewResized(oldWidth, oldHeight);
}

void GtkNativeView::HandleSettingsChange() {
  const bool dark = IsDarkAppearance();
  if (dark == lastDark_) return;
  lastDark_ = dark;
  if (client_ != nullptr) client_->NativeViewAppearanceChanged();
}

// Translates one GDK event and hands it to the client. True means it was delivered and GTK should
// stop; false leaves it to GTK, as for a null event, no client, or a kind not handled here.
bool GtkNativeView::HandleGdkEvent(const void* gdkEvent) {
  const auto* event = static_cast<const GdkEvent*>(gdkEvent);
  if (event == nullptr || client_ == nullptr) return false;
  // The event being handled, for a drag beginning meanwhile (kept across
  // a nested loop that handles events of its own).
  struct Handling {
    // A reference to handlingEvent_ itself, so that the destructor restores the outer event on
    // each way out of the switch.
    const void*& slot;
    const void* outer;
    Handling(const void*& s, const void* now) : slot(s), outer(s) { slot = now; }
    ~Handling() { slot = outer; }
  } handling(handlingEvent_, event);
  PointerEvent p;
  switch (event->type) {
    case GDK_BUTTON_PRESS: {
      // GTK's extra double- and triple-press events are not clicks of
      // their own: each press counts itself.
      const GdkEventButton& b = event->button;
      p.x = b.x, p.y = b.y;
      p.modifiers = ModifiersOfGdkState(b.state);
      // Kept for the deltas of the next motion event, the place of a zoom event and the hot spot
      // of a drag.
      lastX_ = b.x, lastY_ = b.y;
      if (b.button == 1) {
        GtkSettings* settings = gtk_widget_get_settings(W(widget_));
        gint doubleTime = 400, doubleDistance = 5;
        if (settings != nullptr) ClickSettingsOf(settings, &doubleTime, &doubleDistance);
        // A press continues a series when it comes soon enough and near enough to the last one.
        // With a limit of 400 ms, presses in one spot at 1000, 1300 and 1600 count 1, 2 and 3; a
        // fourth starts again at 1, since the count stops at 3.
        const bool again = clickCount_ > 0 && clickCount_ < 3 && b.time - lastPressTime_ <= guint32(doubleTime) &&
                           std::fabs(b.x - lastPressX_) <= doubleDistance &&
                           std::fabs(b.y - lastPressY_) <= doubleDistance;
        clickCount_ = again ? clickCount_ + 1 : 1;
        lastPressTime_ = b.time;
        lastPressX_ = b.x, lastPressY_ = b.y;
        if (!gtk_widget_has_focus(W(widget_))) gtk_widget_grab_focus(W(widget_));
        // The press a drag may start from.
        pressed_ = true;
        p.kind = PointerEventKind::kDown;
        p.clickCount = clickCount_;
      } else if (b.button == 3) {
        p.kind = PointerEventKind::kRightDown;
        p.clickCount = 1;
      } else {
        // Other buttons are left to GTK.
        return false;
      }
      client_->NativeViewPointerEvent(p);
      return true;
    }
    case GDK_BUTTON_RELEASE: {
      const GdkEventButton& b = event->button;
      if (b.button != 1) return false;
      p.kind = PointerEventKind::kUp;
      p.x = b.x, p.y = b.y;
      p.modifiers = ModifiersOfGdkState(b.state);
      // The release repeats the count of its press, so the client can tell the end of a double
      // click from that of a single one.
      p.clickCount = clickCount_;
      client_->NativeViewPointerEvent(p);
      return true;
    }
    case GDK_MOTION_NOTIFY: {
      const GdkEventMotion& m = event->motion;
      p.x = m.x, p.y = m.y;
      // Movement since the last press or motion seen: from x 10 to x 14 gives 4. Y grows downward,
      // as GTK counts it.
      p.deltaX = m.x - lastX_;
      p.deltaY = m.y - lastY_;
      lastX_ = m.x, lastY_ = m.y;
      p.modifiers = ModifiersOfGdkState(m.state);
      const bool held = (m.state & GDK_BUTTON1_MASK) != 0;
      p.kind = held ? PointerEventKind::kDragged : PointerEventKind::kMoved;
      // A drag carries the count of the press that began it; a free movement has none.
      p.clickCount = held ? clickCount_ : 0;
      client_->NativeViewPointerEvent(p);
      return true;
    }
    case GDK_SCROLL: {
      const GdkEventScroll& s = event->scroll;
      p.kind = PointerEventKind::kScroll;
      p.x = s.x, p.y = s.y;
      p.modifiers = ModifiersOfGdkState(s.state);
      // Positive deltas scroll up and left: the wheel turned away from the
      // user.
      switch (s.direction) {
        case GDK_SCROLL_UP: p.deltaY = 1; break;
        case GDK_SCROLL_DOWN: p.deltaY = -1; break;
        case GDK_SCROLL_LEFT: p.deltaX = 1; break;
        case GDK_SCROLL_RIGHT: p.deltaX = -1; break;
        case GDK_SCROLL_SMOOTH:
          // GDK counts smooth scrolling down and right as positive, the opposite of the wheel
          // steps above, hence the change of sign: a delta_y of 1.5 becomes -1.5.
          p.deltaX = -s.delta_x;
          p.deltaY = -s.delta_y;
          break;
      }
      client_->NativeViewPointerEvent(p);
      return true;
    }
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE: {
      const GdkEventKey& k = event->key;
      const bool press = event->type == GDK_KEY_PRESS;
      // Points to the entry of this key if it is already down. Entries hold the hardware keycode
      // plus 1, so that 0 can mark a free entry even for keycode 0.
      unsigned* slot = nullptr;
      for (unsigned& held : heldKeys_)
        if (held == k.hardware_keycode + 1u) slot = &held;
      if (!press) {
        // A release frees the entry, so the next press of the key is a new one. The client is not
        // told of releases, and GTK still gets them.
        if (slot != nullptr) *slot = 0;
        return false;
      }
      KeyEvent key;
      // GDK sends a held key as further presses without marking them; a press of a key already in
      // the table is therefore a repeat.
      key.isRepeat = slot != nullptr;
      if (slot == nullptr)
        for (unsigned& held : heldKeys_)
          if (held == 0) {
            held = k.hardware_keycode + 1u;
            break;
          }
      key.keyCode = KeyCodeOfGdkKeyEvent(&k);
      key.modifiers = ModifiersOfGdkState(k.state);
      // Function keys come first, because their characters are the program's own and not what the
      // keyval would translate to.
      char16_t special = FunctionKeyCharacter(key.keyCode, key.modifiers);
      // Shift with Tab arrives under a keyval of its own instead of as Tab with a modifier.
      if (special == 0 && k.keyval == GDK_KEY_ISO_Left_Tab) special = 25;
      if (special != 0) {
        key.characters.push_back(special);
      } else if (const gunichar c = gdk_keyval_to_unicode(k.keyval); c != 0) {
        if (c >= 0x10000) {
          // Characters beyond 16 bits are split into a UTF-16 surrogate pair. For U+1F600 the rest
          // is 0xF600: its upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
          key.characters.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
          key.characters.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
          key.characters.push_back(char16_t(c));
        }
      }
      // Sent even when no character was found, as for a bare modifier key: the client then has the
      // key code and the modifiers to go by.
      client_->NativeViewKeyEvent(key);
      return true;
    }
    default:
      // GTK's double- and triple-press events end here, so a double click reaches the client as
      // two presses.
      return false;
  }
}

// ---- Drag destination

void GtkNativeView::SetDropTypes(const std::vector<std::string>& types) {
  // Copied first because the target entries below point into these strings. HandleDragMotion also
  // checks offered types against this list.
  dropTypes_ = types;
  std::vector<GtkTargetEntry> targets;
  for (const std::string& type : dropTypes_)
    targets.push_back(GtkTargetEntry{const_cast<gchar*>(type.c_str()),
                                     guint(IsDesktopType(type) ? 0 : GTK_TARGET_SAME_APP), 0});
  // No types means the view stops being a drop target at all.
  if (targets.empty()) {
    gtk_drag_dest_unset(W(widget_));
    return;
  }
  // No default behaviour is asked for, so GTK neither answers motions nor fetches data by itself:
  // HandleDragMotion and HandleDragDrop have to do both.
  gtk_drag_dest_set(W(widget_), GtkDestDefaults(0), targets.data(), gint(targets.size()),
                    GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE));
}

// Returns the drop state to having no drag, and may be called when there is none. It releases the
// context, so callers must be done with it by then.
void GtkNativeView::ForgetDrop() {
  if (dropContext_ != nullptr) g_object_unref(dropContext_);
  dropContext_ = nullptr;
  dropPayload_ = DragPayload{};
  dropPending_ = 0;
  dropWaiting_ = false;
}

bool GtkNativeView::HandleDragMotion(void* contextPointer, int x, int y, unsigned time) {
  auto* context = static_cast<GdkDragContext*>(contextPointer);
  // A motion after a leave shows that the pointer is still here or back again; the waiting exit is
  // dropped and the client sees one unbroken drag.
  if (leaveSource_ != 0) {
    g_source_remove(leaveSource_);
    leaveSource_ = 0;
  }
  dropX_ = x, dropY_ = y;
  if (context != dropContext_) {
    // A new drag: its entries are fetched once and kept (the desktop hands
    // them over later; the program's own drags are read from their source).
    ForgetDrop();
    // Referenced so that the address stays this drag's own: the comparisons with dropContext_ tell
    // drags apart by it.
    dropContext_ = g_object_ref(context);
    dropPayload_.fromThisProgram = gtk_drag_get_source_widget(context) != nullptr;
    if (!dropPayload_.fromThisProgram) {
      for (GList* t = gdk_drag_context_list_targets(context); t != nullptr; t = t->next) {
        gchar* name = gdk_atom_name(GDK_POINTER_TO_ATOM(t->data));
        const std::string type = name != nullptr ? name : "";
        g_free(name);
        if (!IsDesktopType(type) ||
            std::find(dropTypes_.begin(), dropTypes_.end(), type) == dropTypes_.end())
          continue;
        // Counted before the request goes out, since HandleDragDataReceived ignores data while
        // nothing is pending.
        ++dropPending_;
        gtk_drag_get_data(W(widget_), context, GDK_POINTER_TO_ATOM(t->data), time);
      }
    }
  }
  if (dropPending_ > 0) {
    // No answer can be given before the data is here, so the drop is refused for the moment.
    // Returning true still claims the place, and AnswerDrop sends the real answer when the last
    // entry arrives.
    gdk_drag_status(context, GdkDragAction(0), time);
    return true;
  }
  AnswerDrop(time);
  return true;
}

// Asks the client about the latest position. It is called from a motion and also from the arrival
// of the last data, when the pointer may not move again to prompt an answer.
void GtkNativeView::AnswerDrop(unsigned time) {
  if (dropContext_ == nullptr || client_ == nullptr) return;
  const int answer = client_->NativeViewDragUpdated(dropPayload_, dropX_, dropY_);
  gdk_drag_status(static_cast<GdkDragContext*>(dropContext_), ActionOf(answer, dropPayload_.fromThisProgram), time);
}

void GtkNativeView::HandleDragDataReceived(void* contextPointer, void* selectionPointer, unsigned time) {
  // Data of an earlier drag, or data nobody waits for, must not enter the present payload or upset
  // its count.
  if (contextPointer != dropContext_ || dropPending_ <= 0) return;
  auto* selection = static_cast<GtkSelectionData*>(selectionPointer);
  gchar* name = gdk_atom_name(gtk_selection_data_get_target(selection));
  DragPayload::Entry entry;
  entry.type = name != nullptr ? name : "";
  g_free(name);
  const gint length = gtk_selection_data_get_length(selection);
  const guchar* bytes = gtk_selection_data_get_data(selection);
  // An empty or failed transfer adds no entry, but it is counted off below all the same; a drop
  // waiting for it would otherwise not finish.
  if (length > 0 && bytes != nullptr) {
    entry.bytes.assign(bytes, bytes + length);
    dropPayload_.entries.push_back(std::move(entry));
  }
  if (--dropPending_ > 0) return;
  // The drop may have happened while data was still on its way; then this last piece completes it.
  if (dropWaiting_)
    FinishDrop(time);
  else
    AnswerDrop(time);
}

void GtkNativeView::HandleDragLeave(void*) {
  // GTK reports a leave just before every drop: the leave counts only when
  // no drop follows.
  if (leaveSource_ == 0) leaveSource_ = g_idle_add(OnDeferredLeave, this);
}

// Reached when neither a motion nor a drop cancelled the leave. The state is kept if a drop is
// waiting for data, since FinishDrop still needs the context and payload.
void GtkNativeView::HandleDeferredLeave() {
  leaveSource_ = 0;
  if (dropWaiting_) return;
  if (client_ != nullptr && dropContext_ != nullptr) client_->NativeViewDragExited();
  ForgetDrop();
}

bool GtkNativeView::HandleDragDrop(void* contextPointer, int x, int y, unsigned time) {
  // This drop is what the deferred leave waited to see, so the exit is cancelled before it can
  // clear the payload.
  if (leaveSource_ != 0) {
    g_source_remove(leaveSource_);
    leaveSource_ = 0;
  }
  if (contextPointer != dropContext_) return false;
  dropX_ = x, dropY_ = y;
  dropWaiting_ = true;
  // With data still pending, HandleDragDataReceived calls FinishDrop later. True is returned in
  // both cases, which promises GTK the gtk_drag_finish that FinishDrop makes.
  if (dropPending_ == 0) FinishDrop(time);
  return true;
}

void GtkNativeView::FinishDrop(unsigned time) {
  auto* context = static_cast<GdkDragContext*>(dropContext_);
  if (context == nullptr) return;
  const bool taken = client_ != nullptr && client_->NativeViewDragDropped(dropPayload_, dropX_, dropY_);
  // Tells the source to delete its data, for an accepted move inside the program only; a drag from
  // another program does not lose its original.
  const bool move = taken && dropPayload_.fromThisProgram && gdk_drag_context_get_selected_action(context) == GDK_ACTION_MOVE;
  gtk_drag_finish(context, taken, move ? TRUE : FALSE, time);
  // Last, because it drops the reference that keeps the context used above.
  ForgetDrop();
}

// ---- Drag source

bool GtkNativeView::BeginDrag(const DragPayload& payload, const Image& image, double imageX, double imageY) {
  // GTK needs the event that sets a drag off, so this works only from within a client call made by
  // HandleGdkEvent. One drag runs at a time, and an empty payload has nothing to offer.
  if (!pressed_ || handlingEvent_ == nullptr || sourceRunning_ || payload.entries.empty()) return false;
  GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
  for (const DragPayload::Entry& e : payload.entries)
    gtk_target_list_add(targets, gdk_atom_intern(e.type.c_str(), FALSE), GTK_TARGET_SAME_APP, 0);
  // Payload, picture and hot spot are set before the drag begins, because GTK emits drag-begin
  // from inside the call below and HandleDragBegin reads them there.
  sourcePayload_ = payload;
  sourceImage_ = image;
  // The pointer's place within the picture: with the pointer at 50 and the picture's edge at 40 it
  // is 10.
  sourceHotX_ = lastX_ - imageX;
  sourceHotY_ = lastY_ - imageY;
  GdkDragContext* context = gtk_drag_begin_with_coordinates(
      W(widget_), targets, GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE), 1,
      const_cast<GdkEvent*>(static_cast<const GdkEvent*>(handlingEvent_)), int(lastPressX_), int(lastPressY_));
  // The drag context keeps its own reference to the list, so the one made here is given back.
  gtk_target_list_unref(targets);
  sourceRunning_ = context != nullptr;
  return sourceRunning_;
}

void GtkNativeView::HandleDragBegin(void* contextPointer) {
  auto* context = static_cast<GdkDragContext*>(contextPointer);
  // Without a picture GTK's default drag icon stays.
  if (!sourceImage_ || sourceImage_.Data() == nullptr) return;
  cairo_surface_t* own = sourceImage_.Data()->Surface();
  // A copy: the picture's surface keeps its own offset.
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sourceImage_.GetWidth(), sourceImage_.GetHeight());
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_surface(cr, own, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The negative offset moves the picture's origin back from the pointer, so that the spot at
  // sourceHotX_, sourceHotY_ lies under it and the picture does not jump when the drag starts.
  cairo_surface_set_device_offset(surface, -sourceHotX_, -sourceHotY_);
  gtk_drag_set_icon_surface(context, surface);
  // GTK holds its own reference to the icon surface.
  cairo_surface_destroy(surface);
}

void GtkNativeView::HandleDragDataGet(void* selectionPointer) {
  auto* selection = static_cast<GtkSelectionData*>(selectionPointer);
  GdkAtom target = gtk_selection_data_get_target(selection);
  gchar* name = gdk_atom_name(target);
  const std::string type = name != nullptr ? name : "";
  g_free(name);
  // The first entry of the wanted type is sent as plain bytes, 8 being the bits of one unit. When
  // none matches the selection stays unset, which the receiver sees as a failed transfer.
  for (const DragPayload::Entry& e : sourcePayload_.entries) {
    if (e.type != type) continue;
    gtk_selection_data_set(selection, target, 8, e.bytes.data(), gint(e.bytes.size()));
    return;
  }
}

void GtkNativeView::HandleDragEnd() {
  // A drag that was not recorded as running ends without a word to the client.
  if (!sourceRunning_) return;
  // The state is cleared before the client is told, so the client finds no drag running when it
  // hears of the end.
  sourceRunning_ = false;
  sourcePayload_ = DragPayload{};
  sourceImage_ = Image();
  if (client_ != nullptr) client_->NativeViewDragSessionEnded();
}

void GtkNativeView::HandleZoomScale(double scale) {
  // Written as a negation so that a NaN is turned away along with zero and negative values; the
  // division below needs a positive divisor.
  if (client_ == nullptr || !(lastZoomScale_ > 0)) return;
  PointerEvent p;
  p.kind = PointerEventKind::kMagnify;
  p.x = lastX_, p.y = lastY_;
  // GTK gives the scale since the gesture began, the client gets the step since the last event:
  // after 1.2, a scale of 1.5 gives 1.5 / 1.2 - 1 = 0.25. The place is the last one a press or
  // motion reported.
  p.magnification = scale / lastZoomScale_ - 1.0;
  lastZoomScale_ = scale;
  client_->NativeViewPointerEvent(p);
}

// ---------------------------------------------------------------------------

NativeViewWindow::NativeViewWindow(NativeView* view, const char* title) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // GTK holds a reference of its own to a toplevel until it is destroyed; this one keeps window_
  // valid even if the window is destroyed before this object.
  g_object_ref_sink(window);
  window_ = window;
  gtk_window_set_title(GTK_WINDOW(window), title != nullptr ? title : "");
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  if (view != nullptr && view->ContainerHandle() != nullptr)
    gtk_container_add(GTK_CONTAINER(window), W(view->ContainerHandle()));
}

NativeViewWindow::~NativeViewWindow() {
  // Destroying closes the window and drops GTK's reference; the unref then gives back the one
  // taken in the constructor.
  gtk_widget_destroy(W(window_));
  g_object_unref(window_);
}

void NativeViewWindow::Show() { gtk_widget_show_all(W(window_)); }

bool NativeViewWindow::IsMapped() const { return gtk_widget_get_mapped(W(window_)) != FALSE; }

uint64_t NativeViewWindow::GetXWindowId() const {
  GdkWindow* window = gtk_widget_get_window(W(window_));
  // There is no id before the window is realized, nor on a display that is not X11; 0 stands for
  // both.
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return 0;
  return gdk_x11_window_get_xid(window);
}

}  // namespace host::gtk
