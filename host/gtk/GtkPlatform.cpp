#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkClipboardHost.h"
#include "host/gtk/GtkGrabbedFocus.h"

#include "host/gtk/GtkNativeView.h"
#include "host/gtk/GtkTextEntry.h"
#include "host/gtk/GtkSystemColors.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <gio/gdesktopappinfo.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <csignal>
#include <new>
#include <string>
#include <vector>

#include "host/App.h"
#include "host/gtk/GtkMenus.h"
#include "host/DragData.h"
#include "host/GraphicsInternal.h"
#include "host/Keyboard.h"
#include "host/SystemColors.h"

namespace host {
// A main-loop timer: a GLib source whose ready time is its next fire.
struct PlatformTimer {
  GSource base;  // first: GLib allocates the whole record
  std::atomic<int64_t> intervalUs;
  // The ready time last set (-1: stopped), kept beside GLib's own so that
  // the dispatch reads it without GLib's lock while a worker may arm it.
  std::atomic<int64_t> readyUs;
  TimerProc proc;
  void* data;
};
}  // namespace host

namespace host::gtk {

namespace {

std::vector<GMainLoop*> gLoops;
std::vector<GtkWidget*> gAlerts;

// Delays and intervals beyond this many seconds (about 31 years), and NaN,
// mean "never": the clock arithmetic below must not overflow.
constexpr double kLongestDelay = 1e9;

// Microseconds of a delay or interval; -1 for a negative, NaN or unreachable one.
int64_t ToMicroseconds(double seconds) {
  if (!(seconds >= 0) || !(seconds <= kLongestDelay)) return -1;
  return int64_t(seconds * 1e6 + 0.5);
}

// The ready time of a source that fires `us` microseconds from now (-1: never).
int64_t ReadyTimeAfter(int64_t us) { return us < 0 ? -1 : g_get_monotonic_time() + us; }

// Our copy and GLib's change together (a worker may arm a timer while the
// main thread re-arms it in its dispatch).
std::mutex gReadyTimeLock;

void SetReadyTime(host::PlatformTimer* t, int64_t ready) {
  std::lock_guard lock(gReadyTimeLock);
  t->readyUs.store(ready);
  g_source_set_ready_time(&t->base, ready);
}

gboolean DispatchTimer(GSource* source, GSourceFunc, gpointer) {
  auto* t = reinterpret_cast<PlatformTimer*>(source);
  // GLib dispatches every source it found ready when the iteration began,
  // even one that a source dispatched before it in the same iteration has
  // since stopped (ready time -1) or put off: such a timer is not due. Fired
  // and re-armed anyway, a stopped timer with interval 0 (a one-shot
  // installed as repeating, which stops itself in its tick) stayed ready for
  // ever, and at the default priority it starved the window's redraw and
  // every posted call.
  const int64_t ready = t->readyUs.load();
  if (ready < 0 || ready > g_source_get_time(source)) return G_SOURCE_CONTINUE;
  int64_t interval = t->intervalUs.load();
  // Re-armed before the call so that the procedure may re-arm or remove it.
  SetReadyTime(t, ReadyTimeAfter(interval));
  if (t->proc) t->proc(t->data);
  return G_SOURCE_CONTINUE;
}

void FinalizeTimer(GSource* source) {
  auto* t = reinterpret_cast<PlatformTimer*>(source);
  t->intervalUs.~atomic<int64_t>();
  t->readyUs.~atomic<int64_t>();
}

GSourceFuncs gTimerFuncs = {nullptr, nullptr, DispatchTimer, FinalizeTimer, nullptr, nullptr};

// ---- Keyboard state, written by the event handler on the main thread and
// read from any thread.
std::atomic<uint64_t> gKeysDown[2];
std::atomic<uint32_t> gModifiers{0};

uint32_t ModifiersOfState(guint state) {
  uint32_t m = 0;
  if (state & GDK_CONTROL_MASK) m |= kModifierCommand;
  if (state & GDK_SHIFT_MASK) m |= kModifierShift;
  if (state & GDK_LOCK_MASK) m |= kModifierCapsLock;
  if (state & GDK_MOD1_MASK) m |= kModifierOption;
  if (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) m |= kModifierControl;
  return m;
}

// The key code of a key event and, for a modifier key, its modifier bit.
int32_t KeyCodeOfEvent(const GdkEventKey& key, uint32_t* modifier) {
  *modifier = 0;
  // The key's own character without modifiers, whatever is held with it.
  guint keyval = key.keyval;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(key.window));
  guint base = 0;
  if (keymap != nullptr && gdk_keymap_translate_keyboard_state(keymap, key.hardware_keycode, GdkModifierType(0),
                                                               key.group, &base, nullptr, nullptr, nullptr))
    keyval = base;
  switch (keyval) {
    case GDK_KEY_Return:
      return kKeyReturn;
    case GDK_KEY_KP_Enter:
      return kKeyEnter;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
      return kKeyTab;
    case GDK_KEY_BackSpace:
      return kKeyDelete;
    case GDK_KEY_Delete:
      return kKeyForwardDelete;
    case GDK_KEY_Escape:
      return kKeyEscape;
    case GDK_KEY_Home:
      return kKeyHome;
    case GDK_KEY_End:
      return kKeyEnd;
    case GDK_KEY_Page_Up:
      return kKeyPageUp;
    case GDK_KEY_Page_Down:
      return kKeyPageDown;
    case GDK_KEY_Left:
      return kKeyLeftArrow;
    case GDK_KEY_Right:
      return kKeyRightArrow;
    case GDK_KEY_Up:
      return kKeyUpArrow;
    case GDK_KEY_Down:
      return kKeyDownArrow;
    case GDK_KEY_Control_L:
      *modifier = kModifierCommand;
      return kKeyCommand;
    case GDK_KEY_Control_R:
      *modifier = kModifierCommand;
      return kKeyRightCommand;
    case GDK_KEY_Shift_L:
      *modifier = kModifierShift;
      return kKeyShift;
    case GDK_KEY_Shift_R:
      *modifier = kModifierShift;
      return kKeyRightShift;
    case GDK_KEY_Caps_Lock:
      return kKeyCapsLock;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Meta_L:
      *modifier = kModifierOption;
      return kKeyOption;
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_R:
    case GDK_KEY_ISO_Level3_Shift:
      *modifier = kModifierOption;
      return kKeyRightOption;
    case GDK_KEY_Super_L:
      *modifier = kModifierControl;
      return kKeyControl;
    case GDK_KEY_Super_R:
      *modifier = kModifierControl;
      return kKeyRightControl;
    default:
      return KeyCodeOfCharacter(gdk_keyval_to_unicode(keyval));
  }
}

void SetKeyDown(int32_t code, bool down) {
  if (code < 0 || code >= 128) return;
  const uint64_t bit = uint64_t(1) << (code % 64);
  if (down)
    gKeysDown[code / 64].fetch_or(bit);
  else
    gKeysDown[code / 64].fetch_and(~bit);
}

// Application activity follows focus over the program's toplevels. Focus
// moving from one of them to another passes through a moment with none
// focused, so losing it counts only when no toplevel has taken it back
// within the debounce time.
constexpr guint kResignDebounceMs = 150;
bool gAppActive = true;
bool gAnyFocused = false;
guint gResignSource = 0;

gboolean ResignIfUnfocused(gpointer) {
  gResignSource = 0;
  if (!gAnyFocused && gAppActive) {
    gAppActive = false;
    if (AppDelegate* d = GetAppDelegate()) d->DidResignActive();
  }
  return G_SOURCE_REMOVE;
}

void ToplevelFocusChanged(bool in) {
  gAnyFocused = in;
  if (!in) {
    if (gResignSource == 0) gResignSource = g_timeout_add(kResignDebounceMs, ResignIfUnfocused, nullptr);
    return;
  }
  if (gResignSource != 0) {
    g_source_remove(gResignSource);
    gResignSource = 0;
  }
  if (!gAppActive) {
    gAppActive = true;
    if (AppDelegate* d = GetAppDelegate()) d->DidBecomeActive();
  }
}

// GTK's own handling, as installed before this backend took the events.
void PassEventToGtk(GdkEvent* event, gpointer) { gtk_main_do_event(event); }

// Sees every event first, then hands it to GTK.
void HandleEvent(GdkEvent* event, gpointer) {
  switch (event->type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE: {
      const bool down = event->type == GDK_KEY_PRESS;
      uint32_t modifier = 0;
      const int32_t code = event->key.window != nullptr ? KeyCodeOfEvent(event->key, &modifier) : -1;
      SetKeyDown(code, down);
      // The event's state is the one before it: a modifier key adds or
      // takes its own bit.
      uint32_t m = ModifiersOfState(event->key.state);
      m = down ? (m | modifier) : (m & ~modifier);
      gModifiers.store(m);
      break;
    }
    case GDK_BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
      gModifiers.store(ModifiersOfState(event->button.state));
      break;
    case GDK_MOTION_NOTIFY:
      gModifiers.store(ModifiersOfState(event->motion.state));
      break;
    case GDK_SCROLL:
      gModifiers.store(ModifiersOfState(event->scroll.state));
      break;
    case GDK_FOCUS_CHANGE:
      // The desktop's focus changes (not the ones posted for tests).
      if (!event->focus_change.send_event) ToplevelFocusChanged(event->focus_change.in != 0);
      if (!event->focus_change.in) {
        gKeysDown[0].store(0);
        gKeysDown[1].store(0);
        gModifiers.store(0);
      }
      break;
    default:
      break;
  }
  // Key equivalents of the menu bar come before the focused widget.
  if (event->type == GDK_KEY_PRESS && HandleMenuKeyPress(&event->key)) return;
  gtk_main_do_event(event);
}

}  // namespace

