// The real program's start-up on a display with a window manager (with_wm.sh
// under xvfb-run), in a child process through the program's entry, with
// empty folders of its own and a loopback HTTPS server standing in for the
// update service (Python's http.server with a certificate openssl makes for
// the test, trusted through the test-only setting):
// - started with nothing, it shows its splash (the first launch brings it to
//   the front), then, once the half-second start-up timer has run, one new
//   blank document window with its menu bar; the update service gets
//   exactly one request, without identification, not before a second has
//   passed; Ctrl+Q ends it with status 0;
// - started with a document, it opens that document once and makes no new
//   one; the same path handed over again brings the window forward.
// Each step waits for its condition with a deadline; the captures stay in
// the working folder as PNGs. Skipped without a display.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/ProgramMain.h"
#include "document/Doc.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Director.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/HttpClient.h"
#include "host/PngImage.h"
#include "host/ResourcesDir.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> gLog;
bool gFailed = false;
bool Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
  return ok;
}

bool Until(const std::function<bool()>& condition, double seconds = 30) {
  return testsupport::PumpUntil(*host::GetPlatform(), condition, seconds);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

// ---- The update service's stand-in, made in the child process.
struct Server {
  testsupport::TempDir dir;
  pid_t pid = -1;
  int port = 0;
  std::string ca;

  bool Start() {
    const std::string make =
        "(cd '" + dir.Str() +
        "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=Test CA' "
        "&& openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=localhost' "
        "&& printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\\nbasicConstraints=CA:FALSE\\n' > ext.cnf "
        "&& openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
        "-extfile ext.cnf) >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return false;
    ca = (dir / "ca.pem").string();
    const std::string script = testsupport::SourcePath("tests/framework/support/update_server.py");
    const std::string cert = (dir / "server.pem").string(), key = (dir / "server.key").string();
    const std::string portFile = (dir / "port").string(), agents = (dir / "agents").string();
    std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                               const_cast<char*>(cert.c_str()), const_cast<char*>(key.c_str()),
                               const_cast<char*>(portFile.c_str()), const_cast<char*>(agents.c_str()), nullptr};
    if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) return false;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!fs::exists(portFile)) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    port = std::stoi(ReadAll(portFile));
    return port > 0;
  }
  void Stop() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }
  std::vector<std::string> Requests() const { return Lines(ReadAll(dir / "agents")); }
};

// The program's resources with the update service's address pointing at the
// server (every other file and table as installed, linked).
bool ResourcesWithAddress(const fs::path& to, int port) {
  const fs::path from = host::ResourcesDir();
  if (from.empty()) return false;
  fs::create_directories(to / "strings");
  for (const auto& entry : fs::directory_iterator(from))
    if (entry.path().filename() != "strings") fs::create_directory_symlink(entry.path(), to / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(from / "strings")) {
    if (entry.path().filename() == "Product.strings") continue;
    fs::create_symlink(entry.path(), to / "strings" / entry.path().filename());
  }
  // The reply names an older version: an automatic check then says nothing.
  const std::string address =
      "https://127.0.0.1:" + std::to_string(port) + "/reply/200?product=Spirelle,version=0.0.1";
  std::stringstream in(ReadAll(from / "strings" / "Product.strings"));
  std::ofstream out(to / "strings" / "Product.strings");
  bool replaced = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("{4001-12} =", 0) == 0) {
      line = "{4001-12} = " + address;
      replaced = true;
    }
    out << line << "\n";
  }
  return replaced;
}

// ---- The program's windows.
host::gtk::GtkHostWindow* Host(CWindow* window) {
  return static_cast<host::gtk::GtkHostWindow*>(
      static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
}

std::string Xid(CWindow* window) { return std::to_string(Host(window)->GetXWindowId()); }

bool Mapped(CWindow* window) { return window != nullptr && Host(window)->IsMapped(); }

std::vector<XDoc*> Documents() {
  std::vector<XDoc*> found;
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) found.push_back(doc);
  return found;
}

std::string PathOf(XDoc* doc) {
  CFileSystemObject* file = doc->GetFile();
  if (file == nullptr) return {};
  xCFStringHandler path;
  file->GetPOSIXPath(&path, false);
  return path.GetCFString().ToUTF8();
}

// The output of a command run beside the program's loop.
std::string Output(const std::string& command) {
  const std::string file = "start_up_command.txt";
  const bool done = testsupport::RunCommandWhilePumping(
      *host::GetPlatform(), {"sh", "-c", command + " > " + file + " 2>/dev/null"}, [] { return true; });
  return done ? ReadAll(file) : std::string();
}

