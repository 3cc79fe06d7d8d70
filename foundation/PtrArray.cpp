/*
 * Implements the storage, editing, searching and reader-writer lock of the pointer array, along
 * with a thin wrapper over a POSIX mutex. Editing methods other than SetCapacity hold the write
 * lock and leave shared work to the Unlocked helpers, which take no lock because one thread cannot
 * take it twice. Callers count from 1 while searches answer offsets from 0, so the code converts
 * between the two. Changes to the entries end in SetCountStored or NoteChanged, which move the
 * change counter.
 */
#include "foundation/PtrArray.h"

#include <algorithm>
#include <cstring>

#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "foundation/Threads.h"

SPIRELLE_REGISTER_CLASS(XThreadLocker)
SPIRELLE_REGISTER_CLASS(CVoidPtrArray)

// ---------------------------------------------------------------------------
// XThreadLocker

XThreadLocker::XThreadLocker() {
  // The pthread calls return their error code instead of setting errno, so the result itself goes
  // to DebugMessage.
  int result = pthread_mutex_init(&itsMutex, nullptr);
  if (result != 0) DebugMessage(nullptr, result, 0);
}

XThreadLocker::~XThreadLocker() {
  int result = pthread_mutex_destroy(&itsMutex);
  if (result != 0) DebugMessage(nullptr, result, 0);
}

int32_t XThreadLocker::Lock() {
  int result = pthread_mutex_lock(&itsMutex);
  if (result != 0) DebugMessage(nullptr, result, 0);
  return result;
}

int32_t XThreadLocker::Unlock() {
  int result = pthread_mutex_unlock(&itsMutex);
  if (result != 0) DebugMessage(nullptr, result, 0);
  return result;
}

// ---------------------------------------------------------------------------
// CVoidPtrArray

namespace {

constexpr int16_t kDefaultBlockSize = 10;

// Releases the write lock on every way out, including an exception thrown by SetCapacity while an
// insertion grows the storage.
class WriteLockScope {
 public:
  explicit WriteLockScope(const CVoidPtrArray* array) : itsArray(array) { itsArray->LockForWriting(true); }
  ~WriteLockScope() { itsArray->UnlockForWriting(true); }
  WriteLockScope(const WriteLockScope&) = delete;
  WriteLockScope& operator=(const WriteLockScope&) = delete;

 private:
  const CVoidPtrArray* itsArray;
};

}  // namespace

// The storage is made by the first insertion (SetCapacity on no block makes
// one): most lists of an element stay empty for its whole life, and a
// document opens thousands of elements.
CVoidPtrArray::CVoidPtrArray(int16_t blockSize, bool threadSafe)
    : itsBlockSize(blockSize > 0 ? blockSize : kDefaultBlockSize), itsThreadSafe(threadSafe) {}

CVoidPtrArray::~CVoidPtrArray() {
  // Waits for present readers or a writer to leave before the storage goes. Only the block of
  // pointers is freed, not the items.
  LockForWriting(true);
  DisposeBlock(itsItems);
  itsItems = nullptr;
  UnlockForWriting(true);
}

// GetItem has already refused an index below 1, so only the upper bound, which another thread can
// move, is tested again.
void* CVoidPtrArray::GetItemLocked(int32_t index) const {
  ReadLockScope lock(this);
  // The count may have fallen between the unlocked test and the lock.
  if (index > GetCount()) return nullptr;
  return itsItems[index - 1];
}

// For callers that already hold a lock. With duplicates the first one is found.
int32_t CVoidPtrArray::FindOffsetUnlocked(const void* item) const {
  int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i)
    if (itsItems[i] == item) return i;
  return -1;
}

int32_t CVoidPtrArray::FindOffset(const void* item) const {
  ReadLockScope lock(this);
  return FindOffsetUnlocked(item);
}

void* CVoidPtrArray::GetNextItem(const void* item) const {
  ReadLockScope lock(this);
  int32_t offset = FindOffsetUnlocked(item);
  if (offset < 0 || offset + 1 >= GetCount()) return nullptr;
  return itsItems[offset + 1];
}

// --- Insertion

