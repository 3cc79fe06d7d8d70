// Parallel spline jobs: an element's compounds cut by a cut, clipped by a
// clipper (once per setka state of the clipper) and given their image-driven
// widths, on worker threads, at most one running job per processor.
//
// A cut or clip job works on one compound and a private copy of the element,
// which receives the pieces; the calling thread takes the pieces into the
// element's own list when it takes the finished job in, so that the list is
// only ever changed by the calling thread. A width job works on the compound
// itself. Job states are written once by the worker (release) and polled by
// the calling thread (acquire); nothing is locked.
#include <atomic>
#include <memory>
#include <new>

#include "colour/PaintStyle.h"
#include "elements/Element.h"
#include "elements/ElementCopy.h"
#include "elements/ElementFactory.h"
#include "elements/Setka.h"
#include "foundation/Errors.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "foundation/WorkerPool.h"
#include "geometry/CompoundSpline.h"

namespace {

// JobState of a worker copy.
enum : int32_t {
  kCutJobRunning = 0,
  kCutJobStopped = 1,  // stopped, failed, or no worker could start
  kCutJobDone = 2,
};

// Copies listed per running job at most: those that ended wait for the
// copies before them to be taken in (WaitCutJobs).
constexpr int32_t kCutJobsWaitingPerWorker = 4;

// Thread kind of the element's spline jobs.

// The job state is written by the worker and polled by the calling thread.
int32_t LoadJobState(XElement* copy) {
  return std::atomic_ref<int32_t>(copy->JobState).load(std::memory_order_acquire);
}

void StoreJobState(XElement* copy, int32_t state) {
  std::atomic_ref<int32_t>(copy->JobState).store(state, std::memory_order_release);
}

// A worker copy holds links that mean nothing once it goes: they are
// dropped first, so that deleting it touches no other element.
void DisposeCutCopy(XElement* copy) {
  if (copy == nullptr) return;
  copy->ClearLinks();
  delete copy;
}

struct CutJob {
  XElement* copy;
  XElement* cut;
  CompoundSplineObject* compound;
  int32_t argument;
};

// A clip job: the step copy maps the compound's paths for the clipper's
// state; it is shared by every job of the state and only read.
struct ClipJob {
  XElement* copy;
  XElement* clipper;
  XElement* stepCopy;
  CompoundSplineObject* compound;
  int32_t argument;
};

// Runs one job's work on its worker copy: the compound is the copy's while
// the work runs (its pieces go to the copy's list), and the job's state is
// the last touch, since once it is out the calling thread may take the copy
// and the compound. The work answers true when it was stopped.
template <typename Job, typename Work>
void RunJobOnCopy(Job* job, Work work) {
  XElement* copy = job->copy;
  CompoundSplineObject* compound = job->compound;
  XElement* owner = compound->GetOwner();
  int32_t state = kCutJobStopped;
  try {
    compound->SetOwner(copy);
    state = work(*job) ? kCutJobStopped : kCutJobDone;
  } catch (...) {
    state = kCutJobStopped;
  }
  compound->SetOwner(owner);
  delete job;
  StoreJobState(copy, state);
}

void* CutJobBody(void* argument) {
  RunJobOnCopy(static_cast<CutJob*>(argument), [](const CutJob& job) {
    return job.compound->LinkToElements(job.cut, job.copy, job.argument, job.copy->GetDocument()) == 1;
  });
  return nullptr;
}

void* ClipJobBody(void* argument) {
  RunJobOnCopy(static_cast<ClipJob*>(argument), [](const ClipJob& job) {
    return job.compound->LinkToElementsForMode(job.copy, job.clipper, job.stepCopy, job.argument,
                                                job.copy->GetDocument());
  });
  return nullptr;
}

// --- Width jobs: the state word is the compound's own.
int32_t LoadCompoundJobState(CompoundSplineObject* compound) {
  return std::atomic_ref<int32_t>(compound->itsJobState).load(std::memory_order_acquire);
}

void StoreCompoundJobState(CompoundSplineObject* compound, int32_t state) {
  std::atomic_ref<int32_t>(compound->itsJobState).store(state, std::memory_order_release);
}

void* WidthJobBody(void* argument) {
  auto* compound = static_cast<CompoundSplineObject*>(argument);
  int32_t state = kCompoundJobFailed;
  try {
    state = compound->CreateOfImageForPaths(compound->itsJobArgument) == 1 ? kCompoundJobFailed : kCompoundJobDone;
  } catch (...) {
    state = kCompoundJobFailed;
  }
  StoreCompoundJobState(compound, state);
  return nullptr;
}

// Waits for every width job still listed, whatever happened on the way.
struct WidthJobList {
  explicit WidthJobList(XElement* element) : itsElement(element) {}
  ~WidthJobList() {
    if (!itsJobs) return;
    try {
      itsElement->WaitSplineJobs(itsJobs.get(), 1);
    } catch (...) {
    }
  }
  XElement* itsElement;
  std::unique_ptr<CPtrArray<CompoundSplineObject>> itsJobs;
};

int32_t SetkaCount(const XElement* element) {
  return element->itsSetkas != nullptr ? element->itsSetkas->GetCount() : 0;
}

// Compounds of the range that take part in clipping: those without a
// clipper; for a cut only its border compounds.
bool TakesPartInClipping(const XElement* element, const CompoundSplineObject* c) {
  return c->itsClipper == nullptr && (!element->IsCut() || c->itsMode == kCompoundCutBorder);
}

bool IsMarker(const CompoundSplineObject* c) {
  return c->itsMode == kCompoundSaveState || c->itsMode == kCompoundRestoreState;
}

bool HasClipPaint(const CompoundSplineObject* c) {
  return c->itsPen != nullptr && c->itsPen->itsPaintType == 4;
}

// Takes every job in and deletes the list, whatever happened on the way.
struct CutJobList {
  explicit CutJobList(XElement* element) : itsElement(element) {}
  ~CutJobList() {
    if (!itsJobs) return;
    try {
      itsElement->WaitCutJobs(itsJobs.get(), 1);
    } catch (...) {
    }
    for (int32_t i = itsJobs->GetCount(); i >= 1; --i) {
      XElement* copy = itsJobs->GetItem(i);
      itsJobs->RemoveAt(i);
      DisposeCutCopy(copy);
    }
  }
  XElement* itsElement;
  std::unique_ptr<CPtrArray<XElement>> itsJobs;
};

}  // namespace

