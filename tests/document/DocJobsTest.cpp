// The document's background jobs on real worker threads, with the GLib main
// loop of the GTK backend (no display) driving the document's timers in real
// time: starting, stopping and waiting, the change bracket and what its end
// redraws and restarts, refresh scheduling, thumbnail requests, the wait
// sheet and the export's result. The job bodies are recorded doubles.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "framework/EventTimer.h"
#include "host/App.h"
#include "host/Launch.h"
#include "host/Timer.h"
#include "host/gtk/GtkPlatform.h"
#include "tests/document/DocTestKinds.h"
#include "tests/support/TempDir.h"

namespace {

using namespace doc_test;

// Records the application alerts shown.
class AlertRecordingApp : public TestApp {
 public:
  std::vector<int32_t> alertIds;
  void ErrorHook(int32_t alertId, int32_t answer, const xCFStringHandler* v1, const xCFStringHandler* v2,
                 const xCFStringHandler* v3) override {
    alertIds.push_back(alertId);
    TestApp::ErrorHook(alertId, answer, v1, v2, v3);
  }
};

// A document with a canvas, on the GLib loop.
class JobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    app = std::make_unique<AlertRecordingApp>();
    app->FinishStartUp();
    InstallDocWindowSide(&side);
    InstallLayerPictures(&pictures);
    InstallDocCanvasSide(&canvas);
    InstallFileSideLog(&fileSide);
    doc = NewDoc();
  }
  void TearDown() override {
    doc.reset();
    InstallDocWindowSide(nullptr);
    InstallLayerPictures(nullptr);
    InstallDocCanvasSide(nullptr);
    InstallFileSideLog(nullptr);
    ResetDocumentShellServices();
    app.reset();
    host::InstallPlatform(nullptr);
  }

  std::unique_ptr<TestDoc> NewDoc() {
    auto d = std::make_unique<TestDoc>();
    d->itsPanes.canvas = Token<XGPane>(1);
    return d;
  }

  // Runs the main loop for the seconds given; each step runs at its time.
  void RunLoop(double seconds, std::vector<std::pair<double, std::function<void()>>> steps = {}) {
    struct Step {
      std::function<void()> action;
    };
    std::vector<std::unique_ptr<Step>> owned;
    std::vector<host::PlatformTimer*> timers;
    for (auto& [at, action] : steps) {
      owned.push_back(std::make_unique<Step>(Step{std::move(action)}));
      timers.push_back(host::InstallTimer(
          at, -1, [](void* data) { static_cast<Step*>(data)->action(); }, owned.back().get()));
    }
    timers.push_back(host::InstallTimer(seconds, -1, [](void*) { host::StopMainLoop(); }, nullptr));
    host::RunMainLoop();
    for (host::PlatformTimer* t : timers) host::RemoveTimer(t);
  }

  // Runs the main loop until the condition holds, 30 s at most, checking it
  // every few milliseconds; each step runs at its time (steps still to come
  // when the condition holds are dropped). Answers whether it held.
  template <class F>
  bool RunLoopUntil(F&& condition, std::vector<std::pair<double, std::function<void()>>> steps = {}) {
    struct Step {
      std::function<void()> action;
    };
    std::vector<std::unique_ptr<Step>> owned;
    std::vector<host::PlatformTimer*> timers;
    for (auto& [at, action] : steps) {
      owned.push_back(std::make_unique<Step>(Step{std::move(action)}));
      timers.push_back(host::InstallTimer(
          at, -1, [](void* data) { static_cast<Step*>(data)->action(); }, owned.back().get()));
    }
    Step check{[&] {
      if (condition()) host::StopMainLoop();
    }};
    timers.push_back(host::InstallTimer(
        0, 0.005, [](void* data) { static_cast<Step*>(data)->action(); }, &check));
    timers.push_back(host::InstallTimer(30, -1, [](void*) { host::StopMainLoop(); }, nullptr));
    host::RunMainLoop();
    for (host::PlatformTimer* t : timers) host::RemoveTimer(t);
    return condition();
  }

  // Dispatches events until the condition holds (10 s at most).
  template <class F>
  bool PumpUntil(F&& condition) {
    const double limit = host::MonotonicSeconds() + 10;
    while (!condition()) {
      if (host::MonotonicSeconds() > limit) return false;
      PumpEventsAndYield();
    }
    return true;
  }

  // A canvas job body that runs until its job, or the document, is asked to
  // stop.
  std::function<int32_t(XGCanvasJob*)> RunUntilStopped(XDoc* d, std::atomic<int>* runs) {
    return [d, runs](XGCanvasJob*) {
      runs->fetch_add(1);
      const double limit = host::MonotonicSeconds() + 10;
      while (d->itsJobStop[0].load() == 0 && d->GetStopFlag() == 0 && host::MonotonicSeconds() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return 0;
    };
  }

  host::gtk::GtkPlatform platform{false};
  std::unique_ptr<AlertRecordingApp> app;
  FakeWindowSide side;
  FakePictures pictures;
  FakeCanvas canvas;
  FileSideLog fileSide;
  std::unique_ptr<TestDoc> doc;
};