void CVoidPtrArray::InsertUnlocked(int32_t* index, void* item) {
  if (index == nullptr || *index <= 0) return;
  int32_t count = GetCount();
  if (count >= itsCapacity) {
    // By half the capacity once that is more than a block: a list filled one
    // item at a time is copied a bounded number of times per item, where
    // growing by a block would copy it once per block.
    if (itsCapacity > INT32_MAX - itsBlockSize) ThrowException(0, kOutOfMemoryError, 0, 0);
    // The test above keeps a whole block within int32_t, and the min does the same for half the
    // capacity. With blocks of 10, capacity 0 grows to 10, 10 to 20 and 40 to 60.
    const int32_t step = std::max<int32_t>(itsBlockSize, std::min(itsCapacity / 2, INT32_MAX - itsCapacity));
    SetCapacity(itsCapacity + step);
  }
  if (*index > count) {
    *index = count + 1;
  } else {
    // Opens a gap at *index: with 5 items and *index 2, the 4 entries in slots 1 to 4 move to
    // slots 2 to 5.
    std::memmove(itsItems + *index, itsItems + *index - 1, size_t(count - *index + 1) * sizeof(void*));
  }
  itsItems[*index - 1] = item;
  SetCountStored(count + 1);
}

void CVoidPtrArray::InsertAtIndex(int32_t* index, void* item) {
  if (index == nullptr || *index <= 0) return;
  WriteLockScope lock(this);
  InsertUnlocked(index, item);
}

int32_t CVoidPtrArray::Append(void* item) {
  WriteLockScope lock(this);
  // The count is read under the lock, so two threads appending at once get different indices.
  int32_t index = GetCount() + 1;
  InsertUnlocked(&index, item);
  return index;
}

int32_t CVoidPtrArray::InsertAt(void* item, int32_t index) {
  if (index <= 0) return 0;
  // An index past the end comes back as count + 1, so the value returned is where the item really
  // went.
  InsertAtIndex(&index, item);
  return index;
}

int32_t CVoidPtrArray::InsertItemAt(void* item, int32_t index) {
  return InsertAt(item, index);
}

int32_t CVoidPtrArray::InsertAfter(void* item, const void* existing) {
  WriteLockScope lock(this);
  int32_t offset = FindOffsetUnlocked(existing);
  // The offset counts from 0 and the index from 1, hence + 2: behind the first entry, offset 0,
  // the item goes to index 2.
  int32_t index = offset >= 0 ? offset + 2 : GetCount() + 1;
  InsertUnlocked(&index, item);
  return index;
}

// --- Removal and reordering

void CVoidPtrArray::RemoveAtUnlocked(int32_t index) {
  int32_t count = GetCount();
  if (index < 1 || index > count) return;
  std::memmove(itsItems + index - 1, itsItems + index, size_t(count - index) * sizeof(void*));
  SetCountStored(count - 1);
  // Gives back at most one block per removal. With blocks of 10 and capacity 20, going from 10
  // items to 9 makes 20 > 19 and cuts the capacity to 10. The new capacity stays above the new
  // count, so SetCapacity drops no entry.
  if (itsCapacity > count - 1 + itsBlockSize) SetCapacity(itsCapacity - itsBlockSize);
}

void CVoidPtrArray::RemoveAt(int32_t index) {
  // This test without the lock spares a wait for a useless index; RemoveAtUnlocked tests again
  // because the count may have changed by then.
  if (index < 1 || index > GetCount()) return;
  WriteLockScope lock(this);
  RemoveAtUnlocked(index);
}

void CVoidPtrArray::Remove(const void* item) {
  WriteLockScope lock(this);
  // Only the first occurrence goes. Searching and removing under one lock keeps the offset valid.
  int32_t offset = FindOffsetUnlocked(item);
  if (offset >= 0) RemoveAtUnlocked(offset + 1);
}

void CVoidPtrArray::Swap(int32_t index1, int32_t index2) {
  WriteLockScope lock(this);
  int32_t count = GetCount();
  if (index1 < 1 || index1 > count || index2 < 1 || index2 > count) return;
  void* item = itsItems[index1 - 1];
  itsItems[index1 - 1] = itsItems[index2 - 1];
  itsItems[index2 - 1] = item;
  NoteChanged();
}

void CVoidPtrArray::SwapItems(const void* item1, const void* item2) {
  WriteLockScope lock(this);
  int32_t offset1 = FindOffsetUnlocked(item1);
  int32_t offset2 = FindOffsetUnlocked(item2);
  // Both are looked up before anything is written, so a missing one leaves the array untouched.
  if (offset1 < 0 || offset2 < 0) return;
  void* item = itsItems[offset1];
  itsItems[offset1] = itsItems[offset2];
  itsItems[offset2] = item;
  NoteChanged();
}

// The target is the index the item has once the move is done. In A B C D, moving 1 to 3 shifts B
// and C down and gives B C A D; moving 4 to 2 shifts them up and gives A D B C.
void CVoidPtrArray::MoveItemUnlocked(int32_t from, int32_t to) {
  int32_t count = GetCount();
  if (to == -1 || to > count)
    to = count;
  else if (to <= 0)
    to = 1;
  if (from < 1 || from > count || from == to) return;
  void* item = itsItems[from - 1];
  if (from < to)
    std::memmove(itsItems + from - 1, itsItems + from, size_t(to - from) * sizeof(void*));
  else
    std::memmove(itsItems + to, itsItems + to - 1, size_t(from - to) * sizeof(void*));
  itsItems[to - 1] = item;
  NoteChanged();
}

