// Growable arrays of item pointers with 1-based indices, and the mutex object.
//
// CVoidPtrArray is the one container of the program; CPtrArray<T> is its
// typed form for every list of objects. Lists are walked as
//
//   for (int32_t i = 1; i <= list.GetCount(); ++i) { T* item = list.GetItem(i); ... }
//
// Items are never owned: removing an item or destroying the array does not
// delete it; only CPtrArray<T>::DeleteAll does. Out-of-range indices are
// ignored as each operation states (never a crash).
//
// A thread-safe array (chosen at construction) lets any number of readers in
// while no writer holds it, and one writer in while there is neither a writer
// nor a reader. The writer flag and the reader count form one atomic word,
// changed only by compare-and-swap; no mutex is held while the caller works
// on the items. Waiting is a loop of tries separated by the steps of an
// XWaitPacer (yields at first, then YieldIfJobsRunning; foundation/Threads.h);
// there is no time-out. The locks are NOT re-entrant: a thread holding the
// read lock (for example inside ForEachItem or FindFirstMatching callbacks)
// that asks for the write lock on the same array waits forever, and so does a
// writer asking again. Never change an array from inside its own iteration
// callbacks.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "foundation/ClassInfo.h"

// A mutex object (POSIX mutex with default attributes). Lock and Unlock answer
// the POSIX result; a non-zero result is handed to DebugMessage, not thrown.
class XThreadLocker {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  XThreadLocker();
  virtual ~XThreadLocker();
  virtual int32_t Lock();
  virtual int32_t Unlock();

  XThreadLocker(const XThreadLocker&) = delete;
  XThreadLocker& operator=(const XThreadLocker&) = delete;

 private:
  pthread_mutex_t itsMutex;
};

// Holds an XThreadLocker for a scope; a null locker is allowed and does nothing.
class XThreadLockerScope {
 public:
  explicit XThreadLockerScope(XThreadLocker* locker) : itsLocker(locker) {
    if (itsLocker != nullptr) itsLocker->Lock();
  }
  ~XThreadLockerScope() {
    if (itsLocker != nullptr) itsLocker->Unlock();
  }
  XThreadLockerScope(const XThreadLockerScope&) = delete;
  XThreadLockerScope& operator=(const XThreadLockerScope&) = delete;

 private:
  XThreadLocker* itsLocker;
};

class CVoidPtrArray {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  using ItemFunction = void (*)(void* item);
  using ItemFunctionWith = void (*)(void* item, void* value);
  using ItemFunctionWith2 = void (*)(void* item, void* value1, void* value2);
  using ItemPredicate = bool (*)(void* item);
  using ItemPredicateWith = bool (*)(void* item, void* value);

  // blockSize is the shrink step in items and the least growth step (the
  // program passes 10; a value below 1 is taken as 10): a full array grows by
  // a block or by half its capacity, whichever is more. No storage is made
  // until the first insertion (which throws -108 when memory runs out).
  explicit CVoidPtrArray(int16_t blockSize = 10, bool threadSafe = false);
  virtual ~CVoidPtrArray();

  CVoidPtrArray(const CVoidPtrArray&) = delete;
  CVoidPtrArray& operator=(const CVoidPtrArray&) = delete;

  // --- Item access. Count and bounds tests take no lock.
  int32_t GetCount() const { return itsCount.load(std::memory_order_relaxed); }
  bool IsEmpty() const { return GetCount() == 0; }
  // Null when index < 1 or index > count; else the item, read under the read
  // lock (thread-safe arrays test the index again once inside).
  void* GetItem(int32_t index) const {
    if (index < 1 || index > GetCount()) return nullptr;
    if (!itsThreadSafe) return itsItems[index - 1];
    return GetItemLocked(index);
  }
  // Stores GetItem(index) into *itemVariable and returns it; nothing and null
  // for a null variable.
  void* FetchItem(void** itemVariable, int32_t index) const {
    if (itemVariable == nullptr) return nullptr;
    return *itemVariable = GetItem(index);
  }
  // 0-based position of the first entry equal to item, -1 when absent.
  int32_t FindOffset(const void* item) const;
  // 1-based index of the first occurrence, 0 when absent.
  int32_t GetIndexOf(const void* item) const { return FindOffset(item) + 1; }
  bool Contains(const void* item) const { return FindOffset(item) != -1; }
  // The item after the first occurrence of item; null when it is last or absent.
  void* GetNextItem(const void* item) const;