uint32_t ModifiersOfGdkState(unsigned state) { return ModifiersOfState(state); }

namespace {

// The GdkCursor of the current cursor, made once per cursor value.
const Cursor* gShownCursor = nullptr;
GdkCursor* gShownGdkCursor = nullptr;

GdkCursor* MakeGdkCursor(const Cursor& cursor, GdkDisplay* display) {
  if (cursor.IsNamed()) {
    GdkCursor* named = gdk_cursor_new_from_name(display, cursor.GetName().c_str());
    return named != nullptr ? named : gdk_cursor_new_from_name(display, "default");
  }
  const Image& image = cursor.GetImage();
  if (!image || image.Data() == nullptr || image.Data()->Surface() == nullptr) return nullptr;
  // A copy of the pixels: the picture's own surface is shared with its
  // drawing and keeps its scale.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.GetWidth(), image.GetHeight());
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_surface(cr, image.Data()->Surface(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The picture's pixels per point is its device scale, so that a picture
  // with 2x pixels shows at its size in points.
  const double scale = cursor.GetPointWidth() > 0 ? image.GetWidth() / cursor.GetPointWidth() : 1.0;
  cairo_surface_set_device_scale(surface, scale, scale);
  GdkCursor* made = gdk_cursor_new_from_surface(display, surface, cursor.GetHotX(), cursor.GetHotY());
  cairo_surface_destroy(surface);
  return made;
}

GdkCursor* CurrentGdkCursor(GdkDisplay* display) {
  Platform* platform = GetPlatform();
  const Cursor* cursor = platform != nullptr ? platform->GetCursor().get() : nullptr;
  if (cursor != gShownCursor || gShownGdkCursor == nullptr) {
    if (gShownGdkCursor != nullptr) g_object_unref(gShownGdkCursor);
    gShownGdkCursor = cursor != nullptr ? MakeGdkCursor(*cursor, display) : nullptr;
    gShownCursor = cursor;
  }
  return gShownGdkCursor;
}

}  // namespace

void ApplyCurrentCursor(void* gdkWindow) {
  auto* window = static_cast<GdkWindow*>(gdkWindow);
  if (window == nullptr) return;
  gdk_window_set_cursor(window, CurrentGdkCursor(gdk_window_get_display(window)));
}

void GtkPlatform::SetCursor(std::shared_ptr<const Cursor> cursor) {
  const bool same = cursor.get() == GetCursor().get();
  Platform::SetCursor(std::move(cursor));
  if (!hasDisplay_) return;
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  GdkWindow* under = pointer != nullptr ? gdk_device_get_window_at_position(pointer, nullptr, nullptr) : nullptr;
  if (under == nullptr) return;
  // The same cursor again (every mouse move asks for one) changes nothing
  // when that window shows it already.
  if (same && gdk_window_get_cursor(under) == gShownGdkCursor && gShownGdkCursor != nullptr) return;
  ApplyCurrentCursor(under);
}

int32_t KeyCodeOfGdkKeyEvent(const void* gdkEventKey) {
  const auto* key = static_cast<const GdkEventKey*>(gdkEventKey);
  if (key == nullptr || key->window == nullptr) return -1;
  uint32_t modifier = 0;
  return KeyCodeOfEvent(*key, &modifier);
}

namespace {

gboolean OnTerminationSignal(gpointer) {
  RequestTermination();
  return G_SOURCE_CONTINUE;
}

std::string ButtonLabel(const std::string& title) {
  // Button labels are mnemonic texts: a plain underscore is doubled.
  std::string out;
  for (char c : title) {
    out += c;
    if (c == '_') out += '_';
  }
  return out;
}

}  // namespace

GtkPlatform::GtkPlatform(bool withDisplay, int* argc, char*** argv) {
  if (withDisplay) hasDisplay_ = gtk_init_check(argc, argv) != FALSE;
  if (hasDisplay_) gdk_event_handler_set(&HandleEvent, nullptr, nullptr);
  // A menu's grab hides the desktop's focus changes from GDK: they are read
  // from the display, so the program hears when another takes the focus.
  if (hasDisplay_) WatchGrabbedFocus(&ToplevelFocusChanged);
  if (hasDisplay_) InstallDesktopSystemColors();
  signalSources_[0] = g_unix_signal_add(SIGTERM, OnTerminationSignal, nullptr);
  signalSources_[1] = g_unix_signal_add(SIGINT, OnTerminationSignal, nullptr);
}

Clipboard* GtkPlatform::GetClipboard() {
  if (!hasDisplay_) return nullptr;
  if (!clipboard_) clipboard_ = std::make_unique<GtkClipboardHost>();
  return clipboard_.get();
}

GtkPlatform::~GtkPlatform() {
  if (GetPlatform() == this) InstallPlatform(nullptr);
  clipboard_.reset();
  if (hasDisplay_) InstallSystemColorReader(nullptr);
  if (hasDisplay_) gdk_event_handler_set(&PassEventToGtk, nullptr, nullptr);
  if (hasDisplay_) WatchGrabbedFocus(nullptr);
  if (eventWindow_ != nullptr) gtk_widget_destroy(static_cast<GtkWidget*>(eventWindow_));
  for (unsigned id : signalSources_)
    if (id) g_source_remove(id);
  if (gResignSource != 0) g_source_remove(gResignSource);
  gResignSource = 0;
  gAppActive = true;
  gAnyFocused = false;
}

void GtkPlatform::RunMainLoop() {
  if (stopPending_) {
    stopPending_ = false;
    return;
  }
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  gLoops.push_back(loop);
  g_main_loop_run(loop);
  gLoops.pop_back();
  g_main_loop_unref(loop);
}

void GtkPlatform::StopMainLoop() {
  if (gLoops.empty())
    stopPending_ = true;
  else
    g_main_loop_quit(gLoops.back());
}

bool GtkPlatform::DispatchPending() {
  int n = 0;
  while (n < 1000 && g_main_context_iteration(nullptr, FALSE)) ++n;
  return n > 0;
}

namespace {
struct PostedCall {
  void (*proc)(void*);
  void* data;
};
// The calls wait here under a mutex (which also makes the hand-over from the
// posting thread visible to the race detectors); each g_idle_add runs one.
std::mutex gPostedLock;
std::deque<PostedCall> gPostedCalls;  // guarded by gPostedLock

gboolean RunPostedCall(gpointer) {
  PostedCall call{};
  {
    std::lock_guard lock(gPostedLock);
    if (gPostedCalls.empty()) return G_SOURCE_REMOVE;
    call = gPostedCalls.front();
    gPostedCalls.pop_front();
  }
  call.proc(call.data);
  return G_SOURCE_REMOVE;
}
}  // namespace

// g_idle_add attaches to the default main context, which is safe from any
// thread and wakes the loop.
bool GtkPlatform::PostToMainLoop(void (*proc)(void*), void* data) {
  {
    std::lock_guard lock(gPostedLock);
    gPostedCalls.push_back(PostedCall{proc, data});
  }
  g_idle_add(RunPostedCall, nullptr);
  return true;
}

double GtkPlatform::Now() { return double(g_get_monotonic_time()) / 1e6; }

PlatformTimer* GtkPlatform::CreateTimer(TimerProc proc, void* data) {
  GSource* source = g_source_new(&gTimerFuncs, sizeof(PlatformTimer));
  auto* t = reinterpret_cast<PlatformTimer*>(source);
  new (&t->intervalUs) std::atomic<int64_t>(-1);
  new (&t->readyUs) std::atomic<int64_t>(-1);
  t->proc = proc;
  t->data = data;
  g_source_set_ready_time(source, -1);
  g_source_set_name(source, "spirelle timer");
  g_source_attach(source, nullptr);
  return t;
}

void GtkPlatform::ArmTimer(PlatformTimer* timer, double delay, double interval) {
  timer->intervalUs.store(ToMicroseconds(interval));
  SetTimerDelay(timer, delay);
}

void GtkPlatform::SetTimerDelay(PlatformTimer* timer, double delay) {
  SetReadyTime(timer, ReadyTimeAfter(ToMicroseconds(delay)));
}

void GtkPlatform::DestroyTimer(PlatformTimer* timer) {
  timer->proc = nullptr;
  g_source_destroy(&timer->base);
  g_source_unref(&timer->base);
}

int GtkPlatform::RunAlert(const AlertSpec& alert) {
  if (!hasDisplay_) return 1;
  GtkMessageType type = alert.kind == kAlertCritical  ? GTK_MESSAGE_ERROR
                        : alert.kind == kAlertWarning ? GTK_MESSAGE_WARNING
                                                      : GTK_MESSAGE_INFO;
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE,
                                             "%s", alert.message.c_str());
  if (!alert.informative.empty())
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                             alert.informative.c_str());
  std::vector<std::string> titles = alert.buttons;
  if (titles.empty()) titles.push_back("OK");
  if (titles.size() > 3) titles.resize(3);
  // The first button is the default one and sits rightmost.
  for (size_t i = titles.size(); i-- > 0;)
    gtk_dialog_add_button(GTK_DIALOG(dialog), ButtonLabel(titles[i]).c_str(), int(i + 1));
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), 1);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gAlerts.push_back(dialog);
  int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gAlerts.pop_back();
  gtk_widget_destroy(dialog);
  return response >= 1 && response <= int(titles.size()) ? response : 0;
}