void CVoidPtrArray::MoveItem(int32_t from, int32_t to) {
  WriteLockScope lock(this);
  MoveItemUnlocked(from, to);
}

void CVoidPtrArray::MoveItemTo(const void* item, int32_t index) {
  WriteLockScope lock(this);
  int32_t offset = FindOffsetUnlocked(item);
  if (offset >= 0) MoveItemUnlocked(offset + 1, index);
}

void CVoidPtrArray::MoveToFirst(const void* item) {
  WriteLockScope lock(this);
  int32_t offset = FindOffsetUnlocked(item);
  // Leaves out both an absent item (-1) and one already first (0).
  if (offset > 0) MoveItemUnlocked(offset + 1, 1);
}

void CVoidPtrArray::MoveToLast(const void* item) {
  WriteLockScope lock(this);
  int32_t offset = FindOffsetUnlocked(item);
  int32_t count = GetCount();
  if (offset >= 0 && offset != count - 1) MoveItemUnlocked(offset + 1, count);
}

void CVoidPtrArray::MoveItemAfter(const void* item, const void* other) {
  WriteLockScope lock(this);
  int32_t p = FindOffsetUnlocked(other);
  if (p < 0) return;
  int32_t own = FindOffsetUnlocked(item);
  if (own < 0) return;
  // An item ahead of other pulls it down one place on leaving, so the target is p + 1; one from
  // behind goes to p + 2. In A B C D, A after C has p 2 and target 3, giving B C A D; D after A
  // has p 0 and target 2, giving A D B C.
  MoveItemUnlocked(own + 1, own >= p ? p + 2 : p + 1);
}

void CVoidPtrArray::MoveItemBefore(const void* item, const void* other) {
  WriteLockScope lock(this);
  int32_t p = FindOffsetUnlocked(other);
  if (p < 0) return;
  int32_t own = FindOffsetUnlocked(item);
  if (own < 0) return;
  // Taking out an item ahead of other moves other down to index p, so the item takes p and pushes
  // it back up: A before C in A B C D goes to 2, giving B A C D. From behind, the target is
  // other's own index, p + 1.
  MoveItemUnlocked(own + 1, own >= p ? p + 1 : p);
}

void CVoidPtrArray::ReplaceItem(const void* oldItem, void* newItem) {
  if (oldItem == nullptr || newItem == nullptr) return;
  WriteLockScope lock(this);
  int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i)
    if (itsItems[i] == oldItem) itsItems[i] = newItem;
  NoteChanged();
}

void CVoidPtrArray::SetItem(int32_t index, void* item) {
  WriteLockScope lock(this);
  if (index < 1 || index > GetCount()) return;
  itsItems[index - 1] = item;
  NoteChanged();
}

void CVoidPtrArray::SetCapacity(int32_t n) {
  if (n < 0) ThrowException(0, kParameterError, 0, 0);
  SizedBlock block = itsItems;
  // The product is formed in 64 bits because n slots can need more bytes than an int32_t holds.
  // The members are set only after the resize succeeds, so a throw here leaves them as they were.
  if (!ResizeBlock(&block, int64_t(n) * int64_t(sizeof(void*)))) ThrowException(0, kOutOfMemoryError, 0, 0);
  itsItems = static_cast<void**>(block);
  itsCapacity = n;
  if (GetCount() > n) SetCountStored(n);
}

void* CVoidPtrArray::TakeSlot(int32_t index) {
  WriteLockScope lock(this);
  if (index < 1 || index > GetCount()) return nullptr;
  void* item = itsItems[index - 1];
  // The slot is emptied but the count stays, so the index loop in DeleteAll keeps its place and
  // can delete the item after the lock is released.
  itsItems[index - 1] = nullptr;
  NoteChanged();
  return item;
}

void CVoidPtrArray::ClearAfterDeleteAll() {
  WriteLockScope lock(this);
  SetCountStored(0);
  if (itsCapacity > itsBlockSize) SetCapacity(itsBlockSize);
}

void CVoidPtrArray::DeleteAllUnderLock(void (*deleter)(void* item)) {
  WriteLockScope lock(this);
  for (int32_t i = 0; i < GetCount(); ++i) {
    void* item = itsItems[i];
    // Emptied before the call, so that an exception from the deleter leaves no pointer to a partly
    // deleted item.
    itsItems[i] = nullptr;
    deleter(item);
  }
  SetCountStored(0);
  if (itsCapacity > itsBlockSize) SetCapacity(itsBlockSize);
}