int32_t XElement::CutSplinesByCutParallel(int32_t argument, XElement* cut, CompoundSplineObject** position) {
  CompoundSplineObject* first = (position != nullptr && *position != nullptr) ? *position : itsSplines.head;
  CompoundSplineObject* last = itsSplines.tail;
  if (position != nullptr) *position = nullptr;
  if (cut == nullptr || first == nullptr || last == nullptr) return 0;

  const int32_t threads = GetProcessorCount();
  CutJobList jobs(this);
  if (threads > 1 && first != last) jobs.itsJobs = std::make_unique<CPtrArray<XElement>>(10, false);
  CPtrArray<XElement>* list = jobs.itsJobs.get();

  int32_t answer = 0;
  for (CompoundSplineObject* c = first; c != nullptr;) {
    // Pieces are appended behind the last compound: the walk ends there.
    CompoundSplineObject* next = c == last ? nullptr : c->itsNext;
    if (IsMarker(c) || HasClipPaint(c)) {
      if (WaitCutJobs(list, 1) || c->LinkToElements(cut, this, argument, GetDocument()) == 1) {
        answer = 1;
        break;
      }
    } else if (QueueCutJob(argument, cut, c, list, threads) == 1) {
      answer = 1;
      break;
    }
    c = next;
  }
  if (WaitCutJobs(list, 1)) answer = 1;
  if (position != nullptr) *position = last->itsNext;
  return answer;
}