// Keys typed into the window once the window manager has made it the active
// one; made again (at most three times) until the condition holds.
bool KeysInto(CWindow* window, const std::string& keys, const std::function<bool()>& condition) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (testsupport::RunCommandWhilePumping(
            *host::GetPlatform(),
            {"xdotool", "windowactivate", "--sync", Xid(window), "key", "--clearmodifiers", keys}, condition, 10))
      return true;
    if (condition()) return true;
  }
  return false;
}

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The window's inside on the screen, as xwininfo reads it.
Rect Geometry(CWindow* window) {
  Rect r;
  const std::string out = Output("xwininfo -id " + Xid(window));
  auto value = [&](const char* key) {
    const size_t at = out.find(key);
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + std::string(key).size());
  };
  r.x = value("Absolute upper-left X:"), r.y = value("Absolute upper-left Y:");
  r.width = value("Width:"), r.height = value("Height:");
  return r;
}

std::unique_ptr<host::RasterImage> Screen(const std::string& name) {
  const std::string path = name + ".png";
  if (Output("import -window root png:" + path + " && echo captured").find("captured") == std::string::npos)
    return nullptr;
  return host::ReadPngFile(path);
}

// Probe points on a 5 x 5 grid inside the rectangle.
std::vector<std::pair<int, int>> Probes(const Rect& r) {
  std::vector<std::pair<int, int>> points;
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 5; ++i) points.emplace_back(r.x + r.width * i / 6, r.y + r.height * j / 6);
  return points;
}

// ---- The run.
Server* gServer = nullptr;
Clock::time_point gStarted;
std::string gArgument;

double SecondsSinceStart() { return std::chrono::duration<double>(Clock::now() - gStarted).count(); }

// The first request's time after the start (negative: none came).
double FirstRequestAfter(double seconds) {
  double at = -1;
  Until([&] {
    if (!gServer->Requests().empty()) at = SecondsSinceStart();
    return at >= 0;
  }, seconds);
  return at;
}

bool EndsWithCtrlQ(XDoc* doc) {
  KeysInto(doc->GetWindow(), "ctrl+q", [] { return !gApplication->IsRunning(); });
  return Check(Until([] { return !gApplication->IsRunning(); }), "Ctrl+Q ended the program");
}

void EmptyStartScript() {
  // The splash, in front from the first launch on.
  CDirector* splash = gApplication->GetSplashScreen();
  if (!Check(splash != nullptr && splash->GetWindow() != nullptr, "the splash screen is made")) return;
  CWindow* splashWindow = splash->GetWindow();
  if (!Check(Until([&] { return Mapped(splashWindow); }), "the splash is on the screen")) return;
  const Rect splashRect = Geometry(splashWindow);
  Check(splashRect.width > 100 && splashRect.height > 100, "the splash has its picture's size");
  // Captured, once the display shows its window, until it is drawn over the
  // empty screen (black where no window is); the splash stays two seconds.
  std::unique_ptr<host::RasterImage> withSplash;
  int drawn = 0;
  Until([&] {
    if (Output("xwininfo -id " + Xid(splashWindow)).find("IsViewable") == std::string::npos) return false;
    withSplash = Screen("program_start_splash");
    drawn = 0;
    for (auto [x, y] : Probes(splashRect)) {
      if (withSplash == nullptr || x >= withSplash->width || y >= withSplash->height) continue;
      const testsupport::Rgb p = testsupport::PixelAt(*withSplash, x, y);
      if (p.r + p.g + p.b > 30) ++drawn;
    }
    return drawn >= 15;
  }, 5);
  Check(drawn >= 15, "the splash is drawn on the screen (" + std::to_string(drawn) + " of 25 probes)");
  // The new blank document, made by the start-up timer.
  double madeAt = -1;
  Until([&] {
    if (madeAt < 0 && !Documents().empty()) madeAt = SecondsSinceStart();
    return madeAt >= 0 && Mapped(Documents().front()->GetWindow()) && !Documents().front()->IsCanvasJobBusy();
  });
  if (!Check(!Documents().empty(), "a new document window opened by itself")) return;
  Check(madeAt >= 0.5, "not before the half-second start-up timer (" + std::to_string(madeAt) + " s)");
  XDoc* doc = Documents().front();
  Check(PathOf(doc).empty(), "the new document is untitled, from no file");
  Check(Host(doc->GetWindow())->GetMenuBarHeight() > 0, "the document window carries the menu bar");
  // The update service's one request.
  const double requestAt = FirstRequestAfter(20);
  Check(requestAt >= 1.0, "the update check came not before a second (" + std::to_string(requestAt) + " s)");
  const std::vector<std::string> requests = gServer->Requests();
  Check(requests.size() == 1 && requests.front() == "<none>", "one request, without identification");
  Check(Documents().size() == 1, "one new document, not two");
  // The splash gives way (the framework's timer); what it covered shows.
  Check(Until([&] { return gApplication->GetSplashScreen() == nullptr || !Mapped(splashWindow); }),
        "the splash screen went away");
  Screen("program_start_document");
  EndsWithCtrlQ(doc);
}