bool GtkPlatform::AnswerFrontAlert(int button) {
  if (gAlerts.empty()) return false;
  gtk_dialog_response(GTK_DIALOG(gAlerts.back()), button);
  return true;
}

const char* GtkPlatform::FrontAlertMessage() {
  if (gAlerts.empty()) return "";
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_TYPE_STRING);
  g_object_get_property(G_OBJECT(gAlerts.back()), "text", &value);
  static std::string text;
  const char* s = g_value_get_string(&value);
  text = s ? s : "";
  g_value_unset(&value);
  return text.c_str();
}

void GtkPlatform::Beep() {
  if (hasDisplay_) gdk_display_beep(gdk_display_get_default());
}

namespace {

GdkWindow* RealizedWindow(void** holder) {
  if (*holder == nullptr) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_realize(window);
    *holder = window;
  }
  return gtk_widget_get_window(static_cast<GtkWidget*>(*holder));
}

}  // namespace

bool GtkPlatform::PostKeyEvent(bool press, const char* keyName, uint32_t modifiersBefore) {
  if (!hasDisplay_ || keyName == nullptr) return false;
  const guint keyval = gdk_keyval_from_name(keyName);
  if (keyval == GDK_KEY_VoidSymbol || keyval == 0) return false;
  GdkWindow* window = RealizedWindow(&eventWindow_);
  GdkDisplay* display = gdk_window_get_display(window);
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  guint16 hardware = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) && count > 0)
    hardware = guint16(keys[0].keycode);
  g_free(keys);
  GdkEvent* event = gdk_event_new(press ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
  event->key.window = GDK_WINDOW(g_object_ref(window));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = keyval;
  event->key.hardware_keycode = hardware;
  guint state = 0;
  if (modifiersBefore & kModifierCommand) state |= GDK_CONTROL_MASK;
  if (modifiersBefore & kModifierShift) state |= GDK_SHIFT_MASK;
  if (modifiersBefore & kModifierCapsLock) state |= GDK_LOCK_MASK;
  if (modifiersBefore & kModifierOption) state |= GDK_MOD1_MASK;
  if (modifiersBefore & kModifierControl) state |= GDK_SUPER_MASK;
  event->key.state = state;
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  gdk_event_put(event);
  gdk_event_free(event);
  return true;
}