int32_t XElement::QueueCutJob(int32_t argument, XElement* cut, CompoundSplineObject* compound,
                              CPtrArray<XElement>* jobs, int32_t limit) {
  if (compound == nullptr) return 0;
  if (jobs == nullptr) return compound->LinkToElements(cut, this, argument, GetDocument()) == 1 ? 1 : 0;
  // The wait after the previous job left room for this one.
  std::unique_ptr<XElement, void (*)(XElement*)> copy(CreateElementOfSameClass(this), &DisposeCutCopy);
  if (copy == nullptr) {
    // No private copy of this class can be made: cut here, once the jobs
    // before it are in, so that its pieces keep their place.
    if (WaitCutJobs(jobs, 1)) return 1;
    return compound->LinkToElements(cut, this, argument, GetDocument()) == 1 ? 1 : 0;
  }
  copy->AssignFrom(this, kDependantsNone, kCopyWithLinks);
  copy->IsolatedRecalc = NeedsIsolatedRecalc() ? 1 : 0;
  // Counts as ended until its worker runs, so that no wait stays on a copy
  // without a thread.
  copy->JobState = kCutJobStopped;
  jobs->Append(copy.get());
  copy.release()->StartCutJobThread(argument, cut, compound);
  return WaitCutJobs(jobs, limit) ? 1 : 0;
}

bool XElement::WaitCutJobs(CPtrArray<XElement>* jobs, int32_t limit) {
  if (jobs == nullptr) return false;
  if (limit < 1) limit = 1;
  // Copies are taken in in the order their compounds were queued, whatever
  // order their jobs end in, so that the list, and every file written from
  // it, is the same on one processor or many. A copy that ended early waits
  // for those before it but no longer holds a worker: limit jobs run while
  // up to kCutJobsWaitingPerWorker times as many copies are listed.
  const int32_t window = limit * kCutJobsWaitingPerWorker;
  bool stopped = false;
  XJobWait pacer;
  for (;;) {
    while (jobs->GetCount() > 0) {
      XElement* first = jobs->GetItem(1);
      const int32_t state = LoadJobState(first);
      if (state == kCutJobRunning) break;
      if (state == kCutJobStopped) stopped = true;
      TakeSplinesFrom(first);
      jobs->RemoveAt(1);
      DisposeCutCopy(first);
    }
    const int32_t listed = jobs->GetCount();
    if (listed == 0) return stopped;
    int32_t running = 0;
    bool failed = false;
    for (int32_t i = 1; i <= listed; ++i) {
      const int32_t state = LoadJobState(jobs->GetItem(i));
      if (state == kCutJobRunning) {
        ++running;
      } else if (state == kCutJobStopped) {
        failed = true;
      }
    }
    if (running == 0) continue;  // every job has ended: take them all in
    // A stopped or failed job ends the walk now; the final wait takes in
    // what is left.
    if (limit > 1 && (failed || stopped)) return true;
    if (running < limit && listed < window) return stopped;
    pacer.Step();
  }
}

void XElement::StartCutJobThread(int32_t argument, XElement* cut, CompoundSplineObject* compound) {
  auto* job = new (std::nothrow) CutJob{this, cut, compound, argument};
  if (job == nullptr) {
    StoreJobState(this, kCutJobStopped);
    return;
  }
  StoreJobState(this, kCutJobRunning);
  if (QueueWorkerTask(&CutJobBody, job) != 0) {
    delete job;
    StoreJobState(this, kCutJobStopped);
  }
}

// ---------------------------------------------------------------------------
// Width jobs

bool XElement::RunSplineJobsParallel(int32_t flag) {
  CompoundSplineObject* first = itsSplines.head;
  if (first == nullptr) return false;
  const int32_t threads = GetProcessorCount();
  WidthJobList jobs(this);
  if (threads > 1 && first != itsSplines.tail) jobs.itsJobs = std::make_unique<CPtrArray<CompoundSplineObject>>(10, false);
  CPtrArray<CompoundSplineObject>* list = jobs.itsJobs.get();
  bool answer = false;
  for (CompoundSplineObject* c = first; c != nullptr; c = c->itsNext) {
    if (QueueSplineJob(flag, c, list, threads)) {
      answer = true;
      break;
    }
  }
  if (WaitSplineJobs(list, 1)) answer = true;
  return answer;
}

