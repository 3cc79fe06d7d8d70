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
#include <atomic>
#include <cstdint>

namespace element_rows_detail {
inline std::atomic<uint64_t> gListRowsStamp{1};
}  // namespace element_rows_detail

inline void NoteListRowsChanged() {
  element_rows_detail::gListRowsStamp.fetch_add(1, std::memory_order_relaxed);
}

inline uint64_t GetListRowsStamp() { return element_rows_detail::gListRowsStamp.load(std::memory_order_relaxed); }
