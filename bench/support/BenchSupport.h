#pragma once
// What the benches share: a temporary file of their own, running a tool as
// an anchor, and the median of the pass-by-pass figures.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

extern char** environ;

namespace benchsupport {

// A file in TMPDIR (else /tmp) named after the bench's purpose and process.
inline std::string TempPath(const char* what) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/spirelle-bench-" + what + "-" + std::to_string(getpid()) +
         ".txt";
}

// Runs a program found on PATH with its arguments and waits for it; its
// standard output goes to /dev/null when quiet. True when it ran and exited 0.
inline bool RunProgram(const std::vector<std::string>& args, bool quiet) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
inline bool RunProgram(std::initializer_list<const char*> args, bool quiet) {
  return RunProgram(std::vector<std::string>(args.begin(), args.end()), quiet);
}

// The middle value (the upper of the two middle ones for an even count); 0
// for none.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs ours and the anchor once each to warm them up, then both in turn on
// every pass; answers the median of our time over the anchor's.
inline double MedianRatio(benchmark::State& state, const std::function<void()>& ours,
                          const std::function<void()>& anchor) {
  ours();
  anchor();
  using Clock = std::chrono::steady_clock;
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto a = Clock::now();
    ours();
    const auto b = Clock::now();
    anchor();
    const auto c = Clock::now();
    ratios.push_back(std::chrono::duration<double>(b - a).count() / std::chrono::duration<double>(c - b).count());
  }
  return Median(ratios);
}

// Times the work once per pass and reports the median and the 95th
// percentile of the passes in milliseconds.
inline void Timed(benchmark::State& state, const std::function<void()>& work) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto a = std::chrono::steady_clock::now();
    work();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
  }
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

}  // namespace benchsupport