bool XElement::QueueSplineJob(int32_t flag, CompoundSplineObject* compound, CPtrArray<CompoundSplineObject>* jobs,
                              int32_t limit) {
  if (compound == nullptr) return false;
  if (jobs == nullptr) return compound->CreateOfImageForPaths(flag) == 1;
  if (jobs->GetCount() < limit) {
    jobs->Append(compound);
    SetSplineJobState(flag, compound);
  }
  if (jobs->GetCount() >= limit) return WaitSplineJobs(jobs, limit);
  return false;
}

bool XElement::WaitSplineJobs(CPtrArray<CompoundSplineObject>* jobs, int32_t limit) {
  if (jobs == nullptr) return false;
  if (limit < 1) limit = 1;
  bool stopped = false;
  XJobWait pacer;
  while (jobs->GetCount() >= limit) {
    bool tookOne = false;
    for (int32_t i = 1; i <= jobs->GetCount();) {
      const int32_t state = LoadCompoundJobState(jobs->GetItem(i));
      if (state == kCompoundJobRunning) {
        ++i;
        continue;
      }
      if (state == kCompoundJobFailed) stopped = true;
      jobs->RemoveAt(i);
      tookOne = true;
    }
    if (!tookOne && jobs->GetCount() >= limit) pacer.Step();
  }
  return stopped;
}

void XElement::SetSplineJobState(int32_t flag, CompoundSplineObject* compound) {
  if (compound == nullptr) return;
  compound->itsJobArgument = flag;
  StoreCompoundJobState(compound, kCompoundJobRunning);
  if (QueueWorkerTask(&WidthJobBody, compound) != 0) {
    StoreCompoundJobState(compound, kCompoundJobFailed);
  }
}

// ---------------------------------------------------------------------------
// Clip jobs

int32_t XElement::ClipSplinesBy(int32_t argument, XElement* clipper, CompoundSplineObject** position) {
  CompoundSplineObject* first = (position != nullptr && *position != nullptr) ? *position : itsSplines.head;
  CompoundSplineObject* last = itsSplines.tail;
  if (position != nullptr) *position = nullptr;
  if (clipper == nullptr || first == nullptr || last == nullptr) return 0;

  const bool stopped = ClipSplinesBySetkaSteps(argument, clipper, clipper, SetkaCount(clipper), first, last, 0);
  if (!stopped) {
    for (CompoundSplineObject* c = first; c != nullptr; c = c == last ? nullptr : c->itsNext) {
      if (TakesPartInClipping(this, c)) c->itsClipper = clipper;
    }
  }
  if (position != nullptr) *position = last->itsNext;
  return stopped ? 1 : 0;
}

bool XElement::ClipSplinesBySetkaSteps(int32_t argument, XElement* clipper, XElement* templateElement,
                                       int32_t level, CompoundSplineObject* first, CompoundSplineObject* last,
                                       int32_t step) {
  if (level < 1) {
    return ClipSplinesByParallel(argument, clipper, templateElement, first, last, step) == 1;
  }
  std::unique_ptr<XElement, void (*)(XElement*)> copy(CreateGroupElement(), &DisposeCutCopy);
  if (copy == nullptr) {
    DebugMessage("BWAHAHAHA!!! No group element in XElement::ClipSplinesBySetkaSteps()", 1, 1);
    ThrowErrorCode(kMissingObjectError);
  }
  copy->CopyParametersFrom(templateElement, 6);
  copy->CopyLinksFrom(templateElement);
  copy->IsolatedRecalc = templateElement->NeedsIsolatedRecalc() ? 1 : 0;

  GSetka* setka = copy->itsSetkas != nullptr ? copy->itsSetkas->GetItem(level) : nullptr;
  if (setka == nullptr || setka->Num <= 0) {
    return ClipSplinesBySetkaSteps(argument, clipper, copy.get(), level - 1, first, last, step);
  }
  setka->CaptureBaseValues();
  bool stopped = false;
  for (int32_t j = 0; j < setka->GetStateCount(); ++j) {
    const int32_t number = j + step * setka->GetStateCount();
    const bool answer = level == 1
                            ? ClipSplinesByParallel(argument, clipper, copy.get(), first, last, number) == 1
                            : ClipSplinesBySetkaSteps(argument, clipper, copy.get(), level - 1, first, last, number);
    if (answer) {
      stopped = true;
      break;
    }
    setka->ApplyStep();
    setka->NextStep();
  }
  setka->ApplyStepWithChangeDetection();
  return stopped;
}

