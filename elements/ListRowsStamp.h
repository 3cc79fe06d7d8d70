#pragma once
// A change counter over everything a layer's list rows are laid out from:
// every element's drawing-chain link (itsNextDrawn), group parent
// (itsGroupParent) and expansion (Expanded), each layer's expansion (its
// layer information's), and the making and deleting of elements. The element cells pane's kept cell extents read it too, so it
// also covers the dependants lists (their members and order), the cell
// numbers (CellColumn, CellRow) and the second-ancestor and directive links.
// Whoever writes one of those fields notes it here; row offsets and cell
// extents kept between calls (the layers list's row geometry, the cells
// pane's subtree extents) stay valid while the counter stands still, so a
// lookup checks one number instead of walking the chain or tree again. One
// counter for all documents: a change anywhere renews every kept offset,
// which is rare next to the lookups.
//
// Building many elements at once (a layer read from a file, a paste) notes
// several changes per element; inside a ListRowsBatch the changes noted on
// that thread are gathered and the counter moves once, when the outermost
// batch of the thread closes. Only a builder whose elements no list reads
// before the batch closes opens one (the elements it makes join a document
// after it, and the same thread finishes them): a reader that looked at
// the counter meanwhile looked at rows without them.
#include <atomic>
#include <cstdint>

namespace element_rows_detail {
inline std::atomic<uint64_t> gListRowsStamp{1};
// The batches open on this thread, and whether a change was noted in them.
inline constinit thread_local int tBatchDepth = 0;
inline constinit thread_local bool tBatchNoted = false;
}  // namespace element_rows_detail

inline void NoteListRowsChanged() {
  if (element_rows_detail::tBatchDepth > 0) {
    element_rows_detail::tBatchNoted = true;
    return;
  }
  element_rows_detail::gListRowsStamp.fetch_add(1, std::memory_order_relaxed);
}

inline uint64_t GetListRowsStamp() { return element_rows_detail::gListRowsStamp.load(std::memory_order_relaxed); }

class ListRowsBatch {
 public:
  ListRowsBatch() { ++element_rows_detail::tBatchDepth; }
  ~ListRowsBatch() {
    if (--element_rows_detail::tBatchDepth > 0 || !element_rows_detail::tBatchNoted) return;
    element_rows_detail::tBatchNoted = false;
    element_rows_detail::gListRowsStamp.fetch_add(1, std::memory_order_relaxed);
  }
  ListRowsBatch(const ListRowsBatch&) = delete;
  ListRowsBatch& operator=(const ListRowsBatch&) = delete;
};
