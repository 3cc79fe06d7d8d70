// An element's parallel export through the output targets: large compounds
// are formatted by tasks, each through its own target over a memory stream,
// and their texts land in the order of the compounds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OutputTestSupport.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "elements/CurveElement.h"
#include "elements/ElementServices.h"
#include "foundation/Threads.h"
#include "foundation/WorkerPool.h"
#include "geometry/CompoundSpline.h"
#include "output/PathOutput.h"

using namespace output_test;

namespace {

char gCanvasTag;
char gDocumentTag;
XGPane* const kCanvas = reinterpret_cast<XGPane*>(&gCanvasTag);
CDocument* const kDocument = reinterpret_cast<CDocument*>(&gDocumentTag);

class ProcessorCount {
 public:
  explicit ProcessorCount(int32_t n) { SetProcessorCountOverride(n); }
  ~ProcessorCount() { SetProcessorCountOverride(0); }
};

// A compound of one open stroke of n segments along the line y = row.
CompoundSplineObject* Stroke(const xPaintStyleObject& pen, int32_t n, double row) {
  std::vector<PathSegment> segments;
  for (int32_t i = 0; i < n; ++i) segments.push_back(Line({double(i), row}, {double(i + 1), row}));
  auto* c = new CompoundSplineObject(&pen);
  c->AppendPath(MakePath(segments, false, pen).release());
  return c;
}

// The owner's paths written in the mode by that many workers, as text.
std::string EmitWithWorkers(XCurve& owner, PathOutputMode mode, RecordingPane* pane, int32_t workers) {
  ProcessorCount processors(workers);
  MemoryStream s;
  PathOutputTarget target(mode, s.get(), pane);
  EXPECT_EQ(owner.EmitPaths(&target, mode, kSelectUnclipped, false, 0), 0);
  return s.Text();
}

}  // namespace

TEST(ParallelExport, TaskTextsLandInTheOrderOfTheirCompounds) {
  ElementDocumentServices documents;
  documents.GetCanvasDocument = [](const XGPane* canvas) { return canvas == kCanvas ? kDocument : nullptr; };
  InstallElementDocumentServices(documents);

  xPaintStyleObject pen = Pen(0.5, kPaintStroke);
  xColorObj black;
  black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
  pen.itsStrokePaint->SetColor(&black);
  XCurve owner;
  owner.itsCanvas = kCanvas;
  const int32_t sizes[] = {600, 100, 700};
  for (int32_t i = 0; i < 3; ++i) owner.AppendSpline(Stroke(pen, sizes[i], i));

  RecordingPane pane(400, 400);
  for (PathOutputMode mode : {PathOutIllustrator, PathOutPDF}) {
    // Each compound's text alone, written on this thread.
    std::vector<std::string> alone;
    for (CompoundSplineObject* c = owner.itsSplines.head; c; c = c->itsNext) {
      MemoryStream s;
      PathOutputTarget target(mode, s.get(), &pane);
      c->EmitPaths(&target, kCanvas, mode, kSelectUnclipped, nullptr, 0);
      alone.push_back(s.Text());
    }
    // With four processors the two large compounds are tasks; the small one
    // between them keeps its place.
    {
      ProcessorCount processors(4);
      MemoryStream s;
      PathOutputTarget target(mode, s.get(), &pane);
      EXPECT_EQ(owner.EmitPaths(&target, mode, kSelectUnclipped, false, 0), 0);
      EXPECT_TRUE(s.Text() == alone[0] + alone[1] + alone[2]) << mode;
    }
    // With one, every compound is written here in list order.
    {
      ProcessorCount processors(1);
      MemoryStream s;
      PathOutputTarget target(mode, s.get(), &pane);
      owner.EmitPaths(&target, mode, kSelectUnclipped, false, 0);
      EXPECT_EQ(s.Text(), alone[0] + alone[1] + alone[2]) << mode;
    }
  }
  // The screen has no stream and no twin.
  PathOutputTarget screen(PathOutScreen, nullptr, &pane);
  EXPECT_EQ(screen.GetOutputStream(), nullptr);
  EXPECT_EQ(screen.NewStreamEmitter(nullptr), nullptr);
  InstallElementDocumentServices(ElementDocumentServices{});
}

