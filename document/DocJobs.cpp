// The document's background jobs, the change bracket around every edit, the
// scheduling of canvas refreshes, thumbnail and preview jobs on the
// document's timers, and the wait sheet of an export with the handling of
// its result.
//
// Seven jobs (DocJobKind) run on detached worker threads, one run per kind at
// a time. Each has a busy word (set to 2 by the main thread before the
// launch, cleared by the worker) and, for jobs 1 to 6, a stop word (set by a
// waiter, cleared by the worker). Both are atomics: release stores, acquire
// loads. The main thread never blocks: every wait dispatches events and
// yields, so timers and the user keep going while it waits.
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "document/CanvasJob.h"
#include "document/Doc.h"
#include "document/DocCanvasSide.h"
#include "document/DocWindowSide.h"
#include "document/GodFather.h"
#include "document/LayerPictures.h"
#include "foundation/AppCore.h"
#include "foundation/AppServices.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Threads.h"
#include "foundation/WorkerPool.h"
#include "framework/EventTimer.h"
#include "host/App.h"

namespace {

DocumentFileServices gFileServices;

constexpr double kThumbnailRequestDelay = 0.5;
constexpr double kPreviewRequestDelay = 0.5;
constexpr double kRefreshSoonDelay = 0.2;
constexpr double kWaitSheetDelay = 1.0;
constexpr double kDefaultDemoRecalcSpeed = 10;

// The request a worker receives, in a block of its own.
struct DocJobRequest {
  XGCanvasJob canvasJob;  // jobs 1 to 3: the canvas's request, its first word the document
  XDoc* document;
  XGPane* canvas;         // the document's canvas when the job started
  DocJobKind kind;
  int32_t refreshKind;    // job 6
  CFileSystemObject* file;  // job 7: an owned copy
  int32_t exportType;       // job 7
};

DocJobRequest* NewRequest(XDoc* document, DocJobKind kind) {
  auto* request = static_cast<DocJobRequest*>(NewClearedBlock(sizeof(DocJobRequest)));
  if (request == nullptr) return nullptr;
  request->document = document;
  request->canvas = document->itsPanes.canvas;
  request->kind = kind;
  return request;
}

// What the request owns, then the block.
void ReleaseRequest(DocJobRequest* request) {
  if (request == nullptr) return;
  XGCanvasJob::Clear(&request->canvasJob);
  delete request->file;
  request->file = nullptr;
  DisposeBlock(request);
}

std::atomic<int32_t>& Busy(XDoc* d, DocJobKind k) { return d->itsJobBusy[k - 1]; }

bool IsJobBusy(const XDoc* d, DocJobKind k) { return d->itsJobBusy[k - 1].load(std::memory_order_acquire) != 0; }

void SetStop(XDoc* d, DocJobKind k, int32_t value) {
  if (k >= 1 && k <= kStoppableJobCount) d->itsJobStop[k - 1].store(value, std::memory_order_release);
}

// Worker threads never touch a timer or the main loop: what they ask of
// the main thread (a canvas refresh, the thumbnail watch, the wait sheet,
// the end of an export) waits in this mailbox, and one posted call drains it
// on the main thread, in the order asked. A refresh or watch already waiting
// is not posted again, so progress refreshes cannot flood the loop.
struct PostedRequest {
  XDoc* document;
  int32_t what;  // a refresh mode, or one of the kinds below
  int32_t value = 0;                  // the wait sheet's request, the export's result
  int32_t exportType = 0;
  CFileSystemObject* file = nullptr;  // the export's file, owned until handed over
};
constexpr int32_t kPostedThumbnailWatch = 100;
constexpr int32_t kPostedWaitSheet = 101;
constexpr int32_t kPostedExportEnd = 102;
std::mutex gPostedLock;
std::vector<PostedRequest> gPosted;  // guarded by gPostedLock
bool gPostedCallQueued = false;      // guarded by gPostedLock

// The export's end on the main thread: its result for the wait sheet, which
// it ends.
void TakeExportEnd(XDoc* doc, int32_t result, int32_t type, CFileSystemObject* file) {
  delete doc->itsExportedFile;
  doc->itsExportedFile = file;
  doc->itsExportResult.store(result, std::memory_order_release);
  doc->itsExportType.store(type, std::memory_order_release);
  doc->itsExportFinished.store(1, std::memory_order_release);
  doc->BeginEndWaitSheet(0);
}

void RunPostedRequests(void*) {
  std::vector<PostedRequest> taken;
  {
    std::lock_guard lock(gPostedLock);
    taken.swap(gPosted);
    gPostedCallQueued = false;
  }
  // A file not handed over (a handler before it threw) goes with the call.
  struct FilesLeft {
    std::vector<PostedRequest>& requests;
    ~FilesLeft() {
      for (PostedRequest& r : requests) delete std::exchange(r.file, nullptr);
    }
  } left{taken};
  for (PostedRequest& r : taken) {
    switch (r.what) {
      case kPostedThumbnailWatch:
        if (r.document->itsThumbnailWatchTimer != nullptr) r.document->itsThumbnailWatchTimer->SetNextFireTime(0);
        break;
      case kPostedWaitSheet:
        r.document->BeginEndWaitSheet(r.value);
        break;
      case kPostedExportEnd:
        TakeExportEnd(r.document, r.value, r.exportType, std::exchange(r.file, nullptr));
        break;
      default:
        r.document->ScheduleCanvasRefresh(r.what);
        break;
    }
  }
}

// Answers whether the request was kept in the mailbox (the mailbox then owns
// its file).
bool PostRequest(const PostedRequest& request) {
  std::lock_guard lock(gPostedLock);
  const bool mustArrive = request.what == kPostedWaitSheet || request.what == kPostedExportEnd;
  if (!mustArrive) {
    for (const PostedRequest& r : gPosted)
      if (r.document == request.document && r.what == request.what) return false;
  }
  try {
    gPosted.push_back(request);
  } catch (...) {
    return false;
  }
  if (gPostedCallQueued) return true;
  try {
    gPostedCallQueued = host::PostToMainLoop(&RunPostedRequests, nullptr);
  } catch (...) {
    gPostedCallQueued = false;
  }
  if (gPostedCallQueued || mustArrive) return true;
  // A refresh that cannot be posted is dropped; the wait sheet and an
  // export's end stay for the next call that is posted (or go with their
  // document), since the export counts as running until they arrive.
  gPosted.pop_back();
  return false;
}

void PostRequest(XDoc* doc, int32_t what) { (void)PostRequest(PostedRequest{doc, what}); }

void PostThumbnailWatch(XDoc* doc) { PostRequest(doc, kPostedThumbnailWatch); }

// The work of one job, on its worker thread. Jobs 1 to 3 answer the canvas
// job's result; the others 0.
int32_t RunJobWork(DocJobRequest* r) {
  XDoc* doc = r->document;
  DocCanvasSide* canvasSide = GetDocCanvasSide();
  const bool withCanvas = r->canvas != nullptr && canvasSide != nullptr;
  switch (r->kind) {
    case kJobCanvasCache:
      return withCanvas ? canvasSide->RenderCanvasJob(r->canvas, &r->canvasJob) : 0;
    case kJobSelectionCache:
      return withCanvas ? canvasSide->RenderSelectionJob(r->canvas, &r->canvasJob) : 0;
    case kJobOverlayCache:
      return withCanvas ? canvasSide->RenderOverlayJob(r->canvas, &r->canvasJob) : 0;
    case kJobThumbnails:
      doc->AllLayerPreviewsReady();
      return 0;
    case kJobPreviewImage:
      UpdatePreviewForwarder(doc);
      return 0;
    case kJobRecalcAll:
      if (withCanvas) canvasSide->RecalcAllAndRefresh(r->canvas, r->refreshKind);
      return 0;
    case kJobExport:
      if (gFileServices.ExportToFile != nullptr) gFileServices.ExportToFile(doc, r->file, r->exportType, 1);
      return 0;
    default:
      return 0;
  }
}

// The worker of every job. Its last act is to clear the busy word: once a
// waiter sees the job idle it may delete the document or leave, so nothing
// of the document, the request or the application is touched after that.
void* DocJobWorker(void* argument) {
  auto* r = static_cast<DocJobRequest*>(argument);
  XDoc* doc = r->document;
  const DocJobKind kind = r->kind;
  if (gApplicationCore != nullptr) gApplicationCore->BeginJob();
  SetStop(doc, kind, 0);
  if (kind == kJobThumbnails && doc->itsThumbnailWatchTimer != nullptr) PostThumbnailWatch(doc);

  int32_t result = 0;
  bool completed = false;
  try {
    result = RunJobWork(r);
    completed = true;
  } catch (...) {
    // A job's failure is dropped; its flags are still cleared.
  }

  // A canvas job's result: a complete image marks the cache's snapshot
  // dirty and asks for a refresh at once; 1 asks for a refresh soon.
  if (completed && kind <= kJobOverlayCache && r->canvas != nullptr && GetDocCanvasSide() != nullptr) {
    if (result == 2) {
      LayerPictures* pictures = GetLayerPictures();
      if (pictures != nullptr && r->canvasJob.cache != nullptr) pictures->SetCacheImageDirty(r->canvasJob.cache, true);
      doc->ScheduleCanvasRefresh(0);
    } else if (result == 1) {
      doc->ScheduleCanvasRefresh(1);
    }
  }

  std::atomic<int32_t>& busy = Busy(doc, kind);
  SetStop(doc, kind, 0);
  ReleaseRequest(r);
  if (gApplicationCore != nullptr) gApplicationCore->EndJob();
  busy.store(0, std::memory_order_release);
  return nullptr;
}

// Sets the job busy and starts its worker; a failed launch leaves the job
// idle and releases its request.
void LaunchJob(XDoc* doc, DocJobRequest* request) {
  const DocJobKind kind = request->kind;
  Busy(doc, kind).store(kJobRunning, std::memory_order_release);
  if (QueueWorkerTask(&DocJobWorker, request) != 0) {
    Busy(doc, kind).store(0, std::memory_order_release);
    ReleaseRequest(request);
  }
}

void ParkTimer(XEventTimer* timer) {
  if (timer != nullptr) timer->SetNextFireTime(kParkedTimerDelay);
}

void FireTimer(XEventTimer* timer, double seconds) {
  if (timer != nullptr) timer->SetNextFireTime(seconds);
}

}  // namespace

