// Cut jobs: an element's compounds cut by a cut on worker threads. Each job
// works on one compound and a private copy of the element, which receives
// the pieces; the calling thread takes the pieces into the element's own
// list when it takes the finished job in, so that the list is only ever
// changed by the calling thread.
#include <atomic>
#include <memory>
#include <new>

#include "colour/PaintStyle.h"
#include "elements/Element.h"
#include "elements/ElementCopy.h"
#include "elements/ElementFactory.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "geometry/CompoundSpline.h"

namespace {

// JobState of a worker copy.
enum : int32_t {
  kCutJobRunning = 0,
  kCutJobStopped = 1,  // stopped, failed, or no worker could start
  kCutJobDone = 2,
};

// Thread kind of the element's spline jobs.
constexpr int32_t kCutJobThreadKind = 3;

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

void* CutJobBody(void* argument) {
  auto* job = static_cast<CutJob*>(argument);
  XElement* copy = job->copy;
  CompoundSplineObject* compound = job->compound;
  XElement* owner = compound->GetOwner();
  int32_t state = kCutJobStopped;
  try {
    // The pieces go to the copy's list while the copy owns the compound.
    compound->SetOwner(copy);
    const int32_t answer = compound->LinkToElements(job->cut, copy, job->argument, copy->GetDocument());
    state = answer == 1 ? kCutJobStopped : kCutJobDone;
  } catch (...) {
    state = kCutJobStopped;
  }
  compound->SetOwner(owner);
  delete job;
  // The last touch: once the state is out, the calling thread may take the
  // copy and the compound.
  StoreJobState(copy, state);
  return nullptr;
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
  if (jobs->GetCount() < limit) {
    std::unique_ptr<XElement, void (*)(XElement*)> copy(CreateElementOfSameClass(this), &DisposeCutCopy);
    if (copy == nullptr) {
      // No private copy of this class can be made: cut here.
      return compound->LinkToElements(cut, this, argument, GetDocument()) == 1 ? 1 : 0;
    }
    copy->AssignFrom(this, kDependantsNone, kCopyWithLinks);
    copy->IsolatedRecalc = NeedsIsolatedRecalc() ? 1 : 0;
    // Counts as ended until its worker runs, so that no wait stays on a copy
    // without a thread.
    copy->JobState = kCutJobStopped;
    jobs->Append(copy.get());
    copy.release()->StartCutJobThread(argument, cut, compound);
  }
  if (jobs->GetCount() >= limit) return WaitCutJobs(jobs, limit) ? 1 : 0;
  return 0;
}

bool XElement::WaitCutJobs(CPtrArray<XElement>* jobs, int32_t limit) {
  if (jobs == nullptr) return false;
  if (limit < 1) limit = 1;
  bool stopped = false;
  XWaitPacer pacer;
  while (jobs->GetCount() >= limit) {
    bool tookOne = false;
    for (int32_t i = 1; i <= jobs->GetCount();) {
      XElement* copy = jobs->GetItem(i);
      const int32_t state = LoadJobState(copy);
      if (state == kCutJobRunning) {
        ++i;
        continue;
      }
      if (state == kCutJobStopped) stopped = true;
      TakeSplinesFrom(copy);
      jobs->RemoveAt(i);
      DisposeCutCopy(copy);
      tookOne = true;
    }
    if (!tookOne && jobs->GetCount() >= limit) pacer.Step();
  }
  return stopped;
}

void XElement::StartCutJobThread(int32_t argument, XElement* cut, CompoundSplineObject* compound) {
  auto* job = new (std::nothrow) CutJob{this, cut, compound, argument};
  if (job == nullptr) {
    StoreJobState(this, kCutJobStopped);
    return;
  }
  StoreJobState(this, kCutJobRunning);
  if (LaunchDetachedThread(&CutJobBody, job, kCutJobThreadKind) != 0) {
    delete job;
    StoreJobState(this, kCutJobStopped);
  }
}