bool GtkPlatform::PostFocusOut() {
  if (!hasDisplay_) return false;
  GdkWindow* window = RealizedWindow(&eventWindow_);
  GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
  event->focus_change.window = GDK_WINDOW(g_object_ref(window));
  event->focus_change.send_event = TRUE;
  event->focus_change.in = FALSE;
  gdk_event_set_device(event,
                       gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(window))));
  gdk_event_put(event);
  gdk_event_free(event);
  return true;
}

void GtkPlatform::ReadKeyboard(KeyboardSnapshot* state) {
  if (state == nullptr) return;
  *state = KeyboardSnapshot();
  for (int half = 0; half < 2; ++half) {
    const uint64_t bits = gKeysDown[half].load();
    for (int i = 0; i < 8; ++i) state->keyMap[half * 8 + i] = uint8_t(bits >> (8 * i));
  }
  state->modifiers = gModifiers.load();
}

namespace {

// The pixel buffer as a picture (released); none for null.
Image ImageOfPixbuf(GdkPixbuf* pixbuf) {
  Image image;
  if (pixbuf != nullptr) {
    // Pixel buffers hold 8-bit RGB or RGBA rows; the picture wants RGBA.
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 && (channels == 3 || channels == 4) && w > 0 && h > 0) {
      std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const guchar* p = pixels + size_t(y) * size_t(stride) + size_t(x) * size_t(channels);
          uint8_t* o = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
          o[0] = p[0];
          o[1] = p[1];
          o[2] = p[2];
          o[3] = channels == 4 ? p[3] : 255;
        }
      image = Image::FromRGBA(rgba.data(), w, h, w * 4);
    }
    g_object_unref(pixbuf);
  }
  return image;
}

}  // namespace

