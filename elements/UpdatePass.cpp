// The update pass: pending updates of one element and of a layer, re-cutting
// and re-clipping of members, and the setka series with its worker copies.
#include "elements/UpdatePass.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <new>

#include "elements/DeferredSummaries.h"
#include "elements/Element.h"
#include "elements/ElementCopy.h"
#include "elements/ElementFactory.h"
#include "elements/ElementServices.h"
#include "elements/ElementWalks.h"
#include "elements/Recalc.h"
#include "elements/Setka.h"
#include "foundation/Errors.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "foundation/WorkerPool.h"

namespace {

// The thread kind of the workers of a setka series.

// The element's pictures (preview and list thumbnails) and those of the
// containers above it become stale.
void InvalidatePictures(XElement* element) { element->InvalidateImagesUpwards(); }
// The two render caches of the element's layer go.
void DeleteLayerCaches(XElement* element) {
  element->DeleteLayerCacheA();
  element->DeleteLayerCacheB();
}

// --- Calls whose other side comes with the images.

void (*gMergeResolutionUpdater)(XElement* merge) = nullptr;

// An image merge takes its resolution from its key object again
// (XImageMerge::UpdateResolution, installed by the images).
void UpdateMergeResolution(XElement* merge) {
  if (gMergeResolutionUpdater != nullptr) gMergeResolutionUpdater(merge);
}

// ---------------------------------------------------------------------------

int32_t SetkaCount(const XElement* element) {
  return element->itsSetkas != nullptr ? element->itsSetkas->GetCount() : 0;
}

GSetka* SetkaAt(const XElement* element, int32_t level) {
  return element->itsSetkas != nullptr ? element->itsSetkas->GetItem(level) : nullptr;
}

// The position of the setka that forms the next loop: from level down, the
// first that makes steps; 0 when none does.
int32_t LevelWithSteps(const XElement* element, int32_t level) {
  for (; level >= 1; --level) {
    const GSetka* setka = SetkaAt(element, level);
    if (setka != nullptr && setka->Num > 0) return level;
  }
  return 0;
}

// One series of a setka: the owner's parameters are captured at the start
// and restored on every way out, an error included.
class SeriesScope {
 public:
  explicit SeriesScope(GSetka* setka) : itsSetka(setka) { itsSetka->CaptureBaseValues(); }
  ~SeriesScope() {
    if (itsSetka == nullptr) return;
    try {
      itsSetka->RestoreBaseValues();
    } catch (...) {
      // Every field is back before anything is recomputed; the error that
      // ends the series is already on its way.
    }
  }
  SeriesScope(const SeriesScope&) = delete;
  SeriesScope& operator=(const SeriesScope&) = delete;

  // The end of a completed or stopped series; an error of the restoring
  // passes on.
  void Finish() {
    GSetka* setka = itsSetka;
    itsSetka = nullptr;
    setka->RestoreBaseValues();
  }

