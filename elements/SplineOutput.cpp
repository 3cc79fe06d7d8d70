// Output of an element's spline list: the loops around each compound's
// emission (plain, resumable and flushed drawing on the canvas, the
// compounds that another element clipped or owns), their point budgets, hit
// tests, and Illustrator and PDF output in which large compounds are
// formatted by export tasks on worker threads.
#include <algorithm>
#include <new>

#include "elements/Element.h"
#include "elements/ElementServices.h"
#include "elements/ExportSplineTask.h"
#include "elements/Setka.h"
#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "foundation/WorkerPool.h"
#include "geometry/CompoundSpline.h"
#include "geometry/KernelServices.h"
#include "geometry/PathEmitter.h"
#include "geometry/PathSegment.h"

SPIRELLE_REGISTER_CLASS(XExportSplineTask)

namespace {

// Draw modes whose drawing can be resumed or flushed, and the drawing
// jobs they belong to.
constexpr int32_t kDrawModeSelection = 8;
constexpr int32_t kDrawModeOverlay = 9;
// Units emitted between two intermediate displays of the canvas.
constexpr int32_t kRefreshEveryUnits = 100000;

bool ResumableDrawingOn() {
  const auto& s = GetElementDrawingServices();
  return s.IsResumableCanvasDrawing != nullptr && s.IsResumableCanvasDrawing();
}

bool FlushedDrawingOn() {
  const auto& s = GetElementDrawingServices();
  return s.IsFlushedCanvasDrawing != nullptr && s.IsFlushedCanvasDrawing();
}

// The document's stop flag, or the stop request of the job drawing in the
// draw mode.
bool DrawingStopped(const CDocument* document, int32_t drawMode) {
  if (IsDocumentStopRequested(document)) return true;
  const auto& s = GetElementDrawingServices();
  return document != nullptr && s.IsDrawJobStopRequested != nullptr && s.IsDrawJobStopRequested(document, drawMode);
}

// Sums what the compounds emit and asks for an intermediate display once
// the sum passes the threshold.
class RefreshMeter {
 public:
  RefreshMeter(PathEmitter* target, XGPane* canvas) : itsTarget(target), itsCanvas(canvas) {}
  void Add(int32_t units) {
    itsSum += units;
    if (itsSum <= kRefreshEveryUnits) return;
    const auto& s = GetElementDrawingServices();
    XGDrawContext* context = itsTarget->GetDrawContext();
    if (context != nullptr && s.MarkDrawCacheDirty != nullptr) s.MarkDrawCacheDirty(context);
    if (s.ScheduleRefresh != nullptr) s.ScheduleRefresh(itsCanvas, 1);
    itsSum = 0;
  }

 private:
  PathEmitter* itsTarget;
  XGPane* itsCanvas;
  int64_t itsSum = 0;
};

// Every compound emitted, the stop flag and the job's stop request read
// before each (the flushed drawing of draw modes 8 and 9).
int32_t EmitFlushed(const XElement* self, PathEmitter* target, int32_t mode, int32_t selector,
                    const XElement* element, int32_t pass, int32_t drawMode) {
  XGPane* canvas = self->GetCanvas();
  const CDocument* document = self->GetDocument();
  RefreshMeter meter(target, canvas);
  for (CompoundSplineObject* c = self->itsSplines.head; c != nullptr; c = c->itsNext) {
    if (DrawingStopped(document, drawMode)) return 1;
    meter.Add(c->EmitPaths(target, canvas, mode, selector, element, pass));
  }
  return 0;
}

// Every compound emitted; with checkStop the document's stop flag is read
// before each.
int32_t EmitPlain(const XElement* self, PathEmitter* target, int32_t mode, int32_t selector,
                  const XElement* element, bool checkStop, int32_t pass) {
  XGPane* canvas = self->GetCanvas();
  const CDocument* document = checkStop ? self->GetDocument() : nullptr;
  for (CompoundSplineObject* c = self->itsSplines.head; c != nullptr; c = c->itsNext) {
    if (checkStop && IsDocumentStopRequested(document)) return 1;
    c->EmitPaths(target, canvas, mode, selector, element, pass);
  }
  return 0;
}

int32_t TargetDrawMode(PathEmitter* target) {
  return target->GetDrawContext() != nullptr ? target->GetDrawMode() : 0;
}

// The compounds of the other element's members that it clipped or owns.
int32_t RenderSplinesFor(XElement* self, PathEmitter* target, const XElement* element, bool checkStop,
                         int32_t selector, int32_t flushedDrawMode) {
  if (target == nullptr || self->GetCanvas() == nullptr) return 0;
  if (checkStop && TargetDrawMode(target) == flushedDrawMode && FlushedDrawingOn()) {
    return EmitFlushed(self, target, kOutputScreen, selector, element, 0, flushedDrawMode);
  }
  return EmitPlain(self, target, kOutputScreen, selector, element, checkStop, 0);
}

// Every task still listed is waited for and deleted on the way out, its text
// dropped: an error of the output is on its way, and no task may outlive
// the compound it formats or the stream it appends to.
class ExportTaskList {
 public:
  ExportTaskList() : itsTasks(10, false) {}
  ~ExportTaskList() {
    XJobWait pacer;
    for (int32_t i = itsTasks.GetCount(); i >= 1; --i) {
      XExportSplineTask* task = itsTasks.GetItem(i);
      while (!task->IsFinished()) pacer.Step();
      itsTasks.RemoveAt(i);
      delete task;
    }
  }
  ExportTaskList(const ExportTaskList&) = delete;
  ExportTaskList& operator=(const ExportTaskList&) = delete;
  CPtrArray<XExportSplineTask>* Get() { return &itsTasks; }
  XExportBufferSpares* Spares() { return &itsSpares; }