  // --- Insertion (write lock).
  // *index <= 0 (or a null index): nothing. *index > count: appended, and
  // *index is set to count + 1. Else the entries from *index on move up.
  void InsertAtIndex(int32_t* index, void* item);
  // Each answers the index the item went to (0 when nothing was inserted).
  int32_t Append(void* item);
  int32_t InsertAt(void* item, int32_t index);
  int32_t InsertItemAt(void* item, int32_t index);
  // After the first occurrence of existing; at the end when it is absent.
  int32_t InsertAfter(void* item, const void* existing);

  // --- Removal, reordering and replacement (write lock).
  void RemoveAt(int32_t index);
  void Remove(const void* item);
  void Swap(int32_t index1, int32_t index2);
  void SwapItems(const void* item1, const void* item2);
  // to = -1 or to > count: count; any other to <= 0: 1. Nothing when from is
  // outside 1..count or equals the clamped target.
  void MoveItem(int32_t from, int32_t to);
  void MoveItemTo(const void* item, int32_t index);
  void MoveToFirst(const void* item);
  void MoveToLast(const void* item);
  // Moves item so that it ends right after / right before other.
  void MoveItemAfter(const void* item, const void* other);
  void MoveItemBefore(const void* item, const void* other);
  // Every entry equal to oldItem becomes newItem; nothing when either is null.
  void ReplaceItem(const void* oldItem, void* newItem);
  // Slot index (1-based) holds item; an index outside 1..count does nothing.
  void SetItem(int32_t index, void* item);
  // Resizes the storage to n slots (n < 0 throws -50; no memory throws -108),
  // cutting count to n. Not locked itself: call it under the write lock on a
  // shared array.
  void SetCapacity(int32_t n);
  int32_t GetCapacity() const { return itsCapacity; }
  int16_t GetBlockSize() const { return itsBlockSize; }
  bool IsThreadSafe() const { return itsThreadSafe; }
  // A number that moves at every change of the entries (insertion, removal,
  // reordering, replacement): whoever keeps something worked out from the
  // array checks it instead of comparing the entries again.
  uint64_t GetChangeCount() const { return itsChanges.load(std::memory_order_relaxed); }
  // The lock word, which readers change too (code that compares the bytes of
  // an object holding an array leaves it out: it says nothing of the items).
  const void* LockWord() const { return &itsLockState; }
  static constexpr size_t kLockWordSize = sizeof(std::atomic<int32_t>);

  // --- Iteration and search, under the read lock for the whole walk. An
  // exception from the callback releases the lock and passes on.
  void ForEachItem(ItemFunction function) const;
  void ForEachItemWith(ItemFunctionWith function, void* value) const;
  void ForEachItemWith2(ItemFunctionWith2 function, void* value1, void* value2) const;
  void* FindFirstMatching(ItemPredicate predicate) const;
  void* FindFirstMatchingWith(ItemPredicateWith predicate, void* value) const;
  // From the last item to the first.
  void* FindLastMatching(ItemPredicateWith predicate, void* value) const;

  // Callable-object forms of the walks above (same locking).
  template <class F>
  void ForEach(F&& function) const {
    ReadLockScope lock(this);
    for (int32_t i = 0; i < GetCount(); ++i) function(itsItems[i]);
  }
  template <class P>
  void* FindFirst(P&& predicate) const {
    ReadLockScope lock(this);
    for (int32_t i = 0; i < GetCount(); ++i)
      if (predicate(itsItems[i])) return itsItems[i];
    return nullptr;
  }