// ---------------------------------------------------------------------------
// The file side's services.

void InstallDocumentFileServices(const DocumentFileServices& services) {
  if (services.StoreWindowState != nullptr) gFileServices.StoreWindowState = services.StoreWindowState;
  if (services.ExportToFile != nullptr) gFileServices.ExportToFile = services.ExportToFile;
  if (services.SaveCopyTo != nullptr) gFileServices.SaveCopyTo = services.SaveCopyTo;
  if (services.UpdatePreviewWindow != nullptr) gFileServices.UpdatePreviewWindow = services.UpdatePreviewWindow;
  if (services.ClosePreviewWindow != nullptr) gFileServices.ClosePreviewWindow = services.ClosePreviewWindow;
  if (services.ForwardToPreviewWindow != nullptr)
    gFileServices.ForwardToPreviewWindow = services.ForwardToPreviewWindow;
  if (services.InsertLayerRecords != nullptr) gFileServices.InsertLayerRecords = services.InsertLayerRecords;
  if (services.Revert != nullptr) gFileServices.Revert = services.Revert;
  if (services.Duplicate != nullptr) gFileServices.Duplicate = services.Duplicate;
  if (services.WriteIllustratorClipboard != nullptr)
    gFileServices.WriteIllustratorClipboard = services.WriteIllustratorClipboard;
  if (services.PasteIllustratorClipboard != nullptr)
    gFileServices.PasteIllustratorClipboard = services.PasteIllustratorClipboard;
}

