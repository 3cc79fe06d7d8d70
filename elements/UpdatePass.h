// The update pass: bringing elements' computed paths up to date.
//
// Edits only mark elements (Marks.h); XElement::UpdateIfNeeded consumes the
// marks of one element and XElement::UpdateLayerIfNeeded those of a layer.
// An element with setkas (Setka.h) is computed once per state of its series,
// and so is every element built on a setka holder: the series starts at the
// highest element up the ancestor chain that has a setka with steps, and each
// setka on the way down to the element drives its owner through its states.
//
// Worker copies. With more than one processor the states of a curve, a base
// or a text on a curve are computed on private copies of it, at most one
// running copy per processor. The calling thread applies the laws and makes
// the copies a few states ahead; the copies wait in order for runners, tasks
// of the worker pool that each compute state after state until none waits,
// so that a worker never waits for the calling thread to hand it the next
// state. When enough states wait, the calling thread computes the next one
// itself (one runner fewer then runs), except on the main thread while it
// dispatches events. It moves each finished copy's splines into the element.
// Each copy gets private copies of the elements its curve is built on, in
// their state of that moment (XElement::CopyLinkedForThread), so that the
// laws can go on changing the originals: a worker reads nothing that the
// calling thread writes, and the element only as the image element of its
// copy. A copy's
// JobState is its status word, written once by its worker (release) and
// polled by the calling thread (acquire). The splines reach the element in
// the order of the states, so the result is the same with one thread as with
// many.
//
// Errors. A stop request ends the series with 1 and keeps the pending flags.
// An error on the calling thread passes through UpdateIfNeeded; on the way
// the update lock is released, every setka owner gets its parameters back and
// the running worker copies are waited for and deleted, so that no document
// is ever left with a state's parameters.
#pragma once

#include <cstdint>

class XElement;

// Values of XElement::JobState for a worker copy.
enum : int32_t {
  kJobRunning = 0,
  kJobStopped = 1,  // stopped, failed, or no thread could be started
  kJobDone = 2,
};

// The JobState of a copy that a worker may be writing: atomic loads
// (acquire) and stores (release) of the element's field.
int32_t LoadJobState(const XElement* copy);
void StoreJobState(XElement* copy, int32_t state);

// Deletes a worker copy made from an element (or a private copy of a linked
// element) without touching any other element: its own private copies go,
// its links and lists are cleared first. Nothing for null.
void DisposeWorkerCopy(XElement* copy);

// When a key object of an image merge is marked changed, the merge takes its
// resolution and level count from it again. The image merge installs the
// update (the engine sits below the images); without it nothing happens.
void InstallMergeResolutionUpdater(void (*update)(XElement* merge));