Image GtkPlatform::LoadFileIcon(const std::string& path, int size) {
  if (!hasDisplay_ || size <= 0) return Image();
  // An application's desktop entry shows the application's own icon.
  const std::string entrySuffix = ".desktop";
  GDesktopAppInfo* application =
      path.size() > entrySuffix.size() && path.compare(path.size() - entrySuffix.size(), entrySuffix.size(), entrySuffix) == 0
          ? g_desktop_app_info_new_from_filename(path.c_str())
          : nullptr;
  GFileInfo* info = nullptr;
  if (application == nullptr) {
    GFile* file = g_file_new_for_path(path.c_str());
    info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_ICON, G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    g_object_unref(file);
    if (info == nullptr) return Image();
  }
  Image image;
  GIcon* icon = application != nullptr ? g_app_info_get_icon(G_APP_INFO(application)) : g_file_info_get_icon(info);
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  GtkIconInfo* found =
      icon != nullptr && theme != nullptr
          ? gtk_icon_theme_lookup_by_gicon(theme, icon, size, GtkIconLookupFlags(GTK_ICON_LOOKUP_FORCE_SIZE))
          : nullptr;
  GdkPixbuf* pixbuf = found != nullptr ? gtk_icon_info_load_icon(found, nullptr) : nullptr;
  image = ImageOfPixbuf(pixbuf);
  if (found != nullptr) g_object_unref(found);
  if (info != nullptr) g_object_unref(info);
  if (application != nullptr) g_object_unref(application);
  return image;
}