 private:
  GSetka* itsSetka;
};

// Runs the states of the setka at the level (Num + 1, bounded), inner (mode)
// computing each; 1 as soon as a state answers 1.
template <class Inner>
int32_t RunSeries(GSetka* setka, int32_t mode, Inner inner) {
  SeriesScope scope(setka);
  int32_t answer = 0;
  const int32_t runs = setka->GetStateCount();
  for (int32_t run = 0; run < runs; ++run) {
    if (inner(mode) == 1) {
      answer = 1;
      break;
    }
    setka->ApplyStep();
    setka->NextStep();
    mode = 2;
  }
  scope.Finish();
  return answer;
}

struct WorkerCopyDeleter {
  void operator()(XElement* copy) const { DisposeWorkerCopy(copy); }
};
using WorkerCopyPtr = std::unique_ptr<XElement, WorkerCopyDeleter>;

// A private copy of a linked element for a worker, with private copies of
// its own links in turn.
XElement* MakeThreadCopy(const XElement* linked) {
  XElement* made = CreateElementOfSameClass(linked);
  if (made == nullptr) {
    DebugMessage("BWAHAHAHA!!! No element of that class in XElement::CopyLinkedForThread()", 1, 1);
    ThrowErrorCode(kMissingObjectError);
  }
  WorkerCopyPtr copy(made);
  copy->AssignFrom(linked, kDependantsNone, kCopyWithLinks);
  copy->CopyLinkedForThread();
  return copy.release();
}

// The job of one worker copy.
struct RecalcJob {
  XElement* copy;
  const XElement* owner;
  int32_t mode;
  bool stopAllowed;
};

// Computes the job's copy; the state stored is the last touch of the job and
// the copy (after it the calling thread owns the copy).
void RunRecalcJob(RecalcJob* job) {
  XElement* copy = job->copy;
  int32_t state = kJobStopped;
  try {
    const int32_t answer = copy->RecalcCurveItself(job->owner, job->mode, job->stopAllowed);
    state = answer == kRecalcStopped ? kJobStopped : kJobDone;
  } catch (...) {
    state = kJobStopped;
  }
  delete job;
  StoreJobState(copy, state);
}

void* RecalcThreadBody(void* argument) {
  RunRecalcJob(static_cast<RecalcJob*>(argument));
  return nullptr;
}

// Whether the calling thread may compute states itself: not the main thread
// while it dispatches the main loop's events as it waits (a state may take
// long).
bool CallerComputesStates() { return !IsMainThread() || GetMainThreadPumpHook() == nullptr; }

// The worker copies of one update, in the order of their states, and the
// runners that compute them: a copy's job waits in a queue of its own for
// the first free runner, and a runner that ends one state takes the next at
// once, so that no worker waits for the calling thread to wake and hand it a
// copy (with one pool task per copy, every state began only after the
// calling thread had seen the previous one end). The calling thread keeps a
// few jobs per thread waiting and, when they are enough, computes the next
// one itself rather than wait: then one runner fewer than threads runs.
class SeriesCopies final : public CPtrArray<XElement> {
 public:
  SeriesCopies(int32_t threads, bool callerComputes)
      : CPtrArray<XElement>(10, false),
        itsMostRunners(callerComputes && threads > 1 ? threads - 1 : threads),
        itsCallerComputes(callerComputes) {}
  ~SeriesCopies() override { WaitForRunners(); }
  SeriesCopies(const SeriesCopies&) = delete;
  SeriesCopies& operator=(const SeriesCopies&) = delete;

  // Queues the job (its copy already counts as running) and starts a runner
  // when fewer than the most run. False when it could not be queued, or no
  // runner runs or could start and the calling thread may not compute it:
  // the job is then not kept.
  bool Submit(RecalcJob* job) {
    std::lock_guard lock(itsLock);
    try {
      itsWaiting.push_back(job);
    } catch (...) {
      return false;
    }
    if (itsRunners < itsMostRunners) {
      ++itsRunners;
      if (QueueWorkerTask(&RunnerBody, this) != 0) --itsRunners;
    }
    // Without a runner the calling thread computes what waits, when it may.
    if (itsRunners > 0 || itsCallerComputes) return true;
    itsWaiting.pop_back();
    return false;
  }

  // The jobs queued that no runner has taken yet.
  int32_t Waiting() const {
    std::lock_guard lock(itsLock);
    return static_cast<int32_t>(itsWaiting.size());
  }

  // The calling thread computes the next job waiting, when it may; false
  // when it may not or none waits.
  bool ComputeNextHere() {
    if (!itsCallerComputes) return false;
    RecalcJob* job = nullptr;
    {
      std::lock_guard lock(itsLock);
      if (itsWaiting.empty()) return false;
      job = itsWaiting.front();
      itsWaiting.pop_front();
    }
    RunRecalcJob(job);
    return true;
  }

  // The series ends early: every job not taken yet ends as stopped, without
  // being computed. Answers how many.
  int32_t CancelWaiting() noexcept {
    std::deque<RecalcJob*> cancelled;
    {
      std::lock_guard lock(itsLock);
      cancelled.swap(itsWaiting);
    }
    for (RecalcJob* job : cancelled) {
      XElement* copy = job->copy;
      delete job;
      StoreJobState(copy, kJobStopped);
    }
    return static_cast<int32_t>(cancelled.size());
  }

  // Until every runner has left (each leaves when it finds no job waiting).
  void WaitForRunners() noexcept {
    XJobWait pacer;
    for (;;) {
      {
        std::lock_guard lock(itsLock);
        if (itsRunners == 0) return;
      }
      try {
        pacer.Step();
      } catch (...) {
        // A failing event handler must not leave a runner on a deleted list.
      }
    }
  }

 private:
  static void* RunnerBody(void* argument) {
    static_cast<SeriesCopies*>(argument)->Run();
    return nullptr;
  }

