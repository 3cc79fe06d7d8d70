/*
 * Puts named blocks of bytes on the desktop's clipboard through GTK and reads back what the
 * current owner offers. Clear takes ownership with an empty set, Put adds a target and announces
 * the whole set again, and GTK fetches the bytes later through Provide. Reads are answered from
 * offered_ while this object is the owner, otherwise by an asynchronous GTK request that Wait
 * turns into a blocking call with a time limit. Wait and Synchronize run the main loop, so other
 * handlers of the program can run inside them.
 */
#include "host/gtk/GtkClipboardHost.h"

#include <gtk/gtk.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace host::gtk {

namespace {

void ProvideThunk(GtkClipboard*, GtkSelectionData* data, guint, gpointer self) {
  static_cast<GtkClipboardHost*>(self)->Provide(data);
}
void ClearThunk(GtkClipboard*, gpointer self) { static_cast<GtkClipboardHost*>(self)->Lost(); }
void OwnerChangeThunk(GtkClipboard*, GdkEvent* event, gpointer self) {
  // Without an event or an X11 window the owner is passed on as 0, which OwnerChanged counts as a
  // change.
  GdkWindow* owner = event != nullptr ? event->owner_change.owner : nullptr;
  const unsigned long xid =
      owner != nullptr && GDK_IS_X11_WINDOW(owner) ? static_cast<unsigned long>(gdk_x11_window_get_xid(owner)) : 0;
  static_cast<GtkClipboardHost*>(self)->OwnerChanged(xid);
}

// Our X window owning the clipboard now (0 when none of ours does).
unsigned long CurrentOwnerXid() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return 0;
  GdkWindow* owner = gdk_selection_owner_get_for_display(display, GDK_SELECTION_CLIPBOARD);
  return owner != nullptr && GDK_IS_X11_WINDOW(owner) ? static_cast<unsigned long>(gdk_x11_window_get_xid(owner))
                                                      : 0;
}

// One read waiting for the owner. The answer may come after the wait gave
// up, so the callback and the waiter share the record.
struct Request {
  // Null until Wait creates it; an answer that arrives earlier just sets done, and Wait then
  // returns at once.
  GMainLoop* loop = nullptr;
  bool done = false;
  size_t maxBytes = 0;
  // No value means refused, over the limit or timed out; an empty string is a real answer of
  // length 0.
  std::optional<std::string> contents;
  std::optional<std::vector<std::string>> targets;
  ~Request() {
    if (loop != nullptr) g_main_loop_unref(loop);
  }
};
using RequestRef = std::shared_ptr<Request>;

void Finish(Request& r) {
  r.done = true;
  if (r.loop != nullptr && g_main_loop_is_running(r.loop)) g_main_loop_quit(r.loop);
}

void ContentsReceived(GtkClipboard*, GtkSelectionData* data, gpointer p) {
  // The request handed GTK a heap-allocated reference; taking it here frees it on every path, and
  // until then it keeps the Request alive for a late answer.
  std::unique_ptr<RequestRef> ref(static_cast<RequestRef*>(p));
  Request& r = **ref;
  if (r.done) return;  // the wait gave up
  const gint length = data != nullptr ? gtk_selection_data_get_length(data) : -1;
  // Refused above the limit before anything is copied.
  if (length >= 0 && size_t(length) <= r.maxBytes) {
    const guchar* bytes = gtk_selection_data_get_data(data);
    r.contents = length > 0 ? std::string(reinterpret_cast<const char*>(bytes), size_t(length)) : std::string();
  }
  Finish(r);
}

void TargetsReceived(GtkClipboard*, GdkAtom* atoms, gint count, gpointer p) {
  std::unique_ptr<RequestRef> ref(static_cast<RequestRef*>(p));
  Request& r = **ref;
  if (r.done) return;
  if (atoms != nullptr && count >= 0) {
    std::vector<std::string> names;
    for (gint i = 0; i < count; ++i) {
      gchar* name = gdk_atom_name(atoms[i]);
      if (name != nullptr) names.emplace_back(name);
      g_free(name);
    }
    r.targets = std::move(names);
  }
  Finish(r);
}

// Gets a bare pointer: the caller of Wait holds the Request, and the timer is gone before Wait
// returns.
gboolean TimedOut(gpointer p) {
  Finish(*static_cast<Request*>(p));
  return G_SOURCE_REMOVE;
}

// Runs a nested loop until the request is answered or the time is up.
void Wait(const RequestRef& r, double timeout) {
  if (r->done) return;
  r->loop = g_main_loop_new(nullptr, FALSE);
  // The clamp keeps the milliseconds within guint: 0.25 gives 250, while 5000 is cut to 3600 and
  // gives 3600000.
  const guint ms = guint(std::clamp(timeout, 0.0, 3600.0) * 1000);
  const guint source = g_timeout_add(ms, TimedOut, r.get());
  if (!r->done) g_main_loop_run(r->loop);
  // A timer that fired has already removed itself, and GLib complains about removing an unknown
  // id, hence the lookup.
  if (!r->done || g_main_context_find_source_by_id(nullptr, source) != nullptr) g_source_remove(source);
  r->done = true;
}

}  // namespace

