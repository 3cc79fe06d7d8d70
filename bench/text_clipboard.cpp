// The clipboard and the attributed-text handler, each beside its anchor in
// the same run:
// - 10 MB of text put on the clipboard by the program and read by
//   `xclip -o`, beside `xclip -i` then `xclip -o` of the same file (needs a
//   display; skipped without one);
// - 1,000 labels drawn by XATSUITextHandler, beside Pango laying out and
//   drawing the same strings in the same font directly.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pango/pangocairo.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "framework/Clipboard.h"
#include "host/Graphics.h"
#include "host/Platform.h"
#include "host/gtk/GtkPlatform.h"
#include "platform/ATSUITextHandler.h"

extern char** environ;

namespace {

constexpr size_t kClipBytes = size_t(10) << 20;
constexpr int kLabels = 1000;

// Made on the first call and shared by the clipboard benches afterwards. The variable is set
// before construction because GTK's accessibility bridge looks at it on start-up. Without DISPLAY
// the platform is made with false, and the benches skip themselves.
host::gtk::GtkPlatform* Platform() {
  static host::gtk::GtkPlatform* platform = [] {
    setenv("NO_AT_BRIDGE", "1", 1);
    auto* p = new host::gtk::GtkPlatform(std::getenv("DISPLAY") != nullptr);
    host::InstallPlatform(p);
    return p;
  }();
  return platform;
}

// Adds whole 34-byte lines until n is reached, then cuts the excess: 10,485,760 bytes take 308,405
// lines, the last cut to 24 bytes. The text is plain ASCII, so the cut cannot split a character.
std::string TextOfSize(size_t n) {
  std::string s;
  s.reserve(n);
  while (s.size() < n) s += "guilloche rosette line 0123456789\n";
  s.resize(n);
  return s;
}

// Written once per process, on the first call. The stream is a temporary, so it is flushed and
// closed before the path is handed out.
const std::string& ClipFile() {
  static const std::string path = [] {
    char name[] = "/tmp/spirelle-bench-clipXXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    std::ofstream(name, std::ios::binary) << TextOfSize(kClipBytes);
    return std::string(name);
  }();
  return path;
}

// Starts a program with stdin from a file and stdout to /dev/null.
pid_t Spawn(std::vector<std::string> args, const std::string& input) {
  // posix_spawnp wants writable char pointers ended by a null; args is taken by value so that they
  // point into this call's own copies.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int r = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return r == 0 ? pid : -1;
}

// Waits for the child, running the program's loop so that it can answer.
bool WaitPumping(pid_t pid, host::Platform* platform) {
  int status = 0;
  // An X11 selection is served by its owner, so while xclip -o reads, this process must answer its
  // requests; a blocking waitpid would leave both waiting. WNOHANG gives 0 while the child runs.
  // The 200 microsecond sleep is taken only when no event was dispatched or no platform is given.
  while (waitpid(pid, &status, WNOHANG) != pid)
    if (platform == nullptr || !platform->DispatchPending()) usleep(200);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ClipboardPutThenXclipReads(benchmark::State& state) {
  host::gtk::GtkPlatform* platform = Platform();
  if (!platform->HasDisplay()) {
    state.SkipWithError("no display");
    return;
  }
  CClipboard clipboard;
  const std::string text = TextOfSize(kClipBytes);
  for (auto _ : state) {
    clipboard.Clear();
    clipboard.PutData(MakeFourCharCode("TEXT"), nullptr, text.data(), int32_t(text.size()));
    const pid_t pid = Spawn({"xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-o"}, "");
    if (pid < 0 || !WaitPumping(pid, platform)) state.SkipWithError("xclip -o failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kClipBytes));
}
// Wall time, since much of the work happens in the child and the bench's own CPU time would miss
// it.
BENCHMARK(BM_ClipboardPutThenXclipReads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Anchor_XclipInThenOut(benchmark::State& state) {
  if (!Platform()->HasDisplay()) {
    state.SkipWithError("no display");
    return;
  }
  // Fetched before the loop, so writing the 10 MB is not timed.
  const std::string& file = ClipFile();
  for (auto _ : state) {
    // xclip -i leaves a background copy of itself to serve the selection, so the wait ends while
    // the text stays available. The bench takes no part in the exchange, hence the null platform.
    const pid_t in = Spawn({"xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-i"}, file);
    if (in < 0 || !WaitPumping(in, nullptr)) state.SkipWithError("xclip -i failed");
    const pid_t out = Spawn({"xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-o"}, "");
    if (out < 0 || !WaitPumping(out, nullptr)) state.SkipWithError("xclip -o failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kClipBytes));
}
BENCHMARK(BM_Anchor_XclipInThenOut)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<std::string> Labels() {
  std::vector<std::string> out;
  for (int i = 0; i < kLabels; ++i) out.push_back(std::to_string(i * 25) + " mm");
  return out;
}

void BM_HandlerDrawsLabels(benchmark::State& state) {
  const std::vector<std::string> labels = Labels();
  auto bitmap = host::Bitmap::Create(400, 300, host::PixelLayout::kPremultipliedARGB);
  host::GraphicsContext gc(*bitmap);
  XATSUITextHandler handler;
  handler.SetFontCode(4, 10);
  for (auto _ : state) {
    for (int i = 0; i < kLabels; ++i) {
      handler.SetTextCString(labels[size_t(i)].c_str());
      // Ten columns 40 apart and thirty rows 10 apart span the 400 x 300 bitmap; label 300 starts
      // over at the top. Label 345 lands at x = 5 * 40 = 200, y = (34 % 30) * 10 = 40.
      handler.Draw(&gc, double(i % 10) * 40, double(i / 10 % 30) * 10, 0);
    }
    // Inside the timing, so that drawing held back until now is counted.
    gc.Flush();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kLabels);
}
BENCHMARK(BM_HandlerDrawsLabels)->Unit(benchmark::kMillisecond);

void BM_Anchor_PangoDrawsLabels(benchmark::State& state) {
  const std::vector<std::string> labels = Labels();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 300);
  cairo_t* cr = cairo_create(surface);
  PangoFontDescription* font = pango_font_description_from_string("Helvetica 10");
  // Replaces the description's 10 points with 10 device units; at 96 dpi, 10 points would be about
  // 13.3 pixels.
  pango_font_description_set_absolute_size(font, 10 * PANGO_SCALE);
  for (auto _ : state) {
    for (int i = 0; i < kLabels; ++i) {
      PangoLayout* layout = pango_cairo_create_layout(cr);
      pango_layout_set_font_description(layout, font);
      pango_layout_set_text(layout, labels[size_t(i)].c_str(), -1);
      int w = 0, h = 0;
      pango_layout_get_size(layout, &w, &h);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_move_to(cr, double(i % 10) * 40, double(i / 10 % 30) * 10);
      pango_cairo_show_layout(cr, layout);
      g_object_unref(layout);
    }
    cairo_surface_flush(surface);
  }
  pango_font_description_free(font);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(int64_t(state.iterations()) * kLabels);
}
BENCHMARK(BM_Anchor_PangoDrawsLabels)->Unit(benchmark::kMillisecond);

}  // namespace