void GtkPlatform::NoteRecentDocument(const std::string& path) {
  // The recent manager reads GTK's settings, which exist only once GTK is
  // initialised on a display; without one there is no desktop to tell.
  if (!hasDisplay_ || path.empty() || path[0] != '/') return;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri == nullptr) return;
  // Added at once with the file's content type (the plain add asks for it
  // asynchronously); the store is written from the main loop a moment later.
  gchar* type = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
  gchar* mime = type != nullptr ? g_content_type_get_mime_type(type) : nullptr;
  const char* program = g_get_prgname() != nullptr ? g_get_prgname() : "spirelle";
  gchar* exec = g_strdup_printf("%s %%u", program);
  GtkRecentData data = {};
  data.mime_type = mime != nullptr ? mime : const_cast<gchar*>("application/octet-stream");
  data.app_name = const_cast<gchar*>(g_get_application_name() != nullptr ? g_get_application_name() : program);
  data.app_exec = exec;
  gtk_recent_manager_add_full(gtk_recent_manager_get_default(), uri, &data);
  g_free(exec);
  g_free(mime);
  g_free(type);
  g_free(uri);
}

Image GtkPlatform::LoadNamedIcon(const std::string& name, int size) {
  if (!hasDisplay_ || size <= 0 || name.empty()) return Image();
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  if (theme == nullptr) return Image();
  GdkPixbuf* pixbuf =
      gtk_icon_theme_load_icon(theme, name.c_str(), size, GtkIconLookupFlags(GTK_ICON_LOOKUP_FORCE_SIZE), nullptr);
  return ImageOfPixbuf(pixbuf);
}

