// Output of an element's spline list: Illustrator and PDF text with large
// compounds formatted by export tasks on worker threads (thread test), the
// order in which the texts land, failed tasks, resumable and flushed drawing
// on the canvas, point budgets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "colour/PaintStyle.h"
#include "elements/CurveElement.h"
#include "elements/ElementServices.h"
#include "elements/ExportSplineTask.h"
#include "elements/Setka.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "foundation/Toolbox.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/KernelServices.h"
#include "geometry/PathEmitter.h"
#include "geometry/SplinePoints.h"

namespace {

char gCanvasTag;
char gDocumentTag;
char gContextTag;
XGPane* const kCanvas = reinterpret_cast<XGPane*>(&gCanvasTag);
CDocument* const kDocument = reinterpret_cast<CDocument*>(&gDocumentTag);
XGDrawContext* const kContext = reinterpret_cast<XGDrawContext*>(&gContextTag);

// What the drawing services answer during a test.
std::atomic<bool> gResumable{false};
std::atomic<bool> gFlushed{false};
std::atomic<int> gStopAfterEmitted{-1};  // the canvas job asks to stop once this many were drawn
std::atomic<int> gScreenEmitted{0};
std::atomic<int> gRefreshes{0};
std::atomic<int> gDirtyMarks{0};
std::atomic<int> gStopRequestMode{-1};

void InstallServices() {
  ElementDocumentServices documents;
  documents.GetCanvasDocument = [](const XGPane* canvas) { return canvas == kCanvas ? kDocument : nullptr; };
  InstallElementDocumentServices(documents);
  ElementDrawingServices drawing;
  drawing.IsResumableCanvasDrawing = [] { return gResumable.load(); };
  drawing.IsFlushedCanvasDrawing = [] { return gFlushed.load(); };
  drawing.IsDrawJobStopRequested = [](const CDocument* document, int32_t mode) {
    const int after = gStopAfterEmitted.load();
    if (document != kDocument || after < 0) return false;
    gStopRequestMode = mode;
    return gScreenEmitted.load() >= after;
  };
  drawing.MarkDrawCacheDirty = [](XGDrawContext* context) {
    if (context == kContext) ++gDirtyMarks;
  };
  drawing.ScheduleRefresh = [](XGPane* canvas, int32_t flag) {
    if (canvas == kCanvas && flag == 1) ++gRefreshes;
  };
  InstallElementDrawingServices(drawing);
  KernelServices kernel;
  kernel.GetDocumentArea = [](const XGDrawContext*, xBoundsRect* out) { *out = {-1e9, -1e9, 1e9, 1e9}; };
  InstallKernelServices(kernel);
}

// What the recording emitters of one output share: the compound number of
// each path, where a task waits, what each task did.
struct Recording {
  std::map<const SplinePoints*, int> ids;
  int waitingId = -1;  // this compound's task waits until the next one's has finished
  int waitedForId = -1;
  int throwingId = -1;  // this compound's task throws halfway
  int screenUnits = 1;  // what a path counts on the screen
  std::atomic<bool> finished[16] = {};
  std::mutex mutex;
  std::vector<int> taskFinishOrder;
  std::set<int> tasked;          // written by a twin on a worker thread
  std::set<int> bufferedHere;    // written by a twin on the calling thread
  std::thread::id caller = std::this_thread::get_id();
  std::vector<int> screen;
};

// Writes "c<number>;" for every path it is given into its stream (file
// output) or records the number (screen). Its stream twins run in tasks.
class RecordingEmitter : public PathEmitter {
 public:
  RecordingEmitter(Recording* recording, XFileReader* stream, bool inTask, XGDrawContext* context = nullptr,
                   int32_t drawMode = 0)
      : itsRecording(recording), itsStream(stream), itsInTask(inTask), itsContext(context), itsDrawMode(drawMode) {}