TEST_F(JobTest, StartingARunningJobStopsItWaitsForItAndStartsItAfresh) {
  std::atomic<int> runs{0};
  std::vector<int32_t> stopWordAtStart;
  std::mutex m;
  auto body = RunUntilStopped(doc.get(), &runs);
  canvas.canvasJob = [&](XGCanvasJob* job) {
    {
      std::lock_guard<std::mutex> lock(m);
      stopWordAtStart.push_back(doc->itsJobStop[0].load());
      EXPECT_EQ(job->document, doc.get());
      EXPECT_EQ(job->cache, Token<XCachedGraphics>(2));
      EXPECT_EQ(job->elements, nullptr);
    }
    return body(job);
  };
  XGCanvasJob job{};
  job.cache = Token<XCachedGraphics>(2);

  doc->StartCanvasJob(&job);
  ASSERT_TRUE(PumpUntil([&] { return runs.load() == 1; }));
  EXPECT_TRUE(doc->IsCanvasJobBusy());
  EXPECT_TRUE(doc->IsBusy());

  doc->StartCanvasJob(&job);  // the first run is stopped and waited for
  ASSERT_TRUE(PumpUntil([&] { return runs.load() == 2; }));
  EXPECT_TRUE(doc->IsCanvasJobBusy());
  EXPECT_EQ(doc->itsJobStop[0].load(), 0);

  doc->WaitCanvasJob();
  EXPECT_FALSE(doc->IsCanvasJobBusy());
  EXPECT_EQ(doc->itsJobStop[0].load(), 0);
  EXPECT_EQ(canvas.Count("canvas job"), 2);
  EXPECT_EQ(stopWordAtStart, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(app->GetJobCount(), 0);
}

TEST_F(JobTest, TheSelectionJobWorksOnItsOwnCopyOfTheList) {
  XCurve a, b;
  CPtrArray<XElement> list(10, true);
  list.Append(&a);
  list.Append(nullptr);
  list.Append(&b);
  std::vector<XElement*> seen;
  const CPtrArray<XElement>* seenList = nullptr;
  canvas.selectionJob = [&](XGCanvasJob* job) {
    seenList = job->elements;
    for (int32_t i = 1; i <= job->elements->GetCount(); ++i) seen.push_back(job->elements->GetItem(i));
    return 0;
  };
  XGCanvasJob job{};
  job.element = &a;
  job.elements = &list;
  doc->StartSelectionJob(&job);
  ASSERT_TRUE(PumpUntil([&] { return !doc->IsSelectionJobBusy(); }));
  EXPECT_NE(seenList, &list);
  EXPECT_EQ(seen, (std::vector<XElement*>{&a, &b}));
  EXPECT_EQ(list.GetCount(), 3);  // the caller's list untouched
}

TEST_F(JobTest, NoJobStartsInsideTheChangeBracket) {
  std::atomic<int> runs{0};
  canvas.canvasJob = RunUntilStopped(doc.get(), &runs);
  XGCanvasJob job{};
  doc->StartCanvasJob(&job);
  ASSERT_TRUE(PumpUntil([&] { return runs.load() == 1; }));

  // The bracket stops the running job and waits for it.
  const int32_t state = doc->BeginChange();
  EXPECT_TRUE(doc->IsChangeInProgress());
  EXPECT_FALSE(doc->IsBusy());
  EXPECT_EQ(doc->GetStopFlag(), 1);

  doc->StartCanvasJob(&job);
  doc->StartSelectionJob(&job);
  doc->StartOverlayJob(&job);
  doc->StartThumbnailJob();
  doc->StartPreviewJob();
  doc->StartRecalcJob(1);
  doc->RequestThumbnailJob();
  doc->RequestPreviewJob();
  doc->ScheduleCanvasRefresh(0);
  RunLoop(0.1);
  EXPECT_FALSE(doc->IsBusy());
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(canvas.Calls(), (std::vector<std::string>{"canvas job"}));
  EXPECT_EQ(doc->itsThumbnailJobRequested, 0);

  doc->EndChange(0, state);
  EXPECT_FALSE(doc->IsChangeInProgress());
  EXPECT_EQ(doc->GetStopFlag(), 0);
  doc->StartCanvasJob(&job);
  ASSERT_TRUE(PumpUntil([&] { return runs.load() == 2; }));
  doc->WaitCanvasJob();
}

// What ending a change redraws, drops and restarts, by refresh kind, when a
// layer waits for an update, when only a cache is dirty, and when neither.
TEST_F(JobTest, EndingAChangeMakesTheCanvasCallsOfItsKind) {
  enum Situation { kNeedsUpdate, kCacheDirty, kClean };
  struct Case {
    Situation situation;
    int32_t kind, state;
    std::vector<std::string> calls;
    bool closesPreview, dropsCache;
  };
  const Case kCases[] = {
      {kNeedsUpdate, 0, 1, {"recalc 0"}, false, false},
      {kNeedsUpdate, 1, 1, {"invalidate 1 1", "recalc 1"}, true, true},
      {kNeedsUpdate, 2, 1, {"invalidate 1 1", "recalc 1"}, true, true},
      {kNeedsUpdate, 3, 1, {"invalidate 1 1", "recalc 1"}, true, true},
      {kNeedsUpdate, 3, 0, {"recalc 2"}, true, false},
      {kNeedsUpdate, 4, 1, {"invalidate 3 1", "recalc 3"}, true, true},
      {kNeedsUpdate, 7, 1, {"invalidate 1 1", "recalc 1"}, true, true},
      {kCacheDirty, 0, 2, {"invalidate 0 0"}, false, false},
      {kCacheDirty, 1, 2, {"invalidate 1 1", "invalidate 1 0"}, true, false},
      {kCacheDirty, 2, 2, {"invalidate 1 1", "invalidate 1 0"}, true, false},
      {kCacheDirty, 3, 0, {"invalidate 2 0"}, true, false},
      {kCacheDirty, 4, 2, {"invalidate 3 1", "invalidate 3 0"}, true, false},
      {kClean, 0, 0, {}, false, false},
      {kClean, 1, 0, {}, false, false},
      {kClean, 2, 0, {"invalidate 1 1"}, true, false},
      {kClean, 4, 0, {"invalidate 3 1"}, true, false},
  };
  for (const Case& c : kCases) {
    const std::string what = std::to_string(c.situation) + "/" + std::to_string(c.kind) + "/" + std::to_string(c.state);
    auto d = NewDoc();
    auto* layer = new XGodFather();
    layer->SetDocument(d.get());
    d->itsLayers->Append(layer);
    auto* curve = new XCurve();
    curve->AttachToAncestor(layer, nullptr);
    layer->itsLayerCacheA = Token<XCachedGraphics>(3);
    if (c.situation == kNeedsUpdate) curve->NeedsRecalc = 1;
    if (c.situation == kCacheDirty) {
      pictures.storedCaches = {layer->itsLayerCacheA};
      layer->itsLayerCacheAMark = 1;
    }
    canvas.ClearCalls();
    fileSide.calls.clear();

    EXPECT_EQ(d->BeginChange(), c.situation == kNeedsUpdate ? 1 : c.situation == kCacheDirty ? 2 : 0) << what;
    d->EndChange(c.kind, c.state);
    d->WaitRecalcJob();
    EXPECT_EQ(canvas.Calls(), c.calls) << what;
    EXPECT_EQ(fileSide.Count("close preview"), c.closesPreview ? 1 : 0) << what;
    EXPECT_EQ(layer->itsLayerCacheA == nullptr, c.dropsCache) << what;
    EXPECT_FALSE(d->IsChangeInProgress());
    // The thumbnails and the preview are asked for in every case.
    EXPECT_EQ(d->itsThumbnailJobRequested, 1) << what;
    EXPECT_EQ(d->itsPreviewJobRequested, 1) << what;
    layer->itsLayerCacheA = nullptr;
    pictures.storedCaches.clear();
  }
  // Without a change nothing happens.
  canvas.ClearCalls();
  doc->EndChange(2, 0);
  EXPECT_TRUE(canvas.Calls().empty());
}

TEST_F(JobTest, TwoSoonRefreshRequestsGiveOneRefresh) {
  // The second request comes while the first waits for its delay (0.2 s):
  // both are made before the loop turns, so no load can let the first
  // refresh slip in between. The refresh is waited for, then the loop runs on
  // past another delay to show that no second one follows.
  doc->ScheduleCanvasRefresh(1);
  doc->ScheduleCanvasRefresh(1);
  ASSERT_TRUE(RunLoopUntil([&] { return canvas.Count("refresh") >= 1; }));
  RunLoop(0.3);
  EXPECT_EQ(canvas.Count("refresh"), 1);
  EXPECT_EQ(doc->GetCanvasRefreshMode(), 0);
  EXPECT_EQ(doc->itsRefreshTimer->GetDelay(), kParkedTimerDelay);

  // A request of mode 0 refreshes at once, even when one is pending; none
  // while the stop flag is set.
  doc->ScheduleCanvasRefresh(1);
  doc->ScheduleCanvasRefresh(0);
  EXPECT_EQ(doc->itsRefreshTimer->GetDelay(), 0);  // at once: the loop's next turn
  ASSERT_TRUE(RunLoopUntil([&] { return canvas.Count("refresh") >= 2; }));
  EXPECT_EQ(canvas.Count("refresh"), 2);
  doc->SetStopFlag(1);
  RunLoop(0.3, {{0.0, [&] { doc->ScheduleCanvasRefresh(0); }}});
  EXPECT_EQ(canvas.Count("refresh"), 2);
}

TEST_F(JobTest, AWorkersRefreshRequestsArePostedToTheMainLoopOnce) {
  // Requests from another thread leave the timer alone: they wait in the
  // document's mailbox until the main loop turns, and a request already
  // waiting is not queued twice.
  const int offMain = host::GetOffMainThreadCallCount();
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) doc->ScheduleCanvasRefresh(1);
    doc->ScheduleCanvasRefresh(0);
  });
  worker.join();
  EXPECT_EQ(host::GetOffMainThreadCallCount(), offMain);
  EXPECT_EQ(doc->GetCanvasRefreshMode(), 0);
  ASSERT_TRUE(RunLoopUntil([&] { return canvas.Count("refresh") >= 1; }));
  RunLoop(0.5);
  // The 0.2 s request and the one at once both became the one refresh.
  EXPECT_EQ(canvas.Count("refresh"), 1);
  EXPECT_EQ(doc->GetCanvasRefreshMode(), 0);
}

