/*
 * Checks an untyped pointer array and its typed form: positions counted from 1, storage taken in
 * blocks, moves, searches, change counting and locking. Lists are built from addresses in one
 * static table, put through the operation under test and turned back into index numbers for
 * comparison. The parameterised cases run once per value of a bool handed to the constructor, so
 * the same answers are demanded with and without thread safety. The later cases cover ownership,
 * where deleting items runs destructors that reach back into the list, and real threads that
 * contend for its locks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/PtrArray.h"

namespace {

// Items are addresses of this table; lists are compared as index lists.
int gItems[64];
// Valid for k from 0 to 63, since nothing here wraps or checks the index. The result is never
// null, which leaves null free to mean "no such item" in the expectations.
void* Item(int k) {
  return &gItems[k];
}

// Walks positions 1 to GetCount() and turns each address back into its table index by pointer
// subtraction. A null entry becomes -1, which no real item can produce, so a hole in the list
// shows up in the comparison.
std::vector<int> Contents(const CVoidPtrArray& a) {
  std::vector<int> out;
  for (int32_t i = 1; i <= a.GetCount(); ++i) {
    void* p = a.GetItem(i);
    out.push_back(p == nullptr ? -1 : static_cast<int>(static_cast<int*>(p) - gItems));
  }
  return out;
}

// Leaves item k at position k, so in the tests an expected list such as 1, 5, 2 reads directly as
// the old positions in their new order. Because n goes straight to Item, it has to stay below 64.
void Fill(CVoidPtrArray& a, int n) {
  for (int k = 1; k <= n; ++k) a.Append(Item(k));
}

// The parameter becomes the second constructor argument of the arrays under test. An expectation
// in this suite therefore has to hold in both modes, and lock handling must not change a result.
class PtrArrayModes : public ::testing::TestWithParam<bool> {};

// The first append takes a whole block of 10 slots and the eleventh a second one. Shrinking lags
// behind: with 10 items in 20 slots nothing is given back, and at 9 items the 11 free slots exceed
// a block, so capacity drops to 10. The gap keeps an append and a removal at the boundary from
// resizing each time.
TEST_P(PtrArrayModes, GrowsAndShrinksByBlocks) {
  CVoidPtrArray a(10, GetParam());
  EXPECT_EQ(a.GetCapacity(), 0);
  EXPECT_EQ(a.Append(Item(1)), 1);
  EXPECT_EQ(a.GetItem(1), Item(1));
  EXPECT_EQ(a.GetCapacity(), 10);
  for (int k = 2; k <= 10; ++k) a.Append(Item(k));
  EXPECT_EQ(a.GetCapacity(), 10);
  a.Append(Item(11));
  EXPECT_EQ(a.GetCapacity(), 20);
  EXPECT_EQ(a.GetCount(), 11);

  // Capacity falls by one block once more than a block stands free.
  a.RemoveAt(11);  // 10 items, 20 slots: exactly one block free
  EXPECT_EQ(a.GetCapacity(), 20);
  a.RemoveAt(10);  // 9 items: more than a block free
  EXPECT_EQ(a.GetCapacity(), 10);
  EXPECT_EQ(Contents(a), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// A list filled one item at a time is resized a number of times that grows
// with the logarithm of its length (by half the capacity past a block: from
// 10, about log(10000) / log(1.5) = 23 times for 100,000 items; by blocks of
// ten it would be 10,000 times), and never holds more than half its count
// beyond a block free.
TEST_P(PtrArrayModes, FillingOneByOneResizesLogarithmicallyOften) {
  CVoidPtrArray a(10, GetParam());
  int32_t resizes = 0, capacity = 0;
  for (int k = 1; k <= 100000; ++k) {
    // The remainder keeps the index inside the 64-entry table, so items repeat; the array accepts
    // the same pointer many times.
    a.Append(Item(k % 64));
    if (a.GetCapacity() != capacity) ++resizes;
    capacity = a.GetCapacity();
    // For example, at k = 11 the bound is 11 + 5 + 10 = 26 and the capacity is at most 20 if one
    // block was added. The fatal form ends the test at the first excess instead of reporting it
    // for up to 100,000 rounds.
    ASSERT_LE(capacity, k + k / 2 + 10);
  }
  EXPECT_LE(resizes, 30);
  EXPECT_EQ(a.GetCount(), 100000);
  EXPECT_EQ(a.GetItem(100000), Item(100000 % 64));
}

TEST_P(PtrArrayModes, InsertionIgnoresBadIndicesAndReportsAppends) {
  CVoidPtrArray a(10, GetParam());
  Fill(a, 3);
  // Positions start at 1, so a result of 0 can stand for "nothing inserted".
  EXPECT_EQ(a.InsertAt(Item(9), 0), 0);
  EXPECT_EQ(a.InsertAt(Item(9), -4), 0);
  int32_t none = -1;
  a.InsertAtIndex(&none, Item(9));
  a.InsertAtIndex(nullptr, Item(9));
  EXPECT_EQ(Contents(a), (std::vector<int>{1, 2, 3}));

  // 17 lies well past the three entries. Such an index is not refused like 0 or a negative one:
  // the item goes to the end and the caller's variable is corrected to the real position.
  int32_t index = 17;
  a.InsertAtIndex(&index, Item(4));
  EXPECT_EQ(index, 4);  // written back as count + 1
  // From 1 2 3 4, item 5 goes in at position 2 and gives 1 5 2 3 4. Item 3 now stands at position
  // 4, so item 6 lands at 5, and item 7, whose neighbour is absent, becomes the seventh entry.
  EXPECT_EQ(a.InsertItemAt(Item(5), 2), 2);
  EXPECT_EQ(a.InsertAfter(Item(6), Item(3)), 5);
  EXPECT_EQ(a.InsertAfter(Item(7), Item(40)), 7);  // absent: at the end
  EXPECT_EQ(Contents(a), (std::vector<int>{1, 5, 2, 3, 6, 4, 7}));
}

TEST_P(PtrArrayModes, RemovalAndLookups) {
  CVoidPtrArray a(10, GetParam());
  Fill(a, 3);
  a.Append(Item(2));  // 1 2 3 2
  // With four entries, 5 is the first position past the end; together with 0 and -1 it covers both
  // edges of the valid range.
  for (int32_t bad : {0, -1, 5}) a.RemoveAt(bad);
  EXPECT_EQ(Contents(a), (std::vector<int>{1, 2, 3, 2}));

  EXPECT_EQ(a.GetItem(0), nullptr);
  EXPECT_EQ(a.GetItem(a.GetCount() + 1), nullptr);
  // Starts out non-null so that the check below proves a failed fetch clears the caller's variable
  // and does not leave an old pointer in it.
  void* fetched = Item(60);
  EXPECT_EQ(a.FetchItem(&fetched, 9), nullptr);
  EXPECT_EQ(fetched, nullptr);
  EXPECT_EQ(a.FetchItem(&fetched, 3), Item(3));
  EXPECT_EQ(fetched, Item(3));
  EXPECT_EQ(a.FetchItem(nullptr, 3), nullptr);

  // Offsets count from 0 and indices from 1, so their "absent" values differ as well: 0 is a valid
  // offset but never a valid index. Item 2 stands at positions 2 and 4, and the first of them
  // counts.
  EXPECT_EQ(a.FindOffset(Item(2)), 1);
  EXPECT_EQ(a.GetIndexOf(Item(3)), 3);
  EXPECT_EQ(a.GetIndexOf(Item(40)), 0);
  EXPECT_TRUE(a.Contains(Item(1)));
  EXPECT_EQ(a.GetNextItem(Item(1)), Item(2));
  EXPECT_EQ(a.GetNextItem(Item(40)), nullptr);

  a.ReplaceItem(Item(2), Item(8));  // every occurrence
  EXPECT_EQ(Contents(a), (std::vector<int>{1, 8, 3, 8}));
  EXPECT_EQ(a.GetNextItem(Item(8)), Item(3));  // after the first occurrence
  // A null on either side makes the call do nothing. Had the second call stored nulls, the Remove
  // below would find no item 8, and Contents would show -1 entries.
  a.ReplaceItem(nullptr, Item(5));
  a.ReplaceItem(Item(8), nullptr);
  a.Remove(Item(8));  // the first occurrence only
  EXPECT_EQ(Contents(a), (std::vector<int>{1, 3, 8}));
  EXPECT_EQ(a.GetNextItem(Item(8)), nullptr);  // the last item

  CVoidPtrArray one(10, GetParam());
  one.Append(Item(1));
  one.RemoveAt(1);
  EXPECT_TRUE(one.IsEmpty());
  EXPECT_EQ(one.GetItem(1), nullptr);
}

// The target is the position the item has once the move is done, not a gap in the old order:
// moving 2 to 4 turns 1 2 3 4 5 into 1 3 4 2 5. A target past the end means the end, while a
// source outside 1 to 5 leaves the list as it was.
TEST_P(PtrArrayModes, MoveItem) {
  struct Case {
    int32_t from, to;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {3, -1, {1, 2, 4, 5, 3}},  // -1: the end
      {3, 0, {3, 1, 2, 4, 5}},   // 0: the front
      {3, -7, {3, 1, 2, 4, 5}},  // any other negative: the front
      {3, 3, {1, 2, 3, 4, 5}},  {3, 99, {1, 2, 4, 5, 3}}, {1, 5, {2, 3, 4, 5, 1}},
      {5, 2, {1, 5, 2, 3, 4}},  {2, 4, {1, 3, 4, 2, 5}},  {0, 2, {1, 2, 3, 4, 5}},
      {6, 1, {1, 2, 3, 4, 5}},  {-1, 1, {1, 2, 3, 4, 5}}, {5, -1, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    CVoidPtrArray a(10, GetParam());
    Fill(a, 5);
    a.MoveItem(c.from, c.to);
    EXPECT_EQ(Contents(a), c.expected) << "from " << c.from << " to " << c.to;
  }
}

TEST_P(PtrArrayModes, MovesRelativeToItems) {
  // The meaning of the two numbers in a case depends on the operation. They name items for kAfter,
  // kBefore and kSwapItems; kTo takes an item and a position, kSwap takes two positions, and
  // kFirst and kLast ignore the second.
  enum Op { kAfter, kBefore, kFirst, kLast, kTo, kSwapItems, kSwap };
  struct Case {
    Op op;
    int item, other;
    std::vector<int> expected;
  };
  // The neighbour may itself shift when the item leaves. Moving 1 behind 4 first closes the gap,
  // which puts 4 at position 3, so 1 ends up at 4 and not at 5. Item 40 is never in the list, and
  // naming it on either side must leave the order alone.
  const Case cases[] = {
      {kAfter, 1, 4, {2, 3, 4, 1, 5}},     {kAfter, 5, 2, {1, 2, 5, 3, 4}},
      {kAfter, 4, 5, {1, 2, 3, 5, 4}},     {kAfter, 1, 40, {1, 2, 3, 4, 5}},
      {kBefore, 1, 4, {2, 3, 1, 4, 5}},    {kBefore, 5, 2, {1, 5, 2, 3, 4}},
      {kBefore, 2, 1, {2, 1, 3, 4, 5}},    {kBefore, 40, 1, {1, 2, 3, 4, 5}},
      {kFirst, 4, 0, {4, 1, 2, 3, 5}},     {kFirst, 1, 0, {1, 2, 3, 4, 5}},
      {kLast, 2, 0, {1, 3, 4, 5, 2}},      {kLast, 40, 0, {1, 2, 3, 4, 5}},
      {kTo, 5, 2, {1, 5, 2, 3, 4}},        {kTo, 40, 2, {1, 2, 3, 4, 5}},
      {kSwapItems, 1, 5, {5, 2, 3, 4, 1}}, {kSwapItems, 1, 40, {1, 2, 3, 4, 5}},
      {kSwap, 2, 4, {1, 4, 3, 2, 5}},      {kSwap, 0, 4, {1, 2, 3, 4, 5}},
      {kSwap, 2, 6, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    CVoidPtrArray a(10, GetParam());
    Fill(a, 5);
    switch (c.op) {
      case kAfter:
        a.MoveItemAfter(Item(c.item), Item(c.other));
        break;
      case kBefore:
        a.MoveItemBefore(Item(c.item), Item(c.other));
        break;
      case kFirst:
        a.MoveToFirst(Item(c.item));
        break;
      case kLast:
        a.MoveToLast(Item(c.item));
        break;
      case kTo:
        a.MoveItemTo(Item(c.item), c.other);
        break;
      case kSwapItems:
        a.SwapItems(Item(c.item), Item(c.other));
        break;
      case kSwap:
        a.Swap(c.item, c.other);
        break;
    }
    EXPECT_EQ(Contents(a), c.expected) << "case op " << c.op << " " << c.item << "," << c.other;
  }
}

TEST_P(PtrArrayModes, WalksAndSearches) {
  CVoidPtrArray a(10, GetParam());
  Fill(a, 6);
  int sum = 0;
  // The second argument is handed to the callback untouched, which lets a function without
  // captures collect a result. Here it adds 1 + 2 + ... + 6 = 21.
  a.ForEachItemWith(
      [](void* item, void* total) { *static_cast<int*>(total) += int(static_cast<int*>(item) - gItems); },
      &sum);
  EXPECT_EQ(sum, 21);
  int threshold = 3;
  auto above = [](void* item, void* limit) {
    return static_cast<int*>(item) - gItems > *static_cast<int*>(limit);
  };
  EXPECT_EQ(a.FindFirstMatchingWith(above, &threshold), Item(4));
  EXPECT_EQ(a.FindLastMatching(above, &threshold), Item(6));
  // The predicate reads the limit through the pointer on each call, so the same lambda now looks
  // for items above 9. The largest is 6, and a search without a match gives null.
  threshold = 9;
  EXPECT_EQ(a.FindLastMatching(above, &threshold), nullptr);
  EXPECT_EQ(a.FindFirstMatching([](void* item) { return item == Item(2); }), Item(2));

  // An exception from a callback releases the read lock: the array can still
  // be written afterwards.
  EXPECT_THROW(a.ForEachItem([](void*) { ThrowErrorCode(-1); }), int32_t);
  a.Append(Item(7));
  EXPECT_EQ(a.GetCount(), 7);
}

TEST_P(PtrArrayModes, SetCapacityChecksAndCuts) {
  CVoidPtrArray a(10, GetParam());
  Fill(a, 5);
  // Caught by hand because the error code is checked too, not just the type. FAIL keeps the test
  // from passing silently when nothing is thrown, and the count afterwards shows that the refused
  // call left the items in place.
  try {
    a.SetCapacity(-1);
    FAIL() << "no exception";
  } catch (const CException& e) {
    EXPECT_EQ(e.GetCode(), -50);
  }
  EXPECT_EQ(a.GetCount(), 5);
  // Asking for less room than the list uses is allowed and drops the entries that no longer fit,
  // here items 4 and 5.
  a.SetCapacity(3);
  EXPECT_EQ(Contents(a), (std::vector<int>{1, 2, 3}));
  a.Append(Item(4));
  // Growth adds a block to the present capacity, 3 + 10 = 13, and does not round up to a multiple
  // of the block size.
  EXPECT_EQ(a.GetCapacity(), 13);

  CVoidPtrArray odd(0, GetParam());  // a block size below 1 is taken as 10
  Fill(odd, 12);
  EXPECT_EQ(odd.GetCapacity(), 20);
}

// Every change of the entries moves the change count (what keeps tables
// worked out from an array honest); reads and calls that change nothing
// leave it.
TEST_P(PtrArrayModes, ChangeCountMovesWithEveryChangeOfTheEntries) {
  // Each row is run on a fresh list of items 1 to 4. That makes item 9 absent and position 7 out
  // of range, which the rows expecting no change depend on. The name appears in failure output
  // through SCOPED_TRACE.
  const struct {
    const char* name;
    void (*op)(CVoidPtrArray&);
    bool changes;
  } cases[] = {
      {"append", [](CVoidPtrArray& a) { a.Append(Item(9)); }, true},
      {"insert at", [](CVoidPtrArray& a) { a.InsertAt(Item(9), 2); }, true},
      {"insert after", [](CVoidPtrArray& a) { a.InsertAfter(Item(9), Item(1)); }, true},
      {"remove at", [](CVoidPtrArray& a) { a.RemoveAt(3); }, true},
      {"remove", [](CVoidPtrArray& a) { a.Remove(Item(2)); }, true},
      {"swap", [](CVoidPtrArray& a) { a.Swap(1, 4); }, true},
      {"swap items", [](CVoidPtrArray& a) { a.SwapItems(Item(1), Item(3)); }, true},
      {"move", [](CVoidPtrArray& a) { a.MoveItem(4, 1); }, true},
      {"move to", [](CVoidPtrArray& a) { a.MoveItemTo(Item(1), 3); }, true},
      {"move to first", [](CVoidPtrArray& a) { a.MoveToFirst(Item(3)); }, true},
      {"move to last", [](CVoidPtrArray& a) { a.MoveToLast(Item(1)); }, true},
      {"move after", [](CVoidPtrArray& a) { a.MoveItemAfter(Item(1), Item(3)); }, true},
      {"move before", [](CVoidPtrArray& a) { a.MoveItemBefore(Item(4), Item(2)); }, true},
      {"replace", [](CVoidPtrArray& a) { a.ReplaceItem(Item(2), Item(9)); }, true},
      {"set", [](CVoidPtrArray& a) { a.SetItem(2, Item(9)); }, true},
      {"capacity cut", [](CVoidPtrArray& a) { a.SetCapacity(2); }, true},
      {"reads", [](CVoidPtrArray& a) {
         a.GetItem(2);
         a.FindOffset(Item(3));
         a.ForEach([](void*) {});
       }, false},
      {"remove absent", [](CVoidPtrArray& a) { a.Remove(Item(9)); }, false},
      {"move in place", [](CVoidPtrArray& a) { a.MoveItem(2, 2); }, false},
      {"set out of range", [](CVoidPtrArray& a) { a.SetItem(7, Item(9)); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CVoidPtrArray a(10, GetParam());
    Fill(a, 4);
    // Taken after Fill, since those appends move the count as well. The comparison asks just
    // whether the value differs, so an operation may advance it by more than one.
    const uint64_t before = a.GetChangeCount();
    c.op(a);
    EXPECT_EQ(a.GetChangeCount() != before, c.changes);
  }
}

// A list that never held an item has no storage: every reading, walk,
// removal and move answers as for an empty list, and each way in makes the
// storage on its first insertion.
TEST_P(PtrArrayModes, AListNeverFilledAnswersAsEmptyAndEveryInsertionStartsIt) {
  CVoidPtrArray empty(10, GetParam());
  EXPECT_EQ(empty.GetItem(1), nullptr);
  EXPECT_EQ(empty.FindOffset(Item(1)), -1);
  EXPECT_EQ(empty.GetNextItem(Item(1)), nullptr);
  // This predicate accepts anything, so a null result can come only from there being nothing to
  // visit.
  EXPECT_EQ(empty.FindFirst([](void*) { return true; }), nullptr);
  EXPECT_EQ(empty.FindLastMatching([](void*, void*) { return true; }, nullptr), nullptr);
  int walked = 0;
  empty.ForEach([&](void*) { ++walked; });
  EXPECT_EQ(walked, 0);
  empty.RemoveAt(1);
  empty.Remove(Item(1));
  empty.MoveItem(1, 2);
  empty.MoveToLast(Item(1));
  empty.Swap(1, 1);
  // Setting a position that does not exist must not create it, which the count of 0 below
  // confirms.
  empty.SetItem(1, Item(1));
  empty.ReplaceItem(Item(1), Item(2));
  empty.SetCapacity(0);
  EXPECT_EQ(empty.GetCount(), 0);
  EXPECT_EQ(empty.GetCapacity(), 0);

  using Insert = void (*)(CVoidPtrArray*);
  // Position 5 and an absent neighbour both fall back to the end, and in an empty list the end is
  // position 1. The ways in must therefore agree on one entry and on a first block of 4 slots.
  const Insert ways[] = {
      [](CVoidPtrArray* a) { a->Append(Item(7)); },
      [](CVoidPtrArray* a) { a->InsertAt(Item(7), 1); },
      [](CVoidPtrArray* a) { a->InsertAt(Item(7), 5); },
      [](CVoidPtrArray* a) { a->InsertAfter(Item(7), Item(3)); },
      [](CVoidPtrArray* a) {
        int32_t index = 1;
        a->InsertAtIndex(&index, Item(7));
      },
  };
  for (const Insert insert : ways) {
    CVoidPtrArray a(4, GetParam());
    insert(&a);
    EXPECT_EQ(Contents(a), (std::vector<int>{7}));
    EXPECT_EQ(a.GetCapacity(), 4);
    a.Append(Item(8));
    a.MoveItem(2, 1);
    EXPECT_EQ(Contents(a), (std::vector<int>{8, 7}));
  }

  // Storage asked for before any item holds what it was asked for.
  CVoidPtrArray sized(10, GetParam());
  // The requested 25 is kept as it is and not rounded to blocks of 10, so the 25 appends that
  // follow fit without a resize.
  sized.SetCapacity(25);
  EXPECT_EQ(sized.GetCapacity(), 25);
  Fill(sized, 25);
  EXPECT_EQ(sized.GetCapacity(), 25);
  EXPECT_EQ(sized.GetItem(25), Item(25));

  // A typed list deleted empty, or emptied by DeleteAll before any item, is
  // whole.
  CPtrArray<int> typed(10, GetParam());
  typed.DeleteAll();
  EXPECT_EQ(typed.GetCount(), 0);
  typed.Append(&gItems[2]);
  EXPECT_EQ(typed.GetItem(1), &gItems[2]);
}

INSTANTIATE_TEST_SUITE_P(PlainAndThreadSafe, PtrArrayModes, ::testing::Bool());

// Reports its own destruction through a counter owned by the test, which must outlive the object.
// This lets a test count deletions made inside the list.
struct Counted {
  explicit Counted(int* deaths) : itsDeaths(deaths) {}
  ~Counted() { ++*itsDeaths; }
  int* itsDeaths;
};

// Twenty-five items need three blocks. DeleteAll destroys the items as well as the entries, and it
// keeps one block of 10 slots rather than going down to no storage, so the list can be filled
// again at once.
TEST(PtrArray, DeleteAllDeletesItemsAndReturnsToOneBlock) {
  int deaths = 0;
  CPtrArray<Counted> list(10, true);
  for (int k = 0; k < 25; ++k) list.Append(new Counted(&deaths));
  EXPECT_EQ(list.GetCapacity(), 30);
  const uint64_t before = list.GetChangeCount();
  list.DeleteAll();
  EXPECT_NE(list.GetChangeCount(), before);
  EXPECT_EQ(deaths, 25);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetCapacity(), 10);
}

// An owned item whose destructor removes another entry of the same list (an
// element removing its dependants) must not deadlock or delete twice.
struct Unlinking {
  Unlinking(CPtrArray<Unlinking>* list, int* deaths) : itsList(list), itsDeaths(deaths) {}
  // The partner leaves the list before it is deleted. In the other order the list would hold a
  // dangling pointer for a moment, and a DeleteAll in progress could delete the same object again.
  ~Unlinking() {
    ++*itsDeaths;
    if (partner != nullptr) {
      itsList->Remove(partner);
      delete partner;
    }
  }
  CPtrArray<Unlinking>* itsList;
  int* itsDeaths;
  Unlinking* partner = nullptr;
};

TEST(PtrArray, DeleteAllToleratesDestructorsThatRemoveEntries) {
  int deaths = 0;
  CPtrArray<Unlinking> list(10, true);
  auto* first = new Unlinking(&list, &deaths);
  auto* second = new Unlinking(&list, &deaths);
  auto* third = new Unlinking(&list, &deaths);
  // Deleting the first item takes the third out of the list and destroys it, leaving just the
  // second. Three deaths therefore mean that DeleteAll reached the first before the third and
  // looked at the list afresh after the destructor ran.
  first->partner = third;
  list.Append(first);
  list.Append(second);
  list.Append(third);
  list.DeleteAll();
  EXPECT_EQ(deaths, 3);
  EXPECT_TRUE(list.IsEmpty());
}

// The typed list hands back int pointers without casts at the call site. Its items live on the
// stack, so DeleteAll must not be called on this list.
TEST(PtrArray, TypedAccess) {
  int values[3] = {10, 20, 30};
  CPtrArray<int> list;
  for (int& v : values) list.Append(&v);
  int* item = nullptr;
  EXPECT_EQ(*list.FetchItem(&item, 2), 20);
  EXPECT_EQ(item, &values[1]);
  EXPECT_EQ(list.GetNextItem(&values[1]), &values[2]);
  EXPECT_EQ(list.FindFirst([](int* v) { return *v > 15; }), &values[1]);
  int sum = 0;
  list.ForEach([&](int* v) { sum += *v; });
  EXPECT_EQ(sum, 60);
}

// A writer waits while another thread holds the read lock, and gets in as
// soon as the reader leaves; a reader waits for a writer likewise.
TEST(PtrArray, LocksExcludeWritersAndReaders) {
  CVoidPtrArray list(10, true);
  list.Append(Item(1));

  list.LockForReading(true);
  std::atomic<bool> appended{false};
  std::thread writer([&] {
    list.Append(Item(2));
    appended = true;
  });
  // Gives the writer time to reach the lock. A thread that starts late leaves the flag false too,
  // so a slow machine cannot make this check fail by mistake.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(appended.load());
  list.UnlockForReading(true);
  // Joining before the flag is read makes the second check exact, with no further waiting time to
  // guess. It would hang here if the unlock did not let the writer in.
  writer.join();
  EXPECT_TRUE(appended.load());

  // The roles are now reversed: this thread holds the write lock, and a plain GetItem in the other
  // thread has to wait for it.
  list.LockForWriting(true);
  std::atomic<bool> read{false};
  std::thread reader([&] {
    EXPECT_EQ(list.GetItem(2), Item(2));
    read = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(read.load());
  list.UnlockForWriting(true);
  reader.join();
  EXPECT_TRUE(read.load());

  // Unlocking what is not held changes nothing.
  list.UnlockForReading(true);
  list.UnlockForWriting(true);
  list.Append(Item(3));
  EXPECT_EQ(list.GetCount(), 3);
}

// Four readers walk a shared list while two writers insert and remove their
// own items. Readers must only ever see items of the known set.
TEST(PtrArray, ThreadSafeArrayUnderConcurrentReadersAndWriters) {
  constexpr int kWriters = 2;
  constexpr int kReaders = 4;
  constexpr int kRounds = 2000;
  static int pool[kWriters][8];
  CPtrArray<int> list(10, true);
  int base = 0;
  // This entry is never removed by a writer, so the list is never empty. Readers always have
  // something to read, and InsertAfter always finds its neighbour.
  list.Append(&base);

  std::atomic<bool> writersDone{false};
  std::atomic<int> badItems{0};
  std::atomic<long> reads{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      for (int round = 0; round < kRounds; ++round) {
        int* mine = &pool[w][round % 8];
        switch (round % 4) {
          case 0:
            list.Append(mine);
            break;
          case 1:
            list.InsertAt(mine, 1);
            break;
          case 2:
            list.MoveToFirst(mine);
            break;
          case 3:
            list.InsertAfter(mine, &base);
            break;
        }
        // In every third round the item stays behind, so the list grows while the writers run and
        // the same pointer can be in it more than once.
        if (round % 3 != 0) list.Remove(mine);
      }
      // Remove drops one occurrence per call, hence the inner loop. Asking first and removing
      // afterwards is sound here because a writer touches just its own row of the pool, so no
      // other thread can change the answer in between.
      for (int k = 0; k < 8; ++k)
        while (list.Contains(&pool[w][k])) list.Remove(&pool[w][k]);
    });
  }
  auto known = [&](int* p) {
    if (p == &base) return true;
    for (auto& row : pool)
      if (p >= row && p < row + 8) return true;
    return false;
  };
  for (int r = 0; r < kReaders; ++r) {
    threads.emplace_back([&] {
      // The body runs at least once even when the writers finish first, which is what guarantees
      // that the read count ends above 0.
      do {
        for (int32_t i = 1; i <= list.GetCount(); ++i) {
          int* item = nullptr;
          list.FetchItem(&item, i);
          // The list can shrink between GetCount and FetchItem, so null is an accepted answer
          // here. The ForEach below makes no such allowance, since a walk must not meet an empty
          // entry.
          if (item != nullptr && !known(item)) ++badItems;
          reads.fetch_add(1, std::memory_order_relaxed);
        }
        list.ForEach([&](int* item) {
          if (!known(item)) ++badItems;
        });
      } while (!writersDone.load());
    });
  }
  // The writers were started first and so hold the first kWriters slots. They are joined before
  // the flag is raised, which keeps the readers busy for as long as anything changes.
  for (int w = 0; w < kWriters; ++w) threads[w].join();
  writersDone = true;
  for (size_t t = kWriters; t < threads.size(); ++t) threads[t].join();

  EXPECT_EQ(badItems.load(), 0);
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetItem(1), &base);
}

}  // namespace
