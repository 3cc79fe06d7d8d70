// Speed of finding remembered files and of the update check.
//
// BM_LocateRatio: 1,000 records, each knowing only its stored POSIX path,
// located (the record made, the path tried, the item's type, paths and icon
// refreshed) beside stat() of the same 1,000 paths; median ratio of our time
// to the anchor's (goal: at most 3).
//
// BM_UpdateCheckRatio: one update check (command 270 to the reply's
// evaluation, no alert shown: the reply is our own version) against a
// loopback HTTPS server (Python's http.server, a certificate made by
// openssl), beside the curl program fetching the same address with the same
// authority; median ratio (goal: at most 1.2). Skipped when the server cannot
// be started.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/FolderInfo.h"
#include "framework/FrameworkCommands.h"
#include "host/Bundle.h"
#include "host/HttpClient.h"
#include "host/ResourcesDir.h"
#include "host/headless/HeadlessPlatform.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 1000;

struct Files {
  fs::path dir;
  std::vector<std::string> paths;
  Files() {
    dir = fs::temp_directory_path() / ("spirelle-bench-folderinfo-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (int i = 0; i < kRecords; ++i) {
      paths.push_back((dir / ("plate " + std::to_string(i) + ".spl")).string());
      std::ofstream(paths.back()) << "x";
    }
  }
  ~Files() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

const Files& TheFiles() {
  static Files files;
  return files;
}

void BM_LocateRatio(benchmark::State& state) {
  const Files& files = TheFiles();
  std::vector<xCFStringHandler> stored(files.paths.size());
  for (size_t i = 0; i < files.paths.size(); ++i)
    stored[i].SetCFString(host::UnicodeString::FromUTF8(files.paths[i]));
  int found = 0;
  auto ours = [&] {
    found = 0;
    for (const xCFStringHandler& path : stored) {
      XFolderInfo record(kFolderInfoFile, kFolderInfoRemembered);
      record.SetPOSIXPath(&path);
      found += record.Locate() == 0;
    }
  };
  auto anchor = [&] {
    int n = 0;
    for (const std::string& path : files.paths) {
      struct stat st;
      n += stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    benchmark::DoNotOptimize(n);
  };
  state.counters["median_ratio"] = benchsupport::MedianRatio(state, ours, anchor);
  if (found != kRecords) state.SkipWithError("records not found");
}
BENCHMARK(BM_LocateRatio)->Iterations(30)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The update check

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Server {
  fs::path dir;
  pid_t pid = -1;
  std::string url, ca;
  bool Start() {
    dir = fs::temp_directory_path() / ("spirelle-bench-update-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string d = dir.string();
    const std::string make =
        "(cd '" + d +
        "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=Bench CA' "
        "&& openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=localhost' "
        "&& printf 'subjectAltName=IP:127.0.0.1\\nbasicConstraints=CA:FALSE\\n' > ext.cnf "
        "&& openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
        "-extfile ext.cnf) >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return false;
    ca = (dir / "ca.pem").string();
    const std::string script = SPIRELLE_ROOT_DIR "/tests/framework/support/update_server.py";
    const std::string cert = (dir / "server.pem").string(), key = (dir / "server.key").string();
    const std::string port = (dir / "port").string(), agents = (dir / "agents").string();
    std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                               const_cast<char*>(cert.c_str()), const_cast<char*>(key.c_str()),
                               const_cast<char*>(port.c_str()), const_cast<char*>(agents.c_str()), nullptr};
    if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(port)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    url = "https://127.0.0.1:" + ReadAll(port) + "/reply/200?product=Spirelle,version=1.0";
    return true;
  }
  ~Server() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

class BenchApp : public CApplication {
 public:
  void MakeClipboard() override {}
};

void BM_UpdateCheckRatio(benchmark::State& state) {
  Server server;
  if (!server.Start()) {
    state.SkipWithError("no loopback server");
    for (auto _ : state) {
    }
    return;
  }
  // The program's strings with the address of the server.
  const fs::path bundle = server.dir / "bundle";
  fs::create_directories(bundle / "strings");
  for (const auto& entry : fs::directory_iterator(host::ResourcesDir() + "/strings"))
    if (entry.path().extension() == ".strings") fs::copy_file(entry.path(), bundle / "strings" / entry.path().filename());
  std::ofstream(bundle / "strings" / "Product.strings", std::ios::app) << "\n{4001-12} = " << server.url << "\n";
  host::SetMainBundleDir(bundle.string());
  host::headless::HeadlessPlatform platform;
  host::InstallPlatform(&platform);
  host::BundleInfo info;
  info.name = "Spirelle Bench";
  info.version = "1.0";
  host::SetBundleInfo(info);
  host::SetHttpTrustedCAFileForTests(server.ca);
  {
    BenchApp app;
    app.FinishStartUp();
    bool ok = true;
    size_t checks = 0;
    auto ours = [&] {
      app.DoCommand(kCmdCheckForUpdates);
      while (app.GetHeldDownload() != nullptr) {
        platform.DispatchPending();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      // One more alert each time: the up-to-date alert of a manual check.
      ok = ok && platform.Alerts().size() == ++checks;
    };
    auto anchor = [&] {
      benchsupport::RunProgram({"curl", "-s", "--cacert", server.ca.c_str(), server.url.c_str()}, true);
    };
    state.counters["median_ratio"] = benchsupport::MedianRatio(state, ours, anchor);
    if (!ok) state.SkipWithError("the check did not answer as expected");
  }
  host::SetHttpTrustedCAFileForTests("");
  host::InstallPlatform(nullptr);
  host::SetMainBundleDir(host::ResourcesDir());
}
BENCHMARK(BM_UpdateCheckRatio)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
