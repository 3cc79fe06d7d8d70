// Reading typed entries: a dialog text field parses a million numeric
// entries (each put in the field as the user's text, then read back into a
// value within the field's limits), beside std::from_chars reading the same
// numbers from their bytes. BM_ParseEntryRatio runs both in turn on every
// pass and answers the median ratio of our time to the anchor's (goal: at
// most 3), which the load of other programs sways far less.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "foundation/AppCore.h"
#include "foundation/StringHandler.h"
#include "framework/View.h"
#include "host/headless/HeadlessPlatform.h"
#include "widgets/DialogText.h"

namespace {

constexpr int kEntries = 1'000'000;

std::vector<std::string> Entries() {
  std::vector<std::string> out(kEntries);
  uint64_t s = 88172645463325252ull;
  char text[64];
  for (std::string& entry : out) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    // Values a field holds: magnitudes up to 1e4 with up to 4 decimals.
    const double unit = static_cast<double>(s >> 11) / 9007199254740992.0;
    std::snprintf(text, sizeof text, "%.4f", (unit - 0.5) * 20000.0 * unit);
    entry = text;
  }
  return out;
}

class Root : public CView {
 public:
  Root() : CView(nullptr, nullptr) { itsActive = true; }
  bool IsShownOnScreen() override { return true; }
  void GetFrame(IntRect* r) override { *r = IntRect{0, 0, 200, 200}; }
};

void BM_ParseEntry(benchmark::State& state) {
  const std::vector<std::string> entries = Entries();
  std::vector<xCFStringHandler> texts(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) texts[i].SetCFString(host::UnicodeString::FromUTF8(entries[i]));
  host::headless::HeadlessPlatform platform;
  host::InstallPlatform(&platform);
  CApplicationCore core;
  {
    Root root;
    auto* field = new XDialogText(&root, nullptr, 100, 19, 0, 0, 0, 2, true, 100, 1, 1);
    for (auto _ : state) {
      double sum = 0;
      for (const xCFStringHandler& text : texts) {
        field->SetText(&text);
        double value = 0;
        bool ok = false;
        field->ParseEntry(&value, &ok);
        if (ok) sum += value;
      }
      benchmark::DoNotOptimize(sum);
    }
  }
  host::InstallPlatform(nullptr);
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ParseEntry)->Unit(benchmark::kMillisecond);

void BM_FromChars(benchmark::State& state) {
  const std::vector<std::string> entries = Entries();
  for (auto _ : state) {
    double sum = 0;
    for (const std::string& entry : entries) {
      double value = 0;
      const auto result = std::from_chars(entry.data(), entry.data() + entry.size(), value);
      if (result.ec == std::errc()) sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_FromChars)->Unit(benchmark::kMillisecond);

void BM_ParseEntryRatio(benchmark::State& state) {
  const std::vector<std::string> entries = Entries();
  std::vector<xCFStringHandler> texts(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) texts[i].SetCFString(host::UnicodeString::FromUTF8(entries[i]));
  host::headless::HeadlessPlatform platform;
  host::InstallPlatform(&platform);
  CApplicationCore core;
  {
    Root root;
    auto* field = new XDialogText(&root, nullptr, 100, 19, 0, 0, 0, 2, true, 100, 1, 1);
    auto ours = [&] {
      double sum = 0;
      for (const xCFStringHandler& text : texts) {
        field->SetText(&text);
        double value = 0;
        bool ok = false;
        field->ParseEntry(&value, &ok);
        if (ok) sum += value;
      }
      benchmark::DoNotOptimize(sum);
    };
    auto anchor = [&] {
      double sum = 0;
      for (const std::string& entry : entries) {
        double value = 0;
        const auto result = std::from_chars(entry.data(), entry.data() + entry.size(), value);
        if (result.ec == std::errc()) sum += value;
      }
      benchmark::DoNotOptimize(sum);
    };
    state.counters["median_ratio"] = benchsupport::MedianRatio(state, ours, anchor);
  }
  host::InstallPlatform(nullptr);
}
BENCHMARK(BM_ParseEntryRatio)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