  void Run() {
    for (;;) {
      RecalcJob* job = nullptr;
      {
        std::lock_guard lock(itsLock);
        if (itsWaiting.empty()) {
          // The last touch of the list: once the count is 0 it may go.
          --itsRunners;
          return;
        }
        job = itsWaiting.front();
        itsWaiting.pop_front();
      }
      RunRecalcJob(job);
      // The calling thread waits on the pool's progress for the state.
      SignalWorkerProgress();
    }
  }

  mutable std::mutex itsLock;
  std::deque<RecalcJob*> itsWaiting;  // guarded by itsLock
  int32_t itsRunners = 0;             // guarded by itsLock
  const int32_t itsMostRunners;
  const bool itsCallerComputes;
};

// Jobs kept waiting per thread: enough that the runners never run dry while
// the calling thread computes a state or waits to be scheduled.
constexpr int32_t kSeriesJobsWaitingPerThread = 4;
// Copies listed per thread at most: those that ended wait for the copies of
// the states before them to be taken in.
constexpr int32_t kSeriesCopiesListedPerThread = 8;

// The worker copies of one update: made by UpdateIfNeeded and deleted at its
// end. On the normal way WaitRecalcTasks has taken every copy before; on an
// error the jobs not begun are dropped, the copies still running are waited
// for and every copy is deleted without taking its result.
class WorkerCopyList {
 public:
  WorkerCopyList(bool used, int32_t threads)
      : itsList(used ? new SeriesCopies(threads, CallerComputesStates()) : nullptr) {}
  ~WorkerCopyList() {
    if (itsList == nullptr) return;
    Discard();
    delete itsList;
  }
  WorkerCopyList(const WorkerCopyList&) = delete;
  WorkerCopyList& operator=(const WorkerCopyList&) = delete;

  CPtrArray<XElement>* Get() const { return itsList; }

 private:
  void Discard() noexcept {
    (void)itsList->CancelWaiting();
    XJobWait pacer;
    for (;;) {
      bool running = false;
      for (int32_t i = 1; i <= itsList->GetCount(); ++i) {
        if (LoadJobState(itsList->GetItem(i)) == kJobRunning) running = true;
      }
      if (!running) break;
      try {
        pacer.Step();
      } catch (...) {
        // A failing event handler must not leave a worker on a deleted copy.
      }
    }
    itsList->WaitForRunners();
    // The list itself goes with its owner; it does not own the copies.
    for (int32_t i = 1; i <= itsList->GetCount(); ++i) DisposeWorkerCopy(itsList->GetItem(i));
  }

  SeriesCopies* itsList;
};

// Applies the draw state of an element that is up to date.
void SetUpdatedDrawState(XElement* element) {
  element->DrawState = element->IsInsideCompoundPath() ? 0 : 1;
}

bool IsShownAndDrawable(const XElement* element) {
  return element->IsLayerVisible() && element->IsDrawable(1, nullptr, 0);
}

void DeleteAndResetSplines(XElement* element) {
  element->DeleteSplines(!element->IsCompoundPath());
  element->ResetSplines();
}

// The member pass over the elements of a container (or of a layer): each
// element that is neither a cut, a raster image nor a group, then each cut
// and each group after its members.
int32_t UpdateMembers(const XElement* container, bool stopAllowed) {
  auto onMember = [&](XElement* m) -> int32_t {
    if (m->IsCut() || m->IsRasterImage() || m->IsGroup()) return 0;
    return m->UpdateIfNeeded(stopAllowed) == 1 ? 1 : 0;
  };
  auto onLeave = [&](XElement* m) -> int32_t {
    if (!m->IsCut() && !(m->IsGroup() && !m->IsRasterImage())) return 0;
    return m->UpdateIfNeeded(stopAllowed) == 1 ? 1 : 0;
  };
  return container->AnyMemberMatches(onMember, ElementTest(), onLeave, false);
}

}  // namespace

// ---------------------------------------------------------------------------
// Job states and worker copies.

int32_t LoadJobState(const XElement* copy) {
  return std::atomic_ref<int32_t>(const_cast<int32_t&>(copy->JobState)).load(std::memory_order_acquire);
}

void StoreJobState(XElement* copy, int32_t state) {
  std::atomic_ref<int32_t>(copy->JobState).store(state, std::memory_order_release);
}