int32_t XElement::ClipSplinesByParallel(int32_t argument, XElement* clipper, XElement* stepCopy,
                                        CompoundSplineObject* first, CompoundSplineObject* last, int32_t step) {
  if (clipper == nullptr || first == nullptr || last == nullptr) return 0;
  CompoundSplineObject* lastBefore = itsSplines.tail;
  const int32_t threads = GetProcessorCount();
  const bool textOnCurve = IsTextOnCurve();
  int32_t answer = 0;
  {
    CutJobList jobs(this);
    if (threads > 1 && first != last) jobs.itsJobs = std::make_unique<CPtrArray<XElement>>(10, false);
    CPtrArray<XElement>* list = jobs.itsJobs.get();
    for (CompoundSplineObject* c = first; c != nullptr;) {
      // Clipped pieces are appended behind the last compound: the walk ends
      // there.
      CompoundSplineObject* next = c == last ? nullptr : c->itsNext;
      if (TakesPartInClipping(this, c) && (!textOnCurve || c->itsMode == kCompoundTestedOnly)) {
        if ((IsMarker(c) && !textOnCurve) || HasClipPaint(c)) {
          if (WaitCutJobs(list, 1) || c->LinkToElementsForMode(this, clipper, stepCopy, argument, GetDocument())) {
            answer = 1;
            break;
          }
        } else if (QueueClipJob(argument, clipper, stepCopy, c, list, threads) == 1) {
          answer = 1;
          break;
        }
      }
      c = next;
    }
    if (WaitCutJobs(list, 1)) answer = 1;
  }
  // A compound path collects what it clipped off under the state's key.
  if (IsDrawable(0, clipper, 1) && clipper->IsCompoundPath()) {
    CompoundSplineObject* c = lastBefore != nullptr ? lastBefore->itsNext : itsSplines.head;
    for (; c != nullptr; c = c->itsNext) clipper->AddOrMergeSpline(c, step);
  }
  return answer;
}

int32_t XElement::QueueClipJob(int32_t argument, XElement* clipper, XElement* stepCopy,
                               CompoundSplineObject* compound, CPtrArray<XElement>* jobs, int32_t limit) {
  if (compound == nullptr) return 0;
  auto here = [&] {
    return compound->LinkToElementsForMode(this, clipper, stepCopy, argument, GetDocument()) ? 1 : 0;
  };
  if (jobs == nullptr) return here();
  // The wait after the previous job left room for this one.
  std::unique_ptr<XElement, void (*)(XElement*)> copy(CreateElementOfSameClass(this), &DisposeCutCopy);
  // No private copy of this class can be made: clipped here, after the jobs
  // before it.
  if (copy == nullptr) return WaitCutJobs(jobs, 1) ? 1 : here();
  copy->AssignFrom(this, kDependantsNone, kCopyWithLinks);
  copy->IsolatedRecalc = NeedsIsolatedRecalc() ? 1 : 0;
  copy->JobState = kCutJobStopped;
  jobs->Append(copy.get());
  copy.release()->StartClipJobThread(argument, clipper, stepCopy, compound);
  return WaitCutJobs(jobs, limit) ? 1 : 0;
}

void XElement::StartClipJobThread(int32_t argument, XElement* clipper, XElement* stepCopy,
                                  CompoundSplineObject* compound) {
  auto* job = new (std::nothrow) ClipJob{this, clipper, stepCopy, compound, argument};
  if (job == nullptr) {
    StoreJobState(this, kCutJobStopped);
    return;
  }
  StoreJobState(this, kCutJobRunning);
  if (QueueWorkerTask(&ClipJobBody, job) != 0) {
    delete job;
    StoreJobState(this, kCutJobStopped);
  }
}
