// Speed of Illustrator output with export tasks: an element of 200 compounds
// of 2,000 segments each written through a text emitter (each segment's four
// points as numbers, the form Illustrator text takes) with one processor (the
// anchor: every compound formatted on the calling thread, in list order) and
// with every processor (each compound formatted by its own task, the texts
// appended in order). Wall-clock time; BM_OutputRatio alternates the two and
// reports the median of one processor's time over every processor's, the
// speed-up. BM_AnchorStdFormat formats the same numbers with std::to_chars
// into a std::string on one thread: the standard library's own speed for
// the text. The pool's own figure beside it: the same EmitPaths calls on one
// plain thread per processor made once (plain_threads_speedup), each text in
// memory reserved as a task's, by the thread that writes it, the texts
// appended in order once every thread is done.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "colour/PaintStyle.h"
#include "elements/CurveElement.h"
#include "elements/ElementServices.h"
#include "elements/ExportSplineTask.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/Threads.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/PathEmitter.h"
#include "geometry/SplinePoints.h"

namespace {

constexpr int32_t kCompounds = 200;
constexpr int32_t kSegments = 2000;

char gCanvasTag;
char gDocumentTag;
XGPane* const kCanvas = reinterpret_cast<XGPane*>(&gCanvasTag);
CDocument* const kDocument = reinterpret_cast<CDocument*>(&gDocumentTag);

// Writes every segment of a path as "x y x y x y x y c" lines into its
// stream; a stream twin does the same into a task's memory.
class TextEmitter : public PathEmitter {
 public:
  explicit TextEmitter(XFileReader* stream) : itsStream(stream) {}
  XGDrawContext* GetDrawContext() const override { return nullptr; }
  int32_t GetDrawMode() const override { return 0; }
  int32_t GetOutputGradientSetting() const override { return 1; }
  void ResetScreenPath() override {}
  void SaveScreenState() override {}
  void RestoreScreenState() override {}
  void AIBeginGroup() override {}
  void AIEndGroup() override {}
  void AIBeginCompound() override {}
  void AIEndCompound() override {}
  void PSSaveGState() override {}
  void PSRestoreGState() override {}
  int32_t EmitPath(SplinePoints* path, XElement*, XGPane*, int32_t, int32_t, bool, const xPaintStyleObject*,
                   const xPaintStyleObject*) override {
    const int32_t n = path->GetSegmentCount(0);
    const PathSegment* s = path->GetSegments(0);
    for (int32_t i = 0; i < n; ++i) {
      for (const PathPoint* p : {&s[i].p0, &s[i].p1, &s[i].p2, &s[i].p3}) {
        itsStream->WriteNumber(0, ' ', 4, p->x);
        itsStream->WriteNumber(0, ' ', 4, p->y);
      }
      itsStream->WriteCString("c\r");
    }
    return n;
  }
  void EmitPathPaint(XElement*, XGPane*, int32_t, int32_t, const xPaintStyleObject*) override {
    itsStream->WriteCString("S\r");
  }
  XFileReader* GetOutputStream() const override { return itsStream; }
  std::unique_ptr<PathEmitter> NewStreamEmitter(XFileReader* stream) const override {
    return std::make_unique<TextEmitter>(stream);
  }