void DisposeWorkerCopy(XElement* copy) {
  if (copy == nullptr) return;
  copy->ReleaseThreadCopies();
  copy->DeleteSetkas();
  copy->DeleteDependantsList();
  copy->ClearLinks();
  delete copy;
}

void XElement::CopyLinkedForThread() {
  if (!IsCurve() && !IsTextOnCurve()) return;
  TreeDepthGuard guard;
  if (guard.TooDeep()) {
    DebugMessage("BWAHAHAHA!!! Links too deep in XElement::CopyLinkedForThread()", 1, 1);
    ThrowErrorCode(kMalformedDataError);
  }
  XElement* ancestor = itsAncestor;
  XElement* ancestor2 = itsAncestor2;
  XElement* directive = itsDirective;
  // Every link holds nothing or a private copy at every moment, so that an
  // error on the way leaves only copies for ReleaseThreadCopies.
  itsAncestor = nullptr;
  itsAncestor2 = nullptr;
  itsDirective = nullptr;
  if (directive != nullptr && directive != ancestor) itsDirective = MakeThreadCopy(directive);
  if (ancestor != nullptr) itsAncestor = MakeThreadCopy(ancestor);
  if (directive != nullptr && directive == ancestor) itsDirective = itsAncestor;
  if (ancestor2 != nullptr) itsAncestor2 = MakeThreadCopy(ancestor2);
}

void XElement::ReleaseThreadCopies() {
  if (!IsCurve() && !IsTextOnCurve()) return;
  XElement* ancestor = itsAncestor;
  XElement* ancestor2 = itsAncestor2;
  XElement* directive = itsDirective;
  itsAncestor = nullptr;
  itsAncestor2 = nullptr;
  itsDirective = nullptr;
  DisposeWorkerCopy(ancestor);
  if (directive != ancestor) DisposeWorkerCopy(directive);
  if (ancestor2 != ancestor && ancestor2 != directive) DisposeWorkerCopy(ancestor2);
}

// ---------------------------------------------------------------------------
// The setka series.

int32_t XElement::RecalcSetkaSteps(int32_t mode, bool stopAllowed, XElement* target, int32_t level,
                                   CPtrArray<XElement>* copies, int32_t threads) {
  TreeDepthGuard guard;
  if (guard.TooDeep()) return 0;
  level = LevelWithSteps(this, level);
  if (level < 1) return RecalcDependantsForSetka(mode, stopAllowed, target, copies, threads);
  return RunSeries(SetkaAt(this, level), mode, [&](int32_t stateMode) {
    return level == 1 ? RecalcDependantsForSetka(stateMode, stopAllowed, target, copies, threads)
                      : RecalcSetkaSteps(stateMode, stopAllowed, target, level - 1, copies, threads);
  });
}

int32_t XElement::RecalcDependantsForSetka(int32_t mode, bool stopAllowed, XElement* target,
                                           CPtrArray<XElement>* copies, int32_t threads) {
  if (itsDependants == nullptr) return 0;
  for (int32_t i = 1; i <= itsDependants->GetCount(); ++i) {
    XElement* dependant = itsDependants->GetItem(i);
    int32_t answer = 0;
    if (dependant == target) {
      answer =
          dependant->RecalcSetkaStepsNoDependants(mode, stopAllowed, SetkaCount(dependant), copies, threads);
    } else if (dependant->HasDependant(target)) {
      answer = dependant->RecalcSetkaSteps(mode, stopAllowed, target, SetkaCount(dependant), copies, threads);
    } else {
      continue;
    }
    if (answer == 1) return 1;
  }
  return 0;
}

int32_t XElement::RecalcSetkaStepsNoDependants(int32_t mode, bool stopAllowed, int32_t level,
                                               CPtrArray<XElement>* copies, int32_t threads) {
  level = LevelWithSteps(this, level);
  if (level < 1) return RecalcStepCopy(mode, stopAllowed, copies, threads);
  return RunSeries(SetkaAt(this, level), mode, [&](int32_t stateMode) {
    return RecalcSetkaStepsNoDependants(stateMode, stopAllowed, level - 1, copies, threads);
  });
}

