// What a dragged dot-type row of the screening expert carries: an offer
// record of the in-process registry (a fresh token, the process id, the row
// kind), never an address. The row itself stays in the registry and is only
// compared with the list's own rows; a drop is taken only from a record of
// this process, exactly one record long, whose token is still held and
// which was offered from the very list it is dropped on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/OfferedItems.h"

namespace screening {

inline constexpr char kDotTypeRowDragType[] = "com.morvanta.spirelle.screendottypepane";

// Offers the row of the list for a drag; the record names it.
void OfferDotTypeRow(const void* row, const void* list, OfferRecord* record);
// The row the bytes name, or null.
const void* FindDraggedDotTypeRow(const void* bytes, size_t length, const void* list);
// Its index among the list's rows (from 0), -1 when the bytes name none.
int32_t DraggedRowIndex(const void* bytes, size_t length, const void* list,
                        const std::vector<const void*>& rows);

}  // namespace screening