  XGDrawContext* GetDrawContext() const override { return itsContext; }
  int32_t GetDrawMode() const override { return itsDrawMode; }
  int32_t GetOutputGradientSetting() const override { return 1; }
  void ResetScreenPath() override {}
  void SaveScreenState() override {}
  void RestoreScreenState() override {}
  void AIBeginGroup() override { Write("u;"); }
  void AIEndGroup() override { Write("U;"); }
  void AIBeginCompound() override {}
  void AIEndCompound() override {}
  void PSSaveGState() override {}
  void PSRestoreGState() override {}
  int32_t EmitPath(SplinePoints* path, XElement*, XGPane*, int32_t outputMode, int32_t, bool,
                   const xPaintStyleObject*, const xPaintStyleObject*) override {
    const int id = itsRecording->ids.at(path);
    if (outputMode == kOutputScreen) {
      itsRecording->screen.push_back(id);
      ++gScreenEmitted;
      return itsRecording->screenUnits;
    }
    if (itsInTask) {
      {
        std::lock_guard<std::mutex> lock(itsRecording->mutex);
        if (std::this_thread::get_id() != itsRecording->caller)
          itsRecording->tasked.insert(id);
        else
          itsRecording->bufferedHere.insert(id);
      }
      if (id == itsRecording->waitingId) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!itsRecording->finished[itsRecording->waitedForId].load() && std::chrono::steady_clock::now() < end)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (id == itsRecording->throwingId) {
        Write("partial;");
        throw std::runtime_error("formatting failed");
      }
    }
    Write(("c" + std::to_string(id) + ";").c_str());
    if (itsInTask) {
      std::lock_guard<std::mutex> lock(itsRecording->mutex);
      itsRecording->taskFinishOrder.push_back(id);
      itsRecording->finished[id] = true;
    }
    return 1;
  }
  void EmitPathPaint(XElement*, XGPane*, int32_t, int32_t, const xPaintStyleObject*) override {}
  XFileReader* GetOutputStream() const override { return itsStream; }
  std::unique_ptr<PathEmitter> NewStreamEmitter(XFileReader* stream) const override {
    if (!itsCanFormatElsewhere) return nullptr;
    return std::make_unique<RecordingEmitter>(itsRecording, stream, true);
  }

  bool itsCanFormatElsewhere = true;

 private:
  void Write(const char* text) {
    if (itsStream != nullptr) itsStream->WriteCString(text);
  }
  Recording* itsRecording;
  XFileReader* itsStream;
  bool itsInTask;
  XGDrawContext* itsContext;
  int32_t itsDrawMode;
};

// An open path of n straight segments.
SplinePoints* StraightPath(const XElement* owner, const xPaintStyleObject& pen, int32_t n, double y) {
  auto* curve = new CurveDataObject();
  curve->AllocateSegments(n);
  PathSegment* s = curve->GetSegments();
  for (int32_t i = 0; i < n; ++i) {
    s[i] = PathSegment{};
    s[i].p0 = {double(i), y}, s[i].p1 = {i + 0.25, y}, s[i].p2 = {i + 0.75, y}, s[i].p3 = {i + 1.0, y};
  }
  curve->SetSegmentCount(n);
  auto* path = new SplinePoints(owner, 0, 1, &pen);
  path->SetMainCurve(curve, false);
  path->UpdateBounds(owner, nullptr);
  return path;
}

class ProcessorCount {
 public:
  explicit ProcessorCount(int32_t n) { SetProcessorCountOverride(n); }
  ~ProcessorCount() { SetProcessorCountOverride(0); }
};

// Selects the paths of kind 1, the kind of every test path.
constexpr int32_t kSelectKind1 = 1;

class SplineOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallServices();
    gResumable = false;
    gFlushed = false;
    gStopAfterEmitted = -1;
    gScreenEmitted = 0;
    gRefreshes = 0;
    gDirtyMarks = 0;
    gStopRequestMode = -1;
    itsOwner.itsCanvas = kCanvas;
    itsPen.itsPaintType = kPaintStroke;
    itsPen.itsThickness = 0.5;
    itsWriter.AttachHandle(&itsBlock, 65536);
  }
  void TearDown() override { DisposeBlock(itsBlock); }

  // Compounds numbered 1, 2, ... of the given segment counts.
  void AddCompounds(std::initializer_list<int32_t> segments) {
    for (int32_t n : segments) {
      auto* c = new CompoundSplineObject(&itsPen);
      SplinePoints* path = StraightPath(&itsOwner, itsPen, n, double(itsRecording.ids.size()));
      itsRecording.ids[path] = int(itsRecording.ids.size()) + 1;
      c->AppendPath(path);
      itsOwner.AppendSpline(c);
    }
  }

  std::string Written() {
    const int64_t n = itsWriter.GetMemoryPosition();
    return n > 0 ? std::string(static_cast<const char*>(itsBlock), size_t(n)) : std::string();
  }

  XCurve itsOwner;
  xPaintStyleObject itsPen;
  Recording itsRecording;
  SizedBlock itsBlock = NewBlock(0);
  XFileReader itsWriter;
};