int32_t XElement::RecalcStepCopy(int32_t mode, bool stopAllowed, CPtrArray<XElement>* copies,
                                 int32_t threads) {
  if (copies == nullptr) {
    // The first incomplete state of the series stays reported.
    const int32_t before = RecalcError;
    const int32_t answer = RecalcCurveItself(this, mode, stopAllowed);
    if (RecalcError == kRecalcDone) RecalcError = before;
    return answer == kRecalcStopped ? 1 : 0;
  }
  XElement* made = CreateElementOfSameClass(this);
  if (made == nullptr) {
    DebugMessage("BWAHAHAHA!!! No element of that class in XElement::RecalcStepCopy()", 1, 1);
    ThrowErrorCode(kMissingObjectError);
  }
  WorkerCopyPtr copy(made);
  copy->AssignFrom(this, kDependantsNone, kCopyWithLinks);
  copy->IsolatedRecalc = NeedsIsolatedRecalc() ? 1 : 0;
  copy->CopyLinkedForThread();
  // Counts as finished until its worker runs, so that no wait ever stays on
  // a copy without a thread.
  copy->JobState = kJobStopped;
  copies->Append(copy.get());
  XElement* started = copy.release();
  if (auto* series = dynamic_cast<SeriesCopies*>(copies)) {
    auto* job = new (std::nothrow) RecalcJob{started, this, mode, stopAllowed};
    if (job != nullptr) {
      StoreJobState(started, kJobRunning);
      if (!series->Submit(job)) {
        delete job;
        StoreJobState(started, kJobStopped);
      }
    }
  } else {
    started->StartRecalcThread(this, mode, stopAllowed);
  }
  return WaitRecalcTasks(copies, threads);
}

void XElement::StartRecalcThread(XElement* owner, int32_t mode, bool stopAllowed) {
  auto* job = new (std::nothrow) RecalcJob{this, owner, mode, stopAllowed};
  if (job == nullptr) {
    StoreJobState(this, kJobStopped);
    return;
  }
  StoreJobState(this, kJobRunning);
  if (QueueWorkerTask(&RecalcThreadBody, job) != 0) {
    delete job;
    StoreJobState(this, kJobStopped);
  }
}

int32_t XElement::WaitRecalcTasks(CPtrArray<XElement>* copies, int32_t limit) {
  if (copies == nullptr) return 0;
  if (limit < 1) limit = 1;
  auto* series = dynamic_cast<SeriesCopies*>(copies);
  int32_t answer = 0;
  XJobWait pacer;
  for (;;) {
    // Results in the order of the states: only the copies at the front that
    // have finished hand over their splines; a copy that finished early
    // waits for those before it, but no longer holds a worker.
    while (copies->GetCount() > 0) {
      XElement* first = copies->GetItem(1);
      const int32_t state = LoadJobState(first);
      if (state == kJobRunning) break;
      if (state == kJobStopped) answer = 1;
      if (first->RecalcError != kRecalcDone && RecalcError == kRecalcDone) RecalcError = first->RecalcError;
      PointCount = first->PointCount;  // as after computing the state here
      TakeSplinesFrom(first);
      copies->RemoveAt(1);
      DisposeWorkerCopy(first);
    }
    if (copies->GetCount() == 0) return answer;
    int32_t running = 0;
    bool failed = false;
    for (int32_t i = 1; i <= copies->GetCount(); ++i) {
      const int32_t state = LoadJobState(copies->GetItem(i));
      if (state == kJobRunning) {
        ++running;
      } else if (state == kJobStopped) {
        failed = true;
      }
    }
    // A stopped or failed copy ends the series now: the states not begun are
    // dropped, and the final wait takes what is left.
    const bool ended = failed || answer == 1;
    if (ended && series != nullptr && series->CancelWaiting() > 0) continue;  // count again
    if (running == 0) continue;  // every copy has finished: take them all
    if (limit > 1) {
      if (ended) return 1;
      if (series == nullptr) {
        if (running < limit) return 0;
      } else if (series->Waiting() < limit * kSeriesJobsWaitingPerThread &&
                 copies->GetCount() < limit * kSeriesCopiesListedPerThread) {
        return 0;  // room for the next state
      }
    }
    // Enough states wait (or this is the last wait): one of them here rather
    // than wait for the runners.
    if (series != nullptr && series->ComputeNextHere()) continue;
    pacer.Step();
  }
}

void InstallMergeResolutionUpdater(void (*update)(XElement* merge)) { gMergeResolutionUpdater = update; }

// ---------------------------------------------------------------------------
// One element.

int32_t XElement::RecalcContainer(bool /*stopAllowed*/) {
  return 0;
}