// The program starts active; then activity follows the focus of its
// toplevels (see ToplevelFocusChanged). Activating presents the first
// visible toplevel.
void GtkPlatform::ActivateApp() {
  if (!hasDisplay_ || gAppActive) return;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l != nullptr; l = l->next) {
    GtkWidget* w = GTK_WIDGET(l->data);
    if (w != eventWindow_ && gtk_widget_get_visible(w)) {
      gtk_window_present(GTK_WINDOW(w));
      break;
    }
  }
  g_list_free(toplevels);
}

bool GtkPlatform::IsAppActive() { return gAppActive; }

NativeView* GtkPlatform::CreateNativeView(NativeViewClient* client, int width, int height) {
  if (!hasDisplay_) return nullptr;
  return new GtkNativeView(client, width, height);
}

TextEntry* GtkPlatform::CreateTextEntry(NativeView* view, bool multiLine, TextEntryClient* client) {
  auto* gtkView = dynamic_cast<GtkNativeView*>(view);
  if (!hasDisplay_ || gtkView == nullptr) return nullptr;
  return new GtkTextEntry(gtkView, multiLine, client);
}

int32_t GtkPlatform::PopUpMenu(const PopUpRequest& request) {
  if (!hasDisplay_) return -1;
  return RunPopUpMenu(request);
}

void GtkPlatform::ClosePopUpMenus() {
  if (hasDisplay_) CancelPopUpMenus();
}

double GtkPlatform::MenuBarHeight() { return hasDisplay_ ? MenuBarNaturalHeight() : 0; }

void GtkPlatform::HideApplication() {
  if (!hasDisplay_) return;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l != nullptr; l = l->next) {
    GtkWidget* w = GTK_WIDGET(l->data);
    if (gtk_widget_get_visible(w) && gtk_window_get_window_type(GTK_WINDOW(w)) == GTK_WINDOW_TOPLEVEL)
      gtk_window_iconify(GTK_WINDOW(w));
  }
  g_list_free(toplevels);
}

}  // namespace host::gtk

namespace host::gtk {

namespace {

struct FileDragSource {
  std::string uriList;
  bool ended = false;
  bool failed = false;
  bool delivered = false;
};

void OnFileDragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint, gpointer data) {
  auto* source = static_cast<FileDragSource*>(data);
  source->delivered = true;
  gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                         reinterpret_cast<const guchar*>(source->uriList.data()), gint(source->uriList.size()));
}