// --- Iteration and search

void CVoidPtrArray::ForEachItem(ItemFunction function) const {
  if (function == nullptr) return;
  ReadLockScope lock(this);
  // Null entries are passed on too, so the callback has to expect them.
  for (int32_t i = 0; i < GetCount(); ++i) function(itsItems[i]);
}

void CVoidPtrArray::ForEachItemWith(ItemFunctionWith function, void* value) const {
  if (function == nullptr) return;
  ReadLockScope lock(this);
  for (int32_t i = 0; i < GetCount(); ++i) function(itsItems[i], value);
}

void CVoidPtrArray::ForEachItemWith2(ItemFunctionWith2 function, void* value1, void* value2) const {
  if (function == nullptr) return;
  ReadLockScope lock(this);
  for (int32_t i = 0; i < GetCount(); ++i) function(itsItems[i], value1, value2);
}

void* CVoidPtrArray::FindFirstMatching(ItemPredicate predicate) const {
  if (predicate == nullptr) return nullptr;
  ReadLockScope lock(this);
  for (int32_t i = 0; i < GetCount(); ++i)
    if (predicate(itsItems[i])) return itsItems[i];
  return nullptr;
}

void* CVoidPtrArray::FindFirstMatchingWith(ItemPredicateWith predicate, void* value) const {
  if (predicate == nullptr) return nullptr;
  ReadLockScope lock(this);
  for (int32_t i = 0; i < GetCount(); ++i)
    if (predicate(itsItems[i], value)) return itsItems[i];
  return nullptr;
}

void* CVoidPtrArray::FindLastMatching(ItemPredicateWith predicate, void* value) const {
  if (predicate == nullptr) return nullptr;
  ReadLockScope lock(this);
  for (int32_t i = GetCount() - 1; i >= 0; --i)
    if (predicate(itsItems[i], value)) return itsItems[i];
  return nullptr;
}

// --- Locks

namespace {

// The low 30 bits count readers and the bit above them marks the writer: 3 means three readers,
// 0x40000000 a writer, 0 a free array.
constexpr int32_t kWriterFlag = 0x40000000;
constexpr int32_t kReaderMask = kWriterFlag - 1;

}  // namespace

void CVoidPtrArray::LockForWriting(bool take) const {
  if (!itsThreadSafe) return;
  XWaitPacer pacer;  // short contention ends at once; long waits pause
  for (;;) {
    int32_t state = itsLockState.load(std::memory_order_acquire);
    // With take false the method returns holding nothing, so the array may be locked again right
    // afterwards.
    if (state == 0) {
      if (!take) return;
      // Acquire pairs with the release in the unlock methods, so the new writer sees what earlier
      // holders stored. The weak form may also fail without a rival, which the loop absorbs.
      if (itsLockState.compare_exchange_weak(state, kWriterFlag, std::memory_order_acquire,
                                             std::memory_order_relaxed))
        return;
      continue;  // lost a race with another thread's change: try again at once
    }
    pacer.Step();
  }
}

void CVoidPtrArray::UnlockForWriting(bool release) const {
  if (!itsThreadSafe || !release) return;
  int32_t state = itsLockState.load(std::memory_order_relaxed);
  // A failed exchange reloads state, so each turn works on the present value. Nothing happens when
  // the flag is not set.
  while ((state & kWriterFlag) != 0 &&
         !itsLockState.compare_exchange_weak(state, state & ~kWriterFlag, std::memory_order_release,
                                             std::memory_order_relaxed)) {
  }
}

void CVoidPtrArray::LockForReading(bool take) const {
  if (!itsThreadSafe) return;
  XWaitPacer pacer;  // short contention ends at once; long waits pause
  for (;;) {
    int32_t state = itsLockState.load(std::memory_order_acquire);
    // Readers wait only for the flag, so others may already be counted; the exchange then raises
    // the count by one, as from 2 to 3.
    if ((state & kWriterFlag) == 0) {
      if (!take) return;
      if (itsLockState.compare_exchange_weak(state, state + 1, std::memory_order_acquire,
                                             std::memory_order_relaxed))
        return;
      continue;  // another reader came or went: try again at once
    }
    pacer.Step();
  }
}

void CVoidPtrArray::UnlockForReading(bool release) const {
  if (!itsThreadSafe || !release) return;
  int32_t state = itsLockState.load(std::memory_order_relaxed);
  // The mask test keeps the count from falling below zero. The last reader brings the word to 0,
  // which is what a waiting writer looks for.
  while ((state & kReaderMask) != 0 &&
         !itsLockState.compare_exchange_weak(state, state - 1, std::memory_order_release,
                                             std::memory_order_relaxed)) {
  }
}
