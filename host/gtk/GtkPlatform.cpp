#include "host/gtk/GtkPlatform.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <atomic>
#include <csignal>
#include <new>
#include <string>
#include <vector>

#include "host/App.h"

namespace host {
// A main-loop timer: a GLib source whose ready time is its next fire.
struct PlatformTimer {
  GSource base;  // first: GLib allocates the whole record
  std::atomic<int64_t> intervalUs;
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

gboolean DispatchTimer(GSource* source, GSourceFunc, gpointer) {
  auto* t = reinterpret_cast<PlatformTimer*>(source);
  int64_t interval = t->intervalUs.load();
  // Re-armed before the call so that the procedure may re-arm or remove it.
  g_source_set_ready_time(source, ReadyTimeAfter(interval));
  if (t->proc) t->proc(t->data);
  return G_SOURCE_CONTINUE;
}

void FinalizeTimer(GSource* source) {
  auto* t = reinterpret_cast<PlatformTimer*>(source);
  t->intervalUs.~atomic<int64_t>();
}

GSourceFuncs gTimerFuncs = {nullptr, nullptr, DispatchTimer, FinalizeTimer, nullptr, nullptr};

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
  signalSources_[0] = g_unix_signal_add(SIGTERM, OnTerminationSignal, nullptr);
  signalSources_[1] = g_unix_signal_add(SIGINT, OnTerminationSignal, nullptr);
}

GtkPlatform::~GtkPlatform() {
  if (GetPlatform() == this) InstallPlatform(nullptr);
  for (unsigned id : signalSources_)
    if (id) g_source_remove(id);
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

double GtkPlatform::Now() { return double(g_get_monotonic_time()) / 1e6; }

PlatformTimer* GtkPlatform::CreateTimer(TimerProc proc, void* data) {
  GSource* source = g_source_new(&gTimerFuncs, sizeof(PlatformTimer));
  auto* t = reinterpret_cast<PlatformTimer*>(source);
  new (&t->intervalUs) std::atomic<int64_t>(-1);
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
  g_source_set_ready_time(&timer->base, ReadyTimeAfter(ToMicroseconds(delay)));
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

// Activity follows the program's windows, which come with the window layer;
// until then the program counts as active.
void GtkPlatform::ActivateApp() {}
bool GtkPlatform::IsAppActive() { return true; }

}  // namespace host::gtk