void ResetDocumentFileServices() { gFileServices = DocumentFileServices{}; }

const DocumentFileServices& GetDocumentFileServices() { return gFileServices; }

void UpdatePreviewForwarder(XDoc* document) {
  if (document != nullptr && gFileServices.UpdatePreviewWindow != nullptr)
    gFileServices.UpdatePreviewWindow(document, 0);
}

// ---------------------------------------------------------------------------
// Busy, wait and start of each job.

bool XDoc::IsBusy() {
  for (DocJobKind k = 1; k <= kDocJobCount; ++k)
    if (IsJobBusy(this, k)) return true;
  return false;
}

bool XDoc::IsCanvasJobBusy() const { return IsJobBusy(this, kJobCanvasCache); }
bool XDoc::IsSelectionJobBusy() const { return IsJobBusy(this, kJobSelectionCache); }
bool XDoc::IsOverlayJobBusy() const { return IsJobBusy(this, kJobOverlayCache); }
bool XDoc::IsThumbnailJobBusy() const { return IsJobBusy(this, kJobThumbnails); }
bool XDoc::IsPreviewJobBusy() const { return IsJobBusy(this, kJobPreviewImage); }
bool XDoc::IsRecalcJobBusy() const { return IsJobBusy(this, kJobRecalcAll); }
bool XDoc::IsExportJobBusy() const { return IsJobBusy(this, kJobExport); }

