// The band protocol of the image pixel jobs: queueing a band on a worker
// thread (or running it at once), the workers, and the wait.
#include <memory>

#include "elements/ElementServices.h"
#include "foundation/Errors.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "foundation/WorkerPool.h"
#include "geometry/BoundsRect.h"
#include "images/ImageCommon.h"
#include "platform/OffscreenWorld.h"
#include "platform/RectConversions.h"

namespace {

// The argument blocks, owned by the worker once it runs.
struct GrayPieceJob {
  // The element, step and status are borrowed pointers. They must stay alive until the worker has
  // stored its status, which is why whoever queues a band has to wait for it.
  const XImageCommon* element;
  XImage_GraySRStep* step;
  int64_t first;
  int64_t end;
  XImage_DrawPieceStatus* status;
};

// The bitmap description and the mapping are held by value, so the caller's own structures need
// not outlive the queueing call. The element, step and status are still borrowed.
struct RowPieceJob {
  const XImageCommon* element;
  const XImage_GraySRStep* step;
  xPixelBufferInfo bitmap;
  int64_t first;
  int64_t end;
  int32_t mode;
  double w1, w2, w3;
  ImageViewMapping mapping;
  bool cancel;
  XImage_DrawPieceStatus* status;
};

// The target record is copied, but the two worlds it points to are shared by all bands of the step
// and must outlive the wait.
struct RenderPieceJob {
  const XImageCommon* element;
  const XImage_GraySRStep* step;
  int64_t first;
  int64_t end;
  ImageMergeTarget target;
  bool cancel;
  XImage_DrawPieceStatus* status;
};

// Every worker frees its block before it stores its status: after that
// store the waiting thread may delete the status and the element, and the
// worker touches nothing more.
void* GrayPieceBody(void* argument) {
  std::unique_ptr<GrayPieceJob> job(static_cast<GrayPieceJob*>(argument));
  // Starts as done because the answer of RenderPiece is not looked at; only an exception makes
  // this band fail. The other two workers start as failed and need an answer of 0 to become done.
  int32_t status = XImage_DrawPieceStatus::kDone;
  try {
    // A piece without pixels answers -108 and still counts as done.
    job->element->RenderPiece(job->step, job->first, job->end);
  } catch (...) {
    status = XImage_DrawPieceStatus::kFailed;
  }
  // The status pointer lives in the block, so it is read out before the block is freed.
  XImage_DrawPieceStatus* record = job->status;
  job.reset();
  record->Set(status);
  return nullptr;
}

void* RowPieceBody(void* argument) {
  std::unique_ptr<RowPieceJob> job(static_cast<RowPieceJob*>(argument));
  // Failed until proven otherwise: a nonzero answer from DrawStepPiece and an exception both leave
  // the band marked as failed. No exception may leave the thread function, since nothing above it
  // on the worker would turn it into a status.
  int32_t status = XImage_DrawPieceStatus::kFailed;
  try {
    const RowPieceJob& j = *job;
    if (j.element->DrawStepPiece(j.step, &j.bitmap, j.first, j.end, j.mode, j.w1, j.w2, j.w3, &j.mapping,
                                 j.cancel) == 0) {
      status = XImage_DrawPieceStatus::kDone;
    }
  } catch (...) {
    status = XImage_DrawPieceStatus::kFailed;
  }
  XImage_DrawPieceStatus* record = job->status;
  job.reset();
  record->Set(status);
  return nullptr;
}

void* RenderPieceBody(void* argument) {
  std::unique_ptr<RenderPieceJob> job(static_cast<RenderPieceJob*>(argument));
  int32_t status = XImage_DrawPieceStatus::kFailed;
  try {
    const RenderPieceJob& j = *job;
    if (j.element->RenderToWorld(j.step, j.first, j.end, &j.target, j.cancel) == 0) {
      status = XImage_DrawPieceStatus::kDone;
    }
  } catch (...) {
    status = XImage_DrawPieceStatus::kFailed;
  }
  XImage_DrawPieceStatus* record = job->status;
  job.reset();
  record->Set(status);
  return nullptr;
}

// Hands a filled block to a worker. Ownership passes with a successful queueing; after a refusal
// no worker will run, so the block is deleted here and the status set to failed. Without that
// store the status would stay at running and the wait would never end.
template <class Job>
void Launch(XImage_DrawPieceStatus* status, Job* job, ThreadFunction body) {
  // Must come before the queueing: a quick worker may store its final status before this function
  // goes on, and a later store of running would overwrite it and hang the wait.
  status->Set(XImage_DrawPieceStatus::kRunning);
  if (QueueWorkerTask(body, job) != 0) {
    status->Set(XImage_DrawPieceStatus::kFailed);
    delete job;
  }
}

// Bands per processor when a merge composites a step.
constexpr int32_t kMergeBandsPerProcessor = 4;

bool StopRequested(const XElement* element) {
  return IsDocumentStopRequested(element->GetDocument());
}

}  // namespace