 private:
  XFileReader* itsStream;
};

struct Setup {
  Setup() {
    ElementDocumentServices documents;
    documents.GetCanvasDocument = [](const XGPane* canvas) { return canvas == kCanvas ? kDocument : nullptr; };
    InstallElementDocumentServices(documents);
    owner.itsCanvas = kCanvas;
    pen.itsPaintType = kPaintStroke;
    pen.itsThickness = 0.5;
    for (int32_t c = 0; c < kCompounds; ++c) {
      auto* curve = new CurveDataObject();
      curve->AllocateSegments(kSegments);
      PathSegment* s = curve->GetSegments();
      for (int32_t i = 0; i < kSegments; ++i) {
        const double x = i * 0.37, y = c * 1.13 + 0.001 * i;
        s[i] = PathSegment{};
        s[i].p0 = {x, y}, s[i].p1 = {x + 0.1234567, y + 0.0456}, s[i].p2 = {x + 0.25, y - 0.0789},
        s[i].p3 = {x + 0.37, y + 0.001};
      }
      curve->SetSegmentCount(kSegments);
      auto* path = new SplinePoints(&owner, 0, 1, &pen);
      path->SetMainCurve(curve, false);
      auto* compound = new CompoundSplineObject(&pen);
      compound->AppendPath(path);
      owner.AppendSpline(compound);
    }
  }
  XCurve owner;
  xPaintStyleObject pen;
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

int64_t WriteOnce(Setup& s, int32_t processors) {
  SetProcessorCountOverride(processors);
  SizedBlock block = NewBlock(0);
  int64_t written = 0;
  {
    XFileReader writer;
    writer.AttachHandle(&block, 65536);
    TextEmitter target(&writer);
    s.owner.EmitPaths(&target, kOutputIllustrator, kSelectWidthPainted, false, 0);
    written = writer.GetMemoryPosition();
  }
  DisposeBlock(block);
  SetProcessorCountOverride(0);
  return written;
}

int64_t AnchorOnce(const Setup& s) {
  std::string out;
  char number[64];
  for (const CompoundSplineObject* c = s.owner.itsSplines.head; c; c = c->itsNext) {
    const SplinePoints* path = c->itsFirstPath;
    const int32_t n = path->GetSegmentCount(0);
    const PathSegment* seg = path->GetSegments(0);
    for (int32_t i = 0; i < n; ++i) {
      for (const PathPoint* p : {&seg[i].p0, &seg[i].p1, &seg[i].p2, &seg[i].p3}) {
        for (double v : {p->x, p->y}) {
          auto r = std::to_chars(number, number + sizeof number, v, std::chars_format::fixed, 4);
          out.append(number, r.ptr);
          out.push_back(' ');
        }
      }
      out.append("c\r");
    }
    out.append("S\r");
  }
  return int64_t(out.size());
}

// The pool's own figure for the same work: one thread per processor, made
// once, each pass handed over through a condition; the threads take the
// compounds in order, each formatted through EmitPaths into its own memory
// stream as an export task does, and the texts are appended in list order.
class PlainThreads {
 public:
  explicit PlainThreads(int32_t count) {
    for (int32_t i = 0; i < count; ++i) itsThreads.emplace_back([this] { Work(); });
  }
  ~PlainThreads() {
    {
      std::lock_guard<std::mutex> lock(itsMutex);
      itsQuit = true;
    }
    itsWake.notify_all();
    for (std::thread& t : itsThreads) t.join();
  }

  int64_t WriteOnce(Setup& s) {
    std::vector<CompoundSplineObject*> compounds;
    for (CompoundSplineObject* c = s.owner.itsSplines.head; c; c = c->itsNext) compounds.push_back(c);
    std::vector<SizedBlock> blocks(compounds.size(), nullptr);
    std::vector<std::unique_ptr<XFileReader>> texts(compounds.size());
    for (size_t i = 0; i < compounds.size(); ++i) texts[i] = std::make_unique<XFileReader>();
    {
      std::unique_lock<std::mutex> lock(itsMutex);
      itsCompounds = &compounds;
      itsBlocks = &blocks;
      itsTexts = &texts;
      itsNext = 0;
      itsBusy = int32_t(itsThreads.size());
      ++itsPass;
      itsWake.notify_all();
      itsDone.wait(lock, [&] { return itsBusy == 0; });
    }
    SizedBlock block = NewBlock(0);
    int64_t written = 0;
    {
      XFileReader writer;
      writer.AttachHandle(&block, 65536);
      for (auto& text : texts) writer.AppendStreamData(text.get());
      written = writer.GetMemoryPosition();
    }
    texts.clear();
    for (SizedBlock b : blocks) DisposeBlock(b);
    DisposeBlock(block);
    return written;
  }