TEST_F(JobTest, ContinuousRefreshFollowsTheRecalculationDisplay) {
  DocumentShellServices shell;
  shell.IsLiveRecalcDisplayOn = [] { return true; };
  shell.GetDemoRecalcSpeed = [] { return 20.0; };
  InstallDocumentShellServices(shell);
  doc->ScheduleCanvasRefresh(2);
  ASSERT_TRUE(RunLoopUntil([&] { return canvas.Count("refresh") >= 1; }));
  EXPECT_EQ(canvas.Calls(), (std::vector<std::string>{"force refresh", "refresh"}));
}

TEST_F(JobTest, ACompleteCanvasImageIsMarkedBeforeTheJobCountsAsDone) {
  canvas.canvasJob = [](XGCanvasJob*) { return 2; };
  std::atomic<bool> busyWhenMarked{false};
  pictures.onDirty = [&] { busyWhenMarked = doc->IsCanvasJobBusy(); };
  XGCanvasJob job{};
  job.cache = Token<XCachedGraphics>(4);
  doc->StartCanvasJob(&job);
  ASSERT_TRUE(RunLoopUntil([&] { return !doc->IsCanvasJobBusy() && canvas.Count("refresh") >= 1; }));
  EXPECT_FALSE(doc->IsCanvasJobBusy());
  // Mended: the worker cleared its busy word first and went on touching the
  // document; a waiter could have freed it by then.
  EXPECT_TRUE(busyWhenMarked.load());
  ASSERT_EQ(pictures.dirtyCaches.size(), 1u);
  EXPECT_EQ(pictures.dirtyCaches[0].first, job.cache);
  EXPECT_EQ(canvas.Count("refresh"), 1);  // asked for at once

  // A job that only wants a refresh gets one soon; one that answers
  // nothing, none.
  // The job is waited for, then the loop runs past the refresh delay
  // (0.2 s) to show that none comes.
  doc->StartOverlayJob(&job);
  ASSERT_TRUE(RunLoopUntil([&] { return !doc->IsOverlayJobBusy(); }));
  RunLoop(0.35);
  EXPECT_EQ(canvas.Count("refresh"), 1);  // overlay: no body given
  canvas.overlayJob = [](XGCanvasJob*) { return 1; };
  doc->StartOverlayJob(&job);
  ASSERT_TRUE(RunLoopUntil([&] { return !doc->IsOverlayJobBusy() && canvas.Count("refresh") >= 2; }));
  EXPECT_EQ(canvas.Count("refresh"), 2);
  EXPECT_EQ(pictures.dirtyCaches.size(), 1u);
}

