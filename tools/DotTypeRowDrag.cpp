/*
 * Carries a dot-type row through a drag as a registered offer and turns the dropped bytes back
 * into a list index. Offering wraps the row pointer in a shared holder, finding checks the bytes
 * and unwraps it, and the index lookup builds on finding.
 */
#include "tools/DotTypeRowDrag.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace screening {

namespace {
// What the registry holds for an offered row.
struct OfferedRow {
  const void* row;
};
}  // namespace

void OfferDotTypeRow(const void* row, const void* list, OfferRecord* record) {
  if (record == nullptr) return;
  *record = OfferRecord{};
  if (row == nullptr) return;
  OfferItem(OfferedKind::kDotTypeRow, std::make_shared<const OfferedRow>(OfferedRow{row}), list, record);
}

const void* FindDraggedDotTypeRow(const void* bytes, size_t length, const void* list) {
  if (bytes == nullptr || length != sizeof(OfferRecord)) return nullptr;
  const std::shared_ptr<const void> held = FindOfferedItem(bytes, length, OfferedKind::kDotTypeRow);
  if (held == nullptr) return nullptr;
  // The incoming bytes may not be aligned for the record type, so they are copied out before use.
  OfferRecord record;
  std::memcpy(&record, bytes, sizeof record);
  if (!IsOfferedFrom(&record, list)) return nullptr;
  return static_cast<const OfferedRow*>(held.get())->row;
}

int32_t DraggedRowIndex(const void* bytes, size_t length, const void* list,
                        const std::vector<const void*>& rows) {
  const void* row = FindDraggedDotTypeRow(bytes, length, list);
  if (row == nullptr) return -1;
  // The pointer is only compared, never dereferenced; a row missing from the list gives -1.
  const auto at = std::find(rows.begin(), rows.end(), row);
  return at == rows.end() ? -1 : static_cast<int32_t>(at - rows.begin());
}

}  // namespace screening