namespace {

// The running job is asked to stop and waited for, events dispatched.
void WaitJob(XDoc* doc, DocJobKind kind) {
  if (!IsJobBusy(doc, kind)) return;
  SetStop(doc, kind, 1);
  XJobWait wait;
  while (IsJobBusy(doc, kind)) wait.Step();
  SetStop(doc, kind, 0);
}

// Steps 1 to 3 of every start: nothing inside a change; the running run is
// stopped; nothing when it is still (again) busy after the wait.
bool MayStart(XDoc* doc, DocJobKind kind) {
  if (doc->IsChangeInProgress()) return false;
  if (kind == kJobRecalcAll && doc->GetStopFlag() != 0) return false;
  WaitJob(doc, kind);
  return !IsJobBusy(doc, kind);
}

void StartCanvasKind(XDoc* doc, DocJobKind kind, const XGCanvasJob* job) {
  if (job == nullptr || !MayStart(doc, kind)) return;
  DocJobRequest* request = NewRequest(doc, kind);
  if (request == nullptr) return;
  if (kind == kJobSelectionCache) {
    XGCanvasJob::CopyFrom(job, &request->canvasJob);
  } else {
    request->canvasJob.cache = job->cache;
    request->canvasJob.element = job->element;
  }
  request->canvasJob.document = doc;
  LaunchJob(doc, request);
}

void StartPlainKind(XDoc* doc, DocJobKind kind, int32_t refreshKind) {
  if (!MayStart(doc, kind)) return;
  DocJobRequest* request = NewRequest(doc, kind);
  if (request == nullptr) return;
  request->refreshKind = refreshKind;
  LaunchJob(doc, request);
}

}  // namespace

void XDoc::StartCanvasJob(const XGCanvasJob* job) { StartCanvasKind(this, kJobCanvasCache, job); }
void XDoc::WaitCanvasJob() { WaitJob(this, kJobCanvasCache); }
void XDoc::StartSelectionJob(const XGCanvasJob* job) { StartCanvasKind(this, kJobSelectionCache, job); }
void XDoc::WaitSelectionJob() { WaitJob(this, kJobSelectionCache); }
void XDoc::StartOverlayJob(const XGCanvasJob* job) { StartCanvasKind(this, kJobOverlayCache, job); }
void XDoc::WaitOverlayJob() { WaitJob(this, kJobOverlayCache); }
void XDoc::StartThumbnailJob() { StartPlainKind(this, kJobThumbnails, 0); }
void XDoc::WaitThumbnailJob() { WaitJob(this, kJobThumbnails); }
void XDoc::StartPreviewJob() { StartPlainKind(this, kJobPreviewImage, 0); }
void XDoc::WaitPreviewJob() { WaitJob(this, kJobPreviewImage); }
void XDoc::StartRecalcJob(int32_t refreshKind) { StartPlainKind(this, kJobRecalcAll, refreshKind); }
void XDoc::WaitRecalcJob() { WaitJob(this, kJobRecalcAll); }