 private:
  // Declared first, so destroyed last: a task deleted here gives its
  // buffer back to them.
  XExportBufferSpares itsSpares;
  CPtrArray<XExportSplineTask> itsTasks;
};

// How many tasks may be unfinished when the next one is made: as many as
// their reserved buffers fit in the budget, at least one per processor, at
// most kExportTasksAheadPerProcessor per processor. A worker that ends a
// task takes the next queued one at once, without waiting for the calling
// thread to be woken and to queue it: with a queue a few tasks deep per
// processor, the workers sat idle whenever the caller was slow to be woken
// (on a loaded machine, milliseconds), half the pass in the worst case.
int32_t ExportTasksAhead(int32_t segments, int32_t processors) {
  const int64_t perTask = int64_t(std::max(segments, 1)) * kExportTaskBytesPerSegment;
  const int64_t fit = kExportTasksAheadBudget / perTask;
  return int32_t(std::clamp<int64_t>(fit, processors, int64_t(processors) * kExportTasksAheadPerProcessor));
}

// The tasks that have to end before the caller queues more: half the tasks
// queued beyond one per processor, at most a processor's worth, at least
// one. The caller is then woken once per batch rather than once per task (a
// wake-up takes a processor from a worker), and the queue never runs dry
// while it sleeps.
int32_t ExportRefillBatch(int32_t ahead, int32_t processors) {
  return std::clamp((ahead - processors) / 2, 1, processors);
}

// Flushes the finished tasks at the front of the list, in order (a
// finished task behind an unfinished one waits, so that no text overtakes
// an earlier task's); answers the number of unfinished tasks.
int32_t FlushFinishedExportTasks(CPtrArray<XExportSplineTask>* tasks) {
  int32_t unfinished = 0;
  for (int32_t i = 1; i <= tasks->GetCount();) {
    XExportSplineTask* task = tasks->GetItem(i);
    if (!task->IsFinished()) {
      ++unfinished;
    } else if (unfinished == 0) {
      // The first unflushed task: its text is next in the output.
      task->AppendOutput();
      tasks->RemoveAt(i);
      delete task;
      continue;
    }
    ++i;
  }
  return unfinished;
}

void* ExportTaskThread(void* argument) {
  XExportSplineTask::Run(static_cast<XExportSplineTask*>(argument));
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The export task

XExportBufferSpares::~XExportBufferSpares() {
  for (int32_t i = 0; i < itsCount; ++i) DisposeBlock(itsBuffers[i]);
}

SizedBlock XExportBufferSpares::Take(int64_t length) {
  // The most recently kept buffer first: its pages are the likeliest to be
  // in the caches still.
  int32_t shortest = -1;
  for (int32_t i = itsCount - 1; i >= 0; --i) {
    if (GetBlockSize(itsBuffers[i]) < length) {
      if (shortest < 0 || GetBlockSize(itsBuffers[i]) < GetBlockSize(itsBuffers[shortest])) shortest = i;
      continue;
    }
    return Remove(i);
  }
  // None is long enough: the new buffer takes the shortest one's place, so
  // that growing compounds do not pile up buffers no later task fits.
  if (shortest >= 0) DisposeBlock(Remove(shortest));
  return nullptr;
}

SizedBlock XExportBufferSpares::Remove(int32_t i) {
  SizedBlock buffer = itsBuffers[i];
  for (int32_t j = i + 1; j < itsCount; ++j) itsBuffers[j - 1] = itsBuffers[j];
  --itsCount;
  return buffer;
}

void XExportBufferSpares::Give(SizedBlock buffer) {
  if (buffer == nullptr) return;
  if (itsCount == kMaxKept) {
    DisposeBlock(buffer);
    return;
  }
  itsBuffers[itsCount++] = buffer;
}

XExportSplineTask::XExportSplineTask(CompoundSplineObject* compound, int32_t segmentCount, PathEmitter* target,
                                     XGPane* canvas, int32_t mode, int32_t selector,
                                     const XElement* selectingElement, int32_t pass, XExportBufferSpares* spares)
    : itsCompound(compound),
      itsCanvas(canvas),
      itsMode(mode),
      itsSelector(selector),
      itsPass(pass),
      itsSelectingElement(selectingElement),
      itsCallerTarget(target),
      itsSpares(spares) {
  const int64_t segments = segmentCount > 0 ? segmentCount : 0;
  const int64_t length = segments * kExportTaskBytesPerSegment;
  if (spares == nullptr) {
    itsBuffer = NewBlock(length);
    if (itsBuffer == nullptr) throw std::bad_alloc();
  } else {
    // Without a kept buffer long enough the worker makes it (Run): memory
    // a worker writes comes from its own heap, and the calling thread's
    // heap holds nothing beside the output, which then grows in place
    // rather than being moved past the buffers (into fresh pages).
    itsBuffer = spares->Take(length);
    itsBufferLength = length;
  }
  itsWriter = std::make_unique<XFileReader>();
  itsWriter->AttachHandle(&itsBuffer, kExportTaskGrowthStep);
  if (target != nullptr) {
    itsOutputStream = target->GetOutputStream();
    itsOwnTarget = target->NewStreamEmitter(itsWriter.get());
  }
}

XExportSplineTask::~XExportSplineTask() {
  itsOwnTarget.reset();
  itsWriter.reset();
  if (itsSpares != nullptr)
    itsSpares->Give(itsBuffer);
  else
    DisposeBlock(itsBuffer);
  itsBuffer = nullptr;
}

void XExportSplineTask::AppendOutput() {
  if (HasFailed()) {
    if (itsCompound != nullptr && itsCallerTarget != nullptr) {
      itsCompound->EmitPaths(itsCallerTarget, itsCanvas, itsMode, itsSelector, itsSelectingElement, itsPass);
    }
    return;
  }
  if (itsOutputStream != nullptr) itsOutputStream->AppendStreamData(itsWriter.get());
}

void XExportSplineTask::Start() {
  if (itsOwnTarget == nullptr || QueueWorkerTask(&ExportTaskThread, this) != 0) {
    itsFailed.store(1, std::memory_order_release);
    itsFinished.store(1, std::memory_order_release);
  }
}

bool XExportSplineTask::AwaitEnd() {
  int32_t state = kExportTaskRunning;
  if (itsFinished.compare_exchange_strong(state, kExportTaskAwaited, std::memory_order_acq_rel,
                                          std::memory_order_acquire))
    return true;
  return state != kExportTaskFinished;
}

void XExportSplineTask::RunHere() {
  if (itsOwnTarget == nullptr) {
    itsFailed.store(1, std::memory_order_release);
    itsFinished.store(1, std::memory_order_release);
    return;
  }
  Run(this);
}

void XExportSplineTask::Run(XExportSplineTask* task) {
  bool failed = false;
  if (task->itsBuffer == nullptr && task->itsBufferLength > 0) {
    // Made here, on the worker's heap (see the constructor); a task that
    // gets no memory fails and its compound is written by the caller.
    task->itsBuffer = NewBlock(task->itsBufferLength);
    failed = task->itsBuffer == nullptr;
  }
  if (task->itsCompound != nullptr && !failed) {
    try {
      task->itsCompound->EmitPaths(task->itsOwnTarget.get(), task->itsCanvas, task->itsMode, task->itsSelector,
                                   task->itsSelectingElement, task->itsPass);
    } catch (...) {
      failed = true;
    }
  }
  if (failed) task->itsFailed.store(1, std::memory_order_release);
  // The last touch: once finished is out, the calling thread may append and
  // delete the task. A caller that waits for this task is woken.
  if (task->itsFinished.exchange(kExportTaskFinished, std::memory_order_acq_rel) == kExportTaskAwaited)
    SignalWorkerProgress();
}

// ---------------------------------------------------------------------------
// Emission

int32_t XElement::EmitPaths(PathEmitter* target, int32_t mode, int32_t selector, bool checkStop, int32_t pass) {
  if (pass == 0 && (mode == kOutputIllustrator || mode == kOutputPDF)) {
    return EmitPathsParallel(target, mode, selector, checkStop, 0);
  }
  XGPane* canvas = GetCanvas();
  const CDocument* document = GetDocument();
  if (target == nullptr || canvas == nullptr || document == nullptr) return 0;
  const int32_t drawMode = TargetDrawMode(target);

  if (checkStop && drawMode == kDrawModePlain && ResumableDrawingOn()) {
    RefreshMeter meter(target, canvas);
    if (DrawState == 3) {
      // Resumed: what the interrupted pass drew stays; the rest follows.
      for (CompoundSplineObject* c = itsSplines.head; c != nullptr; c = c->itsNext) {
        if (c->itsEmitted == 1) continue;
        if (DrawingStopped(document, kDrawModePlain)) return 1;
        meter.Add(c->EmitPaths(target, canvas, mode, selector, nullptr, pass));
        c->itsEmitted = 1;
      }
      return 0;
    }
    bool stopped = false;
    for (CompoundSplineObject* c = itsSplines.head; c != nullptr; c = c->itsNext) {
      if (!stopped && DrawingStopped(document, kDrawModePlain)) stopped = true;
      if (stopped) {
        c->itsEmitted = 0;
        continue;
      }
      meter.Add(c->EmitPaths(target, canvas, mode, selector, nullptr, pass));
      c->itsEmitted = 1;
    }
    if (!stopped) return 0;
    DrawState = 3;
    return 1;
  }
  if (checkStop && drawMode == kDrawModeSelection && FlushedDrawingOn()) {
    return EmitFlushed(this, target, mode, selector, nullptr, pass, kDrawModeSelection);
  }
  return EmitPlain(this, target, mode, selector, nullptr, checkStop, pass);
}

int32_t XElement::EmitPathsParallel(PathEmitter* target, int32_t mode, int32_t selector, bool checkStop,
                                    int32_t pass) {
  XGPane* canvas = GetCanvas();
  if (target == nullptr || canvas == nullptr || GetDocument() == nullptr || itsSplines.head == nullptr) return 0;
  const int32_t processors = GetProcessorCount();
  if (itsSplines.head == itsSplines.tail || processors <= 1) {
    return EmitPlain(this, target, mode, selector, nullptr, checkStop, pass);
  }
  ExportTaskList tasks;
  for (CompoundSplineObject* c = itsSplines.head; c != nullptr; c = c->itsNext) {
    const int32_t segments = c->GetTotalSegmentCount(selector, nullptr);
    const bool small = segments < kExportTaskMinSegments;
    if (small && tasks.Get()->GetCount() == 0) {
      // Nothing written before it is still running: straight to the output.
      c->EmitPaths(target, canvas, mode, selector, nullptr, pass);
      continue;
    }
    if (!small) {
      const int32_t ahead = ExportTasksAhead(segments, processors);
      if (FlushFinishedExportTasks(tasks.Get()) >= ahead)
        CollectExportTasks(tasks.Get(), ahead - ExportRefillBatch(ahead, processors));
    }
    auto task = std::make_unique<XExportSplineTask>(c, segments, target, canvas, mode, selector, nullptr, pass,
                                                    tasks.Spares());
    tasks.Get()->Append(task.get());
    // A small compound behind running tasks is written into its own buffer
    // here and waits for their texts: the output keeps the compounds' order
    // (their stacking on the page) whatever the number of processors.
    if (small)
      task.release()->RunHere();
    else
      task.release()->Start();
  }
  CollectExportTasks(tasks.Get(), 0);
  return 0;
}

void XElement::CollectExportTasks(CPtrArray<XExportSplineTask>* tasks, int32_t maxRunning) {
  if (tasks == nullptr) return;
  // The wait is for one task, whose end alone wakes the caller: the one
  // whose end (tasks end about in the order they were queued) leaves at most
  // maxRunning running, yet at most a processor's worth of tasks on, so that
  // finished texts go out in batches while the others still run.
  XJobWait pacer(true);
  const int32_t batch = GetProcessorCount();
  for (;;) {
    const int32_t unfinished = FlushFinishedExportTasks(tasks);
    if (unfinished <= maxRunning) return;
    int32_t k = std::min(unfinished - maxRunning, batch);
    XExportSplineTask* awaited = nullptr;
    for (int32_t i = 1; i <= tasks->GetCount() && awaited == nullptr; ++i) {
      XExportSplineTask* task = tasks->GetItem(i);
      if (!task->IsFinished() && --k == 0) awaited = task;
    }
    // Tasks go on finishing after the count: fewer than counted may be left,
    // and then the count is taken again.
    if (awaited == nullptr) continue;
    while (awaited->AwaitEnd()) pacer.Step();
  }
}

void XElement::WriteSetkaGroupsToAI(PathEmitter* target) {
  if (target == nullptr) return;
  bool grouped = false;
  if (itsSetkas != nullptr) {
    for (int32_t i = 1; i <= itsSetkas->GetCount() && !grouped; ++i) grouped = itsSetkas->GetItem(i)->Num > 0;
  }
  if (grouped) target->AIBeginGroup();
  EmitPaths(target, kOutputIllustrator, kSelectWidthPainted, false, 0);
  if (grouped) target->AIEndGroup();
}

int32_t XElement::RenderSplinesClippedBy(PathEmitter* target, const XElement* element, bool checkStop) {
  return RenderSplinesFor(this, target, element, checkStop, kSelectClippedBy, kDrawModeOverlay);
}

int32_t XElement::RenderSplinesOwnedBy(PathEmitter* target, const XElement* element, bool checkStop) {
  return RenderSplinesFor(this, target, element, checkStop, kSelectOwnedBy, kDrawModeSelection);
}

int32_t XElement::RenderMembersClippedBy(PathEmitter* target, bool checkStop) {
  for (XElement* member = GetFirstMember(this); member != nullptr; member = member->GetNextMember(this)) {
    const int32_t answer = member->RenderSplinesClippedBy(target, this, checkStop);
    if (answer != 0) return answer;
  }
  return 0;
}

int32_t XElement::RenderMembersOwnedBy(PathEmitter* target, bool checkStop) {
  for (XElement* member = GetFirstMember(this); member != nullptr; member = member->GetNextMember(this)) {
    const int32_t answer = member->RenderSplinesOwnedBy(target, this, checkStop);
    if (answer != 0) return answer;
  }
  return RenderSplinesOwnedBy(target, this, checkStop);
}

// ---------------------------------------------------------------------------
// Point budgets

int32_t XElement::CountDownSplinePoints(int32_t budget, bool stop, int32_t selector, const XElement* element) const {
  for (const CompoundSplineObject* c = itsSplines.head; c != nullptr; c = c->itsNext) {
    budget = c->CountSegmentsBefore(budget, stop, selector, element);
    if (stop && budget < 0) break;
  }
  return budget;
}

int32_t XElement::CountMemberPointsClippedBy(int32_t budget, bool stop) const {
  for (XElement* member = GetFirstMember(this); member != nullptr; member = member->GetNextMember(this)) {
    budget = member->CountDownSplinePoints(budget, stop, kSelectClippedBy, this);
    if (stop && budget < 0) return budget;
  }
  return budget;
}

int32_t XElement::CountMemberPointsOwnedBy(int32_t budget, bool stop) const {
  for (XElement* member = GetFirstMember(this); member != nullptr; member = member->GetNextMember(this)) {
    budget = member->CountDownSplinePoints(budget, stop, kSelectOwnedBy, this);
    if (stop && budget < 0) return budget;
  }
  return CountDownSplinePoints(budget, stop, kSelectOwnedBy, this);
}

int32_t XElement::CountDrawableMemberPoints(int32_t budget, bool stop) const {
  for (XElement* member = GetFirstMember(this); member != nullptr; member = member->GetNextMember(this)) {
    if (!member->IsDrawable(0, this, 0)) continue;
    budget = member->CountDownSplinePoints(budget, stop, kSelectUnclipped, nullptr);
    if (stop && budget < 0) return budget;
  }
  return budget;
}

// ---------------------------------------------------------------------------
// Hit tests

bool XElement::HitTest(const PathPoint& point, XGPane* pane) {
  XGPane* canvas = GetCanvas();
  if (canvas == nullptr || NeedsUpdate(true, true, true)) return false;
  if (IsRasterImage()) {
    double p[2] = {point.x, point.y};
    RequireKernelService(GetKernelServices().ViewToDocument)(pane != nullptr ? pane : canvas, p);
    return HitTestPixels(p[0], p[1]);
  }
  for (CompoundSplineObject* c = itsSplines.head; c != nullptr; c = c->itsNext) {
    if (c->HitTest(point, pane)) return true;
  }
  return false;
}

bool XElement::HitTestPixels(double /*x*/, double /*y*/) const { return false; }

double XElement::GetHitDistance(void* /*hitRecord*/, XGPane* /*pane*/, const PathPoint& /*point*/) { return -1; }
