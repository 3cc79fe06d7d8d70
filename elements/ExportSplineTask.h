// An export task: one large compound of an element formatted as Illustrator
// or PDF text on a worker thread, into a private memory stream, while the
// calling thread goes on with the element's other compounds. The calling
// thread appends the task's text to its own output stream once the task has
// finished and every earlier task's text is out (XElement::
// CollectExportTasks), so the texts of tasks keep the order of their
// compounds.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/ClassInfo.h"
#include "foundation/MemBlock.h"

class CompoundSplineObject;
class PathEmitter;
class XElement;
class XFileReader;
class XGPane;

// Compounds with at least this many segments are formatted by a task.
inline constexpr int32_t kExportTaskMinSegments = 500;
// Bytes of text reserved up front per segment, and the growth step of the
// task's memory stream.
inline constexpr int64_t kExportTaskBytesPerSegment = 300;
inline constexpr int64_t kExportTaskGrowthStep = 65536;
// Tasks queued ahead (at most this many per processor, at least one), while
// their reserved buffers together stay within the budget (bytes).
inline constexpr int32_t kExportTasksAheadPerProcessor = 16;
inline constexpr int64_t kExportTasksAheadBudget = int64_t(256) << 20;
// Thread kind of the tasks.
inline constexpr int32_t kExportTaskThreadKind = 2;

// Buffers of flushed tasks kept by one output call for its later tasks: a
// buffer that has been written once has its pages in memory, so a long run
// of tasks formats into the same few buffers instead of fresh ones (each
// fresh page costs a fault when first written), and the calling thread's
// heap sees no allocation between two appends. Used on the calling thread
// only; frees what it still holds.
class XExportBufferSpares {
 public:
  XExportBufferSpares() = default;
  XExportBufferSpares(const XExportBufferSpares&) = delete;
  XExportBufferSpares& operator=(const XExportBufferSpares&) = delete;
  ~XExportBufferSpares();
  // A kept buffer of at least length bytes; else the shortest kept one is
  // freed and null answered (the task's worker makes its buffer).
  SizedBlock Take(int64_t length);
  // Keeps the buffer (frees it when it cannot be kept).
  void Give(SizedBlock buffer);
  int32_t GetCount() const { return itsCount; }

 private:
  SizedBlock Remove(int32_t i);

  static constexpr int32_t kMaxKept = 256;
  SizedBlock itsBuffers[kMaxKept] = {};
  int32_t itsCount = 0;
};

class XExportSplineTask {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // The buffer (300 bytes per segment), its memory writer and the task's
  // own emitter (the caller's target's stream emitter, over the writer) are
  // made here; allocation failures throw. Without a stream emitter the task
  // cannot format (HasOwnTarget is false) and is not started. With spares
  // the buffer is taken from them and given back when the task is deleted.
  XExportSplineTask(CompoundSplineObject* compound, int32_t segmentCount, PathEmitter* target, XGPane* canvas,
                    int32_t mode, int32_t selector, const XElement* selectingElement, int32_t pass,
                    XExportBufferSpares* spares = nullptr);
  XExportSplineTask(const XExportSplineTask&) = delete;
  XExportSplineTask& operator=(const XExportSplineTask&) = delete;
  // Deletes the writer and frees the buffer. Never while the worker runs.
  virtual ~XExportSplineTask();

  // On the calling thread, once finished: the text goes to the caller's
  // output stream (nothing without one). When the worker failed (its
  // formatting threw, or it never started) the compound is written through
  // the caller's target here instead, so that it is never missing or cut
  // short in the output.
  virtual void AppendOutput();
  // Starts the worker (thread kind 2); finished (and failed) at once when
  // no thread can start.
  virtual void Start();
  // Writes the text into the task's buffer on the calling thread, so that it
  // takes its place among the texts of the tasks before it.
  void RunHere();

  bool HasOwnTarget() const { return itsOwnTarget != nullptr; }
  bool IsFinished() const { return itsFinished.load(std::memory_order_acquire) == kExportTaskFinished; }
  // On the calling thread: true while the task runs, the task then knowing
  // it is waited for (its end calls SignalWorkerProgress, which ends a
  // signalled-only XJobWait step); false once it has finished.
  bool AwaitEnd();
  bool HasFailed() const { return itsFailed.load(std::memory_order_acquire) != 0; }
  // The worker body.
  static void Run(XExportSplineTask* task);

  // Fields, in order. finished and failed are written by the worker
  // (release) before anything else of the task may be touched by the
  // calling thread, which reads them with acquire. finished holds one of
  // the states below.
  static constexpr int32_t kExportTaskRunning = 0;
  static constexpr int32_t kExportTaskFinished = 1;
  static constexpr int32_t kExportTaskAwaited = 2;  // running, the caller waiting for its end
  std::atomic<int32_t> itsFinished{kExportTaskRunning};
  SizedBlock itsBuffer = nullptr;                // owned
  std::unique_ptr<XFileReader> itsWriter;        // over itsBuffer
  std::unique_ptr<PathEmitter> itsOwnTarget;     // no draw context; writes to itsWriter
  CompoundSplineObject* itsCompound = nullptr;   // not owned
  XFileReader* itsOutputStream = nullptr;        // the caller's stream; not owned
  XGPane* itsCanvas = nullptr;
  int32_t itsMode = 0;
  int32_t itsSelector = 0;
  int32_t itsPass = 0;
  const XElement* itsSelectingElement = nullptr;
  // The caller's target, through which a failed task's compound is written.
  PathEmitter* itsCallerTarget = nullptr;
  std::atomic<int32_t> itsFailed{0};
  // Where the buffer goes back (not owned; null: it is freed).
  XExportBufferSpares* itsSpares = nullptr;
  // The length of the buffer the worker makes when it was given none.
  int64_t itsBufferLength = 0;
};