// Every compound large enough for a task: one processor and eight write the
// same bytes, and once the pool is there no task makes a thread.
TEST(ParallelExport, OneAndEightWorkersWriteTheSameBytesWithoutNewThreads) {
  ElementDocumentServices documents;
  documents.GetCanvasDocument = [](const XGPane* canvas) { return canvas == kCanvas ? kDocument : nullptr; };
  InstallElementDocumentServices(documents);
  xPaintStyleObject pen = Pen(0.5, kPaintStroke);
  XCurve owner;
  owner.itsCanvas = kCanvas;
  for (int32_t i = 0; i < 24; ++i) owner.AppendSpline(Stroke(pen, 500 + 37 * i, 0.25 * i));

  RecordingPane pane(400, 400);
  for (PathOutputMode mode : {PathOutIllustrator, PathOutPDF}) {
    auto run = [&](int32_t workers) { return EmitWithWorkers(owner, mode, &pane, workers); };
    const std::string one = run(1);
    run(8);
    const WorkerPoolStatistics before = GetWorkerPoolStatistics();
    EXPECT_EQ(run(8), one) << mode;
    const WorkerPoolStatistics after = GetWorkerPoolStatistics();
    EXPECT_EQ(after.threadsCreated, before.threadsCreated) << mode;
    EXPECT_EQ(after.tasksQueued - before.tasksQueued, 24) << mode;
  }
  InstallElementDocumentServices(ElementDocumentServices{});
}

// Small compounds between large ones: they overtake nothing, so one
// processor and eight write the same bytes (the order of the paths is their
// stacking on the page).
TEST(ParallelExport, SmallCompoundsKeepTheirPlaceAmongTheTasks) {
  ElementDocumentServices documents;
  documents.GetCanvasDocument = [](const XGPane* canvas) { return canvas == kCanvas ? kDocument : nullptr; };
  InstallElementDocumentServices(documents);
  xPaintStyleObject pen = Pen(0.5, kPaintStroke);
  XCurve owner;
  owner.itsCanvas = kCanvas;
  for (int32_t i = 0; i < 16; ++i) owner.AppendSpline(Stroke(pen, i % 2 == 0 ? 900 + 50 * i : 20 + i, 0.25 * i));

  RecordingPane pane(400, 400);
  for (PathOutputMode mode : {PathOutIllustrator, PathOutPDF}) {
    auto run = [&](int32_t workers) { return EmitWithWorkers(owner, mode, &pane, workers); };
    const std::string one = run(1);
    for (int round = 0; round < 3; ++round) EXPECT_EQ(run(8), one) << mode;
  }
  InstallElementDocumentServices(ElementDocumentServices{});
}

// More compounds than the tasks queued at once, of sizes that now fit a kept
// buffer and now need a longer one: one worker, two and eight write the same
// bytes, every large compound through a task, with no new thread.
TEST(ParallelExport, ManyTasksReusingBuffersWriteTheBytesOfOneWorker) {
  ElementDocumentServices documents;
  documents.GetCanvasDocument = [](const XGPane* canvas) { return canvas == kCanvas ? kDocument : nullptr; };
  InstallElementDocumentServices(documents);
  xPaintStyleObject pen = Pen(0.5, kPaintStroke);
  XCurve owner;
  owner.itsCanvas = kCanvas;
  constexpr int32_t kCompounds = 48;  // above the 32 queued at once on two processors
  int32_t tasked = 0;
  for (int32_t i = 0; i < kCompounds; ++i) {
    // Mostly large (500 to 1,499 segments, in no order), every seventh small.
    const int32_t n = i % 7 == 3 ? 40 + i : 500 + (i * 797) % 1000;
    tasked += n >= 500 ? 1 : 0;
    owner.AppendSpline(Stroke(pen, n, 0.125 * i));
  }

  RecordingPane pane(400, 400);
  for (PathOutputMode mode : {PathOutIllustrator, PathOutPDF}) {
    auto run = [&](int32_t workers) { return EmitWithWorkers(owner, mode, &pane, workers); };
    const std::string one = run(1);
    EXPECT_EQ(run(2), one) << mode;
    run(8);
    const WorkerPoolStatistics before = GetWorkerPoolStatistics();
    EXPECT_EQ(run(8), one) << mode;
    const WorkerPoolStatistics after = GetWorkerPoolStatistics();
    EXPECT_EQ(after.threadsCreated, before.threadsCreated) << mode;
    EXPECT_EQ(after.tasksQueued - before.tasksQueued, tasked) << mode;
  }
  InstallElementDocumentServices(ElementDocumentServices{});
}