void XDoc::StartExportJob(const CFileSystemObject* file, int32_t exportType) {
  if (IsExportJobBusy()) return;
  DocJobRequest* request = NewRequest(this, kJobExport);
  if (request == nullptr) return;
  request->file = file != nullptr ? new CFileSystemObject(*file) : nullptr;
  request->exportType = exportType;
  if (gFileServices.StoreWindowState != nullptr) gFileServices.StoreWindowState(this);
  itsExportRunning.store(1, std::memory_order_release);
  Busy(this, kJobExport).store(kJobRunning, std::memory_order_release);
  if (QueueWorkerTask(&DocJobWorker, request) == 0) return;
  Busy(this, kJobExport).store(0, std::memory_order_release);
  ReleaseRequest(request);
  itsExportRunning.store(0, std::memory_order_release);
  DocWindowSide* side = GetDocWindowSide();
  if (itsWaitSheet != nullptr && side != nullptr) {
    side->DeleteWaitSheet(itsWaitSheet);
    itsWaitSheet = nullptr;
    if (GetWindow() != nullptr) side->ActivateWindow(GetWindow());
  }
}

// ---------------------------------------------------------------------------
// The change bracket.

bool XDoc::IsChangeInProgress() const { return itsChangeInProgress != 0; }

int32_t XDoc::BeginChange() {
  itsChangeInProgress = 1;
  // Every running job is asked to stop (its own stop word and the
  // document's stop flag) and waited for.
  for (DocJobKind k = 1; k <= kStoppableJobCount; ++k)
    if (IsJobBusy(this, k)) SetStop(this, k, 1);
  WaitUntilIdle();
  if (AnyLayerNeedsUpdate() != 0) return kChangeStateNeedsUpdate;
  if (AnyLayerCacheDirty()) return kChangeStateCacheDirty;
  return kChangeStateClean;
}

void XDoc::EndChange(int32_t refreshKind, int32_t state) {
  if (!IsChangeInProgress()) return;
  const bool needsUpdate = AnyLayerNeedsUpdate() != 0;
  const bool cacheDirty = !needsUpdate && AnyLayerCacheDirty();

  // The canvas kind and whether the document layer is invalidated at once.
  int32_t canvasKind = kCanvasKindChanged;
  bool invalidateNow = true;
  switch (refreshKind) {
    case kChangeRefreshNone:
      canvasKind = kCanvasKindNone;
      invalidateNow = false;
      break;
    case kChangeRefreshChanged:
      invalidateNow = needsUpdate || cacheDirty;
      canvasKind = invalidateNow ? kCanvasKindChanged : kCanvasKindNone;
      break;
    case kChangeRefreshAfterWork:
      invalidateNow = state != kChangeStateClean;
      canvasKind = invalidateNow ? kCanvasKindChanged : kCanvasKindLater;
      break;
    case kChangeRefreshCanvasFull:
      canvasKind = kCanvasKindFull;
      invalidateNow = false;
      break;
    default:  // kChangeRefreshFull and every other kind
      break;
  }

  if (refreshKind != kChangeRefreshNone) {
    if (needsUpdate && (refreshKind != kChangeRefreshAfterWork || state != kChangeStateClean))
      DropLayerCaches(true);
    if ((refreshKind != kChangeRefreshChanged || needsUpdate || cacheDirty) &&
        gFileServices.ClosePreviewWindow != nullptr)
      gFileServices.ClosePreviewWindow(this);
  }

  itsChangeInProgress = 0;
  SetStopFlag(0);

  DocCanvasSide* canvasSide = GetDocCanvasSide();
  XGPane* canvas = canvasSide != nullptr ? itsPanes.canvas : nullptr;
  if (canvas != nullptr && invalidateNow) canvasSide->InvalidateDocumentLayer(canvas, kCanvasKindChanged, 1);
  if (canvas != nullptr && refreshKind == kChangeRefreshCanvasFull)
    canvasSide->InvalidateDocumentLayer(canvas, kCanvasKindFull, 1);
  if (needsUpdate)
    StartRecalcJob(canvasKind);
  else if (cacheDirty && canvas != nullptr)
    canvasSide->InvalidateDocumentLayer(canvas, canvasKind, 0);
  RequestThumbnailJob();
  RequestPreviewJob();
}

// ---------------------------------------------------------------------------
// Canvas refresh scheduling.