// ---------------------------------------------------------------------------
// Waiting

bool XImageCommon::WaitForPieces(PieceStatusList* list) const {
  // Without a list nothing was queued, so nothing failed.
  if (list == nullptr) return false;
  bool failed = false;
  XJobWait pacer;
  // Polls until every status has left the list. A failed band is remembered but does not end the
  // wait, because the remaining workers still use the element, the step and their statuses.
  while (list->GetCount() > 0) {
    // Indices start at 1. Going from the end down lets RemoveAt take out an entry without shifting
    // those still to be visited.
    for (int32_t i = list->GetCount(); i >= 1; --i) {
      XImage_DrawPieceStatus* status = list->GetItem(i);
      const int32_t value = status->Get();
      if (value == XImage_DrawPieceStatus::kRunning) continue;
      if (value == XImage_DrawPieceStatus::kFailed) failed = true;
      list->RemoveAt(i);
      // The worker's store was its last use of the record, so it can go as soon as a final value
      // has been read.
      delete status;
    }
    // Pauses only while some band is still running; once the last status is gone the wait returns
    // at once.
    if (list->GetCount() > 0) pacer.Step();
  }
  return failed;
}

// ---------------------------------------------------------------------------
// Gray pieces

void XImageCommon::QueueGrayPieces(XImage_GraySRStep* step, int64_t first, int64_t end,
                                   PieceStatusList* list) const {
  // A null list means run now on the calling thread. An exception from RenderPiece then reaches
  // the caller, whereas on a worker it would end up as a failed status.
  if (list == nullptr) {
    RenderPiece(step, first, end);
    return;
  }
  auto* status = new XImage_DrawPieceStatus();
  // The list gets the status before the worker starts, so a wait on the list covers each band that
  // was launched.
  list->Append(status);
  StartGrayPieceThread(status, step, first, end);
}

void XImageCommon::StartGrayPieceThread(XImage_DrawPieceStatus* status, XImage_GraySRStep* step,
                                        int64_t first, int64_t end) const {
  if (status == nullptr) return;
  Launch(status, new GrayPieceJob{this, step, first, end, status}, &GrayPieceBody);
}

void XImageCommon::RenderStepInBands(XImage_GraySRStep* step) const {
  if (step == nullptr || step->columns < 1 || step->rows < 1) return;
  // With 100 rows on 8 processors this gives seven bands of 12 rows and a last one from 84 to 100.
  const std::vector<ImageBand> bands = SplitImageBands(0, step->rows, GetProcessorCount());
  if (bands.empty()) {
    // The end position packs the row and column just past the last pixel, so the whole step is one
    // piece.
    QueueGrayPieces(step, MakeBandPosition(0, 0), MakeBandPosition(step->rows, step->columns), nullptr);
    return;
  }
  PieceStatusList list(10, false);
  for (const ImageBand& band : bands) {
    QueueGrayPieces(step, MakeBandPosition(band.first, 0), MakeBandPosition(band.end, step->columns), &list);
  }
  // A band that failed leaves its rows empty; the step is kept.
  WaitForPieces(&list);
}

// ---------------------------------------------------------------------------
// Drawing steps into a bitmap