gboolean OnFileDragFailed(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer data) {
  static_cast<FileDragSource*>(data)->failed = true;
  return FALSE;
}

void OnFileDragEnd(GtkWidget*, GdkDragContext*, gpointer data) { static_cast<FileDragSource*>(data)->ended = true; }

struct PayloadDragSource {
  const DragPayload* payload = nullptr;
  bool ended = false;
  bool failed = false;
  bool delivered = false;
};

void OnPayloadDragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint, gpointer data) {
  auto* source = static_cast<PayloadDragSource*>(data);
  gchar* name = gdk_atom_name(gtk_selection_data_get_target(selection));
  const std::string type = name != nullptr ? name : "";
  g_free(name);
  for (const DragPayload::Entry& e : source->payload->entries) {
    if (e.item != 1 || e.type != type) continue;
    source->delivered = true;
    gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), type == kColorType ? 16 : 8,
                           e.bytes.data(), gint(e.bytes.size()));
    return;
  }
}

gboolean OnPayloadDragFailed(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer data) {
  static_cast<PayloadDragSource*>(data)->failed = true;
  return FALSE;
}

void OnPayloadDragEnd(GtkWidget*, GdkDragContext*, gpointer data) {
  static_cast<PayloadDragSource*>(data)->ended = true;
}

}  // namespace

bool GtkPlatform::RunDragSource(const DragPayload& payload, const std::string& title, int x, int y,
                                double seconds) {
  if (!hasDisplay_) return false;
  PayloadDragSource source;
  source.payload = &payload;
  std::vector<GtkTargetEntry> targets;
  for (const DragPayload::Entry& e : payload.entries)
    if (e.item == 1) targets.push_back(GtkTargetEntry{const_cast<gchar*>(e.type.c_str()), 0, 0});
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_move(GTK_WINDOW(window), x, y);
  gtk_window_set_default_size(GTK_WINDOW(window), 80, 80);
  GtkWidget* area = gtk_event_box_new();
  gtk_widget_set_size_request(area, 80, 80);
  gtk_container_add(GTK_CONTAINER(window), area);
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, targets.data(), gint(targets.size()), GDK_ACTION_COPY);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(OnPayloadDragDataGet), &source);
  g_signal_connect(area, "drag-end", G_CALLBACK(OnPayloadDragEnd), &source);
  g_signal_connect(area, "drag-failed", G_CALLBACK(OnPayloadDragFailed), &source);
  gtk_widget_show_all(window);
  const gint64 deadline = g_get_monotonic_time() + gint64(seconds * 1e6);
  while (!source.ended && g_get_monotonic_time() < deadline) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  }
  gtk_widget_destroy(window);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  return source.ended && source.delivered && !source.failed;
}

bool GtkPlatform::RunFileDragSource(const std::vector<std::string>& paths, int x, int y, double seconds) {
  if (!hasDisplay_) return false;
  FileDragSource source;
  source.uriList = UriListOfPaths(paths);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "file drag source");
  gtk_window_move(GTK_WINDOW(window), x, y);
  gtk_window_set_default_size(GTK_WINDOW(window), 80, 80);
  GtkWidget* area = gtk_event_box_new();
  gtk_widget_set_size_request(area, 80, 80);
  gtk_container_add(GTK_CONTAINER(window), area);
  GtkTargetEntry target{const_cast<gchar*>(kUriListType), 0, 0};
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(OnFileDragDataGet), &source);
  g_signal_connect(area, "drag-end", G_CALLBACK(OnFileDragEnd), &source);
  g_signal_connect(area, "drag-failed", G_CALLBACK(OnFileDragFailed), &source);
  gtk_widget_show_all(window);
  const gint64 deadline = g_get_monotonic_time() + gint64(seconds * 1e6);
  while (!source.ended && g_get_monotonic_time() < deadline) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  }
  gtk_widget_destroy(window);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  // Dropped: the files were handed over and the drag did not fail.
  return source.ended && source.delivered && !source.failed;
}

}  // namespace host::gtk