void ForgetPostedCanvasRefreshes(XDoc* document) {
  std::lock_guard lock(gPostedLock);
  std::erase_if(gPosted, [document](const PostedRequest& r) {
    if (r.document != document) return false;
    delete r.file;
    return true;
  });
  // With nothing waiting, the next request posts a call of its own: a call
  // posted to a main loop that has gone (a test's, or the program's at its
  // end) never runs, and waiting for it would leave every later request
  // unposted. A call still queued finds an empty mailbox.
  if (gPosted.empty()) gPostedCallQueued = false;
}

void XDoc::ScheduleCanvasRefresh(int32_t mode) {
  if (GetStopFlag() == 1) return;
  if (!IsMainThread()) {
    PostRequest(this, mode);
    return;
  }
  switch (mode) {
    case 0:
      itsRefreshMode.store(kRefreshPending, std::memory_order_release);
      FireTimer(itsRefreshTimer, 0);
      break;
    case 1: {
      int32_t expected = kRefreshNone;
      if (itsRefreshMode.compare_exchange_strong(expected, kRefreshPending, std::memory_order_acq_rel))
        FireTimer(itsRefreshTimer, kRefreshSoonDelay);
      break;
    }
    case 2: {
      if (itsRefreshMode.exchange(kRefreshContinuous, std::memory_order_acq_rel) == kRefreshContinuous) break;
      const DocumentShellServices& shell = GetDocumentShellServices();
      const double speed = shell.GetDemoRecalcSpeed != nullptr ? shell.GetDemoRecalcSpeed() : kDefaultDemoRecalcSpeed;
      FireTimer(itsRefreshTimer, speed > 0 ? 1 / speed : kRefreshSoonDelay);
      break;
    }
    default:
      break;
  }
}

void XDoc::OnCanvasRefreshTimer() {
  DocCanvasSide* canvasSide = GetDocCanvasSide();
  XGPane* canvas = canvasSide != nullptr ? itsPanes.canvas : nullptr;
  const DocumentShellServices& shell = GetDocumentShellServices();
  if (itsRefreshMode.load(std::memory_order_acquire) == kRefreshContinuous && canvas != nullptr &&
      shell.IsLiveRecalcDisplayOn != nullptr && shell.IsLiveRecalcDisplayOn())
    canvasSide->SetForceRefresh(canvas);
  itsRefreshMode.store(kRefreshNone, std::memory_order_release);
  ParkTimer(itsRefreshTimer);
  if (GetStopFlag() != 1 && canvas != nullptr) canvasSide->RefreshCanvas(canvas);
}

int32_t XDoc::GetCanvasRefreshMode() const { return itsRefreshMode.load(std::memory_order_acquire); }

// ---------------------------------------------------------------------------
// Thumbnail and preview jobs on their timers.

void XDoc::RequestThumbnailJob() {
  if (GetStopFlag() == 1 || itsThumbnailJobRequested != 0) return;
  itsThumbnailJobRequested = 1;
  FireTimer(itsThumbnailJobTimer, kThumbnailRequestDelay);
}

void XDoc::OnThumbnailJobTimer() {
  // While a change runs, a stop is asked or the job runs, the timer comes
  // back after its interval.
  if (IsChangeInProgress() || GetStopFlag() != 0 || IsThumbnailJobBusy()) return;
  itsThumbnailJobRequested = 0;
  ParkTimer(itsThumbnailJobTimer);
  StartThumbnailJob();
}

bool XDoc::HasPreviewImage() {
  LayerPictures* pictures = GetLayerPictures();
  return itsPreviewImage != nullptr && pictures != nullptr && pictures->HolderHasImage(itsPreviewImage);
}

bool XDoc::RequestPreviewIfIdle() {
  if (IsPreviewJobBusy() || HasPreviewImage()) return true;
  RequestPreviewJob();
  return false;
}

void XDoc::RequestPreviewJob() {
  if (GetStopFlag() == 1 || itsPreviewJobRequested != 0) return;
  itsPreviewJobRequested = 1;
  FireTimer(itsPreviewJobTimer, kPreviewRequestDelay);
}