void XImageCommon::QueueRowPieces(const XImage_GraySRStep* step, const xPixelBufferInfo* bitmap,
                                  int64_t first, int64_t end, int32_t mode, double w1, double w2, double w3,
                                  const ImageViewMapping* mapping, bool cancel, PieceStatusList* list,
                                  int32_t* inlineResult) const {
  if (list == nullptr) {
    const int32_t result = DrawStepPiece(step, bitmap, first, end, mode, w1, w2, w3, mapping, cancel);
    // An inline run has no status record, so its answer goes back through this pointer. For queued
    // bands the pointer is left untouched and the result comes from the wait.
    if (inlineResult != nullptr) *inlineResult = result;
    return;
  }
  auto* status = new XImage_DrawPieceStatus();
  list->Append(status);
  StartRowPieceThread(status, step, bitmap, first, end, mode, w1, w2, w3, mapping, cancel);
}

void XImageCommon::StartRowPieceThread(XImage_DrawPieceStatus* status, const XImage_GraySRStep* step,
                                       const xPixelBufferInfo* bitmap, int64_t first, int64_t end,
                                       int32_t mode, double w1, double w2, double w3,
                                       const ImageViewMapping* mapping, bool cancel) const {
  if (status == nullptr) return;
  // Both are copied into the block below and so cannot be null. The status is already in the list
  // and starts as running, so it must be set to failed here for the wait to end.
  if (bitmap == nullptr || mapping == nullptr) {
    status->Set(XImage_DrawPieceStatus::kFailed);
    return;
  }
  Launch(status, new RowPieceJob{this, step, *bitmap, first, end, mode, w1, w2, w3, *mapping, cancel, status},
         &RowPieceBody);
}