 private:
  void Work() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(itsMutex);
    for (;;) {
      itsWake.wait(lock, [&] { return itsQuit || itsPass != seen; });
      if (itsQuit) return;
      seen = itsPass;
      for (;;) {
        const size_t i = itsNext++;
        if (i >= itsCompounds->size()) break;
        lock.unlock();
        // The text's memory is reserved as a task's (kExportTaskBytesPerSegment
        // per segment) by the thread that writes it, from its own heap.
        CompoundSplineObject* c = (*itsCompounds)[i];
        SizedBlock& block = (*itsBlocks)[i];
        block = NewBlock(int64_t(c->GetTotalSegmentCount(kSelectWidthPainted, nullptr)) * kExportTaskBytesPerSegment);
        (*itsTexts)[i]->AttachHandle(&block, kExportTaskGrowthStep);
        TextEmitter target((*itsTexts)[i].get());
        (*itsCompounds)[i]->EmitPaths(&target, kCanvas, kOutputIllustrator, kSelectWidthPainted, nullptr, 0);
        lock.lock();
      }
      if (--itsBusy == 0) itsDone.notify_one();
    }
  }

  std::vector<std::thread> itsThreads;
  std::mutex itsMutex;
  std::condition_variable itsWake, itsDone;
  bool itsQuit = false;
  uint64_t itsPass = 0;
  size_t itsNext = 0;
  int32_t itsBusy = 0;
  std::vector<CompoundSplineObject*>* itsCompounds = nullptr;
  std::vector<SizedBlock>* itsBlocks = nullptr;
  std::vector<std::unique_ptr<XFileReader>>* itsTexts = nullptr;
};

// Argument: the number of processors the output may use (0: every one).
void BM_Output(benchmark::State& state) {
  Setup& s = Shared();
  const int32_t processors = int32_t(state.range(0));
  int64_t bytes = 0;
  for (auto _ : state) bytes += WriteOnce(s, processors);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_Output)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnchorStdFormat(benchmark::State& state) {
  const Setup& s = Shared();
  int64_t bytes = 0;
  for (auto _ : state) bytes += AnchorOnce(s);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_AnchorStdFormat)->Unit(benchmark::kMillisecond)->UseRealTime();

// One processor and every processor one after the other, pass by pass; the
// counter is the median of one processor's time over every processor's.
void BM_OutputRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Setup& s = Shared();
  PlainThreads plain(GetProcessorCount());
  if (plain.WriteOnce(s) != WriteOnce(s, 0)) return state.SkipWithError("the plain threads wrote other text");
  std::vector<double> ratios, anchor, plainRatios, faultsOne, faultsEvery;
  auto faults = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt);
  };
  for (auto _ : state) {
    const double f0 = faults();
    const auto a = Clock::now();
    benchmark::DoNotOptimize(WriteOnce(s, 1));
    const auto b = Clock::now();
    const double f1 = faults();
    benchmark::DoNotOptimize(WriteOnce(s, 0));
    const auto c = Clock::now();
    faultsOne.push_back(f1 - f0);
    faultsEvery.push_back(faults() - f1);
    benchmark::DoNotOptimize(AnchorOnce(s));
    const auto d = Clock::now();
    benchmark::DoNotOptimize(plain.WriteOnce(s));
    const auto e = Clock::now();
    const double one = std::chrono::duration<double>(b - a).count();
    ratios.push_back(one / std::chrono::duration<double>(c - b).count());
    anchor.push_back(one / std::chrono::duration<double>(d - c).count());
    plainRatios.push_back(one / std::chrono::duration<double>(e - d).count());
  }
  state.counters["processors"] = GetProcessorCount();
  state.counters["median_speedup"] = benchsupport::Median(ratios);
  state.counters["plain_threads_speedup"] = benchsupport::Median(plainRatios);
  state.counters["one_over_std_format"] = benchsupport::Median(anchor);
  // Pages first touched in a pass (a fresh page's fault costs more than
  // formatting it on some machines): one processor, every processor.
  state.counters["faults_one"] = benchsupport::Median(faultsOne);
  state.counters["faults_every"] = benchsupport::Median(faultsEvery);
}
BENCHMARK(BM_OutputRatio)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

}  // namespace