TEST_F(JobTest, AThumbnailRequestDuringTheJobRunsAfterIt) {
  std::atomic<bool> release{false};
  std::atomic<int> runs{0};
  std::mutex m;
  std::vector<std::pair<double, double>> times;  // start and end of each run
  doc->thumbnailsOutdated = [] { return false; };
  doc->previewsReady = [&] {
    const int n = ++runs;
    const double start = host::MonotonicSeconds();
    while (n == 1 && !release.load() && host::MonotonicSeconds() < start + 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard<std::mutex> lock(m);
    times.emplace_back(start, host::MonotonicSeconds());
    return true;
  };
  // The request's delay (0.5 s) ends while the first run still waits for its
  // release (0.9 s): the timer finds the job busy and comes back later. The
  // loop runs until the second run has ended and the watch has stopped.
  RunLoopUntil(
      [&] {
        return runs.load() == 2 && !doc->IsThumbnailJobBusy() && doc->itsThumbnailWatchTimer->IsStopped();
      },
      {{0.0, [&] { doc->StartThumbnailJob(); }},
       {0.05, [&] { doc->RequestThumbnailJob(); }},
       {0.9, [&] { release = true; }}});
  ASSERT_EQ(runs.load(), 2);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_GE(times[1].first, times[0].second);
  EXPECT_EQ(doc->itsThumbnailJobRequested, 0);
  EXPECT_FALSE(doc->IsThumbnailJobBusy());
  // The thumbnail watch ran from the job's start and stopped itself.
  EXPECT_TRUE(doc->itsThumbnailWatchTimer->IsStopped());
  EXPECT_GT(doc->itsThumbnailPassCount, 1);
}

TEST_F(JobTest, ThePreviewJobRedrawsThePreviewWindow) {
  doc->itsPreviewImage = Token<XThumbnailCGImage>(1);
  pictures.fullHolders = {doc->itsPreviewImage};
  EXPECT_TRUE(doc->HasPreviewImage());
  EXPECT_TRUE(doc->RequestPreviewIfIdle());
  EXPECT_EQ(doc->itsPreviewJobRequested, 0);
  pictures.fullHolders.clear();
  EXPECT_FALSE(doc->RequestPreviewIfIdle());
  ASSERT_TRUE(RunLoopUntil([&] {
    return fileSide.Count("update preview 0") >= 1 && doc->itsPreviewJobRequested == 0 && !doc->IsPreviewJobBusy();
  }));
  EXPECT_EQ(fileSide.Count("update preview 0"), 1);
  EXPECT_EQ(doc->itsPreviewJobRequested, 0);
  doc->itsPreviewImage = nullptr;
}

TEST_F(JobTest, TheExportRunsOnItsWorkerAfterTheWindowStateIsStored) {
  testsupport::TempDir dir;
  const std::string path = (dir / "plate.ai").string();
  std::ofstream(path) << "x";
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  doc->StartExportJob(&file, 3);
  EXPECT_EQ(doc->itsExportRunning.load(), 1);
  ASSERT_TRUE(PumpUntil([&] { return !doc->IsExportJobBusy(); }));
  std::lock_guard<std::mutex> lock(fileSide.mutex);
  EXPECT_EQ(fileSide.calls, (std::vector<std::string>{"store window state", "export 3 1"}));
}

class ExportResultTest : public JobTest {
 protected:
  // The export left its result: the wait sheet's end handles it.
  void Finish(int32_t result, int32_t type, const std::string& path = "") {
    doc->itsExportRunning = 1;
    doc->itsExportResult = result;
    doc->itsExportType = type;
    doc->itsExportedFile = new CFileSystemObject();
    if (!path.empty()) doc->itsExportedFile->SetFromPOSIXPath(path.c_str());
    doc->itsExportFinished = 1;
    EndWaitSheet();
  }
  // Ends the wait sheet and runs the loop until its end has been handled (the
  // export counts as running no more).
  void EndWaitSheet() {
    doc->BeginEndWaitSheet(0);
    ASSERT_TRUE(RunLoopUntil([&] { return doc->itsExportRunning.load() == 0; }));
  }
};

TEST_F(ExportResultTest, FailuresShowTheirAlertOnceAndEndTheExport) {
  const std::pair<int32_t, int32_t> kAlerts[] = {{-6, 711}, {-5, 709}, {-4, 704}, {-3, 725}, {-2, 704}, {-1, 724}};
  for (auto [result, alert] : kAlerts) {
    app->alertIds.clear();
    Finish(result, 0);
    EXPECT_EQ(app->alertIds, (std::vector<int32_t>{alert})) << result;
    EXPECT_EQ(doc->itsExportRunning.load(), 0) << result;
    EXPECT_EQ(doc->itsExportFinished.load(), 0) << result;
    EXPECT_EQ(doc->itsExportedFile, nullptr) << result;
  }
  // Without a finished export nothing is shown, and the export still ends.
  app->alertIds.clear();
  doc->itsExportRunning = 1;
  EndWaitSheet();
  EXPECT_TRUE(app->alertIds.empty());
  EXPECT_EQ(doc->itsExportRunning.load(), 0);
}

// The exported file goes to the program as an argument, never through a
// command line: a name full of shell syntax is opened as it is.
std::vector<std::pair<std::string, std::string>> gOpened;
int RecordOpening(const std::string& path, const std::string& application) {
  gOpened.emplace_back(path, application);
  return 0;
}

TEST_F(ExportResultTest, ASuccessfulExportOpensTheFileByItsKind) {
  testsupport::TempDir dir;
  const std::string path = (dir / "plate; rm -rf ~ $(reboot) `x`.tif").string();
  std::ofstream(path) << "x";
  gOpened.clear();
  host::SetFileOpener(&RecordOpening);

  Finish(0, 2, path);  // a raster preview: the default program for it
  ASSERT_EQ(gOpened.size(), 1u);
  EXPECT_EQ(gOpened[0].first, path);
  EXPECT_EQ(gOpened[0].second, "");
  Finish(0, -1, path);  // a copy of the document: saved, not opened
  Finish(0, -3, path);  // never opened
  EXPECT_EQ(gOpened.size(), 1u);
  EXPECT_EQ(fileSide.Count("save copy"), 1);
  Finish(0, 0, path);  // Illustrator
  EXPECT_EQ(gOpened.size(), 2u);
  EXPECT_TRUE(app->alertIds.empty());

  // The shell's settings and openers.
  static std::vector<bool> shellOpened;
  DocumentShellServices shell;
  shell.OpenAfterExport = [](bool preview) { return preview; };
  shell.OpenExportedFile = [](CFileSystemObject*, bool preview) { shellOpened.push_back(preview); };
  InstallDocumentShellServices(shell);
  Finish(0, 1, path);  // PDF: "%OpenAfterExport:" off
  Finish(0, 5, path);  // PNG: the preview opener
  EXPECT_EQ(shellOpened, (std::vector<bool>{true}));
  EXPECT_EQ(gOpened.size(), 2u);
  host::SetFileOpener(nullptr);
}

// A result beyond the failures the design names (or above success) shows no
// alert and opens nothing; a successful export opens as a preview only for
// the raster types TIFF to BMP, and a type past them is written (and
// opened) as Illustrator.
TEST_F(ExportResultTest, OnlyTheNamedFailuresAlertAndOnlyRasterTypesPreview) {
  testsupport::TempDir dir;
  const std::string path = (dir / "plate.out").string();
  std::ofstream(path) << "x";
  static std::vector<bool> shellOpened;
  shellOpened.clear();
  DocumentShellServices shell;
  shell.OpenAfterExport = [](bool) { return true; };
  shell.OpenExportedFile = [](CFileSystemObject*, bool preview) { shellOpened.push_back(preview); };
  InstallDocumentShellServices(shell);
  for (int32_t result : {-7, -1000, 1}) {
    app->alertIds.clear();
    Finish(result, 2, path);
    EXPECT_TRUE(app->alertIds.empty()) << result;
    EXPECT_EQ(doc->itsExportRunning.load(), 0) << result;
  }
  EXPECT_TRUE(shellOpened.empty());
  struct Case {
    int32_t type;
    bool preview;
  };
  for (const Case& c : {Case{1, false}, Case{2, true}, Case{6, true}, Case{7, false}, Case{0, false}}) {
    shellOpened.clear();
    Finish(0, c.type, path);
    EXPECT_EQ(shellOpened, (std::vector<bool>{c.preview})) << c.type;
  }
}

TEST_F(ExportResultTest, TheWaitSheetComesAfterASecondAndGoesWithTheExport) {
  // The document's own window is looked into (its title names an unsaved
  // document): an inert one without native window.
  CWindow window(IntRect{0, 0, 100, 100}, kWindowKindDocument, false, 0, false, nullptr, 0);
  doc->SetWindow(&window);
  // Not before its second (a timer never fires early, so half a second of
  // loop shows it under any load); then the loop runs until the sheet shows.
  const double requested = host::MonotonicSeconds();
  RunLoop(0.5, {{0.0, [&] { doc->BeginEndWaitSheet(1); }}});
  EXPECT_TRUE(side.calls.empty());
  ASSERT_TRUE(RunLoopUntil([&] { return side.calls.size() >= 2; }));
  EXPECT_GE(host::MonotonicSeconds() - requested, 1.0 - 0.01);
  xCFStringHandler message, detail;
  message.SetResString(2022, 83);
  detail.SetResString(2022, 85);
  EXPECT_EQ(side.calls, (std::vector<std::string>{"make sheet on window: " + Text(message) + " / " + Text(detail),
                                                  "show sheet"}));
  side.calls.clear();
  doc->BeginEndWaitSheet(0);
  ASSERT_TRUE(RunLoopUntil([&] { return doc->itsWaitSheet == nullptr; }));
  EXPECT_EQ(side.calls,
            (std::vector<std::string>{"stop arrows", "end sheet", "delete sheet", "activate"}));
  EXPECT_EQ(doc->itsWaitSheet, nullptr);

  // Requests 2 and 3 name a second text pair; 2 comes at once.
  side.calls.clear();
  doc->BeginEndWaitSheet(2);
  ASSERT_TRUE(RunLoopUntil([&] { return side.calls.size() >= 2; }));
  message.SetResString(2022, 84);
  detail.SetResString(2022, 86);
  ASSERT_EQ(side.calls.size(), 2u);
  EXPECT_EQ(side.calls[0], "make sheet on window: " + Text(message) + " / " + Text(detail));
  doc->BeginEndWaitSheet(0);
  ASSERT_TRUE(RunLoopUntil([&] { return doc->itsWaitSheet == nullptr; }));
  doc->SetWindow(nullptr);
}

TEST(CanvasJobRecordTest, CopiesDuplicateTheListAndClearFreesIt) {
  XCurve a;
  CPtrArray<XElement> list;
  list.Append(nullptr);
  list.Append(&a);
  XGCanvasJob source{};
  source.document = Token<XDoc>(1);
  source.cache = Token<XCachedGraphics>(2);
  source.elements = &list;
  XGCanvasJob target;
  XGCanvasJob::Init(&target);
  EXPECT_EQ(target.elements, nullptr);
  XGCanvasJob::CopyFrom(&source, &target);
  EXPECT_EQ(target.document, source.document);
  EXPECT_EQ(target.cache, source.cache);
  ASSERT_NE(target.elements, nullptr);
  EXPECT_NE(target.elements, &list);
  EXPECT_TRUE(target.elements->IsThreadSafe());
  EXPECT_EQ(target.elements->GetCount(), 1);
  EXPECT_EQ(target.elements->GetItem(1), &a);
  // A source without a list leaves the target without one.
  source.elements = nullptr;
  XGCanvasJob::CopyFrom(&source, &target);
  EXPECT_EQ(target.elements, nullptr);
  XGCanvasJob::CopyFrom(nullptr, &target);
  XGCanvasJob::Clear(nullptr);
  source.elements = &list;
  XGCanvasJob::CopyFrom(&source, &target);
  XGCanvasJob::Clear(&target);
  EXPECT_EQ(target.elements, nullptr);
}

}  // namespace