// Draws the steps one after another, in list order. Bands of one step run in parallel, but the
// next step starts only after the wait, since it covers the same rows and two workers would
// otherwise write the same pixels. Answers 0 when all went well and 1 after a failure or a stop.
int32_t XImageCommon::DrawStepsThreaded(bool firstStepOnly, const xPixelBufferInfo* bitmap, int64_t first,
                                        int64_t end, int32_t mode, double w1, double w2, double w3,
                                        const ImageViewMapping* mapping, bool cancel) {
  if (graySteps == nullptr) return 0;
  int32_t result = 0;
  const int32_t firstColumn = GetBandColumn(first);
  const int32_t endColumn = GetBandColumn(end);
  for (int32_t i = 1; i <= graySteps->GetCount(); ++i) {
    const XImage_GraySRStep* step = graySteps->GetItem(i);
    const std::vector<ImageBand> bands =
        SplitImageBands(GetBandRow(first), GetBandRow(end), GetProcessorCount());
    bool failed;
    if (bands.empty()) {
      int32_t inlineResult = 0;
      QueueRowPieces(step, bitmap, first, end, mode, w1, w2, w3, mapping, cancel, nullptr, &inlineResult);
      failed = inlineResult != 0;
    } else {
      PieceStatusList list(10, false);
      for (const ImageBand& band : bands) {
        QueueRowPieces(step, bitmap, MakeBandPosition(band.first, firstColumn),
                       MakeBandPosition(band.end, endColumn), mode, w1, w2, w3, mapping, cancel, &list,
                       nullptr);
      }
      failed = WaitForPieces(&list);
    }
    if (failed) result = 1;
    // Without cancel a failure is only recorded and the remaining steps are still drawn; with
    // cancel it ends the loop.
    if (failed && cancel) break;
    // Tested before the stop request, so a run limited to the first step reports only that step's
    // own result.
    if (firstStepOnly) break;
    if (cancel && StopRequested(this)) {
      result = 1;
      break;
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// Compositing steps into a merge target

void XImageCommon::QueueRenderPieces(const XImage_GraySRStep* step, int64_t first, int64_t end,
                                     const ImageMergeTarget* target, bool cancel, PieceStatusList* list,
                                     int32_t* inlineResult) const {
  if (list == nullptr) {
    const int32_t result = RenderToWorld(step, first, end, target, cancel);
    if (inlineResult != nullptr) *inlineResult = result;
    return;
  }
  auto* status = new XImage_DrawPieceStatus();
  list->Append(status);
  StartRenderPieceThread(status, step, first, end, target, cancel);
}

void XImageCommon::StartRenderPieceThread(XImage_DrawPieceStatus* status, const XImage_GraySRStep* step,
                                          int64_t first, int64_t end, const ImageMergeTarget* target,
                                          bool cancel) const {
  if (status == nullptr) return;
  if (target == nullptr) {
    status->Set(XImage_DrawPieceStatus::kFailed);
    return;
  }
  Launch(status, new RenderPieceJob{this, step, first, end, *target, cancel, status}, &RenderPieceBody);
}

int32_t XImageCommon::DrawRowsThreaded(int64_t first, int64_t end, const ImageMergeTarget* target,
                                       bool cancel) {
  // No steps means nothing to composite, which counts as success.
  if (graySteps == nullptr) return 0;
  int32_t result = 0;
  const int32_t firstColumn = GetBandColumn(first);
  const int32_t endColumn = GetBandColumn(end);
  // Each row is composited on its own, so the bands only share the work out:
  // a few per processor, so that a processor that is slower (or busy with
  // other work) holds the merge up by a smaller band.
  const int32_t processors = GetProcessorCount();
  // On 8 processors this asks for 32 bands. 1000 rows become 31 bands of 31 and a last one of 39,
  // while 100 rows would give only 3 each and so fall back to 20 bands of 5. A single processor
  // keeps one band and therefore runs inline.
  const int32_t bandCount = processors > 1 ? processors * kMergeBandsPerProcessor : processors;
  for (int32_t i = 1; i <= graySteps->GetCount(); ++i) {
    const XImage_GraySRStep* step = graySteps->GetItem(i);
    const std::vector<ImageBand> bands = SplitImageBands(GetBandRow(first), GetBandRow(end), bandCount);
    bool failed;
    if (bands.empty()) {
      int32_t inlineResult = 0;
      QueueRenderPieces(step, first, end, target, cancel, nullptr, &inlineResult);
      failed = inlineResult != 0;
    } else {
      PieceStatusList list(10, false);
      for (const ImageBand& band : bands) {
        QueueRenderPieces(step, MakeBandPosition(band.first, firstColumn),
                          MakeBandPosition(band.end, endColumn), target, cancel, &list, nullptr);
      }
      failed = WaitForPieces(&list);
    }
    if (failed) result = 1;
    if (failed && cancel) break;
    // Checked after each step, the last one included, so a stop makes the answer 1 even when every
    // band succeeded.
    if (cancel && StopRequested(this)) {
      result = 1;
      break;
    }
  }
  return result;
}

// Finds the part of the target that this element covers and composites its steps there. Answers 0
// both after success and when there is nothing to do, and 1 for a failure or a requested stop.
int32_t XImageCommon::CompositeIntoMergeTarget(const ImageMergeTarget* target, bool cancel) {
  try {
    if (cancel && StopRequested(this)) return 1;
    if (target == nullptr || target->composite == nullptr || !HasPixels()) return 0;
    // A copy is scaled from document units to target pixels, so the element's own rectangle stays
    // as it is.
    xBoundsRect area = stepRect;
    ScaleRect(&area, target->scale);
    xBoundsRect targetArea;
    IntRectToBoundsRect(target->bounds, &targetArea);
    xBoundsRect common;
    // An element lying wholly outside the target is no failure; it simply adds nothing.
    if (!IntersectBoundsRects(&area, &targetArea, &common, 1)) return 0;
    IntRect pixelsArea;
    BoundsRectToIntRect(&pixelsArea, true, common);
    // Positions take the row first, so top and bottom go before left and right.
    return DrawRowsThreaded(MakeBandPosition(pixelsArea.top, pixelsArea.left),
                            MakeBandPosition(pixelsArea.bottom, pixelsArea.right), target, cancel);
  } catch (...) {
    // Nothing leaves the merge's member loop; the member counts as failed.
    return 1;
  }
}