void XDoc::OnPreviewJobTimer() {
  if (IsChangeInProgress() || GetStopFlag() != 0 || IsPreviewJobBusy()) return;
  itsPreviewJobRequested = 0;
  ParkTimer(itsPreviewJobTimer);
  StartPreviewJob();
}

// ---------------------------------------------------------------------------
// The wait sheet and the export's result.

void XDoc::BeginEndWaitSheet(int32_t request) {
  // The wait sheet's timer belongs to the main thread.
  if (!IsMainThread()) {
    (void)PostRequest(PostedRequest{this, kPostedWaitSheet, request});
    return;
  }
  if (request != 0) {
    if (GetStopFlag() != 0) return;
    itsWaitSheetNesting.store(request, std::memory_order_release);
    FireTimer(itsWaitSheetTimer, request == 1 || request == 3 ? kWaitSheetDelay : 0);
    return;
  }
  itsWaitSheetNesting.store(0, std::memory_order_release);
  FireTimer(itsWaitSheetTimer, 0);
}

void XDoc::EndExportJob(int32_t result, int32_t exportType, const CFileSystemObject* file) {
  CFileSystemObject* copy = file != nullptr ? new CFileSystemObject(*file) : nullptr;
  if (IsMainThread()) {
    TakeExportEnd(this, result, exportType, copy);
    return;
  }
  if (!PostRequest(PostedRequest{this, kPostedExportEnd, result, exportType, copy})) delete copy;
}

void XDoc::UpdateWaitSheet() {
  const int32_t request = itsWaitSheetNesting.exchange(0, std::memory_order_acq_rel);
  if (itsWaitSheetTimer != nullptr) itsWaitSheetTimer->Stop();
  DocWindowSide* side = GetDocWindowSide();

  if (request != 0) {
    if (GetStopFlag() != 0 || side == nullptr) return;
    if (itsWaitSheet == nullptr) {
      const int32_t item = request == 2 || request == 3 ? kWaitMessage + 1 : kWaitMessage;
      xCFStringHandler message;
      xCFStringHandler detail;
      message.SetResString(kDocStepNames, item);
      detail.SetResString(kDocStepNames, item + 2);
      itsWaitSheet = side->MakeWaitSheet(GetWindow(), &message, &detail);
    }
    if (itsWaitSheet != nullptr) side->ShowWaitSheet(itsWaitSheet);
    return;
  }

  if (itsWaitSheet != nullptr && side != nullptr) {
    side->StopWaitSheetArrows(itsWaitSheet);
    side->EndWaitSheet(itsWaitSheet);
  }
  if (itsExportFinished.exchange(0, std::memory_order_acq_rel) != 0) {
    const int32_t result = itsExportResult.load(std::memory_order_acquire);
    const int32_t type = itsExportType.load(std::memory_order_acquire);
    CFileSystemObject* file = itsExportedFile;
    itsExportedFile = nullptr;
    if (IsExportFailure(result)) {
      RunApplicationAlert(kExportAlertFor[-result], nullptr, nullptr, nullptr, false, nullptr);
    } else if (result == kExportWritten && file != nullptr) {
      const DocumentShellServices& shell = GetDocumentShellServices();
      auto openAfter = [&](bool preview) { return shell.OpenAfterExport == nullptr || shell.OpenAfterExport(preview); };
      auto open = [&](bool preview) {
        if (shell.OpenExportedFile != nullptr)
          shell.OpenExportedFile(file, preview);
        else
          OpenFileWithApplication(file, nullptr);
      };
      if (IsRasterExportType(type)) {
        if (openAfter(true)) open(true);
      } else if (type == kExportNativeChosen || type == kExportNativeOwnFile) {
        if (gFileServices.SaveCopyTo != nullptr) gFileServices.SaveCopyTo(this, file, 1);
      } else if (type != kExportNativeInPlace) {
        if (openAfter(false)) open(false);
      }
    }
    delete file;
  }

  itsExportRunning.store(0, std::memory_order_release);
  if (itsWaitSheet != nullptr && side != nullptr) {
    side->DeleteWaitSheet(itsWaitSheet);
    itsWaitSheet = nullptr;
    if (GetWindow() != nullptr) side->ActivateWindow(GetWindow());
  }
  ScheduleDeferred(0);
}