  // --- Locks (no-ops on arrays that are not thread-safe). With take false
  // the lock calls only wait until the array is free; with release false the
  // unlock calls do nothing.
  void LockForWriting(bool take) const;
  void UnlockForWriting(bool release) const;
  void LockForReading(bool take) const;
  void UnlockForReading(bool release) const;

 protected:
  // Takes the item out of slot index (1-based) under the write lock, leaving
  // null there; null when the index is out of range. Used by DeleteAll.
  void* TakeSlot(int32_t index);
  // Count 0 and capacity cut to one block (under the write lock).
  void ClearAfterDeleteAll();
  // The whole emptying under one write lock: each slot, first to last, is
  // emptied and its item handed to the deleter (which must not touch this
  // array), then count 0 and capacity one block. An exception from the
  // deleter releases the lock and passes on; slots already emptied stay null.
  void DeleteAllUnderLock(void (*deleter)(void* item));

  class ReadLockScope {
   public:
    explicit ReadLockScope(const CVoidPtrArray* array) : itsArray(array) { itsArray->LockForReading(true); }
    ~ReadLockScope() { itsArray->UnlockForReading(true); }
    ReadLockScope(const ReadLockScope&) = delete;
    ReadLockScope& operator=(const ReadLockScope&) = delete;

   private:
    const CVoidPtrArray* itsArray;
  };

 private:
  void* GetItemLocked(int32_t index) const;
  int32_t FindOffsetUnlocked(const void* item) const;
  void InsertUnlocked(int32_t* index, void* item);
  void RemoveAtUnlocked(int32_t index);
  void MoveItemUnlocked(int32_t from, int32_t to);
  void SetCountStored(int32_t n) {
    itsCount.store(n, std::memory_order_relaxed);
    NoteChanged();
  }
  // Writers are alone (the write lock, or one thread): no read-modify-write.
  void NoteChanged() { itsChanges.store(itsChanges.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

  void** itsItems = nullptr;  // a SizedBlock (none before the first insertion): slot k-1 holds item k
  std::atomic<int32_t> itsCount{0};
  std::atomic<uint64_t> itsChanges{0};
  int16_t itsBlockSize = 10;
  int32_t itsCapacity = 0;
  const bool itsThreadSafe;
  // Writer flag and reader count of a thread-safe array in one word, changed
  // only by atomic compare-and-swap: this word is the array's mutex.
  mutable std::atomic<int32_t> itsLockState{0};
};

// Typed form: adds nothing but typing and DeleteAll. Shares the record of
// CVoidPtrArray.
template <class T>
class CPtrArray : public CVoidPtrArray {
 public:
  explicit CPtrArray(int16_t blockSize = 10, bool threadSafe = false)
      : CVoidPtrArray(blockSize, threadSafe) {}
  ~CPtrArray() override = default;

  T* GetItem(int32_t index) const { return static_cast<T*>(CVoidPtrArray::GetItem(index)); }
  T* FetchItem(T** itemVariable, int32_t index) const {
    if (itemVariable == nullptr) return nullptr;
    return *itemVariable = GetItem(index);
  }
  T* GetNextItem(const T* item) const { return static_cast<T*>(CVoidPtrArray::GetNextItem(item)); }
  template <class P>
  T* FindFirst(P&& predicate) const {
    return static_cast<T*>(
        CVoidPtrArray::FindFirst([&](void* item) { return predicate(static_cast<T*>(item)); }));
  }
  template <class F>
  void ForEach(F&& function) const {
    CVoidPtrArray::ForEach([&](void* item) { function(static_cast<T*>(item)); });
  }

  // Deletes every item and empties the list. Waits until the array is free;
  // then each slot, first to last, is emptied and its item deleted outside
  // the lock (so an item's destructor may remove entries from this list; the
  // count is read again after each deletion). Finally count 0 and capacity
  // one block. An exception from a destructor passes on; slots already
  // emptied stay null.
  void DeleteAll() {
    LockForWriting(false);
    for (int32_t i = 1; i <= GetCount(); ++i) delete static_cast<T*>(TakeSlot(i));
    ClearAfterDeleteAll();
  }
};