void DocumentArgumentScript() {
  XDoc* doc = nullptr;
  Until([&] {
    const std::vector<XDoc*> docs = Documents();
    doc = docs.empty() ? nullptr : docs.front();
    return doc != nullptr && Mapped(doc->GetWindow()) && !doc->IsCanvasJobBusy();
  });
  if (!Check(doc != nullptr, "the named document opened")) return;
  Check(PathOf(doc) == gArgument, "its file is the argument");
  // Past the start-up timer (the update check comes half a second after it).
  Check(FirstRequestAfter(20) >= 1.0, "the start-up timers have run");
  Check(Documents().size() == 1, "no new document beside the named one");
  Screen("program_start_argument");
  // Handed over again (as the desktop hands files): brought forward, not
  // opened twice.
  doc->GetWindow()->SetMiniaturized(true);
  Check(Until([&] { return doc->GetWindow()->IsMiniaturized(); }), "the document's window is iconified");
  host::GetAppDelegate()->OpenFile(gArgument);
  Check(Until([&] {
          return !doc->GetWindow()->IsMiniaturized() && Mapped(doc->GetWindow()) && doc->GetWindow()->IsKeyWindow();
        }),
        "the same path again brings the window forward");
  Check(Documents().size() == 1, "the same path is not opened twice");
  Screen("program_start_again");
  EndsWithCtrlQ(doc);
}

int RunProgram(void (*script)(), bool withDocument) {
  static void (*gScript)() = nullptr;
  gScript = script;
  testsupport::TempDir home;
  // Empty folders of its own.
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
    fs::create_directories(home / name);
    setenv(name, (home / name).c_str(), 1);
  }
  Server server;
  if (!Check(server.Start(), "the loopback server started")) {
    for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
  }
  gServer = &server;
  Check(ResourcesWithAddress(home / "resources", server.port), "resources with the service's address");
  setenv("SPIRELLE_RESOURCES", (home / "resources").c_str(), 1);
  host::SetMainBundleDir((home / "resources").string());
  host::SetHttpTrustedCAFileForTests(server.ca);

  ProgramHooks hooks;
  hooks.splashMayComeToFront = true;
  hooks.beforeRun = [] {
    auto* once = new XEventTimer(false);
    once->SetCallback(nullptr, [](void*, int32_t, XEventTimer* timer) {
      timer->Stop();
      gScript();
      if (gApplication->IsRunning()) host::StopMainLoop();
    }, 0);
    once->Install(0, 0, -1);
    gApplication->GetEventTimers()->Append(once);
  };
  std::vector<std::string> arguments = {"spirelle"};
  if (withDocument) {
    // A document written by the program (an installed template).
    gArgument = (home / "Argument.spirelle").string();
    fs::copy_file(fs::path(host::ResourcesDir()) / "Templates" / "A4 Upright.spirelle", gArgument);
    arguments.push_back(gArgument);
  }
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  gStarted = Clock::now();
  const int status = ProgramMain(static_cast<int>(arguments.size()), argv.data(), &hooks);
  Check(status == 0, "program status 0");
  Check(server.Requests().size() == 1, "exactly one request to the update service in the program's life");
  server.Stop();
  gServer = nullptr;
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

bool HaveDisplay() {
  if (!testsupport::DisplayForTests()) return false;
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return true;
}

TEST(StartUp, WithNothingNamedTheSplashThenOneNewDocumentAndOneUpdateCheck) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  EXPECT_EXIT(std::exit(RunProgram(EmptyStartScript, false)), ::testing::ExitedWithCode(0), "");
}

TEST(StartUp, ADocumentNamedOpensOnceWithNoNewDocumentAndComesForwardAgain) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  EXPECT_EXIT(std::exit(RunProgram(DocumentArgumentScript, true)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