void XElement::MergeSplinesForClippingMask() {
  const int32_t mode = GetClippingMaskMode();
  if (mode == 1 || mode == 2) MergeUnclippedSplines();
}

int32_t XElement::UpdateIfNeeded(bool stopAllowed) {
  XThreadLockerScope lock(itsUpdateLock);
  bool changed = false;
  int32_t answer = 0;

  if (NeedsRecalc != 0) {
    const int32_t container = RecalcContainer(stopAllowed);
    if (container != 0) return container;
    if (NeedsRecalc != 0) {
      DeleteSplines(false);
      const int32_t threads = GetProcessorCount();
      XElement* holder = FindTopSetkaHolder();
      const bool useCopies =
          holder != nullptr && threads > 1 && (IsCurveOrBase() || IsTextOnCurve()) && !IsInsideImageGroup();
      RecalcError = kRecalcDone;
      int32_t series = 0;
      {
        WorkerCopyList copies(useCopies, threads);
        if (holder == nullptr || holder == this) {
          series = RecalcSetkaStepsNoDependants(1, stopAllowed, SetkaCount(this), copies.Get(), threads);
        } else {
          series = holder->RecalcSetkaSteps(1, stopAllowed, this, SetkaCount(holder), copies.Get(), threads);
        }
        if (copies.Get() != nullptr && WaitRecalcTasks(copies.Get(), 1) == 1) series = 1;
      }
      if (series == 1) return 1;

      if (GetModifyingGroupParent() != nullptr) {
        NeedsRedraw = 1;
        NeedsRecalc = 0;
        NeedsRebuild = 0;
        changed = true;
      } else {
        const bool modifies = ModifiesMembers();
        if (!modifies) NeedsRedraw = 0;
        if (modifies && NeedsRedraw != 0) {
          NeedsRecalc = 0;
          NeedsRebuild = 0;
          changed = true;
        } else {
          MergeSplinesForClippingMask();
          NeedsRecalc = 0;
          NeedsRebuild = 0;
          changed = true;
          if (NeedsRedraw == 0 && IsShownAndDrawable(this)) SetUpdatedDrawState(this);
        }
      }
    }
  } else if (NeedsRebuild != 0) {
    const bool redrawAtStart = NeedsRedraw != 0;
    if (redrawAtStart) {
      DeleteAndResetSplines(this);
      changed = true;
    }
    if (!IsCut()) {
      changed = true;
      if (RunSplineJobsParallel(stopAllowed ? 1 : 0)) answer = 1;
    }
    if (answer == 0) {
      if (NeedsRedraw == 0) MergeSplinesForClippingMask();
      NeedsRebuild = 0;
      if (!redrawAtStart && NeedsRedraw != 0) {
        DeleteAndResetSplines(this);
        changed = true;
      }
    }
  } else if (NeedsRedraw != 0) {
    DeleteAndResetSplines(this);
    changed = true;
  }

  if (answer == 0 && ModifiesMembers()) {
    const int32_t redrawBefore = NeedsRedraw;
    bool all = true;
    for (XElement* member = GetFirstMember(this); member != nullptr; member = member->GetNextMember(this)) {
      if (member->ReclipAgainst(this, stopAllowed) == 1) {
        answer = 1;
        all = false;
        break;
      }
    }
    if (all) {
      // A compound path that joins open paths does it once per state.
      if (IsCompoundPath()) {
        const int32_t states = GetSetkaStepCount();
        for (int32_t key = 0; key < states; ++key) UpdateKeyedSpline(key);
      }
      if (GetModifyingGroupParent() == nullptr) {
        MergeSplinesForClippingMask();
        NeedsRedraw = 0;
      }
    }
    if (redrawBefore == 1 && NeedsRedraw == 0 && IsShownAndDrawable(this)) {
      if (IsCompoundPath()) {
        SetUpdatedDrawState(this);
      } else if (IsCut()) {
        DrawState = 1;
      }
    }
  }

  if (changed) InvalidatePictures(this);
  return answer;
}