TEST_F(SplineOutputTest, LargeCompoundsAreTaskedAndTheirTextsKeepTheirOrder) {
  ProcessorCount processors(4);
  AddCompounds({600, 100, 700});
  // The first task waits until the third has finished.
  itsRecording.waitingId = 1;
  itsRecording.waitedForId = 3;
  RecordingEmitter target(&itsRecording, &itsWriter, false);
  EXPECT_EQ(itsOwner.EmitPaths(&target, kOutputIllustrator, kSelectKind1, true, 0), 0);
  // The small compound behind the running task is formatted here into its
  // own buffer and keeps its place: the order on the page is the list's.
  EXPECT_EQ(Written(), "c1;c2;c3;");
  EXPECT_EQ(itsRecording.taskFinishOrder, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(itsRecording.tasked, (std::set<int>{1, 3}));
  EXPECT_EQ(itsRecording.bufferedHere, (std::set<int>{2}));
}

TEST_F(SplineOutputTest, FiveHundredSegmentsMakeATaskFourHundredNinetyNineDoNot) {
  ProcessorCount processors(2);
  AddCompounds({499, 500, 499, 500});
  RecordingEmitter target(&itsRecording, &itsWriter, false);
  EXPECT_EQ(itsOwner.EmitPaths(&target, kOutputPDF, kSelectKind1, false, 0), 0);
  EXPECT_EQ(itsRecording.tasked, (std::set<int>{2, 4}));
  // The first small one is written straight away, the second behind a
  // running task is buffered here: every text once, in the list's order.
  EXPECT_EQ(itsRecording.bufferedHere, (std::set<int>{3}));
  EXPECT_EQ(Written(), "c1;c2;c3;c4;");
}

TEST_F(SplineOutputTest, OneCompoundOrOneProcessorIsWrittenHereInListOrder) {
  {
    ProcessorCount processors(4);
    AddCompounds({10000});
    RecordingEmitter target(&itsRecording, &itsWriter, false);
    itsOwner.EmitPaths(&target, kOutputIllustrator, kSelectKind1, false, 0);
    EXPECT_TRUE(itsRecording.tasked.empty());
    EXPECT_EQ(Written(), "c1;");
  }
  ProcessorCount processors(1);
  AddCompounds({600, 100, 700});
  RecordingEmitter target(&itsRecording, &itsWriter, false);
  itsOwner.EmitPaths(&target, kOutputIllustrator, kSelectKind1, false, 0);
  EXPECT_TRUE(itsRecording.tasked.empty());
  EXPECT_EQ(Written(), "c1;c1;c2;c3;c4;");
}

TEST_F(SplineOutputTest, AFailedTaskIsWrittenHereNeverLeftOutOrCutShort) {
  ProcessorCount processors(4);
  AddCompounds({600, 100, 700, 800});
  itsRecording.throwingId = 3;
  RecordingEmitter target(&itsRecording, &itsWriter, false);
  EXPECT_EQ(itsOwner.EmitPaths(&target, kOutputPDF, kSelectKind1, false, 0), 0);
  const std::string text = Written();
  EXPECT_EQ(text.find("partial"), std::string::npos);
  // The failed compound keeps its place among the tasks' texts.
  EXPECT_EQ(text, "c1;c2;c3;c4;");

  // An emitter that cannot write elsewhere: every compound written here.
  Recording other;
  other.ids = itsRecording.ids;
  SizedBlock block = NewBlock(0);
  XFileReader writer;
  writer.AttachHandle(&block, 4096);
  RecordingEmitter plain(&other, &writer, false);
  plain.itsCanFormatElsewhere = false;
  itsOwner.EmitPaths(&plain, kOutputIllustrator, kSelectKind1, false, 0);
  EXPECT_TRUE(other.tasked.empty());
  EXPECT_EQ(std::string(static_cast<const char*>(block), size_t(writer.GetMemoryPosition())), "c1;c2;c3;c4;");
  DisposeBlock(block);
}

TEST_F(SplineOutputTest, CollectingKeepsTheOrderAndTheNumberRunning) {
  // Finished tasks behind an unfinished one wait; the front ones go out.
  ProcessorCount processors(4);
  AddCompounds({600, 600, 600});
  RecordingEmitter target(&itsRecording, &itsWriter, false);
  CPtrArray<XExportSplineTask> tasks(10, false);
  std::vector<XExportSplineTask*> made;
  for (CompoundSplineObject* c = itsOwner.itsSplines.head; c; c = c->itsNext) {
    made.push_back(new XExportSplineTask(c, 600, &target, kCanvas, kOutputPDF, kSelectKind1, nullptr, 0));
    tasks.Append(made.back());
  }
  // Not started: unfinished. Mark the first and third finished by hand
  // (their text is what their writers hold: nothing).
  made[0]->itsWriter->WriteCString("t1;");
  made[2]->itsWriter->WriteCString("t3;");
  made[0]->itsFinished = 1;
  made[2]->itsFinished = 1;
  itsOwner.CollectExportTasks(&tasks, 1);
  EXPECT_EQ(Written(), "t1;");
  ASSERT_EQ(tasks.GetCount(), 2);
  EXPECT_EQ(tasks.GetItem(1), made[1]);
  made[1]->itsWriter->WriteCString("t2;");
  made[1]->itsFinished = 1;
  itsOwner.CollectExportTasks(&tasks, 0);
  EXPECT_EQ(Written(), "t1;t2;t3;");
  EXPECT_EQ(tasks.GetCount(), 0);
}

// An output call keeps the buffers of flushed tasks for its later tasks: a
// kept buffer serves a task it is long enough for, whose text then starts at
// the buffer's beginning (nothing of the earlier text follows it); a task
// no kept buffer fits gets its buffer from its worker, in place of the
// shortest kept one.
TEST_F(SplineOutputTest, KeptBuffersServeLaterTasksTheyAreLongEnoughFor) {
  ProcessorCount processors(4);
  AddCompounds({600, 500, 900});
  CompoundSplineObject* const c1 = itsOwner.itsSplines.head;
  CompoundSplineObject* const c2 = c1->itsNext;
  CompoundSplineObject* const c3 = c2->itsNext;
  RecordingEmitter target(&itsRecording, &itsWriter, false);
  XExportBufferSpares spares;
  CPtrArray<XExportSplineTask> tasks(10, false);
  auto make = [&](CompoundSplineObject* c, int32_t segments) {
    auto* task =
        new XExportSplineTask(c, segments, &target, kCanvas, kOutputPDF, kSelectKind1, nullptr, 0, &spares);
    tasks.Append(task);
    return task;
  };

  XExportSplineTask* first = make(c1, 600);
  EXPECT_EQ(first->itsBuffer, nullptr);
  first->Start();
  itsOwner.CollectExportTasks(&tasks, 0);
  EXPECT_EQ(Written(), "c1;");
  ASSERT_EQ(spares.GetCount(), 1);

  XExportSplineTask* second = make(c2, 500);
  ASSERT_NE(second->itsBuffer, nullptr);
  EXPECT_GE(GetBlockSize(second->itsBuffer), 600 * kExportTaskBytesPerSegment);
  EXPECT_EQ(spares.GetCount(), 0);
  second->itsWriter->WriteCString("t;");
  second->itsFinished = 1;
  itsOwner.CollectExportTasks(&tasks, 0);
  EXPECT_EQ(Written(), "c1;t;");
  ASSERT_EQ(spares.GetCount(), 1);

  // 900 segments: the kept buffer is too short; the worker's new one takes
  // its place.
  XExportSplineTask* third = make(c3, 900);
  EXPECT_EQ(third->itsBuffer, nullptr);
  EXPECT_EQ(spares.GetCount(), 0);
  third->Start();
  itsOwner.CollectExportTasks(&tasks, 0);
  EXPECT_EQ(Written(), "c1;t;c3;");
  ASSERT_EQ(spares.GetCount(), 1);
  SizedBlock kept = spares.Take(900 * kExportTaskBytesPerSegment);
  EXPECT_GE(GetBlockSize(kept), 900 * kExportTaskBytesPerSegment);
  EXPECT_EQ(spares.GetCount(), 0);
  DisposeBlock(kept);
  EXPECT_EQ(itsRecording.tasked, (std::set<int>{1, 3}));
}

// A worker that cannot get its buffer fails its task, whose compound is then
// written here in its place.
TEST_F(SplineOutputTest, ATaskWhoseWorkerGetsNoBufferIsWrittenHere) {
  ProcessorCount processors(4);
  AddCompounds({600, 700});
  RecordingEmitter target(&itsRecording, &itsWriter, false);
  XExportBufferSpares spares;
  CPtrArray<XExportSplineTask> tasks(10, false);
  for (CompoundSplineObject* c = itsOwner.itsSplines.head; c; c = c->itsNext) {
    auto* task = new XExportSplineTask(c, 600, &target, kCanvas, kOutputIllustrator, kSelectKind1, nullptr, 0,
                                       &spares);
    if (c == itsOwner.itsSplines.head) task->itsBufferLength = kMaxBlockLength + 1;  // no block is that long
    tasks.Append(task);
    task->Start();
  }
  itsOwner.CollectExportTasks(&tasks, 0);
  EXPECT_EQ(Written(), "c1;c2;");
  EXPECT_EQ(itsRecording.tasked, (std::set<int>{2}));
}

TEST_F(SplineOutputTest, ResumableDrawingStopsAndLaterDrawsOnlyTheRest) {
  gResumable = true;
  AddCompounds({3, 3, 3, 3, 3});
  RecordingEmitter screen(&itsRecording, nullptr, false, kContext, 0);
  gStopAfterEmitted = 2;
  EXPECT_EQ(itsOwner.EmitPaths(&screen, kOutputScreen, kSelectKind1, true, 0), 1);
  EXPECT_EQ(itsOwner.DrawState, 3);
  EXPECT_EQ(itsRecording.screen, (std::vector<int>{1, 2}));
  EXPECT_EQ(gStopRequestMode.load(), 0);
  int emitted = 0;
  for (CompoundSplineObject* c = itsOwner.itsSplines.head; c; c = c->itsNext) emitted += c->itsEmitted;
  EXPECT_EQ(emitted, 2);

  gStopAfterEmitted = -1;
  EXPECT_EQ(itsOwner.EmitPaths(&screen, kOutputScreen, kSelectKind1, true, 0), 0);
  EXPECT_EQ(itsRecording.screen, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(itsOwner.DrawState, 3);  // the caller resets it

  // Without the setting the same stop request is not read: everything is
  // drawn.
  gResumable = false;
  gStopAfterEmitted = 0;
  itsOwner.DrawState = 0;
  EXPECT_EQ(itsOwner.EmitPaths(&screen, kOutputScreen, kSelectKind1, true, 0), 0);
  EXPECT_EQ(itsRecording.screen.size(), 10u);
}

TEST_F(SplineOutputTest, FlushedDrawingRefreshesPastTheThresholdAndStopsOnItsJob) {
  gFlushed = true;
  AddCompounds({3, 3, 3});
  itsRecording.screenUnits = 60000;
  RecordingEmitter selection(&itsRecording, nullptr, false, kContext, 8);
  EXPECT_EQ(itsOwner.EmitPaths(&selection, kOutputScreen, kSelectKind1, true, 0), 0);
  // 60000, 120000 (a refresh, back to 0), 60000.
  EXPECT_EQ(gRefreshes.load(), 1);
  EXPECT_EQ(gDirtyMarks.load(), 1);

  gStopAfterEmitted = 4;  // three already drawn: the second compound stops
  EXPECT_EQ(itsOwner.EmitPaths(&selection, kOutputScreen, kSelectKind1, true, 0), 1);
  EXPECT_EQ(gStopRequestMode.load(), 8);
  EXPECT_EQ(itsRecording.screen.size(), 4u);
}

TEST_F(SplineOutputTest, NothingWithoutCanvasAndBudgetsCountSegments) {
  AddCompounds({7, 5, 9});
  EXPECT_EQ(itsOwner.CountDownSplinePoints(100, false, kSelectKind1, nullptr), 100 - 21);
  // With stop the count ends at the compound that turns it negative.
  EXPECT_EQ(itsOwner.CountDownSplinePoints(10, true, kSelectKind1, nullptr), 10 - 7 - 5);
  EXPECT_EQ(itsOwner.CountDownSplinePoints(10, false, kSelectKind1, nullptr), 10 - 21);

  itsOwner.itsCanvas = nullptr;
  RecordingEmitter target(&itsRecording, &itsWriter, false);
  EXPECT_EQ(itsOwner.EmitPaths(&target, kOutputIllustrator, kSelectKind1, false, 0), 0);
  EXPECT_EQ(Written(), "");
}

TEST_F(SplineOutputTest, SetkaStepsEncloseTheIllustratorOutputInAGroup) {
  ProcessorCount processors(1);
  AddCompounds({2});
  RecordingEmitter target(&itsRecording, &itsWriter, false);
  itsOwner.WriteSetkaGroupsToAI(&target);
  EXPECT_EQ(Written(), "c1;");
  auto* setka = new GSetka(&itsOwner);
  setka->Num = 2;
  itsOwner.itsSetkas->Append(setka);
  itsOwner.WriteSetkaGroupsToAI(&target);
  EXPECT_EQ(Written(), "c1;u;c1;U;");
}

}  // namespace