GtkClipboardHost::GtkClipboardHost() {
  clipboard_ = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (clipboard_ != nullptr)
    ownerChangeHandler_ = g_signal_connect(clipboard_, "owner-change", G_CALLBACK(OwnerChangeThunk), this);
}

GtkClipboardHost::~GtkClipboardHost() {
  if (clipboard_ == nullptr) return;
  if (owner_) {
    // Clearing makes GTK call ClearThunk, which Lost ignores while this flag is set.
    replacing_ = true;
    gtk_clipboard_clear(clipboard_);
    replacing_ = false;
    // The notice of giving up the clipboard is ours to take.
    Synchronize();
  }
  if (ownerChangeHandler_ != 0) g_signal_handler_disconnect(clipboard_, ownerChangeHandler_);
}

// Announces every key of offered_ as one target table. The names are complete before their c_str
// pointers are taken, since a growing vector could move the strings.
bool GtkClipboardHost::Offer() {
  std::vector<std::string> names;
  for (const auto& [target, bytes] : offered_) names.push_back(target);
  std::vector<GtkTargetEntry> entries;
  for (size_t i = 0; i < names.size(); ++i)
    entries.push_back(GtkTargetEntry{const_cast<gchar*>(names[i].c_str()), 0, guint(i)});
  // An empty offer still takes the selection (GTK wants a list, even empty).
  static GtkTargetEntry none{const_cast<gchar*>("TARGETS"), 0, 0};
  // Replacing our own earlier offer makes GTK call ClearThunk during this call; without the flag
  // Lost would empty offered_ in the middle of a Put.
  replacing_ = true;
  const gboolean ok = gtk_clipboard_set_with_data(clipboard_, entries.empty() ? &none : entries.data(),
                                                  guint(entries.size()), ProvideThunk,
                                                  ClearThunk, this);
  replacing_ = false;
  // Lets OwnerChanged recognise the notice of this offer, which the main loop delivers later.
  if (ok != FALSE) ownWindow_ = CurrentOwnerXid();
  return ok != FALSE;
}

bool GtkClipboardHost::Clear() {
  if (clipboard_ == nullptr) return false;
  offered_.clear();
  owner_ = Offer();
  return owner_;
}

void GtkClipboardHost::Synchronize() {
  if (clipboard_ == nullptr) return;
  // A round trip brings the server's ownership events into the queue.
  gdk_display_sync(gdk_display_get_default());
  // The bound keeps a main loop that always has work pending from holding the caller here forever.
  for (int i = 0; i < 1000 && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
}

// Needs a successful Clear first and ownership not lost since; bytes already stored for the target
// are replaced.
bool GtkClipboardHost::Put(const std::string& target, const void* bytes, size_t length) {
  if (clipboard_ == nullptr || !owner_ || target.empty()) return false;
  offered_[target] = length > 0 ? std::string(static_cast<const char*>(bytes), length) : std::string();
  owner_ = Offer();
  return owner_;
}

void GtkClipboardHost::Provide(void* selectionData) {
  GtkSelectionData* data = static_cast<GtkSelectionData*>(selectionData);
  gchar* name = gdk_atom_name(gtk_selection_data_get_target(data));
  auto it = name != nullptr ? offered_.find(name) : offered_.end();
  g_free(name);
  // Leaving the selection data unset tells the requester that the target is not available.
  if (it == offered_.end()) return;
  gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                         reinterpret_cast<const guchar*>(it->second.data()), gint(it->second.size()));
}

// After a real loss Put refuses until the next Clear, and reads go to the new owner.
void GtkClipboardHost::Lost() {
  if (replacing_) return;
  owner_ = false;
  offered_.clear();
}

void GtkClipboardHost::OwnerChanged(unsigned long ownerXid) {
  // Our own offers announce themselves too; they do not count. A lost
  // ownership counts once, by this notice, whatever order it and the loss
  // arrive in.
  if (ownerXid != 0 && ownerXid == ownWindow_) return;
  ++foreignChanges_;
}

std::optional<std::vector<std::string>> GtkClipboardHost::GetTargets(double timeout) {
  if (clipboard_ == nullptr) return std::nullopt;
  if (owner_) {
    std::vector<std::string> names;
    for (const auto& [target, bytes] : offered_) names.push_back(target);
    return names;
  }
  auto r = std::make_shared<Request>();
  gtk_clipboard_request_targets(clipboard_, TargetsReceived, new RequestRef(r));
  Wait(r, timeout);
  return r->targets;
}

std::optional<std::string> GtkClipboardHost::GetContents(const std::string& target, double timeout,
                                                         size_t maxBytes) {
  if (clipboard_ == nullptr || target.empty()) return std::nullopt;
  if (owner_) {
    auto it = offered_.find(target);
    // The limit is inclusive, as in ContentsReceived: with maxBytes 10, 10 bytes are returned and
    // 11 give no value.
    if (it == offered_.end() || it->second.size() > maxBytes) return std::nullopt;
    return it->second;
  }
  auto r = std::make_shared<Request>();
  r->maxBytes = maxBytes;
  gtk_clipboard_request_contents(clipboard_, gdk_atom_intern(target.c_str(), FALSE), ContentsReceived,
                                 new RequestRef(r));
  Wait(r, timeout);
  return r->contents;
}

}  // namespace host::gtk