int32_t XElement::ReclipAgainst(XElement* other, bool /*stopAllowed*/) {
  if (other == nullptr || NeedsRecalc != 0 || NeedsRebuild != 0 || NeedsRedraw == 0) return 0;
  CompoundSplineObject* position = nullptr;  // from the first compound
  const int32_t result = other->IsCut() ? CutSplinesByCutParallel(0, other, &position)
                                        : ClipSplinesBy(0, other, &position);
  const int32_t answer = result == 1 ? 1 : 0;
  if (answer != 1 && other->GetModifyingGroupParent() == nullptr) {
    MergeSplinesForClippingMask();
    NeedsRedraw = 0;
  }
  if (NeedsRedraw == 0 && IsShownAndDrawable(this)) SetUpdatedDrawState(this);
  return answer;
}

// ---------------------------------------------------------------------------
// Layers and groups.

int32_t XElement::UpdateLayerIfNeeded(bool stopAllowed) {
  XElement* layer = GetLayer();
  if (layer == nullptr) return 0;
  CDocument* document = nullptr;
  if (stopAllowed) {
    document = GetDocument();
    if (document == nullptr) document = layer->GetDocument();
  }
  auto stopped = [&] { return stopAllowed && IsDocumentStopRequested(document); };

  int32_t answer = 0;
  for (int32_t pass = 1; pass <= 2; ++pass) {
    bool stop = false;
    WalkLink(layer->itsNextDrawn, &XElement::itsNextDrawn, [&](XElement* x) {
      if (stopped()) {
        stop = true;
        return false;
      }
      const bool due = pass == 1 ? x->IsPlacedImage() : x->IsImageGroup() || x->IsImageMerge();
      if (due && x->UpdateIfNeeded(stopAllowed) == 1) {
        answer = 1;
        return false;
      }
      return true;
    });
    if (stop || stopped()) return 1;
  }
  if (UpdateMembers(layer, stopAllowed) == 1) answer = 1;
  if (answer == 0) layer->ClearUpdateFlagsInLayer();
  return answer;
}

int32_t XElement::UpdateImageGroupIfNeeded(bool stopAllowed) {
  if (!IsImageGroup() && !IsGroup()) return 0;
  const int32_t answer = UpdateMembers(this, stopAllowed);
  if (answer == 0 && IsImageGroup()) ClearMembersUpdateFlags();
  return answer;
}

void XElement::UpdateSummariesInLayer() {
  XElement* layer = GetLayer();
  if (layer == nullptr) return;
  // (A layer's elements state the same few values and strings again and
  // again: the batch makes each text once.)
  SummaryStringsBatch batch;
  layer->ForEachFromHereInDrawingOrder([](XElement* x) { x->UpdateSummaries(); });
}

void XElement::UpdateGroupSummariesUpwards() {
  TreeDepthGuard guard;
  if (guard.TooDeep()) return;
  if (IsImageGroup() || IsImageMerge() || IsGroup()) UpdateSummariesInLayer();
  if (itsGroupParent != nullptr && itsGroupParent != this) itsGroupParent->UpdateGroupSummariesUpwards();
}

// ---------------------------------------------------------------------------
// Marking and paint.

void XElement::MarkGroupForRecalc() {
  if (!IsContainer()) return;
  MarkForRecalc();
  GetTreeRoot(this)->ForEachUnder([](XElement* x) { x->MarkForRecalc(); }, this);
}

void XElement::MarkChanged(int32_t mode) {
  const bool container = IsContainer() && !IsImageGroup() && !IsImageMerge();
  if (mode == 1) {
    if (container) {
      MarkGroupForRecalc();
    } else {
      MarkForRecalc();
    }
    return;
  }
  if (container) {
    MarkGroupForRecalc();
  } else {
    MarkForRecalcAndPropagate();
  }
  if (IsCut()) MarkForRedrawWithMembers();
  if (IsRasterImage()) {
    MarkForRebuildFromHere();
    MarkRebuildsForRedraw();
    if (IsKeyObject == 1 && itsGroupParent != nullptr && itsGroupParent->IsImageMerge()) {
      UpdateMergeResolution(itsGroupParent);
    }
  } else {
    NotifyGroupParentRebuild();
  }
}

void XElement::ReapplyPaintStyle() {
  if (IsGroup()) {
    GetTreeRoot(this)->ForEachUnder(
        [](XElement* x) {
          x->ApplyPaintStyleToSplines();
          x->NotifyGroupParentChanged();
          InvalidatePictures(x);
        },
        this);
  } else if (!IsRefractionFont()) {
    ApplyPaintStyleToSplines();
  }
  NotifyGroupParentChanged();
  InvalidatePictures(this);
  DeleteLayerCaches(this);
}
